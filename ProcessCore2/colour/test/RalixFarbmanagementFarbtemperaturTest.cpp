/*
 * Checks colour temperatures and illuminants against the 1931 standard observer. The fixture loads
 * the observer's curves first, because white points, chart XYZ and locus points are integrated
 * with them. The tests then set daylight or Planck light and compare its white with published
 * values, make sure that a refused temperature or grid leaves the stored light alone, and shift
 * locus points in y and in Lab. The last test goes the opposite way and recovers a temperature
 * from a colour.
 */
#include "RalixFarbmanagementInterface1.h"

#include "Farbmathematik.h"
#include "Normbeobachter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class FarbmanagementNormbeobachter : public ::testing::Test {
protected:
    void SetUp() override
    {
        FarbTripelVektor cmf(0);
        Normbeobachter1931(cmf);
        // 380 to 780 in steps of 5 makes 400 / 5 + 1 = 81 samples. A fatal failure here makes
        // gtest skip the test body, which could not work without the curves.
        ASSERT_EQ(f.SetzeNormspektralwerte(cmf, 380, 780, 5), 81);
    }

    // x, y of a triple.
    static void xy(const FarbTripel& t, double& x, double& y)
    {
        // The sum must not be 0; nothing here guards against a black triple.
        const double s = t.v[0] + t.v[1] + t.v[2];
        x = t.v[0] / s;
        y = t.v[1] / s;
    }

    RalixFarbmanagementInterface1 f;
};

TEST_F(FarbmanagementNormbeobachter, IlluminantWhitesMatchKnownValues)
{
    ASSERT_EQ(f.TageslichtAlsLicht(6504, 380, 780, 5), 0);
    FarbTripel w;
    f.LichtXYZWeiss(w);
    EXPECT_NEAR(w.v[0], 0.9504, 0.002);
    EXPECT_DOUBLE_EQ(w.v[1], 1.0);
    EXPECT_NEAR(w.v[2], 1.0888, 0.002);

    // A perfect reflector under it is the illuminant's own white.
    OwnedI2Matrix tafel(2, 81);
    for (int c = 0; c < 81; ++c) {
        // Row 0 of the chart holds the wavelengths in tenths of a nanometre, 3800 for 380 nm; the
        // rows after it hold the patches, with 10000 for full reflectance.
        tafel->data[c] = uint16_t((380 + 5 * c) * 10);
        tafel->data[81 + c] = 10000;
    }
    f.SetzeTafelSpektren(*tafel, 1, 0);
    f.BerechneXYZVektor();
    ASSERT_EQ(f.XYZVektor.anzahl, 1);
    double x = 0, y = 0;
    xy(f.XYZVektor.Wert(0), x, y);
    EXPECT_NEAR(x, 0.3127, 0.001);
    EXPECT_NEAR(y, 0.3291, 0.001);

    ASSERT_EQ(f.PlanckAlsLicht(2856, 380, 780, 5), 0);
    f.LichtXYZWeiss(w);
    EXPECT_NEAR(w.v[0], 1.0985, 0.002);
    EXPECT_NEAR(w.v[2], 0.3558, 0.002);
}

TEST_F(FarbmanagementNormbeobachter, FailedDaylightLeavesTheIlluminantWhole)
{
    DVektor licht(3);
    licht.data = {1, 2, 3};
    f.SetzeLichtSpektrum(licht, 500, 520, 10);
    // The scale is set apart from the spectrum, and the end of the test expects it to survive a
    // successful change of light.
    f.SetzeLichtSkalierung(3);
    DVektor eigen(0);
    EXPECT_EQ(f.ErzeugeTageslichtSpektrum(3000, 380, 780, 5, eigen), -1);
    // A temperature below the daylight range returns -1, one above it -2, and neither touches the
    // light.
    EXPECT_EQ(f.TageslichtAlsLicht(3000, 380, 780, 5), -1);
    EXPECT_EQ(f.TageslichtAlsLicht(30000, 380, 780, 5), -2);
    EXPECT_EQ(f.PlanckAlsLicht(5000, 380, 370, 5), -1);
    // No radiator has these temperatures.
    for (double T : {-1.0, 0.0, -0.0, std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        // NaN compares false with any bound, so a plain range comparison would let it through; it
        // has to be refused explicitly or by a negated test.
        EXPECT_EQ(f.PlanckAlsLicht(T, 380, 780, 5), -1) << T;
        EXPECT_EQ(f.TageslichtAlsLicht(T, 380, 780, 5), -1) << T;
        EXPECT_EQ(f.Licht.data, licht.data) << T;
    }
    // Spectra for the caller leave the illuminant's grid alone.
    EXPECT_EQ(f.ErzeugePlanckSpektrum(5000, 400, 700, 10, eigen), 0);
    EXPECT_EQ(eigen.length, 31);
    int start = 0, ende = 0, schritt = 0;
    DVektor aus(0);
    f.HoleLichtSpektrum(aus, &start, &ende, &schritt);
    // Still the three samples from 500 to 520, although a spectrum of 31 samples was produced in
    // between.
    EXPECT_EQ(std::vector<int>({start, ende, schritt, aus.length}), std::vector<int>({500, 520, 10, 3}));
    ASSERT_EQ(f.TageslichtAlsLicht(5000, 400, 700, 10), 0);
    EXPECT_EQ(f.Licht.length, 31);
    EXPECT_DOUBLE_EQ(f.LichtSkalierung, 3);
}

TEST_F(FarbmanagementNormbeobachter, LocusPointsShiftInYAndInLab)
{
    FarbTripel p;
    PlanckXYZ(6500, 380, 780, 5, f.Normspektralwerte, p);
    double x = 0, y = 0;
    xy(p, x, y);
    FarbTripel out;
    f.PlanckFarbort(out, 6500, 0);
    EXPECT_DOUBLE_EQ(out.v[0], x);
    EXPECT_DOUBLE_EQ(out.v[1], y);
    // y would rise to about 0.8, but x + y may not exceed 1. It is therefore held at 1 - x, which
    // leaves z at 0.
    f.PlanckFarbort(out, 6500, 0.5);
    EXPECT_DOUBLE_EQ(out.v[1], 1 - x);
    EXPECT_DOUBLE_EQ(out.v[2], 0);

    f.PlanckFarbortLab(out, 6500, 0, 0);
    EXPECT_NEAR(out.v[0], x, 1e-12);
    EXPECT_NEAR(out.v[1], y, 1e-12);
    FarbTripel rot, gelb;
    f.PlanckFarbortLab(rot, 6500, 10, 0);
    f.PlanckFarbortLab(gelb, 6500, 0, 10);
    // A positive a raises X against Y and a positive b lowers Z against Y, so the ratios show the
    // direction of the shift without depending on luminance.
    EXPECT_GT(rot.v[0] / rot.v[1], x / y);
    EXPECT_LT(gelb.v[2] / gelb.v[1], (1 - x - y) / y);

    // Below 4000 K daylight has no locus: y alone moves, nothing divides by 0.
    f.TageslichtFarbort(out, 3000, 0.4);
    EXPECT_DOUBLE_EQ(out.v[0], 0);
    EXPECT_DOUBLE_EQ(out.v[1], 0.4);
    f.TageslichtFarbortLab(out, 3000, 5, 5);
    EXPECT_TRUE(std::isfinite(out.v[0]) && std::isfinite(out.v[2]));
}

TEST_F(FarbmanagementNormbeobachter, TemperaturesComeBackFromTheirColours)
{
    FarbTripel d;
    TageslichtXYZ(6500, 380, 780, 5, f.Normspektralwerte, d);
    // dy starts at 1, so a result near 0 proves that it was written.
    double T = 0, dy = 1;
    f.TageslichtFarbtemperatur(d, &T, &dy);
    EXPECT_NEAR(T, 6500, 10);
    EXPECT_NEAR(dy, 0, 1e-4);

    FarbTripel p;
    PlanckXYZ(3200, 380, 780, 5, f.Normspektralwerte, p);
    f.PlanckFarbtemperatur(p, &T, &dy);
    EXPECT_NEAR(T, 3200, 5);
    EXPECT_NEAR(dy, 0, 1e-4);
    double a = 1, b = 1;
    f.PlanckFarbtemperaturLab(CIE_XYZ(p.v[0], p.v[1], p.v[2]), &T, &a, &b);
    EXPECT_NEAR(T, 3200, 10);
    EXPECT_NEAR(a, 0, 0.05);
    EXPECT_NEAR(b, 0, 0.05);

    CIE_XYZ ort;
    // Temperature to colour and back again, so both directions have to agree on the same locus and
    // the same sign of the tint.
    f.RobertsonFarbort(ort, 6500, 0);
    double tint = 1;
    f.RobertsonFarbtemperatur(ort, &T, &tint);
    EXPECT_NEAR(T, 6500, 5);
    EXPECT_NEAR(tint, 0, 1e-3);
}

} // namespace
