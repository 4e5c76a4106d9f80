#pragma once

// Readers that turn a defect list's records into plain tuples, so that a
// test compares them with one EXPECT_EQ against a literal.

#include "CBlemishPixel.h"

#include <tuple>
#include <utility>
#include <vector>

namespace testsupport {

using Point = std::pair<int, int>;      // row, column
using Span = std::tuple<int, int, int>; // line, first, last

inline std::vector<Point> Points(const CBlemishPixel& l)
{
    std::vector<Point> out;
    for (const Punktdefekt& p : l.points)
        out.emplace_back(p.row, p.column);
    return out;
}

// Column runs as column, first row, last row.
inline std::vector<Span> Columns(const CBlemishPixel& l)
{
    std::vector<Span> out;
    for (const Spaltendefekt& s : l.columnDefects)
        out.emplace_back(s.column, s.firstRow, s.lastRow);
    return out;
}

// Row runs as row, first column, last column.
inline std::vector<Span> Rows(const CBlemishPixel& l)
{
    std::vector<Span> out;
    for (const Zeilendefekt& z : l.rowDefects)
        out.emplace_back(z.row, z.firstColumn, z.lastColumn);
    return out;
}

} // namespace testsupport
