#pragma once

#include "CI2Matrix.h"

// One-dimensional profiles out of a 16-bit image into caller arrays of the
// given capacity. Each returns the number of entries written, or 0 without
// writing when the image is empty, an index lies outside it or the capacity
// is too small. Positions are (row, column); angles are radians from the
// column axis towards decreasing rows.

// Samples on the circle around the centre through the point, starting at
// the point: samples per full circle, of which 1 / divisor is taken.
// Angles in milliradians; -1 for samples outside the image.
[[nodiscard]] int KreisProfil(const CI2Matrix& image, int centreRow, int centreColumn, int pointRow, int pointColumn, int capacity,
                int* angles, int* values, int samples, double divisor);
// Smallest and largest sample on that circle; both -1 when none lies inside. 0.
[[nodiscard]] int KreisMinMax(const CI2Matrix& image, int centreRow, int centreColumn, int pointRow, int pointColumn, int* minimum,
                int* maximum);
// Michelson contrast (thousandths) of the circles around the centre whose
// edge walks along the line to the end point, one entry per step.
[[nodiscard]] int KontrastProfil(const CI2Matrix& image, int centreRow, int centreColumn, int endRow, int endColumn, int capacity,
                   int* steps, int* contrasts);

[[nodiscard]] int ZeilenProfil(const CI2Matrix& image, int row, int capacity, int* positions, int* values);
[[nodiscard]] int ZeilenProfilGerade(const CI2Matrix& image, int row, int capacity, int* positions, int* values);
[[nodiscard]] int ZeilenProfilUngerade(const CI2Matrix& image, int row, int capacity, int* positions, int* values);
// first[k] = sample (row, 2k), second[k] = sample (row, 2k + 1); rows of
// an odd length are refused, as they have no partner for the last sample.
[[nodiscard]] int ZeilenPaareLesen(const CI2Matrix& image, int row, int capacity, int* first, int* second);
[[nodiscard]] int ZeilenPaareSchreiben(CI2Matrix& image, int row, int capacity, const int* first, const int* second);
[[nodiscard]] int SpaltenProfil(const CI2Matrix& image, int column, int capacity, int* positions, int* values);
[[nodiscard]] int SpaltenProfilGerade(const CI2Matrix& image, int column, int capacity, int* positions, int* values);
[[nodiscard]] int SpaltenProfilUngerade(const CI2Matrix& image, int column, int capacity, int* positions, int* values);

// Per row pair (2k, 2k + 1), the sums (or, with mean, the integer means)
// over the columns first, first + 2, ... <= last of: row 2k (1), row 2k one
// column further right (2), row 2k + 1 (3), row 2k + 1 further right (4).
// Refused (0) when the columns or their right neighbours leave the image.
[[nodiscard]] int ZeilenProfilBayer(const CI2Matrix& image, int firstColumn, int lastColumn, int rowCount, unsigned* pos1,
                      int* val1, unsigned* pos2, int* val2, unsigned* pos3, int* val3, unsigned* pos4, int* val4,
                      bool mean);
// Per column pair (2k, 2k + 1), the integer means over the rows first,
// first + 2, ... <= last of: column 2k (1), column 2k + 1 (2), and the
// same one row further down (3, 4).
[[nodiscard]] int SpaltenProfilBayer(const CI2Matrix& image, int firstRow, int lastRow, int columnCount, int* pos1, int* val1,
                       int* pos2, int* val2, int* pos3, int* val3, int* pos4, int* val4);
// Per row y = first, first + 2, ... the float mean and sample deviation of
// the four colours of rows y and y + 1 (as ZeilenProfilBayer orders them).
[[nodiscard]] int ZeilenStatistikBayer(const CI2Matrix& image, int firstColumn, int lastColumn, int firstRow, int lastRow,
                         int capacity, unsigned* rows1, float* mean1, float* sd1, unsigned* rows2, float* mean2,
                         float* sd2, unsigned* rows3, float* mean3, float* sd3, unsigned* rows4, float* mean4,
                         float* sd4);
