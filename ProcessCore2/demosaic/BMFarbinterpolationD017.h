/*
 * Adds only a run entry point of its own; the steps are inherited, and D019 builds on them in
 * turn.
 */
#pragma once

#include "BMFarbinterpolationD016.h"

// D015's method with the repeated green re-estimation.
class BMFarbinterpolationD017 : public BMFarbinterpolationGruenWiederholung<BMFarbinterpolationD015> {
public:
    [[nodiscard]] int Farbinterpolation(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* plane1, CI2Matrix* plane2,
                          CI2Matrix* plane3) override;
};
