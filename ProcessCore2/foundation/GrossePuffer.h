#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>

// Work buffers the size of whole frames. On Linux they are aligned to 2 MiB
// and offered to the kernel as transparent huge pages: the first touch of a
// 16-MPix buffer then faults in a few dozen large pages instead of thousands
// of small ones, which on a virtual machine costs more than the pass that
// fills the buffer. Elsewhere, and for small blocks, they are plain malloc
// blocks. Null when there is no memory; released with std::free.
void* GrossAllokieren(std::size_t bytes);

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
