#pragma once

#include "ClusterDefektListe.h"
#include "DefektListe.h"

// A plain holder of all five defect kinds, without sensor size, sorting,
// merging, table or log.
class CBlemishPixelPur {
public:
    CBlemishPixelPur() = default;
    virtual ~CBlemishPixelPur() = default;
    CBlemishPixelPur(const CBlemishPixelPur&) = delete;
    CBlemishPixelPur& operator=(const CBlemishPixelPur&) = delete;

    // Each takes a copy of the given records (and the given list's
    // capacity) and returns the new count.
    [[nodiscard]] virtual int PunkteSetzen(const DefektListe<Punktdefekt>& list);
    [[nodiscard]] virtual int SpaltenSetzen(const DefektListe<Spaltendefekt>& list);
    [[nodiscard]] virtual int ZeilenSetzen(const DefektListe<Zeilendefekt>& list);
    // Masks are copied as 0/1 flags; memory that runs out throws
    // std::bad_alloc with the clusters as they were.
    [[nodiscard]] virtual int ClusterSetzen(const ClusterDefektListe& list);
    [[nodiscard]] virtual int DoppelspaltenSetzen(const DefektListe<Doppelspaltendefekt>& list);
    [[nodiscard]] virtual int Leeren();

    int pointCount = 0;
    int columnDefectCount = 0;
    int rowDefectCount = 0;
    int clusterCount = 0;
    int doubleColumnCount = 0;
    DefektListe<Punktdefekt> points;
    DefektListe<Spaltendefekt> columnDefects;
    DefektListe<Zeilendefekt> rowDefects;
    ClusterDefektListe clusters;
    DefektListe<Doppelspaltendefekt> doubleColumns;
};
