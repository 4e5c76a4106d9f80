#include "BMFarbinterpolation14.h"

#include "BandRunner.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// Products of samples as 32-bit ints, the way the ratios are defined; the
// wide form keeps samples above 14 bits from being undefined behaviour.
inline int32_t I32(long long v)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned long long>(v)));
}

// Index k of a line of n >= 2 samples, reflected at both ends about the end
// samples as often as it takes. Whole-sample reflection keeps the parity, so
// a reflected site has the colour of the one it stands for.
[[nodiscard]] inline int Gespiegelt(int k, int n)
{
    const int periode = 2 * (n - 1);
    k %= periode;
    if (k < 0)
        k += periode;
    return k < n ? k : periode - k;
}

} // namespace

int BMFarbinterpolation14::SetzeBereich(int a, int b, int c, int d)
{
    BMFarbinterpolation::SetzeBereich(a, b, c, d);
    schwelle = kSchwelle;
    return 0;
}

uint16_t BMFarbinterpolation14::GruenRichtungsSchaetzung(const uint16_t* site, std::ptrdiff_t step)
{
    const long long C = site[0];
    const long long Cm = site[-2 * step];
    const long long Cp = site[2 * step];
    const long long Gm = site[-step];
    const long long Gp = site[step];
    const long long S = Gm + Gp;
    int32_t zaehler;
    int32_t nenner;
    if (std::max(std::llabs(C - Cm), std::llabs(C - Cp)) < std::llabs(Gp - Gm)) {
        // Slope of green over colour through the three pairs.
        zaehler = I32(4 * C * S + 2 * Cm * Gm + 2 * Cp * Gp);
        nenner = I32(Cm * Cm + 6 * C * C + Cp * Cp + 2 * C * (Cm + Cp));
    } else {
        // Reciprocal slope of colour over green: steadier where the colour
        // varies more than green along the direction.
        zaehler = I32(4 * (Gm * Gm + Gp * Gp) + S * S);
        nenner = I32(2 * C * S + 2 * Gm * (C + Cm) + 2 * Gp * (C + Cp));
    }
    double r;
    if (nenner != 0)
        r = double(zaehler) / double(nenner);
    else if (C != 0)
        r = double(uint32_t(S) / uint32_t(2 * C));
    else
        r = 1.0;
    double v = double(C) * r;
    // Kept as 16 bits without clamping; the blend clamps.
    v = std::clamp(v, -4.0e18, 4.0e18);
    return static_cast<uint16_t>(static_cast<int32_t>(static_cast<uint32_t>(static_cast<long long>(v))));
}

uint16_t BMFarbinterpolation14::FarbdifferenzInterpolation(const uint16_t* g, const uint16_t* m, std::ptrdiff_t gs,
                                                           std::ptrdiff_t ms) const
{
    return Farbdifferenz(g[0], g[-gs], m[-ms], g[gs], m[ms]);
}

uint16_t BMFarbinterpolation14::Farbdifferenz(int g0, int gMinus, int mMinus, int gPlus, int mPlus) const
{
    const int dm = mMinus - gMinus;
    const int dp = mPlus - gPlus;
    const bool satM = gMinus >= GwMax || mMinus >= GwMax;
    const bool satP = gPlus >= GwMax || mPlus >= GwMax;
    int e;
    if (satM && !satP)
        e = dp;
    else if (satP && !satM)
        e = dm;
    else
        e = (dm + dp) / 2;
    const int v = g0 + e;
    // The sample range, not GwMax: a lowered GwMax must not cut colours.
    return static_cast<uint16_t>(v < 0 ? 0 : v > 0x3fff ? 0x3fff : v);
}

void BMFarbinterpolation14::GruenKorrektur(const uint16_t* m, uint16_t* g) const
{
    const std::ptrdiff_t W = bildSpalten;
    const std::ptrdiff_t P = ebeneSpalten;
    const int d = int(m[0]) - int(g[0]);
    const int d1 = int(m[-2 * W]) - int(g[-2 * P]);
    const int d2 = int(m[-2]) - int(g[-2]);
    const int d3 = int(m[2 * W]) - int(g[2 * P]);
    const int d4 = int(m[2]) - int(g[2]);
    const int t = schwelle;
    const bool hoch = d - d1 > t && d - d2 > t && d - d3 > t && d - d4 > t;
    const bool tief = d - d1 < -t && d - d2 < -t && d - d3 < -t && d - d4 < -t;
    if (hoch || tief) {
        const int v = int(m[0]) - (d1 + d2 + d3 + d4) / 4;
        g[0] = static_cast<uint16_t>(v < GwMin ? GwMin : v > GwMax ? GwMax : v);
    }
}

template <class Body>
void BMFarbinterpolation14::Zeilenpaare(Body&& body) const
{
    const int paare = zeilenAnzahl / 2;
    if (const int code = BandRunner{paare, BandRunner::HeightFor(paare, 64, 8), 1}.Run([&](int first, int end) {
        body(first, end);
        return 0;
    }))
        throw code;
}

int BMFarbinterpolation14::Farbinterpolation(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* plane1,
                                             CI2Matrix* green, CI2Matrix* plane3, CI2Matrix* s4, CI2Matrix* s3,
                                             int* geometrieAus)
{
    CI2Matrix* ebenen[5] = {plane1, green, plane3, s4, s3};
    if (!region || !mosaic || !mosaic->data || !EbenenPassen(ebenen, 5))
        return 0;
    bereich = region;
    mosaik = mosaic;
    ebene1 = plane1;
    ebene2 = green;
    ebene3 = plane3;
    scratch4 = s4;
    scratch3 = s3;
    SetzeBereich(2, 2, 2, 2);
    const bool spiegeln = region->flag == 0;
    if (!GeometrieBrauchbar(spiegeln ? 1 : -1))
        return 0;
    if (geometrieAus)
        std::memcpy(geometrieAus, geometrie, 13 * sizeof(int));

    const std::ptrdiff_t W = bildSpalten;
    const std::ptrdiff_t P = ebeneSpalten;
    const int zellen = spaltenAnzahl / 2;
    const uint16_t* M = mosaik->data + startZeile * W + startSpalte;
    const std::ptrdiff_t e0 = ebeneStartZeile * P + ebeneStartSpalte;
    uint16_t* S1 = ebene1->data + e0;
    uint16_t* G = ebene2->data + e0;
    uint16_t* S2 = ebene3->data + e0;
    uint16_t* S3 = scratch3->data + e0;
    uint16_t* S4 = scratch4->data + e0;

    // Pass 1: the greens copied, two directional estimates at both colour sites.
    Zeilenpaare([&](int first, int end) {
        for (int i = first; i < end; ++i) {
            const uint16_t* m = M + 2 * i * W;
            const std::ptrdiff_t o = 2 * i * P;
            for (int j = 0; j < zellen; ++j, m += 2) {
                const std::ptrdiff_t x = o + 2 * j;
                G[x + 1] = S1[x + 1] = S2[x + 1] = m[1];
                G[x + P] = S1[x + P] = S2[x + P] = m[W];
                S1[x] = GruenRichtungsSchaetzung(m, 1);
                S2[x] = GruenRichtungsSchaetzung(m, W);
                S1[x + P + 1] = GruenRichtungsSchaetzung(m + W + 1, 1);
                S2[x + P + 1] = GruenRichtungsSchaetzung(m + W + 1, W);
            }
        }
    });

    // Pass 2: how much each estimate bends across its own direction around
    // the site; the blend trusts the direction that bends less.
    auto aktivitaet = [&](std::ptrdiff_t x) {
        int h = 0;
        int v = 0;
        for (std::ptrdiff_t n : {x - P, x + 1, x + P, x - 1}) {
            h += std::abs(int(S1[n - 1]) + int(S1[n + 1]) - 2 * int(S1[n]));
            v += std::abs(int(S2[n - P]) + int(S2[n + P]) - 2 * int(S2[n]));
        }
        S3[x] = static_cast<uint16_t>(h / 4);
        S4[x] = static_cast<uint16_t>(v / 4);
    };
    // Nothing is written outside the area, so the kernels read there through
    // a reflection at its edge: the output must not depend on what the
    // planes held before the run. Only the first and last cell of a row or
    // column reach outside; the rest keep the direct reads.
    const int R = zeilenAnzahl;
    const int C = spaltenAnzahl;
    auto an = [&](const uint16_t* e, int r, int c) {
        return int(e[std::ptrdiff_t(Gespiegelt(r, R)) * P + Gespiegelt(c, C)]);
    };
    auto aktivitaetAmRand = [&](int r, int c) {
        int h = 0;
        int v = 0;
        for (const auto& [dr, dc] : {std::pair{-1, 0}, {0, 1}, {1, 0}, {0, -1}}) {
            const int nr = r + dr;
            const int nc = c + dc;
            h += std::abs(an(S1, nr, nc - 1) + an(S1, nr, nc + 1) - 2 * an(S1, nr, nc));
            v += std::abs(an(S2, nr - 1, nc) + an(S2, nr + 1, nc) - 2 * an(S2, nr, nc));
        }
        const std::ptrdiff_t x = std::ptrdiff_t(r) * P + c;
        S3[x] = static_cast<uint16_t>(h / 4);
        S4[x] = static_cast<uint16_t>(v / 4);
    };
    const int paare = zeilenAnzahl / 2;
    Zeilenpaare([&](int first, int end) {
        for (int i = first; i < end; ++i) {
            const std::ptrdiff_t o = 2 * i * P;
            const bool randZeile = i == 0 || i == paare - 1;
            for (int j = 0; j < zellen; ++j) {
                if (randZeile || j == 0 || j == zellen - 1) {
                    aktivitaetAmRand(2 * i, 2 * j);
                    aktivitaetAmRand(2 * i + 1, 2 * j + 1);
                } else {
                    aktivitaet(o + 2 * j);
                    aktivitaet(o + 2 * j + P + 1);
                }
            }
        }
    });

    // Pass 3: the blend.
    const int lo = GwMin;
    const int hi = GwMax;
    auto mischung = [&](std::ptrdiff_t x) {
        const long long h = S3[x];
        const long long v = S4[x];
        uint16_t g;
        if (h + v == 0)
            g = static_cast<uint16_t>((int(S1[x]) + int(S2[x])) >> 1);
        else
            g = static_cast<uint16_t>((S2[x] * h + S1[x] * v) / (h + v));
        G[x] = static_cast<uint16_t>(g < lo ? lo : g > hi ? hi : g);
    };
    Zeilenpaare([&](int first, int end) {
        for (int i = first; i < end; ++i) {
            const std::ptrdiff_t o = 2 * i * P;
            for (int j = 0; j < zellen; ++j) {
                mischung(o + 2 * j);
                mischung(o + 2 * j + P + 1);
            }
        }
    });

    // Pass 4, in order: a site reads the greens corrected above and left of it.
    for (int i = 1; i < zeilenAnzahl / 2 - 1; ++i) {
        const uint16_t* m = M + 2 * i * W;
        const std::ptrdiff_t o = 2 * i * P;
        for (int j = 1; j < zellen - 1; ++j) {
            const std::ptrdiff_t x = o + 2 * j;
            GruenKorrektur(m + 2 * j, G + x);
            GruenKorrektur(m + 2 * j + W + 1, G + x + P + 1);
        }
    }

    // Pass 5: the two other colours from colour differences to green.
    // At the edge the green and the mosaic are read at the same reflected
    // site, so each colour difference stays one site's own.
    auto differenzAmRand = [&](int r, int c, int dr, int dc) {
        auto mos = [&](int rr, int cc) {
            return int(M[std::ptrdiff_t(Gespiegelt(rr, R)) * W + Gespiegelt(cc, C)]);
        };
        return Farbdifferenz(an(G, r, c), an(G, r - dr, c - dc), mos(r - dr, c - dc), an(G, r + dr, c + dc),
                             mos(r + dr, c + dc));
    };
    auto zelleAmRand = [&](int r, int c) {
        const std::ptrdiff_t tl = std::ptrdiff_t(r) * P + c;
        const std::ptrdiff_t tr = tl + 1;
        const std::ptrdiff_t bl = tl + P;
        const std::ptrdiff_t br = bl + 1;
        const uint16_t* m = M + std::ptrdiff_t(r) * W + c;
        S1[tl] = m[0];
        S2[br] = m[W + 1];
        S1[tr] = differenzAmRand(r, c + 1, 0, 1);
        S1[bl] = differenzAmRand(r + 1, c, 1, 0);
        S1[br] = static_cast<uint16_t>(
            (differenzAmRand(r + 1, c + 1, 1, -1) + differenzAmRand(r + 1, c + 1, 1, 1)) / 2);
        S2[tr] = differenzAmRand(r, c + 1, 1, 0);
        S2[bl] = differenzAmRand(r + 1, c, 0, 1);
        S2[tl] = static_cast<uint16_t>((differenzAmRand(r, c, 1, -1) + differenzAmRand(r, c, 1, 1)) / 2);
    };
    Zeilenpaare([&](int first, int end) {
        for (int i = first; i < end; ++i) {
            const uint16_t* m = M + 2 * i * W;
            const std::ptrdiff_t o = 2 * i * P;
            const bool randZeile = i == 0 || i == paare - 1;
            for (int j = 0; j < zellen; ++j, m += 2) {
                if (randZeile || j == 0 || j == zellen - 1) {
                    zelleAmRand(2 * i, 2 * j);
                    continue;
                }
                const std::ptrdiff_t tl = o + 2 * j;
                const std::ptrdiff_t tr = tl + 1;
                const std::ptrdiff_t bl = tl + P;
                const std::ptrdiff_t br = bl + 1;
                S1[tl] = m[0];
                S2[br] = m[W + 1];
                S1[tr] = FarbdifferenzInterpolation(G + tr, m + 1, 1, 1);
                S1[bl] = FarbdifferenzInterpolation(G + bl, m + W, P, W);
                S1[br] = static_cast<uint16_t>((FarbdifferenzInterpolation(G + br, m + W + 1, P - 1, W - 1) +
                                                FarbdifferenzInterpolation(G + br, m + W + 1, P + 1, W + 1)) /
                                               2);
                S2[tr] = FarbdifferenzInterpolation(G + tr, m + 1, P, W);
                S2[bl] = FarbdifferenzInterpolation(G + bl, m + W, 1, 1);
                S2[tl] = static_cast<uint16_t>((FarbdifferenzInterpolation(G + tl, m, P - 1, W - 1) +
                                                FarbdifferenzInterpolation(G + tl, m, P + 1, W + 1)) /
                                               2);
            }
        }
    });

    if (spiegeln)
        RandSpiegelungDreiEbenen(1, 1, 1, 1);
    return 1;
}
