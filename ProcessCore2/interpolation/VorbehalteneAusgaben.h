#pragma once

#include "CI2Matrix.h"

#include <cstdint>
#include <vector>

// Output planes a filter run writes into stand-ins first. The filters find
// some refusals (a length their low-pass cannot take on a turned plane, a
// setting a later pass refuses) only after earlier passes have written; the
// caller's planes receive the result only when the whole run succeeds, so a
// refusal leaves them as they were. Each stand-in starts as a copy of its
// plane: samples a filter leaves alone keep the caller's values.
class VorbehalteneAusgaben {
public:
    // Records without samples pass through as they are: the run refuses them
    // before it writes. Throws std::bad_alloc.
    VorbehalteneAusgaben(int anzahl, CI2Matrix* const* aus);
    VorbehalteneAusgaben(const VorbehalteneAusgaben&) = delete;
    VorbehalteneAusgaben& operator=(const VorbehalteneAusgaben&) = delete;

    CI2Matrix* const* Ziele() { return ziele_; }
    // Hands the stand-ins' samples to the caller's planes.
    void Uebernehmen();

private:
    int anzahl_;
    CI2Matrix* aus_[3] = {};
    CI2Matrix ersatz_[3] = {};
    CI2Matrix* ziele_[3] = {};
    std::vector<uint16_t> puffer_[3];
};
