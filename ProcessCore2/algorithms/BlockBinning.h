#pragma once

#include "CI2Matrix.h"

// Block binning: every h x w block of the source, block (i, j) starting at
// (y0 + h i, x0 + w j), becomes target pixel (i, j). The used region ends at
// min(source rows, y0 + h * target rows) and min(source columns, x0 + w *
// target columns); only blocks wholly inside it are taken, other target
// pixels stay as they are.
//
// Results: -1 bad block (a side below 1 or a single pixel) or a negative
// start, -2 region smaller than a block, -3 missing image, else 0. Colour
// kernels work on three bytes a pixel and refuse (-1) any image with an
// alpha channel.

[[nodiscard]] int BlockMittelRGB24(int h, int w, int y0, int x0, const C3I1Matrix& source, C3I1Matrix& target);
[[nodiscard]] int BlockSummeRGB24(int h, int w, int y0, int x0, const C3I1Matrix& source, C3I1Matrix& target);
// sum / (h w), integer division.
[[nodiscard]] int BlockMittel16(int h, int w, int y0, int x0, const CI2Matrix& source, CI2Matrix& target);
// sum limited to 65535.
[[nodiscard]] int BlockSumme16(int h, int w, int y0, int x0, const CI2Matrix& source, CI2Matrix& target);
[[nodiscard]] int BlockSummeBegrenzt16(int maximum, int h, int w, int y0, int x0, const CI2Matrix& source, CI2Matrix& target);

// Square blocks of 2 to 4 from the origin into round(rows / w) x
// round(columns / w) values (halves rounded up), as many as the target
// holds; a partial last block sums what lies inside the source. Value =
// min(S', maximum) + 2^w - 1 with S' the block sum, times 8/9 for w = 3.
// 1 block not square, 2 side outside 2 .. 4, -3 missing image.
[[nodiscard]] int BlockSummeQuadratisch16(int maximum, int h, int w, const CI2Matrix& source, CI2Matrix& target);

// Each block column adds its sum less e = k - k / h - k mod h, k = (h / 2)
// * black (unsigned), or 0 when the sum is not above e. The total saturates
// at 65535 (then -4 once every block is written) or, in the limited form,
// at maximum.
[[nodiscard]] int BlockSummeOffset16(int h, int w, int y0, int x0, int black, const CI2Matrix& source, CI2Matrix& target);
[[nodiscard]] int BlockSummeOffsetBegrenzt16(int maximum, int h, int w, int y0, int x0, int black, const CI2Matrix& source,
                               CI2Matrix& target);
