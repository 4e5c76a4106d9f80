/*
 * Copies one colour of a Bayer mosaic out to a half-size plane and back, smooths images with
 * binomial row kernels, and scales samples by a factor. Extraction and insertion check their
 * arguments first and then use the same index mapping in opposite directions, run in row bands
 * whose height KopierBand chooses. The two filters call the row kernels from top to bottom, giving
 * each row a kernel whose vertical reach still fits inside the image. No state is kept between
 * calls; results go to buffers the caller provides.
 */
#include "BayerFarbebenen.h"

#include "PixelBaender.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

[[nodiscard]] bool Valid(const CI2Matrix& m)
{
    return m.data && m.rows > 0 && m.columns > 0;
}

// Rows of the bands a copy between the plane and the mosaic runs in: one
// band when the two share memory, whose rows are then rewritten in the
// order one thread would.
[[nodiscard]] int KopierBand(const CI2Matrix& plane, const CI2Matrix& mosaic, int rows, int columns)
{
    // Address one past the last sample, taken as an integer because C++ leaves the order of
    // pointers into different arrays unspecified.
    const auto ende = [](const CI2Matrix& m) {
        return reinterpret_cast<std::uintptr_t>(m.data + std::size_t(m.rows) * std::size_t(m.columns));
    };
    // Buffers that merely touch count as separate, since the end address is exclusive.
    const bool getrennt = ende(plane) <= reinterpret_cast<std::uintptr_t>(mosaic.data) ||
                          ende(mosaic) <= reinterpret_cast<std::uintptr_t>(plane.data);
    return getrennt ? BandHoehe(rows, columns) : std::max(rows, 1);
}

} // namespace

int ExtractFarbebeneAusBayermatrix(int phase, const CI2Matrix& mosaic, CI2Matrix& plane)
{
    if (phase < 0 || phase > 3 || !Valid(mosaic) || !plane.data)
        return -1;
    // Halving drops an odd last row or column: a 5 x 7 mosaic gives 2 rows of 3 samples, and r0 +
    // 2 * i reaches row 3 at most.
    const int nr = mosaic.rows / 2;
    const int nc = mosaic.columns / 2;
    if (plane.rows < nr || plane.columns < nc)
        return -1;
    const int r0 = phase / 2;
    const int c0 = phase % 2;
    // Row i of the plane comes from one mosaic row: row bands on all cores.
    if (const int code = BandRunner{nr, KopierBand(plane, mosaic, nr, nc)}.Run([&](int first, int end) {
        for (int i = first; i < end; ++i) {
            // For phase 2, r0 is 1 and c0 is 0, so plane row 1 starts at mosaic row 3, column 0.
            const uint16_t* src = mosaic.data + std::size_t(r0 + 2 * i) * std::size_t(mosaic.columns) + c0;
            uint16_t* dst = plane.data + std::size_t(i) * std::size_t(plane.columns);
            for (int j = 0; j < nc; ++j)
                dst[j] = src[2 * j];
        }
        return 0;
    }))
        return code;
    return 0;
}

int InsertFarbebeneInBayermatrix(int phase, const CI2Matrix& plane, CI2Matrix& mosaic)
{
    if (phase < 0 || phase > 3 || !Valid(mosaic) || !plane.data)
        return -1;
    // The same share that the extraction takes, for every phase: an odd
    // phase of an even mosaic reaches its last row and column too, so a
    // round trip leaves no stale samples behind.
    const int nr = mosaic.rows / 2;
    const int nc = mosaic.columns / 2;
    if (plane.rows < nr || plane.columns < nc)
        return -1;
    const int r0 = phase / 2;
    const int c0 = phase % 2;
    if (const int code = BandRunner{nr, KopierBand(plane, mosaic, nr, nc)}.Run([&](int first, int end) {
        for (int i = first; i < end; ++i) {
            const uint16_t* src = plane.data + std::size_t(i) * std::size_t(plane.columns);
            // Only the sites of this phase are written; the other three sites of each 2 x 2 cell
            // keep their samples.
            uint16_t* dst = mosaic.data + std::size_t(r0 + 2 * i) * std::size_t(mosaic.columns) + c0;
            for (int j = 0; j < nc; ++j)
                dst[2 * j] = src[j];
        }
        return 0;
    }))
        return code;
    return 0;
}

int GaussZeile1x3(const uint16_t* in, uint16_t* out, int cols)
{
    if (cols <= 0)
        return 0;
    out[0] = in[0];
    // The two rows must not share memory: in[j - 1] is read after out[j - 1] was written. Samples
    // 10, 20, 40 give (10 + 40 + 40) >> 2 = 22.
    for (int j = 1; j < cols - 1; ++j)
        out[j] = static_cast<uint16_t>((in[j - 1] + 2 * in[j] + in[j + 1]) >> 2);
    out[cols - 1] = in[cols - 1];
    return 0;
}

int GaussZeile3x3(const uint16_t* in, uint16_t* out, int cols)
{
    if (cols <= 0)
        return 0;
    // The row length doubles as the stride, so the rows above and below must exist and follow
    // without padding.
    const uint16_t* up = in - cols;
    const uint16_t* dn = in + cols;
    auto v = [&](int j) { return int(up[j]) + 2 * int(in[j]) + int(dn[j]); };
    // The outer columns lack a side neighbour and keep only the vertical weights 1, 2, 1, which
    // sum to 4; the inner weights sum to 16.
    out[0] = static_cast<uint16_t>(v(0) >> 2);
    // The vertical sums slide along the row so that each is formed once.
    int a = v(0), b = cols > 1 ? v(1) : 0;
    for (int j = 1; j < cols - 1; ++j) {
        const int c = v(j + 1);
        out[j] = static_cast<uint16_t>((a + 2 * b + c) >> 4);
        a = b;
        b = c;
    }
    out[cols - 1] = static_cast<uint16_t>(v(cols - 1) >> 2);
    return 0;
}

int GaussZeile5x5(const uint16_t* in, uint16_t* out, int cols)
{
    if (cols <= 0)
        return 0;
    const std::ptrdiff_t s = cols;
    auto w = [&](int j) {
        return int(in[j - 2 * s]) + 4 * int(in[j - s]) + 6 * int(in[j]) + 4 * int(in[j + s]) + int(in[j + 2 * s]);
    };
    // The two outer columns on each side get just the vertical sum, whose weights add up to 16.
    out[0] = static_cast<uint16_t>(w(0) >> 4);
    if (cols > 1)
        out[1] = static_cast<uint16_t>(w(1) >> 4);
    // Filling the window reads columns 0 to 3 and the loop needs two neighbours on each side. The
    // weights add up to 256, and 256 * 65535 still fits in int.
    if (cols >= 5) {
        int w0 = w(0), w1 = w(1), w2 = w(2), w3 = w(3);
        for (int j = 2; j < cols - 2; ++j) {
            const int w4 = w(j + 2);
            out[j] = static_cast<uint16_t>((w0 + 4 * w1 + 6 * w2 + 4 * w3 + w4) >> 8);
            w0 = w1;
            w1 = w2;
            w2 = w3;
            w3 = w4;
        }
    }
    // With 3 columns this writes column 1 a second time with the same value.
    if (cols > 2)
        out[cols - 2] = static_cast<uint16_t>(w(cols - 2) >> 4);
    out[cols - 1] = static_cast<uint16_t>(w(cols - 1) >> 4);
    return 0;
}

int GaussFilterSchachbrett(const CI2Matrix& in, CI2Matrix& out)
{
    if (!Valid(in) || !Valid(out) || in.rows != out.rows || in.columns != out.columns)
        return 1;
    // Four rows keep the first two and the last two distinct; with exactly four, the 5 x 5 loop
    // below is empty.
    if (in.rows < 4 || in.columns < 5)
        return 1;
    const int rows = in.rows, cols = in.columns;
    auto src = [&](int r) { return in.data + std::size_t(r) * std::size_t(cols); };
    auto dst = [&](int r) { return out.data + std::size_t(r) * std::size_t(cols); };
    GaussZeile1x3(src(0), dst(0), cols);
    GaussZeile3x3(src(1), dst(1), cols);
    for (int r = 2; r < rows - 2; ++r)
        GaussZeile5x5(src(r), dst(r), cols);
    GaussZeile3x3(src(rows - 2), dst(rows - 2), cols);
    GaussZeile1x3(src(rows - 1), dst(rows - 1), cols);
    return 0;
}

int GaussFilterSchachbrett1(const CI2Matrix& in, CI2Matrix& out)
{
    if (!Valid(in) || !Valid(out) || in.rows != out.rows || in.columns != out.columns)
        return 1;
    // With two rows only the horizontal kernel runs, because neither row has neighbours on both
    // sides.
    if (in.rows < 2 || in.columns < 3)
        return 1;
    const int rows = in.rows, cols = in.columns;
    auto src = [&](int r) { return in.data + std::size_t(r) * std::size_t(cols); };
    auto dst = [&](int r) { return out.data + std::size_t(r) * std::size_t(cols); };
    GaussZeile1x3(src(0), dst(0), cols);
    for (int r = 1; r < rows - 1; ++r)
        GaussZeile3x3(src(r), dst(r), cols);
    GaussZeile1x3(src(rows - 1), dst(rows - 1), cols);
    return 0;
}

int GrauwertMultiplizieren(float factor, CI2Matrix& image)
{
    if (!Valid(image))
        return 0;
    const std::size_t n = image.Pixels();
    for (std::size_t i = 0; i < n; ++i) {
        const float t = float(image.data[i]) * factor;
        // Products beyond the int range keep the truncation's sign instead
        // of an undefined conversion.
        int v;
        // The negated comparison also sends NaN to 0.
        if (!(t > 0.0f))
            v = 0;
        else if (t >= 2147483648.0f)
            v = INT_MAX;
        else
            v = static_cast<int>(t);
        // The cast wraps and does not saturate: 40000 * 2 = 80000 is stored as 14464, while
        // INT_MAX is stored as 65535.
        image.data[i] = static_cast<uint16_t>(v);
    }
    return 0;
}
