#pragma once

#include "BMFarbinterpolation.h"

// Edge-directed demosaicing in five passes over the area: two directional
// green estimates per colour site from least-squares colour-to-green ratios,
// a blend weighted by the second-derivative activity across each direction,
// a correction of greens that stand out against all four same-colour
// neighbours, and colour differences to green that leave saturated
// neighbours out.
//
// Passes 1-3 and 5 each read only what the pass before wrote, so they run in
// row bands on all cores; pass 4 reads greens it has just corrected above
// and to the left, so it walks the image in order on one thread. The result
// is the same for any thread count.
class BMFarbinterpolation14 : public BMFarbinterpolation {
public:
    static constexpr int kSchwelle = 2000;

    // The base geometry, then the outlier threshold; answers 0 like the base.
    int SetzeBereich(int a, int b, int c, int d) override;
    // Plane 1 and plane 3 serve as scratch during passes 1-3; scratch4
    // receives the vertical, scratch3 the horizontal activities. 1, or 0
    // (nothing written) when a plane is missing or not of plane 1's size,
    // the region leaves no cell, or the border strips would be wider than
    // the area. geometrie (may be null) receives 13 ints.
    [[nodiscard]] virtual int Farbinterpolation(CBereich_Offset* region, CI2Matrix* mosaic, CI2Matrix* plane1, CI2Matrix* green,
                                  CI2Matrix* plane3, CI2Matrix* scratch4, CI2Matrix* scratch3, int* geometrie);

    // Green at a colour site from the colour and green samples along one
    // direction (step 1: the row, step = columns: the column).
    static uint16_t GruenRichtungsSchaetzung(const uint16_t* site, std::ptrdiff_t step);
    // The site's green plus the mean colour difference of its two
    // neighbours at -/+ step, leaving a saturated neighbour out.
    uint16_t FarbdifferenzInterpolation(const uint16_t* gruen, const uint16_t* mosaik, std::ptrdiff_t gruenSchritt,
                                        std::ptrdiff_t mosaikSchritt) const;
    // The same from the samples themselves: the site's green, then green and
    // mosaic at the neighbour before and after it.
    uint16_t Farbdifferenz(int gruen, int gruenVor, int mosaikVor, int gruenNach, int mosaikNach) const;
    // Pass 4 at one colour site.
    void GruenKorrektur(const uint16_t* mosaikStelle, uint16_t* gruenStelle) const;

    int schwelle = kSchwelle;
    CI2Matrix* scratch3 = nullptr;
    CI2Matrix* scratch4 = nullptr;

private:
    // Runs body(firstPair, endPair) over the area's row pairs in bands.
    template <class Body>
    void Zeilenpaare(Body&& body) const;
};
