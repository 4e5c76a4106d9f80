#pragma once

#include "FarbTripel.h"

class DVektor;
class FarbTripelVektor;

// Colour-temperature and chromaticity functions of the colour management.
// Wavelengths are in nanometres, temperatures in kelvin. A colour-matching
// table holds (x, y, z bar) at von + k * schritt in entry k and must cover
// von .. bis. All return 0 unless stated.

// Cosine at p's chromaticity between the directions to r and to q (the
// plain dot product when a direction has length 0).
double WinkelCosinus(const FarbTripel& p, const CIE_XYZ& q, const FarbTripel& r);

// Grids of more than 10000 samples, or with bounds that are not numbers,
// are refused with -1 and out left unchanged (the temperature searches too:
// T unchanged).

// Planckian radiator: XYZ integral (0, 0, 0 when bis < von) and spectrum.
int PlanckXYZ(double T, double von, double bis, double schritt, const FarbTripelVektor& cmf, FarbTripel& out);
int PlanckSpektrum(double T, double von, double bis, double schritt, DVektor& out);
// CIE daylight: -2 above 25000 K; the spectrum also -1 below 4000 K, out
// left unchanged on either refusal.
int TageslichtXYZ(double T, double von, double bis, double schritt, const FarbTripelVektor& cmf, FarbTripel& out);
int TageslichtSpektrum(double T, double von, double bis, double schritt, DVektor& out);

// Correlated colour temperature along the Planckian or the daylight locus,
// by bisection of the chromaticity x or by the angle a colour makes with
// the locus.
int FarbtemperaturPlanckX(double& T, double von, double bis, double schritt, const FarbTripelVektor& cmf,
                          const FarbTripel& farbe);
int FarbtemperaturPlanckWinkel(double& T, double von, double bis, double schritt, const FarbTripelVektor& cmf,
                               const CIE_XYZ& farbe);
int FarbtemperaturTageslichtX(double& T, double von, double bis, double schritt, const FarbTripelVektor& cmf,
                              const FarbTripel& farbe);
int FarbtemperaturTageslichtWinkel(double& T, double von, double bis, double schritt, const FarbTripelVektor& cmf,
                                   const CIE_XYZ& farbe);

// Robertson's isotemperature lines: chromaticity (x, y, 1 - x - y) of a
// temperature and tint, and back.
int XYAusFarbtemperatur(double T, double tint, CIE_XYZ& out);
int FarbtemperaturAusXYZ(double& T, double& tint, const CIE_XYZ& farbe);

// Range of factors by which each of farbe's components alone can be scaled
// before its chromaticity leaves the triangle of the primaries p1, p2, p3
// (edges whose crossing lies between their ends only); each pair starts
// at 1.
int GamutFaktoren(const CIE_XYZ& p1, const CIE_XYZ& p2, const CIE_XYZ& p3, const CIE_XYZ& farbe, double& xMin,
                  double& xMax, double& yMin, double& yMax, double& zMin, double& zMax);
