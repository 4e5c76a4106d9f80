#pragma once

#include "BMFarbinterpolationD008.h"

// D008's method with one re-estimation of green in place of the second
// green pass: the first weighting writes its full green image into plane 1,
// and one pass re-estimates green at the measured green sites of that image
// from two directional estimates that carry their own error measure.
class BMFarbinterpolationD012 : public BMFarbinterpolationD008 {
public:
    [[nodiscard]] int Farbinterpolation(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* plane1, CI2Matrix* plane2,
                          CI2Matrix* plane3) override;
    [[nodiscard]] int GesamtRand() override;
    int SetzeBereichUndBild(CBereich_Offset* region, CI2Matrix* mosaic) override;
    int AusgabeGeometrieSetzen() override;

    // Green at the cell's BR or TL from the two weighted estimates on the
    // step source, into plane 2.
    virtual void GruenAufBlauInterpolation1AmBlau(std::ptrdiff_t q, std::ptrdiff_t p);
    virtual void GruenAufBlauInterpolation1AmRot(std::ptrdiff_t q, std::ptrdiff_t p);
    // The directional estimates; their residual is left in schaetzRest.
    [[nodiscard]] virtual int GruenHorizontalGewichtet(const uint16_t* site);
    [[nodiscard]] virtual int GruenVertikalGewichtet(const uint16_t* site);

    long long schaetzRest = 0;

    template <class K> int GruenAusGewichteten(const uint16_t* site);
    // Steps from the initialisation's log entry to the return to the mosaic
    // after the green re-estimation; the index of the next step.
    template <class K> int GruenStufen();
    template <class K> int GruenSchritt(int index);
    // Cells 0, 1, ... of a row pair of GruenSchritt's form (from von into
    // nach) four at a time while the lanes can take them; returns the first
    // cell left to the caller's per-cell path. 'zelle' does a cell the lanes
    // refuse.
    template <class K, class Zelle>
    [[nodiscard]] int GruenZellenVier(const uint16_t* von, uint16_t* nach, std::ptrdiff_t q, std::ptrdiff_t p, int n,
                        const Zelle& zelle);
    template <class K> int TonInterpolationSchritt(int index);
    template <class K>
    [[nodiscard]] int LaufD012(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* plane1, CI2Matrix* plane2, CI2Matrix* plane3);

protected:
    long long GruenGewichtet(const uint16_t* site, std::ptrdiff_t step);
#if defined(__SSE2__)
    // GruenAusGewichteten with D012's estimates at s, s + 2, s + 4 and s + 6
    // into g; false when an estimate needs the scalar kernel.
    [[nodiscard]] bool GruenAusGewichtetenVier(const uint16_t* s, int g[4]) const;
#endif
    // The run's step count for a smoothing count.
    virtual int SchrittZahl() const;
};

#if defined(__SSE2__)
inline bool BMFarbinterpolationD012::GruenAusGewichtetenVier(const uint16_t* s, int g[4]) const
{
    using namespace dstellen;
    const std::ptrdiff_t qs = bildSpalten;
    __m128i eh, ev;
    if (!GruenRohVier(s, 1, eh) || !GruenRohVier(s, qs, ev))
        return false;
    // The residual: how far the estimate misses the sample, plus the change
    // of green across it.
    const __m128i s0 = Jede2(s);
    const __m128i rh = _mm_add_epi32(Betrag(_mm_sub_epi32(s0, eh)), Betrag(_mm_sub_epi32(Jede2(s + 1), Jede2(s - 1))));
    const __m128i rv =
        _mm_add_epi32(Betrag(_mm_sub_epi32(s0, ev)), Betrag(_mm_sub_epi32(Jede2(s + qs), Jede2(s - qs))));
    alignas(16) int h[4], v[4], a[4], b[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(h), BegrenztVier(eh));
    _mm_store_si128(reinterpret_cast<__m128i*>(v), BegrenztVier(ev));
    _mm_store_si128(reinterpret_cast<__m128i*>(a), rh);
    _mm_store_si128(reinterpret_cast<__m128i*>(b), rv);
    for (int i = 0; i < 4; ++i)
        g[i] = a[i] + b[i] < 1 ? (h[i] + v[i]) / 2 : Gewichtet(h[i], a[i], v[i], b[i]);
    return true;
}
#endif
