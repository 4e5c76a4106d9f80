#include "BMFarbinterpolationD030.h"

#include "BMFarbinterpolationDLauf.h"
#include "DStellenSse2.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <type_traits>


BMFarbinterpolationD030::BMFarbinterpolationD030()
{
    for (int& r : rand)
        r = 2;
    glaettungen = 1;
}

int BMFarbinterpolationD030::Schritte() const
{
    return Durchlaeufe() + 8 + (glaettungen > 0 ? 2 * glaettungen : 0);
}

int BMFarbinterpolationD030::GesamtRand()
{
    Begrenzen();
    schrittAnzahl = Schritte();
    int summe = 4;
    for (int i = 0; i < schrittAnzahl; ++i)
        summe += rand[i];
    return summe;
}

int BMFarbinterpolationD030::SetzeBereichUndBild(CBereich_Offset* region, CI2Matrix* mosaic)
{
    Begrenzen();
    schrittAnzahl = Schritte();
    return BMFarbinterpolationD000::SetzeBereichUndBild(region, mosaic);
}

namespace {

// n / d truncated toward 0 as the integer division does, for |n| + d below
// 2^53: the double quotient is then never rounded across a whole number,
// and a double division costs a fraction of a 64-bit one. The weights and
// differences of the steps below keep |n| under 2^34.
inline long long Quotient(long long n, long long d)
{
    return static_cast<long long>(double(n) / double(d));
}

}  // namespace

uint16_t BMFarbinterpolationD030::Kodiert(long long differenz)
{
    return uint16_t(std::clamp(differenz + kNull, 0LL, 0xffffLL));
}

int BMFarbinterpolationD030::FarbDifferenzAnpassung(const uint16_t* m, const uint16_t* g, int ms, int es)
{
    const long long gl = g[-1], gr = g[1], gu = g[-es], gd = g[es], g0 = g[0];
    // How far the green plane departs from the measured greens beside the
    // site, and how curved it is, per direction.
    const long long h = std::llabs(gl + gr - m[-1] - m[1]) / 2;
    const long long v = std::llabs(gu + gd - m[-ms] - m[ms]) / 2;
    const long long ch = std::llabs(gl + gr - 2 * g0) / 2;
    const long long cv = std::llabs(gu + gd - 2 * g0) / 2;
    const long long a = ch + cv != 0 ? Quotient(h * cv + v * ch, ch + cv) : (h + v) / 2;
    // The difference moves toward 0 by the disagreement, never past it.
    const long long d = m[0] - g0;
    return Kodiert(d >= 0 ? std::max(d - a, 0LL) : std::min(d + a, 0LL));
}

int BMFarbinterpolationD030::FarbAddition(uint16_t* c, const uint16_t* g)
{
    const int v = g[0] + c[0] - kNull;
    c[0] = uint16_t(v < 0 ? 0 : v > GwMax ? GwMax : v);
    return 1;
}

int BMFarbinterpolationD030::FarbDifferenzKruemmungsreduktion(const uint16_t* src, uint16_t* dst, int s, int t)
{
    const long long c = src[0] - kNull;
    auto richtung = [&](int x, long long& e, long long& k) {
        const long long l = src[-x] - kNull, r = src[x] - kNull;
        const long long wl = std::llabs(r - c), wr = std::llabs(l - c);
        // Each neighbour weighted by how far the other one lies from c.
        e = wl + wr != 0 ? Quotient(wr * r + wl * l, wl + wr) : (l + r) / 2;
        k = std::llabs(l + r - 2 * c) / 2;
    };
    long long e1, k1, e2, k2;
    richtung(s, e1, k1);
    richtung(t, e2, k2);
    dst[0] = Kodiert(k1 + k2 != 0 ? Quotient(e1 * k2 + e2 * k1, k1 + k2) : (e1 + e2) / 2);
    return 1;
}

BMFarbinterpolationD030::Nachbarn BMFarbinterpolationD030::NachbarnLesen(const uint16_t* d, const uint16_t* g, int a,
                                                                         int b) const
{
    Nachbarn n{};
    n.g0 = g[0];
    const int x[2] = {a, b};
    for (int i = 0; i < 2; ++i) {
        // A green of 0 counts as 1: it divides in D030.
        n.gm[i] = std::max<long long>(g[-x[i]], 1);
        n.gp[i] = std::max<long long>(g[x[i]], 1);
        n.dm[i] = d[-x[i]] - kNull;
        n.dp[i] = d[x[i]] - kNull;
        // Each neighbour weighted by the opposite neighbour's distance.
        n.wp[i] = std::llabs(n.gm[i] - n.g0);
        n.wm[i] = std::llabs(n.gp[i] - n.g0);
        n.k[i] = std::llabs(n.gm[i] + n.gp[i] - 2 * n.g0) / 2 + std::llabs(n.gp[i] - n.gm[i]);
    }
    return n;
}

int BMFarbinterpolationD030::MitKehrwert(long long ea, long long eb, long long ka, long long kb) const
{
    // Each direction's estimate weighted by the other's activity.
    if (ka + kb == 0)
        return int((ea + eb) / 2);
    return int(Ganz(float(ea * kb + eb * ka) * Kehrwert(ka + kb)));
}

int BMFarbinterpolationD030::FarbDifferenzInterpolation(uint16_t* d, const uint16_t* g, int a, int b)
{
    // NachbarnLesen's values, kept in registers: this runs at every site of
    // several steps. All of them stay below 2^18, so int holds them and
    // converts to the same floats, and the greens (at most 0xffff) and
    // their distance sums (at most 2 * 0xffff) index the reciprocal table
    // directly.
    const int g0 = g[0];
    const float f0 = float(g0);
    long long e[2], k[2];
    const int x[2] = {a, b};
    for (int i = 0; i < 2; ++i) {
        // A green of 0 counts as 1: it divides.
        const int gm = std::max<int>(g[-x[i]], 1), gp = std::max<int>(g[x[i]], 1);
        const int dm = d[-x[i]] - kNull, dp = d[x[i]] - kNull;
        // Each neighbour weighted by the opposite neighbour's distance.
        const int wp = std::abs(gm - g0), wm = std::abs(gp - g0);
        k[i] = std::abs(gm + gp - 2 * g0) / 2 + std::abs(gp - gm);
        // On the ratio of difference to green, scaled back by the site's green.
        const float qp = float(dp) * kw[gp];
        const float qm = float(dm) * kw[gm];
        const int w = wp + wm;
        e[i] = w > 0 ? Ganz(f0 * (float(wp) * qp + float(wm) * qm) * kw[w]) : Ganz(f0 * (qp + qm) * 0.5f);
    }
    d[0] = Kodiert(MitKehrwert(e[0], e[1], k[0], k[1]));
    return 1;
}

int BMFarbinterpolationD031::FarbDifferenzInterpolation(uint16_t* d, const uint16_t* g, int a, int b)
{
    const Nachbarn n = NachbarnLesen(d, g, a, b);
    long long e[2];
    for (int i = 0; i < 2; ++i) {
        const long long w = n.wp[i] + n.wm[i];
        e[i] = w > 0 ? Ganz(float(n.wp[i] * n.dp[i] + n.wm[i] * n.dm[i]) * Kehrwert(w)) : (n.dp[i] + n.dm[i]) >> 1;
    }
    d[0] = Kodiert(MitKehrwert(e[0], e[1], n.k[0], n.k[1]));
    return 1;
}

int BMFarbinterpolationD032::FarbDifferenzInterpolation(uint16_t* d, const uint16_t* g, int a, int b)
{
    const Nachbarn n = NachbarnLesen(d, g, a, b);
    long long e[2];
    for (int i = 0; i < 2; ++i) {
        const long long w = n.wp[i] + n.wm[i];
        e[i] = w > 0 ? (n.wp[i] * n.dp[i] + n.wm[i] * n.dm[i]) / w : (n.dp[i] + n.dm[i]) >> 1;
    }
    const long long ks = n.k[0] + n.k[1];
    d[0] = Kodiert(ks != 0 ? (e[0] * n.k[1] + e[1] * n.k[0]) / ks : (e[0] + e[1]) / 2);
    return 1;
}

#if defined(__SSE2__)
namespace {

using dstellen::Betrag;
using dstellen::Jede2;
using dstellen::KehrwerteVier;
using dstellen::Waehle;

}  // namespace
#endif

template <class K>
void BMFarbinterpolationD030::DifferenzZeile(uint16_t* d1, uint16_t* d3, const uint16_t* g, std::ptrdiff_t s, int n,
                                             int a, int b)
{
    K& k = static_cast<K&>(*this);
    int j = 0;
#if defined(__SSE2__)
    // The same operations as the site kernel, lane by lane in the same
    // order, so every lane rounds as the kernel does; what depends on green
    // alone is done once for both planes. A group reads at most seven
    // samples past its last site's neighbours, which the next site of the
    // row reads anyway: groups stop while one site is left after them. Each
    // site is stored alone: a store over the samples between them would
    // reach the first sample the next group loads along the row, and that
    // load would wait for it.
    if constexpr (std::is_same_v<K, BMFarbinterpolationD030>) {
        const __m128i null = _mm_setzero_si128(), kodNull = _mm_set1_epi32(kNull);
        // Beyond 2^30 the sum of two estimates leaves the ints; such
        // groups (only from samples above 14 bits) take the site kernel.
        const __m128i grenze = _mm_set1_epi32((1 << 30) - 1), grenzeNeg = _mm_set1_epi32(-((1 << 30) - 1));
        const int x[2] = {a, b};
        for (; j + 4 < n; j += 4) {
            const std::ptrdiff_t t = s + 2 * std::ptrdiff_t(j);
            const __m128i g0 = Jede2(g + t);
            const __m128 f0 = _mm_cvtepi32_ps(g0);
            // An estimate is the site's green times a weighted mean of
            // difference-to-green ratios, each at most 0xc000 in size: with
            // greens up to 0x3fff it stays below 2^30, and the group needs
            // no check.
            const bool sicher = _mm_movemask_epi8(_mm_cmpgt_epi32(g0, _mm_set1_epi32(0x3fff))) == 0;
            struct Richtung {
                __m128 wp, wm, kp, km, kw;
                __m128 gewichtet;
                __m128i k;
                bool alle;  // every lane weighted
            } r[2];
            for (int i = 0; i < 2; ++i) {
                __m128i gm = Jede2(g + t - x[i]), gp = Jede2(g + t + x[i]);
                // A green of 0 counts as 1: it divides.
                gm = _mm_sub_epi32(gm, _mm_cmpeq_epi32(gm, null));
                gp = _mm_sub_epi32(gp, _mm_cmpeq_epi32(gp, null));
                const __m128i wp = Betrag(_mm_sub_epi32(gm, g0)), wm = Betrag(_mm_sub_epi32(gp, g0));
                const __m128i krumm = Betrag(_mm_sub_epi32(_mm_add_epi32(gm, gp), _mm_add_epi32(g0, g0)));
                r[i].k = _mm_add_epi32(_mm_srai_epi32(krumm, 1), Betrag(_mm_sub_epi32(gp, gm)));
                r[i].wp = _mm_cvtepi32_ps(wp);
                r[i].wm = _mm_cvtepi32_ps(wm);
                r[i].kp = KehrwerteVier(gp);
                r[i].km = KehrwerteVier(gm);
                const __m128i w = _mm_add_epi32(wp, wm);
                r[i].kw = KehrwerteVier(w);
                r[i].gewichtet = _mm_castsi128_ps(_mm_cmpgt_epi32(w, null));
                r[i].alle = _mm_movemask_ps(r[i].gewichtet) == 0xf;
            }
            const __m128i ks = _mm_add_epi32(r[0].k, r[1].k);
            const __m128 kwks = KehrwerteVier(ks);
            const __m128i flach = _mm_cmpeq_epi32(ks, null);
            // Flat lanes are rare: most groups skip their branch.
            const bool keinFlach = _mm_movemask_epi8(flach) == 0;
            auto ebene = [&](uint16_t* d) {
                __m128i e[2];
                __m128i schlecht = null;
                for (int i = 0; i < 2; ++i) {
                    const __m128i dm = _mm_sub_epi32(Jede2(d + t - x[i]), kodNull);
                    const __m128i dp = _mm_sub_epi32(Jede2(d + t + x[i]), kodNull);
                    const __m128 qp = _mm_mul_ps(_mm_cvtepi32_ps(dp), r[i].kp);
                    const __m128 qm = _mm_mul_ps(_mm_cvtepi32_ps(dm), r[i].km);
                    const __m128 gewichtet = _mm_mul_ps(
                        _mm_mul_ps(f0, _mm_add_ps(_mm_mul_ps(r[i].wp, qp), _mm_mul_ps(r[i].wm, qm))), r[i].kw);
                    if (r[i].alle) {
                        e[i] = _mm_cvttps_epi32(gewichtet);
                    } else {
                        const __m128 mittel = _mm_mul_ps(_mm_mul_ps(f0, _mm_add_ps(qp, qm)), _mm_set1_ps(0.5f));
                        e[i] = _mm_cvttps_epi32(Waehle(r[i].gewichtet, gewichtet, mittel));
                    }
                    if (!sicher)
                        schlecht = _mm_or_si128(schlecht, _mm_or_si128(_mm_cmpgt_epi32(e[i], grenze),
                                                                       _mm_cmplt_epi32(e[i], grenzeNeg)));
                }
                if (!sicher && _mm_movemask_epi8(schlecht) != 0) {
                    for (int l = 0; l < 4; ++l)
                        k.BMFarbinterpolationD030::FarbDifferenzInterpolation(d + t + 2 * l, g + t + 2 * l, a, b);
                    return;
                }
                // Each direction's estimate weighted by the other's
                // activity; the weighted sum is exact in double (below 2^50)
                // and rounds to float once, as the 64-bit integer does.
                auto produkt = [](__m128i ea, __m128i kb, __m128i eb, __m128i ka) {
                    return _mm_add_pd(_mm_mul_pd(_mm_cvtepi32_pd(ea), _mm_cvtepi32_pd(kb)),
                                      _mm_mul_pd(_mm_cvtepi32_pd(eb), _mm_cvtepi32_pd(ka)));
                };
                using dstellen::Hoch;
                const __m128 zaehler = _mm_movelh_ps(
                    _mm_cvtpd_ps(produkt(e[0], r[1].k, e[1], r[0].k)),
                    _mm_cvtpd_ps(produkt(Hoch(e[0]), Hoch(r[1].k), Hoch(e[1]), Hoch(r[0].k))));
                const __m128i voll = _mm_cvttps_epi32(_mm_mul_ps(zaehler, kwks));
                __m128i v = voll;
                if (!keinFlach) {
                    const __m128i summe = _mm_add_epi32(e[0], e[1]);
                    const __m128i halb = _mm_srai_epi32(_mm_add_epi32(summe, _mm_srli_epi32(summe, 31)), 1);
                    v = Waehle(flach, halb, voll);
                }
                v = _mm_add_epi32(v, kodNull);
                // Held at the ends of the encoding.
                v = _mm_andnot_si128(_mm_cmplt_epi32(v, null), v);
                v = Waehle(_mm_cmpgt_epi32(v, _mm_set1_epi32(0xffff)), _mm_set1_epi32(0xffff), v);
                dstellen::Schreibe2(d + t, v);
            };
            ebene(d1);
            if (d3)
                ebene(d3);
        }
    }
#endif
    for (; j < n; ++j) {
        const std::ptrdiff_t t = s + 2 * std::ptrdiff_t(j);
        k.K::FarbDifferenzInterpolation(d1 + t, g + t, a, b);
        if (d3)
            k.K::FarbDifferenzInterpolation(d3 + t, g + t, a, b);
    }
}

#if defined(__SSE2__)
namespace {

// (a * b + c * d) / e truncated toward 0, lane by lane, for ints with
// e > 0 and |a * b + c * d| + e below 2^53: as Quotient does it.
inline __m128i QuotientVier(__m128i a, __m128i b, __m128i c, __m128i d, __m128i e)
{
    auto halb = [](__m128i a, __m128i b, __m128i c, __m128i d, __m128i e) {
        const __m128d z = _mm_add_pd(_mm_mul_pd(_mm_cvtepi32_pd(a), _mm_cvtepi32_pd(b)),
                                     _mm_mul_pd(_mm_cvtepi32_pd(c), _mm_cvtepi32_pd(d)));
        return _mm_cvttpd_epi32(_mm_div_pd(z, _mm_cvtepi32_pd(e)));
    };
    using dstellen::Hoch;
    return _mm_unpacklo_epi64(halb(a, b, c, d, e), halb(Hoch(a), Hoch(b), Hoch(c), Hoch(d), Hoch(e)));
}

// x / 2 truncated toward 0.
inline __m128i Halb(__m128i x)
{
    return _mm_srai_epi32(_mm_add_epi32(x, _mm_srli_epi32(x, 31)), 1);
}

}  // namespace
#endif

void BMFarbinterpolationD030::KruemmungZeile(uint16_t* e, std::ptrdiff_t s, int n)
{
    const std::ptrdiff_t es = ebeneSpalten;
    int j = 0;
#if defined(__SSE2__)
    // FarbDifferenzKruemmungsreduktion on four sites at once; all values
    // fit ints (differences within -0x3fff .. 0xc000). A group reads at
    // most ten samples past its first site along the row, which the next
    // site's neighbours reach anyway: groups stop while one site is left
    // after them. Each site is stored alone, as in the difference rows.
    const __m128i null = _mm_setzero_si128(), kodNull = _mm_set1_epi32(kNull);
    for (; j + 4 < n; j += 4) {
        const uint16_t* q = e + s + 2 * std::ptrdiff_t(j) + 1;
        const __m128i c = _mm_sub_epi32(Jede2(q), kodNull);
        __m128i ew[2], kw2[2];
        const std::ptrdiff_t x[2] = {2, 2 * es};
        for (int i = 0; i < 2; ++i) {
            const __m128i l = _mm_sub_epi32(Jede2(q - x[i]), kodNull), r = _mm_sub_epi32(Jede2(q + x[i]), kodNull);
            const __m128i wl = Betrag(_mm_sub_epi32(r, c)), wr = Betrag(_mm_sub_epi32(l, c));
            const __m128i w = _mm_add_epi32(wl, wr);
            const __m128i gleich = _mm_cmpeq_epi32(w, null);
            ew[i] = QuotientVier(wr, r, wl, l, _mm_sub_epi32(w, gleich));
            // Lanes whose neighbours both equal the centre are rare.
            if (_mm_movemask_epi8(gleich) != 0)
                ew[i] = Waehle(gleich, Halb(_mm_add_epi32(l, r)), ew[i]);
            kw2[i] = _mm_srai_epi32(Betrag(_mm_sub_epi32(_mm_add_epi32(l, r), _mm_add_epi32(c, c))), 1);
        }
        const __m128i ks = _mm_add_epi32(kw2[0], kw2[1]);
        const __m128i flach = _mm_cmpeq_epi32(ks, null);
        __m128i v = QuotientVier(ew[0], kw2[1], ew[1], kw2[0], _mm_sub_epi32(ks, flach));
        if (_mm_movemask_epi8(flach) != 0)
            v = Waehle(flach, Halb(_mm_add_epi32(ew[0], ew[1])), v);
        v = _mm_add_epi32(v, kodNull);
        // Held at the ends of the encoding.
        v = _mm_andnot_si128(_mm_cmplt_epi32(v, null), v);
        v = Waehle(_mm_cmpgt_epi32(v, _mm_set1_epi32(0xffff)), _mm_set1_epi32(0xffff), v);
        dstellen::Schreibe2(e + s + 2 * std::ptrdiff_t(j), v);
    }
#endif
    for (; j < n; ++j) {
        const std::ptrdiff_t t = s + 2 * std::ptrdiff_t(j);
        BMFarbinterpolationD030::FarbDifferenzKruemmungsreduktion(e + t + 1, e + t, 2, int(2 * es));
    }
}

void BMFarbinterpolationD030::AnpassungZeile(uint16_t* z, std::ptrdiff_t q, std::ptrdiff_t p, int n)
{
    const std::ptrdiff_t ms = bildSpalten, es = ebeneSpalten;
    const uint16_t* m = quelle;
    const uint16_t* g = p2;
    int j = 0;
#if defined(__SSE2__)
    // FarbDifferenzAnpassung on four sites at once, in ints: every term
    // stays below 2^18, the quotient as Quotient takes it. Groups stop while
    // one site is left after them, as the other rows do. The step does not
    // touch the plane between the parked differences, so each group writes
    // those samples back with its own.
    const __m128i null = _mm_setzero_si128(), kodNull = _mm_set1_epi32(kNull);
    for (; j + 4 < n; j += 4) {
        const uint16_t* mm = m + q + 2 * std::ptrdiff_t(j);
        const uint16_t* gg = g + p + 2 * std::ptrdiff_t(j);
        const __m128i g0 = Jede2(gg), m0 = Jede2(mm);
        const __m128i gh = _mm_add_epi32(Jede2(gg - 1), Jede2(gg + 1));
        const __m128i gv = _mm_add_epi32(Jede2(gg - es), Jede2(gg + es));
        const __m128i h = _mm_srai_epi32(Betrag(_mm_sub_epi32(gh, _mm_add_epi32(Jede2(mm - 1), Jede2(mm + 1)))), 1);
        const __m128i v = _mm_srai_epi32(Betrag(_mm_sub_epi32(gv, _mm_add_epi32(Jede2(mm - ms), Jede2(mm + ms)))), 1);
        const __m128i ch = _mm_srai_epi32(Betrag(_mm_sub_epi32(gh, _mm_add_epi32(g0, g0))), 1);
        const __m128i cv = _mm_srai_epi32(Betrag(_mm_sub_epi32(gv, _mm_add_epi32(g0, g0))), 1);
        const __m128i c = _mm_add_epi32(ch, cv);
        const __m128i flach = _mm_cmpeq_epi32(c, null);
        const __m128i a = Waehle(flach, _mm_srai_epi32(_mm_add_epi32(h, v), 1),
                                 QuotientVier(h, cv, v, ch, _mm_sub_epi32(c, flach)));
        // The difference moves toward 0 by the disagreement, never past it.
        const __m128i d = _mm_sub_epi32(m0, g0);
        const __m128i negativ = _mm_cmplt_epi32(d, null);
        const __m128i hin = _mm_sub_epi32(d, a), her = _mm_add_epi32(d, a);
        const __m128i r = Waehle(negativ, _mm_and_si128(her, _mm_cmplt_epi32(her, null)),
                                 _mm_andnot_si128(_mm_cmplt_epi32(hin, null), hin));
        __m128i w = _mm_add_epi32(r, kodNull);
        w = _mm_andnot_si128(_mm_cmplt_epi32(w, null), w);
        w = Waehle(_mm_cmpgt_epi32(w, _mm_set1_epi32(0xffff)), _mm_set1_epi32(0xffff), w);
        dstellen::SchreibeZwischen(z + p + 2 * std::ptrdiff_t(j) + 1, w);
    }
#endif
    for (; j < n; ++j) {
        const std::ptrdiff_t t = 2 * std::ptrdiff_t(j);
        z[p + t + 1] = uint16_t(BMFarbinterpolationD030::FarbDifferenzAnpassung(m + q + t, g + p + t, int(ms), int(es)));
    }
}

void BMFarbinterpolationD030::AdditionZeile(uint16_t* c, std::ptrdiff_t s, int n)
{
    const uint16_t* g = p2;
    int i = 0;
#if defined(__SSE2__)
    // Eight samples at a time in ints; the result's low 16 bits, as the
    // kernel's conversion keeps them, packed without saturation.
    const __m128i null = _mm_setzero_si128(), kodNull = _mm_set1_epi32(kNull), gw = _mm_set1_epi32(GwMax);
    auto summe = [&](__m128i gg, __m128i cc) {
        const __m128i v = _mm_sub_epi32(_mm_add_epi32(gg, cc), kodNull);
        const __m128i r = _mm_andnot_si128(_mm_cmplt_epi32(v, null), Waehle(_mm_cmpgt_epi32(v, gw), gw, v));
        return _mm_srai_epi32(_mm_slli_epi32(r, 16), 16);
    };
    for (; i + 8 <= n; i += 8) {
        const __m128i gg = _mm_loadu_si128(reinterpret_cast<const __m128i*>(g + s + i));
        const __m128i cc = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + s + i));
        const __m128i lo = summe(_mm_unpacklo_epi16(gg, null), _mm_unpacklo_epi16(cc, null));
        const __m128i hi = summe(_mm_unpackhi_epi16(gg, null), _mm_unpackhi_epi16(cc, null));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(c + s + i), _mm_packs_epi32(lo, hi));
    }
#endif
    for (; i < n; ++i)
        BMFarbinterpolationD030::FarbAddition(c + s + i, g + s + i);
}

template <class K>
int BMFarbinterpolationD030::LaufD030(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* plane1, CI2Matrix* plane2,
                                      CI2Matrix* plane3)
{
    bereich = region;
    mosaik = mosaic;
    ebene1 = plane1;
    ebene2 = plane2;
    ebene3 = plane3;
    protokollZaehler = 0;
    const int status = ParameterInitUndCheck();
    if (status != 0) {
        PufferFreigeben();
        return status;
    }
    PufferWaechter waechter{*this};
    int index = GruenStufen<K>();
    const int es = ebeneSpalten;
    const int ms = bildSpalten;
    // Each difference parked one column right of its site, on a green site
    // whose own difference comes later.
    Schritt(index++);
    Zeilenpaare([&](std::ptrdiff_t q, std::ptrdiff_t p, int n) {
        AnpassungZeile(p1, q, p, n);
        AnpassungZeile(p3, q + ms + 1, p + es + 1, n);
    });
    SchrittProtokoll("FarbDifferenzAnpassung...");
    // Reads only the parked differences, so it may go row by row.
    Schritt(index++);
    Zeilenpaare([&](std::ptrdiff_t, std::ptrdiff_t p, int n) {
        KruemmungZeile(p1, p, n);
        KruemmungZeile(p3, p + es + 1, n);
    });
    SchrittProtokoll("FarbDifferenzKruemmungsreduktion...");
    // The interpolation steps read only sites they do not write, so each
    // works row by row: one plane's sites of one kind at a time.
    struct Stellen {
        uint16_t* e1;
        uint16_t* e3;
        std::ptrdiff_t o;
        int a, b;
    };
    auto differenzSchritt = [&](const char* etikett, std::initializer_list<Stellen> liste) {
        Schritt(index++);
        if (spaltenAnzahl > 0) {
            const int n = (spaltenAnzahl + 1) / 2;
            for (int r = 0; r < zeilenAnzahl; r += 2) {
                const std::ptrdiff_t p = std::ptrdiff_t(ebeneStartZeile + r) * es + ebeneStartSpalte;
                for (const Stellen& st : liste)
                    DifferenzZeile<K>(st.e1, st.e3, p2, p + st.o, n, st.a, st.b);
                ZeilenpaarFertig();
            }
        }
        SchrittProtokoll(etikett);
    };
    differenzSchritt("FarbDifferenzInterpolation...",
                     {{p1, nullptr, es + 1, es - 1, es + 1}, {p3, nullptr, 0, es - 1, es + 1}});
    // Both colours at once where they share the sites.
    auto gruenStellen = [&] {
        differenzSchritt("FarbDifferenzInterpolation Gruen...", {{p1, p3, es, 1, es}, {p1, p3, 1, 1, es}});
    };
    gruenStellen();
    for (int i = 0; i < glaettungen; ++i) {
        differenzSchritt("FarbDifferenzInterpolation Farbe...", {{p1, p3, 0, 1, es}, {p1, p3, es + 1, 1, es}});
        gruenStellen();
    }
    Schritt(index++);
    Zeilenpaare([&](std::ptrdiff_t, std::ptrdiff_t p, int n) {
        for (uint16_t* e : {p1, p3}) {
            AdditionZeile(e, p, 2 * n);
            AdditionZeile(e, p + es, 2 * n);
        }
    });
    SchrittProtokoll("FarbAddition...");
    return 0;
}

int BMFarbinterpolationD030::Farbinterpolation(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* plane1,
                                               CI2Matrix* plane2, CI2Matrix* plane3)
{
    return LaufD030<BMFarbinterpolationD030>(region, mosaic, plane1, plane2, plane3);
}

int BMFarbinterpolationD031::Farbinterpolation(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* plane1,
                                               CI2Matrix* plane2, CI2Matrix* plane3)
{
    return LaufD030<BMFarbinterpolationD031>(region, mosaic, plane1, plane2, plane3);
}

int BMFarbinterpolationD032::Farbinterpolation(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* plane1,
                                               CI2Matrix* plane2, CI2Matrix* plane3)
{
    return LaufD030<BMFarbinterpolationD032>(region, mosaic, plane1, plane2, plane3);
}

// For callers outside the runs, such as a check of the row form against the
// site kernel.
template void BMFarbinterpolationD030::DifferenzZeile<BMFarbinterpolationD030>(uint16_t*, uint16_t*, const uint16_t*,
                                                                               std::ptrdiff_t, int, int, int);
