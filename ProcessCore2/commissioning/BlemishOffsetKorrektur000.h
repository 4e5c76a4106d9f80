#pragma once

#include "BlemishKorrektur000.h"
#include "CI2Matrix.h"

// Marks saturated pixels, or pixels that are brighter in a second image
// than in the first by more than an offset, in a bit mask (one row of
// columns / 32 + 1 words per image row, pixel x at bit x % 32 of word
// x / 32), and corrects the marked pixels of an image by interpolation.
// A mask of the wrong size throws 7, a second image of another size than
// the first throws 8, both before anything is written.
class BlemishOffsetKorrektur000 {
public:
    BlemishOffsetKorrektur000() = default;
    virtual ~BlemishOffsetKorrektur000() = default;

    virtual int SchwellMaskeErzeugen(CI2Matrix* image, CI4Matrix* mask);
    virtual int DifferenzMaskeErzeugen(CI2Matrix* first, CI2Matrix* second, CI4Matrix* mask);
    // Marked pixels in mask order; each estimate sees the earlier results.
    virtual int MaskiertKorrigieren(CI2Matrix* image, CI4Matrix* mask);
    virtual int GroessenPruefen();

    CI2Matrix* image = nullptr;
    CI4Matrix* mask = nullptr;
    int rows = 0;
    int columns = 0;
    int wordsPerRow = 0;
    int maskRows = 0;
    int threshold = 0x3fff;
    int offset = 50;
    BlemishKorrektur007 korrektur;

protected:
    void MaskeLeeren();
    void Markieren(int r, int c);
    [[nodiscard]] bool ZweitesBildPruefen(const CI2Matrix* second) const;
    // The difference mask of both images: a pixel is marked where
    // markiert(first sample, second sample) holds.
    template <class Markiert>
    [[nodiscard]] int DifferenzMaske(CI2Matrix* first, CI2Matrix* second, CI4Matrix* mask, Markiert markiert);
};

// The first image's own level marks nothing: only the second image's
// saturation and the rise between the two.
class BlemishOffsetKorrektur001 : public BlemishOffsetKorrektur000 {
public:
    int DifferenzMaskeErzeugen(CI2Matrix* first, CI2Matrix* second, CI4Matrix* mask) override;
};
