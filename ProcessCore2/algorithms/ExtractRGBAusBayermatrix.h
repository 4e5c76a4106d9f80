#pragma once

#include "CI2Matrix.h"

// Reduced RGB planes straight from a Bayer mosaic, without a full
// demosaicing pass: one triple per 2 x 2 cell (half resolution) or per
// 4 x 4 block (quarter resolution) into the three planes of the target
// (0 red, 1 green, 2 blue), output (m, k) at m * target columns + k. The
// phase names the red site of the cell (bit 1 row, bit 0 column); blue lies
// diagonally opposite. Results below 0 are stored as 0; there is no upper
// clamp. A refused call returns -1 and writes nothing.

// One triple per 4 x 4 block that fits both the source and the target.
// Phases other than 1 .. 3 act as 0. -1 only for a target without planes.
[[nodiscard]] int ExtractRGBAusBayermatrixViertel(int phase, const CI2Matrix& source, C3I2Matrizen& target);

// Half resolution at the green sites that share their row with red,
// interpolated from the source samples alone (Einfach) or from colour
// differences against a full-size green image (the other two; MitGruen
// shrinks the differences by the disagreement between the raw green and the
// green image at the site). Outputs that do not fit the target are not
// written. -1 for a target smaller than half the source, a green image of
// another size, a phase outside 0 .. 3 or a source below 2 x 2.
int ExtractRGBAusBayermatrixEinfach(int phase, const CI2Matrix& source, C3I2Matrizen& target);
int ExtractRGBAusBayermatrix(int phase, const CI2Matrix& source, const CI2Matrix& green, C3I2Matrizen& target);
int ExtractRGBAusBayermatrixMitGruen(int phase, const CI2Matrix& source, const CI2Matrix& green,
                                     C3I2Matrizen& target);
