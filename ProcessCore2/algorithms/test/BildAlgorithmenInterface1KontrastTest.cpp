// Curvature smoothing, colour transforms and edge measures of the facade,
// reached through the interface, and the contrast kernels behind them.

#include "BildAlgorithmenInterface1.h"

#include "CKrmGltFilter000.h"
#include "GradientKernel.h"
#include "KontrastMass.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <memory>

using testsupport::Image;

namespace {

// Holds one interface object for the length of a test. The arrow operator hands out the base class
// pointer, so the calls below go through BildAlgorithmenInterface although the factory returns the
// derived type.
struct Facade {
    std::unique_ptr<BildAlgorithmenInterface1> impl{ErzeugeBildAlgorithmenInterface1(16383)};
    BildAlgorithmenInterface* operator->() { return impl.get(); }
};

} // namespace

// The four neighbours each differ by 1000, so their mean is 1000; times 100 over the pixel's own
// value plus 1 gives 100000. A 16-bit sample keeps 100000 - 65536 = 34464, so the result wraps and
// does not saturate.
TEST(KontrastMass, DarkPixelAmongBrightStoresLow16BitsOfPercentage)
{
    Image src(5, 5, 1000), dst(5, 5);
    src.at(2, 2) = 0;
    CI2Matrix s = src.view(), d = dst.view();
    Facade f;
    EXPECT_EQ(0, f->KantenMass(&s, &d, 3));
    EXPECT_EQ(34464, dst.at(2, 2)); // 1000 * 100 / 1 = 100000
    // Type 3 of the facade and the relative kernel at distance 1 must agree on the same pixel.
    EXPECT_EQ(0, KontrastMassRelativ(1, s, d));
    EXPECT_EQ(34464, dst.at(2, 2));
}

TEST(KontrastMass, FlatIsZeroAndBrightPixelWeighsNeighbourCounts)
{
    // The target starts at 9, so the zeros checked below must have been written by the kernel.
    Image flat(6, 7, 50), out(6, 7, 9);
    CI2Matrix s = flat.view(), d = out.view();
    EXPECT_EQ(0, KontrastMass(1, s, d));
    for (uint16_t v : out.samples)
        EXPECT_EQ(0, v);

    Image spot(5, 5, 0);
    spot.at(2, 2) = 1000;
    s = spot.view();
    Facade f;
    // Here d still views the 6 x 7 target of the flat run, while s already views the 5 x 5 spot.
    EXPECT_EQ(-1, f->KantenMass(&s, &d, 4)); // sizes differ: the kernel's refusal, nothing written
    EXPECT_EQ(0, out.at(0, 0));
    Image res(5, 5);
    d = res.view();
    EXPECT_EQ(0, f->KantenMass(&s, &d, 4));
    EXPECT_EQ(1000, res.at(2, 2));               // v >= 100: M itself
    // Below 100 the contrast is scaled up: the one differing neighbour gives 1000 / 4 = 250, times
    // 100 is 25000.
    EXPECT_EQ(1000 / 4 * 100, res.at(1, 2));     // four neighbours, v = 0
    Image edge(5, 5, 0);
    edge.at(0, 1) = 1000;
    s = edge.view();
    EXPECT_EQ(0, KontrastMass(1, s, d));
    EXPECT_EQ(1000 / 2 * 100, res.at(0, 0));     // corner: two neighbours
    // The division truncates before the multiplication: 1000 / 3 = 333, so the result is 33300 and
    // not 33333. Reordering the kernel's arithmetic would show here.
    EXPECT_EQ(1000 / 3 * 100, res.at(0, 2));     // border: three neighbours
}

TEST(KontrastMass, RefusalsLeaveTargetUntouched)
{
    Image src(4, 6, 10), dst(4, 6, 7), other(4, 5, 7);
    CI2Matrix s = src.view(), d = dst.view(), o = other.view();
    // One row for each refusal code. The images have 4 rows and 6 columns: distance 6 is too large
    // for both but answers -3, so the columns are judged before the rows; distance 4 still fits
    // the columns and answers -4.
    struct Fall {
        int d;
        CI2Matrix* t;
        int code;
    } faelle[] = {{1, &o, -1}, {0, &d, -2}, {6, &d, -3}, {4, &d, -4}};
    for (const Fall& f : faelle) {
        EXPECT_EQ(f.code, KontrastMass(f.d, s, *f.t)) << f.d;
        EXPECT_EQ(f.code, KontrastMassRelativ(f.d, s, *f.t)) << f.d;
    }
    Image row(1, 6), col(6, 1);
    CI2Matrix r = row.view(), c = col.view();
    // The neighbour kernel takes no distance but shares the codes: differing sizes give -1, a
    // single row -4, a single column -3.
    EXPECT_EQ(-1, KontrastMassNachbarn(s, o));
    EXPECT_EQ(-4, KontrastMassNachbarn(r, r));
    EXPECT_EQ(-3, KontrastMassNachbarn(c, c));
    for (uint16_t v : dst.samples)
        EXPECT_EQ(7, v);
}

TEST(KontrastMass, TwoByTwoNeighbourContrastUsesTwoNeighbours)
{
    // Every pixel of a 2 x 2 image is a corner with one neighbour across and one down. For (0, 0)
    // that is (10 + 40) / 2 = 25, for (0, 1) it is (10 + 20) / 2 = 15.
    Image src(2, 2), dst(2, 2);
    src.at(0, 1) = 10;
    src.at(1, 0) = 40;
    src.at(1, 1) = 30;
    CI2Matrix s = src.view(), d = dst.view();
    Facade f;
    EXPECT_EQ(0, f->KantenMass(&s, &d, 2));
    EXPECT_EQ(25, dst.at(0, 0));
    EXPECT_EQ(15, dst.at(0, 1));
    EXPECT_EQ(25, dst.at(1, 0));
    EXPECT_EQ(15, dst.at(1, 1));
}

// A distance over half of both sides leaves the middle pixels no
// neighbour at all: they measure no contrast, the rest as ever.
TEST(KontrastMass, PixelWithoutNeighboursMeasuresZero)
{
    // With distance 3 in 5 rows and 4 columns, (2, 1) would need column -2 or 4 and row -1 or 5.
    // The target starts at 7, so a skipped pixel would not pass as 0.
    Image src(5, 4), dst(5, 4, 7);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 4; ++x)
            src.at(y, x) = uint16_t(200 + 37 * y + 11 * x);
    CI2Matrix s = src.view(), d = dst.view();
    for (auto mass : {&KontrastMass, &KontrastMassRelativ}) {
        ASSERT_EQ(0, mass(3, s, d));
        EXPECT_EQ(0, dst.at(2, 1));
        EXPECT_EQ(0, dst.at(2, 2));
        // Only (0, 3) across and (3, 0) down.
        const int m = (3 * 11 + 3 * 37) / 2;
        // The mean is (33 + 111) / 2 = 72, which KontrastMass returns unscaled because the pixel's
        // 200 is not below 100. The relative form gives 7200 / 201 = 35.
        EXPECT_EQ(mass == &KontrastMass ? m : m * 100 / 201, dst.at(0, 0));
        // Only (2, 3) across: row 2 has no row at distance 3.
        EXPECT_EQ(mass == &KontrastMass ? 3 * 11 : 3 * 11 * 100 / (200 + 74 + 1), dst.at(2, 0));
    }
}

TEST(KontrastMass, SameBytesOnOneAndFourThreads)
{
    Image src = testsupport::Noisy(300, 77, 200, 180, 5);
    Image a(300, 77), b(300, 77);
    CI2Matrix s = src.view(), da = a.view(), db = b.view();
    for (int d : {1, 3}) {
        omp_set_num_threads(1);
        EXPECT_EQ(0, KontrastMass(d, s, da));
        omp_set_num_threads(4);
        EXPECT_EQ(0, KontrastMass(d, s, db));
        EXPECT_EQ(a.samples, b.samples) << d;
    }
    // The thread count outlives the test, so it is set back for those that follow.
    omp_set_num_threads(omp_get_num_procs());
}

// Types 2 to 4 of the edge measure in place: the same bytes as measuring
// into a separate image, on one thread and on eight, run after run.
TEST(KontrastMass, InPlaceMeasuresTheSourceAsItWas)
{
    Image src = testsupport::Noisy(600, 700, 200, 180, 9);
    Facade f;
    for (int typ : {2, 3, 4}) {
        // The reference comes from one thread and a separate target, where no result can overwrite
        // a source pixel that is still needed.
        Image getrennt(600, 700);
        CI2Matrix s = src.view(), g = getrennt.view();
        omp_set_num_threads(1);
        ASSERT_EQ(0, f->KantenMass(&s, &g, typ));
        // Eight threads run three times because a clash between neighbouring rows need not show in
        // a single run.
        for (int threads : {1, 8, 8, 8}) {
            omp_set_num_threads(threads);
            // A new copy for each round, since the call overwrites its own source.
            Image bild = src;
            CI2Matrix b = bild.view();
            ASSERT_EQ(0, f->KantenMass(&b, &b, typ));
            ASSERT_EQ(getrennt.samples, bild.samples) << "type " << typ << ", " << threads << " threads";
        }
    }
    omp_set_num_threads(omp_get_num_procs());
}

TEST(BildAlgorithmenKontrast, EdgeMeasureTypesReachTheirKernels)
{
    Image src = testsupport::Noisy(12, 14, 500, 400, 3);
    CI2Matrix s = src.view();
    Facade f;
    // Both helpers start their targets at 1, so pixels that a kernel leaves alone compare equal as
    // well.
    auto viaOp = [&](int typ) {
        Image out(12, 14, 1);
        CI2Matrix o = out.view();
        EXPECT_EQ(0, f->KantenMass(&s, &o, typ));
        return out.samples;
    };
    auto direct = [&](int (*k)(const CI2Matrix&, CI2Matrix&)) {
        Image out(12, 14, 1);
        CI2Matrix o = out.view();
        k(s, o);
        return out.samples;
    };
    EXPECT_EQ(direct(GradientenBetrag), viaOp(0));
    // Type 7 has no kernel of its own and lands on the same one as type 0.
    EXPECT_EQ(direct(GradientenBetrag), viaOp(7));
    EXPECT_EQ(direct(GradientenBetragBM), viaOp(1));
    EXPECT_EQ(direct(GradientDiagonal), viaOp(5));
    EXPECT_EQ(direct(KontrastMassNachbarn), viaOp(2));

    // The flag selects KreuzMass or DiagonalMass; in both, type 1 is the harmonic form, and the
    // other types tried here give the plain one.
    auto viaPair = [&](int typ, bool kreuz) {
        Image out(12, 14, 1);
        CI2Matrix o = out.view();
        EXPECT_EQ(0, kreuz ? f->KreuzMass(&s, &o, typ) : f->DiagonalMass(&s, &o, typ));
        return out.samples;
    };
    EXPECT_EQ(direct(KruemmungHVHarmonisch), viaPair(1, true));
    EXPECT_EQ(direct(KruemmungHV), viaPair(0, true));
    EXPECT_EQ(direct(KruemmungDiagonalHarmonisch), viaPair(1, false));
    EXPECT_EQ(direct(KruemmungDiagonal), viaPair(2, false));
}

TEST(BildAlgorithmenKontrast, CurvatureOffsetTypesPickTheirFilters)
{
    Image src = testsupport::Noisy(20, 24, 2000, 1500, 9);
    CI2Matrix s = src.view();
    Facade f;
    auto viaOp = [&](int typ) {
        Image out(20, 24);
        CI2Matrix o = out.view();
        EXPECT_EQ(0, f->KruemmungsGlaettungMitOffset(40, &s, &o, typ));
        return out.samples;
    };
    // Takes a temporary filter through its base class, so one helper serves the different filter
    // types.
    auto direct = [&](CKrmGltFilter000&& filter) {
        Image out(20, 24);
        CI2Matrix o = out.view();
        filter.Filterung(&s, &o);
        return out.samples;
    };
    const auto f006 = direct(CKrmGltFilter006{40});
    EXPECT_EQ(f006, viaOp(0));
    EXPECT_EQ(f006, viaOp(2));
    EXPECT_EQ(direct(CKrmGltFilter008{40}), viaOp(1));
    // Without this inequality the checks above would also pass if the offset were ignored on both
    // sides.
    EXPECT_NE(f006, direct(CKrmGltFilter006{1})); // the offset reaches the filter

    Image out(20, 24);
    CI2Matrix o = out.view();
    EXPECT_EQ(0, f->KruemmungsGlaettungVarianten(&s, &o, 4));
    EXPECT_EQ(direct(CKrmGltFilter007{}), out.samples);
    EXPECT_EQ(0, f->KruemmungsGlaettungVarianten(&s, &o, 9));
    EXPECT_EQ(direct(CKrmGltFilter002{}), out.samples);
}

TEST(BildAlgorithmenKontrast, ColourTransformsRoundTripThroughTheirPositions)
{
    Image p(2, 3, 1000), q(2, 3, 2000), r(2, 3, 3000);
    CI2Matrix a = p.view(), b = q.view(), c = r.view();
    CBereich ganz = testsupport::Region(0, 0, 1, 2);
    Facade f;
    EXPECT_EQ(0, f->GegenfarbenBilden(&ganz, &a, &b, &c, 16383));
    // Shows that the forward transform changed the planes in place; otherwise the round trip would
    // prove nothing.
    EXPECT_NE(1000, p.at(0, 0));
    EXPECT_EQ(0, f->GegenfarbenZurueck(&ganz, &a, &b, &c, 16383));
    EXPECT_EQ(1000, p.at(1, 2));
    EXPECT_EQ(2000, q.at(1, 2));
    EXPECT_EQ(3000, r.at(1, 2));

    Image x(1, 1, 100), y(1, 1, 100), z(1, 1, 100);
    a = x.view(), b = y.view(), c = z.view();
    EXPECT_EQ(0, f->Chromatizitaet(&a, &b, &c, 32767));
    // The share of x in the sum, scaled to 32767: 100 * 32767 / 300 = 10922 after truncation. That
    // lost fraction is why the way back is allowed to miss by 1.
    EXPECT_EQ(10922, x.at(0, 0));
    EXPECT_EQ(100, y.at(0, 0));
    EXPECT_EQ(10922, z.at(0, 0));
    EXPECT_EQ(0, f->ChromatizitaetZurueck(&a, &b, &c, 32767));
    EXPECT_NEAR(100, x.at(0, 0), 1);
}

TEST(BildAlgorithmenKontrast, BayerMarkingReportsKernelResult)
{
    Image bayer(4, 4, 500);
    CI2Matrix m = bayer.view();
    const double grau[3] = {1, 1, 1};
    Facade f;
    // The 1 is the kernel's own result handed through, not an error code. Marking flips the mask
    // bits, 500 ^ 0xff = 267, so clearing with the same mask restores 500.
    EXPECT_EQ(1, f->FarbMarkierungBayer(0, &m, grau, 0xff, 5));
    EXPECT_EQ(500 ^ 0xff, bayer.at(3, 3));
    EXPECT_EQ(1, f->FarbMarkierungLoeschenBayer(0, &m, grau, 0xff, 5));
    EXPECT_EQ(500, bayer.at(3, 3));
}
