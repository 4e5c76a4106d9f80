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

    int Bereitstellen(int rows, int columns);
    void Freigeben();
    bool Passt(int rows, int columns) const { return speicher && bild.rows == rows && bild.columns == columns; }
};

struct HilfsBildRGB {
    C3I2Matrizen bild;
    GrossPuffer<uint16_t> speicher[3];

    int Bereitstellen(int rows, int columns);
    void Freigeben();
    bool Passt(int rows, int columns) const
    {
        return speicher[0] && bild.rows == rows && bild.columns == columns;
    }
};

struct HilfsBildCI1 {
    C3I1Matrix bild;
    GrossPuffer<uint8_t> speicher;

    // Three bytes a pixel, four when alpha (alphaZustand) is above 0.
    int Bereitstellen(int rows, int columns, int alpha);
    void Freigeben();
    bool Passt(int rows, int columns, int alpha) const
    {
        return speicher && bild.rows == rows && bild.columns == columns && (bild.alphaZustand > 0) == (alpha > 0);
    }
};

// Bytes a pixel of an interleaved 8-bit colour image.
inline int BytesProPixel(const C3I1Matrix& b)
{
    return b.alphaZustand > 0 ? 4 : 3;
}
