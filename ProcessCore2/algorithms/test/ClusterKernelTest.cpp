/*
 * Checks the kernels that work on label images, and the doubling of images. The minima kernels go
 * through values and labels together and fill a list indexed by label, while the contour kernel
 * writes a second label image. Doubling interpolates between neighbours and requires a target of
 * exactly twice the source in both directions. Calls with mismatched sizes return a nonzero status
 * and must leave their output alone.
 */
#include "BildVerdopplung.h"
#include "ClusterKernel.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using testsupport::Flat;
using testsupport::Image;

TEST(ClusterKernel, DarkestPixelPerLabel)
{
    Image values = testsupport::Positions(7, 7, 1000);
    Image labels(7, 7, 12);  // above the capacity: ignored
    labels.at(0, 0) = 3;     // only in the outer ring
    labels.at(2, 3) = 0;
    labels.at(4, 4) = 0;
    labels.at(3, 2) = 5;
    labels.at(4, 2) = 5;
    values.at(4, 2) = values.at(3, 2);  // a tie: the first in row order stays
    CPunktWertVektor list;
    // The capacity 10 admits labels 0 to 9, so the background label 12 has no entry.
    EXPECT_EQ(0, list.Init(10, 0, 0, 0));
    ASSERT_EQ(ClusterMinima(values.view(), labels.view(), list), 0);
    // The count is the highest label found plus one, not the number of labels: 0, 3 and 5 give 6.
    // Gaps such as label 1 hold -1.
    EXPECT_EQ(list.count, 6);
    EXPECT_EQ(list.entries[3].value, 1000);
    EXPECT_EQ(list.entries[0].value, values.at(2, 3));
    EXPECT_EQ(list.entries[0].first, 2) << "row";
    EXPECT_EQ(list.entries[0].second, 3) << "column";
    EXPECT_EQ(list.entries[5].first, 3);
    EXPECT_EQ(list.entries[1].value, -1);
    EXPECT_EQ(list.entries[9].value, -1);

    ASSERT_EQ(ClusterMinimaOhneRand(values.view(), labels.view(), list), 0);
    // The entry held 1000 after the call before, so each run has to clear the list first.
    EXPECT_EQ(list.entries[3].value, -1) << "a label only on the border stays unset";
    EXPECT_EQ(list.count, 6);
    // Label 5 disappears and label 1 takes its place, so the count falls from 6 to 2.
    labels.at(3, 2) = labels.at(4, 2) = 1;
    ASSERT_EQ(ClusterMinimaOhneRand(values.view(), labels.view(), list), 0);
    EXPECT_EQ(list.count, 2);

    // Labels 0 and 3 present with capacity 10 give count 4.
    Image l2(5, 5, 0);
    l2.at(2, 2) = 3;
    ASSERT_EQ(ClusterMinima(Flat(5, 5, 7).view(), l2.view(), list), 0);
    EXPECT_EQ(list.count, 4);
    EXPECT_EQ(list.entries[1].value, -1);
    EXPECT_EQ(list.entries[2].value, -1);

    // A marker value: both refused calls must return before they clear the list.
    list.entries[0].value = 42;
    EXPECT_EQ(ClusterMinima(Flat(5, 6, 7).view(), l2.view(), list), 1);
    EXPECT_EQ(ClusterMinimaOhneRand(Flat(6, 5, 7).view(), l2.view(), list), 1);
    EXPECT_EQ(list.entries[0].value, 42);
}

TEST(ClusterKernel, ContoursKeepOutlinesAndTheBorder)
{
    Image labels(9, 9, 0);
    for (int r = 2; r < 7; ++r)
        for (int c = 2; c < 7; ++c)
            labels.at(r, c) = 7;
    labels.at(0, 4) = 5;
    labels.at(8, 0) = 7;
    Image out(9, 9, 99);
    CI2Matrix vl = labels.view(), vo = out.view();
    ASSERT_EQ(ClusterKonturen(vl, vo), 0);
    // The square's 16 outline samples, the border as it was, 0 elsewhere.
    Image want(9, 9, 0);
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c) {
            const bool border = r == 0 || r == 8 || c == 0 || c == 8;
            const bool outline = (r == 2 || r == 6 || c == 2 || c == 6) && r >= 2 && r <= 6 && c >= 2 && c <= 6;
            want.at(r, c) = border ? labels.at(r, c) : (outline ? 7 : 0);
        }
    EXPECT_EQ(out.samples, want.samples);
    // A sample with one differing neighbour keeps its label.
    labels.at(3, 3) = 2;
    ClusterKonturen(vl, vo);
    // Sample (4, 4) touches the changed (3, 3) only at a corner, so diagonal neighbours count too.
    // All eight neighbours of (5, 5) are still 7, which makes it 0.
    EXPECT_EQ(out.at(4, 4), 7);
    EXPECT_EQ(out.at(5, 5), 0);
    Image wrong(9, 8, 3);
    CI2Matrix vw = wrong.view();
    EXPECT_EQ(ClusterKonturen(vl, vw), 1);
    EXPECT_EQ(wrong.samples, Image(9, 8, 3).samples);
}

TEST(BildVerdopplung, DoublesIntoExactlyTwiceTheSize)
{
    Image src(2, 2);
    src.samples = {100, 200, 300, 401};
    Image dst(4, 4, 0);
    CI2Matrix vs = src.view(), vd = dst.view();
    ASSERT_EQ(PixelVerdopplungBilinear2(vs, vd), 0);
    // Source samples land on even rows and columns, with truncated means between them: (100 + 200
    // + 300 + 401) / 4 gives 250. Past the last row or column there is no neighbour, so the edge
    // sample is repeated.
    EXPECT_EQ(dst.samples, (std::vector<uint16_t>{100, 150, 200, 200,    //
                                                  200, 250, 300, 300,    //
                                                  300, 350, 401, 401,    //
                                                  300, 350, 401, 401}));
    Image one = Flat(1, 1, 77), four(2, 2, 0);
    CI2Matrix v1 = one.view(), v4 = four.view();
    ASSERT_EQ(PixelVerdopplungBilinear2(v1, v4), 0);
    EXPECT_EQ(four.samples, Flat(2, 2, 77).samples);

    // A target other than twice the source is refused untouched (a smaller
    // one used to be written past its end).
    for (auto [r, c] : {std::pair{3, 4}, std::pair{4, 3}, std::pair{5, 4}}) {
        Image t(r, c, 9);
        CI2Matrix vt = t.view();
        EXPECT_EQ(PixelVerdopplungBilinear2(vs, vt), -1);
        EXPECT_EQ(t.samples, Image(r, c, 9).samples);
    }

    std::vector<uint16_t> p0 = {100, 200, 300, 401}, p1 = {1024, 1024, 1024, 1024}, p2 = {0, 0, 0, 4000};
    C3I2Matrizen planes;
    planes.Init(2, 2, p0.data(), p1.data(), p2.data());
    std::vector<uint8_t> rgb(4 * 4 * 3, 1);
    C3I1Matrix out;
    out.rows = 4;
    out.columns = 4;
    out.data = rgb.data();
    // The last argument is a right shift applied after interpolation, and each result is then cut
    // to 8 bits, not clamped.
    ASSERT_EQ(BildVerdopplungRGB888(planes, out, 2), 0);
    // A target row takes 12 bytes, 4 pixels of 3 channels, and channel k comes from plane k.
    auto at = [&](int r, int c, int k) { return int(rgb[std::size_t(r) * 12 + std::size_t(c) * 3 + std::size_t(k)]); };
    EXPECT_EQ(at(0, 0, 0), 25);
    EXPECT_EQ(at(1, 1, 0), ((100 + 200 + 300 + 401) >> 2) >> 2) << "the mean of four";
    EXPECT_EQ(at(0, 0, 1), 0) << "1024 >> 2 keeps its low 8 bits";
    EXPECT_EQ(at(3, 3, 2), (4000 >> 2) & 255);
    // The mean of 0, 0, 0 and 4000 is 1000, and 1000 >> 2 = 250 still fits into a byte.
    EXPECT_EQ(at(1, 1, 2), (1000 >> 2) & 255);
    C3I1Matrix small;
    small.rows = 3;
    small.columns = 4;
    small.data = rgb.data();
    EXPECT_EQ(BildVerdopplungRGB888(planes, small, 0), -1);
}
