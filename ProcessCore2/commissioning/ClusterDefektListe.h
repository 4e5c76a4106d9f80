#pragma once

#include "CBereich.h"
#include "DefektListe.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// A box of defective pixels: top-left (row, column), height x width mask
// bytes in row-major order, 1 defective and 0 not. An empty mask means the
// slot holds no cluster (or the record is the failed copy -1, -1, -1, -1).
struct Clusterdefekt {
    int row = 0;
    int column = 0;
    int height = 0;
    int width = 0;
    std::vector<uint8_t> mask;
};

// Mask cells of a box; 0 for boxes with a negative side.
int64_t ClusterZellen(int height, int width);

// Calls f(cluster) for each of a defect list's clusters whose mask covers
// its box: the only ones a cluster repair prepares, and so all it must hold
// memory for before its first write.
template <class Liste, class F>
void AbgedeckteCluster(const Liste* l, F&& f)
{
    if (!l)
        return;
    const int n = l->clusterCount < l->clusters.count ? l->clusterCount : l->clusters.count;
    for (int i = 0; i < n; ++i) {
        const Clusterdefekt& k = l->clusters.storage[std::size_t(i)];
        const int64_t zellen = ClusterZellen(k.height, k.width);
        if (zellen > 0 && k.mask.size() >= uint64_t(zellen))
            f(k);
    }
}

// Where a cluster lies in a rows x cols image once the offsets are taken
// off (left, top), and whether its repair may run there: a box of at least
// one pixel that keeps four pixels from every edge (the repairs read that
// far out) and a mask that covers the box.
[[nodiscard]] bool ClusterLage(const Clusterdefekt& k, int rowOffset, int columnOffset, int rows, int cols, int& left, int& top);

// A deep copy; a copy whose mask cannot be allocated becomes
// (-1, -1, -1, -1) without a mask.
Clusterdefekt ClusterKopie(const Clusterdefekt& source);

// Working list of clusters with their box areas, used inside one merge or
// sort.
class ClusterArbeitsliste {
public:
    struct Eintrag {
        Clusterdefekt cluster;
        int64_t area = 0;
    };
    static constexpr int Wachstum = 500;

    ClusterArbeitsliste() { storage.resize(1); }

    // Takes a deep copy of the cluster.
    int Anhaengen(const Clusterdefekt& cluster);
    // Removes entry i; the entries behind it move up one place.
    int Loeschen(int i);
    // Largest area first; equal areas keep their order.
    int Sortieren();

    int capacity = 1;
    int count = 0;
    std::vector<Eintrag> storage;
};

class ClusterDefektListe {
public:
    static constexpr int Wachstum = 500;

    ClusterDefektListe() { storage.resize(std::size_t(capacity)); }

    // A box with every mask cell set. Nothing is appended when the mask
    // cannot be allocated (a negative side counts as such).
    int Anhaengen(int row, int column, int height, int width);
    // The region's box; cell (i, j) set where the byte map at (top + i,
    // left + j), stride bytes per row, is non-zero.
    [[nodiscard]] int BereichAnhaengen(const CBereich& region, const uint8_t* map, int stride);
    // As BereichAnhaengen, the cluster placed at (top - rowOffset,
    // left - columnOffset) for maps with a border around the image.
    [[nodiscard]] int BereichVerschobenAnhaengen(const CBereich& region, const uint8_t* map, int stride, int rowOffset,
                                   int columnOffset);
    // Order is not kept: the last cluster fills the gap.
    int Entfernen(int i);
    int Leeren();
    int KapazitaetSetzen(int n);
    int Zuweisen(const ClusterArbeitsliste& source);
    // Out-of-range indices yield the first cluster (an empty record when the
    // list has no storage at all).
    const Clusterdefekt& Element(int i) const;

    // Degenerate clusters of a search's mark image (stride bytes per row)
    // become records of the target list: one pixel a point, width 1 a column
    // run, height 1 a row run, width 2 a double column. Each returns the
    // records added.
    int PunkteAbtrennen(DefektListe<Punktdefekt>& target, uint8_t* map, int stride);
    int SpaltenAbtrennen(DefektListe<Spaltendefekt>& target, uint8_t* map, int stride);
    int ZeilenAbtrennen(DefektListe<Zeilendefekt>& target, uint8_t* map, int stride);
    int DoppelspaltenAbtrennen(DefektListe<Doppelspaltendefekt>& target, uint8_t* map, int stride);

    Clusterdefekt* begin() { return storage.data(); }
    Clusterdefekt* end() { return storage.data() + count; }
    const Clusterdefekt* begin() const { return storage.data(); }
    const Clusterdefekt* end() const { return storage.data() + count; }

    int capacity = 100;
    int count = 0;
    std::vector<Clusterdefekt> storage;

private:
    // Grows when full and returns the free slot, or null when the mask of
    // the given size cannot be had.
    Clusterdefekt* NeuerPlatz(int height, int width);
};
