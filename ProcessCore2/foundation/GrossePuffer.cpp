/*
 * Allocates frame-sized buffers, on huge-page boundaries under Linux, and rounds sizes to suit.
 */
#include "GrossePuffer.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

void* GrossAllokieren(std::size_t bytes)
{
#if defined(__linux__)
    constexpr std::size_t kGrosseSeite = std::size_t(2) << 20;
    if (bytes >= kGrosseSeite) {
        void* p = nullptr;
        if (posix_memalign(&p, kGrosseSeite, bytes) != 0)
            return nullptr;
        // Only advice: where the kernel keeps huge pages off, small ones
        // serve as before.
        madvise(p, bytes, MADV_HUGEPAGE);
        return p;
    }
#endif
    // malloc(0) may return null, which callers would take for lack of memory.
    return std::malloc(bytes == 0 ? 1 : bytes);
}

std::size_t GrossRunden(std::size_t bytes)
{
#if defined(__linux__)
    constexpr std::size_t kGrosseSeite = std::size_t(2) << 20;
    // 600 KiB becomes 2 MiB, 400 KiB stays; the upper bound keeps the addition from wrapping.
    if (bytes >= kGrosseSeite / 4 && bytes <= std::size_t(-1) - kGrosseSeite)
        return (bytes + kGrosseSeite - 1) & ~(kGrosseSeite - 1);
#endif
    return bytes;
}
