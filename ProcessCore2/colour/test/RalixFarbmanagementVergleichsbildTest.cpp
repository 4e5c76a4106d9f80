/*
 * Checks the images that set a chart's camera values, after calibration, beside their reference
 * values. A facade is calibrated from a made-up chart with an exact linear relation, three planes
 * are handed in, and the tests read single pixels and the returned error list. Layout follows the
 * row count or the chart type, and patches run down the columns. Planes are prefilled with a
 * marker wherever a refusal has to leave them alone. The last test makes allocations fail one
 * after another and compares the facade, the planes and the error list with their state before the
 * call.
 */
#include "DMatrix.h"
#include "FarbTripelVektor.h"
#include "Normbeobachter.h"
#include "RalixFarbmanagementInterface1.h"
#include "SpeicherFehler.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

using testsupport::Image;

namespace {

// Linear sRGB to XYZ. The rows sum to 0.9505, 1.0 and 1.089, which is the target white set in
// Kalibriert, so equal camera channels map onto it.
constexpr double kSRGB[3][3] = {{0.4124, 0.3576, 0.1805}, {0.2126, 0.7152, 0.0722}, {0.0193, 0.1192, 0.9505}};
// With four rows, entry 18 lies in column 4, row 2, since 4 * 4 + 2 = 18.
constexpr int kWeiss = 18;

// Three output planes and the views passed to the facade. The images are declared before the views
// because members are initialised in that order and the views are taken from the images.
struct Ebenen {
    Image r, g, b;
    CI2Matrix vr, vg, vb;
    Ebenen(int rows, int columns, uint16_t wert = 0)
        : r(rows, columns, wert), g(rows, columns, wert), b(rows, columns, wert), vr(r.view()), vg(g.view()),
          vb(b.view())
    {
    }
    std::array<int, 3> at(int y, int x) const { return {r.at(y, x), g.at(y, x), b.at(y, x)}; }
    // Compares all samples of the three planes, so a single pixel drawn before a refusal is found.
    bool Unberuehrt(uint16_t wert) const
    {
        for (const Image* e : {&r, &g, &b})
            for (uint16_t s : e->samples)
                if (s != wert)
                    return false;
        return true;
    }
};

// A 4 x 6 chart seen in linear sRGB whose white patch has the XYZ of the
// target white, calibrated with number 0.
void Kalibriert(RalixFarbmanagementInterface1& f)
{
    FarbTripelVektor rgb(24), xyz(24), fehler(0);
    for (int k = 0; k < 24; ++k) {
        // The remainders spread the colours between 40 and 949, below the white of 1000, so the
        // white stays the brightest patch.
        double c[3] = {double(50 + (k * 137) % 900), double(60 + (k * 251) % 880), double(40 + (k * 353) % 910)};
        if (k == kWeiss)
            c[0] = c[1] = c[2] = 1000.0;
        double x[3];
        for (int i = 0; i < 3; ++i)
            x[i] = (kSRGB[i][0] * c[0] + kSRGB[i][1] * c[1] + kSRGB[i][2] * c[2]) / 1000.0;
        xyz.Add(x[0], x[1], x[2]);
        rgb.Add(c[0], c[1], c[2]);
    }
    // The target white and the XYZ references, with chart type 3 and the white patch as reference,
    // are stored before the calibration that works with them.
    f.SetzeZielweiss(CIE_XYZ(0.9505, 1.0, 1.089), 0, 6504.0);
    f.SetzeXYZVektor(xyz, 3, kWeiss);
    ASSERT_EQ(f.KalibriereAusRGBListe(0, rgb, fehler, nullptr), 0);
}

// Gives 0 for an empty list, so the tests check the number of entries as well.
double Groesster(const FarbTripelVektor& fehler)
{
    double d = 0.0;
    for (int k = 0; k < fehler.anzahl; ++k)
        for (double v : fehler.eintraege[std::size_t(k)].v)
            d = std::max(d, std::abs(v));
    return d;
}

} // namespace

TEST(FarbmanagementVergleichsbild, PerfectChartComparesWithoutError)
{
    RalixFarbmanagementInterface1 f;
    Kalibriert(f);
    Ebenen e(600, 1000);
    FarbTripelVektor fehler(0);
    // The camera values are an exact linear image of the references, so a 3 x 3 matrix can fit the
    // chart with nothing left but rounding.
    ASSERT_EQ(f.VergleichsbildTransformation(0, 4, e.vr, e.vg, e.vb, fehler), 0);
    EXPECT_EQ(fehler.anzahl, 24);
    EXPECT_LT(Groesster(fehler), 1e-3);
    ASSERT_EQ(f.VergleichsbildWeissModell(0, 4, e.vr, e.vg, e.vb, fehler), 0);
    EXPECT_EQ(fehler.anzahl, 24);
    EXPECT_LT(Groesster(fehler), 1e-3);
    ASSERT_EQ(f.VergleichsbildSaettigung(0, 4, e.vr, e.vg, e.vb, fehler), 0);
    // The count alone is checked here, because the saturation correction shifts coloured patches
    // on purpose.
    EXPECT_EQ(fehler.anzahl, 24);

    // The white patch under the target white, and normalised, times 1000.
    ASSERT_EQ(f.XYZVektorBildZielweiss(4, e.vr, e.vg, e.vb), 0);
    // A pixel 10 rows and 10 columns inside the white patch, with patches of 600 / 4 = 150 rows
    // and 1000 / 6 = 166 columns. 950.5 is cut to 950.
    EXPECT_EQ(e.at(2 * 150 + 10, 4 * 166 + 10), (std::array<int, 3>{950, 1000, 1089}));
    ASSERT_EQ(f.RGBVektorBildWeissnormiert(4, e.vr, e.vg, e.vb), 0);
    EXPECT_EQ(e.at(2 * 150 + 10, 4 * 166 + 10), (std::array<int, 3>{1000, 1000, 1000}));
}

TEST(FarbmanagementVergleichsbild, ChartTypeSetsTheLayout)
{
    RalixFarbmanagementInterface1 f;
    Kalibriert(f);
    // Chart values a thousand times the white, so that they draw visibly.
    f.SetzeZweitweiss(CIE_XYZ(0.9505e-3, 1.0e-3, 1.089e-3));
    Ebenen e(600, 1000, 7);
    // No row count is passed: the four rows follow from chart type 3, which Kalibriert stored with
    // the references.
    ASSERT_EQ(f.VergleichsbildTafel(0, e.vr, e.vg, e.vb), 0);
    // Patches of 150 rows and 166 columns: the frame of entry 5 (column 1,
    // row 1) starts at (150, 166), its chart colour ends before the frame
    // on the right, and its inset below ends half a band (35 rows) down.
    EXPECT_EQ(e.at(150, 166), (std::array<int, 3>{0, 0, 0}));
    EXPECT_GT(e.g.at(160, 328), 100);
    // Column 329 is already frame: the patch ends at column 331, and its last three columns stay
    // black.
    EXPECT_EQ(e.g.at(160, 329), 0);
    EXPECT_GT(e.g.at(260, 230), 100);
    EXPECT_EQ(e.g.at(261, 230), 0);
    EXPECT_EQ(e.g.at(300, 230), 0);
    EXPECT_GT(e.g.at(310, 230), 100);

    // Type 7 has no layout here. The call still answers 0 and draws nothing, so the return value
    // does not tell whether an image was made.
    f.Tafeltyp = 7;
    Ebenen still(600, 1000, 7);
    EXPECT_EQ(f.VergleichsbildTafel(0, still.vr, still.vg, still.vb), 0);
    EXPECT_TRUE(still.Unberuehrt(7));
}

TEST(FarbmanagementVergleichsbild, RefusalsLeaveThePlanesUntouched)
{
    RalixFarbmanagementInterface1 f;
    Kalibriert(f);
    FarbTripelVektor fehler(0), rgb(0);
    // The list is valid in itself, so the matrix case below is refused for its negative row count.
    f.HoleRGBVektor(rgb);
    using Aufruf = std::function<int(Ebenen&)>;
    struct Fall {
        const char* name;
        Aufruf aufruf;
    };
    // Calibration number 80 is refused, as are row counts of zero, below zero and above the 24
    // entries; 25 is the smallest count that is too large.
    const Fall faelle[] = {
        {"number 80", [&](Ebenen& e) { return f.VergleichsbildModell(80, 4, e.vr, e.vg, e.vb); }},
        {"number 80 chart", [&](Ebenen& e) { return f.VergleichsbildTafel(80, e.vr, e.vg, e.vb); }},
        {"number 80 spectral", [&](Ebenen& e) { return f.VergleichsbildSpektral(80, e.vr, e.vg, e.vb, 0); }},
        {"number 80 transformation",
         [&](Ebenen& e) { return f.VergleichsbildTransformation(80, 4, e.vr, e.vg, e.vb, fehler); }},
        {"no rows", [&](Ebenen& e) { return f.XYZVektorBild(0, e.vr, e.vg, e.vb); }},
        {"more rows than entries", [&](Ebenen& e) { return f.RGBVektorBild(30, e.vr, e.vg, e.vb); }},
        {"more rows than entries, model",
         [&](Ebenen& e) { return f.VergleichsbildWeissModell(0, 25, e.vr, e.vg, e.vb, fehler); }},
        {"negative rows, matrix", [&](Ebenen& e) { return f.VergleichsbildMatrix(rgb, -4, e.vr, e.vg, e.vb, fehler); }},
        {"no rows, saturation",
         [&](Ebenen& e) { return f.VergleichsbildSaettigungGetrennt(0, 0, e.vr, e.vg, e.vb, fehler); }},
    };
    for (const Fall& fall : faelle) {
        // Fresh planes per case keep a pixel drawn by one call from being blamed on the next.
        Ebenen e(60, 100, 7);
        EXPECT_EQ(fall.aufruf(e), -1) << fall.name;
        EXPECT_TRUE(e.Unberuehrt(7)) << fall.name;
    }
    // The number of the active calibration has not moved to the refused 80.
    EXPECT_EQ(f.KalibrierNummer, 0);

    // The triangle's own refusal is not passed on.
    Ebenen e(60, 100, 7);
    // The answer is 0 although nothing is drawn, so callers have to look at the planes.
    EXPECT_EQ(f.RGBChromatizitaetsBild(e.vr, e.vg, e.vb, 1000, 2, 10, 500), 0);
    EXPECT_TRUE(e.Unberuehrt(7));
}

TEST(FarbmanagementVergleichsbild, SaturationCorrectionsMoveTowardsTheSecondWhite)
{
    // Chain of identities: the lower band of each patch shows the corrected
    // camera colour itself.
    RalixFarbmanagementInterface1 f;
    FarbTripelVektor xyz(4), rgb(4), fehler(0);
    // Entry 0 is the reference patch and is left out of the pixel checks, which start at entry 1.
    rgb.Add(1, 1, 1);  // the reference patch
    rgb.Add(500, 500, 500);
    rgb.Add(200, 300, 800);
    rgb.Add(800, 300, 200);
    for (int k = 0; k < 4; ++k)
        xyz.Add(1, 1, 1);
    f.SetzeXYZVektor(xyz, 0, 0);
    f.SetzeRGBVektor(rgb);
    // Unit primaries, a unit white and an identity calibration take the colour conversions out of
    // the result, leaving the correction alone visible.
    DMatrix eins(3, 3);
    EXPECT_EQ(0, eins.Einheitsmatrix(3));
    f.SetzeAusgabePrimaervalenzen(CIE_XYZ(1, 0, 0), CIE_XYZ(0, 1, 0), CIE_XYZ(0, 0, 1), CIE_XYZ(1, 1, 1));
    f.SetzeKalibrierung(0, eins);
    // Twice the red and half the blue: a fully corrected colour would have its R doubled and its B
    // halved.
    f.SetzeZweitweiss(CIE_XYZ(2, 1, 0.5));
    f.ErzeugeModell(0);

    struct Fall {
        bool getrennt;
        std::array<int, 3> grau, blau, rot;
    };
    // The smaller to the larger of R and B is 200 to 800, so s = 1 - 200 / 800 = 3/4. R is
    // multiplied by 1 + 3/4 * (2 - 1) = 1.75, giving 350 or 1400, and B by 1 + 3/4 * (0.5 - 1) =
    // 0.625, giving 500 or 125. Grey has s = 0 and stays.
    const Fall faelle[] = {
        // s = 3/4 for both coloured entries.
        {false, {500, 500, 500}, {350, 300, 500}, {1400, 300, 125}},
        // Bluish: only R moves (by v = 3/4); reddish: only B (by u = 3/4).
        {true, {500, 500, 500}, {350, 300, 800}, {800, 300, 125}},
    };
    for (const Fall& fall : faelle) {
        Ebenen e(100, 400);
        const int r = fall.getrennt ? f.VergleichsbildSaettigungGetrennt(0, 1, e.vr, e.vg, e.vb, fehler)
                                    : f.VergleichsbildSaettigung(0, 1, e.vr, e.vg, e.vb, fehler);
        ASSERT_EQ(r, 0);
        // The output space of these primaries is the identity only to
        // rounding, so a value may truncate one lower.
        const std::array<int, 3> erwartet[3] = {fall.grau, fall.blau, fall.rot};
        // One row of four entries makes patches of 100 x 100 pixels. Column 110 + 100 * k lies in
        // entry k + 1, and row 70 lies in the lower band.
        for (int k = 0; k < 3; ++k)
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(e.at(70, 110 + 100 * k)[std::size_t(c)], erwartet[k][std::size_t(c)], 1)
                    << fall.getrennt << " " << k << " " << c;
    }
}

TEST(FarbmanagementVergleichsbild, SpectralImageLaysOutHundredNanometresPerColumn)
{
    RalixFarbmanagementInterface1 f;
    FarbTripelVektor cmf(0);
    Normbeobachter1931(cmf);
    f.SetzeNormspektralwerte(cmf, 380, 780, 5);
    // The observer curves also serve as camera sensitivities, so camera and observer see the light
    // alike.
    f.SetzeRGBSpektrum(cmf, 380, 780, 5);
    f.TageslichtAlsLicht(6504.0, 380, 780, 5);
    f.ErzeugeModell(0);
    // 20 rows of 4 columns: 40-row patches of 100 columns.
    Ebenen e(800, 400);
    ASSERT_EQ(f.VergleichsbildSpektral(0, e.vr, e.vg, e.vb, 0), 0);
    FarbTripelVektor xyz(0);
    f.LichtXYZProdukte(xyz);
    // Entry 34 (550 nm) in column 1, row 14.
    const FarbTripel& p = xyz.Wert(34);
    CIE_XYZ a;
    MatrixMalTripel(p, a, f.PrimaerWeissKette);
    // The expected pixel is the light product taken through the facade's own matrix and cut to a
    // whole number.
    EXPECT_EQ(e.g.at(14 * 40 + 6, 100 + 10), int(a.Y));
    // Keeps the test from passing on a black pixel against an expected value of zero.
    EXPECT_GT(a.Y, 1.0);
}

TEST(FarbmanagementVergleichsbild, DisplayImageOfTheChartComparesWithItsValues)
{
    RalixFarbmanagementInterface1 f;
    Kalibriert(f);
    // The chart as the output transformation would show it, 10000 for 1.
    const int H = 600, W = 900;
    Image r(H, W), g(H, W), b(H, W);
    // Paints patches of 150 x 150 pixels, numbered down the columns like the chart list.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const int k = (x / 150) * 4 + y / 150;
            CIE_XYZ d;
            MatrixMalTripel(f.XYZVektor.Wert(k), d, f.AusgabeRaumMatrix);
            r.at(y, x) = uint16_t(std::lround(10000 * d.X));
            g.at(y, x) = uint16_t(std::lround(10000 * d.Y));
            b.at(y, x) = uint16_t(std::lround(10000 * d.Z));
        }
    const CI2Matrix ir = r.view(), ig = g.view(), ib = b.view();
    const int groesse[2] = {H, W};
    // The raster uses the 24 camera values left by Kalibriert, so the calibration has to come
    // first. The image is then measured at these positions.
    f.SetzeTabellensucheRaster(4, groesse, 0);
    Ebenen e(600, 900);
    FarbTripelVektor fehler(0);
    ASSERT_EQ(f.VergleichsbildAusBild(ir, ig, ib, e.vr, e.vg, e.vb, fehler), 0);
    EXPECT_EQ(fehler.anzahl, 24);
    // The samples were rounded to whole numbers, so the bound is wider than for the chart computed
    // directly.
    EXPECT_LT(Groesster(fehler), 0.1);
}

namespace {

// What a caller can see of the facade: the chart lists, the white points
// and every matrix of the chain, as bytes.
std::vector<uint8_t> Zustand(RalixFarbmanagementInterface1& f)
{
    std::vector<uint8_t> z;
    auto dazu = [&](const void* p, std::size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        z.insert(z.end(), b, b + n);
    };
    for (const FarbTripelVektor* l : {&f.XYZVektor, &f.RGBVektor}) {
        // The count goes in before the entries, so a list that changed its count without changing
        // its storage also differs.
        dazu(&l->anzahl, sizeof l->anzahl);
        dazu(l->eintraege.data(), l->eintraege.size() * sizeof(FarbTripel));
    }
    DMatrix m(0, 0);
    int nummer = 0;
    EXPECT_EQ(f.HoleKalibrierung(&nummer, m), 0);
    dazu(&nummer, sizeof nummer);
    dazu(m.data.data(), m.data.size() * sizeof(double));
    for (const DMatrix* k : {&f.ModellMatrix, &f.InversMatrix, &f.WeissModellMatrix, &f.AusgabeMatrix})
        dazu(k->data.data(), k->data.size() * sizeof(double));
    CIE_XYZ w;
    int kennung = 0;
    double t = 0;
    f.HoleZielweissMitWerten(w, &kennung, &t);
    dazu(&w, sizeof w);
    dazu(&kennung, sizeof kennung);
    double o[3];
    // One fixed colour is sent through the active calibration, which brings in state that has no
    // accessor above.
    f.TransformiereFarbeKalibrierung(300, 500, 700, o, o + 1, o + 2);
    dazu(o, sizeof o);
    return z;
}

} // namespace

// Every allocation of the calibration, the setters and the evaluation
// images failing in turn: the call answers its code (2, or -1 for those
// that answer a count) with the facade, the planes and the error list as
// they were, where std::bad_alloc left the facade half changed; the same
// call made again gives what it gives undisturbed.
TEST(FarbmanagementVergleichsbild, MemoryRunningOutLeavesFacadeAndOutputsAsTheyWere)
{
    // The values differ from those of Kalibriert, so the setters have something to change and a
    // half-finished change becomes visible.
    FarbTripelVektor rgb(24), xyz(24);
    for (int k = 0; k < 24; ++k) {
        const double c[3] = {double(70 + (k * 131) % 800), double(90 + (k * 257) % 820), double(60 + (k * 347) % 870)};
        rgb.Add(c[0], c[1], c[2]);
        xyz.Add(c[0] / 1100.0, c[1] / 1000.0, c[2] / 950.0);
    }
    struct Aufruf {
        const char* name;
        int keinSpeicher;
        std::function<int(RalixFarbmanagementInterface1&, Ebenen&, FarbTripelVektor&)> lauf;
    };
    // The calls use numbers 3 and 5 where Kalibriert used 0, and a D50 white in place of its D65,
    // so success leaves a state other than the starting one.
    const Aufruf aufrufe[] = {
        {"KalibriereAusRGBListe", 2,
         [&](auto& f, auto&, auto& fehler) { return f.KalibriereAusRGBListe(5, rgb, fehler, nullptr); }},
        {"SetzeZielweiss", 2,
         [](auto& f, auto&, auto&) { return f.SetzeZielweiss(CIE_XYZ(0.9642, 1.0, 0.8249), 2, 5003.0); }},
        {"SetzeXYZVektor", -1, [&](auto& f, auto&, auto&) { return f.SetzeXYZVektor(xyz, 3, 5); }},
        {"SetzeRGBVektor", -1, [&](auto& f, auto&, auto&) { return f.SetzeRGBVektor(rgb); }},
        {"VergleichsbildTransformation", 2,
         [](auto& f, auto& e, auto& fehler) { return f.VergleichsbildTransformation(3, 4, e.vr, e.vg, e.vb, fehler); }},
        {"VergleichsbildSaettigung", 2,
         [](auto& f, auto& e, auto& fehler) { return f.VergleichsbildSaettigung(3, 4, e.vr, e.vg, e.vb, fehler); }},
        {"VergleichsbildSaettigungGetrennt", 2,
         [](auto& f, auto& e, auto& fehler) {
             return f.VergleichsbildSaettigungGetrennt(3, 4, e.vr, e.vg, e.vb, fehler);
         }},
        {"VergleichsbildWeissModell", 2,
         [](auto& f, auto& e, auto& fehler) { return f.VergleichsbildWeissModell(3, 4, e.vr, e.vg, e.vb, fehler); }},
    };
    for (const Aufruf& a : aufrufe) {
        SCOPED_TRACE(a.name);
        RalixFarbmanagementInterface1 ohne;
        Kalibriert(ohne);
        Ebenen eo(48, 60, 7);
        FarbTripelVektor fo(0);
        fo.Add(-1, -2, -3);
        const std::vector<uint8_t> vorher = Zustand(ohne);
        long n = 0;
        int erwartet = 0;
        {
            // A limit of LONG_MAX lets the call run through while its allocations are counted; the
            // count has to be read before the guard goes out of scope.
            const speicherfehler::Scharf zaehlen(LONG_MAX, true);
            erwartet = a.lauf(ohne, eo, fo);
            n = speicherfehler::Gezaehlt();
        }
        // A negative answer would mean that the undisturbed call was refused and that there is
        // nothing to compare with.
        ASSERT_GE(erwartet, 0);
        const std::vector<uint8_t> nachher = Zustand(ohne);
        // Without an allocation the loop below would test nothing.
        ASSERT_GT(n, 0);
        for (long k = 0; k < n; ++k) {
            SCOPED_TRACE(k);
            // Each round starts from a newly calibrated facade, so damage from one failure cannot
            // reach the next.
            RalixFarbmanagementInterface1 f;
            Kalibriert(f);
            Ebenen e(48, 60, 7);
            FarbTripelVektor fehler(0);
            fehler.Add(-1, -2, -3);
            int code = 0;
            {
                // The guard covers the call alone. The snapshots and the test framework allocate
                // too, and outside this block they do so undisturbed.
                const speicherfehler::Scharf scharf(k, true);
                try {
                    code = a.lauf(f, e, fehler);
                } catch (...) {
                    ADD_FAILURE() << "an exception left the call";
                    continue;
                }
            }
            // A failed allocation may be survived inside the call. That counts as correct if the
            // answer, the facade and the red plane match the undisturbed run.
            if (code == erwartet && Zustand(f) == nachher && e.r.samples == eo.r.samples)
                continue;
            EXPECT_EQ(code, a.keinSpeicher);
            EXPECT_EQ(Zustand(f), vorher);
            EXPECT_TRUE(e.Unberuehrt(7));
            // The list still has its single marked entry, neither emptied nor extended.
            ASSERT_EQ(fehler.anzahl, 1);
            EXPECT_EQ(fehler.eintraege[0].v[2], -3.0);
            // The repeat runs on the same facade, planes and list, so it also shows that the
            // failed call left nothing behind that would alter a later one.
            EXPECT_EQ(a.lauf(f, e, fehler), erwartet);
            EXPECT_EQ(Zustand(f), nachher);
            EXPECT_EQ(e.r.samples, eo.r.samples);
            EXPECT_EQ(fehler.anzahl, fo.anzahl);
        }
    }
}
