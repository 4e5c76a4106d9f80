#pragma once

#include "ProzessPrm.h"
#include "ProzessPrmListe.h"
#include "ProzessPrmListe2.h"

#include <cstddef>
#include <cstring>

// Exchange of a facade's parameter blocks with a parameter list. A block is
// filed under the key {module, id, variant}; the facades differ only in
// their module code and in how they treat a missing list.
namespace paramblocks {

// Room for the values of any facade's block.
constexpr int kWork = 100;

// Names hold at most 255 characters and their NUL; the two may overlap.
void CopyName(char* dst, const char* src);

// Files a block under the key, replacing the one stored there, at the front.
// The new block goes in before the old one goes out: a list without memory
// for the copy keeps what it held.
void Write(ProzessPrmListe2& list, int module, int id, int variant, int nInt, const int* iValues, int nDouble,
           const double* dValues, const char* name);

// The block under the key, its name terminated; false when there is none.
[[nodiscard]] bool Find(ProzessPrmListe2& list, int module, int id, int variant, ProzessPrm& block);

// Copies the stored values over the first ones; values the block lacks keep
// theirs, and what goes beyond the capacities is ignored.
void TakeValues(const ProzessPrm& block, int* iValues, int iCapacity, double* dValues, int dCapacity);

// Puts block, filed under the three-int key, at the front of the list and
// then lets the block stored under that key go, so that a copy without
// memory leaves the list as it was.
void Replace(ProzessPrmListe& list, const int* key, const ProzessPrm& block);

void Remove(ProzessPrmListe2& list, int module, int id, int variant);
void Remove(ProzessPrmListe& list, int module, int id, int variant);

// The variants stored for {module, id}, front first, at most capacity of them.
[[nodiscard]] int Variants(const ProzessPrmListe2& list, int module, int id, int capacity, int* variants);
[[nodiscard]] int Variants(ProzessPrmListe& list, int module, int id, int capacity, int* variants);

// The id of the first row of a block table whose name field is name; -1
// for none and for no name.
template <class Row, std::size_t N>
[[nodiscard]] int IdOfName(const Row (&table)[N], const char* Row::*field, const char* name)
{
    if (name)
        for (const Row& row : table)
            if (std::strcmp(row.*field, name) == 0)
                return row.id;
    return -1;
}

// Copies the ids of a table, as many as the capacity takes; 1 when they
// filled it.
template <class Row, std::size_t N, class Id>
int IdList(const Row (&table)[N], Id idOf, int capacity, int* count, int* ids)
{
    int n = 0;
    if (ids)
        for (; n < int(N) && n < capacity; ++n)
            ids[n] = idOf(table[n]);
    if (count)
        *count = n;
    return n == capacity ? 1 : 0;
}

// Files the facade's block id as it stands now. Ids without a block of their
// own report their sizes and are filed with zeros.
template <class Facade>
void WriteBlock(Facade& facade, ProzessPrmListe2& list, int module, int id, int variant)
{
    // An id without a block may refuse any of these; what a refusal leaves
    // (no sizes, zeros, an empty name) is what such an id is filed with.
    int n = 0, m = 0;
    static_cast<void>(facade.PrmGroesse(id, &n, &m));
    int iw[kWork] = {};
    double dw[kWork] = {};
    static_cast<void>(facade.HolePrmWerte(id, iw, dw));
    char name[ProzessPrm::kNameSize] = {};
    static_cast<void>(facade.PrmName(id, name));
    Write(list, module, id, variant, n, iw, m, dw, name);
}

// Loads the stored block into the facade; without one nothing changes.
template <class Facade>
void ReadBlock(Facade& facade, ProzessPrmListe2& list, int module, int id, int variant)
{
    ProzessPrm block;
    if (!Find(list, module, id, variant, block))
        return;
    // Values the stored block does not carry stay as they are. Loading
    // answers for the list; the facade's setters judge the values and keep
    // their own when they refuse them.
    int iw[kWork] = {};
    double dw[kWork] = {};
    static_cast<void>(facade.HolePrmWerte(id, iw, dw));
    TakeValues(block, iw, kWork, dw, kWork);
    static_cast<void>(facade.SetzePrmName(id, block.name));
    static_cast<void>(facade.SetzePrmWerte(id, iw, dw));
}

} // namespace paramblocks
