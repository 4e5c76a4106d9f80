#pragma once

#include <cstdint>

#include "CI2Matrix.h"

class FarbtransformationsKoeffizienten000;

// Checkerboard colour-difference kernels: the last step of a development
// that has already built a full-resolution green image G and a difference
// image D (mosaic - green + max at the red and blue sites). They interpolate
// the red and blue differences at every pixel, add the pixel's green back
// and write RGB.
//
// Common to all of them:
// - Arguments: D, G, output, Bayer phase (red site row parity = bit 1,
//   column parity = bit 0; values other than 1..3 count as 0), max, then the
//   table, then the band values t and u.
// - Result 1, nothing written, when D, G and the output differ in size, a
//   pointer is missing, rows or columns are odd or below 4, or (8-bit) the
//   format code is neither 0 (R, G, B) nor 1 (B, G, R). Else 0.
// - Tables: a plain 8-bit table has max + 1 entries whose low byte is the
//   output; a three-part 8-bit table is passed as a pointer to the middle of
//   3 x (max + 1) entries (first part the entry of 0, last the entry of max)
//   and is indexed with the signed value; a 16-bit table has max + 1 entries.
//   Every index is clamped into its table first, so values outside the
//   expected ranges never read outside it.
// - Band values: the kernel is given the whole image, t and u count the rows
//   above and below the band this call writes, so that calls on disjoint
//   bands may share one output from several threads. 0 and 0: whole image.
// - Inside a call the rows run in bands on all cores (serially when the
//   call itself runs inside a parallel band); the bytes do not depend on
//   the thread count.
//
// What the kernels refuse beyond a missing pointer or a size mismatch:
// image sizes and maxima (MassePassen) and band values (BandPasst; family
// 03's band kernels with familie03). A caller that builds D and G before the
// kernel asks here first, so that a refusal leaves its images as they were.
[[nodiscard]] bool SchachbrettFarbDifferenzMassePassen(int rows, int cols, int max);
[[nodiscard]] bool SchachbrettFarbDifferenzBandPasst(int t, int u, bool familie03);

// The general rule gives the difference of colour c at a c-site as D
// itself, at a green pixel as the mean of the two c-neighbours on its row or
// column, at a site of the other colour as the mean of the four diagonal
// neighbours; neighbours outside the image are left out. The block rule
// repeats each c-site's D over its 2 x 2 block (the site, right, below,
// below right) inside the rows where every pixel has such a block.

// Family 00. Band kernels (Plus, Plus2) write green and the first-row
// colour of rows 2 ceil(t/2) .. rows - 2 ceil(u/2) - 1 and the second-row
// colour one row lower.
[[nodiscard]] int SchachbrettFarbDifferenzInterpolation00RGB8LutEinfach(const CI2Matrix& D, const CI2Matrix& G, C3I1Matrix& out,
                                                           int phase, int max, const uint16_t* lut);
[[nodiscard]] int SchachbrettFarbDifferenzInterpolation00RGB8Lut(const CI2Matrix& D, const CI2Matrix& G, C3I1Matrix& out,
                                                    int phase, int max, const uint16_t* lut3);
[[nodiscard]] int SchachbrettFarbDifferenzInterpolation00RGB16LutV2(const CI2Matrix& D, const CI2Matrix& G, C3I2Matrizen& out,
                                                       int phase, int max, const uint16_t* lut16);
[[nodiscard]] int SchachbrettFarbDifferenzInterpolation00RGB16Lut(const CI2Matrix& D, const CI2Matrix& G, C3I2Matrizen& out,
                                                     int phase, int max, const uint16_t* lut16);
[[nodiscard]] int SchachbrettFarbDifferenzInterpolation00PlusRGB16Lut(const CI2Matrix& D, const CI2Matrix& G, C3I2Matrizen& out,
                                                         int phase, int max, const uint16_t* lut16, int t, int u);
[[nodiscard]] int SchachbrettFarbDifferenzInterpolation00Plus2RGB16Lut(const CI2Matrix& D, const CI2Matrix& G, C3I2Matrizen& out,
                                                          int phase, int max, const uint16_t* lut16, int t, int u);

// Without table. The 8-bit kernel scales by the smallest right shift that
// brings max to 255 or below; the plane kernel's phase gives the position of
// its own colour's sites; the three-plane kernel writes G as its green.
[[nodiscard]] int SchachbrettFarbDifferenzInterpolationRGB8Shift(const CI2Matrix& D, const CI2Matrix& G, C3I1Matrix& out,
                                                   int phase, int max);
[[nodiscard]] int SchachbrettFarbDifferenzInterpolationEbene(const CI2Matrix& D, const CI2Matrix& G, CI2Matrix& plane,
                                               int sitePhase, int max);
[[nodiscard]] int SchachbrettFarbDifferenzInterpolationRGB16(const CI2Matrix& D, const CI2Matrix& G, C3I2Matrizen& out,
                                               int phase, int max);

// Family 02 (three-part table): block rule inside, general rule (Plus2).
[[nodiscard]] int SchachbrettFarbDifferenzInterpolation02RGB8Lut(const CI2Matrix& D, const CI2Matrix& G, C3I1Matrix& out,
                                                    int phase, int max, const uint16_t* lut3);
[[nodiscard]] int SchachbrettFarbDifferenzInterpolation02PlusRGB8Lut(const CI2Matrix& D, const CI2Matrix& G, C3I1Matrix& out,
                                                        int phase, int max, const uint16_t* lut3, int t, int u);
[[nodiscard]] int SchachbrettFarbDifferenzInterpolation02Plus2RGB8Lut(const CI2Matrix& D, const CI2Matrix& G, C3I1Matrix& out,
                                                         int phase, int max, const uint16_t* lut3, int t, int u);

// Family 03: the general rule, except that a site of the other colour on the
// image's edge takes the one c-site of its own aligned 2 x 2 cell. Teil1
// serves phases 1 and 2 (any other value counts as 1), Teil2 phases 0 and 3
// (any other value counts as 0). Band kernels write all three channels of
// rows 2 ceil(t/2) - 2 .. rows - 2 ceil(u/2) - 1; t = 1 and t = 2 would read
// above the image and return 1, as do negative band values.
[[nodiscard]] int SchachbrettFarbDifferenzInterpolation03RGB8LutTeil1(const CI2Matrix& D, const CI2Matrix& G, C3I1Matrix& out,
                                                         int phase, int max, const uint16_t* lut3);
[[nodiscard]] int SchachbrettFarbDifferenzInterpolation03RGB8LutTeil2(const CI2Matrix& D, const CI2Matrix& G, C3I1Matrix& out,
                                                         int phase, int max, const uint16_t* lut3);
[[nodiscard]] int SchachbrettFarbDifferenzInterpolation03PlusRGB8LutTeil1(const CI2Matrix& D, const CI2Matrix& G, C3I1Matrix& out,
                                                             int phase, int max, const uint16_t* lut3, int t, int u);
[[nodiscard]] int SchachbrettFarbDifferenzInterpolation03PlusRGB8LutTeil2(const CI2Matrix& D, const CI2Matrix& G, C3I1Matrix& out,
                                                             int phase, int max, const uint16_t* lut3, int t, int u);
[[nodiscard]] int SchachbrettFarbDifferenzInterpolation03aPlusRGB16LutTeil1(const CI2Matrix& D, const CI2Matrix& G,
                                                              C3I2Matrizen& out, int phase, int max,
                                                              const uint16_t* lut16, int t, int u);
[[nodiscard]] int SchachbrettFarbDifferenzInterpolation03aPlusRGB16LutTeil2(const CI2Matrix& D, const CI2Matrix& G,
                                                              C3I2Matrizen& out, int phase, int max,
                                                              const uint16_t* lut16, int t, int u);

// 03Plus with the colour transformation fused in: per pixel the black
// offset is subtracted, each channel cut to its input limit, the 3 x 3
// fixed-point matrix applied and the result clamped to 0 .. full scale
// before it indexes the plain 8-bit table (entries 0 .. full scale >> 10).
// The matrix always acts on physical red, green, blue.
[[nodiscard]] int SchachbrettFarbDifferenzInterpolation03PlusKoeffRGB8LutTeil1(const CI2Matrix& D, const CI2Matrix& G,
                                                                 C3I1Matrix& out, int phase, int max,
                                                                 const uint16_t* lut, int t, int u,
                                                                 const FarbtransformationsKoeffizienten000& k);
[[nodiscard]] int SchachbrettFarbDifferenzInterpolation03PlusKoeffRGB8LutTeil2(const CI2Matrix& D, const CI2Matrix& G,
                                                                 C3I1Matrix& out, int phase, int max,
                                                                 const uint16_t* lut, int t, int u,
                                                                 const FarbtransformationsKoeffizienten000& k);
