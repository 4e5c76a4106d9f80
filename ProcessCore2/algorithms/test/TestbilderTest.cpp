// Test images, random mosaics, shot noise and the fixed kernels, reached
// through the facade.

#include "BildAlgorithmenInterface1.h"

#include "RandomGenerator.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

using testsupport::Image;

namespace {

// Owns one facade object, created with 16383, the bright level that the pattern tests read back.
// Arrow calls go through the base interface, whereas Block reaches parameter block 1600 through
// impl.
struct Facade {
    std::unique_ptr<BildAlgorithmenInterface1> impl{ErzeugeBildAlgorithmenInterface1(16383)};
    BildAlgorithmenInterface* operator->() { return impl.get(); }

    // Changes the given ints and doubles of the test image block.
    void Block(std::initializer_list<std::pair<int, int>> ints, std::initializer_list<std::pair<int, double>> dbls = {})
    {
        int iw[24];
        double dw[16];
        // The whole block is read before single entries change, so entries not listed keep their
        // present value when it is written back. ASSERT leaves only this function: after a
        // negative return the calling test carries on with the block unchanged.
        ASSERT_EQ(0, impl->HolePrmWerte(1600, iw, dw) < 0 ? 1 : 0);
        for (auto [k, v] : ints)
            iw[k] = v;
        for (auto [k, v] : dbls)
            dw[k] = v;
        EXPECT_EQ(0, impl->SetzePrmWerte(1600, iw, dw));
    }
};

// Ties allocation and release of the three planes to a scope. Each plane is stored row by row, so
// a sample sits at r * columns + c.
struct Planes {
    C3I2Matrizen m;
    Planes(int rows, int cols) { EXPECT_EQ(0, m.Allokieren(rows, cols)); }
    ~Planes() { m.Freigeben(); }
    uint16_t at(int k, int r, int c) const { return m.planes[k][std::size_t(r) * m.columns + c]; }
    std::vector<uint16_t> Plane(int k) const
    {
        return std::vector<uint16_t>(m.planes[k], m.planes[k] + std::size_t(m.rows) * m.columns);
    }
};

std::vector<uint16_t> Row(const Image& b, int r, int n)
{
    return std::vector<uint16_t>(b.samples.begin() + std::ptrdiff_t(r) * b.columns,
                                 b.samples.begin() + std::ptrdiff_t(r) * b.columns + n);
}

} // namespace

TEST(RandomGenerator, DrawsTheHostPlatformSequence)
{
    // These are the numbers that rand() of the Microsoft C runtime gives after srand(1).
    RandomGenerator eins(1);
    for (int v : {41, 18467, 6334, 26500, 19169})
        EXPECT_EQ(v, eins.Next());
    RandomGenerator null(0);
    for (int v : {38, 7719, 21238, 2437})
        EXPECT_EQ(v, null.Next());
    // Reseeding after four draws must give the first number of a fresh generator with seed 1, so
    // no earlier state may carry over.
    null.Seed(1);
    EXPECT_EQ(41, null.Next());
}

TEST(Testbilder, DefaultBlockGivesZerosAndA64PixelCheckerboard)
{
    Facade f;
    // The fill of 7 is neither of the two levels, so type 0 has to write its zeros rather than
    // find them.
    Image b(130, 200, 7);
    CI2Matrix m = b.view();
    EXPECT_EQ(0, f->TestbildErzeugen(0, &m));
    EXPECT_EQ(std::vector<uint16_t>(b.samples.size(), 0), b.samples);
    EXPECT_EQ(0, f->TestbildErzeugen(1, &m));
    EXPECT_EQ(16383, b.at(0, 0));
    EXPECT_EQ(16383, b.at(63, 63));
    EXPECT_EQ(0, b.at(0, 64));
    EXPECT_EQ(0, b.at(64, 0));
    EXPECT_EQ(16383, b.at(64, 64));
    // 129 / 64 = 2 and 199 / 64 = 3; cells whose indices add up to an odd number are dark, and the
    // cut-off cells at the border follow the same rule.
    EXPECT_EQ(0, b.at(129, 199)); // cell (2, 3)
}

TEST(Testbilder, CheckerboardCellsFromANegativeDivisor)
{
    Facade f;
    // A negative value in int 1 divides the image width: 1024 / 4 = 256 columns per cell, so the
    // level changes at columns 256 and 512.
    f.Block({{1, -4}});
    Image b(2, 1024);
    CI2Matrix m = b.view();
    EXPECT_EQ(0, f->TestbildErzeugen(1, &m));
    EXPECT_EQ(16383, b.at(0, 255));
    EXPECT_EQ(0, b.at(0, 256));
    EXPECT_EQ(0, b.at(0, 511));
    EXPECT_EQ(16383, b.at(0, 512));
}

TEST(Testbilder, SawtoothAndStaircaseRows)
{
    Facade f;
    // Int 0 acts as the modulus and int 8 as the step: after 9 comes 12, which wraps to 2. With
    // five columns the second row therefore starts at 5, not 0.
    f.Block({{0, 10}, {8, 3}});
    Image saw(2, 5);
    CI2Matrix m = saw.view();
    EXPECT_EQ(0, f->TestbildErzeugen(5, &m));
    // The running value continues from one row into the next.
    EXPECT_EQ((std::vector<uint16_t>{0, 3, 6, 9, 2, 5, 8, 1, 4, 7}), saw.samples);

    Facade g;
    // Ints 15 and 20 give a lead-in of 2 pixels at value 7. The stairs then start at 100 (int 21),
    // hold each level for 3 pixels (int 16) and climb by 10 (int 8).
    g.Block({{0, 1000}, {15, 2}, {20, 7}, {21, 100}, {16, 3}, {8, 10}});
    Image st(3, 12);
    CI2Matrix s = st.view();
    EXPECT_EQ(0, g->TestbildErzeugen(11, &s));
    const std::vector<uint16_t> want{7, 7, 100, 100, 100, 110, 110, 110, 120, 120, 120, 130};
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(want, Row(st, r, 12));
    // The vertical staircase draws the same values down every column.
    Image vt(12, 3);
    CI2Matrix v = vt.view();
    EXPECT_EQ(0, g->TestbildErzeugen(12, &v));
    for (int r = 0; r < 12; ++r)
        EXPECT_EQ(want[std::size_t(r)], vt.at(r, 2)) << r;
}

TEST(Testbilder, StaggeredDiamondsSitOnTheirCentres)
{
    Facade f;
    f.Block({{1, 20}, {2, 20}});
    Image b(60, 100);
    CI2Matrix m = b.view();
    EXPECT_EQ(0, f->TestbildErzeugen(16, &m));
    // With cells of 20, centres within a row lie 40 apart, and the next row of diamonds, 20 lower,
    // is shifted sideways by 20.
    for (auto [r, c] : {std::pair{10, 10}, {10, 50}, {30, 30}, {30, 70}, {50, 90}}) {
        EXPECT_EQ(16383, b.at(r, c)) << r << "," << c;
        EXPECT_EQ(16383, b.at(r, c - 10)); // full half width on the centre row
        EXPECT_EQ(16383, b.at(r - 10, c)); // tip
        // 5 + 6 = 11 exceeds the half width of 10, while the points checked at distance 10 still
        // belong to the diamond.
        EXPECT_EQ(0, b.at(r - 5, c - 6)); // outside the diamond's edge
    }
    EXPECT_EQ(0, b.at(10, 30)); // no centre between staggered columns
    EXPECT_EQ(0, b.at(30, 10));
}

TEST(Testbilder, NoiseFollowsTheSeededSequence)
{
    Facade f;
    Image b(1, 4);
    CI2Matrix m = b.view();
    EXPECT_EQ(0, f->TestbildErzeugen(6, &m));
    // Exact samples are expected, so changing the number or order of random draws per pixel breaks
    // this test even if the noise keeps its statistics.
    EXPECT_EQ((std::vector<uint16_t>{201, 227, 272, 209}), b.samples);

    Image s(1, 2, 10000);
    CI2Matrix sm = s.view();
    EXPECT_EQ(0, f->SchrotrauschenAddieren(16383, 0, &sm));
    EXPECT_EQ((std::vector<uint16_t>{9912, 9984}), s.samples);

    // Starts only 100 below the limit given as first argument, so larger upward noise has to be
    // clipped. The samples at 10000 above already moved by as much as 88.
    Image t(40, 40, 16000);
    CI2Matrix tm = t.view();
    EXPECT_EQ(0, f->SchrotrauschenAddieren(16100, 5, &tm));
    for (uint16_t v : t.samples)
        EXPECT_LE(v, 16100);
}

TEST(Testbilder, ThreePlanesDrawOwnNoiseAndColourQuadrants)
{
    Facade f;
    Planes p(16, 16);
    EXPECT_EQ(0, f->TestbildErzeugenRGB(7, &p.m));
    // The single-image call comes after the three-plane call and must still reproduce plane 0, so
    // the random sequence has to start afresh for it.
    Image ref(16, 16);
    CI2Matrix rm = ref.view();
    EXPECT_EQ(0, f->TestbildErzeugen(7, &rm));
    EXPECT_EQ(ref.samples, p.Plane(0));
    EXPECT_NE(p.Plane(0), p.Plane(1));
    EXPECT_NE(p.Plane(1), p.Plane(2));

    // Int 0 sets the level. Top left lights the first plane, top right the second, bottom left the
    // third, and bottom right all three.
    f.Block({{0, 1000}});
    EXPECT_EQ(0, f->TestbildErzeugenRGB(13, &p.m));
    const auto triple = [&](int r, int c) {
        return std::vector<int>{p.at(0, r, c), p.at(1, r, c), p.at(2, r, c)};
    };
    EXPECT_EQ((std::vector<int>{1000, 0, 0}), triple(0, 0));
    EXPECT_EQ((std::vector<int>{0, 1000, 0}), triple(0, 15));
    EXPECT_EQ((std::vector<int>{0, 0, 1000}), triple(15, 0));
    EXPECT_EQ((std::vector<int>{1000, 1000, 1000}), triple(15, 15));
    // Blocked-out squares of rows/4 x columns/4.
    EXPECT_EQ((std::vector<int>{0, 0, 0}), triple(2, 6));
    EXPECT_EQ((std::vector<int>{0, 0, 0}), triple(6, 2));
    EXPECT_EQ((std::vector<int>{0, 1000, 0}), triple(2, 10));

    // Type 19 draws into one image only.
    const std::vector<uint16_t> vorher = p.Plane(0);
    // The call returns 0 although plane 0 stays as it was, so the result code does not tell
    // whether anything was drawn.
    EXPECT_EQ(0, f->TestbildErzeugenRGB(19, &p.m));
    EXPECT_EQ(vorher, p.Plane(0));
}

// Every type on odd sizes and degenerate parameters: cell sizes and run
// lengths of 0, a spiral whose reference period equals its half size,
// zero sigmas and periods. The sanitizers catch what a loop overruns.
TEST(Testbilder, EveryTypeStaysInsideOnDegenerateParameters)
{
    Facade f;
    f.Block({{0, 500}, {1, 0}, {2, 0}, {8, -1}, {15, 50}, {16, 0}, {22, -1}, {23, -1}},
            {{8, 0}, {12, 0}, {13, 2}, {1, -1}});
    for (auto [rows, cols] : {std::pair{1, 1}, {3, 5}, {4, 4}, {17, 9}}) {
        // The expected code is 0 for every type number here, and no pixel values are compared; the
        // loop serves to run each drawing path on tiny and odd shapes.
        for (int typ = -1; typ <= 21; ++typ) {
            Image b(rows, cols, 3);
            CI2Matrix m = b.view();
            EXPECT_EQ(0, f->TestbildErzeugen(typ, &m));
            Planes p(rows, cols);
            EXPECT_EQ(0, f->TestbildErzeugenRGB(typ, &p.m));
        }
    }
    // An empty image and a null pointer are both accepted as nothing to draw and give 0.
    Image leer;
    CI2Matrix lm = leer.view();
    EXPECT_EQ(0, f->TestbildErzeugen(1, &lm));
    EXPECT_EQ(0, f->TestbildErzeugen(1, nullptr));
}

TEST(Zufallsmosaik, TilesCarrySourceColoursAndRepeatWithTheSeed)
{
    Image src = testsupport::Positions(7, 9, 1);
    CI2Matrix sm = src.view();
    const std::set<uint16_t> farben(src.samples.begin(), src.samples.end());
    Facade f;
    Image a(64, 80), b(64, 80), c(64, 80);
    CI2Matrix am = a.view(), bm = b.view(), cm = c.view();
    // The second argument is the seed: 3 twice must give equal mosaics, and 4 a different one.
    EXPECT_EQ(0, f->ZufallsmosaikMitParametern(0, 3, 4, 4, 100, &sm, &am));
    EXPECT_EQ(0, f->ZufallsmosaikMitParametern(0, 3, 4, 4, 100, &sm, &bm));
    EXPECT_EQ(0, f->ZufallsmosaikMitParametern(0, 4, 4, 4, 100, &sm, &cm));
    EXPECT_EQ(a.samples, b.samples);
    EXPECT_NE(a.samples, c.samples);
    std::set<uint16_t> benutzt;
    for (uint16_t v : a.samples) {
        EXPECT_TRUE(farben.count(v)) << v;
        benutzt.insert(v);
    }
    EXPECT_GT(benutzt.size(), 4u); // it recursed beyond the first four quadrants

    // The block form draws with int 11 and the tile sizes of ints 17, 18.
    f.Block({{11, 3}, {17, -20}, {18, -16}});
    Image d(64, 80);
    CI2Matrix dm = d.view();
    f->Zufallsmosaik(&sm, &dm);
    EXPECT_EQ(a.samples, d.samples);
}

TEST(Zufallsmosaik, TinyTilesAndImagesEnd)
{
    Image src = testsupport::Positions(3, 3);
    CI2Matrix sm = src.view();
    Facade f;
    for (auto [rows, cols] : {std::pair{1, 1}, {1, 7}, {2, 2}, {33, 5}}) {
        for (int seed : {0, 1, 77}) {
            // 65535 marks pixels not yet drawn, so a gap left by the tiling stays visible.
            Image t(rows, cols, 65535);
            CI2Matrix tm = t.view();
            // Tile sizes below 2 count as 2, a zero threshold never stops
            // early: only the sizes end the recursion.
            EXPECT_EQ(0, f->ZufallsmosaikMitParametern(0, seed, 0, -5, 0, &sm, &tm));
            for (uint16_t v : t.samples)
                EXPECT_NE(65535, v);
        }
    }
}

TEST(Zufallsmosaik, ThreePlanesTakeWholeTriples)
{
    Planes src(5, 6);
    // Each sample encodes its source pixel and plane: pixel 7 holds 70, 71, 72. A target that took
    // its planes from different source pixels would break the v, v + 1, v + 2 pattern checked
    // below.
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 30; ++i)
            src.m.planes[k][i] = uint16_t(i * 10 + k);
    Facade f;
    f.Block({{11, 9}, {17, 3}, {18, 3}});
    Planes a(40, 50), b(40, 50);
    EXPECT_EQ(0, f->ZufallsmosaikRGB(&src.m, &a.m));
    f->ZufallsmosaikRGB(&src.m, &b.m);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(a.Plane(k), b.Plane(k));
    for (int r = 0; r < 40; ++r)
        for (int c = 0; c < 50; ++c) {
            const int v = a.at(0, r, c);
            ASSERT_EQ(0, v % 10);
            ASSERT_EQ(v + 1, a.at(1, r, c));
            ASSERT_EQ(v + 2, a.at(2, r, c));
        }
}

TEST(Filterkerne, FacadeFillsAndSizesKernels)
{
    Facade f;
    Image k(3, 3);
    CI2Matrix km = k.view();
    EXPECT_EQ(0, f->FilterkernErzeugen(0, &km));
    EXPECT_EQ((std::vector<uint16_t>{1, 1, 1, 1, 10, 1, 1, 1, 1}), k.samples);
    // Type 0 is a 3 x 3 kernel. Given a 5 x 5 target the call still returns 0 but leaves the 42s
    // untouched.
    Image k5(5, 5, 42);
    CI2Matrix k5m = k5.view();
    EXPECT_EQ(0, f->FilterkernErzeugen(0, &k5m));
    EXPECT_EQ(std::vector<uint16_t>(25, 42), k5.samples);
    EXPECT_EQ(0, f->FilterkernErzeugen(20, &km));

    struct Fall {
        int typ, seite;
    } faelle[] = {{13, 5}, {14, 3}, {1, 5}, {0, 3}, {20, -7}, {-1, -7}};
    for (const Fall& fall : faelle) {
        // The preset of -7 shows that types 20 and -1 leave the array alone, again with a result
        // of 0.
        int g[2] = {-7, -7};
        EXPECT_EQ(0, f->FilterkernGroesse(fall.typ, g));
        EXPECT_EQ(fall.seite, g[0]) << fall.typ;
        EXPECT_EQ(fall.seite, g[1]) << fall.typ;
    }
}

TEST(Testbilder, DiscsRingsAndNestedRectanglesOnTheirGrid)
{
    Facade f;
    f.Block({{1, 8}, {2, 8}});
    // The three patterns go into this image one after another without clearing, so each must also
    // write its dark pixels: (4, 4) is bright after the discs and has to be 0 after the
    // rectangles.
    Image b(16, 16);
    CI2Matrix m = b.view();
    // Discs of radius 4 at (4, 4) and, staggered, (12, 12).
    EXPECT_EQ(0, f->TestbildErzeugen(15, &m));
    EXPECT_EQ(16383, b.at(4, 4));
    // Exactly 4 from the centre, so the rim belongs to the disc; (0, 0) is about 5.7 away and
    // stays dark.
    EXPECT_EQ(16383, b.at(4, 8));
    EXPECT_EQ(16383, b.at(12, 12));
    EXPECT_EQ(0, b.at(12, 4));
    EXPECT_EQ(0, b.at(4, 12));
    EXPECT_EQ(0, b.at(0, 0));

    // One frame of rectangles: rows and columns 4 .. 12 at the low value.
    EXPECT_EQ(0, f->TestbildErzeugen(18, &m));
    EXPECT_EQ(16383, b.at(3, 3));
    EXPECT_EQ(0, b.at(4, 4));
    EXPECT_EQ(0, b.at(12, 12));
    EXPECT_EQ(16383, b.at(13, 12));

    // A ring of radii 4 and 8 around (8, 8).
    EXPECT_EQ(0, f->TestbildErzeugen(19, &m));
    EXPECT_EQ(0, b.at(8, 8));
    // Distances from the centre decide: 3 is inside the hole, 6 lies on the ring, 8 at column 0 is
    // still on its outer edge, and the corner at about 11.3 is outside.
    EXPECT_EQ(0, b.at(8, 11));
    EXPECT_EQ(16383, b.at(8, 14));
    EXPECT_EQ(16383, b.at(8, 0));
    EXPECT_EQ(0, b.at(0, 0));
}
