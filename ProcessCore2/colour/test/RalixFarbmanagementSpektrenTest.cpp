/*
 * Checks the spectral side of the colour facade on small inputs whose results can be worked out by
 * hand. Light, filter, sensitivities and observer values go in with a start, end and step, the
 * chart of reflectances beside them; the facade then multiplies and sums over wavelength to fill
 * its XYZ or RGB list, which the tests read back. The fixture runs this path in both directions,
 * from spectra to camera values and from those back to sensitivities. The setters have to precede
 * the calculation that uses them, and refused calls are followed by a read showing the old state.
 */
#include "RalixFarbmanagementInterface1.h"

#include "CI2Matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// Init sizes the vector before the data are assigned whole, so its declared length and its
// contents agree.
DVektor Werte(const std::vector<double>& v)
{
    DVektor d(int(v.size()));
    d.data = v;
    return d;
}

// Init comes before the Adds so that a list used twice starts again at entry 0, which the
// normalisation test relies on when it refills its list.
FarbTripelVektor& Tripel(FarbTripelVektor& liste, const std::vector<FarbTripel>& werte)
{
    liste.Init(int(werte.size()));
    for (const FarbTripel& t : werte)
        liste.Add(t.v[0], t.v[1], t.v[2]);
    return liste;
}

// Chart spectra: row 0 the wavelengths in tenths of a nanometre, then one
// row of reflectances (times 10000) per patch.
OwnedI2Matrix Tafel(int start, int schritt, const std::vector<std::vector<int>>& felder)
{
    // The first patch sets the width, so the other rows need at least that many values; without
    // patches the matrix is one row of no columns.
    const int w = int(felder.empty() ? 0 : felder[0].size());
    OwnedI2Matrix m(int(felder.size()) + 1, w);
    // A start of 400 and a step of 10 are stored as 4000, 4100, 4200; the product has to stay
    // below 65536 to fit a sample.
    for (int c = 0; c < w; ++c)
        m->data[c] = uint16_t((start + c * schritt) * 10);
    for (std::size_t r = 0; r < felder.size(); ++r)
        for (int c = 0; c < w; ++c)
            m->data[(r + 1) * w + c] = uint16_t(felder[r][c]);
    return m;
}

TEST(FarbmanagementSpektren, InterpolatesOnTheGridAndHoldsItsEnds)
{
    RalixFarbmanagementInterface1 f;
    std::vector<double> v;
    // Squares give each interval its own slope, so a value interpolated in the wrong interval
    // cannot pass.
    for (int i = 0; i <= 30; ++i)
        v.push_back(i * i);
    ASSERT_EQ(f.SetzeLichtSpektrum(Werte(v), 400, 700, 10), 0);
    struct Fall {
        int lambda;
        double erwartet;
    };
    // 695 lies halfway between 841 and 900, hence 870.5, and 403 lies three tenths of the way from
    // 0 to 1. 750 and 300 are outside the grid and take the nearest end value.
    const Fall faelle[] = {{410, 1}, {695, 900 - 0.5 * 59}, {690, 841}, {700, 900}, {750, 900}, {300, 0}, {403, 0.3}};
    for (const Fall& fall : faelle) {
        // No case expects -1, so an output left unwritten fails the comparison.
        double w = -1;
        f.Lichtwert(fall.lambda, &w);
        EXPECT_DOUBLE_EQ(w, fall.erwartet) << fall.lambda;
    }
    // Too few values for the grid, or a grid of no step: refused, unchanged.
    EXPECT_EQ(f.SetzeLichtSpektrum(Werte({1, 2}), 400, 700, 10), -1);
    EXPECT_EQ(f.SetzeFilterSpektrum(Werte({1, 2}), 400, 410, 0), -1);
    // The light still answers 900 at its last wavelength, as the first spectrum does.
    double w = 0;
    f.Lichtwert(700, &w);
    EXPECT_DOUBLE_EQ(w, 900);
}

TEST(FarbmanagementSpektren, WavelengthExponentScalesTheSensitivities)
{
    RalixFarbmanagementInterface1 f;
    FarbTripelVektor rgb(0);
    Tripel(rgb, std::vector<FarbTripel>(31, FarbTripel(2, 4, 6)));
    EXPECT_EQ(f.SetzeRGBSpektrum(rgb, 400, 700, 10), 31);
    struct Fall {
        int e;
        double faktor;
    };
    // The expected factor is (600/400)^e, 400 being the first wavelength of the grid. One facade
    // serves all the cases, so the exponent has to act on the original values: if the factors
    // piled up, -1 after 1 would give 1 instead of 2/3.
    for (const Fall fall : {Fall{0, 1.0}, Fall{1, 1.5}, Fall{-1, 2.0 / 3.0}, Fall{2, 2.25}}) {
        f.SetzeWellenlaengenExponent(fall.e);
        double r = 0, g = 0, b = 0;
        f.RGBEmpfindlichkeit(600, &r, &g, &b);
        EXPECT_NEAR(r, 2 * fall.faktor, 1e-12) << fall.e;
        EXPECT_NEAR(b, 6 * fall.faktor, 1e-12) << fall.e;
    }
}

TEST(FarbmanagementSpektren, ChartTypeFollowsLayoutRowsAndPatchCount)
{
    std::vector<std::vector<int>> felder(24, {5000, 5000, 5000});
    OwnedI2Matrix tafel = Tafel(500, 10, felder);
    // Both layouts hold 24 patches and differ in the number of rows. Four rows turn the type into
    // 3, while six leave the 7 set beforehand, which is why the type starts at a value other than
    // 3.
    for (const auto& [zeilen, typ] : {std::pair{4, 3}, std::pair{6, 7}}) {
        RalixFarbmanagementInterface1 f;
        f.Tafeltyp = 7;
        f.SetzeLichtSpektrum(Werte({1, 1, 1}), 500, 520, 10);
        FarbTripelVektor cmf(0);
        Tripel(cmf, {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}});
        f.SetzeNormspektralwerte(cmf, 500, 520, 10);
        // The second argument is the number of rows, the third the reference patch, which has to
        // come back unchanged in Referenzfeld.
        f.SetzeTafelSpektren(*tafel, zeilen, 5);
        f.BerechneXYZVektor();
        EXPECT_EQ(f.Tafeltyp, typ) << zeilen;
        EXPECT_EQ(f.Referenzfeld, 5);
        ASSERT_EQ(f.XYZVektor.anzahl, 24);
        // Three wavelengths, each with light 1, observer value 3 and reflectance 5000 * 0.0001 =
        // 0.5, sum to 4.5 for the last patch.
        EXPECT_NEAR(f.XYZVektor.Wert(23).v[2], 3 * 3 * 0.5, 1e-12);
    }
}

TEST(FarbmanagementSpektren, ChannelwiseNormalisationEqualisesSums)
{
    RalixFarbmanagementInterface1 f;
    // The noise list is filled first to show that normalising a caller's list does not rescale the
    // facade's own noise.
    Tripel(f.RauschVektor, {{1, 1, 1}});
    FarbTripelVektor liste(0);
    Tripel(liste, {{1, 2, 3}, {3, 2, 1}});
    // The channels sum to 4 each, so one factor serves them all: 1023 / 3 = 341 turns the first
    // entry into 341, 682, 1023.
    EXPECT_EQ(f.NormiereKanalweise(liste), 0);
    double summe[3] = {}, groesster = 0;
    for (int i = 0; i < 2; ++i)
        for (int c = 0; c < 3; ++c) {
            summe[c] += liste.Wert(i).v[c];
            groesster = std::max(groesster, liste.Wert(i).v[c]);
        }
    EXPECT_NEAR(summe[0], summe[1], 1e-9);
    EXPECT_NEAR(summe[2], summe[1], 1e-9);
    EXPECT_DOUBLE_EQ(groesster, 1023);
    EXPECT_DOUBLE_EQ(f.RauschVektor.Wert(0).v[0], 1.0);

    // A channel without light: refused, the list as it was.
    Tripel(liste, {{1, 0, 3}, {3, 0, 1}});
    EXPECT_EQ(f.NormiereKanalweise(liste), -1);
    EXPECT_EQ(f.NormiereGlobal(liste), 0);
    // The largest value is 3, so 1 becomes 341. This also proves that the refused call before it
    // had not scaled the list already.
    EXPECT_DOUBLE_EQ(liste.Wert(0).v[0], 341);
    Tripel(liste, {{0, 0, 0}});
    // An all-black list has no maximum to divide by.
    EXPECT_EQ(f.NormiereGlobal(liste), -1);
    Tripel(f.RGBVektor, {{1, 0, 3}});
    // The variant working on the facade's own RGB list refuses the dark green channel in the same
    // way and leaves blue at 3.
    EXPECT_EQ(f.NormiereRGBVektorKanalweise(), -1);
    EXPECT_DOUBLE_EQ(f.RGBVektor.Wert(0).v[2], 3);
}

// Camera values computed from spectra, normalised to full scale, with shot
// noise; the sensitivities estimated back from them reproduce the values.
class FarbmanagementChart : public ::testing::Test {
protected:
    // Twelve patches against four wavelengths leave more equations than unknowns per channel,
    // which the estimation needs. The seed is fixed, but the distribution's values may differ
    // between standard libraries, so no test relies on particular reflectances.
    void SetUp() override
    {
        std::mt19937 zufall(7);
        std::uniform_int_distribution<int> rho(500, 9500);
        std::vector<std::vector<int>> felder(12, std::vector<int>(4));
        for (auto& feld : felder)
            for (int& r : feld)
                r = rho(zufall);
        tafel = Tafel(400, 10, felder);
        f.SetzeTafelSpektren(*tafel, 3, 0);
        f.SetzeLichtSpektrum(Werte({100, 120, 140, 160}), 400, 430, 10);
        f.SetzeFilterSpektrum(Werte({1, 0.9, 0.8, 0.7}), 400, 430, 10);
        FarbTripelVektor rgb(0);
        Tripel(rgb, {{0.1, 0.5, 0.9}, {0.2, 0.9, 0.6}, {0.6, 0.7, 0.2}, {0.9, 0.3, 0.1}});
        f.SetzeRGBSpektrum(rgb, 400, 430, 10);
    }
    RalixFarbmanagementInterface1 f;
    // Kept as a member because a test recomputes a camera value from the raw reflectances.
    OwnedI2Matrix tafel;
};

TEST_F(FarbmanagementChart, GlobalNormalisationReportsTheFormerMaximum)
{
    double m = 0;
    // Red of the first patch before any scaling.
    double r = 0;
    // Repeats by hand the sum of reflectance, light, filter and sensitivity. Row 0 holds the four
    // wavelengths, so the first patch starts at index 4.
    for (int c = 0; c < 4; ++c) {
        double L = 0, F = 0, s = 0;
        f.Lichtwert(400 + 10 * c, &L);
        f.Filterwert(400 + 10 * c, &F);
        f.RGBEmpfindlichkeit(400 + 10 * c, &s, nullptr, nullptr);
        r += tafel->data[4 + c] * 0.0001 * L * F * s;
    }
    f.BerechneRGBVektor(1);
    double groesster = 0, ziel = 0;
    f.HoleRGBNormierung(&groesster, &ziel);
    EXPECT_DOUBLE_EQ(ziel, 1023);
    for (int i = 0; i < f.RGBVektor.anzahl; ++i)
        for (double v : f.RGBVektor.Wert(i).v)
            m = std::max(m, v);
    EXPECT_DOUBLE_EQ(m, 1023);
    // The reported former maximum is the divisor: the hand sum times 1023 / groesster has to equal
    // the stored value.
    EXPECT_NEAR(f.RGBVektor.Wert(0).v[0], r * 1023 / groesster, 1e-9);
    // The spread grows with the root of the scale.
    EXPECT_NEAR(f.RauschVektor.Wert(0).v[0], std::sqrt(r) * std::sqrt(1023 / groesster), 1e-9);
}

TEST_F(FarbmanagementChart, EstimatedSensitivitiesReproduceTheChart)
{
    f.BerechneRGBVektor(1);
    // The copy is needed because the second BerechneRGBVektor overwrites the facade's list with
    // values from the estimated sensitivities.
    FarbTripelVektor gemessen(0);
    f.HoleRGBVektor(gemessen);
    ASSERT_EQ(f.SchaetzeRGBSpektrum(), 0);
    int start = 0, ende = 0, schritt = 0;
    FarbTripelVektor s(0);
    EXPECT_EQ(f.HoleRGBSpektrum(s, &start, &ende, &schritt), 4);
    EXPECT_EQ(start, 400);
    EXPECT_EQ(ende, 430);
    EXPECT_EQ(schritt, 10);
    f.BerechneRGBVektor(1);
    for (int i = 0; i < 12; ++i)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(f.RGBVektor.Wert(i).v[c], gemessen.Wert(i).v[c], 0.5) << i << " " << c;
}

TEST_F(FarbmanagementChart, EstimationRefusesMismatchAndTooFewPatches)
{
    FarbTripelVektor vorher(0);
    f.HoleRGBSpektrum(vorher, nullptr, nullptr, nullptr);
    // Eleven camera values face twelve chart patches, so they cannot be paired.
    Tripel(f.RGBVektor, std::vector<FarbTripel>(11, FarbTripel(500, 500, 500)));
    EXPECT_EQ(f.SchaetzeRGBSpektrum(), -1);

    // 24 patches at 31 wavelengths: fewer patches than unknowns.
    std::vector<std::vector<int>> felder(24, std::vector<int>(31));
    std::mt19937 zufall(3);
    for (auto& feld : felder)
        for (int& r : feld)
            r = std::uniform_int_distribution<int>(500, 9500)(zufall);
    OwnedI2Matrix gross = Tafel(400, 10, felder);
    f.SetzeTafelSpektren(*gross, 4, 0);
    std::vector<FarbTripel> rgb;
    // Three differently running channels between 100 and 951 keep the values plausible, so the
    // refusal comes from the patch count.
    for (int i = 0; i < 24; ++i)
        rgb.emplace_back(100 + 37 * i, 900 - 29 * i, 300 + (i * 53) % 500);
    Tripel(f.RGBVektor, rgb);
    EXPECT_EQ(f.SchaetzeRGBSpektrum(), -2);
    FarbTripelVektor nachher(0);
    f.HoleRGBSpektrum(nachher, nullptr, nullptr, nullptr);
    ASSERT_EQ(nachher.anzahl, vorher.anzahl);
    for (int i = 0; i < vorher.anzahl; ++i)
        EXPECT_EQ(nachher.Wert(i).v[1], vorher.Wert(i).v[1]);
}

TEST(FarbmanagementSpektren, ChartVectorsAndProductsKeepTheirCounts)
{
    RalixFarbmanagementInterface1 f;
    FarbTripelVektor xyz(0);
    Tripel(xyz, {{1, 2, 3}, {4, 5, 6}});
    // The last three arguments are the identifier, the chart type and the reference patch, in the
    // order in which they are read back.
    EXPECT_EQ(f.SetzeXYZVektorMitKennung(xyz, 9, 2, 1), 2);
    int kennung = 0, typ = 0, ref = 0;
    FarbTripelVektor aus(0);
    EXPECT_EQ(f.HoleXYZVektorMitKennung(aus, &kennung, &typ, &ref), 2);
    EXPECT_EQ(std::vector<int>({kennung, typ, ref}), std::vector<int>({9, 2, 1}));
    EXPECT_EQ(f.SetzeXYZVektor240(xyz), 2);
    f.HoleXYZVektor(aus, &typ, &ref);
    // The 240 variant takes no type or reference and sets 1 and 113 itself, even for a list of two
    // entries.
    EXPECT_EQ(std::vector<int>({typ, ref}), std::vector<int>({1, 113}));
    // The caller's list is filled, not grown, and never past our entries.
    FarbTripelVektor drei(0);
    Tripel(drei, {{0, 0, 0}, {0, 0, 0}, {7, 7, 7}});
    EXPECT_EQ(f.KopiereXYZVektor(drei), 2);
    EXPECT_EQ(drei.Wert(1).v[2], 6);
    EXPECT_EQ(drei.Wert(2).v[2], 7);

    // Light times observer gives (1, 1, 1), (0, 4, 2) and (3, 3, 3), summing to X 4, Y 8, Z 6. The
    // white divides by Y, giving 0.5 and 0.75; the scaled sum doubles Y to 16.
    f.SetzeLichtSpektrum(Werte({1, 2, 3}), 500, 520, 10);
    FarbTripelVektor cmf(0);
    Tripel(cmf, {{1, 1, 1}, {0, 2, 1}, {1, 1, 1}});
    f.SetzeNormspektralwerte(cmf, 500, 520, 10);
    FarbTripelVektor p(0);
    EXPECT_EQ(f.LichtXYZProdukteListe(p), 3);
    FarbTripel w;
    f.LichtXYZWeiss(w);
    EXPECT_DOUBLE_EQ(w.v[0], 4.0 / 8.0);
    EXPECT_DOUBLE_EQ(w.v[2], 6.0 / 8.0);
    f.SetzeLichtSkalierung(2);
    f.LichtXYZSummeSkaliert(w);
    EXPECT_DOUBLE_EQ(w.v[1], 16);
    // Without sensitivities there is no green to divide by.
    f.LichtRGBWeiss(w);
    // In place of a division by zero the answer is an even third.
    EXPECT_DOUBLE_EQ(w.v[1], 1.0 / 3.0);
}

} // namespace
