#pragma once

#include "CI2Matrix.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CBlemishPixel2;
struct Clusterdefekt;

// Fills the cluster defects of an RGB image held as three planes A, B, C
// (roles as in RGBBlemishKorrektur000). A defective raw pixel spoils, after
// demosaicing, a 2x2 block of its own colour's plane; those blocks are
// marked in one mask per plane and filled from the outside in, first from
// estimates guided by the other planes, then from the plane alone, each
// cell from the cheapest of its candidate estimates.
//
// Mask cells: 0 valid sample, 1 to be filled, 2 filled in the current pass
// (valid only from the next pass on, so a pass never builds on itself).
class RGBBlemishClusterKorrektur000 {
public:
    static constexpr int kMaxKandidaten = 16;

    RGBBlemishClusterKorrektur000() = default;
    virtual ~RGBBlemishClusterKorrektur000() = default;
    RGBBlemishClusterKorrektur000(const RGBBlemishClusterKorrektur000&) = delete;
    RGBBlemishClusterKorrektur000& operator=(const RGBBlemishClusterKorrektur000&) = delete;

    virtual int Vorbereiten();
    // Every cluster in list order; 0.
    virtual int Korrigieren(CI2Matrix* a, CI2Matrix* b, CI2Matrix* c, CBlemishPixel2* list);
    // Takes the masks for the list's largest cluster, so that a caller
    // correcting in place can take them before it writes anything, and
    // Korrigieren does the same first; throws std::bad_alloc without
    // memory. Within Korrigieren a cluster short of memory then throws
    // rather than being skipped.
    void Vorhalten(const CBlemishPixel2* list);
    // 1 filled; -1 too near the edge, empty, or no memory for the masks.
    [[nodiscard]] virtual int ClusterKorrigieren(int i);
    // Fill passes over the current cluster's area; 0. The guided ones take
    // the own mask and plane first, then the two guides'.
    virtual int GefuehrtZweiseitigFuellen(uint8_t* m, const uint8_t* g1, const uint8_t* g2, uint16_t* x,
                                          const uint16_t* y1, const uint16_t* y2);
    virtual int GefuehrtEinseitigFuellen(uint8_t* m, const uint8_t* g1, const uint8_t* g2, uint16_t* x,
                                         const uint16_t* y1, const uint16_t* y2);
    virtual int EinseitigFuellen(uint8_t* m, uint16_t* x);
    virtual int ZweiseitigFuellen(uint8_t* m, uint16_t* x);
    // Candidates for one cell: mask pointers at the cell, plane pointers at
    // its pixel. Each returns the candidate count so far.
    virtual int GefuehrtEinseitigeKandidaten(const uint8_t* m, const uint8_t* g, const uint16_t* x,
                                             const uint16_t* y);
    virtual int GefuehrtZweiseitigeKandidaten(const uint8_t* m, const uint8_t* g, const uint16_t* x,
                                              const uint16_t* y);
    virtual int EinseitigeKandidaten(const uint8_t* m, const uint16_t* x);
    virtual int ZweiseitigeKandidaten(const uint8_t* m, const uint16_t* x);
    // Cells still to fill; 0 at once when the old count is 0.
    [[nodiscard]] virtual int MaskeZaehlen(int alt, uint8_t* m);
    // One estimate along a step (s in mask cells, d in samples): 0 when one
    // was made (current value and cost set), 1 when the neighbours it needs
    // are not valid.
    [[nodiscard]] virtual int GefuehrtEinseitigSchaetzen(const uint8_t* m, const uint8_t* g, std::ptrdiff_t s, const uint16_t* x,
                                           const uint16_t* y, std::ptrdiff_t d);
    [[nodiscard]] virtual int GefuehrtZweiseitigSchaetzen(const uint8_t* m, const uint8_t* g, std::ptrdiff_t s,
                                            const uint16_t* x, const uint16_t* y, std::ptrdiff_t d);
    [[nodiscard]] virtual int EinseitigSchaetzen(const uint8_t* m, std::ptrdiff_t s, const uint16_t* x, std::ptrdiff_t d);
    [[nodiscard]] virtual int ZweiseitigSchaetzen(const uint8_t* m, std::ptrdiff_t s, const uint16_t* x, std::ptrdiff_t d);
    // The cheapest candidate's value, the earliest on equal costs.
    [[nodiscard]] virtual int BestenKandidatenWaehlen();
    virtual int SetOffset(int rowOffset, int columnOffset);
    [[nodiscard]] virtual int GetOffset(int* offsets);

    // 0; -1 too near the edge or empty, -2 or -3 no memory for a mask.
    [[nodiscard]] int MaskenErzeugen(int i);

    CBlemishPixel2* liste = nullptr;
    CI2Matrix* bildA = nullptr;
    CI2Matrix* bildB = nullptr;
    CI2Matrix* bildC = nullptr;
    uint16_t* pB = nullptr;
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
    int randZeilen = 4;
    int randSpalten = 4;
    int clusterAnzahl = 0;
    const Clusterdefekt* cluster = nullptr;
    int clusterSpalte = 0;
    int clusterZeile = 0;
    int clusterBreite = 0;
    int clusterHoehe = 0;
    int clusterFlaeche = 0;
    int maskenBreite = 0;
    int maskenHoehe = 0;
    int maskenGroesse = 0;
    int offenGesamt = 0;
    int offen[3] = {0, 0, 0};
    std::vector<uint8_t> masken[3];
    int kandidatenAnzahl = 0;
    int grenze = 3;
    int kandidatenKosten[kMaxKandidaten] = {};
    int kandidatenWerte[kMaxKandidaten] = {};
    int aktuelleKosten = 0;
    int aktuellerWert = 0;
    int minimum = 1;
    int maximum = 0x3fff;
    // Position of A's colour: bit 1 row parity, bit 0 column parity.
    int bayerPhase = 0;

private:
    [[nodiscard]] int Begrenzen(int v) const { return v < minimum ? minimum : v > maximum ? maximum : v; }
    // Clamping before the conversion truncates alike and keeps guided
    // ratios against a guide of 0 (counted as 1) inside the int range.
    [[nodiscard]] int Begrenzen(float v) const
    {
        return v < float(minimum) ? minimum : v > float(maximum) ? maximum : int(v);
    }
    void Kandidat();
    void MaskenFreigeben();
    bool vorgehalten = false;
    int Zaehlen();
    // Runs f(mask cell, pixel offset) for every mask cell holding 1.
    template <class F>
    void Ueber(uint8_t* m, F&& f);
};
