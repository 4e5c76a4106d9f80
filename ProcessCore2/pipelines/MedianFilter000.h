#pragma once

#include "CI2Matrix.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

// Square median of any odd window side 2d + 1 over one 16-bit plane. The
// outer d rows and columns keep their input values.
//
// Narrow windows are sorted once per row and then kept sorted while they
// slide: each new column replaces the oldest column's slots one by one, and a
// replaced slot only walks over the ranks between its old and its new value.
// That costs more than the square of the radius per sample, so from
// histogrammAb on the rows take a path whose cost per sample does not grow
// with the radius: a histogram of every column's window rows, in a strip of
// columns, and the window's histogram slid along the row by adding the
// entering column's and taking away the leaving one's. Both levels of a
// two-level histogram (a coarse count per bin of samples, a fine count per
// value) are kept for the columns; the window keeps its coarse level exact
// and brings a fine bin up to date only when the median falls into it. Both
// paths give the same bytes.
class MedianFilter000 {
public:
    MedianFilter000() = default;
    virtual ~MedianFilter000() = default;
    MedianFilter000(const MedianFilter000&) = delete;
    MedianFilter000& operator=(const MedianFilter000&) = delete;

    // 1. Throws 8 when the sizes differ (or an image is missing), 7 when
    // the radius is below 1 or 2 * radius + 1 exceeds columns - 2 or
    // rows - 2, 2 when the buffers cannot be allocated.
    [[nodiscard]] virtual int Filterung(int radius, CI2Matrix* input, CI2Matrix* output);
    [[nodiscard]] virtual int Vorbereitung();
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
    // or a copy of them), after Vorbereitung and, for the histogram path,
    // HistogrammeVorbereiten. Radius 1 allocates spaltenWerte here unless it
    // already holds three rows.
    void Zeilen(const uint16_t* in, int firstRow, int endRow);

    // The smallest radius the histogram path takes; below it the window is
    // kept sorted.
    static constexpr int kHistogrammAb = 3;
    int histogrammAb = kHistogrammAb;
    bool Histogrammweg() const { return radius >= histogrammAb; }
    // Sizes the histograms for samples from unten to oben and takes their
    // memory (throws 2 when there is none), so that rows never allocate.
    void HistogrammeVorbereiten(uint16_t unten, uint16_t oben);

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

    // Histogram path: a sample v counts in fine bin v - histUnten and coarse
    // bin (v - histUnten) >> histBits. Column counts fit a byte up to a
    // window side of 255, the window's in 16 bits up to the square of it.
    int histUnten = 0;
    int histBits = 4;
    int histGrob = 16;     // coarse bins, a multiple of 16
    int streifenBreite = 0; // output columns of a strip
    // The column counts are taken zeroed from the system (calloc), which
    // hands large blocks over as untouched zero pages: counts of values a
    // frame never holds then cost nothing.
    struct Frei {
        void operator()(void* p) const { std::free(p); }
    };
    std::unique_ptr<uint8_t[], Frei> spaltenHist8;
    std::unique_ptr<uint16_t[], Frei> spaltenHist16;
    std::vector<uint16_t> fensterHist16;
    std::vector<uint32_t> fensterHist32;
    std::vector<int> feinStand; // coarse bin -> column its fine counts hold
};
