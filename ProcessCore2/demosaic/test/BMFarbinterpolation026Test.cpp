#include "BMFarbinterpolation000Test.h"

#include "SyntheticFrames.h"

#include <gtest/gtest.h>

#include <string>

using testsupport::Image;
using namespace farbinterpolation000test;

TEST(BMFarbinterpolation026, RunLogsEveryStage)
{
    const std::vector<std::string> erwartet = {
        "Start BMI",           "Gruen Kruemmungs-IP",      "Gruen Richtungswichtung",
        "Gruen Richtungsmittelung", "Gruen Pik-Iteration", "Gruen Pik-Iteration",
        "Rot-Blau Initialisierung", "Rot-Blau Pikiteration", "Rot-Blau Pikiteration",
        " Bildcopy oder Randspiegelung"};
    Image mosaik(48, 48, 3000);
    for (int variante : {26, 30, 33, 34, 35}) {
        auto o = Erzeuge(variante);
        EXPECT_EQ(o->GesamtRand(), 18) << variante;
        // Twice: each run starts its log afresh.
        for (int lauf = 0; lauf < 2; ++lauf) {
            Ebenen e(48, 48);
            ASSERT_EQ(e.Lauf(*o, Bereich(0, 0, 47, 47, 3), mosaik), 0);
        }
        EXPECT_EQ(testsupport::Labels(*o->Zeitprotokoll()), erwartet) << variante;
        EXPECT_EQ(testsupport::Ids(*o->Zeitprotokoll()), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    }
}

TEST(BMFarbinterpolation026, ParameterRecordCarriesThresholdsAndWeight)
{
    for (int variante : {26, 30, 33}) {
        SCOPED_TRACE(variante);
        auto o = Erzeuge(variante);
        int satz[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
        double w = -1;
        EXPECT_EQ(1, o->HoleParameter(satz, &w));
        EXPECT_EQ(satz[2], 2000);
        EXPECT_DOUBLE_EQ(w, 0.8);
        EXPECT_EQ(satz[3], variante == 26 ? -1 : 100);

        int neu[8] = {0, 0, 1234, 55, 0, 0, 0, 0};
        double nw = 0.5;
        EXPECT_EQ(1, o->SetzeParameter(neu, &nw));
        int zurueck[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
        EXPECT_EQ(1, o->HoleParameter(zurueck, &w));
        EXPECT_EQ(zurueck[2], 1234);
        EXPECT_EQ(zurueck[3], variante == 26 ? -1 : 55);
        EXPECT_DOUBLE_EQ(w, 0.5);
        EXPECT_FLOAT_EQ(static_cast<BMFarbinterpolation026&>(*o).mischGewicht, 0.5f);
    }
}

TEST(BMFarbinterpolation026, EqualNeighbourGreensAddTheirGreenNotTheSites)
{
    // Site green 3000, neighbour greens 2000 and colours 2500: the ratio
    // 1.25 of the neighbours applied to the site, plus the neighbours' green.
    const uint16_t g[3] = {2000, 3000, 2000};
    const uint16_t c[3] = {2500, 0, 2500};
    BMFarbinterpolation026 o;
    EXPECT_EQ(o.FarbeAusDifferenz(g + 1, c + 1, 1, 1), 2750);
    // Unequal greens: each side's relative difference applied to the site.
    const uint16_t h[3] = {2000, 3000, 4000};
    const uint16_t d[3] = {2500, 0, 4000};
    EXPECT_EQ(o.FarbeAusDifferenz(h + 1, d + 1, 1, 1), 3375);
}

TEST(BMFarbinterpolation030, DirectionThatExplainsThePeakKeepsIt)
{
    // 5 x 5 around a red site: mosaic 4000, green 4000 with 5000 at the site
    // and at its two main-diagonal neighbours. 026 sees only horizontal and
    // vertical estimates of 4000 and blends towards them; 030's diagonal
    // estimate explains the 5000.
    Image m(5, 5, 4000), g(5, 5, 4000);
    g.at(2, 2) = g.at(0, 0) = g.at(4, 4) = 5000;
    BMFarbinterpolation026 a;
    BMFarbinterpolation030 b;
    for (BMFarbinterpolation026* o : {&a, static_cast<BMFarbinterpolation026*>(&b)})
        o->bildSpalten = o->ebeneSpalten = 5;
    EXPECT_EQ(a.PikKorrektur(&m.at(2, 2), &g.at(2, 2)), 4800);  // 0.2 x 4000 + 0.8 x 5000
    EXPECT_EQ(b.PikKorrektur(&m.at(2, 2), &g.at(2, 2)), 5000);
    // One diagonal neighbour back at 4000: the diagonal now says 4500, the
    // nearest of the four but 500 away, so 030 blends towards it.
    g.at(4, 4) = 4000;
    EXPECT_EQ(b.PikKorrektur(&m.at(2, 2), &g.at(2, 2)), 4900);
}

TEST(BMFarbinterpolation033, FlatShortcutBelowTheChangeThreshold)
{
    // A red site of 4000 in a 5 x 5 mosaic; the green on its left 3000 + x,
    // the other three 3000: the horizontal sum exceeds the vertical by x.
    for (int x : {99, 100, -99, -100}) {
        SCOPED_TRACE(x);
        Image m(5, 5, 4000);
        m.at(2, 1) = uint16_t(3000 + x);
        m.at(2, 3) = m.at(1, 2) = m.at(3, 2) = 3000;
        Image h(5, 5), v(5, 5), gr(5, 5);
        BMFarbinterpolation033 o;
        o.bildSpalten = o.ebeneSpalten = 5;
        o.quellePixel = &m.at(2, 2);
        o.ebenePixel[0] = &h.at(2, 2);
        o.ebenePixel[1] = &gr.at(2, 2);
        o.ebenePixel[2] = &v.at(2, 2);
        o.RichtungsschaetzungTL();
        if (std::abs(x) < 100) {
            EXPECT_EQ(h.at(2, 2), (4 * 3000 + x) >> 2);
            EXPECT_EQ(v.at(2, 2), h.at(2, 2));
        } else {
            EXPECT_EQ(h.at(2, 2), o.GruenRichtungsSchaetzung(&m.at(2, 2), 1));
            EXPECT_EQ(v.at(2, 2), o.GruenRichtungsSchaetzung(&m.at(2, 2), 5));
            EXPECT_NE(h.at(2, 2), v.at(2, 2));
        }
    }
}

TEST(BMFarbinterpolation033, RatioEstimateOnlyWhereBothChannelsBend)
{
    BMFarbinterpolation033 o;
    // Bends h = b + c - 2a and l = e + f - 2d against the gate of 100.
    EXPECT_EQ(o.Verhaeltnisschaetzung(1000, 1050, 1050, 2000, 2500, 2500), 1000.0f);  // h = 100
    EXPECT_EQ(o.Verhaeltnisschaetzung(1000, 1500, 1500, 2000, 2050, 2050), 1000.0f);  // l = 100
    // Both bend upwards: 026's estimate.
    BMFarbinterpolation026 p;
    EXPECT_EQ(o.Verhaeltnisschaetzung(1000, 1500, 1500, 2000, 2500, 2500),
              p.Verhaeltnisschaetzung(1000, 1500, 1500, 2000, 2500, 2500));
}

TEST(BMFarbinterpolation034, RelationsDivideByOneForAZeroGreen)
{
    const uint16_t c[1] = {500}, g0[1] = {0}, g[1] = {400};
    BMFarbinterpolation034 a;
    BMFarbinterpolation035 b;
    EXPECT_FLOAT_EQ(a.Farbabweichung(c, g0), 500.0f);
    EXPECT_FLOAT_EQ(a.Farbabweichung(c, g), 0.25f);
    EXPECT_FLOAT_EQ(b.Farbabweichung(c, g), 100.0f);
    // Both neighbour greens 0: the differences 10 and 20 relate to 1.
    const uint16_t q[3] = {0, 100, 0};
    EXPECT_EQ(b.FarbeAusSummenverhaeltnis(q + 1, 1, 10, 20), 3100);
    const uint16_t r[3] = {150, 100, 50};
    EXPECT_EQ(b.FarbeAusSummenverhaeltnis(r + 1, 1, 10, 20), 115);
}

TEST(BMFarbinterpolation034, RatioEstimateKeepsTheValueWhereBothBendsAreWithinTheGate)
{
    for (int variante : {34, 35}) {
        auto o = Erzeuge(variante);
        auto& v = static_cast<BMFarbinterpolation034&>(*o);
        EXPECT_EQ(v.Verhaeltnisschaetzung(1000, 1050, 1050, 2000, 2050, 2050), 1000.0f) << variante;
        EXPECT_NE(v.Verhaeltnisschaetzung(1000, 1050, 1050, 2000, 2500, 2500), 1000.0f) << variante;
    }
}

TEST(BMFarbinterpolation034, OutputsOutsideThePassesAreNotWritten)
{
    Image mosaik(40, 40);
    mosaik.samples = fixtures::Random(40, 40, 21u);
    for (int variante : {34, 35}) {
        Ebenen e(40, 40, 7);
        auto o = Erzeuge(variante);
        ASSERT_EQ(e.Lauf(*o, Bereich(0, 0, 39, 39, 0), mosaik), 0);
        // The first pass keeps 2 from the working area's edge.
        for (const Image& i : e.e)
            for (int r = 0; r < 40; ++r)
                for (int c = 0; c < 40; ++c)
                    if (r < 2 || c < 2 || r >= 38 || c >= 38) {
                        ASSERT_EQ(i.at(r, c), 7) << variante << " at " << r << "," << c;
                    }
        EXPECT_NE(e.e[0].at(20, 21), 7);
    }
}
