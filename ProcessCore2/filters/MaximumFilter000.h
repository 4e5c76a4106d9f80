#pragma once

#include "CI2Matrix.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// Ascending list of the values of a sliding window: the maximum and the
// minimum sit at its two ends, and a value enters or leaves by a search by
// halving and a shift of at most the window's length.
struct SortierteWerte {
    uint16_t* werte = nullptr; // room for the window's length + 1 values
    int top = -1;              // index of the largest value; -1 when empty

    void Einfuegen(uint16_t v);
    // 0 removed, 1 not in the list (the list is left alone).
    int Entfernen(uint16_t v);
};

// Running maximum and minimum of the square window around every sample, in
// a row pass and a column pass. The window shrinks symmetrically at the
// edges instead of being mirrored: out(k) = max x(k - h .. k + h) with
// h = min(r, k, L - 1 - k) along each line of length L.
//
// The runs throw 8 when the two images differ in size, 7 when r < 1 or the
// window 2r + 1 does not fit into rows - 2 and columns - 2, and 2 when a
// work image cannot be had; each before any output is written.
class MaximumFilter000 {
public:
    virtual ~MaximumFilter000() = default;

    [[nodiscard]] virtual int MaximumFilterung(int r, CI2Matrix* input, CI2Matrix* output);
    // The column pass only, input to output.
    [[nodiscard]] virtual int MaximumSpalten(int r, CI2Matrix* input, CI2Matrix* output);
    // The row pass only: reads b, writes a.
    [[nodiscard]] virtual int MaximumZeilen(int r, CI2Matrix* a, CI2Matrix* b);
    [[nodiscard]] virtual int MinimumFilterung(int r, CI2Matrix* input, CI2Matrix* output);
    [[nodiscard]] virtual int Init();
    [[nodiscard]] virtual int FreigabeSpeicher();
    [[nodiscard]] virtual int WertEinfuegen(uint16_t value);
    [[nodiscard]] virtual int WertEntfernen(uint16_t value);

    // Output rows firstRow .. endRow - 1 of the two-pass filter (maximum or
    // minimum), reading the input rows within r of them: one band of the
    // runs, for the band runner. The caller has checked sizes and radius
    // (Init); throws 2 when the band's work rows cannot be had.
    [[nodiscard]] static int RunRows(bool maximum, int r, const CI2Matrix& input, CI2Matrix& output, int firstRow, int endRow);

    CI2Matrix* bild1 = nullptr;
    CI2Matrix* bild2 = nullptr;
    int rows = 0;
    int columns = 0;
    int top = -1;
    std::unique_ptr<uint16_t[]> liste;
    int radius = 0;
    int breite = 0;

private:
    [[nodiscard]] int Zweipass(bool maximum, int r, CI2Matrix* input, CI2Matrix* output);
};
