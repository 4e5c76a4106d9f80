#include "MaximumFilter000.h"

#include "BandRunner.h"

#include <omp.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

// Lists this short are walked from the top in one loop: cheaper than a
// search by halving followed by a call that moves the tail, and the list
// comes out the same.
constexpr int kKurz = 16;

namespace {

inline void Einfuegen(uint16_t* werte, int& top, uint16_t v)
{
    if (top < kKurz) {
        int k = top;
        while (k >= 0 && werte[k] > v) {
            werte[k + 1] = werte[k];
            --k;
        }
        werte[k + 1] = v;
        ++top;
        return;
    }
    if (v <= werte[0]) {
        std::memmove(werte + 1, werte, std::size_t(top + 1) * sizeof(uint16_t));
        werte[0] = v;
    } else if (v >= werte[top]) {
        werte[top + 1] = v;
    } else {
        // werte[lo] < v < werte[hi]: halve until the two meet or an equal
        // value turns up.
        int lo = 0, hi = top;
        while (hi - lo > 1) {
            const int m = (lo + hi) / 2;
            if (werte[m] == v) {
                lo = m;
                break;
            }
            (werte[m] < v ? lo : hi) = m;
        }
        const int pos = lo + 1;
        std::memmove(werte + pos + 1, werte + pos, std::size_t(top + 1 - pos) * sizeof(uint16_t));
        werte[pos] = v;
    }
    ++top;
}

inline int Entfernen(uint16_t* werte, int& top, uint16_t v)
{
    if (top < 0)
        return 1;
    if (top < kKurz) {
        int k = top;
        while (k >= 0 && werte[k] > v)
            --k;
        if (k < 0 || werte[k] != v)
            return 1;
        for (; k < top; ++k)
            werte[k] = werte[k + 1];
        --top;
        return 0;
    }
    if (v == werte[0]) {
        std::memmove(werte, werte + 1, std::size_t(top) * sizeof(uint16_t));
    } else if (v == werte[top]) {
        // nothing to move
    } else {
        if (top < 2)
            return 1;
        int lo = 0, hi = top, pos = -1;
        while (hi - lo > 1) {
            const int m = (lo + hi) / 2;
            if (werte[m] == v) {
                pos = m;
                break;
            }
            (werte[m] < v ? lo : hi) = m;
        }
        if (pos < 0)
            return 1;
        std::memmove(werte + pos, werte + pos + 1, std::size_t(top - pos) * sizeof(uint16_t));
    }
    --top;
    return 0;
}

} // namespace

void SortierteWerte::Einfuegen(uint16_t v)
{
    ::Einfuegen(werte, top, v);
}

int SortierteWerte::Entfernen(uint16_t v)
{
    return ::Entfernen(werte, top, v);
}

namespace {

// One line of L samples (stride xs in, os out) through the sliding list,
// whose buffer has room for 2r + 2 values. L >= 2r + 1.
void Linie(const uint16_t* x, std::ptrdiff_t xs, uint16_t* out, std::ptrdiff_t os, int L, int r, bool maximum,
           uint16_t* buffer)
{
    struct {
        uint16_t* werte;
        int top;
        void Einfuegen(uint16_t v) { ::Einfuegen(werte, top, v); }
        void Entfernen(uint16_t v) { ::Entfernen(werte, top, v); }
    } w{buffer, -1};
    auto at = [&](int k) { return x[std::ptrdiff_t(k) * xs]; };
    auto put = [&](int k) { out[std::ptrdiff_t(k) * os] = maximum ? w.werte[w.top] : w.werte[0]; };
    w.Einfuegen(at(0));
    put(0);
    // The window grows by two at a time, so output k always sees 0 .. 2k.
    for (int k = 1; k <= r; ++k) {
        w.Einfuegen(at(2 * k - 1));
        w.Einfuegen(at(2 * k));
        put(k);
    }
    for (int k = r + 1; k <= L - 1 - r; ++k) {
        w.Entfernen(at(k - r - 1));
        w.Einfuegen(at(k + r));
        put(k);
    }
    for (int j = 0; j < r; ++j) {
        w.Entfernen(at(L - 2 * r - 1 + 2 * j));
        w.Entfernen(at(L - 2 * r + 2 * j));
        put(L - r + j);
    }
}

// Output row k of the column pass: the rows within h = min(r, k, L - 1 - k)
// of it, taken sample by sample in memory order (the same shrinking window
// as the list gives, but every row read contiguously).
void Spaltenzeile(const uint16_t* const* zeilen, int anzahl, uint16_t* out, int columns, bool maximum)
{
    std::memcpy(out, zeilen[0], std::size_t(columns) * sizeof(uint16_t));
    for (int i = 1; i < anzahl; ++i) {
        const uint16_t* z = zeilen[i];
        if (maximum)
            for (int c = 0; c < columns; ++c)
                out[c] = std::max(out[c], z[c]);
        else
            for (int c = 0; c < columns; ++c)
                out[c] = std::min(out[c], z[c]);
    }
}

template <class Row>
void Spaltenpass(int r, int L, int columns, int firstRow, int endRow, Row row, uint16_t* const* outRows, bool maximum)
{
    std::vector<const uint16_t*> zeilen(std::size_t(2 * r + 1));
    for (int k = firstRow; k < endRow; ++k) {
        const int h = std::min({r, k, L - 1 - k});
        for (int i = 0; i <= 2 * h; ++i)
            zeilen[std::size_t(i)] = row(k - h + i);
        Spaltenzeile(zeilen.data(), 2 * h + 1, outRows[k - firstRow], columns, maximum);
    }
}

} // namespace

int MaximumFilter000::Init()
{
    if (!bild1 || !bild2)
        throw 8;
    rows = bild1->rows;
    columns = bild1->columns;
    if (bild2->rows != rows || bild2->columns != columns || (bild1->Pixels() > 0 && (!bild1->data || !bild2->data)))
        throw 8;
    // The window in 64 bits: any int radius may come in.
    const int64_t w = 2 * int64_t(radius) + 1;
    if (radius < 1 || w > columns - 2 || w > rows - 2)
        throw 7;
    breite = int(w);
    top = 0;
    liste.reset(new (std::nothrow) uint16_t[std::size_t(breite) + 1]);
    if (!liste)
        throw 2;
    return 0;
}

int MaximumFilter000::FreigabeSpeicher()
{
    liste.reset();
    return 1;
}

int MaximumFilter000::WertEinfuegen(uint16_t value)
{
    SortierteWerte w{liste.get(), top};
    w.Einfuegen(value);
    top = w.top;
    return 0;
}

int MaximumFilter000::WertEntfernen(uint16_t value)
{
    SortierteWerte w{liste.get(), top};
    const int result = w.Entfernen(value);
    top = w.top;
    return result;
}

namespace {

// The work rows of a band: the ring of row-pass rows, the line buffer and
// the ring's row pointers.
struct Arbeitszeilen {
    std::vector<uint16_t> ring, buffer;
    std::vector<const uint16_t*> zeilen;

    void Anlegen(int r, int C)
    {
        const int ringRows = 2 * r + 1;
        ring.resize(std::size_t(ringRows) * std::size_t(C));
        buffer.resize(std::size_t(2 * r + 2));
        zeilen.resize(std::size_t(ringRows));
    }
};

// Work rows for every band that may run at once, all taken before the first
// band writes: a failed allocation then refuses with the output untouched.
class Vorrat {
public:
    // Throws std::bad_alloc.
    Vorrat(int saetze, int r, int C) : saetze_(std::size_t(saetze))
    {
        frei_.reserve(saetze_.size());
        for (std::size_t k = 0; k < saetze_.size(); ++k) {
            saetze_[k].Anlegen(r, C);
            frei_.push_back(&saetze_[k]);
        }
    }
    Arbeitszeilen* Nehmen()
    {
        const std::lock_guard<std::mutex> l(m_);
        if (frei_.empty())
            return nullptr;
        Arbeitszeilen* a = frei_.back();
        frei_.pop_back();
        return a;
    }
    // Within the capacity reserved: never allocates.
    void Zurueck(Arbeitszeilen* a)
    {
        const std::lock_guard<std::mutex> l(m_);
        frei_.push_back(a);
    }

private:
    std::vector<Arbeitszeilen> saetze_;
    std::vector<Arbeitszeilen*> frei_;
    std::mutex m_;
};

int ZeilenMit(bool maximum, int r, const CI2Matrix& input, CI2Matrix& output, int firstRow, int endRow,
              Arbeitszeilen& a)
{
    const int L = input.rows, C = input.columns;
    const int ringRows = 2 * r + 1;
    auto slot = [&](int i) { return a.ring.data() + std::size_t(i % ringRows) * std::size_t(C); };
    int fertig = std::max(firstRow - r, 0); // next input row to pass
    for (int k = firstRow; k < endRow; ++k) {
        const int h = std::min({r, k, L - 1 - k});
        for (; fertig <= k + h; ++fertig)
            Linie(input.data + std::size_t(fertig) * std::size_t(C), 1, slot(fertig), 1, C, r, maximum,
                  a.buffer.data());
        for (int i = 0; i <= 2 * h; ++i)
            a.zeilen[std::size_t(i)] = slot(k - h + i);
        Spaltenzeile(a.zeilen.data(), 2 * h + 1, output.data + std::size_t(k) * std::size_t(C), C, maximum);
    }
    return 0;
}

} // namespace

int MaximumFilter000::RunRows(bool maximum, int r, const CI2Matrix& input, CI2Matrix& output, int firstRow,
                              int endRow)
{
    firstRow = std::max(firstRow, 0);
    endRow = std::min(endRow, input.rows);
    if (firstRow >= endRow)
        return 0;
    // Both ends of the column window only move down, so the row-pass rows it
    // needs wait in a ring of 2r + 1 rows (row i in slot i mod (2r + 1)).
    Arbeitszeilen a;
    try {
        a.Anlegen(r, input.columns);
    } catch (const std::bad_alloc&) {
        throw 2;
    }
    return ZeilenMit(maximum, r, input, output, firstRow, endRow, a);
}

int MaximumFilter000::Zweipass(bool maximum, int r, CI2Matrix* input, CI2Matrix* output)
{
    radius = r;
    bild1 = input;
    bild2 = output;
    static_cast<void>(Init());  // failures are thrown
    // Each band reads the input rows within r of its own and writes only
    // its own output rows, so input and output must not share samples.
    const CI2Matrix in = *input;
    CI2Matrix out = *output;
    const BandRunner baender{rows, BandRunner::HeightFor(rows, 64, std::max(16, 4 * r)), r};
    // A nested run goes band after band on the calling thread.
    const int gleichzeitig = omp_in_parallel() ? 1 : std::max(1, std::min(baender.Bands(), omp_get_max_threads()));
    std::unique_ptr<Vorrat> vorrat;
    try {
        vorrat = std::make_unique<Vorrat>(gleichzeitig, r, columns);
    } catch (const std::bad_alloc&) {
        static_cast<void>(FreigabeSpeicher());  // releasing cannot fail
        throw 2;
    }
    const int status = baender.Run([&](int first, int end) {
        Arbeitszeilen* a = vorrat->Nehmen();
        if (!a)
            return RunRows(maximum, r, in, out, first, end);
        ZeilenMit(maximum, r, in, out, std::max(first, 0), std::min(end, rows), *a);
        vorrat->Zurueck(a);
        return 0;
    });
    static_cast<void>(FreigabeSpeicher());  // releasing cannot fail
    if (status != 0)
        throw status;
    return 0;
}

int MaximumFilter000::MaximumFilterung(int r, CI2Matrix* input, CI2Matrix* output)
{
    return Zweipass(true, r, input, output);
}

int MaximumFilter000::MinimumFilterung(int r, CI2Matrix* input, CI2Matrix* output)
{
    return Zweipass(false, r, input, output);
}

int MaximumFilter000::MaximumSpalten(int r, CI2Matrix* input, CI2Matrix* output)
{
    radius = r;
    bild1 = input;
    bild2 = output;
    static_cast<void>(Init());  // failures are thrown
    const CI2Matrix in = *input;
    CI2Matrix out = *output;
    const int L = rows, C = columns;
    const int status = BandRunner{L, BandRunner::HeightFor(L), r}.Run([&](int first, int end) {
        std::vector<uint16_t*> outRows(std::size_t(end - first));
        for (int k = first; k < end; ++k)
            outRows[std::size_t(k - first)] = out.data + std::size_t(k) * std::size_t(C);
        Spaltenpass(
            r, L, C, first, end,
            [&](int i) { return static_cast<const uint16_t*>(in.data + std::size_t(i) * std::size_t(C)); },
            outRows.data(), true);
        return 0;
    });
    static_cast<void>(FreigabeSpeicher());  // releasing cannot fail
    if (status != 0)
        throw status;
    return 0;
}

int MaximumFilter000::MaximumZeilen(int r, CI2Matrix* a, CI2Matrix* b)
{
    radius = r;
    bild1 = a;
    bild2 = b;
    static_cast<void>(Init());  // failures are thrown
    const CI2Matrix in = *b;
    CI2Matrix out = *a;
    const int C = columns;
    const int status = BandRunner{rows, BandRunner::HeightFor(rows), 0}.Run([&](int first, int end) {
        std::vector<uint16_t> buffer(std::size_t(2 * r + 2));
        for (int i = first; i < end; ++i)
            Linie(in.data + std::size_t(i) * std::size_t(C), 1, out.data + std::size_t(i) * std::size_t(C), 1, C, r,
                  true, buffer.data());
        return 0;
    });
    static_cast<void>(FreigabeSpeicher());  // releasing cannot fail
    if (status != 0)
        throw status;
    return 0;
}
