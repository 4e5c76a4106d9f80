/*
 * Checks the checkerboard filters, where a site counts as kept when row + column + parity is even
 * and as filled otherwise. Filtered images are compared with Referenz(), which evaluates the
 * weights directly, or with values worked out by hand for flat images with a few altered samples.
 * Other tests cover shortened support at row ends, refused arguments, row ranges, and the kernels
 * that build on the low-pass or work in place. Where rows are shared among threads, one and four
 * threads must agree, including when outputs overlap inputs.
 */
#include "SchachbrettKernel.h"

#include "SyntheticFrames.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <omp.h>

#include <algorithm>
#include <array>
#include <vector>

using testsupport::Flat;
using testsupport::Image;
using testsupport::Noisy;

namespace {

using FilterFn = int (*)(const CI2Matrix&, CI2Matrix&, int);

struct FilterCase {
    const char* name;
    FilterFn filter;
    // Smallest row and column count the filter accepts; the constant-image test starts at exactly
    // this size.
    int support;
};

// The order matters: a later test takes entries 1 to 3 as the kernels of radius 1 to 3.
const FilterCase kFilters[] = {
    {"00", SchachbrettFilter00, 3},
    {"3x3", SchachbrettFilter3x3, 3},
    {"5x5", SchachbrettFilter5x5, 5},
    {"7x7", SchachbrettFilter7x7, 7},
};

// The site formulas of radius 1 to 3 built from their one-dimensional weight
// vectors, independent of the kernels' vertical sums.
int Referenz(const Image& img, int i, int j, int r, bool kept)
{
    // Reads without a bounds check of its own, so callers must pick sites with r samples of room
    // on each side.
    auto s = [&](int dy, int dx) { return int(img.at(i + dy, j + dx)); };
    struct Vec {
        std::vector<int> off, w;
    };
    // Applies the two weight vectors as a product, rows by columns. For w11 with itself that is
    // the plain sum of the four diagonal neighbours.
    auto outer = [&](const Vec& rows, const Vec& cols) {
        int sum = 0;
        for (std::size_t a = 0; a < rows.off.size(); ++a)
            for (std::size_t b = 0; b < cols.off.size(); ++b)
                sum += rows.w[a] * cols.w[b] * s(rows.off[a], cols.off[b]);
        return sum;
    };
    // The weights sum to 8 and 2 here, 16 and 32 below. Together with the factors they make each
    // shift an exact division: radius 2 kept gives 8 * 8 + 16 * 2 * 2 = 128 = 2^7, radius 3 kept
    // gives 4 * 16 * 16 + 32 * 32 = 2048 = 2^11.
    const Vec w161{{-2, 0, 2}, {1, 6, 1}}, w11{{-1, 1}, {1, 1}};
    const Vec w3103{{-2, 0, 2}, {3, 10, 3}}, w1515{{-3, -1, 1, 3}, {1, 15, 15, 1}};
    if (r == 1)
        return kept ? (4 * s(0, 0) + s(-1, -1) + s(-1, 1) + s(1, -1) + s(1, 1)) >> 3
                    : (s(-1, 0) + s(1, 0) + s(0, -1) + s(0, 1)) >> 2;
    // A kept site combines offsets that are both even or both odd, a filled site one of each.
    // Either way the samples read lie on kept sites, so the content of filled sites has no
    // influence.
    if (r == 2)
        return kept ? (outer(w161, w161) + 16 * outer(w11, w11)) >> 7 : (outer(w11, w161) + outer(w161, w11)) >> 5;
    return kept ? (4 * outer(w3103, w3103) + outer(w1515, w1515)) >> 11
                : (2 * (outer(w3103, w1515) + outer(w1515, w3103))) >> 11;
}

} // namespace

// Holds if the weights are normalised wherever the support shrinks, at borders and corners as well
// as inside. The sizes run from the smallest accepted one, where hardly a site has full support,
// to 700 columns for the long middle loops.
TEST(SchachbrettKernel, ConstantImagePassesEveryFilterUnchanged)
{
    for (const FilterCase& f : kFilters)
        for (int rows : {f.support, f.support + 1, 16})
            for (int cols : {f.support, f.support + 1, 9, 700})
                for (int parity : {0, 1, 2}) {
                    Image in = Flat(rows, cols, 12345), out(rows, cols, 0);
                    CI2Matrix vi = in.view(), vo = out.view();
                    ASSERT_EQ(f.filter(vi, vo, parity), 0) << f.name;
                    EXPECT_EQ(out.samples, in.samples) << f.name << " " << rows << "x" << cols << " parity " << parity;
                }
}

TEST(SchachbrettKernel, MiddleSitesFollowTheirFormulasAndParityTwoActsAsZero)
{
    // 1100 columns run the middle loops over more than one block of columns.
    const int rows = 9, cols = 1100;
    // Noise makes a wrong weight or a shifted offset visible, which a flat image would hide.
    Image in = Noisy(rows, cols, 30000, 30000, 7);
    CI2Matrix vi = in.view();
    const FilterCase* filters[] = {&kFilters[1], &kFilters[2], &kFilters[3]};
    for (int k = 0; k < 3; ++k) {
        const int r = k + 1;
        for (int parity : {0, 1}) {
            Image out(rows, cols), out2(rows, cols);
            CI2Matrix vo = out.view(), vo2 = out2.view();
            ASSERT_EQ(filters[k]->filter(vi, vo, parity), 0);
            // Just the lowest bit of parity should count: 2 must act as 0 and 3 as 1.
            ASSERT_EQ(filters[k]->filter(vi, vo2, parity + 2), 0);
            EXPECT_EQ(out.samples, out2.samples) << filters[k]->name;
            // Row 4 has full support; its columns 4 r .. cols - 4 r - 1 lie
            // clear of both row ends.
            for (int j = 4 * r; j < cols - 4 * r; ++j) {
                const bool kept = (4 + j + parity) % 2 == 0;
                ASSERT_EQ(out.at(4, j), Referenz(in, 4, j, r, kept))
                    << filters[k]->name << " parity " << parity << " column " << j;
            }
        }
    }
    Image a(rows, cols), b(rows, cols), c(rows, cols);
    CI2Matrix va = a.view(), vb = b.view(), vc = c.view();
    SchachbrettFilter3x3(vi, va, 0);
    SchachbrettFilter3x3(vi, vb, 1);
    SchachbrettFilter00(vi, vc, 0);
    // Guards against a filter that ignores parity, while the next line ties SchachbrettFilter00 to
    // the 3x3 filter at parity 0.
    EXPECT_NE(a.samples, b.samples);
    EXPECT_EQ(a.samples, c.samples);
}

TEST(SchachbrettKernel, RowEndsShrinkTheSupport)
{
    // An 8-column row of the radius-3 kernel that starts on a kept site.
    Image in = Noisy(7, 8, 1000, 900, 3);
    Image out(7, 8, 0);
    // The pointers address row 3 of 7, because the kernel reaches three rows up and down from the
    // source pointer. The width 8 is also the distance between rows, so the image must have no
    // padding. The last two arguments are the first kept and the first filled column.
    SchachbrettZeile7(&in.samples[3 * 8], &out.samples[3 * 8], 8, 0, 1);
    EXPECT_EQ(out.at(3, 0), in.at(3, 0)) << "K0";
    EXPECT_EQ(out.at(3, 1), Referenz(in, 3, 1, 1, false)) << "F1";
    EXPECT_EQ(out.at(3, 2), Referenz(in, 3, 2, 1, true)) << "K1";
    EXPECT_EQ(out.at(3, 5), Referenz(in, 3, 5, 1, false)) << "the filled site next to the last kept site";
    EXPECT_EQ(out.at(3, 6), in.at(3, 6)) << "K0 for the last kept site";
    // Column 7 has no right neighbour, so the horizontal pair is dropped and the mean of the
    // samples above and below remains.
    EXPECT_EQ(out.at(3, 7), (in.at(2, 7) + in.at(4, 7)) >> 1) << "F0 for the last filled column";

    // A longer row reaches K2 F2 after K1 F1 from a filled start.
    Image wide = Noisy(7, 16, 1000, 900, 4), o2(7, 16, 0);
    // With 1 and 0 the kept sites are the odd columns, so column 0 is filled and column 15, the
    // last, is kept.
    SchachbrettZeile7(&wide.samples[3 * 16], &o2.samples[3 * 16], 16, 1, 0);
    EXPECT_EQ(o2.at(3, 0), (wide.at(2, 0) + wide.at(4, 0)) >> 1);
    EXPECT_EQ(o2.at(3, 3), Referenz(wide, 3, 3, 2, true));
    EXPECT_EQ(o2.at(3, 4), Referenz(wide, 3, 4, 2, false));
    EXPECT_EQ(o2.at(3, 15), wide.at(3, 15)) << "a last kept column is copied";

    // The single-row kernel averages along the row.
    const uint16_t row[4] = {10, 20, 30, 40};
    uint16_t r1[4] = {};
    SchachbrettZeile1(row, r1, 4, 1, 0);
    // Column 0 has a single kept neighbour and takes its 20; column 2 becomes (20 + 40) / 2 = 30.
    // With the roles swapped below, column 1 becomes (10 + 30) / 2 = 20 and column 3 takes the 30
    // to its left.
    EXPECT_EQ((std::array<uint16_t, 4>{r1[0], r1[1], r1[2], r1[3]}), (std::array<uint16_t, 4>{20, 20, 30, 40}));
    SchachbrettZeile1(row, r1, 4, 0, 1);
    EXPECT_EQ((std::array<uint16_t, 4>{r1[0], r1[1], r1[2], r1[3]}), (std::array<uint16_t, 4>{10, 20, 30, 30}));
}

// A refusal is reported as 1 and must come before the first write. The outputs are prefilled with
// a marker value, so a partial write would show.
TEST(SchachbrettKernel, RefusalsLeaveOutputsUntouched)
{
    struct Case {
        const char* name;
        int rows, cols, outRows, outCols;
        FilterFn filter;
    };
    // The small cases lie one below the filter's support in a single dimension, so the row check
    // and the column check are exercised apart.
    const Case cases[] = {
        {"3x3 too few rows", 2, 9, 2, 9, SchachbrettFilter3x3},
        {"3x3 too few columns", 9, 2, 9, 2, SchachbrettFilter3x3},
        {"5x5 too few rows", 4, 9, 4, 9, SchachbrettFilter5x5},
        {"7x7 too few columns", 9, 6, 9, 6, SchachbrettFilter7x7},
        {"sizes differ", 9, 9, 9, 10, SchachbrettFilter3x3},
    };
    for (const Case& c : cases) {
        Image in = Noisy(c.rows, c.cols, 500, 100), out(c.outRows, c.outCols, 77);
        CI2Matrix vi = in.view(), vo = out.view();
        EXPECT_EQ(c.filter(vi, vo, 0), 1) << c.name;
        EXPECT_EQ(out.samples, Image(c.outRows, c.outCols, 77).samples) << c.name;
    }
    Image small(4, 4, 9);
    CI2Matrix vs = small.view();
    EXPECT_EQ(SchachbrettPikfilter(vs, 0, 0), 1);
    Image one(1, 5, 9);
    CI2Matrix v1 = one.view();
    EXPECT_EQ(SchachbrettInterpolieren(v1, 0), 1);
    Image sq(4, 4, 9);
    CI2Matrix vq = sq.view();
    // Phases run from 0 to 3, so 4 is the first invalid one; the image itself would be large
    // enough.
    EXPECT_EQ(SchachbrettInterpolieren(vq, 4), 1);
    EXPECT_EQ(sq.samples, Image(4, 4, 9).samples);
}

TEST(SchachbrettKernel, RowRangesOfTheThreeByThreeFilterPieceTogetherTheWholeImage)
{
    // Ranges that start and end on the image's borders, on odd rows and on
    // single rows must each give the whole-image rows, edges included.
    const int rows = 23, cols = 17;
    Image in = Noisy(rows, cols, 3000, 900);
    CI2Matrix vi = in.view();
    for (int parity : {0, 1}) {
        // The two fill values differ, so a row that no range wrote would stand out as 77.
        Image ganz(rows, cols, 0), stueck(rows, cols, 77);
        CI2Matrix vg = ganz.view(), vs = stueck.view();
        ASSERT_EQ(SchachbrettFilter3x3(vi, vg, parity), 0);
        // The end row is exclusive: the five ranges join without gap or overlap and cover rows 0
        // to 22. Inner ranges still read the source rows just outside them, which is why their
        // edges match the whole-image result.
        for (const auto& r : {std::array<int, 2>{0, 1}, {1, 6}, {6, 7}, {7, 22}, {22, 23}})
            ASSERT_EQ(SchachbrettFilter3x3Zeilen(vi, vs, parity, r[0], r[1]), 0) << r[0];
        EXPECT_EQ(stueck.samples, ganz.samples) << parity;
    }
    const struct {
        const char* name;
        int rows, cols, first, end;
        bool inPlace;
    } refusals[] = {
        {"too few rows", 2, 9, 0, 2, false},   {"too few columns", 9, 2, 0, 9, false},
        {"rows before the image", 9, 9, -1, 3, false}, {"rows past the image", 9, 9, 5, 10, false},
        {"in place", 9, 9, 0, 9, true},
    };
    for (const auto& c : refusals) {
        Image a = Noisy(c.rows, c.cols, 500, 100), out(c.rows, c.cols, 77);
        CI2Matrix va = a.view(), vo = out.view();
        // In-place use is refused because a row's filter needs the unfiltered row above, which
        // would already be overwritten.
        EXPECT_EQ(SchachbrettFilter3x3Zeilen(va, c.inPlace ? va : vo, 0, c.first, c.end), 1) << c.name;
        EXPECT_EQ(out.samples, Image(c.rows, c.cols, 77).samples) << c.name;
        if (c.inPlace) {
            // Regenerates the input with the same arguments instead of keeping a copy, which
            // relies on Noisy() being repeatable.
            EXPECT_EQ(a.samples, Noisy(c.rows, c.cols, 500, 100).samples) << c.name;
        }
    }
}

TEST(SchachbrettKernel, LowPassDifferenceAndScaledAddition)
{
    Image in = Flat(6, 7, 900), low(6, 7, 1), diff(6, 7, 1);
    CI2Matrix vi = in.view(), vl = low.view(), vd = diff.view();
    // The result is input minus low-pass plus offset. On a flat image the low-pass equals the
    // input, so 900 - 900 + 50 = 50 remains, borders included.
    ASSERT_EQ(SchachbrettTiefpassUndDifferenz(50, vi, vl, vd, 1), 0);
    EXPECT_EQ(low.samples, in.samples);
    EXPECT_EQ(diff.samples, Flat(6, 7, 50).samples) << "the offset wherever in equals its low-pass";
    Image wrong(6, 6, 1);
    CI2Matrix vw = wrong.view();
    EXPECT_EQ(SchachbrettTiefpassUndDifferenz(50, vi, vl, vw, 1), 1);

    // The difference clamps at both ends.
    Image spike = Flat(5, 5, 0);
    spike.at(2, 2) = 60000;
    CI2Matrix vs = spike.view();
    // Low and difference are still 6 x 7 here against a 5 x 5 input, so the call must refuse.
    ASSERT_EQ(SchachbrettTiefpassUndDifferenz(40000, vs, vl = low.view(), vd, 0), 1) << "low has another size";
    Image l5(5, 5), d5(5, 5);
    CI2Matrix vl5 = l5.view(), vd5 = d5.view();
    ASSERT_EQ(SchachbrettTiefpassUndDifferenz(40000, vs, vl5, vd5, 0), 0);
    // At the kept site (2, 2) the low-pass is 4 * 60000 >> 3 = 30000, so 60000 - 30000 + 40000 =
    // 70000 is limited to 65535. With offset -10 below, a zero area would give -10 and is limited
    // to 0.
    EXPECT_EQ(d5.at(2, 2), 65535);
    ASSERT_EQ(SchachbrettTiefpassUndDifferenz(-10, vs, vl5, vd5, 0), 0);
    EXPECT_EQ(d5.at(0, 0), 0);

    // L = 1000 everywhere: B + ((1000 - 400) * 3 >> 1) = B + 900, limited to max.
    Image a = Flat(5, 6, 1000), b = Flat(5, 6, 100);
    b.at(4, 5) = 5000;
    CI2Matrix va = a.view(), vb = b.view();
    ASSERT_EQ(SkalierteDifferenzAddierenSchachbrett(5500, 400, va, vb, 0, 3, 1), 0);
    EXPECT_EQ(b.at(0, 0), 1000);
    EXPECT_EQ(b.at(2, 3), 1000);
    // 5000 + 900 = 5900 exceeds the maximum of 5500 passed as first argument.
    EXPECT_EQ(b.at(4, 5), 5500);
    // A gain above 30 bits with max is halved with its shift: 2^20 >> 20
    // stays a scale of 1 after normalisation to 2^16 >> 16.
    Image b2 = Flat(5, 6, 100);
    CI2Matrix vb2 = b2.view();
    ASSERT_EQ(SkalierteDifferenzAddierenSchachbrett(65535, 400, va, vb2, 1, 1 << 20, 20), 0);
    // 100 + (1000 - 400) * 1 = 700: halving gain and shift together must leave the scale
    // unchanged.
    EXPECT_EQ(b2.at(3, 3), 700);
}

TEST(SchachbrettKernel, InterpolationFromDiagonalNeighbours)
{
    Image img = testsupport::Positions(4, 5);
    // The call overwrites its image, so the expected means are taken from this copy. The sites
    // read and the sites written belong to different phases, so no mean depends on one computed
    // earlier.
    const Image before = img;
    CI2Matrix v = img.view();
    // The argument names the phase that is read; the diagonally opposite one is rewritten. Phase 0
    // therefore changes the odd, odd sites, and phase 3 the even, even ones.
    ASSERT_EQ(SchachbrettInterpolieren(v, 0), 0);
    // Phase 3 sites (odd row, odd column) change; the others stay.
    EXPECT_EQ(img.at(1, 1), (before.at(0, 0) + before.at(0, 2) + before.at(2, 0) + before.at(2, 2)) >> 2);
    // Row 3 is the last of four, so two of the four diagonal neighbours fall outside and the
    // divisor drops to 2.
    EXPECT_EQ(img.at(3, 1), (before.at(2, 0) + before.at(2, 2)) >> 1) << "bottom border";
    EXPECT_EQ(img.at(1, 3), (before.at(0, 2) + before.at(0, 4) + before.at(2, 2) + before.at(2, 4)) >> 2);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 5; ++c) {
            if (!(r % 2 == 1 && c % 2 == 1)) {
                EXPECT_EQ(img.at(r, c), before.at(r, c)) << r << " " << c;
            }
        }

    // Phase 3 replaces the (0, 0) phase; the corner has one diagonal neighbour.
    Image img3 = testsupport::Positions(4, 5);
    CI2Matrix v3 = img3.view();
    ASSERT_EQ(SchachbrettInterpolieren(v3, 3), 0);
    // The second image is built with the same arguments as the first, so the same copy provides
    // its expected values.
    EXPECT_EQ(img3.at(0, 0), before.at(1, 1));
    EXPECT_EQ(img3.at(0, 4), before.at(1, 3));
    EXPECT_EQ(img3.at(0, 2), (before.at(1, 1) + before.at(1, 3)) >> 1);
    EXPECT_EQ(img3.at(2, 4), (before.at(1, 3) + before.at(3, 3)) >> 1) << "right border";
}

TEST(SchachbrettKernel, GreenDifferenceOfTheTwoRowKinds)
{
    // Parity 0: kept (green) sites carry G + 10 in even rows, G in odd rows;
    // the filled sites hold anything.
    const int rows = 8, cols = 9, g = 500, a = 1000;
    Image in(rows, cols);
    Image noise = Noisy(rows, cols, 3000, 2000, 11);
    // Filled sites get noise, so a kernel that reads one by mistake will not reproduce the
    // constant difference expected below.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            in.at(r, c) = (r + c) % 2 == 0 ? uint16_t(r % 2 == 0 ? g + 10 : g) : noise.at(r, c);
    CI2Matrix vi = in.view();
    for (auto fn : {SchachbrettDifferenzFilterBM, SchachbrettDifferenzFilterBMBegrenzt}) {
        Image out(rows, cols, 1);
        CI2Matrix vo = out.view();
        ASSERT_EQ(fn(vi, vo, 0, a, cols), 0);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                const bool border = r == 0 || r == rows - 1 || c == 0 || c == cols - 1;
                // The result is green of even rows minus green of odd rows plus the offset, with
                // the same sign whichever row kind the site lies in: 510 - 500 + 1000 = 1010.
                // Border sites get the bare offset.
                ASSERT_EQ(out.at(r, c), border ? a : a + 10) << r << " " << c;
            }
    }
    // Swapping the row kinds gives -10: stored as 16 bits, or 0 when limited
    // with offset 0.
    Image swapped(rows, cols);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            swapped.at(r, c) = (r + c) % 2 == 0 ? uint16_t(r % 2 == 1 ? g + 10 : g) : noise.at(r, c);
    CI2Matrix vsw = swapped.view();
    Image o1(rows, cols), o2(rows, cols);
    CI2Matrix v1 = o1.view(), v2 = o2.view();
    SchachbrettDifferenzFilterBM(vsw, v1, 0, 0, cols);
    SchachbrettDifferenzFilterBMBegrenzt(vsw, v2, 0, 0, cols);
    // The unlimited variant wraps modulo 2^16, so -10 is stored as 65526; the limited one stops at
    // 0.
    EXPECT_EQ(o1.at(3, 4), uint16_t(-10));
    EXPECT_EQ(o2.at(3, 4), 0);

    struct Refusal {
        const char* name;
        // columns is the width of both images, cols the number of columns passed to the filter.
        // The latter must lie between 3 and the width, and the row counts must be even, equal and
        // above two.
        int rows, outRows, columns, cols;
    };
    const Refusal refusals[] = {
        {"odd rows", 7, 7, 9, 9},        {"two rows", 2, 2, 9, 9},          {"row counts differ", 8, 6, 9, 9},
        {"cols beyond the image", 8, 8, 9, 10}, {"cols below 3", 8, 8, 9, 2},
    };
    for (const Refusal& c : refusals) {
        Image src = Flat(c.rows, c.columns, 5), dst(c.outRows, c.columns, 42);
        CI2Matrix vs = src.view(), vd = dst.view();
        EXPECT_EQ(SchachbrettDifferenzFilterBM(vs, vd, 0, 0, c.cols), 1) << c.name;
        EXPECT_EQ(SchachbrettDifferenzFilterBMBegrenzt(vs, vd, 0, 0, c.cols), 1) << c.name;
        EXPECT_EQ(dst.samples, Image(c.outRows, c.columns, 42).samples) << c.name;
    }
}

TEST(SchachbrettKernel, PeakFilterReplacesIsolatedKeptSamples)
{
    Image img = Flat(9, 9, 100);
    // The eight neighbours lie two samples away in rows, columns and both diagonals, so (4, 6)
    // belongs to the ring around (4, 4).
    img.at(4, 4) = 900;  // kept for parity 0
    img.at(4, 6) = 20;   // a dark kept peak further right, seen after the first
    CI2Matrix v = img.view();
    ASSERT_EQ(SchachbrettPikfilter(v, 0, 0), 0);
    EXPECT_EQ(img.at(4, 4), (7 * 100 + 20) >> 3) << "the mean of its eight neighbours, one of them the dark peak";
    // (700 + 90) >> 3 = 98. The filter works in place in storage order, so samples to the left and
    // above are seen corrected; a separate source buffer would change this value.
    EXPECT_EQ(img.at(4, 6), (7 * 100 + 90) >> 3) << "it sees (4, 4) already replaced by 90";

    // A sample equal to one of its neighbours stays; so does one within t.
    Image flatPeak = Flat(9, 9, 100);
    flatPeak.at(4, 4) = 900;
    // This equal sample sits on the ring's diagonal corner, and a single match is enough to keep
    // the centre.
    flatPeak.at(2, 2) = 900;
    CI2Matrix vf = flatPeak.view();
    SchachbrettPikfilter(vf, 0, 0);
    EXPECT_EQ(flatPeak.at(4, 4), 900);
    Image within = Flat(9, 9, 100);
    within.at(4, 4) = 150;
    CI2Matrix vw = within.view();
    SchachbrettPikfilter(vw, 0, 50);
    EXPECT_EQ(within.at(4, 4), 150);
    // The sample differs from its surroundings by 50. It stays at threshold 50 and is replaced at
    // 49, so the difference must exceed the threshold strictly.
    SchachbrettPikfilter(vw, 0, 49);
    EXPECT_EQ(within.at(4, 4), 100);
    // Parity 1 leaves the parity-0 sites alone.
    Image odd = Flat(9, 9, 100);
    odd.at(4, 4) = 900;
    CI2Matrix vo = odd.view();
    SchachbrettPikfilter(vo, 1, 0);
    EXPECT_EQ(odd.at(4, 4), 900);
}

TEST(SchachbrettKernel, GaussSharpeningAndCopy)
{
    Image in = Flat(5, 6, 300), out(5, 6, 0);
    in.at(2, 2) = 400;
    const Image before = in;
    CI2Matrix vi = in.view(), vo = out.view();
    ASSERT_EQ(GaussSchaerfung(vi, vo, 16383), 0);
    EXPECT_EQ(in.samples, before.samples);
    // Twice the sample minus a blur that weights the centre by 4 and the four direct neighbours by
    // 1: 800 - 350 = 450. Diagonal neighbours do not count, which is why (1, 1) stays at 300
    // further down.
    EXPECT_EQ(out.at(2, 2), 800 - ((1600 + 1200) >> 3));
    // The bright neighbour raises the blur to 2500 >> 3 = 312, so the sample falls to 288:
    // sharpening darkens the surroundings of a peak.
    EXPECT_EQ(out.at(1, 2), 600 - ((1200 + 1300) >> 3));
    EXPECT_EQ(out.at(0, 2), 300) << "the border is copied";
    ASSERT_EQ(GaussSchaerfung(vi, vo, 400), 0);
    EXPECT_EQ(out.at(2, 2), 400) << "limited to max";
    EXPECT_EQ(out.at(1, 1), 300);
    Image other(5, 5);
    CI2Matrix vx = other.view();
    EXPECT_EQ(GaussSchaerfung(vi, vx, 400), 1);

    Image copy(5, 6, 0), wrong(6, 5, 7);
    CI2Matrix vc = copy.view(), vwr = wrong.view();
    EXPECT_EQ(BildKopieren(vi, vc), 0);
    EXPECT_EQ(copy.samples, in.samples);
    // A size mismatch yields -1 here, unlike the 1 that the filters return, so callers cannot test
    // for one common error value.
    EXPECT_EQ(BildKopieren(vi, vwr), -1);
    EXPECT_EQ(wrong.samples, Image(6, 5, 7).samples);
    EXPECT_EQ(BildKopieren(vi, vi), 0) << "one buffer";
}

TEST(SchachbrettKernel, LowPassDifferenceInBandsMatchesTheFilterOnAnyThreadCountAndInPlace)
{
    // Enough rows for several bands: a band's first and last rows need the
    // halo of their neighbours, and the difference must see its own rows'
    // finished low-pass.
    Image in(150, 37);
    in.samples = fixtures::Random(150, 37, 11);
    Image refLow(150, 37), refDiff(150, 37);
    CI2Matrix vi = in.view(), vrl = refLow.view();
    ASSERT_EQ(SchachbrettFilter3x3(vi, vrl, 1), 0);
    // Recomputes the difference in int from the finished low-pass, so the intermediate value can
    // leave the 16-bit range before it is limited.
    for (std::size_t k = 0; k < in.samples.size(); ++k)
        refDiff.samples[k] = uint16_t(std::clamp(int(in.samples[k]) + 3000 - int(refLow.samples[k]), 0, 65535));

    const int vorher = omp_get_max_threads();
    for (int threads : {1, 4}) {
        omp_set_num_threads(threads);
        Image low(150, 37), diff(150, 37);
        CI2Matrix vl = low.view(), vd = diff.view();
        ASSERT_EQ(SchachbrettTiefpassUndDifferenz(3000, vi, vl, vd, 1), 0);
        EXPECT_EQ(low.samples, refLow.samples) << threads;
        EXPECT_EQ(diff.samples, refDiff.samples) << threads;

        // The difference written over the input or over the low-pass.
        Image ueber = in, low2(150, 37);
        CI2Matrix vu = ueber.view(), vl2 = low2.view();
        // Input and difference share one buffer. A row may be overwritten only after the filter
        // has finished with it for the rows above and below, also where those belong to another
        // thread's band.
        ASSERT_EQ(SchachbrettTiefpassUndDifferenz(3000, vu, vl2, vu, 1), 0);
        EXPECT_EQ(ueber.samples, refDiff.samples) << threads;
        Image low3(150, 37);
        CI2Matrix vl3 = low3.view();
        // Low-pass and difference share one buffer, so the final content must be the difference,
        // and no row may be taken as low-pass after it has been replaced.
        ASSERT_EQ(SchachbrettTiefpassUndDifferenz(3000, vi, vl3, vl3, 1), 0);
        EXPECT_EQ(low3.samples, refDiff.samples) << threads;
    }
    omp_set_num_threads(vorher);
}

TEST(SchachbrettKernel, PeakFilterSeesCorrectedRowsAboveOnAnyThreadCount)
{
    // Two peaks two rows apart: the lower one sees the upper already
    // replaced, on one thread as on four.
    Image bild = Flat(11, 9, 100);
    // Rows must run from top to bottom: the upper peak still sees 20 and becomes 90, then the
    // lower one sees 90 and becomes 98. In reverse order the lower would see 900 and become (700 +
    // 900) >> 3 = 200.
    bild.at(4, 4) = 900;
    bild.at(6, 4) = 20;
    Image zufall(40, 36);
    zufall.samples = fixtures::Random(40, 36, 3);
    // Takes the image by value and returns the filtered copy, so bild and zufall serve unchanged
    // for later calls. The previous thread count is restored before returning.
    auto lauf = [](Image img, int threads, int parity = 0, int threshold = 0) {
        const int vorher = omp_get_max_threads();
        omp_set_num_threads(threads);
        CI2Matrix v = img.view();
        SchachbrettPikfilter(v, parity, threshold);
        omp_set_num_threads(vorher);
        return img;
    };
    for (int threads : {1, 4}) {
        const Image r = lauf(bild, threads);
        EXPECT_EQ(r.at(4, 4), (7 * 100 + 20) >> 3) << threads;
        EXPECT_EQ(r.at(6, 4), (7 * 100 + 90) >> 3) << threads;
    }
    // Random samples give many corrections that depend on earlier ones, here at odd parity and
    // with a threshold, so one result taken out of order would be likely to show.
    EXPECT_EQ(lauf(zufall, 1, 1, 30).samples, lauf(zufall, 4, 1, 30).samples);
}
