#include "RalixInterpolationsInterface1.h"

#include "PrmTestSupport.h"
#include "SpeicherFehler.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

std::unique_ptr<RalixInterpolationsInterface1> Neu()
{
    return std::unique_ptr<RalixInterpolationsInterface1>(ErzeugeRalixInterpolationsInterface1(0x3fff));
}

std::vector<int> Ints(RalixInterpolationsInterface1& f, int id, int n)
{
    std::vector<int> iw(40, -7);
    std::vector<double> dw(20, -7.0);
    f.HolePrmWerte(id, iw.data(), dw.data());
    iw.resize(std::size_t(n));
    return iw;
}

std::string Name(RalixInterpolationsInterface1& f, int id, bool standard = false)
{
    char name[256] = "x";
    if (standard)
        EXPECT_EQ(0, f.PrmStandardName(id, name));
    else
        EXPECT_EQ(0, f.PrmName(id, name));
    return name;
}

int Beenden(int, int)
{
    return 1;
}

} // namespace

TEST(RalixFacade, VersionsAndFactoryDefaults)
{
    auto f = Neu();
    int a = 0, b = 0, c = 0, d = 0;
    EXPECT_EQ(f->Version(&a, &b, &c, &d), 0);
    EXPECT_EQ((std::vector<int>{a, b, c, d}), (std::vector<int>{2, 71, 1, 1}));
    a = b = c = 0;
    EXPECT_EQ(f->VersionKurz(&a, &b, &c), 0);
    EXPECT_EQ((std::vector<int>{a, b, c}), (std::vector<int>{2, 71, 1}));
    EXPECT_EQ(f->Reserviert(), 0);

    EXPECT_EQ(Ints(*f, 1999, 3), (std::vector<int>{16383, 50, 0}));
    EXPECT_EQ(f->ueberwachung.abbruchCode, 5);
    EXPECT_EQ(f->ueberwachung.gesamt, 1000);
    EXPECT_EQ(f->ueberwachung.meldeIntervall, 100);
    EXPECT_EQ(f->blinkerSchwellen[0], 16383);
    EXPECT_EQ(f->blinkerSchwellen[1], 8191);
    EXPECT_EQ(f->blinkerSchwellen[2], 819);
    EXPECT_EQ(f->blinkerSchwellen[3], 15563);
    EXPECT_TRUE(f->clusterSucheAn);
    EXPECT_FALSE(f->spaltenSucheAn);
    EXPECT_TRUE(f->PrmGeaendert(1999));
    EXPECT_FALSE(f->PrmGeaendert(19001));
}

TEST(RalixFacade, SettingsReadBackWhatWasStored)
{
    auto f = Neu();
    uint64_t w[4] = {7, 0, 0, 0};
    EXPECT_EQ(0, f->SetzeEinstellung(1005, w));
    uint64_t r[4] = {0, 0, 0, 0};
    EXPECT_EQ(f->HoleEinstellung(1005, r), 0);
    EXPECT_EQ(r[0], 7u);

    // A number the facade does not handle leaves the record untouched.
    uint64_t u[2] = {0xdead, 0xbeef};
    EXPECT_EQ(f->HoleEinstellung(4711, u), 0);
    EXPECT_EQ(u[0], 0xdeadu);
    EXPECT_EQ(u[1], 0xbeefu);

    uint64_t cb[1] = {uint64_t(reinterpret_cast<uintptr_t>(&Beenden))};
    EXPECT_EQ(0, f->SetzeEinstellung(1002, cb));
    EXPECT_EQ(f->ueberwachung.callbackArt, 1);
    uint64_t null[1] = {0};
    EXPECT_EQ(0, f->SetzeEinstellung(1002, null));
    EXPECT_EQ(f->ueberwachung.callbackArt, 0);

    int daten = 0;
    uint64_t drei[2] = {0, uint64_t(reinterpret_cast<uintptr_t>(&daten))};
    EXPECT_EQ(0, f->SetzeEinstellung(1006, drei));
    uint64_t zurueck[2] = {1, 1};
    EXPECT_EQ(0, f->HoleEinstellung(1006, zurueck));
    EXPECT_EQ(zurueck[0], 0u);
    EXPECT_EQ(zurueck[1], drei[1]);

    uint64_t zeiger[4] = {1, 2, 3, 4};
    EXPECT_EQ(0, f->SetzeEinstellung(21001, zeiger));
    uint64_t z[4] = {};
    EXPECT_EQ(0, f->HoleEinstellung(21001, z));
    EXPECT_EQ((std::vector<uint64_t>(z, z + 4)), (std::vector<uint64_t>{1, 2, 3, 4}));
}

TEST(RalixFacade, DefaultAlgorithmNumbers)
{
    auto f = Neu();
    EXPECT_EQ(Ints(*f, 18001, 18), (std::vector<int>{2133, 6009, 11013, 7003, 14003, 12009, 259, 509, 19003, 17006,
                                                     20002, 262, 22002, 22002, 22002, 21404, 11, 23002}));
}

TEST(RalixFacade, BlockIdsAndTheirFullFlag)
{
    auto f = Neu();
    const std::vector<int> alle = {1,     251,   501,   2000,  3001,  1999,  4001,  7001,  5001,  6001,
                                   11001, 12001, 13001, 14001, 18001, 19001, 20001, 19001, 21001, 23001};
    struct Fall {
        int kapazitaet;
        int ergebnis;
        std::size_t anzahl;
    };
    for (const Fall& fall : {Fall{20, 1, 20}, Fall{30, 0, 20}, Fall{3, 1, 3}}) {
        std::vector<int> ids(30, -1);
        int n = -1;
        EXPECT_EQ(f->PrmBlockIds(fall.kapazitaet, &n, ids.data()), fall.ergebnis) << fall.kapazitaet;
        ASSERT_EQ(n, int(fall.anzahl));
        EXPECT_EQ(std::vector<int>(ids.begin(), ids.begin() + n),
                  std::vector<int>(alle.begin(), alle.begin() + long(fall.anzahl)));
    }
}

TEST(RalixFacade, NamesAndSizesByIdIncludingAliases)
{
    auto f = Neu();
    struct Fall {
        int id;
        const char* name;
        int n;
        int m;
    };
    const Fall faelle[] = {
        {1, "ID_BLEMISH_SUCHE_PRM", 5, 11},     {7, "ID_BLEMISH_SUCHE_PRM", 5, 11},
        {10, "ID_BLEMISH_SUCHE_PRM", 5, 11},    {3, "ID_UNBEKANNT_PRM", 40, 20},
        {4, "ID_UNBEKANNT_PRM", 40, 20},        {6, "ID_UNBEKANNT_PRM", 40, 20},
        {8, "ID_UNBEKANNT_PRM", 40, 20},        {253, "ID_BLEMISH_SUCHE_BLK_PRM", 25, 3},
        {502, "ID_UNBEKANNT_PRM", 40, 20},      {509, "ID_BLEMISH_KORREKTUR_PRM", 4, 1},
        {5003, "ID_BINNING_INTERPOLATION_PRM", 6, 0}, {17001, "ID_UNBEKANNT_PRM", 40, 20},
        {18001, "ID_PROCESSING_PRM", 18, 0},    {1999, "ID_RLI_ALLGEMEIN_PRM", 3, 3},
        {23001, "ID_LNC_PRM", 1, 1},
    };
    for (const Fall& fall : faelle) {
        EXPECT_EQ(Name(*f, fall.id, true), fall.name) << fall.id;
        EXPECT_EQ(Name(*f, fall.id), fall.name) << fall.id;
        int n = 0, m = 0;
        EXPECT_EQ(0, f->PrmGroesse(fall.id, &n, &m));
        EXPECT_EQ(n, fall.n) << fall.id;
        EXPECT_EQ(m, fall.m) << fall.id;
    }

    int id = 0;
    EXPECT_EQ(0, f->PrmNameZuId(&id, "ID_LNC_PRM"));
    EXPECT_EQ(id, 23001);
    EXPECT_EQ(0, f->PrmNameZuId(&id, "ID_UNBEKANNT_PRM"));
    EXPECT_EQ(id, -1);
    EXPECT_EQ(0, f->PrmNameZuId(&id, "id_lnc_prm"));
    EXPECT_EQ(id, -1);
    // Current names are not looked up.
    EXPECT_EQ(0, f->SetzePrmName(23001, "MEIN_LNC"));
    EXPECT_EQ(0, f->PrmNameZuId(&id, "MEIN_LNC"));
    EXPECT_EQ(id, -1);
    EXPECT_EQ(Name(*f, 23001), "MEIN_LNC");
    EXPECT_EQ(Name(*f, 23001, true), "ID_LNC_PRM");
    EXPECT_EQ(0, f->SetzePrmName(23001, nullptr));
    EXPECT_EQ(Name(*f, 23001), "ID_LNC_PRM");
}

TEST(RalixFacade, LongNamesAreCutTo255Characters)
{
    auto f = Neu();
    const std::string lang(400, 'N');
    EXPECT_EQ(0, f->SetzePrmName(1, lang.c_str()));
    EXPECT_EQ(Name(*f, 1), std::string(255, 'N'));
}

TEST(RalixFacade, SwitchesAndIntervalReadBackNormalised)
{
    auto f = Neu();
    int iw[5] = {10000, 10, 5, 0, 10};
    double dw[11] = {20, 20, 10, 40, 10, 40, 20, 2, 10, 2, 10};
    f->SetzePrmWerte(1, iw, dw);
    EXPECT_TRUE(f->spaltenSucheAn);
    EXPECT_FALSE(f->clusterSucheAn);
    EXPECT_EQ(Ints(*f, 1, 5), (std::vector<int>{10000, 10, 1, 0, 10}));

    int null[1] = {0};
    f->SetzePrmWerte(1003, null, nullptr);
    EXPECT_EQ(f->ueberwachung.meldeIntervall, 1);
    EXPECT_EQ(Ints(*f, 1003, 1), std::vector<int>{1});
}

TEST(RalixFacade, GwMaxOutsideTheSampleRangeIsRefused)
{
    auto f = Neu();
    double dw[3] = {1, 1, 1};
    for (int falsch : {0, -5, 65536, 1 << 30}) {
        int iw[3] = {falsch, 60, 1};
        f->SetzePrmWerte(1999, iw, dw);
        // The other values are taken; GwMax keeps its value.
        EXPECT_EQ(Ints(*f, 1999, 3), (std::vector<int>{16383, 60, 1})) << falsch;
        int g[1] = {falsch};
        f->SetzePrmWerte(2001, g, nullptr);
        EXPECT_EQ(f->GwMax(), 16383) << falsch;
    }
    int iw[3] = {65535, 50, 0};
    f->SetzePrmWerte(1999, iw, dw);
    EXPECT_EQ(f->GwMax(), 65535);
    int g[1] = {1};
    f->SetzePrmWerte(2001, g, nullptr);
    EXPECT_EQ(Ints(*f, 2001, 1), std::vector<int>{1});
}

TEST(RalixFacade, AlgorithmNumbersOfAFamily)
{
    auto f = Neu();
    std::vector<int> nr(64, -1);
    int n = -1;
    EXPECT_EQ(0, f->AlgorithmenNummern(7001, 1, &n, nr.data()));
    EXPECT_EQ(n, 1);
    EXPECT_EQ(nr[0], 7002);
    EXPECT_EQ(nr[1], -1);

    EXPECT_EQ(0, f->AlgorithmenNummern(1, 64, &n, nr.data()));
    EXPECT_EQ(std::vector<int>(nr.begin(), nr.begin() + n), (std::vector<int>{2, 3, 5, 7, 9, 10, 11}));
    EXPECT_EQ(0, f->AlgorithmenNummern(2000, 64, &n, nr.data()));
    EXPECT_EQ(n, 32);
    EXPECT_EQ(nr[31], 2305);
    EXPECT_EQ(0, f->AlgorithmenNummern(21001, 64, &n, nr.data()));
    EXPECT_EQ(n, 7 + 9 * 3 + 11 + 4);
    EXPECT_EQ(0, f->AlgorithmenNummern(2000, 0, &n, nr.data()));
    EXPECT_EQ(n, 0);
    EXPECT_EQ(0, f->AlgorithmenNummern(4711, 64, &n, nr.data()));
    EXPECT_EQ(n, 0);
}

TEST(RalixFacade, BlockRoundTripThroughAListKeepsVariantsApart)
{
    auto f = Neu();
    ProzessPrmListe2 liste;
    int iw[5] = {5000, 3, 1, 1, 11};
    double dw[11] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    f->SetzePrmWerte(1, iw, dw);
    EXPECT_EQ(0, f->SetzePrmName(1, "GESCHRIEBEN"));
    EXPECT_EQ(0, f->SchreibePrmBlock(1, 2, &liste));

    auto g = Neu();
    EXPECT_EQ(0, g->LesePrmBlock(1, 0, &liste));
    EXPECT_EQ(Ints(*g, 1, 5), (std::vector<int>{10000, 10, 0, 1, 10}));
    EXPECT_EQ(Name(*g, 1), "ID_BLEMISH_SUCHE_PRM");

    EXPECT_EQ(0, g->LesePrmBlock(1, 2, &liste));
    EXPECT_EQ(Ints(*g, 1, 5), (std::vector<int>{5000, 3, 1, 1, 11}));
    double gd[11] = {};
    g->HolePrmWerte(1, nullptr, gd);
    EXPECT_EQ(gd[10], 11.0);
    EXPECT_EQ(Name(*g, 1), "GESCHRIEBEN");
    EXPECT_TRUE(g->spaltenSucheAn);

    int n = 0, varianten[4] = {};
    EXPECT_EQ(0, f->SchreibePrmBlock(1, 0, &liste));
    EXPECT_EQ(0, f->SchreibePrmBlock(1999, 2, &liste));
    EXPECT_EQ(0, f->PrmBloeckeInListe(1, 4, &n, varianten, &liste));
    ASSERT_EQ(n, 2);
    EXPECT_EQ(varianten[0], 0);
    EXPECT_EQ(varianten[1], 2);

    EXPECT_EQ(0, f->LoeschePrmBlock(1, 2, &liste));
    EXPECT_EQ(0, f->PrmBloeckeInListe(1, 4, &n, varianten, &liste));
    EXPECT_EQ(n, 1);
}

// Filing and loading a block copy it through the list, which takes memory:
// a copy without it answers 2 with the facade's blocks and the list as they
// were, never an exception.
TEST(RalixFacade, BlockOperationsAnswerTwoWhenMemoryRunsOut)
{
    const int ids[] = {1, 2000, 18001};
    const auto zustand = [&](RalixInterpolationsInterface1& f) {
        std::string s;
        for (int id : ids) {
            std::vector<int> iw(RalixInterpolationsInterface1::kMaxInt, -7);
            std::vector<double> dw(RalixInterpolationsInterface1::kMaxDouble, -7.0);
            f.HolePrmWerte(id, iw.data(), dw.data());
            s += Name(f, id) + ":";
            for (int v : iw)
                s += " " + std::to_string(v);
            for (double v : dw)
                s += " " + std::to_string(v);
            s += "\n";
        }
        return s + (f.spaltenSucheAn ? "columns" : "") + (f.clusterSucheAn ? " clusters" : "");
    };
    // A list holding another facade's blocks, variant 0, behind one block of
    // another module.
    const auto liste = [&] {
        auto anders = Neu();
        int iw[5] = {5000, 3, 1, 0, 11};
        double dw[11] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
        anders->SetzePrmWerte(1, iw, dw);
        EXPECT_EQ(0, anders->SetzePrmName(1, "ANDERS"));
        auto l = std::make_unique<ProzessPrmListe2>();
        for (int id : ids)
            EXPECT_EQ(anders->SchreibePrmBlock(id, 0, l.get()), 0);
        l->PushFront(testsupport::Block("FREMD", {9, 1, 0}, {1, 2, 3}));
        return l;
    };
    using Aufruf = std::function<int(RalixInterpolationsInterface1&, ProzessPrmListe2&)>;
    const struct {
        const char* name;
        Aufruf op;
    } faelle[] = {
        {"SchreibePrmBlock", [](RalixInterpolationsInterface1& f, ProzessPrmListe2& l) {
             return f.SchreibePrmBlock(2000, 0, &l);
         }},
        {"LesePrmBlock", [](RalixInterpolationsInterface1& f, ProzessPrmListe2& l) {
             return f.LesePrmBlock(1, 0, &l);
         }},
        {"SchreibeAllePrmBloecke", [](RalixInterpolationsInterface1& f, ProzessPrmListe2& l) {
             return f.SchreibeAllePrmBloecke(&l, 0);
         }},
        {"LeseAllePrmBloecke", [](RalixInterpolationsInterface1& f, ProzessPrmListe2& l) {
             return f.LeseAllePrmBloecke(&l, 0);
         }},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        struct Ergebnis {
            int code = -1;
            std::string fassade, liste;
        };
        const auto lauf = [&](long fehler, long* zaehlung) {
            auto f = Neu();
            auto l = liste();
            Ergebnis e;
            const auto aufruf = [&] {
                EXPECT_NO_THROW(e.code = fall.op(*f, *l));
            };
            if (zaehlung) {
                *zaehlung = speicherfehler::Zaehlen(aufruf);
            } else {
                const speicherfehler::Scharf scharf(fehler, true);
                aufruf();
            }
            e.fassade = zustand(*f);
            e.liste = testsupport::Inhalt(*l);
            return e;
        };
        long zaehlung = 0;
        const Ergebnis ohne = lauf(-1, &zaehlung);
        ASSERT_EQ(ohne.code, 0);
        Ergebnis vorher;
        {
            auto f = Neu();
            auto l = liste();
            vorher.fassade = zustand(*f);
            vorher.liste = testsupport::Inhalt(*l);
        }
        ASSERT_TRUE(ohne.fassade != vorher.fassade || ohne.liste != vorher.liste);
        int zwei = 0;
        for (long k = 0; k < zaehlung; ++k) {
            const Ergebnis mit = lauf(k, nullptr);
            const std::string wo = "allocation " + std::to_string(k) + " of " + std::to_string(zaehlung);
            if (mit.code == 0) {
                EXPECT_EQ(mit.fassade, ohne.fassade) << wo;
                EXPECT_EQ(mit.liste, ohne.liste) << wo;
                continue;
            }
            ++zwei;
            EXPECT_EQ(mit.code, 2) << wo;
            // The blocks before the one that failed may be filed or loaded.
            if (std::string(fall.name).find("Alle") == std::string::npos) {
                EXPECT_EQ(mit.fassade, vorher.fassade) << wo;
                EXPECT_EQ(mit.liste, vorher.liste) << wo;
            }
        }
        EXPECT_GT(zwei, 0);
    }
}

TEST(RalixFacade, ShortStoredBlockChangesOnlyItsFirstValues)
{
    auto f = Neu();
    ProzessPrmListe2 liste;
    liste.PushFront(testsupport::Block("KURZ", {0, 18001, 0}, {2015, 6002}));
    EXPECT_EQ(0, f->LesePrmBlock(18001, 0, &liste));
    const auto v = Ints(*f, 18001, 18);
    EXPECT_EQ(v[0], 2015);
    EXPECT_EQ(v[1], 6002);
    EXPECT_EQ(v[2], 11013);
    EXPECT_EQ(v[16], 11);
    EXPECT_EQ(Name(*f, 18001), "KURZ");
}

TEST(RalixFacade, WritingAllBlocksLeavesThemInReverseOrder)
{
    auto f = Neu();
    ProzessPrmListe2 liste;
    EXPECT_EQ(0, f->SchreibeAllePrmBloecke(&liste, 4));
    const auto keys = testsupport::Keys(liste);
    ASSERT_EQ(keys.size(), 14u);
    EXPECT_EQ(keys.front(), (std::vector<int>{0, 23001, 4}));
    EXPECT_EQ(keys.back(), (std::vector<int>{0, 1999, 4}));

    // Read back into a fresh facade after changing one value in the list.
    liste.Clear();
    int iw[18];
    f->HolePrmWerte(18001, iw, nullptr);
    iw[16] = 9;
    f->SetzePrmWerte(18001, iw, nullptr);
    EXPECT_EQ(0, f->SchreibeAllePrmBloecke(&liste, 0));
    auto g = Neu();
    EXPECT_EQ(0, g->LeseAllePrmBloecke(&liste, 0));
    EXPECT_EQ(Ints(*g, 18001, 18)[16], 9);
}

TEST(RalixFacade, BlocksReachTheObjectsThatKeepTheirOwnCopy)
{
    auto f = Neu();
    int i1[5] = {777, 12, 0, 1, 11};
    double d1[11] = {30, 40, 11, 41, 12, 42, 25, 3, 11, 4, 12};
    f->SetzePrmWerte(1, i1, d1);
    int budget = 0;
    double faktoren[2] = {};
    f->punktSuche4.GetParameter(&budget, faktoren);
    EXPECT_EQ(budget, 777);
    EXPECT_EQ(faktoren[0], 30.0);
    EXPECT_EQ(faktoren[1], 40.0);
    f->punktSuche2.GetParameter(&budget);
    EXPECT_EQ(budget, 777);
    for (const BlemishClusterSuche3* s : {static_cast<const BlemishClusterSuche3*>(f->clusterSuche1.get()),
                                          static_cast<const BlemishClusterSuche3*>(f->clusterSuche3.get()),
                                          static_cast<const BlemishClusterSuche3*>(f->clusterSuche5.get())}) {
        EXPECT_DOUBLE_EQ(s->faktoren[0], 0.11);
        EXPECT_DOUBLE_EQ(s->faktoren[3], 0.42);
    }
    EXPECT_DOUBLE_EQ(f->nlpSuche.schwelle, 0.25);
    EXPECT_EQ(f->spaltenSuche2->radius, 12);
    EXPECT_EQ(f->spaltenSuche1->modus, 11);
    EXPECT_DOUBLE_EQ(f->spaltenSuche2->schwellen[1], 0.11);

    int i251[25];
    double d251[3];
    f->HolePrmWerte(251, i251, d251);
    for (int k = 0; k < 25; ++k)
        i251[k] = 1000 + k;
    f->SetzePrmWerte(251, i251, d251);
    EXPECT_EQ(f->blinker001.hellSchwelle, 1001);
    EXPECT_EQ(f->blinker002.hellSchwelle, 1003);
    EXPECT_EQ(f->blinker005.nennerOffset, 1005);
    EXPECT_EQ(f->blinker005.maxAbweichendeNachbarn, 1008);
    EXPECT_EQ(f->blinkerA002.nachbarR2, 1012);
    EXPECT_EQ(f->blinkerB001.areaKante2, 1014);

    int i501[4] = {7, 9, 0, 0};
    double d501[1] = {0};
    f->SetzePrmWerte(507, i501, d501);
    int o[2] = {};
    for (auto get : {+[](RalixInterpolationsInterface1& x, int* p) { x.korrektur2.GetOffset(p); },
                     +[](RalixInterpolationsInterface1& x, int* p) { x.korrektur007.GetOffset(p); },
                     +[](RalixInterpolationsInterface1& x, int* p) { x.dsKorrektur004.GetOffset(p); },
                     +[](RalixInterpolationsInterface1& x, int* p) { x.rgbKorrektur001.GetOffset(p); },
                     +[](RalixInterpolationsInterface1& x, int* p) { x.rgbDSKorrektur003.GetOffset(p); }}) {
        o[0] = o[1] = 0;
        get(*f, o);
        EXPECT_EQ(o[0], 7);
        EXPECT_EQ(o[1], 9);
    }
    EXPECT_EQ(f->clusterKorrektur.rowOffset, 7);
    EXPECT_EQ(f->clusterGlaettung.columnOffset, 9);
}

TEST(RalixFacade, NoiseBlockStartsFromTheFiltersOwnDefaults)
{
    auto f = Neu();
    int iw[40];
    double dw[6];
    f->HolePrmWerte(6001, iw, dw);
    EXPECT_EQ((std::vector<int>(iw, iw + 4)), (std::vector<int>{5, 0, 1, 3}));
    EXPECT_EQ(iw[4], 1);
    EXPECT_EQ(iw[15], 1);
    EXPECT_EQ(iw[16], 128);
    EXPECT_EQ(iw[20], 1);
    EXPECT_EQ((std::vector<int>(iw + 21, iw + 27)), (std::vector<int>{8, 1, 2, 1, 0, 0}));
    EXPECT_EQ((std::vector<int>(iw + 35, iw + 38)), (std::vector<int>{256, 6, 6}));
    EXPECT_EQ((std::vector<double>(dw, dw + 6)), (std::vector<double>{0.01, 0.05, 350.0, 0.22, 12.0, 0.0}));
    EXPECT_EQ(Ints(*f, 8001, 2), (std::vector<int>{10, 20}));
}

// Each allocation of a run fails in turn. An operation that promises codes
// answers 2 (or its objects' code); one that hands its objects' ints on
// throws 2, as they do. Either way nothing else leaves it, a refusal leaves
// the outputs as they were, and an answer of 0 means the whole result of the
// run without the failure.
TEST(RalixFacade, AllocatingOperationsAnswerOrThrowTwoWhenMemoryRunsOut)
{
    using testsupport::Image;
    constexpr int rows = 24, cols = 24;
    struct Bilder {
        Image ein = testsupport::Noisy(rows, cols, 2000, 800, 5);
        Image e[3] = {testsupport::Noisy(rows, cols, 1000, 300, 1), testsupport::Noisy(rows, cols, 1500, 300, 2),
                      testsupport::Noisy(rows, cols, 2000, 300, 3)};
        Image a[3] = {Image(2 * rows, cols), Image(2 * rows, cols), Image(2 * rows, cols)};
        // A taller mosaic, so that the 8-bit RGB run splits into bands.
        Image hoch = testsupport::Noisy(4 * rows, cols, 2000, 800, 7);
        // A dark frame wide enough for the cluster searches' start windows,
        // with more column defects than a list first has room for.
        Image dunkel = testsupport::Noisy(rows, 6 * cols, 200, 4, 7);
        // A square mosaic whose border strips find their margins in it, and
        // a plane of its size.
        Image weit = testsupport::Noisy(64, 64, 2000, 800, 9);
        Image weitAus = testsupport::Noisy(64, 64, 1000, 300, 4);
        // A frame wide and tall enough for the border strips' mirrored
        // copies, which a smaller image refuses before they allocate.
        Image rand = testsupport::Noisy(64, 72, 2000, 800, 9);
        // A mosaic tall enough for the one-sweep class to run in bands, and
        // planes of its size.
        Image baender = testsupport::Noisy(128, 72, 2000, 800, 11);
        Image baenderAus[3] = {testsupport::Noisy(128, 72, 1000, 300, 12), testsupport::Noisy(128, 72, 1500, 300, 13),
                               testsupport::Noisy(128, 72, 2000, 300, 14)};
        // A frame whose readout sections are long enough for the destitcher
        // to lay out its seams, with a level step at the first of them.
        Image naht = testsupport::Noisy(160, 72, 2000, 300, 11);
        // A mosaic tall enough for the plane region runs to split into
        // bands, and planes for the two-rows classes' doubled rows.
        Image streifen = testsupport::Noisy(256, 48, 2000, 800, 15);
        Image streifenAus[3] = {testsupport::Noisy(512, 48, 1000, 300, 16),
                                testsupport::Noisy(512, 48, 1500, 300, 17),
                                testsupport::Noisy(512, 48, 2000, 300, 18)};
        std::vector<uint8_t> rgb = std::vector<uint8_t>(std::size_t(4 * rows * cols * 3), 0x5a);
        std::vector<uint16_t> tabelle = std::vector<uint16_t>(0x4000, 0);
        CI2Matrix m = ein.view();
        CI2Matrix mh = hoch.view();
        CI2Matrix md = dunkel.view();
        CI2Matrix mw = weit.view();
        CI2Matrix awv = weitAus.view();
        CI2Matrix mr = rand.view();
        CI2Matrix mb = baender.view();
        CI2Matrix bv[3] = {baenderAus[0].view(), baenderAus[1].view(), baenderAus[2].view()};
        CI2Matrix mn = naht.view();
        CI2Matrix ms = streifen.view();
        CI2Matrix sv[3] = {streifenAus[0].view(), streifenAus[1].view(), streifenAus[2].view()};
        CI2Matrix ev[3] = {e[0].view(), e[1].view(), e[2].view()};
        CI2Matrix av[3] = {a[0].view(), a[1].view(), a[2].view()};
        C3I1Matrix rgbv;
        CBereich_Offset bereich, bereichHoch, bereichWeit, bereichBaender, bereichStreifen;
        CBlemishPixel2 liste{100};
        Bilder()
        {
            EXPECT_EQ(1, bereich.InitMitOffset(0, 0, cols - 1, rows - 1, 0));
            EXPECT_EQ(1, bereichHoch.InitMitOffset(0, 0, cols - 1, 4 * rows - 1, 0));
            EXPECT_EQ(1, bereichWeit.InitMitOffset(0, 0, 63, 63, 0));
            EXPECT_EQ(1, bereichBaender.InitMitOffset(0, 0, 71, 127, 0));
            EXPECT_EQ(1, bereichStreifen.InitMitOffset(0, 0, 47, 255, 0));
            rgbv.rows = 4 * rows;
            rgbv.columns = cols;
            rgbv.data = rgb.data();
            for (std::size_t v = 0; v < tabelle.size(); ++v)
                tabelle[v] = uint16_t(v >> 6);
            // Points and a cluster for the corrections.
            liste.rows = liste.columns = rows;
            liste.pointCount = liste.points.Anhaengen({12, 13});
            for (int r = 8; r < 12; ++r)
                for (int c = 9; c < 12; ++c)
                    ein.at(r, c) = rand.at(r, c) = 9000;
            liste.clusters.Anhaengen(8, 9, 4, 3);
            liste.clusterCount = liste.clusters.count;
            // Lone hot pixels for the blinking-pixel search to find.
            for (auto [r, c] : {std::pair{4, 18}, std::pair{18, 4}, std::pair{19, 19}})
                ein.at(r, c) = 15000;
            for (int r = 0; r < naht.rows; ++r)
                for (int c = 16; c < naht.columns; ++c)
                    naht.at(r, c) = uint16_t(naht.at(r, c) + 400);
            for (int c = 24; c < 6 * cols - 24; c += 3)
                for (int r = 2; r < rows - 2; r += 7)
                    for (int k = 0; k < 3; ++k)
                        dunkel.at(r + k, c) = 3000;
        }
        // The images the call may write.
        std::vector<uint16_t> Ausgaben() const
        {
            std::vector<uint16_t> v = ein.samples;
            for (const Image* b :
                 {&e[0], &e[1], &e[2], &a[0], &a[1], &a[2], &weitAus, &rand, &baenderAus[0], &baenderAus[1],
                  &baenderAus[2], &naht, &streifenAus[0], &streifenAus[1], &streifenAus[2]})
                v.insert(v.end(), b->samples.begin(), b->samples.end());
            v.insert(v.end(), rgb.begin(), rgb.end());
            return v;
        }
    };
    using Lauf = std::function<int(RalixInterpolationsInterface1&, Bilder&)>;
    struct Fall {
        const char* name;
        // Hands its objects' ints on: 2 may come as a thrown int.
        bool wirft;
        Lauf lauf;
    };
    const auto schaerfeRGBKopie = [](int nummer) -> Lauf {
        return [nummer](RalixInterpolationsInterface1& f, Bilder& b) {
            CI2Matrix aus[3];
            for (int k = 0; k < 3; ++k)
                aus[k] = CI2Matrix{rows, cols, b.a[k].samples.data()};
            return f.SchaerfeFilterRGBKopie(nummer, &b.ev[0], &b.ev[1], &b.ev[2], &aus[0], &aus[1], &aus[2]);
        };
    };
    // Block 16001 as the seam corrections take it: band width, strip width
    // and mode, and the strength.
    const auto naht = [](int nummer, int band, int streifen, int modus, double staerke) -> Lauf {
        return [=](RalixInterpolationsInterface1& f, Bilder& b) {
            int iw[RalixInterpolationsInterface1::kMaxInt] = {band, streifen, modus};
            double dw[RalixInterpolationsInterface1::kMaxDouble] = {staerke};
            f.SetzePrmWerte(16001, iw, dw);
            return f.DualOutputKorrektur(nummer, nummer == 16002 ? &b.mn : &b.mr);
        };
    };
    // A noise run whose allocation failed either succeeds or answers 2:
    // memory that ran out is not a setting the filter refused.
    const auto rauschen = [](const char* name, Lauf lauf) -> Fall {
        return {name, false, [name, lauf](RalixInterpolationsInterface1& f, Bilder& b) {
                    const int code = lauf(f, b);
                    if (speicherfehler::Ausgeloest() && code != 0) {
                        EXPECT_EQ(code, 2) << name << ": memory answered as another refusal";
                    }
                    return code;
                }};
    };
    const Fall faelle[] = {
        // The seam bands' equaliser skipped a band without memory for its
        // donor lists, and a seam without memory for its band was left
        // out, after the seams before it were written; the call answered 0.
        // The destitcher's later seams took their layout after the first
        // ones had corrected the frame.
        {"DualOutputKorrektur 16003", false, naht(16003, 32, 8, 3, 30.0)},
        {"DualOutputKorrektur 16004", false, naht(16004, 32, 8, 3, 30.0)},
        {"DualOutputKorrektur 16002", false, naht(16002, 576, 40, 1, 2.6)},
        {"HFInterpolationB4", false,
         [](RalixInterpolationsInterface1& f, Bilder& b) {
             return f.HFInterpolationB4(3009, &b.bereich, &b.m, &b.av[0], &b.av[1], &b.av[2]);
         }},
        {"HFRandstreifenA", true,
         [](RalixInterpolationsInterface1& f, Bilder& b) {
             return f.HFRandstreifenA(0, 3002, &b.bereich, &b.m, &b.ev[0], &b.ev[1], &b.ev[2]);
         }},
        {"BinningFarbeGefiltert", false,
         [](RalixInterpolationsInterface1& f, Bilder& b) {
             int iw[RalixInterpolationsInterface1::kMaxInt] = {};
             double dw[RalixInterpolationsInterface1::kMaxDouble] = {};
             f.HolePrmWerte(5001, iw, dw);
             iw[1] = 1;
             f.SetzePrmWerte(5001, iw, dw);
             return f.BinningFarbeGefiltert(5004, 0, &b.m, &b.ev[0], &b.ev[1], &b.ev[2]);
         }},
        {"RGBDynamikAnpassenPegel", true,
         [](RalixInterpolationsInterface1& f, Bilder& b) {
             int pegel = 800;
             return f.RGBDynamikAnpassenPegel(14003, &pegel, &b.ev[0], &b.ev[1], &b.ev[2]);
         }},
        // The column corrections left the image uncorrected and answered 0.
        {"EntschmierungSpaltenOffset", true,
         [](RalixInterpolationsInterface1& f, Bilder& b) { return f.EntschmierungSpaltenOffset(0, &b.ev[0]); }},
        {"EntschmierungSpaltenRekursiv", true,
         [](RalixInterpolationsInterface1& f, Bilder& b) { return f.EntschmierungSpaltenRekursiv(13002, &b.ev[0]); }},
        // The blinking-pixel search answered 0 with the points it never
        // found.
        {"BlinkerSucheBereich", true,
         [](RalixInterpolationsInterface1& f, Bilder& b) {
             b.liste.Leeren();
             return f.BlinkerSucheBereich(259, &b.bereich, &b.m, &b.liste);
         }},
        // The dark pass took its table after the bright pass had corrected
        // the image in place.
        {"BlinkerSucheUndKorrekturNachNummer 260", true,
         [](RalixInterpolationsInterface1& f, Bilder& b) { return f.BlinkerSucheUndKorrekturNachNummer(260, &b.m); }},
        // Three rounds: a round without memory answered 2 with the rounds
        // before it in the image.
        {"BlinkerSucheUndKorrekturNachNummer by rounds", true,
         [](RalixInterpolationsInterface1& f, Bilder& b) {
             int iw[RalixInterpolationsInterface1::kMaxInt] = {};
             double dw[RalixInterpolationsInterface1::kMaxDouble] = {};
             f.HolePrmWerte(251, iw, dw);
             iw[23] = 0;
             iw[24] = 3;
             f.SetzePrmWerte(251, iw, dw);
             return f.BlinkerSucheUndKorrekturNachNummer(-1, &b.m);
         }},
        // A cluster without memory for its repair was skipped and the call
        // answered 0; a strip without memory answered 2 after the core was
        // corrected in place.
        {"BlemishKorrigierenMitRand", true,
         [](RalixInterpolationsInterface1& f, Bilder& b) { return f.BlemishKorrigierenMitRand(509, &b.m, &b.liste); }},
        // On a frame large enough for the strips' mirrored copies, each
        // copy took memory for its column map after the core was corrected
        // in place.
        {"BlemishKorrigierenMitRand 504 with strips", true,
         [](RalixInterpolationsInterface1& f, Bilder& b) { return f.BlemishKorrigierenMitRand(504, &b.mr, &b.liste); }},
        {"BlemishKorrigierenMitRand 509 with strips", true,
         [](RalixInterpolationsInterface1& f, Bilder& b) { return f.BlemishKorrigierenMitRand(509, &b.mr, &b.liste); }},
        // The colour planes' cluster fill skipped a cluster without memory
        // for its masks and the call answered 0.
        {"RGBBlemishKorrigierenPhase", true,
         [](RalixInterpolationsInterface1& f, Bilder& b) {
             return f.RGBBlemishKorrigierenPhase(805, 0, &b.ev[0], &b.ev[1], &b.ev[2], &b.liste);
         }},
        // A failed search could leave the hit table shorter than the region
        // table (or a list claiming room it never got), and the next search
        // on the same facade wrote past it.
        {"BlemishClusterSuchen", false,
         [](RalixInterpolationsInterface1& f, Bilder& b) {
             int code = 2;
             try {
                 code = f.BlemishClusterSuchen(10, &b.md, &b.liste);
             } catch (int c) {
                 code = c;
             }
             if (code != 0) {
                 CBlemishPixel2 wieder{100};
                 EXPECT_EQ(f.BlemishClusterSuchen(10, &b.md, &wieder), 0);
             }
             return code;
         }},
        {"BlemishClusterSuchen 12", false,
         [](RalixInterpolationsInterface1& f, Bilder& b) {
             const auto tafel = [](CBlemishPixel2& l) {
                 const speicherfehler::Pause eigen;
                 std::vector<uint16_t> t(std::size_t(std::max(-l.Packen(0, nullptr), 16)), 0);
                 EXPECT_GT(l.Packen(int(t.size()), t.data()), 0);
                 t[2] = t[3] = 0;
                 return t;
             };
             const std::vector<uint16_t> vorher = tafel(b.liste);
             int code = 2;
             try {
                 code = f.BlemishClusterSuchen(12, &b.md, &b.liste);
             } catch (int c) {
                 code = c;
             }
             if (code != 0) {
                 EXPECT_EQ(tafel(b.liste), vorher) << "the list as it was";
                 CBlemishPixel2 wieder{100};
                 EXPECT_EQ(f.BlemishClusterSuchen(12, &b.md, &wieder), 0);
             }
             return code;
         }},
        {"BlemishKorrigieren", false,
         [](RalixInterpolationsInterface1& f, Bilder& b) { return f.BlemishKorrigieren(509, &b.m, &b.liste); }},
        // The whole dark-frame search let a failed allocation of its
        // estimate or its step log out as std::bad_alloc.
        {"BlemishSuchen with both searches", false,
         [](RalixInterpolationsInterface1& f, Bilder& b) {
             int iw[RalixInterpolationsInterface1::kMaxInt] = {};
             double dw[RalixInterpolationsInterface1::kMaxDouble] = {};
             f.HolePrmWerte(1, iw, dw);
             iw[2] = iw[3] = 1;
             f.SetzePrmWerte(1, iw, dw);
             b.liste.Leeren();
             return f.BlemishSuchen(10, &b.md, &b.liste);
         }},
        // The connected-region mean filter ignored a band that found no
        // memory for its row store and answered 0 with the planes half
        // filtered; a buffer it could not have was answered as settings.
        rauschen("RauschFilterRGB 6002",
                 [](RalixInterpolationsInterface1& f, Bilder& b) {
                     return f.RauschFilterRGB(6002, &b.ev[0], &b.ev[1], &b.ev[2]);
                 }),
        // The SUSAN filter answers a buffer it cannot have, and a mask table
        // it cannot rebuild, as it answers settings it refuses: the runs
        // called memory that ran out a refused setting.
        rauschen("RauschFilterRGB 6003",
                 [](RalixInterpolationsInterface1& f, Bilder& b) {
                     return f.RauschFilterRGB(6003, &b.ev[0], &b.ev[1], &b.ev[2]);
                 }),
        rauschen("RauschFilterRGB 6004",
                 [](RalixInterpolationsInterface1& f, Bilder& b) {
                     return f.RauschFilterRGB(6004, &b.ev[0], &b.ev[1], &b.ev[2]);
                 }),
        rauschen("RauschFilterRGBBereich 6002",
                 [](RalixInterpolationsInterface1& f, Bilder& b) {
                     CI2Matrix aus[3];
                     for (int k = 0; k < 3; ++k)
                         aus[k] = CI2Matrix{rows, cols, b.a[k].samples.data()};
                     return f.RauschFilterRGBBereich(6002, &b.bereich, &b.ev[0], &b.ev[1], &b.ev[2], &aus[0],
                                                     &aus[1], &aus[2]);
                 }),
        // The mosaic runs filter the four colour planes one after another.
        rauschen("RauschFilterBayerBereich 6002",
                 [](RalixInterpolationsInterface1& f, Bilder& b) {
                     return f.RauschFilterBayerBereich(6002, &b.bereich, &b.m, &b.ev[0]);
                 }),
        rauschen("RauschFilterBayerBereich 6003",
                 [](RalixInterpolationsInterface1& f, Bilder& b) {
                     return f.RauschFilterBayerBereich(6003, &b.bereich, &b.m, &b.ev[0]);
                 }),
        rauschen("RauschFilterEbene 6003",
                 [](RalixInterpolationsInterface1& f, Bilder& b) { return f.RauschFilterEbene(6003, &b.ev[0]); }),
        // The other families of the run: an LM filter, a KrmGlt filter and
        // the diffusion denoiser in bands.
        rauschen("RauschFilterBayerBereich 6009",
                 [](RalixInterpolationsInterface1& f, Bilder& b) {
                     return f.RauschFilterBayerBereich(6009, &b.bereich, &b.m, &b.ev[0]);
                 }),
        rauschen("RauschFilterRGB 6016",
                 [](RalixInterpolationsInterface1& f, Bilder& b) {
                     return f.RauschFilterRGB(6016, &b.ev[0], &b.ev[1], &b.ev[2]);
                 }),
        rauschen("RauschFilterBayerBereich 6006",
                 [](RalixInterpolationsInterface1& f, Bilder& b) {
                     return f.RauschFilterBayerBereich(6006, &b.bereich, &b.m, &b.ev[0]);
                 }),
        // A band without memory answered after the bands before it had
        // written into the caller's image.
        {"HFBereichE", true,
         [](RalixInterpolationsInterface1& f, Bilder& b) {
             uint64_t w[4] = {0, 0, 0, uint64_t(reinterpret_cast<uintptr_t>(b.tabelle.data()))};
             EXPECT_EQ(0, f.SetzeEinstellung(21001, w));
             return f.HFBereichE(-1, &b.bereichHoch, &b.mh, &b.rgbv);
         }},
        // The plane region runs' bands took their row copies, on a thread
        // new to them, while bands before them had written their rows.
        {"HFBereichA 3003 in bands", true,
         [](RalixInterpolationsInterface1& f, Bilder& b) {
             return f.HFBereichA(3003, &b.bereichStreifen, &b.ms, &b.sv[0], &b.sv[1], &b.sv[2]);
         }},
        {"HFBereichA 3003 in bands on a new thread", true,
         [](RalixInterpolationsInterface1& f, Bilder& b) {
             return speicherfehler::AufNeuemFaden(
                 [&] { return f.HFBereichA(3003, &b.bereichStreifen, &b.ms, &b.sv[0], &b.sv[1], &b.sv[2]); });
         }},
        {"HFBereichB 3009 in bands on a new thread", true,
         [](RalixInterpolationsInterface1& f, Bilder& b) {
             return speicherfehler::AufNeuemFaden(
                 [&] { return f.HFBereichB(3009, &b.bereichStreifen, &b.ms, &b.sv[0], &b.sv[1], &b.sv[2]); });
         }},
        {"HFBereichD in bands on a new thread", true,
         [](RalixInterpolationsInterface1& f, Bilder& b) {
             return speicherfehler::AufNeuemFaden(
                 [&] { return f.HFBereichD(3021, &b.bereichStreifen, &b.ms, &b.sv[0], &b.sv[1], &b.sv[2]); });
         }},
        {"HFBayerBereich in bands on a new thread", true,
         [](RalixInterpolationsInterface1& f, Bilder& b) {
             return speicherfehler::AufNeuemFaden(
                 [&] { return f.HFBayerBereich(3022, &b.bereichStreifen, &b.ms, &b.sv[0]); });
         }},
        // The smoothing took its column store, and each later pass its band
        // bookkeeping, after the colours were written in place.
        {"FarbGlaetten", false,
         [](RalixInterpolationsInterface1& f, Bilder& b) {
             return f.FarbGlaetten(9002, &b.ev[0], &b.ev[1], &b.ev[2], &b.ev[0], &b.ev[1], &b.ev[2]);
         }},
        // The sharpening's second pass could not start its bands after the
        // mean was written into the output.
        {"SchaerfeFilterEbeneKopie", true,
         [](RalixInterpolationsInterface1& f, Bilder& b) { return f.SchaerfeFilterEbeneKopie(11004, &b.m, &b.ev[0]); }},
        // The three-plane sharpening writes colour differences and
        // prefiltered planes into its inputs before its means take their
        // memory.
        {"SchaerfeFilterRGBKopie 11013", true, schaerfeRGBKopie(11013)},
        {"SchaerfeFilterRGBKopie 0", true, schaerfeRGBKopie(0)},
        {"SchaerfeFilterRGBKopie 11008", true, schaerfeRGBKopie(11008)},
        {"SchaerfeFilterRGBKopie 11102", true, schaerfeRGBKopie(11102)},
        // The band-pass moire filter took its stage's planes after green and
        // the colour shares were in the caller's outputs.
        {"BandpassMoireFiltern", false,
         [](RalixInterpolationsInterface1& f, Bilder& b) {
             CI2Matrix aus[3];
             for (int k = 0; k < 3; ++k)
                 aus[k] = CI2Matrix{rows, cols, b.a[k].samples.data()};
             return f.BandpassMoireFiltern(7002, &b.bereich, &b.ev[0], &b.ev[1], &b.ev[2], &aus[0], &aus[1], &aus[2]);
         }},
        // The sigma moire filters took their box filters' memory after the
        // inputs were copied into the caller's outputs.
        {"SigmaMoireFiltern 8004", false,
         [](RalixInterpolationsInterface1& f, Bilder& b) {
             CI2Matrix aus[3];
             for (int k = 0; k < 3; ++k)
                 aus[k] = CI2Matrix{rows, cols, b.a[k].samples.data()};
             return f.SigmaMoireFiltern(8004, &b.ev[0], &b.ev[1], &b.ev[2], &aus[0], &aus[1], &aus[2]);
         }},
        {"SigmaMoireFiltern 8005 in place", false,
         [](RalixInterpolationsInterface1& f, Bilder& b) {
             return f.SigmaMoireFiltern(8005, &b.ev[0], &b.ev[1], &b.ev[2], &b.ev[0], &b.ev[1], &b.ev[2]);
         }},
        // The checkerboard and iterative classes copied the bodies of their
        // band passes, and the sharpening and the difference filter took
        // their band buffers, after the planes were written.
        {"FarbinterpolationKernbereich 2202", false,
         [](RalixInterpolationsInterface1& f, Bilder& b) {
             return f.FarbinterpolationKernbereich(2202, &b.bereich, &b.m, &b.ev[0], &b.ev[1], &b.ev[2]);
         }},
        {"FarbinterpolationKernbereich 2205", false,
         [](RalixInterpolationsInterface1& f, Bilder& b) {
             return f.FarbinterpolationKernbereich(2205, &b.bereich, &b.m, &b.ev[0], &b.ev[1], &b.ev[2]);
         }},
        {"FarbinterpolationKernbereich 2302", false,
         [](RalixInterpolationsInterface1& f, Bilder& b) {
             return f.FarbinterpolationKernbereich(2302, &b.bereich, &b.m, &b.ev[0], &b.ev[1], &b.ev[2]);
         }},
        {"FarbinterpolationKernbereich 2305", false,
         [](RalixInterpolationsInterface1& f, Bilder& b) {
             return f.FarbinterpolationKernbereich(2305, &b.bereich, &b.m, &b.ev[0], &b.ev[1], &b.ev[2]);
         }},
        // On a thread that had not run it before, the table-driven
        // checkerboard filter took its row sums' memory in the band, and a
        // band that found none was skipped while the run answered 0.
        {"FarbinterpolationKernbereich 2204 on a new thread", false,
         [](RalixInterpolationsInterface1& f, Bilder& b) {
             return speicherfehler::AufNeuemFaden([&] {
                 return f.FarbinterpolationKernbereich(2204, &b.bereich, &b.m, &b.ev[0], &b.ev[1], &b.ev[2]);
             });
         }},
        // The border strips took their memory, and ran their classes, after
        // the core was written.
        {"FarbinterpolationBereich 2202", false,
         [](RalixInterpolationsInterface1& f, Bilder& b) {
             return f.FarbinterpolationBereich(2202, &b.bereich, &b.m, &b.ev[0], &b.ev[1], &b.ev[2]);
         }},
        {"FarbinterpolationMitRand 2043", true,
         [](RalixInterpolationsInterface1& f, Bilder& b) {
             return f.FarbinterpolationMitRand(2043, &b.bereich, &b.m, &b.ev[0], &b.ev[1], &b.ev[2]);
         }},
        // The one-sweep class's bands each made their object, and on a
        // thread new to them their rows' buffers, while bands before them
        // had written their rows into the planes.
        {"FarbinterpolationKernbereich 2018 in bands", false,
         [](RalixInterpolationsInterface1& f, Bilder& b) {
             return f.FarbinterpolationKernbereich(2018, &b.bereichBaender, &b.mb, &b.bv[0], &b.bv[1], &b.bv[2]);
         }},
        {"FarbinterpolationMitRand 2018 in bands", true,
         [](RalixInterpolationsInterface1& f, Bilder& b) {
             return f.FarbinterpolationMitRand(2018, &b.bereichBaender, &b.mb, &b.bv[0], &b.bv[1], &b.bv[2]);
         }},
        {"FarbinterpolationKernbereich 2018 in bands on a new thread", false,
         [](RalixInterpolationsInterface1& f, Bilder& b) {
             return speicherfehler::AufNeuemFaden([&] {
                 return f.FarbinterpolationKernbereich(2018, &b.bereichBaender, &b.mb, &b.bv[0], &b.bv[1], &b.bv[2]);
             });
         }},
        // The set-and-run operations handed the plane kinds' planes back
        // after a strip without memory, but not the 8-bit kinds' RGB image.
        {"HFInterpolationE4", false,
         [](RalixInterpolationsInterface1& f, Bilder& b) {
             uint64_t w[4] = {0, 0, 0, uint64_t(reinterpret_cast<uintptr_t>(b.tabelle.data()))};
             EXPECT_EQ(0, f.SetzeEinstellung(21001, w));
             C3I1Matrix halb = b.rgbv;
             halb.rows = 64;
             halb.columns = 32;
             return f.HFInterpolationE4(3002, &b.bereichWeit, &b.mw, &halb);
         }},
        {"HFInterpolationF4", false,
         [](RalixInterpolationsInterface1& f, Bilder& b) {
             uint64_t w[4] = {0, 0, 0, uint64_t(reinterpret_cast<uintptr_t>(b.tabelle.data()))};
             EXPECT_EQ(0, f.SetzeEinstellung(21001, w));
             C3I1Matrix doppelt = b.rgbv;
             doppelt.rows = 2 * rows;
             return f.HFInterpolationF4(3009, &b.bereich, &b.m, &doppelt);
         }},
        // The green plane's strips took their memory, and ran their class,
        // after the core had written the plane.
        {"GruenInterpolationBereich", false,
         [](RalixInterpolationsInterface1& f, Bilder& b) {
             return f.GruenInterpolationBereich(2018, &b.bereichWeit, &b.mw, &b.awv);
         }},
    };
    const int threads = omp_get_max_threads();
    omp_set_num_threads(4);
    for (const auto& fall : faelle) {
        struct Ergebnis {
            int code = 0;
            bool geworfen = false;
            std::string fremd;
            std::vector<uint16_t> aus;
            int punkteGefunden = 0;
        };
        const auto lauf = [&](long fehler, long* punkte = nullptr) {
            std::unique_ptr<RalixInterpolationsInterface1> f(ErzeugeRalixInterpolationsInterface1(0x3fff));
            Bilder b;
            Ergebnis e;
            try {
                if (punkte) {
                    *punkte = speicherfehler::Zaehlen([&] { e.code = fall.lauf(*f, b); });
                } else {
                    const speicherfehler::Scharf scharf(fehler, true);
                    e.code = fall.lauf(*f, b);
                }
            } catch (int code) {
                e.code = code;
                e.geworfen = true;
            } catch (const std::exception& x) {
                e.fremd = x.what();
            }
            e.aus = b.Ausgaben();
            e.punkteGefunden = b.liste.pointCount;
            return e;
        };
        long punkte = 0;
        const Ergebnis ohne = lauf(-1, &punkte);
        ASSERT_EQ(ohne.fremd, "") << fall.name;
        ASSERT_NE(ohne.code, 2) << fall.name;
        EXPECT_GT(punkte, 0) << fall.name;
        const std::vector<uint16_t> vorher = Bilder().Ausgaben();
        int zwei = 0;
        for (long n = 0; n < punkte; ++n) {
            const Ergebnis mit = lauf(n);
            const std::string wo = std::string(fall.name) + ", allocation " + std::to_string(n) + " of " +
                                   std::to_string(punkte);
            EXPECT_EQ(mit.fremd, "") << wo;
            if (mit.code == ohne.code && mit.geworfen == ohne.geworfen) {
                EXPECT_TRUE(mit.aus == ohne.aus && mit.punkteGefunden == ohne.punkteGefunden)
                    << wo << ": " << mit.code << " with another result";
                continue;
            }
            // A strip's own buffer is answered as 2 even where the run
            // throws what its objects throw.
            if (!fall.wirft) {
                EXPECT_FALSE(mit.geworfen) << wo << ", code " << mit.code;
            }
            EXPECT_TRUE(mit.aus == vorher) << wo << ": code " << mit.code << " after writing";
            zwei += mit.code == 2;
        }
        EXPECT_GT(zwei, 0) << fall.name;
    }
    omp_set_num_threads(threads);
}
