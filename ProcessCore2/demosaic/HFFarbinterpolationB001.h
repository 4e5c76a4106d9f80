#pragma once

#include "HFZweizeilenLauf.h"

#include <cstdint>
#include <vector>

// The two-rows run on the owner's column grid K (12 from construction):
// greens by directional means, red and blue blocks through colour
// differences with horizontal means of the immediate neighbours. The
// members below replace the green value or the blocks.
class HFFarbinterpolationB001 : public HFZweizeilenLauf {
public:
    int Einrichten() override;
    [[nodiscard]] int Randbreite() override;
    // The same geometry into a single Bayer output: the cell's four samples
    // at rows Y and Y + 2, the odd rows between as means. 1, or 0 without
    // writing when the images or the grid do not fit.
    [[nodiscard]] virtual int BayerbildZeilenInterpolation(CBereich_Offset* region, CI2Matrix* bild, CI2Matrix* ausgabe);
};

// Green as the mean of both directions, each weighted by the other's
// gradient; the upper neighbour where neither has one.
class HFFarbinterpolationB002 : public HFFarbinterpolationB001 {
public:
    [[nodiscard]] int GruenWert(const uint16_t* s, int rechts2) const override;
};

// Green by the direction with the smaller second-order variation; red and
// blue also through colour differences along the row.
class HFFarbinterpolationB004 : public HFFarbinterpolationB001 {
public:
    [[nodiscard]] int GruenWert(const uint16_t* s, int rechts2) const override;
    [[nodiscard]] int RotBlock() override;
    [[nodiscard]] int BlauBlock() override;
};

// Green along the direction of the smaller activity.
class HFFarbinterpolationB006 : public HFFarbinterpolationB004 {
public:
    [[nodiscard]] int GruenWert(const uint16_t* s, int rechts2) const override;
};

// Green as the activity-weighted mean of both directions.
class HFFarbinterpolationB007 : public HFFarbinterpolationB004 {
public:
    [[nodiscard]] int GruenWert(const uint16_t* s, int rechts2) const override;
};

// The activity-weighted blend with the division replaced by a shift from a
// table: shift n ~ log2(n / 3) + 2.
class HFFarbinterpolationB008 : public HFFarbinterpolationB004 {
public:
    static constexpr int kTabellenGroesse = 65536;
    static constexpr int kLetzterIndex = 24575;

    [[nodiscard]] int GruenWert(const uint16_t* s, int rechts2) const override;

    // Fills the first kLetzterIndex + 1 entries of a shift table.
    static void SchiebeTabelleFuellen(int32_t* tabelle);
    // The blend on activities cut by 4 bits: the direction with less
    // activity dominates, the four-neighbour mean on a tie.
    [[nodiscard]] static int SchiebeGruen(const uint16_t* s, std::ptrdiff_t w, int rechts2, const int32_t* tabelle);

    // The filled table, shared by every instance (each worker set holds
    // several).
    static const int32_t* GeteilteTabelle();

    const int32_t* schiebeTabelle = GeteilteTabelle();
    int letzterIndex = kLetzterIndex;
};

// Linear on the cell lattice: green as the four-neighbour mean, red and
// blue as means of the nearest samples of their own colour, no clamping.
class HFFarbinterpolationB009 : public HFFarbinterpolationB001 {
public:
    [[nodiscard]] int GruenWert(const uint16_t* s, int rechts2) const override;
    [[nodiscard]] int RotBlock() override;
    [[nodiscard]] int BlauBlock() override;
};

// B009's results.
class HFFarbinterpolationB010 : public HFFarbinterpolationB009 {};

// B008's results.
class HFFarbinterpolationB011 : public HFFarbinterpolationB008 {};

// One pass per cell: measured greens smoothed with their four diagonal
// greens, the other greens as four-neighbour means, red and blue linear and
// produced for every row pair; then the row pass. Nothing is clamped.
class HFFarbinterpolationB012 : public HFFarbinterpolationB008 {
public:
    [[nodiscard]] int Farbinterpolation(CBereich_Offset* region, CI2Matrix* bild, CI2Matrix* r, CI2Matrix* g,
                          CI2Matrix* b) override;
};
