#pragma once

#include "ParamBlocks.h"

#include <cstddef>

// The list side of the parameter-block protocol as the colour facades keep
// it: their blocks are a fixed list of ids filed in a ProzessPrmListe.
namespace farbprm {

// The ids in writing order, as many as the capacity takes; the count is
// what was taken even without room to copy them. 1 when the capacity was
// reached.
template <std::size_t N>
[[nodiscard]] int IdListe(const int (&bloecke)[N], int capacity, int* count, int* ids)
{
    int n = 0;
    for (int id : bloecke) {
        if (n >= capacity)
            break;
        if (ids != nullptr)
            ids[n] = id;
        ++n;
    }
    if (count != nullptr)
        *count = n;
    return n >= capacity ? 1 : 0;
}

// The variants stored for {module, id}; none without a list or a buffer.
inline void Varianten(ProzessPrmListe* liste, int modul, int id, int capacity, int* count, int* indices)
{
    const int n = liste != nullptr && indices != nullptr ? paramblocks::Variants(*liste, modul, id, capacity, indices)
                                                         : 0;
    if (count != nullptr)
        *count = n;
}

} // namespace farbprm
