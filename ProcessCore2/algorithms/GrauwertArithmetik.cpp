/*
 * Combines or rescales grey images pixel by pixel: inversion, bitwise AND and OR, range
 * stretching, differences on a checkerboard of sites, and a weighted mean. An output pixel depends
 * on the inputs at the same position plus a few image-wide numbers, so results can overwrite an
 * input. The three BMGruenDifferenz functions share one traversal and supply only the formula per
 * site. Return values are not uniform: depending on the function, refused images give 1 or -1.
 */
#include "GrauwertArithmetik.h"

#include "BandRunner.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <type_traits>

// Images without pixels count as invalid, so the functions below may rely on at least one row and
// one column.
[[nodiscard]] bool BildGueltig(const CI2Matrix* m)
{
    return m && m->data && m->rows > 0 && m->columns > 0;
}

[[nodiscard]] bool GleicheBilder(const CI2Matrix* a, const CI2Matrix* b)
{
    return BildGueltig(a) && BildGueltig(b) && a->rows == b->rows && a->columns == b->columns;
}

int BildInvertieren(int m, CI2Matrix* image)
{
    if (!BildGueltig(image))
        return 1;
    uint16_t* p = image->data;
    const std::size_t n = image->Pixels();
    // A limit not above 0 is replaced by the image's own maximum: with a maximum of 200, a 50
    // becomes 150. With a given limit of 100, samples above 100 become 0.
    if (m <= 0)
        m = *std::max_element(p, p + n);
    for (std::size_t i = 0; i < n; ++i)
        p[i] = static_cast<uint16_t>(std::max(m - int(p[i]), 0));
    // The answer is 1 for a refused image as well, so it does not tell the caller whether anything
    // was inverted.
    return 1;
}

int BildUndPixelweise(const CI2Matrix* a, CI2Matrix* b)
{
    if (!GleicheBilder(a, b))
        return -1;
    const std::size_t n = a->Pixels();
    // The second image is both operand and result; a 0 in the first clears the pixel, a 65535
    // keeps it.
    for (std::size_t i = 0; i < n; ++i)
        b->data[i] = static_cast<uint16_t>(a->data[i] & b->data[i]);
    return 0;
}

int BildOderPixelweise(const CI2Matrix* a, CI2Matrix* b)
{
    if (!GleicheBilder(a, b))
        return -1;
    const std::size_t n = a->Pixels();
    for (std::size_t i = 0; i < n; ++i)
        b->data[i] = static_cast<uint16_t>(a->data[i] | b->data[i]);
    return 0;
}

int DynamikbereichAnpassungRGB(int low, int high, C3I2Matrizen* planes)
{
    if (low >= high || !planes || planes->rows <= 0 || planes->columns <= 0)
        return 1;
    int n = 0;
    // Finds the number of fraction bits for the fixed-point factor: the smallest n with 2^n not
    // below high, so 10 for high = 1023.
    while (n < 31 && (int64_t(1) << n) < high)
        ++n;
    // 64-bit so that a narrow range [low, high] cannot overflow the factor.
    const int64_t f = static_cast<int64_t>(double(high) / (double(high) - double(low)) * double(int64_t(1) << n));
    // Half a unit of the last place makes the shift round to nearest. For low = 64 and high = 1023
    // the factor is 1092, and a sample of 543 gives (479 * 1092 + 512) >> 10 = 511.
    const int64_t half = n > 0 ? (int64_t(1) << (n - 1)) : 0;
    const std::size_t count = std::size_t(planes->rows) * std::size_t(planes->columns);
    for (uint16_t* p : planes->planes) {
        if (!p)
            continue;
        for (std::size_t i = 0; i < count; ++i) {
            // Samples at or below low end up at 0, and those above high are limited to high
            // further down.
            const int64_t d = std::max<int64_t>(int64_t(p[i]) - low, 0);
            const int64_t r = (d * f + half) >> n;
            p[i] = static_cast<uint16_t>(std::min<int64_t>(high, r));
        }
    }
    return 0;
}

namespace {

template <class Site>
[[nodiscard]] int GruenDifferenzMuster(int phase, const CI2Matrix* a, const CI2Matrix* b, CI2Matrix* c, Site site)
{
    if (!GleicheBilder(a, b) || !GleicheBilder(a, c))
        return 1;
    // A negative phase keeps the parity of its magnitude.
    const int p = std::abs(phase % 2);
    const int cols = a->columns;
    const uint16_t* pa = a->data;
    const uint16_t* pb = b->data;
    uint16_t* pc = c->data;
    // Each sample stands alone (c may be a or b), so the rows run in bands;
    // within a row the sites alternate, taken in pairs so that the kind of
    // each is known without a test.
    if (const int code = BandRunner{a->rows, BandRunner::HeightFor(a->rows), 0}.Run([&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const std::size_t row = std::size_t(y) * std::size_t(cols);
            const uint16_t* za = pa + row;
            const uint16_t* zb = pb + row;
            uint16_t* zc = pc + row;
            int x = 0;
            // A site counts as a colour site when x + y + p is odd. With phase 0, row 0 therefore
            // starts on the other kind and row 1 on a colour site; an odd phase swaps them.
            if (((y + p) & 1) != 0) {
                // The row starts on a colour site: take it alone.
                site(std::true_type{}, int(za[0]), int(zb[0]), zc[0]);
                x = 1;
            }
            for (; x + 1 < cols; x += 2) {
                // The kind is passed as a type, so the formula picks its branch at compile time.
                site(std::false_type{}, int(za[x]), int(zb[x]), zc[x]);
                site(std::true_type{}, int(za[x + 1]), int(zb[x + 1]), zc[x + 1]);
            }
            // A single site left at the end of the row is of the non-colour kind, because the
            // pairs end on a colour site.
            if (x < cols)
                site(std::false_type{}, int(za[x]), int(zb[x]), zc[x]);
        }
        return 0;
    }))
        return code;
    return 0;
}

} // namespace

int BMGruenDifferenz(int phase, int offset, const CI2Matrix* a, const CI2Matrix* b, CI2Matrix* c)
{
    // Colour sites store the signed difference shifted by offset: 300 against 450 with offset 1000
    // gives 850. The other sites store the plain magnitude, 150. The 64-bit sum keeps a large
    // offset from overflowing.
    return GruenDifferenzMuster(phase, a, b, c, [offset](auto colour, int va, int vb, uint16_t& out) {
        if constexpr (decltype(colour)::value)
            out = static_cast<uint16_t>(int64_t(va) + offset - vb);
        else
            out = static_cast<uint16_t>(std::abs(va - vb));
    });
}

int BMGruenDifferenz1(int phase, int offset, const CI2Matrix* a, const CI2Matrix* b, CI2Matrix* c)
{
    // Moves a colour sample towards offset by vb without passing it. With offset 1000, 1200 and
    // 150 give 1050, 1200 and 300 give 1000, and 900 and 50 give 950. The other sites of c keep
    // their values.
    return GruenDifferenzMuster(phase, a, b, c, [offset](auto colour, int va, int vb, uint16_t& out) {
        if constexpr (decltype(colour)::value)
            out = static_cast<uint16_t>(va > offset ? std::max(va - vb, offset) : std::min(va + vb, offset));
    });
}

[[nodiscard]] int BMGruenDifferenz2(int phase, int offset, const CI2Matrix* a, const CI2Matrix* b, CI2Matrix* c)
{
    // Here the shifted difference goes to the non-colour sites, and the colour sites of c stay as
    // they are.
    return GruenDifferenzMuster(phase, a, b, c, [offset](auto colour, int va, int vb, uint16_t& out) {
        if constexpr (!decltype(colour)::value)
            out = static_cast<uint16_t>(int64_t(va) + offset - vb);
    });
}

int GewichtetesMittelBerechnen(int wA, int wB, const CI2Matrix* a, const CI2Matrix* b, CI2Matrix* target)
{
    // Negative weights count as 0; if both are then 0, the plain average is taken, which also
    // keeps the divisor above 0.
    wA = std::max(wA, 0);
    wB = std::max(wB, 0);
    if (wA == 0 && wB == 0)
        wA = wB = 1;
    if (!GleicheBilder(a, b) || !GleicheBilder(a, target))
        return -1;
    const int64_t s = int64_t(wA) + int64_t(wB);
    // Adding half the divisor rounds to nearest: weights 3 and 1 on samples 10 and 13 give (43 +
    // 2) / 4 = 11.
    const int64_t h = s >> 1;
    const std::size_t n = a->Pixels();
    const uint16_t* pa = a->data;
    const uint16_t* pb = b->data;
    uint16_t* out = target->data;
    if (s <= 0x7fff) {
        // The running mean of the dark-frame search folds many megapixels per
        // frame. The numerator stays below 2^31, so (num + 0.5) * (1 / s) lies
        // at least 0.5 / s away from every integer and its truncation is the
        // exact integer quotient, but needs no integer division per pixel.
        const double inv = 1.0 / double(s);
        // At the largest divisor, 32767, the numerator reaches at most 32767 * 65535 + 16383 =
        // 2147401728, which still fits int.
        const int ia = wA, ib = wB, ih = int(h);
        for (std::size_t i = 0; i < n; ++i) {
            const int num = ia * int(pa[i]) + ib * int(pb[i]) + ih;
            out[i] = static_cast<uint16_t>(int((double(num) + 0.5) * inv));
        }
        return 0;
    }
    // Larger weights need 64-bit products and a true division. The weights add up to s, so the
    // quotient cannot exceed 65535.
    for (std::size_t i = 0; i < n; ++i) {
        const int64_t num = int64_t(wA) * pa[i] + int64_t(wB) * pb[i] + h;
        out[i] = static_cast<uint16_t>(num / s);
    }
    return 0;
}
