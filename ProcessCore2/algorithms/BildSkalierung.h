#pragma once

#include "CI2Matrix.h"

// Resampling kernels of the facade's scaling operations.

// Target (i, j) = source (y0 + i step, x0 + j step) over min(source rows -
// y0, step * target rows) rows rounded down to whole steps (columns alike);
// the rest of the target is left. -1 step below 1 or a negative start, -2
// target without rows or columns (or a missing image), else 0.
int BildUnterabtasten(int step, int y0, int x0, const CI2Matrix& source, CI2Matrix& target);

// Every source pixel fills a k x k square. -1 unless the target is exactly
// k times the source in both directions.
int PixelWiederholen(int k, const CI2Matrix& source, CI2Matrix& target);

// Every 3 x 3 block from (y0, x0) gives a 2 x 2 target cell: each corner
// weighted 9, its two edge neighbours 3, the centre 1, shifted right by 4.
// Only blocks wholly inside the source whose cell lies inside the target
// are taken. -2 target without rows or columns (or a missing image), -1
// negative start, else 0.
int Verkleinern2DrittelBlock(int y0, int x0, const CI2Matrix& source, CI2Matrix& target);
