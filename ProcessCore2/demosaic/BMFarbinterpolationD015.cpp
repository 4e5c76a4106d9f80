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

// Four int lanes as two pairs of doubles.
struct Haelften {
    __m128d lo, hi;
};

inline Haelften AlsDoppel(__m128i v) { return {_mm_cvtepi32_pd(v), _mm_cvtepi32_pd(Hoch(v))}; }

// (a * b + c * d) / e truncated, lane by lane, for non-negative ints with
// e > 0: the double sum is exact and its quotient truncates to the integer
// quotient, as in the site kernel.
inline __m128i GewichtetesMittel(const Haelften& a, const Haelften& b, const Haelften& c, const Haelften& d,
                                 const Haelften& e)
{
    auto halb = [](__m128d a, __m128d b, __m128d c, __m128d d, __m128d e) {
        return _mm_cvttpd_epi32(_mm_div_pd(_mm_add_pd(_mm_mul_pd(a, b), _mm_mul_pd(c, d)), e));
    };
    return _mm_unpacklo_epi64(halb(a.lo, b.lo, c.lo, d.lo, e.lo), halb(a.hi, b.hi, c.hi, d.hi, e.hi));
}

// A divisor of 0 made 1; its lanes take the other branch.
inline __m128i NieNull(__m128i e)
{
    return _mm_sub_epi32(e, _mm_cmpeq_epi32(e, _mm_setzero_si128()));
}

// The weights of one direction, from the greens alone: both colours use
// them.
struct Gewichte {
    Haelften wm, wp, summe;
    __m128i flach;
    bool keinFlach;  // no lane flat: most groups
};

inline Gewichte GewichteAus(__m128i wm, __m128i wp)
{
    const __m128i w = _mm_add_epi32(wm, wp);
    const __m128i flach = _mm_cmpeq_epi32(w, _mm_setzero_si128());
    return {AlsDoppel(wm), AlsDoppel(wp), AlsDoppel(NieNull(w)), flach, _mm_movemask_epi8(flach) == 0};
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
    // them. Each site is stored alone: a store over the samples between
    // them would reach the first sample the next group loads, and that load
    // would wait for it.
    const __m128i null = _mm_setzero_si128();
    for (; j + 4 < n; j += 4) {
        const std::ptrdiff_t p = s + 2 * std::ptrdiff_t(j);
        const __m128i g0 = Jede2(g + p);
        const Gewichte gv = GewichteAus(Betrag(_mm_sub_epi32(g0, Jede2(g + p - es))),
                                        Betrag(_mm_sub_epi32(g0, Jede2(g + p + es))));
        const Gewichte gh = GewichteAus(Betrag(_mm_sub_epi32(g0, Jede2(g + p - 1))),
                                        Betrag(_mm_sub_epi32(g0, Jede2(g + p + 1))));
        for (uint16_t* t : {t1, t3}) {
            const uint16_t* m = t + p;
            auto interpolation = [&](std::ptrdiff_t x, const Gewichte& w) {
                const __m128i tm = Jede2(m - x), tp = Jede2(m + x);
                const __m128i mittel = GewichtetesMittel(w.wm, AlsDoppel(tp), w.wp, AlsDoppel(tm), w.summe);
                if (w.keinFlach)
                    return mittel;
                return Waehle(w.flach, _mm_srai_epi32(_mm_add_epi32(tm, tp), 1), mittel);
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
            const __m128i iv = interpolation(es, gv), ih = interpolation(1, gh);
            const __m128i av = aktivitaet(es, iv), ah = aktivitaet(1, ih);
            const __m128i summe = _mm_add_epi32(ah, av);
            const __m128i ruhig = _mm_cmpeq_epi32(summe, null);
            __m128i v = GewichtetesMittel(AlsDoppel(ih), AlsDoppel(av), AlsDoppel(iv), AlsDoppel(ah),
                                          AlsDoppel(_mm_sub_epi32(summe, ruhig)));
            // Lanes without activity in both directions are rare.
            if (_mm_movemask_epi8(ruhig) != 0)
                v = Waehle(ruhig, _mm_srai_epi32(_mm_add_epi32(ih, iv), 1), v);
            dstellen::Schreibe2(t + p, v);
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
