/*
 * Checks the geometry and copying used to process the borders of an image separately from its
 * core. For each strip a class gives a source region, which may reach outside the image, and the
 * strip's place in the output. Randcopy fills a work image from that source, mirroring what lies
 * outside; after processing, Rueckcopy takes the strip back without its margin. The derived
 * classes add step sizes and scaling, which change the alignment, the margins and the strip sizes.
 * The strip width has to be set before strips are requested, as the margin follows from it.
 */
#include "RandBereiche000.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

using testsupport::Image;

namespace {

// The caller gives top, left, bottom, right, and the call below reorders them to left, top, right,
// bottom. Edges are inclusive.
CBereich_Offset Region(int top, int left, int bottom, int right, int phase = 0)
{
    CBereich_Offset r;
    EXPECT_EQ(1, r.InitMitOffset(left, top, right, bottom, phase));
    return r;
}

// Sample value that names its position, so a copy shows where it came from.
Image Coordinates(int rows, int columns)
{
    // The value is row * 200 + column, unique while there are fewer than 200 columns. The largest
    // image here ends at 99 * 200 + 119 = 19919, which fits 16 bits.
    Image img(rows, columns);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            img.at(r, c) = static_cast<uint16_t>(r * 200 + c);
    return img;
}

// Mirrors around the border sample without repeating it: -1 gives 1, and with extent 100, index
// 100 gives 98. It stays in range only for overhangs up to extent - 1.
int Reflected(int i, int extent)
{
    return i < 0 ? -i : (i >= extent ? 2 * (extent - 1) - i : i);
}

void ExpectBox(const CBereich& b, int top, int left, int bottom, int right)
{
    EXPECT_EQ(b.top, top);
    EXPECT_EQ(b.left, left);
    EXPECT_EQ(b.bottom, bottom);
    EXPECT_EQ(b.right, right);
}

} // namespace

TEST(RandBereiche, WholeFrameStripsCopyOutReflectedAndBack)
{
    Image img = Coordinates(100, 120);
    CI2Matrix view = img.view();
    RandBereiche000 rb(100, 120, Region(0, 0, 99, 119));
    rb.SetRandbreite(20);
    // The widths used in these tests fit a margin of 2 * width + 2: 20 gives 42 and 2 gives 6.
    ASSERT_EQ(rb.Rand(), 42);

    CBereich_Offset source;
    CBereich strip;
    rb.LinkerRand(&source, &strip);
    // The left strip covers columns 0 to 19; with 42 added on each side the source runs from -42
    // to 61. The rows grow the same way, from 0..99 to -42..141.
    ExpectBox(source, -42, -42, 141, 61);
    ExpectBox(strip, 0, 0, 99, 19);
    rb.RechterRand(&source, &strip);
    ExpectBox(source, -42, 58, 141, 161);
    ExpectBox(strip, 0, 100, 99, 119);
    rb.ObererRand(&source, &strip);
    ExpectBox(source, -42, -42, 61, 161);
    ExpectBox(strip, 0, 0, 19, 119);
    rb.UntererRand(&source, &strip);
    ExpectBox(source, 38, -42, 141, 161);
    ExpectBox(strip, 80, 0, 99, 119);
    CBereich core;
    rb.Kernbereich(&core);
    ExpectBox(core, 20, 20, 79, 99);

    // Asked for again because the calls above have overwritten source and strip. The source has
    // 141 + 42 + 1 = 184 rows and 61 + 42 + 1 = 104 columns, which sets the size of the work
    // image.
    rb.LinkerRand(&source, &strip);
    Image work(184, 104, 0xffff);
    CI2Matrix wv = work.view();
    ASSERT_EQ(rb.Randcopy(&source, &view, &wv), 0);
    for (int r = 0; r < 184; ++r)
        for (int c = 0; c < 104; ++c)
            ASSERT_EQ(work.at(r, c), img.at(Reflected(r - 42, 100), Reflected(c - 42, 120))) << r << "," << c;

    // Mark the corrected strip and copy it back.
    for (int r = 42; r <= 141; ++r)
        for (int c = 42; c <= 61; ++c)
            work.at(r, c) = 7;
    Image out = Coordinates(100, 120);
    CI2Matrix ov = out.view();
    const CBereich_Offset target = Region(0, 0, 99, 19);
    ASSERT_EQ(rb.Rueckcopy(&target, &wv, &ov), 0);
    EXPECT_EQ(out.at(0, 0), 7);
    EXPECT_EQ(out.at(99, 19), 7);
    // Column 20 is the first one outside the target and must keep its old value.
    EXPECT_EQ(out.at(99, 20), img.at(99, 20));
}

TEST(RandBereiche, CopyRefusesOverhangsOfTheImageExtentAndSmallWork)
{
    Image img = Coordinates(6, 8);
    CI2Matrix view = img.view();
    RandBereiche000 rb(6, 8, Region(0, 0, 5, 7));
    Image work(20, 20);
    CI2Matrix wv = work.view();
    // A reflection can reach at most extent - 1 samples. With 8 columns, -7 maps to column 7, but
    // -8 would need column 8. With 6 rows, row 10 maps to 0 and row 11 would map to -1.
    struct Case {
        CBereich_Offset source;
        int expected;
    } cases[] = {
        {Region(0, -8, 5, 3), 1},  // left overhang of the whole width
        {Region(0, -7, 5, 3), 0},  // one less
        {Region(0, 4, 5, 15), 1},  // right overhang of 8
        {Region(0, 4, 5, 14), 0},  // 7
        {Region(-6, 0, 2, 3), 1},  // top
        {Region(0, 0, 10, 3), 0},  // bottom overhang 5
        {Region(0, 0, 11, 3), 1},  // 6
        {Region(0, 0, 20, 3), 1},  // taller than the work image too
        {Region(0, 0, 3, 20), 1},  // wider than the work image
    };
    for (const auto& c : cases)
        EXPECT_EQ(rb.Randcopy(&c.source, &view, &wv), c.expected)
            << c.source.top << " " << c.source.left << " " << c.source.bottom << " " << c.source.right;
}

TEST(RandBereiche, CornerReflectionStaysInsideWhenTheOverhangExceedsTheCopiedRows)
{
    // Two image rows reach the source; the top overhang is four rows. The
    // corner rows come from the image, not from unfilled work rows.
    Image img = Coordinates(6, 6);
    CI2Matrix view = img.view();
    RandBereiche000 rb(6, 6, Region(0, 0, 5, 5));
    // Source row -4 mirrors to image row 4, yet only rows 0 and 1 are inside the source.
    // Reflecting within the work image would read rows that were never filled; work (0, 0) has to
    // be image (4, 3).
    const CBereich_Offset source = Region(-4, -3, 1, 2);
    Image work(6, 6, 0xffff);
    CI2Matrix wv = work.view();
    ASSERT_EQ(rb.Randcopy(&source, &view, &wv), 0);
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c)
            EXPECT_EQ(work.at(r, c), img.at(Reflected(r - 4, 6), Reflected(c - 3, 6))) << r << "," << c;
}

TEST(RandBereiche, CopyBackClipsToOutputAndWork)
{
    Image work(30, 30, 9);
    CI2Matrix wv = work.view();
    RandBereiche000 rb(10, 10, Region(0, 0, 9, 9));
    rb.SetRandbreite(1);
    // A requested width of 1 becomes 2, and the margin follows the adjusted width.
    EXPECT_EQ(rb.randbreite, 2);
    EXPECT_EQ(rb.Rand(), 6);

    Image out(10, 10, 0);
    CI2Matrix ov = out.view();
    const CBereich_Offset overhanging = Region(-2, -2, 3, 3);
    // The target is cut to rows and columns 0 to 3 and these are copied; the return value 1
    // reports that something was left out.
    EXPECT_EQ(rb.Rueckcopy(&overhanging, &wv, &ov), 1);
    EXPECT_EQ(out.at(0, 0), 9);
    EXPECT_EQ(out.at(3, 3), 9);
    EXPECT_EQ(out.at(4, 4), 0);

    // A work image too small for the target: only what it holds is copied.
    Image tiny(8, 8, 5);
    CI2Matrix tv = tiny.view();
    Image out2(10, 10, 0);
    CI2Matrix o2 = out2.view();
    const CBereich_Offset whole = Region(0, 0, 9, 9);
    // With a margin of 6, output (1, 1) comes from work (7, 7), the last sample there is. Output
    // (2, 2) would need (8, 8) and stays 0.
    EXPECT_EQ(rb.Rueckcopy(&whole, &tv, &o2), 1);
    EXPECT_EQ(out2.at(1, 1), 5);
    EXPECT_EQ(out2.at(2, 2), 0);
}

// Bit 1 of the phase follows the row and bit 0 the column. From phase 2, an odd top of -1 flips
// bit 1 and gives 0, while the even left changes nothing. Top -3 and left -1 flip both bits and
// give 1.
TEST(RandBereiche, PhaseOfASourceRegion)
{
    RandBereiche000 rb(100, 120, Region(0, 0, 99, 119, 2));
    CBereich_Offset source = Region(-1, -42, 10, 10);
    rb.BayerPhaseBereich(&source);
    EXPECT_EQ(source.phase, 0);
    source = Region(-3, -1, 10, 10);
    rb.BayerPhaseBereich(&source);
    EXPECT_EQ(source.phase, 1);
}

TEST(RandBereiche, StepsAlignTheRegionAndScaleTheStrips)
{
    // Phase 0 wants even left columns: 5 moves to 6; width 10 rounds up to 12.
    RandBereiche001 r1(100, 120, Region(10, 5, 29, 14, 0), 1, 4);
    EXPECT_EQ(r1.bereich.left, 6);
    EXPECT_EQ(r1.bereich.right, 17);
    EXPECT_EQ(r1.breite, 12);
    CBereich_Offset source;
    CBereich strip;
    r1.SetRandbreite(2);
    r1.RechterRand(&source, &strip);
    // The margin of 6 and the strip width of 2 are counted in output columns and multiplied by the
    // column step 4, giving 24 and 8 source columns. Rows have step 1 and keep 6.
    ExpectBox(source, 10 - 6, 17 - 8 - 24 + 1, 29 + 6, 17 + 24);
    // The 12 source columns make 3 output columns, so a right strip two wide is columns 1 to 2.
    ExpectBox(strip, 0, 1, 19, 2);

    // Beyond the last column the right edge steps back by whole steps.
    RandBereiche001 edge(100, 20, Region(0, 10, 9, 19, 0), 1, 4);
    // Columns 10 to 19 would round up to 12 and end at 21, past the last column 19. One step of 4
    // back gives 17, leaving a width of 8.
    EXPECT_EQ(edge.bereich.right, 17);

    RandBereiche002 r2(100, 120, Region(10, 6, 29, 17, 0), 2, 2, 3, 2);
    EXPECT_EQ(r2.hoehe, 60);
    EXPECT_EQ(r2.breite, 6);
    r2.SetRandbreite(2);
    r2.LinkerRand(&source, &strip);
    ExpectBox(strip, 0, 0, 59, 3);
    CBereich core;
    r2.Kernbereich(&core);
    // Strips of width 2 take 6 rows and 4 columns here. Of 6 columns the core would end at 6 - 4 -
    // 1 = 1, left of its start at 4: the core is empty, and callers must expect right to be less
    // than left.
    ExpectBox(core, 6, 4, 53, 1);

    RandBereiche003 r3(100, 120, Region(10, 6, 28, 17, 0), 2, 2, 2, 2);
    EXPECT_EQ(r3.bereich.bottom, 29); // 19 rows rounded up to 20
    EXPECT_EQ(r3.hoehe, 20);
    EXPECT_EQ(r3.breite, 12);
    // The first value is for columns, the second for rows, each doubled by its scale of 2: the
    // strips are 4 columns and 8 rows. The core follows as rows 8 to 11 of 20 and columns 4 to 7
    // of 12.
    r3.SetRandbreiten(2, 4);
    r3.ObererRand(&source, &strip);
    // The margins are 2 * 4 + 2 = 10 for rows and 2 * 2 + 2 = 6 for columns, and the step of 2
    // doubles them in the source.
    ExpectBox(source, 10 - 2 * 10, 6 - 2 * 6, 10 + 2 * 4 + 2 * 10 - 1, 17 + 2 * 6);
    ExpectBox(strip, 0, 0, 7, 11);
    r3.Kernbereich(&core);
    ExpectBox(core, 8, 4, 11, 7);
}

TEST(RandBereiche, RgbCopyBackUsesTheScaledRowMargin)
{
    RandBereiche002 rb(10, 10, Region(0, 0, 9, 9), 1, 1, 2, 1);
    rb.SetRandbreite(2); // m = 6, rows offset 12
    C3I1Matrix work, out;
    ASSERT_EQ(work.Allokieren(30, 20, 0), 0);
    ASSERT_EQ(out.Allokieren(10, 10, 0), 0);
    // A work row has 20 pixels of 3 bytes, so i / 60 is its number. The largest is 29, which fits
    // a byte.
    for (int i = 0; i < 30 * 20 * 3; ++i)
        work.data[i] = static_cast<uint8_t>(i / 60); // the work row
    const CBereich_Offset whole = Region(0, 0, 9, 9);
    EXPECT_EQ(rb.RueckcopyRGB888(&whole, &work, &out), 0);
    EXPECT_EQ(out.data[0], 12);
    // The last byte of output row 9. It comes from work row 12 + 9 = 21, which shows that the row
    // offset is 6 times the scale 2, not plain 6.
    EXPECT_EQ(out.data[9 * 30 + 29], 21);
    work.Freigeben();
    out.Freigeben();
}
