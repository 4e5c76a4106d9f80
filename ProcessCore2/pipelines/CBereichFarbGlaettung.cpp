// Regional colour-noise compression: operations of CBereich on three planes.

#include "BandRunner.h"
#include "CBereich.h"
#include "CI2Matrix.h"
#include "HistogrammKurven.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// Sample values index the tables, so nothing beyond 16 bits is ever read;
// this bounds what a curve may cost before settings count as unusable.
constexpr long long kMaxEintraege = 1LL << 22;

// Rounds to the nearest whole number for v from 0 up: 2.5 gives 3. The bound of four times
// kMaxEintraege keeps the cast in range, while a huge setting still comes out above kMaxEintraege,
// so that Bauen refuses it instead of building a shortened curve.
long long Naechste(double v)
{
    v = std::clamp(v + 0.5, -double(kMaxEintraege) * 4, double(kMaxEintraege) * 4);
    return static_cast<long long>(v);
}

long long Abgeschnitten(double v)
{
    v = std::clamp(v, -double(kMaxEintraege) * 4, double(kMaxEintraege) * 4);
    return static_cast<long long>(v);
}

// A compression curve: entries 0 .. groesse - 1, first each its own index,
// then a Bezier segment from 0 to the knee value over 0 .. knee and one from
// the knee value to 'ende' over knee .. ende (end slopes c0, c1 and c1, 1),
// cut at the table's end, and finally no entry above its index. An entry
// over its index is the share of a deviation of that size that survives.
struct Kurve {
    std::vector<uint16_t> t;

    // Returns false before t is touched when the table or the curve would exceed kMaxEintraege. A
    // groesse below 1 gives an empty table, for which Hat answers false; an ende below 1 leaves
    // the plain index table, which compresses nothing.
    [[nodiscard]] bool Bauen(long long groesse, long long ende, long long knie, double Y, double c0, double c1, bool lut2)
    {
        if (groesse > kMaxEintraege || ende > kMaxEintraege)
            return false;
        if (groesse < 0)
            groesse = 0;
        t.resize(std::size_t(groesse));
        for (long long i = 0; i < groesse; ++i)
            t[std::size_t(i)] = static_cast<uint16_t>(i);
        if (ende >= 1 && groesse > 0) {
            knie = std::clamp(knie, 0LL, ende);
            const long long y = Abgeschnitten(double(knie) * Y);
            Segment(0, knie, 0, y, c0, c1, lut2);
            Segment(knie, ende, y, ende, c1, 1.0, lut2);
        }
        // The pixel code relies on this: an entry of at most its index means a factor of at most
        // 1, so a deviation can shrink or stay but not grow.
        for (long long i = 0; i < groesse; ++i)
            t[std::size_t(i)] = static_cast<uint16_t>(std::min<long long>(t[std::size_t(i)], i));
        return true;
    }

    // Computes the whole segment in a buffer of its own and then copies the part that fits, so the
    // curve's shape depends on its end and not on the table size. With von = 100, bis = 300 and
    // 256 entries, 201 points are computed and 156 copied.
    void Segment(long long von, long long bis, long long a, long long b, double c, double d, bool lut2)
    {
        const long long n = bis - von + 1;
        if (n < 2 || von >= static_cast<long long>(t.size()))
            return;
        std::vector<uint16_t> s(static_cast<std::size_t>(n));
        // Two entries or more, checked above: neither curve refuses.
        if (lut2)
            static_cast<void>(BezierLut2(int(a), int(b), float(c), float(d), int(n), s.data()));
        else
            static_cast<void>(BezierLut(int(a), int(b), float(c), float(d), int(n), s.data()));
        const long long passt = std::min<long long>(n, static_cast<long long>(t.size()) - von);
        std::copy(s.begin(), s.begin() + passt, t.begin() + von);
    }

    [[nodiscard]] bool Hat(long long i) const { return i >= 0 && i < static_cast<long long>(t.size()); }
    uint16_t operator[](long long i) const { return t[std::size_t(i)]; }
};

[[nodiscard]] bool Passen(const CI2Matrix* r, const CI2Matrix* g, const CI2Matrix* b)
{
    return r && g && b && r->data && g->data && b->data && r->rows == g->rows && r->rows == b->rows &&
           r->columns == g->columns && r->columns == b->columns;
}

// Runs pixel(R, G, B) over the region cut to the image, in row bands.
template <class Pixel>
void Bereich(const CBereich& bereich, CI2Matrix* rot, CI2Matrix* gruen, CI2Matrix* blau, Pixel&& pixel)
{
    const int z0 = std::max(bereich.top, 0);
    const int z1 = std::min(bereich.bottom, rot->rows - 1);
    const int s0 = std::max(bereich.left, 0);
    const int s1 = std::min(bereich.right, rot->columns - 1);
    if (z1 < z0 || s1 < s0)
        return;
    const std::size_t w = std::size_t(rot->columns);
    // Bands count from the region's first row, so z0 is added back. pixel works in place on the
    // three samples of one position, which keeps the bands independent as long as it changes no
    // captured state. A nonzero code leaves as a thrown int, not as a return value.
    if (const int code = BandRunner{z1 - z0 + 1, 64, 0}.Run([&](int a, int b) {
        for (int z = z0 + a; z < z0 + b; ++z) {
            const std::size_t o = std::size_t(z) * w;
            for (int s = s0; s <= s1; ++s)
                pixel(rot->data[o + s], gruen->data[o + s], blau->data[o + s]);
        }
        return 0;
    }))
        throw code;
}

// Equals 1 - (1 - a)(1 - b): for factors in 0 .. 1 the result is at least the larger one and at
// most 1, so two halves give 0.75.
float Oder(float a, float b)
{
    return a + b - a * b;
}

// The pixel moved toward its channel mean by the factor f.
struct Mittelabweichung {
    // The truncated mean, the signed deviations from it and the size of the largest: (100, 50, 30)
    // gives m = 60, d = 40, -10, -30 and H = 40. A grey pixel has H = 0, so test it before
    // dividing.
    int m, d[3], H;

    Mittelabweichung(int R, int G, int B)
    {
        m = (R + G + B) / 3;
        d[0] = R - m;
        d[1] = G - m;
        d[2] = B - m;
        H = std::max({std::abs(d[0]), std::abs(d[1]), std::abs(d[2])});
    }
    // A factor of 1 returns the pixel, 0 makes it grey at m. The cast cuts toward zero, so with f
    // in 0 .. 1 a channel stays between m and its old value: 0.5 turns (100, 50, 30) into (80, 55,
    // 45).
    void Anwenden(float f, uint16_t& R, uint16_t& G, uint16_t& B) const
    {
        R = static_cast<uint16_t>(m + static_cast<int>(float(d[0]) * f));
        G = static_cast<uint16_t>(m + static_cast<int>(float(d[1]) * f));
        B = static_cast<uint16_t>(m + static_cast<int>(float(d[2]) * f));
    }
};

// Scales a pixel's deviations so that the largest, H, becomes its curve entry. The curve and its
// knee come from the mean of the three thresholds, while the pixel test compares the differences
// to green with sums of two thresholds. Answers 1 with nothing written for unusable planes or a
// curve that is too long.
[[nodiscard]] int Mittel12005(const CBereich& bereich, bool lut2, int M, double T0, double T1, double T2, double K, double F,
                double Y, double C0, double C1, CI2Matrix* rot, CI2Matrix* gruen, CI2Matrix* blau)
{
    if (!Passen(rot, gruen, blau))
        return 1;
    const double Tm = (T0 + T1 + T2) * 0.3333333333333333;
    Kurve k;
    if (!k.Bauen(static_cast<long long>(M) + 1, Naechste(Tm * F), Naechste(K * F * Tm), Y, C0, C1, lut2))
        return 1;
    const long long grenzeRG = Naechste((T0 + T1) * F);
    const long long grenzeBG = Naechste((T1 + T2) * F);
    Bereich(bereich, rot, gruen, blau, [&](uint16_t& R, uint16_t& G, uint16_t& B) {
        if (std::abs(int(R) - int(G)) >= grenzeRG || std::abs(int(B) - int(G)) >= grenzeBG)
            return;
        const Mittelabweichung a(R, G, B);
        if (a.H <= 0 || !k.Hat(a.H))
            return;
        const int v = k[a.H];
        // With H = 40 and v = 20, (100, 50, 30) becomes (80, 55, 45). No deviation of 16-bit
        // samples exceeds 43690 and v is at most H, so the product fits a 32-bit int.
        R = static_cast<uint16_t>(a.m + a.d[0] * v / a.H);
        G = static_cast<uint16_t>(a.m + a.d[1] * v / a.H);
        B = static_cast<uint16_t>(a.m + a.d[2] * v / a.H);
    });
    return 0;
}

// Pulls red and blue toward green, which itself stays unchanged, with a separate curve for either
// difference. Unlike in Mittel12005, the knee is placed by K alone, without F.
[[nodiscard]] int Gruen12003(const CBereich& bereich, bool beide, int M, double T0, double T1, double T2, double K, double F,
               double Y, double C0, double C1, CI2Matrix* rot, CI2Matrix* gruen, CI2Matrix* blau)
{
    if (!Passen(rot, gruen, blau))
        return 1;
    Kurve kRG, kBG;
    const long long endeRG = Naechste((T0 + T1) * F);
    const long long endeBG = Naechste((T1 + T2) * F);
    if (!kRG.Bauen(static_cast<long long>(M) + 1, endeRG, Naechste((T0 + T1) * K), Y, C0, C1, true) ||
        !kBG.Bauen(static_cast<long long>(M) + 1, endeBG, Naechste((T1 + T2) * K), Y, C0, C1, true))
        return 1;
    Bereich(bereich, rot, gruen, blau, [&](uint16_t& R, uint16_t& G, uint16_t& B) {
        const int dRG = int(R) - int(G);
        const int dBG = int(B) - int(G);
        const bool rg = std::abs(dRG) < endeRG && kRG.Hat(std::abs(dRG));
        const bool bg = std::abs(dBG) < endeBG && kBG.Hat(std::abs(dBG));
        auto naeher = [&](const Kurve& k, int d) {
            // The curve is indexed by the size of the difference and the sign is put back: G = 100
            // and R = 130 with an entry of 12 for 30 give R = 112.
            return static_cast<uint16_t>(d >= 0 ? int(G) + k[d] : int(G) - k[-d]);
        };
        // With beide set, a pixel changes in both channels or in neither; otherwise red and blue
        // are decided separately.
        if (beide) {
            if (!rg || !bg)
                return;
        }
        if (rg)
            R = naeher(kRG, dRG);
        if (bg)
            B = naeher(kBG, dBG);
    });
    return 0;
}

} // namespace

int CBereich::FarbGlaettungBereich12009(int L, double T2, double K, double F, double Y, double C0, double C1,
                                        CI2Matrix* rot, CI2Matrix* gruen, CI2Matrix* blau) const
{
    if (!Passen(rot, gruen, blau))
        return 1;
    const long long N = Naechste(T2 * F);
    Kurve abw, hell;
    if (!abw.Bauen(N + 1, N, Naechste(K * F * T2), Y, C0, C1, false) ||
        !hell.Bauen(static_cast<long long>(L) + 1, L, Naechste(double(L) * K), Y, C0, C1, false))
        return 1;
    Bereich(*this, rot, gruen, blau, [&](uint16_t& R, uint16_t& G, uint16_t& B) {
        const int mx = std::max({R, G, B});
        if (mx <= 0 || mx >= L || !hell.Hat(mx))
            return;
        const Mittelabweichung a(R, G, B);
        // From N on fd stays 1, which makes Oder about 1 whatever the brightness curve says, so
        // strongly coloured pixels practically keep their colour.
        const float fd = a.H > 0 && a.H < N ? float(abw[a.H]) / float(a.H) : 1.0f;
        const float fb = float(hell[mx]) / float(mx);
        a.Anwenden(Oder(fb, fd), R, G, B);
    });
    return 0;
}

// Works like the 12009 variant without its brightness curve: L is a plain limit on the largest
// channel, and the factor is the curve entry of H divided by H.
int CBereich::FarbGlaettungBereich12008(int L, double T2, double K, double F, double Y, double C0, double C1,
                                        CI2Matrix* rot, CI2Matrix* gruen, CI2Matrix* blau) const
{
    if (!Passen(rot, gruen, blau))
        return 1;
    const long long N = Naechste(T2 * F);
    Kurve abw;
    if (!abw.Bauen(N + 1, N, Naechste(K * F * T2), Y, C0, C1, false))
        return 1;
    Bereich(*this, rot, gruen, blau, [&](uint16_t& R, uint16_t& G, uint16_t& B) {
        if (std::max({R, G, B}) >= L)
            return;
        const Mittelabweichung a(R, G, B);
        if (a.H > 0 && a.H < N)
            a.Anwenden(float(abw[a.H]) / float(a.H), R, G, B);
    });
    return 0;
}

int CBereich::FarbGlaettungBereich12007(double T0, double T1, double T2, double K, double F, double Y, double C0,
                                        double C1, CI2Matrix* rot, CI2Matrix* gruen, CI2Matrix* blau) const
{
    if (!Passen(rot, gruen, blau))
        return 1;
    const double T[3] = {T0, T1, T2};
    Kurve k[3];
    long long N[3];
    for (int c = 0; c < 3; ++c) {
        N[c] = Naechste(T[c] * F);
        if (!k[c].Bauen(N[c] + 1, N[c], Naechste(K * F * T[c]), Y, C0, C1, false))
            return 1;
    }
    Bereich(*this, rot, gruen, blau, [&](uint16_t& R, uint16_t& G, uint16_t& B) {
        if (R >= N[0] || G >= N[1] || B >= N[2])
            return;
        const Mittelabweichung a(R, G, B);
        float f = 0.0f;
        for (int c = 0; c < 3; ++c) {
            const int d = std::abs(a.d[c]);
            float fc = 1.0f;
            // The share d / N[c] lifts the factor as the deviation nears its limit: N[c] = 100, d
            // = 50 and an entry of 25 give two halves and so 0.75. A channel outside 1 .. N[c] - 1
            // keeps 1, which then wins the maximum.
            if (d >= 1 && d < N[c] && k[c].Hat(d))
                fc = Oder(float(d) / float(N[c]), float(k[c][d]) / float(d));
            f = std::max(f, fc);
        }
        a.Anwenden(f, R, G, B);
    });
    return 0;
}

int CBereich::FarbGlaettungBereich12006(int M, double T0, double T1, double T2, double K, double F, double Y,
                                        double C0, double C1, CI2Matrix* rot, CI2Matrix* gruen,
                                        CI2Matrix* blau) const
{
    if (!Passen(rot, gruen, blau))
        return 1;
    const double Tm = (T0 + T1 + T2) * 0.3333333333333333;
    const long long N = Naechste(Tm * F);
    Kurve k;
    if (!k.Bauen(static_cast<long long>(M) + 1, N, Naechste(K * F * Tm), Y, C0, C1, false))
        return 1;
    Bereich(*this, rot, gruen, blau, [&](uint16_t& R, uint16_t& G, uint16_t& B) {
        const int mx = std::max({R, G, B});
        // This also guards the division by N below: mx is never negative, so a pixel that passes
        // implies an N of at least 1.
        if (mx >= N)
            return;
        const Mittelabweichung a(R, G, B);
        if (a.H <= 0 || !k.Hat(a.H))
            return;
        // The nearer mx comes to N, the closer the factor gets to 1, so the compression fades out
        // toward the limit instead of stopping abruptly.
        a.Anwenden(Oder(float(mx) / float(N), float(k[a.H]) / float(a.H)), R, G, B);
    });
    return 0;
}

int CBereich::FarbGlaettungBereich12005(int M, double T0, double T1, double T2, double K, double F, double Y,
                                        double C0, double C1, CI2Matrix* rot, CI2Matrix* gruen,
                                        CI2Matrix* blau) const
{
    return Mittel12005(*this, false, M, T0, T1, T2, K, F, Y, C0, C1, rot, gruen, blau);
}

int CBereich::FarbGlaettungBereichStandard(int M, double T0, double T1, double T2, double K, double F, double Y,
                                           double C0, double C1, CI2Matrix* rot, CI2Matrix* gruen,
                                           CI2Matrix* blau) const
{
    return Mittel12005(*this, true, M, T0, T1, T2, K, F, Y, C0, C1, rot, gruen, blau);
}

int CBereich::FarbGlaettungBereich12003(int M, double T0, double T1, double T2, double K, double F, double Y,
                                        double C0, double C1, CI2Matrix* rot, CI2Matrix* gruen,
                                        CI2Matrix* blau) const
{
    // Red and blue change together or not at all here; the 12002 variant passes false and lets
    // either change alone.
    return Gruen12003(*this, true, M, T0, T1, T2, K, F, Y, C0, C1, rot, gruen, blau);
}

int CBereich::FarbGlaettungBereich12002(int M, double T0, double T1, double T2, double K, double F, double Y,
                                        double C0, double C1, CI2Matrix* rot, CI2Matrix* gruen,
                                        CI2Matrix* blau) const
{
    return Gruen12003(*this, false, M, T0, T1, T2, K, F, Y, C0, C1, rot, gruen, blau);
}
