#include "ADProcessing001.h"

#include "BandRunner.h"
#include "CBereich.h"
#include "CI2Matrix.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <omp.h>
#include <stdexcept>
#include <utility>

#if defined(__GNUC__)
#define DIFF_NIE_INLINE [[gnu::noinline]]
#else
#define DIFF_NIE_INLINE
#endif

namespace {

constexpr double kRoot2 = 1.4142135623730951;
constexpr double kHalfRoot2 = 0.7071067811865475;

// Doubles from outside (threshold, step) can make a limit huge; a cast of
// such a value to an integer would be undefined, so it saturates first.
int64_t Trunc64(double v)
{
    if (!(v == v))
        return 0;
    v = std::clamp(v, -9.0e18, 9.0e18);
    return int64_t(v);
}

int32_t Trunc32(double v)
{
    return int32_t(std::clamp<int64_t>(Trunc64(v), INT32_MIN, INT32_MAX));
}

uint16_t ClampFixed(int64_t v)
{
    return v < 0 ? 0 : v >= 0x4000 ? 0x3fff : uint16_t(v);
}

// One neighbour: row and column offsets and its class (0 axial, 1 diagonal).
struct Nb {
    int dr;
    int dc;
    int cls;
};

// The neighbour sets for even and odd columns (they differ only on the
// merged green plane, whose diagonal neighbours alternate between the rows
// above and below).
template <int N>
struct Stencil {
    Nb nb[2][N];
    bool rowCentre; // rows outside the plane: the centre's row; else 0 above, height - 2 below
};

// Applies one Jacobi step: reads src only, writes dst. The per-coordinate
// border replacement (column 0 on the left, width - 2 on the right) lets a
// diagonal neighbour beyond a corner take both replacements. Neighbours
// below N0 are axial, the rest diagonal: with the class known at compile
// time the inner loop unrolls into plain loads at fixed offsets.
template <int N0, int N, class V, class Mode>
void StepPass(const Stencil<N>& st, const V* src, V* dst, int W, int H, int stride, int held, int firstRow,
              int endRow, const Mode mode)
{
    int reachL = 0, reachR = 0;
    bool sameParity = true;
    for (int p = 0; p < 2; ++p)
        for (int k = 0; k < N; ++k) {
            reachL = std::max(reachL, -st.nb[p][k].dc);
            reachR = std::max(reachR, st.nb[p][k].dc);
            sameParity = sameParity && st.nb[0][k].dr == st.nb[1][k].dr && st.nb[0][k].dc == st.nb[1][k].dc;
        }
    auto col = [W](int64_t j) { return j < 0 ? 0 : j > W - 1 ? W - 2 : int(j); };
    for (int i = firstRow; i < endRow; ++i) {
        const V* rows[2][N];
        // Offsets of the neighbours from the centre, for the interior columns.
        std::ptrdiff_t off[2][N];
        auto slot = [held, stride](int r) { return std::size_t(r % held) * std::size_t(stride); };
        const V* centre = src + slot(i);
        for (int p = 0; p < 2; ++p)
            for (int k = 0; k < N; ++k) {
                int64_t r = int64_t(i) + st.nb[p][k].dr;
                if (r < 0)
                    r = st.rowCentre ? i : 0;
                else if (r > H - 1)
                    r = st.rowCentre ? i : H - 2;
                rows[p][k] = src + slot(int(r));
                off[p][k] = (rows[p][k] - centre) + st.nb[p][k].dc;
            }
        V* out = dst + slot(i);
        const int lo = std::min(reachL, W), hi = std::max(lo, W - reachR);
        auto edge = [&](int j) {
            const int p = j & 1;
            typename Mode::Sum sum{};
            const V x = centre[j];
            for (int k = 0; k < N; ++k)
                sum += mode.Term(x, rows[p][k][col(int64_t(j) + st.nb[p][k].dc)], st.nb[p][k].cls);
            out[j] = mode.Finish(x, sum);
        };
        // The sum runs in neighbour order, so the doubles add up as before.
        auto inner = [&](int j, const std::ptrdiff_t* o) {
            typename Mode::Sum sum{};
            const V x = centre[j];
#pragma GCC unroll 8
            for (int k = 0; k < N; ++k)
                sum += mode.Term(x, centre[j + o[k]], k < N0 ? 0 : 1);
            out[j] = mode.Finish(x, sum);
        };
        for (int j = 0; j < lo; ++j)
            edge(j);
        int j = lo;
        if constexpr (Mode::kDifferenceRows) {
            if (sameParity)
                j = mode.Rows(centre, out, off[0], lo, hi, N0, N);
        }
        if (sameParity) {
            const std::ptrdiff_t* o = off[0];
            for (; j < hi; ++j)
                inner(j, o);
        } else {
            if (j < hi && (j & 1))
                inner(j++, off[1]);
            for (; j + 1 < hi; j += 2) {
                inner(j, off[0]);
                inner(j + 1, off[1]);
            }
            if (j < hi)
                inner(j, off[0]);
        }
        for (j = hi; j < W; ++j)
            edge(j);
    }
}

struct FloatMode {
    static constexpr bool kDifferenceRows = false;
    using Sum = double;
    double lim[2], mul[2], T, k;
    double Term(double x, double n, int cls) const
    {
        const double d = n - x;
        if (std::fabs(d) <= lim[cls])
            return d * mul[cls];
        return d >= 0 ? T : -T;
    }
    double Finish(double x, double sum) const { return x + k * sum; }
};

struct FixedMode {
    static constexpr bool kDifferenceRows = true;
    using Sum = int64_t;
    int64_t lim[2];
    int64_t sK;
    int64_t Term(uint16_t x, uint16_t n, int cls) const
    {
        const int64_t d = int64_t(n) - int64_t(x);
        if (d * d > lim[cls])
            return 0;
        return cls == 0 ? d : (3 * d) >> 1;
    }
    uint16_t Finish(uint16_t x, int64_t sum) const { return ClampFixed(int64_t(x) + ((sK * sum + 128) >> 8)); }

    // Largest |d| with d * d within the limit, for differences of two
    // 16-bit samples: the test then needs no 64-bit square.
    static int32_t Reach(int64_t limit)
    {
        if (limit < 0)
            return -1;
        if (limit >= int64_t(65535) * 65535)
            return 65535;
        int64_t r = int64_t(std::sqrt(double(limit)));
        while (r * r > limit)
            --r;
        while ((r + 1) * (r + 1) <= limit)
            ++r;
        return int32_t(r);
    }

    // One neighbour's terms for a block. Calls of their own: inlined into
    // the row loops they lose their vector code to the unrolled neighbours.
    // A diagonal neighbour's term is 1.5 times an axial one's.
    template <bool Diagonal, class V>
    DIFF_NIE_INLINE static void AddNeighbour(int32_t* __restrict acc, const V* __restrict c, const V* __restrict nb,
                                             int m, int32_t r)
    {
        for (int q = 0; q < m; ++q) {
            const int32_t d = int32_t(nb[q]) - int32_t(c[q]);
            const int32_t a = d < 0 ? -d : d;
            if constexpr (Diagonal)
                acc[q] += a <= r ? (3 * d) >> 1 : 0;
            else
                acc[q] += a <= r ? d : 0;
        }
    }

    // The interior columns lo .. hi of a row, a block at a time, the terms
    // in 32-bit lanes the compiler vectorises: a difference is at most
    // 65535 and a term at most 1.5 times that, so eight of them stay within
    // 32 bits. Integer sums, so the order does not matter. Returns hi.
    template <class V>
    [[nodiscard]] int Rows(const V* centre, V* out, const std::ptrdiff_t* o, int lo, int hi, int n0, int n) const
    {
        constexpr int kBlock = 256;
        if (n > 8)
            return lo;
        const int32_t reach[2] = {Reach(lim[0]), Reach(lim[1])};
        alignas(16) int32_t acc[kBlock];
        for (int j0 = lo; j0 < hi; j0 += kBlock) {
            const int m = std::min(kBlock, hi - j0);
            const V* __restrict c = centre + j0;
            for (int q = 0; q < m; ++q)
                acc[q] = 0;
            for (int k = 0; k < n; ++k) {
                if (k < n0)
                    AddNeighbour<false>(acc, c, centre + j0 + o[k], m, reach[0]);
                else
                    AddNeighbour<true>(acc, c, centre + j0 + o[k], m, reach[1]);
            }
            V* __restrict w = out + j0;
            for (int q = 0; q < m; ++q)
                w[q] = Finish(c[q], acc[q]);
        }
        return hi;
    }
};

struct TableMode {
    static constexpr bool kDifferenceRows = true;
    using Sum = int64_t;
    const int32_t* t[2];
    int64_t Term(uint16_t x, uint16_t n, int cls) const { return t[cls][uint16_t(n - x)]; }
    uint16_t Finish(uint16_t x, int64_t sum) const { return ClampFixed(int64_t(x) + ((sum + 32768) >> 16)); }

    // The interior columns lo .. hi of a row, a block at a time: first the
    // 16-bit differences to each neighbour in vector code, then one table
    // read per difference, so each neighbour costs a load and an add. The
    // first n0 of the n neighbours at the offsets o read table 0. Integer
    // sums, so the order of the terms does not matter. Returns hi.
    template <class V>
    [[nodiscard]] int Rows(const V* centre, V* out, const std::ptrdiff_t* o, int lo, int hi, int n0, int n) const
    {
        constexpr int kBlock = 256;
        constexpr int kMost = 8;
        alignas(16) uint16_t d[kMost][kBlock];
        if (n > kMost)
            return lo;
        for (int j0 = lo; j0 < hi; j0 += kBlock) {
            const int m = std::min(kBlock, hi - j0);
            const V* __restrict c = centre + j0;
            for (int k = 0; k < n; ++k) {
                const V* __restrict nb = centre + j0 + o[k];
                uint16_t* __restrict dk = d[k];
                for (int q = 0; q < m; ++q)
                    dk[q] = uint16_t(nb[q] - c[q]);
            }
            const int32_t* __restrict t0 = t[0];
            const int32_t* __restrict t1 = t[1];
            V* __restrict w = out + j0;
            if (n == 8 && n0 == 4) {
                for (int q = 0; q < m; ++q) {
                    const int64_t sum = int64_t(t0[d[0][q]]) + t0[d[1][q]] + t0[d[2][q]] + t0[d[3][q]] +
                                        t1[d[4][q]] + t1[d[5][q]] + t1[d[6][q]] + t1[d[7][q]];
                    w[q] = Finish(c[q], sum);
                }
            } else if (n == 4 && n0 == 4) {
                for (int q = 0; q < m; ++q) {
                    const int64_t sum = int64_t(t0[d[0][q]]) + t0[d[1][q]] + t0[d[2][q]] + t0[d[3][q]];
                    w[q] = Finish(c[q], sum);
                }
            } else {
                for (int q = 0; q < m; ++q) {
                    int64_t sum = 0;
                    for (int k = 0; k < n; ++k)
                        sum += (k < n0 ? t0 : t1)[d[k][q]];
                    w[q] = Finish(c[q], sum);
                }
            }
        }
        return hi;
    }
};

template <class V>
void Allocate(V& v, std::size_t n)
{
    try {
        v.assign(n, typename V::value_type{});
    } catch (const std::bad_alloc&) {
        throw 2;
    } catch (const std::length_error&) {
        throw 2;
    }
}

} // namespace

void DiffusionPlane::Create(int w, int h, int s, bool allocate, bool withValues)
{
    const std::size_t n = std::size_t(std::max(h, 0)) * std::size_t(std::max(s, 0));
    if (!samples.empty() && values.empty() != withValues && w == width && h == held && s == stride) {
        height = h;
        return;
    }
    samples = {};
    values = {};
    width = w;
    height = h;
    held = h;
    stride = s;
    channels = 1;
    count = n;
    if (allocate) {
        Allocate(samples, n);
        if (withValues)
            Allocate(values, n);
    }
}

void DiffusionPlane::ToValues()
{
    for (std::size_t i = 0; i < samples.size(); ++i)
        values[i] = samples[i];
}

void DiffusionPlane::ToSamples(uint16_t largest)
{
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double v = std::clamp(values[i], 0.0, double(largest));
        samples[i] = uint16_t(v + 0.5);
    }
}

int ADProcessing001::SetParameter(const int* ints, const double* doubles)
{
    if (ints) {
        iterations = ints[21];
        precision = ints[22];
        distance = ints[23];
        reservedValue = ints[24];
        useTables = ints[25];
        separateGreens = ints[26];
    }
    if (doubles) {
        step = doubles[3];
        threshold = doubles[4];
    }
    return 0;
}

int ADProcessing001::GetParameter(int* ints, double* doubles)
{
    if (ints) {
        ints[21] = iterations;
        ints[22] = precision;
        ints[23] = distance;
        ints[24] = reservedValue;
        ints[25] = useTables;
        ints[26] = separateGreens;
    }
    if (doubles) {
        doubles[3] = step;
        doubles[4] = threshold;
    }
    return 0;
}

int ADProcessing001::SetPhaseUndGwMax(const CBereich_Offset* bereich, int largest)
{
    const int phase = bereich ? bereich->phase : 0;
    greenLayout = (phase == 1 || phase == 2) ? 1 : 0;
    maxValue = uint16_t(largest);
    return 0;
}

void ADProcessing001::BuildStepTable(StepTable& table, double s, double T, int kind, double n, double scale)
{
    double t = n * scale;
    if (kind == 2)
        t *= kRoot2;
    const std::size_t size = kind == 0 ? 131072 : 65536;
    if (table.size() != size)
        Allocate(table, size);
    auto fill = [&](int32_t* out, double dist) {
        double F = s * 65536 / dist;
        if (kind == 0)
            F *= 0.5;
        const int64_t w = Trunc64((T / dist + 1) * 0.5);
        for (int i = -32768; i <= 32767; ++i) {
            const double v = std::abs(i) <= w ? i * F * 2 + 0.5 : (i >= 0 ? 1.0 : -1.0) * T * F + 0.5;
            out[uint16_t(i)] = Trunc32(v);
        }
    };
    fill(table.data(), t);
    if (kind == 0)
        fill(table.data() + 65536, t * kRoot2);
}

void ADProcessing001::Apply(Kind kind, const DiffusionPlane& src, DiffusionPlane& dst, int64_t c, double T,
                            int firstRow, int endRow)
{
    const bool wide = kind == Kind::Wide || kind == Kind::GreenWide;
    const bool green = kind == Kind::GreenWide || kind == Kind::GreenDiagonal;
    const bool fl = precision == 1;
    const int W = src.width, H = src.height, S = src.stride;
    const int i0 = std::max(firstRow, 0), i1 = std::min(endRow, H);
    if (i0 >= i1)
        return;

    if (wide) {
        // A neighbour beyond the plane takes the border replacement however
        // far beyond it lies, so offsets are held to the plane's larger side;
        // the limits keep the true distance.
        const int64_t beyond = std::max(W, H);
        const int v = int(std::min(c, beyond));
        const int h = int(std::min(green ? 2 * c : c, beyond));
        Stencil<8> st{};
        const Nb set[8] = {{-v, 0, 0}, {v, 0, 0}, {0, -h, 0}, {0, h, 0},
                           {-v, -h, 1}, {-v, h, 1}, {v, -h, 1}, {v, h, 1}};
        for (int p = 0; p < 2; ++p)
            std::copy(set, set + 8, st.nb[p]);
        st.rowCentre = !green;
        if (fl) {
            FloatMode m{};
            m.lim[0] = T * 0.5 / double(c);
            m.lim[1] = m.lim[0] * kHalfRoot2;
            m.mul[0] = 1.0;
            m.mul[1] = kRoot2;
            m.T = T;
            m.k = step * 0.5;
            StepPass<4>(st, src.values.data(), dst.values.data(), W, H, S, src.held, i0, i1, m);
        } else if (useTables == 1) {
            TableMode m{{wideTable.data(), wideTable.data() + 65536}};
            StepPass<4>(st, src.samples.data(), dst.samples.data(), W, H, S, src.held, i0, i1, m);
        } else {
            FixedMode m{};
            const double q = T / double(c);
            m.lim[0] = Trunc64(q * q) >> 2;
            m.lim[1] = m.lim[0] >> 1;
            m.sK = Trunc64(step * 128 + 0.5);
            StepPass<4>(st, src.samples.data(), dst.samples.data(), W, H, S, src.held, i0, i1, m);
        }
        return;
    }

    Stencil<4> st{};
    if (green) {
        // The two nearest greens in the adjacent row sit above the even
        // entries and below the odd ones when the greens lie on the cell's
        // diagonal, the other way round otherwise.
        const int evenRow = greenLayout == 1 ? -1 : 1;
        const Nb even[4] = {{0, -1, 0}, {0, 1, 0}, {evenRow, -1, 0}, {evenRow, 1, 0}};
        const Nb odd[4] = {{0, -1, 0}, {0, 1, 0}, {-evenRow, -1, 0}, {-evenRow, 1, 0}};
        std::copy(even, even + 4, st.nb[0]);
        std::copy(odd, odd + 4, st.nb[1]);
        st.rowCentre = false;
    } else {
        const Nb set[4] = {{-1, -1, 0}, {-1, 1, 0}, {1, -1, 0}, {1, 1, 0}};
        std::copy(set, set + 4, st.nb[0]);
        std::copy(set, set + 4, st.nb[1]);
        // In floating point the row below the last is the centre's row
        // (that is row height - 1), and above row 0 it is row 0: both the
        // centre's row for a neighbour one row away.
        st.rowCentre = fl;
    }
    if (fl) {
        FloatMode m{};
        m.lim[0] = m.lim[1] = green ? T * kHalfRoot2 : T * 0.5 * kHalfRoot2;
        m.mul[0] = m.mul[1] = 1.0;
        m.T = T;
        m.k = step;
        StepPass<4>(st, src.values.data(), dst.values.data(), W, H, S, src.held, i0, i1, m);
    } else if (useTables == 1) {
        TableMode m{{diagonalTable.data(), diagonalTable.data()}};
        StepPass<4>(st, src.samples.data(), dst.samples.data(), W, H, S, src.held, i0, i1, m);
    } else {
        FixedMode m{};
        m.lim[0] = m.lim[1] = Trunc64(T * T) >> (green ? 1 : 3);
        m.sK = Trunc64(step * 256 + 0.5);
        StepPass<4>(st, src.samples.data(), dst.samples.data(), W, H, S, src.held, i0, i1, m);
    }
}

void ADProcessing001::Iterate(DiffusionPlane& a, DiffusionPlane& b, bool green, int64_t c, double T, uint32_t& k,
                              uint32_t total, ProgressCallback callback)
{
    const Kind wide = green ? Kind::GreenWide : Kind::Wide;
    const Kind diagonal = green ? Kind::GreenDiagonal : Kind::Diagonal;
    const int H = a.height;
    // A lag of the plane's height already runs the steps one after another.
    const int lag = int(std::clamp<int64_t>(c, 1, std::max(H, 1)));
    // A window of steps as high as the plane has nothing to gain.
    if (callback || iterations <= 0 || int64_t(2 * int64_t(iterations) - 1) * lag >= H) {
        for (int it = 0; it < iterations; ++it) {
            Apply(wide, a, b, c, T);
            Apply(diagonal, b, a, c, T);
            if (callback && callback(k++, total) != 0)
                throw 1;
        }
        return;
    }
    // Without progress to report, the steps run as a wavefront down the
    // plane: each step follows the one before it at the distance of the
    // farthest row either of them reads, a strip at a time. A step then
    // finds its input rows still in the core's own cache instead of
    // sweeping both planes through memory 2 x iterations times, which all
    // cores at once could not sustain. The lag also keeps every row a step
    // overwrites (its input two steps earlier) until the step in between
    // has read it for the last time, so the bytes equal a step-by-step run.
    const int steps = 2 * iterations;
    constexpr int kStrip = 8;
    std::vector<int> done(std::size_t(steps), 0);
    const std::vector<int> last(std::size_t(steps), H);
    for (int front = kStrip; done[std::size_t(steps - 1)] < H; front += kStrip)
        Advance(done, last, front, lag, green, a, b, c, T);
}

void ADProcessing001::Advance(std::vector<int>& done, const std::vector<int>& last, int front, int lag, bool green,
                              DiffusionPlane& a, DiffusionPlane& b, int64_t c, double T)
{
    const Kind wide = green ? Kind::GreenWide : Kind::Wide;
    const Kind diagonal = green ? Kind::GreenDiagonal : Kind::Diagonal;
    for (int s = 0; s < int(done.size()); ++s) {
        const int end = std::clamp(front - s * lag, 0, last[std::size_t(s)]);
        int& from = done[std::size_t(s)];
        if (end <= from)
            continue;
        if (s % 2 == 0)
            Apply(wide, a, b, c, T, from, end);
        else
            Apply(diagonal, b, a, c, T, from, end);
        from = end;
    }
}

int ADProcessing001::ProcessBayer(CI2Matrix* image, ProgressCallback callback)
{
    if (!image || !image->data || image->rows <= 0 || image->columns <= 0)
        return 1;
    const std::size_t cols = std::size_t(image->columns);
    uint16_t* img = image->data;
    auto row = [img, cols](int y) { return img + std::size_t(y) * cols; };
    return Mosaic(image->rows, image->columns, row, row, callback);
}

template <class In, class Out>
int ADProcessing001::Mosaic(int rows, int columns, const In& in, const Out& out, ProgressCallback callback)
{
    const int W = (columns & ~1) / 2, H = (rows & ~1) / 2;
    // The border rules read column width - 2 and row height - 2, which a
    // plane under 2 x 2 does not have.
    if (W < 2 || H < 2)
        return 0;
    const bool fl = precision == 1;
    const bool tab = !fl && useTables == 1;
    // A distance below 0 would put the wide neighbours on the centre and
    // divide the limits by zero; INT_MAX + 1 needs 64 bits.
    const int64_t c = int64_t(std::max(distance, 0)) + 1;
    const uint32_t total = uint32_t(iterations) * (separateGreens == 1 ? 4u : 3u);
    uint32_t k = 0;
    if (callback && callback(0, total) != 0)
        throw 1;
    if (tab) {
        BuildStepTable(diagonalTable, step, threshold, 2, 1, 2.0);
        BuildStepTable(wideTable, step, threshold, 0, double(c), 2.0);
    }

    // Without progress to report, a plane goes through work buffers of a
    // few dozen rows: its rows come in just ahead of the first step, the
    // steps follow one another down the plane as in Iterate, and each row
    // goes out as soon as the last step has passed it. The buffers then stay
    // in the core's cache, and no plane-sized buffer is allocated, cleared
    // or swept. A row's slot is reused only when no step reads the row any
    // more. Planes not much higher than that window run whole.
    //
    // Only the rows own0 .. own1 are kept (a band's own rows; the rest is
    // its halo), and a step need only reach as far beyond them as the steps
    // after it still read: the first step covers the whole halo, the last
    // one no row beyond, so a band computes about half its halo rows.
    constexpr int kStrip = 8;
    // Steps that lag a plane's height apart never share the rolling rows.
    const int lag = int(std::min<int64_t>(c, H));
    auto ring = [&](DiffusionPlane& a, DiffusionPlane& b, int width, bool green, const auto& load,
                    const auto& store, uint16_t largest, int own0, int own1) -> bool {
        if (callback || iterations <= 0)
            return false;
        const int steps = 2 * iterations;
        const int64_t window = kStrip + (int64_t(steps) + 3) * lag + 2;
        if (window >= H)
            return false;
        const int R = int(window);
        // Rows 64 bytes longer than the plane: with rows a multiple of 4 KiB
        // apart every neighbour row, the other buffer and the kernels' stack
        // blocks could share their low address bits, and loads then wait on
        // unrelated stores; whether they did depended on where the stack
        // happened to lie, so whole runs, or single threads of one, took up
        // to half as long again.
        const int S = width + 32;
        a.Create(width, R, S, true, fl);
        b.Create(width, R, S, true, fl);
        a.height = b.height = H;
        std::vector<int> done(static_cast<std::size_t>(steps)), last(done.size());
        for (int s = steps - 1, beyond = 0; s >= 0; --s) {
            done[std::size_t(s)] = std::max(0, own0 - beyond);
            last[std::size_t(s)] = std::min(H, own1 + beyond);
            beyond += s % 2 == 0 ? lag : 1;
        }
        int loaded = 0, stored = own0;
        for (int front = kStrip; stored < own1; front += kStrip) {
            for (const int to = std::min(H, front + lag); loaded < to; ++loaded) {
                const std::size_t o = std::size_t(loaded % R) * std::size_t(S);
                uint16_t* row = a.samples.data() + o;
                load(loaded, row);
                if (fl)
                    for (int j = 0; j < width; ++j)
                        a.values[o + std::size_t(j)] = row[j];
            }
            Advance(done, last, front, lag, green, a, b, c, threshold);
            for (; stored < done[std::size_t(steps - 1)]; ++stored) {
                const std::size_t o = std::size_t(stored % R) * std::size_t(S);
                uint16_t* row = a.samples.data() + o;
                if (fl)
                    for (int j = 0; j < width; ++j) {
                        const double v = std::clamp(a.values[o + std::size_t(j)], 0.0, double(largest));
                        row[j] = uint16_t(v + 0.5);
                    }
                store(stored, static_cast<const uint16_t*>(row));
            }
        }
        return true;
    };
    // The whole plane at once, step by step: with a progress callback, or
    // where the rolling rows cannot be had.
    auto whole = [&](DiffusionPlane& a, DiffusionPlane& b, int width, bool green, const auto& load, const auto& store,
                     uint16_t largest) {
        a.Create(width, H, width, true, fl);
        b.Create(width, H, width, true, fl);
        for (int i = 0; i < H; ++i)
            load(i, a.samples.data() + std::size_t(i) * width);
        if (fl)
            a.ToValues();
        Iterate(a, b, green, c, threshold, k, total, callback);
        if (fl)
            a.ToSamples(largest);
        for (int i = 0; i < H; ++i)
            store(i, a.samples.data() + std::size_t(i) * width);
    };

    // The first and the end of the plane rows the run writes.
    auto ownRows = [H](const auto& owns) {
        int first = 0, end = H;
        while (first < H && !owns(first))
            ++first;
        while (end > first && !owns(end - 1))
            --end;
        return std::pair<int, int>(first, end);
    };

    auto plane = [&](int r, int q, uint16_t largest) {
        auto load = [&](int i, uint16_t* dst) {
            const uint16_t* src = in(2 * i + r) + q;
            for (int j = 0; j < W; ++j)
                dst[j] = src[2 * j];
        };
        auto store = [&](int i, const uint16_t* src) {
            uint16_t* dst = out(2 * i + r);
            if (!dst)
                return;
            dst += q;
            for (int j = 0; j < W; ++j)
                dst[2 * j] = src[j];
        };
        const auto [own0, own1] = ownRows([&](int i) { return out(2 * i + r) != nullptr; });
        if (!ring(planeA, planeB, W, false, load, store, largest, own0, own1))
            whole(planeA, planeB, W, false, load, store, largest);
    };

    const bool diag = greenLayout == 1;
    plane(diag ? 1 : 0, diag ? 0 : 0, maxValue);
    plane(diag ? 0 : 1, diag ? 1 : 1, maxValue);

    if (separateGreens == 1) {
        plane(diag ? 0 : 0, diag ? 0 : 1, 16383);
        plane(1, diag ? 1 : 0, 16383);
        return 0;
    }

    // Merged greens: entries 2k and 2k + 1 of row i are the two greens of
    // cell k, the upper one first when the greens lie on the cell's diagonal.
    const int GW = 2 * W;
    const int firstRow = diag ? 0 : 1, firstCol = 0;
    const int secondRow = diag ? 1 : 0, secondCol = 1;
    auto load = [&](int i, uint16_t* g) {
        const uint16_t* a = in(2 * i + firstRow) + firstCol;
        const uint16_t* b = in(2 * i + secondRow) + secondCol;
        for (int j = 0; j < W; ++j) {
            g[2 * j] = a[2 * j];
            g[2 * j + 1] = b[2 * j];
        }
    };
    auto store = [&](int i, const uint16_t* g) {
        if (uint16_t* a = out(2 * i + firstRow))
            for (int j = 0; j < W; ++j)
                a[firstCol + 2 * j] = g[2 * j];
        if (uint16_t* b = out(2 * i + secondRow))
            for (int j = 0; j < W; ++j)
                b[secondCol + 2 * j] = g[2 * j + 1];
    };
    if (tab)
        BuildStepTable(diagonalTable, step, threshold, 2, 1, 1.0);
    const auto [own0, own1] =
        ownRows([&](int i) { return out(2 * i + firstRow) != nullptr || out(2 * i + secondRow) != nullptr; });
    if (!ring(greenA, greenB, GW, true, load, store, maxValue, own0, own1))
        whole(greenA, greenB, GW, true, load, store, maxValue);
    return 0;
}

int ADProcessing001::ProcessPlanes(CI2Matrix* first, CI2Matrix* second, CI2Matrix* third, ProgressCallback callback)
{
    CI2Matrix* im[3] = {first, second, third};
    for (CI2Matrix* m : im)
        if (!m || !m->data || m->rows <= 0 || m->columns <= 0)
            return 1;
    const int rows = first->rows, cols = first->columns;
    for (CI2Matrix* m : im)
        if (m->rows != rows || m->columns != cols)
            return 8;
    if (rows < 2 || cols < 2)
        return 0;
    const bool fl = precision == 1;
    const bool tab = !fl && useTables == 1;
    const int64_t c = int64_t(std::max(distance, 0)) + 1;
    const uint32_t total = uint32_t(iterations) * 3u;
    uint32_t k = 0;
    if (callback && callback(0, total) != 0)
        throw 1;
    if (tab) {
        BuildStepTable(diagonalTable, step, threshold, 2, 1, 1.0);
        BuildStepTable(wideTable, step, threshold, 0, double(c), 1.0);
    }
    const std::size_t n = std::size_t(rows) * std::size_t(cols);
    for (int p = 0; p < 3; ++p) {
        planesA.Create(cols, rows, cols, true, fl);
        planesB.Create(cols, rows, cols, true, fl);
        std::memcpy(planesA.samples.data(), im[p]->data, n * sizeof(uint16_t));
        if (fl)
            planesA.ToValues();
        // Full planes have neighbours one pixel away, not two: the limits
        // use twice the threshold, except where the tables carry the scale.
        const int64_t cc = (fl && p == 0) ? 1 : c;
        Iterate(planesA, planesB, false, cc, tab ? threshold : 2 * threshold, k, total, callback);
        if (fl)
            planesA.ToSamples(maxValue);
        std::memcpy(im[p]->data, planesA.samples.data(), n * sizeof(uint16_t));
    }
    return 0;
}

namespace {

// Band edges, all even, for a run on 'threads' threads. Cores need not
// run at one speed (a core shared with another tenant or with a busy
// sibling thread may do little over half the work of the others), and a
// run split into one band per thread waits for the slowest. So every
// thread starts on one of 'threads' large bands, and threads - 2 smaller
// ones follow for the threads that finish first: a large and a small band
// together take about as long as a large one at just over half speed, so
// up to two slow cores do one band while the others do two. Equal cores
// pay only the extra bands' halos. The layout depends on the rows and the
// thread count only, and the halo makes any layout give the same bytes.
std::vector<int> DiffusionBandEdges(int rows, int threads, int halo)
{
    std::vector<int> edges{0};
    // A halo of the whole image makes one band.
    const int minimum = int(std::min<int64_t>(std::max<int64_t>(64, 2 * int64_t(halo)), std::max(rows, 1)));
    constexpr int64_t kLarge = 7, kSmall = 5;
    const int64_t total = kLarge * threads + kSmall * std::max(threads - 2, 0);
    if (threads > 2 && int64_t(rows) * kSmall / total >= minimum) {
        int64_t weight = 0;
        for (int b = 0; b + 1 < 2 * threads - 2; ++b) {
            weight += b < threads ? kLarge : kSmall;
            edges.push_back(int(int64_t(rows) * weight / total) & ~1);
        }
    } else {
        const int band = std::max(2, (BandRunner::HeightFor(rows, threads, minimum) + 1) & ~1);
        for (int y = band; y < rows; y += band)
            edges.push_back(y);
    }
    edges.push_back(rows);
    return edges;
}

} // namespace

[[nodiscard]] int ADProcessBayerBands(const ADProcessing001& settings, CI2Matrix* image)
{
    if (!image || !image->data || image->rows <= 0 || image->columns <= 0)
        return 1;
    const int rows = image->rows;
    // At least one row pair beyond its own: a last band of a single pair
    // would be a plane one row high, which a run leaves as it is, where the
    // whole image's run still clamps it.
    // In 64 bits, for any distance and iteration count; no band reads
    // beyond the image, so the halo need not exceed it.
    const int64_t weit = 2 * int64_t(std::max(settings.iterations, 0)) * (int64_t(std::max(settings.distance, 0)) + 2);
    const int halo = int(std::clamp<int64_t>(weit, 2, std::max(rows, 2)));
    const int threads = omp_in_parallel() ? 1 : std::max(1, omp_get_max_threads());
    const std::vector<int> edges = DiffusionBandEdges(rows, threads, halo);
    const int bands = int(edges.size()) - 1;
    const std::size_t cols = std::size_t(image->columns);
    uint16_t* const img = image->data;

    // Bands write their own rows in place, and a neighbour reads some of
    // them as its halo: only the rows within a halo of a join are kept as
    // they came in. Copying them, rather than the frame, spares most of the
    // memory a run would otherwise fault in and copy twice.
    GrossPuffer<uint16_t> kept;
    std::vector<const uint16_t*> original;
    std::vector<int> keptRows;
    try {
        original.assign(std::size_t(rows), nullptr);
        std::vector<char> near(std::size_t(rows), 0);
        for (int b = 1; b < bands; ++b) {
            const int join = edges[std::size_t(b)];
            for (int y = std::max(0, join - halo); y < std::min(rows, join + halo); ++y)
                near[std::size_t(y)] = 1;
        }
        for (int y = 0; y < rows; ++y)
            if (near[std::size_t(y)])
                keptRows.push_back(y);
        if (!keptRows.empty()) {
            kept.reset(static_cast<uint16_t*>(GrossAllokieren(GrossRunden(keptRows.size() * cols * sizeof(uint16_t)))));
            if (!kept)
                return 2;
        }
    } catch (const std::bad_alloc&) {
        return 2;
    }
    for (std::size_t k = 0; k < keptRows.size(); ++k)
        original[std::size_t(keptRows[k])] = kept.get() + k * cols;
    if (const int code = BandRunner{int(keptRows.size()), 64, 0}.Run([&](int first, int end) {
        for (int k = first; k < end; ++k)
            std::memcpy(kept.get() + std::size_t(k) * cols, img + std::size_t(keptRows[std::size_t(k)]) * cols,
                        cols * sizeof(uint16_t));
        return 0;
    }))
        return code;

    // One object per thread, reused from band to band: every band overwrites
    // all its work planes hold, and the planes are then allocated and first
    // touched once per thread rather than once per band.
    std::vector<ADProcessing001> objects;
    try {
        objects.resize(std::size_t(std::max(1, omp_get_max_threads())));
    } catch (const std::bad_alloc&) {
        return 2;
    }
    return BandRunner{bands, 1, 0}.Run([&](int b, int) {
        const int firstRow = edges[std::size_t(b)], endRow = edges[std::size_t(b) + 1];
        const int r0 = std::max(0, firstRow - halo), r1 = std::min(rows, endRow + halo);
        const std::size_t t = std::size_t(omp_get_thread_num());
        if (t >= objects.size())
            return 2;
        ADProcessing001& f = objects[t];
        f.iterations = settings.iterations;
        f.step = settings.step;
        f.threshold = settings.threshold;
        f.precision = settings.precision;
        f.greenLayout = settings.greenLayout;
        f.distance = settings.distance;
        f.useTables = settings.useTables;
        f.separateGreens = settings.separateGreens;
        f.maxValue = settings.maxValue;
        // Own rows straight from the image, halo rows from the kept copies.
        auto in = [&](int y) -> const uint16_t* {
            const int g = r0 + y;
            return g >= firstRow && g < endRow ? img + std::size_t(g) * cols : original[std::size_t(g)];
        };
        auto out = [&](int y) -> uint16_t* {
            const int g = r0 + y;
            return g >= firstRow && g < endRow ? img + std::size_t(g) * cols : nullptr;
        };
        return f.Mosaic(r1 - r0, image->columns, in, out, nullptr);
    });
}
