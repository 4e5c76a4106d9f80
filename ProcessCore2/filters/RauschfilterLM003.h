#pragma once

#include "RauschfilterLM001.h"

// Weighted row mean: over the window of 2 length + 1 samples along each row
// out = (sum of weight * in + sum / 2) / sum, with sum the sample of `sums`
// at that place, and out = in where that sum is 0. A length of 0 or less
// copies. 0; 8 sizes differ, 7 the window does not fit the image.
[[nodiscard]] int NormierteZeilenFilterung(int length, CI2Matrix* in, CI2Matrix* out, CI2Matrix* weights, CI2Matrix* sums);

// The row-wise noise filter with an edge-preserving second stage: the first
// low-pass is averaged along each row with weights that fall as the
// smoothed detail rises (threshold minus detail, never below 0), normalised
// by the window's weight sum, so pixels near edges contribute little to
// their neighbours' means. The result is blended with the input by the
// detail and transposed for the column pass.
class RauschfilterLM003 : public RauschfilterLM002 {
public:
    // Each run returns 0 or the caught code; besides those of the base
    // filter, 7 when a window's weight sum could pass 16 bits.
    [[nodiscard]] int Filterung(CI2Matrix* in, CI2Matrix* out) override;
    [[nodiscard]] int FilterungRGB(CI2Matrix* inRed, CI2Matrix* inGreen, CI2Matrix* inBlue, CI2Matrix* outRed, CI2Matrix* outGreen,
                     CI2Matrix* outBlue) override;
    [[nodiscard]] int FilterungBM(CI2Matrix* in, CI2Matrix* out) override;

    // W the smoothed detail map, T the weights (later the result before
    // transposition), N the weight sums, S the first low-pass; all of in's size.
    [[nodiscard]] virtual int FilterA3Z(CI2Matrix* in, CI2Matrix* out, CI2Matrix* W, CI2Matrix* T, CI2Matrix* N, CI2Matrix* S,
                          int threshold, int type1, int length1, int type2, int length2);
    [[nodiscard]] virtual int FilterB3Z(CI2Matrix* in, CI2Matrix* out, CI2Matrix* W, CI2Matrix* T, CI2Matrix* N, CI2Matrix* S,
                          int thresholdA, int thresholdB, int type3, int length3, int type4, int length4);

    [[nodiscard]] int FreigabeSpeicher() override;
    [[nodiscard]] int AnzahlSchritteRGB() override { return 65; }
    [[nodiscard]] int AnzahlSchritte() override { return 21; }
    int Beschreibung(int bufferSize, int* length, char* buffer) override;
    [[nodiscard]] int SpiegelungHinRGB() override;
    [[nodiscard]] int SpiegelungHin() override;

protected:
    // Checks that a run can start, before anything is written: 0, or the
    // code the run returns.
    [[nodiscard]] virtual int LaufPruefen() { return 0; }
    // Step 3: the detail of S against the second low-pass in out, into out.
    // The blend against the first detail map (B) works on colour differences.
    virtual void Detail(CI2Matrix* S, CI2Matrix* out, bool differenz);
    // Steps 1 to 6: first and second low-pass, detail, smoothed detail W,
    // weights T = max(reference - W, 0) and their window sums N.
    void Vorbereitung(CI2Matrix* in, CI2Matrix* out, CI2Matrix* W, CI2Matrix* T, CI2Matrix* N, CI2Matrix* S,
                      bool b, int tA, int tB, int type1, int length1, int type2, int length2);
    // The complement of W into T against `reference` (the map's largest
    // value when it is 0 or less), refused (7) where the window sums of
    // these weights could wrap their 16 bits.
    void Gewichte(CI2Matrix* W, CI2Matrix* T, int reference, int length);
    // Steps 7 to 9: the weighted mean of S into out, copied to T and blended
    // with the input there.
    void Glaettung(CI2Matrix* in, CI2Matrix* out, CI2Matrix* W, CI2Matrix* T, CI2Matrix* N, CI2Matrix* S, bool b,
                   int tA, int tB, int length);
    // The blend of x with the input by W (A) or by the first detail map and W (B).
    void Mischung(CI2Matrix* in, CI2Matrix* x, CI2Matrix* W, bool b, int tA, int tB);
    void Normiert(int length, CI2Matrix* in, CI2Matrix* out, CI2Matrix* T, CI2Matrix* N);

    OwnedI2Matrix arbeit5, arbeit6;
};

// Detail from the same-colour horizontal gradient of the first low-pass;
// the input itself is averaged with the complement weights. The third
// setting of each group is not used.
class RauschfilterLM013 : public RauschfilterLM003 {
public:
    [[nodiscard]] int FilterA3Z(CI2Matrix* in, CI2Matrix* out, CI2Matrix* W, CI2Matrix* T, CI2Matrix* N, CI2Matrix* S,
                  int threshold, int type1, int length1, int type2, int length2) override;
    [[nodiscard]] int FilterB3Z(CI2Matrix* in, CI2Matrix* out, CI2Matrix* W, CI2Matrix* T, CI2Matrix* N, CI2Matrix* S,
                  int thresholdA, int thresholdB, int type3, int length3, int type4, int length4) override;
    int Beschreibung(int bufferSize, int* length, char* buffer) override;

private:
    void Schritte(CI2Matrix* in, CI2Matrix* out, CI2Matrix* W, CI2Matrix* T, CI2Matrix* N, CI2Matrix* S, bool b,
                  int tA, int tB, int type1, int length1, int length2);
};

// Red and blue differences smoothed again and again: the whole colour pass
// repeated `Iterationen` times (counted as 1 below 1), each time with new
// detail and weights from the previous result.
class RauschfilterLM003A : public RauschfilterLM003 {
public:
    [[nodiscard]] int FilterB3Z(CI2Matrix* in, CI2Matrix* out, CI2Matrix* W, CI2Matrix* T, CI2Matrix* N, CI2Matrix* S,
                  int thresholdA, int thresholdB, int type3, int length3, int type4, int length4) override;
    [[nodiscard]] int AnzahlSchritteRGB() override;
    int SetParameter(const RauschfilterLMParameter* p) override;
    [[nodiscard]] int GetParameter(RauschfilterLMParameter* p) override;
    int Beschreibung(int bufferSize, int* length, char* buffer) override;

    int Iterationen = 1;

protected:
    int Wiederholungen() const { return Iterationen < 1 ? 1 : Iterationen; }
};

// The normalised row filter descriptions share their lines.
[[nodiscard]] int LM003Beschreibung(const char* kopf, const char* zusammenfassung, int bufferSize, int* length, char* buffer);
