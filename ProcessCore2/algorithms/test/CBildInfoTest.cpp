/*
 * Checks the records that hold region statistics: how they are set, merged and evaluated. A merge
 * must give the values that measuring both sample sets together would give, so it works from
 * count, mean and deviation alone. Some setters deliberately leave a field alone or ignore a call,
 * and the last test pins that down.
 */
#include "CBildInfo.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(CBildInfo, MergingIntoAResetRecordCopiesTheOther)
{
    CBildInfo other;
    EXPECT_EQ(0, other.Setzen(4, 2.5, 1.5, 1, 7, 8, 9, 3, 4));
    CBildInfo merged;
    // Filled with nines first, so that the reset has something to clear before the merge.
    EXPECT_EQ(0, merged.Setzen(9, 9, 9, 9, 9, 9, 9, 9, 9));
    merged.Zuruecksetzen();
    EXPECT_EQ(0, merged.Vereinigen(other));
    EXPECT_EQ(merged.anzahl, 4);
    EXPECT_EQ(merged.mittelwert, 2.5);
    EXPECT_EQ(merged.standardabweichung, 1.5);
    EXPECT_EQ(merged.minimumSpalte, 7);
    EXPECT_EQ(merged.maximumZeile, 4);
}

TEST(CBildInfo, MergingPoolsMeanAndSampleDeviation)
{
    CBildInfo a, b;
    EXPECT_EQ(0, a.Setzen(2, 1.0, 0.0, 1, 10, 11, 1, 12, 13));
    EXPECT_EQ(0, b.Setzen(2, 3.0, 0.0, 1, 20, 21, 3, 22, 23));
    EXPECT_EQ(0, a.Vereinigen(b));
    EXPECT_EQ(a.anzahl, 4);
    EXPECT_DOUBLE_EQ(a.mittelwert, 2.0);
    // The pooled samples are 1, 1, 3, 3: the squared deviations from the mean 2 add up to 4,
    // divided by n - 1 = 3.
    EXPECT_DOUBLE_EQ(a.standardabweichung, std::sqrt(4.0 / 3.0));
    // Equal minima keep this record's position; the larger maximum moves.
    EXPECT_EQ(a.minimumSpalte, 10);
    EXPECT_EQ(a.minimumZeile, 11);
    EXPECT_EQ(a.maximum, 3);
    EXPECT_EQ(a.maximumSpalte, 22);
}

TEST(CBildInfo, PrincipalAxesAndGuardedSetters)
{
    CBildInfo2 point;
    // The last three arguments are the raw moments xx, xy and yy. Less the products of the means,
    // 16 - 4 * 4, 24 - 4 * 6 and 36 - 6 * 6, no spread remains.
    EXPECT_EQ(0, point.Setzen(100, 4, 6, 16, 24, 36));
    double first = -1, second = -1;
    EXPECT_EQ(0, point.Hauptachsen(&first, &second));
    EXPECT_DOUBLE_EQ(first, 0.0);
    EXPECT_DOUBLE_EQ(second, 0.0);

    // Points spread along x only: variance 1 on the first axis.
    CBildInfo2 line;
    EXPECT_EQ(0, line.Setzen(2, 0, 0, 1, 0, 0));
    EXPECT_EQ(0, line.Hauptachsen(&first, &second));
    EXPECT_DOUBLE_EQ(first, 1.0);
    EXPECT_DOUBLE_EQ(second, 0.0);

    CBildInfo4 power;
    power.exponent = 2.5;
    // A result for another exponent is dropped, yet the status is still 0; only the unchanged
    // count tells.
    EXPECT_EQ(0, power.SetzenBeiExponent(2.0, 7, 3.0));
    EXPECT_EQ(power.anzahl, 0);
    EXPECT_EQ(0, power.SetzenBeiExponent(2.5, 7, 3.0));
    EXPECT_EQ(power.anzahl, 7);
    EXPECT_EQ(power.mittelwert, 3.0);

    CBildInfo5 gradient;
    gradient.abstand = 3;
    // The distance is an input of the measurement, so setting the sums must keep it. Seven
    // different values expose swapped arguments.
    EXPECT_EQ(0, gradient.Setzen(1, 2, 3, 4, 5, 6, 7));
    EXPECT_EQ(gradient.abstand, 3);
    EXPECT_EQ(gradient.summeGy, 3);
    EXPECT_EQ(gradient.summeGx2, 5);
    EXPECT_EQ(gradient.summeWinkel2, 7);
}
