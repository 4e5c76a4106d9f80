/*
 * Checks how two defect lists on the same sensor size are merged by Hinzufuegen and Vereinigen,
 * and how KorrelationslaengeAnwenden fills short vertical gaps in a pixel mask. The helpers fill
 * two lists, one method merges the second into the first, and Inhalt turns the outcome into a
 * value that can be compared and printed. The two methods report with different codes: on success
 * Hinzufuegen returns 1 and Vereinigen 0, so most tests run both through Zusammen and choose the
 * expected code per method.
 */
#include "CBlemishPixel2.h"
#include "DefektInhalt.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

void Sensor(CBlemishPixel2& l, int rows, int columns)
{
    l.rows = rows;
    l.columns = columns;
}

// The count is a field of its own beside the container, so it is copied after each append to keep
// the two equal.
void Punkt(CBlemishPixel2& l, int row, int column)
{
    l.points.Anhaengen(Punktdefekt{row, column});
    l.pointCount = l.points.count;
}

void Spalte(CBlemishPixel2& l, int column, int first, int last)
{
    l.columnDefects.Anhaengen(Spaltendefekt{column, first, last});
    l.columnDefectCount = l.columnDefects.count;
}

enum class Merge { Hinzufuegen, Vereinigen };

int Zusammen(Merge m, CBlemishPixel2& self, CBlemishPixel2& other)
{
    return m == Merge::Hinzufuegen ? self.Hinzufuegen(&other) : self.Vereinigen(&other);
}

} // namespace

TEST(DefektListenVereinigen, CorrelationLengthJoinsPointsOfOneColumnOnlyInVereinigen)
{
    struct Case {
        Merge merge;
        int secondRow;
        int result;
        // Points are written as {row, column}, column runs as {column, first row, last row}; the
        // initialisers below rely on that order.
        DefektInhalt want;
    };
    const Case cases[] = {
        // Rows 10 and 17: Vereinigen closes the gap into one run.
        {Merge::Vereinigen, 17, 0, {{}, {{5, 10, 17}}, {}, {}, {}, {}}},
        // Rows 10 and 18 lie a full correlation length apart: two points.
        {Merge::Vereinigen, 18, 0, {{{10, 5}, {18, 5}}, {}, {}, {}, {}, {}}},
        // Hinzufuegen closes no gap: rows 10 and 17 are vertical neighbours
        // but not adjacent, so they stay two one-row column runs.
        {Merge::Hinzufuegen, 17, 1, {{}, {{5, 10, 10}, {5, 17, 17}}, {}, {}, {}, {}}},
        {Merge::Hinzufuegen, 18, 1, {{{10, 5}, {18, 5}}, {}, {}, {}, {}, {}}},
    };
    for (const auto& c : cases) {
        CBlemishPixel2 a(10000), b(10000);
        Sensor(a, 40, 30);
        Sensor(b, 40, 30);
        Punkt(a, 10, 5);
        // The second point sits in the other list, so a run can only come from the merged data.
        // With the default length of 8, a row distance of 7 is closed and one of 8 is not.
        Punkt(b, c.secondRow, 5);
        EXPECT_EQ(Zusammen(c.merge, a, b), c.result);
        EXPECT_EQ(Inhalt(a), c.want) << c.secondRow << " " << Inhalt(a);
        EXPECT_TRUE(ZaehlerStimmen(a));
        // The other list is left as it was.
        EXPECT_EQ(Inhalt(b).punkte, (std::vector<std::array<int, 2>>{{c.secondRow, 5}}));
    }
}

TEST(DefektListenVereinigen, UnionIsClassifiedAgain)
{
    // Two adjacent columns from two lists become one double column.
    CBlemishPixel2 a(10000), b(10000);
    Sensor(a, 40, 30);
    Sensor(b, 40, 30);
    Spalte(a, 3, 0, 9);
    Spalte(b, 4, 0, 9);
    // This point lies far from both columns and exists only in the other list, so it must arrive
    // as a plain point beside the new double column.
    Punkt(b, 30, 20);
    EXPECT_EQ(a.Hinzufuegen(&b), 1);
    const DefektInhalt d = Inhalt(a);
    // A double column is recorded under its left column: 3 stands for columns 3 and 4.
    EXPECT_EQ(d.doppel, (std::vector<std::array<int, 3>>{{3, 0, 9}})) << d;
    EXPECT_EQ(d.punkte, (std::vector<std::array<int, 2>>{{30, 20}})) << d;
    EXPECT_TRUE(d.spalten.empty());
}

TEST(DefektListenVereinigen, SeparateDefectsSurviveAMergeWithAnEmptyList)
{
    for (Merge m : {Merge::Hinzufuegen, Merge::Vereinigen}) {
        CBlemishPixel2 a(10000), b(10000);
        Sensor(a, 60, 50);
        Sensor(b, 60, 50);
        Punkt(a, 3, 3);
        Spalte(a, 30, 2, 10);
        // Row 40 crosses columns 10 and 11, but ten rows below the end of the double column at row
        // 30. That exceeds the correlation length of 8, so Vereinigen must not connect them.
        a.rowDefects.Anhaengen(Zeilendefekt{40, 5, 12});
        a.rowDefectCount = 1;
        a.doubleColumns.Anhaengen(Doppelspaltendefekt{10, 20, 30});
        a.doubleColumnCount = 1;
        // The box covers rows 50 to 52 of 60. The distance from row 52 to the end is 8, just too
        // far for an extension to the bottom edge.
        a.clusters.Anhaengen(50, 30, 3, 3);
        a.clusterCount = 1;
        // The merge rewrites the list in place, so its content has to be captured first.
        const DefektInhalt before = Inhalt(a);
        Zusammen(m, a, b);
        EXPECT_EQ(Inhalt(a), before) << Inhalt(a);
    }
}

TEST(DefektListenVereinigen, ManyRegionsOpenAtOnceAreAllKept)
{
    // 400 points of one row band keep 400 regions open at once, far more
    // than the search's region table starts with.
    CBlemishPixel2 a(10000), b(10000);
    Sensor(a, 40, 4000);
    Sensor(b, 40, 4000);
    // Columns 0, 10, ... 3990 alternate between the lists while the rows cycle through 20, 21 and
    // 22. Column 50, for example, goes to b at row 22. Ten columns between neighbours keep the
    // points from touching.
    for (int c = 0; c < 4000; c += 10)
        Punkt(c % 20 == 0 ? a : b, 20 + (c / 10) % 3, c);
    ASSERT_EQ(a.Hinzufuegen(&b), 1);
    ASSERT_EQ(a.pointCount, 400);
    std::vector<int> columns;
    for (const Punktdefekt& p : a.points) {
        // The row is computed again from the column, so the check does not depend on the order in
        // which the merge stores its points.
        EXPECT_EQ(p.row, 20 + (p.column / 10) % 3) << p.column;
        columns.push_back(p.column);
    }
    std::sort(columns.begin(), columns.end());
    // After sorting, an exact match with 10 * i rules out both a lost and a doubled point.
    for (int i = 0; i < 400; ++i)
        EXPECT_EQ(columns[std::size_t(i)], 10 * i) << i;
}

TEST(DefektListenVereinigen, DifferentSensorSizesAreRefusedUnchanged)
{
    for (Merge m : {Merge::Hinzufuegen, Merge::Vereinigen}) {
        CBlemishPixel2 a(10000), b(10000);
        Sensor(a, 2048, 2048);
        Sensor(b, 2048, 1024);
        Punkt(a, 1, 2);
        Punkt(b, 3, 4);
        // Here 1 means refusal from Vereinigen, although the same value is success from
        // Hinzufuegen. A caller must not treat the two codes alike.
        EXPECT_EQ(Zusammen(m, a, b), m == Merge::Vereinigen ? 1 : -1);
        EXPECT_EQ(Inhalt(a).punkte, (std::vector<std::array<int, 2>>{{1, 2}}));
        EXPECT_EQ(a.columns, 2048);
    }
}

TEST(DefektListenVereinigen, EmptyListsMergeIntoAnEmptyList)
{
    for (Merge m : {Merge::Hinzufuegen, Merge::Vereinigen}) {
        CBlemishPixel2 a(10000), b(10000);
        Sensor(a, 20, 30);
        Sensor(b, 20, 30);
        EXPECT_EQ(Zusammen(m, a, b), m == Merge::Vereinigen ? 0 : 1);
        EXPECT_TRUE(Inhalt(a).Leer());
        EXPECT_EQ(a.rows, 20);
    }
    // A list that has never seen a sensor merges too.
    CBlemishPixel2 a(10000), b(10000);
    EXPECT_EQ(a.Vereinigen(&b), 0);
}

TEST(DefektListenVereinigen, UnallocatableMaskIsRefusedUnchanged)
{
    for (Merge m : {Merge::Hinzufuegen, Merge::Vereinigen}) {
        CBlemishPixel2 a(10000), b(10000);
        // Both sizes agree, so the comparison of sizes lets them pass and the mask itself has to
        // fail. It would need 2^60 elements, a product that no longer fits an int.
        Sensor(a, 1 << 30, 1 << 30);
        Sensor(b, 1 << 30, 1 << 30);
        Punkt(a, 1, 2);
        EXPECT_EQ(Zusammen(m, a, b), -1);
        EXPECT_EQ(Inhalt(a).punkte, (std::vector<std::array<int, 2>>{{1, 2}}));
    }
}

TEST(DefektListenVereinigen, AbortInsideTheSearchReachesTheCaller)
{
    for (Merge m : {Merge::Hinzufuegen, Merge::Vereinigen}) {
        AblaufUeberwachung monitor;
        testsupport::ProgressRecorder rec;
        rec.abortAt = 1;
        rec.Attach(monitor, 55);
        monitor.gesamt = 1000000;
        monitor.meldeIntervall = 1;
        CBlemishPixel2 a(10000), b(10000);
        // Only the list that is merged into carries the monitor; the abort has to come from its
        // own search.
        a.SetAblaufUeberwachung(&monitor);
        Sensor(a, 300, 300);
        Sensor(b, 300, 300);
        Punkt(b, 7, 7);
        // Starting at 0 makes a merge that runs through without throwing fail the comparison with
        // 55.
        int thrown = 0;
        try {
            Zusammen(m, a, b);
        } catch (int code) {
            thrown = code;
        }
        EXPECT_EQ(thrown, 55);
    }
}

TEST(DefektListenVereinigen, ProgressEstimateIsThatOfTheSearch)
{
    CBlemishPixel2 l(10000);
    EXPECT_EQ(l.AufwandSchaetzen(2048, 2048), 2933);
    EXPECT_EQ(l.AufwandSchaetzen(99, 100), 0);
}

TEST(KorrelationslaengeAnwenden, ClosesShortGapsAndTheBottomEdgeOnly)
{
    testsupport::Image img(20, 3, 0);
    img.at(3, 0) = 4;   // 3 rows below the top: not extended upwards
    img.at(9, 0) = 7;   // rows 4-8 get 7
    img.at(17, 0) = 2;  // 8 rows further: stays apart; 3 rows above the edge: extended
    img.at(5, 1) = 9;   // a single pixel high in its column: nothing
    img.at(12, 2) = 1;  // row 13 is adjacent: no gap; 7 rows above the edge: extended
    img.at(13, 2) = 3;
    // The matrix is a view of the image, so the changes are read back from img. Gaps take the
    // value of the pixel below them: 7, not 4, in the first column.
    CI2Matrix m = img.view();
    EXPECT_EQ(KorrelationslaengeAnwenden(m, 8), 1);
    std::vector<int> col0, col1, col2;
    for (int r = 0; r < 20; ++r) {
        col0.push_back(img.at(r, 0));
        col1.push_back(img.at(r, 1));
        col2.push_back(img.at(r, 2));
    }
    EXPECT_EQ(col0, (std::vector<int>{0, 0, 0, 4, 7, 7, 7, 7, 7, 7, 0, 0, 0, 0, 0, 0, 0, 2, 2, 2}));
    EXPECT_EQ(col1, (std::vector<int>{0, 0, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(col2, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 3, 3, 3, 3, 3, 3, 3}));
}

TEST(KorrelationslaengeAnwenden, ExtremeLengthsStayInsideTheMask)
{
    // The pixels are 4 rows apart and the lower one is 2 rows from the end. A distance is closed
    // only when it is smaller than the length, so length 2 still changes nothing. The largest int
    // would overflow if it were simply added to a row.
    for (int length : {std::numeric_limits<int>::min(), -1, 0, 1, 2, std::numeric_limits<int>::max()}) {
        testsupport::Image img(6, 2, 0);
        img.at(0, 0) = 1;
        img.at(4, 0) = 2;
        CI2Matrix m = img.view();
        EXPECT_EQ(KorrelationslaengeAnwenden(m, length), 1);
        const bool closes = length > 4;
        EXPECT_EQ(img.at(2, 0), closes ? 2 : 0) << length;
        EXPECT_EQ(img.at(5, 0), length > 2 ? 2 : 0) << length;
        EXPECT_EQ(img.at(3, 1), 0) << length;
    }
}
