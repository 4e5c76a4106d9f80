#include "CKameraVerzeichnungskorrektur000.h"

#include "PixelBaender.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

int CKameraVerzeichnungskorrektur000::SetKameraParameter(const double* matrix, int t, const double* k, int breite,
                                                         int hoehe)
{
    if (matrix)
        std::memcpy(kameraMatrix, matrix, sizeof(kameraMatrix));
    typ = t;
    std::fill(std::begin(verzeichnung), std::end(verzeichnung), 0.0);
    if (k) {
        for (int i = 0; i < 4; ++i)
            verzeichnung[i] = k[i];
        if (t == 1)
            verzeichnung[4] = k[4];
    }
    W = breite;
    H = hoehe;
    tabellenGebaut = 0;
    return 0;
}

namespace {

// Integer position and fraction in 1/512 of a source coordinate. Positions
// outside the image (or NaN, from a zero focal length) take the border
// sample with the fraction of half a pixel, where the bilinear blend gives
// that sample alone: an unclamped fraction would leave 0 .. 511 and turn
// the blend's weights negative.
void Position(double v, int n, int16_t& ganz, int16_t& anteil)
{
    if (!(v >= 0.0)) {
        ganz = 0;
        anteil = 256;
    } else if (v > double(n - 1)) {
        ganz = int16_t(n - 1);
        anteil = 256;
    } else {
        const int g = int(v);
        ganz = int16_t(g);
        anteil = int16_t(int((v - g) * 512));
    }
}

} // namespace

int CKameraVerzeichnungskorrektur000::TabellenBerechnen()
{
    tabellenGebaut = 0;
    Tabelle* tabellen[4] = {&quellSpalte, &quellZeile, &spaltenAnteil, &zeilenAnteil};
    for (Tabelle* t : tabellen)
        *t = Tabelle{};
    // Source positions are stored in 16 bits.
    const std::size_t n = BildBytes(H, W, sizeof(int16_t)) / sizeof(int16_t);
    if (n == 0 || W > 32767 || H > 32767)
        return 2;
    for (Tabelle* t : tabellen) {
        t->data.reset(new (std::nothrow) int16_t[n]);
        if (!t->data) {
            for (Tabelle* u : tabellen)
                *u = Tabelle{};
            return 2;
        }
        t->rows = H;
        t->columns = W;
    }
    const double fx = kameraMatrix[0], cx = kameraMatrix[2], fy = kameraMatrix[4], cy = kameraMatrix[5];
    const double k1 = verzeichnung[0], k2 = verzeichnung[1], p1 = verzeichnung[2], p2 = verzeichnung[3],
                 k3 = verzeichnung[4];
    for (int i = 0; i < H; ++i)
        for (int j = 0; j < W; ++j) {
            const double x = (j - cx) / fx, y = (i - cy) / fy;
            const double r2 = x * x + y * y;
            const double K = ((k3 * r2 + k2) * r2 + k1) * r2 + 1;
            const double xd = (2 * p1 * x * y + K * x + p2 * (r2 + 2 * x * x)) * fx + cx;
            const double yd = (p1 * (r2 + 2 * y * y) + K * y + 2 * p2 * x * y) * fy + cy;
            const std::size_t idx = std::size_t(i) * W + j;
            Position(xd, W, quellSpalte.data[idx], spaltenAnteil.data[idx]);
            Position(yd, H, quellZeile.data[idx], zeilenAnteil.data[idx]);
        }
    tabellenGebaut = 1;
    return 0;
}

bool CKameraVerzeichnungskorrektur000::Passt(const C3I2Matrizen& ein, const C3I2Matrizen& aus) const
{
    if (!tabellenGebaut || W <= 0 || H <= 0)
        return false;
    if (ein.columns != W || aus.columns != W || ein.rows != H || aus.rows != H)
        return false;
    for (int p = 0; p < 3; ++p)
        if (!ein.planes[p] || !aus.planes[p])
            return false;
    return true;
}

namespace {

// body(firstPixel, endPixel) over the output of H x W pixels, in row bands
// on all cores.
template <class Body>
void Baender(int H, int W, const C3I2Matrizen& ein, const C3I2Matrizen& aus, Body&& body)
{
    // Every output pixel gathers from the input planes alone, so bands of
    // output rows may run in any order. An output plane that overlaps an
    // input plane (a correction in place) reads samples that earlier pixels
    // already wrote: that stays one pass in pixel order. So does an output
    // plane that partly overlaps another, whose pixels would write into
    // another band's rows.
    const std::size_t n = std::size_t(H) * W;
    auto ueberlappt = [n](const uint16_t* a, const uint16_t* b) {
        const std::uintptr_t x = reinterpret_cast<std::uintptr_t>(a), y = reinterpret_cast<std::uintptr_t>(b);
        return x < y + n * sizeof(uint16_t) && y < x + n * sizeof(uint16_t);
    };
    bool seriell = false;
    for (int p = 0; p < 3; ++p)
        for (int q = 0; q < 3; ++q) {
            seriell = seriell || ueberlappt(aus.planes[p], ein.planes[q]);
            seriell = seriell || (p != q && aus.planes[p] != aus.planes[q] && ueberlappt(aus.planes[p], aus.planes[q]));
        }
    if (seriell) {
        body(std::size_t(0), n);
        return;
    }
    PixelBaender(CI2Matrix{H, W, aus.planes[0]}, body);
}

} // namespace

int CKameraVerzeichnungskorrektur000::KorrekturNaechsterNachbar(const C3I2Matrizen& ein, C3I2Matrizen& aus) const
{
    if (!Passt(ein, aus))
        return -1;
    Baender(H, W, ein, aus, [&](std::size_t erster, std::size_t ende) {
        for (std::size_t i = erster; i < ende; ++i) {
            const std::size_t s = std::size_t(quellZeile.data[i]) * W + std::size_t(quellSpalte.data[i]);
            for (int p = 0; p < 3; ++p)
                aus.planes[p][i] = ein.planes[p][s];
        }
    });
    return 0;
}

int CKameraVerzeichnungskorrektur000::KorrekturBilinear(const C3I2Matrizen& ein, C3I2Matrizen& aus) const
{
    if (!Passt(ein, aus))
        return -1;
    Baender(H, W, ein, aus, [&](std::size_t erster, std::size_t ende) {
        for (std::size_t i = erster; i < ende; ++i) {
            const int m = quellSpalte.data[i], zr = quellZeile.data[i];
            const unsigned fx = uint16_t(spaltenAnteil.data[i]), fy = uint16_t(zeilenAnteil.data[i]);
            const std::size_t s = std::size_t(zr) * W + std::size_t(m);
            long long w, G;
            std::ptrdiff_t hn = 0, vn = 0; // neighbour offsets; 0 stands for the sample itself
            if (fx > 256) {
                w = 512 - fx;
                if (m < W - 1)
                    hn = 1;
            } else {
                w = fx;
                if (m > 0)
                    hn = -1;
            }
            if (fy > 256) {
                G = 512 - fy;
                if (zr < H - 1)
                    vn = W;
            } else {
                G = fy;
                if (zr > 0)
                    vn = -std::ptrdiff_t(W);
            }
            for (int p = 0; p < 3; ++p) {
                const uint16_t* q = ein.planes[p];
                const long long c = q[s], h = q[std::ptrdiff_t(s) + hn], v = q[std::ptrdiff_t(s) + vn];
                aus.planes[p][i] = uint16_t((((c * G + (256 - G) * v) >> 8) + (((256 - w) * h + c * w) >> 8)) >> 1);
            }
        }
    });
    return 0;
}
