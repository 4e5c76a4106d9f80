/*
 * Predicts XYZ for a camera triple from two term lists and one coefficient matrix. Both
 * Transformiere methods go through Vorhersage, which checks the matrix, expands the triple into
 * Terme and ChromaTerme, sums the rows and clips x and y; they differ only in how they read the
 * third channel. Since each prediction overwrites these member arrays, one object cannot serve two
 * threads at once.
 */
#include "RGBrgbErweiterung000.h"

#include "DMatrix.h"
#include "DVektor.h"
#include "FarbTripel.h"

#include <algorithm>

namespace {

// The counts are public members, so they are clamped before they bound a loop or copy over the
// fixed term arrays.
[[nodiscard]] int Anzahl(int n)
{
    return std::clamp(n, 0, RGBErweiterung000::kMaxTerme);
}

} // namespace

int RGBrgbErweiterung000::Erweitere(double R, double G, double B, double* terme)
{
    terme[0] = R;
    terme[1] = G;
    terme[2] = B;
    return 1;
}

int RGBrgbErweiterung000::ErweitereInt(int R, int G, int B, double* terme)
{
    return Erweitere(R, G, B, terme);
}

int RGBrgbErweiterung000::ErweitereIntVektor(int R, int G, int B, DVektor& out)
{
    // The zeros matter when AnzahlTerme exceeds what Erweitere writes: a count of 5 copies R, G,
    // B, 0, 0. Terme itself stays as it was.
    double t[RGBErweiterung000::kMaxTerme] = {};
    static_cast<void>(ErweitereInt(R, G, B, t));  // cannot fail
    const int n = Anzahl(AnzahlTerme);
    if (out.length >= n && out.data.size() >= static_cast<std::size_t>(n))
        std::copy_n(t, n, out.data.begin());
    return 1;
}

int RGBrgbErweiterung000::ErweitereTripel(const FarbTripel& rgb)
{
    return Erweitere(rgb.v[0], rgb.v[1], rgb.v[2], Terme);
}

int RGBrgbErweiterung000::ErweitereChromaInt(int R, int G, int B, double* terme)
{
    return ErweitereChroma(R, G, B, terme);
}

int RGBrgbErweiterung000::ErweitereChromaIntVektor(int R, int G, int B, DVektor& out)
{
    double t[RGBErweiterung000::kMaxTerme] = {};
    static_cast<void>(ErweitereChromaInt(R, G, B, t));  // cannot fail
    const int n = Anzahl(AnzahlChromaTerme);
    if (out.length >= n && out.data.size() >= static_cast<std::size_t>(n))
        std::copy_n(t, n, out.data.begin());
    return 1;
}

int RGBrgbErweiterung000::ErweitereChromaTripel(const FarbTripel& rgb)
{
    return ErweitereChroma(rgb.v[0], rgb.v[1], rgb.v[2], ChromaTerme);
}

bool RGBrgbErweiterung000::KoeffPasst(const DMatrix& koeff) const
{
    // Extra columns are allowed and never read; 3 RGB and 6 chromaticity terms need at least 6.
    return koeff.rows == 3 && koeff.columns >= std::max(Anzahl(AnzahlTerme), Anzahl(AnzahlChromaTerme));
}

bool RGBrgbErweiterung000::Vorhersage(double R, double G, double B, const DMatrix& koeff, double& x, double& y,
                                      double& c)
{
    // Tested before the expansions, so a misfit leaves the stored terms as well as the outputs
    // unchanged.
    if (!KoeffPasst(koeff))
        return false;
    const int n1 = Anzahl(AnzahlTerme);
    const int n2 = Anzahl(AnzahlChromaTerme);
    // The expansions cannot fail.
    static_cast<void>(Erweitere(R, G, B, Terme));
    static_cast<void>(ErweitereChroma(R, G, B, ChromaTerme));
    x = 0.0;
    y = 0.0;
    for (int i = 0; i < n2; ++i) {
        x += koeff.at(0, i) * ChromaTerme[i];
        y += koeff.at(2, i) * ChromaTerme[i];
    }
    c = 0.0;
    for (int i = 0; i < n1; ++i)
        c += koeff.at(1, i) * Terme[i];
    // A fit may leave the chromaticity triangle; negative coordinates and a
    // sum above 1 are pulled back onto its edges.
    x = std::max(x, 0.0);
    // Negatives must go before the sum is taken: x = -0.1, y = 1.1 add up to 1.0 and would pass
    // the test below, whereas 0 and 1.1 are scaled to 0 and 1.
    y = std::max(y, 0.0);
    const double s = x + y;
    if (s > 1.0) {
        x /= s;
        y /= s;
    }
    return true;
}

int RGBrgbErweiterung000::TransformiereXYy(double R, double G, double B, const DMatrix& koeff, double& X, double& Y,
                                           double& Z)
{
    double x = 0.0, y = 0.0, c = 0.0;
    if (!Vorhersage(R, G, B, koeff, x, y, c))
        return 1;
    Y = c;
    // A negative predicted y was clipped to 0 and ends up here too; Y keeps its value.
    if (y == 0.0) {
        X = 0.0;
        Z = 0.0;
    } else {
        X = c * x / y;
        Z = c * (1.0 - x - y) / y;
    }
    return 1;
}

int RGBrgbErweiterung000::TransformiereXIy(double R, double G, double B, const DMatrix& koeff, double& X, double& Y,
                                           double& Z)
{
    double x = 0.0, y = 0.0, c = 0.0;
    if (!Vorhersage(R, G, B, koeff, x, y, c))
        return 1;
    // The third channel is read as the sum X + Y + Z, so nothing is divided by y: c = 100, x =
    // 0.3, y = 0.4 gives 30, 40, 30. Row 1 must have been fitted to that sum, not to Y as for
    // TransformiereXYy.
    X = c * x;
    Y = c * y;
    Z = c * (1.0 - x - y);
    return 1;
}

namespace {

// r, g, b and then each further power of them, `potenzen` groups of three.
[[nodiscard]] int ChromaPotenzen(double R, double G, double B, int potenzen, double* terme)
{
    const double summe = R + G + B;
    // Black gets the divisor 1 and so expands to zeros.
    const double s = summe > 1.0 ? summe : 1.0;
    const double c[3] = {R / s, G / s, B / s};
    double p[3] = {c[0], c[1], c[2]};
    for (int k = 0; k < potenzen; ++k) {
        for (int i = 0; i < 3; ++i) {
            // Stored first, then raised for the next group: (100, 60, 40) gives 0.5, 0.3, 0.2 and
            // then 0.25, 0.09, 0.04. terme needs room for 3 * potenzen values.
            terme[3 * k + i] = p[i];
            p[i] *= c[i];
        }
    }
    return 1;
}

} // namespace

// In this and the next two models, three times the power count must equal the AnzahlChromaTerme
// set by the constructor, since Vorhersage sums that many terms.
int RGBrgbErweiterung001::ErweitereChroma(double R, double G, double B, double* terme)
{
    return ChromaPotenzen(R, G, B, 1, terme);
}

int RGBrgbErweiterung002::ErweitereChroma(double R, double G, double B, double* terme)
{
    return ChromaPotenzen(R, G, B, 2, terme);
}

int RGBrgbErweiterung003::ErweitereChroma(double R, double G, double B, double* terme)
{
    return ChromaPotenzen(R, G, B, 3, terme);
}
