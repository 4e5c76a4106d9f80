// Which image each stage of a whole development reads and writes: the
// one-pass demosaicing after a mosaic list that swaps, RGB lists that swap
// after it, and 8-bit outputs with room for an alpha byte. Every output is
// filled with a canary before the run, and worker-set counts from 1 to 32
// in both parallel modes must give the bytes of a reference made on one set.
// The counts are the small ones, odd ones and the largest, which keeps the
// table quick under the sanitizers; the drawn differential check of the
// facade reaches every count.

#include "BildEntwicklungInterface1.h"
#include "ListenWerte.h"
#include "SyntheticFrames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kR = 96, kC = 64;
constexpr uint16_t kCanary16 = 0xbeef;
constexpr uint8_t kCanary8 = 0xa5;
constexpr int kSetzahlen[] = {1, 2, 3, 4, 5, 7, 8, 11, 13, 16, 24, 32};

using Eintraege = std::vector<std::array<int, 4>>;

void Vergiften(BildEntwicklungInterface1& be);

Eintraege Mal(int n, int fkt)
{
    return Eintraege(std::size_t(n), std::array<int, 4>{fkt, 0, 0, 0});
}

struct Entwicklung {
    ProzessPrmListe2 liste;
    std::unique_ptr<BildEntwicklungInterface1> be{ErzeugeBildEntwicklungInterface1(0)};

    // Demosaicing kind 1 (list 12000, RGB planes) or 2 (list 13000, 8-bit).
    explicit Entwicklung(int art)
    {
        EXPECT_EQ(0, be->SetzePrmListe(&liste, 0, 0));
        std::vector<int> wahl(14, 0);
        // Positions of the lists 3000, 12000 and 13000 in block 5000.
        for (int p : {2, 6, 7})
            wahl[std::size_t(p)] = -1;
        wahl[art == 1 ? 6 : 7] = 0;
        be->SetzePrmWerte(5000, wahl.data(), nullptr);
        Sets(1, 1);
    }

    void Sets(int n, int modus)
    {
        const int werte[3] = {modus, n, 0};
        be->SetzePrmWerte(7000, werte, nullptr);
    }

    void Liste(int id, const Eintraege& eintraege)
    {
        fixtures::ListeSetzen(*be, id, eintraege);
    }

    // A development rewrites block 6000 to describe its result: each frame
    // starts from the camera's description.
    void Bild()
    {
        Vergiften(*be);
        const int inOut[11] = {0, 0, 16383, 0, 0, 0, 0, 0, 0, 0, 0};
        be->SetzePrmWerte(6000, inOut, nullptr);
    }
};

struct Ebenen {
    std::vector<uint16_t> p[3];
    C3I2Matrizen bild;

    explicit Ebenen(uint16_t wert = kCanary16)
    {
        for (auto& v : p)
            v.assign(std::size_t(kR) * kC, wert);
        bild.Init(kR, kC, p[0].data(), p[1].data(), p[2].data());
    }
    Ebenen(const Ebenen& o) : Ebenen() { *this = o; }
    Ebenen& operator=(const Ebenen& o)
    {
        for (int k = 0; k < 3; ++k)
            p[k] = o.p[k];
        bild.Init(kR, kC, p[0].data(), p[1].data(), p[2].data());
        return *this;
    }
    bool operator==(const Ebenen& o) const { return p[0] == o.p[0] && p[1] == o.p[1] && p[2] == o.p[2]; }
};

// An 8-bit output with room for four bytes a pixel, in the given alpha state.
struct Rgb8 {
    std::vector<uint8_t> pixel;
    C3I1Matrix bild;

    explicit Rgb8(int alpha = 0, uint8_t canary = kCanary8) : pixel(std::size_t(kR) * kC * 4, canary)
    {
        bild.rows = kR;
        bild.columns = kC;
        bild.alphaZustand = alpha;
        bild.data = pixel.data();
    }
    void Canary() { std::fill(pixel.begin(), pixel.end(), kCanary8); }
    // The three-byte pixels as they lie in the buffer.
    std::vector<uint8_t> Packed() const { return {pixel.begin(), pixel.begin() + std::ptrdiff_t(kR) * kC * 3}; }
};

std::vector<uint16_t> Szene()
{
    return fixtures::BayerMosaic(fixtures::MakeColourScene(kR, kC), 0);
}

// The facade's scratch images get the canary too: a stage that writes the
// wrong image must not pass on what an earlier run left in the right one.
void Vergiften(BildEntwicklungInterface1& be)
{
    for (HilfsBildI2* h : {&be.HilfsBm0, &be.HilfsBm1, &be.HilfsBm2, &be.HilfsBm3})
        if (h->bild.data)
            std::fill_n(h->bild.data, h->bild.Pixels(), kCanary16);
    for (HilfsBildRGB* h : {&be.HilfsRgb1, &be.HilfsRgb2, &be.HilfsRgb3, &be.HilfsRgbCI1Quelle, &be.HilfsRgbZoom})
        for (uint16_t* p : h->bild.planes)
            if (p)
                std::fill_n(p, std::size_t(h->bild.rows) * std::size_t(h->bild.columns), kCanary16);
    for (HilfsBildCI1* h : {&be.HilfsRgbCI1, &be.HilfsRgbCI1Zoom, &be.HilfsRgbCI1Partner})
        if (h->bild.data)
            std::fill_n(h->bild.data, std::size_t(h->bild.rows) * std::size_t(h->bild.columns) * 3, kCanary8);
}

// Rows from the first sample that differs, or -1.
template <class V>
int ErsteZeile(const V& a, const V& b, std::size_t proZeile)
{
    for (std::size_t k = 0; k < a.size() && k < b.size(); ++k)
        if (a[k] != b[k])
            return int(k / proZeile);
    return a.size() == b.size() ? -1 : 0;
}

int ErsteZeile(const Ebenen& a, const Ebenen& b)
{
    for (int k = 0; k < 3; ++k)
        if (const int z = ErsteZeile(a.p[k], b.p[k], kC); z >= 0)
            return z;
    return -1;
}

// The runs of a table whose code or bytes differ from the expected ones:
// "sets/mode: code c, row r" for each.
struct Abweichungen {
    std::string text;
    void Pruefen(int sets, int modus, int code, int zeile)
    {
        if (code != 0 || zeile >= 0)
            text += std::to_string(sets) + "/" + std::to_string(modus) + ": code " + std::to_string(code) +
                    ", row " + std::to_string(zeile) + "; ";
    }
};

} // namespace

// The mosaic list's partner is the one-pass demosaicing's work mosaic: after
// an odd number of swaps the development must still read the sharpened
// mosaic, not the one it is working on.
TEST(WorkImageRoles, OnePassDemosaicingReadsTheNewestMosaicAfterAnySwapCount)
{
    struct Fall {
        int art, fkt, argument;
        bool schnell;  // through the short entry point of the kind
    } const faelle[] = {{1, 36, 208, false}, {1, 98, 0, true}, {2, 37, 0, false}, {2, 37, 6, true}, {2, 97, 0, false}};
    const std::vector<uint16_t> quelle = Szene();
    for (const Fall& fall : faelle) {
        Entwicklung f(fall.art);
        f.Liste(fall.art == 1 ? 12000 : 13000, {{fall.fkt, 0, fall.argument, 0}});
        const auto entwickeln = [&](std::vector<uint16_t>& mosaik, Ebenen& ebenen, Rgb8& rgb) {
            CI2Matrix m{kR, kC, mosaik.data()};
            f.Bild();
            if (fall.art == 1)
                return fall.schnell ? f.be->ProcessingFastBM_I2_RGB_CI2(&m, &ebenen.bild)
                                    : f.be->ProcessingBM_I2_RGB_I2(&m, &ebenen.bild);
            return fall.schnell ? f.be->ProcessingFast(&m, &rgb.bild) : f.be->ProcessingBM_I2_RGB_CI1(&m, &rgb.bild);
        };
        for (int tausch = 1; tausch <= 3; ++tausch) {
            SCOPED_TRACE(testing::Message() << "function " << fall.fkt << " (" << fall.argument << ") after " << tausch
                                            << " swaps");
            // Sharpened on its own, then developed without a mosaic list.
            f.Sets(1, 1);
            f.Liste(1000, Mal(tausch, 81));
            std::vector<uint16_t> geschaerft = quelle;
            CI2Matrix g{kR, kC, geschaerft.data()};
            f.Bild();
            ASSERT_EQ(f.be->ProcessingBM_I2(&g), 0);
            ASSERT_NE(geschaerft, quelle);
            f.Liste(1000, {});
            Ebenen ebenen, ohneCanary(0);
            Rgb8 rgb, ohneCanary8(0, 0);
            ASSERT_EQ(entwickeln(geschaerft, ebenen, rgb), 0);
            ASSERT_EQ(entwickeln(geschaerft, ohneCanary, ohneCanary8), 0);
            // Written everywhere: the canary made no difference.
            if (fall.art == 1) {
                ASSERT_TRUE(ebenen == ohneCanary);
            } else {
                ASSERT_EQ(rgb.Packed(), ohneCanary8.Packed());
            }
            const Ebenen erwartet = ebenen;
            const std::vector<uint8_t> erwartet8 = rgb.Packed();

            f.Liste(1000, Mal(tausch, 81));
            Abweichungen abw;
            for (int sets : kSetzahlen)
                for (int modus : {0, 1}) {
                    f.Sets(sets, modus);
                    std::vector<uint16_t> mosaik = quelle;
                    Ebenen aus;
                    Rgb8 aus8;
                    const int e = entwickeln(mosaik, aus, aus8);
                    abw.Pruefen(sets, modus, e, fall.art == 1 ? ErsteZeile(aus, erwartet)
                                                              : ErsteZeile(aus8.Packed(), erwartet8, 3 * kC));
                }
            EXPECT_EQ(abw.text, "");
        }
    }
}

// The one-pass demosaicing into RGB planes swaps nothing itself: with an odd
// number of swapping RGB stages after it the planes the next stage reads are
// the output's, on one set and in bands alike.
TEST(WorkImageRoles, OnePassPlanesReachTheSwappingRgbStagesOnEverySetCount)
{
    const Eintraege listen[] = {Mal(1, 7), Mal(1, 6), Mal(3, 7), Mal(1, 74), Mal(1, 79), Mal(1, 84), Mal(2, 7)};
    const std::vector<uint16_t> quelle = Szene();
    for (const std::array<int, 4> demosaik : {std::array<int, 4>{36, 0, 208, 0}, std::array<int, 4>{98, 0, 0, 0}})
        for (const Eintraege& rgbListe : listen)
            for (const bool acht : {false, true}) {
                // Into 8 bits the planes take the same way; the sharpening
                // stands for every swapping stage there.
                if (acht && rgbListe[0][0] != 7)
                    continue;
                SCOPED_TRACE(testing::Message() << "function " << demosaik[0] << ", " << rgbListe.size() << " x "
                                                << rgbListe[0][0] << (acht ? " into 8 bits" : " into planes"));
                Entwicklung f(1);
                f.Liste(12000, {demosaik});
                f.Liste(14000, {{57, 0, 0, 0}});
                std::vector<uint16_t> mosaik = quelle;
                CI2Matrix m{kR, kC, mosaik.data()};
                const auto entwickeln = [&](Ebenen& ebenen, Rgb8& rgb) {
                    mosaik = quelle;
                    f.Bild();
                    return acht ? f.be->ProcessingBM_I2_RGB_CI1(&m, &rgb.bild)
                                : f.be->ProcessingBM_I2_RGB_I2(&m, &ebenen.bild);
                };

                // Demosaiced, then the RGB list on its own, then into 8 bits.
                Ebenen erwartet;
                Rgb8 erwartet8;
                f.Bild();
                ASSERT_EQ(f.be->ProcessingBM_I2_RGB_I2(&m, &erwartet.bild), 0);
                const Ebenen demosaikiert = erwartet;
                Ebenen ohneCanary(0);
                f.Bild();
                ASSERT_EQ(f.be->ProcessingBM_I2_RGB_I2(&m, &ohneCanary.bild), 0);
                ASSERT_TRUE(ohneCanary == demosaikiert);
                f.Liste(2000, rgbListe);
                ASSERT_EQ(f.be->ProcessingRGB_I2(&erwartet.bild), 0);
                ASSERT_EQ(f.be->ProcessingRGB_I2_RGB_CI1(&erwartet.bild, &erwartet8.bild), 0);
                if (rgbListe[0][0] == 7) {
                    ASSERT_FALSE(erwartet == demosaikiert);
                }

                Abweichungen abw;
                for (int sets : kSetzahlen)
                    for (int modus : {0, 1}) {
                        f.Sets(sets, modus);
                        Ebenen aus;
                        Rgb8 aus8;
                        const int e = entwickeln(aus, aus8);
                        abw.Pruefen(sets, modus, e, acht ? ErsteZeile(aus8.Packed(), erwartet8.Packed(), 3 * kC)
                                                         : ErsteZeile(aus, erwartet));
                    }
                EXPECT_EQ(abw.text, "");
            }
}

// The stages write three bytes a pixel. An output whose record declares
// four-byte pixels (alpha state 2) gets them, with the alpha byte 255, on
// every set count; a state-1 record (room for four, three held) gets its
// alpha channel made by every entry point alike, which turns it into state
// 2 — the state the record then comes back with for the next frame. The
// short path and the planes' entry point left it in state 1 with the last
// quarter of the record as the caller gave it. A state the kit does not
// know is refused with the record untouched.
TEST(WorkImageRoles, EightBitOutputsTakeTheLayoutTheirRecordDeclaresOnEverySetCountAndFrame)
{
    enum class Weg { Entwicklung, Schnell, Ebenen, Zoom };
    struct Fall {
        const char* name;
        int art;
        std::array<int, 4> demosaik;
        Weg weg;
    } const faelle[] = {
        {"one-pass into 8 bits", 2, {37, 0, 208, 0}, Weg::Entwicklung},
        {"short path", 2, {37, 0, 208, 0}, Weg::Schnell},
        {"planes and output table", 1, {36, 0, 208, 0}, Weg::Entwicklung},
        {"planes in", 1, {36, 0, 208, 0}, Weg::Ebenen},
        {"zoom at the end", 2, {37, 0, 208, 0}, Weg::Zoom},
    };
    const std::vector<uint16_t> quelle = Szene();
    const fixtures::ColourScene szene = fixtures::MakeColourScene(kR, kC);
    const std::vector<uint16_t> halb = fixtures::BayerMosaic(fixtures::MakeColourScene(kR / 2, kC / 2), 0);
    for (const Fall& fall : faelle) {
        Entwicklung f(fall.art);
        f.Liste(fall.art == 1 ? 12000 : 13000, {fall.demosaik});
        f.Liste(14000, {{57, 0, 0, 0}});
        const bool zoom = fall.weg == Weg::Zoom;
        if (zoom)
            f.Liste(2001, {{102, 0, 0, 0}});
        const auto entwickeln = [&](Rgb8& aus) {
            std::vector<uint16_t> mosaik = zoom ? halb : quelle;
            CI2Matrix m{zoom ? kR / 2 : kR, zoom ? kC / 2 : kC, mosaik.data()};
            Ebenen ein;
            for (int k = 0; k < 3; ++k)
                std::copy(szene.planes[k].begin(), szene.planes[k].end(), ein.p[k].begin());
            f.Bild();
            switch (fall.weg) {
            case Weg::Entwicklung:
            case Weg::Zoom: return f.be->ProcessingBM_I2_RGB_CI1(&m, &aus.bild);
            case Weg::Schnell: return f.be->ProcessingFast(&m, &aus.bild);
            case Weg::Ebenen: return f.be->ProcessingRGB_I2_RGB_CI1(&ein.bild, &aus.bild);
            }
            return -1;
        };
        Rgb8 ref, ohneCanary(0, 0);
        f.Sets(1, 1);
        ASSERT_EQ(entwickeln(ref), 0) << fall.name;
        ASSERT_EQ(entwickeln(ohneCanary), 0) << fall.name;
        ASSERT_EQ(ref.Packed(), ohneCanary.Packed()) << fall.name;
        const std::vector<uint8_t> drei = ref.Packed();
        std::vector<uint8_t> vier;
        for (std::size_t k = 0; k < drei.size(); k += 3)
            vier.insert(vier.end(), {drei[k], drei[k + 1], drei[k + 2], 255});

        for (int alpha : {0, 1, 2}) {
            SCOPED_TRACE(testing::Message() << fall.name << ", alpha state " << alpha);
            // One record through a sequence of frames, as a camera hands it in.
            Rgb8 aus(alpha);
            const int zustand = alpha == 1 ? 2 : alpha;
            const std::vector<uint8_t>& erwartet = zustand == 2 ? vier : drei;
            Abweichungen abw;
            for (int sets : kSetzahlen)
                for (int modus : {0, 1}) {
                    f.Sets(sets, modus);
                    aus.Canary();
                    const int e = entwickeln(aus);
                    const std::vector<uint8_t> bytes(aus.pixel.begin(),
                                                     aus.pixel.begin() + std::ptrdiff_t(erwartet.size()));
                    // A record left in another state counts as wrong from
                    // the row after the last on.
                    abw.Pruefen(sets, modus, e,
                                aus.bild.alphaZustand != zustand ? kR
                                                                 : ErsteZeile(bytes, erwartet, erwartet.size() / kR));
                }
            EXPECT_EQ(abw.text, "");
        }
        for (int alpha : {-1, 3}) {
            SCOPED_TRACE(testing::Message() << fall.name << ", alpha state " << alpha);
            Rgb8 aus(alpha);
            EXPECT_EQ(entwickeln(aus), 3);
            EXPECT_EQ(aus.bild.alphaZustand, alpha);
            EXPECT_EQ(aus.pixel, std::vector<uint8_t>(aus.pixel.size(), kCanary8));
        }
    }
}

// A four-byte output of a run refused by its checks stays as it came; one
// refused by the stage (an output in a luma-chroma format) comes back black
// in its layout (chroma at the middle) with an opaque alpha byte, not with
// what it held before.
TEST(WorkImageRoles, AnUnwrittenFourByteOutputKeepsItsPixels)
{
    Entwicklung f(1);
    Ebenen ein(3000);
    for (const bool aktiv : {false, true}) {
        f.Liste(14000, {{57, 0, 0, aktiv ? 0 : 1}});
        Rgb8 aus(2);
        aus.bild.farbFormat = 10;
        for (std::size_t k = 0; k < aus.pixel.size(); ++k)
            aus.pixel[k] = uint8_t(k * 7 + k / 5);
        std::vector<uint8_t> erwartet = aus.pixel;
        if (aktiv)
            for (std::size_t k = 0; k + 3 < erwartet.size(); k += 4) {
                erwartet[k] = erwartet[k + 2] = 128;
                erwartet[k + 1] = 0;
                erwartet[k + 3] = 255;
            }
        f.Bild();
        EXPECT_EQ(f.be->ProcessingRGB_I2_RGB_CI1(&ein.bild, &aus.bild), aktiv ? 3 : 1);
        EXPECT_EQ(aus.bild.alphaZustand, 2);
        EXPECT_EQ(ErsteZeile(aus.pixel, erwartet, 4 * kC), -1) << aktiv;
    }
}
