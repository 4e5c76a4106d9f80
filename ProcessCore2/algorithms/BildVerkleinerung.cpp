#include "BildVerkleinerung.h"

#include "BandRunner.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <omp.h>
#include <vector>

namespace {

// A plain function, not a lambda: GCC tries to evaluate a lambda that
// initialises a static at compile time, and gave up on this one only after
// running its quarter of a million steps, for seconds of every build.
std::vector<float> Kehrwerte()
{
    std::vector<float> t(kKehrwertTabelleLaenge);
    t[0] = 1.0f;
    for (int i = 1; i < kKehrwertTabelleLaenge; ++i)
        t[std::size_t(i)] = 1.0f / float(i);
    return t;
}

} // namespace

const float* KehrwertTabelle()
{
    static const std::vector<float> table = Kehrwerte();
    return table.data();
}

[[nodiscard]] int AnzahlBaender(int requested, int width, int rowMeasure)
{
    int t = requested;
    if (requested < 1) {
        omp_set_dynamic(1);
        t = omp_get_num_procs() + 2;
    }
    if (static_cast<long long>(width) * rowMeasure <= 310000)
        t = 1;
    if (static_cast<double>(rowMeasure) / t >= 5.0)
        return t;
    return rowMeasure / 5 + 1;
}

namespace {

// Rows 0 .. rows - 1 in the bands AnzahlBaender asks for. The bands only
// share work out; every row is computed alike wherever it falls.
template <class F>
void InBaendern(int requested, int width, int rowMeasure, int rows, F&& rowsBody)
{
    if (rows <= 0)
        return;
    const int t = std::max(1, AnzahlBaender(requested, width, rowMeasure));
    const int band = std::max(1, (rows + t - 1) / t);
    if (const int code = BandRunner{rows, band, 0}.Run([&](int first, int end) {
        rowsBody(first, end);
        return 0;
    }))
        throw code;
}

// The four area weights of a 3 x 3 block's corner output, summing to 1 << 14.
constexpr int kAussen = 7282, kKante = 3641, kMitte = 1820;

// Ch channels are weighted; a pixel spans In samples of the input and Out of
// the output (a four-byte colour pixel whose alpha byte only one side holds).
template <class T, int Ch, int In = Ch>
inline T Gewichtet(const T* outer, const T* middle, int oc, int mc, int ch)
{
    const int v = kAussen * outer[oc * In + ch] + kKante * outer[mc * In + ch] + kKante * middle[oc * In + ch] +
                  kMitte * middle[mc * In + ch];
    return static_cast<T>(v >> 14);
}

// Output columns 2k and 2k + 1 share the middle column 3k + 1 of their block.
template <class T, int Ch, int In = Ch, int Out = Ch>
inline void Zeilenpaar(const T* outer, const T* middle, T* out, int outW)
{
    const int pairs = outW / 2;
    for (int k = 0; k < pairs; ++k)
        for (int ch = 0; ch < Ch; ++ch) {
            out[(2 * k) * Out + ch] = Gewichtet<T, Ch, In>(outer, middle, 3 * k, 3 * k + 1, ch);
            out[(2 * k + 1) * Out + ch] = Gewichtet<T, Ch, In>(outer, middle, 3 * k + 2, 3 * k + 1, ch);
        }
    if (outW & 1)
        for (int ch = 0; ch < Ch; ++ch)
            out[(outW - 1) * Out + ch] = Gewichtet<T, Ch, In>(outer, middle, 3 * pairs, 3 * pairs + 1, ch);
}

template <class T, int Ch, int In = Ch, int Out = Ch>
void Verkleinern(const T* input, int width, int height, T* output, int outWidth, int outHeight, int threads)
{
    if (!input || !output || width < 1 || height < 1 || outWidth < 1 || outHeight < 1)
        return;
    const int outW = std::min(outWidth, static_cast<int>(2LL * width / 3));
    const int outH = std::min(outHeight, static_cast<int>(2LL * height / 3));
    if (outW < 1 || outH < 1)
        return;
    const std::size_t inStride = std::size_t(width) * In, outStride = std::size_t(outWidth) * Out;
    InBaendern(threads, outW, 3 * outH, outH, [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            const int m = y >> 1;
            const int outerRow = (y & 1) ? 3 * m + 2 : 3 * m;
            Zeilenpaar<T, Ch, In, Out>(input + std::size_t(outerRow) * inStride,
                                       input + std::size_t(3 * m + 1) * inStride, output + std::size_t(y) * outStride,
                                       outW);
        }
    });
}

} // namespace

void Zeilenpaar2Drittel8Bit(const uint8_t* outer, const uint8_t* middle, uint8_t* out, int outW)
{
    Zeilenpaar<uint8_t, 1>(outer, middle, out, outW);
}
void Zeilenpaar2Drittel16Bit(const uint16_t* outer, const uint16_t* middle, uint16_t* out, int outW)
{
    Zeilenpaar<uint16_t, 1>(outer, middle, out, outW);
}
void Zeilenpaar2DrittelRGB24(const uint8_t* outer, const uint8_t* middle, uint8_t* out, int outW)
{
    Zeilenpaar<uint8_t, 3>(outer, middle, out, outW);
}

void Verkleinern2Drittel8Bit(const uint8_t* input, int width, int height, uint8_t* output, int outWidth,
                             int outHeight, int threads)
{
    Verkleinern<uint8_t, 1>(input, width, height, output, outWidth, outHeight, threads);
}
void Verkleinern2Drittel16Bit(const uint16_t* input, int width, int height, uint16_t* output, int outWidth,
                              int outHeight, int threads)
{
    Verkleinern<uint16_t, 1>(input, width, height, output, outWidth, outHeight, threads);
}
void Verkleinern2DrittelRGB24(const uint8_t* input, int width, int height, uint8_t* output, int outWidth,
                              int outHeight, int threads, int inBytes, int outBytes)
{
    const bool in4 = inBytes == 4, out4 = outBytes == 4;
    if (in4 && out4)
        Verkleinern<uint8_t, 4>(input, width, height, output, outWidth, outHeight, threads);
    else if (in4)
        Verkleinern<uint8_t, 3, 4, 3>(input, width, height, output, outWidth, outHeight, threads);
    else if (out4)
        Verkleinern<uint8_t, 3, 3, 4>(input, width, height, output, outWidth, outHeight, threads);
    else
        Verkleinern<uint8_t, 3>(input, width, height, output, outWidth, outHeight, threads);
}

namespace {

// Sorted by insertion; equal values keep their arrival order, which cannot
// change a median of plain values but keeps the rule deterministic.
[[nodiscard]] inline int Median(int* v, int n)
{
    for (int i = 1; i < n; ++i) {
        const int x = v[i];
        int j = i;
        while (j > 0 && v[j - 1] > x) {
            v[j] = v[j - 1];
            --j;
        }
        v[j] = x;
    }
    return n == 8 ? (v[3] + v[4]) >> 1 : v[2];
}

// d: distance of the neighbour columns (1 plain, 2 Bayer). The first and
// last d columns see only the 5 neighbours on their inner side.
template <int d, bool Mild>
void AusreisserZeileT(const uint16_t* above, const uint16_t* row, const uint16_t* below, uint16_t* out, int width,
                      int threshold)
{
    if (out != row)
        std::memcpy(out, row, std::size_t(width) * sizeof(uint16_t));
    for (int c = 0; c < width; ++c) {
        const int v = row[c];
        if (v < threshold)
            continue;
        int nb[8];
        int n = 0;
        const bool left = c < d, right = c >= width - d;
        if (left && right)
            continue; // no inner side to compare with
        if (left || right) {
            const int o = left ? c + d : c - d;
            nb[0] = above[c];
            nb[1] = above[o];
            nb[2] = row[o];
            nb[3] = below[c];
            nb[4] = below[o];
            n = 5;
        } else {
            nb[0] = above[c - d];
            nb[1] = above[c];
            nb[2] = above[c + d];
            nb[3] = row[c - d];
            nb[4] = row[c + d];
            nb[5] = below[c - d];
            nb[6] = below[c];
            nb[7] = below[c + d];
            n = 8;
        }
        bool replace;
        if (Mild) {
            int brighter = 0;
            for (int i = 0; i < n; ++i)
                brighter += nb[i] > v;
            replace = brighter >= (n == 8 ? 6 : 3);
        } else {
            int lowest = nb[0];
            for (int i = 1; i < n; ++i)
                lowest = std::min(lowest, nb[i]);
            replace = v < lowest;
        }
        if (replace)
            out[c] = static_cast<uint16_t>(Median(nb, n));
    }
}

template <int d>
void AusreisserFilter(uint16_t* image, int width, int height, int threshold, int twoPasses, int threads)
{
    // Below these sizes a neighbour row or column would lie outside the image.
    const int minW = d == 1 ? 2 : 4, minH = d == 1 ? 2 : 4;
    if (!image || width < minW || height < minH)
        return;
    const std::size_t stride = std::size_t(width);
    // Left uninitialised: every row of it is written (copied or filtered)
    // before any row is read, and zeroing 2 bytes a pixel would cost as
    // much as the filter.
    const std::size_t total = stride * std::size_t(height);
    std::unique_ptr<uint16_t[]> copy(new uint16_t[total]);

    auto pass = [&](const uint16_t* src, uint16_t* dst, bool mild) {
        InBaendern(threads, width, height, height, [&](int first, int end) {
            for (int r = first; r < end; ++r) {
                int up, down;
                if (d == 1) {
                    up = r == 0 ? 1 : r - 1;
                    down = r == height - 1 ? height - 2 : r + 1;
                } else {
                    up = r < 2 ? r + 2 : r - 2;
                    down = r >= height - 2 ? r - 2 : r + 2;
                }
                const uint16_t* a = src + std::size_t(up) * stride;
                const uint16_t* m = src + std::size_t(r) * stride;
                const uint16_t* b = src + std::size_t(down) * stride;
                uint16_t* o = dst + std::size_t(r) * stride;
                if (mild)
                    AusreisserZeileT<d, true>(a, m, b, o, width, threshold);
                else
                    AusreisserZeileT<d, false>(a, m, b, o, width, threshold);
            }
        });
    };

    if (twoPasses) {
        pass(image, copy.get(), true);
    } else {
        InBaendern(threads, width, height, height, [&](int first, int end) {
            std::memcpy(copy.get() + std::size_t(first) * stride, image + std::size_t(first) * stride,
                        std::size_t(end - first) * stride * sizeof(uint16_t));
        });
    }
    pass(copy.get(), image, false);
}

} // namespace

void AusreisserZeile(const uint16_t* above, const uint16_t* row, const uint16_t* below, uint16_t* out, int width,
                     int threshold)
{
    AusreisserZeileT<1, false>(above, row, below, out, width, threshold);
}
void AusreisserZeileMild(const uint16_t* above, const uint16_t* row, const uint16_t* below, uint16_t* out,
                         int width, int threshold)
{
    AusreisserZeileT<1, true>(above, row, below, out, width, threshold);
}
void AusreisserZeileBayer(const uint16_t* above, const uint16_t* row, const uint16_t* below, uint16_t* out,
                          int width, int threshold)
{
    AusreisserZeileT<2, false>(above, row, below, out, width, threshold);
}
void AusreisserZeileBayerMild(const uint16_t* above, const uint16_t* row, const uint16_t* below, uint16_t* out,
                              int width, int threshold)
{
    AusreisserZeileT<2, true>(above, row, below, out, width, threshold);
}

void AusreisserFilter3Zeilen(uint16_t* image, int width, int height, int threshold, int twoPasses, int threads)
{
    AusreisserFilter<1>(image, width, height, threshold, twoPasses, threads);
}
void AusreisserFilterBayer(uint16_t* image, int width, int height, int threshold, int twoPasses, int threads)
{
    AusreisserFilter<2>(image, width, height, threshold, twoPasses, threads);
}
