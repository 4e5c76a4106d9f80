#pragma once

#include "HFFarbinterpolation000.h"

#include <cstddef>

// One output row per input row and one output cell (two columns) per K
// input columns. A cell takes red at (y, x), greens at (y, x + d) and
// (y + 1, x) and blue at (y + 1, x + d), d = N or N + 1 whichever is odd,
// and interpolates the missing colours from the immediate neighbours of
// those samples. The kernels are virtual so that the family's members
// replace single kernels; a run calls them per cell in a fixed order.
class HFFarbinterpolationA001 : public HFFarbinterpolationA000 {
public:
    int Einrichten() override;
    // 1, or 0 without writing when the images or the grid do not fit.
    [[nodiscard]] virtual int Farbinterpolation(CBereich_Offset* region, CI2Matrix* bild, CI2Matrix* r, CI2Matrix* g,
                                  CI2Matrix* b);

    // 1.
    virtual int MesswerteKopieren();
    // Each writes one pixel of the current cell (A002's red kernels one of
    // the cell before) and returns the value, which the run has no use for.
    virtual int GruenAmBlaupixel();
    virtual int GruenAmRotpixel();
    virtual int RotInRotzeile();
    virtual int RotInBlauzeile();
    virtual int RotAmBlaupixel();
    virtual int BlauInRotzeile();
    virtual int BlauInBlauzeile();
    virtual int BlauAmRotpixel();

    // Right-column offset d and the cell offsets W and W + d.
    int d = 7;
    std::ptrdiff_t zellenOffset[2] = {0, 0};

protected:
    // The current cell: its red sample and, per plane, pixel (Y, C).
    const uint16_t* zelle = nullptr;
    uint16_t* pr = nullptr;
    uint16_t* pg = nullptr;
    uint16_t* pb = nullptr;
    std::ptrdiff_t W = 0; // mosaic row stride
    std::ptrdiff_t S = 0; // plane row stride
    // Whether the cell to the left and the row pair above lie in the run's
    // area, for the kernels that read their greens.
    bool linksRot = false, obenRot = false, linksBlau = false, obenBlau = false;
    // Where the horizontal neighbour two columns right of the blue sample
    // is read: +2, or -2 when that column lies beyond the mosaic.
    int blauRechts2 = 2;
};

// Red and blue through colour differences to the interpolated green,
// clamped to [GwMin, GwMax]. Red needs the current cell's green at its red
// sample, so the red kernels fill the cell to the left and the row pair
// above; where those lie outside the run's area the values are left out.
// Blue reads the cell to the left and the row pair above; where they are
// missing the cell's own difference stands in for them.
class HFFarbinterpolationA002 : public HFFarbinterpolationA001 {
public:
    int Einrichten() override;
    int RotInRotzeile() override;
    int RotInBlauzeile() override;
    int RotAmBlaupixel() override;
    int BlauInRotzeile() override;
    int BlauInBlauzeile() override;
    int BlauAmRotpixel() override;

    // Output row stride - 1 and + 1, W - d, W + d - K and W + K - d.
    std::ptrdiff_t differenzOffset[5] = {0, 0, 0, 0, 0};
};

// A002 with a green weighted by the activity across each direction.
class HFFarbinterpolationA003 : public HFFarbinterpolationA002 {
public:
    int GruenAmBlaupixel() override;
    int GruenAmRotpixel() override;

    // Vertical and horizontal activity around sample s (row stride w); the
    // sample two columns right is read at s[rechts2].
    static void Aktivitaeten(const uint16_t* s, std::ptrdiff_t w, int rechts2, int& V, int& H)
    {
        const int c = s[0];
        const int u2 = s[-2 * w], d2 = s[2 * w], l2 = s[-2], r2 = s[rechts2];
        V = Max3(std::abs(u2 - c), std::abs(d2 - c), std::abs(s[-w] - s[w])) + std::abs(u2 + d2 - 2 * c);
        H = Max3(std::abs(l2 - c), std::abs(r2 - c), std::abs(s[-1] - s[1])) + std::abs(l2 + r2 - 2 * c);
    }
    // The vertical mean weighted by the horizontal activity and the
    // horizontal mean by the vertical one; the four-neighbour mean where
    // neither direction is active.
    [[nodiscard]] static int GewichtetesGruen(const uint16_t* s, std::ptrdiff_t w, int rechts2)
    {
        int V, H;
        Aktivitaeten(s, w, rechts2, V, H);
        const int u = s[-w], dn = s[w], l = s[-1], r = s[1];
        if (V + H < 1)
            return (l + r + u + dn) >> 2;
        // 64-bit: samples beyond 14 bits would overflow the weighted sum.
        return static_cast<int>((int64_t(H) * ((u + dn) >> 1) + int64_t(V) * ((l + r) >> 1)) / (V + H));
    }

private:
    [[nodiscard]] static int Max3(int a, int b, int c) { return a > b ? (a > c ? a : c) : (b > c ? b : c); }
};
