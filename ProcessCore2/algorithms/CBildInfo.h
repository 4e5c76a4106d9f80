#pragma once

// Statistics records filled by the region and vector statistics. They hold
// no pointers; a copy is a plain member copy. Positions are absolute image
// coordinates (column, row); a vector statistic uses (index, 0).

class CBildInfo {
public:
    CBildInfo() = default;
    virtual ~CBildInfo() = default;
    CBildInfo(const CBildInfo&) = default;
    CBildInfo& operator=(const CBildInfo&) = default;

    void Zuruecksetzen();
    [[nodiscard]] int Setzen(int count, double mean, double deviation, int minimum, int minimumColumn, int minimumRow, int maximum,
               int maximumColumn, int maximumRow);
    // Merges the other record's values into this one, as if both had been
    // measured together.
    [[nodiscard]] int Vereinigen(const CBildInfo& other);

    double mittelwert = 0.0;
    double standardabweichung = 0.0;
    int minimum = 0;
    int minimumSpalte = 0;
    int minimumZeile = 0;
    int maximum = 0;
    int maximumSpalte = 0;
    int maximumZeile = 0;
    int anzahl = 0;
};

// Weighted first and second moments of the pixel coordinates (x = column,
// y = row, weight = pixel value). Without positive weight the moments hold
// the unnormalised sums.
class CBildInfo2 {
public:
    CBildInfo2() = default;
    virtual ~CBildInfo2() = default;
    CBildInfo2(const CBildInfo2&) = default;
    CBildInfo2& operator=(const CBildInfo2&) = default;

    void Zuruecksetzen();
    [[nodiscard]] int Setzen(double weight, double meanX, double meanY, double xx, double xy, double yy);
    // Eigenvalues of the coordinate covariance, the larger first.
    [[nodiscard]] int Hauptachsen(double* first, double* second) const;

    double mittelX = 0.0;
    double mittelY = 0.0;
    double xx = 0.0;
    double xy = 0.0;
    double yy = 0.0;
    double gewicht = 0.0;
};

class CBildInfo3 {
public:
    virtual ~CBildInfo3() = default;
    [[nodiscard]] int Setzen(int count, double sum);

    int anzahl = 0;
    double summe = 0.0;
};

// The exponent is the caller's input; count and power mean the outputs.
class CBildInfo4 {
public:
    virtual ~CBildInfo4() = default;
    // Stores count and mean only when the exponent is exactly the stored one.
    [[nodiscard]] int SetzenBeiExponent(double exponent, int count, double mean);

    int anzahl = 0;
    double mittelwert = 0.0;
    double exponent = 0.0;
};

// The distance is the caller's input; the rest are gradient sums.
class CBildInfo5 {
public:
    virtual ~CBildInfo5() = default;
    [[nodiscard]] int Setzen(int count, double sumGx, double sumGy, double sumAngle, double sumGx2, double sumGy2,
               double sumAngle2);

    int abstand = 0;
    int anzahl = 0;
    double summeGx = 0.0;
    double summeGx2 = 0.0;
    double summeGy = 0.0;
    double summeGy2 = 0.0;
    double summeWinkel = 0.0;
    double summeWinkel2 = 0.0;
};
