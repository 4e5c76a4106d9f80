#include "FarbTransformation000.h"

#include "RGBErweiterung001.h"

FarbTransformation000::FarbTransformation000() = default;

int FarbTransformation000::SetzeKoeffizienten(const DMatrix* k, RGBErweiterung001* satz)
{
    if (!k || !satz)
        return 0;
    const int n = satz->AnzahlTerme;
    if (n < 1 || n > RGBErweiterung000::kMaxTerme || k->rows != 3 || k->columns != n ||
        k->data.size() != std::size_t(3 * n))
        return 0;
    static_cast<void>(koeffizienten.Resize(3, n));  // throws when it cannot allocate
    koeffizienten.data = k->data;
    termSatz = satz;
    anzahl = n;
    static_cast<void>(ergebnis.Resize(3));  // throws when it cannot allocate
    // Room for the largest set: a set writes its own term count, whatever
    // its count field says later.
    static_cast<void>(terme.Resize(RGBErweiterung000::kMaxTerme));  // throws when it cannot allocate
    terme.length = n;
    return 1;
}

bool FarbTransformation000::Rechne(double x0, double x1, double x2, double* out)
{
    if (!termSatz)
        return false;
    static_cast<void>(termSatz->Erweitere(x0, x1, x2, terme.data.data()));  // answers the term count, fixed per set
    for (int r = 0; r < 3; ++r) {
        double s = 0;
        for (int j = 0; j < anzahl; ++j)
            s += koeffizienten.at(r, j) * terme.data[std::size_t(j)];
        out[r] = s;
    }
    return true;
}

int FarbTransformation000::TransformiereInFeld(double x0, double x1, double x2, double* out)
{
    return Rechne(x0, x1, x2, out) ? 1 : 0;
}

int FarbTransformation000::TransformiereTripel(double x0, double x1, double x2, double* y0, double* y1, double* y2)
{
    if (!Rechne(x0, x1, x2, ergebnis.data.data()))
        return 0;
    *y0 = ergebnis.data[0];
    *y1 = ergebnis.data[1];
    *y2 = ergebnis.data[2];
    return 1;
}
