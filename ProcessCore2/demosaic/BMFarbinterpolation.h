#pragma once

#include "CBereich.h"
#include "CI2Matrix.h"

#include <cstdint>

// Base of the older demosaicing classes: the Bayer-aligned area a run
// processes, its place in the output planes, cursors that walk it in 2 x 2
// cells, and mirroring of the planes around it. The region, the mosaic and
// the planes belong to the caller; the object only points at them.
class BMFarbinterpolation {
public:
    // Geometry record: image rows, image columns, start row, start column,
    // row count, column count, 0, plane rows, plane columns, plane start
    // row, plane start column, plane row count, plane column count, 0.
    static constexpr int kGeometrieInts = 14;

    BMFarbinterpolation();
    virtual ~BMFarbinterpolation() = default;

    // a, b: distance of the area to the top/bottom and left/right image
    // edges; c, d: margins in the planes (rows, columns). Returns 0.
    virtual int SetzeBereich(int a, int b, int c, int d);
    virtual int ZeigerInit();
    virtual int ZeilenStart();
    virtual int PixelWeiter();
    virtual int ZeilenWeiter();
    // Fills the plane outside its processed area by mirroring; 0, writing
    // nothing, when the mirrored strips would be wider than the area.
    [[nodiscard]] virtual int RandSpiegelung(CI2Matrix* ebene);
    // Shrinks the plane area by a, b, c, d (top, left, bottom, right) and
    // mirrors planes 1, 2 and 3. Answers 1: a run checks with
    // GeometrieBrauchbar that the mirroring fits before it writes.
    virtual int RandSpiegelungDreiEbenen(int a, int b, int c, int d);

    // Whether the last geometry leaves at least one cell, and the mirroring
    // after shrinking the plane area by 'schrumpf' on every side would
    // read only inside it. Runs check this before they write anything.
    [[nodiscard]] bool GeometrieBrauchbar(int schrumpf) const;

    CBereich_Offset* bereich = nullptr;
    CI2Matrix* mosaik = nullptr;
    CI2Matrix* ebene1 = nullptr;
    CI2Matrix* ebene2 = nullptr;
    CI2Matrix* ebene3 = nullptr;

    int bildZeilen = 0, bildSpalten = 0, bildZeilen2 = 0, bildSpalten2 = 0;
    int startZeile = 0, startSpalte = 0, zeilenAnzahl = 0, spaltenAnzahl = 0;
    int ebeneZeilen = 0, ebeneSpalten = 0, ebeneZeilen2 = 0, ebeneSpalten2 = 0;
    int ebeneStartZeile = 0, ebeneStartSpalte = 0, ebeneZeilenAnzahl = 0, ebeneSpaltenAnzahl = 0;
    int rand[4] = {0, 0, 0, 0};
    int geometrie[kGeometrieInts] = {};

    int GwMin = 1;
    int GwMax = 0x3fff;

    // Cursors: the row pair and the end of the area in the mosaic, the cell
    // and the end of its row, and per plane the row pair and the cell.
    const uint16_t* mZeile = nullptr;
    const uint16_t* mEnde = nullptr;
    const uint16_t* mZelle = nullptr;
    const uint16_t* mZeilenEnde = nullptr;
    uint16_t* eZeile[3] = {nullptr, nullptr, nullptr};
    uint16_t* eZelle[3] = {nullptr, nullptr, nullptr};

protected:
    // The plane pointers of a run, checked: all present with samples and
    // of plane 1's size.
    [[nodiscard]] static bool EbenenPassen(CI2Matrix* const* ebenen, int anzahl);
};
