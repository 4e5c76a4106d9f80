#pragma once

#include "BMRotation.h"
#include "CBereich.h"
#include "CI2Matrix.h"

// Half turn and mirrors of a region of a 16-bit image into the top-left of a
// destination: min(destination rows, region height) rows of
// min(destination columns, region width) samples. The region is clamped to
// the source as in BMRotation. The members hold the state of one call.
class BMFlip {
public:
    virtual ~BMFlip() = default;

    [[nodiscard]] int BereichDrehen180(const CBereich& region, const CI2Matrix& src, CI2Matrix& dst);
    // Upside down: whole rows in reverse order.
    [[nodiscard]] int BereichZeilenUmkehren(const CBereich& region, const CI2Matrix& src, CI2Matrix& dst);
    // Left-right mirror.
    [[nodiscard]] int BereichSpaltenUmkehren(const CBereich& region, const CI2Matrix& src, CI2Matrix& dst);
    // Stores the sizes and extents only.
    [[nodiscard]] int GroessenSetzen(const CBereich& region, const int* quelleGroesse, const int* zielGroesse);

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

// Flips of interleaved 8-bit colour images (source first). Format 0 holds
// three bytes a pixel; format 11 holds pairs of pixels in four-byte groups
// (chroma, luma, chroma, luma), whose luma bytes swap when a group is
// reversed. 1, writing nothing, unless both images have equal positive sizes
// and the format of the source.
[[nodiscard]] int Drehen180(const C3I1Matrix& src, C3I1Matrix& dst);
[[nodiscard]] int SpaltenUmkehren(const C3I1Matrix& src, C3I1Matrix& dst);
[[nodiscard]] int ZeilenUmkehren(const C3I1Matrix& src, C3I1Matrix& dst);
