#pragma once

#include "BildEntwicklungProtokoll.h"
#include "FarbtransformationsKoeffizienten000.h"

#include <functional>

#include <memory>
#include <vector>

struct SchaerfeFilterPrm;

// Full-resolution development by checkerboard colour differences: a green
// image by checkerboard filter, the difference image mosaic - green +
// maximum, optionally the green sharpened by its own filtered difference,
// then a colour-difference kernel writes 8-bit RGB/BGR through the 8-bit
// table (Entwicklung) or, from E003 on, three 16-bit planes through the
// 16-bit table (Entwicklung16). White balance and colour matrix are kept
// for GetParameter only. Green image (record field 0) and plane set (field
// 1: plane 0 the difference image, plane 1 the detail image) are lent.
//
// A run returns 1 after "Start", writing nothing, unless green image, plane
// set and output have the mosaic's size, the output's format code is 0 or 1,
// the run's table is there and its kernel takes the size (even, at least 4
// rows and columns) and the step pair; a kernel would otherwise skip its
// work on a stale difference image and the run would still report success. E007's
// 16-bit mode 2 returns 2 when its two temporaries cannot be allocated.
class BMBildEntwicklungE000 {
public:
    BMBildEntwicklungE000();
    virtual ~BMBildEntwicklungE000();
    BMBildEntwicklungE000(const BMBildEntwicklungE000&) = delete;
    BMBildEntwicklungE000& operator=(const BMBildEntwicklungE000&) = delete;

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

class BMBildEntwicklungE001 : public BMBildEntwicklungE000 {
public:
    [[nodiscard]] int Entwicklung(CI2Matrix* mosaik, C3I1Matrix* ausgabe) override;
    // Takes fields 0 to 2, then builds the 8-bit table.
    [[nodiscard]] int SetBilder(BildEntwicklungBilder* bilder) override;
    [[nodiscard]] int SetParameter(int* ints, double* doubles) override;
    [[nodiscard]] int GetBilder(BildEntwicklungBilder* bilder) override;
    [[nodiscard]] int GetParameter(int* ints, double* doubles) override;
    [[nodiscard]] int GetParameterAnzahl(int* ints, int* doubles) override;
    [[nodiscard]] int Beschreibung(int bufferSize, int* length, char* buffer) override;
    // The plain 8-bit table; 1 without a 16-bit table, 0 and nothing
    // changed for a maximum of 0 or less.
    [[nodiscard]] int Lut8Berechnung() override;

    EntwicklungsParameter prm;
    CI2Matrix* gruen = nullptr;
    C3I2Matrizen* ebenen = nullptr;
    uint16_t* lut16 = nullptr;
    std::vector<uint16_t> lut8;

    enum class Gruenstufe { Filter, FilterLutDifferenz, Zusammen };
    enum class Schaerfung { Keine, Einfach, EinfachLut, Schachbrett, Filter5x5, Filter7x7, Filter5x5Temporaer };
    using Kern8 = int (*)(const CI2Matrix&, const CI2Matrix&, C3I1Matrix&, int, int, const uint16_t*);
    using Kern16 = int (*)(const CI2Matrix&, const CI2Matrix&, C3I2Matrizen&, int, int, const uint16_t*);
    struct Plan {
        Gruenstufe gruen = Gruenstufe::Filter;
        Schaerfung schaerfung = Schaerfung::Keine;
        Kern8 kern8 = nullptr;
        Kern16 kern16 = nullptr;
        const char* kernName = "SchachbrettFarbDifferenzInterpolation00";
        bool dreiteilig = true; // the 8-bit kernel takes the middle of a three-part table
    };

protected:
    [[nodiscard]] int Lauf(const Plan& plan, int zaehler, int shift, CI2Matrix* mosaik, C3I1Matrix* aus8, C3I2Matrizen* aus16);
};

// The three-part 8-bit table (clamped ends around the plain table).
class BMBildEntwicklungE002 : public BMBildEntwicklungE001 {
public:
    [[nodiscard]] int Entwicklung(CI2Matrix* mosaik, C3I1Matrix* ausgabe) override;
    [[nodiscard]] int Beschreibung(int bufferSize, int* length, char* buffer) override;
    [[nodiscard]] int Lut8Berechnung() override;
};

class BMBildEntwicklungE003 : public BMBildEntwicklungE002 {
public:
    [[nodiscard]] int Entwicklung(CI2Matrix* mosaik, C3I1Matrix* ausgabe) override;
    [[nodiscard]] int Beschreibung(int bufferSize, int* length, char* buffer) override;
    [[nodiscard]] virtual int Entwicklung16(CI2Matrix* mosaik, C3I2Matrizen* ausgabe);
    // Gain numerator = int 1, gain shift = int 2 (below 0 becomes 0); 1.
    [[nodiscard]] virtual int SetZusatzParameter(SchaerfeFilterPrm* p);
    [[nodiscard]] virtual int GetZusatzParameter(SchaerfeFilterPrm* p);

    // No sharpening until set.
    int verstaerkungZaehler = 0;
    int verstaerkungShift = 0;
};

class BMBildEntwicklungE004 : public BMBildEntwicklungE003 {
public:
    [[nodiscard]] int Entwicklung(CI2Matrix* mosaik, C3I1Matrix* ausgabe) override;
    [[nodiscard]] int Entwicklung16(CI2Matrix* mosaik, C3I2Matrizen* ausgabe) override;
    [[nodiscard]] int Beschreibung(int bufferSize, int* length, char* buffer) override;
};

class BMBildEntwicklungE005 : public BMBildEntwicklungE003 {
public:
    [[nodiscard]] int Entwicklung(CI2Matrix* mosaik, C3I1Matrix* ausgabe) override;
    [[nodiscard]] int Entwicklung16(CI2Matrix* mosaik, C3I2Matrizen* ausgabe) override;
    [[nodiscard]] int Beschreibung(int bufferSize, int* length, char* buffer) override;
};

class BMBildEntwicklungE006 : public BMBildEntwicklungE003 {
public:
    [[nodiscard]] int Entwicklung(CI2Matrix* mosaik, C3I1Matrix* ausgabe) override;
    [[nodiscard]] int Entwicklung16(CI2Matrix* mosaik, C3I2Matrizen* ausgabe) override;
    [[nodiscard]] int Beschreibung(int bufferSize, int* length, char* buffer) override;
};

// Sharpening by mode: 1 as E006, 2 by the 5 x 5 checkerboard filter, 3 by
// the 7 x 7 one.
class BMBildEntwicklungE007 : public BMBildEntwicklungE003 {
public:
    [[nodiscard]] int Entwicklung(CI2Matrix* mosaik, C3I1Matrix* ausgabe) override;
    [[nodiscard]] int Entwicklung16(CI2Matrix* mosaik, C3I2Matrizen* ausgabe) override;
    [[nodiscard]] int Beschreibung(int bufferSize, int* length, char* buffer) override;
    // Also the mode = int 0, limited to 1 .. 3.
    [[nodiscard]] int SetZusatzParameter(SchaerfeFilterPrm* p) override;
    [[nodiscard]] int GetZusatzParameter(SchaerfeFilterPrm* p) override;

    int modus = 1;

protected:
    Plan Modusplan(bool sechzehn) const;
};

// The green and difference stages in one shared operation that every run
// calls first, and an alternative pair of runs whose kernels write only the
// band the step pair (ints 4 and 5) leaves.
class BMBildEntwicklungE008 : public BMBildEntwicklungE007 {
public:
    [[nodiscard]] int Entwicklung(CI2Matrix* mosaik, C3I1Matrix* ausgabe) override;
    [[nodiscard]] int Entwicklung16(CI2Matrix* mosaik, C3I2Matrizen* ausgabe) override;
    [[nodiscard]] int SetParameter(int* ints, double* doubles) override;
    [[nodiscard]] int GetParameter(int* ints, double* doubles) override;
    [[nodiscard]] int Beschreibung(int bufferSize, int* length, char* buffer) override;
    // Empties the log and fills green, difference and detail images; 1
    // after "Start" when green image or plane set differ from the mosaic.
    [[nodiscard]] virtual int Vorverarbeitung(CI2Matrix* mosaik);
    [[nodiscard]] virtual int Entwicklung16Alternativ(CI2Matrix* mosaik, C3I2Matrizen* ausgabe);
    [[nodiscard]] virtual int EntwicklungAlternativ(CI2Matrix* mosaik, C3I1Matrix* ausgabe);

    int schrittZaehler = 0;
    int schritte[2] = {0, 0};

protected:
    // The kernel call of a run; its result is the run's when not 0.
    using Kern = std::function<int(const CI2Matrix& differenz, const CI2Matrix& gruen)>;
    // Which band values the run's kernel takes: none, those of families 00
    // and 02, or those of family 03.
    enum class Baender { Keine, Allgemein, Familie03 };
    [[nodiscard]] int Lauf8(CI2Matrix* mosaik, C3I1Matrix* ausgabe, Baender baender, const char* name, const Kern& kern);
    [[nodiscard]] int Lauf16(CI2Matrix* mosaik, C3I2Matrizen* ausgabe, Baender baender, const char* name, const Kern& kern);
    [[nodiscard]] int Abschluss(CI2Matrix* mosaik, bool passt, Baender baender, const char* name, const Kern& kern);
    const uint16_t* Mitte() const { return lut8.data() + prm.maximum + 1; }
    [[nodiscard]] int Name(const char* klasse, int bufferSize, int* length, char* buffer);
};

class BMBildEntwicklungE009 : public BMBildEntwicklungE008 {
public:
    [[nodiscard]] int Entwicklung16Alternativ(CI2Matrix* mosaik, C3I2Matrizen* ausgabe) override;
    [[nodiscard]] int EntwicklungAlternativ(CI2Matrix* mosaik, C3I1Matrix* ausgabe) override;
    [[nodiscard]] int Beschreibung(int bufferSize, int* length, char* buffer) override;
};

// Kernels split by phase: Teil2 where the top-left site is a colour site.
class BMBildEntwicklungE010 : public BMBildEntwicklungE008 {
public:
    [[nodiscard]] int Entwicklung(CI2Matrix* mosaik, C3I1Matrix* ausgabe) override;
    [[nodiscard]] int Entwicklung16Alternativ(CI2Matrix* mosaik, C3I2Matrizen* ausgabe) override;
    [[nodiscard]] int EntwicklungAlternativ(CI2Matrix* mosaik, C3I1Matrix* ausgabe) override;
    [[nodiscard]] int Beschreibung(int bufferSize, int* length, char* buffer) override;
};

// E010 whose alternative 8-bit run mixes the colours by the white balance
// folded into M, with channel limits, in fixed point (a largest white-balance
// value of 0 or less counts as 1).
class BMBildEntwicklungE011 : public BMBildEntwicklungE010 {
public:
    [[nodiscard]] int SetParameter(int* ints, double* doubles) override;
    [[nodiscard]] int Entwicklung16Alternativ(CI2Matrix* mosaik, C3I2Matrizen* ausgabe) override;
    [[nodiscard]] int EntwicklungAlternativ(CI2Matrix* mosaik, C3I1Matrix* ausgabe) override;
    [[nodiscard]] int Beschreibung(int bufferSize, int* length, char* buffer) override;

    FarbtransformationsKoeffizienten000 koeffizienten;
    int grenzen[3] = {0, 0, 0};
    // False while the record holds no matrix for the parameters last set (a
    // black level at or above every limit): the run that applies it refuses.
    bool koeffizientenGesetzt = false;
};
