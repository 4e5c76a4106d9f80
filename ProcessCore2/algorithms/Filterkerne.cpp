/*
 * Looks up a constant kernel by type number and writes it into the caller's matrix, shifted
 * upwards so that signed coefficients fit unsigned 16-bit samples; FilterkernGroesse tells the
 * caller which side the matrix must have.
 */
#include "Filterkerne.h"

#include <algorithm>

namespace {

// A kernel of side 3 uses the first nine entries of k; the remaining ones are zero and are not
// read.
struct Kern {
    int seite;
    int k[25];
};

// Row by row, top to bottom.
constexpr Kern kKerne[20] = {
    {3, {-1, -1, -1, -1, 8, -1, -1, -1, -1}},
    {5, {-1, -3, -4, -3, -1, -3, 0, 6, 0, -3, -4, 6, 20, 6, -4, -3, 0, 6, 0, -3, -1, -3, -4, -3, -1}},
    {3, {1, 2, 1, -2, -4, -2, 1, 2, 1}},
    {3, {1, -2, 1, 2, -4, 2, 1, -2, 1}},
    {5, {1, 4, 6, 4, 1, 0, 0, 0, 0, 0, -2, -8, -12, -8, -2, 0, 0, 0, 0, 0, 1, 4, 6, 4, 1}},
    {5, {1, 0, -2, 0, 1, 4, 0, -8, 0, 4, 6, 0, -12, 0, 6, 4, 0, -8, 0, 4, 1, 0, -2, 0, 1}},
    {3, {-1, 0, 1, 0, 0, 0, 1, 0, -1}},
    {5, {-1, -2, 0, 2, 1, -2, -4, 0, 4, 2, 0, 0, 0, 0, 0, 2, 4, 0, -4, -2, 1, 2, 0, -2, -1}},
    {3, {0, 0, 0, -1, 0, 1, 0, 0, 0}},
    {3, {0, -1, 0, 0, 0, 0, 0, 1, 0}},
    {3, {-1, 0, 1, -2, 0, 2, -1, 0, 1}},
    {3, {-1, -2, -1, 0, 0, 0, 1, 2, 1}},
    {5, {-1, -2, 0, 2, 1, -4, -8, 0, 8, 4, -6, -12, 0, 12, 6, -4, -8, 0, 8, 4, -1, -2, 0, 2, 1}},
    {5, {-1, -4, -6, -4, -1, -2, -8, -12, -8, -2, 0, 0, 0, 0, 0, 2, 8, 12, 8, 2, 1, 4, 6, 4, 1}},
    {3, {-3, 0, 3, -10, 0, 10, -3, 0, 3}},
    {3, {-3, -10, -3, 0, 0, 0, 3, 10, 3}},
    {3, {0, 0, 0, 0, 1, 0, -1, 0, 0}},
    {3, {0, 0, 0, 0, 1, 0, 0, 0, -1}},
    {3, {-1, 0, 1, -1, 0, 1, -1, 0, 1}},
    {3, {-1, -1, -1, 0, 0, 0, 1, 1, 1}},
};

} // namespace

[[nodiscard]] int FilterkernGroesse(int typ)
{
    return typ >= 0 && typ < 20 ? kKerne[typ].seite : 0;
}

int FilterkernFuellen(int typ, CI2Matrix& kern)
{
    const int seite = FilterkernGroesse(typ);
    // Side 0 stands for an unknown type, so this test also keeps the table access below within its
    // twenty entries.
    if (seite == 0 || kern.rows != seite || kern.columns != seite || !kern.data)
        return 1;
    const int n = seite * seite;
    const int* k = kKerne[typ].k;
    const int kleinster = *std::min_element(k, k + n);
    // For type 0 the smallest coefficient is -1, so -1 becomes 1 and 8 becomes 10. For type 14 it
    // is -10, and 0 becomes 11. The shift itself is not stored in the record.
    for (int i = 0; i < n; ++i)
        kern.data[i] = static_cast<uint16_t>(k[i] - kleinster + 1);
    return 0;
}
