#pragma once

#include "CI2Matrix.h"

#include <cstdint>
#include <vector>

// Square median of any odd window side 2d + 1 over one 16-bit plane. The
// window is sorted once per row and then kept sorted while it slides: each
// new column replaces the oldest column's slots one by one, and a replaced
// slot only walks over the ranks between its old and its new value. The
// outer d rows and columns keep their input values.
class MedianFilter000 {
public:
    MedianFilter000() = default;
    virtual ~MedianFilter000() = default;
    MedianFilter000(const MedianFilter000&) = delete;
    MedianFilter000& operator=(const MedianFilter000&) = delete;

    // 1. Throws 8 when the sizes differ (or an image is missing), 7 when
    // the radius is below 1 or 2 * radius + 1 exceeds columns - 2 or
    // rows - 2, 2 when the buffers cannot be allocated.
    virtual int Filterung(int radius, CI2Matrix* input, CI2Matrix* output);
    virtual int Vorbereitung();
    [[nodiscard]] virtual int Freigabe();
    // The window centred on (zeile, d), column by column: slot j * e + k is
    // row zeile - d + k, column j. Resets the slot counter.
    [[nodiscard]] virtual int FensterLaden(int zeile);
    // Exchange sorts: A builds the slot order in rangTabelle and its
    // inverse in ordnung, B the other way round (the filter uses B).
    [[nodiscard]] virtual int SortierungA();
    [[nodiscard]] virtual int InversionA();
    [[nodiscard]] virtual int SortierungB();
    [[nodiscard]] virtual int InversionB();
    // Stores value in slot and moves the slot through the order until the
    // order is sorted again; equal values never move.
    [[nodiscard]] virtual int WertErsetzen(int slot, uint16_t value);

    // Output rows firstRow .. endRow - 1 read from in (the input's samples
    // or a copy of them), after Vorbereitung. Radius 1 allocates
    // spaltenWerte here unless it already holds three rows.
    void Zeilen(const uint16_t* in, int firstRow, int endRow);

    CI2Matrix* eingabe = nullptr;
    CI2Matrix* ausgabe = nullptr;
    int zeilen = 0;
    int spalten = 0;
    int radius = 0;   // d
    int seite = 0;    // e = 2d + 1
    int groesse = 0;  // n = e * e
    int medianRang = 0; // (n - 1) / 2
    std::vector<uint16_t> fenster;
    std::vector<int> rangTabelle; // slot -> rank
    std::vector<int> ordnung;     // rank -> slot
    int slotZaehler = 0;
    std::vector<uint16_t> spaltenWerte; // radius 1: a row's sorted column triples
};
