#pragma once

#include "CBereich.h"
#include "CI2Matrix.h"

#include <algorithm>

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
    [[nodiscard]] int BereichTransponieren(const CBereich& region, const CI2Matrix& src, CI2Matrix& dst);
    // Anticlockwise: dst[k][i] = src[top + i][left + R - 1 - k]; returns 1.
    [[nodiscard]] int BereichDrehen(const CBereich& region, const CI2Matrix& src, CI2Matrix& dst);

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
};

// Stores one call's members in a BMRotation or BMFlip t. The far corner is
// limited to the source, so no row or column beyond the image is read. A
// quarter turn (quer) gives the destination's rows the region's width.
// False when there is nothing to copy.
template <class T>
[[nodiscard]] bool BereichVorbereiten(T& t, const CBereich& region, const CI2Matrix& src, CI2Matrix& dst, bool quer)
{
    t.bereich = &region;
    t.quelle = &src;
    t.ziel = &dst;
    t.quelleRows = src.rows;
    t.quelleCols = src.columns;
    t.zielRows = dst.rows;
    t.zielCols = dst.columns;
    t.top = std::max(region.top, 0);
    t.left = std::max(region.left, 0);
    const int h = std::min(region.bottom, src.rows - 1) - t.top + 1;
    const int w = std::min(region.right, src.columns - 1) - t.left + 1;
    t.ausdehnung1 = std::min(dst.rows, quer ? w : h);
    t.ausdehnung2 = std::min(dst.columns, quer ? h : w);
    return src.data && dst.data && t.ausdehnung1 > 0 && t.ausdehnung2 > 0;
}
