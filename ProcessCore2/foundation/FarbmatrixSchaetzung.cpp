/*
 * Fits a 3 x 3 colour matrix to pairs of source and target triples. The two Set methods must run
 * first: they store the normalised lists, the means and n, which the later steps read from the
 * members. Berechne then forms the moment matrices, inverts one system matrix, solves for one row
 * per target channel and converts the rows back to absolute units. The free functions at the end
 * build the moments and the equations and keep no state.
 */
#include "FarbmatrixSchaetzung.h"

#include <algorithm>

namespace {

constexpr double kInverseTol = 1e-6;

[[nodiscard]] bool Ist3x3(const DMatrix& m)
{
    return m.rows == 3 && m.columns == 3 && m.data.size() == 9;
}

// Channel sums of a list.
void Summen(const FarbTripelVektor& liste, double s[3])
{
    s[0] = s[1] = s[2] = 0.0;
    for (int k = 0; k < liste.anzahl; ++k)
        for (int c = 0; c < 3; ++c)
            s[c] += liste.eintraege[static_cast<std::size_t>(k)].v[c];
}

// Afterwards each channel of out sums to 1: values 2, 3 and 5 become 0.2, 0.3 and 0.5. The channel
// sums must therefore be nonzero.
void Normiere(const FarbTripelVektor& liste, const double s[3], FarbTripelVektor& out)
{
    const double f[3] = {1.0 / s[0], 1.0 / s[1], 1.0 / s[2]};
    out.Init(liste.anzahl);
    for (int k = 0; k < liste.anzahl; ++k) {
        const double* v = liste.eintraege[static_cast<std::size_t>(k)].v;
        out.Add(v[0] * f[0], v[1] * f[1], v[2] * f[2]);
    }
}

// Sets the diagonal only and relies on a new DMatrix starting at zero.
DMatrix Diagonale(double a, double b, double c)
{
    DMatrix d(3, 3);
    d.at(0, 0) = a;
    d.at(1, 1) = b;
    d.at(2, 2) = c;
    return d;
}

// out = left . in . right, written only when every product fits.
void Produkt3(const DMatrix& left, const DMatrix& in, const DMatrix& right, DMatrix& out)
{
    // The first product goes to a temporary, so in is no longer needed when out is written and the
    // two may be the same matrix.
    DMatrix tmp(3, 3);
    if (left.Mul(in, tmp) != 0)
        return;
    static_cast<void>(tmp.Mul(right, out));  // refused unwritten when out does not fit
}

} // namespace

// The two lists start with a nominal size and are sized properly by Normiere. The vectors need
// length 3 from the start, because RechteSeiteAusMomenten refuses others.
FarbmatrixSchaetzung::FarbmatrixSchaetzung()
    : quelleNorm(1), zielNorm(1), b{DVektor(3), DVektor(3), DVektor(3)}, m{DVektor(3), DVektor(3), DVektor(3)}
{
}

int FarbmatrixSchaetzung::SetQuellFarben(const FarbTripelVektor& quellen)
{
    // n is taken from the sources only; SetZielFarben divides by its own count and leaves n alone.
    n = quellen.anzahl;
    double s[3];
    Summen(quellen, s);
    Normiere(quellen, s, quelleNorm);
    quellMittel = Sensor_RGB(s[0] / n, s[1] / n, s[2] / n);
    return 0;
}

int FarbmatrixSchaetzung::SetZielFarben(const FarbTripelVektor& ziele)
{
    double s[3];
    Summen(ziele, s);
    Normiere(ziele, s, zielNorm);
    const int k = ziele.anzahl;
    zielMittel = CIE_XYZ(s[0] / k, s[1] / k, s[2] / k);
    return 0;
}

// Scales element (i, j) by source mean j over target mean i. n stands in both diagonals and
// cancels, but must not be 0. With means 6 and 3, an element 0.5 becomes 1.0. Note that out comes
// first here and second in BerechneMatrixUndWeiss.
int FarbmatrixSchaetzung::BerechneMatrix(DMatrix& out, const DMatrix& in)
{
    const DMatrix links = Diagonale(1.0 / (n * zielMittel.X), 1.0 / (n * zielMittel.Y), 1.0 / (n * zielMittel.Z));
    const DMatrix rechts = Diagonale(n * quellMittel.R, n * quellMittel.G, n * quellMittel.B);
    Produkt3(links, in, rechts, out);
    return 0;
}

int FarbmatrixSchaetzung::BerechneMatrixUndWeiss(const DMatrix& in, DMatrix& out)
{
    // The inverse scaling: with source mean 6 and target mean 3, a normalised 1.0 returns to 0.5.
    const DMatrix links = Diagonale(n * zielMittel.X, n * zielMittel.Y, n * zielMittel.Z);
    const DMatrix rechts = Diagonale(1.0 / (n * quellMittel.R), 1.0 / (n * quellMittel.G), 1.0 / (n * quellMittel.B));
    Produkt3(links, in, rechts, out);
    return 0;
}

int FarbmatrixSchaetzung::NormiereMitWeiss(const FarbTripelVektor& quellen, const FarbTripelVektor& ziele,
                                           const Sensor_RGB& quellWeiss, const CIE_XYZ& zielWeiss, DMatrix& out,
                                           const DMatrix& in)
{
    SetQuellFarben(quellen);
    SetZielFarben(ziele);
    // Must follow the Set calls, which would overwrite the given whites with the list means.
    quellMittel = quellWeiss;
    zielMittel = zielWeiss;
    return BerechneMatrix(out, in);
}

int FarbmatrixSchaetzung::EntnormiereUndHoleWeiss(const FarbTripelVektor& quellen, const FarbTripelVektor& ziele,
                                                  Sensor_RGB& quellWeiss, CIE_XYZ& zielWeiss, const DMatrix& in,
                                                  DMatrix& out)
{
    SetQuellFarben(quellen);
    SetZielFarben(ziele);
    BerechneMatrixUndWeiss(in, out);
    quellWeiss = quellMittel;
    zielWeiss = zielMittel;
    return 0;
}

// Needs all three m[i] solved; the coefficients of target channel i become row i.
int FarbmatrixSchaetzung::ErgebnisZeilen()
{
    for (int i = 0; i < 3; ++i)
        static_cast<void>(Mnorm.SetzeZeile(m[i], i));  // 3 x 3 and rows of 3
    return 0;
}

int FarbmatrixSchaetzung::Berechne(const FarbTripelVektor& quellen, const FarbTripelVektor& ziele,
                                   Sensor_RGB& quellWeiss, CIE_XYZ& zielWeiss, DMatrix& matrix,
                                   FarbTripelVektor& labFehler)
{
    SetQuellFarben(quellen);
    SetZielFarben(ziele);
    // The members are 3 x 3 matrices and vectors of 3 from the start, so
    // none of these steps can refuse.
    static_cast<void>(KreuzMomente3x3(quelleNorm, quelleNorm, Css));
    // The targets come first, so row i of Cts belongs to target channel i, as
    // RechteSeiteAusMomenten expects.
    static_cast<void>(KreuzMomente3x3(zielNorm, quelleNorm, Cts));
    static_cast<void>(SystemMatrixAusMomenten(Css, A));
    static_cast<void>(A.InverseIterativ(Ainv, kInverseTol, 3, 3));
    // One constrained least-squares problem per target channel; the system
    // matrix is shared, only the right side changes.
    for (int i = 0; i < 3; ++i) {
        static_cast<void>(RechteSeiteAusMomenten(i, Cts, b[i]));
        static_cast<void>(Ainv.MulVektor(b[i], m[i], 3));
    }
    ErgebnisZeilen();
    BerechneMatrixUndWeiss(Mnorm, matrix);
    quellWeiss = quellMittel;
    // Since each normalised row sums to 1, the source mean maps to the target mean up to the error
    // of the solve. The Lab errors below use the stored mean zielMittel as white, not this
    // computed one.
    MatrixMalTripel(quellMittel, zielWeiss, matrix);
    FarbTripelVektor::LabFehler3x3(quellen, ziele, zielMittel, matrix, labFehler);
    return 0;
}

int KreuzMomente3x3(const FarbTripelVektor& a, const FarbTripelVektor& b, DMatrix& out)
{
    if (!Ist3x3(out))
        return -1;
    // Runs to the longer list, so Wert may be asked for an index past the end of the shorter one.
    const int n = std::max(a.anzahl, b.anzahl);
    double c[3][3] = {};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < n; ++k)
                c[i][j] += a.Wert(k).v[i] * b.Wert(k).v[j];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out.at(i, j) = c[i][j];
    return 0;
}

// C must be symmetric, as the moments of a list with itself are: element (0, 1) calls for C(0, 1)
// - C(2, 1) and reads the latter as C(1, 2).
int SystemMatrixAusMomenten(const DMatrix& C, DMatrix& out)
{
    if (!Ist3x3(C) || !Ist3x3(out))
        return -1;
    // Rows 0 and 1: the normal equations of coefficients 0 and 1 minus that
    // of coefficient 2, which removes the Lagrange multiplier; row 2: the
    // coefficients sum to 1.
    const double a[9] = {C.at(0, 0) - C.at(0, 2), C.at(0, 1) - C.at(1, 2), C.at(0, 2) - C.at(2, 2),
                         C.at(1, 0) - C.at(0, 2), C.at(1, 1) - C.at(1, 2), C.at(1, 2) - C.at(2, 2),
                         1.0,                     1.0,                     1.0};
    // The values are listed row by row, so the copy depends on data being stored in that order.
    std::copy(a, a + 9, out.data.begin());
    return 0;
}

// Must subtract the same third equation as SystemMatrixAusMomenten. A row (5, 3, 2) gives (3, 1,
// 1), the final 1 being the required coefficient sum.
int RechteSeiteAusMomenten(int i, const DMatrix& C, DVektor& out)
{
    if (i < 0 || i > 2 || !Ist3x3(C) || out.length != 3 || out.data.size() != 3)
        return -1;
    out.data[0] = C.at(i, 0) - C.at(i, 2);
    out.data[1] = C.at(i, 1) - C.at(i, 2);
    out.data[2] = 1.0;
    return 0;
}
