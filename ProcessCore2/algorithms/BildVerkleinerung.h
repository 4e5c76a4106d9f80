#pragma once

#include <cstdint>

// Whole-image reductions to two thirds and single-pixel outlier filters for
// the image-algorithm facade, with the band rule they share and a process-
// wide table of reciprocals.

// 0x40000 floats, entry 0 = 1 and entry i = 1 / i. Built once, on the first
// call, under the runtime's guard for static initialisation, so concurrent
// first calls neither race nor see a half-filled table.
constexpr int kKehrwertTabelleLaenge = 0x40000;
const float* KehrwertTabelle();

// Number of bands a pass over rowMeasure rows of the given width is cut
// into. requested < 1 asks for one band per processor plus two (and lets
// the runtime size teams dynamically); small jobs (width * rowMeasure at
// most 310000) stay on one band, and a band keeps at least 5 rows.
[[nodiscard]] int AnzahlBaender(int requested, int width, int rowMeasure);

// Every 3 x 3 input block becomes 2 x 2 output samples with the area weights
// 4/9, 2/9, 2/9, 1/9 in 14-bit fixed point (flat areas keep their value).
// min(outWidth, 2 * width / 3) columns and min(outHeight, 2 * height / 3)
// rows are written at the row stride outWidth (inBytes and outBytes a column
// for RGB24, 3 or 4: four-byte pixels on both sides have their alpha byte
// reduced like a colour, an alpha byte on one side only is not touched);
// the rest of the output is left as it is. threads sets the number of
// bands, not of threads: the result is the same for any value.
void Verkleinern2Drittel8Bit(const uint8_t* input, int width, int height, uint8_t* output, int outWidth,
                             int outHeight, int threads);
void Verkleinern2Drittel16Bit(const uint16_t* input, int width, int height, uint16_t* output, int outWidth,
                              int outHeight, int threads);
void Verkleinern2DrittelRGB24(const uint8_t* input, int width, int height, uint8_t* output, int outWidth,
                              int outHeight, int threads, int inBytes = 3, int outBytes = 3);

// One output row: out row from the outer input row and the middle one of
// its block; outW output samples (per channel for RGB24).
void Zeilenpaar2Drittel8Bit(const uint8_t* outer, const uint8_t* middle, uint8_t* out, int outW);
void Zeilenpaar2Drittel16Bit(const uint16_t* outer, const uint16_t* middle, uint16_t* out, int outW);
void Zeilenpaar2DrittelRGB24(const uint8_t* outer, const uint8_t* middle, uint8_t* out, int outW);

// In place: a sample of at least threshold that lies below its neighbours
// becomes their median. The plain form looks at the 3 x 3 ring, the Bayer
// form at the same-colour ring two rows and columns away; edge columns have
// only the 5 neighbours on their inner side, and rows beyond the image are
// mirrored. One pass runs the strict kernel (below all neighbours); two
// passes run the mild kernel (below 6 of 8, 3 of 5 at the edges) first.
// Every pass reads an unfiltered copy, so the result does not depend on
// bands or threads. Images below 2 x 2 (Bayer: 4 columns, 4 rows) are left
// as they are.
void AusreisserFilter3Zeilen(uint16_t* image, int width, int height, int threshold, int twoPasses, int threads);
void AusreisserFilterBayer(uint16_t* image, int width, int height, int threshold, int twoPasses, int threads);

// One image row `row` with its neighbour rows into out (width samples).
void AusreisserZeile(const uint16_t* above, const uint16_t* row, const uint16_t* below, uint16_t* out, int width,
                     int threshold);
void AusreisserZeileMild(const uint16_t* above, const uint16_t* row, const uint16_t* below, uint16_t* out,
                         int width, int threshold);
void AusreisserZeileBayer(const uint16_t* above, const uint16_t* row, const uint16_t* below, uint16_t* out,
                          int width, int threshold);
void AusreisserZeileBayerMild(const uint16_t* above, const uint16_t* row, const uint16_t* below, uint16_t* out,
                              int width, int threshold);
