#pragma once

#include "BMFarbinterpolation034.h"

#include <cstdint>

// The chain's curvature-weighted green, then a colour-tone model: red and
// blue become reduced tones relative to green, are carried to the two green
// sites of each cell, smoothed along the least varying of four directions,
// turned into tone fractions summing to a fixed scale, interpolated to the
// red and blue sites and scaled back to intensities with the green. Nine
// passes, each reporting progress per row pair and logged with the area
// and the progress state. No border is mirrored.
class BMFarbinterpolation036 : public BMFarbinterpolation035 {
public:
    BMFarbinterpolation036();

    [[nodiscard]] int Farbinterpolation(CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* aus0, CI2Matrix* aus1,
                          CI2Matrix* aus2) override;

    // The mean of the four directional means at p, each weighted by how
    // much less it varies than the others; also leaves the means and
    // variations in the members.
    [[nodiscard]] int Richtungsmittel(const uint16_t* p);
    // Tone fractions back to intensities at one site of the walk's cell.
    void FarbtonUmrechnungTL();
    void FarbtonUmrechnungTR();
    void FarbtonUmrechnungBL();
    void FarbtonUmrechnungBR();

    int skala = 0x3fff;
    int richtungsMittel[4] = {};
    int richtungsVariation[4] = {};
    int intensitaetsFaktor = 0;

protected:
    void Protokoll(int& eintrag, const char* text);
    // One pass over every cell of the next area, progress per row pair.
    template <class Zelle>
    void Durchlauf(Zelle zelle);
};

// 036 with the directional green estimated on samples raised by a pedestal
// of 128.
class BMFarbinterpolation037 : public BMFarbinterpolation036 {
public:
    BMFarbinterpolation037();
    [[nodiscard]] int GruenRichtungsSchaetzung(const uint16_t* p, int schritt) override;
};

// 037 without the flat-area shortcut: both estimates at every site.
class BMFarbinterpolation040 : public BMFarbinterpolation037 {
public:
    BMFarbinterpolation040();
    int RichtungsschaetzungBR() override;
    int RichtungsschaetzungTL() override;
};
