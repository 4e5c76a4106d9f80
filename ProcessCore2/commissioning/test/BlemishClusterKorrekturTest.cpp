/*
 * Two in-place repairs of listed cluster pixels are checked: one rebuilds them from their
 * surroundings, the other smooths those that stand out. A test damages a synthetic image,
 * describes the damage in a one-cluster list and passes both to the repair. The view shares the
 * image's samples, so the result is read from the image itself. Threshold, step factor and offsets
 * live in the repair object and can be inspected after a call.
 */
#include "BlemishClusterGlaettung2.h"
#include "BlemishClusterKorrektur3.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using testsupport::Image;

namespace {

// Here rows and cols give the frame the list refers to, r and c the cluster's top-left pixel, h
// and w its size. The separate clusterCount is set by hand to agree with the list's own count.
std::unique_ptr<CBlemishPixel2> Cluster(int rows, int cols, int r, int c, int h, int w)
{
    auto l = std::make_unique<CBlemishPixel2>(100);
    l->rows = rows;
    l->columns = cols;
    l->clusters.Anhaengen(r, c, h, w);
    l->clusterCount = l->clusters.count;
    return l;
}

} // namespace

TEST(BlemishClusterKorrektur3, RampAndFlatClustersAreRebuilt)
{
    const Image ramp = testsupport::Ramp(20, 20, 200, 9, 5);
    Image img = ramp;
    img.at(10, 10) = 4000;
    auto one = Cluster(20, 20, 10, 10, 1, 1);
    CI2Matrix v = img.view();
    BlemishClusterKorrektur3 k;
    EXPECT_EQ(k.AlleClusterKorrigieren(&v, one.get()), 1);
    EXPECT_EQ(img.at(10, 10), ramp.at(10, 10));

    // A 3 x 3 cluster: the ring in the first pass, the centre in the second.
    Image flat = testsupport::Flat(20, 20, 600);
    for (int r = 8; r <= 10; ++r)
        for (int c = 8; c <= 10; ++c)
            flat.at(r, c) = 9;
    auto nine = Cluster(20, 20, 8, 8, 3, 3);
    CI2Matrix f = flat.view();
    k.AlleClusterKorrigieren(&f, nine.get());
    // Comparing the whole image also proves that no pixel around the cluster was changed.
    EXPECT_EQ(flat.samples, testsupport::Flat(20, 20, 600).samples);
    EXPECT_EQ(k.extrapolationsFaktor, 0.25) << "two passes";
}

TEST(BlemishClusterKorrektur3, InconsistentSurroundingsRaiseTheThreshold)
{
    // Every line towards the pixel bends by 1000 at its third pixel, so
    // |d| = 1000 passes only once the threshold has grown to 2800.
    Image img = testsupport::Flat(21, 21, 2000);
    // Paints the square ring at distance 3 around (10, 10), from row and column 7 to 13, so every
    // direction meets the same bend.
    for (int r = 0; r < 21; ++r)
        for (int c = 0; c < 21; ++c)
            if (std::max(std::abs(r - 10), std::abs(c - 10)) == 3)
                img.at(r, c) = 3000;
    img.at(10, 10) = 7;
    auto one = Cluster(21, 21, 10, 10, 1, 1);
    CI2Matrix v = img.view();
    BlemishClusterKorrektur3 k;
    k.AlleClusterKorrigieren(&v, one.get());
    EXPECT_EQ(img.at(10, 10), 2000);
    EXPECT_EQ(k.schwelle, 2800);
}

TEST(BlemishClusterKorrektur, ClustersNearTheBorderOrOffsetOutAreLeftAlone)
{
    Image img = testsupport::Flat(16, 16, 300);
    img.at(8, 3) = 5000;
    img.at(8, 8) = 5000;
    auto edge = Cluster(16, 16, 8, 3, 1, 1);
    CI2Matrix v = img.view();
    BlemishClusterKorrektur3 k;
    BlemishClusterGlaettung2 g;
    k.AlleClusterKorrigieren(&v, edge.get());
    g.AlleClusterGlaetten(&v, edge.get());
    EXPECT_EQ(img.at(8, 3), 5000);

    // Offsets move the list's frame: (108, 208) is pixel (8, 8).
    auto far = Cluster(200, 300, 108, 208, 1, 1);
    // The first two values are the row and column offsets: 108 - 100 = 8 and 208 - 200 = 8.
    const int ints[4] = {100, 200, 800, 400};
    const double step = 0.5;
    k.SetzeParameter(ints, &step);
    k.AlleClusterKorrigieren(&v, far.get());
    EXPECT_EQ(img.at(8, 8), 300);
    int back[3] = {};
    double backStep = 0;
    k.HoleParameter(back, &backStep);
    EXPECT_EQ(back[0], 100);
    EXPECT_EQ(back[1], 200);
}

// The measure compares twice the pixel with its neighbours two columns away: 2 (100 + h) - (100 +
// 104) = 2 h - 4. A height of 202 gives exactly 400 and stays; 203 gives 402 and is replaced by
// 102, the mean of 100 and 104.
TEST(BlemishClusterGlaettung2, OnlyPixelsThatDoNotFitAreSmoothed)
{
    const struct {
        int height;
        int expect;
    } cases[] = {{150, 150 + 100}, {202, 202 + 100}, {203, 102}, {3000, 102}};
    // With 104 two pixels to the right the horizontal measure is 2 h - 4,
    // the smallest of the four; it must exceed 400.
    for (const auto& k : cases) {
        Image img = testsupport::Flat(15, 15, 100);
        img.at(7, 9) = 104;
        img.at(7, 7) = uint16_t(100 + k.height);
        auto one = Cluster(15, 15, 7, 7, 1, 1);
        CI2Matrix v = img.view();
        BlemishClusterGlaettung2 g;
        EXPECT_EQ(g.AlleClusterGlaetten(&v, one.get()), 1);
        EXPECT_EQ(img.at(7, 7), k.expect) << k.height;
    }
}
