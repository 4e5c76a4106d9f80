// ISO/strength tables: the table itself, its serial form in a parameter
// list, and the facade's tables with block 8000 choosing their variants.

#include "BildEntwicklungInterface1.h"
#include "ISOundEntwStaerkeToFktPrm.h"

#include "PrmTestSupport.h"
#include "SpeicherFehler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using Key = std::vector<int>;

// Builds a table from its serial form: row count, column count, one ISO value per row, then the
// cells row by row. {2, 1, 100, 200, 3, 7} has two rows and one column, with 3 at ISO 100 and 7 at
// ISO 200.
ISOundEntwStaerkeToFktPrm Tabelle(std::vector<int32_t> serie)
{
    ISOundEntwStaerkeToFktPrm t;
    EXPECT_EQ(0, t.SetzeSerie(serie.data(), (long long)serie.size()));
    return t;
}

// Returns the table in its serial form, so tests can compare whole tables as vectors. The second
// size, for doubles, must be set to 0; m starts at -1 so that an unwritten value is noticed.
std::vector<int32_t> Serie(ISOundEntwStaerkeToFktPrm& t)
{
    int n = 0, m = -1;
    EXPECT_EQ(0, t.SerienGroesse(&n, &m));
    EXPECT_EQ(0, m);
    std::vector<int32_t> s(static_cast<std::size_t>(n));
    EXPECT_EQ(0, t.HoleSerie(s.data()));
    return s;
}

// A facade with an empty list attached. Its table calls put their records into liste, where a test
// can read the keys directly.
struct Fassade {
    std::unique_ptr<BildEntwicklungInterface1> be{ErzeugeBildEntwicklungInterface1(0)};
    ProzessPrmListe2 liste;
    Fassade() { EXPECT_EQ(0, be->SetzePrmListe(&liste, 0, 0)); }
};

} // namespace

TEST(IsoStaerkeTabelle, RowOfAnIsoValue)
{
    // The row chosen is the first whose ISO value is not below the one asked for, and the last row
    // serves everything above it: 101 goes to row 1 (400) and 3200 to row 2 (1600). With a single
    // column, the variant is 10 plus the row.
    ISOundEntwStaerkeToFktPrm t = Tabelle({3, 1, 100, 400, 1600, 10, 11, 12});
    const struct {
        int iso;
        int zeile;
    } faelle[] = {{50, 0}, {100, 0}, {101, 1}, {400, 1}, {401, 2}, {1600, 2}, {3200, 2}};
    for (const auto& f : faelle) {
        int zeile = -1;
        EXPECT_EQ(0, t.ZeileFuerIso(f.iso, &zeile));
        EXPECT_EQ(f.zeile, zeile) << f.iso;
        int v = -1;
        t.VarianteFuerIso(f.iso, &v);
        EXPECT_EQ(10 + f.zeile, v);
    }
}

TEST(IsoStaerkeTabelle, LookupLeavesTheValueWhenOffOrOutside)
{
    ISOundEntwStaerkeToFktPrm t = Tabelle({1, 2, 100, 4, 5});
    int v = 77;
    // The second argument 1 switches the table off while column 1 is selected, so the lookup
    // leaves 77. With 0 the same column gives 5.
    t.SetzeAuswahl(1, 1);
    t.VarianteFuerIso(100, &v);
    EXPECT_EQ(77, v);
    t.SetzeAuswahl(1, 0);
    t.VarianteFuerIso(100, &v);
    EXPECT_EQ(5, v);
    // Written straight into the member, because SetzeAuswahl would ignore a column the table
    // lacks. Columns 0 and 1 exist, so the lookup has to notice the 2 itself.
    t.StaerkeAuswahl = 2;
    v = 77;
    t.VarianteFuerIso(100, &v);
    EXPECT_EQ(77, v);
    // A selection out of range leaves the selection.
    t.SetzeAuswahl(0, 0);
    t.SetzeAuswahl(5, 0);
    EXPECT_EQ(0, t.StaerkeAuswahl);

    // An empty table leaves every value it is asked for.
    t.Leeren();
    int zeile = 9, max = 9;
    // An empty table answers with -1 and leaves the output alone, hence the start values 9 and 77.
    // Appending a column fails too, as there is none to copy from.
    EXPECT_EQ(-1, t.ZeileFuerIso(100, &zeile));
    EXPECT_EQ(9, zeile);
    t.VarianteFuerIso(100, &v);
    EXPECT_EQ(77, v);
    EXPECT_EQ(-1, t.Maximum(&max));
    EXPECT_EQ(9, max);
    EXPECT_EQ(-1, t.StaerkeAnfuegen());
    EXPECT_EQ(-1, t.HoleWert(0, 0, &v));
}

TEST(IsoStaerkeTabelle, ColumnsGrowAndShrink)
{
    ISOundEntwStaerkeToFktPrm t = Tabelle({2, 1, 100, 200, 3, 7});
    // The new column copies the last one in every row: 3 becomes 3, 3 and 7 becomes 7, 7.
    EXPECT_EQ(0, t.StaerkeAnfuegen());
    EXPECT_EQ((std::vector<int32_t>{2, 2, 100, 200, 3, 3, 7, 7}), Serie(t));
    int max = 0;
    // The maximum is taken over the cells only; the ISO values 100 and 200 do not count.
    t.Maximum(&max);
    EXPECT_EQ(7, max);

    ISOundEntwStaerkeToFktPrm u = Tabelle({1, 3, 100, 1, 2, 3});
    // Removing column 0 moves the others down, so {1, 2, 3} becomes {2, 3} and index 2 is then out
    // of range.
    EXPECT_EQ(0, u.StaerkeEntfernen(0));
    EXPECT_EQ((std::vector<int32_t>{1, 2, 100, 2, 3}), Serie(u));
    EXPECT_EQ(-1, u.StaerkeEntfernen(2));
    EXPECT_EQ(-1, u.StaerkeEntfernen(-1));
    EXPECT_EQ(0, u.StaerkeEntfernen(1));
    // The last remaining column cannot be removed, so this index is refused although it exists.
    EXPECT_EQ(-1, u.StaerkeEntfernen(0));
    EXPECT_EQ((std::vector<int32_t>{1, 1, 100, 2}), Serie(u));
}

// A set-up to one cell that finds no memory leaves the table it had, never
// its counts new and its cells old.
TEST(IsoStaerkeTabelle, ASetUpWithoutMemoryLeavesTheTable)
{
    const std::vector<int32_t> alt = {2, 2, 100, 400, 1, 2, 3, 4};
    const int32_t iso = 800;
    // Init has to throw for both values of k, and the ASSERT below stops the test if it does not.
    for (long k = 0; k < 2; ++k) {
        ISOundEntwStaerkeToFktPrm t = Tabelle(alt);
        // An id different from the 9 passed to Init, so the check at the end also shows whether
        // the id was changed before the failure.
        t.PrmId = 7;
        bool geworfen = false;
        {
            // The guard lives only in this inner block. The checks after it build vectors and so
            // need memory of their own.
            const speicherfehler::Scharf scharf(k);
            try {
                t.Init(9, "neu", &iso);
            } catch (const std::bad_alloc&) {
                geworfen = true;
            }
        }
        ASSERT_TRUE(geworfen) << k;
        EXPECT_EQ(Serie(t), alt) << k;
        EXPECT_EQ(t.PrmId, 7) << k;
    }
}

TEST(IsoStaerkeTabelle, SerialFormAndItsRefusals)
{
    ISOundEntwStaerkeToFktPrm t = Tabelle({3, 2, 100, 400, 1600, 1, 2, 3, 4, 5, 6});
    // 3 rows and 2 columns take 2 + 3 + 3 * 2 = 11 ints.
    EXPECT_EQ(11u, Serie(t).size());
    int v = 0;
    EXPECT_EQ(0, t.HoleWert(2, 1, &v));
    EXPECT_EQ(6, v);
    EXPECT_EQ(0, t.SetzeWert(1, 0, 9));
    EXPECT_EQ(-1, t.SetzeWert(3, 0, 9));
    EXPECT_EQ(-1, t.SetzeWert(0, 2, 9));

    // Taken after the accepted SetzeWert, so the 9 in row 1 belongs to the state that every
    // refused series must leave in place.
    const std::vector<int32_t> vorher = Serie(t);
    const std::vector<std::vector<int32_t>> falsch = {
        {0, 2},                   // no rows
        {2, 0, 100, 200},         // no columns
        {-1, 3},                  // negative
        {2, 2, 100, 200, 1, 2, 3}, // one cell short
        {1},                      // no column count
    };
    for (const auto& s : falsch) {
        EXPECT_EQ(-1, t.SetzeSerie(s.data(), (long long)s.size()));
        EXPECT_EQ(vorher, Serie(t));
    }
    // This overload gets no length and has to rely on the counts in the array. Zero rows are
    // refused from those two ints alone.
    const int32_t leer[2] = {0, 5};
    EXPECT_EQ(-1, t.SetzeSerie(leer));
    EXPECT_EQ(vorher, Serie(t));
}

TEST(IsoStaerkeTabelle, ListRecordsUnderTheTablesKey)
{
    ISOundEntwStaerkeToFktPrm t = Tabelle({1, 2, 100, 4, 5});
    // Modul and PrmId form the first two parts of a record's key and the variant the third, so
    // this table is stored under {6, 2000, variant}.
    t.Modul = 6;
    t.PrmId = 2000;
    std::strcpy(t.Name, "ID_PCS_PRM");
    ProzessPrmListe2 liste;
    t.SchreibeInListe(&liste, 1);
    ISOundEntwStaerkeToFktPrm andere = Tabelle({1, 1, 50, 0});
    andere.Modul = 6;
    andere.PrmId = 1000;
    andere.SchreibeInListe(&liste, 1);
    t.SchreibeInListe(&liste, 3);
    // Writing variant 1 again removes its old record and puts the new one at the head, which is
    // why 1 stands before 3. The other table's record under PrmId 1000 stays where it was.
    t.SchreibeInListe(&liste, 1);
    EXPECT_EQ((std::vector<Key>{{6, 2000, 1}, {6, 2000, 3}, {6, 1000, 1}}), testsupport::Keys(liste));
    ProzessPrm block;
    EXPECT_EQ(0, liste.GetAt(0, block));
    EXPECT_STREQ("ID_PCS_PRM", block.name);
    EXPECT_EQ(0, block.DPrmLen);

    int varianten[4] = {};
    int n = 0;
    // The variants come in list order, newest first, and are not sorted. Only records under the
    // table's own key count, so the one under 1000 is left out.
    t.VariantenInListe(4, &n, varianten, &liste);
    EXPECT_EQ((std::vector<int>{1, 3}), std::vector<int>(varianten, varianten + n));

    ISOundEntwStaerkeToFktPrm ziel = Tabelle({1, 1, 100, 0});
    ziel.Modul = 6;
    ziel.PrmId = 2000;
    // Column 1 does not exist in this one-column table, but it does in the stored one. Loading
    // replaces the cells and keeps the selection.
    ziel.StaerkeAuswahl = 1;
    EXPECT_EQ(0, ziel.LeseAusListe(&liste, 3));
    EXPECT_EQ(Serie(t), Serie(ziel));
    EXPECT_EQ(1, ziel.StaerkeAuswahl);
    // A variant that is not in the list returns 0 as well, so the return value does not tell
    // whether anything was read.
    EXPECT_EQ(0, ziel.LeseAusListe(&liste, 9));
    EXPECT_EQ(Serie(t), Serie(ziel));

    // A stored record shorter than its counts say leaves the table.
    const int key[3] = {6, 2000, 5};
    // 2 rows and 2 columns need 2 + 2 + 4 = 8 ints, and the record has only 5.
    const int kurz[5] = {2, 2, 100, 200, 1};
    EXPECT_EQ(0, block.Set(3, key, 5, kurz, 0, nullptr, "kurz"));
    liste.PushFront(block);
    EXPECT_EQ(0, ziel.LeseAusListe(&liste, 5));
    EXPECT_EQ(Serie(t), Serie(ziel));

    t.LoescheInListe(&liste, 3);
    t.VariantenInListe(4, &n, varianten, &liste);
    EXPECT_EQ((std::vector<int>{5, 1}), std::vector<int>(varianten, varianten + n));
}

TEST(BildEntwicklungStaerke, Block8000LoadsTheTableVariantAndSelectsTheColumn)
{
    Fassade f;
    const int32_t serie[] = {2, 2, 100, 800, 3, 4, 5, 6};
    EXPECT_EQ(0, f.be->SetzeFktStaerkeTabelle(9, serie));
    EXPECT_EQ(0, f.be->SchreibeFktStaerkeTabelle(9, 3));
    // Replaces the stored table with a single cell, so the two columns counted below can only come
    // from loading variant 3.
    const int32_t klein[] = {1, 1, 100, 0};
    EXPECT_EQ(0, f.be->SetzeFktStaerkeTabelle(9, klein));
    EXPECT_EQ((std::vector<Key>{{6, 1000, 3}}), testsupport::Keys(f.liste));

    f.be->FarbStaerkeGeaendert = false;
    // Two entries of function, variant, column and off flag: function 9 takes variant 3 and column
    // 1 and stays on, function 10 takes variant 0 and column 0 and is switched off. Function f has
    // its table at place f - 1 here, 8 and 7.
    const int eintraege[] = {2, 9, 3, 1, 0, 10, 0, 0, 1};
    f.be->SetzePrmWerte(8000, eintraege, nullptr);
    int n = 0;
    EXPECT_EQ(0, f.be->FktStaerkenAnzahl(9, &n));
    EXPECT_EQ(2, n);
    EXPECT_EQ(1, f.be->FktStaerkeTabellen[8].StaerkeAuswahl);
    EXPECT_EQ(1, f.be->FktStaerkeTabellen[7].Abgeschaltet);
    EXPECT_TRUE(f.be->FarbStaerkeGeaendert);
    EXPECT_FALSE(f.be->FktStaerkeOffen);

    // Function 69 is answered from the table of function 9 and keeps its own number. ISO 500 falls
    // into the row for 800, and column 1 there holds 6.
    int fkt = 69, v = -1;
    EXPECT_EQ(0, f.be->FktStaerkeFuerIso(&fkt, 500, &v));
    EXPECT_EQ(69, fkt);
    EXPECT_EQ(6, v);
    fkt = 10;
    v = 42;
    // The table of function 10 is switched off, so v keeps its 42; the call itself still returns
    // 0.
    EXPECT_EQ(0, f.be->FktStaerkeFuerIso(&fkt, 500, &v));
    EXPECT_EQ(42, v);

    int wert = -1;
    EXPECT_EQ(0, f.be->HoleFktStaerkeAuswahl(9, &wert));
    EXPECT_EQ(3, wert);
    // Block 8000 has no entry for function 11. This call reports that with 4,
    // HoleFktStaerkeAuswahlA and SetzeFktStaerkeAuswahl with 1.
    EXPECT_EQ(4, f.be->HoleFktStaerkeAuswahl(11, &wert));
    int spalte = -1;
    EXPECT_EQ(0, f.be->HoleFktStaerkeAuswahlAB(9, &wert, &spalte));
    EXPECT_EQ(1, spalte);
    EXPECT_EQ(1, f.be->HoleFktStaerkeAuswahlA(11, &wert));

    // Choosing another column for function 9 applies the entries again.
    EXPECT_EQ(0, f.be->SetzeFktStaerkeAuswahl(9, 3, 0));
    EXPECT_EQ(0, f.be->FktStaerkeTabellen[8].StaerkeAuswahl);
    EXPECT_EQ(1, f.be->SetzeFktStaerkeAuswahl(11, 3, 0));
}

TEST(BildEntwicklungStaerke, ColourTransformationChoiceRedirectsFunctions115And116)
{
    Fassade f;
    // For 116 and 115, BildKorrekturInt[28] picks the function that replaces the one asked for.
    // For 116 the value 4 hands the choice to FarbtransformationsArt: 2 leads to 114, just as a
    // direct 2 does, and 4 leads to 54. Function 14 stays as it is.
    const struct {
        int fkt;
        int art;
        int farbArt;
        int ziel;
    } faelle[] = {{116, 2, 0, 114}, {116, 1, 0, 85}, {116, 3, 0, 117}, {116, 0, 0, 54}, {116, 4, 2, 114},
                  {116, 4, 4, 54},  {115, 1, 0, 11}, {115, 4, 0, 115},  {115, 7, 0, 10}, {14, 2, 0, 14}};
    for (const auto& c : faelle) {
        f.be->BildKorrekturInt[28] = c.art;
        f.be->FarbtransformationsArt = c.farbArt;
        int fkt = c.fkt, v = -1;
        EXPECT_EQ(0, f.be->FktStaerkeFuerIso(&fkt, 100, &v));
        EXPECT_EQ(c.ziel, fkt) << c.fkt << " " << c.art;
        // v starts at -1, so the 0 is a value really read from the fresh tables.
        EXPECT_EQ(0, v);
    }
}

TEST(BildEntwicklungStaerke, CellsByIsoAndColumn)
{
    Fassade f;
    const int32_t serie[] = {2, 3, 100, 400, 0, 1, 2, 3, 4, 5};
    EXPECT_EQ(0, f.be->SetzeFktStaerkeTabelle(10, serie));
    int v = 0;
    // Function 54 reads the table set through function 10. Column -1 means the last one, and ISO
    // 300 falls into the row for 400, whose last cell is 5.
    EXPECT_EQ(0, f.be->HoleFktStaerkeWert(54, -1, 300, &v));
    EXPECT_EQ(5, v);
    // Function 18 shares the table too: the 8 written here at ISO 50 lands in the first row and is
    // read back through function 10 at ISO 100.
    EXPECT_EQ(0, f.be->SetzeFktStaerkeWert(18, 0, 50, 8));
    EXPECT_EQ(0, f.be->HoleFktStaerkeWert(10, 0, 100, &v));
    EXPECT_EQ(8, v);
    // A column outside the table gives the value -1, while function 84 below leaves the value
    // untouched. Both calls return 0, so only the value tells the cases apart.
    EXPECT_EQ(0, f.be->HoleFktStaerkeWert(10, 3, 100, &v));
    EXPECT_EQ(-1, v);
    v = 33;
    EXPECT_EQ(0, f.be->HoleFktStaerkeWert(84, 0, 100, &v));
    EXPECT_EQ(33, v);

    EXPECT_EQ(0, f.be->SetzeFktStaerke(10, -1, 0));
    EXPECT_EQ(2, f.be->FktStaerkeTabellen[7].StaerkeAuswahl);
    // Column 5 does not exist, so the selection stays at 2, but the off flag of the same call is
    // still taken over.
    EXPECT_EQ(0, f.be->SetzeFktStaerke(10, 5, 1));
    EXPECT_EQ(2, f.be->FktStaerkeTabellen[7].StaerkeAuswahl);
    EXPECT_EQ(1, f.be->FktStaerkeTabellen[7].Abgeschaltet);

    // A cell outside the table names no variant.
    double d[16] = {};
    int i[16] = {};
    EXPECT_EQ(2, f.be->SetzeFktPrmWerteFuerIso(10, 7, 100, i, d));
    EXPECT_EQ(2, f.be->HoleFktPrmWerteFuerIso(10, 7, 100, i, d));
    EXPECT_EQ(0, f.be->SetzeFktPrmWerteFuerIso(84, 7, 100, i, d));
    EXPECT_EQ(-1, f.be->FktVariante[10]);

    int nI = 0, nD = -1;
    EXPECT_EQ(0, f.be->FktStaerkeTabellenGroesse(10, &nI, &nD));
    // 2 counts, 2 ISO values and 2 * 3 cells make 10 ints. One more column adds a cell per row,
    // which gives 12, and removing column -1, the last, leads back to 10.
    EXPECT_EQ(10, nI);
    EXPECT_EQ(0, nD);
    EXPECT_EQ(0, f.be->FktStaerkeAnfuegen(10));
    EXPECT_EQ(0, f.be->FktStaerkeTabellenGroesse(10, &nI, &nD));
    EXPECT_EQ(12, nI);
    EXPECT_EQ(0, f.be->FktStaerkeEntfernen(10, -1));
    EXPECT_EQ(0, f.be->FktStaerkeTabellenGroesse(10, &nI, &nD));
    EXPECT_EQ(10, nI);
    int max = 0;
    EXPECT_EQ(0, f.be->FktStaerkeTabellenMaximum(10, &max));
    EXPECT_EQ(8, max);
}

TEST(BildEntwicklungStaerke, CopyingAVariantBetweenCells)
{
    Fassade f;
    const int32_t serie[] = {1, 2, 100, 4, 6};
    EXPECT_EQ(0, f.be->SetzeFktStaerkeTabelle(104, serie));
    int nI = 0, nD = 0;
    EXPECT_EQ(0, f.be->FktPrmGroesse(104, &nI, &nD));
    std::vector<int> median(std::size_t(std::max(nI, 1)), 0);
    std::vector<double> dw(std::size_t(std::max(nD, 1)), 0.0);
    EXPECT_EQ(0, f.be->HoleFktPrmWerte(104, 0, median.data(), dw.data()));
    // Makes the values differ from those just read, so that the comparison at the end cannot
    // succeed on defaults.
    median[0] += 5;
    // The cell at column 0 and ISO 100 holds 4, so the values are stored as variant 4 of block
    // 2100.
    EXPECT_EQ(0, f.be->SetzeFktPrmWerteFuerIso(104, 0, 100, median.data(), dw.data()));
    EXPECT_EQ((std::vector<Key>{{2, 2100, 4}}), testsupport::Keys(f.liste));
    // For function 105 the copy changes nothing and still returns 0; the list keeps its single
    // record.
    EXPECT_EQ(0, f.be->KopiereFktVariante(105, 100, 0, 1));
    EXPECT_EQ(1, f.liste.Count());
    // Copies from column 0 to column 1, that is from variant 4 to variant 6. The cells keep their
    // numbers; what is new is the record for variant 6 at the head.
    EXPECT_EQ(0, f.be->KopiereFktVariante(104, 100, 0, 1));
    EXPECT_EQ((std::vector<Key>{{2, 2100, 6}, {2, 2100, 4}}), testsupport::Keys(f.liste));
    std::vector<int> kopie(median.size(), 0);
    EXPECT_EQ(0, f.be->HoleFktPrmWerteFuerIso(104, 1, 100, kopie.data(), dw.data()));
    EXPECT_EQ(median, kopie);
}

TEST(BildEntwicklungStaerke, GroupsAndTheTablesListOperations)
{
    Fassade f;
    int fkts[8] = {};
    int n = 0;
    // A group may contain the function asked for, as with 40, or leave it out, as with 95. The
    // room limits the result, so 113 with room for one gives just 109.
    EXPECT_EQ(0, f.be->FktGruppe(40, 8, &n, fkts));
    EXPECT_EQ((std::vector<int>{55, 92, 54, 112, 53, 40, 38, 18}), std::vector<int>(fkts, fkts + n));
    EXPECT_EQ(0, f.be->FktGruppe(95, 8, &n, fkts));
    EXPECT_EQ((std::vector<int>{7, 81, 96}), std::vector<int>(fkts, fkts + n));
    EXPECT_EQ(0, f.be->FktGruppe(113, 1, &n, fkts));
    EXPECT_EQ((std::vector<int>{109}), std::vector<int>(fkts, fkts + n));
    EXPECT_EQ(0, f.be->FktGruppe(6, 8, &n, fkts));
    EXPECT_EQ(0, n);

    for (int v : {2, 5})
        EXPECT_EQ(0, f.be->SchreibeFktStaerkeTabelle(79, v));
    EXPECT_EQ(0, f.be->SchreibeFktStaerkeTabelle(39, 1));
    // Function 84 adds no record although the call returns 0. The keys below show only the tables
    // of 39 and 79, newest first.
    EXPECT_EQ(0, f.be->SchreibeFktStaerkeTabelle(84, 1));
    EXPECT_EQ((std::vector<Key>{{5, 1400, 1}, {4, 11000, 5}, {4, 11000, 2}}), testsupport::Keys(f.liste));
    EXPECT_EQ(0, f.be->FktStaerkeTabellenInPrmListe(79, 8, &n, fkts));
    EXPECT_EQ((std::vector<int>{5, 2}), std::vector<int>(fkts, fkts + n));
    EXPECT_EQ(0, f.be->LoescheFktStaerkeTabelle(79, 5));
    EXPECT_EQ(0, f.be->FktStaerkeTabellenInPrmListe(79, 8, &n, fkts));
    EXPECT_EQ((std::vector<int>{2}), std::vector<int>(fkts, fkts + n));

    // Without a list nothing is read, written or listed.
    auto ohne = std::unique_ptr<BildEntwicklungInterface1>(ErzeugeBildEntwicklungInterface1(0));
    // The 99 must survive: without a list n is not even set to 0, so a caller has to give it a
    // value beforehand.
    n = 99;
    EXPECT_EQ(0, ohne->SchreibeFktStaerkeTabelle(79, 2));
    EXPECT_EQ(0, ohne->FktStaerkeTabellenInPrmListe(79, 8, &n, fkts));
    EXPECT_EQ(99, n);
}

// A form passed without its length carries counts that sized both arrays:
// counts beyond any real table let std::bad_alloc out of the facade. They
// are refused with 2 and the table kept; a form that fits still sets it.
TEST(BildEntwicklungStaerke, SeriesWithCountsBeyondAnyTableAreRefused)
{
    Fassade f;
    const int32_t gut[] = {2, 2, 100, 800, 3, 4, 5, 6};
    ASSERT_EQ(f.be->SetzeFktStaerkeTabelle(9, gut), 0);
    int n = 0, m = 0;
    EXPECT_EQ(0, f.be->FktStaerkeTabellenGroesse(9, &n, &m));
    ASSERT_EQ(n, 8);
    // Each array has just four ints, so a count that was accepted would lead to reads beyond its
    // end. 2^15 * 2^15 is 2^30 and still fits in an int, so a check for overflow alone would let
    // that row through.
    const int32_t grosse[][4] = {
        {2147483647, 1, 100, 0},
        {1, 2147483647, 100, 0},
        {1 << 29, 1 << 29, 100, 0},
        {1 << 15, 1 << 15, 100, 0},
        {0, 2, 100, 0},
    };
    for (const auto& s : grosse) {
        SCOPED_TRACE(testing::Message() << s[0] << " x " << s[1]);
        EXPECT_EQ(f.be->SetzeFktStaerkeTabelle(9, s), 2);
        // Eight ints suffice only because the table keeps its 2 by 2 form. All cases run on the
        // same facade, so each one also shows that the refusals before it changed nothing.
        std::vector<int32_t> nachher(8);
        EXPECT_EQ(0, f.be->HoleFktStaerkeTabelle(9, nachher.data()));
        EXPECT_EQ(nachher, std::vector<int32_t>(std::begin(gut), std::end(gut)));
    }
}
