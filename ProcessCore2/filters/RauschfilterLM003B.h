#pragma once

#include "RauschfilterLM003.h"
#include "WurzelLuts000.h"

// The normalised row filter with detail measured against the noise expected
// at the grey level: the difference of the two low-passes is scaled by the
// inverse square root of the twice smoothed value, so one threshold fits
// dark and bright areas. The tables come from a WurzelLuts000 object the
// owner attaches and keeps alive; a run without one returns 7 and writes
// nothing.
class RauschfilterLM003B : public RauschfilterLM003A {
public:
    // D = (|S - d| * inverse[min(GwMax, d)]) >> inverse shift, d the old D.
    [[nodiscard]] virtual int WichtungsBerechnung(CI2Matrix* S, CI2Matrix* D);
    // The same with the table index min(GwMax, |d - GwMax|), for colour
    // differences that carry the offset GwMax + 1.
    [[nodiscard]] virtual int WichtungsBerechnungDifferenz(CI2Matrix* S, CI2Matrix* D);
    virtual int SetWurzelLuts(WurzelLuts000* tables);
    // 1 without a table object; otherwise rebuilds its tables when their
    // settings differ from the filter's, takes their pointers and answers 0.
    [[nodiscard]] virtual int LutsAktualisieren();

    int SetParameter(const RauschfilterLMParameter* p) override;
    int GetParameter(RauschfilterLMParameter* p) override;
    int Beschreibung(int bufferSize, int* length, char* buffer) override;

    int knee = 256;
    int wurzelShift = 6;
    int inversShift = 6;
    const uint16_t* lutWurzel = nullptr;
    const uint16_t* lutWurzelInvers = nullptr;
    WurzelLuts000* wurzelLuts = nullptr;

protected:
    [[nodiscard]] int LaufPruefen() override;
    void Detail(CI2Matrix* S, CI2Matrix* out, bool differenz) override;

private:
    int Berechnung(CI2Matrix* S, CI2Matrix* D, bool differenz);
};

// Thresholds scaled by channel gains given with the largest sample value.
class RauschfilterLM003C : public RauschfilterLM003B {
public:
    using RauschfilterLM003B::GetGwMax;
    using RauschfilterLM003B::SetGwMax;
    // Stores GwMax and the red, green and blue gains; with g the largest
    // gain, every threshold whose gain is positive becomes threshold * g /
    // gain, rounded. Each call scales the thresholds it finds again. The
    // tables are not rebuilt here.
    [[nodiscard]] virtual int SetGwMax(const int* value, const double* gains);
    virtual int GetGwMax(int* value, double* gains);
    int Beschreibung(int bufferSize, int* length, char* buffer) override;

    double verstaerkungRot = 1.0;
    double verstaerkungGruen = 1.0;
    double verstaerkungBlau = 1.0;
};

// Repeats the normalised mean and the blend inside each pass, with the
// weights of the first low-pass kept: `IterationenA` times in the green
// pass, `Iterationen` times in the colour passes (each counted as 1 below 1).
class RauschfilterLM003D : public RauschfilterLM003C {
public:
    [[nodiscard]] int FilterA3Z(CI2Matrix* in, CI2Matrix* out, CI2Matrix* W, CI2Matrix* T, CI2Matrix* N, CI2Matrix* S,
                  int threshold, int type1, int length1, int type2, int length2) override;
    [[nodiscard]] int FilterB3Z(CI2Matrix* in, CI2Matrix* out, CI2Matrix* W, CI2Matrix* T, CI2Matrix* N, CI2Matrix* S,
                  int thresholdA, int thresholdB, int type3, int length3, int type4, int length4) override;
    // The steps the three-plane run logs.
    [[nodiscard]] int AnzahlSchritteRGB() override;
    int SetParameter(const RauschfilterLMParameter* p) override;
    int GetParameter(RauschfilterLMParameter* p) override;
    int Beschreibung(int bufferSize, int* length, char* buffer) override;

    int IterationenA = 1;

private:
    void Wiederholt(CI2Matrix* in, CI2Matrix* out, CI2Matrix* W, CI2Matrix* T, CI2Matrix* N, CI2Matrix* S, bool b,
                    int tA, int tB, int type1, int length1, int type2, int length2, int n);
};
