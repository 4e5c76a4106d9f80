#pragma once

#include "DMatrix.h"
#include "DVektor.h"

class RGBErweiterung001;

// A calibrated colour model applied to single colours: the triple is
// expanded into the terms of a term set, and a 3 x n coefficient matrix
// (n the set's term count) turns those into three output values.
//
// Nothing is bound after construction. SetzeKoeffizienten binds only a
// term set with a matrix of 3 rows and exactly n columns; the transforms
// need a binding and return 0 without one (1 on success), so a wrong
// matrix can never be read past its end.
class FarbTransformation000 {
public:
    FarbTransformation000();
    virtual ~FarbTransformation000() = default;
    FarbTransformation000(const FarbTransformation000&) = delete;
    FarbTransformation000& operator=(const FarbTransformation000&) = delete;

    // Copies the matrix and binds the term set (lent, not owned); 1, or 0
    // with the previous binding kept.
    [[nodiscard]] virtual int SetzeKoeffizienten(const DMatrix* koeffizienten, RGBErweiterung001* termSatz);
    // The three outputs into out[0 .. 2]; the result vector is not touched.
    [[nodiscard]] virtual int TransformiereInFeld(double x0, double x1, double x2, double* out);
    // The three outputs through the result vector.
    [[nodiscard]] virtual int TransformiereTripel(double x0, double x1, double x2, double* y0, double* y1, double* y2);

    DMatrix koeffizienten{3, 3};
    RGBErweiterung001* termSatz = nullptr;
    int anzahl = 0;
    DVektor ergebnis{1};
    DVektor terme{1};

private:
    [[nodiscard]] bool Rechne(double x0, double x1, double x2, double* out);
};
