#pragma once

#include "RGBErweiterung000.h"

class DMatrix;
class DVektor;
class FarbTripel;

// Term object of the calibration models that fit chromaticities: the plain
// RGB terms for the intensity channel and the chromaticity terms, whose
// expansion each concrete model supplies, for x and y. The coefficient
// matrix is 3 x N2: rows 0 and 2 over the N2 chromaticity terms, row 1 over
// the N1 RGB terms (zero beyond them).
class RGBrgbErweiterung000 {
public:
    RGBrgbErweiterung000() = default;
    virtual ~RGBrgbErweiterung000() = default;

    RGBrgbErweiterung000(const RGBrgbErweiterung000&) = delete;
    RGBrgbErweiterung000& operator=(const RGBrgbErweiterung000&) = delete;

    // (R, G, B); 1.
    [[nodiscard]] virtual int Erweitere(double R, double G, double B, double* terme);
    [[nodiscard]] virtual int ErweitereInt(int R, int G, int B, double* terme);
    // Writes only when out holds the terms.
    virtual int ErweitereIntVektor(int R, int G, int B, DVektor& out);
    [[nodiscard]] virtual int ErweitereTripel(const FarbTripel& rgb);
    [[nodiscard]] virtual int ErweitereChroma(double R, double G, double B, double* terme) = 0;
    [[nodiscard]] virtual int ErweitereChromaInt(int R, int G, int B, double* terme);
    virtual int ErweitereChromaIntVektor(int R, int G, int B, DVektor& out);
    [[nodiscard]] virtual int ErweitereChromaTripel(const FarbTripel& rgb);
    // XYZ predicted for a camera triple; the outputs stay unchanged when
    // koeff does not have 3 rows and a column for every term. 1.
    virtual int TransformiereXYy(double R, double G, double B, const DMatrix& koeff, double& X, double& Y, double& Z);
    virtual int TransformiereXIy(double R, double G, double B, const DMatrix& koeff, double& X, double& Y, double& Z);

    // Whether koeff has 3 rows and a column for every term of both lists.
    [[nodiscard]] bool KoeffPasst(const DMatrix& koeff) const;

    // The RGB terms of the last expansion (N1).
    int AnzahlTerme = 3;
    double Terme[RGBErweiterung000::kMaxTerme] = {};
    // The chromaticity terms of the last expansion (N2); the concrete model
    // sets the count.
    int AnzahlChromaTerme = 0;
    double ChromaTerme[RGBErweiterung000::kMaxTerme] = {};

private:
    // x and y (clipped to the chromaticity triangle) and the third channel;
    // false when koeff does not fit.
    [[nodiscard]] bool Vorhersage(double R, double G, double B, const DMatrix& koeff, double& x, double& y, double& c);
};

// The chromaticity expansions: r, g, b of the triple and their squares and
// cubes (3, 6 or 9 terms). The sum divides only when it exceeds 1, so dim
// colours keep their unnormalised ratios rather than blowing up noise.
class RGBrgbErweiterung001 : public RGBrgbErweiterung000 {
public:
    RGBrgbErweiterung001() { AnzahlChromaTerme = 3; }
    [[nodiscard]] int ErweitereChroma(double R, double G, double B, double* terme) override;
};

class RGBrgbErweiterung002 : public RGBrgbErweiterung000 {
public:
    RGBrgbErweiterung002() { AnzahlChromaTerme = 6; }
    [[nodiscard]] int ErweitereChroma(double R, double G, double B, double* terme) override;
};

class RGBrgbErweiterung003 : public RGBrgbErweiterung000 {
public:
    RGBrgbErweiterung003() { AnzahlChromaTerme = 9; }
    int ErweitereChroma(double R, double G, double B, double* terme) override;
};
