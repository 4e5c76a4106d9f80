#pragma once

#include "BMFarbinterpolationD018.h"

// The repeated-green method with colour differences in place of colour
// tones: at every red and blue site the difference of the measured colour to
// the green plane, shrunk by how far the green plane departs from the
// measured greens around it, then smoothed along the flatter direction,
// interpolated diagonally and along rows and columns, refined n times and
// added back to green. From the first difference step on, the colour planes
// hold differences with 16383 added (16383 stands for 0).
class BMFarbinterpolationD030 : public BMFarbinterpolationD018 {
public:
    static constexpr int kNull = 0x3fff;

    BMFarbinterpolationD030();

    [[nodiscard]] int Farbinterpolation(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* plane1, CI2Matrix* plane2,
                          CI2Matrix* plane3) override;
    [[nodiscard]] int GesamtRand() override;
    [[nodiscard]] int SetzeBereichUndBild(CBereich_Offset* region, CI2Matrix* mosaic) override;

    // The encoded difference at a colour site of the mosaic m (row length
    // ms) against the green plane g (row length es).
    [[nodiscard]] virtual int FarbDifferenzAnpassung(const uint16_t* m, const uint16_t* g, int ms, int es);
    // Green plus the encoded difference at c, into c, within 0 .. GwMax.
    virtual int FarbAddition(uint16_t* c, const uint16_t* g);
    // The encoded difference at d from its neighbours at +-a and +-b.
    virtual int FarbDifferenzInterpolation(uint16_t* d, const uint16_t* g, int a, int b);
    // The difference at dst from the source's neighbours at +-s and +-t.
    virtual int FarbDifferenzKruemmungsreduktion(const uint16_t* src, uint16_t* dst, int s, int t);

    // The difference at n sites s, s + 2, ... of one row of d1, and of d3
    // unless it is null, each from its neighbours at +-a and +-b: K's kernel
    // site by site, D030's four sites at a time where the target has SSE2.
    template <class K>
    void DifferenzZeile(uint16_t* d1, uint16_t* d3, const uint16_t* g, std::ptrdiff_t s, int n, int a, int b);

    // The curvature reduction at n sites s, s + 2, ... of one row of e,
    // each from the difference parked one column right of it.
    void KruemmungZeile(uint16_t* e, std::ptrdiff_t s, int n);

    // FarbDifferenzAnpassung at n colour sites q, q + 2, ... of one mosaic
    // row, against the green plane's sites p, p + 2, ..., each parked one
    // column right of its site in z.
    void AnpassungZeile(uint16_t* z, std::ptrdiff_t q, std::ptrdiff_t p, int n);
    // FarbAddition at n consecutive samples s, s + 1, ... of c.
    void AdditionZeile(uint16_t* c, std::ptrdiff_t s, int n);

    template <class K>
    [[nodiscard]] int LaufD030(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* plane1, CI2Matrix* plane2, CI2Matrix* plane3);

protected:
    // Differences outside the 16-bit encoding (samples above 0x3fff) are
    // held at its ends instead of wrapping.
    static uint16_t Kodiert(long long differenz);
    struct Richtungen {
        long long ea, eb, ka, kb;
    };
    // Weights and activities of the two directions, and the neighbours'
    // differences and greens (0 counted as 1).
    struct Nachbarn {
        long long g0, gm[2], gp[2], dm[2], dp[2], wm[2], wp[2], k[2];
    };
    Nachbarn NachbarnLesen(const uint16_t* d, const uint16_t* g, int a, int b) const;
    // The final weighting of the two directions by the reciprocal table.
    [[nodiscard]] int MitKehrwert(long long ea, long long eb, long long ka, long long kb) const;
    int Schritte() const;
};

// D030 with the differences themselves interpolated, divisions by the
// reciprocal table.
class BMFarbinterpolationD031 : public BMFarbinterpolationD030 {
public:
    [[nodiscard]] int Farbinterpolation(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* plane1, CI2Matrix* plane2,
                          CI2Matrix* plane3) override;
    int FarbDifferenzInterpolation(uint16_t* d, const uint16_t* g, int a, int b) override;
};

// D031's formulas with integer divisions.
class BMFarbinterpolationD032 : public BMFarbinterpolationD030 {
public:
    [[nodiscard]] int Farbinterpolation(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* plane1, CI2Matrix* plane2,
                          CI2Matrix* plane3) override;
    int FarbDifferenzInterpolation(uint16_t* d, const uint16_t* g, int a, int b) override;
};
