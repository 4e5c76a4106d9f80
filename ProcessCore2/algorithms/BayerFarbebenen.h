#pragma once

#include "CI2Matrix.h"

#include <cstdint>

// Colour planes of a Bayer mosaic and the fixed binomial smoothing kernels.
// A phase p names the site (p / 2, p % 2) of the 2 x 2 pattern; its plane is
// stored at half size with its own row stride (the plane's columns).

// plane[i][j] = mosaic[p/2 + 2i][p%2 + 2j] for i < rows / 2, j < cols / 2;
// -1, writing nothing, when the plane is smaller than that or p is not 0..3.
int ExtractFarbebeneAusBayermatrix(int phase, const CI2Matrix& mosaic, CI2Matrix& plane);
// Writes back exactly the share that the extraction takes.
int InsertFarbebeneInBayermatrix(int phase, const CI2Matrix& plane, CI2Matrix& mosaic);

inline int ExtractFarbebeneAusBayermatrix(int phase, const CI2Matrix* mosaic, CI2Matrix* plane)
{
    return mosaic && plane ? ExtractFarbebeneAusBayermatrix(phase, *mosaic, *plane) : -1;
}
inline int InsertFarbebeneInBayermatrix(int phase, const CI2Matrix* plane, CI2Matrix* mosaic)
{
    return plane && mosaic ? InsertFarbebeneInBayermatrix(phase, *plane, *mosaic) : -1;
}

// 5 x 5 and 3 x 3 binomial smoothing whose support shrinks towards the
// border; 1 when the sizes differ or the image is below the support
// (4 x 5 and 2 x 3).
int GaussFilterSchachbrett(const CI2Matrix& in, CI2Matrix& out);
int GaussFilterSchachbrett1(const CI2Matrix& in, CI2Matrix& out);

// Row kernels: `in` points at the centre row, whose neighbours lie one row
// stride (cols) above and below.
int GaussZeile5x5(const uint16_t* in, uint16_t* out, int cols);
int GaussZeile3x3(const uint16_t* in, uint16_t* out, int cols);
int GaussZeile1x3(const uint16_t* in, uint16_t* out, int cols);

// v = v * factor in single precision, truncated; 0 when not positive, else
// the low 16 bits.
int GrauwertMultiplizieren(float factor, CI2Matrix& image);
