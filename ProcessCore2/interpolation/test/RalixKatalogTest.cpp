// Every demosaicing and development number the facade lists, run through
// the facade as a development does: a scene at 14 bits and the same scene
// at 16 bits develop to the same picture, and flat colour fields develop to
// themselves, at every Bayer phase and at 8, 12, 14 and 16 bits.

#include "RalixInterpolationsInterface1.h"

#include "SyntheticFrames.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

enum class Art { Demosaik, Entwicklung8, Entwicklung16 };

struct Fall {
    int nummer;
    Art art;
};

std::string Name(const testing::TestParamInfo<Fall>& info)
{
    const char* art[] = {"", "Rgb8_", "Planes16_"};
    return art[int(info.param.art)] + std::to_string(info.param.nummer);
}

std::vector<int> Nummern(int id)
{
    std::unique_ptr<RalixInterpolationsInterface1> f(ErzeugeRalixInterpolationsInterface1(0x3fff));
    std::vector<int> nr(1024);
    int n = 0;
    EXPECT_EQ(0, f->AlgorithmenNummern(id, int(nr.size()), &n, nr.data()));
    nr.resize(std::size_t(n));
    return nr;
}

std::vector<Fall> AlleFaelle()
{
    std::vector<Fall> faelle;
    for (int n : Nummern(2000))
        faelle.push_back({n, Art::Demosaik});
    for (int n : Nummern(21001)) {
        faelle.push_back({n, Art::Entwicklung8});
        faelle.push_back({n, Art::Entwicklung16});
    }
    return faelle;
}

struct Format {
    int zeilen, spalten;
};

// Three planes (or interleaved 8-bit RGB, widened) of one development and
// the largest value they can hold.
struct Ergebnis {
    int status = -1;
    int maximum = 0;
    int spalten = 0;
    std::array<std::vector<int>, 3> ebene;
    int at(int k, int r, int c) const { return ebene[std::size_t(k)][std::size_t(r) * spalten + std::size_t(c)]; }
};

// Develops a mosaic of samples up to 'maximum' with black 0, white gains 1,
// the unit colour matrix and linear tables; demosaicing numbers run with
// their borders, or as the core run alone. One facade serves every run of
// a row, as one serves a development's frames.
Ergebnis Entwickeln(RalixInterpolationsInterface1* f, const Fall& fall, Format format, std::vector<uint16_t> mosaik,
                    int phase, int maximum, bool mitRand)
{
    const int kZeilen = format.zeilen, kSpalten = format.spalten;
    int allgemein[3] = {};
    double gains[3] = {};
    f->HolePrmWerte(1999, allgemein, gains);
    allgemein[0] = maximum;
    f->SetzePrmWerte(1999, allgemein, gains);
    CI2Matrix m{kZeilen, kSpalten, mosaik.data()};
    const std::size_t n = std::size_t(kZeilen) * kSpalten;
    Ergebnis e;
    e.spalten = kSpalten;
    std::vector<uint16_t> p[3] = {std::vector<uint16_t>(n, 7), std::vector<uint16_t>(n, 7),
                                  std::vector<uint16_t>(n, 7)};
    if (fall.art == Art::Demosaik) {
        CBereich_Offset b;
        EXPECT_EQ(1, b.InitMitOffset(0, 0, kSpalten - 1, kZeilen - 1, phase));
        CI2Matrix e0{kZeilen, kSpalten, p[0].data()}, e1{kZeilen, kSpalten, p[1].data()},
            e2{kZeilen, kSpalten, p[2].data()};
        e.status = mitRand ? f->FarbinterpolationBereich(fall.nummer, &b, &m, &e0, &e1, &e2)
                           : f->FarbinterpolationKernbereich(fall.nummer, &b, &m, &e0, &e1, &e2);
        e.maximum = maximum;
        for (int k = 0; k < 3; ++k)
            e.ebene[std::size_t(k)].assign(p[k].begin(), p[k].end());
        return e;
    }
    std::vector<uint16_t> arbeit(n), w[3] = {std::vector<uint16_t>(n), std::vector<uint16_t>(n),
                                             std::vector<uint16_t>(n)};
    CI2Matrix arbeitV{kZeilen, kSpalten, arbeit.data()};
    C3I2Matrizen arbeitsEbenen;
    arbeitsEbenen.Init(kZeilen, kSpalten, w[0].data(), w[1].data(), w[2].data());
    std::vector<uint16_t> lut16(std::size_t(maximum) + 1), lut8(std::size_t(maximum) + 1);
    for (int v = 0; v <= maximum; ++v) {
        lut16[std::size_t(v)] = uint16_t(v);
        lut8[std::size_t(v)] = uint16_t((v * 255LL + maximum / 2) / maximum);
    }
    int ints[6] = {0, maximum, phase, 0, 0, 0};
    double doubles[12] = {1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    f->SetzePrmWerte(21001, ints, doubles);
    const uint64_t zeiger[4] = {uint64_t(reinterpret_cast<uintptr_t>(&arbeitV)),
                                uint64_t(reinterpret_cast<uintptr_t>(&arbeitsEbenen)),
                                uint64_t(reinterpret_cast<uintptr_t>(lut16.data())),
                                uint64_t(reinterpret_cast<uintptr_t>(lut8.data()))};
    EXPECT_EQ(0, f->SetzeEinstellung(21001, zeiger));
    if (fall.art == Art::Entwicklung8) {
        C3I1Matrix rgb;
        EXPECT_EQ(0, rgb.Allokieren(kZeilen, kSpalten, 0));
        std::fill(rgb.data, rgb.data + 3 * n, uint8_t(7));
        e.status = f->BildEntwicklungRGB8(fall.nummer, &m, &rgb);
        e.maximum = 255;
        for (int k = 0; k < 3; ++k) {
            e.ebene[std::size_t(k)].resize(n);
            for (std::size_t i = 0; i < n; ++i)
                e.ebene[std::size_t(k)][i] = rgb.data[3 * i + std::size_t(k)];
        }
        rgb.Freigeben();
        return e;
    }
    C3I2Matrizen aus;
    aus.Init(kZeilen, kSpalten, p[0].data(), p[1].data(), p[2].data());
    e.status = f->BildEntwicklungRGB16(fall.nummer, &m, &aus);
    e.maximum = maximum;
    for (int k = 0; k < 3; ++k)
        e.ebene[std::size_t(k)].assign(p[k].begin(), p[k].end());
    return e;
}

// 'v' of 0 .. von on the scale 0 .. nach, rounded.
int Skaliert(long long v, int von, int nach)
{
    return int((v * nach + von / 2) / von);
}

class Katalog : public testing::TestWithParam<Fall> {
protected:
    // One thread for the table: its frames are small, so a team would mostly
    // wait at its barriers (on a loaded machine for many times the work),
    // and the bytes do not depend on the thread count.
    static void SetUpTestSuite()
    {
        vorher = omp_get_max_threads();
        omp_set_num_threads(1);
    }
    static void TearDownTestSuite() { omp_set_num_threads(vorher); }
    static inline int vorher = 1;
    std::unique_ptr<RalixInterpolationsInterface1> f{ErzeugeRalixInterpolationsInterface1(0x3fff)};
    // Small, yet wide enough for the number's border on every side.
    Format Klein(int innen) const
    {
        const int rand = GetParam().art == Art::Demosaik ? f->AlgorithmusRand(GetParam().nummer) : 8;
        const int n = std::max(32, 2 * rand + innen);
        return {n, n + 8};
    }
};

// How far 8-bit pictures of the two depths may lie apart: the rounding of
// the scale gives one level. C009 damps its detail in noise units of the
// absolute sample level, so its picture depends on the scale by design.
int Toleranz8(int nummer)
{
    return nummer == 21211 ? 3 : 1;
}

// The 14-bit scene F and 4 F on the full 16-bit scale, with the saturated
// patches (0x3fff) at 0xffff: 8-bit pictures within Toleranz8, 16-bit planes
// within 4 levels of the 14-bit planes (16 at 16 bits: each integer step of
// a 14-bit run rounds away up to 3 of them). Demosaicing numbers run with
// their border strips at the first phase, as a development runs them, and
// as the core run at the others.
TEST_P(Katalog, FullRangeFramesDevelopLikeTheir14BitForm)
{
    const Fall fall = GetParam();
    const Format format = Klein(16);
    const int kZeilen = format.zeilen, kSpalten = format.spalten;
    const fixtures::ColourScene szene = fixtures::MakeColourScene(kZeilen, kSpalten);
    for (int phase = 0; phase < 4; ++phase) {
        SCOPED_TRACE("phase " + std::to_string(phase));
        const bool mitRand = phase == 0;
        const std::vector<uint16_t> f14 = fixtures::BayerMosaic(szene, phase);
        std::vector<uint16_t> f16(f14.size());
        for (std::size_t i = 0; i < f14.size(); ++i)
            f16[i] = uint16_t(f14[i] == 0x3fff ? 0xffff : 4 * f14[i]);
        const Ergebnis a = Entwickeln(f.get(), fall, format, f14, phase, 0x3fff, mitRand);
        const Ergebnis b = Entwickeln(f.get(), fall, format, f16, phase, 0xffff, mitRand);
        ASSERT_EQ(a.status, 0);
        ASSERT_EQ(b.status, 0);
        const int toleranz = b.maximum == 255 ? Toleranz8(fall.nummer) : 16;
        int abweichend = 0, groesste = 0, wo = -1;
        for (int k = 0; k < 3; ++k)
            for (int r = 0; r < kZeilen; ++r)
                for (int c = 0; c < kSpalten; ++c) {
                    // The core run leaves its margins: both depths hand the
                    // caller's samples there back as they were.
                    if (!mitRand && a.at(k, r, c) == 7 && b.at(k, r, c) == 7)
                        continue;
                    // A 14-bit sample above its maximum is as saturated as
                    // the 16-bit maximum.
                    const int v = std::min(a.at(k, r, c), a.maximum), w = b.at(k, r, c);
                    const int d = b.maximum == 255 ? std::abs(w - v)
                                                   : std::min(std::abs(w - 4 * v), std::abs(w - Skaliert(v, 0x3fff, 0xffff)));
                    abweichend += d > toleranz;
                    if (d > groesste) {
                        groesste = d;
                        wo = (k * kZeilen + r) * kSpalten + c;
                    }
                }
        EXPECT_EQ(abweichend, 0) << "largest difference " << groesste << " in plane " << wo / (kZeilen * kSpalten)
                                 << " at " << wo / kSpalten % kZeilen << "," << wo % kSpalten;
    }
}

// Flat fields of 8-bit colours scaled to the frame's range: grey, saturated
// colours, a channel at 0, a channel at the maximum. Every pixel away from
// the border develops to the field's colour within 2 levels of 255; the
// demosaicing numbers run their core alone, which leaves the border out.
TEST_P(Katalog, FlatFieldsDevelopToThemselves)
{
    const Fall fall = GetParam();
    const Format format = Klein(8);
    const int kZeilen = format.zeilen, kSpalten = format.spalten;
    constexpr int kFarben[][3] = {{128, 128, 128}, {200, 130, 0}, {255, 255, 0},
                                  {255, 60, 120},  {40, 220, 90}, {0, 80, 255}};
    const int kRand = fall.art == Art::Demosaik ? std::max(8, f->AlgorithmusRand(fall.nummer)) : 8;
    constexpr int kBits[] = {8, 12, 14, 16};
    // Each depth meets every phase, and each colour every phase across the
    // depths.
    for (int t = 0; t < 4; ++t)
        for (int n = 0; n < int(std::size(kFarben)); ++n) {
            const int bits = kBits[t], phase = (n + t) % 4;
            const auto& farbe = kFarben[n];
            SCOPED_TRACE(testing::Message() << bits << " bits, phase " << phase << ", colour " << farbe[0] << " "
                                            << farbe[1] << " " << farbe[2]);
            const int maximum = (1 << bits) - 1;
            int soll[3];
            for (int k = 0; k < 3; ++k)
                soll[k] = Skaliert(farbe[k], 255, maximum);
            std::vector<uint16_t> mosaik(std::size_t(kZeilen) * kSpalten);
            for (int r = 0; r < kZeilen; ++r)
                for (int c = 0; c < kSpalten; ++c) {
                    const int stelle = ((r & 1) << 1) | (c & 1);
                    mosaik[std::size_t(r) * kSpalten + std::size_t(c)] =
                        uint16_t(soll[stelle == phase ? 0 : stelle == 3 - phase ? 2 : 1]);
                }
            const Ergebnis e = Entwickeln(f.get(), fall, format, mosaik, phase, maximum, false);
            ASSERT_EQ(e.status, 0);
            int abweichend = 0, groesste = 0;
            for (int k = 0; k < 3; ++k) {
                const int s = Skaliert(soll[k], maximum, e.maximum);
                for (int r = kRand; r < kZeilen - kRand; ++r)
                    for (int c = kRand; c < kSpalten - kRand; ++c) {
                        const int d = std::abs(e.at(k, r, c) - s);
                        abweichend += d * 255 > 2 * e.maximum;
                        groesste = std::max(groesste, d);
                    }
            }
            EXPECT_EQ(abweichend, 0) << "largest difference " << groesste << " of " << e.maximum;
            if (abweichend != 0)
                return;
        }
}

INSTANTIATE_TEST_SUITE_P(AlleNummern, Katalog, testing::ValuesIn(AlleFaelle()), Name);

} // namespace
