#pragma once

#include "CI2Matrix.h"

// Local contrast of every pixel v against its neighbours at distance d
// along the row and the column. Only neighbours inside the image count, so
// the corner zones use two, the other border zones three and the inside
// four; M is the integer mean of their absolute differences to v. Every
// target pixel is written, as the low 16 bits of the result. Source and
// target may be the same image; the measure then reads the samples as they
// were before the call (2 when their copy cannot be allocated, target
// untouched).

// M where v >= 100, else the relative M * 100 / (v + 1): dark pixels would
// otherwise hide their contrast in the noise floor of the absolute measure.
// -1 sizes differ, -2 d < 1, -3 d >= columns, -4 d >= rows (target
// untouched), else 0.
[[nodiscard]] int KontrastMass(int d, const CI2Matrix& source, CI2Matrix& target);
// Always M * 100 / (v + 1); codes as KontrastMass.
[[nodiscard]] int KontrastMassRelativ(int d, const CI2Matrix& source, CI2Matrix& target);
// M at distance 1. -1 sizes differ, -3 columns <= 1, -4 rows <= 1, else 0.
[[nodiscard]] int KontrastMassNachbarn(const CI2Matrix& source, CI2Matrix& target);
