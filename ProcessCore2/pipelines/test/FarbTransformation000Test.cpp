/*
 * The tests bind a coefficient matrix and a term set to a colour transform, which expands three
 * input values into terms and multiplies them by three matrix rows. Both output forms, into an
 * array and into three separate variables, are held against the same expected values. Binding must
 * come first: until it succeeds the transforms return 0 and leave their outputs alone.
 */
#include "FarbTransformation000.h"

#include "RGBErweiterung001.h"

#include <gtest/gtest.h>

#include <vector>

TEST(FarbTransformation000, ThreeTermIdentityReturnsTheInput)
{
    DMatrix einheit(3, 3);
    // Einheitsmatrix reports success with 0, while the binding and the transforms report it with
    // 1.
    EXPECT_EQ(0, einheit.Einheitsmatrix(3));
    RGBErweiterung002 drei;
    FarbTransformation000 f;
    ASSERT_EQ(f.SetzeKoeffizienten(&einheit, &drei), 1);
    double out[3] = {};
    EXPECT_EQ(f.TransformiereInFeld(0.25, 12.5, 300.0, out), 1);
    EXPECT_EQ(std::vector<double>(out, out + 3), (std::vector<double>{0.25, 12.5, 300.0}));
    double y0 = 0, y1 = 0, y2 = 0;
    EXPECT_EQ(f.TransformiereTripel(0.25, 12.5, 300.0, &y0, &y1, &y2), 1);
    EXPECT_EQ((std::vector<double>{y0, y1, y2}), (std::vector<double>{0.25, 12.5, 300.0}));
}

TEST(FarbTransformation000, BothTransformsAgreeOnALargerTermSet)
{
    RGBErweiterung004 neun;
    DMatrix k(3, 9);
    // The values cycle from -0.2 to 0.4 with period 7, which fits neither 3 rows nor 9 columns, so
    // the rows differ and a mix-up shows.
    for (int i = 0; i < 27; ++i)
        k.data[std::size_t(i)] = 0.1 * (i % 7) - 0.2;
    FarbTransformation000 f;
    ASSERT_EQ(f.SetzeKoeffizienten(&k, &neun), 1);
    double feld[3], y[3];
    ASSERT_EQ(f.TransformiereInFeld(120, 340, 90, feld), 1);
    ASSERT_EQ(f.TransformiereTripel(120, 340, 90, &y[0], &y[1], &y[2]), 1);
    double terme[9];
    neun.Erweitere(120, 340, 90, terme);
    for (int r = 0; r < 3; ++r) {
        double s = 0;
        for (int j = 0; j < 9; ++j)
            s += k.at(r, j) * terme[j];
        // Exact equality holds only if the transform adds the products in this same order; another
        // order may round differently in the last bit.
        EXPECT_EQ(feld[r], s);
        EXPECT_EQ(y[r], s);
    }
}

TEST(FarbTransformation000, BindsOnlyAMatrixThatFitsItsTermSet)
{
    RGBErweiterung004 neun;
    DMatrix drei(3, 3), vier(4, 9);
    EXPECT_EQ(0, drei.Einheitsmatrix(3));
    FarbTransformation000 f;
    double out[3] = {7, 7, 7};
    EXPECT_EQ(f.TransformiereInFeld(1, 2, 3, out), 0); // nothing bound yet
    // Three columns do not match nine terms, and the next matrix has four rows where three outputs
    // are needed.
    EXPECT_EQ(f.SetzeKoeffizienten(&drei, &neun), 0);
    EXPECT_EQ(f.SetzeKoeffizienten(&vier, &neun), 0);
    EXPECT_EQ(f.SetzeKoeffizienten(&drei, nullptr), 0);
    EXPECT_EQ(f.SetzeKoeffizienten(nullptr, &neun), 0);
    double y0 = 7, y1 = 7, y2 = 7;
    // None of the refused calls may leave a partial binding behind, so the transform still
    // declines and the 7s survive.
    EXPECT_EQ(f.TransformiereTripel(1, 2, 3, &y0, &y1, &y2), 0);
    EXPECT_EQ((std::vector<double>{out[0], y0, y1, y2}), (std::vector<double>{7, 7, 7, 7}));
}
