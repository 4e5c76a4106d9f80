/*
 * Checks the correction of single hot and dark pixels in a colour mosaic, where neighbours of the
 * same colour lie two pixels apart. Korrektur5x5 works in place: mode 0 treats bright pixels, 1
 * dark ones, 2 both, and 3 changes nothing. It compares a pixel with its neighbours through tables
 * of scaled levels and also looks at the other colours, so that real edges survive.
 * BlinkerKorrekturNachbarMedian writes to a second image instead and replaces a pixel by the
 * median of its eight neighbours. Bad arguments are answered with 3.
 */
#include "BlinkerKorrekturFilter.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

using testsupport::Image;

TEST(NeighbourMedian8, MeanOfMiddlePairForAnyOrder)
{
    // In every order the middle pair is 4 and 5, whose mean 4.5 is cut to 4. The last order
    // repeats values, sorted 0, 0, 4, 4, 5, 5, 9, 9.
    const std::vector<std::array<int, 8>> orders = {
        {1, 2, 3, 4, 5, 6, 7, 8}, {8, 7, 6, 5, 4, 3, 2, 1}, {5, 1, 8, 4, 2, 7, 3, 6}, {4, 5, 4, 5, 0, 9, 9, 0}};
    for (const auto& v : orders)
        EXPECT_EQ(NachbarMedian8(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]), 4);
    EXPECT_EQ(NachbarMedian8(1000, 1000, 1000, 1000, 1001, 1001, 1001, 1001), 1000);
}

TEST(BlinkerFilterTables, ClampedToRangeAndSaturated)
{
    BlinkerKorrekturFilter f;
    EXPECT_EQ(f.low, 819);
    EXPECT_EQ(f.high, 15563);
    // The bright table multiplies by the factor and the dark one divides by it: 4000 gives 2000
    // and 8000. Fractions are cut, so 3 gives 1.
    const auto b = f.HellTabelle(0.5);
    const auto d = f.DunkelTabelle(0.5);
    ASSERT_EQ(b.size(), 16384u);
    EXPECT_EQ(b[4000], 2000);
    EXPECT_EQ(b[3], 1);
    EXPECT_EQ(d[4000], 8000);
    EXPECT_EQ(d[16000], 16383) << "the dark table stops at the maximum";
    // The tables have 16384 entries while a sample can reach 65535, so the lookup has to hold
    // larger values at the last entry.
    EXPECT_EQ(f.Nachschlagen(b.data(), 60000), b[16383]);
    EXPECT_EQ(f.HellTabelle(100.0)[16383], 65535);
    EXPECT_EQ(f.HellTabelle(-1.0)[100], 0);
}

// A mosaic whose every site is `level`; hot or dark pixels on top.
Image Field(int n, int level = 1000)
{
    return testsupport::Flat(n, n, uint16_t(level));
}

TEST(Korrektur5x5, LoneHotPixelTakesNeighbourMeanOnlyAmongDarkNeighbours)
{
    BlinkerKorrekturFilter f;
    Image img = Field(20);
    img.at(10, 10) = 4000;
    img.at(8, 8) = 1016; // same colour: the mean must see it
    EXPECT_EQ(f.Korrektur5x5(20, 20, img.samples.data(), 0, 0.5), 0);
    // Seven neighbours of 1000 and one of 1016 make 8016 / 8 = 1002.
    EXPECT_EQ(img.at(10, 10), 1002);

    Image bright = testsupport::Mosaic(20, 20, std::array<int, 4>{2100, 1000, 1000, 1000}.data());
    bright.at(10, 10) = 4000;
    f.Korrektur5x5(20, 20, bright.samples.data(), 0, 0.5);
    EXPECT_EQ(bright.at(10, 10), 4000) << "2100 is not below half of 4000";
}

TEST(Korrektur5x5, SideBySidePairTakesMeanOfItsTenNeighbours)
{
    BlinkerKorrekturFilter f;
    Image img = Field(24);
    // Distinct same-colour neighbours so the mean proves which ten were used.
    int sum = 0;
    // Rows 8, 10, 12 and columns 8, 10, 12, 14 are twelve sites of one colour; without the pair
    // itself ten remain. Their sum is 10110, so both pixels must become 1011. Neither 4000 nor
    // 4200 is below half of the other, which is why a rule for lone pixels would not do.
    for (int r = 8; r <= 12; r += 2) {
        for (int c = 8; c <= 14; c += 2) {
            img.at(r, c) = uint16_t(900 + 10 * r + c);
            if (!(r == 10 && (c == 10 || c == 12)))
                sum += img.at(r, c);
        }
    }
    img.at(10, 10) = 4000;
    img.at(10, 12) = 4200;
    f.Korrektur5x5(24, 24, img.samples.data(), 0, 0.5);
    EXPECT_EQ(img.at(10, 10), sum / 10);
    EXPECT_EQ(img.at(10, 12), sum / 10);
}

TEST(Korrektur5x5, HotPixelOnEdgeOfOtherColoursStays)
{
    BlinkerKorrekturFilter f;
    Image img = Field(20);
    // Raises just the other colours to the right of the pixel. Its own colour stays at 1000 all
    // round, so by that alone it would look like a lone hot pixel.
    for (int r = 0; r < 20; ++r)
        for (int c = 11; c < 20; ++c)
            if ((r & 1) || (c & 1))
                img.at(r, c) = 3000;
    img.at(10, 10) = 4000;
    f.Korrektur5x5(20, 20, img.samples.data(), 0, 0.5);
    EXPECT_EQ(img.at(10, 10), 4000);
}

TEST(Korrektur5x5, CornerPixelUsesOnlyExistingNeighbours)
{
    BlinkerKorrekturFilter f;
    Image img = Field(12);
    img.at(0, 0) = 4000;
    img.at(0, 2) = 1000;
    img.at(2, 0) = 1010;
    img.at(2, 2) = 1020;
    f.Korrektur5x5(12, 12, img.samples.data(), 0, 0.5);
    // Three neighbours lie inside the image: (1000 + 1010 + 1020) / 3 = 1010.
    EXPECT_EQ(img.at(0, 0), 1010);
}

// In the dark pass with factor 0.5 only entirely dark or entirely bright
// groups of the other colours are quiet.
struct DarkCase {
    int otherColours;
    uint16_t expected;
};
class Korrektur5x5Dark : public ::testing::TestWithParam<DarkCase> {};

TEST_P(Korrektur5x5Dark, DarkPixelCorrectedOnlyBetweenQuietGroups)
{
    BlinkerKorrekturFilter f;
    const int o = GetParam().otherColours;
    Image img = testsupport::Mosaic(20, 20, std::array<int, 4>{1000, o, o, o}.data());
    img.at(10, 10) = 200;
    f.Korrektur5x5(20, 20, img.samples.data(), 1, 0.5);
    EXPECT_EQ(img.at(10, 10), GetParam().expected);
}
// 500 lies below the filter's low limit 819 and 16000 above its high limit 15563, and in both
// cases the pixel rises from 200 to 1000. The level 1000 lies between the limits, and the pixel
// stays at 200.
INSTANTIATE_TEST_SUITE_P(Groups, Korrektur5x5Dark,
                         ::testing::Values(DarkCase{500, 1000}, DarkCase{1000, 200}, DarkCase{16000, 1000}));

TEST(Korrektur5x5, ModesAndRefusals)
{
    BlinkerKorrekturFilter f;
    EXPECT_EQ(f.Korrektur5x5(10, 10, nullptr, 0, 0.5), 3);
    Image img = Field(20);
    img.at(10, 10) = 4000;
    img.at(6, 6) = 100;
    const Image before = img;
    EXPECT_EQ(f.Korrektur5x5(20, 20, img.samples.data(), 3, 0.5), 0);
    EXPECT_EQ(img.samples, before.samples);
    f.Korrektur5x5(20, 20, img.samples.data(), 1, 0.5);
    EXPECT_EQ(img.at(10, 10), 4000) << "the dark pass leaves bright pixels";
    img = before;
    f.Korrektur5x5(20, 20, img.samples.data(), 2, 0.5);
    EXPECT_EQ(img.at(10, 10), 1000);
}

TEST(Korrektur5x5, SamplesAboveMaximumAndTinyFramesStayInBounds)
{
    BlinkerKorrekturFilter f;
    Image img = Field(16);
    img.at(8, 8) = 60000;
    f.Korrektur5x5(16, 16, img.samples.data(), 2, 0.5);
    EXPECT_EQ(img.at(8, 8), 1000);
    // A single pixel has no neighbours, so there is no mean to take and the value must stay.
    Image one = Field(1, 5000);
    EXPECT_EQ(f.Korrektur5x5(1, 1, one.samples.data(), 2, 0.5), 0);
    EXPECT_EQ(one.at(0, 0), 5000);
}

class NeighbourMedianFilter : public ::testing::Test {
protected:
    BlinkerKorrekturFilter f;
    static constexpr uint16_t kUnwritten = 7777;
    // Refills the output with kUnwritten before each call, a level that the inputs here do not
    // contain, so that an untouched pixel can be recognised. The filter takes the columns before
    // the rows.
    int Run(Image& in, Image& out, int minDarker = 8, double f1 = 0.5, int maxBright = 8, double f2 = 0.5)
    {
        out = Image(in.rows, in.columns, kUnwritten);
        return BlinkerKorrekturNachbarMedian(f, in.columns, in.rows, in.samples.data(), out.samples.data(), minDarker,
                                             f1, maxBright, f2);
    }
};

TEST_F(NeighbourMedianFilter, ReplacesOnlyPixelsFarAboveAllNeighbours)
{
    Image in = testsupport::Noisy(24, 24, 1000, 100);
    in.at(10, 10) = 4000;
    in.at(14, 15) = 1900; // below twice its neighbours: an ordinary pixel
    Image out;
    EXPECT_EQ(Run(in, out), 0);
    for (int r = 3; r < 21; ++r) {
        for (int c = 3; c < 21; ++c) {
            if (r == 10 && c == 10)
                continue;
            ASSERT_EQ(out.at(r, c), in.at(r, c)) << r << "," << c;
        }
    }
    EXPECT_EQ(out.at(10, 10), NachbarMedian8(in.at(8, 8), in.at(8, 10), in.at(8, 12), in.at(10, 8), in.at(10, 12),
                                              in.at(12, 8), in.at(12, 10), in.at(12, 12)));
    // The filter leaves a border of three pixels unwritten on each side; a caller has to fill it
    // in.
    for (int i = 0; i < 24; ++i) {
        for (int k : {0, 1, 2, 21, 22, 23}) {
            EXPECT_EQ(out.at(k, i), kUnwritten);
            EXPECT_EQ(out.at(i, k), kUnwritten);
        }
    }
}

TEST_F(NeighbourMedianFilter, BrightnessSpreadingIntoOtherColoursLimitsReplacement)
{
    // The 3 x 3 block covers other colours around the centre, while its own colour two pixels away
    // stays at 1000. All eight directions are therefore bright: a limit of 8 lets the median 1000
    // in, a limit of 4 keeps 4000.
    Image in = Field(20);
    for (int r = 9; r <= 11; ++r)
        for (int c = 9; c <= 11; ++c)
            in.at(r, c) = 3000;
    in.at(10, 10) = 4000;
    Image out;
    Run(in, out, 8, 0.5, 8, 0.5);
    EXPECT_EQ(out.at(10, 10), 1000);
    Run(in, out, 8, 0.5, 4, 0.5);
    EXPECT_EQ(out.at(10, 10), 4000) << "all eight directions stand out";
}

TEST_F(NeighbourMedianFilter, RefusesBadArgumentsWithoutWriting)
{
    Image in = Field(10);
    Image out;
    EXPECT_EQ(Run(in, out, 9), 3);
    EXPECT_EQ(Run(in, out, 8, 0.0), 3);
    EXPECT_EQ(Run(in, out, 8, 0.5, 9), 3);
    EXPECT_EQ(Run(in, out, 8, 0.5, 8, -1.0), 3);
    EXPECT_TRUE(std::all_of(out.samples.begin(), out.samples.end(), [](uint16_t v) { return v == kUnwritten; }));
    // With a border of three on each side, 6 x 6 has no interior; that is no error, so the answer
    // is 0 and nothing is written.
    Image small = Field(6);
    EXPECT_EQ(Run(small, out), 0);
    EXPECT_TRUE(std::all_of(out.samples.begin(), out.samples.end(), [](uint16_t v) { return v == kUnwritten; }));
}

} // namespace
