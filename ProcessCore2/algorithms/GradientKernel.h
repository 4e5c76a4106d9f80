#pragma once

#include "CI2Matrix.h"

// Edge measures of a source image written into a target of the same size:
// absolute first differences at distance 1 or 2 (distance 2 stays within
// one Bayer colour), two combined gradient magnitudes and four curvature
// measures. Each returns -1, writing nothing, when the row or column counts
// differ, else 0. The border rows and columns that a gradient cannot reach
// are set to 0; pixels a kernel does not reach otherwise keep their values.
// Results are stored as their low 16 bits.

// |P[r][c+1] - P[r][c-1]|, columns 0 and C-1 zero.
int GradientHorizontal(const CI2Matrix& source, CI2Matrix& target);
// |P[r][c+2] - P[r][c-2]|, two zero columns at each end.
int GradientHorizontalBM(const CI2Matrix& source, CI2Matrix& target);
// |P[r+1][c] - P[r-1][c]|, rows 0 and R-1 zero.
int GradientVertikal(const CI2Matrix& source, CI2Matrix& target);
// |P[r+2][c] - P[r-2][c]|, two zero rows at each end.
int GradientVertikalBM(const CI2Matrix& source, CI2Matrix& target);
// |P[r-1][c] - P[r][c-1]| / 2 + |P[r-1][c-1] - P[r][c]|, row 0 and column 0 zero.
[[nodiscard]] int GradientDiagonal(const CI2Matrix& source, CI2Matrix& target);
// Vertical difference / 2 + horizontal difference, borders zero.
int GradientenBetrag(const CI2Matrix& source, CI2Matrix& target);
// The same at distance 2, two border rows and columns zero.
int GradientenBetragBM(const CI2Matrix& source, CI2Matrix& target);

// Curvatures over rows 1 .. R-2, every column: second plus first
// differences along the axes (HV) or the diagonals. The harmonic forms give
// 2uv / (u + v) of the two directions' sums, or 1 where both are 0. The
// neighbours follow the samples in memory, so the left neighbour of column 0
// is the last sample of the row above; a diagonal neighbour before the first
// or past the last sample of the image reads that first or last sample.
int KruemmungHV(const CI2Matrix& source, CI2Matrix& target);
int KruemmungHVHarmonisch(const CI2Matrix& source, CI2Matrix& target);
int KruemmungDiagonal(const CI2Matrix& source, CI2Matrix& target);
int KruemmungDiagonalHarmonisch(const CI2Matrix& source, CI2Matrix& target);
