#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

// Work buffers the size of whole frames. On Linux they are aligned to 2 MiB
// and offered to the kernel as transparent huge pages: the first touch of a
// 16-MPix buffer then faults in a few dozen large pages instead of thousands
// of small ones, which on a virtual machine costs more than the pass that
// fills the buffer. Elsewhere, and for small blocks, they are plain malloc
// blocks. Null when there is no memory; released with std::free.
void* GrossAllokieren(std::size_t bytes);

// The size to ask GrossAllokieren for when a block of 'bytes' should be
// backed by huge pages even where it does not fill one: from a quarter of a
// huge page up, the size rounded up to whole huge pages (a block ending
// inside one gets small pages for that part). Elsewhere 'bytes' itself.
std::size_t GrossRunden(std::size_t bytes);

struct GrossFreigeben {
    void operator()(void* p) const { std::free(p); }
};

// An owned buffer of n elements from GrossAllokieren, set to zero; empty when
// there is no memory.
template <class T>
using GrossPuffer = std::unique_ptr<T[], GrossFreigeben>;

template <class T>
GrossPuffer<T> GrossPufferNull(std::size_t n)
{
    const std::size_t bytes = n == 0 ? 1 : n * sizeof(T);
    void* p = GrossAllokieren(bytes);
    if (p)
        std::memset(p, 0, bytes);
    return GrossPuffer<T>(static_cast<T*>(p));
}

// A standard allocator over GrossAllokieren with GrossRunden, for vectors
// that hold work planes and tables made afresh on every run: their first
// touch is then a handful of huge-page faults, which several threads can
// take at once, rather than thousands of small ones, which a virtual
// machine serves one after another.
template <class T>
struct GrossAllocator {
    using value_type = T;

    GrossAllocator() = default;
    template <class U>
    GrossAllocator(const GrossAllocator<U>&) noexcept
    {
    }

    T* allocate(std::size_t n)
    {
        if (n > std::size_t(-1) / sizeof(T))
            throw std::bad_alloc();
        void* p = GrossAllokieren(GrossRunden(n * sizeof(T)));
        if (!p)
            throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t) noexcept { std::free(p); }

    template <class U>
    bool operator==(const GrossAllocator<U>&) const noexcept
    {
        return true;
    }
};
