#include "RalixInterpolationsInterface1.h"

#include "CBlemishPixel2.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using testsupport::Image;

namespace {

std::unique_ptr<RalixInterpolationsInterface1> Neu()
{
    return std::unique_ptr<RalixInterpolationsInterface1>(ErzeugeRalixInterpolationsInterface1(0x3fff));
}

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
    EXPECT_EQ(labels[2], "BlemishSuchen : 128 128 7 7");
    EXPECT_FALSE(f->beschaeftigt);
    // The run log holds the trend search's own steps.
    EXPECT_GT(f->laufTabelle->Size(), 0);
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
        uint64_t cb[1] = {uint64_t(reinterpret_cast<uintptr_t>(&Abbrechen))};
        f->SetzeEinstellung(1002, cb);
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
    const Fall faelle[] = {{9, 3}, {10, 4}, {4, 4}, {6, 4}, {8, 4}, {11, 5}, {12, 6}, {42, 4}};
    for (const Fall& fall : faelle) {
        auto f = Neu();
        Image img = Dunkelbild();
        CI2Matrix v = img.view();
        CBlemishPixel2 l(1000);
        const BlemishClusterSuche3* suchen[4] = {f->clusterSuche3.get(), f->clusterSuche4.get(),
                                                 f->clusterSuche5.get(), f->clusterSuche6.get()};
        EXPECT_EQ(f->BlemishClusterSuchen(fall.nummer, &v, &l), 0) << fall.nummer;
        // A search that ran keeps the list it filled.
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(suchen[k]->list == &l, k + 3 == fall.klasse) << fall.nummer << " " << k + 3;
    }
}

TEST(RalixBlemishSuche, EffortFollowsTheSwitchesAndTheNumber)
{
    auto f = Neu();
    Image img(200, 100, 0);
    CI2Matrix v = img.view();
    CBlemishPixel2 l(10);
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
    f->PunkteUeberSchwelle(0x3ffe, &v, &l, 10, 20);
    ASSERT_EQ(l.pointCount, 1);
    EXPECT_EQ(l.points.Element(0).row, 21);
    EXPECT_EQ(l.points.Element(0).column, 14);
    f->PunkteUeberSchwelle(0x3fff, &v, &l, 0, 0);
    EXPECT_EQ(l.pointCount, 0);
    f->PunkteUeberSchwelle(100, &v, &l, 0, 0);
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
    teil.InitMitOffset(4, 2, 19, 15, 0);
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
    for (int i = 0; i < l.doubleColumnCount; ++i)
        if (l.doubleColumns.Element(i).column == c || l.doubleColumns.Element(i).column + 1 == c)
            return true;
    return false;
}

} // namespace

TEST(RalixBlemishSuche, ColumnSwitchCorrectsSearchesColumnsAndMerges)
{
    auto f = Neu();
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
    const auto labels = testsupport::Labels(*f->schrittTabelle);
    EXPECT_EQ(labels[0], "Start");
    EXPECT_EQ(labels[5], "Unterer Rand");
    EXPECT_EQ(labels[6].rfind("BlemishSpaltenSuchen : 128 128 ", 0), 0u);
    EXPECT_EQ(labels[7].rfind("AddCBlemishPixel2 : 128 128 ", 0), 0u);
    EXPECT_EQ(labels[8].rfind("BlemishSuchen : 128 128 ", 0), 0u);
    EXPECT_FALSE(f->beschaeftigt);
    EXPECT_EQ(l.monitor, &l.ownMonitor);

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
    std::vector<int32_t> worte(8 * 2, 0);
    CI4Matrix maske;
    maske.rows = 8;
    maske.columns = 2;
    maske.data = worte.data();

    f->RauschBlinkerMarkieren(0, &va, &maske);
    EXPECT_EQ(worte[3 * 2], 1 << 5);
    EXPECT_EQ(testsupport::Labels(*f->schrittTabelle),
              (std::vector<std::string>{"Start : 8 40 0 0", "RauschBlinkerMarkieren : 8 40 0 0"}));
    f->RauschBlinkerKorrigieren(0, &va, &maske);
    EXPECT_EQ(a.at(3, 5), 300);
    EXPECT_EQ(testsupport::Labels(*f->schrittTabelle)[1], "RauschBlinkerKorrigieren : 8 40 0 0");

    // A rise above block 1999's offset (50) marks; the second form ignores
    // the first image's own saturation.
    a.at(0, 0) = 0x3fff;
    f->RauschBlinkerDifferenzMarkieren(0, &va, &vb, &maske);
    EXPECT_EQ(worte[6 * 2 + 1], 1 << 1);
    EXPECT_EQ(worte[2 * 2], 0);
    EXPECT_EQ(worte[0], 1);
    f->RauschBlinkerDifferenzMarkieren(283, &va, &vb, &maske);
    EXPECT_EQ(worte[0], 0);
    EXPECT_EQ(worte[6 * 2 + 1], 1 << 1);

    // A mask of the wrong size is refused with 7 before anything is written.
    maske.columns = 1;
    EXPECT_THROW(f->RauschBlinkerMarkieren(0, &va, &maske), int);
    maske.data = nullptr;
}
