// One facade kept over a camera's frames: each frame is described anew in
// block 6000 and must develop as it would on a fresh facade, on one worker
// set or on several, and a frame the development refuses must not hand the
// caller a picture of an earlier one.

#include "BildEntwicklungInterface1.h"
#include "EntwicklungsSpeicher.h"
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
constexpr uint16_t kKanarie16 = 0xa5a5;

struct Kamera {
    ProzessPrmListe2 liste;
    std::unique_ptr<BE> be{ErzeugeBildEntwicklungInterface1(0)};

    Kamera(int sets, int modus = 1)
    {
        EXPECT_EQ(0, be->SetzePrmListe(&liste, 0, 0));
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
        EXPECT_EQ(0, be->HolePrmWerte(4000, iw, dw));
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

struct Ebenen {
    std::vector<uint16_t> p[3];
    C3I2Matrizen bild;
    Ebenen(int rows, int columns)
    {
        for (auto& v : p)
            v.assign(std::size_t(rows) * std::size_t(columns), kKanarie16);
        bild.Init(rows, columns, p[0].data(), p[1].data(), p[2].data());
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

void* KeinSpeicher(std::size_t)
{
    return nullptr;
}

// No scratch image can be allocated while it lives.
struct OhneSpeicher {
    EntwicklungAllokierer alt = SetzeEntwicklungAllokierer(&KeinSpeicher);
    OhneSpeicher(const OhneSpeicher&) = delete;
    OhneSpeicher& operator=(const OhneSpeicher&) = delete;
    OhneSpeicher() = default;
    ~OhneSpeicher() { SetzeEntwicklungAllokierer(alt); }
};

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

// A frame the demosaicing refuses comes back black with the refusal, on a
// new facade as on one that developed a frame before, whatever stages follow
// the demosaicing: they converted the planes or the 8-bit image the refused
// stage never wrote, which held the last frame's picture or heap bytes.
TEST(LaufendeFassade, ARefusedFrameComesBackBlack)
{
    // Why the frame is refused: a maximum above the one the output tables
    // were built for, a frame below the variant's border, or no memory for
    // the work images of a frame of a new size.
    enum Grund { kMaximum, kKlein, kSpeicher };
    struct Fall {
        const char* name;
        int art;
        std::array<int, 4> demosaik;
        std::vector<std::pair<int, std::vector<std::array<int, 4>>>> listen;
        bool ebenen;  // the output is RGB planes, else 8-bit RGB
        int zoom;     // output size over the mosaic's
        Grund grund;
    };
    const Fall faelle[] = {
        {"planes through the output table", 1, {36, 0, 0, 0}, {{14000, {{57, 0, 0, 0}}}}, false, 1, kMaximum},
        {"planes offset and shifted into 8 bits", 1, {98, 0, 0, 0},
         {{2000, {{17, 0, 0, 0}}}, {14000, {{52, 0, 0, 0}}}}, false, 1, kMaximum},
        {"planes zoomed", 1, {36, 0, 0, 0}, {{2000, {{99, 0, 0, 0}}}}, true, 2, kMaximum},
        {"straight into 8 bits", 2, {37, 0, 0, 0}, {}, false, 1, kMaximum},
        {"into 8 bits, zoomed", 2, {97, 0, 0, 0}, {{2001, {{102, 0, 0, 0}}}}, false, 2, kMaximum},
        {"RivaVerez into 8 bits", 2, {58, 0, 3002, 0}, {}, false, 1, kKlein},
        {"straight into 8 bits", 2, {37, 0, 0, 0}, {}, false, 1, kSpeicher},
    };
    for (const Fall& fall : faelle)
        for (int sets : {1, 4})
            for (const bool inGebrauch : {true, false}) {
                // Without memory a new facade cannot build its tables: the
                // checks refuse it before any stage, its output untouched.
                // A new facade refuses as one in use does; only the bytes its
                // scratch held differ, so one set shows them.
                if (!inGebrauch && (fall.grund == kSpeicher || sets > 1))
                    continue;
                SCOPED_TRACE(testing::Message() << fall.name << ", refused by " << fall.grund << ", " << sets
                                                << " sets, " << (inGebrauch ? "facade in use" : "new facade"));
                Kamera k(sets);
                k.Demosaik(fall.art, fall.demosaik);
                for (const auto& [id, l] : fall.listen)
                    k.Liste(id, l);
                k.Korrektur(4095);
                const auto bild = [&](int seite, int maximum, int* code) {
                    std::vector<uint16_t> mosaik = RotesFeld(seite, seite, 0, 3000, 1500);
                    CI2Matrix m{seite, seite, mosaik.data()};
                    k.Bild(maximum, 0);
                    const int ausR = seite * fall.zoom;
                    const int ausC = fall.demosaik[0] == 58 ? seite / 2 : seite * fall.zoom;
                    std::vector<uint8_t> bytes;
                    if (fall.ebenen) {
                        Ebenen aus(ausR, ausC);
                        *code = k.be->ProcessingBM_I2_RGB_I2(&m, &aus.bild);
                        for (const auto& p : aus.p)
                            for (uint16_t v : p)
                                bytes.insert(bytes.end(), {uint8_t(v), uint8_t(v >> 8)});
                    } else {
                        Rgb8 aus(ausR, ausC);
                        *code = k.be->ProcessingBM_I2_RGB_CI1(&m, &aus.bild);
                        bytes = aus.pixel;
                    }
                    return std::count(bytes.begin(), bytes.end(), uint8_t(0)) == std::ptrdiff_t(bytes.size());
                };
                int code = 0;
                if (inGebrauch) {
                    ASSERT_FALSE(bild(fall.grund == kKlein ? 48 : 32, 4095, &code));
                    ASSERT_EQ(code, 0);
                }
                std::unique_ptr<OhneSpeicher> ohne;
                if (fall.grund == kSpeicher)
                    ohne = std::make_unique<OhneSpeicher>();
                EXPECT_TRUE(bild(fall.grund == kKlein ? 16 : fall.grund == kSpeicher ? 24 : 32,
                                 fall.grund == kMaximum ? 16383 : 4095, &code));
                EXPECT_EQ(code, fall.grund == kMaximum ? 2 : fall.grund == kKlein ? 3 : 6);
            }
}
