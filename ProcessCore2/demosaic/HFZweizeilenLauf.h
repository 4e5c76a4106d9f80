#pragma once

#include "HFFarbinterpolation000.h"

#include <cstddef>

// The three-pass run shared by the classes with two output rows per input
// row: a cell of N input columns fills output rows Y and Y + 2 at two output
// columns (red at (y, x), greens at (y, x + e) and (y + 1, x), blue at
// (y + 1, x + e)); a green pass, a red and blue pass through colour
// differences, and a row pass that fills rows Y + 1 and Y + 3 with the mean
// of their neighbours. The green value and the red and blue blocks are
// virtual so that the members of the family replace them.
//
// The blue block fills the 2 x 2 block at the blue sample and so reaches
// one output column right of its cell and into the next row pair; values
// that would land beyond the planes are left out, and a next cell that lies
// beyond the mosaic, the planes or the area is replaced by the cell itself.
class HFZweizeilenLauf : public HFFarbinterpolationA000 {
public:
    HFZweizeilenLauf();

    // 1, or 0 without writing when the images or the grid do not fit.
    [[nodiscard]] virtual int Farbinterpolation(CBereich_Offset* region, CI2Matrix* bild, CI2Matrix* r, CI2Matrix* g,
                                  CI2Matrix* b);

    // Green at sample s (the cell's red or blue sample); the sample two
    // columns right is read at s[rechts2].
    [[nodiscard]] virtual int GruenWert(const uint16_t* s, int rechts2) const;
    // Red of the cell, and blue of the block at its blue sample.
    virtual int RotBlock();
    virtual int BlauBlock();

    // Cell step N, input columns per output column, and the offset e of the
    // cell's second column.
    int N = 6;
    int spaltenTeiler = 3;
    int e = 3;

protected:
    // The set-up of the two-rows classes on grid G with least start column L.
    void EinrichtenZweizeilig(int G, int L);
    // Points the cell members at row pair j, cell k.
    void Zelle(int j, int k);

    const uint16_t* zelle = nullptr;
    uint16_t* pr = nullptr;
    uint16_t* pg = nullptr;
    uint16_t* pb = nullptr;
    std::ptrdiff_t W = 0;
    std::ptrdiff_t S = 0;
    int spalte = 0;
    int ausSpalte = 0;
    // Output column C + 2 lies in the planes; the next cell's blue sample
    // and its green (C + 3) lie in the mosaic and the planes; the column
    // after the next cell's first lies in the mosaic.
    bool rechtsDa = false;
    bool naechstesBlauDa = false;
    bool blauRechtsDa = false;

    // Colour differences of red at this cell (rows Y and Y + 4) and the next.
    [[nodiscard]] int DR(int naechste) const
    {
        const uint16_t* z = zelle + naechste;
        const uint16_t* g = pg + (naechste ? 2 : 0);
        return (z[0] + z[2 * W] - g[0] - g[4 * S]) >> 1;
    }
    // The same for blue at rows Y + 2 and Y + 6.
    [[nodiscard]] int DB(bool naechste) const
    {
        const uint16_t* q = zelle + W + e + (naechste ? N : 0);
        const uint16_t* g = pg + 2 * S + 1 + (naechste ? 2 : 0);
        return (q[0] + q[2 * W] - g[0] - g[4 * S]) >> 1;
    }
};
