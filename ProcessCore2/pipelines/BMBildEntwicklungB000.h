#pragma once

#include "BildEntwicklungProtokoll.h"

#include <memory>

// One-pass development of a 16-bit Bayer mosaic into 8-bit interleaved RGB
// of the mosaic's size, without work images: every output pixel's colours
// are reconstructed from the mosaic, the black level subtracted, mixed by
// the colour matrix in fixed point (int(m x 1024), sums in 64 bits),
// clamped to 0 .. maximum, mapped through the 16-bit tone table and shifted
// into 8 bits. The border is mirrored from computed pixels. The log holds
// "Start" and then the class name.
//
// A run returns 1 after "Start", leaving the output untouched, when the
// output's size differs from the mosaic's, the columns are odd, the image
// is smaller than the border mirror needs, no tone table is lent or the
// maximum is negative; else 0. Rows run in bands on all cores.
class BMBildEntwicklungB000 {
public:
    BMBildEntwicklungB000();
    virtual ~BMBildEntwicklungB000();
    BMBildEntwicklungB000(const BMBildEntwicklungB000&) = delete;
    BMBildEntwicklungB000& operator=(const BMBildEntwicklungB000&) = delete;

    [[nodiscard]] virtual int Entwicklung(CI2Matrix* mosaik, C3I1Matrix* ausgabe) = 0;
    [[nodiscard]] virtual int SetBilder(BildEntwicklungBilder* bilder) = 0;
    [[nodiscard]] virtual int SetParameter(int* ints, double* doubles) = 0;
    [[nodiscard]] virtual int GetBilder(BildEntwicklungBilder* bilder) = 0;
    [[nodiscard]] virtual int GetParameter(int* ints, double* doubles) = 0;
    [[nodiscard]] virtual int GetParameterAnzahl(int* ints, int* doubles) = 0;
    virtual CTimeTable* GetTimeTable();
    [[nodiscard]] virtual int Beschreibung(int bufferSize, int* length, char* buffer);

protected:
    std::unique_ptr<CTimeTable> zeitTabelle;
};

// 2 x 2 blocks from row and column 2 on take the block's red, mean green and
// blue; the pixels between blocks are byte-wise means of their neighbours.
// Rows and columns must both be even, and at least 8.
class BMBildEntwicklungB001 : public BMBildEntwicklungB000 {
public:
    [[nodiscard]] int Entwicklung(CI2Matrix* mosaik, C3I1Matrix* ausgabe) override;
    [[nodiscard]] int SetBilder(BildEntwicklungBilder* bilder) override;
    [[nodiscard]] int SetParameter(int* ints, double* doubles) override;
    [[nodiscard]] int GetBilder(BildEntwicklungBilder* bilder) override;
    [[nodiscard]] int GetParameter(int* ints, double* doubles) override;
    [[nodiscard]] int GetParameterAnzahl(int* ints, int* doubles) override;
    [[nodiscard]] int Beschreibung(int bufferSize, int* length, char* buffer) override;

    EntwicklungsParameter prm;
    uint16_t* lut16 = nullptr;
};

// B001 with every channel limited to the level that the folded white
// balance raises to the maximum: L_i = int(maximum x g_i x (1 / gmax)).
class BMBildEntwicklungB002 : public BMBildEntwicklungB001 {
public:
    [[nodiscard]] int Entwicklung(CI2Matrix* mosaik, C3I1Matrix* ausgabe) override;
    [[nodiscard]] int SetParameter(int* ints, double* doubles) override;
    [[nodiscard]] int Beschreibung(int bufferSize, int* length, char* buffer) override;

    int grenzen[3] = {0x3fff, 0x3fff, 0x3fff};
};

// Bilinear reconstruction of every pixel; at least 3 rows and 6 columns.
class BMBildEntwicklungB003 : public BMBildEntwicklungB002 {
public:
    [[nodiscard]] int Entwicklung(CI2Matrix* mosaik, C3I1Matrix* ausgabe) override;
    [[nodiscard]] int Beschreibung(int bufferSize, int* length, char* buffer) override;
};

// B003 with the green of a green pixel smoothed by its four diagonal greens.
class BMBildEntwicklungB004 : public BMBildEntwicklungB003 {
public:
    [[nodiscard]] int Entwicklung(CI2Matrix* mosaik, C3I1Matrix* ausgabe) override;
    [[nodiscard]] int Beschreibung(int bufferSize, int* length, char* buffer) override;
};

// Edge desaturation: the white balance is applied to the reconstructed
// values (10-bit factors), M is used as set, and each colour is pulled
// toward the local green by a tolerance that grows with the disagreement of
// the greens around the pixel, never across it. B005 measures along the row
// (at least 3 rows, 10 columns), B006 by a high-pass of the surrounding
// greens, B007 by averaged green-green differences; B008 and B009 shrink
// colour-minus-green differences instead (B009 with an extended green
// estimate). B006 to B008 need 9 rows and 12 columns, B009 9 and 16.
class BMBildEntwicklungB005 : public BMBildEntwicklungB004 {
public:
    [[nodiscard]] int Entwicklung(CI2Matrix* mosaik, C3I1Matrix* ausgabe) override;
    [[nodiscard]] int Beschreibung(int bufferSize, int* length, char* buffer) override;
};

class BMBildEntwicklungB006 : public BMBildEntwicklungB004 {
public:
    [[nodiscard]] int Entwicklung(CI2Matrix* mosaik, C3I1Matrix* ausgabe) override;
    [[nodiscard]] int Beschreibung(int bufferSize, int* length, char* buffer) override;
};

class BMBildEntwicklungB007 : public BMBildEntwicklungB004 {
public:
    [[nodiscard]] int Entwicklung(CI2Matrix* mosaik, C3I1Matrix* ausgabe) override;
    [[nodiscard]] int Beschreibung(int bufferSize, int* length, char* buffer) override;
};

class BMBildEntwicklungB008 : public BMBildEntwicklungB004 {
public:
    [[nodiscard]] int Entwicklung(CI2Matrix* mosaik, C3I1Matrix* ausgabe) override;
    [[nodiscard]] int Beschreibung(int bufferSize, int* length, char* buffer) override;
};

class BMBildEntwicklungB009 : public BMBildEntwicklungB004 {
public:
    [[nodiscard]] int Entwicklung(CI2Matrix* mosaik, C3I1Matrix* ausgabe) override;
    [[nodiscard]] int Beschreibung(int bufferSize, int* length, char* buffer) override;
};
