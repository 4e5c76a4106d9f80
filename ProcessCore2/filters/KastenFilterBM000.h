#pragma once

#include "CI2Matrix.h"

#include <cstdint>
#include <vector>

// The box mean of a raw Bayer mosaic: every sample is averaged with the
// samples of its own colour only, 2, 4, ... 2r rows and columns away, each
// colour plane mirrored at its own edges without repeating the edge sample.
// The result equals splitting the mosaic into its four colour planes, box
// filtering each with radius r and merging them back, without building the
// planes. An odd last row or column has no partner plane row or column; it
// is copied and no sum uses it.
//
// Work per sample does not depend on r: each row is summed horizontally
// once per colour with a running sum, the row sums of the last 2r + 2 rows
// of one row parity wait in a ring, and one running sum per column follows
// the window down the plane. The column sums are 32-bit while the window's
// full-scale sum stays below 2^31 (r <= 90), 64-bit beyond.
class KastenFilterBM000 {
public:
    KastenFilterBM000() = default;
    virtual ~KastenFilterBM000() = default;
    KastenFilterBM000(const KastenFilterBM000&) = delete;
    KastenFilterBM000& operator=(const KastenFilterBM000&) = delete;

    // 0; Init's refusal (output untouched); 2 when memory ran out.
    [[nodiscard]] virtual int Filterung(int r, CI2Matrix* input, CI2Matrix* output);
    // 1; -1 output of another size (or a missing image), -2 r < 1 or above
    // kMaxRadius, -3 fewer than 4r + 2 even columns (a colour plane narrower
    // than the window), -4 fewer than 4r + 2 even rows. Allocation failure
    // throws 2.
    [[nodiscard]] virtual int Init();
    [[nodiscard]] virtual int FreigabeSpeicher();
    [[nodiscard]] virtual int LetzteZeileKopieren();
    [[nodiscard]] virtual int LetzteSpalteKopieren();

    // Output rows firstRow .. endRow - 1 only, for bands of one mosaic run
    // on separate objects at once. Results and codes as Filterung.
    [[nodiscard]] int RunRows(int r, CI2Matrix* input, CI2Matrix* output, int firstRow, int endRow);

    // The widest window whose area fits an int and whose row sums of 16-bit
    // samples fit the 32-bit ring: w = 2r + 1 <= 46340.
    static constexpr int kMaxRadius = 23169;

    CI2Matrix* eingabe = nullptr;
    CI2Matrix* ausgabe = nullptr;
    int rows = 0;
    int columns = 0;
    int geradeZeilen = 0;
    int geradeSpalten = 0;
    int radius = 0;
    int breite = 0; // 2r + 1 samples of one colour per direction
    int flaeche = 0;
    int spanne = 0; // 2r

private:
    void Zeilen(int firstRow, int endRow);
    template <class S>
    void Ebene(int parity, int j0, int j1, S* summe);
    // Same-colour running sums of one mosaic row into h (even columns).
    void Horizontal(const uint16_t* x, uint32_t* h) const;
    template <class S>
    void Ausgabe(int y, const S* summe);
    // Ring row of the k-th plane row fed in this run.
    uint32_t* Slot(int k) { return ring.data() + std::size_t(k % ringZeilen) * std::size_t(geradeSpalten); }

    int ringZeilen = 0; // 2r + 2
    std::vector<uint32_t> ring;
    std::vector<uint32_t> summen;     // windows whose sum fits 31 bits
    std::vector<uint64_t> breiteSummen; // wider ones
};
