/*
 * Tests how the colour management's settings travel as numbered parameter blocks between the
 * object and a list. Fuellen sets the twelve blocks by id and Lesen reads one back, so a test can
 * compare the state of two objects or of one object before and after a call. In the list a block
 * is found by a key of 10, the block id and an index, which lets several variants of one block
 * stand side by side. Blocks whose counts and contents disagree are refused as a whole, while a
 * short block of fixed layout is taken as far as it goes.
 */
#include "RalixFarbmanagementInterface1.h"

#include "PrmTestSupport.h"
#include "ProzessPrmListe2.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testsupport::Block;
using testsupport::Keys;

// Every block filled with values that differ from the defaults.
void Fuellen(RalixFarbmanagementInterface1& f)
{
    const int b0[5] = {1, 2, 3, 4, 5};
    f.SetzePrmWerte(0, b0, nullptr);
    const int b6[4] = {6, 7, 8, 9};
    f.SetzePrmWerte(6, b6, nullptr);
    // 400 to 420 in steps of 10 is three samples, which for the triples means nine values.
    const int grid[3] = {400, 420, 10};
    const double tri[9] = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9};
    f.SetzePrmWerte(1, grid, tri);
    const double tri2[9] = {1.1, 1.2, 1.3, 1.4, 1.5, 1.6, 1.7, 1.8, 1.9};
    f.SetzePrmWerte(2, grid, tri2);
    const double licht[3] = {50, 60, 70};
    f.SetzePrmWerte(3, grid, licht);
    const double scale = 2.5;
    // This has to follow block 3, because setting the illuminant puts the scale back to 1.
    f.SetzePrmWerte(11, nullptr, &scale);
    const int fgrid[3] = {500, 510, 5};
    const double filter[3] = {0.9, 0.8, 0.7};
    f.SetzePrmWerte(4, fgrid, filter);
    // The first two ints are rows and columns, 2 * 3 = 6 samples. The last sample is above the
    // 16-bit range on purpose.
    const int b5[4] = {2, 3, 1, 4};
    const double samples[6] = {4000, 5000, 1234, 2345, 9999, 70000.5};
    f.SetzePrmWerte(5, b5, samples);
    const int b7[2] = {17, 3};
    const double d7[7] = {0.95, 1, 1.09, 6504, 0.2, 0.7, 0.1};
    f.SetzePrmWerte(7, b7, d7);
    const int b8[4] = {2, 1, 42, 3};
    const double xyz[6] = {0.1, 0.2, 0.3, 0.95, 1.0, 1.08};
    f.SetzePrmWerte(8, b8, xyz);
    const int b9[1] = {2};
    const double rgb[6] = {10, 20, 30, 400, 500, 600};
    f.SetzePrmWerte(9, b9, rgb);
    // The count, nine reserved ints and then the mask itself, here 0, 1, 0: for a count of n the
    // block has 10 + n ints.
    const int b10[13] = {3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0};
    f.SetzePrmWerte(10, b10, nullptr);
}

struct Werte {
    std::vector<int> i;
    std::vector<double> d;
    bool operator==(const Werte&) const = default;
};

Werte Lesen(RalixFarbmanagementInterface1& f, int id)
{
    int ni = 0, nd = 0;
    f.PrmGroesse(id, &ni, &nd);
    // One spare element each, filled with -7. It shows a write past the stated size as a
    // difference between two readings, and it gives an empty part a valid pointer.
    Werte w{std::vector<int>(ni + 1, -7), std::vector<double>(nd + 1, -7.0)};
    EXPECT_EQ(f.HolePrmWerte(id, w.i.data(), w.d.data()), 0);
    return w;
}

TEST(FarbmanagementBloecke, VersionAndSizes)
{
    RalixFarbmanagementInterface1 f;
    int a = 0, b = 0, c = 0;
    EXPECT_EQ(f.Version(&a, &b, &c), 0);
    EXPECT_EQ(std::vector<int>({a, b, c}), std::vector<int>({1, 9, 25}));

    std::vector<double> rgb(72, 1.0);
    const int n9[1] = {24};
    f.SetzePrmWerte(9, n9, rgb.data());
    std::vector<int> maske(34, 0);
    maske[0] = 24;
    f.SetzePrmWerte(10, maske.data(), nullptr);
    int ni = 0, nd = 0;
    f.PrmGroesse(9, &ni, &nd);
    EXPECT_EQ(ni, 1);
    EXPECT_EQ(nd, 72);
    f.PrmGroesse(10, &ni, &nd);
    EXPECT_EQ(ni, 34);
    EXPECT_EQ(nd, 0);
    // 12 is one past the last id and yields the larger counts of both kinds: 34 ints as in block
    // 10 and 72 doubles as in block 9. Buffers of that size hold either block.
    f.PrmGroesse(12, &ni, &nd);
    EXPECT_EQ(ni, 34);
    EXPECT_EQ(nd, 72);
}

TEST(FarbmanagementBloecke, RenamedIlluminantKeepsStandardName)
{
    RalixFarbmanagementInterface1 f;
    char name[256];
    f.SetzePrmName(3, "Mein Licht");
    // Block 11 shows the name given to block 3, while its standard name stays its own.
    f.PrmName(11, name);
    EXPECT_STREQ(name, "Mein Licht");
    f.PrmStandardName(11, name);
    EXPECT_STREQ(name, "IDFM_LICHT_SPEKTRUM_PLUS_PRM");
    f.PrmName(0, name);
    EXPECT_STREQ(name, "IDFM_SPEKTREN_AUSWAHL_PRM");
    f.PrmName(12, name);
    EXPECT_STREQ(name, "IDFM_UNBEKANNT_PRM");

    int id = 99;
    // The search goes by the standard names: a name given by the user is not found, and the id
    // keeps its earlier value.
    f.PrmNameZuId(&id, "Mein Licht");
    EXPECT_EQ(id, 99);
    f.PrmNameZuId(&id, "IDFM_A_VEKTOR_PRM");
    EXPECT_EQ(id, 10);

    // A null name brings the standard name back.
    f.SetzePrmName(3, nullptr);
    f.PrmName(3, name);
    EXPECT_STREQ(name, "IDFM_LICHT_SPEKTRUM_PRM");
    std::string lang(400, 'x');
    f.SetzePrmName(8, lang.c_str());
    // 255 characters and the terminator fill the buffer of 256, so a caller's buffer must not be
    // smaller.
    f.PrmName(8, name);
    EXPECT_EQ(std::string(name), std::string(255, 'x'));
}

TEST(FarbmanagementBloecke, AllBlocksRoundTripUnderTheirIndex)
{
    RalixFarbmanagementInterface1 quelle;
    Fuellen(quelle);
    ProzessPrmListe2 liste;
    quelle.SchreibeAllePrmBloecke(&liste, 2);
    EXPECT_EQ(liste.Count(), 12);

    RalixFarbmanagementInterface1 ziel;
    std::vector<Werte> vorher;
    for (int id = 0; id < 12; ++id)
        vorher.push_back(Lesen(ziel, id));
    // The list holds index 2 only. Asking for index 3 returns 1 and may not change anything.
    for (int id = 0; id < 12; ++id)
        EXPECT_EQ(ziel.LesePrmBlock(id, 3, &liste), 1) << id;
    for (int id = 0; id < 12; ++id)
        EXPECT_EQ(Lesen(ziel, id), vorher[id]) << id;

    ziel.LeseAllePrmBloecke(&liste, 2);
    for (int id = 0; id < 12; ++id) {
        EXPECT_EQ(Lesen(ziel, id), Lesen(quelle, id)) << id;
        EXPECT_EQ(ziel.PrmIndex[id], 2) << id;
    }
    // Samples saturate rather than wrap.
    EXPECT_EQ(ziel.TafelSpektren->data[5], 65535);
    // The scale survives only if block 11 takes effect after block 3, which resets it.
    EXPECT_DOUBLE_EQ(ziel.LichtSkalierung, 2.5);
}

TEST(FarbmanagementBloecke, RewrittenKeyStaysOnceAtTheHead)
{
    RalixFarbmanagementInterface1 f;
    ProzessPrmListe2 liste;
    f.SchreibePrmBlock(7, 1, &liste);
    f.SchreibePrmBlock(8, 1, &liste);
    f.SchreibePrmBlock(7, 1, &liste);
    // Writing block 7 again removes its earlier entry and puts the new one at the head, ahead of
    // block 8.
    EXPECT_EQ(Keys(liste), (std::vector<std::vector<int>>{{10, 7, 1}, {10, 8, 1}}));
    EXPECT_EQ(f.PrmIndex[7], 1);
    f.LoeschePrmBlock(7, 1, &liste);
    EXPECT_EQ(Keys(liste), (std::vector<std::vector<int>>{{10, 8, 1}}));
}

TEST(FarbmanagementBloecke, IndicesOfAnIdSortedOrInListOrder)
{
    RalixFarbmanagementInterface1 f;
    ProzessPrmListe2 liste;
    // Blocks are pushed to the front, so the list runs from f back to a. b has a different first
    // key number, d has no index and e another id; only f, c and a match, with 5, 1 and 3.
    liste.PushFront(Block("a", {10, 7, 3}));
    liste.PushFront(Block("b", {1, 7, 9}));
    liste.PushFront(Block("c", {10, 7, 1}));
    liste.PushFront(Block("d", {10, 7}));
    liste.PushFront(Block("e", {10, 8, 4}));
    liste.PushFront(Block("f", {10, 7, 5}));
    int idx[8] = {}, n = -1;
    f.PrmBloeckeInListe(7, 8, &n, idx, &liste);
    EXPECT_EQ(std::vector<int>(idx, idx + n), (std::vector<int>{1, 3, 5}));
    f.PrmBloeckeInListeUnsortiert(7, 8, &n, idx, &liste);
    EXPECT_EQ(std::vector<int>(idx, idx + n), (std::vector<int>{5, 1, 3}));
    // With room for two, the first two matches in list order are taken, 5 and 1, and only then
    // sorted. The result is therefore 1 and 5, not the two smallest indices.
    f.PrmBloeckeInListe(7, 2, &n, idx, &liste);
    EXPECT_EQ(std::vector<int>(idx, idx + n), (std::vector<int>{1, 5}));
}

TEST(FarbmanagementBloecke, IlluminantBlockResetsTheScale)
{
    RalixFarbmanagementInterface1 f;
    const int grid[3] = {400, 410, 10};
    const double licht[2] = {1, 2};
    const double scale = 2.5;
    f.SetzePrmWerte(3, grid, licht);
    f.SetzePrmWerte(11, nullptr, &scale);
    EXPECT_DOUBLE_EQ(f.LichtSkalierung, 2.5);
    f.SetzePrmWerte(3, grid, licht);
    EXPECT_DOUBLE_EQ(f.LichtSkalierung, 1.0);
    // Values set directly belong to no stored block, which the index -1 expresses.
    EXPECT_EQ(f.PrmIndex[3], -1);
}

TEST(FarbmanagementBloecke, IdListReportsAFullCapacity)
{
    RalixFarbmanagementInterface1 f;
    int ids[20] = {}, n = 0;
    // 1 says that the ids did not fit; the first five are delivered all the same.
    EXPECT_EQ(f.PrmIdListe(5, &n, ids), 1);
    EXPECT_EQ(std::vector<int>(ids, ids + n), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(f.PrmIdListe(20, &n, ids), 0);
    EXPECT_EQ(n, 12);
    EXPECT_EQ(ids[11], 11);
}

// Blocks whose counts promise more than they carry, or grids no spectrum
// can have: nothing may change and nothing may be read past the block.
TEST(FarbmanagementBloecke, BlocksShortOfTheirCountsAreRefused)
{
    struct Fall {
        const char* was;
        ProzessPrm block;
        int id;
    };
    // The expected sizes follow from the counts: 400 to 700 in steps of 10 needs 31 values, a 31 x
    // 25 chart 775 samples, 24 triples 72 values and a mask of 24 entries 34 ints.
    const Fall faelle[] = {
        {"grid with too few values", Block("x", {10, 3, 0}, {400, 700, 10}, {1, 2, 3}), 3},
        {"zero step", Block("x", {10, 4, 0}, {400, 700, 0}, {1}), 4},
        {"end below start", Block("x", {10, 1, 0}, {700, 400, 10}, std::vector<double>(93, 1.0)), 1},
        {"grid without its ints", Block("x", {10, 2, 0}, {400, 410}, std::vector<double>(6, 1.0)), 2},
        {"chart short of its samples", Block("x", {10, 5, 0}, {31, 25, 0, 4}, std::vector<double>(30, 1.0)), 5},
        {"XYZ list short of its count", Block("x", {10, 8, 0}, {24, 0, 0, 3}, std::vector<double>(71, 1.0)), 8},
        {"negative count", Block("x", {10, 9, 0}, {-1}, {}), 9},
        {"mask short of its count", Block("x", {10, 10, 0}, {24, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}), 10},
    };
    for (const Fall& fall : faelle) {
        RalixFarbmanagementInterface1 f;
        // With known contents in place, even a partial takeover of a refused block shows up in the
        // comparison.
        Fuellen(f);
        const Werte vorher = Lesen(f, fall.id);
        ProzessPrmListe2 liste;
        liste.PushFront(fall.block);
        EXPECT_EQ(f.LesePrmBlock(fall.id, 0, &liste), 1) << fall.was;
        EXPECT_EQ(Lesen(f, fall.id), vorher) << fall.was;
        char name[256];
        f.PrmName(fall.id, name);
        // The name comes with the block, so a refusal must not take it over either.
        EXPECT_STRNE(name, "x") << fall.was;
    }
}

TEST(FarbmanagementBloecke, ShortFixedBlockKeepsTheMissingValues)
{
    RalixFarbmanagementInterface1 f;
    Fuellen(f);
    ProzessPrmListe2 liste;
    liste.PushFront(Block("kurz", {10, 7, 0}, {33}, {0.5}));
    // Here the layout is fixed and no count promises more, so reading succeeds with one int and
    // one double, and the remaining fields keep what Fuellen gave them.
    EXPECT_EQ(f.LesePrmBlock(7, 0, &liste), 0);
    EXPECT_EQ(f.KalibrierNummer, 33);
    EXPECT_EQ(f.ZielweissKennung, 3);
    EXPECT_DOUBLE_EQ(f.Zielweiss.X, 0.5);
    EXPECT_DOUBLE_EQ(f.Zielweiss.Y, 1.0);
    EXPECT_DOUBLE_EQ(f.ZielweissGesetzt.X, 0.5);
}

TEST(FarbmanagementBloecke, OwnListIsReadOnAttachAndServesTheSuffixForms)
{
    RalixFarbmanagementInterface1 quelle;
    Fuellen(quelle);
    ProzessPrmListe2 liste;
    quelle.SchreibeAllePrmBloecke(&liste, 0);

    RalixFarbmanagementInterface1 f;
    // Without a list of its own the object has nowhere to write; the call returns 0 and does
    // nothing else that shows.
    EXPECT_EQ(f.SchreibePrmBlockEigeneListe(1, 0), 0);
    f.SetzeEigeneListe(&liste);
    ProzessPrmListe* eigene = nullptr;
    f.HoleEigeneListe(&eigene);
    EXPECT_EQ(eigene, &liste);
    // No read was requested: attaching the list already loaded its blocks.
    EXPECT_EQ(Lesen(f, 2), Lesen(quelle, 2));
    // Writing under index 4 adds a second set beside the one under index 0, so deleting index 4
    // later leaves one.
    f.SchreibeAllePrmBloeckeEigeneListe(4);
    int idx[4] = {}, n = 0;
    f.PrmBloeckeInEigenerListe(9, 4, &n, idx);
    EXPECT_EQ(std::vector<int>(idx, idx + n), (std::vector<int>{0, 4}));
    f.LoeschePrmBlockEigeneListe(9, 4);
    f.PrmBloeckeInEigenerListe(9, 4, &n, idx);
    EXPECT_EQ(n, 1);
}

} // namespace

// Every int the mask block's size names is written on reading: the
// reserved ones between the count and the mask as 0, not left to whatever
// the caller's array held (a stored block would otherwise carry it).
TEST(FarbmanagementBloecke, MaskBlockWritesItsReservedInts)
{
    RalixFarbmanagementInterface1 f;
    Fuellen(f);
    const Werte w = Lesen(f, 10);
    // 13 ints for a mask of three, plus the spare element from Lesen. The fatal check protects the
    // iterators and the index below.
    ASSERT_EQ(w.i.size(), 14u);
    EXPECT_EQ(std::vector<int>(w.i.begin(), w.i.begin() + 13),
              (std::vector<int>{3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}));
    EXPECT_EQ(w.i[13], -7) << "nothing past the block";
}
