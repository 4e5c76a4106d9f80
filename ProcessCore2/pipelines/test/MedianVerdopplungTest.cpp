#include "BildVerdopplung000.h"
#include "MedianFilter000.h"

#include "TestSupport.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <climits>
#include <random>
#include <vector>

using testsupport::Image;

namespace {

// Plain median over the full window, for comparison.
uint16_t BruteMedian(const Image& img, int r, int c, int d)
{
    std::vector<uint16_t> w;
    for (int i = r - d; i <= r + d; ++i)
        for (int j = c - d; j <= c + d; ++j)
            w.push_back(img.at(i, j));
    std::nth_element(w.begin(), w.begin() + long(w.size() / 2), w.end());
    return w[w.size() / 2];
}

// The filter's output for a path: the histogram path from radius ab on.
Image Median(Image in, int radius, int ab, int threads, int* code = nullptr)
{
    Image out(in.rows, in.columns, 0xBEEF);
    CI2Matrix a = in.view(), b = out.view();
    const int vorher = omp_get_max_threads();
    omp_set_num_threads(threads);
    MedianFilter000 f;
    f.histogrammAb = ab;
    int c = 0;
    try {
        EXPECT_EQ(1, f.Filterung(radius, &a, &b));
    } catch (int e) {
        c = e;
    }
    omp_set_num_threads(vorher);
    if (code)
        *code = c;
    return out;
}

// Frames drawn over what changes the histograms' shape: the whole 16-bit
// range (widest bins, narrowest strips), a narrow range off zero, a few
// values (many ties), one value, and a dark frame with hot pixels at the
// maximum.
Image Gezogen(int rows, int cols, int art, std::mt19937& zufall)
{
    Image img(rows, cols, 0);
    auto zahl = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(zufall); };
    const int basis = zahl(0, 60000);
    for (uint16_t& v : img.samples) {
        switch (art) {
        case 0:
            v = uint16_t(zahl(0, 65535));
            break;
        case 1:
            v = uint16_t(std::min(basis, 61000) + zahl(0, 4000));
            break;
        case 2:
            v = uint16_t(zahl(0, 3) * 1000);
            break;
        case 3:
            v = uint16_t(basis);
            break;
        default:
            v = zahl(0, 200) == 0 ? uint16_t(65535) : uint16_t(zahl(0, 90));
            break;
        }
    }
    return img;
}

int Throws(int radius, Image& in, Image& out)
{
    CI2Matrix a = in.view(), b = out.view();
    MedianFilter000 f;
    try {
        EXPECT_EQ(1, f.Filterung(radius, &a, &b));
    } catch (int code) {
        return code;
    }
    return 0;
}

} // namespace

TEST(MedianFilter000, RefusesSmallImagesBadRadiiAndUnequalSizes)
{
    Image in4(4, 4, 1), out4(4, 4, 0), in5(5, 5, 1), out5(5, 5, 0), out56(5, 6, 0);
    EXPECT_EQ(Throws(1, in4, out4), 7);
    EXPECT_EQ(Throws(0, in5, out5), 7);
    EXPECT_EQ(Throws(2, in5, out5), 7);
    EXPECT_EQ(Throws(1, in5, out56), 8);
    EXPECT_EQ(Throws(1, in5, out5), 0);
    EXPECT_EQ(out5.samples, in5.samples);
}

TEST(MedianFilter000, MatchesAFullSortAndKeepsTheBorder)
{
    for (int d : {1, 2, 3}) {
        // Few distinct values: many equal slots in every window.
        Image in = testsupport::Noisy(23, 31, 50, 4, uint32_t(d));
        testsupport::Plant(in, {{10, 10, 60000}});
        Image out(23, 31, 0);
        CI2Matrix a = in.view(), b = out.view();
        MedianFilter000 f;
        ASSERT_EQ(f.Filterung(d, &a, &b), 1);
        for (int r = 0; r < 23; ++r)
            for (int c = 0; c < 31; ++c) {
                const bool inner = r >= d && r < 23 - d && c >= d && c < 31 - d;
                ASSERT_EQ(out.at(r, c), inner ? BruteMedian(in, r, c, d) : in.at(r, c)) << d << " " << r << "," << c;
            }
        EXPECT_LE(out.at(10, 10), 54);
    }
}

// Every radius to 100 (and round the widening of the counts at a window side
// of 255) on frames from the smallest that holds the window: the histogram
// path against a full sort per sample, and against the sorted window where
// that is affordable; out of range, both refuse alike.
TEST(MedianFilter000, HistogramPathGivesTheSortedWindowsBytesAtEveryRadius)
{
    std::mt19937 zufall(135);
    std::vector<int> radien;
    for (int r = 0; r <= 100; ++r)
        radien.push_back(r);
    radien.push_back(127);
    radien.push_back(128);
    for (int r : radien) {
        const int rows = 2 * r + 3 + int(zufall() % 2), cols = 2 * r + 3 + int(zufall() % 3);
        const int art = int(zufall() % 5);
        const Image in = Gezogen(rows, cols, art, zufall);
        int code = 0, codeSortiert = 0;
        const Image hist = Median(in, r, 1, 1 + int(zufall() % 4), &code);
        if (r <= 12) {
            const Image sortiert = Median(in, r, INT_MAX, 1, &codeSortiert);
            ASSERT_EQ(code, codeSortiert) << "radius " << r;
            ASSERT_EQ(hist.samples, sortiert.samples) << "radius " << r << ", kind " << art;
        }
        if (r == 0) {
            EXPECT_EQ(code, 7);
            continue;
        }
        ASSERT_EQ(code, 0) << "radius " << r;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < cols; ++x) {
                const bool inner = y >= r && y < rows - r && x >= r && x < cols - r;
                ASSERT_EQ(hist.at(y, x), inner ? BruteMedian(in, y, x, r) : in.at(y, x))
                    << "radius " << r << ", kind " << art << " at " << y << "," << x;
            }
        // The smallest refused frame.
        Image klein(rows, 2 * r + 2, 5), aus(rows, 2 * r + 2, 9);
        EXPECT_EQ(Throws(r, klein, aus), 7) << r;
    }
}

// Frames wide enough for several strips of columns and tall enough for
// several bands, in place too: the same bytes as the sorted window on one
// thread, for any thread count.
TEST(MedianFilter000, HistogramStripsAndBandsGiveTheSameBytesOnAnyThreadCount)
{
    std::mt19937 zufall(1350);
    const struct {
        int radius, art;
    } faelle[] = {{1, 0}, {3, 4}, {6, 0}, {6, 1}};
    for (const auto& fall : faelle) {
        const int r = fall.radius;
        const Image in = Gezogen(100, 300, fall.art, zufall);
        const Image sortiert = Median(in, r, INT_MAX, 1);
        for (int threads : {1, 3, 8})
            ASSERT_EQ(Median(in, r, 1, threads).samples, sortiert.samples)
                << "radius " << r << ", kind " << fall.art << ", threads " << threads;
        Image vorOrt = in;
        CI2Matrix v = vorOrt.view();
        MedianFilter000 f;
        f.histogrammAb = 1;
        ASSERT_EQ(f.Filterung(r, &v, &v), 1);
        EXPECT_EQ(vorOrt.samples, sortiert.samples) << "in place, radius " << r;
    }
}

TEST(BildVerdopplung000, ConstantStaysConstantForAnyGain)
{
    for (int gain : {1, 3, -2}) {
        for (bool sharpen : {false, true}) {
            Image in(7, 9, 1234), out(14, 18, 0);
            CI2Matrix a = in.view(), b = out.view();
            BildVerdopplung000 plain;
            BildVerdopplung001 sharp;
            BildVerdopplung000& v = sharpen ? sharp : plain;
            EXPECT_EQ(1, v.SetParameter(gain, 1));
            int g = 0, s = 0;
            EXPECT_EQ(1, v.GetParameter(&g, &s));
            EXPECT_EQ(g, gain);
            EXPECT_EQ(s, 1);
            ASSERT_EQ(v.Verdopplung(4095, &a, &b), 0);
            for (uint16_t x : out.samples)
                ASSERT_EQ(x, 1234) << gain << sharpen;
        }
    }
}

TEST(BildVerdopplung000, EdgesRepeatAndAverageWithoutDetail)
{
    // A ramp along the columns with a sharp step: the last row and column
    // are plain repetitions and means, the interior keeps the source
    // samples at even positions.
    Image in = testsupport::Ramp(5, 6, 100, 40, 10);
    in.at(4, 2) = 3000;
    Image out(10, 12, 0);
    CI2Matrix a = in.view(), b = out.view();
    BildVerdopplung000 v;
    ASSERT_EQ(v.Verdopplung(65535, &a, &b), 0);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(out.at(2 * r, 2 * c), in.at(r, c));
    for (int c = 0; c < 6; ++c) {
        const int mean = c < 5 ? (in.at(4, c) + in.at(4, c + 1)) >> 1 : in.at(4, c);
        EXPECT_EQ(out.at(8, 2 * c), in.at(4, c));
        EXPECT_EQ(out.at(9, 2 * c), in.at(4, c));
        EXPECT_EQ(out.at(8, 2 * c + 1), mean);
        EXPECT_EQ(out.at(9, 2 * c + 1), mean);
    }
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(out.at(2 * r, 10), in.at(r, 5));
        EXPECT_EQ(out.at(2 * r, 11), in.at(r, 5));
        EXPECT_EQ(out.at(2 * r + 1, 11), (in.at(r, 5) + in.at(r + 1, 5)) >> 1);
    }
    // A linear ramp has no detail to add back: the mean stands.
    EXPECT_EQ(out.at(2, 3), (in.at(1, 1) + in.at(1, 2)) >> 1);
}

TEST(BildVerdopplung000, DetailTermSharpensAStepAndClamps)
{
    // Columns 0..3 at 100, 4..7 at 1000: the new sample between columns 3
    // and 4 is the mean 550 plus its difference to the smoothed mean.
    Image in(4, 8, 100);
    for (int r = 0; r < 4; ++r)
        for (int c = 4; c < 8; ++c)
            in.at(r, c) = 1000;
    Image out(8, 16, 0);
    CI2Matrix a = in.view(), b = out.view();
    BildVerdopplung000 v;
    ASSERT_EQ(v.Verdopplung(1000, &a, &b), 0);
    // Smoothed along the row at columns 3 and 4: (100+2*100+1000)/4 rounded
    // down by the cascade, and its mirror; their mean equals 550, so the
    // step keeps its mean, while beside it the overshoot is clamped.
    EXPECT_EQ(out.at(0, 7), 550);
    EXPECT_LE(out.at(0, 9), 1000);
    EXPECT_GE(out.at(0, 5), 0);
}

TEST(BildVerdopplung000, RefusesAnythingButTwiceTheSize)
{
    struct Case {
        int rows, cols;
    } cases[] = {{11, 10}, {10, 11}, {9, 10}, {10, 9}};
    for (const Case& c : cases) {
        for (bool sharpen : {false, true}) {
            Image in(5, 5, 300), out(c.rows, c.cols, 7);
            CI2Matrix a = in.view(), b = out.view();
            BildVerdopplung000 plain;
            BildVerdopplung001 sharp;
            BildVerdopplung000& v = sharpen ? sharp : plain;
            EXPECT_EQ(v.Verdopplung(65535, &a, &b), -1);
            for (uint16_t x : out.samples)
                ASSERT_EQ(x, 7);
        }
    }
}

TEST(BildVerdopplung000, SourcesTooSmallToSmoothAreStillDoubled)
{
    Image in(1, 2, 0), out(2, 4, 9);
    in.at(0, 0) = 10;
    in.at(0, 1) = 20;
    CI2Matrix a = in.view(), b = out.view();
    BildVerdopplung001 v;
    ASSERT_EQ(v.Verdopplung(65535, &a, &b), 0);
    const std::vector<uint16_t> expect = {10, 15, 20, 20, 10, 15, 20, 20};
    EXPECT_EQ(out.samples, expect);
}
