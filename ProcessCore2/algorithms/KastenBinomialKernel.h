#pragma once

#include "CI2Matrix.h"

#include <cstddef>
#include <cstdint>

// Box and binomial smoothing with a half-width len (2 len + 1 taps), mask
// growing, transposition, absolute differences and mosaic building. The
// kernels keep no state, throw nothing and leave the destination untouched
// when they refuse.

// Box mean of the rows, then of the columns; the first and last len samples
// of each pass keep their input. -1 sizes differ, -2 len < 1, -3 len >
// columns - 2, -4 len > rows - 2.
[[nodiscard]] int KastenFilterLen(int len, const CI2Matrix& source, CI2Matrix& destination);

// Marks with `mark` every pixel whose (2 len + 1)^2 neighbourhood has a
// positive sum; rows within len of the top and bottom become 0. Both images
// are taken to have `columns` columns. -1 the row counts differ, then -2 to
// -4 as KastenFilterLen.
[[nodiscard]] int KastenFilterLenKurz(int len, const CI2Matrix& source, CI2Matrix& destination, uint16_t mark, int columns);

// Binomial smoothing of order 2 len by cascaded halving, the order shrinking
// towards both ends. -1 sizes differ, -2 len outside 1 .. 1000, -3 a row
// not longer than 2 len, -4 a column not longer than 2 len.
[[nodiscard]] int BinomialFilterLen(int len, const CI2Matrix& source, CI2Matrix& destination);

// The same on the same-colour samples of a Bayer mosaic (every second row
// and column); len counts samples of one colour, so -3 and -4 refuse rows
// and columns of no more than 4 len + 1 pixels. An odd last row or column
// is not written.
[[nodiscard]] int GaussTiefpassLen(int len, const CI2Matrix& source, CI2Matrix& destination);

// destination[r][k] = source[k][r]; -1 unless the destination is the
// source's transposed size.
int BildTransponieren(const CI2Matrix& source, CI2Matrix& destination);

// b = |a - b| over rows x columns samples; -1 the row counts differ or an
// image is narrower than columns.
[[nodiscard]] int BildDifferenzBetrag(const CI2Matrix& a, CI2Matrix& b, int columns);
// c = |a - b|; -1 unless a, b and c have the same rows, c the given columns
// and a and b at least as many.
[[nodiscard]] int BildDifferenzBetragNach(const CI2Matrix& a, const CI2Matrix& b, CI2Matrix& c, int columns);

[[nodiscard]] int BildKopieren8Bit(const CI1Matrix& source, CI1Matrix& destination);

// Bayer mosaic from full-size colour planes; the pattern type names the
// colours of the 2 x 2 cell (1 G R / B G, 2 G B / R G, 3 B G / G R, any
// other R G / G B). Only whole cells are written; the size is the red
// plane's. Always 1.
int ExtractBayermaskeAusRGB(int type, const CI2Matrix& red, const CI2Matrix& green, const CI2Matrix& blue,
                            CI2Matrix& mosaic);

// Building blocks shared with the filter classes that run the same windows
// on one sequence of samples at a time (stride in samples).
namespace kastenbinomial {

// Stage arrays of the cascade: room for the 2 len + 1 stages of the largest len.
constexpr int kStufen = 2004;
constexpr int kMaxLen = 1000;

// Binomial cascade of order 2 len over n > 2 len samples; in place when
// out == in (the outputs trail the samples read).
void BinomialSequenz(const uint16_t* in, std::ptrdiff_t inStride, uint16_t* out, std::ptrdiff_t outStride, int n,
                     int len, int* stufenA, int* stufenB);

} // namespace kastenbinomial
