#pragma once

#include "CI2Matrix.h"

#include <cstdint>
#include <vector>

// Binomial smoothing with 2n + 1 taps, computed without multiplications as
// a cascade of 2n pairwise means (a + b) >> 1, truncated at every stage,
// over lines mirrored at both ends without repeating the end sample. The
// output for position t is stage 2n at position t + n.
//
// Every stage of a mean of 16-bit values stays within 16 bits, so the
// cascades run on uint16 lanes with the exact floor mean
// (a & b) + ((a ^ b) >> 1), which the compiler turns into wide vector code.
namespace gausskaskade {

inline uint16_t Mittel(uint16_t a, uint16_t b)
{
    return uint16_t((a & b) + ((a ^ b) >> 1));
}

// Mirror index of t in a line of n samples (-i is i, n - 1 + i is n - 1 - i).
[[nodiscard]] inline int Spiegel(int t, int n)
{
    return t < 0 ? -t : (t > n - 1 ? 2 * (n - 1) - t : t);
}

// One line in place: buf holds x(-n) .. x(L - 1 + n) (L + 2n samples); on
// return buf[0 .. L) holds the filtered line.
void Linie(uint16_t* buf, int L, int n);

// Down the columns of a run of lines: one plane per stage 0 .. 2n - 1 holds
// that stage at the previous line; each new line runs through all stages
// and leaves stage 2n in place. Planes start at zero: the first 2n lines
// fed only warm the cascade up, their results are not valid yet.
struct Vertikal {
    int columns = 0;
    int stufen = 0; // 2n
    std::vector<uint16_t> ebenen;

    void Allokieren(int cols, int n);
    // line: the new stage-0 line, replaced by its stage-2n values.
    void Schritt(uint16_t* line);
};

// Rows firstRow .. endRow - 1 of input filtered along the rows into output
// (both of one size, n from 1 to columns - 2), through buf of columns + 2n
// samples: it takes no memory, so bands whose buffers were all had first
// cannot fail after one of them wrote.
void Zeilen(const CI2Matrix& input, CI2Matrix& output, int n, int firstRow, int endRow, uint16_t* buf);

} // namespace gausskaskade

// Two-dimensional binomial smoothing: the row cascade feeds, row by row, a
// column cascade whose stages are held per column, so every input row is
// read once. The result equals filtering the rows first and then the
// columns of that result.
class GaussFilter000 {
public:
    GaussFilter000() = default;
    virtual ~GaussFilter000() = default;
    GaussFilter000(const GaussFilter000&) = delete;
    GaussFilter000& operator=(const GaussFilter000&) = delete;

    // 1, or Init's refusal (nothing written then). Allocation failure
    // throws 2.
    [[nodiscard]] virtual int Filterung(int n, CI2Matrix* input, CI2Matrix* output);
    // 1; -1 output of another size (or a missing image), -2 n < 1, -3 n >
    // columns - 2, -4 n > rows - 2: the column mirror needs n + 2 rows.
    [[nodiscard]] virtual int Init();
    [[nodiscard]] virtual int FreigabeSpeicher();

    // Output rows firstRow .. endRow - 1 only, reading the input rows they
    // need (n above and below, mirrored at the image's edges), so bands of
    // one image can run on separate objects at once. Results as Filterung.
    [[nodiscard]] int RunRows(int n, CI2Matrix* input, CI2Matrix* output, int firstRow, int endRow);
    // Filterung in row bands on all cores, one object per band; the same
    // bytes and codes as Filterung, and a refusal before any band writes.
    static int FilterungInBaendern(int n, CI2Matrix* input, CI2Matrix* output);

    CI2Matrix* eingabe = nullptr;
    CI2Matrix* ausgabe = nullptr;
    int rows = 0;
    int columns = 0;
    int laenge = 0; // n

private:
    friend class GaussBaender;
    void Zeilen(int firstRow, int endRow);

    std::vector<uint16_t> zeile;
    gausskaskade::Vertikal spalten;
};

// FilterungInBaendern in two steps: Vorbereiten checks the images and takes
// every band filter's memory (1, the refusal, or a thrown 2), and Lauf then
// filters without taking any. A caller that writes the input itself first
// can so have all the memory before it writes.
class GaussBaender {
public:
    [[nodiscard]] int Vorbereiten(int n, CI2Matrix* input, CI2Matrix* output);
    // What FilterungInBaendern answers, after a Vorbereiten that gave 1.
    [[nodiscard]] int Lauf();

private:
    std::vector<GaussFilter000> filter;
    int laenge = 0;
    CI2Matrix* eingabe = nullptr;
    CI2Matrix* ausgabe = nullptr;
};

// The same cascade along every row or along every column only. Besides the
// two runs it offers the single operations with which a caller filters one
// row or column at a time through the cursors (Init, then per line:
// KaskadeZuruecksetzen, input sample cursor on the line's first sample,
// ZeileAnfang, ZeileMitte, ZeileRueckwaerts; the output cursor runs on
// from line to line).
class GaussZeilenFilter000 {
public:
    GaussZeilenFilter000() = default;
    virtual ~GaussZeilenFilter000() = default;
    GaussZeilenFilter000(const GaussZeilenFilter000&) = delete;
    GaussZeilenFilter000& operator=(const GaussZeilenFilter000&) = delete;

    // 1, or Init's refusal (nothing written). FilterungSpalten also refuses
    // n > rows - 2 with -4.
    [[nodiscard]] virtual int FilterungZeilen(int n, CI2Matrix* input, CI2Matrix* output);
    [[nodiscard]] virtual int FilterungSpalten(int n, CI2Matrix* input, CI2Matrix* output);
    // 0; -1 output of another size (or a missing image), -2 n < 1, -3 n >
    // columns - 2. Sets every cursor to the images' first samples.
    [[nodiscard]] virtual int Init();
    [[nodiscard]] virtual int FreigabeSpeicher();

    [[nodiscard]] virtual int EineZeile();
    virtual int EineSpalte();
    virtual int KaskadeZuruecksetzen();
    // Reads x(0) .. x(n) from the input sample cursor and fills the cascade
    // up to the value of the line's first sample; writes nothing.
    virtual int ZeileAnfang();
    // Writes the first sample's value, then one value per further sample
    // of the row that starts at the input row cursor.
    virtual int ZeileMitte();
    // The last n values, from the mirror images x(L - 2) .. x(L - 1 - n).
    virtual int ZeileRueckwaerts();
    [[nodiscard]] virtual int SpalteAnfang();
    [[nodiscard]] virtual int SpalteMitte();
    [[nodiscard]] virtual int SpalteRueckwaerts();
    [[nodiscard]] virtual int KaskadeTauschen();

    // Rows firstRow .. endRow - 1 of the row or column filtering, for bands
    // run on separate objects. Results as FilterungZeilen and
    // FilterungSpalten.
    [[nodiscard]] int RunRowsZeilen(int n, CI2Matrix* input, CI2Matrix* output, int firstRow, int endRow);
    [[nodiscard]] int RunRowsSpalten(int n, CI2Matrix* input, CI2Matrix* output, int firstRow, int endRow);

    CI2Matrix* eingabe = nullptr;
    CI2Matrix* ausgabe = nullptr;
    int rows = 0;
    int columns = 0;
    const uint16_t* eingabeCursor = nullptr;
    uint16_t* ausgabeCursor = nullptr;
    uint16_t* ausgabeEnde = nullptr;
    const uint16_t* zeilenCursor = nullptr;
    const uint16_t* eingabeEnde = nullptr;
    uint16_t* ausgabeStart = nullptr;
    const uint16_t* spaltenCursor = nullptr;
    const uint16_t* ersteZeileEnde = nullptr;
    uint16_t* ausgabeSpaltenCursor = nullptr;
    int kaskadenLaenge = 0; // 2n + 1
    // Halves A and B: the stages of the current and the previous position;
    // entry k - 1 holds stage k.
    std::vector<int> kaskade;
    int* vorige = nullptr;
    int* aktuelle = nullptr;
    int vorigerWert = 0;
    int laenge = 0; // n
    int gruppe = 0; // 2n + 1
    int schritte = 0; // 2n - 1

private:
    // The cascade with samples `step` apart: head, middle and mirrored end.
    void Anfang(int step);
    void Mitte(int step);
    void Rueckwaerts(int step);
    void Eintreten(int x);
    [[nodiscard]] int LinienLaenge(int step) const { return step == 1 ? columns : rows; }

    const uint16_t* linienStart_ = nullptr;
    std::vector<uint16_t> zeile;
    gausskaskade::Vertikal spalten;
};
