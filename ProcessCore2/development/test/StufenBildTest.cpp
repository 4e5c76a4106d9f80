// Stage images, the blended stage image, the white reference and the
// caller's defect list adapted to the frame, with their change checks and
// the failure paths of their allocations.

#include "BildEntwicklungInterface1.h"
#include "EntwicklungsSpeicher.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <utility>
#include <vector>

using testsupport::Flat;
using testsupport::Image;

namespace {

struct Versagen {
    static inline int ab = 1 << 30;
    static inline int anzahl = 0;
    static void* Allokieren(std::size_t bytes) { return anzahl++ >= ab ? nullptr : std::malloc(bytes); }
};

class StufenBildTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Versagen::ab = 1 << 30;
        Versagen::anzahl = 0;
        alt = SetzeEntwicklungAllokierer(&Versagen::Allokieren);
        EXPECT_EQ(0, be->SetzePrmListe(&liste, 0, 0));
        // A full read-out of a 14-bit frame.
        be->BildInOutInt[8] = 1;
        be->BildInOutInt[2] = 16383;
    }
    void TearDown() override
    {
        be.reset();
        SetzeEntwicklungAllokierer(alt);
    }
    EntwicklungAllokierer alt = nullptr;
    ProzessPrmListe2 liste;
    std::unique_ptr<BildEntwicklungInterface1> be{ErzeugeBildEntwicklungInterface1(0)};
};

} // namespace

TEST_F(StufenBildTest, BlendIsPreparedOnceUntilItsInputsChange)
{
    Image b2 = Flat(8, 8, 1000), b3 = Flat(8, 8, 3000);
    CI2Matrix v2 = b2.view(), v3 = b3.view();
    be->BildInOutInt[4] = 100;
    ASSERT_EQ(be->SetzeBildStufe2(&v2, false, 0), 0);
    be->BildInOutInt[4] = 300;
    ASSERT_EQ(be->SetzeBildStufe3(&v3, false, 0), 0);
    // Borrowed: the records name the caller's pixels.
    EXPECT_EQ(be->BildStufe2.bild.data, b2.samples.data());
    EXPECT_FALSE(be->BildStufe2.eigen);

    const int groesse[2] = {8, 8};
    be->BildInOutInt[4] = 200;
    ASSERT_EQ(be->MischBildVorbereiten(groesse, 0, 0), 0);
    ASSERT_TRUE(be->StufenBildBereit);
    EXPECT_EQ(be->StufenBild->data[0], 2000);

    // Unchanged settings: no work, even though the caller's pixels changed.
    b2.samples.assign(b2.samples.size(), 5000);
    const int vorher = Versagen::anzahl;
    ASSERT_EQ(be->MischBildVorbereiten(groesse, 0, 0), 0);
    EXPECT_EQ(be->StufenBild->data[0], 2000);
    EXPECT_EQ(Versagen::anzahl, vorher);

    // A new ISO value blends again.
    be->BildInOutInt[4] = 250;
    ASSERT_EQ(be->MischBildVorbereiten(groesse, 0, 0), 0);
    EXPECT_EQ(be->StufenBild->data[0], (64 * 5000 + 192 * 3000 + 128) / 256);

    // A region smaller than the stage images is cut at the region offset.
    b2.at(3, 2) = 7000;
    be->BildInOutInt[6] = 2;
    be->BildInOutInt[7] = 2;
    be->BildInOutInt[4] = 100;
    const int teil[2] = {4, 4};
    ASSERT_EQ(be->MischBildVorbereiten(teil, 0, 0), 0);
    ASSERT_EQ(be->StufenBild->rows, 4);
    EXPECT_EQ(be->StufenBild->data[1 * 4 + 0], 7000);
    EXPECT_EQ(be->StufenBild->data[0], 5000);
}

TEST_F(StufenBildTest, CopiedStageImageOutlivesTheCallersPixels)
{
    auto b1 = std::make_unique<Image>(Flat(6, 6, 1200));
    CI2Matrix v1 = b1->view();
    ASSERT_EQ(be->SetzeBildStufe1(&v1, true, 0), 0);
    EXPECT_TRUE(be->BildStufe1.eigen);
    EXPECT_NE(be->BildStufe1.bild.data, b1->samples.data());
    b1.reset();
    // With block 4000 int 19 the stage image comes from stage image 1.
    be->BildKorrekturInt[19] = 1;
    be->BildKorrekturInt[29] = 0;
    const int groesse[2] = {6, 6};
    double mittel = 0.0;
    ASSERT_EQ(be->HoleStufenBildMittelwert(groesse, &mittel), 0);
    EXPECT_DOUBLE_EQ(mittel, 1200.0);
    // A copy of another size reuses nothing and leaks nothing.
    Image klein = Flat(2, 4, 7);
    CI2Matrix vk = klein.view();
    ASSERT_EQ(be->SetzeBildStufe1(&vk, true, 0), 0);
    EXPECT_EQ(be->BildStufe1.bild.rows, 2);
    EXPECT_EQ(be->BildStufe1.bild.data[7], 7);
}

// Runs f, but a call that has not returned after a minute is taken as
// endless: the program stops rather than hang the suite.
template <class F>
auto Begrenzt(F f)
{
    auto ergebnis = std::async(std::launch::async, f);
    if (ergebnis.wait_for(std::chrono::minutes(1)) != std::future_status::ready) {
        std::fprintf(stderr, "call did not return\n");
        std::abort();
    }
    return ergebnis.get();
}

// A negative maximum, of the frame or stored with the stage images, leaves
// no range to adapt to: the stage image is not made (the search for the
// shift used to run forever), also after the frame's maximum is sound again.
// A frame maximum of 0 still adapts; stage images handed over under a
// maximum of 0 describe no frame and are not used until a description is
// set.
TEST_F(StufenBildTest, NegativeMaximumIsRefusedNotSearchedForever)
{
    const struct {
        int stufe1;       // block 4000 int 19: stage image 1, else the blend
        int rahmen;       // the frame's maximum when it is used
        int gespeichert;  // the maximum stored with the stage images
        int ergebnis;
    } faelle[] = {
        {1, -1, 16383, 1}, {1, 16383, -1, 1}, {1, -2147483647 - 1, 16383, 1}, {1, 0, 16383, 0}, {1, 4095, 0, 1},
        {0, -1, 16383, 1}, {0, 16383, -1, 1}, {0, 4095, -2147483647 - 1, 1}, {0, 4095, 0, 1}, {0, 0, 16383, 0},
    };
    for (const auto& c : faelle) {
        SCOPED_TRACE(testing::Message() << c.stufe1 << " " << c.rahmen << " " << c.gespeichert);
        be.reset(ErzeugeBildEntwicklungInterface1(0));
        EXPECT_EQ(0, be->SetzePrmListe(&liste, 0, 0));
        be->BildInOutInt[8] = 1;
        be->BildKorrekturInt[19] = c.stufe1;
        be->BildInOutInt[2] = c.gespeichert;
        Image b = Flat(8, 8, 900);
        CI2Matrix v = b.view();
        ASSERT_EQ(be->SetzeBildStufe1(&v, true, 0), 0);
        ASSERT_EQ(be->SetzeBildStufe2(&v, true, 0), 0);
        ASSERT_EQ(be->SetzeBildStufe3(&v, true, 0), 0);
        be->BildInOutInt[2] = c.rahmen;
        const int groesse[2] = {8, 8};
        double mittel = -1.0;
        EXPECT_EQ(Begrenzt([&] { return be->HoleStufenBildMittelwert(groesse, &mittel); }), c.ergebnis);
        EXPECT_EQ(be->StufenBildBereit, c.ergebnis == 0);
        if (c.ergebnis != 0) {
            EXPECT_EQ(mittel, -1.0);
        }
        // A sound frame maximum does not help a stage image stored with an
        // unsound one.
        be->BildInOutInt[2] = 16383;
        const int erwartet = c.gespeichert <= 0 ? 1 : 0;
        EXPECT_EQ(Begrenzt([&] { return be->HoleStufenBildMittelwert(groesse, &mittel); }), erwartet);
    }
    // The adaptation itself refuses and leaves the pixels (of the stage
    // image the last case made).
    be->BildInOut2Int[2] = 16383;
    be->BildInOutInt[2] = -1;
    be->StufenBild->data[0] = 1234;
    EXPECT_EQ(Begrenzt([&] { return be->WertebereichAnpassen(1); }), 2);
    EXPECT_EQ(be->StufenBild->data[0], 1234);
    EXPECT_FALSE(be->StufenBildBereit);
}

TEST_F(StufenBildTest, FailedAllocationsGiveSixAndLeaveTheProductsNotReady)
{
    Image b = Flat(8, 8, 900);
    CI2Matrix v = b.view();
    Versagen::ab = Versagen::anzahl;
    EXPECT_EQ(be->SetzeBildStufe1(&v, true, 0), 6);
    EXPECT_EQ(be->BildStufe1.bild.data, nullptr);
    EXPECT_EQ(be->SetzeWeissBild(&v, true, 0), 6);
    EXPECT_FALSE(be->WeissReferenzBereit);

    Versagen::ab = 1 << 30;
    ASSERT_EQ(be->SetzeBildStufe1(&v, false, 0), 0);
    ASSERT_EQ(be->SetzeWeissBild(&v, false, 0), 0);
    be->BildKorrekturInt[19] = 1;
    const int groesse[2] = {8, 8};
    Versagen::ab = Versagen::anzahl;
    EXPECT_EQ(be->StufenBildAktualisieren(groesse, 0, 0), 6);
    EXPECT_FALSE(be->StufenBildBereit);
    EXPECT_EQ(be->BereiteBildVor(groesse), 6);
    EXPECT_FALSE(be->WeissReferenzBereit);
    // With memory again both are made.
    Versagen::ab = 1 << 30;
    EXPECT_EQ(be->StufenBildAktualisieren(groesse, 0, 0), 0);
    EXPECT_TRUE(be->StufenBildBereit);
    EXPECT_EQ(be->BereiteBildVor(groesse), 0);
    EXPECT_TRUE(be->WeissReferenzBereit);
    EXPECT_EQ(be->WeissReferenz->rows, 8);

    // Stage images of another type: the mask of the defect list cannot be
    // made either.
    CBlemishPixel2 vorlage(100);
    vorlage.rows = vorlage.columns = 8;
    EXPECT_EQ(0, be->SetzeDefektVorlage(&vorlage));
    be->BildInOutInt[8] = 7;
    Versagen::ab = Versagen::anzahl;
    EXPECT_EQ(be->DefektListeAnpassen(groesse, 0, 0), 6);
    EXPECT_FALSE(be->DefektListeBereit);
}

TEST_F(StufenBildTest, DefectListFollowsRegionAndType)
{
    CBlemishPixel2 vorlage(100);
    vorlage.rows = vorlage.columns = 64;
    vorlage.points.Anhaengen(Punktdefekt{30, 30});
    vorlage.pointCount = 1;
    ASSERT_EQ(be->SetzeDefektVorlage(&vorlage), 0);
    CBlemishPixel2* liste = nullptr;
    EXPECT_EQ(0, be->HoleDefektVorlage(&liste));
    EXPECT_EQ(liste, &vorlage);

    // Raw geometry: the list is the sensor's, and the correction learns the
    // region's offset.
    const int ganz[2] = {64, 64};
    ASSERT_EQ(be->DefektListeAnpassen(ganz, 0, 0), 0);
    ASSERT_TRUE(be->DefektListeBereit);
    EXPECT_EQ(be->BlemishPixel.rows, 64);
    const int punkte = be->BlemishPixel.pointCount;
    EXPECT_GE(punkte, 1);

    // A moved region with a template of the same size: only the offset in
    // block 4000 changes.
    vorlage.points.Anhaengen(Punktdefekt{36, 37});
    vorlage.pointCount = 2;
    be->BildInOutInt[6] = 3;
    be->BildInOutInt[7] = 4;
    ASSERT_EQ(be->DefektListeAnpassen(ganz, 0, 0), 0);
    EXPECT_EQ(be->BildKorrekturInt[5], 3);
    EXPECT_EQ(be->BildKorrekturInt[6], 4);
    EXPECT_EQ(be->BlemishPixel.pointCount, punkte);

    // Another read-out (type 7 without binning is a copy): the list is
    // searched anew in the region's geometry.
    be->BildTyp[0] = 1;
    be->BildInOutInt[8] = 7;
    const int teil[2] = {40, 48};
    ASSERT_EQ(be->DefektListeAnpassen(teil, 0, 0), 0);
    EXPECT_TRUE(be->DefektListeBereit);
    EXPECT_EQ(be->BlemishPixel.rows, 40);
    EXPECT_EQ(be->BlemishPixel.columns, 48);
    EXPECT_EQ(be->BildKorrekturInt[5], 0);
    EXPECT_EQ(be->DefektBeschreibung.Int[8], 7);
    // The two defects, found again at their places in the region.
    ASSERT_EQ(be->BlemishPixel.pointCount, 2);
    std::vector<std::pair<int, int>> orte;
    for (const Punktdefekt& p : be->BlemishPixel.points)
        orte.emplace_back(p.row, p.column);
    std::sort(orte.begin(), orte.end());
    EXPECT_EQ(orte, (std::vector<std::pair<int, int>>{{27, 26}, {33, 33}}));

    // Nothing changed: no new search (the own list is left as it is).
    be->BlemishPixel.Leeren();
    ASSERT_EQ(be->DefektListeAnpassen(teil, 0, 0), 0);
    EXPECT_EQ(be->BlemishPixel.pointCount, 0);
    // A new row offset rebuilds it.
    be->BildInOutInt[6] = 5;
    ASSERT_EQ(be->DefektListeAnpassen(teil, 0, 0), 0);
    EXPECT_EQ(be->DefektBeschreibung.Int[6], 5);
    EXPECT_EQ(be->BlemishPixel.pointCount, 2);

    // The same type with another binning code counts as a change.
    bool geaendert = false;
    EXPECT_EQ(0, be->DefektBildTypGeaendert(&geaendert, 7));
    EXPECT_FALSE(geaendert);
    be->BildInOutInt[8] = 6;
    be->BildTypVariante = 3;
    be->DefektBeschreibung.Int[8] = 6;
    EXPECT_EQ(0, be->DefektBildTypGeaendert(&geaendert, 6));
    EXPECT_TRUE(geaendert);

    // Without a template the list keeps its content but is not ready.
    EXPECT_EQ(0, be->SetzeDefektVorlage(nullptr));
    EXPECT_EQ(be->DefektListeAnpassen(teil, 0, 0), 0);
    EXPECT_FALSE(be->DefektListeBereit);
}

TEST_F(StufenBildTest, ResetReleasesKeptImagesAndClearsDescriptions)
{
    Image b = Flat(4, 4, 10);
    CI2Matrix v = b.view();
    EXPECT_EQ(0, be->SetzeBildStufe2(&v, true, 0));
    EXPECT_EQ(0, be->SetzeBildStufe3(&v, false, 0));
    EXPECT_EQ(0, be->SetzeWeissBild(&v, true, 0));
    be->BildInOutInt[8] = 1;
    const int groesse[2] = {4, 4};
    EXPECT_EQ(0, be->BereiteBildVor(groesse));
    EXPECT_EQ(0, be->SetzePrmListe(&liste, 0, 0));
    EXPECT_EQ(be->BildStufe2.bild.data, nullptr);
    EXPECT_EQ(be->BildStufe3.bild.data, nullptr);
    EXPECT_EQ(be->WeissBild.bild.data, nullptr);
    EXPECT_EQ(be->WeissReferenz->data, nullptr);
    EXPECT_EQ(be->BildStufe2Binning, -1);
    EXPECT_FALSE(be->WeissReferenzBereit);
    // The caller's image was borrowed, never released.
    EXPECT_EQ(b.samples[0], 10);
    CI2Matrix aus{};
    EXPECT_EQ(be->HoleStufenBildMittelwert(groesse, nullptr), 1);
    EXPECT_EQ(0, be->HoleBildStufe2(&aus));
    EXPECT_EQ(aus.data, nullptr);
}

TEST_F(StufenBildTest, StageImageOneFollowsABinnedReadOutAndGivesTheBlackLevel)
{
    Image b1 = testsupport::Ramp(8, 8, 100, 10, 1);
    CI2Matrix v1 = b1.view();
    ASSERT_EQ(be->SetzeBildStufe1(&v1, false, 0), 0);
    // 2 × 2 block means, no margins.
    be->BildInOutInt[8] = 7;
    be->BildTyp[0] = 2;
    for (int k = 1; k <= 7; ++k)
        be->BildTyp[k] = 0;
    be->BildKorrekturInt[19] = 1;
    be->BildKorrekturInt[29] = 1;
    Image bild = Flat(4, 4, 1000);
    CI2Matrix v = bild.view();
    be->BmI2Ein = &v;
    be->BildInOutInt[0] = 7;
    ASSERT_EQ(be->BMBlackShading(0), 0);
    ASSERT_TRUE(be->StufenBildBereit);
    ASSERT_EQ(be->StufenBild->rows, 4);
    ASSERT_EQ(be->StufenBild->columns, 4);
    EXPECT_EQ(be->StufenBildBeschreibung.Int[8], 7);
    // The frame's black level is the stage image's mean, rounded.
    EXPECT_NEAR(be->BildInfo.mittelwert, 138.5, 1.0);
    EXPECT_EQ(be->BildInOutInt[0], int(be->BildInfo.mittelwert + 0.5));
    // Every sample: v + B - r with r the block mean at its place.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(bild.at(r, c), 1000 + be->BildInOutInt[0] - be->StufenBild->data[r * 4 + c]);
}

TEST_F(StufenBildTest, WhiteReferenceOfARegion)
{
    Image w = testsupport::Ramp(8, 8, 2000, 20, 5);
    CI2Matrix vw = w.view();
    ASSERT_EQ(be->SetzeWeissBild(&vw, false, 0), 0);
    be->BildInOutInt[6] = 2;
    be->BildInOutInt[7] = 2;
    const int teil[2] = {4, 4};
    for (int ganzesBild : {0, 1}) {
        SCOPED_TRACE(ganzesBild);
        // int 9 set: from the region alone; else the whole image's
        // reference, cut to the region.
        be->BildKorrekturInt[9] = ganzesBild;
        be->WeissReferenzBereit = false;
        ASSERT_EQ(be->BereiteBildVor(teil), 0);
        ASSERT_TRUE(be->WeissReferenzBereit);
        EXPECT_EQ(be->WeissReferenz->rows, 4);
        EXPECT_EQ(be->WeissReferenz->columns, 4);
        EXPECT_EQ(be->WeissReferenzBeschreibung.Int[6], 2);
        // Unchanged: nothing to do.
        const int vorher = Versagen::anzahl;
        ASSERT_EQ(be->BereiteBildVor(teil), 0);
        EXPECT_EQ(Versagen::anzahl, vorher);
    }
    // A binned read-out converts the white image first.
    be->BildInOutInt[8] = 7;
    be->BildTyp[0] = 2;
    for (int k = 1; k <= 7; ++k)
        be->BildTyp[k] = 0;
    be->BildInOutInt[6] = be->BildInOutInt[7] = 0;
    ASSERT_EQ(be->BereiteBildVor(teil), 0);
    EXPECT_TRUE(be->WeissReferenzBereit);
    EXPECT_EQ(be->WeissReferenzBeschreibung.Int[8], 7);
    // 8-bit white shading with that reference.
    std::vector<uint8_t> pixel(16, 100);
    CI1Matrix v8{4, 4, pixel.data()};
    be->BmI1Ein = &v8;
    be->BildInOutInt[0] = 0;
    be->BildInOutInt[2] = 255;
    EXPECT_EQ(be->BMI1WhiteShading(0), 0);
    EXPECT_EQ(be->BildInOutInt[5], 2);
}

TEST_F(StufenBildTest, TypeWithoutConversionPreparesNothing)
{
    Image b = Flat(8, 8, 300);
    CI2Matrix v = b.view();
    EXPECT_EQ(0, be->SetzeBildStufe2(&v, false, 0));
    EXPECT_EQ(0, be->SetzeBildStufe3(&v, false, 0));
    CBlemishPixel2 vorlage(100);
    vorlage.rows = vorlage.columns = 8;
    EXPECT_EQ(0, be->SetzeDefektVorlage(&vorlage));
    be->BildInOutInt[8] = 13;
    const int groesse[2] = {8, 8};
    EXPECT_EQ(be->MischBildVorbereiten(groesse, 0, 0), 6);
    EXPECT_FALSE(be->StufenBildBereit);
    EXPECT_EQ(be->DefektListeAnpassen(groesse, 0, 0), 6);
    EXPECT_FALSE(be->DefektListeBereit);
    // A binning factor without a kernel of its type gives a black image of
    // the binned size, not undefined samples.
    for (int k = 1; k <= 7; ++k)
        be->BildTyp[k] = 0;
    be->BildTyp[0] = 4;
    be->BildTyp[6] = 1;
    CI2Matrix aus{};
    ASSERT_EQ(be->BildTypUmwandeln(10, &v, &aus, 0), 0);
    ASSERT_EQ(aus.rows, 2);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(aus.data[i], 0);
    std::free(aus.data);
}

TEST_F(StufenBildTest, SwitchingThePreparationMakesTheStageImageAgain)
{
    Image b1 = Flat(8, 8, 1000), b2 = Flat(8, 8, 3000), b3 = Flat(8, 8, 3000);
    CI2Matrix v1 = b1.view(), v2 = b2.view(), v3 = b3.view();
    ASSERT_EQ(be->SetzeBildStufe1(&v1, false, 0), 0);
    ASSERT_EQ(be->SetzeBildStufe2(&v2, false, 0), 0);
    ASSERT_EQ(be->SetzeBildStufe3(&v3, false, 0), 0);
    const int groesse[2] = {8, 8};
    // The description stays as it is; only the choice of preparation moves.
    for (const auto& [vorbereitung, wert] : {std::pair{1, 1000}, std::pair{0, 3000}, std::pair{1, 1000}}) {
        be->BildKorrekturInt[19] = vorbereitung;
        ASSERT_EQ(be->StufenBildAktualisieren(groesse, 0, 0), 0);
        ASSERT_TRUE(be->StufenBildBereit);
        EXPECT_EQ(be->StufenBild->data[0], wert) << "preparation " << vorbereitung;
    }
}
