/*
 * Checks the list of clusters, each a box with a mask of one byte per cell stored row by row, and
 * then the merging and sorting of such lists inside a blemish list. The first tests work on the
 * cluster list alone: growth, refused boxes, masks cut from a map, removal, and allocation
 * failures replayed one by one. The fixture tests then merge a second list into the blemish list
 * and compare boxes and masks separately, since a right box can still carry a wrong mask.
 */
#include "CBlemishPixel1.h"
#include "SpeicherFehler.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <tuple>
#include <vector>

namespace {

using Box = std::tuple<int, int, int, int>; // row, column, height, width

std::vector<Box> Boxes(const ClusterDefektListe& l)
{
    std::vector<Box> out;
    for (const Clusterdefekt& c : l)
        out.emplace_back(c.row, c.column, c.height, c.width);
    return out;
}

TEST(ClusterDefektListe, AppendSetsEveryMaskCellAndGrowsByFiveHundred)
{
    ClusterDefektListe l;
    EXPECT_EQ(l.capacity, 100);
    EXPECT_EQ(l.Anhaengen(5, 6, 2, 3), 1);
    EXPECT_EQ(l.Element(0).mask, std::vector<uint8_t>(6, 1));
    // Together with the cluster above this fills the 100 slots exactly. The 101st append then has
    // to grow the storage, by 500 to 600.
    for (int i = 1; i < 100; ++i)
        l.Anhaengen(i, i, 1, 1);
    EXPECT_EQ(l.capacity, 100);
    EXPECT_EQ(l.Anhaengen(0, 0, 1, 1), 101);
    EXPECT_EQ(l.capacity, 600);
    EXPECT_EQ(l.storage.size(), 600u);
    EXPECT_EQ(Boxes(l)[0], Box(5, 6, 2, 3));
}

TEST(ClusterDefektListe, NegativeBoxIsNotAppended)
{
    ClusterDefektListe l;
    EXPECT_EQ(l.Anhaengen(0, 0, -1, 4), 0);
    CBereich inverted;
    EXPECT_EQ(1, inverted.Init(5, 5, 3, 5)); // right two left of left: width -1
    // The map has a single cell while the region starts at row 5, so the box must be refused
    // before the map is read.
    const uint8_t map[1] = {1};
    EXPECT_EQ(l.BereichAnhaengen(inverted, map, 1), 0);
}

// Memory that runs out while the list is given new storage or a working
// list's clusters: the list gets them, or the failure passes with the list
// as it was. The list was emptied before its new storage was taken.
TEST(ClusterDefektListe, NewStorageWithoutMemoryLeavesTheListAsItWas)
{
    ClusterArbeitsliste w;
    for (int k = 0; k < 3; ++k) {
        Clusterdefekt c{k, k, 2, 2, {1, 0, 0, 1}};
        w.Anhaengen(c);
    }
    const std::vector<std::function<int(ClusterDefektListe&)>> aufrufe = {
        [&](ClusterDefektListe& l) { return l.Zuweisen(w); },
        [](ClusterDefektListe& l) { return l.KapazitaetSetzen(700); },
    };
    // A first run on a fresh list yields the number of points at which an allocation can fail, and
    // the loop then lets each of them fail in turn. The assertion on that number keeps the test
    // from passing without having tried anything.
    for (std::size_t a = 0; a < aufrufe.size(); ++a) {
        long punkte = 0;
        {
            ClusterDefektListe l;
            punkte = speicherfehler::Zaehlen([&] { aufrufe[a](l); });
        }
        ASSERT_GT(punkte, 0) << a;
        for (long n = 0; n < punkte; ++n) {
            ClusterDefektListe l;
            // This cluster is the witness: after a failure its count, mask and the capacity of 100
            // must be unchanged.
            l.Anhaengen(9, 8, 1, 2);
            try {
                // Lives inside the try block, so it is destroyed before the handler runs and
                // builds its own vectors for the comparisons.
                const speicherfehler::Scharf scharf(n, true);
                aufrufe[a](l);
            } catch (const std::bad_alloc&) {
                EXPECT_EQ(l.capacity, 100) << a << ", allocation " << n;
                ASSERT_EQ(l.count, 1) << a << ", allocation " << n;
                EXPECT_EQ(l.storage.size(), 100u) << a << ", allocation " << n;
                EXPECT_EQ(l.storage[0].mask, (std::vector<uint8_t>{1, 1})) << a << ", allocation " << n;
            }
        }
    }
}

TEST(ClusterDefektListe, RegionTakesItsMaskFromTheMap)
{
    // 6 x 5 map; the region top 2, left 3, bottom 4, right 3 is one column.
    std::vector<uint8_t> map(30, 0);
    // The index is row * 5 + column, here cell (2, 3). The value 9 must come out as 1 in the mask,
    // since any nonzero map value counts as set.
    map[2 * 5 + 3] = 9;
    map[4 * 5 + 3] = 1;
    map[3 * 5 + 4] = 1; // outside the region
    CBereich region;
    // The arguments are left, top, right, bottom, all inclusive: height 4 - 2 + 1 = 3, width 3 - 3
    // + 1 = 1.
    EXPECT_EQ(1, region.Init(3, 2, 3, 4));
    ClusterDefektListe l;
    EXPECT_EQ(l.BereichAnhaengen(region, map.data(), 5), 1);
    EXPECT_EQ(Boxes(l)[0], Box(2, 3, 3, 1));
    EXPECT_EQ(l.Element(0).mask, (std::vector<uint8_t>{1, 0, 1}));

    // The shift of 2 rows and 1 column is subtracted from the stored position, (2, 3) to (0, 2).
    // The mask is still read at the unshifted place in the map and so stays the same.
    EXPECT_EQ(l.BereichVerschobenAnhaengen(region, map.data(), 5, 2, 1), 2);
    EXPECT_EQ(Boxes(l)[1], Box(0, 2, 3, 1));
    EXPECT_EQ(l.Element(1).mask, (std::vector<uint8_t>{1, 0, 1}));
}

TEST(ClusterDefektListe, RemoveMovesTheLastClusterAndFreesItsSlot)
{
    ClusterDefektListe l;
    l.Anhaengen(0, 0, 1, 1); // A
    l.Anhaengen(1, 1, 2, 2); // B
    l.Anhaengen(2, 2, 3, 3); // C
    // An index past the end changes nothing and returns the old count. Removing index 0 then puts
    // C into the gap, so the order of the list is not kept.
    EXPECT_EQ(l.Entfernen(5), 3);
    EXPECT_EQ(l.Entfernen(0), 2);
    EXPECT_EQ(Boxes(l), (std::vector<Box>{{2, 2, 3, 3}, {1, 1, 2, 2}}));
    EXPECT_EQ(l.Element(0).mask.size(), 9u);
    EXPECT_TRUE(l.storage[2].mask.empty());
    // An index out of range yields the first cluster, which is now C.
    EXPECT_EQ(l.Element(7).row, 2);
    EXPECT_EQ(l.Leeren(), 1);
    EXPECT_EQ(l.count, 0);
    EXPECT_TRUE(l.storage[0].mask.empty());
}

class ClusterMerge : public ::testing::Test {
protected:
    CBlemishPixel1 list{10000};
};

TEST_F(ClusterMerge, BridgingClusterJoinsAllThreeMasks)
{
    list.clusters.Anhaengen(0, 0, 3, 3);
    list.clusters.Anhaengen(0, 10, 3, 3);
    list.clusters.storage[0].mask = {1, 0, 0, 0, 0, 0, 0, 0, 1};
    list.clusters.storage[1].mask = {0, 0, 1, 0, 0, 0, 0, 0, 0};
    ClusterDefektListe other;
    // Covers row 1, columns 2 to 10, and so shares one cell with each box, (1, 2) and (1, 10).
    // Both cells are unset in the masks above: overlapping boxes are enough to join. The union
    // spans rows 0 to 2 and columns 0 to 12, hence 3 x 13.
    other.Anhaengen(1, 2, 1, 9);
    EXPECT_EQ(list.ClusterHinzufuegen(other), 1);
    EXPECT_EQ(list.clusterCount, 1);
    ASSERT_EQ(Boxes(list.clusters), (std::vector<Box>{{0, 0, 3, 13}}));
    std::vector<uint8_t> expected(39, 0);
    expected[0] = 1;             // (0, 0) from the first box
    expected[2 * 13 + 2] = 1;    // (2, 2)
    expected[12] = 1;            // (0, 12) from the second box
    for (int c = 2; c <= 10; ++c)
        expected[13 + c] = 1;    // the bridge in row 1
    EXPECT_EQ(list.clusters.Element(0).mask, expected);
}

TEST_F(ClusterMerge, TouchingBoxesStayApart)
{
    list.clusters.Anhaengen(0, 0, 2, 3);
    ClusterDefektListe other;
    // The first box ends at column 2 and this one starts at column 3, so they share no cell.
    other.Anhaengen(0, 3, 2, 2);
    EXPECT_EQ(list.ClusterHinzufuegen(other), 2);
    EXPECT_EQ(Boxes(list.clusters), (std::vector<Box>{{0, 0, 2, 3}, {0, 3, 2, 2}}));
}

TEST_F(ClusterMerge, IntoEmptyListCopiesDeeply)
{
    ClusterDefektListe other;
    other.Anhaengen(4, 4, 2, 2);
    EXPECT_EQ(list.ClusterHinzufuegen(other), 1);
    // Changing the source after the merge shows that the list holds its own copy of the mask.
    other.storage[0].mask[0] = 0;
    EXPECT_EQ(list.clusters.Element(0).mask, std::vector<uint8_t>(4, 1));
}

TEST_F(ClusterMerge, SortPutsLargestAreaFirstThenSortsTheBase)
{
    list.columns = 10;
    list.clusters.Anhaengen(0, 0, 2, 2); // 4
    list.clusters.Anhaengen(5, 5, 3, 3); // 9
    list.clusters.Anhaengen(9, 9, 2, 3); // 6
    list.points.Anhaengen(Punktdefekt{3, 0});
    list.points.Anhaengen(Punktdefekt{1, 0});
    EXPECT_EQ(list.Sortieren(), 1);
    EXPECT_EQ(Boxes(list.clusters), (std::vector<Box>{{5, 5, 3, 3}, {9, 9, 2, 3}, {0, 0, 2, 2}}));
    // The mask must move together with its box when clusters are reordered.
    EXPECT_EQ(list.clusters.Element(0).mask.size(), 9u);
    EXPECT_EQ(list.points.Element(0).row, 1);
}

TEST_F(ClusterMerge, AllesHinzufuegenMergesClustersAndBaseLists)
{
    list.rows = list.columns = 50;
    CBlemishPixel1 other(10000);
    other.clusters.Anhaengen(1, 1, 2, 2);
    other.points.Anhaengen(Punktdefekt{7, 7});
    other.rowDefects.Anhaengen(Zeilendefekt{3, 10, 20});
    // Returns 1 for success and not a number of defects, so the counters are checked one by one.
    EXPECT_EQ(list.AllesHinzufuegen(other), 1);
    EXPECT_EQ(list.clusterCount, 1);
    EXPECT_EQ(list.pointCount, 1);
    EXPECT_EQ(list.rowDefectCount, 1);

    EXPECT_EQ(list.Leeren(), 1);
    EXPECT_EQ(list.clusterCount + list.clusters.count + list.pointCount + list.rowDefects.count, 0);
    EXPECT_EQ(list.rows, 50);
}

} // namespace
