#pragma once

#include "CI2Matrix.h"

#include <cstdint>

// Conversions between RGB and luma-chroma forms. Planes are three 16-bit
// buffers of dim1 x dim2 samples converted in place (red, green, blue;
// luma always in the second plane, the chromas in the first and third),
// with M the largest sample value. Matrices are nine doubles, row by row,
// taken as trunc(m x 1024). Results are clamped to 0 .. M (0 .. 255 for
// bytes). Whole planes run in chunks on all cores.

// Fixed coefficients through per-call product tables: (Cr, Y, Cb) with the
// chromas centred on M / 2. -1 (planes unchanged) for M below 0 or with
// M + 10 above 65535, where the tables would leave 16-bit indices.
[[nodiscard]] int FarbTransformation_RGB_YCC(int maximum, int dim1, int dim2, uint16_t* p0, uint16_t* p1, uint16_t* p2);
[[nodiscard]] int FarbTransformation_YCC_RGB(int maximum, int dim1, int dim2, uint16_t* p0, uint16_t* p1, uint16_t* p2);

// The caller's matrix: rows 0 and 2 (the chromas) centred on (M + 1) / 2,
// row 1 the luma; the inverse takes the centre off the chromas first.
// RGB inputs are limited to M; the inverse takes its inputs as they are.
[[nodiscard]] int FarbTransformationInt_RGB_YUV(int maximum, const double* matrix, int dim1, int dim2, uint16_t* p0,
                                  uint16_t* p1, uint16_t* p2);
[[nodiscard]] int FarbTransformationInt_YUV_RGB(int maximum, const double* matrix, int dim1, int dim2, uint16_t* p0,
                                  uint16_t* p1, uint16_t* p2);

// 8-bit interleaved images in place, chromas centred on 128. Each converts
// only from its own format code (RGB_YUV8 and RGB_YUV422 from 0, YUV_RGB8
// from 10) and returns 1, unchanged, otherwise; else 0 and the new code
// (10, 0, 11). The 4:2:2 form packs (chroma, luma) pairs into the first
// 2 x rows x columns bytes, counting pixels over the whole image: even
// pixels carry matrix row 2, odd ones row 0.
[[nodiscard]] int FarbTransformationInt_RGB_YUV8(const double* matrix, C3I1Matrix& bild);
[[nodiscard]] int FarbTransformationInt_YUV_RGB8(const double* matrix, C3I1Matrix& bild);
[[nodiscard]] int FarbTransformationInt_RGB_YUV422(const double* matrix, C3I1Matrix& bild);
