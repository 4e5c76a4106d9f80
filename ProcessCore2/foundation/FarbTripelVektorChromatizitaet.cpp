#include "FarbTripelVektor.h"

#include "CBereich.h"
#include "CI2Matrix.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

// A drawn colour value: truncated toward zero and held to the 14-bit range
// the planes carry (a non-finite value draws as 0).
uint16_t Ebenenwert(double v)
{
    if (!(v > 0.0))
        return 0;
    if (v >= double(0x3fff))
        return 0x3fff;
    return uint16_t(int(v));
}

// A grid position from a chromaticity; far-off values (from a colour with
// negative components) are held where they cannot overflow the cast.
[[nodiscard]] int Position(double v)
{
    if (!std::isfinite(v))
        return -1000000;
    return int(std::clamp(v, -1.0e6, 1.0e6));
}

void Chromatizitaet(const FarbTripel& t, double c[3])
{
    const double s = t.v[0] + t.v[1] + t.v[2];
    for (int i = 0; i < 3; ++i)
        c[i] = s == 0.0 ? 0.0 : t.v[i] / s;
}

} // namespace

int FarbTripelVektor::ChromatizitaetsBild(int weissIndex, CI2Matrix& bildR, CI2Matrix& bildG, CI2Matrix& bildB,
                                          int maxWert, int markeHalb, int balkenZeilen, int balkenMax) const
{
    const int n = bildR.columns;
    CI2Matrix* ebenen[3] = {&bildR, &bildG, &bildB};
    for (CI2Matrix* e : ebenen)
        if (e->data == nullptr || e->rows != bildR.rows || e->columns != n)
            return -1;
    if (n < 1 || balkenZeilen < 0 || bildR.rows - balkenZeilen != n)
        return -1;

    const double g = 1.0 / (n + 1);
    const double V = maxWert;
    auto setze = [&](int zeile, int spalte, uint16_t r, uint16_t gr, uint16_t b) {
        const std::size_t k = std::size_t(zeile) * std::size_t(n) + std::size_t(spalte);
        bildR.data[k] = r;
        bildG.data[k] = gr;
        bildB.data[k] = b;
    };

    for (int i = 0; i < n; ++i) {
        const double m = 1.0 - g - i * g;
        for (int j = 0; j < n; ++j) {
            if (i < j) {
                setze(i, j, 0, 0, 0);
                continue;
            }
            const double r = (j + 1) * g;
            setze(i, j, Ebenenwert(V * r), Ebenenwert(V * m), Ebenenwert(V * (1.0 - r - m)));
        }
    }

    if (markeHalb > 0) {
        for (int k = 0; k < anzahl; ++k) {
            double c[3];
            Chromatizitaet(eintraege[std::size_t(k)], c);
            const int u = Position((c[0] - g) / g);
            const int v = Position((1.0 - g - c[1]) / g);
            const int lo = std::min(u, v), hi = std::max(u, v);
            // A pure colour sits on the triangle's edge, so its square would
            // reach outside it (before the plane for a zero red share).
            const int oben = std::max(lo - markeHalb, 0), unten = std::min(lo + markeHalb - 1, n - 1);
            const int links = std::max(hi - markeHalb, 0), rechts = std::min(hi + markeHalb - 1, n - 1);
            if (oben > unten || links > rechts)
                continue;
            CBereich feld;
            static_cast<void>(feld.Init(links, oben, rechts, unten));  // cannot fail
            for (int e = 0; e < 3; ++e)
                feld.Fuelle(*ebenen[e], Ebenenwert(V * c[e]));
        }
    }

    double w[3];
    Chromatizitaet(Wert(weissIndex), w);
    const double groesste = std::max({w[0], w[1], w[2]});
    const double f = groesste > 0.0 ? balkenMax / (groesste * n) : 0.0;
    for (int zeile = n; zeile < n + balkenZeilen; ++zeile)
        for (int i = 0; i < n; ++i)
            setze(zeile, i, Ebenenwert(i * f * w[0]), Ebenenwert(i * f * w[1]), Ebenenwert(i * f * w[2]));
    return 1;
}
