#pragma once

#include "CI2Matrix.h"
#include "DefektListe.h"

#include <cstdint>

class CBlemishPixel2;

// Double-column correction of an RGB image held as three planes A, B, C
// (roles as in RGBBlemishKorrektur000). B's pair of columns is estimated
// along three directions from two samples on each side, never from the pair
// itself; A and C then follow B by their neighbours' ratio along the
// direction that B's estimate trusted most.
//
// Pairs within nine pixels of the left or ten of the right edge, and rows
// within nine of the top or bottom, are skipped (after translation by the
// offsets), as is every pair when the planes differ in size.
class RGBBlemishDSKorrektur000 {
public:
    RGBBlemishDSKorrektur000() = default;
    virtual ~RGBBlemishDSKorrektur000() = default;
    RGBBlemishDSKorrektur000(const RGBBlemishDSKorrektur000&) = delete;
    RGBBlemishDSKorrektur000& operator=(const RGBBlemishDSKorrektur000&) = delete;

    // Every double column in list order; 1.
    virtual int Korrigieren(CI2Matrix* a, CI2Matrix* b, CI2Matrix* c, CBlemishPixel2* list);
    virtual int Vorbereiten();
    virtual int BildZeigerZuruecksetzen();
    // 1 handled, 0 too near an edge.
    [[nodiscard]] virtual int DoppelspalteKorrigieren(int i);
    // Left and right estimates of the pair at p along the stride; 1.
    virtual int PaarSchaetzen(const uint16_t* p, int stride);
    virtual int KostenBerechnen(const uint16_t* p, int stride);
    // The plane's value at the pixel from its neighbours at -a and +b.
    [[nodiscard]] virtual int FarbwertAusVerhaeltnis(const uint16_t* b, const uint16_t* x, int a, int bOffset);
    // Combined, clamped value of the three direction results; sets the best direction.
    [[nodiscard]] virtual int Kombinieren();
    virtual int SetOffset(int rowOffset, int columnOffset);
    virtual int GetOffset(int* offsets);

    struct Richtung {
        double schaetzung;
        double kosten;
    };

    CBlemishPixel2* liste = nullptr;
    CI2Matrix* bildA = nullptr;
    CI2Matrix* bildB = nullptr;
    CI2Matrix* bildC = nullptr;
    uint16_t* pB = nullptr;
    uint16_t* pBEnde = nullptr;
    uint16_t* pA = nullptr;
    uint16_t* pC = nullptr;
    int rows = 0;
    int columns = 0;
    int lastRow = 0;
    int lastColumn = 0;
    int zweiZeilen = 0;
    int dreiZeilen = 0;
    int zeilenOffset = 0;
    int spaltenOffset = 0;
    int zeilenRand = 9;
    int spaltenRand = 9;
    int doppelspaltenAnzahl = 0;
    const Doppelspaltendefekt* doppelspalten = nullptr;
    int minimum = 1;
    int maximum = 0x3fff;
    double links = 0.0;
    double rechts = 0.0;
    double kosten = 0.0;
    Richtung richtungen[3] = {};
    int besteRichtung = 1;

protected:
    [[nodiscard]] int Begrenzen(double v) const;
    // Value and best direction of the pair's left (links) or right pixel.
    void Pixel(std::size_t k, bool links);
};

// Weights the curvature terms by their squares and drops directions whose
// normalised weight is at or below a threshold.
class RGBBlemishDSKorrektur003 : public RGBBlemishDSKorrektur000 {
public:
    int PaarSchaetzen(const uint16_t* p, int stride) override;
    int KostenBerechnen(const uint16_t* p, int stride) override;
    [[nodiscard]] int Kombinieren() override;

    double gewicht = 0.25;
    double schwelle = 0.2;
};
