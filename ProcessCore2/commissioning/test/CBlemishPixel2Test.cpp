/*
 * Exercises a blemish list that also holds double columns: merging, sorting, handing columns to
 * another list, emptying, and painting the defects into an image. The tests append records
 * straight to the member lists, call one operation on the whole object and compare the outcome,
 * read back as tuples in list order or as an image turned into text. Since appending bypasses the
 * separate counters, a test either sets those by hand or expects the operation to bring them up to
 * date. Merging and the painting of double columns are driven by case tables.
 */
#include "CBlemishPixel2.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

using Span = std::tuple<int, int, int>;

// Works for a record with exactly three public members, taken in declaration order, so column and
// double column records both come out as (column, first row, last row). List order is kept, which
// lets a comparison check sorting as well.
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

class BlemishList : public ::testing::Test {
protected:
    CBlemishPixel2 list{10000};
    void SetUp() override
    {
        list.rows = 100;
        list.columns = 100;
    }
};

TEST_F(BlemishList, ConstructedEmptyWithCorrelationLengthEight)
{
    CBlemishPixel2 fresh(10000);
    EXPECT_EQ(fresh.correlationLength, 8);
    EXPECT_EQ(fresh.doubleColumns.capacity, 100);
    EXPECT_EQ(fresh.clusters.capacity, 100);
    EXPECT_EQ(fresh.rows + fresh.columns + fresh.doubleColumnCount + fresh.clusterCount, 0);
}

// Spans are (column, first row, last row) with both rows included. The name becomes part of the
// test name, so it must be unique in the table and made of letters and digits.
struct DoubleMergeCase {
    const char* name;
    std::vector<Span> mine;
    std::vector<Span> other;
    std::vector<Span> expected;
};

class DoubleColumnMerge : public ::testing::TestWithParam<DoubleMergeCase> {};

TEST_P(DoubleColumnMerge, JoinsOverlappingPairs)
{
    const DoubleMergeCase& c = GetParam();
    CBlemishPixel2 list(10000);
    list.rows = list.columns = 100;
    for (auto [col, a, b] : c.mine)
        list.doubleColumns.Anhaengen(Doppelspaltendefekt{col, a, b});
    // Starting at capacity 0 makes the first append grow the storage.
    DefektListe<Doppelspaltendefekt> other(0);
    for (auto [col, a, b] : c.other)
        other.Anhaengen(Doppelspaltendefekt{col, a, b});
    EXPECT_EQ(list.DoppelspaltenHinzufuegen(other), int(c.expected.size()));
    EXPECT_EQ(Runs(list.doubleColumns), c.expected);
    EXPECT_EQ(list.doubleColumnCount, int(c.expected.size()));
}

// Runs join when they share a row. In Chain, 8..20 overlaps 0..10 in rows 8 to 10 and 15..40 in
// rows 15 to 20, so all three become 0..40. In Touching, 20 and 21 are neighbours but share no row
// and stay apart. Unsorted shows that merging an empty list still sorts.
INSTANTIATE_TEST_SUITE_P(
    Cases, DoubleColumnMerge,
    ::testing::Values(DoubleMergeCase{"OtherStartsFirst", {{5, 8, 20}}, {{5, 0, 10}}, {{5, 0, 20}}},
                      DoubleMergeCase{"MineStartsFirst", {{5, 0, 10}}, {{5, 8, 20}}, {{5, 0, 20}}},
                      DoubleMergeCase{"Touching", {{5, 8, 20}}, {{5, 21, 30}}, {{5, 8, 20}, {5, 21, 30}}},
                      DoubleMergeCase{"Inside", {{5, 0, 30}}, {{5, 5, 9}}, {{5, 0, 30}}},
                      DoubleMergeCase{"SameStartLongerWins", {{5, 0, 9}}, {{5, 0, 30}}, {{5, 0, 30}}},
                      DoubleMergeCase{"Chain", {{5, 0, 10}, {5, 15, 40}}, {{5, 8, 20}}, {{5, 0, 40}}},
                      DoubleMergeCase{"Unsorted", {{9, 0, 3}, {2, 0, 3}}, {}, {{2, 0, 3}, {9, 0, 3}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BlemishList, SortOrdersDoubleColumnsByColumnThenRow)
{
    for (Doppelspaltendefekt d : {Doppelspaltendefekt{7, 50, 60}, Doppelspaltendefekt{3, 9, 9},
                                  Doppelspaltendefekt{7, 1, 2}})
        list.doubleColumns.Anhaengen(d);
    // Areas 1 and 4 are appended smallest first, so the height of 2 expected in front below proves
    // that the same call sorts the clusters too.
    list.clusters.Anhaengen(0, 0, 1, 1);
    list.clusters.Anhaengen(0, 0, 2, 2);
    EXPECT_EQ(list.Sortieren(), 1);
    EXPECT_EQ(Runs(list.doubleColumns), (std::vector<Span>{{3, 9, 9}, {7, 1, 2}, {7, 50, 60}}));
    EXPECT_EQ(list.clusters.Element(0).height, 2);
}

TEST_F(BlemishList, TakeOverColumnsSplitsDoubleColumns)
{
    list.columnDefects.Anhaengen(Spaltendefekt{3, 0, 9});
    // The record names its left column, so rows 2 to 4 of columns 7 and 8 must arrive as two
    // single columns. With the plain column 3 that makes three.
    list.doubleColumns.Anhaengen(Doppelspaltendefekt{7, 2, 4});
    CBlemishPixel2 target(10000);
    target.rows = 12;
    // The target gets contents of its own to show that taking over replaces its lists and
    // counters, while its size of 12 rows stays.
    target.points.Anhaengen(Punktdefekt{1, 1});
    target.pointCount = 1;
    target.clusters.Anhaengen(0, 0, 1, 1);
    target.clusterCount = 1;
    EXPECT_EQ(list.SpaltenUebernehmen(&target), 3);
    EXPECT_EQ(Runs(target.columnDefects), (std::vector<Span>{{3, 0, 9}, {7, 2, 4}, {8, 2, 4}}));
    EXPECT_EQ(target.columnDefectCount, 3);
    EXPECT_EQ(target.pointCount + target.points.count + target.clusterCount + target.clusters.count, 0);
    EXPECT_EQ(target.rows, 12);

    // With the list as its own target, the source records must be read before the target is
    // emptied, or the three columns would be lost.
    EXPECT_EQ(list.SpaltenUebernehmen(&list), 3);
    EXPECT_EQ(list.doubleColumns.count, 0);
}

TEST_F(BlemishList, EmptyingKeepsSizeAndCorrelationLength)
{
    list.correlationLength = 3;
    list.doubleColumns.Anhaengen(Doppelspaltendefekt{1, 1, 1});
    list.doubleColumnCount = 1;
    list.clusters.Anhaengen(0, 0, 2, 2);
    list.clusterCount = 1;
    EXPECT_EQ(list.Leeren(), 1);
    EXPECT_EQ(list.doubleColumnCount + list.doubleColumns.count + list.clusterCount + list.clusters.count, 0);
    // The slot stays in the storage after emptying, so it is inspected directly to see that its
    // mask was released.
    EXPECT_TRUE(list.clusters.storage[0].mask.empty());
    EXPECT_EQ(list.rows, 100);
    EXPECT_EQ(list.correlationLength, 3);
}

// Marking paints into a small image; each row of the picture is one image
// row, '.' for the background 0.
std::vector<std::string> Picture(const testsupport::Image& img)
{
    std::vector<std::string> out;
    for (int r = 0; r < img.rows; ++r) {
        std::string line;
        // One character per pixel, so values must stay within 0 to 9 for the picture to be
        // readable.
        for (int c = 0; c < img.columns; ++c)
            line += img.at(r, c) == 0 ? '.' : char('0' + img.at(r, c));
        out.push_back(line);
    }
    return out;
}

TEST_F(BlemishList, MarkingPaintsEveryKindAndSkipsRecordsOutside)
{
    testsupport::Image img(6, 8, 0);
    list.points.Anhaengen(Punktdefekt{0, 0});
    list.points.Anhaengen(Punktdefekt{6, 0});  // below the image
    list.points.Anhaengen(Punktdefekt{-1, 2}); // above it
    list.columnDefects.Anhaengen(Spaltendefekt{7, 1, 3});
    // The image has rows 0 to 5. A run that leaves it is dropped whole, not clipped, so column 6
    // stays background in rows 4 and 5 as well.
    list.columnDefects.Anhaengen(Spaltendefekt{6, 4, 6}); // runs off the bottom
    list.rowDefects.Anhaengen(Zeilendefekt{5, 0, 2});
    list.rowDefects.Anhaengen(Zeilendefekt{4, 6, 8}); // runs off the right
    list.clusters.Anhaengen(1, 2, 2, 3);
    list.clusters.storage[0].mask = {1, 0, 1, 0, 1, 0};
    list.clusters.Anhaengen(4, 6, 2, 3); // too wide
    CI2Matrix view = img.view();
    // The values paint points 1, columns 2, rows 3, set cluster cells 4 and unset cluster cells 5.
    // The mask runs row by row, so 1,0,1,0,1,0 on a 2 x 3 box gives 454 above 545.
    EXPECT_EQ(list.DefekteMarkieren(view, 1, 2, 3, 4, 5), 1);
    EXPECT_EQ(Picture(img), (std::vector<std::string>{"1.......",  //
                                                      "..454..2", //
                                                      "..545..2", //
                                                      ".......2", //
                                                      "........", //
                                                      "333....."}));
}

TEST_F(BlemishList, MarkingLeavesUnsetClusterCellsForNegativeBackground)
{
    testsupport::Image img(2, 2, 7);
    list.clusters.Anhaengen(0, 0, 2, 2);
    list.clusters.storage[0].mask = {0, 1, 1, 0};
    CI2Matrix view = img.view();
    // A last value of -1 means that unset cells are not painted: (0, 0) and (1, 1) keep the 7 from
    // the image.
    list.DefekteMarkieren(view, 1, 1, 1, 1, -1);
    EXPECT_EQ(Picture(img), (std::vector<std::string>{"71", "17"}));
}

struct DoubleMarkCase {
    const char* name;
    Doppelspaltendefekt pair;
    std::vector<std::pair<int, int>> marks; // painted before the pair, as column value 2
    std::vector<std::string> expected;
};

class DoubleColumnMarking : public ::testing::TestWithParam<DoubleMarkCase> {};

TEST_P(DoubleColumnMarking, EndRowsFollowTheirNeighbours)
{
    const DoubleMarkCase& c = GetParam();
    CBlemishPixel2 list(10000);
    // Each mark is given as (row, column) and becomes a column run of one row. The list's own size
    // is never set here, so the bounds come from the image.
    for (auto [r, col] : c.marks)
        list.columnDefects.Anhaengen(Spaltendefekt{col, r, r});
    list.doubleColumns.Anhaengen(c.pair);
    testsupport::Image img(5, 4, 0);
    CI2Matrix view = img.view();
    list.DefekteMarkieren(view, 1, 2, 3, 4, -1);
    EXPECT_EQ(Picture(img), c.expected);
}

// In EdgesTakeBoth the pair fills all five rows and has no neighbours above or below, so both
// pixels are painted throughout. In OffTheRight the second column would be 4 in an image with
// columns 0 to 3, and the whole pair is left out, column 3 included.
INSTANTIATE_TEST_SUITE_P(
    Cases, DoubleColumnMarking,
    ::testing::Values(
        DoubleMarkCase{"EdgesTakeBoth", {1, 0, 4}, {}, {".22.", ".22.", ".22.", ".22.", ".22."}},
        // Neither neighbour marked: both pixels of each end row.
        DoubleMarkCase{"FreeEnds", {1, 1, 3}, {}, {"....", ".22.", ".22.", ".22.", "...."}},
        // Only the left neighbour above is marked: the top row takes the left pixel.
        DoubleMarkCase{"LeftAbove", {1, 1, 3}, {{0, 1}}, {".2..", ".2..", ".22.", ".22.", "...."}},
        // Only the right neighbour below is marked: the bottom row takes the right pixel.
        DoubleMarkCase{"RightBelow", {1, 1, 3}, {{4, 2}}, {"....", ".22.", ".22.", "..2.", "..2."}},
        DoubleMarkCase{"OffTheRight", {3, 0, 4}, {}, {"....", "....", "....", "....", "...."}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
