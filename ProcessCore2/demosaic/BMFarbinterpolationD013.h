#pragma once

#include "BMFarbinterpolationD012.h"

// D012's method with the diagonal colour estimates of the tone steps made
// for both green hypotheses at once and blended by their residuals, and a
// tone smoothing that marks a site only when its tone lies outside its
// diagonal neighbours' range by more than a threshold, re-examining only
// sites next to a change. Only the first seven steps shrink the area.
class BMFarbinterpolationD013 : public BMFarbinterpolationD012 {
public:
    BMFarbinterpolationD013();

    [[nodiscard]] int Farbinterpolation(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* plane1, CI2Matrix* plane2,
                          CI2Matrix* plane3) override;
    // Ints 4 (smoothing count), 5 (tone offset) and 6 (threshold, at least 0).
    int SetzeParameter(const int* record, const void* second) override;
    [[nodiscard]] int HoleParameter(int* record) override;

    void FarbtonAufRotBerechnungAmRot(std::ptrdiff_t q, std::ptrdiff_t p) override;
    void FarbtonAufRotBerechnungAmBlau(std::ptrdiff_t q, std::ptrdiff_t p) override;
    void FarbtonAufRotBerechnung2AmRot(std::ptrdiff_t p) override;
    void FarbtonAufRotBerechnung2AmBlau(std::ptrdiff_t p) override;

    // The other colour along one diagonal for the horizontal and the
    // vertical hypothesis (greens gh and gv, colour x with step e, green
    // step d); results in paar.
    virtual void FarbePaarDiagonalMosaik(const uint16_t* x, const uint16_t* gh, const uint16_t* gv, int e, int d);
    // The same from the adapted colours th and tv around one green g.
    virtual void FarbePaarDiagonalEbene(const uint16_t* th, const uint16_t* tv, const uint16_t* g, int d);
    // Marker of a tone site; clears the flag f when the tone needs no
    // smoothing.
    [[nodiscard]] virtual int FarbtonGlaettungsMarkeMitSchwelle(const uint16_t* t, const uint16_t* g, uint16_t* f);
    // Applies a marker and re-activates the diagonal neighbours' flags.
    virtual void FarbtonGlaettungAnwendenMitAktivierung(const uint16_t* mk, uint16_t* t, uint16_t* f);
    // Both tones at a green site.
    virtual int FarbtonInterpolationFloat(uint16_t* t1, uint16_t* t3, const uint16_t* g);
    virtual int FarbtonInterpolationInt(uint16_t* t1, uint16_t* t3, const uint16_t* g);

    int glaettungsschwelle = 100;
    int anz0 = 0, anz1 = 0;
    struct Paar {
        int h = 0, v = 0;
        long long rh = 0, rv = 0;
    } paar;

    template <class K> void TonHypothesen(std::ptrdiff_t q, std::ptrdiff_t p, bool blau);
    template <class K> void TonEndgueltig(std::ptrdiff_t p, bool blau);
    template <class K> int Glaettung(int basis);
#if defined(__SSE2__)
    // TonHypothesen and TonEndgueltig (with the tone choice) of both sites
    // of the four cells from (q, p) on.
    void TonHypothesenPaarVier(std::ptrdiff_t q, std::ptrdiff_t p);
    void TonEndgueltigPaarVier(std::ptrdiff_t p);
#endif

protected:
    // One hypothesis of the paired estimate.
    [[nodiscard]] int PaarSchaetzung(int xm, int xp, int g0, int gm, int gp, long long& rest) const;
#if defined(__SSE2__)
    // PaarSchaetzung of four sites in 32-bit lanes: every branch worked in
    // all lanes and the scalar one's selected, each lane seeing the scalar
    // kernel's operations in the same order. All values stay far inside 32
    // bits (samples are 16-bit), so no lane ever needs the scalar kernel.
    __m128i PaarSchaetzungVier(__m128i xm, __m128i xp, __m128i g0, __m128i gm, __m128i gp, __m128i& rest) const;
    // What PaarSchaetzungVier derives from the greens alone, for estimates
    // that share their greens.
    struct PaarGruen {
        __m128i gleich, aussen;
        bool zwischen, ausserhalb;  // whether any lane takes that branch
        __m128d f[2], n[2];         // g0 - gm and gp - gm, both halves
        __m128 kgm, kgp, dp, dm, g0, ksumme;
    };
    PaarGruen PaarGruenVier(__m128i g0, __m128i gm, __m128i gp) const;
    __m128i PaarSchaetzungVier(const PaarGruen& gruen, __m128i xm, __m128i xp, __m128i& rest) const;
#endif
};

inline int BMFarbinterpolationD013::PaarSchaetzung(int xm, int xp, int g0, int gm, int gp, long long& rest) const
{
    long long v;
    if (g0 < std::min(gm, gp)) {
        v = Ganz((float(xm) * Kehrwert(gm) * float(gp - g0) + float(xp) * Kehrwert(gp) * float(gm - g0)) * float(g0) *
                 Kehrwert((gm - g0) + (gp - g0)));
    } else if (g0 >= gm && g0 > gp) {
        v = Ganz((float(xm) * Kehrwert(gm) * float(g0 - gp) + float(xp) * Kehrwert(gp) * float(g0 - gm)) * float(g0) *
                 Kehrwert((g0 - gp) + (g0 - gm)));
    } else if (gp != gm) {
        v = xm + (long long)(xp - xm) * (g0 - gm) / (gp - gm);
    } else {
        v = (xm + xp) >> 1;
    }
    const int c = Begrenzt(v);
    rest = std::llabs((long long)xm + xp - 2LL * c) + std::abs(xp - xm);
    return c;
}

#if defined(__SSE2__)
inline BMFarbinterpolationD013::PaarGruen BMFarbinterpolationD013::PaarGruenVier(__m128i g0, __m128i gm,
                                                                                 __m128i gp) const
{
    using namespace dstellen;
    PaarGruen r;
    const __m128i kleiner = _mm_cmplt_epi32(g0, Waehle(_mm_cmplt_epi32(gm, gp), gm, gp));
    const __m128i groesser = _mm_andnot_si128(_mm_cmplt_epi32(g0, gm), _mm_cmpgt_epi32(g0, gp));
    r.aussen = _mm_or_si128(kleiner, groesser);
    r.gleich = _mm_cmpeq_epi32(gp, gm);
    r.zwischen =
        _mm_movemask_ps(_mm_castsi128_ps(_mm_andnot_si128(_mm_or_si128(r.aussen, r.gleich), _mm_set1_epi32(-1)))) != 0;
    r.ausserhalb = _mm_movemask_ps(_mm_castsi128_ps(r.aussen)) != 0;
    if (r.zwischen) {
        const __m128i f = _mm_sub_epi32(g0, gm), n = _mm_sub_epi32(gp, gm);
        r.f[0] = _mm_cvtepi32_pd(f);
        r.f[1] = _mm_cvtepi32_pd(Hoch(f));
        r.n[0] = _mm_cvtepi32_pd(n);
        r.n[1] = _mm_cvtepi32_pd(Hoch(n));
    }
    if (r.ausserhalb) {
        // Above both greens the differences are the other way round;
        // negating them negates every product and sum exactly.
        __m128i dp = _mm_sub_epi32(gp, g0), dm = _mm_sub_epi32(gm, g0);
        dp = Waehle(groesser, _mm_sub_epi32(_mm_setzero_si128(), dp), dp);
        dm = Waehle(groesser, _mm_sub_epi32(_mm_setzero_si128(), dm), dm);
        r.kgm = dstellen::KehrwerteVier(gm);
        r.kgp = dstellen::KehrwerteVier(gp);
        r.dp = _mm_cvtepi32_ps(dp);
        r.dm = _mm_cvtepi32_ps(dm);
        r.g0 = _mm_cvtepi32_ps(g0);
        // The sum only where a lane takes this branch (elsewhere it may be
        // negative).
        r.ksumme = dstellen::KehrwerteVier(_mm_and_si128(r.aussen, _mm_add_epi32(dm, dp)));
    }
    return r;
}

inline __m128i BMFarbinterpolationD013::PaarSchaetzungVier(const PaarGruen& gr, __m128i xm, __m128i xp,
                                                         __m128i& rest) const
{
    using namespace dstellen;
    const __m128i lo = _mm_set1_epi32(GwMin), hi = _mm_set1_epi32(GwMax);
    const __m128i z = _mm_sub_epi32(xp, xm);
    // Between the greens (or with equal ones) in integers; the divisions
    // only where a lane needs them, most sites take one branch.
    __m128i ganz = _mm_srai_epi32(_mm_add_epi32(xm, xp), 1);
    if (gr.zwischen) {
        // The 64-bit quotient of products below 2^32 is the truncated
        // double quotient, which stays within the colours' range. Lanes
        // with equal greens divide by 0; the selection drops them.
        auto quotient = [](__m128i z, __m128d f, __m128d n) {
            return _mm_cvttpd_epi32(_mm_div_pd(_mm_mul_pd(_mm_cvtepi32_pd(z), f), n));
        };
        const __m128i q = _mm_unpacklo_epi64(quotient(z, gr.f[0], gr.n[0]), quotient(Hoch(z), gr.f[1], gr.n[1]));
        ganz = Waehle(gr.gleich, ganz, _mm_add_epi32(xm, q));
    }
    __m128i c = Waehle(_mm_cmplt_epi32(ganz, lo), lo, Waehle(_mm_cmpgt_epi32(ganz, hi), hi, ganz));
    if (gr.ausserhalb) {
        const __m128 a = _mm_mul_ps(_mm_mul_ps(_mm_cvtepi32_ps(xm), gr.kgm), gr.dp);
        const __m128 b = _mm_mul_ps(_mm_mul_ps(_mm_cvtepi32_ps(xp), gr.kgp), gr.dm);
        const __m128 w = _mm_mul_ps(_mm_mul_ps(_mm_add_ps(a, b), gr.g0), gr.ksumme);
        // Ganz and Begrenzt on the float: beyond GwMax + 1 or below GwMin
        // the truncated value clamps the same way.
        const __m128i oben = _mm_castps_si128(_mm_cmpnlt_ps(w, _mm_set1_ps(float(GwMax) + 1.0f)));
        const __m128i unten = _mm_castps_si128(_mm_cmplt_ps(w, _mm_set1_ps(float(GwMin))));
        c = Waehle(gr.aussen, Waehle(unten, lo, Waehle(oben, hi, _mm_cvttps_epi32(w))), c);
    }
    rest = _mm_add_epi32(Betrag(_mm_sub_epi32(_mm_add_epi32(xm, xp), _mm_add_epi32(c, c))), Betrag(z));
    return c;
}

inline __m128i BMFarbinterpolationD013::PaarSchaetzungVier(__m128i xm, __m128i xp, __m128i g0, __m128i gm, __m128i gp,
                                                         __m128i& rest) const
{
    return PaarSchaetzungVier(PaarGruenVier(g0, gm, gp), xm, xp, rest);
}

inline void BMFarbinterpolationD013::TonHypothesenPaarVier(std::ptrdiff_t q, std::ptrdiff_t p)
{
    using namespace dstellen;
    const std::ptrdiff_t qs = bildSpalten, es = ebeneSpalten;
    const uint16_t* g = w1->data;
    uint16_t* t2 = w2->data;
    uint16_t* t3 = w3->data;
    const int e[2] = {qDiagA, qDiagM}, d[2] = {eDiagA, eDiagM};
    const bool lanes = TonLanesGenau();
    for (int s = 0; s < 2; ++s) {
        const std::ptrdiff_t qq = s ? q + qs + 1 : q, pp = s ? p + es + 1 : p;
        // Row hypothesis along the A diagonal, then along M (v[0], v[1]);
        // the column's after them (v[2], v[3]).
        __m128i v[4], r[4];
        for (int k = 0; k < 2; ++k) {
            const __m128i xm = Jede2(quelle + qq - e[k]), xp = Jede2(quelle + qq + e[k]);
            for (int hv = 0; hv < 2; ++hv) {
                const uint16_t* gg = g + pp + hv;
                const int j = 2 * hv + k;
                v[j] = PaarSchaetzungVier(xm, xp, Jede2(gg), Jede2(gg - d[k]), Jede2(gg + d[k]), r[j]);
            }
        }
        if (lanes) {
            TonAnteileZeileVier(s, qq, pp, v, r);
            continue;
        }
        alignas(16) int vi[4][4], ri[4][4];
        for (int j = 0; j < 4; ++j) {
            _mm_store_si128(reinterpret_cast<__m128i*>(vi[j]), v[j]);
            _mm_store_si128(reinterpret_cast<__m128i*>(ri[j]), r[j]);
        }
        for (int i = 0; i < 4; ++i) {
            const std::ptrdiff_t qi = qq + 2 * i, pi = pp + 2 * i;
            const int eigen = quelle[qi];
            const int h = Diagonalmittel(vi[0][i], ri[0][i], vi[1][i], ri[1][i]);
            const int w = Diagonalmittel(vi[2][i], ri[2][i], vi[3][i], ri[3][i]);
            if (!s) {
                Anteile(eigen, h, g[pi], t2[pi], t3[pi]);
                Anteile(eigen, w, g[pi + 1], t2[pi + 1], t3[pi + 1]);
            } else {
                Anteile(h, eigen, g[pi], t2[pi], t3[pi]);
                Anteile(w, eigen, g[pi + 1], t2[pi + 1], t3[pi + 1]);
            }
        }
    }
}

inline void BMFarbinterpolationD013::TonEndgueltigPaarVier(std::ptrdiff_t p)
{
    using namespace dstellen;
    const std::ptrdiff_t es = ebeneSpalten;
    const uint16_t* a = w2->data;
    const int d[2] = {eDiagA, eDiagM};
    __m128i v[2][4], r[2][4];
    for (int s = 0; s < 2; ++s) {
        const std::ptrdiff_t pp = s ? p + es + 1 : p;
        const __m128i g0 = Jede2(p2 + pp);
        for (int k = 0; k < 2; ++k) {
            // Both hypotheses share the greens; the adapted colours at the
            // site serve the row hypothesis, one on the column one.
            const PaarGruen gruen = PaarGruenVier(g0, Jede2(p2 + pp - d[k]), Jede2(p2 + pp + d[k]));
            for (int hv = 0; hv < 2; ++hv) {
                const uint16_t* t = a + pp + hv;
                const int j = 2 * hv + k;
                v[s][j] = PaarSchaetzungVier(gruen, Jede2(t - d[k]), Jede2(t + d[k]), r[s][j]);
            }
        }
    }
    if (TonLanesGenau()) {
        // Means, shares and the direction choice in lanes. The choice
        // writes only the colour planes, which no estimate here reads, so
        // each row of sites may take it as soon as its tones are known.
        for (int s = 0; s < 2; ++s)
            TonWahlZeileVier(s, s ? p + es + 1 : p, v[s], r[s]);
        return;
    }
    alignas(16) int vi[2][4][4], ri[2][4][4];
    for (int s = 0; s < 2; ++s)
        for (int j = 0; j < 4; ++j) {
            _mm_store_si128(reinterpret_cast<__m128i*>(vi[s][j]), v[s][j]);
            _mm_store_si128(reinterpret_cast<__m128i*>(ri[s][j]), r[s][j]);
        }
    for (int i = 0; i < 4; ++i) {
        for (int s = 0; s < 2; ++s) {
            const std::ptrdiff_t pi = (s ? p + es + 1 : p) + 2 * i;
            const int gruen = p2[pi];
            const int h = Diagonalmittel(vi[s][0][i], ri[s][0][i], vi[s][1][i], ri[s][1][i]);
            const int w = Diagonalmittel(vi[s][2][i], ri[s][2][i], vi[s][3][i], ri[s][3][i]);
            int* t = tonPaar + 4 * s;
            if (!s) {
                AnteileMitVersatz(a[pi], h, gruen, t[0], t[1]);
                AnteileMitVersatz(a[pi + 1], w, gruen, t[2], t[3]);
            } else {
                AnteileMitVersatz(h, a[pi], gruen, t[0], t[1]);
                AnteileMitVersatz(w, a[pi + 1], gruen, t[2], t[3]);
            }
        }
        BMFarbinterpolationD001::FarbtonRichtungsWahl(p + 2 * i);
    }
}
#endif

inline void BMFarbinterpolationD013::FarbePaarDiagonalMosaik(const uint16_t* x, const uint16_t* gh, const uint16_t* gv,
                                                             int e, int d)
{
    const int xm = x[-e], xp = x[e];
    paar.h = PaarSchaetzung(xm, xp, gh[0], gh[-d], gh[d], paar.rh);
    paar.v = PaarSchaetzung(xm, xp, gv[0], gv[-d], gv[d], paar.rv);
}

inline void BMFarbinterpolationD013::FarbePaarDiagonalEbene(const uint16_t* th, const uint16_t* tv, const uint16_t* g,
                                                            int d)
{
    paar.h = PaarSchaetzung(th[-d], th[d], g[0], g[-d], g[d], paar.rh);
    paar.v = PaarSchaetzung(tv[-d], tv[d], g[0], g[-d], g[d], paar.rv);
}

inline int BMFarbinterpolationD013::FarbtonInterpolationInt(uint16_t* t1, uint16_t* t3, const uint16_t* g)
{
    const std::ptrdiff_t es = ebeneSpalten;
    const int g0 = g[0];
    // Every dividend here is a non-negative integer below 2^36 and every
    // divisor a positive one, so the double quotient truncates to exactly
    // the integer quotient (an error would need dividend + divisor >= 2^53),
    // and a double division costs a fraction of a 64-bit one.
    for (uint16_t* t : {t1, t3}) {
        auto interpolation = [&](std::ptrdiff_t s) {
            const int wm = std::abs(g0 - g[-s]), wp = std::abs(g0 - g[s]);
            return wm + wp != 0 ? int((double(wm) * double(t[s]) + double(wp) * double(t[-s])) / double(wm + wp))
                                : (t[-s] + t[s]) >> 1;
        };
        auto aktivitaet = [&](std::ptrdiff_t s, int i) {
            return std::abs(t[-s] + t[s] - 2 * i) + std::abs(t[s] - t[-s]) +
                   (std::abs(t[3 * s] - t[s]) + std::abs(t[-s] - t[-3 * s])) / 4;
        };
        const int iv = interpolation(es), ih = interpolation(1);
        const int av = aktivitaet(es, iv), ah = aktivitaet(1, ih);
        t[0] = uint16_t(ah + av < 1 ? (ih + iv) / 2
                                    : int((double(ih) * double(av) + double(iv) * double(ah)) / double(ah + av)));
    }
    return 1;
}
