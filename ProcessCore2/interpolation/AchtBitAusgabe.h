#pragma once

#include "BildKonvertierung.h"
#include "CI2Matrix.h"

// The colour-difference kernels and the development pipelines write
// three-byte pixels. A record with room for alpha (state 1 or 2) gets the
// layout every other 8-bit writer of the kit leaves: four-byte pixels with
// an opaque alpha byte, state 2. The run writes the three-byte image into
// the front of the record, which is then widened in place; a refusal leaves
// the record as it came. Packed 4:2:2 keeps its two bytes a pixel, and a
// record of an alpha state the kit does not know is handed on as it is.
template <class Lauf>
[[nodiscard]] int AchtBitSchreiben(C3I1Matrix* aus, Lauf lauf)
{
    if (!aus || (aus->alphaZustand != 1 && aus->alphaZustand != 2) || aus->farbFormat == 11)
        return lauf();
    const int zustand = aus->alphaZustand;
    aus->alphaZustand = 0;
    const int status = lauf();
    if (status != 0 || aus->farbFormat == 11) {
        aus->alphaZustand = zustand;
        return status;
    }
    aus->alphaZustand = 1;
    AlphaKanalAnlegen(*aus, 0);
    return status;
}
