// Border operations and rectangle copies of the region classes.

#include "CBereich.h"
#include "CI2Matrix.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

// A plane seen as bytes: `pixel` bytes per sample, rows of columns samples.
struct Flaeche {
    uint8_t* data;
    int rows;
    int columns;
    std::size_t pixel;

    std::size_t Zeile() const { return std::size_t(columns) * pixel; }
    uint8_t* At(int r, int c) const { return data + std::size_t(r) * Zeile() + std::size_t(c) * pixel; }
};

Flaeche Von(CI2Matrix& m)
{
    return {reinterpret_cast<uint8_t*>(m.data), m.rows, m.columns, sizeof(uint16_t)};
}

Flaeche Von(C3I1Matrix& m)
{
    return {m.data, m.rows, m.columns, 3};
}

// Zeroes whatever lies outside the inclusive region: rows above and below it whole, the others
// only to its left and right. The row length comes from f, so rows and columns have to agree with
// the plane.
void Nullen(const CBereich& b, const Flaeche& f, int rows, int columns)
{
    // Clipped to the image, so a region reaching past it clears only what is there.
    const int top = std::clamp(b.top, 0, rows), bottom = std::clamp(b.bottom, -1, rows - 1);
    // The last edge may drop to -1 and the first may rise to the image size, so a region wholly
    // outside clears every sample. With 10 columns and a region from 12 to 15, left becomes 10 and
    // right 9: the left fill covers the row and the right fill is skipped.
    const int left = std::clamp(b.left, 0, columns), right = std::clamp(b.right, -1, columns - 1);
    for (int r = 0; r < rows; ++r) {
        if (r < top || r > bottom) {
            std::memset(f.At(r, 0), 0, f.Zeile());
            continue;
        }
        if (left > 0)
            std::memset(f.At(r, 0), 0, std::size_t(left) * f.pixel);
        if (right < columns - 1)
            std::memset(f.At(r, right + 1), 0, std::size_t(columns - 1 - right) * f.pixel);
    }
}

// Overwrites the margins with mirrored samples from beyond the region's edge. The edge line itself
// is repeated: with top at 2, row 1 is taken from row 2 and row 0 from row 3. Returns -1 with the
// image unchanged when the region misses the centre.
[[nodiscard]] int Spiegeln(const CBereich& b, const Flaeche& f, int flags)
{
    const int rows = f.rows, cols = f.columns;
    if (!b.EnthaeltBildmitte(rows, cols))
        return -1;
    // Containing the centre keeps every source row and column of the
    // mirror inside the image.
    if ((flags & CBereich::RandOben) && b.top > 0)
        for (int k = 0; k < b.top; ++k)
            std::memcpy(f.At(b.top - 1 - k, 0), f.At(b.top + k, 0), f.Zeile());
    if ((flags & CBereich::RandUnten) && b.bottom < rows - 1)
        for (int k = 0; b.bottom + 1 + k < rows; ++k)
            std::memcpy(f.At(b.bottom + 1 + k, 0), f.At(b.bottom - k, 0), f.Zeile());
    // Columns follow the rows, so that with both kinds of flag set the corners are mirrored in
    // both directions.
    if ((flags & CBereich::RandLinks) && b.left > 0)
        for (int r = 0; r < rows; ++r)
            for (int k = 0; k < b.left; ++k)
                std::memcpy(f.At(r, b.left - 1 - k), f.At(r, b.left + k), f.pixel);
    if ((flags & CBereich::RandRechts) && b.right < cols - 1)
        for (int r = 0; r < rows; ++r)
            for (int k = 0; b.right + 1 + k < cols; ++k)
                std::memcpy(f.At(r, b.right + 1 + k), f.At(r, b.right - k), f.pixel);
    return 0;
}

// The destination's size decides how much is copied; of the region only top and left are used.
// Nothing is clipped here, so top + rows and left + columns must stay within the source.
void RechteckKopieren(const CBereich& b, const uint8_t* source, int sourceRows, int sourceColumns, uint8_t* destination,
              int rows, int columns, std::size_t pixel)
{
    if (rows <= 0 || columns <= 0)
        return;
    if (b.top == 0 && b.left == 0 && rows == sourceRows && columns == sourceColumns) {
        if (source != destination)
            std::memcpy(destination, source, std::size_t(rows) * std::size_t(columns) * pixel);
        return;
    }
    const std::size_t stride = std::size_t(sourceColumns) * pixel, line = std::size_t(columns) * pixel;
    // Ascending order and memmove allow a crop within a single buffer: with offsets that are not
    // negative and a target no wider than the source, no row is overwritten before it is read.
    for (int i = 0; i < rows; ++i)
        std::memmove(destination + std::size_t(i) * line,
                     source + std::size_t(b.top + i) * stride + std::size_t(b.left) * pixel, line);
}

} // namespace

// The first plane's size and row length are applied to all three, so the planes have to share one
// layout.
int CBereich::AussenbereichNullen(CI2Matrix& a, CI2Matrix& b, CI2Matrix& c) const
{
    const int rows = a.rows, cols = a.columns;
    for (CI2Matrix* m : {&a, &b, &c}) {
        Flaeche f = Von(*m);
        f.rows = rows;
        f.columns = cols;
        Nullen(*this, f, rows, cols);
    }
    return 0;
}

int CBereich::AussenbereichNullenRGB888(C3I1Matrix& image) const
{
    Nullen(*this, Von(image), image.rows, image.columns);
    return 0;
}

bool CBereich::EnthaeltBildmitte(int rows, int columns) const
{
    // Halves are rounded down and the edges count as inside: for 5 rows the centre is row 2, for
    // 10 rows it is row 5.
    return left <= columns / 2 && top <= rows / 2 && right >= columns / 2 && bottom >= rows / 2;
}

int CBereich::RandSpiegeln(CI2Matrix& image, int flags) const
{
    return Spiegeln(*this, Von(image), flags);
}

int CBereich::RandSpiegelnRGB888(C3I1Matrix& image, int flags) const
{
    return Spiegeln(*this, Von(image), flags);
}

int CBereich::RandSpiegelnAlleSeiten(CI2Matrix& image) const
{
    return RandSpiegeln(image, RandLinks | RandRechts | RandOben | RandUnten);
}

int CBereich_Offset::BereichKopieren(const CI2Matrix& source, CI2Matrix& destination) const
{
    RechteckKopieren(*this, reinterpret_cast<const uint8_t*>(source.data), source.rows, source.columns,
             reinterpret_cast<uint8_t*>(destination.data), destination.rows, destination.columns, sizeof(uint16_t));
    return 0;
}

int CBereich_Offset::BereichKopieren8Bit(const CI1Matrix& source, CI1Matrix& destination) const
{
    RechteckKopieren(*this, source.data, source.rows, source.columns, destination.data, destination.rows,
             destination.columns, 1);
    return 0;
}

int CBereich_Offset::BereichKopierenRGB888(const C3I1Matrix& source, C3I1Matrix& destination) const
{
    RechteckKopieren(*this, source.data, source.rows, source.columns, destination.data, destination.rows,
             destination.columns, 3);
    return 0;
}
