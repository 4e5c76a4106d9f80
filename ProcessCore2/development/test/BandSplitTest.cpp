/*
 * Checks how an image's rows are cut into bands for parallel work and joined again. Count picks a
 * number of bands, Accepts tells whether rows, bands and reach fit together, and Make turns an
 * accepted combination into a split whose View and Own give the rows a band handles and the rows
 * it is responsible for. The two sweeps ask Accepts before Make, and the second replays the writes
 * and CopyBack to show that overlapping neighbours do not clash. The last tests cover Run, which
 * executes the bands and sums their return codes.
 */
#include "BandSplit.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <atomic>
#include <new>
#include <vector>

namespace {

using Last = BandSplit::Last;

std::vector<int> ViewRows(const BandSplit& s, Last form)
{
    std::vector<int> v;
    for (int i = 0; i < s.bands; ++i)
        v.push_back(s.View(i, form).count);
    return v;
}

TEST(BandSplit, HundredRowsInFourBands)
{
    ASSERT_TRUE(BandSplit::Accepts(100, 4, 0));
    const BandSplit s = BandSplit::Make(100, 4, 0);
    // 100 / 4 = 25 is rounded up to the even height 26, so three full bands cover rows 0 to 77 and
    // an open-ended last band keeps the remaining 22.
    EXPECT_EQ(s.height, 26);
    EXPECT_EQ(ViewRows(s, Last::OpenEnd), (std::vector<int>{26, 26, 26, 22}));
    // The tail form gives the last band full height by counting back from the end: 100 - 26 = 74.
    // Rows 74 to 77 then also lie in band 2, and Own assigns them to the last band.
    EXPECT_EQ(s.View(3, Last::Tail).first, 74);
    EXPECT_EQ(s.View(3, Last::Tail).end(), 100);
    EXPECT_EQ(s.Own(3, Last::Tail).first, 74);
    EXPECT_EQ(s.Own(3, Last::OpenEnd).first, 78);
}

TEST(BandSplit, CountFallsUntilTheSplitIsAccepted)
{
    struct Case {
        int rows, sets, reach;
        bool even;
        int bands;
    } cases[] = {
        {1000, 32, 32, false, 16},  // 32 bands of 32 rows are narrower than two margins
        {100, 32, 32, false, 1},    // n = 2 gives d = 50 < 64: serial
        {100, 1, 0, false, 1},      // one worker set
        {100, 4, 0, false, 4},
        {101, 4, 0, true, 1},       // odd mosaic under the even test
        {101, 4, 0, false, 4},
        {7, 32, 0, false, 4},       // d = 2: the largest n that still fits
        {0, 8, 0, false, 1},
    };
    // With 7 rows, four bands of height 2 start at 0, 2, 4 and 6. A fifth would start at 8, past
    // the image, so the count has to fall to 4.
    for (const Case& c : cases)
        EXPECT_EQ(BandSplit::Count(c.rows, c.sets, c.reach, c.even), c.bands)
            << c.rows << " rows, " << c.sets << " sets, reach " << c.reach;
    // 1000 / 16 = 62.5 becomes the even height 64, exactly two margins of 32, which is why 16
    // bands are still accepted for a reach of 32.
    EXPECT_EQ(BandSplit::Height(1000, 16), 64);
    EXPECT_EQ(BandSplit::Margin(31), 32);
    EXPECT_EQ(BandSplit::Margin(0), 0);
}

TEST(BandSplit, EveryViewStartsOnAnEvenRowAndStaysInside)
{
    // The step of 7 is odd, so the sweep alternates between even and odd row counts.
    for (int rows = 2; rows <= 300; rows += 7)
        for (int reach : {0, 1, 4, 8, 31})
            for (int n = 2; n <= 32; ++n) {
                if (!BandSplit::Accepts(rows, n, reach))
                    continue;
                const BandSplit s = BandSplit::Make(rows, n, reach);
                for (Last form : {Last::OpenEnd, Last::Tail})
                    for (int i = 0; i < n; ++i) {
                        const auto v = s.View(i, form);
                        EXPECT_EQ(v.first % 2, 0) << rows << " " << n << " " << i;
                        EXPECT_GE(v.first, 0);
                        EXPECT_LE(v.end(), rows);
                        const auto own = s.Own(i, form);
                        // The view must enclose the owned rows, or a band would have to deliver
                        // rows it never processed.
                        EXPECT_LE(v.first, own.first);
                        EXPECT_GE(v.end(), own.end());
                    }
            }
}

TEST(BandSplit, CopyBackTakesOddBandsAndAnEvenCountsLastBand)
{
    using R = std::vector<std::pair<int, int>>;
    auto list = [](int rows, int n, int scale, int outRows) {
        R r;
        // CopyBack ranges are half-open; subtracting 1 lets the expectations below name the last
        // row itself.
        for (auto c : BandSplit::Make(rows, n, 0).CopyBack(scale, outRows))
            r.push_back({c.first, c.end() - 1});
        return r;
    };
    const int d2 = BandSplit::Height(100, 2);
    EXPECT_EQ(list(100, 2, 1, 100), (R{{100 - d2, 99}}));
    // With three bands of height 34 the last one has the even index 2 and writes straight to the
    // output, so band 1 alone is copied, rows 34 to 67.
    const int d3 = BandSplit::Height(100, 3);
    EXPECT_EQ(list(100, 3, 1, 100), (R{{d3, 2 * d3 - 1}}));
    EXPECT_EQ(BandSplit::Height(1001, 4), 252);
    // Four bands of 252 rows: band 1 owns 252 to 503, and the last band is counted back from the
    // end, 1001 - 252 = 749.
    EXPECT_EQ(list(1001, 4, 1, 1001), (R{{252, 503}, {749, 1000}}));
    // A double-size output: band 1 lands at rows 2d … 4d − 1 of the output.
    const int d = BandSplit::Height(400, 4);
    EXPECT_EQ(list(400, 4, BandSplit::Vergroesserungsfaktor(59), 800), (R{{2 * d, 4 * d - 1}, {800 - 2 * d, 799}}));
}

TEST(BandSplit, Vergroesserungsfaktor)
{
    for (int f = -1; f < 120; ++f) {
        const bool doubled = f == 21 || f == 24 || f == 26 || f == 59 || f == 91;
        EXPECT_EQ(BandSplit::Vergroesserungsfaktor(f), doubled ? 2 : 1) << f;
    }
}

TEST(BandSplit, DemosaikBereich)
{
    // The expected areas show how p moves the start: 1 shifts one column, 2 shifts one row and 3
    // shifts both. In the comments E rounds down to an even number, so E(25) = 24 and 4 · 24 = 96
    // columns.
    struct Case {
        int f, p, R, C, r, c;
        BandSplit::Area a;
    } cases[] = {
        {23, 0, 1000, 1000, 1000, 500, {0, 0, 1000, 1000, 0}},
        {23, 3, 1000, 1000, 1000, 500, {1, 1, 998, 996, 3}},
        {20, 0, 100, 100, 100, 30, {0, 0, 100, 96, 0}},    // 4·min(30, E(25) = 24)
        {20, 0, 100, 100, 100, 20, {0, 0, 100, 80, 0}},    // 4·min(20, 24)
        {21, 0, 100, 100, 200, 20, {0, 0, 100, 40, 0}},    // c' = 20 < 2·24: 2·c'
        {21, 1, 100, 100, 200, 60, {0, 1, 100, 96, 1}},    // c' = 60: 4·E(99 / 4)
        {24, 2, 101, 100, 202, 80, {1, 0, 100, 80, 2}},    // rows min(E(100), 202 / 2)
        {25, 0, 64, 100, 64, 20, {0, 0, 64, 96, 0}},       // 8·min(20, E(12))
        {26, 0, 64, 100, 128, 10, {0, 0, 64, 40, 0}},      // 10 < 24: 4·c'
        {90, 0, 64, 100, 64, 20, {0, 0, 64, 96, 0}},       // 6·min(20, E(16))
        {91, 0, 64, 100, 128, 40, {0, 0, 64, 96, 0}},      // 40 ≥ 32: 6·E(16)
        {58, 0, 10, 11, 9, 7, {0, 0, 8, 8, 0}},            // odd sizes round down
        {59, 0, 10, 11, 9, 7, {0, 0, 4, 6, 0}},
        {5, 3, 10, 11, 9, 7, {1, 1, 9, 10, 3}},            // any other function: the rest of the view
    };
    for (const Case& c : cases) {
        const auto a = BandSplit::DemosaikBereich(c.f, c.p, c.R, c.C, c.r, c.c);
        EXPECT_EQ(a.top, c.a.top) << c.f;
        EXPECT_EQ(a.left, c.a.left) << c.f;
        EXPECT_EQ(a.rows, c.a.rows) << c.f << " p " << c.p;
        EXPECT_EQ(a.columns, c.a.columns) << c.f << " p " << c.p;
        EXPECT_EQ(a.phase, c.a.phase) << c.f;
    }
}

// Simulates the writes of a scratch set-up: even bands into the output, odd
// bands below the last into the shared scratch, an even count's last band
// into a buffer of its own. No two bands may write one row of one buffer, and
// after the copy-back every output row holds the band that owns it.
TEST(BandSplit, NoTwoBandsWriteOneRowAndCopyBackRestoresOwners)
{
    for (int rows = 4; rows <= 400; rows += 3)
        for (int reach : {0, 2, 5, 8, 32})
            for (int n = 2; n <= 32; ++n) {
                if (!BandSplit::Accepts(rows, n, reach))
                    continue;
                const BandSplit s = BandSplit::Make(rows, n, reach);
                // The value -1 means that no band has written the row, so a gap shows up as
                // clearly as a double write.
                std::vector<int> outWriter(rows, -1), scratchWriter(rows, -1), out(rows, -1), scratch(rows, -1);
                for (int i = 0; i < n; ++i) {
                    const auto v = s.View(i, Last::Tail);
                    const bool own = i == n - 1 && s.TailForm(Last::Tail);
                    if (own)
                        continue;  // its own buffer: no one else writes there
                    // Bands sharing a buffer are two apart. With height d and margin m, band i
                    // reaches up to (i + 1)d + m and band i + 2 starts at (i + 2)d - m, so they
                    // stay apart as long as d is at least 2m.
                    auto& writer = BandSplit::WritesScratch(i) ? scratchWriter : outWriter;
                    auto& target = BandSplit::WritesScratch(i) ? scratch : out;
                    for (int r = v.first; r < v.end(); ++r) {
                        ASSERT_EQ(writer[r], -1) << rows << " rows, n " << n << ", reach " << reach << ": bands "
                                                 << writer[r] << " and " << i << " write row " << r;
                        writer[r] = i;
                        target[r] = i;
                    }
                }
                for (auto c : s.CopyBack(1, rows))
                    for (int r = c.first; r < c.end(); ++r)
                        out[r] = (r >= rows - s.height && s.TailForm(Last::Tail)) ? n - 1 : scratch[r];
                for (int i = 0; i < n; ++i) {
                    const auto own = s.Own(i, Last::Tail);
                    for (int r = own.first; r < own.end(); ++r) {
                        // Under the tail form the last band may take rows from the end of the band
                        // before it, so rows from its start onwards are checked for the last band
                        // alone.
                        if (i == n - 1 || r < s.Own(n - 1, Last::Tail).first) {
                            ASSERT_EQ(out[r], i) << rows << " rows, n " << n << ", row " << r;
                        }
                    }
                }
            }
}

TEST(BandSplit, RunSumsEveryBandAndCountsThrowsAsFailures)
{
    for (bool parallel : {false, true}) {
        std::vector<std::atomic<int>> ran(8);
        // An exception must not leave an OpenMP parallel region, so Run has to catch it inside the
        // band and turn it into a code. The counters are atomic because bands may run on different
        // threads.
        const int sum = BandSplit::Run(8, parallel, [&](int b) -> int {
            ran[b]++;
            if (b == 1)
                throw 17;
            if (b == 2)
                throw std::bad_alloc();
            return b == 5 ? 4 : 0;
        });
        // Band 5 returns 4, so the two throwing bands must add 10 together. The counters then show
        // that a failure does not keep the other bands from running.
        EXPECT_EQ(sum, 4 + 6 + 4);
        for (auto& r : ran)
            EXPECT_EQ(r.load(), 1);
    }
}

TEST(BandSplit, PlainLoopStaysOnTheCallingThreadInBandOrder)
{
    std::vector<int> order;
    const int sum = BandSplit::Run(5, false, [&](int b) {
        EXPECT_EQ(omp_get_thread_num(), 0);
        // Thread number 0 alone would not prove a plain loop, since the first thread of a parallel
        // team has that number too.
        EXPECT_FALSE(omp_in_parallel());
        order.push_back(b);
        return 0;
    });
    EXPECT_EQ(sum, 0);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

}  // namespace
