#pragma once

#include "CBereich.h"
#include "CI2Matrix.h"

// Quarter turn and transposition of a region of a 16-bit image into the
// top-left of a destination. Both copy min(destination rows, region width)
// rows of min(destination columns, region height) samples; destination
// samples outside that block keep their values. The region's top and left
// are clamped at 0 and its bottom and right at the source's last row and
// column, so a region reaching past the source reads only what exists.
// The members hold the state of one call.
class BMRotation {
public:
    virtual ~BMRotation() = default;

    // dst[k][i] = src[top + i][left + k]; returns 1.
    int BereichTransponieren(const CBereich& region, const CI2Matrix& src, CI2Matrix& dst);
    // Anticlockwise: dst[k][i] = src[top + i][left + R - 1 - k]; returns 1.
    int BereichDrehen(const CBereich& region, const CI2Matrix& src, CI2Matrix& dst);

    const CBereich* bereich = nullptr;
    const CI2Matrix* quelle = nullptr;
    CI2Matrix* ziel = nullptr;
    int quelleRows = 0;
    int quelleCols = 0;
    int zielRows = 0;
    int zielCols = 0;
    int top = 0;
    int left = 0;
    int ausdehnung1 = 0;
    int ausdehnung2 = 0;

private:
    // Stores the call's members; false when there is nothing to copy.
    bool Vorbereiten(const CBereich& region, const CI2Matrix& src, CI2Matrix& dst);
};
