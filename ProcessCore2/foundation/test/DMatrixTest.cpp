/*
 * Runs small matrices and vectors with results worked out by hand through multiplication,
 * inversion, block copies, resampling and the free vector helpers. Make and Vec build the
 * operands, and the tests compare both the return code and the stored data. Where a call must be
 * refused, several tests fill the output beforehand so that an unwanted write becomes visible. One
 * test makes allocations fail through a scoped guard and checks that sizes and arrays still agree
 * afterwards.
 */
#include "DMatrix.h"
#include "DVektor.h"
#include "SpeicherFehler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <new>
#include <vector>

namespace {

// Values are given row by row. The constructor's array is replaced as a whole, so the list must
// hold exactly rows * columns numbers; nothing here checks that.
DMatrix Make(int rows, int columns, std::vector<double> values)
{
    DMatrix m(rows, columns);
    m.data = std::move(values);
    return m;
}

// The length is taken from the list, so length and data agree by construction.
DVektor Vec(std::vector<double> values)
{
    DVektor v(static_cast<int>(values.size()));
    v.data = std::move(values);
    return v;
}

} // namespace

TEST(DMatrix, MulChecksDimensionsInOrderAndWritesNothingOnRefusal)
{
    const DMatrix a = Make(3, 2, {1, 2, 3, 4, 5, 6});
    const DMatrix b3 = Make(3, 3, {1, 0, 0, 0, 1, 0, 0, 0, 1});
    DMatrix out(3, 3);
    out.data.assign(9, 7.0);
    // The two columns of a do not match the three rows of b3. This is tested before the shape of
    // the output, which would give -2 or -3.
    EXPECT_EQ(a.Mul(b3, out), -1);
    const DMatrix b2 = Make(2, 2, {1, 1, 0, 1});
    DMatrix wrongRows(2, 2), wrongColumns(3, 3);
    EXPECT_EQ(a.Mul(b2, wrongRows), -2);
    EXPECT_EQ(a.Mul(b2, wrongColumns), -3);
    EXPECT_EQ(out.data, std::vector<double>(9, 7.0));

    DMatrix product(3, 2);
    ASSERT_EQ(a.Mul(b2, product), 0);
    // The first row (1, 2) times the columns (1, 0) and (1, 1) gives 1 and 1 + 2 = 3.
    EXPECT_EQ(product.data, (std::vector<double>{1, 3, 3, 7, 5, 11}));
}

TEST(DMatrix, IterativeInverseOfAColourMatrix)
{
    const DMatrix a = Make(3, 3, {0.41, 0.36, 0.18, 0.21, 0.72, 0.07, 0.02, 0.12, 0.95});
    DMatrix inv(3, 3);
    ASSERT_EQ(a.InverseIterativ(inv, 1e-6, 3, 3), 0);
    DMatrix check(3, 3);
    // Multiplying back tests the inverse without a second implementation. The bound of 1e-5 is
    // wider than the requested 1e-6 because the iteration yields an approximation.
    ASSERT_EQ(inv.Mul(a, check), 0);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(check.at(r, c), r == c ? 1.0 : 0.0, 1e-5);

    DMatrix narrow(3, 2), flat(2, 3);
    // Here -2 reports wrong columns and -3 wrong rows, the reverse of the order in Mul.
    EXPECT_EQ(a.InverseIterativ(narrow, 1e-6, 3, 3), -2);
    EXPECT_EQ(a.InverseIterativ(flat, 1e-6, 3, 3), -3);
    // A non-square call is refused rather than reading past the matrix.
    EXPECT_EQ(a.InverseIterativ(inv, 1e-6, 3, 2), -2);
}

TEST(DMatrix, InfiniteToleranceReturnsTheScaledStartValue)
{
    const DMatrix a = Make(2, 2, {1, 2, 3, 4});
    DMatrix inv(2, 2);
    ASSERT_EQ(a.InverseIterativ(inv, std::numeric_limits<double>::infinity(), 2, 2), 0);
    // 30 is the sum of squares 1 + 4 + 9 + 16, so s is the reciprocal of 1.1 times the Frobenius
    // norm. With infinite tolerance the start value is returned, which is s * s times the
    // transpose: position (0, 1) holds 3, the element a has at (1, 0).
    const double s = 1.0 / (1.1 * std::sqrt(30.0));
    EXPECT_DOUBLE_EQ(inv.at(0, 1), s * s * 3);
    EXPECT_DOUBLE_EQ(inv.at(1, 0), s * s * 2);
}

TEST(DMatrix, EmptyResizeAndCopiesStayInside)
{
    DMatrix empty(0, 5);
    EXPECT_TRUE(empty.data.empty());
    DMatrix target(2, 2);
    EXPECT_EQ(target.Assign(empty), 0);
    EXPECT_EQ(target.rows, 0);
    EXPECT_EQ(target.columns, 5);
    EXPECT_TRUE(target.data.empty());

    DMatrix m(3, 3);
    // The two values go into column 2 from row 1 on, so the second lands at (2, 2).
    EXPECT_EQ(m.SetzeSpalte(Vec({1, 2}), 1, 2), 0);
    EXPECT_EQ(m.at(2, 2), 2.0);
    EXPECT_EQ(m.SetzeSpalte(Vec({1, 2}), 0, 3), -1);
    EXPECT_EQ(m.SetzeSpalte(Vec({1, 2}), 2, 0), -1); // would run below the last row
    EXPECT_EQ(m.SetzeZeile(Vec({1, 2, 3, 4}), 0), -1);
    DMatrix block = Make(2, 2, {5, 6, 7, 8});
    EXPECT_EQ(m.SetzeTeilmatrix(block, 1, 1, 3), 0);
    EXPECT_EQ(m.at(2, 1), 7.0);
    // A 2 x 2 block placed from index 2 in either direction would need index 3 of a 3 x 3 matrix,
    // so both calls are refused.
    EXPECT_EQ(m.SetzeTeilmatrix(block, 1, 2, 4), -1);
    EXPECT_EQ(m.SetzeTeilmatrix(block, 2, 1, 3), -1);
    DMatrix got(2, 2);
    EXPECT_EQ(m.HoleTeilmatrix(got, 1, 1, 3), 0);
    EXPECT_EQ(got.data, block.data);

    DMatrix t(3, 3);
    EXPECT_EQ(Make(2, 3, {1, 2, 3, 4, 5, 6}).Transponiere(t, 3), -2);
    DMatrix t32(3, 2);
    EXPECT_EQ(Make(2, 3, {1, 2, 3, 4, 5, 6}).Transponiere(t32, 3), 0);
    // Reading the columns of the rows (1, 2, 3) and (4, 5, 6) gives the pairs 1 4, 2 5 and 3 6.
    EXPECT_EQ(t32.data, (std::vector<double>{1, 4, 2, 5, 3, 6}));
}

// A resize or copy that cannot have its array throws with sizes and array
// as they were, so no later index reaches past the array.
TEST(DMatrix, AFailedResizeOrCopyLeavesContainersAsTheyWere)
{
    DMatrix m = Make(2, 2, {1, 2, 3, 4});
    const DMatrix groesser(40, 50);
    DVektor v = Vec({5, 6, 7});
    IVektor iv(3);
    iv.data = {8, 9, 10};
    // The larger sources are built before the guard exists, so the failure can come just from the
    // call under test.
    const IVektor ivGroesser(500);
    const struct {
        const char* name;
        std::function<int()> call;
    } faelle[] = {
        {"DMatrix::Resize", [&] { return m.Resize(30, 30); }},
        {"DMatrix::Assign", [&] { return m.Assign(groesser); }},
        {"DMatrix::Einheitsmatrix", [&] { return m.Einheitsmatrix(9); }},
        {"DVektor::Resize", [&] { return v.Resize(300); }},
        {"IVektor::Resize", [&] { return iv.Resize(300); }},
        {"IVektor::Assign", [&] { return iv.Assign(ivGroesser); }},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        {
            // The guard lives in its own block because the comparisons below build vectors, which
            // must be able to allocate again.
            const speicherfehler::Scharf scharf(0);
            EXPECT_THROW(static_cast<void>(f.call()), std::bad_alloc);
        }
        EXPECT_EQ(m.rows, 2);
        EXPECT_EQ(m.columns, 2);
        EXPECT_EQ(m.data, (std::vector<double>{1, 2, 3, 4}));
        EXPECT_EQ(v.length, 3);
        EXPECT_EQ(v.data, (std::vector<double>{5, 6, 7}));
        EXPECT_EQ(iv.length, 3);
        EXPECT_EQ(iv.data, (std::vector<int>{8, 9, 10}));
    }
}

TEST(DVektor, ResamplingAreaWeightedAndLinear)
{
    const DVektor x = Vec({0, 10, 20, 30, 40});
    const DVektor y = Vec({1, 2, 3, 4, 5});
    DVektor out;
    ASSERT_EQ(x.Abtastung(y, out, 5, 25, 10), 0);
    // The samples lie at 5, 15 and 25, each halfway between two abscissas, so 5 gives (1 + 2) / 2
    // = 1.5.
    EXPECT_EQ(out.data, (std::vector<double>{1.5, 2.5, 3.5}));
    ASSERT_EQ(x.AbtastungLinear(y, out, 5, 25, 10), 0);
    EXPECT_EQ(out.data, (std::vector<double>{1.5, 2.5, 3.5}));

    const DVektor x4 = Vec({0, 10, 20, 30});
    ASSERT_EQ(x4.Abtastung(Vec({1, 2, 3, 4}), out, 0, 20, 10), 0);
    EXPECT_EQ(out.data, (std::vector<double>{1.0, 2.0, 3.0}));

    // Beyond the last abscissa the last segment continues.
    ASSERT_EQ(x4.AbtastungLinear(Vec({1, 2, 3, 4}), out, 20, 50, 10), 0);
    // The slope of the last segment is 0.1, so 40 and 50 give 5 and 6.
    EXPECT_EQ(out.data, (std::vector<double>{3, 4, 5, 6}));
    // Below the first one the first segment.
    ASSERT_EQ(x4.AbtastungLinear(Vec({1, 2, 3, 4}), out, -10, -10, 1), 0);
    EXPECT_EQ(out.data, (std::vector<double>{0}));

    // A step of zero or less could not reach the end, and a single point has no segment to
    // interpolate on; these calls return 1.
    EXPECT_EQ(x.Abtastung(y, out, 0, 10, 0), 1);
    EXPECT_EQ(x.AbtastungLinear(y, out, 0, 10, -1), 1);
    EXPECT_EQ(Vec({3}).AbtastungLinear(Vec({1}), out, 0, 10, 5), 1);
}

TEST(DVektor, MaximumAndNormalisation)
{
    DVektor empty(0);
    double out = -9;
    EXPECT_EQ(empty.Maximum(&out), 1);
    EXPECT_EQ(out, -9);
    EXPECT_EQ(empty.NormiereAufMaximum(), 1);
    DVektor negative = Vec({-2, -1});
    EXPECT_EQ(negative.NormiereAufMaximum(), 0);
    // Dividing by the maximum of -1 would turn the values into 2 and 1. The call reports 0 and
    // leaves them alone.
    EXPECT_EQ(negative.data, (std::vector<double>{-2, -1}));
    DVektor v = Vec({1, 4, 2});
    EXPECT_EQ(v.NormiereAufMaximum(), 0);
    EXPECT_EQ(v.data, (std::vector<double>{0.25, 1, 0.5}));
}

TEST(DVektor, RowsIntoThreeRowMatrix)
{
    DMatrix out(3, 3);
    EXPECT_EQ(Vec({1, 2, 3}).ZeilenInMatrix3(Vec({4, 5, 6}), Vec({7, 8}), out, 3), -2);
    DMatrix wide(3, 4), tall(4, 3);
    EXPECT_EQ(Vec({1, 2, 3}).ZeilenInMatrix3(Vec({4, 5, 6}), Vec({7, 8, 9}), wide, 3), -3);
    EXPECT_EQ(Vec({1, 2, 3}).ZeilenInMatrix3(Vec({4, 5, 6}), Vec({7, 8, 9}), tall, 3), -4);
    // The padded variant accepts the short second vector and fills its row with zeros, where the
    // strict one above returns -2.
    EXPECT_EQ(ZeilenInMatrix3Aufgefuellt(Vec({1, 2, 3}), Vec({4}), Vec({7, 8, 9}), out, 3), 1);
    EXPECT_EQ(out.data, (std::vector<double>{1, 2, 3, 4, 0, 0, 7, 8, 9}));

    DVektor joined;
    EXPECT_EQ(Vec({1, 2}).Verketten3(Vec({3, 4}), Vec({5, 6}), joined), 1);
    EXPECT_EQ(joined.data, (std::vector<double>{1, 2, 3, 4, 5, 6}));
    DMatrix coeff(3, 2);
    EXPECT_EQ(joined.AlsMatrix3Zeilen(coeff, 6, 3), 1);
    // Six values over three rows make two per row, so row 2 starts with the fifth value.
    EXPECT_EQ(coeff.at(2, 0), 5.0);
    EXPECT_EQ(joined.AlsMatrix3Zeilen(coeff, 6, 2), -2);
}

TEST(VektorHelfer, OverlapByteSwapAndMinimumShift)
{
    double out = 99;
    EXPECT_EQ(IntervallUeberlappung(0, 5, 6, 9, &out), 1);
    EXPECT_EQ(out, 99);
    EXPECT_EQ(IntervallUeberlappung(0, 10, 2, 4, &out), 0);
    // The number written is the smaller end minus the larger start, 4 - 2 = 2. In the next case it
    // is 3 - 5 = -2, so a return of 0 does not promise a positive length.
    EXPECT_EQ(out, 2);
    EXPECT_EQ(IntervallUeberlappung(5, 10, 0, 3, &out), 0);
    EXPECT_EQ(out, -2);

    uint16_t words[2] = {0x1234, 0xff00};
    ByteTausch16Bit(2, words);
    EXPECT_EQ(words[0], 0x3412);
    EXPECT_EQ(words[1], 0x00ff);

    const int values[3] = {7, 3, 9};
    uint16_t shifted[3] = {};
    MinimumVerschiebung(3, values, shifted);
    // The minimum 3 is mapped to 1 and not to 0: 7 - 3 + 1 = 5.
    EXPECT_EQ(shifted[0], 5);
    EXPECT_EQ(shifted[1], 1);
    EXPECT_EQ(shifted[2], 7);

    IVektor a(3), b(0);
    a.data = {1, 2, 3};
    EXPECT_EQ(0, b.Assign(a));
    EXPECT_EQ(b.length, 3);
    EXPECT_EQ(b.data, a.data);
}
