/*
 * Sums or averages rectangular blocks of image samples into one target value each. Most public
 * kernels only choose how a block sum becomes a value and pass that rule to a shared grey or
 * colour loop; the offset pair uses a third loop that subtracts from each block column first.
 * These loops test the image data and let Plan settle the grid before the first write, so a
 * refusal leaves the target untouched. BlockSummeQuadratisch16 stands apart, with its own checks,
 * result codes and partial last blocks. No state outlives a call.
 */
#include "BlockBinning.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

// Size of the block grid. Plan keeps both counts within the target's size, so the loops index
// source and target without further tests.
struct Raster {
    int blockRows = 0;
    int blockCols = 0;
};

// Blocks that lie wholly in the used region, or a refusal code (< 0). The
// colour kernels' "too small" test compares the used width in bytes with
// the block width, which callers rely on; a block that does not fit is
// skipped either way.
[[nodiscard]] int Plan(int h, int w, int y0, int x0, int srcRows, int srcCols, int dstRows, int dstCols, bool colour, Raster& r)
{
    // The product is taken in 64 bits, so large sides cannot overflow the test for a single-pixel
    // block.
    if (h < 1 || w < 1 || static_cast<long long>(h) * w < 2 || y0 < 0 || x0 < 0)
        return -1;
    // Exclusive end of the used rows. With h = 2, y0 = 1, 9 source rows and 10 target rows it is
    // min(9, 21) = 9, which gives (9 - 1) / 2 = 4 blocks on rows 1 to 8. A negative target size
    // counts as 0.
    const long long Y = std::min<long long>(srcRows, y0 + static_cast<long long>(h) * std::max(dstRows, 0));
    const long long X = std::min<long long>(srcCols, x0 + static_cast<long long>(w) * std::max(dstCols, 0));
    if (Y < h || (colour ? 3 * X < w : X < w))
        return -2;
    // A start beyond the end makes the quotient zero or negative; max turns that into an empty
    // grid, which is refused below.
    r.blockRows = static_cast<int>(std::max(0LL, (Y - y0) / h));
    r.blockCols = static_cast<int>(std::max(0LL, (X - x0) / w));
    // A start past the source, or a colour block wider than the frame that
    // the byte test let through, leaves no whole block to write.
    if (r.blockRows == 0 || r.blockCols == 0)
        return -2;
    return 0;
}

// op(sum, count) gives the target value of one block (or channel) sum.
template <class Op>
[[nodiscard]] int Block16(int h, int w, int y0, int x0, const CI2Matrix& s, CI2Matrix& t, Op op)
{
    if (!s.data || !t.data)
        return -3;
    Raster r;
    if (const int k = Plan(h, w, y0, x0, s.rows, s.columns, t.rows, t.columns, false, r))
        return k;
    const std::size_t ss = std::size_t(s.columns), ts = std::size_t(t.columns);
    // Each block summed on its own, down its rows: the kernel takes no
    // memory, so the stripes of a parallel run cannot fail after others
    // wrote.
    for (int i = 0; i < r.blockRows; ++i) {
        // Rows follow each other without padding, so the column count is also the row stride.
        uint16_t* out = t.data + std::size_t(i) * ts;
        const uint16_t* zeile = s.data + std::size_t(y0 + h * i) * ss + std::size_t(x0);
        for (int j = 0; j < r.blockCols; ++j) {
            // 64 bits hold the block sum without wrapping; op alone decides how it is brought down
            // to 16 bits.
            uint64_t acc = 0;
            const uint16_t* p = zeile + std::size_t(j) * std::size_t(w);
            for (int y = 0; y < h; ++y, p += ss)
                for (int x = 0; x < w; ++x)
                    acc += p[x];
            out[j] = op(acc);
        }
    }
    return 0;
}

template <class Op>
[[nodiscard]] int BlockRGB(int h, int w, int y0, int x0, const C3I1Matrix& s, C3I1Matrix& t, Op op)
{
    if (!s.data || !t.data)
        return -3;
    // The loops below step three bytes a pixel, and a fourth byte would shift every later pixel
    // and row.
    if (s.alphaZustand != 0 || t.alphaZustand != 0)
        return -1;
    Raster r;
    if (const int k = Plan(h, w, y0, x0, s.rows, s.columns, t.rows, t.columns, true, r))
        return k;
    const std::size_t ss = 3 * std::size_t(s.columns), ts = 3 * std::size_t(t.columns);
    for (int i = 0; i < r.blockRows; ++i) {
        for (int j = 0; j < r.blockCols; ++j) {
            // The channels are summed apart, and op is applied to each one, so one channel can
            // saturate while the others do not.
            uint64_t sum[3] = {0, 0, 0};
            for (int y = 0; y < h; ++y) {
                const uint8_t* p = s.data + std::size_t(y0 + h * i + y) * ss + 3 * (std::size_t(x0) + std::size_t(j) * std::size_t(w));
                for (int x = 0; x < w; ++x)
                    for (int c = 0; c < 3; ++c)
                        sum[c] += p[3 * x + c];
            }
            uint8_t* o = t.data + std::size_t(i) * ts + 3 * std::size_t(j);
            for (int c = 0; c < 3; ++c)
                o[c] = op(sum[c]);
        }
    }
    return 0;
}

// Compares in 64 bits before the cast; casting first would turn a sum of 65536 into 0. The result
// fits because callers pass a top of at most 65535.
uint16_t Limit(uint64_t v, uint64_t top)
{
    return static_cast<uint16_t>(std::min(v, top));
}

[[nodiscard]] int BlockOffset(int maximum, bool saturateAt16Bit, int h, int w, int y0, int x0, int black, const CI2Matrix& s,
                CI2Matrix& t)
{
    if (!s.data || !t.data)
        return -3;
    Raster r;
    if (const int k = Plan(h, w, y0, x0, s.rows, s.columns, t.rows, t.columns, false, r))
        return k;
    // Must stay behind Plan, which has refused h below 1, since the next lines divide by hu.
    const unsigned hu = unsigned(h);
    const unsigned k = (hu / 2) * unsigned(black);
    // Offset taken from each block column. For h = 4 and black = 64, k = 128 and e = 128 - 32 - 0
    // = 96; for h = 3 and black = 100, k = 100 and e = 100 - 33 - 1 = 66. A block one row high has
    // k = 0, so nothing is subtracted.
    const uint64_t e = uint32_t(k - k / hu - k % hu);
    // maximum counts only in the limited form, where a negative value becomes 0 and every written
    // block is then 0.
    const uint64_t top = saturateAt16Bit ? 65535 : uint64_t(std::clamp(maximum, 0, 65535));
    const std::size_t ss = std::size_t(s.columns), ts = std::size_t(t.columns);
    bool saturated = false;
    for (int i = 0; i < r.blockRows; ++i) {
        const uint16_t* top0 = s.data + std::size_t(y0 + h * i) * ss + std::size_t(x0);
        for (int j = 0; j < r.blockCols; ++j) {
            uint64_t total = 0;
            for (int x = 0; x < w; ++x) {
                const uint16_t* p = top0 + std::size_t(j) * std::size_t(w) + std::size_t(x);
                uint64_t col = 0;
                for (int y = 0; y < h; ++y)
                    col += p[std::size_t(y) * ss];
                // The floor at 0 applies to each column, not to the block. With e = 96, column
                // sums of 90 and 200 give 0 + 104 = 104, where subtracting from the whole block
                // would give 98. The comparison also keeps the unsigned difference from wrapping.
                total += col > e ? col - e : 0;
            }
            if (total > top) {
                total = top;
                // Only noted here; the loop goes on, so the target is complete even when -4 is
                // returned.
                saturated = true;
            }
            t.data[std::size_t(i) * ts + std::size_t(j)] = static_cast<uint16_t>(total);
        }
    }
    return saturateAt16Bit && saturated ? -4 : 0;
}

} // namespace

int BlockMittelRGB24(int h, int w, int y0, int x0, const C3I1Matrix& source, C3I1Matrix& target)
{
    // Computed before Plan has checked the sides, so max keeps the divisor at least 1. Refused
    // sizes return before the division is reached.
    const uint64_t n = uint64_t(std::max(h, 1)) * uint64_t(std::max(w, 1));
    return BlockRGB(h, w, y0, x0, source, target, [n](uint64_t s) { return static_cast<uint8_t>(std::min<uint64_t>(s / n, 255)); });
}

int BlockSummeRGB24(int h, int w, int y0, int x0, const C3I1Matrix& source, C3I1Matrix& target)
{
    // Saturates instead of wrapping: four samples of 100 give 255, not 400 mod 256 = 144.
    return BlockRGB(h, w, y0, x0, source, target, [](uint64_t s) { return static_cast<uint8_t>(std::min<uint64_t>(s, 255)); });
}

int BlockMittel16(int h, int w, int y0, int x0, const CI2Matrix& source, CI2Matrix& target)
{
    const uint64_t n = uint64_t(std::max(h, 1)) * uint64_t(std::max(w, 1));
    // The quotient is cut off, not rounded: 11 over 4 samples gives 2. A mean of 16-bit samples
    // fits the cast without a limit.
    return Block16(h, w, y0, x0, source, target, [n](uint64_t s) { return static_cast<uint16_t>(s / n); });
}

int BlockSumme16(int h, int w, int y0, int x0, const CI2Matrix& source, CI2Matrix& target)
{
    return Block16(h, w, y0, x0, source, target, [](uint64_t s) { return Limit(s, 65535); });
}

int BlockSummeBegrenzt16(int maximum, int h, int w, int y0, int x0, const CI2Matrix& source, CI2Matrix& target)
{
    const uint64_t top = uint64_t(std::clamp(maximum, 0, 65535));
    return Block16(h, w, y0, x0, source, target, [top](uint64_t s) { return Limit(s, top); });
}

int BlockSummeQuadratisch16(int maximum, int h, int w, const CI2Matrix& source, CI2Matrix& target)
{
    // Shape errors are positive codes and are tested before the images, so a bad shape is reported
    // even when an image is missing.
    if (h != w)
        return 1;
    if (w < 2 || w > 4)
        return 2;
    if (!source.data || !target.data || source.rows < 1 || source.columns < 1)
        return -3;
    // Halves round up, so a last partial block counts; it sums only the
    // samples inside the source, and only as many values as the target
    // holds are written, at the target's own stride.
    const int outRows = std::min((2 * source.rows + w) / (2 * w), target.rows);
    // With w = 4, 10 columns give (20 + 4) / 8 = 3 blocks, the last one summing columns 8 and 9; 9
    // columns give 22 / 8 = 2 blocks, and column 8 is left out.
    const int outCols = std::min((2 * source.columns + w) / (2 * w), target.columns);
    const int top = std::max(maximum, 0);
    // 3, 7 or 15 for sides of 2, 3 or 4.
    const int bias = (1 << w) - 1;
    const std::size_t ss = std::size_t(source.columns), ts = std::size_t(target.columns);
    for (int i = 0; i < outRows; ++i) {
        const int yEnd = std::min(source.rows, w * i + w);
        for (int j = 0; j < outCols; ++j) {
            const int xEnd = std::min(source.columns, w * j + w);
            // An int is wide enough: 16 samples of 65535 make 1048560, and the factor 8 below is
            // applied to at most 9 samples.
            int sum = 0;
            for (int y = w * i; y < yEnd; ++y)
                for (int x = w * j; x < xEnd; ++x)
                    sum += source.data[std::size_t(y) * ss + std::size_t(x)];
            if (w == 3)
                sum = sum * 8 / 9;
            // The bias is added after the limit, so a value may exceed maximum: with maximum =
            // 1000 and w = 2, a sum of 5000 is stored as 1003. The outer min guards the 16-bit
            // cast.
            target.data[std::size_t(i) * ts + std::size_t(j)] = static_cast<uint16_t>(std::min(std::min(sum, top) + bias, 65535));
        }
    }
    return 0;
}

[[nodiscard]] int BlockSummeOffset16(int h, int w, int y0, int x0, int black, const CI2Matrix& source, CI2Matrix& target)
{
    // The 0 stands in the place of maximum, which BlockOffset ignores in this form.
    return BlockOffset(0, true, h, w, y0, x0, black, source, target);
}

[[nodiscard]] int BlockSummeOffsetBegrenzt16(int maximum, int h, int w, int y0, int x0, int black, const CI2Matrix& source,
                               CI2Matrix& target)
{
    // Reaching maximum is not reported here; -4 belongs to the saturating form.
    return BlockOffset(maximum, false, h, w, y0, x0, black, source, target);
}
