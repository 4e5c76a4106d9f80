#pragma once

#include "BandRunner.h"
#include "CI2Matrix.h"

#include <cstddef>

// Band height for a row-wise pass over an image of this size: about 64
// bands, but never so few pixels a band that starting the threads costs
// more than the work they share.
inline int BandHoehe(int rows, int columns)
{
    const int proBand = (1 << 14) / (columns > 0 ? columns : 1);
    return BandRunner::HeightFor(rows, 64, proBand > 16 ? proBand : 16);
}

// A pixel-wise pass over whole planes of m's size, in row bands on all
// cores: body(firstSample, endSample) gets the sample range of its rows.
// Pixel-wise bodies need no halo, so any band layout gives the same bytes.
template <class Body>
void PixelBaender(const CI2Matrix& m, Body&& body)
{
    const std::size_t C = std::size_t(m.columns);
    BandRunner{m.rows, BandHoehe(m.rows, m.columns)}.Run([&](int first, int end) {
        body(std::size_t(first) * C, std::size_t(end) * C);
        return 0;
    });
}

// Same rows and columns, both with samples.
inline bool GleicheGroesse(const CI2Matrix* a, const CI2Matrix* b)
{
    return a && b && a->data && b->data && a->rows == b->rows && a->columns == b->columns;
}
