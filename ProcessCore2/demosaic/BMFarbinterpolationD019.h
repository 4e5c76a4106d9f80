#pragma once

#include "BMFarbinterpolationD018.h"

// D018's method on D017: every tone pass in integers where GwMax allows it.
class BMFarbinterpolationD019 : public BMFarbinterpolationTonPaesse<BMFarbinterpolationD017> {
public:
    [[nodiscard]] int Farbinterpolation(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* plane1, CI2Matrix* plane2,
                          CI2Matrix* plane3) override;
};
