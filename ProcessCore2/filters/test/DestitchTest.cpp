#include "TRGGBBitmap.h"
#include "SyntheticFrames.h"

#include <gtest/gtest.h>

#include <vector>

TEST(NahtOffset, StepsTowardOneAndPhaseElements)
{
    NahtOffset o;
    EXPECT_FALSE(o.IstAktiv());
    o.f[0] = 32770;
    o.f[1] = 32766;
    o.f[2] = 33000;
    o.f[3] = 32000;
    EXPECT_TRUE(o.IstAktiv());
    o.SchrittZurMitte();
    EXPECT_EQ(o.f[0], 32768);
    EXPECT_EQ(o.f[1], 32768);
    EXPECT_EQ(o.f[2], 32998);
    EXPECT_EQ(o.f[3], 32002);
    const int32_t w[4] = {5, 6, 7, 8};
    EXPECT_EQ(PhasenElement32(w, 3), 8);
    EXPECT_EQ(PhasenElement32(w, 9), 5);
}

namespace {

constexpr uint32_t kW = 480, kH = 1000;

// Two levels above and below row 500 with a little noise.
std::vector<uint16_t> Stufe(int oben, int unten, int rauschen)
{
    std::vector<uint16_t> f = fixtures::Noisy(int(kH), int(kW), 0, rauschen, 5, 0xffff);
    for (uint32_t r = 0; r < kH; ++r)
        for (uint32_t c = 0; c < kW; ++c) {
            uint16_t& v = f[std::size_t(r) * kW + c];
            v = uint16_t(int(v) - rauschen + (r < 500 ? oben : unten));
        }
    return f;
}

double Mittel(const std::vector<uint16_t>& f, uint32_t zeile)
{
    double s = 0;
    for (uint32_t c = 0; c < kW; ++c)
        s += f[std::size_t(zeile) * kW + c];
    return s / kW;
}

} // namespace

TEST(TRGGBBitmapDestitchHV, FlatFramesStayAndSelectionZeroOnlyMeasures)
{
    for (int auswahl : {0, 1, 2, 3}) {
        std::vector<uint16_t> f(std::size_t(kW) * kH, 1234), kopie = f;
        f[7] = 2000;
        kopie[7] = 2000;
        TRGGBBitmapDestitchHV d(f.data(), kW, kH);
        d.auswahl = uint8_t(auswahl);
        EXPECT_EQ(d.Destitch(), 2000) << auswahl;
        EXPECT_EQ(f, kopie) << auswahl;
    }
    TRGGBBitmapDestitchHV d(nullptr, kW, kH);
    TRGGBBitmapDestitchHV::Abschnitt a[6];
    d.Abschnitte(a);
    EXPECT_EQ(a[3].y, 500);
    EXPECT_EQ(a[1].x, (kW + 48) / 3 - 24);
}

TEST(TRGGBBitmapDestitchHV, AStepAtTheRowSeamMostlyDisappearsNearIt)
{
    std::vector<uint16_t> f = Stufe(1000, 1020, 3);
    const double vorher = Mittel(f, 500) - Mittel(f, 499);
    TRGGBBitmapDestitchHV d(f.data(), kW, kH);
    d.auswahl = 2;
    EXPECT_LT(d.Destitch(), 0x10000);
    const double nachher = Mittel(f, 500) - Mittel(f, 499);
    EXPECT_GT(vorher, 15);
    EXPECT_LT(std::abs(nachher), vorher / 3);
    // The correction fades with the distance from the seam.
    EXPECT_LT(std::abs(Mittel(f, 998) - 1020), std::abs(Mittel(f, 500) - 1020));
    EXPECT_LT(std::abs(Mittel(f, 0) - 1000), std::abs(Mittel(f, 498) - 1000) + 1);
}

TEST(TRGGBBitmapDestitchHV, CorrectionsPastSixteenBitsRescaleFromTheCopy)
{
    // Left sections near the top of the range, the middle ones brighter: the
    // left side of the first seam is multiplied up past 0xffff.
    std::vector<uint16_t> f = fixtures::Noisy(int(kH), int(kW), 64500, 900, 9, 0xffff);
    const uint32_t x1 = (kW + 48) / 3 - 24;
    for (uint32_t r = 0; r < kH; ++r)
        for (uint32_t c = x1; c < kW; ++c)
            f[std::size_t(r) * kW + c] = uint16_t(std::min(65535, int(f[std::size_t(r) * kW + c]) * 1015 / 1000));
    TRGGBBitmapDestitchHV d(f.data(), kW, kH);
    d.auswahl = 1;
    const int M = d.Destitch();
    EXPECT_LT(M, 0x10000);
    EXPECT_LT(Mittel(f, 10), 64500); // rescaled down
}
