#include "GaussFilter000.h"

#include "BandRunner.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include <omp.h>

namespace gausskaskade {

void Linie(uint16_t* buf, int L, int n)
{
    // Pass k leaves stage k of position j - n + k in buf[j]; one sample
    // falls off the end per pass, so after 2n passes buf[j] is out(j).
    uint16_t* __restrict b = buf;
    for (int k = 0; k < 2 * n; ++k) {
        const int len = L + 2 * n - 1 - k;
        for (int j = 0; j < len; ++j)
            b[j] = Mittel(b[j], b[j + 1]);
    }
}

void Vertikal::Allokieren(int cols, int n)
{
    columns = cols;
    stufen = 2 * n;
    try {
        ebenen.assign(std::size_t(stufen) * std::size_t(columns), 0);
    } catch (const std::bad_alloc&) {
        throw 2;
    }
}

void Vertikal::Schritt(uint16_t* line)
{
    // Blocks of columns keep every stage's piece of the planes in the first
    // level cache while the line runs through all stages; stages go in
    // groups of four (or two), so the line stays in registers across a
    // group instead of going through memory at every stage.
    constexpr int kBlock = 512;
    const std::size_t C = std::size_t(columns);
    for (int c0 = 0; c0 < columns; c0 += kBlock) {
        const int c1 = std::min(columns, c0 + kBlock);
        int k = 0;
        for (; k + 4 <= stufen; k += 4) {
            uint16_t* __restrict s0 = ebenen.data() + std::size_t(k) * C;
            uint16_t* __restrict s1 = s0 + C;
            uint16_t* __restrict s2 = s1 + C;
            uint16_t* __restrict s3 = s2 + C;
            uint16_t* __restrict v = line;
            for (int c = c0; c < c1; ++c) {
                uint16_t x = v[c];
                const uint16_t a0 = s0[c], a1 = s1[c], a2 = s2[c], a3 = s3[c];
                s0[c] = x;
                x = Mittel(a0, x);
                s1[c] = x;
                x = Mittel(a1, x);
                s2[c] = x;
                x = Mittel(a2, x);
                s3[c] = x;
                v[c] = Mittel(a3, x);
            }
        }
        for (; k < stufen; k += 2) {
            uint16_t* __restrict s0 = ebenen.data() + std::size_t(k) * C;
            uint16_t* __restrict s1 = s0 + C;
            uint16_t* __restrict v = line;
            for (int c = c0; c < c1; ++c) {
                uint16_t x = v[c];
                const uint16_t a0 = s0[c], a1 = s1[c];
                s0[c] = x;
                x = Mittel(a0, x);
                s1[c] = x;
                v[c] = Mittel(a1, x);
            }
        }
    }
}

} // namespace gausskaskade

namespace {

using gausskaskade::Spiegel;

// buf[0 .. L + 2n) := x(-n) .. x(L - 1 + n) of the mirrored row.
void Gepolstert(const uint16_t* x, int L, int n, uint16_t* buf)
{
    for (int j = 0; j < n; ++j)
        buf[j] = x[n - j];
    std::memcpy(buf + n, x, std::size_t(L) * sizeof(uint16_t));
    for (int j = 0; j < n; ++j)
        buf[n + L + j] = x[L - 2 - j];
}

[[nodiscard]] int Pruefen(const CI2Matrix* in, const CI2Matrix* out, int n)
{
    if (!in || !out || !in->data || !out->data || in->rows != out->rows || in->columns != out->columns)
        return -1;
    if (n < 1)
        return -2;
    if (n > in->columns - 2)
        return -3;
    return 1;
}

} // namespace

void gausskaskade::Zeilen(const CI2Matrix& input, CI2Matrix& output, int n, int firstRow, int endRow, uint16_t* buf)
{
    const std::size_t C = std::size_t(input.columns);
    for (int y = firstRow; y < endRow; ++y) {
        Gepolstert(input.data + std::size_t(y) * C, input.columns, n, buf);
        Linie(buf, input.columns, n);
        std::memcpy(output.data + std::size_t(y) * C, buf, C * sizeof(uint16_t));
    }
}

namespace {

void Reservieren(std::vector<uint16_t>& v, std::size_t n)
{
    try {
        v.resize(n);
    } catch (const std::bad_alloc&) {
        throw 2;
    }
}

} // namespace

// ---- GaussFilter000 ----

int GaussFilter000::Init()
{
    const int k = Pruefen(eingabe, ausgabe, laenge);
    if (k != 1)
        return k;
    if (laenge > eingabe->rows - 2)
        return -4;
    rows = eingabe->rows;
    columns = eingabe->columns;
    Reservieren(zeile, std::size_t(columns) + 2 * std::size_t(laenge));
    spalten.Allokieren(columns, laenge);
    return 1;
}

int GaussFilter000::FreigabeSpeicher()
{
    zeile = std::vector<uint16_t>();
    spalten.ebenen = std::vector<uint16_t>();
    return 1;
}

int GaussFilter000::Filterung(int n, CI2Matrix* input, CI2Matrix* output)
{
    return RunRows(n, input, output, 0, input ? input->rows : 0);
}

int GaussFilter000::RunRows(int n, CI2Matrix* input, CI2Matrix* output, int firstRow, int endRow)
{
    laenge = n;
    eingabe = input;
    ausgabe = output;
    const int k = Init();
    if (k != 1)
        return k;
    firstRow = std::max(firstRow, 0);
    endRow = std::min(endRow, rows);
    if (firstRow < endRow)
        Zeilen(firstRow, endRow);
    static_cast<void>(FreigabeSpeicher());  // releasing cannot fail
    return 1;
}

int GaussFilter000::FilterungInBaendern(int n, CI2Matrix* input, CI2Matrix* output)
{
    GaussBaender baender;
    const int k = baender.Vorbereiten(n, input, output);
    return k != 1 ? k : baender.Lauf();
}

int GaussBaender::Vorbereiten(int n, CI2Matrix* input, CI2Matrix* output)
{
    // The refusal depends on the whole image only, so checking it once here
    // keeps every band from writing.
    int k = Pruefen(input, output, n);
    if (k == 1 && n > input->rows - 2)
        k = -4;
    if (k != 1)
        return k;
    // Each thread's filter takes its memory before any band writes, so that
    // running out of it leaves the output untouched; Init sets the cascade
    // back to zero at each band start without allocating again.
    const int teams = omp_in_parallel() ? 1 : std::max(1, omp_get_max_threads());
    try {
        filter = std::vector<GaussFilter000>(std::size_t(teams));
    } catch (const std::bad_alloc&) {
        throw 2;
    }
    laenge = n;
    eingabe = input;
    ausgabe = output;
    for (GaussFilter000& g : filter) {
        g.laenge = n;
        g.eingabe = input;
        g.ausgabe = output;
        if (const int r = g.Init(); r != 1)
            return r;
    }
    return 1;
}

int GaussBaender::Lauf()
{
    const int n = laenge;
    CI2Matrix* input = eingabe;
    CI2Matrix* output = ausgabe;
    const int teams = int(filter.size());
    const int status = BandRunner{input->rows, BandRunner::HeightFor(input->rows, 64, std::max(16, 4 * n)), n}.Run(
        [&](int first, int end) {
            const int t = omp_get_thread_num();
            if (t >= teams) {
                GaussFilter000 g;
                const int r = g.RunRows(n, input, output, first, end);
                return r == 1 ? 0 : r;
            }
            GaussFilter000& g = filter[std::size_t(t)];
            if (const int r = g.Init(); r != 1)
                return r;
            g.Zeilen(first, end);
            return 0;
        });
    if (status == 2)
        throw 2;
    return status == 0 ? 1 : status;
}

void GaussFilter000::Zeilen(int firstRow, int endRow)
{
    const int n = laenge;
    const std::size_t C = std::size_t(columns);
    // Positions firstRow - n .. endRow - 1 + n enter the column cascade;
    // the first 2n of them only warm it up.
    for (int t = firstRow - n; t < endRow + n; ++t) {
        Gepolstert(eingabe->data + std::size_t(Spiegel(t, rows)) * C, columns, n, zeile.data());
        gausskaskade::Linie(zeile.data(), columns, n);
        spalten.Schritt(zeile.data());
        if (t >= firstRow + n)
            std::memcpy(ausgabe->data + std::size_t(t - n) * C, zeile.data(), C * sizeof(uint16_t));
    }
}

// ---- GaussZeilenFilter000 ----

int GaussZeilenFilter000::Init()
{
    const int k = Pruefen(eingabe, ausgabe, laenge);
    if (k != 1)
        return k;
    rows = eingabe->rows;
    columns = eingabe->columns;
    gruppe = 2 * laenge + 1;
    kaskadenLaenge = gruppe;
    schritte = 2 * laenge - 1;
    try {
        kaskade.assign(2 * std::size_t(gruppe), 0);
    } catch (const std::bad_alloc&) {
        throw 2;
    }
    const std::size_t pixels = eingabe->Pixels();
    eingabeCursor = eingabe->data;
    zeilenCursor = eingabe->data;
    spaltenCursor = eingabe->data;
    eingabeEnde = eingabe->data + pixels;
    ersteZeileEnde = eingabe->data + columns;
    ausgabeStart = ausgabe->data;
    ausgabeCursor = ausgabe->data;
    ausgabeSpaltenCursor = ausgabe->data;
    ausgabeEnde = ausgabe->data + pixels;
    KaskadeZuruecksetzen();
    return 0;
}

int GaussZeilenFilter000::FreigabeSpeicher()
{
    kaskade = std::vector<int>();
    vorige = aktuelle = nullptr;
    zeile = std::vector<uint16_t>();
    spalten.ebenen = std::vector<uint16_t>();
    return 1;
}

int GaussZeilenFilter000::KaskadeZuruecksetzen()
{
    aktuelle = kaskade.data();
    vorige = kaskade.data() + gruppe;
    return 1;
}

int GaussZeilenFilter000::KaskadeTauschen()
{
    std::swap(aktuelle, vorige);
    return 1;
}

// The new sample enters: stage 1 from the previous sample, every further
// stage from the stage below at this and at the previous position.
void GaussZeilenFilter000::Eintreten(int x)
{
    aktuelle[0] = (vorigerWert + x) >> 1;
    for (int j = 1; j < 2 * laenge; ++j)
        aktuelle[j] = (aktuelle[j - 1] + vorige[j - 1]) >> 1;
    vorigerWert = x;
    static_cast<void>(KaskadeTauschen());  // cannot fail
}

// Position k of a line symmetric about 0 has stage 2k equal to stage
// 2k - 1, so x(0) .. x(n) alone fill the cascade up to the value of x(0);
// the stages above 2k at position k are never needed.
void GaussZeilenFilter000::Anfang(int step)
{
    linienStart_ = eingabeCursor;
    const uint16_t* p = eingabeCursor;
    vorigerWert = p[0];
    for (int k = 1; k <= laenge; ++k) {
        const int x = p[std::ptrdiff_t(k) * step];
        aktuelle[0] = (vorigerWert + x) >> 1;
        for (int j = 1; j < 2 * k - 1; ++j)
            aktuelle[j] = (aktuelle[j - 1] + vorige[j - 1]) >> 1;
        aktuelle[2 * k - 1] = aktuelle[2 * k - 2];
        vorigerWert = x;
        static_cast<void>(KaskadeTauschen());  // cannot fail
    }
    eingabeCursor = p + std::ptrdiff_t(laenge + 1) * step;
}

void GaussZeilenFilter000::Mitte(int step)
{
    const int L = LinienLaenge(step);
    *ausgabeCursor = uint16_t(vorige[2 * laenge - 1]);
    ausgabeCursor += step;
    // Cursors move only while they stay inside the image: the next read or
    // write of this line is always in range.
    for (int k = laenge + 1; k < L; ++k) {
        Eintreten(*eingabeCursor);
        if (k + 1 < L)
            eingabeCursor += step;
        *ausgabeCursor = uint16_t(vorige[2 * laenge - 1]);
        ausgabeCursor += step;
    }
}

void GaussZeilenFilter000::Rueckwaerts(int step)
{
    const int L = LinienLaenge(step);
    eingabeCursor = linienStart_ + std::ptrdiff_t(L - 2) * step;
    for (int i = 0; i < laenge; ++i) {
        Eintreten(*eingabeCursor);
        *ausgabeCursor = uint16_t(vorige[2 * laenge - 1]);
        if (i + 1 < laenge) {
            eingabeCursor -= step;
            ausgabeCursor += step;
        } else if (step == 1) {
            ausgabeCursor += step;
        }
    }
}

int GaussZeilenFilter000::ZeileAnfang()
{
    Anfang(1);
    return 1;
}

int GaussZeilenFilter000::ZeileMitte()
{
    Mitte(1);
    return 1;
}

int GaussZeilenFilter000::ZeileRueckwaerts()
{
    Rueckwaerts(1);
    return 1;
}

int GaussZeilenFilter000::SpalteAnfang()
{
    Anfang(columns);
    return 1;
}

int GaussZeilenFilter000::SpalteMitte()
{
    Mitte(columns);
    return 1;
}

int GaussZeilenFilter000::SpalteRueckwaerts()
{
    Rueckwaerts(columns);
    return 1;
}

int GaussZeilenFilter000::EineZeile()
{
    KaskadeZuruecksetzen();
    eingabeCursor = zeilenCursor;
    ZeileAnfang();
    ZeileMitte();
    ZeileRueckwaerts();
    if (zeilenCursor + columns < eingabeEnde)
        zeilenCursor += columns;
    return 1;
}

int GaussZeilenFilter000::EineSpalte()
{
    KaskadeZuruecksetzen();
    eingabeCursor = spaltenCursor;
    ausgabeCursor = ausgabeSpaltenCursor;
    // The column steps cannot fail.
    static_cast<void>(SpalteAnfang());
    static_cast<void>(SpalteMitte());
    static_cast<void>(SpalteRueckwaerts());
    if (spaltenCursor + 1 < ersteZeileEnde) {
        ++spaltenCursor;
        ++ausgabeSpaltenCursor;
    }
    return 1;
}

int GaussZeilenFilter000::FilterungZeilen(int n, CI2Matrix* input, CI2Matrix* output)
{
    return RunRowsZeilen(n, input, output, 0, input ? input->rows : 0);
}

int GaussZeilenFilter000::FilterungSpalten(int n, CI2Matrix* input, CI2Matrix* output)
{
    return RunRowsSpalten(n, input, output, 0, input ? input->rows : 0);
}

int GaussZeilenFilter000::RunRowsZeilen(int n, CI2Matrix* input, CI2Matrix* output, int firstRow, int endRow)
{
    laenge = n;
    eingabe = input;
    ausgabe = output;
    const int k = Init();
    if (k < 0)
        return k;
    firstRow = std::max(firstRow, 0);
    endRow = std::min(endRow, rows);
    const std::size_t C = std::size_t(columns);
    Reservieren(zeile, C + 2 * std::size_t(n));
    gausskaskade::Zeilen(*eingabe, *ausgabe, n, firstRow, endRow, zeile.data());
    static_cast<void>(FreigabeSpeicher());  // releasing cannot fail
    return 1;
}

int GaussZeilenFilter000::RunRowsSpalten(int n, CI2Matrix* input, CI2Matrix* output, int firstRow, int endRow)
{
    laenge = n;
    eingabe = input;
    ausgabe = output;
    const int k = Init();
    if (k < 0)
        return k;
    if (n > rows - 2) {
        static_cast<void>(FreigabeSpeicher());  // releasing cannot fail
        return -4;
    }
    firstRow = std::max(firstRow, 0);
    endRow = std::min(endRow, rows);
    const std::size_t C = std::size_t(columns);
    Reservieren(zeile, C);
    spalten.Allokieren(columns, n);
    for (int t = firstRow - n; t < endRow + n; ++t) {
        std::memcpy(zeile.data(), eingabe->data + std::size_t(Spiegel(t, rows)) * C, C * sizeof(uint16_t));
        spalten.Schritt(zeile.data());
        if (t >= firstRow + n)
            std::memcpy(ausgabe->data + std::size_t(t - n) * C, zeile.data(), C * sizeof(uint16_t));
    }
    static_cast<void>(FreigabeSpeicher());  // releasing cannot fail
    return 1;
}
