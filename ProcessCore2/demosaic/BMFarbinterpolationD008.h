#pragma once

#include "BMFarbinterpolationD004.h"

// The colour-tone method with colour-to-green ratios along a diagonal, each
// side weighted by the other side's green distance, and tones at the green
// sites interpolated with activities measured on the tone plane itself.
class BMFarbinterpolationD008 : public BMFarbinterpolationD004 {
public:
    [[nodiscard]] int Farbinterpolation(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* plane1, CI2Matrix* plane2,
                          CI2Matrix* plane3) override;
    [[nodiscard]] int FarbeDiagonal(const uint16_t* g, const uint16_t* x, int d, int e) override;
    void FarbtonInterpolationPixel(uint16_t* t, const uint16_t* g) override;

#if defined(__SSE2__)
    // D008's FarbtonInterpolationPixel at t, t + 2, t + 4 and t + 6, the
    // same operations in the same order in each lane; reads seven samples on
    // from each of its reads and leaves t[1], t[3], t[5] and t[7] as they are.
    void FarbtonInterpolationVier(uint16_t* t, const uint16_t* g) const;
    // FarbeDiagonal at the sites g, g + 2, g + 4 and g + 6 with the colours
    // around x, x + 2, x + 4 and x + 6, each lane the scalar kernel's
    // operations in the same order; it hides D001's lane kernel for the tone
    // steps of the classes that keep this one. False when an estimate
    // reaches 2^29 (its residual then needs 64 bits): the scalar kernel
    // takes those cells.
    [[nodiscard]] bool FarbeDiagonalVier(const uint16_t* g, const uint16_t* x, int d, int e, __m128i& v, __m128i& r) const;
#endif
};

#if defined(__SSE2__)
inline void BMFarbinterpolationD008::FarbtonInterpolationVier(uint16_t* t, const uint16_t* g) const
{
    using namespace dstellen;
    const std::ptrdiff_t es = ebeneSpalten;
    auto f = [](const uint16_t* z) { return _mm_cvtepi32_ps(Jede2(z)); };
    const __m128 g0 = f(g), halb = _mm_set1_ps(0.5f), null = _mm_setzero_ps();
    const __m128 betrag = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    auto interpolation = [&](std::ptrdiff_t s) {
        const __m128 wm = _mm_and_ps(_mm_sub_ps(g0, f(g - s)), betrag);
        const __m128 wp = _mm_and_ps(_mm_sub_ps(g0, f(g + s)), betrag);
        const __m128 tm = f(t - s), tp = f(t + s), n = _mm_add_ps(wm, wp);
        const __m128 gewichtet = _mm_div_ps(_mm_add_ps(_mm_mul_ps(wm, tp), _mm_mul_ps(wp, tm)), n);
        return Waehle(_mm_cmpneq_ps(n, null), gewichtet, _mm_mul_ps(_mm_add_ps(tm, tp), halb));
    };
    // The activities in double, two lanes to a register: lanes 0 and 1 in
    // the first, 2 and 3 in the second.
    struct Paar {
        __m128d a, b;
    };
    auto doppelt = [](__m128 v) { return Paar{_mm_cvtps_pd(v), _mm_cvtps_pd(_mm_movehl_ps(v, v))}; };
    auto doppeltGanz = [](__m128i v) { return Paar{_mm_cvtepi32_pd(v), _mm_cvtepi32_pd(_mm_srli_si128(v, 8))}; };
    const __m128d betragD = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffffLL));
    auto aktivitaet = [&](std::ptrdiff_t s, __m128 i) {
        const __m128i tm = Jede2(t - s), tp = Jede2(t + s), tm3 = Jede2(t - 3 * s), tp3 = Jede2(t + 3 * s);
        const __m128i ganz = Betrag(_mm_sub_epi32(tm, tp));
        const __m128i aussen = _mm_add_epi32(Betrag(_mm_sub_epi32(tp, tp3)), Betrag(_mm_sub_epi32(tm3, tm)));
        const Paar dp = doppeltGanz(tp), dm = doppeltGanz(tm), di = doppelt(i), dg = doppeltGanz(ganz),
                   da = doppeltGanz(aussen);
        const __m128d zwei = _mm_set1_pd(2.0), viertel = _mm_set1_pd(0.25);
        auto halbe = [&](__m128d p, __m128d m, __m128d iv, __m128d gz, __m128d au) {
            const __m128d d = _mm_and_pd(_mm_sub_pd(_mm_add_pd(p, m), _mm_mul_pd(zwei, iv)), betragD);
            return _mm_add_pd(_mm_add_pd(d, gz), _mm_mul_pd(au, viertel));
        };
        return Paar{halbe(dp.a, dm.a, di.a, dg.a, da.a), halbe(dp.b, dm.b, di.b, dg.b, da.b)};
    };
    const __m128 iv = interpolation(es), ih = interpolation(1);
    const Paar av = aktivitaet(es, iv), ah = aktivitaet(1, ih);
    const Paar dv = doppelt(iv), dh = doppelt(ih);
    auto wert = [&](__m128d aV, __m128d aH, __m128d vI, __m128d hI) {
        const __m128d n = _mm_add_pd(aV, aH);
        const __m128d gewichtet = _mm_div_pd(_mm_add_pd(_mm_mul_pd(aV, hI), _mm_mul_pd(aH, vI)), n);
        const __m128d mittel = _mm_div_pd(_mm_add_pd(hI, vI), _mm_set1_pd(2.0));
        const __m128d m = _mm_cmpneq_pd(n, _mm_setzero_pd());
        const __m128d w = _mm_or_pd(_mm_and_pd(m, gewichtet), _mm_andnot_pd(m, mittel));
        return _mm_cvttpd_epi32(_mm_min_pd(_mm_max_pd(w, _mm_setzero_pd()), _mm_set1_pd(65535.0)));
    };
    const __m128i neu = _mm_unpacklo_epi64(wert(av.a, ah.a, dv.a, dh.a), wert(av.b, ah.b, dv.b, dh.b));
    __m128i* ziel = reinterpret_cast<__m128i*>(t);
    const __m128i maske = _mm_set1_epi32(0xffff);
    _mm_storeu_si128(ziel, _mm_or_si128(_mm_andnot_si128(maske, _mm_loadu_si128(ziel)), _mm_and_si128(neu, maske)));
}

inline bool BMFarbinterpolationD008::FarbeDiagonalVier(const uint16_t* g, const uint16_t* x, int d, int e, __m128i& v,
                                                       __m128i& r) const
{
    using namespace dstellen;
    const __m128i g0 = Jede2(g), gm = Jede2(g - d), gp = Jede2(g + d), xm = Jede2(x - e), xp = Jede2(x + e);
    const __m128i null = _mm_setzero_si128(), alle = _mm_set1_epi32(-1);
    const __m128i unter = _mm_and_si128(_mm_cmplt_epi32(g0, gm), _mm_cmplt_epi32(g0, gp));
    const __m128i ueber = _mm_and_si128(_mm_cmpgt_epi32(g0, gm), _mm_cmpgt_epi32(g0, gp));
    const __m128i gleich = _mm_cmpeq_epi32(gp, gm);
    const __m128i z = _mm_sub_epi32(xp, xm);
    // The mean, for equal greens and for a zero green below g0; the other
    // branches only where a lane takes them.
    __m128i w = _mm_srai_epi32(_mm_add_epi32(xm, xp), 1);
    const __m128i zwischen = _mm_andnot_si128(_mm_or_si128(_mm_or_si128(unter, ueber), gleich), alle);
    if (_mm_movemask_ps(_mm_castsi128_ps(zwischen)) != 0) {
        // The 64-bit quotient of products below 2^32 is the truncated
        // double quotient: a quotient that is no integer lies at least
        // 1 / 65535 from one, far beyond the double's rounding. Lanes with
        // equal greens divide by 0; the selection drops them.
        const __m128i f = _mm_sub_epi32(g0, gm), n = _mm_sub_epi32(gp, gm);
        auto quotient = [](__m128i z, __m128i f, __m128i n) {
            return _mm_cvttpd_epi32(
                _mm_div_pd(_mm_mul_pd(_mm_cvtepi32_pd(z), _mm_cvtepi32_pd(f)), _mm_cvtepi32_pd(n)));
        };
        const __m128i q = _mm_unpacklo_epi64(quotient(z, f, n), quotient(Hoch(z), Hoch(f), Hoch(n)));
        w = Waehle(zwischen, _mm_add_epi32(q, xm), w);
    }
    const __m128i nullGruen = _mm_or_si128(_mm_cmpeq_epi32(gm, null), _mm_cmpeq_epi32(gp, null));
    const __m128i verhaeltnis = _mm_or_si128(unter, _mm_andnot_si128(nullGruen, ueber));
    if (_mm_movemask_ps(_mm_castsi128_ps(verhaeltnis)) != 0) {
        // Above both greens the distances are the other way round; negating
        // them negates every product and sum exactly.
        __m128i dp = _mm_sub_epi32(gp, g0), dm = _mm_sub_epi32(gm, g0);
        dp = Waehle(ueber, _mm_sub_epi32(null, dp), dp);
        dm = Waehle(ueber, _mm_sub_epi32(null, dm), dm);
        // The table's reciprocals; the sum only where a lane takes this
        // branch (elsewhere it may be negative).
        auto kehrwert = [&](__m128i i) {
            alignas(16) int k[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(k), i);
            return _mm_setr_ps(kw[k[0]], kw[k[1]], kw[k[2]], kw[k[3]]);
        };
        const __m128 a = _mm_mul_ps(_mm_mul_ps(_mm_cvtepi32_ps(xm), kehrwert(gm)), _mm_cvtepi32_ps(dp));
        const __m128 b = _mm_mul_ps(_mm_mul_ps(_mm_cvtepi32_ps(xp), kehrwert(gp)), _mm_cvtepi32_ps(dm));
        const __m128 f = _mm_mul_ps(_mm_mul_ps(_mm_add_ps(a, b), _mm_cvtepi32_ps(g0)),
                                    kehrwert(_mm_and_si128(verhaeltnis, _mm_add_epi32(dm, dp))));
        // Every term is >= 0. Below 2^29 the truncation fits 32 bits and
        // so does the residual.
        const __m128 gross = _mm_cmpnlt_ps(f, _mm_set1_ps(536870912.0f));
        if (_mm_movemask_ps(_mm_and_ps(_mm_castsi128_ps(verhaeltnis), gross)) != 0)
            return false;
        w = Waehle(verhaeltnis, _mm_cvttps_epi32(f), w);
    }
    r = _mm_add_epi32(Betrag(_mm_sub_epi32(_mm_add_epi32(xm, xp), _mm_add_epi32(w, w))), Betrag(z));
    v = BegrenztVier(w);
    return true;
}
#endif
