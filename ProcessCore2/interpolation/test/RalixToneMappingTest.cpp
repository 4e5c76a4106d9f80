/*
 * Drives the facade's tone mapping and line noise filters on small synthetic images and checks
 * samples, return codes, mapper state and step log. Expected values are fixed numbers, a
 * CToneMapping set up by hand with the same format and parameters, or a second facade run. Each
 * test builds its facades through Neu, because settings and the mapper stay in a facade from call
 * to call. Image owns the samples and CI2Matrix only views them, so an in-place call shows up
 * directly in the Image.
 */
#include "RalixInterpolationsInterface1.h"

#include "SyntheticFrames.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using testsupport::Image;

namespace {

// The factory's raw pointer goes straight into the unique_ptr, so the facade is freed even when an
// ASSERT leaves a test early.
std::unique_ptr<RalixInterpolationsInterface1> Neu()
{
    return std::unique_ptr<RalixInterpolationsInterface1>(ErzeugeRalixInterpolationsInterface1(0x3fff));
}

Image Zufall(int zeilen, int spalten, uint32_t seed)
{
    Image img(zeilen, spalten);
    img.samples = fixtures::Random(zeilen, spalten, seed);
    return img;
}

// Number -1 takes the default, and -1 as the last argument means a grey image without a mosaic.
// The first call creates the mapper and later calls reuse it: its format follows the sample width
// and phase of each call.
TEST(RalixToneMapping, WholePlaneMapsWithTheDefaults)
{
    auto f = Neu();
    EXPECT_EQ(f->toneMapping, nullptr);
    Image img = testsupport::Flat(1, 1, 1000);
    CI2Matrix v = img.view();
    EXPECT_EQ(f->ToneMappingEbene(-1, &v, -1), 0);
    EXPECT_EQ(img.at(0, 0), 13652);
    ASSERT_NE(f->toneMapping, nullptr);
    EXPECT_EQ(f->toneMapping->mode, 1);
    EXPECT_EQ(f->toneMapping->maxValue, 0x3fff);
    const CToneMapping* erstes = f->toneMapping.get();
    // Start and Ende log a region by its last row and column index and its top left corner, so a 1
    // x 1 image gives zeros. The filter's own entry logs the row and column counts, hence 1 1.
    EXPECT_EQ(testsupport::Labels(*f->SchrittTimeTable(0)),
              (std::vector<std::string>{"Start : 0 0 0 0", "Ende : 0 0 0 0", "RauschFilter -1 : 1 1 0 0"}));

    uint8_t wert = 100;
    CI1Matrix acht{1, 1, &wert};
    EXPECT_EQ(f->ToneMappingEbene8Bit(-1, &acht, -1), 0);
    EXPECT_EQ(wert, 212);
    EXPECT_EQ(f->toneMapping->maxValue, 255);
    EXPECT_EQ(f->toneMapping.get(), erstes);

    // A phase from 0 to 3 in the last argument makes the image a mosaic: mode 3 for 16 bit samples
    // and mode 2 for 8 bit ones, against mode 1 for 16 bit grey.
    Image mosaik = Zufall(6, 8, 3);
    CI2Matrix m = mosaik.view();
    EXPECT_EQ(f->ToneMappingEbene(-1, &m, 2), 0);
    EXPECT_EQ(f->toneMapping->mode, 3);
    EXPECT_EQ(f->toneMapping->bayerPhase, 2);
    uint8_t acht2[4] = {1, 2, 3, 4};
    CI1Matrix a2{2, 2, acht2};
    EXPECT_EQ(f->ToneMappingEbene8Bit(-1, &a2, 1), 0);
    EXPECT_EQ(f->toneMapping->mode, 2);
}

// Only 20003 maps locally; the facade's results equal the class's own.
TEST(RalixToneMapping, NumberSelectsLocalOrGlobal)
{
    const Image vorlage = Zufall(24, 30, 8);
    for (int nummer : {20003, 20002, 20001, 20004, -1}) {
        auto f = Neu();
        Image img = vorlage;
        CI2Matrix v = img.view();
        ASSERT_EQ(f->ToneMappingEbene(nummer, &v, -1), 0);
        CToneMapping tm;
        // Nothing is written to the facade's parameter blocks, so these three values must equal
        // its defaults for the results to match. SetImageFormat takes the width before the height:
        // 30, 24 for an image of 24 rows and 30 columns.
        tm.SetParameters(0.2, 0.4, 3);
        tm.SetImageFormat(30, 24, 0x3fff, 1, 0);
        std::vector<uint16_t> soll(vorlage.samples.size());
        EXPECT_EQ(0, nummer == 20003 ? tm.ToneMapLocal(vorlage.samples.data(), soll.data())
                                     : tm.ToneMap(vorlage.samples.data(), soll.data()));
        EXPECT_EQ(img.samples, soll) << nummer;
    }
}

// Maps a region into an output of exactly its size and expects the samples that mapping the
// cut-out alone gives, so nothing outside the region may influence the result. Refusals return 8
// and must leave the output as it was.
TEST(RalixToneMapping, RegionMapsTheCutOutAndRefusesBadSizes)
{
    auto f = Neu();
    const Image ein = Zufall(20, 30, 4);
    Image einKopie = ein;
    CI2Matrix e = einKopie.view();
    CBereich_Offset b;
    // The bounds are inclusive: columns 5 to 16 are 12 and rows 4 to 11 are 8, which is why aus is
    // 8 x 12.
    EXPECT_EQ(1, b.InitMitOffset(5, 4, 16, 11, 0)); // left, top, right, bottom
    Image aus(8, 12);
    CI2Matrix a = aus.view();
    ASSERT_EQ(f->ToneMappingEbeneBereich(20002, &b, &e, &a, -1), 0);
    Image ausschnitt(8, 12);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 12; ++c)
            ausschnitt.at(r, c) = ein.at(4 + r, 5 + c);
    CI2Matrix s = ausschnitt.view();
    ASSERT_EQ(Neu()->ToneMappingEbene(20002, &s, -1), 0);
    EXPECT_EQ(aus.samples, ausschnitt.samples);
    EXPECT_EQ(testsupport::Labels(*f->SchrittTimeTable(0)),
              (std::vector<std::string>{"Start : 7 11 4 5", "Ende : 7 11 4 5"}));

    const std::vector<uint16_t> vorher = aus.samples;
    CBereich_Offset aussen;
    // This region is also 8 x 12 and fits the output, so its position alone is wrong: columns run
    // to 36 where the input ends at 29, rows to 22 where it ends at 19.
    EXPECT_EQ(1, aussen.InitMitOffset(25, 15, 36, 22, 0)); // reaches past the input
    EXPECT_EQ(f->ToneMappingEbeneBereich(20002, &aussen, &e, &a, -1), 8);
    Image falsch(8, 13);
    CI2Matrix fa = falsch.view();
    EXPECT_EQ(f->ToneMappingEbeneBereich(20002, &b, &e, &fa, -1), 8);
    EXPECT_EQ(f->ToneMappingEbeneBereich(20002, &b, nullptr, &a, -1), 8);
    EXPECT_EQ(aus.samples, vorher);
    EXPECT_EQ(ein.samples, einKopie.samples);
}

// A frame with more pixels than the mapper can hold work buffers for (a
// third of the int range) is refused with 2, not answered 0 with the output
// untouched. The mapper refuses on the size alone, so views of that size
// over a few samples show it without the memory; a write would overrun them.
TEST(RalixToneMapping, AFrameTooLargeForTheMapperIsRefused)
{
    // 30000 x 30000 is 900000000 pixels. That still fits an int, whose largest value is
    // 2147483647, but exceeds a third of it, 715827882.
    constexpr int kSeite = 30000;
    std::vector<uint16_t> ein(64, 100), aus(64, 7);
    std::vector<uint8_t> ein8(64, 100), aus8(64, 7);
    CI2Matrix e{kSeite, kSeite, ein.data()}, a{kSeite, kSeite, aus.data()};
    CI1Matrix e8{kSeite, kSeite, ein8.data()}, a8{kSeite, kSeite, aus8.data()};
    CBereich_Offset b;
    ASSERT_EQ(1, b.InitMitOffset(0, 0, kSeite - 1, kSeite - 1, 0));
    struct Fall {
        const char* name;
        std::function<int(RalixInterpolationsInterface1&)> lauf;
    };
    const Fall faelle[] = {
        {"grey 16", [&](RalixInterpolationsInterface1& f) { return f.ToneMappingEbeneBereich(20002, &b, &e, &a, -1); }},
        {"grey 8", [&](RalixInterpolationsInterface1& f) { return f.ToneMappingEbene8BitBereich(20003, &b, &e8, &a8, -1); }},
        {"planes", [&](RalixInterpolationsInterface1& f) { return f.ToneMappingRGBBereich(20003, &b, &e, &e, &e, &a, &a, &a); }},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        auto f = Neu();
        EXPECT_EQ(fall.lauf(*f), 2);
        EXPECT_EQ(aus, std::vector<uint16_t>(64, 7));
        EXPECT_EQ(aus8, std::vector<uint8_t>(64, 7));
    }
}

// A mosaic maps by whole 2 x 2 cells: an odd last row or column keeps its
// input samples, through the whole frame and through a region cut out of a
// larger one, so that no sample keeps what the output held before.
TEST(RalixToneMapping, MosaicRegionsPassAnOddRowOrColumnThrough)
{
    // 1 x 1, 1 x 9 and 7 x 1 contain no whole cell, so everything in them must pass through, while
    // 2 x 2 and 4 x 6 have no leftover samples at all.
    const struct {
        int rows, cols;
    } groessen[] = {{5, 7}, {3, 62}, {46, 13}, {1, 1}, {2, 2}, {1, 9}, {7, 1}, {4, 6}};
    for (const auto& g : groessen)
        for (int nummer : {20002, 20003})
            for (int phase = 0; phase < 4; ++phase)
                for (bool ausschnitt : {false, true}) {
                    SCOPED_TRACE(::testing::Message() << g.rows << "x" << g.cols << " number " << nummer << " phase "
                                                      << phase << (ausschnitt ? " cut out" : " whole frame"));
                    // The cut out starts on an odd row and column of a frame
                    // three samples larger each way.
                    const int o = ausschnitt ? 1 : 0, R = g.rows + 3 * o, C = g.cols + 3 * o;
                    const Image ein = Zufall(R, C, uint32_t(7 + phase));
                    // Shifting by 6 brings 16383 down to 255. The check at the end compares with
                    // the shifted value without a cast, so the samples must stay below 16384.
                    std::vector<uint8_t> ein8(ein.samples.size());
                    for (std::size_t k = 0; k < ein8.size(); ++k)
                        ein8[k] = uint8_t(ein.samples[k] >> 6);
                    auto quelle = [&](int r, int c) { return ein.at(o + r, o + c); };
                    std::vector<uint16_t> ergebnis16[2];
                    std::vector<uint8_t> ergebnis8[2];
                    // Both runs get the same input but outputs prefilled differently, 0 against
                    // 0xabcd or 0xcd. An output sample left unwritten would keep its prefill and
                    // make the two results differ.
                    for (int lauf = 0; lauf < 2; ++lauf) {
                        auto f = Neu();
                        Image e = ein, a(g.rows, g.cols, lauf ? 0xabcd : 0);
                        CI2Matrix ev = e.view(), av = a.view();
                        CBereich_Offset b;
                        EXPECT_EQ(1, b.InitMitOffset(o, o, o + g.cols - 1, o + g.rows - 1, phase));
                        ASSERT_EQ(f->ToneMappingEbeneBereich(nummer, &b, &ev, &av, phase), 0);
                        ergebnis16[lauf] = a.samples;
                        std::vector<uint8_t> e8 = ein8, a8(a.samples.size(), lauf ? 0xcd : 0);
                        CI1Matrix ev8{R, C, e8.data()}, av8{g.rows, g.cols, a8.data()};
                        ASSERT_EQ(f->ToneMappingEbene8BitBereich(nummer, &b, &ev8, &av8, phase), 0);
                        ergebnis8[lauf] = a8;
                    }
                    EXPECT_EQ(ergebnis16[0], ergebnis16[1]);
                    EXPECT_EQ(ergebnis8[0], ergebnis8[1]);
                    // For 5 x 7 this picks row 4 and column 6. Samples inside whole cells are
                    // covered by the comparison of the two runs above.
                    for (int r = 0; r < g.rows; ++r)
                        for (int c = 0; c < g.cols; ++c)
                            if ((g.rows % 2 && r == g.rows - 1) || (g.cols % 2 && c == g.cols - 1)) {
                                const std::size_t i = std::size_t(r) * g.cols + c;
                                ASSERT_EQ(ergebnis16[0][i], quelle(r, c)) << r << "," << c;
                                ASSERT_EQ(ergebnis8[0][i], quelle(r, c) >> 6) << r << "," << c;
                            }
                }
}

TEST(RalixToneMapping, ColourKindsInPlaceAndByRegion)
{
    auto f = Neu();
    Image p[3] = {Zufall(12, 16, 1), Zufall(12, 16, 2), Zufall(12, 16, 3)};
    CI2Matrix v[3] = {p[0].view(), p[1].view(), p[2].view()};
    CToneMapping tm;
    tm.SetParameters(0.2, 0.4, 3);
    tm.SetImageFormat(16, 12, 0x3fff, 5, 0);
    std::vector<uint16_t> soll[3] = {p[0].samples, p[1].samples, p[2].samples};
    EXPECT_EQ(0, tm.ToneMapPlanesLocal(soll[0].data(), soll[1].data(), soll[2].data(), soll[0].data(),
                                       soll[1].data(), soll[2].data()));
    ASSERT_EQ(f->ToneMappingRGB(20003, &v[0], &v[1], &v[2]), 0);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(p[k].samples, soll[k]) << k;
    Image kurz(11, 16);
    CI2Matrix vk = kurz.view();
    EXPECT_EQ(f->ToneMappingRGB(20003, &v[0], &vk, &v[2]), 8);

    C3I1Matrix rgb;
    ASSERT_EQ(rgb.Allokieren(6, 5, 0), 0);
    // 6 rows of 5 pixels with 3 bytes each make 90. The values wrap: index 36 gives 255 and index
    // 37 gives 262, stored as 6.
    for (int i = 0; i < 90; ++i)
        rgb.data[i] = uint8_t(7 * i + 3);
    std::vector<uint8_t> rgbSoll(rgb.data, rgb.data + 90);
    // The same mapper is switched to interleaved 8 bit samples, mode 6, and keeps the parameters
    // set above. The global ToneMap is the reference because -1 selects global mapping.
    tm.SetImageFormat(5, 6, 255, 6, 0);
    EXPECT_EQ(0, tm.ToneMap(rgbSoll.data(), rgbSoll.data()));
    EXPECT_EQ(f->ToneMappingRGB888(-1, &rgb), 0);
    EXPECT_EQ(std::vector<uint8_t>(rgb.data, rgb.data + 90), rgbSoll);

    C3I1Matrix teil;
    ASSERT_EQ(teil.Allokieren(2, 3, 0), 0);
    CBereich_Offset b;
    EXPECT_EQ(1, b.InitMitOffset(1, 2, 3, 3, 0));
    EXPECT_EQ(f->ToneMappingRGB888Bereich(-1, &b, &rgb, &teil), 0);
    EXPECT_EQ(1, b.InitMitOffset(3, 2, 5, 3, 0)); // one column past the image
    EXPECT_EQ(f->ToneMappingRGB888Bereich(-1, &b, &rgb, &teil), 8);
    rgb.Freigeben();
    teil.Freigeben();
}

// On a flat image the visible effect is the offset: each applied run raises the samples by 8 and
// adds 8 to the caller's offset, which goes from 0 to 8 and then to 16.
TEST(RalixToneMapping, LineNoiseThroughTheFacade)
{
    auto f = Neu();
    Image img = testsupport::Flat(40, 40, 1000);
    CI2Matrix v = img.view();
    int offset = 0;
    EXPECT_EQ(f->LNCFilter16Bit(-1, &v, &offset, 14, 8.0), 0);
    EXPECT_EQ(img.samples, std::vector<uint16_t>(1600, 1008));
    EXPECT_EQ(offset, 8);
    EXPECT_EQ(testsupport::Labels(*f->SchrittTimeTable(0)),
              (std::vector<std::string>{"Start : 40 40 0 0", "LNCFilter 23002 : 40 40 0 0"}));

    // Apply switch off: measured only.
    const int aus[1] = {0};
    const double faktor[1] = {0.125};
    // The switch stays stored in the facade, so it has to be set back to 1 before the 8 bit run
    // below.
    ASSERT_EQ(f->SetzePrmWerte(23001, aus, faktor), 0);
    EXPECT_EQ(f->LNCFilter16Bit(23002, &v, &offset, 14, 8.0), 0);
    EXPECT_EQ(img.samples, std::vector<uint16_t>(1600, 1008));
    EXPECT_EQ(offset, 8);

    std::vector<uint8_t> acht(40 * 40, 100);
    CI1Matrix a{40, 40, acht.data()};
    const int an[1] = {1};
    ASSERT_EQ(f->SetzePrmWerte(23001, an, faktor), 0);
    EXPECT_EQ(f->LNCFilter8Bit(-1, &a, &offset, 8, 8.0), 0);
    EXPECT_EQ(acht, std::vector<uint8_t>(1600, 108));

    CI2Matrix negativ{-40, 40, img.samples.data()};
    // A negative row count gives -2 and a null matrix -3. Neither may move the offset, which still
    // holds 16 from the 8 bit run.
    EXPECT_EQ(f->LNCFilter16Bit(-1, &negativ, &offset, 14, 8.0), -2);
    EXPECT_EQ(f->LNCFilter16Bit(-1, nullptr, &offset, 14, 8.0), -3);
    EXPECT_EQ(offset, 16);
}

// A bit depth of 0 or less has no sample value above 0: refused, with the
// image and the offset as they were, in both sample widths.
TEST(RalixToneMapping, LineNoiseRefusesBitDepthsBelowOne)
{
    auto f = Neu();
    for (int bits : {0, -3}) {
        Image img = testsupport::Flat(40, 40, 1000);
        CI2Matrix v = img.view();
        int offset = 4;
        EXPECT_NE(f->LNCFilter16Bit(-1, &v, &offset, bits, 8.0), 0) << bits;
        EXPECT_EQ(img.samples, std::vector<uint16_t>(1600, 1000)) << bits;
        EXPECT_EQ(offset, 4) << bits;

        std::vector<uint8_t> acht(40 * 40, 100);
        CI1Matrix a{40, 40, acht.data()};
        EXPECT_NE(f->LNCFilter8Bit(-1, &a, &offset, bits, 8.0), 0) << bits;
        EXPECT_EQ(acht, std::vector<uint8_t>(1600, 100)) << bits;
        EXPECT_EQ(offset, 4) << bits;
    }
}

// Facades on parallel workers share no table: each matches its lone run.
TEST(RalixToneMapping, TwoFacadesOnTwoThreadsMatchTheirLoneResults)
{
    struct Arbeit {
        double exponent;
        int zeilen;
        std::vector<uint16_t> planes[3];
        std::vector<uint16_t> lnc;
    };
    auto lauf = [](Arbeit& a) {
        auto f = Neu();
        const int i[3] = {0x3fff, 50, 4};
        const double d[3] = {1, 1, 1};
        f->SetzePrmWerte(1999, i, d);
        const int hi[1] = {3};
        const double hd[2] = {a.exponent, 0.2};
        f->SetzePrmWerte(20001, hi, hd);
        // Each round builds the same images again from fixed seeds and overwrites the results, so
        // the last round is what gets compared.
        for (int r = 0; r < 3; ++r) {
            Image p[3] = {Zufall(a.zeilen, 120, 1), Zufall(a.zeilen, 120, 2), Zufall(a.zeilen, 120, 3)};
            CI2Matrix v[3] = {p[0].view(), p[1].view(), p[2].view()};
            EXPECT_EQ(0, f->ToneMappingRGB(20003, &v[0], &v[1], &v[2]));
            Image roh = testsupport::Noisy(a.zeilen, 120, 3000, 40, 9);
            CI2Matrix rv = roh.view();
            int offset = 0;
            EXPECT_EQ(0, f->LNCFilter16Bit(-1, &rv, &offset, 14, 2.0));
            for (int k = 0; k < 3; ++k)
                a.planes[k] = p[k].samples;
            a.lnc = roh.samples;
        }
    };
    // The exponent and the height differ between the two, so state shared between the facades
    // would mix unequal settings and sizes.
    Arbeit allein[2] = {{0.3, 100, {}, {}}, {0.9, 140, {}, {}}};
    // Copied before the lone runs, so the results are still empty and can match only once the
    // threads have filled them.
    Arbeit parallel[2] = {allein[0], allein[1]};
    lauf(allein[0]);
    lauf(allein[1]);
    std::thread t0([&] { lauf(parallel[0]); });
    std::thread t1([&] { lauf(parallel[1]); });
    t0.join();
    t1.join();
    for (int j = 0; j < 2; ++j) {
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(parallel[j].planes[k], allein[j].planes[k]);
        EXPECT_EQ(parallel[j].lnc, allein[j].lnc);
    }
}

} // namespace
