#pragma once

#include "CBereich.h"
#include "CI2Matrix.h"

#include <cstdint>
#include <cstdlib>

// Demosaicing of a Bayer region into column-decimated colour planes: every
// output column stands for N input columns. The root fixes the column grid
// at 12 input columns (N = 6); HFFarbinterpolationA000 takes the grid K from
// its owner. Both share the set-up of the working areas, the passes, the
// border mirroring, the margin and the description.
//
// The objects are single-threaded and allocate nothing; a run keeps its
// state in the members and re-derives everything from its arguments. The
// region, mosaic and planes belong to the caller. Runs check what they are
// given: three planes of one size, a mosaic, a usable grid; a kernel that
// would reach past the mosaic or the planes at the edge of the working area
// repeats the nearest sample of its own colour instead, or skips a value
// that would land outside the planes.
class HFFarbinterpolation000 {
public:
    static constexpr int kRandTabelle = 20;

    HFFarbinterpolation000();
    virtual ~HFFarbinterpolation000() = default;

    // Derives the input and output working areas from the stored region,
    // mosaic and planes. 1.
    virtual int Einrichten();
    // Steps to the next pass with its entry of the margin table. 1.
    virtual int NaechsterDurchlauf();
    // Mirrors the plane outward from the output working area, the edge
    // sample repeated; rows first, then whole columns, so the corners take
    // the mirrored rows. Only rows and columns whose source lies in the
    // plane are written. 1.
    virtual int RandSpiegelung(CI2Matrix* ebene);
    // Shrinks the output working area and mirrors all three planes. 1.
    virtual int BereichVerkleinernUndSpiegeln(int oben, int links, int unten, int rechts);
    // Pixels the caller leaves around the region.
    [[nodiscard]] virtual int Randbreite();
    [[nodiscard]] virtual int Algorithmenbeschreibung(int bufferSize, int* length, char* text);

    // The directional mean: the pair with the smaller difference, all four
    // on a tie.
    [[nodiscard]] static int RichtungsMittel(int p1, int p2, int q1, int q2)
    {
        const int dp = std::abs(p1 - p2);
        const int dq = std::abs(q1 - q2);
        if (dp < dq)
            return (p1 + p2) >> 1;
        if (dq < dp)
            return (q1 + q2) >> 1;
        return (p1 + p2 + q1 + q2) >> 2;
    }
    [[nodiscard]] int Kappen(int v) const { return v < GwMin ? GwMin : (v > GwMax ? GwMax : v); }

    CBereich_Offset* bereich = nullptr;
    CI2Matrix* bayerBild = nullptr;
    CI2Matrix* rot = nullptr;
    CI2Matrix* gruen = nullptr;
    CI2Matrix* blau = nullptr;

    int durchlaufAnzahl = 1;
    int durchlaufIndex = 0;
    int randTabelle[kRandTabelle] = {};

    // Mosaic rows R, columns W (its row stride), 2R, 2W.
    int bildZeilen = 0, bildSpalten = 0, bildZeilen2 = 0, bildSpalten2 = 0;
    // Input working area.
    int startZeile = 0, startSpalte = 0, zeilenAnzahl = 0, spaltenAnzahl = 0;
    // Plane rows and columns (the row stride), twice each.
    int ausZeilen = 0, ausSpalten = 0, ausZeilen2 = 0, ausSpalten2 = 0;
    // Output working area, in plane coordinates.
    int ausStartZeile = 0, ausStartSpalte = 0, ausZeilenAnzahl = 0, ausSpaltenAnzahl = 0;

    int GwMin = 1;
    int GwMax = 0x3fff;

protected:
    // The shared set-up with column grid G and least start column L; the
    // output area has zeilenFaktor output rows per input row and ausJe
    // output columns per einJe input columns.
    void EinrichtenRaster(int G, int L, int zeilenFaktor, int ausJe, int einJe);

    // Stores a run's arguments; false when the mosaic or a plane is missing
    // or the planes differ in size.
    [[nodiscard]] bool Uebernehmen(CBereich_Offset* region, CI2Matrix* bild, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b);
    // After the set-up: the grid is unusable, or the region had cells that
    // no longer fit into the planes. Runs then write nothing and return 0.
    bool unbrauchbar = false;

    // Cells of a row pair: ceil(columns / step), no more than the output
    // area holds (ausJeZelle output columns a cell) and none whose input
    // reaches beyond 'reichweite' columns right of its first column leave
    // the mosaic.
    [[nodiscard]] int Zellen(int schritt, int ausJeZelle, int reichweite) const;

    // Row pass of the two-rows-per-input-row classes: every odd output row
    // of the working area becomes the mean of its neighbours in the plane.
    // Only the even rows von .. bis and the columns c0 .. c1 - 1, which the
    // earlier passes wrote, are read: a neighbour outside them is replaced
    // by the other one, and an odd row with neither, or a column outside
    // them, is left as it is, so no sample depends on what the plane held.
    void Zwischenzeilen(CI2Matrix* ebene, long long von, long long bis, long long c0, long long c1) const;
    // The same with every even row and column of the working area written.
    void Zwischenzeilen(CI2Matrix* ebene) const;

    const char* ueberschrift = "HFFarbinterpolation000";
};

// The root with a column grid K chosen by the owner per run.
class HFFarbinterpolationA000 : public HFFarbinterpolation000 {
public:
    explicit HFFarbinterpolationA000(int raster = 12);

    int Einrichten() override;

    // Column grid K.
    int K = 12;
    // Offsets W - 1 and W + 1 of the diagonal neighbours.
    int diagonale[2] = {0, 0};
};
