/*
 * Estimates a colour from two diagonal neighbours and a tone from its four direct neighbours,
 * leaning towards the side whose green is nearer. The diagonal estimate has a second result,
 * letzterRest, which the next call overwrites. The tone step works in place and reads up to three
 * sites out in each direction, so those tones must already be there.
 */
#include "BMFarbinterpolationD008.h"

#include "BMFarbinterpolationDLauf.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

int BMFarbinterpolationD008::Farbinterpolation(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* plane1,
                                               CI2Matrix* plane2, CI2Matrix* plane3)
{
    return LaufD001<BMFarbinterpolationD008>(region, mosaic, plane1, plane2, plane3);
}

int BMFarbinterpolationD008::FarbeDiagonal(const uint16_t* g, const uint16_t* x, int d, int e)
{
    const int g0 = g[0], gm = g[-d], gp = g[d], xm = x[-e], xp = x[e];
    long long v;
    if (g0 < std::min(gm, gp)) {
        // Both greens exceed g0 here, so neither is zero. With g0 = 200, greens 300 and 500,
        // colours 150 and 500: (0.5 * 300 + 1 * 100) * 200 / 400 = 125.
        v = Ganz((float(xm) * Kehrwert(gm) * float(gp - g0) + float(xp) * Kehrwert(gp) * float(gm - g0)) * float(g0) *
                 Kehrwert((gm - g0) + (gp - g0)));
    } else if (g0 > std::max(gm, gp)) {
        // A zero green has no ratio: fall back to the mean.
        if (std::min(gm, gp) != 0)
            v = Ganz((float(xm) * Kehrwert(gm) * float(g0 - gp) + float(xp) * Kehrwert(gp) * float(g0 - gm)) *
                     float(g0) * Kehrwert((g0 - gp) + (g0 - gm)));
        else
            v = (xm + xp) >> 1;
    } else if (gp != gm) {
        // The product can outgrow 32 bits.
        v = (long long)(xp - xm) * (g0 - gm) / (gp - gm) + xm;
    } else {
        // Reached only when all three greens are equal.
        v = (xm + xp) >> 1;
    }
    // Taken from v before it is limited, so an overshoot raises the residual.
    letzterRest = std::llabs(xp + xm - 2 * v) + std::llabs((long long)xp - xm);
    return Begrenzt(v);
}

void BMFarbinterpolationD008::FarbtonInterpolationPixel(uint16_t* t, const uint16_t* g)
{
    const std::ptrdiff_t es = ebeneSpalten;
    const float g0 = g[0];
    auto interpolation = [&](std::ptrdiff_t s) {
        const float wm = std::fabs(g0 - float(g[-s])), wp = std::fabs(g0 - float(g[s]));
        return wm + wp != 0.0f ? (wm * float(t[s]) + wp * float(t[-s])) / (wm + wp)
                               : (float(t[-s]) + float(t[s])) / 2.0f;
    };
    // Activity of the tone itself along the line, reaching three sites out.
    auto aktivitaet = [&](std::ptrdiff_t s, float i) {
        return std::fabs(double(t[s]) + double(t[-s]) - 2.0 * double(i)) + std::abs(t[-s] - t[s]) +
               (std::abs(t[s] - t[3 * s]) + std::abs(t[-3 * s] - t[-s])) * 0.25;
    };
    const float iv = interpolation(es), ih = interpolation(1);
    const double av = aktivitaet(es, iv), ah = aktivitaet(1, ih);
    // Crossed weights: activities av = 30 and ah = 10 give ih three quarters.
    const double wert = av + ah != 0.0 ? (av * ih + ah * iv) / (av + ah) : (double(ih) + double(iv)) / 2.0;
    t[0] = uint16_t(std::clamp(wert, 0.0, 65535.0));
}
