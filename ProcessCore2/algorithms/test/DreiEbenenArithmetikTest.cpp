/*
 * Checks the kernels that rewrite three equally sized planes in place: chromaticities, their
 * logarithmic form, hue marking and tone tables. Most tests put a few known pixels into one-row
 * planes, run a kernel through views and compare whole pixels; pairs of kernels are also run
 * forward and back. Integer shares are truncated, so a round trip through chromaticities may lose
 * a level, whereas hue marking must be undone exactly. The last test chains several kernels to
 * show that the thread count does not change the result.
 */
#include "DreiEbenenArithmetik.h"

#include "SyntheticFrames.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <omp.h>

#include <array>
#include <climits>
#include <vector>

using testsupport::Image;

namespace {

// Three one-row planes holding the given pixels.
struct Drei {
    Image p, q, r;
    explicit Drei(const std::vector<std::array<int, 3>>& pixel)
        : p(1, int(pixel.size())), q(1, int(pixel.size())), r(1, int(pixel.size()))
    {
        for (std::size_t i = 0; i < pixel.size(); ++i) {
            p.samples[i] = uint16_t(pixel[i][0]);
            q.samples[i] = uint16_t(pixel[i][1]);
            r.samples[i] = uint16_t(pixel[i][2]);
        }
    }
    std::array<int, 3> at(std::size_t i) const { return {p.samples[i], q.samples[i], r.samples[i]}; }
    // The kernels take their matrices by non-const reference, so the views need names. They point
    // into p, q and r, which is how results reach at().
    template <class F>
    int Lauf(F f)
    {
        CI2Matrix a = p.view(), b = q.view(), c = r.view();
        return f(a, b, c);
    }
};

using Kernel = int (*)(CI2Matrix&, CI2Matrix&, CI2Matrix&, int);

} // namespace

TEST(DreiEbenen, ChromaticitiesOfKnownPixels)
{
    struct Fall {
        const char* name;
        Kernel kernel;
        std::array<int, 3> in, out;
        // The success status is not uniform: the two kernels with a sum return 0, the others in
        // this table 1.
        int status;
        int scale = 32767;
    };
    // Shares are truncated: 32767 * 100 / 1000 gives 3276. Going back with the sum, the outer
    // samples become 99 and 699, and the middle one is the remainder 1000 - 99 - 699 = 202, so the
    // sum stays exact. The XY form keeps the second sample itself, 200, in the third plane, and
    // the third share comes back as 32767 - 3276 - 6553 = 22938. Black has the sum 0 and must give
    // zeros, not a division by it.
    const Fall faelle[] = {
        {"Berechnen", ChromatizitaetBerechnen, {100, 100, 100}, {10922, 100, 10922}, 1},
        {"Berechnen schwarz", ChromatizitaetBerechnen, {0, 0, 0}, {0, 0, 0}, 1},
        {"Zurueck", ChromatizitaetZurueckrechnen, {10922, 100, 10922}, {99, 100, 99}, 1},
        {"MitSumme", ChromatizitaetMitSumme, {100, 200, 700}, {3276, 1000, 22936}, 0},
        {"MitSummeZurueck", ChromatizitaetMitSummeZurueck, {3276, 1000, 22936}, {99, 202, 699}, 0},
        {"XY", ChromatizitaetXY, {100, 200, 700}, {3276, 6553, 200}, 1},
        {"XYZurueck", ChromatizitaetXYZurueck, {3276, 6553, 200}, {99, 200, 700}, 1},
        // No y share: no colour to carry, the intensity stays.
        {"XYZurueck ohne y", ChromatizitaetXYZurueck, {3000, 0, 500}, {0, 500, 0}, 1},
        // The third share, nearly the whole scale, times an intensity share
        // of twice the scale passes the end of int64: clamped, not wrapped.
        {"XYZurueck am Ende von int", ChromatizitaetXYZurueck, {0, 1, 65535}, {0, 65535, 65535}, 1, INT_MAX},
        {"Alle", ChromatizitaetAlle, {100, 200, 700}, {3276, 6553, 22936}, 1},
        {"Alle schwarz", ChromatizitaetAlle, {0, 0, 0}, {0, 0, 0}, 1},
    };
    for (const Fall& f : faelle) {
        Drei d({f.in});
        EXPECT_EQ(d.Lauf([&](CI2Matrix& a, CI2Matrix& b, CI2Matrix& c) { return f.kernel(a, b, c, f.scale); }),
                  f.status)
            << f.name;
        EXPECT_EQ(d.at(0), f.out) << f.name;
    }
}

TEST(DreiEbenen, PlanesOfAnotherSizeAreRefused)
{
    // The third plane also has six samples, so comparing only the number of samples would let it
    // pass.
    Image p(2, 3, 100), q(2, 3, 100), r(3, 2, 100);
    CI2Matrix a = p.view(), b = q.view(), c = r.view();
    EXPECT_EQ(ChromatizitaetBerechnen(a, b, c, 32767), -1);
    EXPECT_EQ(SRGBKodierung(16383, a, b, c, 0), -1);
    EXPECT_EQ(LogChromatizitaet(a, b, c, 16384, 256), -1);
    EXPECT_EQ(p.samples, std::vector<uint16_t>(6, 100));
}

TEST(DreiEbenen, LogChromaticityAtTheLimitReadsTheLastEntry)
{
    // limit = n * 2^s exactly: a sample at the limit would index n.
    Drei d({{16384, 16384, 16384}, {64, 64, 64}, {4096, 64, 0}});
    EXPECT_EQ(d.Lauf([](CI2Matrix& a, CI2Matrix& b, CI2Matrix& c) { return LogChromatizitaet(a, b, c, 16384, 256); }),
              1);
    // Grey pixels sit at n in both ratio planes.
    EXPECT_EQ(d.at(0), (std::array<int, 3>{256, 255, 256}));
    EXPECT_EQ(d.at(1), (std::array<int, 3>{256, 1, 256}));
    // 4096 >> 6 = 64 against 1: ln 64 * 255 / ln 255.
    EXPECT_EQ(d.at(2), (std::array<int, 3>{256 + 191, 1, 256 - 0}));

    // Back from the log domain: grey stays grey, at the reduced level
    // shifted back up (the first level whose log reaches the ratio: the
    // table is flat near its top, so a few levels low).
    Drei g({{256, 255, 256}, {256, 2000, 256}});
    g.Lauf([](CI2Matrix& a, CI2Matrix& b, CI2Matrix& c) { return LogChromatizitaetZurueck(a, b, c, 16384, 256); });
    EXPECT_EQ(g.at(0)[0], g.at(0)[2]);
    EXPECT_EQ(g.at(0)[1], 255 << 6);
    EXPECT_NEAR(g.at(0)[0], 255 << 6, 3 << 6);
    // An intensity past the table reads its last entry.
    EXPECT_EQ(g.at(1), g.at(0));
}

TEST(DreiEbenen, HueMarkingIsUndoneByItsReverse)
{
    const double ref[3] = {1.0, 2.0, 1.0};
    Image p = testsupport::Noisy(20, 30, 1000, 900, 3), q = testsupport::Noisy(20, 30, 2000, 900, 4),
          r = testsupport::Noisy(20, 30, 1000, 900, 5);
    const auto p0 = p.samples, q0 = q.samples, r0 = r.samples;
    CI2Matrix a = p.view(), b = q.view(), c = r.view();
    EXPECT_EQ(FarbtonMarkieren(a, b, c, ref, 40, 0x2000), 1);
    std::size_t marked = 0;
    for (std::size_t i = 0; i < p0.size(); ++i)
        marked += p.samples[i] != p0[i];
    // Some pixels must match and some must not, otherwise the round trip would exercise only one
    // of the two branches.
    EXPECT_GT(marked, 0u);
    EXPECT_LT(marked, p0.size());
    // The reverse has to find the marked pixels again, so it gets the same reference, tolerance
    // and mask as the marking.
    EXPECT_EQ(FarbtonMarkierungAufheben(a, b, c, ref, 40, 0x2000), 1);
    EXPECT_EQ(p.samples, p0);
    EXPECT_EQ(q.samples, q0);
    EXPECT_EQ(r.samples, r0);

    // A reference without colour does nothing.
    const double schwarz[3] = {0.0, 0.0, 0.0};
    // The planes are back at their original values here, so comparing with p0 shows that even a
    // tolerance of 1000 marks nothing.
    EXPECT_EQ(FarbtonMarkieren(a, b, c, schwarz, 1000, 0x2000), 1);
    EXPECT_EQ(p.samples, p0);
}

TEST(DreiEbenen, BayerHueMarkingTreatsWholeCells)
{
    // Phase 1: first colour top right, third bottom left, greens on the
    // other diagonal. Cell 0 matches (1, 2, 1); cell 1 does not.
    const int pegel[4] = {200, 100, 100, 200};
    Image m = testsupport::Mosaic(2, 4, pegel, 0);
    // This is the first colour of the second cell, which becomes (900, 200, 100) and no longer
    // fits the ratio 1 : 2 : 1.
    m.at(0, 3) = 900;
    const auto m0 = m.samples;
    CI2Matrix v = m.view();
    const double ref[3] = {1.0, 2.0, 1.0};
    EXPECT_EQ(FarbtonMarkierenBM(1, v, ref, 10, 0x4000), 1);
    // Marking flips the mask bit by exclusive or, so 200 becomes 16584 and a second flip restores
    // it. All four samples of a cell change together or not at all.
    EXPECT_EQ(m.at(0, 0), 200 ^ 0x4000);
    EXPECT_EQ(m.at(1, 1), 200 ^ 0x4000);
    EXPECT_EQ(m.at(0, 1), 100 ^ 0x4000);
    EXPECT_EQ(m.at(0, 2), 200);
    EXPECT_EQ(FarbtonMarkierungAufhebenBM(1, v, ref, 10, 0x4000), 1);
    EXPECT_EQ(m.samples, m0);

    // Three rows do not divide into 2 x 2 cells. The kernel then leaves the whole image alone,
    // including the complete cells in rows 0 and 1, and still returns 1.
    Image odd(3, 4, 100);
    CI2Matrix o = odd.view();
    EXPECT_EQ(FarbtonMarkierenBM(0, o, ref, 1000, 0x4000), 1);
    EXPECT_EQ(odd.samples, std::vector<uint16_t>(12, 100));
}

TEST(DreiEbenen, ToneTablesEndsRangesAndVariants)
{
    Drei d({{0, 16383, 20000}, {1, 1, 1}});
    EXPECT_EQ(d.Lauf([](CI2Matrix& a, CI2Matrix& b, CI2Matrix& c) { return SRGBKodierung(16383, a, b, c, 0); }), 1);
    // A sample above the limit 16383 becomes 0 and is not held at the limit.
    EXPECT_EQ(d.at(0), (std::array<int, 3>{0, 16383, 0}));
    const int eins = d.at(1)[0];
    EXPECT_GT(eins, 1);

    // Variant 1 looks a 0 up as 1.
    Drei v({{0, 1, 0}});
    v.Lauf([](CI2Matrix& a, CI2Matrix& b, CI2Matrix& c) { return SRGBKodierung(16383, a, b, c, 1); });
    EXPECT_EQ(v.at(0), (std::array<int, 3>{eins, eins, eins}));

    // sRGB decoding undoes the coding up to rounding.
    Drei rt({{1000, 5000, 12000}});
    rt.Lauf([](CI2Matrix& a, CI2Matrix& b, CI2Matrix& c) { return SRGBKodierung(16383, a, b, c, 0); });
    rt.Lauf([](CI2Matrix& a, CI2Matrix& b, CI2Matrix& c) { return SRGBDekodierung(16383, a, b, c, 0); });
    const std::array<int, 3> back = rt.at(0);
    // The tolerance grows with the level: the sRGB curve is flatter for bright samples, so one
    // rounding step in the coded value covers more levels after decoding.
    EXPECT_NEAR(back[0], 1000, 3);
    EXPECT_NEAR(back[1], 5000, 6);
    EXPECT_NEAR(back[2], 12000, 12);

    // Exponent 0 counts as 1: the identity (with 0 read as 1).
    Drei g({{0, 77, 16383}});
    g.Lauf([](CI2Matrix& a, CI2Matrix& b, CI2Matrix& c) { return GammaPotenz(0.0, 16383, a, b, c); });
    EXPECT_EQ(g.at(0), (std::array<int, 3>{1, 77, 16383}));
    Drei h({{4096, 0, 16383}});
    h.Lauf([](CI2Matrix& a, CI2Matrix& b, CI2Matrix& c) { return GammaInvers(2.0, 16383, a, b, c); });
    // The root is scaled to the limit: sqrt(4096 * 16383) is about 8191.8 and rounds to 8192. The
    // 0 is read as 1 and gives sqrt(16383), rounded to 128.
    EXPECT_EQ(h.at(0), (std::array<int, 3>{8192, 128, 16383}));

    Drei x({{5, 6, 7}});
    // A negative limit returns 1, the same status as a completed run, so the unchanged samples
    // checked below are what shows that nothing was done. A limit above 65535 returns 2.
    EXPECT_EQ(x.Lauf([](CI2Matrix& a, CI2Matrix& b, CI2Matrix& c) { return SRGBKodierung(-1, a, b, c, 0); }), 1);
    EXPECT_EQ(x.Lauf([](CI2Matrix& a, CI2Matrix& b, CI2Matrix& c) { return GammaInvers(2, 65536, a, b, c); }), 2);
    EXPECT_EQ(x.at(0), (std::array<int, 3>{5, 6, 7}));

    std::vector<uint16_t> t(4, 9);
    EXPECT_EQ(SRGBTabelle(65536, t.data()), 2);
    EXPECT_EQ(SRGBTabelle(2, t.data()), 0);
    // A table for limit 2 has three entries, 0 to 2, so the buffer needs limit + 1 places. The
    // fourth keeps its 9.
    EXPECT_EQ(t, (std::vector<uint16_t>{0, 1, 2, 9}));
}

TEST(DreiEbenen, SameBytesForOneAndFourThreads)
{
    const int rows = 300, cols = 257;
    const auto f0 = fixtures::Random(rows, cols, 5u), f1 = fixtures::Random(rows, cols, 6u),
               f2 = fixtures::Random(rows, cols, 7u);
    const double ref[3] = {1.0, 1.0, 1.0};
    // The thread count applies beyond this test, so it is saved here and restored after the loop.
    const int saved = omp_get_max_threads();
    std::vector<std::vector<uint16_t>> runs;
    for (int threads : {1, 4}) {
        omp_set_num_threads(threads);
        // Each run starts from fresh copies, because the kernels overwrite their planes and feed
        // one another; a deviation in one step can carry into the next.
        std::vector<uint16_t> a = f0, b = f1, c = f2;
        CI2Matrix p{rows, cols, a.data()}, q{rows, cols, b.data()}, r{rows, cols, c.data()};
        ChromatizitaetXY(p, q, r, 32767);
        ChromatizitaetXYZurueck(p, q, r, 32767);
        LogChromatizitaet(p, q, r, 16384, 1024);
        FarbtonMarkieren(p, q, r, ref, 50, 0x1000);
        SRGBKodierung(16383, p, q, r, 1);
        // The planes are joined only after the last kernel: p points into a, and the insertion may
        // move its storage.
        a.insert(a.end(), b.begin(), b.end());
        a.insert(a.end(), c.begin(), c.end());
        runs.push_back(a);
    }
    omp_set_num_threads(saved);
    EXPECT_EQ(runs[0], runs[1]);
}
