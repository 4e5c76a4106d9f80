/*
 * Binds the shared run template to this class and supplies its step count, total margin and
 * directional green estimates. GesamtRand and SetzeBereichUndBild both clamp the smoothing count
 * and recompute the steps, so they agree whichever is called first. Every directional estimate
 * overwrites the same residual field, so it must be read before the next estimate is made.
 */
#include "BMFarbinterpolationD012.h"

#include "BMFarbinterpolationDLauf.h"

#include <algorithm>
#include <cstdlib>

int BMFarbinterpolationD012::Farbinterpolation(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* plane1,
                                               CI2Matrix* plane2, CI2Matrix* plane3)
{
    return LaufD012<BMFarbinterpolationD012>(region, mosaic, plane1, plane2, plane3);
}

int BMFarbinterpolationD012::SchrittZahl() const
{
    // A negative smoothing count runs as none: -1 gives 8 steps, 3 gives 14.
    return 2 * std::max(glaettungen, 0) + 8;
}

int BMFarbinterpolationD012::GesamtRand()
{
    glaettungen = std::min(glaettungen, kMaxGlaettungen);
    schrittAnzahl = SchrittZahl();
    int summe = 4;
    for (int i = 0; i < schrittAnzahl; ++i)
        summe += rand[i];
    return summe;
}

int BMFarbinterpolationD012::SetzeBereichUndBild(CBereich_Offset* region, CI2Matrix* mosaic)
{
    glaettungen = std::min(glaettungen, kMaxGlaettungen);
    schrittAnzahl = SchrittZahl();
    return BMFarbinterpolationD000::SetzeBereichUndBild(region, mosaic);
}

int BMFarbinterpolationD012::AusgabeGeometrieSetzen()
{
    return GeometrieAufEbene(ebene1);
}

long long BMFarbinterpolationD012::GruenGewichtet(const uint16_t* site, std::ptrdiff_t step)
{
    // The residual uses the estimate before clamping: sample 100, estimate 90 and greens 40 and 60
    // leave 10 + 20 = 30.
    const long long e = GruenRoh(site, step);
    // How badly the estimate misses the sample it replaces, plus how much
    // green changes across it.
    schaetzRest = std::llabs(site[0] - e) + std::abs(site[step] - site[-step]);
    return e;
}

int BMFarbinterpolationD012::GruenHorizontalGewichtet(const uint16_t* site)
{
    return Begrenzt(GruenGewichtet(site, 1));
}

int BMFarbinterpolationD012::GruenVertikalGewichtet(const uint16_t* site)
{
    return Begrenzt(GruenGewichtet(site, bildSpalten));
}

void BMFarbinterpolationD012::GruenAufBlauInterpolation1AmBlau(std::ptrdiff_t q, std::ptrdiff_t p)
{
    p2[p + ebeneSpalten + 1] = uint16_t(GruenAusGewichteten<Virtuell>(quelle + q + bildSpalten + 1));
}

void BMFarbinterpolationD012::GruenAufBlauInterpolation1AmRot(std::ptrdiff_t q, std::ptrdiff_t p)
{
    p2[p] = uint16_t(GruenAusGewichteten<Virtuell>(quelle + q));
}
