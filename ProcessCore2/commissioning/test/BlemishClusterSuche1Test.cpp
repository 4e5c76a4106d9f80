/*
 * Two families of searches are tested on small synthetic frames. The first marks deviating pixels
 * and sorts them into points, row runs, column runs and clusters of a defect list. The second
 * writes three result images of the input's size, whose meaning differs between the variants. In
 * both, Suche returns 1 on success, and the map searches return 0 when a result image does not
 * fit.
 */
#include "BlemishClusterSuche1.h"
#include "BlemishClusterSuche2.h"
#include "CBlemishPixel2.h"

#include "DefektListenLeser.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using testsupport::Image;
using testsupport::Columns;
using testsupport::Point;
using testsupport::Points;
using testsupport::Rows;
using testsupport::Span;

// A point, a column run, a row run and a 3 x 3 cluster, far enough apart
// that no two regions meet.
Image Planted()
{
    Image img = testsupport::Flat(60, 60, 1000);
    testsupport::Plant(img, {{10, 10, 3000}});
    // The arguments after the image are column, value, first row and last row, both ends included;
    // PlantRow takes them with rows and columns swapped.
    testsupport::PlantColumn(img, 40, 3000, 8, 14);
    testsupport::PlantRow(img, 30, 3000, 8, 14);
    for (int r = 45; r <= 47; ++r)
        for (int c = 40; c <= 42; ++c)
            img.at(r, c) = 3000;
    return img;
}

TEST(ClusterSearch1, SortsMarksIntoPointsRunsAndClusters)
{
    Image img = Planted();
    CI2Matrix v = img.view();
    CBlemishPixel2 list(10000);
    BlemishClusterSuche1 s;
    EXPECT_EQ(s.Suche(&v, &list), 1);
    EXPECT_EQ(Points(list), (std::vector<Point>{{10, 10}}));
    EXPECT_EQ(Columns(list), (std::vector<Span>{{40, 8, 14}}));
    EXPECT_EQ(Rows(list), (std::vector<Span>{{30, 8, 14}}));
    ASSERT_EQ(list.clusterCount, 1);
    const Clusterdefekt& c = list.clusters.Element(0);
    EXPECT_EQ(std::make_tuple(c.row, c.column, c.height, c.width), std::make_tuple(45, 40, 3, 3));
    EXPECT_EQ(list.rows, 60);
    EXPECT_EQ(list.columns, 60);

    // A second run adds points and runs again but replaces the clusters.
    EXPECT_EQ(s.Suche(&v, &list), 1);
    EXPECT_EQ(Points(list), (std::vector<Point>{{10, 10}, {10, 10}}));
    EXPECT_EQ(list.pointCount, 2);
    EXPECT_EQ(list.columnDefectCount, 2);
    EXPECT_EQ(list.rowDefectCount, 2);
    EXPECT_EQ(list.clusterCount, 1);
}

TEST(ClusterSearch1, OuterThreePixelsAreNeverMarked)
{
    Image img = testsupport::Flat(40, 40, 1000);
    // On a side of 40 the margin is 0 to 2 and 37 to 39. Column 2 and rows 1 and 38 fall into it,
    // while column 3 is the first that can be marked.
    testsupport::Plant(img, {{1, 20, 3000}, {20, 2, 3000}, {38, 20, 3000}, {20, 3, 3000}});
    CI2Matrix v = img.view();
    CBlemishPixel2 list(10000);
    BlemishClusterSuche1 s;
    EXPECT_EQ(1, s.Suche(&v, &list));
    EXPECT_EQ(Points(list), (std::vector<Point>{{20, 3}}));
}

TEST(ClusterSearch1, AdjacentColumnsStayOneCluster)
{
    Image img = testsupport::Flat(40, 40, 1000);
    testsupport::PlantColumn(img, 20, 3000, 10, 16);
    testsupport::PlantColumn(img, 21, 3000, 10, 16);
    CI2Matrix v = img.view();
    CBlemishPixel2 list(10000);
    BlemishClusterSuche1 s;
    EXPECT_EQ(1, s.Suche(&v, &list));
    EXPECT_EQ(list.doubleColumnCount, 0);
    EXPECT_TRUE(Columns(list).empty());
    ASSERT_EQ(list.clusterCount, 1);
    const Clusterdefekt& c = list.clusters.Element(0);
    // Rows 10 to 16 make a height of 7, and the two columns a width of 2.
    EXPECT_EQ(std::make_tuple(c.row, c.column, c.height, c.width), std::make_tuple(10, 20, 7, 2));
}

TEST(ClusterSearch1, NarrowAndTinyFramesStayInBounds)
{
    // Sizes are rows by columns. With three pixels lost on each side, 30 x 7 leaves one column to
    // mark, while 6 x 30 and 2 x 2 leave nothing; the search must still succeed.
    for (auto [r, c] : {Point{12, 12}, Point{6, 30}, Point{30, 7}, Point{2, 2}}) {
        Image img = testsupport::Noisy(r, c, 1000, 300, 3);
        CI2Matrix v = img.view();
        CBlemishPixel2 list(10000);
        BlemishClusterSuche1 s;
        EXPECT_EQ(s.Suche(&v, &list), 1);
        EXPECT_EQ(list.rows, r);
    }
}

// ---- deviation maps ----

struct Maps {
    // The images are declared before the views because members are built in declaration order and
    // the views refer to the images.
    Image first, second, third;
    CI2Matrix f, s, t;
    explicit Maps(const Image& like)
        : first(like.rows, like.columns), second(like.rows, like.columns), third(like.rows, like.columns),
          f(first.view()), s(second.view()), t(third.view())
    {
    }
};

TEST(DeviationMap2, UniformImageDeviatesNowhere)
{
    Image img = testsupport::Flat(3, 24, 1000);
    CI2Matrix v = img.view();
    Maps m(img);
    BlemishClusterSuche2 s;
    EXPECT_EQ(s.Suche(&v, &m.f, &m.s, &m.t), 1);
    EXPECT_EQ(m.first.samples, std::vector<uint16_t>(72, 0));
    EXPECT_EQ(m.third.samples, std::vector<uint16_t>(72, 0));
    EXPECT_EQ(m.second.samples, img.samples);
}

TEST(DeviationMap2, ZeroLevelGivesZeroForZeroSamples)
{
    Image img = testsupport::Flat(2, 30, 0);
    img.at(1, 15) = 50;
    CI2Matrix v = img.view();
    Maps m(img);
    BlemishClusterSuche2 s;
    EXPECT_EQ(1, s.Suche(&v, &m.f, &m.s, &m.t));
    EXPECT_EQ(m.third.at(0, 15), 0);
    // A level of zero must not lead to a division by zero: a zero sample gives 0 and a sample
    // above it gives 10000.
    EXPECT_EQ(m.third.at(1, 15), 10000);
    EXPECT_EQ(m.first.at(1, 15), 50);
}

TEST(DeviationMap2a, HotPixelSeenFromBothSides)
{
    Image img = testsupport::Flat(1, 48, 1000);
    img.at(0, 24) = 2000;
    CI2Matrix v = img.view();
    Maps m(img);
    BlemishClusterSuche2a s;
    EXPECT_EQ(s.Suche(&v, &m.f, &m.s, &m.t), 1);
    EXPECT_EQ(m.first.at(0, 24), 1000);
    EXPECT_EQ(m.third.at(0, 24), 1000);
    // Columns 22 and 26 share the hot pixel's colour. Their small deviation shows that the outlier
    // did not pull the level along in either direction.
    for (int c : {22, 23, 25, 26}) {
        EXPECT_LE(m.first.at(0, c), 5) << c;
        EXPECT_LE(m.third.at(0, c), 5) << c;
    }
    // Start windows: the first 20 pixels forward, the last 20 backward.
    EXPECT_EQ(m.first.at(0, 5), 0x3fff);
    // Column 40 lies in the backward start window, columns 28 to 47 of 48, where 0x3fff stands in
    // place of a deviation.
    EXPECT_EQ(m.third.at(0, 40), 0x3fff);
    EXPECT_EQ(m.second.at(0, 24), 2000);
}

// The smoothed level trails a rising ramp by a steady amount below two
// channel steps (40 counts) and rises with it.
TEST(DeviationMap2b, LevelsFollowARamp)
{
    Image img = testsupport::Ramp(2, 80, 1000, 0, 10);
    CI2Matrix v = img.view();
    Maps m(img);
    BlemishClusterSuche2b s;
    EXPECT_EQ(s.Suche(&v, &m.f, &m.s, &m.t), 1);
    for (int c = 20; c < 80; ++c) {
        EXPECT_LE(std::abs(int(m.first.at(1, c)) - int(img.at(1, c))), 40) << c;
        // The forward level starts at column 20, so the first pair two columns apart that can be
        // compared is 20 and 22.
        if (c >= 22) {
            EXPECT_GT(m.first.at(1, c), m.first.at(1, c - 2)) << c;
        }
    }
    // The backward pass has its start window in columns 60 to 79, so its levels are valid from 0
    // to 59.
    for (int c = 0; c < 60; ++c) {
        EXPECT_LE(std::abs(int(m.third.at(1, c)) - int(img.at(1, c))), 40) << c;
        if (c >= 2) {
            EXPECT_GT(m.third.at(1, c), m.third.at(1, c - 2)) << c;
        }
    }
}

TEST(DeviationMaps, ResultImagesOfAnotherSizeAreRefused)
{
    Image img = testsupport::Flat(4, 30, 1000);
    CI2Matrix v = img.view();
    Maps m(img);
    // One column short of the input. The fill of 7 shows that the refused image is not written,
    // and the zeros in the first map show that the sizes are checked before any output.
    Image small(4, 29, 7);
    CI2Matrix sv = small.view();
    BlemishClusterSuche2a s;
    EXPECT_EQ(s.Suche(&v, &m.f, &sv, &m.t), 0);
    EXPECT_EQ(s.Suche(&v, &m.f, &m.s, nullptr), 0);
    EXPECT_EQ(small.samples, std::vector<uint16_t>(small.samples.size(), 7));
    EXPECT_EQ(m.first.samples, std::vector<uint16_t>(m.first.samples.size(), 0));

    double d[6] = {0, 0, 20, 50, 0, 0};
    EXPECT_EQ(s.SetzeParameter(nullptr, d), 0);
    double back[6] = {};
    s.HoleParameter(nullptr, back);
    EXPECT_DOUBLE_EQ(back[2], 20.0);
    EXPECT_DOUBLE_EQ(back[3], 50.0);
}

} // namespace
