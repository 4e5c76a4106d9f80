/*
 * Exercises the smoothing, deconvolution, checkerboard, rank, outlier and recursive low-pass
 * operations of the image facade with GoogleTest, calling them through the interface pointer. Many
 * tests hand a lambda to a helper that builds a new facade and a pre-filled output, runs the
 * operation and returns that output; the result is then compared with a constant, with a filter
 * class run directly, or with a formula worked out sample by sample. The fill value shows whether
 * a refused call left its output alone. CI2Matrix records are views onto the samples of Image
 * objects, so the images have to outlive the calls. Some tests change the OpenMP thread count,
 * which stays in force after them unless they restore it, and the last ones let single allocations
 * fail.
 */
#include "BildAlgorithmenInterface1.h"

#include "AKastenFilter000.h"
#include "BayerFarbebenen.h"
#include "FaltungKerne.h"
#include "GaussFilter000.h"
#include "KastenFilter000.h"
#include "RekursiverTiefpass.h"
#include "SchachbrettFilter000.h"
#include "SchachbrettKernel.h"
#include "SpeicherFehler.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using testsupport::Image;

namespace {

// Operations are reached through the interface, by their place in it.
struct Facade {
    // Owns the object; f below borrows it. Members are initialised in declaration order, so
    // konkret has to stay in front of f. The 16383 is the maximum that later expectations count
    // with, such as the outlier threshold 16383 * 600 / 1000.
    std::unique_ptr<BildAlgorithmenInterface1> konkret{ErzeugeBildAlgorithmenInterface1(16383)};
    BildAlgorithmenInterface* f = konkret.get();
    // Lets a test write f->Operation(...) on the facade object itself, while f.f hands the raw
    // interface pointer to an Op.
    BildAlgorithmenInterface* operator->() { return f; }
    // Reads the time table at the moment of the call, so it has to be asked after the operation
    // and on the same facade object. Lauf destroys its facade on return, which is why tests of the
    // log build their own.
    std::vector<std::string> Log() { return testsupport::Labels(*f->GetTimeTable()); }
};

using Op = std::function<int(BildAlgorithmenInterface*, const CI2Matrix*, CI2Matrix*)>;

// Runs op on a copy of in and returns the output image. The output has the input's size and starts
// filled with vorher, so a caller that picks a value the operation would not produce can tell
// written samples from untouched ones. The operation's code goes to status when a pointer is given
// and is dropped otherwise.
Image Lauf(const Op& op, const Image& in, uint16_t vorher = 1, int* status = nullptr)
{
    // A new facade for each run keeps parameters, low-pass state and log entries of one operation
    // out of the next.
    Facade f;
    // The operation gets a copy because a view exposes writable samples, while in is const and
    // serves as the reference for the check below.
    Image src = in, out(in.rows, in.columns, vorher);
    CI2Matrix s = src.view(), o = out.view();
    const int k = op(f.f, &s, &o);
    if (status)
        *status = k;
    // Holds for refused calls as well, since it runs whatever code the operation answered.
    EXPECT_EQ(src.samples, in.samples) << "the input stays as it was";
    return out;
}

// True when no sample differs from v, so an image without samples passes too. The tests use it
// both for a flat result and for an output that kept its fill value.
bool Konstant(const Image& img, uint16_t v)
{
    for (uint16_t s : img.samples)
        if (s != v)
            return false;
    return true;
}

// Cuts negative values to 0 but does not saturate at the top: the cast keeps the low 16 bits. So
// -5 gives 0, 1000 stays 1000 and 70000 becomes 70000 - 65536 = 4464.
uint16_t Positiv(int64_t v)
{
    return uint16_t(v <= 0 ? 0 : v);
}

} // namespace

// Smoothing a flat image gives the same flat image, so the differences that a deconvolution
// amplifies are all zero and each operation in the table has to return 1000 everywhere.
TEST(BildAlgorithmenFilter, ConstantImagePassesEverySmoothingAndDeconvolution)
{
    // Order 2 triples a difference that carries the offset, in 16 bits. On the flat image that is
    // 3 * 20000 = 60000, and 60000 - 60000 + 1000 gives 1000. With 22000 the product 66000 would
    // wrap to 464, and the result would be cut to 0.
    constexpr int a = 20000; // 3a below 65536
    const Image flat = testsupport::Flat(24, 28, 1000);
    // The lambdas that use k capture it by reference, and k is a view onto kern, so both have to
    // live until the loop below is done.
    Image kern(3, 3, 1);
    CI2Matrix k = kern.view();
    struct Fall {
        // Printed with a failed expectation to tell which row of the table it came from.
        const char* name;
        Op op;
    };
    // The rows with an order in the name call it directly. The dispatching forms take the order as
    // an argument of its own: GaussEntfaltungBild(2, a, 2, ...) is order 2 with offset a and
    // length 2, and EntfaltungNachArt(11, 3, a, 2, ...) has the kind in front of the order.
    const std::vector<Fall> faelle = {
        {"239", [](auto f, auto i, auto o) { return f->GaussFilterFarbebenen(2, i, o, 0); }},
        {"243", [](auto f, auto i, auto o) { return f->GaussEntfaltungFarbebenen1(a, 2, i, o, 1); }},
        {"244", [](auto f, auto i, auto o) { return f->GaussEntfaltungFarbebenen2(a, 2, i, o, 0); }},
        {"245", [](auto f, auto i, auto o) { return f->GaussEntfaltungFarbebenen3(a, 1, i, o, 1); }},
        {"246", [](auto f, auto i, auto o) { return f->KastenFilterFarbebenen(1, i, o, 0); }},
        {"248", [](auto f, auto i, auto o) { return f->KastenEntfaltungFarbebenen1(a, 1, i, o, 0); }},
        {"249", [](auto f, auto i, auto o) { return f->KastenEntfaltungFarbebenen2(a, 1, i, o, 0); }},
        {"250", [](auto f, auto i, auto o) { return f->KastenEntfaltungFarbebenen3(a, 1, i, o, 0); }},
        {"251", [](auto f, auto i, auto o) { return f->GaussFilterBild(3, i, o, 0); }},
        {"253", [](auto f, auto i, auto o) { return f->GaussEntfaltungBild1(a, 3, i, o, 0); }},
        {"254", [](auto f, auto i, auto o) { return f->GaussEntfaltungBild2(a, 2, i, o, 1); }},
        {"255", [](auto f, auto i, auto o) { return f->GaussEntfaltungBild3(a, 4, i, o, 0); }},
        {"256", [](auto f, auto i, auto o) { return f->KastenFilterBild(2, i, o, 0); }},
        {"258", [](auto f, auto i, auto o) { return f->KastenEntfaltungBild1(a, 2, i, o, 0); }},
        {"259", [](auto f, auto i, auto o) { return f->KastenEntfaltungBild2(a, 2, i, o, 0); }},
        {"260", [](auto f, auto i, auto o) { return f->KastenEntfaltungBild3(a, 2, i, o, 0); }},
        {"264", [](auto f, auto i, auto o) { return f->AKastenFilterBild(2, i, o, 0); }},
        {"266", [](auto f, auto i, auto o) { return f->AKastenEntfaltungBild1(a, 2, i, o, 0); }},
        {"267", [](auto f, auto i, auto o) { return f->AKastenEntfaltungBild2(a, 2, i, o, 0); }},
        {"268", [](auto f, auto i, auto o) { return f->AKastenEntfaltungBild3(a, 3, i, o, 0); }},
        {"287", [&](auto f, auto i, auto o) { return f->FaltungNormiertBild(16383, &k, i, o); }},
        {"289", [&](auto f, auto i, auto o) { return f->FilterkernEntfaltungBild1(16383, &k, i, o, 0); }},
        {"290", [&](auto f, auto i, auto o) { return f->FilterkernEntfaltungBild2(16383, &k, i, o, 0); }},
        {"291", [&](auto f, auto i, auto o) { return f->FilterkernEntfaltungBild3(16383, &k, i, o, 0); }},
        {"242", [](auto f, auto i, auto o) { return f->GaussEntfaltungFarbebenen(3, a, 2, i, o, 0); }},
        {"247", [](auto f, auto i, auto o) { return f->KastenEntfaltungFarbebenen(2, a, 1, i, o, 0); }},
        {"252", [](auto f, auto i, auto o) { return f->GaussEntfaltungBild(2, a, 2, i, o, 0); }},
        {"257", [](auto f, auto i, auto o) { return f->KastenEntfaltungBild(1, a, 2, i, o, 0); }},
        {"265", [](auto f, auto i, auto o) { return f->AKastenEntfaltungBild(3, a, 2, i, o, 0); }},
        {"288", [&](auto f, auto i, auto o) { return f->FilterkernEntfaltungBild(2, 16383, &k, i, o, 0); }},
        {"292", [](auto f, auto i, auto o) { return f->GlaettungNachArt(10, 1, i, o, 0); }},
        {"293", [](auto f, auto i, auto o) { return f->EntfaltungNachArt(11, 3, a, 2, i, o, 0); }},
        {"294", [](auto f, auto i, auto o) { return f->EntfaltungNachArt1(2, a, 2, i, o, 0); }},
        {"295", [](auto f, auto i, auto o) { return f->EntfaltungNachArt2(0, a, 2, i, o, 0); }},
        {"296", [](auto f, auto i, auto o) { return f->EntfaltungNachArt3(1, a, 2, i, o, 0); }},
    };
    for (const Fall& fall : faelle) {
        // Starts at a value other than 0, so success has to come from the operation.
        int status = -1;
        // The output starts at 1, which means a sample the operation skipped would break the check
        // for 1000.
        const Image out = Lauf(fall.op, flat, 1, &status);
        EXPECT_EQ(status, 0) << fall.name;
        EXPECT_TRUE(Konstant(out, 1000)) << fall.name;
    }
    // The in-place forms take a single image and do not fit the Op signature, so they run here on
    // a facade of their own. The second call gets the first one's result, which is still flat.
    Facade f;
    Image bild = flat;
    CI2Matrix b = bild.view();
    EXPECT_EQ(f->GaussFilterFarbebenenInPlace(2, &b, 0), 0);
    // The first argument is the colour phase, here 3, and the second the filter length.
    EXPECT_EQ(f->GaussFilterFarbebene(3, 2, &b, 1), 0);
    EXPECT_TRUE(Konstant(bild, 1000));
}

// Recomputes the three deconvolution orders sample by sample from repeated box smoothings,
// including the places where the 16-bit steps clamp or wrap. Changing the order of those steps
// inside an operation would show up here even where the plain algebra stays the same.
TEST(BildAlgorithmenFilter, DeconvolutionOrdersFollowTheirSteps)
{
    // Samples up to 40000: the doubling of order 1 wraps at 16 bits.
    Image in = testsupport::Noisy(20, 22, 20000, 19000, 4);
    // Doubled, this sample is 80000, of which 16 bits keep 14464. Order 1 then subtracts the
    // smoothed value and cuts to 0 if that value is larger.
    in.at(5, 5) = 40000;
    Image ref = in;
    CI2Matrix iv = ref.view();
    // One box smoothing of radius 2 by the filter class itself, without the facade. The copy is
    // needed because x is const and the view has to be writable.
    auto K = [](const Image& x) {
        Image y(x.rows, x.columns);
        Image src = x;
        CI2Matrix s = src.view(), o = y.view();
        KastenFilter000 k;
        EXPECT_EQ(k.Filterung(2, &s, &o), 0);
        return y;
    };
    // L1 is the input smoothed once, L2 twice and L3 three times.
    const Image L1 = K(in), L2 = K(L1), L3 = K(L2);
    const int64_t a = 3000;
    // The offset is 0 because the expectation for order 1 contains none: it is twice the input
    // less L1.
    const Image o1 = Lauf([](auto f, auto i, auto o) { return f->KastenEntfaltungBild1(0, 2, i, o, 0); }, in);
    const Image o2 = Lauf([&](auto f, auto i, auto o) { return f->KastenEntfaltungBild2(a, 2, i, o, 0); }, in);
    const Image o3 = Lauf([&](auto f, auto i, auto o) { return f->KastenEntfaltungBild3(a, 2, i, o, 0); }, in);
    // Saturates at both ends, unlike Positiv, which wraps at the top. The expected values need
    // both kinds of narrowing, each at its own step.
    auto clamp = [](int64_t v) { return std::clamp<int64_t>(v, 0, 65535); };
    // Triples and keeps 16 bits: 3 * 30000 = 90000 becomes 24464.
    auto mal3 = [](int64_t v) { return int64_t(uint16_t(3 * v)); };
    for (std::size_t i = 0; i < in.samples.size(); ++i) {
        const int64_t x = in.samples[i], l1 = L1.samples[i], l2 = L2.samples[i], l3 = L3.samples[i];
        // Order 1 is 2x - l1, with the doubling wrapped to 16 bits before the subtraction.
        ASSERT_EQ(o1.samples[i], Positiv(int64_t(uint16_t(2 * x)) - l1)) << i;
        // Order 2 amounts to 3x - 3 * l1 + l2. The offset a keeps the difference x - l1 from being
        // cut at 0 before it is tripled, and 3a is taken off again afterwards. For x = 5000, l1 =
        // 6000 and l2 = 5900 that is 3 * 2000 - 9000 + 5900 = 2900.
        ASSERT_EQ(o2.samples[i], Positiv(mal3(clamp(x + a - l1)) - 3 * a + l2)) << i;
        // Order 3 works on the differences between neighbouring smoothing levels, each lifted by a
        // so that a moderately negative one survives the clamp.
        const int64_t d2 = clamp(l2 - l3 + a), d1 = clamp(l1 - l2 + a), d0 = clamp(x - l1 + a);
        // Without clamping or wrapping this is 4x - 6 * l1 + 3 * l2.
        const int64_t e = Positiv(mal3(clamp(d0 - d1 + a)) - 3 * a + x);
        // Adding l2 - l3 completes 4x - 6 * l1 + 4 * l2 - l3. The intermediate e has already been
        // cut to 16 bits, so folding both steps into one expression would give other results at
        // the limits.
        ASSERT_EQ(o3.samples[i], Positiv(e + d2 - a)) << i;
    }
    // The kernel kind uses its maximum as the offset: the first difference
    // of order 2 is in + maximum - F(in).
    Image kern(3, 3, 1);
    // The weights are then eight ones and an 8, with sum 16.
    kern.at(1, 1) = 8;
    CI2Matrix kv = kern.view();
    Image F1(in.rows, in.columns), F2(in.rows, in.columns);
    CI2Matrix f1 = F1.view(), f2 = F2.view();
    // iv views ref, which still equals the input since K worked on copies. The second call smooths
    // the first one's output, so the order of these two lines matters.
    ASSERT_EQ(FaltungNormiert(16383, &kv, &iv, &f1), 0);
    ASSERT_EQ(FaltungNormiert(16383, &kv, &f1, &f2), 0);
    // The kernel form has no separate offset argument: 16383 takes the place of a, so 3 * 16383 =
    // 49149 comes off after the tripling.
    const Image k2 = Lauf([&](auto f, auto i, auto o) { return f->FilterkernEntfaltungBild2(16383, &kv, i, o, 0); }, in);
    for (std::size_t i = 0; i < in.samples.size(); ++i)
        ASSERT_EQ(k2.samples[i],
                  Positiv(mal3(clamp(int64_t(in.samples[i]) + 16383 - F1.samples[i])) - 3 * 16383 + F2.samples[i]));
}

// The last argument of GaussFilterBild switches the kernel for short lengths. Each variant is
// compared with the routine expected to produce it, then lengths that do not fit are tried.
TEST(BildAlgorithmenFilter, GaussKindPicksItsKernelAndRefusesLengthsTheImageCannotTake)
{
    const Image in = testsupport::Noisy(16, 18, 3000, 2500, 9);
    auto direkt = [&](int n) {
        Image src = in, out(in.rows, in.columns);
        CI2Matrix s = src.view(), o = out.view();
        GaussFilter000 g;
        // GaussFilter000 answers 1 for success, while the facade operations and the box filters
        // answer 0. A comparison with 0 here would invert the check.
        EXPECT_EQ(g.Filterung(n, &s, &o), 1);
        return out;
    };
    // The checkerboard smoothing has a routine of its own for length 1; any other n takes the
    // second routine, and the test asks for 1 and 2.
    auto binomial = [&](int n) {
        Image out(in.rows, in.columns);
        CI2Matrix o = out.view();
        // The record holds a plain pointer, so the const has to be cast away. in is a const
        // object, so the filter may read through s but must not write.
        const CI2Matrix s{in.rows, in.columns, const_cast<uint16_t*>(in.samples.data())};
        EXPECT_EQ(n == 1 ? GaussFilterSchachbrett1(s, o) : GaussFilterSchachbrett(s, o), 0);
        return out;
    };
    // With the switch at 1, length 3 still takes the direct Gauss filter. Lengths 2 and 1 take the
    // checkerboard routines, and with the switch at 0 length 2 goes back to the direct filter.
    EXPECT_EQ(Lauf([](auto f, auto i, auto o) { return f->GaussFilterBild(3, i, o, 1); }, in).samples,
              direkt(3).samples);
    EXPECT_EQ(Lauf([](auto f, auto i, auto o) { return f->GaussFilterBild(2, i, o, 1); }, in).samples,
              binomial(2).samples);
    EXPECT_EQ(Lauf([](auto f, auto i, auto o) { return f->GaussFilterBild(1, i, o, 1); }, in).samples,
              binomial(1).samples);
    EXPECT_EQ(Lauf([](auto f, auto i, auto o) { return f->GaussFilterBild(2, i, o, 0); }, in).samples,
              direkt(2).samples);

    // Length above cols - 2 of the image, or of the 8 x 9 planes.
    const std::vector<Op> refused = {
        [](auto f, auto i, auto o) { return f->GaussFilterBild(17, i, o, 0); },
        [](auto f, auto i, auto o) { return f->GaussEntfaltungBild3(0, 0, i, o, 0); },
        [](auto f, auto i, auto o) { return f->GaussFilterFarbebenen(7, i, o, 0); },
        [](auto f, auto i, auto o) { return f->EntfaltungNachArt(11, 2, 0, 8, i, o, 0); },
    };
    // Each refusal has to answer 1 and leave the output at its fill value 5. The status starts at
    // 0, so a call that wrongly reports success is caught.
    for (const Op& op : refused) {
        int status = 0;
        EXPECT_TRUE(Konstant(Lauf(op, in, 5, &status), 5));
        EXPECT_EQ(status, 1);
    }
    Facade f;
    Image bild = in;
    CI2Matrix b = bild.view();
    // In place there is no separate output to protect, so the image itself has to come through
    // both refusals unchanged. Length 8 is too long for the planes and length 0 is no filter at
    // all.
    EXPECT_EQ(f->GaussFilterFarbebenenInPlace(8, &b, 0), 1);
    EXPECT_EQ(f->GaussFilterFarbebene(0, 0, &b, 0), 1);
    EXPECT_EQ(bild.samples, in.samples);
}

// Checks that the mosaic is treated as four separate planes: the whole-image form against a direct
// filter per plane, a refusal for planes that are too small, and the form for a single plane.
TEST(BildAlgorithmenFilter, ColourPlanesCoverEveryPhaseAndKeepRefusedPlanes)
{
    const Image in = testsupport::Noisy(8, 8, 3000, 2500, 3);
    // Kind 11 is the Gauss smoothing of the colour planes, here with length 1. The fill value
    // 65535 marks samples that were not written, and the check after the loop accepts none.
    const Image out = Lauf([](auto f, auto i, auto o) { return f->GlaettungNachArt(11, 1, i, o, 0); }, in, 65535);
    // Each plane is filtered on its own: compare with the plane smoothed
    // directly.
    for (int phase = 0; phase < 4; ++phase) {
        // plane takes one phase of the input and ist the same phase of the operation's output;
        // glatt is the plane smoothed directly. An 8 x 8 mosaic gives planes of 4 x 4.
        Image plane(4, 4), glatt(4, 4), ist(4, 4);
        CI2Matrix p = plane.view(), g = glatt.view(), s = ist.view();
        const CI2Matrix m{8, 8, const_cast<uint16_t*>(in.samples.data())};
        const CI2Matrix mo{8, 8, const_cast<uint16_t*>(out.samples.data())};
        ASSERT_EQ(ExtractFarbebeneAusBayermatrix(phase, m, p), 0);
        ASSERT_EQ(ExtractFarbebeneAusBayermatrix(phase, mo, s), 0);
        GaussFilter000 gauss;
        // The 1 is this filter's success code, as above.
        ASSERT_EQ(gauss.Filterung(1, &p, &g), 1);
        EXPECT_EQ(ist.samples, glatt.samples) << phase;
    }
    for (uint16_t v : out.samples)
        EXPECT_NE(v, 65535);
    // A box radius the 4 x 4 planes cannot take leaves out alone, with the
    // box filter's code.
    int status = -1;
    // Radius 2 needs a window of 2 * 2 + 1 = 5 samples, one more than a 4 x 4 plane has.
    EXPECT_TRUE(Konstant(
        Lauf([](auto f, auto i, auto o) { return f->KastenEntfaltungFarbebenen2(10, 2, i, o, 0); }, in, 77, &status),
        77));
    EXPECT_EQ(status, 7);
    // The single-plane form touches only its phase.
    Facade f;
    // This form works in place, so in stays as the reference for the samples of the other three
    // phases.
    Image bild = in;
    CI2Matrix b = bild.view();
    EXPECT_EQ(f->GaussFilterFarbebene(2, 1, &b, 0), 0);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) {
            // Phase 2 is the odd rows with even columns; samples anywhere else must be unchanged.
            if (!(r % 2 == 1 && c % 2 == 0)) {
                EXPECT_EQ(bild.at(r, c), in.at(r, c));
            }
        }
    // Without this a call that did nothing would pass the loop above.
    EXPECT_NE(bild.samples, in.samples);
}

// An order outside 1 to 3, or a kind the dispatcher does not know, is not an error: the input is
// copied to the output and the answer is 0.
TEST(BildAlgorithmenFilter, DispatcherFallbacksCopyWithTheCopyLog)
{
    const Image in = testsupport::Noisy(10, 12, 3000, 2500, 6);
    Image kern(3, 3, 1);
    CI2Matrix k = kern.view();
    // Covers orders just below and above the valid range as well as negative and unknown kinds.
    // EntfaltungNachArt is given order 0; its order-specific forms have no order argument and are
    // given kinds instead.
    const std::vector<Op> faelle = {
        [](auto f, auto i, auto o) { return f->GaussEntfaltungFarbebenen(0, 1, 1, i, o, 0); },
        [](auto f, auto i, auto o) { return f->GaussEntfaltungFarbebenen(4, 1, 1, i, o, 0); },
        [](auto f, auto i, auto o) { return f->KastenEntfaltungFarbebenen(-1, 1, 1, i, o, 0); },
        [](auto f, auto i, auto o) { return f->GaussEntfaltungBild(0, 1, 1, i, o, 0); },
        [](auto f, auto i, auto o) { return f->KastenEntfaltungBild(5, 1, 1, i, o, 0); },
        [](auto f, auto i, auto o) { return f->AKastenEntfaltungBild(0, 1, 1, i, o, 0); },
        [&](auto f, auto i, auto o) { return f->FilterkernEntfaltungBild(4, 16383, &k, i, o, 0); },
        [](auto f, auto i, auto o) { return f->GlaettungNachArt(3, 1, i, o, 0); },
        [](auto f, auto i, auto o) { return f->EntfaltungNachArt(1, 0, 1, 1, i, o, 0); },
        [](auto f, auto i, auto o) { return f->EntfaltungNachArt1(12, 1, 1, i, o, 0); },
        [](auto f, auto i, auto o) { return f->EntfaltungNachArt2(-1, 1, 1, i, o, 0); },
        [](auto f, auto i, auto o) { return f->EntfaltungNachArt3(9, 1, 1, i, o, 0); },
    };
    for (std::size_t n = 0; n < faelle.size(); ++n) {
        // Built here and not through Lauf because the log has to be read from the facade that ran
        // the operation.
        Facade f;
        Image src = in, out(in.rows, in.columns, 3);
        CI2Matrix s = src.view(), o = out.view();
        EXPECT_EQ(faelle[n](f.f, &s, &o), 0) << n;
        EXPECT_EQ(out.samples, in.samples) << n;
        // Exactly two labels: the fallback goes through the logged copy and adds no entry under
        // the dispatcher's name.
        EXPECT_EQ(f.Log(), (std::vector<std::string>{"Start", "BildCopy"})) << n;
    }
    // Smoothing operations write no log of their own.
    Facade f;
    Image src = in, out(in.rows, in.columns);
    CI2Matrix s = src.view(), o = out.view();
    // The counterpart to the copies above: after a smoothing that really ran, the log of a new
    // facade is still empty.
    EXPECT_EQ(0, f->GaussFilterBild(1, &s, &o, 0));
    EXPECT_TRUE(f.Log().empty());
}

// Results must not depend on how the rows or columns are shared out between threads. The two runs
// are compared with each other; whether the values themselves are right is checked in other tests.
TEST(BildAlgorithmenFilter, HeavyPassesGiveTheSameBytesOnOneAndFourThreads)
{
    const Image in = testsupport::Noisy(260, 230, 9000, 7000, 11);
    // Together with the 9 set below, the fifteen weights add up to 14 * 2 + 9 = 37.
    Image kern(3, 5, 2);
    kern.at(1, 2) = 9;
    CI2Matrix k = kern.view();
    const std::vector<Op> faelle = {
        [](auto f, auto i, auto o) { return f->GaussEntfaltungBild3(4000, 3, i, o, 0); },
        [](auto f, auto i, auto o) { return f->GaussEntfaltungFarbebenen2(4000, 2, i, o, 0); },
        [&](auto f, auto i, auto o) { return f->FilterkernEntfaltungBild3(16383, &k, i, o, 0); },
        [](auto f, auto i, auto o) { return f->SchachbrettFilter(1, i, o, 1); },
        [](auto f, auto i, auto o) { return f->SchachbrettFilter(0, i, o, 4); },
        [](auto f, auto i, auto o) { return f->SchachbrettFilter(2, i, o, 6); },
        [](auto f, auto i, auto o) { return f->GaussZeilenFilterBild(3, i, o, 0); },
        [](auto f, auto i, auto o) { return f->MedianFilterBild(1, i, o, 0); },
        [](auto f, auto i, auto o) { return f->MedianFilterBild(2, i, o, 0); },
        [](auto f, auto i, auto o) { return f->KastenEntfaltungBild3(4000, 3, i, o, 0); },
        [](auto f, auto i, auto o) { return f->AKastenFilterBild(2, i, o, 0); },
    };
    for (std::size_t n = 0; n < faelle.size(); ++n) {
        // The one-thread run is the reference, and the count has to be set before the facade in
        // Lauf is built and used.
        omp_set_num_threads(1);
        const Image eins = Lauf(faelle[n], in);
        omp_set_num_threads(4);
        const Image vier = Lauf(faelle[n], in);
        EXPECT_EQ(eins.samples, vier.samples) << n;
    }
}

// Both outlier corrections replace a pixel that is darker than its surroundings, provided it
// reaches the threshold. The test covers the threshold from both sides, the difference between the
// two neighbourhoods and the setting that switches them off.
TEST(BildAlgorithmenFilter, OutlierCorrectionThresholdFromBlock2100)
{
    // A dark pixel among samples at 12000: corrected when it is at least
    // the threshold 16383 * 600 / 1000 = 9829, kept below it.
    for (const auto& [wert, korrigiert] : std::vector<std::pair<int, bool>>{{9829, true}, {9828, false}}) {
        // A new facade per value, so the threshold is the one in force without any parameter call.
        Facade f;
        Image bild(9, 9, 12000);
        bild.at(4, 4) = uint16_t(wert);
        CI2Matrix b = bild.view();
        EXPECT_EQ(f->AusreisserKorrekturZeilen(&b, 0), 0);
        // At 9829 the pixel takes the level of its neighbours, 12000; at 9828 it keeps its value.
        EXPECT_EQ(bild.at(4, 4), korrigiert ? 12000 : wert) << wert;
    }
    // The same-colour form looks two samples away: a pixel darker than its
    // same-colour ring but not than its direct neighbours.
    Image bild(10, 10, 12000);
    // The patch puts direct neighbours of 10000 around the pixel at 4,4, while the samples two
    // away in rows 2, 4 and 6 are still 12000. Its own 10000 lies above the threshold 9829, so the
    // neighbourhood alone decides.
    for (int r = 3; r <= 5; ++r)
        for (int c = 3; c <= 5; ++c)
            bild.at(r, c) = 10000;
    const Image vorher = bild;
    {
        Facade f;
        CI2Matrix b = bild.view();
        // Runs first and must change nothing, so that the same-colour form below starts from the
        // untouched patch.
        EXPECT_EQ(0, f->AusreisserKorrekturZeilen(&b, 0));
        EXPECT_EQ(bild.samples, vorher.samples);
        EXPECT_EQ(0, f->AusreisserKorrekturBM(&b, 0));
        // The centre is the one patch pixel whose whole same-colour ring is at 12000; the others
        // have at least one ring sample inside the patch.
        EXPECT_EQ(bild.at(4, 4), 12000);
    }
    // A threshold at or above the maximum switches both off.
    Facade f;
    // The second value is in thousandths of the maximum: 16383 * 1000 / 1000 = 16383, so the
    // threshold equals the maximum.
    const int werte[2] = {0, 1000};
    EXPECT_EQ(0, f->SetzePrmWerte(2100, werte, nullptr));
    Image dunkel(9, 9, 16000);
    // Darker than its neighbours and well above the usual threshold of 9829, so the raised
    // threshold is what keeps this pixel.
    dunkel.at(4, 4) = 15000;
    const Image ref = dunkel;
    CI2Matrix d = dunkel.view();
    EXPECT_EQ(0, f->AusreisserKorrekturZeilen(&d, 0));
    EXPECT_EQ(0, f->AusreisserKorrekturBM(&d, 0));
    EXPECT_EQ(dunkel.samples, ref.samples);
}

// Ties type numbers of the checkerboard operation to the filter behind them, by comparing outputs
// with a direct run, with another type number or with a formula.
TEST(BildAlgorithmenFilter, CheckerboardTypes)
{
    const Image in = testsupport::Noisy(12, 14, 6000, 5000, 2);
    // Note the order: the type comes first here but last in the operation, and a is the
    // operation's first argument.
    auto typ = [&](int t, int a, const Image& bild) {
        return Lauf([&](auto f, auto i, auto o) { return f->SchachbrettFilter(a, i, o, t); }, bild);
    };
    // The output of the older routine, run directly with argument 1; the types in the loop below
    // have to reproduce it.
    Image alt(in.rows, in.columns);
    {
        Image src = in;
        CI2Matrix s = src.view(), o = alt.view();
        ASSERT_EQ(SchachbrettFilter00(s, o, 1), 0);
    }
    // Among these are numbers outside the range of types, such as -1, which do not fail but run
    // the same filter as type 0.
    for (int t : {0, 14, -1, 11})
        EXPECT_EQ(typ(t, 1, in).samples, alt.samples) << t;
    EXPECT_EQ(typ(1, 1, in).samples, typ(9, 1, in).samples);
    const Image flat = testsupport::Flat(12, 14, 3000);
    EXPECT_TRUE(Konstant(typ(3, 0, flat), 3000));
    // On a flat image type 2 answers 8192 whatever the level, here 3000, whereas type 3 above
    // keeps the level.
    EXPECT_TRUE(Konstant(typ(2, 0, flat), 8192));
    // Types 5 to 7 take (a + 1) % 2 as the phase of 002; 7 runs it as built.
    {
        Image src = in, out(in.rows, in.columns);
        CI2Matrix s = src.view(), o = out.view();
        // The argument 1 matches both calls below: type 5 with a = 0 gives (0 + 1) % 2 = 1, and
        // type 7 with a = 2 gives (2 + 1) % 2 = 1.
        SchachbrettFilter002 f;
        ASSERT_EQ(f.Filterung(1, &s, &o), 0);
        EXPECT_EQ(typ(5, 0, in).samples, out.samples);
        EXPECT_EQ(typ(7, 2, in).samples, out.samples);
        SchachbrettFilter004 g;
        // Writes into the same out as the filter before, so the comparisons for types 5 and 7 have
        // to come first. Type 6 with a = 1 gives (1 + 1) % 2 = 0, the argument used here.
        ASSERT_EQ(g.Filterung(0, &s, &o), 0);
        EXPECT_EQ(typ(6, 1, in).samples, out.samples);
    }
    // Type 8 replaces only the phase 3 - a.
    for (int a = 0; a < 4; ++a) {
        const Image out = typ(8, a, in);
        // The diagonal neighbours of a pixel of phase p differ from it in row and column parity,
        // so they have phase 3 - p, which is a. In other words, a names the plane that supplies
        // the values.
        const int p = 3 - a;
        for (int r = 0; r < in.rows; ++r)
            for (int c = 0; c < in.columns; ++c) {
                // Numbers the four positions of a 2 x 2 cell: row 5, column 4 gives 1 * 2 + 0 = 2.
                const int phase = (r % 2) * 2 + c % 2;
                if (phase != p) {
                    ASSERT_EQ(out.at(r, c), in.at(r, c));
                } else if (r > 0 && c > 0 && r < in.rows - 1 && c < in.columns - 1) {
                    // The mean of the four diagonal neighbours, rounded down. Replaced pixels on
                    // the image border lack some of these neighbours and are left out of the
                    // comparison.
                    ASSERT_EQ(out.at(r, c), (in.at(r - 1, c - 1) + in.at(r - 1, c + 1) + in.at(r + 1, c - 1) +
                                             in.at(r + 1, c + 1)) / 4);
                }
            }
    }
}

// These operations write their label before or regardless of the size check, so a refusal still
// leaves a trace in the log.
TEST(BildAlgorithmenFilter, LabelledFiltersLogTwoEntriesEvenWhenRefused)
{
    // The output has one column more than the input, which is the reason each of the four calls
    // answers 1.
    Image in(8, 8, 100), out(8, 9, 5);
    CI2Matrix i = in.view(), o = out.view();
    struct Fall {
        // Takes no images because the lambdas capture the two records of mismatched size by
        // reference.
        std::function<int(BildAlgorithmenInterface*)> op;
        const char* label;
    };
    const std::vector<Fall> faelle = {
        {[&](auto f) { return f->SchachbrettFilter(0, &i, &o, 1); }, "SchachbrettFilter"},
        {[&](auto f) { return f->SchachbrettFilter(0, &i, &o, 0); }, "SchachbrettFilter"},
        {[&](auto f) { return f->SchachbrettDifferenzFilter(0, 100, &i, &o); }, "SchachbrettDifferenzFilter"},
        {[&](auto f) { return f->GaussSchaerfungsFilter(16383, &i, &o); }, "GaussSchaerfungsFilter"},
    };
    for (const Fall& fall : faelle) {
        Facade f;
        EXPECT_EQ(fall.op(f.f), 1);
        EXPECT_EQ(f.Log(), (std::vector<std::string>{"Start", fall.label}));
    }
    // One check after the loop is enough: the four calls share out, and a write by any of them
    // would remain visible.
    EXPECT_TRUE(Konstant(out, 5));
}

// Covers the one-dimensional filters: the Gauss row pass against its own class, the lengths it
// refuses, and box sums and means against values worked out by hand.
TEST(BildAlgorithmenFilter, RowFiltersRunOrRefuse)
{
    const Image in = testsupport::Noisy(9, 12, 3000, 2500, 5);
    // The Gauss row pass of every row, as the row filter's own run.
    Image direkt(in.rows, in.columns);
    {
        Image src = in;
        CI2Matrix s = src.view(), o = direkt.view();
        GaussZeilenFilter000 g;
        // Like the two-dimensional Gauss filter, the row filter reports success with 1.
        ASSERT_EQ(g.FilterungZeilen(3, &s, &o), 1);
    }
    EXPECT_EQ(Lauf([](auto f, auto i, auto o) { return f->GaussZeilenFilterBild(3, i, o, 0); }, in).samples,
              direkt.samples);
    // Both ends of the range: length 0, and 11, which is above 12 columns - 2 = 10.
    for (int n : {0, 11}) {
        int status = 0;
        EXPECT_TRUE(Konstant(
            Lauf([n](auto f, auto i, auto o) { return f->GaussZeilenFilterBild(n, i, o, 0); }, in, 4, &status), 4));
        EXPECT_EQ(status, 1);
    }
    // Box passes along rows and down columns: a window sum of 3 samples.
    const Image summe = Lauf([](auto f, auto i, auto o) { return f->ZeilenSummenFilter(1, i, o, 0); }, in);
    // The row sum is stored undivided in 16 bits, hence the cast.
    EXPECT_EQ(summe.at(4, 5), uint16_t(in.at(4, 4) + in.at(4, 5) + in.at(4, 6)));
    const Image spalte = Lauf([](auto f, auto i, auto o) { return f->SpaltenMittelwertFilter(1, i, o, 0); }, in);
    // The mean is the sum of three samples divided by 3 and rounded down.
    EXPECT_EQ(spalte.at(4, 5), (in.at(3, 5) + in.at(4, 5) + in.at(5, 5)) / 3);
    Facade f;
    Image src = in, out(in.rows, in.columns);
    CI2Matrix s = src.view(), o = out.view();
    // Radius 6 spans 2 * 6 + 1 = 13 samples, one more than the row has. The row box filter answers
    // 7 where the Gauss row filter answers 1.
    EXPECT_EQ(f->ZeilenMittelwertFilter(6, &s, &o, 0), 7);
}

// The rank, row and normalised box filters refuse a window the image cannot
// hold (7) and images of other sizes (8) by throwing; their operations answer
// that code, the output as it was, and write the whole output where the
// filter takes the shape.
TEST(BildAlgorithmenFilter, RankRowAndNormalisedBoxFiltersAnswerTheirRefusal)
{
    // The divisor and the weights of the input's size, unless 'anders'.
    struct Hilfsbilder {
        Image divisor, gewichte;
        // Views onto the two images of this same object. A copied object would carry views that
        // still point into the original, so the operations receive it by reference.
        CI2Matrix d, g;
        Hilfsbilder(int rows, int cols) : divisor(rows, cols, 9), gewichte(rows, cols, 1)
        {
            // Set in the constructor body, after both images have their samples.
            d = divisor.view();
            g = gewichte.view();
        }
    };
    using FilterOp = std::function<int(BildAlgorithmenInterface*, int, const CI2Matrix*, CI2Matrix*, Hilfsbilder&)>;
    // The wider signature passes the size n and the auxiliary images to operations that need them;
    // the others ignore the last parameter.
    const struct {
        const char* name;
        FilterOp op;
        bool andererTeiler; // the divisor one column narrower than the input
    } operationen[] = {
        {"median", [](auto f, int n, auto i, auto o, auto&) { return f->MedianFilterBild(n, i, o, 0); }, false},
        {"minimum", [](auto f, int n, auto i, auto o, auto&) { return f->MinimumFilterBild(n, i, o, 0); }, false},
        {"maximum", [](auto f, int n, auto i, auto o, auto&) { return f->MaximumFilterBild(n, i, o, 0); }, false},
        {"row mean", [](auto f, int n, auto i, auto o, auto&) { return f->ZeilenMittelwertFilter(n, i, o, 0); }, false},
        {"row sum", [](auto f, int n, auto i, auto o, auto&) { return f->ZeilenSummenFilter(n, i, o, 0); }, false},
        {"column mean", [](auto f, int n, auto i, auto o, auto&) { return f->SpaltenMittelwertFilter(n, i, o, 0); },
         false},
        {"column sum", [](auto f, int n, auto i, auto o, auto&) { return f->SpaltenSummenFilter(n, i, o, 0); }, false},
        {"normalised box",
         [](auto f, int n, auto i, auto o, auto& h) { return f->KastenFilterNormiertBild(n, i, o, &h.d, 0); }, false},
        {"normalised box keeping the input",
         [](auto f, int n, auto i, auto o, auto& h) { return f->KastenFilterNormiertBild(n, i, o, &h.d, 1); }, false},
        {"weighted box",
         [](auto f, int n, auto i, auto o, auto& h) { return f->KastenFilterGewichtetBild(n, i, o, &h.d, &h.g, 0); },
         false},
        {"normalised box, divisor of another size",
         [](auto f, int n, auto i, auto o, auto& h) { return f->KastenFilterNormiertBild(n, i, o, &h.d, 0); }, true},
        {"normalised box keeping the input, divisor of another size",
         [](auto f, int n, auto i, auto o, auto& h) { return f->KastenFilterNormiertBild(n, i, o, &h.d, 1); }, true},
        {"weighted box, divisor of another size",
         [](auto f, int n, auto i, auto o, auto& h) { return f->KastenFilterGewichtetBild(n, i, o, &h.d, &h.g, 0); },
         true},
    };
    // Shapes with the code each should give. A size n means a window of 2n + 1, so n = 6 needs 13
    // samples. The row and column filters are expected to refuse as well when only the direction
    // they do not run along is too short.
    const struct {
        const char* name;
        int n;
        int rows, cols, outRows, outCols;
        int code;
    } formen[] = {
        {"a 3 x 3 window", 1, 12, 13, 12, 13, 0},
        {"a window of 13 in 12 rows", 6, 12, 40, 12, 40, 7},
        {"a window of 13 in 12 columns", 6, 40, 12, 40, 12, 7},
        {"size 0", 0, 12, 13, 12, 13, 7},
        {"an output one column narrower", 1, 12, 13, 12, 12, 8},
        {"an output one row shorter", 1, 12, 13, 11, 13, 8},
    };
    // Fills the output before each call; afterwards the samples that still hold it are counted.
    constexpr uint16_t kanarie = 0xBEEF;
    for (const auto& op : operationen)
        for (const auto& form : formen) {
            SCOPED_TRACE(std::string(op.name) + ", " + form.name);
            Facade f;
            const Image in = testsupport::Noisy(form.rows, form.cols, 3000, 1000, 11);
            Image src = in, out(form.outRows, form.outCols, kanarie);
            CI2Matrix s = src.view(), o = out.view();
            // With andererTeiler set, divisor and weights both lose one column against the input.
            Hilfsbilder hilfe(form.rows, form.cols - (op.andererTeiler ? 1 : 0));
            // A divisor of the wrong size turns a good shape into an 8. For a window that does not
            // fit the expected code stays 7, so the window check takes precedence over the size
            // comparison.
            const int erwartet = op.andererTeiler && form.code == 0 ? 8 : form.code;
            int code = -1;
            try {
                code = op.op(f.f, form.n, &s, &o, hilfe);
            } catch (int geworfen) {
                // The filters throw their code as an int and the operation has to turn it into a
                // return value. An escaped throw is recorded as a failure, and the remaining
                // combinations still run.
                ADD_FAILURE() << "threw " << geworfen;
                continue;
            }
            EXPECT_EQ(code, erwartet);
            EXPECT_EQ(src.samples, in.samples);
            const auto kanarien = std::count(out.samples.begin(), out.samples.end(), kanarie);
            // All or nothing: no canary left after success, and as many as there are samples after
            // a refusal, which rules out a partly written output.
            EXPECT_EQ(kanarien, erwartet == 0 ? 0 : std::ptrdiff_t(out.samples.size()));
        }
}

// Walks through the state of the low-pass: calls before there is a reference, the start with a
// first frame, and reading back the reference and the weights.
TEST(BildAlgorithmenFilter, RecursiveLowPassSequence)
{
    const Image erstes = testsupport::Noisy(40, 36, 2000, 300, 1);
    const Image zweites = testsupport::Noisy(40, 36, 2000, 300, 2);
    Facade f;
    Image bild = erstes;
    CI2Matrix b = bild.view();
    Image leer(40, 36, 9);
    CI2Matrix l = leer.view();
    // Before the first frame: nothing to read or step against.
    EXPECT_EQ(f->GetRekursivenTiefpassReferenz(&l), 1);
    // Filled with 9 and passed to both getters, which answer 1 as long as no frame has been taken.
    EXPECT_EQ(f->GetRekursivenTiefpassTPBild(&l), 1);
    EXPECT_EQ(f->RekursiverTiefpassStep(&b, 2), 1);
    // A step without a reference must not touch the frame it was given.
    EXPECT_EQ(bild.samples, erstes.samples);

    // The first frame becomes the reference, copied through the logged copy, which is why BildCopy
    // stands before the operation's own label.
    ASSERT_EQ(f->InitRekursivenTiefpassReferenz(&b, 0), 0);
    EXPECT_EQ(f.Log(), (std::vector<std::string>{"Start", "BildCopy", "InitRekursivenTiefpassReferenz"}));
    ASSERT_EQ(f->GetRekursivenTiefpassReferenz(&l), 0);
    EXPECT_EQ(leer.samples, erstes.samples);
    // Overwrites the reference just compared; leer now holds the weights.
    ASSERT_EQ(f->GetRekursivenTiefpassTPBild(&l), 0);
    // Works out the expected starting weight on a single pixel. Its parameters have to agree with
    // those the facade uses when none were set, otherwise the comparison below fails.
    RekursiverTiefpass muster;
    muster.SetParameter(12, 6, 1, 6, 6);
    Image w(1, 1);
    CI2Matrix wv = w.view();
    muster.InitGewichtsBild(&wv);
    EXPECT_TRUE(Konstant(leer, w.at(0, 0)));

    Image klein(4, 4);
    CI2Matrix k = klein.view();
    // An image of another size than the reference is refused.
    EXPECT_EQ(f->GetRekursivenTiefpassReferenz(&k), 1);
    // The entries of the initialisation are gone: the log holds the most recent logging operation,
    // and it is written although the call was refused.
    EXPECT_EQ(f.Log(), (std::vector<std::string>{"Start", "GetRekursivenTiefpassReferenz"}));
}

// Runs the low-pass for one step with different modes and variants, and compares each variant with
// its class called directly, then one thread with four.
TEST(BildAlgorithmenFilter, RecursiveLowPassModesAndVariants)
{
    const Image erstes = testsupport::Noisy(30, 32, 2000, 200, 1);
    const Image zweites = testsupport::Noisy(30, 32, 2000, 200, 2);
    // Starts a new facade with the first frame, steps it with the second and returns the second
    // frame as the step left it. The reference after the step comes back through referenz.
    auto lauf = [&](int modus, int variante, int ersatz, Image& referenz) {
        Facade f;
        // The first value is the mode and the last the variant to use when the caller gives a
        // negative one. The 32 is the number that the direct runs below hand to Step of variants 0
        // to 3.
        int werte[8] = {modus, 12, 6, 32, 6, 1, 6, ersatz};
        // Set before the initialisation, so the weights and the step both see these parameters.
        EXPECT_EQ(0, f->SetzePrmWerte(1100, werte, nullptr));
        Image a = erstes, bild = zweites;
        CI2Matrix av = a.view(), bv = bild.view();
        EXPECT_EQ(f->InitRekursivenTiefpassReferenz(&av, 0), 0);
        EXPECT_EQ(f->RekursiverTiefpassStep(&bv, variante), 0);
        referenz = Image(30, 32);
        CI2Matrix r = referenz.view();
        EXPECT_EQ(f->GetRekursivenTiefpassReferenz(&r), 0);
        return bild;
    };
    Image ref2, ref1, ref0;
    // Mode 2 changes the frame and the reference.
    const Image bild2 = lauf(2, 2, 0, ref2);
    EXPECT_NE(bild2.samples, zweites.samples);
    EXPECT_NE(ref2.samples, erstes.samples);
    // Mode 1 updates the reference but leaves the frame as it came in.
    const Image bild1 = lauf(1, 2, 0, ref1);
    EXPECT_EQ(bild1.samples, zweites.samples);
    EXPECT_NE(ref1.samples, erstes.samples);
    // Mode 0 changes the frame and leaves the reference equal to it.
    const Image bild0 = lauf(0, 2, 0, ref0);
    EXPECT_NE(bild0.samples, zweites.samples);
    EXPECT_EQ(ref0.samples, bild0.samples);

    // A negative variant takes block value 7.
    Image refNeg;
    // With -1 the variant comes from the parameter block, here 2, so frame and reference must
    // match the earlier run that asked for variant 2 directly.
    EXPECT_EQ(lauf(2, -1, 2, refNeg).samples, bild2.samples);
    EXPECT_EQ(refNeg.samples, ref2.samples);

    // Each variant as its own class would step.
    for (int v = 0; v < 6; ++v) {
        Image ref;
        const Image bild = lauf(2, v, 0, ref);
        RekursiverTiefpass000 s0;
        RekursiverTiefpass001 s1;
        RekursiverTiefpass002 s2;
        RekursiverTiefpass003 s3;
        RekursiverTiefpass004 s4;
        RekursiverTiefpass005 s5;
        // The setup is common to the variants and goes through the base class, while Step differs
        // in its arguments and has to be called on the concrete objects in the switch.
        RekursiverTiefpass* alle[6] = {&s0, &s1, &s2, &s3, &s4, &s5};
        RekursiverTiefpass& s = *alle[v];
        s.StandardLuts();
        s.SetParameter(12, 6, 1, 6, 6);
        // Step works in place on r and x: afterwards r is the new reference and x the filtered
        // frame, to be compared with what the facade returned.
        Image r = erstes, x = zweites, w(30, 32);
        CI2Matrix rv = r.view(), xv = x.view(), wv = w.view();
        s.InitGewichtsBild(&wv);
        s.InitDaempfungsLut();
        // Variants 0 to 3 take one number for the whole image, whereas 4 and 5 take the weight
        // image, which InitGewichtsBild has to fill beforehand.
        switch (v) {
        case 0: s0.Step(32, &rv, &xv); break;
        case 1: s1.Step(32, &rv, &xv); break;
        case 2: s2.Step(32, &rv, &xv); break;
        case 3: s3.Step(32, &rv, &xv); break;
        case 4: s4.Step(&wv, &rv, &xv); break;
        default: s5.Step(&wv, &rv, &xv); break;
        }
        EXPECT_EQ(bild.samples, x.samples) << v;
        EXPECT_EQ(ref.samples, r.samples) << v;
    }

    // Bands on threads step like one pass.
    omp_set_num_threads(1);
    Image r1;
    // The reference run on one thread; both the frame and the low-pass reference of the
    // four-thread run must equal it.
    const Image b1 = lauf(2, 5, 0, r1);
    omp_set_num_threads(4);
    Image r4;
    EXPECT_EQ(lauf(2, 5, 0, r4).samples, b1.samples);
    EXPECT_EQ(r4.samples, r1.samples);
}

// Checks radius 1 against a plain median of the 3 x 3 window over widely spread values, then the
// same filter with one image as input and output.
TEST(BildAlgorithmenFilter, MedianOfNineOverTheWholeRangeAndInPlace)
{
    const Image in = testsupport::Noisy(30, 27, 30000, 29000, 8);
    const Image out = Lauf([](auto f, auto i, auto o) { return f->MedianFilterBild(1, i, o, 0); }, in);
    for (int r = 1; r < in.rows - 1; ++r)
        for (int c = 1; c < in.columns - 1; ++c) {
            std::vector<uint16_t> w;
            for (int i = -1; i <= 1; ++i)
                for (int j = -1; j <= 1; ++j)
                    w.push_back(in.at(r + i, c + j));
            // Partial sorting is enough: it puts the fifth smallest of the nine, which is the
            // median, at index 4. The outermost rows and columns are skipped because their window
            // is not complete.
            std::nth_element(w.begin(), w.begin() + 4, w.end());
            ASSERT_EQ(out.at(r, c), w[4]) << r << "," << c;
        }
    Facade f;
    Image bild = in;
    CI2Matrix b = bild.view();
    // Input and output are the same record. The filter must not read neighbours it has already
    // replaced, or the result would differ from the separate output, borders included.
    EXPECT_EQ(f->MedianFilterBild(1, &b, &b, 0), 0);
    EXPECT_EQ(bild.samples, out.samples);
}

// Splitting a box filter into bands must leave no seams: the facade on four threads is compared
// with one undivided pass of the filter class.
TEST(BildAlgorithmenFilter, BoxKindsInBandsEqualOnePassOfTheirFilter)
{
    // Tall enough for bands, with a last band shorter than the window.
    const Image in = testsupport::Noisy(413, 61, 30000, 29000, 13);
    for (int r : {1, 3, 7}) {
        Image kasten(in.rows, in.columns), akasten(in.rows, in.columns);
        Image src = in;
        CI2Matrix s = src.view(), k = kasten.view(), a = akasten.view();
        KastenFilter000 kf;
        // The direct pass fills the reference image, and its code has to be 0 before the
        // comparison means anything.
        ASSERT_EQ(kf.Filterung(r, &s, &k), 0);
        AKastenFilter000 af;
        ASSERT_EQ(af.Filterung(r, &s, &a), 0);
        omp_set_num_threads(4);
        EXPECT_EQ(Lauf([r](auto f, auto i, auto o) { return f->KastenFilterBild(r, i, o, 0); }, in).samples,
                  kasten.samples)
            << r;
        EXPECT_EQ(Lauf([r](auto f, auto i, auto o) { return f->AKastenFilterBild(r, i, o, 0); }, in).samples,
                  akasten.samples)
            << r;
    }
    // A radius the columns cannot take is refused by every band alike.
    EXPECT_TRUE(Konstant(Lauf([](auto f, auto i, auto o) { return f->KastenFilterBild(30, i, o, 0); }, in, 6), 6));
}

TEST(BildAlgorithmenFilter, WorkImagesThatCannotBeHadReachTheCallerAsTwo)
{
    // Records claiming a size no allocator gives: the operations stop at
    // their work images, before any sample is read or written. The
    // smoothing operations answer the 2, the low-pass initialisation throws
    // it.
    Image klein(2, 2, 5);
    // Claims 2^20 by 2^20 samples, which at two bytes each is 2 TiB, while the pointer leads to
    // just four. Any access beyond these would leave the buffer, so the operations have to fail
    // before touching samples.
    CI2Matrix riesig{1 << 20, 1 << 20, klein.samples.data()};
    const struct {
        std::function<int(BildAlgorithmenInterface*)> op;
        // Whether the code arrives as a thrown int or as the return value.
        bool wirft;
    } faelle[] = {
        {[&](auto f) { return f->GaussEntfaltungBild2(0, 2, &riesig, &riesig, 0); }, false},
        {[&](auto f) { return f->KastenEntfaltungFarbebenen3(0, 1, &riesig, &riesig, 0); }, false},
        {[&](auto f) { return f->InitRekursivenTiefpassReferenz(&riesig, 0); }, true},
    };
    for (std::size_t n = 0; n < std::size(faelle); ++n) {
        Facade f;
        int code = 0;
        bool geworfen = false;
        // Both ways of reporting end in code, and geworfen keeps them apart.
        try {
            code = faelle[n].op(f.f);
        } catch (int c) {
            code = c;
            geworfen = true;
        }
        EXPECT_EQ(code, 2) << n;
        EXPECT_EQ(geworfen, faelle[n].wirft) << n;
        // The four real samples serve as both input and output, so a write that went ahead would
        // show here.
        EXPECT_TRUE(Konstant(klein, 5)) << n;
    }
    // A start that failed must not count as a start: the step afterwards answers 1, as on a facade
    // that has seen no frame.
    Facade f;
    try {
        // The throw is expected and already checked above; here it is swallowed so that the state
        // left behind can be examined.
        EXPECT_EQ(0, f->InitRekursivenTiefpassReferenz(&riesig, 0));
    } catch (int) {
    }
    Image bild(2, 2, 5);
    CI2Matrix b = bild.view();
    EXPECT_EQ(f->RekursiverTiefpassStep(&b, 0), 1);
}

// A smoothing, deconvolution or checkerboard operation answers 0 only with
// all of out written; when its filter refuses (a radius or length beyond
// the frame, a kernel it cannot apply, a shape it does not take) it answers
// the filter's code and out keeps every sample.
TEST(BildAlgorithmenFilter, RefusedFiltersAnswerTheirCodeAndKeepOut)
{
    // Four kernels: a plain one of sum 9, one of sum 0 that cannot be normalised, one of 12 rows
    // that is taller than the 10-row frames it is used on, and a pair of unequal weights.
    Image kern3(3, 3, 1), kernNull(3, 3, 0), kernGross(12, 3, 1), kernUngleich(1, 2, 1);
    kernUngleich.at(0, 1) = 2; // mean 1.5: no whole mean to take off
    CI2Matrix k3 = kern3.view(), k0 = kernNull.view(), kg = kernGross.view(), ku = kernUngleich.view();
    const struct {
        const char* name;
        Op op;
        int rows, cols;
        // 0 for success. In this table refusals of the box filters answer 7, and those of the
        // Gauss, kernel and checkerboard operations answer 1. Frames of 10 x 12 give colour planes
        // of 5 x 6, too small for radius 4 with its window of 9.
        int code;
    } faelle[] = {
        {"box mean", [](auto f, auto i, auto o) { return f->KastenFilterBild(2, i, o, 0); }, 10, 12, 0},
        {"box mean, radius beyond the frame", [](auto f, auto i, auto o) { return f->KastenFilterBild(30, i, o, 0); },
         10, 12, 7},
        {"box mean, radius 0", [](auto f, auto i, auto o) { return f->KastenFilterBild(0, i, o, 0); }, 10, 12, 7},
        {"box deconvolution 1", [](auto f, auto i, auto o) { return f->KastenEntfaltungBild1(100, 8, i, o, 0); }, 10,
         12, 7},
        {"box deconvolution 2", [](auto f, auto i, auto o) { return f->KastenEntfaltungBild2(100, 8, i, o, 0); }, 10,
         12, 7},
        {"box deconvolution 3", [](auto f, auto i, auto o) { return f->KastenEntfaltungBild3(100, 8, i, o, 0); }, 10,
         12, 7},
        {"box deconvolution 3, good", [](auto f, auto i, auto o) { return f->KastenEntfaltungBild3(100, 1, i, o, 0); },
         10, 12, 0},
        {"box sum", [](auto f, auto i, auto o) { return f->KastenSummeBild(1, i, o, 0); }, 10, 12, 0},
        {"box sum, radius beyond the frame", [](auto f, auto i, auto o) { return f->KastenSummeBild(8, i, o, 0); }, 10,
         12, 7},
        {"other box", [](auto f, auto i, auto o) { return f->AKastenFilterBild(2, i, o, 0); }, 10, 12, 0},
        {"other box, radius beyond the frame",
         [](auto f, auto i, auto o) { return f->AKastenEntfaltungBild2(100, 9, i, o, 0); }, 10, 12, 7},
        {"box by kind", [](auto f, auto i, auto o) { return f->EntfaltungNachArt(0, 3, 100, 30, i, o, 0); }, 10, 12,
         7},
        {"box planes", [](auto f, auto i, auto o) { return f->KastenFilterFarbebenen(1, i, o, 0); }, 10, 12, 0},
        {"box planes, radius beyond the planes",
         [](auto f, auto i, auto o) { return f->KastenEntfaltungFarbebenen3(100, 4, i, o, 0); }, 10, 12, 7},
        {"box planes by kind", [](auto f, auto i, auto o) { return f->GlaettungNachArt(10, 5, i, o, 0); }, 10, 12, 7},
        {"Gauss, length beyond the frame", [](auto f, auto i, auto o) { return f->GaussFilterBild(11, i, o, 0); }, 10,
         12, 1},
        {"normalised kernel", [&](auto f, auto i, auto o) { return f->FaltungNormiertBild(16383, &k3, i, o); }, 10, 12,
         0},
        {"normalised kernel of sum 0", [&](auto f, auto i, auto o) { return f->FaltungNormiertBild(16383, &k0, i, o); },
         10, 12, 1},
        {"normalised kernel beyond the frame",
         [&](auto f, auto i, auto o) { return f->FaltungNormiertBild(16383, &kg, i, o); }, 10, 12, 1},
        {"kernel deconvolution beyond the frame",
         [&](auto f, auto i, auto o) { return f->FilterkernEntfaltungBild2(16383, &kg, i, o, 0); }, 10, 12, 1},
        {"mean-free kernel", [&](auto f, auto i, auto o) { return f->FaltungMittelwertfreiBild(16383, &k3, i, o); },
         10, 12, 0},
        {"mean-free kernel without a whole mean",
         [&](auto f, auto i, auto o) { return f->FaltungMittelwertfreiBild(16383, &ku, i, o); }, 10, 12, 1},
        {"mean-free kernel beyond the frame",
         [&](auto f, auto i, auto o) { return f->FaltungMittelwertfreiBild(16383, &kg, i, o); }, 10, 12, 1},
        {"checkerboard difference", [](auto f, auto i, auto o) { return f->SchachbrettDifferenzFilter(0, 100, i, o); },
         10, 12, 0},
        {"checkerboard difference, odd rows",
         [](auto f, auto i, auto o) { return f->SchachbrettDifferenzFilter(0, 100, i, o); }, 9, 12, 1},
        {"checkerboard difference, two rows",
         [](auto f, auto i, auto o) { return f->SchachbrettDifferenzFilter(1, 100, i, o); }, 2, 12, 1},
        {"checkerboard set A", [](auto f, auto i, auto o) { return f->SchachbrettFilter(0, i, o, 1); }, 10, 12, 0},
        {"checkerboard set A, 4 rows", [](auto f, auto i, auto o) { return f->SchachbrettFilter(0, i, o, 1); }, 4, 12,
         1},
        {"checkerboard 002, 6 rows", [](auto f, auto i, auto o) { return f->SchachbrettFilter(0, i, o, 5); }, 6, 12, 1},
        {"checkerboard 7 x 7, 5 columns", [](auto f, auto i, auto o) { return f->SchachbrettFilter(0, i, o, 13); }, 10,
         5, 1},
        {"checkerboard interpolation", [](auto f, auto i, auto o) { return f->SchachbrettFilter(2, i, o, 8); }, 10, 12,
         0},
        {"checkerboard interpolation, phase 4", [](auto f, auto i, auto o) { return f->SchachbrettFilter(4, i, o, 8); },
         10, 12, 1},
        {"checkerboard interpolation, one row", [](auto f, auto i, auto o) { return f->SchachbrettFilter(1, i, o, 8); },
         1, 12, 1},
        {"Gauss sharpening", [](auto f, auto i, auto o) { return f->GaussSchaerfungsFilter(16383, i, o); }, 10, 12, 0},
    };
    constexpr uint16_t kanarie = 0xBEEF;
    for (const auto& c : faelle) {
        SCOPED_TRACE(c.name);
        const Image in = testsupport::Noisy(c.rows, c.cols, 3000, 1000, 5);
        // A value that none of the rows expects, so it cannot be taken for an answer.
        int status = -2;
        const Image out = Lauf(c.op, in, kanarie, &status);
        EXPECT_EQ(status, c.code);
        const auto kanarien = std::count(out.samples.begin(), out.samples.end(), kanarie);
        // The output must be written completely or not at all; a single remaining or missing
        // canary fails the row.
        EXPECT_EQ(kanarien, c.code == 0 ? 0 : std::ptrdiff_t(out.samples.size()));
    }
    // Images of different sizes: nothing is combined, nothing written.
    const std::vector<Op> anders = {
        [](auto f, auto i, auto o) { return f->KastenFilterBild(1, i, o, 0); },
        [](auto f, auto i, auto o) { return f->GaussEntfaltungBild2(100, 2, i, o, 0); },
        [](auto f, auto i, auto o) { return f->KastenFilterFarbebenen(1, i, o, 0); },
        [](auto f, auto i, auto o) { return f->SchachbrettDifferenzFilter(0, 100, i, o); },
        [](auto f, auto i, auto o) { return f->GaussSchaerfungsFilter(16383, i, o); },
        [](auto f, auto i, auto o) { return f->SchachbrettFilter(0, i, o, 11); },
    };
    for (std::size_t n = 0; n < anders.size(); ++n) {
        Facade f;
        Image src = testsupport::Noisy(10, 12, 3000, 1000, 5), out(10, 10, kanarie);
        CI2Matrix s = src.view(), o = out.view();
        // For images of unequal size these operations answer 1, the box smoothing included, unlike
        // the rank and row filters with their 8.
        EXPECT_EQ(anders[n](f.f, &s, &o), 1) << n;
        EXPECT_TRUE(Konstant(out, kanarie)) << n;
    }
}

// Memory that runs out anywhere inside the call, on four threads: a filter
// that answers a code leaves its output (in place: its image) as it was;
// one that answers 0 wrote what the call without the failure writes. What
// the facade lets through (std::bad_alloc) promises nothing about out.
TEST(BildAlgorithmenFilter, FailedAllocationsLeaveOutAsItWasOrWriteAllOfIt)
{
    using Aufruf = std::function<int(BildAlgorithmenInterface*, CI2Matrix*, CI2Matrix*)>;
    const struct {
        const char* name;
        Aufruf op;
        // For these rows the result and the samples to protect are in the input image; the
        // separate output must stay untouched in either case.
        bool inPlace;
        bool antwortetCode = true; // some failure answers a code, not a throw
        bool nimmtSpeicher = true; // false: the call may need no memory at all
        int spalten = 90;          // of the input (180 rows)
    } faelle[] = {
        // Each block of columns took its running sums as it started, after
        // the blocks before it had written theirs.
        {"column mean over two blocks of columns",
         [](auto f, auto i, auto o) { return f->SpaltenMittelwertFilter(40, i, o, 0); }, false, true, true, 273},
        {"minimum", [](auto f, auto i, auto o) { return f->MinimumFilterBild(3, i, o, 0); }, false},
        {"median", [](auto f, auto i, auto o) { return f->MedianFilterBild(2, i, o, 0); }, false},
        {"median of nine", [](auto f, auto i, auto o) { return f->MedianFilterBild(1, i, o, 0); }, false},
        {"median of nine in place", [](auto f, auto i, auto) { return f->MedianFilterBild(1, i, i, 0); }, true},
        // The start is part of the call, with the frame itself, which then
        // moves a little: a start that lost its attenuation curve must not
        // step as started.
        {"recursive low-pass 005 after its start",
         [](auto f, auto i, auto) {
             // Expected to answer 0 or to throw. A failed allocation in here therefore surfaces as
             // an exception, which fits the row's entry that no failure answers a code.
             EXPECT_EQ(0, f->InitRekursivenTiefpassReferenz(i, 0));
             for (std::size_t k = 0; k < i->Pixels(); ++k)
                 i->data[k] = uint16_t(i->data[k] + k % 7 * 5);
             return f->RekursiverTiefpassStep(i, 5);
         },
         true, false},
        {"box deconvolution 2", [](auto f, auto i, auto o) { return f->KastenEntfaltungBild2(10, 3, i, o, 0); }, false},
        // 180 rows take the box smoothings into bands, each of which took
        // its filter's memory as it started, after the bands before it had
        // written their rows.
        {"box mean in bands", [](auto f, auto i, auto o) { return f->KastenFilterBild(3, i, o, 0); }, false},
        {"even box mean in bands", [](auto f, auto i, auto o) { return f->AKastenFilterBild(3, i, o, 0); }, false},
        {"even box mean of radius 1 in bands", [](auto f, auto i, auto o) { return f->AKastenFilterBild(1, i, o, 0); },
         false},
        {"Gauss rows", [](auto f, auto i, auto o) { return f->GaussZeilenFilterBild(3, i, o, 0); }, false},
        {"Gauss colour planes in place", [](auto f, auto i, auto) { return f->GaussFilterFarbebenenInPlace(3, i, 0); },
         true},
        // On a thread that had not run it before, the set-B checkerboard
        // filter took its group rows' memory inside a band: a band that
        // found none was skipped while the run answered 0.
        {"checkerboard set B on a new thread",
         [](auto f, auto i, auto o) {
             return speicherfehler::AufNeuemFaden([&] { return f->SchachbrettFilter(0, i, o, 4); });
         },
         false, false, false},
        // The mosaic is scaled one colour plane at a time: a plane whose
        // work images found no memory came after the planes before it had
        // gone into the target.
        {"Bayer scaling with box smoothing", [](auto f, auto i, auto o) { return f->SkalierenBayer(2, 2, i, o, 1); },
         false},
        {"Bayer scaling by repetition", [](auto f, auto i, auto o) { return f->SkalierenBayer(3, 2, i, o, 0); }, false},
    };
    // Kept so that the count can be restored for the tests that follow.
    const int threads = omp_get_max_threads();
    omp_set_num_threads(4);
    for (const auto& fall : faelle) {
        const Image in = testsupport::Noisy(180, fall.spalten, 2000, 1500);
        // One run with the allocation numbered fehler made to fail; -1 lets them all succeed. The
        // return value is meaningful only while geworfen is false.
        const auto lauf = [&](long fehler, Image& src, Image& out, bool& geworfen) {
            Facade f;
            CI2Matrix s = src.view(), o = out.view();
            geworfen = false;
            try {
                // Built after the facade and the views and scoped to the try block, so the failure
                // applies to the call itself and not to its preparation.
                const speicherfehler::Scharf scharf(fehler, true);
                return fall.op(f.f, &s, &o);
            } catch (const std::bad_alloc&) {
                geworfen = true;
                return -1;
            } catch (int) {
                // The low-pass start throws its code as an int, so this has to be caught besides
                // std::bad_alloc.
                geworfen = true;
                return -1;
            }
        };
        Image refSrc = in, refOut(in.rows, in.columns, 7);
        bool geworfen = false;
        // The undisturbed run supplies the reference and must succeed, or there would be nothing
        // to compare with.
        ASSERT_EQ(lauf(-1, refSrc, refOut, geworfen), 0) << fall.name;
        // For an in-place operation the result is in the input image.
        const Image& ref = fall.inPlace ? refSrc : refOut;
        // The facade and the images are made before the failure is armed:
        // the call's own allocations are the failure points.
        long punkte = 0;
        {
            Image src = in, out(in.rows, in.columns, 7);
            CI2Matrix s = src.view(), o = out.view();
            Facade f;
            // Counts the allocations of one complete call on new images and a new facade, the same
            // starting state that the runs below have.
            punkte = speicherfehler::Zaehlen([&] { fall.op(f.f, &s, &o); });
        }
        if (fall.nimmtSpeicher) {
            // With no failure points the loop below would not run and the row would prove nothing.
            // Rows that may need no memory are exempt.
            ASSERT_GT(punkte, 0) << fall.name;
        }
        int codes = 0;
        // Fails one allocation after another: with three points, n runs through 0, 1 and 2, each
        // time with new images.
        for (long n = 0; n < punkte; ++n) {
            Image src = in, out(in.rows, in.columns, 7);
            const int code = lauf(n, src, out, geworfen);
            // A thrown failure makes no promise about the samples, so there is nothing to compare.
            if (geworfen)
                continue;
            const Image& ergebnis = fall.inPlace ? src : out;
            if (code == 0) {
                // Success despite a failed allocation is allowed, provided the result is complete
                // and equal to the undisturbed one.
                EXPECT_EQ(ergebnis.samples, ref.samples) << fall.name << ": allocation " << n << " of " << punkte;
            } else {
                ++codes;
                // Covers both forms: for an in-place call src is the image to be kept, otherwise
                // it is the input, which must not change anyway.
                EXPECT_EQ(src.samples, in.samples) << fall.name << ": allocation " << n << ", code " << code;
                EXPECT_TRUE(Konstant(out, 7)) << fall.name << ": allocation " << n << ", code " << code;
            }
        }
        // Checks both directions: at least one failure answers a code where the row says so, and
        // none does where it says otherwise.
        EXPECT_EQ(codes > 0, fall.antwortetCode) << fall.name << ": some failure answers its code";
    }
    omp_set_num_threads(threads);
}

// Frames of fewer bands than threads: a thread the filters were not counted
// for may take a band. Wherever memory runs out, on 2 to 8 threads, a code
// leaves out (in place: the image) as it was, and 0 wrote all of it.
TEST(BildAlgorithmenFilter, MedianOnMoreThreadsThanBandsRefusesWithoutWriting)
{
    // The radius selects the method inside the median filter, as the names tell. The frames are
    // low, so there are few bands for up to eight threads.
    const struct {
        const char* name;
        int radius, rows, cols;
        bool inPlace;
    } faelle[] = {
        {"median of nine", 1, 24, 40, false},
        {"median of nine in place", 1, 24, 40, true},
        {"sorted window", 2, 30, 12, false},
        {"histograms", 7, 70, 40, false},
    };
    const int vorher = omp_get_max_threads();
    for (const auto& fall : faelle) {
        const Image in = testsupport::Noisy(fall.rows, fall.cols, 2000, 1500, 13);
        // Gives ref its size; the block below replaces it with the undisturbed result.
        Image ref = in;
        {
            Image src = in, out(in.rows, in.columns, 7);
            CI2Matrix s = src.view(), o = out.view();
            Facade f;
            // This run happens before the thread count is changed and must succeed; it is the
            // reference for the runs on 2 to 8 threads.
            ASSERT_EQ(f->MedianFilterBild(fall.radius, &s, fall.inPlace ? &s : &o, 0), 0) << fall.name;
            ref = fall.inPlace ? src : out;
        }
        for (int threads = 2; threads <= 8; ++threads) {
            omp_set_num_threads(threads);
            long punkte = 0;
            {
                Image src = in, out(in.rows, in.columns, 7);
                CI2Matrix s = src.view(), o = out.view();
                Facade f;
                // The count is taken anew for each number of threads, since the memory a call
                // takes may depend on it.
                punkte = speicherfehler::Zaehlen([&] { (void)f->MedianFilterBild(fall.radius, &s, &o, 0); });
            }
            // A band on a thread that was not counted takes more.
            for (long n = 0; n < punkte + 4; ++n) {
                Image src = in, out(in.rows, in.columns, 7);
                CI2Matrix s = src.view(), o = out.view();
                Facade f;
                int code = 0;
                {
                    // Once n exceeds the allocations a run really makes, nothing fails, and the
                    // run has to answer 0 with the full result.
                    const speicherfehler::Scharf scharf(n, true);
                    // There is no try around the call: the median is expected to report lack of
                    // memory by its code, and an escaping exception would fail the test.
                    code = f->MedianFilterBild(fall.radius, &s, fall.inPlace ? &s : &o, 0);
                }
                const Image& ergebnis = fall.inPlace ? src : out;
                if (code == 0) {
                    ASSERT_EQ(ergebnis.samples, ref.samples) << fall.name << ", " << threads << " threads, allocation " << n;
                } else {
                    // 2 is the one code accepted here besides 0, the same that the oversized work
                    // images gave.
                    ASSERT_EQ(code, 2) << fall.name;
                    ASSERT_EQ(src.samples, in.samples) << fall.name << ", " << threads << " threads, allocation " << n;
                    ASSERT_TRUE(Konstant(out, 7)) << fall.name << ", " << threads << " threads, allocation " << n;
                }
            }
        }
    }
    // Undoes the last count of 8 set in the loop.
    omp_set_num_threads(vorher);
}
