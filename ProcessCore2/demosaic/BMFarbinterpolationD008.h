#pragma once

#include "BMFarbinterpolationD004.h"

// The colour-tone method with colour-to-green ratios along a diagonal, each
// side weighted by the other side's green distance, and tones at the green
// sites interpolated with activities measured on the tone plane itself.
class BMFarbinterpolationD008 : public BMFarbinterpolationD004 {
public:
    int Farbinterpolation(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* plane1, CI2Matrix* plane2,
                          CI2Matrix* plane3) override;
    int FarbeDiagonal(const uint16_t* g, const uint16_t* x, int d, int e) override;
    void FarbtonInterpolationPixel(uint16_t* t, const uint16_t* g) override;

#if defined(__SSE2__)
    // D008's FarbtonInterpolationPixel at t, t + 2, t + 4 and t + 6, the
    // same operations in the same order in each lane; reads seven samples on
    // from each of its reads and leaves t[1], t[3], t[5] and t[7] as they are.
    void FarbtonInterpolationVier(uint16_t* t, const uint16_t* g) const;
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
#endif
