/*
 * Works on lists of entries (first, second, value): subtracts, counts, sorts and shifts them in
 * place, and turns Hough cells into lines and the lines into crossing points. Loops take their
 * bound from Anzahl, so a list without storage acts as empty. LinienSchnittpunkte sends each pair
 * of cells through ZelleZuGerade, GeradenSchnitt and Runden into a second list. It reads bins and
 * angle steps from the list's settings, so cells and settings must change together, as
 * PunktListeVerschieben does.
 */
#include "PunktListen.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr double kPi = 3.14159265358979323846;

[[nodiscard]] int Anzahl(const CPunktWertVektor* l)
{
    if (!l || !l->entries)
        return 0;
    // Bounds a count by the storage: count 12 with capacity 10 gives 10, a negative count gives 0.
    return std::max(0, std::min(l->count, l->capacity));
}

// Exchange passes until none exchanges: stable, largest first.
template <class Key>
void Sortieren(CPunktWertVektor* l, Key key)
{
    const int n = Anzahl(l);
    CPunktWert* e = l ? l->entries.get() : nullptr;
    for (bool getauscht = true; getauscht;) {
        getauscht = false;
        // The strict comparison leaves equal keys in place; exchanging them too would never end.
        // With n = 0 the possibly null e is not touched.
        for (int i = 0; i + 1 < n; ++i)
            if (key(e[i]) < key(e[i + 1])) {
                std::swap(e[i], e[i + 1]);
                getauscht = true;
            }
    }
}

// The middle bin is distance 0. A negative distance becomes positive by turning the normal half a
// circle: bins 101, schritte 180 and cell (45, 40) give d = -10, hence rho 10 and theta 5/4 pi.
void ZelleZuGerade(const CPunktWert& z, int bins, int schritte, double& rho, double& theta)
{
    const int d = z.second - bins / 2;
    theta = z.first * kPi / (schritte < 1 ? 1 : schritte);
    if (d < 0)
        theta += kPi;
    rho = std::abs(d);
}

[[nodiscard]] int Runden(double v)
{
    const double w = v + 0.5;
    // Written negated so that NaN lands here too and becomes 0; casting NaN or an out-of-range
    // double to int is undefined.
    if (!(w > -2147483648.0))
        return w != w ? 0 : INT32_MIN;
    if (!(w < 2147483647.0))
        return INT32_MAX;
    return int(w);
}

} // namespace

int PunktListeDifferenz(const CPunktWertVektor* a, CPunktWertVektor* b)
{
    const int n = Anzahl(a);
    // Equal counts are not enough: with different capacities the usable lengths can still differ.
    // Nothing in b has changed when this returns 1.
    if (!a || !b || a->count != b->count || Anzahl(b) != n)
        return 1;
    for (int i = 0; i < n; ++i) {
        CPunktWert& z = b->entries[std::size_t(i)];
        const CPunktWert& q = a->entries[std::size_t(i)];
        z.first = q.first - z.first;
        z.second = q.second - z.second;
        z.value = q.value - z.value;
    }
    return 0;
}

int PunktListeHistogramme(const CPunktWertVektor* liste, int* hB, int* hA)
{
    if (!liste || !hB || !hA || liste->setting1 < 1 || liste->setting2 < 1)
        return 0;
    const int s1 = liste->setting1, s2 = liste->setting2;
    std::fill(hB, hB + s1, 0);
    std::fill(hA, hA + s2, 0);
    const int n = Anzahl(liste);
    for (int i = 0; i < n; ++i) {
        const CPunktWert& e = liste->entries[std::size_t(i)];
        ++hB[std::clamp(e.second, 0, s1 - 1)];
        ++hA[std::clamp(e.first, 0, s2 - 1)];
    }
    return 0;
}

int PunktListeWertHistogramm(const CPunktWertVektor* liste, int* minimum, int* maximum, int* h)
{
    if (!liste || !minimum || !maximum || !h || *maximum < *minimum)
        return 1;
    // Widened before subtracting, since the span of two ints can exceed an int.
    const long long bins = (long long)*maximum - *minimum + 1;
    std::fill(h, h + bins, 0);
    const int n = Anzahl(liste);
    if (n == 0)
        return 0;
    int lo = liste->entries[0].value, hi = lo;
    for (int i = 1; i < n; ++i) {
        lo = std::min(lo, liste->entries[std::size_t(i)].value);
        hi = std::max(hi, liste->entries[std::size_t(i)].value);
    }
    *minimum = lo;
    *maximum = hi;
    for (int i = 0; i < n; ++i) {
        const long long bin = (long long)liste->entries[std::size_t(i)].value - lo;
        // bins is still the width the caller passed in. With range 0 to 9 and values 100, 105 and
        // 130, the range becomes 100 to 130 and the values fall into bins 0, 5 and 9.
        ++h[std::clamp<long long>(bin, 0, bins - 1)];
    }
    return 0;
}

int PunktListeSortierenA(CPunktWertVektor* liste)
{
    Sortieren(liste, [](const CPunktWert& e) { return e.first; });
    return 0;
}

int PunktListeSortierenB(CPunktWertVektor* liste)
{
    Sortieren(liste, [](const CPunktWert& e) { return e.second; });
    return 0;
}

int PunktListeSortierenWert(CPunktWertVektor* liste)
{
    Sortieren(liste, [](const CPunktWert& e) { return e.value; });
    return 0;
}

int PunktListeVerschieben(int X, int Y, CPunktWertVektor* liste)
{
    if (!liste)
        return 0;
    // Needs the old settings, so they are overwritten only after the shift. Going from 100 to 140
    // bins adds 20 to second.
    const int db = (X - liste->setting1) / 2, da = (Y - liste->setting2) / 2;
    const int n = Anzahl(liste);
    for (int i = 0; i < n; ++i) {
        liste->entries[std::size_t(i)].second += db;
        liste->entries[std::size_t(i)].first += da;
    }
    liste->setting1 = X;
    liste->setting2 = Y;
    return 0;
}

int HoughZelleZuGerade(const CPunktWert& zelle, int bins, int schritte, double* rho, double* theta)
{
    double r, t;
    ZelleZuGerade(zelle, bins, schritte, r, t);
    if (rho)
        *rho = r;
    if (theta)
        *theta = t;
    return 0;
}

[[nodiscard]] int GeradenSchnittPolar(double rho1, double theta1, double rho2, double theta2, double* x, double* y)
{
    // x cos t1 + y sin t1 = r1 and x cos t2 + y sin t2 = r2.
    const double det = std::cos(theta1) * std::sin(theta2) - std::sin(theta1) * std::cos(theta2);
    // Here x and y stay unwritten, whereas GeradenSchnitt sets them to 0.
    if (det == 0.0)
        return 1;
    *x = (rho1 * std::sin(theta2) - rho2 * std::sin(theta1)) / det;
    *y = (std::cos(theta1) * rho2 - std::cos(theta2) * rho1) / det;
    return 0;
}

[[nodiscard]] int GeradenSchnitt(const CDoublePunkt& P, const CDoublePunkt& U, const CDoublePunkt& Q, const CDoublePunkt& V,
                   double* x, double* y)
{
    const double L = U.y * V.x - U.x * V.y;
    if (L == 0.0) {
        *x = 0.0;
        *y = 0.0;
        return 1;
    }
    // t runs along V from Q. P (0, 0), U (1, 0), Q (2, 3), V (0, 1) give L = -1, t = -3 and the
    // point (2, 0).
    const double t = ((Q.y - P.y) * U.x - (Q.x - P.x) * U.y) / L;
    *x = Q.x + t * V.x;
    *y = Q.y + t * V.y;
    return 0;
}

int LinienSchnittpunkte(const CPunktWertVektor* liste, CPunktWertVektor* aus)
{
    const int n = Anzahl(liste);
    if (n < 2 || !aus)
        return 1;
    const long long paare = (long long)n * (n - 1) / 2;
    // Room for every pair is set up beforehand, so k cannot outrun it; the limit allows 65536
    // entries and makes the cast to int lossless.
    if (paare > 0x7fffffff || aus->Init(int(paare), liste->setting3, 0, 0) != 0)
        return 2;
    const double teiler = liste->setting3 < 1 ? 1.0 : double(liste->setting3);
    int k = 0;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            double ri, ti, rj, tj;
            ZelleZuGerade(liste->entries[std::size_t(i)], liste->setting1, liste->setting2, ri, ti);
            ZelleZuGerade(liste->entries[std::size_t(j)], liste->setting1, liste->setting2, rj, tj);
            if (std::sin(ti - tj) == 0.0)
                continue;
            // Line j from its foot point along its direction, cut with line i.
            const CDoublePunkt P{rj * std::cos(tj), rj * std::sin(tj)}, U{-std::sin(tj), std::cos(tj)};
            const CDoublePunkt Q{ri * std::cos(ti), ri * std::sin(ti)}, V{-std::sin(ti), std::cos(ti)};
            double x, y;
            if (GeradenSchnitt(Q, V, P, U, &x, &y) != 0)
                continue;
            // Multiplied as double, because the product of two values may not fit an int.
            const double w = double(liste->entries[std::size_t(i)].value) * liste->entries[std::size_t(j)].value / teiler;
            // y goes into first and x into second, matching the row and column order of the
            // entries.
            static_cast<void>(aus->entries[std::size_t(k)].Setzen(Runden(y), Runden(x), Runden(w)));  // cannot fail
            ++k;
        }
    // Skipped parallel pairs leave no gaps, so the count may end below the number of pairs.
    aus->count = k;
    return 0;
}
