#include "KastenFilter000.h"
#include "KastenFilterBM000.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using testsupport::Image;

// The same-colour mean from its definition: rows and columns of the even
// part, each parity mirrored within its own plane; an odd last row or
// column copied.
Image Reference(const Image& in, int r)
{
    Image out = in;
    const int Re = in.rows & ~1, Ce = in.columns & ~1;
    auto m = [](int i, int n) { return i < 0 ? -i : (i > n - 1 ? 2 * (n - 1) - i : i); };
    const int w = 2 * r + 1;
    for (int y = 0; y < Re; ++y)
        for (int x = 0; x < Ce; ++x) {
            long long s = 0;
            for (int i = -r; i <= r; ++i)
                for (int j = -r; j <= r; ++j)
                    s += in.at(2 * m(y / 2 + i, Re / 2) + (y & 1), 2 * m(x / 2 + j, Ce / 2) + (x & 1));
            out.at(y, x) = uint16_t(s / (w * w));
        }
    return out;
}

Image Plane(const Image& in, int py, int px)
{
    Image p(in.rows / 2, in.columns / 2);
    for (int y = 0; y < p.rows; ++y)
        for (int x = 0; x < p.columns; ++x)
            p.at(y, x) = in.at(2 * y + py, 2 * x + px);
    return p;
}

} // namespace

struct BMCase {
    int rows;
    int columns;
    int r;
};

class BayerBox : public ::testing::TestWithParam<BMCase> {};

TEST_P(BayerBox, EqualsBoxFilteringEachColourPlane)
{
    const BMCase c = GetParam();
    Image in = testsupport::Noisy(c.rows, c.columns, 3000, 2900, uint32_t(c.rows * 7 + c.columns + c.r));
    Image out(c.rows, c.columns, 0xabcd);
    CI2Matrix iv = in.view(), ov = out.view();
    KastenFilterBM000 f;
    ASSERT_EQ(f.Filterung(c.r, &iv, &ov), 0);
    EXPECT_EQ(out.samples, Reference(in, c.r).samples);

    // Where the plane box filter takes the planes (even sizes, planes at
    // least 2r + 3), splitting, filtering and merging gives the same.
    if (c.rows % 2 == 0 && c.columns % 2 == 0 && c.rows / 2 >= 2 * c.r + 3 && c.columns / 2 >= 2 * c.r + 3)
        for (int py = 0; py < 2; ++py)
            for (int px = 0; px < 2; ++px) {
                Image plane = Plane(in, py, px), filtered(plane.rows, plane.columns);
                CI2Matrix pv = plane.view(), fv = filtered.view();
                KastenFilter000 k;
                ASSERT_EQ(k.Filterung(c.r, &pv, &fv), 0);
                EXPECT_EQ(Plane(out, py, px).samples, filtered.samples) << py << px;
            }
}

// Odd sizes copy their last row or column; 4r + 2 even rows and columns is
// the smallest mosaic taken.
INSTANTIATE_TEST_SUITE_P(Shapes, BayerBox,
                         ::testing::Values(BMCase{10, 10, 1}, BMCase{14, 22, 2}, BMCase{40, 30, 3},
                                           BMCase{30, 64, 5}, BMCase{11, 13, 1}, BMCase{23, 20, 2},
                                           BMCase{6, 6, 1}, BMCase{7, 11, 1}, BMCase{22, 23, 5},
                                           BMCase{100, 90, 20}));

TEST(BayerBox, SingleSampleSpreadsOverItsOwnColourOnly)
{
    Image in(6, 6, 0);
    in.at(0, 0) = 900;
    Image out(6, 6, 0xabcd);
    CI2Matrix iv = in.view(), ov = out.view();
    KastenFilterBM000 f;
    ASSERT_EQ(f.Filterung(1, &iv, &ov), 0);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            const bool hit = (y == 0 || y == 2) && (x == 0 || x == 2);
            EXPECT_EQ(out.at(y, x), hit ? 100 : 0) << y << "," << x;
        }
}

TEST(BayerBox, ConstantColourPlanesComeBackUnchanged)
{
    const int levels[4] = {100, 2000, 7000, 16383};
    Image in = testsupport::Mosaic(21, 26, levels, 0), out(21, 26);
    CI2Matrix iv = in.view(), ov = out.view();
    KastenFilterBM000 f;
    ASSERT_EQ(f.Filterung(2, &iv, &ov), 0);
    EXPECT_EQ(out.samples, in.samples);
}

TEST(BayerBox, RefusalsLeaveTheOutputUntouched)
{
    struct Case {
        const char* what;
        int rows, columns, outRows, outColumns, r, result;
    };
    const Case cases[] = {
        {"r = 0", 12, 12, 12, 12, 0, -2},
        {"output of another size", 12, 12, 12, 11, 1, -1},
        {"even columns below 4r + 2", 20, 9, 20, 9, 2, -3},
        {"even rows below 4r + 2", 9, 20, 9, 20, 2, -4},
    };
    for (const Case& c : cases) {
        Image in = testsupport::Noisy(c.rows, c.columns, 500, 400);
        Image out(c.outRows, c.outColumns, 0xabcd);
        CI2Matrix iv = in.view(), ov = out.view();
        KastenFilterBM000 f;
        EXPECT_EQ(f.Filterung(c.r, &iv, &ov), c.result) << c.what;
        for (uint16_t v : out.samples)
            ASSERT_EQ(v, 0xabcd) << c.what;
    }
}

// Full-scale colour planes whose window sums pass 2^31 (r >= 91) or 2^32
// (r >= 128) keep their mean, and a near full-scale mosaic still equals
// its planes filtered one by one.
TEST(BayerBox, FullScaleWindowsKeepTheirMean)
{
    Image flat = testsupport::Flat(400, 400, 0xffff);
    for (int r : {90, 95}) {
        Image out(400, 400, 0);
        CI2Matrix iv = flat.view(), ov = out.view();
        KastenFilterBM000 f;
        ASSERT_EQ(f.Filterung(r, &iv, &ov), 0);
        for (uint16_t v : out.samples)
            ASSERT_EQ(v, 0xffff) << "radius " << r;
    }
    const int r = 130;
    Image in = testsupport::Noisy(4 * r + 10, 4 * r + 8, 60000, 5535, 3);
    Image out(in.rows, in.columns, 0);
    CI2Matrix iv = in.view(), ov = out.view();
    KastenFilterBM000 f;
    ASSERT_EQ(f.Filterung(r, &iv, &ov), 0);
    for (int py = 0; py < 2; ++py)
        for (int px = 0; px < 2; ++px) {
            Image plane = Plane(in, py, px), filtered(plane.rows, plane.columns);
            CI2Matrix pv = plane.view(), fv = filtered.view();
            KastenFilter000 k;
            ASSERT_EQ(k.Filterung(r, &pv, &fv), 0);
            EXPECT_EQ(Plane(out, py, px).samples, filtered.samples) << py << px;
        }
}
