#include "WeissAbgleich.h"

#include "BandRunner.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// Gains are worked in float: each must be a positive float, or the ratios
// below become infinite or undefined and their fixed-point factors
// meaningless.
[[nodiscard]] bool Gueltig(const double w[3])
{
    if (!w)
        return false;
    for (int k = 0; k < 3; ++k)
        if (!(w[k] > 0 && w[k] <= double(FLT_MAX) && float(w[k]) > 0.0f))
            return false;
    return true;
}

[[nodiscard]] bool HatPixel(const CI2Matrix& m)
{
    return m.Pixels() > 0 && m.data;
}

// Gains of the three channels, red, green, blue.
void Verstaerkungen(const double w[3], float g[3])
{
    const float r = float(w[0]), gr = float(w[1]), b = float(w[2]);
    const float m = std::max(r, std::max(gr, b));
    g[0] = m / r;
    g[1] = m / gr;
    g[2] = m / b;
}

// Channel (0 red, 1 green, 2 blue) at cell position (row parity, column
// parity).
void KanalProPosition(int typ, int kanal[2][2])
{
    static constexpr int kMuster[4][2][2] = {
        {{0, 1}, {1, 2}}, // R G / G B
        {{1, 0}, {2, 1}}, // G R / B G
        {{1, 2}, {0, 1}}, // G B / R G
        {{2, 1}, {1, 0}}, // B G / G R
    };
    const int t = typ >= 1 && typ <= 3 ? typ : 0;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            kanal[i][j] = kMuster[t][i][j];
}

// Results live in 16 bits whatever largest value the caller names.
[[nodiscard]] int Grenze(int max)
{
    return std::clamp(max, 0, 65535);
}

float Skaliert(int v, float g, float h, int max)
{
    return std::clamp(float(v) * g + h, 0.0f, float(max));
}

template <class Zeile>
int ZeilenWeise(CI2Matrix& bild, Zeile zeile)
{
    const std::size_t stride = std::size_t(bild.columns);
    return BandRunner{bild.rows, 64, 0}.Run([&](int first, int end) {
        for (int y = first; y < end; ++y)
            zeile(y, bild.data + std::size_t(y) * stride);
        return 0;
    });
}

// The fixed-point pass for factors whose products fit 32 bits: one factor
// and one offset term per column of the two row kinds, so the row loop is a
// straight multiply-add-shift-clamp that the compiler turns into vector code.
void FestkommaZeile(uint16_t* o, int n, const int32_t* f, const int32_t* k, int max)
{
    for (int x = 0; x < n; ++x) {
        int32_t v = (int32_t(o[x]) * f[x] + k[x]) >> 10;
        v = v > max ? max : v;
        v = v < 0 ? 0 : v;
        o[x] = static_cast<uint16_t>(v);
    }
}

void FestkommaZeileBreit(uint16_t* o, int n, const int64_t* f, const int64_t* k, int max)
{
    for (int x = 0; x < n; ++x) {
        int64_t v = (int64_t(o[x]) * f[x] + k[x]) >> 10;
        v = v > max ? max : v;
        v = v < 0 ? 0 : v;
        o[x] = static_cast<uint16_t>(v);
    }
}

// Truncated gain * 1024; a gain too large for an int saturates (it would
// saturate every sample anyway).
int64_t Faktor(float g)
{
    const double f = double(g) * 1024.0;
    return f >= double(INT_MAX) ? INT_MAX : int64_t(f);
}

} // namespace

int WeissAbgleichRGBEbenen(int max, const double weiss[3], int offset, CI2Matrix& p, CI2Matrix& q, CI2Matrix& r)
{
    max = Grenze(max);
    if (!Gueltig(weiss))
        return -1;
    CI2Matrix* ebenen[3] = {&p, &q, &r};
    for (CI2Matrix* e : ebenen)
        if (e->rows != p.rows || e->columns != p.columns || (p.Pixels() > 0 && !e->data))
            return -1;
    float g[3];
    Verstaerkungen(weiss, g);
    for (int k = 0; k < 3; ++k) {
        const float gk = g[k];
        const float h = (1.0f - gk) * float(offset);
        ZeilenWeise(*ebenen[k], [&](int, uint16_t* o) {
            for (int x = 0; x < p.columns; ++x)
                o[x] = static_cast<uint16_t>(int(Skaliert(o[x], gk, h, max)));
        });
    }
    return 0;
}

int WeissAbgleichBayermatrix(int max, const double weiss[3], int typ, int offset, CI2Matrix& bild)
{
    max = Grenze(max);
    if (!Gueltig(weiss))
        return -1;
    if (!HatPixel(bild))
        return 0;
    float g[3];
    Verstaerkungen(weiss, g);
    int kanal[2][2];
    KanalProPosition(typ, kanal);
    const int cols = bild.columns;
    int64_t f[2][2], k[2][2];
    bool schmal = offset >= 0 && offset <= 65535;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            f[i][j] = Faktor(g[kanal[i][j]]);
            k[i][j] = (1024 - f[i][j]) * int64_t(offset);
            // v * F and (1024 - F) * offset must both stay inside 32 bits.
            schmal = schmal && f[i][j] <= 32767;
        }
    if (schmal) {
        std::vector<int32_t> tf(std::size_t(cols) * 2), tk(std::size_t(cols) * 2);
        for (int i = 0; i < 2; ++i)
            for (int x = 0; x < cols; ++x) {
                // An odd last column pairs with nothing and takes the even factor.
                const int j = (x % 2 == 1) ? 1 : 0;
                tf[std::size_t(i) * cols + x] = int32_t(f[i][j]);
                tk[std::size_t(i) * cols + x] = int32_t(k[i][j]);
            }
        return ZeilenWeise(bild, [&](int y, uint16_t* o) {
            const std::size_t z = std::size_t(y % 2) * std::size_t(cols);
            FestkommaZeile(o, cols, tf.data() + z, tk.data() + z, max);
        });
    }
    std::vector<int64_t> tf(std::size_t(cols) * 2), tk(std::size_t(cols) * 2);
    for (int i = 0; i < 2; ++i)
        for (int x = 0; x < cols; ++x) {
            const int j = (x % 2 == 1) ? 1 : 0;
            tf[std::size_t(i) * cols + x] = f[i][j];
            tk[std::size_t(i) * cols + x] = k[i][j];
        }
    return ZeilenWeise(bild, [&](int y, uint16_t* o) {
        const std::size_t z = std::size_t(y % 2) * std::size_t(cols);
        FestkommaZeileBreit(o, cols, tf.data() + z, tk.data() + z, max);
    });
}

int WeissAbgleichBayermatrixFloat(int max, const double weiss[3], int typ, int offset, CI2Matrix& bild)
{
    max = Grenze(max);
    if (!Gueltig(weiss))
        return -1;
    if (!HatPixel(bild))
        return 0;
    float g[3];
    Verstaerkungen(weiss, g);
    int kanal[2][2];
    KanalProPosition(typ, kanal);
    return ZeilenWeise(bild, [&](int y, uint16_t* o) {
        for (int x = 0; x < bild.columns; ++x) {
            const float gk = g[kanal[y % 2][x % 2]];
            o[x] = static_cast<uint16_t>(int(Skaliert(o[x], gk, (1.0f - gk) * float(offset), max)));
        }
    });
}

int LinearSkalierungMitOffset(int max, int b, int x, int c, CI2Matrix& bild)
{
    max = Grenze(max);
    if (!(x > b && c > b))
        return -1;
    if (!HatPixel(bild))
        return 0;
    // The differences in 64 bits: a target or reference at one end of int
    // and a black level at the other leave int.
    const float g = float((long long)x - b) / float((long long)c - b);
    const float h = (1.0f - g) * float(b);
    return ZeilenWeise(bild, [&](int, uint16_t* o) {
        for (int i = 0; i < bild.columns; ++i)
            o[i] = static_cast<uint16_t>(int(Skaliert(o[i], g, h, max)));
    });
}
