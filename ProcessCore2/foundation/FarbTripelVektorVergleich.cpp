/*
 * Derives new lists from a list of colour triples: copies, scaled versions, Lab differences
 * between targets and a model's prediction, and running sums. Results are gathered in a local
 * vector and only then written out through Fuelle, so the output is not touched while the sources
 * are still being read. The Lab comparisons differ only in how they obtain the model's XYZ;
 * LabDifferenz does the rest for all of them.
 */
#include "FarbTripelVektor.h"

#include "DMatrix.h"
#include "DVektor.h"
#include "RGBErweiterungVektor.h"
#include "RGBrgbErweiterung000.h"

#include <algorithm>

namespace {

// The white patch of the 240-field chart.
constexpr int kWeissfeld = 113;
// Window of the running sums along a list.
constexpr int kFenster = 41;

std::size_t Idx(int n)
{
    return static_cast<std::size_t>(n);
}

// Target minus model, so a positive first component means the target is lighter than predicted.
// Both sides must be converted against the same white, or the difference would contain the change
// of white.
FarbTripel LabDifferenz(const FarbTripel& ziel, const CIE_XYZ& modell, const CIE_XYZ& weiss)
{
    CIE_Lab z, m;
    z.FromXYZ(ziel.v[0], ziel.v[1], ziel.v[2], weiss);
    m.FromXYZ(modell.X, modell.Y, modell.Z, weiss);
    return {z.L - m.L, z.a - m.a, z.b - m.b};
}

// Replaces the content of out. The values must not live in out's own storage, because Init runs
// before they are read.
void Fuelle(FarbTripelVektor& out, const std::vector<FarbTripel>& werte)
{
    out.Init(static_cast<int>(werte.size()));
    for (const FarbTripel& t : werte)
        out.Add(t.v[0], t.v[1], t.v[2]);
}

// The data length is tested as well as the shape, since the element reads that follow depend on
// both.
[[nodiscard]] bool Ist3x3(const DMatrix& m)
{
    return m.rows == 3 && m.columns == 3 && m.data.size() == 9;
}

} // namespace

int FarbTripelVektor::KopiereIn(FarbTripelVektor& out) const
{
    Fuelle(out, Kopie());
    return 0;
}

int FarbTripelVektor::HoleTripel(int a, const FarbTripelVektor& liste, FarbTripel& out)
{
    out = liste.Wert(a);
    return 1;
}

int FarbTripelVektor::HoleWeissfeld(FarbTripel& out) const
{
    out = Wert(kWeissfeld);
    return 1;
}

// Divides every entry by entry a, channel by channel. A reference of (50, 100, 80) gives the
// factors 0.02, 0.01 and 0.0125, so the reference itself becomes (1, 1, 1). If one channel is
// zero, negative or NaN, all three factors stay 1 and the list is copied unscaled.
int FarbTripelVektor::WeissNormierung(int a, FarbTripelVektor& out) const
{
    const FarbTripel r = Wert(a);
    double f[3] = {1.0, 1.0, 1.0};
    // A reference without a positive value in every channel is no white.
    if (r.v[0] > 0.0 && r.v[1] > 0.0 && r.v[2] > 0.0)
        for (int c = 0; c < 3; ++c)
            f[c] = 1.0 / r.v[c];
    std::vector<FarbTripel> werte = Kopie();
    for (FarbTripel& t : werte)
        for (int c = 0; c < 3; ++c)
            t.v[c] *= f[c];
    Fuelle(out, werte);
    return 0;
}

// Takes the factors as given, zero and negative ones included, unlike WeissNormierung, which takes
// reciprocals and falls back to 1.
int FarbTripelVektor::SkaliereMitTripel(const FarbTripel& t, FarbTripelVektor& out) const
{
    const FarbTripel f = t;
    std::vector<FarbTripel> werte = Kopie();
    for (FarbTripel& e : werte)
        for (int c = 0; c < 3; ++c)
            e.v[c] = f.v[c] * e.v[c];
    Fuelle(out, werte);
    return 0;
}

// Applies a 3 x e matrix to the e terms of entry a. The result is 1 whether or not the matrix
// fits, and a misfit leaves out unchanged, so callers have to test the shape themselves.
int SpektrumNachXYZ(int a, const RGBErweiterungVektor& terme, const DMatrix& M, CIE_XYZ& out)
{
    const int e = terme.TermAnzahl();
    if (e < 1 || M.rows != 3 || M.columns != e || M.data.size() != Idx(3 * e))
        return 1;
    const double* t = terme.Eintrag(a)->Terme;
    double xyz[3];
    for (int r = 0; r < 3; ++r) {
        double s = 0.0;
        for (int k = 0; k < e; ++k)
            s += M.at(r, k) * t[k];
        xyz[r] = s;
    }
    out.X = xyz[0];
    out.Y = xyz[1];
    out.Z = xyz[2];
    return 1;
}

namespace {

// Leaves out untouched unless M is 3 x 3. Both MatrixMalTripel overloads return 0 in that case
// too, so the code does not tell whether out was written.
void MalTripel(double a, double b, double c, CIE_XYZ& out, const DMatrix& M)
{
    if (!Ist3x3(M))
        return;
    const double t[3] = {a, b, c};
    double xyz[3];
    for (int r = 0; r < 3; ++r) {
        double s = 0.0;
        for (int k = 0; k < 3; ++k)
            s += M.at(r, k) * t[k];
        xyz[r] = s;
    }
    out.X = xyz[0];
    out.Y = xyz[1];
    out.Z = xyz[2];
}

} // namespace

int MatrixMalTripel(const FarbTripel& t, CIE_XYZ& out, const DMatrix& M)
{
    MalTripel(t.v[0], t.v[1], t.v[2], out, M);
    return 0;
}

int MatrixMalTripel(const Sensor_RGB& t, CIE_XYZ& out, const DMatrix& M)
{
    MalTripel(t.R, t.G, t.B, out, M);
    return 0;
}

// An empty list leaves out as it was, again with the result 1.
int FarbTripelVektor::TransformiereWeissfeld(RGBrgbErweiterung000& terme, const DMatrix& koeff, CIE_XYZ& out) const
{
    if (anzahl < 1)
        return 1;
    const FarbTripel w = Wert(kWeissfeld);
    terme.TransformiereXIy(w.v[0], w.v[1], w.v[2], koeff, out.X, out.Y, out.Z);
    return 1;
}

// The comparisons below give no entries when the model cannot be evaluated
// (an empty source or term list, a matrix that does not fit): an error list
// of the right length filled from a half-evaluated model would look valid.

int FarbTripelVektor::LabDifferenzen(const FarbTripelVektor& quellen, RGBrgbErweiterung000& terme,
                                     const CIE_XYZ& weiss, const DMatrix& koeff, FarbTripelVektor& out) const
{
    std::vector<FarbTripel> werte;
    if (quellen.anzahl > 0 && terme.KoeffPasst(koeff)) {
        // The targets set the number of results; the sources are only looked up by the same index.
        for (int k = 0; k < anzahl; ++k) {
            const FarbTripel& s = quellen.Wert(k);
            CIE_XYZ modell;
            terme.TransformiereXIy(s.v[0], s.v[1], s.v[2], koeff, modell.X, modell.Y, modell.Z);
            werte.push_back(LabDifferenz(eintraege[Idx(k)], modell, weiss));
        }
    }
    Fuelle(out, werte);
    return 1;
}

int FarbTripelVektor::LabVergleich(const RGBErweiterungVektor& terme1, const RGBErweiterungVektor& terme02,
                                   const CIE_XYZ& weiss, const DMatrix& koeff, FarbTripelVektor& out) const
{
    std::vector<FarbTripel> werte;
    for (int k = 0; k < anzahl; ++k) {
        CIE_XYZ modell;
        if (terme1.PredictFromXYy(k, terme02, koeff, modell) != 1) {
            // One entry that cannot be predicted discards all earlier ones, so out holds either a
            // difference for each target or nothing.
            werte.clear();
            break;
        }
        werte.push_back(LabDifferenz(eintraege[Idx(k)], modell, weiss));
    }
    Fuelle(out, werte);
    return 1;
}

int FarbTripelVektor::LabFehlerMatrix(const RGBErweiterungVektor& terme, const CIE_XYZ& weiss, const DMatrix& koeff,
                                      FarbTripelVektor& out) const
{
    std::vector<FarbTripel> werte;
    const int e = terme.TermAnzahl();
    // Tested here because SpektrumNachXYZ gives no sign when it refuses a matrix; without this,
    // the untouched modell would enter the error list.
    if (e > 0 && koeff.rows == 3 && koeff.columns == e) {
        for (int k = 0; k < anzahl; ++k) {
            CIE_XYZ modell;
            SpektrumNachXYZ(k, terme, koeff, modell);
            werte.push_back(LabDifferenz(eintraege[Idx(k)], modell, weiss));
        }
    }
    Fuelle(out, werte);
    return 1;
}

// Uses only its arguments, with one result per target. FarbmatrixSchaetzung calls it to rate a
// finished matrix.
int FarbTripelVektor::LabFehler3x3(const FarbTripelVektor& quellen, const FarbTripelVektor& ziele,
                                   const CIE_XYZ& weiss, const DMatrix& M, FarbTripelVektor& out)
{
    std::vector<FarbTripel> werte;
    if (quellen.anzahl > 0 && Ist3x3(M)) {
        for (int k = 0; k < ziele.anzahl; ++k) {
            CIE_XYZ modell;
            MatrixMalTripel(quellen.Wert(k), modell, M);
            werte.push_back(LabDifferenz(ziele.eintraege[Idx(k)], modell, weiss));
        }
    }
    Fuelle(out, werte);
    return 1;
}

int FarbTripelVektor::GleitenderMittelwert(FarbTripelVektor& out) const
{
    const int n = anzahl;
    // Too short for a single window: only the count of out is reset, and 0 is returned.
    if (n < kFenster) {
        out.anzahl = 0;
        return 0;
    }
    const std::vector<FarbTripel> quelle = Kopie();
    // One total plus n - 40 windows makes n - 39 entries, the value returned at the end: 2 for a
    // list of 41, 201 for a list of 240.
    std::vector<FarbTripel> werte(Idx(n - kFenster + 2));
    // Entry 0 is the whole list's sum scaled up by 1 + 1/n; the windows
    // follow, each a plain sum of 41 entries centred on entry m + 20.
    double gesamt[3] = {0.0, 0.0, 0.0};
    for (const FarbTripel& t : quelle)
        for (int c = 0; c < 3; ++c)
            gesamt[c] += t.v[c];
    const double faktor = 1.0 + 1.0 / n;
    for (int c = 0; c < 3; ++c)
        werte[0].v[c] = faktor * gesamt[c];
    // Each window is summed afresh, so no rounding error builds up from one to the next. The sums
    // are not divided by 41; a reader who wants means must do that.
    for (int m = 0; m + kFenster <= n; ++m) {
        double s[3] = {0.0, 0.0, 0.0};
        for (int k = m; k < m + kFenster; ++k)
            for (int c = 0; c < 3; ++c)
                s[c] += quelle[Idx(k)].v[c];
        for (int c = 0; c < 3; ++c)
            werte[Idx(m + 1)].v[c] = s[c];
    }
    Fuelle(out, werte);
    return n - 39;
}
