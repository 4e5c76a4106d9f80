#pragma once

#include "CBlemishPixel2.h"

#include <algorithm>
#include <cstdint>

// What the defect corrections of a raw mosaic bind before they run: the
// image geometry their strides are built from and the records of a list.

// The bound image, list and offsets, the clamp range, and the geometry the
// corrections' strides are built from.
struct MosaikGeometrie {
    CBlemishPixel2* list = nullptr;
    CI2Matrix* image = nullptr;
    uint16_t* samples = nullptr;
    int rows = 0;
    int columns = 0;
    int lastRow = -1;
    int lastColumn = -1;
    int twoRows = 0;
    int threeRows = 0;
    int rowOffset = 0;
    int columnOffset = 0;
    int minimum = 1;
    int maximum = 0x3fff;

    // rows x columns, the last row and column, and two and three rows as
    // strides.
    void GeometrieSetzen(int r, int c)
    {
        rows = r;
        columns = c;
        lastRow = r - 1;
        lastColumn = c - 1;
        twoRows = 2 * c;
        threeRows = 3 * c;
    }
};

// The points, column runs and row runs of a list.
struct MosaikLaeufe {
    int pointCount = 0;
    int columnDefectCount = 0;
    int rowDefectCount = 0;
    const Punktdefekt* points = nullptr;
    const Spaltendefekt* columnDefects = nullptr;
    const Zeilendefekt* rowDefects = nullptr;

    // The list's records, or none without a list. The record counts and the
    // stored records can only disagree through outside tampering; the
    // smaller keeps every read inside the storage.
    void LaeufeBinden(const CBlemishPixel2* l)
    {
        pointCount = l ? std::min(l->pointCount, l->points.count) : 0;
        columnDefectCount = l ? std::min(l->columnDefectCount, l->columnDefects.count) : 0;
        rowDefectCount = l ? std::min(l->rowDefectCount, l->rowDefects.count) : 0;
        points = l ? l->points.begin() : nullptr;
        columnDefects = l ? l->columnDefects.begin() : nullptr;
        rowDefects = l ? l->rowDefects.begin() : nullptr;
    }
};

namespace mosaikkorrektur {

// The image and the list's clusters for a cluster repair, which keeps four
// pixels from every edge; an image without samples counts as empty.
template <class Korrektur>
void ClusterBinden(Korrektur& k, CI2Matrix* img, CBlemishPixel2* l)
{
    k.image = img;
    k.list = l;
    k.verticalBorder = k.horizontalBorder = 4;
    k.rows = img && img->data ? img->rows : 0;
    k.cols = img && img->data ? img->columns : 0;
    k.clusters = l ? &l->clusters : nullptr;
    k.clusterCount = l ? std::min(l->clusterCount, l->clusters.count) : 0;
}

// Marks a repair's reserved buffers as held for as long as it runs.
struct Vorgehalten {
    bool& gehalten;
    explicit Vorgehalten(bool& flag) : gehalten(flag) { gehalten = true; }
    ~Vorgehalten() { gehalten = false; }
    Vorgehalten(const Vorgehalten&) = delete;
    Vorgehalten& operator=(const Vorgehalten&) = delete;
};

} // namespace mosaikkorrektur
