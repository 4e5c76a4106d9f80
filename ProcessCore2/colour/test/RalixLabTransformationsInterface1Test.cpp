#include "RalixLabTransformationsInterface1.h"

#include "SpeicherFehler.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <functional>
#include <memory>
#include <new>
#include <tuple>

namespace {

// 16383, the largest 14-bit value. The tests count a pixel as saturated once one channel reaches
// it, so kMax - 1 is the brightest value that does not.
constexpr int kMax = 0x3fff;

// Fills row by row. The number of values must be a multiple of columns: the row count comes from
// an integer division, while the copy writes every value given. Six values in 2 columns make a 3 x
// 2 matrix.
DMatrix Matrix(std::initializer_list<double> werte, int columns = 3)
{
    DMatrix m(int(werte.size()) / columns, columns);
    std::copy(werte.begin(), werte.end(), m.data.begin());
    return m;
}

DMatrix Einheit()
{
    return Matrix({1, 0, 0, 0, 1, 0, 0, 0, 1});
}

// Linear sRGB to XYZ; its white (1, 1, 1) is D65.
DMatrix SrgbNachXyz()
{
    // Each row sums to one coordinate of the white: X 0.9505, Y 1.0000, Z 1.0888.
    return Matrix({0.4124564, 0.3575761, 0.1804375, 0.2126729, 0.7151522, 0.0721750, 0.0193339, 0.1191920,
                   0.9503041});
}

// Owns three planes together with the views that the conversions take. The views must stay
// declared after the images, since members are initialised in declaration order and each view is
// taken from the member, not from the moved-out parameter. A copied Bild3 still carries views of
// the source's samples, so they have to be taken again.
struct Bild3 {
    testsupport::Image r, g, b;
    CI2Matrix vr, vg, vb;
    Bild3(testsupport::Image r_, testsupport::Image g_, testsupport::Image b_)
        : r(std::move(r_)), g(std::move(g_)), b(std::move(b_)), vr(r.view()), vg(g.view()), vb(b.view())
    {
    }
    // make_tuple copies the samples, so the result remains a snapshot when a conversion later
    // overwrites the planes.
    auto Werte() const { return std::make_tuple(r.samples, g.samples, b.samples); }
};

Bild3 Grau(int rows, int columns, uint16_t v)
{
    return Bild3(testsupport::Flat(rows, columns, v), testsupport::Flat(rows, columns, v),
                 testsupport::Flat(rows, columns, v));
}

Bild3 Rauschen(int rows, int columns)
{
    return Bild3(testsupport::Noisy(rows, columns, 6000, 6000, 21), testsupport::Noisy(rows, columns, 9000, 8000, 22),
                 testsupport::Noisy(rows, columns, 5000, 5000, 23));
}

} // namespace

TEST(RalixLabTransformation, DefaultLayoutWithIdentityAndUnitWhite)
{
    std::unique_ptr<RalixLabTransformationsInterface> basis(ErzeugeRalixLabTransformationsInterface1());
    auto& lab = static_cast<RalixLabTransformationsInterface1&>(*basis);
    int v[3] = {};
    EXPECT_EQ(lab.Version(&v[0], &v[1], &v[2]), 0);
    EXPECT_EQ(v[0], 1);
    EXPECT_EQ(v[1], 0);
    EXPECT_EQ(v[2], 1);
    // The three results fit the smallest n with 2^n not below the argument: 2 gives 1, 3 already
    // needs 2, and 16384 = 2^14 gives 14.
    EXPECT_EQ(lab.BitsFuer(2), 1);
    EXPECT_EQ(lab.BitsFuer(3), 2);
    EXPECT_EQ(lab.BitsFuer(16384), 14);

    ASSERT_EQ(lab.SetzeMatrix(Einheit()), 0);
    lab.SetzeWeiss(1, 1, 1);
    ASSERT_TRUE(lab.Bereit());
    EXPECT_EQ(lab.KoeffizientenBits(), 24);
    EXPECT_EQ(lab.IndexVerschiebung(), 10);
    EXPECT_EQ(lab.TabellenLaenge(), 65536);
    const int* k = lab.Koeffizienten();
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(k[i], i % 4 == 0 ? 1024 : 0) << i;
    ASSERT_EQ(lab.KehrwertTabelle().size(), 800u);
    EXPECT_EQ(lab.KehrwertTabelle()[100], 1024);

    // The white at the maximum is saturated, yet still converted.
    auto bild = Grau(1, 1, kMax);
    // The return value is the number of saturated pixels, here the single one.
    EXPECT_EQ(lab.LabBildInt(&bild.vr, &bild.vg, &bild.vb), 1);
    EXPECT_EQ(bild.r.samples[0], 50);
    // The integer path ends at 99 for the white, where the exact value is 100.
    EXPECT_EQ(bild.g.samples[0], 99);
    EXPECT_EQ(bild.b.samples[0], 50);
}

TEST(RalixLabTransformation, PrimariesOfLinearSrgbMatchTheirCieValues)
{
    RalixLabTransformationsInterface1 lab;
    lab.SetzeMatrix(SrgbNachXyz());
    lab.SetzeWeiss(1, 1, 1);
    struct Fall {
        int r, g, b;
        double L, a, bb;
    };
    const Fall faelle[] = {
        {kMax, kMax, kMax, 100.0, 0.0, 0.0},
        {kMax, 0, 0, 53.23, 80.11, 67.22},
        {0, kMax, 0, 87.74, -86.19, 83.19},
        {0, 0, kMax, 32.30, 79.19, -107.85},
    };
    for (const Fall& f : faelle) {
        double L = -1, a = -1, b = -1;
        ASSERT_EQ(lab.LabPixel(f.r, f.g, f.b, &L, &a, &b), 0);
        EXPECT_NEAR(L, f.L, 0.05) << f.r << " " << f.g << " " << f.b;
        EXPECT_NEAR(a, f.a, 0.05) << f.r << " " << f.g << " " << f.b;
        EXPECT_NEAR(b, f.bb, 0.05) << f.r << " " << f.g << " " << f.b;
        int Li = -1000, ai = -1000, bi = -1000;
        ASSERT_EQ(lab.LabPixelInt(f.r, f.g, f.b, &Li, &ai, &bi), 0);
        EXPECT_NEAR(Li, f.L, 1.0);
        EXPECT_NEAR(ai, f.a, 1.0);
        EXPECT_NEAR(bi, f.bb, 1.0);
    }

    // The image forms write a* and b* around the offset 50, clamped to 0..100.
    auto bild = Bild3(testsupport::Flat(1, 2, kMax - 1), testsupport::Flat(1, 2, 0), testsupport::Flat(1, 2, 0));
    // A darker red that stays inside the range: a* is about 40 and b* about 28, so about 90 and 78
    // are stored and the offset shows without the clamp. The first pixel, at kMax - 1, tests the
    // clamp, and neither pixel is saturated, hence the return value 0.
    bild.r.samples[1] = 2000;
    for (int methode : {0, 1}) {
        auto kopie = bild;
        // The copied views still refer to the samples of bild. Without new ones the first pass
        // would convert bild itself and the second would start from converted values.
        kopie.vr = kopie.r.view(), kopie.vg = kopie.g.view(), kopie.vb = kopie.b.view();
        EXPECT_EQ(lab.LabBild(&kopie.vr, &kopie.vg, &kopie.vb, methode), 0);
        EXPECT_EQ(kopie.r.samples[0], 100) << methode;  // 50 + 80 clamped
        EXPECT_NEAR(kopie.g.samples[0], 53, 1) << methode;
        EXPECT_EQ(kopie.b.samples[0], 100) << methode;
        double L, a, b;
        lab.LabPixel(2000, 0, 0, &L, &a, &b);
        EXPECT_NEAR(kopie.r.samples[1], int(a + 50), 1) << methode;
        EXPECT_NEAR(kopie.g.samples[1], int(L), 1) << methode;
        EXPECT_NEAR(kopie.b.samples[1], int(b + 50), 1) << methode;
    }
}

TEST(RalixLabTransformation, MatrixOfTwoColumnsIsRefusedAndTheOldOneKept)
{
    RalixLabTransformationsInterface1 lab;
    lab.SetzeMatrix(SrgbNachXyz());
    // Six values in two columns give three rows of the wrong width. The a* of pure red below can
    // only come out at 80.11 if the sRGB matrix is still in force.
    EXPECT_EQ(lab.SetzeMatrix(Matrix({1, 0, 0, 1, 1, 1}, 2)), 1);
    lab.SetzeWeiss(1, 1, 1);
    double L, a, b;
    lab.LabPixel(kMax, 0, 0, &L, &a, &b);
    EXPECT_NEAR(a, 80.11, 0.05);
}

TEST(RalixLabTransformation, ConversionsWithoutAUsableWhiteChangeNothing)
{
    // The numbers in w count only when weiss is true; otherwise SetzeWeiss is not called at all.
    struct Fall {
        const char* name;
        bool matrix;
        double w[3];
        bool weiss;
    };
    const Fall faelle[] = {
        {"nothing set", false, {1, 1, 1}, false},
        {"no white", true, {1, 1, 1}, false},
        {"no matrix", false, {1, 1, 1}, true},
        {"white without green", true, {1, 0, 1}, true},
        {"black white", true, {0, 0, 0}, true},
    };
    for (const Fall& f : faelle) {
        RalixLabTransformationsInterface1 lab;
        if (f.matrix)
            lab.SetzeMatrix(Einheit());
        if (f.weiss)
            lab.SetzeWeiss(f.w[0], f.w[1], f.w[2]);
        EXPECT_FALSE(lab.Bereit()) << f.name;
        double L = -7, a = -7, b = -7;
        EXPECT_EQ(lab.LabPixel(100, 200, 300, &L, &a, &b), 1) << f.name;
        EXPECT_EQ(L, -7);
        int Li = -7;
        // Outputs that are not wanted may be null.
        EXPECT_EQ(lab.LabPixelInt(100, 200, 300, &Li, nullptr, nullptr), 1) << f.name;
        EXPECT_EQ(Li, -7);
        auto bild = Rauschen(3, 4);
        const auto vorher = bild.Werte();
        // The image forms return 0 here, the same as for an image without saturated pixels, so
        // only the unchanged samples show that nothing was converted. The pixel forms report it
        // with 1.
        EXPECT_EQ(lab.LabBild(&bild.vr, &bild.vg, &bild.vb, 0), 0);
        EXPECT_EQ(lab.LabBild(&bild.vr, &bild.vg, &bild.vb, 1), 0);
        auto karte = testsupport::Flat(8, 8, 77);
        auto vk = karte.view();
        EXPECT_EQ(lab.AbKarteBerechnen(&bild.vr, &bild.vg, &bild.vb, &vk), 0);
        EXPECT_TRUE(bild.Werte() == vorher) << f.name;
        EXPECT_EQ(karte.samples, testsupport::Flat(8, 8, 77).samples) << f.name;
    }
}

TEST(RalixLabTransformation, MapKeepsTheBrightestUnsaturatedPixelPerCell)
{
    RalixLabTransformationsInterface1 lab;
    lab.SetzeMatrix(Einheit());
    lab.SetzeWeiss(1, 1, 1);
    // Greys fall into the cell (50, 50); a saturated grey would be brighter
    // and a reddish pixel lands right of it.
    auto bild = Grau(2, 3, 4000);
    bild.r.at(0, 1) = bild.g.at(0, 1) = bild.b.at(0, 1) = 8000;
    bild.r.at(0, 2) = bild.g.at(0, 2) = bild.b.at(0, 2) = kMax;
    bild.g.at(1, 2) = kMax;  // one channel at the maximum is enough
    bild.r.at(1, 0) = 4400;
    int L8000 = 0, Lrot = 0, a = 0, b = 0;
    lab.LabPixelInt(8000, 8000, 8000, &L8000, nullptr, nullptr);
    lab.LabPixelInt(4400, 4000, 4000, &Lrot, &a, &b);
    ASSERT_GT(a, 0);

    auto karte = testsupport::Flat(100, 100, 5);
    auto vk = karte.view();
    EXPECT_EQ(lab.AbKarteBerechnen(&bild.vr, &bild.vg, &bild.vb, &vk), 2);
    EXPECT_EQ(karte.at(50, 50), L8000);
    const int ca = 50 + a * 100 / Lrot, cb = 50 + b * 100 / Lrot;
    EXPECT_NEAR(ca, 50 + 100.0 * a / Lrot, 1.0);
    int gefunden = 0;
    // The map was filled with 5, so finding exactly one other non-zero cell also proves that the
    // call clears it first.
    for (int r = 0; r < 100; ++r)
        for (int c = 0; c < 100; ++c)
            if (karte.at(r, c) != 0 && !(r == 50 && c == 50)) {
                ++gefunden;
                EXPECT_NEAR(c, ca, 1);
                EXPECT_NEAR(r, cb, 1);
                EXPECT_EQ(karte.at(r, c), Lrot);
            }
    EXPECT_EQ(gefunden, 1);

    // A map shorter than it is wide takes only the cells inside its rows.
    auto flach = testsupport::Flat(20, 100, 5);
    auto vf = flach.view();
    // The occupied cells lie around row 50, past the 20 rows. The map is therefore only cleared,
    // while both saturated pixels are still counted.
    EXPECT_EQ(lab.AbKarteBerechnen(&bild.vr, &bild.vg, &bild.vb, &vf), 2);
    EXPECT_EQ(flach.samples, testsupport::Flat(20, 100, 0).samples);
}

TEST(RalixLabTransformation, ImageAndMapAreTheSameOnOneAndFourThreads)
{
    RalixLabTransformationsInterface1 lab;
    lab.SetzeMatrix(SrgbNachXyz());
    lab.SetzeWeiss(0.8, 1.0, 0.7);
    auto lauf = [&](int threads) {
        const int vorher = omp_get_max_threads();
        omp_set_num_threads(threads);
        auto bild = Rauschen(700, 90);
        auto karte = testsupport::Flat(100, 100, 0);
        auto vk = karte.view();
        // The map has to come first, because LabBildInt replaces the colours it reads.
        const int s1 = lab.AbKarteBerechnen(&bild.vr, &bild.vg, &bild.vb, &vk);
        const int s2 = lab.LabBildInt(&bild.vr, &bild.vg, &bild.vb);
        auto doppelt = Rauschen(700, 90);
        EXPECT_EQ(lab.LabBildDouble(&doppelt.vr, &doppelt.vg, &doppelt.vb), 0);
        omp_set_num_threads(vorher);
        return std::make_tuple(s1, s2, karte.samples, bild.Werte(), doppelt.Werte());
    };
    const auto eins = lauf(1);
    // Without saturated pixels the comparison of the counts would prove nothing.
    EXPECT_GT(std::get<0>(eins), 0);
    EXPECT_TRUE(eins == lauf(4));
}

// Memory that runs out while a matrix or a white is taken, or while the
// tables are rebuilt, leaves the object as it was (white, tables and
// readiness), and the next call goes on as on an object that never saw the
// failure. A first white without memory for its tables used to stay in
// force with the object unready and its tables half built.
TEST(RalixLabTransformation, MemoryRunningOutLeavesTheObjectAsItWas)
{
    using Lab = RalixLabTransformationsInterface1;
    // Everything a caller sees of the object.
    const auto sicht = [](Lab& lab) {
        auto ganz = Rauschen(5, 7), genau = Rauschen(5, 7);
        EXPECT_EQ(lab.LabBild(&ganz.vr, &ganz.vg, &ganz.vb, 0), 0);
        EXPECT_EQ(lab.LabBild(&genau.vr, &genau.vg, &genau.vb, 1), 0);
        int L = -1, a = -1, b = -1;
        const int pixel = lab.LabPixelInt(1000, 2000, 3000, &L, &a, &b);
        double w[3] = {};
        EXPECT_EQ(lab.HoleWeiss(&w[0], &w[1], &w[2]), 0);
        return std::make_tuple(ganz.Werte(), genau.Werte(), pixel, L, a, b, w[0], w[1], w[2], lab.Bereit(),
                               lab.KehrwertTabelle(), lab.TabellenLaenge(), lab.KoeffizientenBits());
    };
    const auto matrix = [](Lab& lab) { ASSERT_EQ(lab.SetzeMatrix(SrgbNachXyz()), 0); };
    const auto bereit = [](Lab& lab) {
        ASSERT_EQ(lab.SetzeMatrix(SrgbNachXyz()), 0);
        ASSERT_EQ(lab.SetzeWeiss(1.0, 0.9, 0.8), 0);
        ASSERT_TRUE(lab.Bereit());
    };
    struct Fall {
        const char* name;
        std::function<void(Lab&)> einrichten; // every setting taken before the call
        std::function<void(Lab&)> aufruf;
    };
    const Fall faelle[] = {
        {"a first white", matrix, [](Lab& lab) { EXPECT_EQ(lab.SetzeWeiss(0.7, 1.0, 0.6), 0); }},
        {"another white", bereit, [](Lab& lab) { EXPECT_EQ(lab.SetzeWeiss(0.7, 1.0, 0.6), 0); }},
        {"a larger matrix", bereit,
         [](Lab& lab) {
             EXPECT_EQ(lab.SetzeMatrix(Matrix({0.5, 0.3, 0.2, 0.2, 0.7, 0.1, 0.0, 0.1, 0.9, 1, 1, 1})), 0);
         }},
        {"a preparation of wider tables",
         [&](Lab& lab) {
             bereit(lab);
             ASSERT_EQ(lab.SetzeTabellenBits(15), 0);
         },
         [](Lab& lab) { EXPECT_EQ(lab.Vorbereiten(), 0); }},
    };
    // The view prepares the tables for the settings in force (the white's
    // query does), so it is taken once before the state it shows.
    const auto eingerichtet = [&](Lab& lab, const Fall& f) {
        f.einrichten(lab);
        static_cast<void>(sicht(lab));
    };
    for (const Fall& f : faelle) {
        Lab frisch;
        eingerichtet(frisch, f);
        // Counts the allocations of one undisturbed call. With n = 3 the loop below lets
        // allocation 0, 1 and 2 fail, each on a new object.
        const long n = speicherfehler::Zaehlen([&] { f.aufruf(frisch); });
        const auto erwartet = sicht(frisch);
        EXPECT_GT(n, 0) << f.name;
        for (long k = 0; k < n; ++k) {
            Lab lab;
            eingerichtet(lab, f);
            const auto vorher = sicht(lab);
            bool geworfen = false;
            try {
                // Lives only inside the try block, so the views and the second call below run with
                // memory available again.
                const speicherfehler::Scharf scharf(k);
                f.aufruf(lab);
            } catch (const std::bad_alloc&) {
                geworfen = true;
            }
            // A call may get over the failed allocation without throwing. The old state is then
            // not required, but the repeated call must still lead to the expected one.
            if (geworfen) {
                EXPECT_TRUE(sicht(lab) == vorher) << f.name << ", allocation " << k << " of " << n;
            }
            f.aufruf(lab);
            EXPECT_TRUE(sicht(lab) == erwartet) << f.name << ", allocation " << k << " of " << n;
        }
    }
}
