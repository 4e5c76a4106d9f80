#include "FarbTripel.h"

#include "DMatrix.h"

#include <cmath>

namespace {

// The primaries are derived with a coarse inverse: callers compare them to
// 0.005, and the white point rebuild of the transformation facade uses the
// same tolerance.
constexpr double kPrimaerTol = 0.001;
constexpr double kSechzehnDurch116 = 0.13793103448275862;

[[nodiscard]] bool Ist3x3(const DMatrix& m)
{
    return m.rows == 3 && m.columns == 3 && m.data.size() == 9;
}

struct Primaeren {
    double p[3][3];
    double weiss[3];
};

[[nodiscard]] int AusMatrix(const DMatrix& M, Primaeren& out)
{
    if (!Ist3x3(M))
        return -1;
    DMatrix q(3, 3);
    static_cast<void>(M.InverseIterativ(q, kPrimaerTol, 3, 3));  // both 3 x 3
    for (int k = 0; k < 3; ++k) {
        double sum = q.at(0, k) + q.at(1, k) + q.at(2, k);
        // A column that does not point into the positive octant cannot be
        // a chromaticity; it is kept unscaled rather than flipped.
        if (sum <= 0.0)
            sum = 1.0;
        for (int r = 0; r < 3; ++r)
            out.p[k][r] = q.at(r, k) / sum;
    }
    for (int r = 0; r < 3; ++r)
        out.weiss[r] = q.at(r, 0) + q.at(r, 1) + q.at(r, 2);
    return 0;
}

void Setze(CIE_XYZ& c, const double v[3])
{
    c.X = v[0];
    c.Y = v[1];
    c.Z = v[2];
}

} // namespace

int CIE_XYZ::PrimaerfarbenAusMatrix(CIE_XYZ& gruen, CIE_XYZ& blau, CIE_XYZ& weiss, const DMatrix& M)
{
    Primaeren p{};
    if (AusMatrix(M, p) != 0)
        return -1;
    Setze(*this, p.p[0]);
    Setze(gruen, p.p[1]);
    Setze(blau, p.p[2]);
    Setze(weiss, p.weiss);
    return 0;
}

int CIE_XYZ::MatrixAusPrimaerfarben(const CIE_XYZ& gruen, const CIE_XYZ& blau, const CIE_XYZ& weiss, DMatrix& M) const
{
    if (!Ist3x3(M))
        return -1;
    const CIE_XYZ* zeilen[3] = {this, &gruen, &blau};
    double result[9];
    // Row i of the XYZ-to-RGB matrix is column i of the inverse of the
    // primaries with primary i replaced by the white: by Cramer's rule that
    // column is the inverse primaries' column divided by the scale that
    // makes the primaries add up to the white.
    for (int i = 0; i < 3; ++i) {
        DMatrix q(3, 3);
        for (int r = 0; r < 3; ++r) {
            const CIE_XYZ& z = r == i ? weiss : *zeilen[r];
            q.at(r, 0) = z.X;
            q.at(r, 1) = z.Y;
            q.at(r, 2) = z.Z;
        }
        DMatrix inv(3, 3);
        static_cast<void>(q.InverseIterativ(inv, kPrimaerTol, 3, 3));  // both 3 x 3
        for (int c = 0; c < 3; ++c)
            result[i * 3 + c] = inv.at(c, i);
    }
    for (int k = 0; k < 9; ++k)
        M.data[static_cast<std::size_t>(k)] = result[k];
    return 0;
}

int CIE_XYZ::MatrixPruefen(const CIE_XYZ& gruen, const CIE_XYZ& blau, const CIE_XYZ& weiss, const DMatrix& M) const
{
    Primaeren p{};
    if (AusMatrix(M, p) != 0)
        return -1;
    const CIE_XYZ* gegeben[4] = {this, &gruen, &blau, &weiss};
    const double* abgeleitet[4] = {p.p[0], p.p[1], p.p[2], p.weiss};
    for (int k = 0; k < 4; ++k) {
        const double g[3] = {gegeben[k]->X, gegeben[k]->Y, gegeben[k]->Z};
        for (int c = 0; c < 3; ++c)
            if (std::fabs(abgeleitet[k][c] - g[c]) > 0.005)
                return 1;
    }
    return 0;
}

int CIE_Lab::FromXYZ(double X, double Y, double Z, const CIE_XYZ& weiss)
{
    const double xr = (X > 0.0 ? X : 0.0) / weiss.X;
    const double yr = (Y > 0.0 ? Y : 0.0) / weiss.Y;
    const double zr = (Z > 0.0 ? Z : 0.0) / weiss.Z;
    L = yr > 0.008856 ? 116.0 * std::exp(std::log(yr) / 3.0) - 16.0 : 903.3 * yr;
    const double fy = LabF(yr);
    a = 500.0 * (LabF(xr) - fy);
    b = 200.0 * (fy - LabF(zr));
    return 1;
}

int CIE_Lab::ToXYZ(double& X, double& Y, double& Z, const CIE_XYZ& weiss) const
{
    const double fy = L * 0.008620689655172414 + kSechzehnDurch116;
    const double fx = fy + 0.002 * a;
    const double fz = fy - 0.005 * b;
    X = weiss.X * (fx * fx * fx);
    Y = weiss.Y * (fy * fy * fy);
    Z = weiss.Z * (fz * fz * fz);
    return 0;
}

double CIE_Lab::CubeRoot(double t) const
{
    return std::exp(std::log(t) / 3.0);
}

double CIE_Lab::LabF(double t) const
{
    return t > 0.008856 ? CubeRoot(t) : 7.787 * t + kSechzehnDurch116;
}

double CIE_Lab::DeltaE(const CIE_Lab& other) const
{
    const double dl = L - other.L;
    const double da = a - other.a;
    const double db = b - other.b;
    return std::sqrt(dl * dl + da * da + db * db);
}

int FarbTripel::NormiereTripel()
{
    double s = 0.0;
    for (double& c : v) {
        if (c < 0.0)
            c = 0.0;
        s += c;
    }
    if (s > 0.0)
        for (double& c : v)
            c /= s;
    return 0;
}

namespace {

double PositiveSumme(const double* v)
{
    double s = 0.0;
    for (int i = 0; i < 3; ++i)
        s += v[i] > 0.0 ? v[i] : 0.0;
    return s;
}

double Det3(const double* a, const double* b, const double* c)
{
    return a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) + a[2] * (b[0] * c[1] - b[1] * c[0]);
}

} // namespace

double FarbTripel::ChromatizitaetX() const
{
    return v[0] > 0.0 ? v[0] / PositiveSumme(v) : 0.0;
}

double FarbTripel::ChromatizitaetY() const
{
    return v[1] > 0.0 ? v[1] / PositiveSumme(v) : 0.0;
}

int FarbTripel::SkaliereBisKante(int komponente, int lageAchse, const FarbTripel& p1, const FarbTripel& farbe,
                                 double& faktor, double& lage) const
{
    // A colour's chromaticity lies on the edge's line exactly when the
    // colour lies in the plane through the origin spanned by the two ends'
    // (x, y, 1 - x - y); that condition is linear in the factor.
    const double x1 = p1.ChromatizitaetX(), y1 = p1.ChromatizitaetY();
    const double x2 = ChromatizitaetX(), y2 = ChromatizitaetY();
    const double e1[3] = {x1, y1, 1.0 - x1 - y1};
    const double e2[3] = {x2, y2, 1.0 - x2 - y2};
    double fest[3] = {farbe.v[0], farbe.v[1], farbe.v[2]};
    fest[komponente] = 0.0;
    double achse[3] = {0.0, 0.0, 0.0};
    achse[komponente] = farbe.v[komponente];
    faktor = -Det3(fest, e1, e2) / Det3(achse, e1, e2);
    double punkt[3] = {fest[0], fest[1], fest[2]};
    punkt[komponente] = faktor * farbe.v[komponente];
    const double s = punkt[0] + punkt[1] + punkt[2];
    const double c = punkt[lageAchse] / s;
    lage = lageAchse == 0 ? (c - x2) / (x1 - x2) : (c - y2) / (y1 - y2);
    return 0;
}

int FarbTripel::SkaliereXBisKante(const FarbTripel& p1, const FarbTripel& farbe, double& faktor, double& lage) const
{
    return SkaliereBisKante(0, 0, p1, farbe, faktor, lage);
}

int FarbTripel::SkaliereYBisKante(const FarbTripel& p1, const FarbTripel& farbe, double& faktor, double& lage) const
{
    return SkaliereBisKante(1, 1, p1, farbe, faktor, lage);
}

int FarbTripel::SkaliereZBisKante(const FarbTripel& p1, const FarbTripel& farbe, double& faktor, double& lage) const
{
    return SkaliereBisKante(2, 0, p1, farbe, faktor, lage);
}
