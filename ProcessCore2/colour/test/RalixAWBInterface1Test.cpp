/*
 * Tests a white balance that places the bright spot of a map relative to two reference lights.
 * Some tests drive the processing class through its public fields: they set both lights' points
 * and the spot and check the resulting position, projection and scores, or hand it a map to search
 * and mark. Others go through the interface, which gets its matrix and both camera whites before
 * an evaluation runs. Those whites come from KameraWeiss, so the chart image and the expected
 * result rest on the same numbers.
 */
#include "RLAWBProcessing000.h"
#include "RalixAWBInterface1.h"

#include "Farbmathematik.h"
#include "FarbTripel.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

DMatrix Einheit()
{
    DMatrix m(3, 3);
    EXPECT_EQ(0, m.Einheitsmatrix(3));
    return m;
}

// Linear sRGB to XYZ stands in for a camera's calibration.
constexpr double kKamera[9] = {0.4124564, 0.3575761, 0.1804375, 0.2126729, 0.7151522,
                               0.0721750, 0.0193339, 0.1191920, 0.9503041};

// The camera RGB of a neutral under a Planckian light, largest component 1.
void KameraWeiss(double T, double rgb[3])
{
    CIE_XYZ xyz;
    XYAusFarbtemperatur(T, 0.0, xyz);
    DMatrix m(3, 3), inv(3, 3);
    std::copy(kKamera, kKamera + 9, m.data.begin());
    EXPECT_EQ(0, m.InverseIterativ(inv, 1e-12, 3, 3));
    // Dividing by Y brings the light to luminance 1 before the inverse matrix takes it from XYZ to
    // camera RGB.
    const double X = xyz.X / xyz.Y, Y = 1.0, Z = xyz.Z / xyz.Y;
    for (int i = 0; i < 3; ++i)
        rgb[i] = inv.at(i, 0) * X + inv.at(i, 1) * Y + inv.at(i, 2) * Z;
    // Only the ratios matter. With the largest component at 1, the chart test can multiply by
    // 15000 without a channel exceeding that.
    const double s = std::max({rgb[0], rgb[1], rgb[2]});
    for (int i = 0; i < 3; ++i)
        rgb[i] /= s;
}

} // namespace

TEST(RalixAWB, VersionSettingsAndSaturationLevel)
{
    RalixAWBInterface1 awb;
    int v[3] = {};
    awb.Version(&v[0], &v[1], &v[2]);
    EXPECT_EQ(v[0] * 100 + v[1] * 10 + v[2], 106);
    const int i[3] = {95, 50, 16383};
    const double d[4] = {0.5, 7.0, 0.2, 80.0};
    awb.SetzeParameter(i, d);
    // 95 percent of 16383 is 15563.85; the fraction is dropped, not rounded.
    EXPECT_EQ(awb.Pegel(), 15563);
    int io[3];
    double dout[4];
    awb.HoleParameter(io, dout);
    EXPECT_TRUE(std::equal(i, i + 3, io));
    EXPECT_TRUE(std::equal(d, d + 4, dout));
    double m[9], mo[9];
    for (int k = 0; k < 9; ++k)
        m[k] = k + 1;
    awb.SetzeMatrix(m);
    awb.HoleMatrix(mo);
    EXPECT_TRUE(std::equal(m, m + 9, mo));
}

TEST(RalixAWB, SpotIsProjectedOntoTheLineBetweenTheLightsAndScored)
{
    // a, b and fleck hold components 0 and 2 of their points; component 1 is not varied.
    struct Fall {
        const char* name;
        double a[2], b[2], fleck[2];
        double lage, projektion[2], abweichung;
        int guete;
    };
    // The position runs from 0 at A to 1 at B and is not limited, but the projection is: in the
    // second case the spot lies at 1.5 while its projection stops at 1.3, 100 + 1.3 * 200 = 360, a
    // distance of 40. In the third, -20 / 200 gives -0.1, and the spot is 30 from its foot on the
    // line. When A equals B there is no length to divide by, so the position is 0 and the
    // projection is A itself.
    const Fall faelle[] = {
        {"halfway", {100, 200}, {300, 200}, {200, 200}, 0.5, {200, 200}, 0.0, 100},
        {"beyond B by half", {100, 200}, {300, 200}, {400, 200}, 1.5, {360, 200}, 40.0, 65},
        {"before A, off the line", {100, 200}, {100, 400}, {130, 180}, -0.1, {100, 180}, 30.0, 87},
        {"A equals B", {100, 200}, {100, 200}, {100, 200.5}, 0.0, {100, 200}, 0.5, 75},
    };
    for (const Fall& f : faelle) {
        RLAWBProcessing000 e(15563, Einheit());
        e.PunktA[0] = f.a[0], e.PunktA[2] = f.a[1];
        e.PunktB[0] = f.b[0], e.PunktB[2] = f.b[1];
        e.Fleck[0] = f.fleck[0], e.Fleck[2] = f.fleck[1];
        e.BewerteFleck();
        EXPECT_NEAR(e.Lage, f.lage, 1e-12) << f.name;
        EXPECT_NEAR(e.Projektion[0], f.projektion[0], 1e-9) << f.name;
        EXPECT_NEAR(e.Projektion[2], f.projektion[1], 1e-9) << f.name;
        EXPECT_EQ(e.Projektion[1], 1000.0);
        EXPECT_NEAR(e.Abweichung, f.abweichung, 1e-9) << f.name;
        EXPECT_EQ(e.Guete, f.guete) << f.name;
    }
}

TEST(RalixAWB, BrightnessScoreFollowsTheThresholdOfTheBrightestCells)
{
    struct Fall {
        uint16_t wert;
        int guete;
    };
    // The three cases lie on one straight line: 150 above or below 850 moves the score by 25, so a
    // score can exceed 100.
    for (const Fall& f : {Fall{850, 100}, Fall{700, 75}, Fall{1000, 125}}) {
        RLAWBProcessing000 e(15563, Einheit());
        auto karte = testsupport::Flat(1000, 1000, 0);
        // 200 bright cells on a zero map. Columns 200 to 219 average 209.5 and rows 300 to 309
        // average 304.5, so x is the column and z the row.
        for (int r = 300; r < 310; ++r)
            for (int c = 200; c < 220; ++c)
                karte.at(r, c) = f.wert;
        auto vk = karte.view();
        double x = 0, z = 0;
        // The search draws its marks into the map it is given, hence a fresh map per case.
        e.SucheFleck(vk, &x, &z);
        EXPECT_EQ(e.Helligkeitsguete, f.guete) << f.wert;
        EXPECT_DOUBLE_EQ(x, 209.5);
        EXPECT_DOUBLE_EQ(z, 304.5);
        EXPECT_EQ(karte.at(305, 206), 0x3fff);  // the spot's mark
        EXPECT_EQ(karte.at(500, 3), 8192);      // the cross through the middle
        EXPECT_EQ(karte.at(7, 500), 8192);
    }
}

TEST(RalixAWB, MarksAreClampedIntoMapsOfAnySize)
{
    RLAWBProcessing000 e(15563, Einheit());
    auto karte = testsupport::Flat(20, 30, 0);
    auto vk = karte.view();
    e.MarkiereKarte(1.5, 10.0, vk, 77);
    for (int c = 0; c <= 4; ++c)
        EXPECT_EQ(karte.at(9, c), 77) << c;
    EXPECT_EQ(karte.at(9, 5), 0);
    // Such values do not fit an int, and converting them would be undefined, so the limit has to
    // be applied while they are still doubles. They end up in the corner at row 19, column 0.
    e.MarkiereKarte(-1e300, 1e300, vk, 55);
    EXPECT_EQ(karte.at(19, 0), 55);

    // A whole evaluation into a map far smaller than the chart: the spot,
    // the cross and the markers of both lights stay inside it.
    RalixAWBInterface1 awb;
    double a[3], b[3];
    KameraWeiss(3000, a);
    KameraWeiss(6500, b);
    awb.SetzeMatrix(kKamera);
    awb.SetzeWeissA(a);
    awb.SetzeWeissB(b);
    auto r = testsupport::Noisy(16, 16, 6000, 3000, 1), g = testsupport::Noisy(16, 16, 6000, 3000, 2),
         bl = testsupport::Noisy(16, 16, 6000, 3000, 3);
    auto vr = r.view(), vg = g.view(), vb = bl.view();
    auto klein = testsupport::Flat(40, 64, 0);
    auto vkl = klein.view();
    double x = 0, z = 0, res[3];
    // Starting at -1 makes the checks below fail unless the call writes both scores.
    int guete = -1, hg = -1;
    awb.Weissabgleich(0, vr, vg, vb, vkl, &x, &z, res, &guete, &hg);
    EXPECT_GE(guete, 0);
    EXPECT_GE(hg, 0);
}

TEST(RalixAWB, GreyChartUnderEitherLightYieldsThatLight)
{
    double weiss[2][3];
    KameraWeiss(3000, weiss[0]);
    KameraWeiss(6500, weiss[1]);
    ASSERT_GT(std::fabs(weiss[0][2] - weiss[1][2]), 0.3);  // the lights differ clearly

    for (int licht = 0; licht < 2; ++licht) {
        RalixAWBInterface1 awb;
        awb.SetzeMatrix(kKamera);
        awb.SetzeWeissA(weiss[0]);
        awb.SetzeWeissB(weiss[1]);
        // Six grey patches from 5 % to 90 % reflectance, 20 x 20 pixels each,
        // lit so that the white would reach 15000 of 16383.
        const double reflexion[6] = {0.05, 0.1, 0.2, 0.4, 0.7, 0.9};
        testsupport::Image ebene[3] = {testsupport::Image(20, 120), testsupport::Image(20, 120),
                                       testsupport::Image(20, 120)};
        // The brightest patch reaches 0.9 * 15000 = 13500 in the light's strongest channel, so
        // nothing clips at 16383.
        for (int k = 0; k < 3; ++k)
            for (int r = 0; r < 20; ++r)
                for (int c = 0; c < 120; ++c)
                    ebene[k].at(r, c) = uint16_t(reflexion[c / 20] * 15000.0 * weiss[licht][k]);
        auto vr = ebene[0].view(), vg = ebene[1].view(), vb = ebene[2].view();
        double res[3] = {};
        int guete = -1, hg = -1;
        awb.WeissabgleichIntern(0, vr, vg, vb, res, &guete, &hg);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(res[k], weiss[licht][k], 0.02) << "light " << licht << " channel " << k;
        EXPECT_GE(guete, 90) << licht;
        // The caller passes no map here; the evaluation works on the interface's own one.
        EXPECT_EQ(awb.Karte().rows, 1000);
    }
}
