/*
 * Tests the geometry and mirroring steps of the base class on their own, then the geometry record
 * and the refusals of classes 14 and 17. SetzeBereich reads the region, mosaic and first plane
 * through pointers set beforehand and fills in the start and count fields; RandSpiegelung works
 * from the plane fields, which its tests set directly. Farbinterpolation returns 1 for a completed
 * run and 0 for a refused one.
 */
#include "BMFarbinterpolation.h"
#include "BMFarbinterpolation14.h"
#include "BMFarbinterpolation17.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using testsupport::Image;

namespace {

// Takes top before left, as the tables do, whereas InitMitOffset wants left before top. Rows and
// columns are inclusive at both ends.
CBereich_Offset Bereich(int top, int left, int bottom, int right, int phase, uint8_t flag)
{
    CBereich_Offset b;
    EXPECT_EQ(1, b.InitMitOffset(left, top, right, bottom, phase));
    b.flag = flag;
    return b;
}

// a is the mosaic margin for rows and columns alike. The expected start has the row parity of the
// phase's high bit and the column parity of its low bit: phase 2 turns (20, 30) into (21, 30). A
// margin moves the start on to the next position of the same parity, so row 4 with margin 5
// becomes 6, not 5.
struct GeometrieFall {
    const char* name;
    int top, left, phase;
    uint8_t flag;
    int a;
    int startZeile, startSpalte, ebeneStartZeile, ebeneStartSpalte;
};

// A 64 x 64 mosaic, region to (60, 60), planes of the mosaic's size.
const GeometrieFall kGeometrie[] = {
    {"phase3KeepsOddStart", 5, 7, 3, 0, 2, 5, 7, 2, 2},
    {"phase0RoundsDown", 5, 7, 0, 0, 2, 4, 6, 2, 2},
    {"marginFiveRaisesStartRow", 5, 7, 0, 0, 5, 6, 6, 2, 2},
    {"marginSixRaisesStartRow", 5, 7, 0, 0, 6, 6, 6, 2, 2},
    {"clearFlagPlaneStartIsMargin", 20, 30, 2, 0, 2, 21, 30, 2, 2},
    {"setFlagPlaneStartIsMosaicStart", 20, 30, 2, 1, 2, 21, 30, 21, 30},
    {"setFlagPlaneStartRaisedToMargin", 0, 0, 0, 1, 0, 0, 0, 2, 2},
    {"negativeRegionStartsInsideImage", -5, -3, 1, 0, 2, 2, 3, 2, 2},
};

} // namespace

TEST(BMFarbinterpolation, GeometryFollowsPhaseMarginsAndFlag)
{
    Image mosaik(64, 64), ebene(64, 64);
    CI2Matrix m = mosaik.view(), e = ebene.view();
    for (const GeometrieFall& f : kGeometrie) {
        SCOPED_TRACE(f.name);
        CBereich_Offset b = Bereich(f.top, f.left, 60, 60, f.phase, f.flag);
        BMFarbinterpolation o;
        // SetzeBereich works on these three pointers, so they have to be set first, and the
        // objects behind them must outlive the call.
        o.bereich = &b;
        o.mosaik = &m;
        o.ebene1 = &e;
        EXPECT_EQ(o.SetzeBereich(f.a, f.a, 2, 2), 0);
        EXPECT_EQ(o.startZeile, f.startZeile);
        EXPECT_EQ(o.startSpalte, f.startSpalte);
        EXPECT_EQ(o.ebeneStartZeile, f.ebeneStartZeile);
        EXPECT_EQ(o.ebeneStartSpalte, f.ebeneStartSpalte);
        // Rows come in whole cell pairs, and the block has to end before the margin in the mosaic
        // as well as in the plane, whichever is tighter.
        EXPECT_EQ(o.zeilenAnzahl % 2, 0);
        EXPECT_LE(o.startZeile + o.zeilenAnzahl, 64 - f.a);
        EXPECT_LE(o.ebeneStartZeile + o.zeilenAnzahl, 64 - 2);
    }
}

TEST(BMFarbinterpolation, RegionOnLastRowLosesRowPairsUntilMarginRemains)
{
    Image mosaik(32, 32), ebene(32, 32);
    CI2Matrix m = mosaik.view(), e = ebene.view();
    CBereich_Offset b = Bereich(0, 0, 31, 31, 0, 1);
    BMFarbinterpolation o;
    o.bereich = &b;
    o.mosaik = &m;
    o.ebene1 = &e;
    o.SetzeBereich(3, 3, 0, 0);
    // Start raised to 4; 28 rows would end at 32, so pairs go until 32 - 3.
    EXPECT_EQ(o.startZeile, 4);
    // One pair fewer would still end at 30, beyond the limit of 29; two pairs fewer end at 28.
    EXPECT_EQ(o.zeilenAnzahl, 24);
}

TEST(BMFarbinterpolation, MirroringRepeatsTheEdgeSamples)
{
    Image ebene = testsupport::Positions(8, 8);
    CI2Matrix e = ebene.view();
    BMFarbinterpolation o;
    // A 4 x 4 area in the middle of 8 x 8 leaves strips two samples wide on every side, filled
    // from the area's rows and columns 2 to 5.
    o.ebeneStartZeile = 2;
    o.ebeneStartSpalte = 2;
    o.ebeneZeilenAnzahl = 4;
    o.ebeneSpaltenAnzahl = 4;
    const Image vorher = ebene;
    ASSERT_EQ(o.RandSpiegelung(&e), 1);
    for (int c = 2; c < 6; ++c) {
        EXPECT_EQ(ebene.at(1, c), vorher.at(2, c));
        EXPECT_EQ(ebene.at(0, c), vorher.at(3, c));
        EXPECT_EQ(ebene.at(6, c), vorher.at(5, c));
        EXPECT_EQ(ebene.at(7, c), vorher.at(4, c));
    }
    for (int r = 2; r < 6; ++r) {
        EXPECT_EQ(ebene.at(r, 6), vorher.at(r, 5));
        EXPECT_EQ(ebene.at(r, 7), vorher.at(r, 4));
        EXPECT_EQ(ebene.at(r, 1), vorher.at(r, 2));
    }
    // Corners come from the mirrored rows.
    EXPECT_EQ(ebene.at(0, 0), vorher.at(3, 3));
    EXPECT_EQ(ebene.at(7, 7), vorher.at(4, 4));
}

TEST(BMFarbinterpolation, MirroringWiderThanTheAreaWritesNothing)
{
    Image ebene = testsupport::Positions(8, 8);
    CI2Matrix e = ebene.view();
    BMFarbinterpolation o;
    // Three rows lie above the area but it has only two to mirror from, so the call must return 0
    // before it writes anything, the columns included, although those would fit.
    o.ebeneStartZeile = 3;
    o.ebeneStartSpalte = 2;
    o.ebeneZeilenAnzahl = 2;
    o.ebeneSpaltenAnzahl = 4;
    const Image vorher = ebene;
    EXPECT_EQ(o.RandSpiegelung(&e), 0);
    EXPECT_EQ(ebene.samples, vorher.samples);
}

TEST(BMFarbinterpolation17, GeometryRecordOfARegionSizedRun)
{
    const int levels[4] = {1000, 2000, 2000, 3000};
    Image mosaik = testsupport::Mosaic(64, 64, levels, 0);
    // The planes have exactly the region's size: 5 to 60 is 56 rows, 7 to 60 is 54 columns.
    Image p1(56, 54), g(56, 54), p3(56, 54);
    CI2Matrix m = mosaik.view(), e1 = p1.view(), e2 = g.view(), e3 = p3.view();
    CBereich_Offset b = Bereich(5, 7, 60, 60, 0, 0);
    int geo[14];
    std::fill(std::begin(geo), std::end(geo), -1);
    BMFarbinterpolation17 o;
    EXPECT_EQ(o.Farbinterpolation(&b, &m, &e1, &e2, &e3, geo), 1);
    // Phase 0 rounds the start (5, 7) down to (4, 6). Two samples of margin on each side of the
    // plane leave 52 rows and 50 columns. The 14th entry keeps its -1, which shows that the record
    // ends after 13.
    const int erwartet[13] = {64, 64, 4, 6, 52, 50, 0, 56, 54, 2, 2, 52, 50};
    EXPECT_TRUE(std::equal(erwartet, erwartet + 13, geo));
    EXPECT_EQ(geo[13], -1);
}

namespace {

// The ways a run is refused; each must leave every plane as it was.
struct Ablehnung {
    const char* name;
    int top, left, bottom, right;
    int zeilen, spalten;  // plane 1
    int gruenZeilen;      // the green plane's rows
    uint8_t flag;
};

// In order: a single row holds no 2 x 2 cell; the region starts past the 32 x 32 mosaic; green has
// two rows fewer than plane 1; and at most four rows of area would have to fill the rest of a
// 32-row plane by mirroring.
const Ablehnung kAblehnungen[] = {
    {"regionWithoutCell", 10, 10, 10, 30, 28, 28, 28, 1},
    {"regionBeyondImage", 40, 40, 60, 60, 32, 32, 32, 1},
    {"greenPlaneSmaller", 0, 0, 31, 31, 32, 32, 30, 1},
    {"stripsWiderThanArea", 2, 2, 5, 31, 32, 32, 32, 0},
};

// lauf gets region, mosaic, an array of five planes and the record. Class 17 uses the first three
// planes, class 14 all five; the check covers all five either way.
template <class Lauf>
void PruefeAblehnungen(Lauf&& lauf)
{
    const int levels[4] = {1000, 2000, 2000, 3000};
    Image mosaik = testsupport::Mosaic(32, 32, levels, 0);
    for (const Ablehnung& f : kAblehnungen) {
        SCOPED_TRACE(f.name);
        std::vector<Image> ebenen = {Image(f.zeilen, f.spalten, 7), Image(f.gruenZeilen, f.spalten, 7),
                                     Image(f.zeilen, f.spalten, 7), Image(f.zeilen, f.spalten, 7),
                                     Image(f.zeilen, f.spalten, 7)};
        std::vector<CI2Matrix> v;
        for (Image& e : ebenen)
            v.push_back(e.view());
        CI2Matrix m = mosaik.view();
        CBereich_Offset b = Bereich(f.top, f.left, f.bottom, f.right, 0, f.flag);
        int geo[13] = {};
        EXPECT_EQ(lauf(&b, &m, v.data(), geo), 0);
        for (const Image& e : ebenen)
            for (uint16_t s : e.samples)
                ASSERT_EQ(s, 7);
    }
    CI2Matrix m = mosaik.view();
    // Planes without size or samples, and after that no region at all, both without a record: each
    // must be refused with 0.
    CI2Matrix leer{};
    CI2Matrix v[5] = {leer, leer, leer, leer, leer};
    CBereich_Offset b = Bereich(0, 0, 31, 31, 0, 1);
    EXPECT_EQ(lauf(&b, &m, v, nullptr), 0);
    EXPECT_EQ(lauf(nullptr, &m, v, nullptr), 0);
}

} // namespace

TEST(BMFarbinterpolation17, RefusedRunsWriteNothing)
{
    // A new object per call, so that no case can profit from geometry set by the one before.
    PruefeAblehnungen([](CBereich_Offset* b, CI2Matrix* m, CI2Matrix* e, int* geo) {
        BMFarbinterpolation17 o;
        return o.Farbinterpolation(b, m, &e[0], &e[1], &e[2], geo);
    });
}

TEST(BMFarbinterpolation14, RefusedRunsWriteNothing)
{
    PruefeAblehnungen([](CBereich_Offset* b, CI2Matrix* m, CI2Matrix* e, int* geo) {
        BMFarbinterpolation14 o;
        return o.Farbinterpolation(b, m, &e[0], &e[1], &e[2], &e[3], &e[4], geo);
    });
}
