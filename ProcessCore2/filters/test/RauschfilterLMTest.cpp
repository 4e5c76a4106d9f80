/*
 * Pins the behaviour of the RauschfilterLM000 noise filter, its RauschfilterLM010 variant and the
 * free weighting functions. Parameter fills a settings record that a test hands to a filter before
 * running it; RGB owns three input and three output planes and passes them to the colour run. The
 * early tests compare single weighted pixels with hand-computed values, the later ones whole runs
 * on one plane, three planes or a mosaic. Return codes, step logs, progress calls and aborts are
 * checked along with the samples. A log or monitor has to be attached before the run it is to
 * observe.
 */
#include "RauschfilterLM000.h"

#include "Algorithmenbeschreibung.h"
#include "GradientKernel.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <string>
#include <vector>

using testsupport::Image;

namespace {

// The same low-pass settings go into three blocks of four that start at index 4: i = 2 fills 12 to
// 15, so the thresholds follow directly at 16. Their order there is green, red, blue, unlike the
// red, green, blue order of the planes in RGB.
RauschfilterLMParameter Parameter(int type1, int size1, int type2, int size2, int green, int red, int blue)
{
    RauschfilterLMParameter p;
    for (int i = 0; i < 3; ++i) {
        p.wert[4 + 4 * i] = type1;
        p.wert[5 + 4 * i] = size1;
        p.wert[6 + 4 * i] = type2;
        p.wert[7 + 4 * i] = size2;
    }
    p.wert[16] = green;
    p.wert[17] = red;
    p.wert[18] = blue;
    return p;
}

// Index 0 is red, 1 green and 2 blue. The base levels 3000, 5000 and 7000 keep the planes apart,
// so the colour differences are not zero.
struct RGB {
    Image in[3], out[3];
    explicit RGB(int rows, int columns)
    {
        for (int k = 0; k < 3; ++k) {
            in[k] = testsupport::Noisy(rows, columns, 3000 + 2000 * k, 300, uint32_t(k + 3));
            out[k] = Image(rows, columns, 7);
        }
    }
    // The views refer to the sample storage of the images, which is why results can be read from
    // out after the call. Inputs go into v[0] to v[2], outputs into v[3] to v[5], and the filter's
    // return code is passed on.
    int Run(RauschfilterLM000& f)
    {
        CI2Matrix v[6];
        for (int k = 0; k < 3; ++k) {
            v[k] = in[k].view();
            v[3 + k] = out[k].view();
        }
        return f.FilterungRGB(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
    }
};

} // namespace

// The result s + (o - s) * d / t replaces s: for 100, 200, 32, 128 that is 200 - 100 * 32 / 128 =
// 175. Detail at the threshold gives the original back, and so does a threshold of zero or below,
// where the quotient would make no sense.
TEST(RauschfilterLM, WeightingBlendsBelowThresholdAndKeepsInputAtIt)
{
    struct Case {
        int o, s, d, t, expected;
    } cases[] = {
        {100, 200, 32, 128, 175}, {100, 200, 128, 128, 100}, {100, 200, 0, 128, 200},
        {100, 200, 0, 0, 100},    {100, 200, 5, -3, 100},    {65535, 0, 1, 1 << 20, 0},
    };
    // The last row has a threshold far above the 16-bit range: 65535 * 1 / 1048576 is about 0.06,
    // which ends as 0.
    for (const Case& c : cases) {
        Image o(1, 1, uint16_t(c.o)), s(1, 1, uint16_t(c.s)), d(1, 1, uint16_t(c.d));
        CI2Matrix vo = o.view(), vs = s.view(), vd = d.view();
        EXPECT_EQ(WichtungsFilterA(&vo, &vs, &vd, c.t), 0);
        EXPECT_EQ(s.at(0, 0), c.expected) << c.o << " " << c.s << " " << c.d << " " << c.t;
    }
}

// Detail above its threshold in either map keeps the original; otherwise the map with the smaller
// detail sets the weight. With details 64 and 128 under thresholds of 128 the first map decides:
// 200 - 100 * 64 / 128 = 150.
TEST(RauschfilterLM, TwoMapWeightingTakesTheMapThatSeesLessDetail)
{
    struct Case {
        int d1, t1, d2, t2, expected;
    } cases[] = {
        {32, 128, 64, 128, 175}, // first map smaller: weight 32 / 128
        {64, 128, 32, 128, 175}, // second map smaller
        {0, 128, 0, 0, 100},     // tie: the second map, whose zero threshold smooths nothing
        {129, 128, 0, 128, 100}, // detail above a threshold keeps the input
        {0, 128, 1, 0, 100},
        {64, 128, 128, 128, 150}, // detail at its threshold still takes part
    };
    for (const Case& c : cases) {
        Image o(1, 1, 100), s(1, 1, 200), d1(1, 1, uint16_t(c.d1)), d2(1, 1, uint16_t(c.d2));
        CI2Matrix vo = o.view(), vs = s.view(), v1 = d1.view(), v2 = d2.view();
        EXPECT_EQ(WichtungsFilterB(&vo, &vs, &v1, c.t1, &v2, c.t2), 0);
        EXPECT_EQ(s.at(0, 0), c.expected) << c.d1 << " " << c.t1 << " " << c.d2 << " " << c.t2;
    }
}

// Code 1 reports a smoothed image whose size differs from the original, code 2 a detail map that
// does, whichever of the two maps it is.
TEST(RauschfilterLM, WeightingRefusesMismatchedSizesWithoutWriting)
{
    Image o(4, 4, 100), s(4, 4, 200), d(4, 4, 0), small(3, 4, 0);
    CI2Matrix vo = o.view(), vs = s.view(), vd = d.view(), vsm = small.view();
    EXPECT_EQ(WichtungsFilterA(&vo, &vsm, &vd, 128), 1);
    EXPECT_EQ(WichtungsFilterA(&vo, &vs, &vsm, 128), 2);
    EXPECT_EQ(WichtungsFilterB(&vo, &vs, &vd, 128, &vsm, 128), 2);
    EXPECT_EQ(WichtungsFilterB(&vo, &vs, &vsm, 128, &vd, 128), 2);
    // The smoothed image doubles as the output, so the size checks have to come before the first
    // write.
    EXPECT_EQ(s.samples, std::vector<uint16_t>(16, 200));
}

// Three different ways lead to the unchanged input: a zero threshold keeps the original, sizes of
// zero turn the low passes into copies, and a constant plane stays constant under smoothing.
TEST(RauschfilterLM, ZeroThresholdZeroSizesAndFlatImagesReturnTheInput)
{
    const Image noisy = testsupport::Noisy(24, 30, 4000, 500);
    struct Case {
        const char* name;
        Image in;
        RauschfilterLMParameter p;
    } cases[] = {
        {"threshold 0", noisy, Parameter(1, 2, 0, 2, 0, 0, 0)},
        {"sizes 0", noisy, Parameter(1, 0, 0, 0, 128, 128, 128)},
        {"flat", testsupport::Flat(24, 30, 1234), Parameter(1, 1, 0, 2, 500, 500, 500)},
    };
    for (Case& c : cases) {
        RauschfilterLM000 f;
        f.SetParameter(&c.p);
        Image out(24, 30, 9), outBM(24, 30, 9);
        CI2Matrix vi = c.in.view(), vo = out.view(), vb = outBM.view();
        EXPECT_EQ(f.Filterung(&vi, &vo), 0) << c.name;
        EXPECT_EQ(out.samples, c.in.samples) << c.name;
        EXPECT_EQ(f.FilterungBM(&vi, &vb), 0) << c.name;
        EXPECT_EQ(outBM.samples, c.in.samples) << c.name;
    }
}

TEST(RauschfilterLM, UnknownLowPassTypeIsTheBoxMean)
{
    const Image in = testsupport::Noisy(20, 22, 4000, 800);
    std::vector<uint16_t> results[2];
    const int types[2] = {0, 5};
    for (int k = 0; k < 2; ++k) {
        RauschfilterLM000 f;
        const RauschfilterLMParameter p = Parameter(types[k], 1, types[k], 2, 400, 400, 400);
        f.SetParameter(&p);
        Image i = in, out(20, 22, 0);
        CI2Matrix vi = i.view(), vo = out.view();
        ASSERT_EQ(f.Filterung(&vi, &vo), 0);
        results[k] = out.samples;
    }
    EXPECT_EQ(results[0], results[1]);
    // Two plain copies would be equal as well, so the result must also differ from the input to
    // show that smoothing took place.
    EXPECT_NE(results[0], in.samples);
}

// The filter keeps its default settings, which the labels make visible: first low pass of type 1
// and length 1, second 0 and 0, threshold 128.
TEST(RauschfilterLM, RunsLogTheirStepsWithStartEntryFirst)
{
    RauschfilterLM000 f;
    CTimeTable log;
    f.SetTimeTable(&log);
    EXPECT_EQ(f.AnzahlSchritte(), 4);
    EXPECT_EQ(f.AnzahlSchritteRGB(), 15);

    Image in = testsupport::Noisy(100, 200, 3000, 100), out(100, 200, 0);
    CI2Matrix vi = in.view(), vo = out.view();
    ASSERT_EQ(f.Filterung(&vi, &vo), 0);
    const std::vector<std::string> labels = testsupport::Labels(log);
    // Four steps plus the start entry, which AnzahlSchritte leaves out.
    ASSERT_EQ(labels.size(), 5u);
    EXPECT_EQ(labels[0], "Start Filterung : 1 1 0 0 ");
    EXPECT_EQ(labels[1], "TP1 1 1  : 100 200 0 0 ");
    EXPECT_EQ(labels[3], "BildDifferenzAbsolut 0 0  : 100 200 0 0 ");
    EXPECT_EQ(labels[4], "WichtungsFilterA 128 0  : 100 200 0 0 ");

    AblaufUeberwachung monitor;
    testsupport::ProgressRecorder rec;
    rec.Attach(monitor);
    // With an interval of 1 the number of calls equals the number of steps. The mosaic run filters
    // four colour planes of 4 steps, which makes 16.
    monitor.meldeIntervall = 1;
    f.SetAblaufUeberwachung(&monitor);
    ASSERT_EQ(f.FilterungBM(&vi, &vo), 0);
    EXPECT_EQ(rec.calls.size(), 16u);

    // The recorder collects across runs; without this the 15 colour steps would add to the 16
    // before them.
    rec.calls.clear();
    RGB rgb(40, 50);
    ASSERT_EQ(rgb.Run(f), 0);
    EXPECT_EQ(rec.calls.size(), 15u);
}

TEST(RauschfilterLM, ColourRunCombinesThresholdsAndKeepsGreyGrey)
{
    RauschfilterLM000 f;
    CTimeTable log;
    f.SetTimeTable(&log);
    RGB rgb(40, 50);
    // Grey: red and blue equal green everywhere, so the differences are flat.
    rgb.in[0] = rgb.in[1];
    rgb.in[2] = rgb.in[1];
    ASSERT_EQ(rgb.Run(f), 0);
    EXPECT_EQ(rgb.out[0].samples, rgb.out[1].samples);
    EXPECT_EQ(rgb.out[2].samples, rgb.out[1].samples);
    // Green itself must change, otherwise the equality of the three outputs would also hold for a
    // run that merely copied.
    EXPECT_NE(rgb.out[1].samples, rgb.in[1].samples);
    const std::vector<std::string> labels = testsupport::Labels(log);
    ASSERT_EQ(labels.size(), 16u);
    EXPECT_EQ(labels[1], "FarbDifferenzenPur 16383 0  : 40 50 0 0 ");
    EXPECT_EQ(labels[6], "SchnelleBildCopy 0 0  : 40 50 0 0 ");
    // Two detail maps are in use here, the second under a combined threshold: 181 is the whole
    // part of sqrt(128 * 128 + 128 * 128) = 181.02.
    EXPECT_EQ(labels[10], "WichtungsFilterB 128 181  : 40 50 0 0 ");
}

// Code 8 stands for sizes that do not match and 7 for a low-pass length that does not fit; 61 is
// the abort code this test gives to the recorder.
TEST(RauschfilterLM, RefusalsEndTheRunWithTheirCode)
{
    Image in = testsupport::Noisy(12, 12, 3000, 100), out(12, 12, 5), other(12, 11, 5);
    CI2Matrix vi = in.view(), vo = out.view(), vother = other.view();
    {
        RauschfilterLM000 f;
        EXPECT_EQ(f.Filterung(&vi, &vother), 8);
        EXPECT_EQ(f.FilterungBM(&vi, &vother), 8);
        EXPECT_EQ(other.samples, std::vector<uint16_t>(12 * 11, 5));
    }
    {
        RGB rgb(10, 10);
        Image wrong(10, 9, 5);
        CI2Matrix v[6];
        for (int k = 0; k < 3; ++k) {
            v[k] = rgb.in[k].view();
            v[3 + k] = rgb.out[k].view();
        }
        // The misfit is the last of the six planes, so the check has to reach all of them before
        // the red input is changed.
        CI2Matrix w = wrong.view();
        const std::vector<uint16_t> red = rgb.in[0].samples;
        RauschfilterLM000 f;
        EXPECT_EQ(f.FilterungRGB(&v[0], &v[1], &v[2], &v[3], &v[4], &w), 8);
        EXPECT_EQ(rgb.in[0].samples, red);
    }
    for (int type : {0, 1}) {
        // A length that does not fit the 12 x 12 image (6 x 6 planes in the mosaic run).
        RauschfilterLM000 f;
        // Length 20 means a window of 2 * 20 + 1 = 41 samples, far more than 12.
        const RauschfilterLMParameter p = Parameter(type, 20, 0, 1, 128, 128, 128);
        f.SetParameter(&p);
        EXPECT_EQ(f.Filterung(&vi, &vo), 7) << type;
        EXPECT_EQ(f.FilterungBM(&vi, &vo), 7) << type;
    }
    // The one-plane run has 4 steps, so each of them is tried as the abort point. The call count
    // shows that nothing is reported after the abort.
    for (int abortAt = 1; abortAt <= 4; ++abortAt) {
        AblaufUeberwachung monitor;
        testsupport::ProgressRecorder rec;
        rec.Attach(monitor, 61);
        rec.abortAt = abortAt;
        monitor.meldeIntervall = 1;
        RauschfilterLM000 f;
        f.SetAblaufUeberwachung(&monitor);
        EXPECT_EQ(f.Filterung(&vi, &vo), 61) << abortAt;
        EXPECT_EQ(int(rec.calls.size()), abortAt);
    }
}

// 15 x 17 holds 7 x 8 whole cells of 2 x 2; row 14 and column 16 belong to none of them and are
// copied. The output starts at 1, so a border left unwritten would fail, and sample (6, 6) shows
// that the inside was filtered.
TEST(RauschfilterLM, MosaicRunPassesOddLastRowAndColumnThrough)
{
    Image in = testsupport::Noisy(15, 17, 3000, 400), out(15, 17, 1);
    CI2Matrix vi = in.view(), vo = out.view();
    RauschfilterLM000 f;
    ASSERT_EQ(f.FilterungBM(&vi, &vo), 0);
    for (int c = 0; c < 17; ++c)
        EXPECT_EQ(out.at(14, c), in.at(14, c));
    for (int r = 0; r < 15; ++r)
        EXPECT_EQ(out.at(r, 16), in.at(r, 16));
    EXPECT_NE(out.at(6, 6), in.at(6, 6));
}

TEST(RauschfilterLM, RowVariantTakesItsSecondLowPassFromTheInput)
{
    Image in = testsupport::Noisy(30, 34, 3000, 400);
    Image out(30, 34, 0);
    RauschfilterLM010 f;
    // The first threshold, 300 for green, is the one the one-plane run uses; 128 for the others
    // would show a mix-up.
    const RauschfilterLMParameter p = Parameter(1, 1, 0, 2, 300, 128, 128);
    f.SetParameter(&p);
    CI2Matrix vi = in.view(), vo = out.view();
    ASSERT_EQ(f.Filterung(&vi, &vo), 0);

    // The expected image is rebuilt by hand: the gradient magnitude of the first low pass is the
    // detail map, while the second low pass reads vi, not vf. WichtungsFilterA then writes its
    // result into ve. Since vi is read after the run, the filter must have left the input
    // unchanged.
    Image first(30, 34, 0), detail(30, 34, 0), expected(30, 34, 0);
    CI2Matrix vf = first.view(), vd = detail.view(), ve = expected.view();
    ASSERT_EQ(TiefpassFilterung(1, 1, &vi, &vf), 0);
    GradientenBetragBM(vf, vd);
    ASSERT_EQ(TiefpassFilterung(0, 2, &vi, &ve), 0);
    ASSERT_EQ(WichtungsFilterA(&vi, &ve, &vd, 300), 0);
    EXPECT_EQ(out.samples, expected.samples);
}

TEST(RauschfilterLM, DescriptionsHaveTheirLengthAndHeading)
{
    char buffer[400];
    int length = 0;
    RauschfilterLM000 f;
    f.Beschreibung(sizeof buffer, &length, buffer);
    EXPECT_EQ(length, 220);
    // With start position 0, rfind can match at the beginning only, which makes this a prefix
    // test.
    EXPECT_EQ(std::string(buffer).rfind("RauschfilterLM000::\nGlaettung + Wichtung( Original, Glaettung)\n", 0), 0u);
    // A buffer of 220 bytes has room for 219 characters and the terminating zero, so the length
    // reported is that of the shortened text.
    f.Beschreibung(220, &length, buffer);
    EXPECT_EQ(length, 219);
    RauschfilterLM010 g;
    g.Beschreibung(sizeof buffer, &length, buffer);
    EXPECT_NE(std::string(buffer).find("Glaettung + Wichtung( Original, Glaettung) Zeilenvaiante\n"), std::string::npos);
}

TEST(RauschfilterLM, SameBytesOnOneAndFourThreads)
{
    std::vector<uint16_t> results[2][3], mosaik[2];
    const int threads[2] = {1, 4};
    // The thread count is a global setting that would carry over into later tests, so it is saved
    // here and set again below.
    const int saved = omp_get_max_threads();
    for (int k = 0; k < 2; ++k) {
        omp_set_num_threads(threads[k]);
        RauschfilterLM000 f;
        const RauschfilterLMParameter p = Parameter(1, 2, 0, 1, 200, 150, 100);
        f.SetParameter(&p);
        // This is the size of the colour planes in the mosaic below: 603 / 2 = 301 and 315 / 2 =
        // 157.
        RGB rgb(301, 157);
        ASSERT_EQ(rgb.Run(f), 0);
        for (int c = 0; c < 3; ++c)
            results[k][c] = rgb.out[c].samples;
        // Colour planes of several row bands each, odd last row and column.
        Image in = testsupport::Noisy(603, 315, 5000, 2000, 9), out(603, 315, 0xabcd);
        CI2Matrix vi = in.view(), vo = out.view();
        ASSERT_EQ(f.FilterungBM(&vi, &vo), 0);
        mosaik[k] = out.samples;
    }
    omp_set_num_threads(saved);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(results[0][c], results[1][c]) << c;
    EXPECT_EQ(mosaik[0], mosaik[1]);
}
