#pragma once

#include "DaempfungsLut000.h"
#include "FilterObjektRahmen.h"
#include "SchaerfeFilter000.h"
#include "WurzelLuts000.h"

// Sharpening by an approximate deconvolution of green: three means in
// cascade give the detail of three Van Cittert iterations,
// 3 G - 6 M1 + 4 M2 - M3, which is attenuated with noise-adaptive scaling,
// amplified and added to green; red and blue follow as differences,
// desaturated by the detail.
//
// Runs return 0, or the caught code: 8 planes of another size than green
// (nothing written), 7 a mean length that does not fit or missing tables,
// 2 no memory for the work images, or the monitor's abort code.
class Entfaltung000 : public FilterObjektRahmen {
public:
    Entfaltung000() : FilterObjektRahmen(0) {}

    [[nodiscard]] virtual int FilterungRGB(CI2Matrix* inRed, CI2Matrix* inGreen, CI2Matrix* inBlue, CI2Matrix* outRed,
                             CI2Matrix* outGreen, CI2Matrix* outBlue);
    // The input plane stays as it was.
    [[nodiscard]] virtual int Filterung(CI2Matrix* in, CI2Matrix* out);
    [[nodiscard]] virtual int EntfaltungPlusEntsaettigung();
    [[nodiscard]] virtual int EntfaltungEinzelkanal();
    void SetArbeitsbereich() override { ArbeitsbereichAus(bild[1]); }
    [[nodiscard]] int FreigabeSpeicher() override;
    [[nodiscard]] int AnzahlSchritte() override { return 4; }

    virtual int SetDaempfungsLut(DaempfungsLut000* lut);
    [[nodiscard]] virtual int DaempfungsLutAktualisieren();
    virtual int SetWurzelLuts(WurzelLuts000* luts);
    [[nodiscard]] virtual int WurzelLutsAktualisieren();
    [[nodiscard]] virtual int DaempfeDifferenz(int d, int m);

    virtual int SetParameter(const SchaerfeFilterPrm* p);
    virtual int GetParameter(SchaerfeFilterPrm* p);
    int Beschreibung(int bufferSize, int* length, char* buffer) override;

    int FilterLen = 1;
    int mittelungsArt = 1;
    // Factor 1 and stored shift 1 (a shift setting of 0) until the owner sets
    // them, so a run without settings sharpens by half the detail.
    int Verstaerkung_Zaehler = 1;
    int verstaerkungsShift = 1;
    int Entsaettigung_Zaehler = 1;
    int Entsaettigung_Shift = 0;
    int LutDaempfungSwl = 256;
    const uint16_t* lutDaempfung = nullptr;
    DaempfungsLut000* daempfungsLut = nullptr;
    int wurzelReferenz = 256;
    int LutWurzelShift = 6;
    int LutWurzelInversShift = 6;
    const uint16_t* lutWurzel = nullptr;
    const uint16_t* lutWurzelInvers = nullptr;
    WurzelLuts000* wurzelLuts = nullptr;

private:
    bool TabellenDa() const;
    // The code the three means would refuse with; the colour run writes its
    // differences into the inputs first, so it asks before.
    [[nodiscard]] int MittelPruefung(const CI2Matrix* in, const CI2Matrix* out) const;
    schaerfe::Wurzeldaempfung Daempfung() const;
    // M1, M2, M3 in cascade; a refused length ends the run.
    void DreiMittel(CI2Matrix* in, CI2Matrix* m1, CI2Matrix* m2, CI2Matrix* m3);
    void LogEntsaettigung();

    OwnedI2Matrix arbeit1, arbeit2;
};
