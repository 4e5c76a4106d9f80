/*
 * Gives the scratch images their buffers and blackens 8-bit colour records. Each Bereitstellen
 * keeps a buffer that still fits; otherwise it frees the old one first, checks the size, allocates
 * and only then fills in the record, so a failure leaves neither buffer nor size behind. Schwarz
 * works on a bare record and follows its layout fields.
 */
#include "HilfsBild.h"

#include <cstddef>
#include <cstring>

namespace {

// Pixels of a rows × columns image, or 0 when a size is not positive or the
// product does not fit.
std::size_t Pixel(int rows, int columns, std::size_t elem)
{
    if (rows <= 0 || columns <= 0)
        return 0;
    return BildBytes(rows, columns, elem) / elem;
}

// The buffer of a one-buffer image, proPixel elements a pixel, and the
// record's size and data.
template <class T, class Bild>
[[nodiscard]] int Anlegen(GrossPuffer<T>& speicher, Bild& bild, int rows, int columns, std::size_t proPixel)
{
    // The size is checked for whole pixels, so n * proPixel below cannot overflow: 10 × 20 pixels
    // of 3 bytes give n = 200 and 600 elements.
    const std::size_t n = Pixel(rows, columns, proPixel * sizeof(T));
    if (n == 0)
        return 6;
    speicher = EntwicklungPuffer<T>(n * proPixel);
    if (!speicher)
        return 6;
    bild.rows = rows;
    bild.columns = columns;
    bild.data = speicher.get();
    return 0;
}

}  // namespace

int HilfsBildI2::Bereitstellen(int rows, int columns)
{
    if (Passt(rows, columns))
        return 0;
    Freigeben();
    return Anlegen(speicher, bild, rows, columns, 1);
}

void HilfsBildI2::Freigeben()
{
    speicher.reset();
    bild = CI2Matrix{};
}

int HilfsBildRGB::Bereitstellen(int rows, int columns)
{
    if (Passt(rows, columns))
        return 0;
    Freigeben();
    const std::size_t n = Pixel(rows, columns, sizeof(uint16_t));
    if (n == 0)
        return 6;
    for (auto& p : speicher) {
        p = EntwicklungPuffer<uint16_t>(n);
        // A plane that cannot be had releases the earlier ones: Passt looks at the first plane
        // only, so the three must exist together or not at all.
        if (!p) {
            Freigeben();
            return 6;
        }
    }
    bild.Init(rows, columns, speicher[0].get(), speicher[1].get(), speicher[2].get());
    return 0;
}

void HilfsBildRGB::Freigeben()
{
    for (auto& p : speicher)
        p.reset();
    bild.Init(0, 0, nullptr, nullptr, nullptr);
}

int HilfsBildCI1::Bereitstellen(int rows, int columns, int alpha)
{
    // Passt only asks whether there is alpha, so states 1 and 2 share a four-byte buffer and the
    // record just takes the new state.
    if (Passt(rows, columns, alpha)) {
        bild.alphaZustand = alpha;
        return 0;
    }
    Freigeben();
    const int f = Anlegen(speicher, bild, rows, columns, alpha > 0 ? 4 : 3);
    if (f == 0)
        bild.alphaZustand = alpha;
    return f;
}

void HilfsBildCI1::Freigeben()
{
    speicher.reset();
    bild.rows = bild.columns = bild.farbFormat = bild.alphaZustand = 0;
    bild.data = nullptr;
}

void Schwarz(C3I1Matrix& b)
{
    if (!b.data || b.rows <= 0 || b.columns <= 0)
        return;
    const std::size_t n = std::size_t(b.rows) * std::size_t(b.columns);
    if (b.farbFormat == 11) {
        // Chroma then luma for every pixel.
        for (std::size_t i = 0; i < n; ++i) {
            b.data[2 * i] = 128;
            b.data[2 * i + 1] = 0;
        }
        return;
    }
    if (b.alphaZustand < 0 || b.alphaZustand > 2)
        return;
    // The kit's three-byte YUV keeps luma in the middle.
    const uint8_t pixel[4] = {uint8_t(b.farbFormat == 10 ? 128 : 0), 0, uint8_t(b.farbFormat == 10 ? 128 : 0), 255};
    const std::size_t breite = b.alphaZustand == 2 ? 4 : 3;
    // State 1 keeps its alpha room as a plane of n bytes behind the 3 * n colour bytes; state 2
    // has it as every fourth byte.
    if (b.alphaZustand == 1)
        std::memset(b.data + 3 * n, 0, n);
    for (std::size_t i = 0; i < n; ++i)
        std::memcpy(b.data + breite * i, pixel, breite);
}
