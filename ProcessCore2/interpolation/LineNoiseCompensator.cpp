#include "LineNoiseCompensator.h"

#include "BandRunner.h"

#include <omp.h>

#include <atomic>
#include <climits>
#include <cmath>
#include <new>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define LNC_SSE2 1
#endif

namespace {

// Knots of the profile: ten, nine segments.
constexpr int kKnots = 10;
constexpr int kSegments = kKnots - 1;
// Five sums per segment, then diagonal and right side of the system, then
// the knot values.
constexpr uint32_t kEquationWords = kSegments * 5 + 3 * kKnots;
// Fewer row pairs leave a segment without a point: the normal equations
// are then singular.
constexpr uint32_t kMinRowPairs = 10;
// Row pairs a piece of the measuring pass takes.
constexpr uint32_t kMeasuredPairs = 16;
// Seams a piece of the weighing pass takes.
constexpr uint32_t kWeighedSeams = 128;

std::unique_ptr<double[]> Allocate(std::size_t n)
{
    return std::unique_ptr<double[]>(new (std::nothrow) double[n]);
}

} // namespace

bool LineNoiseCompensatorBase::BlockPlaneArray::Resize(uint32_t b, uint32_t p, uint32_t n)
{
    if (b == blocks && p == positions && n == rowPairs && data)
        return true;
    Release();
    const uint64_t total = uint64_t(b) * p * n;
    if (total == 0 || total > (uint64_t(1) << 40) / sizeof(double))
        return false;
    data = Allocate(std::size_t(total));
    if (!data)
        return false;
    blocks = b;
    positions = p;
    rowPairs = n;
    return true;
}

void LineNoiseCompensatorBase::BlockPlaneArray::Release()
{
    data.reset();
    blocks = positions = rowPairs = 0;
}

double* LineNoiseCompensatorBase::DoubleBuffer::Resize(uint32_t n)
{
    if (n == count)
        return data.get();
    Release();
    if (n == 0)
        return nullptr;
    data = Allocate(n);
    if (data)
        count = n;
    return data.get();
}

void LineNoiseCompensatorBase::DoubleBuffer::Release()
{
    data.reset();
    count = 0;
}

LineNoiseCompensatorBase::~LineNoiseCompensatorBase()
{
    workspaces.reset();
    rowCorrections.Release();
    fitScratch.Release();
    normalEquations.Release();
    lineMeans.Release();
    lineCorrections.Release();
    lineWeights.Release();
}

int LineNoiseCompensatorBase::Setup(bool haveSamples, uint32_t w, uint32_t h, uint16_t bits, int apply,
                                    double noise)
{
    if (!haveSamples)
        return -3;
    int code = 0;
    if (w == 0 || (w & 1))
        code = -1;
    if (h == 0 || (h & 1))
        code = -2;
    if (code != 0)
        return code;
    // Depth 0 leaves no sample value but 0: the run would wipe the image.
    if (bits == 0)
        return -5;
    bitDepth = bits;
    applyMode = apply;
    noiseLevel = noise;
    width = w;
    height = h;
    const uint32_t target = targetBlockWidth == 0 ? 1 : targetBlockWidth;
    blockCount = uint32_t((uint64_t(width) + target / 2) / target);
    if (blockCount < 1)
        blockCount = 1;
    blockWidth = uint32_t((uint64_t(width) + blockCount) / (2 * uint64_t(blockCount)) * 2);
    return 0;
}

int LineNoiseCompensatorBase::ChunkCount() const
{
    if (executionMode != 2 || chunkCount < 1)
        return 1;
    // A thread done with its own chunk's run takes the pieces left in all
    // others, so a chunk beyond the team's threads finds none left: it
    // would only cost a workspace. What a piece computes depends on the
    // piece alone, so the count never changes the bytes.
    const int threads = omp_get_max_threads();
    return chunkCount < threads ? chunkCount : threads;
}

template <class Body>
int LineNoiseCompensatorBase::Chunks(int count, uint32_t pieces, const Body& body)
{
    if (count <= 1) {
        for (uint32_t piece = 0; piece < pieces; ++piece)
            if (const int code = body(0, piece))
                return code;
        return 0;
    }
    // Every thread owns an equal run of pieces, the same run in every pass
    // and every call, so the rows it measures are the rows it corrects and
    // stay in its core's cache; pieces handed out in turn send each row to
    // another core in every pass. A thread done with its own run takes
    // pieces from the far end of the run with the most left, so a slow core
    // does fewer instead of holding up the pass. What a piece computes
    // depends on the piece alone, so the bytes do not depend on which chunk
    // or thread ran it.
    struct alignas(64) Share {
        std::atomic<uint64_t> span;  // next piece in the low half, end in the high half
    };
    constexpr int kMaxRuns = 64;
    int runs = omp_get_max_threads();
    runs = runs < count ? runs : count;
    runs = runs < kMaxRuns ? runs : kMaxRuns;
    Share run[kMaxRuns];
    for (int r = 0; r < runs; ++r)
        run[r].span.store(uint64_t(uint64_t(r + 1) * pieces / runs) << 32 | uint64_t(uint64_t(r) * pieces / runs),
                          std::memory_order_relaxed);
    auto take = [&](int r, bool front, uint32_t& piece) {
        uint64_t v = run[r].span.load(std::memory_order_relaxed);
        for (;;) {
            const uint32_t next = uint32_t(v), end = uint32_t(v >> 32);
            if (next >= end)
                return false;
            const uint64_t after = front ? v + 1 : v - (uint64_t(1) << 32);
            if (run[r].span.compare_exchange_weak(v, after, std::memory_order_relaxed)) {
                piece = front ? next : end - 1;
                return true;
            }
        }
    };
    return BandRunner{count, 1, 0}.Run([&](int c, int) {
        const int own = omp_get_thread_num();
        for (uint32_t piece;;) {
            if (!(own < runs && take(own, true, piece))) {
                int most = -1;
                uint32_t left = 0;
                for (int r = 0; r < runs; ++r) {
                    const uint64_t v = run[r].span.load(std::memory_order_relaxed);
                    const uint32_t next = uint32_t(v), end = uint32_t(v >> 32);
                    if (end > next && end - next > left) {
                        left = end - next;
                        most = r;
                    }
                }
                if (most < 0)
                    return 0;
                if (!take(most, false, piece))
                    continue;
            }
            if (const int code = body(c, piece))
                return code;
        }
    });
}

int LineNoiseCompensatorBase::PrepareWorkspaces(int count)
{
    if (count == workspaceCount)
        return 0;
    workspaces.reset();
    workspaceCount = 0;
    if (count <= 0)
        return 0;
    workspaces.reset(new (std::nothrow) FitWorkspace[count]);
    if (!workspaces)
        return -4;
    workspaceCount = count;
    return 0;
}

int LineNoiseCompensatorBase::FillPositionTable(uint32_t n)
{
    if (filledLength == n && linePositionTable.count == n)
        return 0;
    double* p = linePositionTable.Resize(n);
    if (!p) {
        filledLength = 0;
        return -4;
    }
    for (uint32_t i = 0; i < n; ++i)
        p[i] = double(i);
    if (FillProfileGeometry(n) != 0) {
        filledLength = 0;
        return -4;
    }
    filledLength = n;
    return 0;
}

int LineNoiseCompensatorBase::FillProfileGeometry(uint32_t n)
{
    ProfileGeometry& g = geometry;
    double* accU = g.weights.Resize(4 * n);
    if (!accU || n == 0)
        return -4;
    double* accV = accU + n;
    double* evU = accV + n;
    double* evV = evU + n;
    const double* x = linePositionTable.data.get();

    double t[kKnots];
    t[0] = x[0] - 0.001;
    const double h = (x[n - 1] - x[0]) * 0.1111111111111111 + 0.0002222222222222222;
    for (int k = 1; k < kKnots; ++k)
        t[k] = t[k - 1] + h;

    // Accumulation: segment s takes the points up to its right knot that no
    // earlier segment took; points beyond the last knot take no part.
    double suu[kSegments] = {}, svv[kSegments] = {};
    for (double& v : g.suv)
        v = 0.0;
    int s = 0;
    uint32_t i = 0;
    g.accumulated[0] = 0;
    for (; i < n; ++i) {
        while (s < kSegments && x[i] > t[s + 1])
            g.accumulated[++s] = i;
        if (s == kSegments)
            break;
        const double len = t[s + 1] - t[s];
        const double u = (t[s + 1] - x[i]) / len, v = (x[i] - t[s]) / len;
        accU[i] = u;
        accV[i] = v;
        suu[s] += u * u;
        svv[s] += v * v;
        g.suv[s] += u * v;
    }
    while (s < kSegments)
        g.accumulated[++s] = i;

    double* d = g.diagonal;
    for (int k = 0; k < kKnots; ++k) {
        d[k] = (k > 0 ? svv[k - 1] : 0.0) + (k < kSegments ? suu[k] : 0.0);
        g.factor[k] = 0.0;
    }
    g.singular = false;
    for (int k = 1; k < kKnots; ++k) {
        if (!(d[k - 1] != 0.0)) {
            g.singular = true;
            break;
        }
        g.factor[k] = g.suv[k - 1] / d[k - 1];
        d[k] -= g.factor[k] * g.suv[k - 1];
    }
    if (!(d[kKnots - 1] != 0.0))
        g.singular = true;

    // Evaluation: the last segment takes whatever lies beyond the others.
    s = 0;
    g.evaluated[0] = 0;
    for (i = 0; i < n; ++i) {
        while (s < kSegments - 1 && !(x[i] < t[s + 1]))
            g.evaluated[++s] = i;
        const double len = t[s + 1] - t[s];
        evU[i] = (t[s + 1] - x[i]) / len;
        evV[i] = (x[i] - t[s]) / len;
    }
    while (s < kSegments)
        g.evaluated[++s] = n;
    return 0;
}

int LineNoiseCompensatorBase::FitLineProfile(const double* y, uint32_t n, double* corrections, double* weights,
                                             DoubleBuffer& scratch, DoubleBuffer& equations)
{
    double* fitted = scratch.Resize(2 * n);
    double* eq = equations.Resize(kEquationWords);
    if (!fitted || !eq)
        return -4;
    double* rms = fitted + n;
    const ProfileGeometry& g = geometry;
    const double* accU = g.weights.data.get();
    const double* accV = accU + n;
    const double* evU = accV + n;
    const double* evV = evU + n;

    double* suy = eq + 3 * kSegments;
    double* svy = eq + 4 * kSegments;
    double* r = eq + 5 * kSegments + kKnots;
    double* c = r + kKnots;
    for (uint32_t k = 0; k < kEquationWords; ++k)
        eq[k] = 0.0;

    for (int s = 0; s < kSegments; ++s) {
        double uy = 0.0, vy = 0.0;
        for (uint32_t i = g.accumulated[s]; i < g.accumulated[s + 1]; ++i) {
            uy += accU[i] * y[i];
            vy += accV[i] * y[i];
        }
        suy[s] = uy;
        svy[s] = vy;
    }
    for (int k = 0; k < kKnots; ++k)
        r[k] = (k > 0 ? svy[k - 1] : 0.0) + (k < kSegments ? suy[k] : 0.0);
    bool singular = g.singular;
    if (!singular) {
        const double* d = g.diagonal;
        for (int k = 1; k < kKnots; ++k)
            r[k] -= g.factor[k] * r[k - 1];
        c[kKnots - 1] = r[kKnots - 1] / d[kKnots - 1];
        for (int k = kKnots - 2; k >= 0; --k)
            c[k] = (r[k] - g.suv[k] * c[k + 1]) / d[k];
        for (int k = 0; k < kKnots; ++k)
            singular = singular || !std::isfinite(c[k]);
    }
    if (singular) {
        // No profile to trust: this series contributes nothing.
        for (uint32_t i = 0; i < n; ++i)
            corrections[i] = weights[i] = 0.0;
        return 0;
    }

    for (int s = 0; s < kSegments; ++s) {
        const uint32_t first = g.evaluated[s], end = g.evaluated[s + 1];
        if (end <= first)
            continue;
        double sq = 0.0;
        for (uint32_t i = first; i < end; ++i) {
            fitted[i] = evU[i] * c[s] + evV[i] * c[s + 1];
            const double e = fitted[i] - y[i];
            sq += e * e;
        }
        const double value = std::sqrt(sq / double(end - first));
        for (uint32_t i = first; i < end; ++i)
            rms[i] = value;
    }

    const double sigma = noiseLevel;
    const double knee = 5.0 / 9.0 * sigma;
    for (uint32_t i = 0; i < n; ++i) {
        corrections[i] = fitted[i] - y[i];
        double w;
        if (rms[i] < 2.5 * sigma) {
            w = 1.0;
        } else {
            const double den = rms[i] - 2.5 * sigma + knee;
            w = den != 0.0 ? knee / den : 0.0;
            if (!(w > 0.0))
                w = 0.0;
        }
        weights[i] = w;
    }
    return 0;
}

int LineNoiseCompensatorBase::FitSeries(uint32_t first, uint32_t end, uint32_t n, DoubleBuffer& scratch,
                                        DoubleBuffer& equations)
{
    for (uint32_t s = first; s < end; ++s) {
        const uint32_t j = s / 4, p = s % 4;
        const int code =
            FitLineProfile(lineMeans.Row(j, p), n, lineCorrections.Row(j, p), lineWeights.Row(j, p), scratch, equations);
        if (code != 0)
            return code;
    }
    return 0;
}

int LineNoiseCompensatorBase::FitAll(uint32_t n)
{
    const uint32_t series = 4 * blockCount;
    if (executionMode != 2)
        return FitSeries(0, series, n, fitScratch, normalEquations);
    const int chunks = ChunkCount();
    if (PrepareWorkspaces(chunks) != 0)
        return -4;
    // One series a piece: a block's four fits as one piece would leave the
    // last chunks a whole block more to do than others.
    return Chunks(chunks, series, [&](int c, uint32_t s) {
        FitWorkspace& ws = workspaces[c];
        ws.sigma = noiseLevel;
        return FitSeries(s, s + 1, n, ws.fitScratch, ws.normalEquations) != 0 ? -4 : 0;
    });
}

void LineNoiseCompensatorBase::CombineRowCorrection(uint32_t first, uint32_t end, uint32_t n)
{
    double* out = rowCorrections.data.get();
    // Strips of seams, each series walked along the strip: the work arrays
    // are read in memory order rather than one element from each of a
    // hundred rows per seam, and every seam still adds its terms in the
    // order position 0, 1, 2, 3, block by block.
    constexpr uint32_t kStrip = 256;
    double sumW[kStrip], sumWC[kStrip], maxW[kStrip];
    for (uint32_t from = first; from < end; from += kStrip) {
        const uint32_t to = end - from > kStrip ? from + kStrip : end;
        for (uint32_t k = from; k < to; ++k)
            sumW[k - from] = sumWC[k - from] = maxW[k - from] = 0.0;
        for (uint32_t p = 0; p < 4; ++p) {
            // Seam k takes pair k of positions 0 and 1 and pair k - 1 of 2
            // and 3; seam 0 has no pair above it, seam n none below.
            const uint32_t lag = p < 2 ? 0 : 1;
            const uint32_t lo = from > lag ? from : lag, hi = p < 2 && to > n ? n : to;
            for (uint32_t j = 0; j < blockCount; ++j) {
                const double* w = lineWeights.Row(j, p);
                const double* corr = lineCorrections.Row(j, p);
                for (uint32_t k = lo; k < hi; ++k) {
                    const double wk = w[k - lag];
                    sumW[k - from] += wk;
                    sumWC[k - from] += wk * corr[k - lag];
                    maxW[k - from] = wk > maxW[k - from] ? wk : maxW[k - from];
                }
            }
        }
        // Where no block fits well the correction fades towards 0 rather
        // than trusting a few poorly fitted blocks.
        for (uint32_t k = from; k < to; ++k)
            out[k] = sumWC[k - from] / (maxW[k - from] > 0.999 ? sumW[k - from] : 4.0 * blockCount);
    }
}

namespace {

// Sums of the even and the odd samples of a run of even length that starts
// at an even column.
inline void SumPhases(const unsigned char* p, uint32_t len, uint64_t& even, uint64_t& odd)
{
    uint32_t o = 0;
#ifdef LNC_SSE2
    // Byte sums against zero add eight bytes at a time into 64 bits; masking
    // first leaves the even bytes, shifting the odd ones.
    const __m128i mask = _mm_set1_epi16(0x00ff), zero = _mm_setzero_si128();
    __m128i e = zero, d = zero;
    for (; o + 16 <= len; o += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + o));
        e = _mm_add_epi64(e, _mm_sad_epu8(_mm_and_si128(v, mask), zero));
        d = _mm_add_epi64(d, _mm_sad_epu8(_mm_srli_epi16(v, 8), zero));
    }
    alignas(16) uint64_t lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), e);
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes + 2), d);
    even += lanes[0] + lanes[1];
    odd += lanes[2] + lanes[3];
#endif
    for (; o + 1 < len; o += 2) {
        even += p[o];
        odd += p[o + 1];
    }
}

inline void SumPhases(const unsigned short* p, uint32_t len, uint64_t& even, uint64_t& odd)
{
    uint32_t o = 0;
#ifdef LNC_SSE2
    // 32-bit lanes: a stretch of 2^16 samples adds at most 2^13 values below
    // 2^16 to each, well short of overflow.
    const __m128i low = _mm_set1_epi32(0xffff);
    while (o + 8 <= len) {
        const uint32_t stop = len - o > (1u << 16) ? o + (1u << 16) : len;
        __m128i e = _mm_setzero_si128(), d = _mm_setzero_si128();
        for (; o + 8 <= stop; o += 8) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + o));
            e = _mm_add_epi32(e, _mm_and_si128(v, low));
            d = _mm_add_epi32(d, _mm_srli_epi32(v, 16));
        }
        alignas(16) uint32_t lanes[8];
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes), e);
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes + 4), d);
        even += uint64_t(lanes[0]) + lanes[1] + lanes[2] + lanes[3];
        odd += uint64_t(lanes[4]) + lanes[5] + lanes[6] + lanes[7];
    }
#endif
    for (; o + 1 < len; o += 2) {
        even += p[o];
        odd += p[o + 1];
    }
}

} // namespace

template <class T>
void LineNoiseCompensator<T>::MeasureLineMeans(const T* samples, uint32_t pair)
{
    for (uint32_t half = 0; half < 2; ++half) {
        const T* row = samples + (std::size_t(2) * pair + half) * width;
        for (uint32_t j = 0; j < blockCount; ++j) {
            const uint32_t start = BlockStart(j), len = BlockLength(j);
            uint64_t even = 0, odd = 0;
            SumPhases(row + start, len, even, odd);
            const double scale = 2.0 * (1.0 / len);
            lineMeans.Row(j, 2 * half)[pair] = double(even) * scale;
            lineMeans.Row(j, 2 * half + 1)[pair] = double(odd) * scale;
        }
    }
}

namespace {

template <class T>
inline void ApplySample(T* p, int largest, double c, double& carry)
{
    double v = double(*p) + c + carry;
    // Far outside the sample range the carry means nothing; the bound keeps
    // the conversion defined.
    if (v > 1e9)
        v = 1e9;
    else if (v < -1e9)
        v = -1e9;
    const long long t = static_cast<long long>(v);
    carry = v - double(t);
    *p = static_cast<T>(t < 0 ? 0 : (t > largest ? largest : t));
}

template <class T>
inline void ApplyPhase(T* p, uint32_t count, int largest, double c, double& carry)
{
    for (uint32_t i = 0; i < count; ++i, p += 2)
        ApplySample(p, largest, c, carry);
}

#ifdef LNC_SSE2
// Below this size of correction no sample plus carry reaches the bound of
// +-1e9, so the bounding can be left out.
constexpr double kUnboundedCorrection = 1e9 - 131072.0;

// Two chains to a register. Bounded to +-1e9 every value fits 32 bits, so
// the packed truncation gives the same integers as the 64-bit one and the
// carries stay the scalar ones bit for bit.
template <class T, int N, bool Bound>
void ApplyPairedChains(T* const* rows, const double* c, uint32_t half, int largest)
{
    static_assert(N == 2 || N == 4 || N == 8, "chains fill whole registers");
    constexpr int G = N / 2;
    __m128d carry[G], cs[G];
    for (int g = 0; g < G; ++g) {
        carry[g] = _mm_set1_pd(0.5);
        cs[g] = _mm_set_pd(c[2 * g + 1], c[2 * g]);
    }
    const __m128d hi = _mm_set1_pd(1e9), lo = _mm_set1_pd(-1e9);
    // Results are packed to 16 bits with signed saturation around a bias of
    // 2^15, which clamps them to 0 .. 65535; the minimum then takes them
    // down to the largest sample.
    const __m128i bias = _mm_set1_epi32(0x8000), flip = _mm_set1_epi16(short(0x8000)),
                  top = _mm_set1_epi16(short(largest - 0x8000));
    for (int phase = 0; phase < 4; ++phase) {
        const std::size_t start = (phase >= 2 ? 2 * std::size_t(half) : 0) + (phase & 1);
        for (uint32_t i = 0; i < half; ++i) {
            const std::size_t x = start + 2 * std::size_t(i);
            __m128i s = _mm_setzero_si128();
            s = _mm_insert_epi16(s, rows[0][x], 0);
            s = _mm_insert_epi16(s, rows[1][x], 2);
            if constexpr (N >= 4) {
                s = _mm_insert_epi16(s, rows[2][x], 4);
                s = _mm_insert_epi16(s, rows[3][x], 6);
            }
            __m128i s2 = _mm_setzero_si128();
            if constexpr (N == 8) {
                s2 = _mm_insert_epi16(s2, rows[4][x], 0);
                s2 = _mm_insert_epi16(s2, rows[5][x], 2);
                s2 = _mm_insert_epi16(s2, rows[6][x], 4);
                s2 = _mm_insert_epi16(s2, rows[7][x], 6);
            }
            __m128i t[4];
            for (int g = 0; g < G; ++g) {
                const __m128i q = g < 2 ? s : s2;
                const __m128d sd = _mm_cvtepi32_pd(g % 2 == 0 ? q : _mm_unpackhi_epi64(q, q));
                __m128d v = _mm_add_pd(_mm_add_pd(sd, cs[g]), carry[g]);
                if constexpr (Bound)
                    v = _mm_max_pd(_mm_min_pd(v, hi), lo);
                t[g] = _mm_cvttpd_epi32(v);
                carry[g] = _mm_sub_pd(v, _mm_cvtepi32_pd(t[g]));
            }
            const __m128i a = _mm_sub_epi32(G > 1 ? _mm_unpacklo_epi64(t[0], t[1]) : t[0], bias);
            const __m128i b = G > 2 ? _mm_sub_epi32(_mm_unpacklo_epi64(t[2], t[3]), bias) : a;
            const __m128i out = _mm_xor_si128(_mm_min_epi16(_mm_packs_epi32(a, b), top), flip);
            rows[0][x] = static_cast<T>(_mm_extract_epi16(out, 0));
            rows[1][x] = static_cast<T>(_mm_extract_epi16(out, 1));
            if constexpr (N >= 4) {
                rows[2][x] = static_cast<T>(_mm_extract_epi16(out, 2));
                rows[3][x] = static_cast<T>(_mm_extract_epi16(out, 3));
            }
            if constexpr (N == 8) {
                rows[4][x] = static_cast<T>(_mm_extract_epi16(out, 4));
                rows[5][x] = static_cast<T>(_mm_extract_epi16(out, 5));
                rows[6][x] = static_cast<T>(_mm_extract_epi16(out, 6));
                rows[7][x] = static_cast<T>(_mm_extract_epi16(out, 7));
            }
        }
    }
}
#endif

// N row pairs at once: each pair's carry runs through its four phases as in
// a call of its own, but the N chains interleave, so their latencies
// overlap. The results are those of N separate calls.
template <class T, int N>
void ApplyToRowPairs(T* const* rows, const double* c, uint32_t half, int largest)
{
#ifdef LNC_SSE2
    if constexpr (N % 2 == 0) {
        bool bounded = true;
        for (int n = 0; n < N; ++n)
            bounded = bounded && std::fabs(c[n]) <= kUnboundedCorrection;
        if (bounded)
            ApplyPairedChains<T, N, false>(rows, c, half, largest);
        else
            ApplyPairedChains<T, N, true>(rows, c, half, largest);
        return;
    }
#endif
    double carry[N];
    for (int n = 0; n < N; ++n)
        carry[n] = 0.5;
    for (int phase = 0; phase < 4; ++phase) {
        const std::size_t start = (phase >= 2 ? 2 * std::size_t(half) : 0) + (phase & 1);
        for (uint32_t i = 0; i < half; ++i)
            for (int n = 0; n < N; ++n)
                ApplySample(rows[n] + start + 2 * std::size_t(i), largest, c[n], carry[n]);
    }
}

} // namespace

template <class T>
void LineNoiseCompensator<T>::ApplyToRow(T* row, uint32_t halfWidth, int largest, double c)
{
    double carry = 0.5;
    ApplyPhase(row, halfWidth, largest, c, carry);
    ApplyPhase(row + 1, halfWidth, largest, c, carry);
}

template <class T>
void LineNoiseCompensator<T>::ApplyToRowPair(T* row, uint32_t halfWidth, int largest, double c)
{
    double carry = 0.5;
    T* next = row + 2 * std::size_t(halfWidth);
    ApplyPhase(row, halfWidth, largest, c, carry);
    ApplyPhase(row + 1, halfWidth, largest, c, carry);
    ApplyPhase(next, halfWidth, largest, c, carry);
    ApplyPhase(next + 1, halfWidth, largest, c, carry);
}

template <class T>
int LineNoiseCompensator<T>::Compensate(T* samples, uint32_t w, uint32_t h, int* levelOffset, uint16_t bits,
                                        int apply, double noise)
{
    const int code = Setup(samples != nullptr, w, h, bits, apply, noise);
    if (code != 0)
        return code;
    if (executionMode != 1 && executionMode != 2)
        return 0;
    const uint32_t n = height / 2;
    // A non-finite noise level has no meaningful lift or weights.
    if (n < kMinRowPairs || !std::isfinite(noiseLevel))
        return 0;
    if (!lineMeans.Resize(blockCount, 4, n) || !lineCorrections.Resize(blockCount, 4, n) ||
        !lineWeights.Resize(blockCount, 4, n) || FillPositionTable(n) != 0)
        return -4;

    const int chunks = ChunkCount();
    // Measuring and combining allocate nothing and cannot fail, so neither
    // can their chunks.
    static_cast<void>(Chunks(chunks, (n + kMeasuredPairs - 1) / kMeasuredPairs, [&](int, uint32_t piece) {
        const uint32_t first = piece * kMeasuredPairs;
        const uint32_t end = n - first > kMeasuredPairs ? first + kMeasuredPairs : n;
        for (uint32_t i = first; i < end; ++i)
            MeasureLineMeans(samples, i);
        return 0;
    }));
    if (FitAll(n) != 0)
        return -4;
    if (applyMode != 1)
        return 0;
    if (!rowCorrections.Resize(n + 1))
        return -4;
    // A pass of its own rather than inside each apply piece: in long strips
    // each series' weights and corrections are read in memory order, where a
    // group of eight seams would take one cache line from each of a hundred
    // rows, written on other cores.
    static_cast<void>(Chunks(chunks, (n + 1 + kWeighedSeams - 1) / kWeighedSeams, [&](int, uint32_t piece) {
        const uint32_t first = piece * kWeighedSeams;
        CombineRowCorrection(first, n + 1 - first > kWeighedSeams ? first + kWeighedSeams : n + 1, n);
        return 0;
    }));

    double lift = 8.0 * noiseLevel;
    if (lift > 1e9)
        lift = 1e9;
    else if (lift < -1e9)
        lift = -1e9;
    const unsigned depth = bitDepth > 8 * sizeof(T) ? 8 * sizeof(T) : bitDepth;
    const int largest = int((1u << depth) - 1u);
    const uint32_t half = width / 2;
    double* rc = rowCorrections.data.get();
    // Eight chains cover the latency of one sample; sixteen run out of
    // registers and are slower than four.
    constexpr uint32_t kChains = 8;
    const uint32_t pairs = n - 1;
#ifdef LNC_SSE2
    // A group reads all its chains' samples before it writes any, so the
    // pairs short of a whole group run as one group with the last of them
    // repeated in the spare chains: a repeat writes the very bytes its twin
    // writes, and the leftovers cost one group instead of three smaller,
    // slower runs.
    constexpr bool kRepeatLeftovers = true;
#else
    constexpr bool kRepeatLeftovers = false;
#endif
    // One group of chains a piece, the last one possibly partial: pairs left
    // over inside a piece would run at a fraction of the chained rate.
    const uint32_t groups = (pairs + kChains - 1) / kChains;
    auto chained = [&]<int N>(uint32_t k, uint32_t count) {
        T* rows[N];
        double cs[N];
        for (uint32_t i = 0; i < uint32_t(N); ++i) {
            const uint32_t pair = k + (i < count ? i : count - 1);
            rows[i] = samples + (std::size_t(2) * pair + 1) * width;
            cs[i] = rc[pair + 1] + lift;
        }
        ApplyToRowPairs<T, N>(rows, cs, half, largest);
    };
    // Pair k takes correction k + 1, the first row 0 and the last row n.
    // Applying allocates nothing and cannot fail, so neither can its chunks.
    static_cast<void>(Chunks(chunks, groups, [&](int, uint32_t g) {
        const uint32_t first = g * kChains, end = pairs - first > kChains ? first + kChains : pairs;
        const bool top = g == 0, bottom = g + 1 == groups;
        if (top)
            ApplyToRow(samples, half, largest, rc[0] + lift);
        uint32_t k = first;
        for (; k + kChains <= end; k += kChains)
            chained.template operator()<kChains>(k, kChains);
        if (kRepeatLeftovers && k < end) {
            chained.template operator()<kChains>(k, end - k);
            k = end;
        }
        if (k + 4 <= end) {
            chained.template operator()<4>(k, 4);
            k += 4;
        }
        if (k + 2 <= end) {
            chained.template operator()<2>(k, 2);
            k += 2;
        }
        if (k < end)
            ApplyToRowPair(samples + (std::size_t(2) * k + 1) * width, half, largest, rc[k + 1] + lift);
        if (bottom)
            ApplyToRow(samples + std::size_t(2 * n - 1) * width, half, largest, rc[n] + lift);
        return 0;
    }));
    if (levelOffset) {
        // The offset is the caller's running level: it stops at the ends of
        // int rather than wrapping to the other end.
        const double summe = double(*levelOffset) + std::trunc(0.5 + lift);
        if (summe >= 2147483647.0)
            *levelOffset = INT_MAX;
        else if (summe <= -2147483648.0)
            *levelOffset = INT_MIN;
        else if (summe == summe)
            *levelOffset = static_cast<int>(summe);
    }
    return 0;
}

template class LineNoiseCompensator<unsigned char>;
template class LineNoiseCompensator<unsigned short>;
