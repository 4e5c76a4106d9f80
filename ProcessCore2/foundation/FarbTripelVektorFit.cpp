#include "FarbTripelVektor.h"

#include "DMatrix.h"
#include "DVektor.h"
#include "RGBErweiterungVektor.h"
#include "XYZGewicht.h"

namespace {

// The per-channel normal matrices are small and well scaled; the joint Lab
// system is three times larger and its weights span a wide range, so its
// iteration stops earlier.
constexpr double kKanalTol = 1e-6;
constexpr double kLabTol = 1e-4;

std::size_t Idx(int n)
{
    return static_cast<std::size_t>(n);
}

// Coefficients of one channel: N^-1 r for the weighted normal equations of
// `terme` against channel c of the targets; false when a step refuses.
[[nodiscard]] bool KanalFit(const FarbTripelVektor& ziele, const RGBErweiterungVektor& terme, const XYZGewichtVektor& gewichte,
              int kanal, DVektor& a)
{
    const int e = terme.TermAnzahl();
    DMatrix n(e, e), inverse(e, e);
    DVektor r(e);
    if (terme.NormalMatrix(gewichte, kanal, n) != 1 || ziele.RechteSeite(terme, gewichte, kanal, r) != 1)
        return false;
    static_cast<void>(n.InverseIterativ(inverse, kKanalTol, e, e));  // both e x e
    static_cast<void>(a.Resize(e));  // throws when it cannot allocate
    return inverse.MulVektor(r, a, e) == 0;
}

[[nodiscard]] bool Nutzbar(const RGBErweiterungVektor& terme)
{
    return terme.anzahl > 0 && terme.TermAnzahl() > 0;
}

} // namespace

int FarbTripelVektor::RechteSeite(const RGBErweiterungVektor& terme, const XYZGewichtVektor& gewichte, int kanal,
                                  DVektor& out) const
{
    const int e = terme.TermAnzahl();
    if (terme.anzahl != anzahl || e != out.length || out.data.size() != Idx(e))
        return -1;
    if (gewichte.anzahl < 1 || kanal < 0 || kanal > 2)
        return -2;
    for (int i = 0; i < e; ++i) {
        double s = 0.0;
        for (int k = 0; k < anzahl; ++k)
            s += gewichte.Eintrag(k)->w[kanal] * terme.Eintrag(k)->Terme[i] * eintraege[Idx(k)].v[kanal];
        out.data[Idx(i)] = s;
    }
    return 1;
}

int FarbTripelVektor::LinearerFit3Kanal(const RGBErweiterungVektor& terme, const XYZGewichtVektor& gewichte,
                                        DMatrix& koeff) const
{
    // Entry 0's term count sizes the fit, so an empty term list has none.
    if (!Nutzbar(terme))
        return 1;
    const int e = terme.TermAnzahl();
    DVektor a[3] = {DVektor(e), DVektor(e), DVektor(e)};
    for (int c = 0; c < 3; ++c)
        if (!KanalFit(*this, terme, gewichte, c, a[c]))
            return 1;
    // A koeff of another size is refused unwritten, as the fits promise.
    static_cast<void>(a[0].ZeilenInMatrix3(a[1], a[2], koeff, e));
    return 1;
}

int FarbTripelVektor::LinearerFit3KanalGetrennt(const RGBErweiterungVektor& terme1,
                                                const RGBErweiterungVektor& terme02, const XYZGewichtVektor& gewichte,
                                                DMatrix& koeff) const
{
    if (!Nutzbar(terme1) || !Nutzbar(terme02))
        return 1;
    const int e0 = terme02.TermAnzahl();
    const int e1 = terme1.TermAnzahl();
    // Row 1 can only be padded, never cut.
    if (e0 < e1)
        return 1;
    DVektor a0(e0), a1(e1), a2(e0);
    if (!KanalFit(*this, terme02, gewichte, 0, a0) || !KanalFit(*this, terme1, gewichte, 1, a1) ||
        !KanalFit(*this, terme02, gewichte, 2, a2))
        return 1;
    static_cast<void>(ZeilenInMatrix3Aufgefuellt(a0, a1, a2, koeff, e0));  // refused unwritten, as above
    return 1;
}

namespace {

// r[i] = sum_k (sum_j w_j[k] * target_k[j]) * t_k[i] over the listed
// channels j.
[[nodiscard]] int LabRechteSeite(const FarbTripelVektor& ziele, const RGBErweiterungVektor& terme, const DVektor* const w[3],
                   DVektor& out)
{
    const int e = terme.TermAnzahl();
    if (terme.anzahl != ziele.anzahl || e != out.length || out.data.size() != Idx(e))
        return -1;
    for (int j = 0; j < 3; ++j)
        if (w[j] && w[j]->data.size() < Idx(ziele.anzahl))
            return -1;
    for (int i = 0; i < e; ++i) {
        double s = 0.0;
        for (int k = 0; k < ziele.anzahl; ++k) {
            const double* y = ziele.eintraege[Idx(k)].v;
            double g = 0.0;
            for (int j = 0; j < 3; ++j)
                if (w[j])
                    g += w[j]->data[Idx(k)] * y[j];
            s += g * terme.Eintrag(k)->Terme[i];
        }
        out.data[Idx(i)] = s;
    }
    return 1;
}

} // namespace

int FarbTripelVektor::RechteSeiteLabX(const RGBErweiterungVektor& terme, const DVektor& wXX, const DVektor& wXY,
                                      DVektor& out) const
{
    const DVektor* const w[3] = {&wXX, &wXY, nullptr};
    return LabRechteSeite(*this, terme, w, out);
}

int FarbTripelVektor::RechteSeiteLabY(const RGBErweiterungVektor& terme, const DVektor& wXY, const DVektor& wYY,
                                      const DVektor& wYZ, DVektor& out) const
{
    const DVektor* const w[3] = {&wXY, &wYY, &wYZ};
    return LabRechteSeite(*this, terme, w, out);
}

int FarbTripelVektor::RechteSeiteLabZ(const RGBErweiterungVektor& terme, const DVektor& wYZ, const DVektor& wZZ,
                                      DVektor& out) const
{
    const DVektor* const w[3] = {nullptr, &wYZ, &wZZ};
    return LabRechteSeite(*this, terme, w, out);
}

int FarbTripelVektor::FitXYZErweitert(const RGBErweiterungVektor& terme, const CIE_XYZ& weiss, DMatrix& koeff) const
{
    if (!Nutzbar(terme) || terme.anzahl != anzahl)
        return 1;
    const int e = terme.TermAnzahl();
    if (koeff.rows != 3 || koeff.data.size() != Idx(3 * e))
        return 1;

    // The Jacobian of (L*, a*, b*) by (X, Y, Z) at each target has the
    // non-zero entries dL/dY, da/dX, da/dY, db/dY, db/dZ; J^T J gives
    // these per-entry weights of the term products.
    DVektor aX, aY, lY, bY, bZ;
    LabAbleitungAnachX(weiss, aX);
    LabAbleitungAnachY(weiss, aY);
    LabAbleitungLnachY(weiss, lY);
    LabAbleitungBnachY(weiss, bY);
    LabAbleitungBnachZ(weiss, bZ);
    const int n = anzahl;
    DVektor wXX(n), wXY(n), wYY(n), wYZ(n), wZZ(n), t1(n), t2(n);
    aX.ElementProdukt(aX, wXX);
    aX.ElementProdukt(aY, wXY);
    lY.ElementProdukt(lY, t1);
    aY.ElementProdukt(aY, t2);
    static_cast<void>(t1.Add(t2, wYY, n));  // all n long
    bY.ElementProdukt(bY, t2);
    static_cast<void>(wYY.Add(t2, wYY, n));
    bY.ElementProdukt(bZ, wYZ);
    bZ.ElementProdukt(bZ, wZZ);

    DMatrix nXX(e, e), nXY(e, e), nYY(e, e), nYZ(e, e), nZZ(e, e);
    DVektor rX(e), rY(e), rZ(e), rechts;
    if (terme.NormalMatrixGewichtet(wXX, nXX) != 1 || terme.NormalMatrixGewichtet(wXY, nXY) != 1 ||
        terme.NormalMatrixGewichtet(wYY, nYY) != 1 || terme.NormalMatrixGewichtet(wYZ, nYZ) != 1 ||
        terme.NormalMatrixGewichtet(wZZ, nZZ) != 1)
        return 1;
    if (RechteSeiteLabX(terme, wXX, wXY, rX) != 1 || RechteSeiteLabY(terme, wXY, wYY, wYZ, rY) != 1 ||
        RechteSeiteLabZ(terme, wYZ, wZZ, rZ) != 1)
        return 1;
    rX.Verketten3(rY, rZ, rechts);

    DMatrix system(0, 0), inverse(3 * e, 3 * e);
    if (nXX.BlockMatrixLab(nXY, nYY, nYZ, nZZ, system, e) != 1)
        return 1;
    static_cast<void>(system.InverseIterativ(inverse, kLabTol, 3 * e, 3 * e));  // both 3e x 3e
    DVektor loesung(3 * e);
    if (inverse.MulVektor(rechts, loesung, 3 * e) != 0)
        return 1;
    // A koeff without three rows is refused unwritten, as the fits promise.
    static_cast<void>(loesung.AlsMatrix3Zeilen(koeff, 3 * e, koeff.rows));
    return 1;
}
