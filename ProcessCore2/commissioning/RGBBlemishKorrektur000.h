#pragma once

#include "CI2Matrix.h"
#include "DefektListe.h"

#include <cstddef>
#include <cstdint>

class CBlemishPixel2;

// Point, column and row correction of an RGB image held as three planes A,
// B, C after demosaicing: A is the colour at the Bayer phase position, C the
// colour diagonal to it, B the two remaining positions. B is interpolated
// from its neighbours and A and C follow B by the ratio of their neighbours
// along the direction B trusted most.
//
// Defects within three pixels of the top and left edge and four of the
// bottom and right edge (after translation by the offsets) are skipped, as
// are all defects when the planes differ in size: the estimates read two
// samples to each side.
class RGBBlemishKorrektur000 {
public:
    RGBBlemishKorrektur000() = default;
    virtual ~RGBBlemishKorrektur000() = default;
    RGBBlemishKorrektur000(const RGBBlemishKorrektur000&) = delete;
    RGBBlemishKorrektur000& operator=(const RGBBlemishKorrektur000&) = delete;

    // Points, then columns, then rows, in list order; 1.
    virtual int Korrigieren(CI2Matrix* a, CI2Matrix* b, CI2Matrix* c, CBlemishPixel2* list);
    virtual int Vorbereiten();
    virtual int BildZeigerZuruecksetzen();
    // 1 corrected, 0 in the border or outside the image.
    [[nodiscard]] virtual int PunktKorrigieren(int i);
    [[nodiscard]] virtual int ZeileKorrigieren(int i);
    [[nodiscard]] virtual int SpalteKorrigieren(int i);
    // Estimate of *p from two samples to each side along the stride; the
    // curvature it leaves is the cost (at least 1).
    [[nodiscard]] virtual int Schaetzen(const uint16_t* p, int stride, int* cost);
    // The other plane's value at the pixel from its neighbours' ratio to
    // B's along the stride, unclamped.
    [[nodiscard]] virtual int FarbwertAusVerhaeltnis(const uint16_t* b, const uint16_t* x, int stride);
    virtual int SetOffset(int rowOffset, int columnOffset);
    virtual int GetOffset(int* offsets);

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
    int zeilenRand = 3;
    int spaltenRand = 3;
    int punktAnzahl = 0;
    int spaltenAnzahl = 0;
    int zeilenAnzahl = 0;
    const Punktdefekt* punkte = nullptr;
    const Spaltendefekt* spalten = nullptr;
    const Zeilendefekt* zeilen = nullptr;
    int minimum = 1;
    int maximum = 0x3fff;

protected:
    [[nodiscard]] int Begrenzen(int64_t v) const { return int(v < minimum ? minimum : v > maximum ? maximum : v); }
    // Sets A and C at offset k from B's corrected value along the stride.
    void Uebertragen(std::size_t k, int stride);
    // False when the bound planes cannot be corrected together.
    bool Gebunden() const { return pB != nullptr; }

    // Where list entry i lies in the bound planes after the offsets: a point,
    // or a run's line and its ends cut to the border. False for an i outside
    // the list or a point or line inside the border.
    [[nodiscard]] bool PunktStelle(int i, int& r, int& c) const;
    [[nodiscard]] bool ZeilenLauf(int i, int& r, int& von, int& bis) const;
    [[nodiscard]] bool SpaltenLauf(int i, int& c, int& von, int& bis) const;
    std::size_t Stelle(int r, int c) const { return std::size_t(r) * std::size_t(columns) + std::size_t(c); }

    // B's estimates at p along three strides with their costs.
    struct DreiSchaetzungen {
        int stride[3];
        int e[3];
        int cost[3];
        // The first of the lowest cost.
        int Guenstigste() const;
        // The estimates weighted each by the product of the other two costs,
        // computed in T.
        template <class T>
        T Gewichtet() const;
    };
    DreiSchaetzungen DreiSchaetzen(const uint16_t* p, int s0, int s1, int s2);
    // Column run i from the estimates along the column and both diagonals:
    // their weighted mean, or the single estimate of the lowest cost; A and
    // C follow along the direction of the lowest cost.
    [[nodiscard]] int SpalteAusDreiRichtungen(int i, bool mitteln);
};

// Column correction from the single best direction instead of the mean.
class RGBBlemishKorrektur001 : public RGBBlemishKorrektur000 {
public:
    [[nodiscard]] int SpalteKorrigieren(int i) override;
};

// Corrects, for each defect, 2x2 blocks of the plane of the defect's own
// Bayer colour, each cell from its ratio to a guide plane along the
// direction of lower cost.
class RGBBlemishKorrektur002 : public RGBBlemishKorrektur001 {
public:
    // Always 0.
    [[nodiscard]] int PunktKorrigieren(int i) override;
    [[nodiscard]] int ZeileKorrigieren(int i) override;
    [[nodiscard]] int SpalteKorrigieren(int i) override;

    // g and x point at the block's top-left cell; 0.
    virtual int PunktblockKorrigieren(const uint16_t* g, uint16_t* x);
    virtual int SpaltenblockKorrigieren(const uint16_t* g, uint16_t* x);
    virtual int ZeilenblockKorrigieren(const uint16_t* g, uint16_t* x);
    // Estimates of the two adjacent cells 0 and 1 along the stride; 0.
    virtual int PaarSchaetzen(const uint16_t* g, const uint16_t* x, int stride, int* e0, int* e1, float* cost);

    // Position of A's colour: bit 1 row parity, bit 0 column parity.
    int bayerPhase = 0;

private:
    struct Paar {
        int e0;
        int e1;
        float cost;
    };
    Paar Schaetze(const uint16_t* g, const uint16_t* x, std::ptrdiff_t from, int stride);
    // The plane (0 A, 1 B, 2 C) of the colour at an image position.
    [[nodiscard]] int Farbe(int r, int c) const;
    uint16_t* Ebene(int farbe) const { return farbe == 0 ? pA : farbe == 1 ? pB : pC; }
};
