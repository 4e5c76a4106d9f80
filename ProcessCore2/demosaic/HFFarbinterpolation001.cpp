/*
 * Turns a Bayer mosaic into red, green and blue planes, with one output row per input row and two
 * output columns per 12 input columns. The run takes over the images, sets up the grid and leaves
 * with 0 before the cell loop if either does not fit. Each cell then copies its four measured
 * samples and fills the eight missing values from a four-column window that slides along two
 * mosaic rows and the rows next to them.
 */
#include "HFFarbinterpolation001.h"

#include <cstddef>

int HFFarbinterpolation001::Einrichten()
{
    return HFFarbinterpolation000::Einrichten();
}

int HFFarbinterpolation001::Farbinterpolation(CBereich_Offset* region, CI2Matrix* bild, CI2Matrix* r, CI2Matrix* g,
                                              CI2Matrix* b)
{
    if (!Uebernehmen(region, bild, r, g, b))
        return 0;
    Einrichten();
    durchlaufIndex = 0;
    if (unbrauchbar)
        return 0;
    NaechsterDurchlauf();

    const std::ptrdiff_t W = bildSpalten;
    const std::ptrdiff_t Q = ausSpalten;
    // The window's right column lies 6 columns right of a cell's start.
    const int zellen = Zellen(12, 2, 6);
    const int x0 = startSpalte;
    for (int j = 0; 2 * j < zeilenAnzahl; ++j) {
        const std::ptrdiff_t y = startZeile + 2 * j;
        const std::ptrdiff_t Y = ausStartZeile + 2 * j;
        const uint16_t* m = bild->data + (y - 1) * W; // rows y - 1 .. y + 2
        const uint16_t* z0 = m + W;
        const uint16_t* z1 = z0 + W;
        const uint16_t* z2 = z1 + W;
        uint16_t* R0 = r->data + Y * Q + ausStartSpalte;
        uint16_t* G0 = g->data + Y * Q + ausStartSpalte;
        uint16_t* B0 = b->data + Y * Q + ausStartSpalte;
        uint16_t* R1 = R0 + Q;
        uint16_t* G1 = G0 + Q;
        uint16_t* B1 = B0 + Q;
        // The window's current columns before the first shift.
        int c = x0 - 3, e = x0;
        for (int k = 0; k < zellen; ++k) {
            // The right pair of the last window becomes the left pair of this one. For k = 1 the
            // columns are a = x0 + 3, bs = x0 + 6, c = x0 + 15 and e = x0 + 18.
            const int a = c, bs = e;
            c = x0 + 12 * k + 3;
            e = x0 + 12 * k + 6;
            const int C = 2 * k;
            R0[C] = z0[bs];
            G0[C + 1] = z0[c];
            G1[C] = z1[bs];
            B1[C + 1] = z1[c];
            G1[C + 1] = static_cast<uint16_t>(RichtungsMittel(z1[bs], z1[e], z0[c], z2[c]));
            G0[C] = static_cast<uint16_t>(RichtungsMittel(m[bs], z1[bs], z0[a], z0[c]));
            R0[C + 1] = static_cast<uint16_t>((z0[bs] + z0[e]) >> 1);
            R1[C] = static_cast<uint16_t>((z0[bs] + z2[bs]) >> 1);
            R1[C + 1] = static_cast<uint16_t>(RichtungsMittel(z0[bs], z2[e], z2[bs], z0[e]));
            B0[C + 1] = static_cast<uint16_t>((m[c] + z1[c]) >> 1);
            B1[C] = static_cast<uint16_t>((z1[a] + z1[c]) >> 1);
            B0[C] = static_cast<uint16_t>(RichtungsMittel(z1[c], m[a], m[c], z1[a]));
        }
    }
    return 1;
}
