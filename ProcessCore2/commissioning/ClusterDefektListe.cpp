/*
 * Keeps clusters of defective pixels as boxes with one mask byte per cell, and breaks thin boxes
 * down into point, run and double-column records. A new cluster is built in the free slot that
 * NeuerPlatz prepares and belongs to the list only once the caller has raised count.
 * ClusterArbeitsliste holds deep copies with their areas for sorting, and Zuweisen turns such a
 * list back into a ClusterDefektListe. The four extraction passes consume both the list and the
 * mark map; their shape tests exclude one another, so no cluster fits two of them.
 */
#include "ClusterDefektListe.h"

#include <algorithm>
#include <new>

int64_t ClusterZellen(int height, int width)
{
    if (height <= 0 || width <= 0)
        return 0;
    // Widened before multiplying: a 65535 x 65535 box has 4294836225 cells, more than 32 bits
    // hold.
    return int64_t(height) * int64_t(width);
}

[[nodiscard]] bool ClusterLage(const Clusterdefekt& k, int rowOffset, int columnOffset, int rows, int cols, int& left, int& top)
{
    // Both outputs are written even when the result is false.
    left = k.column - columnOffset;
    top = k.row - rowOffset;
    // The side checks come first because a negative side cast to size_t would become a huge
    // number. With cols = 100 and width 3, left may run from 4 to 93: 93 + 3 - 1 = 95 leaves
    // columns 96 to 99 free.
    return k.width >= 1 && k.height >= 1 && left >= 4 && left + k.width - 1 <= cols - 5 && top >= 4 &&
           top + k.height - 1 <= rows - 5 && k.mask.size() >= std::size_t(k.width) * std::size_t(k.height);
}

Clusterdefekt ClusterKopie(const Clusterdefekt& source)
{
    try {
        return source;
    } catch (const std::bad_alloc&) {
        return Clusterdefekt{-1, -1, -1, -1, {}};
    }
}

int ClusterArbeitsliste::Anhaengen(const Clusterdefekt& cluster)
{
    // The capacity follows the storage only once it has grown: a failed
    // growth leaves the list as it was, not claiming slots it lacks.
    if (count >= capacity) {
        // Starting from one slot, the first growth leads to 501.
        storage.resize(std::size_t(capacity) + Wachstum);
        capacity += Wachstum;
    }
    Eintrag& slot = storage[std::size_t(count)];
    slot.cluster = ClusterKopie(cluster);
    slot.area = int64_t(slot.cluster.height) * int64_t(slot.cluster.width);
    return ++count;
}

int ClusterArbeitsliste::Loeschen(int i)
{
    if (i < 0 || i >= count)
        return count;
    // Shifting keeps the order that Sortieren established, unlike ClusterDefektListe::Entfernen,
    // which fills the gap with the last cluster.
    std::move(storage.begin() + i + 1, storage.begin() + count, storage.begin() + i);
    --count;
    // The vacated slot behind the new end is reset so that it holds no stale box or area.
    storage[std::size_t(count)] = Eintrag{};
    return count;
}

int ClusterArbeitsliste::Sortieren()
{
    // Only the slots in use are sorted; spare ones behind count stay out of it.
    std::stable_sort(storage.begin(), storage.begin() + count,
                     [](const Eintrag& a, const Eintrag& b) { return a.area > b.area; });
    return count;
}

// Leaves count alone, so a slot that is not completed is simply handed out again. The pointer
// holds only until the storage next grows or is replaced. Failed growth of the storage throws,
// whereas a mask that runs out of memory yields null.
Clusterdefekt* ClusterDefektListe::NeuerPlatz(int height, int width)
{
    if (height < 0 || width < 0)
        return nullptr;
    // The capacity follows the storage only once it has grown: a failed
    // growth leaves the list as it was, not claiming slots it lacks.
    if (count >= capacity) {
        storage.resize(std::size_t(capacity) + Wachstum);
        capacity += Wachstum;
    }
    Clusterdefekt& slot = storage[std::size_t(count)];
    slot.mask.clear();
    try {
        // A side of zero gives an empty mask and still a valid slot.
        slot.mask.assign(std::size_t(ClusterZellen(height, width)), 0);
    } catch (const std::bad_alloc&) {
        slot.mask = {};
        return nullptr;
    }
    return &slot;
}

int ClusterDefektListe::Anhaengen(int row, int column, int height, int width)
{
    Clusterdefekt* slot = NeuerPlatz(height, width);
    // The unchanged count is how a caller recognises that nothing was added.
    if (!slot)
        return count;
    std::fill(slot->mask.begin(), slot->mask.end(), uint8_t(1));
    slot->row = row;
    slot->column = column;
    slot->height = height;
    slot->width = width;
    return ++count;
}

int ClusterDefektListe::BereichAnhaengen(const CBereich& region, const uint8_t* map, int stride)
{
    return BereichVerschobenAnhaengen(region, map, stride, 0, 0);
}

int ClusterDefektListe::BereichVerschobenAnhaengen(const CBereich& region, const uint8_t* map, int stride,
                                                    int rowOffset, int columnOffset)
{
    const int height = region.bottom - region.top + 1;
    const int width = region.right - region.left + 1;
    Clusterdefekt* slot = NeuerPlatz(height, width);
    if (!slot)
        return count;
    for (int i = 0; i < height; ++i) {
        // The map is read at the region's own coordinates; the offsets change only the stored
        // position. With a border of 4, a region starting at map row 10 is stored as row 6.
        const uint8_t* src = map + std::ptrdiff_t(region.top + i) * stride + region.left;
        uint8_t* dst = slot->mask.data() + std::size_t(i) * std::size_t(width);
        for (int j = 0; j < width; ++j)
            dst[j] = src[j] != 0 ? 1 : 0;
    }
    slot->row = region.top - rowOffset;
    slot->column = region.left - columnOffset;
    slot->height = height;
    slot->width = width;
    return ++count;
}

int ClusterDefektListe::Entfernen(int i)
{
    if (i < 0 || i >= count)
        return count;
    --count;
    // When the last cluster itself is removed there is nothing to move, and the test avoids moving
    // a slot onto itself.
    if (i != count)
        storage[std::size_t(i)] = std::move(storage[std::size_t(count)]);
    storage[std::size_t(count)] = Clusterdefekt{};
    return count;
}

int ClusterDefektListe::Leeren()
{
    // Resetting the slots drops their masks, while the slots and the capacity remain for reuse.
    for (int i = 0; i < count; ++i)
        storage[std::size_t(i)] = Clusterdefekt{};
    count = 0;
    return 1;
}

int ClusterDefektListe::KapazitaetSetzen(int n)
{
    // The new storage is taken first: a failure leaves the list as it was.
    const int neu = n < 0 ? 0 : n;
    std::vector<Clusterdefekt> platz(static_cast<std::size_t>(neu));
    // After the swap platz owns the old clusters and destroys them on return. Unlike
    // DefektListe::KapazitaetSetzen, this empties the list even when it grows.
    storage.swap(platz);
    capacity = neu;
    count = 0;
    return 1;
}

int ClusterDefektListe::Zuweisen(const ClusterArbeitsliste& source)
{
    // Copied into storage of its own, which replaces the list's at the end.
    const int neu = source.capacity < 0 ? 0 : source.capacity;
    std::vector<Clusterdefekt> platz(static_cast<std::size_t>(neu));
    int n = 0;
    // A cluster whose mask cannot be copied still takes its place as the (-1, -1, -1, -1) record,
    // so the count does not reveal it.
    for (int i = 0; i < source.count && n < neu; ++i)
        platz[std::size_t(n++)] = ClusterKopie(source.storage[std::size_t(i)].cluster);
    storage.swap(platz);
    capacity = neu;
    count = n;
    return count;
}

const Clusterdefekt& ClusterDefektListe::Element(int i) const
{
    // Static, because the function returns a reference that must outlive the call.
    static const Clusterdefekt none{};
    if (i >= 0 && i < count)
        return storage[std::size_t(i)];
    return capacity > 0 ? storage[0] : none;
}

namespace {
// The box of a cluster, without copying its mask.
struct Kasten {
    int row, column, height, width;
};
Kasten KastenVon(const Clusterdefekt& c)
{
    return Kasten{c.row, c.column, c.height, c.width};
}
} // namespace

// The extractions turn degenerate clusters of a search's mark image into
// plain records. Each matching cluster is removed by moving the last one
// into its slot, so the same index is examined again. Only the cells inside
// the cluster's box are walked, and every filed byte is cleared so that no
// later pass files it twice.
int ClusterDefektListe::PunkteAbtrennen(DefektListe<Punktdefekt>& target, uint8_t* map, int stride)
{
    int added = 0;
    int i = 0;
    while (i < count) {
        // Copied by value, since Entfernen later overwrites this slot.
        const Kasten k = KastenVon(storage[std::size_t(i)]);
        if (k.height != 1 || k.width != 1) {
            ++i;
            continue;
        }
        // Row and column index the map directly, so the clusters must be in map coordinates,
        // without an offset taken off.
        map[std::size_t(k.row) * std::size_t(stride) + std::size_t(k.column)] = 0;
        target.Anhaengen(Punktdefekt{k.row, k.column});
        ++added;
        Entfernen(i);
    }
    return added;
}

int ClusterDefektListe::SpaltenAbtrennen(DefektListe<Spaltendefekt>& target, uint8_t* map, int stride)
{
    int added = 0;
    int i = 0;
    while (i < count) {
        const Kasten k = KastenVon(storage[std::size_t(i)]);
        if (k.width != 1 || k.height < 2) {
            ++i;
            continue;
        }
        auto cell = [&](int r) -> uint8_t& {
            return map[std::size_t(r) * std::size_t(stride) + std::size_t(k.column)];
        };
        // One cluster can yield several runs. For row 10, height 6 and bytes 1 1 0 1 1 1, the
        // records are rows 10 to 11 and 13 to 15. If an earlier pass cleared all its bytes, the
        // cluster goes without a record.
        for (int r = k.row; r < k.row + k.height; ++r) {
            if (cell(r) == 0)
                continue;
            const int first = r;
            while (r < k.row + k.height && cell(r) != 0)
                cell(r++) = 0;
            // The inner loop stops one past the run, hence r - 1. The outer ++r then skips only a
            // cell known to be zero or lies beyond the box.
            target.Anhaengen(Spaltendefekt{k.column, first, r - 1});
            ++added;
        }
        Entfernen(i);
    }
    return added;
}

int ClusterDefektListe::ZeilenAbtrennen(DefektListe<Zeilendefekt>& target, uint8_t* map, int stride)
{
    int added = 0;
    int i = 0;
    while (i < count) {
        const Kasten k = KastenVon(storage[std::size_t(i)]);
        if (k.height != 1 || k.width < 2) {
            ++i;
            continue;
        }
        uint8_t* line = map + std::size_t(k.row) * std::size_t(stride);
        for (int c = k.column; c < k.column + k.width; ++c) {
            if (line[c] == 0)
                continue;
            const int first = c;
            while (c < k.column + k.width && line[c] != 0)
                line[c++] = 0;
            target.Anhaengen(Zeilendefekt{k.row, first, c - 1});
            ++added;
        }
        Entfernen(i);
    }
    return added;
}

int ClusterDefektListe::DoppelspaltenAbtrennen(DefektListe<Doppelspaltendefekt>& target, uint8_t* map, int stride)
{
    int added = 0;
    int i = 0;
    while (i < count) {
        const Kasten k = KastenVon(storage[std::size_t(i)]);
        if (k.width != 2 || k.height < 2) {
            ++i;
            continue;
        }
        auto pair = [&](int r) { return map + std::size_t(r) * std::size_t(stride) + std::size_t(k.column); };
        for (int r = k.row; r < k.row + k.height; ++r) {
            if (pair(r)[0] == 0 && pair(r)[1] == 0)
                continue;
            const int first = r;
            // One set cell of the two keeps the run going: rows with bytes (1, 0) and (0, 1) form
            // a single record covering both columns.
            while (r < k.row + k.height && (pair(r)[0] != 0 || pair(r)[1] != 0)) {
                pair(r)[0] = 0;
                pair(r)[1] = 0;
                ++r;
            }
            target.Anhaengen(Doppelspaltendefekt{k.column, first, r - 1});
            ++added;
        }
        Entfernen(i);
    }
    return added;
}
