#include "ClusterDefektListe.h"

#include <algorithm>
#include <new>

int64_t ClusterZellen(int height, int width)
{
    if (height <= 0 || width <= 0)
        return 0;
    return int64_t(height) * int64_t(width);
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
    if (count >= capacity) {
        capacity += Wachstum;
        storage.resize(std::size_t(capacity));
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
    std::move(storage.begin() + i + 1, storage.begin() + count, storage.begin() + i);
    --count;
    storage[std::size_t(count)] = Eintrag{};
    return count;
}

int ClusterArbeitsliste::Sortieren()
{
    std::stable_sort(storage.begin(), storage.begin() + count,
                     [](const Eintrag& a, const Eintrag& b) { return a.area > b.area; });
    return count;
}

Clusterdefekt* ClusterDefektListe::NeuerPlatz(int height, int width)
{
    if (height < 0 || width < 0)
        return nullptr;
    if (count >= capacity) {
        capacity += Wachstum;
        storage.resize(std::size_t(capacity));
    }
    Clusterdefekt& slot = storage[std::size_t(count)];
    slot.mask.clear();
    try {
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
    if (i != count)
        storage[std::size_t(i)] = std::move(storage[std::size_t(count)]);
    storage[std::size_t(count)] = Clusterdefekt{};
    return count;
}

int ClusterDefektListe::Leeren()
{
    for (int i = 0; i < count; ++i)
        storage[std::size_t(i)] = Clusterdefekt{};
    count = 0;
    return 1;
}

int ClusterDefektListe::KapazitaetSetzen(int n)
{
    capacity = n < 0 ? 0 : n;
    storage.clear();
    storage.resize(std::size_t(capacity));
    count = 0;
    return 1;
}

int ClusterDefektListe::Zuweisen(const ClusterArbeitsliste& source)
{
    Leeren();
    KapazitaetSetzen(source.capacity);
    for (int i = 0; i < source.count && count < capacity; ++i)
        storage[std::size_t(count++)] = ClusterKopie(source.storage[std::size_t(i)].cluster);
    return count;
}

const Clusterdefekt& ClusterDefektListe::Element(int i) const
{
    static const Clusterdefekt none{};
    if (i >= 0 && i < count)
        return storage[std::size_t(i)];
    return capacity > 0 ? storage[0] : none;
}
