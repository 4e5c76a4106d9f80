/*
 * Resamples 16-bit images with three independent kernels: picking single pixels at a fixed step,
 * repeating pixels into squares, and a weighted reduction of 3 x 3 blocks to 2 x 2. Each checks
 * its arguments before the first write, then works row by row on the caller's buffers and returns
 * a status code. Rows lie without padding, so the column count is also the stride.
 */
#include "BildSkalierung.h"

#include <algorithm>
#include <cstddef>

int BildUnterabtasten(int step, int y0, int x0, const CI2Matrix& s, CI2Matrix& t)
{
    if (step < 1 || y0 < 0 || x0 < 0)
        return -1;
    if (!s.data || !t.data || t.rows < 1 || t.columns < 1)
        return -2;
    // The product is formed in 64 bits, as step * t.rows may exceed int. With 10 source rows, y0 =
    // 1 and step = 4, m is at most 9 and gives 2 rows, 1 and 5; row 9 is left out because its step
    // is incomplete.
    const long long m = std::min<long long>(s.rows - y0, static_cast<long long>(step) * t.rows);
    const long long n = std::min<long long>(s.columns - x0, static_cast<long long>(step) * t.columns);
    const int rows = m > 0 ? static_cast<int>(m / step) : 0;
    const int cols = n > 0 ? static_cast<int>(n / step) : 0;
    for (int i = 0; i < rows; ++i) {
        const uint16_t* in = s.data + std::size_t(y0 + i * step) * std::size_t(s.columns) + std::size_t(x0);
        uint16_t* out = t.data + std::size_t(i) * std::size_t(t.columns);
        for (int j = 0; j < cols; ++j)
            out[j] = in[std::size_t(j) * std::size_t(step)];
    }
    return 0;
}

int PixelWiederholen(int k, const CI2Matrix& s, CI2Matrix& t)
{
    if (k < 1 || !s.data || !t.data || s.rows < 1 || s.columns < 1 ||
        static_cast<long long>(t.rows) != static_cast<long long>(k) * s.rows ||
        static_cast<long long>(t.columns) != static_cast<long long>(k) * s.columns)
        return -1;
    const std::size_t tc = std::size_t(t.columns);
    for (int y = 0; y < s.rows; ++y) {
        const uint16_t* in = s.data + std::size_t(y) * std::size_t(s.columns);
        uint16_t* first = t.data + std::size_t(k) * std::size_t(y) * tc;
        for (int x = 0; x < s.columns; ++x)
            std::fill_n(first + std::size_t(k) * std::size_t(x), k, in[x]);
        // Only the first of the k target rows is expanded pixel by pixel; the others copy it.
        for (int r = 1; r < k; ++r)
            std::copy(first, first + tc, first + std::size_t(r) * tc);
    }
    return 0;
}

int Verkleinern2DrittelBlock(int y0, int x0, const CI2Matrix& s, CI2Matrix& t)
{
    if (!s.data || !t.data || t.rows < 1 || t.columns < 1)
        return -2;
    if (y0 < 0 || x0 < 0)
        return -1;
    // Whole blocks only: a block needs three source rows and columns and a
    // 2 x 2 cell in the target.
    const int blockRows = std::max(0, std::min((s.rows - y0) / 3, t.rows / 2));
    const int blockCols = std::max(0, std::min((s.columns - x0) / 3, t.columns / 2));
    const std::size_t ss = std::size_t(s.columns), ts = std::size_t(t.columns);
    for (int i = 0; i < blockRows; ++i) {
        const uint16_t* r0 = s.data + std::size_t(y0 + 3 * i) * ss + std::size_t(x0);
        const uint16_t* r1 = r0 + ss;
        const uint16_t* r2 = r1 + ss;
        uint16_t* o0 = t.data + std::size_t(2 * i) * ts;
        uint16_t* o1 = o0 + ts;
        for (int j = 0; j < blockCols; ++j) {
            const int c = 3 * j;
            const int m = r1[c + 1];
            // The weights 9 + 3 + 3 + 1 sum to 16, so the shift by 4 keeps the result within 16
            // bits. Corner 10, edges 20 and 20, centre 30: 240 >> 4 = 15.
            o0[2 * j] = uint16_t((9 * r0[c] + 3 * r0[c + 1] + 3 * r1[c] + m) >> 4);
            o0[2 * j + 1] = uint16_t((9 * r0[c + 2] + 3 * r0[c + 1] + 3 * r1[c + 2] + m) >> 4);
            o1[2 * j] = uint16_t((9 * r2[c] + 3 * r1[c] + 3 * r2[c + 1] + m) >> 4);
            o1[2 * j + 1] = uint16_t((9 * r2[c + 2] + 3 * r2[c + 1] + 3 * r1[c + 2] + m) >> 4);
        }
    }
    return 0;
}
