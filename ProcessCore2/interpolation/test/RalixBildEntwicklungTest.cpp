#include "RalixInterpolationsInterface1.h"

#include "BMBildEntwicklungA000.h"
#include "BMBildEntwicklungE000.h"
#include "SchaerfeFilter000.h"
#include "SyntheticFrames.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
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
        EXPECT_EQ(0, f.SetzeEinstellung(21001, w));
    }
};

// An 8-bit output filled with a canary: the alternative runs leave rows at
// the top and bottom as they find them, and fresh memory would make their
// results depend on what ran before.
struct Rgb8 {
    C3I1Matrix m;
    Rgb8()
    {
        EXPECT_EQ(0, m.Allokieren(kZeilen, kSpalten, 0));
        std::memset(m.data, 0x5a, std::size_t(kZeilen) * kSpalten * 3);
    }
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
    EXPECT_EQ(0, p.SetParameter(u.ints, u.doubles));
    EXPECT_EQ(0, p.SetBilder(&b));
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
        EXPECT_EQ(1, p.SetZusatzParameter(&prm));
        Rgb8 a, b;
        Rgb16 c;
        EXPECT_EQ(0, p.EntwicklungAlternativ(&u.mosaikV, &a.m));
        EXPECT_EQ(0, p.Entwicklung(&u.mosaikV, &b.m));
        EXPECT_EQ(0, p.Entwicklung16Alternativ(&u.mosaikV, &c.m));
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
}

// The sharpening pipeline with a damping size its table refuses (block
// 11001 int 10 above 65536) passes the refusal on and leaves the output,
// also after an earlier run built a table of a valid size.
TEST(RalixBildEntwicklung, SharpeningPipelineRefusesADampingSizeWithoutTable)
{
    Umgebung u;
    auto f = Neu();
    u.Einrichten(*f);
    Rgb8 aus;
    ASSERT_EQ(f->BildEntwicklungRGB8(21211, &u.mosaikV, &aus.m), 0);
    int iw[40];
    double dw[20];
    f->HolePrmWerte(11001, iw, dw);
    iw[10] = 70000;
    ASSERT_EQ(f->SetzePrmWerte(11001, iw, dw), 0);
    std::fill(aus.m.data, aus.m.data + std::size_t(kZeilen) * kSpalten * 3, uint8_t(0xA5));
    EXPECT_NE(f->BildEntwicklungRGB8(21211, &u.mosaikV, &aus.m), 0);
    EXPECT_EQ(aus.Bytes(), std::vector<uint8_t>(std::size_t(kZeilen) * kSpalten * 3, 0xA5));
    // A valid size develops again.
    iw[10] = 512;
    ASSERT_EQ(f->SetzePrmWerte(11001, iw, dw), 0);
    EXPECT_EQ(f->BildEntwicklungRGB8(21211, &u.mosaikV, &aus.m), 0);
    EXPECT_EQ(f->daempfungsLut.groesster, 512);
}

// A band that reads the answered number of rows beyond its own gives its own
// rows as the whole frame does: a window of the colour scene cut out with
// that margin, in every Bayer phase, on the 8-bit path (and the 16-bit path
// where the pipeline has one). With band rows (E008 to E011) the pipeline
// writes only the window's own rows. The alternative runs (21510 ...) write
// the second colour of a band's first row from the band above, which a lone
// window cannot show; the development facade's band tests cover them.
TEST(RalixBildEntwicklung, BandsOfTheAnsweredReachReproduceTheWholeFrame)
{
    struct Fall {
        int nummer;
        bool sechzehn;
        bool bandZeilen;
    };
    const Fall faelle[] = {{21002, true, false},  {21008, true, false},  {21103, false, false},
                           {21203, false, false}, {21210, false, false}, {21211, false, false},
                           {21303, false, false}, {21311, false, false}, {21405, true, false},
                           {21410, true, true},   {21413, true, true}};
    const int R = 64, C = 40;
    std::vector<uint16_t> lut16(0x4000), lut8(0x4000);
    for (int v = 0; v < 0x4000; ++v) {
        lut16[std::size_t(v)] = uint16_t(v);
        lut8[std::size_t(v)] = uint16_t(v >> 6);
    }
    const fixtures::ColourScene szene = fixtures::MakeColourScene(R, C);
    // The rows [first, first + rows) of the frame developed by one facade,
    // rand rows above and below left to the pipeline when it takes band rows.
    const auto entwickeln = [&](int nummer, bool acht, int phase, const std::vector<uint16_t>& mosaik, int first,
                                int rows, int oben, int unten) {
        auto f = Neu();
        int ints[6] = {64, 0x3fff, phase, 0, oben, unten};
        double doubles[12] = {1.3, 1.0, 1.7, 1.2, -0.1, -0.1, -0.05, 1.1, -0.05, -0.1, -0.2, 1.3};
        f->SetzePrmWerte(21001, ints, doubles);
        Image arbeit(rows, C), ebene[3] = {Image(rows, C), Image(rows, C), Image(rows, C)};
        CI2Matrix arbeitV = arbeit.view();
        C3I2Matrizen ebenen;
        ebenen.Init(rows, C, ebene[0].samples.data(), ebene[1].samples.data(), ebene[2].samples.data());
        const uint64_t w[4] = {uint64_t(reinterpret_cast<uintptr_t>(&arbeitV)),
                               uint64_t(reinterpret_cast<uintptr_t>(&ebenen)),
                               uint64_t(reinterpret_cast<uintptr_t>(lut16.data())),
                               uint64_t(reinterpret_cast<uintptr_t>(lut8.data()))};
        EXPECT_EQ(0, f->SetzeEinstellung(21001, w));
        CI2Matrix m{rows, C, const_cast<uint16_t*>(mosaik.data()) + std::size_t(first) * C};
        std::vector<uint8_t> bytes(std::size_t(rows) * C * 6);
        if (acht) {
            C3I1Matrix aus;
            aus.rows = rows;
            aus.columns = C;
            aus.data = bytes.data();
            EXPECT_EQ(f->BildEntwicklungRGB8(nummer, &m, &aus), 0);
        } else {
            Image a[3] = {Image(rows, C), Image(rows, C), Image(rows, C)};
            C3I2Matrizen aus;
            aus.Init(rows, C, a[0].samples.data(), a[1].samples.data(), a[2].samples.data());
            EXPECT_EQ(f->BildEntwicklungRGB16(nummer, &m, &aus), 0);
            for (std::size_t i = 0; i < std::size_t(rows) * C; ++i)
                for (int k = 0; k < 3; ++k)
                    std::memcpy(&bytes[(i * 3 + std::size_t(k)) * 2], &a[k].samples[i], 2);
        }
        return bytes;
    };
    for (const Fall& fall : faelle)
        for (bool acht : {true, false}) {
            if (!acht && !fall.sechzehn)
                continue;
            const int rand = Neu()->BildEntwicklungRand(fall.nummer);
            ASSERT_EQ(rand % 2, 0);
            for (int phase = 0; phase < 4; ++phase) {
                SCOPED_TRACE(testing::Message() << fall.nummer << (acht ? " 8" : " 16") << " bit, phase " << phase);
                const std::vector<uint16_t> mosaik = fixtures::BayerMosaic(szene, phase);
                const std::vector<uint8_t> ganz = entwickeln(fall.nummer, acht, phase, mosaik, 0, R, 0, 0);
                // Own rows 24 .. 39, cut out with the margin.
                const int own = 24, n = 16, first = own - rand, rows = n + 2 * rand;
                const std::vector<uint8_t> band = entwickeln(fall.nummer, acht, phase, mosaik, first, rows,
                                                             fall.bandZeilen ? rand : 0, fall.bandZeilen ? rand : 0);
                const std::size_t zeile = std::size_t(C) * (acht ? 3 : 6);
                for (int y = 0; y < n; ++y)
                    EXPECT_EQ(0, std::memcmp(&band[std::size_t(rand + y) * zeile], &ganz[std::size_t(own + y) * zeile],
                                             zeile))
                        << "row " << own + y;
            }
        }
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
