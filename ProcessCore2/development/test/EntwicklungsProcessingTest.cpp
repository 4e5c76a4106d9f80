// The processing entry points of the development facade: checks before a
// run, results that end in the caller's image whatever the lists swap, the
// frame counters, the scan's black level, and whole developments.

#include "BildAlgorithmenInterface1.h"
#include "BildEntwicklungInterface1.h"
#include "ListenWerte.h"
#include "EntwicklungsSpeicher.h"
#include "RalixInterpolationsInterface1.h"
#include "SpeicherFehler.h"
#include "SyntheticFrames.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

namespace {

struct Fassade {
    ProzessPrmListe2 liste;
    std::unique_ptr<BildEntwicklungInterface1> be{ErzeugeBildEntwicklungInterface1(0)};

    explicit Fassade(int sets = 1)
    {
        EXPECT_EQ(0, be->SetzePrmListe(&liste, 0, 0));
        Sets(sets);
        Bild();
    }

    void Sets(int n)
    {
        const int werte[3] = {1, n, 0};
        be->SetzePrmWerte(7000, werte, nullptr);
    }

    void Liste(int id, std::vector<std::array<int, 4>> eintraege)
    {
        fixtures::ListeSetzen(*be, id, eintraege);
    }

    // Block 5000 with -1 at the given positions, 0 elsewhere.
    // Block 6000 describes each frame: development rewrites it to describe
    // the result.
    void Bild(int schwarz = 0, int maximum = 16383)
    {
        int inOut[11] = {schwarz, 0, maximum, 0, 0, 0, 0, 0, 0, 0, 0};
        be->SetzePrmWerte(6000, inOut, nullptr);
    }

    void Auswahl(std::initializer_list<int> aus)
    {
        std::vector<int> wahl(14, 0);
        for (int p : aus)
            wahl[std::size_t(p)] = -1;
        be->SetzePrmWerte(5000, wahl.data(), nullptr);
    }

    std::array<int, 5> Letzter() const
    {
        const int k = be->ErgebnisAnzahl - 1;
        return {be->ErgebnisListe[k][0], be->ErgebnisListe[k][1], be->ErgebnisListe[k][2], be->ErgebnisListe[k][3],
                be->ErgebnisListe[k][4]};
    }
};

CI2Matrix Sicht(testsupport::Image& b)
{
    return CI2Matrix{b.rows, b.columns, b.samples.data()};
}

void* KeinSpeicher(std::size_t)
{
    return nullptr;
}


// A size the service refuses leaves the caller's record as it was; the
// function's own size rule still names one, which the development refuses.
std::pair<int, int> RegelGroesse(Fassade& f, const CI2Matrix& frage, int fkt, int R, int C, int phase)
{
    EXPECT_EQ(frage.rows, -5);
    EXPECT_EQ(frage.columns, -5);
    const int ein[2] = {R, C};
    int aus[2] = {0, 0};
    EXPECT_EQ(f.be->ZielGroesse(fkt, 0, ein, aus, phase), 0);
    return {aus[0], aus[1]};
}

} // namespace

TEST(Processing, OddSizesAreRefusedBeforeAnythingRuns)
{
    Fassade f;
    f.Liste(1000, {{81, 0, 0, 0}});
    testsupport::Image bild = testsupport::Noisy(63, 64, 2000, 500);
    const std::vector<uint16_t> vorher = bild.samples;
    CI2Matrix m = Sicht(bild);
    EXPECT_EQ(f.be->ProcessingBM_I2(&m), 3);
    EXPECT_EQ(f.Letzter(), (std::array<int, 5>{41, 0, 0, 0, 3}));
    EXPECT_EQ(bild.samples, vorher);
}

TEST(Processing, AResetFacadeHasNoUniqueDemosaicingList)
{
    Fassade f;
    testsupport::Image bild = testsupport::Noisy(64, 64, 2000, 500);
    CI2Matrix m = Sicht(bild);
    C3I1Matrix aus;
    std::vector<uint8_t> pixel(64 * 64 * 3);
    aus.rows = aus.columns = 64;
    aus.data = pixel.data();
    EXPECT_EQ(f.be->ProcessingBM_I2_RGB_CI1(&m, &aus), 2);
    EXPECT_EQ(f.Letzter(), (std::array<int, 5>{94, 0, 0, 0, 2}));
    C3I2Matrizen rgb;
    ASSERT_EQ(rgb.Allokieren(64, 64), 0);
    EXPECT_EQ(f.be->ProcessingBM_I2_RGB_I2(&m, &rgb), 2);
    EXPECT_EQ(f.Letzter(), (std::array<int, 5>{94, 0, 0, 0, 2}));
    // Kind 2 has no RGB planes to give.
    f.Auswahl({2, 6});
    EXPECT_EQ(f.be->ProcessingBM_I2_RGB_I2(&m, &rgb), 2);
    rgb.Freigeben();
}

TEST(Processing, FrameCountersWrapAfter999999)
{
    Fassade f;
    f.Liste(1000, {{9, 0, 0, 0}});
    f.Liste(1002, {{9, 0, 0, 0}});
    testsupport::Image bild = testsupport::Flat(4, 4, 100);
    CI2Matrix m = Sicht(bild);
    f.be->BildZaehler = 999998;
    EXPECT_EQ(f.be->ProcessingBM_I2(&m), 0);
    EXPECT_EQ(f.be->BildZaehler, 999999);
    EXPECT_EQ(f.be->ProcessingBM_I2(&m), 0);
    EXPECT_EQ(f.be->BildZaehler, 0);

    f.be->BildZaehlerA = 999999;
    testsupport::Image aus = testsupport::Flat(4, 4, 0);
    CI2Matrix a = Sicht(aus);
    f.Auswahl({2, 6});
    EXPECT_EQ(f.be->ProcessingA_BM_I2(&m, &a), 0);
    EXPECT_EQ(f.be->BildZaehlerA, 0);
    EXPECT_EQ(f.be->BildZaehler, 0);
    EXPECT_EQ(aus.samples, bild.samples);
}

TEST(Processing, ASwappingFunctionLeavesItsResultInTheCallersImage)
{
    const testsupport::Image quelle = testsupport::Noisy(96, 80, 3000, 900, 7);
    std::vector<uint16_t> erwartet;
    for (int sets : {1, 4}) {
        Fassade f(sets);
        f.Liste(1000, {{81, 0, 0, 0}});
        testsupport::Image bild = quelle;
        CI2Matrix m = Sicht(bild);
        EXPECT_EQ(f.be->ProcessingBM_I2(&m), 0);
        EXPECT_NE(bild.samples, quelle.samples);
        if (erwartet.empty())
            erwartet = bild.samples;
        EXPECT_EQ(bild.samples, erwartet) << sets << " sets";

        // The same list from an input into an output: one swap, so the
        // output is the partner and the input stays as it was.
        testsupport::Image ein = quelle;
        testsupport::Image aus(96, 80);
        CI2Matrix e = Sicht(ein), a = Sicht(aus);
        f.Auswahl({2, 6});
        EXPECT_EQ(f.be->ProcessingA_BM_I2(&e, &a), 0);
        EXPECT_EQ(aus.samples, erwartet);
        EXPECT_EQ(ein.samples, quelle.samples);

        // Two swaps: the output holds the second pass, the input the first.
        f.Liste(1000, {{81, 0, 0, 0}, {81, 0, 0, 0}});
        ein = quelle;
        e = Sicht(ein);
        EXPECT_EQ(f.be->ProcessingA_BM_I2(&e, &a), 0);
        EXPECT_EQ(ein.samples, erwartet);
        testsupport::Image zweimal = testsupport::Image(96, 80);
        zweimal.samples = erwartet;
        CI2Matrix z = Sicht(zweimal);
        f.Liste(1000, {{81, 0, 0, 0}});
        EXPECT_EQ(f.be->ProcessingBM_I2(&z), 0);
        EXPECT_EQ(aus.samples, zweimal.samples);
    }
}

TEST(Processing, NoMemoryForThePartnerGivesSixAndLeavesTheImage)
{
    Fassade f;
    f.Liste(1000, {{81, 0, 0, 0}});
    testsupport::Image bild = testsupport::Noisy(64, 64, 3000, 900, 3);
    const std::vector<uint16_t> vorher = bild.samples;
    CI2Matrix m = Sicht(bild);
    // The tone tables are built already; only the partner is missing.
    ASSERT_EQ(f.be->PruefePrm(), 0);
    const EntwicklungAllokierer alt = SetzeEntwicklungAllokierer(&KeinSpeicher);
    const int e = f.be->ProcessingBM_I2(&m);
    SetzeEntwicklungAllokierer(alt);
    EXPECT_EQ(e, 6);
    EXPECT_EQ(bild.samples, vorher);
}

namespace {

// Lists whose runs leave chosen black levels, so the scan's bookkeeping
// shows without any stage.
class ScanFassade : public BildEntwicklungInterface1 {
public:
    std::vector<int> schwarz;
    std::vector<int> gesehen;
    int scans = 0;
    int sets = 0;

    int BM_I2_PipelineAusfuehren() override
    {
        gesehen.push_back(BildInOutInt[0]);
        BildInOutInt[0] = schwarz[gesehen.size() - 1];
        return 1;
    }
    int SCAN_I2_PipelineAusfuehren() override
    {
        ++scans;
        sets = AnzahlSets;
        return 10;
    }
};

} // namespace

TEST(Processing, ScanEndsAtTheRoundedMeanBlackLevel)
{
    ScanFassade s;
    const int werte[3] = {1, 3, 0};
    s.SetzePrmWerte(7000, werte, nullptr);
    s.SetzePrmWerte(1000, std::array<int, 5>{1, 9, 0, 0, 0}.data(), nullptr);
    s.SetzePrmWerte(10000, std::array<int, 5>{1, 32, 0, 0, 0}.data(), nullptr);
    s.BildInOutInt[0] = 7;
    std::vector<testsupport::Image> bilder(3, testsupport::Flat(8, 8, 50));
    CI2Matrix frames[3];
    for (int i = 0; i < 3; ++i)
        frames[i] = Sicht(bilder[std::size_t(i)]);
    // A grid of 2 x 2 frames assembles 8 x 8 frames into 10 x 10.
    const int raster[3] = {2, 2, 0};
    s.SetzePrmWerte(11000, raster, nullptr);
    C3I2Matrizen aus;
    ASSERT_EQ(aus.Allokieren(10, 10), 0);

    s.schwarz = {10, 11, 12};
    EXPECT_EQ(s.ProcessingScan(3, frames, &aus, 1), 13);
    EXPECT_EQ(s.gesehen, (std::vector<int>{7, 7, 7}));
    EXPECT_EQ(s.BildInOutInt[0], 11);
    EXPECT_EQ(s.sets, 1);
    EXPECT_EQ(s.AnzahlSets, 3);

    s.schwarz = {10, 12};
    s.gesehen.clear();
    EXPECT_EQ(s.ProcessingScan(2, frames, &aus, 0), 12);
    EXPECT_EQ(s.BildInOutInt[0], 11); // (22 + 1) / 2
    EXPECT_EQ(s.sets, 3);

    // No frames: no mean of nothing, the black level stays.
    s.gesehen.clear();
    EXPECT_EQ(s.ProcessingScan(0, frames, &aus, 0), 10);
    EXPECT_TRUE(s.gesehen.empty());
    EXPECT_EQ(s.BildInOutInt[0], 11);

    // A swapping function in the mosaic list: nothing runs.
    s.SetzePrmWerte(1000, std::array<int, 5>{1, 81, 0, 0, 0}.data(), nullptr);
    const int vorher = s.scans;
    EXPECT_EQ(s.ProcessingScan(3, frames, &aus, 0), 1);
    EXPECT_EQ(s.scans, vorher);
    aus.Freigeben();
}

TEST(Processing, PrmHandsMaximumBlackLevelAndSetCountToTheInterpolation)
{
    Fassade f(2);
    f.be->BildKorrekturInt[0] = 64;
    f.be->BildKorrekturInt[2] = 4095;
    f.be->BildKorrekturDouble[1] = 1.5;
    f.be->BildInOutInt[0] = 5;
    f.be->BildInOutInt[2] = 1023;
    EXPECT_EQ(f.be->ProcessingPrm(), 0);
    for (int i = 0; i < 2; ++i) {
        int iw[16] = {};
        double dw[16] = {};
        f.be->SetInterpolation[i]->HolePrmWerte(1999, iw, dw);
        EXPECT_EQ(iw[0], 4095);
        EXPECT_EQ(iw[1], 64);
        EXPECT_EQ(iw[2], 2);
        EXPECT_EQ(dw[1], 1.5);
    }
    EXPECT_EQ(f.be->ProcessingPrmA(), 0);
    int iw[16] = {};
    double dw[16] = {};
    f.be->SetInterpolation[1]->HolePrmWerte(1999, iw, dw);
    EXPECT_EQ(iw[0], 1023);
    EXPECT_EQ(iw[1], 5);
}

TEST(Processing, PrmLoadsAChosenVariantOnceAndKeepsDirectValuesOtherwise)
{
    Fassade f;
    f.Liste(2000, {{9, 0, 0, 0}});
    EXPECT_EQ(0, f.be->SchreibePrmBlockInPrmListe(2000, 4));
    f.Liste(2000, {{86, 0, 0, 0}, {87, 0, 0, 0}});
    // Variant 0 is not stored: the list set directly stays.
    EXPECT_EQ(0, f.be->ProcessingPrm());
    EXPECT_EQ(f.be->PipelineRgbI2.Anzahl, 2);
    f.be->PipelineAuswahl[1] = 4;
    EXPECT_EQ(0, f.be->ProcessingPrm());
    EXPECT_EQ(f.be->PipelineRgbI2.Anzahl, 1);
    EXPECT_EQ(f.be->PipelineVariante[1], 4);
}

namespace {

// The standard development: the one-pass demosaicing into 8-bit RGB.
struct Standard : Fassade {
    explicit Standard(int sets = 1, int modus = 1) : Fassade(sets)
    {
        const int werte[3] = {modus, sets, 0};
        be->SetzePrmWerte(7000, werte, nullptr);
        Auswahl({2, 6});
        Liste(13000, {{37, 0, 208, 0}});
        Liste(1001, {{56, 0, 0, 0}});
    }
};

struct Rgb8 {
    std::vector<uint8_t> pixel;
    C3I1Matrix bild;
    Rgb8(int rows, int columns) : pixel(std::size_t(rows) * std::size_t(columns) * 3)
    {
        bild.rows = rows;
        bild.columns = columns;
        bild.data = pixel.data();
    }
    const uint8_t* At(int r, int c) const { return &pixel[(std::size_t(r) * std::size_t(bild.columns) + std::size_t(c)) * 3]; }
};

} // namespace

TEST(Development, AFlatMosaicDevelopsToTheOutputTable)
{
    constexpr int R = 64, C = 96, rand = 8;
    for (const uint16_t v : {uint16_t(0), uint16_t(1000), uint16_t(9000), uint16_t(16383)}) {
        Standard f;
        testsupport::Image bild = testsupport::Flat(R, C, v);
        CI2Matrix m = Sicht(bild);
        Rgb8 voll(R, C), schnell(R, C);
        ASSERT_EQ(f.be->ProcessingBM_I2_RGB_CI1(&m, &voll.bild), 0) << v;
        f.Bild();
        ASSERT_EQ(f.be->ProcessingFast(&m, &schnell.bild), 0) << v;
        ASSERT_TRUE(f.be->Luts.AusgabeLut8);
        const int erwartet = f.be->Luts.AusgabeLut8[v];
        for (int r = rand; r < R - rand; ++r)
            for (int c = rand; c < C - rand; ++c)
                for (int k = 0; k < 3; ++k) {
                    ASSERT_EQ(voll.At(r, c)[k], erwartet) << v << " at " << r << "," << c;
                    ASSERT_EQ(schnell.At(r, c)[k], erwartet) << v << " at " << r << "," << c;
                }
        EXPECT_EQ(bild.samples, testsupport::Flat(R, C, v).samples);
    }
}

TEST(Development, AnEightBitMosaicDevelopsThroughTheConversion)
{
    constexpr int R = 48, C = 64, rand = 8;
    Standard f;
    std::vector<uint8_t> acht(std::size_t(R) * C, 77);
    CI1Matrix m{R, C, acht.data()};
    testsupport::Image sechzehn(R, C);
    CI2Matrix s = Sicht(sechzehn);
    ASSERT_EQ(f.be->ProcessingBM_I1_BM_I2(&m, &s), 0);
    const uint16_t v = sechzehn.samples[std::size_t(R / 2) * C + C / 2];
    f.Bild();

    Rgb8 aus(R, C);
    ASSERT_EQ(f.be->ProcessingBM_I1_RGB_CI1(&m, &aus.bild), 0);
    const int erwartet = f.be->Luts.AusgabeLut8[v];
    for (int r = rand; r < R - rand; ++r)
        for (int c = rand; c < C - rand; ++c)
            for (int k = 0; k < 3; ++k)
                ASSERT_EQ(aus.At(r, c)[k], erwartet) << r << "," << c;
    EXPECT_EQ(acht, std::vector<uint8_t>(std::size_t(R) * C, 77));
}

TEST(Development, ColoursKeepTheirChannels)
{
    constexpr int R = 32, C = 32;
    // Red sites at phase 0: (even, even); blue at (odd, odd).
    for (int kanal : {0, 1, 2}) {
        const int hoch = 12000, tief = 500;
        int werte[4] = {tief, tief, tief, tief};
        if (kanal == 0)
            werte[0] = hoch;
        else if (kanal == 2)
            werte[3] = hoch;
        else
            werte[1] = werte[2] = hoch;
        testsupport::Image bild = testsupport::Mosaic(R, C, werte, 0);
        Standard f;
        CI2Matrix m = Sicht(bild);
        Rgb8 aus(R, C);
        ASSERT_EQ(f.be->ProcessingBM_I2_RGB_CI1(&m, &aus.bild), 0);
        const uint8_t* p = aus.At(R / 2, C / 2);
        for (int k = 0; k < 3; ++k) {
            if (k != kanal) {
                EXPECT_GT(p[kanal], p[k]) << "channel " << kanal;
            }
        }
    }
}

TEST(Development, BytesEqualForAnySetCountAndMode)
{
    const fixtures::ColourScene szene = fixtures::MakeColourScene(200, 136);
    std::vector<uint16_t> mosaik = fixtures::BayerMosaic(szene, 0);
    std::vector<uint8_t> erwartet;
    for (int modus : {1, 0})
        for (int sets : {1, 2, 3, 8, 32}) {
            Standard f(sets, modus);
            CI2Matrix m{szene.rows, szene.columns, mosaik.data()};
            Rgb8 aus(szene.rows, szene.columns);
            ASSERT_EQ(f.be->ProcessingBM_I2_RGB_CI1(&m, &aus.bild), 0) << sets;
            if (erwartet.empty())
                erwartet = aus.pixel;
            std::size_t k = 0;
            while (k < erwartet.size() && aus.pixel[k] == erwartet[k])
                ++k;
            EXPECT_EQ(k, erwartet.size()) << sets << " sets, mode " << modus << ": first difference in row "
                                          << k / 3 / std::size_t(szene.columns);
        }
}

namespace {

struct Ebenen {
    std::vector<uint16_t> p[3];
    C3I2Matrizen bild;
    Ebenen(int rows, int columns)
    {
        for (auto& v : p)
            v.assign(std::size_t(rows) * std::size_t(columns), 0);
        bild.Init(rows, columns, p[0].data(), p[1].data(), p[2].data());
    }
    Ebenen(const Ebenen& o) : Ebenen(o.bild.rows, o.bild.columns) { *this = o; }
    Ebenen& operator=(const Ebenen& o)
    {
        for (int k = 0; k < 3; ++k)
            p[k] = o.p[k];
        bild.Init(o.bild.rows, o.bild.columns, p[0].data(), p[1].data(), p[2].data());
        return *this;
    }
    bool operator==(const Ebenen& o) const { return p[0] == o.p[0] && p[1] == o.p[1] && p[2] == o.p[2]; }
};

// Develops the mosaic into 16-bit planes filled with a canary first: the
// code, and whether a sample kept the canary.
std::pair<int, bool> InEbenenMitKanarie(Fassade& f, CI2Matrix& m, int rows, int cols)
{
    constexpr uint16_t kKanarie = 0xa5a5;
    Ebenen aus(rows, cols);
    for (auto& p : aus.p)
        std::fill(p.begin(), p.end(), kKanarie);
    const int e = f.be->ProcessingBM_I2_RGB_I2(&m, &aus.bild);
    bool kanarieDa = false;
    for (const auto& p : aus.p)
        kanarieDa = kanarieDa || std::count(p.begin(), p.end(), kKanarie) > 0;
    return {e, kanarieDa};
}

} // namespace

TEST(Development, RgbResultsEndInTheCallersPlanesWhateverTheListsSwap)
{
    constexpr int R = 64, C = 64;
    const fixtures::ColourScene szene = fixtures::MakeColourScene(R, C);
    std::vector<uint16_t> mosaik = fixtures::BayerMosaic(szene, 0);
    // Kind 0 swaps in the demosaicing stage; the one-pass kind 1 writes the
    // planes straight.
    struct Art {
        int liste;
        std::array<int, 4> eintrag;
        std::initializer_list<int> aus;
    } const arten[] = {{3000, {0, 0, 2015, 0}, {6, 7}}, {12000, {36, 0, 0, 0}, {2, 7}}};
    for (const Art& art : arten) {
        Fassade f;
        f.Auswahl(art.aus);
        f.Liste(art.liste, {art.eintrag});
        CI2Matrix m{R, C, mosaik.data()};
        Ebenen nurDemosaik(R, C);
        ASSERT_EQ(f.be->ProcessingBM_I2_RGB_I2(&m, &nurDemosaik.bild), 0);
        std::vector<int> beschreibung(11);
        EXPECT_EQ(0, f.be->HolePrmWerte(6000, beschreibung.data(), std::vector<double>(7).data()));

        // The sharpening filter swaps: one, two and three times.
        Ebenen erwartet = nurDemosaik;
        for (int n = 1; n <= 3; ++n) {
            SCOPED_TRACE(testing::Message() << art.liste << ", " << n << " swaps");
            std::vector<std::array<int, 4>> liste(std::size_t(n), std::array<int, 4>{7, 0, 0, 0});
            f.Liste(2000, {{7, 0, 0, 0}});
            Ebenen einmal = erwartet;
            f.be->SetzePrmWerte(6000, beschreibung.data(), nullptr);
            if (n == 1) {
                // In place, and from an input into an output, alike.
                Ebenen aus(R, C);
                Ebenen ein = erwartet;
                ASSERT_EQ(f.be->ProcessingA_RGB_I2(&ein.bild, &aus.bild), 0);
                f.be->SetzePrmWerte(6000, beschreibung.data(), nullptr);
                ASSERT_EQ(f.be->ProcessingRGB_I2(&einmal.bild), 0);
                EXPECT_TRUE(einmal == aus);
            } else {
                ASSERT_EQ(f.be->ProcessingRGB_I2(&einmal.bild), 0);
            }
            EXPECT_FALSE(einmal == erwartet);
            erwartet = einmal;

            f.Liste(2000, liste);
            f.Bild();
            Ebenen ganz(R, C);
            ASSERT_EQ(f.be->ProcessingBM_I2_RGB_I2(&m, &ganz.bild), 0);
            EXPECT_TRUE(ganz == erwartet);
        }
    }
}

TEST(Development, AZoomAtTheEndWritesTheCallersLargerImage)
{
    constexpr int R = 48, C = 64, rand = 16;
    const uint16_t v = 5000;
    Standard f;
    f.Liste(2001, {{102, 0, 0, 0}});
    testsupport::Image bild = testsupport::Flat(R, C, v);
    CI2Matrix m = Sicht(bild);
    Rgb8 aus(2 * R, 2 * C);
    ASSERT_EQ(f.be->ProcessingBM_I2_RGB_CI1(&m, &aus.bild), 0);
    const int erwartet = f.be->Luts.AusgabeLut8[v];
    for (int r = rand; r < 2 * R - rand; ++r)
        for (int c = rand; c < 2 * C - rand; ++c)
            for (int k = 0; k < 3; ++k)
                ASSERT_EQ(aus.At(r, c)[k], erwartet) << r << "," << c;
    // The development ran at the mosaic's size.
    EXPECT_EQ(f.be->HilfsRgbCI1Zoom.bild.rows, R);
    EXPECT_EQ(f.be->HilfsRgbCI1Zoom.bild.columns, C);
}

TEST(Development, TheOnePassDemosaicingReadsTheNewestMosaic)
{
    constexpr int R = 64, C = 80;
    const fixtures::ColourScene szene = fixtures::MakeColourScene(R, C);
    const std::vector<uint16_t> quelle = fixtures::BayerMosaic(szene, 0);

    // Sharpened first, then developed without a mosaic list ...
    Standard f;
    f.Liste(1000, {{81, 0, 0, 0}});
    std::vector<uint16_t> geschaerft = quelle;
    CI2Matrix g{R, C, geschaerft.data()};
    ASSERT_EQ(f.be->ProcessingBM_I2(&g), 0);
    ASSERT_NE(geschaerft, quelle);
    f.Liste(1000, {});
    f.Bild();
    Rgb8 erwartet(R, C);
    ASSERT_EQ(f.be->ProcessingFast(&g, &erwartet.bild), 0);

    // ... equals one run whose mosaic list swaps once into the partner.
    f.Liste(1000, {{81, 0, 0, 0}});
    for (bool schnell : {true, false}) {
        std::vector<uint16_t> mosaik = quelle;
        CI2Matrix m{R, C, mosaik.data()};
        Rgb8 aus(R, C);
        f.Bild();
        ASSERT_EQ(schnell ? f.be->ProcessingFast(&m, &aus.bild) : f.be->ProcessingBM_I2_RGB_CI1(&m, &aus.bild), 0);
        EXPECT_EQ(aus.pixel, erwartet.pixel) << schnell;
    }
}

TEST(Development, RgbPlanesThroughTheOutputList)
{
    constexpr int R = 16, C = 24;
    const uint16_t v = 3000;
    Fassade f;
    f.Liste(14000, {{57, 0, 0, 0}});
    Ebenen ein(R, C);
    for (auto& p : ein.p)
        std::fill(p.begin(), p.end(), v);
    Rgb8 aus(R, C);
    ASSERT_EQ(f.be->ProcessingRGB_I2_RGB_CI1(&ein.bild, &aus.bild), 0);
    const int erwartet = f.be->Luts.AusgabeLut8[v];
    for (uint8_t b : aus.pixel)
        ASSERT_EQ(b, erwartet);
    // The output must have the planes' size.
    Rgb8 klein(R, C - 2);
    EXPECT_EQ(f.be->ProcessingRGB_I2_RGB_CI1(&ein.bild, &klein.bild), 3);
    // Without an active entry nothing runs.
    f.Liste(14000, {{57, 0, 0, 1}});
    EXPECT_EQ(f.be->ProcessingRGB_I2_RGB_CI1(&ein.bild, &aus.bild), 1);
}

TEST(Processing, EightBitMosaicsKeepTheirResultAndConvertBothWays)
{
    constexpr int R = 48, C = 64;
    Fassade f;
    f.Auswahl({2, 6});
    std::vector<uint8_t> quelle(std::size_t(R) * C);
    for (std::size_t k = 0; k < quelle.size(); ++k)
        quelle[k] = uint8_t((k * 37 + k / C * 11) % 200 + 20);

    // One swapping stage of the 8-bit list, in place and from input to output.
    f.Liste(1002, {{78, 0, 0, 0}});
    std::vector<uint8_t> bild = quelle, ein = quelle, aus(quelle.size());
    CI1Matrix b{R, C, bild.data()}, e{R, C, ein.data()}, a{R, C, aus.data()};
    f.Bild(0, 255);
    ASSERT_EQ(f.be->ProcessingBM_I1(&b), 0);
    f.Bild(0, 255);
    ASSERT_EQ(f.be->ProcessingA_BM_I1(&e, &a), 0);
    EXPECT_NE(bild, quelle);
    EXPECT_EQ(bild, aus);
    EXPECT_EQ(ein, quelle);

    // Up to 16 bits and back down.
    f.Liste(1002, {});
    f.Liste(1001, {{56, 0, 0, 0}});
    f.Liste(1003, {{73, 0, 0, 0}});
    testsupport::Image sechzehn(R, C);
    CI2Matrix s = Sicht(sechzehn);
    std::vector<uint8_t> zurueck(quelle.size());
    CI1Matrix z{R, C, zurueck.data()};
    CI1Matrix q{R, C, const_cast<uint8_t*>(quelle.data())};
    f.Bild(0, 255);
    ASSERT_EQ(f.be->ProcessingBM_I1_BM_I2(&q, &s), 0);
    EXPECT_NE(sechzehn.samples, std::vector<uint16_t>(quelle.size(), 0));
    ASSERT_EQ(f.be->ProcessingBM_I2_BM_I1(&s, &z), 0);
    EXPECT_NE(zurueck, std::vector<uint8_t>(quelle.size(), 0));
    // Sizes that do not match are refused before anything runs.
    CI1Matrix klein{R, C - 2, zurueck.data()};
    EXPECT_EQ(f.be->ProcessingBM_I2_BM_I1(&s, &klein), 3);
}

// A scan run serially loads the variants its lists name while one set is in
// use; afterwards every worker set must hold what the calls left, as the
// facade records, or the next band run would develop its bands with other
// parameters.
TEST(Processing, ASerialScanLoadsItsVariantsIntoEveryWorkerSet)
{
    Fassade f(4);
    // A table function (parameters only, so it may stand in the scan list,
    // which no preparation loads before the run): the list's variant, the
    // one the ISO choice keeps, and another one the sets hold before.
    const int fkt = 72;
    const int geladenI[2] = {3, 5};
    const int andersI[2] = {2, 4};
    double geladenD[40], andersD[40];
    for (int k = 0; k < 40; ++k) {
        geladenD[k] = 0.5 * k;
        andersD[k] = 0.25 * k;
    }
    ASSERT_EQ(f.be->SetzeFktPrmWerte(fkt, 0, geladenI, geladenD), 0);
    ASSERT_EQ(f.be->SetzeFktPrmWerte(fkt, 4, andersI, andersD), 0);
    f.Liste(10000, {{32, 0, 0, 0}, {fkt, 0, 0, 0}});
    testsupport::Image bild = testsupport::Flat(16, 16, 300);
    CI2Matrix frames[1] = {Sicht(bild)};
    const int raster[3] = {2, 2, 0};
    f.be->SetzePrmWerte(11000, raster, nullptr);
    C3I2Matrizen aus;
    ASSERT_EQ(aus.Allokieren(18, 18), 0);
    EXPECT_EQ(0, f.be->ProcessingScan(1, frames, &aus, 1));
    aus.Freigeben();
    ASSERT_EQ(f.be->AnzahlSets, 4);
    ASSERT_EQ(f.be->FktVariante[fkt], 4);
    for (int i = 0; i < 4; ++i) {
        int ints[2] = {};
        double doubles[40] = {};
        f.be->SetBildAlgorithmen[i]->HolePrmWerte(1402, ints, doubles);
        EXPECT_EQ(std::vector<int>(ints, ints + 2), std::vector<int>(andersI, andersI + 2)) << "set " << i;
        EXPECT_EQ(std::vector<double>(doubles, doubles + 40), std::vector<double>(andersD, andersD + 40))
            << "set " << i;
    }
}

// A list that must write the output but holds parameter functions alone
// (they only load their variant) is refused, the output untouched, instead
// of a success with nothing written.
TEST(Processing, AnOutputListOfParameterFunctionsAloneIsRefused)
{
    constexpr int R = 32, C = 32;
    testsupport::Image bild = testsupport::Flat(R, C, 3000);
    CI2Matrix m = Sicht(bild);
    {
        Standard f;
        f.Liste(13000, {{95, 0, 0, 0}});
        Rgb8 aus(R, C);
        std::fill(aus.pixel.begin(), aus.pixel.end(), uint8_t(0xa5));
        EXPECT_EQ(f.be->ProcessingBM_I2_RGB_CI1(&m, &aus.bild), 1);
        EXPECT_EQ(f.be->ProcessingFast(&m, &aus.bild), 2);
        EXPECT_EQ(aus.pixel, std::vector<uint8_t>(aus.pixel.size(), 0xa5));
    }
    {
        Fassade f;
        f.Auswahl({2, 7});
        f.Liste(12000, {{96, 0, 0, 0}});
        Ebenen aus(R, C);
        for (auto& p : aus.p)
            std::fill(p.begin(), p.end(), uint16_t(0xa5a5));
        const Ebenen vorher = aus;
        EXPECT_EQ(f.be->ProcessingBM_I2_RGB_I2(&m, &aus.bild), 1);
        EXPECT_EQ(f.be->ProcessingFastBM_I2_RGB_CI2(&m, &aus.bild), 2);
        EXPECT_TRUE(aus == vorher);
        // In front of a demosaicing function it is a setting, as meant.
        f.Liste(12000, {{96, 0, 0, 0}, {36, 0, 0, 0}});
        EXPECT_EQ(f.be->ProcessingBM_I2_RGB_I2(&m, &aus.bild), 0);
        EXPECT_FALSE(aus == vorher);
    }
    {
        Standard f;
        f.Liste(1001, {{70, 0, 0, 0}});
        std::vector<uint8_t> acht(std::size_t(R) * C, 77);
        CI1Matrix e{R, C, acht.data()};
        testsupport::Image sechzehn = testsupport::Flat(R, C, 0xa5a5);
        CI2Matrix s = Sicht(sechzehn);
        EXPECT_EQ(f.be->ProcessingBM_I1_BM_I2(&e, &s), 1);
        EXPECT_EQ(sechzehn.samples, testsupport::Flat(R, C, 0xa5a5).samples);
        Rgb8 aus(R, C);
        EXPECT_EQ(f.be->ProcessingBM_I1_RGB_CI1(&e, &aus.bild), 1);
    }
}

// The reducing demosaicing functions write fewer columns than the mosaic
// has; an output of any other width would come back with columns the
// function never wrote, under a success. It is refused before a sample is
// written, by every entry point that runs the function, serially and on
// sets; the width the facade's own size query gives develops as before.
TEST(Processing, AReducingDemosaicingRefusesAnOutputOfAnotherWidth)
{
    constexpr int R = 48, C = 192;
    const fixtures::ColourScene szene = fixtures::MakeColourScene(R, C);
    std::vector<uint16_t> mosaik = fixtures::BayerMosaic(szene, 0);
    std::vector<uint8_t> acht(mosaik.size());
    for (std::size_t k = 0; k < mosaik.size(); ++k)
        acht[k] = uint8_t(mosaik[k] >> 6);
    CI2Matrix m{R, C, mosaik.data()};
    CI1Matrix m8{R, C, acht.data()};
    enum Weg { kPlanes, kRgb8, kFast, kFastAcht };
    struct Fall {
        int fkt, argument;
        Weg weg;
    };
    const Fall faelle[] = {
        {19, 5004, kPlanes}, {20, 3014, kPlanes}, {21, 3015, kPlanes}, {23, 3014, kPlanes},
        {24, 3015, kPlanes}, {25, 3003, kPlanes}, {26, 3015, kPlanes}, {90, 3003, kPlanes},
        {91, 3015, kPlanes}, {58, 3002, kRgb8},   {59, 3009, kRgb8},   {58, 3002, kFast},
        {59, 3009, kFast},   {58, 3002, kFastAcht}, {59, 3009, kFastAcht},
    };
    constexpr uint16_t kKanarie = 0xa5a5;
    for (const Fall& fall : faelle)
        for (int sets : {1, 4}) {
            SCOPED_TRACE(testing::Message() << "function " << fall.fkt << ", path " << fall.weg << ", " << sets
                                            << " sets");
            const bool planes = fall.weg == kPlanes;
            Fassade f(sets);
            f.Auswahl(planes ? std::initializer_list<int>{6, 7} : std::initializer_list<int>{2, 6});
            f.Liste(planes ? 3000 : 13000, {{fall.fkt, 0, fall.argument, 0}});
            f.Liste(1001, {{56, 0, 0, 0}});
            CI2Matrix frage{0, 0, nullptr};
            ASSERT_EQ(f.be->DemosaikZielGroesse(&m, &frage, 0), 0);
            ASSERT_GT(frage.columns, 2);
            // The size the function writes, two columns more, two fewer.
            for (const int mehr : {0, 2, -2}) {
                SCOPED_TRACE(testing::Message() << frage.columns + mehr << " columns");
                const int rows = frage.rows, cols = frage.columns + mehr;
                const std::size_t n = std::size_t(rows) * std::size_t(cols);
                f.Bild();
                int e = 0;
                bool kanarieDa = false;
                if (planes) {
                    Ebenen aus(rows, cols);
                    for (auto& p : aus.p)
                        std::fill(p.begin(), p.end(), kKanarie);
                    e = f.be->ProcessingBM_I2_RGB_I2(&m, &aus.bild);
                    for (const auto& p : aus.p)
                        kanarieDa = kanarieDa || std::count(p.begin(), p.end(), kKanarie) > 0;
                    if (mehr != 0) {
                        EXPECT_EQ(std::size_t(std::count(aus.p[0].begin(), aus.p[0].end(), kKanarie)), n);
                    }
                } else {
                    // Two canaries: a sample the run left keeps either.
                    std::vector<uint8_t> bytes[2];
                    for (const uint8_t k : {uint8_t(0xa5), uint8_t(0x5a)}) {
                        f.Bild();
                        Rgb8 aus(rows, cols);
                        std::fill(aus.pixel.begin(), aus.pixel.end(), k);
                        e = fall.weg == kRgb8  ? f.be->ProcessingBM_I2_RGB_CI1(&m, &aus.bild)
                            : fall.weg == kFast ? f.be->ProcessingFast(&m, &aus.bild)
                                                : f.be->ProcessingFastBM_I1(&m8, &aus.bild);
                        if (mehr != 0) {
                            EXPECT_EQ(aus.pixel, std::vector<uint8_t>(3 * n, k));
                        }
                        bytes[k == 0x5a] = aus.pixel;
                    }
                    kanarieDa = bytes[0] != bytes[1];
                }
                if (mehr == 0) {
                    EXPECT_EQ(e, 0);
                    EXPECT_FALSE(kanarieDa);
                } else {
                    EXPECT_EQ(e, 3);
                    EXPECT_EQ(f.Letzter(), (std::array<int, 5>{41, 0, 0, 0, 3}));
                }
            }
        }
}

// The scan writes an output of the size the frames assemble to; any other
// output would come back partly or wholly unwritten, or filled from the
// scratch of another size, under a success. It is refused before a stage
// runs, with the frames' size in the log's size record.
TEST(Processing, AScanRefusesAnOutputNotOfTheScansSize)
{
    constexpr int R = 16, C = 24;
    std::vector<testsupport::Image> bilder;
    for (int i = 0; i < 4; ++i)
        bilder.push_back(testsupport::Noisy(R, C, 3000 + 500 * i, 400, uint32_t(i + 1)));
    CI2Matrix frames[4];
    for (int i = 0; i < 4; ++i)
        frames[i] = Sicht(bilder[std::size_t(i)]);
    constexpr uint16_t kKanarie = 0xa5a5;
    for (int sets : {1, 4})
        for (int flag : {0, 1}) {
            Fassade f(sets);
            const int raster[3] = {2, 2, 0};
            f.be->SetzePrmWerte(11000, raster, nullptr);
            f.Liste(10000, {{32, 0, 15002, 0}, {33, 0, 15002, 0}, {34, 0, 15002, 0}, {35, 0, 15002, 0}});
            const int g[2] = {R, C};
            int s[2] = {0, 0};
            ASSERT_EQ(f.be->ScanBildGroesse(g, s), 0);
            ASSERT_EQ(s[0], 2 * (R / 2 + 1));
            const std::array<int, 2> groessen[] = {{s[0], s[1]}, {s[0], s[1] + 2}, {s[0] - 2, s[1]}, {R, C},
                                                   {2 * s[0], 2 * s[1]}};
            for (const auto& z : groessen) {
                SCOPED_TRACE(testing::Message() << sets << " sets, flag " << flag << ", output " << z[0] << " x "
                                                << z[1]);
                Ebenen aus(z[0], z[1]);
                for (auto& p : aus.p)
                    std::fill(p.begin(), p.end(), kKanarie);
                f.Bild();
                const int e = f.be->ProcessingScan(4, frames, &aus.bild, flag);
                std::size_t kanarie = 0;
                for (const auto& p : aus.p)
                    kanarie += std::size_t(std::count(p.begin(), p.end(), kKanarie));
                if (z[0] == s[0] && z[1] == s[1]) {
                    EXPECT_EQ(e, 0);
                    EXPECT_EQ(kanarie, 0u);
                } else {
                    EXPECT_EQ(e, 3);
                    EXPECT_EQ(f.Letzter(), (std::array<int, 5>{41, 0, 0, 0, 3}));
                    EXPECT_EQ(kanarie, 3 * std::size_t(z[0]) * std::size_t(z[1]));
                }
            }
        }
}

// A list's argument goes to the worker facades as an algorithm number; one
// near the smallest int overflowed their number tests (signed arithmetic,
// which the sanitizers stop at). Any int is an answer, the same on sets.
TEST(Processing, ExtremeListArgumentsAreAlgorithmNumbersLikeAnyOther)
{
    constexpr int R = 32, C = 32;
    const fixtures::ColourScene szene = fixtures::MakeColourScene(R, C);
    for (const int a : {-2147483647 - 1, -2147483647, 2147483647}) {
        int code = -1;
        std::vector<uint16_t> erwartet[3];
        for (int sets : {1, 4}) {
            SCOPED_TRACE(testing::Message() << "argument " << a << ", " << sets << " sets");
            Fassade f(sets);
            f.Liste(2000, {{8, 0, a, 0}});
            Ebenen bild(R, C);
            for (int k = 0; k < 3; ++k)
                bild.p[k] = szene.planes[k];
            const int e = f.be->ProcessingRGB_I2(&bild.bild);
            if (sets == 1) {
                code = e;
                for (int k = 0; k < 3; ++k)
                    erwartet[k] = bild.p[k];
            }
            EXPECT_EQ(e, code);
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(bild.p[k], erwartet[k]);
        }
    }
}

// A RivaVerez variant runs only on a region of the mosaic that holds its
// border; on a mosaic too small for it (or with an argument whose border is
// the wide default) the stage refuses with 3 whatever output it is given.
// Its border strips must also fit: a strip wider than the output, or one
// whose margin reaches a whole mosaic beyond an edge, makes the variant
// fail (4). The size service named a size there all the same, which the
// development then refused. It names a size only where the development
// takes it, and refuses the others with 3, the caller's record kept: the
// same for every function, phase and set count.
TEST(Processing, TheSizeServiceNamesNoSizeTheRivaVerezDemosaicingRefuses)
{
    struct Fall {
        int fkt, argument, R, C;
    };
    const Fall faelle[] = {
        {20, -1, 60, 30},   {20, 3009, 64, 96},  {21, 3015, 24, 40}, {21, -1, 64, 96},   {23, 3014, 18, 40},
        {23, 3014, 64, 96}, {24, 3015, 16, 28},  {24, 3015, 64, 96}, {25, 3003, 64, 192}, {25, -1, 64, 192},
        {26, -1, 60, 30},   {26, 3015, 64, 192}, {90, 3003, 64, 144}, {90, -1, 30, 62},  {91, 3015, 40, 80},
        {91, 3015, 64, 144}, {58, -1, 18, 44},   {58, 3002, 18, 44}, {58, 3002, 64, 96}, {59, 3009, 22, 26},
        {59, 3009, 64, 96},
        // Regions that hold the border but whose border strips do not fit
        // the output the size rule gives.
        {20, 3009, 20, 40}, {26, 3010, 60, 30}, {25, 3003, 20, 80}, {90, 3003, 20, 60}, {23, 3014, 20, 20},
    };
    int benannt = 0, verweigert = 0;
    for (const Fall& fall : faelle)
        for (int phase = 0; phase < 4; ++phase)
            for (int sets : {1, 4}) {
                SCOPED_TRACE(testing::Message() << "function " << fall.fkt << ", argument " << fall.argument << ", "
                                                << fall.R << " x " << fall.C << ", phase " << phase << ", " << sets
                                                << " sets");
                const bool acht = fall.fkt == 58 || fall.fkt == 59;
                const fixtures::ColourScene szene = fixtures::MakeColourScene(fall.R, fall.C);
                std::vector<uint16_t> mosaik = fixtures::BayerMosaic(szene, phase);
                CI2Matrix m{fall.R, fall.C, mosaik.data()};
                Fassade f(sets);
                f.Auswahl(acht ? std::initializer_list<int>{2, 6} : std::initializer_list<int>{6, 7});
                f.Liste(acht ? 13000 : 3000, {{fall.fkt, 0, fall.argument, 0}});
                CI2Matrix frage{-5, -5, nullptr};
                const int z = f.be->DemosaikZielGroesse(&m, &frage, phase);
                ASSERT_TRUE(z == 0 || z == 3) << z;
                // Refused: the record is kept, and the development refuses
                // the size the function's size rule gives.
                int rows = frage.rows, cols = frage.columns;
                if (z != 0) {
                    const auto regel = RegelGroesse(f, frage, fall.fkt, fall.R, fall.C, phase);
                    rows = (fall.fkt == 21 || fall.fkt == 24 || fall.fkt == 26 || fall.fkt == 59 || fall.fkt == 91 ? 2 : 1) *
                           fall.R;
                    cols = regel.second & ~1;
                }
                ++(z == 0 ? benannt : verweigert);
                if (rows <= 0 || cols <= 0)
                    continue;
                int inOut[11] = {0, 0, 16383, phase, 0, 0, 0, 0, 0, 0, 0};
                f.be->SetzePrmWerte(6000, inOut, nullptr);
                int e = 0;
                bool kanarieDa = false;
                if (acht) {
                    Rgb8 aus(rows, cols);
                    std::fill(aus.pixel.begin(), aus.pixel.end(), uint8_t(0xa5));
                    e = f.be->ProcessingBM_I2_RGB_CI1(&m, &aus.bild);
                } else {
                    std::tie(e, kanarieDa) = InEbenenMitKanarie(f, m, rows, cols);
                }
                // Where the service refuses, the development refuses too: 3
                // for a region too small for the border, 4 for border strips
                // that do not fit.
                if (z == 0) {
                    EXPECT_EQ(e, 0);
                    EXPECT_FALSE(kanarieDa);
                } else {
                    EXPECT_TRUE(e == 3 || e == 4) << e;
                }
            }
    // The table holds both kinds of mosaic.
    EXPECT_GT(benannt, 0);
    EXPECT_GT(verweigert, 0);
}

// Mosaic widths near the largest int: the region and border arithmetic of
// the RivaVerez functions wrapped (the sanitizer build stopped). The service
// names a size only where every coordinate fits and otherwise refuses with
// 3, the caller's record kept; it needs no samples to answer.
TEST(Processing, TheSizeServiceRefusesMosaicWidthsNearTheLargestInt)
{
    const std::pair<int, int> faelle[] = {{20, 3009}, {21, 3015}, {23, 3014}, {24, 3015}, {25, 3003},
                                          {26, 3015}, {90, 3003}, {91, 3015}, {58, 3002}, {59, 3009}};
    for (const auto& [fkt, argument] : faelle)
        for (const int C : {2147483647, 2147483646, 2147483600, 2147483647 - 64})
            for (const int phase : {0, 3}) {
                SCOPED_TRACE(testing::Message() << "function " << fkt << ", " << C << " columns, phase " << phase);
                const bool acht = fkt == 58 || fkt == 59;
                CI2Matrix m{64, C, nullptr};
                Fassade f;
                f.Auswahl(acht ? std::initializer_list<int>{2, 6} : std::initializer_list<int>{6, 7});
                f.Liste(acht ? 13000 : 3000, {{fkt, 0, argument, 0}});
                CI2Matrix frage{-5, -5, nullptr};
                const int z = f.be->DemosaikZielGroesse(&m, &frage, phase);
                EXPECT_TRUE(z == 0 || z == 3) << z;
                if (z != 0) {
                    EXPECT_EQ(frage.rows, -5);
                    EXPECT_EQ(frage.columns, -5);
                } else {
                    EXPECT_GT(frage.rows, 0);
                    EXPECT_GT(frage.columns, 0);
                }
            }
}

// The size the facade names for a reducing demosaicing is one it develops,
// in every Bayer phase: in phases 1 and 3 it named an odd column count (or
// one the variant does not write) and in phases 2 and 3 a row short of the
// mosaic's, both refused with 3 by the size check of the development.
TEST(Processing, TheNamedSizeOfAReducingDemosaicingDevelopsInEveryPhase)
{
    constexpr int R = 64, C = 96;
    const fixtures::ColourScene szene = fixtures::MakeColourScene(R, C);
    constexpr uint16_t kKanarie = 0xa5a5;
    for (const auto& [fkt, argument] : {std::pair{20, 3009}, std::pair{21, 3015}, std::pair{23, 3014},
                                        std::pair{58, 3002}, std::pair{59, 3009}}) {
        const bool acht = fkt == 58 || fkt == 59;
        for (int phase = 0; phase < 4; ++phase) {
            SCOPED_TRACE(testing::Message() << "function " << fkt << ", phase " << phase);
            std::vector<uint16_t> mosaik = fixtures::BayerMosaic(szene, phase);
            CI2Matrix m{R, C, mosaik.data()};
            Fassade f;
            f.Auswahl(acht ? std::initializer_list<int>{2, 6} : std::initializer_list<int>{6, 7});
            f.Liste(acht ? 13000 : 3000, {{fkt, 0, argument, 0}});
            CI2Matrix frage{0, 0, nullptr};
            ASSERT_EQ(f.be->DemosaikZielGroesse(&m, &frage, phase), 0);
            int inOut[11] = {0, 0, 16383, phase, 0, 0, 0, 0, 0, 0, 0};
            f.be->SetzePrmWerte(6000, inOut, nullptr);
            if (acht) {
                Rgb8 aus(frage.rows, frage.columns);
                std::fill(aus.pixel.begin(), aus.pixel.end(), uint8_t(0xa5));
                EXPECT_EQ(f.be->ProcessingBM_I2_RGB_CI1(&m, &aus.bild), 0);
            } else {
                Ebenen aus(frage.rows, frage.columns);
                for (auto& p : aus.p)
                    std::fill(p.begin(), p.end(), kKanarie);
                EXPECT_EQ(f.be->ProcessingBM_I2_RGB_I2(&m, &aus.bild), 0);
                for (const auto& p : aus.p)
                    EXPECT_EQ(std::count(p.begin(), p.end(), kKanarie), 0);
            }
        }
    }
}

// A subsampling demosaicing (16 halves, 27 quarters) takes only the output
// whose rows and columns are an exact part of the mosaic's, and the entry
// points take only even sizes: where the mosaic's part is odd, no output
// develops. The size service named the part with its lowest bit dropped all
// the same, which the size check then refused with 3. It names a size only
// where the development takes it, and refuses the others with 3, the
// caller's record kept.
TEST(Processing, TheSizeServiceNamesNoSizeTheSubsamplingDemosaicingRefuses)
{
    struct Fall {
        int fkt, R, C;
        bool benannt;
    };
    const Fall faelle[] = {
        {16, 44, 52, true},   {16, 46, 52, false},  {16, 44, 54, false}, {16, 46, 54, false},
        {16, 1000, 800, true}, {16, 1002, 806, false}, {16, 4, 4, true},  {16, 2, 4, false},
        {27, 48, 64, true},   {27, 40, 72, true},   {27, 44, 64, false}, {27, 48, 66, false},
        {27, 8, 8, true},     {27, 4, 8, false},
    };
    for (const Fall& fall : faelle)
        for (int phase : {0, 3})
            for (int sets : {1, 4}) {
                SCOPED_TRACE(testing::Message() << "function " << fall.fkt << ", " << fall.R << " x " << fall.C
                                                << ", phase " << phase << ", " << sets << " sets");
                const fixtures::ColourScene szene = fixtures::MakeColourScene(fall.R, fall.C);
                std::vector<uint16_t> mosaik = fixtures::BayerMosaic(szene, phase);
                CI2Matrix m{fall.R, fall.C, mosaik.data()};
                Fassade f(sets);
                f.Auswahl({6, 7});
                f.Liste(3000, {{fall.fkt, 0, -1, 0}});
                CI2Matrix frage{-5, -5, nullptr};
                const int z = f.be->DemosaikZielGroesse(&m, &frage, phase);
                EXPECT_EQ(z, fall.benannt ? 0 : 3);
                // Refused: the record is kept, and the development refuses
                // the size the function's size rule gives.
                int rows = frage.rows, cols = frage.columns;
                if (z != 0)
                    std::tie(rows, cols) = RegelGroesse(f, frage, fall.fkt, fall.R, fall.C, phase);
                if (rows <= 0 || cols <= 0)
                    continue;
                int inOut[11] = {0, 0, 16383, phase, 0, 0, 0, 0, 0, 0, 0};
                f.be->SetzePrmWerte(6000, inOut, nullptr);
                const auto [e, kanarieDa] = InEbenenMitKanarie(f, m, rows, cols);
                if (z == 0) {
                    EXPECT_EQ(e, 0);
                    EXPECT_FALSE(kanarieDa);
                } else {
                    EXPECT_EQ(e, 3);
                }
            }
}

namespace {

// An 8-bit RGB record with exactly the bytes its layout takes (two a pixel
// for packed 4:2:2, else three or four), followed in the same buffer by
// guard bytes that no writer may reach.
struct Aufnahme {
    static constexpr std::size_t kWache = 96;
    std::vector<uint8_t> puffer;
    std::size_t bytes;
    C3I1Matrix bild;

    Aufnahme(int rows, int columns, int format, int alpha)
        : bytes(std::size_t(rows) * std::size_t(columns) * (format == 11 ? 2 : alpha > 0 ? 4 : 3))
    {
        puffer.assign(bytes + kWache, 0xa5);
        bild.rows = rows;
        bild.columns = columns;
        bild.farbFormat = format;
        bild.alphaZustand = alpha;
        bild.data = puffer.data();
    }
    bool WacheHeil() const
    {
        return std::all_of(puffer.begin() + std::ptrdiff_t(bytes), puffer.end(), [](uint8_t b) { return b == 0xa5; });
    }
    // Black as the record lays it out after the run.
    bool Schwarz() const
    {
        const std::size_t n = std::size_t(bild.rows) * std::size_t(bild.columns);
        for (std::size_t i = 0; i < n; ++i) {
            if (bild.farbFormat == 11) {
                if (puffer[2 * i] != 128 || puffer[2 * i + 1] != 0)
                    return false;
                continue;
            }
            const std::size_t w = bild.alphaZustand == 2 ? 4 : 3;
            const uint8_t chroma = bild.farbFormat == 10 ? 128 : 0;
            const uint8_t* p = &puffer[w * i];
            if (p[0] != chroma || p[1] != 0 || p[2] != chroma || (w == 4 && p[3] != 255))
                return false;
        }
        return true;
    }
};

} // namespace

// Every entry point into 8-bit RGB and every stage that writes such a record
// keeps to the record's layout: packed 4:2:2 holds two bytes a pixel, which
// none of the stages writes, so it is refused and comes back black in its
// own layout; the three-byte formats develop (or, below the pipeline's
// border, come back black) in every alpha state.
TEST(Processing, EightBitRecordsAreWrittenInTheirOwnLayout)
{
    enum Weg { Voll, Schnell, Ton, Zoom, NurListe, ZoomEingang };
    const struct {
        const char* name;
        Weg weg;
        int fkt;   // the one-pass demosaicing
        int rows, cols;
    } faelle[] = {
        {"37", Voll, 37, 16, 16},           {"97", Voll, 97, 16, 16},
        {"37 below its border", Voll, 37, 6, 6}, {"fast 37", Schnell, 37, 16, 16},
        {"tone mapping 77", Ton, 37, 16, 16}, {"zoom 102", Zoom, 37, 16, 16},
        {"ProcessingA 77", NurListe, 37, 16, 16}, {"zoom entry point", ZoomEingang, 37, 16, 16},
    };
    for (const auto& c : faelle)
        for (const int format : {0, 1, 10, 11})
            for (const int alpha : {0, 1, 2})
                for (const int sets : {1, 4}) {
                    SCOPED_TRACE(testing::Message() << c.name << ", format " << format << ", alpha " << alpha << ", "
                                                    << sets << " sets");
                    Standard f(sets);
                    f.Liste(13000, {{c.fkt, 0, 208, 0}});
                    if (c.weg == Ton || c.weg == NurListe)
                        f.Liste(2001, {{77, 0, 0, 0}});
                    if (c.weg == Zoom)
                        f.Liste(2001, {{102, 0, 0, 0}});
                    testsupport::Image bild = testsupport::Noisy(c.rows, c.cols, 3000, 900, 3);
                    CI2Matrix m = Sicht(bild);
                    const int faktor = c.weg == Zoom || c.weg == ZoomEingang ? 2 : 1;
                    Aufnahme aus(c.rows * faktor, c.cols * faktor, format, alpha);
                    Aufnahme ein(c.rows, c.cols, format, alpha);
                    std::fill(ein.puffer.begin(), ein.puffer.begin() + std::ptrdiff_t(ein.bytes), 0x40);
                    int e = 0;
                    switch (c.weg) {
                    case Schnell: e = f.be->ProcessingFast(&m, &aus.bild); break;
                    case NurListe: e = f.be->ProcessingA_RGB_CI1(&ein.bild, &aus.bild); break;
                    case ZoomEingang: e = f.be->ProcessingZoomRGB_CI1(&ein.bild, &aus.bild); break;
                    default: e = f.be->ProcessingBM_I2_RGB_CI1(&m, &aus.bild); break;
                    }
                    EXPECT_TRUE(aus.WacheHeil());
                    EXPECT_TRUE(ein.WacheHeil());
                    if (format == 11) {
                        EXPECT_NE(e, 0);
                        EXPECT_TRUE(aus.Schwarz());
                    } else if (c.rows < 8) {
                        EXPECT_NE(e, 0);
                        EXPECT_TRUE(aus.Schwarz());
                    }
                }
}

namespace {

// The entry points of whole developments, into the output kind each takes.
enum Ziel { NachCI1_16, NachCI1_8, NachEbenen16, NachEbenen8, SchnellCI1 };

struct Entwicklung {
    Fassade f;
    Ziel ziel;
    Rgb8 acht;
    Ebenen ebenen;
    std::vector<uint8_t> mosaik8;
    // The allocation of the entry point that fails; none when negative.
    long fehler = -1;

    // A one-pass function (36 and above) develops by the 8-bit list 13000
    // into 8-bit RGB; the others by 3000 into planes, then by 57.
    Entwicklung(Ziel z, int rows, int cols, std::array<int, 4> demosaik)
        : ziel(z), acht(rows, cols), ebenen(rows, cols)
    {
        const bool achtBit = demosaik[0] >= 36;
        f.Auswahl(achtBit ? std::initializer_list<int>{2, 6} : std::initializer_list<int>{6, 7});
        f.Liste(achtBit ? 13000 : 3000, {demosaik});
        f.Liste(14000, {{57, 0, 0, 0}});
        f.Liste(1001, {{56, 0, 0, 0}});
    }

    int Lauf(testsupport::Image& bild, int phase)
    {
        int inOut[11] = {0, 0, 16383, phase, 0, 0, 0, 0, 0, 0, 0};
        f.be->SetzePrmWerte(6000, inOut, nullptr);
        CI2Matrix m = Sicht(bild);
        mosaik8.resize(bild.samples.size());
        for (std::size_t k = 0; k < mosaik8.size(); ++k)
            mosaik8[k] = uint8_t(bild.samples[k] >> 6);
        CI1Matrix m8{bild.rows, bild.columns, mosaik8.data()};
        const speicherfehler::Scharf scharf(fehler);
        switch (ziel) {
        case NachCI1_16: return f.be->ProcessingBM_I2_RGB_CI1(&m, &acht.bild);
        case NachCI1_8: return f.be->ProcessingBM_I1_RGB_CI1(&m8, &acht.bild);
        case NachEbenen16: return f.be->ProcessingBM_I2_RGB_I2(&m, &ebenen.bild);
        case NachEbenen8: return f.be->ProcessingBM_I1_RGB_I2(&m8, &ebenen.bild);
        case SchnellCI1: return f.be->ProcessingFast(&m, &acht.bild);
        }
        return -1;
    }

    bool Ebenenziel() const { return ziel == NachEbenen16 || ziel == NachEbenen8; }

    // Every sample of the output v (8-bit RGB bytes, or plane samples).
    bool Alle(int v) const
    {
        if (Ebenenziel())
            return std::all_of(std::begin(ebenen.p), std::end(ebenen.p), [&](const std::vector<uint16_t>& p) {
                return std::all_of(p.begin(), p.end(), [&](uint16_t s) { return s == v; });
            });
        return std::all_of(acht.pixel.begin(), acht.pixel.end(), [&](uint8_t b) { return b == v; });
    }
    bool Schwarz() const { return Alle(0); }
};

} // namespace

// A frame that a stage refuses comes back black, on the facade in use too:
// the output would otherwise hold the frame before it. The general
// demosaicing refuses its algorithm 2133 on this frame.
TEST(Processing, ARefusedFrameComesBackBlackNotTheFrameBefore)
{
    for (const Ziel ziel : {NachCI1_16, NachCI1_8, NachEbenen16, NachEbenen8})
        for (const int sets : {1, 4}) {
            SCOPED_TRACE(testing::Message() << "target " << ziel << ", " << sets << " sets");
            Entwicklung x(ziel, 52, 82, {0, 0, 2015, 0});
            x.f.Sets(sets);
            testsupport::Image erst = testsupport::Noisy(52, 82, 3000, 900, 3);
            ASSERT_EQ(x.Lauf(erst, 0), 0);
            ASSERT_FALSE(x.Schwarz());
            x.f.Liste(3000, {{0, 0, 2133, 0}});
            testsupport::Image dann = testsupport::Noisy(52, 82, 9000, 900, 4);
            EXPECT_NE(x.Lauf(dann, 1), 0);
            EXPECT_TRUE(x.Schwarz());
        }
}

// When one allocation fails part way through a development, the entry point
// answers a code and leaves its output black, or, when it could go on
// without that allocation, develops the frame as it would have.
TEST(Processing, AFailedAllocationLeavesNoExceptionAndABlackOutput)
{
    const struct {
        const char* name;
        Ziel ziel;
        std::array<int, 4> demosaik;
    } faelle[] = {
        {"16-bit into 8-bit RGB", NachCI1_16, {37, 0, 208, 0}},
        {"8-bit into 8-bit RGB", NachCI1_8, {37, 0, 208, 0}},
        {"fast", SchnellCI1, {37, 0, 208, 0}},
        {"16-bit into planes", NachEbenen16, {0, 0, 2015, 0}},
        {"8-bit into planes", NachEbenen8, {0, 0, 2015, 0}},
    };
    for (const auto& c : faelle)
        for (const int sets : {1, 3}) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << sets << " sets");
            testsupport::Image bild = testsupport::Noisy(32, 48, 3000, 900, 3);
            long zahl = 0;
            std::vector<uint8_t> acht;
            Ebenen ebenen(32, 48);
            {
                Entwicklung x(c.ziel, 32, 48, c.demosaik);
                x.f.Sets(sets);
                x.fehler = 1L << 40;
                ASSERT_EQ(x.Lauf(bild, 0), 0);
                zahl = speicherfehler::Gezaehlt();
                acht = x.acht.pixel;
                ebenen = x.ebenen;
            }
            ASSERT_GT(zahl, 0);
            int schwarz = 0, geworfen = 0;
            // Every eleventh allocation, from the first on: each pass fails
            // at another place of the run.
            for (long k = 0; k < zahl; k += 11) {
                SCOPED_TRACE(testing::Message() << "allocation " << k << " of " << zahl);
                Entwicklung x(c.ziel, 32, 48, c.demosaik);
                x.f.Sets(sets);
                std::fill(x.acht.pixel.begin(), x.acht.pixel.end(), uint8_t(0x77));
                for (auto& p : x.ebenen.p)
                    std::fill(p.begin(), p.end(), uint16_t(0x7777));
                x.fehler = k;
                int e = 0;
                try {
                    e = x.Lauf(bild, 0);
                } catch (...) {
                    ++geworfen;
                    continue;
                }
                // A failure its checks meet leaves the output as it came.
                if (e != 0) {
                    ++schwarz;
                    EXPECT_TRUE(x.Schwarz() || x.Alle(x.Ebenenziel() ? 0x7777 : 0x77)) << "code " << e;
                } else if (x.Ebenenziel()) {
                    EXPECT_TRUE(x.ebenen == ebenen);
                } else {
                    EXPECT_EQ(x.acht.pixel, acht);
                }
            }
            EXPECT_EQ(geworfen, 0) << "of " << zahl << " allocations";
            EXPECT_GT(schwarz, 0);
        }
}
