/*
 * Pins down expected entries of precomputed tables and of the counting code that goes with them:
 * root and damping tables, class weights, fuzzy ramps, tone curves and image histograms. The tests
 * build a table, compare a few hand-computed entries, and then try the limits: refused settings,
 * clamped indices and empty counts. Where a class has both Init and Update, the raw table pointer
 * is compared across calls to prove that unchanged settings keep the built table. The histogram
 * tests prefill or reuse their output arrays, so what a call leaves untouched matters as much as
 * what it writes.
 */
#include "CFuzzySet2.h"
#include "CI2Matrix.h"
#include "CIPPxlKls.h"
#include "DaempfungsLut000.h"
#include "HistogrammKurven.h"
#include "WurzelLuts000.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

TEST(WurzelLuts000, TablesAreNormalisedAtTheKnee)
{
    WurzelLuts000 w;
    ASSERT_EQ(w.Init(16, 8, 8, 0x3fff), 0);
    // The expected values follow 256 * sqrt(16 / i) for invers and 256 * sqrt(i / 16) for wurzel.
    // Index 64 gives 256 * 4 / 8 = 128 and 256 * 8 / 4 = 512. At the knee both are 256, and
    // invers[0] is held at 256 too, where the formula would divide by zero.
    EXPECT_EQ(w.invers[0], 256);
    EXPECT_EQ(w.invers[16], 256);
    EXPECT_EQ(w.invers[64], 128);
    EXPECT_EQ(w.wurzel[16], 256);
    EXPECT_EQ(w.wurzel[64], 512);
    EXPECT_EQ(w.wurzel[0], 0);

    const uint16_t* vorher = w.wurzel.get();
    EXPECT_EQ(0, w.Update(16, 8, 8, 0x3fff));
    EXPECT_EQ(w.wurzel.get(), vorher) << "same settings: no rebuild";
    EXPECT_EQ(0, w.Update(16, 8, 8, 100));
    EXPECT_EQ(w.groesster, 100);
    // 256 * 4 / 10 + 0.5 = 102.9, which the cast cuts to 102.
    EXPECT_EQ(w.invers[100], uint16_t(256.0 * 4.0 / 10.0 + 0.5));

    EXPECT_EQ(w.Init(0, 8, 8, 100), -1) << "a knee below 1 has no normalisation";
    // A refused Init must leave the former settings in force, so the knee is still 16.
    EXPECT_EQ(w.knee, 16);
}

TEST(DaempfungsLut000, SmallSizesAreTheIdentityLargeOnesStayBelowIt)
{
    DaempfungsLut000 d;
    EXPECT_EQ(0, d.Init(16));
    for (int i = 0; i <= 16; ++i)
        EXPECT_EQ(d.tabelle[i], i);
    EXPECT_EQ(0, d.Init(0x3fff));
    EXPECT_EQ(d.tabelle[0], 0);
    // Index 2047 maps far below itself, yet the last entry meets the identity again. The loops
    // below check that nothing in between rises above the index or falls back.
    EXPECT_EQ(d.tabelle[2047], 511);
    EXPECT_EQ(d.tabelle[0x3fff], 0x3fff);
    for (int i = 0; i <= 0x3fff; ++i)
        ASSERT_LE(d.tabelle[i], i) << i;
    for (int i = 1; i <= 0x3fff; ++i)
        ASSERT_GE(d.tabelle[i], d.tabelle[i - 1]) << i;
    const uint16_t* vorher = d.tabelle.get();
    EXPECT_EQ(0, d.Update(0x3fff));
    EXPECT_EQ(d.tabelle.get(), vorher);
}

TEST(CIPPxlKls, CombinationsMultiplyTheirWeights)
{
    CIPPxlKls k;
    EXPECT_EQ(k.klassenAnzahl[0], 1);
    // The two class weights of a value share a total of 128.
    EXPECT_EQ(k.erstesGewicht[100] + k.zweitesGewicht[100], 128);
    EXPECT_EQ(k.zweiteKlasse[200], 2);
    EXPECT_EQ(1, k.SetzeErsteKlasse(64));
    EXPECT_EQ(1, k.UpdateKlasse(192));
    ASSERT_EQ(k.n, 4);
    // The codes fit first class * 4 + second class: 64 belongs to classes 0 and 1, 192 to classes
    // 1 and 2, so the pairs (0,1), (1,1), (0,2), (1,2) give 1, 5, 2, 6. The order matters, because
    // codes and gewichte are parallel arrays.
    EXPECT_EQ(std::vector<int>(k.codes, k.codes + 4), (std::vector<int>{1, 5, 2, 6}));
    // Both values split evenly, so a combination weighs 64 * 64 / 128 = 32, and the four again add
    // up to 128.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(k.gewichte[i], 32);

    // Values outside 0 .. 256 read the nearest end; a fifth two-class value
    // would overrun the combinations and follows its first class only.
    EXPECT_EQ(1, k.SetzeErsteKlasse(-5));
    // Setting the first class starts over: the four combinations from above are gone and only
    // class 0 remains.
    EXPECT_EQ(k.n, 1);
    EXPECT_EQ(k.codes[0], 0);
    for (int v : {10, 20, 30, 40, 50})
        EXPECT_EQ(1, k.UpdateKlasse(v));
    // n doubles from 1 over 2, 4 and 8 to 16 with the first four values, and the fifth leaves it
    // there.
    EXPECT_EQ(k.n, 16);
}

TEST(CFuzzySet2, RampsAndSteps)
{
    CFuzzySet2 f;
    EXPECT_EQ(1, f.InitRampen(2, 6));
    // Offsets are counted from zentrum. With 2 and 6 the curve is 0 up to -6, climbs to 128 at -2,
    // stays level to +2 and climbs to 256 at +6. Offset -4 is halfway up the first ramp, hence 64,
    // and +4 halfway up the second, hence 192.
    const int c = f.zentrum;
    EXPECT_EQ(f.tabelle[0], 0);
    EXPECT_EQ(f.tabelle[c - 7], 0);
    EXPECT_EQ(f.tabelle[c - 6], 0);
    EXPECT_EQ(f.tabelle[c - 4], 64);
    EXPECT_EQ(f.tabelle[c], 128);
    EXPECT_EQ(f.tabelle[c + 1], 128);
    EXPECT_EQ(f.tabelle[c + 2], 128);
    EXPECT_EQ(f.tabelle[c + 4], 192);
    EXPECT_EQ(f.tabelle[c + 6], 256);
    EXPECT_EQ(f.tabelle[2 * c - 1], 256);

    // Equal limits leave ramps of width 0, so the curve must jump without dividing by that width.
    // Both jumps take effect at the limit itself: -3 already reads 128 and +3 already reads 256.
    EXPECT_EQ(1, f.InitRampen(3, 3));
    EXPECT_EQ(f.tabelle[c - 4], 0);
    EXPECT_EQ(f.tabelle[c - 3], 128);
    EXPECT_EQ(f.tabelle[c + 2], 128);
    EXPECT_EQ(f.tabelle[c + 3], 256);
}

TEST(HistogrammKurven, LinesAndCurves)
{
    std::vector<uint16_t> t(101, 7);
    EXPECT_EQ(0, GeradenLut(0, 100, 1.0f, 1.0f, 101, t.data()));
    for (int i = 0; i <= 100; ++i)
        ASSERT_EQ(t[i], i);
    // Slope 2 from 0, slope 0 into 100: the lines cross at index 50.
    EXPECT_EQ(0, GeradenLut(0, 100, 2.0f, 0.0f, 101, t.data()));
    EXPECT_EQ(t[25], 50);
    EXPECT_EQ(t[50], 100);
    EXPECT_EQ(t[100], 100);

    // Refilled so that entries left over from GeradenLut cannot pass for the result of BezierLut.
    t.assign(101, 7);
    EXPECT_EQ(0, BezierLut(0, 100, 1.0f, 1.0f, 101, t.data()));
    for (int i = 0; i <= 100; ++i)
        ASSERT_EQ(t[i], i);

    // One entry more than the length passed in: the 9 at the end shows that writing stops after
    // two. A length of 1 is refused with nothing written.
    std::vector<uint16_t> z(3, 9);
    EXPECT_EQ(BezierLut(5, 6, 1.0f, 1.0f, 2, z.data()), 0);
    EXPECT_EQ(z, (std::vector<uint16_t>{5, 6, 9}));
    EXPECT_EQ(BezierLut(5, 6, 1.0f, 1.0f, 1, z.data()), -1);
    EXPECT_EQ(z, (std::vector<uint16_t>{5, 6, 9}));

    // The truncating variant with t = i / n stays at or below the rounded one.
    std::vector<uint16_t> r(50), q(50);
    EXPECT_EQ(0, BezierLut(0, 1000, 0.0f, 40.0f, 50, r.data()));
    EXPECT_EQ(0, BezierLut2(0, 1000, 0.0f, 40.0f, 50, q.data()));
    EXPECT_EQ(q[0], 0);
    // At the last index t = 49 / 50 falls short of 1, but the table must still end exactly on
    // 1000.
    EXPECT_EQ(q[49], 1000);
    // Overshooting control points are clamped into 16 bits.
    EXPECT_EQ(0, BezierLut(0, 100, -1000.0f, 0.0f, 50, r.data()));
    // The steep negative start slope pulls the curve below 0. Stored in 16 unsigned bits without
    // the clamp, such a value would wrap to a large one.
    EXPECT_EQ(r[10], 0);

    const int values[3] = {1, 2, 3};
    const int counts[3] = {1, 0, 1};
    double mean = -1, dev = -1;
    EXPECT_EQ(HistogrammStatistik(3, values, counts, mean, dev), 1);
    // Values 1 and 3 occur once: the mean is 4 / 2 = 2 and the deviation sqrt((1 + 1) / 2) = 1.
    // The divisor is the count, not the count less one.
    EXPECT_DOUBLE_EQ(mean, 2.0);
    EXPECT_DOUBLE_EQ(dev, 1.0);
    const int leer[3] = {0, 0, 0};
    // With a total count of 0 the call still returns 1 and overwrites the earlier 2 and 1 with
    // zeros.
    EXPECT_EQ(1, HistogrammStatistik(3, values, leer, mean, dev));
    EXPECT_EQ(mean, 0.0);
    EXPECT_EQ(dev, 0.0);
}

TEST(CI2MatrixHistogramm, RegionBinsAndRefusals)
{
    testsupport::Image img(4, 5, 0);
    img.at(0, 0) = 0;
    img.at(1, 1) = 0x4000;
    img.at(1, 2) = 0xffff;
    img.at(2, 3) = 7;
    img.at(3, 4) = 7; // last row and column: never counted
    CI2Matrix m = img.view();
    std::vector<int> values(CI2Matrix::kHistogrammBins, -9), counts(CI2Matrix::kHistogrammBins, -9);
    // The end is exclusive, yet it must stay below the number of columns: 4 is accepted for 5
    // columns, 5 is not. The untouched -9 shows that a refusal writes nothing.
    EXPECT_EQ(m.HistogrammBereich(0, 3, 0, 5, values.data(), counts.data()), 0) << "columnEnd = columns";
    EXPECT_EQ(counts[5], -9);
    ASSERT_EQ(m.HistogrammBereich(0, 3, 0, 4, values.data(), counts.data()), 16385);
    // Bin k stands for value k - 1, so bin 0 is value -1 and stays empty.
    EXPECT_EQ(values[0], -1);
    EXPECT_EQ(values[16385], 16384);
    EXPECT_EQ(counts[0], 0);
    // 0xffff lies past the last bin and is counted in it together with 0x4000.
    EXPECT_EQ(counts[16385], 2);
    EXPECT_EQ(counts[8], 1);
    // The region has 3 x 4 = 12 pixels, three of which hold other values.
    EXPECT_EQ(counts[1], 12 - 3);
    // A negative start column reads from column 0, never before the row.
    ASSERT_EQ(m.HistogrammBereich(0, 3, -3, 4, values.data(), counts.data()), 16385);
    EXPECT_EQ(counts[1] + counts[8] + counts[16385], 12);
}

TEST(CI2MatrixHistogramm, BayerSitesFollowThePhase)
{
    int levels[4] = {10, 20, 30, 40};
    testsupport::Image img = testsupport::Mosaic(8, 8, levels, 0);
    CI2Matrix m = img.view();
    std::vector<int> v(CI2Matrix::kHistogrammBins), same(v.size()), mixed(v.size()), diag(v.size());
    ASSERT_EQ(m.HistogrammBayer(3, 7, 0, 7, v.data(), same.data(), mixed.data(), diag.data(), 0), 16385);
    // rowStart 3 starts the pattern at row 2: rows 2, 4, 6 x columns 0, 2, 4, 6.
    EXPECT_EQ(same[11], 12);
    // Level 40 sits in odd rows and odd columns: rows 3 and 5, columns 1, 3 and 5.
    EXPECT_EQ(diag[41], 2 * 3);
    // The mixed sites are 3 x 3 in even rows with odd columns and 2 x 4 in odd rows with even
    // columns.
    EXPECT_EQ(mixed[21] + mixed[31], 9 + 8);
    ASSERT_EQ(m.HistogrammBayer(0, 7, 0, 7, v.data(), same.data(), mixed.data(), diag.data(), 3), 16385);
    // Phase 3 moves the pattern to row 1, column 1, so same now counts level 40. Its diagonal
    // partners are rows and columns 2, 4, 6 with level 10.
    EXPECT_EQ(same[41], 9);
    EXPECT_EQ(diag[11], 9);
    EXPECT_EQ(m.HistogrammBayer(0, 8, 0, 7, v.data(), same.data(), mixed.data(), diag.data(), 0), 0);
    ASSERT_EQ(m.HistogrammBayer(-3, 7, -1, 7, v.data(), same.data(), mixed.data(), diag.data(), 0), 16385);
    // Both negative starts reach back to row 0 and column 0, giving 4 x 4 sites.
    EXPECT_EQ(same[11], 16);

    // Any start at -2 or before counts as -2, down to INT_MIN, for every
    // phase.
    auto tabellen = [&](int start, unsigned phase) {
        EXPECT_EQ(m.HistogrammBayer(start, 5, start, 5, v.data(), same.data(), mixed.data(), diag.data(), phase),
                  16385);
        // Returns copies, because the next call overwrites the three arrays that the expected
        // result came from.
        return std::vector<std::vector<int>>{same, mixed, diag};
    };
    // Odd and even starts are both tried, since the parity of a start far outside must not shift
    // the pattern. Near INT_MIN, subtracting or negating would overflow.
    for (unsigned phase = 0; phase < 4; ++phase) {
        const auto erwartet = tabellen(-2, phase);
        EXPECT_TRUE(tabellen(-1001, phase) == erwartet) << phase;
        EXPECT_TRUE(tabellen(INT_MIN, phase) == erwartet) << phase;
        EXPECT_TRUE(tabellen(INT_MIN + 1, phase) == erwartet) << phase;
    }
}
