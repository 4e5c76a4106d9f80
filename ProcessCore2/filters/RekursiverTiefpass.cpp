#include "RekursiverTiefpass.h"

#include "DaempfungsLut000.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>
#include <type_traits>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define TIEFPASS_SSE2 1
#endif

namespace {

// On noisy frames whether a sample is similar, and so whether its weight
// comes out negative, is a coin toss: the steps compute both outcomes and
// choose without branches that would keep mispredicting.
inline int64_t NichtNegativ(int64_t v)
{
    // The sign mask instead of a comparison: compilers turn max(v, 0) into a
    // branch here, which the coin toss above keeps mispredicting.
    return v & ~(v >> 63);
}

// v limited to 0 .. hi (hi >= 0).
inline int64_t Klemme(int64_t v, int64_t hi)
{
    return std::min(NichtNegativ(v), hi);
}

[[nodiscard]] inline int Waehle(bool c, int a, int b)
{
    const int m = -int(c);
    return (a & m) | (b & ~m);
}

template <class T>
void Belegen(std::vector<T>& v, std::size_t n)
{
    try {
        v.assign(n, T(0));
    } catch (const std::bad_alloc&) {
        throw 2;
    }
}

[[nodiscard]] bool GleicheGroesse(const CI2Matrix* a, const CI2Matrix* b)
{
    return a && b && a->rows == b->rows && a->columns == b->columns && (a->Pixels() == 0 || (a->data && b->data));
}

// Largest |G| of the table, for the range check of the 32-bit steps.
int64_t GroessteVerstaerkung(const int* G, std::size_t n)
{
    int64_t g = 0;
    for (std::size_t i = 0; i < n; ++i)
        g = std::max(g, std::abs(int64_t(G[i])));
    return g;
}

// The blend of the single-strength variants in 32 bits, for settings whose
// products provably fit: the same values as the 64-bit form. The table
// reads go first into small buffers, so that the arithmetic after them runs
// as one simple loop the compiler turns into vector code.
template <bool SchreibeR, bool SchreibeF, class Kern>
void Einfach32(const tiefpass::Konstanten& k, const Kern& kern, uint16_t* R, uint16_t* F, std::size_t n)
{
    constexpr int kBlock = 256;
    int32_t dd[kBlock], xx[kBlock], gg[kBlock], tt[kBlock];
    const int32_t a = kern.a, hi = a < 0 ? 0 : a, V = int32_t(k.V), s = k.s, h = k.h, m = k.m;
    for (std::size_t c = 0; c < n; c += kBlock) {
        const int anzahl = int(std::min<std::size_t>(kBlock, n - c));
        uint16_t* __restrict Rc = R + c;
        uint16_t* __restrict Fc = F + c;
        for (int j = 0; j < anzahl; ++j) {
            const int r = std::min<int>(Rc[j], m), x = std::min<int>(Fc[j], m);
            const int i = kern.Index(r, x);
            dd[j] = r - x;
            xx[j] = x;
            gg[j] = k.G[i];
            tt[j] = k.T[i];
        }
        for (int j = 0; j < anzahl; ++j) {
            const int32_t d = dd[j], x = xx[j];
            // |d| spelt out: plain SSE2 has no vector abs the compiler uses.
            const int32_t t = (d ^ (d >> 31)) - (d >> 31);
            const int32_t w = std::min(std::max((a * (V - t * gg[j])) >> s, 0), hi);
            const int32_t y = std::min(std::max(x + ((d * w) >> h), 0), m);
            // The choice as a mask, kept for a store loop of its own: with
            // the stores here the compiler gives up on vector code.
            dd[j] = -int32_t(t < tt[j]);
            gg[j] = y;
        }
        for (int j = 0; j < anzahl; ++j) {
            const int32_t aehnlich = dd[j], y = gg[j];
            if constexpr (SchreibeR)
                Rc[j] = uint16_t((y & aehnlich) | (xx[j] & ~aehnlich));
            if constexpr (SchreibeF)
                Fc[j] = uint16_t((y & aehnlich) | (Fc[j] & ~aehnlich));
        }
    }
}

#ifdef TIEFPASS_SSE2

// Threshold and strength-scaled gain of every index in one word (threshold
// in the high half, a G in the low half), so that a sample costs a single
// table read and the arithmetic after it runs on eight samples in 16-bit
// lanes. Empty when a value does not fit those lanes: samples above 15 bits
// (the difference must stay a signed 16-bit value), a strength outside
// 0 .. 32767 or a scaled gain outside 0 .. 65535; those steps take the
// 32-bit form. A threshold beyond 65535 is stored as 65535, which no
// difference of 15-bit samples reaches either way.
std::vector<uint32_t> Gepackt(const tiefpass::Konstanten& k, int a)
{
    std::vector<uint32_t> tab;
    if (k.m > 32767 || a < 0 || a > 32767)
        return tab;
    try {
        tab.resize(std::size_t(k.m) + 1);
    } catch (const std::bad_alloc&) {
        return {};
    }
    for (int i = 0; i <= k.m; ++i) {
        const int64_t g = int64_t(a) * k.G[i];
        if (g < 0 || g > 65535)
            return {};
        const uint32_t t = uint32_t(std::clamp(k.T[i], 0, 65535));
        tab[std::size_t(i)] = t << 16 | uint32_t(g);
    }
    return tab;
}

// The 32-bit blend on eight samples at a time, with the table from Gepackt
// and settings that passed Passt32; the same values as Einfach32. The
// products a (V - t G) = a V - t (a G) and d w are formed from 16-bit
// halves; the 32-bit results go back to 16 bits with signed saturation,
// which the clamps after it make exact (the weight is held to 0 .. a <=
// 32767, and a saturated correction still drives the sum past 0 or m).
// Returns how many samples it did (a multiple of eight).
template <bool SchreibeR, bool SchreibeF, class Kern>
std::size_t Einfach16(const tiefpass::Konstanten& k, int a, const uint32_t* tab, uint16_t* R, uint16_t* F,
                      std::size_t n)
{
    const __m128i m = _mm_set1_epi16(int16_t(k.m));
    const __m128i hi = _mm_set1_epi16(int16_t(a));
    const __m128i aV = _mm_set1_epi32(int32_t(a * k.V));
    const __m128i null = _mm_setzero_si128();
    const __m128i s = _mm_cvtsi32_si128(k.s), h = _mm_cvtsi32_si128(k.h);
    std::size_t j = 0;
    for (; j + 8 <= n; j += 8) {
        const __m128i fRoh = _mm_loadu_si128(reinterpret_cast<const __m128i*>(F + j));
        const __m128i rRoh = _mm_loadu_si128(reinterpret_cast<const __m128i*>(R + j));
        // min(v, m) of unsigned lanes through the saturating difference.
        const __m128i r = _mm_sub_epi16(rRoh, _mm_subs_epu16(rRoh, m));
        const __m128i x = _mm_sub_epi16(fRoh, _mm_subs_epu16(fRoh, m));
        const __m128i idx = Kern::IndexV(r, x);
        const __m128i e0 = _mm_cvtsi32_si128(int(tab[_mm_extract_epi16(idx, 0)]));
        const __m128i e1 = _mm_cvtsi32_si128(int(tab[_mm_extract_epi16(idx, 1)]));
        const __m128i e2 = _mm_cvtsi32_si128(int(tab[_mm_extract_epi16(idx, 2)]));
        const __m128i e3 = _mm_cvtsi32_si128(int(tab[_mm_extract_epi16(idx, 3)]));
        const __m128i e4 = _mm_cvtsi32_si128(int(tab[_mm_extract_epi16(idx, 4)]));
        const __m128i e5 = _mm_cvtsi32_si128(int(tab[_mm_extract_epi16(idx, 5)]));
        const __m128i e6 = _mm_cvtsi32_si128(int(tab[_mm_extract_epi16(idx, 6)]));
        const __m128i e7 = _mm_cvtsi32_si128(int(tab[_mm_extract_epi16(idx, 7)]));
        const __m128i v0 = _mm_unpacklo_epi64(_mm_unpacklo_epi32(e0, e1), _mm_unpacklo_epi32(e2, e3));
        const __m128i v1 = _mm_unpacklo_epi64(_mm_unpacklo_epi32(e4, e5), _mm_unpacklo_epi32(e6, e7));
        // Both halves sign-extended before the signed pack, so it keeps
        // their bits.
        const __m128i g = _mm_packs_epi32(_mm_srai_epi32(_mm_slli_epi32(v0, 16), 16),
                                          _mm_srai_epi32(_mm_slli_epi32(v1, 16), 16));
        const __m128i T = _mm_packs_epi32(_mm_srai_epi32(v0, 16), _mm_srai_epi32(v1, 16));
        const __m128i t = _mm_or_si128(_mm_subs_epu16(r, x), _mm_subs_epu16(x, r));
        // t >= T, unsigned: not similar.
        const __m128i anders = _mm_cmpeq_epi16(_mm_subs_epu16(T, t), null);
        const __m128i tgL = _mm_mullo_epi16(t, g), tgH = _mm_mulhi_epu16(t, g);
        const __m128i w0 = _mm_sra_epi32(_mm_sub_epi32(aV, _mm_unpacklo_epi16(tgL, tgH)), s);
        const __m128i w1 = _mm_sra_epi32(_mm_sub_epi32(aV, _mm_unpackhi_epi16(tgL, tgH)), s);
        const __m128i w = _mm_min_epi16(_mm_max_epi16(_mm_packs_epi32(w0, w1), null), hi);
        const __m128i d = _mm_sub_epi16(r, x);
        const __m128i dwL = _mm_mullo_epi16(d, w), dwH = _mm_mulhi_epi16(d, w);
        const __m128i q = _mm_packs_epi32(_mm_sra_epi32(_mm_unpacklo_epi16(dwL, dwH), h),
                                          _mm_sra_epi32(_mm_unpackhi_epi16(dwL, dwH), h));
        const __m128i y = _mm_min_epi16(_mm_max_epi16(_mm_adds_epi16(x, q), null), m);
        if constexpr (SchreibeR)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(R + j),
                             _mm_or_si128(_mm_and_si128(anders, x), _mm_andnot_si128(anders, y)));
        if constexpr (SchreibeF)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(F + j),
                             _mm_or_si128(_mm_and_si128(anders, fRoh), _mm_andnot_si128(anders, y)));
    }
    return j;
}

#endif

// V + m |G|, a (V + m |G|) and m a within 32 bits: then no product of a
// step wraps.
[[nodiscard]] bool Passt32(const tiefpass::Konstanten& k, int a, std::size_t tabelle)
{
    const int64_t g = GroessteVerstaerkung(k.G, tabelle);
    if (g > (int64_t(1) << 32) || k.V > (int64_t(1) << 30))
        return false;
    const int64_t grenze = std::numeric_limits<int32_t>::max();
    const int64_t spanne = k.V + int64_t(k.m) * g;
    const int64_t betrag = std::abs(int64_t(a));
    return spanne <= grenze && (spanne == 0 || betrag <= grenze / spanne) && (k.m == 0 || betrag <= grenze / k.m);
}

} // namespace

RekursiverTiefpass::RekursiverTiefpass()
{
    StandardLuts();
}

RekursiverTiefpass::~RekursiverTiefpass() = default;

int RekursiverTiefpass::StandardLuts()
{
    bitTiefe = 14;
    schwellenShift = 10;
    knieFaktor = 1;
    knieShift = 10;
    gewichtsShift = 8;
    bruchShift = 4;
    const int n = 1 << bitTiefe;
    Belegen(schwellen, std::size_t(n));
    Belegen(verstaerkung, std::size_t(n));
    for (int v = 0; v < n; ++v) {
        schwellen[std::size_t(v)] = v < 16 ? 1024 : int(std::sqrt(double(v)) / 4.0 * 1024.0);
        verstaerkung[std::size_t(v)] = v < 16 ? 16 : int(4.0 / std::sqrt(double(v)) * 16.0);
    }
    GewichteBauen();
    return 0;
}

int RekursiverTiefpass::SetParameter(int B, int b, int c, int d, int h)
{
    // The values come from parameter blocks: tables and shifts that would
    // not fit are refused instead of built.
    if (B < 1 || B > 16 || b < 0 || b > B || c < 0 || d < 0 || d > 24 || h < 1 || h > 15 || d + B - b > 24)
        return -1;
    const int n = 1 << B;
    // A knee below 1 (knee factor 0, or a knee shift beyond the bit depth)
    // counts as 1, so no table divides by zero.
    const int64_t knie = std::max<int64_t>((int64_t(c) << B) >> d, 1);
    std::vector<int> t, g;
    Belegen(t, std::size_t(n));
    Belegen(g, std::size_t(n));
    const double skalaT = double(1 << (B - b)), skalaG = double(1 << d), k = double(knie);
    for (int v = 0; v < n; ++v) {
        if (v < knie) {
            t[std::size_t(v)] = 1 << (B - b);
            g[std::size_t(v)] = 1 << d;
        } else {
            t[std::size_t(v)] = int(skalaT * std::sqrt(double(v) / k));
            g[std::size_t(v)] = int(skalaG * std::sqrt(k / double(v)));
        }
    }
    bitTiefe = B;
    schwellenShift = b;
    knieFaktor = c;
    knieShift = d;
    gewichtsShift = h;
    bruchShift = d;
    schwellen = std::move(t);
    verstaerkung = std::move(g);
    GewichteBauen();
    return 0;
}

// W[j] = N^2 / (2N - j), plus 1 where that equals j, at most N - 1: a
// sample blended with full weight again and again takes the weights N/2,
// 2N/3, 3N/4, ... of a running mean over the frames since its restart.
void RekursiverTiefpass::GewichteBauen()
{
    const int N = 1 << gewichtsShift;
    Belegen(gewichte, std::size_t(N));
    for (int j = 0; j < N; ++j) {
        int q = N * N / (2 * N - j);
        if (q == j)
            ++q;
        gewichte[std::size_t(j)] = uint16_t(q >= N ? N - 1 : q);
    }
}

int RekursiverTiefpass::InitGewichtsBild(CI2Matrix* strength)
{
    // Built again here so that the table always matches the weight shift.
    GewichteBauen();
    if (!strength || (strength->Pixels() > 0 && !strength->data))
        return -1;
    std::fill(strength->data, strength->data + strength->Pixels(), gewichte[0]);
    return 0;
}

int RekursiverTiefpass::InitDaempfungsLut()
{
    if (!daempfungsLut)
        daempfungsLut = std::make_unique<DaempfungsLut000>();
    const int groesster = 1 << Shift();
    // The table refuses only sizes beyond its range for itself; within it a
    // refusal is memory that ran out, which must not leave the steps of
    // 005 without their curve while the caller is told the state is ready.
    if (daempfungsLut->Init(groesster) != 0 && groesster <= DaempfungsLut000::kGroessteTabelle)
        throw 2;
    daempfungsWerte = daempfungsLut->tabelle.get();
    return 0;
}

template <RekursiverTiefpass::Modus M, bool MitStaerke, class Kern>
int RekursiverTiefpass::Lauf(CI2Matrix* reference, CI2Matrix* frame, CI2Matrix* strength, const Kern& kern) const
{
    if (!GleicheGroesse(reference, frame) || (MitStaerke && !GleicheGroesse(reference, strength)))
        return -1;
    const tiefpass::Konstanten k{schwellen.data(),
                                 verstaerkung.data(),
                                 gewichte.data(),
                                 daempfungsWerte,
                                 int64_t(1) << Shift(),
                                 daempfungsLut ? daempfungsLut->groesster : 0,
                                 Shift(),
                                 gewichtsShift,
                                 Groesster(),
                                 int(gewichte.size()) - 1};
    const std::size_t n = reference->Pixels();
    if constexpr (!MitStaerke && Kern::kEinfach) {
        if (Passt32(k, kern.a, verstaerkung.size())) {
            constexpr bool schreibeR = M != Modus::Bild, schreibeF = M != Modus::Referenz;
            std::size_t fertig = 0;
#ifdef TIEFPASS_SSE2
            // The table costs about as much as a sample: small calls skip it.
            if (n > std::size_t(k.m)) {
                const std::vector<uint32_t> tab = Gepackt(k, kern.a);
                if (!tab.empty())
                    fertig = Einfach16<schreibeR, schreibeF, Kern>(k, kern.a, tab.data(), reference->data,
                                                                   frame->data, n);
            }
#endif
            Einfach32<schreibeR, schreibeF>(k, kern, reference->data + fertig, frame->data + fertig, n - fertig);
            return 0;
        }
    }
    uint16_t* __restrict R = reference->data;
    uint16_t* __restrict F = frame->data;
    uint16_t* __restrict S = MitStaerke ? strength->data : nullptr;
    for (std::size_t i = 0; i < n; ++i) {
        const int r = std::min<int>(R[i], k.m), x = std::min<int>(F[i], k.m);
        const tiefpass::Mischung e = kern(k, r, x, MitStaerke ? int(S[i]) : 0);
        if constexpr (M != Modus::Bild)
            R[i] = uint16_t(Waehle(e.aehnlich, e.y, x));
        if constexpr (M != Modus::Referenz)
            F[i] = uint16_t(Waehle(e.aehnlich, e.y, F[i]));
        if constexpr (MitStaerke)
            S[i] = k.W[Waehle(e.aehnlich, std::min(e.w, k.letztesGewicht), 0)];
    }
    return 0;
}

namespace {

using tiefpass::Konstanten;
using tiefpass::Mischung;

// The weight falls linearly from a at no difference to 0 at the threshold.
// It is held to 0 .. a: with tables that break T G <= V (never configured)
// it would turn negative.
inline Mischung Blend(const Konstanten& k, int a, int r, int x, int i)
{
    const int t = std::abs(r - x);
    const int64_t w = Klemme((int64_t(a) * (k.V - int64_t(t) * k.G[i])) >> k.s, a < 0 ? 0 : a);
    // (x (2^h - w) + r w) >> h, with x 2^h taken out of the floor.
    const int64_t y = x + ((int64_t(r - x) * w) >> k.h);
    return {t < k.T[i], int(Klemme(y, k.m)), int(w)};
}

// Threshold index by variant: the reference, the frame, or their mean.
// kEinfach: a plain Blend at Index(r, x), which the 32-bit steps can take.
struct AmReferenz {
    static constexpr bool kEinfach = true;
    int a;
    [[nodiscard]] static int Index(int r, int) { return r; }
#ifdef TIEFPASS_SSE2
    static __m128i IndexV(__m128i r, __m128i) { return r; }
#endif
    Mischung operator()(const Konstanten& k, int r, int x, int) const { return Blend(k, a, r, x, r); }
};
struct AmBild {
    static constexpr bool kEinfach = true;
    int a;
    [[nodiscard]] static int Index(int, int x) { return x; }
#ifdef TIEFPASS_SSE2
    static __m128i IndexV(__m128i, __m128i x) { return x; }
#endif
    Mischung operator()(const Konstanten& k, int r, int x, int) const { return Blend(k, a, r, x, x); }
};
struct AmMittel {
    static constexpr bool kEinfach = true;
    int a;
    [[nodiscard]] static int Index(int r, int x) { return (r + x) >> 1; }
#ifdef TIEFPASS_SSE2
    // Samples of at most 15 bits: the sum fits the unsigned lane.
    static __m128i IndexV(__m128i r, __m128i x) { return _mm_srli_epi16(_mm_add_epi16(r, x), 1); }
#endif
    Mischung operator()(const Konstanten& k, int r, int x, int) const { return Blend(k, a, r, x, (r + x) >> 1); }
};
// A second blend pulls the first result back towards the frame while the
// two are still similar, read at their mean.
struct Zweifach {
    static constexpr bool kEinfach = false;
    int a;
    Mischung operator()(const Konstanten& k, int r, int x, int) const
    {
        Mischung e = Blend(k, a, r, x, (r + x) >> 1);
        const Mischung z = Blend(k, a, e.y, x, (x + e.y) >> 1);
        e.y = Waehle(z.aehnlich, z.y, e.y);
        return e;
    }
};
// A strength sample is never negative, and V - t G never exceeds V, so the
// weight stays below the strength on its own; only a negative weight (never
// configured tables) needs holding.
struct MitStaerke {
    static constexpr bool kEinfach = false;
    Mischung operator()(const Konstanten& k, int r, int x, int S) const
    {
        const int i = (r + x) >> 1;
        const int t = std::abs(r - x);
        const int64_t w = NichtNegativ((int64_t(S) * (k.V - int64_t(t) * k.G[i])) >> k.s);
        const int64_t y = x + ((int64_t(r - x) * w) >> k.h);
        return {t < k.T[i], int(Klemme(y, k.m)), int(w)};
    }
};
// The weight follows the attenuation curve of the scaled difference, with
// rounding in weight and blend. The curve's index is held to its table,
// which InitDaempfungsLut built for the V of that moment.
struct Gedaempft {
    static constexpr bool kEinfach = false;
    Mischung operator()(const Konstanten& k, int r, int x, int S) const
    {
        const int i = (r + x) >> 1;
        const int t = std::abs(r - x);
        const int64_t j = std::min<int64_t>(int64_t(t) * k.G[i], k.aMax);
        const int64_t w = NichtNegativ((k.V / 2 + (k.V - k.A[j]) * S) >> k.s);
        const int64_t y = x + ((int64_t(r - x) * w + ((int64_t(1) << k.h) >> 1)) >> k.h);
        return {t < k.T[i], int(Klemme(y, k.m)), int(w)};
    }
};

} // namespace

int RekursiverTiefpass000::Step(int a, CI2Matrix* r, CI2Matrix* f) { return Lauf<Modus::Step, false>(r, f, nullptr, AmReferenz{a}); }
int RekursiverTiefpass000::ReferenzStep(int a, CI2Matrix* r, CI2Matrix* f) { return Lauf<Modus::Referenz, false>(r, f, nullptr, AmReferenz{a}); }
int RekursiverTiefpass000::BildStep(int a, CI2Matrix* r, CI2Matrix* f) { return Lauf<Modus::Bild, false>(r, f, nullptr, AmReferenz{a}); }

int RekursiverTiefpass001::Step(int a, CI2Matrix* r, CI2Matrix* f) { return Lauf<Modus::Step, false>(r, f, nullptr, AmBild{a}); }
int RekursiverTiefpass001::ReferenzStep(int a, CI2Matrix* r, CI2Matrix* f) { return Lauf<Modus::Referenz, false>(r, f, nullptr, AmBild{a}); }
int RekursiverTiefpass001::BildStep(int a, CI2Matrix* r, CI2Matrix* f) { return Lauf<Modus::Bild, false>(r, f, nullptr, AmBild{a}); }

int RekursiverTiefpass002::Step(int a, CI2Matrix* r, CI2Matrix* f) { return Lauf<Modus::Step, false>(r, f, nullptr, AmMittel{a}); }
int RekursiverTiefpass002::ReferenzStep(int a, CI2Matrix* r, CI2Matrix* f) { return Lauf<Modus::Referenz, false>(r, f, nullptr, AmMittel{a}); }
int RekursiverTiefpass002::BildStep(int a, CI2Matrix* r, CI2Matrix* f) { return Lauf<Modus::Bild, false>(r, f, nullptr, AmMittel{a}); }

int RekursiverTiefpass003::Step(int a, CI2Matrix* r, CI2Matrix* f) { return Lauf<Modus::Step, false>(r, f, nullptr, Zweifach{a}); }
int RekursiverTiefpass003::ReferenzStep(int a, CI2Matrix* r, CI2Matrix* f) { return Lauf<Modus::Referenz, false>(r, f, nullptr, Zweifach{a}); }
int RekursiverTiefpass003::BildStep(int a, CI2Matrix* r, CI2Matrix* f) { return Lauf<Modus::Bild, false>(r, f, nullptr, Zweifach{a}); }

int RekursiverTiefpass004::Step(CI2Matrix* s, CI2Matrix* r, CI2Matrix* f) { return Lauf<Modus::Step, true>(r, f, s, MitStaerke{}); }
int RekursiverTiefpass004::ReferenzStep(CI2Matrix* s, CI2Matrix* r, CI2Matrix* f) { return Lauf<Modus::Referenz, true>(r, f, s, MitStaerke{}); }
int RekursiverTiefpass004::BildStep(CI2Matrix* s, CI2Matrix* r, CI2Matrix* f) { return Lauf<Modus::Bild, true>(r, f, s, MitStaerke{}); }

int RekursiverTiefpass005::Step(CI2Matrix* s, CI2Matrix* r, CI2Matrix* f)
{
    return daempfungsWerte ? Lauf<Modus::Step, true>(r, f, s, Gedaempft{}) : -1;
}
int RekursiverTiefpass005::ReferenzStep(CI2Matrix* s, CI2Matrix* r, CI2Matrix* f)
{
    return daempfungsWerte ? Lauf<Modus::Referenz, true>(r, f, s, Gedaempft{}) : -1;
}
int RekursiverTiefpass005::BildStep(CI2Matrix* s, CI2Matrix* r, CI2Matrix* f)
{
    return daempfungsWerte ? Lauf<Modus::Bild, true>(r, f, s, Gedaempft{}) : -1;
}

template <class Kern>
int RekursiverTiefpass::InModus(int modus, CI2Matrix* r, CI2Matrix* f, CI2Matrix* s, const Kern& kern) const
{
    constexpr bool mitStaerke = std::is_same_v<Kern, MitStaerke> || std::is_same_v<Kern, Gedaempft>;
    if (modus == 1)
        return Lauf<Modus::Referenz, mitStaerke>(r, f, s, kern);
    if (modus == 2)
        return Lauf<Modus::Step, mitStaerke>(r, f, s, kern);
    return Lauf<Modus::Bild, mitStaerke>(r, f, s, kern);
}

int RekursiverTiefpass::VariantenStep(int variante, int modus, int a, CI2Matrix* s, CI2Matrix* r,
                                      CI2Matrix* f) const
{
    switch (variante) {
    case 0:
        return InModus(modus, r, f, nullptr, AmReferenz{a});
    case 1:
        return InModus(modus, r, f, nullptr, AmBild{a});
    case 2:
        return InModus(modus, r, f, nullptr, AmMittel{a});
    case 3:
        return InModus(modus, r, f, nullptr, Zweifach{a});
    case 4:
        return InModus(modus, r, f, s, MitStaerke{});
    case 5:
        return daempfungsWerte ? InModus(modus, r, f, s, Gedaempft{}) : -1;
    default:
        return -1;
    }
}
