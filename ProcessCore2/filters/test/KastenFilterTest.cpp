#include "KastenFilter000.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using testsupport::Image;

// Window sums straight from the definition, for comparison.
std::vector<int64_t> ReferenceSums(const Image& in, int r)
{
    auto m = [](int i, int n) { return i < 0 ? -i : (i > n - 1 ? 2 * (n - 1) - i : i); };
    std::vector<int64_t> out(in.samples.size());
    for (int y = 0; y < in.rows; ++y)
        for (int x = 0; x < in.columns; ++x) {
            int64_t s = 0;
            for (int i = -r; i <= r; ++i)
                for (int j = -r; j <= r; ++j)
                    s += in.at(m(y + i, in.rows), m(x + j, in.columns));
            out[std::size_t(y) * std::size_t(in.columns) + std::size_t(x)] = s;
        }
    return out;
}

struct Shape {
    int rows;
    int columns;
    int radius;
};

class BoxFilter : public ::testing::TestWithParam<Shape> {};

TEST_P(BoxFilter, MeanAndSumMatchTheMirroredWindow)
{
    const Shape s = GetParam();
    Image in = testsupport::Noisy(s.rows, s.columns, 2000, 1500, uint32_t(s.rows * 31 + s.radius));
    const std::vector<int64_t> ref = ReferenceSums(in, s.radius);
    const int w = 2 * s.radius + 1;

    Image mean(s.rows, s.columns, 0), sum(s.rows, s.columns, 0);
    CI2Matrix iv = in.view(), mv = mean.view(), sv = sum.view();
    KastenFilter000 f0;
    KastenFilter001 f1;
    ASSERT_EQ(f0.Filterung(s.radius, &iv, &mv), 0);
    ASSERT_EQ(f1.Filterung(s.radius, &iv, &sv), 0);
    for (std::size_t i = 0; i < ref.size(); ++i) {
        ASSERT_EQ(mean.samples[i], uint16_t(ref[i] / (w * w))) << i;
        ASSERT_EQ(sum.samples[i], uint16_t(ref[i])) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, BoxFilter,
                         ::testing::Values(Shape{5, 5, 1}, Shape{7, 9, 2}, Shape{12, 8, 1}, Shape{30, 17, 3},
                                           Shape{40, 40, 5}, Shape{19, 64, 8}));

TEST(BoxFilter, EdgeSampleCountsOnceMirroredOnesTwice)
{
    Image in(6, 6, 0);
    in.at(1, 0) = 900;
    Image out(6, 6, 0);
    CI2Matrix iv = in.view(), ov = out.view();
    KastenFilter000 f;
    ASSERT_EQ(f.Filterung(1, &iv, &ov), 0);
    EXPECT_EQ(out.at(0, 0), 200);
    EXPECT_EQ(out.at(0, 1), 200);
    EXPECT_EQ(out.at(2, 1), 100);

    Image flat = testsupport::Flat(8, 8, 10000);
    CI2Matrix fv = flat.view();
    KastenFilter001 s;
    ASSERT_EQ(s.Filterung(1, &fv, &ov), 8) << "output of another size";
    Image sum(8, 8, 0);
    CI2Matrix sv = sum.view();
    ASSERT_EQ(s.Filterung(1, &fv, &sv), 0);
    EXPECT_EQ(sum.at(4, 4), uint16_t(90000 % 65536));
}

// Window means over a summed-area table of the mirrored image: fast enough
// for the wide windows whose sums pass 32 bits.
std::vector<uint16_t> ReferenceMeans(const Image& in, int r)
{
    auto m = [](int i, int n) { return i < 0 ? -i : (i > n - 1 ? 2 * (n - 1) - i : i); };
    const int R = in.rows + 2 * r, C = in.columns + 2 * r;
    std::vector<int64_t> t(std::size_t(R + 1) * std::size_t(C + 1), 0);
    auto at = [&](int y, int x) -> int64_t& { return t[std::size_t(y) * std::size_t(C + 1) + std::size_t(x)]; };
    for (int y = 0; y < R; ++y)
        for (int x = 0; x < C; ++x)
            at(y + 1, x + 1) = in.at(m(y - r, in.rows), m(x - r, in.columns)) + at(y, x + 1) + at(y + 1, x) - at(y, x);
    const int64_t w = 2 * r + 1;
    std::vector<uint16_t> out;
    for (int y = 0; y < in.rows; ++y)
        for (int x = 0; x < in.columns; ++x)
            out.push_back(uint16_t((at(y + 2 * r + 1, x + 2 * r + 1) - at(y, x + 2 * r + 1) - at(y + 2 * r + 1, x) + at(y, x)) /
                                   (w * w)));
    return out;
}

// Full-scale windows whose sums pass 2^31 (r >= 91) or 2^32 (r >= 128)
// keep their mean; r = 90 is the last radius whose sums fit 31 bits.
TEST(BoxFilter, FullScaleWindowsKeepTheirMean)
{
    Image flat = testsupport::Flat(400, 400, 0xffff);
    for (int r : {90, 91, 95, 130}) {
        Image out(400, 400, 0);
        CI2Matrix iv = flat.view(), ov = out.view();
        KastenFilter000 f;
        ASSERT_EQ(f.Filterung(r, &iv, &ov), 0);
        EXPECT_TRUE(std::all_of(out.samples.begin(), out.samples.end(), [](uint16_t v) { return v == 0xffff; }))
            << "radius " << r;
    }
    for (int r : {91, 130}) {
        Image in = testsupport::Noisy(2 * r + 23, 2 * r + 40, 60000, 5535, uint32_t(r));
        Image out(in.rows, in.columns, 0);
        CI2Matrix iv = in.view(), ov = out.view();
        KastenFilter000 f;
        ASSERT_EQ(f.Filterung(r, &iv, &ov), 0);
        EXPECT_EQ(out.samples, ReferenceMeans(in, r)) << "radius " << r;
    }
}

TEST(BoxFilter, RefusesBadSizesWithoutWriting)
{
    struct Case {
        int rows, columns, outRows, radius, code;
    };
    for (const Case c : {Case{5, 5, 5, 1, 0}, Case{4, 5, 4, 1, 7}, Case{5, 4, 5, 1, 7}, Case{9, 9, 9, 0, 7},
                         Case{9, 9, 8, 1, 8}, Case{20, 20, 20, 1 << 30, 7}}) {
        Image in = testsupport::Flat(c.rows, c.columns, 50);
        Image out(c.outRows, c.columns, 7);
        CI2Matrix iv = in.view(), ov = out.view();
        KastenFilter000 f;
        EXPECT_EQ(f.Filterung(c.radius, &iv, &ov), c.code) << c.rows << "x" << c.columns << " r" << c.radius;
        if (c.code != 0) {
            EXPECT_TRUE(std::all_of(out.samples.begin(), out.samples.end(), [](uint16_t v) { return v == 7; }));
        }
    }
}

TEST(BoxFilter, AbortAtFirstReportKeepsRowsWrittenSoFar)
{
    Image in = testsupport::Flat(10, 10, 300);
    Image out(10, 10, 1);
    CI2Matrix iv = in.view(), ov = out.view();
    AblaufUeberwachung monitor;
    EXPECT_EQ(1, monitor.SetTeiler(1));
    monitor.meldeIntervall = 1;
    testsupport::ProgressRecorder rec;
    rec.abortAt = 1;
    rec.Attach(monitor, 77);
    KastenFilter000 f;
    f.ueberwachung = &monitor;
    EXPECT_EQ(f.Filterung(1, &iv, &ov), 77);
    EXPECT_EQ(out.at(0, 5), 300);
    EXPECT_EQ(out.at(1, 5), 300);
    EXPECT_EQ(out.at(2, 5), 1);
}

TEST(BoxFilter, ReusedObjectMatchesFreshOnes)
{
    Image in = testsupport::Noisy(24, 20, 1000, 900, 5);
    CI2Matrix iv = in.view();
    Image a(24, 20), b(24, 20), fresh(24, 20);
    CI2Matrix av = a.view(), bv = b.view(), fv = fresh.view();
    KastenFilter000 f;
    ASSERT_EQ(f.Filterung(3, &iv, &av), 0);
    ASSERT_EQ(f.Filterung(1, &iv, &bv), 0);
    KastenFilter000 g;
    ASSERT_EQ(g.Filterung(1, &iv, &fv), 0);
    EXPECT_EQ(b.samples, fresh.samples);
}

// Normalised sums: a divisor of w^2 gives the mean; a zero divisor gives 0
// (003) or keeps the input (004, 005).
TEST(BoxFilterNormalised, DivisorAndWeightsScaleTheSum)
{
    Image in = testsupport::Noisy(16, 18, 3000, 2000, 11);
    const std::vector<int64_t> ref = ReferenceSums(in, 2);
    Image nine(16, 18, 25), zero(16, 18, 0), two(16, 18, 2), fifty(16, 18, 50);
    CI2Matrix iv = in.view(), nv = nine.view(), zv = zero.view(), tv = two.view(), fv = fifty.view();

    Image out(16, 18, 1);
    CI2Matrix ov = out.view();
    KastenFilter003 f3;
    EXPECT_EQ(f3.FilterungNormiert(2, &iv, &ov, &nv), 1);
    for (std::size_t i = 0; i < ref.size(); ++i)
        ASSERT_EQ(out.samples[i], uint16_t(ref[i] / 25)) << i;
    EXPECT_EQ(f3.FilterungNormiert(2, &iv, &ov, &zv), 1);
    EXPECT_EQ(out.samples, zero.samples);

    KastenFilter004 f4;
    EXPECT_EQ(f4.FilterungNormiert(2, &iv, &ov, &zv), 1);
    EXPECT_EQ(out.samples, in.samples);
    EXPECT_EQ(f4.FilterungNormiert(2, &iv, &ov, &nv), 1);
    EXPECT_EQ(out.samples[20], uint16_t(ref[20] / 25));

    KastenFilter005 f5;
    EXPECT_EQ(f5.FilterungNormiert(2, &iv, &ov, &fv, &tv), 1);
    for (std::size_t i = 0; i < ref.size(); ++i)
        ASSERT_EQ(out.samples[i], uint16_t(ref[i] * 2 / 50)) << i;
    EXPECT_EQ(f5.FilterungNormiert(2, &iv, &ov, &zv, &tv), 1);
    EXPECT_EQ(out.samples, in.samples);

    // A divisor or weight of another size is refused before anything is read.
    Image small(15, 18, 1);
    CI2Matrix sv = small.view();
    EXPECT_THROW(static_cast<void>(f3.FilterungNormiert(2, &iv, &ov, &sv)), int);
    EXPECT_THROW(static_cast<void>(f5.FilterungNormiert(2, &iv, &ov, &nv, &sv)), int);
}

TEST(BoxFilterSpread, SquareSumAndStandardDeviationMatchTheWindow)
{
    Image flat = testsupport::Flat(9, 9, 100);
    Image out(9, 9, 1);
    CI2Matrix fv = flat.view(), ov = out.view();
    KastenFilter002 f2;
    EXPECT_EQ(f2.Filterung(1, &fv, &ov), 0);
    EXPECT_EQ(out.samples, std::vector<uint16_t>(81, 375));
    KastenFilter006 f6;
    EXPECT_EQ(f6.Filterung(1, &fv, &ov), 0);
    EXPECT_EQ(out.samples, std::vector<uint16_t>(81, 0));

    Image in = testsupport::Noisy(20, 22, 4000, 3000, 9);
    Image squares(20, 22), sds(20, 22);
    CI2Matrix iv = in.view(), qv = squares.view(), dv = sds.view();
    ASSERT_EQ(f2.Filterung(2, &iv, &qv), 0);
    ASSERT_EQ(f6.Filterung(2, &iv, &dv), 0);
    auto m = [](int i, int n) { return i < 0 ? -i : (i > n - 1 ? 2 * (n - 1) - i : i); };
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 22; ++x) {
            double sxx = 0, sx = 0;
            for (int i = -2; i <= 2; ++i)
                for (int j = -2; j <= 2; ++j) {
                    const double v = in.at(m(y + i, 20), m(x + j, 22));
                    sxx += v * v;
                    sx += v;
                }
            const double spread = std::min(10.0 * std::sqrt(sxx) / 24.0, 16383.0);
            const double sd = std::sqrt((sxx - sx * sx / 25.0) / 24.0);
            ASSERT_NEAR(squares.at(y, x), spread, 1.0) << y << "," << x;
            ASSERT_NEAR(sds.at(y, x), sd, 1.5) << y << "," << x;
        }
}

TEST(BoxFilterSpread, RefusalsAreCodes)
{
    struct Case {
        int rows, columns, outRows, radius, code;
    };
    for (const Case c : {Case{9, 9, 8, 1, -1}, Case{9, 9, 9, 0, -2}, Case{9, 4, 9, 1, -3}, Case{4, 9, 4, 1, -4}}) {
        Image in = testsupport::Flat(c.rows, c.columns, 50);
        Image out(c.outRows, c.columns, 7);
        CI2Matrix iv = in.view(), ov = out.view();
        KastenFilter002 f2;
        KastenFilter006 f6;
        EXPECT_EQ(f2.Filterung(c.radius, &iv, &ov), c.code);
        EXPECT_EQ(f6.Filterung(c.radius, &iv, &ov), c.code);
        EXPECT_TRUE(std::all_of(out.samples.begin(), out.samples.end(), [](uint16_t v) { return v == 7; }));
    }
}

} // namespace
