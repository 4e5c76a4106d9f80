#include "BildEntwicklungInterface1.h"
#include "RalixInterpolationsInterface1.h"
#include "RalixPiezoScanKalibrierungsInterface1.h"
#include "StufenTestHilfe.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using BE = BildEntwicklungInterface1;

// The four scan planes of a facade, red, green (red rows), second green and
// blue, of rows x columns.
struct ScanPlanes {
    testsupport::Image r, g, b;

    ScanPlanes(BE& be, int rows, int cols, uint16_t wert = 0) : r(rows, cols, wert), g(rows, cols, wert), b(rows, cols, wert)
    {
        be.ScanEbene0 = r.view();
        be.ScanEbene1 = g.view();
        be.ScanEbene2 = b.view();
        EXPECT_EQ(0, be.ScanHilfsbild.Bereitstellen(rows, cols));
        std::fill_n(be.ScanHilfsbild.bild.data, be.ScanHilfsbild.bild.Pixels(), wert);
    }
};

struct Frames {
    std::vector<testsupport::Image> bilder;
    std::vector<CI2Matrix> sichten;

    void Setzen(BE& be)
    {
        sichten.clear();
        for (auto& b : bilder)
            sichten.push_back(b.view());
        be.ScanBilder = sichten.data();
        be.ScanAnzahl = int(sichten.size());
    }
};

void Raster(BE& be, int proSpalte, int proZeile, int umgekehrt)
{
    be.ScanInOut[0] = proSpalte;
    be.ScanInOut[1] = proZeile;
    be.ScanInOut[2] = umgekehrt;
    be.BildInOutInt[3] = 0;
}

TEST(ScanStufen, WithoutFramesTheAssemblyOnlyClearsThePlanes)
{
    std::unique_ptr<BE> be(ErzeugeBildEntwicklungInterface1(0));
    ScanPlanes p(*be, 6, 6, 55);
    Raster(*be, 2, 2, 0);
    be->ScanAnzahl = 0;
    EXPECT_EQ(0, be->ProcessingBMV_RGGB_ScanAssemble(-1));
    for (const testsupport::Image* b : {&p.r, &p.g, &p.b})
        EXPECT_EQ(std::vector<uint16_t>(36, 0), b->samples);
    EXPECT_EQ(std::vector<uint16_t>(36, 0),
              std::vector<uint16_t>(be->ScanHilfsbild.bild.data, be->ScanHilfsbild.bild.data + 36));
    EXPECT_EQ(0, be->Zeitprotokoll->Size());
}

// Each frame is one 2 x 2 cell whose red sample names the frame; it lands at
// the frame's raster origin. Reverse order visits the in-order positions
// backwards, also on a grid that is not square; the labels count the frames.
TEST(ScanStufen, FramesLandAtTheirGridOriginsInEitherOrder)
{
    const struct {
        int proSpalte, proZeile, umgekehrt;
        std::vector<std::pair<int, int>> ursprung;  // (x0, y0) of frame i
    } faelle[] = {
        {2, 2, 0, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
        {2, 2, 1, {{1, 1}, {0, 1}, {1, 0}, {0, 0}}},
        {3, 2, 0, {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}, {1, 2}}},
        {3, 2, 1, {{1, 2}, {0, 2}, {1, 1}, {0, 1}, {1, 0}, {0, 0}}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::to_string(f.proSpalte) + " x " + std::to_string(f.proZeile) + ", order " +
                     std::to_string(f.umgekehrt));
        std::unique_ptr<BE> be(ErzeugeBildEntwicklungInterface1(0));
        ScanPlanes p(*be, 8, 8);
        Raster(*be, f.proSpalte, f.proZeile, f.umgekehrt);
        Frames fr;
        for (std::size_t i = 0; i < f.ursprung.size(); ++i)
            fr.bilder.emplace_back(2, 2, uint16_t(10 * (i + 1)));
        fr.Setzen(*be);
        EXPECT_EQ(0, be->ProcessingBMV_RGGB_ScanAssemble(15002));
        for (std::size_t i = 0; i < f.ursprung.size(); ++i)
            EXPECT_EQ(10 * (i + 1), p.r.at(f.ursprung[i].second, f.ursprung[i].first)) << "frame " << i;
        std::vector<int> ids;
        for (int i = 0; i < be->Zeitprotokoll->Size(); ++i) {
            EXPECT_EQ(std::string("ProcessingBMV_RGGB_ScanAssemble"), be->Zeitprotokoll->label[i]);
            ids.push_back(be->Zeitprotokoll->id[i]);
        }
        std::vector<int> erwartet;
        for (std::size_t i = 0; i < f.ursprung.size(); ++i)
            erwartet.push_back(int(i) + 1);
        EXPECT_EQ(erwartet, ids);
    }
}

// Four frames of a colour scene, each sampled with the sensor shifted by its
// origin: the assembly gives back the scene's four colour planes wherever
// the frames reach.
TEST(ScanStufen, FourShiftedFramesGiveBackTheScenesColourPlanes)
{
    const int H = 12, W = 14;
    testsupport::Image szene[4] = {testsupport::Noisy(H, W, 1000, 900, 1), testsupport::Noisy(H, W, 2000, 900, 2),
                                   testsupport::Noisy(H, W, 2100, 900, 3), testsupport::Noisy(H, W, 3000, 900, 4)};
    std::unique_ptr<BE> be(ErzeugeBildEntwicklungInterface1(0));
    ScanPlanes p(*be, H, W);
    Raster(*be, 2, 2, 0);
    Frames fr;
    for (int i = 0; i < 4; ++i) {
        const int x0 = i % 2, y0 = i / 2;
        testsupport::Image s(H - 2, W - 2);
        for (int y = 0; y < H - 2; ++y)
            for (int x = 0; x < W - 2; ++x)
                s.at(y, x) = szene[(y % 2) * 2 + (x % 2)].at(y + y0, x + x0);
        fr.bilder.push_back(s);
    }
    fr.Setzen(*be);
    ASSERT_EQ(0, be->ProcessingBMV_RGGB_ScanAssemble(-1));
    // Phase 0: red at (0, 0), green of the red rows at (0, 1), the second
    // green at (1, 0), blue at (1, 1) of every cell.
    const CI2Matrix ebenen[4] = {p.r.view(), p.g.view(), be->ScanHilfsbild.bild, p.b.view()};
    for (int k = 0; k < 4; ++k) {
        const int dy = k / 2, dx = k % 2;
        int verglichen = 0;
        for (int y = dy; y <= H - 3 + dy; ++y)
            for (int x = dx; x <= W - 3 + dx; ++x) {
                ASSERT_EQ(szene[k].at(y, x), ebenen[k].data[y * W + x]) << "plane " << k << " at " << y << ", " << x;
                ++verglichen;
            }
        EXPECT_EQ((H - 2) * (W - 2), verglichen);
    }
}

// The scan facade refusing one frame: 1, and the other frames are still
// inserted.
struct Verweigernd : RalixPiezoScanKalibrierungsInterface1 {
    Verweigernd() : RalixPiezoScanKalibrierungsInterface1(ErzeugeRalixInterpolationsInterface1(65535), true) {}
    const CI2Matrix* verweigert = nullptr;
    int EinsetzenVierEbenen(int nummer, int phase, const ScanRaster* raster, const CI2Matrix* S, CI2Matrix* R,
                            CI2Matrix* Gz, CI2Matrix* Gs, CI2Matrix* B) override
    {
        if (S == verweigert)
            return 1;
        return RalixPiezoScanKalibrierungsInterface1::EinsetzenVierEbenen(nummer, phase, raster, S, R, Gz, Gs, B);
    }
};

TEST(ScanStufen, RefusedFrameGivesOneAndTheOthersAreStillInserted)
{
    std::unique_ptr<BE> be(ErzeugeBildEntwicklungInterface1(0));
    auto* v = new Verweigernd;
    be->ScanKalibrierung.reset(v);
    ScanPlanes p(*be, 4, 4);
    Raster(*be, 2, 2, 0);
    Frames fr;
    for (int i = 0; i < 4; ++i)
        fr.bilder.emplace_back(2, 2, uint16_t(10 * (i + 1)));
    fr.Setzen(*be);
    v->verweigert = &fr.sichten[1];
    EXPECT_EQ(1, be->ProcessingBMV_RGGB_ScanAssemble(-1));
    EXPECT_EQ(10, p.r.at(0, 0));
    EXPECT_EQ(0, p.r.at(0, 1));
    EXPECT_EQ(30, p.r.at(1, 0));
    EXPECT_EQ(40, p.r.at(1, 1));
    EXPECT_EQ(4, be->Zeitprotokoll->Size());
}

// An empty grid would divide by 0 and place nothing: every scan stage
// refuses it with 1 and leaves the planes alone.
TEST(ScanStufen, EmptyGridIsRefused)
{
    using Stufe = int (BE::*)(int);
    const Stufe stufen[] = {&BE::ProcessingBMV_RGGB_ScanAssemble, &BE::ProcessingRGGB_ScanComplete,
                            &BE::ProcessingRGGB_ScanBalance, &BE::ProcessingRGGB_RGB_ScanOut};
    std::unique_ptr<BE> be(ErzeugeBildEntwicklungInterface1(0));
    ScanPlanes p(*be, 4, 4, 9);
    Frames fr;
    fr.bilder.emplace_back(2, 2, uint16_t(100));
    fr.Setzen(*be);
    for (auto [a, b] : {std::pair{0, 2}, std::pair{2, 0}, std::pair{-1, 2}})
        for (Stufe s : stufen) {
            Raster(*be, a, b, 0);
            EXPECT_EQ(1, (be.get()->*s)(-1));
            EXPECT_EQ(std::vector<uint16_t>(16, 9), p.r.samples);
        }
    EXPECT_EQ(0, be->Zeitprotokoll->Size());
}

// The steps after the assembly label their one entry and turn the scan
// facade's refusal into 1.
TEST(ScanStufen, LaterStepsLogTheirLabel)
{
    const struct {
        int (BE::*stufe)(int);
        const char* label;
    } stufen[] = {{&BE::ProcessingRGGB_ScanComplete, "ProcessingRGGB_ScanComplete"},
                  {&BE::ProcessingRGGB_ScanBalance, "ProcessingRGGB_ScanBalance"},
                  {&BE::ProcessingRGGB_RGB_ScanOut, "ProcessingRGGB_RGB_ScanOut"}};
    for (const auto& s : stufen) {
        std::unique_ptr<BE> be(ErzeugeBildEntwicklungInterface1(0));
        ScanPlanes p(*be, 8, 8, 500);
        Raster(*be, 2, 2, 0);
        be->BildInOutInt[0] = 0;
        be->BildInOutInt[2] = 4095;
        EXPECT_EQ(0, (be.get()->*s.stufe)(-1)) << s.label;
        ASSERT_EQ(1, be->Zeitprotokoll->Size());
        EXPECT_EQ(1, be->Zeitprotokoll->id[0]);
        EXPECT_EQ(std::string(s.label), be->Zeitprotokoll->label[0]);
    }
    // A pattern of 49 positions, more than the balance handles.
    std::unique_ptr<BE> be(ErzeugeBildEntwicklungInterface1(0));
    ScanPlanes p(*be, 14, 14, 500);
    Raster(*be, 7, 7, 0);
    be->BildInOutInt[2] = 4095;
    EXPECT_EQ(1, be->ProcessingRGGB_ScanBalance(-1));
    EXPECT_EQ(1, be->Zeitprotokoll->Size());
}

}  // namespace
