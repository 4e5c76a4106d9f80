#include "KastenFilter000.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    monitor.SetTeiler(1);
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

} // namespace
