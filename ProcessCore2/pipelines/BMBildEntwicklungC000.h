#pragma once

#include "BildEntwicklungProtokoll.h"

#include <memory>
#include <vector>

// Full-resolution development with edge desaturation: a white-balanced copy
// of the mosaic, a green plane by checkerboard filter, colour-minus-green
// differences spread over the image, a green detail measure that shrinks the
// differences toward grey where it is large, then green added back, the
// colour matrix (scaled to stretch black .. maximum) and the 8-bit table
// into RGB bytes or YUV 4:2:2 (format code 11: U Y V Y ..., each pixel its
// own chroma, U first, alternating across row ends).
//
// A run returns 1 after "Start", before allocating or writing, without an
// 8-bit table or when the output's size differs from the mosaic's; 2 after
// "Start" when the six work planes cannot be allocated; else 0.
class BMBildEntwicklungC000 {
public:
    BMBildEntwicklungC000();
    virtual ~BMBildEntwicklungC000();
    BMBildEntwicklungC000(const BMBildEntwicklungC000&) = delete;
    BMBildEntwicklungC000& operator=(const BMBildEntwicklungC000&) = delete;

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

class BMBildEntwicklungC001 : public BMBildEntwicklungC000 {
public:
    BMBildEntwicklungC001();
    // Leaves the work planes for the next pipeline of this family.
    ~BMBildEntwicklungC001() override;

    [[nodiscard]] int Entwicklung(CI2Matrix* mosaik, C3I1Matrix* ausgabe) override;
    // Takes the 16-bit table (field 2), then builds the 8-bit table.
    [[nodiscard]] int SetBilder(BildEntwicklungBilder* bilder) override;
    [[nodiscard]] int SetParameter(int* ints, double* doubles) override;
    [[nodiscard]] int GetBilder(BildEntwicklungBilder* bilder) override;
    [[nodiscard]] int GetParameter(int* ints, double* doubles) override;
    [[nodiscard]] int GetParameterAnzahl(int* ints, int* doubles) override;
    [[nodiscard]] int Beschreibung(int bufferSize, int* length, char* buffer) override;

    // Number of the six planes that could not be allocated. Planes of the
    // size already held, or left by an earlier pipeline, are used again.
    [[nodiscard]] virtual int ArbeitsbilderAllokieren(int rows, int columns);
    [[nodiscard]] virtual int Farbausgabe(C3I1Matrix* ausgabe);
    // RGB that shrinks the differences only where the detail exceeds the
    // threshold; the format code is left alone.
    [[nodiscard]] virtual int FarbausgabeMitSchwelle(C3I1Matrix* ausgabe, int schwelle);
    [[nodiscard]] virtual int FarbausgabeRGB(C3I1Matrix* ausgabe);
    [[nodiscard]] virtual int FarbausgabeYUV422(C3I1Matrix* ausgabe);
    [[nodiscard]] virtual int Lut8Berechnung();

    EntwicklungsParameter prm;
    DMatrix yuv{3, 3};
    uint16_t* lut16 = nullptr;
    std::vector<uint16_t> lut8;
    // Mosaic copy, green, difference, red, detail, blue.
    OwnedI2Matrix kopie, gruen, differenz, rot, detail, blau;
    // Samples each plane can hold: a plane from the work-plane store may be
    // larger than its present shape.
    std::size_t kapazitaet[6] = {};

protected:
    enum class Gruen { Filter000, Filter003, Mittel };
    enum class Farben { Filter002, Filter002Detail00, Filter004, MethodeB, MethodeC };
    [[nodiscard]] int Lauf(Gruen gruenArt, Farben farben, CI2Matrix* mosaik, C3I1Matrix* ausgabe, int schwelle = -1);
    // Stages before the colour assembly; C009 continues from there.
    [[nodiscard]] int Stufen(EntwicklungsProtokoll& log, Gruen gruenArt, Farben farben, CI2Matrix* mosaik);
    [[nodiscard]] bool Passt(const CI2Matrix* mosaik, const C3I1Matrix* ausgabe) const;
    [[nodiscard]] int Ausgabe(C3I1Matrix* ausgabe, int art, int schwelle);
};

class BMBildEntwicklungC002 : public BMBildEntwicklungC001 {
public:
    [[nodiscard]] int Entwicklung(CI2Matrix* mosaik, C3I1Matrix* ausgabe) override;
    [[nodiscard]] int Beschreibung(int bufferSize, int* length, char* buffer) override;
};

class BMBildEntwicklungC003 : public BMBildEntwicklungC001 {
public:
    [[nodiscard]] int Entwicklung(CI2Matrix* mosaik, C3I1Matrix* ausgabe) override;
    [[nodiscard]] int Beschreibung(int bufferSize, int* length, char* buffer) override;
};

class BMBildEntwicklungC004 : public BMBildEntwicklungC001 {
public:
    [[nodiscard]] int Entwicklung(CI2Matrix* mosaik, C3I1Matrix* ausgabe) override;
    [[nodiscard]] int Beschreibung(int bufferSize, int* length, char* buffer) override;
};

class BMBildEntwicklungC005 : public BMBildEntwicklungC001 {
public:
    [[nodiscard]] int Entwicklung(CI2Matrix* mosaik, C3I1Matrix* ausgabe) override;
    [[nodiscard]] int Beschreibung(int bufferSize, int* length, char* buffer) override;
};

class BMBildEntwicklungC006 : public BMBildEntwicklungC001 {
public:
    [[nodiscard]] int Entwicklung(CI2Matrix* mosaik, C3I1Matrix* ausgabe) override;
    [[nodiscard]] int Beschreibung(int bufferSize, int* length, char* buffer) override;
};

// Always RGB, whatever the format code.
class BMBildEntwicklungC007 : public BMBildEntwicklungC001 {
public:
    [[nodiscard]] int Entwicklung(CI2Matrix* mosaik, C3I1Matrix* ausgabe) override;
    [[nodiscard]] int Beschreibung(int bufferSize, int* length, char* buffer) override;

    int schwellenShift = 16;
};

class BMBildEntwicklungC008 : public BMBildEntwicklungC001 {
public:
    [[nodiscard]] int Entwicklung(CI2Matrix* mosaik, C3I1Matrix* ausgabe) override;
    [[nodiscard]] int Beschreibung(int bufferSize, int* length, char* buffer) override;
};

class DaempfungsLut000;
class WurzelLuts000;
struct SchaerfeFilterPrm;

// C008's stages, then the green sharpened by its difference from a local
// mean and the colour differences desaturated by the same detail, damped in
// noise units through the lent root and damping tables (refreshed at the
// start of each pass, since the maximum may have changed since lending).
class BMBildEntwicklungC009 : public BMBildEntwicklungC001 {
public:
    BMBildEntwicklungC009();

    [[nodiscard]] int Entwicklung(CI2Matrix* mosaik, C3I1Matrix* ausgabe) override;
    [[nodiscard]] int Beschreibung(int bufferSize, int* length, char* buffer) override;
    // 7, nothing changed, when a table is missing or too short; else 0.
    [[nodiscard]] virtual int SchaerfungPlusEntsaettigung();
    [[nodiscard]] virtual int SetDaempfungsLut(DaempfungsLut000* lut);
    [[nodiscard]] virtual int DaempfungsLutAktualisieren();
    [[nodiscard]] virtual int SetWurzelLuts(WurzelLuts000* luts);
    [[nodiscard]] virtual int WurzelLutsAktualisieren();
    [[nodiscard]] virtual int DetailDaempfung(int detail, int level);
    // All 14 ints; box length below 1 becomes 1, negative shifts 0. 1.
    [[nodiscard]] virtual int SetSchaerfeParameter(SchaerfeFilterPrm* p);
    [[nodiscard]] virtual int GetSchaerfeParameter(SchaerfeFilterPrm* p);

    int kastenLaenge = 1;
    int mittelungsArt = 0;
    int schaerfeZaehler = 0, schaerfeShift = 0;
    int entsaettigungZaehler = 0, entsaettigungShift = 0;
    int weitere[4] = {1, 1, 1, 1}; // record ints 5, 8, 6, 9
    int daempfungsGroesse = (0x3fff + 1) >> 6;
    const uint16_t* daempfung = nullptr;
    DaempfungsLut000* daempfungsObjekt = nullptr;
    int wurzelKnie = 256, wurzelShift = 6, inversShift = 6;
    const uint16_t* wurzel = nullptr;
    const uint16_t* invers = nullptr;
    WurzelLuts000* wurzelObjekt = nullptr;

private:
    bool TabellenBereit() const;
};
