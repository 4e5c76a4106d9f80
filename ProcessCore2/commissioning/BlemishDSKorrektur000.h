#pragma once

#include "CBlemishPixel2.h"
#include "CI2Matrix.h"
#include "MosaikKorrektur.h"

#include <cstdint>

// Corrects double columns (two adjacent defective columns, whose pixels
// have different colours) in a raw mosaic in place: both pixels of a row
// are estimated together along three directions from local colour ratios
// fitted on either side, and the three estimates are weighed by their
// costs. Pairs within 9 pixels of an edge are left alone, which also keeps
// every read inside the image.
class BlemishDSKorrektur000 : public MosaikGeometrie {
public:
    BlemishDSKorrektur000() = default;
    virtual ~BlemishDSKorrektur000() = default;

    // Every double column in list order; always 1.
    virtual int Korrigieren(CI2Matrix* image, CBlemishPixel2* list);
    virtual int Vorbereiten();
    virtual int BildZeigerZuruecksetzen();
    // 1 handled, 0 too near an image edge.
    [[nodiscard]] virtual int DoppelspalteKorrigieren(int i);
    // Least-squares colour ratio around the centre q along stride a; the
    // odd form stores the left ratio, the even form the right one.
    virtual int VerhaeltnisUngerade(const uint16_t* q, std::ptrdiff_t a);
    virtual int VerhaeltnisGerade(const uint16_t* q, std::ptrdiff_t a);
    // Estimates of the pair (p, p + a).
    virtual int PaarSchaetzen(const uint16_t* p, std::ptrdiff_t a);
    [[nodiscard]] virtual int Kombinieren();
    virtual int KostenBerechnen(const uint16_t* p, std::ptrdiff_t a);
    virtual int SetOffset(int rowOffset, int columnOffset);
    virtual int GetOffset(int* offsets);

    uint16_t* end = nullptr;
    int rowBorder = 9;
    int columnBorder = 9;
    int doubleColumnCount = 0;
    const Doppelspaltendefekt* doubleColumns = nullptr;
    double linkesVerhaeltnis = 1.0;
    double rechtesVerhaeltnis = 1.0;
    double linkeSchaetzung = 0.0;
    double rechteSchaetzung = 0.0;
    double kosten = 1.0;
    struct Richtung {
        double schaetzung = 0.0;
        double kosten = 1.0;
    };
    Richtung richtungen[3];

protected:
    // The run of samples u0 .. u5 through the pair in the left pixel's colour.
    void Folge(const uint16_t* p, std::ptrdiff_t a, double u[6]) const;
    [[nodiscard]] int Wert(double v) const;
};

// Three-equation ratios, a weighted estimate and squared-difference costs;
// directions whose normalised weight is 0.2 or less stay out.
class BlemishDSKorrektur004 : public BlemishDSKorrektur000 {
public:
    int VerhaeltnisUngerade(const uint16_t* q, std::ptrdiff_t a) override;
    int VerhaeltnisGerade(const uint16_t* q, std::ptrdiff_t a) override;
    int PaarSchaetzen(const uint16_t* p, std::ptrdiff_t a) override;
    [[nodiscard]] int Kombinieren() override;
    int KostenBerechnen(const uint16_t* p, std::ptrdiff_t a) override;

    double gewicht = 0.25;
    double schwelle = 0.2;
};
