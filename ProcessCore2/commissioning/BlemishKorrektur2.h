#pragma once

#include "CBlemishPixel2.h"
#include "CI2Matrix.h"
#include "MosaikKorrektur.h"

#include <cstdint>

// Points, column runs and row runs corrected by plain colour-difference
// interpolation, in place and in list order, clamped to [minimum, maximum];
// column runs also in images binned by whole factors. Images below 7 x 7
// are refused (nothing written).
class BlemishKorrektur2 : public MosaikGeometrie, public MosaikLaeufe {
public:
    BlemishKorrektur2() = default;
    virtual ~BlemishKorrektur2() = default;
    virtual int SetOffset(int rowOffset, int columnOffset);
    virtual int GetOffset(int* offsets);

    // Points, then column runs, then row runs; 1, or 0 for a refused image.
    int Korrigieren(CI2Matrix* image, CBlemishPixel2* list);
    // Column runs given in full-size coordinates corrected in the binned
    // image; 0, or -1 (nothing written) for a factor below 1 or a refused image.
    int SpaltenKorrigierenBinning(CI2Matrix* image, const Spaltendefekt* entries, int count, int factor);
    int SpaltenKorrigierenBinningXY(CI2Matrix* image, const Spaltendefekt* entries, int count, int horizontal,
                                    int vertical);

    // 1 handled, 0 outside the image.
    int PunktKorrigieren(int i);
    int SpalteKorrigieren(int i);
    int ZeileKorrigieren(int i);
    // 1 handled or off the binning grid, 0 outside the image or a factor below 1.
    [[nodiscard]] int SpalteKorrigierenBinning(int i, int factor);
    int SpalteKorrigierenBinningXY(int i, int horizontal, int vertical);

    int rowBorder = 3;
    int columnBorder = 3;

private:
    void BildBinden(CI2Matrix* image);
    bool Bereit() const;
    uint16_t* Pixel(int r, int c) const { return samples + std::ptrdiff_t(r) * columns + c; }
    void SpalteLaufen(int c, int first, int last);
};
