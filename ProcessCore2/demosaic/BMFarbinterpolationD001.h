#pragma once

#include "BMFarbinterpolationD000.h"
#include "DStellenSse2.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <type_traits>
#include <utility>

// Colour-tone demosaicing. At every colour site two hypotheses of the
// missing green, along the row and along the column, are formed from
// least-squares ratios of colour to green and turned into colour tones (the
// shares of the two colours in the sum of all three); the two greens are
// blended with the larger weight for the hypothesis whose tones vary less
// along its own direction. The green estimation is repeated once on the
// finished green plane, the measured colours are scaled by the change of
// green around them, the final tones prefer the less saturated hypothesis,
// are smoothed n times, interpolated at the green sites and turned back into
// colour values.
//
// Cell names: a cell at plane position (r, c) has its colour-1 site TL, the
// green sites TR = (r, c + 1) and BL = (r + 1, c), its colour-2 site BR; the
// vertical hypothesis of TL is kept at TL+ = (r, c + 1), that of BR at
// BR+ = (r + 1, c + 2). Kernels take sample pointers at the site.
//
// The run is a template over the concrete class, so that the per-cell
// kernels a class replaces are called without a virtual call per cell; the
// virtual operations give the same kernels to any other caller.
class BMFarbinterpolationD001 : public BMFarbinterpolationD000 {
public:
    static constexpr int kKehrwerte = 0x40000;
    // A colour tone is a share of the colour sum scaled to this.
    static constexpr int kTonSkala = 0x7fff;
    static constexpr int kMaxGlaettungen = 10;

    BMFarbinterpolationD001();

    [[nodiscard]] int Farbinterpolation(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* plane1, CI2Matrix* plane2,
                          CI2Matrix* plane3) override;
    // 2 when a scratch plane cannot be allocated.
    [[nodiscard]] int ParameterInitUndCheck() override;
    int PufferFreigeben() override;
    [[nodiscard]] int GesamtRand() override;
    int SetzeBereichUndBild(CBereich_Offset* region, CI2Matrix* mosaic) override;
    // Ints 4 (smoothing count, at most 10) and 5 (tone offset).
    int SetzeParameter(const int* record, const void* second) override;
    [[nodiscard]] int HoleParameter(int* record) override;

    // Switch the step source to a plane with the plane geometry, and back;
    // both answer a fixed 1.
    virtual int AusgabeGeometrieSetzen();
    virtual int EingabeGeometrieSetzen();

    // Per-cell kernels; q is the source offset, p the plane offset of the
    // cell's TL.
    virtual void FarbtonAufRotBerechnungAmRot(std::ptrdiff_t q, std::ptrdiff_t p);
    virtual void FarbtonAufRotBerechnungAmBlau(std::ptrdiff_t q, std::ptrdiff_t p);
    virtual void FarbtonAufRotBerechnung2AmRot(std::ptrdiff_t p);
    virtual void FarbtonAufRotBerechnung2AmBlau(std::ptrdiff_t p);
    virtual void FarbtonRichtungsWahl(std::ptrdiff_t p);
    [[nodiscard]] virtual int GruenWichtungAufRotAmRot(std::ptrdiff_t p);
    [[nodiscard]] virtual int GruenWichtungAufRotAmBlau(std::ptrdiff_t p);
    virtual void FarbBerechnungPixel(uint16_t* p1, const uint16_t* p2, uint16_t* p3);

    // Site kernels.
    [[nodiscard]] virtual int GruenHorizontal(const uint16_t* site);
    [[nodiscard]] virtual int GruenVertikal(const uint16_t* site);
    // The other colour at a site along one diagonal: green plane site g,
    // colour site x, steps d (green) and e (colour). Leaves the residual in
    // letzterRest.
    [[nodiscard]] virtual int FarbeDiagonal(const uint16_t* g, const uint16_t* x, int d, int e);
    [[nodiscard]] virtual int FarbeAusDiagonalenMosaik(const uint16_t* g, const uint16_t* x);
    [[nodiscard]] virtual int FarbeAusDiagonalenEbene(const uint16_t* g, const uint16_t* x);
    [[nodiscard]] virtual int FarbwertAnpassung(const uint16_t* m, const uint16_t* g, int e, int d);
    virtual void FarbtonInterpolationPixel(uint16_t* t, const uint16_t* g);
    [[nodiscard]] virtual int FarbtonDiagonalInterpolation(const uint16_t* t, const uint16_t* g, int d);
    [[nodiscard]] virtual int FarbtonGlaettungsMarke(const uint16_t* t, const uint16_t* g);
    virtual void FarbtonGlaettungAnwenden(const uint16_t* mk, uint16_t* t);

    // The process-wide reciprocal table: entry 0 is 1.0, entry i is 1 / i
    // rounded once from double.
    static const float* Kehrwerte();
    // The same for any index: beyond the table the value it would hold.
    float Kehrwert(long long i) const { return i < kKehrwerte ? kw[i] : float(1.0 / double(i)); }

    struct Virtuell {};

    // Every cell of the current area, row pair by row pair.
    template <class F> void Zellen(F&& zelle, bool melden = true);
    // The same a row pair at a time: zeile(q, p, n) with the offsets of the
    // row pair's first cell and its number of cells.
    template <class F> void Zeilenpaare(F&& zeile, bool melden = true);
    void Schritt(int index);
    void ProtokollTon();

    // Steps and kernels of the runs, with the kernels a class replaces
    // called as K's (Virtuell: through the table). A derived class changes a
    // step by hiding one of these with its own; the runs call them on K.
    template <class K> int DiagonalVon(const uint16_t* g, const uint16_t* x, int d, int e);
    template <class K> int AusDiagonalen(const uint16_t* g, const uint16_t* x, int dA, int eA, int dM, int eM);
    template <class K> void TonHypothesen(std::ptrdiff_t q, std::ptrdiff_t p, bool blau);
    template <class K> void TonEndgueltig(std::ptrdiff_t p, bool blau);
    template <class K> void GruenHypothesen(std::ptrdiff_t q, std::ptrdiff_t p);
    // GruenHypothesen for the n cells of a row pair from (q, p) on.
    template <class K> void GruenHypothesenZeile(std::ptrdiff_t q, std::ptrdiff_t p, int n);
    // Returns the index of the step after the smoothing.
    template <class K> int Glaettung(int basis);
    template <class K>
    [[nodiscard]] int LaufD001(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* plane1, CI2Matrix* plane2, CI2Matrix* plane3);

    int glaettungen = 2;  // n
    int versatz = 1;      // k
    int intensitaetsGrenze = 2 * 0x3fff;
    int kntAnz = 0, extAnz = 0, glaettungsZaehler = 0;
    long long letzterRest = 0;
    // Tones of the current cell, rh bh rv bv at TL, then at BR.
    int tonPaar[8] = {};

    OwnedI2Matrix w1, w2, w3;

protected:
    // Float to integer toward zero, saturated far outside any sample range,
    // so that an estimate run wild never converts with undefined behaviour.
    static long long Ganz(float v);
    // The unclamped estimate of a directional green (after the bias is
    // taken off) along 'step'.
    long long GruenRoh(const uint16_t* site, std::ptrdiff_t step) const;
    [[nodiscard]] int Begrenzt(long long v) const { return v < GwMin ? GwMin : v > GwMax ? GwMax : int(v); }
    [[nodiscard]] int Begrenzt(float v) const;
#if defined(__SSE2__)
    // GruenRoh of the four sites s, s + 2, s + 4 and s + 6 in 32-bit lanes,
    // the same operations in the same order as the scalar estimate. Reads
    // seven samples on from each of GruenRoh's reads. False when an estimate
    // leaves the range where 32-bit lanes give GruenRoh's value.
    [[nodiscard]] static bool GruenRohVier(const uint16_t* s, std::ptrdiff_t step, __m128i& e);
    __m128i BegrenztVier(__m128i v) const;
    // GruenHypothesen of the four cells from (q, p) on; false (nothing
    // written) when an estimate needs the scalar kernel.
    [[nodiscard]] bool GruenHypothesenVier(std::ptrdiff_t q, std::ptrdiff_t p);
    // Bit k set when the tone t[2k] lies further than 'schwelle' outside the
    // range of its two neighbours on either diagonal (MarkeBerechnen with
    // that threshold then finds a diagonal to move it along).
    [[nodiscard]] int AusserhalbVier(const uint16_t* t, int schwelle) const;
    // FarbeDiagonalKern at the sites g, g + 2, g + 4 and g + 6 with the
    // colours around x, x + 2, x + 4 and x + 6: every branch worked in all
    // lanes and the scalar kernel's one selected, so each lane sees the same
    // operations in the same order. The clamped estimates into v, the
    // residuals into r; false when a residual reaches 2^30 and needs the
    // scalar kernel.
    [[nodiscard]] bool FarbeDiagonalVier(const uint16_t* g, const uint16_t* x, int d, int e, __m128i& v, __m128i& r) const;
    // The same from the samples as floats: greens a (site), b (-d), c (+d),
    // colours xm (-e) and xp (+e). Inline, so that two calls on the same
    // greens or colours share what they have in common.
    [[nodiscard]] bool FarbeDiagonalWerte(__m128 a, __m128 b, __m128 c, __m128 xm, __m128 xp, __m128i& v, __m128i& r) const;
    // The D001 kernel's estimates of the four cells from (q, p) on for both
    // hypotheses of each site in 16-byte loads shared by the row and column
    // hypothesis (the samples of the one at even, of the other at odd
    // positions); false when a lane needs the scalar kernel.
    [[nodiscard]] bool TonDiagonalenVier(std::ptrdiff_t q, std::ptrdiff_t p, __m128i (&v)[2][4], __m128i (&r)[2][4]) const;
    [[nodiscard]] bool EndDiagonalenVier(std::ptrdiff_t p, __m128i (&v)[2][4], __m128i (&r)[2][4]) const;
    // Tones of both sites of the four cells from (q, p) on, as
    // TonHypothesen and TonEndgueltig with K's diagonal kernel give them,
    // through K's lane form of it; false (nothing written) when a lane
    // needs the scalar kernel.
    template <class K> bool TonHypothesenVier(std::ptrdiff_t q, std::ptrdiff_t p);
    template <class K> bool TonEndgueltigVier(std::ptrdiff_t p);
    // The lane forms of the tone steps' integer tails hold where estimates,
    // samples and tones stay in 0 .. 0xffff: every product and quotient is
    // then an exact integer in double lanes.
    bool TonLanesGenau() const { return GwMin >= 0 && GwMax <= 0xffff; }
    // Diagonalmittel of four lanes; residuals are >= 0.
    __m128i DiagonalmittelVier(__m128i vA, __m128i rA, __m128i vM, __m128i rM) const;
    // Anteile and AnteileMitVersatz of four triples in 0 .. 0xffff.
    static void AnteileVier(__m128i eins, __m128i zwei, __m128i g, __m128i& t2, __m128i& t3);
    void AnteileMitVersatzVier(__m128i eins, __m128i zwei, __m128i g, __m128i& r, __m128i& b) const;
    // FarbtonRichtungsWahl of four sites s, s + 2, s + 4, s + 6 from their
    // tones rh bh rv bv (each in 0 .. 0x7fff).
    void RichtungsWahlVier(std::ptrdiff_t s, __m128i rh, __m128i bh, __m128i rv, __m128i bv);
    // The lane tails of one row of four sites from pp on (its colours at
    // qq), given the estimates along the row's A and M diagonals, then the
    // column's (v, r in that order). In the second row (s = 1) the site's
    // own colour and the estimate swap places in the shares.
    void TonAnteileZeileVier(int s, std::ptrdiff_t qq, std::ptrdiff_t pp, const __m128i (&v)[4], const __m128i (&r)[4]);
    void TonWahlZeileVier(int s, std::ptrdiff_t pp, const __m128i (&v)[4], const __m128i (&r)[4]);
    // FarbwertAnpassung at m, m + 2, m + 4 and m + 6 (greens g, g + 2, ...),
    // lane by lane the scalar kernel's operations.
    __m128i FarbwertAnpassungVier(const uint16_t* m, const uint16_t* g, std::ptrdiff_t e, std::ptrdiff_t d) const;
    // GruenWichtung(p + 2k, p + 2k + 1) for k = 0..3, lane by lane the
    // scalar kernel's operations.
    __m128i GruenWichtungVier(std::ptrdiff_t p) const;
    // FarbBerechnungPixel at the four samples c1[0..3], g[0..3], c3[0..3]:
    // the integer quotients as exact double quotients truncated (all
    // operands stay below 2^48).
    void FarbBerechnungVier(uint16_t* c1, const uint16_t* g, uint16_t* c3) const;
    // FarbtonInterpolationPixel at t, t + 2, t + 4 and t + 6 (greens g, g + 2,
    // ...), its integer quotients as exact double quotients truncated; leaves
    // t[1], t[3], t[5] and t[7] as they are.
    void FarbtonInterpolationVier(uint16_t* t, const uint16_t* g) const;
    // The same for both colour planes t1 and t3 at once: the weights come
    // from the greens alone, so both share them and their divisors.
    void FarbtonInterpolationPaarVier(uint16_t* t1, uint16_t* t3, const uint16_t* g) const;
#endif
    // FarbeDiagonal's body, for the runs of the classes that keep it: inline,
    // the residual stays in a register between the four diagonals of a site.
    [[nodiscard]] int FarbeDiagonalKern(const uint16_t* g, const uint16_t* x, int d, int e);
    // Residual-weighted mean of two estimates.
    [[nodiscard]] int Gewichtet(int a, long long ra, int b, long long rb) const;
    // The mean of a site's two diagonal estimates, weighted by their
    // residuals where they have any.
    [[nodiscard]] int Diagonalmittel(int vA, long long rA, int vM, long long rM) const
    {
        return rA + rM < 1 ? (vA + vM) / 2 : Gewichtet(vA, rA, vM, rM);
    }
    // How far t0 lies outside the range of a and b.
    [[nodiscard]] static int Ueberschuss(int t0, int a, int b);
    [[nodiscard]] int MarkeBerechnen(const uint16_t* t, const uint16_t* g, int schwelle, bool& keine);
    // The colour-1 and colour-2 shares of a triple into t2 and t3.
    static void Anteile(long long eins, long long zwei, long long g, uint16_t& t2, uint16_t& t3);
    // Tones with the offset k.
    void AnteileMitVersatz(long long eins, long long zwei, long long g, int& r, int& b) const;
    [[nodiscard]] int GruenWichtung(std::ptrdiff_t p, std::ptrdiff_t v) const;
    [[nodiscard]] int GeometrieAufEbene(CI2Matrix* ebene);
    // The colour adaptation step: at both colour sites of every cell the
    // colour scaled along the row and along the column into W2.
    void FarbwertSchritt();
    // The colour values of every sample of the area from its tones.
    void FarbBerechnungSchritt();
    // The green weighting of every cell into 'ziel' at TL and BR; with
    // 'kopieren' the measured greens of the step source at TR and BL too.
    void GruenWichtungSchritt(uint16_t* ziel, bool kopieren);
    int GeometrieZurueck();

    // Source of the current step, its stride is bildSpalten.
    const uint16_t* quelle = nullptr;
    uint16_t* p1 = nullptr;
    uint16_t* p2 = nullptr;
    uint16_t* p3 = nullptr;
    int qDiagA = 0, qDiagM = 0, eDiagA = 0, eDiagM = 0;

    struct Gesichert {
        int bildSpalten, bildZeilen, bildSpalten2, qDiagA, qDiagM;
        int startZeile, startSpalte, ebeneStartZeile, ebeneStartSpalte;
        const uint16_t* quelle;
    } gesichert{};

    // Frees the scratch planes when a run ends, by any path.
    struct PufferWaechter {
        BMFarbinterpolationD001& o;
        ~PufferWaechter() { o.PufferFreigeben(); }
    };

    const float* kw = nullptr;
};

// Small helpers of the per-cell kernels, inline so the runs' templates fold
// them into their loops.

inline long long BMFarbinterpolationD001::Ganz(float v)
{
    if (v != v)
        return 0;
    if (v < -1e15f)
        return -1000000000000000LL;
    if (v > 1e15f)
        return 1000000000000000LL;
    return static_cast<long long>(v);
}

inline int BMFarbinterpolationD001::Begrenzt(float v) const
{
    if (!(v < float(GwMax) + 1.0f))
        return GwMax;
    if (v < float(GwMin))
        return GwMin;
    return int(v);
}

inline long long BMFarbinterpolationD001::GruenRoh(const uint16_t* s, std::ptrdiff_t step) const
{
    const int c = s[0], cm = s[-2 * step], cp = s[2 * step], gm = s[-step], gp = s[step];
    // The bias keeps the ratios of dark samples away from 0.
    const float C = float(c + 128), Cm = float(cm + 128), Cp = float(cp + 128);
    const float Gm = float(gm + 128), Gp = float(gp + 128);
    const float S2 = Gm + Gp;
    const float N = 4.0f * C * S2 + 2.0f * (C + Cm) * Gm + 2.0f * (C + Cp) * Gp;
    long long e;
    // Green fitted against colour where the colour is the smoother of the
    // two along the line, colour against green otherwise.
    if (std::max(std::abs(c - cm), std::abs(c - cp)) < std::abs(gp - gm)) {
        const float D = 8.0f * C * C + (C + Cm) * (C + Cm) + (C + Cp) * (C + Cp);
        e = D != 0.0f ? Ganz(N * C / D) : (gm + 128 + gp + 128) >> 1;
    } else {
        e = N != 0.0f ? Ganz((2.0f * S2 * S2 + 4.0f * Gm * Gm + 4.0f * Gp * Gp) * C / N) : (gm + 128 + gp + 128) >> 1;
    }
    return e - 128;
}

inline int BMFarbinterpolationD001::Gewichtet(int a, long long ra, int b, long long rb) const
{
    // a is weighted by b's residual; 64-bit because residuals of wild
    // estimates exceed what a 32-bit product holds.
    return int(float(b * ra + a * rb) * Kehrwert(ra + rb));
}

inline void BMFarbinterpolationD001::Anteile(long long eins, long long zwei, long long g, uint16_t& t2, uint16_t& t3)
{
    const long long summe = eins + g + zwei;
    if (summe <= 0) {
        t2 = t3 = 0;
        return;
    }
    t2 = uint16_t(eins * kTonSkala / summe);
    t3 = uint16_t(zwei * kTonSkala / summe);
}

inline void BMFarbinterpolationD001::AnteileMitVersatz(long long eins, long long zwei, long long g, int& r,
                                                       int& b) const
{
    const long long k = versatz;
    const long long summe = eins + g + zwei + 3 * k;
    r = int((eins + k) * kTonSkala / summe);
    b = int((zwei + k) * kTonSkala / summe);
}

inline int BMFarbinterpolationD001::FarbeDiagonalKern(const uint16_t* g, const uint16_t* x, int d, int e)
{
    const float a = g[0], b = g[-d], c = g[d], xm = x[-e], xp = x[e];
    float v;
    if (b != c && std::min(b, c) <= a && a <= std::max(b, c)) {
        v = (a - b) / (c - b) * (xp - xm) + xm;
    } else if (b == c) {
        v = b > 0 ? a + a * ((xp - c) / c + (xm - b) / b) / 2.0f : (xm + xp) / 2.0f;
    } else if (b > 0 && c > 0) {
        const float relp = (xp - c) / c, relm = (xm - b) / b;
        const float wb = std::fabs(a - b), wc = std::fabs(a - c);
        v = wb + wc != 0.0f ? a + a * (wb * relp + wc * relm) / (wb + wc) : a + a * (relp + relm) / 2.0f;
    } else if (b > 0) {
        v = a + a * ((xm - b) / b);
    } else if (c > 0) {
        v = a + a * ((xp - c) / c);
    } else {
        v = 0.0f;
    }
    letzterRest = Ganz(std::fabs(xp - xm)) + Ganz(std::fabs(xm + xp - 2.0f * v));
    return Begrenzt(v);
}

#if defined(__SSE2__)

inline bool BMFarbinterpolationD001::GruenRohVier(const uint16_t* s, std::ptrdiff_t step, __m128i& e)
{
    using namespace dstellen;
    const __m128i c = Jede2(s), cm = Jede2(s - 2 * step), cp = Jede2(s + 2 * step);
    const __m128i gm = Jede2(s - step), gp = Jede2(s + step);
    const __m128i bias = _mm_set1_epi32(128);
    auto f = [&](__m128i v) { return _mm_cvtepi32_ps(_mm_add_epi32(v, bias)); };
    const __m128 C = f(c), Cm = f(cm), Cp = f(cp), Gm = f(gm), Gp = f(gp);
    const __m128 zwei = _mm_set1_ps(2.0f), vier = _mm_set1_ps(4.0f), acht = _mm_set1_ps(8.0f);
    const __m128 S2 = _mm_add_ps(Gm, Gp), CCm = _mm_add_ps(C, Cm), CCp = _mm_add_ps(C, Cp);
    const __m128 N = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_mul_ps(vier, C), S2), _mm_mul_ps(_mm_mul_ps(zwei, CCm), Gm)),
                                _mm_mul_ps(_mm_mul_ps(zwei, CCp), Gp));
    const __m128 D = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_mul_ps(acht, C), C), _mm_mul_ps(CCm, CCm)), _mm_mul_ps(CCp, CCp));
    const __m128 M = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_mul_ps(zwei, S2), S2), _mm_mul_ps(_mm_mul_ps(vier, Gm), Gm)),
                                _mm_mul_ps(_mm_mul_ps(vier, Gp), Gp));
    const __m128i am = Betrag(_mm_sub_epi32(c, cm)), ap = Betrag(_mm_sub_epi32(c, cp));
    const __m128i farbe = Waehle(_mm_cmpgt_epi32(am, ap), am, ap);
    const __m128 glatt = _mm_castsi128_ps(_mm_cmplt_epi32(farbe, Betrag(_mm_sub_epi32(gp, gm))));
    const __m128 nenner = Waehle(glatt, D, N);
    const __m128 q = _mm_div_ps(Waehle(glatt, _mm_mul_ps(N, C), _mm_mul_ps(M, C)), nenner);
    const __m128 null = _mm_cmpeq_ps(nenner, _mm_setzero_ps());
    const __m128 betrag = _mm_and_ps(q, _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff)));
    if (_mm_movemask_ps(_mm_andnot_ps(null, _mm_cmpnlt_ps(betrag, _mm_set1_ps(1073741824.0f)))) != 0)
        return false;
    const __m128i ersatz = _mm_srai_epi32(_mm_add_epi32(_mm_add_epi32(gm, bias), _mm_add_epi32(gp, bias)), 1);
    e = _mm_sub_epi32(Waehle(_mm_castps_si128(null), ersatz, _mm_cvttps_epi32(q)), bias);
    return true;
}

inline __m128i BMFarbinterpolationD001::BegrenztVier(__m128i v) const
{
    using namespace dstellen;
    const __m128i lo = _mm_set1_epi32(GwMin), hi = _mm_set1_epi32(GwMax);
    return Waehle(_mm_cmplt_epi32(v, lo), lo, Waehle(_mm_cmpgt_epi32(v, hi), hi, v));
}

inline bool BMFarbinterpolationD001::GruenHypothesenVier(std::ptrdiff_t q, std::ptrdiff_t p)
{
    const std::ptrdiff_t qs = bildSpalten, qb = q + qs + 1, pb = p + ebeneSpalten + 1;
    __m128i h, v, hb, vb;
    if (!GruenRohVier(quelle + q, 1, h) || !GruenRohVier(quelle + q, qs, v) || !GruenRohVier(quelle + qb, 1, hb) ||
        !GruenRohVier(quelle + qb, qs, vb))
        return false;
    // Horizontal and vertical estimates alternate along the row: the low
    // half of each 32-bit lane takes the one, the high half the other.
    const __m128i maske = _mm_set1_epi32(0xffff);
    auto paar = [&](__m128i a, __m128i b) {
        return _mm_or_si128(_mm_and_si128(BegrenztVier(a), maske), _mm_slli_epi32(BegrenztVier(b), 16));
    };
    uint16_t* w = w1->data;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(w + p), paar(h, v));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(w + pb), paar(hb, vb));
    return true;
}
inline int BMFarbinterpolationD001::AusserhalbVier(const uint16_t* t, int schwelle) const
{
    using namespace dstellen;
    const __m128i t0 = Jede2(t), grenze = _mm_set1_epi32(schwelle), null = _mm_setzero_si128();
    // Ueberschuss in lanes: how far t0 lies above the larger or below the
    // smaller neighbour.
    auto ausserhalb = [&](std::ptrdiff_t d) {
        const __m128i a = Jede2(t - d), b = Jede2(t + d);
        const __m128i groesser = _mm_cmpgt_epi32(a, b);
        const __m128i hi = Waehle(groesser, a, b), lo = Waehle(groesser, b, a);
        const __m128i x = Waehle(_mm_cmpgt_epi32(t0, hi), _mm_sub_epi32(t0, hi),
                                 Waehle(_mm_cmplt_epi32(t0, lo), _mm_sub_epi32(lo, t0), null));
        return _mm_cmpgt_epi32(x, grenze);
    };
    return _mm_movemask_ps(_mm_castsi128_ps(_mm_or_si128(ausserhalb(eDiagA), ausserhalb(eDiagM))));
}
inline bool BMFarbinterpolationD001::FarbeDiagonalVier(const uint16_t* g, const uint16_t* x, int d, int e, __m128i& v,
                                                       __m128i& r) const
{
    using namespace dstellen;
    auto f = [](const uint16_t* z) { return _mm_cvtepi32_ps(Jede2(z)); };
    return FarbeDiagonalWerte(f(g), f(g - d), f(g + d), f(x - e), f(x + e), v, r);
}

inline bool BMFarbinterpolationD001::FarbeDiagonalWerte(__m128 a, __m128 b, __m128 c, __m128 xm, __m128 xp, __m128i& v,
                                                        __m128i& r) const
{
    using namespace dstellen;
    const __m128 null = _mm_setzero_ps(), halb = _mm_set1_ps(0.5f);
    const __m128 betrag = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    const __m128 mitte = _mm_add_ps(_mm_mul_ps(_mm_div_ps(_mm_sub_ps(a, b), _mm_sub_ps(c, b)), _mm_sub_ps(xp, xm)), xm);
    const __m128 gl = _mm_cmpeq_ps(b, c);
    const __m128 drin =
        _mm_andnot_ps(gl, _mm_and_ps(_mm_cmple_ps(_mm_min_ps(b, c), a), _mm_cmple_ps(a, _mm_max_ps(b, c))));
    __m128 w = mitte;
    // Mostly the green lies between its two diagonal neighbours in every
    // lane, and the other branches need not be worked at all.
    if (_mm_movemask_ps(drin) != 0xf) {
        // Halving is exact, so * 0.5 rounds as / 2 does. Lanes a branch
        // does not take may divide by 0; the selection drops what they
        // hold.
        const __m128 relp = _mm_div_ps(_mm_sub_ps(xp, c), c);
        const __m128 relm = _mm_div_ps(_mm_sub_ps(xm, b), b);
        const __m128 gleich = _mm_add_ps(a, _mm_mul_ps(_mm_mul_ps(a, _mm_add_ps(relp, relm)), halb));
        const __m128 mittel = _mm_mul_ps(_mm_add_ps(xm, xp), halb);
        const __m128 wb = _mm_and_ps(_mm_sub_ps(a, b), betrag), wc = _mm_and_ps(_mm_sub_ps(a, c), betrag);
        const __m128 s = _mm_add_ps(wb, wc);
        const __m128 gew =
            _mm_add_ps(a, _mm_div_ps(_mm_mul_ps(a, _mm_add_ps(_mm_mul_ps(wb, relp), _mm_mul_ps(wc, relm))), s));
        const __m128 nurB = _mm_add_ps(a, _mm_mul_ps(a, relm));
        const __m128 nurC = _mm_add_ps(a, _mm_mul_ps(a, relp));
        const __m128 bPos = _mm_cmpgt_ps(b, null), cPos = _mm_cmpgt_ps(c, null);
        w = _mm_and_ps(cPos, nurC);
        w = Waehle(bPos, nurB, w);
        w = Waehle(_mm_and_ps(bPos, cPos), Waehle(_mm_cmpneq_ps(s, null), gew, gleich), w);
        w = Waehle(gl, Waehle(bPos, gleich, mittel), w);
        w = Waehle(drin, mitte, w);
    }
    const __m128 rest = _mm_and_ps(_mm_sub_ps(_mm_add_ps(xm, xp), _mm_mul_ps(_mm_set1_ps(2.0f), w)), betrag);
    if (_mm_movemask_ps(_mm_cmpnlt_ps(rest, _mm_set1_ps(1073741824.0f))) != 0)
        return false;
    r = _mm_add_epi32(_mm_cvttps_epi32(_mm_and_ps(_mm_sub_ps(xp, xm), betrag)), _mm_cvttps_epi32(rest));
    const __m128i lo = _mm_set1_epi32(GwMin), hi = _mm_set1_epi32(GwMax);
    const __m128i oben = _mm_castps_si128(_mm_cmpnlt_ps(w, _mm_set1_ps(float(GwMax) + 1.0f)));
    const __m128i unten = _mm_castps_si128(_mm_cmplt_ps(w, _mm_set1_ps(float(GwMin))));
    v = Waehle(oben, hi, Waehle(unten, lo, _mm_cvttps_epi32(w)));
    return true;
}

namespace dstellen {

// Two int lanes widened to double: the low pair and the high pair.
struct Doppel {
    __m128d lo, hi;
};
inline Doppel Doppelt(__m128i v) { return {_mm_cvtepi32_pd(v), _mm_cvtepi32_pd(Hoch(v))}; }
// Truncated to int lanes again.
inline __m128i Gekuerzt(__m128d lo, __m128d hi) { return _mm_unpacklo_epi64(_mm_cvttpd_epi32(lo), _mm_cvttpd_epi32(hi)); }
// 1 / b of two double lanes, for Quotient.
struct Teiler {
    __m128d lo, hi;
    explicit Teiler(const Doppel& b)
        : lo(_mm_div_pd(_mm_set1_pd(1.0), b.lo)), hi(_mm_div_pd(_mm_set1_pd(1.0), b.hi))
    {
    }
};
// a / b truncated, for integers a >= 0 and b >= 1 with a + b < 2^50, from
// k = 1 / b: with a / b = q + f, f either 0 or in [1 / b, 1 - 1 / b], the
// product (a + 1/2) * k lies within (q + 1) * 2^-51 of q + f + 1 / (2b),
// far closer than 1 / (2b), so it truncates to q. Divisors shared by
// several quotients then cost one division.
inline __m128i Quotient(const Doppel& a, const Teiler& k)
{
    const __m128d halb = _mm_set1_pd(0.5);
    return Gekuerzt(_mm_mul_pd(_mm_add_pd(a.lo, halb), k.lo), _mm_mul_pd(_mm_add_pd(a.hi, halb), k.hi));
}

}  // namespace dstellen

inline __m128i BMFarbinterpolationD001::DiagonalmittelVier(__m128i vA, __m128i rA, __m128i vM, __m128i rM) const
{
    using namespace dstellen;
    // Both residuals are >= 0: their sum is below 1 only when both are 0.
    const __m128i keine = _mm_cmpeq_epi32(_mm_or_si128(rA, rM), _mm_setzero_si128());
    const __m128i x = _mm_add_epi32(vA, vM);
    const __m128i mittel = _mm_srai_epi32(_mm_sub_epi32(x, _mm_srai_epi32(x, 31)), 1);
    // vM * rA + vA * rM and rA + rM are exact in double (below 2^49), so
    // they round to float as the 64-bit integers do; 1 / (rA + rM) rounded
    // once to float is the table's entry.
    const Doppel a = Doppelt(vA), ra = Doppelt(rA), b = Doppelt(vM), rb = Doppelt(rM);
    auto halbe = [](__m128d a1, __m128d ra1, __m128d b1, __m128d rb1) {
        const __m128d z = _mm_add_pd(_mm_mul_pd(b1, ra1), _mm_mul_pd(a1, rb1));
        const __m128d k = _mm_div_pd(_mm_set1_pd(1.0), _mm_add_pd(ra1, rb1));
        return _mm_mul_ps(_mm_cvtpd_ps(z), _mm_cvtpd_ps(k));
    };
    const __m128 gew = _mm_movelh_ps(halbe(a.lo, ra.lo, b.lo, rb.lo), halbe(a.hi, ra.hi, b.hi, rb.hi));
    return Waehle(keine, mittel, _mm_cvttps_epi32(gew));
}

inline void BMFarbinterpolationD001::AnteileVier(__m128i eins, __m128i zwei, __m128i g, __m128i& t2, __m128i& t3)
{
    using namespace dstellen;
    const __m128i summe = _mm_add_epi32(_mm_add_epi32(eins, g), zwei);
    const __m128i keine = _mm_cmplt_epi32(summe, _mm_set1_epi32(1));
    const Doppel s = Doppelt(Waehle(keine, _mm_set1_epi32(1), summe));
    const __m128d skala = _mm_set1_pd(double(kTonSkala));
    auto zaehler = [&](__m128i v) {
        const Doppel d = Doppelt(v);
        return Doppel{_mm_mul_pd(d.lo, skala), _mm_mul_pd(d.hi, skala)};
    };
    const Teiler k(s);
    t2 = _mm_andnot_si128(keine, Quotient(zaehler(eins), k));
    t3 = _mm_andnot_si128(keine, Quotient(zaehler(zwei), k));
}

inline void BMFarbinterpolationD001::AnteileMitVersatzVier(__m128i eins, __m128i zwei, __m128i g, __m128i& r,
                                                           __m128i& b) const
{
    using namespace dstellen;
    // With the offset the sum is at least 3; the numerators stay below 2^47.
    const __m128d k = _mm_set1_pd(double(versatz)), skala = _mm_set1_pd(double(kTonSkala));
    const Doppel e = Doppelt(eins), z = Doppelt(zwei), gr = Doppelt(g);
    const __m128d k3 = _mm_mul_pd(k, _mm_set1_pd(3.0));
    const Doppel s{_mm_add_pd(_mm_add_pd(_mm_add_pd(e.lo, gr.lo), z.lo), k3),
                   _mm_add_pd(_mm_add_pd(_mm_add_pd(e.hi, gr.hi), z.hi), k3)};
    const Teiler ks(s);
    r = Quotient({_mm_mul_pd(_mm_add_pd(e.lo, k), skala), _mm_mul_pd(_mm_add_pd(e.hi, k), skala)}, ks);
    b = Quotient({_mm_mul_pd(_mm_add_pd(z.lo, k), skala), _mm_mul_pd(_mm_add_pd(z.hi, k), skala)}, ks);
}

inline void BMFarbinterpolationD001::RichtungsWahlVier(std::ptrdiff_t s, __m128i rh, __m128i bh, __m128i rv, __m128i bv)
{
    using namespace dstellen;
    const __m128i dh = Betrag(_mm_sub_epi32(rh, bh)), dv = Betrag(_mm_sub_epi32(rv, bv));
    const __m128i d = _mm_add_epi32(dh, dv);
    const __m128i keine = _mm_cmpeq_epi32(d, _mm_setzero_si128());
    // Products below 2^30: exact in double, as are the quotients truncated.
    const Doppel n = Doppelt(Waehle(keine, _mm_set1_epi32(1), d));
    const Doppel Dh = Doppelt(dh), Dv = Doppelt(dv);
    auto summe = [&](__m128i x, const Doppel& wx, __m128i y, const Doppel& wy) {
        const Doppel X = Doppelt(x), Y = Doppelt(y);
        return Doppel{_mm_add_pd(_mm_mul_pd(X.lo, wx.lo), _mm_mul_pd(Y.lo, wy.lo)),
                      _mm_add_pd(_mm_mul_pd(X.hi, wx.hi), _mm_mul_pd(Y.hi, wy.hi))};
    };
    const Teiler kn(n);
    const __m128i eins = Waehle(keine, rh, Quotient(summe(rv, Dh, rh, Dv), kn));
    const __m128i drei = Waehle(keine, bh, Quotient(summe(bh, Dv, bv, Dh), kn));
    // Only the sites' own samples change: the others between them are
    // written back as they are.
    const __m128i maske = _mm_set1_epi32(0xffff);
    for (auto [ebene, v] : {std::pair{p1 + s, eins}, std::pair{p3 + s, drei}}) {
        __m128i* z = reinterpret_cast<__m128i*>(ebene);
        _mm_storeu_si128(z, _mm_or_si128(_mm_andnot_si128(maske, _mm_loadu_si128(z)), _mm_and_si128(v, maske)));
    }
}

namespace dstellen {

// The samples at p, p + 2, p + 4, p + 6 and at p + 1, p + 3, p + 5, p + 7
// as floats, from one load.
inline void Paarweise(const uint16_t* p, __m128& gerade, __m128& ungerade)
{
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    gerade = _mm_cvtepi32_ps(_mm_and_si128(v, _mm_set1_epi32(0xffff)));
    ungerade = _mm_cvtepi32_ps(_mm_srli_epi32(v, 16));
}

}  // namespace dstellen

inline bool BMFarbinterpolationD001::TonDiagonalenVier(std::ptrdiff_t q, std::ptrdiff_t p, __m128i (&v)[2][4],
                                                       __m128i (&r)[2][4]) const
{
    using namespace dstellen;
    const std::ptrdiff_t qs = bildSpalten, es = ebeneSpalten;
    const uint16_t* g = w1->data;
    for (int s = 0; s < 2; ++s) {
        const std::ptrdiff_t qq = s ? q + qs + 1 : q, pp = s ? p + es + 1 : p;
        const uint16_t* x = quelle + qq;
        // The row greens at the sites, the column greens one on; both
        // hypotheses read the same colours.
        __m128 ah, av;
        Paarweise(g + pp, ah, av);
        for (int k = 0; k < 2; ++k) {
            const int d = k ? eDiagM : eDiagA, e = k ? qDiagM : qDiagA;
            __m128 bh, bv, ch, cv;
            Paarweise(g + pp - d, bh, bv);
            Paarweise(g + pp + d, ch, cv);
            const __m128 xm = _mm_cvtepi32_ps(Jede2(x - e)), xp = _mm_cvtepi32_ps(Jede2(x + e));
            if (!FarbeDiagonalWerte(ah, bh, ch, xm, xp, v[s][k], r[s][k]) ||
                !FarbeDiagonalWerte(av, bv, cv, xm, xp, v[s][k + 2], r[s][k + 2]))
                return false;
        }
    }
    return true;
}

inline bool BMFarbinterpolationD001::EndDiagonalenVier(std::ptrdiff_t p, __m128i (&v)[2][4], __m128i (&r)[2][4]) const
{
    using namespace dstellen;
    const std::ptrdiff_t es = ebeneSpalten;
    const uint16_t* a = w2->data;
    for (int s = 0; s < 2; ++s) {
        const std::ptrdiff_t pp = s ? p + es + 1 : p;
        const uint16_t* g = p2 + pp;
        const __m128 g0 = _mm_cvtepi32_ps(Jede2(g));
        // Both hypotheses share the greens; the adapted colours of the row
        // one sit at the sites, those of the column one next to them.
        for (int k = 0; k < 2; ++k) {
            const int d = k ? eDiagM : eDiagA;
            const __m128 gm = _mm_cvtepi32_ps(Jede2(g - d)), gp = _mm_cvtepi32_ps(Jede2(g + d));
            __m128 xmh, xmv, xph, xpv;
            Paarweise(a + pp - d, xmh, xmv);
            Paarweise(a + pp + d, xph, xpv);
            if (!FarbeDiagonalWerte(g0, gm, gp, xmh, xph, v[s][k], r[s][k]) ||
                !FarbeDiagonalWerte(g0, gm, gp, xmv, xpv, v[s][k + 2], r[s][k + 2]))
                return false;
        }
    }
    return true;
}

template <class K> bool BMFarbinterpolationD001::TonHypothesenVier(std::ptrdiff_t q, std::ptrdiff_t p)
{
    if (!TonLanesGenau())
        return false;
    const std::ptrdiff_t qs = bildSpalten, es = ebeneSpalten;
    const uint16_t* g = w1->data;
    __m128i v[2][4], r[2][4];
    // D001's own kernel in the loads both hypotheses share.
    using Kern = int (BMFarbinterpolationD001::*)(const uint16_t*, const uint16_t*, int, int);
    if constexpr (std::is_same_v<decltype(&K::FarbeDiagonal), Kern>) {
        if (!TonDiagonalenVier(q, p, v, r))
            return false;
    } else {
        for (int s = 0; s < 2; ++s) {
            const std::ptrdiff_t qq = s ? q + qs + 1 : q, pp = s ? p + es + 1 : p;
            // hA, hM, vA, vM: the row and column greens along both diagonals.
            const uint16_t* gs[4] = {g + pp, g + pp, g + pp + 1, g + pp + 1};
            const int d[4] = {eDiagA, eDiagM, eDiagA, eDiagM}, e[4] = {qDiagA, qDiagM, qDiagA, qDiagM};
#pragma GCC unroll 4
            for (int k = 0; k < 4; ++k)
                if (!static_cast<const K*>(this)->K::FarbeDiagonalVier(gs[k], quelle + qq, d[k], e[k], v[s][k],
                                                                        r[s][k]))
                    return false;
        }
    }
    for (int s = 0; s < 2; ++s)
        TonAnteileZeileVier(s, s ? q + qs + 1 : q, s ? p + es + 1 : p, v[s], r[s]);
    return true;
}

template <class K> bool BMFarbinterpolationD001::TonEndgueltigVier(std::ptrdiff_t p)
{
    if (!TonLanesGenau())
        return false;
    const std::ptrdiff_t es = ebeneSpalten;
    const uint16_t* a = w2->data;
    __m128i v[2][4], r[2][4];
    // D001's own kernel in the loads both hypotheses share.
    using Kern = int (BMFarbinterpolationD001::*)(const uint16_t*, const uint16_t*, int, int);
    if constexpr (std::is_same_v<decltype(&K::FarbeDiagonal), Kern>) {
        if (!EndDiagonalenVier(p, v, r))
            return false;
    } else {
        for (int s = 0; s < 2; ++s) {
            const std::ptrdiff_t pp = s ? p + es + 1 : p;
            // The adapted colours beside the green: at the site for the row
            // hypothesis, one on for the column one.
            const uint16_t* xs[4] = {a + pp, a + pp, a + pp + 1, a + pp + 1};
            const int d[4] = {eDiagA, eDiagM, eDiagA, eDiagM};
#pragma GCC unroll 4
            for (int k = 0; k < 4; ++k)
                if (!static_cast<const K*>(this)->K::FarbeDiagonalVier(p2 + pp, xs[k], d[k], d[k], v[s][k], r[s][k]))
                    return false;
        }
    }
    for (int s = 0; s < 2; ++s)
        TonWahlZeileVier(s, s ? p + es + 1 : p, v[s], r[s]);
    return true;
}
inline void BMFarbinterpolationD001::TonAnteileZeileVier(int s, std::ptrdiff_t qq, std::ptrdiff_t pp,
                                                         const __m128i (&v)[4], const __m128i (&r)[4])
{
    const __m128i eigen = dstellen::Jede2(quelle + qq);
    const __m128i h = DiagonalmittelVier(v[0], r[0], v[1], r[1]);
    const __m128i w = DiagonalmittelVier(v[2], r[2], v[3], r[3]);
    // The row greens sit at the sites, the column greens one on: the low
    // and high halves of the lanes, so the shares of both hypotheses fill
    // all eight samples from pp on.
    const __m128i gruen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w1->data + pp));
    const __m128i gh = _mm_and_si128(gruen, _mm_set1_epi32(0xffff)), gv = _mm_srli_epi32(gruen, 16);
    __m128i t2h, t3h, t2v, t3v;
    if (!s) {
        AnteileVier(eigen, h, gh, t2h, t3h);
        AnteileVier(eigen, w, gv, t2v, t3v);
    } else {
        AnteileVier(h, eigen, gh, t2h, t3h);
        AnteileVier(w, eigen, gv, t2v, t3v);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(w2->data + pp), _mm_or_si128(t2h, _mm_slli_epi32(t2v, 16)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(w3->data + pp), _mm_or_si128(t3h, _mm_slli_epi32(t3v, 16)));
}
inline void BMFarbinterpolationD001::TonWahlZeileVier(int s, std::ptrdiff_t pp, const __m128i (&v)[4],
                                                      const __m128i (&r)[4])
{
    const __m128i gruen = dstellen::Jede2(p2 + pp);
    const __m128i h = DiagonalmittelVier(v[0], r[0], v[1], r[1]);
    const __m128i w = DiagonalmittelVier(v[2], r[2], v[3], r[3]);
    // The adapted colours beside the greens, at the site and one on.
    const __m128i farbe = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w2->data + pp));
    const __m128i ah = _mm_and_si128(farbe, _mm_set1_epi32(0xffff)), av = _mm_srli_epi32(farbe, 16);
    __m128i rh, bh, rv, bv;
    if (!s) {
        AnteileMitVersatzVier(ah, h, gruen, rh, bh);
        AnteileMitVersatzVier(av, w, gruen, rv, bv);
    } else {
        AnteileMitVersatzVier(h, ah, gruen, rh, bh);
        AnteileMitVersatzVier(w, av, gruen, rv, bv);
    }
    RichtungsWahlVier(pp, rh, bh, rv, bv);
}
inline __m128i BMFarbinterpolationD001::FarbwertAnpassungVier(const uint16_t* m, const uint16_t* g, std::ptrdiff_t e,
                                                              std::ptrdiff_t d) const
{
    using namespace dstellen;
    alignas(16) int im[4], ip[4], iw[4];
    const __m128i gm = Jede2(g - d), gp = Jede2(g + d), g0 = Jede2(g);
    const __m128i wm = Betrag(_mm_sub_epi32(g0, gm)), wp = Betrag(_mm_sub_epi32(g0, gp)), w = _mm_add_epi32(wm, wp);
    _mm_store_si128(reinterpret_cast<__m128i*>(im), Jede2(m - e));
    _mm_store_si128(reinterpret_cast<__m128i*>(ip), Jede2(m + e));
    _mm_store_si128(reinterpret_cast<__m128i*>(iw), w);
    auto tabelle = [&](const int* j) { return _mm_setr_ps(kw[j[0]], kw[j[1]], kw[j[2]], kw[j[3]]); };
    const __m128 rm = _mm_mul_ps(_mm_cvtepi32_ps(gm), tabelle(im));
    const __m128 rp = _mm_mul_ps(_mm_cvtepi32_ps(gp), tabelle(ip));
    const __m128 gewichtet = _mm_mul_ps(_mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(wm), rp), _mm_mul_ps(_mm_cvtepi32_ps(wp), rm)),
                                        tabelle(iw));
    const __m128 mittel = _mm_mul_ps(_mm_add_ps(rm, rp), _mm_set1_ps(0.5f));
    const __m128 verhaeltnis = Waehle(_mm_castsi128_ps(_mm_cmplt_epi32(w, _mm_set1_epi32(1))), mittel, gewichtet);
    const __m128 x = _mm_mul_ps(_mm_cvtepi32_ps(Jede2(m)), verhaeltnis);
    const __m128i lo = _mm_set1_epi32(GwMin), hi = _mm_set1_epi32(GwMax);
    const __m128i oben = _mm_castps_si128(_mm_cmpnlt_ps(x, _mm_set1_ps(float(GwMax) + 1.0f)));
    const __m128i unten = _mm_castps_si128(_mm_cmplt_ps(x, _mm_set1_ps(float(GwMin))));
    return Waehle(oben, hi, Waehle(unten, lo, _mm_cvttps_epi32(x)));
}
inline __m128i BMFarbinterpolationD001::GruenWichtungVier(std::ptrdiff_t p) const
{
    using namespace dstellen;
    const std::ptrdiff_t zeile = 2 * std::ptrdiff_t(ebeneSpalten), v = p + 1;
    auto variation = [](const uint16_t* t, std::ptrdiff_t d) {
        const __m128i a = Jede2(t - d), m = Jede2(t), b = Jede2(t + d);
        return _mm_add_epi32(Betrag(_mm_sub_epi32(b, a)), Betrag(_mm_sub_epi32(_mm_add_epi32(a, b), _mm_add_epi32(m, m))));
    };
    const uint16_t* t2 = w2->data;
    const uint16_t* t3 = w3->data;
    const uint16_t* g = w1->data;
    const __m128i h = _mm_add_epi32(variation(t2 + p, 2), variation(t3 + p, 2));
    const __m128i vv = _mm_add_epi32(variation(t2 + v, zeile), variation(t3 + v, zeile));
    const __m128i gp = Jede2(g + p), gv = Jede2(g + v), summe = _mm_add_epi32(h, vv);
    // The products in double are the exact integers the scalar kernel
    // forms in 64 bits, so they round to the same float; the reciprocal is
    // the table's value, 1 / i rounded once from double.
    const __m128i keine = _mm_cmplt_epi32(summe, _mm_set1_epi32(1));
    const Doppel a = Doppelt(gp), b = Doppelt(vv), c = Doppelt(gv), d = Doppelt(h);
    const Doppel s = Doppelt(Waehle(keine, _mm_set1_epi32(1), summe));
    auto halbe = [](__m128d a1, __m128d b1, __m128d c1, __m128d d1, __m128d s1) {
        const __m128d zaehler = _mm_add_pd(_mm_mul_pd(a1, b1), _mm_mul_pd(c1, d1));
        const __m128d kehrwert = _mm_div_pd(_mm_set1_pd(1.0), s1);
        return _mm_mul_ps(_mm_cvtpd_ps(zaehler), _mm_cvtpd_ps(kehrwert));
    };
    const __m128 lo = halbe(a.lo, b.lo, c.lo, d.lo, s.lo), hi = halbe(a.hi, b.hi, c.hi, d.hi, s.hi);
    const __m128i gewichtet = _mm_cvttps_epi32(_mm_movelh_ps(lo, hi));
    return Waehle(keine, _mm_srai_epi32(_mm_add_epi32(gp, gv), 1), gewichtet);
}
inline void BMFarbinterpolationD001::FarbBerechnungVier(uint16_t* c1, const uint16_t* g, uint16_t* c3) const
{
    const __m128i null = _mm_setzero_si128();
    auto lade = [&](const uint16_t* z) {
        return _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(z)), null);
    };
    const __m128i r = lade(c1), b = lade(c3), gr = lade(g);
    const __m128d s = _mm_set1_pd(double(kTonSkala)), grenze = _mm_set1_pd(double(std::max(intensitaetsGrenze, 0)));
    const __m128d lo = _mm_set1_pd(double(GwMin));
    const __m128d hiPlus = _mm_set1_pd(double(GwMax) + 1.0), drei = _mm_set1_pd(3.0);
    // The shares of the colour sum as dstellen::Quotient forms them: their
    // products stay below 2^49, and a value y >= 0 that truncates to q lies
    // below an integer bound exactly when q does, so the clamps below see
    // what the integer quotients would give.
    const __m128d halb = _mm_set1_pd(0.5), kehr = _mm_set1_pd(1.0 / double(kTonSkala));
    const __m128i loI = _mm_set1_epi32(GwMin), hiI = _mm_set1_epi32(GwMax);
    // A quotient x >= 0 truncates below GwMin exactly when x < GwMin, above
    // GwMax exactly when x >= GwMax + 1.
    auto begrenzt = [&](__m128d x) {
        const __m128i unten = _mm_castpd_si128(_mm_cmplt_pd(x, lo));
        const __m128i oben = _mm_castpd_si128(_mm_cmpge_pd(x, hiPlus));
        // Two lanes' masks from 64 to 32 bits.
        const __m128i u = _mm_shuffle_epi32(unten, 0x08), o = _mm_shuffle_epi32(oben, 0x08);
        return dstellen::Waehle(u, loI, dstellen::Waehle(o, hiI, _mm_cvttpd_epi32(x)));
    };
    auto halbe = [&](__m128i ri, __m128i bi, __m128i gi, __m128i& eins, __m128i& zwei) {
        const __m128d R = _mm_cvtepi32_pd(ri), B = _mm_cvtepi32_pd(bi), G = _mm_cvtepi32_pd(gi);
        const __m128d rb = _mm_add_pd(R, B);
        const __m128d teil = _mm_cvtepi32_pd(_mm_cvttpd_epi32(_mm_div_pd(_mm_mul_pd(s, G), _mm_sub_pd(s, rb))));
        const __m128d m = _mm_cmplt_pd(rb, s);
        __m128d summe = _mm_or_pd(_mm_and_pd(m, teil), _mm_andnot_pd(m, _mm_mul_pd(drei, G)));
        summe = _mm_min_pd(summe, _mm_add_pd(G, grenze));
        eins = begrenzt(_mm_mul_pd(_mm_add_pd(_mm_mul_pd(summe, R), halb), kehr));
        zwei = begrenzt(_mm_mul_pd(_mm_add_pd(_mm_mul_pd(summe, B), halb), kehr));
    };
    __m128i e0, z0, e1, z1;
    halbe(r, b, gr, e0, z0);
    halbe(_mm_srli_si128(r, 8), _mm_srli_si128(b, 8), _mm_srli_si128(gr, 8), e1, z1);
    // The low 16 bits of each value, as the scalar kernel's conversion
    // keeps them, through a signed pack of their sign-extended form.
    auto niedrig = [](__m128i a, __m128i c) {
        const __m128i v = _mm_unpacklo_epi64(a, c);
        const __m128i x = _mm_srai_epi32(_mm_slli_epi32(v, 16), 16);
        return _mm_packs_epi32(x, x);
    };
    _mm_storel_epi64(reinterpret_cast<__m128i*>(c1), niedrig(e0, e1));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(c3), niedrig(z0, z1));
}
inline void BMFarbinterpolationD001::FarbtonInterpolationVier(uint16_t* t, const uint16_t* g) const
{
    using namespace dstellen;
    const std::ptrdiff_t es = ebeneSpalten;
    const __m128i g0 = Jede2(g);
    struct Summe {
        __m128d lo, hi;
    };
    auto doppelt = [](__m128i v) { return Summe{_mm_cvtepi32_pd(v), _mm_cvtepi32_pd(_mm_srli_si128(v, 8))}; };
    // (u * x + w * y) / (u + w) truncated, in double where every product and
    // sum is an exact integer.
    auto gewichtet = [&](__m128i u, __m128i x, __m128i w, __m128i y) {
        const Summe U = doppelt(u), X = doppelt(x), W = doppelt(w), Y = doppelt(y);
        auto halbe = [](__m128d u1, __m128d x1, __m128d w1, __m128d y1) {
            return _mm_cvttpd_epi32(
                _mm_div_pd(_mm_add_pd(_mm_mul_pd(u1, x1), _mm_mul_pd(w1, y1)), _mm_add_pd(u1, w1)));
        };
        return _mm_unpacklo_epi64(halbe(U.lo, X.lo, W.lo, Y.lo), halbe(U.hi, X.hi, W.hi, Y.hi));
    };
    const __m128i eins = _mm_set1_epi32(1);
    auto linie = [&](std::ptrdiff_t s) {
        const __m128i tm = Jede2(t - s), tp = Jede2(t + s);
        const __m128i wm = Betrag(_mm_sub_epi32(g0, Jede2(g + s))), wp = Betrag(_mm_sub_epi32(g0, Jede2(g - s)));
        const __m128i keine = _mm_cmpeq_epi32(_mm_add_epi32(wm, wp), _mm_setzero_si128());
        // Lanes without weights divide by 1 and take the mean instead.
        const __m128i q = gewichtet(Waehle(keine, eins, wm), tm, wp, tp);
        return Waehle(keine, _mm_srai_epi32(_mm_add_epi32(tm, tp), 1), q);
    };
    const __m128i ih = linie(1), iv = linie(es);
    auto aktivitaet = [&](std::ptrdiff_t s) {
        const __m128i gm = Jede2(g - s), gp = Jede2(g + s);
        return _mm_add_epi32(Betrag(_mm_sub_epi32(_mm_add_epi32(gm, gp), _mm_add_epi32(g0, g0))),
                             Betrag(_mm_sub_epi32(gp, gm)));
    };
    const __m128i ah = aktivitaet(1), av = aktivitaet(es);
    const __m128i flach = _mm_cmpeq_epi32(_mm_add_epi32(ah, av), _mm_setzero_si128());
    const __m128i q = gewichtet(Waehle(flach, eins, av), ih, ah, iv);
    const __m128i neu = Waehle(flach, _mm_srai_epi32(_mm_add_epi32(ih, iv), 1), q);
    __m128i* ziel = reinterpret_cast<__m128i*>(t);
    const __m128i maske = _mm_set1_epi32(0xffff);
    _mm_storeu_si128(ziel, _mm_or_si128(_mm_andnot_si128(maske, _mm_loadu_si128(ziel)), _mm_and_si128(neu, maske)));
}
inline void BMFarbinterpolationD001::FarbtonInterpolationPaarVier(uint16_t* t1, uint16_t* t3, const uint16_t* g) const
{
    using namespace dstellen;
    const std::ptrdiff_t es = ebeneSpalten;
    const __m128i g0 = Jede2(g), eins = _mm_set1_epi32(1), null = _mm_setzero_si128();
    // Weighted means of nonnegative integers: numerators below 2^36, so
    // Quotient gives the integer quotients. Lanes without weights divide by
    // 1 and take the plain mean instead.
    struct Gewichte {
        __m128i keine;
        Doppel a, b;
        Teiler k;
    };
    auto gewichte = [&](__m128i a, __m128i b) {
        const __m128i summe = _mm_add_epi32(a, b);
        const __m128i keine = _mm_cmpeq_epi32(summe, null);
        return Gewichte{keine, Doppelt(a), Doppelt(b), Teiler(Doppelt(Waehle(keine, eins, summe)))};
    };
    // (a * x + b * y) / (a + b), or (x + y) / 2 without weights.
    auto mittel = [](const Gewichte& w, __m128i x, __m128i y) {
        const Doppel X = Doppelt(x), Y = Doppelt(y);
        const Doppel z{_mm_add_pd(_mm_mul_pd(w.a.lo, X.lo), _mm_mul_pd(w.b.lo, Y.lo)),
                       _mm_add_pd(_mm_mul_pd(w.a.hi, X.hi), _mm_mul_pd(w.b.hi, Y.hi))};
        return Waehle(w.keine, _mm_srai_epi32(_mm_add_epi32(x, y), 1), Quotient(z, w.k));
    };
    // Along a line the sample opposite the larger green step weighs more.
    auto linie = [&](std::ptrdiff_t s) {
        return gewichte(Betrag(_mm_sub_epi32(g0, Jede2(g + s))), Betrag(_mm_sub_epi32(g0, Jede2(g - s))));
    };
    const Gewichte zeile = linie(1), spalte = linie(es);
    auto aktivitaet = [&](std::ptrdiff_t s) {
        const __m128i gm = Jede2(g - s), gp = Jede2(g + s);
        return _mm_add_epi32(Betrag(_mm_sub_epi32(_mm_add_epi32(gm, gp), _mm_add_epi32(g0, g0))),
                             Betrag(_mm_sub_epi32(gp, gm)));
    };
    // The row value weighs with the column activity and the other way round.
    const Gewichte richtung = gewichte(aktivitaet(es), aktivitaet(1));
    const __m128i maske = _mm_set1_epi32(0xffff);
    for (uint16_t* t : {t1, t3}) {
        const __m128i ih = mittel(zeile, Jede2(t - 1), Jede2(t + 1));
        const __m128i iv = mittel(spalte, Jede2(t - es), Jede2(t + es));
        const __m128i neu = mittel(richtung, ih, iv);
        __m128i* ziel = reinterpret_cast<__m128i*>(t);
        _mm_storeu_si128(ziel, _mm_or_si128(_mm_andnot_si128(maske, _mm_loadu_si128(ziel)), _mm_and_si128(neu, maske)));
    }
}
#endif
