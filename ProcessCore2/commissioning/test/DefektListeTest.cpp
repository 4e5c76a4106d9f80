/*
 * Checks the defect containers from the bottom up: the growing record list, the packing of mask
 * flags into words, the blemish list that merges and sorts points, columns and rows, and a second
 * defect container filled through setters. Small lists are built with ListOf and read back in list
 * order through Points and Runs, so expected values state both contents and order. The merge tests
 * pass a second list in and look at the returned total, the records and the matching counter. The
 * last test repeats a setter with a failing allocation at each possible point.
 */
#include "CBlemishPixel.h"
#include "CBlemishPixelPur.h"
#include "SpeicherFehler.h"

#include <gtest/gtest.h>

#include <new>
#include <tuple>
#include <vector>

namespace {

using Point = std::pair<int, int>;
using Span = std::tuple<int, int, int>;

std::vector<Point> Points(const DefektListe<Punktdefekt>& l)
{
    std::vector<Point> out;
    for (const Punktdefekt& p : l)
        out.emplace_back(p.row, p.column);
    return out;
}

// The structured binding needs exactly three members, which suits row, column and double column
// records but not the weighted line with its four.
template <class T>
std::vector<Span> Runs(const DefektListe<T>& l)
{
    std::vector<Span> out;
    for (const T& r : l) {
        const auto& [a, b, c] = r;
        out.emplace_back(a, b, c);
    }
    return out;
}

template <class T>
DefektListe<T> ListOf(std::initializer_list<T> records)
{
    // A capacity of 2 is deliberately tight: a list of three records or more has already grown to
    // 502.
    DefektListe<T> l(2);
    for (const T& r : records)
        l.Anhaengen(r);
    return l;
}

TEST(DefektListe, AppendGrowsByFiveHundredAndKeepsRecords)
{
    DefektListe<Punktdefekt> l(2);
    // The third append finds both slots taken and adds 500 to the capacity, giving 502. Each
    // append returns the new count.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(l.Anhaengen(Punktdefekt{i, 10 * i}), i + 1);
    EXPECT_EQ(l.capacity, 502);
    EXPECT_EQ(l.storage.size(), 502u);
    EXPECT_EQ(Points(l), (std::vector<Point>{{0, 0}, {1, 10}, {2, 20}}));
}

TEST(DefektListe, RemoveMovesLastIntoGapAndIgnoresBadIndex)
{
    DefektListe<Punktdefekt> l = ListOf({Punktdefekt{1, 1}, Punktdefekt{2, 2}, Punktdefekt{3, 3}});
    EXPECT_EQ(l.Entfernen(3), 3);
    EXPECT_EQ(l.Entfernen(-1), 3);
    // The last record, (3, 3), fills the gap, so removal does not keep the order. Removing the
    // last index further down merely shortens the list.
    EXPECT_EQ(l.Entfernen(0), 2);
    EXPECT_EQ(Points(l), (std::vector<Point>{{3, 3}, {2, 2}}));
    EXPECT_EQ(l.Entfernen(1), 1);
    EXPECT_EQ(Points(l), (std::vector<Point>{{3, 3}}));
}

TEST(DefektListe, ElementOutsideTheListYieldsTheFirstRecord)
{
    DefektListe<Punktdefekt> l = ListOf({Punktdefekt{4, 5}, Punktdefekt{6, 7}});
    EXPECT_EQ(l.Element(1).column, 7);
    // The list holds indices 0 and 1. Index 2 and negative ones fall back to record 0, so a caller
    // cannot tell a bad index from the result.
    EXPECT_EQ(l.Element(2).column, 5);
    EXPECT_EQ(l.Element(-3).row, 4);
    DefektListe<Punktdefekt> none(0);
    EXPECT_EQ(none.Element(0).row, 0); // no storage at all: a zero record, no read
}

TEST(DefektListe, CapacityNeverFallsBelowTheCount)
{
    DefektListe<Punktdefekt> l = ListOf({Punktdefekt{1, 1}, Punktdefekt{2, 2}});
    // Shrinking below the count cuts the list: the second record is dropped and the count follows.
    // A negative capacity is taken as 0, and growth from there gives 0 + 500.
    EXPECT_EQ(l.KapazitaetSetzen(1), 1);
    EXPECT_EQ(l.count, 1);
    EXPECT_EQ(l.KapazitaetSetzen(-5), 0);
    EXPECT_EQ(l.count, 0);
    EXPECT_EQ(l.Anhaengen(Punktdefekt{9, 9}), 1);
    EXPECT_EQ(l.capacity, 500);
}

TEST(DefektListe, AssignCopiesCapacityAndRecords)
{
    DefektListe<Spaltendefekt> a = ListOf({Spaltendefekt{1, 2, 3}, Spaltendefekt{4, 5, 6}, Spaltendefekt{7, 8, 9}});
    DefektListe<Spaltendefekt> b(7);
    EXPECT_EQ(b.Zuweisen(a), 3);
    // The source has grown to 502, and the target takes that over in place of its own 7.
    EXPECT_EQ(b.capacity, a.capacity);
    EXPECT_EQ(Runs(b), Runs(a));
}

TEST(DefektListe, WeightedListSortsByDescendingWeight)
{
    DefektListe<GewichteteLinie> l(1);
    l.Anhaengen(GewichteteLinie{1, 0, 0, 5});
    // The weight is compared with its sign. By magnitude -7 would come second, but it is expected
    // last.
    l.Anhaengen(GewichteteLinie{2, 0, 0, -7});
    l.Anhaengen(GewichteteLinie{3, 0, 0, 40});
    l.Anhaengen(GewichteteLinie{4, 0, 0, 5});
    EXPECT_EQ(l.Sortieren(), 4);
    std::vector<int> lines;
    for (const GewichteteLinie& g : l)
        lines.push_back(g.line);
    EXPECT_EQ(lines[0], 3);
    EXPECT_EQ(lines[3], 2);
}

TEST(DefektMasken, BitsPackAndUnpackLeastSignificantFirst)
{
    // Flags 0, 3 and 15 are set, giving 0x0001 + 0x0008 + 0x8000 = 0x8009. The last flag is 7 to
    // show that any nonzero value sets its bit.
    uint8_t flags[16] = {1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7};
    uint16_t word = 0xffff;
    EXPECT_EQ(BitsPacken(word, flags, 16), 16);
    EXPECT_EQ(word, 0x8009);
    // With three flags, flag 3 is no longer read. The word is written anew and not merged, so the
    // bits left from 0x8009 are cleared.
    EXPECT_EQ(BitsPacken(word, flags, 3), 3);
    EXPECT_EQ(word, 0x0001);

    uint8_t out[16] = {};
    EXPECT_EQ(BitsEntpacken(0x8009, out, 16), 16);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[3], 1);
    EXPECT_EQ(out[15], 1);
    EXPECT_EQ(out[14], 0);

    word = 0x1234;
    // Seventeen flags do not fit into a 16-bit word. The call must refuse before it touches
    // anything, since the flag array ends after 16 entries and the word has to keep its value.
    EXPECT_EQ(BitsPacken(word, flags, 17), -1);
    EXPECT_EQ(word, 0x1234);
    uint8_t guard[17] = {9};
    EXPECT_EQ(BitsEntpacken(0xffff, guard, 17), -1);
    EXPECT_EQ(guard[0], 9);
}

class BlemishBase : public ::testing::Test {
protected:
    CBlemishPixel list{10000};
    void SetUp() override
    {
        list.rows = 100;
        list.columns = 200;
    }
};

TEST_F(BlemishBase, ConstructedEmptyWithDesignedCapacities)
{
    CBlemishPixel fresh(10000);
    EXPECT_EQ(fresh.rows, 0);
    EXPECT_EQ(fresh.points.capacity, 1000);
    EXPECT_EQ(fresh.columnDefects.capacity, 100);
    EXPECT_EQ(fresh.rowDefects.capacity, 100);
    // Until another monitor is lent, the pointer leads to the object's own member.
    EXPECT_EQ(fresh.monitor, &fresh.ownMonitor);
    EXPECT_EQ(fresh.AufwandSchaetzen(1000, 2000), 200);
}

TEST_F(BlemishBase, SortOrdersPointsRowMajorAndColumnsColumnMajor)
{
    for (Punktdefekt p : {Punktdefekt{5, 3}, Punktdefekt{1, 150}, Punktdefekt{5, 1}, Punktdefekt{0, 199}})
        list.points.Anhaengen(p);
    for (Spaltendefekt s : {Spaltendefekt{7, 50, 60}, Spaltendefekt{3, 90, 99}, Spaltendefekt{7, 10, 20}})
        list.columnDefects.Anhaengen(s);
    for (Zeilendefekt z : {Zeilendefekt{9, 5, 6}, Zeilendefekt{2, 100, 110}, Zeilendefekt{9, 0, 1}})
        list.rowDefects.Anhaengen(z);
    EXPECT_EQ(list.Sortieren(), 1);
    EXPECT_EQ(Points(list.points), (std::vector<Point>{{0, 199}, {1, 150}, {5, 1}, {5, 3}}));
    EXPECT_EQ(Runs(list.columnDefects), (std::vector<Span>{{3, 90, 99}, {7, 10, 20}, {7, 50, 60}}));
    EXPECT_EQ(Runs(list.rowDefects), (std::vector<Span>{{2, 100, 110}, {9, 0, 1}, {9, 5, 6}}));
    // The records were appended straight to the list, so it is the sort that brings the counter up
    // to 4.
    EXPECT_EQ(list.pointCount, 4);
    EXPECT_EQ(list.points.capacity, 1000);
}

TEST_F(BlemishBase, PointMergeKeepsCommonPointsOnceAndSorts)
{
    list.points.Anhaengen(Punktdefekt{3, 3});
    list.points.Anhaengen(Punktdefekt{1, 1});
    list.points.Anhaengen(Punktdefekt{1, 1}); // a duplicate inside one list stays
    auto other = ListOf({Punktdefekt{3, 3}, Punktdefekt{2, 0}});
    // Of five records, (3, 3) occurs in both lists and is kept once. The two (1, 1) come from the
    // same list and both stay, which leaves four. Neither input is sorted beforehand.
    EXPECT_EQ(list.PunkteHinzufuegen(other), 4);
    EXPECT_EQ(Points(list.points), (std::vector<Point>{{1, 1}, {1, 1}, {2, 0}, {3, 3}}));
    // The merged result is a new list that starts at 100, so the former capacity of 1000 is gone.
    EXPECT_EQ(list.points.capacity, 100);
}

TEST_F(BlemishBase, MergingEmptyListsKeepsTheOtherSideSorted)
{
    auto other = ListOf({Punktdefekt{9, 9}, Punktdefekt{0, 5}});
    EXPECT_EQ(list.PunkteHinzufuegen(DefektListe<Punktdefekt>(0)), 0);
    EXPECT_EQ(list.PunkteHinzufuegen(other), 2);
    EXPECT_EQ(Points(list.points), (std::vector<Point>{{0, 5}, {9, 9}}));
    EXPECT_EQ(list.PunkteHinzufuegen(DefektListe<Punktdefekt>(0)), 2);
}

TEST_F(BlemishBase, MergeOfManyPointsGrowsTheResultFromOneHundred)
{
    DefektListe<Punktdefekt> other(0);
    // Gives 150 different points, 100 in row 0 and 50 in row 1, so nothing is merged away and the
    // result has to grow once, from 100 to 600.
    for (int i = 0; i < 150; ++i)
        other.Anhaengen(Punktdefekt{i / 100, i % 100});
    EXPECT_EQ(list.PunkteHinzufuegen(other), 150);
    EXPECT_EQ(list.points.capacity, 600);
}

TEST_F(BlemishBase, WithoutSensorSizePointsOfOneColumnCountAsEqual)
{
    list.rows = list.columns = 0;
    list.points.Anhaengen(Punktdefekt{4, 7});
    list.points.Anhaengen(Punktdefekt{1, 9});
    // With a column count of 0 the row drops out of the comparison. (4, 7) and (8, 7) then count
    // as the same point, and the record of the other list is the one kept. The sensor size must
    // therefore be set before points are merged.
    EXPECT_EQ(list.PunkteHinzufuegen(ListOf({Punktdefekt{8, 7}})), 2);
    EXPECT_EQ(Points(list.points), (std::vector<Point>{{8, 7}, {1, 9}}));
}

// Spans are (row, first column, last column), both columns included.
struct RunMergeCase {
    const char* name;
    std::vector<Span> mine;
    std::vector<Span> other;
    std::vector<Span> expected;
};

class RowRunMerge : public ::testing::TestWithParam<RunMergeCase> {};

TEST_P(RowRunMerge, JoinsRunsThatSharePixels)
{
    const RunMergeCase& c = GetParam();
    CBlemishPixel list(10000);
    list.rows = 100;
    list.columns = 200;
    for (auto [r, a, b] : c.mine)
        list.rowDefects.Anhaengen(Zeilendefekt{r, a, b});
    DefektListe<Zeilendefekt> other(0);
    for (auto [r, a, b] : c.other)
        other.Anhaengen(Zeilendefekt{r, a, b});
    EXPECT_EQ(list.ZeilenHinzufuegen(other), int(c.expected.size()));
    EXPECT_EQ(Runs(list.rowDefects), c.expected);
    EXPECT_EQ(list.rowDefectCount, int(c.expected.size()));
}

// Runs of one row join when they share at least one column. In Touching, 14 and 15 are adjacent
// but share none, so both stay. In Chain, 10..14 takes in 12..20 and becomes 10..20, which now
// reaches 18..25 and ends as 10..25. Comparing against the first run's old end of 14 would miss
// that last step. OtherLines has equal columns in different rows, which never join.
INSTANTIATE_TEST_SUITE_P(
    Cases, RowRunMerge,
    ::testing::Values(
        RunMergeCase{"Overlap", {{5, 10, 14}}, {{5, 12, 20}}, {{5, 10, 20}}},
        RunMergeCase{"OverlapFromOther", {{5, 12, 20}}, {{5, 10, 14}}, {{5, 10, 20}}},
        RunMergeCase{"Touching", {{5, 10, 14}}, {{5, 15, 20}}, {{5, 10, 14}, {5, 15, 20}}},
        RunMergeCase{"InsideIsDropped", {{5, 10, 30}}, {{5, 12, 20}}, {{5, 10, 30}}},
        RunMergeCase{"OuterFromOther", {{5, 12, 20}}, {{5, 10, 30}}, {{5, 10, 30}}},
        RunMergeCase{"Equal", {{5, 10, 30}}, {{5, 10, 30}}, {{5, 10, 30}}},
        RunMergeCase{"SameEnd", {{5, 12, 30}}, {{5, 10, 30}}, {{5, 10, 30}}},
        // The run that took over the other's start keeps growing.
        RunMergeCase{"Chain", {{5, 10, 14}, {5, 18, 25}}, {{5, 12, 20}}, {{5, 10, 25}}},
        RunMergeCase{"OtherLines", {{7, 0, 3}}, {{2, 0, 3}, {9, 150, 160}}, {{2, 0, 3}, {7, 0, 3}, {9, 150, 160}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BlemishBase, ColumnRunsMergeAlongTheirColumn)
{
    list.columnDefects.Anhaengen(Spaltendefekt{4, 0, 10});
    list.columnDefects.Anhaengen(Spaltendefekt{3, 90, 99});
    // In column 4 the rows 0..10 and 5..30 overlap and become 0..30. In column 3 the rows 0..5 and
    // 90..99 are far apart, so three runs remain.
    auto other = ListOf({Spaltendefekt{4, 5, 30}, Spaltendefekt{3, 0, 5}});
    EXPECT_EQ(list.SpaltenHinzufuegen(other), 3);
    EXPECT_EQ(Runs(list.columnDefects), (std::vector<Span>{{3, 0, 5}, {3, 90, 99}, {4, 0, 30}}));
}

TEST_F(BlemishBase, ListMergeTakesAllThreeKindsAndEmptyingKeepsSizes)
{
    CBlemishPixel other(10000);
    other.rows = 1; // the other list's size is not consulted
    other.points.Anhaengen(Punktdefekt{2, 2});
    other.columnDefects.Anhaengen(Spaltendefekt{1, 1, 4});
    other.rowDefects.Anhaengen(Zeilendefekt{6, 3, 9});
    EXPECT_EQ(list.ListenHinzufuegen(other), 1);
    // The merge returns 1 for success, so the totals are read from the counters, one defect of
    // each kind.
    EXPECT_EQ(list.pointCount + list.columnDefectCount + list.rowDefectCount, 3);
    EXPECT_EQ(Runs(list.rowDefects), (std::vector<Span>{{6, 3, 9}}));

    EXPECT_EQ(list.Leeren(), 1);
    EXPECT_EQ(list.points.count + list.columnDefects.count + list.rowDefects.count, 0);
    EXPECT_EQ(list.pointCount, 0);
    EXPECT_EQ(list.rows, 100);
}

TEST_F(BlemishBase, MonitorCanBeLentAndReturned)
{
    AblaufUeberwachung lent;
    // The list keeps a bare pointer to a local object here. The fixture's list outlives that
    // local, so the pointer is reset before the test ends.
    EXPECT_EQ(list.SetAblaufUeberwachung(&lent), 1);
    EXPECT_EQ(list.monitor, &lent);
    EXPECT_EQ(list.ResetAblaufUeberwachung(), 1);
    EXPECT_EQ(list.monitor, &list.ownMonitor);
}

TEST(BlemishPur, SettersCopyRecordsAndBinariseMasks)
{
    CBlemishPixelPur pur;
    auto pts = ListOf({Punktdefekt{1, 2}, Punktdefekt{3, 4}});
    EXPECT_EQ(pur.PunkteSetzen(pts), 2);
    EXPECT_EQ(pur.points.capacity, pts.capacity);
    EXPECT_EQ(Points(pur.points), Points(pts));
    EXPECT_EQ(pur.DoppelspaltenSetzen(ListOf({Doppelspaltendefekt{5, 0, 9}})), 1);

    ClusterDefektListe clusters;
    clusters.Anhaengen(0, 0, 1, 3);
    // The 5 must arrive as 1: the setter reduces mask values to 0 or 1 while it copies.
    clusters.storage[0].mask = {0, 5, 1};
    EXPECT_EQ(pur.ClusterSetzen(clusters), 1);
    EXPECT_EQ(pur.clusters.storage[0].mask, (std::vector<uint8_t>{0, 1, 1}));

    EXPECT_EQ(pur.Leeren(), 1);
    EXPECT_EQ(pur.pointCount + pur.clusterCount + pur.doubleColumnCount, 0);
    EXPECT_EQ(pur.clusters.count, 0);
    // The slot itself remains in the storage; its mask must have been released.
    EXPECT_TRUE(pur.clusters.storage[0].mask.empty());
}

// Memory that runs out while the clusters are set: all of them are taken,
// or the failure passes with the clusters as they were. A cluster whose
// mask found no memory was left out, and the count said so.
TEST(BlemishPur, ClustersWithoutMemoryAreTakenAllOrNotAtAll)
{
    ClusterDefektListe quelle;
    quelle.Anhaengen(0, 0, 1, 3);
    quelle.Anhaengen(4, 5, 2, 2);
    quelle.Anhaengen(7, 8, 3, 1);
    long punkte = 0;
    {
        // The count is taken on an object of its own, so the loop below starts each time from a
        // fresh one.
        CBlemishPixelPur pur;
        punkte = speicherfehler::Zaehlen([&] { EXPECT_EQ(3, pur.ClusterSetzen(quelle)); });
    }
    ASSERT_GT(punkte, 0);
    for (long n = 0; n < punkte; ++n) {
        CBlemishPixelPur pur;
        // Earlier contents to be found again after a failure. The counter is set by hand because
        // appending to the list does not touch it.
        pur.clusters.Anhaengen(9, 9, 1, 1);
        pur.clusterCount = 1;
        int code = -1;
        try {
            // Goes out of scope with the try block, before the handler's checks run.
            const speicherfehler::Scharf scharf(n, true);
            code = pur.ClusterSetzen(quelle);
        } catch (const std::bad_alloc&) {
            EXPECT_EQ(pur.clusterCount, 1) << n;
            ASSERT_EQ(pur.clusters.count, 1) << n;
            EXPECT_EQ(pur.clusters.storage[0].row, 9) << n;
            // A failure that was passed on is fully checked at this point; the expectations below
            // apply to a call that returned.
            continue;
        }
        // A call that returns without an exception must have taken all three clusters, so a
        // smaller count would mean one was silently left out.
        EXPECT_EQ(code, 3) << "allocation " << n << " of " << punkte;
        EXPECT_EQ(pur.clusters.count, 3) << n;
    }
}

} // namespace
