#include "CKrmGltFilter000.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// The caps keep every weighted sum within 32 bits for 16-bit samples (at
// most 65535 x 4095 x 2).
constexpr int kKappe = 4095;

inline int Kruemmung(int c, int x, int y)
{
    return std::min(std::abs(2 * c - x - y), kKappe);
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
    if (s == 0)
        return {c, 0};
    return {(m1 * k2 + m2 * k1) / s, 2 * k1 * k2 / s};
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
        return uint16_t(s >= 1 ? (D.wert * A.staerke + A.wert * D.staerke) / s : (D.wert + A.wert) >> 1);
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
int Bias(int b)
{
    return b < 1 ? 1 : std::min(b, kKappe);
}

inline int Achsen(int c, int a, int b, int l, int r, int kH, int kV)
{
    const int mH = (l + 2 * c + r) >> 2, mV = (a + 2 * c + b) >> 2;
    return kH + kV > 0 ? (mH * kV + mV * kH) / (kH + kV) : (mH + mV) >> 1;
}

} // namespace

template <class Kern>
void CKrmGltFilter000::Lauf(Kern kern)
{
    const std::size_t C = std::size_t(eingabeSpalten), Co = std::size_t(ausgabeSpalten);
    for (; zeile < ende; ++zeile, ++ausgabeZeile) {
        const uint16_t* p = eingabe->data + std::size_t(zeile) * C + std::size_t(spalte);
        const uint16_t* a = p - C;
        const uint16_t* b = p + C;
        uint16_t* o = ausgabe->data + std::size_t(ausgabeZeile) * Co + std::size_t(ausgabeSpalte);
        for (int j = 0; j < zeilenLaenge; ++j)
            o[j] = kern(p[j], a[j], b[j], p[j - 1], p[j + 1], a[j - 1], a[j + 1], b[j - 1], b[j + 1]);
    }
}

int CKrmGltFilter000::Filterung(const CI2Matrix* input, CI2Matrix* output)
{
    eingabe = input;
    ausgabe = output;
    if (input)
        bereich.Init(0, 0, input->columns - 1, input->rows - 1);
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
        if (std::max(kF, kS) < (std::max(kH, kV) >> s))
            return uint16_t(Achsen(c, a, b, l, r, kH, kV));
        return uint16_t(c);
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
