#include "DreiEbenenArithmetik.h"

#include "BandRunner.h"
#include "Rundung.h"
#include "Tonkurven.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <vector>

namespace {

[[nodiscard]] bool GleicheEbenen(const CI2Matrix& p, const CI2Matrix& q, const CI2Matrix& r)
{
    return p.data && q.data && r.data && q.rows == p.rows && q.columns == p.columns && r.rows == p.rows &&
           r.columns == p.columns;
}

// f(P, Q, R) on every pixel, with P, Q, R as int64 references the function
// may rewrite; the results are stored as their low 16 bits. Pixels are
// independent, so any band split gives the same bytes.
template <class F>
void Pixelweise(CI2Matrix& p, CI2Matrix& q, CI2Matrix& r, F f)
{
    if (p.rows <= 0 || p.columns <= 0)
        return;
    const std::size_t w = std::size_t(p.columns);
    if (const int code = BandRunner{p.rows, BandRunner::HeightFor(p.rows)}.Run([&](int first, int end) {
        for (std::size_t i = std::size_t(first) * w, e = std::size_t(end) * w; i < e; ++i) {
            int64_t a = p.data[i], b = q.data[i], c = r.data[i];
            f(a, b, c);
            p.data[i] = static_cast<uint16_t>(a);
            q.data[i] = static_cast<uint16_t>(b);
            r.data[i] = static_cast<uint16_t>(c);
        }
        return 0;
    }))
        throw code;
}

// v t / a within [0, a], for v >= 0, t > 0 and a >= 1. At a scale near the
// end of int, a share of nearly the whole scale times an intensity share of
// twice the scale passes the end of int64; the unsigned range holds it.
int64_t Skaliert(int64_t v, int64_t t, int64_t a)
{
    const uint64_t q = uint64_t(std::max<int64_t>(v, 0)) * uint64_t(t) / uint64_t(a);
    return q > uint64_t(a) ? a : int64_t(q);
}

// From the shares x and z back to colours: the share the pair leaves to the
// whole scale (at least 1) carries the intensity.
void Zurueck(int64_t& x, int64_t& z, int64_t intensity, int64_t a)
{
    const int64_t f = x + z;
    int64_t share = 1;
    if (f < a) {
        share = a - f;
    } else {
        x = a * x / f;
        z = a * z / f;
    }
    const int64_t t = std::min(2 * a + intensity, a * intensity / share);
    if (t <= 0) {
        x = 0;
        z = 0;
    } else {
        x = Skaliert(x, t, a);
        z = Skaliert(z, t, a);
    }
}

} // namespace

int ChromatizitaetBerechnen(CI2Matrix& p, CI2Matrix& q, CI2Matrix& r, int a)
{
    if (!GleicheEbenen(p, q, r))
        return -1;
    Pixelweise(p, q, r, [a](int64_t& x, int64_t& y, int64_t& z) {
        const int64_t s = x + y + z;
        x = s == 0 ? 0 : a * x / s;
        z = s == 0 ? 0 : a * z / s;
    });
    return 1;
}

int ChromatizitaetZurueckrechnen(CI2Matrix& p, CI2Matrix& q, CI2Matrix& r, int a)
{
    if (!GleicheEbenen(p, q, r))
        return -1;
    if (a < 1)
        return 1;
    Pixelweise(p, q, r, [a](int64_t& x, int64_t& y, int64_t& z) {
        Zurueck(x, z, y, a);
    });
    return 1;
}

int ChromatizitaetMitSumme(CI2Matrix& p, CI2Matrix& q, CI2Matrix& r, int a)
{
    if (!GleicheEbenen(p, q, r))
        return -1;
    Pixelweise(p, q, r, [a](int64_t& x, int64_t& y, int64_t& z) {
        const int64_t s = x + y + z;
        x = s == 0 ? 0 : a * x / s;
        z = s == 0 ? 0 : a * z / s;
        y = s;
    });
    return 0;
}

int ChromatizitaetMitSummeZurueck(CI2Matrix& p, CI2Matrix& q, CI2Matrix& r, int a)
{
    if (!GleicheEbenen(p, q, r))
        return -1;
    if (a < 1)
        return 0;
    Pixelweise(p, q, r, [a](int64_t& x, int64_t& y, int64_t& z) {
        const int64_t s = y;
        if (s == 0) {
            x = y = z = 0;
            return;
        }
        const int64_t xs = s * x / a, zs = s * z / a;
        x = std::max<int64_t>(xs, 0);
        z = std::max<int64_t>(zs, 0);
        y = std::max<int64_t>(s - xs - zs, 0);
    });
    return 0;
}

int ChromatizitaetXY(CI2Matrix& p, CI2Matrix& q, CI2Matrix& r, int a)
{
    if (!GleicheEbenen(p, q, r))
        return -1;
    Pixelweise(p, q, r, [a](int64_t& x, int64_t& y, int64_t& z) {
        const int64_t s = x + y + z;
        z = y;
        x = s == 0 ? 0 : a * x / s;
        y = s == 0 ? 0 : a * y / s;
    });
    return 1;
}

int ChromatizitaetXYZurueck(CI2Matrix& p, CI2Matrix& q, CI2Matrix& r, int a)
{
    if (!GleicheEbenen(p, q, r))
        return -1;
    if (a < 1)
        return 1;
    Pixelweise(p, q, r, [a](int64_t& x, int64_t& y, int64_t& z) {
        const int64_t intensity = z;
        const int64_t f = x + y;
        if (f < a) {
            z = a - f;
        } else {
            x = a * x / f;
            y = a * y / f;
            z = 1;
        }
        // The y share carries the intensity; without one there is no colour.
        const int64_t t = y == 0 ? 0 : std::min(2 * int64_t(a) + intensity, a * intensity / y);
        if (t <= 0) {
            x = 0;
            z = 0;
        } else {
            x = Skaliert(x, t, a);
            z = Skaliert(z, t, a);
        }
        y = intensity;
    });
    return 1;
}

int ChromatizitaetAlle(CI2Matrix& p, CI2Matrix& q, CI2Matrix& r, int a)
{
    if (!GleicheEbenen(p, q, r))
        return -1;
    Pixelweise(p, q, r, [a](int64_t& x, int64_t& y, int64_t& z) {
        const int64_t s = x + y + z;
        if (s == 0) {
            x = y = z = 0;
            return;
        }
        x = a * x / s;
        y = a * y / s;
        z = a * z / s;
    });
    return 1;
}

namespace {

// 16-bit samples need no more than 65536 log entries, and the entries of a
// larger table would not fit 16 bits.
constexpr int kMaxTabelle = 65536;

// The smallest s >= 0 with n * 2^s >= limit.
[[nodiscard]] int Shift(int n, int limit)
{
    int s = 0;
    while (s < 31 && (int64_t(n) << s) < int64_t(limit))
        ++s;
    return s;
}

} // namespace

int LogChromatizitaet(CI2Matrix& p, CI2Matrix& q, CI2Matrix& r, int limit, int n)
{
    if (!GleicheEbenen(p, q, r))
        return -1;
    if (n < 2 || n > kMaxTabelle)
        return 1;
    std::vector<uint16_t> l(static_cast<std::size_t>(n));
    LogKurveErzeugen(n - 1, l.data());
    const int s = Shift(n, limit);
    // A sample at the limit gives index n when the limit is exactly n * 2^s;
    // it reads the table's last entry.
    auto index = [&](int64_t v) {
        const int64_t k = std::max<int64_t>(1, std::min<int64_t>(v, limit) >> s);
        return std::size_t(std::min<int64_t>(k, n - 1));
    };
    Pixelweise(p, q, r, [&](int64_t& x, int64_t& y, int64_t& z) {
        const std::size_t ix = index(x), iy = index(y), iz = index(z);
        const int64_t ly = l[iy];
        x = l[ix] + n - ly;
        z = l[iz] + n - ly;
        y = int64_t(iy);
    });
    return 1;
}

int LogChromatizitaetZurueck(CI2Matrix& p, CI2Matrix& q, CI2Matrix& r, int limit, int n)
{
    if (!GleicheEbenen(p, q, r))
        return -1;
    if (n < 2 || n > kMaxTabelle)
        return 1;
    const std::size_t size = static_cast<std::size_t>(n);
    std::vector<uint16_t> l(size), ident(size), inv(size);
    LogKurveErzeugen(n - 1, l.data());
    LinearKurveErzeugen(n - 1, ident.data());
    LutInvertieren(n - 1, l.data(), ident.data(), inv.data());
    const int s = Shift(n, limit);
    auto back = [&](int64_t g, int64_t v) {
        const int64_t k = std::clamp<int64_t>(g + v, 1, n - 1);
        return int64_t(inv[std::size_t(k)]) << s;
    };
    Pixelweise(p, q, r, [&](int64_t& x, int64_t& y, int64_t& z) {
        const int64_t qq = std::min<int64_t>(y, n - 1);
        const int64_t g = int64_t(l[std::size_t(qq)]) - n;
        x = back(g, x);
        z = back(g, z);
        y = std::max<int64_t>(qq, 1) << s;
    });
    return 1;
}

namespace {

struct Anteile {
    int64_t hx, hy, hz;
    int64_t tol;
    // Each value's per-mille share of s within tolerance of its reference.
    [[nodiscard]] bool Passt(int64_t s, int64_t x, int64_t y1, int64_t y2, int64_t z) const
    {
        return s != 0 && std::llabs(1000 * x / s - hx) <= tol && std::llabs(1000 * y1 / s - hy) <= tol &&
               std::llabs(1000 * y2 / s - hy) <= tol && std::llabs(1000 * z / s - hz) <= tol;
    }
};

[[nodiscard]] bool ReferenzAnteile(const double* reference, int tolerance, Anteile& a)
{
    const double t = reference[0] + reference[1] + reference[2];
    if (!(t > 0.0))
        return false;
    a = {rundung::Trunc(reference[0] * 1000.0 / t), rundung::Trunc(reference[1] * 1000.0 / t),
         rundung::Trunc(reference[2] * 1000.0 / t), tolerance};
    return true;
}

[[nodiscard]] int Markieren(CI2Matrix& p, CI2Matrix& q, CI2Matrix& r, const double* reference, int tolerance, int mask,
              bool aufheben)
{
    if (!GleicheEbenen(p, q, r))
        return -1;
    Anteile a{};
    if (!reference || !ReferenzAnteile(reference, tolerance, a))
        return 1;
    const int64_t m = mask & 0xffff;
    Pixelweise(p, q, r, [&](int64_t& x, int64_t& y, int64_t& z) {
        const int64_t tx = aufheben ? x ^ m : x, ty = aufheben ? y ^ m : y, tz = aufheben ? z ^ m : z;
        if (a.Passt(tx + ty + tz, tx, ty, ty, tz)) {
            x ^= m;
            y ^= m;
            z ^= m;
        }
    });
    return 1;
}

[[nodiscard]] int MarkierenBM(int phase, CI2Matrix& bayer, const double* reference, int tolerance, int mask, bool aufheben)
{
    if (!bayer.data || bayer.rows <= 0 || bayer.columns <= 0 || (bayer.rows & 1) || (bayer.columns & 1))
        return 1;
    Anteile a{};
    if (!reference || !ReferenzAnteile(reference, tolerance, a))
        return 1;
    if (phase < 0 || phase > 3)
        phase = 0;
    const uint16_t m = static_cast<uint16_t>(mask);
    const std::size_t w = std::size_t(bayer.columns);
    // Offsets of the first colour, the two second-colour pixels and the
    // third colour within a cell.
    const std::size_t pos[4] = {0, 1, w, w + 1};
    const std::size_t u = pos[phase], g1 = pos[phase ^ 1], g2 = pos[phase ^ 2], d = pos[phase ^ 3];
    const int cells = bayer.rows / 2;
    if (const int code = BandRunner{cells, BandRunner::HeightFor(cells)}.Run([&](int first, int end) {
        for (int cr = first; cr < end; ++cr) {
            uint16_t* row = bayer.data + std::size_t(2 * cr) * w;
            for (std::size_t c = 0; c < w; c += 2) {
                uint16_t* cell = row + c;
                const auto value = [&](std::size_t o) { return int64_t(aufheben ? cell[o] ^ m : cell[o]); };
                const int64_t vu = value(u), v1 = value(g1), v2 = value(g2), vd = value(d);
                if (a.Passt(vu + ((v1 + v2) >> 1) + vd, vu, v1, v2, vd))
                    for (std::size_t o : pos)
                        cell[o] ^= m;
            }
        }
        return 0;
    }))
        return code;
    return 1;
}

} // namespace

int FarbtonMarkieren(CI2Matrix& p, CI2Matrix& q, CI2Matrix& r, const double* reference, int tolerance, int mask)
{
    return Markieren(p, q, r, reference, tolerance, mask, false);
}

int FarbtonMarkierungAufheben(CI2Matrix& p, CI2Matrix& q, CI2Matrix& r, const double* reference, int tolerance,
                              int mask)
{
    return Markieren(p, q, r, reference, tolerance, mask, true);
}

[[nodiscard]] int FarbtonMarkierenBM(int phase, CI2Matrix& bayer, const double* reference, int tolerance, int mask)
{
    return MarkierenBM(phase, bayer, reference, tolerance, mask, false);
}

[[nodiscard]] int FarbtonMarkierungAufhebenBM(int phase, CI2Matrix& bayer, const double* reference, int tolerance, int mask)
{
    return MarkierenBM(phase, bayer, reference, tolerance, mask, true);
}

namespace {

// table[i] = round(n * f(i / n)) for i <= n; 0 above, up to 65535.
template <class F>
std::vector<uint16_t> Tontabelle(int n, F f)
{
    std::vector<uint16_t> t(65536, 0);
    const double schritt = 1.0 / double(n);
    for (int i = 0; i <= n; ++i)
        t[std::size_t(i)] = static_cast<uint16_t>(rundung::Rund(double(n) * f(double(i) * schritt)));
    return t;
}

double SRGBKurve(double t)
{
    return t >= 0.00304 ? 1.055 * std::pow(t, 0.416666666667) - 0.055 : 12.92 * t;
}

double SRGBInvers(double t)
{
    return t >= 0.03928 ? std::pow(t * 0.9478672985781991 + 0.05213270142180095, 2.4) : t * 0.077399380805;
}

[[nodiscard]] int Bereich(int n)
{
    return n < 0 ? 1 : (n > 65535 ? 2 : 0);
}

// A 0 looked up as 1 is the table with entry 0 replaced by entry 1.
int Anwenden(std::vector<uint16_t>& t, bool ohneNull, CI2Matrix& p, CI2Matrix& q, CI2Matrix& r)
{
    if (ohneNull)
        t[0] = t[1];
    LutAnwendenRGB(p.rows, p.columns, p.data, q.data, r.data, 65535, t.data());
    return 1;
}

template <class F>
[[nodiscard]] int Kodieren(int n, CI2Matrix& p, CI2Matrix& q, CI2Matrix& r, bool ohneNull, F f)
{
    if (!GleicheEbenen(p, q, r))
        return -1;
    if (const int b = Bereich(n))
        return b;
    std::vector<uint16_t> t = Tontabelle(n, f);
    return Anwenden(t, ohneNull, p, q, r);
}

} // namespace

int SRGBKodierung(int n, CI2Matrix& p, CI2Matrix& q, CI2Matrix& r, int variante)
{
    return Kodieren(n, p, q, r, variante == 1, SRGBKurve);
}

int SRGBDekodierung(int n, CI2Matrix& p, CI2Matrix& q, CI2Matrix& r, int variante)
{
    return Kodieren(n, p, q, r, variante == 1, SRGBInvers);
}

int GammaInvers(double x, int n, CI2Matrix& p, CI2Matrix& q, CI2Matrix& r)
{
    const double e = x > 0.0 ? 1.0 / x : 1.0;
    return Kodieren(n, p, q, r, true, [e](double t) { return std::pow(t, e); });
}

int GammaPotenz(double x, int n, CI2Matrix& p, CI2Matrix& q, CI2Matrix& r)
{
    const double e = x > 0.0 ? x : 1.0;
    return Kodieren(n, p, q, r, true, [e](double t) { return std::pow(t, e); });
}

int SRGBTabelle(int n, uint16_t* table)
{
    if (const int b = Bereich(n))
        return b;
    const std::vector<uint16_t> t = Tontabelle(n, SRGBKurve);
    std::copy(t.begin(), t.begin() + n + 1, table);
    return 0;
}
