#pragma once

#include "CI2Matrix.h"

#include <cstdint>

// Whole-image arithmetic on three 16-bit planes P, Q, R of one size:
// chromaticities and their inverses (linear and logarithmic), marking of
// pixels near a reference hue, and the sRGB and power-law tone tables. Each
// runs in place over every pixel, in row bands on all cores; temporary
// tables live for the call. Every operation returns -1, changing nothing,
// when a plane is missing or its size differs from P's.
//
// Integer arithmetic truncating toward zero; S is the pixel's P + Q + R and
// a the scale (32767 in the moire filters). Results keep their low 16 bits.
// The inverse transforms do nothing for a scale below 1.

// P = aP/S, R = aR/S (both 0 when S is 0); Q stays. Returns 1.
int ChromatizitaetBerechnen(CI2Matrix& p, CI2Matrix& q, CI2Matrix& r, int a);
// From (x, intensity, z) back to colours limited to 0 .. a. Returns 1.
int ChromatizitaetZurueckrechnen(CI2Matrix& p, CI2Matrix& q, CI2Matrix& r, int a);
// P = aP/S, R = aR/S, Q = S. Returns 0.
int ChromatizitaetMitSumme(CI2Matrix& p, CI2Matrix& q, CI2Matrix& r, int a);
int ChromatizitaetMitSummeZurueck(CI2Matrix& p, CI2Matrix& q, CI2Matrix& r, int a);
// P = aP/S, Q = aQ/S, R = the old Q. Returns 1.
int ChromatizitaetXY(CI2Matrix& p, CI2Matrix& q, CI2Matrix& r, int a);
// From (x, y, intensity); a pixel with no y share gets P = R = 0 and Q = its
// intensity. Returns 1.
int ChromatizitaetXYZurueck(CI2Matrix& p, CI2Matrix& q, CI2Matrix& r, int a);
// Every plane becomes a * value / S. Returns 1.
int ChromatizitaetAlle(CI2Matrix& p, CI2Matrix& q, CI2Matrix& r, int a);

// Logarithmic ratios to Q through an n-entry log table; samples are limited
// to `limit` and shifted right until n entries cover them. Return 1; n
// outside 2 .. 65536 does nothing.
int LogChromatizitaet(CI2Matrix& p, CI2Matrix& q, CI2Matrix& r, int limit, int n);
int LogChromatizitaetZurueck(CI2Matrix& p, CI2Matrix& q, CI2Matrix& r, int limit, int n);

// XORs every pixel with `mask` whose shares (per mille of S) each lie within
// tolerance of the reference colour's shares; the reverse tests the XORed
// values and restores them. Return 1 (also when the reference sum is not
// above 0, doing nothing).
int FarbtonMarkieren(CI2Matrix& p, CI2Matrix& q, CI2Matrix& r, const double* reference, int tolerance, int mask);
int FarbtonMarkierungAufheben(CI2Matrix& p, CI2Matrix& q, CI2Matrix& r, const double* reference, int tolerance,
                              int mask);
// The same on the 2 x 2 cells of a Bayer mosaic whose first reference
// colour sits at the phase (0 top left .. 3 bottom right; others as 0), the
// third diagonally opposite, the two others the second. Return 1; odd sizes
// do nothing.
[[nodiscard]] int FarbtonMarkierenBM(int phase, CI2Matrix& bayer, const double* reference, int tolerance, int mask);
[[nodiscard]] int FarbtonMarkierungAufhebenBM(int phase, CI2Matrix& bayer, const double* reference, int tolerance, int mask);

// Tone tables of last index n applied to the three planes (samples above n
// map to 0). Variant 1 of the sRGB pair, and both power laws, look a 0 up as
// 1. Return 1; 1 when n < 0 and 2 when n > 65535, changing nothing.
int SRGBKodierung(int n, CI2Matrix& p, CI2Matrix& q, CI2Matrix& r, int variante);
int SRGBDekodierung(int n, CI2Matrix& p, CI2Matrix& q, CI2Matrix& r, int variante);
// Exponent 1/x and x; an x not above 0 counts as 1.
int GammaInvers(double x, int n, CI2Matrix& p, CI2Matrix& q, CI2Matrix& r);
int GammaPotenz(double x, int n, CI2Matrix& p, CI2Matrix& q, CI2Matrix& r);
// Fills entries 0 .. n with the sRGB encoding curve. 0; 1 when n < 0 and 2
// when n > 65535, writing nothing.
int SRGBTabelle(int n, uint16_t* table);
