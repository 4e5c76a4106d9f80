// Frame sides of the benchmarks. The figures mean something only on the
// full 16-MPix frames; CI runs every benchmark once merely to keep it
// compiling and running, and there a frame a fraction of the size does that
// in seconds instead of minutes (PC2_BENCHMARK_SHRINK=4: a quarter of the
// side, a sixteenth of the pixels).
#pragma once

#include <cstdlib>

inline int BenchmarkSide(int fullSide)
{
    const char* text = std::getenv("PC2_BENCHMARK_SHRINK");
    if (text == nullptr)
        return fullSide;
    const long shrink = std::strtol(text, nullptr, 10);
    // Sides stay multiples of 16, so Bayer phases, blocks and bands fit.
    if (shrink < 2 || fullSide / shrink < 64)
        return fullSide;
    return int(fullSide / shrink) / 16 * 16;
}

// The side of the 16-MPix frames most benchmarks run on, and their pixels.
// One definition for every source, so the sources compile together in a
// batch.
inline const int kSide = BenchmarkSide(4096);
inline const double kPixels = double(kSide) * kSide;
