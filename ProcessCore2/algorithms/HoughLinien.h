#pragma once

#include "CI2Matrix.h"
#include "CPunktWertVektor.h"

// Drawing lines into 16-bit images: the lines of a list of Hough peaks, one
// line in normal form between its border crossings, and straight segments.
// Pixels outside the image are skipped. All return 0.

// Every entry {angle index, distance bin} of the list: r = bin - W/2 with W
// the list's setting 1, theta = index * 1.25 pi / A with A its setting 2.
int HoughLinienEinzeichnen(CI2Matrix* bild, const CPunktWertVektor* liste, int marke, int xorSchalter,
                           double toleranz);
// The line (x - C/2) cos theta + (y - R/2) sin theta = r between its two
// border crossings; crossings closer than the tolerance in both coordinates
// count once, and with other than two crossings nothing is drawn. A non-zero
// switch draws with LinieEinzeichnen, zero with LinieSetzen.
int HoughLinieEinzeichnen(CI2Matrix* bild, double r, double theta, int marke, int xorSchalter, double toleranz);
// From the start towards the end, the end itself excluded: the pixel becomes
// (p XOR marke) AND 0x3fff, so drawing twice restores the low 14 bits.
int LinieEinzeichnen(CI2Matrix* bild, int zeile0, int spalte0, int zeile1, int spalte1, int marke);
// The same segment, pixels set to the low 16 bits of wert.
int LinieSetzen(CI2Matrix* bild, int zeile0, int spalte0, int zeile1, int spalte1, int wert);
