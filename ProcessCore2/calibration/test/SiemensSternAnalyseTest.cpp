/*
 * Tests for the Siemens star analysis, run on synthetic images whose centre, radius and blur are
 * known, so results can be checked against geometry. Two levels are exercised: the analysis object
 * itself, given its circle through SetzeGeometrie, and the interface above it, which takes its
 * settings from numbered parameter blocks. The centre search reads its region and start circle
 * from blocks of the image facade and writes the found circle back there, so those tests fill the
 * blocks first and read them afterwards. Outputs are often prefilled with odd values, which makes
 * an unwanted or a missing write visible.
 */
#include "BildAlgorithmenInterface1.h"
#include "ProzessPrm.h"
#include "ProzessPrmListe2.h"
#include "SiemensSternAnalyse00.h"
#include "SiemensSternAnalyseInterface1.h"
#include "SpeicherFehler.h"
#include "TestSupport.h"
#include "VektorMatrixAlgorithmenInterface1.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using testsupport::Image;
constexpr double kPi = 3.14159265358979323846;

// A star of n periods around (cx, cy) out to radius R on a mid-grey
// background, each pixel the mean of 4 x 4 sub-samples, so that the
// spokes fade into grey towards the centre as an optic would show them.
Image Stern(int rows, int cols, double cx, double cy, double R, int n = 144)
{
    // The background of 2000 is also the mean of the two spoke levels 400 and 3600, so spokes too
    // fine for a pixel end up at the level of the surroundings.
    Image img(rows, cols, 2000);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x) {
            double s = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    // The sub-samples lie at -0.375, -0.125, 0.125 and 0.375 around the pixel
                    // centre. Whole coordinates therefore mean pixel centres, and a star at (131,
                    // 118) is centred on that pixel, not on its corner.
                    const double dx = x + (sx + 0.5) / 4 - 0.5 - cx, dy = y + (sy + 0.5) / 4 - 0.5 - cy;
                    if (dx * dx + dy * dy > R * R)
                        s += 2000;
                    else
                        s += std::sin(n * std::atan2(dy, dx)) >= 0 ? 3600 : 400;
                }
            // All sums are positive, so adding 0.5 before the truncating cast rounds to the
            // nearest grey value.
            img.at(y, x) = uint16_t(s / 16 + 0.5);
        }
    return img;
}

// Gaussian blur of the given sigma (edges clamped), as a defocused lens
// would blur: its transfer falls steadily with the frequency.
Image Unscharf(const Image& in, double sigma)
{
    // The kernel reaches about three sigma to each side: sigma 0.8 gives r = 3 and 7 taps, sigma
    // 1.6 gives r = 5 and 11 taps.
    const int r = int(3 * sigma + 1);
    std::vector<double> g(std::size_t(2 * r + 1));
    // The weights are not normalised themselves; both passes divide by their sum instead, which
    // keeps a flat area at its grey value.
    double summe = 0;
    for (int k = -r; k <= r; ++k)
        summe += g[std::size_t(k + r)] = std::exp(-0.5 * k * k / (sigma * sigma));
    // The horizontal pass is kept in doubles, so that rounding to whole grey values happens once,
    // after the vertical pass.
    std::vector<double> zwischen(in.samples.size());
    for (int y = 0; y < in.rows; ++y)
        for (int x = 0; x < in.columns; ++x) {
            double s = 0;
            for (int k = -r; k <= r; ++k)
                s += g[std::size_t(k + r)] * in.at(y, std::clamp(x + k, 0, in.columns - 1));
            zwischen[std::size_t(y) * std::size_t(in.columns) + std::size_t(x)] = s / summe;
        }
    Image out(in.rows, in.columns);
    for (int y = 0; y < in.rows; ++y)
        for (int x = 0; x < in.columns; ++x) {
            double s = 0;
            for (int k = -r; k <= r; ++k)
                s += g[std::size_t(k + r)] *
                     zwischen[std::size_t(std::clamp(y + k, 0, in.rows - 1)) * std::size_t(in.columns) + std::size_t(x)];
            out.at(y, x) = uint16_t(s / summe + 0.5);
        }
    return out;
}

// Bundles the two helpers that SiemensSternAnalyse00 receives as raw pointers. Declare it before
// the analysis object, so that it is destroyed after it.
struct Facaden {
    // 16383 is 0x3fff, the same limit that masks the inverted pixels in the outline test.
    std::unique_ptr<BildAlgorithmenInterface1> bild{ErzeugeBildAlgorithmenInterface1(16383)};
    VektorMatrixAlgorithmenInterface1 vektor;
};

using Facade = std::unique_ptr<SiemensSternAnalyseInterface1>;

// Overwrites the leading integers of a block and keeps the rest. SetzePrmWerte takes whole arrays,
// so the current values are fetched first; without that the remaining integers and all doubles
// would be set to zero. werte must hold no more than kMaxInt entries.
void SetzeBlock(BildAlgorithmenInterface1& f, int id, std::vector<int> werte)
{
    int iw[BildAlgorithmenInterface1::kMaxInt] = {};
    double dw[BildAlgorithmenInterface1::kMaxDouble] = {};
    f.HolePrmWerte(id, iw, dw);
    std::copy(werte.begin(), werte.end(), iw);
    EXPECT_EQ(0, f.SetzePrmWerte(id, iw, dw));
}

// Returns the first n integers of a block; n must not exceed kMaxInt. The fetch goes into arrays
// of full size, since the call fills as many values as the block has.
std::vector<int> HoleBlock(BildAlgorithmenInterface1& f, int id, int n)
{
    int iw[BildAlgorithmenInterface1::kMaxInt] = {};
    double dw[BildAlgorithmenInterface1::kMaxDouble] = {};
    f.HolePrmWerte(id, iw, dw);
    return std::vector<int>(iw, iw + n);
}

TEST(SiemensSternAnalyse, DefaultsOfTheAnalysisObject)
{
    const SiemensSternAnalyse00 a(nullptr, nullptr);
    EXPECT_EQ(a.speichen, 144);
    EXPECT_DOUBLE_EQ(a.startRadius, 22.91831180523293);
    // At this radius the circumference is 144 pixels, one pixel for each of the 144 periods. The
    // Nyquist radius used further down, 144 / pi, is twice as large and gives two pixels per
    // period.
    EXPECT_DOUBLE_EQ(a.startRadius, 144 / (2 * kPi));
    EXPECT_EQ(a.profilKapazitaet, 4096);
    EXPECT_DOUBLE_EQ(a.kontrastSkala, 1000.0);
    EXPECT_DOUBLE_EQ(a.sektorTeiler, 1.0);
    EXPECT_EQ(a.bandBreite, 2);
    EXPECT_EQ(a.glaettung, 2);
    EXPECT_DOUBLE_EQ(a.schwellKontrast, 80.0);
    EXPECT_DOUBLE_EQ(a.schwellFaktor, 0.5);
    EXPECT_EQ(a.quadratToleranz, 2);
}

TEST(SiemensSternAnalyse, CrossingSearchCases)
{
    // Each case is index based. In the first the level 80 is passed between index 2 (50) and index
    // 3 (90): 2 + (80 - 50) / (90 - 50) = 2.75.
    struct Fall {
        std::vector<int> werte;
        int start, schwelle;
        double erwartet;
    } faelle[] = {
        {{0, 0, 50, 90, 120}, 1, 80, 2.75},   // interpolated between 50 and 90
        {{0, 95, 10, 90}, 1, 80, 1.0},        // above at the start
        {{0, 10, 20}, 0, 80, 2.0},            // never above: the last index
        {{5, 5}, 2, 80, 2.0},                 // start past the end
        {{100, 100, 90}, 1, 95, 1.0},         // equal neighbours at the start
    };
    for (const Fall& f : faelle) {
        EXPECT_DOUBLE_EQ(SchwellenDurchgang(int(f.werte.size()), f.werte.data(), f.start, f.schwelle), f.erwartet);
        // The same cases run through the 16-bit overload, which has to agree with the int one.
        std::vector<uint16_t> w16(f.werte.begin(), f.werte.end());
        EXPECT_DOUBLE_EQ(SchwellenDurchgang(int(w16.size()), w16.data(), f.start, f.schwelle), f.erwartet);
    }
}

TEST(SiemensSternAnalyse, FlatCircleHasNoContrastAndSweepsStopAtTheCapacity)
{
    Facaden f;
    Image flach = testsupport::Flat(128, 128, 1000);
    CI2Matrix v = flach.view();
    SiemensSternAnalyse00 a(f.bild.get(), &f.vektor);
    // The four numbers are the centre and a point on the circle, so the outer radius here is 124 -
    // 64 = 60.
    a.SetzeGeometrie(64, 64, 124, 64);
    EXPECT_EQ(a.KontrastGesamt(&v, 30.0), 0);
    EXPECT_EQ(a.KontrastInnen(&v, 30.0), 0);
    EXPECT_EQ(a.KontrastAussen(&v, 30.0), 0);

    // 38 radii lie below the outer radius; only three fit the arrays.
    std::vector<int> radien(3, -1), kontraste(3, -1);
    // The sweep starts at 22.918 and goes up by 1, so 22.918 + 37 = 59.918 is the last radius
    // below 60, which makes 38. The call still returns 0 when the capacity cuts it short, and the
    // reported radii are truncated: 22, 23, 24.
    int n = -1;
    EXPECT_EQ(a.KontrastUeberRadius(1.0, &v, 3, &n, radien.data(), kontraste.data(), 0), 0);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(radien, (std::vector<int>{22, 23, 24}));
}

TEST(SiemensSternAnalyse, CentreMethodsZeroAndOneFindTheStar)
{
    Image stern = Stern(256, 256, 131, 118, 100);
    CI2Matrix v = stern.view();
    // 7 is no method of its own; it is expected to find the centre just as 0 does.
    for (int methode : {0, 1, 7}) {
        SCOPED_TRACE(methode);
        std::unique_ptr<BildAlgorithmenInterface1> bild(ErzeugeBildAlgorithmenInterface1(16383));
        VektorMatrixAlgorithmenInterface1 vektor;
        // The image and vector helpers stay owned by the test: vektor lives on the stack and bild
        // in a unique_ptr, and both are declared before f so that they outlive it. Keeping bild at
        // hand also lets the test read the result blocks.
        SiemensSternAnalyseInterface1 f(bild.get(), false, &vektor, false);
        // These ids belong to the image facade. Its blocks are separate from those of the analysis
        // interface, so block 1200 here is not the 1200 that f.SetzePrmWerte sets elsewhere.
        SetzeBlock(*bild, 1800, {10, 10, 245, 245});
        // Circle of radius 50 at 36.87 degrees around a wrong centre.
        SetzeBlock(*bild, 1900, {100, 100, 140, 130});
        ASSERT_EQ(f.ZentrumBestimmen(&v, methode), 0);
        // The block holds centre column, centre row, edge column and edge row. With the exact
        // centre the start circle moves from (100, 100, 140, 130) to (131, 118, 171, 148).
        const std::vector<int> kreis = HoleBlock(*bild, 1900, 4);
        EXPECT_NEAR(kreis[0], 131, 1);
        EXPECT_NEAR(kreis[1], 118, 1);
        // Radius and angle kept, the edge point rounded.
        EXPECT_EQ(kreis[2] - kreis[0], 40);
        EXPECT_EQ(kreis[3] - kreis[1], 30);
        EXPECT_EQ(HoleBlock(*bild, 1200, 1)[0], SiemensSternAnalyseInterface1::kLabelKapazitaet);
    }
}

TEST(SiemensSternAnalyse, CentreMethodTakesBlockDefaultForNegativeNumbers)
{
    // A bright blob off-centre: its edge centroid differs from the region's
    // top-left corner, so methods 0 and 1 are told apart by the result.
    Image img(64, 64, 0);
    for (int y = 20; y < 40; ++y)
        for (int x = 30; x < 50; ++x)
            img.at(y, x) = 4000;
    CI2Matrix v = img.view();
    // Runs one search on fresh facades, so that no circle or setting carries over between calls.
    // block1300 is the method stored in block 1300, methode the one passed in; a negative methode
    // makes the stored one count.
    auto lauf = [&](int block1300, int methode) {
        std::unique_ptr<BildAlgorithmenInterface1> bild(ErzeugeBildAlgorithmenInterface1(16383));
        VektorMatrixAlgorithmenInterface1 vektor;
        SiemensSternAnalyseInterface1 f(bild.get(), false, &vektor, false);
        SetzeBlock(*bild, 1800, {0, 0, 63, 63});
        SetzeBlock(*bild, 1900, {5, 5, 15, 5});
        int iw[2] = {block1300, 2};
        double dw[1] = {0.5};
        f.SetzePrmWerte(1300, iw, dw);
        EXPECT_EQ(f.ZentrumBestimmen(&v, methode), 0);
        return HoleBlock(*bild, 1900, 4);
    };
    // The stored and the passed number are deliberately different in each pair, so a call that
    // used the wrong one would give the other method's circle.
    EXPECT_EQ(lauf(1, -1), lauf(0, 1));
    EXPECT_EQ(lauf(0, -1), lauf(1, 0));
    EXPECT_EQ(lauf(1, 7), lauf(1, 0));
    // The blob covers columns 30 to 49 and rows 20 to 39, with its middle at (39.5, 29.5), and the
    // expected centre is (40, 30). The start circle had radius 10, which puts the edge point at
    // column 50.
    EXPECT_EQ(lauf(1, 0), (std::vector<int>{40, 30, 50, 30}));
}

// Each allocation of the centre search failing in turn, by new and by the
// malloc family: 2 with the circle as it was, or what the search answers
// without the failure; never an exception, and never another centre.
TEST(SiemensSternAnalyseInterface, CentreSearchAnswersAFailedAllocationWithTwo)
{
    Image stern = Stern(96, 96, 50, 45, 36, 48);
    CI2Matrix v = stern.view();
    for (int methode : {0, 1, 2, 3}) {
        SCOPED_TRACE(methode);
        std::unique_ptr<BildAlgorithmenInterface1> bild(ErzeugeBildAlgorithmenInterface1(16383));
        VektorMatrixAlgorithmenInterface1 vektor;
        SiemensSternAnalyseInterface1 f(bild.get(), false, &vektor, false);
        SetzeBlock(*bild, 1800, {4, 4, 91, 91});
        const std::vector<int> alt = {7, 8, 9, 10};
        SetzeBlock(*bild, 1900, alt);
        long n = 0;
        int ohne = 0;
        {
            // With LONG_MAX no allocation is ever reached that should fail, so this run only
            // counts them and records the regular answer. The count is read while the guard is
            // still alive.
            const speicherfehler::Scharf zaehlen(LONG_MAX, true);
            ohne = f.ZentrumBestimmen(&v, methode);
            n = speicherfehler::Gezaehlt();
        }
        const std::vector<int> gefunden = HoleBlock(*bild, 1900, 4);
        ASSERT_GT(n, 0);
        for (long k = 0; k < n; ++k) {
            SCOPED_TRACE(k);
            // A successful run moves the circle, so it is put back before each round; otherwise an
            // unchanged circle could not be told from a found one.
            SetzeBlock(*bild, 1900, alt);
            int code = -1;
            {
                // The guard covers nothing but the search. The trace, the block helpers and the
                // failure message allocate too, and inside the scope of the guard they could use
                // up or suffer the planned failure.
                const speicherfehler::Scharf scharf(k, true);
                try {
                    code = f.ZentrumBestimmen(&v, methode);
                } catch (...) {
                    ADD_FAILURE() << "an exception left the centre search";
                }
            }
            // A failure may be absorbed on the way, but then the circle must equal the one from
            // the undisturbed run. An escaped exception leaves code at -1 and so also fails the
            // check for 2.
            if (code == ohne) {
                EXPECT_EQ(HoleBlock(*bild, 1900, 4), gefunden);
            } else {
                EXPECT_EQ(code, 2);
                EXPECT_EQ(HoleBlock(*bild, 1900, 4), alt);
            }
        }
    }
}

TEST(SiemensSternAnalyse, WideClusterFailsTheBoxCheckAndKeepsTheCircle)
{
    // Edges of a wide bright bar: one cluster, 60 wide and 20 tall.
    Image img(100, 100, 100);
    for (int y = 40; y < 60; ++y)
        for (int x = 20; x < 80; ++x)
            img.at(y, x) = 8000;
    CI2Matrix v = img.view();
    for (int methode : {2, 3}) {
        SCOPED_TRACE(methode);
        std::unique_ptr<BildAlgorithmenInterface1> bild(ErzeugeBildAlgorithmenInterface1(16383));
        VektorMatrixAlgorithmenInterface1 vektor;
        SiemensSternAnalyseInterface1 f(bild.get(), false, &vektor, false);
        SetzeBlock(*bild, 1800, {0, 0, 99, 99});
        SetzeBlock(*bild, 1900, {7, 8, 9, 10});
        // 1 means that no centre was found, as distinct from the 2 that answers a failed
        // allocation.
        EXPECT_EQ(f.ZentrumBestimmen(&v, methode), 1);
        EXPECT_EQ(HoleBlock(*bild, 1900, 4), (std::vector<int>{7, 8, 9, 10}));

        // The same search directly on the analysis object: its own centre fields, preset to 3 and
        // 4, must survive the rejected cluster as well.
        SiemensSternAnalyse00 a(bild.get(), &vektor);
        a.zentrumSpalte = 3;
        a.zentrumZeile = 4;
        CBereich r;
        EXPECT_EQ(1, r.Init(0, 0, 99, 99));
        EXPECT_EQ(methode == 2 ? a.ZentrumAusClusterBox(&v, r) : a.ZentrumAusGefilterterClusterBox(&v, r), 1);
        EXPECT_EQ(a.zentrumSpalte, 3);
        EXPECT_EQ(a.zentrumZeile, 4);
    }
}

TEST(SiemensSternAnalyse, PolarImageSizeFollowsSegmentsAndRadiusStep)
{
    Facaden f;
    SiemensSternAnalyse00 a(f.bild.get(), &f.vektor);
    a.SetzeGeometrie(100, 100, 160, 100);   // R = 60
    int zeilen = 0, spalten = 0;
    // Rows are the number of segments plus 2, columns the outer radius over the step plus 2: 36 +
    // 2 = 38 and 60 / 1 + 2 = 62. Step 2 gives 60 / 2 + 2 = 32, step 3 gives 22.
    a.PolarbildGroesse(1.0, 2 * kPi / 36, &zeilen, &spalten);
    EXPECT_EQ(zeilen, 38);
    EXPECT_EQ(spalten, 62);
    a.PolarbildGroesse(2.0, 2 * kPi / 36, &zeilen, &spalten);
    EXPECT_EQ(spalten, 32);
    a.PolarbildGroesse(3.0, 2 * kPi / 10, &zeilen, &spalten);
    EXPECT_EQ(zeilen, 12);
    EXPECT_EQ(spalten, 22);
}

TEST(SiemensSternAnalyse, RadiusStepKeepsTheColumnIndexInPixels)
{
    Image stern = Stern(200, 200, 100, 100, 90);
    CI2Matrix v = stern.view();
    Facaden f;
    SiemensSternAnalyse00 a(f.bild.get(), &f.vektor);
    a.SetzeGeometrie(100, 100, 160, 100);   // R = 60, radii 22.9 .. 58.9
    a.glaettung = 0;
    // Radius step 4: 16 columns, but radii up to 58 go to their own column
    // or, beyond the last, to column 15.
    const int b = 3;
    // The arrays are three times the stated capacity of 40, so that a write past it would show up
    // as a changed -1.
    std::vector<int> index(b * 40, -1), mittel(b * 40, -1);
    int n = 0;
    ASSERT_EQ(a.MittlererKontrastUeberRadius(4.0, 2 * kPi / 4, &v, 40, &n, index.data(), mittel.data(), 0), 0);
    EXPECT_EQ(n, 16);
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(index[std::size_t(i)], i);
    // The radii run 22.9, 26.9 and so on to 58.9. Even the first exceeds 15, so all of them land
    // in the last column and columns 0 to 14 receive nothing.
    EXPECT_GT(mittel[15], 0);
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(mittel[std::size_t(i)], 0) << i;
    // Entries past the count are cleared over the capacity.
    EXPECT_EQ(index[20], 0);
    // Index 40 is the first entry behind the capacity and must keep its prefill.
    EXPECT_EQ(index[40], -1);
}

TEST(SiemensSternAnalyse, PolarImageWithStepOneFillsRadiusColumns)
{
    Image stern = Stern(200, 200, 100, 100, 90);
    CI2Matrix v = stern.view();
    Facaden f;
    SiemensSternAnalyse00 a(f.bild.get(), &f.vektor);
    a.SetzeGeometrie(100, 100, 150, 100);   // R = 50: 52 columns
    a.glaettung = 0;
    // Prefilled with 7, so the zeros expected below can only come from the call clearing the
    // image. The size follows the rule above: 8 + 2 rows and 50 + 2 columns.
    Image polar(10, 52, 7);                 // 8 segments: 10 rows
    CI2Matrix p = polar.view();
    ASSERT_EQ(a.KontrastPolarbildErzeugen(1.0, 2 * kPi / 8, &v, &p, 0), 0);
    EXPECT_DOUBLE_EQ(a.analyseWinkel, 0.0);
    // Columns below the start radius and the unfilled last row stay 0;
    // the spokes resolve outside the Nyquist radius.
    for (int z = 0; z < 10; ++z)
        EXPECT_EQ(polar.at(z, 21), 0);
    // The first radius, 22.918, goes to column 22, which is why column 21 is the last one checked
    // for staying empty. Column 48 lies just outside the Nyquist radius of about 45.8.
    for (int s = 0; s < 52; ++s)
        EXPECT_EQ(polar.at(9, s), 0);
    for (int z = 0; z < 8; ++z)
        EXPECT_GT(polar.at(z, 48), 20) << z;
    // A polar image smaller than the sweep is filled only inside.
    Image klein(3, 30);
    CI2Matrix k = klein.view();
    EXPECT_EQ(a.KontrastPolarbildErzeugen(1.0, 2 * kPi / 8, &v, &k, 0), 0);
}

// Measures the limit on a circle of radius 90, inside the stars of radius 95 that the callers
// pass. statistik needs room for four values: the limit radius, the Nyquist radius, the spread
// over the directions and the ratio of the first two.
double Grenzradius(const Image& bild, double schwelle, double* statistik, int segmente = 36)
{
    Facaden f;
    SiemensSternAnalyse00 a(f.bild.get(), &f.vektor);
    a.SetzeGeometrie(100, 100, 190, 100);
    a.schwellKontrast = schwelle;
    Image aus(bild.rows, bild.columns);
    // A copy, because view() is taken from a non-const image while the caller's star is const and
    // used again.
    Image ein = bild;
    CI2Matrix e = ein.view(), o = aus.view();
    EXPECT_EQ(a.AufloesungsgrenzeBestimmen(1.0, 2 * kPi / segmente, &e, &o, 0, statistik), 0);
    return statistik[0];
}

TEST(SiemensSternAnalyse, ResolutionLimitGrowsWithBlur)
{
    const Image scharf = Stern(200, 200, 100, 100, 95);
    double s0[4], s1[4], s2[4];
    const double r0 = Grenzradius(scharf, 60.0, s0, 8);
    const double r1 = Grenzradius(Unscharf(scharf, 0.8), 60.0, s1, 8);
    const double r2 = Grenzradius(Unscharf(scharf, 1.6), 60.0, s2, 8);
    // A stronger blur removes contrast from the fine inner spokes first, so the threshold is
    // reached further out and the limit radius grows.
    EXPECT_LT(r0, r1);
    EXPECT_LT(r1, r2);
    for (const double* s : {s0, s1, s2}) {
        EXPECT_DOUBLE_EQ(s[1], 144 / kPi);
        EXPECT_DOUBLE_EQ(s[3], s[0] / s[1]);
        EXPECT_GE(s[2], 0.0);
    }
}

TEST(SiemensSternAnalyse, ContrastAboveThresholdAtOnceGivesTheNyquistRadius)
{
    // Every circle of the star carries some spoke energy, so a threshold
    // of 0 is passed at the first column examined.
    double s[4];
    // The search starts at the Nyquist radius rounded to a column: int(45.84 + 0.5) = 46. Every
    // direction stops there, so the spread is exactly 0.
    EXPECT_DOUBLE_EQ(Grenzradius(Stern(200, 200, 100, 100, 95), 0.0, s, 6), 46.0);
    EXPECT_DOUBLE_EQ(s[2], 0.0);
    EXPECT_EQ(int(144 / kPi + 0.5), 46);
}

TEST(SiemensSternAnalyse, StatisticsOfOneDirectionHaveNoSpread)
{
    double s[4] = {-1, -1, -1, -1};
    // One segment means one direction. The prefill of -1 shows that the spread is really written
    // as 0 and not merely left alone.
    const double r = Grenzradius(Unscharf(Stern(200, 200, 100, 100, 95), 1.6), 80.0, s, 1);
    EXPECT_GT(r, 46.0);
    EXPECT_EQ(s[2], 0.0);
}

TEST(SiemensSternAnalyse, OutlineIsDrawnIntoACopyOfTheInput)
{
    Image stern = Stern(200, 200, 100, 100, 95);
    Image aus(200, 200, 0);
    CI2Matrix e = stern.view(), o = aus.view();
    Facaden f;
    SiemensSternAnalyse00 a(f.bild.get(), &f.vektor);
    a.SetzeGeometrie(100, 100, 190, 100);
    double s[4];
    ASSERT_EQ(a.AufloesungsgrenzeBestimmen(1.0, 2 * kPi / 8, &e, &o, 0, s), 0);
    int anders = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            anders += aus.at(y, x) != stern.at(y, x);
    // The Nyquist circle of radius 46 alone changes well over 100 pixels, so the bound does not
    // depend on the exact shape of the outline.
    EXPECT_GT(anders, 100);
    // Outside the outline and the circle the copy is untouched.
    EXPECT_EQ(aus.at(5, 5), stern.at(5, 5));
    // The Nyquist circle crosses the row of the centre 46 pixels out.
    EXPECT_EQ(aus.at(100, 100 - 46), uint16_t((stern.at(100, 54) ^ 4096) & 0x3fff));
}

TEST(SiemensSternAnalyseInterface, VersionNamesAndUnknownBlocks)
{
    Facade f(ErzeugeSiemensSternAnalyseInterface1());
    int a = 0, b = 0, c = 0;
    EXPECT_EQ(f->Version(&a, &b, &c), 0);
    EXPECT_EQ(std::vector<int>({a, b, c}), (std::vector<int>{1, 1, 2}));
    const std::pair<int, const char*> namen[] = {{1000, "IDSSA_STERN_PRM"},
                                                 {1100, "IDSSA_KREIS_SEGMENTIERUNG_PRM"},
                                                 {1200, "IDSSA_KONTRAST_BERECHNUNG_PRM"},
                                                 {1300, "IDSSA_PROCESSING_PRM"},
                                                 {1400, "IDBA_UNBEKANNT_PRM"}};
    for (auto [id, name] : namen) {
        char text[256] = {};
        EXPECT_EQ(0, f->PrmName(id, text));
        EXPECT_STREQ(text, name);
        int gefunden = 0;
        EXPECT_EQ(0, f->PrmNameZuId(&gefunden, name));
        // The placeholder name is shared by all unknown ids, so looking it up gives -1 and not
        // 1400.
        EXPECT_EQ(gefunden, id == 1400 ? -1 : id);
    }
    int n = 0, m = 0;
    EXPECT_EQ(0, f->PrmGroesse(1400, &n, &m));
    EXPECT_EQ(std::vector<int>({n, m}), (std::vector<int>{3, 3}));
    EXPECT_EQ(0, f->PrmGroesse(1100, &n, &m));
    EXPECT_EQ(std::vector<int>({n, m}), (std::vector<int>{1, 3}));
    int iw[3] = {9, 9, 9};
    double dw[3] = {9, 9, 9};
    // Setting values or a name for an unknown id is accepted and has no effect; the placeholder
    // name checked next is still there.
    f->SetzePrmWerte(1400, iw, dw);
    EXPECT_EQ(0, f->SetzePrmName(1400, "X"));
    char unbekannt[256];
    EXPECT_EQ(0, f->PrmName(1400, unbekannt));
    EXPECT_STREQ(unbekannt, "IDBA_UNBEKANNT_PRM");

    int ids[4] = {0, 0, 0, 0}, anzahl = 0;
    // With room for two of the four ids the call returns 1, reports how many it wrote and leaves
    // the rest of the array alone.
    EXPECT_EQ(f->PrmIdListe(2, &anzahl, ids), 1);
    EXPECT_EQ(anzahl, 2);
    EXPECT_EQ(std::vector<int>(ids, ids + 4), (std::vector<int>{1000, 1100, 0, 0}));

    const std::string lang(300, 'q');
    EXPECT_EQ(0, f->SetzePrmName(1000, lang.c_str()));
    char text[256];
    EXPECT_EQ(0, f->PrmName(1000, text));
    // The name buffer holds 256 characters including the terminator, so 255 of the 300 remain. A
    // null name afterwards brings the built-in one back.
    EXPECT_EQ(std::string(text), lang.substr(0, 255));
    EXPECT_EQ(0, f->SetzePrmName(1000, nullptr));
    EXPECT_EQ(0, f->PrmName(1000, text));
    EXPECT_STREQ(text, "IDSSA_STERN_PRM");
}

TEST(SiemensSternAnalyseInterface, BlocksAreFiledUnderModuleNine)
{
    Facade f(ErzeugeSiemensSternAnalyseInterface1());
    ProzessPrmListe2 liste;
    const int iw[3] = {1, 3, 5};
    const double dw[1] = {42.0};
    f->SetzePrmWerte(1200, iw, dw);
    EXPECT_EQ(0, f->SchreibePrmBlock(1200, 4, &liste));
    EXPECT_EQ(0, f->SchreibeAllePrmBloecke(&liste, 6));
    ProzessPrm block;
    // The key is made of the module number 9, the block id and the index chosen when writing.
    const int key[3] = {9, 1200, 4};
    ASSERT_EQ(liste.FindByKey(3, key, block), 0);
    EXPECT_EQ(std::vector<int>(block.IPrm.begin(), block.IPrm.begin() + 3), (std::vector<int>{1, 3, 5}));
    EXPECT_DOUBLE_EQ(block.DPrm[0], 42.0);
    int indizes[4], anzahl = 0;
    // Here 4 is the capacity of indizes, not a block index. Two entries are found for 1200, index
    // 4 from the single write and index 6 from writing all blocks.
    EXPECT_EQ(0, f->PrmBloeckeInListe(1200, 4, &anzahl, indizes, &liste));
    EXPECT_EQ(anzahl, 2);

    Facade g(ErzeugeSiemensSternAnalyseInterface1());
    EXPECT_EQ(0, g->LesePrmBlock(1200, 4, &liste));
    int gelesen[3];
    double d[1];
    EXPECT_EQ(0, g->HolePrmWerte(1200, gelesen, d));
    EXPECT_EQ(std::vector<int>(gelesen, gelesen + 3), (std::vector<int>{1, 3, 5}));
    // An index the list does not hold changes nothing.
    EXPECT_EQ(0, g->LesePrmBlock(1000, 99, &liste));
    EXPECT_EQ(0, g->HolePrmWerte(1000, gelesen, d));
    // Still the default of 144 spokes, although the read returned 0: a missing entry is not
    // reported as an error.
    EXPECT_EQ(gelesen[0], 144);
    EXPECT_EQ(0, g->LoeschePrmBlock(1200, 4, &liste));
    EXPECT_NE(liste.FindByKey(3, key, block), 0);
}

TEST(SiemensSternAnalyseInterface, StepsThatNeverEndTheSweepRefuseToRun)
{
    Facade f(ErzeugeSiemensSternAnalyseInterface1());
    Image stern = Stern(64, 64, 32, 32, 30);
    Image polar(8, 8, 5);
    CI2Matrix v = stern.view(), p = polar.view();
    // The second and third value are made zero or negative in turn. A sweep that advances by such
    // a step would never reach its end, so each entry point has to return 1 before it starts.
    const double faelle[][3] = {{1.0, 1.0, 0.0}, {1.0, 0.0, 36.0}, {1.0, -1.0, 36.0}, {1.0, 1.0, -4.0}};
    for (const auto& d : faelle) {
        const int iw[1] = {0};
        f->SetzePrmWerte(1100, iw, d);
        EXPECT_EQ(f->KontrastPolarbild(&v, &p, 0), 1);
        int n = 0, r[4], k[4];
        EXPECT_EQ(f->KontrastProfil(&v, 4, &n, r, k, 1), 1);
        EXPECT_EQ(f->AufloesungBestimmen(&v, &p, nullptr, 0), 1);
    }
    // The prefill of 5 is intact after all refused calls, so nothing was cleared before the check
    // either.
    EXPECT_EQ(polar.samples, std::vector<uint16_t>(64, 5));
}

TEST(SiemensSternAnalyseInterface, ProfileModeZeroUsesTheWholeSpectrum)
{
    const Image stern = Stern(200, 200, 100, 100, 95);
    Image ein = stern;
    CI2Matrix v = ein.view();
    std::unique_ptr<BildAlgorithmenInterface1> bild(ErzeugeBildAlgorithmenInterface1(16383));
    VektorMatrixAlgorithmenInterface1 vektor;
    SiemensSternAnalyseInterface1 f(bild.get(), false, &vektor, false);
    SetzeBlock(*bild, 1900, {100, 100, 170, 100});
    const int iw[3] = {1, 2, 2};
    const double dw[1] = {80.0};
    f.SetzePrmWerte(1200, iw, dw);
    std::vector<int> r(64), k(64), r0(64), k0(64);
    int n = 0, n0 = 0;
    ASSERT_EQ(f.KontrastProfil(&v, 64, &n, r.data(), k.data(), 0), 0);

    SiemensSternAnalyse00 a(bild.get(), &vektor);
    a.SetzeGeometrie(100, 100, 170, 100);
    a.KontrastUeberRadius(1.0, &v, 64, &n0, r0.data(), k0.data(), 0);
    // Radius 70 gives the radii 22.918 to 69.918, which is 48 steps of 1.
    EXPECT_EQ(n, 48);
    EXPECT_EQ(n, n0);
    EXPECT_EQ(k, k0);
    a.KontrastUeberRadius(1.0, &v, 64, &n0, r0.data(), k0.data(), 1);
    // Guards the comparison above: if modes 0 and 1 gave equal contrasts on this star, the match
    // would not show which one the interface had used.
    EXPECT_NE(k, k0);
}

} // namespace

namespace {

TEST(SiemensSternAnalyse, PolarImageIsTheSameOnOneAndFourThreads)
{
    Image stern = Unscharf(Stern(160, 160, 80, 80, 75), 0.8);
    CI2Matrix v = stern.view();
    std::vector<uint16_t> bilder[2];
    const int threads[2] = {1, 4};
    for (int k = 0; k < 2; ++k) {
        // The thread count is a setting of the whole process, not of this test, hence the reset to
        // the number of processors after the loop.
        omp_set_num_threads(threads[k]);
        Facaden f;
        SiemensSternAnalyse00 a(f.bild.get(), &f.vektor);
        a.SetzeGeometrie(80, 80, 130, 110);
        // The circle passes through (130, 110), so its radius is sqrt(50 * 50 + 30 * 30) = 58.3,
        // which needs 58 + 2 columns; 6 segments need 8 rows.
        Image polar(8, 60, 3);
        CI2Matrix p = polar.view();
        ASSERT_EQ(a.KontrastPolarbildErzeugen(1.0, 2 * kPi / 6, &v, &p, 2), 0);
        bilder[k] = polar.samples;
    }
    omp_set_num_threads(omp_get_num_procs());
    EXPECT_EQ(bilder[0], bilder[1]);
    // Two empty images would also be equal, so at least one value has to differ from 0.
    EXPECT_NE(bilder[0], std::vector<uint16_t>(8 * 60, 0));
}

} // namespace

// The limit is drawn into a copy of the image: an output of another size
// cannot take the copy, and is refused with nothing written anywhere.
TEST(SiemensSternAnalyseInterface, ResolutionLimitRefusesAnOutputOfAnotherSize)
{
    Facade f(ErzeugeSiemensSternAnalyseInterface1());
    Image stern = Stern(64, 64, 32, 32, 30);
    CI2Matrix v = stern.view();
    // Much smaller, one column short and one row too many: a larger output is refused as well, the
    // sizes must match exactly.
    for (auto [rows, columns] : {std::pair{32, 32}, std::pair{64, 63}, std::pair{65, 64}}) {
        SCOPED_TRACE(testing::Message() << rows << " x " << columns);
        Image aus(rows, columns, 5);
        CI2Matrix a = aus.view();
        double statistik[4] = {-7, -7, -7, -7};
        EXPECT_EQ(f->AufloesungBestimmen(&v, &a, statistik, 0), 1);
        EXPECT_EQ(aus.samples, Image(rows, columns, 5).samples);
        EXPECT_EQ(statistik[0], -7);
    }
    Image aus(64, 64, 5);
    CI2Matrix a = aus.view();
    double statistik[4] = {-7, -7, -7, -7};
    ASSERT_EQ(f->AufloesungBestimmen(&v, &a, statistik, 0), 0);
    EXPECT_NE(statistik[0], -7);
    // The corner lies outside everything drawn, so it shows that the input was copied.
    EXPECT_EQ(aus.at(0, 0), stern.at(0, 0));
}

// The cluster-box methods' binarisation level mean + k sigma is taken in
// doubles: a factor that puts it past every edge sample finds no cluster,
// one that puts it below every sample acts as any level below 0, and a
// factor that is no number finds no centre; the circle stays where it was.
TEST(SiemensSternAnalyseInterface, ThresholdFactorsPastTheSamplesStayDefined)
{
    Image stern = Stern(128, 128, 61, 66, 50, 16);
    CI2Matrix v = stern.view();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    // Returns the code followed by the four circle values, so one comparison covers both the
    // answer and the circle.
    auto lauf = [&](int methode, double k) {
        std::unique_ptr<BildAlgorithmenInterface1> bild(ErzeugeBildAlgorithmenInterface1(16383));
        VektorMatrixAlgorithmenInterface1 vektor;
        SiemensSternAnalyseInterface1 f(bild.get(), false, &vektor, false);
        SetzeBlock(*bild, 1800, {4, 4, 123, 123});
        SetzeBlock(*bild, 1900, {7, 8, 9, 10});
        const int iw[2] = {0, 200};
        const double dw[1] = {k};
        f.SetzePrmWerte(1300, iw, dw);
        const int code = f.ZentrumBestimmen(&v, methode);
        std::vector<int> r = HoleBlock(*bild, 1900, 4);
        r.insert(r.begin(), code);
        return r;
    };
    for (int methode : {2, 3}) {
        SCOPED_TRACE(methode);
        const std::vector<int> keiner = {1, 7, 8, 9, 10};
        // 3e7 is harmless as a double, but multiplied by a sigma above about 72 it exceeds the
        // range of a 32-bit int, so a level computed in int would go wrong here.
        for (double k : {1e300, kInf, std::numeric_limits<double>::quiet_NaN(), 3e7})
            EXPECT_EQ(lauf(methode, k), keiner) << k;
        // -1e4 already puts the level below 0, where every sample lies above it. Going further
        // down, even to minus infinity, must therefore change neither code nor circle.
        EXPECT_EQ(lauf(methode, -1e300), lauf(methode, -1e4));
        EXPECT_EQ(lauf(methode, -kInf), lauf(methode, -1e4));
    }
}
