#include "BMFlip.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

int BMFlip::GroessenSetzen(const CBereich& region, const int* quelleGroesse, const int* zielGroesse)
{
    bereich = &region;
    quelleRows = quelleGroesse ? quelleGroesse[0] : 0;
    quelleCols = quelleGroesse ? quelleGroesse[1] : 0;
    zielRows = zielGroesse ? zielGroesse[0] : 0;
    zielCols = zielGroesse ? zielGroesse[1] : 0;
    top = std::max(region.top, 0);
    left = std::max(region.left, 0);
    ausdehnung1 = std::min(zielRows, region.bottom - top + 1);
    ausdehnung2 = std::min(zielCols, region.right - left + 1);
    return 0;
}

namespace {

// The prepared block of a flip: the destination's row k takes the region's
// row k, or row ausdehnung1 - 1 - k with `oben` (upside down), each row
// copied as it is or, with `seitlich`, left to right reversed.
template <bool oben, bool seitlich>
void UmkehrBlock(const BMFlip& f, const CI2Matrix& src, CI2Matrix& dst)
{
    const std::size_t sc = std::size_t(src.columns);
    const int n = f.ausdehnung2;
    for (int k = 0; k < f.ausdehnung1; ++k) {
        uint16_t* out = dst.data + std::size_t(k) * std::size_t(dst.columns);
        const int zeile = oben ? f.top + f.ausdehnung1 - 1 - k : f.top + k;
        const uint16_t* in = src.data + std::size_t(zeile) * sc + std::size_t(f.left);
        if constexpr (seitlich) {
            for (int j = 0; j < n; ++j)
                out[j] = in[n - 1 - j];
        } else {
            std::memmove(out, in, std::size_t(n) * sizeof(uint16_t));
        }
    }
}

} // namespace

int BMFlip::BereichDrehen180(const CBereich& region, const CI2Matrix& src, CI2Matrix& dst)
{
    if (BereichVorbereiten(*this, region, src, dst, false))
        UmkehrBlock<true, true>(*this, src, dst);
    return 0;
}

int BMFlip::BereichZeilenUmkehren(const CBereich& region, const CI2Matrix& src, CI2Matrix& dst)
{
    if (BereichVorbereiten(*this, region, src, dst, false))
        UmkehrBlock<true, false>(*this, src, dst);
    return 0;
}

int BMFlip::BereichSpaltenUmkehren(const CBereich& region, const CI2Matrix& src, CI2Matrix& dst)
{
    if (BereichVorbereiten(*this, region, src, dst, false))
        UmkehrBlock<false, true>(*this, src, dst);
    return 0;
}

namespace {

// Bytes of a pixel: three in format 0 (four in a record with room for
// alpha), two in format 11.
[[nodiscard]] bool Passend(const C3I1Matrix& src, const C3I1Matrix& dst, int& pixelBytes)
{
    if (!src.data || !dst.data || src.rows <= 0 || src.columns <= 0 || src.rows != dst.rows ||
        src.columns != dst.columns || src.farbFormat != dst.farbFormat)
        return false;
    if (src.farbFormat == 0) {
        // Records with room for alpha hold four bytes a pixel; the two must
        // agree, or the rows would not line up.
        pixelBytes = src.alphaZustand > 0 ? 4 : 3;
        if ((dst.alphaZustand > 0 ? 4 : 3) != pixelBytes)
            return false;
    } else if (src.farbFormat == 11)
        pixelBytes = 2;
    else
        return false;
    return true;
}

// Reverses one row of pixels (format 0) or of four-byte groups with their
// luma bytes exchanged (format 11); an odd last pixel of a 4:2:2 row has no
// partner and moves to the front unchanged.
void ZeileUmkehren(const uint8_t* in, uint8_t* out, int cols, int pixelBytes)
{
    if (pixelBytes == 3 || pixelBytes == 4) {
        const std::size_t pb = std::size_t(pixelBytes);
        for (int x = 0; x < cols; ++x)
            std::memcpy(out + pb * std::size_t(cols - 1 - x), in + pb * std::size_t(x), pb);
        return;
    }
    const int gruppen = cols / 2;
    std::size_t o = 0;
    if (cols % 2) {
        std::memcpy(out, in + 4 * std::size_t(gruppen), 2);
        o = 2;
    }
    for (int g = gruppen - 1; g >= 0; --g, o += 4) {
        const uint8_t* q = in + 4 * std::size_t(g);
        out[o] = q[0];
        out[o + 1] = q[3];
        out[o + 2] = q[2];
        out[o + 3] = q[1];
    }
}

// Row y of the source goes to row y, or rows - 1 - y with `oben`, as it is
// or, with `seitlich`, reversed.
template <bool oben, bool seitlich>
[[nodiscard]] int FarbUmkehren(const C3I1Matrix& src, C3I1Matrix& dst)
{
    int pb = 0;
    if (!Passend(src, dst, pb))
        return 1;
    const std::size_t zeile = std::size_t(src.columns) * std::size_t(pb);
    for (int y = 0; y < src.rows; ++y) {
        const uint8_t* in = src.data + std::size_t(y) * zeile;
        uint8_t* out = dst.data + std::size_t(oben ? src.rows - 1 - y : y) * zeile;
        if constexpr (seitlich)
            ZeileUmkehren(in, out, src.columns, pb);
        else
            std::memcpy(out, in, zeile);
    }
    return 0;
}

} // namespace

[[nodiscard]] int SpaltenUmkehren(const C3I1Matrix& src, C3I1Matrix& dst)
{
    return FarbUmkehren<false, true>(src, dst);
}

[[nodiscard]] int ZeilenUmkehren(const C3I1Matrix& src, C3I1Matrix& dst)
{
    return FarbUmkehren<true, false>(src, dst);
}

[[nodiscard]] int Drehen180(const C3I1Matrix& src, C3I1Matrix& dst)
{
    return FarbUmkehren<true, true>(src, dst);
}
