/*
 * Runs the dual output seam correction on a synthetic noisy frame with known level steps and
 * checks which pixels change. SeamFrame builds the input, Corrected runs one correction on its own
 * copy, and Diff reduces the before and after images to the changed rows and columns. The tests
 * bound where the correction may write and compare the modes with each other; they do not check
 * the size of the correction.
 */
#include "CDualOutputCorrectionRR00.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using testsupport::Image;

// Noisy frame with level steps where two outputs meet: columns 56 and 136,
// and row 32 (the bands of a 64 x 192 frame with band width 32).
Image SeamFrame(int rows = 64, int columns = 192)
{
    Image img = testsupport::Noisy(rows, columns, 1000, 30, 7);
    // The steps add up: row 40, column 140 is raised by 12 + 12 + 12 = 36, row 0, column 60 by 12.
    // The column steps are fixed, so a frame of 56 or fewer columns has just the row step.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            img.at(r, c) = uint16_t(img.at(r, c) + (c >= 56 ? 12 : 0) + (c >= 136 ? 12 : 0) + (r >= rows / 2 ? 12 : 0));
    return img;
}

// Both objects come by value, so the caller's image stays usable as the reference. The correction
// writes through the view into the local copy, which is then returned.
template <class Corr>
Image Corrected(Corr corr, int mode, Image img)
{
    const int ints[3] = {32, 8, mode};
    const double strength = 2.6;
    corr.SetParameter(ints, &strength);
    CI2Matrix m = img.view();
    EXPECT_EQ(corr.Korrektur(m), 0);
    return img;
}

// Rows and columns where the two images differ.
struct Changed {
    // Without any difference maxRow stays -1, which is how the tests recognise an untouched image;
    // the large minima give way to the first index found.
    int minRow = 1 << 30, maxRow = -1, minColumn = 1 << 30, maxColumn = -1;
    std::vector<bool> columns;
};

Changed Diff(const Image& a, const Image& b)
{
    Changed d;
    d.columns.assign(std::size_t(a.columns), false);
    for (int r = 0; r < a.rows; ++r)
        for (int c = 0; c < a.columns; ++c)
            if (a.at(r, c) != b.at(r, c)) {
                d.minRow = std::min(d.minRow, r);
                d.maxRow = std::max(d.maxRow, r);
                d.minColumn = std::min(d.minColumn, c);
                d.maxColumn = std::max(d.maxColumn, c);
                d.columns[std::size_t(c)] = true;
            }
    return d;
}

TEST(DualOutputCorrection, DefaultsAndParameterRoundTrip)
{
    CDualOutputCorrectionRR00 k;
    int ints[3];
    double s = 0;
    EXPECT_EQ(k.GetParameter(ints, &s), 1);
    EXPECT_EQ(ints[0], 576);
    EXPECT_EQ(ints[1], 40);
    EXPECT_EQ(ints[2], 3);
    EXPECT_EQ(s, 2.6);
    // Each value differs from its default, so a parameter that was not stored would show up.
    const int neu[3] = {100, 12, 2};
    const double staerke = 1.25;
    EXPECT_EQ(k.SetParameter(neu, &staerke), 1);
    EXPECT_EQ(k.GetParameter(ints, &s), 1);
    EXPECT_EQ(std::vector<int>(ints, ints + 3), std::vector<int>(neu, neu + 3));
    EXPECT_EQ(s, 1.25);
}

TEST(DualOutputCorrection, ModeChoosesTheSeams)
{
    const Image original = SeamFrame();
    EXPECT_EQ(Corrected(CDualOutputCorrectionRR00{}, 0, original).samples, original.samples);

    // Vertical bands: columns 40 .. 71 and 120 .. 151.
    const Image vertikal = Corrected(CDualOutputCorrectionRR00{}, 1, original);
    const Changed v = Diff(original, vertikal);
    // An unchanged image would pass the column loop below without testing anything.
    ASSERT_GE(v.maxRow, 0);
    for (int c = 0; c < original.columns; ++c) {
        if (v.columns[std::size_t(c)]) {
            EXPECT_TRUE((c >= 40 && c < 72) || (c >= 120 && c < 152)) << c;
        }
    }
    EXPECT_TRUE(v.columns[55] || v.columns[56]);
    EXPECT_TRUE(v.columns[135] || v.columns[136]);

    // Horizontal band: rows 16 .. 47.
    const Image horizontal = Corrected(CDualOutputCorrectionRR00{}, 2, original);
    const Changed h = Diff(original, horizontal);
    ASSERT_GE(h.maxRow, 0);
    EXPECT_GE(h.minRow, 16);
    EXPECT_LE(h.maxRow, 47);

    // Both: vertical first, then horizontal on its result.
    const Image beide = Corrected(CDualOutputCorrectionRR00{}, 3, original);
    EXPECT_EQ(beide.samples, Corrected(CDualOutputCorrectionRR00{}, 2, vertikal).samples);
}

TEST(DualOutputCorrection, TransverseFormIgnoresModeAndTreatsTheRowSeam)
{
    const Image original = SeamFrame();
    // Mode 0, which leaves the image alone in the other class, must still change rows here.
    const Image a = Corrected(CDualOutputCorrectionRR01{}, 0, original);
    EXPECT_EQ(a.samples, Corrected(CDualOutputCorrectionRR01{}, 1, original).samples);
    const Changed d = Diff(original, a);
    ASSERT_GE(d.maxRow, 0);
    EXPECT_GE(d.minRow, 16);
    EXPECT_LE(d.maxRow, 47);
}

TEST(DualOutputCorrection, SmallImages)
{
    // Fewer rows than the band (576): the horizontal band is the whole image.
    const Image flach = SeamFrame(64, 192);
    // Set up directly because Corrected would replace the default band width 576 with 32.
    CDualOutputCorrectionRR00 k;
    k.modus = 2;
    k.streifenBreite = 8;
    Image img = flach;
    CI2Matrix m = img.view();
    EXPECT_EQ(k.Korrektur(m), 0);
    EXPECT_NE(img.samples, flach.samples);

    // Too narrow for the vertical bands: they are left out, not cut
    // outside the row.
    const Image schmal = SeamFrame(64, 40);
    EXPECT_EQ(Corrected(CDualOutputCorrectionRR00{}, 1, schmal).samples, schmal.samples);
}

} // namespace
