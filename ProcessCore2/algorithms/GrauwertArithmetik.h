#pragma once

#include "CI2Matrix.h"

// Per-pixel grey-value kernels on plain 16-bit records. Samples are read as
// unsigned, arithmetic runs in int, and a result without a named clamp is
// stored as its low 16 bits. A kernel that refuses its arguments writes
// nothing.

// True when the record has samples and a positive size.
[[nodiscard]] bool BildGueltig(const CI2Matrix* m);
// True when both records are valid and of equal rows and columns.
[[nodiscard]] bool GleicheBilder(const CI2Matrix* a, const CI2Matrix* b);

// Every sample v becomes max(m - v, 0); m <= 0 takes the image's largest
// sample. Returns 1.
int BildInvertieren(int m, CI2Matrix* image);

// b = a & b and b = a | b; -1 on a size mismatch.
int BildUndPixelweise(const CI2Matrix* a, CI2Matrix* b);
int BildOderPixelweise(const CI2Matrix* a, CI2Matrix* b);

// Stretches [low, high] onto [0, high] in each of the three planes, with
// rounding; 1 when low >= high.
int DynamikbereichAnpassungRGB(int low, int high, C3I2Matrizen* planes);

// Colour differences of a Bayer mosaic a against a green image b into c;
// a site (y, x) carries a colour when y + x + phase is odd. 1 when the
// sizes differ.
int BMGruenDifferenz(int phase, int offset, const CI2Matrix* a, const CI2Matrix* b, CI2Matrix* c);
int BMGruenDifferenz1(int phase, int offset, const CI2Matrix* a, const CI2Matrix* b, CI2Matrix* c);
[[nodiscard]] int BMGruenDifferenz2(int phase, int offset, const CI2Matrix* a, const CI2Matrix* b, CI2Matrix* c);

// Rounded weighted mean wA * a + wB * b into target, halves upward; negative
// weights count as 0 and two zero weights as equal weights. -1 on a size
// mismatch. target may be a or b.
int GewichtetesMittelBerechnen(int wA, int wB, const CI2Matrix* a, const CI2Matrix* b, CI2Matrix* target);
