/*
 * Checks a facade that converts between RGB and YUV, from its two parameter blocks to the pixels
 * it writes. Block tests set matrices and names in one facade, pass them through a
 * ProzessPrmListe2 and read them into another. Image tests convert in place: the views and the
 * 8-bit image refer to buffers that the test reads afterwards, so the input has to be copied
 * beforehand. The facade's time table then tells which kernel ran. Every test builds its own
 * facade, so no setting carries over.
 */
#include "RalixFarbraumtransformationsInterface1.h"

#include "PrmTestSupport.h"
#include "ProzessPrmListe2.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Facade = RalixFarbraumtransformationsInterface1;

// std::copy takes its length from the list, not from the matrix, so callers must pass no more than
// the nine elements a 3 x 3 matrix holds, row after row.
DMatrix Matrix(std::initializer_list<double> werte)
{
    DMatrix m(3, 3);
    std::copy(werte.begin(), werte.end(), m.data.begin());
    return m;
}

// EXPECT rather than ASSERT, since an ASSERT macro returns without a value and so cannot stand in
// a function that returns a string.
std::string Name(Facade& f, int id)
{
    char n[Facade::kNameLaenge];
    EXPECT_EQ(f.PrmName(id, n), 0);
    return n;
}

struct Bytes {
    C3I1Matrix bild;
    explicit Bytes(int rows, int columns)
    {
        EXPECT_EQ(0, bild.Allokieren(rows, columns, 0));
        // The bytes wrap modulo 256, for example i = 7 gives 270, stored as 14. As 37 is odd, no
        // value repeats within 256 bytes, which covers the 45 bytes of the largest image here.
        for (int i = 0; i < rows * columns * 3; ++i)
            bild.data[i] = uint8_t(37 * i + 11);
    }
    ~Bytes() { bild.Freigeben(); }
    // Copies the bytes out, so that a snapshot taken before a conversion is not changed by it.
    std::vector<uint8_t> Werte() const { return {bild.data, bild.data + bild.rows * bild.columns * 3}; }
};

} // namespace

TEST(RalixFarbraumtransformation, VersionIdsAndNames)
{
    Facade f;
    int v[3] = {};
    f.Version(&v[0], &v[1], &v[2]);
    EXPECT_EQ(v[0] * 100 + v[1] * 10 + v[2], 120);

    int ids[4] = {}, n = 0;
    // With room for one id the call stores one and answers 1; with more room than needed it stores
    // both and answers 0.
    EXPECT_EQ(f.PrmIdListe(1, &n, ids), 1);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(ids[0], 1000);
    EXPECT_EQ(f.PrmIdListe(1000, &n, ids), 0);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(ids[1], 2000);

    int id = 0;
    f.PrmNameZuId(&id, "ID_UNBEKANNT_PRM");
    EXPECT_EQ(id, -1);
    f.PrmNameZuId(&id, "ID_YUV_RGB_PRM");
    EXPECT_EQ(id, 2000);
    EXPECT_EQ(Name(f, 1000), "ID_RGB_YUV_PRM");
    EXPECT_EQ(Name(f, 5), "ID_UNBEKANNT_PRM");
    f.SetzePrmName(1000, "eigene");
    EXPECT_EQ(Name(f, 1000), "eigene");
    f.SetzePrmName(1000, nullptr);
    EXPECT_EQ(Name(f, 1000), "ID_RGB_YUV_PRM");

    int nI = 0, nD = 0;
    f.PrmGroesse(2000, &nI, &nD);
    EXPECT_EQ(nI, 3);
    EXPECT_EQ(nD, 9);
    // An id without a block still gets a size: 18 doubles, twice the nine of block 2000.
    f.PrmGroesse(77, &nI, &nD);
    EXPECT_EQ(nD, 18);
}

TEST(RalixFarbraumtransformation, BlocksTravelUnderModuleEightAndOnlyWhole3x3MatricesApply)
{
    Facade quelle;
    const DMatrix m = Matrix({1, 2, 3, 4, 5, 6, 7, 8, 9});
    ASSERT_EQ(quelle.SetzeRGBYUVMatrix(m), 0);
    quelle.SetzePrmName(2000, "zurueck");
    ProzessPrmListe2 liste;
    quelle.SchreibeAllePrmBloecke(&liste, 4);
    const auto keys = testsupport::Keys(liste);
    ASSERT_EQ(keys.size(), 2u);
    // The keys are module 8, block id and variant 4; either order in the list is accepted.
    EXPECT_TRUE((keys[0] == std::vector<int>{8, 2000, 4}) || (keys[1] == std::vector<int>{8, 2000, 4}));
    EXPECT_TRUE((keys[0] == std::vector<int>{8, 1000, 4}) || (keys[1] == std::vector<int>{8, 1000, 4}));

    Facade ziel;
    ziel.LeseAllePrmBloecke(&liste, 4);
    DMatrix gelesen(0, 0);
    ziel.HoleRGBYUVMatrix(&gelesen);
    EXPECT_EQ(gelesen.data, m.data);
    EXPECT_EQ(Name(ziel, 2000), "zurueck");

    // Blocks that do not carry a whole 3 x 3 matrix change nothing.
    liste.Clear();
    // The first block announces 3 x 3 but holds three doubles; the second is consistent in itself,
    // 2 by 3 with six doubles, but is not 3 x 3.
    liste.PushFront(testsupport::Block("kurz", {8, 1000, 1}, {3, 3, 0}, {1, 2, 3}));
    liste.PushFront(testsupport::Block("breit", {8, 2000, 1}, {2, 3, 0}, {1, 2, 3, 4, 5, 6}));
    Facade f;
    DMatrix vorher1(0, 0), vorher2(0, 0);
    f.HoleRGBYUVMatrix(&vorher1);
    f.HoleYUVRGBMatrix(&vorher2);
    f.LeseAllePrmBloecke(&liste, 1);
    const int ints[3] = {2, 3, 0};
    const double doubles[6] = {1, 2, 3, 4, 5, 6};
    f.SetzePrmWerte(1000, ints, doubles);
    EXPECT_EQ(f.SetzeYUVRGBMatrix(DMatrix(3, 2)), 1);
    DMatrix nach1(0, 0), nach2(0, 0);
    f.HoleRGBYUVMatrix(&nach1);
    f.HoleYUVRGBMatrix(&nach2);
    EXPECT_EQ(nach1.data, vorher1.data);
    EXPECT_EQ(nach2.data, vorher2.data);
    EXPECT_EQ(Name(f, 1000), "ID_RGB_YUV_PRM");
    EXPECT_EQ(Name(f, 2000), "ID_YUV_RGB_PRM");

    // The block that was refused on loading is still in the list: counting and deleting go by its
    // key, not by its contents.
    int n = 0, indices[4];
    f.PrmBloeckeInListe(2000, 4, &n, indices, &liste);
    EXPECT_EQ(n, 1);
    f.LoeschePrmBlock(2000, 1, &liste);
    f.PrmBloeckeInListe(2000, 4, &n, indices, &liste);
    EXPECT_EQ(n, 0);
}

TEST(RalixFarbraumtransformation, YccOfGreysKeepsLumaAndCentresChroma)
{
    Facade f;
    struct Fall {
        uint16_t grau;
        uint16_t c1, y, c2;
    };
    // The middle of 0 to 16383 is 8191.5, so the expected chroma lies 0.5 below it for grey 1000
    // and 1.5 above it for grey 16383.
    for (const Fall& fall : {Fall{1000, 8191, 1000, 8191}, Fall{16383, 8193, 16383, 8193}}) {
        auto r = testsupport::Flat(2, 3, fall.grau), g = r, b = r;
        auto vr = r.view(), vg = g.view(), vb = b.view();
        f.RGBNachYUV(&vr, &vg, &vb, 16383, 1);
        EXPECT_EQ(r.at(1, 2), fall.c1) << fall.grau;
        EXPECT_EQ(g.at(1, 2), fall.y) << fall.grau;
        EXPECT_EQ(b.at(1, 2), fall.c2) << fall.grau;
    }
    const auto labels = testsupport::Labels(*f.GetTimeTable());
    EXPECT_EQ(labels, (std::vector<std::string>{"Start", "FarbTransformation_RGB_YCC"}));
    EXPECT_EQ(testsupport::Ids(*f.GetTimeTable()), (std::vector<int>{0, 1}));
}

TEST(RalixFarbraumtransformation, Bt601PairRoundTripsPlanes)
{
    Facade f;
    auto r = testsupport::Noisy(40, 30, 8000, 6000, 1), g = testsupport::Noisy(40, 30, 8000, 6000, 2),
         b = testsupport::Noisy(40, 30, 8000, 6000, 3);
    const auto r0 = r.samples, g0 = g.samples, b0 = b.samples;
    auto vr = r.view(), vg = g.view(), vb = b.view();
    f.RGBNachYUV(&vr, &vg, &vb, 16383, 0);
    EXPECT_NE(g.samples, g0);
    f.YUVNachRGB(&vr, &vg, &vb, 16383, -1);
    EXPECT_EQ(testsupport::Labels(*f.GetTimeTable()),
              (std::vector<std::string>{"Start", "FarbTransformationInt_YUV_RGB"}));
    // Integer arithmetic: 49149 / 1000 gives a tolerance of 49 steps.
    const int toleranz = 16383 * 3 / 1000;
    for (std::size_t i = 0; i < r0.size(); ++i) {
        ASSERT_LE(std::abs(r.samples[i] - r0[i]), toleranz) << i;
        ASSERT_LE(std::abs(g.samples[i] - g0[i]), toleranz) << i;
        ASSERT_LE(std::abs(b.samples[i] - b0[i]), toleranz) << i;
    }
}

TEST(RalixFarbraumtransformation, EightBitFormsFollowTheFormatMark)
{
    Facade f;
    {
        Bytes b(3, 5);
        const auto rgb = b.Werte();
        f.RGBNachYUV8(&b.bild, 0);
        // The mark records what the bytes hold: 0 for RGB, 10 after the YUV conversion, 11 after
        // the 4:2:2 one. A conversion whose starting mark does not match leaves bytes and mark
        // alone.
        EXPECT_EQ(b.bild.farbFormat, 10);
        EXPECT_EQ(testsupport::Labels(*f.GetTimeTable()),
                  (std::vector<std::string>{"Start", "FarbTransformationInt_RGB_YUV"}));
        const auto yuv = b.Werte();
        EXPECT_NE(yuv, rgb);
        // A second forward conversion finds the wrong mark.
        f.RGBNachYUV8(&b.bild, 0);
        f.RGBNachYUV422(&b.bild, 0);
        EXPECT_EQ(b.Werte(), yuv);
        EXPECT_EQ(b.bild.farbFormat, 10);
        f.YUVNachRGB8(&b.bild, 0);
        EXPECT_EQ(b.bild.farbFormat, 0);
        for (std::size_t i = 0; i < rgb.size(); ++i)
            EXPECT_LE(std::abs(int(b.Werte()[i]) - int(rgb[i])), 3) << i;
    }
    {
        Bytes b(2, 4);
        const auto rgb = b.Werte();
        f.YUVNachRGB8(&b.bild, 0);
        EXPECT_EQ(b.Werte(), rgb);
        EXPECT_EQ(b.bild.farbFormat, 0);
        f.RGBNachYUV422(&b.bild, 0);
        EXPECT_EQ(b.bild.farbFormat, 11);
        EXPECT_EQ(testsupport::Labels(*f.GetTimeTable()),
                  (std::vector<std::string>{"Start", "FarbTransformationInt_RGB_YUV422"}));
    }
}
