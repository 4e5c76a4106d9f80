#pragma once

#include "BMFarbinterpolationD013.h"

// D013's method with the tones at the green sites interpolated in integers
// where the samples allow it (GwMax at most 0x3fff), else in single
// precision as D013 does.
class BMFarbinterpolationD015 : public BMFarbinterpolationD013 {
public:
    [[nodiscard]] int Farbinterpolation(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* plane1, CI2Matrix* plane2,
                          CI2Matrix* plane3) override;

    template <class K> int TonInterpolationSchritt(int index);

    // The integer tones of both colours at n sites s, s + 2, ... of one row.
    void TonZeileGanz(uint16_t* t1, uint16_t* t3, const uint16_t* g, std::ptrdiff_t s, int n);
    // One integer tone pass over the sites at cell offsets a and b, row
    // pair by row pair.
    void TonSchrittGanz(std::ptrdiff_t a, std::ptrdiff_t b);
};
