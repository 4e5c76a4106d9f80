#pragma once

#include "BandRunner.h"
#include "CI2Matrix.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

// Band height for a row-wise pass over an image of this size: about 64
// bands, but never so few pixels a band that starting the threads costs
// more than the work they share.
[[nodiscard]] inline int BandHoehe(int rows, int columns)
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
    if (const int code = BandRunner{m.rows, BandHoehe(m.rows, m.columns)}.Run([&](int first, int end) {
        body(std::size_t(first) * C, std::size_t(end) * C);
        return 0;
    }))
        throw code;
}

// Copies plane von (its size) into nach in row bands on all cores.
inline void EbeneKopieren(const CI2Matrix& von, uint16_t* nach)
{
    const uint16_t* a = von.data;
    PixelBaender(von, [&](std::size_t s, std::size_t e) { std::memcpy(nach + s, a + s, (e - s) * sizeof(uint16_t)); });
}

// A pass that reads up to `halo` rows around each output row and treats
// the image's edges specially (mirrored windows, neighbours counted only
// inside the image), in row bands: each band runs pass(inView, outView) on
// its rows widened by the halo (at least minRows of them, which the pass
// needs to accept the view) into a band buffer, and only its own rows are
// copied out. Every row thus sees the neighbours of a whole-image pass, so
// any thread count gives the same bytes. Progress: columns units per row.
// The first failing band's code, or 0.
template <class Pass>
[[nodiscard]] int HaloBaender(const CI2Matrix& in, CI2Matrix& out, int halo, int minRows, AblaufUeberwachung* monitor,
                Pass&& pass)
{
    const int R = in.rows;
    const std::size_t C = std::size_t(in.columns);
    // A pass keeps about 2 halo rows of state per band (a filter's ring of
    // row sums, set up afresh in each band): bands of at least four times
    // that keep the set-up and the halo rows a small share of the work.
    const int band = std::max(BandHoehe(R, in.columns), 8 * halo + 8);
    return BandRunner{R, band, halo, in.columns}.Run(monitor, [&](int first, int end) {
        int a = std::max(0, first - halo), b = std::min(R, end + halo);
        if (b - a < minRows) {
            a = std::max(0, b - minRows);
            b = std::min(R, a + minRows);
        }
        if (a == 0 && b == R && first == 0 && end == R)
            return pass(in, out);
        // One buffer per thread, kept between passes: a fresh one per band
        // would cost more in page clearing than the band's filtering.
        thread_local std::vector<uint16_t> puffer;
        const std::size_t n = std::size_t(b - a) * C;
        if (puffer.size() < n)
            puffer.resize(n);
        const CI2Matrix iv{b - a, in.columns, in.data + std::size_t(a) * C};
        CI2Matrix ov{b - a, in.columns, puffer.data()};
        const int k = pass(iv, ov);
        if (k != 0)
            return k;
        std::memcpy(out.data + std::size_t(first) * C, puffer.data() + std::size_t(first - a) * C,
                    std::size_t(end - first) * C * sizeof(uint16_t));
        return 0;
    });
}

// Same rows and columns, both with samples.
[[nodiscard]] inline bool GleicheGroesse(const CI2Matrix* a, const CI2Matrix* b)
{
    return a && b && a->data && b->data && a->rows == b->rows && a->columns == b->columns;
}
