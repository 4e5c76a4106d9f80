#pragma once

#include "CBereich.h"
#include "CI2Matrix.h"

#include <cstdint>

// Column-decimating demosaicing of a Bayer region straight into 8-bit
// interleaved RGB (red, green, blue bytes): every computed 16-bit value is
// stored as the low byte of its entry in the owner's output table. The
// column grid K (12 from construction) is set by the owner.
//
// E001 makes one output row per input row and two pixels per K columns;
// the F classes make two output rows per input row and two pixels per K/2
// columns, the odd rows as means of their neighbours. The F classes leave
// the edges of their area to border strips; an odd row never means such a
// byte with one the run wrote, so no byte the run writes depends on what the
// caller's record held.
//
// The objects are single-threaded and allocate nothing. Runs write nothing
// and return 0 when the mosaic, the RGB image, the table or a usable grid is
// missing; every read stays inside the mosaic and every write inside the
// RGB image. Values above tabellenMax take that entry, so a table shorter
// than the sample range is never overrun.
class HFFarbinterpolationE000 {
public:
    static constexpr int kRandTabelle = 20;

    HFFarbinterpolationE000();
    virtual ~HFFarbinterpolationE000() = default;

    // The working areas of a one-output-row-per-input-row class. 1.
    virtual int Einrichten();
    virtual int NaechsterDurchlauf(); // 1
    [[nodiscard]] virtual int Randbreite();
    [[nodiscard]] virtual int Algorithmenbeschreibung(int bufferSize, int* length, char* text);

    CBereich_Offset* bereich = nullptr;
    CI2Matrix* bayerBild = nullptr;
    C3I1Matrix* rgbBild = nullptr;
    const uint16_t* tabelle = nullptr;
    // Highest table index a value may use.
    int tabellenMax = 65535;

    int durchlaufAnzahl = 1;
    int durchlaufIndex = 0;
    int randTabelle[kRandTabelle] = {};

    int bildZeilen = 0, bildSpalten = 0;
    int startZeile = 0, startSpalte = 0, zeilenAnzahl = 0, spaltenAnzahl = 0;
    int spaltenPeriode = 12;
    int ausZeilen = 0, ausSpalten = 0;
    int ausStartZeile = 0, ausStartSpalte = 0, ausZeilenAnzahl = 0, ausSpaltenAnzahl = 0;

    int GwMin = 1;
    int GwMax = 0x3fff;

protected:
    // Shared set-up: zeilenFaktor output rows per input row, one output
    // column per einJe input columns, the grid anchored at the region's left
    // border, two rows above and below and two columns left kept for the
    // kernels' reach.
    void EinrichtenRaster(int zeilenFaktor, int einJe);
    // Stores a run's arguments; false when something needed is missing.
    [[nodiscard]] bool Uebernehmen(CBereich_Offset* region, CI2Matrix* bild, C3I1Matrix* rgb, const uint16_t* tab);
    // Takes the arguments and sets the grid up; false when the run has
    // nothing to do.
    [[nodiscard]] bool Bereit(CBereich_Offset* region, CI2Matrix* bild, C3I1Matrix* rgb, const uint16_t* tab);

    uint8_t Aus(int v) const { return static_cast<uint8_t>(tabelle[v > tabellenMax ? tabellenMax : v]); }
    uint8_t* AusPixel(int zeile, int spalte) const
    {
        return rgbBild->data + (static_cast<std::ptrdiff_t>(zeile) * ausSpalten + spalte) * 3;
    }

    bool unbrauchbar = false;
};

class HFFarbinterpolationE001 : public HFFarbinterpolationE000 {
public:
    int Einrichten() override;
    // 0.
    virtual int Farbinterpolation(CBereich_Offset* region, CI2Matrix* bild, C3I1Matrix* rgb, const uint16_t* tab);

    // Column of the cell's green in its red row: odd, near the cell's middle.
    int gruenSpalte = 7;
};

// Three passes: greens, red and blue blocks, then the odd rows. Green at red
// and blue sites by directional means; the subclasses below change it.
class HFFarbinterpolationF001 : public HFFarbinterpolationE000 {
public:
    HFFarbinterpolationF001();
    int Einrichten() override;
    // 1.
    virtual int Farbinterpolation(CBereich_Offset* region, CI2Matrix* bild, C3I1Matrix* rgb, const uint16_t* tab);

    // Green at a blue or red site s.
    [[nodiscard]] virtual int GruenAmBlaupixel(const uint16_t* s) const;
    [[nodiscard]] virtual int GruenAmRotpixel(const uint16_t* s) const;

    // Input columns from one cell to the next (K/2), and the column of the
    // cell's green in its red row.
    int zellenSchritt = 6;
    int gruenSpalte = 3;

protected:
    // The cells and row pairs a pass wrote: its first output row and pixel,
    // pairs and cells.
    struct Flaeche {
        int zeile = 0, spalte = 0, paare = 0, zellen = 0;
    };
    // The output pixels [von, bis) of one byte of the cell pixels that the
    // green or the red and blue passes wrote in output row r.
    struct Spanne {
        int von = 0, bis = 0;
        bool operator==(const Spanne&) const = default;
        [[nodiscard]] bool Enthaelt(int x) const { return x >= von && x < bis; }
    };
    Flaeche Merken(int paare) const;
    Spanne Geschrieben(int r, int kanal) const;

    int Zellen() const { return ausSpaltenAnzahl / 2; }
    void GruenDurchlauf(bool virtuell);
    void RotBlauDurchlauf();
    // Odd rows of the area as means of their neighbours, over the area's
    // columns or to the end of the output rows.
    void ZwischenzeilenRGB(bool bisZeilenende);
    // Greens, red and blue of every row pair but the last in one pass.
    void EinDurchlauf(bool glaetten);

    Flaeche gruenFlaeche, rotBlauFlaeche;
};

// Green at red and blue sites as the four-neighbour mean.
class HFFarbinterpolationF002 : public HFFarbinterpolationF001 {
public:
    [[nodiscard]] int GruenAmBlaupixel(const uint16_t* s) const override;
    [[nodiscard]] int GruenAmRotpixel(const uint16_t* s) const override;
};

// F002's passes without virtual calls; the odd rows to the end of the row.
class HFFarbinterpolationF003 : public HFFarbinterpolationF002 {
public:
    int Farbinterpolation(CBereich_Offset* region, CI2Matrix* bild, C3I1Matrix* rgb, const uint16_t* tab) override;
};

// F003's values in a single pass over the mosaic.
class HFFarbinterpolationF004 : public HFFarbinterpolationF002 {
public:
    int Farbinterpolation(CBereich_Offset* region, CI2Matrix* bild, C3I1Matrix* rgb, const uint16_t* tab) override;
};

// F004 with the measured greens smoothed by their four diagonal greens.
class HFFarbinterpolationF005 : public HFFarbinterpolationF002 {
public:
    [[nodiscard]] int Farbinterpolation(CBereich_Offset* region, CI2Matrix* bild, C3I1Matrix* rgb, const uint16_t* tab) override;
};
