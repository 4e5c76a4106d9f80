#include "DMatrix.h"
#include "DVektor.h"
#include "FarbTripelVektor.h"
#include "RGBrgbErweiterung000.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Chromaticities r, g, b of the triple, normalised only when the sum
// exceeds 1.
class DreiChroma : public RGBrgbErweiterung000 {
public:
    DreiChroma() { AnzahlChromaTerme = 3; }
    int ErweitereChroma(double R, double G, double B, double* terme) override
    {
        const double s = R + G + B > 1.0 ? R + G + B : 1.0;
        terme[0] = R / s;
        terme[1] = G / s;
        terme[2] = B / s;
        return 1;
    }
};

DMatrix Matrix(int rows, int columns, std::vector<double> values)
{
    DMatrix m(rows, columns);
    m.data = std::move(values);
    return m;
}

} // namespace

TEST(RGBrgbErweiterung000, ChromaticityTransformsClipToTheTriangle)
{
    DreiChroma terme;
    struct Fall {
        const char* name;
        std::vector<double> koeff;
        double X, Y, Z;       // x, I, y form
        double Xy, Yy, Zy;    // x, Y, y form
    };
    // Triple (1, 0, 0) picks column 0 of each row: x, c, y directly.
    const Fall faelle[] = {
        {"inside", {0.3, 0, 0, 50, 0, 0, 0.5, 0, 0}, 15, 25, 10, 30, 50, 20},
        // x + y = 1.2 is scaled back to 1: x = y = 0.5, no Z.
        {"beyond", {0.6, 0, 0, 10, 0, 0, 0.6, 0, 0}, 5, 5, 0, 10, 10, 0},
        {"negative x", {-0.2, 0, 0, 10, 0, 0, 0.5, 0, 0}, 0, 5, 5, 0, 10, 10},
        {"zero y", {0.4, 0, 0, 10, 0, 0, 0.0, 0, 0}, 4, 0, 6, 0, 10, 0},
    };
    for (const Fall& f : faelle) {
        const DMatrix koeff = Matrix(3, 3, f.koeff);
        double X = 0, Y = 0, Z = 0;
        EXPECT_EQ(terme.TransformiereXIy(1, 0, 0, koeff, X, Y, Z), 1);
        EXPECT_NEAR(X, f.X, 1e-12) << f.name;
        EXPECT_NEAR(Y, f.Y, 1e-12) << f.name;
        EXPECT_NEAR(Z, f.Z, 1e-12) << f.name;
        EXPECT_EQ(terme.TransformiereXYy(1, 0, 0, koeff, X, Y, Z), 1);
        EXPECT_NEAR(X, f.Xy, 1e-12) << f.name;
        EXPECT_NEAR(Y, f.Yy, 1e-12) << f.name;
        EXPECT_NEAR(Z, f.Zy, 1e-12) << f.name;
    }

    // Too few columns for the terms: the outputs stay as they were.
    double X = -1, Y = -1, Z = -1;
    terme.TransformiereXIy(1, 0, 0, Matrix(3, 2, {1, 1, 1, 1, 1, 1}), X, Y, Z);
    terme.TransformiereXYy(1, 0, 0, Matrix(2, 3, {1, 1, 1, 1, 1, 1}), X, Y, Z);
    EXPECT_EQ(X, -1.0);
    EXPECT_EQ(Z, -1.0);
}

TEST(RGBrgbErweiterung000, ExpansionsFillTheirOwnListsAndFittingVectors)
{
    DreiChroma terme;
    EXPECT_EQ(terme.ErweitereTripel(FarbTripel(2, 3, 5)), 1);
    EXPECT_EQ(terme.ErweitereChromaTripel(FarbTripel(0.2, 0.3, 0.4)), 1);
    EXPECT_EQ((std::vector<double>(terme.Terme, terme.Terme + 3)), (std::vector<double>{2, 3, 5}));
    // A sum below 1 is not normalised.
    EXPECT_EQ((std::vector<double>(terme.ChromaTerme, terme.ChromaTerme + 3)),
              (std::vector<double>{0.2, 0.3, 0.4}));

    DVektor v(3);
    EXPECT_EQ(terme.ErweitereChromaIntVektor(1, 1, 2, v), 1);
    EXPECT_EQ(v.data, (std::vector<double>{0.25, 0.25, 0.5}));
    EXPECT_EQ(terme.ErweitereIntVektor(7, 8, 9, v), 1);
    EXPECT_EQ(v.data, (std::vector<double>{7, 8, 9}));
    DVektor kurz(2);
    kurz.data = {-1, -1};
    terme.ErweitereIntVektor(7, 8, 9, kurz);
    terme.ErweitereChromaIntVektor(7, 8, 9, kurz);
    EXPECT_EQ(kurz.data, (std::vector<double>{-1, -1}));
}

TEST(FarbTripelVektor, LabDifferencesAndWhiteFieldThroughTheTermObject)
{
    DreiChroma terme;
    const CIE_XYZ weiss(95.047, 100.0, 108.883);
    // Row 1 sums R, G, B into I; rows 0 and 2 pass r and g through.
    const DMatrix koeff = Matrix(3, 3, {1, 0, 0, 1, 1, 1, 0, 1, 0});
    FarbTripelVektor rgb(1), ziele(1);
    rgb.Add(30, 50, 20);
    rgb.Add(10, 10, 80);
    ziele.Add(30, 50, 20);   // what the model predicts for entry 0
    ziele.Add(11, 10, 79);
    ziele.Add(30, 50, 20);   // no camera entry 2: entry 0 stands in

    FarbTripelVektor out(0);
    EXPECT_EQ(ziele.LabDifferenzen(rgb, terme, weiss, koeff, out), 1);
    ASSERT_EQ(out.anzahl, 3);
    for (int k : {0, 2})
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(out.eintraege[k].v[c], 0.0, 1e-9) << k;
    CIE_Lab z, m;
    z.FromXYZ(11, 10, 79, weiss);
    m.FromXYZ(10, 10, 80, weiss);
    EXPECT_NEAR(out.eintraege[1].v[1], z.a - m.a, 1e-9);

    EXPECT_EQ(ziele.LabDifferenzen(rgb, terme, weiss, Matrix(3, 2, {1, 1, 1, 1, 1, 1}), out), 1);
    EXPECT_EQ(out.anzahl, 0);

    // The white field is camera entry 113 of a full chart, else entry 0.
    CIE_XYZ w;
    EXPECT_EQ(rgb.TransformiereWeissfeld(terme, koeff, w), 1);
    EXPECT_NEAR(w.X, 30, 1e-9);
    EXPECT_NEAR(w.Y, 50, 1e-9);
    EXPECT_NEAR(w.Z, 20, 1e-9);
    for (int k = 2; k < 114; ++k)
        rgb.Add(k == 113 ? 10 : 1, k == 113 ? 10 : 1, k == 113 ? 80 : 1);
    rgb.TransformiereWeissfeld(terme, koeff, w);
    EXPECT_NEAR(w.Z, 80, 1e-9);
}
