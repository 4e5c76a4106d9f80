#include "CToneMapping.h"
#include "CToneMappingRows.h"

#include "BandRunner.h"
#include "FesterTeiler.h"

#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

#include <omp.h>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif
// Wider vectors, chosen at run time. Not in Windows builds: GCC there does
// not align the stack for spills of 32-byte vectors.
#if defined(__GNUC__) && defined(__x86_64__) && defined(__ELF__) && defined(__SSE2__)
#define KIT_TONE_AVX 1
#include <immintrin.h>
#endif

// Keeps a helper out of its caller, so that its loop gets the registers.
#if defined(__GNUC__)
#define KIT_TONE_APART __attribute__((noinline))
#else
#define KIT_TONE_APART
#endif

namespace {

constexpr int kTableSize = 65536;
constexpr int kMaxWindow = 31;
// Pixels (cells) a local row is taken in at a time: the span's means,
// factors and samples stay in the first-level cache from the box mean to
// the stores, and the memory streams run on between the spans' arithmetic.
constexpr int kSpan = 256;

[[nodiscard]] bool EightBit(int mode)
{
    return mode == 0 || mode == 2 || mode == 4 || mode == 6;
}

// Luminance values of the format: one per cell in the mosaic modes.
long long LuminanceCount(int cols, int rows, int mode)
{
    if (mode == 2 || mode == 3)
        return (long long)(cols / 2) * (rows / 2);
    return (long long)cols * rows;
}

long long WordsFor(int cols, int rows, int mode)
{
    const long long n = LuminanceCount(cols, rows, mode);
    return EightBit(mode) ? (n + 1) / 2 : n;
}

// Pieces a band's rows are handed out in, and the fewest rows of a piece
// (a local piece first sums the window's rows).
constexpr int kPiecesPerBand = 16;
constexpr int kPieceRows = 16;

// Runs body(first, end) over rows 0 .. rows of a pass of 'bands' bands, on
// the calling thread when there is one band. Every pass gives the same bytes
// however its rows are split, so with several bands the rows go out in
// pieces of about a sixteenth of a band to at most 'bands' threads, each
// taking the next piece when it is free: a core that runs slower than the
// others (shared with other work) then takes fewer pieces instead of holding
// up the pass. A piece that cannot get its memory fails the pass with the
// standard allocation failure, raised here rather than inside a piece.
template <class Body>
void ForRows(int rows, int bands, bool threaded, const Body& body)
{
    if (rows <= 0)
        return;
    if (!threaded || bands <= 1) {
        body(0, rows);
        return;
    }
    const int per = int((rows + (long long)bands * kPiecesPerBand - 1) / ((long long)bands * kPiecesPerBand));
    const TeamCap cap(bands);
    const int code = BandRunner{rows, per < kPieceRows ? kPieceRows : per, 0}.Run([&](int first, int end) {
        body(first, end);
        return 0;
    });
    if (code != 0)
        throw std::bad_alloc();
}

// Clamps a mapped value into 0 .. V and the sample type. A NaN (an infinite
// scale meeting a zero power entry) counts as saturated, never reaching the
// integer conversion.
template <class S>
inline S Store(double x, double v, double top)
{
    double r = x < v ? x : v;
    if (!(r > 0.0))
        return 0;
    if (r > top)
        r = top;
    return static_cast<S>(r);
}

#if defined(__SSE2__) || defined(_M_X64)
#define KIT_TONE_SSE2 1
// Store for two samples: min, max and min keep Store's order of tests (a NaN
// product already became V), and the truncation is the same.
inline __m128i Store2(__m128d x, __m128d v, __m128d top)
{
    return _mm_cvttpd_epi32(_mm_min_pd(_mm_max_pd(_mm_min_pd(x, v), _mm_setzero_pd()), top));
}

// The two values of Store2 into neighbouring samples.
inline void Put2(uint16_t* dst, __m128i i)
{
    const uint32_t u = uint32_t(_mm_cvtsi128_si32(_mm_shufflelo_epi16(i, _MM_SHUFFLE(3, 1, 2, 0))));
    std::memcpy(dst, &u, sizeof u);
}

inline void Put2(uint8_t* dst, __m128i i)
{
    const uint32_t u = uint32_t(_mm_cvtsi128_si32(_mm_shufflelo_epi16(i, _MM_SHUFFLE(3, 1, 2, 0))));
    dst[0] = uint8_t(u);
    dst[1] = uint8_t(u >> 16);
}

// Table entries t[i[0]], t[i[1]].
template <class S>
inline __m128d Gather2(const double* t, const S* i)
{
    return _mm_loadh_pd(_mm_load_sd(t + i[0]), t + i[1]);
}
#endif

// The factor a pixel's samples are mapped with. Luminance 0 maps to 0; a
// denominator that is not positive (parameters outside the operating
// range, or NaN) saturates the pixel.
inline double Scale(double v, unsigned y, double den, double powerY)
{
    if (y == 0)
        return 0.0;
    if (!(den > 0.0))
        return HUGE_VAL;
    return v * double(y) / (den * powerY);
}

inline double LocalDenominator(const double* logs, unsigned m, unsigned y, double k)
{
    return ((logs[m] - logs[y]) * double(m) + k) + double(y);
}

inline uint32_t PixelLuminance(uint32_t r, uint32_t g, uint32_t b)
{
    return (4899u * r + 9617u * g + 1868u * b) >> 14;
}

#ifdef KIT_TONE_AVX
// Asked once, on first use.
[[nodiscard]] bool HasAvx2()
{
    static const bool has = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return has;
}

// Eight window sums' exact quotients, stored as samples.
template <class S>
__attribute__((target("avx2"))) inline void PutMeans8(S* out, __m256i sum, __m256i mv, __m128i kv)
{
    const __m256i even = _mm256_srl_epi64(_mm256_mul_epu32(sum, mv), kv);
    const __m256i odd = _mm256_srl_epi64(_mm256_mul_epu32(_mm256_srli_epi64(sum, 32), mv), kv);
    const __m256i q = _mm256_or_si256(even, _mm256_slli_epi64(odd, 32));
    // Quotients below 2^16 (2^8 for bytes): the saturating packs keep them.
    const __m128i w = _mm256_castsi256_si128(_mm256_permute4x64_epi64(_mm256_packus_epi32(q, q), _MM_SHUFFLE(3, 1, 2, 0)));
    if constexpr (sizeof(S) == 2)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), w);
    else
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(w, w));
}

// Box means of columns x .. x1 - 1 for a window of D columns, eight a step,
// each window sum added up from its D column sums (from 'first', column
// x's first one): no sum waits on the one before, which a narrow window
// makes cheaper than the running sum. r becomes the window sum of the last
// column done; returns the first column not done.
template <int D, class S>
__attribute__((target("avx2"))) int NarrowSpanAvx2(const uint32_t* first, int x, int x1, uint32_t& r,
                                                   const FesterTeiler& teiler, S* out, int x0)
{
    if (x + 8 > x1)
        return x;
    const __m256i mv = _mm256_set1_epi32(int32_t(uint32_t(teiler.m)));
    const __m128i kv = _mm_cvtsi32_si128(teiler.k);
    __m256i sum = _mm256_setzero_si256();
    for (; x + 8 <= x1; x += 8) {
        sum = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(first + x));
        for (int j = 1; j < D; ++j)
            sum = _mm256_add_epi32(sum, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(first + x + j)));
        PutMeans8(out + (x - x0), sum, mv, kv);
    }
    r = uint32_t(_mm256_extract_epi32(sum, 7));
    return x;
}

template <class S>
[[nodiscard]] int NarrowSpan(int d, const uint32_t* first, int x, int x1, uint32_t& r, const FesterTeiler& teiler, S* out, int x0)
{
    using Form = int (*)(const uint32_t*, int, int, uint32_t&, const FesterTeiler&, S*, int);
    static constexpr Form forms[] = {NarrowSpanAvx2<2, S>, NarrowSpanAvx2<3, S>, NarrowSpanAvx2<4, S>,
                                     NarrowSpanAvx2<5, S>, NarrowSpanAvx2<6, S>, NarrowSpanAvx2<7, S>,
                                     NarrowSpanAvx2<8, S>};
    return d >= 2 && d <= 8 ? forms[d - 2](first, x, x1, r, teiler, out, x0) : x;
}

// Box means of columns x .. x1 - 1 from the window's entering and leaving
// column sums, eight a step, as BoxRows::Span does four: the changes
// prefix-summed in each half, the low half's total carried into the high
// one, then the exact quotients lane by lane. r is the running window sum,
// out[0] column x0's mean; returns the first column not done.
template <class S>
__attribute__((target("avx2"))) int SpanAvx2(const uint32_t* enter, const uint32_t* leave, int x, int x1,
                                             uint32_t& r, const FesterTeiler& teiler, S* out, int x0)
{
    __m256i carry = _mm256_set1_epi32(int(r));
    const __m256i mv = _mm256_set1_epi32(int32_t(uint32_t(teiler.m))), last = _mm256_set1_epi32(7);
    const __m128i kv = _mm_cvtsi32_si128(teiler.k);
    for (; x + 8 <= x1; x += 8) {
        __m256i c = _mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(enter + x)),
                                     _mm256_loadu_si256(reinterpret_cast<const __m256i*>(leave + x)));
        c = _mm256_add_epi32(c, _mm256_slli_si256(c, 4));
        c = _mm256_add_epi32(c, _mm256_slli_si256(c, 8));
        c = _mm256_add_epi32(c, _mm256_shuffle_epi32(_mm256_permute2x128_si256(c, c, 0x08), _MM_SHUFFLE(3, 3, 3, 3)));
        // The carry waits on one addition a step: the step's own total
        // comes from its changes alone.
        const __m256i sum = _mm256_add_epi32(c, carry);
        carry = _mm256_add_epi32(carry, _mm256_permutevar8x32_epi32(c, last));
        PutMeans8(out + (x - x0), sum, mv, kv);
    }
    r = uint32_t(_mm_cvtsi128_si32(_mm256_castsi256_si128(carry)));
    return x;
}

// Moves column sums on by one row: adds row 'add', takes off row 'sub'.
template <class S>
__attribute__((target("avx2"))) void AdvanceAvx2(uint32_t* col, const S* add, const S* sub, int w)
{
    int x = 0;
    for (; x + 8 <= w; x += 8) {
        __m256i a, b;
        if constexpr (sizeof(S) == 2) {
            a = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(add + x)));
            b = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(sub + x)));
        } else {
            a = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(add + x)));
            b = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(sub + x)));
        }
        __m256i* c = reinterpret_cast<__m256i*>(col + x);
        _mm256_storeu_si256(c, _mm256_add_epi32(_mm256_loadu_si256(c), _mm256_sub_epi32(a, b)));
    }
    for (; x < w; ++x)
        col[x] += uint32_t(add[x]) - uint32_t(sub[x]);
}
#endif

// Box mean of a W x H plane over d x f samples with edge replication, row
// by row from a band's first row on: running column sums over f rows and a
// running row sum over d columns, so a value costs the same whatever the
// window. The mapping takes each row while it is still in the cache.
template <class S>
class BoxRows {
public:
    BoxRows(const S* src, int w, int h, int d, int f, int firstRow)
        : src(src), w(w), h(h), d(d < 1 ? 1 : d), f(f < 1 ? 1 : f), hw(this->d >> 1), hh(this->f >> 1),
          next(firstRow), sums(std::size_t(w) + std::size_t(this->d) - 1, 0u),
          area(uint32_t(this->d) * uint32_t(this->f)), teiler(area)
    {
        // Window sums stay below area * 2^16; the division is the slowest
        // step of the row otherwise.
        reciprocal = uint64_t(area) << 16 <= uint64_t(1) << 31;
        uint32_t* col = sums.data() + hw;
        for (int r = firstRow - hh; r < firstRow - hh + this->f; ++r) {
            const S* row = src + std::size_t(ClampRow(r)) * w;
            for (int x = 0; x < w; ++x)
                col[x] += row[x];
        }
    }

    // Writes the means of the next row into 'out' (w values).
    void Row(S* out)
    {
        if (d == 1 && f == 1) {
            std::memmove(out, src + std::size_t(next++) * w, std::size_t(w) * sizeof(S));
            return;
        }
        Advance();
        Span(0, w, out);
    }

    // Moves the column sums to the next row; its means then follow span by
    // span, left to right, so a caller can use each span while it is still
    // in the first-level cache. Needs a window of more than one sample.
    void Advance()
    {
        // Locals throughout: the sums are unsigned ints, which the compiler
        // must otherwise assume may overwrite the int members, so it would
        // reload them on every sample and keep the loops scalar.
        const int w = this->w, d = this->d, hw = this->hw;
        const int y = next++;
        uint32_t* col = sums.data() + hw;
        if (started) {
            const S* add = src + std::size_t(ClampRow(y - 1 - hh + f)) * w;
            const S* sub = src + std::size_t(ClampRow(y - 1 - hh)) * w;
#ifdef KIT_TONE_AVX
            if (wide)
                AdvanceAvx2(col, add, sub, w);
            else
#endif
                for (int x = 0; x < w; ++x)
                    col[x] += uint32_t(add[x]) - uint32_t(sub[x]);
        }
        started = true;
        const int behind = d - 1 - hw;
        for (int k = 1; k <= hw; ++k)
            col[-k] = col[0];
        for (int k = 0; k < behind; ++k)
            col[w + k] = col[w - 1];
        uint32_t r = 0;
        for (int k = -hw; k < d - hw; ++k)
            r += col[k];
        run = r;
    }

    // Means of columns x0 .. x1 - 1 of the current row into out[0 .. x1 - x0 - 1];
    // x0 is where the previous span ended (0 after Advance).
    void Span(int x0, int x1, S* out)
    {
        const uint32_t* col = sums.data() + hw;
        const uint32_t* enter = col - hw + d - 1;
        const uint32_t* leave = col - hw - 1;
        const FesterTeiler teiler = this->teiler;
        uint32_t r = run;
        int x = x0;
        if (reciprocal) {
            if (x == 0 && x < x1) {
                out[0] = S(teiler(r));
                ++x;
            }
#ifdef KIT_TONE_AVX
            if (wide)
                x = d <= 8 ? NarrowSpan(d, leave + 1, x, x1, r, teiler, out, x0)
                           : SpanAvx2(enter, leave, x, x1, r, teiler, out, x0);
#endif
#ifdef KIT_TONE_SSE2
            if constexpr (sizeof(S) == 2) {
                // Four sums a step: the window's changes prefix-summed in the
                // lanes, then the quotients lane by lane.
                __m128i carry = _mm_set1_epi32(int(r));
                for (; x + 4 <= x1; x += 4) {
                    __m128i c = _mm_sub_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(enter + x)),
                                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(leave + x)));
                    c = _mm_add_epi32(c, _mm_slli_si128(c, 4));
                    c = _mm_add_epi32(c, _mm_slli_si128(c, 8));
                    const __m128i sum = _mm_add_epi32(c, carry);
                    carry = _mm_add_epi32(carry, _mm_shuffle_epi32(c, _MM_SHUFFLE(3, 3, 3, 3)));
                    __m128i q = teiler.Vier(sum);
                    q = _mm_shufflelo_epi16(q, _MM_SHUFFLE(3, 3, 2, 0));
                    q = _mm_shufflehi_epi16(q, _MM_SHUFFLE(3, 3, 2, 0));
                    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + (x - x0)), _mm_shuffle_epi32(q, _MM_SHUFFLE(3, 3, 2, 0)));
                }
                r = uint32_t(_mm_cvtsi128_si32(carry));
            }
#endif
            // The window's change is taken apart from the running sum, so the
            // sum waits on one addition a sample.
            for (; x < x1; ++x) {
                r += enter[x] - leave[x];
                out[x - x0] = S(teiler(r));
            }
        } else {
            const uint32_t a = area;
            if (x == 0 && x < x1) {
                out[0] = S(r / a);
                ++x;
            }
            for (; x < x1; ++x) {
                r += enter[x] - leave[x];
                out[x - x0] = S(r / a);
            }
        }
        run = r;
#ifdef KIT_TONE_SSE2
        // The next row's new source row comes from memory: asked for span by
        // span, it arrives while this row is mapped instead of stalling the
        // next Advance.
        if (next < h) {
            const S* row = src + std::size_t(ClampRow(next - 1 - hh + f)) * w;
            for (const char* p = reinterpret_cast<const char*>(row + x0); p < reinterpret_cast<const char*>(row + x1); p += 64)
                _mm_prefetch(p, _MM_HINT_T0);
        }
#endif
    }

private:
    [[nodiscard]] int ClampRow(int r) const { return r < 0 ? 0 : (r > h - 1 ? h - 1 : r); }

    const S* src;
    int w, h, d, f, hw, hh;
    int next;
    bool started = false;
    std::vector<uint32_t> sums;
    uint32_t area;
    FesterTeiler teiler;
    bool reciprocal = true;
    // Window sum at the end of the last span.
    uint32_t run = 0;
#ifdef KIT_TONE_AVX
    bool wide = tonerows::Best() == tonerows::Form::Avx2;
#endif
};

// The whole box-mean plane in its own pass, for a source the mapping
// overwrites as it goes.
template <class S>
void BoxMean(const S* src, S* dst, int w, int h, int d, int f, int bands, bool threaded)
{
    ForRows(h, bands, threaded, [&](int y0, int y1) {
        BoxRows<S> box(src, w, h, d, f, y0);
        for (int y = y0; y < y1; ++y)
            box.Row(dst + std::size_t(y) * w);
    });
}

#ifdef KIT_TONE_SSE2
// Two neighbouring samples as doubles.
inline __m128d Pair(const uint16_t* p)
{
    uint32_t u;
    std::memcpy(&u, p, sizeof u);
    return _mm_cvtepi32_pd(_mm_unpacklo_epi16(_mm_cvtsi32_si128(int(u)), _mm_setzero_si128()));
}

inline __m128d Pair(const uint8_t* p)
{
    return _mm_set_pd(double(p[1]), double(p[0]));
}
#endif

// Scale factors of one row of the local operator: the same expression as
// Scale, pixel by pixel; the vector forms below finish their rows with it.
// 'pairs' holds the log and power entries of a value side by side (colour).
template <bool Colour, class S>
void LocalScalesPlain(const S* lum, const S* mean, int x, int n, const double* logs, const double* pairs, double v,
                      double k, double* s)
{
    for (; x < n; ++x) {
        const unsigned yv = lum[x];
        s[x] = Scale(v, yv, LocalDenominator(logs, mean[x], yv, k), Colour ? pairs[2 * yv + 1] : 1.0);
    }
}

template <bool Colour, class S>
void LocalScalesPortable(const S* lum, const S* mean, int n, const double* logs, const double* pairs, double v,
                         double k, double* s)
{
    LocalScalesPlain<Colour>(lum, mean, 0, n, logs, pairs, v, k, s);
}

// The division is the operator's dearest step: packed it costs less than
// separate scalar ones, and four lanes a step less again than two. Each form
// does the same correctly rounded operations in the same order as Scale (no
// fused multiply-add), so the factors are the same bits. The table loads
// bound the row once the division is packed: a colour pixel's log and power
// entries come as one pair, from one cache line.
#ifdef KIT_TONE_SSE2
template <bool Colour, class S>
void LocalScalesSse2(const S* lum, const S* mean, int n, const double* logs, const double* pairs, double v,
                     double k, double* s)
{
    int x = 0;
    const __m128d vv = _mm_set1_pd(v), kk = _mm_set1_pd(k), zero = _mm_setzero_pd(), huge = _mm_set1_pd(HUGE_VAL);
    for (; x + 2 <= n; x += 2) {
        const __m128d yd = Pair(lum + x), md = Pair(mean + x);
        __m128d logY, powerY = _mm_set1_pd(1.0);
        if constexpr (Colour) {
            const __m128d a = _mm_loadu_pd(pairs + 2 * std::size_t(lum[x]));
            const __m128d b = _mm_loadu_pd(pairs + 2 * std::size_t(lum[x + 1]));
            logY = _mm_unpacklo_pd(a, b);
            powerY = _mm_unpackhi_pd(a, b);
        } else {
            logY = Gather2(logs, lum + x);
        }
        const __m128d den = _mm_add_pd(_mm_add_pd(_mm_mul_pd(_mm_sub_pd(Gather2(logs, mean + x), logY), md), kk), yd);
        const __m128d q = _mm_div_pd(_mm_mul_pd(vv, yd), Colour ? _mm_mul_pd(den, powerY) : den);
        // Not positive or NaN saturates, luminance 0 gives 0.
        const __m128d positive = _mm_cmpgt_pd(den, zero);
        const __m128d r = _mm_or_pd(_mm_and_pd(positive, q), _mm_andnot_pd(positive, huge));
        _mm_storeu_pd(s + x, _mm_andnot_pd(_mm_cmpeq_pd(yd, zero), r));
    }
    LocalScalesPlain<Colour>(lum, mean, x, n, logs, pairs, v, k, s);
}
#endif

#ifdef KIT_TONE_AVX
// Four samples as 32-bit lanes.
__attribute__((target("avx2"))) inline __m128i Lanes4(const uint16_t* p)
{
    return _mm_cvtepu16_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
}

__attribute__((target("avx2"))) inline __m128i Lanes4(const uint8_t* p)
{
    uint32_t u;
    std::memcpy(&u, p, sizeof u);
    return _mm_cvtepu8_epi32(_mm_cvtsi32_si128(int(u)));
}

// Table entries t[i[0]] .. t[i[3]]: single loads, which run faster than the
// gather instruction on some processors.
template <class S>
__attribute__((target("avx2"))) inline __m256d Gather4(const double* t, const S* i)
{
    return _mm256_set_m128d(Gather2(t, i + 2), Gather2(t, i));
}

// The factors of pixels x .. x + 3 before any mask, with their denominators
// and luminances.
template <bool Colour, class S>
__attribute__((target("avx2"))) inline __m256d Quotients4(const S* lum, const S* mean, const double* logs,
                                                          const double* pairs, __m256d vv, __m256d kk, __m256d& den,
                                                          __m256d& yd)
{
    yd = _mm256_cvtepi32_pd(Lanes4(lum));
    const __m256d md = _mm256_cvtepi32_pd(Lanes4(mean));
    __m256d logY, powerY = _mm256_set1_pd(1.0);
    if constexpr (Colour) {
        // Pairs of pixels 0 and 2, 1 and 3; unpacked into logs and powers.
        const __m256d a = _mm256_loadu2_m128d(pairs + 2 * std::size_t(lum[2]), pairs + 2 * std::size_t(lum[0]));
        const __m256d b = _mm256_loadu2_m128d(pairs + 2 * std::size_t(lum[3]), pairs + 2 * std::size_t(lum[1]));
        logY = _mm256_unpacklo_pd(a, b);
        powerY = _mm256_unpackhi_pd(a, b);
    } else {
        logY = Gather4(logs, lum);
    }
    den = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(_mm256_sub_pd(Gather4(logs, mean), logY), md), kk), yd);
    return _mm256_div_pd(_mm256_mul_pd(vv, yd), Colour ? _mm256_mul_pd(den, powerY) : den);
}

// Whether the masks of a row's factors can be left out. With k >= 1 every
// denominator is at least 1: y - M ln(y / M) >= M for y, M >= 1, the stand-in
// for ln 0 keeps the term of a mean 0 finite, and a luminance 0 leaves
// (ln M + 12) M + k. A luminance 0 then gives 0 / (den * P[0]), which is +0
// for a finite V >= 0 and P[0] >= 1e-300, just as the mask would give.
[[nodiscard]] inline bool MasksIdle(double v, double k, const double* pairs)
{
    return v >= 0.0 && v < HUGE_VAL && k >= 1.0 && k < HUGE_VAL && (pairs == nullptr || pairs[1] >= 1e-300);
}

template <bool Colour, class S>
__attribute__((target("avx2"))) void LocalScalesAvx2(const S* lum, const S* mean, int n, const double* logs,
                                                     const double* pairs, double v, double k, double* s)
{
    int x = 0;
    const __m256d vv = _mm256_set1_pd(v), kk = _mm256_set1_pd(k), zero = _mm256_setzero_pd(),
                  huge = _mm256_set1_pd(HUGE_VAL);
    __m256d den, yd;
    if (MasksIdle(v, k, Colour ? pairs : nullptr)) {
        // The masks cost a fifth of the row's vector operations.
        for (; x + 4 <= n; x += 4)
            _mm256_storeu_pd(s + x, Quotients4<Colour>(lum + x, mean + x, logs, pairs, vv, kk, den, yd));
    }
    for (; x + 4 <= n; x += 4) {
        const __m256d q = Quotients4<Colour>(lum + x, mean + x, logs, pairs, vv, kk, den, yd);
        const __m256d positive = _mm256_cmp_pd(den, zero, _CMP_GT_OQ);
        const __m256d r = _mm256_blendv_pd(huge, q, positive);
        _mm256_storeu_pd(s + x, _mm256_andnot_pd(_mm256_cmp_pd(yd, zero, _CMP_EQ_OQ), r));
    }
    LocalScalesPlain<Colour>(lum, mean, x, n, logs, pairs, v, k, s);
}

// Store2 for four samples into neighbouring samples: the same min, max and
// min, the same truncation; the values then fit the sample type.
__attribute__((target("avx2"))) inline void Put4(uint16_t* dst, __m256d x, __m256d v, __m256d top)
{
    const __m128i i = _mm256_cvttpd_epi32(_mm256_min_pd(_mm256_max_pd(_mm256_min_pd(x, v), _mm256_setzero_pd()), top));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), _mm_packus_epi32(i, i));
}

__attribute__((target("avx2"))) inline void Put4(uint8_t* dst, __m256d x, __m256d v, __m256d top)
{
    const __m128i i = _mm256_cvttpd_epi32(_mm256_min_pd(_mm256_max_pd(_mm256_min_pd(x, v), _mm256_setzero_pd()), top));
    const __m128i w = _mm_packus_epi32(i, i);
    const uint32_t u = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(w, w)));
    std::memcpy(dst, &u, sizeof u);
}

// Mosaic cells 0 .. n - 1, both rows of each cell, two cells a step. Table:
// cell x's factor is sc[l[x]] (the global table); otherwise sc[x] (a local
// span's factors).
template <bool Table, class S>
__attribute__((target("avx2"))) void MapCellsAvx2(const double* sc, const S* s0, const S* s1, S* d0, S* d1, int n,
                                                  const double* pw, double v, double top, const S* l)
{
    const __m256d vv = _mm256_set1_pd(v), tt = _mm256_set1_pd(top);
    int x = 0;
    for (; x + 2 <= n; x += 2) {
        // Each cell's factor for both of its columns.
        const __m128d pair = Table ? Gather2(sc, l + x) : _mm_loadu_pd(sc + x);
        const __m256d f = _mm256_permute4x64_pd(_mm256_castpd128_pd256(pair), _MM_SHUFFLE(1, 1, 0, 0));
        Put4(d0 + 2 * x, _mm256_mul_pd(f, Gather4(pw, s0 + 2 * x)), vv, tt);
        Put4(d1 + 2 * x, _mm256_mul_pd(f, Gather4(pw, s1 + 2 * x)), vv, tt);
    }
    for (; x < n; ++x) {
        const double f = Table ? sc[l[x]] : sc[x];
        d0[2 * x] = Store<S>(f * pw[s0[2 * x]], v, top);
        d0[2 * x + 1] = Store<S>(f * pw[s0[2 * x + 1]], v, top);
        d1[2 * x] = Store<S>(f * pw[s1[2 * x]], v, top);
        d1[2 * x + 1] = Store<S>(f * pw[s1[2 * x + 1]], v, top);
    }
}

// MapPlanes four pixels a step. Table: pixel x's factor is f[l[x]] (the
// global table); otherwise f[x - x0] (a local span's factors).
template <bool Table, class S>
__attribute__((target("avx2"))) KIT_TONE_APART void MapPlanesAvx2(const S* a, const S* b, const S* c, S* da, S* db,
                                                                  S* dc, int x0, int x1, const double* pw, double v,
                                                                  double top, const double* f, const S* l)
{
    const __m256d vv = _mm256_set1_pd(v), tt = _mm256_set1_pd(top);
    int x = x0;
    for (; x + 4 <= x1; x += 4) {
        const __m256d s = Table ? Gather4(f, l + x) : _mm256_loadu_pd(f + (x - x0));
        Put4(da + x, _mm256_mul_pd(s, Gather4(pw, a + x)), vv, tt);
        Put4(db + x, _mm256_mul_pd(s, Gather4(pw, b + x)), vv, tt);
        Put4(dc + x, _mm256_mul_pd(s, Gather4(pw, c + x)), vv, tt);
    }
    for (; x < x1; ++x) {
        const double s = Table ? f[l[x]] : f[x - x0];
        da[x] = Store<S>(s * pw[a[x]], v, top);
        db[x] = Store<S>(s * pw[b[x]], v, top);
        dc[x] = Store<S>(s * pw[c[x]], v, top);
    }
}
#endif

// Samples x0 .. x1 - 1 of three planes times their pixels' factors, two
// pixels a step: pairAt(x) gives the factors of pixels x and x + 1,
// scaleAt(x) the one of pixel x. A function of its own, with its pointers
// and the factor sources as values: inside the row loops the compiler ran
// out of registers and kept the column on the stack, which cost the global
// mapping a sixth, and a source taken by reference is read again after
// every store.
template <class S, class PairAt, class ScaleAt>
KIT_TONE_APART void MapPlanes(const S* a, const S* b, const S* c, S* da, S* db, S* dc, int x0, int x1,
                              const double* pw, double v, double top, [[maybe_unused]] PairAt pairAt, ScaleAt scaleAt)
{
    int x = x0;
#ifdef KIT_TONE_SSE2
    const __m128d vv = _mm_set1_pd(v), tt = _mm_set1_pd(top);
    for (; x + 2 <= x1; x += 2) {
        const __m128d s = pairAt(x);
        Put2(da + x, Store2(_mm_mul_pd(s, Gather2(pw, a + x)), vv, tt));
        Put2(db + x, Store2(_mm_mul_pd(s, Gather2(pw, b + x)), vv, tt));
        Put2(dc + x, Store2(_mm_mul_pd(s, Gather2(pw, c + x)), vv, tt));
    }
#endif
    for (; x < x1; ++x) {
        const double s = scaleAt(x);
        da[x] = Store<S>(s * pw[a[x]], v, top);
        db[x] = Store<S>(s * pw[b[x]], v, top);
        dc[x] = Store<S>(s * pw[c[x]], v, top);
    }
}

template <class S>
using ScaleRow = void (*)(const S*, const S*, int, const double*, const double*, double, double, double*);

// The form's kernel, grey or colour; null where the form is not available.
template <class S>
ScaleRow<S> ScaleRowOf(tonerows::Form form, bool colour)
{
    switch (form) {
    case tonerows::Form::Portable:
        return colour ? LocalScalesPortable<true, S> : LocalScalesPortable<false, S>;
#ifdef KIT_TONE_SSE2
    case tonerows::Form::Sse2:
        return colour ? LocalScalesSse2<true, S> : LocalScalesSse2<false, S>;
#endif
#ifdef KIT_TONE_AVX
    case tonerows::Form::Avx2:
        if (HasAvx2())
            return colour ? LocalScalesAvx2<true, S> : LocalScalesAvx2<false, S>;
        break;
#endif
    default:
        break;
    }
    return nullptr;
}

// The widest form runs may use (tonerows::Hold).
std::atomic<int> heldForm{int(tonerows::Form::Avx2)};

// One local row span by span: a span's means straight into the kept mean
// plane, its factors from there, then map(x0, n, factors) while the span is
// still in the first-level cache. (Streaming the means past the cache from
// a copy cost more than the plane's reads for ownership.)
template <class S, class Map>
void LocalRowInSpans(BoxRows<S>& means, const S* lum, S* kept, int w, ScaleRow<S> scales, const double* logs,
                     const double* pairs, double v, double k, Map&& map)
{
    double scale[kSpan];
    means.Advance();
    for (int x0 = 0; x0 < w; x0 += kSpan) {
        const int n = w - x0 < kSpan ? w - x0 : kSpan;
        means.Span(x0, x0 + n, kept + x0);
        scales(lum + x0, kept + x0, n, logs, pairs, v, k, scale);
        map(x0, n, static_cast<const double*>(scale));
    }
}

} // namespace

bool tonerows::Available(Form form)
{
    return ScaleRowOf<uint16_t>(form, false) != nullptr;
}

void tonerows::Hold(Form form)
{
    heldForm.store(int(form), std::memory_order_relaxed);
}

tonerows::Form tonerows::Best()
{
    Form best = Form::Portable;
#ifdef KIT_TONE_SSE2
    best = Form::Sse2;
#endif
#ifdef KIT_TONE_AVX
    if (HasAvx2())
        best = Form::Avx2;
#endif
    const int held = heldForm.load(std::memory_order_relaxed);
    return int(best) < held ? best : Form(held);
}

void tonerows::LocalScales(Form form, const uint16_t* lum, const uint16_t* mean, int n, const double* logs,
                           const double* pairs, double v, double k, double* s)
{
    ScaleRowOf<uint16_t>(form, pairs != nullptr)(lum, mean, n, logs, pairs, v, k, s);
}

void tonerows::LocalScales(Form form, const uint8_t* lum, const uint8_t* mean, int n, const double* logs,
                           const double* pairs, double v, double k, double* s)
{
    ScaleRowOf<uint8_t>(form, pairs != nullptr)(lum, mean, n, logs, pairs, v, k, s);
}

const double* BuildLogTable()
{
    static const std::unique_ptr<double[]> table = [] {
        std::unique_ptr<double[]> t(new double[kTableSize]);
        // Stands in for ln 0: finite, so a local mean of 0 cancels the term
        // instead of making it NaN.
        t[0] = -12.0;
        for (int i = 1; i < kTableSize; ++i)
            t[i] = std::log(double(i));
        return t;
    }();
    return table.get();
}

void CToneMapping::WorkBuffer::Resize(int n)
{
    if (n == length)
        return;
    words.reset();
    length = 0;
    if (n <= 0)
        return;
    words.reset(new uint16_t[std::size_t(n)]);
    length = n;
}

CToneMapping::CToneMapping() : powerTable(new double[kTableSize])
{
    powerTable[0] = 0.001;
    for (int i = 1; i < kTableSize; ++i)
        powerTable[i] = double(i);
    powerExponent = -1.0;
    BuildLogTable();
}

CToneMapping::~CToneMapping()
{
    mean.Resize(0);
    luminance.Resize(0);
}

CToneMappingIF* CreateToneMapping()
{
    return new CToneMapping();
}

void CToneMapping::BuildPowerTable(double e)
{
    if (!(e >= 0.0))
        e = 0.0;
    if (e == powerExponent)
        return;
    powerTable[0] = std::pow(0.001, e);
    for (int i = 1; i < kTableSize; ++i)
        powerTable[i] = std::pow(double(i), e);
    powerExponent = e;
}

const double* CToneMapping::LogPowerPairs()
{
    if (!logPowerPairs)
        logPowerPairs.reset(new double[2 * std::size_t(kTableSize)]);
    if (!(pairsExponent == powerExponent)) {
        const double* logs = BuildLogTable();
        for (int i = 0; i < kTableSize; ++i) {
            logPowerPairs[2 * std::size_t(i)] = logs[i];
            logPowerPairs[2 * std::size_t(i) + 1] = powerTable[i];
        }
        pairsExponent = powerExponent;
    }
    return logPowerPairs.get();
}

void CToneMapping::ResetPowerTable()
{
    powerExponent = -1.0;
    BuildPowerTable(1.0);
}

int CToneMapping::GetParameters(double* key, double* exponent, int* r)
{
    if (key)
        *key = keyFactor;
    if (exponent)
        *exponent = colourExponent;
    if (r)
        *r = radius;
    return radius;
}

void CToneMapping::SetImageFormat(int c, int r, int maxV, int m, int phase)
{
    cols = c;
    rows = r;
    maxValue = maxV;
    mode = m;
    bayerPhase = phase;
    bytesPerSample = EightBit(m) ? 1 : 2;
    // A size the buffers cannot describe leaves them empty; the runs then
    // write nothing.
    long long words = 0;
    if (c > 0 && r > 0 && (long long)c * r <= INT_MAX / 3)
        words = WordsFor(c, r, m);
    luminance.Resize(int(words));
    mean.Resize(int(words));
}

bool CToneMapping::FormatUsable() const
{
    if (cols <= 0 || rows <= 0 || (long long)cols * rows > INT_MAX / 3)
        return false;
    const long long words = WordsFor(cols, rows, mode);
    return words <= luminance.length && words <= mean.length;
}

int CToneMapping::BandCount(int width, int height) const
{
    if (threadCount <= 0)
        return 1;
    if ((long long)width * height < 10000)
        return 1;
    const int most = height / 5 > 1 ? height / 5 : 1;
    return threadCount < most ? threadCount : most;
}

template <class S>
int CToneMapping::Run(bool local, const void* const inV[3], void* const outV[3])
{
    const int w = cols, h = rows;
    const bool threaded = threadCount > 0;
    const double v = double(maxValue);
    const double top = double(S(~S(0)));
    const double* logs = BuildLogTable();
    int window = 1;
    if (local && radius > 0)
        window = radius >= (kMaxWindow - 1) / 2 ? kMaxWindow : 2 * radius + 1;
    local = window > 1;
    S* lum = reinterpret_cast<S*>(luminance.words.get());
    S* box = reinterpret_cast<S*>(mean.words.get());
    const S* in[3] = {static_cast<const S*>(inV[0]), static_cast<const S*>(inV[1]), static_cast<const S*>(inV[2])};
    S* out[3] = {static_cast<S*>(outV[0]), static_cast<S*>(outV[1]), static_cast<S*>(outV[2])};
    const int bands = BandCount(w, h);
    const tonerows::Form form = tonerows::Best();
    // The local factors' kernel: grey in modes 0 and 1, colour in the others.
    const ScaleRow<S> scales = ScaleRowOf<S>(form, mode > 1);
#ifdef KIT_TONE_AVX
    // Four samples a step where the processor can: the mosaic and the planes
    // of modes 4 and 5.
    const bool wide = form == tonerows::Form::Avx2;
#endif
    // The global factor depends on the luminance alone: one entry per
    // possible value, the same expression as per pixel.
    auto GlobalScales = [&](double vv, double k, const double* pw) {
        std::vector<double> t;
        if (!local) {
            t.resize(std::size_t(top) + 1);
            for (unsigned yv = 0; yv <= unsigned(top); ++yv)
                t[yv] = Scale(vv, yv, double(yv) + k, pw ? pw[yv] : 1.0);
        }
        return t;
    };

    // Mean of lw x lh luminance values from 'row(y)', which returns row y's
    // sum. The sums are whole numbers below 2^53, so the mean is exact in any
    // order of addition.
    auto meanOfRows = [&](int lw, int lh, const auto& row) {
        std::vector<double> sums(std::size_t(lh), 0.0);
        ForRows(lh, bands, threaded, [&](int y0, int y1) {
            for (int y = y0; y < y1; ++y)
                sums[std::size_t(y)] = double(row(y));
        });
        double total = 0.0;
        for (double p : sums)
            total += p;
        meanLuminance = total / (double(lw) * double(lh));
    };
    // Luminance plane of lw x lh values from 'row(y, dst)', which returns the
    // row's sum.
    auto luminancePlane = [&](int lw, int lh, const auto& row) {
        meanOfRows(lw, lh, [&](int y) { return row(y, lum + std::size_t(y) * lw); });
    };

    if (mode == 0 || mode == 1) {
        meanOfRows(w, h, [&](int y) {
            const S* row = in[0] + std::size_t(y) * w;
            uint64_t sum = 0;
            for (int x = 0; x < w; ++x)
                sum += row[x];
            return sum;
        });
        const double k = meanLuminance * keyFactor;
        BuildPowerTable(colourExponent);
        const std::vector<double> global = GlobalScales(v, k, nullptr);
        // Mapped in place, the window would take in rows the mapping has
        // already written: the means then come first, in a pass of their own.
        const std::size_t bytes = std::size_t(w) * std::size_t(h) * sizeof(S);
        const uintptr_t a = reinterpret_cast<uintptr_t>(in[0]), b = reinterpret_cast<uintptr_t>(out[0]);
        const bool separate = local && a < b + bytes && b < a + bytes;
        if (separate)
            BoxMean(in[0], box, w, h, window, window, bands, threaded);
        ForRows(h, bands, threaded, [&](int y0, int y1) {
            std::optional<BoxRows<S>> means;
            if (local && !separate)
                means.emplace(in[0], w, h, window, window, y0);
            for (int y = y0; y < y1; ++y) {
                const S* src = in[0] + std::size_t(y) * w;
                S* m = box + std::size_t(y) * w;
                S* dst = out[0] + std::size_t(y) * w;
                const auto store = [dst, v, top](int x0, int n, const double* scale) {
                    for (int x = 0; x < n; ++x)
                        dst[x0 + x] = Store<S>(scale[x], v, top);
                };
                if (local && means) {
                    LocalRowInSpans(*means, src, m, w, scales, logs, nullptr, v, k, store);
                } else if (local) {
                    double scale[kSpan];
                    for (int x0 = 0; x0 < w; x0 += kSpan) {
                        const int n = w - x0 < kSpan ? w - x0 : kSpan;
                        scales(src + x0, m + x0, n, logs, nullptr, v, k, scale);
                        store(x0, n, scale);
                    }
                } else {
                    for (int x = 0; x < w; ++x)
                        dst[x] = Store<S>(global[src[x]], v, top);
                }
            }
        });
        return 0;
    }

    if (mode == 2 || mode == 3) {
        const int cw = w / 2, ch = h / 2;
        if (cw == 0 || ch == 0)
            return 0;
        const int phase = bayerPhase >= 0 && bayerPhase <= 3 ? bayerPhase : 1;
        const int rr = phase >> 1, rc = phase & 1;
        luminancePlane(cw, ch, [&](int y, S* dst) {
            const S* r0 = in[0] + std::size_t(2 * y) * w;
            const S* r1 = r0 + w;
            const S* red = (rr ? r1 : r0) + rc;
            const S* blue = (rr ? r0 : r1) + (1 - rc);
            const S* g1 = (rr ? r1 : r0) + (1 - rc);
            const S* g2 = (rr ? r0 : r1) + rc;
            uint64_t sum = 0;
            for (int x = 0; x < cw; ++x) {
                const uint32_t g = uint32_t(g1[2 * x]) + uint32_t(g2[2 * x]);
                const uint32_t l = (9617u * g + 9798u * red[2 * x] + 3736u * blue[2 * x]) >> 15;
                dst[x] = S(l);
                sum += l;
            }
            return sum;
        });
        const int cells = window / 2 + 1;
        const double k = meanLuminance * keyFactor;
        BuildPowerTable(colourExponent);
        const double* pw = powerTable.get();
        const double* pairs = local ? LogPowerPairs() : nullptr;
        const std::vector<double> global = GlobalScales(v, k, pw);
        // Both mosaic rows of a cell row in one sweep: the cell's factor is
        // looked up or computed once for its four samples. Cells x0 .. x1 - 1.
        auto mapRows = [&](int y, int x0, int x1, const auto& scaleAt) {
            // Locals, not the captured references: the stores may alias
            // anything, so each sample would reload them otherwise.
            const double* const pw = powerTable.get();
            const double v = double(maxValue), top = double(S(~S(0)));
            const S* s0 = in[0] + std::size_t(y) * w;
            const S* s1 = s0 + w;
            S* d0 = out[0] + std::size_t(y) * w;
            S* d1 = d0 + w;
#ifdef KIT_TONE_SSE2
            const __m128d vv = _mm_set1_pd(v), tt = _mm_set1_pd(top);
            for (int x = x0; x < x1; ++x) {
                const __m128d s = _mm_set1_pd(scaleAt(x));
                Put2(d0 + 2 * x, Store2(_mm_mul_pd(s, Gather2(pw, s0 + 2 * x)), vv, tt));
                Put2(d1 + 2 * x, Store2(_mm_mul_pd(s, Gather2(pw, s1 + 2 * x)), vv, tt));
            }
#else
            for (int x = x0; x < x1; ++x) {
                const double s = scaleAt(x);
                const unsigned a = s0[2 * x], b = s0[2 * x + 1], c = s1[2 * x], d = s1[2 * x + 1];
                d0[2 * x] = Store<S>(s * pw[a], v, top);
                d0[2 * x + 1] = Store<S>(s * pw[b], v, top);
                d1[2 * x] = Store<S>(s * pw[c], v, top);
                d1[2 * x + 1] = Store<S>(s * pw[d], v, top);
            }
#endif
        };
        // By cell rows: a piece maps both mosaic rows of each of its cells.
        ForRows(ch, bands, threaded, [&](int c0, int c1) {
            std::optional<BoxRows<S>> means;
            if (local)
                means.emplace(lum, cw, ch, cells, cells, c0);
            for (int y = 2 * c0; y < 2 * c1; y += 2) {
                const S* l = lum + std::size_t(y / 2) * cw;
                if (local) {
                    LocalRowInSpans(*means, l, box + std::size_t(y / 2) * cw, cw, scales, logs, pairs, v, k,
                                    [&](int x0, int n, const double* sc) {
#ifdef KIT_TONE_AVX
                                        if (wide) {
                                            const S* s0 = in[0] + std::size_t(y) * w + 2 * x0;
                                            S* d0 = out[0] + std::size_t(y) * w + 2 * x0;
                                            MapCellsAvx2<false>(sc, s0, s0 + w, d0, d0 + w, n, pw, v, top, l + x0);
                                            return;
                                        }
#endif
                                        mapRows(y, x0, x0 + n, [sc, x0](int x) { return sc[x - x0]; });
                                    });
                } else {
                    const double* g = global.data();
#ifdef KIT_TONE_AVX
                    if (wide) {
                        const S* s0 = in[0] + std::size_t(y) * w;
                        S* d0 = out[0] + std::size_t(y) * w;
                        MapCellsAvx2<true>(g, s0, s0 + w, d0, d0 + w, cw, pw, v, top, l);
                        continue;
                    }
#endif
                    mapRows(y, 0, cw, [g, l](int x) { return g[l[x]]; });
                }
            }
        });
        return 0;
    }

    // Three channels, as planes (4, 5) or interleaved (6, 7).
    const bool planes = mode == 4 || mode == 5;
    if (planes) {
        luminancePlane(w, h, [&](int y, S* dst) {
            const std::size_t o = std::size_t(y) * w;
            const S *a = in[0] + o, *b = in[1] + o, *c = in[2] + o;
            uint64_t sum = 0;
            for (int x = 0; x < w; ++x) {
                const uint32_t l = PixelLuminance(a[x], b[x], c[x]);
                dst[x] = S(l);
                sum += l;
            }
            return sum;
        });
    } else {
        luminancePlane(w, h, [&](int y, S* dst) {
            const S* p = in[0] + std::size_t(y) * 3 * w;
            uint64_t sum = 0;
            for (int x = 0; x < w; ++x) {
                const uint32_t l = PixelLuminance(p[3 * x], p[3 * x + 1], p[3 * x + 2]);
                dst[x] = S(l);
                sum += l;
            }
            return sum;
        });
    }
    const double k = meanLuminance * keyFactor;
    BuildPowerTable(colourExponent);
    const double* pw = powerTable.get();
    const double* pairs = local ? LogPowerPairs() : nullptr;
    const std::vector<double> global = GlobalScales(v, k, pw);
    // Pixels x0 .. x1 - 1 of row y; 'pairAt' gives the factors of two
    // neighbouring pixels at once.
    auto mapRow = [&](int y, int x0, int x1, const auto& scaleAt, const auto& pairAt) {
        // Locals, not the captured references: the stores may alias
        // anything, so each sample would reload them otherwise.
        const double* const pw = powerTable.get();
        const double v = double(maxValue), top = double(S(~S(0)));
        if (planes) {
            const std::size_t o = std::size_t(y) * w;
            MapPlanes(in[0] + o, in[1] + o, in[2] + o, out[0] + o, out[1] + o, out[2] + o, x0, x1, pw, v, top, pairAt,
                      scaleAt);
        } else {
            const S* p = in[0] + std::size_t(y) * 3 * w;
            S* d = out[0] + std::size_t(y) * 3 * w;
            for (int x = x0; x < x1; ++x) {
                const double s = scaleAt(x);
                for (int j = 0; j < 3; ++j)
                    d[3 * x + j] = Store<S>(s * pw[p[3 * x + j]], v, top);
            }
        }
    };
    ForRows(h, bands, threaded, [&](int y0, int y1) {
        std::optional<BoxRows<S>> means;
        if (local)
            means.emplace(lum, w, h, window, window, y0);
        for (int y = y0; y < y1; ++y) {
            const S* l = lum + std::size_t(y) * w;
            if (local) {
                S* kept = box + std::size_t(y) * w;
                LocalRowInSpans(*means, l, kept, w, scales, logs, pairs, v, k, [&](int x0, int n, const double* sc) {
#ifdef KIT_TONE_AVX
                    if (planes && wide) {
                        const std::size_t o = std::size_t(y) * w;
                        MapPlanesAvx2<false>(in[0] + o, in[1] + o, in[2] + o, out[0] + o, out[1] + o, out[2] + o, x0,
                                             x0 + n, pw, v, top, sc, l);
                        return;
                    }
#endif
                    mapRow(
                        y, x0, x0 + n, [sc, x0](int x) { return sc[x - x0]; },
                        [sc, x0](int x) {
#ifdef KIT_TONE_SSE2
                            return _mm_loadu_pd(sc + (x - x0));
#else
                            return x;
#endif
                        });
                });
            } else {
                const double* g = global.data();
#ifdef KIT_TONE_AVX
                if (planes && wide) {
                    const std::size_t o = std::size_t(y) * w;
                    MapPlanesAvx2<true>(in[0] + o, in[1] + o, in[2] + o, out[0] + o, out[1] + o, out[2] + o, 0, w, pw, v,
                                        top, g, l);
                    continue;
                }
#endif
                mapRow(
                    y, 0, w, [g, l](int x) { return g[l[x]]; },
                    [g, l](int x) {
#ifdef KIT_TONE_SSE2
                        return Gather2(g, l + x);
#else
                        return x;
#endif
                    });
            }
        }
    });
    return 0;
}

int CToneMapping::ToneMapPlanes(const void* in0, const void* in1, const void* in2, void* out0, void* out1,
                                void* out2)
{
    if ((mode != 4 && mode != 5) || !FormatUsable())
        return 1;
    const void* in[3] = {in0, in1, in2};
    void* out[3] = {out0, out1, out2};
    return mode == 4 ? Run<uint8_t>(false, in, out) : Run<uint16_t>(false, in, out);
}

int CToneMapping::ToneMapPlanesLocal(const void* in0, const void* in1, const void* in2, void* out0, void* out1,
                                     void* out2)
{
    if ((mode != 4 && mode != 5) || !FormatUsable())
        return 1;
    const void* in[3] = {in0, in1, in2};
    void* out[3] = {out0, out1, out2};
    return mode == 4 ? Run<uint8_t>(true, in, out) : Run<uint16_t>(true, in, out);
}

namespace {

// One buffer of three planes, split into them.
template <class S>
void Split(const void* in, void* out, std::size_t plane, const void* ins[3], void* outs[3])
{
    for (int j = 0; j < 3; ++j) {
        ins[j] = static_cast<const S*>(in) + j * plane;
        outs[j] = static_cast<S*>(out) + j * plane;
    }
}

} // namespace

int CToneMapping::ToneMap(const void* in, void* out)
{
    if (mode < 0 || mode > 7 || !FormatUsable())
        return 1;
    const void* ins[3] = {in, in, in};
    void* outs[3] = {out, out, out};
    const std::size_t plane = std::size_t(cols) * std::size_t(rows);
    if (mode == 4 || mode == 5) {
        if (mode == 4)
            Split<uint8_t>(in, out, plane, ins, outs);
        else
            Split<uint16_t>(in, out, plane, ins, outs);
        return ToneMapPlanes(ins[0], ins[1], ins[2], outs[0], outs[1], outs[2]);
    }
    return EightBit(mode) ? Run<uint8_t>(false, ins, outs) : Run<uint16_t>(false, ins, outs);
}

int CToneMapping::ToneMapLocal(const void* in, void* out)
{
    if (mode < 0 || mode > 7 || !FormatUsable())
        return 1;
    const void* ins[3] = {in, in, in};
    void* outs[3] = {out, out, out};
    const std::size_t plane = std::size_t(cols) * std::size_t(rows);
    if (mode == 4 || mode == 5) {
        if (mode == 4)
            Split<uint8_t>(in, out, plane, ins, outs);
        else
            Split<uint16_t>(in, out, plane, ins, outs);
        return ToneMapPlanesLocal(ins[0], ins[1], ins[2], outs[0], outs[1], outs[2]);
    }
    return EightBit(mode) ? Run<uint8_t>(true, ins, outs) : Run<uint16_t>(true, ins, outs);
}
