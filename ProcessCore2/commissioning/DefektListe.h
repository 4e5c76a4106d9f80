#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

// Defect records: zero-based sensor coordinates, runs include both ends.
struct Punktdefekt {
    int row = 0;
    int column = 0;
};

struct Spaltendefekt {
    int column = 0;
    int firstRow = 0;
    int lastRow = 0;
};

struct Zeilendefekt {
    int row = 0;
    int firstColumn = 0;
    int lastColumn = 0;
};

// The column and the column to its right, over the same rows.
struct Doppelspaltendefekt {
    int column = 0;
    int firstRow = 0;
    int lastRow = 0;
};

// Working records sorted by weight. The weight is 64 bits wide because the
// defect lists weigh records by their linear sensor position, which for
// the largest sensors a table can describe (65535 x 65535) does not fit
// 32 bits.
struct GewichteterPunkt {
    int row = 0;
    int column = 0;
    int64_t weight = 0;
};

// line = the column or row of the run, first and last = its ends.
struct GewichteteLinie {
    int line = 0;
    int first = 0;
    int last = 0;
    int64_t weight = 0;
};

// Growable record list. The storage is always exactly `capacity` records
// long and grows by 500 when an append finds it full, so that searches that
// append many records reallocate rarely. Positions 0 .. count-1 are in use.
template <class T>
class DefektListe {
public:
    static constexpr int Wachstum = 500;

    explicit DefektListe(int n = 0) { KapazitaetSetzen(n); }

    // The count never exceeds the capacity, so shrinking below the count
    // drops the records beyond the new end.
    int KapazitaetSetzen(int n)
    {
        // Resized first: a growth that fails leaves the list as it was.
        const int neu = n < 0 ? 0 : n;
        storage.resize(std::size_t(neu));
        capacity = neu;
        count = std::min(count, capacity);
        return capacity;
    }

    int Anhaengen(const T& record)
    {
        if (count >= capacity)
            KapazitaetSetzen(capacity + Wachstum);
        storage[std::size_t(count)] = record;
        return ++count;
    }

    // Order is not kept: the last record fills the gap.
    int Entfernen(int i)
    {
        if (i < 0 || i >= count)
            return count;
        --count;
        if (i != count)
            storage[std::size_t(i)] = storage[std::size_t(count)];
        return count;
    }

    // Out-of-range indices yield the first record (a zero record when the
    // list has no storage at all).
    T Element(int i) const
    {
        if (i >= 0 && i < count)
            return storage[std::size_t(i)];
        return capacity > 0 ? storage[0] : T{};
    }

    [[nodiscard]] int Zuweisen(const DefektListe& other)
    {
        if (this == &other)
            return count;
        const int neu = other.capacity < 0 ? 0 : other.capacity;
        storage.assign(other.storage.begin(), other.storage.begin() + neu);
        capacity = neu;
        count = std::min(other.count, capacity);
        return count;
    }

    // Descending weight; records of equal weight keep their relative order.
    int Sortieren()
        requires requires(T t) { t.weight; }
    {
        std::stable_sort(storage.begin(), storage.begin() + count,
                         [](const T& a, const T& b) { return a.weight > b.weight; });
        return count;
    }

    T* begin() { return storage.data(); }
    T* end() { return storage.data() + count; }
    const T* begin() const { return storage.data(); }
    const T* end() const { return storage.data() + count; }

    int capacity = 0;
    int count = 0;
    std::vector<T> storage;
};
