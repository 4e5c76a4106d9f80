#pragma once

#include <cstdint>

// Tone curves: builders, shapers and appliers of 16-bit look-up tables. A
// table whose last index is n has n + 1 entries 0 .. n, owned by the caller;
// builders write entries 0 .. n unless a comment says otherwise and do
// nothing for n < 0. Values that leave 16 bits keep their low 16 bits.
// Every function returns 0 unless its comment says otherwise.

// Where limit[i] >= i the curve is kept at or below the limit, elsewhere at
// or above it.
int KurveBegrenzen(int n, uint16_t* curve, const uint16_t* limit);
// 256 entries: min(maximum, round((i / 255)^2 * maximum)).
int QuadratKurve8Bit(int maximum, uint16_t* table);
// round(exp(i * ln(n) / n)): 1 at 0, n at n.
int ExpKurveErzeugen(int n, uint16_t* table);
// Two Bezier segments (0, 0) -> (knee, knee) -> (n, n) with the slopes at
// their ends; the knee is kept inside 0 .. n.
int ZweiBezierKurve(int n, int knee, float slopeStart, float slopeKnee, float slopeEnd, uint16_t* table);
// The same two segments as pairs of straight lines.
int ZweiGeradenKurve(int n, int knee, float slopeStart, float slopeKnee, float slopeEnd, uint16_t* table);
// min(n, round(i^exponent)).
int PotenzKurveErzeugen(int n, uint16_t* table, double exponent);
// round(height * exp(-i^2 / (2 width^2))).
int GaussKurveErzeugen(int n, uint16_t* table, double height, double width);
// The identity.
int LinearKurveErzeugen(int n, uint16_t* table);
// Non-decreasing on both sides of start while keeping the start entry: a
// running maximum upwards (entries clamped to n), a running minimum
// downwards. start is clamped to 0 .. n.
int LutMonotonAbIndex(int n, int start, uint16_t* table);
// min(255, round(sqrt(i / n) * 255)).
int WurzelKurve8BitErzeugen(int n, uint16_t* table);
// Stretches entries start .. end - 1 of a table with last index `last`
// linearly over the whole table; entries below start become 0, from end on
// `last`. 1, changing nothing, when start < 0, start >= end or last < end.
int LutStrecken(int start, int end, int last, uint16_t* table);
// The smallest k with 2^k >= round(sqrt(i)).
int WurzelBitbreiteTabelle(int n, uint16_t* table);
// result[i] = the first j in 0 .. n - 1 with table[j] >= values[i], else n.
// With values the identity this inverts a non-decreasing table.
int LutInvertieren(int n, const uint16_t* table, const uint16_t* values, uint16_t* result);
// min(n, round((i / n)^exponent * n)).
int PotenzKurveNormiertErzeugen(int n, uint16_t* table, double exponent);
// round(ln(i) * n / ln(n)) for i >= 1; entry 0 is 0.
int LogKurveErzeugen(int n, uint16_t* table);
// Every sample v becomes table[min(v, n)]; whole planes run in row bands on
// all cores. Nothing for n < 0 or an empty plane.
int LutAnwenden(int rows, int cols, uint16_t* plane, int n, const uint16_t* table);
int LutAnwendenRGB(int rows, int cols, uint16_t* p0, uint16_t* p1, uint16_t* p2, int n, const uint16_t* table);
// The fixed 256-entry curve for the largest value 1023, 4095 or any other
// (which ends at 16383).
int StandardKurve128Laden(int maximum, uint16_t* out);
