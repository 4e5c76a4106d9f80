#pragma once

#include "CI2Matrix.h"

#include <cstdint>

// Checkerboard kernels of a Bayer mosaic: the two green phases form a
// checkerboard whose kept sites ((row + column) % 2 == parity % 2) carry
// green and whose filled sites carry red or blue. The kernels keep no state,
// never allocate and leave their outputs untouched when they refuse. Only the
// lowest bit of a parity counts (parity 2 acts as 0, -1 as 1).

// Row kernels: `in` points at the row to filter, whose neighbours lie one
// row stride (cols) above and below; radius 1, 2 and 3 read that many rows
// on either side. The support shrinks towards both row ends so that no
// sample outside the row is read. SchachbrettZeile1 reads the row alone: a
// filled site takes the mean of its left and right neighbours (its only
// neighbour at a row end). Always 0.
int SchachbrettZeile1(const uint16_t* in, uint16_t* out, int cols, int ersterGefuellt, int letzterGefuellt);
int SchachbrettZeile3(const uint16_t* in, uint16_t* out, int cols, int ersterGefuellt, int letzterGefuellt);
int SchachbrettZeile5(const uint16_t* in, uint16_t* out, int cols, int ersterGefuellt, int letzterGefuellt);
int SchachbrettZeile7(const uint16_t* in, uint16_t* out, int cols, int ersterGefuellt, int letzterGefuellt);

// Smooth the kept sites and interpolate the filled ones; rows near the top
// and bottom use the smaller row kernels. 1 when the sizes differ or the
// image has fewer rows or columns than the support (3, 5, 7). The 00 filter
// is the 3 x 3 one under its older name.
int SchachbrettFilter00(const CI2Matrix& in, CI2Matrix& out, int parity);
int SchachbrettFilter3x3(const CI2Matrix& in, CI2Matrix& out, int parity);
int SchachbrettFilter5x5(const CI2Matrix& in, CI2Matrix& out, int parity);
[[nodiscard]] int SchachbrettFilter7x7(const CI2Matrix& in, CI2Matrix& out, int parity);
// Rows firstRow .. endRow - 1 of the 3 x 3 filter's result, for a caller
// that runs its own row bands and does more in them. 1, writing nothing,
// where the whole-image filter refuses, for rows outside the image and for
// an output that is the input.
int SchachbrettFilter3x3Zeilen(const CI2Matrix& in, CI2Matrix& out, int parity, int firstRow, int endRow);

// low = 3 x 3 checkerboard low-pass of in; diff = clamp(in + offset - low,
// 0, 65535). 1 unless the three sizes agree and fit the support.
int SchachbrettTiefpassUndDifferenz(int offset, const CI2Matrix& in, CI2Matrix& low, CI2Matrix& diff, int parity);

// B = clamp(B + ((L - offset) * gain >> shift), 0, max) with L the 3 x 3
// checkerboard low-pass of A at the site. The gain is halved (and the shift
// lowered) until the product fits 30 bits. 1 when A and B differ in size or
// are below the support.
int SkalierteDifferenzAddierenSchachbrett(int max, int offset, const CI2Matrix& a, CI2Matrix& b, int parity,
                                          int gain, int shift);

// In place, the phase diagonally opposite the given Bayer phase (0 .. 3)
// becomes the mean of its diagonal neighbours inside the image. 1 for
// another phase or an image below 2 x 2.
int SchachbrettInterpolieren(CI2Matrix& image, int phase);

// Difference between the greens of even and odd rows, offset by `offset`,
// measured at every interior site (the border gets the offset). Both images
// are read with the row stride `cols`. 1 when the row counts differ, the
// rows are odd or fewer than 4, or cols is below 3 or beyond either image.
int SchachbrettDifferenzFilterBM(const CI2Matrix& in, CI2Matrix& out, int parity, int offset, int cols);
// The same with negative interior results set to 0.
int SchachbrettDifferenzFilterBMBegrenzt(const CI2Matrix& in, CI2Matrix& out, int parity, int offset, int cols);

// In place, a kept sample more than t above (or below) all eight same-colour
// neighbours two rows or columns away becomes their mean. Sites are taken
// in scan order, so later sites see earlier replacements. 1 below 5 x 5.
int SchachbrettPikfilter(CI2Matrix& image, int parity, int threshold);

// out = clamp(2c - ((4c + up + down + left + right) >> 3), 0, max) inside,
// the border copied. 1 when the sizes differ or the image is empty.
int GaussSchaerfung(const CI2Matrix& in, CI2Matrix& out, int max);

// -1 when the sizes differ; a record that shares its buffer with the
// source is left as it is.
int BildKopieren(const CI2Matrix& in, CI2Matrix& out);
