#include "BMBinning.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using testsupport::Image;

namespace {

std::vector<int32_t> Liste(std::initializer_list<int> columns)
{
    std::vector<int32_t> l{int32_t(columns.size())};
    for (int c : columns) {
        l.push_back(c);
        l.push_back(0);
        l.push_back(0);
    }
    return l;
}

} // namespace

TEST(BMBinning, TableMovesCellsPastBreakpoints)
{
    BMBinning b;
    b.TabelleAnlegen(10);
    EXPECT_TRUE(b.tabelle.empty()); // no list yet

    const auto one = Liste({21});
    b.TabellenWerteSetzen(one.data());
    b.TabelleAnlegen(10);
    ASSERT_GE(b.tabelle.size(), 2222u);
    EXPECT_EQ(b.tabelle[1], 10);
    EXPECT_EQ(b.tabelle[2], 12);
    EXPECT_EQ(b.tabelle[3], 8);
    for (std::size_t k = 4; k < b.tabelle.size(); ++k)
        ASSERT_EQ(b.tabelle[k], 10) << k;

    // Breakpoints 0 and 1 never move a cell; two in a row move it twice.
    const auto edge = Liste({1, 0, 20, 22});
    b.TabellenWerteSetzen(edge.data());
    b.TabelleAnlegen(10);
    EXPECT_EQ(b.tabelle[1], 10);
    EXPECT_EQ(b.tabelle[2], 14);
    EXPECT_EQ(b.tabelle[3], 6);
}

TEST(BMBinning, TableGrowsForLongRowsAndCompensatesTheLastShift)
{
    // 3000 cells a row at base 2: the breakpoint at the last cell's column
    // still shifts it, and the spare entry takes the compensation.
    BMBinning b;
    b.schrittweite = 1;
    const auto last = Liste({2 * 2999});
    b.TabellenWerteSetzen(last.data());
    Image in(2, 2 * 3000 + 4, 100), out(2, 2 * 3000, 0);
    CI2Matrix s = in.view(), t = out.view();
    ASSERT_EQ(b.BayerBinningTabelle(s, t, 0), 0);
    ASSERT_GE(b.tabelle.size(), 3002u);
    EXPECT_EQ(b.tabelle[2999], 4);
    EXPECT_EQ(b.tabelle[3000], 0);
}

TEST(BMBinning, CellKernels)
{
    const BMBinning::Farben grey = BMBinning::FarbBinningZelle(1000, 1000, 1000, 1000, 5, 16383);
    EXPECT_EQ(grey.b, 1000);
    EXPECT_EQ(grey.c, 1000);
    EXPECT_EQ(grey.gruen, 1000);
    const BMBinning::Farben odd = BMBinning::FarbBinningZelle(1000, 1000, 1000, 1000, 4, 16383);
    EXPECT_EQ(odd.b, 16);
    EXPECT_EQ(odd.c, 16);
    EXPECT_EQ(odd.gruen, 16);
    EXPECT_EQ(BMBinning::FarbBinningZelle(1000, 1000, 1000, 1000, 4, 10).gruen, 10);
    // Every supported factor keeps a grey cell grey.
    for (int e : {3, 7, 9, 11, 15}) {
        const BMBinning::Farben f = BMBinning::FarbBinningZelle(900, 900, 900, 900, e, 16383);
        EXPECT_NEAR(f.b, 900, e) << e;
        EXPECT_NEAR(f.gruen, 900, e) << e;
    }

    const BMBinning::Zelle z = BMBinning::BinningEntmischung(200, 50, 100, 60, 5, 16383);
    EXPECT_EQ(z.c, 0);   // 3 * 100 - 2 * 200 < 0
    EXPECT_EQ(z.a, 400); // 3 * 200 - 2 * 100
    EXPECT_EQ(z.b, 30);  // 3 * 50 - 2 * 60
    EXPECT_EQ(z.d, 80);
    EXPECT_EQ(BMBinning::BinningEntmischung(200, 0, 100, 0, 5, 300).a, 300);
}

TEST(BMBinning, BayerBinningTakesEveryStepthCell)
{
    // Step 3: output cell j from input columns 6j, 6j + 1; a mosaic without
    // vertical differences stays as it is, and the odd last column takes
    // the next cell's left column.
    const int levels[4] = {100, 200, 100, 200};
    Image in = testsupport::Mosaic(4, 20, levels);
    Image out(4, 5, 0);
    CI2Matrix s = in.view(), t = out.view();
    BMBinning b;
    b.schrittweite = 3;
    ASSERT_EQ(b.BayerBinning(s, t, 0), 0);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(out.at(r, c), levels[2 * (r & 1) + (c & 1)]) << r << "," << c;

    // A cell that differs vertically is un-mixed: c' = 2c - a for step 3.
    in.at(0, 6) = 150;
    ASSERT_EQ(b.BayerBinning(s, t, 0), 0);
    EXPECT_EQ(out.at(0, 2), 2 * 150 - 100);
    EXPECT_EQ(out.at(1, 2), 2 * 100 - 150);
}

TEST(BMBinning, ColourPlanesFromCellsAndPixels)
{
    const int levels[4] = {1000, 1000, 1000, 1000};
    Image in = testsupport::Mosaic(6, 30, levels);
    CI2Matrix s = in.view();
    BMBinning b;
    for (int op = 0; op < 5; ++op) {
        Image pb(6, 5, 7), pg(6, 5, 7), pc(6, 5, 7);
        CI2Matrix vb = pb.view(), vg = pg.view(), vc = pc.view();
        int r = -9;
        switch (op) {
        case 0: r = b.FarbBinningVolleGroesse(s, vb, vg, vc, 1); break;
        case 1: r = b.FarbBinningHalbeGroesse(s, vb, vg, vc, 2); break;
        case 2: r = b.FarbBinningVolleGroesseTabelle(s, vb, vg, vc, 3); break;
        case 3: r = b.FarbBinningHalbeGroesseTabelle(s, vb, vg, vc, 0); break;
        case 4: r = b.FarbBinningGefiltert(s, vb, vg, vc, 0); break;
        }
        ASSERT_EQ(r, 0) << op;
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 5; ++x) {
                // Full-size cells leave an odd last column alone.
                const int expect = (op == 0 || op == 2) && x == 4 ? 7 : 1000;
                ASSERT_EQ(pb.at(y, x), expect) << op << " " << y << "," << x;
                ASSERT_EQ(pg.at(y, x), expect);
                ASSERT_EQ(pc.at(y, x), expect);
            }
    }
    Image small(2, 2, 0), other(3, 2, 0);
    CI2Matrix a = small.view(), o = other.view();
    EXPECT_EQ(b.FarbBinningVolleGroesse(s, a, a, o, 0), -1);
}

TEST(BMBinning, PixelFormKeepsColourRolesAcrossPositions)
{
    // c (phase 0: top-left) at 900, b at 100, greens 500: every output
    // pixel sees the same colours whatever its window's parity.
    const int levels[4] = {900, 500, 500, 100};
    Image in = testsupport::Mosaic(6, 12, levels);
    Image pb(6, 11, 0), pg(6, 11, 0), pc(6, 11, 0);
    CI2Matrix s = in.view(), vb = pb.view(), vg = pg.view(), vc = pc.view();
    BMBinning b;
    b.schrittweite = 3;
    ASSERT_EQ(b.FarbBinningGefiltert(s, vb, vg, vc, 0), 0);
    const BMBinning::Farben f = BMBinning::FarbBinningZelle(500, 100, 900, 500, 3, 16383);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 11; ++x) {
            ASSERT_EQ(pc.at(y, x), f.c) << y << "," << x;
            ASSERT_EQ(pb.at(y, x), f.b) << y << "," << x;
            ASSERT_EQ(pg.at(y, x), f.gruen) << y << "," << x;
        }
}

TEST(BMBinning, RowOperations)
{
    BMBinning b;
    Image in = testsupport::Positions(6, 10);
    Image out(2, 10, 0);
    CI2Matrix s = in.view(), t = out.view();
    EXPECT_EQ(b.ZeilenMittelung(s, t, 2), 1);
    EXPECT_EQ(b.ZeilenMittelung(s, t, 1), 1);
    ASSERT_EQ(b.ZeilenMittelung(s, t, 3), 0);
    for (int j = 0; j < 10; ++j) {
        EXPECT_EQ(out.at(0, j), 100 + j);
        EXPECT_EQ(out.at(1, j), 400 + j);
    }

    Image sub(3, 3, 0);
    CI2Matrix u = sub.view();
    EXPECT_EQ(b.Unterabtastung(s, u, 1, 1), 1);
    EXPECT_EQ(sub.samples, std::vector<uint16_t>(9, 0));
    ASSERT_EQ(b.Unterabtastung(s, u, 4, 2), 0);
    // q = 10 / 4 = 2 values a row from rows 0, 2, 4, written contiguously.
    const std::vector<uint16_t> expect = {0, 4, 200, 204, 400, 404, 0, 0, 0};
    EXPECT_EQ(sub.samples, expect);
}
