#include "BMFarbinterpolationD013.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using testsupport::Image;

namespace {

CBereich_Offset Bereich(int top, int left, int bottom, int right, int phase)
{
    CBereich_Offset b;
    EXPECT_EQ(1, b.InitMitOffset(left, top, right, bottom, phase));
    return b;
}

// The protected helpers of the tone steps, for kernel tables.
struct OffenD001 : BMFarbinterpolationD001 {
    using BMFarbinterpolationD001::AnteileMitVersatz;
    using BMFarbinterpolationD001::eDiagA;
    using BMFarbinterpolationD001::eDiagM;
};

// A 7 x 7 neighbourhood (row stride 7) around its centre, all samples 'wert'.
struct Umgebung {
    std::vector<uint16_t> s;
    explicit Umgebung(uint16_t wert = 0) : s(49, wert) {}
    uint16_t& at(int dr, int dc) { return s[std::size_t((3 + dr) * 7 + 3 + dc)]; }
    uint16_t* mitte() { return s.data() + 24; }
};

}  // namespace

TEST(BMFarbinterpolationD, GeometryKeepsWholeCellsOfThePhaseInsideImageAndRegion)
{
    struct Fall {
        int top, bottom, phase, imageRows;
        int start, count;
    } faelle[] = {
        {1, 7, 0, 40, 2, 6},                         // top row of the wrong parity is dropped
        {0, 6, 0, 40, 0, 6},                         // right parity keeps the top six rows
        {0, 30, 0, 20, 0, 20},                       // past the bottom: ends on the last row
        {0, 30, 2, 20, 1, 18},                       // odd start: ends on the second-to-last row
        {-3, 9, 0, 40, 0, 10},                       // above the image: starts on row 0
        {-3, 9, 2, 40, 1, 8},  {5, 4, 0, 40, 6, 0},  // empty region
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(testing::Message() << "rows " << f.top << ".." << f.bottom << " phase " << f.phase);
        Image m(f.imageRows, 40, 100);
        CI2Matrix mv = m.view();
        CBereich_Offset b = Bereich(f.top, 0, f.bottom, 39, f.phase);
        BMFarbinterpolationD001 o;
        o.SetzeBereichUndBild(&b, &mv);
        EXPECT_EQ(o.startZeile, f.start);
        EXPECT_EQ(o.zeilenAnzahl, f.count);
        // Columns follow the same rules with phase bit 0.
        CBereich_Offset s = Bereich(0, f.top, 39, f.bottom, f.phase >> 1);
        Image t(40, f.imageRows, 100);
        CI2Matrix tv = t.view();
        o.SetzeBereichUndBild(&s, &tv);
        EXPECT_EQ(o.startSpalte, f.start);
        EXPECT_EQ(o.spaltenAnzahl, f.count);
    }
}

TEST(BMFarbinterpolationD, ProgressTotalCarriesRemaindersOverTheSteps)
{
    Image m(1000, 1000, 100);
    CI2Matrix mv = m.view();
    CBereich_Offset b = Bereich(0, 0, 999, 999, 0);
    BMFarbinterpolationD001 o;
    const int rec[8] = {0, 0, 0, 0, 5, 1, 0, 0};
    o.SetzeParameter(rec, nullptr);
    EXPECT_EQ(o.SetzeBereichUndBild(&b, &mv), 919);
    EXPECT_EQ(o.schrittAnzahl, 20);
}

TEST(BMFarbinterpolationD, MarginsAndStepCountsFollowTheSmoothingCount)
{
    struct Fall {
        std::function<std::unique_ptr<BMFarbinterpolationD001>()> neu;
        int n, rand;
    } faelle[] = {
        {[] { return std::make_unique<BMFarbinterpolationD001>(); }, 25, 64},
        {[] { return std::make_unique<BMFarbinterpolationD001>(); }, 0, 24},
        {[] { return std::make_unique<BMFarbinterpolationD012>(); }, 10, 60},
        {[] { return std::make_unique<BMFarbinterpolationD012>(); }, 2, 28},
        {[] { return std::make_unique<BMFarbinterpolationD013>(); }, 0, 18},
        {[] { return std::make_unique<BMFarbinterpolationD013>(); }, 2, 18},
        {[] { return std::make_unique<BMFarbinterpolationD013>(); }, 10, 18},
    };
    for (const Fall& f : faelle) {
        auto o = f.neu();
        const int rec[8] = {0, 0, 0, 0, f.n, 1, 0, 0};
        o->SetzeParameter(rec, nullptr);
        EXPECT_EQ(o->GesamtRand(), f.rand) << "n " << f.n;
        int zurueck[8] = {};
        EXPECT_EQ(1, o->HoleParameter(zurueck));
        EXPECT_EQ(zurueck[4], std::min(f.n, 10));
    }
}

TEST(BMFarbinterpolationD, ThresholdIsNeverNegative)
{
    BMFarbinterpolationD013 o;
    EXPECT_EQ(o.glaettungsschwelle, 100);
    const int rec[8] = {0, 0, 0, 0, 12, -4, -5, 0};
    EXPECT_EQ(o.SetzeParameter(rec, nullptr), 1);
    int zurueck[8] = {};
    EXPECT_EQ(o.HoleParameter(zurueck), 1);
    EXPECT_EQ(zurueck[4], 10);
    EXPECT_EQ(zurueck[5], -4);
    EXPECT_EQ(zurueck[6], 0);
}

TEST(BMFarbinterpolationD, StepEntryAndDescription)
{
    BMFarbinterpolationD012 o;
    o.ebeneZeilen = 12;
    o.ebeneSpalten = 34;
    o.SchrittProtokoll("Etikett");
    o.SchrittProtokoll("Zwei");
    ASSERT_EQ(o.Zeiten().Size(), 2);
    EXPECT_STREQ(o.Zeiten().label[0], "Etikett : 12 34 0 0 ");
    EXPECT_EQ(o.Zeiten().id[1], 1);

    std::vector<std::unique_ptr<BMFarbinterpolationD000>> alle;
    alle.push_back(std::make_unique<BMFarbinterpolationD001>());
    alle.push_back(std::make_unique<BMFarbinterpolationD004>());
    alle.push_back(std::make_unique<BMFarbinterpolationD008>());
    alle.push_back(std::make_unique<BMFarbinterpolationD012>());
    alle.push_back(std::make_unique<BMFarbinterpolationD013>());
    for (auto& a : alle) {
        char text[2000] = {};
        int laenge = 0;
        EXPECT_EQ(0, a->Algorithmenbeschreibung(sizeof text, &laenge, text));
        EXPECT_EQ(std::string(text).rfind("BMFarbinterpolationD000::\nAlgorithmenbeschreibung nicht "
                                          "vorhanden beschrieben\n",
                                          0),
                  0u);
    }
}

TEST(BMFarbinterpolationD, ReciprocalTableIsOneTableBuiltOnceForAllThreads)
{
    std::vector<const float*> gesehen(8, nullptr);
    std::vector<std::thread> faeden;
    for (int i = 0; i < 8; ++i)
        faeden.emplace_back([&gesehen, i] {
            BMFarbinterpolationD013 o;
            gesehen[std::size_t(i)] = BMFarbinterpolationD001::Kehrwerte();
            (void)o;
        });
    for (auto& f : faeden)
        f.join();
    const float* t = BMFarbinterpolationD001::Kehrwerte();
    for (const float* g : gesehen)
        EXPECT_EQ(g, t);
    EXPECT_EQ(t[0], 1.0f);
    for (int i : {1, 3, 7, 1000, 65535, 0x3ffff})
        EXPECT_EQ(t[i], float(1.0 / i)) << i;
    // Lane code divides instead of reading the table, so every entry must
    // also be the single-precision quotient.
    for (int i = 1; i < BMFarbinterpolationD001::kKehrwerte; ++i)
        ASSERT_EQ(t[i], 1.0f / float(i)) << i;
    BMFarbinterpolationD001 o;
    // Beyond the table the value the table would hold.
    EXPECT_EQ(o.Kehrwert(0x40000), float(1.0 / 0x40000));
    EXPECT_EQ(o.Kehrwert(500000000), float(1.0 / 500000000));
}

TEST(BMFarbinterpolationD, DiagonalColourEstimates)
{
    // Green g0 between its diagonal neighbours: the integer and the float
    // estimators interpolate alike; outside, D004 with equal neighbours
    // follows the - side only, D008 falls back to the mean where a green is 0.
    BMFarbinterpolationD001 d1;
    BMFarbinterpolationD004 d4;
    BMFarbinterpolationD008 d8;
    struct Fall {
        int g0, gm, gp, xm, xp;
    } zwischen[] = {{500, 400, 900, 700, 1300}, {1200, 2000, 1000, 300, 3000}, {50, 10, 90, 4000, 100}};
    for (const Fall& f : zwischen) {
        Umgebung g, x;
        g.at(0, 0) = uint16_t(f.g0);
        g.at(-1, -1) = uint16_t(f.gm);
        g.at(1, 1) = uint16_t(f.gp);
        x.at(-1, -1) = uint16_t(f.xm);
        x.at(1, 1) = uint16_t(f.xp);
        const int a = d1.FarbeDiagonal(g.mitte(), x.mitte(), 8, 8);
        const int b = d4.FarbeDiagonal(g.mitte(), x.mitte(), 8, 8);
        EXPECT_NEAR(a, b, 1) << f.g0;
        EXPECT_EQ(d4.letzterRest, std::llabs(f.xp + f.xm - 2LL * b) + std::abs(f.xp - f.xm));
    }
    for (int xp : {100, 9000}) {
        Umgebung g, x;
        g.at(0, 0) = 300;
        g.at(-1, -1) = g.at(1, 1) = 600;
        x.at(-1, -1) = 1200;
        x.at(1, 1) = uint16_t(xp);
        // 300 + (1200 - 600) * 300 / 600
        EXPECT_EQ(d4.FarbeDiagonal(g.mitte(), x.mitte(), 8, 8), 600);
        EXPECT_NE(d1.FarbeDiagonal(g.mitte(), x.mitte(), 8, 8), 600);
    }
    for (int zero : {-1, 1}) {
        Umgebung g, x;
        g.at(0, 0) = 900;
        g.at(-zero, -zero) = 300;
        g.at(zero, zero) = 0;
        x.at(-1, -1) = 1000;
        x.at(1, 1) = 3001;
        EXPECT_EQ(d8.FarbeDiagonal(g.mitte(), x.mitte(), 8, 8), 2000);
    }
}

TEST(BMFarbinterpolationD, WildDiagonalResidualsGiveAWeightedMean)
{
    // A dark green beside bright colours drives the relative estimates and
    // their residuals far beyond the reciprocal table and 32-bit products;
    // the blend must still lie between the two diagonal estimates.
    BMFarbinterpolationD001 o;
    Image g(5, 5, 1), x(5, 5, 16383);
    g.at(2, 2) = 16383;
    g.at(1, 1) = g.at(3, 3) = 16000;
    x.at(1, 3) = 2;
    x.at(1, 1) = x.at(3, 3) = 8000;
    CI2Matrix gv = g.view(), xv = x.view();
    CBereich_Offset b = Bereich(0, 0, 4, 4, 0);
    o.SetzeBereichUndBild(&b, &xv);
    o.ebene1 = o.ebene2 = o.ebene3 = &gv;
    ASSERT_EQ(o.ParameterInitUndCheck(), 0);
    const uint16_t* gm = g.samples.data() + 12;
    const uint16_t* xm = x.samples.data() + 12;
    const int vA = o.FarbeDiagonal(gm, xm, 4, 4);
    const long long rA = o.letzterRest;
    const int vM = o.FarbeDiagonal(gm, xm, 6, 6);
    const long long rM = o.letzterRest;
    ASSERT_GT(rA + rM, 0x40000);
    const int v = o.FarbeAusDiagonalenMosaik(gm, xm);
    EXPECT_GE(v, std::min(vA, vM));
    EXPECT_LE(v, std::max(vA, vM));
    EXPECT_EQ(v, int(float(vM * rA + vA * rM) * float(1.0 / double(rA + rM))));
    o.PufferFreigeben();
}

TEST(BMFarbinterpolationD, SmoothingMarkersAndTheirApplication)
{
    BMFarbinterpolationD001 o;
    o.ebeneSpalten = 7;
    // Flat green: the diagonal interpolations are plain means. A tone
    // outside both ranges blends them by its excesses; bit 15 says the main
    // diagonal dominates.
    Umgebung t(0), g(1000);
    const int dA = 6, dM = 8;
    auto setze = [&](int d, int a, int b) {
        t.s[std::size_t(24 - d)] = uint16_t(a);
        t.s[std::size_t(24 + d)] = uint16_t(b);
    };
    BMFarbinterpolationD013 s;
    const int rec[8] = {0, 0, 0, 0, 2, 1, 0, 0};
    s.SetzeParameter(rec, nullptr);
    Image gross(7, 7);
    CI2Matrix gv = gross.view();
    CBereich_Offset b = Bereich(0, 0, 6, 6, 0);
    for (BMFarbinterpolationD001* x :
         {static_cast<BMFarbinterpolationD001*>(&o), static_cast<BMFarbinterpolationD001*>(&s)}) {
        x->SetzeBereichUndBild(&b, &gv);
        x->ebene1 = x->ebene2 = x->ebene3 = &gv;
        ASSERT_EQ(x->ParameterInitUndCheck(), 0);
    }
    struct Fall {
        int a0, a1, m0, m1, t0, marke;
    } faelle[] = {
        {100, 200, 300, 500, 900, (400 * 400 + 700 * 150) / 1100},        // both, more above anti
        {100, 200, 300, 500, 50, 0x8000 + (250 * 400 + 50 * 150) / 300},  // both, more below main
        {100, 200, 300, 500, 350, 150},                                   // above anti only
        {0, 900, 100, 200, 50, 0x8000 + 150},                             // below main only
        {100, 900, 200, 600, 500, 0},                                     // within both
    };
    for (const Fall& f : faelle) {
        t.at(0, 0) = uint16_t(f.t0);
        setze(dA, f.a0, f.a1);
        setze(dM, f.m0, f.m1);
        EXPECT_EQ(o.FarbtonGlaettungsMarke(t.mitte(), g.mitte()), f.marke) << f.t0;
        // With threshold 0 the thresholded marker is the same.
        uint16_t flag = 1;
        EXPECT_EQ(s.FarbtonGlaettungsMarkeMitSchwelle(t.mitte(), g.mitte(), &flag), f.marke);
        EXPECT_EQ(flag, f.marke == 0 ? 0 : 1);
    }
    // Exactly the threshold above both diagonals: no marker, flag cleared.
    const int rec2[8] = {0, 0, 0, 0, 2, 1, 50, 0};
    s.SetzeParameter(rec2, nullptr);
    setze(dA, 100, 200);
    setze(dM, 150, 200);
    t.at(0, 0) = 250;
    uint16_t flag = 1;
    EXPECT_EQ(s.FarbtonGlaettungsMarkeMitSchwelle(t.mitte(), g.mitte(), &flag), 0);
    EXPECT_EQ(flag, 0);

    // 0x8000 is a main-diagonal marker of value 0.
    Umgebung mk(0);
    mk.at(0, 0) = 0x8000;
    t.at(0, 0) = 800;
    o.FarbtonGlaettungAnwenden(mk.mitte(), t.mitte());
    EXPECT_EQ(t.at(0, 0), 0);
    t.at(0, 0) = 800;
    mk.s[std::size_t(24 + dM)] = 7;
    o.FarbtonGlaettungAnwenden(mk.mitte(), t.mitte());
    EXPECT_EQ(t.at(0, 0), 200);
    // The applying variant re-activates the four diagonal neighbours.
    Umgebung f(0);
    t.at(0, 0) = 800;
    s.FarbtonGlaettungAnwendenMitAktivierung(mk.mitte(), t.mitte(), f.mitte());
    EXPECT_EQ(t.at(0, 0), 200);
    for (int d : {-dA, dA, -dM, dM})
        EXPECT_EQ(f.s[std::size_t(24 + d)], 1);
    EXPECT_EQ(f.at(0, 0), 0);
    for (auto* x : {static_cast<BMFarbinterpolationD001*>(&o), static_cast<BMFarbinterpolationD001*>(&s)})
        x->PufferFreigeben();
}

TEST(BMFarbinterpolationD, ToneAndColourKernels)
{
    OffenD001 o;
    o.versatz = 1;
    int r = -1, b = -1;
    // A colour-1 sample of 0 beside bright green and colour 2 has tone 0 ...
    o.AnteileMitVersatz(0, 16383, 16383, r, b);
    EXPECT_EQ(r, 0);
    EXPECT_GT(b, 16000);
    // ... and comes back as the smallest sample.
    uint16_t c1 = uint16_t(r), g = 16383, c3 = uint16_t(b);
    o.FarbBerechnungPixel(&c1, &g, &c3);
    EXPECT_EQ(c1, o.GwMin);
    EXPECT_NEAR(c3, 16383, 3);

    // Tones at a green site whose row agrees and whose column alternates
    // follow the row (D008 measures activity on the tones).
    BMFarbinterpolationD008 d8;
    d8.ebeneSpalten = 7;
    Umgebung t(1000), gr(2000);
    for (int d : {-3, -1, 1, 3})
        t.at(d, 0) = uint16_t(d == -1 || d == 3 ? 3000 : 200);
    d8.FarbtonInterpolationPixel(t.mitte(), gr.mitte());
    EXPECT_EQ(t.at(0, 0), 1000);
    // The integer form of D013 agrees.
    BMFarbinterpolationD013 d13;
    d13.ebeneSpalten = 7;
    Umgebung t3 = t;
    t.at(0, 0) = t3.at(0, 0) = 0;
    EXPECT_EQ(d13.FarbtonInterpolationInt(t.mitte(), t3.mitte(), gr.mitte()), 1);
    EXPECT_EQ(t.at(0, 0), 1000);
    EXPECT_EQ(t3.at(0, 0), 1000);
}
