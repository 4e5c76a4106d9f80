#pragma once

#include "HFFarbinterpolation000.h"

// One output row per input row and one output cell (two columns) per 12
// input columns. A cell takes its samples from a sliding window of four
// columns: the first cell of a row from columns x0 and x0 + 3, every later
// one from x0 + 12k - 6 and x0 + 12k + 3, so the first window is narrower
// than the rest. Stored files and callers rely on that layout, so it stays.
class HFFarbinterpolation001 : public HFFarbinterpolation000 {
public:
    int Einrichten() override;
    // 1, or 0 without writing when the images do not fit (see the root).
    [[nodiscard]] virtual int Farbinterpolation(CBereich_Offset* region, CI2Matrix* bild, CI2Matrix* r, CI2Matrix* g,
                                  CI2Matrix* b);
};
