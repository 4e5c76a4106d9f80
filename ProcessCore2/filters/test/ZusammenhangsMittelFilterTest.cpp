/*
 * Checks an averaging filter that smooths noise but leaves steps between levels standing.
 * SetParameter turns the white level, threshold, window and ramp into a weight factor and a table,
 * which the first test checks by number. The others mostly run whole images through Filtern, which
 * prefills the output so that samples left unwritten can be noticed. They cover plain averaging,
 * step preservation, thread independence, pass-through windows, refusals and mosaic images.
 */
#include "ZusammenhangsMittelFilter.h"

#include "TestSupport.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>

namespace {

using testsupport::Image;

// Arguments come as top, left, bottom, right, but InitMitOffset wants left before top and right
// before bottom. Both corners are inclusive.
CBereich_Offset Bereich(int top, int left, int bottom, int right)
{
    CBereich_Offset b;
    EXPECT_EQ(1, b.InitMitOffset(left, top, right, bottom, 0));
    return b;
}

Image Filtern(ZusammenhangsMittelFilter& f, Image& in, bool mosaic = false, uint16_t fill = 0xbeef)
{
    // The filter calls give no status here, so the fill value is what reveals samples that were
    // not written.
    Image out(in.rows, in.columns, fill);
    CI2Matrix iv = in.view(), ov = out.view();
    const CBereich_Offset b = Bereich(0, 0, in.rows - 1, in.columns - 1);
    if (mosaic)
        f.FilterungBM(&b, &iv, &ov);
    else
        f.Filterung(&b, &iv, &ov);
    return out;
}

TEST(ZusammenhangsMittelFilter, SettingsKeepTheirBounds)
{
    ZusammenhangsMittelFilter f;
    f.SetParameter(0x3fff, 0.02, 5, false, 0.7);
    // A ramp share of 0.7 is not kept and reads back as 0.05, while 0.2 further down is accepted.
    EXPECT_DOUBLE_EQ(f.gewichtsFaktor, 6.25);
    EXPECT_EQ(f.rampenAnteil, 0.05);
    // Without the ramp an entry is factor / index, here 6.25 / 100. Entry 0 is set to 0, as the
    // quotient has no value there.
    EXPECT_DOUBLE_EQ((*f.gewichte)[100], 0.0625);
    EXPECT_EQ((*f.gewichte)[0], 0.0);
    f.SetParameter(1000, 1.0, 5, true, 0.2);
    EXPECT_EQ(f.gewichtsFaktor, 0.0);
    EXPECT_EQ(f.rampenAnteil, 0.2);
    f.SetParameter(1000, -1.0, 5, true, 0.2);
    EXPECT_EQ(f.gewichtsFaktor, 1000.0);
    // The ramp rises from 0 to meet the hyperbola at GwMax * d = 200.
    EXPECT_DOUBLE_EQ((*f.gewichte)[100], 1000.0 * 100 / (200.0 * 200.0));
    // Both branches give 1000 / 200 = 5 at index 200. Below it the line gives 1000 * 100 / 40000 =
    // 2.5 at 100, above it the hyperbola gives 1000 / 400 = 2.5.
    EXPECT_DOUBLE_EQ((*f.gewichte)[400], 1000.0 / 400);
}

TEST(ZusammenhangsMittelFilter, WithoutThresholdItIsAPlainWindowMean)
{
    Image in(9, 9, 0);
    in.at(4, 4) = 900;
    ZusammenhangsMittelFilter f;
    // A threshold of 1.0 gives a weight factor of 0, so every sample in the window counts. The
    // single 900 spreads over a 3 x 3 block as 900 / 9 = 100.
    f.SetParameter(0x3fff, 1.0, 3, false, 0.05);
    const Image out = Filtern(f, in);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(out.at(y, x), std::abs(y - 4) <= 1 && std::abs(x - 4) <= 1 ? 100 : 0) << y << "," << x;
}

TEST(ZusammenhangsMittelFilter, FlatAreasAndStepsComeBackUnchanged)
{
    Image step = testsupport::Flat(20, 24, 1000);
    for (int y = 0; y < 20; ++y)
        for (int x = 12; x < 24; ++x)
            step.at(y, x) = 5000;
    for (int window : {3, 5, 7})
        for (bool ramp : {false, true}) {
            ZusammenhangsMittelFilter f;
            f.SetParameter(0x3fff, 0.01, window, ramp, 0.05);
            Image flat = testsupport::Flat(15, 17, 777);
            EXPECT_EQ(Filtern(f, flat).samples, flat.samples) << window;
            // Flat samples by the step average only with their own side; the
            // step samples are detail and keep their values.
            EXPECT_EQ(Filtern(f, step).samples, step.samples) << window;
        }
}

TEST(ZusammenhangsMittelFilter, NoiseIsSmoothedTheSameOnAnyThreadCount)
{
    Image in = testsupport::Noisy(150, 60, 4000, 30, 5);
    ZusammenhangsMittelFilter f;
    f.SetParameter(0x3fff, 0.02, 5, false, 0.05);
    omp_set_num_threads(1);
    const Image one = Filtern(f, in);
    omp_set_num_threads(4);
    const Image four = Filtern(f, in);
    // The thread count goes back to the number of processors, so the setting of 4 does not carry
    // over to later tests.
    omp_set_num_threads(omp_get_num_procs());
    EXPECT_EQ(one.samples, four.samples);
    // Roughness is the sum of absolute steps between vertical neighbours, so it starts at row 1.
    // Smoothing has to bring it below a third of the input's.
    long long before = 0, after = 0;
    for (int y = 1; y < in.rows; ++y)
        for (int x = 0; x < in.columns; ++x) {
            before += std::abs(in.at(y, x) - in.at(y - 1, x));
            after += std::abs(one.at(y, x) - one.at(y - 1, x));
        }
    EXPECT_LT(after * 3, before);
}

TEST(ZusammenhangsMittelFilter, OtherWindowsPassTheInputThrough)
{
    Image in = testsupport::Noisy(12, 14, 4000, 300, 2);
    // Sizes such as 4, 9 and 0 are not filtered; the output becomes a copy of the input instead of
    // keeping its fill value.
    for (int window : {4, 9, 0}) {
        ZusammenhangsMittelFilter f;
        f.SetParameter(0x3fff, 0.02, window, false, 0.05);
        EXPECT_EQ(Filtern(f, in).samples, in.samples) << window;
    }
}

TEST(ZusammenhangsMittelFilter, RefusalsWriteNothing)
{
    // The output is one column narrower than the input, which both entry points must refuse.
    Image in = testsupport::Noisy(12, 14, 4000, 300, 2), out(12, 13, 7);
    CI2Matrix iv = in.view(), ov = out.view();
    const CBereich_Offset b = Bereich(0, 0, 11, 13);
    ZusammenhangsMittelFilter f;
    f.Filterung(&b, &iv, &ov);
    f.FilterungBM(&b, &iv, &ov);
    // Now the sizes match, so it is the white level of 0 alone that stops the run.
    f.SetParameter(0, 0.01, 5, false, 0.05);
    Image same(12, 14, 7);
    CI2Matrix sv = same.view();
    f.Filterung(&b, &iv, &sv);
    EXPECT_TRUE(std::all_of(out.samples.begin(), out.samples.end(), [](uint16_t v) { return v == 7; }));
    EXPECT_TRUE(std::all_of(same.samples.begin(), same.samples.end(), [](uint16_t v) { return v == 7; }));
}

TEST(ZusammenhangsMittelFilter, MosaicWritesEverySampleOfEachPlane)
{
    // Each of the four mosaic positions has its own constant level. Averaging within a plane
    // changes nothing, whereas mixing planes would; odd and even sizes make the planes unequal in
    // extent.
    const int levels[4] = {1000, 3000, 5000, 7000};
    for (int rows : {9, 10})
        for (int cols : {11, 12}) {
            Image in = testsupport::Mosaic(rows, cols, levels);
            ZusammenhangsMittelFilter f;
            EXPECT_EQ(Filtern(f, in, true).samples, in.samples) << rows << "x" << cols;
        }
}

TEST(ZusammenhangsMittelFilter, SamplesAboveGwMaxStayInTheTable)
{
    Image in = testsupport::Noisy(16, 16, 60000, 3000, 4);
    ZusammenhangsMittelFilter f;
    f.SetParameter(0x3fff, 0.01, 7, true, 0.05);
    const Image out = Filtern(f, in);
    // 0xbeef is 48879, far below the level of 60000 used here, so finding it means a sample was
    // skipped.
    EXPECT_TRUE(std::none_of(out.samples.begin(), out.samples.end(), [](uint16_t v) { return v == 0xbeef; }));
}

} // namespace
