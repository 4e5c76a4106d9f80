#pragma once

#include "HFZweizeilenLauf.h"

// Two output rows per input row on the fixed grid of 12 input columns (a
// cell of 6 columns, 3 per output column), greens by directional means and
// red and blue through colour differences. It reaches further than the
// one-row classes, hence the wider margin.
class HFFarbinterpolation007 : public HFZweizeilenLauf {
public:
    HFFarbinterpolation007();
    [[nodiscard]] int Einrichten() override;
    [[nodiscard]] int Randbreite() override;
};
