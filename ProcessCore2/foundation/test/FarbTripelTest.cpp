/*
 * Checks the conversion between XYZ and Lab, the colour difference, and the derivation of a 3 x 3
 * matrix from primaries and white point with its way back. The Lab tests use a white of (1, 1, 1)
 * where the input should itself be the ratio, and a real white point for the round trip. The
 * matrix tests go from primaries to matrix and back, then compare the two with MatrixPruefen,
 * which returns 0 for a match, 1 for a deviation and -1 for a wrong shape.
 */
#include "DMatrix.h"
#include "FarbTripel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const CIE_XYZ kEins(1.0, 1.0, 1.0);
constexpr double kF0 = 0.13793103448275862; // f(0) = 16/116

} // namespace

TEST(CIE_Lab, FromXYZUsesTheRoundedBreakConstantsAndClampsNegatives)
{
    struct Fall {
        const char* name;
        double X, Y, Z;
        double L, a, b;
    };
    // Value of the linear segment at the break, about 0.2069; the cases with X or Y on the break
    // are computed from it or from 903.3 * Y.
    const double fBreak = 7.787 * 0.008856 + kF0;
    const Fall faelle[] = {
        // A ratio of exactly 0.008856 is still on the linear segment.
        {"break", 0.008856, 0.008856, 0.008856, 903.3 * 0.008856, 0.0, 0.0},
        {"x at break", 0.008856, 1.0, 1.0, 100.0, 500.0 * (fBreak - 1.0), 0.0},
        {"negative x as zero", -3.0, 1.0, 1.0, 100.0, 500.0 * (kF0 - 1.0), 0.0},
        {"negative z as zero", 1.0, 1.0, -0.5, 100.0, 0.0, 200.0 * (1.0 - kF0)},
        {"cube root", 0.125, 0.125, 1.0, 42.0, 0.0, 200.0 * (0.5 - 1.0)},
    };
    // In the cube root case 0.125 has the root 0.5, so L is 116 * 0.5 - 16 = 42, and a is 0
    // because X and Y have the same ratio.
    for (const Fall& f : faelle) {
        CIE_Lab lab;
        EXPECT_EQ(lab.FromXYZ(f.X, f.Y, f.Z, kEins), 1) << f.name;
        EXPECT_NEAR(lab.L, f.L, 1e-9) << f.name;
        EXPECT_NEAR(lab.a, f.a, 1e-9) << f.name;
        EXPECT_NEAR(lab.b, f.b, 1e-9) << f.name;
    }
    CIE_Lab lab;
    lab.FromXYZ(0.5, 0.008856, 0.5, kEins);
    // L depends on Y alone, so X and Z far above the break must not pull it off the linear
    // formula.
    EXPECT_EQ(lab.L, 903.3 * 0.008856);
}

TEST(CIE_Lab, ToXYZInvertsOnlyAboveTheLinearSegment)
{
    const CIE_XYZ weiss(95.047, 100.0, 108.883);
    CIE_Lab lab;
    // The ratios are about 0.32, 0.5 and 0.64, far above 0.008856, so cubing undoes the
    // conversion.
    lab.FromXYZ(30.0, 50.0, 70.0, weiss);
    double X = 0, Y = 0, Z = 0;
    EXPECT_EQ(lab.ToXYZ(X, Y, Z, weiss), 0);
    EXPECT_NEAR(X, 30.0, 1e-9);
    EXPECT_NEAR(Y, 50.0, 1e-9);
    EXPECT_NEAR(Z, 70.0, 1e-9);

    // Y/Yw = 0.005 lies on the linear segment, which the way back ignores.
    lab.FromXYZ(30.0, 0.5, 70.0, weiss);
    lab.ToXYZ(X, Y, Z, weiss);
    // L is 903.3 * 0.005 = 4.5165. Cubing (4.5165 + 16) / 116 gives about 0.00553, so Y comes back
    // near 0.553 instead of 0.5.
    EXPECT_GT(std::fabs(Y - 0.5), 1e-3);
}

TEST(CIE_Lab, CubeRootAndDeltaE)
{
    CIE_Lab p, q;
    EXPECT_EQ(p.CubeRoot(0.0), 0.0);
    // A negative argument gives NaN and not a negative root, so callers have to clamp first, as
    // the negative cases of FromXYZ above expect.
    EXPECT_TRUE(std::isnan(p.CubeRoot(-1.0)));
    EXPECT_NEAR(p.CubeRoot(27.0), 3.0, 1e-12);
    q.L = 3.0;
    q.a = -4.0;
    q.b = 12.0;
    // The distance is sqrt(9 + 16 + 144) = 13, with p still at its initial zeros.
    EXPECT_DOUBLE_EQ(p.DeltaE(q), 13.0);
}

namespace {

// The three primaries are chromaticities whose components sum to 1, while the white is a
// tristimulus value scaled to Y = 1.
struct Srgb {
    CIE_XYZ rot{0.64, 0.33, 0.03};
    CIE_XYZ gruen{0.30, 0.60, 0.10};
    CIE_XYZ blau{0.15, 0.06, 0.79};
    CIE_XYZ weiss{0.95047, 1.0, 1.08883};
};

} // namespace

TEST(CIE_XYZ, SrgbPrimariesGiveTheKnownMatrixAndComeBackFromIt)
{
    Srgb s;
    DMatrix M(3, 3);
    ASSERT_EQ(s.rot.MatrixAusPrimaerfarben(s.gruen, s.blau, s.weiss, M), 0);
    // These are the known coefficients from XYZ to linear RGB, so the matrix runs in that
    // direction and not from RGB to XYZ.
    EXPECT_NEAR(M.at(0, 0), 3.2405, 5e-4);
    EXPECT_NEAR(M.at(0, 1), -1.5371, 5e-4);
    EXPECT_NEAR(M.at(0, 2), -0.4985, 5e-4);
    EXPECT_NEAR(M.at(1, 1), 1.8760, 5e-4);
    EXPECT_NEAR(M.at(2, 2), 1.0572, 5e-4);

    CIE_XYZ r, g, b, w;
    ASSERT_EQ(r.PrimaerfarbenAusMatrix(g, b, w, M), 0);
    const CIE_XYZ* got[4] = {&r, &g, &b, &w};
    const CIE_XYZ* want[4] = {&s.rot, &s.gruen, &s.blau, &s.weiss};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(got[k]->X, want[k]->X, 1e-3) << k;
        EXPECT_NEAR(got[k]->Y, want[k]->Y, 1e-3) << k;
        EXPECT_NEAR(got[k]->Z, want[k]->Z, 1e-3) << k;
    }
    EXPECT_EQ(s.rot.MatrixPruefen(s.gruen, s.blau, s.weiss, M), 0);
    const CIE_XYZ andersGruen(0.31, 0.59, 0.10);
    // Moving green by 0.01 in two components exceeds the tolerance of 0.005.
    EXPECT_EQ(s.rot.MatrixPruefen(andersGruen, s.blau, s.weiss, M), 1);
}

TEST(CIE_XYZ, MatrixPruefenToleratesADifferenceOfExactly0005)
{
    // The identity's primaries are exactly the unit vectors (each column
    // divided by itself), so a given component of 0.005 differs by exactly
    // 0.005; its white is (1, 1, 1) to the accuracy of the inverse.
    DMatrix M(0, 0);
    EXPECT_EQ(0, M.Einheitsmatrix(3));
    const CIE_XYZ rot(1.0, 0.0, 0.0), blau(0.0, 0.0, 1.0), weiss(1.0, 1.0, 1.0);
    EXPECT_EQ(rot.MatrixPruefen(CIE_XYZ(0.005, 1.0, 0.0), blau, weiss, M), 0);
    EXPECT_EQ(rot.MatrixPruefen(CIE_XYZ(0.0051, 1.0, 0.0), blau, weiss, M), 1);
    EXPECT_EQ(rot.MatrixPruefen(CIE_XYZ(0.0, 1.0, 0.0), blau, CIE_XYZ(1.0, 1.0051, 1.0), M), 1);
}

TEST(CIE_XYZ, PrimariesOperationsRefuseAMatrixThatIsNot3x3)
{
    Srgb s;
    DMatrix M(2, 3);
    M.data.assign(6, 7.0);
    EXPECT_EQ(s.rot.MatrixAusPrimaerfarben(s.gruen, s.blau, s.weiss, M), -1);
    EXPECT_EQ(M.data, std::vector<double>(6, 7.0));

    // The nines mark the outputs, so a partial write before the refusal would show.
    CIE_XYZ r(9, 9, 9), g(9, 9, 9), b(9, 9, 9), w(9, 9, 9);
    EXPECT_EQ(r.PrimaerfarbenAusMatrix(g, b, w, M), -1);
    EXPECT_EQ(r.X, 9.0);
    EXPECT_EQ(w.Z, 9.0);
    EXPECT_EQ(s.rot.MatrixPruefen(s.gruen, s.blau, s.weiss, M), -1);
}
