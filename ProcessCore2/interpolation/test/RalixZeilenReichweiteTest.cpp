#include "RalixInterpolationsInterface1.h"

#include "SyntheticFrames.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using testsupport::Image;

namespace {

constexpr int kRand = 32;

std::unique_ptr<RalixInterpolationsInterface1> Neu()
{
    return std::unique_ptr<RalixInterpolationsInterface1>(ErzeugeRalixInterpolationsInterface1(0x3fff));
}

CBereich_Offset Region(int top, int bottom, int spalten)
{
    CBereich_Offset b;
    EXPECT_EQ(1, b.InitMitOffset(0, top, spalten - 1, bottom, 0));
    return b;
}

enum class Art { Rauschen, Schaerfe, SchaerfeEbene };

// Rows top..bottom of the three planes cut out, as a band stage hands them
// over, and filtered whole.
std::vector<Image> Lauf(Art art, int nummer, const std::vector<Image>& bild, int top, int bottom,
                        RalixInterpolationsInterface1& f, int status = 0)
{
    const int zeilen = bottom - top + 1, spalten = bild[0].columns;
    std::vector<Image> ein(3, Image(zeilen, spalten)), aus(3, Image(zeilen, spalten, 7));
    CI2Matrix e[3], a[3];
    for (int k = 0; k < 3; ++k) {
        for (int i = 0; i < zeilen; ++i)
            for (int j = 0; j < spalten; ++j)
                ein[k].at(i, j) = bild[k].at(top + i, j);
        e[k] = ein[k].view();
        a[k] = aus[k].view();
    }
    CBereich_Offset r = Region(0, zeilen - 1, spalten);
    // One plane: the first alone, the others stay as they were given.
    const int s = art == Art::Rauschen
                      ? f.RauschFilterRGBBereich(nummer, &r, &e[0], &e[1], &e[2], &a[0], &a[1], &a[2])
                  : art == Art::Schaerfe ? f.SchaerfeFilterRGBBereich(nummer, &r, &e[0], &e[1], &e[2], &a[0], &a[1], &a[2])
                                         : f.SchaerfeFilterEbeneBereich(nummer, &r, &e[0], &a[0]);
    EXPECT_EQ(s, status) << nummer;
    return aus;
}

std::vector<Image> Bild(int zeilen, int spalten)
{
    std::vector<Image> bild;
    for (int k = 0; k < 3; ++k) {
        Image b(zeilen, spalten);
        const std::vector<uint16_t> leise = fixtures::Noisy(zeilen, spalten, 30, 30, 11 + k, 0x3fff);
        const std::vector<uint16_t> laut = fixtures::Noisy(zeilen, spalten, 900, 900, 21 + k, 0x3fff);
        // Level and noise change from stripe to stripe, and the lower half is
        // much noisier: statistics of the whole image see what a row-local
        // filter does not.
        for (int i = 0; i < zeilen; ++i)
            for (int j = 0; j < spalten; ++j) {
                const std::size_t n = std::size_t(i) * spalten + j;
                const int pegel = 800 + 300 * k + 97 * ((i / 7) % 13) + 11 * j;
                const int rauschen = i > zeilen / 2 ? laut[n] - 900 : leise[n] - 30;
                b.at(i, j) = uint16_t(std::clamp(pegel + rauschen, 0, 0x3fff));
            }
        bild.push_back(b);
    }
    return bild;
}

// Whether bands with the margin give the whole run's bytes on their own
// rows: one at the top edge, one at the bottom edge, one far inside at an
// odd row, for an even and an odd image height.
bool BandGleich(Art art, int nummer, RalixInterpolationsInterface1& f, int rand, int spalten = 40, int status = 0)
{
    for (int zeilen : {300, 251}) {
        const std::vector<Image> bild = Bild(zeilen, spalten);
        const std::vector<Image> ganz = Lauf(art, nummer, bild, 0, zeilen - 1, f, status);
        const int eigene[3][2] = {{0, 49}, {zeilen - 50, zeilen - 1}, {201, 240}};
        for (const auto& e : eigene) {
            const int oben = e[0], unten = e[1];
            const int top = std::max(0, oben - rand), bottom = std::min(zeilen - 1, unten + rand);
            const std::vector<Image> band = Lauf(art, nummer, bild, top, bottom, f, status);
            for (int k = 0; k < 3; ++k)
                for (int i = oben; i <= unten; ++i)
                    for (int j = 0; j < spalten; ++j)
                        if (ganz[k].at(i, j) != band[k].at(i - top, j))
                            return false;
        }
    }
    return true;
}

void SetzeInt(RalixInterpolationsInterface1& f, int id, int k, int v)
{
    int iw[RalixInterpolationsInterface1::kMaxInt] = {};
    double dw[RalixInterpolationsInterface1::kMaxInt] = {};
    f.HolePrmWerte(id, iw, dw);
    iw[k] = v;
    ASSERT_EQ(f.SetzePrmWerte(id, iw, dw), 0);
}

using RA = RalixInterpolationsInterface1::ReichweitenArt;

RA ArtDerAbfrage(Art art)
{
    return art == Art::Rauschen ? RA::RauschenRGB : art == Art::Schaerfe ? RA::SchaerfeRGB : RA::SchaerfeEbene;
}

struct Fall {
    Art art;
    int nummer;
    int block, index, wert;  // one setting changed from the defaults; block 0 keeps them
    bool imRand;             // whether 32 rows of margin give the whole run's bytes
    int status = 0;          // the run's answer: a SUSAN radius of 0 is refused (7)
};

// Every noise and sharpening number with its defaults, and the settings that
// widen a filter's window. The SUSAN radius is the one setting measured to
// reach beyond the bands' margins.
std::vector<Fall> Faelle()
{
    std::vector<Fall> v;
    for (int n = 6002; n <= 6022; ++n)
        v.push_back({Art::Rauschen, n, 0, 0, 0, true});
    v.push_back({Art::Rauschen, 6002, 6001, 0, 31, true});
    v.push_back({Art::Rauschen, 6004, 6001, 3, 12, true});
    v.push_back({Art::Rauschen, 6004, 6001, 3, 32, true});
    v.push_back({Art::Rauschen, 6004, 6001, 3, 34, false});
    v.push_back({Art::Rauschen, 6006, 6001, 20, 4, true});
    for (int n = 11002; n <= 11015; ++n)
        v.push_back({Art::Schaerfe, n, 0, 0, 0, true});
    v.push_back({Art::Schaerfe, 11102, 0, 0, 0, true});
    return v;
}

// A filter run on a band cut out with 32 rows of margin gives the whole
// image's bytes on the band's own rows, at the edges and inside, unless its
// window is wider than the margin; the default numbers are such filters.
TEST(RalixZeilenReichweite, BandsWithTheMarginGiveTheWholeRunsBytes)
{
    for (const Fall& c : Faelle()) {
        SCOPED_TRACE(std::to_string(c.nummer) + ", block " + std::to_string(c.block) + " int " +
                     std::to_string(c.index) + " = " + std::to_string(c.wert));
        auto f = Neu();
        if (c.block)
            SetzeInt(*f, c.block, c.index, c.wert);
        EXPECT_EQ(c.imRand, BandGleich(c.art, c.nummer, *f, kRand));
        // The facade's query sends exactly these settings past the margin.
        EXPECT_EQ(c.imRand, f->ZeilenReichweite(ArtDerAbfrage(c.art), c.nummer) <= kRand);
    }
    auto f = Neu();
    EXPECT_TRUE(BandGleich(Art::Rauschen, -1, *f, kRand));
    EXPECT_TRUE(BandGleich(Art::Schaerfe, -1, *f, kRand));
}

// Settings beyond the defaults that widen each family: the SUSAN radius,
// the diffusion's iterations and distance, the curvature passes, the LM
// lengths and iterations, the sharpening's mean and prefilter lengths.
std::vector<Fall> Weite()
{
    return {
        {Art::Rauschen, 6004, 6001, 3, 40, false},
        {Art::Rauschen, 6003, 6001, 3, 0, true, 7},        {Art::Rauschen, 6002, 6001, 0, 7, true},
        {Art::Rauschen, 6006, 6001, 21, 12, false},     {Art::Rauschen, 6006, 6001, 23, 6, false},
        {Art::Rauschen, 6016, 6001, 31, 20, false},     {Art::Rauschen, 6018, 6001, 33, 20, false},
        {Art::Rauschen, 6005, 6001, 5, 6, false},       {Art::Rauschen, 6009, 6001, 7, 6, false},
        {Art::Rauschen, 6020, 6001, 19, 4, false},      {Art::Rauschen, 6022, 6001, 20, 4, false},
        {Art::Schaerfe, 11002, 11001, 0, 12, false},    {Art::Schaerfe, 11005, 11001, 5, 12, false},
        {Art::Schaerfe, 11013, 11001, 6, 12, false},    {Art::Schaerfe, 11102, 11001, 0, 12, false},
        {Art::Schaerfe, 11006, 11001, 0, 12, false},    {Art::Schaerfe, 11011, 11001, 0, 12, false},
        {Art::SchaerfeEbene, 11013, 11001, 0, 12, false}, {Art::SchaerfeEbene, 11102, 11001, 0, 12, false},
        {Art::SchaerfeEbene, 11014, 11001, 0, 36, false},
    };
}

// Bands cut out with the rows the facade's query names give the whole
// run's bytes for settings that widen a filter, and for the one-plane
// sharpening: the query answers at least the reach. A filter that reaches
// beyond the margin is answered beyond it ('imRand' false).
TEST(RalixZeilenReichweite, TheQueryAnswersAtLeastTheMeasuredReach)
{
    std::vector<Fall> faelle = Weite();
    for (int n : {11013, 11102, 11014, 11015})
        faelle.push_back({Art::SchaerfeEbene, n, 0, 0, 0, true});
    for (const Fall& c : faelle) {
        SCOPED_TRACE(std::to_string(c.nummer) + ", block " + std::to_string(c.block) + " int " +
                     std::to_string(c.index) + " = " + std::to_string(c.wert));
        auto f = Neu();
        if (c.block)
            SetzeInt(*f, c.block, c.index, c.wert);
        const int q = f->ZeilenReichweite(ArtDerAbfrage(c.art), c.nummer);
        // Beyond the test image's rows every band is the whole image.
        EXPECT_TRUE(BandGleich(c.art, c.nummer, *f, std::min(q, 400), 44, c.status)) << q;
        if (!c.imRand) {
            EXPECT_GT(q, kRand);
        }
        if (c.block == 0) {
            EXPECT_LE(q, kRand);
        }
    }
}

}  // namespace

namespace {

// The planes of a demosaicing run over rows top..bottom of the mosaic cut
// out, as a band of the development hands them over (top even: the cut keeps
// the mosaic's phase).
std::vector<Image> Demosaik(int nummer, const Image& mosaik, int top, int bottom, int phase,
                            RalixInterpolationsInterface1& f)
{
    const int zeilen = bottom - top + 1, spalten = mosaik.columns;
    Image ein(zeilen, spalten);
    for (int i = 0; i < zeilen; ++i)
        for (int j = 0; j < spalten; ++j)
            ein.at(i, j) = mosaik.at(top + i, j);
    std::vector<Image> aus(3, Image(zeilen, spalten, 7));
    CI2Matrix e = ein.view(), a[3] = {aus[0].view(), aus[1].view(), aus[2].view()};
    CBereich_Offset r;
    EXPECT_EQ(1, r.InitMitOffset(0, 0, spalten - 1, zeilen - 1, phase));
    EXPECT_EQ(f.FarbinterpolationBereich(nummer, &r, &e, &a[0], &a[1], &a[2]), 0) << nummer;
    return aus;
}

} // namespace

// A band cut out with the rows the query answers for a demosaicing number
// gives the whole mosaic's planes on its own rows. The checkerboard family's
// desaturating variant (2205) takes out peaks in scan order, each site seeing
// the replacements above it: no margin bounds that, so the query answers
// beyond every frame and the development runs the number whole.
TEST(RalixZeilenReichweite, DemosaicingBandsWithTheAnsweredReachGiveTheWholeRunsBytes)
{
    const int zeilen = 96, spalten = 48;
    for (int nummer : {2202, 2203, 2204, 2205}) {
        auto f = Neu();
        for (uint32_t saat : {3u, 4u}) {
            SCOPED_TRACE(std::to_string(nummer) + ", seed " + std::to_string(saat));
            const int q = f->ZeilenReichweite(RA::Farbinterpolation, nummer);
            EXPECT_GE(q, f->AlgorithmusRand(nummer));
            Image mosaik(zeilen, spalten);
            mosaik.samples = fixtures::Random(zeilen, spalten, saat, 0x3fff);
            const int phase = int(saat % 4);
            const std::vector<Image> ganz = Demosaik(nummer, mosaik, 0, zeilen - 1, phase, *f);
            // Own rows at the top, inside and at the bottom, each band with
            // an even margin of at least the answer.
            int rand = std::min(q, zeilen);
            rand += rand & 1;
            int abweichend = 0;
            for (const auto& [oben, unten] : {std::pair{0, 31}, {32, 63}, {64, 95}}) {
                const int top = std::max(0, oben - rand), bottom = std::min(zeilen - 1, unten + rand);
                const std::vector<Image> band = Demosaik(nummer, mosaik, top, bottom, phase, *f);
                for (int k = 0; k < 3; ++k)
                    for (int i = oben; i <= unten; ++i)
                        for (int j = 0; j < spalten; ++j)
                            abweichend += ganz[k].at(i, j) != band[k].at(i - top, j);
            }
            EXPECT_EQ(abweichend, 0) << "answered reach " << q;
        }
    }
}
