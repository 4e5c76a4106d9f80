/*
 * Checks the shift measurement that lets gradients vote separately for x and y, first on single
 * pairs and then on whole scans. BildAbstand and PositionsKorrektur take raw frames and prepare
 * the work images themselves; the tests that call the axis methods directly must supply work
 * images, means and settings first. Textures with known shifts and gains give the expected values,
 * while stripes and flat frames provoke the failure code 9. The last test covers
 * DistanceScanImageAchsen, which calibrates one threshold per axis.
 */
#include "DistanceScanImage005.h"
#include "DistanceScanImageAchsen.h"
#include "SyntheticFrames.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using testsupport::Image;

namespace {

// The gain scales brightness after the shift is applied, so position and exposure can be varied
// independently.
Image Textur(double dx, double dy, double gain = 1.0, int n = 96)
{
    Image img(n, n);
    img.samples = fixtures::ShiftedTexture(n, n, dx, dy);
    for (uint16_t& v : img.samples)
        v = uint16_t(std::lround(v * gain));
    return img;
}

// Stripes along y only: every gradient points along x.
Image Streifen(double dx, int n = 48)
{
    // Two whole periods of 24 fit the default width of 48, which keeps the mean at about 8000. The
    // steepest slope is 3000 * 2 pi / 24, roughly 785 grey levels per pixel.
    Image img(n, n);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            img.at(r, c) = uint16_t(std::lround(8000 + 3000 * std::sin(6.283185307179586 * (c - dx) / 24)));
    return img;
}

CBereich_Offset Innen(int n = 96, int rand = 8)
{
    CBereich_Offset b;
    EXPECT_EQ(1, b.InitMitOffset(rand, rand, n - 1 - rand, n - 1 - rand, 0));
    return b;
}

} // namespace

TEST(DistanceScanImage005, AxisVotesMeasureAKnownShiftWithTheMovingSign)
{
    // The case with no shift and gain 1.5 must read zero: a change in brightness may not pass for
    // movement.
    struct {
        double dx, dy, gain;
    } faelle[] = {{0.3, 0, 1}, {0, -0.4, 1}, {0.25, 0.2, 1}, {0, 0, 1.5}, {-0.3, 0.1, 0.7}};
    for (auto f : faelle) {
        Image a = Textur(0, 0), b = Textur(f.dx, f.dy, f.gain);
        CI2Matrix va = a.view(), vb = b.view();
        CBereich_Offset r = Innen();
        DistanceScanImage005 s;
        s.edgeCount = 500;
        s.linearity = 300;
        double x = 99, y = 99;
        ASSERT_EQ(s.BildAbstand(&r, &va, &vb, &x, &y), 0);
        EXPECT_NEAR(x, -f.dx, 0.1) << f.dx << " " << f.dy << " " << f.gain;
        EXPECT_NEAR(y, -f.dy, 0.1) << f.dx << " " << f.dy << " " << f.gain;
    }
}

TEST(DistanceScanImage005, StripesSetShiftXThenLackVotesForY)
{
    Image a = Streifen(0), b = Streifen(0.5);
    CI2Matrix va = a.view(), vb = b.view();
    DistanceScanImage005 s;
    s.SetzeArbeitsbilder(&va, &vb);
    // Setting the work images directly skips the steps that would find means and threshold, so the
    // test supplies them; 8000 is the level the stripes swing around.
    s.means[0] = s.means[1] = 8000;
    s.linearity = 300;
    s.gradientThreshold = 100;
    try {
        s.AchsenVerschiebung();
        FAIL() << "no throw";
    } catch (int code) {
        EXPECT_EQ(code, 9);
    }
    // The x axis is solved before y, so shiftX already holds its result when the missing y votes
    // cause the throw. After a failure the members can therefore be half updated.
    EXPECT_NEAR(s.shiftX, -0.5, 0.1);
    EXPECT_EQ(s.shiftY, 0);
}

TEST(DistanceScanImage005, ScanLoadsEveryPointOnceInGridOrder)
{
    // Point (c, r) of a 3 x 2 scan shows the texture moved by
    // (0.3 c + 0.1 r, 0.25 r) and brightened by 5 % per point.
    const int cols = 3, rows = 2;
    std::vector<Image> bilder;
    std::vector<CI2Matrix> raw;
    std::vector<GitterPunkt> soll(6), ist(6);
    for (int p = 0; p < 6; ++p) {
        const int c = p % cols, r = p / cols;
        // Point 5, at column 2 and row 1, is moved by (0.7, 0.25) with gain 1.25. It should come
        // out at 100.7 and 100.25 with a mean near 10000.
        bilder.push_back(Textur(0.3 * c + 0.1 * r, 0.25 * r, 1 + 0.05 * p));
        soll[std::size_t(p)] = {10.0 * c, 10.0 * r, 100.0 + 20 * c, 100.0 + 20 * r};
    }
    // Taking views during the filling loop would leave them pointing at images the growing vector
    // has since moved.
    for (Image& b : bilder)
        raw.push_back(b.view());
    CBereich_Offset r = Innen();
    DistanceScanImage005 s;
    s.edgeCount = 500;
    s.linearity = 300;
    double mittel[6] = {};
    ASSERT_EQ(s.PositionsKorrektur(&r, cols, rows, raw.data(), soll.data(), ist.data(), mittel), 0);
    for (int p = 0; p < 6; ++p) {
        const int c = p % cols, rr = p / cols;
        EXPECT_NEAR(ist[std::size_t(p)].PixelX, 100 + 0.3 * c + 0.1 * rr, 0.12) << p;
        EXPECT_NEAR(ist[std::size_t(p)].PixelY, 100 + 0.25 * rr, 0.12) << p;
        EXPECT_NEAR(mittel[p], 8000 * (1 + 0.05 * p), 300) << p;
    }
    EXPECT_EQ(ist[0].PixelX, soll[0].PixelX) << "the first point keeps its target position";
    const auto labels = testsupport::Labels(*s.timeTable);
    int geladen = 0;
    // Searching backwards from position 0 tests for a prefix. Inner points belong to several
    // neighbour pairs, so six entries for six points show that no frame is interpolated again for
    // its next pair.
    for (const auto& l : labels)
        geladen += l.rfind("BayermaskenInterpolationGruen", 0) == 0;
    EXPECT_EQ(geladen, 6);
    EXPECT_EQ(s.work[0]->data, nullptr) << "work images released";
}

TEST(DistanceScanImage005, ScanRefusesOnePointRowsAndPassesFailuresOn)
{
    Image flach(96, 96, 5000);
    std::vector<CI2Matrix> raw(4, flach.view());
    std::vector<GitterPunkt> soll(4), ist(4);
    CBereich_Offset r = Innen();
    DistanceScanImage005 s;
    // A row of one point has no neighbour to compare with. The 2 x 2 grid does, but its flat
    // frames offer no gradients; both cases end with the same code.
    for (auto [c, n] : {std::pair{1, 4}, std::pair{2, 2}}) {
        try {
            s.PositionsKorrektur(&r, c, n, raw.data(), soll.data(), ist.data(), nullptr);
            ADD_FAILURE() << "no throw";
        } catch (int code) {
            EXPECT_EQ(code, 9);
        }
        // The same object serves both cases, so the first failure must leave nothing behind for
        // the second.
        EXPECT_EQ(s.work[0]->data, nullptr);
    }
}

TEST(DistanceScanImageAchsen, PerAxisThresholdsFindAndMeasureBothAxes)
{
    Image a = Textur(0, 0, 1.0, 64), b = Textur(0.3, -0.2, 1.0, 64);
    CI2Matrix va = a.view(), vb = b.view();
    DistanceScanImageAchsen s;
    s.SetzeArbeitsbilder(&va, &vb);
    s.means[0] = s.means[1] = 8000;
    s.linearity = 300;
    s.edgeCount = 400;
    // Calibration has to come first, since the measurement below works with the two thresholds it
    // sets.
    EXPECT_EQ(s.AchsenSchwellenKalibrierung(), 0);
    EXPECT_GT(s.thresholdX, 0);
    EXPECT_GT(s.thresholdY, 0);
    EXPECT_EQ(s.AchsenVerschiebungMitSchwellen(), 0);
    EXPECT_NEAR(s.shiftX, -0.3, 0.1);
    EXPECT_NEAR(s.shiftY, 0.2, 0.1);
    Image marken(64, 64, 1);
    CI2Matrix vm = marken.view();
    // The second work slot now serves as output: the marks are written into it, replacing the
    // frame used for measuring.
    s.SetzeArbeitsbilder(&va, &vm);
    EXPECT_GT(s.MarkiereAchsen(), 0);
    // The prefill of 1 survives at the border, which shows that the corner is not written. Columns
    // 1 to 62 of an inner row must hold zero, the bin count or half of it.
    EXPECT_EQ(marken.at(0, 0), 1);
    for (int i = 1; i < 63; ++i)
        EXPECT_TRUE(marken.at(20, i) == 0 || marken.at(20, i) == s.bins || marken.at(20, i) == s.bins / 2);

    Image flach(64, 64, 5000);
    CI2Matrix vf = flach.view();
    // A flat first frame has no gradients to set a threshold from, even though the second frame is
    // textured.
    s.SetzeArbeitsbilder(&vf, &vb);
    EXPECT_THROW(s.AchsenSchwellenKalibrierung(), int);
}
