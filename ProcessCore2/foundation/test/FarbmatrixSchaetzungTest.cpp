/*
 * Checks the estimate of a 3 x 3 matrix that maps source colours to target colours, along with its
 * building blocks. Berechne takes both lists and returns the matrix, two whites and one error per
 * pair. The other tests cover scaling a matrix by the whites and undoing it, and the cross moments
 * of two lists. The input comes from fixed formulas, so each run sees the same numbers.
 */
#include "FarbmatrixSchaetzung.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Rows belong to target channels, columns to source channels. The matrix is not symmetric, so a
// transposed result would fail.
const double kM[3][3] = {{0.41, 0.36, 0.18}, {0.21, 0.72, 0.07}, {0.02, 0.12, 0.95}};

DMatrix Matrix(const double m[3][3])
{
    DMatrix out(3, 3);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out.at(r, c) = m[r][c];
    return out;
}

// Appends n reproducible triples with channels in [20, 80). Each channel steps by a different
// fraction, so they do not run in proportion: k = 1 gives about (42.2, 68.6, 63.8).
void Quellen(FarbTripelVektor& out, int n)
{
    for (int k = 0; k < n; ++k)
        out.Add(20 + 60 * std::fmod(k * 0.37, 1.0), 20 + 60 * std::fmod(k * 0.61 + 0.2, 1.0),
                20 + 60 * std::fmod(k * 0.23 + 0.5, 1.0));
}

// Dividing inside the loop means an empty list yields zeros, not a division by zero.
void Mittel(const FarbTripelVektor& list, double m[3])
{
    m[0] = m[1] = m[2] = 0;
    for (int k = 0; k < list.anzahl; ++k)
        for (int c = 0; c < 3; ++c)
            m[c] += list.eintraege[k].v[c] / list.anzahl;
}

} // namespace

TEST(FarbmatrixSchaetzung, ExactlyRelatedListsGiveTheirMatrixBack)
{
    Sensor_RGBVektor quellen(1);
    Quellen(quellen, 24);
    CIE_XYZVektor ziele(1);
    for (int k = 0; k < 24; ++k) {
        const double* s = quellen.eintraege[k].v;
        double t[3] = {0, 0, 0};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                t[r] += kM[r][c] * s[c];
        ziele.Add(t[0], t[1], t[2]);
    }
    FarbmatrixSchaetzung schaetzung;
    Sensor_RGB quellWeiss;
    CIE_XYZ zielWeiss;
    DMatrix M(3, 3);
    FarbTripelVektor fehler(0);
    EXPECT_EQ(schaetzung.Berechne(quellen, ziele, quellWeiss, zielWeiss, M, fehler), 0);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(M.at(r, c), kM[r][c], 1e-5) << r << " " << c;
    ASSERT_EQ(fehler.anzahl, 24);
    for (int k = 0; k < 24; ++k)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(fehler.eintraege[k].v[c], 0.0, 1e-3);
    double qm[3];
    Mittel(quellen, qm);
    EXPECT_NEAR(quellWeiss.R, qm[0], 1e-9);
    EXPECT_NEAR(quellWeiss.B, qm[2], 1e-9);
    // The target white is the returned matrix applied to the source mean.
    EXPECT_NEAR(zielWeiss.X, M.at(0, 0) * qm[0] + M.at(0, 1) * qm[1] + M.at(0, 2) * qm[2], 1e-9);
    EXPECT_NEAR(zielWeiss.Z, M.at(2, 0) * qm[0] + M.at(2, 1) * qm[1] + M.at(2, 2) * qm[2], 1e-9);
}

TEST(FarbmatrixSchaetzung, TheEstimateCarriesTheSourceMeanOntoTheTargetMean)
{
    Sensor_RGBVektor quellen(1);
    Quellen(quellen, 30);
    CIE_XYZVektor ziele(1);
    // Targets with no linear relation to the sources.
    for (int k = 0; k < 30; ++k)
        ziele.Add(30 + 40 * std::fabs(std::sin(k * 2.1)), 40 + 50 * std::fabs(std::cos(k * 0.7)),
                  10 + 80 * std::fmod(k * 0.43, 1.0));
    FarbmatrixSchaetzung schaetzung;
    Sensor_RGB quellWeiss;
    CIE_XYZ zielWeiss;
    DMatrix M(3, 3);
    FarbTripelVektor fehler(0);
    schaetzung.Berechne(quellen, ziele, quellWeiss, zielWeiss, M, fehler);
    double zm[3];
    Mittel(ziele, zm);
    // As the target white comes from M times the source mean, its agreement with the list mean
    // shows that M maps one mean to the other even without an exact fit.
    EXPECT_NEAR(zielWeiss.X, zm[0], 1e-4 * zm[0]);
    EXPECT_NEAR(zielWeiss.Y, zm[1], 1e-4 * zm[1]);
    EXPECT_NEAR(zielWeiss.Z, zm[2], 1e-4 * zm[2]);
    EXPECT_EQ(fehler.anzahl, 30);
}

TEST(FarbmatrixSchaetzung, NormalisingAndBackReturnsTheMatrix)
{
    Sensor_RGBVektor quellen(1);
    Quellen(quellen, 10);
    CIE_XYZVektor ziele(1);
    Quellen(ziele, 10);
    // Both lists start out identical. Tripling one value moves the target mean away from the
    // source mean, so swapping the two scalings would show.
    ziele.eintraege[3].v[1] *= 3;
    FarbmatrixSchaetzung schaetzung;
    // The next two matrix calls take no lists, so both lists have to be set first.
    schaetzung.SetQuellFarben(quellen);
    schaetzung.SetZielFarben(ziele);
    const DMatrix M = Matrix(kM);
    DMatrix norm(3, 3), zurueck(3, 3);
    // The first argument receives the normalised matrix; the following call reads it and undoes
    // the scaling.
    EXPECT_EQ(schaetzung.BerechneMatrix(norm, M), 0);
    EXPECT_EQ(schaetzung.BerechneMatrixUndWeiss(norm, zurueck), 0);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(zurueck.data[i], M.data[i], 1e-12);

    // Given whites stand in for the list means: D_T^-1 M D_S with D = n * white.
    const Sensor_RGB qw(1, 2, 4);
    const CIE_XYZ zw(2, 4, 8);
    EXPECT_EQ(schaetzung.NormiereMitWeiss(quellen, ziele, qw, zw, norm, M), 0);
    // Both lists have 10 entries, so n cancels out: 0.18 * 4 / 2 = 0.36, and below 0.02 * 1 / 8 =
    // 0.0025.
    EXPECT_NEAR(norm.at(0, 2), kM[0][2] * 4 / 2, 1e-12);
    EXPECT_NEAR(norm.at(2, 0), kM[2][0] * 1 / 8, 1e-12);
    Sensor_RGB qOut;
    CIE_XYZ zOut;
    EXPECT_EQ(schaetzung.EntnormiereUndHoleWeiss(quellen, ziele, qOut, zOut, norm, zurueck), 0);
    double qm[3];
    Mittel(quellen, qm);
    // The whites handed back are computed from the lists; the G of 2 given before plays no part.
    EXPECT_NEAR(qOut.G, qm[1], 1e-9);

    // A matrix of the wrong shape leaves the out matrix alone.
    DMatrix klein(2, 2);
    norm.data.assign(9, 4.0);
    schaetzung.BerechneMatrix(norm, klein);
    EXPECT_EQ(norm.data, std::vector<double>(9, 4.0));
}

TEST(KreuzMomente3x3, TheShorterListRepeatsItsFirstEntry)
{
    FarbTripelVektor a(1), b(1);
    a.Add(1, 2, 3);
    a.Add(0, 1, 0);
    b.Add(1, 0, 0);
    b.Add(0, 0, 1);
    b.Add(2, 0, 0);
    DMatrix c(3, 3);
    // Cell (r, s) sums a[r] * b[s] over the pairs.
    EXPECT_EQ(KreuzMomente3x3(a, b, c), 0);
    // Entry 2 of a is its entry 0: (1, 2, 3) x (2, 0, 0).
    EXPECT_EQ(c.data, (std::vector<double>{1 + 2, 0, 0, 2 + 4, 0, 1, 3 + 6, 0, 0}));
    DMatrix falsch(2, 3);
    EXPECT_EQ(KreuzMomente3x3(a, b, falsch), -1);

    FarbTripelVektor leer(-1);
    // An empty list has no first entry to repeat; the call still succeeds and overwrites the old
    // moments with zeros.
    EXPECT_EQ(KreuzMomente3x3(leer, b, c), 0);
    EXPECT_EQ(c.data, std::vector<double>(9, 0.0));
}
