#pragma once

#include "BMFarbinterpolationD000.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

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

    int Farbinterpolation(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* plane1, CI2Matrix* plane2,
                          CI2Matrix* plane3) override;
    // 2 when a scratch plane cannot be allocated.
    int ParameterInitUndCheck() override;
    int PufferFreigeben() override;
    int GesamtRand() override;
    int SetzeBereichUndBild(CBereich_Offset* region, CI2Matrix* mosaic) override;
    // Ints 4 (smoothing count, at most 10) and 5 (tone offset).
    int SetzeParameter(const int* record, const void* second) override;
    int HoleParameter(int* record) override;

    // Switch the step source to a plane with the plane geometry, and back.
    virtual int AusgabeGeometrieSetzen();
    virtual int EingabeGeometrieSetzen();

    // Per-cell kernels; q is the source offset, p the plane offset of the
    // cell's TL.
    virtual void FarbtonAufRotBerechnungAmRot(std::ptrdiff_t q, std::ptrdiff_t p);
    virtual void FarbtonAufRotBerechnungAmBlau(std::ptrdiff_t q, std::ptrdiff_t p);
    virtual void FarbtonAufRotBerechnung2AmRot(std::ptrdiff_t p);
    virtual void FarbtonAufRotBerechnung2AmBlau(std::ptrdiff_t p);
    virtual void FarbtonRichtungsWahl(std::ptrdiff_t p);
    virtual int GruenWichtungAufRotAmRot(std::ptrdiff_t p);
    virtual int GruenWichtungAufRotAmBlau(std::ptrdiff_t p);
    virtual void FarbBerechnungPixel(uint16_t* p1, const uint16_t* p2, uint16_t* p3);

    // Site kernels.
    virtual int GruenHorizontal(const uint16_t* site);
    virtual int GruenVertikal(const uint16_t* site);
    // The other colour at a site along one diagonal: green plane site g,
    // colour site x, steps d (green) and e (colour). Leaves the residual in
    // letzterRest.
    virtual int FarbeDiagonal(const uint16_t* g, const uint16_t* x, int d, int e);
    virtual int FarbeAusDiagonalenMosaik(const uint16_t* g, const uint16_t* x);
    virtual int FarbeAusDiagonalenEbene(const uint16_t* g, const uint16_t* x);
    virtual int FarbwertAnpassung(const uint16_t* m, const uint16_t* g, int e, int d);
    virtual void FarbtonInterpolationPixel(uint16_t* t, const uint16_t* g);
    virtual int FarbtonDiagonalInterpolation(const uint16_t* t, const uint16_t* g, int d);
    virtual int FarbtonGlaettungsMarke(const uint16_t* t, const uint16_t* g);
    virtual void FarbtonGlaettungAnwenden(const uint16_t* mk, uint16_t* t);

    // The process-wide reciprocal table: entry 0 is 1.0, entry i is 1 / i
    // rounded once from double.
    static const float* Kehrwerte();
    // The same for any index: beyond the table the value it would hold.
    float Kehrwert(long long i) const { return i < kKehrwerte ? kw[i] : float(1.0 / double(i)); }

    struct Virtuell {};

    // Every cell of the current area, row pair by row pair.
    template <class F> void Zellen(F&& zelle, bool melden = true);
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
    // Returns the index of the step after the smoothing.
    template <class K> int Glaettung(int basis);
    template <class K>
    int LaufD001(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* plane1, CI2Matrix* plane2, CI2Matrix* plane3);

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
    int Begrenzt(long long v) const { return v < GwMin ? GwMin : v > GwMax ? GwMax : int(v); }
    int Begrenzt(float v) const;
    // FarbeDiagonal's body, for the runs of the classes that keep it: inline,
    // the residual stays in a register between the four diagonals of a site.
    int FarbeDiagonalKern(const uint16_t* g, const uint16_t* x, int d, int e);
    // Residual-weighted mean of two estimates.
    int Gewichtet(int a, long long ra, int b, long long rb) const;
    // How far t0 lies outside the range of a and b.
    static int Ueberschuss(int t0, int a, int b);
    int MarkeBerechnen(const uint16_t* t, const uint16_t* g, int schwelle, bool& keine);
    // The colour-1 and colour-2 shares of a triple into t2 and t3.
    static void Anteile(long long eins, long long zwei, long long g, uint16_t& t2, uint16_t& t3);
    // Tones with the offset k.
    void AnteileMitVersatz(long long eins, long long zwei, long long g, int& r, int& b) const;
    int GruenWichtung(std::ptrdiff_t p, std::ptrdiff_t v) const;
    int GeometrieAufEbene(CI2Matrix* ebene);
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
