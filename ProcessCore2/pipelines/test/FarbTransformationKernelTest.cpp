#include "FarbTransformationKernel.h"
#include "FarbtransformationsKoeffizienten000.h"

#include "SyntheticFrames.h"

#include <gtest/gtest.h>

#include <omp.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

constexpr double kEinheit[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
// Mixing with negative entries, as real camera matrices have.
constexpr double kMisch[9] = {1.6, -0.45, -0.15, -0.3, 1.5, -0.2, 0.05, -0.55, 1.5};

struct Ebenen {
    std::vector<uint16_t> p[3];
    explicit Ebenen(std::vector<std::array<uint16_t, 3>> pixel)
    {
        for (const auto& x : pixel)
            for (int k = 0; k < 3; ++k)
                p[k].push_back(x[k]);
    }
    Ebenen(int n, uint32_t seed, int maximum)
    {
        for (int k = 0; k < 3; ++k)
            p[k] = fixtures::Random(1, n, seed + uint32_t(k), maximum);
    }
    int n() const { return int(p[0].size()); }
    std::array<uint16_t, 3> at(int i) const { return {p[0][i], p[1][i], p[2][i]}; }
};

using Pixel = std::array<uint16_t, 3>;

} // namespace

TEST(FarbtransformationsKoeffizienten, RoundsTowardZeroForNegativeEntries)
{
    EXPECT_EQ(FestkommaKoeffizient(-0.3), -306);
    EXPECT_EQ(FestkommaKoeffizient(0.3), 307);
    EXPECT_EQ(FestkommaKoeffizient(1e12), INT32_MAX);

    const double m[9] = {-0.3, 0.3, 1, 0, 0, 0, 0, 0, 0};
    FarbtransformationsKoeffizienten000 k;
    ASSERT_EQ(k.Init(0, 4095, m), 0);
    EXPECT_EQ(k.koeffizienten[0], -306);
    EXPECT_EQ(k.koeffizienten[1], 307);
    EXPECT_EQ(k.koeffizienten[2], 1024);
    EXPECT_EQ(k.schwelle, 4095 * 1024);
}

TEST(FarbtransformationsKoeffizienten, ThresholdFollowsTheWeakestRowOfTheLimitedWhite)
{
    const double m[9] = {1, 0, 0, 0, 2, 0, 0, 0, 4.0 / 3.0};
    const int limits[3] = {16383, 8191, 12287};
    FarbtransformationsKoeffizienten000 k;
    ASSERT_EQ(k.InitMitKanalgrenzen(0, limits, m), 0);
    EXPECT_EQ(k.koeffizienten[0], 1024);
    EXPECT_EQ(k.koeffizienten[4], 2048);
    EXPECT_EQ(k.koeffizienten[8], 1365);
    EXPECT_EQ(k.lmax, 16383);
    EXPECT_EQ(k.vollausschlag, 16776192);
    // S = 16776192, 16775168, 16771755: the blue row is the weakest.
    EXPECT_EQ(k.schwelle, 16771754);

    // However small one limit is, the threshold stays at 99.61 % of full scale.
    const int klein[3] = {100, 16383, 16383};
    ASSERT_EQ(k.InitMitKanalgrenzen(0, klein, m), 0);
    EXPECT_EQ(k.schwelle, 16710764);

    // The limits shrink with the offset: L - L * offset / Lmax.
    const int mitte[3] = {16383, 8191, 12287};
    ASSERT_EQ(k.InitMitKanalgrenzen(1000, mitte, kEinheit), 0);
    EXPECT_EQ(k.eingangsgrenzen[0], 15383);
    EXPECT_EQ(k.eingangsgrenzen[1], 8191 - 8191 * 1000 / 16383);
    EXPECT_EQ(k.offset, 1000);

    // The 8-bit pair follows the output maximum and leaves the plain pair alone.
    FarbtransformationsKoeffizienten000 a;
    const int acht[3] = {255, 255, 255};
    ASSERT_EQ(a.InitMitAusgabegrenze(0, acht, 255, kEinheit), 0);
    EXPECT_EQ(a.vollausschlag8, 255 * 1024);
    EXPECT_EQ(a.schwelle8, 255 * 1024 - 1);
    EXPECT_EQ(a.schwelle, 0);
    ASSERT_EQ(a.InitMitAusgabeskalierung(0, limits, 255, kEinheit), 0);
    EXPECT_EQ(a.koeffizienten[0], static_cast<int>(255.0 / 16383.0 * 1024 + 0.5));
}

TEST(FarbTransformationInt, IdentityKeepsValuesAndClampsAboveTheMaximum)
{
    Ebenen e({{0, 4095, 4096}, {65535, 17, 4000}});
    ASSERT_EQ(FarbTransformationInt_3x3(4095, kEinheit, 2, 1, e.p[0].data(), e.p[1].data(), e.p[2].data()), 0);
    EXPECT_EQ(e.at(0), (Pixel{0, 4095, 4095}));
    EXPECT_EQ(e.at(1), (Pixel{4095, 17, 4000}));
}

TEST(FarbTransformationInt, OffsetInputsStayNegativeAndTheTopComesBackToFullScale)
{
    // Offset 100, maximum 4095: d = 4095 / 3995 gives coefficients 1050 and 525.
    const double m[9] = {1, 0, 0, 0.5, 0.5, 0, 0, 0, 1};
    Ebenen e({{1100, 50, 4095}});
    ASSERT_EQ(FarbTransformationInt_3x3mO(100, 4095, m, 1, 1, e.p[0].data(), e.p[1].data(), e.p[2].data()), 0);
    // Green: (525 * 1000 + 525 * -50) >> 10; raised to 0 the input would give 512.
    EXPECT_EQ(e.at(0), (Pixel{1025, 487, 4095}));
}

TEST(FarbTransformationInt, LimitedWhiteStaysWhite)
{
    const double m[9] = {1, 0, 0, 0, 2, 0, 0, 0, 4.0 / 3.0};
    const int limits[3] = {16383, 8191, 12287};
    Ebenen e({{16383, 16383, 16383}, {8000, 4000, 6000}});
    ASSERT_EQ(FarbTransformationInt_3x3mG(limits, m, 1, 2, e.p[0].data(), e.p[1].data(), e.p[2].data()), 0);
    EXPECT_EQ(e.at(0), (Pixel{16383, 16383, 16383}));
    EXPECT_EQ(e.at(1), (Pixel{8000, 8000, 1365 * 6000 >> 10}));
}

TEST(FarbTransformationInt, TableFormsIndexByTheClampedAccumulator)
{
    std::vector<uint16_t> t(4096);
    for (int i = 0; i < 4096; ++i)
        t[i] = uint16_t(10000 + i);
    const double m[9] = {2, 0, 0, 0, -1, 0, 0, 0, 1};
    const int limits[3] = {4095, 4095, 2000};
    for (int form = 0; form < 3; ++form) {
        Ebenen e({{3000, 5, 3000}});
        uint16_t *a = e.p[0].data(), *b = e.p[1].data(), *c = e.p[2].data();
        if (form == 0)
            ASSERT_EQ(FarbTransformationInt_3x3Lut(4095, m, 1, 1, a, b, c, t.data()), 0);
        else if (form == 1)
            ASSERT_EQ(FarbTransformationInt_3x3mGLut(limits, m, 1, 1, a, b, c, t.data()), 0);
        else
            ASSERT_EQ(FarbTransformationInt_3x3mOLut(0, 4095, m, 1, 1, a, b, c, t.data()), 0);
        // Red saturates to the last entry, green is negative: entry 0.
        EXPECT_EQ(e.at(0)[0], 10000 + 4095) << form;
        EXPECT_EQ(e.at(0)[1], 10000) << form;
        EXPECT_EQ(e.at(0)[2], 10000 + (form == 1 ? 2000 : 3000)) << form;
    }
}

TEST(FarbTransformationInt, RefusesAnOffsetThatLeavesNoRange)
{
    const int limits[3] = {4095, 2000, 100};
    std::vector<uint16_t> t(4096, 7);
    Ebenen e({{1, 2, 3}});
    uint16_t *a = e.p[0].data(), *b = e.p[1].data(), *c = e.p[2].data();
    EXPECT_EQ(FarbTransformationInt_3x3mO(4095, 4095, kEinheit, 1, 1, a, b, c), -1);
    EXPECT_EQ(FarbTransformationInt_3x3mOLut(5000, 4095, kEinheit, 1, 1, a, b, c, t.data()), -1);
    EXPECT_EQ(FarbTransformationInt_3x3mOmG(4095, limits, kEinheit, 1, 1, a, b, c), -1);
    EXPECT_EQ(FarbTransformationInt_3x3mOmGLut(4095, limits, kEinheit, 1, 1, a, b, c, t.data()), -1);
    EXPECT_EQ(FarbTransformationInt_3x3(0, kEinheit, 1, 1, a, b, c), -1);
    EXPECT_EQ(e.at(0), (Pixel{1, 2, 3}));
}

TEST(FarbTransformationInt, WideSumsAreExact)
{
    // Coefficients of 40 x 1024 on 16-bit inputs pass 2^31; the sums must not wrap.
    const double m[9] = {40, -39.5, 0, 0, 1, 0, 0, 0, 1};
    const int limits[3] = {65535, 65535, 65535};
    Ebenen e({{60000, 59900, 0}, {60000, 61000, 0}});
    ASSERT_EQ(FarbTransformationInt_3x3mG(limits, m, 2, 1, e.p[0].data(), e.p[1].data(), e.p[2].data()), 0);
    // -39.5 x 1024 + 0.5 truncates to -40447.
    EXPECT_EQ(e.at(0)[0], (int64_t(40960) * 60000 - int64_t(40447) * 59900) >> 10);
    EXPECT_EQ(e.at(1)[0], 0);
}

TEST(FarbTransformationPaar, ChoosesTheFirstMatrixOnlyWhereTheComparisonHoldsStrictly)
{
    const double erste[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    struct Fall {
        int (*kernel)(int, const double*, const double*, int, int, uint16_t*, uint16_t*, uint16_t*);
        Pixel ersteMatrix, zweiteMatrix;
    };
    const Fall faelle[] = {
        {FarbTransformationIntRB_3x3, {100, 500, 200}, {200, 500, 200}},
        {FarbTransformationIntBG_3x3, {300, 500, 200}, {300, 500, 500}},
        {FarbTransformationIntRG_3x3, {100, 500, 200}, {500, 500, 200}},
    };
    for (const auto& f : faelle) {
        Ebenen e({f.ersteMatrix, f.zweiteMatrix});
        ASSERT_EQ(f.kernel(4095, erste, kEinheit, 2, 1, e.p[0].data(), e.p[1].data(), e.p[2].data()), 0);
        EXPECT_EQ(e.at(0), (Pixel{0, 0, 0}));
        EXPECT_EQ(e.at(1), f.zweiteMatrix);
    }
}

TEST(FarbTransformationGleitkomma, TableFormEqualsDoubleAndFloatIsClose)
{
    Ebenen d(5000, 11, 16383);
    d.p[0][0] = 65535; // above the maximum: clamped first
    Ebenen t = d, f = d;
    ASSERT_EQ(FarbTransformationDouble_3x3(16383, kMisch, 50, 100, d.p[0].data(), d.p[1].data(), d.p[2].data()), 0);
    ASSERT_EQ(FarbTransformationEinfach_3x3(16383, kMisch, 100, 50, t.p[0].data(), t.p[1].data(), t.p[2].data()), 0);
    ASSERT_EQ(FarbTransformationFloat_3x3(16383, kMisch, 100, 50, f.p[0].data(), f.p[1].data(), f.p[2].data()), 0);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(t.p[k], d.p[k]);
        for (int i = 0; i < d.n(); ++i)
            ASSERT_NEAR(f.p[k][i], d.p[k][i], 1);
    }
    EXPECT_EQ(d.at(0)[0], 16383);

    Ebenen klein({{3, 2, 1}});
    const double neg[9] = {-1, 0, 0, 0, 1, 0, 0, 0, 0.5};
    for (auto* kernel : {FarbTransformationDouble_3x3, FarbTransformationFloat_3x3, FarbTransformationEinfach_3x3}) {
        Ebenen e = klein;
        ASSERT_EQ(kernel(255, neg, 1, 1, e.p[0].data(), e.p[1].data(), e.p[2].data()), 0);
        EXPECT_EQ(e.at(0), (Pixel{0, 2, 0}));
    }

    Ebenen gross({{1, 2, 3}});
    EXPECT_EQ(FarbTransformationEinfach_3x3(65526, kEinheit, 1, 1, gross.p[0].data(), gross.p[1].data(),
                                            gross.p[2].data()),
              -1);
    EXPECT_EQ(FarbTransformationEinfach_3x3(-1, kEinheit, 1, 1, gross.p[0].data(), gross.p[1].data(),
                                            gross.p[2].data()),
              -1);
    EXPECT_EQ(gross.at(0), (Pixel{1, 2, 3}));
    EXPECT_EQ(FarbTransformationEinfach_3x3(65525, kEinheit, 1, 1, gross.p[0].data(), gross.p[1].data(),
                                            gross.p[2].data()),
              0);
    EXPECT_EQ(gross.at(0), (Pixel{1, 2, 3}));
}

TEST(FarbGamutKorrektur, LiftsThePixelByItsLargestExcessUpToTheMaximum)
{
    std::vector<uint16_t> t(65536);
    for (int i = 0; i < 65536; ++i)
        t[i] = uint16_t(i);
    Ebenen e({{50, 150, 300}, {1000, 3990, 10}});
    CI2Matrix a{1, 2, e.p[0].data()}, b{1, 2, e.p[1].data()}, c{1, 2, e.p[2].data()};
    EXPECT_EQ(a.FarbGamutKorrektur(b, c, 4000, t.data()), 1);
    EXPECT_EQ(e.at(0), (Pixel{50, 150, 300}));

    t[150] = 160; // excess 10
    t[300] = 303;
    t[3990] = 3995;
    EXPECT_EQ(a.FarbGamutKorrektur(b, c, 4000, t.data()), 1);
    EXPECT_EQ(e.at(0), (Pixel{60, 160, 310}));
    EXPECT_EQ(e.at(1), (Pixel{1005, 3995, 15}));
    // Differences survive only until a value meets the maximum.
    t[3995] = 4010;
    EXPECT_EQ(a.FarbGamutKorrektur(b, c, 4000, t.data()), 1);
    EXPECT_EQ(e.at(1), (Pixel{1020, 4000, 30}));

    const auto vorher = e.p;
    EXPECT_EQ(a.FarbGamutKorrektur(b, c, 65536, t.data()), 2);
    EXPECT_EQ(a.FarbGamutKorrektur(b, c, -1, t.data()), 1);
    CI2Matrix kurz{1, 1, e.p[2].data()};
    EXPECT_EQ(a.FarbGamutKorrektur(b, kurz, 4000, t.data()), 1);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(e.p[k], vorher[k]);
}

TEST(FarbTransformationIntLut3x3mOmG, WritesTheWindowInEitherByteOrder)
{
    // Source 3 x 4, window from (1, 1) of the target's 2 x 3 pixels.
    std::vector<uint16_t> r(12), g(12), b(12);
    for (int i = 0; i < 12; ++i) {
        r[i] = uint16_t(10 * i);
        g[i] = uint16_t(10 * i + 1);
        b[i] = uint16_t(10 * i + 2);
    }
    r[5] = 4095; // saturates
    C3I2Matrizen src;
    src.Init(3, 4, r.data(), g.data(), b.data());
    std::vector<uint16_t> t(4096);
    for (int i = 0; i < 4096; ++i)
        t[i] = uint16_t(0x300 + (i & 0xff)); // only the low byte reaches the image
    const int limits[3] = {4095, 4095, 4095};
    const int origin[2] = {1, 1};
    const double m[9] = {1.001, 0, 0, 0, 1, 0, 0, 0, 1};

    std::vector<uint8_t> out(18, 0xee);
    C3I1Matrix dst;
    dst.rows = 2;
    dst.columns = 3;
    dst.data = out.data();
    ASSERT_EQ(FarbTransformationIntLut_3x3mOmG(0, limits, m, origin, src, dst, t.data()), 0);
    // Pixel (0, 0) is source 5: red saturated; pixel (0, 1) is source 6.
    EXPECT_EQ(out[0], 4095 & 0xff);
    EXPECT_EQ(out[1], 51);
    EXPECT_EQ(out[2], 52);
    EXPECT_EQ(out[3], (1025 * 60 >> 10) & 0xff);
    EXPECT_EQ(out[15], (1025 * 110 >> 10) & 0xff);
    EXPECT_EQ(out[17], 112);

    dst.farbFormat = 1;
    ASSERT_EQ(FarbTransformationIntLut_3x3mOmG(0, limits, m, origin, src, dst, t.data()), 0);
    FarbtransformationsKoeffizienten000 k;
    EXPECT_EQ(0, k.InitMitKanalgrenzen(0, limits, m));
    EXPECT_EQ(out[2], (k.schwelle >> 10) & 0xff); // saturated red, last byte
    EXPECT_EQ(out[0], 52);
    EXPECT_EQ(out[5], (1025 * 60 >> 10) & 0xff);

    const std::vector<uint8_t> vorher = out;
    dst.columns = 4; // one column past the source
    EXPECT_EQ(FarbTransformationIntLut_3x3mOmG(0, limits, m, origin, src, dst, t.data()), 1);
    dst.columns = 3;
    dst.farbFormat = 10;
    EXPECT_EQ(FarbTransformationIntLut_3x3mOmG(0, limits, m, origin, src, dst, t.data()), 1);
    dst.farbFormat = 0;
    const int unten[2] = {2, 0};
    EXPECT_EQ(FarbTransformationIntLut_3x3mOmG(0, limits, m, unten, src, dst, t.data()), 1);
    const int negativ[2] = {-1, 0};
    EXPECT_EQ(FarbTransformationIntLut_3x3mOmG(0, limits, m, negativ, src, dst, t.data()), 1);
    EXPECT_EQ(out, vorher);
}

TEST(FarbTransformationInt, PlainFormEqualsTheIdentityTable)
{
    // The plain forms take narrower arithmetic where the bounds allow it;
    // the table forms never do, so an identity table must give the same.
    std::vector<uint16_t> t(16384);
    for (int i = 0; i < 16384; ++i)
        t[i] = uint16_t(i);
    const int limits[3] = {16383, 9000, 12000};
    Ebenen a(20000, 8, 16383);
    a.p[1][0] = 65535;
    Ebenen b = a, c = a, d = a;
    ASSERT_EQ(FarbTransformationInt_3x3mOmG(300, limits, kMisch, 100, 200, a.p[0].data(), a.p[1].data(),
                                            a.p[2].data()),
              0);
    ASSERT_EQ(FarbTransformationInt_3x3mOmGLut(300, limits, kMisch, 100, 200, b.p[0].data(), b.p[1].data(),
                                               b.p[2].data(), t.data()),
              0);
    ASSERT_EQ(FarbTransformationInt_3x3(16383, kMisch, 100, 200, c.p[0].data(), c.p[1].data(), c.p[2].data()), 0);
    ASSERT_EQ(FarbTransformationInt_3x3Lut(16383, kMisch, 100, 200, d.p[0].data(), d.p[1].data(), d.p[2].data(),
                                           t.data()),
              0);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(a.p[k], b.p[k]);
        EXPECT_EQ(c.p[k], d.p[k]);
    }
}

TEST(FarbTransformationInt, SameResultOnOneAndFourThreads)
{
    const int limits[3] = {16383, 12000, 14000};
    std::vector<uint16_t> t(16384);
    for (int i = 0; i < 16384; ++i)
        t[i] = uint16_t(i / 3);
    Ebenen eins(300000, 5, 16383);
    Ebenen vier = eins;
    const int threads = omp_get_max_threads();
    omp_set_num_threads(1);
    EXPECT_EQ(0, FarbTransformationInt_3x3mOmGLut(64, limits, kMisch, 600, 500, eins.p[0].data(), eins.p[1].data(),
                                     eins.p[2].data(), t.data()));
    EXPECT_EQ(0, FarbTransformationDouble_3x3(16383, kMisch, 600, 500, eins.p[0].data(), eins.p[1].data(), eins.p[2].data()));
    omp_set_num_threads(4);
    EXPECT_EQ(0, FarbTransformationInt_3x3mOmGLut(64, limits, kMisch, 600, 500, vier.p[0].data(), vier.p[1].data(),
                                     vier.p[2].data(), t.data()));
    EXPECT_EQ(0, FarbTransformationDouble_3x3(16383, kMisch, 600, 500, vier.p[0].data(), vier.p[1].data(), vier.p[2].data()));
    omp_set_num_threads(threads);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(eins.p[k], vier.p[k]);
}
