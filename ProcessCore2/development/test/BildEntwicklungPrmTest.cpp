// The development facade's own blocks: sizes, names, the refusals of counts
// that do not fit, and their storage in a parameter list and its text form.

#include "BildEntwicklungInterface1.h"

#include "PrmTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using Key = std::vector<int>;

// Each call builds a facade of its own, so blocks set in one test or loop pass cannot reach the
// next. The unique_ptr takes over the raw pointer that the factory returns.
std::unique_ptr<BildEntwicklungInterface1> Neu()
{
    return std::unique_ptr<BildEntwicklungInterface1>(ErzeugeBildEntwicklungInterface1(0));
}

// A list block of n entries {f, v, a, o} with f = first + k.
std::vector<int> Liste(int n, int first = 1)
{
    // The first int is the entry count and each entry adds four, so the length is 1 + 4 * n.
    // Liste(2, 40) gives {2, 40, 0, 100, 0, 41, 1, 101, 1}, and 60 entries give 241 ints.
    std::vector<int> w{n};
    for (int k = 0; k < n; ++k)
        w.insert(w.end(), {first + k, k, 100 + k, k % 2});
    return w;
}

// Reads a block the way a caller must: ask PrmGroesse for its size, make room, then fetch the
// values. Only the ints are returned; the doubles are fetched because HolePrmWerte fills both
// arrays, then dropped.
std::vector<int> Hole(BildEntwicklungInterface1& be, int id)
{
    int nI = 0, nD = 0;
    EXPECT_EQ(0, be.PrmGroesse(id, &nI, &nD));
    // At least one element each, since data() of an empty vector may be null. The resize after the
    // call removes the padding again, so comparisons see exactly nI ints.
    std::vector<int> iw(std::size_t(std::max(nI, 1)));
    std::vector<double> dw(std::size_t(std::max(nD, 1)));
    EXPECT_EQ(0, be.HolePrmWerte(id, iw.data(), dw.data()));
    iw.resize(std::size_t(nI));
    return iw;
}

} // namespace

TEST(BildEntwicklungPrm, IdListStopsAtTheCallersRoom)
{
    auto be = Neu();
    int ids[30] = {};
    int n = 0;
    // Room for 5 of the 26 ids: the first five are written, n says how many, and the return value
    // 1 marks the filled array.
    EXPECT_EQ(1, be->PrmIdListe(5, &n, ids));
    EXPECT_EQ(5, n);
    EXPECT_EQ((std::vector<int>{1000, 1001, 1002, 1003, 2000}), std::vector<int>(ids, ids + 5));
    // All 26 ids fit here and the call still returns 1, because the room is used up to its last
    // place. With room for 30 the same 26 ids come back with 0.
    EXPECT_EQ(1, be->PrmIdListe(26, &n, ids));
    EXPECT_EQ(26, n);
    EXPECT_EQ(15000, ids[25]);
    EXPECT_EQ(0, be->PrmIdListe(30, &n, ids));
    EXPECT_EQ(26, n);
}

TEST(BildEntwicklungPrm, SizesFollowTheListsAndTheLargestBlock)
{
    auto be = Neu();
    // Sizes of a fresh facade, whose lists are empty: 1000 and 8000 need one int, the count 0. The
    // ids 12345 and 15000 report the largest room of any block, here the 30 ints and 16 doubles of
    // block 4000.
    const struct {
        int id;
        int nI;
        int nD;
    } faelle[] = {{4000, 30, 16}, {4001, 0, 6}, {5000, 14, 0}, {5001, 7, 0}, {5002, 5, 0}, {6000, 11, 7},
                  {6003, 11, 7},  {6001, 9, 0},  {7000, 3, 0},  {9001, 4, 0}, {11000, 3, 0}, {1000, 1, 0},
                  {8000, 1, 0},   {9000, 1, 0},  {12345, 30, 16}, {15000, 30, 16}};
    for (const auto& f : faelle) {
        // Starting at -1 makes an output that was not written fail, even in the rows that expect
        // 0.
        int nI = -1, nD = -1;
        EXPECT_EQ(0, be->PrmGroesse(f.id, &nI, &nD));
        EXPECT_EQ(f.nI, nI) << f.id;
        EXPECT_EQ(f.nD, nD) << f.id;
    }
    // 50 entries take 1 + 4 * 50 = 201 ints, more than the 30 of block 4000. The largest int size
    // therefore rises to 201, while the largest double size stays at 16.
    const std::vector<int> fuenfzig = Liste(50);
    be->SetzePrmWerte(1003, fuenfzig.data(), nullptr);
    int nI = 0, nD = 0;
    EXPECT_EQ(0, be->PrmGroesse(12345, &nI, &nD));
    EXPECT_EQ(201, nI);
    EXPECT_EQ(16, nD);
    EXPECT_EQ(0, be->PrmGroesse(1003, &nI, &nD));
    EXPECT_EQ(201, nI);
    EXPECT_EQ(fuenfzig, Hole(*be, 1003));
}

TEST(BildEntwicklungPrm, NamesAndTheirIds)
{
    auto be = Neu();
    int id = 0;
    EXPECT_EQ(0, be->PrmNameZuId(&id, "IDBE_BILD_KORREKTUR_PRM"));
    EXPECT_EQ(4000, id);
    EXPECT_EQ(0, be->PrmNameZuId(&id, "IDBE_RGB_RGB_CI1_PRM"));
    EXPECT_EQ(14000, id);
    // An unknown name is reported through the id, which becomes -1; the return value stays 0, so a
    // caller has to look at the id.
    EXPECT_EQ(0, be->PrmNameZuId(&id, "IDBE_UNBEKANNT_PRM"));
    EXPECT_EQ(-1, id);

    // A name given by SetzePrmName is the block's name, not a way to it.
    EXPECT_EQ(0, be->SetzePrmName(4000, "Meine Korrektur"));
    char name[256];
    EXPECT_EQ(0, be->PrmName(4000, name));
    EXPECT_STREQ("Meine Korrektur", name);
    EXPECT_EQ(0, be->PrmNameZuId(&id, "Meine Korrektur"));
    EXPECT_EQ(-1, id);
    EXPECT_EQ(0, be->PrmStandardName(4000, name));
    EXPECT_STREQ("IDBE_BILD_KORREKTUR_PRM", name);

    // Other blocks always report their standard name.
    EXPECT_EQ(0, be->SetzePrmName(1000, "X"));
    EXPECT_EQ(0, be->PrmName(1000, name));
    EXPECT_STREQ("IDBE_BM_I2_PIPELINE_PRM", name);
    // Ids without a standard name get the placeholder name and still return 0. PrmNameZuId turns
    // that same name into -1, so it does not lead back to a block.
    for (int unbenannt : {4001, 9000, 6003, 77}) {
        EXPECT_EQ(0, be->PrmStandardName(unbenannt, name));
        EXPECT_STREQ("IDBE_UNBEKANNT_PRM", name) << unbenannt;
    }
}

TEST(BildEntwicklungPrm, CountsThatDoNotFitStoreNothingButClearTheVariant)
{
    // One refused count: anzahl replaces the leading count of an otherwise well-formed list that
    // is then written to block id.
    struct Fall {
        int id;
        int anzahl;
    };
    // The marked count, and counts below 0 or above the block's room.
    const Fall faelle[] = {{1000, 0x20000000}, {1000, -1}, {1000, 61},  {1002, 60},
                           {3000, 16},         {12000, 16}, {8000, 61}, {8000, -3}};
    for (const Fall& f : faelle) {
        auto be = Neu();
        ProzessPrmListe2 liste;
        const std::vector<int> zwei = Liste(2, 40);
        be->SetzePrmWerte(f.id, zwei.data(), nullptr);
        EXPECT_EQ(0, be->SchreibePrmBlock(f.id, 5, &liste));

        // The array really holds 61 entries, so a count of 61 is backed by data and must be
        // refused for its size alone. With 0x20000000 entries, four ints each make 2^31, one more
        // than a 32-bit int can hold, so the count has to be checked before it is multiplied.
        std::vector<int> gross = Liste(61);
        gross[0] = f.anzahl;
        // A refused count also returns 0. The refusal shows only in the block, which must still
        // hold the two entries set before.
        EXPECT_EQ(0, be->SetzePrmWerte(f.id, gross.data(), nullptr));
        EXPECT_EQ(zwei, Hole(*be, f.id)) << f.id << " " << f.anzahl;
        if (f.id != 8000) {
            // The place in PipelineVariante does not follow from the id by a formula: 0 for 1000,
            // 10 for 1002, 2 for 3000, and the last branch, 6, serves 12000.
            EXPECT_EQ(-1, be->PipelineVariante[f.id == 1000 ? 0 : f.id == 1002 ? 10 : f.id == 3000 ? 2 : 6]);
        }
    }
    // The full room still fits.
    auto be = Neu();
    // The largest counts that are accepted, each one below a refused count above: 60 against 61
    // for 1000, and 59 against 60 for 1002. Block 13000 takes 15, while 3000 and 12000 refuse 16.
    const std::vector<int> sechzig = Liste(60), neunundfuenfzig = Liste(59), fuenfzehn = Liste(15);
    be->SetzePrmWerte(1000, sechzig.data(), nullptr);
    be->SetzePrmWerte(1002, neunundfuenfzig.data(), nullptr);
    be->SetzePrmWerte(13000, fuenfzehn.data(), nullptr);
    EXPECT_EQ(sechzig, Hole(*be, 1000));
    EXPECT_EQ(neunundfuenfzig, Hole(*be, 1002));
    EXPECT_EQ(fuenfzehn, Hole(*be, 13000));
}

TEST(BildEntwicklungPrm, WritingAVariantTwiceKeepsOneRecordAtTheHead)
{
    auto be = Neu();
    ProzessPrmListe2 liste;
    EXPECT_EQ(0, be->SchreibePrmBlock(5000, 2, &liste));
    EXPECT_EQ(0, be->SchreibePrmBlock(4000, 0, &liste));
    int auswahl[14] = {3};
    be->SetzePrmWerte(5000, auswahl, nullptr);
    // The second write under key {3, 5000, 2} replaces the first record and moves it to the head,
    // in front of block 4000, which was written in between. The record read below holds the new
    // value 3.
    EXPECT_EQ(0, be->SchreibePrmBlock(5000, 2, &liste));
    EXPECT_EQ((std::vector<Key>{{3, 5000, 2}, {3, 4000, 0}}), testsupport::Keys(liste));
    // Storing is not choosing: the block stays set directly.
    EXPECT_EQ(-1, be->AuswahlVariante[0]);
    ProzessPrm block;
    EXPECT_EQ(0, liste.GetAt(0, block));
    EXPECT_EQ(14, block.IPrmLen);
    EXPECT_EQ(3, block.IPrm[0]);
    EXPECT_STREQ("IDBE_PIPELINE_AUSWAHL_PRM", block.name);
}

TEST(BildEntwicklungPrm, StoredVariantsAreListedInAscendingOrder)
{
    auto be = Neu();
    ProzessPrmListe2 liste;
    // Written out of order on purpose: new records go to the head, so the list itself holds 3, 0,
    // 7. The ascending result comes from PrmBloeckeInListe, which must also pass over the record
    // of block 5000.
    for (int v : {7, 0, 3})
        EXPECT_EQ(0, be->SchreibePrmBlock(4000, v, &liste));
    EXPECT_EQ(0, be->SchreibePrmBlock(5000, 1, &liste));
    int indices[8] = {};
    int n = 0;
    EXPECT_EQ(0, be->PrmBloeckeInListe(4000, 8, &n, indices, &liste));
    EXPECT_EQ((std::vector<int>{0, 3, 7}), std::vector<int>(indices, indices + n));
    // Too little room cuts the result to two variants, yet returns 0, unlike PrmIdListe, which
    // answers a filled array with 1.
    EXPECT_EQ(0, be->PrmBloeckeInListe(4000, 2, &n, indices, &liste));
    EXPECT_EQ(2, n);

    // The attached-list forms do nothing without a list.
    n = 99;
    EXPECT_EQ(0, be->PrmBloeckeInPrmListe(4000, 8, &n, indices));
    EXPECT_EQ(99, n);
    EXPECT_EQ(0, be->SetzePrmListe(&liste, 0, 0));
    EXPECT_EQ(0, be->PrmBloeckeInPrmListe(4000, 8, &n, indices));
    EXPECT_EQ(3, n);
    EXPECT_EQ(0, be->LoeschePrmBlockInPrmListe(4000, 3));
    EXPECT_EQ(0, be->PrmBloeckeInPrmListe(4000, 8, &n, indices));
    EXPECT_EQ((std::vector<int>{0, 7}), std::vector<int>(indices, indices + n));
}

TEST(BildEntwicklungPrm, SavingAllBlocksTellsWhenTheListCannotGiveThePictureBack)
{
    auto be = Neu();
    ProzessPrmListe2 liste;
    EXPECT_EQ(0, be->SetzePrmListe(&liste, 0, 0));
    // One entry: function 37, variant 0, then 208 and 0. The save below stores every block under
    // variant 0, which is enough as long as nothing names another variant.
    const int liste13000[5] = {1, 37, 0, 208, 0};
    be->SetzePrmWerte(13000, liste13000, nullptr);
    EXPECT_EQ(0, be->SchreibeAllePrmBloeckeInPrmListe(0));

    // Block 5000 chooses variant 1 of list 13000, which the list lacks: the
    // list, attached anew, would not give the list set directly.
    int auswahl[14] = {};
    // Place 7 of block 5000 belongs to list 13000. Saving under variant 0 does not create variant
    // 1, so the choice points to a record the list lacks.
    auswahl[7] = 1;
    be->SetzePrmWerte(5000, auswahl, nullptr);
    EXPECT_EQ(BildEntwicklungInterface1::kListeUnvollstaendig, be->SchreibeAllePrmBloeckeInPrmListe(0));
    EXPECT_EQ(BildEntwicklungInterface1::kListeUnvollstaendig, be->SchreibeAllePrmBloecke(&liste, 0));
    // Storing list 13000 under variant 1 as well supplies the record that the choice names, and
    // the next save is complete.
    EXPECT_EQ(0, be->SchreibePrmBlockInPrmListe(13000, 1));
    EXPECT_EQ(0, be->SchreibeAllePrmBloeckeInPrmListe(0));
    // Another list lacks it again.
    ProzessPrmListe2 andere;
    EXPECT_EQ(BildEntwicklungInterface1::kListeUnvollstaendig, be->SchreibeAllePrmBloecke(&andere, 0));

    // An entry naming a variant the list lacks, its block set: that block
    // lives in no record the entry names.
    const int mitMatrix[9] = {2, 37, 0, 208, 0, 10, 2, 0, 0};
    be->SetzePrmWerte(13000, mitMatrix, nullptr);
    EXPECT_EQ(0, be->SchreibePrmBlockInPrmListe(13000, 1));
    EXPECT_EQ(0, be->SchreibeAllePrmBloeckeInPrmListe(0));
    int nI = 0, nD = 0;
    EXPECT_EQ(0, be->FktPrmGroesse(10, &nI, &nD));
    std::vector<int> iw(std::size_t(std::max(nI, 1)) + 64);
    std::vector<double> dw(std::size_t(std::max(nD, 1)) + 64);
    EXPECT_EQ(0, be->HoleFktPrmWerte(10, 0, iw.data(), dw.data()));
    dw[0] *= 0.5;
    // Sets the changed values of function 10 under 0, while the entry names variant 2, so the save
    // now reports a gap. Setting the same values under 2 further down closes it.
    EXPECT_EQ(0, be->SetzeFktPrmWerte(10, 0, iw.data(), dw.data()));
    EXPECT_EQ(BildEntwicklungInterface1::kListeUnvollstaendig, be->SchreibeAllePrmBloeckeInPrmListe(0));
    EXPECT_EQ(0, be->SetzeFktPrmWerte(10, 2, iw.data(), dw.data()));
    EXPECT_EQ(0, be->SchreibeAllePrmBloeckeInPrmListe(0));

    // Block 5000 chooses list 12000 and no variant of 13000: attached anew,
    // list 13000 comes back empty, while the fast entry points run it
    // whatever the choice; so does a list no choice names that holds
    // entries. An empty list comes back as it is.
    auswahl[6] = 0;
    auswahl[7] = -1;
    be->SetzePrmWerte(5000, auswahl, nullptr);
    EXPECT_EQ(BildEntwicklungInterface1::kListeUnvollstaendig, be->SchreibeAllePrmBloeckeInPrmListe(0));
    const int leer[1] = {0};
    be->SetzePrmWerte(13000, leer, nullptr);
    EXPECT_EQ(0, be->SchreibeAllePrmBloeckeInPrmListe(0));
    // Place 0 belongs to list 1000, which is still empty. Dropping its choice matters once the
    // list gets its one entry below.
    auswahl[0] = -1;
    be->SetzePrmWerte(5000, auswahl, nullptr);
    const int liste1000[5] = {1, 1, 0, -1, 0};
    be->SetzePrmWerte(1000, liste1000, nullptr);
    EXPECT_EQ(BildEntwicklungInterface1::kListeUnvollstaendig, be->SchreibeAllePrmBloeckeInPrmListe(0));
}

TEST(BildEntwicklungPrm, ReadingAMissingVariantChangesNothing)
{
    auto be = Neu();
    ProzessPrmListe2 liste;
    const std::vector<int> drei = Liste(3);
    be->SetzePrmWerte(2000, drei.data(), nullptr);
    // A record missing from the list and a missing list give the same answer, 1. In both cases the
    // entries set before and the variant -1 must remain.
    EXPECT_EQ(1, be->LesePrmBlock(2000, 4, &liste));
    EXPECT_EQ(1, be->LesePrmBlock(2000, 4, nullptr));
    EXPECT_EQ(drei, Hole(*be, 2000));
    EXPECT_EQ(-1, be->PipelineVariante[1]);
}

TEST(BildEntwicklungPrm, AFullListReadsBackWhole)
{
    // 60 entries are 241 ints, more than the sub-facades' block room.
    auto be = Neu();
    ProzessPrmListe2 liste;
    const std::vector<int> sechzig = Liste(60, 0);
    be->SetzePrmWerte(2001, sechzig.data(), nullptr);
    EXPECT_EQ(0, be->SchreibePrmBlock(2001, 1, &liste));
    // Empties the block after storing it, so that the 60 entries compared below can only come from
    // the record.
    std::vector<int> leer{0};
    be->SetzePrmWerte(2001, leer.data(), nullptr);

    EXPECT_EQ(0, be->LesePrmBlock(2001, 1, &liste));
    EXPECT_EQ(sechzig, Hole(*be, 2001));
    // Place 12 belongs to block 2001. Reading a record makes its variant the current one, whereas
    // writing a record leaves the variant as it was.
    EXPECT_EQ(1, be->PipelineVariante[12]);
}

TEST(BildEntwicklungPrm, ARecordLongerThanTheRoomIsCutAtTheRoom)
{
    auto be = Neu();
    ProzessPrmListe2 liste;
    // 400 ints and 40 doubles against the 30 and 16 that block 4000 holds. The record is built by
    // hand, under the key LesePrmBlock looks for.
    std::vector<int> lang(400, 7);
    std::vector<double> d(40, 2.5);
    const int key[3] = {3, 4000, 0};
    ProzessPrm block;
    EXPECT_EQ(0, block.Set(3, key, int(lang.size()), lang.data(), int(d.size()), d.data(), "Lang"));
    liste.PushFront(block);
    EXPECT_EQ(0, be->LesePrmBlock(4000, 0, &liste));
    // The arrays have exactly the block's size, so the last places, 29 and 15, show that the
    // record filled the room to its end. Its name becomes the name of block 4000.
    int iw[30] = {};
    double dw[16] = {};
    EXPECT_EQ(0, be->HolePrmWerte(4000, iw, dw));
    EXPECT_EQ(7, iw[29]);
    EXPECT_EQ(2.5, dw[15]);
    char name[256];
    EXPECT_EQ(0, be->PrmName(4000, name));
    EXPECT_STREQ("Lang", name);
}

TEST(BildEntwicklungPrm, AStoredSetCountRebuildsTheWorkerSets)
{
    auto be = Neu();
    ProzessPrmListe2 liste;
    const int iw[3] = {1, 4, 0};
    be->SetzePrmWerte(7000, iw, nullptr);
    EXPECT_EQ(0, be->SchreibePrmBlock(7000, 6, &liste));
    // Back to one set before the read, and asserted, so that the 4 sets seen afterwards must come
    // from the stored record {1, 4, 0}.
    const int eins[3] = {0, 1, 0};
    be->SetzePrmWerte(7000, eins, nullptr);
    ASSERT_EQ(1, be->AnzahlSets);
    EXPECT_EQ(0, be->LesePrmBlock(7000, 6, &liste));
    EXPECT_EQ(4, be->AnzahlSets);
    EXPECT_EQ(1, be->ParallelModus);
    EXPECT_EQ(6, be->AuswahlVariante[1]);
}

TEST(BildEntwicklungPrm, RunLogAndFrameCounterAreReadOnly)
{
    auto be = Neu();
    // Two log rows of six ints make 1 + 2 * 6 = 13 ints for block 9000. The loop numbers them row
    // by row: k = 7 writes 8 into row 1, column 1.
    be->ErgebnisAnzahl = 2;
    for (int k = 0; k < 12; ++k)
        be->ErgebnisListe[k / 6][k % 6] = k + 1;
    be->BildZaehler = 17;
    int nI = 0;
    // The double count may be left out by passing nullptr.
    EXPECT_EQ(0, be->PrmGroesse(9000, &nI, nullptr));
    EXPECT_EQ(13, nI);
    EXPECT_EQ((std::vector<int>{2, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), Hole(*be, 9000));
    // Zeros would empty the log and reset the counter if these blocks could be written. The
    // setters' return values are not checked; the unchanged members and the first int of block
    // 9001 are.
    std::vector<int> fremd(13, 0);
    be->SetzePrmWerte(9000, fremd.data(), nullptr);
    be->SetzePrmWerte(9001, fremd.data(), nullptr);
    EXPECT_EQ(2, be->ErgebnisAnzahl);
    EXPECT_EQ(17, Hole(*be, 9001)[0]);
}

TEST(BildEntwicklungPrm, BlocksSurviveARoundTripThroughTheParameterText)
{
    auto quelle = Neu();
    const std::vector<int> a = Liste(4, 1), b = Liste(3, 50), s = Liste(2, 20);
    quelle->SetzePrmWerte(1000, a.data(), nullptr);
    quelle->SetzePrmWerte(2000, b.data(), nullptr);
    quelle->SetzePrmWerte(3000, s.data(), nullptr);
    int k4000[30] = {};
    double d4000[16] = {};
    // Reads the whole block first and changes two values, so the other places keep their defaults.
    // 0.125 is an exact binary fraction, which allows the exact comparison after the trip through
    // text.
    EXPECT_EQ(0, quelle->HolePrmWerte(4000, k4000, d4000));
    k4000[28] = 3;
    d4000[5] = 0.125;
    quelle->SetzePrmWerte(4000, k4000, d4000);
    EXPECT_EQ(0, quelle->SetzePrmName(4000, "Korrektur_A"));
    const int sets[3] = {1, 2, 9};
    quelle->SetzePrmWerte(7000, sets, nullptr);
    const int staerke[] = {1, 10, 0, 0, 0};
    quelle->SetzePrmWerte(8000, staerke, nullptr);
    const int typ[9] = {3, 1, 2, 3, 4, 5, 6, 7, 8};
    quelle->SetzePrmWerte(6001, typ, nullptr);

    ProzessPrmListe2 liste;
    EXPECT_EQ(0, quelle->SchreibeAllePrmBloecke(&liste, 0));
    EXPECT_EQ(19, liste.Count());

    const auto dir = testsupport::TempFolder("pc2_bildentwicklung_prm");
    std::filesystem::create_directories(dir);
    ASSERT_EQ(0, liste.WriteFile(dir.string(), "prm.txt"));
    // Binary mode keeps the line ends as they were written, so the text and the length given to
    // ReadTextBuffer match the file byte for byte.
    std::ifstream datei(dir / "prm.txt", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(datei), {}};
    // Closed before the folder is removed, since Windows does not delete a file that is still open
    // in this way.
    datei.close();
    std::filesystem::remove_all(dir);

    ProzessPrmListe2 gelesen;
    ASSERT_EQ(0, gelesen.ReadTextBuffer(int(text.size()), text.c_str()));
    auto ziel = Neu();
    // Attaching the list is what loads the blocks; no LesePrmBlock follows. The comparison also
    // covers 6002, 5000 and 5001, which the source facade never set itself.
    EXPECT_EQ(0, ziel->SetzePrmListe(&gelesen, 0, 0));
    for (int id : {1000, 2000, 3000, 4000, 7000, 8000, 6001, 6002, 5000, 5001})
        EXPECT_EQ(Hole(*quelle, id), Hole(*ziel, id)) << id;
    int k[30] = {};
    double d[16] = {};
    EXPECT_EQ(0, ziel->HolePrmWerte(4000, k, d));
    EXPECT_EQ(0.125, d[5]);
    char name[256];
    EXPECT_EQ(0, ziel->PrmName(4000, name));
    EXPECT_STREQ("Korrektur_A", name);
    // The set count must follow the loaded block 7000 and not just its stored ints: {1, 2, 9}
    // means two sets.
    EXPECT_EQ(2, ziel->AnzahlSets);
}
