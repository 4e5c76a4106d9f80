#pragma once

#include "BMFarbinterpolation014.h"

#include <cstdint>

// 014's curvature-weighted green, then two change-gated iterations that
// re-estimate green at the red and blue sites from colour ratios, red and
// blue initialised from colour ratios, and two more gated iterations on
// them. A site is recomputed only while its value still moves by more than
// the change threshold; the others are copied. Every stage is logged.
//
// Each refined plane alternates with a second buffer (the curvature images,
// free by then); with two iterations the final values land in the outputs.
class BMFarbinterpolation026 : public BMFarbinterpolation014 {
public:
    BMFarbinterpolation026();

    [[nodiscard]] int Farbinterpolation(CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* aus0, CI2Matrix* aus1,
                          CI2Matrix* aus2) override;
    // The record's third integer is the peak threshold, the double the
    // share of the current value a refinement keeps.
    int SetzeParameter(int* parameter, double* wert) override;
    int HoleParameter(int* parameter, double* wert) override;

    // The green walk also walks the alternate green.
    int DurchlaufStartGruen() override;
    int ZeilenStartGruen() override;
    int NaechstesPixelpaarGruen() override;
    int NaechstesZeilenpaarGruen() override;

    [[nodiscard]] int FarbeAusDifferenz(const uint16_t* q, const uint16_t* p, int schrittEbene, int schrittBild) override;
    // The refined green of a red or blue site from the green plane q;
    // q is not written.
    [[nodiscard]] int PikKorrektur(const uint16_t* p, uint16_t* q) override;

    // Walk over red, blue, their alternates and green; rows stop two cells
    // short of the area's end.
    virtual int PikDurchlaufStartRGB();
    virtual int PikZeilenStartRGB();
    virtual int PikNaechstesPixelpaarRGB();
    virtual int PikNaechstesZeilenpaarRGB();
    // The refined colour at a site from the green plane g and a colour plane c.
    [[nodiscard]] virtual int FarbPikKorrektur(const uint16_t* g, const uint16_t* c);
    // Estimate of a channel (a at the site, b and c at two neighbours) from
    // a reference channel (d at the site, e and f at the same neighbours)
    // through the neighbours' ratios.
    virtual float Verhaeltnisschaetzung(float a, float b, float c, float d, float e, float f);

    double mischGewichtDouble = 0.8;
    float mischGewicht = 0.8f;
    int iterationsZaehler = 0;
    int iterationsAnzahl = 2;
    CI2Matrix* alternativGruen = nullptr;
    CI2Matrix* alternativRot = nullptr;
    CI2Matrix* alternativBlau = nullptr;
    uint16_t* alternativGruenZeile = nullptr;
    uint16_t* alternativGruenPixel = nullptr;
    // Alternate red and blue: row pair and cell.
    uint16_t* pikZeile[2] = {nullptr, nullptr};
    uint16_t* pikPixel[2] = {nullptr, nullptr};
    int aenderungsSchwelle = 100;

protected:
    // The ratio estimate with the channel's sign s.
    static float Verhaeltnis(float s, float a, float b, float c, float d, float e, float f);
    // trunc((1 - w) e + w current), within [GwMin, GwMax].
    [[nodiscard]] int Mischen(float schaetzung, float aktuell) const;
    [[nodiscard]] int KappenF(float v) const;
    void Protokoll(int& eintrag, const char* text);
    // Whether the run mirrors the border around its final area.
    bool randSpiegeln = true;
    // Both change-gated red and blue iterations over alternate and output
    // planes; logged when an entry counter is given.
    void RotBlauVerfeinern(int* eintrag);
    // 014's pass over this family's colour-difference kernel.
    void RotBlauAusDifferenzen() override;
    // 0, 1, 2 when this object is exactly an 026, 030 or 033, whose kernels
    // the vector code repeats; else -1.
    int VektorArt() const;
};

// Refinements gated in every direction: a site that any direction explains
// within the change threshold keeps its value. Its ratio-estimating
// descendants gate by curvature against the gate threshold.
class BMFarbinterpolation030 : public BMFarbinterpolation026 {
public:
    BMFarbinterpolation030();

    // As 026, and the record's fourth integer is the gate threshold.
    int SetzeParameter(int* parameter, double* wert) override;
    int HoleParameter(int* parameter, double* wert) override;
    [[nodiscard]] int GruenRichtungsSchaetzung(const uint16_t* p, int schritt) override;
    [[nodiscard]] int PikKorrektur(const uint16_t* p, uint16_t* q) override;
    [[nodiscard]] int FarbPikKorrektur(const uint16_t* g, const uint16_t* c) override;

    int torSchwelle = 100;

protected:
    // The ratio estimate only where both channels bend beyond the gate
    // threshold, following the estimated channel's bend through the sign.
    float TorVerhaeltnis(float a, float b, float c, float d, float e, float f) const;
    // Whichever of n estimates lies nearest the current value, blended; the
    // current value itself when one lies within the change threshold.
    [[nodiscard]] int NaechsteSchaetzung(const float* schaetzungen, int n, float aktuell) const;
};

// 030 with a flat-area shortcut for the directional greens and a ratio
// estimate that acts only where both channels bend clearly.
class BMFarbinterpolation033 : public BMFarbinterpolation030 {
public:
    BMFarbinterpolation033();

    int RichtungsschaetzungBR() override;
    int RichtungsschaetzungTL() override;
    float Verhaeltnisschaetzung(float a, float b, float c, float d, float e, float f) override;

protected:
    void RichtungenFlach(const uint16_t* p, std::ptrdiff_t ebenenVersatz);
};
