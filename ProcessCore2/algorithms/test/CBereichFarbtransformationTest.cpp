/*
 * Checks the in-place colour transforms of a region on three planes, and the preset filter
 * kernels. Samples are written through views and read back from the images they point into, so a
 * transform and its inverse run on the same views in sequence. Signed results are stored as
 * unsigned samples by adding an offset: M + 1 = 16384 for full differences, 8192 for halved ones.
 * The last two tests cover clipping, refused sizes and unknown presets, where the target must stay
 * as it was.
 */
#include "CBereich.h"
#include "Filterkerne.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using testsupport::Flat;
using testsupport::Image;

namespace {

struct Planes {
    Image p, q, r;
    Planes(int rows, int cols, uint16_t a, uint16_t b, uint16_t c) : p(Flat(rows, cols, a)), q(Flat(rows, cols, b)), r(Flat(rows, cols, c)) {}
    std::array<int, 3> At(int y, int x) const { return {p.at(y, x), q.at(y, x), r.at(y, x)}; }
};

CBereich_Offset Whole(int rows, int cols)
{
    CBereich_Offset b;
    // The order is left, top, right, bottom, and the bounds are inclusive, hence cols - 1 and rows
    // - 1. The last argument is the offset, 0 here.
    EXPECT_EQ(1, b.InitMitOffset(0, 0, cols - 1, rows - 1, 0));
    return b;
}

} // namespace

TEST(CBereichFarbtransformation, ColourDifferencesRoundTrip)
{
    const int M = 16383;
    Image a = Flat(2, 3, 100), ref = Flat(2, 3, 300), b = Flat(2, 3, 16383);
    CI2Matrix va = a.view(), vr = ref.view(), vb = b.view();
    const CBereich_Offset all = Whole(2, 3);
    EXPECT_EQ(all.DifferenzZurReferenz(va, vr, vb, M), 1);
    // 100 - 300 + 16384 = 16184. The sum is not reduced modulo 16384, as the next value, 32467,
    // shows.
    EXPECT_EQ(a.at(1, 2), 16184);
    EXPECT_EQ(b.at(0, 0), uint16_t(16383 - 300 + 16384));
    // Copied between the two directions, because the call below overwrites the differences in a
    // and b.
    Image a2 = a, b2 = b;
    CI2Matrix va2 = a2.view(), vb2 = b2.view();
    EXPECT_EQ(all.SummeMitReferenz(va, vr, vb, M), 1);
    EXPECT_EQ(a.at(0, 1), 100);
    EXPECT_EQ(b.at(1, 1), 16383);
    Image zero = Flat(2, 3, 0);
    CI2Matrix vz = zero.view();
    // With a reference of 0 the stored 16184 stands for -200, which no sample can hold, so the
    // inverse has to clamp it.
    all.SummeMitReferenz(va2, vz, vb2, M);
    EXPECT_EQ(a2.at(0, 0), 0) << "limited at 0";

    // Every sample 0 .. M survives the round trip against any reference.
    Image x(1, 8), y(1, 8), g(1, 8);
    const uint16_t xs[8] = {0, 1, 77, 8191, 8192, 16000, 16382, 16383};
    const uint16_t gs[8] = {16383, 0, 5000, 1, 16383, 200, 0, 9000};
    std::copy(xs, xs + 8, x.samples.begin());
    std::copy(xs, xs + 8, y.samples.begin());
    std::copy(gs, gs + 8, g.samples.begin());
    CI2Matrix vx = x.view(), vy = y.view(), vg = g.view();
    const CBereich_Offset row = Whole(1, 8);
    // The extremes fit into 16 bits: 0 against 16383 is stored as 1, and the largest possible
    // difference, 16383 against 0, as 32767.
    row.DifferenzZurReferenz(vx, vg, vy, M);
    row.SummeMitReferenz(vx, vg, vy, M);
    EXPECT_EQ(x.samples, std::vector<uint16_t>(xs, xs + 8));
    EXPECT_EQ(y.samples, std::vector<uint16_t>(xs, xs + 8));
}

TEST(CBereichFarbtransformation, ThreePlaneTransformsAndTheirInverses)
{
    const int M = 16383, m = 8192;
    const CBereich_Offset all = Whole(1, 1);
    {
        Planes s(1, 1, 1000, 2000, 3000);
        CI2Matrix p = s.p.view(), q = s.q.view(), r = s.r.view();
        EXPECT_EQ(all.GegenfarbenTransformation(p, q, r, M), 1);
        // 7692 = 8192 + (1000 - 2000) / 2. 7442 = 8192 + (1500 - 3000) / 2, where 1500 is the mean
        // of the first two samples. The middle plane is unchanged.
        EXPECT_EQ(s.At(0, 0), (std::array<int, 3>{7692, 2000, 7442}));
        all.GegenfarbenRuecktransformation(p, q, r, M);
        EXPECT_EQ(s.At(0, 0), (std::array<int, 3>{1000, 2000, 3000}));
    }
    struct Case {
        const char* name;
        int (CBereich::*op)(CI2Matrix&, CI2Matrix&, CI2Matrix&, int) const;
        std::array<int, 3> in, want;
    };
    // Halving drops the lowest bit: 1000 - 2001 = -1001 becomes -500, and doubling that gives 1001
    // instead of 1000. So this pair is exact only to one level. In the fifth row the mean is 500
    // and the deviations -400, -100 and 500 are halved.
    const Case cases[] = {
        {"HalbeDifferenzZurReferenz", &CBereich::HalbeDifferenzZurReferenz, {1000, 2001, 3000}, {m - 500, 2001, m + 499}},
        {"HalbeDifferenzZurueck", &CBereich::HalbeDifferenzZurueck, {m - 500, 2001, m + 499}, {1001, 2001, 2999}},
        {"HalbeDifferenzZurueck limits", &CBereich::HalbeDifferenzZurueck, {0, 100, 16383}, {0, 100, 16383}},
        {"AbweichungVomMittelwert grey", &CBereich::AbweichungVomMittelwert, {700, 700, 700}, {m, m, m}},
        {"AbweichungVomMittelwert", &CBereich::AbweichungVomMittelwert, {100, 400, 1000}, {m - 200, m - 50, m + 250}},
        {"PaarDifferenzen", &CBereich::PaarDifferenzen, {1000, 2000, 3000}, {m - 500, m - 1000, m + 500}},
    };
    for (const Case& c : cases) {
        Planes s(1, 1, uint16_t(c.in[0]), uint16_t(c.in[1]), uint16_t(c.in[2]));
        CI2Matrix p = s.p.view(), q = s.q.view(), r = s.r.view();
        EXPECT_EQ((all.*c.op)(p, q, r, M), 1) << c.name;
        EXPECT_EQ(s.At(0, 0), c.want) << c.name;
    }
    Planes s(1, 1, 100, 400, 1000);
    CI2Matrix p = s.p.view(), q = s.q.view(), r = s.r.view();
    // Magnitudes need no offset and are not halved, so this call takes no M: the distances from
    // the mean 500 are stored as they are.
    all.AbsAbweichungVomMittelwert(p, q, r);
    EXPECT_EQ(s.At(0, 0), (std::array<int, 3>{400, 100, 500}));
}

TEST(CBereichFarbtransformation, RegionIsCutToThePlanesAndMismatchesAreRefused)
{
    // A region from column -2 keeps its width of 4 from column 0; one that
    // reaches past the right edge stops at the last column.
    Planes s(3, 6, 1000, 2000, 3000);
    CI2Matrix p = s.p.view(), q = s.q.view(), r = s.r.view();
    CBereich left;
    EXPECT_EQ(1, left.Init(-2, 1, 1, 1));
    left.HalbeDifferenzZurReferenz(p, q, r, 16383);
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(s.p.at(1, x), x < 4 ? 8192 - 500 : 1000) << x;
    EXPECT_EQ(s.p.at(0, 0), 1000);
    CBereich right;
    EXPECT_EQ(1, right.Init(4, 2, 40, 20));
    right.HalbeDifferenzZurReferenz(p, q, r, 16383);
    EXPECT_EQ(s.p.at(2, 3), 1000);
    EXPECT_EQ(s.p.at(2, 5), 8192 - 500);

    Image small = Flat(3, 5, 9);
    CI2Matrix vs = small.view();
    // A copy of the planes after both regions were applied; p, q and r still point into s, so a
    // refused call that wrote anything would show up against it.
    const Planes before = s;
    EXPECT_EQ(right.GegenfarbenTransformation(p, vs, r, 16383), -1);
    CBereich_Offset off = Whole(3, 6);
    EXPECT_EQ(off.DifferenzZurReferenz(p, q, vs, 16383), -1);
    EXPECT_EQ(s.p.samples, before.p.samples);
    EXPECT_EQ(small.samples, Flat(3, 5, 9).samples);
}

TEST(Filterkerne, PresetsAreShiftedToStartAtOne)
{
    Image k3(3, 3, 0), k5(5, 5, 0);
    CI2Matrix v3 = k3.view(), v5 = k5.view();
    EXPECT_EQ(FilterkernFuellen(0, v3), 0);
    EXPECT_EQ(k3.samples, (std::vector<uint16_t>{1, 1, 1, 1, 10, 1, 1, 1, 1}));
    // A preset fills only a matrix of its own size. Preset 0 is 3 x 3, so the 5 x 5 target gets
    // status 1 and keeps its zeros.
    EXPECT_EQ(FilterkernFuellen(0, v5), 1);
    EXPECT_EQ(k5.samples, Image(5, 5, 0).samples);
    EXPECT_EQ(FilterkernFuellen(14, v3), 0);
    EXPECT_EQ(k3.samples, (std::vector<uint16_t>{8, 11, 14, 1, 11, 21, 8, 11, 14}));
    EXPECT_EQ(FilterkernFuellen(13, v5), 0);
    EXPECT_EQ(k5.at(0, 2), 7);
    EXPECT_EQ(k5.at(2, 2), 13);
    const Image before = k3;
    EXPECT_EQ(FilterkernFuellen(20, v3), 1);
    EXPECT_EQ(FilterkernFuellen(-1, v3), 1);
    EXPECT_EQ(k3.samples, before.samples);
    // Valid presets run from 0 to 19. Size 0 marks an unknown number, matching the status 1 that
    // filling gives for 20.
    for (int t = 0; t < 20; ++t) {
        const bool five = t == 1 || t == 4 || t == 5 || t == 7 || t == 12 || t == 13;
        EXPECT_EQ(FilterkernGroesse(t), five ? 5 : 3) << t;
    }
    EXPECT_EQ(FilterkernGroesse(20), 0);
}
