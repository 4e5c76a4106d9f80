// Colour calibration entries through a parameter list (added, saved,
// renamed, chosen, removed), the automatic entry choice by mode, the
// colour-balance and light transfers to the worker sets, and the automatic
// blinking-pixel strength.

#include "BildEntwicklungInterface1.h"

#include "RalixFarbtransformationsInterface1.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSechs[6] = {89, 10, 11, 12, 13, 115};

struct Facade {
    ProzessPrmListe2 liste, fmListe;
    std::unique_ptr<BildEntwicklungInterface1> be{ErzeugeBildEntwicklungInterface1(0)};
    explicit Facade(int sets = 1)
    {
        EXPECT_EQ(0, be->SetzePrmListe(&liste, 0, 0));
        if (sets > 1) {
            const int p[3] = {0, sets, 0};
            be->SetzePrmWerte(7000, p, nullptr);
        }
    }
    // One ISO row (100) and the given cells of one function's table.
    void Tabelle(int fkt, const std::vector<int>& zellen)
    {
        std::vector<int> serie = {1, int(zellen.size()), 100};
        serie.insert(serie.end(), zellen.begin(), zellen.end());
        EXPECT_EQ(0, be->SetzeFktStaerkeTabelle(fkt, serie.data()));
    }
    // Block 8000 entries {function, table variant 0, column 0, on}.
    void Auswahl(const std::vector<int>& fkts)
    {
        std::vector<int> w = {int(fkts.size())};
        for (int f : fkts)
            w.insert(w.end(), {f, 0, 0, 0});
        be->SetzePrmWerte(8000, w.data(), nullptr);
    }
    int Spalten(int fkt)
    {
        int n = 0;
        EXPECT_EQ(0, be->FktStaerkenAnzahl(fkt, &n));
        return n;
    }
    std::string Name(int fkt, int spalte)
    {
        char name[BildEntwicklungInterface1::kNameGroesse] = {};
        EXPECT_EQ(0, be->HoleFktPrmNameFuerIso(fkt, spalte, 0, name));
        return name;
    }
    int Zelle(int fkt, int spalte)
    {
        int v = -1;
        EXPECT_EQ(0, be->HoleFktStaerkeWert(fkt, spalte, 0, &v));
        return v;
    }
};

} // namespace

TEST(KalibrierEintrag, ChoiceByMode)
{
    Facade f;
    f.Tabelle(89, {0, 1, 2});
    struct Fall {
        int modus;
        int index;  // SensorKalibIndex afterwards
    };
    // -3 only records the mode; a fixed index must name a column.
    const Fall faelle[] = {{-3, -1}, {2, 2}, {3, 2}, {-5, 2}, {0, 0}, {-1, 2}};
    for (const Fall& c : faelle) {
        SCOPED_TRACE(c.modus);
        f.be->BildKorrekturInt[21] = c.modus;
        ASSERT_EQ(f.be->SensorKalibrierungAktualisieren(), 0);
        EXPECT_EQ(f.be->SensorKalibIndex, c.index);
        EXPECT_EQ(f.be->SensorKalibModus, c.modus);
    }

    // Nearest entry with one column: 0; unchanged gains choose nothing again.
    Facade g;
    g.be->BildKorrekturInt[21] = -2;
    EXPECT_EQ(0, g.be->SensorKalibrierungAktualisieren());
    EXPECT_EQ(g.be->SensorKalibIndex, 0);
    g.be->SensorKalibIndex = 5;
    EXPECT_EQ(0, g.be->SensorKalibrierungAktualisieren());
    EXPECT_EQ(g.be->SensorKalibIndex, 5);
    g.be->BildKorrekturDouble[0] = 1.5;
    EXPECT_EQ(0, g.be->SensorKalibrierungAktualisieren());
    EXPECT_EQ(g.be->SensorKalibIndex, 0);
    double weiss[3] = {};
    EXPECT_EQ(0, g.be->HoleFarbKennwerte(weiss, nullptr, nullptr, nullptr));
    EXPECT_EQ(weiss[0], 1.5);
}

TEST(KalibrierEintrag, AddedSavedRenamedChosenAndRemovedThroughTheList)
{
    Facade f;
    f.Tabelle(11, {4});
    f.Tabelle(12, {6});
    // Function 115 names variants of the PCS block like function 10; in use
    // with variants of its own, the two keep apart.
    f.Tabelle(115, {9});
    f.Auswahl({89, 10, 11, 12, 13, 115});
    const std::vector<double> tafel = {0.2, 0.3, 0.4, 0.5, 0.5, 0.5, 0.8, 0.6, 0.3};
    DVektor daten(int(tafel.size()));
    daten.data = tafel;

    // Without a list in the colour management there is nothing to fit.
    EXPECT_EQ(f.be->FuegeSensorKalibrierungHinzu(daten, 0, 0, 0, 0), 4);
    EXPECT_EQ(f.Spalten(89), 1);

    EXPECT_EQ(0, f.be->SetzeFarbmanagementPrmListe(&f.fmListe));
    ASSERT_EQ(f.be->FuegeSensorKalibrierungHinzu(daten, 0, 0, 0, 0), 0);
    // The light, the PCS matrix and the pair matrices in use gain the entry
    // just before the working entry; unused tables stay as they were.
    for (int fkt : {89, 10, 11, 12, 115})
        EXPECT_EQ(f.Spalten(fkt), 2) << fkt;
    EXPECT_EQ(f.Spalten(13), 1);
    EXPECT_EQ(f.Zelle(11, 0), 5);
    EXPECT_EQ(f.Zelle(11, 1), 4);
    EXPECT_EQ(f.Name(11, 0), "[SK5]");
    EXPECT_EQ(f.Name(12, 0), "[SK7]");
    EXPECT_EQ(f.Name(89, 0), "[SK1]");
    EXPECT_EQ(f.Name(115, 0), "[SK10]");
    EXPECT_EQ(f.be->SensorKalibIndex, 0);

    // Saving turns the working entry into a stored one with a name cut to a
    // block name's length.
    const std::string lang(300, 'x');
    ASSERT_EQ(f.be->SichereSensorKalibrierung(lang.c_str(), 0, CIE_XYZ(0.95, 1.0, 1.09)), 0);
    for (int fkt : kSechs)
        EXPECT_EQ(f.Spalten(fkt), fkt == 13 ? 2 : 3) << fkt;
    EXPECT_EQ(f.Name(89, 1), std::string(255, 'x'));
    EXPECT_EQ(f.Name(10, 1), std::string(255, 'x'));
    // The new working entry points to copies of its variants.
    EXPECT_NE(f.Zelle(89, 2), f.Zelle(89, 1));

    ASSERT_EQ(f.be->BenenneSensorKalibrierung(0, "Kunstlicht"), 0);
    EXPECT_EQ(f.Name(89, 0), "Kunstlicht");
    EXPECT_EQ(f.Name(10, 0), "Kunstlicht");

    f.be->BildKorrekturInt[21] = 1;
    EXPECT_EQ(0, f.be->SensorKalibrierungAktualisieren());
    EXPECT_EQ(f.be->SensorKalibIndex, 1);
    // The chosen entry is the strength column of all six functions.
    for (int fkt : kSechs) {
        int variante = -1, spalte = -1;
        EXPECT_EQ(0, f.be->HoleFktStaerkeAuswahlAB(fkt, &variante, &spalte));
        EXPECT_EQ(spalte, 1) << fkt;
        EXPECT_EQ(variante, 0) << fkt;
    }

    // Removing entry 0 of three: entries 1 and 2 move down, the last column
    // goes.
    EXPECT_EQ(f.be->LoescheSensorKalibrierung(3), 2);
    EXPECT_EQ(f.be->LoescheSensorKalibrierung(-1), 2);
    ASSERT_EQ(f.be->LoescheSensorKalibrierung(0), 0);
    EXPECT_EQ(f.Spalten(89), 2);
    EXPECT_EQ(f.Name(89, 0), std::string(255, 'x'));
    EXPECT_EQ(f.Name(10, 0), std::string(255, 'x'));
    // With fewer than two columns nothing is removed.
    Facade g;
    EXPECT_EQ(g.be->LoescheSensorKalibrierung(0), 2);
}

TEST(KalibrierEintrag, SensorMatrixTakesTheMonitorOutOfTheTotal)
{
    Facade f;
    const int monitor[3] = {3, 3, 1};
    const double einheit[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    EXPECT_EQ(0, f.be->SetzeFktPrmWerte(9, 0, monitor, einheit));
    DMatrix gesamt(3, 3);
    gesamt.data = {2, 0, 0, 0, 3, 0, 0, 0, 4};
    ASSERT_EQ(f.be->SensorMatrixVerrechnenArbeit(gesamt), 0);
    DMatrix zurueck;
    EXPECT_EQ(0, f.be->HoleGesamtMatrix(&zurueck));
    ASSERT_EQ(zurueck.rows, 3);
    ASSERT_EQ(zurueck.columns, 3);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(zurueck.data[std::size_t(i)], gesamt.data[std::size_t(i)], 1e-3) << i;
}

// The colour blocks hold at most three rows of 50 columns: a wider total is
// refused and no entry changes (it used to be copied past the work room).
TEST(KalibrierEintrag, SensorMatrixRefusesATotalTheBlocksCannotHold)
{
    const struct {
        int spalten, ergebnis;
    } faelle[] = {{3, 0}, {50, 0}, {51, 2}, {100, 2}, {200, 2}};
    for (const auto& c : faelle) {
        SCOPED_TRACE(c.spalten);
        Facade f;
        const int monitor[3] = {3, 3, 1};
        const double einheit[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        EXPECT_EQ(0, f.be->SetzeFktPrmWerte(9, 0, monitor, einheit));
        auto werte = [&] {
            std::vector<double> alle;
            for (int fkt : {10, 11, 12, 13, 115}) {
                std::vector<int> iw(64);
                std::vector<double> dw(512);
                EXPECT_EQ(0, f.be->HoleFktPrmWerteFuerIso(fkt, -1, 0, iw.data(), dw.data()));
                alle.insert(alle.end(), iw.begin(), iw.end());
                alle.insert(alle.end(), dw.begin(), dw.end());
            }
            return alle;
        };
        const std::vector<double> vorher = werte();
        DMatrix gesamt(3, c.spalten);
        for (std::size_t i = 0; i < gesamt.data.size(); ++i)
            gesamt.data[i] = 0.5 + double(i % 7);
        EXPECT_EQ(f.be->SensorMatrixVerrechnenArbeit(gesamt), c.ergebnis);
        DMatrix zurueck;
        EXPECT_EQ(0, f.be->HoleGesamtMatrix(&zurueck));
        if (c.ergebnis != 0) {
            EXPECT_EQ(werte(), vorher);
            EXPECT_NE(zurueck.columns, c.spalten);
        } else if (c.spalten == 3) {
            // A wider total fits the blocks but not the type-1 matrix, which
            // the colour objects keep at three columns.
            ASSERT_EQ(zurueck.columns, c.spalten);
            for (std::size_t i = 0; i < gesamt.data.size(); ++i)
                EXPECT_NEAR(zurueck.data[i], gesamt.data[i], 1e-3) << i;
        }
    }
}

// A new entry takes the variant after each table's largest cell: a cell of
// the largest int has none, so adding and saving refuse with 2 and no table
// changes (the next number used to overflow).
TEST(KalibrierEintrag, LargestCellWithoutSuccessorRefusesAddAndSave)
{
    const std::vector<double> tafel = {0.2, 0.3, 0.4, 0.5, 0.5, 0.5, 0.8, 0.6, 0.3};
    DVektor daten(int(tafel.size()));
    daten.data = tafel;
    for (int fkt : {89, 10, 12})
        for (bool sichern : {false, true}) {
            SCOPED_TRACE(testing::Message() << fkt << (sichern ? " save" : " add"));
            Facade f;
            f.Tabelle(12, {6});
            f.Tabelle(fkt, {2147483647});
            f.Auswahl({89, 10, 11, 12, 13, 115});
            EXPECT_EQ(0, f.be->SetzeFarbmanagementPrmListe(&f.fmListe));
            std::vector<int> vorher;
            for (int g : kSechs)
                vorher.insert(vorher.end(), {f.Spalten(g), f.Zelle(g, 0)});
            EXPECT_EQ(sichern ? f.be->SichereSensorKalibrierung("x", 0, CIE_XYZ(0.95, 1.0, 1.09))
                              : f.be->FuegeSensorKalibrierungHinzu(daten, 0, 0, 0, 0),
                      2);
            std::vector<int> nachher;
            for (int g : kSechs)
                nachher.insert(nachher.end(), {f.Spalten(g), f.Zelle(g, 0)});
            EXPECT_EQ(nachher, vorher);
        }
}

TEST(KalibrierEintrag, BalanceAndLightReachEverySetOnlyWhenChanged)
{
    Facade f(3);
    EXPECT_EQ(0, f.be->Farbabgleich());
    EXPECT_EQ(0, f.be->Lichtabgleich());
    int iw[4] = {};
    double dw[10] = {};
    // A set whose values drifted keeps them while nothing changed.
    const int fremd[2] = {7, 7};
    const double fremdD[4] = {9, 9, 9, 9};
    f.be->SetFarbtransformation[2]->SetzePrmWerte(8000, fremd, fremdD);
    EXPECT_EQ(0, f.be->Farbabgleich());
    f.be->SetFarbtransformation[2]->HolePrmWerte(8000, iw, dw);
    EXPECT_EQ(dw[3], 9.0);
    // A change of double 9 alone is sent to every set.
    f.be->BildKorrekturDouble[9] = 1.25;
    EXPECT_EQ(0, f.be->Farbabgleich());
    for (int i = 0; i < 3; ++i) {
        f.be->SetFarbtransformation[i]->HolePrmWerte(8000, iw, dw);
        EXPECT_EQ(dw[3], 1.25) << i;
        EXPECT_EQ(iw[0], f.be->BildKorrekturInt[14]) << i;
    }

    // Light: new gains go out as doubles 0 .. 2 while 5 .. 7 stay the sets'
    // own; a new light (doubles 10 .. 13) puts the gains into 5 .. 7 too.
    int li[3] = {};
    double ld[10] = {};
    f.be->SetFarbtransformation[1]->HolePrmWerte(9000, li, ld);
    const double eigen5 = ld[5];
    f.be->BildKorrekturDouble[0] = 1.8;
    EXPECT_EQ(0, f.be->Lichtabgleich());
    f.be->SetFarbtransformation[1]->HolePrmWerte(9000, li, ld);
    EXPECT_EQ(ld[0], 1.8);
    EXPECT_EQ(ld[5], eigen5);
    f.be->BildKorrekturDouble[12] = 0.5;
    EXPECT_EQ(0, f.be->Lichtabgleich());
    f.be->SetFarbtransformation[1]->HolePrmWerte(9000, li, ld);
    EXPECT_EQ(ld[5], 1.8);
    EXPECT_EQ(ld[8], 0.5);

    // A new set count makes both go out again to all sets.
    const int vier[3] = {0, 4, 0};
    f.be->SetzePrmWerte(7000, vier, nullptr);
    EXPECT_EQ(0, f.be->Farbabgleich());
    f.be->SetFarbtransformation[3]->HolePrmWerte(8000, iw, dw);
    EXPECT_EQ(dw[3], 1.25);
}

TEST(KalibrierEintrag, BlinkingStrengthFollowsTheIsoValue)
{
    Facade f;
    f.be->BildKorrekturInt[15] = 100;
    f.be->BildKorrekturInt[16] = 400;
    f.be->BildKorrekturInt[17] = 1600;
    f.be->BildInOutInt[4] = 800;
    // Function 5 without an entry in block 8000.
    EXPECT_EQ(f.be->BlinkerStaerkeWaehlen(), 1);
    f.Auswahl({5});
    EXPECT_EQ(f.be->BlinkerStaerkeWaehlen(), 0);
    // The level is the strength column; the table variant stays.
    int variante = -1, spalte = -1;
    EXPECT_EQ(0, f.be->HoleFktStaerkeAuswahlAB(5, &variante, &spalte));
    EXPECT_EQ(spalte, 1);
    EXPECT_EQ(variante, 0);
    f.be->BildInOutInt[4] = 2000;
    EXPECT_EQ(f.be->BlinkerStaerkeWaehlen(), 0);
    EXPECT_EQ(0, f.be->HoleFktStaerkeAuswahlAB(5, &variante, &spalte));
    EXPECT_EQ(spalte, 2);
    f.be->BildInOutInt[4] = 50;
    EXPECT_EQ(f.be->BlinkerStaerkeWaehlen(), 0);
    EXPECT_EQ(0, f.be->HoleFktStaerkeAuswahlAB(5, &variante, &spalte));
    EXPECT_EQ(spalte, 2);
}
