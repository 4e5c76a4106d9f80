#pragma once

#include "BildEntwicklungProtokoll.h"

#include <memory>
#include <vector>

// Full-resolution development of a 16-bit Bayer mosaic into 8-bit
// interleaved RGB by one of the one-pass demosaicing classes, which applies
// the 8-bit tone table as it writes. The variants differ only in the class
// they run; black level, white balance and colour matrix are kept for
// GetParameter and play no part in the run. The log holds "Start" and
// "Farbinterpolation".
//
// A run returns 1 after "Start", writing nothing, without an 8-bit table or
// when the output's size differs from the mosaic's; else the demosaicing
// class's own result (1 for a mosaic under 12 x 12, 2 when its work buffer
// cannot be allocated).
class BMBildEntwicklungD000 {
public:
    BMBildEntwicklungD000();
    virtual ~BMBildEntwicklungD000();
    BMBildEntwicklungD000(const BMBildEntwicklungD000&) = delete;
    BMBildEntwicklungD000& operator=(const BMBildEntwicklungD000&) = delete;

    [[nodiscard]] virtual int Entwicklung(CI2Matrix* mosaik, C3I1Matrix* ausgabe) = 0;
    [[nodiscard]] virtual int SetBilder(BildEntwicklungBilder* bilder) = 0;
    [[nodiscard]] virtual int SetParameter(int* ints, double* doubles) = 0;
    [[nodiscard]] virtual int GetBilder(BildEntwicklungBilder* bilder) = 0;
    [[nodiscard]] virtual int GetParameter(int* ints, double* doubles) = 0;
    [[nodiscard]] virtual int GetParameterAnzahl(int* ints, int* doubles) = 0;
    virtual CTimeTable* GetTimeTable();
    [[nodiscard]] virtual int Beschreibung(int bufferSize, int* length, char* buffer);
    [[nodiscard]] virtual int Lut8Berechnung() = 0;

protected:
    std::unique_ptr<CTimeTable> zeitTabelle;
};

class BMBildEntwicklungD001 : public BMBildEntwicklungD000 {
public:
    [[nodiscard]] int Entwicklung(CI2Matrix* mosaik, C3I1Matrix* ausgabe) override;
    [[nodiscard]] int SetBilder(BildEntwicklungBilder* bilder) override;
    // Ints 0 .. 3: black level, maximum, Bayer phase, border mode (0 or
    // less: the frame gets plain copies, else blended ones).
    [[nodiscard]] int SetParameter(int* ints, double* doubles) override;
    [[nodiscard]] int GetBilder(BildEntwicklungBilder* bilder) override;
    [[nodiscard]] int GetParameter(int* ints, double* doubles) override;
    [[nodiscard]] int GetParameterAnzahl(int* ints, int* doubles) override;
    [[nodiscard]] int Beschreibung(int bufferSize, int* length, char* buffer) override;
    // The 8-bit table from the 16-bit one, owned by the pipeline; 1 without
    // a 16-bit table, 0 and nothing changed for a maximum of 0 or less.
    [[nodiscard]] int Lut8Berechnung() override;

    EntwicklungsParameter prm;
    int randModus = 1;
    uint16_t* lut16 = nullptr;
    uint16_t* lut8 = nullptr;

protected:
    template <class Klasse>
    [[nodiscard]] int Lauf(CI2Matrix* mosaik, C3I1Matrix* ausgabe);

    std::vector<uint16_t> eigeneLut8;
};

class BMBildEntwicklungD002 : public BMBildEntwicklungD001 {
public:
    [[nodiscard]] int Entwicklung(CI2Matrix* mosaik, C3I1Matrix* ausgabe) override;
    [[nodiscard]] int Beschreibung(int bufferSize, int* length, char* buffer) override;
};

class BMBildEntwicklungD003 : public BMBildEntwicklungD001 {
public:
    [[nodiscard]] int Entwicklung(CI2Matrix* mosaik, C3I1Matrix* ausgabe) override;
    [[nodiscard]] int Beschreibung(int bufferSize, int* length, char* buffer) override;
};

class BMBildEntwicklungD004 : public BMBildEntwicklungD001 {
public:
    [[nodiscard]] int Entwicklung(CI2Matrix* mosaik, C3I1Matrix* ausgabe) override;
    [[nodiscard]] int Beschreibung(int bufferSize, int* length, char* buffer) override;
};

class BMBildEntwicklungD005 : public BMBildEntwicklungD001 {
public:
    [[nodiscard]] int Entwicklung(CI2Matrix* mosaik, C3I1Matrix* ausgabe) override;
    [[nodiscard]] int Beschreibung(int bufferSize, int* length, char* buffer) override;
};

class BMBildEntwicklungD006 : public BMBildEntwicklungD001 {
public:
    [[nodiscard]] int Entwicklung(CI2Matrix* mosaik, C3I1Matrix* ausgabe) override;
    [[nodiscard]] int Beschreibung(int bufferSize, int* length, char* buffer) override;
};

class BMBildEntwicklungD006f : public BMBildEntwicklungD001 {
public:
    [[nodiscard]] int Entwicklung(CI2Matrix* mosaik, C3I1Matrix* ausgabe) override;
    [[nodiscard]] int Beschreibung(int bufferSize, int* length, char* buffer) override;
};

class BMBildEntwicklungD007 : public BMBildEntwicklungD001 {
public:
    [[nodiscard]] int Entwicklung(CI2Matrix* mosaik, C3I1Matrix* ausgabe) override;
    [[nodiscard]] int Beschreibung(int bufferSize, int* length, char* buffer) override;
};

class BMBildEntwicklungD007f : public BMBildEntwicklungD001 {
public:
    [[nodiscard]] int Entwicklung(CI2Matrix* mosaik, C3I1Matrix* ausgabe) override;
    [[nodiscard]] int Beschreibung(int bufferSize, int* length, char* buffer) override;
};
