/*
 * Exercises a colour transformation facade from its parameter blocks down to the samples it
 * writes. Block tests set matrices, read them back and carry them to another facade, through a
 * ProzessPrmListe2 or directly. Matrix tests compare the effective matrices with products worked
 * out here from monitor matrix, balance, white scaling and PCS matrix. Image tests run the
 * operations on small planes and look at the samples, the status code and the time table, whose
 * last label names the kernel that ran. Tests that change the OpenMP thread count put it back,
 * since it would outlast them.
 */
#include "RalixFarbtransformationsInterface1.h"

#include "FarbTransformationKernel.h"
#include "Farbmathematik.h"
#include "ProzessPrm.h"
#include "ProzessPrmListe2.h"
#include "PrmTestSupport.h"
#if !defined(_WIN32)
#include "SpeicherFehler.h"
#endif
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

using Facade = RalixFarbtransformationsInterface1;

// The vector replaces the storage the constructor made, so the caller must supply exactly rows *
// columns values, row after row.
DMatrix Matrix(int rows, int columns, std::vector<double> werte)
{
    DMatrix m(rows, columns);
    m.data = std::move(werte);
    return m;
}

// Placed to the right of a matrix it scales the columns, as the gains do; placed to the left it
// scales the rows, as the white scaling does. The chain test below uses both.
DMatrix Diagonal(double a, double b, double c)
{
    return Matrix(3, 3, {a, 0, 0, 0, b, 0, 0, 0, c});
}

// Linear sRGB (D65) to XYZ and back.
const std::vector<double> kSrgbZuXyz = {0.4124, 0.3576, 0.1805, 0.2126, 0.7152, 0.0722, 0.0193, 0.1192, 0.9505};

// The shapes are asserted first so that the loop cannot index past the end of b. A failed ASSERT
// leaves this helper but not the calling test. A tolerance of 0 demands equal values.
void ExpectMatrixNear(const DMatrix& a, const DMatrix& b, double tol)
{
    ASSERT_EQ(a.rows, b.rows);
    ASSERT_EQ(a.columns, b.columns);
    for (std::size_t i = 0; i < a.data.size(); ++i)
        EXPECT_NEAR(a.data[i], b.data[i], tol) << "element " << i;
}

// The product needs a target that already has the rows of a and the columns of b, hence the sized
// constructor call.
DMatrix Produkt(const DMatrix& a, const DMatrix& b)
{
    DMatrix out(a.rows, b.columns);
    EXPECT_EQ(a.Mul(b, out), 0);
    return out;
}

// Returns the matrix after balance and adaptation have acted on it, unlike HoleMonitorMatrix,
// which gives it as it was set. The getter sizes the empty matrix; the type is dropped.
DMatrix Wirksam(Facade& f)
{
    DMatrix m(0, 0);
    int typ = 0;
    f.HoleMonitorMatrixWirksam(&typ, &m);
    return m;
}

// Writes block 8000 in one call, so the effective matrices are derived from a consistent set of
// values. The order is the block's own layout: two ints for keeping the gains and for the mode,
// then saturation and the three gains.
void SetzeBalance(Facade& f, int behalten, int modus, double s, double g1, double g2, double g3)
{
    const int ints[2] = {behalten, modus};
    const double d[4] = {s, g1, g2, g3};
    f.SetzePrmWerte(8000, ints, d);
}

// A 3 x n matrix with distinct, non-trivial entries.
DMatrix Koeffizienten(int n, double basis)
{
    // Entry i is basis + 0.01 * i, less 0.2 when i is a multiple of 3. With basis 0.1 and n = 6
    // the first row starts -0.1, 0.11, 0.12, -0.07; the 0.2 then comes off columns 0 and 3 in all
    // three rows.
    DMatrix m(3, n);
    for (int i = 0; i < 3 * n; ++i)
        m.data[std::size_t(i)] = basis + 0.01 * i - (i % 3 == 0 ? 0.2 : 0.0);
    return m;
}

// ---- blocks ----

TEST(RalixFarbtransformation, NewFacadeReadsIdentityMonitorAndDefaultMethods)
{
    Facade f;
    // The third number starts at 9 because 0 is expected; a call that left it alone would
    // otherwise pass.
    int a = 0, b = 0, c = 9;
    f.Version(&a, &b, &c);
    EXPECT_EQ((std::array<int, 3>{a, b, c}), (std::array<int, 3>{1, 2, 0}));

    int nI = 0, nD = 0;
    f.PrmGroesse(1000, &nI, &nD);
    ASSERT_EQ(nI, 3);
    ASSERT_EQ(nD, 9);
    int ints[3];
    double d[9];
    f.HolePrmWerte(1000, ints, d);
    EXPECT_EQ(ints[0], 3);
    EXPECT_EQ(ints[1], 3);
    EXPECT_EQ(ints[2], 1);
    // In a 3 x 3 matrix stored row by row the diagonal sits at 0, 4 and 8, the multiples of 4.
    for (int i = 0; i < 9; ++i)
        EXPECT_DOUBLE_EQ(d[i], i % 4 == 0 ? 1.0 : 0.0);

    // Block 12000 holds 31 ints and is read here without a buffer for doubles. The vector starts
    // with zeros, so the -1 entries must come from the facade. An entry of -1 means that no
    // default method has been chosen for that operation.
    std::vector<int> methoden(31, 0);
    f.HolePrmWerte(12000, methoden.data(), nullptr);
    EXPECT_EQ(methoden, std::vector<int>(31, -1));
}

TEST(RalixFarbtransformation, IdListAndNames)
{
    Facade f;
    int ids[20] = {}, n = 0;
    // Room for exactly eleven ids is answered with 1 although all eleven are stored; the answer 0
    // comes when there is space to spare. A caller should therefore take the count from n and not
    // read 1 as a sign of lost ids.
    EXPECT_EQ(f.PrmIdListe(11, &n, ids), 1);
    EXPECT_EQ(n, 11);
    EXPECT_EQ(f.PrmIdListe(20, &n, ids), 0);
    EXPECT_EQ(n, 11);
    // The ids rise in steps of 1000 up to 10000 at index 9; 11000 is left out and 12000 follows.
    EXPECT_EQ(ids[8], 9000);
    EXPECT_EQ(ids[10], 12000);

    char name[256];
    // Block 9000 is in the id list but has no default name of its own, so it reads as unknown.
    // Looking that name up gives -1, which means that name and id do not map back to each other
    // for this block.
    f.PrmName(9000, name);
    EXPECT_STREQ(name, "ID_UNBEKANNT_PRM");
    int id = 0;
    f.PrmNameZuId(&id, name);
    EXPECT_EQ(id, -1);
    f.PrmNameZuId(&id, "ID_LIGHT_PRM");
    EXPECT_EQ(id, 10000);

    // Lookup uses the default names, not the current ones.
    f.SetzePrmName(2000, "meine PCS");
    f.PrmName(2000, name);
    EXPECT_STREQ(name, "meine PCS");
    f.PrmNameZuId(&id, "meine PCS");
    EXPECT_EQ(id, -1);
    f.SetzePrmName(2000, nullptr);
    f.PrmName(2000, name);
    EXPECT_STREQ(name, "ID_PCS_PRM");
}

TEST(RalixFarbtransformation, BlocksRoundTripThroughListIncludingLargeOnes)
{
    Facade quelle;
    // 3 x 20 pair matrices are 120 doubles: more than a fixed transfer
    // array of 100 would carry.
    ASSERT_EQ(quelle.SetzeRGMatrizen(12, Koeffizienten(20, 0.3), Koeffizienten(20, 0.5), 0), 0);
    // The type fixes the number of columns: type 5 goes with 3 x 6 here, type 12 with the 3 x 20
    // pair above. Both shapes must survive the trip, not just 3 x 3.
    ASSERT_EQ(quelle.SetzePCSMatrix(5, Koeffizienten(6, 0.1)), 0);
    SetzeBalance(quelle, 1, 0, 0.8, 1.5, 1.0, 2.0);
    quelle.SetzePrmName(3000, "Paar");

    ProzessPrmListe2 liste;
    quelle.SchreibeAllePrmBloecke(&liste, 7);
    // One list entry per block id, eleven in all, whether or not the block was changed from its
    // default.
    EXPECT_EQ(liste.Count(), 11);

    Facade ziel;
    ziel.LeseAllePrmBloecke(&liste, 7);
    for (int id : {1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000, 12000}) {
        int nI = 0, nD = 0, mI = 0, mD = 0;
        quelle.PrmGroesse(id, &nI, &nD);
        ziel.PrmGroesse(id, &mI, &mD);
        // The sizes must agree before any values are fetched, because the buffers for both facades
        // are sized from the source's counts.
        ASSERT_EQ(nI, mI) << id;
        ASSERT_EQ(nD, mD) << id;
        // The spare element keeps data() a usable pointer for a block without ints or without
        // doubles. It stays 0 on both sides and so does not disturb the comparison.
        std::vector<int> a(std::size_t(nI) + 1), b(std::size_t(nI) + 1);
        std::vector<double> x(std::size_t(nD) + 1), y(std::size_t(nD) + 1);
        quelle.HolePrmWerte(id, a.data(), x.data());
        ziel.HolePrmWerte(id, b.data(), y.data());
        EXPECT_EQ(a, b) << id;
        EXPECT_EQ(x, y) << id;
    }
    char name[256];
    ziel.PrmName(3000, name);
    EXPECT_STREQ(name, "Paar");

    // A second write replaces the first and goes to the head.
    quelle.SetzePCSMatrix(1, Diagonal(2, 3, 4));
    // The key (1, 2000, 7) is already in the list, so the count stays at 11; the new block is then
    // expected at index 0, in front of the ones written earlier.
    quelle.SchreibePrmBlock(2000, 7, &liste);
    EXPECT_EQ(liste.Count(), 11);
    ProzessPrm kopf;
    ASSERT_EQ(liste.GetAt(0, kopf), 0);
    // The key consists of module 1, the block id and the variant. Index 4 of the doubles is the
    // centre of the 3 x 3 matrix, here the 3 of the diagonal (2, 3, 4).
    EXPECT_EQ(kopf.OPrm, (std::vector<int>{1, 2000, 7}));
    EXPECT_EQ(kopf.DPrm[4], 3.0);

    int indices[4] = {}, n = 0;
    // Another variant is another key, so this write adds a block where the previous one replaced
    // one. The variants are listed from the head, hence 9 before 7.
    quelle.SchreibePrmBlock(2000, 9, &liste);
    quelle.PrmBloeckeInListe(2000, 4, &n, indices, &liste);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(indices[0], 9);
    EXPECT_EQ(indices[1], 7);

    // An absent key changes nothing.
    Facade leer;
    // A name of its own is set first, so that a read which fell back to the default name would be
    // noticed as well as one that changed the matrix.
    leer.SetzePrmName(2000, "bleibt");
    leer.LesePrmBlock(2000, 3, &liste);
    DMatrix m(0, 0);
    int typ = 0;
    leer.HolePCSMatrix(&typ, &m);
    ExpectMatrixNear(m, Diagonal(1, 1, 1), 0);
    leer.PrmName(2000, name);
    EXPECT_STREQ(name, "bleibt");
}

// Block 1000 travels as the matrix that was set: with a colour balance that
// is not neutral and temperature adaptation on, blocks written, read into a
// fresh facade and written again are the same, round after round, and the
// effective matrix does not drift.
TEST(RalixFarbtransformation, MonitorBlockKeepsTheMatrixAsSetOverSaveAndLoad)
{
    auto erste = std::make_unique<Facade>();
    SetzeBalance(*erste, 0, 0, 1, 10, 5, 0);
    int ai[3] = {};
    double ad[10] = {};
    // Reads block 9000, changes one int and writes it back, so that the other values keep their
    // defaults. That second int switches the temperature adaptation on.
    erste->HolePrmWerte(9000, ai, ad);
    ai[1] = 1;
    erste->SetzePrmWerte(9000, ai, ad);
    DMatrix wirksam(0, 0);
    int typ = 0;
    erste->HoleMonitorMatrixWirksam(&typ, &wirksam);
    // If the effective matrix were still the identity, repeated application of the balance could
    // not show, and the rounds below would prove nothing.
    ASSERT_NE(wirksam.data, Diagonal(1, 1, 1).data) << "the balance acts on the matrix";

    auto liste = std::make_unique<ProzessPrmListe2>();
    erste->SchreibeAllePrmBloecke(liste.get(), 0);
    // Every round loads what the round before has saved, as the lists are swapped at the end. An
    // error that entered at each save would therefore add up over three rounds instead of staying
    // the same size.
    for (int runde = 0; runde < 3; ++runde) {
        SCOPED_TRACE(runde);
        Facade neu;
        neu.LeseAllePrmBloecke(liste.get(), 0);
        auto wieder = std::make_unique<ProzessPrmListe2>();
        neu.SchreibeAllePrmBloecke(wieder.get(), 0);
        for (int id : {1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000, 12000}) {
            // The blocks were filed under variant 0, the last part of the key. Searching by key
            // makes the comparison independent of the order in the lists.
            const int key[3] = {1, id, 0};
            ProzessPrm a, b;
            ASSERT_EQ(liste->FindByKey(3, key, a), 0) << id;
            ASSERT_EQ(wieder->FindByKey(3, key, b), 0) << id;
            EXPECT_EQ(a.IPrm, b.IPrm) << id;
            EXPECT_EQ(a.DPrm, b.DPrm) << id;
        }
        DMatrix m(0, 0);
        neu.HoleMonitorMatrixWirksam(&typ, &m);
        // Tolerance 0: the effective matrix is derived anew from the loaded values and must come
        // out equal to the last bit, not merely close.
        ExpectMatrixNear(m, wirksam, 0);
        liste = std::move(wieder);
    }
}

TEST(RalixFarbtransformation, TakeOverCopiesEveryBlockAndName)
{
    Facade quelle;
    // Three blocks and one name are changed from their defaults, so a block that was skipped in
    // the transfer would still show default values in the target.
    quelle.SetzeMonitorMatrix(1, Matrix(3, 3, {3.2406, -1.5372, -0.4986, -0.9689, 1.8758, 0.0415, 0.0557, -0.2040, 1.0570}));
    quelle.SetzeXYZMatrix(60, Matrix(3, 3, kSrgbZuXyz));
    quelle.SetzeLichtTemperatur(4000, 5);
    quelle.SetzePrmName(8000, "Balance");
    Facade ziel;
    ziel.UebernehmePrmBloecke(&quelle);
    for (int id : {1000, 6000, 10000}) {
        // The arrays are sized for a 3 x 3 matrix block with three ints. The light block has two
        // ints and five doubles; the elements it does not fill stay 0 on both sides and compare
        // equal.
        double a[9] = {}, b[9] = {};
        int i[3] = {}, j[3] = {};
        quelle.HolePrmWerte(id, i, a);
        ziel.HolePrmWerte(id, j, b);
        for (int k = 0; k < 9; ++k)
            EXPECT_NEAR(a[k], b[k], 1e-12) << id;
        EXPECT_EQ(i[2], j[2]);
    }
    char name[256];
    ziel.PrmName(8000, name);
    EXPECT_STREQ(name, "Balance");
}

TEST(RalixFarbtransformation, MalformedBlocksAndMatricesAreRefused)
{
    Facade f;
    // Four columns do not fit the three terms of type 1.
    const int ints[3] = {4, 3, 1};
    const double d[12] = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    f.SetzePrmWerte(2000, ints, d);
    DMatrix m(0, 0);
    int typ = 0;
    f.HolePCSMatrix(&typ, &m);
    ExpectMatrixNear(m, Diagonal(1, 1, 1), 0);

    // Four kinds of mismatch, all answered with 1: too few rows, six columns under type 1, a pair
    // whose halves have 20 and 9 columns, and three columns under type 5.
    EXPECT_EQ(f.SetzeMonitorMatrix(1, Matrix(2, 3, {1, 0, 0, 0, 1, 0})), 1);
    EXPECT_EQ(f.SetzePCSMatrix(1, Koeffizienten(6, 0.1)), 1);
    EXPECT_EQ(f.SetzeRGMatrizenWirksam(12, Koeffizienten(20, 0.1), Koeffizienten(9, 0.1), 0), 1);
    EXPECT_EQ(f.SetzeXYZMatrix(5, Diagonal(1, 1, 1)), 1);
    // The refused setters must not have touched the derived matrix either.
    ExpectMatrixNear(Wirksam(f), Diagonal(1, 1, 1), 0);

    // A stored block whose doubles do not hold its matrix is not applied.
    ProzessPrmListe2 liste;
    ProzessPrm kurz;
    const int key[3] = {1, 2000, 0};
    // Announces a 3 x 3 matrix, while the block carries four doubles instead of nine.
    const int kurzInts[3] = {3, 3, 1};
    const double kurzD[4] = {5, 5, 5, 5};
    EXPECT_EQ(0, kurz.Set(3, key, 3, kurzInts, 4, kurzD, "kurz"));
    liste.PushFront(kurz);
    f.LesePrmBlock(2000, 0, &liste);
    f.HolePCSMatrix(&typ, &m);
    ExpectMatrixNear(m, Diagonal(1, 1, 1), 0);
    char name[256];
    f.PrmName(2000, name);
    // The name travels with the block, so a refused block must not leave its name "kurz" behind
    // either.
    EXPECT_STREQ(name, "ID_PCS_PRM");
}

// ---- light ----

TEST(RalixFarbtransformation, DefaultLightIsD50AndLightBlockNormalisesOnlyWithoutTemperature)
{
    Facade f;
    double T = 0, tint = 0;
    f.HoleLichtTemperatur(&T, &tint);
    EXPECT_NEAR(T, 5003, 5);
    EXPECT_NEAR(tint, 9.8, 0.5);

    const int ints[2] = {4, 5};
    // The temperature is 0, so the XYZ triple counts: it is divided by its Y of 2, which gives
    // 1.9276 / 2 = 0.9638 and Y = 1, and the temperature is worked out from the triple as about
    // 5003 K.
    const double ohne[5] = {1.9276, 2.0, 1.6492, 0, 0};
    f.SetzePrmWerte(10000, ints, ohne);
    double d[5];
    int i[2];
    f.HolePrmWerte(10000, i, d);
    EXPECT_EQ(i[0], 4);
    EXPECT_NEAR(d[0], 0.9638, 1e-12);
    EXPECT_DOUBLE_EQ(d[1], 1.0);
    EXPECT_NEAR(d[3], 5003, 5);

    // A temperature other than 0 means the block is taken as it stands. Y stays 0.6 instead of
    // being scaled to 1, and 5000 K is not checked against the triple; all five values come back
    // unchanged.
    const double mit[5] = {0.5, 0.6, 0.7, 5000, 3};
    f.SetzePrmWerte(10000, ints, mit);
    f.HolePrmWerte(10000, i, d);
    EXPECT_EQ(std::vector<double>(d, d + 5), std::vector<double>(mit, mit + 5));
}

// ---- effective matrices ----

TEST(RalixFarbtransformation, GainsAndNormalisationGiveTheGainDiagonal)
{
    // With gains 2, 4, 8 and behalten 0, mode 0 divides by 4 and gives 0.5, 1, 2, while mode 1
    // divides by 8 and gives 0.25, 0.5, 1. With behalten 1 the gains stay as given.
    struct Fall {
        int behalten, modus;
        double g1, g2, g3;
        std::array<double, 3> diagonale;
    } faelle[] = {
        {0, 0, 2, 4, 8, {0.5, 1, 2}},
        {0, 1, 2, 4, 8, {0.25, 0.5, 1}},
        {1, 0, 2, 4, 8, {2, 4, 8}},
    };
    for (const auto& c : faelle) {
        Facade f;
        SetzeBalance(f, c.behalten, c.modus, 1, c.g1, c.g2, c.g3);
        ExpectMatrixNear(Wirksam(f), Diagonal(c.diagonale[0], c.diagonale[1], c.diagonale[2]), 1e-12);
        // The PCS matrix is still the identity, so its effective form must show the same gain
        // diagonal as the monitor matrix.
        DMatrix pcs(0, 0);
        f.HolePCSMatrixWirksam(&pcs);
        ExpectMatrixNear(pcs, Diagonal(c.diagonale[0], c.diagonale[1], c.diagonale[2]), 1e-12);
    }

    Facade f;
    // A gain of 0 cannot be balanced. After the second call the effective matrix must still be the
    // one from 2, 4, 8, exactly, and the recomputation requested afterwards answers 1.
    SetzeBalance(f, 1, 0, 1, 2, 4, 8);
    SetzeBalance(f, 1, 0, 1, 2, 0, 8);
    ExpectMatrixNear(Wirksam(f), Diagonal(2, 4, 8), 0);
    EXPECT_EQ(f.BerechneFarbbalance(), 1);
}

TEST(RalixFarbtransformation, ZeroSaturationMapsEveryRowToTheLuminanceWeights)
{
    // Row 1 of the inverse is (0.2, 0.7, 0.1): those are the weights, and
    // the effective matrix is the weights times the monitor matrix.
    const DMatrix monitor = Matrix(3, 3, {1, 0, 0, -0.2 / 0.7, 1 / 0.7, -0.1 / 0.7, 0, 0, 1});
    Facade f;
    f.SetzeMonitorMatrix(1, monitor);
    SetzeBalance(f, 1, 0, 0, 1, 1, 1);
    const DMatrix grau = Matrix(3, 3, {0.2, 0.7, 0.1, 0.2, 0.7, 0.1, 0.2, 0.7, 0.1});
    ExpectMatrixNear(Wirksam(f), Produkt(grau, monitor), 1e-3);
}

TEST(RalixFarbtransformation, EffectiveMatricesFollowTheChain)
{
    // Monitor with the exact inverse {{1, -1, 0}, {0, 1, 0}, {0, 0, 0.5}}:
    // monitor white u = (0, 1, 0.5).
    const DMatrix monitor = Matrix(3, 3, {1, 1, 0, 0, 1, 0, 0, 0, 2});
    const DMatrix pcs = Matrix(3, 3, {0.5, 0.2, 0.1, 0.1, 0.6, 0.2, 0.0, 0.1, 0.9});
    Facade f;
    f.SetzeMonitorMatrix(1, monitor);
    f.SetzePCSMatrix(1, pcs);
    SetzeBalance(f, 1, 0, 1, 2, 1, 0.5);
    // The gains stand to the right of the monitor matrix and scale its columns: (1, 1, 0), (0, 1,
    // 0), (0, 0, 2) becomes (2, 1, 0), (0, 1, 0), (0, 0, 1).
    const DMatrix mg = Produkt(monitor, Diagonal(2, 1, 0.5));
    ExpectMatrixNear(Wirksam(f), mg, 1e-12);
    DMatrix e(0, 0);
    f.HolePCSMatrixWirksam(&e);
    // The order of the factors matters: monitor, gains, then the PCS matrix, so a pixel meets the
    // PCS matrix first and the monitor matrix last.
    ExpectMatrixNear(e, Produkt(mg, pcs), 1e-12);

    // White scaling: W = diag(u / (pcs x 1)); g = (0.8, 0.9, 1.0).
    const int ints[3] = {1, 0, 0};
    const double d[10] = {1, 1, 1, 1, 0, 1, 1, 1, 0, 0};
    // The first int of block 9000 switches the white scaling on. The scaling goes between the
    // gains and the PCS matrix; as u is 0 in its first component, it clears the first row there.
    f.SetzePrmWerte(9000, ints, d);
    f.HolePCSMatrixWirksam(&e);
    ExpectMatrixNear(e, Produkt(mg, Produkt(Diagonal(0 / 0.8, 1 / 0.9, 0.5 / 1.0), pcs)), 1e-3);

    // A pair is derived the same way and then equalised.
    f.SetzeRGMatrizen(1, pcs, monitor, 1);
    DMatrix a(0, 0), b(0, 0);
    f.HoleRGMatrizenWirksam(&a, &b);
    // The expected pair is built before equalising. The second matrix is the monitor matrix, whose
    // row sums are 2, 1 and 2, so its white scaling is 0 / 2, 1 / 1 and 0.5 / 2.
    DMatrix ea(0, 0), eb(0, 0);
    EXPECT_EQ(0, ea.Assign(Produkt(mg, Produkt(Diagonal(0 / 0.8, 1 / 0.9, 0.5 / 1.0), pcs))));
    EXPECT_EQ(0, eb.Assign(Produkt(mg, Produkt(Diagonal(0 / 2.0, 1 / 1.0, 0.5 / 2.0), monitor))));
    // The facade's own equalising is applied to the expected pair, so this test is about the
    // derivation before it and the order of the two steps. The arithmetic of equalising has a test
    // of its own below.
    f.GleicheMatrizenpaarAn(2, &ea, &eb);
    ExpectMatrixNear(a, ea, 1e-3);
    ExpectMatrixNear(b, eb, 1e-3);
}

TEST(RalixFarbtransformation, WhiteScalingKeepsAChannelThatWhiteDrivesToZero)
{
    Facade f;
    DMatrix w(0, 0);
    // White (1, 1, 1) comes out of the matrix as (2, 0, 4), and the default monitor white is (1,
    // 1, 1). The factors are 1 / 2 and 1 / 4; the channel at 0 would need a division by zero and
    // keeps factor 1.
    f.BerechneWeissSkalierung(1, Diagonal(2, 0, 4), &w);
    ExpectMatrixNear(w, Diagonal(0.5, 1, 0.25), 1e-3);
}

TEST(RalixFarbtransformation, EqualisingKeepsGroupRowSums)
{
    Facade f;
    // Both matrices repeat one group of three columns: (1, 0, 4) with sum 5 and (0, 1, 2) with sum
    // 3.
    DMatrix a = Matrix(3, 6, {1, 0, 4, 1, 0, 4, 1, 0, 4, 1, 0, 4, 1, 0, 4, 1, 0, 4});
    DMatrix b = Matrix(3, 6, {0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2});
    f.GleicheMatrizenpaarAn(2, &a, &b);
    for (int r = 0; r < 3; ++r)
        for (int g = 0; g < 2; ++g) {
            // Columns 2 and 3 of a group become the mean of both matrices, 0.5 and 3. Column 1
            // takes up the difference so that the sums stay: 5 - 3.5 = 1.5 in the first matrix and
            // 3 - 3.5 = -0.5 in the second.
            EXPECT_DOUBLE_EQ(a.at(r, 3 * g), 1.5);
            EXPECT_DOUBLE_EQ(a.at(r, 3 * g + 1), 0.5);
            EXPECT_DOUBLE_EQ(a.at(r, 3 * g + 2), 3);
            EXPECT_DOUBLE_EQ(b.at(r, 3 * g), -0.5);
            EXPECT_DOUBLE_EQ(b.at(r, 3 * g + 1), 0.5);
            EXPECT_DOUBLE_EQ(b.at(r, 3 * g + 2), 3);
        }
}

TEST(RalixFarbtransformation, AdaptationModeEightClampsToThreeThousandKelvin)
{
    Facade f;
    f.SetzeMonitorMatrix(1, Matrix(3, 3, {3.2406, -1.5372, -0.4986, -0.9689, 1.8758, 0.0415, 0.0557, -0.2040, 1.0570}));
    // White scaling off, temperature adaptation on, adaptation mode 8. The light is left at its
    // default of about 5003 K, which lies above the clamp.
    const int ints[3] = {0, 1, 8};
    const double d[10] = {1, 1, 1, 1, 0, 1, 1, 1, 0, 0};
    f.SetzePrmWerte(9000, ints, d);
    DMatrix adaptiert(0, 0), basis(0, 0);
    int typ = 0;
    f.HoleMonitorMatrixAdaptiert(&typ, &adaptiert);
    f.HoleMonitorMatrix(&typ, &basis);
    CIE_XYZ R, G, B, W;
    // Works backwards from the adapted matrix to its primaries and white point, R being filled
    // through the object itself. The temperature of that white shows which light the matrix was
    // adapted to.
    ASSERT_EQ(R.PrimaerfarbenAusMatrix(G, B, W, adaptiert), 0);
    double T = 0, tint = 0;
    FarbtemperaturAusXYZ(T, tint, W);
    EXPECT_NEAR(T, 3000, 10);
    // Makes sure that the adaptation changed the matrix at all, against the one that was set.
    EXPECT_GT(std::abs(adaptiert.at(0, 0) - basis.at(0, 0)), 0.01);
}

// ---- per pixel ----

TEST(RalixFarbtransformation, PixelFormsWithTheSrgbMatrix)
{
    Facade f;
    double o[3];
    // A new facade has the identity as its XYZ matrix, so the pixel must come back exactly.
    f.PixelXYZ(0.3, 0.4, 0.3, &o[0], &o[1], &o[2]);
    EXPECT_EQ(std::vector<double>(o, o + 3), (std::vector<double>{0.3, 0.4, 0.3}));

    f.SetzePCSMatrix(1, Matrix(3, 3, kSrgbZuXyz));
    // White yields the row sums of the matrix: 0.4124 + 0.3576 + 0.1805 = 0.9505, then 1.0 and
    // 1.089. The pixel (1, 0, 0) below picks out the first column instead.
    f.TransformierePixel(1, 1, 1, &o[0], &o[1], &o[2], -1);
    EXPECT_NEAR(o[0], 0.9505, 1e-4);
    EXPECT_NEAR(o[1], 1.0, 1e-4);
    EXPECT_NEAR(o[2], 1.089, 1e-4);
    f.TransformierePixel(1, 0, 0, &o[0], &o[1], &o[2], 0);
    EXPECT_NEAR(o[0], 0.4124, 1e-12);
    EXPECT_NEAR(o[1], 0.2126, 1e-12);
    EXPECT_NEAR(o[2], 0.0193, 1e-12);

    f.SetzeXYZMatrix(1, Matrix(3, 3, kSrgbZuXyz));
    double T = 0, tint = 0;
    f.FarbtemperaturAusRGB(1, 1, 1, &T, &tint, -1);
    EXPECT_NEAR(T, 6503, 10);

    // The reverse: the inverse as XYZI matrix brings the D65 light back to
    // grey, largest channel 1.
    DMatrix inverse(3, 3);
    // Asserted, because an inverse that did not converge would make the comparison with grey below
    // meaningless.
    ASSERT_EQ(Matrix(3, 3, kSrgbZuXyz).InverseIterativ(inverse, 1e-9, 3, 3), 0);
    f.SetzeXYZIMatrix(1, inverse);
    double r = 0, g = 0, b = 0;
    f.RGBAusFarbtemperatur(&r, &g, &b, T, tint, -1);
    EXPECT_NEAR(std::max({r, g, b}), 1.0, 1e-12);
    EXPECT_NEAR(r, 1.0, 0.01);
    EXPECT_NEAR(g, 1.0, 0.01);
    EXPECT_NEAR(b, 1.0, 0.01);
}

TEST(RalixFarbtransformation, PairPixelFormsChooseTheMatrixByComparison)
{
    Facade f;
    // The first matrix of each pair is the identity and the second scales by 2, 3 or 4, so the
    // first output value tells both which pair was used and which half of it.
    f.SetzeRGMatrizenWirksam(1, Diagonal(1, 1, 1), Diagonal(2, 2, 2), 0);
    f.SetzeBGMatrizenWirksam(1, Diagonal(1, 1, 1), Diagonal(3, 3, 3), 0);
    f.SetzeRBMatrizenWirksam(1, Diagonal(1, 1, 1), Diagonal(4, 4, 4), 0);
    double o[3];
    // Red 2 above green 1 takes the second matrix, 2 * 2 = 4. Equal values take the first, as the
    // next call shows. For BG, blue 5 above green 1 gives 1 * 3; for RB, red 6 above blue 5 gives
    // 6 * 4.
    f.PixelRG(2, 1, 5, &o[0], &o[1], &o[2]);
    EXPECT_EQ(o[0], 4);
    f.PixelRG(1, 1, 5, &o[0], &o[1], &o[2]);
    EXPECT_EQ(o[0], 1);
    f.PixelBG(1, 1, 5, &o[0], &o[1], &o[2]);
    EXPECT_EQ(o[0], 3);
    f.PixelRB(6, 1, 5, &o[0], &o[1], &o[2]);
    EXPECT_EQ(o[0], 24);
}

TEST(RalixFarbtransformation, ImageFormsRoundAndClamp)
{
    Facade f;
    // 5 becomes -5 and is clamped to 0, 5000 becomes 50000 and is clamped to the maximum of 1000,
    // and 199 becomes 99.5 and is rounded up to 100.
    f.SetzePCSMatrix(1, Diagonal(-1, 10, 0.5));
    auto r = testsupport::Flat(1, 2, 5), g = testsupport::Flat(1, 2, 5000), b = testsupport::Flat(1, 2, 199);
    auto vr = r.view(), vg = g.view(), vb = b.view();
    f.Transformiere(&vr, &vg, &vb, 1000, 4);
    EXPECT_EQ(r.at(0, 0), 0);
    EXPECT_EQ(g.at(0, 1), 1000);
    EXPECT_EQ(b.at(0, 0), 100);

    // Temperature, Y and tint: pixel (1, 1, 1) through diag(x, y, z) has
    // the chromaticity of 6500.7 K, tint 0.25.
    CIE_XYZ c;
    XYAusFarbtemperatur(6500.7, 0.25, c);
    // A common factor does not alter the chromaticity, so 1000 lifts Y into a range where it can
    // be read as an integer without moving temperature or tint.
    f.SetzeXYZMatrix(1, Diagonal(c.X * 1000, c.Y * 1000, c.Z * 1000));
    auto t0 = testsupport::Flat(1, 1, 1), t1 = testsupport::Flat(1, 1, 1), t2 = testsupport::Flat(1, 1, 1);
    auto v0 = t0.view(), v1 = t1.view(), v2 = t2.view();
    f.TransformiereTYTint(&v0, &v1, &v2, 16383, -1);
    // The temperature is cut off, not rounded: 6500.7 gives 6500. The tint is stored shifted by
    // 1000 and times ten, so 0.25 becomes 10002.5 and is written as 10002, which lets negative
    // tints fit into unsigned samples.
    EXPECT_EQ(t0.at(0, 0), 6500);
    EXPECT_EQ(t1.at(0, 0), int(c.Y * 1000));
    EXPECT_EQ(t2.at(0, 0), 10002);

    // Far off the locus: tint at or below -1000 writes 0; a very red light
    // is hotter than nothing, a very blue one clamps to 16383.
    XYAusFarbtemperatur(30000, -150, c);
    f.SetzeXYZMatrix(1, Diagonal(c.X * 1000, c.Y * 1000, c.Z * 1000));
    t0 = testsupport::Flat(1, 1, 1), t1 = testsupport::Flat(1, 1, 1), t2 = testsupport::Flat(1, 1, 1);
    // The views must be taken again, since the assignments above gave the images new sample
    // buffers.
    v0 = t0.view(), v1 = t1.view(), v2 = t2.view();
    f.TransformiereTYTint(&v0, &v1, &v2, 16383, -1);
    double T = 0, tint = 0;
    // The same light is evaluated directly, and the clamps are checked where its temperature or
    // tint reaches the limit.
    FarbtemperaturAusXYZ(T, tint, CIE_XYZ(c.X * 1000, c.Y * 1000, c.Z * 1000));
    if (T >= 16383) {
        EXPECT_EQ(t0.at(0, 0), 16383);
    }
    if (tint <= -1000) {
        EXPECT_EQ(t2.at(0, 0), 0);
    }
}

TEST(RalixFarbtransformation, PerPixelImageFormIsTheSameOnAnyThreadCount)
{
    Facade f;
    // Sets the effective matrix directly, without the derivation. A 3 x 20 matrix does not suit
    // the 3 x 3 kernels, so the image goes through the per-pixel form.
    ASSERT_EQ(f.SetzePCSMatrixWirksam(12, Koeffizienten(20, 0.05)), 0);
    // The planes are generated inside the lambda from fixed seeds, so both runs start from equal
    // samples although the operation overwrites them. The previous thread count is restored before
    // returning.
    auto lauf = [&](int threads) {
        auto r = testsupport::Noisy(200, 130, 2000, 1500, 1), g = testsupport::Noisy(200, 130, 2500, 1500, 2),
             b = testsupport::Noisy(200, 130, 1800, 1500, 3);
        auto vr = r.view(), vg = g.view(), vb = b.view();
        const int vorher = omp_get_max_threads();
        omp_set_num_threads(threads);
        f.Transformiere(&vr, &vg, &vb, 16383, 0);
        omp_set_num_threads(vorher);
        return std::make_tuple(r.samples, g.samples, b.samples);
    };
    EXPECT_TRUE(lauf(1) == lauf(4));
}

// ---- image operations ----

struct Planes {
    // Fixed seeds make two Planes objects start with equal samples. Several tests rely on this:
    // one object is transformed and the other serves as the original or as the input of a direct
    // kernel call.
    testsupport::Image r = testsupport::Noisy(6, 8, 3000, 2500, 11), g = testsupport::Noisy(6, 8, 6000, 5000, 12),
                       b = testsupport::Noisy(6, 8, 9000, 7000, 13);
    // Members are initialised in the order of declaration, so the views must stay below the images
    // they refer to.
    CI2Matrix vr = r.view(), vg = g.view(), vb = b.view();
};

TEST(RalixFarbtransformation, ImageOperationsLogStartAndTheKernelOfTheDefaultMethod)
{
    const double gains[3] = {1, 1.5, 2};
    // The table maps 0 to 16383 onto itself, and 64 further entries repeat 16383. A kernel that
    // looks up a value slightly above the range thus still reads a defined entry.
    std::vector<uint16_t> tabelle(16384 + 64);
    for (std::size_t i = 0; i < tabelle.size(); ++i)
        tabelle[i] = uint16_t(std::min<std::size_t>(i, 16383));
    struct Fall {
        const char* name;
        std::function<void(Facade&, Planes&)> op;
        const char* label;
    };
    // A number after the slash in a name is the method passed to the call; names without one pass
    // -1 and so use the default method. The mosaic forms take a single plane, since all colours
    // lie in one image there.
    const Fall faelle[] = {
        {"46", [&](Facade& f, Planes& p) { f.TransformiereMitWeissabgleich(&p.vr, &p.vg, &p.vb, 16383, gains, -1); },
         "FarbTransformationInt_3x3mG"},
        {"47", [](Facade& f, Planes& p) { f.Transformiere(&p.vr, &p.vg, &p.vb, 16383, -1); }, "FarbTransformationInt_3x3"},
        {"47/2", [](Facade& f, Planes& p) { f.Transformiere(&p.vr, &p.vg, &p.vb, 16383, 2); }, "FarbTransformationDouble_3x3"},
        {"49", [](Facade& f, Planes& p) { EXPECT_EQ(f.TransformiereRG(&p.vr, &p.vg, &p.vb, 16383, -1), 0); }, "FarbTransformationIntRG_3x3"},
        {"51", [](Facade& f, Planes& p) { EXPECT_EQ(f.TransformiereBG(&p.vr, &p.vg, &p.vb, 16383, -1), 0); }, "FarbTransformationIntBG_3x3"},
        {"53", [](Facade& f, Planes& p) { EXPECT_EQ(f.TransformiereRB(&p.vr, &p.vg, &p.vb, 16383, -1), 0); }, "FarbTransformationIntRB_3x3"},
        {"55", [](Facade& f, Planes& p) { EXPECT_EQ(f.TransformiereXYZ(&p.vr, &p.vg, &p.vb, 16383, -1), 0); }, "Transformation00XYZ"},
        {"57", [](Facade& f, Planes& p) { EXPECT_EQ(f.TransformiereXYZI(&p.vr, &p.vg, &p.vb, 16383, -1), 0); }, "Transformation00XYZI"},
        {"59", [](Facade& f, Planes& p) { f.TransformiereTYTint(&p.vr, &p.vg, &p.vb, 16383, -1); }, "Transformation00TYTint"},
        {"61", [](Facade& f, Planes& p) { EXPECT_EQ(f.TransformiereMonitor(&p.vr, &p.vg, &p.vb, 16383, -1), 0); },
         "FarbTransformationMonitorInt_3x3"},
        {"61/3", [](Facade& f, Planes& p) { EXPECT_EQ(f.TransformiereMonitor(&p.vr, &p.vg, &p.vb, 16383, 3), 0); },
         "FarbTransformationMonitorFloat_3x3"},
        {"63", [](Facade& f, Planes& p) { EXPECT_EQ(f.TransformiereMonitorInvers(&p.vr, &p.vg, &p.vb, 16383, -1), 0); },
         "FarbTransformationMonitorInversInt_3x3"},
        {"65", [](Facade& f, Planes& p) { EXPECT_EQ(f.TransformiereInvers(&p.vr, &p.vg, &p.vb, 16383, -1), 0); }, "FarbTransformationInt_3x3"},
        {"66", [&](Facade& f, Planes& p) { EXPECT_EQ(f.TransformiereMitOffsetLut(&p.vr, &p.vg, &p.vb, 16383, gains, 100, tabelle.data(), -1), 0); },
         "FarbTransformationInt_3x3mOmG"},
        {"66/0", [&](Facade& f, Planes& p) { EXPECT_EQ(f.TransformiereMitOffsetLut(&p.vr, &p.vg, &p.vb, 16383, gains, 100, tabelle.data(), 0), 0); },
         "FarbTransformationInt_3x3mO"},
        {"67", [&](Facade& f, Planes& p) { EXPECT_EQ(f.TransformiereMitOffset(&p.vr, &p.vg, &p.vb, 16383, gains, 100, -1), 0); },
         "FarbTransformationInt_3x3mOmG"},
        {"68", [&](Facade& f, Planes& p) { EXPECT_EQ(f.TransformiereBayerGamutLut(&p.vr, 0, 16383, gains, 100, 0, tabelle.data(), -1), 0); },
         "FarbTransformationBMGamutLut_3x3mO"},
        {"69", [&](Facade& f, Planes& p) { EXPECT_EQ(f.TransformiereBayerLutMitGrenzen(&p.vr, 0, 16383, gains, 100, tabelle.data(), -1), 0); },
         "FarbTransformationBMIntLut_3x3mOmG"},
        {"70", [&](Facade& f, Planes& p) { EXPECT_EQ(f.TransformiereBayerLut(&p.vr, 0, 16383, gains, 100, -1), 0); },
         "FarbTransformationBMIntLut_3x3mO"},
        {"70/1", [&](Facade& f, Planes& p) { EXPECT_EQ(f.TransformiereBayerLut(&p.vr, 0, 16383, gains, 100, 1), 0); },
         "FarbTransformationBMIntLut_3x3mO_4x4"},
        {"75", [&](Facade& f, Planes& p) { EXPECT_EQ(f.TransformiereRGBayerLut(&p.vr, 0, 16383, gains, 100, -1), 0); },
         "FarbTransformationRGBMIntLut_3x3mO"},
        {"76", [&](Facade& f, Planes& p) { EXPECT_EQ(f.TransformiereBGBayerLut(&p.vr, 0, 16383, gains, 100, -1), 0); },
         "FarbTransformationBGBMIntLut_3x3mO"},
        {"77", [&](Facade& f, Planes& p) { EXPECT_EQ(f.TransformiereRBBayerLut(&p.vr, 0, 16383, gains, 100, -1), 0); },
         "FarbTransformationRBBMIntLut_3x3mO"},
        {"80", [&](Facade& f, Planes& p) { EXPECT_EQ(f.GamutKorrektur(&p.vr, &p.vg, &p.vb, 16383, tabelle.data(), -1), 0); },
         "FarbGamutKorrektur"},
        {"80/1", [&](Facade& f, Planes& p) { EXPECT_EQ(f.GamutKorrektur(&p.vr, &p.vg, &p.vb, 16383, tabelle.data(), 1), 0); },
         "LookUpTransformation"},
    };
    for (const auto& c : faelle) {
        Facade f;
        // Puts an old entry into the time table first. It must be gone afterwards, which shows
        // that an image operation starts the table afresh instead of adding to it.
        EXPECT_EQ(0, f.GetTimeTable()->AddEntry(5, "alt"));
        Planes p;
        c.op(f, p);
        // The start label carries the rows and columns of the image, 6 and 8. Exactly one more
        // label must follow, so a second kernel run within the same call would fail here.
        EXPECT_EQ(testsupport::Labels(*f.GetTimeTable()), (std::vector<std::string>{"Start : 6 8 0 0", c.label}))
            << c.name;
        EXPECT_EQ(testsupport::Ids(*f.GetTimeTable()), (std::vector<int>{0, 1})) << c.name;
    }
}

// The kernels walk every plane, and the 8-bit forms' output, at the first
// image's size: another size in any of them is refused with 8 before
// anything is written, whichever plane it is and whether it is smaller or
// larger.
TEST(RalixFarbtransformation, ImageOperationsRefuseImagesOfUnequalSizes)
{
    const double gains[3] = {1, 1.5, 2};
    std::vector<uint16_t> tabelle(16384 + 64);
    for (std::size_t i = 0; i < tabelle.size(); ++i)
        tabelle[i] = uint16_t(std::min<std::size_t>(i, 16383));
    using Ebenen = std::function<int(Facade&, CI2Matrix*, CI2Matrix*, CI2Matrix*)>;
    // Where an operation has several methods, some appear with more than one of them, because the
    // size check has to come before the branch on the method.
    const struct {
        const char* name;
        Ebenen op;
    } ops[] = {
        {"46", [&](Facade& f, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b) { return f.TransformiereMitWeissabgleich(r, g, b, 16383, gains, -1); }},
        {"46/1", [&](Facade& f, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b) { return f.TransformiereMitWeissabgleich(r, g, b, 16383, gains, 1); }},
        {"47", [](Facade& f, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b) { return f.Transformiere(r, g, b, 16383, -1); }},
        {"47/4", [](Facade& f, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b) { return f.Transformiere(r, g, b, 16383, 4); }},
        {"49", [](Facade& f, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b) { return f.TransformiereRG(r, g, b, 16383, -1); }},
        {"51", [](Facade& f, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b) { return f.TransformiereBG(r, g, b, 16383, -1); }},
        {"53", [](Facade& f, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b) { return f.TransformiereRB(r, g, b, 16383, -1); }},
        {"55", [](Facade& f, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b) { return f.TransformiereXYZ(r, g, b, 16383, -1); }},
        {"57", [](Facade& f, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b) { return f.TransformiereXYZI(r, g, b, 16383, -1); }},
        {"59", [](Facade& f, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b) { return f.TransformiereTYTint(r, g, b, 16383, -1); }},
        {"61", [](Facade& f, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b) { return f.TransformiereMonitor(r, g, b, 16383, 2); }},
        {"63", [](Facade& f, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b) { return f.TransformiereMonitorInvers(r, g, b, 16383, -1); }},
        {"65", [](Facade& f, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b) { return f.TransformiereInvers(r, g, b, 16383, 3); }},
        {"66", [&](Facade& f, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b) { return f.TransformiereMitOffsetLut(r, g, b, 16383, gains, 100, tabelle.data(), -1); }},
        {"67", [&](Facade& f, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b) { return f.TransformiereMitOffset(r, g, b, 16383, gains, 100, 0); }},
        {"80", [&](Facade& f, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b) { return f.GamutKorrektur(r, g, b, 16383, tabelle.data(), -1); }},
        {"80/1", [&](Facade& f, CI2Matrix* r, CI2Matrix* g, CI2Matrix* b) { return f.GamutKorrektur(r, g, b, 16383, tabelle.data(), 1); }},
    };
    // The plane of another size, and its rows and columns.
    const struct {
        // In the cases for plane 0 the first image is the odd one out, and it is the one that sets
        // the size. With 5 x 8 it is smaller than the other two, with 6 x 9 wider.
        int ebene, rows, cols;
    } groessen[] = {{1, 5, 8}, {2, 6, 7}, {2, 3, 4}, {0, 5, 8}, {1, 7, 8}, {0, 6, 9}};
    // The rows add up to 1, but the matrix is not the identity, so a kernel that ran in spite of
    // the mismatch would change the noisy samples.
    const DMatrix pcs = Matrix(3, 3, {1.2, -0.1, -0.1, -0.2, 1.3, -0.1, 0.0, -0.3, 1.3});
    for (const auto& o : ops)
        for (const auto& gr : groessen) {
            SCOPED_TRACE(testing::Message() << o.name << ", plane " << gr.ebene << " " << gr.rows << " x " << gr.cols);
            Facade f;
            f.SetzePCSMatrix(1, pcs);
            testsupport::Image e[3];
            for (int k = 0; k < 3; ++k)
                e[k] = k == gr.ebene ? testsupport::Noisy(gr.rows, gr.cols, 4000, 3000, uint32_t(20 + k))
                                     : testsupport::Noisy(6, 8, 4000, 3000, uint32_t(20 + k));
            // Copies the images with their samples before the views are made, so that the
            // untouched planes can be compared as well as the one of another size.
            const testsupport::Image vorher[3] = {e[0], e[1], e[2]};
            CI2Matrix v[3] = {e[0].view(), e[1].view(), e[2].view()};
            EXPECT_EQ(o.op(f, &v[0], &v[1], &v[2]), 8);
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(e[k].samples, vorher[k].samples) << k;
        }
    // The 8-bit mosaic forms: an output of another size.
    using AchtBit = std::function<int(Facade&, const CI1Matrix*, CI2Matrix*)>;
    const struct {
        const char* name;
        AchtBit op;
    } achtBit[] = {
        {"72", [&](Facade& f, const CI1Matrix* q, CI2Matrix* z) { return f.TransformiereBayer8MitGrenzen(q, z, 0, 16383, gains, 4, -1); }},
        {"71", [&](Facade& f, const CI1Matrix* q, CI2Matrix* z) { return f.TransformiereBayer8LutMitGrenzen(q, z, 1, 16383, tabelle.data(), gains, 0, -1); }},
    };
    // The source is 6 x 8 and the outputs have even sides too. An odd side is a separate reason
    // for refusal with code 1, so 8 can here come from the difference in size alone.
    for (const auto& o : achtBit)
        for (const auto& gr : {std::pair{4, 4}, std::pair{6, 6}, std::pair{6, 10}}) {
            SCOPED_TRACE(testing::Message() << o.name << ", output " << gr.first << " x " << gr.second);
            Facade f;
            f.SetzePCSMatrix(1, pcs);
            std::vector<uint8_t> q(6 * 8, 90);
            const CI1Matrix quelle{6, 8, q.data()};
            // The fill value lies far above the maximum of 16383 passed to the call, so a written
            // sample cannot be mistaken for an untouched one.
            testsupport::Image ziel(gr.first, gr.second, 0xBEEF);
            CI2Matrix z = ziel.view();
            EXPECT_EQ(o.op(f, &quelle, &z), 8);
            EXPECT_EQ(ziel.samples, std::vector<uint16_t>(ziel.samples.size(), 0xBEEF));
        }
}

TEST(RalixFarbtransformation, BlockDefaultMethodReplacesMinusOne)
{
    Facade f;
    std::vector<int> methoden(31, -1);
    // Entry 7 of block 12000 is the default for Transformiere. A call with -1 now picks method 3,
    // the float kernel, where it would otherwise take the integer one; the other entries stay at
    // -1.
    methoden[7] = 3;
    f.SetzePrmWerte(12000, methoden.data(), nullptr);
    Planes p;
    f.Transformiere(&p.vr, &p.vg, &p.vb, 16383, -1);
    EXPECT_EQ(testsupport::Labels(*f.GetTimeTable()).back(), "FarbTransformationFloat_3x3");
}

TEST(RalixFarbtransformation, GainsFoldIntoTheMatrixAndSetChannelLimits)
{
    const DMatrix pcs = Matrix(3, 3, {0.9, 0.2, -0.1, 0.1, 0.8, 0.1, -0.05, 0.15, 0.9});
    // The limit of a channel is 16383 * gain / largest gain, cut off: 1 / 4 gives 4095 and 2 / 4
    // gives 8191. The factor is the inverse ratio, 4, 2, 1. A gain of 0 has no inverse, so its
    // limit is 0 and its factor 1.
    struct Fall {
        double gains[3];
        int grenzen[3];
        double faktoren[3];
    } faelle[] = {
        {{1, 2, 4}, {4095, 8191, 16383}, {4, 2, 1}},
        {{0, 2, 4}, {0, 8191, 16383}, {1, 2, 1}},
    };
    for (const auto& c : faelle) {
        Facade f;
        f.SetzePCSMatrix(1, pcs);
        Planes p, erwartet;
        f.TransformiereMitWeissabgleich(&p.vr, &p.vg, &p.vb, 16383, c.gains, -1);
        // i % 3 is the column, so the factors scale the columns. That is the PCS matrix times a
        // diagonal matrix: the input channels are scaled before they are mixed.
        double gefaltet[9];
        for (int i = 0; i < 9; ++i)
            gefaltet[i] = pcs.data[std::size_t(i)] * c.faktoren[i % 3];
        // The kernel takes the width before the height, 8 then 6, the reverse of the
        // rows-and-columns order used for the images. It works on the second set of planes, which
        // started out equal to the first.
        EXPECT_EQ(0, FarbTransformationInt_3x3mG(c.grenzen, gefaltet, 8, 6, erwartet.r.samples.data(), erwartet.g.samples.data(),
                                    erwartet.b.samples.data()));
        EXPECT_EQ(p.r.samples, erwartet.r.samples);
        EXPECT_EQ(p.g.samples, erwartet.g.samples);
        EXPECT_EQ(p.b.samples, erwartet.b.samples);
    }
}

TEST(RalixFarbtransformation, NonLinearPcsTakesThePerPixelPathOrStops)
{
    Facade f;
    ASSERT_EQ(f.SetzePCSMatrix(5, Koeffizienten(6, 0.1)), 0);
    Planes p;
    const auto vorher = p.r.samples;
    // Method 0 asks for a 3 x 3 kernel, but a 3 x 6 matrix does not fit one, so the facade changes
    // to the per-pixel form, as the label shows.
    f.Transformiere(&p.vr, &p.vg, &p.vb, 16383, 0);
    EXPECT_EQ(testsupport::Labels(*f.GetTimeTable()), (std::vector<std::string>{"Start : 6 8 0 0", "Transformation00"}));
    EXPECT_NE(p.r.samples, vorher);

    const auto danach = p.r.samples;
    const double gains[3] = {1, 1, 1};
    // The white balance form has no per-pixel form to turn to. It logs the start and stops, so the
    // samples must stay as the previous call left them.
    f.TransformiereMitWeissabgleich(&p.vr, &p.vg, &p.vb, 16383, gains, 0);
    EXPECT_EQ(testsupport::Labels(*f.GetTimeTable()), (std::vector<std::string>{"Start : 6 8 0 0"}));
    EXPECT_EQ(p.r.samples, danach);
}

TEST(RalixFarbtransformation, NonLinearPairsTakeTheirPerPixelForms)
{
    struct Fall {
        std::function<int(Facade&, const DMatrix&, const DMatrix&)> setze;
        std::function<void(Facade&, Planes&)> op;
        const char* label;
    } faelle[] = {
        {[](Facade& f, const DMatrix& a, const DMatrix& b) { return f.SetzeRGMatrizen(5, a, b, 0); },
         [](Facade& f, Planes& p) { EXPECT_EQ(f.TransformiereRG(&p.vr, &p.vg, &p.vb, 16383, -1), 0); }, "Transformation00RG"},
        {[](Facade& f, const DMatrix& a, const DMatrix& b) { return f.SetzeBGMatrizen(5, a, b, 0); },
         [](Facade& f, Planes& p) { EXPECT_EQ(f.TransformiereBG(&p.vr, &p.vg, &p.vb, 16383, -1), 0); }, "Transformation00BG"},
        {[](Facade& f, const DMatrix& a, const DMatrix& b) { return f.SetzeRBMatrizen(5, a, b, 0); },
         [](Facade& f, Planes& p) { EXPECT_EQ(f.TransformiereRB(&p.vr, &p.vg, &p.vb, 16383, -1), 0); }, "Transformation00RB"},
    };
    for (const auto& c : faelle) {
        Facade f;
        // The two halves of the pair have different base values, so the result of a pixel depends
        // on which half was chosen.
        ASSERT_EQ(c.setze(f, Koeffizienten(6, 0.1), Koeffizienten(6, 0.4)), 0);
        Planes p;
        const auto vorher = p.g.samples;
        c.op(f, p);
        EXPECT_EQ(testsupport::Labels(*f.GetTimeTable()).back(), c.label);
        EXPECT_NE(p.g.samples, vorher) << c.label;
        // Each pixel as the per-pixel form gives it, rounded.
        Planes q;
        // A fresh set of planes gives back the input values, as the operation has overwritten
        // those in p. The per-pixel form for the same pair then supplies the expected value before
        // rounding.
        double o[3];
        if (std::string(c.label) == "Transformation00RG")
            f.PixelRG(q.r.at(2, 3), q.g.at(2, 3), q.b.at(2, 3), &o[0], &o[1], &o[2]);
        else if (std::string(c.label) == "Transformation00BG")
            f.PixelBG(q.r.at(2, 3), q.g.at(2, 3), q.b.at(2, 3), &o[0], &o[1], &o[2]);
        else
            f.PixelRB(q.r.at(2, 3), q.g.at(2, 3), q.b.at(2, 3), &o[0], &o[1], &o[2]);
        // Adding 0.5 before the cut rounds to the nearest integer; the clamp brings results
        // outside the range back to 0 or 16383.
        EXPECT_EQ(p.g.at(2, 3), std::clamp(int(o[1] + 0.5), 0, 16383)) << c.label;
    }
}

// The image operations answer 0 whether they wrote or not; Wirkt must say
// beforehand which it will be, for every form, setting and method.
TEST(RalixFarbtransformation, WirktSaysWhetherAnImageOperationWrites)
{
    using Form = Facade::Form;
    const double gains[3] = {1, 1.5, 2};
    // One entry for each 16-bit value, so no sample can index past the end. The table halves its
    // input, so an operation that uses it changes the image visibly.
    std::vector<uint16_t> tabelle(65536);
    for (std::size_t i = 0; i < tabelle.size(); ++i)
        tabelle[i] = uint16_t(i / 2);
    const DMatrix pcs = Matrix(3, 3, {1.2, -0.1, -0.1, -0.2, 1.3, -0.1, 0.0, -0.3, 1.3});
    using Op = std::function<int(Facade&, Planes&, int skala, int offset, int methode)>;
    // The wrappers give operations with different parameter lists one signature, so that a single
    // loop can run them. Arguments that an operation does not have, such as the offset for white
    // balance, are ignored.
    const Op bayer = [&](Facade& f, Planes& p, int s, int o, int m) { return f.TransformiereBayerLut(&p.vr, 0, s, gains, o, m); };
    const Op bayerTabelle = [&](Facade& f, Planes& p, int s, int o, int m) {
        return f.TransformiereBayerLutMitGrenzen(&p.vr, 0, s, gains, o, tabelle.data(), m);
    };
    const Op paarRG = [&](Facade& f, Planes& p, int s, int o, int m) { return f.TransformiereRGBayerLut(&p.vr, 0, s, gains, o, m); };
    const Op paarRB = [&](Facade& f, Planes& p, int s, int o, int m) { return f.TransformiereRBBayerLut(&p.vr, 0, s, gains, o, m); };
    const Op weiss = [&](Facade& f, Planes& p, int s, int, int m) {
        return f.TransformiereMitWeissabgleich(&p.vr, &p.vg, &p.vb, s, gains, m);
    };
    const Op offset = [&](Facade& f, Planes& p, int s, int o, int m) {
        return f.TransformiereMitOffset(&p.vr, &p.vg, &p.vb, s, gains, o, m);
    };
    const Op offsetLut = [&](Facade& f, Planes& p, int s, int o, int m) {
        return f.TransformiereMitOffsetLut(&p.vr, &p.vg, &p.vb, s, gains, o, tabelle.data(), m);
    };
    // Typ3 changes the type and leaves the 3 x 3 matrix in place. Terme6 replaces the full matrix
    // by a 3 x 6 one. PaarTerme6 does that to the RG and RB pairs and leaves the full matrix
    // alone, since a mosaic pair operation depends on both.
    enum Einstellung { Normal, Typ3, Terme6, PaarTerme6 };
    const struct {
        const char* name;
        Form form;
        // Refers to the wrappers declared above, which must therefore outlive the table.
        const Op& op;
        Einstellung einstellung;
        // The limits are tested on both sides: with a maximum of 16383, an offset of 16382 still
        // leaves a range of one step and writes, while 16383 leaves none and does not.
        int skala, offset, methode;
        bool wirkt;
    } faelle[] = {
        {"mosaic", Form::Matrix, bayer, Normal, 16383, 16382, -1, true},
        {"mosaic, 4 x 4", Form::Matrix, bayer, Normal, 16383, 100, 1, true},
        {"mosaic, type 3", Form::Matrix, bayer, Typ3, 16383, 100, -1, false},
        {"mosaic, 3 x 6", Form::Matrix, bayer, Terme6, 16383, 100, -1, false},
        {"mosaic, black at the limit", Form::Matrix, bayer, Normal, 16383, 16383, -1, false},
        {"mosaic with table, black at the limit", Form::Matrix, bayerTabelle, Normal, 16383, 16383, -1, false},
        {"mosaic with table", Form::Matrix, bayerTabelle, Normal, 16383, 0, -1, true},
        {"pair", Form::PaarRG, paarRG, Normal, 16383, 100, -1, true},
        {"pair, type 3", Form::PaarRG, paarRG, Typ3, 16383, 100, -1, false},
        {"pair, 3 x 6 pairs", Form::PaarRB, paarRB, PaarTerme6, 16383, 100, -1, false},
        {"pair, 3 x 6 full matrix", Form::PaarRG, paarRG, Terme6, 16383, 100, -1, false},
        {"pair, black at the limit", Form::PaarRB, paarRB, Normal, 16383, 16383, -1, false},
        {"white, limits, no range", Form::MitWeissabgleich, weiss, Normal, 0, 0, -1, true},
        {"white, integer, no range", Form::MitWeissabgleich, weiss, Normal, 0, 0, 0, false},
        {"white, integer, range 1", Form::MitWeissabgleich, weiss, Normal, 1, 0, 0, true},
        {"white, table, no range", Form::MitWeissabgleich, weiss, Normal, 0, 0, 1, true},
        {"white, table, below 0", Form::MitWeissabgleich, weiss, Normal, -1, 0, 1, false},
        {"white, table, 65526", Form::MitWeissabgleich, weiss, Normal, 65526, 0, 1, false},
        {"white, double, below 0", Form::MitWeissabgleich, weiss, Normal, -5, 0, 2, true},
        {"white, type 3", Form::MitWeissabgleich, weiss, Typ3, 16383, 0, -1, false},
        {"offset, common maximum", Form::MitOffset, offset, Normal, 16383, 16382, 0, true},
        {"offset, common maximum reached", Form::MitOffset, offset, Normal, 16383, 16383, 0, false},
        {"offset, limits reached", Form::MitOffset, offset, Normal, 16383, 16383, -1, false},
        {"offset, 3 x 6", Form::MitOffset, offset, Terme6, 16383, 0, -1, false},
        {"offset table, common maximum reached", Form::MitOffsetLut, offsetLut, Normal, 4095, 4095, 0, false},
        {"offset table", Form::MitOffsetLut, offsetLut, Normal, 4095, 64, 0, true},
    };
    for (const auto& c : faelle) {
        SCOPED_TRACE(c.name);
        Facade f;
        f.SetzePCSMatrix(1, pcs);
        switch (c.einstellung) {
        case Normal: break;
        case Typ3: f.SetzePCSTyp(3); break;
        case Terme6: ASSERT_EQ(f.SetzePCSMatrix(5, Koeffizienten(6, 0.1)), 0); break;
        case PaarTerme6:
            ASSERT_EQ(f.SetzeRGMatrizen(5, Koeffizienten(6, 0.1), Koeffizienten(6, 0.4), 0), 0);
            ASSERT_EQ(f.SetzeRBMatrizen(5, Koeffizienten(6, 0.1), Koeffizienten(6, 0.4), 0), 0);
            break;
        }
        Planes p;
        // Built from the same seeds as p, so it holds the samples as they were before the call.
        const Planes vorher;
        const int status = c.op(f, p, c.skala, c.offset, c.methode);
        if (c.wirkt)
            EXPECT_EQ(status, 0);
        // All three planes are compared, as the mosaic forms write to the first one and the others
        // to all of them.
        const bool geschrieben =
            p.r.samples != vorher.r.samples || p.g.samples != vorher.g.samples || p.b.samples != vorher.b.samples;
        EXPECT_EQ(geschrieben, c.wirkt);
        // The question is put with the same form, range, offset and method as the call above, and
        // its answer must match what happened to the samples.
        EXPECT_EQ(f.Wirkt(c.form, c.skala, gains, c.offset, c.methode), c.wirkt);
    }
}

TEST(RalixFarbtransformation, DefaultTransformationMatchesTheIntegerKernel)
{
    const DMatrix pcs = Matrix(3, 3, {1.2, -0.1, -0.1, -0.2, 1.3, -0.1, 0.0, -0.3, 1.3});
    Facade f;
    f.SetzePCSMatrix(1, pcs);
    Planes p, erwartet;
    f.Transformiere(&p.vr, &p.vg, &p.vb, 16383, -1);
    // Called with the same matrix and range on planes from the same seeds, width 8 before height
    // 6. Equal samples show that the facade passes the matrix on unchanged when no balance is set.
    EXPECT_EQ(0, FarbTransformationInt_3x3(16383, pcs.data.data(), 8, 6, erwartet.r.samples.data(), erwartet.g.samples.data(),
                              erwartet.b.samples.data()));
    EXPECT_EQ(p.r.samples, erwartet.r.samples);
    EXPECT_EQ(p.b.samples, erwartet.b.samples);
}

TEST(RalixFarbtransformation, FactoryMakesAWorkingFacade)
{
    // The factory hands over ownership, which the smart pointer takes on. It deletes through the
    // interface type, so the interface needs a virtual destructor.
    std::unique_ptr<RalixFarbtransformationsInterface> f(ErzeugeRalixFarbtransformationsInterface1());
    ASSERT_NE(f, nullptr);
    int a = 0, b = 0, c = 0;
    EXPECT_EQ(f->Version(&a, &b, &c), 0);
    EXPECT_EQ(b, 2);
}

} // namespace

// The mosaic and 8-bit forms answer 0 only when their kernel wrote; a
// mosaic with an odd side, an output of another size or an output form the
// kernel cannot write is answered with the kernel's refusal, the image (or
// the output) as it was.
TEST(RalixFarbtransformation, MosaicAndEightBitFormsAnswerTheirKernelsRefusal)
{
    const double gains[3] = {1, 1.5, 2};
    std::vector<uint16_t> tabelle(65536);
    // The largest entry is 65535 * 200 / 65535 = 200, below the 8-bit canary of 238, so a byte
    // taken from the table cannot look untouched.
    for (std::size_t i = 0; i < tabelle.size(); ++i)
        tabelle[i] = uint16_t(i * 200 / 65535); // 8-bit tables stay below the canary
    static constexpr uint16_t kanarie16 = 0xBEEF;
    static constexpr uint8_t kanarie8 = 0xEE;
    // Code, and whether the output kept every sample or lost every canary.
    struct Ergebnis {
        int code;
        // The two flags are not opposites for the forms with a separate output: one written in
        // part sets neither, and so fails whether success or refusal is expected.
        bool unberuehrt;
        bool ganz;
    };
    using Op = std::function<Ergebnis(Facade&, int rows, int cols)>;
    // These forms write into their own source, so there is no canary to count. The image is
    // compared with a copy, and a single changed sample is enough to count as written.
    auto mosaik = [](std::function<int(Facade&, CI2Matrix*)> op) -> Op {
        // The operation is captured by value, because the returned function is called long after
        // the parameter of the outer lambda is gone.
        return [op](Facade& f, int rows, int cols) {
            testsupport::Image m = testsupport::Noisy(rows, cols, 3000, 1000, 7);
            const testsupport::Image vorher = m;
            CI2Matrix v = m.view();
            const int code = op(f, &v);
            return Ergebnis{code, m.samples == vorher.samples, m.samples != vorher.samples};
        };
    };
    auto achtBit = [](std::function<int(Facade&, const CI1Matrix*, CI2Matrix*)> op) -> Op {
        return [op](Facade& f, int rows, int cols) {
            // The bytes run from 20 to 199, for example i = 5 gives 20 + 185 % 180 = 25. They all
            // lie above the offset of 4 used in the cases below.
            std::vector<uint8_t> q(std::size_t(rows) * std::size_t(cols));
            for (std::size_t i = 0; i < q.size(); ++i)
                q[i] = uint8_t(20 + (i * 37) % 180);
            const CI1Matrix quelle{rows, cols, q.data()};
            testsupport::Image ziel(rows, cols, kanarie16);
            CI2Matrix z = ziel.view();
            const int code = op(f, &quelle, &z);
            // Counting the canaries tells three outcomes apart: all still there means untouched,
            // none left means written throughout, and anything between is a partial write.
            const auto n = std::count(ziel.samples.begin(), ziel.samples.end(), kanarie16);
            return Ergebnis{code, n == std::ptrdiff_t(ziel.samples.size()), n == 0};
        };
    };
    // An 8-bit output of the source's size; format 2 is none the kernel writes.
    auto tabelleAus = [](int format, std::function<int(Facade&, const C3I2Matrizen*, C3I1Matrix*)> op) -> Op {
        return [=](Facade& f, int rows, int cols) {
            testsupport::Image p[3] = {testsupport::Noisy(rows, cols, 3000, 1000, 1),
                                       testsupport::Noisy(rows, cols, 5000, 1000, 2),
                                       testsupport::Noisy(rows, cols, 7000, 1000, 3)};
            C3I2Matrizen quelle;
            quelle.Init(rows, cols, p[0].samples.data(), p[1].samples.data(), p[2].samples.data());
            // The vector owns three bytes per pixel, 45 for a 3 x 5 image. The target structure is
            // filled in by hand and merely points at them, so the vector must outlive the call.
            std::vector<uint8_t> bytes(std::size_t(rows) * std::size_t(cols) * 3, kanarie8);
            C3I1Matrix ziel;
            ziel.rows = rows;
            ziel.columns = cols;
            ziel.farbFormat = format;
            ziel.data = bytes.data();
            const int code = op(f, &quelle, &ziel);
            const auto n = std::count(bytes.begin(), bytes.end(), kanarie8);
            return Ergebnis{code, n == std::ptrdiff_t(bytes.size()), n == 0};
        };
    };
    const uint16_t* t = tabelle.data();
    // Sizes with an odd side stand for refusal in the mosaic forms, whose pattern needs even
    // sides. The forms that read three full planes accept 3 x 5, so their refusals have to come
    // from the output format or the position.
    const struct {
        const char* name;
        Op op;
        int rows, cols;
        int code;
    } faelle[] = {
        {"mosaic", mosaik([&](Facade& f, CI2Matrix* m) { return f.TransformiereBayerLut(m, 0, 16383, gains, 64, -1); }),
         4, 4, 0},
        {"mosaic, 3 x 4",
         mosaik([&](Facade& f, CI2Matrix* m) { return f.TransformiereBayerLut(m, 0, 16383, gains, 64, -1); }), 3, 4, 1},
        {"mosaic 4 x 4 blocks, 4 x 5",
         mosaik([&](Facade& f, CI2Matrix* m) { return f.TransformiereBayerLut(m, 1, 16383, gains, 64, 1); }), 4, 5, 1},
        {"mosaic with limits, 5 x 4",
         mosaik([&](Facade& f, CI2Matrix* m) { return f.TransformiereBayerLutMitGrenzen(m, 2, 16383, gains, 64, t, -1); }),
         5, 4, 1},
        {"mosaic with headroom, 3 x 4",
         mosaik([&](Facade& f, CI2Matrix* m) {
             return f.TransformiereBayerGamutLut(m, 3, 16383, gains, 64, 100, t, -1);
         }),
         3, 4, 1},
        {"mosaic pair", mosaik([&](Facade& f, CI2Matrix* m) { return f.TransformiereRGBayerLut(m, 0, 16383, gains, 64, -1); }),
         4, 6, 0},
        {"mosaic pair RG, 3 x 4",
         mosaik([&](Facade& f, CI2Matrix* m) { return f.TransformiereRGBayerLut(m, 0, 16383, gains, 64, -1); }), 3, 4, 1},
        {"mosaic pair BG, 3 x 4",
         mosaik([&](Facade& f, CI2Matrix* m) { return f.TransformiereBGBayerLut(m, 0, 16383, gains, 64, -1); }), 3, 4, 1},
        {"mosaic pair RB, 4 x 3",
         mosaik([&](Facade& f, CI2Matrix* m) { return f.TransformiereRBBayerLut(m, 0, 16383, gains, 64, -1); }), 4, 3, 1},
        {"8-bit mosaic",
         achtBit([&](Facade& f, const CI1Matrix* q, CI2Matrix* z) {
             return f.TransformiereBayer8MitGrenzen(q, z, 0, 16383, gains, 4, -1);
         }),
         4, 4, 0},
        {"8-bit mosaic, 3 x 4",
         achtBit([&](Facade& f, const CI1Matrix* q, CI2Matrix* z) {
             return f.TransformiereBayer8MitGrenzen(q, z, 0, 16383, gains, 4, -1);
         }),
         3, 4, 1},
        {"8-bit mosaic without offset, 3 x 4",
         achtBit([&](Facade& f, const CI1Matrix* q, CI2Matrix* z) {
             return f.TransformiereBayer8MitGrenzen(q, z, 0, 16383, gains, 0, -1);
         }),
         3, 4, 1},
        {"8-bit mosaic with table",
         achtBit([&](Facade& f, const CI1Matrix* q, CI2Matrix* z) {
             return f.TransformiereBayer8LutMitGrenzen(q, z, 1, 16383, t, gains, 4, -1);
         }),
         4, 4, 0},
        {"8-bit mosaic with table, 4 x 7",
         achtBit([&](Facade& f, const CI1Matrix* q, CI2Matrix* z) {
             return f.TransformiereBayer8LutMitGrenzen(q, z, 1, 16383, t, gains, 4, -1);
         }),
         4, 7, 1},
        {"8-bit output",
         tabelleAus(0, [&](Facade& f, const C3I2Matrizen* q, C3I1Matrix* z) {
             return f.TransformiereTabelleMitWeissabgleich(q, z, 0, 0, 16383, gains, 64, t, -1);
         }),
         3, 5, 0},
        {"8-bit output of another form",
         tabelleAus(2, [&](Facade& f, const C3I2Matrizen* q, C3I1Matrix* z) {
             return f.TransformiereTabelleMitWeissabgleich(q, z, 0, 0, 16383, gains, 64, t, -1);
         }),
         3, 5, 1},
        {"8-bit output past the source",
         tabelleAus(0, [&](Facade& f, const C3I2Matrizen* q, C3I1Matrix* z) {
             // The position is (1, 0) while the output is as large as the source, so it would need
             // samples one step beyond the source's edge.
             return f.TransformiereTabelle(q, z, 1, 0, 16383, gains, 64, t, -1);
         }),
         3, 5, 1},
    };
    const DMatrix pcs = Matrix(3, 3, {1.2, -0.1, -0.1, -0.2, 1.3, -0.1, 0.0, -0.3, 1.3});
    for (const auto& c : faelle) {
        SCOPED_TRACE(c.name);
        Facade f;
        f.SetzePCSMatrix(1, pcs);
        const Ergebnis e = c.op(f, c.rows, c.cols);
        EXPECT_EQ(e.code, c.code);
        // A return of 0 is tied to a written output and any other code to an untouched one, so a
        // kernel that stops halfway cannot pass under either.
        if (c.code == 0) {
            EXPECT_TRUE(e.ganz);
        } else {
            EXPECT_TRUE(e.unberuehrt);
        }
    }
}

#if !defined(_WIN32)
// The failing allocation is a native test fixture.
// Memory that runs out inside an image operation is no success: on four
// threads, each failing allocation of the call answers 2 with the target as
// it was, or 0 with the bytes of the call without the failure; nothing is
// thrown. The table transforms with and without white balance share their
// kernel, and a band of it that found no memory left its rows untransformed
// under 0; the white-balanced one also into a target with room for alpha.
TEST(RalixFarbtransformationsInterface1, ImageOperationsAnswerTwoWhenMemoryRunsOut)
{
    const int rows = 120, cols = 18;
    testsupport::Image p[3] = {testsupport::Noisy(rows, cols, 3000, 1000, 1),
                               testsupport::Noisy(rows, cols, 5000, 1000, 2),
                               testsupport::Noisy(rows, cols, 7000, 1000, 3)};
    C3I2Matrizen quelle;
    quelle.Init(rows, cols, p[0].samples.data(), p[1].samples.data(), p[2].samples.data());
    // Maps the 14-bit range onto bytes: 0 stays 0, 8191 gives 127 and 16383 gives 255.
    std::vector<uint16_t> tabelle(16384);
    for (std::size_t i = 0; i < tabelle.size(); ++i)
        tabelle[i] = uint16_t(i * 255 / 16383);
    const double gains[3] = {1.1, 1.0, 0.9};
    const DMatrix pcs = Matrix(3, 3, {1.2, -0.1, -0.1, -0.2, 1.3, -0.1, 0.0, -0.3, 1.3});
    using Aufruf = std::function<int(Facade&, C3I1Matrix*)>;
    const struct {
        const char* name;
        Aufruf op;
        int alpha; // the target's alpha state: 1 gives four-byte pixels
    } faelle[] = {
        {"table",
         [&](Facade& f, C3I1Matrix* z) {
             return f.TransformiereTabelle(&quelle, z, 0, 0, 16383, gains, 64, tabelle.data(), -1);
         },
         0},
        {"table with white balance",
         [&](Facade& f, C3I1Matrix* z) {
             return f.TransformiereTabelleMitWeissabgleich(&quelle, z, 0, 0, 16383, gains, 64, tabelle.data(), -1);
         },
         0},
        {"table with white balance into room for alpha",
         [&](Facade& f, C3I1Matrix* z) {
             return f.TransformiereTabelleMitWeissabgleich(&quelle, z, 0, 0, 16383, gains, -1, tabelle.data(), 3);
         },
         1},
    };
    const int threads = omp_get_max_threads();
    // Fixes the thread count so that the allocations made by several threads are covered whatever
    // the machine's default is. It is put back after the loop.
    omp_set_num_threads(4);
    for (const auto& c : faelle) {
        SCOPED_TRACE(c.name);
        // One function serves three purposes, chosen by its first argument: -2 counts the
        // allocations of the call, -1 runs it without a failure, and a number from 0 up makes that
        // allocation fail. The return value is a count in the first case and the status code
        // otherwise.
        const auto lauf = [&](long fehler, std::vector<uint8_t>& bytes) {
            Facade f;
            f.SetzePCSMatrix(1, pcs);
            // Four bytes per pixel with room for alpha, otherwise three. The buffer is filled
            // afresh on each run, and as the facade is set up before the failure is armed, its own
            // allocations are not hit.
            bytes.assign(std::size_t(rows) * std::size_t(cols) * (c.alpha ? 4 : 3), 0xa5);
            C3I1Matrix ziel;
            ziel.rows = rows;
            ziel.columns = cols;
            ziel.alphaZustand = c.alpha;
            ziel.data = bytes.data();
            if (fehler == -2)
                return int(speicherfehler::Zaehlen([&] { c.op(f, &ziel); }));
            // The failure stays armed as long as this object lives, which includes the call in the
            // return statement.
            const speicherfehler::Scharf scharf(fehler, true);
            return c.op(f, &ziel);
        };
        std::vector<uint8_t> ref, bytes;
        ASSERT_EQ(lauf(-1, ref), 0);
        // The run without a failure must have changed the buffer, otherwise the comparison with it
        // would say nothing.
        ASSERT_NE(std::count(ref.begin(), ref.end(), uint8_t(0xa5)), std::ptrdiff_t(ref.size()));
        const long punkte = lauf(-2, bytes);
        int zwei = 0;
        // Walks through the allocations one by one, failing a different one in each run, so that
        // every point where the call asks for memory is tried.
        for (long n = 0; n < punkte; ++n) {
            int code = -1;
            EXPECT_NO_THROW(code = lauf(n, bytes)) << n;
            // A failure may be absorbed, but then the output has to match the undisturbed run byte
            // for byte. With code 2 the buffer must still hold nothing but its fill value.
            if (code == 0) {
                EXPECT_EQ(bytes, ref) << "allocation " << n << " of " << punkte;
            } else {
                ++zwei;
                EXPECT_EQ(code, 2) << n;
                EXPECT_EQ(std::count(bytes.begin(), bytes.end(), uint8_t(0xa5)), std::ptrdiff_t(bytes.size())) << n;
            }
        }
        // At least one failure must have reached the caller. Without this the test would also pass
        // if no allocation had ever failed.
        EXPECT_GT(zwei, 0);
    }
    omp_set_num_threads(threads);
}
#endif

#if !defined(_WIN32)
// Setting a block builds its matrices, and filing or loading one copies it
// through the list: memory that runs out answers 2 with every block, name
// and the list as they were, never an exception.
TEST(RalixFarbtransformationsInterface1, BlockOperationsAnswerTwoWhenMemoryRunsOut)
{
    const int ids[] = {1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000, 12000};
    // Turns all blocks and names into one text, so that two states can be compared with a single
    // ==. Elements that the facade does not fill show as -7. std::to_string prints doubles with
    // six decimals, which is the precision of the comparison.
    const auto zustand = [&](Facade& f) {
        std::string s;
        for (int id : ids) {
            int nI = 0, nD = 0;
            f.PrmGroesse(id, &nI, &nD);
            std::vector<int> iw(std::size_t(nI) + 1, -7);
            std::vector<double> dw(std::size_t(nD) + 1, -7.0);
            f.HolePrmWerte(id, iw.data(), dw.data());
            char name[256] = {};
            f.PrmName(id, name);
            s += std::string(name) + ":";
            for (int v : iw)
                s += " " + std::to_string(v);
            for (double v : dw)
                s += " " + std::to_string(v);
            s += "\n";
        }
        return s;
    };
    // Differs from a new facade in the PCS matrix, the XYZ matrix and one name, so that taking
    // over block 2000 or 6000 leaves a visible trace.
    const auto anders = [] {
        auto f = std::make_unique<Facade>();
        f->SetzePCSMatrix(1, Diagonal(2, 3, 4));
        f->SetzeXYZMatrix(1, Diagonal(1.1, 1, 0.9));
        f->SetzePrmName(2000, "ANDERS");
        return f;
    };
    // Another facade's blocks, variant 0, behind one of another module.
    const auto liste = [&] {
        auto l = std::make_unique<ProzessPrmListe2>();
        // The source facade is a temporary that is gone after this statement, so the test relies
        // on the list holding the values itself.
        EXPECT_EQ(anders()->SchreibeAllePrmBloecke(l.get(), 0), 0);
        // Lies at the head of the list, so a search by key has to pass over a block of another
        // module, and a damaged or reordered list shows up in the comparison of its contents.
        l->PushFront(testsupport::Block("FREMD", {9, 1, 0}, {1, 2, 3}));
        return l;
    };
    const auto setzen = [&](int id) {
        // The id is captured by value, since the returned lambda outlives the parameter; the
        // helper lambdas are captured by reference and live as long as the test.
        return [&, id](Facade& f, ProzessPrmListe2&) {
            // Arrays on the stack need no allocation, so they do not add to the count of the call
            // under test.
            std::array<int, 256> iw{};
            std::array<double, 256> dw{};
            {
                // Building the other facade allocates too. The pause keeps that out of the count
                // and out of reach of the failure, so that the allocations of SetzePrmWerte alone
                // are tested. It ends with the inner block, before that call.
                const speicherfehler::Pause eigen;
                anders()->HolePrmWerte(id, iw.data(), dw.data());
            }
            return f.SetzePrmWerte(id, iw.data(), dw.data());
        };
    };
    using Aufruf = std::function<int(Facade&, ProzessPrmListe2&)>;
    const struct {
        const char* name;
        Aufruf op;
    } faelle[] = {
        {"SetzePrmWerte 2000", setzen(2000)},
        {"SetzePrmWerte 6000", setzen(6000)},
        {"SchreibePrmBlock 2000", [](Facade& f, ProzessPrmListe2& l) { return f.SchreibePrmBlock(2000, 0, &l); }},
        {"LesePrmBlock 2000", [](Facade& f, ProzessPrmListe2& l) { return f.LesePrmBlock(2000, 0, &l); }},
        {"LesePrmBlock 6000", [](Facade& f, ProzessPrmListe2& l) { return f.LesePrmBlock(6000, 0, &l); }},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        struct Ergebnis {
            int code = -1;
            std::string fassade, liste;
        };
        // With a pointer for the count the call runs undisturbed and its allocations are counted;
        // with a null pointer the allocation of the given number fails. Facade and list are built
        // anew each time, so no run inherits what an earlier one left.
        const auto lauf = [&](long fehler, long* zaehlung) {
            Facade f;
            auto l = liste();
            Ergebnis e;
            // If the call throws, the code stays at -1, which is neither of the two accepted
            // answers, so the run fails on the code as well.
            const auto aufruf = [&] { EXPECT_NO_THROW(e.code = fall.op(f, *l)); };
            if (zaehlung) {
                *zaehlung = speicherfehler::Zaehlen(aufruf);
            } else {
                // The scope ends right after the call, because describing the facade and the list
                // below allocates memory and must not meet the failure.
                const speicherfehler::Scharf scharf(fehler, true);
                aufruf();
            }
            e.fassade = zustand(f);
            e.liste = testsupport::Inhalt(*l);
            return e;
        };
        long zaehlung = 0;
        const Ergebnis ohne = lauf(-1, &zaehlung);
        ASSERT_EQ(ohne.code, 0);
        Facade neu;
        const std::string vorher = zustand(neu), vorherListe = testsupport::Inhalt(*liste());
        // The operation must change the facade or the list: setting and loading change the facade,
        // writing changes the list. Otherwise the states before and after would be the same, and a
        // half-finished call could not be told from a completed one.
        ASSERT_TRUE(ohne.fassade != vorher || ohne.liste != vorherListe);
        int zwei = 0;
        for (long k = 0; k < zaehlung; ++k) {
            const Ergebnis mit = lauf(k, nullptr);
            const std::string wo = "allocation " + std::to_string(k) + " of " + std::to_string(zaehlung);
            // Just two outcomes are allowed: the finished state under 0 or the starting state
            // under 2. Facade and list are compared in both cases, so a block that was filed
            // without its name, or a name without its block, would be found.
            if (mit.code == 0) {
                EXPECT_EQ(mit.fassade, ohne.fassade) << wo;
                EXPECT_EQ(mit.liste, ohne.liste) << wo;
                continue;
            }
            ++zwei;
            EXPECT_EQ(mit.code, 2) << wo;
            EXPECT_EQ(mit.fassade, vorher) << wo;
            EXPECT_EQ(mit.liste, vorherListe) << wo;
        }
        // Shows that at least one failure got through to the return value and that the loop did
        // not pass for lack of failures.
        EXPECT_GT(zwei, 0);
    }
}
#endif
