#pragma once

// Runs and steps of the colour-tone classes, as templates over the concrete
// class: included by the classes' sources only.

#include "AblaufUeberwachung.h"
#include "BMFarbinterpolationD019.h"

#include <algorithm>
#include <cstdio>
#include <type_traits>

namespace dlauf {

// Whether K's tone steps may take four cells at a time: K keeps D001's tone
// steps and a diagonal kernel that has a lane form.
template <class K> constexpr bool TonVier()
{
    using Zeiger = const uint16_t*;
    using Kern001 = int (BMFarbinterpolationD001::*)(Zeiger, Zeiger, int, int);
    using Kern008 = int (BMFarbinterpolationD008::*)(Zeiger, Zeiger, int, int);
    using Hypothesen = void (BMFarbinterpolationD001::*)(std::ptrdiff_t, std::ptrdiff_t, bool);
    using Endgueltig = void (BMFarbinterpolationD001::*)(std::ptrdiff_t, bool);
    using Diagonal = decltype(&K::FarbeDiagonal);
    return (std::is_same_v<Diagonal, Kern001> || std::is_same_v<Diagonal, Kern008>) &&
           std::is_same_v<decltype(&K::template TonHypothesen<K>), Hypothesen> &&
           std::is_same_v<decltype(&K::template TonEndgueltig<K>), Endgueltig>;
}

// Whether K's tone steps may take D013's paired estimates four cells at a
// time: K keeps D013's cell kernels of both steps.
template <class K> constexpr bool PaarVier()
{
    using Hypothesen = void (BMFarbinterpolationD013::*)(std::ptrdiff_t, std::ptrdiff_t, bool);
    using Endgueltig = void (BMFarbinterpolationD013::*)(std::ptrdiff_t, bool);
    return std::is_same_v<decltype(&K::template TonHypothesen<K>), Hypothesen> &&
           std::is_same_v<decltype(&K::template TonEndgueltig<K>), Endgueltig>;
}

}  // namespace dlauf

template <class F> void BMFarbinterpolationD001::Zellen(F&& zelle, bool melden)
{
    if (spaltenAnzahl <= 0)
        return;
    const std::ptrdiff_t qs = bildSpalten, es = ebeneSpalten;
    for (int r = 0; r < zeilenAnzahl; r += 2) {
        std::ptrdiff_t q = std::ptrdiff_t(startZeile + r) * qs + startSpalte;
        std::ptrdiff_t p = std::ptrdiff_t(ebeneStartZeile + r) * es + ebeneStartSpalte;
        for (int c = 0; c < spaltenAnzahl; c += 2, q += 2, p += 2)
            zelle(q, p);
        if (melden)
            ZeilenpaarFertig();
    }
}

template <class F> void BMFarbinterpolationD001::Zeilenpaare(F&& zeile, bool melden)
{
    if (spaltenAnzahl <= 0)
        return;
    const std::ptrdiff_t qs = bildSpalten, es = ebeneSpalten;
    const int n = (spaltenAnzahl + 1) / 2;
    for (int r = 0; r < zeilenAnzahl; r += 2) {
        zeile(std::ptrdiff_t(startZeile + r) * qs + startSpalte, std::ptrdiff_t(ebeneStartZeile + r) * es + ebeneStartSpalte,
              n);
        if (melden)
            ZeilenpaarFertig();
    }
}

inline void BMFarbinterpolationD001::GruenWichtungSchritt(uint16_t* ziel, bool kopieren)
{
    const std::ptrdiff_t qs = bildSpalten, es = ebeneSpalten;
    auto zelle = [&](std::ptrdiff_t q, std::ptrdiff_t p) {
        const std::ptrdiff_t pb = p + es + 1;
        if (kopieren) {
            ziel[p + 1] = quelle[q + 1];
            ziel[p + es] = quelle[q + qs];
        }
        ziel[p] = uint16_t(GruenWichtung(p, p + 1));
        ziel[pb] = uint16_t(GruenWichtung(pb, pb + 1));
    };
    Zeilenpaare([&](std::ptrdiff_t q, std::ptrdiff_t p, int n) {
        int i = 0;
#if defined(__SSE2__)
        // A cell after each block keeps the wider reads inside the area the
        // scalar run reads. TL takes the low half of each 32-bit lane, BR
        // the high half; the other halves are the measured greens, or what
        // the plane holds.
        const __m128i maske = _mm_set1_epi32(0xffff);
        for (; i + 4 < n; i += 4) {
            const std::ptrdiff_t qq = q + 2 * i, pp = p + 2 * i;
            __m128i* oben = reinterpret_cast<__m128i*>(ziel + pp);
            __m128i* unten = reinterpret_cast<__m128i*>(ziel + pp + es);
            const __m128i tl = GruenWichtungVier(pp), br = GruenWichtungVier(pp + es + 1);
            const __m128i o = kopieren ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(quelle + qq))
                                       : _mm_loadu_si128(oben);
            const __m128i u = kopieren ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(quelle + qq + qs))
                                       : _mm_loadu_si128(unten);
            _mm_storeu_si128(oben, _mm_or_si128(_mm_andnot_si128(maske, o), _mm_and_si128(tl, maske)));
            _mm_storeu_si128(unten, _mm_or_si128(_mm_and_si128(u, maske), _mm_slli_epi32(br, 16)));
        }
#endif
        for (; i < n; ++i)
            zelle(q + 2 * i, p + 2 * i);
    });
}

inline void BMFarbinterpolationD001::FarbBerechnungSchritt()
{
    const std::ptrdiff_t es = ebeneSpalten;
    Zeilenpaare([&](std::ptrdiff_t, std::ptrdiff_t p, int n) {
        // Every sample of the row pair on its own: four at a time, the rest
        // one by one.
        for (std::ptrdiff_t z : {p, p + es}) {
            int i = 0;
#if defined(__SSE2__)
            for (; i + 4 <= 2 * n; i += 4)
                FarbBerechnungVier(p1 + z + i, p2 + z + i, p3 + z + i);
#endif
            for (; i < 2 * n; ++i)
                BMFarbinterpolationD001::FarbBerechnungPixel(p1 + z + i, p2 + z + i, p3 + z + i);
        }
    });
}

inline void BMFarbinterpolationD001::FarbwertSchritt()
{
    const std::ptrdiff_t qs = bildSpalten, es = ebeneSpalten;
    uint16_t* a = w2->data;
    auto zelle = [&](std::ptrdiff_t q, std::ptrdiff_t p) {
        const int qz = int(qs), ez = int(es);
        for (int s = 0; s < 2; ++s) {
            const std::ptrdiff_t qq = s ? q + qs + 1 : q, pp = s ? p + es + 1 : p;
            a[pp] = uint16_t(BMFarbinterpolationD001::FarbwertAnpassung(quelle + qq, p2 + pp, 1, 1));
            a[pp + 1] = uint16_t(BMFarbinterpolationD001::FarbwertAnpassung(quelle + qq, p2 + pp, qz, ez));
        }
    };
    Zeilenpaare([&](std::ptrdiff_t q, std::ptrdiff_t p, int n) {
        int i = 0;
#if defined(__SSE2__)
        // A cell after each block keeps the wider reads inside the area the
        // scalar run reads. The row and column values alternate along the
        // row: the low half of each 32-bit lane takes the one, the high
        // half the other.
        const __m128i maske = _mm_set1_epi32(0xffff);
        for (; i + 4 < n; i += 4)
            for (int s = 0; s < 2; ++s) {
                const std::ptrdiff_t qq = (s ? q + qs + 1 : q) + 2 * i, pp = (s ? p + es + 1 : p) + 2 * i;
                const __m128i h = FarbwertAnpassungVier(quelle + qq, p2 + pp, 1, 1);
                const __m128i v = FarbwertAnpassungVier(quelle + qq, p2 + pp, qs, es);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(a + pp),
                                 _mm_or_si128(_mm_and_si128(h, maske), _mm_slli_epi32(v, 16)));
            }
#endif
        for (; i < n; ++i)
            zelle(q + 2 * i, p + 2 * i);
    });
}

template <class K> int BMFarbinterpolationD001::DiagonalVon(const uint16_t* g, const uint16_t* x, int d, int e)
{
    if constexpr (std::is_same_v<K, Virtuell>)
        return FarbeDiagonal(g, x, d, e);
    else if constexpr (std::is_same_v<K, BMFarbinterpolationD001>)
        return FarbeDiagonalKern(g, x, d, e);
    else
        return static_cast<K*>(this)->K::FarbeDiagonal(g, x, d, e);
}

template <class K>
int BMFarbinterpolationD001::AusDiagonalen(const uint16_t* g, const uint16_t* x, int dA, int eA, int dM, int eM)
{
    const int vA = DiagonalVon<K>(g, x, dA, eA);
    const long long rA = letzterRest;
    const int vM = DiagonalVon<K>(g, x, dM, eM);
    const long long rM = letzterRest;
    return Diagonalmittel(vA, rA, vM, rM);
}

template <class K> void BMFarbinterpolationD001::TonHypothesen(std::ptrdiff_t q, std::ptrdiff_t p, bool blau)
{
    if (blau) {
        q += bildSpalten + 1;
        p += ebeneSpalten + 1;
    }
    const uint16_t* g = w1->data;
    uint16_t* t2 = w2->data;
    uint16_t* t3 = w3->data;
    const int eigen = quelle[q];
    const int h = AusDiagonalen<K>(g + p, quelle + q, eDiagA, qDiagA, eDiagM, qDiagM);
    const int v = AusDiagonalen<K>(g + p + 1, quelle + q, eDiagA, qDiagA, eDiagM, qDiagM);
    // W2 holds colour-1 tones, W3 colour-2 tones.
    if (!blau) {
        Anteile(eigen, h, g[p], t2[p], t3[p]);
        Anteile(eigen, v, g[p + 1], t2[p + 1], t3[p + 1]);
    } else {
        Anteile(h, eigen, g[p], t2[p], t3[p]);
        Anteile(v, eigen, g[p + 1], t2[p + 1], t3[p + 1]);
    }
}

template <class K> void BMFarbinterpolationD001::TonEndgueltig(std::ptrdiff_t p, bool blau)
{
    if (blau)
        p += ebeneSpalten + 1;
    const uint16_t* a = w2->data;
    const int gruen = p2[p];
    const int h = AusDiagonalen<K>(p2 + p, a + p, eDiagA, eDiagA, eDiagM, eDiagM);
    const int v = AusDiagonalen<K>(p2 + p, a + p + 1, eDiagA, eDiagA, eDiagM, eDiagM);
    int* t = tonPaar + (blau ? 4 : 0);
    if (!blau) {
        AnteileMitVersatz(a[p], h, gruen, t[0], t[1]);
        AnteileMitVersatz(a[p + 1], v, gruen, t[2], t[3]);
    } else {
        AnteileMitVersatz(h, a[p], gruen, t[0], t[1]);
        AnteileMitVersatz(v, a[p + 1], gruen, t[2], t[3]);
    }
}

template <class K> void BMFarbinterpolationD001::GruenHypothesen(std::ptrdiff_t q, std::ptrdiff_t p)
{
    K& k = static_cast<K&>(*this);
    uint16_t* w = w1->data;
    const std::ptrdiff_t qb = q + bildSpalten + 1, pb = p + ebeneSpalten + 1;
    w[p] = uint16_t(k.K::GruenHorizontal(quelle + q));
    w[p + 1] = uint16_t(k.K::GruenVertikal(quelle + q));
    w[pb] = uint16_t(k.K::GruenHorizontal(quelle + qb));
    w[pb + 1] = uint16_t(k.K::GruenVertikal(quelle + qb));
}

template <class K> void BMFarbinterpolationD001::GruenHypothesenZeile(std::ptrdiff_t q, std::ptrdiff_t p, int n)
{
    int i = 0;
#if defined(__SSE2__)
    // Only where both estimates are this class's own.
    using Schaetzung = int (BMFarbinterpolationD001::*)(const uint16_t*);
    if constexpr (std::is_same_v<decltype(&K::GruenHorizontal), Schaetzung> &&
                  std::is_same_v<decltype(&K::GruenVertikal), Schaetzung>) {
        // A block reads seven samples beyond its last cell's reads: a cell
        // after it keeps them inside the area the scalar run reads.
        for (; i + 4 < n; i += 4)
            if (!GruenHypothesenVier(q + 2 * i, p + 2 * i))
                for (int j = i; j < i + 4; ++j)
                    GruenHypothesen<K>(q + 2 * j, p + 2 * j);
    }
#endif
    for (; i < n; ++i)
        GruenHypothesen<K>(q + 2 * i, p + 2 * i);
}

template <class K> int BMFarbinterpolationD001::Glaettung(int basis)
{
    const std::ptrdiff_t es = ebeneSpalten;
    uint16_t* m2 = w2->data;
    uint16_t* m3 = w3->data;
    auto marken = [&](std::ptrdiff_t p) {
        for (std::ptrdiff_t s : {p, p + es + 1}) {
            bool keine;
            m2[s] = uint16_t(MarkeBerechnen(p1 + s, p2 + s, 0, keine));
            m3[s] = uint16_t(MarkeBerechnen(p3 + s, p2 + s, 0, keine));
        }
    };
    for (int i = 0; i < glaettungen; ++i) {
        Schritt(basis + 2 * i);
        Zeilenpaare([&](std::ptrdiff_t, std::ptrdiff_t p, int n) {
            int j = 0;
#if defined(__SSE2__)
            // Most tones lie within their diagonal neighbours' range and
            // get the marker 0: four sites are tested at once and only
            // those outside go through the marker kernel. A cell after each
            // block keeps the wider reads inside the area the scalar run
            // reads.
            for (; j + 4 < n; j += 4)
                for (std::ptrdiff_t s : {p + 2 * j, p + 2 * j + es + 1})
                    for (int e = 0; e < 2; ++e) {
                        const uint16_t* t = (e ? p3 : p1) + s;
                        uint16_t* m = (e ? m3 : m2) + s;
                        const int aussen = AusserhalbVier(t, 0);
                        for (int k = 0; k < 4; ++k) {
                            bool keine;
                            m[2 * k] = aussen >> k & 1 ? uint16_t(MarkeBerechnen(t + 2 * k, p2 + s + 2 * k, 0, keine))
                                                       : uint16_t(0);
                        }
                    }
#endif
            for (; j < n; ++j)
                marken(p + 2 * j);
        });
        SchrittProtokoll("FarbtonGlaettung...");
        Schritt(basis + 2 * i + 1);
        glaettungsZaehler = 0;
        Zellen([&](std::ptrdiff_t, std::ptrdiff_t p) {
            for (std::ptrdiff_t s : {p, p + es + 1}) {
                BMFarbinterpolationD001::FarbtonGlaettungAnwenden(m2 + s, p1 + s);
                BMFarbinterpolationD001::FarbtonGlaettungAnwenden(m3 + s, p3 + s);
            }
        });
        char text[CTimeTable::kLabelSize];
        std::snprintf(text, sizeof text, "FarbtonGlaettung1... Anz %d ", glaettungsZaehler);
        SchrittProtokoll(text);
    }
    return basis + 2 * std::max(glaettungen, 0);
}

template <class K>
int BMFarbinterpolationD001::LaufD001(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* plane1, CI2Matrix* plane2,
                                      CI2Matrix* plane3)
{
    K& k = static_cast<K&>(*this);
    bereich = region;
    mosaik = mosaic;
    ebene1 = plane1;
    ebene2 = plane2;
    ebene3 = plane3;
    protokollZaehler = 0;
    const int status = ParameterInitUndCheck();
    if (status != 0) {
        PufferFreigeben();
        return status;
    }
    // An abort thrown by the monitor leaves through here too.
    PufferWaechter waechter{*this};
    const int n = std::max(glaettungen, 0);
    const std::ptrdiff_t es = ebeneSpalten;
    static_cast<void>(zeiten.Reset());  // cannot fail
    SchrittProtokoll("ParameterInitUndCheck");

    Schritt(0);
    Zeilenpaare([&](std::ptrdiff_t q, std::ptrdiff_t p, int n) { GruenHypothesenZeile<K>(q, p, n); });
    SchrittProtokoll("GruenAufBlauInterpolation...");

    auto tonSchritt = [&](int index) {
        Schritt(index);
        kntAnz = extAnz = 0;
        auto zelle = [&](std::ptrdiff_t q, std::ptrdiff_t p) {
            k.template TonHypothesen<K>(q, p, false);
            k.template TonHypothesen<K>(q, p, true);
        };
        Zeilenpaare([&](std::ptrdiff_t q, std::ptrdiff_t p, int n) {
            int i = 0;
#if defined(__SSE2__)
            // A cell after each block keeps the wider reads inside the area
            // the scalar run reads.
            if constexpr (dlauf::TonVier<K>())
                for (; i + 4 < n; i += 4)
                    if (!this->template TonHypothesenVier<K>(q + 2 * i, p + 2 * i))
                        for (int j = i; j < i + 4; ++j)
                            zelle(q + 2 * j, p + 2 * j);
#endif
            for (; i < n; ++i)
                zelle(q + 2 * i, p + 2 * i);
        });
        ProtokollTon();
    };
    tonSchritt(1);

    {
        Schritt(2);
        GruenWichtungSchritt(p2, true);
        SchrittProtokoll("GruenWichtungAufRot...");
    }

    // The second pass works on the green plane, on cells one column to the
    // right: their TL and BR are the measured green sites.
    k.AusgabeGeometrieSetzen();
    ++startSpalte;
    ++ebeneStartSpalte;
    Schritt(3);
    Zeilenpaare([&](std::ptrdiff_t q, std::ptrdiff_t p, int n) { GruenHypothesenZeile<K>(q, p, n); });
    SchrittProtokoll("2. IP GruenAufBlauInterpolation...");
    tonSchritt(4);
    Schritt(5);
    GruenWichtungSchritt(p2, false);
    SchrittProtokoll("2. IP GruenWichtungAufRot...");

    // Back to the mosaic, one more column on: TL and BR are colour sites
    // again.
    GeometrieZurueck();
    ++startSpalte;
    ++ebeneStartSpalte;
    {
        Schritt(6);
        FarbwertSchritt();
        SchrittProtokoll("RotWertAnpassungAnGruenRichtung...");
    }

    Schritt(7);
    kntAnz = extAnz = 0;
    auto endZelle = [&](std::ptrdiff_t p) {
        k.template TonEndgueltig<K>(p, false);
        k.template TonEndgueltig<K>(p, true);
        BMFarbinterpolationD001::FarbtonRichtungsWahl(p);
    };
    Zeilenpaare([&](std::ptrdiff_t, std::ptrdiff_t p, int n) {
        int i = 0;
#if defined(__SSE2__)
        if constexpr (dlauf::TonVier<K>())
            for (; i + 4 < n; i += 4)
                if (!this->template TonEndgueltigVier<K>(p + 2 * i))
                    for (int j = i; j < i + 4; ++j)
                        endZelle(p + 2 * j);
#endif
        for (; i < n; ++i)
            endZelle(p + 2 * i);
    });
    ProtokollTon();

    k.template Glaettung<K>(8);

    Schritt(2 * n + 8);
    auto tonZelle = [&](std::ptrdiff_t p) {
        for (std::ptrdiff_t s : {p + 1, p + es}) {
            k.K::FarbtonInterpolationPixel(p1 + s, p2 + s);
            k.K::FarbtonInterpolationPixel(p3 + s, p2 + s);
        }
    };
    Zeilenpaare([&](std::ptrdiff_t, std::ptrdiff_t p, int zellen) {
        int i = 0;
#if defined(__SSE2__)
        // Where K's site kernel has a lane form of the same name. A cell
        // after each block keeps the wider reads inside the area the scalar
        // run reads; green sites read only colour sites, so the order of
        // the writes does not matter.
        using Pixel = decltype(&K::FarbtonInterpolationPixel);
        if constexpr (std::is_same_v<Pixel, void (BMFarbinterpolationD001::*)(uint16_t*, const uint16_t*)>) {
            for (; i + 4 < zellen; i += 4)
                for (std::ptrdiff_t s : {p + 2 * i + 1, p + 2 * i + es})
                    FarbtonInterpolationPaarVier(p1 + s, p3 + s, p2 + s);
        } else if constexpr (std::is_same_v<Pixel, void (BMFarbinterpolationD008::*)(uint16_t*, const uint16_t*)>) {
            for (; i + 4 < zellen; i += 4)
#pragma GCC unroll 2
                for (std::ptrdiff_t s : {p + 2 * i + 1, p + 2 * i + es}) {
                    k.K::FarbtonInterpolationVier(p1 + s, p2 + s);
                    k.K::FarbtonInterpolationVier(p3 + s, p2 + s);
                }
        }
#endif
        for (; i < zellen; ++i)
            tonZelle(p + 2 * i);
    });
    SchrittProtokoll("FarbtonInterpolation...");

    Schritt(2 * n + 9);
    FarbBerechnungSchritt();
    SchrittProtokoll("FarbBerechnung...");
    return 0;
}

// ---------------------------------------------------------------- D012

template <class K> int BMFarbinterpolationD012::GruenAusGewichteten(const uint16_t* site)
{
    int h, v;
    long long eh, ev;
    if constexpr (std::is_same_v<K, Virtuell>) {
        h = GruenHorizontalGewichtet(site);
        eh = schaetzRest;
        v = GruenVertikalGewichtet(site);
        ev = schaetzRest;
    } else {
        K& k = static_cast<K&>(*this);
        h = k.K::GruenHorizontalGewichtet(site);
        eh = schaetzRest;
        v = k.K::GruenVertikalGewichtet(site);
        ev = schaetzRest;
    }
    if (eh + ev < 1)
        return (h + v) / 2;
    return Gewichtet(h, eh, v, ev);
}

template <class K, class Zelle>
int BMFarbinterpolationD012::GruenZellenVier(const uint16_t* von, uint16_t* nach, std::ptrdiff_t q, std::ptrdiff_t p,
                                             int n, const Zelle& zelle)
{
    int i = 0;
#if defined(__SSE2__)
    using Schaetzung = int (BMFarbinterpolationD012::*)(const uint16_t*);
    if constexpr (std::is_same_v<decltype(&K::GruenHorizontalGewichtet), Schaetzung> &&
                  std::is_same_v<decltype(&K::GruenVertikalGewichtet), Schaetzung>) {
        const std::ptrdiff_t qs = bildSpalten, es = ebeneSpalten;
        // A cell after each block keeps its wider reads inside the area the
        // scalar run reads.
        for (; i + 4 < n; i += 4) {
            const std::ptrdiff_t qq = q + 2 * i, pp = p + 2 * i;
            int tl[4], br[4];
            if (!GruenAusGewichtetenVier(von + qq + qs + 1, br) || !GruenAusGewichtetenVier(von + qq, tl)) {
                for (int j = 0; j < 4; ++j)
                    zelle(qq + 2 * j, pp + 2 * j);
                continue;
            }
            for (int j = 0; j < 4; ++j) {
                nach[pp + 2 * j + 1] = von[qq + 2 * j + 1];
                nach[pp + es + 2 * j] = von[qq + qs + 2 * j];
                nach[pp + es + 2 * j + 1] = uint16_t(br[j]);
                nach[pp + 2 * j] = uint16_t(tl[j]);
            }
        }
    }
#else
    (void)von, (void)nach, (void)q, (void)p, (void)n, (void)zelle;
#endif
    return i;
}

template <class K> int BMFarbinterpolationD012::GruenSchritt(int index)
{
    // Plane 1 holds the full green image of the weighting; cells one column
    // on put the measured greens at TL and BR, which get new estimates, and
    // copy the interpolated ones.
    AusgabeGeometrieSetzen();
    ++startSpalte;
    ++ebeneStartSpalte;
    Schritt(index);
    const std::ptrdiff_t qs = bildSpalten, es = ebeneSpalten;
    auto zelle = [&](std::ptrdiff_t q, std::ptrdiff_t p) {
        p2[p + 1] = quelle[q + 1];
        p2[p + es] = quelle[q + qs];
        p2[p + es + 1] = uint16_t(GruenAusGewichteten<K>(quelle + q + qs + 1));
        p2[p] = uint16_t(GruenAusGewichteten<K>(quelle + q));
    };
    Zeilenpaare([&](std::ptrdiff_t q, std::ptrdiff_t p, int n) {
        for (int i = GruenZellenVier<K>(quelle, p2, q, p, n, zelle); i < n; ++i)
            zelle(q + 2 * i, p + 2 * i);
    });
    SchrittProtokoll("GruenAufBlauInterpolation1...");
    // Back to the mosaic, one more column on: TL and BR are colour sites
    // again.
    ++ebeneStartSpalte;
    GeometrieZurueck();
    return index + 1;
}

template <class K> int BMFarbinterpolationD012::TonInterpolationSchritt(int index)
{
    Schritt(index);
    const std::ptrdiff_t es = ebeneSpalten;
    auto zelle = [&](std::ptrdiff_t p) {
        for (std::ptrdiff_t s : {p + 1, p + es}) {
            BMFarbinterpolationD008::FarbtonInterpolationPixel(p1 + s, p2 + s);
            BMFarbinterpolationD008::FarbtonInterpolationPixel(p3 + s, p2 + s);
        }
    };
    Zeilenpaare([&](std::ptrdiff_t, std::ptrdiff_t p, int n) {
        int i = 0;
#if defined(__SSE2__)
        // A cell after each block keeps its wider reads inside the area the
        // scalar run reads. The green sites read only colour sites, so the
        // order of the writes does not matter.
        for (; i + 4 < n; i += 4)
#pragma GCC unroll 2
            for (std::ptrdiff_t s : {p + 2 * i + 1, p + 2 * i + es}) {
                FarbtonInterpolationVier(p1 + s, p2 + s);
                FarbtonInterpolationVier(p3 + s, p2 + s);
            }
#endif
        for (; i < n; ++i)
            zelle(p + 2 * i);
    });
    SchrittProtokoll("FarbtonInterpolation...");
    return index + 1;
}

template <class K> int BMFarbinterpolationD012::GruenStufen()
{
    K& k = static_cast<K&>(*this);
    static_cast<void>(zeiten.Reset());  // cannot fail
    SchrittProtokoll("ParameterInitUndCheck");
    // The green passes reach a few samples into the colour planes beyond
    // what their first steps write there: zeroed, no green depends on what
    // the planes held before the run.
    {
        constexpr int kReichweite = 4;
        const int es = ebeneSpalten;
        const int zVon = std::max(ebeneStartZeile - kReichweite, 0);
        const int zBis = std::min(ebeneStartZeile + zeilenAnzahl + 1 + kReichweite, ebeneZeilen);
        const int sVon = std::max(ebeneStartSpalte - kReichweite, 0);
        const int sBis = std::min(ebeneStartSpalte + spaltenAnzahl + 1 + kReichweite, es);
        if (sVon < sBis)
            for (int y = zVon; y < zBis; ++y)
                for (uint16_t* e : {p1, p3})
                    std::fill(e + std::ptrdiff_t(y) * es + sVon, e + std::ptrdiff_t(y) * es + sBis, uint16_t(0));
    }

    Schritt(0);
    Zeilenpaare([&](std::ptrdiff_t q, std::ptrdiff_t p, int n) { GruenHypothesenZeile<K>(q, p, n); });
    SchrittProtokoll("GruenAufBlauInterpolation...");

    Schritt(1);
    kntAnz = extAnz = 0;
    auto zelle = [&](std::ptrdiff_t q, std::ptrdiff_t p) {
        k.template TonHypothesen<K>(q, p, false);
        k.template TonHypothesen<K>(q, p, true);
    };
    Zeilenpaare([&](std::ptrdiff_t q, std::ptrdiff_t p, int n) {
        int i = 0;
#if defined(__SSE2__)
        // D013's paired estimates four cells at a time, for every class
        // that keeps its tone steps, and D012's diagonal ones in D001's
        // lanes. A cell after each block keeps the wider reads inside the
        // area the scalar run reads.
        if constexpr (dlauf::PaarVier<K>()) {
            for (; i + 4 < n; i += 4)
                k.BMFarbinterpolationD013::TonHypothesenPaarVier(q + 2 * i, p + 2 * i);
        } else if constexpr (dlauf::TonVier<K>()) {
            for (; i + 4 < n; i += 4)
                if (!this->template TonHypothesenVier<K>(q + 2 * i, p + 2 * i))
                    for (int j = i; j < i + 4; ++j)
                        zelle(q + 2 * j, p + 2 * j);
        }
#endif
        for (; i < n; ++i)
            zelle(q + 2 * i, p + 2 * i);
    });
    ProtokollTon();

    Schritt(2);
    GruenWichtungSchritt(p1, true);
    SchrittProtokoll("GruenWichtungAufRot...");
    return k.template GruenSchritt<K>(3);
}

template <class K>
int BMFarbinterpolationD012::LaufD012(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* plane1, CI2Matrix* plane2,
                                      CI2Matrix* plane3)
{
    K& k = static_cast<K&>(*this);
    bereich = region;
    mosaik = mosaic;
    ebene1 = plane1;
    ebene2 = plane2;
    ebene3 = plane3;
    protokollZaehler = 0;
    const int status = ParameterInitUndCheck();
    if (status != 0) {
        PufferFreigeben();
        return status;
    }
    PufferWaechter waechter{*this};
    int index = GruenStufen<K>();
    {
        Schritt(index++);
        FarbwertSchritt();
        SchrittProtokoll("RotWertAnpassungAnGruenRichtung...");
    }

    Schritt(index++);
    kntAnz = extAnz = 0;
    auto endZelle = [&](std::ptrdiff_t p) {
        k.template TonEndgueltig<K>(p, false);
        k.template TonEndgueltig<K>(p, true);
        BMFarbinterpolationD001::FarbtonRichtungsWahl(p);
    };
    Zeilenpaare([&](std::ptrdiff_t, std::ptrdiff_t p, int n) {
        int i = 0;
#if defined(__SSE2__)
        if constexpr (dlauf::PaarVier<K>()) {
            for (; i + 4 < n; i += 4)
                k.BMFarbinterpolationD013::TonEndgueltigPaarVier(p + 2 * i);
        } else if constexpr (dlauf::TonVier<K>()) {
            for (; i + 4 < n; i += 4)
                if (!this->template TonEndgueltigVier<K>(p + 2 * i))
                    for (int j = i; j < i + 4; ++j)
                        endZelle(p + 2 * j);
        }
#endif
        for (; i < n; ++i)
            endZelle(p + 2 * i);
    });
    ProtokollTon();

    index = k.template Glaettung<K>(index);
    index = k.template TonInterpolationSchritt<K>(index);

    Schritt(index);
    FarbBerechnungSchritt();
    SchrittProtokoll("FarbBerechnung...");
    return 0;
}

// ---------------------------------------------------------------- D013

template <class K> void BMFarbinterpolationD013::TonHypothesen(std::ptrdiff_t q, std::ptrdiff_t p, bool blau)
{
    if (blau) {
        q += bildSpalten + 1;
        p += ebeneSpalten + 1;
    }
    const uint16_t* g = w1->data;
    uint16_t* t2 = w2->data;
    uint16_t* t3 = w3->data;
    const int eigen = quelle[q];
    BMFarbinterpolationD013::FarbePaarDiagonalMosaik(quelle + q, g + p, g + p + 1, qDiagA, eDiagA);
    const Paar a = paar;
    BMFarbinterpolationD013::FarbePaarDiagonalMosaik(quelle + q, g + p, g + p + 1, qDiagM, eDiagM);
    const Paar m = paar;
    const int h = a.rh + m.rh < 1 ? (a.h + m.h) / 2 : Gewichtet(a.h, a.rh, m.h, m.rh);
    const int v = a.rv + m.rv < 1 ? (a.v + m.v) / 2 : Gewichtet(a.v, a.rv, m.v, m.rv);
    if (!blau) {
        Anteile(eigen, h, g[p], t2[p], t3[p]);
        Anteile(eigen, v, g[p + 1], t2[p + 1], t3[p + 1]);
    } else {
        Anteile(h, eigen, g[p], t2[p], t3[p]);
        Anteile(v, eigen, g[p + 1], t2[p + 1], t3[p + 1]);
    }
}

template <class K> void BMFarbinterpolationD013::TonEndgueltig(std::ptrdiff_t p, bool blau)
{
    if (blau)
        p += ebeneSpalten + 1;
    const uint16_t* a = w2->data;
    const int gruen = p2[p];
    BMFarbinterpolationD013::FarbePaarDiagonalEbene(a + p, a + p + 1, p2 + p, eDiagA);
    const Paar an = paar;
    BMFarbinterpolationD013::FarbePaarDiagonalEbene(a + p, a + p + 1, p2 + p, eDiagM);
    const Paar m = paar;
    const int h = an.rh + m.rh < 1 ? (an.h + m.h) / 2 : Gewichtet(an.h, an.rh, m.h, m.rh);
    const int v = an.rv + m.rv < 1 ? (an.v + m.v) / 2 : Gewichtet(an.v, an.rv, m.v, m.rv);
    int* t = tonPaar + (blau ? 4 : 0);
    if (!blau) {
        AnteileMitVersatz(a[p], h, gruen, t[0], t[1]);
        AnteileMitVersatz(a[p + 1], v, gruen, t[2], t[3]);
    } else {
        AnteileMitVersatz(h, a[p], gruen, t[0], t[1]);
        AnteileMitVersatz(v, a[p + 1], gruen, t[2], t[3]);
    }
}

template <class K> int BMFarbinterpolationD013::Glaettung(int basis)
{
    if (glaettungen <= 0)
        return basis;
    const std::ptrdiff_t es = ebeneSpalten;
    uint16_t* m2 = w2->data;
    uint16_t* m3 = w3->data;
    uint16_t* f = w1->data;
    // Every site starts active. The flag of a colour-2 tone sits one sample
    // right of the site, beside the colour-1 tone's.
    std::fill(f, f + w1->Pixels(), uint16_t(0x0101));
    auto fortschritt = [&] {
        // The step answers a fixed 1; a stop leaves as a thrown code.
        if (ueberwachung)
            static_cast<void>(ueberwachung->Schritt(
                int((long long)std::max(ebeneZeilenAnzahl, 0) * std::max(ebeneSpaltenAnzahl, 0) / 2)));
    };
    for (int i = 0; i < glaettungen; ++i) {
        SchrittBeginn(basis + 2 * i);
        BereichVerkleinern();
        anz0 = anz1 = 0;
        auto marken = [&](std::ptrdiff_t p) {
            for (std::ptrdiff_t s : {p, p + es + 1}) {
                if (f[s])
                    m2[s] = uint16_t(BMFarbinterpolationD013::FarbtonGlaettungsMarkeMitSchwelle(p1 + s, p2 + s, f + s));
                if (f[s + 1])
                    m3[s] =
                        uint16_t(BMFarbinterpolationD013::FarbtonGlaettungsMarkeMitSchwelle(p3 + s, p2 + s, f + s + 1));
            }
        };
        Zeilenpaare(
            [&](std::ptrdiff_t, std::ptrdiff_t p, int n) {
                int j = 0;
#if defined(__SSE2__)
                // An active tone within its neighbours' range (by the
                // threshold) gets the marker 0 and drops out: four sites
                // are tested at once and only the others go through the
                // marker kernel. A cell after each block keeps the wider
                // reads inside the area the scalar run reads.
                for (; j + 4 < n; j += 4)
                    for (std::ptrdiff_t s : {p + 2 * j, p + 2 * j + es + 1})
                        for (int e = 0; e < 2; ++e) {
                            const uint16_t* t = (e ? p3 : p1) + s;
                            uint16_t* m = (e ? m3 : m2) + s;
                            uint16_t* fl = f + s + e;
                            const int aussen = AusserhalbVier(t, glaettungsschwelle);
                            for (int k = 0; k < 4; ++k) {
                                if (!fl[2 * k])
                                    continue;
                                if (aussen >> k & 1) {
                                    m[2 * k] = uint16_t(BMFarbinterpolationD013::FarbtonGlaettungsMarkeMitSchwelle(
                                        t + 2 * k, p2 + s + 2 * k, fl + 2 * k));
                                } else {
                                    m[2 * k] = 0;
                                    fl[2 * k] = 0;
                                }
                            }
                        }
#endif
                for (; j < n; ++j)
                    marken(p + 2 * j);
            },
            false);
        fortschritt();
        char text[CTimeTable::kLabelSize];
        std::snprintf(text, sizeof text, "FarbtonGlaettung... Anz0 %d Anz1 %d ", anz0, anz1);
        SchrittProtokoll(text);

        SchrittBeginn(basis + 2 * i + 1);
        BereichVerkleinern();
        glaettungsZaehler = 0;
        Zellen(
            [&](std::ptrdiff_t, std::ptrdiff_t p) {
                for (std::ptrdiff_t s : {p, p + es + 1}) {
                    if (m2[s])
                        BMFarbinterpolationD013::FarbtonGlaettungAnwendenMitAktivierung(m2 + s, p1 + s, f + s);
                    if (m3[s])
                        BMFarbinterpolationD013::FarbtonGlaettungAnwendenMitAktivierung(m3 + s, p3 + s, f + s + 1);
                }
            },
            false);
        fortschritt();
        std::snprintf(text, sizeof text, "FarbtonGlaettung1... Anz %d ", glaettungsZaehler);
        SchrittProtokoll(text);
    }
    return basis + 2 * std::max(glaettungen, 0);
}

// ---------------------------------------------------------------- D015 to D019

template <class K> int BMFarbinterpolationD015::TonInterpolationSchritt(int index)
{
    Schritt(index);
    // Integer sums cannot overflow below 0x4000.
    const bool ganz = GwMax <= 0x3fff;
    const std::ptrdiff_t es = ebeneSpalten;
    if (ganz)
        TonSchrittGanz(1, es);
    else
        Zellen([&](std::ptrdiff_t, std::ptrdiff_t p) {
            for (std::ptrdiff_t s : {p + 1, p + es})
                BMFarbinterpolationD013::FarbtonInterpolationFloat(p1 + s, p3 + s, p2 + s);
        });
    SchrittProtokoll(ganz ? "FarbtonInterpolationInt..." : "FarbtonInterpolationFloat...");
    return index + 1;
}

template <class Basis> template <class K> int BMFarbinterpolationGruenWiederholung<Basis>::GruenSchritt(int index)
{
    this->AusgabeGeometrieSetzen();
    const int n = Durchlaeufe();
    const uint16_t* von = this->p1;
    uint16_t* nach = n % 2 ? this->p2 : this->p3;
    for (int d = 0; d < n; ++d) {
        // One column on: odd passes re-estimate the measured greens, even
        // ones the red and blue sites.
        ++this->startSpalte;
        ++this->ebeneStartSpalte;
        this->SchrittBeginn(index++);
        GruenDurchlaufStart(von, nach);
        const std::ptrdiff_t qs = this->bildSpalten, es = this->ebeneSpalten;
        const uint16_t* q0 = this->quelle;
        uint16_t* z = ziel;
        auto zelle = [&](std::ptrdiff_t q, std::ptrdiff_t p) {
            z[p + 1] = q0[q + 1];
            z[p + es] = q0[q + qs];
            z[p + es + 1] = uint16_t(this->template GruenAusGewichteten<K>(q0 + q + qs + 1));
            z[p] = uint16_t(this->template GruenAusGewichteten<K>(q0 + q));
        };
        // Four cells at a time as in D012's single pass.
        this->Zeilenpaare([&](std::ptrdiff_t q, std::ptrdiff_t p, int zellen) {
            for (int i = this->template GruenZellenVier<K>(q0, z, q, p, zellen, zelle); i < zellen; ++i)
                zelle(q + 2 * i, p + 2 * i);
        });
        this->SchrittProtokoll("GruenAufBlauInterpolation1...");
        if (nach == this->p2) {
            von = this->p2;
            nach = this->p3;
        } else {
            von = this->p3;
            nach = this->p2;
        }
    }
    // An even total shift keeps the cells of the later steps where the
    // steps before the passes had them.
    if (n % 2)
        ++this->ebeneStartSpalte;
    this->GeometrieZurueck();
    return index;
}

template <class Basis> template <class K> int BMFarbinterpolationTonPaesse<Basis>::TonInterpolationSchritt(int index)
{
    // The integer kernel is the choice of the classes built on D015, where
    // GwMax allows it.
    constexpr bool waehlt = std::is_base_of_v<BMFarbinterpolationD015, K>;
    const bool ganz = waehlt && this->GwMax <= 0x3fff;
    const char* etikett = !waehlt ? "FarbtonInterpolation..."
                          : ganz  ? "FarbtonInterpolationInt..."
                                  : "FarbtonInterpolationFloat...";
    const std::ptrdiff_t es = this->ebeneSpalten;
    uint16_t* t1 = this->p1;
    uint16_t* t3 = this->p3;
    const uint16_t* g = this->p2;
    // The passes reach three sites beyond the cells they write, the second
    // one column further right: beyond the red and blue tones the step
    // before wrote into the cells of this area, and onto green sites the
    // first pass does not write. Those tones start at 0, so that no sample
    // depends on what the planes held before the run.
    {
        constexpr int kReichweite = 4;
        const int z0 = this->ebeneStartZeile, s0 = this->ebeneStartSpalte;
        const int zn = this->zeilenAnzahl + this->zeilenAnzahl % 2, sn = this->spaltenAnzahl + this->spaltenAnzahl % 2;
        const int zVon = std::max(z0 - kReichweite, 0), zBis = std::min(z0 + zn + kReichweite, this->ebeneZeilen);
        const int sVon = std::max(s0 - kReichweite, 0), sBis = std::min(s0 + sn + kReichweite, this->ebeneSpalten);
        // A narrow frame leaves the area empty or reversed: the ring is
        // then whatever of it lies inside the planes, and may be nothing.
        for (int y = zVon; y < zBis; ++y)
            for (uint16_t* t : {t1, t3}) {
                uint16_t* zeile = t + std::ptrdiff_t(y) * es;
                const bool zeileInnen = y >= z0 && y < z0 + zn;
                for (int x = sVon; x < sBis; ++x) {
                    // Inside the cells only the green sites: red and blue
                    // lie where the row and column offsets have the same
                    // parity.
                    const bool innen = zeileInnen && x >= s0 && x < s0 + sn;
                    if (!innen || ((x - s0 + y - z0) & 1))
                        zeile[x] = 0;
                }
            }
    }
    auto pass = [&](std::ptrdiff_t a, std::ptrdiff_t b) {
        this->Schritt(index++);
        bool erledigt = false;
        if constexpr (waehlt) {
            if (ganz) {
                this->TonSchrittGanz(a, b);
                erledigt = true;
            }
        }
        if (!erledigt)
            this->Zellen([&](std::ptrdiff_t, std::ptrdiff_t p) {
                for (std::ptrdiff_t s : {p + a, p + b})
                    this->BMFarbinterpolationD013::FarbtonInterpolationFloat(t1 + s, t3 + s, g + s);
            });
        this->SchrittProtokoll(etikett);
    };
    // Green sites; then the red and blue sites (one column on) from the
    // tones just written around them; then the green sites again.
    pass(1, es);
    pass(2, es + 1);
    if (this->glaettungen > 0)
        pass(1, es);
    return index;
}
