// One facade kept over a camera's frames: each frame is described anew in
// block 6000 and must develop as it would on a fresh facade, on one worker
// set or on several, and a frame the development refuses must not hand the
// caller a picture of an earlier one.

#include "BildEntwicklungInterface1.h"
#include "ListenWerte.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

using BE = BildEntwicklungInterface1;

constexpr uint8_t kKanarie8 = 0xa5;

struct Kamera {
    ProzessPrmListe2 liste;
    std::unique_ptr<BE> be{ErzeugeBildEntwicklungInterface1(0)};

    Kamera(int sets, int modus = 1)
    {
        be->SetzePrmListe(&liste, 0, 0);
        const int werte[3] = {modus, sets, 0};
        be->SetzePrmWerte(7000, werte, nullptr);
    }

    // Block 5000 choosing one demosaicing list: 0 (3000), 1 (12000) or 2 (13000).
    void Demosaik(int art, std::array<int, 4> eintrag)
    {
        std::vector<int> wahl(14, 0);
        const int positionen[3] = {2, 6, 7};
        for (int k = 0; k < 3; ++k)
            if (k != art)
                wahl[std::size_t(positionen[k])] = -1;
        be->SetzePrmWerte(5000, wahl.data(), nullptr);
        fixtures::ListeSetzen(*be, art == 0 ? 3000 : art == 1 ? 12000 : 13000,
                              std::vector<std::array<int, 4>>{eintrag});
    }

    void Liste(int id, std::vector<std::array<int, 4>> eintraege) { fixtures::ListeSetzen(*be, id, eintraege); }

    void Korrektur(int maximum)
    {
        int iw[64] = {};
        double dw[64] = {};
        be->HolePrmWerte(4000, iw, dw);
        iw[2] = maximum;
        be->SetzePrmWerte(4000, iw, dw);
    }

    // The frame's description, as a camera program sets it before each frame.
    void Bild(int maximum, int phase)
    {
        const int iw[11] = {0, 0, maximum, phase, 0, 0, 0, 0, 0, 0, 0};
        be->SetzePrmWerte(6000, iw, nullptr);
    }
};

struct Rgb8 {
    std::vector<uint8_t> pixel;
    C3I1Matrix bild;
    Rgb8(int rows, int columns) : pixel(std::size_t(rows) * std::size_t(columns) * 3, kKanarie8)
    {
        bild.rows = rows;
        bild.columns = columns;
        bild.data = pixel.data();
    }
};

// A mosaic whose red sites (in the given phase) are bright and all others dim.
std::vector<uint16_t> RotesFeld(int rows, int columns, int phase, uint16_t rot, uint16_t sonst)
{
    std::vector<uint16_t> m(std::size_t(rows) * std::size_t(columns), sonst);
    for (int y = phase >> 1; y < rows; y += 2)
        for (int x = phase & 1; x < columns; x += 2)
            m[std::size_t(y) * std::size_t(columns) + std::size_t(x)] = rot;
    return m;
}

} // namespace

// Block 4000 describes the raw frame and keeps phase 0 here; the phase of the
// frame under development is block 6000's. The band form of the general
// demosaicing read block 4000's and developed every byte otherwise than the
// serial form.
TEST(LaufendeFassade, BandDemosaicingDevelopsInTheWorkingImagesPhase)
{
    constexpr int R = 64, C = 64;
    for (int phase = 0; phase < 4; ++phase) {
        const std::vector<uint16_t> feld = RotesFeld(R, C, phase, 3600, 400);
        std::vector<uint8_t> einSet;
        for (int sets : {1, 4}) {
            SCOPED_TRACE(testing::Message() << "phase " << phase << ", " << sets << " sets");
            Kamera k(sets);
            k.Demosaik(0, {0, 0, 2018, 0});
            k.Liste(14000, {{57, 0, 0, 0}});
            k.Korrektur(4095);
            k.Bild(4095, phase);
            std::vector<uint16_t> mosaik = feld;
            CI2Matrix m{R, C, mosaik.data()};
            Rgb8 aus(R, C);
            ASSERT_EQ(k.be->ProcessingBM_I2_RGB_CI1(&m, &aus.bild), 0);
            if (einSet.empty()) {
                // The serial form sees the field red.
                long long s[3] = {};
                for (std::size_t i = 0; i < aus.pixel.size(); ++i)
                    s[i % 3] += aus.pixel[i];
                ASSERT_GT(s[0], 2 * s[1]);
                ASSERT_GT(s[0], 2 * s[2]);
                einSet = aus.pixel;
            }
            EXPECT_TRUE(aus.pixel == einSet);
        }
    }
}
