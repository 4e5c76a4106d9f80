// Settings that must not outlive what replaced them: a new parameter list,
// the strength table a function follows, the block-8000 selection a
// calibration entry is stored under, and a new defect template.

#include "BildEntwicklungInterface1.h"
#include "ISOundEntwStaerkeToFktPrm.h"
#include "RalixPiezoScanKalibrierungsInterface1.h"
#include "SyntheticFrames.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using BE = BildEntwicklungInterface1;

std::unique_ptr<BE> Neu(ProzessPrmListe2* liste)
{
    std::unique_ptr<BE> be(ErzeugeBildEntwicklungInterface1(0));
    if (liste)
        EXPECT_EQ(0, be->SetzePrmListe(liste, 0, 0));
    return be;
}

// A function list or block 8000 as block values: the count, then the
// entries' four ints.
std::vector<int> Werte(const std::vector<std::array<int, 4>>& eintraege)
{
    std::vector<int> w{int(eintraege.size())};
    for (const auto& e : eintraege)
        w.insert(w.end(), e.begin(), e.end());
    return w;
}

// Stores a block under a variant of the list through a facade of its own.
void Speichern(ProzessPrmListe2& liste, int id, int variante, const std::vector<int>& werte)
{
    std::unique_ptr<BE> be = Neu(&liste);
    be->SetzePrmWerte(id, werte.data(), nullptr);
    EXPECT_EQ(0, be->SchreibePrmBlockInPrmListe(id, variante));
}

// The variant the parameter preparation gives a function's list entry.
int Vorbereitet(BE& be, int fkt)
{
    be.ErgebnisAnzahl = 0;
    EXPECT_EQ(0, be.ProcessingPrm());
    for (int k = 0; k < be.ErgebnisAnzahl; ++k)
        if (be.ErgebnisListe[k][0] == fkt && be.ErgebnisListe[k][2] == -2)
            return be.ErgebnisListe[k][1];
    ADD_FAILURE() << "function " << fkt << " not prepared";
    return -100;
}

int Spalten(ProzessPrmListe2& liste, int prmId, int variante)
{
    ISOundEntwStaerkeToFktPrm t;
    t.Modul = 6;
    t.PrmId = prmId;
    t.LeseAusListe(&liste, variante);
    return t.AnzahlStaerken;
}

} // namespace

// The previous list switched function 10's table off or selected a column
// that the reset table does not have; the next list must not see either.
TEST(NeueParameterListe, DevelopsLikeOnAFreshFacade)
{
    const struct {
        const char* name;
        std::array<int, 4> auswahl; // block-8000 entry of the previous list
        std::vector<int32_t> tabelle; // function 10's table stored as its variant 3
    } faelle[] = {
        {"switched off", {10, 0, 0, 1}, {}},
        {"column 1 selected", {10, 3, 1, 0}, {1, 2, 100, 4, 6}},
    };
    ProzessPrmListe2 neue;
    Speichern(neue, 2000, 0, Werte({{10, 5, 0, 0}}));
    for (const auto& c : faelle) {
        SCOPED_TRACE(c.name);
        ProzessPrmListe2 alte;
        {
            std::unique_ptr<BE> be = Neu(&alte);
            if (!c.tabelle.empty()) {
                EXPECT_EQ(0, be->SetzeFktStaerkeTabelle(10, c.tabelle.data()));
                EXPECT_EQ(0, be->SchreibeFktStaerkeTabelle(10, 3));
            }
        }
        Speichern(alte, 8000, 0, Werte({c.auswahl}));

        std::unique_ptr<BE> wieder = Neu(&alte);
        EXPECT_EQ(0, wieder->SetzePrmListe(&neue, 0, 0));
        std::unique_ptr<BE> frisch = Neu(&neue);
        EXPECT_EQ(Vorbereitet(*frisch, 10), 0);
        EXPECT_EQ(Vorbereitet(*wieder, 10), Vorbereitet(*frisch, 10));
    }
}

namespace {

constexpr int kZeilen = 48, kSpalten = 64;
constexpr uint16_t kCanary16 = 0xbeef;
constexpr uint8_t kCanary8 = 0xa5;

// A function's parameter block, changed where its default would hide a
// leftover.
struct Variante {
    std::vector<int> i;
    std::vector<double> d;
};

// One development of the colour scene's mosaic: into RGB planes through the
// demosaicing list 3000 and the RGB list 2000, or into 8-bit RGB through
// the one-pass list 13000. The bytes of the output, filled with a canary
// first, and the code.
struct Ergebnis {
    int code = -1;
    std::vector<uint8_t> bytes;
};

struct Entwicklung {
    int liste;                  // the list of the case's entry
    std::array<int, 4> eintrag; // its one entry

    bool AchtBit() const { return liste == 13000; }

    void Einstellen(BE& be, int sets) const
    {
        // Positions of the lists 3000, 12000 and 13000 in block 5000.
        std::vector<int> wahl(14, 0);
        wahl[2] = AchtBit() ? -1 : 0;
        wahl[6] = -1;
        wahl[7] = AchtBit() ? 0 : -1;
        be.SetzePrmWerte(5000, wahl.data(), nullptr);
        const int parallel[3] = {0, sets, 0};
        be.SetzePrmWerte(7000, parallel, nullptr);
        if (!AchtBit())
            be.SetzePrmWerte(3000, Werte({{0, 0, 2015, 0}}).data(), nullptr);
        be.SetzePrmWerte(liste, Werte({eintrag}).data(), nullptr);
    }

    Ergebnis Entwickeln(BE& be) const
    {
        static const std::vector<uint16_t> szene =
            fixtures::BayerMosaic(fixtures::MakeColourScene(kZeilen, kSpalten), 0);
        std::vector<uint16_t> mosaik = szene;
        CI2Matrix m{kZeilen, kSpalten, mosaik.data()};
        const int inOut[11] = {0, 0, 16383, 0, 0, 0, 0, 0, 0, 0, 0};
        be.SetzePrmWerte(6000, inOut, nullptr);
        const std::size_t n = std::size_t(kZeilen) * kSpalten;
        Ergebnis e;
        if (AchtBit()) {
            e.bytes.assign(n * 3, kCanary8);
            C3I1Matrix rgb;
            rgb.rows = kZeilen;
            rgb.columns = kSpalten;
            rgb.data = e.bytes.data();
            e.code = be.ProcessingBM_I2_RGB_CI1(&m, &rgb);
        } else {
            std::vector<uint16_t> p[3];
            for (auto& v : p)
                v.assign(n, kCanary16);
            C3I2Matrizen rgb;
            rgb.Init(kZeilen, kSpalten, p[0].data(), p[1].data(), p[2].data());
            e.code = be.ProcessingBM_I2_RGB_I2(&m, &rgb);
            for (const auto& v : p) {
                const auto* b = reinterpret_cast<const uint8_t*>(v.data());
                e.bytes.insert(e.bytes.end(), b, b + v.size() * sizeof(uint16_t));
            }
        }
        return e;
    }
};

} // namespace

// List A stores a variant of a function's block that list B lacks: on a
// facade that developed with A, B must still find every worker set's
// objects at their defaults, as a fresh facade does.
TEST(NeueParameterListe, WorkerSetsDevelopLikeOnAFreshFacade)
{
    using Aendern = std::function<void(Variante&)>;
    const struct {
        const char* name;
        Entwicklung entwicklung;
        Aendern aendern;
    } faelle[] = {
        {"noise 6", {2000, {6, 0, 6021, 0}}, [](Variante& v) { v.i[16] = v.i[17] = v.i[18] = 1000; }},
        {"noise 84", {2000, {84, 0, 6009, 0}}, [](Variante& v) { v.i[16] = v.i[17] = v.i[18] = 1000; }},
        {"sharpening 7", {2000, {7, 0, 11013, 0}}, [](Variante& v) { v.i[10] = v.i[11] = 1024; }},
        {"sharpening 81", {1000, {81, 0, 11013, 0}}, [](Variante& v) { v.i[10] = v.i[11] = 1024; }},
        {"colour 10", {2000, {10, 0, 0, 0}}, [](Variante& v) { v.d[0] = 1.3; v.d[1] = -0.3; }},
        {"colour 18", {2000, {18, 0, 0, 0}}, [](Variante& v) { v.d[0] = 1.3; v.d[1] = -0.3; }},
        {"LUT 14", {2000, {14, 0, 0, 0}}, [](Variante& v) { v.i[0] = 2; v.d[2] = 0.45; }},
        {"demosaicing 0", {3000, {0, 0, 2015, 0}}, [](Variante& v) { v.i[8] = 0; }},
        {"demosaicing 37", {13000, {37, 0, 305, 0}}, [](Variante& v) { v.i[8] = 0; }},
    };
    for (const auto& c : faelle) {
        SCOPED_TRACE(c.name);
        const int fkt = c.entwicklung.eintrag[0];
        ProzessPrmListe2 a, b;
        {
            std::unique_ptr<BE> be = Neu(&a);
            int nI = 0, nD = 0;
            EXPECT_EQ(0, be->FktPrmGroesse(fkt, &nI, &nD));
            Variante v{std::vector<int>(std::size_t(nI) + 1), std::vector<double>(std::size_t(nD) + 1)};
            EXPECT_EQ(0, be->HoleFktPrmWerte(fkt, 0, v.i.data(), v.d.data()));
            c.aendern(v);
            EXPECT_EQ(0, be->SetzeFktPrmWerte(fkt, 0, v.i.data(), v.d.data()));
        }
        std::string abweichungen;
        for (const int sets : {1, 3, 8}) {
            std::unique_ptr<BE> frisch = Neu(&b);
            c.entwicklung.Einstellen(*frisch, sets);
            const Ergebnis erwartet = c.entwicklung.Entwickeln(*frisch);
            ASSERT_EQ(erwartet.code, 0);

            std::unique_ptr<BE> wieder = Neu(&a);
            c.entwicklung.Einstellen(*wieder, sets);
            const Ergebnis mitA = c.entwicklung.Entwickeln(*wieder);
            ASSERT_EQ(mitA.code, 0);
            // Otherwise the case could not show a leftover.
            EXPECT_TRUE(mitA.bytes != erwartet.bytes) << sets;

            EXPECT_EQ(0, wieder->SetzePrmListe(&b, 0, 0));
            c.entwicklung.Einstellen(*wieder, sets);
            const Ergebnis mitB = c.entwicklung.Entwickeln(*wieder);
            if (mitB.code != erwartet.code || mitB.bytes != erwartet.bytes)
                abweichungen += std::to_string(sets) + " sets: code " + std::to_string(mitB.code) + "; ";
        }
        EXPECT_EQ(abweichungen, "");
    }
}

// Two more things a list leaves behind: the variant of block 6001 that the
// binning code of an image type names, and the scan assembly's block.
TEST(NeueParameterListe, ForgetsTheImageTypeVariantAndTheScanBlock)
{
    ProzessPrmListe2 a, b;
    {
        std::unique_ptr<BE> be = Neu(&a);
        EXPECT_EQ(0, be->SchreibePrmBlock(6001, 0, &a));
        const int scan[2] = {7, 9};
        EXPECT_EQ(0, be->SetzeFktPrmWerte(35, 0, scan, nullptr));
    }
    const auto zustand = [](BE& be) {
        EXPECT_EQ(0, be.LeseFktPrmBlock(35, 0));
        std::vector<int> z(3);
        EXPECT_EQ(0, be.BildTypBinningCode(6, &z[0]));
        EXPECT_EQ(0, be.ScanKalibrierung->HolePrmWerte(15001, &z[1], nullptr));
        return z;
    };
    std::unique_ptr<BE> wieder = Neu(&a);
    const std::vector<int> mitA = zustand(*wieder);
    EXPECT_EQ(0, wieder->SetzePrmListe(&b, 0, 0));
    std::unique_ptr<BE> frisch = Neu(&b);
    const std::vector<int> erwartet = zustand(*frisch);
    EXPECT_NE(mitA, erwartet);
    EXPECT_EQ(zustand(*wieder), erwartet);
}

// 84 shares 6's parameter block but not its strength table; 105, 108 and 113
// follow the tables of 104 and 109.
TEST(StaerkeTabelle, Function84KeepsItsListVariant)
{
    ProzessPrmListe2 liste;
    std::unique_ptr<BE> be = Neu(&liste);
    const struct {
        int tabelle;
        int zelle;
    } tabellen[] = {{6, 7}, {104, 8}, {109, 9}};
    for (const auto& t : tabellen) {
        const int32_t serie[] = {1, 1, 100, t.zelle};
        EXPECT_EQ(0, be->SetzeFktStaerkeTabelle(t.tabelle, serie));
    }
    const int w2000[] = {2, 84, 3, 0, 0, 6, 3, 0, 0};
    be->SetzePrmWerte(2000, w2000, nullptr);
    const int w1000[] = {3, 105, 3, 0, 0, 108, 3, 0, 0, 113, 3, 0, 0};
    be->SetzePrmWerte(1000, w1000, nullptr);
    const struct {
        int fkt;
        int variante;
    } faelle[] = {{84, 3}, {6, 7}, {105, 8}, {108, 9}, {113, 9}};
    for (const auto& c : faelle)
        EXPECT_EQ(Vorbereitet(*be, c.fkt), c.variante) << c.fkt;
}

// Block 5001 chooses block 8000's variant 1, which puts function 89 on its
// table variant 7; adding or saving an entry must extend and store that
// table, not the one of the variant loaded before.
TEST(KalibrierEintragSpeichern, ReloadsTheSelectionFirst)
{
    for (const bool hinzufuegen : {false, true}) {
        SCOPED_TRACE(hinzufuegen ? "add" : "save");
        ProzessPrmListe2 liste, fmListe;
        {
            std::unique_ptr<BE> be = Neu(&liste);
            const int32_t sieben[] = {1, 2, 100, 0, 1};
            EXPECT_EQ(0, be->SetzeFktStaerkeTabelle(89, sieben));
            EXPECT_EQ(0, be->SchreibeFktStaerkeTabelle(89, 7));
            const int32_t null[] = {1, 1, 100, 0};
            EXPECT_EQ(0, be->SetzeFktStaerkeTabelle(89, null));
            EXPECT_EQ(0, be->SchreibeFktStaerkeTabelle(89, 0));
        }
        Speichern(liste, 8000, 0, Werte({{89, 0, 0, 0}}));
        Speichern(liste, 8000, 1, Werte({{89, 7, 0, 0}}));

        std::unique_ptr<BE> be = Neu(&liste);
        const int auswahl[7] = {0, 0, 1, 0, 0, 0, 0};
        be->SetzePrmWerte(5001, auswahl, nullptr);
        if (hinzufuegen) {
            EXPECT_EQ(0, be->SetzeFarbmanagementPrmListe(&fmListe));
            const std::vector<double> tafel = {0.2, 0.3, 0.4, 0.5, 0.5, 0.5, 0.8, 0.6, 0.3};
            DVektor daten(int(tafel.size()));
            daten.data = tafel;
            ASSERT_EQ(be->FuegeSensorKalibrierungHinzu(daten, 0, 0, 0, 0), 0);
        } else {
            ASSERT_EQ(be->SichereSensorKalibrierung("Tageslicht", 0, CIE_XYZ(0.95, 1.0, 1.09)), 0);
        }
        EXPECT_EQ(Spalten(liste, 10000, 7), 3);
        EXPECT_EQ(Spalten(liste, 10000, 0), 1);
    }
}

// Raw geometry: template B of the same sensor size as template A replaces
// A's defects.
TEST(DefektVorlage, ANewTemplateOfTheSameSizeIsTakenOver)
{
    std::unique_ptr<BE> be = Neu(nullptr);
    be->BildInOutInt[8] = 1;
    be->BildInOutInt[2] = 16383;
    CBlemishPixel2 a{100}, b{100};
    for (auto [liste, ort] : {std::pair{&a, 10}, std::pair{&b, 20}}) {
        liste->rows = liste->columns = 64;
        liste->points.Anhaengen(Punktdefekt{ort, ort});
        liste->pointCount = 1;
    }
    testsupport::Image bild = testsupport::Noisy(64, 64, 800, 10, 4);
    CI2Matrix sicht = bild.view();
    be->BmI2Ein = &sicht;

    ASSERT_EQ(be->SetzeDefektVorlage(&a), 0);
    bild.at(10, 10) = 9000;
    ASSERT_EQ(be->BMBlemishKorrektur(-1), 0);
    EXPECT_LT(bild.at(10, 10), 1000);

    ASSERT_EQ(be->SetzeDefektVorlage(&b), 0);
    bild.at(10, 10) = 9000;
    bild.at(20, 20) = 9000;
    ASSERT_EQ(be->BMBlemishKorrektur(-1), 0);
    EXPECT_LT(bild.at(20, 20), 1000);
    EXPECT_EQ(bild.at(10, 10), 9000);
}
