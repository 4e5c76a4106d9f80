#include "MedianFilter000.h"

#include "BandRunner.h"

#include <algorithm>
#include <climits>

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
    slotZaehler = 0;
    // The histogram path keeps no sorted window.
    if (Histogrammweg())
        return 1;
    try {
        fenster.assign(std::size_t(groesse), 0);
        rangTabelle.assign(std::size_t(groesse), 0);
        ordnung.assign(std::size_t(groesse), 0);
    } catch (const std::bad_alloc&) {
        static_cast<void>(Freigabe());  // releasing cannot fail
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

// ---- Histogram path ----

namespace {

// A fine bin's counts that no column has been added to since the row began.
constexpr int kKeinStand = INT_MIN;

// Bytes of column counts a strip may take: about what a core's own cache
// holds, since every row touches every column's counts. The strip is made
// narrower for wide sample ranges, but never below kStreifenMindestens
// output columns, since every strip sets up its columns' counts over the
// window's rows.
constexpr std::size_t kStreifenBytes = std::size_t(2) << 20;
constexpr int kStreifenMindestens = 64;

template <class T>
inline void Rein(T* h, int grob, int bits, int v)
{
    ++h[v >> bits];
    ++h[grob + v];
}

template <class T>
inline void Raus(T* h, int grob, int bits, int v)
{
    --h[v >> bits];
    --h[grob + v];
}

// The first index whose count takes the running sum past rank, with the sum
// of the counts before it in summe; n is a multiple of 16, and the counts
// hold more than rank in all. Blocks of 16 are summed on vector lanes.
template <class KT>
inline int Suchen(const KT* h, int n, uint32_t& summe, uint32_t rang)
{
    int i = 0;
    for (; i + 16 < n; i += 16) {
        uint32_t block = 0;
        for (int j = 0; j < 16; ++j)
            block += h[i + j];
        if (summe + block > rang)
            break;
        summe += block;
    }
    for (;; ++i) {
        if (summe + h[i] > rang)
            return i;
        summe += h[i];
    }
}

// One band's interior rows y0 .. y1 - 1, strip after strip. The column
// counts and the strip's first window come in zeroed and are handed back
// zeroed.
template <class CT, class KT>
void HistogrammBand(const MedianFilter000& m, CT* spalten, KT* fenster, int* stand, const uint16_t* in,
                    uint16_t* out, int y0, int y1)
{
    const int r = m.radius;
    const int grob = m.histGrob;
    const int bits = m.histBits;
    const int fein = 1 << bits;
    const int unten = m.histUnten;
    const uint32_t rang = uint32_t(m.medianRang);
    const std::size_t stride = std::size_t(m.spalten);
    const std::size_t feld = std::size_t(grob) + std::size_t(grob) * std::size_t(fein);
    // The strip's first window on the current row, and the sliding window.
    KT* anfang = fenster;
    KT* k = fenster + feld;
    for (int x0 = r; x0 < m.spalten - r; x0 += m.streifenBreite) {
        const int x1 = std::min(x0 + m.streifenBreite, m.spalten - r);
        const int nc = x1 - x0 + 2 * r;
        const uint16_t* basis = in + (x0 - r);
        auto spalte = [&](int jj) { return spalten + std::size_t(jj) * feld; };
        for (int yy = y0 - r; yy <= y0 + r; ++yy) {
            const uint16_t* z = basis + std::size_t(yy) * stride;
            for (int jj = 0; jj < nc; ++jj) {
                const int v = z[jj] - unten;
                Rein(spalte(jj), grob, bits, v);
                if (jj <= 2 * r)
                    Rein(anfang, grob, bits, v);
            }
        }
        for (int y = y0; y < y1; ++y) {
            if (y > y0) {
                const uint16_t* alt = basis + std::size_t(y - r - 1) * stride;
                const uint16_t* neu = basis + std::size_t(y + r) * stride;
                for (int jj = 0; jj < nc; ++jj) {
                    const int a = alt[jj] - unten, b = neu[jj] - unten;
                    if (a == b)
                        continue;
                    Raus(spalte(jj), grob, bits, a);
                    Rein(spalte(jj), grob, bits, b);
                    if (jj <= 2 * r) {
                        Raus(anfang, grob, bits, a);
                        Rein(anfang, grob, bits, b);
                    }
                }
            }
            std::copy(anfang, anfang + grob, k);
            std::fill(stand, stand + grob, kKeinStand);
            uint16_t* o = out + std::size_t(y) * stride;
            for (int x = x0; x < x1; ++x) {
                if (x > x0) {
                    const CT* rein = spalte(x - x0 + 2 * r);
                    const CT* raus = spalte(x - x0 - 1);
                    for (int b = 0; b < grob; ++b)
                        k[b] = KT(k[b] + rein[b] - raus[b]);
                }
                uint32_t summe = 0;
                const int c = Suchen(k, grob, summe, rang);
                // The fine counts of bin c are brought from the column they
                // last stood at to x, by the columns passed since, or summed
                // afresh when that is fewer columns.
                const std::size_t versatz = std::size_t(grob) + std::size_t(c) * std::size_t(fein);
                KT* f = k + versatz;
                int p = stand[c];
                if (p == kKeinStand) {
                    std::copy(anfang + versatz, anfang + versatz + fein, f);
                    p = x0;
                }
                if (2 * (x - p) > 2 * r + 1) {
                    std::fill(f, f + fein, KT(0));
                    for (int jj = x - x0; jj <= x - x0 + 2 * r; ++jj) {
                        const CT* s = spalte(jj) + versatz;
                        for (int i = 0; i < fein; ++i)
                            f[i] = KT(f[i] + s[i]);
                    }
                } else {
                    for (int q = p + 1; q <= x; ++q) {
                        const CT* rein = spalte(q - x0 + 2 * r) + versatz;
                        const CT* raus = spalte(q - x0 - 1) + versatz;
                        for (int i = 0; i < fein; ++i)
                            f[i] = KT(f[i] + rein[i] - raus[i]);
                    }
                }
                stand[c] = x;
                o[x] = uint16_t(unten + c * fein + Suchen(f, fein, summe, rang));
            }
        }
        // Taking the last window rows out again is cheaper than clearing
        // every column's counts and the strip's first window.
        for (int yy = y1 - 1 - r; yy <= y1 - 1 + r; ++yy) {
            const uint16_t* z = basis + std::size_t(yy) * stride;
            for (int jj = 0; jj < nc; ++jj) {
                const int v = z[jj] - unten;
                Raus(spalte(jj), grob, bits, v);
                if (jj <= 2 * r)
                    Raus(anfang, grob, bits, v);
            }
        }
    }
}

} // namespace

void MedianFilter000::HistogrammeVorbereiten(uint16_t unten, uint16_t oben)
{
    histUnten = unten;
    const unsigned umfang = unsigned(oben) - unten; // largest fine bin
    int stellen = 0;
    while ((umfang >> stellen) != 0)
        ++stellen;
    // Coarse and fine levels of about equal length make both searches
    // short; 16 fine bins at least fill a vector block.
    histBits = std::max(4, (stellen + 1) / 2);
    histGrob = int(((umfang >> histBits) + 1 + 15) / 16 * 16);
    const std::size_t feld = std::size_t(histGrob) * (std::size_t(1) + (std::size_t(1) << histBits));
    const bool schmal = seite <= 255;
    const std::size_t spalte = feld * (schmal ? 1 : 2);
    const int breite = spalten - 2 * radius;
    const long long imBudget = (long long)(kStreifenBytes / spalte) - 2LL * radius;
    streifenBreite = int(std::min<long long>(breite, std::max<long long>(kStreifenMindestens, imBudget)));
    const std::size_t anzahl = std::size_t(streifenBreite + 2 * radius) * feld;
    try {
        if (schmal) {
            spaltenHist8.reset(static_cast<uint8_t*>(std::calloc(anzahl, sizeof(uint8_t))));
            fensterHist16.assign(2 * feld, 0);
        } else {
            spaltenHist16.reset(static_cast<uint16_t*>(std::calloc(anzahl, sizeof(uint16_t))));
            fensterHist32.assign(2 * feld, 0);
        }
        if (!(schmal ? static_cast<void*>(spaltenHist8.get()) : static_cast<void*>(spaltenHist16.get())))
            throw std::bad_alloc();
        feinStand.assign(std::size_t(histGrob), 0);
    } catch (const std::bad_alloc&) {
        throw 2;
    }
}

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
    if (Histogrammweg()) {
        for (int row = firstRow; row < endRow; ++row) {
            if (row < d || row >= zeilen - d) {
                copyRow(row, 0, spalten);
            } else {
                copyRow(row, 0, d);
                copyRow(row, spalten - d, d);
            }
        }
        const int y0 = std::max(firstRow, d), y1 = std::min(endRow, zeilen - d);
        if (y0 >= y1)
            return;
        if (seite <= 255)
            HistogrammBand(*this, spaltenHist8.get(), fensterHist16.data(), feinStand.data(), in, out, y0, y1);
        else
            HistogrammBand(*this, spaltenHist16.get(), fensterHist32.data(), feinStand.data(), in, out, y0, y1);
        return;
    }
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
        // The window steps answer 1: they only move values within the
        // window the preparation sized.
        static_cast<void>(FensterLaden(row));
        static_cast<void>(SortierungB());
        static_cast<void>(InversionB());
        for (int c = d; c < spalten - d; ++c) {
            o[c] = fenster[std::size_t(ordnung[std::size_t(medianRang)])];
            if (c == spalten - d - 1)
                break;
            for (int k = 0; k < seite; ++k) {
                static_cast<void>(WertErsetzen(slotZaehler, in[std::size_t(row - d + k) * stride + std::size_t(c + d + 1)]));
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
    // Refusals are thrown; a 1 only names the histogram path.
    static_cast<void>(Vorbereitung());
    static_cast<void>(Freigabe());  // releasing cannot fail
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
    // Every row starts its own window, so the rows run in bands with the
    // same bytes as one pass. Every place a band can run in has its filter
    // and all its memory before any band writes, so that running out of it
    // leaves the output untouched; a row needs nothing of the rows before
    // it, so a filter serves band after band as it is.
    CI2Matrix quelle{zeilen, spalten, const_cast<uint16_t*>(in)};
    const BandRunner baender{zeilen, BandRunner::HeightFor(zeilen, 64, std::max(16, 4 * radius)), radius};
    uint16_t unten = 0, oben = 0;
    if (Histogrammweg()) {
        const auto [lo, hi] = std::minmax_element(in, in + eingabe->Pixels());
        unten = *lo;
        oben = *hi;
    }
    BandPlaetze plaetze = [&] {
        try {
            return BandPlaetze(baender);
        } catch (const std::bad_alloc&) {
            throw 2;
        }
    }();
    // A line of its own for each place's filter: the slot counter is
    // written at every sample.
    struct alignas(64) Platz {
        MedianFilter000 f;
    };
    std::vector<Platz> filter;
    try {
        filter = std::vector<Platz>(std::size_t(plaetze.Anzahl()));
    } catch (const std::bad_alloc&) {
        throw 2;
    }
    for (Platz& p : filter) {
        MedianFilter000& f = p.f;
        f.eingabe = &quelle;
        f.ausgabe = ausgabe;
        f.radius = radius;
        f.histogrammAb = histogrammAb;
        // Refusals are thrown; the 1 it may answer only names the
        // histogram path, which is asked for right below.
        static_cast<void>(f.Vorbereitung());
        if (f.Histogrammweg()) {
            f.HistogrammeVorbereiten(unten, oben);
        } else if (radius == 1) {
            try {
                f.spaltenWerte.resize(3 * std::size_t(spalten));
            } catch (const std::bad_alloc&) {
                throw 2;
            }
        }
    }
    const int status = baender.Run([&](int first, int end) {
        const BandPlaetze::Leihe platz = plaetze.Nehmen();
        filter[std::size_t(platz.Platz())].f.Zeilen(in, first, end);
        return 0;
    });
    if (status != 0)
        throw status;
    return 1;
}
