#include "SchnelleFilterBMmitAbbruch.h"

#include "BandRunner.h"
#include "KastenBinomialKernel.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <vector>

namespace {

constexpr int kWerte = 65536;
// Columns filtered together by the trimmed column mean: 32 samples fill one
// cache line of a row.
constexpr int kBlock = 32;
// Blocks filtered at once by the trimmed column mean, one per core: their
// slots take about 1 MB each (with 2048-row sequences).
constexpr int kWelle = 8;

// The window's view of a sequence of n samples: mirrored at the first one
// without repeating it, continued backwards from the last one repeating it.
struct Gespiegelt {
    const uint16_t* x;
    std::ptrdiff_t stride;
    int n;

    int operator()(int k) const
    {
        if (k < 0)
            k = -k;
        else if (k >= n)
            k = 2 * n - 1 - k;
        return x[k * stride];
    }
};

// Needs len < n, so that every mirrored index lands inside the sequence.
void KastenSequenz(const Gespiegelt& y, uint16_t* out, std::ptrdiff_t outStride, int len)
{
    const int w = 2 * len + 1;
    int sum = 0;
    for (int k = -len; k <= len; ++k)
        sum += y(k);
    for (int j = 0; j < y.n; ++j) {
        out[j * outStride] = uint16_t(sum / w);
        if (j + 1 < y.n)
            sum += y(j + len + 1) - y(j - len);
    }
}

// histogram holds only zeros on entry and on return.
void GestutzteSequenz(const Gespiegelt& y, uint16_t* out, std::ptrdiff_t outStride, int len, int* histogram)
{
    const int w = 2 * len + 1;
    int sum = 0, lo = kWerte - 1, hi = 0;
    for (int k = -len; k <= len; ++k) {
        const int v = y(k);
        sum += v;
        ++histogram[v];
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    for (int j = 0; j < y.n; ++j) {
        int taken = lo + hi, divisor = 2 * len - 1;
        // Near the ends the mirror repeats samples; an extreme met twice
        // leaves twice so that a mirrored outlier cannot stay in the mean.
        if (j <= len || j >= y.n - len) {
            if (histogram[lo] >= 2)
                taken += lo, --divisor;
            if (histogram[hi] >= 2)
                taken += hi, --divisor;
        }
        // A window of three can lose every sample that way; it keeps its
        // plain mean instead of dividing by zero.
        out[j * outStride] = uint16_t(divisor >= 1 ? (sum - taken) / divisor : sum / w);
        if (j + 1 == y.n)
            break;
        const int in = y(j + len + 1), gone = y(j - len);
        sum += in - gone;
        ++histogram[in];
        lo = std::min(lo, in);
        hi = std::max(hi, in);
        if (--histogram[gone] == 0) {
            // The window is never empty, so both walks stop inside it.
            if (gone == lo)
                while (histogram[lo] == 0)
                    ++lo;
            if (gone == hi)
                while (histogram[hi] == 0)
                    --hi;
        }
    }
    for (int k = y.n - 1 - len; k <= y.n - 1 + len; ++k)
        --histogram[y(k)];
}

// The box pass down both same-colour sequences of every column of a
// rows x cols image; step runs once a column.
template <class Step>
void KastenSpalten(const uint16_t* source, uint16_t* destination, int rows, int cols, int len, Step&& step)
{
    const std::ptrdiff_t twoRows = 2 * std::ptrdiff_t(cols);
    for (int c = 0; c < cols; ++c) {
        const uint16_t* in = source + c;
        uint16_t* out = destination + c;
        KastenSequenz(Gespiegelt{in, twoRows, (rows + 1) / 2}, out, twoRows, len);
        KastenSequenz(Gespiegelt{in + cols, twoRows, rows / 2}, out + cols, twoRows, len);
        step();
    }
}

[[nodiscard]] bool GleicheGroesse(const CI2Matrix* a, const CI2Matrix* b)
{
    return a->rows == b->rows && a->columns == b->columns;
}

} // namespace

SchnelleFilterBMmitAbbruch::SchnelleFilterBMmitAbbruch(AblaufUeberwachung* m, int binomial, int kasten)
    : monitor(m), binomialTeiler(binomial), kastenTeiler(kasten)
{
}

void SchnelleFilterBMmitAbbruch::Teiler(int divisor)
{
    if (monitor)
        static_cast<void>(monitor->SetTeiler(divisor));  // a divisor below 1 counts as 1
}

void SchnelleFilterBMmitAbbruch::Schritt(int units)
{
    if (monitor)
        static_cast<void>(monitor->Schritt(units));  // an abort is thrown, not answered
}

int SchnelleFilterBMmitAbbruch::SchritteBinomial(int, int rows, int columns)
{
    return int(int64_t(rows) * columns / (binomialTeiler < 1 ? 1 : binomialTeiler));
}

int SchnelleFilterBMmitAbbruch::SchritteKasten(int, int rows, int columns)
{
    return int(int64_t(rows) * columns / (kastenTeiler < 1 ? 1 : kastenTeiler));
}

int SchnelleFilterBMmitAbbruch::BinomialFilter(int len, const CI2Matrix* source, CI2Matrix* destination)
{
    Teiler(binomialTeiler);
    if (!GleicheGroesse(source, destination))
        return -1;
    if (len < 1 || len > kastenbinomial::kMaxLen)
        return -2;
    const int rows = source->rows, cols = source->columns;
    // The shorter sequence of each parity must hold one full window.
    if (cols / 2 <= 2 * len)
        return -3;
    if (rows / 2 <= 2 * len)
        return -4;
    int a[kastenbinomial::kStufen], b[kastenbinomial::kStufen];
    for (int r = 0; r < rows; ++r) {
        const uint16_t* in = source->data + std::ptrdiff_t(r) * cols;
        uint16_t* out = destination->data + std::ptrdiff_t(r) * cols;
        kastenbinomial::BinomialSequenz(in, 2, out, 2, (cols + 1) / 2, len, a, b);
        kastenbinomial::BinomialSequenz(in + 1, 2, out + 1, 2, cols / 2, len, a, b);
        Schritt(cols);
    }
    return BinomialFilterSpalten(len, destination, destination);
}

int SchnelleFilterBMmitAbbruch::BinomialFilterSpalten(int len, const CI2Matrix* source, CI2Matrix* destination)
{
    Teiler(binomialTeiler);
    if (!GleicheGroesse(source, destination))
        return -1;
    if (len < 1 || len > kastenbinomial::kMaxLen)
        return -2;
    const int rows = source->rows, cols = source->columns;
    if (rows / 2 <= 2 * len)
        return -4;
    int a[kastenbinomial::kStufen], b[kastenbinomial::kStufen];
    const std::ptrdiff_t twoRows = 2 * std::ptrdiff_t(cols);
    for (int c = 0; c < cols; ++c) {
        const uint16_t* in = source->data + c;
        uint16_t* out = destination->data + c;
        kastenbinomial::BinomialSequenz(in, twoRows, out, twoRows, (rows + 1) / 2, len, a, b);
        kastenbinomial::BinomialSequenz(in + cols, twoRows, out + cols, twoRows, rows / 2, len, a, b);
        Schritt(rows);
    }
    return 0;
}

int SchnelleFilterBMmitAbbruch::KastenFilter(int len, const CI2Matrix* source, CI2Matrix* destination)
{
    Teiler(kastenTeiler);
    if (!GleicheGroesse(source, destination))
        return -1;
    const int rows = source->rows, cols = source->columns;
    if (len < 1)
        return -2;
    // A mirrored window must fit into the shorter same-colour sequence.
    if (len > cols - 2 || cols / 2 < 2 * len + 1)
        return -3;
    if (len > rows - 2 || rows / 2 < 2 * len + 1)
        return -4;
    std::vector<uint16_t> temp;
    try {
        temp.resize(source->Pixels());
    } catch (const std::bad_alloc&) {
        throw 2;
    }
    for (int r = 0; r < rows; ++r) {
        const uint16_t* in = source->data + std::ptrdiff_t(r) * cols;
        uint16_t* out = temp.data() + std::ptrdiff_t(r) * cols;
        KastenSequenz(Gespiegelt{in, 2, (cols + 1) / 2}, out, 2, len);
        KastenSequenz(Gespiegelt{in + 1, 2, cols / 2}, out + 1, 2, len);
        Schritt(cols);
    }
    KastenSpalten(temp.data(), destination->data, rows, cols, len, [&] { Schritt(rows); });
    return 0;
}

int SchnelleFilterBMmitAbbruch::KastenFilterSpalten(int len, const CI2Matrix* source, CI2Matrix* destination)
{
    Teiler(kastenTeiler);
    if (!GleicheGroesse(source, destination))
        return -1;
    if (len < 1)
        return -2;
    const int rows = source->rows, cols = source->columns;
    if (len > rows / 4 - 4)
        return -4;
    KastenSpalten(source->data, destination->data, rows, cols, len, [&] { Schritt(rows); });
    return 0;
}

int SchnelleFilterBMmitAbbruch::GestutzterMittelwertSpalten(int len, const CI2Matrix* source, CI2Matrix* destination)
{
    Teiler(kastenTeiler);
    if (!GleicheGroesse(source, destination))
        return -1;
    if (len < 1)
        return -2;
    const int rows = source->rows, cols = source->columns;
    if (len > rows / 4 - 4)
        return -4;
    std::unique_ptr<int[]> even(new (std::nothrow) int[kWerte]());
    if (!even)
        return -5;
    std::unique_ptr<int[]> odd(new (std::nothrow) int[kWerte]());
    if (!odd)
        return -6;
    const std::ptrdiff_t twoRows = 2 * std::ptrdiff_t(cols);
    // Walking down one column at a time touches a new cache line, and on
    // wide images a new page, for every sample. A block of columns is
    // copied into contiguous sequences row by row instead, filtered there
    // and copied back; each sequence sees the same samples in the same
    // order, so the result is the same. Overlapping images, or no room for
    // the block, take the plain walk.
    const std::size_t n = std::size_t(rows + 1) / 2;
    const std::size_t bildBytes = std::size_t(rows) * std::size_t(cols) * sizeof(uint16_t);
    const auto* q0 = reinterpret_cast<const unsigned char*>(source->data);
    const auto* z0 = reinterpret_cast<const unsigned char*>(destination->data);
    const bool getrennt = std::less<const unsigned char*>()(q0 + bildBytes, z0 + 1) ||
                          std::less<const unsigned char*>()(z0 + bildBytes, q0 + 1);
    std::unique_ptr<uint16_t[]> ein, aus;
    if (getrennt) {
        ein.reset(new (std::nothrow) uint16_t[2 * kBlock * n]);
        aus.reset(new (std::nothrow) uint16_t[2 * kBlock * n]);
    }
    if (!ein || !aus) {
        for (int c = 0; c < cols; ++c) {
            const uint16_t* in = source->data + c;
            uint16_t* out = destination->data + c;
            GestutzteSequenz(Gespiegelt{in, twoRows, (rows + 1) / 2}, out, twoRows, len, even.get());
            GestutzteSequenz(Gespiegelt{in + cols, twoRows, rows / 2}, out + cols, twoRows, len, odd.get());
            Schritt(rows);
        }
        return 0;
    }
    const int laengen[2] = {(rows + 1) / 2, rows / 2};
    // Filters the block of columns from c0 into its slot.
    auto filtern = [&](int c0, uint16_t* einP, uint16_t* ausP, int* gerade, int* ungerade) {
        const int breite = std::min(kBlock, cols - c0);
        for (int phase = 0; phase < 2; ++phase) {
            uint16_t* seq = einP + std::size_t(phase) * kBlock * n;
            const uint16_t* in = source->data + std::ptrdiff_t(phase) * cols + c0;
            for (int k = 0; k < laengen[phase]; ++k, in += twoRows)
                for (int b = 0; b < breite; ++b)
                    seq[std::size_t(b) * n + std::size_t(k)] = in[b];
            for (int b = 0; b < breite; ++b)
                GestutzteSequenz(Gespiegelt{seq + std::size_t(b) * n, 1, laengen[phase]},
                                 ausP + (std::size_t(phase) * kBlock + std::size_t(b)) * n, 1, len,
                                 phase == 0 ? gerade : ungerade);
        }
    };
    // A column is written whole before its progress report, and none
    // after a report that aborts.
    auto schreiben = [&](int c0, const uint16_t* ausP) {
        const int breite = std::min(kBlock, cols - c0);
        for (int b = 0; b < breite; ++b) {
            for (int phase = 0; phase < 2; ++phase) {
                const uint16_t* seq = ausP + (std::size_t(phase) * kBlock + std::size_t(b)) * n;
                uint16_t* out = destination->data + std::ptrdiff_t(phase) * cols + c0 + b;
                for (int k = 0; k < laengen[phase]; ++k, out += twoRows)
                    *out = seq[k];
            }
            Schritt(rows);
        }
    };
    // Blocks are filtered a wave at a time, the wave's blocks side by side
    // on all cores, each into a slot of its own; the calling thread then
    // writes and reports the wave's columns in order, so an abort leaves
    // the same columns written as on one thread.
    const int bloecke = (cols + kBlock - 1) / kBlock;
    const int welle = std::min(kWelle, bloecke);
    struct Platz {
        std::unique_ptr<uint16_t[]> ein, aus;
        std::unique_ptr<int[]> gerade, ungerade;
    };
    std::vector<Platz> plaetze(std::size_t(welle > 1 ? welle : 0));
    for (Platz& p : plaetze) {
        p.ein.reset(new (std::nothrow) uint16_t[2 * kBlock * n]);
        p.aus.reset(new (std::nothrow) uint16_t[2 * kBlock * n]);
        p.gerade.reset(new (std::nothrow) int[kWerte]());
        p.ungerade.reset(new (std::nothrow) int[kWerte]());
        if (!p.ein || !p.aus || !p.gerade || !p.ungerade) {
            plaetze.clear();
            break;
        }
    }
    if (plaetze.empty()) {
        for (int c0 = 0; c0 < cols; c0 += kBlock) {
            filtern(c0, ein.get(), aus.get(), even.get(), odd.get());
            schreiben(c0, aus.get());
        }
        return 0;
    }
    for (int w0 = 0; w0 < bloecke; w0 += welle) {
        const int anzahl = std::min(welle, bloecke - w0);
        if (const int code = BandRunner{anzahl, 1}.Run([&](int first, int end) {
            for (int i = first; i < end; ++i) {
                Platz& p = plaetze[std::size_t(i)];
                filtern((w0 + i) * kBlock, p.ein.get(), p.aus.get(), p.gerade.get(), p.ungerade.get());
            }
            return 0;
        }))
            return code;
        for (int i = 0; i < anzahl; ++i)
            schreiben((w0 + i) * kBlock, plaetze[std::size_t(i)].aus.get());
    }
    return 0;
}
