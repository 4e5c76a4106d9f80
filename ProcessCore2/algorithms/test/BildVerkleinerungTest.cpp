/*
 * Checks the reduction to two thirds, its helpers for reciprocals and band counts, and the filter
 * that replaces isolated dark samples. Small images with hand-computed weights or medians fix the
 * arithmetic. Larger noisy ones are run with one band on one thread as the reference and then with
 * several bands on four threads, since splitting the work must not alter a byte. Padding values in
 * the targets reveal writes outside the result.
 */
#include "BildVerkleinerung.h"

#include "TestSupport.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <vector>

using testsupport::Image;

TEST(KehrwertTabelle, HoldsReciprocalsWithOneAtZero)
{
    const float* t = KehrwertTabelle();
    ASSERT_NE(t, nullptr);
    // A second call must return the same table, so callers may keep the pointer.
    EXPECT_EQ(t, KehrwertTabelle());
    EXPECT_EQ(t[0], 1.0f);
    EXPECT_EQ(t[1], 1.0f);
    EXPECT_EQ(t[4], 0.25f);
    EXPECT_EQ(t[kKehrwertTabelleLaenge - 1], 1.0f / float(kKehrwertTabelleLaenge - 1));
}

TEST(AnzahlBaender, SmallJobsStayOnOneBandAndBandsKeepFiveRows)
{
    // 1000 x 300 pixels stay on one band while 1000 x 311 are split, so the limit lies between
    // 300000 and 311000 pixels. Few rows cap the request as well: 20 rows give 20 / 5 + 1 = 5
    // bands, and 100 rows give 21 instead of 40.
    struct Case {
        int requested, width, rows, bands;
    } cases[] = {
        {4, 2000, 300, 4},  {4, 1000, 300, 1}, {8, 100000, 20, 5},
        {3, 1000, 311, 3},  {32, 1000, 400, 32}, {40, 10000, 100, 21},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AnzahlBaender(c.requested, c.width, c.rows), c.bands) << c.requested << " " << c.width;
}

TEST(Verkleinern2Drittel, FlatAreasKeepTheirValue)
{
    // A flat area only survives if the weights of each output sample add up closely enough that
    // the truncating shift doesn't lose a level.
    std::vector<uint8_t> in(9 * 12, 200), out(6 * 8, 0);
    Verkleinern2Drittel8Bit(in.data(), 12, 9, out.data(), 8, 6, 1);
    for (uint8_t v : out)
        EXPECT_EQ(v, 200);

    std::vector<uint8_t> rgb(3 * 3 * 3, 0), small(2 * 2 * 3, 0);
    // Three different channel values, so that a wrong byte step between pixels would mix them and
    // show.
    for (int i = 0; i < 9; ++i) {
        rgb[3 * i] = 10;
        rgb[3 * i + 1] = 200;
        rgb[3 * i + 2] = 255;
    }
    Verkleinern2DrittelRGB24(rgb.data(), 3, 3, small.data(), 2, 2, 1);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(small[3 * i], 10);
        EXPECT_EQ(small[3 * i + 1], 200);
        EXPECT_EQ(small[3 * i + 2], 255);
    }
}

TEST(Verkleinern2Drittel, FourByteColourPixelsGiveTheColoursOfThreeBytePixels)
{
    // 6 x 9 pixels of distinct colours and alpha into 4 x 6 (stride 7).
    const int w = 9, h = 6, ow = 7, oh = 4;
    std::vector<uint8_t> drei(std::size_t(w) * h * 3), vier(std::size_t(w) * h * 4);
    for (int i = 0; i < w * h; ++i)
        for (int k = 0; k < 4; ++k) {
            // The first three bytes of each pixel are the same in both buffers; only the four-byte
            // one also gets the alpha value.
            const uint8_t v = uint8_t(37 * i + 61 * k + (i * i) % 23);
            if (k < 3)
                drei[std::size_t(3 * i + k)] = v;
            vier[std::size_t(4 * i + k)] = v;
        }
    // Nine columns reduce to six, but the stride is seven. The fill value 5 must therefore survive
    // in the last column of each row.
    std::vector<uint8_t> ref(std::size_t(ow) * oh * 3, 5);
    Verkleinern2DrittelRGB24(drei.data(), w, h, ref.data(), ow, oh, 1);
    // Alpha reduced as a plane of its own.
    std::vector<uint8_t> ebene(std::size_t(w) * h), alpha(std::size_t(ow) * oh, 5);
    for (int i = 0; i < w * h; ++i)
        ebene[std::size_t(i)] = vier[std::size_t(4 * i + 3)];
    Verkleinern2Drittel8Bit(ebene.data(), w, h, alpha.data(), ow, oh, 1);
    // Alpha is reduced only when source and target both have it. Going from four to three bytes
    // drops it, and going from three to four leaves the target's alpha byte as it was, here 5.
    const struct {
        int in, out;
        bool alphaReduced;
    } faelle[] = {{4, 4, true}, {4, 3, false}, {3, 4, false}};
    for (const auto& f : faelle) {
        std::vector<uint8_t> out(std::size_t(ow) * oh * std::size_t(f.out), 5);
        // Three bands against the single band of the reference, so the band borders are covered
        // too.
        Verkleinern2DrittelRGB24(f.in == 4 ? vier.data() : drei.data(), w, h, out.data(), ow, oh, 3, f.in, f.out);
        for (int i = 0; i < ow * oh; ++i) {
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(out[std::size_t(f.out * i + k)], ref[std::size_t(3 * i + k)]) << f.in << f.out << " " << i;
            if (f.out == 4) {
                EXPECT_EQ(out[std::size_t(4 * i + 3)], f.alphaReduced ? alpha[std::size_t(i)] : 5) << f.in << " " << i;
            }
        }
    }
}

TEST(Verkleinern2Drittel, CornerWeightsAndStride)
{
    // 3 x 3 block: the corner sample weighs 4/9, its edge neighbours 2/9,
    // the centre 1/9; the shift truncates.
    const std::vector<uint16_t> in = {9000, 0, 0, 0, 0, 0, 0, 0, 9000};
    // Each of the four results is centred on one corner of the block. The two zero corners see
    // only zeros, because the opposite bright corners are outside their reach.
    std::vector<uint16_t> out(4, 7);
    Verkleinern2Drittel16Bit(in.data(), 3, 3, out.data(), 2, 2, 1);
    // 4/9 in 14 fractional bits is 7282, so the result is 65538000 >> 14 = 4000.
    EXPECT_EQ(out[0], (7282 * 9000) >> 14);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], 0);
    EXPECT_EQ(out[3], (7282 * 9000) >> 14);

    // 7 columns give 4 at stride 10; columns beyond stay untouched.
    std::vector<uint16_t> wide(7 * 6, 500), dst(10 * 4, 1);
    Verkleinern2Drittel16Bit(wide.data(), 7, 6, dst.data(), 10, 4, 2);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 10; ++c)
            EXPECT_EQ(dst[r * 10 + c], c < 4 ? 500 : 1) << r << "," << c;
}

TEST(Verkleinern2Drittel, SameBytesForAnyBandAndThreadCount)
{
    // More than a million pixels, so the job is large enough to be split into bands at all.
    const Image src = testsupport::Noisy(900, 1203, 30000, 20000, 7);
    const int ow = 802, oh = 600;
    std::vector<uint16_t> ref(std::size_t(ow) * oh);
    omp_set_num_threads(1);
    Verkleinern2Drittel16Bit(src.samples.data(), 1203, 900, ref.data(), ow, oh, 1);
    omp_set_num_threads(4);
    for (int bands : {2, 4, 7, 32}) {
        std::vector<uint16_t> out(ref.size());
        Verkleinern2Drittel16Bit(src.samples.data(), 1203, 900, out.data(), ow, oh, bands);
        EXPECT_EQ(out, ref) << bands;
    }
    omp_set_num_threads(omp_get_num_procs());
}

namespace {

// Gives both filters one call form. The image is changed in place, and the width goes before the
// height, the reverse of the Image constructor.
void Filter(bool bayer, Image& img, int threshold, int twoPasses, int threads = 1)
{
    (bayer ? AusreisserFilterBayer : AusreisserFilter3Zeilen)(img.samples.data(), img.columns, img.rows, threshold,
                                                              twoPasses, threads);
}

} // namespace

TEST(AusreisserFilter, DarkSampleReplacedOnlyAboveThreshold)
{
    for (bool bayer : {false, true}) {
        for (int twoPasses : {0, 1}) {
            Image img = testsupport::Flat(9, 9, 1000);
            img.at(4, 4) = 100;
            Filter(bayer, img, 50, twoPasses);
            EXPECT_EQ(img.at(4, 4), 1000) << bayer << twoPasses;
            // The first call has replaced the sample, so it is set again. With threshold 200 it
            // stays although it lies 900 below its neighbours: the threshold is held against the
            // sample's own value, and 100 isn't above 200.
            img.at(4, 4) = 100;
            Filter(bayer, img, 200, twoPasses);
            EXPECT_EQ(img.at(4, 4), 100) << bayer << twoPasses;
        }
    }
}

TEST(AusreisserFilter, DarkPairNeedsTheMildKernel)
{
    for (bool bayer : {false, true}) {
        // Neighbours of the same colour are two columns apart in a Bayer image and adjacent in a
        // plain one, so d makes the two dark samples direct neighbours for either filter.
        const int d = bayer ? 2 : 1;
        Image img = testsupport::Flat(12, 12, 1000);
        img.at(5, 5) = 100;
        img.at(5, 5 + d) = 100;
        Image once = img;
        // With the last switch off, each dark sample is shielded by the other and both remain.
        // Switched on, the filter removes the pair.
        Filter(bayer, once, 0, 0);
        EXPECT_EQ(once.at(5, 5), 100) << bayer;
        EXPECT_EQ(once.at(5, 5 + d), 100) << bayer;
        Filter(bayer, img, 0, 1);
        EXPECT_EQ(img.at(5, 5), 1000) << bayer;
        EXPECT_EQ(img.at(5, 5 + d), 1000) << bayer;
    }
}

TEST(AusreisserFilter, EdgeColumnTakesMedianOfFiveInnerNeighbours)
{
    // Left column sample 5: neighbours above, above-right, right, below,
    // below-right = 10, 20, 30, 40, 50 -> third smallest.
    Image img = testsupport::Flat(3, 3, 60);
    img.at(1, 0) = 5;
    img.at(0, 0) = 10;
    img.at(0, 1) = 20;
    img.at(1, 1) = 30;
    img.at(2, 0) = 40;
    img.at(2, 1) = 50;
    Filter(false, img, 0, 0);
    EXPECT_EQ(img.at(1, 0), 30);
}

TEST(AusreisserFilter, BorderRowsMirrorTheirNeighbours)
{
    // Top row: the row below stands in for the one above, so a dark top
    // sample is compared with real samples only and gets the median 1000.
    for (bool bayer : {false, true}) {
        Image img = testsupport::Flat(8, 8, 1000);
        // The two samples lie in the first and last row, in columns of different parity, so the
        // Bayer run meets two colours.
        img.at(0, 4) = 10;
        img.at(7, 3) = 10;
        Filter(bayer, img, 0, 0);
        EXPECT_EQ(img.at(0, 4), 1000) << bayer;
        EXPECT_EQ(img.at(7, 3), 1000) << bayer;
    }
}

TEST(AusreisserFilter, OnePassReadsUnfilteredNeighbours)
{
    // A dark column of two: filtering the upper first must not make the
    // lower look isolated, or the result would depend on the band order.
    Image img = testsupport::Flat(6, 6, 1000);
    img.at(2, 2) = 100;
    img.at(3, 2) = 100;
    Filter(false, img, 0, 0);
    EXPECT_EQ(img.at(2, 2), 100);
    EXPECT_EQ(img.at(3, 2), 100);
}

TEST(AusreisserFilter, TooSmallImagesAreLeftAlone)
{
    Image plain = testsupport::Flat(1, 5, 1000);
    plain.at(0, 2) = 1;
    Filter(false, plain, 0, 1);
    EXPECT_EQ(plain.at(0, 2), 1);
    // Three rows are too few for the Bayer filter, while a plain image with three rows is
    // filtered, as the edge column test shows.
    Image bayer = testsupport::Flat(3, 8, 1000);
    bayer.at(1, 4) = 1;
    Filter(true, bayer, 0, 0);
    EXPECT_EQ(bayer.at(1, 4), 1);
    // There is nothing to compare here; the call passes if it returns without touching the null
    // pointer.
    AusreisserFilterBayer(nullptr, 10, 10, 0, 0, 1);
}

TEST(AusreisserFilter, SameBytesForAnyBandAndThreadCount)
{
    const Image src = testsupport::Noisy(700, 1000, 2000, 1800, 3);
    for (bool bayer : {false, true}) {
        for (int twoPasses : {0, 1}) {
            Image ref = src;
            omp_set_num_threads(1);
            Filter(bayer, ref, 100, twoPasses, 1);
            // Makes sure the filter changed something, as otherwise the comparisons below would
            // hold for a filter that does nothing.
            EXPECT_NE(ref.samples, src.samples);
            omp_set_num_threads(4);
            for (int bands : {3, 8, 32}) {
                Image img = src;
                Filter(bayer, img, 100, twoPasses, bands);
                EXPECT_EQ(img.samples, ref.samples) << bayer << twoPasses << bands;
            }
        }
    }
    omp_set_num_threads(omp_get_num_procs());
}
