#pragma once

#include "CI2Matrix.h"

// White balance from a measured white triple (red, green, blue; all > 0):
// channel gains max(w) / w in single precision, so the brightest channel
// keeps gain 1, and each gain scales a sample about the offset (a black
// level stays where it is). Results are clamped to 0 .. max. All return -1,
// changing nothing, for a white value not above 0 (or a missing image).

// Three planes of the first plane's size; -1 also when the second or third
// differs from it.
int WeissAbgleichRGBEbenen(int max, const double weiss[3], int offset, CI2Matrix& p, CI2Matrix& q, CI2Matrix& r);
// A Bayer mosaic whose 2 x 2 cell holds, for pattern type 1, G R / B G, 2
// G B / R G, 3 B G / G R and any other type R G / G B. The fixed-point form
// uses 10-bit factors (truncated gain * 1024) so the pass needs only
// integer multiplies and shifts; an odd last column takes the even-column
// factor.
int WeissAbgleichBayermatrix(int max, const double weiss[3], int typ, int offset, CI2Matrix& bild);
int WeissAbgleichBayermatrixFloat(int max, const double weiss[3], int typ, int offset, CI2Matrix& bild);

// Maps reference c to target x about the fixed offset b (g = (x - b) / (c -
// b) in single precision). -1 unless x > b and c > b.
int LinearSkalierungMitOffset(int max, int b, int x, int c, CI2Matrix& bild);
