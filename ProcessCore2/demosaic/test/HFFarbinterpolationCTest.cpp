/*
 * Runs the four core interpolation routines of HFFarbinterpolationC000 on small made-up mosaics
 * and checks output sizes, sample values, the mirrored fill, refusals and independence from the
 * thread count. Bereich builds the region, Ebenen holds the red, green and blue output planes with
 * the views the routines write through, and Lauf picks a routine by number. Runs 2 and 4 double
 * the rows, so n input rows give 2n - 1 output rows. After a run the tests read the computed size
 * from the object and the samples from Ebenen. A fresh object has the fill on, so tests that use
 * larger planes for the computed area alone switch it off first.
 */
#include "HFFarbinterpolationC000.h"
#include "SyntheticFrames.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <vector>

using testsupport::Image;

namespace {

// Takes the edges as top, left, bottom, right, while InitMitOffset wants left, top, right, bottom.
// All four edges are inclusive: 0 to 19 means twenty rows.
CBereich_Offset Bereich(int top, int left, int bottom, int right, int phase)
{
    CBereich_Offset b;
    EXPECT_EQ(1, b.InitMitOffset(left, top, right, bottom, phase));
    return b;
}

// Index 0 is red, 1 green and 2 blue, the order in which Lauf hands the planes on. The images in p
// own the samples and m only refers to them.
struct Ebenen {
    Image p[3];
    CI2Matrix m[3];
    Ebenen(int rows, int columns, uint16_t fill = 0)
    {
        for (int k = 0; k < 3; ++k) {
            p[k] = Image(rows, columns, fill);
            // Taken after the assignment, so that the view refers to the samples p[k] ends up
            // with.
            m[k] = p[k].view();
        }
    }
};

int Lauf(HFFarbinterpolationC000& c, int run, CBereich_Offset* r, CI2Matrix* bild, Ebenen& e)
{
    switch (run) {
    case 1:
        return c.KernbereichInterpolation1(r, bild, &e.m[0], &e.m[1], &e.m[2]);
    case 2:
        return c.KernbereichInterpolation2(r, bild, &e.m[0], &e.m[1], &e.m[2]);
    case 3:
        return c.KernbereichInterpolation3(r, bild, &e.m[0], &e.m[1], &e.m[2]);
    default:
        return c.KernbereichInterpolation4(r, bild, &e.m[0], &e.m[1], &e.m[2]);
    }
}

} // namespace

TEST(HFFarbinterpolationC000, AreaAndOutputSizes)
{
    Image bild(40, 60, 100);
    CI2Matrix m = bild.view();
    struct Fall {
        int run, top, bottom, phase;
        int startZeile, ausZeilen, ausSpalten;
    };
    // With phase 0 the first row is even, with phase 2 odd: top 3 starts at 4 and top 0 at 1. Rows
    // 4 to 9 are 6, or 2 * 6 - 1 = 11 when doubled. A region from row -3 has its start moved to 0
    // or 1 but keeps 6 rows. The widths are whole blocks: 12 is three of four, 6 three of two, 16
    // two of eight.
    const Fall faelle[] = {
        {1, 3, 9, 0, 4, 6, 12},  {2, 3, 9, 0, 4, 11, 16}, {3, 3, 9, 0, 4, 6, 6},
        {4, 3, 9, 0, 4, 11, 12}, {1, 0, 6, 2, 1, 6, 12},  {1, -3, 3, 0, 0, 6, 12},
        {1, -3, 3, 2, 1, 6, 12},
    };
    for (const Fall& f : faelle) {
        HFFarbinterpolationC000 c;
        // Needed here: the fill accepts at most twice the computed rows and columns, so 30 rows
        // against 6 computed ones would be refused.
        c.auffuellen = 0;
        Ebenen e(30, 30);
        CBereich_Offset r = Bereich(f.top, 5, f.bottom, 41, f.phase);
        EXPECT_EQ(Lauf(c, f.run, &r, &m, e), 0);
        EXPECT_EQ(c.startZeile, f.startZeile) << f.run;
        EXPECT_EQ(c.ausZeilen, f.ausZeilen) << f.run;
        EXPECT_EQ(c.ausSpalten, f.ausSpalten) << f.run;
    }
}

TEST(HFFarbinterpolationC000, RowKernels)
{
    HFFarbinterpolationC000 c;
    c.auffuellen = 0;
    c.w = 10;
    // A ramp of ten per sample, except that sample 2 is 23 and not 20. Only results that draw on
    // sample 2 leave the multiples of five, which are 31 and 17 in a; b has none.
    std::vector<uint16_t> s(12);
    for (int i = 0; i < 12; ++i)
        s[i] = static_cast<uint16_t>(10 * i + (i == 2 ? 3 : 0));
    uint16_t a[8], b[8];
    c.ZeilenInterpolation10Zu2(s.data(), a, b);
    EXPECT_EQ(std::vector<int>(a, a + 2), (std::vector<int>{0, 50}));
    EXPECT_EQ(std::vector<int>(b, b + 2), (std::vector<int>{10, 60}));
    c.ZeilenInterpolation10Zu4(s.data(), a, b);
    // The 31 is (23 + 40) >> 1, the half dropped, while the plain ramp would give 30.
    EXPECT_EQ(std::vector<int>(a, a + 4), (std::vector<int>{0, 31, 50, 80}));
    EXPECT_EQ(std::vector<int>(b, b + 4), (std::vector<int>{10, 30, 60, 80}));
    c.ZeilenInterpolation10Zu8(s.data(), a, b);
    EXPECT_EQ(std::vector<int>(a, a + 8), (std::vector<int>{0, 17, 31, 40, 50, 65, 80, 90}));
    EXPECT_EQ(std::vector<int>(b, b + 8), (std::vector<int>{10, 20, 30, 45, 60, 70, 80, 95}));
}

TEST(HFFarbinterpolationC000, UniformInputFillsEveryPlaneAndColourDifferencesAreClamped)
{
    for (int run = 1; run <= 4; ++run) {
        SCOPED_TRACE(run);
        Image bild(30, 70, 700);
        CI2Matrix m = bild.view();
        CBereich_Offset r = Bereich(2, 3, 25, 66, 1);
        HFFarbinterpolationC000 c;
        // Indexed by run, so entry 0 is unused. Each width is larger than the computed one, which
        // the ASSERT_LT below confirms, so the check for 700 covers filled columns too. The planes
        // start at 5, so a sample left out would show.
        const int breite[] = {0, 30, 60, 20, 30};
        Ebenen e(run % 2 == 0 ? 60 : 30, breite[run], 5);
        ASSERT_EQ(Lauf(c, run, &r, &m, e), 0);
        ASSERT_LT(c.ausSpalten, breite[run]);
        for (int k = 0; k < 3; ++k)
            for (uint16_t v : e.p[k].samples)
                ASSERT_EQ(v, 700);

        // Red 0 and blue 9000 around green 50: differences fall below GwMin
        // and above GwMax.
        const int levels[4] = {50, 0, 9000, 50};
        Image mosaik = testsupport::Mosaic(30, 70, levels, 0);
        CI2Matrix mm = mosaik.view();
        c.GwMax = 5000;
        Ebenen f(run % 2 == 0 ? 60 : 30, breite[run]);
        CBereich_Offset r1 = Bereich(2, 3, 25, 66, 1);
        ASSERT_EQ(Lauf(c, run, &r1, &mm, f), 0);
        // Odd rows of red (single) or rows 2 mod 4 (doubled) are colour steps.
        const int z = run % 2 == 0 ? 2 : 1;
        // The red result is held at 1 and not at 0, and the blue one at the GwMax of 5000 set
        // above.
        EXPECT_EQ(f.p[0].at(z, 3), 1);
        EXPECT_EQ(f.p[2].at(0, 3), 5000);
    }
}

TEST(HFFarbinterpolationC000, TwoRowsDoubledAndMirroredFill)
{
    Image bild(10, 40);
    bild.samples = fixtures::Random(10, 40, 7, 4000);
    CI2Matrix m = bild.view();
    CBereich_Offset r = Bereich(0, 0, 1, 39, 0);
    HFFarbinterpolationC000 c;
    // Two input rows give 2 * 2 - 1 = 3 output rows and 40 columns give 16, so rows 3 and 4 and
    // columns 16 to 19 come from the fill. The mirror repeats the edge: row 3 equals row 2, row 4
    // equals row 1.
    Ebenen e(5, 20, 0);
    ASSERT_EQ(c.KernbereichInterpolation4(&r, &m, &e.m[0], &e.m[1], &e.m[2]), 0);
    ASSERT_EQ(c.ausZeilen, 3);
    ASSERT_EQ(c.ausSpalten, 16);
    for (int k = 0; k < 3; ++k) {
        const Image& p = e.p[k];
        for (int x = 0; x < 20; ++x)
            EXPECT_EQ(p.at(1, x), (p.at(0, x) + p.at(2, x)) >> 1);
        for (int z = 0; z < 3; ++z)
            EXPECT_EQ(p.at(z, 16), p.at(z, 15));
        for (int x = 0; x < 20; ++x) {
            EXPECT_EQ(p.at(3, x), p.at(2, x));
            EXPECT_EQ(p.at(4, x), p.at(1, x));
        }
    }
    // Kernel rows mirror whole: red of the first input row.
    for (int j = 0; j < 4; ++j)
        EXPECT_EQ(e.p[0].at(0, 16 + j), e.p[0].at(0, 15 - j));
    // Green of the second input row, unsmoothed across rows with two rows.
    EXPECT_EQ(e.p[1].at(2, 0), bild.at(1, 0));
}

// The smoothing across rows reads the row above as it was before smoothing.
TEST(HFFarbinterpolationC000, VerticalSmoothingUsesUnsmoothedRows)
{
    Image bild(12, 20, 100);
    for (int c = 0; c < 20; ++c)
        bild.at(4, c) = 500;
    CI2Matrix m = bild.view();
    CBereich_Offset r = Bereich(0, 0, 11, 19, 0);
    HFFarbinterpolationC000 c;
    // Leaves the smoothing across rows as the only one at work, so the numbers below come from it
    // alone.
    c.horizontalGlaetten = 0;
    Ebenen e(12, 8);
    ASSERT_EQ(c.KernbereichInterpolation1(&r, &m, &e.m[0], &e.m[1], &e.m[2]), 0);
    // Weights 1, 2, 1 give (100 + 2 * 100 + 500) / 4 = 200 here and (100 + 2 * 500 + 100) / 4 =
    // 300 in row 4. Row 5 tells the order: with the old 500 above it comes to 200, with the
    // smoothed 300 it would be 150.
    EXPECT_EQ(e.p[1].at(3, 2), 200);
    EXPECT_EQ(e.p[1].at(4, 2), 300);
    EXPECT_EQ(e.p[1].at(5, 2), 200);
}

// Without the fill the planes past the computed rows and columns stay as the
// caller had them, and nothing computed depends on them.
TEST(HFFarbinterpolationC000, WithoutTheFillOnlyTheComputedAreaIsWritten)
{
    Image bild(24, 64);
    bild.samples = fixtures::Random(24, 64, 11, 4000);
    CI2Matrix m = bild.view();
    for (int run = 1; run <= 4; ++run) {
        SCOPED_TRACE(run);
        const int aus = 0;
        // The same run on two different fills: a computed sample that took in a caller's value
        // would differ between them, and a sample written outside the area would lose its fill.
        Ebenen hoch(50, 48, 0xffff), innen(50, 48, 0x1234);
        int zeilen = 0, spalten = 0;
        for (Ebenen* e : {&hoch, &innen}) {
            CBereich_Offset r = Bereich(1, 2, 20, 61, 3);
            HFFarbinterpolationC000 c;
            c.SetAuffuellen(&aus);
            ASSERT_EQ(Lauf(c, run, &r, &m, *e), 0);
            zeilen = c.ausZeilen;
            spalten = c.ausSpalten;
        }
        ASSERT_LT(spalten, 48);
        ASSERT_LT(zeilen, 50);
        for (int k = 0; k < 3; ++k)
            for (int z = 0; z < 50; ++z)
                for (int x = 0; x < 48; ++x) {
                    if (z < zeilen && x < spalten) {
                        ASSERT_EQ(hoch.p[k].at(z, x), innen.p[k].at(z, x)) << k << " " << z << "," << x;
                    } else {
                        ASSERT_EQ(hoch.p[k].at(z, x), 0xffff) << k << " " << z << "," << x;
                        ASSERT_EQ(innen.p[k].at(z, x), 0x1234) << k << " " << z << "," << x;
                    }
                }
    }
}

TEST(HFFarbinterpolationC000, RefusalsWriteNothing)
{
    Image bild(20, 60, 300);
    CI2Matrix m = bild.view();
    CBereich_Offset r = Bereich(0, 0, 19, 59, 0);
    struct Fall {
        int run, zeilen, spalten, fill;
        int status;
    };
    // The region gives 20 rows, 39 when doubled, and 24 columns, or 12 in run 3. With the fill on,
    // 41 rows exceed 2 * 20 and 25 columns exceed 2 * 12, so the mirror would run past the
    // computed area. Status 8 is the refusal.
    const Fall faelle[] = {
        {1, 19, 24, 0, 8},  // fewer rows than computed
        {1, 20, 23, 0, 8},  // fewer columns
        {2, 38, 40, 0, 8},  // doubled rows need 39
        {1, 41, 24, 1, 8},  // mirrored rows without a source
        {3, 20, 25, 1, 8},  // mirrored columns without a source
        {1, 40, 48, 1, 0},  // exactly twice is fine
    };
    for (const Fall& f : faelle) {
        HFFarbinterpolationC000 c;
        c.auffuellen = static_cast<uint8_t>(f.fill);
        Ebenen e(f.zeilen, f.spalten, 9);
        EXPECT_EQ(Lauf(c, f.run, &r, &m, e), f.status) << f.run << " " << f.zeilen << "x" << f.spalten;
        if (f.status != 0) {
            for (int k = 0; k < 3; ++k)
                for (uint16_t v : e.p[k].samples)
                    ASSERT_EQ(v, 9);
        }
    }
    HFFarbinterpolationC000 c;
    Ebenen e(20, 24, 9), klein(20, 23, 9);
    // One plane too narrow is enough to refuse the whole call, even with the other two large
    // enough.
    EXPECT_EQ(c.KernbereichInterpolation1(&r, &m, &e.m[0], &klein.m[1], &e.m[2]), 8);
    EXPECT_EQ(c.KernbereichInterpolation1(&r, nullptr, &e.m[0], &e.m[1], &e.m[2]), 8);
    // Nine columns hold no block: nothing computed.
    CBereich_Offset schmal = Bereich(0, 0, 19, 8, 0);
    // An empty result is no error: the status is 0, and the fill, still on here, has nothing to
    // mirror and leaves the planes alone.
    EXPECT_EQ(c.KernbereichInterpolation1(&schmal, &m, &e.m[0], &e.m[1], &e.m[2]), 0);
    for (int k = 0; k < 3; ++k)
        for (uint16_t v : e.p[k].samples)
            ASSERT_EQ(v, 9);
}

TEST(HFFarbinterpolationC000, SameBytesOnOneAndFourThreads)
{
    Image bild(700, 410);
    bild.samples = fixtures::Random(700, 410, 11, 0x3fff);
    CI2Matrix m = bild.view();
    CBereich_Offset r = Bereich(1, 3, 698, 405, 3);
    const int before = omp_get_max_threads();
    for (int run = 1; run <= 4; ++run) {
        // Both sets start from zeros, so the whole planes can be compared, including what lies
        // past the computed area.
        Ebenen a(1400, 330), b(1400, 330);
        HFFarbinterpolationC000 c;
        c.auffuellen = 0;
        omp_set_num_threads(1);
        ASSERT_EQ(Lauf(c, run, &r, &m, a), 0);
        omp_set_num_threads(4);
        ASSERT_EQ(Lauf(c, run, &r, &m, b), 0);
        for (int k = 0; k < 3; ++k)
            ASSERT_EQ(a.p[k].samples, b.p[k].samples) << run;
    }
    // The thread count is a setting that outlives the test, so later tests get back the one they
    // started with.
    omp_set_num_threads(before);
}
