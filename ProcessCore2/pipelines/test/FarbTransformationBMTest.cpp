#include "FarbTransformationBM.h"

#include "SyntheticFrames.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <omp.h>

#include <functional>
#include <vector>

using testsupport::Image;

namespace {

constexpr double kEinheit[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
constexpr double kNull[9] = {};
constexpr double kMisch[9] = {1.5, -0.25, -0.25, -0.5, 2, -0.5, 0, -0.5, 1.5};
const int kVoll[3] = {16383, 16383, 16383};

std::vector<uint16_t> Identitaet(int n)
{
    std::vector<uint16_t> t(std::size_t(n) + 1);
    for (int i = 0; i <= n; ++i)
        t[std::size_t(i)] = uint16_t(i);
    return t;
}

// Every 16-bit kernel in place, with the same offset, limits and matrix.
using Kern = std::function<int(int phase, int offset, const int* limits, const double* m, CI2Matrix&)>;

std::vector<std::pair<const char*, Kern>> Kerne(const std::vector<uint16_t>& lut)
{
    return {
        {"mO", FarbTransformationBMIntLut_3x3mO},
        {"mOmG", [&](int p, int o, const int* l, const double* m, CI2Matrix& b) {
             return FarbTransformationBMIntLut_3x3mOmG(p, o, l, m, b, lut.data());
         }},
        {"Gamut", [&](int p, int o, const int* l, const double* m, CI2Matrix& b) {
             return FarbTransformationBMGamutLut_3x3mO(p, o, l, m, 3, lut.data(), b);
         }},
        {"4x4", FarbTransformationBMIntLut_3x3mO_4x4},
        {"RB", [](int p, int o, const int* l, const double* m, CI2Matrix& b) {
             return FarbTransformationRBBMIntLut_3x3mO(p, o, l, m, m, b);
         }},
        {"BG", [](int p, int o, const int* l, const double* m, CI2Matrix& b) {
             return FarbTransformationBGBMIntLut_3x3mO(p, o, l, m, m, b);
         }},
        {"RG", [](int p, int o, const int* l, const double* m, CI2Matrix& b) {
             return FarbTransformationRGBMIntLut_3x3mO(p, o, l, m, m, b);
         }},
    };
}

} // namespace

TEST(FarbTransformationBM, IdentityKeepsEverySampleAndOddSizesAreRefused)
{
    const auto lut = Identitaet(16383 + 3);
    for (const auto& [name, kern] : Kerne(lut)) {
        for (int phase : {0, 1, 2, 3, 5}) {
            Image m(10, 14);
            m.samples = fixtures::Random(10, 14, uint32_t(phase + 1));
            const auto vorher = m.samples;
            CI2Matrix b = m.view();
            ASSERT_EQ(kern(phase, 0, kVoll, kEinheit, b), 0) << name;
            EXPECT_EQ(m.samples, vorher) << name << " " << phase;
        }
        Image schief(4, 3, 77);
        CI2Matrix s = schief.view();
        EXPECT_EQ(kern(0, 0, kVoll, kMisch, s), 1) << name;
        EXPECT_EQ(schief.samples, std::vector<uint16_t>(12, 77));
        Image m(4, 4, 77);
        CI2Matrix b = m.view();
        EXPECT_EQ(kern(0, 16383, kVoll, kMisch, b), -1) << name;
        EXPECT_EQ(m.samples, std::vector<uint16_t>(16, 77));
    }
}

TEST(FarbTransformationBM, KnownMatrixOnOneCell)
{
    // Offset 100, limits 4095: d = 4095 / 3995 gives c = (1574, -261, -261 /
    // -524, 2099, -524 / 0, -524, 1574); inputs r 1000, Gr 500, Gb 600, b 200.
    const int limits[3] = {4095, 4095, 4095};
    const std::vector<uint16_t> erwartet = {1345, 410, 615, 25}; // R, Gr, Gb, B
    std::vector<uint16_t> lut(4099); // the gamut form reads up to Lmax + 3
    for (int i = 0; i < 4099; ++i)
        lut[std::size_t(i)] = uint16_t(i + 1000);
    auto kerne = Kerne(lut);
    for (const auto& [name, kern] : kerne) {
        Image m(2, 2);
        m.samples = {1100, 600, 700, 300}; // phase 0: R Gr / Gb B
        CI2Matrix b = m.view();
        ASSERT_EQ(kern(0, 100, limits, kMisch, b), 0) << name;
        const int plus = std::string(name) == "mOmG" ? 1000 : 0;
        if (std::string(name) == "Gamut")
            continue; // lifted by its table, below
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(m.samples[std::size_t(i)], erwartet[std::size_t(i)] + plus) << name << i;
    }
    // Phase 3 (B Gb / Gr R) finds the same colours at mirrored positions.
    Image m(2, 2);
    m.samples = {300, 700, 600, 1100};
    CI2Matrix b = m.view();
    ASSERT_EQ(FarbTransformationBMIntLut_3x3mO(3, 100, limits, kMisch, b), 0);
    EXPECT_EQ(m.samples, (std::vector<uint16_t>{25, 615, 410, 1345}));

    // A gamut table that lifts every value by 5 lifts the whole cell by 5,
    // from a transform of the inputs raised by the headroom of 10.
    std::vector<uint16_t> hoch(4095 + 10 + 1);
    for (std::size_t i = 0; i < hoch.size(); ++i)
        hoch[i] = uint16_t(i + 5);
    m.samples = {1100, 600, 700, 300};
    ASSERT_EQ(FarbTransformationBMGamutLut_3x3mO(0, 100, limits, kMisch, 10, hoch.data(), b), 0);
    EXPECT_EQ(m.samples, (std::vector<uint16_t>{1356 - 5, 421 - 5, 626 - 5, 36 - 5}));
}

TEST(FarbTransformationBM, PhaseFiveActsAsZeroAndZeroHeadroomIsThePlainForm)
{
    Image a(12, 16);
    a.samples = fixtures::Random(12, 16, 4);
    Image b = a, c = a;
    CI2Matrix va = a.view(), vb = b.view(), vc = c.view();
    const auto lut = Identitaet(16383);
    ASSERT_EQ(FarbTransformationBMIntLut_3x3mO(0, 64, kVoll, kMisch, va), 0);
    ASSERT_EQ(FarbTransformationBMIntLut_3x3mO(5, 64, kVoll, kMisch, vb), 0);
    ASSERT_EQ(FarbTransformationBMGamutLut_3x3mO(0, 64, kVoll, kMisch, 0, lut.data(), vc), 0);
    EXPECT_EQ(a.samples, b.samples);
    EXPECT_EQ(a.samples, c.samples);
}

TEST(FarbTransformationBM, NarrowPlainFormEqualsTheTableForm)
{
    // The plain form runs on 16-bit lanes where the bounds allow; the table
    // form never does, so an identity table must give the same samples.
    const auto lut = Identitaet(16383);
    const int limits[3] = {16383, 11000, 13000};
    for (int phase = 0; phase < 4; ++phase) {
        Image a(10, 18);
        a.samples = fixtures::Random(10, 18, uint32_t(20 + phase), 16383);
        a.samples[3] = 65535;
        Image b = a;
        CI2Matrix va = a.view(), vb = b.view();
        ASSERT_EQ(FarbTransformationBMIntLut_3x3mO(phase, 200, limits, kMisch, va), 0);
        ASSERT_EQ(FarbTransformationBMIntLut_3x3mOmG(phase, 200, limits, kMisch, vb, lut.data()), 0);
        EXPECT_EQ(a.samples, b.samples) << phase;
    }
}

TEST(FarbTransformationBM, PairsChooseByTheComparisonOfTheirCell)
{
    const int limits[3] = {8000, 16000, 12000}; // q = 512: green at half scale
    struct Fall {
        int (*kern)(int, int, const int*, const double*, const double*, CI2Matrix&);
        std::vector<uint16_t> erste, zweite; // R Gr Gb B of a cell that takes each matrix
    };
    const Fall faelle[] = {
        {FarbTransformationRBBMIntLut_3x3mO, {299, 500, 500, 300}, {300, 500, 500, 300}},
        {FarbTransformationBGBMIntLut_3x3mO, {100, 800, 100, 399}, {100, 800, 100, 400}},
        {FarbTransformationRGBMIntLut_3x3mO, {399, 800, 100, 100}, {400, 800, 100, 100}},
    };
    for (const auto& f : faelle) {
        Image m(2, 4);
        m.samples = {f.erste[0], f.erste[1], f.zweite[0], f.zweite[1], f.erste[2], f.erste[3], f.zweite[2],
                     f.zweite[3]};
        CI2Matrix b = m.view();
        ASSERT_EQ(f.kern(0, 0, limits, kNull, kEinheit, b), 0);
        EXPECT_EQ(m.samples, (std::vector<uint16_t>{0, 0, f.zweite[0], f.zweite[1], 0, 0, f.zweite[2], f.zweite[3]}));
    }
}

TEST(FarbTransformationBM, BlockFormSharesRedAndBlueOverBlocksStripsAndTheCorner)
{
    // G' = (512 Rm + 512 g) >> 10 with Rm the red mean of the cell's group.
    const double m[9] = {1, 0, 0, 0.5, 0.5, 0, 0, 0, 1};
    Image mos(6, 6, 1000); // greens 1000
    const int rot[3][3] = {{100, 300, 900}, {500, 700, 1300}, {2000, 2400, 4000}};
    for (int cy = 0; cy < 3; ++cy)
        for (int cx = 0; cx < 3; ++cx)
            mos.at(2 * cy, 2 * cx) = uint16_t(rot[cy][cx]);
    CI2Matrix b = mos.view();
    ASSERT_EQ(FarbTransformationBMIntLut_3x3mO_4x4(0, 0, kVoll, m, b), 0);
    auto gruen = [](int rm) { return (512 * rm + 512 * 1000) >> 10; };
    const int block = (100 + 300 + 500 + 700) >> 2;
    EXPECT_EQ(mos.at(0, 1), gruen(block));
    EXPECT_EQ(mos.at(3, 2), gruen(block));
    EXPECT_EQ(mos.at(0, 5), gruen((900 + 1300) >> 1));  // two-column strip
    EXPECT_EQ(mos.at(4, 1), gruen((2000 + 2400) >> 1)); // two-row strip
    EXPECT_EQ(mos.at(5, 4), gruen(4000));               // lone corner
    EXPECT_EQ(mos.at(2, 2), 700);                       // red keeps its own value
}

TEST(FarbTransformationBM, EightBitSourcesFillASixteenBitMosaic)
{
    const int limits[3] = {255, 255, 255};
    std::vector<uint8_t> bytes = {100, 200, 50, 200}; // R Gr / Gb B
    CI1Matrix q{2, 2, bytes.data()};
    Image ziel(2, 2);
    CI2Matrix z = ziel.view();
    // Scaled to 1023: c = 4108, 2054, 8216 on the diagonal; blue saturates.
    const double diag[9] = {1, 0, 0, 0, 0.5, 0, 0, 0, 2};
    ASSERT_EQ(FarbTransformationBM8Int_3x3mG(0, limits, 1023, diag, q, z), 0);
    EXPECT_EQ(ziel.samples, (std::vector<uint16_t>{401, 401, 100, 1023}));

    std::vector<uint16_t> tabelle(256);
    for (int i = 0; i < 256; ++i)
        tabelle[std::size_t(i)] = uint16_t(4 * i);
    const int grenzen[3] = {1020, 1020, 1020};
    ASSERT_EQ(FarbTransformationBM8IntLut_3x3mOmG(0, 20, grenzen, 1020, tabelle.data(), kEinheit, q, z), 0);
    // The table brings the bytes to 0 .. 1020; d = 1020 / 1000 undoes the offset.
    EXPECT_EQ(ziel.samples[0], (1044 * 380) >> 10);
    ASSERT_EQ(FarbTransformationBM8IntLut_3x3mG(0, grenzen, 1020, tabelle.data(), kEinheit, q, z), 0);
    EXPECT_EQ(ziel.samples, (std::vector<uint16_t>{400, 800, 200, 800}));
    ASSERT_EQ(FarbTransformationBM8Int_3x3mOmG(0, 0, limits, 255, kEinheit, q, z), 0);
    EXPECT_EQ(ziel.samples, (std::vector<uint16_t>{100, 200, 50, 200}));

    Image klein(2, 4, 9);
    CI2Matrix k = klein.view();
    EXPECT_EQ(FarbTransformationBM8Int_3x3mG(0, limits, 1023, diag, q, k), 1);
    EXPECT_EQ(klein.samples, std::vector<uint16_t>(8, 9));
}

TEST(FarbTransformationBM, SameResultOnOneAndFourThreads)
{
    for (int form = 0; form < 2; ++form) {
        auto lauf = [&](int threads) {
            Image m(402, 306);
            m.samples = fixtures::Random(402, 306, 12);
            CI2Matrix b = m.view();
            const int vorher = omp_get_max_threads();
            omp_set_num_threads(threads);
            if (form == 0)
                EXPECT_EQ(0, FarbTransformationBMIntLut_3x3mO(2, 64, kVoll, kMisch, b));
            else
                EXPECT_EQ(0, FarbTransformationBMIntLut_3x3mO_4x4(2, 64, kVoll, kMisch, b));
            omp_set_num_threads(vorher);
            return m.samples;
        };
        EXPECT_EQ(lauf(1), lauf(4)) << form;
    }
}
