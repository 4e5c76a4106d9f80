#include "BildHistogramme.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using testsupport::Image;

namespace {

Image Reihe(std::vector<uint16_t> v)
{
    Image img(1, int(v.size()));
    img.samples = std::move(v);
    return img;
}

// Three planes of one size, owned by the test.
struct Ebenen {
    Image p[3];
    C3I2Matrizen m;
    Ebenen(int rows, int cols, int a = 0, int b = 0, int c = 0)
        : p{Image(rows, cols, uint16_t(a)), Image(rows, cols, uint16_t(b)), Image(rows, cols, uint16_t(c))}
    {
        m.Init(rows, cols, p[0].samples.data(), p[1].samples.data(), p[2].samples.data());
    }
    void Setzen(int row, int col, int a, int b, int c)
    {
        p[0].at(row, col) = uint16_t(a);
        p[1].at(row, col) = uint16_t(b);
        p[2].at(row, col) = uint16_t(c);
    }
};

} // namespace

TEST(BildHistogramme, HistogramUsesAtMostMaxValuePlusOneCounters)
{
    Image img = Reihe({0, 7, 255, 300, 300});
    std::vector<int> h(1024, -1);
    EXPECT_EQ(0, BildHistogramm(img.view(), 255, 1024, h.data()));
    EXPECT_EQ(h[0], 1);
    EXPECT_EQ(h[7], 1);
    EXPECT_EQ(h[255], 3);
    EXPECT_EQ(h[1], 0);
    EXPECT_EQ(h[256], -1);

    // Fewer bins than values: the last counts everything above.
    std::vector<int> k(4, -1);
    EXPECT_EQ(0, BildHistogramm(img.view(), 255, 4, k.data()));
    EXPECT_EQ(k, (std::vector<int>{1, 0, 0, 4}));
}

TEST(BildHistogramme, PercentileFromTheTop)
{
    Image img = Reihe({5, 6, 7, 8, 9, 10, 11, 12, 13, 14});
    struct Fall {
        int top;
        double percent;
        int level;
    };
    const Fall faelle[] = {
        {20, 100.0, 20},  // every sample at or below the top
        {20, 0.0, 4},     // one below the smallest sample
        {20, 50.0, 9},    // five samples at or below 9
        {20, 55.0, 9},
        {20, 60.0, 10},
        {10, 0.0, 4},     // samples above the top count as the top
        {10, 90.0, 9},
    };
    for (const Fall& f : faelle) {
        int level = -1;
        EXPECT_EQ(0, BildPerzentil(img.view(), f.top, f.percent, &level));
        EXPECT_EQ(level, f.level) << f.top << " " << f.percent;
    }
    Image null = Reihe({0, 3, 3});
    int level = -1;
    EXPECT_EQ(0, BildPerzentil(null.view(), 10, 0.0, &level));
    EXPECT_EQ(level, 0);
}

TEST(BildHistogramme, BayerPercentilesPairColumnsWithinARow)
{
    // Five columns: the last column of each row belongs to no cell; it holds
    // the smallest values, so counting it anywhere would show.
    Image img(3, 5);
    const uint16_t rows[3][5] = {{10, 30, 20, 40, 1}, {50, 70, 60, 80, 1}, {1, 1, 1, 1, 1}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 5; ++c)
            img.at(r, c) = rows[r][c];
    int levels[4] = {-1, -1, -1, -1};
    EXPECT_EQ(0, BayerPerzentile(img.view(), 100, 0.0, levels));
    EXPECT_EQ(levels[0], 9);
    EXPECT_EQ(levels[1], 29);
    EXPECT_EQ(levels[2], 49);
    EXPECT_EQ(levels[3], 69);
    // Half of two samples: the level just below the larger one.
    EXPECT_EQ(0, BayerPerzentile(img.view(), 100, 50.0, levels));
    EXPECT_EQ(levels[0], 19);
    EXPECT_EQ(levels[3], 79);
}

TEST(BildHistogramme, LogChromaHistogramCentresGreyAndSkipsWhatLeavesTheTable)
{
    // 64 columns: g = 32, and 1024 = 32 * 2^5 gives the shift 5.
    Ebenen grau(300, 300, 320, 320, 320);
    grau.Setzen(0, 0, 100, 320, 320);   // not above the offset after the shift
    grau.Setzen(0, 1, 1024, 320, 320);  // at the limit
    Image hist(64, 64, 7);
    CI2Matrix h = hist.view();
    EXPECT_EQ(0, LogChromatizitaetsHistogramm(1024, 100, grau.m, h));
    EXPECT_EQ(hist.at(32, 32), 65534);  // 89998 grey pixels saturate
    uint32_t sum = 0;
    for (uint16_t v : hist.samples)
        sum += v;
    EXPECT_EQ(sum, 65534u);

    // A negative offset shifts samples past the table: they are skipped.
    Ebenen weit(1, 2, 900, 900, 900);
    weit.Setzen(0, 1, 10, 10, 10);
    EXPECT_EQ(0, LogChromatizitaetsHistogramm(1024, -200, weit.m, h));
    sum = 0;
    for (uint16_t v : hist.samples)
        sum += v;
    EXPECT_EQ(sum, 1u);
    EXPECT_EQ(hist.at(32, 32), 1);
}

TEST(BildHistogramme, ColourPairHistogramsCountInsideThePlanesOnly)
{
    Ebenen src(1, 4);
    src.Setzen(0, 0, 640, 1280, 1920);     // >> 6: 10, 20, 30
    src.Setzen(0, 1, 640, 1280, 16384);    // at the limit: not counted
    src.Setzen(0, 2, 64, 64, 1599);        // row 24 lies below 16 rows
    src.Setzen(0, 3, 64, 128, 192);
    Ebenen hist(16, 256, 9, 9, 9);
    EXPECT_EQ(0, FarbPaarHistogramme(16384, src.m, hist.m));
    // (row, column) = (P1, P0), (P2, P0), (P2, P1), each >> 6.
    EXPECT_EQ(hist.p[0].at(2, 1), 1);
    EXPECT_EQ(hist.p[0].at(1, 1), 1);
    EXPECT_EQ(hist.p[1].at(3, 1), 1);
    EXPECT_EQ(hist.p[2].at(3, 2), 1);
    uint32_t sums[3] = {0, 0, 0};
    for (int k = 0; k < 3; ++k)
        for (uint16_t v : hist.p[k].samples)
            sums[k] += v;
    // Pixel 0 lands in rows 20 and 30 and pixel 2's plane-2 rows in 24,
    // all outside the 16 rows.
    EXPECT_EQ(sums[0], 2u);
    EXPECT_EQ(sums[1], 1u);
    EXPECT_EQ(sums[2], 1u);
}

TEST(BildHistogramme, GeometricMeanColour)
{
    for (int methode : {0, 1, 2}) {
        double mean[3] = {0, 0, 0};
        Ebenen schwarz(4, 4);
        EXPECT_EQ(0, GeometrischesFarbMittel(1024, schwarz.m, mean, methode));
        EXPECT_EQ(mean[0], 1.0);
        EXPECT_EQ(mean[1], 1.0);
        EXPECT_EQ(mean[2], 1.0);

        Ebenen konstant(4, 4, 100, 200, 400);
        konstant.Setzen(0, 0, 100, 1024, 400);  // at n: skipped
        EXPECT_EQ(0, GeometrischesFarbMittel(1024, konstant.m, mean, methode));
        EXPECT_NEAR(mean[0], 100, 1) << methode;
        EXPECT_NEAR(mean[1], 200, 2) << methode;
        EXPECT_NEAR(mean[2], 400, 3) << methode;

        EXPECT_EQ(0, GeometrischesFarbMittel(1, konstant.m, mean, methode));
        EXPECT_EQ(mean[0], 1.0);
    }

    // Two pixels: the geometric mean of 100 and 400 is 200.
    Ebenen zwei(1, 2, 100, 100, 100);
    zwei.Setzen(0, 1, 400, 400, 400);
    double mean[3];
    EXPECT_EQ(0, GeometrischesFarbMittel(16383, zwei.m, mean, 0));
    EXPECT_NEAR(mean[0], 200, 1);
}
