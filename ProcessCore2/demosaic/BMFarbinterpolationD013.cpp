#include "BMFarbinterpolationD013.h"

#include "BMFarbinterpolationDLauf.h"

#include <algorithm>
#include <cstdlib>

BMFarbinterpolationD013::BMFarbinterpolationD013()
{
    // The smoothing and the steps after it keep the area of step 6.
    for (int i = 0; i < kMaxSchritte; ++i) {
        rand[i] = i < 7 ? 2 : 0;
        gewicht[i] = 10000;
    }
}

int BMFarbinterpolationD013::Farbinterpolation(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* plane1,
                                               CI2Matrix* plane2, CI2Matrix* plane3)
{
    return LaufD012<BMFarbinterpolationD013>(region, mosaic, plane1, plane2, plane3);
}

int BMFarbinterpolationD013::SetzeParameter(const int* record, const void*)
{
    if (!record)
        return 1;
    glaettungsschwelle = std::max(record[6], 0);
    glaettungen = std::min(record[4], kMaxGlaettungen);
    versatz = record[5];
    return 1;
}

int BMFarbinterpolationD013::HoleParameter(int* record)
{
    if (!record)
        return 1;
    record[4] = glaettungen;
    record[5] = versatz;
    record[6] = glaettungsschwelle;
    return 1;
}

void BMFarbinterpolationD013::FarbtonAufRotBerechnungAmRot(std::ptrdiff_t q, std::ptrdiff_t p)
{
    TonHypothesen<BMFarbinterpolationD013>(q, p, false);
}

void BMFarbinterpolationD013::FarbtonAufRotBerechnungAmBlau(std::ptrdiff_t q, std::ptrdiff_t p)
{
    TonHypothesen<BMFarbinterpolationD013>(q, p, true);
}

void BMFarbinterpolationD013::FarbtonAufRotBerechnung2AmRot(std::ptrdiff_t p)
{
    TonEndgueltig<BMFarbinterpolationD013>(p, false);
}

void BMFarbinterpolationD013::FarbtonAufRotBerechnung2AmBlau(std::ptrdiff_t p)
{
    TonEndgueltig<BMFarbinterpolationD013>(p, true);
}

int BMFarbinterpolationD013::FarbtonGlaettungsMarkeMitSchwelle(const uint16_t* t, const uint16_t* g, uint16_t* f)
{
    bool keine;
    const int marke = MarkeBerechnen(t, g, glaettungsschwelle, keine);
    // A tone within its neighbours' range drops out of the marking until a
    // neighbour changes.
    if (keine)
        f[0] = 0;
    return marke;
}

void BMFarbinterpolationD013::FarbtonGlaettungAnwendenMitAktivierung(const uint16_t* mk, uint16_t* t, uint16_t* f)
{
    f[-eDiagA] = f[eDiagA] = f[-eDiagM] = f[eDiagM] = 1;
    const bool haupt = mk[0] >= 0x8000;
    const int d = haupt ? eDiagM : eDiagA;
    const int v = haupt ? mk[0] - 0x8000 : mk[0];
    t[0] = uint16_t(mk[-d] + mk[d] != 0 ? (3 * v + t[0]) >> 2 : v);
}

int BMFarbinterpolationD013::FarbtonInterpolationFloat(uint16_t* t1, uint16_t* t3, const uint16_t* g)
{
    BMFarbinterpolationD008::FarbtonInterpolationPixel(t1, g);
    BMFarbinterpolationD008::FarbtonInterpolationPixel(t3, g);
    return 1;
}

int BMFarbinterpolationD013::FarbtonInterpolationInt(uint16_t* t1, uint16_t* t3, const uint16_t* g)
{
    const std::ptrdiff_t es = ebeneSpalten;
    const int g0 = g[0];
    for (uint16_t* t : {t1, t3}) {
        auto interpolation = [&](std::ptrdiff_t s) {
            const int wm = std::abs(g0 - g[-s]), wp = std::abs(g0 - g[s]);
            return wm + wp != 0 ? int(((long long)wm * t[s] + (long long)wp * t[-s]) / (wm + wp)) : (t[-s] + t[s]) >> 1;
        };
        auto aktivitaet = [&](std::ptrdiff_t s, int i) {
            return std::abs(t[-s] + t[s] - 2 * i) + std::abs(t[s] - t[-s]) +
                   (std::abs(t[3 * s] - t[s]) + std::abs(t[-s] - t[-3 * s])) / 4;
        };
        const int iv = interpolation(es), ih = interpolation(1);
        const long long av = aktivitaet(es, iv), ah = aktivitaet(1, ih);
        t[0] = uint16_t(ah + av < 1 ? (ih + iv) / 2 : (ih * av + iv * ah) / (ah + av));
    }
    return 1;
}
