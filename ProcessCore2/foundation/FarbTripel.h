#pragma once

class DMatrix;

// One colour as three doubles, the entry of the triple lists. What the
// components mean (R, G, B; X, Y, Z; L*, a*, b*; a chromaticity form) is
// the list's business.
class FarbTripel {
public:
    FarbTripel() = default;
    FarbTripel(double a, double b, double c) : v{a, b, c} {}
    virtual ~FarbTripel() = default;
    FarbTripel(const FarbTripel&) = default;
    FarbTripel& operator=(const FarbTripel&) = default;

    // Negative components become 0; a positive sum then scales the triple
    // to sum 1. 0.
    int NormiereTripel();
    // x or y of the triple with negative components counted as 0; 0 when
    // the component itself is not positive.
    double ChromatizitaetX() const;
    double ChromatizitaetY() const;
    // This triple is the edge end at lage 0, p1 the end at lage 1. faktor
    // is what farbe's X (Y, Z) alone must be multiplied by for its
    // chromaticity to reach the line through the edge; lage is where it
    // meets the line, measured in x (in y for the Y scaling). Coincident
    // ends or a colour parallel to the edge give infinite values. 0.
    int SkaliereXBisKante(const FarbTripel& p1, const FarbTripel& farbe, double& faktor, double& lage) const;
    int SkaliereYBisKante(const FarbTripel& p1, const FarbTripel& farbe, double& faktor, double& lage) const;
    int SkaliereZBisKante(const FarbTripel& p1, const FarbTripel& farbe, double& faktor, double& lage) const;

    double v[3] = {0.0, 0.0, 0.0};

private:
    [[nodiscard]] int SkaliereBisKante(int komponente, int lageAchse, const FarbTripel& p1, const FarbTripel& farbe,
                         double& faktor, double& lage) const;
};

class CIE_XYZ {
public:
    CIE_XYZ() = default;
    CIE_XYZ(double x, double y, double z) : X(x), Y(y), Z(z) {}
    virtual ~CIE_XYZ() = default;
    CIE_XYZ(const CIE_XYZ&) = default;
    CIE_XYZ& operator=(const CIE_XYZ&) = default;

    // This object is the first (red) primary in all three. Primaries are
    // chromaticity triples (x, y, z), the white is XYZ; M maps XYZ to RGB.
    // A matrix that is not 3 x 3 is refused with -1 and nothing is written.
    [[nodiscard]] int PrimaerfarbenAusMatrix(CIE_XYZ& gruen, CIE_XYZ& blau, CIE_XYZ& weiss, const DMatrix& M);
    [[nodiscard]] int MatrixAusPrimaerfarben(const CIE_XYZ& gruen, const CIE_XYZ& blau, const CIE_XYZ& weiss, DMatrix& M) const;
    // 1 when the primaries and white derived from M differ from the given
    // ones by more than 0.005 in any component, else 0.
    [[nodiscard]] int MatrixPruefen(const CIE_XYZ& gruen, const CIE_XYZ& blau, const CIE_XYZ& weiss, const DMatrix& M) const;

    double X = 0.0;
    double Y = 0.0;
    double Z = 0.0;
};

// Camera signal.
class Sensor_RGB {
public:
    Sensor_RGB() = default;
    Sensor_RGB(double r, double g, double b) : R(r), G(g), B(b) {}
    virtual ~Sensor_RGB() = default;
    Sensor_RGB(const Sensor_RGB&) = default;
    Sensor_RGB& operator=(const Sensor_RGB&) = default;

    double R = 0.0;
    double G = 0.0;
    double B = 0.0;
};

// Names for the chromaticity forms; their values live in the entries of
// CIE_xYyVektor and CIE_xIyVektor.
class CIE_xYy {
public:
    virtual ~CIE_xYy() = default;
};

class CIE_xIy {
public:
    virtual ~CIE_xIy() = default;
};

// L*a*b* relative to a white point. The break constants are the rounded
// ones (0.008856, 903.3, 7.787) that stored calibrations were made with,
// not the rational CIE values.
class CIE_Lab {
public:
    CIE_Lab() = default;
    virtual ~CIE_Lab() = default;
    CIE_Lab(const CIE_Lab&) = default;
    CIE_Lab& operator=(const CIE_Lab&) = default;

    // Negative components count as 0; 1.
    virtual int FromXYZ(double X, double Y, double Z, const CIE_XYZ& weiss);
    // The cube for every value, without the linear segment near black; 0.
    virtual int ToXYZ(double& X, double& Y, double& Z, const CIE_XYZ& weiss) const;
    virtual double CubeRoot(double t) const;
    virtual double LabF(double t) const;
    virtual double DeltaE(const CIE_Lab& other) const;

    double L = 0.0;
    double a = 0.0;
    double b = 0.0;
};
