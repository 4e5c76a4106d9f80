#pragma once

#include "CI2Matrix.h"

#include <cstdint>

// Colour matrices applied in place to three 16-bit planes of dim1 x dim2
// samples each (callers pass columns and rows in either order; only the
// product counts). The planes are given in the order of the matrix columns;
// a matrix is nine doubles, row by row. The planes and, where there is one,
// the output table (full scale + 1 entries) must hold what these sizes say:
// nothing here can check them. Whole planes run in chunks on all cores with
// the same result for any thread count.
//
// Integer forms: the matrix in fixed point (FarbtransformationsKoeffizienten000),
// inputs limited per channel, an accumulator below 0 gives 0, one above the
// record's threshold gives full scale, any other is shifted right by 10.
// Inputs below the black offset stay negative. The "Lut" forms write the
// table's entry at that index instead. Each returns 0, or -1 with the planes
// untouched when the offset leaves no range (offset >= maximum or >= the
// largest limit).

// Inputs min(x, maximum); full scale maximum.
[[nodiscard]] int FarbTransformationInt_3x3(int maximum, const double* matrix, int dim1, int dim2, uint16_t* p0, uint16_t* p1,
                              uint16_t* p2);
[[nodiscard]] int FarbTransformationInt_3x3Lut(int maximum, const double* matrix, int dim1, int dim2, uint16_t* p0,
                                 uint16_t* p1, uint16_t* p2, const uint16_t* table);
// Inputs min(x - offset, maximum - offset), the matrix scaled so that the
// range above the offset fills 0 .. maximum again.
[[nodiscard]] int FarbTransformationInt_3x3mO(int offset, int maximum, const double* matrix, int dim1, int dim2, uint16_t* p0,
                                uint16_t* p1, uint16_t* p2);
[[nodiscard]] int FarbTransformationInt_3x3mOLut(int offset, int maximum, const double* matrix, int dim1, int dim2,
                                   uint16_t* p0, uint16_t* p1, uint16_t* p2, const uint16_t* table);
// Per-channel limits L[3] (the white-balanced saturation levels): inputs
// min(x, L_k); full scale the largest limit.
[[nodiscard]] int FarbTransformationInt_3x3mG(const int* limits, const double* matrix, int dim1, int dim2, uint16_t* p0,
                                uint16_t* p1, uint16_t* p2);
[[nodiscard]] int FarbTransformationInt_3x3mGLut(const int* limits, const double* matrix, int dim1, int dim2, uint16_t* p0,
                                   uint16_t* p1, uint16_t* p2, const uint16_t* table);
// Both: inputs min(x - offset, the channel's limit above the offset).
[[nodiscard]] int FarbTransformationInt_3x3mOmG(int offset, const int* limits, const double* matrix, int dim1, int dim2,
                                  uint16_t* p0, uint16_t* p1, uint16_t* p2);
[[nodiscard]] int FarbTransformationInt_3x3mOmGLut(int offset, const int* limits, const double* matrix, int dim1, int dim2,
                                     uint16_t* p0, uint16_t* p1, uint16_t* p2, const uint16_t* table);

// Two matrices, chosen per pixel by comparing two clamped inputs (strictly):
// the first where red < blue (RB), blue < green (BG) or red < green (RG),
// else the second. Full scale maximum. 0.
[[nodiscard]] int FarbTransformationIntRB_3x3(int maximum, const double* first, const double* second, int dim1, int dim2,
                                uint16_t* p0, uint16_t* p1, uint16_t* p2);
[[nodiscard]] int FarbTransformationIntBG_3x3(int maximum, const double* first, const double* second, int dim1, int dim2,
                                uint16_t* p0, uint16_t* p1, uint16_t* p2);
[[nodiscard]] int FarbTransformationIntRG_3x3(int maximum, const double* first, const double* second, int dim1, int dim2,
                                uint16_t* p0, uint16_t* p1, uint16_t* p2);

// Floating-point forms: (i0 m0 + i1 m1) + i2 m2 per output, truncated toward
// zero and clamped to 0 .. maximum. 0.
[[nodiscard]] int FarbTransformationFloat_3x3(int maximum, const double* matrix, int dim1, int dim2, uint16_t* p0, uint16_t* p1,
                                uint16_t* p2);
[[nodiscard]] int FarbTransformationDouble_3x3(int maximum, const double* matrix, int dim1, int dim2, uint16_t* p0,
                                 uint16_t* p1, uint16_t* p2);
// The double form through per-call product tables, with the same results.
// -1 (planes untouched) for a maximum below 0 or of 65526 and more, where
// the tables would leave 16-bit indices.
[[nodiscard]] int FarbTransformationEinfach_3x3(int maximum, const double* matrix, int dim1, int dim2, uint16_t* p0,
                                  uint16_t* p1, uint16_t* p2);

// The integer form with offset and limits from a window of the source that
// starts at origin {top row, left column} into an 8-bit interleaved image of
// the target's size: format 0 writes red, green, blue (matrix rows 0, 1, 2),
// format 1 blue, green, red. Each byte is the low 8 bits of the table entry.
// A target with room for alpha (state 1 or 2) gets four-byte pixels, alpha
// 255, and state 2. 1 (nothing written) when the window does not fit into
// the source, the format is neither or the alpha state is outside 0 to 2;
// -1 when the offset leaves no range; 2 (nothing written) when the row
// buffers cannot be had; else 0.
[[nodiscard]] int FarbTransformationIntLut_3x3mOmG(int offset, const int* limits, const double* matrix, const int* origin,
                                     const C3I2Matrizen& source, C3I1Matrix& target, const uint16_t* table);
