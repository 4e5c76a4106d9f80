/*
 * Converts images in place between RGB and luma-chroma forms, either through per-call tables of
 * double products or through a caller's matrix in integers with 10 fractional bits. The 16-bit
 * integer entry points bound the largest possible sum first and pick the arithmetic width from it;
 * the 8-bit ones compute in 64 bits throughout. PixelStuecke receives the pixel loops as index
 * ranges. The 8-bit entry points check and then update the image's format code, so the order of
 * calls on one image matters.
 */
#include "FarbraumKernel.h"

#include "PixelStuecke.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// Truncates toward zero: 0.299 gives 306.176 and so 306. NaN gives 0 and the rest saturates to the
// 32-bit range, which leaves ample room for sums of three products in 64 bits.
int64_t Koeffizient(double m)
{
    const double v = m * 1024.0;
    if (!(v == v))
        return 0;
    return v >= 2147483647.0 ? 2147483647 : v <= -2147483648.0 ? -2147483647 - 1 : static_cast<int64_t>(v);
}

void Koeffizienten(const double* matrix, int64_t* a)
{
    for (int i = 0; i < 9; ++i)
        a[i] = Koeffizient(matrix[i]);
}

// Below 0 gives 0, above the full-scale accumulator the maximum, else the
// accumulator without its 10 fractional bits.
template <class Acc>
inline uint16_t Ausgabe(Acc v, Acc voll, uint16_t maximum)
{
    // An accumulator equal to voll still takes the shift and gives exactly maximum. Negative
    // values must be caught before the narrowing, which would wrap them.
    return v < 0 ? uint16_t(0) : v > voll ? maximum : static_cast<uint16_t>(v >> 10);
}

inline uint8_t Byte(int64_t v)
{
    return v < 0 ? uint8_t(0) : v > 255 * 1024 ? uint8_t(255) : static_cast<uint8_t>(v >> 10);
}

// True when every sum of a row fits 32 bits for inputs of at most `betrag`
// in magnitude plus `zusatz`.
[[nodiscard]] bool Passt32(const int64_t* a, int64_t betrag, int64_t zusatz)
{
    for (int r = 0; r < 3; ++r) {
        // Adding magnitudes bounds the partial sums too, whatever the signs. Coefficients 306, 601
        // and 117 with 65535 give 1024 x 65535 = 67107840, well inside 32 bits.
        const int64_t s = (std::llabs(a[3 * r]) + std::llabs(a[3 * r + 1]) + std::llabs(a[3 * r + 2])) * betrag;
        if (s + std::llabs(zusatz) > INT_MAX)
            return false;
    }
    return true;
}

// In is the type of inputs and coefficients: 16 bits where they fit, which
// lets the products widen from narrow lanes.
template <class Acc, class In = Acc>
void RgbYuv(const int64_t* a64, int64_t offset64, int maximum, uint16_t* p0, uint16_t* p1, uint16_t* p2,
            std::size_t begin, std::size_t end)
{
    In a[9];
    for (int i = 0; i < 9; ++i)
        a[i] = In(a64[i]);
    const Acc offset = Acc(offset64), voll = Acc(int64_t(maximum) * 1024), m = Acc(maximum);
    const uint16_t obergrenze = static_cast<uint16_t>(maximum);
    for (std::size_t i = begin; i < end; ++i) {
        // All three samples are read before the writes below, since the planes are converted in
        // place. The limit to m also keeps them within a 16-bit In.
        const In r = In(std::min<Acc>(p0[i], m)), g = In(std::min<Acc>(p1[i], m)), b = In(std::min<Acc>(p2[i], m));
        // The offset is already in 1/1024 units and goes to the chroma rows 0 and 2 only. Each
        // coefficient is widened before it multiplies, so the product is formed in Acc.
        const Acc s0 = offset + Acc(a[0]) * r + Acc(a[1]) * g + Acc(a[2]) * b;
        const Acc s1 = Acc(a[3]) * r + Acc(a[4]) * g + Acc(a[5]) * b;
        const Acc s2 = offset + Acc(a[6]) * r + Acc(a[7]) * g + Acc(a[8]) * b;
        p0[i] = Ausgabe(s0, voll, obergrenze);
        p1[i] = Ausgabe(s1, voll, obergrenze);
        p2[i] = Ausgabe(s2, voll, obergrenze);
    }
}

template <class Acc>
void YuvRgb(const int64_t* b64, int64_t zentrum64, int maximum, uint16_t* p0, uint16_t* p1, uint16_t* p2,
            std::size_t begin, std::size_t end)
{
    Acc b[9];
    for (int i = 0; i < 9; ++i)
        b[i] = Acc(b64[i]);
    const Acc zentrum = Acc(zentrum64), voll = Acc(int64_t(maximum) * 1024);
    const uint16_t obergrenze = static_cast<uint16_t>(maximum);
    for (std::size_t i = begin; i < end; ++i) {
        // Samples above maximum are not limited here, so the caller's bound has to cover the full
        // 16-bit range. With maximum 4095 the centre is 2048, and a chroma of 0 becomes -2048.
        const Acc u = Acc(p0[i]) - zentrum, y = p1[i], v = Acc(p2[i]) - zentrum;
        const Acc s0 = b[0] * u + b[1] * y + b[2] * v;
        const Acc s1 = b[3] * u + b[4] * y + b[5] * v;
        const Acc s2 = b[6] * u + b[7] * y + b[8] * v;
        p0[i] = Ausgabe(s0, voll, obergrenze);
        p1[i] = Ausgabe(s1, voll, obergrenze);
        p2[i] = Ausgabe(s2, voll, obergrenze);
    }
}

// The nine products of one table form per call: table k holds f_k(i) for
// i = 0 .. M + 9.
struct Produkte {
    std::size_t n;
    std::vector<double> t;
    const double* operator[](int k) const { return t.data() + std::size_t(k) * n; }
};

// Fills the tables one after another in a single array: maximum 4095 gives 4105 entries each,
// 36945 for nine tables.
template <class F>
Produkte Tabellen(int maximum, int anzahl, F f)
{
    Produkte p{std::size_t(maximum) + 10, {}};
    p.t.resize(std::size_t(anzahl) * p.n);
    for (int k = 0; k < anzahl; ++k)
        for (std::size_t i = 0; i < p.n; ++i)
            p.t[std::size_t(k) * p.n + i] = f(k, double(i));
    return p;
}

inline uint16_t Begrenzt(double v, int maximum)
{
    // Truncated toward zero and clamped; clamping first keeps the
    // conversion defined and gives the same value.
    return !(v >= 0.0) ? 0 : v > double(maximum) ? uint16_t(maximum) : uint16_t(static_cast<int>(v));
}

// Has to pass before Tabellen runs, where a negative maximum could turn into a huge unsigned size.
// The largest accepted maximum is 65525.
[[nodiscard]] bool YccBereich(int maximum)
{
    return maximum >= 0 && maximum + 10 <= 65535;
}

} // namespace

int FarbTransformation_RGB_YCC(int maximum, int dim1, int dim2, uint16_t* p0, uint16_t* p1, uint16_t* p2)
{
    if (!YccBereich(maximum))
        return -1;
    static constexpr double kK[9] = {0.5, -0.4183, -0.0816, 0.2989, 0.5866, 0.1145, -0.1687, -0.3312, 0.5};
    const Produkte t = Tabellen(maximum, 9, [](int k, double i) { return i * kK[k]; });
    const double c = maximum * 0.5;
    const std::size_t m = std::size_t(maximum);
    PixelStuecke(PixelAnzahl(dim1, dim2), [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            const std::size_t r = std::min<std::size_t>(p0[i], m), g = std::min<std::size_t>(p1[i], m),
                              b = std::min<std::size_t>(p2[i], m);
            // The grouping fixes the order of the double additions. Results are truncated, so a
            // different last bit could turn a 255 into 254.
            const double cr = ((t[0][r] + t[1][g]) + t[2][b]) + c;
            const double y = (t[3][r] + t[4][g]) + t[5][b];
            const double cb = ((t[6][r] + t[7][g]) + t[8][b]) + c;
            p0[i] = Begrenzt(cr, maximum);
            p1[i] = Begrenzt(y, maximum);
            p2[i] = Begrenzt(cb, maximum);
        }
    });
    return 0;
}

int FarbTransformation_YCC_RGB(int maximum, int dim1, int dim2, uint16_t* p0, uint16_t* p1, uint16_t* p2)
{
    if (!YccBereich(maximum))
        return -1;
    const double c = maximum * 0.5;
    static constexpr double kK[5] = {1.0, 1.4022, -0.7145, -0.3456, 1.771};
    // Table 0 passes luma through; the others take the centre off before weighting. Tables 1 and 2
    // are indexed by Cr for red and green, 3 and 4 by Cb for green and blue.
    const Produkte t = Tabellen(maximum, 5, [c](int k, double i) { return k == 0 ? i : kK[k] * (i - c); });
    const std::size_t m = std::size_t(maximum);
    PixelStuecke(PixelAnzahl(dim1, dim2), [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            const std::size_t cr = std::min<std::size_t>(p0[i], m), y = std::min<std::size_t>(p1[i], m),
                              cb = std::min<std::size_t>(p2[i], m);
            const double yy = t[0][y];
            p0[i] = Begrenzt(yy + t[1][cr], maximum);
            p1[i] = Begrenzt((yy + t[2][cr]) + t[3][cb], maximum);
            p2[i] = Begrenzt(t[4][cb] + yy, maximum);
        }
    });
    return 0;
}

int FarbTransformationInt_RGB_YUV(int maximum, const double* matrix, int dim1, int dim2, uint16_t* p0,
                                  uint16_t* p1, uint16_t* p2)
{
    int64_t a[9];
    Koeffizienten(matrix, a);
    const int64_t offset = int64_t((maximum + 1) / 2) * 1024;
    const int64_t betrag = std::max<int64_t>(std::llabs(int64_t(maximum)), 0);
    // A sample has 16 bits, so 65535 caps the bound even for a larger maximum. The full scale must
    // fit as well, because the kernel compares against it in Acc.
    const bool schmal = Passt32(a, std::min<int64_t>(betrag, 65535), offset) && int64_t(maximum) * 1024 <= INT_MAX &&
                        int64_t(maximum) * 1024 >= INT_MIN;
    // 16-bit inputs need a maximum of at most 32767 and each coefficient in the int16 range, which
    // means matrix entries of magnitude below about 32.
    bool sechzehn = schmal && maximum >= 0 && maximum <= INT16_MAX;
    for (int64_t c : a)
        sechzehn = sechzehn && c >= INT16_MIN && c <= INT16_MAX;
    PixelStuecke(PixelAnzahl(dim1, dim2), [&](std::size_t begin, std::size_t end) {
        if (sechzehn)
            RgbYuv<int32_t, int16_t>(a, offset, maximum, p0, p1, p2, begin, end);
        else if (schmal)
            RgbYuv<int32_t>(a, offset, maximum, p0, p1, p2, begin, end);
        else
            RgbYuv<int64_t>(a, offset, maximum, p0, p1, p2, begin, end);
    });
    return 0;
}

int FarbTransformationInt_YUV_RGB(int maximum, const double* matrix, int dim1, int dim2, uint16_t* p0,
                                  uint16_t* p1, uint16_t* p2)
{
    int64_t b[9];
    Koeffizienten(matrix, b);
    const int64_t zentrum = (int64_t(maximum) + 1) / 2;
    // The distance from the centre is largest at one end of the 16-bit range: maximum 4095 has
    // centre 2048 and so 65535 - 2048 = 63487.
    const int64_t betrag = std::max(std::llabs(zentrum), std::llabs(65535 - zentrum));
    const bool schmal = Passt32(b, betrag, 0) && std::llabs(int64_t(maximum) * 1024) <= INT_MAX;
    PixelStuecke(PixelAnzahl(dim1, dim2), [&](std::size_t begin, std::size_t end) {
        if (schmal)
            YuvRgb<int32_t>(b, zentrum, maximum, p0, p1, p2, begin, end);
        else
            YuvRgb<int64_t>(b, zentrum, maximum, p0, p1, p2, begin, end);
    });
    return 0;
}

int FarbTransformationInt_RGB_YUV8(const double* matrix, C3I1Matrix& bild)
{
    if (bild.farbFormat != 0)
        return 1;
    int64_t a[9];
    Koeffizienten(matrix, a);
    PixelStuecke(PixelAnzahl(bild.rows, bild.columns), [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            uint8_t* p = bild.data + 3 * i;
            // 64 bits hold these sums even for saturated coefficients, so no bound check is needed
            // here.
            const int64_t r = p[0], g = p[1], b = p[2];
            p[0] = Byte(a[0] * r + a[1] * g + a[2] * b + 128 * 1024);
            p[1] = Byte(a[3] * r + a[4] * g + a[5] * b);
            p[2] = Byte(a[6] * r + a[7] * g + a[8] * b + 128 * 1024);
        }
    });
    bild.farbFormat = 10;
    return 0;
}

int FarbTransformationInt_YUV_RGB8(const double* matrix, C3I1Matrix& bild)
{
    if (bild.farbFormat != 10)
        return 1;
    int64_t b[9];
    Koeffizienten(matrix, b);
    PixelStuecke(PixelAnzahl(bild.rows, bild.columns), [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            uint8_t* p = bild.data + 3 * i;
            const int64_t u = int64_t(p[0]) - 128, y = p[1], v = int64_t(p[2]) - 128;
            p[0] = Byte(b[0] * u + b[1] * y + b[2] * v);
            p[1] = Byte(b[3] * u + b[4] * y + b[5] * v);
            p[2] = Byte(b[6] * u + b[7] * y + b[8] * v);
        }
    });
    bild.farbFormat = 0;
    return 0;
}

int FarbTransformationInt_RGB_YUV422(const double* matrix, C3I1Matrix& bild)
{
    if (bild.farbFormat != 0)
        return 1;
    int64_t a[9];
    Koeffizienten(matrix, a);
    uint8_t* d = bild.data;
    auto paare = [&](std::size_t begin, std::size_t end) {
        for (std::size_t k = begin; k < end; ++k) {
            // Read before writing: pixel 1 takes bytes 3 to 5 and writes bytes 2 and 3, over its
            // own red.
            const int64_t r = d[3 * k], g = d[3 * k + 1], b = d[3 * k + 2];
            // k counts through the whole image, so with an odd column count the chroma order swaps
            // from one row to the next.
            const int64_t* zeile = (k & 1) ? a : a + 6;
            const uint8_t chroma = Byte(zeile[0] * r + zeile[1] * g + zeile[2] * b + 128 * 1024);
            const uint8_t luma = Byte(a[3] * r + a[4] * g + a[5] * b);
            d[2 * k] = chroma;
            d[2 * k + 1] = luma;
        }
    };
    // The packed pairs overwrite the buffer from its start. Pixel k writes
    // bytes 2k and 2k + 1, input of pixels up to (2k + 1) / 3 only; so the
    // pixels from g to g + g/2 overwrite nothing but input of pixels below
    // g, all read in earlier steps, and each such step runs on all cores.
    // The first pixels, whose steps would be too short to share, go in
    // storage order as one thread would.
    const std::size_t n = PixelAnzahl(bild.rows, bild.columns);
    // 16384 pixels go first, then steps end at 24576, 36864 and so on. The step from 16384 writes
    // up to byte 49151, and its own input starts at byte 49152.
    std::size_t gelesen = std::min<std::size_t>(n, std::size_t(1) << 14);
    paare(0, gelesen);
    while (gelesen < n) {
        const std::size_t bis = std::min(n, gelesen + gelesen / 2);
        // This step has to be finished before gelesen moves on, since the lambda holds it by
        // reference and the next step overwrites input read in this one.
        PixelStuecke(bis - gelesen, [&](std::size_t begin, std::size_t end) { paare(gelesen + begin, gelesen + end); });
        gelesen = bis;
    }
    bild.farbFormat = 11;
    return 0;
}
