#pragma once

// Reads a defect list into plain sorted vectors, so tests compare what a
// search or merge filed without depending on the order of filing.

#include "CBlemishPixel2.h"

#include <algorithm>
#include <array>
#include <ostream>
#include <utility>
#include <vector>

struct DefektInhalt {
    std::vector<std::array<int, 2>> punkte;   // row, column
    std::vector<std::array<int, 3>> spalten;  // column, first row, last row
    std::vector<std::array<int, 3>> zeilen;   // row, first column, last column
    std::vector<std::array<int, 3>> doppel;   // left column, first row, last row
    std::vector<std::array<int, 4>> cluster;  // row, column, height, width
    std::vector<std::vector<uint8_t>> masken; // masks in the order of `cluster`

    bool operator==(const DefektInhalt& o) const
    {
        return punkte == o.punkte && spalten == o.spalten && zeilen == o.zeilen && doppel == o.doppel &&
               cluster == o.cluster && masken == o.masken;
    }
    bool Leer() const
    {
        return punkte.empty() && spalten.empty() && zeilen.empty() && doppel.empty() && cluster.empty();
    }
};

inline DefektInhalt Inhalt(const CBlemishPixel2& l)
{
    DefektInhalt d;
    for (const auto& p : l.points)
        d.punkte.push_back({p.row, p.column});
    for (const auto& s : l.columnDefects)
        d.spalten.push_back({s.column, s.firstRow, s.lastRow});
    for (const auto& z : l.rowDefects)
        d.zeilen.push_back({z.row, z.firstColumn, z.lastColumn});
    for (const auto& s : l.doubleColumns)
        d.doppel.push_back({s.column, s.firstRow, s.lastRow});
    std::vector<std::pair<std::array<int, 4>, std::vector<uint8_t>>> k;
    for (const auto& c : l.clusters)
        k.push_back({{c.row, c.column, c.height, c.width}, c.mask});
    std::sort(d.punkte.begin(), d.punkte.end());
    std::sort(d.spalten.begin(), d.spalten.end());
    std::sort(d.zeilen.begin(), d.zeilen.end());
    std::sort(d.doppel.begin(), d.doppel.end());
    std::sort(k.begin(), k.end());
    for (auto& [box, mask] : k) {
        d.cluster.push_back(box);
        d.masken.push_back(mask);
    }
    return d;
}

// The list's own counts must agree with its lists once a search returns.
inline bool ZaehlerStimmen(const CBlemishPixel2& l)
{
    return l.pointCount == l.points.count && l.columnDefectCount == l.columnDefects.count &&
           l.rowDefectCount == l.rowDefects.count && l.clusterCount == l.clusters.count &&
           l.doubleColumnCount == l.doubleColumns.count;
}

inline std::ostream& operator<<(std::ostream& os, const DefektInhalt& d)
{
    auto out = [&os](const char* name, const auto& v) {
        os << name << "{";
        for (const auto& a : v) {
            os << "(";
            for (std::size_t i = 0; i < a.size(); ++i)
                os << (i ? "," : "") << a[i];
            os << ")";
        }
        os << "} ";
    };
    out("P", d.punkte);
    out("S", d.spalten);
    out("Z", d.zeilen);
    out("D", d.doppel);
    out("C", d.cluster);
    return os;
}
