#include "ParamBlocks.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace paramblocks {

void CopyName(char* dst, const char* src)
{
    std::size_t n = 0;
    while (n < 255 && src[n] != '\0')
        ++n;
    std::memmove(dst, src, n);
    dst[n] = '\0';
}

void Write(ProzessPrmListe2& list, int module, int id, int variant, int nInt, const int* iValues, int nDouble,
           const double* dValues, const char* name)
{
    const int key[3] = {module, id, variant};
    ProzessPrm block;
    // Counts or values no block can hold file nothing.
    if (block.Set(3, key, nInt, iValues, nDouble, dValues, name) != 0)
        return;
    Replace(list, key, block);
}

void Replace(ProzessPrmListe& list, const int* key, const ProzessPrm& block)
{
    // Where the old block stands, found while nothing has changed yet: the
    // lookup copies blocks, and a copy may find no memory.
    int alt = -1;
    {
        ProzessPrm gelesen;
        for (int position = 0; position < list.Count() && alt < 0; ++position)
            if (list.GetAt(position, gelesen) == 0 && gelesen.OPrmLen >= 3 && gelesen.OPrm.size() >= 3 &&
                std::equal(key, key + 3, gelesen.OPrm.begin()))
                alt = position;
    }
    // The old block moved one place down; a refused push moved nothing.
    if (list.PushFront(block) == 0 && alt >= 0)
        static_cast<void>(list.RemoveAt(alt + 1));  // found above, so it is there
}

[[nodiscard]] bool Find(ProzessPrmListe2& list, int module, int id, int variant, ProzessPrm& block)
{
    const int key[3] = {module, id, variant};
    if (list.FindByKey(3, key, block) != 0)
        return false;
    block.name[ProzessPrm::kNameSize - 1] = '\0';
    return true;
}

void TakeValues(const ProzessPrm& block, int* iValues, int iCapacity, double* dValues, int dCapacity)
{
    const int ni = std::clamp(std::min(block.IPrmLen, int(block.IPrm.size())), 0, iCapacity);
    const int nd = std::clamp(std::min(block.DPrmLen, int(block.DPrm.size())), 0, dCapacity);
    std::copy(block.IPrm.begin(), block.IPrm.begin() + ni, iValues);
    std::copy(block.DPrm.begin(), block.DPrm.begin() + nd, dValues);
}

void Remove(ProzessPrmListe2& list, int module, int id, int variant)
{
    const int key[3] = {module, id, variant};
    static_cast<void>(list.RemoveByKey(3, key));  // a block not there is removed already
}

[[nodiscard]] int Variants(const ProzessPrmListe2& list, int module, int id, int capacity, int* variants)
{
    int n = 0;
    for (const ProzessPrmKnoten* knoten = list.Head(); knoten && n < capacity; knoten = knoten->next.get()) {
        const ProzessPrm& block = knoten->block;
        if (block.OPrmLen >= 3 && int(block.OPrm.size()) >= 3 && block.OPrm[0] == module && block.OPrm[1] == id)
            variants[n++] = block.OPrm[2];
    }
    return n;
}

void Remove(ProzessPrmListe& list, int module, int id, int variant)
{
    const int key[3] = {module, id, variant};
    static_cast<void>(list.RemoveByKey(3, key));  // a block not there is removed already
}

[[nodiscard]] int Variants(ProzessPrmListe& list, int module, int id, int capacity, int* variants)
{
    int n = 0;
    ProzessPrm block;
    for (int position = 0; position < list.Count() && n < capacity; ++position) {
        if (list.GetAt(position, block) != 0)
            continue;
        if (block.OPrmLen >= 3 && int(block.OPrm.size()) >= 3 && block.OPrm[0] == module && block.OPrm[1] == id)
            variants[n++] = block.OPrm[2];
    }
    return n;
}

} // namespace paramblocks
