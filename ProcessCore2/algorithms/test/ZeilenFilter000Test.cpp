/*
 * Checks the sliding-window filters along rows and columns: box mean, window sum, and a weighted
 * sum with a divisor per pixel. Short ramps give results that can be worked out by hand, with the
 * window mirrored at the borders. On noisy images a whole pass must match a caller that sets the
 * filter's fields, calls Init and then steps line by line. The remaining checks pin the int codes
 * thrown for refused sizes and lengths, and that nothing was written before the throw.
 */
#include "ZeilenFilter000.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using testsupport::Flat;
using testsupport::Image;
using testsupport::Noisy;

namespace {

// Repeats one row, so a single list describes both input and expected output of a row pass;
// Transposed turns the same data into the column case.
Image RowsOf(int rows, const std::vector<uint16_t>& row)
{
    Image img(rows, int(row.size()));
    for (int r = 0; r < rows; ++r)
        for (std::size_t c = 0; c < row.size(); ++c)
            img.at(r, int(c)) = row[c];
    return img;
}

Image Transposed(const Image& in)
{
    Image t(in.columns, in.rows);
    for (int r = 0; r < in.rows; ++r)
        for (int c = 0; c < in.columns; ++c)
            t.at(c, r) = in.at(r, c);
    return t;
}

// Gives the int that f throws, or 0 if it returns normally. The return value of f is dropped, and
// exceptions of other types pass through.
int Code(auto f)
{
    try {
        f();
    } catch (int code) {
        return code;
    }
    return 0;
}

} // namespace

TEST(ZeilenFilter, MirroredBoxMeanAndWindowSumAlongRowsAndColumns)
{
    const Image in = RowsOf(5, {10, 20, 30, 40, 50});
    struct Case {
        const char* name;
        bool sum;
        std::vector<uint16_t> want;
    };
    // At the left border the window is 20, 10, 20: sum 50, mean 50 / 3 cut to 16. At the right it
    // is 40, 50, 40: sum 130, mean 43.
    const Case cases[] = {{"mean", false, {16, 20, 30, 40, 43}}, {"sum", true, {50, 60, 90, 120, 130}}};
    for (const Case& c : cases) {
        ZeilenFilter000 mean;
        ZeilenFilter001 sum;
        ZeilenFilter000& f = c.sum ? sum : mean;
        Image src = in, out(5, 5);
        CI2Matrix vi = src.view(), vo = out.view();
        EXPECT_EQ(f.FilterungZeilen(1, &vi, &vo), 1);
        EXPECT_EQ(out.samples, RowsOf(5, c.want).samples) << c.name;

        Image col = Transposed(in), colOut(5, 5);
        CI2Matrix vc = col.view(), vco = colOut.view();
        EXPECT_EQ(1, f.FilterungSpalten(1, &vc, &vco));
        EXPECT_EQ(colOut.samples, Transposed(RowsOf(5, c.want)).samples) << c.name;
    }
}

TEST(ZeilenFilter, WholeColumnPassEqualsColumnByColumnDriving)
{
    // The column pass walks rows in memory order; a caller driving Spalte
    // column by column must get the same bytes, for every result kind.
    const int rows = 37, cols = 23;
    Image in = Noisy(rows, cols, 30000, 30000, 5);
    Image weights = Noisy(rows, cols, 20, 20, 6), divisor = Noisy(rows, cols, 200, 200, 7);
    // Scattered zero divisors make the weighted filter take its copying branch too.
    for (int r = 0; r < rows; r += 5)
        divisor.at(r, r % cols) = 0;
    CI2Matrix vi = in.view(), vw = weights.view(), vd = divisor.view();
    // Half length 10 means a window of 21, the longest that 23 columns allow (21 <= 23 - 2).
    for (int n : {1, 4, 10}) {
        ZeilenFilter000 mean;
        ZeilenFilter001 sum;
        ZeilenFilter005 weighted;
        // The generic passes have no parameters for divisor and weights, so these must be set on
        // the object beforehand.
        weighted.teiler = &vd;
        weighted.gewichte = &vw;
        for (ZeilenFilter000* f : {&mean, static_cast<ZeilenFilter000*>(&sum), static_cast<ZeilenFilter000*>(&weighted)}) {
            Image whole(rows, cols), driven(rows, cols), rowsOut(rows, cols), rowsDriven(rows, cols);
            CI2Matrix vwh = whole.view(), vdr = driven.view(), vro = rowsOut.view(), vrd = rowsDriven.view();
            EXPECT_EQ(1, f->FilterungSpalten(n, &vi, &vwh));
            // Driving by hand needs half length, input and output in place before Init; after that
            // the caller moves both column positions on by one after each Spalte.
            f->halbeLaenge = n;
            f->eingabe = &vi;
            f->ausgabe = &vdr;
            EXPECT_EQ(1, f->Init());
            for (int c = 0; c < cols; ++c) {
                EXPECT_EQ(1, f->Spalte());
                ++f->spalteEin;
                ++f->spalteAus;
            }
            EXPECT_EQ(whole.samples, driven.samples) << "n " << n;
            EXPECT_EQ(1, f->FilterungZeilen(n, &vi, &vro));
            f->ausgabe = &vrd;
            EXPECT_EQ(1, f->Init());
            for (int r = 0; r < rows; ++r) {
                EXPECT_EQ(1, f->Zeile());
                // The row positions count samples, not rows, so they advance by a full row width.
                f->zeileEin += cols;
                f->zeileAus += cols;
            }
            EXPECT_EQ(rowsOut.samples, rowsDriven.samples) << "n " << n;
        }
    }
}

TEST(ZeilenFilter, WeightedMeanRoundsByTheDivisorAndCopiesWhereItIsZero)
{
    Image in = RowsOf(5, {10, 20, 30, 40, 50});
    Image w = Flat(5, 5, 1), d = Flat(5, 5, 3), out(5, 5);
    d.at(2, 2) = 0;
    CI2Matrix vi = in.view(), vw = w.view(), vd = d.view(), vo = out.view();
    ZeilenFilter005 f;
    EXPECT_EQ(f.FilterungGewichtetZeilen(1, &vi, &vo, &vd, &vw), 1);
    // Rounded box means: (50 + 1) / 3 = 17, ..., (130 + 1) / 3 = 43.
    EXPECT_EQ(out.at(0, 0), 17);
    EXPECT_EQ(out.at(0, 4), 43);
    EXPECT_EQ(out.at(1, 2), 30);
    EXPECT_EQ(out.at(2, 2), 30) << "the input sample where the divisor is 0";
    // Weights: the sum runs over w * x; a divisor equal to the weight sum
    // gives the weighted mean.
    Image w2 = RowsOf(5, {1, 3, 1, 1, 1}), d2 = Flat(5, 5, 5);
    CI2Matrix vw2 = w2.view(), vd2 = d2.view();
    EXPECT_EQ(1, f.FilterungGewichtetZeilen(1, &vi, &vo, &vd2, &vw2));
    EXPECT_EQ(out.at(0, 1), (10 + 60 + 30 + 2) / 5);
    EXPECT_EQ(out.at(0, 0), (10 + 2 * 60 + 2) / 5) << "mirrored: the weight and sample at 1 count twice";

    // Divisor or weights of another size are refused before writing.
    Image small(4, 5, 1);
    CI2Matrix vs = small.view();
    // Holds the last good result, so a refused call that touched the output would show.
    Image before = out;
    // Refusals are thrown: there is no answer to look at.
    EXPECT_EQ(Code([&] { static_cast<void>(f.FilterungGewichtetSpalten(1, &vi, &vo, &vs, &vw)); }), 8);
    EXPECT_EQ(Code([&] { static_cast<void>(f.FilterungGewichtetSpalten(1, &vi, &vo, &vd, nullptr)); }), 8);
    EXPECT_EQ(out.samples, before.samples);
}

TEST(ZeilenFilter, SizeAndLengthChecksThrowBeforeWriting)
{
    Image in = Flat(5, 5, 9), out(5, 5, 1), other(5, 6, 1);
    CI2Matrix vi = in.view(), vo = out.view(), vx = other.view();
    ZeilenFilter000 f;
    EXPECT_EQ(Code([&] { return f.FilterungZeilen(1, &vi, &vo); }), 0) << "3 <= 5 - 2";
    Image fresh(5, 5, 1);
    CI2Matrix vf = fresh.view();
    // A window of 5 exceeds 5 - 2 = 3, and half length 0 is refused with the same code 7.
    EXPECT_EQ(Code([&] { return f.FilterungZeilen(2, &vi, &vf); }), 7);
    EXPECT_EQ(Code([&] { return f.FilterungSpalten(0, &vi, &vf); }), 7);
    // Half length 2 alone would give 7; the 8 proves that the differing sizes are noticed earlier.
    EXPECT_EQ(Code([&] { return f.FilterungZeilen(2, &vi, &vx); }), 8) << "the size check comes first";
    EXPECT_EQ(fresh.samples, Image(5, 5, 1).samples);
    EXPECT_EQ(other.samples, Image(5, 6, 1).samples);
    // A wide image still has its column limit.
    Image wide = Flat(4, 50, 9), wideOut(4, 50);
    CI2Matrix vwi = wide.view(), vwo = wideOut.view();
    // The filter runs along rows of 50 samples, yet the 4 rows decide: 3 > 4 - 2.
    EXPECT_EQ(Code([&] { return f.FilterungZeilen(1, &vwi, &vwo); }), 7);
}
