/*
 * Measures known shifts between synthetic textures with DistanceScanImage003, which compares two
 * frames through histograms over gradient direction. Some tests let Paar build the histograms
 * stage by stage and then call a fit or plot on them; others set parameters and start from raw
 * frames, singly, in pairs or as a scan grid. Views refer to the samples of their image, so an
 * image has to outlive its views. Failures of the fit and of the scan arrive as thrown int codes.
 */
#include "DistanceScanImage003.h"
#include "SyntheticFrames.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using testsupport::Image;

namespace {

Image Textur(double dx, double dy, double gain = 1.0, int n = 96)
{
    Image img(n, n);
    img.samples = fixtures::ShiftedTexture(n, n, dx, dy);
    for (uint16_t& v : img.samples)
        v = uint16_t(std::lround(v * gain));
    return img;
}

// Both corners are inclusive: with the defaults the rectangle runs from 8 to 87 on each axis, 80
// pixels wide.
CBereich_Offset Innen(int n = 96, int rand = 8)
{
    CBereich_Offset b;
    EXPECT_EQ(1, b.InitMitOffset(rand, rand, n - 1 - rand, n - 1 - rand, 0));
    return b;
}

// Grey images set straight into the work slots, histograms filled.
struct Paar {
    // Members are initialised in declaration order, so the images must stay above the views made
    // from them, and the views above the object that works on them.
    Image a, b;
    CI2Matrix va, vb;
    DistanceScanImage003 s;
    Paar(Image a_, Image b_) : a(std::move(a_)), b(std::move(b_)), va(a.view()), vb(b.view())
    {
        // The stages run in a fixed order: work images and settings first, then allocation and
        // threshold, then the means, and last the histograms with their copy, smoothing and
        // merging.
        s.SetzeArbeitsbilder(&va, &vb);
        s.linearity = 300;
        s.edgeCount = 500;
        s.halfWindow = 1;
        s.AllokiereHistogramme();
        s.SchwellenKalibrierung();
        double mean = 0;
        for (int i = 0; i < 2; ++i) {
            const CI2Matrix& m = i ? vb : va;
            // Restarting the sum gives each image its own mean; without it the second mean would
            // include the first image's grey levels.
            mean = 0;
            for (std::size_t k = 0; k < m.Pixels(); ++k)
                mean += m.data[k];
            s.means[i] = mean / double(m.Pixels());
        }
        s.RichtungsHistogramme();
        s.KopiereHistogramme();
        s.GlaetteHistogramme();
        s.VereinigeGegenrichtungen();
    }
};

} // namespace

TEST(DistanceScanImage003, BinOfAMinorCosine)
{
    DistanceScanImage003 s;
    s.AllokiereHistogramme();
    int* c = s.rawCounts[0].data();
    double* v = s.rawSums[0].data();
    // Clearing both arrays here keeps the counts below independent of what allocation leaves in
    // them.
    std::fill(s.rawCounts[0].begin(), s.rawCounts[0].end(), 0);
    std::fill(s.rawSums[0].begin(), s.rawSums[0].end(), 0.0);
    s.HistogrammEintrag(0, 1.5, c, v);
    // The smaller cosine of a unit vector is at most about 0.7071 in size. Values of 0.9 and -0.9
    // lie outside that range and must land in the two end bins, while 0 lands in the middle one.
    s.HistogrammEintrag(0.9, 1, c, v);
    s.HistogrammEintrag(-0.9, 1, c, v);
    EXPECT_EQ(c[s.halfBins], 1);
    EXPECT_EQ(v[s.halfBins], 1.5);
    EXPECT_EQ(c[0], 1);
    EXPECT_EQ(c[s.lastBin], 1);
}

TEST(DistanceScanImage003, RunningWindowSpansTheNeighbouringSectorsAndStaysInside)
{
    DistanceScanImage003 s;
    const int n = s.lastBin + 1;
    // The levels 1, 10 and 100 show in the sum which sector each bin came from. With a half window
    // of 1, bin 0 takes one bin from the previous sector and two of its own, 21; the last bin
    // takes two of its own and one from the next, 120.
    std::vector<int> p(std::size_t(n), 1), c(std::size_t(n), 10), q(std::size_t(n), 100);
    std::vector<int> out(std::size_t(n), 0);
    s.halfWindow = 1;
    s.GleitendeSummeAnzahl(p.data(), c.data(), q.data(), out.data());
    EXPECT_EQ(out[0], 1 + 10 + 10);
    EXPECT_EQ(out[5], 30);
    EXPECT_EQ(out[std::size_t(n - 1)], 10 + 10 + 100);
    s.halfWindow = 1000; // beyond the arrays: limited to half a sector
    s.GleitendeSummeAnzahl(p.data(), c.data(), q.data(), out.data());
    // Half a sector of ones comes from the previous array; the bin itself and half a sector to its
    // right supply the tens.
    EXPECT_EQ(out[0], s.lastBin / 2 * 1 + (s.lastBin / 2 + 1) * 10);
}

TEST(DistanceScanImage003, IdenticalFramesFitZeroOrNoCircle)
{
    Image a = Textur(0, 0);
    Paar paar(a, a);
    EXPECT_EQ(paar.s.ProjektionsAusgleich(), 0);
    EXPECT_EQ(paar.s.shiftX, 0);
    EXPECT_EQ(paar.s.shiftY, 0);
    // Without any grey differences there is no circle to fit, so this fit throws where the
    // projection fit answers a zero shift.
    EXPECT_THROW(paar.s.KreisAusgleich(), int);
    // A brightness-scaled copy fills the same bins.
    Paar hell(a, Textur(0, 0, 1.5));
    for (int s = 0; s < 4; ++s)
        for (int i = 0; i <= paar.s.lastBin; ++i) {
            EXPECT_EQ(hell.s.counts[s][std::size_t(i)], paar.s.counts[s][std::size_t(i)]);
            // Rounding the scaled grey levels leaves a small rest per entry, so the tolerance
            // grows with the count: a bin of 100 entries may be off by 0.02 * 101 = 2.02.
            EXPECT_NEAR(hell.s.sums[s][std::size_t(i)], 0, 0.02 * (1 + paar.s.counts[s][std::size_t(i)]));
        }
}

TEST(DistanceScanImage003, BothFitsMeasureAKnownShift)
{
    struct {
        double dx, dy;
    } faelle[] = {{0.3, 0}, {0, -0.4}, {0.25, 0.2}, {-0.35, 0.3}};
    for (auto f : faelle)
        for (int modus : {0, 1}) {
            Image a = Textur(0, 0), b = Textur(f.dx, f.dy);
            CI2Matrix va = a.view(), vb = b.view();
            CBereich_Offset r = Innen();
            DistanceScanImage003 s;
            // The last integer selects the fit, so each shift is measured once with either method
            // and has to meet the same tolerance.
            const int ints[7] = {300, 500, 3, 0, 0, 1, modus};
            const double d[4] = {-1e6, 1e6, -1e6, 1e6};
            s.SetParameter(ints, d);
            // Starting at 99, far from any expected shift, proves that both outputs are written.
            double x = 99, y = 99;
            ASSERT_EQ(s.BildAbstand(&r, &va, &vb, &x, &y), 0);
            // The result has the opposite sign to the texture's move: a second frame moved by
            // (0.25, 0.2) reads about (-0.25, -0.2).
            EXPECT_NEAR(x, -f.dx, 0.1) << f.dx << " " << f.dy << " mode " << modus;
            EXPECT_NEAR(y, -f.dy, 0.1) << f.dx << " " << f.dy << " mode " << modus;
            EXPECT_TRUE(s.counts[0].empty()) << "histograms released";
        }
}

TEST(DistanceScanImage003, PlotsAndTheDirectEstimate)
{
    Image a = Textur(0, 0), b = Textur(0.4, -0.2);
    Paar paar(a, b);
    double x, y;
    paar.s.minDifference = -paar.s.bins;
    EXPECT_EQ(paar.s.BildAbstandDirekt(&x, &y), 0);
    // The direct estimate has the sign of the texture's move, unlike BildAbstand, and gets a wider
    // tolerance of 0.15.
    EXPECT_NEAR(x, 0.4, 0.15);
    EXPECT_NEAR(y, -0.2, 0.15);
    Image plot(64, 64);
    CI2Matrix vp = plot.view();
    for (int art = 0; art < 3; ++art) {
        std::fill(plot.samples.begin(), plot.samples.end(), 7);
        // Fitting again before each drawing gives all three plots the same circle to start from.
        paar.s.KreisAusgleich();
        if (art == 0)
            paar.s.ZeichneHistogramme(&vp);
        else if (art == 1)
            paar.s.PolarDiagramm(&vp);
        else
            paar.s.ZeichneVerschiebungsVektoren(&vp);
        int marken = 0, kreis = 0;
        for (uint16_t v : plot.samples) {
            marken += v != 0;
            kreis += v == 1000;
            // In the polar plot a pixel holds either a value up to the bin count or the circle's
            // mark, 1000; the fill value 7 alone would not give the circle pixels counted here.
            if (art == 1) {
                EXPECT_TRUE(v <= paar.s.bins || v == 1000);
            }
        }
        EXPECT_GT(marken, 20) << art;
        EXPECT_GT(kreis, 10) << art;
    }
}

TEST(DistanceScanImage003, WholePixelShiftOfOneFrame)
{
    Image a = Textur(0, 0);
    CI2Matrix va = a.view();
    CBereich_Offset r = Innen();
    DistanceScanImage003 s;
    const int ints[7] = {300, 500, 3, 0, 0, 1, 1};
    const double d[4] = {-1e6, 1e6, -1e6, 1e6};
    s.SetParameter(ints, d);
    Image plot(32, 32);
    CI2Matrix vp = plot.view();
    EXPECT_EQ(s.BildAbstandVerschoben(&r, &va, 1, 0, &vp), 0);
    // The call narrows the caller's rectangle: left moves from 8 to 10 while right stays at 87.
    // Code that reuses r afterwards works on the smaller area.
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.right, 87);
    EXPECT_NEAR(s.shiftX, 1, 0.15);
    EXPECT_NEAR(s.shiftY, 0, 0.1);
}

TEST(DistanceScanImage003, ScanWithoutEnoughSamplesPerBinThrowsAfterReleasing)
{
    Image a = Textur(0, 0);
    std::vector<CI2Matrix> raw(4, a.view());
    std::vector<GitterPunkt> soll(4), ist(4);
    CBereich_Offset r = Innen();
    DistanceScanImage003 s;
    // The third integer is the minimum of samples per bin. The rectangle holds 80 * 80 = 6400
    // pixels, so a million cannot be reached and the scan has to give up.
    const int ints[7] = {300, 500, 1000000, 0, 0, 1, 1};
    const double d[4] = {-1e6, 1e6, -1e6, 1e6};
    s.SetParameter(ints, d);
    try {
        s.PositionsKorrektur(&r, 2, 2, raw.data(), soll.data(), ist.data(), nullptr);
        FAIL() << "no throw";
    } catch (int code) {
        EXPECT_EQ(code, 9);
    }
    // Histograms and work images must both be gone after the throw, or a failed scan would keep
    // its memory until the object dies.
    EXPECT_TRUE(s.counts[0].empty());
    EXPECT_EQ(s.work[0]->data, nullptr);
}

TEST(DistanceScanImage003, ScanPlacesEveryPoint)
{
    const int cols = 2, rows = 2;
    std::vector<Image> bilder;
    std::vector<CI2Matrix> raw;
    std::vector<GitterPunkt> soll(4), ist(4);
    for (int p = 0; p < 4; ++p) {
        const int c = p % cols, r = p / cols;
        bilder.push_back(Textur(0.3 * c, -0.2 * r));
        soll[std::size_t(p)] = {10.0 * c, 10.0 * r, 50.0 + 20 * c, 50.0 + 20 * r};
    }
    // Views are taken once all images are in place, because a growing vector relocates its
    // elements.
    for (Image& b : bilder)
        raw.push_back(b.view());
    CBereich_Offset r = Innen();
    DistanceScanImage003 s;
    const int ints[7] = {300, 500, 3, 0, 0, 1, 1};
    const double d[4] = {-1e6, 1e6, -1e6, 1e6};
    s.SetParameter(ints, d);
    double mittel[4];
    ASSERT_EQ(s.PositionsKorrektur(&r, cols, rows, raw.data(), soll.data(), ist.data(), mittel), 0);
    for (int p = 0; p < 4; ++p) {
        // Positions build on the first point's target of 50 plus the measured shift, not on each
        // point's own target. Point 3, at column 1 and row 1, has target 70 but is expected at
        // 50.3 and 49.8.
        EXPECT_NEAR(ist[std::size_t(p)].PixelX, 50 + 0.3 * (p % cols), 0.12) << p;
        EXPECT_NEAR(ist[std::size_t(p)].PixelY, 50 - 0.2 * (p / cols), 0.12) << p;
    }
}
