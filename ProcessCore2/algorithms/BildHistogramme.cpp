#include "BildHistogramme.h"

#include "BandRunner.h"
#include "Rundung.h"
#include "Tonkurven.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

[[nodiscard]] bool Gueltig(const CI2Matrix& m)
{
    return m.data && m.rows > 0 && m.columns > 0;
}

[[nodiscard]] bool Gueltig(const C3I2Matrizen& m)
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
[[nodiscard]] int VonOben(const uint64_t* h, std::size_t bins, int top, int64_t total, double percent)
{
    const int64_t t = rundung::Trunc(double(total) * percent * 0.01);
    if (t >= total)
        return top;
    int i = int(bins) - 1;
    int64_t c = total;
    while (i > 0 && t < c) {
        c -= int64_t(h[std::size_t(i)]);
        --i;
    }
    return i;
}

// The smallest s >= 0 with n * 2^s >= limit.
[[nodiscard]] int Shift(int n, int limit)
{
    int s = 0;
    while (s < 31 && (int64_t(n) << s) < int64_t(limit))
        ++s;
    return s;
}

// Counts stop short of the largest sample value, which the callers keep
// free as a marker.
constexpr uint16_t kVoll = 0xfffe;

void Zaehlen(uint16_t& counter)
{
    if (counter < kVoll)
        ++counter;
}

// Counts over the rows of an image, in row bands on all cores: each band
// counts into a table of its own, and the tables are added bin by bin.
// Integer counts reach the same totals in any order, so the totals are the
// serial ones on any thread count. Counters that saturate may saturate in
// each band's table as well: a band that fills one fills the total, and
// saturating stops the stores into a crowded bin, which would otherwise
// queue one behind the other.
class BandZaehler {
public:
    // A pass over rows of perRow samples each into bins counters.
    BandZaehler(int rows, std::size_t perRow, std::size_t bins) : zeilen(rows), bins(bins)
    {
        if (rows <= 0 || perRow == 0 || bins == 0)
            return;
        const std::size_t pixel = std::size_t(rows) * perRow;
        // A band must count well more samples than its table has bins, or
        // clearing and adding up the tables costs more than the counting.
        const std::size_t jeBand = std::max<std::size_t>(bins, std::size_t(1) << 14);
        std::size_t n = std::min({kBaender, pixel / jeBand, kEintraege / bins});
        if (n < 2)
            return;
        hoehe = int((std::size_t(rows) + n - 1) / n);
        // A band's counts stay within its 32-bit table.
        hoehe = int(std::min<std::size_t>(std::size_t(hoehe), UINT32_MAX / perRow));
        baender = BandRunner{rows, hoehe}.Bands();
    }

    // Fewer than two bands: the caller counts straight into its output.
    bool Gebaendert() const { return baender >= 2; }

    // Runs zaehle(first, end, table) for each band, table holding bins
    // cleared counters of type T, and returns the totals per bin (valid
    // until this thread counts again).
    template <class T, class Zaehle>
    const uint64_t* Zaehlen(Zaehle&& zaehle)
    {
        std::vector<T>& tafeln = Speicher().template Von<T>();
        std::vector<uint64_t>& summen = Speicher().summen;
        if (tafeln.size() < std::size_t(baender) * bins)
            tafeln.resize(std::size_t(baender) * bins);
        if (summen.size() < bins)
            summen.resize(bins);
        T* t = tafeln.data();
        uint64_t* s = summen.data();
        if (const int code = BandRunner{zeilen, hoehe}.Run([&](int first, int end) {
            T* eigen = t + std::size_t(first / hoehe) * bins;
            std::fill(eigen, eigen + bins, T(0));
            zaehle(first, end, eigen);
            return 0;
        }))
            throw code;
        // The bins, in runs of kStueck, added up on all cores as well.
        const int stuecke = int((bins + kStueck - 1) / kStueck);
        if (const int code = BandRunner{stuecke, BandRunner::HeightFor(stuecke, 64, 4)}.Run([&](int first, int end) {
            const std::size_t a = std::size_t(first) * kStueck, e = std::min(bins, std::size_t(end) * kStueck);
            std::fill(s + a, s + e, uint64_t(0));
            for (int b = 0; b < baender; ++b) {
                const T* q = t + std::size_t(b) * bins;
                for (std::size_t i = a; i < e; ++i)
                    s[i] += q[i];
            }
            return 0;
        }))
            throw code;
        return s;
    }

private:
    struct Tafeln {
        std::vector<uint32_t> tafeln32;
        std::vector<uint16_t> tafeln16;
        std::vector<uint64_t> summen;
        template <class T>
        std::vector<T>& Von()
        {
            if constexpr (sizeof(T) == 2)
                return tafeln16;
            else
                return tafeln32;
        }
    };
    // One store per calling thread for every kind of count, kept between
    // calls: fresh tables on every call would cost more in page clearing
    // than the counting of a frame.
    static Tafeln& Speicher()
    {
        thread_local Tafeln t;
        return t;
    }

    // About two bands per core of the machines the kit runs on, so that a
    // late band leaves few cores waiting.
    static constexpr std::size_t kBaender = 16;
    // At most this many counters in all bands' tables together (64 MB of
    // 32-bit ones).
    static constexpr std::size_t kEintraege = std::size_t(1) << 24;
    static constexpr std::size_t kStueck = 4096;

    int zeilen = 0;
    std::size_t bins = 0;
    int hoehe = 0;
    int baender = 0;
};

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
    const std::size_t C = std::size_t(image.columns);
    // By value: a counter could alias what the loop reads by reference.
    const auto zaehle = [p = image.data, C, last](int first, int end, auto* h) {
        for (std::size_t i = std::size_t(first) * C, e = std::size_t(end) * C; i < e; ++i)
            ++h[std::min<unsigned>(p[i], last)];
    };
    // Counters past the largest sample value stay 0.
    const std::size_t belegt = std::min<std::size_t>(std::size_t(n), Bins(kGroessterWert));
    BandZaehler z(image.rows, C, belegt);
    if (!z.Gebaendert()) {
        zaehle(0, image.rows, histogram);
        return 0;
    }
    const uint64_t* summe = z.Zaehlen<uint32_t>(zaehle);
    for (std::size_t i = 0; i < belegt; ++i)
        histogram[i] = int(summe[i]);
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
    const std::size_t bins = Bins(top);
    const std::size_t last = bins - 1;
    const std::size_t C = std::size_t(image.columns);
    const auto zaehle = [p = image.data, C, last](int first, int end, auto* h) {
        for (std::size_t i = std::size_t(first) * C, e = std::size_t(end) * C; i < e; ++i)
            ++h[std::min<std::size_t>(p[i], last)];
    };
    BandZaehler z(image.rows, C, bins);
    const int64_t n = int64_t(image.Pixels());
    if (z.Gebaendert()) {
        *result = VonOben(z.Zaehlen<uint32_t>(zaehle), bins, top, n, percent);
    } else {
        std::vector<uint64_t> h(bins);
        zaehle(0, image.rows, h.data());
        *result = VonOben(h.data(), bins, top, n, percent);
    }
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
    const std::size_t bins = Bins(top);
    const std::size_t w = std::size_t(image.columns);
    const int cellRows = image.rows / 2, cellCols = image.columns / 2;
    const std::size_t last = bins - 1;
    // The four sites' histograms lie one after the other in one table.
    const auto zaehle = [p = image.data, w, bins, last, cellCols](int first, int end, auto* h) {
        const auto bin = [last](uint16_t v) { return std::min<std::size_t>(v, last); };
        auto* h1 = h + bins;
        auto* h2 = h1 + bins;
        auto* h3 = h2 + bins;
        for (int r = first; r < end; ++r) {
            const uint16_t* even = p + std::size_t(2 * r) * w;
            const uint16_t* odd = even + w;
            // Cells pair columns within the row, so an odd last column is
            // never paired with the next row's first sample.
            for (int c = 0; c < cellCols; ++c) {
                ++h[bin(even[2 * c])];
                ++h1[bin(even[2 * c + 1])];
                ++h2[bin(odd[2 * c])];
                ++h3[bin(odd[2 * c + 1])];
            }
        }
    };
    BandZaehler z(cellRows, 2 * std::size_t(cellCols), 4 * bins);
    std::vector<uint64_t> eigen;
    const uint64_t* h = nullptr;
    if (z.Gebaendert()) {
        h = z.Zaehlen<uint32_t>(zaehle);
    } else {
        eigen.assign(4 * bins, 0);
        zaehle(0, cellRows, eigen.data());
        h = eigen.data();
    }
    const int64_t cells = int64_t(cellRows) * cellCols;
    for (int k = 0; k < 4; ++k)
        result[k] = VonOben(h + std::size_t(k) * bins, bins, top, cells, percent);
    return 0;
}

int LogChromatizitaetsHistogramm(int limit, int offset, const C3I2Matrizen& in, CI2Matrix& out)
{
    if (!Gueltig(out))
        return 0;
    const std::size_t size = out.Pixels();
    std::fill(out.data, out.data + size, uint16_t(0));
    const int g = out.columns / 2;
    if (!Gueltig(in) || g < 1)
        return 0;
    std::vector<uint16_t> l(static_cast<std::size_t>(g));
    LogKurveErzeugen(g - 1, l.data());
    const int s = Shift(g, limit);
    const std::size_t C = std::size_t(in.columns);
    // plus(bin) counts a pixel in bin row * columns + column of the output.
    const auto zaehle = [limit, offset, s, g, C, zeilen = out.rows, spalten = out.columns, p0 = in.planes[0],
                         p1 = in.planes[1], p2 = in.planes[2], tafel = l.data()](int first, int end, auto&& plus) {
        // A negative offset can shift a sample past the table's end.
        const auto gilt = [&](int64_t v, int64_t k) { return v < limit && k > 0 && k < g; };
        for (std::size_t i = std::size_t(first) * C, e = std::size_t(end) * C; i < e; ++i) {
            const int64_t v0 = p0[i], v1 = p1[i], v2 = p2[i];
            const int64_t k0 = (v0 - offset) >> s, k1 = (v1 - offset) >> s, k2 = (v2 - offset) >> s;
            if (!(gilt(v0, k0) && gilt(v1, k1) && gilt(v2, k2)))
                continue;
            const int64_t t = tafel[std::size_t(k1)];
            const int64_t row = tafel[std::size_t(k2)] + g - t;
            const int64_t col = tafel[std::size_t(k0)] + g - t;
            if (row >= 0 && row < zeilen && col >= 0 && col < spalten)
                plus(std::size_t(row) * std::size_t(spalten) + std::size_t(col));
        }
    };
    BandZaehler z(in.rows, C, size);
    if (!z.Gebaendert()) {
        zaehle(0, in.rows, [&](std::size_t i) { Zaehlen(out.data[i]); });
        return 0;
    }
    const uint64_t* summe =
        z.Zaehlen<uint16_t>([&](int first, int end, uint16_t* h) {
            zaehle(first, end, [h](std::size_t i) { Zaehlen(h[i]); });
        });
    for (std::size_t i = 0; i < size; ++i)
        out.data[i] = uint16_t(std::min<uint64_t>(summe[i], kVoll));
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
    const std::size_t C = std::size_t(in.columns);
    // plus(k, bin) counts a pixel in bin row * columns + column of plane k.
    const auto zaehle = [limit, s, C, w, zeilen = unsigned(out.rows), spalten = unsigned(out.columns),
                         p0 = in.planes[0], p1 = in.planes[1], p2 = in.planes[2]](int first, int end, auto&& plus) {
        const auto count = [&](int k, unsigned row, unsigned col) {
            if (row < zeilen && col < spalten)
                plus(k, std::size_t(row) * w + col);
        };
        for (std::size_t i = std::size_t(first) * C, e = std::size_t(end) * C; i < e; ++i) {
            const int v0 = p0[i], v1 = p1[i], v2 = p2[i];
            if (v0 >= limit || v1 >= limit || v2 >= limit)
                continue;
            const unsigned a = unsigned(v0) >> s, b = unsigned(v1) >> s, c = unsigned(v2) >> s;
            count(0, b, a);
            count(1, c, a);
            count(2, c, b);
        }
    };
    BandZaehler z(in.rows, C, 3 * size);
    if (!z.Gebaendert()) {
        zaehle(0, in.rows, [&](int k, std::size_t i) { Zaehlen(out.planes[k][i]); });
        return 0;
    }
    const uint64_t* summe = z.Zaehlen<uint16_t>([&](int first, int end, uint16_t* h) {
        zaehle(first, end, [h, size](int k, std::size_t i) { Zaehlen(h[std::size_t(k) * size + i]); });
    });
    for (int k = 0; k < 3; ++k)
        for (std::size_t i = 0; i < size; ++i)
            out.planes[k][i] = uint16_t(std::min<uint64_t>(summe[std::size_t(k) * size + i], kVoll));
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
