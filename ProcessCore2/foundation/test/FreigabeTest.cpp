// Who releases what: every class deleted through its base frees exactly
// what it owns, buffers go back to the allocator they came from, and what
// a record only views stays with its owner. Run under the leak and
// address sanitizers, a leak, a double free or a mismatched release fails
// the run.

#include "CBereich.h"
#include "CFuzzySet2.h"
#include "CI2Matrix.h"
#include "CPunktWertVektor.h"
#include "CTimeTable.h"
#include "DMatrix.h"
#include "DVektor.h"
#include "FarbTripel.h"
#include "FarbTripelVektor.h"
#include "FarbmatrixSchaetzung.h"
#include "ProzessPrm.h"
#include "ProzessPrmListe2.h"
#include "WurzelLuts000.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

namespace {

template <class... T>
constexpr bool AlleVirtuell = (std::has_virtual_destructor_v<T> && ...);

// Regions are values: their first virtual operation is Init, and they are
// never deleted through a base pointer.
static_assert(std::is_polymorphic_v<CBereich> && !std::has_virtual_destructor_v<CBereich>);
static_assert(std::is_polymorphic_v<CBereich_Offset> && !std::has_virtual_destructor_v<CBereich_Offset>);
static_assert(std::is_polymorphic_v<CKreisBereich> && !std::has_virtual_destructor_v<CKreisBereich>);
// Plain records carry no destructor logic.
static_assert(std::is_trivially_destructible_v<CI2Matrix> && std::is_trivially_destructible_v<CI1Matrix>);
static_assert(AlleVirtuell<CTimeTable, CI4Matrix, CF4Matrix, CD4Matrix, C3I2Matrizen, C3I1Matrix, C3I2Matrix,
                           CBayerMatrix, C4I1Matrix, CI6Matrix, C3I1Matrizen, DMatrix, DVektor, IVektor, FarbTripel,
                           CIE_Lab, CIE_xYy, CIE_xIy, Sensor_RGB, FarbTripelVektor, CIE_XYZVektor, CIE_LabVektor,
                           CIE_xYyVektor, CIE_xIyVektor, Sensor_RGBVektor, CPunktWertVektor, WurzelLuts000,
                           CFuzzySet2, ProzessPrm>);

} // namespace

TEST(Freigabe, TimeTableLowersItsMarkerOnce)
{
    alignas(CTimeTable) unsigned char speicher[sizeof(CTimeTable)];
    CTimeTable* t = new (speicher) CTimeTable();
    EXPECT_EQ(0x12345678, t->marker);
    const std::ptrdiff_t lage = reinterpret_cast<unsigned char*>(&t->marker) - speicher;
    t->~CTimeTable();
    int marker = 0;
    std::memcpy(&marker, speicher + lage, sizeof marker);
    EXPECT_EQ(0x12345677, marker);
}

TEST(Freigabe, WideMatricesFreeOnlyWhatTheirFlagOwns)
{
    // Owned: C heap for the int matrix, array new for float and double;
    // the sanitizer reports a leak or a release by the wrong function.
    auto i4 = std::make_unique<CI4Matrix>();
    i4->owner = true;
    i4->rows = i4->columns = 4;
    i4->data = static_cast<int32_t*>(std::malloc(16 * sizeof(int32_t)));
    auto f4 = std::make_unique<CF4Matrix>();
    f4->owner = true;
    f4->data = new float[16];
    auto d4 = std::make_unique<CD4Matrix>();
    d4->owner = true;
    d4->data = new double[16];
    i4.reset();
    f4.reset();
    d4.reset();

    // Views: freeing these would be an invalid free of stack memory.
    int32_t ints[4] = {1, 2, 3, 4};
    float floats[4] = {};
    double doubles[4] = {};
    {
        CI4Matrix v;
        v.data = ints;
        CF4Matrix w;
        w.data = floats;
        CD4Matrix x;
        x.data = doubles;
    }
    EXPECT_EQ(3, ints[2]);
}

TEST(Freigabe, ColourPlanesOutliveTheirRecord)
{
    uint16_t* ebenen[3] = {};
    {
        C3I2Matrizen m;
        ASSERT_EQ(0, m.Allokieren(8, 8) < 0 ? 1 : 0);
        for (int k = 0; k < 3; ++k)
            ebenen[k] = m.planes[k];
    }
    // The planes are still the caller's to use and to release.
    ebenen[2][63] = 7;
    C3I2Matrizen besitzer;
    besitzer.Init(8, 8, ebenen[0], ebenen[1], ebenen[2]);
    besitzer.Freigeben();
}

TEST(Freigabe, ListsReleaseTheirEntriesThroughTheBase)
{
    // An empty list (no storage) frees nothing beyond itself.
    std::unique_ptr<FarbTripelVektor> leer = std::make_unique<FarbTripelVektor>(-1);
    EXPECT_EQ(nullptr, leer->Eintrag(0));
    leer.reset();

    std::unique_ptr<FarbTripelVektor> xyz = std::make_unique<CIE_XYZVektor>(2);
    for (int k = 0; k < 600; ++k) // grows past its first storage
        xyz->Add(k, k, k);
    xyz.reset();

    auto prm = std::make_unique<ProzessPrm>();
    auto kopie = std::make_unique<ProzessPrm>(*prm);
    prm.reset();
    kopie.reset();

    auto dm = std::make_unique<DMatrix>(40, 30);
    auto dv = std::make_unique<DVektor>(100);
    auto iv = std::make_unique<IVektor>(100);
    auto pw = std::make_unique<CPunktWertVektor>();
    EXPECT_EQ(0, pw->Init(50, 0, 0, 0));
    EXPECT_EQ(0, pw->Anhaengen(1, 2, 3));
    auto fuzzy = std::make_unique<CFuzzySet2>();
    EXPECT_EQ(1, fuzzy->InitRampen(3, 9));
    auto luts = std::make_unique<WurzelLuts000>();
    EXPECT_EQ(0, luts->Init(64, 2, 2, 4095));
    auto schaetzung = std::make_unique<FarbmatrixSchaetzung>();
    dm.reset();
    dv.reset();
    iv.reset();
    pw.reset();
    fuzzy.reset();
    luts.reset();
    schaetzung.reset();
    SUCCEED();
}

TEST(Freigabe, ParameterListsReleaseEveryNodeAndBlock)
{
    ProzessPrm block;
    const int schluessel[2] = {3, 4};
    const int werte[3] = {1, 2, 3};
    const double d[2] = {0.5, 1.5};
    EXPECT_EQ(0, block.Set(2, schluessel, 3, werte, 2, d, "block"));

    std::unique_ptr<ProzessPrmListe> liste{CreateProzessPrmListe2()};
    // Long enough that a node chain released by recursion would exhaust
    // the stack.
    for (int k = 0; k < 100000; ++k)
        ASSERT_EQ(0, liste->PushFront(block));
    EXPECT_EQ(0, liste->RemoveAt(5));
    EXPECT_EQ(0, liste->RemoveFirst());
    EXPECT_EQ(0, liste->ReplaceAt(2, block));
    EXPECT_EQ(0, liste->InsertAfter(1, block));
    liste.reset();

    // A chain on its own goes from its head, each node with its block.
    auto kopf = std::make_unique<ProzessPrmKnoten>(block, nullptr, nullptr);
    for (int k = 0; k < 3; ++k)
        kopf = std::make_unique<ProzessPrmKnoten>(block, std::move(kopf), nullptr);
    kopf.reset();

    // Emptied and filled again.
    ProzessPrmListe2 zweimal;
    zweimal.PushFront(block);
    zweimal.Clear();
    zweimal.PushFront(block);
}
