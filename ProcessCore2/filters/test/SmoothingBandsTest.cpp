/*
 * Checks that smoothing filters give the same bytes whether an image is processed whole or in
 * bands spread over threads. Each filter is wrapped in a function that fills output rows first to
 * end - 1, and Banded passes such functions to BandRunner under a chosen thread count. One test
 * builds a new filter object for every band; the other keeps four objects, one per band, including
 * a recursive filter that updates its images in place. Comparisons are exact, so a band that
 * misreads its neighbours or shares state with another shows up.
 */
#include "BandRunner.h"
#include "CKrmGltFilter000.h"
#include "GaussFilter000.h"
#include "KastenFilterBM000.h"
#include "RekursiverTiefpass.h"

#include "TestSupport.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace {

using testsupport::Image;

// 61 rows do not divide evenly by 7 or 16, so the last band is short: 5 rows and 13 rows.
constexpr int kRows = 61;
constexpr int kColumns = 53;

// Output rows as one band of one object, and in bands of `band` rows on
// `threads` threads, each band through the body.
struct Banded {
    std::function<int(int first, int end)> body;

    // The body answers 0 for success. BandRunner gives bands to threads as they become free and
    // returns the code of the lowest failing band; the previous thread count is restored
    // afterwards.
    int Run(int band, int threads) const
    {
        const int saved = omp_get_max_threads();
        omp_set_num_threads(threads);
        const int status = BandRunner{kRows, band, 0}.Run(body);
        omp_set_num_threads(saved);
        return status;
    }
};

// A view of rows first .. end - 1.
CI2Matrix Rows(Image& img, int first, int end)
{
    // The view shares the image's samples, and its row 0 is image row first. Rows lie without
    // gaps, so the start is first * columns; the image must outlive the view.
    return CI2Matrix{end - first, img.columns, img.samples.data() + std::size_t(first) * std::size_t(img.columns)};
}

struct Family {
    const char* name;
    // Fills out (whole image when first = 0 and end = kRows) and returns
    // the filter's success code compared with `ok`.
    std::function<int(Image& in, Image& out, int first, int end)> rows;
    // The Gauss classes report success with 1 and the others with 0, so the expected code is kept
    // with each entry.
    int ok;
};

std::vector<Family> Families()
{
    return {
        {"GaussFilter000 n = 3",
         [](Image& in, Image& out, int first, int end) {
             CI2Matrix iv = in.view(), ov = out.view();
             return GaussFilter000{}.RunRows(3, &iv, &ov, first, end);
         },
         1},
        {"GaussZeilenFilter000 rows n = 4",
         [](Image& in, Image& out, int first, int end) {
             CI2Matrix iv = in.view(), ov = out.view();
             return GaussZeilenFilter000{}.RunRowsZeilen(4, &iv, &ov, first, end);
         },
         1},
        {"GaussZeilenFilter000 columns n = 5",
         [](Image& in, Image& out, int first, int end) {
             CI2Matrix iv = in.view(), ov = out.view();
             return GaussZeilenFilter000{}.RunRowsSpalten(5, &iv, &ov, first, end);
         },
         1},
        {"KastenFilterBM000 r = 3",
         [](Image& in, Image& out, int first, int end) {
             CI2Matrix iv = in.view(), ov = out.view();
             return KastenFilterBM000{}.RunRows(3, &iv, &ov, first, end);
         },
         0},
        {"CKrmGltFilter002",
         [](Image& in, Image& out, int first, int end) {
             // Unlike the entries above, this filter gets an output view of just the band, while
             // the region names the band's place in the full input. The region's corners are
             // inclusive, hence end - 1 and columns - 1.
             CI2Matrix iv = in.view(), ov = Rows(out, first, end);
             CBereich region = testsupport::Region(first, 0, end - 1, in.columns - 1);
             return CKrmGltFilter002{}.FilterungBereich(&region, &iv, &ov);
         },
         0},
    };
}

} // namespace

// Bands of any height on any number of threads, one object per band, give
// the bytes of one object over the whole image.
TEST(SmoothingBands, SameBytesForOneAndFourThreads)
{
    for (const Family& fam : Families()) {
        Image in = testsupport::Noisy(kRows, kColumns, 8000, 8000, 17);
        Image whole(kRows, kColumns, 0xabcd);
        // The whole image in one call is the reference for every band height and thread count
        // below.
        ASSERT_EQ(fam.rows(in, whole, 0, kRows), fam.ok) << fam.name;
        for (int band : {1, 7, 16, 61}) {
            for (int threads : {1, 4}) {
                Image out(kRows, kColumns, 0xabcd);
                // The filter's own success code is turned into 0, as BandRunner would take a 1 for
                // a failure.
                Banded b{[&](int first, int end) { return fam.rows(in, out, first, end) == fam.ok ? 0 : 1; }};
                ASSERT_EQ(b.Run(band, threads), 0) << fam.name;
                EXPECT_EQ(out.samples, whole.samples) << fam.name << " band " << band << " threads " << threads;
            }
        }
    }
}

// Four objects kept for four bands on four threads: nothing shared between
// them, the bytes of running the bands one after another.
TEST(SmoothingBands, FourObjectsOnFourThreadsMatchOneAfterAnother)
{
    Image in = testsupport::Noisy(kRows, kColumns, 3000, 2500, 23);
    // Rounding up gives (61 + 3) / 4 = 16 and so bands of 16, 16, 16 and 13 rows. There must not
    // be more than four, because first / band indexes arrays of four objects.
    const int band = (kRows + 3) / 4;
    auto run = [&](int threads, Image& gauss, Image& box, Image& reference, Image& frame, Image& strength) {
        std::array<GaussFilter000, 4> g;
        std::array<KastenFilterBM000, 4> k;
        std::array<RekursiverTiefpass004, 4> t;
        for (auto& f : t)
            EXPECT_EQ(f.SetParameter(14, 7, 1, 7, 6), 0);
        CI2Matrix sv = strength.view();
        // One object initialises the strength image for all rows before any band starts; each band
        // then works on its own rows of it.
        EXPECT_EQ(t[0].InitGewichtsBild(&sv), 0);
        Banded b{[&](int first, int end) {
            const int i = first / band;
            CI2Matrix iv = in.view(), gv = gauss.view(), kv = box.view();
            // Step takes no row range, so its three images are cut to the band. The two spatial
            // filters get full views, which lets them read input rows beyond their band.
            CI2Matrix rv = Rows(reference, first, end), fv = Rows(frame, first, end), stv = Rows(strength, first, end);
            const bool ok = g[std::size_t(i)].RunRows(2, &iv, &gv, first, end) == 1 &&
                            k[std::size_t(i)].RunRows(2, &iv, &kv, first, end) == 0 &&
                            t[std::size_t(i)].Step(&stv, &rv, &fv) == 0;
            return ok ? 0 : 1;
        }};
        EXPECT_EQ(b.Run(band, threads), 0);
    };
    Image g1(kRows, kColumns), k1(kRows, kColumns), r1 = testsupport::Noisy(kRows, kColumns, 3000, 2500, 29),
                                                    f1 = in, s1(kRows, kColumns);
    // The copies are taken before the first run, which changes the reference in place, so both
    // runs start from the same state.
    Image g4 = g1, k4 = k1, r4 = r1, f4 = f1, s4 = s1;
    run(1, g1, k1, r1, f1, s1);
    run(4, g4, k4, r4, f4, s4);
    EXPECT_EQ(g4.samples, g1.samples);
    EXPECT_EQ(k4.samples, k1.samples);
    EXPECT_EQ(r4.samples, r1.samples);
    EXPECT_EQ(f4.samples, f1.samples);
    EXPECT_EQ(s4.samples, s1.samples);
    // Without this check two runs that left the reference alone would also compare equal.
    EXPECT_NE(r1.samples, testsupport::Noisy(kRows, kColumns, 3000, 2500, 29).samples) << "the step blended";
}
