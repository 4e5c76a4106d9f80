/*
 * Exercises the smaller services of the image development facade: scan size, single grey and
 * colour values, cutting, shrinking, zooming, type conversion, low-pass images and the release of
 * scratch images. A typical test creates its own facade, changes numbered parameter blocks, makes
 * a call and then compares the return code, the output and the facade's counters, result list or
 * time log. Parameters have to be set before the call that uses them. Refused calls are checked
 * for untouched outputs as well as for their code, so callers can rely on their data after an
 * error.
 */
#include "BildEntwicklungInterface1.h"

#include "BildAlgorithmenInterface1.h"
#include "RalixFarbtransformationsInterface1.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::Image;

// The factory hands over a raw pointer; wrapping it at once makes each test the owner and deletes
// the facade when the test ends.
std::unique_ptr<BildEntwicklungInterface1> Fassade()
{
    return std::unique_ptr<BildEntwicklungInterface1>(ErzeugeBildEntwicklungInterface1(0));
}

// Changes ints of a facade block and keeps its other values.
void SetzeInts(BildEntwicklungInterface1& be, int id, std::initializer_list<std::pair<int, int>> werte,
               std::initializer_list<std::pair<int, double>> doubles = {})
{
    // The buffers have the largest block size, so one helper serves blocks of differing length.
    // The block is read first because SetzePrmWerte takes it as a whole, and unset entries would
    // otherwise become zero.
    std::vector<int> iw(BildEntwicklungInterface1::kMaxInt);
    std::vector<double> dw(BildEntwicklungInterface1::kMaxDouble);
    EXPECT_EQ(0, be.HolePrmWerte(id, iw.data(), dw.data()));
    for (auto [k, v] : werte)
        iw[k] = v;
    for (auto [k, v] : doubles)
        dw[k] = v;
    // A failed ASSERT returns from this helper, not from the calling test, which carries on.
    ASSERT_EQ(0, be.SetzePrmWerte(id, iw.data(), dw.data()));
}

// Three planes whose samples name their position (plane p adds p).
void Fuellen(HilfsBildRGB& b, int rows, int columns)
{
    // A shift by one row changes a sample by 37, by one column by 3 and by one plane by 1, so
    // small offset errors are visible. For 1000 x 1000 the largest sample is 39962, which still
    // fits 16 bits.
    ASSERT_EQ(0, b.Bereitstellen(rows, columns));
    for (int p = 0; p < 3; ++p)
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                b.bild.planes[p][r * columns + c] = static_cast<uint16_t>(r * 37 + c * 3 + p);
}

uint16_t Wert(const C3I2Matrizen& b, int p, int r, int c)
{
    return b.planes[p][r * b.columns + c];
}

TEST(BildEntwicklungDienste, ScanSizeFollowsBlock11000)
{
    auto be = Fassade();
    SetzeInts(*be, 11000, {{0, 3}, {1, 4}});
    const int frame[2] = {1000, 1000};
    int scan[2] = {};
    ASSERT_EQ(0, be->ScanBildGroesse(frame, scan));
    // Each result is the block's factor times 501, that is 1000 / 2 + 1: 3 · 501 = 1503 and 4 ·
    // 501 = 2004.
    EXPECT_EQ(1503, scan[0]);
    EXPECT_EQ(2004, scan[1]);

    // A factor of 2^30 times 501 exceeds the int range. The call must report 2 and leave the
    // caller's array as it was.
    SetzeInts(*be, 11000, {{0, 1 << 30}});
    int unveraendert[2] = {7, 7};
    EXPECT_EQ(2, be->ScanBildGroesse(frame, unveraendert));
    EXPECT_EQ(7, unveraendert[0]);
}

TEST(BildEntwicklungDienste, GreyValueThroughTheMosaicTable)
{
    // The value is rounded and clamped before it is looked up, and the 8-bit result is the 16-bit
    // one shifted right. For 127.6 that gives 128 and 128 >> 6 = 2, where plain truncation would
    // give 127 >> 6 = 1. NaN has to end at 0, since converting it to an integer is undefined.
    struct Fall {
        int maximum;
        double wert;
        int i1, i2;
    } faelle[] = {
        {16383, 16383.0, 255, 16383},  // shift 6
        {16383, 16382.4, 255, 16382},
        {16383, 127.6, 2, 128},
        {16383, -3.0, 0, 0},
        {16383, 1e12, 255, 16383},     // clamped to the table
        {16383, std::numeric_limits<double>::quiet_NaN(), 0, 0},
        {1023, 1023.0, 255, 1023},     // shift 2
        {1023, 1019.0, 254, 1019},
        {255, 200.0, 200, 200},        // no shift
    };
    for (const Fall& f : faelle) {
        auto be = Fassade();
        SetzeInts(*be, 4000, {{2, f.maximum}});
        uint8_t i1 = 77;
        uint16_t i2 = 77;
        ASSERT_EQ(0, be->ProcessingWertI1(f.wert, &i1));
        ASSERT_EQ(0, be->ProcessingWertI2(f.wert, &i2));
        EXPECT_EQ(f.i1, i1) << f.maximum << ", " << f.wert;
        EXPECT_EQ(f.i2, i2) << f.maximum << ", " << f.wert;
        // The chosen blocks are brought in before the table is read.
        EXPECT_EQ((std::vector<std::string>{"Processing Start", "ProcessingPrm", "Processing End"}),
                  testsupport::Labels(*be->HoleZeitprotokoll()));
        // Both value calls count as frames, yet the log above holds a single run: it starts afresh
        // with each call.
        EXPECT_EQ(2, be->BildZaehler);
    }
}

TEST(BildEntwicklungDienste, TableWithoutMemoryIsReportedAndWritesNothing)
{
    auto be = Fassade();
    // The facade is created before the failing allocator is installed, so the failure hits the
    // table and not the construction. The setter returns the previous allocator for restoring.
    const EntwicklungAllokierer alt = SetzeEntwicklungAllokierer([](std::size_t) -> void* { return nullptr; });
    uint16_t i2 = 77;
    uint8_t r = 77;
    const int ergebnisWert = be->ProcessingWertI2(100.0, &i2);
    const int ergebnisFarbe = be->ProcessingRGBWertI1(100.0, 100.0, 100.0, &r, &r, &r);
    // Restored before the first expectation, so that later code gets memory again whatever the
    // checks find.
    SetzeEntwicklungAllokierer(alt);
    EXPECT_EQ(6, ergebnisWert);
    EXPECT_EQ(6, ergebnisFarbe);
    EXPECT_EQ(77, i2);
    EXPECT_EQ(77, r);
}

TEST(BildEntwicklungDienste, ColourValueThroughGainsTransformationAndOutputTables)
{
    auto be = Fassade();
    // A channel's factor is the largest gain divided by its own gain: 2 / 2 = 1 for red, 2 / 1 = 2
    // for green and 2 / 0.5 = 4 for blue.
    SetzeInts(*be, 4000, {{2, 4095}}, {{0, 2.0}, {1, 1.0}, {2, 0.5}});
    SetzeInts(*be, 6000, {{0, 100}, {2, 4095}});
    // Green 100 above black doubles with the largest gain 2, blue 200 four
    // times;
    // red saturates at the maximum.
    double o[3] = {1.0, 1.0, 1.0};
    // The expected input follows from subtracting black 100 and applying the factors: (200 - 100)
    // · 2 = 200 and (300 - 100) · 4 = 800, while red's 8900 is held at 4095.
    be->Farbtransformation->TransformierePixel(4095.0, 200.0, 800.0, &o[0], &o[1], &o[2], -1);
    uint8_t c1[3] = {};
    uint16_t c2[3] = {};
    ASSERT_EQ(0, be->ProcessingRGBWertI1(9000.0, 200.0, 300.0, &c1[0], &c1[1], &c1[2]));
    ASSERT_EQ(0, be->ProcessingRGBWertI2(9000.0, 200.0, 300.0, &c2[0], &c2[1], &c2[2]));
    for (int k = 0; k < 3; ++k) {
        // Adding 0.5 before the cast rounds to the nearest index. The upper bound LutGroesse is
        // itself a valid index, so the tables have one entry more than that number.
        const int index = std::clamp(static_cast<int>(std::max(o[k] + 0.5, 0.0)), 0, be->Luts.LutGroesse);
        EXPECT_EQ(be->Luts.AusgabeLut8[index] & 0xff, c1[k]) << k;
        EXPECT_EQ(be->Luts.AusgabeLut[index], c2[k]) << k;
    }
    EXPECT_EQ("Processing End", testsupport::Labels(*be->HoleZeitprotokoll()).back());
}

TEST(BildEntwicklungDienste, ColourValueWithoutPositiveGainsIsRefused)
{
    // NaN needs its own case because every ordered comparison with it is false: a test for gain <=
    // 0 would let it through, whereas requiring gain > 0 does not.
    for (double gain : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
        auto be = Fassade();
        SetzeInts(*be, 4000, {}, {{1, gain}});
        uint8_t c1[3] = {7, 7, 7};
        uint16_t c2[3] = {7, 7, 7};
        EXPECT_EQ(-1, be->ProcessingRGBWertI1(10.0, 10.0, 10.0, &c1[0], &c1[1], &c1[2])) << gain;
        EXPECT_EQ(-1, be->ProcessingRGBWertI2(10.0, 10.0, 10.0, &c2[0], &c2[1], &c2[2])) << gain;
        EXPECT_EQ((std::vector<uint8_t>{7, 7, 7}), std::vector<uint8_t>(c1, c1 + 3));
        EXPECT_EQ((std::vector<uint16_t>{7, 7, 7}), std::vector<uint16_t>(c2, c2 + 3));
    }
}

TEST(BildEntwicklungDienste, CutWithoutOffsetTakesTheEvenCentre)
{
    auto be = Fassade();
    HilfsBildRGB ein, aus;
    Fuellen(ein, 1000, 1000);
    ASSERT_EQ(0, aus.Bereitstellen(500, 501));
    ASSERT_EQ(0, be->ProcessingCut(&ein.bild, &aus.bild, nullptr));
    for (int p = 0; p < 3; ++p) {
        // The centre offset is rounded down to even: (1000 - 500) / 2 = 250 rows, and (1000 - 501)
        // / 2 = 249 becomes 248 columns. The last sample therefore comes from row 250 + 499 = 749
        // and column 248 + 500 = 748.
        EXPECT_EQ(Wert(ein.bild, p, 250, 248), Wert(aus.bild, p, 0, 0));
        EXPECT_EQ(Wert(ein.bild, p, 749, 748), Wert(aus.bild, p, 499, 500));
    }
    EXPECT_EQ(1, be->ErgebnisAnzahl);
    EXPECT_EQ((std::vector<int>{80, 0, 2, 0, 0}), std::vector<int>(be->ErgebnisListe[0], be->ErgebnisListe[0] + 5));
    const std::vector<std::string> labels = testsupport::Labels(*be->HoleZeitprotokoll());
    EXPECT_EQ("ProcessingCut Start", labels.front());
    EXPECT_NE(labels.end(), std::find(labels.begin(), labels.end(), "BildCopy"));
}

TEST(BildEntwicklungDienste, CutAndShrinkOutsideTheInputAreRefused)
{
    // Cut (80) and shrink (83) must refuse the same areas. In the first case 50 + 51 = 101 exceeds
    // the 100 columns, and in the third the centre offset would be (100 - 102) / 2 = -1.
    struct Fall {
        int inRows, inCols, outRows, outCols;
        bool mitPosition;
        int pos[2];
    } faelle[] = {
        {100, 100, 50, 51, true, {0, 50}},   // one column past the edge
        {100, 100, 50, 50, true, {-2, 0}},
        {100, 100, 102, 50, false, {0, 0}},  // centre of a larger output
        {100, 100, 0, 50, false, {0, 0}},
    };
    for (const Fall& f : faelle) {
        for (int code : {80, 83}) {
            auto be = Fassade();
            HilfsBildRGB ein, aus;
            Fuellen(ein, f.inRows, f.inCols);
            // Copied beforehand because the shrink works in the input's own memory, where a late
            // refusal could already have moved samples.
            const std::vector<uint16_t> vorher(ein.bild.planes[0], ein.bild.planes[0] + f.inRows * f.inCols);
            // Markers that show how far the result entry gets written: a refused call fills the
            // first four ints, leaves these two alone and does not raise ErgebnisAnzahl.
            be->ErgebnisListe[0][4] = be->ErgebnisListe[0][5] = -9;
            const int groesse[2] = {f.outRows, f.outCols};
            const int* pos = f.mitPosition ? f.pos : nullptr;
            int ergebnis = 0;
            if (code == 80) {
                // A cut needs an output; an empty size is the shrink's case.
                if (f.outRows < 1)
                    continue;
                ASSERT_EQ(0, aus.Bereitstellen(f.outRows, f.outCols));
                ergebnis = be->ProcessingCut(&ein.bild, &aus.bild, pos);
            } else {
                ergebnis = be->ProcessingShrink(&ein.bild, groesse, pos);
            }
            EXPECT_EQ(3, ergebnis) << code << ": " << f.outRows << " x " << f.outCols;
            EXPECT_EQ(0, be->ErgebnisAnzahl);
            EXPECT_EQ((std::vector<int>{code, 0, 2, 0, -9, -9}),
                      std::vector<int>(be->ErgebnisListe[0], be->ErgebnisListe[0] + 6));
            EXPECT_EQ(f.inRows, ein.bild.rows);
            EXPECT_EQ(vorher, std::vector<uint16_t>(ein.bild.planes[0], ein.bild.planes[0] + f.inRows * f.inCols));
        }
    }
}

TEST(BildEntwicklungDienste, ShrinkCropsThePlanesInPlace)
{
    auto be = Fassade();
    HilfsBildRGB bild, original;
    Fuellen(bild, 10, 12);
    // A second, identical image is needed for comparison, since the shrink overwrites the first
    // one.
    Fuellen(original, 10, 12);
    const int groesse[2] = {4, 5};
    ASSERT_EQ(0, be->ProcessingShrink(&bild.bild, groesse, nullptr));
    ASSERT_EQ(4, bild.bild.rows);
    ASSERT_EQ(5, bild.bild.columns);
    // Offset (3 → 2, 3 → 2).
    for (int p = 0; p < 3; ++p)
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 5; ++c)
                ASSERT_EQ(Wert(original.bild, p, r + 2, c + 2), Wert(bild.bild, p, r, c)) << p << r << c;
    EXPECT_EQ(83, be->ErgebnisListe[0][0]);
    EXPECT_EQ(1, be->ErgebnisAnzahl);
    EXPECT_EQ("ProcessingShrink Start", testsupport::Labels(*be->HoleZeitprotokoll()).front());

    // The position refers to the already shrunk image and is used as given, without rounding to
    // even. Offset (1, 0) on top of the earlier (2, 2) leads to row 3, column 2 of the original.
    const int position[2] = {1, 0};
    const int klein[2] = {2, 2};
    ASSERT_EQ(0, be->ProcessingShrink(&bild.bild, klein, position));
    EXPECT_EQ(Wert(original.bild, 1, 3, 2), Wert(bild.bild, 1, 0, 0));
}

TEST(BildEntwicklungDienste, ReleasingTheScratchRestartsCountersAndLlida)
{
    auto be = Fassade();
    ASSERT_EQ(0, be->HilfsBm1.Bereitstellen(20, 20));
    ASSERT_EQ(0, be->HilfsRgbZoom.Bereitstellen(20, 20));
    ASSERT_EQ(0, be->HilfsRgbCI1.Bereitstellen(20, 20, 1));
    ASSERT_EQ(0, be->ScanHilfsbild.Bereitstellen(20, 20));
    // Values that differ from the restart state, so the checks below prove that the release resets
    // them.
    be->BildZaehler = 5;
    be->BildZaehlerA = 6;
    be->LlidaBildNummer = 5;
    be->LlidaSchritte = 4;
    ASSERT_EQ(0, be->HilfsbilderFreigeben());
    EXPECT_FALSE(be->HilfsBm1.speicher);
    // The image view has to be cleared together with its memory; otherwise its size and plane
    // pointers would still describe a freed buffer.
    EXPECT_EQ(0, be->HilfsBm1.bild.rows);
    EXPECT_EQ(nullptr, be->HilfsRgbZoom.bild.planes[0]);
    EXPECT_EQ(0, be->HilfsRgbCI1.bild.columns);
    EXPECT_FALSE(be->ScanHilfsbild.speicher);
    EXPECT_EQ(0, be->BildZaehler);
    EXPECT_EQ(0, be->BildZaehlerA);
    EXPECT_EQ(-2, be->LlidaBildNummer);
    EXPECT_EQ(-1, be->LlidaSchritte);
    // Releasing is not final: the same scratch object can be provided again.
    ASSERT_EQ(0, be->HilfsBm1.Bereitstellen(20, 20));
    EXPECT_NE(nullptr, be->HilfsBm1.bild.data);
}

TEST(BildEntwicklungDienste, ReleasedScratchIsMadeAgainByTheNextRun)
{
    // Declared before the facade and so destroyed after it, which keeps the pointer passed below
    // valid for the facade's whole life.
    ProzessPrmListe2 liste;
    auto be = Fassade();
    EXPECT_EQ(0, be->SetzePrmListe(&liste, 0, 0));
    const int sets[3] = {1, 1, 0};
    be->SetzePrmWerte(7000, sets, nullptr);
    int inOut[11] = {0, 0, 16383, 0, 0, 0, 0, 0, 0, 0, 0};
    be->SetzePrmWerte(6000, inOut, nullptr);
    // One sharpening step, which writes into the mosaic's partner.
    const int mosaikListe[5] = {1, 81, 0, 0, 0};
    be->SetzePrmWerte(1000, mosaikListe, nullptr);
    Image bild = testsupport::Noisy(32, 32, 3000, 900, 5);
    CI2Matrix m = bild.view();
    ASSERT_EQ(0, be->ProcessingBM_I2(&m));
    ASSERT_TRUE(be->HilfsBm1.speicher);
    // Planted by hand so that the reset to -2 and -1 is visible whatever the run itself left
    // there.
    be->LlidaBildNummer = 5;
    be->LlidaSchritte = 4;

    ASSERT_EQ(0, be->HilfsbilderFreigeben());
    EXPECT_FALSE(be->HilfsBm1.speicher);
    EXPECT_EQ(0, be->BildZaehler);
    EXPECT_EQ(0, be->BildZaehlerA);
    EXPECT_EQ(-2, be->LlidaBildNummer);
    EXPECT_EQ(-1, be->LlidaSchritte);

    ASSERT_EQ(0, be->ProcessingBM_I2(&m));
    EXPECT_TRUE(be->HilfsBm1.speicher);
    EXPECT_EQ(32, be->HilfsBm1.bild.rows);
    EXPECT_EQ(32, be->HilfsBm1.bild.columns);
    // The second run counts as frame 1, not 2, because the release set the counter back to 0.
    EXPECT_EQ(1, be->BildZaehler);
}

TEST(BildEntwicklungDienste, ZoomWithoutAnImageIsRefused)
{
    auto be = Fassade();
    Image quelle = testsupport::Positions(8, 8);
    CI2Matrix e = quelle.view();
    HilfsBildRGB rgb;
    Fuellen(rgb, 8, 8);
    C3I1Matrix ci1;
    ASSERT_EQ(0, ci1.Allokieren(8, 8, false));
    CI1Matrix i1{};
    std::vector<uint8_t> i1Pixel(64, 9);
    // This matrix borrows the vector's memory, so the vector must outlive the calls. The matrix
    // from Allokieren is released explicitly at the end, which is reached even after a failed
    // EXPECT.
    i1.rows = i1.columns = 8;
    i1.data = i1Pixel.data();
    EXPECT_EQ(4, be->ProcessingZoomBM_I2(&e, nullptr));
    EXPECT_EQ(4, be->ProcessingZoomBM_I2(nullptr, &e));
    EXPECT_EQ(4, be->ProcessingZoomRGB_I2(&rgb.bild, nullptr));
    EXPECT_EQ(4, be->ProcessingZoomRGB_CI1(&ci1, nullptr));
    EXPECT_EQ(4, be->ProcessingZoomBM_I1(&i1, nullptr));
    // Each call is a frame of its own.
    EXPECT_EQ(5, be->BildZaehler);
    ci1.Freigeben();
}

TEST(BildEntwicklungDienste, ZoomScalesIntoTheCallersOutput)
{
    auto be = Fassade();
    Image quelle = testsupport::Positions(8, 10);
    CI2Matrix e = quelle.view();
    Image aus(16, 20), erwartet(16, 20);
    CI2Matrix a = aus.view(), x = erwartet.view();
    // No factor is passed; it follows from the sizes, 16 / 8 = 20 / 10 = 2. The reference image is
    // scaled directly by 2 to 1 and has to match sample for sample.
    ASSERT_EQ(0, be->ProcessingZoomBM_I2(&e, &a));
    ASSERT_EQ(0, be->BildAlgorithmen->Skalieren16Bit(2, 1, &e, &x, -1));
    EXPECT_EQ(erwartet.samples, aus.samples);
    // The call's images are not kept once it returns.
    EXPECT_EQ(nullptr, be->BmI2Ein);
    EXPECT_EQ(nullptr, be->EingangBmI2);
    EXPECT_EQ(nullptr, be->AusgangBmI2);
}

TEST(BildEntwicklungDienste, ImageTypeConversionAndLlidaSize)
{
    auto be = Fassade();
    // Without a demosaicing list the mosaic keeps its type: a plain copy.
    Image quelle = testsupport::Positions(8, 10);
    CI2Matrix e = quelle.view();
    Image aus(8, 10);
    CI2Matrix a = aus.view();
    ASSERT_EQ(0, be->BildTypKonvertierung(&e, &a));
    EXPECT_EQ(quelle.samples, aus.samples);

    // The size is planted directly in the facade, so this part checks the getter alone, including
    // its code 4 for a missing target.
    be->LlidaGroesse[0] = 480;
    be->LlidaGroesse[1] = 640;
    int32_t groesse[2] = {};
    ASSERT_EQ(0, be->HoleLLIDABildGroesse(groesse));
    EXPECT_EQ(480, groesse[0]);
    EXPECT_EQ(640, groesse[1]);
    EXPECT_EQ(4, be->HoleLLIDABildGroesse(nullptr));
}

TEST(BildEntwicklungDienste, LowPassImagesComeFromTheOwnImageAlgorithms)
{
    auto be = Fassade();
    Image referenz = testsupport::Positions(6, 8);
    CI2Matrix r = referenz.view();
    // The reference is stored through the facade's own BildAlgorithmen object; reading it back
    // through the facade shows that both work on the same state.
    ASSERT_EQ(0, be->BildAlgorithmen->InitRekursivenTiefpassReferenz(&r, 0));
    Image aus(6, 8), falsch(6, 7);
    CI2Matrix a = aus.view(), f = falsch.view();
    EXPECT_EQ(0, be->GetRekursivenTiefpassReferenz(&a));
    EXPECT_EQ(referenz.samples, aus.samples);
    // An output of 6 x 7 does not match the stored 6 x 8 image and is refused with 1. The low-pass
    // image below follows the same size rule, and there the return code alone is checked.
    EXPECT_EQ(1, be->GetRekursivenTiefpassReferenz(&f));
    EXPECT_EQ(0, be->GetRekursivenTiefpassTPBild(&a));
    EXPECT_EQ(1, be->GetRekursivenTiefpassTPBild(&f));
}

}  // namespace
