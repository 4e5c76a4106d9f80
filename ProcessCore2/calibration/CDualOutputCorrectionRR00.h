#pragma once

#include "CI2Matrix.h"

// Removes the seams of a sensor read out through several outputs from a
// 16-bit Bayer image in place: a band across each seam is cut out, its two
// halves are matched by the seam equaliser, and the band is written back.
// RR00 treats two vertical seams near a third and two thirds of the width
// (mode bit 0) and the horizontal seam in the middle row (mode bit 1); RR01
// treats only the horizontal seam, with the transverse equaliser.
class CDualOutputCorrectionRR00 {
public:
    virtual ~CDualOutputCorrectionRR00() = default;
    // 0, or 2 with the image as it was when memory for the bands ran out;
    // a vertical band that would not lie inside the image is left out.
    virtual int Korrektur(CI2Matrix& image);
    // Band width, strip width and mode in ints[0..2]; returns 1.
    virtual int SetParameter(const int* ints, const double* strength);
    [[nodiscard]] virtual int GetParameter(int* ints, double* strength);

    int bandBreite = 576;
    int streifenBreite = 40;
    double staerke = 2.6;
    int modus = 3;

protected:
    struct Puffer;
    // The horizontal seam's buffers, taken before any seam is written.
    void PufferDerNaht(const CI2Matrix& image, Puffer& p) const;
    // The horizontal seam, transposed so that the equaliser sees it at the
    // middle of each line of the band.
    void HorizontaleNaht(CI2Matrix& image, bool quer, Puffer& p) const;
};

class CDualOutputCorrectionRR01 : public CDualOutputCorrectionRR00 {
public:
    int Korrektur(CI2Matrix& image) override;
};
