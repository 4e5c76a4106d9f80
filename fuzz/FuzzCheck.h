#pragma once

// What every round-trip fuzz target does with its result: a broken round
// trip is a finding, reported and ended like a crash.

#include "RoundTrip.h"

#include <cstdio>
#include <cstdlib>

inline int FuzzCheck(const roundtrip::Result& result)
{
    if (!result.fault.empty()) {
        std::fprintf(stderr, "round trip broken: %s\n", result.fault.c_str());
        std::abort();
    }
    return 0;
}
