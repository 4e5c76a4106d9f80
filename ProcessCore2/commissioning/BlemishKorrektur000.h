#pragma once

#include "CBlemishPixel2.h"
#include "CI2Matrix.h"
#include "MosaikKorrektur.h"

#include <cstdint>

// Corrects the points, column runs and row runs of a defect list in a raw
// mosaic in place, in list order, so later estimates see earlier results.
// List coordinates minus the offsets give image coordinates. Images below
// 7 x 7 are refused (0, nothing written): the estimates reach three samples
// from the pixel.
class BlemishKorrektur000 : public MosaikGeometrie, public MosaikLaeufe {
public:
    BlemishKorrektur000() = default;
    virtual ~BlemishKorrektur000() = default;

    // Points, then column runs, then row runs; 1, or 0 for a refused image.
    virtual int Korrigieren(CI2Matrix* image, CBlemishPixel2* list);
    // Binds the image alone, for pixel-wise correction.
    virtual int SetBild(CI2Matrix* image);
    virtual int Vorbereiten();
    virtual int BildZeigerZuruecksetzen();
    // 1 handled, 0 outside the image (nothing written).
    [[nodiscard]] virtual int PunktKorrigieren(int i);
    [[nodiscard]] virtual int ZeileKorrigieren(int i);
    [[nodiscard]] virtual int SpalteKorrigieren(int i);
    virtual int SetOffset(int rowOffset, int columnOffset);
    virtual int GetOffset(int* offsets);

    uint16_t* end = nullptr;
    int rowBorder = 3;
    int columnBorder = 3;

protected:
    bool Bereit() const;
    uint16_t* Pixel(int r, int c) const { return samples + std::ptrdiff_t(r) * columns + c; }
    // The run of a column or row entry clipped to the image; false when it
    // lies wholly outside.
    [[nodiscard]] bool SpaltenLauf(int i, int& c, int& first, int& last) const;
    [[nodiscard]] bool ZeilenLauf(int i, int& r, int& first, int& last) const;
    // Sets every pixel of a column or row entry's clipped run, in order, to
    // wert(pixel, row, column); 1, or 0 when the run lies wholly outside.
    template <class Wert>
    [[nodiscard]] int SpaltenLaufSetzen(int i, Wert&& wert)
    {
        int c = 0, first = 0, last = 0;
        if (!SpaltenLauf(i, c, first, last))
            return 0;
        for (int r = first; r <= last; ++r) {
            uint16_t* p = Pixel(r, c);
            *p = uint16_t(wert(p, r, c));
        }
        return 1;
    }
    template <class Wert>
    [[nodiscard]] int ZeilenLaufSetzen(int i, Wert&& wert)
    {
        int r = 0, first = 0, last = 0;
        if (!ZeilenLauf(i, r, first, last))
            return 0;
        for (int c = first; c <= last; ++c) {
            uint16_t* p = Pixel(r, c);
            *p = uint16_t(wert(p, r, c));
        }
        return 1;
    }
};

// Directional estimates with a cost: the cheaper of horizontal and vertical
// for points, three directions weighted by their reciprocal costs for runs.
class BlemishKorrektur003 : public BlemishKorrektur000 {
public:
    [[nodiscard]] int PunktKorrigieren(int i) override;
    [[nodiscard]] int ZeileKorrigieren(int i) override;
    [[nodiscard]] int SpalteKorrigieren(int i) override;
    // Image coordinates, no offsets; 0 outside the image.
    virtual int PixelKorrigieren(int row, int column);
    // Estimate of *p from its neighbours along the stride; leaves the
    // estimate and its cost (at least 1) behind.
    [[nodiscard]] virtual int Schaetzen(uint16_t* p, int stride);

    int letzteSchaetzung = 0;
    double letzteKosten = 1.0;

protected:
    [[nodiscard]] int PunktWert(uint16_t* p);
    [[nodiscard]] int DreiRichtungen(uint16_t* p, int first, int second, int third);
};

// Estimates by a least-squares fit of the pixel and a local colour ratio
// over four samples on either side.
class BlemishKorrektur007 : public BlemishKorrektur003 {
public:
    [[nodiscard]] int Schaetzen(uint16_t* p, int stride) override;
};
