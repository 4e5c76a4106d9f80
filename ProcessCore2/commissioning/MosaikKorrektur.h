#pragma once

#include "CBlemishPixel2.h"

#include <algorithm>

// What the defect corrections of a raw mosaic bind before they run: the
// image geometry their strides are built from and the records of a list.
namespace mosaikkorrektur {

// rows x columns, the last row and column, and two and three rows as
// strides.
template <class Korrektur>
void GeometrieSetzen(Korrektur& k, int rows, int columns)
{
    k.rows = rows;
    k.columns = columns;
    k.lastRow = rows - 1;
    k.lastColumn = columns - 1;
    k.twoRows = 2 * columns;
    k.threeRows = 3 * columns;
}

// The list's points, column runs and row runs, or none without a list. The
// record counts and the stored records can only disagree through outside
// tampering; the smaller keeps every read inside the storage.
template <class Korrektur>
void LaeufeBinden(Korrektur& k, const CBlemishPixel2* l)
{
    k.pointCount = l ? std::min(l->pointCount, l->points.count) : 0;
    k.columnDefectCount = l ? std::min(l->columnDefectCount, l->columnDefects.count) : 0;
    k.rowDefectCount = l ? std::min(l->rowDefectCount, l->rowDefects.count) : 0;
    k.points = l ? l->points.begin() : nullptr;
    k.columnDefects = l ? l->columnDefects.begin() : nullptr;
    k.rowDefects = l ? l->rowDefects.begin() : nullptr;
}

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

} // namespace mosaikkorrektur
