/*
 * Covers the coding of gradient directions in DistanceScanImage002 and the shift measurement in
 * DistanceScanImage001. Ramps with a known slope fix the direction codes and the threshold, first
 * on prepared work images and then through the full path from raw frame to grey and direction
 * image. Shifted textures then check the measured displacement, and identical frames check the
 * failure path. Here BildAbstand returns its failure code, whereas BerechneRichtungsbild throws
 * it.
 */
#include "DistanceScanImage001.h"
#include "DistanceScanImage002.h"
#include "SyntheticFrames.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using testsupport::Image;

namespace {

// The vector replaces the image's own samples, so it must hold exactly rows * cols values in row
// order.
Image AusVektor(int rows, int cols, std::vector<uint16_t> s)
{
    Image img(rows, cols);
    img.samples = std::move(s);
    return img;
}

// A grey scene seen through a Bayer mosaic: every site carries the texture,
// so the green interpolation returns it.
Image Textur(double dx, double dy, int n = 96)
{
    return AusVektor(n, n, fixtures::ShiftedTexture(n, n, dx, dy));
}

// The size of this rectangle sets the size of the output images: 96 gives 80 pixels per side, and
// 80 gives 64.
CBereich_Offset Innen(int n = 96, int rand = 8)
{
    CBereich_Offset b;
    EXPECT_EQ(1, b.InitMitOffset(rand, rand, n - 1 - rand, n - 1 - rand, 0));
    return b;
}

} // namespace

TEST(DistanceScanImage002, DirectionValueClampsAtTwiceTheScale)
{
    DistanceScanImage002 s;
    // The codes fit a value scaled by the square root of 2, cut toward zero and then offset by the
    // scale. For 0.7071 that is 99.999, cut to 99, giving 199, and the negative value gives 1. A
    // value of 0.9 would reach 227 and is held at 200.
    struct {
        double v;
        int code;
    } faelle[] = {{0, 100}, {0.7071, 199}, {-0.7071, 1}, {0.9, 200}, {5, 200}, {-0.9, 0}, {-5, 0}};
    for (auto f : faelle)
        EXPECT_EQ(s.RichtungsWert(f.v, 100), f.code) << f.v;
    EXPECT_EQ(s.AnzahlSchritte(3, 2), 20);
}

TEST(DistanceScanImage002, ParametersRoundTrip)
{
    DistanceScanImage002 s;
    // Different values in the slots make a swapped pair show up when they are read back.
    const int in[7] = {150, 333, 7, 42, 2, 5, 1};
    const double d[4] = {-1.5, 2.5, -3.5, 4.5};
    EXPECT_EQ(s.SetParameter(in, d), 1);
    int out[7];
    double dd[4];
    EXPECT_EQ(s.GetParameter(out, dd), 1);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(out[i], in[i]);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(dd[i], d[i]);
    EXPECT_EQ(s.scanFitMode, 1);
}

TEST(DistanceScanImage002, RampsAreCodedByTheirDirection)
{
    // Codes advance by 200 per quarter turn: rising to the right is 100, downwards 300, to the
    // left 500 and upwards 700.
    struct {
        int dr, dc, code;
    } faelle[] = {{0, 10, 100}, {10, 0, 300}, {0, -10, 500}, {-10, 0, 700}};
    for (auto f : faelle) {
        Image a = AusVektor(12, 14, fixtures::Ramp(12, 14, 1000, f.dr, f.dc));
        Image b(12, 14, 7);
        CI2Matrix va = a.view(), vb = b.view();
        DistanceScanImage002 s;
        s.edgeCount = 20;
        // The ramp goes in as first work image and the codes come out in the second; calibration
        // must run before marking, which needs the threshold.
        s.SetzeArbeitsbilder(&va, &vb);
        s.SchwellenKalibrierung();
        // All four ramps have a slope of 10 in size, so the threshold may not depend on direction
        // or sign.
        EXPECT_EQ(s.gradientThreshold, 81);
        // Leaving out a border one pixel wide turns 12 x 14 into 10 x 12 marked pixels.
        EXPECT_EQ(s.MarkiereRichtungen(), 10 * 12);
        EXPECT_EQ(b.at(5, 6), f.code);
        EXPECT_EQ(b.at(0, 6), 7) << "the border stays as it was";
        EXPECT_EQ(b.at(5, 13), 7);
    }
}

TEST(DistanceScanImage002, UniformFrameHasNoEdgesToCalibrateOn)
{
    // Large enough for the green interpolation's border strips: on a frame
    // smaller than they need it refuses, and the run ends with its code.
    Image raw(96, 96, 3000);
    Image grey(80, 80), dir(80, 80);
    CI2Matrix vr = raw.view(), vg = grey.view(), vd = dir.view();
    CBereich_Offset b = Innen(96);
    DistanceScanImage002 s;
    // Even a single required edge is too many for a uniform frame, so calibration must fail. The
    // grey image is written before that and stays valid after the throw.
    s.edgeCount = 1;
    try {
        s.BerechneRichtungsbild(&b, &vr, &vg, &vd);
        FAIL() << "no throw";
    } catch (int code) {
        EXPECT_EQ(code, 9);
    }
    EXPECT_EQ(grey.at(10, 10), 3000) << "the grey image comes from the green interpolation";
}

TEST(DistanceScanImage002, DirectionImageOfARawRamp)
{
    Image raw = AusVektor(80, 80, fixtures::Ramp(80, 80, 2000, 0, 20));
    Image grey(64, 64), dir(64, 64);
    CI2Matrix vr = raw.view(), vg = grey.view(), vd = dir.view();
    CBereich_Offset b = Innen(80);
    DistanceScanImage002 s;
    s.edgeCount = 50;
    EXPECT_GT(s.BerechneRichtungsbild(&b, &vr, &vg, &vd), 50);
    // Output pixel 32 lies at raw column 8 + 32 = 40, so the ramp gives 2000 + 40 * 20 = 2800.
    // Interpolation leaves a linear ramp unchanged.
    EXPECT_EQ(grey.at(32, 32), 2000 + 40 * 20);
    EXPECT_EQ(dir.at(32, 32), 100);
}

TEST(DistanceScanImage001, MeasuresAKnownSubPixelShift)
{
    struct {
        double dx, dy;
    } faelle[] = {{0.3, 0}, {0, -0.4}, {0.25, 0.2}};
    for (auto f : faelle) {
        Image a = Textur(0, 0), b = Textur(f.dx, f.dy);
        CI2Matrix va = a.view(), vb = b.view();
        CBereich_Offset r = Innen();
        DistanceScanImage001 s;
        s.linearity = 300;
        double x = 99, y = 99;
        ASSERT_EQ(s.BildAbstand(&r, &va, &vb, &x, &y), 0);
        // The sign follows the texture's move: a second frame moved by 0.3 reads about +0.3.
        EXPECT_NEAR(x, f.dx, 0.1);
        EXPECT_NEAR(y, f.dy, 0.1);
        EXPECT_EQ(s.A.data, nullptr) << "work images released";
    }
}

TEST(DistanceScanImage001, IdenticalFramesGiveNoCircle)
{
    Image a = Textur(0, 0);
    CI2Matrix va = a.view();
    CBereich_Offset r = Innen();
    DistanceScanImage001 s;
    double x = 99, y = 99;
    EXPECT_EQ(s.BildAbstand(&r, &va, &va, &x, &y), 9);
    // On failure the outputs keep what the caller put in, so the return code has to be checked
    // before x and y are used.
    EXPECT_EQ(x, 99);
    int g2 = -1;
    // The threshold comes from one frame alone, so it can be found where the shift cannot.
    EXPECT_EQ(s.BestimmeGradientenSchwelle(&r, &va, &g2), 0);
    EXPECT_GT(g2, 0);
    Image plot(64, 64);
    CI2Matrix vp = plot.view();
    // The diagram needs a real displacement, so a second frame moved by half a pixel replaces the
    // identical one.
    Image b = Textur(0.5, 0);
    CI2Matrix vb = b.view();
    EXPECT_EQ(s.VerschiebungsDiagramm(&r, &va, &vb, &vp), 0);
    int marked = 0;
    for (uint16_t v : plot.samples)
        marked += v != 0;
    EXPECT_GT(marked, 100);
}
