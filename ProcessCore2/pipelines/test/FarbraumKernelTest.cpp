#include "FarbraumKernel.h"

#include "SyntheticFrames.h"

#include <gtest/gtest.h>

#include <omp.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace {

using Tripel = std::array<uint16_t, 3>;
constexpr double kEinheit[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
// Chroma of row 0 (V), luma, chroma of row 2 (U), and the inverse.
constexpr double kYuv[9] = {0.5, -0.4187, -0.0813, 0.299, 0.587, 0.114, -0.1687, -0.3313, 0.5};
constexpr double kRgb[9] = {1.402, 1, 0, -0.71414, 1, -0.34414, 0, 1, 1.772};

Tripel Einzeln(int (*kern)(int, int, int, uint16_t*, uint16_t*, uint16_t*), int maximum, Tripel t)
{
    EXPECT_EQ(kern(maximum, 1, 1, &t[0], &t[1], &t[2]), 0);
    return t;
}

Tripel Matrix(int (*kern)(int, const double*, int, int, uint16_t*, uint16_t*, uint16_t*), const double* m, Tripel t)
{
    EXPECT_EQ(kern(16383, m, 1, 1, &t[0], &t[1], &t[2]), 0);
    return t;
}

} // namespace

TEST(FarbraumKernel, YccOfGreysAndOfFullRed)
{
    struct Fall {
        Tripel rgb, ycc;
    };
    const Fall faelle[] = {
        {{1000, 1000, 1000}, {8191, 1000, 8191}},
        {{5000, 5000, 5000}, {8192, 5000, 8192}}, // the chroma weights sum to 0.0001
        {{16383, 0, 0}, {16383, 4896, 5427}},
        {{20000, 0, 0}, {16383, 4896, 5427}}, // limited to M first
    };
    for (const auto& f : faelle)
        EXPECT_EQ(Einzeln(FarbTransformation_RGB_YCC, 16383, f.rgb), f.ycc);
    EXPECT_EQ(Einzeln(FarbTransformation_YCC_RGB, 16383, {8191, 1000, 8191}), (Tripel{999, 1000, 999}));

    Tripel t{1, 2, 3};
    EXPECT_EQ(FarbTransformation_RGB_YCC(65526, 1, 1, &t[0], &t[1], &t[2]), -1);
    EXPECT_EQ(FarbTransformation_YCC_RGB(65526, 1, 1, &t[0], &t[1], &t[2]), -1);
    EXPECT_EQ(FarbTransformation_YCC_RGB(-1, 1, 1, &t[0], &t[1], &t[2]), -1);
    EXPECT_EQ(t, (Tripel{1, 2, 3}));
    EXPECT_EQ(Einzeln(FarbTransformation_RGB_YCC, 65525, {1, 2, 3})[1], 1);
}

TEST(FarbraumKernel, YuvPlanesCentreTheChromasAndComeBack)
{
    const Tripel yuv = Matrix(FarbTransformationInt_RGB_YUV, kEinheit, {100, 200, 300});
    EXPECT_EQ(yuv, (Tripel{8292, 200, 8492}));
    EXPECT_EQ(Matrix(FarbTransformationInt_YUV_RGB, kEinheit, yuv), (Tripel{100, 200, 300}));
    // Saturation both ways: the identity's chroma of a full red passes M.
    EXPECT_EQ(Matrix(FarbTransformationInt_RGB_YUV, kEinheit, {16383, 0, 0}), (Tripel{16383, 0, 8192}));

    // Each output is the fixed-point sum of its row, centred for the chromas.
    std::vector<uint16_t> e[3];
    for (int k = 0; k < 3; ++k)
        e[k] = fixtures::Random(1, 500, uint32_t(k + 30), 0xffff);
    std::vector<uint16_t> f[3] = {e[0], e[1], e[2]};
    ASSERT_EQ(FarbTransformationInt_RGB_YUV(16383, kYuv, 500, 1, f[0].data(), f[1].data(), f[2].data()), 0);
    for (std::size_t i = 0; i < 500; ++i) {
        const long x[3] = {std::min<long>(e[0][i], 16383), std::min<long>(e[1][i], 16383), std::min<long>(e[2][i], 16383)};
        for (int r = 0; r < 3; ++r) {
            long s = r == 1 ? 0 : 8192L * 1024;
            for (int c = 0; c < 3; ++c)
                s += long(kYuv[3 * r + c] * 1024) * x[c];
            ASSERT_EQ(f[r][i], s < 0 ? 0 : s > 16383L * 1024 ? 16383 : s >> 10) << r << " " << i;
        }
    }

    // A real matrix pair returns colours within the fixed-point error
    // (coefficients are truncated, not rounded: the luma row sums to 1023/1024
    // and the chroma rows miss 0 by a unit, about 0.2 % of M in all).
    std::vector<uint16_t> p[3];
    for (int k = 0; k < 3; ++k)
        p[k] = fixtures::Random(1, 3000, uint32_t(k + 7), 16383);
    std::vector<uint16_t> q[3] = {p[0], p[1], p[2]};
    ASSERT_EQ(FarbTransformationInt_RGB_YUV(16383, kYuv, 1000, 3, q[0].data(), q[1].data(), q[2].data()), 0);
    ASSERT_EQ(FarbTransformationInt_YUV_RGB(16383, kRgb, 3, 1000, q[0].data(), q[1].data(), q[2].data()), 0);
    for (int k = 0; k < 3; ++k)
        for (std::size_t i = 0; i < p[k].size(); ++i)
            if (q[k][i] != 0 && q[k][i] != 16383) { // not clipped on the way
                ASSERT_LE(std::abs(int(q[k][i]) - int(p[k][i])), 40) << k << " " << i;
            }
}

TEST(FarbraumKernel, EightBitImagesConvertOnlyFromTheirOwnCode)
{
    std::vector<uint8_t> px = {10, 20, 30};
    C3I1Matrix bild;
    bild.rows = bild.columns = 1;
    bild.data = px.data();
    ASSERT_EQ(FarbTransformationInt_RGB_YUV8(kEinheit, bild), 0);
    EXPECT_EQ(px, (std::vector<uint8_t>{138, 20, 158}));
    EXPECT_EQ(bild.farbFormat, 10);
    EXPECT_EQ(FarbTransformationInt_RGB_YUV8(kEinheit, bild), 1);
    EXPECT_EQ(FarbTransformationInt_RGB_YUV422(kEinheit, bild), 1);
    ASSERT_EQ(FarbTransformationInt_YUV_RGB8(kEinheit, bild), 0);
    EXPECT_EQ(px, (std::vector<uint8_t>{10, 20, 30}));
    EXPECT_EQ(bild.farbFormat, 0);
    EXPECT_EQ(FarbTransformationInt_YUV_RGB8(kEinheit, bild), 1);
    EXPECT_EQ(px, (std::vector<uint8_t>{10, 20, 30}));
}

TEST(FarbraumKernel, PackedYuvCountsPixelsAcrossRowEnds)
{
    // 2 x 3 pixels: the second row starts at pixel 3, an odd count, so its
    // first pixel carries the chroma of matrix row 0 (here red + 128).
    std::vector<uint8_t> px;
    for (int k = 0; k < 6; ++k)
        px.insert(px.end(), {uint8_t(10 + k), uint8_t(50 + k), uint8_t(90 + k)});
    C3I1Matrix bild;
    bild.rows = 2;
    bild.columns = 3;
    bild.data = px.data();
    ASSERT_EQ(FarbTransformationInt_RGB_YUV422(kEinheit, bild), 0);
    EXPECT_EQ(bild.farbFormat, 11);
    const std::vector<uint8_t> erwartet = {218, 50, 139, 51, 220, 52, 141, 53, 222, 54, 143, 55};
    EXPECT_EQ(std::vector<uint8_t>(px.begin(), px.begin() + 12), erwartet);
}

TEST(FarbraumKernel, SameResultOnOneAndFourThreads)
{
    auto lauf = [](int threads) {
        std::vector<uint16_t> p[3];
        for (int k = 0; k < 3; ++k)
            p[k] = fixtures::Random(300, 400, uint32_t(k + 1), 16383);
        std::vector<uint8_t> rgb(300 * 400 * 3);
        for (std::size_t i = 0; i < rgb.size(); ++i)
            rgb[i] = uint8_t(p[i % 3][i / 3] >> 6);
        C3I1Matrix bild;
        bild.rows = 300;
        bild.columns = 400;
        bild.data = rgb.data();
        const int vorher = omp_get_max_threads();
        omp_set_num_threads(threads);
        EXPECT_EQ(0, FarbTransformationInt_RGB_YUV(16383, kYuv, 400, 300, p[0].data(), p[1].data(), p[2].data()));
        EXPECT_EQ(0, FarbTransformation_YCC_RGB(16383, 400, 300, p[0].data(), p[1].data(), p[2].data()));
        EXPECT_EQ(0, FarbTransformationInt_RGB_YUV8(kYuv, bild));
        omp_set_num_threads(vorher);
        return std::make_tuple(p[0], p[1], p[2], rgb);
    };
    EXPECT_TRUE(lauf(1) == lauf(4));
}

TEST(FarbraumKernel, PackedYuvInPlaceMatchesASeparateOutputOnAnyThreadCount)
{
    // Sizes below, at and well past the pixels packed on one thread, so the
    // in-place steps that run on all cores are several and split in chunks.
    struct Fall {
        int rows, columns;
    };
    const Fall faelle[] = {{1, 1}, {1, 7}, {3, 5}, {128, 128}, {97, 300}, {300, 401}};
    for (const Fall& f : faelle) {
        const std::size_t n = std::size_t(f.rows) * std::size_t(f.columns);
        std::vector<uint8_t> rgb(3 * n);
        for (std::size_t i = 0; i < rgb.size(); ++i)
            rgb[i] = uint8_t((i * 2654435761u) >> 13);
        // The plain form: every pixel read from an untouched copy.
        std::vector<uint8_t> erwartet(2 * n);
        for (std::size_t k = 0; k < n; ++k) {
            const double* zeile = (k & 1) ? kYuv : kYuv + 6;
            auto byte = [](double c0, double c1, double c2, const uint8_t* p, int64_t plus) {
                const int64_t v = int64_t(c0 * 1024.0) * p[0] + int64_t(c1 * 1024.0) * p[1] +
                                  int64_t(c2 * 1024.0) * p[2] + plus;
                return uint8_t(std::clamp<int64_t>(v, 0, 255 * 1024) >> 10);
            };
            erwartet[2 * k] = byte(zeile[0], zeile[1], zeile[2], &rgb[3 * k], 128 * 1024);
            erwartet[2 * k + 1] = byte(kYuv[3], kYuv[4], kYuv[5], &rgb[3 * k], 0);
        }
        for (int threads : {1, 4}) {
            std::vector<uint8_t> px = rgb;
            C3I1Matrix bild;
            bild.rows = f.rows;
            bild.columns = f.columns;
            bild.data = px.data();
            const int vorher = omp_get_max_threads();
            omp_set_num_threads(threads);
            ASSERT_EQ(FarbTransformationInt_RGB_YUV422(kYuv, bild), 0);
            omp_set_num_threads(vorher);
            EXPECT_TRUE(std::equal(erwartet.begin(), erwartet.end(), px.begin()))
                << f.rows << " x " << f.columns << " on " << threads << " threads";
            // Behind the packed pairs the last third keeps its RGB bytes.
            EXPECT_TRUE(std::equal(px.begin() + std::ptrdiff_t(2 * n), px.end(), rgb.begin() + std::ptrdiff_t(2 * n)));
        }
    }
}
