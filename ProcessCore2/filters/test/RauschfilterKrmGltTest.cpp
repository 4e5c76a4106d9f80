/*
 * Checks filters that smooth a plane by repeating a curvature kernel a set number of times, on
 * single planes, on three colour planes and on a mosaic. The expected picture is usually built by
 * running the kernel directly in a loop, and the steps taken are read from the time table. A run
 * passes the data back and forth between input and output, so the input is working memory and
 * tests save a copy before comparing. Other tests cover settings, abort codes, refused sizes and
 * equal results on different thread counts.
 */
#include "RauschfilterKrmGlt000.h"
#include "RauschfilterLM100.h"

#include "TestSupport.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <string>
#include <vector>

using testsupport::Image;

namespace {

// n passes of a kernel, the reference for the repeated smoothing.
template <class K>
Image Passes(Image x, int n, K kern)
{
    // Each pass reads the full result of the one before from a separate image, so no pass sees
    // samples it has just written. With n = 0 the input comes back unchanged.
    for (int i = 0; i < n; ++i) {
        Image y(x.rows, x.columns);
        CI2Matrix vx = x.view(), vy = y.view();
        kern.Filterung(&vx, &vy);
        x = y;
    }
    return x;
}

// Three noisy planes with different levels and seeds, so mixed-up planes would show. The outputs
// start at 7.
struct RGB {
    Image in[3], out[3];
    RGB(int rows, int columns)
    {
        for (int k = 0; k < 3; ++k) {
            in[k] = testsupport::Noisy(rows, columns, 3000 + 2000 * k, 400, uint32_t(k + 11));
            out[k] = Image(rows, columns, 7);
        }
    }
    template <class F>
    int Run(F& f)
    {
        CI2Matrix v[6];
        for (int k = 0; k < 3; ++k) {
            v[k] = in[k].view();
            v[3 + k] = out[k].view();
        }
        // Passes the three inputs first, then the three outputs. It works for any filter with this
        // call, whatever its class.
        return f.FilterungRGB(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
    }
};

} // namespace

// Passes alternate between the two planes. Three passes go in to out, back to in, and to out
// again, so the result is already in place; after two it lies in the input and one copy is needed.
// A count of 0 or less means just the copy.
TEST(RauschfilterKrmGlt, CountGivesPassesOrOneCopy)
{
    struct Case {
        int count;
        std::vector<std::string> steps;
    } cases[] = {
        {0, {"SchnelleBildCopy_Rot 0 0  : 20 24 0 0 "}},
        {-3, {"SchnelleBildCopy_Rot 0 0  : 20 24 0 0 "}},
        {2, {"KrmGltFilter_Rot 0 0  : 20 24 0 0 ", "KrmGltFilter_Rot 0 0  : 20 24 0 0 ",
             "SchnelleBildCopy_Rot 0 0  : 20 24 0 0 "}},
        {3, std::vector<std::string>(3, "KrmGltFilter_Rot 0 0  : 20 24 0 0 ")},
    };
    for (const Case& c : cases) {
        Image in = testsupport::Noisy(20, 24, 3000, 500), out(20, 24);
        // The run may overwrite in, so the reference has to start from a copy.
        const Image original = in;
        RauschfilterKrmGlt000 f;
        f.anzahlRot = c.count;
        CTimeTable log;
        f.SetTimeTable(&log);
        CI2Matrix vi = in.view(), vo = out.view();
        ASSERT_EQ(f.Filterung(&vi, &vo), 0);
        std::vector<std::string> labels = testsupport::Labels(log);
        // The first entry of the table is not one of the filter steps, so it is removed before the
        // comparison.
        labels.erase(labels.begin());
        EXPECT_EQ(labels, c.steps) << c.count;
        EXPECT_EQ(out.samples, Passes(original, c.count > 0 ? c.count : 0, CKrmGltFilter002{}).samples) << c.count;
        if (c.count == 2) {
            EXPECT_EQ(in.samples, out.samples); // the ping-pong leaves the second pass in both
        }
    }
}

TEST(RauschfilterKrmGlt, StepCountsAndDescription)
{
    struct Case {
        int g, r, b, rgb, one;
    } cases[] = {{1, 1, 1, 5, 1}, {0, 0, 0, 5, 1}, {2, 3, -1, 8, 3}};
    for (const Case& c : cases) {
        RauschfilterKrmGlt000 f;
        f.anzahlGruen = c.g;
        f.anzahlRot = c.r;
        f.anzahlBlau = c.b;
        EXPECT_EQ(f.AnzahlSchritteRGB(), c.rgb);
        EXPECT_EQ(f.AnzahlSchritte(), c.one);
    }
    RauschfilterKrmGlt000 a;
    RauschfilterKrmGlt001 b;
    RauschfilterKrmGlt002 c;
    const char* names[] = {"RauschfilterKrmGlt000::", "RauschfilterKrmGlt001::", "RauschfilterKrmGlt002::"};
    RauschfilterKrmGlt000* all[] = {&a, &b, &c};
    for (int i = 0; i < 3; ++i) {
        char buffer[300];
        int length = 0;
        // Called through the base pointer, so the class name at the start of the text shows that
        // each variant supplies its own.
        all[i]->Beschreibung(sizeof buffer, &length, buffer);
        EXPECT_EQ(length, 152);
        EXPECT_EQ(std::string(buffer).rfind(std::string(names[i]) + "\nKruemmungsglaettung Iterativ\n", 0), 0u);
    }
}

// Entries 31 to 33 are the pass counts and entry 34 is the value handed to the kernel. Only entry
// 32 is 2, and the single-plane run makes two passes, so it must take the red count.
TEST(RauschfilterKrmGlt, VariantsSmoothWithTheirBiasedKernels)
{
    RauschfilterLMParameter p;
    p.wert[31] = 1;
    p.wert[32] = 2;
    p.wert[33] = 1;
    p.wert[34] = 40;
    Image in = testsupport::Noisy(18, 21, 3000, 800);
    // Two passes overwrite the input, so the copy serves both as the start of the reference and to
    // refill in for the second variant.
    const Image original = in;
    {
        RauschfilterKrmGlt001 f;
        f.SetParameter(&p);
        Image out(18, 21);
        CI2Matrix vi = in.view(), vo = out.view();
        ASSERT_EQ(f.Filterung(&vi, &vo), 0);
        EXPECT_EQ(out.samples, Passes(original, 2, CKrmGltFilter006{40}).samples);
    }
    {
        in = original;
        RauschfilterKrmGlt002 f;
        f.SetParameter(&p);
        Image out(18, 21);
        CI2Matrix vi = in.view(), vo = out.view();
        ASSERT_EQ(f.Filterung(&vi, &vo), 0);
        EXPECT_EQ(out.samples, Passes(original, 2, CKrmGltFilter008{40}).samples);
        RauschfilterLMParameter back;
        f.GetParameter(&back);
        EXPECT_EQ(back.wert[34], 40);
        EXPECT_EQ(back.wert[32], 2);
    }
}

// The counts 2, 3 and 0 take the three ways through a run: passes with a copy, passes without one,
// and the copy alone. A flat plane must come out unchanged from each.
TEST(RauschfilterKrmGlt, FlatColoursPassAndMosaicKeepsOddBorder)
{
    RGB rgb(15, 17);
    for (int c = 0; c < 3; ++c)
        rgb.in[c] = Image(15, 17, uint16_t(900 + 1100 * c));
    RauschfilterKrmGlt000 f;
    f.anzahlGruen = 2;
    f.anzahlRot = 3;
    f.anzahlBlau = 0;
    ASSERT_EQ(rgb.Run(f), 0);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(rgb.out[c].samples, std::vector<uint16_t>(15 * 17, uint16_t(900 + 1100 * c))) << c;

    Image in = testsupport::Noisy(15, 17, 3000, 400), out(15, 17, 1);
    CI2Matrix vi = in.view(), vo = out.view();
    // With 15 rows and 17 columns the last row and column do not complete a 2 by 2 cell. They are
    // carried over from the input instead of being smoothed.
    ASSERT_EQ(f.FilterungBM(&vi, &vo), 0);
    for (int c = 0; c < 17; ++c)
        EXPECT_EQ(out.at(14, c), in.at(14, c));
    for (int r = 0; r < 15; ++r)
        EXPECT_EQ(out.at(r, 16), in.at(r, 16));

    Image other(15, 16, 5);
    CI2Matrix vx = other.view();
    // An output one column narrower than the input is refused by both entries with 8, before
    // anything is written.
    EXPECT_EQ(f.FilterungBM(&vi, &vx), 8);
    EXPECT_EQ(f.Filterung(&vi, &vx), 8);
    EXPECT_EQ(other.samples, std::vector<uint16_t>(15 * 16, 5));
}

TEST(RauschfilterKrmGlt, AbortCodeEndsTheRun)
{
    AblaufUeberwachung monitor;
    testsupport::ProgressRecorder rec;
    rec.Attach(monitor, 44);
    rec.abortAt = 2;
    // Reports as often as possible, so the second report, where the recorder asks to stop, comes
    // early in the run.
    monitor.meldeIntervall = 1;
    RauschfilterKrmGlt000 f;
    f.SetAblaufUeberwachung(&monitor);
    Image in = testsupport::Noisy(20, 20, 3000, 400), out(20, 20);
    CI2Matrix vi = in.view(), vo = out.view();
    EXPECT_EQ(f.FilterungBM(&vi, &vo), 44);
    // The count shows that no further report follows the one that asked for the stop; the
    // recorder's code 44 becomes the return value.
    EXPECT_EQ(rec.calls.size(), 2u);
}

TEST(RauschfilterKrmGlt, OwnBaseFiltersTakeTheirSettings)
{
    RauschfilterLMParameter p;
    // The pass counts for green, red and blue lie four entries apart, at 5, 9 and 13.
    p.wert[5] = 2;
    p.wert[9] = 3;
    p.wert[13] = 1;
    RauschfilterLM200 f;
    f.SetParameter(&p);
    EXPECT_EQ(f.anzahlGruen, 2);
    EXPECT_EQ(f.anzahlRot, 3);
    EXPECT_EQ(f.anzahlBlau, 1);
    EXPECT_EQ(f.AnzahlSchritteRGB(), 8);
    EXPECT_EQ(f.AnzahlSchritte(), 3);
    RauschfilterLMParameter zero;
    f.SetParameter(&zero);
    // Counts of 0 still give one step for each plane plus 2.
    EXPECT_EQ(f.AnzahlSchritteRGB(), 5);
    EXPECT_EQ(f.gwMax, 0x3fff);

    // The detail of a copied first low-pass is 0: the output is that low-pass.
    RauschfilterLM100 g;
    RauschfilterLMParameter q;
    // Fills the same group of four settings for each colour, at entries 4 to 7, 8 to 11 and 12 to
    // 15.
    for (int i = 0; i < 3; ++i) {
        q.wert[4 + 4 * i] = 0;
        q.wert[5 + 4 * i] = 2;
        q.wert[6 + 4 * i] = 0;
        q.wert[7 + 4 * i] = 0;
    }
    q.wert[16] = q.wert[17] = q.wert[18] = 128;
    g.SetParameter(&q);
    EXPECT_EQ(g.AnzahlSchritteRGB(), 15);
    Image in = testsupport::Noisy(20, 24, 3000, 500), out(20, 24), expected(20, 24);
    CI2Matrix vi = in.view(), vo = out.view(), ve = expected.view();
    ASSERT_EQ(g.Filterung(&vi, &vo), 0);
    // Uses the same two values as entries 4 and 5 of each group, so this low-pass must equal the
    // filter's first one.
    ASSERT_EQ(TiefpassFilterung(0, 2, &vi, &ve), 0);
    EXPECT_EQ(out.samples, expected.samples);
    RGB rgb(20, 24);
    EXPECT_EQ(rgb.Run(g), 0);
}

// Collects the three output planes one after another for each thread count and compares them as a
// whole. Any dependence on how the rows are split between threads would show as a difference.
TEST(RauschfilterKrmGlt, SameBytesOnOneAndFourThreads)
{
    std::vector<uint16_t> results[2];
    const int threads[2] = {1, 4};
    const int saved = omp_get_max_threads();
    for (int t = 0; t < 2; ++t) {
        omp_set_num_threads(threads[t]);
        RauschfilterKrmGlt001 f;
        f.anzahlGruen = 2;
        f.anzahlRot = 3;
        f.anzahlBlau = 1;
        RGB rgb(331, 157);
        ASSERT_EQ(rgb.Run(f), 0);
        for (int c = 0; c < 3; ++c)
            results[t].insert(results[t].end(), rgb.out[c].samples.begin(), rgb.out[c].samples.end());
    }
    // The thread count is process-wide, so the value found at the start is put back.
    omp_set_num_threads(saved);
    EXPECT_EQ(results[0], results[1]);
}

// A pass the kernel cannot make whole is refused with out untouched: a
// region reaching past in was smoothed in part and answered 0, and an out
// with fewer rows than the region was written past its end.
TEST(RauschfilterKrmGlt, ARegionThePassCannotCoverIsRefusedUntouched)
{
    // Edges are inclusive, so the last valid row is 39 and the last valid column 29. In the first
    // three cases the output fits the region exactly and only the input edge is crossed; in the
    // last two the region fits the input and the output is too small.
    struct Case {
        const char* name;
        int top, left, bottom, right; // region in a 40 x 30 input
        int outRows, outColumns;
    } cases[] = {
        {"rows past the input", 0, 0, 40, 29, 41, 30},
        {"columns past the input", 5, 3, 30, 30, 26, 28},
        {"negative top", -1, 0, 10, 29, 12, 30},
        {"output with fewer rows", 0, 0, 39, 29, 20, 30},
        {"output with fewer columns", 2, 2, 37, 27, 36, 25},
    };
    RauschfilterKrmGlt000 a;
    RauschfilterKrmGlt001 b;
    RauschfilterKrmGlt002 c;
    RauschfilterKrmGlt000* const alle[] = {&a, &b, &c};
    for (const Case& k : cases)
        for (RauschfilterKrmGlt000* f : alle) {
            Image in = testsupport::Noisy(40, 30, 3000, 500), out(k.outRows, k.outColumns, 7);
            // Copies the output, not the input, because the point is that a refused call writes
            // nothing.
            const Image original = out;
            CI2Matrix vi = in.view(), vo = out.view();
            CBereich region;
            region.top = k.top;
            region.left = k.left;
            region.bottom = k.bottom;
            region.right = k.right;
            EXPECT_EQ(f->GlaettungBereich(&region, &vi, &vo), -1) << k.name;
            EXPECT_EQ(out.samples, original.samples) << k.name;
        }

    // A run over a plane without samples is refused, not passed off as done.
    Image out(12, 14, 7);
    const Image original = out;
    // Its size matches the output, so the null sample pointer is the only reason left for the
    // refusal.
    CI2Matrix leer{12, 14, nullptr}, vo = out.view();
    for (RauschfilterKrmGlt000* f : alle) {
        EXPECT_EQ(f->Filterung(&leer, &vo), 8);
        EXPECT_EQ(out.samples, original.samples);
    }
}
