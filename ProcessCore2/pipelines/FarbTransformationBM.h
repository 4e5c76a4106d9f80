#pragma once

#include "CI2Matrix.h"

#include <cstdint>

// Colour matrices applied straight to a Bayer mosaic: every 2 x 2 cell is
// one colour pixel (R, Gr in R's row, Gb, B), transformed with the
// fixed-point record of the channel limits, and each sample is replaced by
// the transformed value of its own colour. The greens keep their own
// values as inputs to their rows; red and blue see the mean green. The
// phase names the top-left cell (0 R Gr / Gb B, 1 Gr R / B Gb, 2 Gb B / R Gr,
// 3 B Gb / Gr R); any other value acts as 0. Inputs are sample - offset,
// limited to the channel's limit above the offset (below the offset they
// stay negative).
//
// Every kernel returns 1, changing nothing, for an odd number of rows or
// columns (the 8-bit forms also for a target of another size), -1 when the
// offset leaves no range (offset >= the largest limit), else 0. Tables are
// the caller's and must cover every index that can occur. Cell rows run in
// bands on all cores.

// Clamped to 0 .. the largest limit.
[[nodiscard]] int FarbTransformationBMIntLut_3x3mO(int phase, int offset, const int* limits, const double* matrix,
                                     CI2Matrix& mosaik);
// Through an output table of largest limit + 1 entries.
[[nodiscard]] int FarbTransformationBMIntLut_3x3mOmG(int phase, int offset, const int* limits, const double* matrix,
                                       CI2Matrix& mosaik, const uint16_t* table);
// Inputs raised by the headroom H so that values the matrix drives below
// zero can still index the gamut table (Lmax + H + 1 entries); the table
// decides how far the whole cell is lifted, which keeps the four samples'
// differences. H <= 0 is the plain form.
[[nodiscard]] int FarbTransformationBMGamutLut_3x3mO(int phase, int offset, const int* limits, const double* matrix,
                                       int headroom, const uint16_t* gamutTable, CI2Matrix& mosaik);
// Greens mixed with red and blue averaged over 4 x 4 blocks (two-cell
// strips at a remainder of two rows or columns), which calms colour noise
// in the greens; red and blue keep their own cell's values.
[[nodiscard]] int FarbTransformationBMIntLut_3x3mO_4x4(int phase, int offset, const int* limits, const double* matrix,
                                         CI2Matrix& mosaik);
// Two matrices, the first for cells where R < B (RB), B < Gr x q (BG) or
// R < Gr x q (RG), compared above the offset before limiting; q = L0 x 1024
// / L1, the red limit over the green limit (1024 without a green limit).
[[nodiscard]] int FarbTransformationRBBMIntLut_3x3mO(int phase, int offset, const int* limits, const double* first,
                                       const double* second, CI2Matrix& mosaik);
[[nodiscard]] int FarbTransformationBGBMIntLut_3x3mO(int phase, int offset, const int* limits, const double* first,
                                       const double* second, CI2Matrix& mosaik);
[[nodiscard]] int FarbTransformationRGBMIntLut_3x3mO(int phase, int offset, const int* limits, const double* first,
                                       const double* second, CI2Matrix& mosaik);

// 8-bit mosaics into a 16-bit mosaic of the same size, scaled to the output
// maximum (mG, mOmG) or through a 256-entry input table whose values the
// limits describe (Lut forms).
[[nodiscard]] int FarbTransformationBM8Int_3x3mG(int phase, const int* limits, int outputMaximum, const double* matrix,
                                   const CI1Matrix& quelle, CI2Matrix& ziel);
[[nodiscard]] int FarbTransformationBM8Int_3x3mOmG(int phase, int offset, const int* limits, int outputMaximum,
                                     const double* matrix, const CI1Matrix& quelle, CI2Matrix& ziel);
[[nodiscard]] int FarbTransformationBM8IntLut_3x3mG(int phase, const int* limits, int outputMaximum, const uint16_t* inputTable,
                                      const double* matrix, const CI1Matrix& quelle, CI2Matrix& ziel);
[[nodiscard]] int FarbTransformationBM8IntLut_3x3mOmG(int phase, int offset, const int* limits, int outputMaximum,
                                        const uint16_t* inputTable, const double* matrix, const CI1Matrix& quelle,
                                        CI2Matrix& ziel);
