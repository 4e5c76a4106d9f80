/*
 * Checks the facade's distortion correction of three colour planes, copying and in place, on small
 * random images. A test first writes the camera to block 19001; the next correction builds its
 * tables from it and clears the block's changed flag. Inputs and outputs must have the camera's
 * size, otherwise the call answers 8. Drei bundles the planes with views on them, and comparing
 * its samples before and after a call shows what was written.
 */
#include "RalixInterpolationsInterface1.h"

#include "SyntheticFrames.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using testsupport::Image;

namespace {

std::unique_ptr<RalixInterpolationsInterface1> Neu()
{
    return std::unique_ptr<RalixInterpolationsInterface1>(ErzeugeRalixInterpolationsInterface1(0x3fff));
}

// A pinhole camera without distortion: the correction maps every pixel
// onto itself.
void Kamera(RalixInterpolationsInterface1& f, int spalten, int zeilen)
{
    const int i[3] = {0, spalten, zeilen};
    // The first nine entries are the camera matrix row by row, with the principal point in the
    // image centre: 12 and 8 for 24 columns and 16 rows. The other eleven, distortion terms among
    // them, are zeroed by the initialiser.
    double d[20] = {500, 0, spalten / 2.0, 0, 500, zeilen / 2.0, 0, 0, 1};
    // A failed ASSERT leaves this helper, not the calling test, which goes on with the failure
    // recorded.
    ASSERT_EQ(f.SetzePrmWerte(19001, i, d), 0);
}

struct Drei {
    Image p[3];
    CI2Matrix v[3];
    Drei(int zeilen, int spalten, uint32_t seed)
    {
        for (int k = 0; k < 3; ++k) {
            p[k] = Image(zeilen, spalten);
            p[k].samples = fixtures::Random(zeilen, spalten, seed + uint32_t(k));
            v[k] = p[k].view();
        }
    }
    // Copies view their own samples.
    Drei(const Drei& o) : p{o.p[0], o.p[1], o.p[2]}
    {
        for (int k = 0; k < 3; ++k)
            v[k] = p[k].view();
    }
};

} // namespace

TEST(RalixVerzeichnung, IdentityCameraCopiesAndRebuildsTablesOnce)
{
    for (int nummer : {19002}) {
        auto f = Neu();
        Kamera(*f, 24, 16);
        Drei ein(16, 24, 3), aus(16, 24, 40);
        ASSERT_EQ(f->VerzeichnungKorrigierenRGBKopie(nummer, &ein.v[0], &ein.v[1], &ein.v[2], &aus.v[0], &aus.v[1],
                                                     &aus.v[2]),
                  0)
            << nummer;
        EXPECT_FALSE(f->PrmGeaendert(19001));
        EXPECT_EQ(f->verzeichnung.W, 24);
        EXPECT_EQ(f->verzeichnung.H, 16);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(aus.p[k].samples, ein.p[k].samples) << nummer << " plane " << k;
        const std::vector<std::string> labels = testsupport::Labels(*f->schrittTabelle);
        // The copying run logs the last column before the last row, 23 15 for 16 rows of 24
        // columns.
        EXPECT_EQ(labels, (std::vector<std::string>{"Start : 23 15 0 0", "Ende : 23 15 0 0"}));
    }
    // A negative number takes block 18001's bilinear default.
    std::vector<uint16_t> ergebnis[2];
    for (int n = 0; n < 2; ++n) {
        auto f = Neu();
        Kamera(*f, 24, 16);
        Drei ein(16, 24, 3), aus(16, 24, 40);
        ASSERT_EQ(f->VerzeichnungKorrigierenRGBKopie(n == 0 ? -1 : 19003, &ein.v[0], &ein.v[1], &ein.v[2], &aus.v[0],
                                                     &aus.v[1], &aus.v[2]),
                  0);
        ergebnis[n] = aus.p[1].samples;
    }
    EXPECT_EQ(ergebnis[0], ergebnis[1]);
}

TEST(RalixVerzeichnung, OtherSizeLeavesOutputsUntouched)
{
    // The camera is set for 24 x 16, and the cases miss it once in the columns and once in the
    // rows.
    struct Fall {
        int zeilen, spalten;
    } faelle[] = {{16, 20}, {12, 24}};
    for (const Fall& fall : faelle) {
        auto f = Neu();
        Kamera(*f, 24, 16);
        Drei ein(fall.zeilen, fall.spalten, 5), aus(fall.zeilen, fall.spalten, 50);
        const Drei vorher = aus;
        EXPECT_EQ(f->VerzeichnungKorrigierenRGBKopie(19003, &ein.v[0], &ein.v[1], &ein.v[2], &aus.v[0], &aus.v[1],
                                                     &aus.v[2]),
                  8);
        EXPECT_FALSE(f->PrmGeaendert(19001)); // tables still rebuilt after the block was written
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(aus.p[k].samples, vorher.p[k].samples);
        EXPECT_FALSE(f->beschaeftigt);
    }
    // Matching inputs but a smaller output would be written past its end.
    auto f = Neu();
    Kamera(*f, 24, 16);
    Drei ein(16, 24, 5), aus(8, 24, 50);
    EXPECT_EQ(f->VerzeichnungKorrigierenRGBKopie(19002, &ein.v[0], &ein.v[1], &ein.v[2], &aus.v[0], &aus.v[1],
                                                 &aus.v[2]),
              8);
}

TEST(RalixVerzeichnung, InPlaceRunLogsAsAWholeImageFilter)
{
    auto f = Neu();
    Kamera(*f, 24, 16);
    // A shifted principal point moves the picture: the planes must change
    // and be read from copies, not from themselves.
    int i[3] = {0, 24, 16};
    // The centre moves from column 12 to 10 while its row stays 8, and the two values after the
    // matrix, 0 in Kamera, are set as well. This replaces the block that Kamera has just written.
    double d[20] = {500, 0, 10.0, 0, 500, 8.0, 0, 0, 1, 0.3, 0.1};
    ASSERT_EQ(f->SetzePrmWerte(19001, i, d), 0);
    Drei bild(16, 24, 7);
    const Drei vorher = bild;
    Drei kopie(16, 24, 60);
    Drei ein = vorher;
    ASSERT_EQ(f->VerzeichnungKorrigierenRGB(19003, &bild.v[0], &bild.v[1], &bild.v[2]), 0);
    // The same as the copying run from untouched inputs.
    auto g = Neu();
    ASSERT_EQ(g->SetzePrmWerte(19001, i, d), 0);
    ASSERT_EQ(g->VerzeichnungKorrigierenRGBKopie(19003, &ein.v[0], &ein.v[1], &ein.v[2], &kopie.v[0], &kopie.v[1],
                                                 &kopie.v[2]),
              0);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(bild.p[k].samples, kopie.p[k].samples);
        // Two runs that merely passed the picture through would also agree, so a change is
        // demanded as well.
        EXPECT_NE(bild.p[k].samples, vorher.p[k].samples);
    }
    // CopyMatrix is the copy of the planes that the run reads from. The last entry gives row and
    // column counts, while Ende gives the last column and the last row.
    EXPECT_EQ(testsupport::Labels(*f->schrittTabelle),
              (std::vector<std::string>{"Start : 16 24 0 0", "CopyMatrix : 16 24 0 0", "Ende : 23 15 0 0",
                                        "RauschFilter 19003 : 16 24 0 0"}));
    EXPECT_FALSE(f->beschaeftigt);

    Image klein(16, 20);
    CI2Matrix kv = klein.view();
    EXPECT_EQ(f->VerzeichnungKorrigierenRGB(19002, &kv, &bild.v[1], &bild.v[2]), 8);
    // The log starts afresh with this call, and neither CopyMatrix nor Ende appears: the size is
    // refused before the planes are copied.
    EXPECT_EQ(testsupport::Labels(*f->schrittTabelle),
              (std::vector<std::string>{"Start : 16 20 0 0", "RauschFilter 19002 : 16 20 0 0"}));
}
