#pragma once

#include "BandRunner.h"

#include <algorithm>
#include <climits>
#include <cstddef>

// Pixels of planes described by two sizes whose product counts (0 when
// either is not positive).
inline std::size_t PixelAnzahl(int dim1, int dim2)
{
    return dim1 > 0 && dim2 > 0 ? std::size_t(dim1) * std::size_t(dim2) : 0;
}

// Runs f(begin, end) over the pixel range 0 .. n of flat planes in chunks on
// all cores. The chunks depend on n alone, so a per-pixel pass gives the
// same result for any thread count.
template <class F>
void PixelStuecke(std::size_t n, F f)
{
    if (n == 0)
        return;
    // Large enough that a chunk's start-up cost vanishes, small enough that
    // 16-MPix planes give every core many chunks.
    std::size_t stueck = std::size_t(1) << 15;
    while ((n + stueck - 1) / stueck > std::size_t(INT_MAX))
        stueck *= 2;
    if (const int code = BandRunner{static_cast<int>((n + stueck - 1) / stueck), 1, 0}.Run([&](int a, int b) {
        const std::size_t begin = std::size_t(a) * stueck;
        const std::size_t end = std::min(n, std::size_t(b) * stueck);
        if (begin < end)
            f(begin, end);
        return 0;
    }))
        throw code;
}
