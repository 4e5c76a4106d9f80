/*
 * Checks an edge-preserving smoothing filter in which each neighbour counts by its distance and by
 * how close its brightness is to the centre. Small helpers build a region and an output of
 * matching size, run the filter on a plane and return the result, which is compared with known
 * levels or with a plain reference kernel. Further tests run the mosaic entry, which filters each
 * colour plane separately, and the adaptive variant, which picks a similarity table through
 * per-colour class tables. Those tables must be set before an adaptive run, or it refuses.
 */
#include "CNoisefilterSUSAN.h"

#include "SpeicherFehler.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using testsupport::Image;

// Takes the edges as top, left, bottom, right and passes them on in the order InitMitOffset wants:
// left, top, right, bottom. Both ends are inclusive.
CBereich_Offset Bereich(int top, int left, int bottom, int right, int phase = 0)
{
    CBereich_Offset b;
    EXPECT_EQ(1, b.InitMitOffset(left, top, right, bottom, phase));
    return b;
}

// Sizes the output to the region and fills it with 0xbeef, so a refused call or an unwritten
// sample shows up in the result. A caller that expects a refusal passes its return code in
// expected.
Image Ebene(CNoisefilterSUSAN& f, Image& in, const CBereich_Offset& b, int expected = 0)
{
    Image out(b.bottom - b.top + 1, b.right - b.left + 1, 0xbeef);
    CI2Matrix iv = in.view(), ov = out.view();
    EXPECT_EQ(f.FilterungEbene(&b, &iv, &ov), expected);
    return out;
}

TEST(CNoisefilterSUSAN, SettingsDeriveSigmaAndReportFailedRebuilds)
{
    CNoisefilterSUSAN f;
    EXPECT_EQ(f.SetParameter(0x3fff, 1, 300.0, 5), 0);
    // Compared exactly, since sigma feeds the weights and the reference kernel further down is
    // given the same 1.32 for radius 2.
    EXPECT_EQ(f.sigma, 2.6666666666666665);
    EXPECT_EQ(f.SetParameter(0x3fff, 1, 300.0, 2), 0);
    EXPECT_EQ(f.sigma, 1.32);

    Image in = testsupport::Flat(8, 8, 100);
    const CBereich_Offset b = Bereich(0, 0, 7, 7);
    // A radius of 0 or a threshold that is not positive gives code 1, a maximum sample value of 0
    // gives code 2. After either one, both filter entries must return 1 until valid settings are
    // made.
    struct Case {
        int gwMax;
        double t;
        int r, failed;
    } cases[] = {{0x3fff, 300.0, 0, 1}, {0x3fff, 0.0, 3, 1}, {0x3fff, -5.0, 3, 1}, {0, 300.0, 0, 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(f.SetParameter(c.gwMax, 1, c.t, c.r), c.failed) << c.t << " " << c.r;
        const Image out = Ebene(f, in, b, 1);
        EXPECT_EQ(out.at(0, 0), 0xbeef);
        Image mosaic(8, 8, 0xbeef);
        CI2Matrix iv = in.view(), mv = mosaic.view();
        EXPECT_EQ(f.Filterung(&b, &iv, &mv), 1);
    }
}

TEST(CNoisefilterSUSAN, LoneBrightPixelSinksIntoTheField)
{
    // Within reach of the brightness weight; the centre's own weight is 0, so
    // only its neighbours decide.
    Image in = testsupport::Flat(21, 21, 1000);
    in.at(10, 10) = 1300;
    CNoisefilterSUSAN f;
    const Image out = Ebene(f, in, Bereich(0, 0, 20, 20));
    EXPECT_NEAR(out.at(10, 10), 1000, 1);
    // The neighbours do see the bright pixel and are pulled up a little, hence the wider tolerance
    // of 150.
    for (uint16_t v : out.samples)
        EXPECT_NEAR(v, 1000, 150);

    // Far beyond t every neighbour's weight underflows: the sample stays.
    in.at(10, 10) = 9000;
    // With a weight sum of 0 there is no mean to form, so the centre sample is returned instead of
    // dividing by zero.
    EXPECT_EQ(Ebene(f, in, Bereich(0, 0, 20, 20)).at(10, 10), 9000);
}

// With t = 200 the step of 7000 gives a quotient of 35 and a weight of exp(-1225), which is 0 in
// floating point. Samples across the edge therefore add nothing, and each side averages only
// itself.
TEST(CNoisefilterSUSAN, StepKeepsItsPositionAndHeight)
{
    Image in = testsupport::Flat(16, 20, 2000);
    for (int y = 0; y < 16; ++y)
        for (int x = 10; x < 20; ++x)
            in.at(y, x) = 9000;
    CNoisefilterSUSAN f;
    f.SetParameter(0x3fff, 1, 200.0, 3);
    const Image out = Ebene(f, in, Bereich(0, 0, 15, 19));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 20; ++x)
            EXPECT_NEAR(out.at(y, x), x < 10 ? 2000 : 9000, 2) << y << "," << x;
}

// The kernel as written down: taps in window order, margin mirrored at the
// image border with the border sample repeated.
Image Reference(const Image& in, int top, int left, int rows, int cols, int r, double t, double sigma)
{
    Image out(rows, cols);
    // Reflects once with the border repeated: -1 reads 0 and -2 reads 1; with 40 columns, 40 reads
    // 39 and 41 reads 38. One reflection is enough only while the radius does not exceed the image
    // size.
    auto at = [&](int y, int x) {
        y = y < 0 ? -y - 1 : y >= in.rows ? 2 * in.rows - 1 - y : y;
        x = x < 0 ? -x - 1 : x >= in.columns ? 2 * in.columns - 1 - x : x;
        return in.at(y, x);
    };
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            const int c = at(top + i, left + j);
            float sum = 0, total = 0;
            // The result is compared bit for bit, and float addition depends on order, so the
            // window must be walked row by row from the top left.
            for (int a = -r; a <= r; ++a)
                for (int b = -r; b <= r; ++b) {
                    const int v = at(top + i + a, left + j + b);
                    const double q = (c - v) / t;
                    // The centre gets weight 0, so an outlier cannot hold itself up. Both factors
                    // are narrowed to float before they are multiplied; keeping doubles here could
                    // change the last bits of the sums.
                    const float m = (a || b) ? float(std::exp(-(a * a + b * b) / (sigma * sigma))) : 0.0f;
                    const float w = float(std::exp(-(q * q))) * m;
                    sum += float(v) * w;
                    total += w;
                }
            // The mean is cut off, not rounded: 2999.9 becomes 2999. If the sum of weights is 0,
            // the centre is kept.
            out.at(i, j) = total > 0 ? uint16_t(int(sum / total)) : uint16_t(c);
        }
    return out;
}

TEST(CNoisefilterSUSAN, RegionMatchesTheKernelOnAnyThreadCount)
{
    Image in = testsupport::Noisy(90, 40, 3000, 400, 3);
    CNoisefilterSUSAN f;
    f.SetParameter(0x3fff, 1, 350.0, 2);
    // The region reaches the image's top and right border, so its margin is
    // part real neighbours, part mirrored.
    const CBereich_Offset b = Bereich(0, 20, 79, 39);
    // The region spans rows 0 to 79 and columns 20 to 39 of a 90 by 40 image. Below and to the
    // left real samples follow; above and to the right the reference has to mirror.
    const Image want = Reference(in, 0, 20, 80, 20, 2, 350.0, 1.32);
    for (int threads : {1, 4}) {
        omp_set_num_threads(threads);
        EXPECT_EQ(Ebene(f, in, b).samples, want.samples) << threads;
    }
    // The thread count outlives this test, so it is set back to the number of processors for the
    // tests that follow.
    omp_set_num_threads(omp_get_num_procs());
}

TEST(CNoisefilterSUSAN, OutOfRangeSamplesAndTinyImagesStayInBounds)
{
    // Samples above GwMax and a margin wider than the image: both must read
    // inside the table and the image (the sanitizers watch).
    Image in(2, 3, 0xffff);
    in.at(0, 0) = 0;
    CNoisefilterSUSAN f;
    // Radius 4 on two rows goes beyond a single reflection: row -4 would map to row 3, which does
    // not exist. The samples 0 and 0xffff also differ by far more than 0x3fff.
    f.SetParameter(0x3fff, 1, 350.0, 4);
    const Image out = Ebene(f, in, Bereich(0, 0, 1, 2));
    EXPECT_NE(out.at(0, 0), 0xbeef);
    Image mosaic(2, 3);
    CI2Matrix iv = in.view(), mv = mosaic.view();
    const CBereich_Offset b = Bereich(0, 0, 1, 2);
    EXPECT_EQ(f.Filterung(&b, &iv, &mv), 0);
}

// Each colour plane is flat, so correct filtering gives back its level, while a sample taken from
// another plane would be off by at least 2000. Odd sizes make the planes unequal: 7 rows split
// into 4 and 3.
TEST(CNoisefilterSUSAN, MosaicWritesEverySampleOfEachPlane)
{
    const int levels[4] = {1000, 3000, 5000, 7000};
    for (int rows : {7, 8})
        for (int cols : {9, 10}) {
            Image in = testsupport::Mosaic(rows + 4, cols + 4, levels);
            Image out(rows, cols, 0xbeef);
            CI2Matrix iv = in.view(), ov = out.view();
            // Starting at row and column 2 keeps the colour pattern aligned and leaves real
            // samples around the region, so output (y, x) belongs to input (y + 2, x + 2).
            const CBereich_Offset b = Bereich(2, 2, rows + 1, cols + 1);
            ASSERT_EQ(CNoisefilterSUSAN{}.Filterung(&b, &iv, &ov), 0);
            for (int y = 0; y < rows; ++y)
                for (int x = 0; x < cols; ++x)
                    EXPECT_NEAR(out.at(y, x), in.at(y + 2, x + 2), 1) << rows << "x" << cols << " " << y << "," << x;
        }
    // The output is one column narrower than the region of 8, and the call must refuse it.
    Image in(8, 8), out(8, 7);
    CI2Matrix iv = in.view(), ov = out.view();
    const CBereich_Offset b = Bereich(0, 0, 7, 7);
    EXPECT_EQ(CNoisefilterSUSAN{}.Filterung(&b, &iv, &ov), 1);
}

// Shared scene for the adaptive filter. b0 spans rows 1 to 22 and columns 2 to 23, so outputs are
// 22 by 22 and lie inside the 24 by 26 image.
struct Adaptiv : ::testing::Test {
    CNoisefilterSUSANAdaptiv f;
    Image in = testsupport::Noisy(24, 26, 3000, 600, 11);
    const CBereich_Offset b0 = Bereich(1, 2, 22, 23, 0);

    Image Run(const CBereich_Offset& b, bool adaptive)
    {
        Image out(b.bottom - b.top + 1, b.right - b.left + 1);
        CI2Matrix iv = in.view(), ov = out.view();
        EXPECT_EQ(adaptive ? f.FilterungAdaptiv(&b, &iv, &ov) : f.Filterung(&b, &iv, &ov), 0);
        return out;
    }
    // Gives each colour a class table with the same entry for every brightness from 0 to GwMax.
    // This makes the chosen similarity table independent of the picture.
    void Klassen(int red, int green, int blue)
    {
        for (int colour = 0; colour < 3; ++colour)
            f.SetKlassenTabelle(colour, std::vector<int>(std::size_t(f.GwMax) + 1, colour == 0 ? red : colour == 1 ? green : blue).data());
    }
};

TEST_F(Adaptiv, BrightnessTableZeroMatchesTheFixedFilter)
{
    // Table 0 is the fixed filter's own brightness table and each class is 0, so both paths weight
    // alike. The tolerance of 1 allows for a different order of arithmetic.
    f.SetAehnlichkeitsTabelle(0, f.helligkeit->data());
    Klassen(0, 0, 0);
    const Image fixed = Run(b0, false), adaptive = Run(b0, true);
    for (std::size_t i = 0; i < fixed.samples.size(); ++i)
        EXPECT_NEAR(adaptive.samples[i], fixed.samples[i], 1) << i;
}

TEST_F(Adaptiv, ClassValuesBeyondTheLastTableUseIt)
{
    f.SetAehnlichkeitsTabelle(39, f.helligkeit->data());
    Klassen(45, 45, 45);
    const Image clamped = Run(b0, true);
    // Class 45 must have been treated as 39, the last table, so a run that asks for 39 directly
    // gives identical samples.
    Klassen(39, 39, 39);
    EXPECT_EQ(Run(b0, true).samples, clamped.samples);
}

TEST_F(Adaptiv, PhaseChoosesTheColourOfEachPlane)
{
    // Table 0 gives no weight (samples keep their value), table 1 full
    // weight: only the red plane is smoothed.
    const std::vector<float> none(2 * std::size_t(f.GwMax) + 1, 0.0f), full(none.size(), 1.0f);
    // A table holds 2 * GwMax + 1 weights, enough for every difference between two samples in 0 to
    // GwMax.
    f.SetAehnlichkeitsTabelle(0, none.data());
    f.SetAehnlichkeitsTabelle(1, full.data());
    Klassen(1, 0, 0);
    const CBereich_Offset b1 = Bereich(1, 2, 22, 23, 1);
    const Image out = Run(b1, true);
    int changed = 0;
    for (int y = 0; y < out.rows; ++y)
        for (int x = 0; x < out.columns; ++x) {
            const bool red = y % 2 == 0 && x % 2 == 1; // plane 2 in phase 1
            if (!red)
                EXPECT_EQ(out.at(y, x), in.at(y + 1, x + 2)) << y << "," << x;
            else
                changed += out.at(y, x) != in.at(y + 1, x + 2);
        }
    // The 22 by 22 output has 11 * 11 = 121 red samples. Some may come out equal to their input by
    // chance, so more than 100 changes are enough.
    EXPECT_GT(changed, 100);
}

TEST_F(Adaptiv, MissingTablesRefuse)
{
    Image out(22, 22, 7);
    CI2Matrix iv = in.view(), ov = out.view();
    EXPECT_EQ(f.FilterungAdaptiv(&b0, &iv, &ov), 1); // no class tables
    // Blue asks for table 3 while only table 2 gets set below. The whole call must refuse, even
    // though red and green could be filtered.
    Klassen(2, 2, 3);
    f.SetAehnlichkeitsTabelle(2, f.helligkeit->data());
    EXPECT_EQ(f.FilterungAdaptiv(&b0, &iv, &ov), 1); // table 3 missing
    EXPECT_TRUE(std::all_of(out.samples.begin(), out.samples.end(), [](uint16_t v) { return v == 7; }));
}

// First counts the allocations n of a good run, then repeats the run n times and lets allocation k
// fail. A thrown bad_alloc, a thrown nonzero int or a nonzero return all count as a report;
// returning 0 after a failure does not.
TEST_F(Adaptiv, AllocationFailingInABandIsNeverSuccess)
{
    f.SetAehnlichkeitsTabelle(0, f.helligkeit->data());
    Klassen(0, 0, 0);
    Image out(22, 22);
    CI2Matrix iv = in.view(), ov = out.view();
    const long n = speicherfehler::Zaehlen([&] { EXPECT_EQ(f.FilterungAdaptiv(&b0, &iv, &ov), 0); });
    ASSERT_GT(n, 0);
    for (long k = 0; k < n; ++k) {
        int code = 0;
        bool failed = false;
        try {
            const speicherfehler::Scharf scharf(k, true);
            code = f.FilterungAdaptiv(&b0, &iv, &ov);
            // Asked while scharf is still alive, and needed because the planned failure may not be
            // reached in a given run; success is then the right answer.
            failed = speicherfehler::Ausgeloest();
        } catch (int thrown) {
            code = thrown;
            failed = true;
        } catch (const std::bad_alloc&) {
            continue;
        }
        EXPECT_TRUE(!failed || code != 0) << "allocation " << k << " of " << n;
    }
}

} // namespace
