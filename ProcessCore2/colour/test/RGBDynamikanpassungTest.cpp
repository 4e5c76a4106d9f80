/*
 * Checks the adaptation that rewrites three 16-bit planes in place, so that a reference grey of
 * 800 lands at about 100, 400 and below become black and full scale stays put. The tests run both
 * implementations, chosen by form. Bild owns the pixels and hands out views on them, so the
 * results are read from its vectors after the call. Splitting an image into bands must give the
 * same pixels as one call on the whole.
 */
#include "RGBDynamikanpassung000.h"

#include "BandRunner.h"
#include "BildVerkleinerung.h"
#include "CI2Matrix.h"
#include "SyntheticFrames.h"

#include <gtest/gtest.h>

#include <omp.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

struct Bild {
    std::vector<uint16_t> r, g, b;
    int rows, columns;
    Bild(int rows_, int columns_, uint16_t wert) : rows(rows_), columns(columns_)
    {
        r.assign(std::size_t(rows) * columns, wert);
        g = b = r;
    }
    // The view points into the vector, so the vector must not be reallocated while the view is in
    // use.
    CI2Matrix R() { return CI2Matrix{rows, columns, r.data()}; }
    CI2Matrix G() { return CI2Matrix{rows, columns, g.data()}; }
    CI2Matrix B() { return CI2Matrix{rows, columns, b.data()}; }
};

std::unique_ptr<RGBDynamikanpassung000> Neu(int form)
{
    if (form == 0)
        return std::make_unique<RGBDynamikanpassung000>();
    return std::make_unique<RGBDynamikanpassung001>();
}

} // namespace

TEST(RGBDynamikanpassung, ReferenceGreyBlackAndFullScale)
{
    struct Fall {
        int referenz;
        uint16_t r, g, b;
        int lo, hi; // every output channel in [lo, hi]
    };
    const Fall faelle[] = {
        {800, 800, 800, 800, 99, 100},        // the reference lands on M = 100
        {800, 400, 400, 400, 0, 0},           // at the black offset
        {800, 100, 300, 0, 0, 0},             // below it
        {800, 16383, 16383, 16383, 16382, 16383}, // full scale stays
        {0, 1234, 1234, 1234, 1234, 1234},    // reference 0: unchanged
    };
    for (int form = 0; form < 2; ++form)
        for (const Fall& f : faelle) {
            Bild bild(2, 3, 0);
            bild.r.assign(6, f.r);
            bild.g.assign(6, f.g);
            bild.b.assign(6, f.b);
            CI2Matrix r = bild.R(), g = bild.G(), b = bild.B();
            EXPECT_EQ(Neu(form)->Anpassen(f.referenz, r, g, b), 0);
            for (const auto* p : {&bild.r, &bild.g, &bild.b})
                for (uint16_t v : *p) {
                    EXPECT_GE(v, f.lo) << form << " ref " << f.referenz << " in " << f.r;
                    EXPECT_LE(v, f.hi) << form << " ref " << f.referenz << " in " << f.r;
                }
        }
}

TEST(RGBDynamikanpassung, ScalesTheChannelsOfAPixelAlikeAndKeepsParameters)
{
    for (int form = 0; form < 2; ++form) {
        auto a = Neu(form);
        Bild bild(1, 1, 0);
        bild.r[0] = 3000;
        bild.g[0] = 2000;
        bild.b[0] = 1500;
        CI2Matrix r = bild.R(), g = bild.G(), b = bild.B();
        int ref = 800;
        // The reference goes in as 800 and comes back as 100, the level it has in the adapted
        // image.
        EXPECT_EQ(a->AnpassenMitReferenz(ref, r, g, b), 0);
        EXPECT_EQ(ref, 100);
        // Stretched above the black offset, the channel ratios hold.
        const double rr = (3000 - 400), rg = (2000 - 400), rb = (1500 - 400);
        // Red, green and blue lie 2600, 1600 and 1100 above the offset, so the ratios are 0.615
        // and 0.423. The tolerance takes up the rounding to whole numbers.
        EXPECT_NEAR(double(bild.g[0]) / bild.r[0], rg / rr, 0.002) << form;
        EXPECT_NEAR(double(bild.b[0]) / bild.r[0], rb / rr, 0.002) << form;
        EXPECT_LT(bild.r[0], 3000);

        const double p[5] = {0.25, 0.1, 0.3, 0.6, 0.1};
        double q[5] = {};
        a->SetzeParameter(p);
        EXPECT_EQ(a->HoleParameter(q), 0);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(q[i], p[i]);
        a->SetzeGwMax(4095);
        Bild voll(1, 2, 4095);
        CI2Matrix vr = voll.R(), vg = voll.G(), vb = voll.B();
        // Full scale is now 4095 and has to map to itself, give or take one step, with the changed
        // parameters too.
        EXPECT_EQ(a->Anpassen(1000, vr, vg, vb), 0);
        EXPECT_GE(voll.r[0], 4094);
        EXPECT_LE(voll.r[0], 4095);
    }
}

TEST(RGBDynamikanpassung, DegenerateReferencesAndPlanes)
{
    for (int form = 0; form < 2; ++form) {
        // A reference at or above full scale: the offset swallows the range.
        for (int ref : {16383, 32766, 40000}) {
            Bild bild(2, 2, 16383);
            bild.r[1] = 9000;
            CI2Matrix r = bild.R(), g = bild.G(), b = bild.B();
            // With the offset at half the reference, 32766 puts it exactly at 16383 and 40000
            // beyond, which leaves no range to stretch. The results just have to stay within full
            // scale.
            EXPECT_EQ(Neu(form)->Anpassen(ref, r, g, b), 0);
            for (uint16_t v : bild.r)
                EXPECT_LE(v, 16383) << form << " " << ref;
        }
        // A green plane of another size leaves the image alone.
        Bild bild(2, 2, 900);
        std::vector<uint16_t> klein(2, 900);
        CI2Matrix r = bild.R(), g{1, 2, klein.data()}, b = bild.B();
        // The call returns 0 here as well, so the return value does not tell that nothing was
        // done.
        EXPECT_EQ(Neu(form)->Anpassen(800, r, g, b), 0);
        EXPECT_EQ(bild.r[3], 900);
        EXPECT_EQ(klein[1], 900);
    }
}

TEST(RGBDynamikanpassung, BandsGiveTheBytesOfOneObject)
{
    const int rows = 203, columns = 157;
    // One buffer holds the three planes one after another, so green starts at 203 * 157 = 31871
    // and blue at twice that.
    const std::vector<uint16_t> quelle = fixtures::Random(rows * 3, columns, 77u);
    for (int form = 0; form < 2; ++form) {
        std::vector<uint16_t> ganz = quelle;
        CI2Matrix r{rows, columns, ganz.data()}, g{rows, columns, ganz.data() + rows * columns},
            b{rows, columns, ganz.data() + 2 * rows * columns};
        EXPECT_EQ(Neu(form)->Anpassen(2000, r, g, b), 0);
        for (int threads : {1, 4}) {
            omp_set_num_threads(threads);
            std::vector<uint16_t> baender = quelle;
            const BandRunner runner{rows, 26, 0};
            ASSERT_EQ(runner.Run([&](int first, int end) {
                // Each band gets an object of its own, so the threads share no adaptation state.
                auto a = Neu(form);
                // The same offset applies in each plane, as a band covers the same rows in all
                // three; end is exclusive.
                const std::size_t off = std::size_t(first) * columns;
                const int n = end - first;
                CI2Matrix br{n, columns, baender.data() + off},
                    bg{n, columns, baender.data() + rows * columns + off},
                    bb{n, columns, baender.data() + 2 * rows * columns + off};
                return a->Anpassen(2000, br, bg, bb);
            }),
                      0);
            EXPECT_EQ(baender, ganz) << form << " " << threads;
        }
    }
}

TEST(RGBDynamikanpassung, SinglePrecisionDividesLikeTheReciprocalTable)
{
    // The single-precision form divides instead of reading the shared table
    // and relies on both giving the same floats.
    const float* t = KehrwertTabelle();
    // Index 0 has no reciprocal and is skipped. The comparison is exact, since even a tiny
    // difference could change a pixel between the two forms.
    for (int i = 1; i < kKehrwertTabelleLaenge; ++i)
        ASSERT_EQ(t[i], 1.0f / static_cast<float>(i)) << i;
}
