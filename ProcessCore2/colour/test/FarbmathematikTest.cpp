/*
 * Checks the colour temperature, spectrum and chromaticity routines against published illuminants,
 * hand-computed triples and their own inverses. The fixture supplies the 1931 observer to the
 * tests that integrate real spectra; the others build small inputs where the result can be worked
 * out directly. Several outputs start at a value the routine must not leave behind, so a missing
 * write is noticed. The last test covers the total time of a CTimeTable.
 */
#include "Farbmathematik.h"
#include "Normbeobachter.h"

#include "CTimeTable.h"
#include "DVektor.h"
#include "FarbTripelVektor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct Chroma {
    double x, y;
};

// Divides by the sum without a check, so the triple must not add up to 0.
Chroma XY(const FarbTripel& t)
{
    const double s = t.v[0] + t.v[1] + t.v[2];
    return {t.v[0] / s, t.v[1] / s};
}

class Farbmathematik : public ::testing::Test {
protected:
    // Runs before each test of the fixture, so every one starts with a freshly filled observer
    // table.
    void SetUp() override { Normbeobachter1931(cmf); }
    FarbTripelVektor cmf{0};
};

} // namespace

TEST_F(Farbmathematik, LociMeetTheStandardIlluminants)
{
    FarbTripel a, d65;
    // ASSERT and not EXPECT, because the searches below take a and d65 as their input.
    ASSERT_EQ(PlanckXYZ(2856.0, 380.0, 780.0, 5.0, cmf, a), 0);
    ASSERT_EQ(TageslichtXYZ(6504.0, 380.0, 780.0, 5.0, cmf, d65), 0);
    EXPECT_NEAR(XY(a).x, 0.4476, 0.001);
    EXPECT_NEAR(XY(a).y, 0.4074, 0.001);
    EXPECT_NEAR(XY(d65).x, 0.3127, 0.001);
    EXPECT_NEAR(XY(d65).y, 0.3290, 0.001);

    double T = 0.0;
    // Each search must recover the temperature from which the colour was computed, once by the x
    // coordinate and once by angle.
    FarbtemperaturPlanckX(T, 380.0, 780.0, 5.0, cmf, a);
    EXPECT_NEAR(T, 2856.0, 5.0);
    FarbtemperaturPlanckWinkel(T, 380.0, 780.0, 5.0, cmf, CIE_XYZ(a.v[0], a.v[1], a.v[2]));
    EXPECT_NEAR(T, 2856.0, 5.0);
    FarbtemperaturTageslichtX(T, 380.0, 780.0, 5.0, cmf, d65);
    EXPECT_NEAR(T, 6504.0, 5.0);
    FarbtemperaturTageslichtWinkel(T, 380.0, 780.0, 5.0, cmf, CIE_XYZ(d65.v[0], d65.v[1], d65.v[2]));
    EXPECT_NEAR(T, 6504.0, 5.0);
}

TEST_F(Farbmathematik, XSearchBeyondTheHotEndReturnsTheColdEnd)
{
    // Bluer than any radiator up to 25000 K: the bracket climbs past the
    // limit and its cold end is the answer.
    double T = 0.0;
    FarbtemperaturPlanckX(T, 380.0, 780.0, 5.0, cmf, FarbTripel(0.2, 0.2, 0.6));
    // The answer has to lie within 200 K below the limit and must not pass it.
    EXPECT_GT(T, 24800.0);
    EXPECT_LE(T, 25000.0);
}

TEST(Farbspektren, PlanckAndDaylightSpectraAndTheirLimits)
{
    FarbTripelVektor cmf(0);
    cmf.Add(1, 1, 1);
    FarbTripel out(7, 7, 7);
    // The range starts above its end and holds no wavelength, so the 7s must be replaced by 0.
    PlanckXYZ(3000.0, 500.0, 400.0, 5.0, cmf, out);
    EXPECT_EQ(out.v[0], 0.0);
    EXPECT_EQ(out.v[2], 0.0);

    DVektor s(1);
    ASSERT_EQ(PlanckSpektrum(5000.0, 400.0, 700.0, 10.0, s), 0);
    // (700 - 400) / 10 + 1 = 31 values, both ends included.
    ASSERT_EQ(s.length, 31);
    // Wien's displacement: the peak of a 5000 K radiator lies near 580 nm.
    int peak = 0;
    for (int k = 1; k < s.length; ++k)
        if (s.data[k] > s.data[peak])
            peak = k;
    // 2898 / 5000 = 0.5796 micrometres, so the nearest point of the 10 nm grid is 580, index 18.
    EXPECT_EQ(400 + 10 * peak, 580);

    // 4000 and 25000 are the limits themselves and must be accepted; the calls with 3999 and 25001
    // below must fail.
    for (double T : {4000.0, 5003.0, 6504.0, 7000.0, 9300.0, 25000.0}) {
        ASSERT_EQ(TageslichtSpektrum(T, 300.0, 830.0, 5.0, s), 0) << T;
        ASSERT_EQ(s.length, 107);
        // Index 52 is 300 + 52 * 5 = 560 nm, where daylight spectra are normalised to exactly 100.
        EXPECT_EQ(s.data[52], 100.0) << T; // 560 nm
    }

    DVektor keep(2);
    keep.data = {3.0, 4.0};
    // A refused temperature gives -1 below and -2 above the range, and the caller's vector keeps
    // its length and values.
    EXPECT_EQ(TageslichtSpektrum(3999.0, 300.0, 830.0, 5.0, keep), -1);
    EXPECT_EQ(TageslichtSpektrum(25001.0, 300.0, 830.0, 5.0, keep), -2);
    EXPECT_EQ(keep.length, 2);
    EXPECT_EQ(keep.data[0], 3.0);
    EXPECT_EQ(TageslichtXYZ(25001.0, 380.0, 780.0, 5.0, cmf, out), -2);

    // 297 nm extrapolates the 300-305 segment; 295 nm takes the first row.
    DVektor d(1), e(1);
    TageslichtSpektrum(6504.0, 295.0, 305.0, 1.0, d);
    TageslichtSpektrum(6504.0, 300.0, 305.0, 5.0, e);
    ASSERT_EQ(d.length, 11);
    const double steigung = (e.data[1] - e.data[0]) / 5.0;
    // d starts at 295 nm in steps of 1, so index 2 is 297 nm, three steps below the 300 nm value
    // in e.data[0].
    EXPECT_NEAR(d.data[2], e.data[0] - 3.0 * steigung, 1e-9);
    EXPECT_NEAR(d.data[5], e.data[0], 1e-12);
    EXPECT_NEAR(d.data[0], d.data[5], 1e-12); // the row of 300 nm itself
    // 296 nm is already extrapolated, so it must differ from the 295 nm value, which is the row of
    // 300 nm.
    EXPECT_GT(std::fabs(d.data[0] - d.data[1]), 0.1);
}

TEST(Robertson, KnownIlluminantsAndRoundTrips)
{
    struct Fall {
        double x, y, T, tint, tolT;
    };
    const Fall faelle[] = {
        {0.31271, 0.32902, 6503.0, 9.8, 3.0}, // D65
        {0.34567, 0.35850, 5002.0, 9.8, 3.0}, // D50 (tint not checked tightly)
        {0.44757, 0.40745, 2856.0, 0.0, 3.0}, // A
    };
    for (const Fall& f : faelle) {
        double T = 0, tint = 0;
        // The chromaticity is passed as an XYZ whose sum is 1, hence the third value 1 - x - y.
        FarbtemperaturAusXYZ(T, tint, CIE_XYZ(f.x, f.y, 1.0 - f.x - f.y));
        EXPECT_NEAR(T, f.T, f.tolT) << f.x;
        if (f.x != 0.34567) {
            EXPECT_NEAR(tint, f.tint, 0.3) << f.x;
        }
    }

    CIE_XYZ c;
    XYAusFarbtemperatur(2856.0, 0.0, c);
    EXPECT_NEAR(c.X, 0.4476, 0.0005);
    EXPECT_NEAR(c.Y, 0.4074, 0.0005);
    EXPECT_NEAR(c.X + c.Y + c.Z, 1.0, 1e-12);
    // Tint 0 lies on the Planckian locus, so 6500 K gives y = 0.3235 and not the 0.3290 of
    // daylight D65.
    XYAusFarbtemperatur(6500.0, 0.0, c);
    EXPECT_NEAR(c.X, 0.3135, 0.0005);
    EXPECT_NEAR(c.Y, 0.3235, 0.0005);

    // The tolerance grows with the temperature: 5 K at 2500 K, 24 K at 12000 K.
    for (double T0 : {2500.0, 4100.0, 6500.0, 12000.0})
        for (double tint0 : {-20.0, 0.0, 15.0}) {
            XYAusFarbtemperatur(T0, tint0, c);
            double T = 0, tint = 0;
            FarbtemperaturAusXYZ(T, tint, c);
            EXPECT_NEAR(T, T0, T0 * 0.002) << T0 << " " << tint0;
            EXPECT_NEAR(tint, tint0, 0.2) << T0 << " " << tint0;
        }

    double T = 0, tint = 0;
    FarbtemperaturAusXYZ(T, tint, CIE_XYZ(0.1, 0.1, 0.8)); // hotter than 10 mired
    // 10 mired is 1000000 / 10 = 100000 K, the end at which the result is held.
    EXPECT_EQ(T, 100000.0);
    // Black has no chromaticity; the results only have to stay finite.
    FarbtemperaturAusXYZ(T, tint, CIE_XYZ(0, 0, 0));
    EXPECT_TRUE(std::isfinite(T));
    EXPECT_TRUE(std::isfinite(tint));
}

TEST(Chromatizitaet, TripleFormsAndAngles)
{
    FarbTripel t(-1.0, 1.0, 3.0);
    // The negative component counts as 0, so the sum is 4 and the coordinates are 0, 1 / 4 and 3 /
    // 4.
    EXPECT_EQ(t.ChromatizitaetX(), 0.0);
    EXPECT_EQ(t.ChromatizitaetY(), 0.25);
    t.NormiereTripel();
    EXPECT_EQ(t.v[0], 0.0);
    EXPECT_EQ(t.v[2], 0.75);
    FarbTripel null(-2.0, 0.0, 0.0);
    // With the negative value held to 0 the sum is 0, and normalising must not divide by it.
    null.NormiereTripel();
    EXPECT_EQ(null.v[0], 0.0);

    // Right angle at p between the directions to r and to q.
    const FarbTripel p(1, 1, 2), r(2, 1, 1);
    // In chromaticities p is (0.25, 0.25), r is (0.5, 0.25) and q is (0.25, 0.5), so the
    // directions run along x and y.
    EXPECT_NEAR(WinkelCosinus(p, CIE_XYZ(1, 2, 1), r), 0.0, 1e-12);
    EXPECT_NEAR(WinkelCosinus(p, CIE_XYZ(3, 2, 3), r), 1.0, 1e-12);
    EXPECT_NEAR(WinkelCosinus(p, CIE_XYZ(0, 1, 3), r), -1.0, 1e-12);
    // A zero direction falls back to the plain dot product.
    EXPECT_EQ(WinkelCosinus(p, CIE_XYZ(2, 2, 4), r), 0.0);
}

TEST(Chromatizitaet, EdgeFactorsReachTheEdgeLine)
{
    // sRGB primaries as chromaticity triples and a grey.
    const CIE_XYZ rot(0.64, 0.33, 0.03), gruen(0.30, 0.60, 0.10), blau(0.15, 0.06, 0.79);
    const FarbTripel r(0.64, 0.33, 0.03), g(0.30, 0.60, 0.10), farbe(0.3, 0.3, 0.3);
    // Each axis scales one component of the grey until its chromaticity meets the line. For Z the
    // factor is about 0.140 and the position about 0.492, counted from 0 at green to 1 at red.
    for (int achse = 0; achse < 3; ++achse) {
        double f = 0, lage = 0;
        if (achse == 0)
            g.SkaliereXBisKante(r, farbe, f, lage);
        else if (achse == 1)
            g.SkaliereYBisKante(r, farbe, f, lage);
        else
            g.SkaliereZBisKante(r, farbe, f, lage);
        FarbTripel p = farbe;
        p.v[achse] *= f;
        const Chroma c = XY(p);
        // On the line from green to red.
        const double kreuz = (c.x - 0.30) * (0.33 - 0.60) - (c.y - 0.60) * (0.64 - 0.30);
        EXPECT_NEAR(kreuz, 0.0, 1e-12) << achse;
        // On the line both coordinates give the same position, so either one can serve as the
        // expected value.
        const double erwartet = achse == 1 ? (c.y - 0.60) / (0.33 - 0.60) : (c.x - 0.30) / (0.64 - 0.30);
        EXPECT_NEAR(lage, erwartet, 1e-12) << achse;
    }

    double xMin, xMax, yMin, yMax, zMin, zMax;
    GamutFaktoren(rot, gruen, blau, CIE_XYZ(0.3, 0.3, 0.3), xMin, xMax, yMin, yMax, zMin, zMax);
    // A grey inside the triangle can be scaled both ways before it leaves.
    for (double lo : {xMin, yMin, zMin})
        EXPECT_LT(lo, 1.0);
    for (double hi : {xMax, yMax, zMax})
        EXPECT_GT(hi, 1.0);
    // Lowering Z by zMin puts the grey on the red-green edge.
    FarbTripel p(0.3, 0.3, 0.3 * zMin);
    const Chroma c = XY(p);
    EXPECT_NEAR((c.x - 0.30) * (0.33 - 0.60) - (c.y - 0.60) * (0.64 - 0.30), 0.0, 1e-9);
}

// The stored times are overwritten so that the result does not depend on the clock: 35.5 - 10.0 =
// 25.5, exact in binary. An empty table must set ms to 0.
TEST(CTimeTable, GesamtzeitSpansFirstToLastEntry)
{
    CTimeTable t;
    double ms = -1;
    EXPECT_EQ(t.Gesamtzeit(ms), 0);
    EXPECT_EQ(ms, 0.0);
    EXPECT_EQ(0, t.AddEntry(1, "a"));
    EXPECT_EQ(0, t.AddEntry(2, "b"));
    t.milliseconds[0] = 10.0;
    t.milliseconds[1] = 35.5;
    EXPECT_EQ(0, t.Gesamtzeit(ms));
    EXPECT_EQ(ms, 25.5);
}
