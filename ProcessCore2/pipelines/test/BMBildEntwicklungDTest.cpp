/*
 * Runs the nine D pipelines on synthetic Bayer mosaics and holds each against the interpolation
 * class it is built on, called by hand with the same settings and the same 8-bit table. Varianten
 * pairs pipeline and class; Umgebung owns the tone table and the output buffer, and its Einrichten
 * prepares a pipeline by SetParameter, SetBilder and Lut8Berechnung before Entwicklung may run.
 * Further tests cover reading settings back, the refusals and their untouched output, and the
 * length of description texts in short buffers.
 */
#include "BMBildEntwicklungD000.h"
#include "BMRGB888Farbinterpolation000.h"

#include "SyntheticFrames.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using testsupport::Image;

namespace {

struct Variante {
    std::string name;
    std::function<std::unique_ptr<BMBildEntwicklungD001>()> pipeline;
    std::function<std::unique_ptr<BMRGB888Farbinterpolation000>()> klasse;
};

// P must derive from D001 and K from class 000, since the factories return pointers to these
// bases. Pairing a pipeline with the wrong class makes the byte comparison fail, not the build.
template <class P, class K>
Variante V(const char* name)
{
    return {name, [] { return std::make_unique<P>(); }, [] { return std::make_unique<K>(); }};
}

std::vector<Variante> Varianten()
{
    return {V<BMBildEntwicklungD001, BMRGB888Farbinterpolation017>("D001"),
            V<BMBildEntwicklungD002, BMRGB888Farbinterpolation018>("D002"),
            V<BMBildEntwicklungD003, BMRGB888Farbinterpolation019>("D003"),
            V<BMBildEntwicklungD004, BMRGB888Farbinterpolation020>("D004"),
            V<BMBildEntwicklungD005, BMRGB888Farbinterpolation021>("D005"),
            V<BMBildEntwicklungD006, BMRGB888Farbinterpolation022>("D006"),
            V<BMBildEntwicklungD006f, BMRGB888Farbinterpolation022f>("D006f"),
            V<BMBildEntwicklungD007, BMRGB888Farbinterpolation023>("D007"),
            V<BMBildEntwicklungD007f, BMRGB888Farbinterpolation023f>("D007f")};
}

// Identity tone table, g = 1, 1, 1, identity M.
struct Umgebung {
    // The tests put the mosaic phase in ints[2] and the border smoothing in ints[3], which is on
    // by default here.
    int ints[6] = {0, 0x3fff, 0, 1, 0, 0};
    double doubles[12] = {1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::vector<uint16_t> lut16;
    std::vector<uint8_t> bytes;
    C3I1Matrix rgb;
    Umgebung(int rows, int cols)
    {
        for (int i = 0; i <= 0x3fff; ++i)
            lut16.push_back(uint16_t(i));
        bytes.assign(std::size_t(rows) * cols * 3, 0);
        rgb.rows = rows;
        rgb.columns = cols;
        rgb.data = bytes.data();
    }
    void Einrichten(BMBildEntwicklungD001& p)
    {
        // The order matters: Lut8Berechnung answers 1 as long as SetBilder has not delivered a
        // 16-bit table. The ASSERT at the end leaves only this function, so a calling test carries
        // on after a failure.
        EXPECT_EQ(0, p.SetParameter(ints, doubles));
        BildEntwicklungBilder b;
        b.lut16 = lut16.data();
        EXPECT_EQ(0, p.SetBilder(&b));
        ASSERT_EQ(p.Lut8Berechnung(), 0);
    }
};

} // namespace

TEST(BMBildEntwicklungD, EveryVariantRunsItsClassAndLogsTwoSteps)
{
    const int rows = 64, cols = 80;
    const auto scene = fixtures::MakeColourScene(rows, cols);
    for (int phase : {0, 2})
        for (int rand : {1, 0})
            for (const auto& v : Varianten()) {
                Image m(rows, cols);
                m.samples = fixtures::BayerMosaic(scene, phase);
                Umgebung u(rows, cols);
                u.ints[2] = phase;
                u.ints[3] = rand;
                auto p = v.pipeline();
                u.Einrichten(*p);
                CI2Matrix mv = m.view();
                ASSERT_EQ(p->Entwicklung(&mv, &u.rgb), 0) << v.name;
                EXPECT_EQ(testsupport::Labels(*p->GetTimeTable()),
                          (std::vector<std::string>{"Start", "Farbinterpolation"}));

                // The same class run by hand with the pipeline's settings.
                BildEntwicklungBilder b;
                // Fetches the 8-bit table the pipeline computed, so both runs map tones alike and
                // a difference in the bytes can only come from the interpolation or its settings.
                EXPECT_EQ(0, p->GetBilder(&b));
                std::vector<uint8_t> direkt(u.bytes.size(), 0);
                // The copy still points at u.bytes. Without the new data pointer the direct run
                // would overwrite the result it is compared with.
                C3I1Matrix d = u.rgb;
                d.data = direkt.data();
                auto k = v.klasse();
                k->untereKlemme = 0;
                k->obereKlemme = 0x3fff;
                k->randGlaettung = rand;
                // The corners are inclusive and the column comes first: 79 and 63 for the 64 x 80
                // frame. InitMitOffset reports success with 1.
                CBereich_Offset r;
                EXPECT_EQ(1, r.InitMitOffset(0, 0, cols - 1, rows - 1, phase));
                ASSERT_EQ(k->Farbinterpolation(&r, &mv, &d, b.lut8), 0);
                EXPECT_EQ(u.bytes, direkt) << v.name << " phase " << phase << " border " << rand;

                // Quality is judged only with border smoothing on. The second run overwrites
                // u.bytes, so it has to follow the comparison with direkt; it needs no new
                // Lut8Berechnung, as the table outlasts SetParameter.
                if (rand == 1) {
                    EXPECT_GT(fixtures::Psnr8(scene, u.bytes.data(), 6, 4), 22.0) << v.name;
                    // The mosaic developed as if it had another phase.
                    u.ints[2] = phase ^ 1;
                    EXPECT_EQ(0, p->SetParameter(u.ints, u.doubles));
                    ASSERT_EQ(p->Entwicklung(&mv, &u.rgb), 0);
                    EXPECT_LT(fixtures::Psnr8(scene, u.bytes.data(), 6, 4), 22.0) << v.name;
                }
            }
}

TEST(BMBildEntwicklungD, ParametersAndTablesRoundTrip)
{
    BMBildEntwicklungD004 p;
    int ints[6] = {12, 0x3fff, 3, -2, 77, 88};
    double doubles[12] = {1.5, 1, 2, 1, 0.5, 0, 0, 1, 0, 0.25, 0, 1};
    EXPECT_EQ(0, p.SetParameter(ints, doubles));
    int back[6] = {};
    double dback[12] = {};
    EXPECT_EQ(p.GetParameter(back, dback), 0);
    // Only the first four integers are compared, although the count reported below is 6. The -2
    // shows that the border setting comes back as given and is not reduced to 0 or 1.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(back[i], ints[i]) << i;
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(dback[i], doubles[i]) << i;
    int ni = 0, nd = 0;
    EXPECT_EQ(0, p.GetParameterAnzahl(&ni, &nd));
    EXPECT_EQ(ni, 6);
    EXPECT_EQ(nd, 12);

    EXPECT_EQ(p.Lut8Berechnung(), 1) << "no 16-bit table";
    std::vector<uint16_t> lut16;
    for (int i = 0; i <= 0x3fff; ++i)
        lut16.push_back(uint16_t(i));
    BildEntwicklungBilder b;
    b.lut16 = lut16.data();
    EXPECT_EQ(0, p.SetBilder(&b));
    ASSERT_EQ(p.Lut8Berechnung(), 0);
    BildEntwicklungBilder out;
    EXPECT_EQ(0, p.GetBilder(&out));
    ASSERT_NE(out.lut8, nullptr);
    // The same address comes back, so the pipeline keeps the caller's pointer and the vector has
    // to outlive its use.
    EXPECT_EQ(out.lut16, lut16.data());
    // The values fit v * 255 / 0x3fff rounded to nearest: 32 gives 0.498 and so 0, 33 gives 0.514
    // and so 1, and 0x2000 gives 127.51 and so 128.
    EXPECT_EQ(out.lut8[32], 0);
    EXPECT_EQ(out.lut8[33], 1);
    EXPECT_EQ(out.lut8[0x2000], 128);
    EXPECT_EQ(out.lut8[0x3fff], 255);
}

TEST(BMBildEntwicklungD, RefusesWithoutTableOrWithAnotherOutputSize)
{
    Image m(24, 24, 1000);
    CI2Matrix mv = m.view();
    Umgebung u(24, 24);
    std::vector<uint8_t> klein(23 * 24 * 3, 0xab);
    C3I1Matrix k;
    k.rows = 23;
    k.columns = 24;
    k.data = klein.data();

    // Has its parameters but no table, so Entwicklung stops with 1 after logging "Start" and must
    // not touch the 0xab bytes.
    BMBildEntwicklungD001 ohne;
    EXPECT_EQ(0, ohne.SetParameter(u.ints, u.doubles));
    u.bytes.assign(u.bytes.size(), 0xab);
    EXPECT_EQ(ohne.Entwicklung(&mv, &u.rgb), 1);
    EXPECT_EQ(u.bytes, std::vector<uint8_t>(u.bytes.size(), 0xab));
    EXPECT_EQ(testsupport::Labels(*ohne.GetTimeTable()), std::vector<std::string>{"Start"});

    BMBildEntwicklungD007f p;
    u.Einrichten(p);
    EXPECT_EQ(p.Entwicklung(&mv, &k), 1);
    EXPECT_EQ(klein, std::vector<uint8_t>(klein.size(), 0xab));
    // A mosaic too small for the class: its refusal is passed on.
    Image m8(8, 8, 1000);
    CI2Matrix m8v = m8.view();
    // The same object is set up again because it would otherwise go on using the table lent by u.
    Umgebung u8(8, 8);
    u8.Einrichten(p);
    EXPECT_EQ(p.Entwicklung(&m8v, &u8.rgb), 1);
}

TEST(BMBildEntwicklungD, DescriptionsFillTheirLines)
{
    BMBildEntwicklungD001 p;
    char buf[1000];
    int length = 0;
    ASSERT_EQ(p.Beschreibung(sizeof buf, &length, buf), 0);
    EXPECT_EQ(length, 330);
    EXPECT_EQ(std::string(buf).substr(0, 62), "BMBildEntwicklungD001::\nRichtungsinterpolation<Farbkruemmung>\n");
    EXPECT_NE(std::string(buf).find("Lut              : Kontrast Lut \nBemerkung        : 017 Pendant \n"),
              std::string::npos);
    // The full text has 330 characters and would need 331 bytes with its terminator; in 330 bytes
    // it is cut to 329. The first line alone has 24 characters, so a buffer of 24 cannot hold it
    // with a terminator and the text comes back empty.
    EXPECT_EQ(0, p.Beschreibung(330, &length, buf));
    EXPECT_EQ(length, 329);
    EXPECT_EQ(0, p.Beschreibung(24, &length, buf));
    EXPECT_EQ(std::string(buf), "");
    BMBildEntwicklungD006f f;
    EXPECT_EQ(0, f.Beschreibung(sizeof buf, &length, buf));
    EXPECT_EQ(std::string(buf).substr(0, 24), "BMBildEntwicklungD006f::");
    // Stubs for the working methods make it possible to create an object directly on D000.
    // Beschreibung is left out on purpose, so the text checked is the base class's own.
    struct Root : BMBildEntwicklungD000 {
        int Entwicklung(CI2Matrix*, C3I1Matrix*) override { return 0; }
        int SetBilder(BildEntwicklungBilder*) override { return 0; }
        int SetParameter(int*, double*) override { return 0; }
        int GetBilder(BildEntwicklungBilder*) override { return 0; }
        int GetParameter(int*, double*) override { return 0; }
        int GetParameterAnzahl(int*, int*) override { return 0; }
        int Lut8Berechnung() override { return 0; }
    } root;
    EXPECT_EQ(0, root.Beschreibung(sizeof buf, &length, buf));
    EXPECT_EQ(std::string(buf), "Basisklasse der BildEntwicklung [BMBildEntwicklungD000]\n"
                                "Algorithmenbeschreibung nicht vorhanden beschrieben\n");
}
