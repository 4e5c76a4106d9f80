#include "BildAlgorithmenInterface1.h"
#include "BildEntwicklungInterface1.h"
#include "StufenTestHilfe.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using stufentest::Facade;
using BE = BildEntwicklungInterface1;

// The factors come from the columns in lowest terms: the methods below take
// only exactly these pairs (100: 2/1, 200: 2/3, 300: 1/w), and method 0's
// output equals a direct zoom by u / w. A block method into a target of the
// input's size would reduce by one-pixel blocks, which the kernels refuse
// while the scaling answers 0 with the target untouched: the stage refuses
// it with 3 and keeps its input.
TEST(ZoomStufen, FactorsAreTheColumnRatioInLowestTerms)
{
    const struct {
        int rows, cols, zielRows, zielCols, methode, u, w;
    } faelle[] = {
        {2, 1000, 3, 1500, 0, 3, 2},  // g = 500
        {4, 20, 2, 10, 300, 1, 2},    // half the widths
        {2, 1000, 4, 2000, 100, 2, 1},
        {3, 1500, 2, 1000, 200, 2, 3},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::to_string(f.cols) + " to " + std::to_string(f.zielCols));
        BE& be = Facade(1);
        testsupport::Image ein = testsupport::Ramp(f.rows, f.cols, 100, 7, 3), ziel(f.zielRows, f.zielCols),
                           direkt(f.zielRows, f.zielCols);
        const std::vector<uint16_t> vorher = ein.samples;
        CI2Matrix me = ein.view(), mz = ziel.view(), md = direkt.view();
        be.BmI2Ein = &me;
        be.BmI2Ziel = &mz;
        ASSERT_EQ(0, be.BMZoomTransformation(f.methode));
        EXPECT_EQ(&mz, be.BmI2Ein);
        EXPECT_EQ(vorher, ein.samples);
        BildAlgorithmenInterface1 alg;
        ASSERT_EQ(0, alg.Skalieren16Bit(f.u, f.w, &me, &md, f.methode));
        EXPECT_EQ(direkt.samples, ziel.samples);
    }
}

TEST(ZoomStufen, MissingTargetGivesFourAndRefusedZoomThreeWithTheInputKept)
{
    BE& be = Facade(1);
    testsupport::Image ein = testsupport::Ramp(4, 8, 10, 1, 1), falsch(7, 16);
    const std::vector<uint16_t> vorher = ein.samples;
    CI2Matrix me = ein.view(), mf = falsch.view();
    be.BmI2Ein = &me;
    EXPECT_EQ(4, be.I2ZoomTransformation(-1));
    EXPECT_EQ(&me, be.BmI2Ein);
    EXPECT_EQ(vorher, ein.samples);
    EXPECT_EQ(4, be.RGBZoomTransformation(-1));
    EXPECT_EQ(4, be.I1ZoomTransformation(-1));
    EXPECT_EQ(4, be.RGBC1ZoomTransformation(-1));
    // Twice the columns, but rows that do not fit the ratio.
    be.BmI2Ziel = &mf;
    EXPECT_EQ(3, be.BMZoomTransformation(100));
    EXPECT_EQ(&me, be.BmI2Ein);
    // Equal sizes through the block methods.
    testsupport::Image gleich(4, 8);
    CI2Matrix mg = gleich.view();
    be.BmI2Ziel = &mg;
    for (int methode : {300, 400, 401, 402})
        EXPECT_EQ(3, be.BMZoomTransformation(methode)) << methode;
    EXPECT_EQ(&me, be.BmI2Ein);

    stufentest::Planes rgb(4, 8, 50), rgbFalsch(7, 16);
    be.RgbI2Ein = &rgb.bild;
    be.RgbI2Ziel = &rgbFalsch.bild;
    EXPECT_EQ(3, be.RGBZoomTransformation(100));
    EXPECT_EQ(&rgb.bild, be.RgbI2Ein);
}

// Targets whose rows do not follow the columns' ratio, and ratios whose
// pixel-repeated work image would outgrow both frames many times (the
// smaller factor above 8), are refused with 3 before any pixel of the
// target is written; ratios within the bound zoom as before.
TEST(ZoomStufen, TargetsOutOfRatioOrBoundAreRefusedUntouched)
{
    const struct {
        int rows, cols, zielRows, zielCols, ergebnis;
        bool geglaettet;  // also the smoothing methods (slow on the large work images)
    } faelle[] = {
        {64, 96, 48, 144, 3, true},    // rows at half the columns' ratio
        {64, 96, 128, 144, 3, true},   // rows at twice the ratio
        {64, 96, 64, 97, 3, false},    // u / w = 97 / 96, rows not fitting either
        {40, 40, 41, 41, 3, true},     // 41 / 40 fits, but repeats each pixel 41 times
        {18, 18, 20, 20, 3, true},     // 10 / 9
        {20, 20, 18, 18, 3, true},     // 9 / 10
        {16, 16, 18, 18, 0, true},     // 9 / 8: the largest step still zoomed
        {18, 18, 16, 16, 0, true},     // 8 / 9
        {64, 96, 96, 144, 0, true},    // 3 / 2
    };
    BE& be = Facade(1);
    for (const auto& c : faelle)
        for (int methode : {0, -1, 1, 2}) {
            if (methode != 0 && !c.geglaettet)
                continue;
            SCOPED_TRACE(testing::Message() << c.rows << "x" << c.cols << " to " << c.zielRows << "x" << c.zielCols
                                            << " method " << methode);
            testsupport::Image ein = testsupport::Ramp(c.rows, c.cols, 100, 7, 3),
                               ziel = testsupport::Flat(c.zielRows, c.zielCols, 0xBEEF);
            CI2Matrix me = ein.view(), mz = ziel.view();
            be.BmI2Ein = &me;
            be.BmI2Ziel = &mz;
            EXPECT_EQ(c.ergebnis, be.BMZoomTransformation(methode));
            if (c.ergebnis != 0) {
                EXPECT_EQ(&me, be.BmI2Ein);
                EXPECT_EQ(std::vector<uint16_t>(ziel.samples.size(), 0xBEEF), ziel.samples);
            } else {
                EXPECT_EQ(&mz, be.BmI2Ein);
                EXPECT_NE(std::vector<uint16_t>(ziel.samples.size(), 0xBEEF), ziel.samples);
            }
        }

    // The other kinds, one target of each fault.
    for (const int zielCols : {144, 41}) {
        const int rows = zielCols == 41 ? 40 : 64, cols = zielCols == 41 ? 40 : 96, zielRows = zielCols == 41 ? 41 : 48;
        SCOPED_TRACE(zielCols);
        stufentest::Planes rgb(rows, cols, 50), rgbZiel(zielRows, zielCols, 0xBEEF);
        be.RgbI2Ein = &rgb.bild;
        be.RgbI2Ziel = &rgbZiel.bild;
        EXPECT_EQ(3, be.RGBZoomTransformation(-1));
        EXPECT_EQ(&rgb.bild, be.RgbI2Ein);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(std::vector<uint16_t>(rgbZiel.p[k].size(), 0xBEEF), rgbZiel.p[k]) << k;

        std::vector<uint8_t> p8(std::size_t(rows) * cols, 9), z8(std::size_t(zielRows) * zielCols, 0xA5);
        CI1Matrix e8{rows, cols, p8.data()}, ziel8{zielRows, zielCols, z8.data()};
        be.BmI1Ein = &e8;
        be.BmI1Ziel = &ziel8;
        EXPECT_EQ(3, be.I1ZoomTransformation(-1));
        EXPECT_EQ(&e8, be.BmI1Ein);
        EXPECT_EQ(std::vector<uint8_t>(z8.size(), 0xA5), z8);

        std::vector<uint8_t> pc(p8.size() * 3, 77), zc(z8.size() * 3, 0xA5);
        C3I1Matrix ec, zielc;
        ec.rows = rows, ec.columns = cols, ec.data = pc.data();
        zielc.rows = zielRows, zielc.columns = zielCols, zielc.data = zc.data();
        be.RgbCI1Ein = &ec;
        be.RgbCI1Ziel = &zielc;
        EXPECT_EQ(3, be.RGBC1ZoomTransformation(-1));
        EXPECT_EQ(&ec, be.RgbCI1Ein);
        EXPECT_EQ(std::vector<uint8_t>(zc.size(), 0xA5), zc);
    }
}

// Every kind: the target becomes the input, whose next stage reads it; the
// zoom runs with as many threads as the facade has worker sets.
TEST(ZoomStufen, EveryKindZoomsIntoItsTargetWhichBecomesTheInput)
{
    BE& be = Facade(4);
    stufentest::Planes rgb(4, 6), rgbZiel(8, 12);
    for (int k = 0; k < 3; ++k)
        rgb.Setzen(k, testsupport::Ramp(4, 6, 100 * (k + 1), 5, 2));
    be.RgbI2Ein = &rgb.bild;
    be.RgbI2Ziel = &rgbZiel.bild;
    ASSERT_EQ(0, be.RGBZoomTransformation(100));
    EXPECT_EQ(&rgbZiel.bild, be.RgbI2Ein);
    BildAlgorithmenInterface1 alg;
    for (int k = 0; k < 3; ++k) {
        testsupport::Image d(8, 12);
        CI2Matrix q{4, 6, rgb.p[k].data()}, md = d.view();
        alg.Skalieren16Bit(2, 1, &q, &md, 100);
        EXPECT_EQ(d.samples, rgbZiel.p[k]) << k;
    }
    int threads = 0;
    EXPECT_EQ(0, be.BildAlgorithmen->GetAnzahlThreads(&threads));
    EXPECT_EQ(4, threads);

    std::vector<uint8_t> p8(24), z8(96);
    for (int i = 0; i < 24; ++i)
        p8[std::size_t(i)] = uint8_t(10 * i);
    CI1Matrix e8{4, 6, p8.data()}, ziel8{8, 12, z8.data()};
    be.BmI1Ein = &e8;
    be.BmI1Ziel = &ziel8;
    ASSERT_EQ(0, be.I1ZoomTransformation(-1));
    EXPECT_EQ(&ziel8, be.BmI1Ein);
    EXPECT_NE(std::vector<uint8_t>(96), z8);

    std::vector<uint8_t> pc(4 * 6 * 3, 77), zc(8 * 12 * 3);
    C3I1Matrix ec, zielc;
    ec.rows = 4, ec.columns = 6, ec.data = pc.data();
    zielc.rows = 8, zielc.columns = 12, zielc.data = zc.data();
    be.RgbCI1Ein = &ec;
    be.RgbCI1Ziel = &zielc;
    ASSERT_EQ(0, be.RGBC1ZoomTransformation(-1));
    EXPECT_EQ(&zielc, be.RgbCI1Ein);
    EXPECT_EQ(std::vector<uint8_t>(zc.size(), 77), zc);
}

}  // namespace
