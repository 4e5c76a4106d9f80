#include "BlemishKorrektur000.h"
#include "BlemishKorrektur2.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using testsupport::Image;

namespace {

std::unique_ptr<CBlemishPixel2> Liste(int rows, int cols)
{
    auto l = std::make_unique<CBlemishPixel2>(100);
    l->rows = rows;
    l->columns = cols;
    return l;
}

void Punkt(CBlemishPixel2& l, int r, int c)
{
    l.points.Anhaengen({r, c});
    l.pointCount = l.points.count;
}

void Spalte(CBlemishPixel2& l, int c, int first, int last)
{
    l.columnDefects.Anhaengen({c, first, last});
    l.columnDefectCount = l.columnDefects.count;
}

void Zeile(CBlemishPixel2& l, int r, int first, int last)
{
    l.rowDefects.Anhaengen({r, first, last});
    l.rowDefectCount = l.rowDefects.count;
}

// Runs any of the four correction classes the same way.
struct Lauf {
    const char* name;
    int (*run)(CI2Matrix&, CBlemishPixel2&, int minimum, int maximum, int rowOffset, int colOffset);
};

template <class K>
int Korrigiere(CI2Matrix& img, CBlemishPixel2& l, int minimum, int maximum, int ro, int co)
{
    K k;
    k.minimum = minimum;
    k.maximum = maximum;
    k.SetOffset(ro, co);
    return k.Korrigieren(&img, &l);
}

const Lauf kLaeufe[] = {
    {"000", &Korrigiere<BlemishKorrektur000>},
    {"003", &Korrigiere<BlemishKorrektur003>},
    {"007", &Korrigiere<BlemishKorrektur007>},
    {"2", &Korrigiere<BlemishKorrektur2>},
};

} // namespace

TEST(BlemishKorrektur, RampDefectsTakeTheirNeighboursValues)
{
    // A plane restores exactly from colour differences on either side; the
    // least-squares fit of 007 models a colour ratio and lands within a step.
    // Near an edge only one side is there, and a pixel takes its neighbour's
    // value (row 22 of 24 the value above, column 1 the value to the right).
    for (const Lauf& lauf : kLaeufe) {
        const Image ramp = testsupport::Ramp(24, 26, 300, 7, 11);
        Image img = ramp;
        auto l = Liste(24, 26);
        Punkt(*l, 12, 13);
        Spalte(*l, 6, 3, 15);
        Spalte(*l, 1, 0, 23);
        Zeile(*l, 17, 9, 20);
        Zeile(*l, 22, 0, 25);
        testsupport::Plant(img, {{12, 13, 9000}});
        testsupport::PlantColumn(img, 6, 0, 3, 15);
        // 000 and 2 treat the first three columns one-sidedly, so rubbish
        // left of column 1 must not reach it; 003 and 007 read across the
        // row start and need a sound column 0.
        const bool rowEnds = std::string(lauf.name) == "000" || std::string(lauf.name) == "2";
        if (rowEnds)
            testsupport::PlantColumn(img, 0, 9999);
        testsupport::PlantColumn(img, 1, 5);
        // Left in the image but not in the list: the run ends at row 15.
        img.at(16, 6) = 0;
        testsupport::PlantRow(img, 17, 7000, 9, 20);
        testsupport::PlantRow(img, 22, 1);
        CI2Matrix v = img.view();
        ASSERT_EQ(lauf.run(v, *l, 1, 0x3fff, 0, 0), 1) << lauf.name;
        const int tolerance = std::string(lauf.name) == "007" ? 1 : 0;
        const struct {
            int r, c;
        } probes[] = {{12, 13}, {3, 6}, {15, 6}, {11, 6}, {17, 9}, {17, 20}};
        for (const auto& p : probes)
            EXPECT_NEAR(img.at(p.r, p.c), ramp.at(p.r, p.c), tolerance) << lauf.name << " " << p.r << "," << p.c;
        for (int c : {5, 12})
            EXPECT_NEAR(img.at(22, c), ramp.at(21, c), tolerance) << lauf.name << " 22," << c;
        EXPECT_EQ(img.at(16, 6), 0) << lauf.name;
        if (rowEnds) {
            EXPECT_EQ(img.at(5, 1), ramp.at(5, 2)) << lauf.name;
        }
    }
}

TEST(BlemishKorrektur, ListCoordinatesAreTranslatedAndClippedRunsCorrected)
{
    for (const Lauf& lauf : kLaeufe) {
        Image img = testsupport::Flat(12, 14, 500);
        testsupport::PlantColumn(img, 7, 40, 0, 4);
        auto l = Liste(100, 100);
        Punkt(*l, 30 + 9, 50 + 3);                // (9, 3)
        Spalte(*l, 50 + 7, 30 - 20, 30 + 4);      // from above the image to row 4
        Spalte(*l, 50 - 1, 30, 30 + 11);          // left of the image
        Zeile(*l, 30 + 12, 50, 50 + 5);           // below the image
        img.at(9, 3) = 3;
        CI2Matrix v = img.view();
        ASSERT_EQ(lauf.run(v, *l, 1, 0x3fff, 30, 50), 1) << lauf.name;
        EXPECT_EQ(img.at(9, 3), 500) << lauf.name;
        for (int r = 0; r <= 4; ++r)
            EXPECT_EQ(img.at(r, 7), 500) << lauf.name << " row " << r;
    }
}

TEST(BlemishKorrektur, BoundsFixedFor000AndMembersForTheOthers)
{
    const struct {
        int level, minimum, maximum;
        int expect000, expectOthers;
    } cases[] = {
        {0, 1, 0x3fff, 1, 1},
        {200, 1, 150, 200, 150},
        {200, 250, 0x3fff, 200, 250},
    };
    for (const auto& k : cases)
        for (const Lauf& lauf : kLaeufe) {
            Image img = testsupport::Flat(10, 10, uint16_t(k.level));
            auto l = Liste(10, 10);
            Punkt(*l, 5, 5);
            Spalte(*l, 2, 0, 9);
            img.at(5, 5) = 77;
            CI2Matrix v = img.view();
            lauf.run(v, *l, k.minimum, k.maximum, 0, 0);
            const int expect = std::string(lauf.name) == "000" ? k.expect000 : k.expectOthers;
            EXPECT_EQ(img.at(5, 5), expect) << lauf.name << " level " << k.level;
            EXPECT_EQ(img.at(4, 2), expect) << lauf.name << " level " << k.level;
        }
}

TEST(BlemishKorrektur, EqualRatingsPickVerticalIn000And2HorizontalIn003And007)
{
    // The point's row is brighter: horizontally 200, vertically 100, both
    // perfectly consistent.
    for (const Lauf& lauf : kLaeufe) {
        Image img = testsupport::Flat(11, 11, 100);
        testsupport::PlantRow(img, 5, 200);
        img.at(5, 5) = 7;
        auto l = Liste(11, 11);
        Punkt(*l, 5, 5);
        CI2Matrix v = img.view();
        lauf.run(v, *l, 1, 0x3fff, 0, 0);
        const std::string n = lauf.name;
        EXPECT_EQ(img.at(5, 5), n == "000" || n == "2" ? 100 : 200) << n;
    }
}

TEST(BlemishKorrektur, ImagesBelowTheNeighbourhoodAreRefused)
{
    for (const Lauf& lauf : kLaeufe)
        for (const auto& size : {std::pair{6, 9}, std::pair{9, 6}, std::pair{2, 2}}) {
            Image img = testsupport::Flat(size.first, size.second, 10);
            auto l = Liste(size.first, size.second);
            Punkt(*l, 0, 0);
            Spalte(*l, 1, 0, size.first - 1);
            Zeile(*l, 1, 0, size.second - 1);
            img.at(0, 0) = 999;
            CI2Matrix v = img.view();
            EXPECT_EQ(lauf.run(v, *l, 1, 0x3fff, 0, 0), 0) << lauf.name;
            EXPECT_EQ(img.at(0, 0), 999) << lauf.name;
        }
    Image small = testsupport::Flat(6, 6, 10);
    CI2Matrix v = small.view();
    BlemishKorrektur007 k;
    k.SetBild(&v);
    EXPECT_EQ(k.PixelKorrigieren(3, 3), 0);
}

TEST(BlemishKorrektur, EstimatorsFallBackNearTheEndsOfTheImage)
{
    Image img = testsupport::Noisy(12, 12, 1000, 300);
    CI2Matrix v = img.view();
    BlemishKorrektur003 k3;
    BlemishKorrektur007 k7;
    k3.SetBild(&v);
    k7.SetBild(&v);
    // Within four rows of the top or bottom 007 estimates vertically as 003.
    for (int r : {0, 2, 3, 8, 11}) {
        uint16_t* p = &img.samples[std::size_t(r * 12 + 6)];
        EXPECT_EQ(k7.Schaetzen(p, 12), k3.Schaetzen(p, 12)) << r;
        EXPECT_EQ(k7.letzteKosten, k3.letzteKosten) << r;
    }
    // No ratio can be fitted when all four nearest neighbours are 0.
    Image zeros = testsupport::Flat(12, 12, 500);
    for (int c : {3, 5, 7, 9})
        zeros.at(6, c) = 0;
    CI2Matrix z = zeros.view();
    k3.SetBild(&z);
    k7.SetBild(&z);
    uint16_t* p = &zeros.samples[6 * 12 + 6];
    EXPECT_EQ(k7.Schaetzen(p, 1), k3.Schaetzen(p, 1));
    // Along a row the buffer ends, not the row ends, decide the one-sided
    // form: column 0 of row 1 takes the end of row 0 into account.
    Image wrap = testsupport::Flat(8, 8, 100);
    wrap.at(0, 7) = 300;
    CI2Matrix w = wrap.view();
    k3.SetBild(&w);
    EXPECT_NE(k3.Schaetzen(&wrap.samples[8], 1), 100);
    EXPECT_EQ(k3.Schaetzen(&wrap.samples[1], 1), 100);
}

TEST(BlemishKorrektur2, BinnedColumnsOnTheGridOnly)
{
    const Image ramp = testsupport::Ramp(12, 12, 100, 3, 8);
    Image img = ramp;
    testsupport::PlantColumn(img, 5, 9000);
    CI2Matrix v = img.view();
    BlemishKorrektur2 k;
    k.SetOffset(2, 0);
    const Spaltendefekt entries[] = {{11, 0, 23}, {10, 2 + 6, 2 + 9}};
    EXPECT_EQ(k.SpalteKorrigierenBinning(0, 2), 0) << "nothing bound yet";
    ASSERT_EQ(k.SpaltenKorrigierenBinning(&v, entries, 2, 2), 0);
    EXPECT_EQ(k.SpalteKorrigierenBinning(0, 2), 1) << "odd column: off the grid";
    // Rows 6 .. 9 bin to 3 .. 4, widened by one bin: 2 .. 5.
    for (int r = 0; r < 12; ++r)
        EXPECT_EQ(img.at(r, 5), r >= 2 && r <= 5 ? ramp.at(r, 5) : 9000) << r;

    // First row 1 starts at binned row 0 (1 / 2 - 1 = -1, clipped).
    Image top = testsupport::Flat(8, 8, 50);
    testsupport::PlantColumn(top, 3, 1);
    CI2Matrix t = top.view();
    BlemishKorrektur2 k2;
    const Spaltendefekt one[] = {{6, 1, 1}};
    k2.SpaltenKorrigierenBinningXY(&t, one, 1, 2, 2);
    EXPECT_EQ(top.at(0, 3), 50);
    EXPECT_EQ(top.at(1, 3), 50);
    EXPECT_EQ(top.at(2, 3), 1);

    // Factors below 1 are refused before anything is written.
    for (int factor : {0, -2}) {
        Image f = testsupport::Flat(8, 8, 50);
        testsupport::PlantColumn(f, 0, 1);
        CI2Matrix fv = f.view();
        const Spaltendefekt zero[] = {{0, 0, 7}};
        EXPECT_EQ(k2.SpaltenKorrigierenBinning(&fv, zero, 1, factor), -1);
        EXPECT_EQ(k2.SpaltenKorrigierenBinningXY(&fv, zero, 1, 1, factor), -1);
        EXPECT_EQ(f.at(3, 0), 1);
    }
}

TEST(BlemishKorrektur2, RunsReadEarlierCorrections)
{
    // Two adjacent column runs in a flat field: the second one's two-sided
    // mean reads the value written for the first.
    Image img = testsupport::Flat(10, 12, 400);
    testsupport::PlantColumn(img, 5, 3000);
    testsupport::PlantColumn(img, 6, 3000);
    auto l = Liste(10, 12);
    Spalte(*l, 5, 0, 9);
    Spalte(*l, 6, 0, 9);
    CI2Matrix v = img.view();
    BlemishKorrektur2 k;
    ASSERT_EQ(k.Korrigieren(&v, l.get()), 1);
    EXPECT_NE(img.at(4, 5), 400) << "the first still saw its defective neighbour";
    EXPECT_EQ(img.at(4, 6), (img.at(4, 5) + 400) / 2 + ((400 - (img.at(4, 5) + 400) / 2) + (400 - 400)) / 2)
        << "the second used the first's written value";
}
