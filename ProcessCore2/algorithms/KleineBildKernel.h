#pragma once

#include "CI2Matrix.h"
#include "DVektor.h"

#include <cstdint>

// Small kernels on plain 16-bit records that the filter, pipeline,
// calibration and colour classes call directly. Samples are read unsigned,
// arithmetic runs in int (wider where a product could leave it) and results
// are stored as 16 bits. A kernel that refuses writes nothing. Kernels that
// take the column count read every image with that row stride and refuse
// images narrower than it, so that rows x columns samples lie inside.

// Labels the rows of an image by their profile: -1 for a dark row (sum
// below 100 per column), 0 for the first row of a group, leader index + 1
// for a row whose profile, scaled to the leader's sum, differs from it by a
// squared distance below 10000 per column. out receives one label per row.
// Result: the number of groups.
int ZeilenGruppierung(const CI2Matrix& image, double unbenutzt, IVektor& out);

// out = mean of the first m samples; 0 for m < 1. -1, writing nothing, when
// the image holds fewer than m samples.
int PixelMittelwert(const CI2Matrix& image, double* out, int m);

// Running mean: mean = (b * mean + a * new) / (a + b), truncated. 1 when
// a <= 0, 2 when b <= 0, 3 when the sizes differ.
int BildGewichtetMitteln(int a, int b, const CI2Matrix& neu, CI2Matrix& mittel);

// v >= t becomes h and v < t becomes l; a negative h or l leaves its side
// as it is.
int SchwelleSetzen(int t, int l, int h, CI2Matrix& image);

// B = (A + B) >> 1.
int BildMittelungZwei(const void* unbenutzt, const CI2Matrix& a, CI2Matrix& b);
// B = max(0, offset + A + B); the target comes first here.
[[nodiscard]] int BildSummeMitOffset(int offset, CI2Matrix& b, const CI2Matrix& a);
[[nodiscard]] int BildSummeMitOffset2(int offset, const CI2Matrix& a, CI2Matrix& b, int columns);
// C = max(0, offset + A + B).
[[nodiscard]] int BildSummeMitOffsetNach(int offset, const CI2Matrix& a, const CI2Matrix& b, CI2Matrix& c, int columns);
// B = clamp(A + offset - B, 0, 65535).
int DifferenzMitOffsetBegrenzt2(int offset, const CI2Matrix& a, CI2Matrix& b, int columns);
// B = clamp(A - B, 0, max).
[[nodiscard]] int BildDifferenzBegrenzt(const CI2Matrix& a, CI2Matrix& b, int max);
// B = max(A - B, 0).
int BildDifferenzPositiv(const CI2Matrix& a, CI2Matrix& b, int columns);
// B = |A - B| and C = |A - B|.
int BildDifferenzBetrag2(const CI2Matrix& a, CI2Matrix& b);
[[nodiscard]] int BildDifferenzBetragNach2(const CI2Matrix& a, const CI2Matrix& b, CI2Matrix& c, int columns);
// B = B + A on signed 16-bit samples, wrapping.
[[nodiscard]] int BildAddierenSigned(const CI2Matrix& a, CI2Matrix& b, int columns);
// B = min(max, A + B); -1 also for max <= 1.
[[nodiscard]] int BildAddierenBegrenzt(int max, const CI2Matrix& a, CI2Matrix& b);
// B = A * B, low 16 bits.
[[nodiscard]] int BildMultiplizieren(const CI2Matrix& a, CI2Matrix& b);

// v = (num << shift) / v, or num << shift where v is 0; the numerator is
// formed in 32 bits with the shift taken modulo 32.
int KehrwertBild2(CI2Matrix& image, int num, int shift);
// v = v >> n; 1 for n outside 0 .. 31.
[[nodiscard]] int BildRechtsSchieben(int n, CI2Matrix& image);
// v = clamp(v + offset, 0, max).
int OffsetAddierenBegrenzt(int offset, int max, CI2Matrix& image);
// The largest sample; -1 for an empty image.
[[nodiscard]] int BildMaximalwert(const CI2Matrix& image, int* out);

// Fill a diamond (half-height hh, half-width hw) or an ellipse (semi-axes c
// down and d across) around the centre with the value, clipped to the
// image. 1 when an axis is not positive (for the ellipse: c <= 0 or d < 0).
[[nodiscard]] int RauteFuellen(CI2Matrix& image, int centreRow, int centreColumn, int hh, int hw, int value);
[[nodiscard]] int EllipseFuellen(CI2Matrix& image, int centreRow, int centreColumn, int c, int d, int value);

// Greatest common divisor by Euclid's algorithm and least common multiple
// (0 when b is 0); KgVFaktoren gives p = lcm / b and q = lcm / a, or -1
// without writing when a or b is 0.
[[nodiscard]] int GGT(int a, int b);
[[nodiscard]] int KgV(int a, int b);
[[nodiscard]] int KgVFaktoren(int a, int b, int* p, int* q);

// Transposes an array of h rows of w pointers: target row k is source column k.
[[nodiscard]] int ZeigerMatrixTransponieren(int unbenutzt, int w, int h, void* const* source, void** target);
