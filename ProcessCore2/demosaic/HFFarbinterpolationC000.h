#pragma once

#include "CBereich.h"
#include "CI2Matrix.h"

#include <cstdint>

// Core-area demosaicing of a Bayer region into three column-decimated
// planes: blocks of 10 input columns become 2, 4 or 8 output columns, with
// one output row per input row or doubled rows (2h - 1 for h input rows).
// A row kernel splits each input row into its two colours, green is
// smoothed along and across the rows, red and blue follow from green by
// colour differences. The output starts at the planes' first row and
// column; with the fill flag set the planes are filled out by mirroring.
//
// Each stage is a pass over independent rows and runs in bands on all
// cores; the result does not depend on the thread count. The unsmoothed
// greens are kept in rows of red and blue that the colour step overwrites,
// so nothing is allocated.
//
// Runs check their images first: three planes of one size, at least the
// computed rows and columns, and a source for every mirrored row and
// column when the fill flag is set. Otherwise they write nothing and
// return 8. An area without a complete block computes nothing (0).
class HFFarbinterpolationC000 {
public:
    HFFarbinterpolationC000() = default;
    virtual ~HFFarbinterpolationC000() = default;

    // Area set-ups: output rows Ro and kernel columns Co of each run. 0.
    virtual int Einrichten1();
    virtual int Einrichten2();
    virtual int Einrichten3();
    virtual int Einrichten4();
    [[nodiscard]] virtual int Reserviert() { return 0; }

    // Row kernels over the area's width: the row's even-column colour into
    // x1, its odd-column colour into x2, mirrored out to the plane width
    // when the fill flag is set. 0.
    virtual int ZeilenInterpolation10Zu2(const uint16_t* ein, uint16_t* x1, uint16_t* x2);
    virtual int ZeilenInterpolation10Zu4(const uint16_t* ein, uint16_t* x1, uint16_t* x2);
    virtual int ZeilenInterpolation10Zu8(const uint16_t* ein, uint16_t* x1, uint16_t* x2);
    // Horizontal smoothing of a green row's computed columns. 0.
    virtual int ZeileGlaetten(uint16_t* g);

    // 1 and 3: one output row per input row (10 -> 4 and 10 -> 2); 2 and 4:
    // doubled rows (10 -> 8 and 10 -> 4). 0, or 8 without writing.
    [[nodiscard]] virtual int KernbereichInterpolation1(CBereich_Offset* region, CI2Matrix* bild, CI2Matrix* r, CI2Matrix* g,
                                          CI2Matrix* b);
    [[nodiscard]] virtual int KernbereichInterpolation2(CBereich_Offset* region, CI2Matrix* bild, CI2Matrix* r, CI2Matrix* g,
                                          CI2Matrix* b);
    [[nodiscard]] virtual int KernbereichInterpolation3(CBereich_Offset* region, CI2Matrix* bild, CI2Matrix* r, CI2Matrix* g,
                                          CI2Matrix* b);
    [[nodiscard]] virtual int KernbereichInterpolation4(CBereich_Offset* region, CI2Matrix* bild, CI2Matrix* r, CI2Matrix* g,
                                          CI2Matrix* b);

    virtual int SetGwMax(const int* v);
    [[nodiscard]] virtual int GetGwMax(int* v);
    virtual int SetAuffuellen(const int* v);
    [[nodiscard]] virtual int GetAuffuellen(int* v);

    CBereich_Offset* bereich = nullptr;
    CI2Matrix* bayerBild = nullptr;
    CI2Matrix* rot = nullptr;
    CI2Matrix* gruen = nullptr;
    CI2Matrix* blau = nullptr;

    int bildZeilen = 0, bildSpalten = 0;
    int startZeile = 0, startSpalte = 0;
    uint32_t h = 0;
    int w = 0;
    int H = 0, W = 0;
    int zweiZeilen = 0;
    int ausZeilen = 0, ausSpalten = 0;

    int GwMin = 1;
    int GwMax = 0x3fff;
    uint8_t horizontalGlaetten = 1;
    uint8_t vertikalGlaetten = 1;
    uint8_t auffuellen = 1;

private:
    void Bereich();
    // n kernel outputs per block; doppelt: two output rows per input row.
    [[nodiscard]] int Lauf(CBereich_Offset* region, CI2Matrix* bild, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b, int n,
             bool doppelt);
    void Spiegeln(uint16_t* x1, uint16_t* x2) const;
};
