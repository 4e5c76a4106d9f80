/*
 * Keeps the current allocator in one atomic pointer; each allocation loads it once, so a
 * concurrent swap cannot slip null between test and call.
 */
#include "EntwicklungsSpeicher.h"

#include <atomic>

namespace {

std::atomic<EntwicklungAllokierer> allokierer{nullptr};

}  // namespace

void* EntwicklungAllokieren(std::size_t bytes)
{
    const EntwicklungAllokierer a = allokierer.load(std::memory_order_acquire);
    return a ? a(bytes) : GrossAllokieren(bytes);
}

EntwicklungAllokierer SetzeEntwicklungAllokierer(EntwicklungAllokierer a)
{
    return allokierer.exchange(a, std::memory_order_acq_rel);
}
