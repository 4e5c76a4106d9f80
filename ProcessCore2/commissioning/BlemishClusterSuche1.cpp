#include "BlemishClusterSuche1.h"

#include "CBlemishPixel2.h"

#include <algorithm>

BlemishClusterSuche1::BlemishClusterSuche1() : BlemishClusterSuche3(nullptr) {}

int BlemishClusterSuche1::Suche(const CI2Matrix* img, CBlemishPixel2* result)
{
    if (!img || !img->data || !result)
        return 1;
    image = img;
    list = result;
    // The lists this search adds to, as they were: a run without memory
    // hands them back so, or a failed search would read as one that found
    // less.
    const int punkteVorher = result->points.count, spaltenVorher = result->columnDefects.count,
              zeilenVorher = result->rowDefects.count;
    const int zaehler[4] = {result->pointCount, result->columnDefectCount, result->rowDefectCount,
                            result->doubleColumnCount};
    const int code = Lauf([this] {
        static_cast<void>(Initialisieren());  // answers 1; memory running out throws
        Markieren();
        Regionen();
    });
    if (code == 0)
        return 1;
    // Records only ever went in after these, so cutting the counts back
    // restores the lists; the cluster list stays emptied.
    result->points.count = punkteVorher;
    result->columnDefects.count = spaltenVorher;
    result->rowDefects.count = zeilenVorher;
    result->clusters.Leeren();
    result->pointCount = zaehler[0];
    result->columnDefectCount = zaehler[1];
    result->rowDefectCount = zaehler[2];
    result->doubleColumnCount = zaehler[3];
    result->clusterCount = 0;
    result->rows = img->rows;
    result->columns = img->columns;
    return code;
}

int BlemishClusterSuche1::Initialisieren()
{
    rows = image->rows;
    cols = image->columns;
    top = raender[0];
    left = raender[1];
    height = std::max(0, rows - 2 * raender[0]);
    width = std::max(0, cols - 2 * raender[1]);
    if (height == 0 || width == 0)
        height = width = 0;
    abstand = 8;
    bereichAnzahl = 0;

    ListenBinden();
    cluster->Leeren();
    list->clusterCount = 0;
    list->rows = rows;
    list->columns = cols;

    // Marks in image coordinates: the working area starts at (top, left)
    // of a mark image as large as the image.
    originRow = top;
    originColumn = left;
    MarkierungAllokieren(rows, cols);
    return 1;
}

// Where the start windows of a row reach into each other, the pixels
// between them are examined from neither side; narrow rows are simply
// left unmarked.
void BlemishClusterSuche1::Markieren()
{
    for (int r = 0; r < height; ++r) {
        ZeileSetzen(r);
        ZeilenStartVorwaerts();
        while (pos < segmentLaenge)
            SchrittVorwaerts();
        pos = segmentLaenge - 1;
        ZeilenStartRueckwaerts();
        while (pos > -1)
            SchrittRueckwaerts();
    }
}

void BlemishClusterSuche1::Extraktionen()
{
    cluster->PunkteAbtrennen(*punkte, markierung.get(), markStride);
    cluster->SpaltenAbtrennen(*spalten, markierung.get(), markStride);
    cluster->ZeilenAbtrennen(*zeilen, markierung.get(), markStride);
}

void BlemishClusterSuche1::Regionen()
{
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c)
            ClusterPixel(originRow + r, originColumn + c);
        // The row cursor still stands in this row, so a region is filed once
        // its bottom lies more than the merge distance above it.
        ClusterZeilenende(originRow + r);
        Extraktionen();
    }
    for (int i = 0; i < bereichAnzahl; ++i)
        BereichAblegen(bereiche[std::size_t(i)]);
    bereichAnzahl = 0;
    Extraktionen();
    list->pointCount = punkte->count;
    list->columnDefectCount = spalten->count;
    list->rowDefectCount = zeilen->count;
    list->clusterCount = cluster->count;
}
