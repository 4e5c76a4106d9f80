#include "ZeilenFilter000.h"

#include "BandRunner.h"
#include "PixelBaender.h"

#include <cstdint>
#include <new>
#include <type_traits>
#include <vector>

namespace {

// Exact unsigned division by the window length through one multiplication:
// for sums below 2^31 and m = ceil(2^(31 + l) / d), l = ceil(log2 d),
// (S * m) >> (31 + l) equals S / d. Windows past that range divide directly.
struct Division {
    uint32_t d = 1;
    uint64_t m = 0;
    int s = 0;
    bool direkt = false;

    explicit Division(uint32_t divisor) : d(divisor)
    {
        if (d > 32767) {
            direkt = true;
            return;
        }
        int l = 0;
        while ((1u << l) < d)
            ++l;
        s = 31 + l;
        m = ((uint64_t(1) << s) + d - 1) / d;
    }
    uint32_t operator()(uint32_t v) const { return direkt ? v / d : uint32_t((uint64_t(v) * m) >> s); }
};

using Form = int;
constexpr Form kMittel = 0, kSumme = 1, kGewichtet = 2;

// Index of the sample entering the window of output k and of the one leaving
// it, with the row mirrored at both ends (sample -i is sample i).
[[nodiscard]] inline int Ein(int k, int n, int L)
{
    return k + n <= L - 1 ? k + n : 2 * (L - 1) - k - n;
}
[[nodiscard]] inline int Aus(int k, int n)
{
    return k - n - 1 >= 0 ? k - n - 1 : n + 1 - k;
}

// One row or column of L samples at stride st (a row: Zeile, stride 1
// known to the compiler).
template <Form A, bool Zeile = false>
void Lauf(const uint16_t* x, const uint16_t* w, const uint16_t* dv, std::ptrdiff_t schritt, uint16_t* o, int L,
          int n, const Division& div)
{
    const std::ptrdiff_t st = Zeile ? 1 : schritt;
    using Summe = std::conditional_t<A == kGewichtet, int64_t, uint32_t>;
    auto wert = [&](int i) -> Summe {
        if constexpr (A == kGewichtet)
            return int64_t(w[i * st]) * x[i * st];
        else
            return x[i * st];
    };
    auto schreibe = [&](int k, Summe s) {
        if constexpr (A == kMittel) {
            o[k * st] = static_cast<uint16_t>(div(s));
        } else if constexpr (A == kSumme) {
            o[k * st] = static_cast<uint16_t>(s);
        } else {
            const int64_t d = dv[k * st];
            o[k * st] = static_cast<uint16_t>(d == 0 ? x[k * st] : (s + d / 2) / d);
        }
    };
    Summe s = wert(0);
    for (int i = 1; i <= n; ++i)
        s += 2 * wert(i);
    schreibe(0, s);
    int k = 1;
    for (; k <= n; ++k) {
        s += wert(k + n) - wert(n + 1 - k);
        schreibe(k, s);
    }
    for (; k <= L - 1 - n; ++k) {
        s += wert(k + n) - wert(k - n - 1);
        schreibe(k, s);
    }
    for (; k < L; ++k) {
        s += wert(2 * (L - 1) - k - n) - wert(k - n - 1);
        schreibe(k, s);
    }
}

template <Form A>
using SpaltenSumme = std::conditional_t<A == kGewichtet, int64_t, uint32_t>;

// Columns c0 .. c1 at once, walking the rows in memory order: one running
// sum per column (s, zero on entry), each output row from one entering and
// one leaving row.
template <Form A>
void Spalten(const CI2Matrix& in, CI2Matrix& out, const uint16_t* w, const uint16_t* dv, int n, const Division& div,
             int c0, int c1, SpaltenSumme<A>* s)
{
    using Summe = SpaltenSumme<A>;
    const int L = in.rows, cols = c1 - c0;
    auto zeile = [&](int r) { return std::size_t(r) * std::size_t(in.columns) + std::size_t(c0); };
    auto addiere = [&](int r, int faktor) {
        const uint16_t* x = in.data + zeile(r);
        if constexpr (A == kGewichtet) {
            const uint16_t* g = w + zeile(r);
            for (int c = 0; c < cols; ++c)
                s[c] += faktor * (int64_t(g[c]) * x[c]);
        } else {
            for (int c = 0; c < cols; ++c)
                s[c] += Summe(faktor) * x[c];
        }
    };
    auto tausche = [&](int rein, int raus) {
        const uint16_t* xe = in.data + zeile(rein);
        const uint16_t* xa = in.data + zeile(raus);
        if constexpr (A == kGewichtet) {
            const uint16_t* ge = w + zeile(rein);
            const uint16_t* ga = w + zeile(raus);
            for (int c = 0; c < cols; ++c)
                s[c] += int64_t(ge[c]) * xe[c] - int64_t(ga[c]) * xa[c];
        } else {
            for (int c = 0; c < cols; ++c)
                s[c] += Summe(xe[c]) - Summe(xa[c]);
        }
    };
    auto schreibe = [&](int k) {
        uint16_t* o = out.data + zeile(k);
        if constexpr (A == kMittel) {
            for (int c = 0; c < cols; ++c)
                o[c] = static_cast<uint16_t>(div(s[c]));
        } else if constexpr (A == kSumme) {
            for (int c = 0; c < cols; ++c)
                o[c] = static_cast<uint16_t>(s[c]);
        } else {
            const uint16_t* d = dv + zeile(k);
            const uint16_t* x = in.data + zeile(k);
            for (int c = 0; c < cols; ++c)
                o[c] = static_cast<uint16_t>(d[c] == 0 ? x[c] : (s[c] + d[c] / 2) / d[c]);
        }
    };
    addiere(0, 1);
    for (int i = 1; i <= n; ++i)
        addiere(i, 2);
    schreibe(0);
    for (int k = 1; k < L; ++k) {
        tausche(Ein(k, n, L), Aus(k, n));
        schreibe(k);
    }
}

// Zeroed running sums for every block of a column run, each block's
// starting on a cache line of its own (schritt samples apart): the blocks add
// into them at every row, and a line two threads share would be passed to
// and fro. Throws 2 when there is no memory.
template <class T>
T* BlockSummen(std::vector<T>& speicher, const BandRunner& bloecke, std::size_t& schritt)
{
    constexpr std::size_t proZeile = 64 / sizeof(T);
    schritt = (std::size_t(bloecke.band) + proZeile - 1) / proZeile * proZeile;
    try {
        speicher.assign(std::size_t(bloecke.Bands()) * schritt + proZeile, T(0));
    } catch (const std::bad_alloc&) {
        throw 2;
    }
    const std::size_t versatz = (64 - reinterpret_cast<std::uintptr_t>(speicher.data()) % 64) % 64 / sizeof(T);
    return speicher.data() + versatz;
}

} // namespace

void ZeilenFilter000::Setzen(int n, CI2Matrix* input, CI2Matrix* output)
{
    halbeLaenge = n;
    eingabe = input;
    ausgabe = output;
}

int ZeilenFilter000::Init()
{
    if (!eingabe || !ausgabe || eingabe->rows != ausgabe->rows || eingabe->columns != ausgabe->columns)
        throw 8;
    rows = eingabe->rows;
    columns = eingabe->columns;
    const int n = halbeLaenge;
    if (n < 1 || 2LL * n + 1 > columns - 2 || 2LL * n + 1 > rows - 2 || !eingabe->data || !ausgabe->data)
        throw 7;
    fenster = 2 * n + 1;
    zeileEin = spalteEin = eingabe->data;
    zeileAus = spalteAus = ausgabe->data;
    return 1;
}

int ZeilenFilter000::Reserviert()
{
    return 1;
}

int ZeilenFilter000::Zeile()
{
    ZeileVon(zeileEin, zeileAus);
    return 1;
}

void ZeilenFilter000::ZeileVon(const uint16_t* ein, uint16_t* aus) const
{
    const Division div{uint32_t(fenster)};
    switch (Ergebnis()) {
    case Art::Mittel:
        Lauf<kMittel, true>(ein, nullptr, nullptr, 1, aus, columns, halbeLaenge, div);
        break;
    case Art::Summe:
        Lauf<kSumme, true>(ein, nullptr, nullptr, 1, aus, columns, halbeLaenge, div);
        break;
    case Art::Gewichtet:
        Lauf<kGewichtet, true>(ein, Gewicht(ein), Teiler(ein), 1, aus, columns, halbeLaenge, Division(1));
        break;
    }
}

int ZeilenFilter000::Spalte()
{
    const Division div{uint32_t(fenster)};
    if (Ergebnis() == Art::Summe)
        Lauf<kSumme>(spalteEin, nullptr, nullptr, columns, spalteAus, rows, halbeLaenge, div);
    else
        Lauf<kMittel>(spalteEin, nullptr, nullptr, columns, spalteAus, rows, halbeLaenge, div);
    return 1;
}

void ZeilenFilter000::AlleZeilen()
{
    // Rows are independent, so they run in bands; each band keeps its own
    // cursors instead of moving the shared ones.
    const std::size_t C = std::size_t(columns);
    if (const int code = BandRunner{rows, BandHoehe(rows, columns)}.Run([&](int first, int end) {
        for (int r = first; r < end; ++r)
            ZeileVon(eingabe->data + std::size_t(r) * C, ausgabe->data + std::size_t(r) * C);
        return 0;
    }))
        throw code;
    // The cursors end on the last row, as after driving Zeile row by row.
    zeileEin = eingabe->data + std::size_t(rows - 1) * C;
    zeileAus = ausgabe->data + std::size_t(rows - 1) * C;
}

void ZeilenFilter000::AlleSpalten()
{
    // The same result as Spalte for every column, but walking memory row by
    // row instead of striding down each column; blocks of columns run on all
    // cores, each block wide enough that a row's piece spans whole cache
    // lines and the prefetcher keeps up with the walk down the rows.
    const Division div{uint32_t(fenster)};
    const CI2Matrix& in = *eingabe;
    CI2Matrix& out = *ausgabe;
    const Art art = Ergebnis();
    const uint16_t* w = art == Art::Gewichtet ? Gewicht(in.data) : nullptr;
    const uint16_t* dv = art == Art::Gewichtet ? Teiler(in.data) : nullptr;
    // Every block's running sums are had before the first block writes, so
    // memory that runs out answers 2 with the output as it was.
    const BandRunner bloecke{columns, BandRunner::HeightFor(columns, 16, 256)};
    std::vector<uint32_t> summenSpeicher;
    std::vector<int64_t> gewichtetSpeicher;
    std::size_t schritt = 0;
    uint32_t* summen = nullptr;
    int64_t* gewichtet = nullptr;
    if (art == Art::Gewichtet)
        gewichtet = BlockSummen(gewichtetSpeicher, bloecke, schritt);
    else
        summen = BlockSummen(summenSpeicher, bloecke, schritt);
    const int k = bloecke.Run([&](int c0, int c1) {
        const std::size_t eigene = std::size_t(c0 / bloecke.band) * schritt;
        switch (art) {
        case Art::Mittel:
            Spalten<kMittel>(in, out, nullptr, nullptr, halbeLaenge, div, c0, c1, summen + eigene);
            break;
        case Art::Summe:
            Spalten<kSumme>(in, out, nullptr, nullptr, halbeLaenge, div, c0, c1, summen + eigene);
            break;
        case Art::Gewichtet:
            Spalten<kGewichtet>(in, out, w, dv, halbeLaenge, div, c0, c1, gewichtet + eigene);
            break;
        }
        return 0;
    });
    if (k != 0)
        throw k;
    spalteEin = in.data + columns;
    spalteAus = out.data + columns;
}

int ZeilenFilter000::FilterungZeilen(int n, CI2Matrix* input, CI2Matrix* output)
{
    Setzen(n, input, output);
    static_cast<void>(Init());  // refusals are thrown
    AlleZeilen();
    return 1;
}

int ZeilenFilter000::FilterungSpalten(int n, CI2Matrix* input, CI2Matrix* output)
{
    Setzen(n, input, output);
    static_cast<void>(Init());  // refusals are thrown
    AlleSpalten();
    return 1;
}

int ZeilenFilter005::Init()
{
    static_cast<void>(ZeilenFilter000::Init());  // refusals are thrown
    // The weights and divisors are read at every input position.
    for (const CI2Matrix* m : {teiler, gewichte})
        if (!m || m->rows != rows || m->columns != columns || !m->data)
            throw 8;
    return 1;
}

const uint16_t* ZeilenFilter005::Gewicht(const uint16_t* p) const
{
    return gewichte->data + (p - eingabe->data);
}

const uint16_t* ZeilenFilter005::Teiler(const uint16_t* p) const
{
    return teiler->data + (p - eingabe->data);
}

int ZeilenFilter005::ZeileGewichtet()
{
    ZeileVon(zeileEin, zeileAus);
    return 1;
}

int ZeilenFilter005::SpalteGewichtet()
{
    Lauf<kGewichtet>(spalteEin, Gewicht(spalteEin), Teiler(spalteEin), columns, spalteAus, rows, halbeLaenge,
                     Division(1));
    return 1;
}

int ZeilenFilter005::FilterungGewichtetZeilen(int n, CI2Matrix* input, CI2Matrix* output, CI2Matrix* divisor,
                                              CI2Matrix* weights)
{
    teiler = divisor;
    gewichte = weights;
    return FilterungZeilen(n, input, output);
}

int ZeilenFilter005::FilterungGewichtetSpalten(int n, CI2Matrix* input, CI2Matrix* output, CI2Matrix* divisor,
                                               CI2Matrix* weights)
{
    teiler = divisor;
    gewichte = weights;
    return FilterungSpalten(n, input, output);
}
