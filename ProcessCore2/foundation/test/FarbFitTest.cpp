/*
 * Checks the colour fits, which find a coefficient matrix with one row per channel that maps
 * camera terms to target values. Chart and Terms produce repeatable input, Fixture adds slightly
 * misfitting targets, and Ols solves the same weighted problem by elimination for comparison. The
 * fits return 1 whether or not they wrote a result, so refusals are recognised by an output matrix
 * that keeps its fill value. The last tests check the building blocks, normal matrix, right-hand
 * side and block matrix, against sums worked out by hand.
 */
#include "DMatrix.h"
#include "DVektor.h"
#include "FarbTripelVektor.h"
#include "RGBErweiterungVektor.h"
#include "XYZGewicht.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A chart of 24 camera triples, spread so the term sets below are well
// conditioned.
std::vector<std::vector<double>> Chart()
{
    std::vector<std::vector<double>> rgb;
    // The fractional parts of different multiples of k scatter the values over 0.1 to 0.9 without
    // a random generator. For k = 3 the red value is 0.1 + 0.8 * 0.11 = 0.188.
    for (int k = 0; k < 24; ++k)
        rgb.push_back({0.1 + 0.8 * std::fmod(k * 0.37, 1.0), 0.1 + 0.8 * std::fmod(k * 0.61 + 0.2, 1.0),
                       0.1 + 0.8 * std::fmod(k * 0.23 + 0.5, 1.0)});
    return rgb;
}

// Terms (1, R, G, B), and more when asked: R^2, G^2, B^2, RG, RB, GB.
void Terms(RGBErweiterungVektor& out, const std::vector<std::vector<double>>& rgb, int e)
{
    for (const auto& t : rgb) {
        const double all[10] = {1, t[0], t[1], t[2], t[0] * t[0], t[1] * t[1], t[2] * t[2],
                                t[0] * t[1], t[0] * t[2], t[1] * t[2]};
        // The first e products are the ones that count, so the order of the array decides which
        // model a term count selects: 4 is linear, 10 is fully quadratic. The array lasts for one
        // pass, so the list has to keep its own copy.
        out.Add(e, all);
    }
}

// Least squares by Gaussian elimination on the normal equations, as an
// independent reference for the iterative inverse.
std::vector<double> Ols(const RGBErweiterungVektor& terme, const std::vector<double>& y,
                        const std::vector<double>& w)
{
    const int e = terme.TermAnzahl();
    // Each row carries one extra column for the right-hand side, so the elimination treats both
    // sides together.
    std::vector<std::vector<double>> a(e, std::vector<double>(e + 1, 0.0));
    for (int k = 0; k < terme.anzahl; ++k) {
        const double* t = terme.Eintrag(k)->Terme;
        for (int i = 0; i < e; ++i) {
            for (int j = 0; j < e; ++j)
                a[i][j] += w[k] * t[i] * t[j];
            a[i][e] += w[k] * t[i] * y[k];
        }
    }
    // There is no pivot search. The normal matrix is symmetric and positive definite as long as
    // the terms are independent over the weighted entries; otherwise a pivot can become zero and
    // the division below fails.
    for (int p = 0; p < e; ++p)
        for (int r = p + 1; r < e; ++r) {
            const double f = a[r][p] / a[p][p];
            for (int c = p; c <= e; ++c)
                a[r][c] -= f * a[p][c];
        }
    std::vector<double> x(e);
    // Back substitution has to run from the last unknown upwards, since each row needs the
    // solutions to its right.
    for (int p = e - 1; p >= 0; --p) {
        double s = a[p][e];
        for (int c = p + 1; c < e; ++c)
            s -= a[p][c] * x[c];
        x[p] = s / a[p][p];
    }
    return x;
}

// Holds one data set in two forms: ziele for the code under test and y, split by channel, for Ols.
// A test that changes one must change the other in the same way. The argument e sets the number of
// terms per entry.
struct Fixture {
    std::vector<std::vector<double>> rgb = Chart();
    RGBErweiterungVektor terme{24};
    FarbTripelVektor ziele{24};
    std::vector<double> y[3];

    explicit Fixture(int e = 4)
    {
        Terms(terme, rgb, e);
        // Linear in the terms plus a deterministic misfit, so the fit has a
        // residual and the weights matter.
        for (int k = 0; k < 24; ++k) {
            const auto& t = rgb[k];
            const double noise = 0.03 * std::sin(k * 1.7);
            const double v[3] = {0.2 + 41 * t[0] + 18 * t[1] + 9 * t[2] + noise,
                                 1.0 + 21 * t[0] + 72 * t[1] + 7 * t[2] - noise,
                                 0.5 + 2 * t[0] + 12 * t[1] + 95 * t[2] + 2 * noise};
            ziele.Add(v[0], v[1], v[2]);
            for (int c = 0; c < 3; ++c)
                y[c].push_back(v[c]);
        }
    }
};

// Compares just as many columns as want has, so a caller that expects padding must extend want
// first.
void ExpectRow(const DMatrix& m, int row, const std::vector<double>& want, double tol)
{
    for (int i = 0; i < static_cast<int>(want.size()); ++i)
        EXPECT_NEAR(m.at(row, i), want[i], tol) << "row " << row << " column " << i;
}

} // namespace

TEST(LinearerFit3Kanal, EqualWeightsGiveOrdinaryLeastSquaresPerChannel)
{
    Fixture f;
    XYZGewichtVektor gewichte(24);
    // A common factor appears on both sides of the normal equations and cancels, so weights of 2
    // must give the same solution as the reference with weights of 1.
    for (int k = 0; k < 24; ++k)
        gewichte.Add(2, 2, 2);
    DMatrix koeff(3, 4);
    EXPECT_EQ(f.ziele.LinearerFit3Kanal(f.terme, gewichte, koeff), 1);
    const std::vector<double> eins(24, 1.0);
    for (int c = 0; c < 3; ++c)
        ExpectRow(koeff, c, Ols(f.terme, f.y[c], eins), 1e-4);

    // A weight list of one entry weights every entry alike.
    XYZGewichtVektor einer(1);
    einer.Add(1, 1, 1);
    DMatrix kurz(3, 4);
    f.ziele.LinearerFit3Kanal(f.terme, einer, kurz);
    for (int c = 0; c < 3; ++c)
        ExpectRow(kurz, c, Ols(f.terme, f.y[c], eins), 1e-4);
}

TEST(LinearerFit3Kanal, AZeroWeightRemovesAnEntryFromThatChannelOnly)
{
    Fixture f;
    // An outlier in channel 0 of entry 5, weighted out of channel 0.
    f.ziele.eintraege[5].v[0] += 50.0;
    // The reference receives the same outlier, so that the two solutions can differ through the
    // weights alone.
    f.y[0][5] += 50.0;
    XYZGewichtVektor gewichte(24);
    std::vector<double> w0(24, 1.0), w1(24, 1.0);
    for (int k = 0; k < 24; ++k)
        gewichte.Add(k == 5 ? 0 : 1, 1, 1);
    w0[5] = 0.0;
    DMatrix koeff(3, 4);
    f.ziele.LinearerFit3Kanal(f.terme, gewichte, koeff);
    ExpectRow(koeff, 0, Ols(f.terme, f.y[0], w0), 1e-4);
    ExpectRow(koeff, 1, Ols(f.terme, f.y[1], w1), 1e-4);
    ExpectRow(koeff, 2, Ols(f.terme, f.y[2], w1), 1e-4);
    // Makes sure that the outlier matters: with full weight it would move the red coefficient by
    // more than 1, so the match above cannot come from an ignored weight.
    EXPECT_GT(std::fabs(Ols(f.terme, f.y[0], w1)[1] - koeff.at(0, 1)), 1.0);
}

TEST(LinearerFit3KanalGetrennt, PadsRowOneAndRefusesAShorterChromaticityTermSet)
{
    Fixture f;
    RGBErweiterungVektor zehn(24), vier(24);
    Terms(zehn, f.rgb, 10);
    Terms(vier, f.rgb, 4);
    XYZGewichtVektor gewichte(1);
    gewichte.Add(1, 1, 1);
    const std::vector<double> eins(24, 1.0);

    DMatrix koeff(3, 10);
    // The first term list serves row 1 and the second serves rows 0 and 2, so the matrix needs the
    // ten columns of the longer list.
    EXPECT_EQ(f.ziele.LinearerFit3KanalGetrennt(vier, zehn, gewichte, koeff), 1);
    ExpectRow(koeff, 0, Ols(zehn, f.y[0], eins), 1e-3);
    ExpectRow(koeff, 2, Ols(zehn, f.y[2], eins), 1e-3);
    std::vector<double> row1 = Ols(vier, f.y[1], eins);
    row1.resize(10, 0.0);
    ExpectRow(koeff, 1, row1, 1e-4);
    for (int i = 4; i < 10; ++i)
        EXPECT_EQ(koeff.at(1, i), 0.0);

    // With the lists swapped, row 1 would bring ten terms against four for the others. The call
    // still returns 1, and the untouched -7 values are what prove the refusal.
    DMatrix unberuehrt(3, 10);
    unberuehrt.data.assign(30, -7.0);
    EXPECT_EQ(f.ziele.LinearerFit3KanalGetrennt(zehn, vier, gewichte, unberuehrt), 1);
    EXPECT_EQ(unberuehrt.data, std::vector<double>(30, -7.0));
}

TEST(FitXYZErweitert, TargetsLinearInTheTermsGiveTheirCoefficients)
{
    const auto rgb = Chart();
    RGBErweiterungVektor terme(24);
    Terms(terme, rgb, 4);
    const double C[3][4] = {{2, 40, 20, 10}, {1, 20, 70, 8}, {3, 2, 10, 90}};
    FarbTripelVektor ziele(24);
    for (int k = 0; k < 24; ++k) {
        const double t[4] = {1, rgb[k][0], rgb[k][1], rgb[k][2]};
        double v[3] = {0, 0, 0};
        for (int c = 0; c < 3; ++c)
            for (int i = 0; i < 4; ++i)
                v[c] += C[c][i] * t[i];
        // The targets lie exactly on the model, with no misfit added. The residual is zero under
        // any positive weighting, so C is the expected answer however the fit weights the entries.
        ziele.Add(v[0], v[1], v[2]);
    }
    const CIE_XYZ weiss(95.047, 100.0, 108.883);
    DMatrix koeff(3, 4);
    EXPECT_EQ(ziele.FitXYZErweitert(terme, weiss, koeff), 1);
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(koeff.at(c, i), C[c][i], 1e-3 * std::fabs(C[c][i]) + 1e-3) << c << " " << i;

    // Only a 3 x e matrix receives the solution.
    DMatrix flach(1, 12), breit(3, 5);
    // This matrix has 12 elements just like a 3 x 4 one, so a check of the element count alone
    // would let it through.
    flach.data.assign(12, -1.0);
    breit.data.assign(15, -1.0);
    ziele.FitXYZErweitert(terme, weiss, flach);
    ziele.FitXYZErweitert(terme, weiss, breit);
    EXPECT_EQ(flach.data, std::vector<double>(12, -1.0));
    EXPECT_EQ(breit.data, std::vector<double>(15, -1.0));
}

TEST(FarbFits, RefuseEmptyTermListsAndMismatchedListsWithoutWriting)
{
    Fixture f;
    XYZGewichtVektor gewichte(1);
    gewichte.Add(1, 1, 1);
    const CIE_XYZ weiss(95.047, 100.0, 108.883);
    // The three lists fail in different ways: leer has reserved room but no entries, nullTerme has
    // an entry with zero terms, and kurz has one entry against 24 targets.
    RGBErweiterungVektor leer(5), nullTerme(5), kurz(5);
    const double t[4] = {1, 2, 3, 4};
    nullTerme.Add(0, t);
    kurz.Add(4, t);
    XYZGewichtVektor keineGewichte(3);

    struct Fall {
        const char* name;
        const RGBErweiterungVektor& terme;
        const XYZGewichtVektor& gewichte;
    };
    const Fall faelle[] = {
        {"empty term list", leer, gewichte},
        {"term count 0", nullTerme, gewichte},
        {"fewer terms than targets", kurz, gewichte},
        {"empty weight list", f.terme, keineGewichte},
    };
    for (const Fall& c : faelle) {
        DMatrix koeff(3, 4);
        koeff.data.assign(12, 5.0);
        EXPECT_EQ(f.ziele.LinearerFit3Kanal(c.terme, c.gewichte, koeff), 1) << c.name;
        EXPECT_EQ(f.ziele.LinearerFit3KanalGetrennt(c.terme, c.terme, c.gewichte, koeff), 1) << c.name;
        // FitXYZErweitert takes no weight list. In the case of the empty weight list its terms are
        // valid, so it would write a result and spoil the comparison below.
        if (&c.gewichte == &gewichte) {
            EXPECT_EQ(f.ziele.FitXYZErweitert(c.terme, weiss, koeff), 1) << c.name;
        }
        EXPECT_EQ(koeff.data, std::vector<double>(12, 5.0)) << c.name;
    }
}

TEST(NormalMatrix, WeightedSumsAndSizeChecks)
{
    RGBErweiterungVektor terme(2);
    const double t0[2] = {1, 2}, t1[2] = {3, 4};
    terme.Add(2, t0);
    terme.Add(2, t1);
    XYZGewichtVektor gewichte(2);
    gewichte.Add(1, 10, 0);
    gewichte.Add(2, 20, 0);
    DMatrix n(2, 2);
    EXPECT_EQ(terme.NormalMatrix(gewichte, 1, n), 1);
    // Channel 1 uses the weights 10 and 20, so the first element is 10 * 1 * 1 + 20 * 3 * 3 = 190.
    EXPECT_EQ(n.data, (std::vector<double>{10 + 180, 20 + 240, 20 + 240, 40 + 320}));

    DVektor w(2);
    w.data = {1, 2};
    EXPECT_EQ(terme.NormalMatrixGewichtet(w, n), 1);
    EXPECT_EQ(n.data, (std::vector<double>{1 + 18, 2 + 24, 2 + 24, 4 + 32}));

    DMatrix nichtQuadratisch(2, 3), falsch(3, 3);
    // The codes follow the order of the checks: -1 for a matrix that is not square, -2 for a
    // square one of the wrong size, and -3 for a weight vector of the wrong length.
    EXPECT_EQ(terme.NormalMatrix(gewichte, 0, nichtQuadratisch), -1);
    EXPECT_EQ(terme.NormalMatrix(gewichte, 0, falsch), -2);
    EXPECT_EQ(terme.NormalMatrixGewichtet(w, nichtQuadratisch), -1);
    EXPECT_EQ(terme.NormalMatrixGewichtet(w, falsch), -2);
    DVektor kurzW(1);
    EXPECT_EQ(terme.NormalMatrixGewichtet(kurzW, n), -3);

    FarbTripelVektor ziele(3);
    ziele.Add(1, 1, 1);
    DVektor r(2);
    // One target faces two term entries; the room reserved for three does not count. A result
    // vector of the wrong length, tested below, gives the same -1.
    EXPECT_EQ(ziele.RechteSeite(terme, gewichte, 0, r), -1);
    ziele.Add(2, 2, 2);
    DVektor r3(3);
    EXPECT_EQ(ziele.RechteSeite(terme, gewichte, 0, r3), -1);
    EXPECT_EQ(ziele.RechteSeite(terme, gewichte, 1, r), 1);
    // Each element sums weight * term * target over the entries; the first is 10 * 1 * 1 + 20 * 3
    // * 2 = 130.
    EXPECT_EQ(r.data, (std::vector<double>{10 * 1 * 1 + 20 * 3 * 2, 10 * 2 * 1 + 20 * 4 * 2}));
}

TEST(DMatrix, BlockMatrixLabLeavesTheCornerBlocksZero)
{
    auto Block = [](double v) {
        DMatrix m(1, 1);
        m.data = {v};
        return m;
    };
    const DMatrix xx = Block(1), xy = Block(2), yy = Block(3), yz = Block(4), zz = Block(5);
    DMatrix out(0, 0);
    EXPECT_EQ(xx.BlockMatrixLab(xy, yy, yz, zz, out, 1), 1);
    EXPECT_EQ(out.rows, 3);
    // xy and yz appear on both sides of the diagonal, which makes the result symmetric. The output
    // started at 0 x 0 and was resized to three blocks of size 1.
    EXPECT_EQ(out.data, (std::vector<double>{1, 2, 0, 2, 3, 4, 0, 4, 5}));
    DMatrix gross(2, 2);
    // A block that does not have the stated size is refused before the earlier result is touched.
    EXPECT_EQ(xx.BlockMatrixLab(xy, gross, yz, zz, out, 1), -1);
    EXPECT_EQ(out.data, (std::vector<double>{1, 2, 0, 2, 3, 4, 0, 4, 5}));
}
