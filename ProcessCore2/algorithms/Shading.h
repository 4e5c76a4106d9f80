#pragma once

#include "CI2Matrix.h"

// Shading correction in place: the dark image's sample ("black") is taken
// off and the offset (a black level) put back; the gain image holds
// per-pixel factors with `shift` fractional bits. Products are formed in 64
// bits, so 16-bit data at any gain cannot overflow; shifts are arithmetic
// (a shift outside 0 .. 63 counts as the nearest end). Results are clamped
// to 0 .. max (16-bit) or 0 .. 255 (8-bit). Each returns -1, changing
// nothing, when an image it reads differs from the corrected one in size.
//
// The 8-bit forms work on the top bits of the 16-bit dark and offset
// values: s is the smallest shift with (max >> s) < 256, and offset and
// black are shifted right by s. Their Saettigung forms keep a clipped 255.

// v + offset - black; the Saettigung form keeps v >= max at max, since a
// clipped sample carries no dark signal to remove.
[[nodiscard]] int BlackShadingBild16(int max, int offset, CI2Matrix& bild, const CI2Matrix& dunkel);
[[nodiscard]] int BlackShadingBild16Saettigung(int max, int offset, CI2Matrix& bild, const CI2Matrix& dunkel);
// Either of the two on the calling thread, without bands: it takes no
// memory, so the stripes of a team can run it after the run's one place
// that may fail.
[[nodiscard]] int BlackShadingStreifen16(int max, int offset, CI2Matrix& bild, const CI2Matrix& dunkel, bool saettigung);
// offset + ((v - offset) * gain >> shift).
[[nodiscard]] int WhiteShadingBild16(int max, int offset, int shift, CI2Matrix& bild, const CI2Matrix& gain);
// offset + ((v - black) * gain >> shift); the Saettigung form takes
// v - offset for v >= max.
[[nodiscard]] int BlackWhiteShadingBild16(int max, int offset, int shift, CI2Matrix& bild, const CI2Matrix& dunkel,
                            const CI2Matrix& gain);
[[nodiscard]] int BlackWhiteShadingBild16Saettigung(int max, int offset, int shift, CI2Matrix& bild, const CI2Matrix& dunkel,
                                      const CI2Matrix& gain);

[[nodiscard]] int BlackShadingBild8(int max, int offset, CI1Matrix& bild, const CI2Matrix& dunkel);
[[nodiscard]] int BlackShadingBild8Saettigung(int max, int offset, CI1Matrix& bild, const CI2Matrix& dunkel);
[[nodiscard]] int WhiteShadingBild8(int max, int offset, int shift, CI1Matrix& bild, const CI2Matrix& gain);
// The Saettigung form takes 255 - offset' for v = 255.
[[nodiscard]] int BlackWhiteShadingBild8(int max, int offset, int shift, CI1Matrix& bild, const CI2Matrix& dunkel,
                           const CI2Matrix& gain);
[[nodiscard]] int BlackWhiteShadingBild8Saettigung(int max, int offset, int shift, CI1Matrix& bild, const CI2Matrix& dunkel,
                                     const CI2Matrix& gain);

// The level below which p percent of the samples of each 2 x 2 cell
// position lie (even row even column, even odd, odd even, odd odd), into
// stufen[0 .. 3]. Samples are taken as whole cells: an odd last row or
// column is left out. A sample above max counts in bin max and as clipped.
// Returns the number of clipped samples.
[[nodiscard]] int BayerKanalPerzentile(const CI2Matrix& bild, int max, double p, int stufen[4]);

// Flat-field gain image from an image of a white target: per cell position
// k, (L_k - offset) << shift / max(v - offset, 1), L_k the position's p
// percent level, stored truncated (65535 at most, 0 at least). Returns 3
// when the sizes differ, 2 for an odd row or column count, else 2 x the
// clipped samples + 1 when a gain was cut at 65535.
[[nodiscard]] int ShadingVerstaerkungsbild(const CI2Matrix& weiss, CI2Matrix& gain, int shift, int offset, int max, double p);
