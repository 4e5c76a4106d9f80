// The calibration passes that run in bands or as a wavefront of tiles, on 1
// and on 4 threads over frames of several bands: the bytes must not depend on
// the thread count, and the in-place passes must match one raster sweep.

#include "CDualOutputCorrectionRR00.h"
#include "PiezoScanSchritte.h"
#include "SyntheticFrames.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

using testsupport::Image;

namespace {

constexpr int kZeilen = 300, kSpalten = 97;

Image Zufall(uint32_t seed, int rows = kZeilen, int cols = kSpalten)
{
    Image img(rows, cols);
    img.samples = fixtures::Random(rows, cols, seed, 4095);
    return img;
}

// Bounds are inclusive: the whole 300 x 97 frame is 0, 0, 299, 96. The order here is top, left,
// bottom, right, whereas InitMitOffset takes left before top and right before bottom.
CBereich_Offset Region(int top, int left, int bottom, int right)
{
    CBereich_Offset b;
    EXPECT_EQ(1, b.InitMitOffset(left, top, right, bottom, 0));
    return b;
}

CBereich_Offset Ganz(int rows = kZeilen, int cols = kSpalten)
{
    return Region(0, 0, rows - 1, cols - 1);
}

// The samples of all images, one after another.
std::vector<uint16_t> Alle(std::initializer_list<const Image*> bilder)
{
    std::vector<uint16_t> v;
    for (const Image* b : bilder)
        v.insert(v.end(), b->samples.begin(), b->samples.end());
    return v;
}

// A refinement chain over a region on fresh frames: X1, A, B, X2 in, the
// three outputs out.
std::vector<uint16_t> Kette(int art, const CBereich_Offset& r)
{
    Image x1 = Zufall(1), a = Zufall(2), b = Zufall(3), x2 = Zufall(4);
    Image o1(kZeilen, kSpalten, 1), o(kZeilen, kSpalten, 1), o2(kZeilen, kSpalten, 1);
    CI2Matrix v1 = x1.view(), va = a.view(), vb = b.view(), v2 = x2.view(), w1 = o1.view(), w = o.view(),
              w2 = o2.view();
    switch (art) {
    case 0: r.ScanKetteKrmGlt001(4095, 1, 1, &v1, &va, &vb, &v2, &w1, &w, &w2); break;
    case 1: r.ScanKetteSchwelle(4095, 1, &v1, &va, &vb, &v2, &w1, &w, &w2); break;
    case 2: r.ScanKetteDifferenz(4095, &v1, &va, &vb, &v2, &w1, &w, &w2); break;
    case 3: r.ScanKetteGewichtet(4095, &v1, &va, &vb, &v2, &w1, &w, &w2); break;
    default: r.ScanKetteGlaettung(&v1, &va, &vb, &v2, &w1, &w, &w2); break;
    }
    return Alle({&b, &o1, &o, &o2});
}

// Assembly of one frame into planes twice its size plus a margin, through
// a raster whose spacing 1 makes the two samples of a cell's column land on
// one row, so later cells overwrite and add into what earlier ones placed.
std::vector<uint16_t> Einsetzen(int art, const ScanRaster& raster)
{
    Image s = Zufall(5);
    const int oz = 2 * kZeilen + 3, os = 2 * kSpalten + 1;
    Image p[4] = {Zufall(6, oz, os), Zufall(7, oz, os), Zufall(8, oz, os), Zufall(9, oz, os)};
    Image zaehler = Zufall(10);
    CI2Matrix vs = s.view(), v[4] = {p[0].view(), p[1].view(), p[2].view(), p[3].view()}, vz = zaehler.view();
    // The phases share the planes, so each one works on what the previous ones left, and a
    // difference in an early phase can carry through to the result.
    for (int phase = 0; phase < 4; ++phase) {
        int code = 0;
        switch (art) {
        case 0: code = ScanEinsetzenDreiEbenen(phase, raster, &vs, &v[0], &v[1], &v[2]); break;
        case 1: code = ScanEinsetzenVierEbenen(phase, raster, &vs, &v[0], &v[1], &v[2], &v[3]); break;
        case 2:
            code = ScanEinsetzenVierEbenenMitZaehler(phase, raster, &vs, &v[0], &v[1], &v[2], &v[3], 2000, &vz);
            break;
        case 3: code = ScanEinsetzenGruenBeide(phase, raster, &vs, &v[0], &v[1], &v[2]); break;
        case 4: code = ScanEinsetzenGruenZeile(phase, raster, &vs, &v[0], &v[1], &v[2]); break;
        default: code = ScanEinsetzenGruenSpalte(phase, raster, &vs, &v[0], &v[1], &v[2]); break;
        }
        EXPECT_EQ(code, 0) << art << ' ' << phase;
    }
    // All planes and the counter are returned for every form; those a form does not receive keep
    // their random start values and compare equal.
    return Alle({&p[0], &p[1], &p[2], &p[3], &zaehler});
}

// Merge of A with B in place, written as the one raster sweep it is.
void KruemmungsMischungSeriell(Image& a, const Image& b, int t, int l, int u, int r)
{
    // Absolute difference between four times a sample and the sum of its four neighbours. It reads
    // one sample beyond the region on each side, so the region must keep that margin to the frame
    // edge.
    auto lap = [](const Image& m, int y, int x) {
        return std::llabs(4LL * m.at(y, x) - m.at(y - 1, x) - m.at(y + 1, x) - m.at(y, x - 1) - m.at(y, x + 1));
    };
    // The order matters: the Laplacian of A at (y, x) reads the samples above and to the left
    // after they were merged, those below and to the right before.
    for (int y = t; y <= u; ++y)
        for (int x = l; x <= r; ++x) {
            // Each image is weighted with the other's Laplacian, so the flatter one counts more:
            // LA = 10, LB = 30, va = 100, vb = 200 gives (3000 + 2000) / 40 = 125. With both zero,
            // the plain mean avoids a division by zero.
            const long long LA = lap(a, y, x), LB = lap(b, y, x), va = a.at(y, x), vb = b.at(y, x);
            a.at(y, x) = uint16_t(LA + LB > 0 ? (LB * va + LA * vb) / (LA + LB) : (va + vb) >> 1);
        }
}

// The guided refinement of X in place with threshold, one raster sweep.
void VerfeinerungDirektSeriell(Image& x, const Image& y, int t, int l, int u, int r, int maximum, int shift)
{
    // Neighbours lie two samples away, so the sweep keeps two samples off the region's edge: rows
    // 3 to 298 leave 5 to 296. Samples above and to the left may already be refined when they are
    // read.
    for (int i = t + 2; i <= u - 2; ++i)
        for (int j = l + 2; j <= r - 2; ++j) {
            const long long c = x.at(i, j), cu = x.at(i - 2, j), cd = x.at(i + 2, j), cl = x.at(i, j - 2),
                            cr = x.at(i, j + 2);
            const long long g = y.at(i, j), gu = y.at(i - 2, j), gd = y.at(i + 2, j), gl = y.at(i, j - 2),
                            gr = y.at(i, j + 2);
            const long long vX = 2 * c - cd - cu, hX = 2 * c - cr - cl, vY = 2 * g - gd - gu, hY = 2 * g - gr - gl;
            // The direction in which X bends less is used; a tie goes to the horizontal one.
            const bool vertikal = std::llabs(vX) < std::llabs(hX);
            // The guide sample is shifted by half the summed difference of X and Y at the two
            // neighbours: g = 500 with neighbour sums 2010 in X and 1000 in Y gives 500 + 505 =
            // 1005.
            const long long e = vertikal ? g + ((cd + cu - gd - gu) >> 1) : g + ((cr + cl - gr - gl) >> 1);
            const long long k = std::llabs(vertikal ? vX : hX), w = std::llabs(vertikal ? vY : hY);
            // The sample changes when the guide's second difference, scaled by the shift, is below
            // that of X. With shift 2 and w = 10, k = 40 leaves it alone and k = 41 passes. The
            // estimate e gets weight k, so with w = 0 the sample becomes e, clamped to the range.
            if (k + w > 0 && (w << shift) < k)
                x.at(i, j) = uint16_t(std::clamp<long long>((w * c + k * e) / (w + k), 0, maximum));
        }
}

// The thread count outlives a test, so the destructor sets it to the processor count on leaving
// the scope, including the early return of a failed ASSERT.
struct ThreadsZurueck {
    ~ThreadsZurueck() { omp_set_num_threads(omp_get_num_procs()); }
};

} // namespace

TEST(KalibrierungBaender, PassesGiveTheSameBytesOnAnyThreadCount)
{
    ThreadsZurueck zurueck;
    const CBereich_Offset innen = Region(3, 2, kZeilen - 2, kSpalten - 4);
    ScanRaster eng;
    eng.x0 = 1;
    eng.y0 = -1;
    eng.sx = 3;
    eng.sy = 1;
    ScanRaster weit;
    weit.sx = 4;
    weit.sy = 4;
    struct Fall {
        const char* name;
        std::function<std::vector<uint16_t>()> lauf;
    };
    // The lambdas hold innen, eng and weit by reference and must run inside this test. Each run
    // builds its own images, so an in-place pass does not start from the result of an earlier run.
    const Fall faelle[] = {
        {"curvature merge, inner region",
         [&] {
             Image a = Zufall(11), b = Zufall(12);
             CI2Matrix va = a.view(), vb = b.view();
             EXPECT_EQ(innen.KruemmungsMischung(&va, &vb), 0);
             return a.samples;
         }},
        {"direct chain, inner region",
         [&] {
             Image x1 = Zufall(13), g = Zufall(14), m = Zufall(15), x2 = Zufall(16);
             CI2Matrix v1 = x1.view(), vg = g.view(), vm = m.view(), v2 = x2.view();
             EXPECT_EQ(innen.ScanKetteDirekt(4095, 1, 1, &v1, &vg, &vm, &v2), 0);
             return Alle({&x1, &g, &m, &x2});
         }},
        {"chain KrmGlt001", [&] { return Kette(0, Ganz()); }},
        {"chain threshold", [&] { return Kette(1, Ganz()); }},
        {"chain difference", [&] { return Kette(2, Ganz()); }},
        {"chain weighted", [&] { return Kette(3, Ganz()); }},
        {"chain smoothing, inner region", [&] { return Kette(4, innen); }},
        {"pattern means",
         [&] {
             Image p[4] = {Zufall(17), Zufall(18), Zufall(19), Zufall(20)};
             CI2Matrix v[4] = {p[0].view(), p[1].view(), p[2].view(), p[3].view()};
             CBereich_Offset muster;
             muster.top = 3;
             muster.left = 2;
             CBereich region;
             // The bound 305 lies past the last row 299; the call below must still succeed.
             EXPECT_EQ(1, region.Init(1, 2, kSpalten - 1, kZeilen + 5));
             double m[4][6];
             EXPECT_EQ(muster.MusterMittelwerte(region, &v[0], &v[1], &v[2], &v[3], 300, 3800, 6, m[0], m[1],
                                                m[2], m[3]),
                       0);
             // Copying the raw doubles makes the comparison exact to the bit, so even a rounding
             // difference from another order of summation would be noticed.
             std::vector<uint16_t> bytes(sizeof m / sizeof(uint16_t));
             std::memcpy(bytes.data(), m, sizeof m);
             return bytes;
         }},
        {"assembly, three planes", [&] { return Einsetzen(0, eng); }},
        {"assembly, four planes", [&] { return Einsetzen(1, eng); }},
        {"assembly, four planes and count", [&] { return Einsetzen(2, eng); }},
        {"assembly, both greens", [&] { return Einsetzen(3, eng); }},
        {"assembly, row green", [&] { return Einsetzen(4, weit); }},
        {"assembly, column green", [&] { return Einsetzen(5, weit); }},
        {"seams, all three",
         [&] {
             Image bild = Zufall(21, 1200, 700);
             CI2Matrix v = bild.view();
             // The mode keeps its default 3, so the vertical and the horizontal seams are both
             // corrected.
             CDualOutputCorrectionRR00 k;
             k.bandBreite = 40;
             k.Korrektur(v);
             return bild.samples;
         }},
        {"seam, transverse",
         [&] {
             Image bild = Zufall(22, 90, 700);
             CI2Matrix v = bild.view();
             CDualOutputCorrectionRR01 k;
             k.bandBreite = 40;
             k.Korrektur(v);
             return bild.samples;
         }},
    };
    for (const Fall& f : faelle) {
        omp_set_num_threads(1);
        const std::vector<uint16_t> eins = f.lauf();
        omp_set_num_threads(4);
        EXPECT_EQ(f.lauf(), eins) << f.name;
    }
}

// Equal bytes on one and four threads do not show that the sweep order is right, so the in-place
// passes are held here against plain serial loops over the same region.
TEST(KalibrierungBaender, InPlacePassesMatchOneRasterSweep)
{
    ThreadsZurueck zurueck;
    omp_set_num_threads(4);
    const int t = 3, l = 2, u = kZeilen - 2, r = kSpalten - 4;
    const CBereich_Offset innen = Region(t, l, u, r);

    Image a = Zufall(31), b = Zufall(32), erwartet = a;
    CI2Matrix va = a.view(), vb = b.view();
    ASSERT_EQ(innen.KruemmungsMischung(&va, &vb), 0);
    KruemmungsMischungSeriell(erwartet, b, t, l, u, r);
    EXPECT_EQ(a.samples, erwartet.samples);

    // A smoothed guide makes most samples pass the threshold, so nearly
    // every sample reads neighbours that were refined before it.
    for (int shift : {0, 2}) {
        Image x = Zufall(33), y = Zufall(34), vorher = x;
        // Dividing by 8 shrinks the guide's second differences to about an eighth, so even after
        // the shift by 2 they tend to stay below those of X.
        for (auto& s : y.samples)
            s = uint16_t(s / 8 + 1000);
        erwartet = x;
        CI2Matrix vx = x.view(), vy = y.view();
        ASSERT_EQ(innen.GefuehrteVerfeinerungDirekt(4095, shift, &vx, &vy), 0);
        VerfeinerungDirektSeriell(erwartet, y, t, l, u, r, 4095, shift);
        EXPECT_EQ(x.samples, erwartet.samples) << shift;
        // If no sample passed the threshold, the comparison above would hold without testing the
        // refinement.
        EXPECT_NE(x.samples, vorher.samples) << shift;
    }
}
