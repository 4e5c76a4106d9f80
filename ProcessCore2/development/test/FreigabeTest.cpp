// The development facade with worker sets, strength tables and list records
// in place, and a strength table on its own, deleted through their
// interfaces. Under the leak and address sanitizers a leak, a double free
// or a use after free fails the run.

#include "BildEntwicklungInterface1.h"
#include "BildParallelisierungsInterface1.h"
#include "ISOundEntwStaerkeToFktPrm.h"
#include "IntVektorListe.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <type_traits>
#include <vector>

static_assert(std::has_virtual_destructor_v<BildEntwicklungInterface> &&
              std::has_virtual_destructor_v<ISOundEntwStaerkeToFktPrm> &&
              std::has_virtual_destructor_v<BildParallelisierungsInterface> &&
              std::has_virtual_destructor_v<IntVektorListe>);

TEST(Freigabe, DevelopmentFacadeReleasesItsSetsAndTables)
{
    ProzessPrmListe2 liste;
    std::unique_ptr<BildEntwicklungInterface1> be{ErzeugeBildEntwicklungInterface1(0)};
    EXPECT_EQ(0, be->SetzePrmListe(&liste, 0, 0));
    const int sechs[3] = {0, 6, 0};
    ASSERT_EQ(0, be->SetzePrmWerte(7000, sechs, nullptr));
    const int32_t serie[] = {2, 3, 100, 400, 0, 1, 2, 3, 4, 5};
    EXPECT_EQ(0, be->SetzeFktStaerkeTabelle(10, serie));
    EXPECT_EQ(0, be->FktStaerkeAnfuegen(10));
    EXPECT_EQ(0, be->SchreibeFktStaerkeTabelle(10, 1));
    EXPECT_EQ(0, be->SchreibeAllePrmBloecke(&liste, 0));

    // Shrinking and a rebuild that fails half-way leave nothing behind.
    const int drei[3] = {0, 3, 0};
    ASSERT_EQ(0, be->SetzePrmWerte(7000, drei, nullptr));
    be->SetBauPruefung = [](int set, int objekt) {
        if (set == 5 && objekt == 2)
            throw std::bad_alloc();
    };
    const int acht[3] = {0, 8, 0};
    ASSERT_EQ(BildEntwicklungInterface1::kKeinSpeicher, be->SetzePrmWerte(7000, acht, nullptr));
    ASSERT_EQ(3, be->AnzahlSets);

    std::unique_ptr<BildEntwicklungInterface> basis{be.release()};
    basis.reset();

    // A facade with one set destroys its own triple once.
    std::unique_ptr<BildEntwicklungInterface> einfach{ErzeugeBildEntwicklungInterface1(0)};
    einfach.reset();
}

TEST(Freigabe, StrengthTableReleasesItsArrays)
{
    auto t = std::make_unique<ISOundEntwStaerkeToFktPrm>();
    const int32_t iso = 100;
    t->Init(2000, "ID_PCS_PRM", &iso);
    const int32_t serie[] = {3, 2, 100, 400, 1600, 1, 2, 3, 4, 5, 6};
    t->SetzeSerie(serie, 11);
    EXPECT_EQ(0, t->StaerkeAnfuegen());
    EXPECT_EQ(0, t->StaerkeEntfernen(0));
    t.reset();
    EXPECT_EQ(1, (testsupport::DurchDieBasisLoeschen<ISOundEntwStaerkeToFktPrm, ISOundEntwStaerkeToFktPrm>()));
}

TEST(Freigabe, BandSplitterReleasesItsLogAndNoImage)
{
    std::unique_ptr<BildParallelisierungsInterface> p{ErzeugeBildParallelisierungsInterface1()};
    std::vector<uint16_t> pixel(40 * 4);
    CI2Matrix bild{40, 4, pixel.data()};
    EXPECT_EQ(0, p->SetzeBandParameter(2, 4));
    ASSERT_EQ(0, p->BaenderAufteilen(&bild, &bild, &bild));
    p.reset();
    EXPECT_EQ(1, (testsupport::DurchDieBasisLoeschen<BildParallelisierungsInterface, BildParallelisierungsInterface1>()));
}

TEST(Freigabe, IntegerListLeavesTheCallersArray)
{
    std::vector<int> werte{3, 1, 2, 0};
    EXPECT_EQ(1, (testsupport::DurchDieBasisLoeschen<IntVektorListe, IntVektorListe1>(werte.data(), 4, 3)));
    EXPECT_EQ((std::vector<int>{3, 1, 2, 0}), werte);
}
