#pragma once

#include "CI2Matrix.h"

// Doubling of a 16-bit plane to twice its rows and columns. Each new sample
// is the mean of its source neighbours plus G / 2^S times the detail that a
// light smoothing removes from that mean (G = 1, S = 0 adds it back once).
// The last source row and column are repeated and averaged plainly, so a
// one-sample edge never shows sharpening.
class BildVerdopplung000 {
public:
    BildVerdopplung000() = default;
    virtual ~BildVerdopplung000() = default;
    BildVerdopplung000(const BildVerdopplung000&) = delete;
    BildVerdopplung000& operator=(const BildVerdopplung000&) = delete;

    // 0; -1 (nothing written) unless the output is exactly twice the input
    // in rows and columns; 2 when a work image cannot be allocated.
    [[nodiscard]] virtual int Verdopplung(int maximum, CI2Matrix* input, CI2Matrix* output);
    // Size check and the two work images; 0, -1 or 2.
    [[nodiscard]] virtual int Vorbereitung();
    [[nodiscard]] virtual int Freigabe();
    // The doubling proper from the input and the two smoothed work images,
    // clamped to 0 .. maximum; -1 for an output of the wrong size.
    [[nodiscard]] virtual int Interpolation(int maximum);
    // Detail gain numerator G, then the shift S; 1.
    [[nodiscard]] virtual int SetParameter(int gain, int shift);
    [[nodiscard]] virtual int GetParameter(int* gain, int* shift);

    CI2Matrix* eingabe = nullptr;
    CI2Matrix* ausgabe = nullptr;
    OwnedI2Matrix zeilenGeglaettet; // along the rows
    OwnedI2Matrix spaltenGeglaettet; // along the columns
    int detailZaehler = 1;
    int detailShift = 0;

protected:
    bool GroesseStimmt() const;
};

// The same doubling, then sharpened once more: the doubled image is smoothed
// and the smoothed copy sharpened back into the output.
class BildVerdopplung001 : public BildVerdopplung000 {
public:
    [[nodiscard]] int Verdopplung(int maximum, CI2Matrix* input, CI2Matrix* output) override;
};
