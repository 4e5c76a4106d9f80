/*
 * Fills three colour planes from the mosaic in a single walk over 2 x 2 cells. Farbinterpolation
 * checks and stores its arguments, sets up the geometry and then runs Zelle at cursors that the
 * base class moves on. Zelle finishes plane 1 for sites left of and above its own cell, using
 * greens written by earlier cells, so the walk has to go left to right and top to bottom.
 */
#include "BMFarbinterpolation17.h"

#include <cstdlib>
#include <cstring>

int BMFarbinterpolation17::SetzeBereich(int a, int b, int c, int d)
{
    BMFarbinterpolation::SetzeBereich(a, b, c, d);
    offsets[0] = bildSpalten - 1;
    offsets[1] = bildSpalten + 1;
    offsets[2] = bildSpalten2 - 2;
    offsets[3] = bildSpalten2 + 2;
    offsets[4] = ebeneSpalten - 1;
    offsets[5] = ebeneSpalten + 1;
    offsets[6] = ebeneSpalten2 - 2;
    offsets[7] = ebeneSpalten2 + 2;
    return 0;
}

// Farbinterpolation calls Zelle directly, so an override of this method does not change the full
// walk.
int BMFarbinterpolation17::ZelleInterpolieren()
{
    Zelle();
    return 1;
}

inline void BMFarbinterpolation17::Zelle()
{
    const std::ptrdiff_t W = bildSpalten;
    const std::ptrdiff_t P = ebeneSpalten;
    const uint16_t* m = mZelle;
    uint16_t* p1 = eZelle[0];
    uint16_t* g = eZelle[1];
    uint16_t* p3 = eZelle[2];
    const int lo = GwMin;
    const int hi = GwMax;
    auto clamp = [lo, hi](int v) { return static_cast<uint16_t>(v < lo ? lo : v > hi ? hi : v); };
    // Ties go to the vertical pair.
    auto gruen = [&](const uint16_t* q) {
        // The second differences of the site's own colour choose the direction, and a quarter of
        // the chosen one corrects the green mean. With h = 200, v = 400 and row greens 800 and 820
        // the result is 810 + 50 = 860.
        const int h = 2 * q[0] - q[-2] - q[2];
        const int v = 2 * q[0] - q[-2 * W] - q[2 * W];
        return clamp(std::abs(h) < std::abs(v) ? (q[-1] + q[1]) / 2 + h / 4 : (q[-W] + q[W]) / 2 + v / 4);
    };

    p1[0] = m[0];
    g[1] = m[1];
    g[P] = m[W];
    p3[P + 1] = m[W + 1];
    g[0] = gruen(m);
    g[P + 1] = gruen(m + W + 1);

    // A plane 1 site between two samples can be filled only once the later sample has its green,
    // so this cell completes its left, upper and upper-left neighbours.
    const int dr00 = m[0] - g[0];
    const int dr02 = m[-2] - g[-2];
    const int dr20 = m[-2 * W] - g[-2 * P];
    const int dr22 = m[-2 * W - 2] - g[-2 * P - 2];
    p1[-1] = clamp(g[-1] + (dr00 + dr02) / 2);
    p1[-P] = clamp(g[-P] + (dr00 + dr20) / 2);
    p1[-P - 1] = clamp(g[-P - 1] + (dr00 + dr20 + dr02 + dr22) / 4);

    // Plane 3 needs differences from this cell and earlier ones only, so its remaining three sites
    // are finished here.
    const int db11 = m[W + 1] - g[P + 1];
    const int dbm1 = m[-W + 1] - g[-P + 1];
    const int db1m = m[W - 1] - g[P - 1];
    const int dbmm = m[-W - 1] - g[-P - 1];
    p3[1] = clamp(m[1] + (db11 + dbm1) / 2);
    p3[P] = clamp(m[W] + (db11 + db1m) / 2);
    p3[0] = clamp(g[0] + (db11 + dbm1 + db1m + dbmm) / 4);
}

int BMFarbinterpolation17::Farbinterpolation(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* plane1,
                                             CI2Matrix* green, CI2Matrix* plane3, int* geometrieAus)
{
    CI2Matrix* ebenen[3] = {plane1, green, plane3};
    if (!region || !mosaic || !mosaic->data || !EbenenPassen(ebenen, 3))
        return 0;
    bereich = region;
    mosaik = mosaic;
    ebene1 = plane1;
    ebene2 = green;
    ebene3 = plane3;
    SetzeBereich(2, 2, 2, 2);
    const bool spiegeln = region->flag == 0;
    // Tested before the copy below, so the caller's ints stay untouched when the answer is 0.
    if (!GeometrieBrauchbar(spiegeln ? 1 : -1))
        return 0;
    if (geometrieAus)
        std::memcpy(geometrieAus, geometrie, 13 * sizeof(int));

    BMFarbinterpolation::ZeigerInit();
    while (mZeile < mEnde) {
        BMFarbinterpolation::ZeilenStart();
        while (mZelle < mZeilenEnde) {
            Zelle();
            BMFarbinterpolation::PixelWeiter();
        }
        BMFarbinterpolation::ZeilenWeiter();
    }
    if (spiegeln)
        RandSpiegelungDreiEbenen(1, 1, 1, 1);
    return 1;
}
