#pragma once

#include "BMFarbinterpolationD001.h"

// The colour-tone method with an integer estimate of a colour along a
// diagonal: relative differences of colour to green, weighted by the other
// side's green distance.
class BMFarbinterpolationD004 : public BMFarbinterpolationD001 {
public:
    [[nodiscard]] int Farbinterpolation(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* plane1, CI2Matrix* plane2,
                          CI2Matrix* plane3) override;
    [[nodiscard]] int FarbeDiagonal(const uint16_t* g, const uint16_t* x, int d, int e) override;
};
