// Colour calibration entries (columns of the strength tables of the six
// colour functions), their choice before a run, the colour-balance and light
// transfers to the worker sets, and the automatic blinking-pixel strength.

#include "BildEntwicklungInterface1.h"

#include "FarbTripelVektor.h"
#include "RalixFarbmanagementInterface1.h"
#include "RalixFarbtransformationsInterface1.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace {

// The functions whose tables hold the calibration entries: the light, the
// PCS matrix, the three pair matrices and the second PCS matrix.
constexpr int kEintragFkt[6] = {89, 10, 11, 12, 13, 115};
constexpr int kRaumInt = 64;
constexpr int kRaumDouble = 512;
// The largest matrix the colour blocks hold: three rows of up to 50
// columns (a pair block holds two of them).
constexpr int kMatrixZeilen = 3;
constexpr int kMatrixSpalten = 50;

// "[SK%d]" with the variant number, the name of a new entry's blocks.
void EintragName(char* name, int nummer)
{
    std::snprintf(name, BildEntwicklungInterface1::kNameGroesse, "[SK%d]", nummer);
}

// A new entry takes the variant after each table's largest cell; a cell of
// the largest int has none, and the entry is refused before any table
// changes.
[[nodiscard]] bool NachfolgerFrei(const int* groesste, const bool* betroffen)
{
    for (int k = 0; k < 6; ++k)
        if (betroffen[k] && groesste[k] == INT_MAX)
            return false;
    return true;
}

// Names longer than a block name holds are cut, not refused.
void NameKuerzen(char* ziel, const char* name)
{
    ziel[0] = '\0';
    if (name)
        std::strncat(ziel, name, BildEntwicklungInterface1::kNameGroesse - 1);
}

// The block and table operations answer 0, or kKeinSpeicher when memory ran
// out and no outer guard took it. An entry then fails as it does for memory
// running out anywhere else in it, rather than going on half written.
void OhneSpeicherAbbrechen(int code)
{
    if (code == BildEntwicklungInterface1::kKeinSpeicher)
        throw std::bad_alloc();
}

} // namespace

void BildEntwicklungInterface1::KalibrierZustandZuruecksetzen()
{
    SensorKalibIndex = -1;
    SensorKalibModus = -3;
    FarbStaerkeGeaendert = false;
    FarbtransformationsArt = 0;
    std::fill(std::begin(Weisspunkt), std::end(Weisspunkt), 0.0);
    std::fill(std::begin(WeisspunktXYZ), std::end(WeisspunktXYZ), 0.0);
    std::fill(std::begin(WeisspunktFarbtemperatur), std::end(WeisspunktFarbtemperatur), 0.0);
    std::fill(std::begin(FarbAbgleichInt), std::end(FarbAbgleichInt), 0);
    std::fill(std::begin(FarbAbgleichDouble), std::end(FarbAbgleichDouble), 0.0);
    std::fill(std::begin(LichtInt), std::end(LichtInt), 0);
    std::fill(std::begin(LichtDouble), std::end(LichtDouble), 0.0);
}

int BildEntwicklungInterface1::EintragSpalten()
{
    int n = 0;
    // The count only reads the table.
    static_cast<void>(FktStaerkenAnzahl(89, &n));
    return n;
}

int BildEntwicklungInterface1::EintragVariante(int fkt, int spalte, int iso)
{
    int v = -1;
    // A cell the table lacks leaves v at -1, which the callers take as none.
    static_cast<void>(HoleFktStaerkeWert(fkt, spalte, iso, &v));
    return v;
}

// ---- the matrices of an entry ----

int BildEntwicklungInterface1::SensorMatrixVerrechnen(int eintrag, const DMatrix& gesamt)
{
    int typ = 0;
    DMatrix M;
    Farbtransformation->HoleMonitorMatrix(&typ, &M);
    // Only a square monitor matrix has an inverse to take the monitor out of
    // the total; anything else leaves the entry as it was.
    if (M.rows <= 0 || M.rows != M.columns)
        return 2;
    DMatrix Minv(M.rows, M.columns);
    if (M.InverseIterativ(Minv, 1e-4, M.rows, M.columns) < 0)
        return 2;
    DMatrix P(Minv.rows, gesamt.columns);
    if (Minv.Mul(gesamt, P) != 0)
        return 2;
    if (P.rows > kMatrixZeilen || P.columns > kMatrixSpalten)
        return 2;
    std::vector<int> iw(kRaumInt, 0);
    std::vector<double> dw(kRaumDouble, 0.0);
    const std::size_t n = P.data.size();
    for (int f : {10, 11, 12, 13, 115}) {
        // A cell without a variant is passed over by the write below as well.
        static_cast<void>(HoleFktPrmWerteFuerIso(f, eintrag, 0, iw.data(), dw.data()));
        iw[0] = P.columns;
        iw[1] = P.rows;
        iw[2] = 1;
        std::copy(P.data.begin(), P.data.end(), dw.begin());
        if (f >= 11 && f <= 13)
            std::copy(P.data.begin(), P.data.end(), dw.begin() + std::ptrdiff_t(n));
        OhneSpeicherAbbrechen(SetzeFktPrmWerteFuerIso(f, eintrag, 0, iw.data(), dw.data()));
    }
    return 0;
}

int BildEntwicklungInterface1::SensorMatrixVerrechnenArbeit(const DMatrix& gesamt)
{
    return SensorMatrixVerrechnen(-1, gesamt);
}

int BildEntwicklungInterface1::GesamtMatrixVon(int eintrag, DMatrix* gesamt)
{
    if (!gesamt)
        return 0;
    std::vector<int> iw(kRaumInt, 0);
    std::vector<double> dw(kRaumDouble, 0.0);
    // Without a variant the values stay 0, which the size check answers.
    static_cast<void>(HoleFktPrmWerteFuerIso(10, eintrag, 0, iw.data(), dw.data()));
    const int spalten = iw[0], zeilen = iw[1];
    if (spalten <= 0 || zeilen <= 0 || (long long)spalten * zeilen > kRaumDouble)
        return 0;
    DMatrix P(zeilen, spalten);
    std::copy(dw.begin(), dw.begin() + std::ptrdiff_t(zeilen) * spalten, P.data.begin());
    int typ = 0;
    DMatrix M;
    Farbtransformation->HoleMonitorMatrix(&typ, &M);
    static_cast<void>(gesamt->Resize(M.rows, P.columns));  // throws when it cannot allocate
    static_cast<void>(M.Mul(P, *gesamt));  // a stored matrix M cannot take leaves the product zero
    return 0;
}

int BildEntwicklungInterface1::HoleGesamtMatrix(DMatrix* gesamt)
{
    return GesamtMatrixVon(-1, gesamt);
}

int BildEntwicklungInterface1::HoleGesamtMatrixAktiv(DMatrix* gesamt, int* eintrag, double* temperatur, double* tint)
{
    GesamtMatrixVon(SensorKalibIndex, gesamt);
    if (eintrag)
        *eintrag = SensorKalibIndex;
    std::vector<int> iw(kRaumInt, 0);
    std::vector<double> dw(kRaumDouble, 0.0);
    // Without a variant the values stay 0.
    static_cast<void>(HoleFktPrmWerteFuerIso(89, SensorKalibIndex, 0, iw.data(), dw.data()));
    if (temperatur)
        *temperatur = dw[3];
    if (tint)
        *tint = dw[4];
    return 0;
}

int BildEntwicklungInterface1::HoleGesamtMatrixMitWeiss(int eintrag, DMatrix* gesamt, double* temperatur,
                                                        double* tint, double* x, double* y, double* z)
{
    GesamtMatrixVon(eintrag, gesamt);
    std::vector<int> iw(kRaumInt, 0);
    std::vector<double> dw(kRaumDouble, 0.0);
    // Without a variant the values stay 0.
    static_cast<void>(HoleFktPrmWerteFuerIso(89, eintrag, 0, iw.data(), dw.data()));
    if (temperatur)
        *temperatur = dw[3];
    if (tint)
        *tint = dw[4];
    // The light block just loaded gives its white as XYZ.
    CIE_XYZ licht;
    // Reading the light's white cannot fail.
    static_cast<void>(Farbtransformation->HoleLichtXYZ(&licht));
    if (licht.Y > 0.0) {
        licht.X /= licht.Y;
        licht.Z /= licht.Y;
        licht.Y = 1.0;
    }
    if (x)
        *x = licht.X;
    if (y)
        *y = licht.Y;
    if (z)
        *z = licht.Z;
    return 0;
}

int BildEntwicklungInterface1::HoleFarbKennwerte(double* weiss, double* xyz, double* temperatur, double* tint)
{
    if (weiss)
        std::copy(std::begin(Weisspunkt), std::end(Weisspunkt), weiss);
    if (xyz)
        std::copy(std::begin(WeisspunktXYZ), std::end(WeisspunktXYZ), xyz);
    if (temperatur)
        *temperatur = WeisspunktFarbtemperatur[0];
    if (tint)
        *tint = WeisspunktFarbtemperatur[1];
    return 0;
}

// ---- adding, saving, naming and removing entries ----

int BildEntwicklungInterface1::LoescheSensorKalibrierung(int eintrag)
{
    const int n = EintragSpalten();
    if (eintrag < 0 || eintrag >= n || n < 2)
        return 2;
    int auswahl[6] = {};
    for (int k = 0; k < 6; ++k)
        // Every entry function has a table: its selection is always there.
        static_cast<void>(HoleFktStaerkeAuswahl(kEintragFkt[k], &auswahl[k]));
    int variante89 = -1, spalte89 = -1;
    // Without a selection spalte89 stays -1 and matches no entry.
    static_cast<void>(HoleFktStaerkeAuswahlAB(89, &variante89, &spalte89));
    // The later entries move down one column: each cell keeps its variant
    // number and takes over the content of the next column's variant.
    for (int i = eintrag; i <= n - 2; ++i)
        for (int f : kEintragFkt)
            OhneSpeicherAbbrechen(KopiereFktVariante(f, 100, i + 1, i));
    for (int k = 0; k < 6; ++k) {
        // Every entry function has a table: the column goes.
        static_cast<void>(FktStaerkeEntfernen(kEintragFkt[k], n - 1));
        OhneSpeicherAbbrechen(SchreibeFktStaerkeTabelle(kEintragFkt[k], auswahl[k]));
    }
    FktStaerkeOffen = true;
    OhneSpeicherAbbrechen(FktStaerkenAnwenden());
    if (eintrag == SensorKalibIndex || eintrag == spalte89) {
        SensorKalibIndex = 0;
        // Applying the entry only reads the tables.
        static_cast<void>(SensorKalibrierungAnwenden());
    }
    return 0;
}

int BildEntwicklungInterface1::FuegeSensorKalibrierungHinzu(const DVektor& daten, int, int, int, int modus)
{
    ProzessPrmListe2* fmListe = nullptr;
    // The list is checked just below.
    static_cast<void>(HoleFarbmanagementPrmListe(&fmListe));
    if (!fmListe)
        return 4;
    // The selections remembered below decide which stored tables the new
    // entry is written into: they must be the chosen ones, not the loaded.
    // The lists' loads answer 0: anything else is memory that ran out, with
    // nothing of the entry written yet.
    if (const int e = ProcessingPrmBleibend(); e != 0)
        return e;

    int variante[6] = {}, auswahl[6] = {}, groesste[6] = {};
    bool erweitert[6] = {};
    for (int k = 0; k < 6; ++k) {
        const int f = kEintragFkt[k];
        variante[k] = FktVariante[f];
        // Every entry function has a table: its selection and largest cell are always there.
        static_cast<void>(HoleFktStaerkeAuswahl(f, &auswahl[k]));
        static_cast<void>(FktStaerkeTabellenMaximum(f, &groesste[k]));
        // The light and the PCS matrix always gain the entry; the pair
        // matrices and the second PCS matrix only when they are in use.
        erweitert[k] = k < 2 || groesste[k] > 0;
    }
    if (!NachfolgerFrei(groesste, erweitert))
        return 2;
    for (int k = 0; k < 6; ++k)
        if (erweitert[k])
            // Every entry function has a table: the column is always added.
            static_cast<void>(FktStaerkeAnfuegen(kEintragFkt[k]));

    // The chart's sensor RGB values (triples), fitted by the colour
    // management.
    if (PrmListe)
        // A list without the chart block leaves the colour management's own values for the fit.
        static_cast<void>(Farbmanagement->LesePrmBlock(2, 0, PrmListe));
    FarbTripelVektor rgb(240), fehler(240), fehler2(240);
    for (int i = 0; i + 2 < daten.length && i + 2 < int(daten.data.size()); i += 3)
        rgb.Add(daten.data[std::size_t(i)], daten.data[std::size_t(i) + 1], daten.data[std::size_t(i) + 2]);
    // The colour management answers memory that ran out with 2; here it
    // fails the whole entry, as memory running out anywhere else in it does
    // (its refusals, -1, leave the calibration as it was and are taken so).
    auto speicher = [](int code) {
        if (code == 2)
            throw std::bad_alloc();
    };
    speicher(Farbmanagement->KalibriereAusRGBListe(modus, rgb, fehler, &fehler2));
    // Loading from the object's own list cannot fail.
    static_cast<void>(Farbmanagement->LesePrmBlockEigeneListe(7, 0));
    int typ = 1, typ2 = 1;
    DMatrix matrix, matrix2;
    CIE_XYZ weissXYZ, verhaeltnis;
    Sensor_RGB weissRGB;
    speicher(Farbmanagement->HoleKalibrierung(&typ, matrix));
    speicher(Farbmanagement->HoleKalibrierungMitWeiss(&typ2, matrix2, weissXYZ, weissRGB, verhaeltnis));
    double temperatur = 5000.0, tint = 0.0;
    Farbtransformation->FarbtemperaturAusRGB(weissRGB.R, weissRGB.G, weissRGB.B, &temperatur, &tint, 0);

    RalixFarbtransformationsInterface1& ft = *Farbtransformation;
    int neu[6] = {};
    char name[kNameGroesse] = {};
    for (int k = 0; k < 6; ++k) {
        if (!erweitert[k])
            continue;
        const int f = kEintragFkt[k];
        neu[k] = groesste[k] + 1;
        EintragName(name, neu[k]);
        switch (f) {
        case 89:
            ft.SetzePrmName(10000, name);
            ft.SetzeLichtTemperatur(temperatur, tint);
            break;
        case 10:
        case 115:
            ft.SetzePrmName(2000, name);
            ft.SetzePCSMatrix(typ, matrix);
            break;
        case 11:
            ft.SetzePrmName(3000, name);
            ft.SetzeRGMatrizen(typ, matrix, matrix, 1);
            break;
        case 12:
            ft.SetzePrmName(4000, name);
            ft.SetzeBGMatrizen(typ, matrix, matrix, 1);
            break;
        case 13:
            ft.SetzePrmName(5000, name);
            ft.SetzeRBMatrizen(typ, matrix, matrix, 1);
            break;
        default: break;
        }
        OhneSpeicherAbbrechen(SchreibeFktPrmBlock(f, neu[k]));
    }

    for (int k = 0; k < 6; ++k)
        if (erweitert[k] && variante[k] >= 0)
            OhneSpeicherAbbrechen(LeseFktPrmBlock(kEintragFkt[k], variante[k]));
    // The new entry sits just before the working entry.
    for (int k = 0; k < 6; ++k) {
        if (!erweitert[k])
            continue;
        // Setting a cell of an existing table cannot fail.
        static_cast<void>(SetzeFktStaerkeWert(kEintragFkt[k], -2, 0, neu[k]));
        OhneSpeicherAbbrechen(SchreibeFktStaerkeTabelle(kEintragFkt[k], auswahl[k]));
    }
    FktStaerkeOffen = true;
    OhneSpeicherAbbrechen(FktStaerkenAnwenden());
    // Applying the entry only reads the tables.
    SensorKalibIndex = EintragSpalten() - 2;
    static_cast<void>(SensorKalibrierungAnwenden());
    return 0;
}

int BildEntwicklungInterface1::SichereSensorKalibrierung(const char* name, int, const CIE_XYZ& weiss)
{
    char kurz[kNameGroesse];
    NameKuerzen(kurz, name);
    // The lists' loads answer 0: anything else is memory that ran out, with
    // nothing of the entry written yet.
    if (const int e = ProcessingPrmBleibend(); e != 0)
        return e;
    int variante[6] = {}, auswahl[6] = {}, naechste[6] = {};
    for (int k = 0; k < 6; ++k) {
        const int f = kEintragFkt[k];
        variante[k] = FktVariante[f];
        // Every entry function has a table: its selection and largest cell are always there.
        static_cast<void>(HoleFktStaerkeAuswahl(f, &auswahl[k]));
        static_cast<void>(FktStaerkeTabellenMaximum(f, &naechste[k]));
    }
    const bool alle[6] = {true, true, true, true, true, true};
    if (!NachfolgerFrei(naechste, alle))
        return 2;
    for (int& n : naechste)
        ++n;
    // The working entry's variants are copied; the old working column
    // becomes the stored entry, the new one points to the copies.
    for (int k = 0; k < 6; ++k) {
        const int f = kEintragFkt[k];
        OhneSpeicherAbbrechen(LeseFktPrmBlock(f, EintragVariante(f, -1, 0)));
        OhneSpeicherAbbrechen(SchreibeFktPrmBlock(f, naechste[k]));
        // Every entry function has a table: the column is always added.
        static_cast<void>(FktStaerkeAnfuegen(f));
    }
    const int v89 = EintragVariante(89, -2, 0);
    OhneSpeicherAbbrechen(LeseFktPrmBlock(89, v89));
    Farbtransformation->SetzePrmName(10000, kurz);
    Farbtransformation->SetzeLichtXYZ(weiss);
    OhneSpeicherAbbrechen(SchreibeFktPrmBlock(89, v89));
    // Naming answers 0; memory running out in it fails the entry by itself.
    static_cast<void>(BenenneSensorKalibrierung(-2, kurz));

    for (int k = 0; k < 6; ++k)
        if (variante[k] >= 0)
            OhneSpeicherAbbrechen(LeseFktPrmBlock(kEintragFkt[k], variante[k]));
    for (int k = 0; k < 6; ++k) {
        // Setting a cell of an existing table cannot fail.
        static_cast<void>(SetzeFktStaerkeWert(kEintragFkt[k], -1, 0, naechste[k]));
        OhneSpeicherAbbrechen(SchreibeFktStaerkeTabelle(kEintragFkt[k], auswahl[k]));
    }
    FktStaerkeOffen = true;
    OhneSpeicherAbbrechen(FktStaerkenAnwenden());
    // Applying the entry only reads the tables.
    static_cast<void>(SensorKalibrierungAnwenden());
    return 0;
}

int BildEntwicklungInterface1::BenenneSensorKalibrierung(int eintrag, const char* name)
{
    char kurz[kNameGroesse];
    NameKuerzen(kurz, name);
    for (int f : kEintragFkt) {
        const int v = EintragVariante(f, eintrag, 0);
        if (v < 0)
            continue;
        OhneSpeicherAbbrechen(LeseFktPrmBlock(f, v));
        // The cell was found to have a variant just above.
        static_cast<void>(SetzeFktPrmNameFuerIso(f, eintrag, 0, kurz));
    }
    return 0;
}

// ---- the automatic steps ----

int BildEntwicklungInterface1::Farbabgleich()
{
    bool geaendert = FktNeuLaden[71] != 0;
    const int32_t ints[2] = {BildKorrekturInt[14], BildKorrekturInt[23]};
    const double doubles[4] = {BildKorrekturDouble[6], BildKorrekturDouble[7], BildKorrekturDouble[8],
                               BildKorrekturDouble[9]};
    for (int k = 0; k < 2; ++k)
        if (FarbAbgleichInt[k] != ints[k]) {
            FarbAbgleichInt[k] = ints[k];
            geaendert = true;
        }
    for (int k = 0; k < 4; ++k)
        if (FarbAbgleichDouble[k] != doubles[k]) {
            FarbAbgleichDouble[k] = doubles[k];
            geaendert = true;
        }
    if (!geaendert)
        return 0;
    for (int i = 0; i < AnzahlSets; ++i)
        BlockSpeicherPruefen(*SetFarbtransformation[i], SetFarbtransformation[i]->SetzePrmWerte(8000, ints, doubles));
    EinstellungMerken(2, 8000, AnzahlSets);
    FktNeuLaden[71] = 0;
    return 0;
}

int BildEntwicklungInterface1::Lichtabgleich()
{
    bool geaendert = FktNeuLaden[88] != 0;
    bool lichtGeaendert = false;
    const int32_t ints[2] = {BildKorrekturInt[20], BildKorrekturInt[22]};
    const double doubles[7] = {BildKorrekturDouble[0],  BildKorrekturDouble[1],  BildKorrekturDouble[2],
                               BildKorrekturDouble[10], BildKorrekturDouble[11], BildKorrekturDouble[12],
                               BildKorrekturDouble[13]};
    for (int k = 0; k < 2; ++k)
        if (LichtInt[k] != ints[k]) {
            LichtInt[k] = ints[k];
            geaendert = true;
        }
    for (int k = 0; k < 7; ++k)
        if (LichtDouble[k] != doubles[k]) {
            LichtDouble[k] = doubles[k];
            (k < 3 ? geaendert : lichtGeaendert) = true;
        }
    if (!geaendert && !lichtGeaendert)
        return 0;
    for (int i = 0; i < AnzahlSets; ++i) {
        RalixFarbtransformationsInterface1& ft = *SetFarbtransformation[i];
        int alt[3] = {};
        double altD[10] = {};
        ft.HolePrmWerte(9000, alt, altD);
        const int neuInt[3] = {alt[0], ints[0], ints[1]};
        double neuD[10] = {doubles[0], doubles[1], doubles[2], doubles[3], doubles[4],
                           altD[5],    altD[6],    altD[7],    doubles[5], doubles[6]};
        if (lichtGeaendert)
            std::copy(doubles, doubles + 3, neuD + 5);
        BlockSpeicherPruefen(ft, ft.SetzePrmWerte(9000, neuInt, neuD));
    }
    EinstellungMerken(2, 9000, AnzahlSets);
    FktNeuLaden[88] = 0;
    return 0;
}

int BildEntwicklungInterface1::BlinkerStaerkeWaehlen()
{
    const int v = BildInOutInt[4];
    const int stufe = -1 + (v >= BildKorrekturInt[15]) + (v >= BildKorrekturInt[16]) + (v >= BildKorrekturInt[17]);
    if (stufe < 0)
        return 0;
    // The level is a strength column; the entry keeps its table variant.
    int variante = 0, gewaehlt = -1;
    const int r = HoleFktStaerkeAuswahlAB(5, &variante, &gewaehlt);
    if (gewaehlt != stufe)
        return SetzeFktStaerkeAuswahl(5, variante, stufe);
    return r;
}

int BildEntwicklungInterface1::SensorKalibrierungAktualisieren()
{
    const int m = BildKorrekturInt[21];
    const int vorher = SensorKalibModus;
    bool anwenden = false;
    if (m == -2) {
        bool anders = false;
        for (int k = 0; k < 3; ++k)
            if (Weisspunkt[k] != BildKorrekturDouble[k]) {
                Weisspunkt[k] = BildKorrekturDouble[k];
                anders = true;
            }
        if (vorher != -2 || anders || FarbStaerkeGeaendert) {
            int e = 0;
            // Finding the nearest entry cannot fail: without entries it names 0.
            static_cast<void>(NaechsteSensorKalibrierung(&e));
            if (!(vorher == -2 && e == SensorKalibIndex)) {
                SensorKalibIndex = e;
                anwenden = true;
            }
        }
    } else if (m == -1) {
        if (vorher != -1 || FarbStaerkeGeaendert) {
            // Without columns it answers 1, and the check below finds none either.
            static_cast<void>(SensorKalibrierungNeuBerechnen());
            const int n = EintragSpalten();
            if (n >= 1) {
                SensorKalibIndex = n - 1;
                anwenden = true;
            }
        }
    } else if (m != -3) {
        const int n = EintragSpalten();
        if (!(m < 0 || m >= n || (m == vorher && !FarbStaerkeGeaendert))) {
            SensorKalibIndex = m;
            anwenden = true;
        }
    }
    if (anwenden)
        // Applying the entry only reads the tables.
        static_cast<void>(SensorKalibrierungAnwenden());
    SensorKalibModus = m;
    return 0;
}

int BildEntwicklungInterface1::SensorKalibrierungNeuBerechnen()
{
    if (EintragSpalten() <= 0)
        return 1;
    OhneSpeicherAbbrechen(LeseFktPrmBlock(10, EintragVariante(10, -1, 100)));
    int typ = 1;
    DMatrix P;
    Farbtransformation->HolePCSMatrix(&typ, &P);
    RalixFarbtransformationsInterface1& ft = *Farbtransformation;
    ft.SetzeRGMatrizen(typ, P, P, 1);
    OhneSpeicherAbbrechen(SchreibeFktPrmBlock(11, FktVariante[11] = EintragVariante(11, -1, 100)));
    ft.SetzeBGMatrizen(typ, P, P, 1);
    OhneSpeicherAbbrechen(SchreibeFktPrmBlock(12, FktVariante[12] = EintragVariante(12, -1, 100)));
    ft.SetzeRBMatrizen(typ, P, P, 1);
    OhneSpeicherAbbrechen(SchreibeFktPrmBlock(13, FktVariante[13] = EintragVariante(13, -1, 100)));
    OhneSpeicherAbbrechen(SchreibeFktPrmBlock(115, FktVariante[115] = EintragVariante(115, -1, 100)));
    return 0;
}

int BildEntwicklungInterface1::SensorKalibrierungAnwenden()
{
    // The entry is a column of each table; the tables' variants stay.
    for (int f : kEintragFkt) {
        int variante = 0, spalte = 0;
        if (HoleFktStaerkeAuswahlAB(f, &variante, &spalte) == 0)
            // A column outside the table leaves its selection as it was.
            static_cast<void>(SetzeFktStaerkeAuswahl(f, variante, SensorKalibIndex));
    }
    std::vector<int> iw(kRaumInt, 0);
    std::vector<double> dw(kRaumDouble, 0.0);
    if (HoleFktPrmWerteFuerIso(89, SensorKalibIndex, 100, iw.data(), dw.data()) == 0)
        FarbtransformationsArt = iw[1];
    FarbStaerkeGeaendert = false;
    return 0;
}

int BildEntwicklungInterface1::NaechsteSensorKalibrierung(int* eintrag)
{
    if (eintrag)
        *eintrag = 0;
    if (FktVariante[86] < 0)
        OhneSpeicherAbbrechen(LeseFktPrmBlock(86, 0));
    double xyz[3] = {1.0, 1.0, 1.0};
    // A white the transformation refuses stays at 1, 1, 1.
    static_cast<void>(Farbtransformation->TransformierePixelXYZ(Weisspunkt[0], Weisspunkt[1], Weisspunkt[2], &xyz[0], &xyz[1], &xyz[2],
                                              0));
    std::copy(std::begin(xyz), std::end(xyz), WeisspunktXYZ);
    Farbtransformation->FarbtemperaturAusRGB(Weisspunkt[0], Weisspunkt[1], Weisspunkt[2], &WeisspunktFarbtemperatur[0],
                                             &WeisspunktFarbtemperatur[1], 0);
    const int n = EintragSpalten();
    if (n < 2)
        return 0;
    auto anteile = [](double X, double Y, double Z, double* x, double* y) {
        double s = X + Y + Z;
        if (s <= 0.0)
            s = 1.0;
        *x = X / s;
        *y = Y / s;
    };
    double wx = 0, wy = 0;
    anteile(WeisspunktXYZ[0], WeisspunktXYZ[1], WeisspunktXYZ[2], &wx, &wy);
    std::vector<int> iw(kRaumInt, 0);
    std::vector<double> dw(kRaumDouble, 0.0);
    int beste = 0;
    double besterAbstand = 0.0;
    // The working entry (the last column) is no candidate.
    for (int spalte = 0; spalte <= n - 2; ++spalte) {
        std::fill(dw.begin(), dw.end(), 0.0);
        // Without a variant the values stay 0: the column is then far from every white.
        static_cast<void>(HoleFktPrmWerteFuerIso(89, spalte, 100, iw.data(), dw.data()));
        double x = 0, y = 0;
        anteile(dw[0], dw[1], dw[2], &x, &y);
        const double abstand = std::hypot(x - wx, y - wy);
        if (spalte == 0 || abstand < besterAbstand) {
            beste = spalte;
            besterAbstand = abstand;
        }
    }
    if (eintrag)
        *eintrag = beste;
    return 0;
}
