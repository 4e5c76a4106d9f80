#include "BildHistogramme.h"

#include "Rundung.h"
#include "Tonkurven.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace {

bool Gueltig(const CI2Matrix& m)
{
    return m.data && m.rows > 0 && m.columns > 0;
}

bool Gueltig(const C3I2Matrizen& m)
{
    return m.rows > 0 && m.columns > 0 && m.planes[0] && m.planes[1] && m.planes[2];
}

// Samples are 16-bit: bins above the largest sample value stay empty, so
// a table never needs more than this many.
constexpr int kGroessterWert = 65535;

// The bins of a histogram for levels up to top, the values above counted in
// the last: no more than the samples can fill.
std::size_t Bins(int top)
{
    return std::size_t(std::min(top, kGroessterWert)) + 1;
}

// Walks down from the top bin, dropping each bin's samples, while more than
// t samples remain; the level reached is the largest whose samples at or
// below it number at most t. Levels above the last bin hold no samples, so
// the walk starts there unless t covers every sample, which gives top.
int VonOben(const std::vector<int64_t>& h, int top, int64_t total, double percent)
{
    const int64_t t = rundung::Trunc(double(total) * percent * 0.01);
    if (t >= total)
        return top;
    int i = int(h.size()) - 1;
    int64_t c = total;
    while (i > 0 && t < c) {
        c -= h[std::size_t(i)];
        --i;
    }
    return i;
}

// The smallest s >= 0 with n * 2^s >= limit.
int Shift(int n, int limit)
{
    int s = 0;
    while (s < 31 && (int64_t(n) << s) < int64_t(limit))
        ++s;
    return s;
}

void Zaehlen(uint16_t& counter)
{
    // Counts stop short of the largest sample value, which the callers
    // keep free as a marker.
    if (counter < 0xfffe)
        ++counter;
}

} // namespace

int BildHistogramm(const CI2Matrix& image, int maxValue, int bins, int* histogram)
{
    const int n = std::min<int64_t>(bins, int64_t(maxValue) + 1);
    if (n <= 0 || !histogram)
        return 0;
    std::fill(histogram, histogram + n, 0);
    if (!Gueltig(image))
        return 0;
    const unsigned last = unsigned(n - 1);
    const uint16_t* p = image.data;
    for (std::size_t i = 0, e = image.Pixels(); i < e; ++i)
        ++histogram[std::min<unsigned>(p[i], last)];
    return 0;
}

int BildPerzentil(const CI2Matrix& image, int top, double percent, int* result)
{
    if (!result)
        return 0;
    if (top < 0 || !Gueltig(image)) {
        *result = 0;
        return 0;
    }
    std::vector<int64_t> h(Bins(top));
    const std::size_t last = h.size() - 1;
    const uint16_t* p = image.data;
    const std::size_t n = image.Pixels();
    for (std::size_t i = 0; i < n; ++i)
        ++h[std::min<std::size_t>(p[i], last)];
    *result = VonOben(h, top, int64_t(n), percent);
    return 0;
}

int BayerPerzentile(const CI2Matrix& image, int top, double percent, int result[4])
{
    if (!result)
        return 0;
    if (top < 0 || !Gueltig(image)) {
        std::fill(result, result + 4, 0);
        return 0;
    }
    std::vector<int64_t> h[4];
    for (auto& v : h)
        v.assign(Bins(top), 0);
    const std::size_t w = std::size_t(image.columns);
    const int cellRows = image.rows / 2, cellCols = image.columns / 2;
    const std::size_t last = h[0].size() - 1;
    const auto bin = [&](uint16_t v) { return std::min<std::size_t>(v, last); };
    for (int r = 0; r < cellRows; ++r) {
        const uint16_t* even = image.data + std::size_t(2 * r) * w;
        const uint16_t* odd = even + w;
        // Cells pair columns within the row, so an odd last column is
        // never paired with the next row's first sample.
        for (int c = 0; c < cellCols; ++c) {
            ++h[0][bin(even[2 * c])];
            ++h[1][bin(even[2 * c + 1])];
            ++h[2][bin(odd[2 * c])];
            ++h[3][bin(odd[2 * c + 1])];
        }
    }
    const int64_t cells = int64_t(cellRows) * cellCols;
    for (int k = 0; k < 4; ++k)
        result[k] = VonOben(h[k], top, cells, percent);
    return 0;
}

int LogChromatizitaetsHistogramm(int limit, int offset, const C3I2Matrizen& in, CI2Matrix& out)
{
    if (!Gueltig(out))
        return 0;
    std::fill(out.data, out.data + out.Pixels(), uint16_t(0));
    const int g = out.columns / 2;
    if (!Gueltig(in) || g < 1)
        return 0;
    std::vector<uint16_t> l(static_cast<std::size_t>(g));
    LogKurveErzeugen(g - 1, l.data());
    const int s = Shift(g, limit);
    const std::size_t n = std::size_t(in.rows) * std::size_t(in.columns);
    for (std::size_t i = 0; i < n; ++i) {
        int64_t k[3];
        bool ok = true;
        for (int c = 0; c < 3 && ok; ++c) {
            const int64_t v = in.planes[c][i];
            k[c] = (v - offset) >> s;
            // A negative offset can shift a sample past the table's end.
            ok = v < limit && k[c] > 0 && k[c] < g;
        }
        if (!ok)
            continue;
        const int64_t t = l[std::size_t(k[1])];
        const int64_t row = l[std::size_t(k[2])] + g - t;
        const int64_t col = l[std::size_t(k[0])] + g - t;
        if (row >= 0 && row < out.rows && col >= 0 && col < out.columns)
            Zaehlen(out.data[std::size_t(row) * std::size_t(out.columns) + std::size_t(col)]);
    }
    return 0;
}

int FarbPaarHistogramme(int limit, const C3I2Matrizen& in, C3I2Matrizen& out)
{
    if (!Gueltig(out))
        return 0;
    const std::size_t w = std::size_t(out.columns);
    const std::size_t size = std::size_t(out.rows) * w;
    for (uint16_t* p : out.planes)
        std::fill(p, p + size, uint16_t(0));
    if (!Gueltig(in))
        return 0;
    const int s = Shift(out.columns, limit);
    const std::size_t n = std::size_t(in.rows) * std::size_t(in.columns);
    const auto count = [&](uint16_t* plane, unsigned row, unsigned col) {
        if (row < unsigned(out.rows) && col < unsigned(out.columns))
            Zaehlen(plane[std::size_t(row) * w + col]);
    };
    for (std::size_t i = 0; i < n; ++i) {
        const int v0 = in.planes[0][i], v1 = in.planes[1][i], v2 = in.planes[2][i];
        if (v0 >= limit || v1 >= limit || v2 >= limit)
            continue;
        const unsigned a = unsigned(v0) >> s, b = unsigned(v1) >> s, c = unsigned(v2) >> s;
        count(out.planes[0], b, a);
        count(out.planes[1], c, a);
        count(out.planes[2], c, b);
    }
    return 0;
}

int GeometrischesFarbMittel(int n, const C3I2Matrizen& image, double mean[3], int methode)
{
    if (!mean)
        return 0;
    std::fill(mean, mean + 3, 1.0);
    // Log values must fit the 16-bit tables: n - 1 = 65534 covers every
    // sample but the largest.
    if (n < 2 || n > 65535 || !Gueltig(image))
        return 0;
    const std::size_t size = std::size_t(n) + 1;
    std::vector<uint16_t> l(size), ident(size), inv(size);
    LogKurveErzeugen(n, l.data());
    LinearKurveErzeugen(n, ident.data());
    LutInvertieren(n, l.data(), ident.data(), inv.data());
    const auto back = [&](double v) {
        return double(inv[std::size_t(std::clamp<int64_t>(rundung::Trunc(v + 0.5), 0, n))]);
    };

    double s[3] = {0.0, 0.0, 0.0};
    double weight = 0.0;
    int64_t k = 0;
    const std::size_t pixels = std::size_t(image.rows) * std::size_t(image.columns);
    for (std::size_t i = 0; i < pixels; ++i) {
        const int v0 = image.planes[0][i], v1 = image.planes[1][i], v2 = image.planes[2][i];
        if (v0 < 1 || v0 >= n || v1 < 1 || v1 >= n || v2 < 1 || v2 >= n)
            continue;
        const int64_t l0 = l[std::size_t(v0)], l1 = l[std::size_t(v1)], l2 = l[std::size_t(v2)];
        ++k;
        if (methode == 1) {
            weight += double(l1);
            s[0] += double(l1 * l0);
            s[1] += double(l1 * l1);
            s[2] += double(l1 * l2);
        } else if (methode == 2) {
            s[0] += double(l0 - l1);
            s[1] += double(l1);
            s[2] += double(l2 - l1);
        } else {
            s[0] += double(l0);
            s[1] += double(l1);
            s[2] += double(l2);
        }
    }
    if (k == 0)
        return 0;
    if (methode == 1) {
        if (!(weight > 0.0))
            return 0;
        for (int c = 0; c < 3; ++c)
            mean[c] = back(s[c] / weight);
    } else if (methode == 2) {
        const double kk = double(k);
        mean[0] = back(s[0] / kk + s[1] / kk);
        mean[1] = back(s[1] / kk);
        mean[2] = back(s[2] / kk + s[1] / kk);
    } else {
        for (int c = 0; c < 3; ++c)
            mean[c] = back(s[c] / double(k));
    }
    return 0;
}
