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

    int Farbinterpolation(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* plane1, CI2Matrix* plane2,
                          CI2Matrix* plane3) override;
    // Ints 4 (smoothing count), 5 (tone offset) and 6 (threshold, at least 0).
    int SetzeParameter(const int* record, const void* second) override;
    int HoleParameter(int* record) override;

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
    virtual int FarbtonGlaettungsMarkeMitSchwelle(const uint16_t* t, const uint16_t* g, uint16_t* f);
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

protected:
    // One hypothesis of the paired estimate.
    int PaarSchaetzung(int xm, int xp, int g0, int gm, int gp, long long& rest) const;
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
