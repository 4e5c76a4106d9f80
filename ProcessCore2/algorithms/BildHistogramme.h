#pragma once

#include "CI2Matrix.h"

// Whole-image measurements: a histogram, percentiles from the top of the
// histogram (of an image and of each Bayer colour), two-dimensional colour
// histograms and the geometric mean colour of three planes. The histograms
// and percentiles of larger images count in row bands on all cores, into
// tables the calling thread keeps for its next call; the counts are the
// same on any number of threads. All return 0.

// min(bins, maxValue + 1) counters, cleared; sample v counts in counter
// min(v, counters - 1). Nothing without counters.
[[nodiscard]] int BildHistogramm(const CI2Matrix& image, int maxValue, int bins, int* histogram);
// The largest level whose count of samples at or below it (samples above
// top counted as top) does not exceed percent % of the samples, or 0.
[[nodiscard]] int BildPerzentil(const CI2Matrix& image, int top, double percent, int* result);
// The same per site of the 2 x 2 cells: result[k] for the site (k / 2,
// k % 2). Only whole cells count: an odd last row or column is left out.
[[nodiscard]] int BayerPerzentile(const CI2Matrix& image, int top, double percent, int result[4]);
// Histogram of log(P0 / P1) (columns) against log(P2 / P1) (rows), centred
// at (columns / 2, columns / 2), counts saturating at 65534. Pixels at or
// above the limit, with a value not above offset after the shift, or
// landing outside the log table or the output are not counted.
[[nodiscard]] int LogChromatizitaetsHistogramm(int limit, int offset, const C3I2Matrizen& in, CI2Matrix& out);
// Plane pairs (P1, P0), (P2, P0), (P2, P1) as (row, column) histograms into
// the three output planes, values shifted until the columns cover the
// limit. Pixels with a value at or above the limit, and pairs outside the
// output planes, are not counted.
[[nodiscard]] int FarbPaarHistogramme(int limit, const C3I2Matrizen& in, C3I2Matrizen& out);
// Mean colour in the logarithmic domain over the pixels whose three values
// lie in 1 .. n - 1: method 1 weighted by plane 1's logarithm, 2 relative to
// plane 1, any other the plain mean. (1, 1, 1) when no pixel counts or n < 2.
[[nodiscard]] int GeometrischesFarbMittel(int n, const C3I2Matrizen& image, double mean[3], int methode);
