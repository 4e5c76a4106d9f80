#pragma once

#include "BildEntwicklungProtokoll.h"

#include <memory>

// Half-resolution development: the green checkerboard is filtered, one RGB
// triple per 2 x 2 cell goes into half-size planes that live in the
// caller's work planes, colour matrix (with the white balance folded in)
// and tone table act on those, and the result is doubled to full size into
// three 16-bit planes or 8-bit interleaved RGB. The variants differ in the
// stages they run and the kernel of each.
//
// A run refuses with 1, after "Start" and before any stage, unless the work
// image (where filtered) has the mosaic's size, the half-size view holds at
// least half the mosaic and the output is exactly twice the view; the
// stages' kernels could otherwise read or write outside their images.
class BMBildEntwicklungA000 {
public:
    BMBildEntwicklungA000();
    virtual ~BMBildEntwicklungA000();
    BMBildEntwicklungA000(const BMBildEntwicklungA000&) = delete;
    BMBildEntwicklungA000& operator=(const BMBildEntwicklungA000&) = delete;

    [[nodiscard]] virtual int Entwicklung(CI2Matrix* mosaik, C3I2Matrizen* ausgabe) = 0;
    [[nodiscard]] virtual int SetBilder(BildEntwicklungBilder* bilder) = 0;
    [[nodiscard]] virtual int SetParameter(int* ints, double* doubles) = 0;
    [[nodiscard]] virtual int GetBilder(BildEntwicklungBilder* bilder) = 0;
    [[nodiscard]] virtual int GetParameter(int* ints, double* doubles) = 0;
    [[nodiscard]] virtual int GetParameterAnzahl(int* ints, int* doubles) = 0;
    virtual CTimeTable* GetTimeTable();
    [[nodiscard]] virtual int Beschreibung(int bufferSize, int* length, char* buffer);
    [[nodiscard]] virtual int EntwicklungRGB8(CI2Matrix* mosaik, C3I1Matrix* ausgabe) = 0;

    enum class Extraktion { Gruen, MitGruen, Einfach };
    enum class Farbe { Int, IntLut, Grenzen };
    struct Stufen {
        bool weissabgleich = false;  // on a copy of the mosaic
        bool gruenfilter = true;
        Extraktion extraktion = Extraktion::Gruen;
        Farbe farbe = Farbe::Int;
        bool lutSchritt = true;      // tone table as a step of its own
        bool diagonalPaar = false;   // 16-bit doubling with the diagonal pair
    };

protected:
    std::unique_ptr<CTimeTable> zeitTabelle;
};

class BMBildEntwicklungA001 : public BMBildEntwicklungA000 {
public:
    [[nodiscard]] int Entwicklung(CI2Matrix* mosaik, C3I2Matrizen* ausgabe) override;
    [[nodiscard]] int SetBilder(BildEntwicklungBilder* bilder) override;
    [[nodiscard]] int SetParameter(int* ints, double* doubles) override;
    [[nodiscard]] int GetBilder(BildEntwicklungBilder* bilder) override;
    [[nodiscard]] int GetParameter(int* ints, double* doubles) override;
    [[nodiscard]] int GetParameterAnzahl(int* ints, int* doubles) override;
    [[nodiscard]] int EntwicklungRGB8(CI2Matrix* mosaik, C3I1Matrix* ausgabe) override;

    EntwicklungsParameter prm;
    CI2Matrix* arbeitsbild = nullptr;
    C3I2Matrizen* ebenen = nullptr;
    // Half the lent planes' rows and columns over their buffers.
    C3I2Matrizen halb;
    uint16_t* lut16 = nullptr;

protected:
    // ausgabe16 or ausgabe8 is the target.
    [[nodiscard]] int Lauf(const Stufen& s, CI2Matrix* mosaik, C3I2Matrizen* ausgabe16, C3I1Matrix* ausgabe8);
    virtual const int* Grenzen() const { return nullptr; }
};

class BMBildEntwicklungA002 : public BMBildEntwicklungA001 {
public:
    [[nodiscard]] int Entwicklung(CI2Matrix* mosaik, C3I2Matrizen* ausgabe) override;
    [[nodiscard]] int EntwicklungRGB8(CI2Matrix* mosaik, C3I1Matrix* ausgabe) override;
};

class BMBildEntwicklungA003 : public BMBildEntwicklungA001 {
public:
    [[nodiscard]] int Entwicklung(CI2Matrix* mosaik, C3I2Matrizen* ausgabe) override;
    [[nodiscard]] int EntwicklungRGB8(CI2Matrix* mosaik, C3I1Matrix* ausgabe) override;
};

// Channel limits trunc(g_i x maximum / gmax): the level that the folded
// white balance raises to the maximum, so clipped highlights stay white.
class BMBildEntwicklungA004 : public BMBildEntwicklungA001 {
public:
    [[nodiscard]] int Entwicklung(CI2Matrix* mosaik, C3I2Matrizen* ausgabe) override;
    [[nodiscard]] int SetParameter(int* ints, double* doubles) override;
    [[nodiscard]] int EntwicklungRGB8(CI2Matrix* mosaik, C3I1Matrix* ausgabe) override;

    int grenzen[3] = {0x3fff, 0x3fff, 0x3fff};

protected:
    const int* Grenzen() const override { return grenzen; }
};

class BMBildEntwicklungA005 : public BMBildEntwicklungA001 {
public:
    [[nodiscard]] int Entwicklung(CI2Matrix* mosaik, C3I2Matrizen* ausgabe) override;
    [[nodiscard]] int EntwicklungRGB8(CI2Matrix* mosaik, C3I1Matrix* ausgabe) override;
};

class BMBildEntwicklungA006 : public BMBildEntwicklungA004 {
public:
    [[nodiscard]] int Entwicklung(CI2Matrix* mosaik, C3I2Matrizen* ausgabe) override;
    [[nodiscard]] int EntwicklungRGB8(CI2Matrix* mosaik, C3I1Matrix* ausgabe) override;
};

// White balance on a copy of the mosaic before the green filter; the colour
// step then takes M as set.
class BMBildEntwicklungA007 : public BMBildEntwicklungA004 {
public:
    [[nodiscard]] int Entwicklung(CI2Matrix* mosaik, C3I2Matrizen* ausgabe) override;
    [[nodiscard]] int EntwicklungRGB8(CI2Matrix* mosaik, C3I1Matrix* ausgabe) override;
};

// A001's 16-bit development on work images of its own.
class BMBildEntwicklung000 {
public:
    BMBildEntwicklung000();
    virtual ~BMBildEntwicklung000();
    BMBildEntwicklung000(const BMBildEntwicklung000&) = delete;
    BMBildEntwicklung000& operator=(const BMBildEntwicklung000&) = delete;

    // 0, 1 when refused as the A runs refuse.
    [[nodiscard]] virtual int Entwicklung(CI2Matrix* mosaik, C3I2Matrizen* ausgabe);
    // Folds the white balance into E and allocates the work image of
    // rows x columns and the planes of half that; 2 when that fails.
    [[nodiscard]] virtual int Einstellen(double g0, double g1, double g2, const DMatrix& m, int rows, int columns,
                           uint16_t* lut16, int phase, int reserviert, int maximum);

    CTimeTable* GetTimeTable() { return zeitTabelle.get(); }

    EntwicklungsParameter prm;
    OwnedI2Matrix arbeitsbild;
    C3I2Matrizen halb;
    uint16_t* lut16 = nullptr;
    int reserviert = 0;

private:
    std::unique_ptr<CTimeTable> zeitTabelle;
};
