// Every demosaicing function of the development facade, with every argument
// its algorithm table offers, over the whole 16-bit sample range: a frame at
// 14 bits and the same frame at 16 bits develop to the same picture, and flat
// colour fields develop to themselves at any bit depth and Bayer phase.

#include "BildEntwicklungInterface1.h"
#include "ProzessPrmListe2.h"
#include "DMatrix.h"
#include "RalixInterpolationsInterface1.h"
#include "RalixFarbtransformationsInterface1.h"
#include "SyntheticFrames.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// The demosaicing functions: general demosaicing, the one-pass pipelines
// and the RivaVerez variants; the last four write 8-bit RGB only.
constexpr int kFunktionen[] = {0, 36, 98, 20, 21, 23, 24, 25, 26, 90, 91, 37, 97, 58, 59};

bool AchtBit(int f)
{
    return f == 37 || f == 97 || f == 58 || f == 59;
}

bool RivaVerez(int f)
{
    return (f >= 20 && f <= 26 && f != 22) || f == 90 || f == 91 || f == 58 || f == 59;
}

// How far the 8-bit pictures of F at 14 bits and of 4 F (saturated samples
// at 0xffff) at 16 bits may lie apart. The rounding of the scale gives one
// level. C009 damps its detail in noise units of the absolute sample level,
// so its picture depends on the scale by design (15 bits give the same
// spread). E004 and E008 to E011 on the planes route sharpen the green
// before their 16-bit kernels and so carry a rounding step of the 14-bit run
// into one level more at single pixels, at 15 bits as well.
int Toleranz8(int f, int a)
{
    if (f == 37 && a == 209)
        return 3;
    if ((f == 36 && (a == 404 || a >= 408)) || (f == 98 && a == 508))
        return 2;
    return 1;
}

// 16-bit planes: every integer stage of a pipeline truncates at its own
// scale, so the 14-bit run's truncations, four times larger at 16 bits, add
// up over the stages; a quarter of an 8-bit level bounds them, and a sample
// that wraps or a lost colour difference lies far beyond it. The RivaVerez
// class of 3015 on the "_2x" variants decides at single pixels by a level
// that does not scale with the samples: half an 8-bit level there, as far at
// 15 bits in proportion.
int Toleranz16(int f, int a)
{
    return a == 3015 && (f == 21 || f == 24 || f == 26 || f == 91) ? 128 : 64;
}

// The arguments of a function as its algorithm table lists them, without
// the -1 that stands for the default.
std::vector<int> Argumente(BildEntwicklungInterface1& be, int f)
{
    int n = 0;
    std::vector<int> a(256);
    EXPECT_EQ(0, be.FktAlgorithmen(f, int(a.size()), &n, a.data()));
    a.resize(std::size_t(n));
    a.erase(std::remove(a.begin(), a.end(), -1), a.end());
    return a;
}

struct Bild {
    int rows = 0, columns = 0;
    std::vector<uint16_t> p[3];
    std::vector<uint8_t> rgb;
    uint16_t Ebene(int k, int r, int c) const { return p[k][std::size_t(r) * std::size_t(columns) + std::size_t(c)]; }
    uint8_t Byte(int k, int r, int c) const
    {
        return rgb[3 * (std::size_t(r) * std::size_t(columns) + std::size_t(c)) + std::size_t(k)];
    }
};

// One thread for the life of the guard: the many small runs of a table
// would mostly wait for the team, and the bytes do not depend on it.
struct EinThread {
    EinThread() : vorher(omp_get_max_threads()) { omp_set_num_threads(1); }
    ~EinThread() { omp_set_num_threads(vorher); }
    int vorher;
};

// A facade developing through a one-entry demosaicing list, serially, with
// white gains 1, the identity colour matrix and a linear tone curve, so that
// a colour comes out as it went in.
class Entwickler {
public:
    explicit Entwickler(int sets = 1)
    {
        EXPECT_EQ(0, be->SetzePrmListe(&liste, 0, 0));
        const int parallel[3] = {1, sets, 0};
        be->SetzePrmWerte(7000, parallel, nullptr);
        int kor[30] = {};
        double korD[16] = {};
        EXPECT_EQ(0, be->HolePrmWerte(4000, kor, korD));
        kor[1] = 0;      // power curve
        kor[10] = 0;
        korD[0] = korD[1] = korD[2] = 1.0;
        korD[3] = 1.0;   // exponent 1
        be->SetzePrmWerte(4000, kor, korD);
        DMatrix eins(3, 3);
        EXPECT_EQ(0, eins.Einheitsmatrix(3));
        be->Farbtransformation->SetzePCSMatrixWirksam(0, eins);
    }

    // Develops the mosaic (maximum, phase) by function f with argument a into
    // planes, or with acht into 8-bit RGB; returns the facade's result.
    int Entwickeln(int f, int a, const std::vector<uint16_t>& mosaik, int rows, int columns, int maximum, int phase,
                   bool acht, Bild& aus)
    {
        int kor[30] = {};
        double korD[16] = {};
        EXPECT_EQ(0, be->HolePrmWerte(4000, kor, korD));
        kor[2] = maximum;
        kor[3] = phase;
        be->SetzePrmWerte(4000, kor, korD);
        const int inOut[11] = {0, 0, maximum, phase, 0, 0, 0, 0, 0, 0, 0};
        be->SetzePrmWerte(6000, inOut, nullptr);

        // The demosaicing list the function belongs to, chosen alone in
        // block 5000 (its position there is the list's index).
        int typ = -1;
        EXPECT_EQ(0, be->FktListenTyp(f, &typ));
        const int position = be->ListenTypZuIndex(typ);
        std::vector<int> wahl(14, 0);
        for (int p : {2, 6, 7})
            wahl[std::size_t(p)] = p == position ? 0 : -1;
        be->SetzePrmWerte(5000, wahl.data(), nullptr);
        const int demosaik[5] = {1, f, 0, a, 0};
        be->SetzePrmWerte(position == 2 ? 3000 : position == 6 ? 12000 : 13000, demosaik, nullptr);
        const int tabelle[5] = {1, 57, 0, 0, 0};
        be->SetzePrmWerte(14000, tabelle, nullptr);

        std::vector<uint16_t> ein = mosaik;
        CI2Matrix bm{rows, columns, ein.data()};
        CI2Matrix ziel{rows, columns, nullptr};
        EXPECT_EQ(0, be->DemosaikZielGroesse(&bm, &ziel, phase));
        aus.rows = ziel.rows;
        aus.columns = ziel.columns;
        if (RivaVerez(f)) {
            // The facade takes even outputs of the mosaic's rows (twice them
            // for the "_2x" variants) and the columns the variant gives.
            aus.rows = ziel.rows > rows ? 2 * rows : rows;
            aus.columns &= ~1;
        }
        const std::size_t n = std::size_t(aus.rows) * std::size_t(aus.columns);
        if (acht) {
            aus.rgb.assign(3 * n, 0x5a);
            C3I1Matrix m;
            m.rows = aus.rows;
            m.columns = aus.columns;
            m.data = aus.rgb.data();
            return be->ProcessingBM_I2_RGB_CI1(&bm, &m);
        }
        for (auto& p : aus.p)
            p.assign(n, 0x5a5a);
        C3I2Matrizen m;
        m.Init(aus.rows, aus.columns, aus.p[0].data(), aus.p[1].data(), aus.p[2].data());
        return be->ProcessingBM_I2_RGB_I2(&bm, &m);
    }

    ProzessPrmListe2 liste;
    std::unique_ptr<BildEntwicklungInterface1> be{ErzeugeBildEntwicklungInterface1(0)};
};

// Small frames that every run takes: the RivaVerez variants keep a fraction
// of the columns, and the general demosaicing needs its border twice and a
// little more.
void Groesse(BildEntwicklungInterface1& be, int f, int a, int& rows, int& columns)
{
    rows = RivaVerez(f) ? 96 : 64;
    columns = RivaVerez(f) ? 256 : 96;
    if (f == 0) {
        const int mindestens = 2 * be.Interpolation->AlgorithmusRand(a) + 8;
        rows = std::max(rows, mindestens);
        columns = std::max(columns, mindestens);
    }
}

std::string Name(int f, int a)
{
    return "function " + std::to_string(f) + " argument " + std::to_string(a);
}

} // namespace

TEST(VolleBittiefe, SixteenBitFramesDevelopLikeTheirFourteenBitForm)
{
    struct Lauf {
        int f, a, phase, R, C;
        bool acht;
        Bild b[2];
    };
    EinThread eins;
    Entwickler e;
    std::vector<Lauf> laeufe;
    for (int f : kFunktionen)
        for (int a : Argumente(*e.be, f)) {
            int R, C;
            Groesse(*e.be, f, a, R, C);
            // The RivaVerez regions keep whole cells of the mosaic's rows and
            // columns after the phase's offset, so with another phase than 0
            // the outputs' last rows or columns stay as they were; phase 0
            // compares whole outputs.
            const int phase = RivaVerez(f) ? 0 : (f + a) & 3;
            for (bool acht : {true, false})
                if (acht || !AchtBit(f))
                    laeufe.push_back(Lauf{f, a, phase, R, C, acht, {}});
        }
    // All runs at one depth, then all at the other: the facade rebuilds its
    // tables only when the maximum changes.
    for (int tiefe = 0; tiefe < 2; ++tiefe)
        for (Lauf& l : laeufe) {
            SCOPED_TRACE(Name(l.f, l.a));
            std::vector<uint16_t> m = fixtures::BayerMosaic(fixtures::MakeColourScene(l.R, l.C), l.phase);
            // Saturated samples stay saturated: a demosaicing reads a sample
            // at the frame's maximum as clipped, and 4 x 0x3fff is not.
            if (tiefe == 1)
                for (uint16_t& v : m)
                    v = uint16_t(v >= 0x3fff ? 0xffff : 4 * v);
            ASSERT_EQ(e.Entwickeln(l.f, l.a, m, l.R, l.C, tiefe == 0 ? 16383 : 65535, l.phase, l.acht, l.b[tiefe]), 0);
        }
    for (const Lauf& l : laeufe) {
        SCOPED_TRACE(Name(l.f, l.a));
        const Bild &b14 = l.b[0], &b16 = l.b[1];
        int groesste = 0;
        if (l.acht) {
            for (std::size_t i = 0; i < b14.rgb.size(); ++i)
                groesste = std::max(groesste, std::abs(b14.rgb[i] - b16.rgb[i]));
            EXPECT_LE(groesste, Toleranz8(l.f, l.a)) << "8-bit RGB, largest difference " << groesste;
        } else {
            for (int k = 0; k < 3; ++k)
                for (std::size_t i = 0; i < b14.p[k].size(); ++i)
                    groesste = std::max(groesste, std::abs(4 * b14.p[k][i] - b16.p[k][i]));
            EXPECT_LE(groesste, Toleranz16(l.f, l.a)) << "16-bit planes, largest difference " << groesste;
        }
    }
}

TEST(VolleBittiefe, FlatColourFieldsDevelopToThemselves)
{
    // 8-bit colours scaled to the bit depth: grey, a saturated colour, one
    // channel at 0 and one at the maximum. Each depth meets every phase, and
    // every colour meets every phase over the four depths.
    const int farben[][3] = {{128, 128, 128}, {230, 40, 10}, {200, 130, 0}, {255, 170, 60}};
    const int tiefen[] = {8, 12, 14, 16};
    EinThread eins;
    Entwickler e;
    std::vector<std::pair<int, int>> faelle;
    for (int f : kFunktionen)
        for (int a : Argumente(*e.be, f))
            faelle.emplace_back(f, a);
    for (int t = 0; t < 4; ++t) {
        const int bits = tiefen[t], M = (1 << bits) - 1;
        for (const auto& [f, a] : faelle) {
            SCOPED_TRACE(Name(f, a));
            int R, C;
            Groesse(*e.be, f, a, R, C);
            for (int phase = 0; phase < 4; ++phase) {
                const int* farbe = farben[(phase + t) % 4];
                SCOPED_TRACE(testing::Message() << bits << " bits, phase " << phase << ", colour " << farbe[0] << " "
                                                << farbe[1] << " " << farbe[2]);
                int wert[3];
                for (int k = 0; k < 3; ++k)
                    wert[k] = (farbe[k] * M + 127) / 255;
                // Red at the phase's site, blue diagonal to it.
                std::vector<uint16_t> m(std::size_t(R) * std::size_t(C));
                for (int r = 0; r < R; ++r)
                    for (int c = 0; c < C; ++c) {
                        const int site = ((r & 1) << 1 | (c & 1)) ^ phase;
                        m[std::size_t(r) * std::size_t(C) + std::size_t(c)] =
                            uint16_t(site == 0 ? wert[0] : site == 3 ? wert[2] : wert[1]);
                    }
                for (bool acht : {true, false}) {
                    if (!acht && AchtBit(f))
                        continue;
                    Bild b;
                    ASSERT_EQ(e.Entwickeln(f, a, m, R, C, M, phase, acht, b), 0);
                    // The interior, a quarter of each size in from the edges.
                    int groesste = 0;
                    for (int r = b.rows / 4; r < b.rows - b.rows / 4; ++r)
                        for (int c = b.columns / 4; c < b.columns - b.columns / 4; ++c)
                            for (int k = 0; k < 3; ++k) {
                                const int d = acht ? std::abs(b.Byte(k, r, c) - farbe[k])
                                                   : std::abs(b.Ebene(k, r, c) - wert[k]) * 255 / M;
                                groesste = std::max(groesste, d);
                            }
                    EXPECT_LE(groesste, 2) << (acht ? "8-bit RGB" : "16-bit planes, in 8-bit levels")
                                           << ", largest difference " << groesste;
                }
            }
        }
    }
}

TEST(VolleBittiefe, SixteenBitPipelinesGiveTheSameBytesInBands)
{
    // The pipelines that develop 16-bit frames from halved samples, each band
    // from its own halved rows (of the C pipelines one that runs in bands:
    // C008 and C009 develop whole).
    const struct {
        int f, a;
    } faelle[] = {{37, 207}, {37, 401}, {37, 410}, {36, 405}, {98, 509}, {97, 511}};
    const int R = 128, C = 96;
    const std::vector<uint16_t> m14 = fixtures::BayerMosaic(fixtures::MakeColourScene(R, C), 1);
    std::vector<uint16_t> m = m14;
    for (uint16_t& v : m)
        v = uint16_t(4 * v);
    Entwickler seriell, baender(4);
    for (const auto& fall : faelle) {
        SCOPED_TRACE(Name(fall.f, fall.a));
        for (bool acht : {true, false}) {
            if (!acht && AchtBit(fall.f))
                continue;
            Bild a, b;
            ASSERT_EQ(seriell.Entwickeln(fall.f, fall.a, m, R, C, 65535, 1, acht, a), 0);
            ASSERT_EQ(baender.Entwickeln(fall.f, fall.a, m, R, C, 65535, 1, acht, b), 0);
            EXPECT_GE(baender.be->AnzahlBaender, 2);
            EXPECT_EQ(a.rgb, b.rgb);
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(a.p[k], b.p[k]);
        }
    }
}
