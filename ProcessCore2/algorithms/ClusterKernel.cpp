#include "ClusterKernel.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

[[nodiscard]] bool Gleich(const CI2Matrix& a, const CI2Matrix& b)
{
    return a.rows == b.rows && a.columns == b.columns && (a.Pixels() == 0 || (a.data && b.data));
}

[[nodiscard]] int Minima(const CI2Matrix& values, const CI2Matrix& labels, CPunktWertVektor& list, int rand)
{
    if (!Gleich(values, labels))
        return 1;
    const int capacity = list.entries ? std::max(list.capacity, 0) : 0;
    for (int k = 0; k < capacity; ++k)
        list.entries[std::size_t(k)].value = -1;
    int groesstes = -1;
    for (int r = rand; r < values.rows - rand; ++r) {
        const std::size_t o = std::size_t(r) * std::size_t(values.columns);
        for (int c = rand; c < values.columns - rand; ++c) {
            const int l = labels.data[o + std::size_t(c)];
            if (l >= capacity)
                continue;
            const int v = values.data[o + std::size_t(c)];
            CPunktWert& e = list.entries[std::size_t(l)];
            if (e.value == -1 || v < e.value)
                static_cast<void>(e.Setzen(r, c, v));  // cannot fail
            groesstes = std::max(groesstes, l);
        }
    }
    list.count = groesstes + 1;
    return 0;
}

} // namespace

int ClusterMinima(const CI2Matrix& values, const CI2Matrix& labels, CPunktWertVektor& list)
{
    return Minima(values, labels, list, 0);
}

int ClusterMinimaOhneRand(const CI2Matrix& values, const CI2Matrix& labels, CPunktWertVektor& list)
{
    return Minima(values, labels, list, 2);
}

int ClusterKonturen(const CI2Matrix& labels, CI2Matrix& out)
{
    if (!Gleich(labels, out))
        return 1;
    const int rows = labels.rows, cols = labels.columns;
    const std::ptrdiff_t st = cols;
    for (int r = 0; r < rows; ++r) {
        const uint16_t* p = labels.data + std::size_t(r) * std::size_t(cols);
        uint16_t* o = out.data + std::size_t(r) * std::size_t(cols);
        if (r == 0 || r == rows - 1 || cols < 3) {
            std::memmove(o, p, std::size_t(cols) * sizeof(uint16_t));
            continue;
        }
        o[0] = p[0];
        o[cols - 1] = p[cols - 1];
        for (int c = 1; c < cols - 1; ++c) {
            const uint16_t l = p[c];
            const bool innen = p[c - st - 1] == l && p[c - st] == l && p[c - st + 1] == l && p[c - 1] == l &&
                               p[c + 1] == l && p[c + st - 1] == l && p[c + st] == l && p[c + st + 1] == l;
            o[c] = innen ? 0 : l;
        }
    }
    return 0;
}
