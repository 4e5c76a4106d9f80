/*
 * Draws small artificial images and compares circle, row and column intensity profiles with values
 * worked out by hand. The kernels fill arrays owned by the caller, take the capacity of those
 * arrays as an argument and return the number of entries written, so the checks pair each count
 * with a few entries. A count of 0 stands for a refusal. The later cases treat the image as a
 * mosaic of four colours and read it in pairs of rows and columns.
 */
#include "Intensitaetsprofile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using testsupport::Image;
using testsupport::Positions;
using Ints = std::vector<int>;

TEST(Intensitaetsprofile, CircleSamplesFromThePointOn)
{
    Image img(100, 100, 50);
    CI2Matrix v = img.view();
    // The fill value -7 cannot come from an image of 50s, so an entry that still holds it was not
    // written.
    Ints angles(400, -7), values(400, -7);
    // The centre (50, 50) and the point (50, 70) give radius 20. Angles are thousandths of a
    // radian, truncated: one of 360 steps is 17.45, so entries 1 and 2 are 17 and 34.
    EXPECT_EQ(KreisProfil(v, 50, 50, 50, 70, 400, angles.data(), values.data(), 360, 1.0), 360);
    EXPECT_EQ(angles[0], 0);
    EXPECT_EQ(angles[1], 17);
    EXPECT_EQ(angles[2], 34);
    EXPECT_EQ(angles[359], static_cast<int>(1000.0 * 359 * 6.283185307178 / 360));
    EXPECT_EQ(values[0], 50);

    // A step of 4.0 leaves 360 / 4 = 90 samples. Capacity 89 is one short, which returns 0 and
    // leaves the refilled angles at -7.
    EXPECT_EQ(KreisProfil(v, 50, 50, 50, 70, 400, angles.data(), values.data(), 360, 4.0), 90);
    angles.assign(400, -7);
    EXPECT_EQ(KreisProfil(v, 50, 50, 50, 70, 89, angles.data(), values.data(), 360, 4.0), 0);
    EXPECT_EQ(angles[0], -7);

    // Around a corner: the samples beyond the image read -1.
    EXPECT_EQ(8, KreisProfil(v, 0, 0, 0, 10, 400, angles.data(), values.data(), 8, 1.0));
    // Eight samples lie 45 degrees apart, so entry 2 is a quarter turn on. It falls at row -10,
    // which means the walk runs from the right towards smaller rows.
    EXPECT_EQ(values[0], 50);  // (0, 10)
    EXPECT_EQ(values[2], -1);  // (-10, 0)
    EXPECT_EQ(values[6], 50);  // (10, 0)
}

TEST(Intensitaetsprofile, CircleExtremesAndContrast)
{
    Image img(40, 40, 100);
    img.at(10, 15) = 300; // on the circle of radius 5 right of (10, 10)
    CI2Matrix v = img.view();
    int lo = 0, hi = 0;
    EXPECT_EQ(0, KreisMinMax(v, 10, 10, 10, 15, &lo, &hi));
    EXPECT_EQ(lo, 100);
    EXPECT_EQ(hi, 300);
    // With no sample inside the image both results become -1, replacing the 100 and 300 of the
    // call before.
    EXPECT_EQ(0, KreisMinMax(v, -50, -50, -50, -45, &lo, &hi));
    EXPECT_EQ(lo, -1);
    EXPECT_EQ(hi, -1);

    Ints steps(20, -1), contrast(20, -1);
    // Entry i belongs to radius i + 1. Radius 5 meets the 300, so entry 4 is 200 * 1000 / 400 =
    // 500, while radius 4 misses it and stays 0.
    ASSERT_EQ(KontrastProfil(v, 10, 10, 10, 20, 20, steps.data(), contrast.data()), 10);
    EXPECT_EQ(steps[0], 1);
    EXPECT_EQ(steps[9], 10);
    EXPECT_EQ(contrast[4], (300 - 100) * 1000 / 400); // min 100, max 300
    EXPECT_EQ(contrast[3], 0);
    // The end point is ten rows and ten columns away, yet the count is 10 and not the diagonal
    // length of about 14.
    EXPECT_EQ(KontrastProfil(v, 10, 10, 20, 20, 20, steps.data(), contrast.data()), 10);
    EXPECT_EQ(KontrastProfil(v, 10, 10, 0, 10, 20, steps.data(), contrast.data()), 10);
    EXPECT_EQ(steps[9], 10);
    // An end point equal to the centre leaves no radius to measure, and capacity 9 is too small
    // for ten radii. Both return 0.
    EXPECT_EQ(KontrastProfil(v, 10, 10, 10, 10, 20, steps.data(), contrast.data()), 0);
    EXPECT_EQ(KontrastProfil(v, 10, 10, 10, 20, 9, steps.data(), contrast.data()), 0);

    // A circle wholly outside: no samples, contrast 0.
    ASSERT_EQ(KontrastProfil(v, -100, -100, -100, -98, 20, steps.data(), contrast.data()), 2);
    EXPECT_EQ(contrast[0], 0);
}

TEST(Intensitaetsprofile, RowAndColumnProfilesRefuseWithoutWriting)
{
    Image img = Positions(5, 5);
    CI2Matrix v = img.view();
    Ints pos(8, -1), val(8, -1);
    // Of columns 0 to 4 the odd ones are 1 and 3 and the even ones 0, 2 and 4, hence counts of 2
    // and 3. The value 203 names row 2, column 3.
    EXPECT_EQ(ZeilenProfilUngerade(v, 2, 8, pos.data(), val.data()), 2);
    EXPECT_EQ(pos[1], 3);
    EXPECT_EQ(val[1], 203);
    EXPECT_EQ(ZeilenProfilGerade(v, 2, 8, pos.data(), val.data()), 3);
    EXPECT_EQ(pos[2], 4);
    EXPECT_EQ(SpaltenProfilUngerade(v, 4, 8, pos.data(), val.data()), 2);
    EXPECT_EQ(val[1], 304);
    EXPECT_EQ(SpaltenProfil(v, 1, 8, pos.data(), val.data()), 5);
    EXPECT_EQ(val[4], 401);

    // The calls run while the array is being built and share pos and val, so only their results
    // can be compared in the loop. Untouched output needs the separate buffer further down.
    struct Case {
        const char* name;
        int result;
    } refused[] = {
        {"row capacity", ZeilenProfil(v, 0, 4, pos.data(), val.data())},
        {"row index", ZeilenProfil(v, 5, 8, pos.data(), val.data())},
        {"negative column", SpaltenProfil(v, -1, 8, pos.data(), val.data())},
        {"even capacity", SpaltenProfilGerade(v, 0, 2, pos.data(), val.data())},
        {"odd width pairs", ZeilenPaareLesen(v, 0, 8, pos.data(), val.data())},
    };
    for (const auto& c : refused)
        EXPECT_EQ(c.result, 0) << c.name;
    Ints untouched(8, -1);
    EXPECT_EQ(0, ZeilenProfil(v, 0, 4, untouched.data(), untouched.data()));
    EXPECT_EQ(untouched, Ints(8, -1));

    Image even = Positions(2, 6);
    CI2Matrix ev = even.view();
    Ints first(3), second(3);
    // Row 1 holds 100 to 105. Its three pairs are split so that even columns go to the first array
    // and odd columns to the second.
    ASSERT_EQ(ZeilenPaareLesen(ev, 1, 3, first.data(), second.data()), 3);
    EXPECT_EQ(first, (Ints{100, 102, 104}));
    EXPECT_EQ(second, (Ints{101, 103, 105}));
    const Ints a = {1, 2, 0x10003}, b = {4, 5, 6};
    ASSERT_EQ(ZeilenPaareSchreiben(ev, 0, 3, a.data(), b.data()), 3);
    EXPECT_EQ(even.at(0, 4), 3); // low 16 bits
    EXPECT_EQ(even.at(0, 5), 6);
}

TEST(Intensitaetsprofile, BayerRowAndColumnMeans)
{
    const int levels[4] = {10, 20, 30, 40};
    Image mosaic = testsupport::Mosaic(8, 8, levels, 0);
    CI2Matrix v = mosaic.view();
    // One line of four entries per colour, enough for the four row pairs of an 8 x 8 mosaic.
    unsigned p[4][4];
    int val[4][4];
    // 7 rows ask for 3 row pairs; the flag 0 stores sums over 3 columns.
    ASSERT_EQ(ZeilenProfilBayer(v, 0, 4, 7, p[0], val[0], p[1], val[1], p[2], val[2], p[3], val[3], false), 3);
    // Columns 0, 2 and 4 are added up, so level 10 is stored as 30 and level 20 as 60. With the
    // flag set to true, the next call stores the mean.
    EXPECT_EQ(val[0][2], 30);
    EXPECT_EQ(val[1][2], 60);
    EXPECT_EQ(val[3][0], 120);
    EXPECT_EQ(p[2][1], 3u);
    ASSERT_EQ(ZeilenProfilBayer(v, 0, 4, 8, p[0], val[0], p[1], val[1], p[2], val[2], p[3], val[3], true), 4);
    EXPECT_EQ(val[2][3], 30);
    // The right neighbours of the last column must be inside.
    EXPECT_EQ(ZeilenProfilBayer(v, 1, 7, 8, p[0], val[0], p[1], val[1], p[2], val[2], p[3], val[3], true), 0);

    int q[4][4], w[4][4];
    ASSERT_EQ(SpaltenProfilBayer(v, 0, 6, 8, q[0], w[0], q[1], w[1], q[2], w[2], q[3], w[3]), 4);
    EXPECT_EQ(w[0][1], 10);
    EXPECT_EQ(w[1][1], 20);
    EXPECT_EQ(w[2][1], 30);
    // Colour 3 sits in the odd columns, so its entry for column pair 1 names column 3.
    EXPECT_EQ(q[3][1], 3);
    // Starting on row 1, the rows below reach past the last row.
    EXPECT_EQ(SpaltenProfilBayer(v, 1, 7, 8, q[0], w[0], q[1], w[1], q[2], w[2], q[3], w[3]), 0);

    unsigned rows[4][8];
    float mean[4][8], sd[4][8];
    ASSERT_EQ(ZeilenStatistikBayer(v, 0, 4, 0, 7, 3, rows[0], mean[0], sd[0], rows[1], mean[1], sd[1], rows[2],
                                   mean[2], sd[2], rows[3], mean[3], sd[3]),
              2); // capacity 3 lowers the last row to 2
    // Colour 3 has the same level everywhere, so its mean is exactly that level and its deviation
    // exactly 0.
    EXPECT_EQ(mean[3][1], 40.0f);
    EXPECT_EQ(sd[3][1], 0.0f);
    EXPECT_EQ(rows[2][1], 3u);
    // A single column per colour: the deviation is not a number.
    EXPECT_EQ(1, ZeilenStatistikBayer(v, 2, 2, 0, 1, 8, rows[0], mean[0], sd[0], rows[1], mean[1], sd[1], rows[2],
                                      mean[2], sd[2], rows[3], mean[3], sd[3]));
    // NaN compares unequal even to itself, so an equality check could not express this.
    EXPECT_TRUE(std::isnan(sd[0][0]));
}
