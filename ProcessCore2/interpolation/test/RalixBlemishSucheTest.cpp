/*
 * Checks the search half of the facade: a number selects a search object, which scans an image and
 * fills a CBlemishPixel2 or marks a second image. The tests plant hot pixels, columns and
 * clusters, then look at the records, at the status and at which object kept a pointer to the
 * list, for that pointer shows which search ran. Parameter blocks are read, changed in one or two
 * places and written back before the call. schrittTabelle logs the facade's own steps, laufTabelle
 * those of the search it ran. A failure arrives as a returned code or, in places, as a thrown int.
 */
#include "RalixInterpolationsInterface1.h"

#include "BlemishClusterSuche2.h"
#include "CBlemishPixel2.h"
#include "SpeicherFehler.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using testsupport::Image;

namespace {

std::unique_ptr<RalixInterpolationsInterface1> Neu()
{
    return std::unique_ptr<RalixInterpolationsInterface1>(ErzeugeRalixInterpolationsInterface1(0x3fff));
}

// Block 1 is read first and written back whole, so its other values keep their settings. iw[2]
// switches the column search and iw[3] the cluster search.
void Schalter(RalixInterpolationsInterface1& f, int spalten, int cluster)
{
    int iw[5];
    double dw[11];
    f.HolePrmWerte(1, iw, dw);
    iw[2] = spalten;
    iw[3] = cluster;
    f.SetzePrmWerte(1, iw, dw);
}

Image Dunkelbild()
{
    Image img = testsupport::Noisy(128, 128, 200, 4, 7);
    testsupport::Plant(img, {{40, 50, 3000}, {90, 20, 3000}});
    return img;
}

bool Gefunden(const CBlemishPixel2& l, int r, int c)
{
    // A defect counts as found whether it was filed as a point or inside a cluster. For clusters
    // the bounding box decides, whatever the mask says.
    for (int i = 0; i < l.pointCount; ++i)
        if (l.points.Element(i).row == r && l.points.Element(i).column == c)
            return true;
    for (const Clusterdefekt& k : l.clusters)
        if (r >= k.row && r < k.row + k.height && c >= k.column && c < k.column + k.width)
            return true;
    return false;
}

int Abbrechen(int, int)
{
    return 1;
}

} // namespace

TEST(RalixBlemishSuche, DefaultRoadRunsTheTrendClusterSearchAndLogsThreeSteps)
{
    auto f = Neu();
    Image img = Dunkelbild();
    CI2Matrix v = img.view();
    CBlemishPixel2 l(1000);
    EXPECT_EQ(f->BlemishSuchen(-1, &v, &l), 0);
    EXPECT_TRUE(Gefunden(l, 40, 50));
    EXPECT_TRUE(Gefunden(l, 90, 20));
    EXPECT_EQ(l.rows, 128);
    EXPECT_EQ(l.columns, 128);
    EXPECT_EQ(testsupport::Ids(*f->schrittTabelle), (std::vector<int>{0, 1, 2}));
    const auto labels = testsupport::Labels(*f->schrittTabelle);
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[0], "Start : 128 128 0 0");
    EXPECT_EQ(labels[1], "BlemishClusterSuchen : 128 128 0 0");
    // 7 progress units of 10000 pixels each for the trend search.
    EXPECT_EQ(f->ueberwachung.gesamt, 7 * (128 * 128 / 10000));
    // The last two numbers are the monitor's total and the units done. 128 * 128 / 10000 is 1 in
    // integer division, times 7 gives 7, and a finished search has reached its total.
    EXPECT_EQ(labels[2], "BlemishSuchen : 128 128 7 7");
    EXPECT_FALSE(f->beschaeftigt);
    // The run log holds the trend search's own steps.
    EXPECT_GT(f->laufTabelle->Size(), 0);
    // The default number -1 runs clusterSuche5, so its table is the one the run log has to match.
    EXPECT_EQ(f->laufTabelle->Size(), f->clusterSuche5->zeitTabelle->Size());
}

TEST(RalixBlemishSuche, BothSwitchesOffOnlyEmptiesTheList)
{
    auto f = Neu();
    Schalter(*f, 0, 0);
    Image img = Dunkelbild();
    CI2Matrix v = img.view();
    CBlemishPixel2 l(1000);
    l.pointCount = l.points.Anhaengen({3, 3});
    EXPECT_EQ(f->BlemishSuchen(11, &v, &l), 0);
    EXPECT_EQ(l.pointCount, 0);
    // BlemishSuchenAufwand answers 0 with both switches off, yet the monitor's total is 1.
    EXPECT_EQ(f->ueberwachung.gesamt, 1);
    EXPECT_EQ(testsupport::Ids(*f->schrittTabelle), (std::vector<int>{0, 1}));
    EXPECT_EQ(testsupport::Labels(*f->schrittTabelle).back(), "BlemishSuchen : 128 128 1 0");
}

TEST(RalixBlemishSuche, AFailedSearchPassesItsCodeOn)
{
    // Rows narrower than two start windows cannot be seeded: code 6.
    {
        auto f = Neu();
        Image schmal = testsupport::Noisy(64, 16, 200, 4, 3);
        CI2Matrix v = schmal.view();
        CBlemishPixel2 l(1000);
        EXPECT_EQ(f->BlemishSuchen(-1, &v, &l), 6);
        EXPECT_FALSE(f->beschaeftigt);
        // The closing entry is not written for a search that failed.
        EXPECT_EQ(testsupport::Ids(*f->schrittTabelle), (std::vector<int>{0}));
    }
    // A progress callback that asks to stop: the monitor's abort code 5.
    {
        auto f = Neu();
        // Settings are passed as 64-bit words, so the callback's address goes through uintptr_t.
        uint64_t cb[1] = {uint64_t(reinterpret_cast<uintptr_t>(&Abbrechen))};
        EXPECT_EQ(0, f->SetzeEinstellung(1002, cb));
        uint64_t eins[1] = {1};
        int intervall[1] = {1};
        f->SetzePrmWerte(1003, intervall, nullptr);
        (void)eins;
        Image img = Dunkelbild();
        CI2Matrix v = img.view();
        CBlemishPixel2 l(1000);
        EXPECT_EQ(f->BlemishSuchen(-1, &v, &l), 5);
        EXPECT_FALSE(f->beschaeftigt);
    }
}

TEST(RalixBlemishSuche, ClusterSearchNumbersReachTheirObjects)
{
    struct Fall {
        int nummer;
        int klasse;
    };
    // Classes 3 to 6 are the cluster searches, 7 cluster search 7, 2 and
    // 40 the two point searches.
    const Fall faelle[] = {{9, 3}, {10, 4}, {4, 4}, {6, 4}, {8, 4}, {11, 5}, {12, 6}, {42, 4}, {3, 2}, {5, 40}, {7, 7}};
    // 4, 6, 8, 10 and 42 share clusterSuche4. Search objects keep the list pointer after the call,
    // so each case gets its own facade; with a shared one, a pointer from an earlier case could
    // pass for a hit.
    for (const Fall& fall : faelle) {
        auto f = Neu();
        Image img = Dunkelbild();
        CI2Matrix v = img.view();
        CBlemishPixel2 l(1000);
        // Ordered by class, so index k stands for class k + 3.
        const BlemishClusterSuche3* suchen[4] = {f->clusterSuche3.get(), f->clusterSuche4.get(),
                                                 f->clusterSuche5.get(), f->clusterSuche6.get()};
        EXPECT_EQ(f->BlemishClusterSuchen(fall.nummer, &v, &l), 0) << fall.nummer;
        // A search that ran keeps the list it filled.
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(suchen[k]->list == &l, k + 3 == fall.klasse) << fall.nummer << " " << k + 3;
        EXPECT_EQ(f->clusterSuche1->list == &l, fall.klasse == 7) << fall.nummer;
        EXPECT_EQ(f->punktSuche2.liste == &l, fall.klasse == 2) << fall.nummer;
        EXPECT_EQ(f->punktSuche4.liste == &l, fall.klasse == 40) << fall.nummer;
    }
}

// Cluster search 7 caught its own failures: without memory for its marks,
// a region or a record it answered 0 with the list cut short.
TEST(RalixBlemishSuche, ClusterSearchesAnswerTwoWithoutMemoryAndSevenLeavesTheListAsItWas)
{
    // Everything a list holds, records and counts.
    const auto inhalt = [](const CBlemishPixel2& l) {
        // Flattens the list into one vector of ints, so that two lists can be compared at once.
        // The count fields go in beside the records taken from the containers, because the two are
        // kept apart and a failure could leave them disagreeing. Double columns enter through
        // their count alone.
        std::vector<int> v = {l.rows, l.columns, l.pointCount, l.columnDefectCount, l.rowDefectCount,
                              l.clusterCount, l.doubleColumnCount};
        for (int i = 0; i < l.points.count; ++i)
            v.insert(v.end(), {l.points.Element(i).row, l.points.Element(i).column});
        for (int i = 0; i < l.columnDefects.count; ++i) {
            const Spaltendefekt d = l.columnDefects.Element(i);
            v.insert(v.end(), {d.column, d.firstRow, d.lastRow});
        }
        for (int i = 0; i < l.rowDefects.count; ++i) {
            const Zeilendefekt d = l.rowDefects.Element(i);
            v.insert(v.end(), {d.row, d.firstColumn, d.lastColumn});
        }
        for (const Clusterdefekt& k : l.clusters) {
            v.insert(v.end(), {k.row, k.column, k.height, k.width});
            v.insert(v.end(), k.mask.begin(), k.mask.end());
        }
        return v;
    };
    // A dark frame with points, a column run, a row run and a cluster; a
    // list that already holds records, with room for one more point only.
    Image img = testsupport::Noisy(64, 128, 200, 4, 11);
    testsupport::Plant(img, {{10, 100, 3000}, {50, 20, 3000}});
    testsupport::PlantColumn(img, 60, 3000, 8, 16);
    testsupport::PlantRow(img, 50, 3000, 80, 90);
    for (int r = 28; r < 31; ++r)
        for (int c = 30; c < 33; ++c)
            img.at(r, c) = 3000;
    const auto fuellen = [](CBlemishPixel2& l) {
        l.pointCount = l.points.Anhaengen({5, 5});
        // With one of two places taken, appending two more points needs memory, so a failed growth
        // of the array is among the cases.
        l.points.KapazitaetSetzen(2);
        l.columnDefectCount = l.columnDefects.Anhaengen({30, 4, 9});
        l.clusterCount = l.clusters.Anhaengen(3, 3, 2, 2);
    };
    using Suche = int (RalixInterpolationsInterface1::*)(int, CI2Matrix*, CBlemishPixel2*);
    struct Fall {
        const char* name;
        // A pointer to member lets one loop drive both entry points that lead to cluster search 7.
        Suche suche;
        int nummer;
    };
    // Cluster searches 9 to 11 dropped a region whose mask found no memory,
    // and answered 0; they empty the list first and keep what they filed.
    const Fall faelle[] = {
        {"BlemishClusterSuchen 7", &RalixInterpolationsInterface1::BlemishClusterSuchen, 7},
        {"BlemishSucheNachNummer 7", &RalixInterpolationsInterface1::BlemishSucheNachNummer, 7},
        {"BlemishClusterSuchen 9", &RalixInterpolationsInterface1::BlemishClusterSuchen, 9},
        {"BlemishClusterSuchen 10", &RalixInterpolationsInterface1::BlemishClusterSuchen, 10},
        {"BlemishClusterSuchen 11", &RalixInterpolationsInterface1::BlemishClusterSuchen, 11},
    };
    for (const auto& [name, suche, nummer] : faelle) {
        // suche and nummer are copied by init captures because C++17 does not let a lambda capture
        // structured bindings directly. With zaehlung given, the run counts its allocations and
        // ignores fehler; otherwise fehler tells which allocation is to fail, counted from 0.
        const auto lauf = [&, suche = suche, nummer = nummer](CBlemishPixel2& l, long fehler,
                                                              long* zaehlung = nullptr) {
            // The facade and the view exist before counting or arming starts, so their own
            // allocations are not among those numbered.
            auto f = Neu();
            CI2Matrix v = img.view();
            int code = -1;
            const auto aufruf = [&] {
                // A failure may arrive as a return value or as a thrown int; both end up in code.
                // Another exception type, such as bad_alloc, would escape and fail the test.
                try {
                    code = (f.get()->*suche)(nummer, &v, &l);
                } catch (int c) {
                    code = c;
                }
            };
            if (zaehlung) {
                *zaehlung = speicherfehler::Zaehlen(aufruf);
            } else {
                const speicherfehler::Scharf scharf(fehler, true);
                aufruf();
            }
            return code;
        };
        CBlemishPixel2 ohne(1000);
        fuellen(ohne);
        long zaehlung = 0;
        ASSERT_EQ(lauf(ohne, -1, &zaehlung), 0) << name;
        // The bool becomes the lower bound: 1 for search 7, which keeps the column record put in
        // by fuellen, so a newly found one makes at least 2; 0 for the others, which empty the
        // list first.
        ASSERT_GT(ohne.columnDefectCount, nummer == 7) << name;
        ASSERT_GT(ohne.rowDefectCount, 0) << name;
        ASSERT_GT(ohne.clusterCount, 0) << name;
        // A refusal empties the cluster list, sets the size and leaves the
        // other lists as they were.
        CBlemishPixel2 verweigert(1000);
        fuellen(verweigert);
        verweigert.rows = 64;
        verweigert.columns = 128;
        verweigert.clusters.Leeren();
        verweigert.clusterCount = 0;
        int zwei = 0;
        // Each allocation counted in the undisturbed run is made to fail once. A new list and
        // facade per round keep damage from one round out of the next.
        for (long n = 0; n < zaehlung; ++n) {
            CBlemishPixel2 mit(1000);
            fuellen(mit);
            const int code = lauf(mit, n);
            const std::string wo = std::string(name) + ", allocation " + std::to_string(n) + " of " +
                                   std::to_string(zaehlung) + ", code " + std::to_string(code);
            if (code == 0) {
                // Code 0 promises a full result, so a failure that was survived may leave no trace
                // in the list.
                EXPECT_EQ(inhalt(mit), inhalt(ohne)) << wo;
            } else {
                EXPECT_EQ(code, 2) << wo;
                // Search 7 has to restore the list; for 9 to 11 the code alone is checked, as they
                // keep what they had filed.
                if (nummer == 7) {
                    EXPECT_EQ(inhalt(mit), inhalt(verweigert)) << wo;
                }
                ++zwei;
            }
        }
        // Without a single refusal the loop would have proved nothing about failing memory.
        EXPECT_GT(zwei, 0) << name;
    }
}

TEST(RalixBlemishSuche, EffortFollowsTheSwitchesAndTheNumber)
{
    auto f = Neu();
    Image img(200, 100, 0);
    CI2Matrix v = img.view();
    CBlemishPixel2 l(10);
    // 200 * 100 pixels make 2 units of 10000, and 7 * 2 = 14. The default number gives the same.
    EXPECT_EQ(f->BlemishSuchenAufwand(11, &v, &l), 14);
    EXPECT_EQ(f->BlemishSuchenAufwand(-1, &v, &l), 14);
    EXPECT_EQ(f->BlemishSuchenAufwand(9, &v, &l), f->clusterSuche3->AufwandSchaetzen(200, 100));
    Schalter(*f, 0, 0);
    EXPECT_EQ(f->BlemishSuchenAufwand(11, &v, &l), 0);
}

TEST(RalixBlemishSuche, PointsAboveAThresholdWithOffsets)
{
    auto f = Neu();
    Image img(6, 5, 100);
    img.at(1, 4) = 0x3fff;
    img.at(4, 0) = 0x3ffe;
    CI2Matrix v = img.view();
    CBlemishPixel2 l(10);
    l.pointCount = l.points.Anhaengen({0, 0});
    // The comparison is strict: 0x3fff lies above 0x3ffe, while the pixel holding 0x3ffe itself is
    // left out. The last two arguments are added in the order column, row: (1, 4) becomes row 1 +
    // 20 = 21 and column 4 + 10 = 14.
    EXPECT_EQ(0, f->PunkteUeberSchwelle(0x3ffe, &v, &l, 10, 20));
    ASSERT_EQ(l.pointCount, 1);
    EXPECT_EQ(l.points.Element(0).row, 21);
    EXPECT_EQ(l.points.Element(0).column, 14);
    EXPECT_EQ(0, f->PunkteUeberSchwelle(0x3fff, &v, &l, 0, 0));
    EXPECT_EQ(l.pointCount, 0);
    // The background of 100 does not exceed 100, which leaves the two planted pixels, filed in row
    // order.
    EXPECT_EQ(0, f->PunkteUeberSchwelle(100, &v, &l, 0, 0));
    ASSERT_EQ(l.pointCount, 2);
    EXPECT_EQ(l.points.Element(1).row, 4);
}

TEST(RalixBlemishSuche, FourExposureSearchTakesBlock251AndLogs)
{
    auto f = Neu();
    Image r(16, 20, 100), g(16, 20, 100), b(16, 20, 100);
    for (int dr = 0; dr < 2; ++dr)
        for (int dc = 0; dc < 2; ++dc)
            g.at(6 + dr, 9 + dc) = 1100;
    CI2Matrix vr = r.view(), vg = g.view(), vb = b.view();
    int iw[25];
    double dw[3];
    f->HolePrmWerte(251, iw, dw);
    // iw[20] is the value the search writes into the output for a marked pixel, seen below at (6,
    // 9).
    iw[20] = 9;
    f->SetzePrmWerte(251, iw, dw);
    Image out(16, 20, 0);
    CI2Matrix vo = out.view();
    EXPECT_EQ(f->BlinkerSucheVierBilder(-1, &vr, &vg, &vb, &vo), 0);
    EXPECT_EQ(out.at(6, 9), 9);
    EXPECT_EQ(testsupport::Labels(*f->schrittTabelle),
              (std::vector<std::string>{"Start : 16 20 0 0", "BlinkerSuche : 16 20 0 0"}));

    CBlemishPixel2 l(10);
    CBereich_Offset teil;
    // Columns 4 to 19 and rows 2 to 15, both ends included: 16 columns and 14 rows, as the start
    // entry shows. Results are relative to the region, so the block at (6, 9) is filed as row 6 -
    // 2 = 4 and column 9 - 4 = 5, and its four pixels make one point.
    EXPECT_EQ(1, teil.InitMitOffset(4, 2, 19, 15, 0));
    EXPECT_EQ(f->BlinkerSucheVierBilderListeBereich(259, &teil, &vr, &vg, &vb, &l), 0);
    ASSERT_EQ(l.pointCount, 1);
    EXPECT_EQ(l.points.Element(0).row, 4);
    EXPECT_EQ(l.points.Element(0).column, 5);
    EXPECT_EQ(testsupport::Labels(*f->schrittTabelle)[0], "Start : 14 16 0 0");
}

namespace {

Image DunkelbildMitSpalte()
{
    Image img = testsupport::Noisy(128, 128, 200, 4, 9);
    testsupport::PlantColumn(img, 70, 600);
    testsupport::Plant(img, {{40, 50, 3000}});
    return img;
}

bool SpalteGefunden(const CBlemishPixel2& l, int c)
{
    for (int i = 0; i < l.columnDefectCount; ++i)
        if (l.columnDefects.Element(i).column == c)
            return true;
    // A double column is filed under its left column, so c may be that column or the one after it.
    for (int i = 0; i < l.doubleColumnCount; ++i)
        if (l.doubleColumns.Element(i).column == c || l.doubleColumns.Element(i).column + 1 == c)
            return true;
    return false;
}

} // namespace

TEST(RalixBlemishSuche, ColumnSwitchCorrectsSearchesColumnsAndMerges)
{
    auto f = Neu();
    // With both switches on, the cluster search runs first, the image is corrected, the columns
    // are searched in the corrected image and the results are merged. The caller's image is
    // therefore changed.
    Schalter(*f, 1, 1);
    Image img = DunkelbildMitSpalte();
    CI2Matrix v = img.view();
    CBlemishPixel2 l(1000);
    EXPECT_EQ(f->BlemishSuchen(-1, &v, &l), 0);
    EXPECT_TRUE(SpalteGefunden(l, 70));
    EXPECT_TRUE(Gefunden(l, 40, 50));
    // The correction ran on the image itself before the column search.
    EXPECT_LT(img.at(40, 50), 1000);
    // The nested correction restarted the log; the column search, the merge
    // and the closing entry follow it.
    EXPECT_EQ(testsupport::Ids(*f->schrittTabelle), (std::vector<int>{0, 1, 2, 3, 4, 5, 2, 3, 4}));
    // The ids repeat because the nested correction writes its own 0 to 5 into the shared table,
    // after which the search goes on with its own count at 2.
    const auto labels = testsupport::Labels(*f->schrittTabelle);
    EXPECT_EQ(labels[0], "Start");
    EXPECT_EQ(labels[5], "Unterer Rand");
    // rfind with position 0 tests the start of the label and leaves the progress numbers after it
    // open.
    EXPECT_EQ(labels[6].rfind("BlemishSpaltenSuchen : 128 128 ", 0), 0u);
    EXPECT_EQ(labels[7].rfind("AddCBlemishPixel2 : 128 128 ", 0), 0u);
    EXPECT_EQ(labels[8].rfind("BlemishSuchen : 128 128 ", 0), 0u);
    EXPECT_FALSE(f->beschaeftigt);
    // The list must point to its own monitor again, so that it does not depend on the facade's
    // lifetime.
    EXPECT_EQ(l.monitor, &l.ownMonitor);

    // The total adds up the cluster search, the column search and the merge; the merge's share is
    // asked of an empty list.
    CBlemishPixel2 leer(10);
    EXPECT_EQ(f->ueberwachung.gesamt, f->clusterSuche5->AufwandSchaetzen(128, 128) +
                                          f->spaltenSuche2->AufwandSchaetzen(128, 128) +
                                          leer.AufwandSchaetzen(128, 128));
}

TEST(RalixBlemishSuche, ColumnSearchAloneWritesStraightIntoTheList)
{
    auto f = Neu();
    Schalter(*f, 1, 0);
    Image img = DunkelbildMitSpalte();
    const Image vorher = img;
    CI2Matrix v = img.view();
    CBlemishPixel2 l(1000);
    EXPECT_EQ(f->BlemishSuchen(-1, &v, &l), 0);
    EXPECT_TRUE(SpalteGefunden(l, 70));
    // Without the cluster search no correction runs beforehand, so the image must stay as it was.
    EXPECT_EQ(img.samples, vorher.samples);
    EXPECT_EQ(testsupport::Ids(*f->schrittTabelle), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(testsupport::Labels(*f->schrittTabelle)[1].rfind("BlemishSpaltenSuchen : ", 0), 0u);

    // A column search that fails ends the dark-frame search with its code.
    Image schmal = testsupport::Noisy(64, 16, 200, 4, 3);
    CI2Matrix vs = schmal.view();
    EXPECT_EQ(f->BlemishSuchen(-1, &vs, &l), 6);
    EXPECT_FALSE(f->beschaeftigt);
}

TEST(RalixBlemishSuche, ColumnSearchNumbersAndTheirLogs)
{
    for (int nummer : {272, 273, 300}) {
        auto f = Neu();
        Image img = DunkelbildMitSpalte();
        CI2Matrix v = img.view();
        CBlemishPixel2 l(1000);
        EXPECT_EQ(f->BlemishSpaltenSuche(nummer, &v, &l), 0);
        EXPECT_EQ(f->spaltenSuche1->ergebnisListe == &l, nummer == 272) << nummer;
        EXPECT_EQ(f->spaltenSuche2->ergebnisListe == &l, nummer != 272) << nummer;
        EXPECT_TRUE(SpalteGefunden(l, 70)) << nummer;
        EXPECT_EQ(testsupport::Labels(*f->schrittTabelle),
                  (std::vector<std::string>{"Start : 128 128 0 0", "BlemishSpaltenSuche : 128 128 0 0"}));
        // Numbers without a search of their own append the spare log.
        const CTimeTable* eigenes =
            nummer == 272 ? f->spaltenSuche1->zeitTabelle.get() : f->spaltenSuche2->zeitTabelle.get();
        // 300 runs spaltenSuche2 just as 273 does, but its run log stays empty: the log is chosen
        // by number, not by the object that ran.
        EXPECT_EQ(f->laufTabelle->Size(), nummer == 300 ? 0 : eigenes->Size()) << nummer;
    }
}

TEST(RalixBlemishSuche, NoisyPixelMasksAndTheirCorrection)
{
    auto f = Neu();
    Image a(8, 40, 300), b(8, 40, 300);
    a.at(3, 5) = 0x3fff;
    b.at(6, 33) = 300 + 51;
    b.at(2, 10) = 300 + 50;
    CI2Matrix va = a.view(), vb = b.view();
    // The mask has one bit per pixel in 32-bit words: 40 columns need 2 words a row, so 8 rows
    // take 16, and the matrix's columns count words. The matrix borrows the buffer, which worte
    // owns.
    std::vector<int32_t> worte(8 * 2, 0);
    CI4Matrix maske;
    maske.rows = 8;
    maske.columns = 2;
    maske.data = worte.data();

    EXPECT_EQ(0, f->RauschBlinkerMarkieren(0, &va, &maske));
    EXPECT_EQ(worte[3 * 2], 1 << 5);
    EXPECT_EQ(testsupport::Labels(*f->schrittTabelle),
              (std::vector<std::string>{"Start : 8 40 0 0", "RauschBlinkerMarkieren : 8 40 0 0"}));
    EXPECT_EQ(0, f->RauschBlinkerKorrigieren(0, &va, &maske));
    EXPECT_EQ(a.at(3, 5), 300);
    EXPECT_EQ(testsupport::Labels(*f->schrittTabelle)[1], "RauschBlinkerKorrigieren : 8 40 0 0");

    // A rise above block 1999's offset (50) marks; the second form ignores
    // the first image's own saturation.
    a.at(0, 0) = 0x3fff;
    EXPECT_EQ(0, f->RauschBlinkerDifferenzMarkieren(0, &va, &vb, &maske));
    // The rise must exceed 50: 351 against 300 is marked, 350 is not. Column 33 = 32 + 1 falls
    // into the row's second word, bit 1.
    EXPECT_EQ(worte[6 * 2 + 1], 1 << 1);
    EXPECT_EQ(worte[2 * 2], 0);
    EXPECT_EQ(worte[0], 1);
    EXPECT_EQ(0, f->RauschBlinkerDifferenzMarkieren(283, &va, &vb, &maske));
    // The mark from the call before is gone, so the mask is written anew and not added to.
    EXPECT_EQ(worte[0], 0);
    EXPECT_EQ(worte[6 * 2 + 1], 1 << 1);

    // A mask of the wrong size is refused with 7 before anything is written.
    maske.columns = 1;
    // One word covers 32 of the 40 columns. Here the refusal reaches the caller as a thrown int,
    // not as a status; the cast drops the unused result.
    EXPECT_THROW(static_cast<void>(f->RauschBlinkerMarkieren(0, &va, &maske)), int);
    // Lets go of the buffer before the matrix is destroyed, as worte owns it.
    maske.data = nullptr;
}

TEST(RalixBlemishSuche, PointSearchesByNumber)
{
    struct Fall {
        int nummer;
        // Chooses between BlemishSucheNachNummer and PunktSucheNachNummer, which treat 7
        // differently: the first runs clusterSuche1, the second punktSuche2.
        bool nachNummer;
        int klasse;
    };
    for (const Fall& fall : {Fall{5, true, 4}, Fall{7, true, 1}, Fall{3, true, 2}, Fall{99, true, 2}, Fall{5, false, 4},
                             Fall{7, false, 2}}) {
        auto f = Neu();
        Image img = Dunkelbild();
        CI2Matrix v = img.view();
        CBlemishPixel2 l(1000);
        l.rows = l.columns = 128;
        if (fall.nachNummer)
            EXPECT_EQ(f->BlemishSucheNachNummer(fall.nummer, &v, &l), 0);
        else
            EXPECT_EQ(f->PunktSucheNachNummer(fall.nummer, &v, &l), 0);
        EXPECT_EQ(f->punktSuche2.liste == &l, fall.klasse == 2) << fall.nummer;
        EXPECT_EQ(f->punktSuche4.liste == &l, fall.klasse == 4) << fall.nummer;
        EXPECT_EQ(f->clusterSuche1->list == &l, fall.klasse == 1) << fall.nummer;
        EXPECT_TRUE(Gefunden(l, 40, 50)) << fall.nummer;
    }
}

TEST(RalixBlemishSuche, BlinkingSearchNumbersReachTheirObjectsAndLogs)
{
    auto f = Neu();
    auto listeVon = [&](int k) -> const CBlemishPixel2* {
        switch (k) {
        case 0: return f->blinker001.liste;
        case 1: return f->blinker002.liste;
        case 2: return f->blinker003.liste;
        case 3: return f->blinker005.liste;
        case 4: return f->blinkerA001.liste;
        case 5: return f->blinkerA002.liste;
        default: return f->blinkerB001.liste;
        }
    };
    struct Fall {
        int nummer;
        int objekt;
        bool eigenesLog;
    };
    const Fall faelle[] = {{252, 0, true}, {253, 1, true}, {254, 2, true}, {256, 3, true}, {257, 4, true},
                           {258, 5, true}, {259, 6, true}, {255, 6, false}, {-1, 6, true}};
    for (const Fall& fall : faelle) {
        Image img = testsupport::Noisy(64, 64, 500, 10, 2);
        testsupport::Plant(img, {{20, 20, 4000}});
        CI2Matrix v = img.view();
        // A new l may lie at the address of the previous round's, so a pointer left in another
        // object would compare equal. The rounds share one facade, which is why the pointers are
        // reset at the end of each.
        CBlemishPixel2 l(1000);
        EXPECT_EQ(f->BlinkerSuche(fall.nummer, &v, &l), 0);
        for (int k = 0; k < 7; ++k)
            EXPECT_EQ(listeVon(k) == &l, k == fall.objekt) << fall.nummer << " " << k;
        EXPECT_EQ(testsupport::Labels(*f->schrittTabelle),
                  (std::vector<std::string>{"Start : 64 64 0 0", "BlinkerSuche : 64 64 0 0"}));
        // -1 stands for 259 and has its log. 255 runs the same object, but its number leads to the
        // spare table.
        const int nummer = fall.nummer < 0 ? 259 : fall.nummer;
        if (fall.eigenesLog) {
            EXPECT_EQ(f->laufTabelle->Size(), f->LogVonNummer(nummer)->Size()) << fall.nummer;
        }
        EXPECT_EQ(f->LogVonNummer(nummer) == f->ersatzTabelle.get(), !fall.eigenesLog) << fall.nummer;
        // Reset the lists the objects keep so the next case starts clean.
        f->blinker001.liste = f->blinker002.liste = f->blinker003.liste = f->blinker005.liste = nullptr;
        f->blinkerA001.liste = f->blinkerA002.liste = f->blinkerB001.liste = nullptr;
    }
    // A region: the start entry counts the region's rows and columns.
    Image img(64, 64, 500);
    CI2Matrix v = img.view();
    Image aus(64, 64, 0);
    CI2Matrix va = aus.view();
    CBereich_Offset teil;
    // Columns 4 to 35 and rows 8 to 47, both ends included: 32 columns by 40 rows, the size the
    // marking image has to have.
    EXPECT_EQ(1, teil.InitMitOffset(4, 8, 35, 47, 0));
    // The marking image has the frame's size, not the region's: the search
    // refuses it, and the caller must see that rather than an empty mark.
    EXPECT_NE(f->BlinkerSucheBildBereich(252, &teil, &v, &va), 0);
    EXPECT_EQ(testsupport::Labels(*f->schrittTabelle)[0], "Start : 40 32 0 0");
    EXPECT_TRUE(std::all_of(aus.samples.begin(), aus.samples.end(), [](uint16_t x) { return x == 0; }));
    Image passend(40, 32, 0);
    CI2Matrix vp = passend.view();
    EXPECT_EQ(f->BlinkerSucheBildBereich(252, &teil, &v, &vp), 0);
}

TEST(RalixBlemishSuche, BlinkingCorrectionsInPlaceAndIntoAnOutput)
{
    auto f = Neu();
    const int levels[4] = {400, 500, 500, 600};
    Image img = testsupport::Mosaic(40, 40, levels);
    const Image sauber = img;
    img.at(20, 21) = 6000;
    // Variant 260: the 5x5 filter corrects in place.
    Image fuenf = img;
    CI2Matrix v5 = fuenf.view();
    EXPECT_EQ(f->BlinkerSucheUndKorrekturNachNummer(260, &v5), 0);
    EXPECT_LT(fuenf.at(20, 21), 1000);
    EXPECT_EQ(testsupport::Labels(*f->schrittTabelle).back(), "BlinkerSucheUndKorrektur : 40 40 0 0");

    // The default variant searches and corrects once: the nested correction's
    // entries stand before the closing one.
    Image runde = img;
    CI2Matrix vr = runde.view();
    EXPECT_EQ(f->BlinkerSucheUndKorrekturNachNummer(-1, &vr), 0);
    const auto labels = testsupport::Labels(*f->schrittTabelle);
    // Start, core and four strips of the one nested correction make 6 entries, and the closing
    // entry is the seventh.
    ASSERT_EQ(labels.size(), 7u);
    EXPECT_EQ(labels[0], "Start");
    EXPECT_EQ(labels[5], "Unterer Rand");
    EXPECT_EQ(labels[6], "BlinkerSucheUndKorrektur : 40 40 0 0");

    // More rounds run on a copy of the image: what they hand back is what
    // the search and the correction write called round after round.
    int iw[RalixInterpolationsInterface1::kMaxInt] = {};
    double dw[RalixInterpolationsInterface1::kMaxDouble] = {};
    f->HolePrmWerte(251, iw, dw);
    iw[23] = 0;
    // The limit on rounds, repeated by hand below as ++n < 3.
    iw[24] = 3;
    f->SetzePrmWerte(251, iw, dw);
    Image runden = img, vonHand = img;
    for (auto [r, c] : {std::pair{8, 9}, std::pair{9, 9}, std::pair{30, 12}})
        runden.at(r, c) = vonHand.at(r, c) = 7000;
    CI2Matrix vrn = runden.view(), vh = vonHand.view();
    EXPECT_EQ(f->BlinkerSucheUndKorrekturNachNummer(-1, &vrn), 0);
    CBereich_Offset ganz;
    EXPECT_EQ(1, ganz.InitMitOffset(0, 0, 39, 39, 0));
    CBlemishPixel2 liste(10000);
    int n = 0;
    // A round empties the list, searches and corrects. The loop ends when a search finds no point
    // or after three rounds that found some; the short circuit keeps a round without points out of
    // n, though its correction has still run.
    do {
        liste.Leeren();
        ASSERT_EQ(f->BlinkerSucheBereich(259, &ganz, &vh, &liste), 0);
        ASSERT_EQ(f->BlemishKorrigieren(509, &vh, &liste), 0);
    } while (liste.pointCount > 0 && ++n < 3);
    EXPECT_GT(n, 0);
    EXPECT_EQ(runden.samples, vonHand.samples);
    EXPECT_NE(runden.samples, img.samples);

    // Neighbour median from input into output.
    Image aus = img;
    CI2Matrix ve = img.view(), va = aus.view();
    EXPECT_EQ(f->BlinkerSucheUndKorrektur(0, &ve, &va), 0);
    // An exact match is expected: the neighbour median has to give back the level the pixel had
    // before 6000 was planted.
    EXPECT_EQ(aus.at(20, 21), sauber.at(20, 21));
    EXPECT_EQ(img.at(20, 21), 6000);
    // An output of another size is left alone.
    Image klein(10, 10, 7);
    CI2Matrix vk = klein.view();
    // The mismatch is not reported: the status is 0 and the output keeps its samples.
    EXPECT_EQ(f->BlinkerSucheUndKorrektur(0, &ve, &vk), 0);
    EXPECT_EQ(klein.samples, Image(10, 10, 7).samples);
}

TEST(RalixBlemishSuche, LinearitySearchUsesBlock1sLimit)
{
    auto f = Neu();
    std::vector<Image> serie;
    // The flat images rise by 10 per unit, so 30 should give 300. A reading of 900 is 200 % off
    // and is filed; 320 is about 7 % off and is not.
    const int werte[4] = {10, 20, 30, 40};
    for (int k = 0; k < 4; ++k)
        serie.emplace_back(8, 8, uint16_t(100 * (k + 1)));
    serie[2].at(3, 4) = 900; // 300 expected: far off the line
    serie[2].at(5, 5) = 320; // close enough under the 20 % default
    std::vector<CI2Matrix> views;
    for (Image& i : serie)
        views.push_back(i.view());
    // The pointers are taken after views is full, because a growing vector may move its elements
    // and leave them dangling.
    CI2Matrix* zeiger[4] = {&views[0], &views[1], &views[2], &views[3]};
    CBlemishPixel2 l(100);
    EXPECT_EQ(f->BlemishNLPSuchen(0, 4, zeiger, werte, &l), 0);
    ASSERT_EQ(l.pointCount, 1);
    EXPECT_EQ(l.points.Element(0).row, 3);
    EXPECT_EQ(l.points.Element(0).column, 4);
}

TEST(RalixBlemishSuche, DeviationKernelsTakeBlock1AndTheMaximum)
{
    auto f = Neu();
    Image img = Dunkelbild();
    for (int art = 0; art < 2; ++art) {
        Image a1(128, 128, 0), a2(128, 128, 0), aus(128, 128, 0);
        Image b1(128, 128, 0), b2(128, 128, 0), baus(128, 128, 0);
        CI2Matrix v = img.view(), va1 = a1.view(), va2 = a2.view(), vaus = aus.view();
        CI2Matrix vb1 = b1.view(), vb2 = b2.view(), vbaus = baus.view();
        std::unique_ptr<BlemishClusterSuche2> direkt;
        if (art == 0) {
            EXPECT_EQ(0, f->ClusterSucheKern2a(0, &v, &va1, &va2, &vaus));
            direkt = std::make_unique<BlemishClusterSuche2a>();
        } else {
            EXPECT_EQ(0, f->ClusterSucheKern2b(0, &v, &va1, &va2, &vaus));
            direkt = std::make_unique<BlemishClusterSuche2b>();
        }
        // These three numbers have to match block 1 as a fresh facade holds it, and fuellWert the
        // maximum given to Neu; a change of those defaults must be carried over here.
        direkt->gewicht = 0.8;
        direkt->abweichungsFaktor = 0.1;
        direkt->nachfuehrFaktor = 0.4;
        direkt->fuellWert = 0x3fff;
        // The search object answers 1 on success where the facade answers 0.
        EXPECT_EQ(1, direkt->Suche(&v, &vb1, &vb2, &vbaus));
        EXPECT_EQ(aus.samples, baus.samples) << art;
        EXPECT_EQ(a1.samples, b1.samples) << art;
        // Two empty images would agree as well, so the result must also differ from one.
        EXPECT_NE(aus.samples, Image(128, 128, 0).samples) << art;
    }
}
