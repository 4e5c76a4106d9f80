// The catalogue of processing functions and the function lists.

#include "BildEntwicklungInterface1.h"

#include "PrmTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

std::unique_ptr<BildEntwicklungInterface1> Neu()
{
    return std::unique_ptr<BildEntwicklungInterface1>(ErzeugeBildEntwicklungInterface1(0));
}

// Flattens a function list into the integers of its block: the count, then function, variant,
// argument and off flag for each entry. The entries {36, 0, 5, 0} and {98, 0, 1, 0} become 2, 36,
// 0, 5, 0, 98, 0, 1, 0. No length is passed along, so the leading count has to match what follows.
void Setze(BildEntwicklungInterface1& be, int id, const std::vector<FktEintrag>& eintraege)
{
    std::vector<int> w{int(eintraege.size())};
    for (const FktEintrag& e : eintraege)
        w.insert(w.end(), {e.Funktion, e.PrmVariante, e.Argument, e.Aus});
    be.SetzePrmWerte(id, w.data(), nullptr);
}

// Returns the name as a string so that it can be compared by value. FktNummerZuName gets no buffer
// size, so the 64 characters must hold the longest name including its terminator.
std::string Name(BildEntwicklungInterface1& be, int fkt)
{
    char name[64];
    EXPECT_EQ(0, be.FktNummerZuName(fkt, name));
    return name;
}

} // namespace

TEST(BildEntwicklungKatalog, NamesOfNumbersGapsAndTheRest)
{
    auto be = Neu();
    EXPECT_EQ("IDBE_BM_RGB_INTERPOLATION_I2", Name(*be, 0));
    EXPECT_EQ("IDBE_BM_FT_RB_MIT_WEISS_OFFSET", Name(*be, 117));
    EXPECT_EQ("IDBE_BM_RGB_INTERPOLATION_FAST2_OHNE_RAND", Name(*be, 97));
    // Gaps inside the range and numbers outside it share one name. The exception is -1, which has
    // a name of its own.
    for (int f : {64, 71, 80, 83, 88, 118, -2, 1000})
        EXPECT_EQ("IDBE_NO_FUNKTION", Name(*be, f)) << f;
    EXPECT_EQ("IDBE_PROCESSING_FUNCTION", Name(*be, -1));
}

// Turns each number from 0 to 117 into its name and back. Gaps and names starting with IDBE_CHECK_
// must come back as -1; the remaining names must lead to the number they came from, which also
// rules out two of them being the same.
TEST(BildEntwicklungKatalog, EveryReachableNameLeadsBackToItsNumber)
{
    auto be = Neu();
    int erreichbar = 0;
    for (int f = 0; f <= 117; ++f) {
        const std::string name = Name(*be, f);
        // Neither a function number nor the -1 for an unknown name, so a call that wrote nothing
        // would be noticed.
        int zurueck = -99;
        EXPECT_EQ(0, be->FktNameZuNummer(&zurueck, name.c_str()));
        // Searching backwards from position 0 can match just at the start, which makes this a test
        // for the prefix.
        const bool pruef = name.rfind("IDBE_CHECK_", 0) == 0;
        if (name == "IDBE_NO_FUNKTION" || pruef) {
            EXPECT_EQ(-1, zurueck) << f;
        } else {
            EXPECT_EQ(f, zurueck) << name;
            ++erreichbar;
        }
    }
    // Of the 118 numbers 107 can be reached by name. The fixed total catches a name that silently
    // turns into a gap, which the loop alone would accept.
    EXPECT_EQ(107, erreichbar);
    // The lookup is exact: a trailing space or lower case is enough for -1, and the name belonging
    // to -1 is not treated as a function either.
    for (const char* fremd : {"IDBE_PROCESSING_FUNCTION", "IDBE_RGB_NOISE_FILTER ", "idbe_rgb_noise_filter", ""}) {
        int f = 0;
        EXPECT_EQ(0, be->FktNameZuNummer(&f, fremd));
        EXPECT_EQ(-1, f) << fremd;
    }
}

TEST(BildEntwicklungKatalog, KindsTablesAndProperties)
{
    auto be = Neu();
    // Pairs of function number and kind. A number can have a kind without having a name: 64, 71
    // and 80 are gaps in the catalogue, yet they give 12, 13 and 16. Outside the catalogue the
    // kind is -1.
    const struct {
        int fkt;
        int typ;
    } typen[] = {{117, 0}, {1, 0}, {0, 1}, {6, 2}, {32, 3}, {33, 4}, {35, 5}, {36, 6}, {37, 7}, {41, 8}, {50, 9},
                 {55, 10}, {60, 11}, {64, 12}, {71, 13}, {73, 14}, {77, 15}, {80, 16}, {118, -1}, {-1, -1}};
    for (const auto& t : typen) {
        int typ = -7;
        EXPECT_EQ(0, be->FktListenTyp(t.fkt, &typ));
        EXPECT_EQ(t.typ, typ) << t.fkt;
    }
    int ja = 0;
    EXPECT_EQ(0, be->FktHatStaerkeTabelle(115, &ja));
    EXPECT_EQ(1, ja);
    EXPECT_EQ(0, be->FktHatStaerkeTabelle(39, &ja));
    // The answer for no is -1 here, while the second-image and zoom queries below answer 0.
    // Testing the result for non-zero would therefore be wrong for this query.
    EXPECT_EQ(-1, ja);
    EXPECT_EQ(0, be->FktBrauchtZweitbild(&ja, 84));
    EXPECT_EQ(1, ja);
    EXPECT_EQ(0, be->FktBrauchtZweitbild(&ja, 85));
    EXPECT_EQ(0, ja);
    EXPECT_EQ(0, be->FktIstZoom(&ja, 103));
    EXPECT_EQ(1, ja);
    EXPECT_EQ(0, be->FktIstZoom(&ja, 104));
    EXPECT_EQ(0, ja);

    char name[32];
    EXPECT_EQ(0, be->ParallelModusZuName(0, name));
    EXPECT_STREQ("IDBE_PARALLEL_FKT_OPEN_MP", name);
    EXPECT_EQ(0, be->ParallelModusZuName(-1, name));
    EXPECT_STREQ("IDBE_NO_PARALLEL_FUNKTION", name);
    int modus = 5;
    EXPECT_EQ(0, be->ParallelNameZuModus(&modus, "IDBE_PARALLEL_FKT_OPEN_MP"));
    EXPECT_EQ(0, modus);
    EXPECT_EQ(0, be->ParallelNameZuModus(&modus, "IDBE_NO_PARALLEL_FUNKTION"));
    EXPECT_EQ(-1, modus);
    // Modes other than the known one are reduced to -1, so 5 becomes -1 while 0 stays 0.
    EXPECT_EQ(0, be->ParallelModusNormieren(5, &modus));
    EXPECT_EQ(-1, modus);
    EXPECT_EQ(0, be->ParallelModusNormieren(0, &modus));
    EXPECT_EQ(0, modus);
}

TEST(BildEntwicklungKatalog, ImageTypeOfTheFirstDemosaicingStep)
{
    auto be = Neu();
    int typ = 0;
    // With nothing in the list the type is 1.
    EXPECT_EQ(0, be->BildTypAusDemosaik(&typ));
    EXPECT_EQ(1, typ);
    for (const auto& [fkt, erwartet] : std::vector<std::pair<int, int>>{{19, 5}, {21, 2}, {23, 3}, {26, 4}, {91, 8}, {0, 1}}) {
        // The entry under test stands first and is switched off, followed by 20, which is switched
        // on. The type still follows the first entry, so 19 gives 5 although it would not run.
        Setze(*be, 3000, {{fkt, 0, 0, 1}, {20, 0, 0, 0}});
        EXPECT_EQ(0, be->BildTypAusDemosaik(&typ));
        EXPECT_EQ(erwartet, typ) << fkt;
    }
    Setze(*be, 13000, {{59, 0, 0, 0}});
    EXPECT_EQ(0, be->BildTypAusDemosaikCI1(&typ));
    EXPECT_EQ(3, typ);
    Setze(*be, 13000, {{37, 0, 0, 0}});
    EXPECT_EQ(0, be->BildTypAusDemosaikCI1(&typ));
    EXPECT_EQ(1, typ);
}

TEST(BildEntwicklungListen, DuplicateEntriesReadTheLastAndSetOnlyTheLast)
{
    auto be = Neu();
    Setze(*be, 12000, {{36, 0, 5, 0}, {98, 0, 1, 0}, {36, 0, 7, 0}});
    int wert = 0;
    // A function found twice is reported with 10, and the value is that of its last entry: 7 from
    // position 2, not 5 from position 0. A single entry gives 0.
    EXPECT_EQ(10, be->HoleFktArgument(36, &wert));
    EXPECT_EQ(7, wert);
    EXPECT_EQ(0, be->HoleFktArgument(98, &wert));
    EXPECT_EQ(1, wert);

    // Setting a duplicated function returns 2 and changes just the last entry, so position 0 stays
    // on and position 2 goes off.
    EXPECT_EQ(2, be->SetzeFktAus(36, 1, false));
    EXPECT_EQ(0, be->PipelineBmRgbCI2.Eintraege[0].Aus);
    EXPECT_EQ(1, be->PipelineBmRgbCI2.Eintraege[2].Aus);
    EXPECT_EQ(0, be->SetzeFktArgument(98, 9, false));
    EXPECT_EQ(9, be->PipelineBmRgbCI2.Eintraege[1].Argument);
}

TEST(BildEntwicklungListen, LookupFailuresHaveTheirCodes)
{
    auto be = Neu();
    int wert = 42;
    // Function 33 is of kind 4, which has no function list, hence 4. Number 118 has no kind and
    // gives 2. For 6, whose list exists but is empty, reading gives 2 and setting gives 1.
    EXPECT_EQ(4, be->HoleFktWert(33, &wert, 3));
    EXPECT_EQ(2, be->HoleFktWert(118, &wert, 3));
    EXPECT_EQ(2, be->HoleFktWert(6, &wert, 3));
    EXPECT_EQ(4, be->SetzeFktWert(33, 1, 3, false));
    EXPECT_EQ(2, be->SetzeFktWert(-1, 1, 3, false));
    EXPECT_EQ(1, be->SetzeFktWert(6, 1, 3, false));

    // The values 1, 2, 3 make the fields distinguishable in the loop at the end: field 1 is the
    // function number 6, and fields 2 to 4 are variant 1, argument 2 and off flag 3, which is the
    // field number less one.
    Setze(*be, 2000, {{6, 1, 2, 3}});
    EXPECT_EQ(2, be->HoleFktWert(7, &wert, 3));
    EXPECT_EQ(42, wert);
    // Field numbers outside 1..4 name no field.
    for (int feld : {0, 5, -1}) {
        EXPECT_EQ(2, be->HoleFktWert(6, &wert, feld)) << feld;
        EXPECT_EQ(1, be->SetzeFktWert(6, 9, feld, false)) << feld;
    }
    EXPECT_EQ(42, wert);
    for (int feld = 1; feld <= 4; ++feld) {
        EXPECT_EQ(0, be->HoleFktWert(6, &wert, feld));
        EXPECT_EQ(feld == 1 ? 6 : feld - 1, wert);
    }
}

TEST(BildEntwicklungListen, StoringAFieldWritesTheWholeListUnderTheChosenVariant)
{
    auto be = Neu();
    ProzessPrmListe2 liste;
    EXPECT_EQ(0, be->SetzePrmListe(&liste, 0, 0));
    int auswahl[14] = {};
    // Position 1 of the selection belongs to the list of block 2000, so this choice decides that
    // the list is stored as variant 3.
    auswahl[1] = 3;
    be->SetzePrmWerte(5000, auswahl, nullptr);
    Setze(*be, 2000, {{10, 0, 0, 0}});
    // Not in its list: still written, result 1.
    EXPECT_EQ(1, be->SetzeFktArgument(14, 5, true));
    EXPECT_EQ((std::vector<std::vector<int>>{{3, 2000, 3}}), testsupport::Keys(liste));
    EXPECT_EQ(0, be->SetzeFktArgument(10, 5, true));
    ProzessPrm block;
    EXPECT_EQ(0, liste.GetAt(0, block));
    // The stored block is the whole list, not the changed field alone: one entry, function 10,
    // variant 0, the new argument 5, off flag 0.
    EXPECT_EQ((std::vector<int>{1, 10, 0, 5, 0}), block.IPrm);
}

TEST(BildEntwicklungListen, PositionsAndCountsKeepToTheEntriesInUse)
{
    auto be = Neu();
    int fkt = 0;
    EXPECT_EQ(0, be->HoleListenFkt(&fkt, 0, &be->PipelineRgbI2));
    EXPECT_EQ(-1, fkt);
    // Two of the four entries are switched off. The length still counts four, the active count is
    // two, and positions start at 0, so position 2 is function 7.
    Setze(*be, 2000, {{99, 0, 0, 0}, {6, 0, 0, 1}, {7, 0, 0, 0}, {100, 0, 0, 1}});
    EXPECT_EQ(0, be->HoleListenFkt(&fkt, 2, &be->PipelineRgbI2));
    EXPECT_EQ(7, fkt);
    for (int position : {4, 60, 1000, -1}) {
        fkt = 0;
        EXPECT_EQ(0, be->HoleListenFkt(&fkt, position, &be->PipelineRgbI2));
        EXPECT_EQ(-1, fkt) << position;
    }
    int n = 0;
    EXPECT_EQ(0, be->ListenLaenge(&n, &be->PipelineRgbI2));
    EXPECT_EQ(4, n);
    EXPECT_EQ(0, be->AnzahlAktiveFkt(&n, &be->PipelineRgbI2));
    EXPECT_EQ(2, n);
    EXPECT_EQ(0, be->AnzahlBandFkt(&n, &be->PipelineRgbI2));
    EXPECT_EQ(1, n);

    Setze(*be, 1002, {{103, 0, 0, 1}});
    // The zoom count includes 103 although it is switched off, unlike the count of active
    // functions above.
    EXPECT_EQ(0, be->AnzahlZoomFkt(&n));
    EXPECT_EQ(1, n);

    // FktPrmVerwerfen touches numbers 0..199 only.
    be->FktVariante[199] = 3;
    EXPECT_EQ(0, be->FktPrmVerwerfen(199));
    EXPECT_EQ(-1, be->FktVariante[199]);
    EXPECT_EQ(0, be->FktPrmVerwerfen(200));
    EXPECT_EQ(0, be->FktPrmVerwerfen(-1));
}

// Two lists can supply the function: selection position 2 for block 3000 and position 7 for block
// 13000. With both or neither chosen the result is 2; with one chosen, 0 means found and 1 means
// that it yields nothing.
TEST(BildEntwicklungListen, FirstDemosaicingFunctionNeedsExactlyOneChosenList)
{
    auto be = Neu();
    int fkt = 0;
    // The reset chooses variant 0 of every list: both lists chosen.
    EXPECT_EQ(2, be->ErsteDemosaikFkt(&fkt));
    EXPECT_EQ(-1, fkt);
    int auswahl[14] = {};
    auswahl[7] = -1;
    be->SetzePrmWerte(5000, auswahl, nullptr);
    EXPECT_EQ(1, be->ErsteDemosaikFkt(&fkt));
    // Function 20 is reported although it is switched off, as an active entry follows it. The same
    // entry alone in the list gives 1.
    Setze(*be, 3000, {{20, 0, 0, 1}, {21, 0, 0, 0}});
    EXPECT_EQ(0, be->ErsteDemosaikFkt(&fkt));
    EXPECT_EQ(20, fkt);
    Setze(*be, 3000, {{20, 0, 0, 1}});
    EXPECT_EQ(1, be->ErsteDemosaikFkt(&fkt));
    auswahl[2] = -1;
    be->SetzePrmWerte(5000, auswahl, nullptr);
    EXPECT_EQ(2, be->ErsteDemosaikFkt(&fkt));
}

TEST(BildEntwicklungListen, KindsIndicesBlocksAndPacking)
{
    auto be = Neu();
    // Kind, list index and block number that belong together. Indices 3 and 4 have no list, so the
    // index cannot be derived by counting the blocks.
    const struct {
        int typ;
        int index;
        int id;
    } faelle[] = {{0, 0, 1000},  {1, 2, 3000},  {2, 1, 2000},  {3, 5, 10000}, {6, 6, 12000}, {7, 7, 13000},
                  {9, 8, 14000}, {10, 9, 1001}, {11, 10, 1002}, {14, 11, 1003}, {15, 12, 2001}};
    for (const auto& f : faelle) {
        EXPECT_EQ(f.index, be->ListenTypZuIndex(f.typ)) << f.typ;
        EXPECT_EQ(f.id, be->ListenIndexZuPrmId(f.index));
        FunktionsListe* liste = be->ListenIndexZuListe(f.index);
        ASSERT_NE(nullptr, liste);
        // The block number doubles as the function number. Finding it in the list returned for the
        // index proves that both ways of addressing reach the same list, and a mix-up would show
        // which block was hit.
        const int w[5] = {1, f.id, 0, 0, 0};
        be->SetzePrmWerte(f.id, w, nullptr);
        EXPECT_EQ(f.id, liste->Eintraege[0].Funktion) << f.id;
    }
    for (int typ : {4, 5, 8, 12, 13, 16, -1})
        EXPECT_EQ(-1, be->ListenTypZuIndex(typ));
    for (int index : {3, 4, 13, -1}) {
        EXPECT_EQ(-1, be->ListenIndexZuPrmId(index));
        EXPECT_EQ(nullptr, be->ListenIndexZuListe(index));
    }

    const int f[3] = {6, 7, 8}, v[3] = {1, 2, 3}, a[3] = {4, 5, 6}, o[3] = {0, 1, 0};
    EXPECT_EQ(0, be->ListePacken(&be->PipelineRgbI2, 3, f, v, a, o));
    int n = 0, f2[3], v2[3], a2[3], o2[3];
    EXPECT_EQ(0, be->ListeAuspacken(&be->PipelineRgbI2, &n, f2, v2, a2, o2));
    EXPECT_EQ(3, n);
    EXPECT_EQ(8, f2[2]);
    EXPECT_EQ(2, v2[1]);
    EXPECT_EQ(6, a2[2]);
    EXPECT_EQ(1, o2[1]);
    // More entries than the list holds are refused.
    std::vector<int> viele(16, 1);
    // The refusal leaves the list alone: it still has the single entry written by the loop above,
    // not a part of the sixteen.
    EXPECT_EQ(2, be->ListePacken(&be->PipelineBmRgbI2, 16, viele.data(), viele.data(), viele.data(), viele.data()));
    EXPECT_EQ(1, be->PipelineBmRgbI2.Anzahl);
}
