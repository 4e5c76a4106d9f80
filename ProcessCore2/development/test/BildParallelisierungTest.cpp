/*
 * Exercises the splitting of an image into horizontal bands whose views overlap by a margin, so
 * that a caller can filter each band on its own. The calls run in a fixed order: set margin and
 * band count, split, fetch the views with `Holen`, fill the output views, then copy back.
 * Even-numbered bands write straight into the output image and odd ones into a scratch image, so
 * the overlapping rows of neighbours don't overwrite each other. The copy-back then moves the odd
 * bands' own rows into the output. Refused calls are checked by their return code and by what they
 * leave unchanged.
 */
#include "BildParallelisierungsInterface1.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::Image;

// Each instance creates its own interface, so parameters, views and log carry nothing over from
// another test or table row. The raw pointers are only borrowed: `HoleBaender` fills them in and
// no test frees them.
struct Split {
    std::unique_ptr<BildParallelisierungsInterface> p{ErzeugeBildParallelisierungsInterface1()};
    int anzahl = 0;
    CI2Matrix* ein = nullptr;
    CI2Matrix* aus = nullptr;
    CBereich_Offset* bereiche = nullptr;

    // The views come back through members because ASSERT_EQ can only stand in a function returning
    // void.
    void Holen() { ASSERT_EQ(0, p->HoleBaender(&anzahl, &ein, &aus, &bereiche)); }
};

// Row of the image a view's row lies on.
int Zeile(const CI2Matrix& sicht, int r, const Image& bild)
{
    // Works because a view's samples lie inside the image's own storage and its rows are as wide
    // as the image's. With 6 columns, a view starting at sample 1476 lies on row 246.
    return static_cast<int>((sicht.data - bild.samples.data()) / bild.columns) + r;
}

TEST(BildParallelisierung, FactoryGivesOneBandWithoutMarginAndItsOwnLog)
{
    Split s;
    int a = -1, b = -1, c = -1;
    EXPECT_EQ(0, s.p->Version(&a, &b, &c));
    EXPECT_EQ((std::vector<int>{3, 34, 1}), (std::vector<int>{a, b, c}));
    EXPECT_EQ(0, s.p->HoleBandParameter(&a, &b));
    // The two variables still held 3 and 34 from the version, so 0 and 1 here must have been
    // written by this call.
    EXPECT_EQ(0, a);
    EXPECT_EQ(1, b);
    ASSERT_NE(nullptr, s.p->HoleZeitprotokoll());

    Image in(7, 5, 1), out(7, 5), hilf(7, 5);
    CI2Matrix i = in.view(), o = out.view(), h = hilf.view();
    ASSERT_EQ(0, s.p->BaenderAufteilen(&i, &o, &h));
    s.Holen();
    ASSERT_EQ(1, s.anzahl);
    EXPECT_EQ(7, s.ein[0].rows);
    // With a single band the output view is the output image itself; nothing passes through the
    // scratch image.
    EXPECT_EQ(out.samples.data(), s.aus[0].data);
    // The area's edges are inclusive: 7 rows end at 6 and 5 columns at 4.
    EXPECT_EQ(6, s.bereiche[0].bottom);
    EXPECT_EQ(4, s.bereiche[0].right);
}

// Pins the band count to 1 through 32, and shows that a refused pair leaves both earlier values in
// force, not just the one at fault.
TEST(BildParallelisierung, BandParametersOutsideTheArraysAreRefused)
{
    Split s;
    ASSERT_EQ(0, s.p->SetzeBandParameter(5, 32));
    // Margins whose views could not be counted in int (a band and two
    // margins) are refused too.
    for (auto [rand, anzahl] : {std::pair{3, 0}, {3, 33}, {3, -1}, {-1, 4}, {1 << 30, 4}, {2147483647, 2}})
        EXPECT_EQ(1, s.p->SetzeBandParameter(rand, anzahl)) << rand << ", " << anzahl;
    int rand = 0, anzahl = 0;
    EXPECT_EQ(0, s.p->HoleBandParameter(&rand, &anzahl));
    EXPECT_EQ(5, rand);
    EXPECT_EQ(32, anzahl);
}

TEST(BildParallelisierung, ThousandRowsInFourBandsAndTheCopyBack)
{
    Split s;
    // The fills 1 and 2 tell after the copy-back which image a row came from.
    Image in(1000, 6, 0), out(1000, 6, 1), hilf(1000, 6, 2);
    CI2Matrix i = in.view(), o = out.view(), h = hilf.view();
    ASSERT_EQ(0, s.p->SetzeBandParameter(3, 4));
    ASSERT_EQ(0, s.p->BaenderAufteilen(&i, &o, &h));
    s.Holen();
    ASSERT_EQ(4, s.anzahl);
    // Each band owns 250 rows, and the margin of 3 acts as 4: band 1 owns 250 to 499 and sees 246
    // up to, but not including, 504. The first and last bands have no margin at the image's edge.
    const int erste[] = {0, 246, 496, 746};
    const int ende[] = {254, 504, 754, 1000};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(erste[k], Zeile(s.ein[k], 0, in)) << k;
        EXPECT_EQ(ende[k] - erste[k], s.ein[k].rows) << k;
        const Image& ziel = k % 2 ? hilf : out;
        EXPECT_EQ(ziel.samples.data() + erste[k] * 6, s.aus[k].data) << k;
        EXPECT_EQ(s.ein[k].rows - 1, s.bereiche[k].bottom);
        EXPECT_EQ(0, s.bereiche[k].phase);
    }

    ASSERT_EQ(0, s.p->EinfuegenRechtsInLinks(&o, &h));
    for (int r = 0; r < 1000; ++r) {
        // Only the odd bands' own rows may come from the scratch image. Its margin rows, such as
        // 246 to 249, must stay behind, since band 0 has already delivered them.
        const bool kopiert = (r >= 250 && r < 500) || r >= 750;
        ASSERT_EQ(kopiert ? 2 : 1, out.at(r, 5)) << r;
    }
    const CTimeTable& log = *s.p->HoleZeitprotokoll();
    // The whole log is compared, so the split before must not have added an entry.
    EXPECT_EQ((std::vector<std::string>{"EinfuegenRechtsInLinks Start", "EinfuegenRechtsInLinks Ende"}),
              testsupport::Labels(log));
    EXPECT_EQ((std::vector<int>{2, 2}), testsupport::Ids(log));
}

// The caller's side: every band reads its input view and writes its output
// view; after the copy-back the output must hold every row's result, for
// even and odd band counts and odd row counts.
TEST(BildParallelisierung, BandsRunByTheCallerGiveTheWholeResult)
{
    struct Fall {
        int rows, rand, baender;
    } faelle[] = {{1000, 3, 4}, {1000, 3, 3}, {999, 2, 4}, {301, 5, 5}, {64, 0, 32}};
    for (const Fall& f : faelle) {
        Split s;
        Image in = testsupport::Positions(f.rows, 3);
        Image out(f.rows, 3, 0), hilf(f.rows, 3, 0);
        CI2Matrix i = in.view(), o = out.view(), h = hilf.view();
        ASSERT_EQ(0, s.p->SetzeBandParameter(f.rand, f.baender));
        ASSERT_EQ(0, s.p->BaenderAufteilen(&i, &o, &h)) << f.rows << " rows, " << f.baender << " bands";
        s.Holen();
        for (int k = 0; k < s.anzahl; ++k) {
            ASSERT_EQ(s.ein[k].rows, s.aus[k].rows);
            // Margin rows are written as well, as a real filter would do, so a copy-back taking
            // too many or too few rows still has to end with the right values.
            for (int p = 0; p < s.ein[k].rows * 3; ++p)
                s.aus[k].data[p] = static_cast<uint16_t>(s.ein[k].data[p] + 1);
        }
        ASSERT_EQ(0, s.p->EinfuegenRechtsInLinks(&o, &h));
        for (std::size_t p = 0; p < in.samples.size(); ++p)
            ASSERT_EQ(static_cast<uint16_t>(in.samples[p] + 1), out.samples[p]) << f.rows << " rows, " << f.baender << " bands, " << p;
    }
}

TEST(BildParallelisierung, HalfHeightOutputInFiveBands)
{
    Split s;
    Image in = testsupport::Positions(1000, 4);
    Image out(500, 4, 0), hilf(500, 4, 0);
    CI2Matrix i = in.view(), o = out.view(), h = hilf.view();
    ASSERT_EQ(0, s.p->SetzeBandParameter(4, 5));
    ASSERT_EQ(0, s.p->BaenderAufteilenSkaliert(1, 2, &i, &o, &h));
    s.Holen();
    ASSERT_EQ(5, s.anzahl);
    EXPECT_EQ(204, s.ein[0].rows);  // h = 200, margin 4
    EXPECT_EQ(102, s.aus[0].rows);  // m = 100, t = 2
    EXPECT_EQ(196, Zeile(s.ein[1], 0, in));
    // The output margin shrinks with the scale: band 1 owns output rows from 100 on and starts 2
    // rows earlier, at 98, matching input row 196.
    EXPECT_EQ(hilf.samples.data() + 98 * 4, s.aus[1].data);
    for (int k = 0; k < s.anzahl; ++k) {
        ASSERT_EQ(s.ein[k].rows, 2 * s.aus[k].rows) << k;
        // Row r of the view reads view row 2r. This agrees with the whole image only because both
        // views start at matching rows, 196 and 98 for band 1.
        for (int r = 0; r < s.aus[k].rows; ++r)
            for (int c = 0; c < 4; ++c)
                s.aus[k].data[r * 4 + c] = s.ein[k].data[2 * r * 4 + c];
    }
    ASSERT_EQ(0, s.p->EinfuegenRechtsInLinks(&o, &h));
    for (int r = 0; r < 500; ++r)
        ASSERT_EQ(in.at(2 * r, 1), out.at(r, 1)) << r;
}

// A filter whose result depends on its neighbours within the margin: every
// output row sums the input rows within `reach` of its input row, cut at the
// view's edges. Margin rows near a view's edge are therefore wrong, and only
// a split that gives every row to a band's own rows reproduces the result of
// one band over the whole image.
void Nachbarsumme(const CI2Matrix& ein, CI2Matrix& aus, int a, int q, int reach)
{
    for (int r = 0; r < aus.rows; ++r) {
        // Maps an output row to its input row, for example row 5 to 10 at a scale of 1/2. The
        // product is formed in 64 bits so that it can't overflow before the division.
        const int mitte = static_cast<int>(static_cast<long long>(r) * q / a);
        for (int c = 0; c < aus.columns; ++c) {
            unsigned summe = 0;
            for (int z = std::max(0, mitte - reach); z <= std::min(ein.rows - 1, mitte + reach); ++z)
                summe += ein.data[z * ein.columns + c];
            aus.data[r * aus.columns + c] = static_cast<uint16_t>(summe);
        }
    }
}

// Also when the count is lowered because the last band would keep fewer own
// rows than the margin: 104 rows, margin 8 and 11 bands asked.
TEST(BildParallelisierung, ScaledSplitGivesEveryRowToABand)
{
    struct Fall {
        int a, q, rows, rand, baender;
    } faelle[] = {
        {1, 1, 104, 8, 11}, {1, 1, 104, 8, 10}, {1, 1, 100, 8, 11}, {1, 1, 1000, 32, 24}, {1, 1, 66, 2, 32},
        {1, 1, 98, 8, 12},  {1, 2, 1000, 4, 5}, {1, 2, 196, 8, 13}, {1, 1, 300, 10, 23},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(::testing::Message() << f.a << "/" << f.q << ", " << f.rows << " rows, margin " << f.rand << ", "
                                          << f.baender << " bands");
        const int ausRows = f.rows * f.a / f.q;
        Image in = testsupport::Noisy(f.rows, 3, 300, 200, static_cast<uint32_t>(f.rows));
        Image soll(ausRows, 3, 0);
        CI2Matrix i = in.view(), sv = soll.view();
        // The reference runs the same filter over the whole image as one view, so a difference can
        // only come from the split or the copy-back.
        Nachbarsumme(i, sv, f.a, f.q, f.rand);

        Split s;
        // The fill differs from the reference's, so a row that no band delivers shows up as wrong.
        Image out(ausRows, 3, 0xBEEF), hilf(ausRows, 3, 0xBEEF);
        CI2Matrix o = out.view(), h = hilf.view();
        ASSERT_EQ(0, s.p->SetzeBandParameter(f.rand, f.baender));
        EXPECT_EQ(0, s.p->BaenderAufteilenSkaliert(f.a, f.q, &i, &o, &h));
        s.Holen();
        // Runs over the count actually returned, which may be lower than the one asked for. The
        // filter's reach equals the margin, so a band's own rows find all their neighbours inside
        // the view.
        for (int k = 0; k < s.anzahl; ++k)
            Nachbarsumme(s.ein[k], s.aus[k], f.a, f.q, f.rand);
        ASSERT_EQ(0, s.p->EinfuegenRechtsInLinks(&o, &h));
        int r = 0;
        // Stops at the first difference, so a bad split gives one message naming the row instead
        // of one per row.
        while (r < ausRows && soll.at(r, 1) == out.at(r, 1))
            ++r;
        EXPECT_EQ(ausRows, r) << "first wrong row of " << s.anzahl << " bands";
    }
}

// The codes separate the causes: 3 for a scale that is zero or gives odd heights, 4 for a margin
// as large as a band, 2 for a scratch image of another size and 5 for views beyond the output.
TEST(BildParallelisierung, RefusedSplitsLeaveTheBandArrays)
{
    struct Fall {
        int a, q, rand, baender, inRows, outRows, hilfRows;
        int ergebnis;
    } faelle[] = {
        {1, 2, 4, 4, 1000, 500, 500, 3},    // h = 250 gives an odd 125
        {1, 1, 300, 4, 1000, 1000, 1000, 4}, // margin 300 not below 250
        {1, 2, 2, 5, 1000, 500, 500, 3},    // margin 2 gives an odd 1
        {1, 2, 4, 5, 1000, 10, 10, 5},      // the output cannot hold the views
        {1, 2, 4, 5, 1000, 500, 498, 2},    // scratch of another size
        {0, 2, 4, 5, 1000, 500, 500, 3},
        {1, 0, 4, 5, 1000, 500, 500, 3},
    };
    for (const Fall& f : faelle) {
        Split s;
        Image in(f.inRows, 2), out(f.outRows, 2), hilf(f.hilfRows, 2);
        CI2Matrix i = in.view(), o = out.view(), h = hilf.view();
        ASSERT_EQ(0, s.p->SetzeBandParameter(0, 2));
        // A valid split comes first, to have something to preserve. Its output views lie on the
        // input image, so a refused split that stored views on the output or scratch image would
        // change the pointers compared below.
        ASSERT_EQ(0, s.p->BaenderAufteilenSkaliert(1, 1, &i, &i, &i));
        s.Holen();
        const std::vector<CI2Matrix> vorher(s.aus, s.aus + 2);
        // Succeeds even for margin 300, because the parameters are checked without knowing the
        // image; only the split can refuse them.
        ASSERT_EQ(0, s.p->SetzeBandParameter(f.rand, f.baender));
        EXPECT_EQ(f.ergebnis, s.p->BaenderAufteilenSkaliert(f.a, f.q, &i, &o, &h))
            << f.a << "/" << f.q << ", margin " << f.rand << ", " << f.baender << " bands";
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(vorher[k].data, s.aus[k].data);
            EXPECT_EQ(vorher[k].rows, s.aus[k].rows);
        }
    }
}

// The last row is the control: the same kind of image with fitting sizes must be accepted, so the
// refusals above it stem from their sizes or margin.
TEST(BildParallelisierung, SameSizeSplitRefusesOtherSizesAndViewsOutsideTheImage)
{
    struct Fall {
        int rows, outRows, hilfRows, rand, baender;
        int ergebnis;
    } faelle[] = {
        {100, 100, 99, 0, 4, 2},
        {100, 99, 99, 0, 4, 2},  // the scratch is looked at first
        {100, 99, 100, 0, 4, 1},
        {10, 10, 10, 0, 4, 5},   // d = 4: the third band would end at row 12
        {100, 100, 100, 40, 4, 5}, // a margin above the band height reaches before row 0
        {100, 100, 100, 0, 4, 0},
    };
    for (const Fall& f : faelle) {
        Split s;
        Image in(f.rows, 3), out(f.outRows, 3), hilf(f.hilfRows, 3);
        CI2Matrix i = in.view(), o = out.view(), h = hilf.view();
        ASSERT_EQ(0, s.p->SetzeBandParameter(f.rand, f.baender));
        EXPECT_EQ(f.ergebnis, s.p->BaenderAufteilen(&i, &o, &h)) << f.rows << " rows, margin " << f.rand;
        s.Holen();
        if (f.ergebnis != 0) {
            // Fetching works even though no split has succeeded yet; the first output view is then
            // still empty.
            EXPECT_EQ(nullptr, s.aus[0].data);
        }
    }
}

// The size check has to come before any copying, whichever of the two images is the smaller one.
TEST(BildParallelisierung, CopyBackRefusesImagesOfDifferentSizes)
{
    Split s;
    Image in(100, 2), out(100, 2, 1), hilf(100, 2, 2), klein(60, 2, 3);
    CI2Matrix i = in.view(), o = out.view(), h = hilf.view(), k = klein.view();
    ASSERT_EQ(0, s.p->SetzeBandParameter(0, 4));
    ASSERT_EQ(0, s.p->BaenderAufteilen(&i, &o, &h));
    EXPECT_EQ(1, s.p->EinfuegenRechtsInLinks(&o, &k));
    EXPECT_EQ(1, s.p->EinfuegenRechtsInLinks(&k, &o));
    EXPECT_EQ(1, s.p->EinfuegenRechtsInLinks(&o, nullptr));
    // Both images keep their fill in full, 100 and 60 rows of 2 columns, so not even the rows they
    // have in common were copied.
    EXPECT_EQ(std::vector<uint16_t>(200, 1), out.samples);
    EXPECT_EQ(std::vector<uint16_t>(120, 3), klein.samples);
    // A refused copy-back leaves no start entry in the log either.
    EXPECT_EQ(0, s.p->HoleZeitprotokoll()->Size());
}

}  // namespace
