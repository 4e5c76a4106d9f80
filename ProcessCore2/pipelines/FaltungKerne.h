#pragma once

#include "CI2Matrix.h"

// Convolution of a 16-bit image with a kernel held as a 16-bit image record
// of weights (kr x kc, anchored at (kr / 2, kc / 2)). The kernel's top-left
// corner visits input rows 0 .. rows - kr - 1 and columns 0 .. cols - kc - 1,
// one short of the last position that would fit, and each value goes to
// the anchor's place; output samples that no position reaches keep what the
// function put there first. Results are clamped to 0 .. maximum. Sums are
// kept in 64 bits, so no kernel can overflow them. The output may share the
// input's buffer; the input is then read from a copy.
//
// Both return 0, or 1 (output untouched) when the output's size differs
// from the input's, the kernel is empty or larger than the input, or an
// image is missing.

// Weighted mean: the sum over the window divided by the weight sum,
// truncated, the rest of the output a copy of the input; 1 for a weight
// sum of 0.
[[nodiscard]] int FaltungNormiert(int maximum, const CI2Matrix* kern, const CI2Matrix* in, CI2Matrix* out);

// Detail: the weights less their mean (1 when the mean is not whole), the
// sum shifted right by s = ceil(log2 P) - 1 for the sum P of the positive
// weights (0 for P <= 2), plus maximum / 2, which the rest of the output
// holds.
[[nodiscard]] int FaltungMittelwertfrei(int maximum, const CI2Matrix* kern, const CI2Matrix* in, CI2Matrix* out);
