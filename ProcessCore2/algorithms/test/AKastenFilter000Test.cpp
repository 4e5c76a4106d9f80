/*
 * These tests compare the filter with a brute-force window mean, then cover hand-computed values,
 * refused arguments, and progress reporting with abort. The reference recomputes each window from
 * scratch, so it shares no running sums with the code under test.
 */
#include "AKastenFilter000.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using testsupport::Image;

namespace {

// The box mean written out: rows i - r + 1 .. i + r, columns j - r + 1 ..
// j + r, half-sample mirror at the edges.
Image Referenz(const Image& in, int r)
{
    // Mirrors an index once, repeating the edge sample: with n = 6, index -1 becomes 0 and 6
    // becomes 5. One reflection is enough only while the window overshoots the edge by no more
    // than n samples.
    auto spiegel = [](int k, int n) { return k < 0 ? -k - 1 : (k >= n ? 2 * n - 1 - k : k); };
    Image out(in.rows, in.columns);
    for (int i = 0; i < in.rows; ++i)
        for (int j = 0; j < in.columns; ++j) {
            long long s = 0;
            for (int y = i - r + 1; y <= i + r; ++y)
                for (int x = j - r + 1; x <= j + r; ++x)
                    s += in.at(spiegel(y, in.rows), spiegel(x, in.columns));
            // The window has an even side of 2r, hence 4 * r * r samples, and the mean is
            // truncated, not rounded.
            out.at(i, j) = uint16_t(s / (4LL * r * r));
        }
    return out;
}

} // namespace

TEST(AKastenFilter000, MatchesTheMirroredBoxMean)
{
    // The 8 x 8 case with r = 3 and the 12-row case with r = 5 leave just two samples beyond the
    // window side.
    struct Fall {
        int rows, cols, r;
    } faelle[] = {{6, 7, 1}, {9, 11, 2}, {8, 8, 3}, {40, 33, 5}, {12, 30, 5}};
    for (const Fall& c : faelle) {
        Image in = testsupport::Noisy(c.rows, c.cols, 8000, 8000, uint32_t(c.r));
        Image out(c.rows, c.cols, 0);
        CI2Matrix vi = in.view(), vo = out.view();
        AKastenFilter000 f;
        ASSERT_EQ(f.Filterung(c.r, &vi, &vo), 0) << c.rows << "x" << c.cols << " r " << c.r;
        EXPECT_EQ(out.samples, Referenz(in, c.r).samples) << c.rows << "x" << c.cols << " r " << c.r;
    }

    // r = 1 averages the 2 x 2 block down and to the right; the last row and
    // column use their edge sample twice.
    Image in(4, 4);
    // Multiples of 4 make each sum of four samples divisible by 4, so these expectations do not
    // depend on rounding.
    for (int i = 0; i < 16; ++i)
        in.samples[std::size_t(i)] = uint16_t(4 * i);
    Image out(4, 4), flat = testsupport::Flat(4, 4, 777);
    CI2Matrix vi = in.view(), vo = out.view();
    AKastenFilter000 f;
    ASSERT_EQ(f.Filterung(1, &vi, &vo), 0);
    EXPECT_EQ(out.at(0, 0), (0 + 4 + 16 + 20) / 4);
    EXPECT_EQ(out.at(3, 3), 60);
    CI2Matrix vf = flat.view();
    ASSERT_EQ(f.Filterung(1, &vf, &vo), 0) << "an object serves several runs";
    EXPECT_EQ(out.samples, flat.samples);
}

TEST(AKastenFilter000, RefusalsWriteNothing)
{
    Image in(10, 5, 3), out(10, 5, 9), other(10, 6, 9);
    CI2Matrix vi = in.view(), vo = out.view(), vx = other.view();
    AKastenFilter000 f;
    EXPECT_EQ(f.Filterung(2, &vi, &vo), 7) << "5 columns hold no 4-wide window and its mirror";
    EXPECT_EQ(f.Filterung(0, &vi, &vo), 7);
    EXPECT_EQ(f.Filterung(1, &vi, &vx), 8);
    // The fill value 9 differs from the input's 3, so a stray write of the mean would show.
    EXPECT_EQ(out.samples, std::vector<uint16_t>(50, 9));
}

TEST(AKastenFilter000, ReportsRowsAndStopsOnAbort)
{
    Image in = testsupport::Noisy(20, 10, 500, 100), out(20, 10, 0);
    CI2Matrix vi = in.view(), vo = out.view();
    AblaufUeberwachung monitor;
    EXPECT_EQ(1, monitor.SetTeiler(1));
    monitor.gesamt = 1000;
    monitor.meldeIntervall = 1;
    testsupport::ProgressRecorder rec;
    rec.Attach(monitor, 42);
    AKastenFilter000 f;
    f.ablaufUeberwachung = &monitor;
    ASSERT_EQ(f.Filterung(2, &vi, &vo), 0);
    EXPECT_EQ(monitor.position, 19 * 10) << "every output row but the first";

    EXPECT_EQ(1, monitor.Reset());
    rec.calls.clear();
    rec.abortAt = 3;
    // Clearing the output lets the checks below tell rows written before the abort from those
    // never reached.
    out.samples.assign(out.samples.size(), 0);
    // An aborted run returns the 42 given to Attach, not 0.
    EXPECT_EQ(f.Filterung(2, &vi, &vo), 42);
    EXPECT_NE(out.at(0, 0), 0);
    EXPECT_EQ(out.at(19, 9), 0) << "the run stopped early";
}
