#pragma once

#include "CI2Matrix.h"
#include "CPunktWertVektor.h"

// Thresholds, point collection and directional extrema of 16-bit images.
// A replacement value below 0 leaves the samples it would replace as they
// are. Point lists get entries {row, column, value} and never grow beyond
// their capacity: further points are dropped.

// All three planes below t: all become `tief`; otherwise all become `hoch`.
// 0.
[[nodiscard]] int RGBSchwellwertSetzen(int t, int tief, int hoch, C3I2Matrizen& bild);
// v < unten: wertUnter; unten <= v <= oben: wertIn; v > oben: wertUeber. 0.
[[nodiscard]] int BandSchwellwertSetzen(int unten, int oben, int wertUnter, int wertIn, int wertUeber, CI2Matrix& bild);

// The samples below t (unterFlag >= 0) or at and above t (ueberFlag >= 0),
// in row order, into entries[0 .. kapazitaet - 1] with *anzahl their count.
// 1, touching nothing, unless exactly one flag is negative; else 0.
[[nodiscard]] int SchwellwertPunkteSammeln(int t, int unterFlag, int ueberFlag, const CI2Matrix& bild, int kapazitaet,
                             int* anzahl, CPunktWert* entries);
// A pixel is below t when all three planes are; the value kept is the
// second plane's.
[[nodiscard]] int RGBSchwellwertPunkteSammeln(int t, int unterFlag, int ueberFlag, const C3I2Matrizen& bild, int kapazitaet,
                                int* anzahl, CPunktWert* entries);

// Local extrema along rows, columns, down-right diagonals and down-left
// diagonals: out is cleared, then a sample v between predecessor p and
// successor s on its line keeps its value when p >= v < s and v < minimum
// (a minimum; a plateau counts at its end towards the line's end) or when
// p < v >= s and v > maximum. -1, writing nothing, when the sizes differ.
[[nodiscard]] int ExtremaZeilen(int minimum, int maximum, const CI2Matrix& in, CI2Matrix& out);
[[nodiscard]] int ExtremaSpalten(int minimum, int maximum, const CI2Matrix& in, CI2Matrix& out);
[[nodiscard]] int ExtremaDiagonal(int minimum, int maximum, const CI2Matrix& in, CI2Matrix& out);
[[nodiscard]] int ExtremaAntidiagonal(int minimum, int maximum, const CI2Matrix& in, CI2Matrix& out);
