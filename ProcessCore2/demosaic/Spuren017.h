#pragma once

#include <cstddef>
#include <cstdint>

// The row loops of the 017 one-pass cells in vector lanes, into 8-bit RGB
// through a table and into three 16-bit planes. The scalar cell
// loops stay the reference and do rows narrower than a lane step (and all
// cells on targets without lanes); a lane step gives the bytes of the scalar
// cells it stands for, and reads no sample the scalar cells would not. A
// row's last step may do again cells the step before it did: they give the
// same values, which costs less than leaving them to the scalar loop.
//
// The lanes serve only settings where every clamped value is a table index
// already (0 <= lower clamp <= upper clamp <= 65535), which is every setting
// the development pipelines make; other settings keep the scalar loops.

// Which lanes the row loops may use, widest last.
enum class Spuren { Skalar = 0, Sse2 = 1, Avx2 = 2 };

// One row pair of cells: the cells x0, x0 + 2, ... below x1 at Bayer row y.
struct SpurenZeile {
    const uint16_t* daten;
    std::size_t spalten;
    // The table's low bytes, upper clamp + 1 of them: half the table's
    // size, so more of it stays in the first-level cache.
    const uint8_t* lut;
    int unten, oben;
    // Output byte 0 is the pixel of Bayer row oben0, column links0.
    uint8_t* aus;
    std::size_t ausZeilenBytes;
    int oben0, links0;
    // The ring of four rows of greens, row yy at (yy & 3) * spalten.
    uint16_t* gruen;
    int y, x0, x1;
};

// The cells of one row pair into planes: mosaic and planes at the row's
// first cell (a red site), their strides, values clamped to [lo, hi].
struct SpurenEbenen {
    const uint16_t* m;
    uint16_t* R;
    uint16_t* G;
    uint16_t* B;
    std::ptrdiff_t mc, pc;
    int lo, hi;
    int zellen;
};

// Each answers the first cell left for the scalar loop.
struct SpurenKerne {
    // The greens into the ring, and with 'ausgeben' the mosaic's own values
    // and the greens into the output.
    int (*eigene017)(const SpurenZeile& z, bool ausgeben);
    // Red and blue from the ring's greens into the output.
    int (*farben017)(const SpurenZeile& z);
    // The cells of the row pair, all of them where one step fits: every
    // green first, then red and blue, which read only greens of cells up to
    // their own. Answers the cells done.
    int (*ebenen017)(const SpurenEbenen& e);
};

// The widest lanes this processor runs, within the bound SpurenBegrenzen set.
Spuren SpurenGewaehlt();
// Bounds the lanes every later run chooses (tests compare the scalar loops
// with each width); not while a run is going on.
void SpurenBegrenzen(Spuren hoechste);
// The row loops of one width; nullptr for Skalar and for widths this build
// or this processor lacks.
const SpurenKerne* SpurenKerneFuer(Spuren s);
// The loops of the chosen width, or nullptr, for a clamp pair.
const SpurenKerne* SpurenKerneFuerKlemmen(int unten, int oben);
