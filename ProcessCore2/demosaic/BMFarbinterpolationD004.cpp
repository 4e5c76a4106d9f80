#include "BMFarbinterpolationD004.h"

#include "BMFarbinterpolationDLauf.h"

#include <cstdlib>

int BMFarbinterpolationD004::Farbinterpolation(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* plane1,
                                               CI2Matrix* plane2, CI2Matrix* plane3)
{
    return LaufD001<BMFarbinterpolationD004>(region, mosaic, plane1, plane2, plane3);
}

int BMFarbinterpolationD004::FarbeDiagonal(const uint16_t* g, const uint16_t* x, int d, int e)
{
    // 64-bit: a relative difference over a dark green, weighted by a
    // distance, outgrows 32 bits.
    const long long g0 = g[0], gm = g[-d], gp = g[d], xm = x[-e], xp = x[e];
    auto relM = [&] { return (xm - gm) * g0 / gm; };
    auto relP = [&] { return (xp - gp) * g0 / gp; };
    // Each side's relative difference weighted by the other side's green
    // distance: the side whose green is closer to g0 counts more.
    auto gewichtet = [&] {
        const long long wp = std::llabs(g0 - gp), wm = std::llabs(g0 - gm);
        return g0 + (relM() * wp + relP() * wm) / (wp + wm);
    };
    long long v;
    if (g0 < gm && g0 < gp) {
        v = gp != gm ? gewichtet() : g0 + relM();
    } else if (g0 > gm && g0 > gp) {
        if (gm < gp)
            v = gm != 0 ? gewichtet() : g0 + relP();
        else if (gp < gm)
            v = gp != 0 ? gewichtet() : g0 + relM();
        else
            v = gm != 0 ? g0 + relM() : (xm + xp) >> 1;
    } else if (gp != gm) {
        v = (xp - xm) * (g0 - gm) / (gp - gm) + xm;
    } else {
        v = gm != 0 ? g0 + (relM() + relP()) / 2 : (xm + xp) >> 1;
    }
    letzterRest = std::llabs(xp + xm - 2 * v) + std::llabs(xp - xm);
    return Begrenzt(v);
}
