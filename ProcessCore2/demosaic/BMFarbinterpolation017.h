#pragma once

#include "BMFarbinterpolation000.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// One-sweep demosaicing: a single pass over the cells, where each cell's
// worker fills its greens along the direction of smaller colour curvature
// and completes red and blue from colour differences, some of them in cells
// already passed. Progress is counted once per row pair.
class BMFarbinterpolation017 : public BMFarbinterpolation000 {
public:
    BMFarbinterpolation017();

    [[nodiscard]] int Farbinterpolation(CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* aus0, CI2Matrix* aus1,
                          CI2Matrix* aus2) override;
    [[nodiscard]] int GeometrieInit() override;
    [[nodiscard]] int GesamtRand() override;
    // The cell at the walk's current position; answers a fixed 1 like the walk.
    virtual int ZellenInterpolation();
    // The worker on a cell: mosaic m and planes at its top-left, strides
    // mc and pc, computed values clamped to [lo, hi].
    static void Zelle(const uint16_t* m, uint16_t* R, uint16_t* G, uint16_t* B, std::ptrdiff_t mc,
                      std::ptrdiff_t pc, int lo, int hi);

    // Diagonal and two-cell steps in the mosaic and in the planes.
    int bildVersatzMinus1 = 0, bildVersatzPlus1 = 0, bildVersatz2Minus2 = 0, bildVersatz2Plus2 = 0;
    int ebeneVersatzMinus1 = 0, ebeneVersatzPlus1 = 0, ebeneVersatz2Minus2 = 0, ebeneVersatz2Plus2 = 0;

protected:
    [[nodiscard]] int Kappen(int v) const { return v < GwMin ? GwMin : (v > GwMax ? GwMax : v); }
    // Rows and columns at the bottom and right of the pass area whose red
    // and blue the worker never completes: a worker that writes one cell
    // behind leaves the last row pair and column pair unfinished, and the
    // mirrored border must come from finished samples only.
    int nachlauf = 0;
};

// Four-neighbour green at the colour sites; the greens at the green sites
// re-estimated and red and blue completed one cell behind the walk.
class BMFarbinterpolation041 : public BMFarbinterpolation017 {
public:
    BMFarbinterpolation041();
    int ZellenInterpolation() override;

protected:
    // Steps 1 to 3 of the worker: green at all four sites of the lagging cells.
    void GruenNachlaufend(const uint16_t* m, uint16_t* g) const;
};

// As 041, red and blue from bilinear seeds at the opposite colour's sites,
// with no measured red or blue copied into the planes.
class BMFarbinterpolation042 : public BMFarbinterpolation041 {
public:
    BMFarbinterpolation042();
    int ZellenInterpolation() override;
};

// As 017 with plain directional green means, every computed value clamped
// through a table built at construction from the clamps then in force.
class BMFarbinterpolation043 : public BMFarbinterpolation017 {
public:
    static constexpr int kTabellenTeil = 16384;

    BMFarbinterpolation043();
    int ZellenInterpolation() override;

    // Index -kTabellenTeil .. 2 kTabellenTeil - 1 relative to the middle;
    // indices beyond (samples of more than 14 bits, or planes the caller
    // left unset outside the pass area) take the nearest end.
    int16_t Nachschlagen(int v) const
    {
        v = v < -kTabellenTeil ? -kTabellenTeil : (v >= 2 * kTabellenTeil ? 2 * kTabellenTeil - 1 : v);
        return mitte[v];
    }

    std::vector<int16_t> tabelle;
    const int16_t* mitte = nullptr;
};
