#pragma once

#include "BMFarbinterpolation026.h"

#include <cstdint>
#include <vector>

// 033's green; red and blue initialised from colour-to-green relations of
// the nearest same-colour neighbours, held in four float row buffers so
// each relation is formed once per sweep. 034 relates by relative
// differences (colour - green) / green. The run mirrors no border: outputs
// outside the passes keep what they held.
class BMFarbinterpolation034 : public BMFarbinterpolation033 {
public:
    BMFarbinterpolation034();

    [[nodiscard]] int GeometrieInit() override;
    int PufferFreigeben() override;
    int DurchlaufStartRGB() override;
    int ZeilenStartRGB() override;
    int NaechstesPixelpaarRGB() override;
    int NaechstesZeilenpaarRGB() override;
    int RotTR() override;
    int RotBL() override;
    int RotBR() override;
    int BlauTR() override;
    int BlauBL() override;
    int BlauTL() override;
    float Verhaeltnisschaetzung(float a, float b, float c, float d, float e, float f) override;

    // clamp(trunc(((x + y) / 2 + 1) x green)).
    [[nodiscard]] virtual int FarbeAusVerhaeltnis(const uint16_t* q, float x, float y);
    // The relation of a colour sample to the green at its site.
    virtual float Farbabweichung(const uint16_t* p, const uint16_t* q);

    // Blue relations of the rows above (B0) and below (B1) the cell row, red
    // relations of the cell row (B2) and two rows down (B3); entry j belongs
    // to the left column of cell j.
    std::vector<float> puffer[4];
    float* rolle[4] = {nullptr, nullptr, nullptr, nullptr};
    float* eintrag[4] = {nullptr, nullptr, nullptr, nullptr};

protected:
    void RotBlauAusDifferenzen() override;
    // Green at the site times one plus the mean of two relations, clamped.
    [[nodiscard]] int AusRelationen(const uint16_t* q, float x, float y);
    // The gate of both ratio estimators: 0 keep the value, else the sign.
    float TorB(float a, float b, float c, float d, float e, float f) const;
    // The colour at a site from two relations; 035 relates to the
    // neighbours' greens along the step.
    [[nodiscard]] virtual int Farbe(const uint16_t* q, std::ptrdiff_t schritt, float x, float y);
};

// As 034 with plain differences colour - green, related to the sum of the
// two neighbours' greens.
class BMFarbinterpolation035 : public BMFarbinterpolation034 {
public:
    BMFarbinterpolation035();

    float Farbabweichung(const uint16_t* p, const uint16_t* q) override;
    float Verhaeltnisschaetzung(float a, float b, float c, float d, float e, float f) override;
    // clamp(trunc(((x + y) / s + 1) x q[0])), s = q[-i] + q[i], 0 counted as 1.
    [[nodiscard]] virtual int FarbeAusSummenverhaeltnis(const uint16_t* q, int schritt, float x, float y);

protected:
    [[nodiscard]] int Farbe(const uint16_t* q, std::ptrdiff_t schritt, float x, float y) override;
};
