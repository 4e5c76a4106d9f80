// White balance, reference scaling and shading correction of the facade,
// reached through the interface, and their kernels.

#include "BildAlgorithmenInterface1.h"

#include "Shading.h"
#include "TestSupport.h"
#include "WeissAbgleich.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <memory>
#include <string>
#include <vector>

using testsupport::Image;

namespace {

// Owns one interface object made for the maximum 16383. The arrow reaches its extended interface,
// for example SetzePrmWerte, while base() hands out the same object as the base type, so calls go
// through the base declarations. Log() yields the labels of the time table. The tests expect only
// the latest operation there: a facade called a hundred times in a row still shows two labels.
struct Facade {
    std::unique_ptr<BildAlgorithmenInterface1> impl{ErzeugeBildAlgorithmenInterface1(16383)};
    BildAlgorithmenInterface1* operator->() { return impl.get(); }
    BildAlgorithmenInterface* base() { return impl.get(); }
    std::vector<std::string> Log() { return testsupport::Labels(*impl->GetTimeTable()); }
};

// An 8-bit image whose matrix points into its own vector. samples must stay declared before m,
// because m takes samples.data() during initialisation. Resizing samples, or copying the struct,
// would leave m pointing at a buffer that isn't its own.
struct Bild8 {
    std::vector<uint8_t> samples;
    CI1Matrix m;
    Bild8(int rows, int cols, uint8_t v) : samples(std::size_t(rows) * cols, v), m{rows, cols, samples.data()} {}
};

} // namespace

TEST(BildAlgorithmenWeissabgleich, BayerFixedPointKeepsRedAndDoublesGreenAndBlue)
{
    // Five columns make the width odd, so the last column has no partner and the kernel's handling
    // of the leftover sample is covered too.
    Image bild(4, 5, 100);
    bild.at(1, 1) = 9000; // a blue sample that doubles past the maximum
    CI2Matrix m = bild.view();
    // The largest white value sets the scale: 2 / 2, 2 / 1 and 2 / 1 give the gains 1, 2 and 2 for
    // R, G and B.
    const double weiss[3] = {2, 1, 1};
    Facade f;
    EXPECT_EQ(0, f.base()->WeissAbgleich(16383, weiss, 4, 0, &m, 0));
    EXPECT_EQ((std::vector<std::string>{"Start", "WeissAbgleich"}), f.Log());
    EXPECT_EQ(100, bild.at(0, 0)); // R
    EXPECT_EQ(200, bild.at(0, 1)); // G
    EXPECT_EQ(200, bild.at(1, 0)); // G
    // 9000 * 2 = 18000 is limited to the maximum passed in.
    EXPECT_EQ(16383, bild.at(1, 1));
    EXPECT_EQ(100, bild.at(2, 4)); // odd last column: the even-column (R) factor
    EXPECT_EQ(200, bild.at(3, 4)); // G of the odd row's even column

    // The same input again with the last argument 1 instead of 0. Both ways of computing must
    // agree in every sample, the saturated one and the odd column included.
    Image fl(4, 5, 100);
    fl.at(1, 1) = 9000;
    CI2Matrix mf = fl.view();
    EXPECT_EQ(0, f.base()->WeissAbgleich(16383, weiss, 4, 0, &mf, 1));
    EXPECT_EQ(bild.samples, fl.samples);
}

TEST(BildAlgorithmenWeissabgleich, PatternTypesOffsetAndHugeGains)
{
    const double weiss[3] = {1, 2, 4}; // gains 4, 2, 1
    // Expected samples by position, row parity first: eo is even row, odd column. From 200 with
    // offset 100, the gains 4, 2 and 1 give 100 + 4 * 100 = 500, 300 and 200. So 500 marks R and
    // 200 marks B: type 1 has R at (0, 1) and B at (1, 0), type 4 has R at (0, 0).
    struct Fall {
        int typ;
        uint16_t ee, eo, oe, oo;
    } faelle[] = {{1, 300, 500, 200, 300}, {2, 300, 200, 500, 300}, {3, 200, 300, 300, 500}, {4, 500, 300, 300, 200}};
    for (const Fall& c : faelle) {
        Image b(2, 2, 200);
        CI2Matrix m = b.view();
        // Offset 100: each gain scales the distance to 100.
        EXPECT_EQ(0, WeissAbgleichBayermatrix(16383, weiss, c.typ, 100, m));
        EXPECT_EQ((std::vector<uint16_t>{c.ee, c.eo, c.oe, c.oo}), b.samples) << c.typ;
    }
    // Gains whose fixed-point products leave 32 bits take the wide path.
    const double schief[3] = {100000, 1, 1};
    // The gains are 1, 100000 and 100000. A sample of 1 therefore stays 1 in the R position, while
    // the other three reach 100000 and are limited to 65535.
    Image b(2, 2, 1);
    CI2Matrix m = b.view();
    EXPECT_EQ(0, WeissAbgleichBayermatrix(65535, schief, 4, 0, m));
    EXPECT_EQ((std::vector<uint16_t>{1, 65535, 65535, 65535}), b.samples);
}

TEST(BildAlgorithmenWeissabgleich, ZeroWhiteValueChangesNothing)
{
    Image p(3, 3, 500), q(3, 3, 600), r(3, 3, 700), bayer(3, 3, 800);
    CI2Matrix a = p.view(), b = q.view(), c = r.view(), m = bayer.view();
    // One zero is enough to switch off the whole correction, not just its own channel. The calls
    // still report 0, so a caller can't tell from the return code that nothing was changed.
    const double weiss[3] = {1, 0, 2};
    Facade f;
    EXPECT_EQ(0, f.base()->WeissAbgleichRGB(16383, weiss, 0, &a, &b, &c));
    EXPECT_EQ(0, f.base()->WeissAbgleich(16383, weiss, 1, 0, &m, 0));
    EXPECT_EQ(0, f.base()->WeissAbgleich(16383, weiss, 1, 0, &m, 1));
    EXPECT_EQ(std::vector<uint16_t>(9, 500), p.samples);
    EXPECT_EQ(std::vector<uint16_t>(9, 800), bayer.samples);

    // The planes still hold their first values, which the exact results below rely on. The gains
    // are now 4, 2 and 1, applied to the distance from offset 100.
    const double gut[3] = {1, 2, 4};
    EXPECT_EQ(0, f.base()->WeissAbgleichRGB(16383, gut, 100, &a, &b, &c));
    EXPECT_EQ(1700, p.at(2, 2)); // 100 + 4 * 400
    // 100 + 2 * (600 - 100); the third plane has gain 1 and keeps its 700.
    EXPECT_EQ(1100, q.at(0, 0));
    EXPECT_EQ(700, r.at(0, 0));
    Image klein(2, 3, 5);
    CI2Matrix k = klein.view();
    EXPECT_EQ(-1, WeissAbgleichRGBEbenen(16383, gut, 0, a, k, c)); // would overrun the small plane
}

TEST(BildAlgorithmenWeissabgleich, ReferenceScalingAboutOffset)
{
    Image bild(1, 4);
    bild.samples = {200, 150, 100, 16000};
    CI2Matrix m = bild.view();
    Facade f;
    // Offset 100, target 300 and measured value 200 give the factor (300 - 100) / (200 - 100) = 2.
    // So 150 becomes 100 + 2 * 50 = 200, the offset itself stays put, and 16000 would become 31900
    // and is limited.
    EXPECT_EQ(0, f.base()->ZielwertSkalierung(16383, 100, 300, 200, &m));
    EXPECT_EQ((std::vector<uint16_t>{300, 200, 100, 16383}), bild.samples);
    // A target equal to the offset would give the factor 0, and a measured value equal to it would
    // mean dividing by zero. Both are refused with -1.
    EXPECT_EQ(-1, LinearSkalierungMitOffset(16383, 100, 100, 200, m));
    EXPECT_EQ(-1, LinearSkalierungMitOffset(16383, 100, 300, 100, m));
}

TEST(BildAlgorithmenShading, BlackShadingModesAndSizeCheck)
{
    Image bild(2, 3, 1000), dunkel(2, 3, 300);
    // One sample at the maximum and one that falls below zero after the subtraction; the others
    // show the plain case.
    bild.at(0, 0) = 16383;
    bild.at(0, 1) = 100;
    CI2Matrix m = bild.view(), d = dunkel.view();
    Facade f;
    EXPECT_EQ(0, f.base()->BlackShading(16383, 64, &m, &d, 1));
    EXPECT_EQ((std::vector<std::string>{"Start", "BlackShading"}), f.Log());
    // With the last argument 1 a sample at the maximum keeps its value, so clipped areas stay
    // recognisable as clipped.
    EXPECT_EQ(16383, bild.at(0, 0));
    EXPECT_EQ(0, bild.at(0, 1)); // 100 + 64 - 300 clamps to 0
    // 1000 + 64 - 300.
    EXPECT_EQ(764, bild.at(1, 2));
    EXPECT_EQ(0, f.base()->BlackShading(16383, 64, &m, &d, 0));
    // With the last argument 0 the maximum is treated like any other sample: 16383 + 64 - 300. The
    // pass works in place, so this second call ran on the results of the first.
    EXPECT_EQ(16147, bild.at(0, 0));

    Image anders(3, 3);
    CI2Matrix a = anders.view();
    // The snapshot proves that a dark image of another size is refused before any sample is
    // written, in the plain and in the parallel form.
    const auto vorher = bild.samples;
    EXPECT_EQ(1, f.base()->BlackShading(16383, 64, &m, &a, 0));
    EXPECT_EQ(1, f.base()->BlackShadingParallel(16383, 64, &m, &a, 0));
    EXPECT_EQ(vorher, bild.samples);

    // 8 bits: offset and dark value lose their low 6 bits for max 16383.
    Bild8 b8(1, 2, 100);
    // 255 is the 8-bit maximum and plays the part that 16383 plays above: kept with mode 1,
    // corrected with mode 0 to 255 + 2 - 10 = 247.
    b8.samples[1] = 255;
    Image d8(1, 2, 640);
    CI2Matrix dm = d8.view();
    EXPECT_EQ(0, f.base()->BlackShading8Bit(16383, 128, &b8.m, &dm, 1));
    EXPECT_EQ(92, b8.samples[0]); // 100 + 2 - 10
    EXPECT_EQ(255, b8.samples[1]);
    EXPECT_EQ(0, f.base()->BlackShading8Bit(16383, 128, &b8.m, &dm, 0));
    EXPECT_EQ(247, b8.samples[1]);
}

TEST(BildAlgorithmenShading, GainCorrectionFormsProductsIn64Bits)
{
    Image bild(1, 3), dunkel(1, 3, 1000), gain(1, 3, 60000);
    // One sample for each case: a product beyond 32 bits, an ordinary one, and one below the dark
    // value of 1000, which must end at 0.
    bild.samples = {60000, 1100, 500};
    CI2Matrix m = bild.view(), d = dunkel.view(), g = gain.view();
    Facade f;
    // 59000 * 60000 leaves 32 bits; it must still saturate, not wrap.
    EXPECT_EQ(0, f.base()->BlackWhiteShading(65535, 0, &m, &d, &g, 0));
    EXPECT_EQ((std::vector<std::string>{"Start", "BlackWhiteShading"}), f.Log());
    EXPECT_EQ(65535, bild.at(0, 0));
    EXPECT_EQ(366, bild.at(0, 1)); // 100 * 60000 >> 14
    EXPECT_EQ(0, bild.at(0, 2));

    // Gains have 14 fractional bits, so 1 << 15 means 2. The second sample becomes 100 + 2 * (1000
    // - 100) = 1900, and the first saturates.
    Image w(1, 2), wg(1, 2, 1 << 15);
    w.samples = {16383, 1000};
    CI2Matrix wm = w.view(), wgm = wg.view();
    EXPECT_EQ(0, f.base()->WhiteShading(16383, 100, &wm, &wgm));
    EXPECT_EQ(16383, w.at(0, 0));
    EXPECT_EQ(1900, w.at(0, 1));

    // Gain 1 << 14 is exactly 1. Measured from the dark value the result would be 16383 - 3000 +
    // 50 = 13433, and a clipped area would turn grey.
    Image sat(1, 1, 16383), sd(1, 1, 3000), sg(1, 1, 1 << 14);
    CI2Matrix sm = sat.view(), sdm = sd.view(), sgm = sg.view();
    EXPECT_EQ(0, f.base()->BlackWhiteShading(16383, 50, &sm, &sdm, &sgm, 1));
    EXPECT_EQ(16383, sat.at(0, 0)); // clipped: measured from the offset, not the dark value

    Image klein(1, 2);
    CI2Matrix k = klein.view();
    EXPECT_EQ(1, f.base()->BlackWhiteShading(16383, 0, &m, &d, &k, 0)); // gain checked too
    EXPECT_EQ(1, f.base()->WhiteShading(16383, 0, &m, &k));
}

TEST(BildAlgorithmenShading, ParallelStripesEqualTheWholePass)
{
    // 203 rows don't divide evenly by any of the stripe counts above 1 used below, so the leftover
    // rows are tested as well.
    const Image bild = testsupport::Noisy(203, 64, 3000, 2800, 11);
    const Image dunkel = testsupport::Noisy(203, 64, 200, 150, 12);
    Image ref = bild, d = dunkel;
    CI2Matrix rm = ref.view(), dm = d.view();
    Facade f;
    EXPECT_EQ(0, f->BlackShading(16383, 64, &rm, &dm, 0));
    for (int seq : {0, 1}) {
        for (int n : {1, 2, 3, 8, 32, 40}) {
            // Parameter 2200 carries the maximum, the stripe count and a switch. Neither of the
            // last two may change the resulting samples.
            int werte[3] = {16383, n, seq};
            EXPECT_EQ(0, f->SetzePrmWerte(2200, werte, nullptr));
            // The pass works in place, so each setting needs a fresh copy of the source.
            Image b = bild;
            CI2Matrix bm = b.view();
            EXPECT_EQ(0, f.base()->BlackShadingParallel(16383, 64, &bm, &dm, 0));
            EXPECT_EQ(ref.samples, b.samples) << n << " " << seq;
        }
    }
}

// The stripes run on a team of threads, all with the one facade: its log
// must come out as one pass's, written once around the stripes.
TEST(BildAlgorithmenShading, ParallelStripesLeaveOnePassInTheLog)
{
    const Image bild = testsupport::Noisy(96, 32, 3000, 2800, 11);
    Image d = testsupport::Noisy(96, 32, 200, 150, 12);
    CI2Matrix dm = d.view();
    Facade f;
    // The OpenMP thread count outlives the test, so it is kept here and put back at the end.
    const int saved = omp_get_max_threads();
    omp_set_num_threads(8);
    for (int seq : {0, 1}) {
        int werte[3] = {16383, 8, seq};
        EXPECT_EQ(0, f->SetzePrmWerte(2200, werte, nullptr));
        // Threads that disturb each other's log entries do so only now and then, hence many
        // repetitions of the same call.
        for (int k = 0; k < 100; ++k) {
            Image b = bild;
            CI2Matrix bm = b.view();
            ASSERT_EQ(0, f.base()->BlackShadingParallel(16383, 64, &bm, &dm, 0));
            ASSERT_EQ((std::vector<std::string>{"Start", "BlackShading"}), f.Log()) << seq;
        }
    }
    omp_set_num_threads(saved);
}

TEST(BildAlgorithmenShading, WhiteBalanceSameBytesOnOneAndFourThreads)
{
    // An odd row count and gains that aren't whole numbers, such as 1.3 / 0.7, make a difference
    // in row splitting or rounding between thread counts visible.
    const Image bild = testsupport::Noisy(517, 130, 3000, 2900, 4);
    const double weiss[3] = {0.7, 1.3, 0.9};
    Image a = bild, b = bild;
    CI2Matrix am = a.view(), bm = b.view();
    omp_set_num_threads(1);
    WeissAbgleichBayermatrix(16383, weiss, 2, 64, am);
    omp_set_num_threads(4);
    WeissAbgleichBayermatrix(16383, weiss, 2, 64, bm);
    omp_set_num_threads(omp_get_num_procs());
    EXPECT_EQ(a.samples, b.samples);
}

TEST(BildAlgorithmenShading, ChannelPercentilesPairWithinRows)
{
    // Three columns: the third is left out, never paired with the next row.
    Image bild(2, 3);
    // Each channel owns exactly one sample here, and its level comes out one below that sample: 10
    // gives 9, 20 gives 19. A 9999 or a sample from the wrong row would show at once.
    bild.samples = {10, 20, 9999, 30, 40, 9999};
    int stufen[4];
    EXPECT_EQ(0, BayerKanalPerzentile(bild.view(), 16383, 50.0, stufen));
    EXPECT_EQ(9, stufen[0]);
    EXPECT_EQ(19, stufen[1]);
    EXPECT_EQ(29, stufen[2]);
    EXPECT_EQ(39, stufen[3]);
    // All four samples lie above the maximum, and the return value 4 reports them.
    Image hell(2, 2, 20000);
    EXPECT_EQ(4, BayerKanalPerzentile(hell.view(), 16383, 99.0, stufen));
}

TEST(BildAlgorithmenShading, GainImageFromWhiteTarget)
{
    Image weiss(4, 4, 1100), gain(4, 4);
    // A single darker sample doesn't lower the reference level, which is taken at 99 percent; it
    // only receives a larger gain itself: (999 << 14) / 500 = 32735.
    weiss.at(0, 0) = 600;
    CI2Matrix w = weiss.view(), g = gain.view();
    Facade f;
    // Defaults: shift 14, tolerance 1/1024, 99 percent.
    EXPECT_EQ(0, f.base()->ShadingVerstaerkungsbildBerechnen(16383, 100, &w, &g));
    // The level walk stops one below the bin that reaches the limit: 1099.
    EXPECT_EQ(16367, gain.at(1, 1)); // (999 << 14) / 1000
    EXPECT_EQ(32735, gain.at(0, 0)); // half as bright: twice the gain

    // An odd row count and a gain image of another size are both refused. The facade folds these
    // into the one code 1, while the kernel tells them apart: 3 for unequal sizes, 2 for the odd
    // count, even when the sizes differ as well.
    Image odd(3, 4), odd2(3, 4), other(4, 2);
    CI2Matrix o = odd.view(), o2 = odd2.view(), a = other.view();
    EXPECT_EQ(1, f.base()->ShadingVerstaerkungsbildBerechnen(16383, 100, &o, &o2));
    EXPECT_EQ(1, f.base()->ShadingVerstaerkungsbildBerechnen(16383, 100, &w, &a));
    EXPECT_EQ(3, ShadingVerstaerkungsbild(w, a, 14, 100, 16383, 99.0));
    EXPECT_EQ(2, ShadingVerstaerkungsbild(o, o2, 14, 100, 16383, 99.0));

    // Clipped samples beyond the tolerance make the operation report.
    Image hell(32, 32, 1100), hg(32, 32);
    // Both samples lie on even rows and even columns, thus in the same Bayer channel.
    hell.at(4, 4) = 20000;
    hell.at(6, 6) = 20000;
    CI2Matrix h = hell.view(), hgm = hg.view();
    EXPECT_EQ(1, f.base()->ShadingVerstaerkungsbildBerechnen(16383, 100, &h, &hgm)); // 2 * 2 + ... > 1
}
