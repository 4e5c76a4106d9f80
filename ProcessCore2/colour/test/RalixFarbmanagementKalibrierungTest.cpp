/*
 * Tests camera calibration, which fits matrices between camera RGB and the XYZ of a 24-patch
 * chart. Most tests build a synthetic chart whose camera values follow a known matrix, load its
 * XYZ, run a calibration, and compare the fitted matrices with that matrix or with the same fit
 * run directly on the model class. The list of camera values is the reference route: the raw image
 * and the spectra must lead to the same matrices as it does. Other tests check that refused input
 * leaves earlier results untouched, and how masks, white points and the spectral modes act on the
 * stored state.
 */
#include "DMatrix.h"
#include "FarbTripelVektor.h"
#include "KalibriereKoeffModell000.h"
#include "Normbeobachter.h"
#include "RalixFarbmanagementInterface1.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace {

// Linear sRGB to XYZ under D65; its rows sum to the D65 white.
constexpr double kSRGB[3][3] = {{0.4124, 0.3576, 0.1805}, {0.2126, 0.7152, 0.0722}, {0.0193, 0.1192, 0.9505}};
// Counted from 0. In the drawn raw chart this is column 4, row 2, as 4 * 4 + 2 = 18.
constexpr int kWeiss = 18;

std::array<double, 3> Mal(const double m[3][3], const double v[3])
{
    std::array<double, 3> o{};
    for (int i = 0; i < 3; ++i)
        o[std::size_t(i)] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
    return o;
}

// A 4 x 6 chart whose camera sees linear sRGB: the XYZ are the sRGB matrix
// times the camera values, the white patch is (1000, 1000, 1000). `stoerung`
// moves the camera value of patch 7 off the linear model.
void Tafel(FarbTripelVektor& rgb, FarbTripelVektor& xyz, double stoerung = 0.0)
{
    rgb.Init(24);
    xyz.Init(24);
    for (int k = 0; k < 24; ++k) {
        // The remainders scatter the colours reproducibly and keep them below the white's 1000.
        // Patch 7, for example, gets 50 + 959 % 900 = 109, 60 + 1757 % 880 = 937 and 40 + 2471 %
        // 910 = 691.
        double c[3] = {double(50 + (k * 137) % 900), double(60 + (k * 251) % 880), double(40 + (k * 353) % 910)};
        if (k == kWeiss)
            c[0] = c[1] = c[2] = 1000.0;
        const std::array<double, 3> x = Mal(kSRGB, c);
        xyz.Add(x[0], x[1], x[2]);
        // The XYZ above come from the undisturbed colour. With a disturbance of 400, patch 7 has
        // red 509 but keeps the XYZ that belong to 109, which no linear matrix can fit exactly.
        rgb.Add(c[0] + (k == 7 ? stoerung : 0.0), c[1], c[2]);
    }
}

void Vorbereiten(RalixFarbmanagementInterface1& f, FarbTripelVektor& rgb, double stoerung = 0.0)
{
    // Only the XYZ go into the object. The camera values return to the caller, who passes them to
    // the calibration.
    FarbTripelVektor xyz(0);
    Tafel(rgb, xyz, stoerung);
    f.SetzeXYZVektor(xyz, 3, kWeiss);
}

double Abstand(const DMatrix& a, const DMatrix& b)
{
    // Matrices of different shape count as infinitely far apart in practice, so a wrong number of
    // terms fails any limit instead of reading past the smaller one.
    if (a.rows != b.rows || a.columns != b.columns)
        return 1e300;
    double d = 0.0;
    for (std::size_t i = 0; i < a.data.size(); ++i)
        d = std::max(d, std::abs(a.data[i] - b.data[i]));
    return d;
}

double Groesster(const FarbTripelVektor& fehler)
{
    // The largest absolute component over the triples. An empty list gives 0, so a caller also has
    // to check the count where that matters.
    double d = 0.0;
    for (int k = 0; k < fehler.anzahl; ++k)
        for (double v : fehler.eintraege[std::size_t(k)].v)
            d = std::max(d, std::abs(v));
    return d;
}

IVektor Maske(int n, std::vector<int> eins = {})
{
    // An entry of 1 leaves its patch out of the fit, 0 keeps it.
    IVektor m(n);
    for (int i : eins)
        m.data[std::size_t(i)] = 1;
    return m;
}

} // namespace

TEST(FarbmanagementKalibrierung, PerfectChartGivesExactChainAndTransforms)
{
    RalixFarbmanagementInterface1 f;
    FarbTripelVektor rgb(0), fehler(0), fehler2(0);
    Vorbereiten(f, rgb);
    const CIE_XYZ ziel(0.9504, 1.0, 1.0888);
    f.SetzeZielweiss(ziel, 4, 6504.0);
    ASSERT_EQ(f.KalibriereAusRGBListe(0, rgb, fehler, &fehler2), 0);
    EXPECT_EQ(fehler.anzahl, 24);
    // The fits invert iteratively to 1e-6, which bounds how exact they are.
    EXPECT_LT(Groesster(fehler), 1e-3);
    EXPECT_LT(Groesster(fehler2), 1e-3);
    // The reference is normalised by the white patch: 1000 / 1000 = 1 in each channel.
    EXPECT_NEAR(f.ReferenzRGB.R, 1.0, 1e-12);
    EXPECT_NEAR(f.ReferenzRGB.B, 1.0, 1e-12);
    // No second white was set, so it has to come out equal to the target white.
    EXPECT_NEAR(f.Zweitweiss.X, f.Zielweiss.X, 1e-12);
    EXPECT_NEAR(f.Zweitweiss.Z, f.Zielweiss.Z, 1e-12);
    CIE_XYZ gesetzt;
    f.HoleZielweiss(gesetzt);
    EXPECT_EQ(gesetzt.Z, ziel.Z);

    // The white-normalised camera white comes out as the output white.
    double o[3];
    f.AusgabeTransformation.TransformierePixel(1, 1, 1, &o[0], &o[1], &o[2], 0);
    for (double v : o)
        EXPECT_NEAR(v, 1.0, 1e-4);

    // Each embedded transformation carries its matrix of the chain.
    DMatrix m(0, 0);
    f.KalibrierTransformation.HolePCSMatrixWirksam(&m);
    // Exactly 0: the transformation has to hold the very numbers of the matrix, not a recomputed
    // or rounded set.
    EXPECT_EQ(Abstand(m, f.KalibrierMatrix), 0.0);
    f.AusgabeTransformation.HolePCSMatrixWirksam(&m);
    EXPECT_EQ(Abstand(m, f.AusgabeMatrix), 0.0);
    f.ModellTransformation.HolePCSMatrixWirksam(&m);
    EXPECT_EQ(Abstand(m, f.ModellMatrix), 0.0);
    f.InversTransformation.HolePCSMatrixWirksam(&m);
    EXPECT_EQ(Abstand(m, f.InversMatrix), 0.0);

    // A colour that is not taken from the chart. Its Y, for instance, is 0.2126 * 300 + 0.7152 *
    // 500 + 0.0722 * 700 = 471.92.
    const double c[3] = {300, 500, 700};
    const std::array<double, 3> x = Mal(kSRGB, c);
    f.TransformiereFarbeModell(c[0], c[1], c[2], &o[0], &o[1], &o[2]);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(o[i], x[std::size_t(i)], 1e-3);
    f.TransformiereFarbeInvers(x[0], x[1], x[2], &o[0], &o[1], &o[2]);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(o[i], c[i], 1e-3);
    // This step works on white-normalised values, around 0 to 1, and has to be the plain matrix
    // product without offset or limit.
    f.TransformiereFarbeKalibrierung(0.3, 0.5, 0.7, &o[0], &o[1], &o[2]);
    const double n[3] = {0.3, 0.5, 0.7};
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(o[i], f.KalibrierMatrix.at(i, 0) * n[0] + f.KalibrierMatrix.at(i, 1) * n[1] +
                              f.KalibrierMatrix.at(i, 2) * n[2], 1e-12);

    // The image form runs the output matrix, held to Maximalwert.
    testsupport::Image r(2, 2, 500), g(2, 2, 500), b(2, 2, 500);
    // A grey three times the limit set below. Grey passes the output matrix nearly unchanged, so
    // this pixel has to end at 1000 while the others stay at 500.
    r.at(1, 1) = g.at(1, 1) = b.at(1, 1) = 3000;
    CI2Matrix vr = r.view(), vg = g.view(), vb = b.view();
    f.SetzeMaximalwert(1000);
    ASSERT_EQ(f.TransformiereBild(&vr, &vg, &vb), 0);
    EXPECT_NEAR(r.at(0, 0), 500, 1);
    EXPECT_NEAR(b.at(0, 1), 500, 1);
    EXPECT_EQ(g.at(1, 1), 1000);
}

TEST(FarbmanagementKalibrierung, NumberChoosesTermSetAndFit)
{
    struct Fall {
        int nummer;
        int terme;
        bool nachgewichtet;
    };
    // 36, 72 and 60 use the plain three-term set and differ from 3, which uses six terms. Among
    // these, only 60 selects the reweighted fit.
    const Fall faelle[] = {{36, 3, false}, {72, 3, false}, {60, 3, true}, {3, 6, false}};
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.nummer);
        RalixFarbmanagementInterface1 f;
        FarbTripelVektor rgb(0), xyz(0), fehler(0);
        // The disturbed patch is needed here: on a perfect chart the equal-weight and the
        // reweighted fit would find the same matrix, and a wrong choice would go unnoticed.
        Tafel(rgb, xyz, 400.0);
        f.SetzeXYZVektor(xyz, 3, kWeiss);
        ASSERT_EQ(f.KalibriereAusRGBListe(fall.nummer, rgb, fehler, nullptr), 0);
        EXPECT_EQ(f.NummerKalibrierung, fall.nummer);
        ASSERT_EQ(f.ModellMatrix.columns, fall.terme);

        // The same fits run directly on the model.
        std::unique_ptr<KalibriereKoeffModell000> m =
            ErzeugeKalibriereKoeffModell(fall.terme == 3 ? 0 : fall.nummer);
        m->WeissIndex = kWeiss;
        CIE_XYZ weiss;
        DMatrix koeff(0, 0), invers(0, 0);
        FarbTripelVektor e(0);
        const IVektor leer(0);
        // The way back is a fit of its own with XYZ and RGB exchanged, not the inverse of the
        // forward matrix. It uses equal weights even for number 60. The model returns 1 for
        // success, where the interface returns 0.
        EXPECT_EQ(m->KalibriereGleichMaske(xyz, rgb, weiss, leer, invers, e), 1);
        if (fall.nachgewichtet)
            EXPECT_EQ(m->KalibriereNachgewichtetMaske(rgb, xyz, weiss, leer, koeff, e), 1);
        else
            EXPECT_EQ(m->KalibriereGleichMaske(rgb, xyz, weiss, leer, koeff, e), 1);
        EXPECT_LT(Abstand(f.ModellMatrix, koeff), 1e-9);
        EXPECT_LT(Abstand(f.InversMatrix, invers), 1e-9);
    }
}

TEST(FarbmanagementKalibrierung, RefusalsChangeNothing)
{
    RalixFarbmanagementInterface1 f;
    FarbTripelVektor rgb(0), fehler(0);
    Vorbereiten(f, rgb);
    ASSERT_EQ(f.KalibriereAusRGBListe(2, rgb, fehler, nullptr), 0);
    DMatrix vorher(0, 0);
    EXPECT_EQ(0, vorher.Assign(f.ModellMatrix));
    // A refused number may not even be recorded, so number 2 from the successful run still stands
    // afterwards.
    EXPECT_EQ(f.KalibriereAusRGBListe(79, rgb, fehler, nullptr), -1);
    EXPECT_EQ(f.KalibriereAusSpektren(79, fehler, nullptr), -1);
    EXPECT_EQ(f.KalibrierNummer, 2);

    // Chart vectors that do not pair up, or an empty chart.
    FarbTripelVektor kurz(0);
    kurz.Add(1, 2, 3);
    // One camera value against 24 XYZ triples.
    EXPECT_EQ(f.KalibriereAusRGBListe(0, kurz, fehler, nullptr), -1);
    FarbTripelVektor leer(0);
    // Here both lists have length 0 and do pair up, so the empty chart needs a check of its own.
    f.SetzeXYZVektor(leer, 3, 0);
    EXPECT_EQ(f.KalibriereAusRGBListe(0, leer, fehler, nullptr), -1);
    EXPECT_EQ(Abstand(f.ModellMatrix, vorher), 0.0);

    EXPECT_EQ(f.SetzeKalibrierung(79, vorher), -1);
    EXPECT_EQ(f.SetzeModellMatrix(80, vorher), -1);
    EXPECT_EQ(f.KalibriereSpektral(3, fehler), -1);
    EXPECT_EQ(f.KalibriereSpektral(-1, fehler), -1);
}

// The output transformation walks all three planes at the first one's
// size: planes of unequal sizes are refused and left as they were.
TEST(FarbmanagementKalibrierung, ImageTransformRefusesPlanesOfUnequalSizes)
{
    // Rows and columns of green and blue; red is 4 x 4. The last two cases have planes larger than
    // red, and in the last one green and blue agree with each other, so both have to be compared
    // with red.
    const struct {
        int gz, gs, bz, bs;
    } faelle[] = {{3, 4, 4, 4}, {4, 4, 4, 3}, {4, 5, 4, 4}, {5, 4, 5, 4}};
    for (const auto& fall : faelle) {
        SCOPED_TRACE(testing::Message() << fall.gz << " x " << fall.gs << ", " << fall.bz << " x " << fall.bs);
        RalixFarbmanagementInterface1 f;
        testsupport::Image r(4, 4, 100), g(fall.gz, fall.gs, 200), b(fall.bz, fall.bs, 300);
        CI2Matrix vr = r.view(), vg = g.view(), vb = b.view();
        EXPECT_EQ(f.TransformiereBild(&vr, &vg, &vb), 8);
        EXPECT_EQ(r.samples, std::vector<uint16_t>(16, 100));
        EXPECT_EQ(g.samples, std::vector<uint16_t>(g.samples.size(), 200));
        EXPECT_EQ(b.samples, std::vector<uint16_t>(b.samples.size(), 300));
    }
}

TEST(FarbmanagementKalibrierung, MaskWeightsExcludeBrightPatchesOnlyDuringTheFit)
{
    struct Fall {
        Sensor_RGB gewichte;
        bool rotAus;  // every patch with normalised red above 0.01 left out
    };
    const Fall faelle[] = {{{0, 0, 0}, false}, {{1, 0, 0}, true}};
    for (const Fall& fall : faelle) {
        RalixFarbmanagementInterface1 f;
        FarbTripelVektor rgb(0), xyz(0), fehler(0);
        Tafel(rgb, xyz, 400.0);
        // Eight dim-red patches keep the red-weighted fit determined.
        for (int k = 0; k < 8; ++k) {
            // Red becomes 5 to 12, or 0.005 to 0.012 after division by the white's 1000. The first
            // six of these patches stay at or below 0.01 and remain in the red-weighted fit,
            // enough for the three unknowns in each row of the matrix.
            FarbTripel& c = rgb.eintraege[std::size_t(3 * k + 1)];
            c.v[0] = 5.0 + k;
            // The XYZ have to follow the changed red, or the dim patches would leave the linear
            // model.
            const std::array<double, 3> x = Mal(kSRGB, c.v);
            xyz.eintraege[std::size_t(3 * k + 1)] = FarbTripel(x[0], x[1], x[2]);
        }
        f.SetzeXYZVektor(xyz, 3, kWeiss);
        f.SetzeMaske(Maske(24, {2}));
        f.SetzeMaskenGewichte(fall.gewichte);
        ASSERT_EQ(f.KalibriereAusRGBListe(0, rgb, fehler, nullptr), 0);

        IVektor erwartet = Maske(24, {2});
        // The comparison is strict: a red of 10 gives exactly 0.01 and stays in.
        if (fall.rotAus)
            for (int k = 0; k < 24; ++k)
                if (rgb.Wert(k).v[0] / 1000.0 > 0.01)
                    erwartet.data[std::size_t(k)] = 1;
        KalibriereKoeffModell002 m;
        m.WeissIndex = kWeiss;
        CIE_XYZ weiss;
        DMatrix koeff(0, 0), invers(0, 0);
        FarbTripelVektor e(0);
        EXPECT_EQ(m.KalibriereGleichMaske(xyz, rgb, weiss, erwartet, invers, e), 1);
        EXPECT_EQ(m.KalibriereGleichMaske(rgb, xyz, weiss, erwartet, koeff, e), 1);
        EXPECT_LT(Abstand(f.ModellMatrix, koeff), 1e-9) << fall.rotAus;

        IVektor danach(0);
        f.HoleMaske(danach);
        // The patches left out by the weights belong to the one fit. The caller's own mask, with
        // only patch 2 set, has to be back afterwards.
        EXPECT_EQ(danach.data, Maske(24, {2}).data);
    }
}

TEST(FarbmanagementKalibrierung, MaskRangeAndSetterResults)
{
    RalixFarbmanagementInterface1 f;
    f.SetzeMaske(Maske(24, {0, 1}));
    // The range replaces the earlier mask, so patches 0 and 1 are cleared again, and its end of
    // 100 is cut at the 24 entries.
    f.SetzeMaskenBereich(3, 100);
    IVektor m(0);
    f.HoleMaske(m);
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(m.data[std::size_t(i)], i >= 3 ? 1 : 0) << i;

    DMatrix eins(3, 3);
    EXPECT_EQ(0, eins.Einheitsmatrix(3));
    // Success is 1 for this setter but 0 for the ones after it, so callers cannot test them all
    // alike.
    EXPECT_EQ(f.SetzeKalibrierung(0, eins), 1);
    EXPECT_EQ(f.SetzeModellMatrix(0, eins), 0);
    EXPECT_EQ(f.SetzeInversMatrix(0, eins), 0);
    EXPECT_EQ(f.SetzeKalibrierungMitWeiss(0, eins, CIE_XYZ(1, 1, 1), Sensor_RGB(1, 1, 1)), 0);
    EXPECT_EQ(f.SetzeWeissModell(0, eins, CIE_XYZ(), Sensor_RGB(1, 1, 1)), 0);
    const CIE_XYZ w(0.95, 1.0, 1.09);
    // A white given as a bare triple gets the identifier -1, and its temperature is found from the
    // nearest Planck colour, as the comparison below shows.
    f.SetzeZielweissAusTripel(w);
    CIE_XYZ aus;
    int kennung = 0;
    double T = 0;
    f.HoleZielweissMitWerten(aus, &kennung, &T);
    EXPECT_EQ(aus.X, w.X);
    EXPECT_EQ(kennung, -1);
    double planck = 0;
    f.PlanckFarbtemperatur(FarbTripel(w.X, w.Y, w.Z), &planck, nullptr);
    EXPECT_EQ(T, planck);
}

TEST(FarbmanagementKalibrierung, WhiteBalanceDiagonalRefusesBadInput)
{
    RalixFarbmanagementInterface1 f;
    struct Fall {
        CIE_XYZ von;
        double divisor;
        int zeilen;
        int ergebnis;
    };
    // A zero or negative source component, a zero divisor and an output without three rows are
    // refused; only the first case is valid.
    const Fall faelle[] = {
        {{2, 4, 5}, 2.0, 3, 0},
        {{0, 4, 5}, 2.0, 3, -1},
        {{2, -4, 5}, 2.0, 3, -1},
        {{2, 4, 5}, 0.0, 3, -1},
        {{2, 4, 5}, 2.0, 2, -1},
    };
    for (const Fall& fall : faelle) {
        DMatrix out(fall.zeilen, 3);
        // The filler value 7 reveals any write into the output of a refused call.
        std::fill(out.data.begin(), out.data.end(), 7.0);
        EXPECT_EQ(f.WeissabgleichDiagonale(fall.von, CIE_XYZ(1, 2, 3), fall.divisor, 3.0, out), fall.ergebnis);
        if (fall.ergebnis == 0) {
            // Target over source, times factor over divisor: 1 / 2 * 3 / 2 = 0.75 for X, and 3 / 5
            // * 3 / 2 = 0.9 for Z.
            EXPECT_DOUBLE_EQ(out.at(0, 0), 1.0 / 2 * 3 / 2);
            EXPECT_DOUBLE_EQ(out.at(2, 2), 3.0 / 5 * 3 / 2);
            EXPECT_EQ(out.at(0, 1), 0.0);
        } else {
            for (double v : out.data)
                EXPECT_EQ(v, 7.0);
        }
    }
}

TEST(FarbmanagementKalibrierung, SwappingWhitePointsAdaptsTheWhiteModel)
{
    RalixFarbmanagementInterface1 f;
    f.Kameraweiss = CIE_XYZ(1, 2, 4);
    f.Zweitweiss = CIE_XYZ(2, 2, 2);
    EXPECT_EQ(0, f.WeissModellMatrix.Einheitsmatrix(3));
    // The matrix is scaled by the old second white over the old camera white, 2 / 1 = 2 for X and
    // 2 / 4 = 0.5 for Z, before the two whites trade places. After the exchange the ratios would
    // be inverted.
    EXPECT_EQ(f.TauscheWeisspunkte(), 0);
    EXPECT_EQ(f.WeissModellMatrix.at(0, 0), 2.0);
    EXPECT_EQ(f.WeissModellMatrix.at(2, 2), 0.5);
    EXPECT_EQ(f.Kameraweiss.X, 2.0);
    EXPECT_EQ(f.Zweitweiss.Z, 4.0);
}

TEST(FarbmanagementKalibrierung, ErzeugeModellReplacesTheModelUnfitted)
{
    RalixFarbmanagementInterface1 f;
    EXPECT_EQ(f.ErzeugeModell(7), 7);
    ASSERT_TRUE(f.Modell);
    // The number decides the size of the term set, and with it the column count a later fit will
    // have: 9 terms for 7, but 3 for 40.
    EXPECT_EQ(f.Modell->Erweiterung->AnzahlTerme, 9);
    EXPECT_EQ(f.KalibrierNummer, 7);
    EXPECT_EQ(f.ErzeugeModell(40), 40);
    EXPECT_EQ(f.Modell->Erweiterung->AnzahlTerme, 3);
}

namespace {

// The perfect chart drawn as a raw Bayer image of 150-pixel cells, the
// patches numbered down each column; red on even rows and columns, blue
// on odd ones.
std::vector<uint16_t> RohTafel(const FarbTripelVektor& rgb, int H, int W)
{
    std::vector<uint16_t> px(std::size_t(H) * std::size_t(W));
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c) {
            // Row 200, column 300 gives 2 * 4 + 1 = 9. The image must not exceed 600 x 900,
            // because k would then pass the 24th patch.
            const int k = (c / 150) * 4 + r / 150;
            // Sites whose row and column differ in parity are green.
            const int site = (r % 2 == 0 && c % 2 == 0) ? 0 : (r % 2 == 1 && c % 2 == 1) ? 2 : 1;
            px[std::size_t(r) * std::size_t(W) + std::size_t(c)] = uint16_t(rgb.Wert(k).v[site]);
        }
    return px;
}

} // namespace

TEST(FarbmanagementKalibrierung, RawChartCalibratesAsTheListDoes)
{
    FarbTripelVektor rgb(0), fehler(0);
    RalixFarbmanagementInterface1 liste;
    Vorbereiten(liste, rgb);
    ASSERT_EQ(liste.KalibriereAusRGBListe(4, rgb, fehler, nullptr), 0);

    const int H = 600, W = 900;
    std::vector<uint16_t> px = RohTafel(rgb, H, W);
    const CI2Matrix raw{H, W, px.data()};
    for (int verfahren : {1, 0}) {
        SCOPED_TRACE(verfahren);
        RalixFarbmanagementInterface1 f;
        Vorbereiten(f, rgb);
        // The list is loaded while the search is set up and emptied again before the calibration.
        // The 24 values found afterwards can therefore only come from the image.
        f.SetzeRGBVektor(rgb);
        const int groesse[2] = {H, W};
        f.SetzeTabellensucheRaster(4, groesse, 0);
        ColorCheckerTafelsuche_Prm t;
        // The first cell spans 0 to 150 in both directions, and the next one starts 150 further
        // on, which matches the cells drawn by RohTafel.
        t.ZeileStart = 0, t.ZeileEnde = 150, t.ZeileNaechste = 150, t.AnzahlZeilen = 4;
        t.SpalteStart = 0, t.SpalteEnde = 150, t.SpalteNaechste = 150, t.AnzahlSpalten = 6;
        f.SetzeTafelsuchePrm(t);
        f.SetzeSuchverfahren(verfahren);
        f.RGBVektor.Init(0);
        ASSERT_EQ(f.KalibriereAusBild(4, raw, fehler, nullptr), 0);
        ASSERT_EQ(f.RGBVektor.anzahl, 24);
        // A cell is uniform in each colour, so its average has to be exact: 40 + 1765 % 910 = 895
        // for the blue of patch 5.
        EXPECT_EQ(f.RGBVektor.Wert(5).v[2], rgb.Wert(5).v[2]);
        EXPECT_LT(Abstand(f.ModellMatrix, liste.ModellMatrix), 1e-9);
        EXPECT_LT(Abstand(f.AusgabeMatrix, liste.AusgabeMatrix), 1e-9);
    }
}

namespace {

// Spectra under which the camera sees XYZ itself: the colour-matching
// functions as its sensitivities, daylight as the light, no filter, and a chart of 24
// random reflectances (patch 0 a flat 90 % white).
void Spektren(RalixFarbmanagementInterface1& f, OwnedI2Matrix& tafel)
{
    FarbTripelVektor cmf(0);
    Normbeobachter1931(cmf);
    f.SetzeNormspektralwerte(cmf, 380, 780, 5);
    f.SetzeRGBSpektrum(cmf, 380, 780, 5);
    f.TageslichtAlsLicht(6504.0, 380, 780, 5);
    const int n = 81;
    DVektor klar(n);
    klar.data.assign(std::size_t(n), 1.0);
    f.SetzeFilterSpektrum(klar, 380, 780, 5);
    // One row of wavelengths followed by 24 rows of patches.
    tafel = OwnedI2Matrix(25, n);
    uint32_t zustand = 12345;
    for (int c = 0; c < n; ++c)
        tafel->data[c] = uint16_t((380 + 5 * c) * 10);
    for (int p = 0; p < 24; ++p) {
        // Smooth random spectra: a few random knots, linearly joined.
        double knoten[6];
        for (double& k : knoten) {
            // The unsigned state wraps modulo 2^32, so the charts are the same on every run and
            // platform.
            zustand = zustand * 1664525u + 1013904223u;
            // Shifting leaves 24 bits, and the quotient lies in [0, 1). Knots fall between 500 and
            // 9500, or 5 to 95 percent reflectance.
            k = 500 + double(zustand >> 8) / double(1u << 24) * 9000;
        }
        for (int c = 0; c < n; ++c) {
            const double x = c / 16.0;
            // 81 samples span five segments of 16. Column 40 lies at 2.5, halfway between knots 2
            // and 3. The last column gives exactly 5, and the limit of 4 keeps i + 1 within the
            // six knots.
            const int i = std::min(int(x), 4);
            const double v = p == 0 ? 9000.0 : knoten[i] + (knoten[i + 1] - knoten[i]) * (x - i);
            tafel->data[std::size_t(p + 1) * n + c] = uint16_t(v);
        }
    }
    f.SetzeTafelSpektren(*tafel, 4, 0);
}

} // namespace

TEST(FarbmanagementKalibrierung, SpectraCalibrateAsTheListDoes)
{
    RalixFarbmanagementInterface1 f;
    OwnedI2Matrix tafel;
    Spektren(f, tafel);
    FarbTripelVektor fehler(0);
    ASSERT_EQ(f.KalibriereAusSpektren(0, fehler, nullptr), 0);
    ASSERT_EQ(f.XYZVektor.anzahl, 24);
    // No mask was set, so the calibration has to bring it to the length of the chart.
    ASSERT_EQ(f.Maske.length, 24);
    EXPECT_LT(Groesster(fehler), 1e-3);

    RalixFarbmanagementInterface1 liste;
    FarbTripelVektor rgb(0);
    // The second object gets the XYZ and camera values that the first one computed from the
    // spectra, so any difference in the matrices would come from the fit and not from the data.
    f.RGBVektor.KopiereIn(rgb);
    liste.SetzeXYZVektor(f.XYZVektor, f.Tafeltyp, f.Referenzfeld);
    ASSERT_EQ(liste.KalibriereAusRGBListe(0, rgb, fehler, nullptr), 0);
    EXPECT_LT(Abstand(f.WeissModellMatrix, liste.WeissModellMatrix), 1e-12);
    EXPECT_LT(Abstand(f.AusgabeMatrix, liste.AusgabeMatrix), 1e-12);
}

TEST(FarbmanagementKalibrierung, SpectralEstimateHandsOnAThreeTermMatrix)
{
    for (int modus : {0, 2}) {
        SCOPED_TRACE(modus);
        RalixFarbmanagementInterface1 f;
        OwnedI2Matrix tafel;
        Spektren(f, tafel);
        FarbTripelVektor fehler(0);
        // Starting from a six-term calibration shows that the spectral estimate replaces it
        // completely: the number goes back to 0 and the matrices shrink from six columns to three.
        ASSERT_EQ(f.KalibriereAusSpektren(3, fehler, nullptr), 0);
        ASSERT_EQ(f.KalibrierMatrix.columns, 6);

        ASSERT_EQ(f.KalibriereSpektral(modus, fehler), 0);
        EXPECT_EQ(f.SpektralModus, modus);
        EXPECT_EQ(f.KalibrierNummer, 0);
        EXPECT_EQ(f.NummerKalibrierung, 0);
        ASSERT_EQ(f.WeissModellMatrix.columns, 3);
        // Camera and target differ only by a gain per channel, so the
        // estimate reproduces every spectral sample.
        EXPECT_EQ(fehler.anzahl, 81);
        EXPECT_LT(Groesster(fehler), 1e-3);
        DMatrix m(0, 0);
        f.KalibrierTransformation.HolePCSMatrixWirksam(&m);
        EXPECT_EQ(Abstand(m, f.KalibrierMatrix), 0.0);
        EXPECT_EQ(m.columns, 3);
    }
}

TEST(FarbmanagementKalibrierung, SpectralRunningMeansAreFittedAsAChart)
{
    RalixFarbmanagementInterface1 f;
    OwnedI2Matrix tafel;
    Spektren(f, tafel);
    FarbTripelVektor fehler(0);
    // 81 samples give the total and 41 window sums; camera and target agree.
    ASSERT_EQ(f.KalibriereSpektral(1, fehler), 0);
    EXPECT_EQ(f.Referenzfeld, 0);
    // One total plus 41 sums makes 42 triples. They are left in XYZVektor, so after this mode it
    // no longer describes the 24 patches.
    EXPECT_EQ(f.XYZVektor.anzahl, 42);
    EXPECT_EQ(fehler.anzahl, 42);
    EXPECT_LT(Groesster(fehler), 1e-3);

    // Spectra too short for one window leave nothing to fit.
    FarbTripelVektor kurz(0);
    // 400 to 590 in steps of 10 makes 20 samples. Both spectra are set to the same short grid, so
    // the refusal is due to the length and not to a mismatch.
    for (int i = 0; i < 20; ++i)
        kurz.Add(1 + i, 2, 3);
    f.SetzeNormspektralwerte(kurz, 400, 590, 10);
    f.SetzeRGBSpektrum(kurz, 400, 590, 10);
    EXPECT_EQ(f.KalibriereSpektral(1, fehler), -1);
}
