/*
 * Exercises lists of colour triples: white normalisation, indexed reading, scaling, prediction of
 * XYZ from term lists and coefficient matrices, Lab differences and window sums. Each test builds
 * small lists with Add, runs a method that fills an out parameter, and compares the result with
 * values worked out by hand. Out parameters often hold earlier results or marker values, so a call
 * that writes nothing can be told from one that clears or overwrites.
 */
#include "DMatrix.h"
#include "FarbTripelVektor.h"
#include "RGBErweiterungVektor.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using T3 = std::vector<double>;

// Copies just the first anzahl entries, so two lists compare equal by count and content, whatever
// storage they hold.
std::vector<T3> Entries(const FarbTripelVektor& list)
{
    std::vector<T3> out;
    for (int k = 0; k < list.anzahl; ++k)
        out.push_back({list.eintraege[k].v[0], list.eintraege[k].v[1], list.eintraege[k].v[2]});
    return out;
}

// Values are given row by row. They replace the whole storage, so their number must be rows *
// columns; nothing here checks it.
DMatrix Matrix(int rows, int columns, std::vector<double> values)
{
    DMatrix m(rows, columns);
    m.data = std::move(values);
    return m;
}

const CIE_XYZ kWeiss(95.047, 100.0, 108.883);

} // namespace

TEST(WeissNormierung, DividesByAReferenceWithPositiveComponentsOnly)
{
    struct Fall {
        T3 referenz;
        T3 faktor;
    };
    // One zero or negative component switches off the division for the whole triple: (0.5, 0, 2)
    // leaves (3, 5, 7) as it is. With (0.5, 1, 2) it becomes (6, 5, 3.5). The factors are powers
    // of two, so exact comparison works.
    const Fall faelle[] = {
        {{0.5, 0, 2}, {1, 1, 1}},
        {{0.5, 1, 2}, {2, 1, 0.5}},
        {{-0.5, 1, 2}, {1, 1, 1}},
    };
    for (const Fall& f : faelle) {
        FarbTripelVektor list(1);
        list.Add(f.referenz[0], f.referenz[1], f.referenz[2]);
        list.Add(3, 5, 7);
        FarbTripelVektor out(0);
        EXPECT_EQ(list.WeissNormierung(0, out), 0);
        ASSERT_EQ(out.anzahl, 2);
        EXPECT_EQ(Entries(out)[1], (T3{3 * f.faktor[0], 5 * f.faktor[1], 7 * f.faktor[2]}));
        // An index outside the list takes entry 0; the list may be its own
        // out list.
        EXPECT_EQ(list.WeissNormierung(99, list), 0);
        // In place, the reference must be kept before entry 0 is overwritten. Entry 0 becomes (1,
        // 1, 1) in the second case, and dividing entry 1 by that would leave it unscaled.
        EXPECT_EQ(Entries(list), Entries(out));
    }
}

TEST(FarbTripelVektor, WhiteFieldIsEntry113OfAFullChart)
{
    FarbTripelVektor list(1);
    FarbTripel t;
    // Fills indices 0 to 112, one short of the white field, so the first lookup falls back to
    // entry 0.
    for (int k = 0; k < 113; ++k)
        list.Add(k, 0, 0);
    EXPECT_EQ(list.HoleWeissfeld(t), 1);
    EXPECT_EQ(t.v[0], 0.0);
    list.Add(113, 0, 0);
    list.HoleWeissfeld(t);
    EXPECT_EQ(t.v[0], 113.0);
    EXPECT_EQ(FarbTripelVektor::HoleTripel(7, list, t), 1);
    EXPECT_EQ(t.v[0], 7.0);
    // A negative index also falls back to entry 0.
    FarbTripelVektor::HoleTripel(-2, list, t);
    EXPECT_EQ(t.v[0], 0.0);
}

TEST(FarbTripelVektor, CopyAndScaleBuildNewLists)
{
    FarbTripelVektor list(1);
    list.Add(1, 2, 3);
    list.Add(4, 5, 6);
    FarbTripelVektor out(-1);
    EXPECT_EQ(list.KopiereIn(out), 0);
    EXPECT_EQ(Entries(out), Entries(list));
    // The out list still holds the two copied entries; the scaled ones replace them instead of
    // being appended.
    EXPECT_EQ(list.SkaliereMitTripel(FarbTripel(2, 0, -1), out), 0);
    EXPECT_EQ(Entries(out), (std::vector<T3>{{2, 0, -3}, {8, 0, -6}}));
}

TEST(RGBErweiterungVektor, WhiteFieldFromChromaticityAndLuminance)
{
    // One term each, all 1: row 0 gives x, row 1 Y, row 2 y directly.
    RGBErweiterungVektor y1(1), xy(1);
    const double eins[1] = {1.0};
    y1.Add(1, eins);
    xy.Add(1, eins);
    struct Fall {
        double x, Y, y;
        T3 xyz;
    };
    // X = x * Y / y and Z = (1 - x - y) * Y / y, so (0.3, 60, 0.3) gives X = 60 and Z = 0.4 * 60 /
    // 0.3 = 80. A negative Y is kept, while X and Z become 0.
    const Fall faelle[] = {
        {0.3, 60, 0.3, {60, 60, 80}},
        {0.3, 0, 0.3, {0, 0, 0}},
        {0.3, -2, 0.3, {0, -2, 0}},
    };
    for (const Fall& f : faelle) {
        const DMatrix koeff = Matrix(3, 1, {f.x, f.Y, f.y});
        CIE_XYZ out(-1, -1, -1);
        EXPECT_EQ(y1.TransformiereWeissfeld(xy, koeff, out), 1);
        EXPECT_NEAR(out.X, f.xyz[0], 1e-9);
        EXPECT_NEAR(out.Y, f.xyz[1], 1e-9);
        EXPECT_NEAR(out.Z, f.xyz[2], 1e-9);
    }
    CIE_XYZ out(-1, -1, -1);
    // Two columns do not fit the single term, so the output keeps its -1. The return value is 1
    // here as well and does not reveal the mismatch.
    EXPECT_EQ(y1.TransformiereWeissfeld(xy, Matrix(3, 2, {0, 0, 0, 0, 0, 0}), out), 1);
    EXPECT_EQ(out.X, -1.0);
}

TEST(SpektrumNachXYZ, MultipliesTheTermsAndLeavesTheOutputOnAMismatch)
{
    RGBErweiterungVektor terme(2);
    const double a[2] = {1, 2}, b[2] = {3, 4};
    terme.Add(2, a);
    terme.Add(2, b);
    const DMatrix M = Matrix(3, 2, {1, 0, 0, 1, 1, 1});
    CIE_XYZ out;
    // Index 1 selects the terms (3, 4); the rows (1, 0), (0, 1) and (1, 1) turn them into 3, 4 and
    // 3 + 4 = 7.
    EXPECT_EQ(SpektrumNachXYZ(1, terme, M, out), 1);
    EXPECT_EQ((T3{out.X, out.Y, out.Z}), (T3{3, 4, 7}));
    // Index 5 is past the end and takes entry 0, the terms (1, 2).
    SpektrumNachXYZ(5, terme, M, out);
    EXPECT_EQ((T3{out.X, out.Y, out.Z}), (T3{1, 2, 3}));

    // The 9s must survive four mismatches: three columns for two terms, two rows instead of three,
    // an empty term list, and a 3 x 2 matrix for a triple. The return codes equal those of
    // success, so only the output shows the refusal.
    CIE_XYZ fest(9, 9, 9);
    RGBErweiterungVektor leer(0);
    EXPECT_EQ(SpektrumNachXYZ(0, terme, Matrix(3, 3, std::vector<double>(9, 1.0)), fest), 1);
    EXPECT_EQ(SpektrumNachXYZ(0, terme, Matrix(2, 2, {1, 1, 1, 1}), fest), 1);
    EXPECT_EQ(SpektrumNachXYZ(0, leer, M, fest), 1);
    EXPECT_EQ(MatrixMalTripel(FarbTripel(1, 1, 1), fest, Matrix(3, 2, {1, 1, 1, 1, 1, 1})), 0);
    EXPECT_EQ((T3{fest.X, fest.Y, fest.Z}), (T3{9, 9, 9}));

    EXPECT_EQ(MatrixMalTripel(FarbTripel(1, 2, 3), fest, Matrix(3, 3, {1, 0, 0, 1, 1, 0, 0, 0, 2})), 0);
    EXPECT_EQ((T3{fest.X, fest.Y, fest.Z}), (T3{1, 3, 6}));
}

TEST(LabFehler, IdentityModelsGiveZeroDifferences)
{
    FarbTripelVektor ziele(1);
    ziele.Add(40, 50, 60);
    ziele.Add(1, 0.2, 0.5);
    ziele.Add(90, 100, 105);
    // Starts without cells; Einheitsmatrix gives it its 3 x 3 size.
    DMatrix eins(0, 0);
    EXPECT_EQ(0, eins.Einheitsmatrix(3));
    FarbTripelVektor out(0);
    EXPECT_EQ(FarbTripelVektor::LabFehler3x3(ziele, ziele, kWeiss, eins, out), 1);
    EXPECT_EQ(Entries(out), std::vector<T3>(3, T3{0, 0, 0}));

    // The terms are the targets themselves, so the identity reproduces them.
    RGBErweiterungVektor terme(3);
    for (int k = 0; k < 3; ++k)
        terme.Add(3, ziele.eintraege[k].v);
    EXPECT_EQ(ziele.LabFehlerMatrix(terme, kWeiss, eins, out), 1);
    EXPECT_EQ(Entries(out), std::vector<T3>(3, T3{0, 0, 0}));
    // An all-zero model predicts y = 0 for each entry, yet one difference per target still comes
    // out.
    EXPECT_EQ(ziele.LabVergleich(terme, terme, kWeiss, Matrix(3, 3, {0, 0, 0, 0, 0, 0, 0, 0, 0}), out), 1);
    EXPECT_EQ(out.anzahl, 3);

    // A model that cannot be evaluated leaves no comparison behind.
    const DMatrix schief = Matrix(3, 2, {1, 0, 0, 1, 0, 0});
    EXPECT_EQ(FarbTripelVektor::LabFehler3x3(ziele, ziele, kWeiss, schief, out), 1);
    EXPECT_EQ(out.anzahl, 0);
    // Refills the list with three entries, so that the count of 0 afterwards proves the failed
    // call cleared it.
    ziele.LabFehlerMatrix(terme, kWeiss, eins, out);
    EXPECT_EQ(ziele.LabFehlerMatrix(terme, kWeiss, schief, out), 1);
    EXPECT_EQ(out.anzahl, 0);
    ziele.LabFehlerMatrix(terme, kWeiss, eins, out);
    EXPECT_EQ(ziele.LabVergleich(terme, terme, kWeiss, schief, out), 1);
    EXPECT_EQ(out.anzahl, 0);
}

TEST(LabVergleich, ComparesTargetsWithTheChromaticityPrediction)
{
    // Targets built from (x, Y, y) per entry; one term each carries them.
    const T3 xYy[2] = {{0.3, 60, 0.3}, {0.25, 20, 0.5}};
    FarbTripelVektor ziele(2);
    RGBErweiterungVektor y1(2), xy(2);
    for (const T3& p : xYy) {
        // Inverts the chromaticity formula: the entries become (60, 60, 80) and (10, 20, 10).
        ziele.Add(p[0] * p[1] / p[2], p[1], (1 - p[0] - p[2]) * p[1] / p[2]);
        const double eins[1] = {1.0};
        y1.Add(1, eins);
        xy.Add(1, eins);
    }
    // With all terms 1, the model predicts (60, 60, 80) for both entries. Entry 0 therefore
    // matches, and entry 1 shows the sign of the difference: target minus prediction.
    const DMatrix koeff = Matrix(3, 1, {0.3, 60, 0.3});
    FarbTripelVektor out(0);
    EXPECT_EQ(ziele.LabVergleich(y1, xy, kWeiss, koeff, out), 1);
    ASSERT_EQ(out.anzahl, 2);
    EXPECT_NEAR(out.eintraege[0].v[0], 0.0, 1e-9);
    CIE_Lab z, m;
    z.FromXYZ(ziele.eintraege[1].v[0], 20, ziele.eintraege[1].v[2], kWeiss);
    m.FromXYZ(60, 60, 80, kWeiss);
    EXPECT_NEAR(out.eintraege[1].v[0], z.L - m.L, 1e-9);
    EXPECT_NEAR(out.eintraege[1].v[2], z.b - m.b, 1e-9);
}

TEST(GleitenderMittelwert, WindowSumsAfterTheScaledTotal)
{
    FarbTripelVektor einsen(1);
    for (int k = 0; k < 41; ++k)
        einsen.Add(1, 1, 1);
    FarbTripelVektor out(0);
    // Entry 0 is the total times (1 + 1/n), here 41 * (1 + 1/41) = 42. After it comes one sum per
    // full window of 41, and the return value is the entry count.
    EXPECT_EQ(einsen.GleitenderMittelwert(out), 2);
    ASSERT_EQ(out.anzahl, 2);
    EXPECT_NEAR(out.eintraege[0].v[0], 42.0, 1e-9);
    EXPECT_EQ(Entries(out)[1], (T3{41, 41, 41}));

    FarbTripelVektor rampe(1);
    for (int k = 0; k < 43; ++k)
        rampe.Add(k, 2 * k, 0);
    EXPECT_EQ(rampe.GleitenderMittelwert(out), 4);
    ASSERT_EQ(out.anzahl, 4);
    // Window m covers entries m .. m + 40: 41 * (m + 20).
    for (int m = 0; m < 3; ++m)
        EXPECT_EQ(Entries(out)[m + 1], (T3{41.0 * (m + 20), 82.0 * (m + 20), 0})) << m;
    // 903 is the sum of 0 to 42.
    EXPECT_NEAR(out.eintraege[0].v[0], 903.0 * (1 + 1.0 / 43), 1e-9);

    FarbTripelVektor kurz(1);
    for (int k = 0; k < 40; ++k)
        kurz.Add(1, 1, 1);
    // With 40 entries no window fits, and the four earlier results are cleared.
    EXPECT_EQ(kurz.GleitenderMittelwert(out), 0);
    EXPECT_EQ(out.anzahl, 0);
}
