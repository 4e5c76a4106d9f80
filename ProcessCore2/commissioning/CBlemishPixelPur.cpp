/*
 * Replaces the lists of a defect list with copies of given ones and sets each count field to match
 * its list. The plain lists share one copy template, while clusters are built separately because
 * each owns a mask.
 */
#include "CBlemishPixelPur.h"

#include <new>
#include <utility>

namespace {

template <class T>
int Kopieren(DefektListe<T>& target, const DefektListe<T>& source)
{
    // The target also takes over the source's capacity, not just its records.
    target.KapazitaetSetzen(source.capacity);
    target.count = 0;
    for (const T& record : source)
        target.Anhaengen(record);
    return target.count;
}

} // namespace

int CBlemishPixelPur::PunkteSetzen(const DefektListe<Punktdefekt>& list)
{
    return pointCount = Kopieren(points, list);
}

int CBlemishPixelPur::SpaltenSetzen(const DefektListe<Spaltendefekt>& list)
{
    return columnDefectCount = Kopieren(columnDefects, list);
}

int CBlemishPixelPur::ZeilenSetzen(const DefektListe<Zeilendefekt>& list)
{
    return rowDefectCount = Kopieren(rowDefects, list);
}

int CBlemishPixelPur::DoppelspaltenSetzen(const DefektListe<Doppelspaltendefekt>& list)
{
    return doubleColumnCount = Kopieren(doubleColumns, list);
}

int CBlemishPixelPur::ClusterSetzen(const ClusterDefektListe& list)
{
    // When given its own clusters there is nothing to copy, and only the count is set again.
    if (&list != &clusters) {
        // Built aside and swapped in at the end, so that memory that runs
        // out leaves the clusters as they were.
        ClusterDefektListe neu;
        neu.KapazitaetSetzen(list.capacity);
        for (const Clusterdefekt& c : list) {
            const int before = neu.count;
            // An unchanged count means that nothing was appended; otherwise the new record stands
            // at index before.
            if (neu.Anhaengen(c.row, c.column, c.height, c.width) == before) {
                // A failed copy (-1, -1, -1, -1) is no cluster; any other
                // box found no memory for its mask.
                if (c.height < 0 || c.width < 0)
                    continue;
                throw std::bad_alloc();
            }
            std::vector<uint8_t>& mask = neu.storage[std::size_t(before)].mask;
            // Masks are normalised to 0 and 1, and missing cells become 0: 5, 0, 255 for a box of
            // four cells gives 1, 0, 1, 0.
            for (std::size_t i = 0; i < mask.size(); ++i)
                mask[i] = i < c.mask.size() && c.mask[i] != 0;
        }
        std::swap(clusters, neu);
    }
    return clusterCount = clusters.count;
}

int CBlemishPixelPur::Leeren()
{
    pointCount = columnDefectCount = rowDefectCount = clusterCount = doubleColumnCount = 0;
    // Plain lists are emptied through their count alone.
    points.count = columnDefects.count = rowDefects.count = doubleColumns.count = 0;
    clusters.Leeren();
    return 1;
}
