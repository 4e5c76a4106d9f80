/*
 * Drives the four green-guided colour interpolations G001 to G004 through one common path and
 * checks their planes, return codes, logs and progress. A helper makes the variant asked for, a
 * synthetic Bayer mosaic goes in, and the run writes red, green and blue into planes of the same
 * size that are then compared. Flat colours, row ends and value limits are checked exactly, while
 * a synthetic scene is judged by PSNR against a floor for each variant. G001 also has its two
 * colour difference steps called on their own, rows that hold the colour first, because the step
 * for the other rows reads what the first one wrote.
 */
#include "BMFarbinterpolationG000.h"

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

// Variants run from 1 to 4. Any value other than 1, 2 or 3 ends in the default branch and gives
// G004, so a new variant needs its own case here.
std::unique_ptr<BMFarbinterpolationG000> ErzeugeG(int variante)
{
    switch (variante) {
    case 1: return std::make_unique<BMFarbinterpolationG001>();
    case 2: return std::make_unique<BMFarbinterpolationG002>();
    case 3: return std::make_unique<BMFarbinterpolationG003>();
    default: return std::make_unique<BMFarbinterpolationG004>();
    }
}

// Output planes of one run, all of one size and prefilled with v. A prefill that the run would not
// produce, such as 9, lets a test see whether a refused call wrote anything.
struct Ebenen {
    Image r, g, b;
    Ebenen(int rows, int cols, uint16_t v = 0) : r(rows, cols, v), g(rows, cols, v), b(rows, cols, v) {}
    // The views point at the samples of the three images, so the results land in r, g and b
    // although the views themselves end with the call. The return code is passed on unchanged: 0
    // for a finished run.
    int Lauf(BMFarbinterpolationG000& o, int phase, Image& bayer)
    {
        CI2Matrix m = bayer.view(), vr = r.view(), vg = g.view(), vb = b.view();
        return o.Farbinterpolation(phase, &m, &vr, &vg, &vb);
    }
    // True only if each sample of a plane equals its value exactly. There is no tolerance, so one
    // wrong border pixel is enough to fail.
    bool Konstant(uint16_t vr, uint16_t vg, uint16_t vb) const
    {
        auto alle = [](const Image& i, uint16_t v) {
            return std::all_of(i.samples.begin(), i.samples.end(), [v](uint16_t s) { return s == v; });
        };
        return alle(r, vr) && alle(g, vg) && alle(b, vb);
    }
};

// Red at the phase's site, blue diagonal to it, green on the other two.
Image Farbmosaik(int rows, int cols, int phase, int rot, int gruen, int blau)
{
    // The index is the phase, and 3 - phase is the site differing in both row and column. Phase 1
    // gives {gruen, rot, blau, gruen}: red at index 1, blue at index 2.
    int levels[4] = {gruen, gruen, gruen, gruen};
    levels[phase] = rot;
    levels[3 - phase] = blau;
    return testsupport::Mosaic(rows, cols, levels, 0);
}

// Splits the description at its newlines. Empty lines stay as empty strings, so indices match line
// numbers counted from 0; text after the last newline would be dropped. The length comes from len,
// not from a terminating zero.
std::vector<std::string> Zeilen(BMFarbinterpolationG000& o)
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

// Gives the base class an interpolation that does nothing, so that its own step count, margin and
// description can be queried.
struct NurBasis : BMFarbinterpolationG000 {
    int Farbinterpolation(int, const CI2Matrix*, CI2Matrix*, CI2Matrix*, CI2Matrix*) override { return 0; }
};

} // namespace

TEST(BMFarbinterpolationG, StepCountsMarginsAndDescriptions)
{
    NurBasis basis;
    EXPECT_EQ(basis.AnzahlSchritte(nullptr, nullptr), 6);
    EXPECT_EQ(basis.Randbreite(), 0);
    EXPECT_EQ(Zeilen(basis)[0], "BMFarbinterpolationG000::");
    // In the table, letzte is the index of the last line with text. The line after it must be
    // empty, although each description has 20 lines in all.
    const struct {
        int variante, schritte, rand;
        const char* kopf;
        std::size_t letzte;
        const char* letzterText;
    } faelle[] = {
        {1, 4, 4, "BMFarbinterpolationG001", 6, "Farbe                           : Farbdifferenz + Gruen"},
        {2, 5, 6, "BMFarbinterpolationG002::", 7, "Farbe                           : Farbdifferenz + Gruen"},
        {3, 5, 6, "BMFarbinterpolationG003::", 7, "Farbe            : Farbdifferenz  + Gruen (- G_GM)"},
        {4, 5, 6, "BMFarbinterpolationG004::", 8, "Farbe            : Farbdifferenz  + Gruen (- G_GM)"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.variante);
        auto o = ErzeugeG(f.variante);
        EXPECT_EQ(o->AnzahlSchritte(nullptr, nullptr), f.schritte);
        EXPECT_EQ(o->Randbreite(), f.rand);
        const std::vector<std::string> z = Zeilen(*o);
        // Must be an ASSERT: the indices below reach up to letzte + 1 = 9 and would run past a
        // shorter vector.
        ASSERT_EQ(z.size(), 20u);
        EXPECT_EQ(z[0], f.kopf);
        EXPECT_EQ(z[2], std::string(78, '-'));
        EXPECT_EQ(z[f.letzte], f.letzterText);
        EXPECT_EQ(z[f.letzte + 1], "");
    }
    BMFarbinterpolationG004 g4;
    EXPECT_EQ(Zeilen(g4)[6], "Farbe   - Gruen  : SchachbrettDifferenz01 = Entsaettigung ");
}

TEST(BMFarbinterpolationG, FlatColoursComeBackInTheirPlanesForEveryPhaseAndSize)
{
    // Constant red, green and blue lattices: any phase mix-up puts a colour
    // into the wrong plane, and a row or column end that misses its
    // neighbour shows at odd sizes.
    const int groessen[][2] = {{16, 16}, {13, 11}};
    for (int variante = 1; variante <= 4; ++variante)
        for (const auto& gr : groessen)
            for (int phase = 0; phase < 4; ++phase) {
                SCOPED_TRACE(::testing::Message() << "G00" << variante << " phase " << phase << " " << gr[0]);
                Image bayer = Farbmosaik(gr[0], gr[1], phase, 3000, 8000, 1500);
                Ebenen e(gr[0], gr[1]);
                auto o = ErzeugeG(variante);
                ASSERT_EQ(e.Lauf(*o, phase, bayer), 0);
                EXPECT_TRUE(e.Konstant(3000, 8000, 1500));
                // The grey run reuses the object and the planes of the colour run, so anything
                // left over from 3000, 8000 or 1500 would show up against 1234.
                Image grau(gr[0], gr[1], 1234);
                ASSERT_EQ(e.Lauf(*o, phase, grau), 0);
                EXPECT_TRUE(e.Konstant(1234, 1234, 1234));
            }
}

TEST(BMFarbinterpolationG, RowEndsRepeatTheirNeighbourDifference)
{
    // d = bayer - green = bayer; the colour of phase 1 sits at columns 1, 3
    // of rows 0, 2; of phase 2 at columns 0, 2, 4 of row 1.
    Image bayer = testsupport::Positions(4, 5);
    Image gruen(4, 5, 0);
    BMFarbinterpolationG001 o;
    CI2Matrix b = bayer.view(), g = gruen.view();
    Image d(4, 5, 7);
    CI2Matrix vd = d.view();
    o.FarbdifferenzInFarbzeile(1, &b, &g, &vd);
    const int16_t* s = vd.SignedData();
    // Row 0 has samples 1 and 3 at columns 1 and 3. Column 2 is their mean (1 + 3) >> 1 = 2, and
    // columns 0 and 4, with a neighbour on one side only, repeat it.
    const int zeile0[5] = {1, 1, 2, 3, 3};
    for (int x = 0; x < 5; ++x) {
        EXPECT_EQ(s[x], zeile0[x]) << x;
        EXPECT_EQ(s[10 + x], 200 + zeile0[x]) << x;
        EXPECT_EQ(s[5 + x], 7) << "rows of the other parity stay";
    }
    // Works on the difference plane alone and fills rows 1 and 3, which still hold 7. At column 0,
    // row 1 becomes (1 + 201) >> 1 = 101; row 3 has no row below it and takes over row 2.
    o.FarbdifferenzInGruenzeile(1, &vd);
    for (int x = 0; x < 5; ++x) {
        EXPECT_EQ(s[5 + x], (zeile0[x] + 200 + zeile0[x]) >> 1);
        EXPECT_EQ(s[15 + x], 200 + zeile0[x]) << "the last row copies its neighbour";
    }
    Image d2(4, 5, 7);
    CI2Matrix vd2 = d2.view();
    // Phase 2 mirrors the case: rows 1 and 3 now carry the colour, so the missing neighbour is
    // above row 0. Row 2 is the mean of 100 + x and 300 + x.
    o.FarbdifferenzInFarbzeile(2, &b, &g, &vd2);
    o.FarbdifferenzInGruenzeile(2, &vd2);
    const int16_t* t = vd2.SignedData();
    for (int x = 0; x < 5; ++x) {
        EXPECT_EQ(t[5 + x], 100 + x) << x;
        EXPECT_EQ(t[x], t[5 + x]) << "row 0 copies row 1";
        EXPECT_EQ(t[10 + x], 200 + x) << x;
    }
    // Negative differences: the shift rounds toward minus infinity.
    Image hoch(1, 3, 0);
    Image tief(1, 3, 0);
    tief.at(0, 0) = 0, tief.at(0, 2) = 1;
    hoch.at(0, 0) = 4, hoch.at(0, 2) = 4;
    CI2Matrix vb = tief.view(), vg = hoch.view();
    Image d3(1, 3, 0);
    CI2Matrix v3 = d3.view();
    o.FarbdifferenzInFarbzeile(0, &vb, &vg, &v3);
    // The outer differences are 0 - 4 = -4 and 1 - 4 = -3. Their sum -7 shifted right gives -4,
    // whereas a division by 2 would give -3.
    EXPECT_EQ(v3.SignedData()[1], (-4 - 3) >> 1);
}

TEST(BMFarbinterpolationG, ColourLimitsAndGreenCap)
{
    // A colour of 0 under large green comes out as the lower bound 1, not 0.
    for (int variante : {1, 2}) {
        // The difference is 0 - 9000 = -9000, and adding green 9000 again gives 0, which the lower
        // bound lifts to 1.
        Image bayer = Farbmosaik(12, 12, 0, 0, 9000, 0);
        Ebenen e(12, 12);
        auto o = ErzeugeG(variante);
        ASSERT_EQ(e.Lauf(*o, 0, bayer), 0);
        EXPECT_TRUE(e.Konstant(1, 9000, 1)) << variante;
    }
    // Green above the maximum: G003 and G004 cap it, G001 keeps the filter's value.
    for (int variante = 1; variante <= 4; ++variante) {
        Image bayer(12, 12, 0x3fff + 100);
        Ebenen e(12, 12);
        auto o = ErzeugeG(variante);
        ASSERT_EQ(e.Lauf(*o, 3, bayer), 0);
        const uint16_t g = *std::max_element(e.g.samples.begin(), e.g.samples.end());
        if (variante >= 3) {
            EXPECT_EQ(g, 0x3fff) << variante;
        } else if (variante == 1) {
            EXPECT_EQ(g, 0x3fff + 100);
        }
    }
}

TEST(BMFarbinterpolationG, ProgressAndStepLog)
{
    // Here schritte is the monitor's position after one run. For G003 and G004 it is 1, not the 5
    // that AnzahlSchritte returns.
    const struct {
        int variante, schritte;
        std::vector<std::string> labels;
    } faelle[] = {
        {1, 4, {"Start", "InterpolateGruen...", "FarbdifferenzInFarbzeile...", "FarbdifferenzInGruenzeile...",
                "FarbRekonstruktion..."}},
        {2, 5, {"Start", "InterpolateGruen...", "SchaerfungGruen...", "FarbdifferenzInFarbzeile...",
                "FarbdifferenzInGruenzeile...", "FarbRekonstruktion..."}},
        {3, 1, {"Start", "Create", "SchachbrettFilter003...", "BM-Gruen-Differenzen", "RB-Gruen-Mittelungen",
                "G-Gruen-Mittelungen", "RotBlauRekonstruktion"}},
        {4, 1, {"Start", "Create", "SchachbrettFilter003...", "BM-Gruen-Differenzen", "G-Gruen-Mittelungen",
                "BM-Gruen-Differenzen1", "BM-Gruen-SchachbrettPikfilter00", "RB-Gruen-Mittelungen",
                "RotBlauRekonstruktion"}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.variante);
        Image bayer(10, 14, 100);
        auto o = ErzeugeG(f.variante);
        Ebenen e(10, 14);
        // Without a monitor the steps are logged all the same.
        ASSERT_EQ(e.Lauf(*o, 0, bayer), 0);
        std::vector<std::string> labels = testsupport::Labels(o->Zeiten());
        ASSERT_EQ(labels.size(), f.labels.size());
        for (std::size_t i = 0; i < labels.size(); ++i)
            EXPECT_EQ(labels[i].substr(0, labels[i].find(" : ")), f.labels[i]);
        EXPECT_NE(labels[0].find(" : 10 14 0 0 "), std::string::npos) << labels[0];
        AblaufUeberwachung mon;
        testsupport::ProgressRecorder rec;
        rec.Attach(mon);
        mon.meldeIntervall = 1;
        EXPECT_EQ(1, o->SetzeUeberwachung(&mon));
        ASSERT_EQ(e.Lauf(*o, 0, bayer), 0);
        EXPECT_EQ(mon.position, f.schritte);
        // The log starts afresh with each run but its numbering does not. For G001 the first run
        // uses ids 0 to 4, so the second begins with 5.
        EXPECT_EQ(testsupport::Ids(o->Zeiten()).front(), int(f.labels.size())) << "the counter runs on";
    }
}

TEST(BMFarbinterpolationG, RefusalsLeaveThePlanesAlone)
{
    for (int variante = 1; variante <= 4; ++variante) {
        SCOPED_TRACE(variante);
        auto o = ErzeugeG(variante);
        Image bayer(12, 12, 500);
        Ebenen e(12, 12, 9);
        Image schmal(12, 10, 9);
        // s has 10 columns against 12 in the others, so the first call below fails on size alone.
        CI2Matrix m = bayer.view(), r = e.r.view(), g = e.g.view(), b = e.b.view(), s = schmal.view();
        EXPECT_EQ(o->Farbinterpolation(0, &m, &r, &g, &s), 1);
        EXPECT_EQ(o->Farbinterpolation(0, &m, &r, nullptr, &b), 1);
        EXPECT_EQ(o->Farbinterpolation(0, nullptr, &r, &g, &b), 1);
        EXPECT_TRUE(e.Konstant(9, 9, 9));
    }
    // Work images no allocator gives: G003 and G004 stop before any plane.
    for (int variante : {3, 4}) {
        Image klein(2, 2, 5);
        // The view claims 2^40 samples, 2 TiB at two bytes each, over a buffer of four. Using it
        // for input and outputs makes all sizes agree, so the refusal is code 2 for the work
        // images and not code 1.
        CI2Matrix riesig{1 << 20, 1 << 20, klein.samples.data()};
        auto o = ErzeugeG(variante);
        EXPECT_EQ(o->Farbinterpolation(0, &riesig, &riesig, &riesig, &riesig), 2);
        EXPECT_TRUE(std::all_of(klein.samples.begin(), klein.samples.end(), [](uint16_t v) { return v == 5; }));
    }
}

TEST(BMFarbinterpolationG, SameBytesOnOneAndFourThreads)
{
    const int rows = 300, cols = 212;
    Image bayer(rows, cols);
    bayer.samples = fixtures::Random(rows, cols, 17u);
    for (int variante = 1; variante <= 4; ++variante) {
        auto lauf = [&](int threads) {
            const int vorher = omp_get_max_threads();
            omp_set_num_threads(threads);
            Ebenen e(rows, cols);
            auto o = ErzeugeG(variante);
            // EXPECT instead of ASSERT, because a failing ASSERT returns without a value and this
            // lambda has to return the samples.
            EXPECT_EQ(e.Lauf(*o, 1, bayer), 0);
            // The thread count would otherwise stay in force for the tests that run afterwards.
            omp_set_num_threads(vorher);
            std::vector<uint16_t> alle = e.r.samples;
            alle.insert(alle.end(), e.g.samples.begin(), e.g.samples.end());
            alle.insert(alle.end(), e.b.samples.begin(), e.b.samples.end());
            return alle;
        };
        EXPECT_EQ(lauf(1), lauf(4)) << variante;
    }
}

TEST(BMFarbinterpolationG, SceneQualityAboveFloorAndWrongPhaseBelow)
{
    constexpr int kSeite = 192;
    const fixtures::ColourScene s = fixtures::MakeColourScene(kSeite, kSeite);
    // G003 and G004 desaturate along the scene's many edges, which costs
    // them about 3 dB against the plain colour differences.
    const double boden[5] = {0, 29.0, 29.0, 26.0, 26.0};
    for (int variante = 1; variante <= 4; ++variante)
        for (int phase = 0; phase < 4; ++phase) {
            double psnr[2];
            for (int falsch = 0; falsch < 2; ++falsch) {
                Image bayer(kSeite, kSeite);
                bayer.samples = fixtures::BayerMosaic(s, phase);
                Ebenen e(kSeite, kSeite);
                auto o = ErzeugeG(variante);
                // phase ^ 3 equals 3 - phase, for example 1 becomes 2. The mosaic keeps its true
                // phase, so green sites still match while red and blue trade places. That this
                // falls below the floor shows the floor can tell a phase mix-up from a good
                // result.
                ASSERT_EQ(e.Lauf(*o, phase ^ (3 * falsch), bayer), 0);
                const uint16_t* p[3] = {e.r.samples.data(), e.g.samples.data(), e.b.samples.data()};
                psnr[falsch] = fixtures::Psnr(s, p, 8);
            }
            std::printf("G00%d phase %d: PSNR %.2f dB, wrong phase %.2f dB\n", variante, phase, psnr[0], psnr[1]);
            EXPECT_GT(psnr[0], boden[variante]) << variante << " " << phase;
            EXPECT_LT(psnr[1], boden[variante]) << variante << " " << phase;
        }
}
