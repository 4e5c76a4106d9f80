/*
 * Checks the scaling calls of the facade: ratios a / b with a method number on 16-bit, 8-bit,
 * colour and Bayer images, together with doubling, two-thirds reduction and subsampling. A test
 * builds its images, wraps them in matrix views, calls a Facade and compares the return code and
 * the target samples. Targets often start from a marker value, so that samples left unwritten can
 * be told from written ones. Stripe count and stripe order are settings of the facade object,
 * whereas the OpenMP thread count outlives a test and is put back by those that change it. The
 * last part is a table of calls that must be refused; a parameterised test runs each entry on a
 * new facade and inspects the output bytes the entry hands back.
 */
#include "BildAlgorithmenInterface1.h"

#include "SpeicherFehler.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <vector>

using testsupport::Image;

namespace {

// Owns one interface object, so stripe settings made in one test do not reach the next. The
// unnamed namespace keeps this type apart from a Facade defined in another test source of the same
// program.
struct Facade {
    std::unique_ptr<BildAlgorithmenInterface1> f{ErzeugeBildAlgorithmenInterface1(16383)};
    BildAlgorithmenInterface1* operator->() { return f.get(); }

    // Sets how many stripes a run is cut into and whether they run one after the other (1) or in
    // parallel (0). The values go over as one array, so their order matters. A refused setting
    // fails the calling test but does not stop it.
    void Streifen(int n, int sequentiell)
    {
        const int werte[3] = {16383, n, sequentiell};
        EXPECT_EQ(0, f->SetzePrmWerte(2200, werte, nullptr));
    }
};

} // namespace

TEST(BildAlgorithmenSkalierung, StripeSplitGivesTheRestToTheLastStripe)
{
    Facade f;
    f.Streifen(3, 0);
    // Ten target rows do not divide evenly by 3 stripes, so one row is left over.
    Image src(20, 4, 0), dst(10, 2, 0);
    CI2Matrix s = src.view(), t = dst.view();
    int n = 0;
    EXPECT_EQ(f->Streifen16Bit(2, &s, &t, &n), 0);
    EXPECT_EQ(n, 3);

    // Above the 32 views, 32 stripes run and the setting stays.
    f.Streifen(50, 0);
    // The count handed back is the number of stripes that ran, which is capped, while the value
    // read back below is the one that was set.
    EXPECT_EQ(f->Streifen16Bit(2, &s, &t, &n), 0);
    EXPECT_EQ(n, 32);
    int threads = 0;
    EXPECT_EQ(0, f->GetAnzahlThreads(&threads));
    EXPECT_EQ(threads, 50);
}

TEST(BildAlgorithmenSkalierung, StripeRunsGiveTheSameTargetForAnyCountAndOrder)
{
    const Image src = testsupport::Noisy(240, 180, 3000, 2500, 5);
    for (int method : {300, 400, 401, 402}) {
        // Emptied for each method, then filled by its first run, one stripe in sequence. The other
        // 63 combinations of count and order are held against that result.
        std::vector<uint16_t> ref;
        for (int seq : {1, 0}) {
            for (int n = 1; n <= 32; ++n) {
                Facade f;
                f.Streifen(n, seq);
                // Source and target are new for every run. The target starts at 7, so a gap
                // between two stripes would differ from the reference.
                Image in = src, out(80, 60, 7);
                CI2Matrix s = in.view(), t = out.view();
                omp_set_num_threads(seq ? 1 : 4);
                ASSERT_EQ(f->Skalieren16Bit(1, 3, &s, &t, method), 0);
                if (ref.empty())
                    ref = out.samples;
                ASSERT_EQ(out.samples, ref) << method << " " << seq << " " << n;
            }
        }
    }
    omp_set_num_threads(omp_get_num_procs());
}

TEST(BildAlgorithmenSkalierung, BlockMeanNeedsFittingSizes)
{
    Facade f;
    // 1001 rows are not twice 500, so the block mean answers 1 although the columns fit.
    Image odd(1001, 640, 1), dst(500, 320, 0);
    CI2Matrix s = odd.view(), t = dst.view();
    EXPECT_EQ(f->Skalieren16Bit(1, 2, &s, &t, 300), 1);
    Image src = testsupport::Noisy(1000, 640, 1000, 900, 2);
    CI2Matrix e = src.view();
    ASSERT_EQ(f->Skalieren16Bit(1, 2, &e, &t, 300), 0);
    // The strides 99 and 37 are odd, so the samples checked fall on even and odd rows and columns.
    // The expected value is the truncated mean of the 2 x 2 source block.
    for (int i = 0; i < 500; i += 99)
        for (int j = 0; j < 320; j += 37)
            EXPECT_EQ(dst.at(i, j), (src.at(2 * i, 2 * j) + src.at(2 * i, 2 * j + 1) + src.at(2 * i + 1, 2 * j) +
                                     src.at(2 * i + 1, 2 * j + 1)) / 4);
}

// Blocks the block kernels refuse (one sample; beyond 4 for the squared
// sums) leave the target as it was, so the stripe runs answer 1.
TEST(BildAlgorithmenSkalierung, StripeRunsRefuseBlocksTheirKernelsRefuse)
{
    // The target sizes fit the step in every entry, for example 20 x 10 by 5 gives 4 x 2, so the
    // block itself is what gets refused.
    const struct {
        int method, b, rows, cols;
    } faelle[] = {{300, 1, 12, 10}, {400, 1, 12, 10}, {401, 1, 12, 10}, {402, 1, 12, 10}, {402, 5, 20, 10}};
    for (const auto& c : faelle) {
        SCOPED_TRACE(::testing::Message() << "method " << c.method << ", step " << c.b);
        Facade f;
        Image src = testsupport::Noisy(c.rows, c.cols, 1000, 900, 3), dst(c.rows / c.b, c.cols / c.b, 7);
        CI2Matrix s = src.view(), t = dst.view();
        EXPECT_EQ(f->Skalieren16Bit(1, c.b, &s, &t, c.method), 1);
        EXPECT_EQ(dst.samples, std::vector<uint16_t>(dst.samples.size(), 7));
        // The two methods that are also tried on colour records run the same step there, with
        // three bytes for each pixel.
        if (c.method == 300 || c.method == 400) {
            std::vector<uint8_t> in(std::size_t(c.rows) * c.cols * 3, 40),
                out(std::size_t(c.rows / c.b) * (c.cols / c.b) * 3, 77);
            C3I1Matrix q, z;
            q.rows = c.rows;
            q.columns = c.cols;
            q.data = in.data();
            z.rows = c.rows / c.b;
            z.columns = c.cols / c.b;
            z.data = out.data();
            EXPECT_EQ(f->SkalierenRGB24(1, c.b, &q, &z, c.method), 1);
            EXPECT_EQ(out, std::vector<uint8_t>(out.size(), 77));
        }
    }
    // Nor do the colour block kernels take a record with room for alpha.
    std::vector<uint8_t> in(8 * 8 * 4, 40), out(4 * 4 * 4, 77);
    // Step 2 with method 300 is accepted for three-byte records further down, so here the refusal
    // comes from the alpha state. The buffers hold four bytes for each pixel to match it.
    for (int alpha : {1, 2}) {
        Facade f;
        C3I1Matrix q, z;
        q.rows = q.columns = 8;
        q.alphaZustand = alpha;
        q.data = in.data();
        z.rows = z.columns = 4;
        z.alphaZustand = alpha;
        z.data = out.data();
        EXPECT_EQ(f->SkalierenRGB24(1, 2, &q, &z, 300), 1) << alpha;
        EXPECT_EQ(out, std::vector<uint8_t>(out.size(), 77)) << alpha;
    }
}

TEST(BildAlgorithmenSkalierung, RepetitionSubsamplingAndDoubling)
{
    Facade f;
    Image row(1, 2, 0);
    row.at(0, 0) = 10;
    row.at(0, 1) = 20;
    Image out(1, 3, 0);
    CI2Matrix s = row.view(), t = out.view();
    // Ratio 3 / 2 takes source column j * 2 / 3, so target columns 0, 1, 2 read columns 0, 0, 1.
    ASSERT_EQ(f->Skalieren16Bit(3, 2, &s, &t, 0), 0);
    EXPECT_EQ(out.samples, (std::vector<uint16_t>{10, 10, 20}));
    EXPECT_EQ(f->Skalieren16Bit(0, 2, &s, &t, 0), 1);

    // Bilinear doubling: means inside, repetition at the last row and column.
    Image src(2, 2, 0);
    src.samples = {0, 100, 200, 300};
    Image big(4, 4, 0), wrong(5, 4, 9);
    CI2Matrix a = src.view(), b = big.view(), w = wrong.view();
    ASSERT_EQ(f->Skalieren16Bit(2, 1, &a, &b, 100), 0);
    // Target (1, 1) is the mean of all four samples, 600 / 4 = 150. The last column and the last
    // row repeat their neighbour because there is nothing beyond them to average with.
    const std::vector<uint16_t> expect = {0, 50, 100, 100, 100, 150, 200, 200, 200, 250, 300, 300, 200, 250, 300, 300};
    EXPECT_EQ(big.samples, expect);
    // A 5 x 4 target is not twice 2 x 2. The scaling entry reports that with 1, while the doubling
    // entry answers 0; in both cases the target keeps its 9s.
    EXPECT_EQ(f->Skalieren16Bit(2, 1, &a, &w, 100), 1);
    EXPECT_EQ(f->PixelVerdopplung(16383, &a, &w, 1), 0);
    EXPECT_EQ(wrong.samples, std::vector<uint16_t>(20, 9));
}

// Memory that runs out anywhere inside a doubling, on four threads: the call
// answers 0 with the whole target, or lets its failure through (a thrown 2
// or std::bad_alloc) with the target as it was. The sharpened doubling took
// its smoothing's memory after the doubling had filled the target.
TEST(BildAlgorithmenSkalierung, DoublingsWithoutMemoryLeaveTheTargetAsItWas)
{
    using Aufruf = std::function<int(BildAlgorithmenInterface1*, const CI2Matrix*, CI2Matrix*)>;
    const struct {
        const char* name;
        Aufruf op;
    } faelle[] = {
        {"bilinear", [](auto f, auto s, auto t) { return f->PixelVerdopplung(16383, s, t, 0); }},
        {"detail", [](auto f, auto s, auto t) { return f->PixelVerdopplung(16383, s, t, 1); }},
        {"detail and sharpening", [](auto f, auto s, auto t) { return f->PixelVerdopplung(16383, s, t, 2); }},
        {"scaling 102", [](auto f, auto s, auto t) { return f->Skalieren16Bit(2, 1, s, t, 102); }},
        {"scaling by another method", [](auto f, auto s, auto t) { return f->Skalieren16Bit(2, 1, s, t, 7); }},
    };
    // Saves the current setting rather than assuming the processor count, as it is put back at the
    // end.
    const int threads = omp_get_max_threads();
    omp_set_num_threads(4);
    const Image in = testsupport::Noisy(150, 70, 2000, 1500);
    for (const auto& fall : faelle) {
        // Runs one doubling with allocation number fehler made to fail; -1 lets all of them
        // succeed. The caller supplies the target, so it can still inspect it after an exception.
        const auto lauf = [&](long fehler, Image& out, bool& geworfen) {
            Facade f;
            const int werte[2] = {3, 1};
            // Done before the failure is armed, so that setting up the facade and copying the
            // source cannot be what runs out of memory.
            EXPECT_EQ(0, f->SetzePrmWerte(1700, werte, nullptr));
            Image src = in;
            CI2Matrix s = src.view(), t = out.view();
            geworfen = false;
            try {
                // Lives inside the try block on purpose: unwinding destroys it before a handler
                // runs, so the test's own bookkeeping there can allocate again.
                const speicherfehler::Scharf scharf(fehler, true);
                return fall.op(f.f.get(), &s, &t);
            } catch (const std::bad_alloc&) {
                geworfen = true;
            } catch (int k) {
                EXPECT_EQ(k, 2) << fall.name;
                geworfen = true;
            }
            // Reached after an exception. It differs from 0, so the caller goes on to check for an
            // untouched target.
            return -1;
        };
        Image ref(2 * in.rows, 2 * in.columns, 7);
        bool geworfen = false;
        ASSERT_EQ(lauf(-1, ref, geworfen), 0) << fall.name;
        long punkte = 0;
        {
            Image out(2 * in.rows, 2 * in.columns, 7);
            // The limit is too high to be reached, so this run passes through to the end and
            // yields the number of allocations to try one by one.
            punkte = speicherfehler::Zaehlen([&] { lauf(std::numeric_limits<long>::max(), out, geworfen); });
        }
        for (long n = 0; n < punkte; ++n) {
            Image out(2 * in.rows, 2 * in.columns, 7);
            const int code = lauf(n, out, geworfen);
            // An answer of 0 despite a failed allocation is allowed, but then the target must
            // equal the reference completely. With any other outcome all samples must still be 7;
            // a half-written target fails either way.
            if (code == 0)
                EXPECT_EQ(out.samples, ref.samples) << fall.name << ": allocation " << n << " of " << punkte;
            else
                EXPECT_EQ(out.samples, std::vector<uint16_t>(out.samples.size(), 7))
                    << fall.name << ": allocation " << n << " of " << punkte << ", code " << code;
        }
    }
    omp_set_num_threads(threads);
}

TEST(BildAlgorithmenSkalierung, TwoThirdsBlocksAndSubsampling)
{
    Facade f;
    Image flat = testsupport::Flat(3, 3, 16), corner(3, 3, 0), out(2, 2, 0);
    corner.at(0, 0) = 160;
    CI2Matrix a = flat.view(), b = corner.view(), t = out.view();
    // A flat 16 stays 16, so the weights behind each target sample add up to one.
    ASSERT_EQ(f->ZweiDrittel16Bit(0, 0, &a, &t, 0), 0);
    EXPECT_EQ(out.samples, std::vector<uint16_t>(4, 16));
    ASSERT_EQ(f->ZweiDrittel16Bit(0, 0, &b, &t, 0), 0);
    // The corner sample enters the first target with nine sixteenths, 160 * 9 / 16 = 90, and the
    // other three not at all.
    EXPECT_EQ(out.samples, (std::vector<uint16_t>{90, 0, 0, 0}));

    // Through 16-bit planes, only whole blocks are written: the rest of a
    // larger colour target keeps its colours, as the 16-bit target does.
    std::vector<uint8_t> farbe(3 * 3 * 3, 16), ziel(3 * 4 * 3, 77);
    C3I1Matrix fq, fz;
    fq.rows = fq.columns = 3;
    fq.data = farbe.data();
    fz.rows = 3;
    fz.columns = 4;
    fz.data = ziel.data();
    ASSERT_EQ(f->ZweiDrittelRGB24(0, 0, &fq, &fz, 0), 0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(ziel[std::size_t(3 * (4 * y + x) + k)], y < 2 && x < 2 ? 16 : 77) << y << " " << x;

    // Step 2 from row 1 of 5 rows into 4: source rows 1 and 3 only.
    Image src = testsupport::Positions(5, 4);
    Image sub(4, 2, 7);
    CI2Matrix s = src.view(), u = sub.view();
    // Arguments are step, start row and start column. Four rows remain below row 1, which makes 4
    // / 2 = 2 target rows; the last two rows of the target keep their 7s.
    ASSERT_EQ(f->Unterabtasten(2, 1, 0, &s, &u), 0);
    EXPECT_EQ(sub.samples, (std::vector<uint16_t>{100, 102, 300, 302, 7, 7, 7, 7}));

    // Bayer planes: step 5 runs as 4; flags 3 start at (1, 1), (1, 0), (0, 0).
    // Rows and columns count whole steps from the start: 7 rows left below
    // row 1 give one step of 4.
    Image mosaic = testsupport::Positions(8, 8);
    Image p1(2, 2, 0), p2(2, 2, 0), p3(2, 2, 0);
    CI2Matrix m = mosaic.view(), v1 = p1.view(), v2 = p2.view(), v3 = p3.view();
    ASSERT_EQ(f->BayerUnterabtastenRGB(5, 3, &m, &v1, &v2, &v3), 0);
    // From (1, 1) seven rows and seven columns remain, and 7 / 4 = 1 each way, so a single sample
    // is taken. From (1, 0) the columns give 8 / 4 = 2, and from (0, 0) both directions do.
    EXPECT_EQ(p1.samples, (std::vector<uint16_t>{101, 0, 0, 0}));
    EXPECT_EQ(p2.samples, (std::vector<uint16_t>{100, 104, 0, 0}));
    EXPECT_EQ(p3.samples, (std::vector<uint16_t>{0, 4, 400, 404}));
}

TEST(BildAlgorithmenSkalierung, EightBitThroughSixteenBitRoundTrips)
{
    Facade f;
    std::vector<uint8_t> in(4, 255), out(4, 0);
    CI1Matrix s{2, 2, in.data()}, t{2, 2, out.data()};
    // At ratio 1 / 1 with repetition the depth conversion there and back is all that could alter a
    // value. The upper end is tried first, then 0, small and middle values, over a target still
    // full of 255.
    ASSERT_EQ(f->Skalieren8BitUeber16Bit(1, 1, &s, &t, 0), 0);
    EXPECT_EQ(out, std::vector<uint8_t>(4, 255));
    in = {0, 1, 128, 254};
    ASSERT_EQ(f->Skalieren8BitUeber16Bit(1, 1, &s, &t, 0), 0);
    EXPECT_EQ(out, in);
}

TEST(BildAlgorithmenSkalierung, ColourPathsKeepAFlatColour)
{
    // 6 x 6 pixels of (40, 120, 200) through the block mean in stripes, the
    // banded two-thirds reduction, the plane blocks and repetition.
    struct Case {
        // Target sizes follow from 6 * a / b: 3 for 1 / 2, 4 for 2 / 3, 9 for 3 / 2 and 2 for 1 /
        // 3.
        int a, b, method, rows, cols;
    } cases[] = {{1, 2, 300, 3, 3}, {2, 3, 200, 4, 4}, {2, 3, 201, 4, 4}, {3, 2, 0, 9, 9}, {1, 3, 400, 2, 2}};
    for (const Case& c : cases) {
        Facade f;
        // Four stripes are asked for, which is more than the three target rows of the first case.
        f.Streifen(4, 0);
        std::vector<uint8_t> in(6 * 6 * 3), out(std::size_t(c.rows) * c.cols * 3, 0);
        for (std::size_t i = 0; i < in.size(); i += 3) {
            in[i] = 40;
            in[i + 1] = 120;
            in[i + 2] = 200;
        }
        C3I1Matrix s, t;
        s.rows = s.columns = 6;
        s.data = in.data();
        t.rows = c.rows;
        t.columns = c.cols;
        t.data = out.data();
        ASSERT_EQ(f->SkalierenRGB24(c.a, c.b, &s, &t, c.method), 0) << c.method;
        for (std::size_t i = 0; i < out.size(); i += 3) {
            // This method adds up the block instead of averaging it: 9 * 40 = 360 is held at 255.
            // The two brighter channels are not checked for it.
            if (c.method == 400) {
                ASSERT_EQ(out[i], 255) << c.method; // nine samples of 40 saturate
                continue;
            }
            // One step of tolerance covers the rounding on the way.
            ASSERT_NEAR(out[i], 40, 1) << c.method << " " << i;
            ASSERT_NEAR(out[i + 1], 120, 1) << c.method;
            ASSERT_NEAR(out[i + 2], 200, 1) << c.method;
        }
    }
}

TEST(BildAlgorithmenSkalierung, BayerScalesPlaneByPlane)
{
    // Each phase keeps its level when a mosaic is halved by block means.
    const int levels[4] = {100, 2000, 3000, 400};
    Image src = testsupport::Mosaic(16, 16, levels), dst(8, 8, 0);
    CI2Matrix s = src.view(), t = dst.view();
    Facade f;
    // Averaging across neighbouring mosaic cells would mix 100 with 2000. The levels survive only
    // if each phase is reduced as a plane of its own, here from 8 x 8 to 4 x 4.
    ASSERT_EQ(f->SkalierenBayer(1, 2, &s, &t, 300), 0);
    EXPECT_EQ(dst.samples, testsupport::Mosaic(8, 8, levels).samples);
}

// A work image too thin for the smoothing window is scaled by repetition
// alone: target (i, j) is source (i b / a, j b / a) through every entry
// point, whatever the target held before. The zoom of the development
// facade scales with method -1 (Gauss).
TEST(BildAlgorithmenSkalierung, ThinWorkImagesScaleByRepetitionAlone)
{
    struct Case {
        int a, b, rows, cols;
    } cases[] = {{8, 1, 1, 1}, {16, 1, 1, 1}, {2, 1, 1, 20}, {2, 1, 20, 1}, {5, 2, 1, 3}, {3, 1, 1, 2}};
    for (const Case& c : cases)
        for (int method : {1, 2, -1}) {
            if (method == -1 && c.a == 2 && c.b == 1)
                continue; // doubling, not repetition
            SCOPED_TRACE(::testing::Message() << c.a << "/" << c.b << " " << c.rows << "x" << c.cols << " method "
                                              << method);
            // Sizes truncate: for 5 / 2 on 1 x 3 the target is 2 x 7. Its last column 6 reads
            // source column 6 * 2 / 5 = 2, so the index stays inside the source.
            const int R = c.rows * c.a / c.b, C = c.cols * c.a / c.b;
            Image src = testsupport::Ramp(c.rows, c.cols, 1000, 40, 3);
            auto erwartet = [&](int i, int j) { return src.at(i * c.b / c.a, j * c.b / c.a); };
            // Two different former contents, so a result that lets old target samples through
            // cannot pass both rounds.
            for (uint16_t vorher : {0x0000, 0xabcd}) {
                Facade f;
                Image dst(R, C, vorher);
                CI2Matrix s = src.view(), t = dst.view();
                ASSERT_EQ(f->Skalieren16Bit(c.a, c.b, &s, &t, method), 0);
                for (int i = 0; i < R; ++i)
                    for (int j = 0; j < C; ++j)
                        ASSERT_EQ(dst.at(i, j), erwartet(i, j)) << i << "," << j;

                std::vector<uint8_t> in8(src.samples.size()), out8(std::size_t(R) * C, uint8_t(vorher));
                // Dividing by 8 brings the samples into byte range. Since repetition only copies,
                // the expected bytes below can be divided after the lookup in the 16-bit source.
                for (std::size_t k = 0; k < in8.size(); ++k)
                    in8[k] = uint8_t(src.samples[k] / 8);
                CI1Matrix s8{c.rows, c.cols, in8.data()}, t8{R, C, out8.data()};
                ASSERT_EQ(f->Skalieren8Bit(c.a, c.b, &s8, &t8, method), 0);
                for (int i = 0; i < R; ++i)
                    for (int j = 0; j < C; ++j)
                        ASSERT_EQ(out8[std::size_t(i) * C + j], erwartet(i, j) / 8) << i << "," << j;

                std::vector<uint8_t> inRgb(src.samples.size() * 3), outRgb(std::size_t(R) * C * 3, uint8_t(vorher));
                // The channels lie 10 apart, so a swapped or misplaced channel would be noticed.
                for (std::size_t k = 0; k < src.samples.size(); ++k)
                    for (int p = 0; p < 3; ++p)
                        inRgb[3 * k + p] = uint8_t(src.samples[k] / 8 + 10 * p);
                C3I1Matrix sr, tr;
                sr.rows = c.rows;
                sr.columns = c.cols;
                sr.data = inRgb.data();
                tr.rows = R;
                tr.columns = C;
                tr.data = outRgb.data();
                ASSERT_EQ(f->SkalierenRGB24(c.a, c.b, &sr, &tr, method), 0);
                for (int i = 0; i < R; ++i)
                    for (int j = 0; j < C; ++j)
                        for (int p = 0; p < 3; ++p)
                            ASSERT_EQ(outRgb[(std::size_t(i) * C + j) * 3 + p], erwartet(i, j) / 8 + 10 * p)
                                << i << "," << j << " channel " << p;
            }
        }
}

// A mosaic of one cell zoomed eight and sixteen times keeps each phase's
// level on every sample of that phase.
TEST(BildAlgorithmenSkalierung, BayerCellRepeatsItsLevels)
{
    const int levels[4] = {1000, 2000, 3000, 400};
    for (int a : {8, 16})
        for (int method : {1, 2, -1})
            for (uint16_t vorher : {0x0000, 0xabcd}) {
                SCOPED_TRACE(::testing::Message() << a << " method " << method);
                // Each plane of a 2 x 2 mosaic is a single sample, the thinnest work image there
                // is. The zoomed planes must still fill a target of 2a x 2a cells.
                Image src = testsupport::Mosaic(2, 2, levels), dst(2 * a, 2 * a, vorher);
                CI2Matrix s = src.view(), t = dst.view();
                Facade f;
                ASSERT_EQ(f->SkalierenBayer(a, 1, &s, &t, method), 0);
                EXPECT_EQ(dst.samples, testsupport::Mosaic(2 * a, 2 * a, levels).samples);
            }
}

// Planes whose scaling is refused leave the Bayer target as it was.
TEST(BildAlgorithmenSkalierung, BayerPassesAPlaneRefusalOn)
{
    const int levels[4] = {100, 2000, 3000, 400};
    // The target's planes are 2 x 2, and 2 * 3 = 6 falls short of the 7 source rows.
    Image src = testsupport::Mosaic(14, 14, levels), dst(4, 4, 0xabcd);
    CI2Matrix s = src.view(), t = dst.view();
    Facade f;
    // Planes of 7 x 7 do not reduce to 2 x 2 by whole blocks of 3.
    EXPECT_EQ(f->SkalierenBayer(1, 3, &s, &t, 300), 1);
    EXPECT_EQ(dst.samples, std::vector<uint16_t>(16, 0xabcd));
}

// A target with more cells than the scaled planes have samples, or a ratio
// the planes cannot take, is refused before a plane is inserted, so no
// success leaves target cells unwritten.
TEST(BildAlgorithmenSkalierung, BayerRefusesATargetItsPlanesCannotFill)
{
    const int levels[4] = {100, 2000, 3000, 400};
    // A 6 x 6 mosaic has planes of 3 x 3, which at ratio 1 / 1 fill 6 x 6 cells and no more; a
    // side of 8 would need 4 samples. The single-row mosaic ends up with 1 / 2 = 0 plane rows.
    struct BayerZiel {
        const char* name;
        int rows, cols, a, b, targetRows, targetCols;
    } faelle[] = {
        {"target rows beyond twice the scaled planes", 6, 6, 1, 1, 8, 6},
        {"target columns beyond twice the scaled planes", 6, 6, 1, 1, 6, 8},
        {"a mosaic of one row has no plane", 1, 8, 1, 1, 1, 8},
        {"a ratio below 1", 6, 6, 0, 1, 6, 6},
    };
    for (const BayerZiel& c : faelle) {
        SCOPED_TRACE(c.name);
        Image src = testsupport::Mosaic(c.rows, c.cols, levels), dst(c.targetRows, c.targetCols, 0xabcd);
        CI2Matrix s = src.view(), t = dst.view();
        Facade f;
        EXPECT_EQ(f->SkalierenBayer(c.a, c.b, &s, &t, 0), 1);
        EXPECT_EQ(dst.samples, std::vector<uint16_t>(std::size_t(c.targetRows) * std::size_t(c.targetCols), 0xabcd));
    }
}

namespace {

// A colour record of its own memory, every byte one value.
struct Farbe {
    Farbe(int rows, int cols, int alpha, uint8_t v)
    {
        EXPECT_EQ(0, m.Allokieren(rows, cols, alpha));
        // Must follow the allocation, because Bytes reads the sizes and alpha state from the
        // record.
        std::fill_n(m.data, Bytes(), v);
    }
    ~Farbe() { m.Freigeben(); }
    // A record with a positive alpha state takes four bytes for each pixel, even when it merely
    // has room for alpha.
    std::size_t Bytes() const { return std::size_t(m.rows) * m.columns * (m.alphaZustand <= 0 ? 3 : 4); }
    std::vector<uint8_t> Inhalt() const { return {m.data, m.data + Bytes()}; }
    C3I1Matrix m;
};

struct Grau8 {
    Grau8(int rows, int cols, uint8_t v) : bytes(std::size_t(rows) * cols, v), m{rows, cols, bytes.data()} {}
    // Has to stay declared before the matrix: members are initialised in this order, and the
    // matrix takes its pointer from the filled vector.
    std::vector<uint8_t> bytes;
    CI1Matrix m;
};

// A call the operation must refuse: it answers non-zero and every output
// keeps the value it was filled with, which lies inside the samples' range
// so that a write of an ordinary value would show.
struct Verweigert {
    // Also becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    // Builds its own images on every call, returns the operation's code and appends a byte copy of
    // each output, so the check needs to know nothing about image types.
    std::function<int(BildAlgorithmenInterface1&, uint8_t fill, std::vector<std::vector<uint8_t>>& outputs)> run;
};

std::vector<uint8_t> Bytes(const Image& img)
{
    const auto* p = reinterpret_cast<const uint8_t*>(img.samples.data());
    return {p, p + img.samples.size() * 2};
}

// Puts the same byte in both halves of a sample, 0x3f becoming 0x3f3f, so outputs can be compared
// byte by byte whatever the byte order.
Image Fill(int rows, int cols, uint8_t v)
{
    return Image(rows, cols, uint16_t(v | v << 8));
}

// Wraps a 16-bit call from source to target as a table entry. The closure captures sizes and call
// by value, because it runs long after this function has returned.
template <class F>
Verweigert Sechzehn(const char* name, int srcRows, int srcCols, int dstRows, int dstCols, F call)
{
    return {name, [=](BildAlgorithmenInterface1& f, uint8_t fill, std::vector<std::vector<uint8_t>>& out) {
                Image src = testsupport::Noisy(srcRows, srcCols, 300, 250, 9), dst = Fill(dstRows, dstCols, fill);
                CI2Matrix s = src.view(), t = dst.view();
                const int code = call(f, &s, &t);
                out.push_back(Bytes(dst));
                return code;
            }};
}

// The colour counterpart, with an alpha state for each side so that mismatched records can be
// described too.
template <class F>
Verweigert Bunt(const char* name, int srcRows, int srcCols, int srcAlpha, int dstRows, int dstCols, int dstAlpha,
                F call)
{
    return {name, [=](BildAlgorithmenInterface1& f, uint8_t fill, std::vector<std::vector<uint8_t>>& out) {
                Farbe src(srcRows, srcCols, srcAlpha, 0x31), dst(dstRows, dstCols, dstAlpha, fill);
                // Replaces the uniform fill by a pattern that wraps at 256, so neighbouring source
                // bytes differ and a written result would hardly look like the fill.
                for (std::size_t i = 0; i < src.Bytes(); ++i)
                    src.m.data[i] = uint8_t(i * 37);
                const int code = call(f, &src.m, &dst.m);
                out.push_back(dst.Inhalt());
                return code;
            }};
}

// Building the table only stores closures; the calls themselves run inside the test. Where sizes
// fit the ratio, the named condition alone is at stake: blocks of 5 take 10 x 10 to 2 x 2, and 300
// * 8 / 400 gives the 6 rows of the cascade entry.
const Verweigert kVerweigert[] = {
    Bunt("ColourMeanOneByOne", 8, 8, 0, 8, 8, 0,
         [](auto& f, auto* s, auto* t) { return f.BinningMittelRGB24(1, 1, 0, 0, s, t); }),
    Bunt("ColourMeanWithAlpha", 8, 8, 2, 4, 4, 2,
         [](auto& f, auto* s, auto* t) { return f.BinningMittelRGB24(2, 2, 0, 0, s, t); }),
    Bunt("ColourSumOneByOne", 8, 8, 0, 8, 8, 0,
         [](auto& f, auto* s, auto* t) { return f.BinningSummeRGB24(1, 1, 0, 0, s, t); }),
    Bunt("ColourSumRoomForAlpha", 8, 8, 1, 4, 4, 0,
         [](auto& f, auto* s, auto* t) { return f.BinningSummeRGB24(2, 2, 0, 0, s, t); }),
    Sechzehn("SumOneByOne", 8, 8, 8, 8, [](auto& f, auto* s, auto* t) { return f.BinningSumme16(1, 1, 0, 0, s, t, 0); }),
    Sechzehn("LimitedSumBeyondFrame", 4, 4, 1, 1,
             [](auto& f, auto* s, auto* t) { return f.BinningSumme16(5, 5, 0, 0, s, t, 1); }),
    Sechzehn("SquareSumNotSquare", 8, 8, 4, 4, [](auto& f, auto* s, auto* t) { return f.BinningSumme16(2, 3, 0, 0, s, t, 2); }),
    Sechzehn("SquareSumOfFive", 10, 10, 2, 2, [](auto& f, auto* s, auto* t) { return f.BinningSumme16(5, 5, 0, 0, s, t, 2); }),
    Sechzehn("OffsetSumOneByOne", 8, 8, 8, 8,
             [](auto& f, auto* s, auto* t) { return f.BinningSummeOffset16(1, 1, 0, 0, 64, s, t, 0); }),
    Sechzehn("LimitedOffsetSumBeyondFrame", 4, 4, 1, 1,
             [](auto& f, auto* s, auto* t) { return f.BinningSummeOffset16(5, 5, 0, 0, 64, s, t, 1); }),
    // A frame repeated 8 times and then reduced by 400 would pass every
    // work sample through a Gauss cascade of 4 x 398 stages.
    Sechzehn("GaussCascadeFarLongerThanTheFrames", 300, 300, 6, 6,
             [](auto& f, auto* s, auto* t) { return f.Skalieren16Bit(8, 400, s, t, 2); }),
    Sechzehn("EdgesOfOneRow", 1, 8, 1, 8, [](auto& f, auto* s, auto* t) { return f.KantenMass(s, t, 2); }),
    Sechzehn("RelativeEdgesOfOneColumn", 8, 1, 8, 1, [](auto& f, auto* s, auto* t) { return f.KantenMass(s, t, 3); }),
    Sechzehn("ContrastOfOneRow", 1, 8, 1, 8, [](auto& f, auto* s, auto* t) { return f.KantenMass(s, t, 4); }),
    Sechzehn("GreenDifferenceOfUnknownType", 6, 6, 6, 6, [](auto& f, auto* s, auto* t) {
        // Both calls must refuse: a single 0 makes the whole expression false, which the test
        // reads as success and reports.
        return f.GruenDifferenz(0, 100, s, s, t, 3) != 0 && f.GruenDifferenz(0, 100, s, s, t, -1) != 0;
    }),
    // Starts (1, 1) leave three samples: a step of 4 takes none there, so
    // not even the first target may be written.
    {"BayerSubsamplingPastTheSource",
     [](BildAlgorithmenInterface1& f, uint8_t fill, std::vector<std::vector<uint8_t>>& out) {
         Image src = testsupport::Noisy(4, 4, 300, 250, 9);
         Image a = Fill(1, 1, fill), b = Fill(1, 1, fill), c = Fill(1, 1, fill);
         CI2Matrix s = src.view(), ta = a.view(), tb = b.view(), tc = c.view();
         const int code = f.BayerUnterabtastenRGB(4, 0, &s, &ta, &tb, &tc);
         // All three targets are handed back, so a write to the first before a later one is
         // refused would be found.
         for (const Image* i : {&a, &b, &c})
             out.push_back(Bytes(*i));
         return code;
     }},
    {"MergingFewerThanTwoClusters",
     [](BildAlgorithmenInterface1& f, uint8_t fill, std::vector<std::vector<uint8_t>>& out) {
         Image bild = testsupport::Noisy(8, 8, 300, 250, 9), labels(8, 8, 0), aus = Fill(8, 8, fill);
         CI2Matrix b = bild.view(), l = labels.view(), a = aus.view();
         // A recognisable start value for the count, which a refused call must not change. One
         // cluster is passed in, below the two a merge needs.
         int anzahl = 77;
         const int code = f.MinimaClusterVereinigungBild(&b, 1, &l, &anzahl, &a, 0);
         out.push_back(Bytes(aus));
         // Handed back as a single byte, and that length is how the test tells a count from an
         // image. Image outputs must therefore be longer than one byte; even a 1 x 1 image of 16
         // bits has two.
         out.push_back({uint8_t(anzahl)});
         return code;
     }},
    Bunt("TwoThirdsColourFromNegativeStart", 9, 9, 0, 6, 6, 0,
         [](auto& f, auto* s, auto* t) { return f.ZweiDrittelRGB24(-1, 0, s, t, 0); }),
    Bunt("TwoThirdsColourPastTheSource", 9, 9, 0, 6, 6, 0,
         [](auto& f, auto* s, auto* t) { return f.ZweiDrittelRGB24(0, 9, s, t, 0); }),
    {"TwoThirdsEightBitOutsideTheSource",
     [](BildAlgorithmenInterface1& f, uint8_t fill, std::vector<std::vector<uint8_t>>& out) {
         Grau8 src(9, 9, 0x40), dst(6, 6, fill);
         for (std::size_t i = 0; i < src.bytes.size(); ++i)
             src.bytes[i] = uint8_t(i * 29);
         // One start lies left of the source and one just below its last row 8. The result is
         // non-zero only if both are refused.
         const int code =
             f.ZweiDrittel8Bit(0, -3, &src.m, &dst.m, 0) != 0 && f.ZweiDrittel8Bit(9, 0, &src.m, &dst.m, 0) != 0;
         out.push_back(dst.bytes);
         return code;
     }},
};

class RefusedCall : public ::testing::TestWithParam<Verweigert> {};

// Each refusal says so and leaves every output as it came, whichever
// in-range value it held.
TEST_P(RefusedCall, AnswersNonZeroAndWritesNothing)
{
    // Zeros written into a target of zeros would go unnoticed, so each call runs a second time on
    // another fill value.
    for (uint8_t fill : {uint8_t(0x00), uint8_t(0x3f)}) {
        Facade f;
        std::vector<std::vector<uint8_t>> outputs;
        // A refusal is any non-zero answer, since the operations use different codes.
        EXPECT_NE(GetParam().run(*f.f, fill, outputs), 0) << "fill " << int(fill);
        for (std::size_t k = 0; k < outputs.size(); ++k) {
            const auto& o = outputs[k];
            if (o.size() == 1) // a count handed back
                EXPECT_EQ(o[0], 77);
            else
                EXPECT_EQ(std::count(o.begin(), o.end(), fill), std::ptrdiff_t(o.size()))
                    << "output " << k << ", fill " << int(fill);
        }
    }
}

// Uses the entry's name instead of an index, so a failure names the refused call and stays the
// same when the table grows.
INSTANTIATE_TEST_SUITE_P(Operations, RefusedCall, ::testing::ValuesIn(kVerweigert),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
