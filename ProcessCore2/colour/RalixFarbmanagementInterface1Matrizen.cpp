/*
 * Derives the colour chain of the facade from a fitted model matrix, the white points and the
 * output primaries, and gives access to every link of it. Setters store a matrix together with the
 * number that says how its terms are evaluated, and most of those feeding the chain then run
 * AktualisiereMatrizen, which rebuilds the derived matrices and reloads the four embedded
 * transformations. ModellMatrix and InversMatrix stand beside the chain and go straight into their
 * own transformation. The colour and image transformations at the end work with whatever was
 * loaded last, so a setter that only stores a value shows its effect there after the next rebuild.
 */
#include "RalixFarbmanagementInterface1.h"

#include "DMatrix.h"
#include "FarbmatrixSchaetzung.h"

#include <algorithm>
#include <cstring>

namespace {

// Setters compare against this before they write any member, so a refused number leaves the state
// as it was.
constexpr int kGroessteNummer = 78;

[[nodiscard]] bool Ist3x3(const DMatrix& m)
{
    // The element count is tested along with the dimensions because callers go on to address all
    // nine elements.
    return m.rows == 3 && m.columns == 3 && m.data.size() == 9;
}

// a x b into out, sized to the product; out unchanged when the factors do
// not chain.
void Produkt(const DMatrix& a, const DMatrix& b, DMatrix& out)
{
    // The product is formed in a matrix of its own, so out may also be one of the factors, as in
    // TauscheWeisspunkte, where WeissModellMatrix is both factor and result.
    DMatrix p(a.rows, b.columns);
    if (a.Mul(b, p) == 0)
        out = std::move(p);
}

// Component ratios; 0 where the divisor is 0, so a missing white reads as
// no ratio rather than as an infinity.
CIE_XYZ Verhaeltnis(const CIE_XYZ& a, const CIE_XYZ& b)
{
    // For example (95, 100, 108) over (100, 100, 0) gives (0.95, 1, 0).
    auto q = [](double x, double y) { return y == 0.0 ? 0.0 : x / y; };
    return {q(a.X, b.X), q(a.Y, b.Y), q(a.Z, b.Z)};
}

// The number is optional for callers of the getters; a null pointer skips it.
void Nummer(int* out, int nummer)
{
    if (out)
        *out = nummer;
}

// The calibration (number, matrix) applied to one camera triple, through a
// transformation facade of that number as the embedded ones evaluate it.
CIE_XYZ Anwenden(int nummer, const DMatrix& matrix, double c1, double c2, double c3)
{
    // A local facade evaluates the matrix, so the setters can learn its white before the chain is
    // rebuilt and without disturbing the embedded transformations.
    RalixFarbtransformationsInterface1 f;
    f.SetzePCSTyp(nummer);
    f.InstalliereMatrixPCS(matrix);
    CIE_XYZ out;
    f.PixelPCS(c1, c2, c3, &out.X, &out.Y, &out.Z);
    return out;
}

} // namespace

// Fills out with the diagonal that scales von onto nach component by component, times faktor /
// divisor. For von (50, 100, 80), nach (95, 100, 108) and both factors 1 the diagonal is 1.9, 1,
// 1.35. The matrix must come in as 3 x 3, since it is not resized here; on -1 it is left
// untouched, which callers use to keep a previous diagonal or a prepared identity.
int RalixFarbmanagementInterface1::WeissabgleichDiagonale(const CIE_XYZ& von, const CIE_XYZ& nach, double divisor,
                                                          double faktor, DMatrix& out)
{
    // Written as negated comparisons so that a NaN is refused together with zero and negative
    // values.
    if (!Ist3x3(out) || !(divisor > 0.0) || !(von.X > 0.0) || !(von.Y > 0.0) || !(von.Z > 0.0))
        return -1;
    // The caller usually passes in an older matrix, so the elements off the diagonal have to be
    // cleared.
    std::fill(out.data.begin(), out.data.end(), 0.0);
    const double f = faktor / divisor;
    out.at(0, 0) = nach.X / von.X * f;
    out.at(1, 1) = nach.Y / von.Y * f;
    out.at(2, 2) = nach.Z / von.Z * f;
    return 0;
}

// Rebuilds every derived matrix from WeissModellMatrix, the whites and the primaries. Read from
// right to left, a camera triple passes the model, the change from Kameraweiss to Zielweiss, the
// change from Zielweiss to AusgabeWeiss, and the primaries. Partial products are kept as members
// of their own because getters hand them out. The inputs must be stored before the call.
int RalixFarbmanagementInterface1::AktualisiereMatrizen()
{
    return Ganz([&]() -> int {
        // The chain is built aside, the four transformations' matrices with it,
        // and swapped in whole: memory that runs out part way leaves the chain
        // and the transformations as they were, never one link new and the
        // next old.
        auto kopie = [](const DMatrix& m) {
            DMatrix k(0, 0);
            (void)k.Assign(m); // answers 0, or throws when memory runs out
            return k;
        };
        // The copies start with the present values, so a step that refuses its input leaves a
        // usable matrix for the products after it.
        DMatrix weissabgleich = kopie(WeissabgleichMatrix), kalibrier = kopie(KalibrierMatrix),
                ausgabeWeiss = kopie(AusgabeWeissMatrix), primaer = kopie(PrimaerMatrix),
                ausgabeRaum = kopie(AusgabeRaumMatrix), ausgabe = kopie(AusgabeMatrix), weissKette = kopie(WeissKette),
                primaerWeissKette = kopie(PrimaerWeissKette);
        // The factor m lets the finished calibration take camera values relative to the brightest
        // reference channel. If a plain 3 x 3 model takes ReferenzRGB (200, 250, 220) to
        // Kameraweiss, m is 250 and KalibrierMatrix takes (0.8, 1, 0.88) to Zielweiss.
        const double m = std::max({ReferenzRGB.R, ReferenzRGB.G, ReferenzRGB.B});
        // A failed diagonal or primaries matrix keeps the previous one: the
        // chain stays usable.
        (void)WeissabgleichDiagonale(Kameraweiss, Zielweiss, 1.0, m, weissabgleich);
        // A 3 x 3 factor from the left mixes rows only: a model with more than three terms keeps
        // its columns, and so the product is still evaluated with the number of the model.
        Produkt(weissabgleich, WeissModellMatrix, kalibrier);
        (void)WeissabgleichDiagonale(Zielweiss, AusgabeWeiss, 1.0, 1.0, ausgabeWeiss);
        (void)PrimaerRot.MatrixAusPrimaerfarben(PrimaerGruen, PrimaerBlau, AusgabeWeiss, primaer);
        // The order matters from here on: ausgabe needs ausgabeRaum and kalibrier, and
        // primaerWeissKette needs weissKette.
        Produkt(primaer, ausgabeWeiss, ausgabeRaum);
        Produkt(ausgabeRaum, kalibrier, ausgabe);
        Produkt(ausgabeWeiss, weissabgleich, weissKette);
        Produkt(primaer, weissKette, primaerWeissKette);
        // Preparing the transformations belongs before the first member is overwritten, since it
        // can still run out of memory. Calibration and output share one number because they differ
        // only by factors from the left.
        auto k = KalibrierTransformation.PCSVorbereiten(NummerKalibrierung, kalibrier);
        auto a = AusgabeTransformation.PCSVorbereiten(NummerKalibrierung, ausgabe);
        auto mo = ModellTransformation.PCSVorbereiten(NummerModell, ModellMatrix);
        auto i = InversTransformation.PCSVorbereiten(NummerInvers, InversMatrix);
        // From here on finished results are only moved into place; a step that can fail must not
        // be added below this line.
        WeissabgleichMatrix = std::move(weissabgleich);
        KalibrierMatrix = std::move(kalibrier);
        AusgabeWeissMatrix = std::move(ausgabeWeiss);
        PrimaerMatrix = std::move(primaer);
        AusgabeRaumMatrix = std::move(ausgabeRaum);
        AusgabeMatrix = std::move(ausgabe);
        WeissKette = std::move(weissKette);
        PrimaerWeissKette = std::move(primaerWeissKette);
        KalibrierTransformation.PCSEinsetzen(std::move(k));
        AusgabeTransformation.PCSEinsetzen(std::move(a));
        ModellTransformation.PCSEinsetzen(std::move(mo));
        InversTransformation.PCSEinsetzen(std::move(i));
        return 0;
    });
}

// Re-targets the model matrix from Kameraweiss to Zweitweiss and exchanges the two whites. With
// positive whites a second call undoes the first, apart from rounding, because it builds the
// reciprocal diagonal. The derived matrices are not rebuilt here.
int RalixFarbmanagementInterface1::TauscheWeisspunkte()
{
    return Ganz([&]() -> int {
        DMatrix d(3, 3);
        static_cast<void>(d.Einheitsmatrix(3));  // throws when it cannot allocate
        // This has to run before the swap, while Kameraweiss is still the white the model matrix
        // belongs to. A component going from 0.8 to 1.08 scales its row by 1.35.
        static_cast<void>(WeissabgleichDiagonale(Kameraweiss, Zweitweiss, 1.0, 1.0, d));  // a white without positive components leaves d the identity
        Produkt(d, WeissModellMatrix, WeissModellMatrix);
        std::swap(Kameraweiss, Zweitweiss);
        return 0;
    });
}

// ---- white points and output space ----

int RalixFarbmanagementInterface1::SetzeAusgabePrimaervalenzen(const CIE_XYZ& rot, const CIE_XYZ& gruen,
                                                               const CIE_XYZ& blau, const CIE_XYZ& weiss)
{
    return Ganz([&]() -> int {
        PrimaerRot = rot;
        PrimaerGruen = gruen;
        PrimaerBlau = blau;
        AusgabeWeiss = weiss;
        // Primaries that yield no matrix do not show in the answer: the chain then goes on with
        // the previous primaries matrix, while the getter returns the values stored here.
        return AktualisiereMatrizen();
    });
}

int RalixFarbmanagementInterface1::HoleAusgabePrimaervalenzen(CIE_XYZ& rot, CIE_XYZ& gruen, CIE_XYZ& blau,
                                                              CIE_XYZ& weiss)
{
    rot = PrimaerRot;
    gruen = PrimaerGruen;
    blau = PrimaerBlau;
    weiss = AusgabeWeiss;
    return 0;
}

int RalixFarbmanagementInterface1::SetzeZielweissAusTripel(const CIE_XYZ& weiss)
{
    return Ganz([&]() -> int {
        // Two copies are kept because SetzeKalibrierung and SetzeKalibrierungMitWeiss replace
        // Zielweiss with the white of their matrix. ZielweissGesetzt keeps the caller's choice,
        // and Kalibriere starts from it again.
        ZielweissGesetzt = Zielweiss = weiss;
        // Stays 0 if no temperature is written for this white.
        double T = 0.0;
        PlanckFarbtemperatur(FarbTripel(weiss.X, weiss.Y, weiss.Z), &T, nullptr);
        ZielFarbtemperatur = T;
        // Marks a white that was given as a bare triple, without an identifier from the caller.
        ZielweissKennung = -1;
        return AktualisiereMatrizen();
    });
}

int RalixFarbmanagementInterface1::HoleZielweiss(CIE_XYZ& weiss)
{
    // Returns the white the caller set; the one the chain works with at the moment can differ and
    // comes from HoleWeissModell.
    weiss = ZielweissGesetzt;
    return 0;
}

// Identifier and temperature are stored as given; unlike SetzeZielweissAusTripel, nothing is
// computed from the white.
int RalixFarbmanagementInterface1::SetzeZielweiss(const CIE_XYZ& weiss, int kennung, double temperatur)
{
    return Ganz([&]() -> int {
        ZielweissGesetzt = Zielweiss = weiss;
        ZielweissKennung = kennung;
        ZielFarbtemperatur = temperatur;
        return AktualisiereMatrizen();
    });
}

int RalixFarbmanagementInterface1::HoleZielweissMitWerten(CIE_XYZ& weiss, int* kennung, double* temperatur)
{
    weiss = ZielweissGesetzt;
    if (kennung)
        *kennung = ZielweissKennung;
    if (temperatur)
        *temperatur = ZielFarbtemperatur;
    return 0;
}

int RalixFarbmanagementInterface1::HoleWeisspunkte(CIE_XYZ& kameraweiss, Sensor_RGB& referenzRGB,
                                                   CIE_XYZ& zweitweiss)
{
    kameraweiss = Kameraweiss;
    referenzRGB = ReferenzRGB;
    zweitweiss = Zweitweiss;
    return 0;
}

int RalixFarbmanagementInterface1::HoleKameraweiss(CIE_XYZ& kameraweiss, Sensor_RGB& referenzRGB)
{
    kameraweiss = Kameraweiss;
    referenzRGB = ReferenzRGB;
    return 0;
}

// No rebuild is needed, as no matrix of the chain is computed from Zweitweiss. The value matters
// to TauscheWeisspunkte and lasts until a calibration or SetzeKalibrierung replaces it.
int RalixFarbmanagementInterface1::SetzeZweitweiss(const CIE_XYZ& weiss)
{
    Zweitweiss = weiss;
    return 0;
}

// ---- the matrices ----

int RalixFarbmanagementInterface1::SetzeWeissModell(int nummer, const DMatrix& matrix, const CIE_XYZ&,
                                                    const Sensor_RGB& referenzRGB)
{
    return Ganz([&]() -> int {
        if (nummer > kGroessteNummer)
            return -1;
        NummerKalibrierung = nummer;
        static_cast<void>(WeissModellMatrix.Assign(matrix));  // throws when it cannot allocate
        ReferenzRGB = referenzRGB;
        // The white handed in by the caller is ignored; Kameraweiss is what the matrix itself
        // answers for ReferenzRGB. That keeps the two consistent, and it is why matrix and triple
        // are stored first.
        Kameraweiss = Anwenden(nummer, WeissModellMatrix, ReferenzRGB.R, ReferenzRGB.G, ReferenzRGB.B);
        return AktualisiereMatrizen();
    });
}

int RalixFarbmanagementInterface1::HoleWeissModell(int* nummer, DMatrix& matrix, CIE_XYZ& zielweiss,
                                                   Sensor_RGB& referenzRGB)
{
    return Ganz([&]() -> int {
        Nummer(nummer, NummerKalibrierung);
        static_cast<void>(matrix.Assign(WeissModellMatrix));  // throws when it cannot allocate
        zielweiss = Zielweiss;
        referenzRGB = ReferenzRGB;
        return 0;
    });
}

// Adds the ratio Zielweiss / Kameraweiss to the plain getter. It equals the white balance diagonal
// without the ReferenzRGB factor: 0.95 over 0.5 gives 1.9.
int RalixFarbmanagementInterface1::HoleWeissModellMitVerhaeltnis(int* nummer, DMatrix& matrix, CIE_XYZ& zielweiss,
                                                                 Sensor_RGB& referenzRGB, CIE_XYZ& verhaeltnis)
{
    return Ganz([&]() -> int {
        static_cast<void>(HoleWeissModell(nummer, matrix, zielweiss, referenzRGB));  // failures are thrown
        verhaeltnis = Verhaeltnis(Zielweiss, Kameraweiss);
        return 0;
    });
}

// Installs a finished calibration matrix that comes without whites. All three whites become its
// answer for (1, 1, 1) and ReferenzRGB becomes (1, 1, 1), so with positive components the white
// balance is the identity and the rebuild reproduces the matrix from WeissModellMatrix. Success is
// answered with 1 here, not with 0.
int RalixFarbmanagementInterface1::SetzeKalibrierung(int nummer, const DMatrix& matrix)
{
    return Ganz([&]() -> int {
        if (nummer > kGroessteNummer)
            return -1;
        NummerKalibrierung = nummer;
        static_cast<void>(KalibrierMatrix.Assign(matrix));  // throws when it cannot allocate
        Zielweiss = Anwenden(nummer, KalibrierMatrix, 1.0, 1.0, 1.0);
        Kameraweiss = Zweitweiss = Zielweiss;
        ReferenzRGB = Sensor_RGB(1.0, 1.0, 1.0);
        static_cast<void>(WeissModellMatrix.Assign(matrix));  // throws when it cannot allocate
        AktualisiereMatrizen();
        return 1;
    });
}

int RalixFarbmanagementInterface1::HoleKalibrierung(int* nummer, DMatrix& matrix)
{
    return Ganz([&]() -> int {
        Nummer(nummer, NummerKalibrierung);
        static_cast<void>(matrix.Assign(KalibrierMatrix));  // throws when it cannot allocate
        return 0;
    });
}

// Installs a finished calibration together with the camera white it was made for. The rebuild
// computes KalibrierMatrix from WeissModellMatrix, so the model matrix is recovered first by
// taking the white balance out again; otherwise the rebuild would overwrite the matrix just set
// with a product of the old model.
int RalixFarbmanagementInterface1::SetzeKalibrierungMitWeiss(int nummer, const DMatrix& matrix,
                                                             const CIE_XYZ& kameraweiss,
                                                             const Sensor_RGB& referenzRGB)
{
    return Ganz([&]() -> int {
        if (nummer > kGroessteNummer)
            return -1;
        NummerKalibrierung = nummer;
        static_cast<void>(KalibrierMatrix.Assign(matrix));  // throws when it cannot allocate
        ReferenzRGB = referenzRGB;
        Kameraweiss = kameraweiss;
        Zielweiss = Anwenden(nummer, KalibrierMatrix, ReferenzRGB.R, ReferenzRGB.G, ReferenzRGB.B);
        // A white without positive components keeps the previous diagonal, which the chain then uses.
        static_cast<void>(WeissabgleichDiagonale(Kameraweiss, Zielweiss, 1.0, std::max({ReferenzRGB.R, ReferenzRGB.G, ReferenzRGB.B}),
                               WeissabgleichMatrix));
        // The inverse exists only for a square matrix; otherwise WeissModellMatrix stays as it is.
        if (WeissabgleichMatrix.rows == WeissabgleichMatrix.columns) {
            const int n = WeissabgleichMatrix.rows;
            DMatrix inverse(n, n);
            static_cast<void>(WeissabgleichMatrix.InverseIterativ(inverse, 1e-4, n, n));  // both n x n
            // With Kameraweiss.X 0.5, Zielweiss.X 1 and a largest reference component of 2, the
            // first diagonal element is 4. The first row is divided by 4 here and multiplied by 4
            // again in the rebuild.
            Produkt(inverse, KalibrierMatrix, WeissModellMatrix);
        }
        return AktualisiereMatrizen();
    });
}

int RalixFarbmanagementInterface1::HoleKalibrierungMitWeiss(int* nummer, DMatrix& matrix, CIE_XYZ& kameraweiss,
                                                            Sensor_RGB& referenzRGB, CIE_XYZ& verhaeltnis)
{
    return Ganz([&]() -> int {
        Nummer(nummer, NummerKalibrierung);
        static_cast<void>(matrix.Assign(KalibrierMatrix));  // throws when it cannot allocate
        kameraweiss = Kameraweiss;
        referenzRGB = ReferenzRGB;
        verhaeltnis = Verhaeltnis(Zielweiss, Kameraweiss);
        return 0;
    });
}

// Needs no rebuild, because no product of the chain contains ModellMatrix. Number and matrix are
// stored as well as loaded, since every later AktualisiereMatrizen loads the transformation again
// from these members.
int RalixFarbmanagementInterface1::SetzeModellMatrix(int nummer, const DMatrix& matrix)
{
    return Ganz([&]() -> int {
        if (nummer > kGroessteNummer)
            return -1;
        NummerModell = nummer;
        static_cast<void>(ModellMatrix.Assign(matrix));  // throws when it cannot allocate
        ModellTransformation.SetzePCSMatrixWirksam(nummer, ModellMatrix);
        return 0;
    });
}

int RalixFarbmanagementInterface1::HoleModellMatrix(int* nummer, DMatrix& matrix)
{
    return Ganz([&]() -> int {
        Nummer(nummer, NummerModell);
        static_cast<void>(matrix.Assign(ModellMatrix));  // throws when it cannot allocate
        return 0;
    });
}

int RalixFarbmanagementInterface1::SetzeModellMatrixMitReferenz(int nummer, const DMatrix& matrix,
                                                                const CIE_XYZ& xyz, const Sensor_RGB& rgb)
{
    return Ganz([&]() -> int {
        // A refused number returns before the reference patch is stored, so matrix and patch stay
        // a pair.
        if (SetzeModellMatrix(nummer, matrix) != 0)
            return -1;
        ReferenzfeldXYZ = xyz;
        ReferenzfeldRGB = rgb;
        return 0;
    });
}

int RalixFarbmanagementInterface1::HoleModellMatrixMitReferenz(int* nummer, DMatrix& matrix, CIE_XYZ& xyz,
                                                               Sensor_RGB& rgb)
{
    return Ganz([&]() -> int {
        static_cast<void>(HoleModellMatrix(nummer, matrix));  // failures are thrown
        // After a calibration these are the reference patch as measured, before the chart is
        // normalised to white.
        xyz = ReferenzfeldXYZ;
        rgb = ReferenzfeldRGB;
        return 0;
    });
}

// Works like SetzeModellMatrix for the opposite direction, which Kalibriere fits with XYZ as input
// and camera values as target.
int RalixFarbmanagementInterface1::SetzeInversMatrix(int nummer, const DMatrix& matrix)
{
    return Ganz([&]() -> int {
        if (nummer > kGroessteNummer)
            return -1;
        NummerInvers = nummer;
        static_cast<void>(InversMatrix.Assign(matrix));  // throws when it cannot allocate
        InversTransformation.SetzePCSMatrixWirksam(nummer, InversMatrix);
        return 0;
    });
}

int RalixFarbmanagementInterface1::HoleInversMatrix(int* nummer, DMatrix& matrix)
{
    return Ganz([&]() -> int {
        Nummer(nummer, NummerInvers);
        static_cast<void>(matrix.Assign(InversMatrix));  // throws when it cannot allocate
        return 0;
    });
}

// Turns a normalised 3 x 3 matrix into a model matrix with the means of the two spectral lists.
// Both lists must be filled beforehand. The means become ReferenzRGB and Kameraweiss, which is
// what HoleNormierteMatrix later uses for the way back. The derived matrices are not rebuilt here.
int RalixFarbmanagementInterface1::SetzeNormierteMatrix(const DMatrix& matrix)
{
    return Ganz([&]() -> int {
        if (!Ist3x3(matrix) || RGBSpektrum.anzahl < 1 || Normspektralwerte.anzahl < 1)
            return -1;
        FarbmatrixSchaetzung s;
        s.SetQuellFarben(RGBSpektrum);
        s.SetZielFarben(Normspektralwerte);
        const Sensor_RGB& rw = s.quellMittel;
        // A mean that is zero, negative or NaN is refused before any member changes.
        if (!(rw.R > 0.0) || !(rw.G > 0.0) || !(rw.B > 0.0))
            return -1;
        DMatrix w(3, 3);
        s.BerechneMatrixUndWeiss(matrix, w);
        WeissModellMatrix = std::move(w);
        ReferenzRGB = s.quellMittel;
        Kameraweiss = s.zielMittel;
        return 0;
    });
}

int RalixFarbmanagementInterface1::HoleNormierteMatrix(DMatrix& matrix)
{
    return Ganz([&]() -> int {
        // Only a 3 x 3 model has a normalised form here, and a zero component in the camera white
        // is refused as well.
        if (!Ist3x3(WeissModellMatrix) || Kameraweiss.X == 0.0 || Kameraweiss.Y == 0.0 || Kameraweiss.Z == 0.0)
            return -1;
        // The facade's whites stand in for the spectral means.
        FarbmatrixSchaetzung s;
        s.n = 1;
        s.quellMittel = ReferenzRGB;
        s.zielMittel = Kameraweiss;
        // The result is built aside, so the caller's matrix changes only once it is complete.
        DMatrix out(3, 3);
        s.BerechneMatrix(out, WeissModellMatrix);
        matrix = std::move(out);
        return 0;
    });
}

int RalixFarbmanagementInterface1::HoleWeissabgleichMatrizen(DMatrix& weissabgleich, DMatrix& ausgabeRaum,
                                                             CIE_XYZ& kameraweiss, Sensor_RGB& referenzRGB)
{
    return Ganz([&]() -> int {
        // This diagonal contains the largest component of ReferenzRGB as a factor; the white and
        // the triple returned with it let a caller separate the two.
        static_cast<void>(weissabgleich.Assign(WeissabgleichMatrix));  // throws when it cannot allocate
        static_cast<void>(ausgabeRaum.Assign(AusgabeRaumMatrix));  // throws when it cannot allocate
        kameraweiss = Kameraweiss;
        referenzRGB = ReferenzRGB;
        return 0;
    });
}

int RalixFarbmanagementInterface1::HoleAusgabeMatrix(DMatrix& matrix)
{
    return Ganz([&]() -> int {
        static_cast<void>(matrix.Assign(AusgabeMatrix));  // throws when it cannot allocate
        return 0;
    });
}

int RalixFarbmanagementInterface1::HoleAusgabeMatrixMitNummer(int* nummer, DMatrix& matrix)
{
    return Ganz([&]() -> int {
        // The output matrix has the columns of the model matrix, so it can be evaluated only with
        // the terms of this number.
        Nummer(nummer, NummerKalibrierung);
        static_cast<void>(matrix.Assign(AusgabeMatrix));  // throws when it cannot allocate
        return 0;
    });
}

int RalixFarbmanagementInterface1::HoleAusgabeRaumMatrix(DMatrix& matrix)
{
    return Ganz([&]() -> int {
        // Contains no model matrix, only the change from Zielweiss to AusgabeWeiss and the
        // primaries; it is therefore applied to three components, whatever the calibration number.
        static_cast<void>(matrix.Assign(AusgabeRaumMatrix));  // throws when it cannot allocate
        return 0;
    });
}

// ---- transformations through the embedded facades ----

int RalixFarbmanagementInterface1::TransformiereBild(CI2Matrix* r, CI2Matrix* g, CI2Matrix* b)
{
    // Transforms three 16-bit planes in place through the output matrix, all of them or none.
    // Planes of different sizes are answered with 8 before any sample is read: with 100 x 200 for
    // r and 100 x 100 for g, the walk would run past the end of g.
    return Ganz([&]() -> int {
        // The transformation walks all three planes at the first one's size.
        if (r && g && b && (g->rows != r->rows || g->columns != r->columns || b->rows != r->rows ||
                            b->columns != r->columns))
            return 8;
        // With a missing or empty plane there is nothing to copy, so the transformation gets the
        // arguments as they are and its answer is passed on.
        if (!r || !g || !b || !r->data || !g->data || !b->data || r->rows <= 0 || r->columns <= 0)
            return AusgabeTransformation.Transformiere(r, g, b, Maximalwert, 0);
        // The planes are transformed as copies and handed back whole: a
        // transformation that answers a code (memory that ran out part way)
        // leaves them as they came.
        const std::size_t bytes = BildBytes(r->rows, r->columns, sizeof(uint16_t));
        OwnedI2Matrix kopie[3];
        CI2Matrix* const ebenen[3] = {r, g, b};
        for (int k = 0; k < 3; ++k) {
            // An allocation that fails here leaves the caller's planes untouched, since nothing is
            // written to them before the copy back.
            kopie[k].Allokieren(r->rows, r->columns);
            std::memcpy(kopie[k]->data, ebenen[k]->data, bytes);
        }
        const int code = AusgabeTransformation.Transformiere(kopie[0].get(), kopie[1].get(), kopie[2].get(),
                                                             Maximalwert, 0);
        // Copying back starts only after all three planes are done, and a memcpy into existing
        // buffers of equal size has no failure of its own.
        if (code == 0)
            for (int k = 0; k < 3; ++k)
                std::memcpy(ebenen[k]->data, kopie[k]->data, bytes);
        return code;
    });
}

int RalixFarbmanagementInterface1::TransformiereFarbeKalibrierung(double c1, double c2, double c3, double* o1,
                                                                  double* o2, double* o3)
{
    // Uses the calibration loaded by the last rebuild, which expects camera values relative to the
    // largest component of ReferenzRGB.
    return KalibrierTransformation.TransformierePixel(c1, c2, c3, o1, o2, o3, 0);
}

int RalixFarbmanagementInterface1::TransformiereFarbeModell(double c1, double c2, double c3, double* o1, double* o2,
                                                            double* o3)
{
    // Kalibriere fits this matrix on the lists as measured, so after a calibration it takes camera
    // values without white normalisation.
    return ModellTransformation.TransformierePixel(c1, c2, c3, o1, o2, o3, 0);
}

int RalixFarbmanagementInterface1::TransformiereFarbeInvers(double c1, double c2, double c3, double* o1, double* o2,
                                                            double* o3)
{
    // After a calibration the inputs are XYZ and the outputs camera values. The matrix comes from
    // a fit of its own and is not the inverse of ModellMatrix, so going there and back reproduces
    // a colour only approximately.
    return InversTransformation.TransformierePixel(c1, c2, c3, o1, o2, o3, 0);
}
