#pragma once

#include "BMFarbinterpolation000.h"

#include <cstddef>
#include <cstdint>

// Second root of the numbered family, for the one-pass classes the facade
// builds for a single call: the geometry, passes, walk, border and progress
// of the family root, with a single progress function int(step, total) that
// nothing installs. Its runs report refused planes as 8.
class BMFarbinterpolation000_QVR01 : public BMFarbinterpolation000 {
public:
    using Fortschrittsfunktion1 = int (*)(int schritt, int gesamt);

    BMFarbinterpolation000_QVR01();

    int FortschrittMelden() override;

    Fortschrittsfunktion1 fortschritt = nullptr;

protected:
    // Store and check the lent records and derive the geometry: 0, or 8
    // when the planes do not fit.
    [[nodiscard]] int LaufVorbereiten(CBereich_Offset* b, CI2Matrix* m, CI2Matrix* a0, CI2Matrix* a1, CI2Matrix* a2);
    // The neighbour steps of the variants, from the geometry.
    void VersaetzeSetzen();

    int bildVersatzMinus1 = 0, bildVersatzPlus1 = 0, bildVersatz2Minus2 = 0, bildVersatz2Plus2 = 0;
    int ebeneVersatzMinus1 = 0, ebeneVersatzPlus1 = 0, ebeneVersatz2Minus2 = 0, ebeneVersatz2Plus2 = 0;

    // Every computed value lies in 1 .. 0x3fff, whatever GwMax says.
    static uint16_t KappenQ(int v) { return uint16_t(v > 0x3fff ? 0x3fff : (v < 1 ? 1 : v)); }

    // The one-pass run shared by the variants, with their worker.
    template <class Klasse>
    [[nodiscard]] int EinDurchlauf(Klasse& o);
};

// Greens as plain means of the pair the red sample's second differences
// choose, the same direction for the blue sample.
class BMFarbinterpolation017_QVR01 : public BMFarbinterpolation000_QVR01 {
public:
    BMFarbinterpolation017_QVR01();
    [[nodiscard]] int GeometrieInit() override;
    [[nodiscard]] int GesamtRand() override;
    [[nodiscard]] int Farbinterpolation(CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* aus0, CI2Matrix* aus1,
                          CI2Matrix* aus2) override;
    void ZellenInterpolation();

protected:
    // Whether the means are corrected by a quarter of the second difference.
    bool korrigiert = false;
};

// As QVR01, the means corrected by a quarter of the red sample's second
// difference and clamped.
class BMFarbinterpolation017_QVR02 : public BMFarbinterpolation017_QVR01 {
public:
    BMFarbinterpolation017_QVR02();
    [[nodiscard]] int Farbinterpolation(CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* aus0, CI2Matrix* aus1,
                          CI2Matrix* aus2) override;
};

// 017's worker with the fixed clamps of the family.
class BMFarbinterpolation017_QVR03 : public BMFarbinterpolation000_QVR01 {
public:
    BMFarbinterpolation017_QVR03();
    [[nodiscard]] int GeometrieInit() override;
    [[nodiscard]] int GesamtRand() override;
    [[nodiscard]] int Farbinterpolation(CBereich_Offset* bereich, CI2Matrix* bild, CI2Matrix* aus0, CI2Matrix* aus1,
                          CI2Matrix* aus2) override;
    void ZellenInterpolation();
};
