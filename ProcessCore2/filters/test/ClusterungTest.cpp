#include "PixelClusterung000.h"
#include "TropfenClusterung000.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using testsupport::Image;

Image Labels(Image in, int capacity = 0)
{
    Image out(in.rows, in.columns, 0x5555);
    CI2Matrix iv = in.view(), ov = out.view();
    PixelClusterung000 p;
    if (capacity)
        p.InitTabellen(capacity);
    EXPECT_EQ(p.Clusterung(100, &iv, &ov), 0);
    return out;
}

TEST(PixelClusterung000, RegionsAreNumberedInRasterOrderOfTheirFirstSample)
{
    struct Case {
        const char* name;
        std::vector<const char*> in, want;
    } cases[] = {
        // The U's arms are labelled apart until its bottom joins them; the
        // pair at the right touches only diagonally; the border row and
        // column are cut off, so the blob at the top left starts in row 1.
        {"U, diagonal pair, border",
         {"##.........", "##..#.#....", "....#.#.#..", "....###..#.", "...........", ".##........", "..........."},
         {"00000000000", "01002020000", "00002020300", "00002220030", "00000000000", "04400000000", "00000000000"}},
        // Three arms labelled 3, 2, 1 from left to right meet in one run:
        // the join of 3 and 2 must survive the join with 1 further along.
        {"three arms, one run",
         {"..........", "........#.", "......#.#.", "....#.#.#.", ".....####.", ".........."},
         {"0000000000", "0000000010", "0000001010", "0000101010", "0000011110", "0000000000"}},
    };
    for (const Case& c : cases) {
        Image in(int(c.in.size()), int(std::strlen(c.in[0])));
        for (int y = 0; y < in.rows; ++y)
            for (int x = 0; x < in.columns; ++x)
                in.at(y, x) = c.in[std::size_t(y)][x] == '#' ? 500 : 10;
        const Image labels = Labels(in);
        for (int y = 0; y < in.rows; ++y)
            for (int x = 0; x < in.columns; ++x)
                EXPECT_EQ(labels.at(y, x), c.want[std::size_t(y)][x] - '0') << c.name << " " << y << "," << x;
    }
}

TEST(PixelClusterung000, RegionsBeyondTheCapacityShareTheOverflowLabel)
{
    // 1200 lone samples on every other row and column.
    Image in(2 * 40 + 1, 2 * 30 + 1, 0);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 30; ++x)
            in.at(2 * y + 1, 2 * x + 1) = 900;
    const Image out = Labels(in);
    for (int k = 0; k < 1200; ++k) {
        const int y = 2 * (k / 30) + 1, x = 2 * (k % 30) + 1;
        EXPECT_EQ(out.at(y, x), std::min(k + 1, 999)) << k;
    }
}

TEST(PixelClusterung000, RefusesUnequalImagesAndTinyTablesWithoutWriting)
{
    Image in = testsupport::Flat(8, 8, 500), same(8, 8, 7), other(8, 9, 7);
    CI2Matrix iv = in.view(), sv = same.view(), ov = other.view();
    PixelClusterung000 p;
    EXPECT_EQ(p.Clusterung(100, &iv, &ov), 1);
    p.InitTabellen(2);
    EXPECT_EQ(p.Clusterung(100, &iv, &sv), 1);
    EXPECT_TRUE(std::all_of(same.samples.begin(), same.samples.end(), [](uint16_t v) { return v == 7; }));
    EXPECT_TRUE(std::all_of(other.samples.begin(), other.samples.end(), [](uint16_t v) { return v == 7; }));
    EXPECT_EQ(in.at(0, 0), 500);
}

// A bowl per centre: the distance to the nearest centre, times 10.
Image Bowls(int rows, int columns, std::initializer_list<std::pair<int, int>> centres)
{
    Image img(rows, columns);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x) {
            int d = 1 << 30;
            for (auto [cy, cx] : centres)
                d = std::min(d, std::abs(y - cy) + std::abs(x - cx));
            img.at(y, x) = uint16_t(100 + 10 * d);
        }
    return img;
}

TEST(TropfenClusterung000, EveryDropRunsIntoItsBasin)
{
    struct Case {
        Image in;
        int basins;
    } cases[] = {{Bowls(9, 11, {{4, 5}}), 1}, {Bowls(11, 20, {{3, 4}, {7, 15}}), 2}};
    for (Case& c : cases) {
        Image in = c.in, out(in.rows, in.columns, 0x7777);
        CI2Matrix iv = in.view(), ov = out.view();
        ASSERT_EQ(TropfenClusterung000{}.Clusterung(0, &iv, &ov), 0);
        for (int y = 0; y < in.rows; ++y)
            for (int x = 0; x < in.columns; ++x) {
                const bool frame = y == 0 || x == 0 || y == in.rows - 1 || x == in.columns - 1;
                if (frame) {
                    EXPECT_EQ(out.at(y, x), 0) << y << "," << x;
                    continue;
                }
                // The clearly nearer centre wins; near the watershed a
                // diagonal step may cross to either side.
                const int d1 = std::abs(y - 3) + std::abs(x - 4), d2 = std::abs(y - 7) + std::abs(x - 15);
                if (c.basins == 1) {
                    EXPECT_EQ(out.at(y, x), 1) << y << "," << x;
                } else {
                    EXPECT_TRUE(out.at(y, x) == 1 || out.at(y, x) == 2) << y << "," << x;
                    if (std::abs(d1 - d2) > 2) {
                        EXPECT_EQ(out.at(y, x), d1 < d2 ? 1 : 2) << y << "," << x;
                    }
                }
            }
    }
}

TEST(TropfenClusterung000, RefusesWithoutWriting)
{
    Image in = Bowls(9, 9, {{4, 4}}), wide(9, 10, 3), tall(10, 9, 3);
    CI2Matrix iv = in.view(), wv = wide.view(), tv = tall.view();
    TropfenClusterung000 t;
    EXPECT_EQ(t.Clusterung(0, &iv, &wv), 1);
    EXPECT_EQ(t.Clusterung(0, &iv, &tv), 2);
    EXPECT_EQ(t.Clusterung(0xffff, &iv, &iv), 1); // the wall would pass 16 bits
    EXPECT_EQ(t.Clusterung(INT_MAX, &iv, &iv), 1);
    EXPECT_TRUE(std::all_of(wide.samples.begin(), wide.samples.end(), [](uint16_t v) { return v == 3; }));
    EXPECT_TRUE(std::all_of(tall.samples.begin(), tall.samples.end(), [](uint16_t v) { return v == 3; }));

    // Too small for the minimum filter: the caller's image keeps its
    // samples, the frame included.
    for (auto [rows, cols] : {std::pair{4, 10}, std::pair{10, 4}, std::pair{1, 1}}) {
        const Image small = testsupport::Noisy(rows, cols, 50, 40, 3);
        Image in2 = small, out(rows, cols, 0x3f);
        CI2Matrix sv = in2.view(), ov = out.view();
        int code = 0;
        try {
            t.Clusterung(0, &sv, &ov);
        } catch (int thrown) {
            code = thrown;
        }
        EXPECT_EQ(code, 7) << rows << "x" << cols;
        EXPECT_EQ(in2.samples, small.samples) << rows << "x" << cols;
        EXPECT_EQ(out.samples, std::vector<uint16_t>(out.samples.size(), 0x3f)) << rows << "x" << cols;
    }
}

TEST(StackBild000, HandsPixelsBackInRasterOrder)
{
    StackBild000 s;
    ASSERT_EQ(s.Allokieren(6, 5), 0);
    const std::pair<int, int> added[] = {{4, 3}, {1, 1}, {5, 1}, {0, 3}, {2, 4}, {3, 1}};
    for (auto [c, r] : added)
        s.Hinzufuegen(c, r);
    const std::pair<int, int> want[] = {{1, 1}, {3, 1}, {5, 1}, {0, 3}, {4, 3}, {2, 4}};
    for (auto [wc, wr] : want) {
        int c = -1, r = -1;
        s.Entnehmen(&c, &r);
        EXPECT_EQ(c, wc);
        EXPECT_EQ(r, wr);
    }
    EXPECT_EQ(s.PixelAnzahl(), 0);
    EXPECT_EQ(s.ersteZeile, 0xffff);
    EXPECT_TRUE(std::all_of(s.bitmap.begin(), s.bitmap.end(), [](uint8_t b) { return b == 0; }));

    std::vector<uint16_t> values(30, 0);
    s.Hinzufuegen(2, 2);
    s.Hinzufuegen(5, 4);
    s.SchreibenUndLeeren(values.data(), 9);
    EXPECT_EQ(values[2 * 6 + 2], 9);
    EXPECT_EQ(values[4 * 6 + 5], 9);
    EXPECT_EQ(std::count(values.begin(), values.end(), 9), 2);
    EXPECT_EQ(s.PixelAnzahl(), 0);
    EXPECT_TRUE(std::all_of(s.bitmap.begin(), s.bitmap.end(), [](uint8_t b) { return b == 0; }));
}

} // namespace
