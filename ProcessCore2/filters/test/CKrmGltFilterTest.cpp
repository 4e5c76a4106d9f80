/*
 * Checks nine variants of a smoothing filter that works on 3 x 3 neighbourhoods, created by number
 * through Make and used through their common base class. Worked centres pin down exact results,
 * while the other tests compare whole images: flat ones, edges, inner regions and images too thin
 * to filter. Outputs are often filled with 0xabcd first, so that a sample left unwritten, or
 * written by mistake, can be told from a result. Filterung covers a whole image and
 * FilterungBereich a region of it; Init and Glaettung are also called directly to see that a
 * refused set-up writes nothing.
 */
#include "CKrmGltFilter000.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

using testsupport::Image;

// The parameter reaches variants 1, 6 and 8 alone; the others ignore it. In variant 1 it is the
// shift, set after construction, and in 6 and 8 a constructor argument. A number outside 0 to 7
// yields 008.
std::unique_ptr<CKrmGltFilter000> Make(int variant, int parameter = 0)
{
    switch (variant) {
    case 0: return std::make_unique<CKrmGltFilter000>();
    case 1: {
        auto f = std::make_unique<CKrmGltFilter001>();
        f->shift = parameter;
        return f;
    }
    case 2: return std::make_unique<CKrmGltFilter002>();
    case 3: return std::make_unique<CKrmGltFilter003>();
    case 4: return std::make_unique<CKrmGltFilter004>();
    case 5: return std::make_unique<CKrmGltFilter005>();
    case 6: return std::make_unique<CKrmGltFilter006>(parameter);
    case 7: return std::make_unique<CKrmGltFilter007>();
    default: return std::make_unique<CKrmGltFilter008>(parameter);
    }
}

// A 3 x 3 image: centre, then above, below, left, right, top-left,
// top-right, bottom-left, bottom-right.
Image Nachbarschaft(const int (&v)[9])
{
    Image img(3, 3);
    img.at(1, 1) = uint16_t(v[0]);
    img.at(0, 1) = uint16_t(v[1]);
    img.at(2, 1) = uint16_t(v[2]);
    img.at(1, 0) = uint16_t(v[3]);
    img.at(1, 2) = uint16_t(v[4]);
    img.at(0, 0) = uint16_t(v[5]);
    img.at(0, 2) = uint16_t(v[6]);
    img.at(2, 0) = uint16_t(v[7]);
    img.at(2, 2) = uint16_t(v[8]);
    return img;
}

} // namespace

// Worked centres: the first neighbourhood has symmetric pairs (only the
// means and the bias matter), the second asymmetric ones (the first
// differences of 003 and 005 count).
TEST(CKrmGltFilter, CentreOfAWorkedNeighbourhood)
{
    // Opposite neighbours are equal here: 40 and 40, 0 and 0, 80 and 80, 20 and 20. In the second
    // set they differ, for instance 410 on the left against 900 on the right.
    const int symmetric[9] = {100, 40, 40, 0, 0, 80, 20, 20, 80};
    const int skewed[9] = {500, 300, 620, 410, 900, 200, 650, 480, 520};
    struct Case {
        const int (*hood)[9];
        int variant;
        int parameter;
        int centre;
    };
    // Read the rows in pairs. 002 and 003 agree on 77 for the symmetric set but part on the skewed
    // one, 499 against 504, which isolates the first differences. For 001, shift 0 gives the 62 of
    // 000, while shift 1 keeps the centre at 100. In 006 a bias of 50 instead of 1 moves 76 to 73.
    const Case cases[] = {
        {&symmetric, 0, 0, 62},  {&symmetric, 1, 0, 62},  {&symmetric, 1, 1, 100}, {&symmetric, 2, 0, 77},
        {&symmetric, 3, 0, 77},  {&symmetric, 4, 0, 66},  {&symmetric, 5, 0, 66},  {&symmetric, 6, 1, 76},
        {&symmetric, 6, 50, 73}, {&symmetric, 7, 0, 55},  {&symmetric, 8, 1, 54},  {&skewed, 2, 0, 499},
        {&skewed, 3, 0, 504},    {&skewed, 5, 0, 506},    {&skewed, 7, 0, 500},    {&skewed, 1, 1, 500},
    };
    for (const Case& c : cases) {
        // The fill differs from every input value, so the border check below proves that the
        // border was copied and not just left alone.
        Image in = Nachbarschaft(*c.hood), out(3, 3, 0xabcd);
        CI2Matrix iv = in.view(), ov = out.view();
        auto f = Make(c.variant, c.parameter);
        ASSERT_EQ(f->Filterung(&iv, &ov), 0);
        EXPECT_EQ(out.at(1, 1), c.centre) << "variant " << c.variant << " parameter " << c.parameter;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x) {
                if (y != 1 || x != 1) {
                    EXPECT_EQ(out.at(y, x), in.at(y, x)) << "border copied, variant " << c.variant;
                }
            }
    }
}

TEST(CKrmGltFilter, ConstantRegionUnchangedInEveryVariant)
{
    for (int v = 0; v <= 8; ++v) {
        Image in = testsupport::Flat(9, 11, 4321), out(9, 11);
        CI2Matrix iv = in.view(), ov = out.view();
        // The 3 matters only to variants 1, 6 and 8; a flat image has to survive with a shift or
        // bias set, too.
        ASSERT_EQ(Make(v, 3)->Filterung(&iv, &ov), 0);
        EXPECT_EQ(out.samples, in.samples) << v;
    }
}

TEST(CKrmGltFilter, StepEdgeStaysSharpAndIsolatedPixelKeptByTheDiagonalTest)
{
    Image step(8, 10);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x)
            step.at(y, x) = x < 5 ? 100 : 1000;
    Image out(8, 10);
    CI2Matrix sv = step.view(), ov = out.view();
    // Columns 0 to 4 hold 100 and 5 to 9 hold 1000. The samples on both sides of the step must
    // come back exactly, not just nearly.
    ASSERT_EQ(Make(0)->Filterung(&sv, &ov), 0);
    EXPECT_EQ(out.samples, step.samples);

    Image spot = testsupport::Flat(7, 7, 200);
    spot.at(3, 3) = 3000;
    CI2Matrix pv = spot.view();
    Image kept(7, 7), smoothed(7, 7);
    CI2Matrix kv = kept.view(), mv = smoothed.view();
    // At the spot both axes and both diagonals bend equally, 200 + 200 - 2 * 3000 = -5600. The
    // expected 3000 means that 001 with shift 0 keeps a sample on such a tie.
    ASSERT_EQ(Make(1, 0)->Filterung(&pv, &kv), 0);
    ASSERT_EQ(Make(0)->Filterung(&pv, &mv), 0);
    EXPECT_EQ(kept.at(3, 3), 3000);
    EXPECT_LT(smoothed.at(3, 3), 3000) << "the axes alone smooth it";
}

TEST(CKrmGltFilter, BiasZeroActsAsOne)
{
    Image in = testsupport::Noisy(12, 13, 2000, 1500, 5);
    // These are the two variants whose constructor takes a bias.
    for (int v : {6, 8}) {
        Image zero(12, 13), one(12, 13), forty(12, 13);
        CI2Matrix iv = in.view(), zv = zero.view(), ov = one.view(), fv = forty.view();
        ASSERT_EQ(Make(v, 0)->Filterung(&iv, &zv), 0);
        ASSERT_EQ(Make(v, 1)->Filterung(&iv, &ov), 0);
        // The image called forty receives the run with -7, so a negative bias must act as 1 just
        // as 0 does.
        ASSERT_EQ(Make(v, -7)->Filterung(&iv, &fv), 0);
        EXPECT_EQ(zero.samples, one.samples) << v;
        EXPECT_EQ(forty.samples, one.samples) << v;
    }
}

// An inner region takes its neighbours from outside it: its samples equal
// those of the whole-image pass, from the output's first row and column on.
TEST(CKrmGltFilter, InnerRegionFiltersItsOwnBorder)
{
    Image in = testsupport::Noisy(16, 18, 3000, 2000, 9);
    for (int v = 0; v <= 8; ++v) {
        // The output is one column wider than the region, leaving column 7 to show whether a row
        // is written past the region's end.
        Image whole(16, 18), part(6, 8, 0xabcd);
        CI2Matrix iv = in.view(), wv = whole.view(), pv = part.view();
        ASSERT_EQ(Make(v, 1)->Filterung(&iv, &wv), 0);
        const CBereich region = testsupport::Region(3, 4, 8, 10); // 6 rows, 7 columns
        // Kept in a variable, unlike the filter for the whole image, because Glaettung is called
        // on it after the run.
        auto f = Make(v, 1);
        ASSERT_EQ(f->FilterungBereich(&region, &iv, &pv), 0);
        for (int y = 0; y < 6; ++y) {
            // Region sample (0, 0) is image sample (3, 4). Equality there requires neighbours from
            // row 2 and column 3, which lie outside the region.
            for (int x = 0; x < 7; ++x)
                EXPECT_EQ(part.at(y, x), whole.at(3 + y, 4 + x)) << v << " " << y << "," << x;
            EXPECT_EQ(part.at(y, 7), 0xabcd) << "beyond the region's width";
        }
        if (v != 1) { // 001 may keep a sample where the diagonals bend more
            EXPECT_NE(part.at(0, 0), in.at(3, 4)) << "first sample filtered, variant " << v;
        }
        EXPECT_EQ(f->Glaettung(), 0);
    }
}

TEST(CKrmGltFilter, RegionsOutsideTheImageOrLargerThanTheOutputAreRefused)
{
    Image in = testsupport::Noisy(10, 10, 1000, 500, 3);
    struct Case {
        const char* what;
        CBereich region;
        int outRows, outColumns;
    };
    // Each entry breaks one rule only. The first region is 6 x 10 and would fit the output, but
    // its bottom row 10 is past the last row 9; the empty one ends at row 3 after starting at row
    // 4; the last two need 6 x 6 and lack one row or one column.
    const Case cases[] = {
        {"below the image", testsupport::Region(5, 0, 10, 9), 10, 10},
        {"right of the image", testsupport::Region(0, 2, 9, 10), 10, 10},
        {"negative corner", testsupport::Region(-1, 0, 4, 4), 10, 10},
        {"empty", testsupport::Region(4, 4, 3, 6), 10, 10},
        {"output too short", testsupport::Region(2, 2, 7, 7), 5, 6},
        {"output too narrow", testsupport::Region(2, 2, 7, 7), 6, 5},
    };
    for (const Case& c : cases) {
        Image out(c.outRows, c.outColumns, 0xabcd);
        CI2Matrix iv = in.view(), ov = out.view();
        CKrmGltFilter002 f;
        EXPECT_EQ(f.FilterungBereich(&c.region, &iv, &ov), -1) << c.what;
        // Called before the samples are checked, so that anything it wrote after the refusal would
        // be caught. It reports 0 even though there is nothing to do.
        EXPECT_EQ(f.Glaettung(), 0);
        for (uint16_t v : out.samples)
            ASSERT_EQ(v, 0xabcd) << c.what;
    }
    // Callers that set images and region themselves get the same refusal.
    Image out(4, 4, 0xabcd);
    CI2Matrix iv = in.view(), ov = out.view();
    CKrmGltFilter000 f;
    f.eingabe = &iv;
    f.ausgabe = &ov;
    // The region itself is valid and inside the 10 x 10 input; it is the 4 x 4 output that is too
    // small for it.
    EXPECT_EQ(1, f.bereich.Init(0, 0, 9, 9));
    EXPECT_EQ(f.Init(), -1);
    // Init has already refused, and going on regardless must still leave the output untouched.
    f.Glaettung();
    for (uint16_t v : out.samples)
        ASSERT_EQ(v, 0xabcd);
}

TEST(CKrmGltFilter, ThinImagesAreCopied)
{
    // With fewer than 3 rows or columns no sample has a complete ring of neighbours, so the whole
    // image counts as border. The sizes take 1 and 2 in either direction, and 1 x 1 for both at
    // once.
    for (auto [rows, columns] : {std::pair{1, 9}, std::pair{2, 9}, std::pair{9, 1}, std::pair{9, 2}, std::pair{1, 1}}) {
        Image in = testsupport::Noisy(rows, columns, 1000, 900, 4), out(rows, columns, 0xabcd);
        CI2Matrix iv = in.view(), ov = out.view();
        ASSERT_EQ(Make(3)->Filterung(&iv, &ov), 0);
        EXPECT_EQ(out.samples, in.samples) << rows << "x" << columns;
    }
}
