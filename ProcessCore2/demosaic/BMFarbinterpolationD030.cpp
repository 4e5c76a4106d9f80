#include "BMFarbinterpolationD030.h"

#include "BMFarbinterpolationDLauf.h"

#include <algorithm>
#include <cstdlib>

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
    const long long a = ch + cv != 0 ? (h * cv + v * ch) / (ch + cv) : (h + v) / 2;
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
        e = wl + wr != 0 ? (wr * r + wl * l) / (wl + wr) : (l + r) / 2;
        k = std::llabs(l + r - 2 * c) / 2;
    };
    long long e1, k1, e2, k2;
    richtung(s, e1, k1);
    richtung(t, e2, k2);
    dst[0] = Kodiert(k1 + k2 != 0 ? (e1 * k2 + e2 * k1) / (k1 + k2) : (e1 + e2) / 2);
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

template <class K>
int BMFarbinterpolationD030::LaufD030(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* plane1, CI2Matrix* plane2,
                                      CI2Matrix* plane3)
{
    K& k = static_cast<K&>(*this);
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
    auto schritt = [&](const char* etikett, auto&& zelle) {
        Schritt(index++);
        Zellen(zelle);
        SchrittProtokoll(etikett);
    };
    const int ms = bildSpalten;
    // Each difference parked one column right of its site, on a green site
    // whose own difference comes later.
    schritt("FarbDifferenzAnpassung...", [&](std::ptrdiff_t q, std::ptrdiff_t p) {
        const std::ptrdiff_t qb = q + ms + 1, pb = p + es + 1;
        p1[p + 1] = uint16_t(BMFarbinterpolationD030::FarbDifferenzAnpassung(quelle + q, p2 + p, ms, es));
        p3[pb + 1] = uint16_t(BMFarbinterpolationD030::FarbDifferenzAnpassung(quelle + qb, p2 + pb, ms, es));
    });
    schritt("FarbDifferenzKruemmungsreduktion...", [&](std::ptrdiff_t, std::ptrdiff_t p) {
        const std::ptrdiff_t pb = p + es + 1;
        BMFarbinterpolationD030::FarbDifferenzKruemmungsreduktion(p1 + p + 1, p1 + p, 2, 2 * es);
        BMFarbinterpolationD030::FarbDifferenzKruemmungsreduktion(p3 + pb + 1, p3 + pb, 2, 2 * es);
    });
    schritt("FarbDifferenzInterpolation...", [&](std::ptrdiff_t, std::ptrdiff_t p) {
        const std::ptrdiff_t pb = p + es + 1;
        k.K::FarbDifferenzInterpolation(p1 + pb, p2 + pb, es - 1, es + 1);
        k.K::FarbDifferenzInterpolation(p3 + p, p2 + p, es - 1, es + 1);
    });
    auto gruenStellen = [&](std::ptrdiff_t, std::ptrdiff_t p) {
        for (uint16_t* e : {p1, p3})
            for (std::ptrdiff_t s : {p + es, p + 1})
                k.K::FarbDifferenzInterpolation(e + s, p2 + s, 1, es);
    };
    schritt("FarbDifferenzInterpolation Gruen...", gruenStellen);
    for (int i = 0; i < glaettungen; ++i) {
        schritt("FarbDifferenzInterpolation Farbe...", [&](std::ptrdiff_t, std::ptrdiff_t p) {
            for (uint16_t* e : {p1, p3})
                for (std::ptrdiff_t s : {p, p + es + 1})
                    k.K::FarbDifferenzInterpolation(e + s, p2 + s, 1, es);
        });
        schritt("FarbDifferenzInterpolation Gruen...", gruenStellen);
    }
    schritt("FarbAddition...", [&](std::ptrdiff_t, std::ptrdiff_t p) {
        for (std::ptrdiff_t s : {p, p + 1, p + es, p + es + 1}) {
            BMFarbinterpolationD030::FarbAddition(p1 + s, p2 + s);
            BMFarbinterpolationD030::FarbAddition(p3 + s, p2 + s);
        }
    });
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
