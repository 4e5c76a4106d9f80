/*
 * Smooths 16-bit images with separable filters, rows first and then columns, and adds whole-image
 * helpers that transpose, subtract, copy and build a mosaic from three colour planes. The box
 * filters slide a running sum and keep the row pass in a temporary plane, while the binomial
 * filters send each sample through a cascade of pairwise averages and can run the column pass in
 * place. Separate input and output strides let one sequence kernel serve rows, columns and
 * interleaved colours. The filters check sizes and length before they write a sample, and a
 * negative result tells which check failed.
 */
#include "KastenBinomialKernel.h"

#include "BandRunner.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace kastenbinomial {

// The last of 2 * len averaging stages is the binomial mean, delayed by len samples. With len 1
// and input 10, 20, 40, the third sample has the stages 40, 30 and (15 + 30) >> 1 = 22, and 22
// becomes output 1. Both buffers need 2 * len + 1 entries. The first 2 * len samples are read
// without looking at n, so callers must ensure that the sequence is longer.
void BinomialSequenz(const uint16_t* in, std::ptrdiff_t inStride, uint16_t* out, std::ptrdiff_t outStride, int n,
                     int len, int* stufenA, int* stufenB)
{
    const int order = 2 * len;
    int* prev = stufenA;
    int* cur = stufenB;
    // Warm-up: sample i can feed stages up to i only, so output i / 2 gets
    // the binomial of order i, centred on it.
    for (int i = 0; i < order; ++i) {
        cur[0] = in[i * inStride];
        // Stage k averages stage k - 1 of this sample and of the one before. prev holds stages 0
        // to i - 1 by now, so the buffers need no initial values. The shift drops halves, so
        // results can fall slightly below the exact mean.
        for (int k = 1; k <= i; ++k)
            cur[k] = (prev[k - 1] + cur[k - 1]) >> 1;
        // Only even orders have a centre sample. Order 0 is the sample itself, so the first output
        // equals the first input, and the last one does likewise at the far end.
        if ((i & 1) == 0)
            out[(i / 2) * outStride] = uint16_t(cur[i]);
        std::swap(prev, cur);
    }
    // Writes trail the reads by len samples, which makes the pass safe in place.
    for (int t = order; t < n; ++t) {
        cur[0] = in[t * inStride];
        for (int k = 1; k <= order; ++k)
            cur[k] = (prev[k - 1] + cur[k - 1]) >> 1;
        out[(t - len) * outStride] = uint16_t(cur[order]);
        std::swap(prev, cur);
    }
    // The lower even stages of the last sample mirror the warm-up at the far end.
    for (int m = 0; m < len; ++m)
        out[(n - len + m) * outStride] = uint16_t(prev[order - 2 - 2 * m]);
}

} // namespace kastenbinomial

namespace {

using kastenbinomial::BinomialSequenz;

// Box mean with the first and last len samples copied; a sequence too short
// for one full window is copied whole (its two borders cover it).
void KastenSequenz(const uint16_t* in, std::ptrdiff_t inStride, uint16_t* out, std::ptrdiff_t outStride, int n,
                   int len)
{
    // With len 1, the input 3, 6, 10, 1 keeps 3 and 1 at the ends and gets 19 / 3 = 6 and 17 / 3 =
    // 5 between them.
    const int w = 2 * len + 1;
    if (n < w) {
        for (int k = 0; k < n; ++k)
            out[k * outStride] = in[k * inStride];
        return;
    }
    for (int k = 0; k < len; ++k) {
        out[k * outStride] = in[k * inStride];
        out[(n - 1 - k) * outStride] = in[(n - 1 - k) * inStride];
    }
    int sum = 0;
    for (int k = 0; k < w; ++k)
        sum += in[k * inStride];
    // The exit test sits between output and update, so the sum never takes in a sample past the
    // end. The sample leaving the window must still be the original, so input and output must not
    // be the same sequence.
    for (int c = len;; ++c) {
        out[c * outStride] = uint16_t(sum / w);
        if (c + len + 1 >= n)
            break;
        sum += in[(c + len + 1) * inStride] - in[(c - len) * inStride];
    }
}

// Columns are tested before rows, so -3 wins when both are too small. The bound does not guarantee
// a full window: len 3 passes for 5 columns although the window is 7 wide, which is why the
// filters handle short sequences themselves.
[[nodiscard]] int LaengenPruefen(int len, int columns, int rows)
{
    if (len < 1)
        return -2;
    if (len > columns - 2)
        return -3;
    if (len > rows - 2)
        return -4;
    return 0;
}

[[nodiscard]] bool GleicheGroesse(const CI2Matrix& a, const CI2Matrix& b)
{
    return a.rows == b.rows && a.columns == b.columns;
}

} // namespace

[[nodiscard]] int KastenFilterLen(int len, const CI2Matrix& source, CI2Matrix& destination)
{
    if (!GleicheGroesse(source, destination))
        return -1;
    const int rows = source.rows, cols = source.columns;
    if (const int rc = LaengenPruefen(len, cols, rows); rc != 0)
        return rc;
    // Holds the complete row pass before destination is touched, so source and destination may
    // share their memory.
    std::vector<uint16_t> temp(source.Pixels());
    for (int r = 0; r < rows; ++r)
        KastenSequenz(source.data + std::ptrdiff_t(r) * cols, 1, temp.data() + std::ptrdiff_t(r) * cols, 1, cols, len);
    for (int c = 0; c < cols; ++c)
        KastenSequenz(temp.data() + c, cols, destination.data + c, cols, rows, len);
    return 0;
}

// Writes mark wherever the window around a sample holds anything positive, and 0 elsewhere. Both
// images are addressed as packed rows of the given columns, whatever width they carry themselves,
// so each buffer must hold rows * columns samples.
[[nodiscard]] int KastenFilterLenKurz(int len, const CI2Matrix& source, CI2Matrix& destination, uint16_t mark, int columns)
{
    if (source.rows != destination.rows)
        return -1;
    const int rows = source.rows, cols = columns;
    if (const int rc = LaengenPruefen(len, cols, rows); rc != 0)
        return rc;
    const int w = 2 * len + 1;
    std::vector<uint16_t> temp(std::size_t(rows) * std::size_t(cols));
    for (int r = 0; r < rows; ++r) {
        const uint16_t* in = source.data + std::ptrdiff_t(r) * cols;
        uint16_t* out = temp.data() + std::ptrdiff_t(r) * cols;
        if (cols < w) {
            std::memcpy(out, in, std::size_t(cols) * sizeof(uint16_t));
            continue;
        }
        // The side margins keep their plain samples. The column pass tests them too, so a margin
        // column is judged by its own samples alone.
        std::memcpy(out, in, std::size_t(len) * sizeof(uint16_t));
        std::memcpy(out + cols - len, in + cols - len, std::size_t(len) * sizeof(uint16_t));
        int sum = 0;
        for (int k = 0; k < w; ++k)
            sum += in[k];
        for (int c = len;; ++c) {
            // Kept in 16 bits like the plane that holds it; only "any
            // positive sample" matters downstream, and mask sums stay far
            // below a wrap to exactly 0.
            out[c] = uint16_t(sum);
            if (c + len + 1 >= cols)
                break;
            sum += in[c + len + 1] - in[c - len];
        }
    }
    for (int c = 0; c < cols; ++c) {
        const uint16_t* in = temp.data() + c;
        uint16_t* out = destination.data + c;
        // Without one full window in the column nothing can be marked, and the column is cleared.
        if (rows < w) {
            for (int r = 0; r < rows; ++r)
                out[std::ptrdiff_t(r) * cols] = 0;
            continue;
        }
        // The top and bottom len rows are cleared, unlike in KastenFilterLen, which copies them.
        for (int r = 0; r < len; ++r) {
            out[std::ptrdiff_t(r) * cols] = 0;
            out[std::ptrdiff_t(rows - 1 - r) * cols] = 0;
        }
        int sum = 0;
        for (int k = 0; k < w; ++k)
            sum += in[std::ptrdiff_t(k) * cols];
        for (int r = len;; ++r) {
            // The sums are never divided, so a single sample of 1 in the window is enough to set
            // the mark.
            out[std::ptrdiff_t(r) * cols] = sum >= 1 ? mark : 0;
            if (r + len + 1 >= rows)
                break;
            sum += in[std::ptrdiff_t(r + len + 1) * cols] - in[std::ptrdiff_t(r - len) * cols];
        }
    }
    return 0;
}

[[nodiscard]] int BinomialFilterLen(int len, const CI2Matrix& source, CI2Matrix& destination)
{
    if (!GleicheGroesse(source, destination))
        return -1;
    if (len < 1 || len > kastenbinomial::kMaxLen)
        return -2;
    const int rows = source.rows, cols = source.columns;
    // The cascade needs one full window in every row and column.
    if (cols <= 2 * len)
        return -3;
    if (rows <= 2 * len)
        return -4;
    // Scratch stages reused for each row and column; kStufen must be at least 2 * kMaxLen + 1 for
    // the longest cascade.
    int a[kastenbinomial::kStufen], b[kastenbinomial::kStufen];
    for (int r = 0; r < rows; ++r)
        BinomialSequenz(source.data + std::ptrdiff_t(r) * cols, 1, destination.data + std::ptrdiff_t(r) * cols, 1,
                        cols, len, a, b);
    // Works in place on the row results, which the kernel allows, so no temporary plane is needed.
    for (int c = 0; c < cols; ++c)
        BinomialSequenz(destination.data + c, cols, destination.data + c, cols, rows, len, a, b);
    return 0;
}

// Filters the four positions of each 2 x 2 cell separately, so neighbouring colours never mix. A
// stride of 2 samples, or 2 rows in the column pass, makes each colour look like a sequence of its
// own.
[[nodiscard]] int GaussTiefpassLen(int len, const CI2Matrix& source, CI2Matrix& destination)
{
    if (!GleicheGroesse(source, destination))
        return -1;
    if (len < 1 || len > kastenbinomial::kMaxLen)
        return -2;
    // With 11 columns there are 5 pairs, enough for len 2, which needs more than 4. Column 10 is
    // then neither filtered nor written in destination.
    const int rows = source.rows, cols = source.columns;
    // Pairs of samples only: an odd last row or column belongs to no pair.
    const int pairsInRow = cols / 2, pairsInColumn = rows / 2;
    if (pairsInRow <= 2 * len)
        return -3;
    if (pairsInColumn <= 2 * len)
        return -4;
    int a[kastenbinomial::kStufen], b[kastenbinomial::kStufen];
    for (int r = 0; r < 2 * pairsInColumn; ++r) {
        const uint16_t* in = source.data + std::ptrdiff_t(r) * cols;
        uint16_t* out = destination.data + std::ptrdiff_t(r) * cols;
        BinomialSequenz(in, 2, out, 2, pairsInRow, len, a, b);
        BinomialSequenz(in + 1, 2, out + 1, 2, pairsInRow, len, a, b);
    }
    const std::ptrdiff_t twoRows = 2 * std::ptrdiff_t(cols);
    // Starting at col covers the even rows and at col + cols the odd ones; both rely on the row
    // pass having finished.
    for (int c = 0; c < 2 * pairsInRow; ++c) {
        uint16_t* col = destination.data + c;
        BinomialSequenz(col, twoRows, col, twoRows, pairsInColumn, len, a, b);
        BinomialSequenz(col + cols, twoRows, col + cols, twoRows, pairsInColumn, len, a, b);
    }
    return 0;
}

// Sample (r, c) moves from r * cols + c to c * rows + r: in a source of 4 rows and 10 columns, (2,
// 5) goes from 25 to 22. The two images must not share memory, since samples would be overwritten
// before they are read.
int BildTransponieren(const CI2Matrix& source, CI2Matrix& destination)
{
    if (destination.rows != source.columns || destination.columns != source.rows)
        return -1;
    const int rows = source.rows, cols = source.columns;
    if (rows <= 0 || cols <= 0)
        return 0;
    // Square tiles keep both the rows read and the rows written in cache;
    // bands of destination rows write disjoint memory, so any thread count
    // gives the same bytes.
    constexpr int kKachel = 64;
    const uint16_t* src = source.data;
    uint16_t* dst = destination.data;
    // Each band covers the destination rows first to end - 1, which are source columns. A nonzero
    // code from the runner is passed on to the caller.
    if (const int code = BandRunner{cols, kKachel}.Run([&](int first, int end) {
        for (int r0 = 0; r0 < rows; r0 += kKachel) {
            const int r1 = std::min(rows, r0 + kKachel);
            for (int c = first; c < end; ++c) {
                uint16_t* o = dst + std::ptrdiff_t(c) * rows;
                const uint16_t* in = src + c;
                for (int r = r0; r < r1; ++r)
                    o[r] = in[std::ptrdiff_t(r) * cols];
            }
        }
        return 0;
    }))
        return code;
    return 0;
}

// Replaces b by the absolute difference, so its former content is lost.
[[nodiscard]] int BildDifferenzBetrag(const CI2Matrix& a, CI2Matrix& b, int columns)
{
    // Both are read with the given row stride, so neither may be narrower.
    if (a.rows != b.rows || columns > a.columns || columns > b.columns)
        return -1;
    // Used as a number of samples, not bytes, since the loop steps through 16-bit elements. The
    // magnitude of a difference is at most 65535 and fits back into one.
    const std::size_t n = BildBytes(a.rows, columns, 1);
    for (std::size_t i = 0; i < n; ++i)
        b.data[i] = uint16_t(std::abs(int(a.data[i]) - int(b.data[i])));
    return 0;
}

[[nodiscard]] int BildDifferenzBetragNach(const CI2Matrix& a, const CI2Matrix& b, CI2Matrix& c, int columns)
{
    // c must be exactly as wide as columns because the result is packed at that width, while a and
    // b may be wider.
    if (a.rows != b.rows || a.rows != c.rows || c.columns != columns || columns > a.columns || columns > b.columns)
        return -1;
    const std::size_t n = BildBytes(a.rows, columns, 1);
    for (std::size_t i = 0; i < n; ++i)
        c.data[i] = uint16_t(std::abs(int(a.data[i]) - int(b.data[i])));
    return 0;
}

[[nodiscard]] int BildKopieren8Bit(const CI1Matrix& source, CI1Matrix& destination)
{
    if (source.rows != destination.rows || source.columns != destination.columns)
        return -1;
    // memcpy does not allow overlapping buffers, so copying an image onto itself is skipped; it
    // already holds the result.
    if (source.data != destination.data)
        std::memcpy(destination.data, source.data, BildBytes(source.rows, source.columns, 1));
    return 0;
}

// Picks one of three planes for each position of a 2 x 2 cell. Type 1 puts green at (0, 0), red at
// (0, 1), blue at (1, 0) and green at (1, 1); a type outside 1 to 3 starts with red. Sizes are not
// compared.
int ExtractBayermaskeAusRGB(int type, const CI2Matrix& red, const CI2Matrix& green, const CI2Matrix& blue,
                            CI2Matrix& mosaic)
{
    // Plane of each cell position: (even, even), (even, odd), (odd, even), (odd, odd).
    const CI2Matrix* cell[4];
    switch (type) {
    case 1: cell[0] = &green, cell[1] = &red, cell[2] = &blue, cell[3] = &green; break;
    case 2: cell[0] = &green, cell[1] = &blue, cell[2] = &red, cell[3] = &green; break;
    case 3: cell[0] = &blue, cell[1] = &green, cell[2] = &green, cell[3] = &red; break;
    default: cell[0] = &red, cell[1] = &green, cell[2] = &green, cell[3] = &blue; break;
    }
    // The red plane sets size and row stride for all images, so the others must have the same
    // width and at least as many rows.
    const int rows = red.rows, cols = red.columns;
    // Only whole cells are written, so an odd last row or column of mosaic keeps its old content.
    for (int r = 0; r + 1 < rows; r += 2)
        for (int c = 0; c + 1 < cols; c += 2) {
            const std::ptrdiff_t i = std::ptrdiff_t(r) * cols + c;
            mosaic.data[i] = cell[0]->data[i];
            mosaic.data[i + 1] = cell[1]->data[i + 1];
            mosaic.data[i + cols] = cell[2]->data[i + cols];
            mosaic.data[i + cols + 1] = cell[3]->data[i + cols + 1];
        }
    // Success is 1 here, not 0 as in the filters above.
    return 1;
}
