/*
 * Checks the gradient and curvature kernels on small images whose results can be worked out by
 * hand. A table of function pointers drives the checks common to the kernels, namely flat input
 * and mismatched sizes, while the later tests call single kernels on a step, a dot, ramps and a
 * peak. Each kernel reads one view and writes another, returning 0 on success and -1 when the
 * sizes differ. Targets are often filled with a marker value beforehand, so that a pixel left
 * alone can be told from one written as 0.
 */
#include "GradientKernel.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

using testsupport::Flat;
using testsupport::Image;

namespace {

using KernelFn = int (*)(const CI2Matrix&, CI2Matrix&);

// One table row. The name is more than a label for failures: its prefix also decides which rows a
// kernel is expected to leave alone.
struct Kernel {
    const char* name;
    KernelFn fn;
    int flatValue;  // what a constant image gives where the kernel writes
};

// On flat input the two harmonic curvatures give 1 instead of 0, so a caller can't take 0 as their
// mark for a flat area.
const Kernel kKernels[] = {
    {"GradientHorizontal", GradientHorizontal, 0},
    {"GradientHorizontalBM", GradientHorizontalBM, 0},
    {"GradientVertikal", GradientVertikal, 0},
    {"GradientVertikalBM", GradientVertikalBM, 0},
    {"GradientDiagonal", GradientDiagonal, 0},
    {"GradientenBetrag", GradientenBetrag, 0},
    {"GradientenBetragBM", GradientenBetragBM, 0},
    {"KruemmungHV", KruemmungHV, 0},
    {"KruemmungHVHarmonisch", KruemmungHVHarmonisch, 1},
    {"KruemmungDiagonal", KruemmungDiagonal, 0},
    {"KruemmungDiagonalHarmonisch", KruemmungDiagonalHarmonisch, 1},
};

// rfind with position 0 can match only at the start, so this is a prefix test. A curvature kernel
// added under another prefix would be checked by the gradient rule.
bool Kruemmung(const Kernel& k)
{
    return std::string(k.name).rfind("Kruemmung", 0) == 0;
}

} // namespace

TEST(GradientKernel, ConstantImageGivesZeroGradientsAndOneForHarmonicCurvatures)
{
    for (const Kernel& k : kKernels) {
        // The marker 99 differs from both flat results, 0 and 1, so it shows exactly which pixels
        // were not written.
        Image in = Flat(7, 8, 4000), out(7, 8, 99);
        CI2Matrix vi = in.view(), vo = out.view();
        ASSERT_EQ(k.fn(vi, vo), 0) << k.name;
        for (int r = 0; r < 7; ++r)
            for (int c = 0; c < 8; ++c) {
                // Curvatures leave the first and last rows as they were.
                const bool kept = Kruemmung(k) && (r == 0 || r == 6);
                // Gradient kernels have to write the whole target, borders included. Curvatures
                // write rows 1 to 5 in full, with columns 0 and 7.
                ASSERT_EQ(out.at(r, c), kept ? 99 : k.flatValue) << k.name << " " << r << " " << c;
            }
    }
}

TEST(GradientKernel, SizeMismatchLeavesTheTargetUntouched)
{
    for (const Kernel& k : kKernels)
        for (auto [rows, cols] : {std::pair{7, 9}, std::pair{6, 8}}) {
            // One size has a wrong column count and the other a wrong row count, so a check of one
            // dimension alone would not pass.
            Image in = Flat(7, 8, 4000), out(rows, cols, 99);
            CI2Matrix vi = in.view(), vo = out.view();
            EXPECT_EQ(k.fn(vi, vo), -1) << k.name;
            EXPECT_EQ(out.samples, Image(rows, cols, 99).samples) << k.name;
        }
}

TEST(GradientKernel, StepEdgeAndSinglePixel)
{
    // A vertical step from 0 to 100 between columns 4 and 5.
    Image step(6, 10, 0), out(6, 10);
    for (int r = 0; r < 6; ++r)
        for (int c = 5; c < 10; ++c)
            step.at(r, c) = 100;
    CI2Matrix vs = step.view(), vo = out.view();
    GradientHorizontal(vs, vo);
    // Columns 4 and 5 each have a 0 on their left and a 100 on their right, so the step shows in
    // both.
    for (int c = 0; c < 10; ++c)
        EXPECT_EQ(out.at(2, c), c == 4 || c == 5 ? 100 : 0) << c;
    GradientenBetrag(vs, vo);
    EXPECT_EQ(out.at(2, 4), 100);
    EXPECT_EQ(out.at(2, 5), 100);
    EXPECT_EQ(out.at(0, 4), 0);
    GradientVertikal(vs, vo);
    // The target still holds the earlier results, so this also proves that the zeros are really
    // written.
    EXPECT_EQ(out.samples, Image(6, 10, 0).samples);
    GradientHorizontalBM(vs, vo);
    // At distance 2, column 3 compares columns 1 and 5, and column 6 compares 4 and 8; both pairs
    // straddle the step. Column 7 compares 5 and 9, both 100, which gives 0.
    EXPECT_EQ(out.at(3, 3), 100);
    EXPECT_EQ(out.at(3, 6), 100);
    EXPECT_EQ(out.at(3, 7), 0);
    EXPECT_EQ(out.at(3, 8), 0) << "two border columns";

    Image dot(8, 8, 0), d(8, 8, 55);
    dot.at(3, 3) = 8;
    CI2Matrix vd = dot.view(), vdo = d.view();
    ASSERT_EQ(GradientDiagonal(vd, vdo), 0);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) {
            // The dot answers in a 2x2 block from its own place down and right: the full 8 on one
            // diagonal, half of it on the other. The rest must be 0, not the 55 put there
            // beforehand.
            int want = 0;
            if ((r == 3 && c == 3) || (r == 4 && c == 4))
                want = 8;
            else if ((r == 3 && c == 4) || (r == 4 && c == 3))
                want = 4;
            EXPECT_EQ(d.at(r, c), want) << r << " " << c;
        }

    // Distance-2 vertical gradient on 6 rows writes only rows 2 and 3.
    Image ramp = testsupport::Ramp(6, 5, 0, 10, 0), vbm(6, 5, 1);
    CI2Matrix vr = ramp.view(), vv = vbm.view();
    // The ramp rises by 10 a row, so rows 4 apart differ by 40. The other rows start at 1 and must
    // come back as 0.
    GradientVertikalBM(vr, vv);
    for (int r = 0; r < 6; ++r)
        EXPECT_EQ(vbm.at(r, 2), r == 2 || r == 3 ? 40 : 0) << r;
    Image bm(6, 6, 1);
    Image ramp6 = testsupport::Ramp(6, 6, 0, 10, 3);
    CI2Matrix v6 = ramp6.view(), vb6 = bm.view();
    GradientenBetragBM(v6, vb6);
    // Across 4 rows the ramp rises 4 * 10 = 40, which counts half here, and across 4 columns 4 * 3
    // = 12, which counts in full: 20 + 12 = 32.
    EXPECT_EQ(bm.at(2, 2), 40 / 2 + 12);
    EXPECT_EQ(bm.at(1, 2), 0);
    EXPECT_EQ(bm.at(2, 4), 0);
}

TEST(GradientKernel, CurvaturesAtAPeakAndAtTheImageEnds)
{
    // A peak of 100 at (2, 2) on 0.
    Image peak(5, 5, 0), out(5, 5);
    peak.at(2, 2) = 100;
    CI2Matrix vp = peak.view(), vo = out.view();
    KruemmungHV(vp, vo);
    EXPECT_EQ(out.at(2, 2), 400) << "two second differences of 200";
    // A single differing neighbour counts double: 100 gives 200 here, and the same rule gives 120,
    // 60 and 100 in the checks further down.
    EXPECT_EQ(out.at(2, 3), 200) << "Hs 100 + Hf 100";
    KruemmungHVHarmonisch(vp, vo);
    EXPECT_EQ(out.at(2, 2), 200) << "2 * 200 * 200 / 400";
    EXPECT_EQ(out.at(2, 3), 0) << "one direction flat";
    KruemmungDiagonal(vp, vo);
    EXPECT_EQ(out.at(2, 2), 400);
    EXPECT_EQ(out.at(2, 3), 0) << "no diagonal neighbour is the peak";
    EXPECT_EQ(out.at(1, 1), 200);

    // The last column of row R-2 has its lower-right neighbour past the
    // image: the last sample stands in, also under the sanitizers.
    Image corner(4, 3, 0);
    corner.at(3, 2) = 60;  // the image's last sample
    corner.at(0, 0) = 30;  // the image's first sample
    CI2Matrix vc = corner.view();
    Image co(4, 3, 0);
    CI2Matrix vco = co.view();
    KruemmungDiagonal(vc, vco);
    EXPECT_EQ(co.at(2, 2), 60 + 60) << "P[3][3] reads the last sample (60) against P[1][1] = 0";
    EXPECT_EQ(co.at(1, 0), 30 + 30) << "P[0][-1] reads the first sample";
    KruemmungDiagonalHarmonisch(vc, vco);
    // Only one diagonal through (2, 2) sees the 60; the other is flat, and one flat direction
    // brings the harmonic form to 0.
    EXPECT_EQ(co.at(2, 2), 0);
    // Row-major neighbours: the left of column 0 is the last sample of the row above.
    Image rm(3, 3, 0), ro(3, 3);
    rm.at(0, 2) = 50;
    CI2Matrix vrm = rm.view(), vro = ro.view();
    KruemmungHV(vrm, vro);
    EXPECT_EQ(ro.at(1, 0), 100);
}
