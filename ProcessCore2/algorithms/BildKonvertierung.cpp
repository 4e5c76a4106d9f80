#include "BildKonvertierung.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

namespace {

uint64_t Breiter(uint32_t v, int bits, int s)
{
    s &= 31;
    return (uint64_t(v) << s) | uint64_t(v >> std::max(bits - s, 0));
}

uint8_t Schmaler8(uint32_t v, int s)
{
    return static_cast<uint8_t>(std::min<uint32_t>(v >> (s & 31), 255u));
}

template <class A, class B>
[[nodiscard]] bool Gleich(const A& a, const B& b)
{
    return a.rows > 0 && a.columns > 0 && a.rows == b.rows && a.columns == b.columns;
}

std::size_t Pixel(int rows, int cols)
{
    return std::size_t(rows) * std::size_t(cols);
}

[[nodiscard]] bool Ebenen(const C3I2Matrizen& m)
{
    return m.planes[0] && m.planes[1] && m.planes[2];
}

[[nodiscard]] bool Ebenen(const C3I1Matrizen& m)
{
    return m.planes[0] && m.planes[1] && m.planes[2];
}

// Plane that channel k of an interleaved pixel belongs to, or -1 for an
// order other than 0 and 1.
[[nodiscard]] int Kanal(int order, int k)
{
    if (order == 0)
        return k;
    if (order == 1)
        return 2 - k;
    return -1;
}

// Four bytes a pixel fit only a record that was given room for them.
[[nodiscard]] bool VierByte(const C3I1Matrix& m)
{
    return m.alphaZustand != 0;
}

template <class F>
[[nodiscard]] int AusEbenen(const C3I2Matrizen& src, C3I1Matrix& dst, int bytes, F wert)
{
    if (!Gleich(src, dst) || !Ebenen(src) || !dst.data || Kanal(dst.farbFormat, 0) < 0)
        return 1;
    if (bytes == 4 && !VierByte(dst))
        return 1;
    const std::size_t n = Pixel(src.rows, src.columns);
    for (std::size_t i = 0; i < n; ++i) {
        uint8_t* px = dst.data + std::size_t(bytes) * i;
        for (int k = 0; k < 3; ++k)
            px[k] = wert(src.planes[Kanal(dst.farbFormat, k)][i]);
        if (bytes == 4)
            px[3] = 255;
    }
    return 0;
}

// An 8-bit colour record holds three-byte pixels in state 0 and state 1
// (room for four, no channel yet) and four-byte pixels in state 2. Written
// from planes, a record with room for alpha gets four-byte pixels with an
// opaque alpha byte and so holds the channel (state 2), the layout the
// development facade gives its 8-bit outputs; other states are refused.
template <class F>
[[nodiscard]] int InSatz(const C3I2Matrizen& src, C3I1Matrix& dst, F wert)
{
    if (dst.alphaZustand < 0 || dst.alphaZustand > 2)
        return 1;
    const int r = AusEbenen(src, dst, dst.alphaZustand == 0 ? 3 : 4, wert);
    if (r == 0)
        dst.alphaZustand = dst.alphaZustand == 0 ? 0 : 2;
    return r;
}

[[nodiscard]] int InEbenen(const C3I1Matrix& src, C3I2Matrizen& dst, int bytes, int s)
{
    if (!Gleich(src, dst) || !Ebenen(dst) || !src.data || s < 0 || Kanal(src.farbFormat, 0) < 0)
        return 1;
    if (bytes == 4 && !VierByte(src))
        return 1;
    const std::size_t n = Pixel(src.rows, src.columns);
    for (std::size_t i = 0; i < n; ++i) {
        const uint8_t* px = src.data + std::size_t(bytes) * i;
        for (int k = 0; k < 3; ++k)
            dst.planes[Kanal(src.farbFormat, k)][i] = static_cast<uint16_t>(Breiter(px[k], 8, s));
    }
    return 0;
}

// Moves n three-byte pixels apart to four bytes, from the last one backwards
// so that no pixel is overwritten before it has moved.
void Aufweiten(uint8_t* p, std::size_t n)
{
    for (std::size_t i = n; i-- > 0;) {
        const uint8_t b0 = p[3 * i], b1 = p[3 * i + 1], b2 = p[3 * i + 2];
        p[4 * i] = b0;
        p[4 * i + 1] = b1;
        p[4 * i + 2] = b2;
        p[4 * i + 3] = 255;
    }
}

} // namespace

int Nach16Bit(const CI1Matrix& src, CI2Matrix& dst, int s)
{
    if (!Gleich(src, dst) || !src.data || !dst.data || s < 0)
        return 1;
    const std::size_t n = Pixel(src.rows, src.columns);
    for (std::size_t i = 0; i < n; ++i)
        dst.data[i] = static_cast<uint16_t>(std::min<uint64_t>(Breiter(src.data[i], 8, s), 65535));
    return 0;
}

[[nodiscard]] int Nach8Bit(const CI2Matrix& src, CI1Matrix& dst, int s)
{
    if (!Gleich(src, dst) || !src.data || !dst.data)
        return 1;
    const std::size_t n = Pixel(src.rows, src.columns);
    for (std::size_t i = 0; i < n; ++i)
        dst.data[i] = Schmaler8(src.data[i], s);
    return 0;
}

[[nodiscard]] int EbenenNach16Bit(const C3I1Matrizen& src, C3I2Matrizen& dst, int s)
{
    if (!Gleich(src, dst) || !Ebenen(src) || !Ebenen(dst) || s < 0)
        return 1;
    const std::size_t n = Pixel(src.rows, src.columns);
    for (int k = 0; k < 3; ++k)
        for (std::size_t i = 0; i < n; ++i)
            dst.planes[k][i] = static_cast<uint16_t>(Breiter(src.planes[k][i], 8, s));
    return 0;
}

[[nodiscard]] int NachRGB48(const C3I1Matrix& src, C3I2Matrix& dst, int s)
{
    if (!Gleich(src, dst) || !src.data || !dst.data || src.farbFormat != dst.farbFormat || s < 0)
        return 1;
    const std::size_t n = 3 * Pixel(src.rows, src.columns);
    for (std::size_t i = 0; i < n; ++i)
        dst.data[i] = static_cast<uint16_t>(Breiter(src.data[i], 8, s));
    return 0;
}

[[nodiscard]] int NachRGB888(const C3I2Matrizen& src, C3I1Matrix& dst, int s)
{
    return InSatz(src, dst, [s](uint16_t v) { return Schmaler8(v, s); });
}

[[nodiscard]] int EbenenAusRGB888(const C3I1Matrix& src, C3I2Matrizen& dst, int s)
{
    if (src.alphaZustand < 0 || src.alphaZustand > 2)
        return 1;
    return InEbenen(src, dst, src.alphaZustand == 2 ? 4 : 3, s);
}

[[nodiscard]] int NachRGBA8888(const C3I2Matrizen& src, C3I1Matrix& dst, int s)
{
    return AusEbenen(src, dst, 4, [s](uint16_t v) { return Schmaler8(v, s); });
}

[[nodiscard]] int EbenenAusRGBA8888(const C3I1Matrix& src, C3I2Matrizen& dst, int s)
{
    return InEbenen(src, dst, 4, s);
}

[[nodiscard]] int Nach32Bit(const CI2Matrix& src, CI4Matrix& dst, int s)
{
    if (!Gleich(src, dst) || !src.data || !dst.data || s < 0)
        return 1;
    const std::size_t n = Pixel(src.rows, src.columns);
    for (std::size_t i = 0; i < n; ++i)
        dst.data[i] = static_cast<int32_t>(static_cast<uint32_t>(Breiter(src.data[i], 16, s)));
    return 0;
}

[[nodiscard]] int Von32Bit(const CI4Matrix& src, CI2Matrix& dst, int s)
{
    if (!Gleich(src, dst) || !src.data || !dst.data)
        return 1;
    const std::size_t n = Pixel(src.rows, src.columns);
    for (std::size_t i = 0; i < n; ++i)
        dst.data[i] = static_cast<uint16_t>(std::min<uint32_t>(uint32_t(src.data[i]) >> (s & 31), 65535u));
    return 0;
}

[[nodiscard]] int EbenenAusRGB48(const C3I2Matrix& src, C3I2Matrizen& dst)
{
    if (!Gleich(src, dst) || !src.data || !Ebenen(dst) || src.farbFormat != 0)
        return 1;
    const std::size_t n = Pixel(src.rows, src.columns);
    for (std::size_t i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k)
            dst.planes[k][i] = src.data[3 * i + std::size_t(k)];
    return 0;
}

[[nodiscard]] int NachRGBA8888Kopie(const C3I1Matrix& src, C3I1Matrix& dst)
{
    if (!Gleich(src, dst) || !src.data || !dst.data || !VierByte(dst))
        return 1;
    const std::size_t n = Pixel(src.rows, src.columns);
    for (std::size_t i = 0; i < n; ++i) {
        std::memcpy(dst.data + 4 * i, src.data + 3 * i, 3);
        dst.data[4 * i + 3] = 255;
    }
    return 0;
}

[[nodiscard]] int BildKonvertierung8Nach16(const CI1Matrix& src, CI2Matrix& dst)
{
    if (src.rows != dst.rows || src.columns != dst.columns)
        return -1;
    // Widening by no bits repeats nothing into the low bits: the plain value.
    if (src.rows > 0 && src.columns > 0)
        Nach16Bit(src, dst, 0);
    return 0;
}

[[nodiscard]] int Nach16BitLut(const CI1Matrix& src, CI2Matrix& dst, const uint16_t* table)
{
    if (!Gleich(src, dst) || !src.data || !dst.data || !table)
        return 1;
    const std::size_t n = Pixel(src.rows, src.columns);
    for (std::size_t i = 0; i < n; ++i)
        dst.data[i] = table[src.data[i]];
    return 0;
}

[[nodiscard]] int KonvertierungRGB16NachRGB888Lut(const C3I2Matrizen& src, C3I1Matrix& dst, const uint16_t* table, int last)
{
    if (!table || last < 0)
        return 1;
    if (dst.alphaZustand == 0 && Gleich(src, dst) && Ebenen(src) && dst.data && Kanal(dst.farbFormat, 0) >= 0) {
        // The three-byte form on its own: plane pointers held in locals,
        // which the byte stores (that may alias anything) would otherwise
        // have reloaded from the record for every sample.
        const uint16_t* p0 = src.planes[Kanal(dst.farbFormat, 0)];
        const uint16_t* p1 = src.planes[Kanal(dst.farbFormat, 1)];
        const uint16_t* p2 = src.planes[Kanal(dst.farbFormat, 2)];
        uint8_t* px = dst.data;
        const std::size_t n = Pixel(src.rows, src.columns);
        const unsigned grenze = unsigned(last);
        auto wert = [table, grenze](unsigned v) { return static_cast<uint8_t>(table[v < grenze ? v : grenze]); };
        std::size_t i = 0;
        // Four pixels' twelve bytes go out as two stores, not twelve.
        for (; std::endian::native == std::endian::little && i + 4 <= n; i += 4, px += 12) {
            uint64_t q[4];
            for (std::size_t k = 0; k < 4; ++k)
                q[k] = uint64_t(wert(p0[i + k])) | uint64_t(wert(p1[i + k])) << 8 | uint64_t(wert(p2[i + k])) << 16;
            // Little-endian bytes: pixel k starts at bit 24 k of the twelve.
            const uint64_t lo = q[0] | q[1] << 24 | q[2] << 48;
            const uint32_t hi = uint32_t(q[2] >> 16 | q[3] << 8);
            std::memcpy(px, &lo, 8);
            std::memcpy(px + 8, &hi, 4);
        }
        for (; i < n; ++i, px += 3) {
            px[0] = wert(p0[i]);
            px[1] = wert(p1[i]);
            px[2] = wert(p2[i]);
        }
        return 0;
    }
    return InSatz(src, dst, [=](uint16_t v) {
        return static_cast<uint8_t>(table[std::min<int>(v, last)] & 0xff);
    });
}

[[nodiscard]] int InEbenenZerlegen(const C3I1Matrix& src, C3I1Matrizen& dst)
{
    if (!Gleich(src, dst) || !src.data || !Ebenen(dst))
        return 1;
    const std::size_t n = Pixel(src.rows, src.columns);
    if (src.farbFormat == 11) {
        // Pixel pairs share their chroma bytes; an odd last pixel has only
        // its own chroma byte and takes none from beyond the buffer.
        for (std::size_t i = 0; i + 1 < n; i += 2) {
            const uint8_t* g = src.data + 2 * i;
            dst.planes[2][i] = dst.planes[2][i + 1] = g[0];
            dst.planes[1][i] = g[1];
            dst.planes[1][i + 1] = g[3];
            dst.planes[0][i] = dst.planes[0][i + 1] = g[2];
        }
        if (n % 2) {
            const uint8_t* g = src.data + 2 * (n - 1);
            dst.planes[2][n - 1] = g[0];
            dst.planes[1][n - 1] = g[1];
            // Its plane 0 chroma is carried by the pair before it, the nearest
            // sample of that channel; a lone pixel has none and gets the
            // neutral chroma.
            dst.planes[0][n - 1] = n > 1 ? g[-2] : 128;
        }
        return 0;
    }
    if (src.farbFormat != 0 && src.farbFormat != 1 && src.farbFormat != 10)
        return 1;
    for (std::size_t i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k)
            dst.planes[k][i] = src.data[3 * i + std::size_t(k)];
    return 0;
}

int AlphaKanalAnlegen(C3I1Matrix& image, int)
{
    if (image.alphaZustand != 1 || !image.data || image.rows <= 0 || image.columns <= 0)
        return 1;
    Aufweiten(image.data, Pixel(image.rows, image.columns));
    image.alphaZustand = 2;
    return 0;
}

[[nodiscard]] int AlphaKanalEntfernen(C3I1Matrix& image, int)
{
    if (image.alphaZustand != 2 || !image.data || image.rows <= 0 || image.columns <= 0)
        return 1;
    const std::size_t n = Pixel(image.rows, image.columns);
    uint8_t* p = image.data;
    for (std::size_t i = 0; i < n; ++i) {
        const uint8_t b0 = p[4 * i], b1 = p[4 * i + 1], b2 = p[4 * i + 2];
        p[3 * i] = b0;
        p[3 * i + 1] = b1;
        p[3 * i + 2] = b2;
    }
    image.alphaZustand = 1;
    return 0;
}

[[nodiscard]] int Verschieben(C3I1Matrix& src, C3I1Matrix& dst)
{
    if (src.alphaZustand == 0)
        return 1;
    if (dst.data != src.data)
        std::free(dst.data);
    dst.data = src.data;
    dst.rows = src.rows;
    dst.columns = src.columns;
    dst.farbFormat = src.farbFormat;
    dst.alphaZustand = 1;
    if (dst.data && dst.rows > 0 && dst.columns > 0)
        Aufweiten(dst.data, Pixel(dst.rows, dst.columns));
    return 0;
}

[[nodiscard]] int KonvertierungBereich8Nach16(const CBereich& region, const CI1Matrix& src, CI2Matrix& dst, int s)
{
    const int t = region.top, l = region.left;
    // The corner must lie inside the source; rows and columns past the
    // source's end are cut off.
    if (s < 0 || !src.data || !dst.data || t < 0 || l < 0 || t >= src.rows || l >= src.columns)
        return 1;
    const int w = std::min(dst.columns, src.columns - l);
    const int h = std::min(dst.rows, src.rows - t);
    for (int r = 0; r < h; ++r) {
        const uint8_t* in = src.data + Pixel(t + r, src.columns) + std::size_t(l);
        uint16_t* out = dst.data + Pixel(r, dst.columns);
        for (int j = 0; j < w; ++j)
            out[j] = static_cast<uint16_t>(std::min<uint64_t>(Breiter(in[j], 8, s), 65535));
    }
    return 0;
}

int Kopieren(const C3I1Matrix& src, C3I1Matrix& dst)
{
    if (src.rows != dst.rows || src.columns != dst.columns || src.rows < 0 || src.columns < 0)
        return -1;
    dst.farbFormat = src.farbFormat;
    std::size_t bytes;
    if (src.farbFormat == 0)
        bytes = 3;
    else if (src.farbFormat == 11)
        bytes = 2;
    else
        return 1;
    // A record with room for alpha keeps four bytes a pixel: copying three
    // bytes a pixel would shift every row after the first.
    const std::size_t bs = src.farbFormat == 0 && src.alphaZustand > 0 ? 4 : bytes;
    const std::size_t bd = src.farbFormat == 0 && dst.alphaZustand > 0 ? 4 : bytes;
    const std::size_t pixel = Pixel(src.rows, src.columns);
    if (!pixel || !src.data || !dst.data || src.data == dst.data)
        return 0;
    if (bs == bd) {
        std::memcpy(dst.data, src.data, bs * pixel);
        return 0;
    }
    // Layouts differ: the colour bytes of each pixel; an alpha byte the target
    // has room for stays as it was.
    for (std::size_t i = 0; i < pixel; ++i)
        std::memcpy(dst.data + i * bd, src.data + i * bs, 3);
    return 0;
}

int Kopieren(const C3I2Matrizen& src, C3I2Matrizen& dst)
{
    if (src.rows != dst.rows || src.columns != dst.columns || src.rows < 0 || src.columns < 0)
        return -1;
    const std::size_t n = Pixel(src.rows, src.columns) * sizeof(uint16_t);
    for (int k = 0; k < 3; ++k)
        if (n && src.planes[k] && dst.planes[k] && src.planes[k] != dst.planes[k])
            std::memcpy(dst.planes[k], src.planes[k], n);
    return 0;
}
