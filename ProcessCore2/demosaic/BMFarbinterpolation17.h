#pragma once

#include "BMFarbinterpolation.h"

// One-pass demosaicing: each 2 x 2 cell gets its greens by the smaller
// second difference, then finishes the colour sites left and above it from
// colour differences to green of cells already walked.
class BMFarbinterpolation17 : public BMFarbinterpolation {
public:
    // The base geometry, then the sample offsets of the cell walk; answers 0
    // like the base.
    int SetzeBereich(int a, int b, int c, int d) override;
    // 1, or 0 (nothing written) when the planes are missing or not of plane
    // 1's size, the region leaves no cell, or the border strips would be
    // wider than the area. geometrie (may be null) receives 13 ints.
    [[nodiscard]] virtual int Farbinterpolation(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* plane1, CI2Matrix* green,
                                  CI2Matrix* plane3, int* geometrie);
    // The cell at the cursors.
    [[nodiscard]] virtual int ZelleInterpolieren();

    // Image columns - 1, + 1, 2 x image columns - 2, + 2, and the same for
    // the plane columns.
    int offsets[8] = {};

    // Rows that a band must read beyond its own for its rows to come out as
    // in a whole-frame run (cells read two rows out and finish the row above).
    static constexpr int kRand = 6;

private:
    void Zelle();
};
