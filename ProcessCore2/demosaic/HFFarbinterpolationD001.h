#pragma once

#include "HFFarbinterpolation000.h"
#include "HFFarbinterpolationB001.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Two output rows per input row and four output columns per cell of ten
// input columns, whose samples lie in columns 0, 3, 5 and 8. Four passes:
// green at the cell's eight output positions, red and blue along their own
// rows and at the green sites by colour differences, red and blue at each
// other's sites, and the odd output rows as means of their neighbours.
//
// The first row pair's colour differences would read the output rows above
// the area; where those lie outside the planes the pair's own difference
// stands in for them.
class HFFarbinterpolationD001 : public HFFarbinterpolationA000 {
public:
    HFFarbinterpolationD001();

    int Einrichten() override;
    [[nodiscard]] int Randbreite() override;
    // 1, or 0 without writing when the images do not fit or the column
    // period is not the ten columns the cell layout is built for.
    [[nodiscard]] virtual int Farbinterpolation(CBereich_Offset* region, CI2Matrix* bild, CI2Matrix* r, CI2Matrix* g,
                                  CI2Matrix* b);
    // Green at the cell's site eingabeOffset, written to the green plane at
    // ausgabeOffset from the cell's output origin; returns the value.
    virtual int GruenInterpolation(std::ptrdiff_t eingabeOffset, std::ptrdiff_t ausgabeOffset);

    int spaltenPeriode = 10;
    // Per cell site: offset in the mosaic and in the planes.
    std::ptrdiff_t eingabeOffset[8] = {};
    std::ptrdiff_t ausgabeOffset[8] = {};

protected:
    const uint16_t* zelle = nullptr;
    uint16_t* pg = nullptr;
    std::ptrdiff_t W = 0;
    std::ptrdiff_t S = 0;
};

// Green by the activity-weighted blend with its shift table.
class HFFarbinterpolationD002 : public HFFarbinterpolationD001 {
public:
    int GruenInterpolation(std::ptrdiff_t eingabeOffset, std::ptrdiff_t ausgabeOffset) override;

    const int32_t* schiebeTabelle = HFFarbinterpolationB008::GeteilteTabelle();
};
