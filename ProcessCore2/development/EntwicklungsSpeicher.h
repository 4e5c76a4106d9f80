#pragma once

#include "GrossePuffer.h"

#include <cstddef>

// The one way the development facade allocates its scratch images and
// tables, so that a test can make any of these allocations fail and watch the
// facade turn the failure into its result code. Blocks are released with
// std::free (GrossPuffer does).
void* EntwicklungAllokieren(std::size_t bytes);

// Replaces the allocator (null restores the standard one, GrossAllokieren)
// and returns the one it replaces. Not for use while a run is under way.
using EntwicklungAllokierer = void* (*)(std::size_t bytes);
EntwicklungAllokierer SetzeEntwicklungAllokierer(EntwicklungAllokierer allokierer);

// n elements, not initialised; empty when there is no memory or n elements
// do not fit into a size_t.
template <class T>
GrossPuffer<T> EntwicklungPuffer(std::size_t n)
{
    if (n == 0)
        n = 1;
    if (n > static_cast<std::size_t>(-1) / sizeof(T))
        return GrossPuffer<T>();
    return GrossPuffer<T>(static_cast<T*>(EntwicklungAllokieren(n * sizeof(T))));
}
