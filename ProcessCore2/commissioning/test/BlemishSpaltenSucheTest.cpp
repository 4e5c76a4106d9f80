#include "BlemishSpaltenSuche1.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using testsupport::Image;

namespace {

// A mosaic of four levels with column 21 brighter by a third over rows
// first .. last.
Image MitSpalte(int rows, int cols, int first, int last)
{
    const int levels[4] = {1000, 1200, 1100, 900};
    Image img = testsupport::Mosaic(rows, cols, levels);
    for (int r = first; r <= last; ++r)
        img.at(r, 21) = uint16_t(img.at(r, 21) * 4 / 3);
    return img;
}

} // namespace

TEST(BlemishSpaltenSuche, FindsABrightColumnWhileTheTrimmedMeanIgnoresALonePixel)
{
    for (int variant = 0; variant < 2; ++variant) {
        AblaufUeberwachung monitor;
        std::unique_ptr<BlemishSpaltenSuche1> s = variant == 0 ? std::make_unique<BlemishSpaltenSuche1>(&monitor)
                                                                : std::make_unique<BlemishSpaltenSuche2>(&monitor);
        Image img = MitSpalte(64, 64, 0, 63);
        // A lone pixel lifts the plain mean of its column by over a third
        // over the whole window; the trimmed mean drops it.
        img.at(40, 40) = 9000;
        CI2Matrix v = img.view();
        CBlemishPixel2 list(100);
        list.rows = 64;
        list.columns = 64;
        list.points.Anhaengen({3, 3});
        list.pointCount = 1;
        EXPECT_EQ(s->Suche(&v, &list), 0) << variant;
        EXPECT_EQ(list.pointCount, 0) << variant;
        EXPECT_EQ(list.clusterCount, 0) << variant;
        ASSERT_EQ(list.columnDefectCount, variant == 0 ? 2 : 1) << variant;
        EXPECT_EQ(list.columnDefects.storage[0].column, 21);
        EXPECT_EQ(list.columnDefects.storage[0].firstRow, 0);
        EXPECT_EQ(list.columnDefects.storage[0].lastRow, 63);
        if (variant == 0) {
            EXPECT_EQ(list.columnDefects.storage[1].column, 40);
        }
        EXPECT_EQ(s->arbeitsbild->data, nullptr) << "work image released after the run";
        EXPECT_EQ(testsupport::Labels(*s->zeitTabelle).front().rfind("ParameterInitUndCheck : 64 64", 0), 0u);
        EXPECT_EQ(testsupport::Labels(*s->zeitTabelle).back().rfind("AddCBlemishPixel2 : 64 64", 0), 0u);
    }
}

TEST(BlemishSpaltenSuche, RadiusIsClampedToTheImageAndShortImagesAreSearchedAsTheyAre)
{
    const struct {
        int rows;
        int radius;
    } cases[] = {{48, 8}, {64, 10}, {16, 1}, {19, 1}};
    for (const auto& k : cases) {
        AblaufUeberwachung monitor;
        BlemishSpaltenSuche2 s(&monitor);
        Image img = MitSpalte(k.rows, 64, 0, k.rows - 1);
        CI2Matrix v = img.view();
        CBlemishPixel2 list(100);
        s.Suche(&v, &list);
        EXPECT_EQ(s.radius, k.radius) << k.rows;
        // Below 20 rows no window fits; the column still stands out in the
        // image itself, and nothing else may appear.
        ASSERT_EQ(list.columnDefectCount, 1) << k.rows;
        EXPECT_EQ(list.columnDefects.storage[0].column, 21) << k.rows;
    }
}

TEST(BlemishSpaltenSuche, ShortRunsAreDroppedLongOnesWidened)
{
    AblaufUeberwachung monitor;
    BlemishSpaltenSuche1 s(&monitor);
    s.rows = 2048;
    s.radius = 10;
    CBlemishPixel2& l = s.eigeneListe;
    for (const Spaltendefekt& d : {Spaltendefekt{7, 100, 102}, Spaltendefekt{8, 100, 103}, Spaltendefekt{9, 4, 50},
                                   Spaltendefekt{10, 2000, 2045}})
        l.columnDefects.Anhaengen(d);
    l.columnDefectCount = l.columnDefects.count;
    l.doubleColumns.Anhaengen({30, 500, 501});
    l.doubleColumns.Anhaengen({32, 500, 520});
    l.doubleColumnCount = l.doubleColumns.count;
    l.points.Anhaengen({1, 1});
    l.pointCount = 1;
    l.rowDefects.Anhaengen({5, 1, 9});
    l.rowDefectCount = 1;
    l.clusters.Anhaengen(3, 3, 2, 2);
    l.clusterCount = 1;
    s.SpaltenExtraktion();
    EXPECT_EQ(l.pointCount + l.rowDefectCount + l.clusterCount, 0);
    ASSERT_EQ(l.columnDefectCount, 3);
    // The dropped first entry's place is taken by the last one.
    const Spaltendefekt expect[] = {{10, 1990, 2047}, {8, 90, 113}, {9, 0, 60}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(l.columnDefects.storage[std::size_t(i)].column, expect[i].column);
        EXPECT_EQ(l.columnDefects.storage[std::size_t(i)].firstRow, expect[i].firstRow);
        EXPECT_EQ(l.columnDefects.storage[std::size_t(i)].lastRow, expect[i].lastRow);
    }
    ASSERT_EQ(l.doubleColumnCount, 1);
    EXPECT_EQ(l.doubleColumns.storage[0].column, 32);
    EXPECT_EQ(l.doubleColumns.storage[0].firstRow, 490);
}

TEST(BlemishSpaltenSuche, EstimateAndParameters)
{
    AblaufUeberwachung monitor;
    BlemishSpaltenSuche1 s(&monitor);
    EXPECT_EQ(s.AufwandSchaetzen(2048, 2048), 209 + 14 * 419);

    int ints[5] = {0, 6, 0, 0, 11};
    double doubles[11] = {0, 0, 0, 0, 0, 0, 0, 3, 12, 4, 15};
    EXPECT_EQ(s.SetParameter(ints, doubles), 1);
    EXPECT_EQ(s.radius, 6);
    EXPECT_EQ(s.modus, 11);
    EXPECT_DOUBLE_EQ(s.schwellen[1], 0.12);
    int backInts[5] = {};
    double backDoubles[11] = {};
    s.GetParameter(backInts, backDoubles);
    EXPECT_EQ(backInts[1], 6);
    EXPECT_EQ(backInts[4], 11);
    EXPECT_DOUBLE_EQ(backDoubles[10], 15);
}

TEST(BlemishSpaltenSuche, AbortReachesTheCallerAndTheListGetsItsMonitorBack)
{
    AblaufUeberwachung monitor;
    monitor.meldeIntervall = 1;
    testsupport::ProgressRecorder rec;
    rec.abortAt = 1;
    rec.Attach(monitor, 77);
    BlemishSpaltenSuche1 s(&monitor);
    Image img = MitSpalte(64, 64, 0, 63);
    CI2Matrix v = img.view();
    CBlemishPixel2 list(100);
    // The search ends with the code; the merge that follows runs under the
    // same monitor and is aborted too, which its caller must see.
    try {
        s.Suche(&v, &list);
        FAIL() << "no abort";
    } catch (int code) {
        EXPECT_EQ(code, 77);
    }
    EXPECT_EQ(s.arbeitsbild->data, nullptr);
    EXPECT_EQ(list.monitor, &list.ownMonitor);
    EXPECT_EQ(testsupport::Labels(*s.zeitTabelle).back().rfind("SpaltenExtraktion", 0), 0u);
}
