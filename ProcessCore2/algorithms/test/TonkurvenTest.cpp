/*
 * Checks the tone-curve builders and table transforms against entries that can be worked out by
 * hand, then applies finished tables to image samples. The builders run through one table of
 * cases; the transforms each get a short table whose whole result is compared, including calls
 * that must be refused or clamped. The last test pushes three equal planes through one table on
 * one and on four threads and expects identical output.
 */
#include "Tonkurven.h"

#include "SyntheticFrames.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <omp.h>

#include <numeric>
#include <vector>

namespace {

// n + 1 entries with t[i] = i, the neutral curve: input for the transforms and also the expected
// result where nothing may change.
std::vector<uint16_t> Identitaet(int n)
{
    std::vector<uint16_t> t(std::size_t(n) + 1);
    std::iota(t.begin(), t.end(), uint16_t(0));
    return t;
}

} // namespace

TEST(Tonkurven, BuildersGiveTheirKnownEntries)
{
    struct Fall {
        const char* name;
        int n;
        // A plain function pointer, so the lambdas below must not capture. Each one allocates its
        // own table because the length does not always follow from n: Quadrat8Bit takes n = 4095
        // but fills 256 entries.
        std::vector<uint16_t> (*bauen)(int n);
        std::vector<std::pair<int, int>> eintraege;  // index, value
    };
    // Worked entries: Potenz squares the index and stops at n, so 11 gives 100 and not 121. Gauss
    // at 2 is 1000 * exp(-4 / 8) = 606.5, rounded to 607. Quadrat8Bit at 128 is 128 * 128 * 4095 /
    // (255 * 255) = 1031.8, rounded to 1032. The Log table starts out filled with 7, so its zeros
    // at 0 and 1 prove that those entries are written.
    const Fall faelle[] = {
        {"Exp", 255, [](int n) { std::vector<uint16_t> t(256); ExpKurveErzeugen(n, t.data()); return t; },
         {{0, 1}, {255, 255}, {128, 16}}},
        {"Log", 255, [](int n) { std::vector<uint16_t> t(256, 7); LogKurveErzeugen(n, t.data()); return t; },
         {{0, 0}, {1, 0}, {255, 255}, {16, 128}}},
        {"Bitbreite", 7, [](int n) { std::vector<uint16_t> t(8); WurzelBitbreiteTabelle(n, t.data()); return t; },
         {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 2}}},
        {"Potenz", 100,
         [](int n) { std::vector<uint16_t> t(101); PotenzKurveErzeugen(n, t.data(), 2.0); return t; },
         {{3, 9}, {10, 100}, {11, 100}}},
        {"PotenzNormiert", 100,
         [](int n) { std::vector<uint16_t> t(101); PotenzKurveNormiertErzeugen(n, t.data(), 2.0); return t; },
         {{0, 0}, {50, 25}, {100, 100}}},
        {"Gauss", 10,
         [](int n) { std::vector<uint16_t> t(11); GaussKurveErzeugen(n, t.data(), 1000.0, 2.0); return t; },
         {{0, 1000}, {2, 607}, {10, 0}}},
        {"Wurzel8Bit", 16383,
         [](int n) { std::vector<uint16_t> t(16384); WurzelKurve8BitErzeugen(n, t.data()); return t; },
         {{0, 0}, {16383, 255}, {4096, 128}}},
        {"Quadrat8Bit", 4095,
         [](int n) { std::vector<uint16_t> t(256); QuadratKurve8Bit(n, t.data()); return t; },
         {{0, 0}, {255, 4095}, {128, 1032}}},
        {"Standard4095", 4095,
         [](int n) { std::vector<uint16_t> t(256); StandardKurve128Laden(n, t.data()); return t; },
         {{16, 16}, {255, 4095}, {254, 4032}}},
        {"Standard16383", 16383,
         [](int n) { std::vector<uint16_t> t(256); StandardKurve128Laden(n, t.data()); return t; },
         {{2, 1}, {255, 16383}}},
        {"Standard1023", 1023,
         [](int n) { std::vector<uint16_t> t(256); StandardKurve128Laden(n, t.data()); return t; },
         {{43, 43}, {60, 77}, {116, 225}, {240, 907}, {254, 1019}, {255, 1023}}},
    };
    for (const Fall& f : faelle) {
        const std::vector<uint16_t> t = f.bauen(f.n);
        for (auto [i, v] : f.eintraege)
            EXPECT_EQ(t[std::size_t(i)], v) << f.name << " entry " << i;
    }
}

TEST(Tonkurven, MonotonFromIndexKeepsTheStartEntry)
{
    // The start entry t[5] = 5 stays. Upwards each entry is at least its predecessor and at most
    // n: 4 becomes 5, 20 becomes 10, and the rest stay at 10. Downwards each entry is at most its
    // successor: 2 stays and pulls 8, 3 and 9 down to 2.
    std::vector<uint16_t> t = {0, 9, 3, 8, 2, 5, 4, 20, 6, 7, 1};
    LutMonotonAbIndex(10, 5, t.data());
    EXPECT_EQ(t, (std::vector<uint16_t>{0, 2, 2, 2, 2, 5, 5, 10, 10, 10, 10}));

    // A start past the end is clamped to the last entry.
    std::vector<uint16_t> u = {5, 1, 3};
    // The start becomes index 2, whose value 3 is kept although it is larger than n = 2; the 5 at
    // index 0 falls to 1.
    LutMonotonAbIndex(2, 99, u.data());
    EXPECT_EQ(u, (std::vector<uint16_t>{1, 1, 3}));
}

TEST(Tonkurven, StretchSpreadsARangeOverTheTable)
{
    std::vector<uint16_t> t = Identitaet(100);
    EXPECT_EQ(LutStrecken(10, 20, 100, t.data()), 0);
    for (int i = 0; i <= 10; ++i)
        EXPECT_EQ(t[std::size_t(i)], 0) << i;
    // Inside the range the table rises linearly: (15 - 10) * 100 / (20 - 10) = 50.
    EXPECT_EQ(t[15], 50);
    for (int i = 20; i <= 100; ++i)
        EXPECT_EQ(t[std::size_t(i)], 100) << i;

    // An empty range, a negative lower end and a table that ends before the upper end each return
    // 1, and the table must come through all three calls unchanged.
    std::vector<uint16_t> u = Identitaet(100);
    EXPECT_EQ(LutStrecken(20, 20, 100, u.data()), 1);
    EXPECT_EQ(LutStrecken(-1, 20, 100, u.data()), 1);
    EXPECT_EQ(LutStrecken(10, 20, 19, u.data()), 1);
    EXPECT_EQ(u, Identitaet(100));
}

TEST(Tonkurven, LimitKeepsTheCurveOnTheLimitsSide)
{
    // A limit on the diagonal acts as a ceiling: 5 is cut to 0 and 9 to 2, while 0 and 1 already
    // lie below their limits 1 and 3.
    std::vector<uint16_t> curve = {5, 0, 9, 1};
    const std::vector<uint16_t> ident = Identitaet(3);
    KurveBegrenzen(3, curve.data(), ident.data());
    EXPECT_EQ(curve, (std::vector<uint16_t>{0, 0, 2, 1}));

    // Below the diagonal the limit is a floor.
    std::vector<uint16_t> c2 = {0, 0, 0};
    // Only index 2 has a limit below its own index, so the curve is raised there from 0 to 1.
    const std::vector<uint16_t> unten = {0, 0, 1};
    KurveBegrenzen(2, c2.data(), unten.data());
    EXPECT_EQ(c2, (std::vector<uint16_t>{0, 0, 1}));
}

TEST(Tonkurven, InversionFindsTheFirstEntryReachingEachValue)
{
    const std::vector<uint16_t> ident = Identitaet(20);
    // inv[i] is the first index whose table entry is at least the i-th searched value, so the
    // identity is its own inverse.
    std::vector<uint16_t> inv(21);
    LutInvertieren(20, ident.data(), ident.data(), inv.data());
    EXPECT_EQ(inv, ident);

    // 0 up to index 10, 20 from 11 on.
    std::vector<uint16_t> stufe(21, 0);
    std::fill(stufe.begin() + 11, stufe.end(), uint16_t(20));
    LutInvertieren(20, stufe.data(), ident.data(), inv.data());
    EXPECT_EQ(inv[0], 0);
    for (int i = 1; i <= 20; ++i)
        EXPECT_EQ(inv[std::size_t(i)], 11) << i;

    // Values above every entry give n; a dip does not hide an earlier peak.
    const std::vector<uint16_t> t = {0, 8, 3, 9};
    // 9 is first reached at index 3. 4 is reached at index 1 by the 8, although the 3 after it is
    // smaller again. 10 is never reached and gives n = 3.
    const std::vector<uint16_t> v = {9, 4, 10, 8};
    std::vector<uint16_t> r(4);
    LutInvertieren(3, t.data(), v.data(), r.data());
    EXPECT_EQ(r, (std::vector<uint16_t>{3, 1, 3, 1}));
}

TEST(Tonkurven, TwoSegmentCurvesMeetAtTheKnee)
{
    std::vector<uint16_t> b(101), g(101);
    // With all three factors at 1 both curves must fall back to the diagonal, wherever the knee
    // lies.
    ZweiBezierKurve(100, 40, 1.0f, 1.0f, 1.0f, b.data());
    ZweiGeradenKurve(100, 40, 1.0f, 1.0f, 1.0f, g.data());
    EXPECT_EQ(b, Identitaet(100));
    EXPECT_EQ(g, Identitaet(100));
    // A knee past the table is kept inside it.
    std::vector<uint16_t> k(11, 7);
    ZweiBezierKurve(10, 50, 1.0f, 1.0f, 1.0f, k.data());
    EXPECT_EQ(k[10], 10);
}

TEST(Tonkurven, ApplyClampsToTheLastEntryAndIsTheSameOnAnyThreadCount)
{
    // Samples above n read entry n.
    testsupport::Image img(1, 3);
    img.samples = {3, 255, 300};
    std::vector<uint16_t> t(256);
    for (int i = 0; i < 256; ++i)
        t[std::size_t(i)] = uint16_t(1000 + i);
    LutAnwenden(1, 3, img.samples.data(), 255, t.data());
    EXPECT_EQ(img.samples, (std::vector<uint16_t>{1003, 1255, 1255}));

    std::vector<uint16_t> table(65536);
    // 7919 is odd, so the products modulo 65536 are all different and a lookup at a wrong index
    // shows as a wrong value.
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = uint16_t(i * 7919u);
    const auto frame = fixtures::Random(700, 333, 17u, 0xffff);
    // The thread count outlives this test, so it is saved here and put back after the loop.
    const int saved = omp_get_max_threads();
    std::vector<std::vector<uint16_t>> runs;
    for (int threads : {1, 4}) {
        omp_set_num_threads(threads);
        std::vector<uint16_t> a = frame, b = frame, c = frame;
        LutAnwendenRGB(700, 333, a.data(), b.data(), c.data(), 40000, table.data());
        EXPECT_EQ(a, b);
        EXPECT_EQ(a, c);
        runs.push_back(a);
    }
    omp_set_num_threads(saved);
    EXPECT_EQ(runs[0], runs[1]);
    // Equal runs could still be equally wrong, so one sample is also looked up directly, with the
    // same cut at 40000.
    EXPECT_EQ(runs[0][0], table[std::min<uint16_t>(frame[0], 40000)]);
}
