/*
 * Runs the facade's stages that rewrite three 16-bit planes and compares samples and frame
 * description with worked numbers or a reference. A test attaches its Planes through RgbI2Ein,
 * writes the black level to BildInOutInt[0], the maximum to BildInOutInt[2] and settings to the
 * BildKorrektur arrays, then calls a stage and reads the result from the same planes. Stages
 * change that description as well as the samples, so it has to be set again before a stage is
 * repeated on fresh input. Expected table values come from the facade's own tables, fetched after
 * the stage has run.
 */
#include "BildEntwicklungInterface1.h"
#include "EntwicklungsSpeicher.h"
#include "RalixInterpolationsInterface1.h"
#include "StufenTestHilfe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using stufentest::Facade;
using stufentest::Planes;
using BE = BildEntwicklungInterface1;

// One value through a stage: every plane holds v, the result is plane 0's.
struct Fall {
    // Narrowed to uint16_t when it is written into a plane, so it has to lie in 0 to 65535.
    int v;
    int erwartet;
};

// The range stretch with B = 64, W = 4095: s = 12, f = 4161; the black level
// goes to 0 and the maximum stays.
TEST(RGBTabellenStufen, RangeStretchMapsTheBlackLevelToZeroAndKeepsTheMaximum)
{
    // The product is rounded, not cut: (100 - 64) * 4161 / 4096 = 36.57 gives 37, and 4031 * 4161
    // / 4096 = 4094.97 gives 4095. 5000 would become about 5014 and is clamped to the maximum.
    const Fall faelle[] = {{0, 0}, {30, 0}, {64, 0}, {100, 37}, {4095, 4095}, {5000, 4095}};
    for (bool band : {false, true}) {
        BE& be = Facade(band ? 4 : 1);
        Planes p(64, 6);
        for (int i = 0; i < 6; ++i)
            for (int k = 0; k < 3; ++k)
                p.p[k][i] = uint16_t(faelle[i].v);
        // An output is attached too, but the checks read p: the stage has to leave its result in
        // the input planes.
        Planes aus(64, 6);
        be.RgbI2Ein = &p.bild;
        be.RgbI2Aus = &aus.bild;
        be.BildInOutInt[0] = 64;
        be.BildInOutInt[2] = 4095;
        EXPECT_EQ(0, band ? be.RGBOffsetKorrektur3Parallel(-1) : be.RGBOffsetKorrektur3(-1));
        for (int i = 0; i < 6; ++i)
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(faelle[i].erwartet, p.p[k][i]) << faelle[i].v << (band ? " in bands" : "");
        EXPECT_EQ(0, be.BildInOutInt[0]);
        EXPECT_EQ(4095, be.BildInOutInt[2]);
        // One log entry per band, so 4 shows that the parallel form really split the frame. The
        // exact count needs a log without earlier entries of this name.
        EXPECT_EQ(band ? 4 : 1, stufentest::Anzahl(*be.Zeitprotokoll, "DynamikbereichAnpassung"));
    }
}

// With B = W = 4095 the span W - B that the stretch divides by is 0. The stage still answers 0 and
// clears the black level, but 500 stays 500 instead of being clamped to 0 as a value below B.
TEST(RGBTabellenStufen, BlackLevelAtOrAboveTheMaximumChangesNoPixelButIsCleared)
{
    BE& be = Facade(1);
    Planes p(4, 4, 500);
    be.RgbI2Ein = &p.bild;
    be.BildInOutInt[0] = 4095;
    be.BildInOutInt[2] = 4095;
    EXPECT_EQ(0, be.RGBOffsetKorrektur3(-1));
    EXPECT_EQ(500, p.p[1][5]);
    EXPECT_EQ(0, be.BildInOutInt[0]);
}

TEST(RGBTabellenStufen, SubtractionClampsAtZero)
{
    // Plain subtraction without the stretch: 100 gives 36 here, not 37, and 4095 drops to 4031.
    const Fall faelle[] = {{30, 0}, {64, 0}, {100, 36}, {4095, 4031}};
    for (bool band : {false, true}) {
        BE& be = Facade(band ? 4 : 1);
        Planes p(40, 4);
        // The values sit in row 39, the last of 40, so a band split that stops short of the end of
        // the frame is noticed.
        for (int i = 0; i < 4; ++i)
            for (int k = 0; k < 3; ++k)
                p.p[k][std::size_t(39 * 4 + i)] = uint16_t(faelle[i].v);
        Planes aus(40, 4);
        be.RgbI2Ein = &p.bild;
        be.RgbI2Aus = &aus.bild;
        be.BildInOutInt[0] = 64;
        EXPECT_EQ(0, band ? be.RGBOffsetKorrektur2Parallel(-1) : be.RGBOffsetKorrektur2(-1));
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(faelle[i].erwartet, p.p[2][std::size_t(39 * 4 + i)]) << faelle[i].v;
        EXPECT_EQ(0, be.BildInOutInt[0]);
    }
}

// The headroom: 110 lifts planes, black level and maximum by g with the clamp
// W + g, 111 brings all three back; g <= 0 leaves everything as it is.
TEST(RGBTabellenStufen, GamutHeadroomIsAddedAndRemovedWithBlackLevelAndMaximum)
{
    BE& be = Facade(1);
    Planes p(2, 2);
    p.p[0] = {0, 100, 4000, 4095};
    // Assigning to the vector invalidates pointers into its buffer, so the plane pointer the stage
    // reads through is taken anew.
    p.bild.planes[0] = p.p[0].data();
    be.RgbI2Ein = &p.bild;
    be.BildInOutInt[0] = 64;
    be.BildInOutInt[2] = 4095;
    be.BildKorrekturInt[26] = 100;
    EXPECT_EQ(0, be.RGBAddColorGamut(-1));
    // The sample at the maximum shows the raised clamp: 4095 + 100 = 4195 survives, where a clamp
    // at the old maximum would lose the headroom.
    EXPECT_EQ((std::vector<uint16_t>{100, 200, 4100, 4195}), p.p[0]);
    EXPECT_EQ(4195, be.BildInOutInt[2]);
    EXPECT_EQ(164, be.BildInOutInt[0]);
    // Works on what the addition left behind: the headroom is still 100, and 4195 and 164 are the
    // levels it has to bring back to 4095 and 64.
    EXPECT_EQ(0, be.RGBSubColorGamut(-1));
    EXPECT_EQ((std::vector<uint16_t>{0, 100, 4000, 4095}), p.p[0]);
    EXPECT_EQ(4095, be.BildInOutInt[2]);
    EXPECT_EQ(64, be.BildInOutInt[0]);

    for (int g : {0, -5}) {
        be.BildKorrekturInt[26] = g;
        // The log is emptied first, so that a size of 0 at the end shows that none of the three
        // calls made an entry when there is no headroom.
        EXPECT_EQ(0, be.Zeitprotokoll->Reset());
        EXPECT_EQ(0, be.RGBAddColorGamut(-1));
        EXPECT_EQ(0, be.RGBSubColorGamut(-1));
        EXPECT_EQ(0, be.RGBLutTransformationColorGamut(1));
        EXPECT_EQ((std::vector<uint16_t>{0, 100, 4000, 4095}), p.p[0]);
        EXPECT_EQ(4095, be.BildInOutInt[2]);
        EXPECT_EQ(64, be.BildInOutInt[0]);
        EXPECT_EQ(0, be.Zeitprotokoll->Size());
    }
    // The facade is held by reference and outlives this test, so the headroom is put back to 0.
    be.BildKorrekturInt[26] = 0;
}

// An offset that would carry the maximum out of the 16-bit samples (or
// below 0) is refused with 2 like the gamut table stages refuse it: no
// sample wraps and the description stays.
TEST(RGBTabellenStufen, GamutOffsetBeyondTheSampleRangeIsRefused)
{
    // g = 2147483547 added to 16383 exceeds int itself, so the range test must not rely on a
    // wrapped sum. In the last case the maximum, 4195, would fit, and only the black level causes
    // the refusal. In the case ending at exactly 0, a black level of 64 below g = 16383 is no
    // reason to refuse.
    const struct {
        int g, W, B;
        bool addieren;
        int ergebnis;
    } faelle[] = {
        {50000, 16383, 64, true, 2},          // 16383 + 50000 > 65535
        {2147483647 - 100, 16383, 64, true, 2},
        {2147483647 - 100, 16383, 64, false, 2},
        {50000, 16383, 64, false, 2},          // below 0
        {49152, 16383, 64, true, 0},           // exactly 65535
        {16383, 16383, 64, false, 0},          // exactly 0
        {100, 4095, 2147483600, true, 2},      // the black level would leave int
    };
    BE& be = Facade(1);
    for (const auto& c : faelle) {
        SCOPED_TRACE(testing::Message() << c.g << (c.addieren ? " add" : " sub"));
        Planes p(1, 4);
        // The last sample equals W, so in the accepted cases it must land exactly where the
        // maximum does: 16383 + 49152 = 65535, or 16383 - 16383 = 0.
        p.p[0] = {0, 100, 16000, 16383};
        p.bild.planes[0] = p.p[0].data();
        be.RgbI2Ein = &p.bild;
        be.BildInOutInt[0] = c.B;
        be.BildInOutInt[2] = c.W;
        be.BildKorrekturInt[26] = c.g;
        const std::vector<uint16_t> alt = p.p[0];
        EXPECT_EQ(c.ergebnis, c.addieren ? be.RGBAddColorGamut(-1) : be.RGBSubColorGamut(-1));
        // A refusal has to come before the first write: samples, maximum and black level are all
        // compared with their values from before the call.
        if (c.ergebnis != 0) {
            EXPECT_EQ(alt, p.p[0]);
            EXPECT_EQ(c.W, be.BildInOutInt[2]);
            EXPECT_EQ(c.B, be.BildInOutInt[0]);
        } else {
            EXPECT_EQ(c.addieren ? 65535 : 0, be.BildInOutInt[2]);
            EXPECT_EQ(c.addieren ? 65535 : 0, p.p[0][3]);
        }
    }
    be.BildKorrekturInt[26] = 0;
    be.BildInOutInt[0] = 0;
}

TEST(RGBTabellenStufen, GamutTableMapsEveryValueWithArgumentOne)
{
    BE& be = Facade(1);
    be.BildKorrekturInt[2] = 4095;
    be.BildKorrekturInt[26] = 100;
    Planes p(1, 4);
    p.p[1] = {0, 2000, 4195, 60000};
    p.bild.planes[1] = p.p[1].data();
    be.RgbI2Ein = &p.bild;
    // With argument 1 each sample is replaced by its own table entry, whereas argument 0, used in
    // the next test, shifts the samples of a pixel by a common excess.
    EXPECT_EQ(0, be.RGBLutTransformationColorGamut(1));
    std::vector<int> lut(5000);
    int n = 0;
    ASSERT_EQ(0, be.HoleGamutLut(5000, &n, lut.data()));
    // n counts entries: the indices run from 0 to 4095 + 100 = 4195, which makes 4196. The sample
    // 60000 therefore reads entry 4195.
    ASSERT_EQ(4196, n);
    EXPECT_EQ(lut[0], p.p[1][0]);
    EXPECT_EQ(lut[2000], p.p[1][1]);
    EXPECT_EQ(lut[4195], p.p[1][2]);
    EXPECT_EQ(lut[4195], p.p[1][3]);
    be.BildKorrekturInt[26] = 0;
}

// Samples above the gamut table's last index P (a frame brighter than block
// 4000's maximum) are lifted by the excess of entry P and end at P, as the
// correction clamps to the table's end; they must not read past the table.
TEST(RGBTabellenStufen, GamutCorrectionLooksValuesAboveTheTableUpAtItsEnd)
{
    BE& be = Facade(1);
    be.BildKorrekturInt[2] = 4095;
    // Puts the last index P at 4095 + 2128 = 6223, far below the frame's maximum of 60217.
    be.BildKorrekturInt[26] = 2128;
    be.BildInOutInt[2] = 60217;
    Planes p(1, 4);
    for (int k = 0; k < 3; ++k)
        p.p[k] = {100, uint16_t(100 + k), 60217, 6300};
    // Pixel 3 becomes 6300, 50, 6300: one sample inside the table between two above its end.
    p.p[1][3] = 50;
    for (int k = 0; k < 3; ++k)
        p.bild.planes[k] = p.p[k].data();
    be.RgbI2Ein = &p.bild;
    EXPECT_EQ(0, be.RGBLutTransformationColorGamut(0));
    std::vector<int> lut(7000);
    int n = 0;
    ASSERT_EQ(0, be.HoleGamutLut(7000, &n, lut.data()));
    ASSERT_EQ(6224, n);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(6223, p.p[k][2]) << k;
    // A pixel with one sample above the table takes the largest excess of
    // its in-table samples and of entry P.
    const int d = std::max(lut[50] - 50, lut[6223] - 6223);
    // The in-table sample moves by the pixel's common excess d, not by its own entry alone, and is
    // limited to P.
    EXPECT_EQ(std::min(50 + d, 6223), p.p[1][3]);
    EXPECT_EQ(6223, p.p[0][3]);
    be.BildKorrekturInt[26] = 0;
}

// The output table and its inverse: values above S read entry S, and the
// maximum becomes that entry.
TEST(RGBTabellenStufen, TableStagesLookValuesAboveTheLastIndexUpThere)
{
    for (bool invers : {false, true})
        for (bool band : {false, true}) {
            BE& be = Facade(band ? 4 : 1);
            be.BildKorrekturInt[1] = 0;
            be.BildKorrekturDouble[3] = 0.45;
            be.BildKorrekturInt[2] = 1000;
            be.BildInOutInt[2] = 1000;
            Planes p(40, 3);
            Planes aus(40, 3);
            for (int k = 0; k < 3; ++k) {
                // Of the 120 samples, 119 is the last one of the last row and lies above S = 1000.
                // Sample 60 is never set and serves as the zero that must read entry 0.
                p.p[k][0] = 10;
                p.p[k][1] = 1000;
                p.p[k][119] = 3000;
            }
            be.RgbI2Ein = &p.bild;
            be.RgbI2Aus = &aus.bild;
            const int r = invers ? (band ? be.RGBLutTransformationInversParallel(-1) : be.RGBLutTransformationInvers(-1))
                                 : (band ? be.RGBLutTransformationParallel(-1) : be.RGBLutTransformation(-1));
            ASSERT_EQ(0, r);
            uint16_t *t = nullptr, *ti = nullptr;
            int S = 0;
            // S is the last valid index, not the number of entries that HoleGamutLut hands back.
            ASSERT_EQ(0, be.HoleLutZeiger(&t, &ti, &S));
            ASSERT_EQ(1000, S);
            const uint16_t* T = invers ? ti : t;
            // If the table were the identity, a stage that did nothing would pass the check of the
            // sample 10.
            EXPECT_NE(T[10], 10);  // a curve, not the identity
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(T[10], p.p[k][0]);
                EXPECT_EQ(T[1000], p.p[k][1]);
                EXPECT_EQ(T[1000], p.p[k][119]);
                EXPECT_EQ(T[0], p.p[k][60]);
            }
            EXPECT_EQ(T[1000], be.BildInOutInt[2]);
        }
}

TEST(RGBTabellenStufen, TableThatCannotBeBuiltLeavesThePlanes)
{
    // A new facade has no table from an earlier test, so both stages have to allocate one and run
    // into the failing allocator.
    std::unique_ptr<BE> be(ErzeugeBildEntwicklungInterface1(0));
    be->BildKorrekturInt[2] = 2000;
    Planes p(8, 8, 700);
    be->RgbI2Ein = &p.bild;
    be->BildInOutInt[2] = 2000;
    const EntwicklungAllokierer alt = SetzeEntwicklungAllokierer([](std::size_t) -> void* { return nullptr; });
    const int r = be->RGBLutTransformation(-1);
    // The second call must fail as well: the first failure may not leave a table behind that
    // counts as built.
    const int ri = be->RGBLutTransformationInversParallel(-1);
    // Put back before the checks, since later allocations through it would fail too.
    SetzeEntwicklungAllokierer(alt);
    EXPECT_EQ(6, r);
    EXPECT_EQ(6, ri);
    EXPECT_EQ(std::vector<uint16_t>(64, 700), p.p[0]);
    EXPECT_EQ(2000, be->BildInOutInt[2]);
}

// The dynamics adaptation: the planes as the interpolation object leaves
// them, the black level lowered by the scaled level it hands back.
TEST(RGBTabellenStufen, DynamicsAdaptationLowersTheBlackLevelByTheScaledLevel)
{
    BE& be = Facade(1);
    Planes p(16, 16);
    for (int k = 0; k < 3; ++k)
        p.Setzen(k, testsupport::Noisy(16, 16, 1500, 900, 7 + k));
    // The same seeds as for p give q identical samples, so the reference run starts from the same
    // input.
    Planes q(16, 16);
    for (int k = 0; k < 3; ++k)
        q.Setzen(k, testsupport::Noisy(16, 16, 1500, 900, 7 + k));
    be.RgbI2Ein = &p.bild;
    be.BildInOutInt[0] = 200;
    ASSERT_EQ(0, be.RGBOffsetKorrektur(-1));

    std::unique_ptr<RalixInterpolationsInterface1> ip(ErzeugeRalixInterpolationsInterface1(16383));
    CI2Matrix e[3] = {{16, 16, q.p[0].data()}, {16, 16, q.p[1].data()}, {16, 16, q.p[2].data()}};
    // Goes in as the black level and comes back as the scaled level; the facade must keep the
    // difference, for example 50 if 150 came back.
    int r = 200;
    EXPECT_EQ(0, ip->RGBDynamikAnpassenPegel(-1, &r, &e[0], &e[1], &e[2]));
    EXPECT_TRUE(p == q);
    EXPECT_EQ(200 - r, be.BildInOutInt[0]);
}

// Bands and the serial run give the same bytes, for 1 and 4 threads.
TEST(RGBTabellenStufen, BandFormsMatchTheSerialForms)
{
    using Stufe = int (BE::*)(int);
    const struct {
        Stufe seriell, band;
    } stufen[] = {{&BE::RGBOffsetKorrektur2, &BE::RGBOffsetKorrektur2Parallel},
                  {&BE::RGBOffsetKorrektur3, &BE::RGBOffsetKorrektur3Parallel},
                  {&BE::RGBLutTransformation, &BE::RGBLutTransformationParallel},
                  {&BE::RGBLutTransformationInvers, &BE::RGBLutTransformationInversParallel}};
    // 203 rows do not divide evenly by 4, so the bands cannot all have the same height.
    const int rows = 203, cols = 17;
    for (const auto& s : stufen)
        for (int threads : {1, 4}) {
            stufentest::Threads t(threads);
            Planes erwartet(rows, cols), ergebnis(rows, cols), aus(rows, cols);
            for (int k = 0; k < 3; ++k) {
                erwartet.Setzen(k, testsupport::Noisy(rows, cols, 2000, 1900, 3 + k));
                ergebnis.Setzen(k, testsupport::Noisy(rows, cols, 2000, 1900, 3 + k));
            }
            for (int sets : {1, 4}) {
                BE& be = Facade(sets);
                be.BildKorrekturInt[2] = 4095;
                // Set on every pass, because the stages overwrite black level or maximum and the
                // second run would otherwise start from a different description.
                be.BildInOutInt[0] = 100;
                be.BildInOutInt[2] = 4095;
                be.RgbI2Ein = sets == 1 ? &erwartet.bild : &ergebnis.bild;
                be.RgbI2Aus = &aus.bild;
                ASSERT_EQ(0, (be.*(sets == 1 ? s.seriell : s.band))(-1));
                if (sets == 4) {
                    // Four bands are required even with one thread. Without this check, a band
                    // form that fell back to a single serial run would match unnoticed.
                    EXPECT_EQ(4, be.AnzahlBaender);
                }
            }
            EXPECT_TRUE(erwartet == ergebnis) << threads << " threads";
        }
}

}  // namespace
