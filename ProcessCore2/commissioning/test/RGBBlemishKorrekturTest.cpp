/*
 * Drives the RGB defect correctors on small synthetic colour planes and checks exactly which
 * samples change and to what value. Ebenen holds three planes with the views the correctors take,
 * and Liste builds the defect list; a test spoils samples, runs a corrector and compares the
 * planes with known values. Points and runs are tried on three variants, double columns on two,
 * clusters on one. Correction happens in place, so a test that needs the former samples copies
 * them first.
 */
#include "CBlemishPixel2.h"
#include "RGBBlemishClusterKorrektur000.h"
#include "RGBBlemishDSKorrektur000.h"
#include "RGBBlemishKorrektur000.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using testsupport::Image;

namespace {

// The views are taken once the planes exist and refer to their samples, so what a corrector writes
// through va is what a.at reads afterwards.
struct Ebenen {
    Image a, b, c;
    CI2Matrix va, vb, vc;
    Ebenen(int rows, int columns, uint16_t wa, uint16_t wb, uint16_t wc)
        : a(rows, columns, wa), b(rows, columns, wb), c(rows, columns, wc)
    {
        va = a.view();
        vb = b.view();
        vc = c.view();
    }
};

// Builds a defect list by chained calls. The list keeps a separate counter beside each container,
// so an adder must update both or the counter no longer matches the entries. Runs take the fixed
// coordinate first, then the first and last position, both included: Spalte(8, 8, 8) is the single
// pixel (8, 8).
struct Liste {
    CBlemishPixel2 l{1000};
    Liste(int rows, int columns)
    {
        l.rows = rows;
        l.columns = columns;
    }
    Liste& Punkt(int r, int c)
    {
        l.pointCount = l.points.Anhaengen({r, c});
        return *this;
    }
    Liste& Spalte(int c, int r0, int r1)
    {
        l.columnDefectCount = l.columnDefects.Anhaengen({c, r0, r1});
        return *this;
    }
    Liste& Zeile(int r, int c0, int c1)
    {
        l.rowDefectCount = l.rowDefects.Anhaengen({r, c0, c1});
        return *this;
    }
    Liste& Doppelspalte(int c, int r0, int r1)
    {
        l.doubleColumnCount = l.doubleColumns.Anhaengen({c, r0, r1});
        return *this;
    }
    Liste& Cluster(int r, int c, int h, int w)
    {
        l.clusters.Anhaengen(r, c, h, w);
        l.clusterCount = l.clusters.count;
        return *this;
    }
};

std::unique_ptr<RGBBlemishKorrektur000> Klasse(int art)
{
    if (art == 0)
        return std::make_unique<RGBBlemishKorrektur000>();
    if (art == 1)
        return std::make_unique<RGBBlemishKorrektur001>();
    return std::make_unique<RGBBlemishKorrektur002>();
}

} // namespace

TEST(RGBBlemishKorrektur, FlatPlanesStayFlatInEveryVariant)
{
    for (int art = 0; art < 3; ++art) {
        Ebenen e(20, 24, 300, 500, 700);
        Liste l(20, 24);
        // The three defects cross the interior, so point, column and row handling all run.
        // Neighbour means and ratios on constant planes give the constant back, which is why exact
        // equality can be demanded.
        l.Punkt(8, 9).Spalte(11, 0, 19).Zeile(6, 0, 23);
        auto k = Klasse(art);
        EXPECT_EQ(k->Korrigieren(&e.va, &e.vb, &e.vc, &l.l), 1);
        for (std::size_t i = 0; i < e.a.samples.size(); ++i) {
            ASSERT_EQ(e.a.samples[i], 300) << art << " " << i;
            ASSERT_EQ(e.b.samples[i], 500) << art << " " << i;
            ASSERT_EQ(e.c.samples[i], 700) << art << " " << i;
        }
    }
}

TEST(RGBBlemishKorrektur, BorderPointsAndRunsAreLeftAlone)
{
    const int R = 16, C = 16;
    struct Fall {
        int r, c;
        bool korrigiert;
    };
    // Points: rows and columns 3 .. size - 5 only.
    for (const Fall& f : {Fall{8, 2, false}, Fall{2, 8, false}, Fall{8, 3, true}, Fall{3, 8, true},
                          Fall{8, C - 5, true}, Fall{8, C - 4, false}, Fall{R - 4, 8, false}, Fall{-3, 8, false},
                          Fall{8, 40, false}}) {
        for (int art = 0; art < 3; ++art) {
            Ebenen e(R, C, 100, 100, 100);
            // Positions outside the planes cannot be spoiled or read back; for them the test
            // merely requires that the call returns.
            const bool innen = f.r >= 0 && f.r < R && f.c >= 0 && f.c < C;
            // With phase 0 every corrected position below is one of B's.
            if (innen)
                e.b.at(f.r, f.c) = 3000;
            Liste l(R, C);
            l.Punkt(f.r, f.c);
            Klasse(art)->Korrigieren(&e.va, &e.vb, &e.vc, &l.l);
            if (innen) {
                // The surroundings are 100, so a sample still at 3000 shows that the point was
                // skipped.
                EXPECT_EQ(e.b.at(f.r, f.c) != 3000, f.korrigiert) << art << " " << f.r << "," << f.c;
            }
        }
    }
    // A row run is corrected up to column C - 4.
    Ebenen e(R, C, 100, 100, 100);
    for (int c = 0; c < C; ++c)
        e.b.at(8, c) = 900;
    Liste l(R, C);
    // The run covers columns 0 to 15 but is corrected on 3 to 12, so 2 and 13 keep 900. That
    // reaches one column further right than a point defect, which stops at 11.
    l.Zeile(8, 0, C - 1);
    RGBBlemishKorrektur000().Korrigieren(&e.va, &e.vb, &e.vc, &l.l);
    EXPECT_EQ(e.b.at(8, 2), 900);
    EXPECT_EQ(e.b.at(8, 3), 100);
    EXPECT_EQ(e.b.at(8, C - 4), 100);
    EXPECT_EQ(e.b.at(8, C - 3), 900);
}

TEST(RGBBlemishKorrektur, OffsetsTranslateAndPlanesOfOtherSizesAreRefused)
{
    Ebenen e(16, 16, 100, 100, 100);
    e.b.at(7, 6) = 5000;
    Liste l(64, 64);
    // List coordinates minus the offset give plane coordinates: point (27, 16) less (20, 10) is
    // (7, 6), the spoiled sample. The other entries land outside the 16x16 planes, the point (10,
    // 9) at (-10, -1), column 3 at -7 and row 0 at -20, and must be ignored.
    l.Punkt(27, 16).Punkt(10, 9).Spalte(3, 0, 63).Zeile(0, 0, 63);
    RGBBlemishKorrektur000 k;
    k.SetOffset(20, 10);
    int o[2] = {};
    k.GetOffset(o);
    EXPECT_EQ(o[0], 20);
    EXPECT_EQ(o[1], 10);
    k.Korrigieren(&e.va, &e.vb, &e.vc, &l.l);
    EXPECT_EQ(e.b.at(7, 6), 100);

    // A smaller C plane: nothing is read or written.
    Image klein(8, 8, 7);
    CI2Matrix vk = klein.view();
    e.b.at(7, 6) = 5000;
    RGBBlemishKorrektur000 k2;
    k2.SetOffset(20, 10);
    // The return value is 1 even though the plane sizes disagree, so the untouched 5000 is what
    // proves that nothing was corrected.
    EXPECT_EQ(k2.Korrigieren(&e.va, &e.vb, &vk, &l.l), 1);
    EXPECT_EQ(e.b.at(7, 6), 5000);
}

TEST(RGBBlemishKorrektur, RatioTransferUsesHorizontalNeighboursOnEqualCostsAndCountsZeroAsOne)
{
    Ebenen e(16, 16, 200, 100, 50);
    const int r = 8, c = 8;
    // B is flat, so the horizontal and vertical directions cost the same. Raising A's vertical
    // neighbours makes the choice visible: the horizontal pair gives 100 * (200 + 200) / (100 +
    // 100) = 200, the vertical one would give 400.
    e.a.at(r - 1, c) = e.a.at(r + 1, c) = 400;
    Liste l(16, 16);
    l.Punkt(r, c);
    RGBBlemishKorrektur000().Korrigieren(&e.va, &e.vb, &e.vc, &l.l);
    EXPECT_EQ(e.b.at(r, c), 100);
    EXPECT_EQ(e.a.at(r, c), 200);

    // B's horizontal neighbours 0 and 0: the denominator is 1 + 1.
    Ebenen z(16, 16, 200, 0, 50);
    // The pixel's own B value scales the ratio, while both neighbours in B are 0. Counting each as
    // 1 avoids a division by zero and gives 9 * (200 + 200) / (1 + 1) = 1800.
    z.b.at(r, c) = 9;
    RGBBlemishKorrektur000 k;
    EXPECT_EQ(k.FarbwertAusVerhaeltnis(&z.b.at(r, c), &z.a.at(r, c), 1), 9 * 400 / 2);
}

TEST(RGBBlemishKorrektur, BestDirectionColumnTakesTheCheapestEstimate)
{
    // B rises to the right, so the vertical-free horizontal estimate is exact
    // while the diagonals see the column's own curvature.
    Ebenen e(16, 16, 100, 0, 100);
    // B is 1080 at (8, 8). Its neighbours to the left and right, 1070 and 1090, average to exactly
    // that, while rows 7 and 9 lie 300 higher, so the diagonal pair 1370 and 1390 would give 1380.
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c)
            e.b.at(r, c) = uint16_t(1000 + 10 * c + (r % 2) * 300);
    const uint16_t erwartet = e.b.at(8, 8);
    e.b.at(8, 8) = 9000;
    Liste l(16, 16);
    l.Spalte(8, 8, 8);
    RGBBlemishKorrektur001().Korrigieren(&e.va, &e.vb, &e.vc, &l.l);
    EXPECT_EQ(e.b.at(8, 8), erwartet);
}

TEST(RGBBlemishKorrektur, Variant002ChangesOnlyTheBlockOfThePixelsColour)
{
    // Bit 1 of the phase shifts the row and bit 0 the column, so A's raw position is (8, 8), (8,
    // 9), (9, 8) or (9, 9) for phases 0 to 3.
    for (int phase = 0; phase < 4; ++phase) {
        Ebenen e(16, 16, 300, 500, 700);
        // The phase position nearest (8, 8).
        const int r = 8 + ((phase >> 1) & 1), c = 8 + (phase & 1);
        // One raw pixel of A feeds the 2x2 block that starts at it, so all four samples are
        // spoiled although a single point is listed.
        for (int dr = 0; dr < 2; ++dr)
            for (int dc = 0; dc < 2; ++dc)
                e.a.at(r + dr, c + dc) = 4000;
        // Taken before the correction, since B and C must come through it unchanged to the last
        // sample.
        const Image b0 = e.b, c0 = e.c;
        Liste l(16, 16);
        l.Punkt(r, c);
        RGBBlemishKorrektur002 k;
        k.bayerPhase = phase;
        EXPECT_EQ(k.Korrigieren(&e.va, &e.vb, &e.vc, &l.l), 1);
        for (int dr = 0; dr < 2; ++dr)
            for (int dc = 0; dc < 2; ++dc)
                EXPECT_NEAR(e.a.at(r + dr, c + dc), 300, 1) << phase;
        EXPECT_EQ(e.b.samples, b0.samples);
        EXPECT_EQ(e.c.samples, c0.samples);
    }
}

TEST(RGBBlemishDSKorrektur, ConstantPlanesStayAndEdgesAreSkipped)
{
    const int R = 30, C = 30;
    for (int art = 0; art < 2; ++art) {
        Ebenen e(R, C, 300, 500, 700);
        Liste l(R, C);
        l.Doppelspalte(12, 0, R - 1);
        std::unique_ptr<RGBBlemishDSKorrektur000> k =
            art ? std::make_unique<RGBBlemishDSKorrektur003>() : std::make_unique<RGBBlemishDSKorrektur000>();
        k->Korrigieren(&e.va, &e.vb, &e.vc, &l.l);
        EXPECT_EQ(e.a.samples, Image(R, C, 300).samples) << art;
        EXPECT_EQ(e.b.samples, Image(R, C, 500).samples) << art;
        EXPECT_EQ(e.c.samples, Image(R, C, 700).samples) << art;
    }
    struct Fall {
        int spalte;
        bool korrigiert;
    };
    // spalte is the left column of the pair. With C = 30 the cases fix the corrected range at left
    // columns 9 to 19; -4 and 35 lie wholly outside and must merely be survived.
    for (const Fall& f : {Fall{8, false}, Fall{9, true}, Fall{C - 11, true}, Fall{C - 10, false}, Fall{-4, false},
                          Fall{C + 5, false}}) {
        Ebenen e(R, C, 500, 500, 500);
        for (int r = 0; r < R; ++r)
            for (int d = 0; d < 2; ++d)
                if (f.spalte + d >= 0 && f.spalte + d < C)
                    e.b.at(r, f.spalte + d) = 4000;
        Liste l(R, C);
        l.Doppelspalte(f.spalte, 0, R - 1);
        RGBBlemishDSKorrektur000 k;
        // No planes or list have been handed over yet, so the single step must answer 0 instead of
        // using them.
        EXPECT_EQ(k.DoppelspalteKorrigieren(0), 0);
        k.Korrigieren(&e.va, &e.vb, &e.vc, &l.l);
        if (f.spalte < 0 || f.spalte >= C)
            continue;
        EXPECT_EQ(e.b.at(15, f.spalte) == 500, f.korrigiert) << f.spalte;
        if (f.korrigiert) {
            // Rows 9 .. R - 10 only.
            EXPECT_EQ(e.b.at(8, f.spalte), 4000);
            EXPECT_EQ(e.b.at(9, f.spalte), 500);
            EXPECT_EQ(e.b.at(R - 10, f.spalte + 1), 500);
            EXPECT_EQ(e.b.at(R - 9, f.spalte + 1), 4000);
        }
    }
}

TEST(RGBBlemishDSKorrektur, HorizontalDirectionScalesColoursByTheirOwnNeighbours)
{
    // B varies only from row to row, so the horizontal pair estimate is the
    // cheapest; A's ratio then comes from one to the left and two to the right.
    const int R = 30, C = 30;
    Ebenen e(R, C, 0, 0, 100);
    for (int r = 0; r < R; ++r)
        for (int c = 0; c < C; ++c) {
            // Row 15 holds 1000 throughout, while rows 14 and 16 hold 1400 and 1200, so any
            // direction that leaves the row costs more.
            e.b.at(r, c) = uint16_t(1000 + 200 * (r % 3));
            e.a.at(r, c) = uint16_t(400 + c);
        }
    Liste l(R, C);
    l.Doppelspalte(12, 15, 15);
    RGBBlemishDSKorrektur000 k;
    k.Korrigieren(&e.va, &e.vb, &e.vc, &l.l);
    EXPECT_EQ(k.besteRichtung, 1);
    // A is scaled by the corrected B, so the expectation below uses the value read back instead of
    // assuming 1000. With exactly 1000 it is 1000 * (411 + 414) / 2000 = 412.5, cut to 412.
    const int b = e.b.at(15, 12);
    EXPECT_NEAR(b, 1000, 1);
    // B's neighbours one left and two right are 1000 each.
    EXPECT_EQ(e.a.at(15, 12), int(double(b) * (411 + 414) / 2000.0));
}

TEST(RGBBlemishDSKorrektur, Variant003DropsDirectionsAtOrBelowTheThreshold)
{
    RGBBlemishDSKorrektur003 k;
    // The width enters the expected best direction: 101 is one row of 100 samples plus one column,
    // and 1 is the next sample in the same row.
    k.columns = 100;
    k.maximum = 0x3fff;
    // Costs 1, 1, 8: weights 8/17, 8/17, 1/17; the third does not take part.
    k.richtungen[0] = {1000, 1};
    k.richtungen[1] = {2000, 1};
    k.richtungen[2] = {9000, 8};
    // The two equal weights that remain give (1000 + 2000) / 2 = 1500. On equal costs the first
    // direction stays the best one.
    EXPECT_EQ(k.Kombinieren(), 1500);
    EXPECT_EQ(k.besteRichtung, 1);
    // Halving the cost doubles the weight, so the result is (1000 + 2 * 2000) / 3, cut to 1666.
    // The 12.5 in the expectation cancels out.
    k.richtungen[1] = {2000, 0.5};
    EXPECT_EQ(k.Kombinieren(), int((1000 * (8.0 / 12.5) + 2000 * (16.0 / 12.5)) / (24.0 / 12.5)));
    EXPECT_EQ(k.besteRichtung, 101);
}

TEST(RGBBlemishClusterKorrektur, SinglePixelClusterIsFilledFromTheGuides)
{
    for (int phase = 0; phase < 4; ++phase) {
        Ebenen e(20, 20, 300, 500, 700);
        const int r = 8 + ((phase >> 1) & 1), c = 8 + (phase & 1);
        // The whole 2x2 block of A is spoiled, and all four samples must come back to 300 with B
        // unchanged, whichever phase places the block.
        for (int dr = 0; dr < 2; ++dr)
            for (int dc = 0; dc < 2; ++dc)
                e.a.at(r + dr, c + dc) = 9;
        Liste l(20, 20);
        l.Cluster(r, c, 1, 1);
        RGBBlemishClusterKorrektur000 k;
        k.bayerPhase = phase;
        k.Korrigieren(&e.va, &e.vb, &e.vc, &l.l);
        EXPECT_EQ(e.a.samples, Image(20, 20, 300).samples) << phase;
        EXPECT_EQ(e.b.samples, Image(20, 20, 500).samples) << phase;
    }
}

TEST(RGBBlemishClusterKorrektur, ClustersNearTheEdgeOrWithShortMasksAreSkipped)
{
    const int R = 20, C = 20;
    struct Fall {
        int r, c, h, w, ergebnis;
    };
    // For a 1x1 cluster, column 4 passes and 3 does not, while rows and columns 15 pass and 16 do
    // not. The far edge counts too: the 2x2 cluster at column 14 ends at 15 and still passes.
    for (const Fall& f : {Fall{8, 3, 1, 1, -1}, Fall{8, 4, 1, 1, 1}, Fall{3, 8, 1, 1, -1}, Fall{8, C - 5, 1, 1, 1}, Fall{8, C - 4, 1, 1, -1},
                          Fall{8, C - 6, 2, 2, 1}, Fall{R - 5, 8, 1, 1, 1}, Fall{R - 4, 8, 1, 1, -1}, Fall{-100, 8, 3, 3, -1}}) {
        Ebenen e(R, C, 300, 500, 700);
        Liste l(R, C);
        l.Cluster(f.r, f.c, f.h, f.w);
        RGBBlemishClusterKorrektur000 k;
        // ClusterKorrigieren is called directly to see its result code, so the planes and the list
        // are set by hand and Vorbereiten runs before it.
        k.bildA = &e.va;
        k.bildB = &e.vb;
        k.bildC = &e.vc;
        k.liste = &l.l;
        k.Vorbereiten();
        EXPECT_EQ(k.ClusterKorrigieren(0), f.ergebnis) << f.r << "," << f.c;
    }
    Ebenen e(R, C, 300, 500, 700);
    Liste l(R, C);
    l.Cluster(8, 8, 3, 3);
    // Four mask entries cannot cover the nine cells of a 3x3 cluster, so the cluster must be
    // refused with -1 rather than read past its mask.
    l.l.clusters.storage[0].mask.resize(4);
    RGBBlemishClusterKorrektur000 k;
    k.bildA = &e.va;
    k.bildB = &e.vb;
    k.bildC = &e.vc;
    k.liste = &l.l;
    k.Vorbereiten();
    EXPECT_EQ(k.ClusterKorrigieren(0), -1);
}

TEST(RGBBlemishClusterKorrektur, ZeroGuideGivesTheMinimumAndLargeClustersClose)
{
    // Guides of 0 at the pixel: the guided estimate 0 is raised to 1.
    {
        Ebenen e(20, 20, 300, 500, 700);
        for (int dr = 0; dr < 2; ++dr)
            for (int dc = 0; dc < 2; ++dc) {
                e.b.at(8 + dr, 8 + dc) = 0;
                e.c.at(8 + dr, 8 + dc) = 0;
            }
        Liste l(20, 20);
        l.Cluster(8, 8, 1, 1);
        RGBBlemishClusterKorrektur000 k;
        k.Korrigieren(&e.va, &e.vb, &e.vc, &l.l);
        EXPECT_EQ(e.a.at(8, 8), 1);
    }
    // A 6x6 cluster on a gently rising image: every spoiled cell comes back
    // to within a few counts of the ramp (ratio estimates on a ramp are not
    // exact), and every other sample keeps its value.
    Ebenen e(30, 30, 0, 0, 0);
    for (int r = 0; r < 30; ++r)
        for (int c = 0; c < 30; ++c) {
            e.a.at(r, c) = uint16_t(1000 + 3 * r + 2 * c);
            e.b.at(r, c) = uint16_t(2000 + 3 * r + 2 * c);
            e.c.at(r, c) = uint16_t(3000 + 3 * r + 2 * c);
        }
    const Image a0 = e.a, b0 = e.b, c0 = e.c;
    // Each defective raw pixel spoils the 2x2 block of its colour (phase 0).
    for (int r = 10; r < 16; ++r)
        for (int c = 10; c < 16; ++c) {
            // In phase 0 a raw pixel with even row and column belongs to A, one with both odd to
            // C, and the rest to B. The blocks reach one row and column beyond the cluster: pixel
            // (15, 15) also spoils C at (16, 16).
            Image& p = (r % 2 == 0 && c % 2 == 0) ? e.a : (r % 2 == 1 && c % 2 == 1) ? e.c : e.b;
            p.at(r, c) = p.at(r + 1, c) = p.at(r, c + 1) = p.at(r + 1, c + 1) = 0x3fff;
        }
    Liste l(30, 30);
    l.Cluster(10, 10, 6, 6);
    RGBBlemishClusterKorrektur000 k;
    k.Korrigieren(&e.va, &e.vb, &e.vc, &l.l);
    for (int r = 0; r < 30; ++r)
        for (int c = 0; c < 30; ++c) {
            ASSERT_NEAR(e.a.at(r, c), a0.at(r, c), 8) << r << "," << c;
            ASSERT_NEAR(e.b.at(r, c), b0.at(r, c), 8) << r << "," << c;
            ASSERT_NEAR(e.c.at(r, c), c0.at(r, c), 8) << r << "," << c;
        }
}
