/*
 * Supplies the parameters, the tone steps' entry points and the smoothing kernels for the
 * inherited run. Red and blue entry points share one kernel per step and differ only in a flag.
 * Marking clears a site's activity flag when its tone needs no smoothing; applying a marker sets
 * the diagonal neighbours' flags again.
 */
#include "BMFarbinterpolationD013.h"

#include "BMFarbinterpolationDLauf.h"

#include <algorithm>
#include <cstdlib>

BMFarbinterpolationD013::BMFarbinterpolationD013()
{
    // The smoothing and the steps after it keep the area of step 6.
    for (int i = 0; i < kMaxSchritte; ++i) {
        // GesamtRand comes to 4 + 7 * 2 = 18 whatever the smoothing count, as a run has at least 8
        // steps.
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
    // Markers from 0x8000 up select diagonal M and carry the tone above that bit; lower ones
    // select A.
    const bool haupt = mk[0] >= 0x8000;
    const int d = haupt ? eDiagM : eDiagA;
    const int v = haupt ? mk[0] - 0x8000 : mk[0];
    // A marked neighbour on that diagonal damps the change: v 200 on tone 100 gives 700 >> 2 =
    // 175, otherwise 200. Call only with a nonzero marker, since 0 counts as tone 0.
    t[0] = uint16_t(mk[-d] + mk[d] != 0 ? (3 * v + t[0]) >> 2 : v);
}

int BMFarbinterpolationD013::FarbtonInterpolationFloat(uint16_t* t1, uint16_t* t3, const uint16_t* g)
{
    // Qualified calls bypass virtual dispatch, so an override of the pixel kernel has no effect
    // here.
    BMFarbinterpolationD008::FarbtonInterpolationPixel(t1, g);
    BMFarbinterpolationD008::FarbtonInterpolationPixel(t3, g);
    return 1;
}
