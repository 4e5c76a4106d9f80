#pragma once

#include "CI2Matrix.h"

// Image doubling: every source sample becomes a 2 x 2 cell of the target,
// its top-left the sample and the others the means towards its right, lower
// and lower-right neighbours; the last row and column repeat their edge
// values. The target must be exactly twice the source in rows and columns,
// else -1 and nothing is written.

// 16-bit into 16-bit, the lower-right sample of a cell the mean of all four
// neighbours.
int PixelVerdopplungBilinear(const CI2Matrix& source, CI2Matrix& target);
// The same with the lower-right sample the mean of the diagonal pair; the
// target is the first member of the record handed in.
int PixelVerdopplungBilinear2(const CI2Matrix& source, CI2Matrix& target);

// Three 16-bit planes into interleaved 8-bit RGB: the lower-right sample of
// a cell is the mean of all four neighbours, every result is shifted right
// by s and its low 8 bits stored, planes 0, 1, 2 as bytes 0, 1, 2.
int BildVerdopplungRGB888(const C3I2Matrizen& source, C3I1Matrix& target, int s);
