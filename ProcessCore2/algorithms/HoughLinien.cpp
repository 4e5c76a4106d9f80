/*
 * Draws lines into a 16-bit image from a list of peaks, from one angle and distance, or from two
 * end points. Each list entry is turned into a distance and an angle, the line is cut with the
 * four image borders, and the two crossings left become a segment. Both segment functions share
 * one walker and differ only in the value they give a pixel. Nothing is kept between calls.
 */
#include "HoughLinien.h"

#include <cmath>
#include <cstdlib>
#include <cstddef>

namespace {

constexpr double kWinkelBereich = 3.9269908169872414; // 1.25 pi

// Walks the segment along its longer axis and hands each pixel inside the
// image to f.
template <class F>
void Segment(CI2Matrix* bild, int r0, int c0, int r1, int c1, F f)
{
    // Equal end points return here, which also keeps the divisions below from dividing by zero.
    if (!bild || !bild->data || (r0 == r1 && c0 == c1))
        return;
    const long long dr = (long long)r1 - r0, dc = (long long)c1 - c0;
    const int R = bild->rows, C = bild->columns;
    auto setze = [&](long long r, long long c) {
        if (r >= 0 && r < R && c >= 0 && c < C) {
            uint16_t& p = bild->data[std::size_t(r) * std::size_t(C) + std::size_t(c)];
            p = f(p);
        }
    };
    if (std::llabs(dc) < std::llabs(dr)) {
        const long long sg = dr > 0 ? 1 : -1;
        for (long long i = 0; i < std::llabs(dr); ++i)
            setze(r0 + i * sg, (i * sg) * dc / dr + c0);
    } else {
        const long long sg = dc > 0 ? 1 : -1;
        // The truncating division gives the other coordinate: from (0, 0) to row 2, column 5, the
        // columns 0 to 4 get the rows 0, 0, 0, 1, 1. Segments of equal row and column length take
        // this branch too.
        for (long long i = 0; i < std::llabs(dc); ++i)
            setze((i * sg) * dr / dc + r0, c0 + i * sg);
    }
}

struct Punkt {
    double zeile;
    double spalte;
};

// Integer part of v + 0.5, saturated: crossings of far-off lines must not
// reach an undefined conversion.
[[nodiscard]] int Runden(double v)
{
    const double w = v + 0.5;
    // The negated comparison also holds for NaN, which therefore becomes INT32_MIN.
    if (!(w > -2147483648.0))
        return INT32_MIN;
    if (!(w < 2147483647.0))
        return INT32_MAX;
    return int(w);
}

} // namespace

int LinieEinzeichnen(CI2Matrix* bild, int zeile0, int spalte0, int zeile1, int spalte1, int marke)
{
    Segment(bild, zeile0, spalte0, zeile1, spalte1,
            [marke](uint16_t p) { return uint16_t((unsigned(p) ^ unsigned(marke)) & 0x3fffu); });
    return 0;
}

int LinieSetzen(CI2Matrix* bild, int zeile0, int spalte0, int zeile1, int spalte1, int wert)
{
    Segment(bild, zeile0, spalte0, zeile1, spalte1, [wert](uint16_t) { return uint16_t(wert); });
    return 0;
}

int HoughLinieEinzeichnen(CI2Matrix* bild, double r, double theta, int marke, int xorSchalter, double toleranz)
{
    if (!bild || !bild->data || bild->rows < 1 || bild->columns < 1)
        return 0;
    const double R = bild->rows, C = bild->columns;
    const double c = std::cos(theta), s = std::sin(theta);
    // The point of the line nearest the centre. With 100 rows and columns, r = 10 and theta = 0 it
    // is x = 60, y = 50, and the crossings are (0, 60) and (99, 60) as row and column.
    const double x0 = C * 0.5 + c * r, y0 = R * 0.5 + s * r;
    // At most the four border crossings: a fixed array, so drawing takes no
    // memory and cannot fail after an earlier line of a list was drawn.
    Punkt p[4];
    std::size_t n = 0;
    if (c != 0.0) {
        const double oben = x0 + s * y0 / c;
        if (oben >= 0 && oben <= C - 1)
            p[n++] = {0, oben};
        const double unten = x0 - (R - 1 - y0) * s / c;
        if (unten >= 0 && unten <= C - 1)
            p[n++] = {R - 1, unten};
    }
    if (s != 0.0) {
        const double links = y0 + x0 * c / s;
        if (links >= 0 && links <= R - 1)
            p[n++] = {links, 0};
        const double rechts = y0 - (C - 1 - x0) * c / s;
        if (rechts >= 0 && rechts <= R - 1)
            p[n++] = {rechts, C - 1};
    }
    // Remove the later point of the last close pair, then look again.
    while (n > 1) {
        // A line through a corner is found on a row border and again on a column border. Each pass
        // drops one point, so the loop ends; with a tolerance of 0 no pair counts as close.
        std::size_t weg = 0;
        bool gefunden = false;
        for (std::size_t j = 0; j < n; ++j)
            for (std::size_t k = j + 1; k < n; ++k)
                if (std::fabs(p[j].zeile - p[k].zeile) < toleranz && std::fabs(p[j].spalte - p[k].spalte) < toleranz) {
                    weg = k;
                    gefunden = true;
                }
        if (!gefunden)
            break;
        for (std::size_t k = weg; k + 1 < n; ++k)
            p[k] = p[k + 1];
        --n;
    }
    if (n != 2)
        return 0;
    const int r0 = Runden(p[0].zeile), c0 = Runden(p[0].spalte), r1 = Runden(p[1].zeile), c1 = Runden(p[1].spalte);
    if (xorSchalter != 0)
        LinieEinzeichnen(bild, r0, c0, r1, c1, marke);
    else
        LinieSetzen(bild, r0, c0, r1, c1, marke);
    return 0;
}

int HoughLinienEinzeichnen(CI2Matrix* bild, const CPunktWertVektor* liste, int marke, int xorSchalter,
                           double toleranz)
{
    if (!liste || !liste->entries)
        return 0;
    const int W = liste->setting1;
    const int A = liste->setting2;
    const int n = liste->count < liste->capacity ? liste->count : liste->capacity;
    for (int i = 0; i < n; ++i) {
        const CPunktWert& e = liste->entries[std::size_t(i)];
        // The halving is in integers, like the column offset of the transform: with W = 201, bin
        // 100 gives r = 0.
        const double r = e.second - W / 2;
        // With A = 250, index 50 gives 0.25 pi; A = 0 takes angle 0 instead of dividing.
        const double theta = A != 0 ? e.first * kWinkelBereich / A : 0.0;
        HoughLinieEinzeichnen(bild, r, theta, marke, xorSchalter, toleranz);
    }
    return 0;
}
