#pragma once

#include "CI2Matrix.h"

// Measure images of Bayer mosaics and of plain images: local activity and
// diagonal measures that respect the colour pattern, a guide-weighted green
// estimate, direction parts and first and second differences.
//
// In a mosaic the checkerboard of the colour that occurs twice per cell is
// called A here: for phases 1 and 2 the pixels with row + column even, for
// all other phases those with row + column odd; the other checkerboard is
// B. The mosaic kernels walk rows 1 .. rows - 2 in pairs of an A pixel and
// the B pixel to its right, the first pair at column 1 or 2 (whichever is
// A), the last ending before the last column; every pixel no pair covers is
// 0. They return 1 for a source without rows, columns or data, 2 for a
// target of another size or without data, else 0.

// A: |UL - c| + |UR - c|; B: |L - R| + |U - D|.
[[nodiscard]] int BayerAktivitaetOben(int phase, const CI2Matrix& src, CI2Matrix& dst);
// A: the halved vertical and horizontal differences of the diagonal pairs;
// B: |U - D| + |L - R|.
[[nodiscard]] int BayerAktivitaetGradient(int phase, const CI2Matrix& src, CI2Matrix& dst);
// A: the four diagonal differences scaled by 724 / 1024 (1 / sqrt 2, for
// their longer distance); B: |U - D| + |L - R|.
[[nodiscard]] int BayerAktivitaetDiagonal(int phase, const CI2Matrix& src, CI2Matrix& dst);
// A: the mean of the four diagonal differences; B: the mean of the four
// differences between adjacent direct neighbours.
[[nodiscard]] int BayerAktivitaetMittel(int phase, const CI2Matrix& src, CI2Matrix& dst);
// Three planes (of the valid size): the main-diagonal, the mean and the
// anti-diagonal measure.
[[nodiscard]] int BayerDiagonalMasse(int phase, const CI2Matrix& src, C3I2Matrizen& dst);
// A: the source sample; B: the mean of the four direct neighbours, each
// weighted the more the less the guide image changes towards it. 1 bad
// source, 2 bad guide, 3 bad target.
[[nodiscard]] int BayerGruenGewichtet(int phase, const CI2Matrix& src, const CI2Matrix& fuehrung, CI2Matrix& dst);

// Direction parts at distance d: H and V are the halved central
// differences (one-sided and unhalved where a side lies outside). The
// three planes get max(0, H - V), max(0, -H - V) and max(0, V); the Halb
// form halves the first two. -1 sizes differ (against the valid size), -2
// d < 1, -3 d >= columns, -4 d >= rows.
[[nodiscard]] int RichtungsAnteile(int d, const CI2Matrix& src, C3I2Matrizen& dst);
[[nodiscard]] int RichtungsAnteileHalb(int d, const CI2Matrix& src, C3I2Matrizen& dst);
void RichtungsAufteilung(int h, int v, int teile[3]);
void RichtungsAufteilungHalb(int h, int v, int teile[3]);

// First differences s(x + d) + o - s(x) along rows (Horizontale) or
// columns (Vertikale), the |d| samples without a partner filled with o; and
// second differences s(x) + o - (s(x - d) + s(x + d)) / 2 with |d| samples
// at each end filled with o. Results limited to 0 .. 65535. -1 when the
// sizes differ or the span does not fit (|d| > extent, 2|d| > extent for
// second differences), else 0.
[[nodiscard]] int HorizontaleDifferenz(int o, int d, const CI2Matrix& src, CI2Matrix& dst);
[[nodiscard]] int VertikaleDifferenz(int o, int d, const CI2Matrix& src, CI2Matrix& dst);
[[nodiscard]] int HorizontaleZweiteDifferenz(int o, int d, const CI2Matrix& src, CI2Matrix& dst);
[[nodiscard]] int VertikaleZweiteDifferenz(int o, int d, const CI2Matrix& src, CI2Matrix& dst);
