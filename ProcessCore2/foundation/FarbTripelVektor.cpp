/*
 * Keeps colour triples in a vector whose length is the capacity, while a separate count says how
 * many entries are in use; Init resets both and Add appends. Conversions and filters first copy
 * the used entries, then reset the target and refill it through Add. MarkiereGleicheFarben writes
 * a mask in which 0 means keep, and FilterNachMaske reads it that way. The Lab derivatives share
 * one difference routine, selected by component and Lab value.
 */
#include "FarbTripelVektor.h"

#include "DVektor.h"

#include <algorithm>
#include <cmath>

namespace {

// Lists grow in steps of a chart's worth of patches.
constexpr int kWachstum = 250;
// Entries whose component sum lies below this are too dark to compare.
constexpr double kDunkel = 75.0;
constexpr double kGleich = 0.02;

std::size_t Idx(int n)
{
    // A negative count cast straight to size_t would become a huge size.
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

double Summe(const FarbTripel& t)
{
    return t.v[0] + t.v[1] + t.v[2];
}

// Chromaticities are left at 0 where the sum is not positive: there they
// would flip sign or divide by zero.
FarbTripel AlsxIy(double X, double Y, double Z)
{
    const double S = X + Y + Z;
    if (S <= 0.0)
        return {0.0, S, 0.0};
    const double r = 1.0 / S;
    // For example (50, 100, 50) has S = 200 and gives (0.25, 200, 0.25).
    return {r * X, S, r * Y};
}

FarbTripel AlsxYy(double X, double Y, double Z)
{
    const double S = X + Y + Z;
    if (S <= 0.0)
        return {0.0, Y, 0.0};
    const double r = 1.0 / S;
    // Same chromaticities as AlsxIy, but the middle value stays Y: (50, 100, 50) gives (0.25, 100,
    // 0.25).
    return {r * X, Y, r * Y};
}

} // namespace

FarbTripelVektor::FarbTripelVektor(int n)
{
    if (n >= 0)
        Init(n);
}

int FarbTripelVektor::Init(int n)
{
    n = std::max(n, 0);
    // The storage first: when it cannot be had, the list stays as it was
    // rather than claiming a capacity it lacks.
    eintraege.assign(Idx(n), FarbTripel());
    anzahl = 0;
    kapazitaet = n;
    return n;
}

int FarbTripelVektor::Add(double a, double b, double c)
{
    if (anzahl >= kapazitaet) {
        // Resized before the capacity is raised, so a failed allocation leaves both consistent.
        // After Init(1) the second Add grows the storage to 251 entries.
        eintraege.resize(Idx(anzahl + kWachstum));
        kapazitaet = anzahl + kWachstum;
    }
    eintraege[Idx(anzahl)] = FarbTripel(a, b, c);
    // The new entry's index is the returned count minus 1.
    return ++anzahl;
}

FarbTripel* FarbTripelVektor::Eintrag(int i)
{
    if (eintraege.empty())
        return nullptr;
    // The pointer goes into the vector, so an Add that grows the storage, or an Init, invalidates
    // it.
    return &eintraege[i >= 0 && i < anzahl ? Idx(i) : 0];
}

const FarbTripel* FarbTripelVektor::Eintrag(int i) const
{
    return const_cast<FarbTripelVektor*>(this)->Eintrag(i);
}

const FarbTripel& FarbTripelVektor::Wert(int i) const
{
    // Static because the caller receives a reference that must outlive this call.
    static const FarbTripel kNull;
    const FarbTripel* e = Eintrag(i);
    return e ? *e : kNull;
}

std::vector<FarbTripel> FarbTripelVektor::Kopie() const
{
    // Count and storage are public and can be changed separately, so the copy is held to what the
    // storage really has.
    const auto n = static_cast<std::ptrdiff_t>(std::min(Idx(anzahl), eintraege.size()));
    return {eintraege.begin(), eintraege.begin() + n};
}

int CIE_xIyVektor::AddAusXYZ(double X, double Y, double Z)
{
    const FarbTripel t = AlsxIy(X, Y, Z);
    return Add(t.v[0], t.v[1], t.v[2]);
}

int CIE_xYyVektor::AddAusXYZ(double X, double Y, double Z)
{
    const FarbTripel t = AlsxYy(X, Y, Z);
    return Add(t.v[0], t.v[1], t.v[2]);
}

int FarbTripelVektor::ToxIy(FarbTripelVektor& ziel) const
{
    const std::vector<FarbTripel> quelle = Kopie();
    ziel.Init(anzahl);
    for (const FarbTripel& t : quelle) {
        const FarbTripel c = AlsxIy(t.v[0], t.v[1], t.v[2]);
        ziel.Add(c.v[0], c.v[1], c.v[2]);
    }
    return 1;
}

int FarbTripelVektor::ToxYy(FarbTripelVektor& ziel) const
{
    const std::vector<FarbTripel> quelle = Kopie();
    ziel.Init(anzahl);
    for (const FarbTripel& t : quelle) {
        const FarbTripel c = AlsxYy(t.v[0], t.v[1], t.v[2]);
        ziel.Add(c.v[0], c.v[1], c.v[2]);
    }
    return 1;
}

int FarbTripelVektor::MarkiereGleicheFarben(double, IVektor& maske) const
{
    const int n = anzahl;
    static_cast<void>(maske.Resize(n));  // throws when it cannot allocate
    std::vector<double> s(Idx(n));
    for (int i = 0; i < n; ++i) {
        s[Idx(i)] = Summe(eintraege[Idx(i)]);
        // This also keeps the divisor s[k] below at 75 or more, since marked entries are skipped
        // there.
        if (s[Idx(i)] < kDunkel)
            maske.data[Idx(i)] = -1;
    }
    // Each unmarked entry becomes the representative of the later entries
    // that differ from it only in brightness; those are compared at its
    // brightness (scaled to its component sum).
    for (int j = 0; j < n; ++j) {
        // Dark entries and those already assigned never become representatives, so a positive mark
        // always points to an unmarked entry.
        if (maske.data[Idx(j)] != 0)
            continue;
        const double* ej = eintraege[Idx(j)].v;
        const double normJ = std::sqrt(ej[0] * ej[0] + ej[1] * ej[1] + ej[2] * ej[2]);
        for (int k = j + 1; k < n; ++k) {
            if (maske.data[Idx(k)] != 0)
                continue;
            const double* ek = eintraege[Idx(k)].v;
            // With entry j = (100, 100, 100), an entry (50, 50, 50) gets f = 2 and distance 0, so
            // it is marked. (50, 50, 56) gets f = 1.923 and a relative distance of about 0.054, so
            // it stays a colour of its own.
            const double f = s[Idx(j)] / s[Idx(k)];
            double d2 = 0.0;
            for (int c = 0; c < 3; ++c) {
                const double d = ej[c] - f * ek[c];
                d2 += d * d;
            }
            if (std::sqrt(d2) / normJ < kGleich)
                maske.data[Idx(k)] = j + 1;
        }
    }
    return static_cast<int>(std::count(maske.data.begin(), maske.data.end(), 0));
}

int FarbTripelVektor::FilterNachMaske(FarbTripelVektor& ziel, const IVektor& maske) const
{
    const std::vector<FarbTripel> quelle = Kopie();
    const int m = static_cast<int>(std::min(quelle.size(), maske.data.size()));
    // m is an upper bound on the kept entries, so the Adds below never have to grow the storage.
    ziel.Init(m);
    for (int i = 0; i < m; ++i)
        if (maske.data[Idx(i)] == 0)
            ziel.Add(quelle[Idx(i)].v[0], quelle[Idx(i)].v[1], quelle[Idx(i)].v[2]);
    return 1;
}

int FarbTripelVektor::OhneBereich(FarbTripelVektor& ziel, int von, int bis) const
{
    // The range is half-open: of five entries, von = 1 and bis = 3 keep entries 0, 3 and 4. With
    // von >= bis everything is kept.
    const std::vector<FarbTripel> quelle = Kopie();
    std::vector<FarbTripel> behalten;
    for (int i = 0; i < static_cast<int>(quelle.size()); ++i)
        if (i < von || i >= bis)
            behalten.push_back(quelle[Idx(i)]);
    // Reserved for what is kept: a range reaching past the list would
    // otherwise ask for a negative size.
    ziel.Init(static_cast<int>(behalten.size()));
    for (const FarbTripel& t : behalten)
        ziel.Add(t.v[0], t.v[1], t.v[2]);
    return 1;
}

// komponente must be 0, 1 or 2 because it indexes the triple unchecked; labWert 0 selects L, 1
// selects a, and any other value b.
int FarbTripelVektor::LabAbleitung(const CIE_XYZ& weiss, DVektor& out, int komponente, int labWert) const
{
    static_cast<void>(out.Resize(anzahl));  // throws when it cannot allocate
    for (int i = 0; i < anzahl; ++i) {
        double minus[3], plus[3];
        for (int c = 0; c < 3; ++c)
            minus[c] = plus[c] = eintraege[Idx(i)].v[c];
        minus[komponente] -= 1.0;
        plus[komponente] += 1.0;
        CIE_Lab lo, hi;
        lo.FromXYZ(minus[0], minus[1], minus[2], weiss);
        hi.FromXYZ(plus[0], plus[1], plus[2], weiss);
        const double wLo = labWert == 0 ? lo.L : labWert == 1 ? lo.a : lo.b;
        const double wHi = labWert == 0 ? hi.L : labWert == 1 ? hi.a : hi.b;
        // The step spans two units, so this is about twice the derivative. FitXYZErweitert
        // multiplies these values in pairs on both sides of its equations, where the common factor
        // 4 cancels, so halving only some of them would shift the fit.
        out.data[Idx(i)] = wHi - wLo;
    }
    return 1;
}

int FarbTripelVektor::LabAbleitungLnachY(const CIE_XYZ& weiss, DVektor& out) const
{
    return LabAbleitung(weiss, out, 1, 0);
}

int FarbTripelVektor::LabAbleitungAnachX(const CIE_XYZ& weiss, DVektor& out) const
{
    return LabAbleitung(weiss, out, 0, 1);
}

int FarbTripelVektor::LabAbleitungAnachY(const CIE_XYZ& weiss, DVektor& out) const
{
    return LabAbleitung(weiss, out, 1, 1);
}

int FarbTripelVektor::LabAbleitungBnachY(const CIE_XYZ& weiss, DVektor& out) const
{
    return LabAbleitung(weiss, out, 1, 2);
}

int FarbTripelVektor::LabAbleitungBnachZ(const CIE_XYZ& weiss, DVektor& out) const
{
    return LabAbleitung(weiss, out, 2, 2);
}
