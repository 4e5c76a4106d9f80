#pragma once

#include "BMFarbinterpolationD004.h"

// The colour-tone method with colour-to-green ratios along a diagonal, each
// side weighted by the other side's green distance, and tones at the green
// sites interpolated with activities measured on the tone plane itself.
class BMFarbinterpolationD008 : public BMFarbinterpolationD004 {
public:
    int Farbinterpolation(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* plane1, CI2Matrix* plane2,
                          CI2Matrix* plane3) override;
    int FarbeDiagonal(const uint16_t* g, const uint16_t* x, int d, int e) override;
    void FarbtonInterpolationPixel(uint16_t* t, const uint16_t* g) override;
};
