#include "SchachbrettFarbDifferenz.h"

#include "BandRunner.h"
#include "FarbtransformationsKoeffizienten000.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#if (defined(__SSE2__) && defined(__x86_64__)) || defined(_M_X64)
#include <emmintrin.h>
#define SFD_ACHT 1
#endif

// The eight-pixel steps are worth little as calls of their own; the table
// loop of a run is worth one.
#if defined(__GNUC__)
#define SFD_IMMER_INLINE [[gnu::always_inline]] inline
#define SFD_NIE_INLINE [[gnu::noinline]]
#else
#define SFD_IMMER_INLINE inline
#define SFD_NIE_INLINE
#endif

namespace {

enum class Regel { Allgemein, Block, Rand03 };

// Row and column parity of one colour's sites.
struct Farbe {
    int r;
    int k;
};

// Rows written: green and the first-row colour in [f0, f1), the second-row
// colour in [s0, s1).
struct Zeilen {
    int f0, f1, s0, s1;
};

// Differences are produced a row piece at a time into stack buffers, so the
// kernels need no allocation while the writers stay simple loops.
constexpr int kStueck = 512;

[[nodiscard]] int Phase(int p) { return p >= 1 && p <= 3 ? p : 0; }

int32_t AllgemeinPunkt(const CI2Matrix& D, int y, int x, Farbe c)
{
    const int rows = D.rows, cols = D.columns;
    const bool siteRow = ((y - c.r) & 1) == 0, siteCol = ((x - c.k) & 1) == 0;
    if (siteRow && siteCol)
        return D.data[std::size_t(y) * cols + x];
    uint32_t sum = 0;
    int n = 0;
    auto add = [&](int yy, int xx) {
        if (yy >= 0 && yy < rows && xx >= 0 && xx < cols) {
            sum += D.data[std::size_t(yy) * cols + xx];
            ++n;
        }
    };
    if (siteRow) {
        add(y, x - 1);
        add(y, x + 1);
    } else if (siteCol) {
        add(y - 1, x);
        add(y + 1, x);
    } else {
        add(y - 1, x - 1);
        add(y - 1, x + 1);
        add(y + 1, x - 1);
        add(y + 1, x + 1);
    }
    return int32_t(n == 4 ? sum >> 2 : n == 2 ? sum >> 1 : sum);
}

[[nodiscard]] bool BlockZeile(int y, int rows, Farbe c)
{
    return c.r == 0 ? (y >= 2 && y <= rows - 3) : (y >= 3 && y <= rows - 2);
}

// d[x - x0] = difference of colour c at (y, x) for x in [x0, x1).
void DifferenzZeile(const CI2Matrix& D, int y, Farbe c, Regel regel, int x0, int x1, int32_t* d)
{
    const int rows = D.rows, cols = D.columns;
    const bool siteRow = ((y - c.r) & 1) == 0;
    const uint16_t* m = D.data + std::size_t(y) * cols;
    auto general = [&](int x) { d[x - x0] = AllgemeinPunkt(D, y, x, c); };

    if (regel == Regel::Block && BlockZeile(y, rows, c)) {
        const uint16_t* b = D.data + std::size_t(y - ((y - c.r) & 1)) * cols;
        // Column 0 has no block of its own when the sites lie on odd columns.
        const int start = (x0 == 0 && c.k == 1) ? 1 : x0;
        for (int x = start; x < x1; ++x)
            d[x - x0] = b[x - ((x - c.k) & 1)];
        if (start != x0)
            general(0);
        if (!siteRow) {
            // The block stops short of the right edge in rows between sites.
            for (int x = std::max(x0, c.k == 1 ? cols - 1 : cols - 2); x < x1; ++x)
                general(x);
        }
        return;
    }

    const int i0 = std::max(x0, 1), i1 = std::min(x1, cols - 1);
    const int xs = i0 + ((i0 - c.k) & 1);       // first site column
    const int xn = i0 + (((i0 - c.k) & 1) ^ 1); // first column between sites
    if (siteRow) {
        for (int x = xs; x < i1; x += 2)
            d[x - x0] = m[x];
        for (int x = xn; x < i1; x += 2)
            d[x - x0] = int32_t((uint32_t(m[x - 1]) + m[x + 1]) >> 1);
    } else if (y > 0 && y + 1 < rows) {
        const uint16_t* o = m - cols;
        const uint16_t* u = m + cols;
        for (int x = xs; x < i1; x += 2)
            d[x - x0] = int32_t((uint32_t(o[x]) + u[x]) >> 1);
        for (int x = xn; x < i1; x += 2)
            d[x - x0] = int32_t((uint32_t(o[x - 1]) + o[x + 1] + u[x - 1] + u[x + 1]) >> 2);
    } else {
        const uint16_t* n = y > 0 ? m - cols : m + cols;
        for (int x = xs; x < i1; x += 2)
            d[x - x0] = n[x];
        for (int x = xn; x < i1; x += 2)
            d[x - x0] = int32_t((uint32_t(n[x - 1]) + n[x + 1]) >> 1);
    }
    if (x0 == 0)
        general(0);
    if (x1 == cols)
        general(cols - 1);

    if (regel == Regel::Rand03 && !siteRow) {
        // A site of the other colour on the edge takes the c-site of its own
        // aligned 2 x 2 cell rather than a mean leaning to one side.
        const uint16_t* partner = D.data + std::size_t(y ^ 1) * cols;
        if (y == 0 || y == rows - 1) {
            const int first = x0 + (((x0 - c.k) & 1) ^ 1);
            for (int x = first; x < x1; x += 2)
                d[x - x0] = partner[x ^ 1];
        } else {
            if (x0 == 0 && c.k == 1)
                d[0] = partner[1];
            if (x1 == cols && c.k == 0)
                d[cols - 1 - x0] = partner[cols - 2];
        }
    }
}

#ifdef SFD_ACHT
// Eight pixels at a time: the differences of both colours are formed in
// 16-bit lanes, exactly as the pair loops form them. Writers that cannot
// take them (P::kAcht false, or pix.acht false for this call) stay on the
// pair loops.

// Largest max for which d + g (saturated) and the top index 3 max + 1 fit
// 16-bit lanes.
constexpr int kAchtMax = (0xffff - 1) / 3;

template <class P>
[[nodiscard]] constexpr bool HatAcht()
{
    if constexpr (requires { P::kAcht; })
        return P::kAcht;
    else
        return false;
}

inline __m128i Laden(const uint16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// The general rule adds up to four samples, which overflow 16-bit lanes
// but not 32-bit ones: the sums run on one column parity at a time, two
// 16-bit samples to a 32-bit lane, and land back in the lanes of their
// pixels by shifts that also clear the other half.
inline __m128i Gerade32(__m128i v) { return _mm_and_si128(v, _mm_set1_epi32(0xffff)); }
inline __m128i Ungerade32(__m128i v) { return _mm_srli_epi32(v, 16); }
// A 16-bit value in the low half of each 32-bit lane moved to its high half.
inline __m128i Hoch(__m128i v) { return _mm_slli_epi32(v, 16); }

// A row's first reads of the difference row below it and of its green row
// come from memory: asked for a kilobyte ahead, the lines are in the cache
// when the lanes need them. The hardware's stream detection alone falls
// behind while other cores load the memory too. A prefetch never faults,
// so the address may lie past the row's end; it is formed as an integer.
inline void Voraus(const uint16_t* p)
{
    _mm_prefetch(reinterpret_cast<const char*>(reinterpret_cast<std::uintptr_t>(p) + 1024), _MM_HINT_T0);
}

// Even lanes (even columns, as x is even) from a, odd lanes from b.
inline __m128i Gerade(__m128i a, __m128i b)
{
    const __m128i m = _mm_set1_epi32(0xffff);
    return _mm_or_si128(_mm_and_si128(m, a), _mm_andnot_si128(m, b));
}

// Runs of up to kLauf pixels: first the three table indices of every pixel
// from the lanes into small buffers (pix.Indizes), then the table reads and
// stores in a plain loop (pix.Schreiben). Fused, each index had to move from
// a vector register to an address register on its own, which cost more
// than storing and reloading them.
constexpr int kLauf = 256;

template <class P, class Diff>
SFD_IMMER_INLINE int Achter(int x, int xb, const P& pix, const uint16_t* g, const Diff& diff)
{
    // Red, green and blue indices a run apart: one pointer walks all three.
    alignas(16) uint16_t indizes[3 * kLauf];
    while (xb - x >= 8) {
        const int n = std::min(kLauf, (xb - x) & ~7);
        for (int k = 0; k < n; k += 8) {
            __m128i dR, dB;
            diff(x + k, dR, dB);
            pix.Indizes(x + k, dR, dB, g, indizes + k);
        }
        pix.Schreiben(x, n, indizes);
        x += n;
    }
    return x;
}
#endif

// Inside the image both colours' differences follow from a few neighbours
// whose pattern repeats every two columns, so the interior of a row is
// walked in column pairs with the pattern fixed by the template arguments:
// no per-pixel branch on the phase, no detour through a difference buffer.
// pix.Paar(x, dR, dB, dR', dB', g) writes the pixels x and x + 1.
//
// General rule, rows 1 .. rows - 2: the colour with sites on row y (S, site
// columns of parity kS) takes D at a site and the row mean between sites;
// the other colour (N) takes the column mean at its own columns and the
// mean of the four diagonals between them.
template <int kS, bool rotIstS, class P>
void InnenAllgemein(const uint16_t* __restrict o, const uint16_t* __restrict m, const uint16_t* __restrict u,
                    const uint16_t* __restrict g, int xa, int xb, const P pix)
{
    // pix is a copy: the byte stores may alias anything reached through a
    // reference, which would reload the table and row pointers every pair.
    int x = xa;
#ifdef SFD_ACHT
    if constexpr (HatAcht<P>()) {
        if (pix.acht) {
            x = Achter(x, xb, pix, g, [&](int x, __m128i& dR, __m128i& dB) {
                Voraus(u + x);
                Voraus(g + x);
                // Sums of the rows above and below (v) at the other parity's
                // columns: the diagonal mean is half the sum of two
                // neighbouring v, the column mean half a v.
                __m128i s, n;
                if constexpr (kS == 0) {
                    // Sites on even columns; the odd columns x - 1 .. x + 7.
                    const __m128i mg = Gerade32(Laden(m + x));
                    s = _mm_or_si128(mg, Hoch(_mm_srli_epi32(_mm_add_epi32(mg, Gerade32(Laden(m + x + 2))), 1)));
                    const __m128i v = _mm_add_epi32(Ungerade32(Laden(o + x)), Ungerade32(Laden(u + x)));
                    const __m128i vl = _mm_add_epi32(Ungerade32(Laden(o + x - 2)), Ungerade32(Laden(u + x - 2)));
                    n = _mm_or_si128(_mm_srli_epi32(_mm_add_epi32(vl, v), 2), Hoch(_mm_srli_epi32(v, 1)));
                } else {
                    // Sites on odd columns; the even columns x .. x + 8.
                    const __m128i mc = Laden(m + x);
                    const __m128i mu = _mm_add_epi32(Ungerade32(Laden(m + x - 2)), Ungerade32(mc));
                    s = _mm_or_si128(_mm_srli_epi32(mu, 1), _mm_andnot_si128(_mm_set1_epi32(0xffff), mc));
                    const __m128i v = _mm_add_epi32(Gerade32(Laden(o + x)), Gerade32(Laden(u + x)));
                    const __m128i vr = _mm_add_epi32(Gerade32(Laden(o + x + 2)), Gerade32(Laden(u + x + 2)));
                    n = _mm_or_si128(_mm_srli_epi32(v, 1), Hoch(_mm_srli_epi32(_mm_add_epi32(v, vr), 2)));
                }
                dR = rotIstS ? s : n;
                dB = rotIstS ? n : s;
            });
        }
    }
#endif
    for (; x < xb; x += 2) {
        uint32_t s0, s1, n0, n1;
        if constexpr (kS == 0) {
            const uint32_t v1 = uint32_t(o[x + 1]) + u[x + 1];
            s0 = m[x];
            s1 = (uint32_t(m[x]) + m[x + 2]) >> 1;
            n0 = (uint32_t(o[x - 1]) + o[x + 1] + u[x - 1] + u[x + 1]) >> 2;
            n1 = v1 >> 1;
        } else {
            s0 = (uint32_t(m[x - 1]) + m[x + 1]) >> 1;
            s1 = m[x + 1];
            n0 = (uint32_t(o[x]) + u[x]) >> 1;
            n1 = (uint32_t(o[x]) + o[x + 2] + u[x] + u[x + 2]) >> 2;
        }
        if constexpr (rotIstS)
            pix.Paar(x, int32_t(s0), int32_t(n0), int32_t(s1), int32_t(n1), g);
        else
            pix.Paar(x, int32_t(n0), int32_t(s0), int32_t(n1), int32_t(s1), g);
    }
}

// Block rule, rows where both colours have blocks: each colour repeats the
// D of the site at the top left of its 2 x 2 block (rows bR, bB; site
// columns of parity kR, the other colour's of parity 1 - kR).
template <int kR, class P>
void InnenBlock(const uint16_t* __restrict bR, const uint16_t* __restrict bB, const uint16_t* __restrict g, int xa,
                int xb, const P pix)
{
    int x = xa;
#ifdef SFD_ACHT
    if constexpr (HatAcht<P>()) {
        if (pix.acht) {
            x = Achter(x, xb, pix, g, [&](int x, __m128i& dR, __m128i& dB) {
                Voraus(bR + x);
                Voraus(bB + x);
                Voraus(g + x);
                if constexpr (kR == 0) {
                    dR = Gerade(Laden(bR + x), Laden(bR + x - 1));
                    dB = Gerade(Laden(bB + x - 1), Laden(bB + x));
                } else {
                    dR = Gerade(Laden(bR + x - 1), Laden(bR + x));
                    dB = Gerade(Laden(bB + x), Laden(bB + x - 1));
                }
            });
        }
    }
#endif
    for (; x < xb; x += 2) {
        if constexpr (kR == 0)
            pix.Paar(x, int32_t(bR[x]), int32_t(bB[x - 1]), int32_t(bR[x]), int32_t(bB[x + 1]), g);
        else
            pix.Paar(x, int32_t(bR[x - 1]), int32_t(bB[x]), int32_t(bR[x + 1]), int32_t(bB[x]), g);
    }
}

// Columns 2 .. cols - 3 of row y through the pair loops, when the row's
// rule there is one of the two patterns above. False leaves the row to the
// general path.
template <class P>
[[nodiscard]] bool Innen(const CI2Matrix& D, const uint16_t* g, int y, Farbe rot, Farbe blau, Regel regel, const P& pix)
{
    const int rows = D.rows, cols = D.columns;
    const uint16_t* m = D.data + std::size_t(y) * cols;
    const int xa = 2, xb = cols - 2;
    if (regel == Regel::Block) {
        if (!BlockZeile(y, rows, rot) || !BlockZeile(y, rows, blau))
            return false;
        const uint16_t* bR = D.data + std::size_t(y - ((y - rot.r) & 1)) * cols;
        const uint16_t* bB = D.data + std::size_t(y - ((y - blau.r) & 1)) * cols;
        if (rot.k == 0)
            InnenBlock<0>(bR, bB, g, xa, xb, pix);
        else
            InnenBlock<1>(bR, bB, g, xa, xb, pix);
        return true;
    }
    // The edge rule of family 03 differs from the general one only on the
    // first and last row and column.
    if (y < 1 || y + 1 >= rows)
        return false;
    const uint16_t* o = m - cols;
    const uint16_t* u = m + cols;
    const bool rotIstS = ((y - rot.r) & 1) == 0;
    const int kS = rotIstS ? rot.k : blau.k;
    if (rotIstS)
        kS == 0 ? InnenAllgemein<0, true>(o, m, u, g, xa, xb, pix) : InnenAllgemein<1, true>(o, m, u, g, xa, xb, pix);
    else
        kS == 0 ? InnenAllgemein<0, false>(o, m, u, g, xa, xb, pix) : InnenAllgemein<1, false>(o, m, u, g, xa, xb, pix);
    return true;
}

// Every output row depends on D rows y - 1 .. y + 1 and G row y only, so the
// rows run in bands on all cores with identical bytes for any thread count.
// Inside a caller's own band-parallel loop the runner stays serial.
template <class W>
void Lauf(const CI2Matrix& D, const CI2Matrix& G, int phase, Regel regel, Zeilen z, const W& w)
{
    const Farbe rot{(phase >> 1) & 1, phase & 1};
    const Farbe blau{rot.r ^ 1, rot.k ^ 1};
    const bool rotErste = rot.r == 0;
    const int cols = D.columns;
    const int y0 = std::max(0, std::min(z.f0, z.s0)), y1 = std::min(D.rows, std::max(z.f1, z.s1));
    if (y1 <= y0)
        return;
    if (const int code = BandRunner{y1 - y0, BandRunner::HeightFor(y1 - y0, 64, 8), 1}.Run([&](int b0, int b1) {
        int32_t dR[kStueck];
        int32_t dB[kStueck];
        auto stueck = [&](int y, int x0, int x1, bool wR, bool wB, bool first, const uint16_t* g) {
            if (wR)
                DifferenzZeile(D, y, rot, regel, x0, x1, dR);
            if (wB)
                DifferenzZeile(D, y, blau, regel, x0, x1, dB);
            w(y, x0, x1, wR ? dR : nullptr, wB ? dB : nullptr, g, first);
        };
        for (int y = y0 + b0; y < y0 + b1; ++y) {
            const bool first = y >= z.f0 && y < z.f1, second = y >= z.s0 && y < z.s1;
            const bool wR = rotErste ? first : second, wB = rotErste ? second : first;
            if (!wR && !wB && !first)
                continue;
            const uint16_t* g = G.data + std::size_t(y) * cols;
            // Rows with all three channels to write take the pair loops
            // inside and the general path on the two columns at each edge.
            if (wR && wB && first && w.Vereint() &&
                w.MitPixel(y, [&](const auto& pix) { return Innen(D, g, y, rot, blau, regel, pix); })) {
                stueck(y, 0, 2, true, true, true, g);
                stueck(y, cols - 2, cols, true, true, true, g);
                continue;
            }
            for (int x0 = 0; x0 < cols; x0 += kStueck)
                stueck(y, x0, std::min(cols, x0 + kStueck), wR, wB, first, g);
        }
        return 0;
    }))
        throw code;
}

// ---------------------------------------------------------------- values

struct Lut3Werte {
    const uint16_t* lut;
    int max;
    // The low bytes of entries -max .. 2 max + 1, where a caller made them:
    // half the table's cache footprint for the eight-pixel runs.
    const uint8_t* bytes = nullptr;
    // Differences and green are never negative, so i = d + g - max never
    // falls below -max: only the top of the table needs a clamp.
    uint8_t Farbe(int i) const { return uint8_t(lut[std::min(i, 2 * max + 1)]); }
    uint8_t Gruen(int g) const { return uint8_t(lut[std::min(g, max)]); }
};

struct EinfachWerte {
    const uint16_t* lut;
    int max;
    uint8_t Farbe(int i) const { return uint8_t(lut[std::clamp(i, 0, max)]); }
    uint8_t Gruen(int g) const { return uint8_t(lut[std::min(g, max)]); }
};

struct ShiftWerte {
    int s;
    int max;
    uint8_t Farbe(int i) const { return uint8_t(std::clamp(i, 0, max) >> s); }
    // Green above max would not fit the byte after the shift.
    uint8_t Gruen(int g) const { return uint8_t(std::min(g, max) >> s); }
};

struct Lut16Werte {
    const uint16_t* lut;
    int max;
    uint16_t Farbe(int i) const { return lut[std::clamp(i, 0, max)]; }
    uint16_t Gruen(int g) const { return lut[std::min(g, max)]; }
};

struct OhneLutWerte {
    int max;
    uint16_t Farbe(int i) const { return uint16_t(std::clamp(i, 0, max)); }
    uint16_t Gruen(int g) const { return uint16_t(g); }
};

// ---------------------------------------------------------------- writers

template <class V>
struct Schreiber8 {
    uint8_t* data;
    int cols;
    int oR, oB;
    int max;
    V v;
    // Red first, or (Bgr) blue first.
    template <bool Bgr>
    struct Punkt {
        uint8_t* p;
        int max;
        V v;
#ifdef SFD_ACHT
        // Three-part tables only, and only while d + g and the top index
        // 3 max + 1 fit 16 bits, so that a saturating add and an unsigned
        // minimum clamp the index as the pair path does.
        static constexpr bool kAcht = std::is_same_v<V, Lut3Werte>;
        bool acht;
        SFD_IMMER_INLINE void Indizes(int x, __m128i dR, __m128i dB, const uint16_t* g, uint16_t* i) const
        {
            // min(v, top) as (v + k, saturated) - k with k = 0xffff - top:
            // two operations and no copy. The colours add k to green once
            // for both; g + k + d saturates exactly when d + g > top.
            const __m128i kFarbe = _mm_set1_epi16(int16_t(uint16_t(0xffff - (3 * max + 1))));
            const __m128i kGruen = _mm_set1_epi16(int16_t(uint16_t(0xffff - max)));
            const __m128i gv = Laden(g + x);
            const __m128i gk = _mm_adds_epu16(gv, kFarbe);
            auto speichern = [&](int teil, __m128i v) {
                _mm_store_si128(reinterpret_cast<__m128i*>(i + teil * kLauf), v);
            };
            speichern(0, _mm_subs_epu16(_mm_adds_epu16(dR, gk), kFarbe));
            speichern(1, _mm_subs_epu16(_mm_adds_epu16(gv, kGruen), kGruen));
            speichern(2, _mm_subs_epu16(_mm_adds_epu16(dB, gk), kFarbe));
        }
        // Out of line: inlined into the index loops of the general rule it
        // left too few registers for both, and the pair ran at half speed.
        // Its pointers are locals, so the stores cannot make it reload them.
        SFD_NIE_INLINE void Schreiben(int x, int n, const uint16_t* i) const
        {
            const uint16_t* iR = i;
            const uint16_t* iG = i + kLauf;
            const uint16_t* iB = i + 2 * kLauf;
            if constexpr (kAcht) {
                // Index d + g reads entry d + g - max.
                if (v.bytes)
                    Tabelle(x, n, iR, iG, iB, v.bytes, v.bytes + max);
                else
                    Tabelle(x, n, iR, iG, iB, v.lut - max, v.lut);
            }
        }
        template <class T>
        SFD_IMMER_INLINE void Tabelle(int x, int n, const uint16_t* iR, const uint16_t* iG, const uint16_t* iB,
                                      const T* farbe, const T* gruen) const
        {
            // Eight pixels leave as three 64-bit words (the SSE2 targets
            // are little-endian): fewer stores than bytes, and the memory
            // ports are what the table reads already keep busy.
            uint8_t* q = p + 3 * std::size_t(x);
            for (int k = 0; k < n; k += 8, q += 24) {
                // Each byte goes straight to its place in the word: one
                // shift and one or a byte, none for whole pixels first.
                // e and d are a pixel's first and third bytes.
                auto e = [&](int j) -> uint64_t { return uint8_t(farbe[(Bgr ? iB : iR)[k + j]]); };
                auto gr = [&](int j) -> uint64_t { return uint8_t(gruen[iG[k + j]]); };
                auto d = [&](int j) -> uint64_t { return uint8_t(farbe[(Bgr ? iR : iB)[k + j]]); };
                const uint64_t w0 = e(0) | gr(0) << 8 | d(0) << 16 | e(1) << 24 | gr(1) << 32 | d(1) << 40 |
                                    e(2) << 48 | gr(2) << 56;
                const uint64_t w1 = d(2) | e(3) << 8 | gr(3) << 16 | d(3) << 24 | e(4) << 32 | gr(4) << 40 |
                                    d(4) << 48 | e(5) << 56;
                const uint64_t w2 = gr(5) | d(5) << 8 | e(6) << 16 | gr(6) << 24 | d(6) << 32 | e(7) << 40 |
                                    gr(7) << 48 | d(7) << 56;
                std::memcpy(q, &w0, 8);
                std::memcpy(q + 8, &w1, 8);
                std::memcpy(q + 16, &w2, 8);
            }
        }
#endif
        // The six bytes of a pair are gathered first, so that they leave
        // in two stores instead of six.
        void Paar(int x, int32_t dR0, int32_t dB0, int32_t dR1, int32_t dB1, const uint16_t* g) const
        {
            const int g0 = g[x], g1 = g[x + 1];
            const uint8_t r0 = v.Farbe(dR0 + g0 - max), b0 = v.Farbe(dB0 + g0 - max);
            const uint8_t r1 = v.Farbe(dR1 + g1 - max), b1 = v.Farbe(dB1 + g1 - max);
            uint8_t bytes[6];
            bytes[0] = Bgr ? b0 : r0;
            bytes[1] = v.Gruen(g0);
            bytes[2] = Bgr ? r0 : b0;
            bytes[3] = Bgr ? b1 : r1;
            bytes[4] = v.Gruen(g1);
            bytes[5] = Bgr ? r1 : b1;
            std::memcpy(p + 3 * std::size_t(x), bytes, 6);
        }
    };
    bool Vereint() const { return true; }
    template <class F>
    [[nodiscard]] bool MitPixel(int y, const F& f) const
    {
        uint8_t* p = data + std::size_t(y) * cols * 3;
#ifdef SFD_ACHT
        const bool acht = max <= kAchtMax;
        return oR == 0 ? f(Punkt<false>{p, max, v, acht}) : f(Punkt<true>{p, max, v, acht});
#else
        return oR == 0 ? f(Punkt<false>{p, max, v}) : f(Punkt<true>{p, max, v});
#endif
    }
    void operator()(int y, int x0, int x1, const int32_t* dR, const int32_t* dB, const uint16_t* g,
                    bool gruen) const
    {
        uint8_t* p = data + (std::size_t(y) * cols + x0) * 3;
        const uint16_t* gg = g + x0;
        const int n = x1 - x0;
        if (gruen)
            for (int i = 0; i < n; ++i)
                p[3 * i + 1] = v.Gruen(gg[i]);
        if (dR)
            for (int i = 0; i < n; ++i)
                p[3 * i + oR] = v.Farbe(dR[i] + gg[i] - max);
        if (dB)
            for (int i = 0; i < n; ++i)
                p[3 * i + oB] = v.Farbe(dB[i] + gg[i] - max);
    }
};

template <class V>
struct Schreiber16 {
    uint16_t* const* planes; // red, green, blue
    int cols;
    int max;
    V v;
    struct Punkt {
        uint16_t* r;
        uint16_t* gr;
        uint16_t* b;
        int max;
        V v;
        void operator()(int x, int32_t dR, int32_t dB, int g) const
        {
            r[x] = v.Farbe(dR + g - max);
            gr[x] = v.Gruen(g);
            b[x] = v.Farbe(dB + g - max);
        }
        void Paar(int x, int32_t dR0, int32_t dB0, int32_t dR1, int32_t dB1, const uint16_t* g) const
        {
            (*this)(x, dR0, dB0, g[x]);
            (*this)(x + 1, dR1, dB1, g[x + 1]);
        }
    };
    // A missing plane (the single-plane kernel) leaves the row to the
    // general path, which skips it.
    bool Vereint() const { return planes[0] && planes[1] && planes[2]; }
    template <class F>
    [[nodiscard]] bool MitPixel(int y, const F& f) const
    {
        const std::size_t o = std::size_t(y) * cols;
        return f(Punkt{planes[0] + o, planes[1] + o, planes[2] + o, max, v});
    }
    void operator()(int y, int x0, int x1, const int32_t* dR, const int32_t* dB, const uint16_t* g,
                    bool gruen) const
    {
        const std::size_t o = std::size_t(y) * cols + x0;
        const uint16_t* gg = g + x0;
        const int n = x1 - x0;
        if (gruen && planes[1])
            for (int i = 0; i < n; ++i)
                planes[1][o + i] = v.Gruen(gg[i]);
        if (dR && planes[0])
            for (int i = 0; i < n; ++i)
                planes[0][o + i] = v.Farbe(dR[i] + gg[i] - max);
        if (dB && planes[2])
            for (int i = 0; i < n; ++i)
                planes[2][o + i] = v.Farbe(dB[i] + gg[i] - max);
    }
};

struct KoeffSchreiber {
    uint8_t* data;
    int cols;
    int oR, oB;
    int max;
    const uint16_t* lut;
    const FarbtransformationsKoeffizienten000* k;
    struct Punkt {
        uint8_t* p;
        int oR, oB, max;
        const uint16_t* lut;
        const FarbtransformationsKoeffizienten000* k;
        void operator()(int x, int32_t dR, int32_t dB, int g) const
        {
            const int* m = k->koeffizienten;
            const int64_t top = k->vollausschlag;
            const int off = k->offset;
            // Products in 64 bits: limits and coefficients come from the
            // caller's record, and a wrapped sum would turn dark into bright.
            const int64_t in[3] = {std::min<int64_t>(k->eingangsgrenzen[0], int64_t(dR) + g - max - off),
                                   std::min<int64_t>(k->eingangsgrenzen[1], int64_t(g) - off),
                                   std::min<int64_t>(k->eingangsgrenzen[2], int64_t(dB) + g - max - off)};
            uint8_t v[3];
            for (int c = 0; c < 3; ++c) {
                int64_t s = m[3 * c] * in[0] + m[3 * c + 1] * in[1] + m[3 * c + 2] * in[2];
                s = s < 0 ? 0 : s > top ? top : s;
                v[c] = uint8_t(lut[s >> 10]);
            }
            uint8_t* q = p + 3 * std::size_t(x);
            q[oR] = v[0];
            q[1] = v[1];
            q[oB] = v[2];
        }
        void Paar(int x, int32_t dR0, int32_t dB0, int32_t dR1, int32_t dB1, const uint16_t* g) const
        {
            (*this)(x, dR0, dB0, g[x]);
            (*this)(x + 1, dR1, dB1, g[x + 1]);
        }
    };
    bool Vereint() const { return true; }
    template <class F>
    [[nodiscard]] bool MitPixel(int y, const F& f) const
    {
        return f(Punkt{data + std::size_t(y) * cols * 3, oR, oB, max, lut, k});
    }
    void operator()(int y, int x0, int x1, const int32_t* dR, const int32_t* dB, const uint16_t* g, bool) const
    {
        const Punkt pix{data + std::size_t(y) * cols * 3, oR, oB, max, lut, k};
        for (int x = x0; x < x1; ++x)
            pix(x, dR[x - x0], dB[x - x0], g[x]);
    }
};

// ---------------------------------------------------------------- checks and rows

} // namespace

// Pixel pairs and the neighbours of every interpolation need even sizes of
// at least 4; the tables and sums are sized for a 16-bit maximum.
[[nodiscard]] bool SchachbrettFarbDifferenzMassePassen(int rows, int cols, int max)
{
    return rows >= 4 && cols >= 4 && rows % 2 == 0 && cols % 2 == 0 && max >= 1 && max <= 0xffff;
}

// See Band03 for the values family 03 cannot start from.
[[nodiscard]] bool SchachbrettFarbDifferenzBandPasst(int t, int u, bool familie03)
{
    return t >= 0 && u >= 0 && !(familie03 && (t == 1 || t == 2));
}

namespace {

[[nodiscard]] bool Eingaben(const CI2Matrix& D, const CI2Matrix& G, int rows, int cols, int max)
{
    return D.data && G.data && D.rows == G.rows && D.columns == G.columns && rows == D.rows && cols == D.columns &&
           SchachbrettFarbDifferenzMassePassen(rows, cols, max);
}

[[nodiscard]] bool Passt8(const CI2Matrix& D, const CI2Matrix& G, const C3I1Matrix& out, int max)
{
    return Eingaben(D, G, out.rows, out.columns, max) && out.data && (out.farbFormat == 0 || out.farbFormat == 1);
}

[[nodiscard]] bool Passt16(const CI2Matrix& D, const CI2Matrix& G, const C3I2Matrizen& out, int max)
{
    return Eingaben(D, G, out.rows, out.columns, max) && out.planes[0] && out.planes[1] && out.planes[2];
}

[[nodiscard]] int HalbAufgerundet(int v) { return 2 * ((v + 1) / 2); }

Zeilen Ganz(int rows) { return {0, rows, 0, rows}; }

// Family 00 and 02 bands: the second-row colour runs one row behind.
[[nodiscard]] bool Band(int rows, int t, int u, Zeilen& z)
{
    if (!SchachbrettFarbDifferenzBandPasst(t, u, false))
        return false;
    const int ht = HalbAufgerundet(t), hu = HalbAufgerundet(u);
    z.f0 = ht;
    z.s0 = t > 0 ? ht + 1 : 0;
    z.f1 = rows - hu;
    z.s1 = u > 0 ? rows - hu + 1 : rows;
    return true;
}

// Family 03 bands start one pair above the band so that the pair seam is
// interpolated by both neighbours alike; t = 1 and t = 2 would start above
// the image.
[[nodiscard]] bool Band03(int rows, int t, int u, Zeilen& z)
{
    if (!SchachbrettFarbDifferenzBandPasst(t, u, true))
        return false;
    const int a = t == 0 ? 0 : HalbAufgerundet(t) - 2;
    const int b = u == 0 ? rows : rows - HalbAufgerundet(u);
    z = {a, b, a, b};
    return true;
}

template <class V>
Schreiber8<V> Acht(C3I1Matrix& out, int max, V v)
{
    const bool bgr = out.farbFormat == 1;
    return Schreiber8<V>{out.data, out.columns, bgr ? 2 : 0, bgr ? 0 : 2, max, v};
}

template <class V>
Schreiber16<V> Sechzehn(C3I2Matrizen& out, int max, V v)
{
    return Schreiber16<V>{out.planes, out.columns, max, v};
}

[[nodiscard]] int Lut3Kernel(const CI2Matrix& D, const CI2Matrix& G, C3I1Matrix& out, int phase, int max, const uint16_t* lut3,
               Regel regel, int t, int u, bool band03)
{
    Zeilen z{};
    if (!Passt8(D, G, out, max) || !lut3 || !(band03 ? Band03(D.rows, t, u, z) : Band(D.rows, t, u, z)))
        return 1;
    Lut3Werte werte{lut3, max};
#ifdef SFD_ACHT
    // Worth it only where the call has many more pixels than the table has
    // entries; the bytes are the same either way.
    alignas(16) uint8_t bytes[3 * (kAchtMax + 1)];
    const int n = 3 * max + 2;
    const int y0 = std::max(0, std::min(z.f0, z.s0)), y1 = std::min(D.rows, std::max(z.f1, z.s1));
    if (max <= kAchtMax && int64_t(y1 - y0) * D.columns >= 8 * int64_t(n)) {
        const uint16_t* von = lut3 - max;
        for (int i = 0; i < n; ++i)
            bytes[i] = uint8_t(von[i]);
        werte.bytes = bytes;
    }
#endif
    Lauf(D, G, phase, regel, z, Acht(out, max, werte));
    return 0;
}

[[nodiscard]] int Lut16Kernel(const CI2Matrix& D, const CI2Matrix& G, C3I2Matrizen& out, int phase, int max, const uint16_t* lut16,
                Regel regel, int t, int u, bool band03)
{
    Zeilen z{};
    if (!Passt16(D, G, out, max) || !lut16 || !(band03 ? Band03(D.rows, t, u, z) : Band(D.rows, t, u, z)))
        return 1;
    Lauf(D, G, phase, regel, z, Sechzehn(out, max, Lut16Werte{lut16, max}));
    return 0;
}

[[nodiscard]] int Teil1(int p) { return p == 2 ? 2 : 1; }
[[nodiscard]] int Teil2(int p) { return p == 3 ? 3 : 0; }

[[nodiscard]] int KoeffKernel(const CI2Matrix& D, const CI2Matrix& G, C3I1Matrix& out, int phase, int max, const uint16_t* lut,
                int t, int u, const FarbtransformationsKoeffizienten000& k)
{
    Zeilen z{};
    if (!Passt8(D, G, out, max) || !lut || k.vollausschlag < 0 || !Band03(D.rows, t, u, z))
        return 1;
    const bool bgr = out.farbFormat == 1;
    Lauf(D, G, phase, Regel::Rand03, z, KoeffSchreiber{out.data, out.columns, bgr ? 2 : 0, bgr ? 0 : 2, max, lut, &k});
    return 0;
}

} // namespace

// ---------------------------------------------------------------- family 00

[[nodiscard]] int SchachbrettFarbDifferenzInterpolation00RGB8LutEinfach(const CI2Matrix& D, const CI2Matrix& G, C3I1Matrix& out,
                                                           int phase, int max, const uint16_t* lut)
{
    if (!Passt8(D, G, out, max) || !lut)
        return 1;
    Lauf(D, G, Phase(phase), Regel::Allgemein, Ganz(D.rows), Acht(out, max, EinfachWerte{lut, max}));
    return 0;
}

int SchachbrettFarbDifferenzInterpolation00RGB8Lut(const CI2Matrix& D, const CI2Matrix& G, C3I1Matrix& out,
                                                    int phase, int max, const uint16_t* lut3)
{
    return Lut3Kernel(D, G, out, Phase(phase), max, lut3, Regel::Allgemein, 0, 0, false);
}

[[nodiscard]] int SchachbrettFarbDifferenzInterpolation00RGB16LutV2(const CI2Matrix& D, const CI2Matrix& G, C3I2Matrizen& out,
                                                       int phase, int max, const uint16_t* lut16)
{
    return Lut16Kernel(D, G, out, Phase(phase), max, lut16, Regel::Allgemein, 0, 0, false);
}

int SchachbrettFarbDifferenzInterpolation00RGB16Lut(const CI2Matrix& D, const CI2Matrix& G, C3I2Matrizen& out,
                                                     int phase, int max, const uint16_t* lut16)
{
    return Lut16Kernel(D, G, out, Phase(phase), max, lut16, Regel::Block, 0, 0, false);
}

[[nodiscard]] int SchachbrettFarbDifferenzInterpolation00PlusRGB16Lut(const CI2Matrix& D, const CI2Matrix& G, C3I2Matrizen& out,
                                                         int phase, int max, const uint16_t* lut16, int t, int u)
{
    return Lut16Kernel(D, G, out, Phase(phase), max, lut16, Regel::Block, t, u, false);
}

[[nodiscard]] int SchachbrettFarbDifferenzInterpolation00Plus2RGB16Lut(const CI2Matrix& D, const CI2Matrix& G, C3I2Matrizen& out,
                                                          int phase, int max, const uint16_t* lut16, int t, int u)
{
    return Lut16Kernel(D, G, out, Phase(phase), max, lut16, Regel::Allgemein, t, u, false);
}

// ---------------------------------------------------------------- without table

int SchachbrettFarbDifferenzInterpolationRGB8Shift(const CI2Matrix& D, const CI2Matrix& G, C3I1Matrix& out,
                                                   int phase, int max)
{
    if (!Passt8(D, G, out, max))
        return 1;
    int s = 0;
    while ((max >> s) > 255)
        ++s;
    Lauf(D, G, Phase(phase), Regel::Allgemein, Ganz(D.rows), Acht(out, max, ShiftWerte{s, max}));
    return 0;
}

int SchachbrettFarbDifferenzInterpolationEbene(const CI2Matrix& D, const CI2Matrix& G, CI2Matrix& plane,
                                               int sitePhase, int max)
{
    if (!Eingaben(D, G, plane.rows, plane.columns, max) || !plane.data)
        return 1;
    // The plane's colour takes the red role; green and the other colour are
    // not written.
    uint16_t* planes[3] = {plane.data, nullptr, nullptr};
    Lauf(D, G, Phase(sitePhase), Regel::Allgemein, Ganz(D.rows),
         Schreiber16<OhneLutWerte>{planes, D.columns, max, OhneLutWerte{max}});
    return 0;
}

int SchachbrettFarbDifferenzInterpolationRGB16(const CI2Matrix& D, const CI2Matrix& G, C3I2Matrizen& out, int phase,
                                               int max)
{
    if (!Passt16(D, G, out, max))
        return 1;
    Lauf(D, G, Phase(phase), Regel::Allgemein, Ganz(D.rows), Sechzehn(out, max, OhneLutWerte{max}));
    return 0;
}

// ---------------------------------------------------------------- family 02

int SchachbrettFarbDifferenzInterpolation02RGB8Lut(const CI2Matrix& D, const CI2Matrix& G, C3I1Matrix& out,
                                                    int phase, int max, const uint16_t* lut3)
{
    return Lut3Kernel(D, G, out, Phase(phase), max, lut3, Regel::Block, 0, 0, false);
}

[[nodiscard]] int SchachbrettFarbDifferenzInterpolation02PlusRGB8Lut(const CI2Matrix& D, const CI2Matrix& G, C3I1Matrix& out,
                                                        int phase, int max, const uint16_t* lut3, int t, int u)
{
    return Lut3Kernel(D, G, out, Phase(phase), max, lut3, Regel::Block, t, u, false);
}

[[nodiscard]] int SchachbrettFarbDifferenzInterpolation02Plus2RGB8Lut(const CI2Matrix& D, const CI2Matrix& G, C3I1Matrix& out,
                                                         int phase, int max, const uint16_t* lut3, int t, int u)
{
    return Lut3Kernel(D, G, out, Phase(phase), max, lut3, Regel::Allgemein, t, u, false);
}

// ---------------------------------------------------------------- family 03

[[nodiscard]] int SchachbrettFarbDifferenzInterpolation03RGB8LutTeil1(const CI2Matrix& D, const CI2Matrix& G, C3I1Matrix& out,
                                                         int phase, int max, const uint16_t* lut3)
{
    return Lut3Kernel(D, G, out, Teil1(phase), max, lut3, Regel::Rand03, 0, 0, true);
}

[[nodiscard]] int SchachbrettFarbDifferenzInterpolation03RGB8LutTeil2(const CI2Matrix& D, const CI2Matrix& G, C3I1Matrix& out,
                                                         int phase, int max, const uint16_t* lut3)
{
    return Lut3Kernel(D, G, out, Teil2(phase), max, lut3, Regel::Rand03, 0, 0, true);
}

[[nodiscard]] int SchachbrettFarbDifferenzInterpolation03PlusRGB8LutTeil1(const CI2Matrix& D, const CI2Matrix& G, C3I1Matrix& out,
                                                             int phase, int max, const uint16_t* lut3, int t, int u)
{
    return Lut3Kernel(D, G, out, Teil1(phase), max, lut3, Regel::Rand03, t, u, true);
}

[[nodiscard]] int SchachbrettFarbDifferenzInterpolation03PlusRGB8LutTeil2(const CI2Matrix& D, const CI2Matrix& G, C3I1Matrix& out,
                                                             int phase, int max, const uint16_t* lut3, int t, int u)
{
    return Lut3Kernel(D, G, out, Teil2(phase), max, lut3, Regel::Rand03, t, u, true);
}

[[nodiscard]] int SchachbrettFarbDifferenzInterpolation03aPlusRGB16LutTeil1(const CI2Matrix& D, const CI2Matrix& G,
                                                              C3I2Matrizen& out, int phase, int max,
                                                              const uint16_t* lut16, int t, int u)
{
    return Lut16Kernel(D, G, out, Teil1(phase), max, lut16, Regel::Rand03, t, u, true);
}

[[nodiscard]] int SchachbrettFarbDifferenzInterpolation03aPlusRGB16LutTeil2(const CI2Matrix& D, const CI2Matrix& G,
                                                              C3I2Matrizen& out, int phase, int max,
                                                              const uint16_t* lut16, int t, int u)
{
    return Lut16Kernel(D, G, out, Teil2(phase), max, lut16, Regel::Rand03, t, u, true);
}

[[nodiscard]] int SchachbrettFarbDifferenzInterpolation03PlusKoeffRGB8LutTeil1(const CI2Matrix& D, const CI2Matrix& G,
                                                                 C3I1Matrix& out, int phase, int max,
                                                                 const uint16_t* lut, int t, int u,
                                                                 const FarbtransformationsKoeffizienten000& k)
{
    return KoeffKernel(D, G, out, Teil1(phase), max, lut, t, u, k);
}

int SchachbrettFarbDifferenzInterpolation03PlusKoeffRGB8LutTeil2(const CI2Matrix& D, const CI2Matrix& G,
                                                                 C3I1Matrix& out, int phase, int max,
                                                                 const uint16_t* lut, int t, int u,
                                                                 const FarbtransformationsKoeffizienten000& k)
{
    return KoeffKernel(D, G, out, Teil2(phase), max, lut, t, u, k);
}
