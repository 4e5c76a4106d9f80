/*
 * Checks box, binomial and Gauss smoothing, mask growing, simple image copies and the border
 * handling of rectangular regions on images small enough to work out by hand. Destinations start
 * with a marker value, which shows what a kernel wrote and what it left alone. The filters return
 * 0 on success and a negative code that tells why they refused. The region tests set inclusive
 * top, left, bottom and right bounds first and then call the region's own methods.
 */
#include "KastenBinomialKernel.h"

#include "CBereich.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using testsupport::Image;
using testsupport::Positions;

TEST(KastenBinomialKernel, RefusalsLeaveTheDestinationAlone)
{
    // One destination lacks a column and the other a row, so each size check can fail by itself.
    // The fill value 7 marks samples that were not written.
    Image src = testsupport::Noisy(12, 12, 500, 100), dst(12, 12, 7), narrow(12, 11, 7), shorter(11, 12, 7);
    CI2Matrix s = src.view(), d = dst.view(), n = narrow.view(), sh = shorter.view();
    struct Case {
        const char* what;
        int result;
    };
    // Each call runs while this array is initialised, so the single comparison of dst below covers
    // all the refusals at once.
    const Case cases[] = {
        {"box sizes", KastenFilterLen(1, s, n)},
        {"box len 0", KastenFilterLen(0, s, d)},
        {"box width first", KastenFilterLen(11, s, d)},
        {"binomial sizes", BinomialFilterLen(1, s, n)},
        {"binomial len 1001", BinomialFilterLen(1001, s, d)},
        {"binomial row too short", BinomialFilterLen(6, s, d)},
        {"gauss pairs too few", GaussTiefpassLen(3, s, d)},
        {"gauss len 0", GaussTiefpassLen(0, s, d)},
        {"mark rows differ", KastenFilterLenKurz(1, s, sh, 1, 12)},
        {"mark too high", KastenFilterLenKurz(11, s, d, 1, 20)},
    };
    // Matched to the cases by position, so a new case needs its code at the same index. Here -1
    // means differing sizes, -2 a length out of range, -3 a row too short for the length and -4
    // too few rows for it.
    const int expected[] = {-1, -2, -3, -1, -2, -3, -3, -2, -1, -4};
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].result, expected[i]) << cases[i].what;
    EXPECT_EQ(dst.samples, std::vector<uint16_t>(144, 7));
    // This is the longest box that 12 columns allow, 12 - 2 = 10. It writes dst, so it has to
    // follow the comparison above.
    EXPECT_EQ(KastenFilterLen(10, s, d), 0) << "len = columns - 2 runs";
}

TEST(KastenBinomialKernel, BoxMeanKeepsConstantsAndCopiesItsBorders)
{
    Image flat = testsupport::Flat(9, 11, 321), out(9, 11);
    CI2Matrix f = flat.view(), o = out.view();
    // Length 2 leaves a border two samples wide that is handled differently from the inside. On a
    // constant image both must give the same 321.
    ASSERT_EQ(KastenFilterLen(2, f, o), 0);
    EXPECT_EQ(out.samples, flat.samples);

    // Ramp along the rows: inside, the mean of a linear run is its centre;
    // top and bottom bands carry the horizontal mean only, corners the source.
    Image ramp = testsupport::Ramp(7, 9, 10, 0, 3);
    // Row 0 gets values far from the ramp, so any result that includes it stands out.
    for (int c = 0; c < 9; ++c)
        ramp.at(0, c) = uint16_t(1000 + c);
    CI2Matrix rv = ramp.view();
    Image res(7, 9);
    CI2Matrix resv = res.view();
    ASSERT_EQ(KastenFilterLen(1, rv, resv), 0);
    // Column 4 of the ramp is 10 + 3 * 4 = 22, and its neighbours 19 and 25 average to the same
    // value.
    EXPECT_EQ(res.at(3, 4), 22);
    EXPECT_EQ(res.at(0, 0), 1000);
    EXPECT_EQ(res.at(0, 4), 1004);
    // Row 1 is the first row with a full window. Its horizontal means are 1004, 22 and 22, which
    // makes 1048 / 3 = 349 after truncation.
    EXPECT_EQ(res.at(1, 4), (1004 + 22 + 22) / 3);
}

TEST(KastenBinomialKernel, BinomialCascadeShrinksAtTheBorders)
{
    Image img(5, 5), out(5, 5);
    // Equal rows make the vertical pass neutral, so each output row shows the horizontal weights 1
    // 2 1 / 4 applied to a single 4.
    for (int r = 0; r < 5; ++r)
        img.at(r, 2) = 4;
    CI2Matrix i = img.view(), o = out.view();
    ASSERT_EQ(BinomialFilterLen(1, i, o), 0);
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ((std::vector<uint16_t>(out.samples.begin() + 5 * r, out.samples.begin() + 5 * r + 5)),
                  (std::vector<uint16_t>{0, 1, 2, 1, 0}));

    // Order 4 along one row (1 4 6 4 1 / 16 with every halving truncated),
    // order 2 next to the ends, the end samples unchanged.
    Image row(5, 7), rowOut(5, 7);
    const uint16_t values[] = {16, 0, 0, 160, 0, 0, 32};
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 7; ++c)
            row.at(r, c) = values[c];
    CI2Matrix rv = row.view(), ro = rowOut.view();
    ASSERT_EQ(BinomialFilterLen(2, rv, ro), 0);
    // Row 2 starts at sample 2 * 7 = 14. Its centre is 160 * 6 / 16 = 60, and the neighbours are
    // 16 / 16 + 160 * 4 / 16 = 41 and 40 + 32 / 16 = 42. Next to the ends order 2 gives 16 / 4 = 4
    // and 32 / 4 = 8.
    EXPECT_EQ((std::vector<uint16_t>(rowOut.samples.begin() + 14, rowOut.samples.begin() + 21)),
              (std::vector<uint16_t>{16, 4, 41, 60, 42, 8, 32}));
}

TEST(KastenBinomialKernel, GaussTiefpassSmoothsEachColourAndSkipsAnOddEdge)
{
    // Even columns hold 100, odd columns an impulse train: the colours must
    // not mix, and the unpaired last column stays as it was.
    Image img(9, 11, 100), out(9, 11, 7);
    for (int r = 0; r < 9; ++r)
        for (int c = 1; c < 11; c += 2)
            img.at(r, c) = c == 5 ? 400 : 0;
    CI2Matrix i = img.view(), o = out.view();
    ASSERT_EQ(GaussTiefpassLen(1, i, o), 0);
    for (int r = 0; r < 8; ++r) {
        EXPECT_EQ(out.at(r, 4), 100);
        // Column 3 has columns 1 and 5 as neighbours of its own colour, so it becomes (0 + 2 * 0 +
        // 400) / 4 = 100. Column 5 keeps half of its 400.
        EXPECT_EQ(out.at(r, 3), 100);
        EXPECT_EQ(out.at(r, 5), 200);
        EXPECT_EQ(out.at(r, 10), 7);
    }
    // Nine rows make four row pairs, and the ninth row is not written.
    EXPECT_EQ(out.at(8, 0), 7);
}

TEST(KastenBinomialKernel, MaskGrowingMarksTheNeighbourhoodSquare)
{
    Image img(13, 14), out(13, 14, 9);
    img.at(6, 7) = 1;
    CI2Matrix i = img.view(), o = out.view();
    // Length 2 turns the single mark into a 5 x 5 square of 255. The rest must be written as 0,
    // borders included, since the destination started at 9.
    ASSERT_EQ(KastenFilterLenKurz(2, i, o, 255, 14), 0);
    for (int r = 0; r < 13; ++r)
        for (int c = 0; c < 14; ++c)
            EXPECT_EQ(out.at(r, c), (r >= 4 && r <= 8 && c >= 5 && c <= 9) ? 255 : 0) << r << "," << c;
}

TEST(KastenBinomialKernel, TransposeDifferencesCopiesAndMosaic)
{
    Image src = Positions(3, 4), t(4, 3), wrong(3, 4, 5);
    CI2Matrix s = src.view(), tv = t.view(), wv = wrong.view();
    // The destination has the shape of the source instead of the swapped 4 x 3, so it is refused
    // although it holds the same number of samples.
    EXPECT_EQ(BildTransponieren(s, wv), -1);
    EXPECT_EQ(wrong.samples, std::vector<uint16_t>(12, 5));
    ASSERT_EQ(BildTransponieren(s, tv), 0);
    EXPECT_EQ(t.at(3, 1), src.at(1, 3));

    Image a(2, 3, 10), b(2, 3, 25), c(2, 3);
    CI2Matrix av = a.view(), bv = b.view(), cv = c.view();
    // 10 - 25 must come out as 15 and not wrap around in unsigned arithmetic. The last argument
    // has to agree with the 3 columns; 2 is refused.
    ASSERT_EQ(BildDifferenzBetragNach(av, bv, cv, 3), 0);
    EXPECT_EQ(c.samples, std::vector<uint16_t>(6, 15));
    EXPECT_EQ(BildDifferenzBetragNach(av, bv, cv, 2), -1);
    // This form writes its result over the second image, so a itself now holds the differences.
    ASSERT_EQ(BildDifferenzBetrag(bv, av, 3), 0);
    EXPECT_EQ(a.samples, std::vector<uint16_t>(6, 15));

    std::vector<uint8_t> p = {1, 2, 3, 4}, q(4);
    // Four bytes would fit here too, but a 1 x 4 image does not have the shape of a 2 x 2 one.
    CI1Matrix pv{2, 2, p.data()}, qv{2, 2, q.data()}, odd{1, 4, q.data()};
    EXPECT_EQ(BildKopieren8Bit(pv, odd), -1);
    ASSERT_EQ(BildKopieren8Bit(pv, qv), 0);
    EXPECT_EQ(q, p);

    Image red(3, 3, 1), green(3, 3, 2), blue(3, 3, 3), mosaic(3, 3, 9);
    CI2Matrix r = red.view(), g = green.view(), bl = blue.view(), m = mosaic.view();
    const struct {
        int type;
        // The four samples of one mosaic cell in the order top left, top right, bottom left,
        // bottom right, where 1 is red, 2 green and 3 blue. Type 0 gives the same cell as type 4.
        std::vector<uint16_t> cell;
    } patterns[] = {{1, {2, 1, 3, 2}}, {2, {2, 3, 1, 2}}, {3, {3, 2, 2, 1}}, {4, {1, 2, 2, 3}}, {0, {1, 2, 2, 3}}};
    for (const auto& pat : patterns) {
        // For this function 1 is the success value, unlike the 0 of the filters above.
        EXPECT_EQ(ExtractBayermaskeAusRGB(pat.type, r, g, bl, m), 1);
        EXPECT_EQ((std::vector<uint16_t>{mosaic.at(0, 0), mosaic.at(0, 1), mosaic.at(1, 0), mosaic.at(1, 1)}), pat.cell)
            << pat.type;
        EXPECT_EQ(mosaic.at(2, 1), 9) << "only whole cells are written";
        EXPECT_EQ(mosaic.at(1, 2), 9);
    }
}

TEST(CBereichRand, MirroringCopiesTheInsideOutwardsRowsFirst)
{
    Image img = Positions(8, 10);
    CI2Matrix v = img.view();
    CBereich b;
    b.top = 2, b.left = 3, b.bottom = 5, b.right = 7;

    const std::vector<uint16_t> before = img.samples;
    CBereich off = b;
    // Six columns lie left of this region but it is only two wide, so there is not enough inside
    // to mirror from.
    off.left = 6;
    EXPECT_EQ(off.RandSpiegeln(v, CBereich::RandLinks), -1);
    // With no side selected the call succeeds and changes nothing.
    EXPECT_EQ(b.RandSpiegeln(v, 0), 0);
    EXPECT_EQ(img.samples, before);

    ASSERT_EQ(b.RandSpiegelnAlleSeiten(v), 0);
    // Rows: 1, 0 from 2, 3; 6, 7 from 5, 4. Columns: 2, 1, 0 from 3, 4, 5;
    // 8, 9 from 7, 6 (on already mirrored rows, so corners mirror twice).
    EXPECT_EQ(img.at(4, 2), 403);
    EXPECT_EQ(img.at(4, 0), 405);
    EXPECT_EQ(img.at(4, 9), 406);
    EXPECT_EQ(img.at(1, 4), 204);
    EXPECT_EQ(img.at(0, 4), 304);
    EXPECT_EQ(img.at(7, 4), 404);
    // Row 0 takes row 2 * 2 - 1 - 0 = 3 and column 0 takes column 5, hence 305.
    EXPECT_EQ(img.at(0, 0), 305);
    EXPECT_EQ(img.at(7, 9), 406);
    EXPECT_EQ(img.at(3, 5), 305) << "inside untouched";

    // The colour form moves whole pixels.
    std::vector<uint8_t> px(3 * 4 * 4);
    for (std::size_t i = 0; i < px.size(); ++i)
        px[i] = uint8_t(i);
    C3I1Matrix rgb;
    rgb.rows = 4, rgb.columns = 4, rgb.data = px.data();
    CBereich inner;
    inner.top = 0, inner.left = 1, inner.bottom = 3, inner.right = 3;
    ASSERT_EQ(inner.RandSpiegelnRGB888(rgb, CBereich::RandLinks), 0);
    // A row is 4 * 3 = 12 bytes long. The three bytes of column 0 must equal those of column 1,
    // the first column inside.
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(px[std::size_t(r * 12 + k)], px[std::size_t(r * 12 + 3 + k)]);
    // The bytes belong to px, so the matrix lets go of them before both go out of scope.
    rgb.data = nullptr;
}

TEST(CBereichRand, OutsideZeroingAndRectangleCopies)
{
    Image a(5, 6, 1), b(5, 6, 2), c(5, 6, 3);
    CI2Matrix av = a.view(), bv = b.view(), cv = c.view();
    CBereich reg;
    reg.top = 1, reg.left = 2, reg.bottom = 3, reg.right = 4;
    ASSERT_EQ(reg.AussenbereichNullen(av, bv, cv), 0);
    for (int r = 0; r < 5; ++r)
        for (int col = 0; col < 6; ++col) {
            const bool inside = r >= 1 && r <= 3 && col >= 2 && col <= 4;
            // Samples inside the region keep their own 3, so nothing is taken over from the other
            // two images.
            EXPECT_EQ(c.at(r, col), inside ? 3 : 0) << r << "," << col;
        }

    std::vector<uint8_t> px(3 * 5 * 6, 0xab);
    C3I1Matrix rgb;
    rgb.rows = 5, rgb.columns = 6, rgb.data = px.data();
    ASSERT_EQ(reg.AussenbereichNullenRGB888(rgb), 0);
    // Byte index 3 * (row * 6 + column) + channel. The four probes are the last byte before the
    // region, its first and its last byte, and the first byte after it.
    EXPECT_EQ(px[3 * (1 * 6 + 1) + 2], 0);
    EXPECT_EQ(px[3 * (1 * 6 + 2)], 0xab);
    EXPECT_EQ(px[3 * (3 * 6 + 4) + 2], 0xab);
    EXPECT_EQ(px[3 * (3 * 6 + 5)], 0);
    rgb.data = nullptr;

    Image src = Positions(6, 8), cut(2, 3), whole(6, 8);
    CI2Matrix s = src.view(), ct = cut.view(), w = whole.view();
    CBereich_Offset at;
    at.top = 3, at.left = 4;
    // Only the top left corner comes from the region, and the size comes from the 2 x 3
    // destination. An offset left as constructed starts at (0, 0), as the full copy below shows.
    ASSERT_EQ(at.BereichKopieren(s, ct), 0);
    EXPECT_EQ(cut.samples, (std::vector<uint16_t>{304, 305, 306, 404, 405, 406}));
    CBereich_Offset origin;
    ASSERT_EQ(origin.BereichKopieren(s, w), 0);
    EXPECT_EQ(whole.samples, src.samples);

    std::vector<uint8_t> bytes(4 * 4), piece(2 * 2);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i);
    CI1Matrix bsrc{4, 4, bytes.data()}, bdst{2, 2, piece.data()};
    CBereich_Offset one;
    one.top = 1, one.left = 2;
    ASSERT_EQ(one.BereichKopieren8Bit(bsrc, bdst), 0);
    // Row 1, column 2 of a four-column image is byte 1 * 4 + 2 = 6, and the next row starts four
    // bytes later.
    EXPECT_EQ(piece, (std::vector<uint8_t>{6, 7, 10, 11}));
}
