/*
 * Runs the fixed-pattern calibration of the commissioning interface on small synthetic frames and
 * checks results computed by hand. A run keeps its state in one interface object and follows a
 * fixed order: start with a number of levels, add a frame per level, capture the profiles, smooth
 * them, fit the coefficients, normalise the gains. After that, correction values are read out or
 * applied to pictures. The remaining tests cover the refusals, the pictures drawn from the
 * profiles, the residual pattern, and the behaviour when memory runs out.
 */
#include "CBildInfo.h"
#include "SpeicherFehler.h"
#include "TestSupport.h"
#include "TovKameraInbetriebnahmeInterface1.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using testsupport::Flat;
using testsupport::Image;
using testsupport::Mosaic;

namespace {

// Owns one interface object per test, so no calibration state carries over between tests. The
// arrow reaches the interface itself, the dot reaches the helpers below.
struct Kalibrierung {
    std::unique_ptr<TovKameraInbetriebnahmeInterface1> f{ErzeugeTovKameraInbetriebnahmeInterface1()};
    TovKameraInbetriebnahmeInterface1* operator->() { return f.get(); }

    // Changes one of the nine values of parameter set 1000 by reading all, replacing one and
    // writing all back, so the other eight keep their values. The tests call it before
    // FpnKalibrierungStarten.
    void Setze(int index, int wert)
    {
        int v[9];
        EXPECT_EQ(0, f->HolePrmWerte(1000, v, nullptr));
        v[index] = wert;
        EXPECT_EQ(0, f->SetzePrmWerte(1000, v, nullptr));
    }

    // One level from one frame, both profiles captured.
    void Stufe(Image& frame, int phase = 0)
    {
        CI2Matrix v = frame.view();
        // A failed ASSERT leaves only this helper, not the calling test, which then goes on with
        // an incomplete level.
        ASSERT_EQ(f->FpnBildHinzufuegen(phase, &v), 0);
        ASSERT_EQ(f->SpaltenProfilErfassen(), 0);
        ASSERT_EQ(f->ZeilenProfilErfassen(), 0);
    }

    // Copies out the raw column profiles: one row per level, followed by two rows that
    // SpaltenKoeffizientenBild fills. One level therefore gives 3 rows, two levels give 4.
    Image SpaltenProfile()
    {
        int g[2];
        EXPECT_EQ(0, f->SpaltenProfilbildGroesse(g));
        Image b(g[0], g[1]);
        CI2Matrix v = b.view();
        EXPECT_EQ(f->HoleSpaltenProfilbild(&v), 0);
        return b;
    }

    // Smoothed profiles have the size of the raw ones, so the raw size query serves for both
    // directions.
    Image GlatteProfile(bool spalten)
    {
        int g[2];
        EXPECT_EQ(0, spalten ? f->SpaltenProfilbildGroesse(g) : f->ZeilenProfilbildGroesse(g));
        Image b(g[0], g[1]);
        CI2Matrix v = b.view();
        EXPECT_EQ(spalten ? f->HoleGeglaettetesSpaltenProfilbild(&v) : f->HoleGeglaettetesZeilenProfilbild(&v), 0);
        return b;
    }

    // The row profiles lie transposed: one column per level plus two more, with the sensor row as
    // row index.
    Image ZeilenProfile()
    {
        int g[2];
        EXPECT_EQ(0, f->ZeilenProfilbildGroesse(g));
        Image b(g[0], g[1]);
        CI2Matrix v = b.view();
        EXPECT_EQ(f->HoleZeilenProfilbild(&v), 0);
        return b;
    }

    // Fetches one correction value per sensor column; the mean picture's width g[1] gives both the
    // capacity and the expected count.
    std::vector<int> Spaltenwerte()
    {
        int g[2];
        EXPECT_EQ(0, f->MittelbildGroesse(g));
        std::vector<int> w(static_cast<std::size_t>(g[1]));
        int n = 0;
        EXPECT_EQ(f->HoleSpaltenKorrekturwerte(g[1], &n, w.data()), 0);
        EXPECT_EQ(n, g[1]);
        return w;
    }
};

// Flat frame at `level` whose column c carries level * (1 + gain[c]) on
// every sample, so that its green profile deviates by exactly that gain.
Image SpaltenGain(int rows, int columns, int level, const std::vector<std::pair<int, double>>& gains)
{
    Image img = Flat(rows, columns, uint16_t(level));
    // Rounding matters because a product such as 1000 * 1.1 need not be exact in floating point.
    // The level must also be high enough for the gain to show: -0.0001 at 10000 is a single count,
    // 9999.
    for (const auto& [c, g] : gains)
        testsupport::PlantColumn(img, c, uint16_t(std::lround(level * (1.0 + g))));
    return img;
}

} // namespace

TEST(FpnKalibrierung, ProfilesTakeTheGreenSitesOfEveryPhase)
{
    // Four different levels, so that a profile value tells which mosaic site it came from; only
    // 400 and 600 are green.
    const int levels[4] = {100, 400, 600, 900};
    for (int phase = 0; phase < 4; ++phase) {
        Kalibrierung k;
        EXPECT_EQ(0, k->FpnKalibrierungStarten(1));
        Image frame = Mosaic(8, 12, levels, phase);
        k.Stufe(frame, phase);
        const Image spalten = k.SpaltenProfile();
        const Image zeilen = k.ZeilenProfile();
        ASSERT_EQ(spalten.rows, 3);
        ASSERT_EQ(zeilen.columns, 3);
        for (int c = 0; c < 12; ++c) {
            // Green is phase 1 where the column parity flips the phase's
            // column bit, phase 2 where it does not.
            const int gruen = ((phase ^ c) & 1) ? levels[1] : levels[2];
            // In phase 0, column 0 expects 600 and column 1 expects 400.
            EXPECT_EQ(spalten.at(0, c), gruen) << "phase " << phase << " column " << c;
        }
        for (int r = 0; r < 8; ++r) {
            // For rows the phase's upper bit decides: in phase 0, row 0 expects 400 and row 1
            // expects 600, the reverse of the columns.
            const int gruen = (((phase >> 1) ^ r) & 1) ? levels[2] : levels[1];
            EXPECT_EQ(zeilen.at(r, 0), gruen) << "phase " << phase << " row " << r;
        }
    }
}

TEST(FpnKalibrierung, ColumnGainsNormaliseToTheLargest)
{
    Kalibrierung k;
    // A limit that lets the coefficients show the normalised gains.
    k.Setze(7, 1 << 30);
    EXPECT_EQ(0, k->FpnKalibrierungStarten(2));
    for (int level : {1000, 2000}) {
        // The planted columns stand alone, so smoothing removes them and the plain level remains
        // as the reference for each gain.
        Image frame = SpaltenGain(8, 64, level, {{10, 0.1}, {20, 0.3}, {30, 0.2}});
        k.Stufe(frame);
    }
    ASSERT_EQ(k->SpaltenProfileGlaetten(), 0);
    ASSERT_EQ(k->SpaltenKoeffizientenBerechnen(0), 0);
    // With m as the largest gain, each gain g becomes (g - m) / (1 - m). Here m = 0.3, so 0.1
    // turns into -0.2 / 0.7 = -2/7, and an untouched column with gain 0 into -3/7.
    ASSERT_EQ(k->SpaltenGainNormieren(), 0);
    const std::vector<int> w = k.Spaltenwerte();
    // -q(g) with q = 2^20 g truncated: {-2/7, 0, -1/7}, -3/7 for the rest.
    EXPECT_EQ(w[10], 299593);
    EXPECT_EQ(w[20], 0);
    EXPECT_EQ(w[30], 149796);
    EXPECT_EQ(w[40], 449389);
}

TEST(FpnKalibrierung, NonPositiveGainsStayAsTheyAre)
{
    Kalibrierung k;
    k.Setze(7, 1 << 30);
    EXPECT_EQ(0, k->FpnKalibrierungStarten(1));
    Image frame = SpaltenGain(8, 64, 10000, {{12, -0.1}});
    k.Stufe(frame);
    EXPECT_EQ(0, k->SpaltenProfileGlaetten());
    EXPECT_EQ(0, k->SpaltenKoeffizientenBerechnen(0));
    // The largest gain here is 0, from the untouched columns. The call still answers 0 and -0.1
    // stays: 0.1 * 2^20 = 104857.6, cut to 104857.
    EXPECT_EQ(k->SpaltenGainNormieren(), 0);
    const std::vector<int> w = k.Spaltenwerte();
    EXPECT_EQ(w[12], 104857);
    EXPECT_EQ(w[13], 0);
}

TEST(FpnKalibrierung, FixedPointCoefficientsAndCorrections)
{
    Kalibrierung k;
    // The coefficient limit keeps its default in this test, which is what makes the cut at column
    // 20 visible.
    EXPECT_EQ(0, k->FpnKalibrierungStarten(1));
    // Gains -0.0001 at column 10 and -0.001 at column 20, 0 elsewhere.
    Image frame = SpaltenGain(8, 64, 10000, {{10, -0.0001}, {20, -0.001}});
    k.Stufe(frame);
    EXPECT_EQ(0, k->SpaltenProfileGlaetten());
    EXPECT_EQ(0, k->SpaltenKoeffizientenBerechnen(0));
    EXPECT_EQ(0, k->SpaltenGainNormieren());
    const std::vector<int> w = k.Spaltenwerte();
    // 0.0001 * 2^20 = 104.86 is cut to 104. At column 20, 0.001 * 2^20 = 1048.6 exceeds the limit
    // and comes out as 255.
    EXPECT_EQ(w[10], 104);
    EXPECT_EQ(w[20], 255);
    EXPECT_EQ(w[11], 0);

    // The announced capacity of 63 is one short of the 64 values. The refusal has to come before
    // any write, since the array really holds 8, and the count must stay at -1.
    int klein[8];
    int n = -1;
    EXPECT_EQ(k->HoleSpaltenKorrekturwerte(63, &n, klein), 2);
    EXPECT_EQ(n, -1);

    // Q = -104: 1000 - ((-104 * 1000) >> 20) = 1001; Q = -255 likewise.
    Image bild = Flat(8, 64, 1000);
    CI2Matrix v = bild.view();
    ASSERT_EQ(k->SpaltenKorrekturFix(&v), 0);
    // The right shift rounds a negative product down, so -104000 >> 20 and -255000 >> 20 both give
    // -1 and raise the sample by one.
    EXPECT_EQ(bild.at(3, 10), 1001);
    EXPECT_EQ(bild.at(3, 20), 1001);
    EXPECT_EQ(bild.at(3, 11), 1000);

    // In floating point: 60000 - int(60000 * -0.001 + 0.5) = 60059.
    Image hell = Flat(2, 64, 60000);
    CI2Matrix vh = hell.view();
    ASSERT_EQ(k->SpaltenKorrektur(&vh), 0);
    // The floating-point path uses the gain without the limit; 255 / 2^20 would add only about 15
    // here. The cast cuts -59.5 towards zero to -59, hence 60059 and not 60060. Column 10 likewise
    // gives -5.5, cut to -5.
    EXPECT_EQ(hell.at(1, 20), 60059);
    EXPECT_EQ(hell.at(1, 10), 60005);
    EXPECT_EQ(hell.at(1, 11), 60000);

    // A width other than the calibrated 64 is answered with 3 by both corrections, and the picture
    // stays untouched.
    Image falsch = Flat(8, 62, 1000);
    CI2Matrix vf = falsch.view();
    EXPECT_EQ(k->SpaltenKorrekturFix(&vf), 3);
    EXPECT_EQ(k->SpaltenKorrektur(&vf), 3);
    EXPECT_EQ(falsch.at(0, 0), 1000);
}

TEST(FpnKalibrierung, RowGainsIgnoreTheMarginsWhenNormalising)
{
    Kalibrierung k;
    k.Setze(7, 1 << 30);
    EXPECT_EQ(0, k->FpnKalibrierungStarten(1));
    // Rows 2 (inside the top margin of 4) and 30 carry gains 0.5 and 0.2;
    // the largest gain inside the margins is 0.2.
    Image frame = Flat(40, 16, 1000);
    testsupport::PlantRow(frame, 2, 1500);
    testsupport::PlantRow(frame, 30, 1200);
    k.Stufe(frame);
    ASSERT_EQ(k->ZeilenProfileGlaetten(), 0);
    ASSERT_EQ(k->ZeilenKoeffizientenBerechnen(0), 0);
    ASSERT_EQ(k->ZeilenGainNormieren(), 0);
    std::vector<int> w(40);
    int n = 0;
    ASSERT_EQ(k->HoleZeilenKorrekturwerte(40, &n, w.data()), 0);
    EXPECT_EQ(n, 40);
    // Row 30 holds the largest gain inside the margins, so it normalises to (0.2 - 0.2) / 0.8 = 0.
    EXPECT_EQ(w[30], 0);
    // (0.5 - 0.2) / 0.8 > 0 gives no coefficient; (0 - 0.2) / 0.8 = -0.25.
    EXPECT_EQ(w[2], 0);
    EXPECT_EQ(w[10], 262144);

    // Eight rows cannot hold margins of four and four.
    Kalibrierung klein;
    EXPECT_EQ(0, klein->FpnKalibrierungStarten(1));
    Image acht = Flat(8, 16, 1000);
    klein.Stufe(acht);
    // The fit answers 0 although no smoothing ran before it, so the refusal below comes from the
    // normalising alone.
    EXPECT_EQ(0, klein->ZeilenKoeffizientenBerechnen(0));
    EXPECT_EQ(klein->ZeilenGainNormieren(), 1);
}

TEST(FpnKalibrierung, LevelsPhaseAndMean)
{
    Kalibrierung k;
    ASSERT_EQ(k->FpnKalibrierungStarten(2), 0);
    Image a = Flat(4, 8, 100), b = Flat(4, 8, 100), c = Flat(4, 8, 103);
    CI2Matrix va = a.view(), vb = b.view(), vc = c.view();
    // FpnBildHinzufuegen opens a level with its first frame; FpnBildMitteln averages further
    // frames into the level that is open.
    ASSERT_EQ(k->FpnBildHinzufuegen(0, &va), 0);
    ASSERT_EQ(k->FpnBildMitteln(&vb), 0);
    ASSERT_EQ(k->FpnBildMitteln(&vc), 0);
    // A frame of another size is refused and does not count.
    Image fremd = Flat(4, 6, 5000);
    CI2Matrix vf = fremd.view();
    EXPECT_EQ(k->FpnBildMitteln(&vf), 3);
    Image mittel(4, 8);
    CI2Matrix vm = mittel.view();
    ASSERT_EQ(k->HoleMittelbild(&vm), 0);
    // (100 + 1 + 100) / 2 = 100, then (103 + 1 + 2 * 100) / 3 = 101.
    EXPECT_EQ(mittel.at(2, 5), 101);
    ASSERT_EQ(k->SpaltenProfilErfassen(), 0);

    // Another phase: refused, the level stays.
    Image d = Flat(4, 8, 2000);
    CI2Matrix vd = d.view();
    EXPECT_EQ(k->FpnBildHinzufuegen(1, &vd), 2);
    ASSERT_EQ(k->SpaltenProfilErfassen(), 0);
    // Capturing again rewrote row 0. Row 1 is still 0, which shows that the refused frame did not
    // open the second level.
    EXPECT_EQ(k.SpaltenProfile().at(1, 0), 0);

    ASSERT_EQ(k->FpnBildHinzufuegen(0, &vd), 0);
    ASSERT_EQ(k->SpaltenProfilErfassen(), 0);
    // Beyond the last level the last level is taken again.
    Image e = Flat(4, 8, 3000);
    CI2Matrix ve = e.view();
    ASSERT_EQ(k->FpnBildHinzufuegen(0, &ve), 0);
    ASSERT_EQ(k->SpaltenProfilErfassen(), 0);
    const Image profile = k.SpaltenProfile();
    EXPECT_EQ(profile.at(0, 3), 101);
    // The third frame replaced the 2000 of the second level. Row 2 stays 0, so nothing spilled
    // into the rows behind the levels.
    EXPECT_EQ(profile.at(1, 3), 3000);
    EXPECT_EQ(profile.at(2, 3), 0);
}

TEST(FpnKalibrierung, NoiseModelAndCoefficientPictures)
{
    Kalibrierung k;
    k.Setze(5, 1);
    EXPECT_EQ(0, k->FpnKalibrierungStarten(2));
    // Column 10: raw 50 against smooth 60; column 20: raw 0 against 5000 at
    // the second level. Column 30 follows y = 0.1 x + 5.
    Image eins = Flat(4, 64, 60);
    testsupport::PlantColumn(eins, 10, 50);
    // The model describes raw minus smooth against smooth: 71 - 60 = 11 = 0.1 * 60 + 5, and at the
    // second level 5505 - 5000 = 505 = 0.1 * 5000 + 5.
    testsupport::PlantColumn(eins, 30, 71);
    k.Stufe(eins);
    Image zwei = Flat(4, 64, 5000);
    testsupport::PlantColumn(zwei, 20, 0);
    testsupport::PlantColumn(zwei, 30, 5505);
    k.Stufe(zwei);
    ASSERT_EQ(k->SpaltenProfileGlaetten(), 0);

    Image rauschen(4, 64);
    CI2Matrix vr = rauschen.view();
    ASSERT_EQ(k->SpaltenRauschbild(&vr), 0);
    // The noise picture shows raw minus smooth around 4096: 50 - 60 + 4096 = 4086. At column 20, 0
    // - 5000 + 4096 is negative and is held at 0.
    EXPECT_EQ(rauschen.at(0, 10), 4086);
    EXPECT_EQ(rauschen.at(1, 20), 0);
    EXPECT_EQ(rauschen.at(0, 11), 4096);

    // Argument 1 makes the fit yield an offset besides the gain, which column 30 needs for its 5.
    ASSERT_EQ(k->SpaltenKoeffizientenBerechnen(1), 0);
    Image modell(4, 64);
    CI2Matrix vmod = modell.view();
    ASSERT_EQ(k->SpaltenModellbild(&vmod), 0);
    // int(60 * 0.1 + 5 + 4096 + 0.5) and int(5000 * 0.1 + 5 + 4096 + 0.5),
    // then the full-scale line 65535 * 0.1 + 5 + 4096 + 0.5, which lies on
    // an integer and may fall either side with the fit's last bit.
    EXPECT_EQ(modell.at(0, 30), 4107);
    EXPECT_EQ(modell.at(1, 30), 4601);
    EXPECT_NEAR(modell.at(2, 30), 10655, 1);
    EXPECT_EQ(modell.at(3, 30), 4096);
    ASSERT_EQ(k->SpaltenGainModellbild(&vmod), 0);
    // Without the offset the same point is int(5000 * 0.1 + 4096 + 0.5) = 4596, five below the
    // full model.
    EXPECT_EQ(modell.at(1, 30), 4596);

    // Writes the coefficients into the two rows behind the levels of the raw profile picture, so
    // they are read back through SpaltenProfile.
    ASSERT_EQ(k->SpaltenKoeffizientenBild(), 0);
    const Image profile = k.SpaltenProfile();
    // G = |int(2^20 * 0.1)| and O = 2^20 + int(2 * 5), low 16 bits each
    // (the fitted offset may end a last bit below 5).
    EXPECT_EQ(profile.at(2, 30), uint16_t(104857));
    EXPECT_NEAR(profile.at(3, 30), 10, 1);
    EXPECT_EQ(profile.at(2, 31), 0);

    Image falsch(4, 62);
    CI2Matrix vf = falsch.view();
    EXPECT_EQ(k->SpaltenRauschbild(&vf), 3);
    EXPECT_EQ(k->SpaltenModellbild(&vf), 3);
    EXPECT_EQ(k->HoleGeglaettetesSpaltenProfilbild(&vf), 3);
}

TEST(FpnKalibrierung, ResidualPatternOfProfiles)
{
    Kalibrierung k;
    std::vector<int> a(20, 500), b(20, 700);
    CBildInfo info;
    // Needs no started calibration. Both profiles are overwritten with their differences, and the
    // statistics run over the two together, hence 40 values.
    ASSERT_EQ(k->ProfilDifferenz(20, a.data(), b.data(), &info), 0);
    EXPECT_EQ(a, std::vector<int>(20, 0));
    EXPECT_EQ(b, std::vector<int>(20, 0));
    EXPECT_EQ(info.anzahl, 40);
    EXPECT_EQ(info.mittelwert, 0.0);
    EXPECT_EQ(info.standardabweichung, 0.0);

    // One bright green column in an image stands out of its median.
    Image bild = Flat(8, 64, 1000);
    testsupport::PlantColumn(bild, 17, 1300);
    CI2Matrix v = bild.view();
    ASSERT_EQ(k->SpaltenProfilDifferenz(&v, &info), 0);
    EXPECT_EQ(info.anzahl, 64);
    EXPECT_EQ(info.maximum, 300);
    // The position counts column pairs: 17 / 2 = 8.
    EXPECT_EQ(info.maximumSpalte, 8);
    ASSERT_EQ(k->ZeilenProfilDifferenz(&v, &info), 0);
    EXPECT_EQ(info.anzahl, 8);
    // The bright column touches green only in rows of one parity, and equally in each of them, so
    // no row stands out among its own kind.
    EXPECT_EQ(info.maximum, 0);
}

TEST(FpnKalibrierung, RefusesWhatItCannotUse)
{
    Kalibrierung k;
    EXPECT_EQ(k->SpaltenProfilErfassen(), 1);
    EXPECT_EQ(k->ZeilenProfileGlaetten(), 1);
    EXPECT_EQ(k->SpaltenKoeffizientenBerechnen(0), 1);
    EXPECT_EQ(k->SpaltenGainNormieren(), 1);
    EXPECT_EQ(k->SpaltenKoeffizientenBild(), 1);
    // Zero levels are refused and leave the calibration unstarted, which is why the valid frame
    // below is still answered with 1.
    EXPECT_EQ(k->FpnKalibrierungStarten(0), 1);
    Image frame = Flat(4, 8, 100);
    CI2Matrix v = frame.view();
    EXPECT_EQ(k->FpnBildHinzufuegen(0, &v), 1);
    ASSERT_EQ(k->FpnKalibrierungStarten(1), 0);
    // Profiles pair rows and columns: odd sizes would read past the frame.
    Image odd = Flat(5, 8, 100);
    CI2Matrix vo = odd.view();
    EXPECT_EQ(k->FpnBildHinzufuegen(0, &vo), 3);
    // The first accepted frame fixes the size; the wider one after it is refused with 3.
    ASSERT_EQ(k->FpnBildHinzufuegen(0, &v), 0);
    Image other = Flat(4, 10, 100);
    CI2Matrix vx = other.view();
    EXPECT_EQ(k->FpnBildHinzufuegen(0, &vx), 3);
}

// The smoothing's window buffers failing one after the other: the
// smoothing answers 2 with the smooth profiles as they were, where it
// answered 0 with the raw profile in their place, and the gains were fitted
// to a profile never smoothed. The residual pattern likewise keeps the
// caller's profiles.
TEST(FpnKalibrierung, ASmoothingWithoutMemoryAnswersTwoAndChangesNothing)
{
    // Builds the same captured but unsmoothed calibration each time, so every failure run starts
    // from a state equal to the reference run.
    auto bereit = [] {
        auto k = std::make_unique<Kalibrierung>();
        k->Setze(3, 5);
        EXPECT_EQ((*k)->FpnKalibrierungStarten(2), 0);
        for (int level : {800, 1600}) {
            Image frame = SpaltenGain(16, 32, level, {{6, 0.05}, {13, -0.04}});
            // Every fifth row gets an uneven pattern of 0, 40 and 80 above the level, so that
            // smoothing has something to change in both directions.
            for (int r = 0; r < frame.rows; r += 5)
                for (int c = 0; c < frame.columns; ++c)
                    frame.at(r, c) = uint16_t(level + 40 * ((r + c) % 3));
            k->Stufe(frame);
        }
        return k;
    };
    for (const bool spalten : {true, false}) {
        SCOPED_TRACE(spalten ? "columns" : "rows");
        auto glaetten = [&](Kalibrierung& k) {
            return spalten ? k->SpaltenProfileGlaetten() : k->ZeilenProfileGlaetten();
        };
        auto ohne = bereit();
        const Image vorher = ohne->GlatteProfile(spalten);
        long n = 0;
        {
            // With LONG_MAX no allocation fails; this run only counts how many the smoothing
            // makes. The count is taken before the scope ends.
            const speicherfehler::Scharf zaehlen(LONG_MAX, true);
            ASSERT_EQ(glaetten(*ohne), 0);
            n = speicherfehler::Gezaehlt();
        }
        const Image geglaettet = ohne->GlatteProfile(spalten);
        // If smoothing changed nothing, the comparisons below could not tell an untouched profile
        // from a smoothed one.
        ASSERT_NE(geglaettet.samples, vorher.samples);
        for (long k = 0; k < n; ++k) {
            SCOPED_TRACE(k);
            auto mit = bereit();
            int code = -1;
            {
                // Fails allocation k of the smoothing. The scope closes before the profile is
                // fetched, so the checks themselves run with memory available.
                const speicherfehler::Scharf scharf(k, true);
                code = glaetten(*mit);
            }
            const Image danach = mit->GlatteProfile(spalten);
            // A lost allocation may still end in success, but then the result must equal the
            // reference in full.
            if (code == 0) {
                EXPECT_EQ(danach.samples, geglaettet.samples);
            } else {
                EXPECT_EQ(code, 2);
                EXPECT_EQ(danach.samples, vorher.samples);
                // A retry on the same object must reach the reference result, so the failure left
                // no damaged state behind.
                EXPECT_EQ(glaetten(*mit), 0);
                EXPECT_EQ(mit->GlatteProfile(spalten).samples, geglaettet.samples);
            }
        }
    }

    Kalibrierung k;
    std::vector<int> a(20), b(20);
    for (int i = 0; i < 20; ++i) {
        // Uneven profiles, so that a partial overwrite by the differences would show when they are
        // compared with the originals.
        a[std::size_t(i)] = 500 + 7 * (i % 4);
        b[std::size_t(i)] = 700 - 5 * (i % 3);
    }
    long n = 0;
    {
        std::vector<int> a2 = a, b2 = b;
        CBildInfo info;
        const speicherfehler::Scharf zaehlen(LONG_MAX, true);
        ASSERT_EQ(k->ProfilDifferenz(20, a2.data(), b2.data(), &info), 0);
        n = speicherfehler::Gezaehlt();
    }
    for (long i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        std::vector<int> a2 = a, b2 = b;
        CBildInfo info;
        // 77 is a marker: a refused call must not touch the caller's statistics either.
        info.anzahl = 77;
        int code = -1;
        {
            const speicherfehler::Scharf scharf(i, true);
            code = k->ProfilDifferenz(20, a2.data(), b2.data(), &info);
        }
        if (code != 0) {
            EXPECT_EQ(code, 2);
            EXPECT_EQ(a2, a);
            EXPECT_EQ(b2, b);
            EXPECT_EQ(info.anzahl, 77);
        }
    }
}
