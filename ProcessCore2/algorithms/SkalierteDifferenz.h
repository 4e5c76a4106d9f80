#pragma once

#include "CI2Matrix.h"

#include <algorithm>
#include <cstdint>

// Offset differences and scaled difference additions of the checkerboard
// development paths. Samples are read unsigned, results clamped as named and
// stored as 16 bits; a size mismatch returns -1 before anything is written.

// C = clamp(A + offset - B, 0, 65535), all three read with the row stride
// `columns`. -1 when the row counts differ or an image is narrower than
// `columns`.
int DifferenzMitOffsetBegrenzt(int offset, const CI2Matrix& a, const CI2Matrix& b, CI2Matrix& c, int columns);

// C = clamp(A - B + offset, 0, 2 offset + 2). -1 sizes differ; -2 for an
// offset below -1, which leaves no range to map into.
int BildDifferenzMitOffsetLut(int offset, const CI2Matrix& a, const CI2Matrix& b, CI2Matrix& c);

// B = clamp(B + ((A - offset) * gain >> shift), 0, max) with the gain
// normalised as VerstaerkungNormieren does; a scale that leaves the offset
// as it is adds A - offset directly. The table form gives the same values.
int SkalierteDifferenzAddieren(int max, int offset, const CI2Matrix& a, CI2Matrix& b, int gain, int shift);
int SkalierteDifferenzAddierenLut(int max, int offset, const CI2Matrix& a, CI2Matrix& b, int gain, int shift);

// B = clamp(A + B + offset, 0, max).
[[nodiscard]] int BildSummeMitOffsetBegrenzt(int max, int offset, const CI2Matrix& a, CI2Matrix& b);

// Keeps (v - offset) * gain within 30 bits for samples up to max: a gain
// below 1 counts as 1 and a negative shift as 0; while the bits of max and
// of the gain exceed 30 the gain is halved and the shift lowered. A shift
// that would fall below 0 stays 0.
void VerstaerkungNormieren(int max, int& gain, int& shift);

// One scaled addition with a normalised gain.
inline uint16_t SkaliertAddieren(int max, int offset, int a, int b, int gain, int shift)
{
    const long long d = ((static_cast<long long>(a) - offset) * gain) >> shift;
    return static_cast<uint16_t>(std::clamp<long long>(b + d, 0, std::max(max, 0)));
}
