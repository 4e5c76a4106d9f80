/*
 * Measures local brightness changes in an image and writes them to a target of equal size. The
 * public functions mostly just choose a distance or template variant; the shared kernels first
 * check the sizes with Passt, then fill the interior. The gradients also clear the border they
 * cannot compute, whereas the curvatures leave the first and last row alone. Only the gradient
 * magnitude runs in parallel bands, and only when source and target use different memory.
 */
#include "GradientKernel.h"

#include "PixelBaender.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

namespace {

// Two empty images of equal size match even without data pointers; as soon as there are pixels,
// both pointers are required.
[[nodiscard]] bool Passt(const CI2Matrix& s, const CI2Matrix& t)
{
    return s.rows == t.rows && s.columns == t.columns && (s.Pixels() == 0 || (s.data && t.data));
}

// Rows lie back to back without padding. The factors are widened before multiplying, so the offset
// of a large image does not overflow int.
uint16_t* Zeile(CI2Matrix& m, int r)
{
    return m.data + std::size_t(r) * std::size_t(m.columns);
}

const uint16_t* Zeile(const CI2Matrix& m, int r)
{
    return m.data + std::size_t(r) * std::size_t(m.columns);
}

// Zeroes the first and last n rows that exist.
void RaenderZeilen(CI2Matrix& t, int n)
{
    // The two border ranges may overlap in a low image: with 3 rows and n = 2, rows 0 and 1 meet
    // the first test and row 2 the second, so the whole image is cleared.
    for (int r = 0; r < t.rows; ++r)
        if (r < n || r >= t.rows - n)
            std::fill(Zeile(t, r), Zeile(t, r) + t.columns, uint16_t(0));
}

// Zeroes the first and last n columns that exist.
void RaenderSpalten(CI2Matrix& t, int n)
{
    for (int r = 0; r < t.rows; ++r) {
        uint16_t* o = Zeile(t, r);
        // The limits on both loops keep them inside the row when the image has fewer than n
        // columns.
        for (int c = 0; c < std::min(n, t.columns); ++c)
            o[c] = 0;
        for (int c = std::max(t.columns - n, 0); c < t.columns; ++c)
            o[c] = 0;
    }
}

[[nodiscard]] int Horizontal(const CI2Matrix& s, CI2Matrix& t, int d)
{
    if (!Passt(s, t))
        return -1;
    // The samples are promoted to int before subtracting, so the difference can be negative and
    // its magnitude still fits 16 bits.
    for (int r = 0; r < s.rows; ++r) {
        const uint16_t* p = Zeile(s, r);
        uint16_t* o = Zeile(t, r);
        for (int c = d; c < s.columns - d; ++c)
            o[c] = static_cast<uint16_t>(std::abs(p[c + d] - p[c - d]));
    }
    // Clearing comes last: if source and target share memory, the loop above still has to read
    // these columns.
    RaenderSpalten(t, d);
    return 0;
}

[[nodiscard]] int Vertikal(const CI2Matrix& s, CI2Matrix& t, int d)
{
    if (!Passt(s, t))
        return -1;
    for (int r = d; r < s.rows - d; ++r) {
        const uint16_t* up = Zeile(s, r - d);
        const uint16_t* dn = Zeile(s, r + d);
        uint16_t* o = Zeile(t, r);
        for (int c = 0; c < s.columns; ++c)
            o[c] = static_cast<uint16_t>(std::abs(dn[c] - up[c]));
    }
    // An image of at most 2d rows skips the loop above and is cleared completely here.
    RaenderZeilen(t, d);
    return 0;
}

[[nodiscard]] int Betrag(const CI2Matrix& s, CI2Matrix& t, int d)
{
    if (!Passt(s, t))
        return -1;
    // An empty image also takes the serial path below, where the loops find nothing to do.
    if (s.data != t.data && s.Pixels() > 0) {
        // Each row reads the source only, so row bands on all cores give the
        // bytes of one thread; border rows and columns as below.
        const std::size_t C = std::size_t(s.columns);
        if (const int code = BandRunner{s.rows, BandHoehe(s.rows, s.columns), d}.Run([&](int first, int end) {
            for (int r = first; r < end; ++r) {
                uint16_t* o = Zeile(t, r);
                // Border rows are recognised by their position in the image, not in the band, so a
                // band edge inside the image leaves no zero line.
                if (r < d || r >= s.rows - d) {
                    std::fill(o, o + C, uint16_t(0));
                    continue;
                }
                const uint16_t* up = Zeile(s, r - d);
                const uint16_t* p = Zeile(s, r);
                const uint16_t* dn = Zeile(s, r + d);
                for (int c = d; c < s.columns - d; ++c)
                    o[c] = static_cast<uint16_t>((std::abs(dn[c] - up[c]) >> 1) + std::abs(p[c + d] - p[c - d]));
                std::fill(o, o + std::min(d, s.columns), uint16_t(0));
                std::fill(o + std::max(s.columns - d, 0), o + C, uint16_t(0));
            }
            return 0;
        }))
            return code;
        return 0;
    }
    // In place, a row reads source rows that the rows above it have already
    // rewritten: that order holds on one thread only.
    for (int r = d; r < s.rows - d; ++r) {
        const uint16_t* up = Zeile(s, r - d);
        const uint16_t* p = Zeile(s, r);
        const uint16_t* dn = Zeile(s, r + d);
        uint16_t* o = Zeile(t, r);
        // The left neighbour is also a finished result once c reaches 2d, so the column order
        // matters here too. With a vertical difference of 60 and a horizontal one of 25, the pixel
        // becomes 30 + 25 = 55.
        for (int c = d; c < s.columns - d; ++c)
            o[c] = static_cast<uint16_t>((std::abs(dn[c] - up[c]) >> 1) + std::abs(p[c + d] - p[c - d]));
    }
    RaenderZeilen(t, d);
    RaenderSpalten(t, d);
    return 0;
}

// Curvature terms at flat index k, neighbours by flat offsets; reads
// outside 0 .. n - 1 take the nearest end sample of the image.
template <bool Diagonal, bool Harmonisch>
[[nodiscard]] int Kruemmung(const CI2Matrix& s, CI2Matrix& t)
{
    if (!Passt(s, t))
        return -1;
    // Signed types are needed because the neighbour offsets are negative and an index may drop
    // below 0 before it is clamped.
    const std::ptrdiff_t cols = s.columns;
    const std::ptrdiff_t n = std::ptrdiff_t(s.Pixels());
    const uint16_t* p = s.data;
    // First differences of the one direction pair (a, b) and of the other (e, f).
    const std::ptrdiff_t a = Diagonal ? -cols - 1 : -1, b = Diagonal ? cols + 1 : 1;
    // For 100 columns the diagonal pairs are -101 / +101 and -99 / +99, the axis pairs -1 / +1 and
    // -100 / +100.
    const std::ptrdiff_t e = Diagonal ? -cols + 1 : -cols, f = Diagonal ? cols - 1 : cols;
    auto wert = [&](std::ptrdiff_t k, auto lese) {
        const int c = p[k];
        const int x1 = lese(k + a), x2 = lese(k + b), y1 = lese(k + e), y2 = lese(k + f);
        // The sum equals twice the larger distance of the two neighbours from the centre: for c =
        // 10 with neighbours 13 and 8 it is 1 + 5 = 6.
        const int u = std::abs(x1 + x2 - 2 * c) + std::abs(x1 - x2);
        const int v = std::abs(y1 + y2 - 2 * c) + std::abs(y1 - y2);
        // With u = 6 and v = 2 the harmonic form gives 24 / 8 = 3, the plain one 8. If just one
        // direction is flat, the harmonic result is 0. The test for a zero sum prevents a division
        // by zero, and 2LL keeps the product from overflowing int.
        if constexpr (Harmonisch)
            return u + v < 1 ? 1 : int(2LL * u * v / (u + v));
        else
            return u + v;
    };
    auto direkt = [&](std::ptrdiff_t k) { return int(p[k]); };
    // Needed for the diagonals: at row 1, column 0 the offset -cols - 1 leads to index -1, which
    // reads sample 0 instead.
    auto begrenzt = [&](std::ptrdiff_t k) { return int(p[std::clamp<std::ptrdiff_t>(k, 0, n - 1)]); };
    for (int r = 1; r < s.rows - 1; ++r) {
        const std::ptrdiff_t k0 = std::ptrdiff_t(r) * cols;
        uint16_t* o = Zeile(t, r);
        // Only the first and last sample of a row can reach past the image.
        o[0] = static_cast<uint16_t>(wert(k0, begrenzt));
        for (std::ptrdiff_t c = 1; c < cols - 1; ++c)
            o[c] = static_cast<uint16_t>(wert(k0 + c, direkt));
        // In a one-column image the first sample is also the last and is already done.
        if (cols > 1)
            o[cols - 1] = static_cast<uint16_t>(wert(k0 + cols - 1, begrenzt));
    }
    return 0;
}

} // namespace

int GradientHorizontal(const CI2Matrix& source, CI2Matrix& target)
{
    return Horizontal(source, target, 1);
}

int GradientHorizontalBM(const CI2Matrix& source, CI2Matrix& target)
{
    return Horizontal(source, target, 2);
}

int GradientVertikal(const CI2Matrix& source, CI2Matrix& target)
{
    return Vertikal(source, target, 1);
}

int GradientVertikalBM(const CI2Matrix& source, CI2Matrix& target)
{
    return Vertikal(source, target, 2);
}

[[nodiscard]] int GradientDiagonal(const CI2Matrix& source, CI2Matrix& target)
{
    if (!Passt(source, target))
        return -1;
    // Compares the two diagonals of the 2 x 2 cell ending at (r, c). With 10, 50 above 20, 90 the
    // result is |50 - 20| / 2 + |10 - 90| = 95.
    for (int r = 1; r < source.rows; ++r) {
        const uint16_t* up = Zeile(source, r - 1);
        const uint16_t* p = Zeile(source, r);
        uint16_t* o = Zeile(target, r);
        for (int c = 1; c < source.columns; ++c)
            o[c] = static_cast<uint16_t>((std::abs(up[c] - p[c - 1]) >> 1) + std::abs(up[c - 1] - p[c]));
    }
    // Row 0 and column 0 are cleared only after the loop, which reads them as neighbours.
    if (target.rows > 0)
        std::fill(Zeile(target, 0), Zeile(target, 0) + target.columns, uint16_t(0));
    for (int r = 0; r < target.rows && target.columns > 0; ++r)
        Zeile(target, r)[0] = 0;
    return 0;
}

int GradientenBetrag(const CI2Matrix& source, CI2Matrix& target)
{
    return Betrag(source, target, 1);
}

int GradientenBetragBM(const CI2Matrix& source, CI2Matrix& target)
{
    return Betrag(source, target, 2);
}

int KruemmungHV(const CI2Matrix& source, CI2Matrix& target)
{
    // The first template argument selects diagonal instead of axis neighbours, the second the
    // harmonic combination instead of the sum.
    return Kruemmung<false, false>(source, target);
}

int KruemmungHVHarmonisch(const CI2Matrix& source, CI2Matrix& target)
{
    return Kruemmung<false, true>(source, target);
}

int KruemmungDiagonal(const CI2Matrix& source, CI2Matrix& target)
{
    return Kruemmung<true, false>(source, target);
}

int KruemmungDiagonalHarmonisch(const CI2Matrix& source, CI2Matrix& target)
{
    return Kruemmung<true, true>(source, target);
}
