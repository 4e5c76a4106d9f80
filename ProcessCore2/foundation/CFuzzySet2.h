#pragma once

#include <memory>

// Three-level membership (0, 128, 256) over signed differences, stored with
// the difference 0 at index `zentrum`: a middle plateau of half-width inner,
// linear ramps out to half-width outer.
class CFuzzySet2 {
public:
    static constexpr int kGroesse = 0x8000;

    CFuzzySet2();
    virtual ~CFuzzySet2();

    // inner and outer are limited to 0 <= inner <= outer <= zentrum.
    [[nodiscard]] int InitRampen(int inner, int outer);

    int zentrum = 0x4000;
    int innen = 0;
    int aussen = 0;
    int stufeNiedrig = 0;
    int stufeMitte = 128;
    int stufeHoch = 256;
    std::unique_ptr<int[]> tabelle;
};
