#include "MedianFilter000.h"

#include "BandRunner.h"

#include <omp.h>

#include <algorithm>

#include <cstring>
#include <new>
#include <utility>

namespace {

void ExchangeSort(const std::vector<uint16_t>& values, std::vector<int>& order)
{
    const int n = static_cast<int>(order.size());
    for (int i = 0; i < n; ++i)
        order[std::size_t(i)] = i;
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (int i = 0; i + 1 < n; ++i) {
            if (values[std::size_t(order[std::size_t(i)])] > values[std::size_t(order[std::size_t(i + 1)])]) {
                std::swap(order[std::size_t(i)], order[std::size_t(i + 1)]);
                swapped = true;
            }
        }
    }
}

void Invert(const std::vector<int>& order, std::vector<int>& inverse)
{
    for (std::size_t i = 0; i < order.size(); ++i)
        inverse[std::size_t(order[i])] = static_cast<int>(i);
}

} // namespace

int MedianFilter000::Vorbereitung()
{
    if (!eingabe || !ausgabe || !eingabe->data || !ausgabe->data || eingabe->rows != ausgabe->rows ||
        eingabe->columns != ausgabe->columns)
        throw 8;
    zeilen = eingabe->rows;
    spalten = eingabe->columns;
    // The cap keeps the window size within an int.
    if (radius < 1 || radius > 16383 || 2 * radius + 1 > spalten - 2 || 2 * radius + 1 > zeilen - 2)
        throw 7;
    seite = 2 * radius + 1;
    groesse = seite * seite;
    medianRang = (groesse - 1) / 2;
    try {
        fenster.assign(std::size_t(groesse), 0);
        rangTabelle.assign(std::size_t(groesse), 0);
        ordnung.assign(std::size_t(groesse), 0);
    } catch (const std::bad_alloc&) {
        Freigabe();
        throw 2;
    }
    slotZaehler = 0;
    return 1;
}

int MedianFilter000::Freigabe()
{
    std::vector<uint16_t>().swap(fenster);
    std::vector<int>().swap(rangTabelle);
    std::vector<int>().swap(ordnung);
    return 1;
}

int MedianFilter000::FensterLaden(int zeile)
{
    const std::size_t stride = std::size_t(spalten);
    for (int j = 0; j < seite; ++j)
        for (int k = 0; k < seite; ++k)
            fenster[std::size_t(j * seite + k)] = eingabe->data[std::size_t(zeile - radius + k) * stride + std::size_t(j)];
    slotZaehler = 0;
    return 1;
}

int MedianFilter000::SortierungA()
{
    ExchangeSort(fenster, rangTabelle);
    return 1;
}

int MedianFilter000::InversionA()
{
    Invert(rangTabelle, ordnung);
    return 1;
}

int MedianFilter000::SortierungB()
{
    ExchangeSort(fenster, ordnung);
    return 1;
}

int MedianFilter000::InversionB()
{
    Invert(ordnung, rangTabelle);
    return 1;
}

int MedianFilter000::WertErsetzen(int slot, uint16_t value)
{
    const uint16_t old = fenster[std::size_t(slot)];
    int k = rangTabelle[std::size_t(slot)];
    if (value > old) {
        while (k + 1 < groesse && fenster[std::size_t(ordnung[std::size_t(k + 1)])] < value) {
            const int other = ordnung[std::size_t(k + 1)];
            ordnung[std::size_t(k)] = other;
            rangTabelle[std::size_t(other)] = k;
            ++k;
        }
    } else if (value < old) {
        while (k > 0 && fenster[std::size_t(ordnung[std::size_t(k - 1)])] > value) {
            const int other = ordnung[std::size_t(k - 1)];
            ordnung[std::size_t(k)] = other;
            rangTabelle[std::size_t(other)] = k;
            --k;
        }
    }
    ordnung[std::size_t(k)] = slot;
    rangTabelle[std::size_t(slot)] = k;
    fenster[std::size_t(slot)] = value;
    return 1;
}

namespace {

inline void Sortiert3(uint16_t a, uint16_t b, uint16_t c, uint16_t& lo, uint16_t& mi, uint16_t& hi)
{
    const uint16_t x = std::min(a, b), y = std::max(a, b);
    lo = std::min(x, c);
    const uint16_t z = std::max(x, c);
    mi = std::min(y, z);
    hi = std::max(y, z);
}

inline uint16_t Median3(uint16_t a, uint16_t b, uint16_t c)
{
    return std::max(std::min(a, b), std::min(std::max(a, b), c));
}

// Each column sorted once serves the three windows it belongs to; the
// median of nine is then the median of the largest low, the middle middle
// and the smallest high of three columns. The three rows of column triples
// are the filter's own buffer, never the caller's images: saying so, in a
// function the compiler keeps apart (inlined, it forgets), lets both loops
// run on vectors with no overlap tests.
[[gnu::noinline]] void MedianNeun(const uint16_t* a, const uint16_t* b, const uint16_t* c, uint16_t* __restrict lo,
                                  uint16_t* __restrict mi, uint16_t* __restrict hi, uint16_t* o, int spalten)
{
    for (int j = 0; j < spalten; ++j)
        Sortiert3(a[j], b[j], c[j], lo[j], mi[j], hi[j]);
    for (int j = 1; j < spalten - 1; ++j) {
        const uint16_t l = std::max(std::max(lo[j - 1], lo[j]), lo[j + 1]);
        const uint16_t m = Median3(mi[j - 1], mi[j], mi[j + 1]);
        const uint16_t h = std::min(std::min(hi[j - 1], hi[j]), hi[j + 1]);
        o[j] = Median3(l, m, h);
    }
}

} // namespace

void MedianFilter000::Zeilen(const uint16_t* in, int firstRow, int endRow)
{
    const std::size_t stride = std::size_t(spalten);
    uint16_t* out = ausgabe->data;
    const int d = radius;
    auto copyRow = [&](int row, int from, int count) {
        if (count > 0)
            std::memcpy(out + std::size_t(row) * stride + std::size_t(from),
                        in + std::size_t(row) * stride + std::size_t(from),
                        std::size_t(count) * sizeof(uint16_t));
    };
    if (d == 1 && spaltenWerte.size() < 3 * stride)
        spaltenWerte.resize(3 * stride);
    for (int row = firstRow; row < endRow; ++row) {
        if (row < d || row >= zeilen - d) {
            copyRow(row, 0, spalten);
            continue;
        }
        copyRow(row, 0, d);
        copyRow(row, spalten - d, d);
        uint16_t* o = out + std::size_t(row) * stride;
        if (d == 1) {
            const uint16_t* a = in + std::size_t(row - 1) * stride;
            uint16_t* lo = spaltenWerte.data();
            MedianNeun(a, a + stride, a + 2 * stride, lo, lo + stride, lo + 2 * stride, o, spalten);
            continue;
        }
        FensterLaden(row);
        SortierungB();
        InversionB();
        for (int c = d; c < spalten - d; ++c) {
            o[c] = fenster[std::size_t(ordnung[std::size_t(medianRang)])];
            if (c == spalten - d - 1)
                break;
            for (int k = 0; k < seite; ++k) {
                WertErsetzen(slotZaehler, in[std::size_t(row - d + k) * stride + std::size_t(c + d + 1)]);
                if (++slotZaehler == groesse)
                    slotZaehler = 0;
            }
        }
    }
}

int MedianFilter000::Filterung(int r, CI2Matrix* input, CI2Matrix* output)
{
    eingabe = input;
    ausgabe = output;
    radius = r;
    Vorbereitung();
    Freigabe();
    // An output sharing the input's buffer would feed filtered rows into
    // later windows; the input is then read from a copy.
    std::vector<uint16_t> kopie;
    const uint16_t* in = eingabe->data;
    if (eingabe->data == ausgabe->data) {
        try {
            kopie.assign(in, in + eingabe->Pixels());
        } catch (const std::bad_alloc&) {
            throw 2;
        }
        in = kopie.data();
    }
    // Every row sorts its own first window, so the rows run in bands with
    // the same bytes as one pass. Each thread's filter takes its memory
    // before any band writes, so that running out of it leaves the output
    // untouched; a row needs nothing of the rows before it, so a filter
    // serves band after band as it is.
    CI2Matrix quelle{zeilen, spalten, const_cast<uint16_t*>(in)};
    const BandRunner baender{zeilen, BandRunner::HeightFor(zeilen, 64, std::max(16, 4 * radius)), radius};
    const int teams = std::min(baender.Bands(), omp_in_parallel() ? 1 : std::max(1, omp_get_max_threads()));
    // A line of its own for each thread's filter: the slot counter is
    // written at every sample.
    struct alignas(64) Platz {
        MedianFilter000 f;
    };
    std::vector<Platz> filter;
    try {
        filter = std::vector<Platz>(std::size_t(teams));
    } catch (const std::bad_alloc&) {
        throw 2;
    }
    for (Platz& p : filter) {
        MedianFilter000& f = p.f;
        f.eingabe = &quelle;
        f.ausgabe = ausgabe;
        f.radius = radius;
        f.Vorbereitung();
        if (radius == 1) {
            try {
                f.spaltenWerte.resize(3 * std::size_t(spalten));
            } catch (const std::bad_alloc&) {
                throw 2;
            }
        }
    }
    const int status = baender.Run([&](int first, int end) {
        const std::size_t t = std::size_t(omp_get_thread_num());
        if (t < filter.size()) {
            filter[t].f.Zeilen(in, first, end);
            return 0;
        }
        // Only for a team wider than the one counted above.
        MedianFilter000 band;
        band.eingabe = &quelle;
        band.ausgabe = ausgabe;
        band.radius = radius;
        band.Vorbereitung();
        band.Zeilen(in, first, end);
        return 0;
    });
    if (status != 0)
        throw status;
    return 1;
}
