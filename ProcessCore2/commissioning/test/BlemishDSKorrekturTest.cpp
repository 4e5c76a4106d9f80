/*
 * Checks the repair of defects two columns wide, where each pixel has a defective neighbour on one
 * side. Doppelspalten builds the defect list, and Korrigiere runs a corrector through a view that
 * writes into the test image, so results are read back from that same image. The last test needs
 * no image: it sets the direction estimates directly and calls only the combining step.
 */
#include "BlemishDSKorrektur000.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using testsupport::Image;

namespace {

std::unique_ptr<CBlemishPixel2> Doppelspalten(int rows, int cols, std::initializer_list<Doppelspaltendefekt> ds)
{
    auto l = std::make_unique<CBlemishPixel2>(100);
    l->rows = rows;
    l->columns = cols;
    for (const auto& d : ds)
        l->doubleColumns.Anhaengen(d);
    // The list holds its count a second time, so this copy has to follow the last append.
    l->doubleColumnCount = l->doubleColumns.count;
    return l;
}

template <class K>
void Korrigiere(Image& img, CBlemishPixel2& l, int minimum = 1, int maximum = 0x3fff)
{
    K k;
    k.minimum = minimum;
    k.maximum = maximum;
    CI2Matrix v = img.view();
    EXPECT_EQ(k.Korrigieren(&v, &l), 1);
}

} // namespace

TEST(BlemishDSKorrektur, FlatAreaRestoresBothPixels)
{
    const int levels[4] = {300, 700, 500, 900};
    const Image mosaic = testsupport::Mosaic(30, 30, levels);
    for (int variant = 0; variant < 2; ++variant) {
        Image img = mosaic;
        for (int r = 0; r < 30; ++r)
            img.at(r, 14) = img.at(r, 15) = 5000;
        // An entry gives the left column and an inclusive row run: here columns 14 and 15, rows 0
        // to 29.
        auto l = Doppelspalten(30, 30, {{14, 0, 29}});
        if (variant == 0)
            Korrigiere<BlemishDSKorrektur000>(img, *l);
        else
            Korrigiere<BlemishDSKorrektur004>(img, *l);
        // Only rows 9 .. rows - 10 are within reach of the fits. The ratios
        // are inexact in binary, so truncation may lose one.
        for (int r = 0; r < 30; ++r) {
            const bool reached = r >= 9 && r <= 20;
            EXPECT_NEAR(img.at(r, 14), reached ? mosaic.at(r, 14) : 5000, 1) << variant << " row " << r;
            EXPECT_NEAR(img.at(r, 15), reached ? mosaic.at(r, 15) : 5000, 1) << variant << " row " << r;
        }
    }
}

TEST(BlemishDSKorrektur, PairsNearTheLeftOrRightEdgeAreSkipped)
{
    // At width 30 a pair starting at column 8 is skipped and one at 9 corrected; on the right, 18
    // is still corrected and 20 is not.
    const struct {
        int column;
        bool corrected;
    } cases[] = {{8, false}, {9, true}, {29 - 10 - 1, true}, {30 - 10, false}, {27, false}};
    for (const auto& k : cases) {
        Image img = testsupport::Flat(30, 30, 400);
        for (int r = 0; r < 30; ++r)
            img.at(r, k.column) = img.at(r, k.column + 1 < 30 ? k.column + 1 : k.column) = 20;
        auto l = Doppelspalten(30, 30, {{k.column, 12, 14}});
        BlemishDSKorrektur000 d;
        CI2Matrix v = img.view();
        // Binds image and list, which the call by index below relies on. That call is a second
        // pass over repaired pixels, and in a flat field it yields 400 again.
        d.Korrigieren(&v, l.get());
        EXPECT_EQ(d.DoppelspalteKorrigieren(0), k.corrected ? 1 : 0) << k.column;
        EXPECT_EQ(img.at(13, k.column), k.corrected ? 400 : 20) << k.column;
    }
}

TEST(BlemishDSKorrektur, ValuesAreClampedAndAZeroRatioGivesTheMinimum)
{
    // At height 24 the fits reach rows 9 to 14, so the probes sit in row 12.
    auto l = Doppelspalten(24, 24, {{11, 0, 23}});
    Image high = testsupport::Flat(24, 24, 0x3fff);
    Korrigiere<BlemishDSKorrektur000>(high, *l, 1, 16000);
    EXPECT_EQ(high.at(12, 11), 16000);
    Image low = testsupport::Flat(24, 24, 5);
    Korrigiere<BlemishDSKorrektur004>(low, *l, 10, 0x3fff);
    EXPECT_EQ(low.at(12, 12), 10);

    // Every sample of the left pixel's colour 0: the right ratio is 0 and
    // the estimate is no number.
    const int levels[4] = {600, 0, 600, 0};
    Image zero = testsupport::Mosaic(24, 24, levels);
    zero.at(12, 12) = 77;
    Korrigiere<BlemishDSKorrektur000>(zero, *l, 3, 0x3fff);
    EXPECT_EQ(zero.at(12, 11), 3);
}

TEST(BlemishDSKorrektur, WeakDirectionsStayOutOf004)
{
    BlemishDSKorrektur000 d0;
    BlemishDSKorrektur004 d4;
    for (BlemishDSKorrektur000* d : {&d0, static_cast<BlemishDSKorrektur000*>(&d4)}) {
        // Each entry is an estimate followed by its cost. For 000 the sum is 1200000 / 10200 =
        // 117.6, cut to 117.
        d->richtungen[0] = {100.0, 1.0};
        d->richtungen[1] = {1000.0, 100.0};
        d->richtungen[2] = {1000.0, 100.0};
    }
    // 000 weighs all three by 1 / cost: (100 * 10000 + 1000 * 200) / 10200.
    EXPECT_EQ(d0.Kombinieren(), 117);
    // 004: the diagonal weights fall to about 0.014, below 0.2.
    EXPECT_NEAR(d4.Kombinieren(), 100, 1);
}
