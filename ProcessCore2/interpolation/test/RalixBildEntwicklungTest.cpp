#include "RalixInterpolationsInterface1.h"

#include "BMBildEntwicklungA000.h"
#include "BMBildEntwicklungE000.h"
#include "SchaerfeFilter000.h"
#include "SyntheticFrames.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using testsupport::Image;

namespace {

constexpr int kZeilen = 32, kSpalten = 48;

std::unique_ptr<RalixInterpolationsInterface1> Neu()
{
    return std::unique_ptr<RalixInterpolationsInterface1>(ErzeugeRalixInterpolationsInterface1(0x3fff));
}

// A mosaic, the work images and tables a development facade lends its
// pipelines, and block 21001 for a 14-bit camera.
struct Umgebung {
    Image mosaik{kZeilen, kSpalten};
    Image arbeitsbild{kZeilen, kSpalten};
    Image ebene[3] = {Image(kZeilen, kSpalten), Image(kZeilen, kSpalten), Image(kZeilen, kSpalten)};
    CI2Matrix mosaikV, arbeitV;
    C3I2Matrizen ebenen;
    std::vector<uint16_t> lut16 = std::vector<uint16_t>(0x4000), lut8 = std::vector<uint16_t>(0x4000);
    int ints[6] = {64, 0x3fff, 0, 0, 1, 1};
    double doubles[12] = {1.2, 1.0, 1.6, 1, 0, 0, 0, 1, 0, 0, 0, 1};

    Umgebung()
    {
        mosaik.samples = fixtures::Noisy(kZeilen, kSpalten, 5000, 2000, 17, 0x3fff);
        mosaikV = mosaik.view();
        arbeitV = arbeitsbild.view();
        ebenen.Init(kZeilen, kSpalten, ebene[0].samples.data(), ebene[1].samples.data(), ebene[2].samples.data());
        for (int v = 0; v < 0x4000; ++v) {
            lut16[std::size_t(v)] = uint16_t(v);
            lut8[std::size_t(v)] = uint16_t(v >> 6);
        }
    }
    BildEntwicklungBilder Bilder() { return {&arbeitV, &ebenen, lut16.data(), lut8.data()}; }
    void Einrichten(RalixInterpolationsInterface1& f, bool zeiger = true)
    {
        ASSERT_EQ(f.SetzePrmWerte(21001, ints, doubles), 0);
        const uint64_t w[4] = {zeiger ? uint64_t(reinterpret_cast<uintptr_t>(&arbeitV)) : 0,
                               uint64_t(reinterpret_cast<uintptr_t>(&ebenen)),
                               uint64_t(reinterpret_cast<uintptr_t>(lut16.data())),
                               uint64_t(reinterpret_cast<uintptr_t>(lut8.data()))};
        f.SetzeEinstellung(21001, w);
    }
};

struct Rgb8 {
    C3I1Matrix m;
    Rgb8() { m.Allokieren(kZeilen, kSpalten, 0); }
    ~Rgb8() { m.Freigeben(); }
    std::vector<uint8_t> Bytes() const { return std::vector<uint8_t>(m.data, m.data + std::size_t(kZeilen) * kSpalten * 3); }
};

struct Rgb16 {
    Image p[3] = {Image(kZeilen, kSpalten), Image(kZeilen, kSpalten), Image(kZeilen, kSpalten)};
    C3I2Matrizen m;
    Rgb16() { m.Init(kZeilen, kSpalten, p[0].samples.data(), p[1].samples.data(), p[2].samples.data()); }
    std::vector<uint16_t> Alle() const
    {
        std::vector<uint16_t> a;
        for (const Image& b : p)
            a.insert(a.end(), b.samples.begin(), b.samples.end());
        return a;
    }
};

std::vector<uint8_t> Facade8(int nummer, int* status = nullptr)
{
    Umgebung u;
    auto f = Neu();
    u.Einrichten(*f);
    Rgb8 aus;
    const int s = f->BildEntwicklungRGB8(nummer, &u.mosaikV, &aus.m);
    if (status)
        *status = s;
    return aus.Bytes();
}

std::vector<uint16_t> Facade16(int nummer, int* status = nullptr)
{
    Umgebung u;
    auto f = Neu();
    u.Einrichten(*f);
    Rgb16 aus;
    const int s = f->BildEntwicklungRGB16(nummer, &u.mosaikV, &aus.m);
    if (status)
        *status = s;
    return aus.Alle();
}

// The pipeline run directly with the facade's settings; D and E pipelines
// see the border mode (1 on a new facade) in the fourth int.
template <class P, class Run>
void Direkt(bool rand, Run&& run)
{
    Umgebung u;
    if (rand)
        u.ints[3] = 1;
    P p;
    BildEntwicklungBilder b = u.Bilder();
    p.SetParameter(u.ints, u.doubles);
    p.SetBilder(&b);
    run(p, u);
}

std::string Text(int nummer)
{
    auto f = Neu();
    char puffer[2048] = {};
    int laenge = 0;
    EXPECT_EQ(f->BildEntwicklungBeschreibung(nummer, sizeof puffer, &laenge, puffer), 0);
    return puffer;
}

} // namespace

TEST(RalixBildEntwicklung, NumbersSelectTheirPipelineOnEachPath)
{
    std::vector<uint8_t> e002;
    Direkt<BMBildEntwicklungE002>(true, [&](auto& p, Umgebung& u) {
        Rgb8 aus;
        ASSERT_EQ(p.Entwicklung(&u.mosaikV, &aus.m), 0);
        e002 = aus.Bytes();
    });
    std::vector<uint16_t> a001;
    Direkt<BMBildEntwicklungA001>(false, [&](auto& p, Umgebung& u) {
        Rgb16 aus;
        ASSERT_EQ(p.Entwicklung(&u.mosaikV, &aus.m), 0);
        a001 = aus.Alle();
    });
    int status = -1;
    // Block 18001's default 21404 is E002 on the 8-bit path; the 16-bit
    // path has no E002 run and takes A001, as for a negative number.
    EXPECT_EQ(Facade8(-1, &status), e002);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Facade8(21404), e002);
    EXPECT_EQ(Facade16(21404, &status), a001);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Facade16(-1), a001);

    // Numbers outside the ranges act as 21002 on all three paths.
    const std::vector<uint8_t> a8 = Facade8(21002);
    ASSERT_NE(a8, e002);
    for (int nummer : {21009, 21212, 30000}) {
        EXPECT_EQ(Facade8(nummer), a8) << nummer;
        EXPECT_EQ(Facade16(nummer), a001) << nummer;
        EXPECT_EQ(Text(nummer), Text(21002)) << nummer;
    }
}

TEST(RalixBildEntwicklung, AlternativeNumbersRunTheAlternativeOfTheSameClass)
{
    std::vector<uint8_t> alternativ8, normal8;
    std::vector<uint16_t> alternativ16;
    Direkt<BMBildEntwicklungE008>(true, [&](auto& p, Umgebung& u) {
        SchaerfeFilterPrm prm;
        auto f = Neu();
        int iw[40];
        double dw[20];
        f->HolePrmWerte(11001, iw, dw);
        std::memcpy(&prm, iw, sizeof prm);
        p.SetZusatzParameter(&prm);
        Rgb8 a, b;
        Rgb16 c;
        p.EntwicklungAlternativ(&u.mosaikV, &a.m);
        p.Entwicklung(&u.mosaikV, &b.m);
        p.Entwicklung16Alternativ(&u.mosaikV, &c.m);
        alternativ8 = a.Bytes();
        normal8 = b.Bytes();
        alternativ16 = c.Alle();
    });
    ASSERT_NE(alternativ8, normal8);
    EXPECT_EQ(Facade8(21510), alternativ8);
    EXPECT_EQ(Facade8(21410), normal8);
    EXPECT_EQ(Facade16(21510), alternativ16);
    EXPECT_EQ(Text(21510), Text(21410));
    EXPECT_NE(Text(21510), Text(21002));
}

TEST(RalixBildEntwicklung, LogsBorderWordAndFlags)
{
    Umgebung u;
    auto f = Neu();
    // Block 2000's ninth int is the border-mode word.
    int iw[40];
    double dw[20];
    f->HolePrmWerte(2000, iw, dw);
    iw[8] = 6;
    ASSERT_EQ(f->SetzePrmWerte(2000, iw, dw), 0);
    u.Einrichten(*f);
    ASSERT_TRUE(f->PrmGeaendert(21001));
    for (int nummer : {21303, 21404}) {
        Rgb8 aus;
        ASSERT_EQ(f->BildEntwicklungRGB8(nummer, &u.mosaikV, &aus.m), 0) << nummer;
        f->HolePrmWerte(21001, iw, dw);
        EXPECT_EQ(iw[3], 6) << nummer;
        EXPECT_EQ(testsupport::Labels(*f->schrittTabelle),
                  (std::vector<std::string>{"Start : 32 48 0 0", "Ende : 32 48 0 0"}));
        EXPECT_GT(f->laufTabelle->Size(), 0);
        EXPECT_FALSE(f->laufAktiv);
        EXPECT_FALSE(f->PrmGeaendert(21001));
    }
    // The sharpening pipeline borrows the facade's tables.
    Rgb8 aus;
    ASSERT_EQ(f->BildEntwicklungRGB8(21211, &u.mosaikV, &aus.m), 0);
    EXPECT_NE(f->wurzelLuts.wurzel, nullptr);
    EXPECT_NE(f->daempfungsLut.tabelle, nullptr);
    for (int nummer : {21008, 21007, 21510, -1})
        EXPECT_EQ(f->BildEntwicklungRand(nummer), nummer == 21008 ? 8 : 4);
}

TEST(RalixBildEntwicklung, MissingImagesAndRefusedRunsAreReported)
{
    // Without the work mosaic the A and E pipelines cannot run; B needs only
    // the 16-bit table.
    for (int nummer : {21002, 21404, 21103}) {
        Umgebung u;
        auto f = Neu();
        u.Einrichten(*f, false);
        Rgb8 aus;
        EXPECT_EQ(f->BildEntwicklungRGB8(nummer, &u.mosaikV, &aus.m), nummer == 21103 ? 0 : 7) << nummer;
        EXPECT_FALSE(f->laufAktiv);
    }
    // The 16-bit A run's refusal of an output of another size.
    Umgebung u;
    auto f = Neu();
    u.Einrichten(*f);
    Rgb16 aus;
    aus.m.Init(kZeilen - 2, kSpalten, aus.p[0].samples.data(), aus.p[1].samples.data(), aus.p[2].samples.data());
    EXPECT_EQ(f->BildEntwicklungRGB16(21002, &u.mosaikV, &aus.m), 1);
    EXPECT_EQ(f->BildEntwicklungRGB16(21002, nullptr, &aus.m), 8);
}
