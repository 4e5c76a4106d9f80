#include "BMFarbinterpolationD015.h"

#include "BMFarbinterpolationDLauf.h"
#include "DStellenSse2.h"

int BMFarbinterpolationD015::Farbinterpolation(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* plane1,
                                               CI2Matrix* plane2, CI2Matrix* plane3)
{
    return LaufD012<BMFarbinterpolationD015>(region, mosaic, plane1, plane2, plane3);
}

#if defined(__SSE2__)
namespace {

using dstellen::Betrag;
using dstellen::Hoch;
using dstellen::Jede2;
using dstellen::Waehle;

// (a * b + c * d) / e truncated, lane by lane, for non-negative ints with
// e > 0: the double sum is exact and its quotient truncates to the integer
// quotient, as in the site kernel.
inline __m128i GewichtetesMittel(__m128i a, __m128i b, __m128i c, __m128i d, __m128i e)
{
    auto halb = [](__m128i a, __m128i b, __m128i c, __m128i d, __m128i e) {
        const __m128d z = _mm_add_pd(_mm_mul_pd(_mm_cvtepi32_pd(a), _mm_cvtepi32_pd(b)),
                                     _mm_mul_pd(_mm_cvtepi32_pd(c), _mm_cvtepi32_pd(d)));
        return _mm_cvttpd_epi32(_mm_div_pd(z, _mm_cvtepi32_pd(e)));
    };
    return _mm_unpacklo_epi64(halb(a, b, c, d, e), halb(Hoch(a), Hoch(b), Hoch(c), Hoch(d), Hoch(e)));
}

// A divisor of 0 made 1; its lanes take the other branch.
inline __m128i NieNull(__m128i e)
{
    return _mm_sub_epi32(e, _mm_cmpeq_epi32(e, _mm_setzero_si128()));
}

}  // namespace
#endif

void BMFarbinterpolationD015::TonZeileGanz(uint16_t* t1, uint16_t* t3, const uint16_t* g, std::ptrdiff_t s, int n)
{
    const std::ptrdiff_t es = ebeneSpalten;
    int j = 0;
#if defined(__SSE2__)
    // FarbtonInterpolationInt on four sites at once. A group reads at most
    // ten samples past its first site along the row, which the next site's
    // neighbours reach anyway: groups stop while one site is left after
    // them.
    const __m128i null = _mm_setzero_si128();
    for (; j + 4 < n; j += 4) {
        const std::ptrdiff_t p = s + 2 * std::ptrdiff_t(j);
        const __m128i g0 = Jede2(g + p);
        const __m128i wmv = Betrag(_mm_sub_epi32(g0, Jede2(g + p - es)));
        const __m128i wpv = Betrag(_mm_sub_epi32(g0, Jede2(g + p + es)));
        const __m128i wmh = Betrag(_mm_sub_epi32(g0, Jede2(g + p - 1)));
        const __m128i wph = Betrag(_mm_sub_epi32(g0, Jede2(g + p + 1)));
        for (uint16_t* t : {t1, t3}) {
            const uint16_t* m = t + p;
            auto interpolation = [&](std::ptrdiff_t x, __m128i wm, __m128i wp) {
                const __m128i tm = Jede2(m - x), tp = Jede2(m + x);
                const __m128i w = _mm_add_epi32(wm, wp);
                const __m128i mitte = _mm_srai_epi32(_mm_add_epi32(tm, tp), 1);
                return Waehle(_mm_cmpeq_epi32(w, null), mitte, GewichtetesMittel(wm, tp, wp, tm, NieNull(w)));
            };
            auto aktivitaet = [&](std::ptrdiff_t x, __m128i i) {
                const __m128i tm = Jede2(m - x), tp = Jede2(m + x);
                const __m128i tm3 = Jede2(m - 3 * x), tp3 = Jede2(m + 3 * x);
                const __m128i a = Betrag(_mm_sub_epi32(_mm_add_epi32(tm, tp), _mm_add_epi32(i, i)));
                const __m128i b = Betrag(_mm_sub_epi32(tp, tm));
                const __m128i c = _mm_srai_epi32(
                    _mm_add_epi32(Betrag(_mm_sub_epi32(tp3, tp)), Betrag(_mm_sub_epi32(tm, tm3))), 2);
                return _mm_add_epi32(_mm_add_epi32(a, b), c);
            };
            const __m128i iv = interpolation(es, wmv, wpv), ih = interpolation(1, wmh, wph);
            const __m128i av = aktivitaet(es, iv), ah = aktivitaet(1, ih);
            const __m128i summe = _mm_add_epi32(ah, av);
            const __m128i mitte = _mm_srai_epi32(_mm_add_epi32(ih, iv), 1);
            dstellen::Schreibe2(t + p, Waehle(_mm_cmpeq_epi32(summe, null), mitte,
                                              GewichtetesMittel(ih, av, iv, ah, NieNull(summe))));
        }
    }
#endif
    for (; j < n; ++j) {
        const std::ptrdiff_t p = s + 2 * std::ptrdiff_t(j);
        BMFarbinterpolationD013::FarbtonInterpolationInt(t1 + p, t3 + p, g + p);
    }
}

void BMFarbinterpolationD015::TonSchrittGanz(std::ptrdiff_t a, std::ptrdiff_t b)
{
    if (spaltenAnzahl <= 0)
        return;
    // The pass reads only sites it does not write, so it may go row by row.
    const std::ptrdiff_t es = ebeneSpalten;
    const int n = (spaltenAnzahl + 1) / 2;
    for (int r = 0; r < zeilenAnzahl; r += 2) {
        const std::ptrdiff_t p = std::ptrdiff_t(ebeneStartZeile + r) * es + ebeneStartSpalte;
        TonZeileGanz(p1, p3, p2, p + a, n);
        TonZeileGanz(p1, p3, p2, p + b, n);
        ZeilenpaarFertig();
    }
}
