/*
 * Replaces samples by threshold, collects the points on one side of a threshold, and keeps the
 * directional extrema of an image. Replacement and extrema hand row bands to BandRunner and pass
 * on its code; the two collectors walk the image in a plain loop instead, since their list has to
 * come out in row order with one running count. The four extrema functions differ in the step (dy,
 * dx) they give to Extrema.
 */
#include "Schwellwerte.h"

#include "BandRunner.h"

#include <cstddef>
#include <cstdint>

namespace {

[[nodiscard]] bool HatPixel(const CI2Matrix& m)
{
    // The callers answer 0 for an image that fails this test, so an empty image is no error.
    return m.rows > 0 && m.columns > 0 && m.data;
}

[[nodiscard]] bool Ebenen(const C3I2Matrizen& b)
{
    return b.rows > 0 && b.columns > 0 && b.planes[0] && b.planes[1] && b.planes[2];
}

// Exactly one of the two flags negative (their product, without overflow).
[[nodiscard]] bool EinFlagNegativ(int a, int b)
{
    // Since equal signs are refused, the collectors decide from unterFlag alone: (1, -1) selects
    // the samples below t, (-1, 1) those at or above it. 0 counts as not negative.
    return (a < 0) != (b < 0);
}

void Eintragen(int kapazitaet, int& anzahl, CPunktWert* entries, int row, int column, int value)
{
    // The bound is tested before the write, so a capacity of 0 or less leaves entries untouched.
    if (anzahl < kapazitaet) {
        entries[anzahl].first = row;
        entries[anzahl].second = column;
        entries[anzahl].value = value;
        ++anzahl;
    }
}

// One direction (dy, dx) of the extrema: the predecessor of (y, x) lies at
// (y - dy, x - dx), the successor at (y + dy, x + dx). A pixel without both
// lies at a line's end (or on a line shorter than three samples) and stays 0.
[[nodiscard]] int Extrema(int dy, int dx, int minimum, int maximum, const CI2Matrix& in, CI2Matrix& out)
{
    if (in.rows != out.rows || in.columns != out.columns)
        return -1;
    if (!HatPixel(in) || !out.data)
        return 0;
    const int rows = in.rows;
    const int cols = in.columns;
    const std::ptrdiff_t stride = cols;
    // Distance in samples between neighbours on the line. With 100 columns the step (1, -1) gives
    // 99: the predecessor lies above right, the successor below left.
    const std::ptrdiff_t schritt = dy * stride + dx;
    // in and out must be separate buffers, because a pixel's neighbours are read from in after
    // their results may already stand in out.
    return BandRunner{rows, 64, dy}.Run([&](int first, int end) {
        for (int y = first; y < end; ++y) {
            uint16_t* o = out.data + y * stride;
            const bool zeileInnen = y - dy >= 0 && y + dy < rows;
            for (int x = 0; x < cols; ++x) {
                uint16_t w = 0;
                // The column tests cover both signs of dx. Without them the flat offset would run
                // into the neighbouring row at the left or right edge.
                if (zeileInnen && x - dx >= 0 && x - dx < cols && x + dx >= 0 && x + dx < cols) {
                    const uint16_t* c = in.data + y * stride + x;
                    const int v = *c;
                    const int p = *(c - schritt);
                    const int s = *(c + schritt);
                    if ((p >= v && v < s && v < minimum) || (p < v && v >= s && v > maximum))
                        w = uint16_t(v);
                }
                o[x] = w;
            }
        }
        return 0;
    });
}

} // namespace

int RGBSchwellwertSetzen(int t, int tief, int hoch, C3I2Matrizen& bild)
{
    if (!Ebenen(bild))
        return 0;
    const std::size_t breite = std::size_t(bild.columns);
    if (const int code = BandRunner{bild.rows, 64, 0}.Run([&](int first, int end) {
        for (std::size_t i = std::size_t(first) * breite; i < std::size_t(end) * breite; ++i) {
            // The verdict is formed from the three planes before the loop below overwrites them.
            const bool unter = bild.planes[0][i] < t && bild.planes[1][i] < t && bild.planes[2][i] < t;
            const int wert = unter ? tief : hoch;
            if (wert >= 0)
                for (uint16_t* e : bild.planes)
                    e[i] = uint16_t(wert);
        }
        return 0;
    }))
        return code;
    return 0;
}

int BandSchwellwertSetzen(int unten, int oben, int wertUnter, int wertIn, int wertUeber, CI2Matrix& bild)
{
    if (!HatPixel(bild))
        return 0;
    const std::size_t breite = std::size_t(bild.columns);
    if (const int code = BandRunner{bild.rows, 64, 0}.Run([&](int first, int end) {
        for (std::size_t i = std::size_t(first) * breite; i < std::size_t(end) * breite; ++i) {
            const int v = bild.data[i];
            // The lower limit is tested first. With unten 200 and oben 100 the middle case
            // vanishes: 150 becomes wertUnter, 200 becomes wertUeber.
            const int wert = v < unten ? wertUnter : (v > oben ? wertUeber : wertIn);
            if (wert >= 0)
                bild.data[i] = uint16_t(wert);
        }
        return 0;
    }))
        return code;
    return 0;
}

int SchwellwertPunkteSammeln(int t, int unterFlag, int ueberFlag, const CI2Matrix& bild, int kapazitaet,
                             int* anzahl, CPunktWert* entries)
{
    if (!EinFlagNegativ(unterFlag, ueberFlag) || !anzahl)
        return 1;
    int n = 0;
    // A null list or an empty image still sets *anzahl, to 0. Once the list is full the outer loop
    // ends, after Eintragen has dropped the rest of the current row.
    if (HatPixel(bild) && entries)
        for (int y = 0; y < bild.rows && n < kapazitaet; ++y) {
            const uint16_t* z = bild.data + std::size_t(y) * std::size_t(bild.columns);
            for (int x = 0; x < bild.columns; ++x)
                if ((z[x] < t) == (unterFlag >= 0))
                    Eintragen(kapazitaet, n, entries, y, x, z[x]);
        }
    *anzahl = n;
    return 0;
}

int RGBSchwellwertPunkteSammeln(int t, int unterFlag, int ueberFlag, const C3I2Matrizen& bild, int kapazitaet,
                                int* anzahl, CPunktWert* entries)
{
    if (!EinFlagNegativ(unterFlag, ueberFlag) || !anzahl)
        return 1;
    int n = 0;
    if (Ebenen(bild) && entries)
        for (int y = 0; y < bild.rows && n < kapazitaet; ++y)
            for (int x = 0; x < bild.columns; ++x) {
                const std::size_t i = std::size_t(y) * std::size_t(bild.columns) + std::size_t(x);
                const bool unter = bild.planes[0][i] < t && bild.planes[1][i] < t && bild.planes[2][i] < t;
                // With t 100 the pixel (50, 50, 120) counts as not below, yet the value stored for
                // it is 50.
                if (unter == (unterFlag >= 0))
                    Eintragen(kapazitaet, n, entries, y, x, bild.planes[1][i]);
            }
    *anzahl = n;
    return 0;
}

// With dy 0 the first and last rows are searched too; the other three directions leave them 0.
[[nodiscard]] int ExtremaZeilen(int minimum, int maximum, const CI2Matrix& in, CI2Matrix& out)
{
    return Extrema(0, 1, minimum, maximum, in, out);
}

[[nodiscard]] int ExtremaSpalten(int minimum, int maximum, const CI2Matrix& in, CI2Matrix& out)
{
    return Extrema(1, 0, minimum, maximum, in, out);
}

[[nodiscard]] int ExtremaDiagonal(int minimum, int maximum, const CI2Matrix& in, CI2Matrix& out)
{
    return Extrema(1, 1, minimum, maximum, in, out);
}

[[nodiscard]] int ExtremaAntidiagonal(int minimum, int maximum, const CI2Matrix& in, CI2Matrix& out)
{
    return Extrema(1, -1, minimum, maximum, in, out);
}
