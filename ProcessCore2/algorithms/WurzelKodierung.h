#pragma once

#include "CI2Matrix.h"

// Square-root coding of a 16-bit image of range r (its largest grey value)
// into n-bit codes 0 .. 2^n - 1 and back, in place. Samples above r are
// coded as r. Products are formed in 64 bits; decoded values keep their low
// 16 bits. All return 0; a range outside 1 .. 65535 or a code width outside
// 1 .. 16 changes nothing.

// v = trunc(sqrt(v / r) * (2^n - 1) + 0.5).
int WurzelKodieren(int r, int n, CI2Matrix& image);
// v = v * v * r / (2^n - 1)^2.
int WurzelDekodieren(int r, int n, CI2Matrix& image);
// Coding and decoding in one step: the error the coding would leave.
int WurzelQuantisieren(int r, int n, CI2Matrix& image);
