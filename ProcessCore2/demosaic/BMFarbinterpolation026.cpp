/*
 * Refines a curvature-weighted demosaicing by iteration. Farbinterpolation runs the direction,
 * curvature and weighting passes inherited from 014, iterates on green, derives red and blue from
 * it and then iterates on those two. Each iteration reads one buffer and writes the other, output
 * plane and alternate in turn, and a gate on the change between a site's last two values decides
 * whether it is still worked on. 030 and 033 exchange kernels: more directions, a threshold for
 * keeping a value, a gate on curvature. For these three exact classes SSE2 code repeats the scalar
 * kernels, so a change to one side must be made in the other too.
 */
#include "BMFarbinterpolation026.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <typeinfo>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

BMFarbinterpolation026::BMFarbinterpolation026()
{
    durchlaufAnzahl = 8;
    std::fill(randTabelle, randTabelle + durchlaufAnzahl, 2);
}

// A null wert leaves the weight as it is. The weight is kept twice, as float for the kernels and
// as double so that HoleParameter gives back exactly what was set.
int BMFarbinterpolation026::SetzeParameter(int* parameter, double* wert)
{
    BMFarbinterpolation014::SetzeParameter(parameter, wert);
    if (wert) {
        mischGewichtDouble = *wert;
        mischGewicht = float(*wert);
    }
    return 1;
}

int BMFarbinterpolation026::HoleParameter(int* parameter, double* wert)
{
    BMFarbinterpolation014::HoleParameter(parameter, wert);
    if (wert)
        *wert = mischGewichtDouble;
    return 1;
}

// ------------------------------------------------------------------ walks

int BMFarbinterpolation026::DurchlaufStartGruen()
{
    NaechsterDurchlaufZeiger();
    // The alternate buffer is entered at the same offset as the output planes, so a single offset
    // addresses the same site in both.
    alternativGruenZeile = alternativGruen->data + EbenenVersatz(ebeneOben, ebeneLinks);
    return 1;
}

int BMFarbinterpolation026::ZeilenStartGruen()
{
    BMFarbinterpolation014::ZeilenStartGruen();
    alternativGruenPixel = alternativGruenZeile;
    return 1;
}

int BMFarbinterpolation026::NaechstesPixelpaarGruen()
{
    NaechstesPixelpaar();
    alternativGruenPixel += 2;
    return 1;
}

int BMFarbinterpolation026::NaechstesZeilenpaarGruen()
{
    NaechstesZeilenpaar();
    alternativGruenZeile += ebeneSpalten2;
    return 1;
}

// Entry 0 belongs to output plane 0 and entry 1 to output plane 2. Green has no alternate in this
// walk because the red and blue refinement only reads it.
int BMFarbinterpolation026::PikDurchlaufStartRGB()
{
    NaechsterDurchlaufZeiger();
    pikZeile[0] = alternativRot->data + EbenenVersatz(ebeneOben, ebeneLinks);
    pikZeile[1] = alternativBlau->data + EbenenVersatz(ebeneOben, ebeneLinks);
    return 1;
}

int BMFarbinterpolation026::PikZeilenStartRGB()
{
    ZeilenStart();
    // The row ends four columns early to leave room for the kernels' reach. With a working width
    // of 100 the last cell starts at column 94, and the site in its second column reads up to
    // column 97.
    quelleZeilenEnde = quelleZeile + arbeitsBreite - 4;
    pikPixel[0] = pikZeile[0];
    pikPixel[1] = pikZeile[1];
    return 1;
}

int BMFarbinterpolation026::PikNaechstesPixelpaarRGB()
{
    NaechstesPixelpaar();
    pikPixel[0] += 2;
    pikPixel[1] += 2;
    return 1;
}

int BMFarbinterpolation026::PikNaechstesZeilenpaarRGB()
{
    NaechstesZeilenpaar();
    pikZeile[0] += ebeneSpalten2;
    pikZeile[1] += ebeneSpalten2;
    return 1;
}

// ---------------------------------------------------------------- kernels

int BMFarbinterpolation026::KappenF(float v) const
{
    // Clamped before the conversion, which is undefined beyond int's range;
    // a NaN takes the lower clamp.
    if (!(v >= float(GwMin)))
        return GwMin;
    // Only values between the clamps reach the conversion, which cuts the fraction off: 99.9
    // becomes 99. Positive infinity ends here at GwMax.
    if (v >= float(GwMax))
        return GwMax;
    return int(v);
}

// mischGewicht is the share the current value keeps: with 0.25, an estimate of 200 and a current
// value of 100 give 150 + 25 = 175. A weight of 1 would freeze every site.
int BMFarbinterpolation026::Mischen(float schaetzung, float aktuell) const
{
    return KappenF((1.0f - mischGewicht) * schaetzung + mischGewicht * aktuell);
}

// Estimates the value a at a site from its neighbours b and c in the same plane, guided by a
// second plane that holds d at the site and e and f at those neighbours. With d = 100, b over e =
// 110 over 100 and c over f = 66 over 60, both ratios exceed 1 by 0.1 and the result is 100 + 50 *
// 0.2 = 110. The sign s is expected to be +1 or -1.
float BMFarbinterpolation026::Verhaeltnis(float s, float a, float b, float c, float d, float e, float f)
{
    a *= s;
    b *= s;
    c *= s;
    float o;
    if (e != f) {
        // n counts the neighbours that can serve as a divisor. Samples are not negative, so two
        // unequal ones include at least one above 0 and n is 1 or 2; a neighbour of 0 adds nothing
        // to the sum.
        const float n = float((e > 0) + (f > 0));
        o = d + d / n * ((e > 0 ? (b - e) / e : 0.0f) + (f > 0 ? (c - f) / f : 0.0f));
    } else if (f != 0) {
        o = (b + c - 2 * f) / (2 * f) * d + f;
    } else {
        // Both guide neighbours are 0, so no ratio exists and the current value stands. It was
        // multiplied by s above and is again on return, which for +1 or -1 gives it back
        // unchanged.
        o = a;
    }
    return s * o;
}

float BMFarbinterpolation026::Verhaeltnisschaetzung(float a, float b, float c, float d, float e, float f)
{
    return Verhaeltnis(1.0f, a, b, c, d, e, f);
}

// Colour at a site between two neighbours that carry it in the mosaic, by its relative excess over
// green. With G = 80, 110 over 100 behind and 55 over 50 ahead, both excesses are 0.1 and the
// result is 80 * 0.2 / 2 + 80 = 88. A neighbour whose green is 0 is left out, and with both at 0
// the plain mean of the colours remains. a steps in the plane and b in the mosaic, whose strides
// can differ.
int BMFarbinterpolation026::FarbeAusDifferenz(const uint16_t* q, const uint16_t* p, int a, int b)
{
    const float G = q[0], Gb = q[-a], Gf = q[a], Cb = p[-b], Cf = p[b];
    float v;
    if (Gf == Gb)
        v = Gb > 0 ? G * (Cb + Cf - 2 * Gb) / (2 * Gb) + Gb : (Cb + Cf) / 2;
    else if (Gb > 0 && Gf > 0)
        v = G * ((Cb - Gb) / Gb + (Cf - Gf) / Gf) / 2 + G;
    else if (Gb > 0)
        v = G * (Cb - Gb) / Gb + G;
    else if (Gf > 0)
        v = G * (Cf - Gf) / Gf + G;
    else
        v = (Cb + Cf) / 2;
    return KappenF(v);
}

// Each direction predicts green from the same-colour sites two samples away, and the prediction
// nearer to the present green is mixed in. For G = 100, eH = 110 and eV = 80 the horizontal one
// wins; a tie goes to it as well.
int BMFarbinterpolation026::PikKorrektur(const uint16_t* p, uint16_t* q)
{
    const std::ptrdiff_t mc = bildSpalten, pc = ebeneSpalten;
    const float G = q[0], C = p[0];
    const float eH = Verhaeltnisschaetzung(G, q[2], q[-2], C, p[2], p[-2]);
    const float eV = Verhaeltnisschaetzung(G, q[2 * pc], q[-2 * pc], C, p[2 * mc], p[-2 * mc]);
    return Mischen(std::fabs(G - eV) >= std::fabs(G - eH) ? eH : eV, G);
}

// The same choice for red or blue, with the finished green plane as guide. Both planes share one
// stride, so one set of offsets serves both.
int BMFarbinterpolation026::FarbPikKorrektur(const uint16_t* g, const uint16_t* c)
{
    const std::ptrdiff_t pc = ebeneSpalten;
    const float C = c[0], G = g[0];
    const float eH = Verhaeltnisschaetzung(C, c[2], c[-2], G, g[2], g[-2]);
    const float eV = Verhaeltnisschaetzung(C, c[2 * pc], c[-2 * pc], G, g[2 * pc], g[-2 * pc]);
    return Mischen(std::fabs(C - eV) >= std::fabs(C - eH) ? eH : eV, C);
}


// ------------------------------------------------------- vector refinement

namespace {

// The refinements of the three classes, four sites at a time. Every lane
// runs the float operations of the scalar kernels in their order (no
// contraction, divisions included), and the branches become selections of
// values all computed, so the results are the scalar ones bit for bit.
enum class Art { K026, K030, K033 };

#if defined(__SSE2__)

// The change threshold is held twice: schwelle as float for distances between estimates, thr as
// integer for the gate on stored samples. tor takes part in the K033 estimate only.
struct VKonst {
    __m128 gwMin, gwMax, w, einsMinusW, schwelle, tor;
    __m128i gwMinI, gwMaxI, thr;
};

// Each lane of m is all ones or all zeros. The choice is made on bits and not by arithmetic, so an
// infinity or NaN in a rejected lane leaves no trace in the result.
inline __m128 Waehle(__m128 m, __m128 a, __m128 b)
{
    return _mm_or_ps(_mm_and_ps(m, a), _mm_andnot_ps(m, b));
}

inline __m128i WaehleI(__m128i m, __m128i a, __m128i b)
{
    return _mm_or_si128(_mm_and_si128(m, a), _mm_andnot_si128(m, b));
}

inline __m128 Betrag(__m128 v)
{
    return _mm_and_ps(v, _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff)));
}

// Interleaving with zero widens the samples without sign, so 65535 stays 65535 and does not become
// -1.
inline __m128i Lade4I(const uint16_t* p)
{
    return _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128());
}

inline __m128 Lade4(const uint16_t* p)
{
    return _mm_cvtepi32_ps(Lade4I(p));
}

// Low 16 bits of four ints into four samples.
inline void Speichere4(uint16_t* p, __m128i v)
{
    // The pack saturates to signed 16 bits and would cut 40000 down to 32767. Sign-extending the
    // low half first turns it into -25536, which passes unchanged and has the bit pattern of
    // 40000.
    v = _mm_srai_epi32(_mm_slli_epi32(v, 16), 16);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packs_epi32(v, v));
}

// Verhaeltnis with the sign s of each lane (+1 or -1); with mitVorzeichen
// false s is 1 and its exact products are left out.
template <bool mitVorzeichen>
inline __m128 VerhaeltnisV(__m128 s, __m128 a, __m128 b, __m128 c, __m128 d, __m128 e, __m128 f)
{
    if constexpr (mitVorzeichen) {
        a = _mm_mul_ps(a, s);
        b = _mm_mul_ps(b, s);
        c = _mm_mul_ps(c, s);
    }
    const __m128 null = _mm_setzero_ps(), eins = _mm_set1_ps(1.0f), zwei = _mm_set1_ps(2.0f);
    const __m128 eg = _mm_cmpgt_ps(e, null), fg = _mm_cmpgt_ps(f, null);
    // Where e and f are both 0, n is 0 and the division by it yields no usable number; the
    // selection at the end takes a in those lanes. The masks on x and y likewise wipe out a
    // division by a zero neighbour.
    const __m128 n = _mm_add_ps(_mm_and_ps(eg, eins), _mm_and_ps(fg, eins));
    const __m128 x = _mm_and_ps(eg, _mm_div_ps(_mm_sub_ps(b, e), e));
    const __m128 y = _mm_and_ps(fg, _mm_div_ps(_mm_sub_ps(c, f), f));
    const __m128 oUngleich = _mm_add_ps(d, _mm_mul_ps(_mm_div_ps(d, n), _mm_add_ps(x, y)));
    const __m128 f2 = _mm_mul_ps(zwei, f);
    const __m128 oGleich = _mm_add_ps(_mm_mul_ps(_mm_div_ps(_mm_sub_ps(_mm_add_ps(b, c), f2), f2), d), f);
    __m128 o = Waehle(_mm_cmpneq_ps(e, f), oUngleich, Waehle(_mm_cmpneq_ps(f, null), oGleich, a));
    if constexpr (mitVorzeichen)
        o = _mm_mul_ps(s, o);
    return o;
}

template <Art A>
inline __m128 SchaetzungV(const VKonst& k, __m128 a, __m128 b, __m128 c, __m128 d, __m128 e, __m128 f)
{
    // Only 033 gates its estimate on curvature and needs the sign. This branch is the lane form of
    // TorVerhaeltnis, with flach marking the lanes that keep a.
    if constexpr (A == Art::K033) {
        const __m128 zwei = _mm_set1_ps(2.0f), null = _mm_setzero_ps();
        const __m128 h = _mm_sub_ps(_mm_add_ps(b, c), _mm_mul_ps(zwei, a));
        const __m128 l = _mm_sub_ps(_mm_add_ps(e, f), _mm_mul_ps(zwei, d));
        const __m128 flach = _mm_or_ps(_mm_cmple_ps(Betrag(h), k.tor), _mm_cmple_ps(Betrag(l), k.tor));
        // In spite of the name, the xor marks lanes where the two curvatures differ in sign, and
        // those take -1. TorVerhaeltnis asks the opposite question and gives +1 for equal signs,
        // so both agree.
        const __m128 gleich = _mm_xor_ps(_mm_cmpgt_ps(h, null), _mm_cmpgt_ps(l, null));
        const __m128 s = Waehle(gleich, _mm_set1_ps(-1.0f), _mm_set1_ps(1.0f));
        return Waehle(flach, a, VerhaeltnisV<true>(s, a, b, c, d, e, f));
    } else {
        return VerhaeltnisV<false>(_mm_set1_ps(1.0f), a, b, c, d, e, f);
    }
}

inline __m128i KappenV(const VKonst& k, __m128 v)
{
    const __m128 ueberMin = _mm_cmpge_ps(v, k.gwMin), ueberMax = _mm_cmpge_ps(v, k.gwMax);
    // The conversion also runs in lanes beyond int's range, where it gives a fixed pattern that
    // the selections replace. A NaN fails both comparisons and so ends at gwMinI, as in KappenF.
    const __m128i t = _mm_cvttps_epi32(v);
    return WaehleI(_mm_castps_si128(ueberMin), WaehleI(_mm_castps_si128(ueberMax), k.gwMaxI, t), k.gwMinI);
}

inline __m128i MischenV(const VKonst& k, __m128 schaetzung, __m128 aktuell)
{
    return KappenV(k, _mm_add_ps(_mm_mul_ps(k.einsMinusW, schaetzung), _mm_mul_ps(k.w, aktuell)));
}

// The refined value from two estimates of the current value x, as the
// class's scalar kernel picks it.
template <Art A>
inline __m128i AuswahlV(const VKonst& k, __m128 x, __m128i xi, __m128 e0, __m128 e1)
{
    // e0 is the first estimate in the scalar order, and on equal distances both branches choose
    // it. For 030 and 033 a single estimate closer than the threshold is enough to keep the sample
    // xi, which stands for the early return in NaechsteSchaetzung.
    const __m128 d0 = Betrag(_mm_sub_ps(x, e0)), d1 = Betrag(_mm_sub_ps(x, e1));
    if constexpr (A == Art::K026) {
        return MischenV(k, Waehle(_mm_cmpge_ps(d1, d0), e0, e1), x);
    } else {
        const __m128 bleibt = _mm_or_ps(_mm_cmplt_ps(d0, k.schwelle), _mm_cmplt_ps(d1, k.schwelle));
        const __m128i m = MischenV(k, Waehle(_mm_cmplt_ps(d1, d0), e1, e0), x);
        return WaehleI(_mm_castps_si128(bleibt), xi, m);
    }
}

// Red or blue refinement of one row: ziel[x] for x in [0, n - n % 4); the
// colour plane quelle and the green plane g share the stride pc.
template <Art A>
[[nodiscard]] int FarbZeileV(const VKonst& k, uint16_t* ziel, const uint16_t* quelle, const uint16_t* g, std::ptrdiff_t pc, int n)
{
    int x = 0;
    for (; x + 4 <= n; x += 4) {
        const uint16_t* c = quelle + x;
        const uint16_t* gg = g + x;
        const __m128i Ci = Lade4I(c), Zi = Lade4I(ziel + x);
        // The gate on |ziel - quelle| > threshold, in 32-bit lanes; once
        // the values settle most groups keep their source values.
        const __m128i d = _mm_sub_epi32(Zi, Ci);
        // vz is -1 for negative lanes and 0 otherwise, so the xor and subtraction form the
        // absolute value: -5 becomes 4 by the xor and 5 by taking away -1.
        const __m128i vz = _mm_srai_epi32(d, 31);
        const __m128i tor = _mm_cmpgt_epi32(_mm_sub_epi32(_mm_xor_si128(d, vz), vz), k.thr);
        if (_mm_movemask_epi8(tor) == 0) {
            // The source values must be written even when no lane needs work, because ziel still
            // holds the values from one iteration earlier.
            Speichere4(ziel + x, Ci);
            continue;
        }
        const __m128 C = _mm_cvtepi32_ps(Ci), G = Lade4(gg);
        const __m128 eH = SchaetzungV<A>(k, C, Lade4(c + 2), Lade4(c - 2), G, Lade4(gg + 2), Lade4(gg - 2));
        const __m128 eV =
            SchaetzungV<A>(k, C, Lade4(c + 2 * pc), Lade4(c - 2 * pc), G, Lade4(gg + 2 * pc), Lade4(gg - 2 * pc));
        Speichere4(ziel + x, WaehleI(tor, AuswahlV<A>(k, C, Ci, eH, eV), Ci));
    }
    return x;
}

// Samples p[0], p[2], p[4], p[6] (p[7] is loaded too).
inline __m128i Lade4GI(const uint16_t* p)
{
    return _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), _mm_set1_epi32(0xffff));
}

inline __m128 Lade4G(const uint16_t* p)
{
    return _mm_cvtepi32_ps(Lade4GI(p));
}

// Eight samples from the low 16 bits of the even and the odd sites' values.
inline void Speichere8(uint16_t* p, __m128i gerade, __m128i ungerade)
{
    const __m128i v = _mm_or_si128(_mm_and_si128(gerade, _mm_set1_epi32(0xffff)), _mm_slli_epi32(ungerade, 16));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

// (a + b) / 2 truncated toward zero, as int division does.
inline __m128i Halb(__m128i a, __m128i b)
{
    const __m128i s = _mm_add_epi32(a, b);
    // Adding the sign bit before the shift makes negative sums round toward zero: -3 becomes -2
    // and then -1, where the shift alone would give -2.
    return _mm_srai_epi32(_mm_add_epi32(s, _mm_srli_epi32(s, 31)), 1);
}

// 026's colour from the green plane q and the mosaic p at every second
// site: the neighbours at -a, +a (plane) and -b, +b (mosaic).
inline __m128i FarbeAusDifferenzV(const VKonst& k, const uint16_t* q, const uint16_t* p, std::ptrdiff_t a,
                                  std::ptrdiff_t b)
{
    const __m128 G = Lade4G(q), Gb = Lade4G(q - a), Gf = Lade4G(q + a), Cb = Lade4G(p - b), Cf = Lade4G(p + b);
    const __m128 null = _mm_setzero_ps(), zwei = _mm_set1_ps(2.0f);
    const __m128 gbp = _mm_cmpgt_ps(Gb, null), gfp = _mm_cmpgt_ps(Gf, null);
    const __m128 mittel = _mm_div_ps(_mm_add_ps(Cb, Cf), zwei);
    const __m128 gb2 = _mm_mul_ps(zwei, Gb);
    const __m128 v1 =
        Waehle(gbp, _mm_add_ps(_mm_div_ps(_mm_mul_ps(G, _mm_sub_ps(_mm_add_ps(Cb, Cf), gb2)), gb2), Gb), mittel);
    // Lanes whose green is 0 divide by zero here and in v3 and v4. The selection below uses each
    // quotient only where the mask of its divisor is set, in the case order of the scalar
    // FarbeAusDifferenz.
    const __m128 xb = _mm_div_ps(_mm_sub_ps(Cb, Gb), Gb), xf = _mm_div_ps(_mm_sub_ps(Cf, Gf), Gf);
    const __m128 v2 = _mm_add_ps(_mm_div_ps(_mm_mul_ps(G, _mm_add_ps(xb, xf)), zwei), G);
    const __m128 v3 = _mm_add_ps(_mm_div_ps(_mm_mul_ps(G, _mm_sub_ps(Cb, Gb)), Gb), G);
    const __m128 v4 = _mm_add_ps(_mm_div_ps(_mm_mul_ps(G, _mm_sub_ps(Cf, Gf)), Gf), G);
    const __m128 v = Waehle(_mm_cmpeq_ps(Gf, Gb), v1,
                            Waehle(gbp, Waehle(gfp, v2, v3), Waehle(gfp, v4, mittel)));
    return KappenV(k, v);
}

// The green refinement (PikKorrektur) at every second site: q on the green
// plane, p on the mosaic.
template <Art A>
inline __m128i GruenStelleV(const VKonst& k, const uint16_t* q, const uint16_t* p, std::ptrdiff_t pc,
                            std::ptrdiff_t mc, __m128 G, __m128i Gi)
{
    const __m128 C = Lade4G(p);
    if constexpr (A == Art::K026) {
        const __m128 eH = SchaetzungV<A>(k, G, Lade4G(q + 2), Lade4G(q - 2), C, Lade4G(p + 2), Lade4G(p - 2));
        const __m128 eV =
            SchaetzungV<A>(k, G, Lade4G(q + 2 * pc), Lade4G(q - 2 * pc), C, Lade4G(p + 2 * mc), Lade4G(p - 2 * mc));
        return AuswahlV<A>(k, G, Gi, eH, eV);
    } else {
        // Two rows or columns away, straight or diagonal, lies a site of the same colour. The
        // order of the four offsets must match the one in 030's PikKorrektur, since the first of
        // equally near estimates wins.
        const std::ptrdiff_t ebene[4] = {2, 2 * pc, 2 * pc + 2, 2 * pc - 2};
        const std::ptrdiff_t bild[4] = {2, 2 * mc, 2 * mc + 2, 2 * mc - 2};
        __m128 beste = _mm_setzero_ps(), abstand = _mm_setzero_ps(), bleibt = _mm_setzero_ps();
        for (int i = 0; i < 4; ++i) {
            const __m128 e = SchaetzungV<A>(k, G, Lade4G(q + ebene[i]), Lade4G(q - ebene[i]), C, Lade4G(p + bild[i]),
                                            Lade4G(p - bild[i]));
            const __m128 d = Betrag(_mm_sub_ps(G, e));
            bleibt = _mm_or_ps(bleibt, _mm_cmplt_ps(d, k.schwelle));
            if (i == 0) {
                beste = e;
                abstand = d;
            } else {
                // Strictly nearer only: the first of equal estimates stays.
                const __m128 naeher = _mm_cmplt_ps(d, abstand);
                beste = Waehle(naeher, e, beste);
                abstand = Waehle(naeher, d, abstand);
            }
        }
        return WaehleI(_mm_castps_si128(bleibt), Gi, MischenV(k, beste, G));
    }
}

// The gate of a refined site: its new value where |ziel - quelle| exceeds
// the threshold, else the source value.
inline __m128i Tor(const VKonst& k, __m128i ziel, __m128i quelle)
{
    const __m128i d = _mm_sub_epi32(ziel, quelle);
    const __m128i vz = _mm_srai_epi32(d, 31);
    // The result is only the mask, all ones where the change exceeds the threshold; GruenGetortV
    // does the selecting.
    return _mm_cmpgt_epi32(_mm_sub_epi32(_mm_xor_si128(d, vz), vz), k.thr);
}

template <Art A>
inline __m128i GruenGetortV(const VKonst& k, const uint16_t* ziel, const uint16_t* q, const uint16_t* p,
                            std::ptrdiff_t pc, std::ptrdiff_t mc)
{
    const __m128i Gi = Lade4GI(q);
    const __m128i tor = Tor(k, Lade4GI(ziel), Gi);
    if (_mm_movemask_epi8(tor) == 0)
        return Gi;
    return WaehleI(tor, GruenStelleV<A>(k, q, p, pc, mc, _mm_cvtepi32_ps(Gi), Gi), Gi);
}

// One row pair of a green iteration, four cells at a time while a cell is
// left after them; the number of cells done.
template <Art A>
[[nodiscard]] int GruenZeilenpaarV(const VKonst& k, uint16_t* ziel, const uint16_t* quelle, const uint16_t* m, std::ptrdiff_t pc,
                     std::ptrdiff_t mc, int n)
{
    int z = 0;
    // With n = 9 two groups run and one cell is left; with n = 8 only one group runs and four are
    // left. The spare cell covers the wide loads: a group on columns 0 to 7 loads up to column 10,
    // while the cell starting at column 8 itself reads up to column 11.
    for (; z + 5 <= n; z += 4) {
        const int x = 2 * z;
        uint16_t* Z = ziel + x;
        const uint16_t* Q = quelle + x;
        const uint16_t* M = m + x;
        const __m128i oben = GruenGetortV<A>(k, Z, Q, M, pc, mc);
        const __m128i unten = GruenGetortV<A>(k, Z + pc + 1, Q + pc + 1, M + mc + 1, pc, mc);
        // In the upper row the colour sites are the even columns, in the lower row the odd ones.
        // The green sites between them are copied from the source, so measured greens pass through
        // every iteration unchanged.
        Speichere8(Z, oben, Lade4GI(Q + 1));
        Speichere8(Z + pc, Lade4GI(Q + pc), unten);
    }
    return z;
}

inline VKonst Konstanten(const BMFarbinterpolation026& o, int art)
{
    VKonst k;
    k.gwMin = _mm_set1_ps(float(o.GwMin));
    k.gwMax = _mm_set1_ps(float(o.GwMax));
    k.gwMinI = _mm_set1_epi32(o.GwMin);
    k.gwMaxI = _mm_set1_epi32(o.GwMax);
    k.w = _mm_set1_ps(o.mischGewicht);
    k.einsMinusW = _mm_set1_ps(1.0f - o.mischGewicht);
    k.schwelle = _mm_set1_ps(float(o.aenderungsSchwelle));
    k.thr = _mm_set1_epi32(o.aenderungsSchwelle);
    // torSchwelle exists from 030 on, so the cast is made only for art 1 and 2. For 0, and for the
    // -1 of any other class, the field is set to 0 and this function can still be called.
    k.tor = _mm_set1_ps(art >= 1 ? float(static_cast<const BMFarbinterpolation030&>(o).torSchwelle) : 0.0f);
    return k;
}

#endif

} // namespace

// -------------------------------------------------------------------- run

int BMFarbinterpolation026::VektorArt() const
{
    // The exact class is compared, not the base: a class derived from one of the three may replace
    // a kernel, and -1 then sends it through the virtual scalar calls.
    const std::type_info& klasse = typeid(*this);
    return klasse == typeid(BMFarbinterpolation026)   ? 0
           : klasse == typeid(BMFarbinterpolation030) ? 1
           : klasse == typeid(BMFarbinterpolation033) ? 2
                                                       : -1;
}

void BMFarbinterpolation026::RotBlauAusDifferenzen()
{
#if defined(__SSE2__)
    if (VektorArt() >= 0) {
        const VKonst k = Konstanten(*this, VektorArt());
        const std::ptrdiff_t pc = ebeneSpalten, mc = bildSpalten;
        for (DurchlaufStartRGB(); quelleZeile < quelleEnde; NaechstesZeilenpaarRGB()) {
            ZeilenStartRGB();
            // Rounded up, because the walk visits every start before the row's end: 7 columns make
            // 4 cells.
            const int n = quellePixel < quelleZeilenEnde ? int((quelleZeilenEnde - quellePixel + 1) / 2) : 0;
            // Groups of four cells while a cell is left after them: their
            // wide loads then stay within what the last cell reads.
            int z = 0;
            for (; z + 5 <= n; z += 4) {
                const uint16_t* G = ebenePixel[1] + 2 * z;
                const uint16_t* M = quellePixel + 2 * z;
                uint16_t* R = ebenePixel[0] + 2 * z;
                uint16_t* B = ebenePixel[2] + 2 * z;
                Speichere8(R, Lade4GI(M), FarbeAusDifferenzV(k, G + 1, M + 1, 1, 1));
                // At the blue site red comes from two diagonal pairs, up right with down left and
                // up left with down right. Each result is clamped to an integer before the two are
                // halved, so 101 and 104 give 102. Blue at the red site below is formed in the
                // same way.
                Speichere8(R + pc, FarbeAusDifferenzV(k, G + pc, M + mc, pc, mc),
                           Halb(FarbeAusDifferenzV(k, G + pc + 1, M + mc + 1, pc - 1, mc - 1),
                                FarbeAusDifferenzV(k, G + pc + 1, M + mc + 1, pc + 1, mc + 1)));
                Speichere8(B, Halb(FarbeAusDifferenzV(k, G, M, pc - 1, mc - 1), FarbeAusDifferenzV(k, G, M, pc + 1, mc + 1)),
                           FarbeAusDifferenzV(k, G + 1, M + 1, pc, mc));
                Speichere8(B + pc, FarbeAusDifferenzV(k, G + pc, M + mc, 1, 1), Lade4GI(M + mc + 1));
            }
            // The rest of the row through the cell walk.
            quellePixel += 2 * z;
            for (int e = 0; e < 3; ++e)
                ebenePixel[e] += 2 * z;
            for (; quellePixel < quelleZeilenEnde; NaechstesPixelpaarRGB()) {
                RotBlauZelle();
            }
        }
        return;
    }
#endif
    BMFarbinterpolation014::RotBlauAusDifferenzen();
}

// Refines red and blue against the finished green. Even iterations write the alternates and odd
// ones the output planes, so after an even count, such as four, the last result lies in the
// outputs. A null eintrag switches the log entries off.
void BMFarbinterpolation026::RotBlauVerfeinern(int* eintrag)
{
    const int thr = aenderungsSchwelle;
    // The first iteration's gate compares the planes with this fill, as no earlier values exist
    // yet. It also overwrites what the curvature and green stages left in these buffers.
    std::fill(alternativRot->data, alternativRot->data + alternativRot->Pixels(), uint16_t(0x0101));
    std::fill(alternativBlau->data, alternativBlau->data + alternativBlau->Pixels(), uint16_t(0x0101));
#if defined(__SSE2__)
    // The classes whose kernels the vector code repeats; any other class
    // keeps its own through the cell walk.
    const int schnell = VektorArt();
    const VKonst k = Konstanten(*this, VektorArt());
#endif
    for (iterationsZaehler = 0; iterationsZaehler < iterationsAnzahl; ++iterationsZaehler) {
        const bool gerade = iterationsZaehler % 2 == 0;
#if defined(__SSE2__)
        if (schnell >= 0) {
            // Every site reads only the green plane and the source plane, so
            // the rows of a pair run whole, four sites at a time; the rest of
            // a row goes through the scalar kernel.
            for (PikDurchlaufStartRGB(); quelleZeile < quelleEnde; PikNaechstesZeilenpaarRGB()) {
                PikZeilenStartRGB();
                const int n = quellePixel < quelleZeilenEnde ? 2 * int((quelleZeilenEnde - quellePixel + 1) / 2) : 0;
                const std::ptrdiff_t pc = ebeneSpalten;
                const uint16_t* g = ebenePixel[1];
                for (int ebene = 0; ebene < 2; ++ebene) {
                    uint16_t* aus = ebenePixel[ebene == 0 ? 0 : 2];
                    uint16_t* ziel = gerade ? pikPixel[ebene] : aus;
                    const uint16_t* quelle = gerade ? aus : pikPixel[ebene];
                    // Unlike in the green stage, all four sites of a cell go through the gate in
                    // both colours, so the two rows can run as plain runs of n samples. As n is
                    // even, the loop after the vector part has either no sample or two left.
                    for (std::ptrdiff_t zeile : {std::ptrdiff_t(0), pc}) {
                        int x = schnell == 0   ? FarbZeileV<Art::K026>(k, ziel + zeile, quelle + zeile, g + zeile, pc, n)
                                : schnell == 1 ? FarbZeileV<Art::K030>(k, ziel + zeile, quelle + zeile, g + zeile, pc, n)
                                               : FarbZeileV<Art::K033>(k, ziel + zeile, quelle + zeile, g + zeile, pc, n);
                        for (; x < n; ++x) {
                            const std::ptrdiff_t o = zeile + x;
                            ziel[o] = std::abs(ziel[o] - quelle[o]) > thr ? uint16_t(FarbPikKorrektur(g + o, quelle + o))
                                                                            : quelle[o];
                        }
                    }
                }
            }
            if (eintrag)
                Protokoll(*eintrag, "Rot-Blau Pikiteration");
            continue;
        }
#endif
        for (PikDurchlaufStartRGB(); quelleZeile < quelleEnde; PikNaechstesZeilenpaarRGB())
            for (PikZeilenStartRGB(); quellePixel < quelleZeilenEnde; PikNaechstesPixelpaarRGB()) {
                uint16_t* rotZiel = gerade ? pikPixel[0] : ebenePixel[0];
                uint16_t* rotQuelle = gerade ? ebenePixel[0] : pikPixel[0];
                uint16_t* blauZiel = gerade ? pikPixel[1] : ebenePixel[2];
                uint16_t* blauQuelle = gerade ? ebenePixel[2] : pikPixel[1];
                const uint16_t* g = ebenePixel[1];
                const std::ptrdiff_t pc = ebeneSpalten;
                // ziel holds the value from one iteration before quelle. If the two differ by no
                // more than thr, the source value is copied; the next iteration then finds them
                // equal, so with a threshold of 0 or more a settled site stays settled. Reads of
                // neighbours go to the source only, so the order of the eight calls does not
                // matter.
                auto verfeinern = [&](uint16_t* ziel, const uint16_t* quelle, std::ptrdiff_t o) {
                    ziel[o] = std::abs(ziel[o] - quelle[o]) > thr ? uint16_t(FarbPikKorrektur(g + o, quelle + o))
                                                                    : quelle[o];
                };
                verfeinern(rotZiel, rotQuelle, 0);
                verfeinern(blauZiel, blauQuelle, pc + 1);
                verfeinern(rotZiel, rotQuelle, 1);
                verfeinern(rotZiel, rotQuelle, pc);
                verfeinern(rotZiel, rotQuelle, pc + 1);
                verfeinern(blauZiel, blauQuelle, 1);
                verfeinern(blauZiel, blauQuelle, pc);
                verfeinern(blauZiel, blauQuelle, 0);
            }
        if (eintrag)
            Protokoll(*eintrag, "Rot-Blau Pikiteration");
    }
}


void BMFarbinterpolation026::Protokoll(int& eintrag, const char* text)
{
    static_cast<void>(Zeitprotokoll()->AddEntry(eintrag++, text));  // a full log drops entries; never fails
}

// Green must be complete before RotBlauAusDifferenzen, which takes its colour ratios from it, and
// red and blue must be set there before RotBlauVerfeinern can compare and improve them. Errors are
// possible only up to GeometrieInit; from then on the run ends with 0.
int BMFarbinterpolation026::Farbinterpolation(CBereich_Offset* b, CI2Matrix* m, CI2Matrix* a0, CI2Matrix* a1,
                                              CI2Matrix* a2)
{
    if (Uebernehmen(b, m, a0, a1, a2) != 0)
        return 1;
    static_cast<void>(Zeitprotokoll()->Reset());  // cannot fail
    Freigabe freigabe{this};
    const int rc = GeometrieInit();
    if (rc != 0)
        return rc;
    durchlauf = 0;
    // The curvature images serve as alternates once the weighting is done with them, which is why
    // their fill comes only after RichtungenWichten. Green and blue share one buffer: the green
    // iterations must have ended, with their result in the output plane, before RotBlauVerfeinern
    // fills it.
    alternativGruen = kruemmungHBild;
    alternativRot = kruemmungVBild;
    alternativBlau = kruemmungHBild;
    const int thr = aenderungsSchwelle;
    int eintrag = 0;
    Protokoll(eintrag, "Start BMI");
    RichtungenSchaetzen();
    KruemmungMessen();
    RichtungenWichten();
    Protokoll(eintrag, "Gruen Kruemmungs-IP");
    Protokoll(eintrag, "Gruen Richtungswichtung");
    Protokoll(eintrag, "Gruen Richtungsmittelung");

    // The fill differs from every sample, so the first iteration refines
    // (nearly) every site.
    std::fill(alternativGruen->data, alternativGruen->data + alternativGruen->Pixels(), uint16_t(0xffff));
#if defined(__SSE2__)
    const int schnell = VektorArt();
    VKonst k = Konstanten(*this, VektorArt());
#endif
    for (iterationsZaehler = 0; iterationsZaehler < iterationsAnzahl; ++iterationsZaehler) {
        const bool gerade = iterationsZaehler % 2 == 0;
        for (DurchlaufStartGruen(); quelleZeile < quelleEnde; NaechstesZeilenpaarGruen())
            for (ZeilenStartGruen(); quellePixel < quelleZeilenEnde; NaechstesPixelpaarGruen()) {
#if defined(__SSE2__)
                // True only at the first cell of a row, so the vector part runs once per row pair.
                // It may do no cell at all, for example with n = 4, and the scalar walk then does
                // the whole row.
                if (schnell >= 0 && quellePixel == quelleZeile) {
                    // The row pair's cells four at a time (each site reads
                    // the source plane and the mosaic only); the walk goes
                    // on from the first cell left.
                    uint16_t* ziel = gerade ? alternativGruenPixel : ebenePixel[1];
                    const uint16_t* quelle = gerade ? ebenePixel[1] : alternativGruenPixel;
                    const int n = int((quelleZeilenEnde - quellePixel + 1) / 2);
                    const std::ptrdiff_t pc = ebeneSpalten, mc = bildSpalten;
                    const int z = schnell == 0   ? GruenZeilenpaarV<Art::K026>(k, ziel, quelle, quellePixel, pc, mc, n)
                                  : schnell == 1 ? GruenZeilenpaarV<Art::K030>(k, ziel, quelle, quellePixel, pc, mc, n)
                                                 : GruenZeilenpaarV<Art::K033>(k, ziel, quelle, quellePixel, pc, mc, n);
                    quellePixel += 2 * z;
                    for (int e = 0; e < 3; ++e)
                        ebenePixel[e] += 2 * z;
                    // The alternate has its own cell pointer and must move by the same number of
                    // cells as the planes, or source and target would point at different sites.
                    alternativGruenPixel += 2 * z;
                    if (quellePixel >= quelleZeilenEnde)
                        break;
                }
#endif
                uint16_t* ziel = gerade ? alternativGruenPixel : ebenePixel[1];
                uint16_t* quelle = gerade ? ebenePixel[1] : alternativGruenPixel;
                const std::ptrdiff_t pc = ebeneSpalten;
                ziel[1] = quelle[1];
                ziel[pc] = quelle[pc];
                for (std::ptrdiff_t o : {std::ptrdiff_t(0), pc + 1}) {
                    // The same site needs two offsets, as the mosaic and the planes each have
                    // their own stride: o is pc + 1 in the plane but bildSpalten + 1 in the
                    // mosaic.
                    const uint16_t* p = quellePixel + (o == 0 ? 0 : bildSpalten + 1);
                    // The gate works as in the red and blue stage: the target still holds the
                    // value of the iteration before, and only a site that has since moved by more
                    // than thr is estimated again. With thr = 5, a step from 100 to 104 is kept at
                    // 104.
                    ziel[o] = std::abs(ziel[o] - quelle[o]) > thr ? uint16_t(PikKorrektur(p, quelle + o))
                                                                    : quelle[o];
                }
            }
        Protokoll(eintrag, "Gruen Pik-Iteration");
    }

    RotBlauAusDifferenzen();
    Protokoll(eintrag, "Rot-Blau Initialisierung");

    RotBlauVerfeinern(&eintrag);

    if (randSpiegeln)
        BereichVerkleinernUndSpiegeln(1, 1, 1, 1);
    PufferFreigeben();
    Protokoll(eintrag, " Bildcopy oder Randspiegelung");
    return 0;
}

// ------------------------------------------------------------------- 030

BMFarbinterpolation030::BMFarbinterpolation030() = default;

int BMFarbinterpolation030::SetzeParameter(int* parameter, double* wert)
{
    BMFarbinterpolation026::SetzeParameter(parameter, wert);
    // Index 3 is read whenever parameter is not null, so the caller's array needs at least four
    // integers.
    if (parameter)
        torSchwelle = parameter[3];
    return 1;
}

int BMFarbinterpolation030::HoleParameter(int* parameter, double* wert)
{
    BMFarbinterpolation026::HoleParameter(parameter, wert);
    if (parameter)
        parameter[3] = torSchwelle;
    return 1;
}

// Fits one green-to-colour ratio g to three points along the direction: the two green sites, with
// the colour there taken as the mean of its neighbours, and the centre, with green as the mean of
// G0 and G1. The estimate is C * g. Both formulas are such sums with a common factor of 4
// multiplied out.
int BMFarbinterpolation030::GruenRichtungsSchaetzung(const uint16_t* p, int schritt)
{
    const std::ptrdiff_t s = schritt;
    const float C = p[0], C0 = p[-2 * s], C2 = p[2 * s], G0 = p[-s], G1 = p[s];
    float zaehler, nenner;
    // If green changes more than the colour, the fit divides by the colour's squares, otherwise
    // green's squares stand on top. With all colours 100 and greens 40 and 60 the first case
    // applies: 60000 / 120000 = 0.5, so the estimate is 50. The second formula would give 30800 /
    // 60000 and thus 51.
    if (std::max(std::fabs(C - C0), std::fabs(C - C2)) < std::fabs(G1 - G0)) {
        zaehler = 4 * C * (G0 + G1) + 2 * C0 * G0 + 2 * C2 * G1;
        nenner = C0 * C0 + 6 * C * C + C2 * C2 + 2 * C * (C0 + C2);
    } else {
        zaehler = 4 * (G0 * G0 + G1 * G1) + (G0 + G1) * (G0 + G1);
        nenner = 2 * G0 * (C + C0) + 2 * C * (G0 + G1) + 2 * G1 * (C + C2);
    }
    // Guards the division. With C above 0 the plain ratio of the greens' mean to C stands in; with
    // C at 0 the product below is 0 whatever g is.
    const float g = nenner != 0 ? zaehler / nenner : (C > 0 ? (G0 + G1) / (2 * C) : 1.0f);
    const float v = C * g;
    // 2147483520 is the largest float below 2 to the power 31. Anything from there on is capped,
    // since converting a larger value to int would be undefined.
    letzteSchaetzung = v >= 2147483520.0f ? 0x7fffff80 : int(v);
    return letzteSchaetzung;
}

// Needs n of at least 1, as the first estimate is the starting choice. One estimate nearer than
// the threshold keeps the value: for 100 with threshold 5 and estimates 90 and 103, the second
// ends the search and 100 stays. Otherwise the nearest is mixed in, the first one on a tie.
int BMFarbinterpolation030::NaechsteSchaetzung(const float* schaetzungen, int n, float aktuell) const
{
    int beste = 0;
    for (int i = 0; i < n; ++i) {
        const float abstand = std::fabs(aktuell - schaetzungen[i]);
        if (abstand < float(aenderungsSchwelle))
            return int(aktuell);
        if (abstand < std::fabs(aktuell - schaetzungen[beste]))
            beste = i;
    }
    return Mischen(schaetzungen[beste], aktuell);
}

// Extends 026's two directions by both diagonals. More directions mean more chances that one
// estimate agrees with the present green and leaves the site alone.
int BMFarbinterpolation030::PikKorrektur(const uint16_t* p, uint16_t* q)
{
    const std::ptrdiff_t mc = bildSpalten, pc = ebeneSpalten;
    const float G = q[0], C = p[0];
    // Horizontal, vertical, main diagonal, anti-diagonal.
    const std::ptrdiff_t ebene[4] = {2, 2 * pc, 2 * pc + 2, 2 * pc - 2};
    const std::ptrdiff_t bild[4] = {2, 2 * mc, 2 * mc + 2, 2 * mc - 2};
    float e[4];
    for (int i = 0; i < 4; ++i)
        e[i] = Verhaeltnisschaetzung(G, q[ebene[i]], q[-ebene[i]], C, p[bild[i]], p[-bild[i]]);
    return NaechsteSchaetzung(e, 4, G);
}

int BMFarbinterpolation030::FarbPikKorrektur(const uint16_t* g, const uint16_t* c)
{
    const std::ptrdiff_t pc = ebeneSpalten;
    const float C = c[0], G = g[0];
    const float e[2] = {Verhaeltnisschaetzung(C, c[2], c[-2], G, g[2], g[-2]),
                        Verhaeltnisschaetzung(C, c[2 * pc], c[-2 * pc], G, g[2 * pc], g[-2 * pc])};
    return NaechsteSchaetzung(e, 2, C);
}

// h and l are the second differences of the refined plane and of the guide plane. If either is no
// larger than torSchwelle the current value comes back: a = 100 between 120 and 120 gives h = 40,
// but d = 100 between 101 and 101 gives l = 2, so a threshold of 4 returns 100. In
// NaechsteSchaetzung that is a distance of 0, so with a positive change threshold one flat
// direction keeps the whole site.
float BMFarbinterpolation030::TorVerhaeltnis(float a, float b, float c, float d, float e, float f) const
{
    const float g = float(torSchwelle);
    const float h = b + c - 2 * a;
    const float l = e + f - 2 * d;
    if (std::fabs(h) <= g || std::fabs(l) <= g)
        return a;
    return Verhaeltnis((h > 0) == (l > 0) ? 1.0f : -1.0f, a, b, c, d, e, f);
}

// ------------------------------------------------------------------- 033

BMFarbinterpolation033::BMFarbinterpolation033() = default;

// Writes the horizontal estimate to plane 0 and the vertical one to plane 2 at offset o, for the
// curvature weighting to blend later. The test compares sums of two greens, not means: sh = 200
// and sv = 204 with a threshold of 5 count as equal, and both planes get 404 >> 2 = 101.
void BMFarbinterpolation033::RichtungenFlach(const uint16_t* p, std::ptrdiff_t o)
{
    const std::ptrdiff_t mc = bildSpalten;
    const int sv = p[-mc] + p[mc];
    const int sh = p[-1] + p[1];
    if (std::abs(sh - sv) < aenderungsSchwelle) {
        // Both directions agree: the plain mean of the four greens.
        ebenePixel[0][o] = ebenePixel[2][o] = Richtungswert((sh + sv) >> 2);
    } else {
        ebenePixel[0][o] = Richtungswert(GruenRichtungsSchaetzung(p, 1));
        ebenePixel[2][o] = Richtungswert(GruenRichtungsSchaetzung(p, bildSpalten));
    }
}

// The site lies one row and one column into the cell, which takes one offset in the mosaic's
// stride and another in the planes'.
int BMFarbinterpolation033::RichtungsschaetzungBR()
{
    RichtungenFlach(quellePixel + bildSpalten + 1, std::ptrdiff_t(ebeneSpalten) + 1);
    return 1;
}

int BMFarbinterpolation033::RichtungsschaetzungTL()
{
    RichtungenFlach(quellePixel, 0);
    return 1;
}

// 030's refinements of green and of colour both take their estimates from this kernel, so
// replacing it brings the curvature gate into both.
float BMFarbinterpolation033::Verhaeltnisschaetzung(float a, float b, float c, float d, float e, float f)
{
    return TorVerhaeltnis(a, b, c, d, e, f);
}
