#include "CKrmGltFilter000.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// The caps keep every weighted sum within 32 bits for 16-bit samples (at
// most 65535 x 4095 x 2).
constexpr int kKappe = 4095;

[[nodiscard]] inline int Kruemmung(int c, int x, int y)
{
    return std::min(std::abs(2 * c - x - y), kKappe);
}

// num / den, truncated, for 0 <= num < 2^30, den >= 1 and a quotient below
// 2^16 (every quotient here is a weighted mean of samples or of capped
// measures). The float quotient is then off by less than one, which the
// exact integer remainder corrects; unlike integer division this runs on
// vector lanes, and a division per sample would cost more than the rest
// of the kernel.
[[nodiscard]] inline int Teile(int num, int den)
{
    const int q = int(float(num) / float(den));
    const int rest = num - q * den;
    return q + (rest >= den ? 1 : 0) + (rest < 0 ? -1 : 0);
}

// Result of a pair of directions: each mean weighted by the curvature
// across it; a pair that does not bend at all has the centre as its result
// and no strength.
struct Paar {
    int wert;
    int staerke;
};

inline Paar Kombination(int c, int k1, int m1, int k2, int m2)
{
    const int s = k1 + k2;
    const int d = s > 0 ? s : 1;
    const int wert = Teile(m1 * k2 + m2 * k1, d), staerke = Teile(2 * k1 * k2, d);
    return {s > 0 ? wert : c, s > 0 ? staerke : 0};
}

// Four-direction kernel: the diagonal result weighted by the axis strength
// and the axis result by the diagonal strength.
template <class Mass, class Mittel>
struct Vier {
    Mass k;
    Mittel m;
    uint16_t operator()(int c, int a, int b, int l, int r, int tl, int tr, int bl, int br) const
    {
        const Paar A = Kombination(c, k(c, l, r), m(c, l, r), k(c, a, b), m(c, a, b));
        const Paar D = Kombination(c, k(c, tl, br), m(c, tl, br), k(c, tr, bl), m(c, tr, bl));
        const int s = A.staerke + D.staerke;
        const int gewichtet = Teile(D.wert * A.staerke + A.wert * D.staerke, s >= 1 ? s : 1);
        return uint16_t(s >= 1 ? gewichtet : (D.wert + A.wert) >> 1);
    }
};

struct Zweite {
    int operator()(int c, int x, int y) const { return Kruemmung(c, x, y); }
};
struct ZweiteUndErste {
    int operator()(int c, int x, int y) const { return std::min(std::abs(2 * c - x - y) + std::abs(x - y), kKappe); }
};
struct ZweiteMitBias {
    int b;
    int operator()(int c, int x, int y) const { return std::min(std::abs(2 * c - x - y) + b, kKappe); }
};
struct Mittel121 {
    int operator()(int c, int x, int y) const { return (x + 2 * c + y) >> 2; }
};
struct Mittel323 {
    int operator()(int c, int x, int y) const { return (3 * x + 2 * c + 3 * y) >> 3; }
};
struct Mittel11 {
    int operator()(int, int x, int y) const { return (x + y) >> 1; }
};

// A bias of 0 or below counts as 1, so every measure is at least 1; above
// the cap it changes nothing more.
[[nodiscard]] int Bias(int b)
{
    return b < 1 ? 1 : std::min(b, kKappe);
}

[[nodiscard]] inline int Achsen(int c, int a, int b, int l, int r, int kH, int kV)
{
    const int mH = (l + 2 * c + r) >> 2, mV = (a + 2 * c + b) >> 2;
    const int s = kH + kV;
    const int gewichtet = Teile(mH * kV + mV * kH, s > 0 ? s : 1);
    return s > 0 ? gewichtet : (mH + mV) >> 1;
}

} // namespace

namespace {

struct Durchgang {
    const uint16_t* in;
    uint16_t* out;
    std::size_t C;
    std::size_t Co;
    int zeile, ende, spalte, laenge, ausgabeZeile;
    int ausgabeSpalte;
};

#if defined(__GNUC__)
#define KRM_IMMER_INLINE inline __attribute__((always_inline))
#else
#define KRM_IMMER_INLINE inline
#endif

template <class Kern>
KRM_IMMER_INLINE void Zeilen(const Durchgang& d, const Kern& kern)
{
    for (int z = d.zeile, oz = d.ausgabeZeile; z < d.ende; ++z, ++oz) {
        const uint16_t* p = d.in + std::size_t(z) * d.C + std::size_t(d.spalte);
        const uint16_t* a = p - d.C;
        const uint16_t* b = p + d.C;
        uint16_t* o = d.out + std::size_t(oz) * d.Co + std::size_t(d.ausgabeSpalte);
        for (int j = 0; j < d.laenge; ++j)
            o[j] = kern(p[j], a[j], b[j], p[j - 1], p[j + 1], a[j - 1], a[j + 1], b[j - 1], b[j + 1]);
    }
}

// The kernels are integer and IEEE float arithmetic only, so the same rows
// compiled for wider vector lanes give the same bytes; where the processor
// has them, the pass runs about three times faster on them.
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define KRM_AVX2 1
// Asked once when the library loads, before any pass can run.
const bool kMitAvx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();

template <class Kern>
__attribute__((target("avx2"))) void ZeilenAvx2(const Durchgang& d, const Kern& kern)
{
    Zeilen(d, kern);
}
#endif

template <class Kern>
void ZeilenStandard(const Durchgang& d, const Kern& kern)
{
    Zeilen(d, kern);
}

} // namespace

template <class Kern>
void CKrmGltFilter000::Lauf(Kern kern)
{
    const Durchgang d{eingabe->data, ausgabe->data, std::size_t(eingabeSpalten), std::size_t(ausgabeSpalten),
                      zeile, ende, spalte, zeilenLaenge, ausgabeZeile, ausgabeSpalte};
    if (zeile < ende && zeilenLaenge > 0) {
#ifdef KRM_AVX2
        if (kMitAvx2)
            ZeilenAvx2(d, kern);
        else
#endif
            ZeilenStandard(d, kern);
    }
    ausgabeZeile += ende > zeile ? ende - zeile : 0;
    zeile = ende > zeile ? ende : zeile;
}

int CKrmGltFilter000::Filterung(const CI2Matrix* input, CI2Matrix* output)
{
    eingabe = input;
    ausgabe = output;
    if (input)
        static_cast<void>(bereich.Init(0, 0, input->columns - 1, input->rows - 1));  // cannot fail
    if (Init() != 0)
        return -1;
    Glaettung();
    return 0;
}

int CKrmGltFilter000::FilterungBereich(const CBereich* region, const CI2Matrix* input, CI2Matrix* output)
{
    eingabe = input;
    ausgabe = output;
    if (region) {
        bereich.top = region->top;
        bereich.left = region->left;
        bereich.bottom = region->bottom;
        bereich.right = region->right;
    }
    if (!region || Init() != 0) {
        zeile = ende = 0;
        return -1;
    }
    Glaettung();
    return 0;
}

int CKrmGltFilter000::Init()
{
    zeile = ende = 0;
    zeilenLaenge = 0;
    if (!eingabe || !ausgabe || !eingabe->data || !ausgabe->data)
        return -1;
    const int R = eingabe->rows, C = eingabe->columns;
    const CBereich& g = bereich;
    if (g.top < 0 || g.left < 0 || g.bottom < g.top || g.right < g.left || g.bottom >= R || g.right >= C)
        return -1;
    int n = g.bottom - g.top + 1;
    int width = g.right - g.left + 1;
    if (ausgabe->rows < n || ausgabe->columns < width)
        return -1;
    eingabeZeilen = R;
    eingabeSpalten = C;
    ausgabeSpalten = ausgabe->columns;

    const uint16_t* in = eingabe->data;
    uint16_t* out = ausgabe->data;
    const std::size_t Co = std::size_t(ausgabeSpalten);
    auto kopie = [&](int y, int x) {
        out[std::size_t(y - g.top) * Co + std::size_t(x - g.left)] = in[std::size_t(y) * std::size_t(C) + std::size_t(x)];
    };
    int r0 = g.top, c0 = g.left;
    // Samples on the image's border have no neighbours on one side: they
    // pass through unchanged.
    if (g.top == 0) {
        for (int x = g.left; x <= g.right; ++x)
            kopie(0, x);
        ++r0;
        --n;
    }
    if (g.left == 0) {
        for (int y = r0; y < r0 + n; ++y)
            kopie(y, 0);
        ++c0;
        --width;
    }
    if (g.bottom == R - 1 && n > 0) {
        --n;
        for (int x = c0; x < c0 + width; ++x)
            kopie(g.bottom, x);
    }
    if (g.right == C - 1 && width > 0) {
        for (int y = r0; y < r0 + n; ++y)
            kopie(y, C - 1);
        --width;
    }
    zeile = r0;
    ende = r0 + std::max(n, 0);
    spalte = c0;
    zeilenLaenge = std::max(width, 0);
    ausgabeZeile = r0 - g.top;
    ausgabeSpalte = c0 - g.left;
    return 0;
}

int CKrmGltFilter000::Glaettung()
{
    Lauf([](int c, int a, int b, int l, int r, int, int, int, int) {
        return uint16_t(Achsen(c, a, b, l, r, Kruemmung(c, l, r), Kruemmung(c, a, b)));
    });
    return 0;
}

int CKrmGltFilter001::Glaettung()
{
    const int s = shift & 31;
    Lauf([s](int c, int a, int b, int l, int r, int tl, int tr, int bl, int br) {
        const int kH = Kruemmung(c, l, r), kV = Kruemmung(c, a, b);
        const int kF = Kruemmung(c, tl, br), kS = Kruemmung(c, tr, bl);
        const int glatt = Achsen(c, a, b, l, r, kH, kV);
        return uint16_t(std::max(kF, kS) < (std::max(kH, kV) >> s) ? glatt : c);
    });
    return 0;
}

int CKrmGltFilter002::Glaettung()
{
    Lauf(Vier<Zweite, Mittel121>{});
    return 0;
}

int CKrmGltFilter003::Glaettung()
{
    Lauf(Vier<ZweiteUndErste, Mittel121>{});
    return 0;
}

int CKrmGltFilter004::Glaettung()
{
    Lauf(Vier<Zweite, Mittel323>{});
    return 0;
}

int CKrmGltFilter005::Glaettung()
{
    Lauf(Vier<ZweiteUndErste, Mittel323>{});
    return 0;
}

int CKrmGltFilter006::Glaettung()
{
    Lauf(Vier<ZweiteMitBias, Mittel121>{{Bias(bias)}, {}});
    return 0;
}

int CKrmGltFilter007::Glaettung()
{
    Lauf(Vier<Zweite, Mittel11>{});
    return 0;
}

int CKrmGltFilter008::Glaettung()
{
    Lauf(Vier<ZweiteMitBias, Mittel11>{{Bias(bias)}, {}});
    return 0;
}
