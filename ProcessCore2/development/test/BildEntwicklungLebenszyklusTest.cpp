// The development facade's object: version, worker sets, reset to defaults
// and attaching a parameter list.

#include "BildAlgorithmenInterface1.h"
#include "BildEntwicklungInterface1.h"
#include "RalixFarbtransformationsInterface1.h"
#include "RalixInterpolationsInterface1.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>

namespace {

std::unique_ptr<BildEntwicklungInterface1> Neu()
{
    return std::unique_ptr<BildEntwicklungInterface1>(ErzeugeBildEntwicklungInterface1(0));
}

// Requests a number of worker sets and passes on the result of SetzePrmWerte. The sets are rebuilt
// within this call, so a failed allocation is seen here as kKeinSpeicher.
int SetzeSets(BildEntwicklungInterface1& be, int n, int modus = 0)
{
    const int iw[3] = {modus, n, 0};
    return be.SetzePrmWerte(7000, iw, nullptr);
}

// True when the whole table holds one value. Taking the array by reference keeps its length in the
// type, so a shorter array or a bare pointer would not compile.
bool Alle(const int32_t (&werte)[BildEntwicklungInterface1::kAnzahlFkt], int wert)
{
    return std::all_of(std::begin(werte), std::end(werte), [wert](int v) { return v == wert; });
}

} // namespace

TEST(BildEntwicklungLebenszyklus, VersionIsOneZeroZero)
{
    auto be = Neu();
    int a = -1, b = -1, c = -1;
    EXPECT_EQ(0, be->Version(&a, &b, &c));
    EXPECT_EQ(1, a);
    EXPECT_EQ(0, b);
    EXPECT_EQ(0, c);
    EXPECT_EQ(0, be->Reserve());
}

// Set 0 is no extra copy: the set arrays point at the very objects the facade owns. Changing an
// object through either path therefore changes set 0.
TEST(BildEntwicklungLebenszyklus, StartsWithSetZeroAsItsOwnTriple)
{
    auto be = Neu();
    EXPECT_EQ(1, be->AnzahlSets);
    EXPECT_EQ(be->BildAlgorithmen.get(), be->SetBildAlgorithmen[0]);
    EXPECT_EQ(be->Interpolation.get(), be->SetInterpolation[0]);
    EXPECT_EQ(be->Farbtransformation.get(), be->SetFarbtransformation[0]);
    EXPECT_EQ(nullptr, be->SetBildAlgorithmen[1]);
    EXPECT_NE(nullptr, be->ScanKalibrierung);
    EXPECT_NE(nullptr, be->Farbmanagement);
    EXPECT_NE(nullptr, be->Zeitprotokoll);
}

TEST(BildEntwicklungLebenszyklus, RequestedSetCountIsClampedToOneToThirtyTwo)
{
    const struct {
        int angefragt;
        int sets;
    } faelle[] = {{0, 1}, {-5, 1}, {3, 3}, {33, 32}};
    for (const auto& f : faelle) {
        auto be = Neu();
        // The count is clamped but the mode is taken as it is, so a request for 33 sets with mode
        // 7 gives 32 sets and mode 7.
        EXPECT_EQ(0, SetzeSets(*be, f.angefragt, 7));
        EXPECT_EQ(f.sets, be->AnzahlSets) << f.angefragt;
        EXPECT_EQ(7, be->ParallelModus);
        for (int i = 0; i < BildEntwicklungInterface1::kMaxSets; ++i) {
            // Sets are filled from the front without gaps, and a set has either all three of its
            // objects or none.
            const bool da = i < f.sets;
            EXPECT_EQ(da, be->SetBildAlgorithmen[i] != nullptr) << f.angefragt << " set " << i;
            EXPECT_EQ(da, be->SetInterpolation[i] != nullptr);
            EXPECT_EQ(da, be->SetFarbtransformation[i] != nullptr);
        }
        // The flag is down again once the sets match the request; it stays up when building them
        // failed.
        EXPECT_FALSE(be->ParallelGeaendert);
    }
}

TEST(BildEntwicklungLebenszyklus, ShrinkingDestroysExactlyTheSetsAboveTheNewCount)
{
    auto be = Neu();
    ASSERT_EQ(0, SetzeSets(*be, 4));
    // The addresses are kept to show that the surviving set is the same object after shrinking,
    // not a new one with equal contents.
    RalixInterpolationsInterface1* set1 = be->SetInterpolation[1];
    BildAlgorithmenInterface1* set1a = be->SetBildAlgorithmen[1];
    ASSERT_NE(nullptr, be->SetInterpolation[3]);

    ASSERT_EQ(0, SetzeSets(*be, 2));
    EXPECT_EQ(2, be->AnzahlSets);
    EXPECT_EQ(be->Interpolation.get(), be->SetInterpolation[0]);
    EXPECT_EQ(set1, be->SetInterpolation[1]);
    EXPECT_EQ(set1a, be->SetBildAlgorithmen[1]);
    for (int i : {2, 3}) {
        EXPECT_EQ(nullptr, be->SetBildAlgorithmen[i]);
        EXPECT_EQ(nullptr, be->SetInterpolation[i]);
        EXPECT_EQ(nullptr, be->SetFarbtransformation[i]);
    }
}

TEST(BildEntwicklungLebenszyklus, OnlyANewSetCountMarksEveryFunctionForReloading)
{
    auto be = Neu();
    ASSERT_EQ(0, SetzeSets(*be, 3));
    // A new facade starts with all marks at 1, so they are cleared first; otherwise a mark set by
    // the next call could not be told from an old one.
    std::fill(std::begin(be->FktNeuLaden), std::end(be->FktNeuLaden), 0);
    ASSERT_EQ(0, SetzeSets(*be, 3));
    EXPECT_TRUE(Alle(be->FktNeuLaden, 0));
    // Shrinking counts as a new set count too: going from 3 to 2 marks all functions, while asking
    // for 3 again marked none.
    ASSERT_EQ(0, SetzeSets(*be, 2));
    EXPECT_TRUE(Alle(be->FktNeuLaden, 1));
}

TEST(BildEntwicklungLebenszyklus, ASetThatCannotBeBuiltLeavesTheSetsAsTheyWere)
{
    // One round for each of the three objects in a set, so the failure strikes before, between and
    // after the other two.
    for (int objekt = 0; objekt < 3; ++objekt) {
        auto be = Neu();
        ASSERT_EQ(0, SetzeSets(*be, 2));
        RalixInterpolationsInterface1* set1 = be->SetInterpolation[1];
        std::fill(std::begin(be->FktNeuLaden), std::end(be->FktNeuLaden), 0);

        // The hook below has no captures, and such a lambda can read a static variable but not a
        // local one. The static is initialised once for all rounds, so the current number is
        // assigned separately.
        static int fehlObjekt;
        fehlObjekt = objekt;
        be->SetBauPruefung = [](int set, int o) {
            // Growing from 2 to 5 builds sets 2, 3 and 4. Failing at set 3 means that set 2 is
            // already complete and has to be given up again, which the loop over 2 to 4 checks.
            if (set == 3 && o == fehlObjekt)
                throw std::bad_alloc();
        };
        EXPECT_EQ(BildEntwicklungInterface1::kKeinSpeicher, SetzeSets(*be, 5)) << objekt;
        EXPECT_EQ(2, be->AnzahlSets);
        EXPECT_EQ(set1, be->SetInterpolation[1]);
        for (int i = 2; i < 5; ++i) {
            EXPECT_EQ(nullptr, be->SetBildAlgorithmen[i]);
            EXPECT_EQ(nullptr, be->SetInterpolation[i]);
            EXPECT_EQ(nullptr, be->SetFarbtransformation[i]);
        }
        // The set count did not change in the end, so no function may be marked for reloading.
        EXPECT_TRUE(Alle(be->FktNeuLaden, 0));
        EXPECT_TRUE(be->ParallelGeaendert);

        // The flag stays up, so the next rebuild tries again.
        be->SetBauPruefung = nullptr;
        // The request for 5 sets survived the failure, so the rebuild needs no new values, just
        // the hook out of the way.
        EXPECT_EQ(0, be->SetsAktualisieren());
        EXPECT_EQ(5, be->AnzahlSets);
        EXPECT_NE(nullptr, be->SetFarbtransformation[4]);
    }
}

// The reset builds set 0 anew; when one of its objects cannot be built,
// attaching a new list changes nothing and says so.
TEST(BildEntwicklungLebenszyklus, AListWhoseResetCannotBuildItsObjectsChangesNothing)
{
    for (int objekt = 0; objekt < 3; ++objekt) {
        SCOPED_TRACE(objekt);
        ProzessPrmListe2 alte, neue;
        auto be = Neu();
        EXPECT_EQ(0, be->SetzePrmListe(&alte, 0, 0));
        ASSERT_EQ(0, SetzeSets(*be, 3));
        // One entry for function 6 makes the pipeline distinguishable from the empty one that a
        // reset leaves behind.
        const int liste[5] = {1, 6, 0, 6021, 0};
        be->SetzePrmWerte(2000, liste, nullptr);
        RalixInterpolationsInterface1* set0 = be->SetInterpolation[0];

        static int fehlObjekt;
        fehlObjekt = objekt;
        be->SetBauPruefung = [](int set, int o) {
            if (set == 0 && o == fehlObjekt)
                throw std::bad_alloc();
        };
        // The new set 0 must be complete before anything old is given up. After the failure the
        // old list, the three sets, the address of set 0 and the pipeline entry are therefore all
        // still there.
        EXPECT_EQ(BildEntwicklungInterface1::kKeinSpeicher, be->SetzePrmListe(&neue, 0, 0));
        ProzessPrmListe2* angehaengt = nullptr;
        EXPECT_EQ(0, be->HolePrmListe(&angehaengt));
        EXPECT_EQ(&alte, angehaengt);
        EXPECT_EQ(3, be->AnzahlSets);
        EXPECT_EQ(set0, be->SetInterpolation[0]);
        EXPECT_EQ(set0, be->Interpolation.get());
        EXPECT_EQ(1, be->PipelineRgbI2.Anzahl);

        be->SetBauPruefung = nullptr;
        EXPECT_EQ(0, be->SetzePrmListe(&neue, 0, 0));
        // Once the objects can be built, the reset goes through: the extra sets disappear and the
        // set arrays must point at the new objects. An address left over from the old set 0 would
        // refer to an object that is gone.
        EXPECT_EQ(1, be->AnzahlSets);
        EXPECT_EQ(nullptr, be->SetInterpolation[1]);
        EXPECT_EQ(be->Interpolation.get(), be->SetInterpolation[0]);
        EXPECT_EQ(be->BildAlgorithmen.get(), be->SetBildAlgorithmen[0]);
        EXPECT_EQ(be->Farbtransformation.get(), be->SetFarbtransformation[0]);
    }
}

TEST(BildEntwicklungLebenszyklus, ResetGivesTheDefaultBlocks)
{
    auto be = Neu();
    int iw[BildEntwicklungInterface1::kMaxInt] = {};
    double dw[BildEntwicklungInterface1::kMaxDouble] = {};

    EXPECT_EQ(0, be->HolePrmWerte(4000, iw, dw));
    for (int k = 0; k < 30; ++k) {
        int erwartet = 0;
        switch (k) {
        // The cases are the integers of block 4000 that do not start at 0; the default branch
        // leaves the expectation at 0 for the others.
        case 1: case 29: erwartet = 1; break;
        case 2: erwartet = 16383; break;
        case 15: case 24: erwartet = -1; break;
        case 21: erwartet = -3; break;
        default: break;
        }
        EXPECT_EQ(erwartet, iw[k]) << "int " << k;
    }
    const double d4000[16] = {1, 1, 1, 1, 5000, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0};
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(d4000[k], dw[k]) << "double " << k;

    EXPECT_EQ(0, be->HolePrmWerte(4001, iw, dw));
    EXPECT_EQ((std::vector<double>{0.5, 2.0, 0.5, 2.0, 0.5, 2.0}), std::vector<double>(dw, dw + 6));
    EXPECT_EQ(0, be->HolePrmWerte(6001, iw, dw));
    EXPECT_EQ((std::vector<int>{2, 0, 16, 16, 252, 252, 0, 0, 0}), std::vector<int>(iw, iw + 9));
    EXPECT_EQ(0, be->HolePrmWerte(6002, iw, dw));
    EXPECT_EQ((std::vector<int>{1024, 1024, 12, 0, 0, 0, 0, -1, 0}), std::vector<int>(iw, iw + 9));
    EXPECT_EQ(0, be->HolePrmWerte(7000, iw, dw));
    // Mode 0 and one set, the state that requests for more sets start from.
    EXPECT_EQ((std::vector<int>{0, 1, 0}), std::vector<int>(iw, iw + 3));
    EXPECT_EQ(0, be->HolePrmWerte(9001, iw, dw));
    EXPECT_EQ((std::vector<int>{0, -2, 0}), std::vector<int>(iw, iw + 3));
    EXPECT_EQ(64, be->ErgebnisKapazitaet);
    EXPECT_TRUE(Alle(be->FktVariante, -1));
    EXPECT_TRUE(Alle(be->FktNeuLaden, 1));

    // Every strength table starts as one cell for ISO 100 holding 0, under
    // the name of its block in the facade that owns it.
    for (const ISOundEntwStaerkeToFktPrm& t : be->FktStaerkeTabellen) {
        EXPECT_EQ(1, t.AnzahlIso);
        EXPECT_EQ(1, t.AnzahlStaerken);
        EXPECT_EQ(100, t.IsoWerte[0]);
        EXPECT_EQ(0, t.Varianten[0]);
    }
    char name[256];
    EXPECT_EQ(0, be->Interpolation->PrmName(11001, name));
    // A table's name and its block number are separate facts: this one is named after 11001 with a
    // suffix but refers to 11000, and table 12 below is named after 2000 but refers to 2001.
    // Neither can be derived from the other.
    EXPECT_EQ(std::string(name) + "_SCAN", be->FktStaerkeTabellen[2].Name);
    EXPECT_EQ(11000, be->FktStaerkeTabellen[2].PrmId);
    be->Farbtransformation->PrmName(2000, name);
    EXPECT_STREQ(name, be->FktStaerkeTabellen[12].Name);
    EXPECT_EQ(2001, be->FktStaerkeTabellen[12].PrmId);
}

TEST(BildEntwicklungLebenszyklus, EmptyListLeavesDefaultsButTakesTheMonitorValues)
{
    auto be = Neu();
    ProzessPrmListe2 liste;
    EXPECT_EQ(0, be->SetzePrmListe(&liste, 0, 0));
    ProzessPrmListe2* angehaengt = nullptr;
    EXPECT_EQ(0, be->HolePrmListe(&angehaengt));
    EXPECT_EQ(&liste, angehaengt);

    // Block 4001 takes its six values from block 11000 of the colour transformation when a list is
    // attached. The check against 0.5, the reset value, makes sure that they were really replaced.
    double erwartet[6] = {};
    be->Farbtransformation->HolePrmWerte(11000, nullptr, erwartet);
    double dw[6] = {};
    EXPECT_EQ(0, be->HolePrmWerte(4001, nullptr, dw));
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(erwartet[k], dw[k]) << k;
    EXPECT_NE(0.5, dw[0]);

    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(0, be->AuswahlVariante[k]);
    for (int k = 4; k < BildEntwicklungInterface1::kAnzahlFkt; ++k)
        EXPECT_EQ(-1, be->AuswahlVariante[k]);
    for (int k = 0; k < BildEntwicklungInterface1::kAnzahlFkt; ++k) {
        // Attaching records variant 0 for these lists even though the list is empty. Left at -1
        // are 3 and 4, which have no list, and 10, the one with block 1002.
        const bool geladen = k <= 2 || (k >= 5 && k <= 9) || k == 11 || k == 12;
        EXPECT_EQ(geladen ? 0 : -1, be->PipelineVariante[k]) << k;
    }
    for (int k = 0; k < BildEntwicklungInterface1::kAnzahlFkt; ++k) {
        // The functions whose parameters are loaded while attaching: the monitor group 9, 69, 70
        // and the numbers 29, 30, 86 and 87. The others stay at -1 until something loads or sets
        // their block.
        const bool geladen = k == 9 || k == 69 || k == 70 || k == 29 || k == 87 || k == 30 || k == 86;
        EXPECT_EQ(geladen ? 0 : -1, be->FktVariante[k]) << k;
    }
    int iw[30] = {};
    EXPECT_EQ(0, be->HolePrmWerte(4000, iw, nullptr));
    EXPECT_EQ(16383, iw[2]);
}

TEST(BildEntwicklungLebenszyklus, ListChoosesTheVariantsItsSelectionBlocksName)
{
    // A list made by one facade: selection variant 4 names list variant 2
    // for block 1000 and worker-set variant 1 for block 7000.
    ProzessPrmListe2 liste;
    {
        auto quelle = Neu();
        const int a1000[] = {1, 43, 0, 0, 0};
        quelle->SetzePrmWerte(1000, a1000, nullptr);
        EXPECT_EQ(0, quelle->SchreibePrmBlock(1000, 2, &liste));
        SetzeSets(*quelle, 3);
        EXPECT_EQ(0, quelle->SchreibePrmBlock(7000, 1, &liste));
        int auswahl[14] = {};
        // Position 0 of the selection belongs to block 1000, so this names list variant 2 for it.
        auswahl[0] = 2;
        quelle->SetzePrmWerte(5000, auswahl, nullptr);
        EXPECT_EQ(0, quelle->SchreibePrmBlock(5000, 4, &liste));
        // The outer selection: its first value picks variant 4 of block 5000, its second picks
        // variant 1 of block 7000. The chain runs from 5001 to 5000 variant 4, from there to 1000
        // variant 2 with function 43, and beside it to 7000 variant 1 with three sets.
        const int auswahl2[7] = {4, 1, 0, 0, 0, 0, 0};
        quelle->SetzePrmWerte(5001, auswahl2, nullptr);
        EXPECT_EQ(0, quelle->SchreibePrmBlock(5001, 0, &liste));
    }
    auto be = Neu();
    EXPECT_EQ(0, be->SetzePrmListe(&liste, 0, 0));
    EXPECT_EQ(3, be->AnzahlSets);
    EXPECT_EQ(1, be->PipelineBmI2.Anzahl);
    EXPECT_EQ(43, be->PipelineBmI2.Eintraege[0].Funktion);
    EXPECT_EQ(2, be->PipelineVariante[0]);
    EXPECT_EQ(4, be->AuswahlVariante[0]);
    EXPECT_EQ(1, be->AuswahlVariante[1]);

    // Attaching again resets first.
    ProzessPrmListe2 leer;
    EXPECT_EQ(0, be->SetzePrmListe(&leer, 0, 0));
    // The entry for function 43 must be gone: the empty list brings nothing to overwrite it, so
    // just the reset can have removed it.
    EXPECT_EQ(0, be->PipelineBmI2.Anzahl);
}

TEST(BildEntwicklungLebenszyklus, NamesAreCutAt255Characters)
{
    auto be = Neu();
    const std::string lang(300, 'N');
    EXPECT_EQ(0, be->SetzePrmName(4000, lang.c_str()));
    // Room for the 255 characters that are kept and the terminator.
    char name[256];
    EXPECT_EQ(0, be->PrmName(4000, name));
    EXPECT_EQ(std::string(255, 'N'), name);
    // A null name brings back the built-in one instead of leaving an empty name.
    EXPECT_EQ(0, be->SetzePrmName(4000, nullptr));
    EXPECT_EQ(0, be->PrmName(4000, name));
    EXPECT_STREQ("IDBE_BILD_KORREKTUR_PRM", name);
}

// The list for colour management is kept apart from the facade's own: attaching it is visible
// through its own getter, while HolePrmListe still gives null.
TEST(BildEntwicklungLebenszyklus, ColourManagementListIsTheColourFacadesOwn)
{
    auto be = Neu();
    ProzessPrmListe2 liste;
    EXPECT_EQ(0, be->SetzeFarbmanagementPrmListe(&liste));
    ProzessPrmListe2* zurueck = nullptr;
    EXPECT_EQ(0, be->HoleFarbmanagementPrmListe(&zurueck));
    EXPECT_EQ(&liste, zurueck);
    ProzessPrmListe2* eigene = nullptr;
    EXPECT_EQ(0, be->HolePrmListe(&eigene));
    EXPECT_EQ(nullptr, eigene);
}
