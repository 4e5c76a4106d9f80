#pragma once

#include "CI2Matrix.h"

// Reductions of Bayer mosaics that keep the colour pattern: each target
// 2 x 2 cell (2i .. 2i + 1, 2j .. 2j + 1) comes from a source block of
// 4 x 4 (halves), 6 x 6 (thirds), 8 x 8 (quarters) or 2n x 2n (binning
// by n), each target sample from the block's samples of its own colour.
// Only blocks wholly inside the source (and its used area) whose cell lies
// inside the target are computed; other target pixels keep their values.
// Cell rows run in bands on all cores.

// Halves from (0, 0): the block's same-colour samples weighted 8 (the one
// at the target sample's corner), 3, 3 (next along row and column) and 2,
// >> 4. 0.
[[nodiscard]] int BayerHalbierenGewichtet(const CI2Matrix& src, CI2Matrix& dst);
// The same from the phase's position (row bit 1, column bit 0), the used
// area even and at most twice the target. -2 when it has fewer than 2 rows
// or columns, else 0.
[[nodiscard]] int BayerHalbierenGewichtetPhase(int phase, const CI2Matrix& src, CI2Matrix& dst);
// Weights 6, 2 (along the row), 3 (along the column), 1, / 12; as the
// Phase form otherwise.
[[nodiscard]] int BayerHalbierenZwoelftel(int phase, const CI2Matrix& src, CI2Matrix& dst);
// Picks and pair means from the start, after the parity of phase + start
// row + start column; the used area is lowered in steps of 2 to at most
// twice the target. -2 below 2 rows or columns.
[[nodiscard]] int BayerHalbierenAuswahl(int phase, int y0, int x0, const CI2Matrix& src, CI2Matrix& dst);
// Mean of the nine same-colour samples of 6 x 6 blocks from the phase's
// position, the used area at most three times the target; target rows and
// columns beyond the last computed cell repeat the last computed cell. -2
// below 2 rows or columns.
[[nodiscard]] int BayerDrittelMittel(int phase, const CI2Matrix& src, CI2Matrix& dst);

// Quarters of 8 x 8 blocks from (y0, x0): the block's corner samples; the
// corner weighted 8 with its next same-colour samples 3, 3 and 2; and the
// 4 x 4 same-colour samples weighted 64 24 24 9 / 24 16 9 6 / 24 9 16 6 /
// 9 6 6 4 from the corner inwards (sum 256). -1 when the source has fewer
// than y0 + 4 x target rows, -2 fewer than x0 + 4 x target columns.
[[nodiscard]] int BayerViertelEcken(int y0, int x0, const CI2Matrix& src, CI2Matrix& dst);
[[nodiscard]] int BayerViertelGewichtet(int y0, int x0, const CI2Matrix& src, CI2Matrix& dst);
[[nodiscard]] int BayerViertelGefiltertBereich(int y0, int x0, const CI2Matrix& src, CI2Matrix& dst);
[[nodiscard]] int BayerViertelGefiltert(const CI2Matrix& src, CI2Matrix& dst);

// Halves from (0, 0) with a black level b: v = four times the weighted mean
// of the sample's colour, target 0 when v <= 2b, else min(v - 2b, max).
// The Einfach form takes the weights of BayerHalbierenGewichtet; the other
// form a 3 x 3 same-colour neighbourhood around the corner sample (weights
// 1, 4, 3 per axis, 3 towards the block's centre) inside the area and the
// block's 2 x 2 samples (9, 3, 3, 1) in its outer blocks, and writes 2b
// back as the new black level (the sum of four samples carries four black
// levels, of which the halving keeps two). 0.
[[nodiscard]] int BayerHalbierenOffsetEinfach(int max, int* schwarz, const CI2Matrix& src, CI2Matrix& dst);
[[nodiscard]] int BayerHalbierenOffset(int max, int* schwarz, const CI2Matrix& src, CI2Matrix& dst);

// Binning of groups of n x n cells from (y0, x0), the used rows and
// columns lowered in steps of 2 to at most n x the target's. -1 for n < 2,
// -2 below 2 used rows or columns (or a negative start), else 0.
// The group's first cell.
[[nodiscard]] int BayerZellenAuswahl(int n, int y0, int x0, const CI2Matrix& src, CI2Matrix& dst);
// The integer mean per colour.
[[nodiscard]] int BayerBinningMittelwert(int n, int y0, int x0, const CI2Matrix& src, CI2Matrix& dst);
// Per direction a kind: 1 sums the n cells, 4 averages them, any other
// takes the first; results saturate at 65535. The Schwarz form then takes
// b x (summed cells - 1) off each sample (0 at least): every summed cell
// brought its own black level. -1 for a factor below 1.
[[nodiscard]] int BayerBinningArt(int nH, int nV, int artH, int artV, int y0, int x0, const CI2Matrix& src, CI2Matrix& dst);
[[nodiscard]] int BayerBinningSchwarz(int nH, int nV, int artH, int artV, int schwarz, int y0, int x0, const CI2Matrix& src,
                        CI2Matrix& dst);

// In place: the three samples of each cell other than its first are pulled
// towards the same-colour samples of the next cell right, below and
// diagonally, ((2n - 1) next + own) / 2n, for cells with a cell to the
// right and two rows below. -1 for n < 2.
[[nodiscard]] int BayerFarbVerschiebung(int n, CI2Matrix& bild);
