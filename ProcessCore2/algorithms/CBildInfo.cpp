/*
 * Stores and combines the results that the region statistics compute. The setters take finished
 * values and return 0; arithmetic happens only when two records are merged from count, mean and
 * deviation, without going back to the samples, and when principal variances are derived from
 * second moments. The exponent of the power mean and the distance of the gradient sums are inputs,
 * which the setters leave alone.
 */
#include "CBildInfo.h"

#include <cmath>

void CBildInfo::Zuruecksetzen()
{
    *this = CBildInfo();
}

int CBildInfo::Setzen(int count, double mean, double deviation, int minimumValue, int minimumColumn, int minimumRow,
                      int maximumValue, int maximumColumn, int maximumRow)
{
    anzahl = count;
    mittelwert = mean;
    standardabweichung = deviation;
    minimum = minimumValue;
    minimumSpalte = minimumColumn;
    minimumZeile = minimumRow;
    maximum = maximumValue;
    maximumSpalte = maximumColumn;
    maximumZeile = maximumRow;
    return 0;
}

int CBildInfo::Vereinigen(const CBildInfo& other)
{
    const double a = anzahl;
    const double b = other.anzahl;
    const int c = anzahl + other.anzahl;
    if (anzahl == 0) {
        *this = other;
        return 0;
    }
    const double sum = c > 0 ? b * other.mittelwert + a * mittelwert : 0.0;
    // Sums of squares recovered from mean and sample deviation of each part.
    double squares = 0.0;
    // Each part gives back its squares as deviation squared * (n - 1) + n * mean squared. Merging
    // {2, 4} with {6}: 2 + 18 + 0 + 36 = 56 and sum 12, so (56 - 48) / 2 = 4 and the deviation is
    // 2.
    if (c >= 2)
        squares = standardabweichung * standardabweichung * (a - 1) + a * mittelwert * mittelwert +
                  other.standardabweichung * other.standardabweichung * (b - 1) +
                  b * other.mittelwert * other.mittelwert;
    // Count and mean may change only now, since sum and squares above read the old values.
    anzahl = c;
    if (c > 0)
        mittelwert = sum / c;
    if (c > 1)
        standardabweichung = std::sqrt((squares - sum * sum / c) / (c - 1));
    if (other.minimum < minimum) {
        minimum = other.minimum;
        minimumSpalte = other.minimumSpalte;
        minimumZeile = other.minimumZeile;
    }
    if (other.maximum > maximum) {
        maximum = other.maximum;
        maximumSpalte = other.maximumSpalte;
        maximumZeile = other.maximumZeile;
    }
    return 0;
}

void CBildInfo2::Zuruecksetzen()
{
    *this = CBildInfo2();
}

int CBildInfo2::Setzen(double weight, double meanX, double meanY, double xxValue, double xyValue, double yyValue)
{
    gewicht = weight;
    mittelX = meanX;
    mittelY = meanY;
    xx = xxValue;
    xy = xyValue;
    yy = yyValue;
    return 0;
}

int CBildInfo2::Hauptachsen(double* first, double* second) const
{
    const double vx = xx - mittelX * mittelX;
    const double vy = yy - mittelY * mittelY;
    const double cv = xy - mittelX * mittelY;
    // The eigenvalues solve z * z + 2 * e * z + determinant = 0, hence -e plus or minus sqrt(d).
    // Variances 5 and 2 with covariance 2 give e = -3.5, d = 6.25 and the values 6 and 1.
    const double e = -(vx + vy) / 2;
    const double d = e * e - (vx * vy - cv * cv);
    if (d >= 0) {
        *first = std::sqrt(d) - e;
        *second = -e - std::sqrt(d);
    } else {
        // Rounding can push a degenerate covariance slightly negative (or NaN).
        *first = -e;
        *second = 0.0;
    }
    return 0;
}

int CBildInfo3::Setzen(int count, double sum)
{
    anzahl = count;
    summe = sum;
    return 0;
}

int CBildInfo4::SetzenBeiExponent(double e, int count, double mean)
{
    // Compared exactly; a mismatch leaves the record unchanged and still returns 0.
    if (e == exponent) {
        anzahl = count;
        mittelwert = mean;
    }
    return 0;
}

int CBildInfo5::Setzen(int count, double sumGx, double sumGy, double sumAngle, double sumGx2, double sumGy2,
                       double sumAngle2)
{
    anzahl = count;
    summeGx = sumGx;
    summeGy = sumGy;
    summeWinkel = sumAngle;
    summeGx2 = sumGx2;
    summeGy2 = sumGy2;
    summeWinkel2 = sumAngle2;
    return 0;
}
