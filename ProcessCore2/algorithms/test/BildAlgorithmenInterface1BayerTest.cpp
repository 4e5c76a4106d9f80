// Bayer-preserving reductions and measure images of the facade, reached
// through the interface, and their kernels.

#include "BildAlgorithmenInterface1.h"

#include "BayerMessbilder.h"
#include "BayerReduktion.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

using testsupport::Image;

namespace {

// Owns one facade per test. The arrow operator hands out the base interface pointer, so the calls
// go through BildAlgorithmenInterface; kernels that are called by their own names bypass it.
struct Facade {
    std::unique_ptr<BildAlgorithmenInterface1> impl{ErzeugeBildAlgorithmenInterface1(16383)};
    BildAlgorithmenInterface* operator->() { return impl.get(); }
};

// Three planes prefilled with 9 and a C3I2Matrizen set up on their sample buffers, so results
// written through m are read from p. A copy of this struct would still have its m set up on the
// buffers of the first one, and resizing a plane's samples could leave m with a stale pointer.
struct Ebenen {
    Image p[3];
    C3I2Matrizen m;
    Ebenen(int rows, int cols) : p{Image(rows, cols, 9), Image(rows, cols, 9), Image(rows, cols, 9)}
    {
        m.Init(rows, cols, p[0].samples.data(), p[1].samples.data(), p[2].samples.data());
    }
};

} // namespace

TEST(BildAlgorithmenBayer, HalvingKernelsByType)
{
    Image src(4, 4), dst(2, 2);
    src.at(0, 0) = 12; // (0, 2), (2, 0), (2, 2) stay 0
    CI2Matrix s = src.view(), d = dst.view();
    Facade f;
    EXPECT_EQ(0, f->HalbierenBayer(0, &s, &d, 0));
    // The lone 12 at the block's corner comes out as 6, so that sample carries half the weight
    // under type 0 as well.
    EXPECT_EQ(6, dst.at(0, 0));
    EXPECT_EQ(0, f->HalbierenBayer(0, &s, &d, 2));
    EXPECT_EQ(6, dst.at(0, 0)); // 8 * 12 >> 4

    // Weighted halving from (0, 0) checks nothing in its design: a source of
    // odd width and a small target may only take the blocks that fit.
    Image ungerade(6, 7, 100), klein(3, 2, 5);
    CI2Matrix u = ungerade.view(), k = klein.view();
    EXPECT_EQ(0, f->HalbierenBayer(0, &u, &k, 2));
    EXPECT_EQ((std::vector<uint16_t>{100, 100, 100, 100, 5, 5}), klein.samples);

    Image kurz(1, 4);
    CI2Matrix ku = kurz.view();
    // One row holds no 4 x 4 block, which the kernels answer with -2.
    EXPECT_EQ(-2, BayerHalbierenZwoelftel(0, ku, d));
    EXPECT_EQ(-2, BayerHalbierenGewichtetPhase(2, ku, d));
}

TEST(BildAlgorithmenBayer, HalvingSelectionByParity)
{
    // Positions: sample (r, c) holds 100 r + c.
    Image src = testsupport::Positions(4, 4);
    Image dst(2, 2);
    CI2Matrix s = src.view(), d = dst.view();
    Facade f;
    EXPECT_EQ(0, f->HalbierenAuswahlBayer(1, 0, 0, &s, &d)); // q = 1
    // Each target sample is picked from its own 2 x 2 cell of the source, and its value names the
    // place: 1, 3, 300 and 203 are (0, 1), (0, 3), (3, 0) and (2, 3). The last one sits at row 0,
    // column 1 of its cell, while q = 0 takes row 1, column 1 there.
    EXPECT_EQ((std::vector<uint16_t>{1, 3, 300, 203}), dst.samples);
    EXPECT_EQ(0, f->HalbierenAuswahlBayer(0, 0, 0, &s, &d)); // q = 0
    EXPECT_EQ((std::vector<uint16_t>{0, 2, 200, 303}), dst.samples);
}

TEST(BildAlgorithmenBayer, QuarterKernelsKeepFlatAndRefuseShortSources)
{
    Image src(16, 16, 1000), dst(4, 4, 7);
    CI2Matrix s = src.view(), d = dst.view();
    Facade f;
    for (int typ : {0, 1, 2}) {
        // The target is refilled for each type, since the 1000s of the previous type would hide
        // samples the next kernel leaves out.
        dst.samples.assign(16, 7);
        EXPECT_EQ(0, f->ViertelBayer(0, &s, &d, typ));
        EXPECT_EQ(std::vector<uint16_t>(16, 1000), dst.samples) << typ;
    }
    Image mosaik = testsupport::Positions(9, 10);
    Image z(2, 2);
    CI2Matrix m = mosaik.view(), zm = z.view();
    EXPECT_EQ(0, f->ViertelBayerBereich(0, 1, 2, &m, &zm, 2));
    // Type 2 takes the corners of an 8 x 8 block. The region starts at (1, 2), so the corners are
    // rows 1 and 8 and columns 2 and 9, and the block just fits into 9 x 10.
    EXPECT_EQ((std::vector<uint16_t>{102, 109, 802, 809}), z.samples);

    Image kurz(7, 16);
    CI2Matrix k = kurz.view();
    Image t(2, 4, 3);
    CI2Matrix tm = t.view();
    // A quarter block spans eight rows, and this source has seven.
    EXPECT_EQ(-1, BayerViertelGefiltert(k, tm));
    EXPECT_EQ(-2, BayerViertelGefiltertBereich(0, 1, s, tm)); // 1 + 16 > 16
    EXPECT_EQ(std::vector<uint16_t>(8, 3), t.samples);
}

TEST(BildAlgorithmenBayer, BlackLevelHalvingAndQuartering)
{
    struct Fall {
        uint16_t wert;
        // The result is four times the signal above black, set on a doubled black level: 4 * (100
        // - 64) + 128 = 272. A sample at black level, 64, therefore lands exactly on the new
        // level, 128.
        uint16_t erwartet;
    } faelle[] = {{64, 128}, {100, 272}};
    Facade f;
    for (const Fall& c : faelle) {
        Image src(16, 16, c.wert), dst(8, 8);
        CI2Matrix s = src.view(), d = dst.view();
        // The black level is passed in and rewritten by the call, so it has to start at 64 again
        // for each case.
        int schwarz = 64;
        EXPECT_EQ(0, f->HalbierenSchwarzBayer(16383, &schwarz, &s, &d, 0));
        EXPECT_EQ(128, schwarz);
        EXPECT_EQ(std::vector<uint16_t>(64, c.erwartet), dst.samples) << c.wert;
    }
    // Inner blocks take their neighbours from the blocks around them.
    Image rampe = testsupport::Ramp(16, 16, 100, 0, 8), halb(8, 8);
    CI2Matrix r = rampe.view(), h = halb.view();
    int null = 0;
    EXPECT_EQ(0, BayerHalbierenOffset(65535, &null, r, h));
    // The ramp rises by 8 per column, so columns 0 and 2 hold 100 and 116. The weights add up to
    // 12 * 100 + 4 * 116 = 1664, and a sixteenth of that times the gain of 4 is 416.
    EXPECT_EQ(416, halb.at(0, 0)); // outer block: 9, 3, 3, 1 of 100 and 116
    // Columns 2, 4 and 6 hold 116, 132 and 148: (116 + 4 * 132 + 3 * 148) / 8 = 136, and four
    // times that is 544.
    EXPECT_EQ(544, halb.at(2, 2)); // inner: columns 2, 4, 6 weighted 1, 4, 3

    Image src(8, 8, 100), dst(2, 2);
    CI2Matrix s = src.view(), d = dst.view();
    int schwarz = 10;
    EXPECT_EQ(0, f->ViertelSchwarzBayer(16383, &schwarz, &s, &d, 0));
    EXPECT_EQ(40, schwarz);
    // Quartering is two halvings in a row. The first gives 4 * (100 - 10) + 20 = 380 at black 20,
    // the second 4 * (380 - 20) + 40 = 1480 at black 40, which is the value this expression
    // yields.
    EXPECT_EQ(4 * (400 - 20) - 40, dst.at(1, 1));
}

TEST(BildAlgorithmenBayer, DifferencesFillTheUnpairedColumns)
{
    Image src = testsupport::Ramp(2, 10, 50, 0, 10);
    Image dst(2, 10);
    CI2Matrix s = src.view(), d = dst.view();
    Facade f;
    EXPECT_EQ(0, f->DifferenzX(1000, 3, &s, &d));
    // The first argument is an offset that keeps falling slopes representable in unsigned samples:
    // 1000 + (80 - 50) = 1030. Columns 7 to 9 have no partner three to the right and receive the
    // bare offset.
    EXPECT_EQ(1030, dst.at(1, 0));
    for (int x = 7; x < 10; ++x)
        EXPECT_EQ(1000, dst.at(0, x));
    // A negative distance pairs with the left, so now columns 0 to 2 are the unpaired ones, and
    // column 3 gives 1000 + 50 - 80 = 970.
    EXPECT_EQ(0, HorizontaleDifferenz(1000, -3, s, d));
    EXPECT_EQ(1000, dst.at(0, 2));
    EXPECT_EQ(970, dst.at(0, 3));
    EXPECT_EQ(0, HorizontaleZweiteDifferenz(5, 2, s, d));
    EXPECT_EQ(5, dst.at(0, 1));
    EXPECT_EQ(5, dst.at(0, 5)); // a ramp has no second difference
    EXPECT_EQ(0, HorizontaleDifferenz(0, 2, s, d));
    EXPECT_EQ(20, dst.at(0, 4));
    // -100 + 10 is below zero and must not wrap to a large sample.
    EXPECT_EQ(0, HorizontaleDifferenz(-100, 1, s, d)); // limited at 0
    EXPECT_EQ(0, dst.at(0, 0));

    const auto vorher = dst.samples;
    // These distances reach past the image: 11 of 10 columns, 6 to both sides of a column, 3 of 2
    // rows. The refusal has to come before the first write, which the comparison with the saved
    // samples shows.
    EXPECT_EQ(-1, HorizontaleDifferenz(0, 11, s, d));
    EXPECT_EQ(-1, HorizontaleZweiteDifferenz(0, 6, s, d));
    EXPECT_EQ(-1, VertikaleDifferenz(0, 3, s, d));
    EXPECT_EQ(vorher, dst.samples);
    EXPECT_EQ(0, VertikaleDifferenz(7, 1, s, d));
    EXPECT_EQ(7, dst.at(1, 3));
}

TEST(BildAlgorithmenBayer, BinningKindsBlackLevelAndSaturation)
{
    Image src(4, 4, 1000), dst(2, 2);
    CI2Matrix s = src.view(), d = dst.view();
    Facade f;
    EXPECT_EQ(0, f->BinningSchwarzBayer(2, 0, 1, 1, 64, 0, 0, &s, &d));
    // Summing n cells also sums n black levels, so n - 1 are taken off and one remains: 3 * 64 =
    // 192 for four cells, 64 for two.
    EXPECT_EQ(std::vector<uint16_t>(4, 4000 - 192), dst.samples);
    EXPECT_EQ(0, f->BinningSchwarzBayer(2, 0, 1, 4, 64, 0, 0, &s, &d)); // two summed cells
    EXPECT_EQ(std::vector<uint16_t>(4, 2000 - 64), dst.samples);
    EXPECT_EQ(0, f->BinningBayer(2, 0, 7, 7, 0, 0, &s, &d)); // first cell only
    EXPECT_EQ(std::vector<uint16_t>(4, 1000), dst.samples);

    Image hell(4, 4, 30000);
    CI2Matrix h = hell.view();
    EXPECT_EQ(0, f->BinningBayer(2, 0, 1, 1, 0, 0, &h, &d));
    EXPECT_EQ(std::vector<uint16_t>(4, 65535), dst.samples); // saturated, not wrapped

    Image pos = testsupport::Positions(6, 6), z(2, 2);
    CI2Matrix p = pos.view(), zm = z.view();
    EXPECT_EQ(0, f->ZellenAuswahlBayer(2, 2, 2, &p, &zm));
    // Starting at (2, 2), the selection keeps a whole 2 x 2 cell together, so the four phases stay
    // in their places in the target.
    EXPECT_EQ((std::vector<uint16_t>{202, 203, 302, 303}), z.samples);
    EXPECT_EQ(0, f->BinningMittelBayer(2, 0, 0, &p, &zm));
    EXPECT_EQ((std::vector<uint16_t>{101, 102, 201, 202}), z.samples); // (0 + 2 + 200 + 202) / 4, ...
    // A factor of 1 is refused as an argument, -1. Below, a start at row 5 of 6 leaves no room for
    // a block, -2.
    EXPECT_EQ(-1, BayerZellenAuswahl(1, 0, 0, p, zm));
    EXPECT_EQ(-2, BayerBinningMittelwert(2, 5, 0, p, zm));
}

TEST(BildAlgorithmenBayer, ColourShiftPullsTowardsNextCells)
{
    Image bild(4, 4, 100);
    bild.at(0, 3) = 500;
    bild.at(3, 0) = 900;
    bild.at(3, 3) = 300;
    // The shift works in place, so the refusal with factor 1 needs a copy to compare against.
    const Image vorher = bild;
    CI2Matrix m = bild.view();
    Facade f;
    EXPECT_EQ(-1, BayerFarbVerschiebung(1, m));
    EXPECT_EQ(vorher.samples, bild.samples);
    EXPECT_EQ(0, f->FarbVerschiebungBayer(2, &m));
    EXPECT_EQ(100, bild.at(0, 0));
    // A sample moves three quarters of the way to the sample of the same phase in the next cell:
    // (0, 1) looks right to (0, 3), (1, 0) down to (3, 0), (1, 1) diagonally to (3, 3). The
    // results are 400, 700 and 250.
    EXPECT_EQ((3 * 500 + 100) / 4, bild.at(0, 1));
    EXPECT_EQ((3 * 900 + 100) / 4, bild.at(1, 0));
    EXPECT_EQ((3 * 300 + 100) / 4, bild.at(1, 1));
    EXPECT_EQ(500, bild.at(0, 3)); // no cell to its right
}

TEST(BildAlgorithmenBayer, ThirdsRepeatTheLastCell)
{
    Image src(6, 6, 30), dst(4, 3, 1);
    src.at(0, 0) = 300;
    CI2Matrix s = src.view(), d = dst.view();
    Facade f;
    EXPECT_EQ(0, f->DrittelBayer(0, &s, &d));
    // A 6 x 6 block becomes one 2 x 2 cell, each sample being the mean of nine of its own phase.
    // The 300 at (0, 0) counts for that phase alone: 540 / 9 = 60.
    EXPECT_EQ((30 * 8 + 300) / 9, dst.at(0, 0));
    EXPECT_EQ(30, dst.at(1, 1));
    // The 4 x 3 target is larger than the one cell. The repeat goes back two rows or columns, not
    // one, so that the phases keep alternating.
    EXPECT_EQ(dst.at(0, 0), dst.at(2, 2)); // row and column beyond the cell repeat it
    EXPECT_EQ(dst.at(1, 0), dst.at(3, 0));
}

TEST(BildAlgorithmenBayer, ActivityOfFlatAndSpot)
{
    Image flach(8, 8, 500), aus(8, 8, 3);
    CI2Matrix s = flach.view(), a = aus.view();
    Facade f;
    for (int typ : {0, 1, 2, 3}) {
        EXPECT_EQ(0, f->AktivitaetBayer(0, &s, &a, typ));
        EXPECT_EQ(std::vector<uint16_t>(64, 0), aus.samples) << typ;
    }
    // Phase 0: A where row + column is odd.
    Image spot(8, 8, 0);
    spot.at(3, 4) = 400;
    s = spot.view();
    EXPECT_EQ(0, f->AktivitaetBayer(0, &s, &a, 3));
    // One of the four diagonal differences is 400, and 400 >> 2 is 100.
    EXPECT_EQ(100, aus.at(2, 3)); // diagonal neighbour, an A pixel
    EXPECT_EQ(100, aus.at(4, 5));
    EXPECT_EQ(200, aus.at(3, 3)); // direct neighbour, a B pixel: (|R - D| + |R - U|) >> 2
    EXPECT_EQ(400, aus.at(3, 4)); // four diagonal differences of 400, >> 2
    EXPECT_EQ(0, aus.at(0, 4));
    // An empty source answers 1, a target of another size 2.
    EXPECT_EQ(1, BayerAktivitaetOben(0, CI2Matrix{}, a));
    Image klein(8, 7);
    CI2Matrix k = klein.view();
    EXPECT_EQ(2, BayerAktivitaetMittel(0, s, k));

    Ebenen drei(8, 8);
    EXPECT_EQ(0, f->DiagonalMasseBayer(0, &s, &drei.m));
    // (3, 4) is the lower right neighbour of (2, 3): (0 + 400) >> 1 = 200. The third plane does
    // not see it from there and holds 0 in place of the fill of 9.
    EXPECT_EQ(200, drei.p[0].at(2, 3)); // main diagonal: (|UL - c| + |DR - c|) >> 1
    EXPECT_EQ(0, drei.p[2].at(2, 3));
    EXPECT_EQ(0, drei.p[1].at(0, 0));
}

TEST(BildAlgorithmenBayer, GreenWeightedAndDirectionParts)
{
    Image src(6, 6, 0), guide(6, 6, 50), dst(6, 6, 1);
    src.at(2, 1) = 40;
    src.at(2, 3) = 80;
    src.at(1, 2) = 120;
    src.at(3, 2) = 160;
    CI2Matrix s = src.view(), g = guide.view(), d = dst.view();
    Facade f;
    // Phase 1: (2, 2) has row + column even, an A pixel; use phase 0 so it
    // is B and takes the plain mean under a flat guide.
    EXPECT_EQ(0, f->GruenGewichtetBayer(0, &s, &g, &d));
    // The four direct neighbours average (40 + 80 + 120 + 160) / 4 = 100.
    EXPECT_EQ(100, dst.at(2, 2));
    EXPECT_EQ(40, dst.at(2, 1)); // A: the source
    EXPECT_EQ(0, dst.at(0, 0));
    // A small change towards the left weighs that side most: M = 30,
    // w = (30 - 1) / 3 + 1 = 10 on the left, 1 elsewhere.
    guide.at(2, 3) = 80;
    guide.at(2, 1) = 53;
    EXPECT_EQ(0, f->GruenGewichtetBayer(0, &s, &g, &d));
    // The neighbours above and below equal the centre in the guide, and yet they weigh 1 like the
    // right one; the small but non-zero change on the left earns the 10. The weights sum to 13,
    // and 760 / 13 is cut to 58.
    EXPECT_EQ((40 * 10 + 80 + 120 + 160) / 13, dst.at(2, 2));
    Image falsch(6, 5);
    CI2Matrix fm = falsch.view();
    // The code tells which image has the wrong size: 2 for the guide, 3 for the target.
    EXPECT_EQ(2, BayerGruenGewichtet(0, s, fm, d));
    EXPECT_EQ(3, BayerGruenGewichtet(0, s, g, fm));

    Image r = testsupport::Ramp(5, 5, 0, 10, 0); // rising downwards
    CI2Matrix rm = r.view();
    Ebenen drei(5, 5);
    EXPECT_EQ(0, f->RichtungsAnteilBilder(1, &rm, &drei.m, 0));
    EXPECT_EQ(0, drei.p[0].at(2, 2));
    EXPECT_EQ(10, drei.p[2].at(2, 2));
    // Inside, the difference over two rows is 20 and is halved to 10. Row 0 has just the neighbour
    // below, whose difference is already 10.
    EXPECT_EQ(10, drei.p[2].at(0, 2)); // one-sided, not halved
    EXPECT_EQ(-3, RichtungsAnteile(5, rm, drei.m));
    int teile[3];
    RichtungsAufteilungHalb(-7, 1, teile);
    EXPECT_EQ(0, teile[0]);
    EXPECT_EQ(3, teile[1]);
    EXPECT_EQ(1, teile[2]);
}

TEST(BildAlgorithmenBayer, SameBytesOnOneAndFourThreads)
{
    Image src = testsupport::Noisy(400, 96, 2000, 1800, 6);
    CI2Matrix s = src.view();
    // Runs three kernels with the given thread count and strings their targets together, so that
    // one comparison covers them. The setting is global to later parallel regions, which is why
    // the test sets it to the processor count at the end.
    auto lauf = [&](int threads) {
        omp_set_num_threads(threads);
        Image a(400, 96), b(100, 24), c(200, 48);
        CI2Matrix am = a.view(), bm = b.view(), cm = c.view();
        EXPECT_EQ(0, BayerAktivitaetDiagonal(2, s, am));
        EXPECT_EQ(0, BayerViertelGefiltert(s, bm));
        // Has to be set anew in each run, because the halving overwrites it and a second run would
        // otherwise start from another black level.
        int schwarz = 30;
        EXPECT_EQ(0, BayerHalbierenOffset(16383, &schwarz, s, cm));
        std::vector<uint16_t> alle = a.samples;
        alle.insert(alle.end(), b.samples.begin(), b.samples.end());
        alle.insert(alle.end(), c.samples.begin(), c.samples.end());
        return alle;
    };
    const auto eins = lauf(1);
    const auto vier = lauf(4);
    omp_set_num_threads(omp_get_num_procs());
    EXPECT_EQ(eins, vier);
}

// A reduction answers 0 only with its whole target written; a target or
// source no block fits, or an argument the kernel refuses, is answered with
// the kernel's code and leaves the target (and the black level) as it was.
TEST(BildAlgorithmenBayer, RefusedReductionsAnswerTheirCodeAndKeepTheTarget)
{
    using Op = std::function<int(BildAlgorithmenInterface*, const CI2Matrix*, CI2Matrix*, int*)>;
    // One row per call: the operation, rows and columns of source and target, and the expected
    // code. The int pointer carries the black level and is ignored by operations without one. Most
    // refusals use a 3 x 4 source, one row short of the 4 x 4 block that halving and binning by 2
    // need.
    const struct {
        const char* name;
        Op op;
        int sz, ss, dz, ds; // source and target sizes
        int code;
    } faelle[] = {
        {"cell selection", [](auto f, auto s, auto d, int*) { return f->ZellenAuswahlBayer(2, 0, 0, s, d); }, 16, 16, 4,
         4, 0},
        {"cell selection, 3 x 4", [](auto f, auto s, auto d, int*) { return f->ZellenAuswahlBayer(2, 0, 0, s, d); }, 3,
         4, 2, 2, -2},
        {"binning mean", [](auto f, auto s, auto d, int*) { return f->BinningMittelBayer(2, 0, 0, s, d); }, 16, 16, 4,
         4, 0},
        {"binning mean, 3 x 4", [](auto f, auto s, auto d, int*) { return f->BinningMittelBayer(2, 0, 0, s, d); }, 3, 4,
         2, 2, -2},
        {"binning mean, factor 1", [](auto f, auto s, auto d, int*) { return f->BinningMittelBayer(1, 0, 0, s, d); },
         16, 16, 4, 4, -1},
        {"binning", [](auto f, auto s, auto d, int*) { return f->BinningBayer(2, 0, 4, 4, 0, 0, s, d); }, 16, 16, 4, 4,
         0},
        {"binning, 3 x 4", [](auto f, auto s, auto d, int*) { return f->BinningBayer(2, 0, 4, 4, 0, 0, s, d); }, 3, 4,
         2, 2, -2},
        {"binning with black", [](auto f, auto s, auto d, int*) { return f->BinningSchwarzBayer(2, 0, 1, 1, 10, 0, 0, s, d); },
         3, 4, 2, 2, -2},
        {"halving selection", [](auto f, auto s, auto d, int*) { return f->HalbierenAuswahlBayer(0, 0, 0, s, d); }, 8, 8,
         4, 4, 0},
        {"halving selection, 3 x 4",
         [](auto f, auto s, auto d, int*) { return f->HalbierenAuswahlBayer(0, 0, 0, s, d); }, 3, 4, 2, 2, -2},
        {"halving twelfths", [](auto f, auto s, auto d, int*) { return f->HalbierenBayer(0, s, d, 0); }, 8, 8, 4, 4, 0},
        {"halving twelfths, 3 x 4", [](auto f, auto s, auto d, int*) { return f->HalbierenBayer(0, s, d, 0); }, 3, 4,
         2, 2, -2},
        {"halving by phase, 3 x 4", [](auto f, auto s, auto d, int*) { return f->HalbierenBayer(1, s, d, 1); }, 3, 4, 2,
         2, -2},
        {"halving weighted", [](auto f, auto s, auto d, int*) { return f->HalbierenBayer(0, s, d, 2); }, 8, 8, 4, 4, 0},
        {"halving weighted, 3 x 4", [](auto f, auto s, auto d, int*) { return f->HalbierenBayer(0, s, d, 2); }, 3, 4,
         2, 2, -2},
        {"halving weighted, one-row target", [](auto f, auto s, auto d, int*) { return f->HalbierenBayer(0, s, d, 2); },
         8, 8, 1, 4, -2},
        {"thirds", [](auto f, auto s, auto d, int*) { return f->DrittelBayer(0, s, d); }, 12, 12, 4, 4, 0},
        {"thirds, 5 x 5", [](auto f, auto s, auto d, int*) { return f->DrittelBayer(0, s, d); }, 5, 5, 2, 2, -2},
        {"quarter filtered", [](auto f, auto s, auto d, int*) { return f->ViertelBayer(0, s, d, 0); }, 16, 16, 4, 4, 0},
        {"quarter filtered, 4 x 4", [](auto f, auto s, auto d, int*) { return f->ViertelBayer(0, s, d, 0); }, 4, 4, 2,
         2, -1},
        {"quarter corners, 16 x 4", [](auto f, auto s, auto d, int*) { return f->ViertelBayer(0, s, d, 2); }, 16, 4, 4,
         2, -2},
        {"quarter weighted, one-row target", [](auto f, auto s, auto d, int*) { return f->ViertelBayer(0, s, d, 1); },
         16, 16, 1, 4, -2},
        {"quarter region", [](auto f, auto s, auto d, int*) { return f->ViertelBayerBereich(0, 2, 2, s, d, 0); }, 18,
         18, 4, 4, 0},
        {"quarter region, past the source",
         [](auto f, auto s, auto d, int*) { return f->ViertelBayerBereich(0, 4, 0, s, d, 0); }, 18, 18, 4, 4, -1},
        {"halving with black", [](auto f, auto s, auto d, int* b) { return f->HalbierenSchwarzBayer(16383, b, s, d, 0); },
         8, 8, 4, 4, 0},
        {"halving with black, 3 x 4",
         [](auto f, auto s, auto d, int* b) { return f->HalbierenSchwarzBayer(16383, b, s, d, 0); }, 3, 4, 2, 2, -2},
        {"halving with black, simple, 3 x 4",
         [](auto f, auto s, auto d, int* b) { return f->HalbierenSchwarzBayer(16383, b, s, d, 1); }, 3, 4, 2, 2, -2},
        {"quartering with black", [](auto f, auto s, auto d, int* b) { return f->ViertelSchwarzBayer(16383, b, s, d, 0); },
         16, 16, 4, 4, 0},
        {"quartering with black, 4 x 8: the second pass has no block",
         [](auto f, auto s, auto d, int* b) { return f->ViertelSchwarzBayer(16383, b, s, d, 1); }, 4, 8, 2, 2, -2},
    };
    // A success requires that no sample still holds this value, so it must be one that the kernels
    // cannot produce from the sources used here.
    constexpr uint16_t kanarie = 0xBEEF;
    for (const auto& c : faelle) {
        SCOPED_TRACE(c.name);
        Facade f;
        Image src = testsupport::Noisy(c.sz, c.ss, 1000, 400, 3), dst(c.dz, c.ds, kanarie);
        CI2Matrix s = src.view(), d = dst.view();
        int schwarz = 10;
        EXPECT_EQ(c.op(f.impl.get(), &s, &d, &schwarz), c.code);
        const auto kanarien = std::count(dst.samples.begin(), dst.samples.end(), kanarie);
        if (c.code == 0) {
            EXPECT_EQ(kanarien, 0);
        } else {
            // A refusal halfway through would leave fewer of these than the target has samples.
            // The cast matches the signed type std::count returns.
            EXPECT_EQ(kanarien, std::ptrdiff_t(dst.samples.size()));
            // Matters most for quartering 4 x 8: the first halving fits and leaves 2 x 4, on which
            // the second finds no block. A level doubled to 20 on the way would show here. After a
            // success the level is legitimately changed, so it is not compared there.
            EXPECT_EQ(schwarz, 10);
        }
    }
}
