#pragma once

#include "CPunktWertVektor.h"

// Operations on lists of points with a value, as the Hough transform and the
// maximum search fill them: entry {a, b, value} with a the angle index (or
// row) and b the distance bin (or column). For Hough cells the settings mean
// s1 = distance bins, s2 = angle steps per pi, s3 = value divisor. Entries
// beyond the count (or the capacity) are never read.

// 1 when the counts differ; else every entry of B becomes A's minus B's.
[[nodiscard]] int PunktListeDifferenz(const CPunktWertVektor* a, CPunktWertVektor* b);
// hB over s1 bins of b, hA over s2 bins of a, coordinates clamped into the
// bins; nothing counted (and nothing cleared) when s1 or s2 is below 1.
[[nodiscard]] int PunktListeHistogramme(const CPunktWertVektor* liste, int* hB, int* hA);
// Clears *maximum - *minimum + 1 bins, then replaces the range by the list's
// own and counts value v into bin v - minimum, clamped into the cleared bins;
// 1 when *maximum < *minimum.
[[nodiscard]] int PunktListeWertHistogramm(const CPunktWertVektor* liste, int* minimum, int* maximum, int* h);
// Largest first; equal keys keep their order.
[[nodiscard]] int PunktListeSortierenA(CPunktWertVektor* liste);
[[nodiscard]] int PunktListeSortierenB(CPunktWertVektor* liste);
[[nodiscard]] int PunktListeSortierenWert(CPunktWertVektor* liste);
// Moves the cells to the centre of an accumulator of X bins and Y steps.
[[nodiscard]] int PunktListeVerschieben(int X, int Y, CPunktWertVektor* liste);
// Intersections of the lines of all pairs of Hough cells; 1 with fewer than
// two entries, 2 when the output cannot be set up. A divisor s3 below 1
// counts as 1.
[[nodiscard]] int LinienSchnittpunkte(const CPunktWertVektor* liste, CPunktWertVektor* aus);
// Steps below 1 count as 1.
[[nodiscard]] int HoughZelleZuGerade(const CPunktWert& zelle, int bins, int schritte, double* rho, double* theta);
// 1 when the lines are parallel.
[[nodiscard]] int GeradenSchnittPolar(double rho1, double theta1, double rho2, double theta2, double* x, double* y);

struct CDoublePunkt {
    double x = 0.0;
    double y = 0.0;
};
// Intersection of P + sU and Q + tV; 1 (and 0, 0) when they are parallel.
[[nodiscard]] int GeradenSchnitt(const CDoublePunkt& P, const CDoublePunkt& U, const CDoublePunkt& Q, const CDoublePunkt& V,
                   double* x, double* y);
