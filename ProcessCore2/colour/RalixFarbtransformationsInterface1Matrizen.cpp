/*
 * Builds the matrices the pixel transforms multiply with, out of raw matrices, a monitor matrix,
 * balance values and an optional white adaptation. AktualisiereAlles runs the chain in the order
 * it needs: the adapted monitor matrix, the luminance weights from its inverse, then gain and
 * saturation, which end in monitorWirksam. From that, the PCS matrix and the three matrix pairs
 * are computed again. The steps hand their results on through members, so a step run alone works
 * with what the earlier ones last left there. The type setters swap term sets but do not recompute
 * matrices.
 */
#include "RalixFarbtransformationsInterface1.h"

#include "Farbmathematik.h"

#include <algorithm>

namespace {

constexpr double kInversToleranz = 1e-4;

// inverse := the Newton-Schulz inverse of a 3 x 3 matrix; 0 on success.
[[nodiscard]] int Invertiere3x3(const DMatrix& m, DMatrix& inverse)
{
    static_cast<void>(inverse.Resize(3, 3));  // throws when it cannot allocate
    return m.InverseIterativ(inverse, kInversToleranz, 3, 3);
}

} // namespace

// Divides the second row of the inverse of monitorAdaptiert by its own sum, so the weights add up
// to 1: a row of 0.2, 0.7, 0.3 becomes about 0.167, 0.583, 0.25. If the inversion fails or the sum
// is not positive, luminanz keeps its former values.
int RalixFarbtransformationsInterface1::BerechneLuminanzGewichte()
{
    DMatrix inverse(3, 3);
    if (Invertiere3x3(monitorAdaptiert, inverse) != 0)
        return 0;
    const double summe = inverse.at(1, 0) + inverse.at(1, 1) + inverse.at(1, 2);
    if (summe > 0.0)
        for (int i = 0; i < 3; ++i)
            luminanz[i] = inverse.at(1, i) / summe;
    return 0;
}

int RalixFarbtransformationsInterface1::ErzeugeTermSatz(int type, std::unique_ptr<RGBErweiterung001>& satz)
{
    // The assignment destroys the former term set, so no reference to it may be held across a type
    // change.
    satz = ErzeugeRGBErweiterung(type);
    return 0;
}

int RalixFarbtransformationsInterface1::SetzePCSTyp(int type)
{
    pcsTyp = type;
    ErzeugeTermSatz(type, pcsGruppe.satz);
    // anzahl repeats the term count of the set and has to be renewed together with it.
    pcsGruppe.anzahl = pcsGruppe.satz->AnzahlTerme;
    return 0;
}

int RalixFarbtransformationsInterface1::SetzeRGTyp(int type)
{
    rg.typ = type;
    ErzeugeTermSatz(type, rg.gruppe.satz);
    rg.gruppe.anzahl = rg.gruppe.satz->AnzahlTerme;
    return 0;
}

int RalixFarbtransformationsInterface1::SetzeBGTyp(int type)
{
    bg.typ = type;
    ErzeugeTermSatz(type, bg.gruppe.satz);
    bg.gruppe.anzahl = bg.gruppe.satz->AnzahlTerme;
    return 0;
}

int RalixFarbtransformationsInterface1::SetzeRBTyp(int type)
{
    rb.typ = type;
    ErzeugeTermSatz(type, rb.gruppe.satz);
    rb.gruppe.anzahl = rb.gruppe.satz->AnzahlTerme;
    return 0;
}

int RalixFarbtransformationsInterface1::InstalliereMatrixPCS(const DMatrix& m)
{
    // A caller may pass pcsWirksam itself; the copy is then skipped.
    if (&m != &pcsWirksam)
        static_cast<void>(pcsWirksam.Assign(m));  // throws when it cannot allocate
    return 0;
}

int RalixFarbtransformationsInterface1::InstalliereMatrizenRG(const DMatrix& m1, const DMatrix& m2)
{
    // Only the matrices in use are replaced. The raw ones stay, so the next AktualisiereRG
    // overwrites what is installed here.
    static_cast<void>(rg.benutzt1.Assign(m1));  // throws when it cannot allocate
    static_cast<void>(rg.benutzt2.Assign(m2));  // throws when it cannot allocate
    return 0;
}

int RalixFarbtransformationsInterface1::InstalliereMatrizenBG(const DMatrix& m1, const DMatrix& m2)
{
    static_cast<void>(bg.benutzt1.Assign(m1));  // throws when it cannot allocate
    static_cast<void>(bg.benutzt2.Assign(m2));  // throws when it cannot allocate
    return 0;
}

int RalixFarbtransformationsInterface1::InstalliereMatrizenRB(const DMatrix& m1, const DMatrix& m2)
{
    static_cast<void>(rb.benutzt1.Assign(m1));  // throws when it cannot allocate
    static_cast<void>(rb.benutzt2.Assign(m2));  // throws when it cannot allocate
    return 0;
}

// Makes column spalte of each group of three equal in both matrices. If their row sums over a
// three-column matrix were equal before, both then give the same result where the two compared
// inputs are equal, so switching between them causes no jump there. Null pointers, a spalte
// outside 0 to 2 or unequal column counts leave both unchanged.
int RalixFarbtransformationsInterface1::GleicheMatrizenpaarAn(int spalte, DMatrix* m1, DMatrix* m2)
{
    if (m1 == nullptr || m2 == nullptr || spalte < 0 || spalte > 2)
        return 0;
    const int laenge = m1->columns;
    const int zeilen = std::min(m1->rows, m2->rows);
    if (m2->columns != laenge)
        return 0;
    // Both matrices agree on the channel the pair does not compare, and
    // the other two columns of each group take half the difference each,
    // so that every row sums over a group as before.
    for (int gruppe = 0; gruppe < laenge / 3; ++gruppe) {
        const int c = 3 * gruppe + spalte;
        for (int r = 0; r < zeilen; ++r) {
            const double a = m1->at(r, c), b = m2->at(r, c);
            // With a = 0.4 and b = 0.2 both get 0.3; the other two columns of the row gain 0.05
            // each in m1 and lose 0.05 each in m2.
            const double mitte = (a + b) / 2.0;
            m1->at(r, c) = mitte;
            m2->at(r, c) = mitte;
            for (int k = 0; k < 3; ++k) {
                if (k == spalte)
                    continue;
                m1->at(r, 3 * gruppe + k) += (a - mitte) / 2.0;
                m2->at(r, 3 * gruppe + k) += (b - mitte) / 2.0;
            }
        }
    }
    return 0;
}

// Turns the balance values into gainMatrix and saturationMatrix and passes them on to all
// effective matrices. Values are checked before any member is written, so a return of 1 leaves
// everything as it was. The middle gain must be above 0 because it can become the divisor; the
// other gains and the saturation may be 0.
int RalixFarbtransformationsInterface1::BerechneFarbbalance()
{
    const double s = balanceDoubles[0];
    double g[3] = {balanceDoubles[1], balanceDoubles[2], balanceDoubles[3]};
    // Written as negations so that NaN is refused too.
    if (!(g[2] >= 0.0) || !(g[1] > 0.0) || !(g[0] >= 0.0) || !(s >= 0.0))
        return 1;
    if (balanceInts[0] == 0) {
        // Gains of 2, 1, 1.5 stay as they are when divided by the middle one, and become 1, 0.5,
        // 0.75 when divided by the largest.
        const double teiler = balanceInts[1] == 1 ? std::max({g[0], g[1], g[2]}) : g[1];
        for (double& x : g)
            x /= teiler;
    }
    static_cast<void>(gainMatrix.Resize(3, 3));  // throws when it cannot allocate
    std::fill(gainMatrix.data.begin(), gainMatrix.data.end(), 0.0);
    static_cast<void>(saturationMatrix.Resize(3, 3));  // throws when it cannot allocate
    for (int r = 0; r < 3; ++r) {
        gainMatrix.at(r, r) = g[r];
        // Blends between grey and identity: s = 1 gives the identity, s = 0 puts the luminance
        // weights in each row so that all channels come out equal. With weights that add up to 1
        // each row sums to 1, which keeps neutral values neutral.
        for (int c = 0; c < 3; ++c)
            saturationMatrix.at(r, c) = (1.0 - s) * luminanz[c] + (r == c ? s : 0.0);
    }
    static_cast<void>(BerechneMonitorMatrixWirksam());  // cannot fail
    return 0;
}

int RalixFarbtransformationsInterface1::AktualisiereAlles()
{
    // The steps cannot fail, and invalid balance values leave the previous matrices in force.
    static_cast<void>(BerechneMonitorAdaption());
    static_cast<void>(BerechneLuminanzGewichte());
    static_cast<void>(BerechneFarbbalance());
    return 0;
}

// Multiplies saturation by adapted monitor matrix by gain, so the gain acts first on a pixel and
// the saturation last. The effective matrices contain monitorWirksam as a factor and therefore
// have to be renewed after it.
int RalixFarbtransformationsInterface1::BerechneMonitorMatrixWirksam()
{
    DMatrix produkt(3, 3);
    if (monitorAdaptiert.Mul(gainMatrix, produkt) == 0)
        static_cast<void>(saturationMatrix.Mul(produkt, monitorWirksam));  // all 3 x 3
    // Cannot fail.
    static_cast<void>(AktualisierePCS());
    static_cast<void>(AktualisiereRG());
    static_cast<void>(AktualisiereBG());
    static_cast<void>(AktualisiereRB());
    return 0;
}

int RalixFarbtransformationsInterface1::AktualisierePCS()
{
    DMatrix wirksam(0, 0);
    static_cast<void>(BerechneWirksameMatrix(pcsTyp, pcsRoh, &wirksam));  // cannot fail
    InstalliereMatrixPCS(wirksam);
    return 0;
}

// Keeps the plain products in wirksam1 and wirksam2 and equalises only the copies in benutzt1 and
// benutzt2, which are the ones the pixel methods read.
int RalixFarbtransformationsInterface1::AktualisierePaar(Paar& p, int spalte)
{
    // Cannot fail.
    static_cast<void>(BerechneWirksameMatrix(p.typ, p.roh1, &p.wirksam1));
    static_cast<void>(BerechneWirksameMatrix(p.typ, p.roh2, &p.wirksam2));
    static_cast<void>(p.benutzt1.Assign(p.wirksam1));  // throws when it cannot allocate
    static_cast<void>(p.benutzt2.Assign(p.wirksam2));  // throws when it cannot allocate
    if (p.angleichen == 1)
        GleicheMatrizenpaarAn(spalte, &p.benutzt1, &p.benutzt2);
    return 0;
}

int RalixFarbtransformationsInterface1::AktualisiereRG()
{
    // The column passed is the input that the pair does not compare: RG compares the first two, so
    // it is 2; BG passes 0 and RB passes 1.
    return AktualisierePaar(rg, 2);
}

int RalixFarbtransformationsInterface1::AktualisiereBG()
{
    return AktualisierePaar(bg, 0);
}

int RalixFarbtransformationsInterface1::AktualisiereRB()
{
    return AktualisierePaar(rb, 1);
}

// Finds a diagonal matrix that makes m send the input 1, 1, 1 to the values which monitorAdaptiert
// turns back into 1, 1, 1. Those targets are the row sums of its inverse, or 1 if the inversion
// fails. A target of 0.96 where m yields 0.8 gives a factor of 1.2.
int RalixFarbtransformationsInterface1::BerechneWeissSkalierung(int type, const DMatrix& m, DMatrix* out)
{
    if (out == nullptr)
        return 0;
    double u[3] = {1.0, 1.0, 1.0};
    DMatrix inverse(3, 3);
    if (Invertiere3x3(monitorAdaptiert, inverse) == 0)
        for (int r = 0; r < 3; ++r)
            u[r] = inverse.at(r, 0) + inverse.at(r, 1) + inverse.at(r, 2);

    auto satz = ErzeugeRGBErweiterung(type);
    double t[RGBErweiterung000::kMaxTerme];
    std::fill(std::begin(t), std::end(t), 1.0);
    static_cast<void>(satz->Erweitere(1.0, 1.0, 1.0, t));  // cannot fail
    double g[3] = {1.0, 1.0, 1.0};
    // If the shape does not fit the term set, g stays at 1 and the factors are the targets
    // themselves.
    if (m.columns == satz->AnzahlTerme && m.rows >= 3)
        for (int r = 0; r < 3; ++r) {
            g[r] = 0.0;
            for (int j = 0; j < m.columns; ++j)
                g[r] += m.at(r, j) * t[j];
        }
    static_cast<void>(out->Resize(3, 3));  // throws when it cannot allocate
    std::fill(out->data.begin(), out->data.end(), 0.0);
    // A matrix that sends white to 0 in a channel cannot be scaled there.
    for (int r = 0; r < 3; ++r)
        out->at(r, r) = g[r] != 0.0 ? u[r] / g[r] : 1.0;
    return 0;
}

int RalixFarbtransformationsInterface1::BerechneWirksameMatrix(int type, const DMatrix& m, DMatrix* out)
{
    if (out == nullptr)
        return 0;
    DMatrix w(3, 3);
    if (weissSkalierung)
        BerechneWeissSkalierung(type, m, &w);
    else
        static_cast<void>(w.Einheitsmatrix(3));  // throws when it cannot allocate
    DMatrix skaliert(m.rows, m.columns);
    static_cast<void>(out->Resize(m.rows, m.columns));  // throws when it cannot allocate
    // Preloads the raw matrix, so that out holds usable values should a product be refused.
    out->data = m.data;
    if (w.Mul(m, skaliert) == 0)
        static_cast<void>(monitorWirksam.Mul(skaliert, *out));  // refused, out keeps m, when m is not 3 x 3
    return 0;
}

// Moves the white of the monitor matrix according to a reference colour and rebuilds the matrix
// from the same primaries. Each way out that finds no usable white or matrix falls back to
// monitorBasis, so monitorAdaptiert is set in every case.
int RalixFarbtransformationsInterface1::BerechneMonitorAdaption()
{
    if (!temperaturAdaption) {
        static_cast<void>(monitorAdaptiert.Assign(monitorBasis));  // throws when it cannot allocate
        return 0;
    }
    const double* d = adaptionDoubles;
    const int modus = adaptionInts[2];

    CIE_XYZ referenz;
    // This call also overwrites the shared member ergebnis.
    PixelXYZ(d[0], d[1], d[2], &referenz.X, &referenz.Y, &referenz.Z);
    double tRef = 0.0, tintRef = 0.0;
    FarbtemperaturAusXYZ(tRef, tintRef, referenz);

    CIE_XYZ R, G, B, Wb;
    if (R.PrimaerfarbenAusMatrix(G, B, Wb, monitorBasis) != 0) {
        static_cast<void>(monitorAdaptiert.Assign(monitorBasis));  // throws when it cannot allocate
        return 0;
    }
    double tW = 0.0, tintW = 0.0;
    FarbtemperaturAusXYZ(tW, tintW, Wb);

    double kT = d[3], kt = d[4];
    double L = tRef;

    // Colour temperature of a second reference colour, taken from d[5] to d[7]. It multiplies
    // directly instead of calling PixelXYZ, and uses 1, 1, 1 if xyzMatrix is not 3 x 3.
    auto zweite = [&](double& t2, double& tint2) {
        CIE_XYZ xyz(1.0, 1.0, 1.0);
        if (xyzMatrix.columns == 3 && xyzMatrix.rows == 3) {
            const double rgb[3] = {d[5], d[6], d[7]};
            double* ziel[3] = {&xyz.X, &xyz.Y, &xyz.Z};
            for (int r = 0; r < 3; ++r)
                *ziel[r] = xyzMatrix.at(r, 0) * rgb[0] + xyzMatrix.at(r, 1) * rgb[1] + xyzMatrix.at(r, 2) * rgb[2];
        }
        FarbtemperaturAusXYZ(t2, tint2, xyz);
    };

    switch (modus) {
    case 1: {
        double t2 = 0.0, tint2 = 0.0;
        zweite(t2, tint2);
        // Strength changes linearly with the distance between the two reference colours.
        kT += (t2 - tRef) * d[8];
        kt += (tint2 - tintRef) * d[9];
        break;
    }
    case 2:
    case 3:
    case 4:
    case 5: {
        double t2 = 0.0, tint2 = 0.0;
        zweite(t2, tint2);
        if (t2 != tW) {
            // w is 0 when the reference equals the monitor white and 1 when it equals the second
            // colour. The loop raises it to the power modus - 1, so mode 3 squares it.
            const double w = (tRef - tW) / (t2 - tW);
            double f = 1.0;
            for (int i = 1; i < modus; ++i)
                f *= w;
            kT *= f;
            kt *= f;
        }
        break;
    }
    case 6:
    case 7:
        if (0.5 * tW != tW) {
            // m reaches 1 when the reference is at half the temperature of the monitor white; the
            // guard above excludes a tW of 0.
            const double m = (tRef - tW) / (0.5 * tW - tW);
            const double f = modus == 6 ? m * m : m * m * m * m;
            kT *= f;
            kt *= f;
        }
        break;
    case 8:
        // kT is used here as a position between tW and a limit. For tW = 6500, kT = 0.2 gives L =
        // 8400 and finally T = 4600, while kT = -0.2 gives L = 5800 and T = 7200.
        if (kT > 0.0)
            L = tW + (16000.0 - tW) * kT;
        else if (kT == 0.0)
            L = tW;
        else
            L = tW - (3000.0 - tW) * kT;
        kT = 1.0;
        break;
    default: break;
    }

    // The white moves away from the reference: tW = 6500, L = 5500 and kT = 0.5 give 7000.
    double T = tW + (tW - L) * kT;
    double tint = tintW + (tintW - tintRef) * kt;
    T = std::clamp(T, 3000.0, 16000.0);
    tint = std::clamp(tint, -100.0, 100.0);

    CIE_XYZ weiss;
    XYAusFarbtemperatur(T, tint, weiss);
    if (weiss.Y > 0.0) {
        weiss = CIE_XYZ(weiss.X / weiss.Y, 1.0, weiss.Z / weiss.Y);
        // Built in a local matrix, so a result that fails the check never reaches
        // monitorAdaptiert.
        DMatrix adaptiert(3, 3);
        if (R.MatrixAusPrimaerfarben(G, B, weiss, adaptiert) == 0 && R.MatrixPruefen(G, B, weiss, adaptiert) == 0) {
            static_cast<void>(monitorAdaptiert.Assign(adaptiert));  // throws when it cannot allocate
            return 0;
        }
    }
    static_cast<void>(monitorAdaptiert.Assign(monitorBasis));  // throws when it cannot allocate
    return 0;
}
