/*
 * Runs the four demosaicing variants H001 to H004 and their base class on synthetic Bayer frames
 * and compares the red, green and blue planes they write. ErzeugeH picks a variant and sets its
 * feedback count, Ebenen owns the planes and makes the call, and Konstant and Alle reduce the
 * planes to one comparison. Farbinterpolation answers 0 for a completed run, 1 for refused
 * arguments and 2 when the work images cannot be had. Feedback passes carry edge errors inward, so
 * tests of exact colour levels skip a border that grows by 14 samples per pass.
 */
#include "BMFarbinterpolationH000.h"

#include "AblaufUeberwachung.h"
#include "SyntheticFrames.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using testsupport::Image;

namespace {

// Any value other than 1 to 3 gives H004, so callers keep variante within 1 to 4. The feedback
// count is set before the object is handed out, because step count, margin and the run itself
// depend on it.
std::unique_ptr<BMFarbinterpolationH000> ErzeugeH(int variante, int iterationen = 1)
{
    std::unique_ptr<BMFarbinterpolationH000> o;
    switch (variante) {
    case 1: o = std::make_unique<BMFarbinterpolationH001>(); break;
    case 2: o = std::make_unique<BMFarbinterpolationH002>(); break;
    case 3: o = std::make_unique<BMFarbinterpolationH003>(); break;
    default: o = std::make_unique<BMFarbinterpolationH004>(); break;
    }
    o->iterationen = iterationen;
    return o;
}

// Owns the three output planes. The fill v matters where a test must tell written samples from
// untouched ones: it either has to survive a refused run or has to be gone after a completed one.
struct Ebenen {
    Image r, g, b;
    Ebenen(int rows, int cols, uint16_t v = 0) : r(rows, cols, v), g(rows, cols, v), b(rows, cols, v) {}
    // The views are built anew for each call and die with it; the samples they point to stay in
    // the images. The return code is passed on, and callers check it before they trust the planes.
    int Lauf(BMFarbinterpolationH000& o, int phase, Image& bayer)
    {
        CI2Matrix m = bayer.view(), vr = r.view(), vg = g.view(), vb = b.view();
        return o.Farbinterpolation(phase, &m, &vr, &vg, &vb);
    }
    // Joins the planes in the order red, green, blue, so a single vector comparison covers them
    // all, including a mix-up of two planes with different content.
    std::vector<uint16_t> Alle() const
    {
        std::vector<uint16_t> a = r.samples;
        a.insert(a.end(), g.samples.begin(), g.samples.end());
        a.insert(a.end(), b.samples.begin(), b.samples.end());
        return a;
    }
};

// An empty image would count as constant, since all_of is true for an empty range; the callers
// pass images that have samples.
bool Konstant(const Image& i, uint16_t v)
{
    return std::all_of(i.samples.begin(), i.samples.end(), [v](uint16_t s) { return s == v; });
}

// Keeps newline-terminated lines only: "A\n\nB" would give "A" and an empty entry, and B would be
// dropped. The text is cut by the reported length, not by a terminating zero, so a wrong length
// shows up in the line counts.
std::vector<std::string> Zeilen(BMFarbinterpolationH000& o)
{
    char buf[4096];
    int len = 0;
    EXPECT_EQ(0, o.Algorithmenbeschreibung(sizeof buf, &len, buf));
    std::vector<std::string> z;
    std::string s(buf, std::size_t(len));
    for (std::size_t a = 0, e; (e = s.find('\n', a)) != std::string::npos; a = e + 1)
        z.push_back(s.substr(a, e - a));
    return z;
}

// Supplies the interpolation as a stub so that the base class can be instantiated and its own
// defaults for steps, margin and description can be queried.
struct NurBasis : BMFarbinterpolationH000 {
    int Farbinterpolation(int, const CI2Matrix*, CI2Matrix*, CI2Matrix*, CI2Matrix*) override { return 0; }
};

} // namespace

TEST(BMFarbinterpolationH, StepsMarginsParametersAndDescriptions)
{
    NurBasis basis;
    EXPECT_EQ(basis.AnzahlSchritte(nullptr, nullptr), 6);
    EXPECT_EQ(basis.Randbreite(), 0);
    EXPECT_EQ(Zeilen(basis)[0], "BMFarbinterpolationH000::");
    // A negative count means no feedback pass, for the totals as well.
    const int zaehler[][3] = {{1, 3, 42}, {0, 2, 28}, {3, 5, 70}, {-4, 2, 28}, {2000000000, 2000000002, INT32_MAX}};
    // The columns are count, steps and margin. Steps are the count, with negatives taken as 0,
    // plus 2, and the margin is 14 times the steps: 3 gives 5 and 70, -4 gives 2 and 28. For
    // 2000000000 the steps still fit into an int but 14 times as many do not, so the margin has to
    // stop at INT32_MAX instead of wrapping.
    for (int variante = 1; variante <= 4; ++variante)
        for (const auto& z : zaehler) {
            auto o = ErzeugeH(variante, z[0]);
            EXPECT_EQ(o->AnzahlSchritte(nullptr, nullptr), z[1]) << variante << " " << z[0];
            EXPECT_EQ(o->Randbreite(), z[2]) << variante << " " << z[0];
        }
    BMFarbinterpolationH002 h2;
    EXPECT_EQ(h2.iterationen, 1);
    int record[12] = {};
    // Entry 9 of the record carries the feedback count in both directions: it is set from here and
    // must come back in the same place of aus.
    record[9] = 4;
    EXPECT_EQ(h2.SetzeParameter(record, nullptr), 1);
    EXPECT_EQ(h2.iterationen, 4);
    int aus[12] = {};
    EXPECT_EQ(h2.HoleParameter(aus), 1);
    EXPECT_EQ(aus[9], 4);

    // zeilen is the number of terminated lines and letzte the index of the final processing step,
    // which an empty line has to follow.
    const struct {
        int variante;
        std::size_t zeilen, letzte;
        const char* text;
    } texte[] = {
        {1, 20, 16, " - Addition  von DeltaRGB zu RGB "},
        {2, 20, 18, " - Addition  von DeltaRGB zu RGB "},
        {3, 30, 24, " - Addition  von DeltaRGB zu RGB "},
        {4, 30, 26, " - Addition  von DeltaRGB zu RGB "},
    };
    for (const auto& t : texte) {
        auto o = ErzeugeH(t.variante);
        const std::vector<std::string> z = Zeilen(*o);
        ASSERT_EQ(z.size(), t.zeilen) << t.variante;
        EXPECT_EQ(z[0], "BMFarbinterpolationH00" + std::to_string(t.variante) + "::");
        EXPECT_EQ(z[1], "Iteratives Demosaicing");
        EXPECT_EQ(z[2], std::string(78, '-'));
        EXPECT_EQ(z[t.letzte], t.text) << t.variante;
        EXPECT_EQ(z[t.letzte + 1], "") << t.variante;
    }
    BMFarbinterpolationH004 h4;
    const std::vector<std::string> z4 = Zeilen(h4);
    // Compared to the blank: column padding and trailing spaces belong to the expected text, so
    // realigning a description breaks these checks.
    EXPECT_EQ(z4[5], "x X = HG - DG + GwMax                    : SchachbrettDifferenzFilter01(BM_G) ");
    EXPECT_EQ(z4[12], "x BM_Ga = | BM-Gruen0 |           : BildDifferenzAbsolut");
    EXPECT_EQ(z4[11], "x Gruen0 = (2HG0 + 2DG0)>>2               : ");
}

TEST(BMFarbinterpolationH, FlatMosaicsComeBackUnchanged)
{
    // Grey and flat colour lattices reconstruct exactly, and every feedback
    // pass adds nothing; odd sizes show a re-extracted mosaic whose last row
    // or column is not the input's.
    const int groessen[][2] = {{16, 16}, {13, 11}};
    for (int variante = 1; variante <= 4; ++variante)
        for (const auto& gr : groessen)
            for (int iter : {0, 2})
                for (int phase = 0; phase < 4; ++phase) {
                    SCOPED_TRACE(::testing::Message() << "H00" << variante << " " << gr[0] << " iter " << iter
                                                      << " phase " << phase);
                    auto o = ErzeugeH(variante, iter);
                    Image grau(gr[0], gr[1], 2345);
                    Ebenen e(gr[0], gr[1]);
                    ASSERT_EQ(e.Lauf(*o, phase, grau), 0);
                    // The planes start at 0 and Konstant looks at the whole plane, so the borders
                    // have to be filled too, even at 13 x 11, where the last cell is cut in both
                    // directions.
                    EXPECT_TRUE(Konstant(e.r, 2345) && Konstant(e.g, 2345) && Konstant(e.b, 2345));
                }
}

TEST(BMFarbinterpolationH, ColoursGoToThePlanesOfTheirPhase)
{
    // Red and blue lattices of their own level: phases 2 and 3 carry red in
    // the odd rows, so the even-row colour lands in blue.
    for (int variante = 1; variante <= 4; ++variante)
        for (int phase = 0; phase < 4; ++phase) {
            int levels[4] = {6000, 6000, 6000, 6000};
            // The phase is the index of red within the 2 x 2 cell and 3 - phase the opposite
            // corner, blue; the two entries left at 6000 are green. Phase 1 gives {6000, 9000,
            // 2000, 6000}.
            levels[phase] = 9000;
            levels[3 - phase] = 2000;
            const int n = 96;
            Image bayer = testsupport::Mosaic(n, n, levels, 0);
            Ebenen e(n, n);
            auto o = ErzeugeH(variante);
            ASSERT_EQ(e.Lauf(*o, phase, bayer), 0);
            // Inside the margin the class reports, the lattices come back as
            // they are (the edges' errors spread inward with every pass).
            const int rand = o->Randbreite();
            // With the default single pass the margin is 42, so rows and columns 42 to 53 of the
            // 96 are compared. A smaller n or a higher count could leave this loop empty and the
            // test without effect.
            for (int y = rand; y < n - rand; ++y)
                for (int x = rand; x < n - rand; ++x) {
                    ASSERT_EQ(e.r.at(y, x), 9000) << variante << " " << phase << " " << y << " " << x;
                    ASSERT_EQ(e.g.at(y, x), 6000) << variante << " " << phase;
                    ASSERT_EQ(e.b.at(y, x), 2000) << variante << " " << phase;
                }
        }
}

TEST(BMFarbinterpolationH, TwoStageGreenIsTheMeanOfTheTwoGreenLattices)
{
    const int paare[][2] = {{7000, 5000}, {2000, 9000}};
    for (int variante : {3, 4})
        for (const auto& p : paare) {
            const int a = p[0], b = p[1], n = 72;
            int levels[4] = {3000, a, b, 4000};
            Image bayer = testsupport::Mosaic(n, n, levels, 0);
            Ebenen e(n, n);
            auto o = ErzeugeH(variante, 0);
            // For phase 0 the greens are entries 1 and 2 of the cell, a and b. Without feedback
            // the margin is 28, which leaves 28 to 43 of 72 to compare; 7000 and 5000 must give
            // 6000, 2000 and 9000 must give 5500.
            ASSERT_EQ(e.Lauf(*o, 0, bayer), 0);
            for (int y = 28; y < n - 28; ++y)
                for (int x = 28; x < n - 28; ++x)
                    ASSERT_EQ(e.g.at(y, x), (a + b) >> 1) << variante << " " << a << " " << y << " " << x;
        }
}

TEST(BMFarbinterpolationH, OnlyFeedbackPassesHoldThePlanesToTheMaximum)
{
    Image bayer(64, 64);
    bayer.samples = fixtures::Random(64, 64, 33u);
    for (int variante = 1; variante <= 4; ++variante) {
        for (int iter : {0, 1}) {
            auto o = ErzeugeH(variante, iter);
            AblaufUeberwachung mon;
            testsupport::ProgressRecorder rec;
            rec.Attach(mon);
            mon.meldeIntervall = 1;
            EXPECT_EQ(1, o->SetzeUeberwachung(&mon));
            Ebenen e(64, 64);
            ASSERT_EQ(e.Lauf(*o, 2, bayer), 0);
            const std::vector<uint16_t> alle = e.Alle();
            const uint16_t hoechster = *std::max_element(alle.begin(), alle.end());
            // The first branch proves that this frame really drives samples above 0x3fff. If it
            // did not, the limit checked in the other branch would hold by chance.
            if (iter == 0) {
                EXPECT_GT(hoechster, 0x3fff) << variante;
            } else {
                EXPECT_LE(hoechster, 0x3fff) << variante;
            }
            // The monitor must end at the step count that AnzahlSchritte announces: 2 without
            // feedback, 3 with one pass.
            EXPECT_EQ(mon.position, iter + 2) << variante;
            std::vector<std::string> labels = testsupport::Labels(o->Zeiten());
            // Feedback passes add no label of their own, so the list has two entries for both
            // counts.
            ASSERT_EQ(labels.size(), 2u);
            EXPECT_EQ(labels[0], "Start : 64 64 0 0 ");
            EXPECT_EQ(labels[1], "InterpolateGruen... : 64 64 0 0 ");
        }
        // A negative count runs as no feedback pass.
        auto null = ErzeugeH(variante, 0), negativ = ErzeugeH(variante, -3);
        Ebenen e0(64, 64), e1(64, 64);
        ASSERT_EQ(e0.Lauf(*null, 1, bayer), 0);
        ASSERT_EQ(e1.Lauf(*negativ, 1, bayer), 0);
        EXPECT_EQ(e0.Alle(), e1.Alle()) << variante;
    }
}

TEST(BMFarbinterpolationH, CorrectedSumPullsTowardTheOffsetWithoutCrossing)
{
    // m = 100: differences around 200, doubled green 150.
    const struct {
        uint16_t t, k, erwartet;
    } faelle[] = {
        {150, 30, 130}, {190, 30, 150}, {250, 30, 170}, {210, 30, 150}, {20, 10, 0},
    };
    // The expected values come from moving t toward 2m = 200 by k, stopping at 200, then adding g
    // - 200 and cutting at 0. 150 moves to 180 and gives 130; 190 would pass 200, stops there and
    // gives 150; 250 moves to 220 and gives 170; 20 moves to 30 and would give -20, hence 0.
    Image t(1, 5), k(1, 5), g(1, 5, 150);
    for (int i = 0; i < 5; ++i)
        t.at(0, i) = faelle[i].t, k.at(0, i) = faelle[i].k;
    // vt is input and output: it holds the differences before the call and the sums after it.
    CI2Matrix vt = t.view(), vk = k.view(), vg = g.view();
    BMFarbinterpolationH002 o;
    EXPECT_EQ(o.BildSummeVerschobenKorrigiert(100, &vg, &vk, &vt), 0);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(t.at(0, i), faelle[i].erwartet) << i;
    // One column short of the others: the call must answer 1 and leave the target, already summed
    // once, as it is.
    Image kurz(1, 4, 0);
    CI2Matrix vkurz = kurz.view();
    const std::vector<uint16_t> vorher = t.samples;
    EXPECT_EQ(o.BildSummeVerschobenKorrigiert(100, &vg, &vkurz, &vt), 1);
    EXPECT_EQ(t.samples, vorher);
}

TEST(BMFarbinterpolationH, RefusalsAndMissingWorkImagesLeaveThePlanesAlone)
{
    for (int variante = 1; variante <= 4; ++variante) {
        SCOPED_TRACE(variante);
        auto o = ErzeugeH(variante);
        Image bayer(12, 12, 500);
        Ebenen e(12, 12, 9);
        Image schmal(11, 12, 9);
        CI2Matrix m = bayer.view(), r = e.r.view(), g = e.g.view(), b = e.b.view(), s = schmal.view();
        // A plane one row short and a missing plane are both refused with 1, before anything is
        // written to the valid planes.
        EXPECT_EQ(o->Farbinterpolation(0, &m, &s, &g, &b), 1);
        EXPECT_EQ(o->Farbinterpolation(0, &m, &r, &g, nullptr), 1);
        EXPECT_TRUE(Konstant(e.r, 9) && Konstant(e.g, 9) && Konstant(e.b, 9));

        Image klein(2, 2, 5);
        // Claims 2^40 samples, 2 TiB at two bytes each, while the buffer behind it holds four. All
        // four arguments share the view, so their sizes agree and the run fails at its work
        // images; it must do so before touching a sample.
        CI2Matrix riesig{1 << 20, 1 << 20, klein.samples.data()};
        EXPECT_EQ(o->Farbinterpolation(0, &riesig, &riesig, &riesig, &riesig), 2);
        EXPECT_TRUE(Konstant(klein, 5));
        const std::vector<std::string> labels = testsupport::Labels(o->Zeiten());
        // The start is logged before the work images are requested, so a run that fails there
        // leaves this one label and none for the green interpolation.
        ASSERT_EQ(labels.size(), 1u);
        EXPECT_EQ(labels[0].substr(0, 5), "Start");
    }
}

TEST(BMFarbinterpolationH, SameBytesOnOneAndFourThreads)
{
    // Several bands, an odd last row; the four-thread object has run a
    // frame of another size and content before, on its own bands.
    const int rows = 301, cols = 213;
    Image bayer(rows, cols), vorher(150, 300);
    bayer.samples = fixtures::Random(rows, cols, 71u);
    vorher.samples = fixtures::Random(150, 300, 72u);
    for (int variante = 1; variante <= 4; ++variante) {
        // The previous thread count is put back before returning, so that the setting does not
        // leak into other tests. The object is created after the switch and, if gebraucht is set,
        // has sized its buffers for a 150 x 300 frame first.
        auto lauf = [&](int threads, bool gebraucht) {
            const int alt = omp_get_max_threads();
            omp_set_num_threads(threads);
            Ebenen e(rows, cols);
            auto o = ErzeugeH(variante, 2);
            if (gebraucht) {
                Ebenen v(150, 300);
                EXPECT_EQ(v.Lauf(*o, 0, vorher), 0);
            }
            EXPECT_EQ(e.Lauf(*o, 3, bayer), 0);
            omp_set_num_threads(alt);
            return e.Alle();
        };
        EXPECT_EQ(lauf(1, false), lauf(4, true)) << variante;
    }
}

TEST(BMFarbinterpolationH, ReusedObjectGivesTheBytesOfFreshOnes)
{
    // One object through frames of changing content and size: growing,
    // shrinking, and down to frames the checkerboard filters refuse, whose
    // planes must not show what a larger frame left in them.
    const struct {
        int rows, cols, phase;
        uint32_t seed;
    } laeufe[] = {
        {40, 36, 0, 1u}, {40, 36, 1, 2u}, {2, 9, 2, 3u}, {67, 90, 3, 4u},
        {5, 30, 0, 5u},  {1, 1, 2, 6u},   {9, 2, 3, 7u}, {71, 45, 1, 8u},
    };
    for (int variante = 1; variante <= 4; ++variante) {
        // Lives through the whole list of frames, while frisch is new for each one; any difference
        // therefore comes from state kept between runs.
        auto wieder = ErzeugeH(variante);
        for (const auto& l : laeufe) {
            SCOPED_TRACE(::testing::Message() << "H00" << variante << " " << l.rows << " x " << l.cols);
            Image bayer(l.rows, l.cols);
            bayer.samples = fixtures::Random(l.rows, l.cols, l.seed);
            // Different fills, 0 and 7: a sample that a run leaves unwritten differs between the
            // two, even if both objects skip it. This also covers the tiny frames, which must
            // still return 0.
            Ebenen neu(l.rows, l.cols), alt(l.rows, l.cols, 7);
            auto frisch = ErzeugeH(variante);
            ASSERT_EQ(neu.Lauf(*frisch, l.phase, bayer), 0);
            ASSERT_EQ(alt.Lauf(*wieder, l.phase, bayer), 0);
            EXPECT_EQ(alt.Alle(), neu.Alle());
        }
    }
}

TEST(BMFarbinterpolationH, SceneQualityAboveFloorAndWrongPhaseBelow)
{
    constexpr int kSeite = 192;
    const fixtures::ColourScene s = fixtures::MakeColourScene(kSeite, kSeite);
    // Indexed by variante, so entry 0 is a filler. The same floor serves both ways: the right
    // phase has to exceed it and the wrong one has to miss it.
    const double boden[5] = {0, 29.0, 29.0, 27.5, 27.5};
    for (int variante = 1; variante <= 4; ++variante)
        for (int phase = 0; phase < 4; ++phase) {
            double psnr[2];
            for (int falsch = 0; falsch < 2; ++falsch) {
                Image bayer(kSeite, kSeite);
                bayer.samples = fixtures::BayerMosaic(s, phase);
                Ebenen e(kSeite, kSeite);
                auto o = ErzeugeH(variante);
                // The mosaic keeps its phase and only the run is told another. XOR with 3 gives
                // the opposite corner of the cell, 0 to 3 or 1 to 2, so red and blue are swapped
                // while green stays in place.
                ASSERT_EQ(e.Lauf(*o, phase ^ (3 * falsch), bayer), 0);
                const uint16_t* p[3] = {e.r.samples.data(), e.g.samples.data(), e.b.samples.data()};
                psnr[falsch] = fixtures::Psnr(s, p, 8);
            }
            std::printf("H00%d phase %d: PSNR %.2f dB, wrong phase %.2f dB\n", variante, phase, psnr[0], psnr[1]);
            EXPECT_GT(psnr[0], boden[variante]) << variante << " " << phase;
            EXPECT_LT(psnr[1], boden[variante]) << variante << " " << phase;
        }
}
