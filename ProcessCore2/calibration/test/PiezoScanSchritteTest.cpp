/*
 * Checks the piezo scan steps on small synthetic images whose results can be worked out by hand or
 * compared with a reference copy. The tests build Image objects, hand CI2Matrix views of them to a
 * CBereich_Offset method or a free function, and then read the Image samples, since the views
 * write into the same storage. The steps range from merging and guided refinement through whole
 * refinement chains and flat field correction to placing mosaic samples in colour planes and
 * mirroring borders. Outputs are often prefilled with a known value such as 1 or 7, so that a
 * missed or stray write shows.
 */
#include "PiezoScanSchritte.h"
#include "SyntheticFrames.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <climits>
#include <utility>
#include <vector>

using testsupport::Image;

namespace {

// The bounds are inclusive and given row first, while InitMitOffset takes them column first, hence
// the reordered arguments. Region(0, 0, 5, 5) covers a whole 6 x 6 image. The check is an EXPECT
// because gtest's ASSERT macros cannot be used in a function that returns a value.
CBereich_Offset Region(int top, int left, int bottom, int right)
{
    CBereich_Offset b;
    EXPECT_EQ(1, b.InitMitOffset(left, top, right, bottom, 0));
    return b;
}

// Tests rely on equal sizes and seeds giving equal samples: the border mirroring test fills four
// frames with seed 31 and compares the last one with a copy of the first.
Image Zufall(int rows, int cols, uint32_t seed, int max = 4000)
{
    Image img(rows, cols);
    img.samples = fixtures::Random(rows, cols, seed, max);
    return img;
}

} // namespace

TEST(PiezoScanSchritte, CurvatureMergeUsesTheAlreadyMergedNeighbours)
{
    // Both images are flat, so at (1, 1) they weigh the same and give (100 + 200) / 2 = 150. The
    // result is written into a, so at (1, 2) a has a left neighbour of 150 and bends, while b is
    // still flat and its 200 wins outright. A merge that read untouched neighbours would give 150
    // there too.
    Image a(6, 6, 100), b(6, 6, 200);
    CI2Matrix va = a.view(), vb = b.view();
    ASSERT_EQ(Region(0, 0, 5, 5).KruemmungsMischung(&va, &vb), 0);
    EXPECT_EQ(a.at(1, 1), 150);
    EXPECT_EQ(a.at(1, 2), 200);
    EXPECT_EQ(a.at(0, 0), 100) << "the outer ring stays";
    // The merge writes into z, so kopie is both the second input and the reference. Merged
    // neighbours equal the original ones here, so working in place must not shift a single sample.
    Image z = Zufall(8, 8, 3), kopie = z;
    CI2Matrix vz = z.view(), vk = kopie.view();
    ASSERT_EQ(Region(0, 0, 7, 7).KruemmungsMischung(&vz, &vk), 0);
    EXPECT_EQ(z.samples, kopie.samples) << "merging an image with itself";
}

TEST(PiezoScanSchritte, GuidedRefinementBranchesAndBlends)
{
    // Centre (2, 2) of a 5 x 5 raw image: equal curvature both ways (ties
    // take the horizontal branch); the guide differs only vertically.
    Image x(5, 5, 100), y(5, 5, 100);
    x.at(2, 2) = 120; // vX = hX = 40
    y.at(0, 2) = 140; // vertical guide estimate would differ
    // Starting z at 0 tells copied or computed samples apart from ones the refinement left out,
    // since no expected value below is 0.
    Image z(5, 5, 0);
    CI2Matrix vx = x.view(), vy = y.view(), vz = z.view();
    CBereich_Offset b = Region(0, 0, 4, 4);
    b.GefuehrteVerfeinerung(65535, &vx, &vy, &vz);
    // Horizontal: e = 100 + ((100 + 100 - 100 - 100) >> 1) = 100, k = 40,
    // w = |hY| = 0: the guide's estimate wins fully.
    EXPECT_EQ(z.at(2, 2), 100);
    EXPECT_EQ(z.at(0, 0), 100);
    EXPECT_EQ(z.at(4, 3), 100) << "borders copied from X";
    // A guide that bends half as much: w = 20, e = 110.
    Image y2(5, 5, 100);
    // The guide now bends along row 2: |2 * 100 - 90 - 90| = 20, and the correction (100 + 100 -
    // 90 - 90) >> 1 = 10 lifts the estimate from 100 to 110.
    y2.at(2, 0) = 90;
    y2.at(2, 4) = 90;
    CI2Matrix vy2 = y2.view();
    b.GefuehrteVerfeinerungSchwelle(65535, 0, &vx, &vy2, &vz); // 20 < 40: (20 * 120 + 40 * 110) / 60
    EXPECT_EQ(z.at(2, 2), 113);
    b.GefuehrteVerfeinerungSchwelle(65535, 33, &vx, &vy2, &vz); // shift 1: 40 is not below 40
    EXPECT_EQ(z.at(2, 2), 120);
    // Without a threshold the blend is the same as in the threshold form at 0: (20 * 120 + 40 *
    // 110) / 60 = 6800 / 60 = 113.3, cut to 113.
    b.GefuehrteVerfeinerung(65535, &vx, &vy2, &vz);
    EXPECT_EQ(z.at(2, 2), 113);
    b.GefuehrteVerfeinerungDifferenz(65535, &vx, &vy, &vz); // w = |40 - 0|: (40 * 120 + 40 * 100) / 80
    EXPECT_EQ(z.at(2, 2), 110);
    // In place, guide equal to X: nothing changes.
    Image r = Zufall(9, 9, 5), vorher = r;
    // The direct form overwrites its first image, so the guide has to be a separate copy, which
    // then also serves as the reference.
    CI2Matrix vr = r.view(), vv = vorher.view();
    ASSERT_EQ(Region(0, 0, 8, 8).GefuehrteVerfeinerungDirekt(65535, 0, &vr, &vv), 0);
    EXPECT_EQ(r.samples, vorher.samples);
}

TEST(PiezoScanSchritte, DeviationMergeOfEqualInputsIsTheInput)
{
    // Two equal inputs have equal deviations, so whatever the weights are, the mean must give back
    // the input in both outputs. The outputs are separate images, so the input stays usable as the
    // reference.
    Image a = Zufall(10, 12, 9), g1(10, 12), g2(10, 12);
    CI2Matrix va = a.view(), v1 = g1.view(), v2 = g2.view();
    EXPECT_EQ(Region(0, 0, 9, 11).AbweichungsMischung(&va, &va, &v1, &v2), 0);
    EXPECT_EQ(g1.samples, a.samples);
    EXPECT_EQ(g2.samples, a.samples);
    // A full-size input is cut to the region first.
    Image gross(14, 16, 50), h1(4, 5), h2(4, 5);
    // The region covers rows 3 to 6 and columns 4 to 8, which is 4 x 5, the size of h1 and h2. The
    // marked sample at (3, 4) is the region's first, so it has to arrive at (0, 0) of the output.
    gross.at(3, 4) = 70;
    CI2Matrix vg = gross.view(), w1 = h1.view(), w2 = h2.view();
    EXPECT_EQ(Region(3, 4, 6, 8).AbweichungsMischung(&vg, &vg, &w1, &w2), 0);
    EXPECT_EQ(h2.at(0, 0), 70);
}

TEST(PiezoScanSchritte, ChainsFillTheirOutputs)
{
    const int n = 16;
    Image x1 = Zufall(n, n, 1), a = Zufall(n, n, 2), bb = Zufall(n, n, 3), x2 = Zufall(n, n, 4);
    CBereich_Offset b = Region(0, 0, n - 1, n - 1);
    // The outputs are made anew and filled with 1 in each round, so results of one chain cannot
    // pass for those of the next.
    for (int art = 0; art < 5; ++art) {
        Image o1(n, n, 1), o(n, n, 1), o2(n, n, 1);
        CI2Matrix v1 = x1.view(), va = a.view(), vb = bb.view(), v2 = x2.view(), w1 = o1.view(), w = o.view(),
                  w2 = o2.view();
        int s = 0;
        switch (art) {
        case 0: s = b.ScanKetteKrmGlt001(4095, 1, 1, &v1, &va, &vb, &v2, &w1, &w, &w2); break;
        case 1: s = b.ScanKetteSchwelle(4095, 1, &v1, &va, &vb, &v2, &w1, &w, &w2); break;
        case 2: s = b.ScanKetteDifferenz(4095, &v1, &va, &vb, &v2, &w1, &w, &w2); break;
        case 3: s = b.ScanKetteGewichtet(4095, &v1, &va, &vb, &v2, &w1, &w, &w2); break;
        default: {
            // The smoothing chain gets its own copy of bb, so the shared input keeps its samples
            // whatever the chain does to that argument.
            Image kb = bb;
            CI2Matrix vk = kb.view();
            s = b.ScanKetteGlaettung(&v1, &va, &vk, &v2, &w1, &w, &w2);
        }
        }
        EXPECT_EQ(s, 0) << art;
        // Counts the positions where all three outputs have lost their initial 1. A computed
        // sample may happen to be 1, so the test asks for more than half of the positions, 128 of
        // 256, instead of all of them.
        int geaendert = 0;
        for (std::size_t i = 0; i < o1.samples.size(); ++i)
            geaendert += o1.samples[i] != 1 && o2.samples[i] != 1 && o.samples[i] != 1;
        EXPECT_GT(geaendert, n * n / 2) << art;
    }
}

TEST(PiezoScanSchritte, ChainsAnswerTheSmoothingsRefusal)
{
    // Outputs a smoothing cannot fill keep their 1s; a chain that answered
    // 0 would hand them on as smoothed.
    const int n = 16;
    Image x1 = Zufall(n, n, 1), a = Zufall(n, n, 2), bb = Zufall(n, n, 3), x2 = Zufall(n, n, 4);
    CI2Matrix v1 = x1.view(), va = a.view(), vb = bb.view(), v2 = x2.view();
    {
        // The region runs one row past the images.
        Image o1(n, n, 1), o(n, n, 1), o2(n, n, 1);
        CI2Matrix w1 = o1.view(), w = o.view(), w2 = o2.view();
        // The bottom bound is inclusive, so passing n asks for row 16 of images whose last row is
        // 15. Any non-zero answer will do here; the facade tests pin down the exact codes.
        EXPECT_NE(Region(0, 0, n, n - 1).ScanKetteGlaettung(&v1, &va, &vb, &v2, &w1, &w, &w2), 0);
    }
    {
        // out1 is one row short of the guide the chain smooths over.
        Image o1(n - 1, n, 1), o(n, n, 1), o2(n, n, 1);
        CI2Matrix w1 = o1.view(), w = o.view(), w2 = o2.view();
        EXPECT_NE(Region(0, 0, n - 1, n - 1).ScanKetteSchwelle(4095, 1, &v1, &va, &vb, &v2, &w1, &w, &w2), 0);
    }
}

TEST(PiezoScanSchritte, FlatFieldEqualisesPatternPositions)
{
    // A 2 x 1 pattern: even columns respond 20 % less above black 100.
    Image bild[4];
    // Each frame repeats 900, 1100 along its rows, so the two positions of the 2 x 1 pattern have
    // exactly those means and the gains can be checked without rounding.
    for (auto& b : bild) {
        b = Image(8, 10);
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 10; ++c)
                b.at(r, c) = c % 2 ? 1100 : 900;
    }
    CI2Matrix v[4] = {bild[0].view(), bild[1].view(), bild[2].view(), bild[3].view()};
    CBereich_Offset muster;
    muster.top = 2;  // width
    muster.left = 1; // height
    // The first index is the frame, the second the position within the pattern: two positions for
    // a pattern 2 wide and 1 high.
    double m[4][2], g[4][2];
    CBereich ganz;
    EXPECT_EQ(1, ganz.Init(0, 0, 9, 7));
    EXPECT_EQ(muster.MusterMittelwerte(ganz, &v[0], &v[1], &v[2], &v[3], 200, 4095, 2, m[0], m[1], m[2], m[3]), 0);
    EXPECT_EQ(m[0][0], 900);
    EXPECT_EQ(m[3][1], 1100);
    // No pixel inside [low, high]: both means 0, and such a gain stays 1.
    double leer[4][2];
    EXPECT_EQ(muster.MusterMittelwerte(ganz, &v[0], &v[1], &v[2], &v[3], 1000, 1050, 2, leer[0], leer[1], leer[2],
                                       leer[3]),
              0);
    EXPECT_EQ(leer[2][0], 0);
    const double* mm[4] = {m[0], m[1], m[2], m[3]};
    double* gg[4] = {g[0], g[1], g[2], g[3]};
    EXPECT_EQ(FlatFieldVerstaerkungen(2, 100, mm, gg), 0);
    // The gain lifts a position to the brightest one, measured above the black level of 100: (1100
    // - 100) / (900 - 100) = 1.25. The brightest position itself gets 1.
    EXPECT_DOUBLE_EQ(g[0][0], 1000.0 / 800.0);
    EXPECT_DOUBLE_EQ(g[0][1], 1.0);
    const double* ml[4] = {leer[0], leer[1], leer[2], leer[3]};
    EXPECT_EQ(FlatFieldVerstaerkungen(2, 100, ml, gg), 0);
    EXPECT_EQ(g[1][0], 1.0);
    // The first mean less the black level is 100 - 100 = 0, which cannot serve as a divisor, so
    // that position falls back to a gain of 1.
    double schwarz[2] = {100, 300};
    const double* ms[4] = {schwarz, schwarz, schwarz, schwarz};
    EXPECT_EQ(FlatFieldVerstaerkungen(2, 100, ms, gg), 0);
    EXPECT_EQ(g[1][0], 1.0) << "a mean at the black level";
    // The mean and gain arrays hold two entries each, so a count of 41 has to be refused before
    // any of them is read or written.
    EXPECT_EQ(FlatFieldVerstaerkungen(41, 100, mm, gg), 1);

    // The calls above left gains of 1 in g, so they are worked out again from the real means
    // before being applied. An even column then becomes 100 + (900 - 100) * 1.25 = 1100, level
    // with the odd ones.
    FlatFieldVerstaerkungen(2, 100, mm, gg);
    EXPECT_EQ(muster.FlatFieldAnwenden(100, 4095, 2, g[0], g[1], g[2], g[3], &v[0], &v[1], &v[2], &v[3]), 0);
    EXPECT_EQ(bild[2].at(3, 4), 1100);
    EXPECT_EQ(bild[2].at(3, 5), 1100);
    EXPECT_EQ(muster.FlatFieldAnwenden(100, 4095, 41, g[0], g[1], g[2], g[3], &v[0], &v[1], &v[2], &v[3]), 1);
}

TEST(PiezoScanSchritte, FlatFieldGainsOfOneChangeNothingOnAnyThreadCount)
{
    CBereich_Offset muster;
    muster.top = 3;
    muster.left = 2;
    // The pattern is 3 wide and 2 high, so each frame needs 6 gains. 97 columns are not a multiple
    // of 3, which leaves a cut-off repeat at the right edge. The gain of 2 takes a sample of 3000
    // to 64 + 2936 * 2 = 5936, past the limit of 4095.
    double eins[6] = {1, 1, 1, 1, 1, 1}, krumm[6] = {1.1, 0.9, 1.3, 0.7, 1.01, 2};
    Image basis = Zufall(300, 97, 11, 4095);
    Image ergebnis[2];
    for (int t : {1, 4}) {
        omp_set_num_threads(t);
        Image a = basis, b = basis, c = basis, d = basis;
        CI2Matrix va = a.view(), vb = b.view(), vc = c.view(), vd = d.view();
        muster.FlatFieldAnwenden(0, 4095, 6, eins, eins, eins, eins, &va, &vb, &vc, &vd);
        EXPECT_EQ(a.samples, basis.samples);
        EXPECT_EQ(d.samples, basis.samples);
        // Runs on from the images the unit gains left unchanged, so both thread counts start from
        // the same samples.
        muster.FlatFieldAnwenden(64, 4095, 6, krumm, eins, eins, krumm, &va, &vb, &vc, &vd);
        // Index 0 holds the single-threaded result and index 1 that of four threads.
        ergebnis[t == 4] = a;
    }
    EXPECT_EQ(ergebnis[0].samples, ergebnis[1].samples);
    // Two untouched images would also agree with each other, so this makes sure that the uneven
    // gains really changed something.
    EXPECT_NE(ergebnis[0].samples, basis.samples);
}

TEST(PiezoScanSchritte, AssemblyOnTheFramesOwnGridRebuildsTheMosaic)
{
    // Planes of the frame's own size: every cell fits, the last row and
    // column included.
    Image s = Zufall(10, 12, 21);
    CI2Matrix vs = s.view();
    ScanRaster raster;
    raster.Init();
    for (int phase = 0; phase < 4; ++phase) {
        SCOPED_TRACE(phase);
        Image r(10, 12), g(10, 12), b(10, 12), n(10, 12);
        CI2Matrix vr = r.view(), vg = g.view(), vb = b.view(), vn = n.view();
        EXPECT_EQ(ScanEinsetzenDreiEbenen(phase, raster, &vs, &vr, &vg, &vb), 0);
        int gleich = 0;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 12; ++x) {
                // The phase encodes where red sits in the 2 x 2 cell: the upper bit is its row,
                // the lower bit its column. Phase 2 gives row 1, column 0. Blue lies diagonally
                // opposite, and the other two samples are green.
                const int rr = phase >> 1, rc = phase & 1;
                const bool rot = (y & 1) == rr && (x & 1) == rc, blau = (y & 1) != rr && (x & 1) != rc;
                const Image& ziel = rot ? r : blau ? b : g;
                gleich += ziel.at(y, x) == s.at(y, x);
            }
        // All 10 * 12 samples must turn up at their own position in the plane of their colour.
        EXPECT_EQ(gleich, 120);
        // Every cell placed is counted.
        Image gs(10, 12);
        CI2Matrix vgs = gs.view();
        EXPECT_EQ(ScanEinsetzenVierEbenenMitZaehler(phase, raster, &vs, &vr, &vg, &vgs, &vb, 0, &vn), 0);
        EXPECT_EQ(n.samples, std::vector<uint16_t>(120, 1));
    }
    // Greens are added: a second call doubles them, red is overwritten.
    Image r(10, 12), g(10, 12), b(10, 12);
    CI2Matrix vr = r.view(), vg = g.view(), vb = b.view();
    EXPECT_EQ(0, ScanEinsetzenDreiEbenen(0, raster, &vs, &vr, &vg, &vb));
    EXPECT_EQ(0, ScanEinsetzenDreiEbenen(7, raster, &vs, &vr, &vg, &vb)); // unknown phase acts as 0
    EXPECT_EQ(g.at(0, 1), uint16_t(2 * s.at(0, 1)));
    EXPECT_EQ(r.at(0, 0), s.at(0, 0));
}

TEST(PiezoScanSchritte, AssemblyOnATwofoldRasterKeepsEachFramesLastCell)
{
    Image s = Zufall(10, 12, 22);
    CI2Matrix vs = s.view();
    // The four starting points shift the frame by one row or column on a doubled grid of 20 x 24.
    for (auto [x0, y0] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}}) {
        SCOPED_TRACE(testing::Message() << x0 << "," << y0);
        ScanRaster raster{x0, y0, 4, 4};
        Image r(20, 24), g(20, 24), b(20, 24);
        CI2Matrix vr = r.view(), vg = g.view(), vb = b.view();
        EXPECT_EQ(ScanEinsetzenDreiEbenen(0, raster, &vs, &vr, &vg, &vb), 0);
        // Sample (8, 10) opens cell (4, 5), which the spacing of 4 puts at row 16, column 20; its
        // neighbours in the cell follow 2 further on. From start (1, 1) blue lands at (19, 23),
        // the very last place of the plane, so a bounds check that is one too strict would drop
        // it.
        EXPECT_EQ(r.at(y0 + 16, x0 + 20), s.at(8, 10));
        EXPECT_EQ(g.at(y0 + 16, x0 + 22), s.at(8, 11));
        EXPECT_EQ(g.at(y0 + 18, x0 + 20), s.at(9, 10));
        EXPECT_EQ(b.at(y0 + 18, x0 + 22), s.at(9, 11));
    }
}

TEST(PiezoScanSchritte, RedRuleShiftsByTheRedSamplesOffset)
{
    // The samples run from 10 to 25 without a repeat, so a value found in a plane names the sample
    // it came from.
    Image s(4, 4);
    for (int i = 0; i < 16; ++i)
        s.samples[std::size_t(i)] = uint16_t(10 + i);
    ScanRaster raster{2, 2, 4, 4};
    Image r(12, 12), g(12, 12), b(12, 12);
    CI2Matrix vs = s.view(), vr = r.view(), vg = g.view(), vb = b.view();
    // Phase 3: red at (1, 1) goes to the anchor, blue (0, 0) two up and left.
    EXPECT_EQ(ScanEinsetzenGruenZeile(3, raster, &vs, &vr, &vg, &vb), 0);
    EXPECT_EQ(r.at(2, 2), s.at(1, 1));
    EXPECT_EQ(b.at(0, 0), s.at(0, 0));
    EXPECT_EQ(g.at(2, 0), s.at(1, 0)) << "green in red's row";
    EXPECT_EQ(g.at(0, 2), 0) << "green in red's column is left out";
    // A fresh plane is needed because g already holds the greens of red's row from the call
    // before.
    Image g2(12, 12);
    CI2Matrix vg2 = g2.view();
    EXPECT_EQ(0, ScanEinsetzenGruenSpalte(3, raster, &vs, &vr, &vg2, &vb));
    EXPECT_EQ(g2.at(0, 2), s.at(0, 1));
    // Cell rule for the four-plane form with a count image.
    Image gz(12, 12), gs(12, 12), n(4, 4);
    CI2Matrix vgz = gz.view(), vgs = gs.view(), vn = n.view();
    EXPECT_EQ(ScanEinsetzenVierEbenenMitZaehler(0, raster, &vs, &vr, &vgz, &vgs, &vb, 15, &vn), 0);
    EXPECT_EQ(r.at(2, 2), s.at(0, 0));
    EXPECT_EQ(gz.at(2, 4), s.at(0, 1));
    EXPECT_EQ(gs.at(4, 2), s.at(1, 0));
    EXPECT_EQ(b.at(4, 4), s.at(1, 1));
    EXPECT_EQ(n.at(0, 0), 0);
    EXPECT_EQ(n.at(3, 3), 1);
}

// Anchors and offsets are taken in 64 bits: a raster whose origin lies at
// the start of int and whose spacings reach past a quarter of it places
// exactly the samples that land inside the planes. With phase 3 only the
// red sample of cell (2, 2) lands, at (2, 2); with phase 0 none does.
TEST(PiezoScanSchritte, RasterNearTheEndsOfIntPlacesOnlyWhatLandsInThePlanes)
{
    Image s = Zufall(8, 8, 23);
    CI2Matrix vs = s.view();
    // Cell 2 has its anchor at -2^31 + 2 * (2^30 + 1) = 2. The product alone is 2147483650, just
    // past INT_MAX, so the sum comes out right only in a wider type.
    const ScanRaster raster{INT_MIN, INT_MIN, (1 << 30) + 1, (1 << 30) + 1};
    using Form = int (*)(int, const ScanRaster&, const CI2Matrix*, CI2Matrix*, CI2Matrix*, CI2Matrix*);
    const struct {
        const char* name;
        Form form;
        bool rotRegel;
    } formen[] = {{"both greens", ScanEinsetzenGruenBeide, true},
                  {"green of the row", ScanEinsetzenGruenZeile, true},
                  {"green of the column", ScanEinsetzenGruenSpalte, true},
                  {"three planes", ScanEinsetzenDreiEbenen, false}};
    for (const auto& form : formen)
        for (int phase : {0, 1, 2, 3}) {
            SCOPED_TRACE(testing::Message() << form.name << ", phase " << phase);
            Image r(12, 12, 7), g(12, 12, 7), b(12, 12, 7);
            CI2Matrix vr = r.view(), vg = g.view(), vb = b.view();
            EXPECT_EQ(form.form(phase, raster, &vs, &vr, &vg, &vb), 0);
            // The expected red plane: untouched 7s, except that in phase 3 the red-rule forms
            // place the red sample of cell (2, 2), which is frame sample (2 * 2 + 1, 2 * 2 + 1) =
            // (5, 5).
            Image rot(12, 12, 7);
            if (form.rotRegel && phase == 3)
                rot.at(2, 2) = s.at(5, 5);
            EXPECT_EQ(r.samples, rot.samples);
            EXPECT_EQ(g.samples, Image(12, 12, 7).samples);
            EXPECT_EQ(b.samples, Image(12, 12, 7).samples);
        }
    // The four-plane forms have other parameter lists than Form and are therefore called outside
    // the table. They follow the cell rule, so even phase 3 must leave their planes alone.
    Image r(12, 12, 7), gz(12, 12, 7), gs(12, 12, 7), b(12, 12, 7), n(8, 8);
    CI2Matrix vr = r.view(), vgz = gz.view(), vgs = gs.view(), vb = b.view(), vn = n.view();
    EXPECT_EQ(ScanEinsetzenVierEbenenMitZaehler(3, raster, &vs, &vr, &vgz, &vgs, &vb, 0, &vn), 0);
    EXPECT_EQ(ScanEinsetzenVierEbenen(3, raster, &vs, &vr, &vgz, &vgs, &vb), 0);
    for (const Image* m : {&r, &gz, &gs, &b})
        EXPECT_EQ(m->samples, Image(12, 12, 7).samples);
}

TEST(PiezoScanSchritte, BorderMirroringKeepsEachFramesRegion)
{
    Image bild[4];
    for (auto& b : bild)
        b = Zufall(12, 12, 31);
    // The four frames start out identical, so this one copy is the reference for frame 4 as well
    // as frame 1.
    const Image vorher = bild[0];
    CI2Matrix v[4] = {bild[0].view(), bild[1].view(), bild[2].view(), bild[3].view()};
    ScanRaster raster;
    raster.Init();
    EXPECT_EQ(ScanRaenderSpiegeln(0, raster, false, &v[0], &v[1], &v[2], &v[3]), 0);
    // Frame 1 of phase 0 keeps rows 0 .. 9 and columns 0 .. 9.
    EXPECT_EQ(bild[0].at(9, 9), vorher.at(9, 9));
    // Either way of mirroring is accepted. About row 9 itself, row 11 takes 2 * 9 - 11 = 7; with
    // the edge row repeated it takes 2 * 9 + 1 - 11 = 8. The same choice applies at the start of
    // frame 4.
    EXPECT_TRUE(bild[0].at(11, 11) == vorher.at(7, 7) || bild[0].at(11, 11) == vorher.at(8, 8));
    EXPECT_TRUE(bild[3].at(0, 0) == vorher.at(2, 2) || bild[3].at(0, 0) == vorher.at(1, 1));
}

// The four regions come from the first frame's size: a frame of another
// size is refused with 8 before any frame is mirrored, as is a spacing
// whose regions miss the frames' centre.
TEST(PiezoScanSchritte, BorderMirroringRefusesFramesOfUnequalSizes)
{
    // Cases differ in one thing at a time: the second frame has two more rows, or two fewer
    // columns, or the spacing of 30 exceeds the 12 columns. The last case fits and must answer 0,
    // which shows that the refusals come from these changes.
    const struct {
        int zeilen, spalten, sx, sy, code;
    } faelle[] = {{14, 12, 2, 2, 8}, {12, 10, 2, 2, 8}, {12, 12, 30, 2, 8}, {12, 12, 2, 2, 0}};
    for (const auto& fall : faelle) {
        SCOPED_TRACE(testing::Message() << "second frame " << fall.zeilen << " x " << fall.spalten << ", spacing "
                                        << fall.sx << " x " << fall.sy);
        Image bild[4] = {Zufall(12, 12, 31), Zufall(fall.zeilen, fall.spalten, 32), Zufall(12, 12, 33),
                         Zufall(12, 12, 34)};
        const Image vorher[4] = {bild[0], bild[1], bild[2], bild[3]};
        CI2Matrix v[4] = {bild[0].view(), bild[1].view(), bild[2].view(), bild[3].view()};
        const ScanRaster raster{0, 0, fall.sx, fall.sy};
        // A refused run leaves the frames as they were, so the second mode meets the same input as
        // the first.
        for (bool einPixel : {false, true}) {
            EXPECT_EQ(ScanRaenderSpiegeln(0, raster, einPixel, &v[0], &v[1], &v[2], &v[3]), fall.code);
            if (fall.code != 0) {
                for (int k = 0; k < 4; ++k)
                    EXPECT_EQ(bild[k].samples, vorher[k].samples) << k;
            }
        }
    }
}
