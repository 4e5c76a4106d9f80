#include "BMFarbinterpolation000Test.h"

#include <gtest/gtest.h>

using testsupport::Image;
using namespace farbinterpolation000test;

namespace {

// 014 without its peak correction: the green as the direction weighting
// leaves it.
struct OhneKorrektur : BMFarbinterpolation014 {
    int PikKorrektur(const uint16_t*, uint16_t*) override { return 1; }
};

// Flat 4000, one red site raised to 12000, phase 0 on 40 x 40.
Image MitSpitze(int zeile, int spalte)
{
    Image m(40, 40, 4000);
    m.at(zeile, spalte) = 12000;
    return m;
}

uint16_t GruenNach(BMFarbinterpolation014& o, Image mosaik, int zeile, int spalte)
{
    Ebenen e(40, 40);
    EXPECT_EQ(e.Lauf(o, Bereich(0, 0, 39, 39, 0), mosaik), 0);
    return e.e[1].at(zeile, spalte);
}

} // namespace

TEST(BMFarbinterpolation014, MarginIsTwelve)
{
    EXPECT_EQ(BMFarbinterpolation014{}.GesamtRand(), 12);
}

TEST(BMFarbinterpolation014, PeakCorrectedOnlyBeyondTheThreshold)
{
    // d = mosaic - green at the centre against d = 0 at the four
    // same-colour neighbours.
    struct Fall {
        int mosaik, gruen;
        uint16_t erwartet;
    } faelle[] = {
        {5001, 3000, 5001},  // 2001 above: mosaic minus the neighbours' mean difference
        {5000, 3000, 3000},  // exactly 2000: unchanged
        {3000, 5001, 3000},  // 2001 below
        {3000, 5000, 5000},
    };
    for (const Fall& f : faelle) {
        Image m(5, 5, 1000), g(5, 5, 1000);
        m.at(2, 2) = uint16_t(f.mosaik);
        g.at(2, 2) = uint16_t(f.gruen);
        BMFarbinterpolation014 o;
        o.bildSpalten = o.ebeneSpalten = 5;
        o.PikKorrektur(&m.at(2, 2), &g.at(2, 2));
        EXPECT_EQ(g.at(2, 2), f.erwartet) << f.mosaik << " " << f.gruen;
    }
}

TEST(BMFarbinterpolation014, ColourDifferenceLeavesOutASaturatedNeighbour)
{
    // Neighbour, site, neighbour along a row; green 4000 throughout.
    struct Fall {
        uint16_t gLinks, mLinks, mRechts;
        int erwartet;
    } faelle[] = {
        {4000, 5000, 7000, 4000 + 2000},    // both: mean difference
        {4000, 0x3fff, 7000, 4000 + 3000},  // colour at GwMax on the left: right alone
        {0x3fff, 5000, 7000, 4000 + 3000},  // green at GwMax on the left
        {4000, 5000, 0x3fff, 4000 + 1000},  // right saturated: left alone
        {4000, 0x3fff, 0x3fff, 0x3fff},     // both: their mean, cut to 14 bits
    };
    for (const Fall& f : faelle) {
        const uint16_t g[3] = {f.gLinks, 4000, 4000};
        const uint16_t m[3] = {f.mLinks, 0, f.mRechts};
        BMFarbinterpolation014 o;
        EXPECT_EQ(o.FarbeAusDifferenz(g + 1, m + 1, 1, 1), f.erwartet) << f.gLinks << " " << f.mLinks;
    }
}

TEST(BMFarbinterpolation014, LastTwoCellsOfARowKeepTheWeightedGreen)
{
    // The correction pass covers columns 8 .. 31 of this frame, its rows
    // ending two cells early: a spike at column 20 is corrected, one at
    // column 28 is not.
    OhneKorrektur roh;
    BMFarbinterpolation014 o;
    const uint16_t gewichtet = GruenNach(roh, MitSpitze(12, 20), 12, 20);
    EXPECT_NE(GruenNach(o, MitSpitze(12, 20), 12, 20), gewichtet);
    EXPECT_EQ(GruenNach(roh, MitSpitze(12, 28), 12, 28), gewichtet);
    EXPECT_EQ(GruenNach(o, MitSpitze(12, 28), 12, 28), gewichtet);
}

TEST(BMFarbinterpolation014, StoredThresholdIsReadBackButRunsUse2000)
{
    BMFarbinterpolation014 o;
    int satz[8] = {0, 0, 100000, 0, 0, 0, 0, 0};
    double w = 0;
    o.SetzeParameter(satz, &w);
    satz[2] = 0;
    o.HoleParameter(satz, &w);
    EXPECT_EQ(satz[2], 100000);
    BMFarbinterpolation014 standard;
    EXPECT_EQ(GruenNach(o, MitSpitze(12, 20), 12, 20), GruenNach(standard, MitSpitze(12, 20), 12, 20));
    o.HoleParameter(satz, &w);
    EXPECT_EQ(satz[2], 2000);
}

TEST(BMFarbinterpolation014, DirectionalEstimateHoldsForSixteenBitSamples)
{
    // 4 C (G0 + G1) passes 32 bits here; the estimate of a flat 16-bit
    // neighbourhood is still the green.
    const uint16_t p[5] = {60000, 50000, 60000, 50000, 60000};
    BMFarbinterpolation014 o;
    EXPECT_EQ(o.GruenRichtungsSchaetzung(p + 2, 1), 50000);
    const uint16_t q[5] = {1000, 65000, 1000, 60000, 1000};
    EXPECT_GT(o.GruenRichtungsSchaetzung(q + 2, 1), 0);
}
