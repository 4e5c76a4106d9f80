#pragma once

#include "CI2Matrix.h"
#include "EntwicklungsSpeicher.h"

#include <cstdint>

// Scratch images of the development facade: the record the stages see and
// the buffer behind it, from the facade's allocator. Bereitstellen makes the
// buffer on first need and remakes it only when the size changes; 0, or 6
// when there is no memory (the image is then left without buffer and size,
// so that the next call allocates again) or the size is not a valid image
// size. The records never own their pixels: release them through the
// wrapper, never through the record's own Freigeben.
struct HilfsBildI2 {
    CI2Matrix bild;
    GrossPuffer<uint16_t> speicher;

    [[nodiscard]] int Bereitstellen(int rows, int columns);
    void Freigeben();
    [[nodiscard]] bool Passt(int rows, int columns) const { return speicher && bild.rows == rows && bild.columns == columns; }
};

struct HilfsBildRGB {
    C3I2Matrizen bild;
    GrossPuffer<uint16_t> speicher[3];

    [[nodiscard]] int Bereitstellen(int rows, int columns);
    void Freigeben();
    [[nodiscard]] bool Passt(int rows, int columns) const
    {
        return speicher[0] && bild.rows == rows && bild.columns == columns;
    }
};

struct HilfsBildCI1 {
    C3I1Matrix bild;
    GrossPuffer<uint8_t> speicher;

    // Three bytes a pixel, four when alpha (alphaZustand) is above 0.
    [[nodiscard]] int Bereitstellen(int rows, int columns, int alpha);
    void Freigeben();
    [[nodiscard]] bool Passt(int rows, int columns, int alpha) const
    {
        return speicher && bild.rows == rows && bild.columns == columns && (bild.alphaZustand > 0) == (alpha > 0);
    }
};

// The layout of an 8-bit colour record, for every writer of one: packed
// 4:2:2 (format 11) holds two bytes a pixel whatever its alpha state says,
// since its caller sized it for that; the others three, or four when the
// record has room for alpha.
[[nodiscard]] inline int BytesProPixel(const C3I1Matrix& b)
{
    if (b.farbFormat == 11)
        return 2;
    return b.alphaZustand > 0 ? 4 : 3;
}

// Whether the stages can write the record: they write three-byte pixels
// (the facade narrows an alpha record to those for the run), which neither
// a packed 4:2:2 record nor one of an alpha state the kit does not know
// has room or a known place for.
[[nodiscard]] inline bool AchtBitSchreibbar(const C3I1Matrix& b)
{
    return b.farbFormat != 11 && b.alphaZustand >= 0 && b.alphaZustand <= 2;
}

// Black in the record's own layout: no light in every colour format (the
// chroma bytes of the YUV formats at their middle), an opaque alpha byte in
// state 2, and the room past three-byte pixels in state 1 cleared too. A
// record whose layout is unknown is left as it is.
void Schwarz(C3I1Matrix& b);
