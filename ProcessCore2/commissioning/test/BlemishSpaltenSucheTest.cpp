/*
 * Checks the search for defective columns, with the plain mean in BlemishSpaltenSuche1 and the
 * trimmed mean in BlemishSpaltenSuche2. Suche fits the radius to the image, collects candidates in
 * its own list, lets SpaltenExtraktion drop short runs and widen the rest, and merges the outcome
 * into the caller's list. The tests follow that path on a mosaic with one bright column, then call
 * the extraction alone, and finally break the run by an abort and by failing allocations. After
 * success or abort the work image must be released.
 */
#include "BlemishSpaltenSuche1.h"

#include "RalixInterpolationsInterface1.h"
#include "SpeicherFehler.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using testsupport::Image;

namespace {

// A mosaic of four levels with column 21 brighter by a third over rows
// first .. last.
Image MitSpalte(int rows, int cols, int first, int last)
{
    const int levels[4] = {1000, 1200, 1100, 900};
    Image img = testsupport::Mosaic(rows, cols, levels);
    // Multiplied before dividing, since 4 / 3 alone would be 1 in integers: 1000 becomes 1333.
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
        // A stale point with its count, which the search has to remove: the caller's list must end
        // up with column defects alone.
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
        // rfind from position 0 matches just at the start, so these are prefix tests and whatever
        // follows the size in a label is left open. Together they pin the first and the last step
        // of a complete run.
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
        // A fresh search for each case, because Suche stores the fitted radius in the object and a
        // value shrunk by a short image would otherwise be carried into the next case.
        BlemishSpaltenSuche2 s(&monitor);
        Image img = MitSpalte(k.rows, 64, 0, k.rows - 1);
        CI2Matrix v = img.view();
        CBlemishPixel2 list(100);
        EXPECT_EQ(0, s.Suche(&v, &list));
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
    // SpaltenExtraktion is called without Suche before it, so the image height and the radius it
    // works with must be set by hand.
    s.rows = 2048;
    s.radius = 10;
    CBlemishPixel2& l = s.eigeneListe;
    // The runs cover 3, 4, 47 and 46 rows. Three rows are dropped and four are kept; the kept ones
    // grow by the radius 10 at both ends and are cut to the image: 4 - 10 becomes 0, and 2045 + 10
    // becomes 2047.
    for (const Spaltendefekt& d : {Spaltendefekt{7, 100, 102}, Spaltendefekt{8, 100, 103}, Spaltendefekt{9, 4, 50},
                                   Spaltendefekt{10, 2000, 2045}})
        l.columnDefects.Anhaengen(d);
    l.columnDefectCount = l.columnDefects.count;
    // Rows 500 .. 501 are too short and go; 500 .. 520 stays and begins at 490 after widening.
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

    // Int 1 is the radius and int 4 the mode; double 8 is a threshold in percent, so 12 is kept as
    // 0.12. The last indices in use are 4 and 10, which sets the array sizes.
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
    // With the interval at 1 and the abort at the first report, the run is stopped as early as the
    // recorder can do it; 77 is the code that has to come out.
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
        static_cast<void>(s.Suche(&v, &list));  // throws the abort before it answers
        FAIL() << "no abort";
    } catch (int code) {
        EXPECT_EQ(code, 77);
    }
    EXPECT_EQ(s.arbeitsbild->data, nullptr);
    // During the merge the list works under the search's monitor. It must have its own back even
    // when the merge throws, or it would keep a pointer to a monitor that may not live as long as
    // the list.
    EXPECT_EQ(list.monitor, &list.ownMonitor);
    // A complete run ends with the label of AddCBlemishPixel2; here the merge was cut off, so the
    // extraction before it is the last entry.
    EXPECT_EQ(testsupport::Labels(*s.zeitTabelle).back().rfind("SpaltenExtraktion", 0), 0u);
}

// The columns found reach the caller's list through a merge, which needs a
// mask of its own: a merge without memory must make the search answer 2,
// never 0 with the columns missing. So too on the facade, alone and in the
// dark-frame search with the column search on.
TEST(BlemishSpaltenSuche, EveryFailingAllocationAnswersTwoOrTheColumnsFound)
{
    Image img = MitSpalte(64, 64, 0, 63);
    img.at(40, 40) = 9000;
    using Lauf = std::function<int(CI2Matrix*, CBlemishPixel2*)>;
    // Each call of the returned factory builds a new monitor and search, so nothing left over from
    // a failed run can affect the next one.
    const auto klasse = [](bool getrimmt) -> std::function<Lauf()> {
        return [getrimmt]() -> Lauf {
            auto monitor = std::make_shared<AblaufUeberwachung>();
            std::shared_ptr<BlemishSpaltenSuche1> s =
                getrimmt ? std::make_shared<BlemishSpaltenSuche2>(monitor.get())
                         : std::make_shared<BlemishSpaltenSuche1>(monitor.get());
            // The monitor is captured along with the search because the search was given a bare
            // pointer to it.
            return [monitor, s](CI2Matrix* v, CBlemishPixel2* l) { return s->Suche(v, l); };
        };
    };
    // Block 1's switches: int 2 the column search, int 3 the cluster search.
    const auto fassade = [](bool suchen) -> std::function<Lauf()> {
        return [suchen]() -> Lauf {
            std::shared_ptr<RalixInterpolationsInterface1> f(ErzeugeRalixInterpolationsInterface1(0x3fff));
            int iw[RalixInterpolationsInterface1::kMaxInt] = {};
            double dw[RalixInterpolationsInterface1::kMaxDouble] = {};
            // The current values are read first so that writing the block back changes just the
            // two switches.
            f->HolePrmWerte(1, iw, dw);
            iw[2] = 1;
            iw[3] = 0;
            f->SetzePrmWerte(1, iw, dw);
            return [f, suchen](CI2Matrix* v, CBlemishPixel2* l) {
                return suchen ? f->BlemishSuchen(-1, v, l) : f->BlemishSpaltenSuche(273, v, l);
            };
        };
    };
    const struct {
        const char* name;
        std::function<Lauf()> neu;
    } faelle[] = {
        {"plain mean", klasse(false)},
        {"trimmed mean", klasse(true)},
        {"facade's column search 273", fassade(false)},
        {"facade's dark-frame search with the column search", fassade(true)},
    };
    // Flattens the counts and the column entries into one vector, so that two results compare with
    // a single ==. The number of single columns stands first, which the check on ohne[0] relies
    // on.
    const auto spalten = [](const CBlemishPixel2& l) {
        std::vector<int> v{l.columnDefectCount, l.doubleColumnCount, l.pointCount, l.rowDefectCount, l.clusterCount};
        for (int i = 0; i < l.columnDefectCount; ++i) {
            const Spaltendefekt& d = l.columnDefects.storage[std::size_t(i)];
            v.insert(v.end(), {d.column, d.firstRow, d.lastRow});
        }
        for (int i = 0; i < l.doubleColumnCount; ++i) {
            const Doppelspaltendefekt& d = l.doubleColumns.storage[std::size_t(i)];
            v.insert(v.end(), {d.column, d.firstRow, d.lastRow});
        }
        return v;
    };
    for (const auto& fall : faelle) {
        // One run with a new search and list. With a zaehlung pointer it counts the allocations
        // and ignores fehler; without one it makes allocation number fehler fail. The search is
        // built before the counting or failing starts, so its construction is not part of the
        // test.
        const auto rechnen = [&](long fehler, long* zaehlung, std::vector<int>* liste) {
            const Lauf lauf = fall.neu();
            CI2Matrix v = img.view();
            CBlemishPixel2 l(100);
            int code = 0;
            const auto aufruf = [&] {
                // A thrown int is treated like a returned code. Any other exception, such as
                // std::bad_alloc, passes through and fails the test.
                try {
                    code = lauf(&v, &l);
                } catch (int c) {
                    code = c;
                }
            };
            if (zaehlung) {
                *zaehlung = speicherfehler::Zaehlen(aufruf);
            } else {
                // Lives for the call alone, so that the vector built by spalten afterwards is not
                // hit by the failure.
                const speicherfehler::Scharf scharf(fehler, true);
                aufruf();
            }
            *liste = spalten(l);
            return code;
        };
        long zaehlung = 0;
        std::vector<int> ohne;
        ASSERT_EQ(rechnen(-1, &zaehlung, &ohne), 0) << fall.name;
        // Without a column in the undisturbed result, a run that lost its columns could not be
        // told from a good one.
        ASSERT_GT(ohne[0], 0) << fall.name;
        for (long k = 0; k < zaehlung; ++k) {
            std::vector<int> mit;
            const int code = rechnen(k, nullptr, &mit);
            const std::string wo =
                std::string(fall.name) + ", allocation " + std::to_string(k) + " of " + std::to_string(zaehlung);
            // A failed allocation may be coped with, but then the result must equal the
            // undisturbed one; otherwise 2 is the one code accepted.
            if (code == 0) {
                EXPECT_EQ(mit, ohne) << wo << ": 0 with other defects";
            } else {
                EXPECT_EQ(code, 2) << wo;
            }
        }
    }
}
