#include "ICCProfileFarbtransformationsInterface1.h"

#include "IccProfiles.h"
#include "TestSupport.h"
#if !defined(_WIN32)
#include "SpeicherFehler.h"
#endif

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> Rgb(bool srgbKurve)
{
    return fixtures::IccRgbProfile(srgbKurve);
}

std::vector<uint8_t> Grau()
{
    return fixtures::IccGreyProfile();
}

using Facade = ICCProfileFarbtransformationsInterface1;

int Hinzu(Facade& f, const std::vector<uint8_t>& p)
{
    return f.ProfilAusSpeicher(p.data(), uint32_t(p.size()), 1, 0, 0, false);
}

// Builds without the colour engine refuse every profile; the tests that
// need a transform are skipped there. A build that has the engine runs them
// all, so an engine lost from the link fails instead of skipping.
bool OhneEngine()
{
#if defined(PC2_HAVE_LCMS2)
    return false;
#else
    Facade f;
    return Hinzu(f, Rgb(true)) == icCmmStatNoEngine;
#endif
}

struct Datei {
    std::string pfad;
    Datei(const std::string& name, const std::vector<uint8_t>& daten)
        : pfad(testsupport::TempFolder("pc2").string() + "_" + name)
    {
        std::FILE* d = std::fopen(pfad.c_str(), "wb");
        std::fwrite(daten.data(), 1, daten.size(), d);
        std::fclose(d);
    }
    ~Datei() { std::remove(pfad.c_str()); }
};

} // namespace

TEST(ICCProfileFarbtransformation, BeforeAChainIsBegunNothingChanges)
{
    Facade f;
    int v[3] = {};
    f.Version(&v[0], &v[1], &v[2]);
    EXPECT_EQ(v[0] * 100 + v[1] * 10 + v[2], 102);
    EXPECT_EQ(f.Freigeben(), 0);
    auto r = testsupport::Noisy(4, 5, 8000, 5000, 1), g = testsupport::Noisy(4, 5, 8000, 5000, 2),
         b = testsupport::Noisy(4, 5, 8000, 5000, 3);
    const auto r0 = r.samples;
    auto vr = r.view(), vg = g.view(), vb = b.view();
    double o[3] = {-1, -1, -1};
    // Neither before any profile, nor with profiles added but not begun;
    // the calls say so.
    for (int runde = 0; runde < 2; ++runde) {
        EXPECT_EQ(f.TransformiereBild(&vr, &vg, &vb, 16383), icCmmStatNotBegun);
        EXPECT_EQ(f.TransformiereFarbe(0.5, 0.5, 0.5, &o[0], &o[1], &o[2]), icCmmStatNotBegun);
        EXPECT_EQ(r.samples, r0);
        EXPECT_EQ(o[0], -1);
        Hinzu(f, Rgb(true));
        Hinzu(f, Rgb(false));
    }
    Facade ohne;
    EXPECT_NE(ohne.Beginnen(), 0);
    EXPECT_EQ(ohne.TransformiereBild(&vr, &vg, &vb, 16383), icCmmStatNotBegun);
    EXPECT_EQ(r.samples, r0);
}

namespace {

void Setze32(std::vector<uint8_t>& p, std::size_t at, uint32_t v)
{
    for (int k = 0; k < 4; ++k)
        p[at + std::size_t(k)] = uint8_t(v >> (24 - 8 * k));
}

uint32_t Lies32(const std::vector<uint8_t>& p, std::size_t at)
{
    return uint32_t(p[at]) << 24 | uint32_t(p[at + 1]) << 16 | uint32_t(p[at + 2]) << 8 | uint32_t(p[at + 3]);
}

// Offset of the tag-table entry of a signature.
std::size_t Eintrag(const std::vector<uint8_t>& p, const char* sig)
{
    const uint32_t n = Lies32(p, 128);
    for (uint32_t i = 0; i < n; ++i)
        if (std::equal(sig, sig + 4, p.begin() + std::ptrdiff_t(132 + 12 * i)))
            return 132 + 12 * std::size_t(i);
    return 0;
}

} // namespace

// Profiles whose header and tag table read well but whose tag data the
// engine cannot use: each is refused when it is added, with the chain as it
// was, where it was taken with 0, the chain began with 0 and every image
// came back untransformed with 0. A chain that cannot begin says so, and so
// does every transformation after it.
TEST(ICCProfileFarbtransformation, AProfileDamagedInsideItsTagsIsRefused)
{
    if (OhneEngine())
        GTEST_SKIP() << "no colour engine in this build";
    struct Fall {
        const char* name;
        std::vector<uint8_t> (*machen)();
    };
    const Fall faelle[] = {
        {"cut short with its declared size",
         [] {
             std::vector<uint8_t> p = Rgb(false);
             p.resize(p.size() - 8);
             Setze32(p, 0, uint32_t(p.size()));
             return p;
         }},
        {"a tag larger than the file",
         [] {
             std::vector<uint8_t> p = Rgb(false);
             Setze32(p, Eintrag(p, "gTRC") + 8, uint32_t(p.size()) + 64);
             return p;
         }},
        {"a curve of 0x7FFFFFFF entries",
         [] {
             std::vector<uint8_t> p = Rgb(false);
             Setze32(p, Lies32(p, Eintrag(p, "rTRC") + 4) + 8, 0x7FFFFFFFu);
             return p;
         }},
        {"a colourant without its data",
         [] {
             std::vector<uint8_t> p = Rgb(false);
             Setze32(p, Eintrag(p, "bXYZ") + 8, 4);
             return p;
         }},
    };
    auto bild = [] {
        return std::vector<testsupport::Image>{testsupport::Noisy(6, 7, 8000, 8000, 1),
                                               testsupport::Noisy(6, 7, 8000, 8000, 2),
                                               testsupport::Noisy(6, 7, 8000, 8000, 3)};
    };
    auto transformieren = [](Facade& f, std::vector<testsupport::Image>& e) {
        auto v0 = e[0].view(), v1 = e[1].view(), v2 = e[2].view();
        return f.TransformiereBild(&v0, &v1, &v2, 16383);
    };
    std::vector<testsupport::Image> erwartet = bild();
    {
        Facade g;
        ASSERT_EQ(Hinzu(g, Rgb(true)), 0);
        ASSERT_EQ(Hinzu(g, Rgb(false)), 0);
        ASSERT_EQ(g.Beginnen(), 0);
        ASSERT_EQ(transformieren(g, erwartet), 0);
    }
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        const std::vector<uint8_t> kaputt = fall.machen();
        for (const bool zuerst : {true, false}) {
            SCOPED_TRACE(zuerst ? "first in the chain" : "second in the chain");
            Facade f;
            if (!zuerst) {
                ASSERT_EQ(Hinzu(f, Rgb(true)), 0);
            }
            EXPECT_EQ(Hinzu(f, kaputt), icCmmStatInvalidProfile);
            Datei d("icc_kaputt.icc", kaputt);
            EXPECT_NE(f.ProfilAusDatei(d.pfad.c_str(), 1, 0, 0, false), icCmmStatOk);
            if (zuerst) {
                ASSERT_EQ(Hinzu(f, Rgb(true)), 0);
            }
            ASSERT_EQ(Hinzu(f, Rgb(false)), 0);
            ASSERT_EQ(f.Beginnen(), 0);
            std::vector<testsupport::Image> e = bild();
            ASSERT_EQ(transformieren(f, e), 0);
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(e[std::size_t(k)].samples, erwartet[std::size_t(k)].samples);
        }
    }

    // A grey profile opens and leaves no three-channel chain to try: it is
    // taken, and the chain that cannot begin answers a code at every step.
    Facade grau;
    ASSERT_EQ(Hinzu(grau, Grau()), 0);
    EXPECT_EQ(grau.Beginnen(), icCmmStatBadXform);
    std::vector<testsupport::Image> e = bild();
    const std::vector<testsupport::Image> vorher = e;
    EXPECT_EQ(transformieren(grau, e), icCmmStatNotBegun);
    EXPECT_EQ(e[0].samples, vorher[0].samples);
    double o[3] = {-1, -1, -1};
    EXPECT_EQ(grau.TransformiereFarbe(0.5, 0.5, 0.5, &o[0], &o[1], &o[2]), icCmmStatNotBegun);
    EXPECT_EQ(o[0], -1);
}

TEST(ICCProfileFarbtransformation, AddingReportsDistinctCodesForEachFailure)
{
    if (OhneEngine())
        GTEST_SKIP() << "no colour engine in this build";
    const std::vector<uint8_t> muell(400, 0x5a);
    Datei gut("icc_gut.icc", Rgb(true)), schlecht("icc_schlecht.icc", muell);
    Facade f;
    EXPECT_EQ(f.ProfilAusDatei(gut.pfad.c_str(), 0, 0, 0, false), icCmmStatOk);
    EXPECT_EQ(f.ProfilAusDatei((testing::TempDir() + "gibt_es_nicht.icc").c_str(), 0, 0, 0, false),
              icCmmStatCantOpenProfile);
    EXPECT_EQ(f.ProfilAusDatei(schlecht.pfad.c_str(), 0, 0, 0, false), icCmmStatInvalidProfile);
    EXPECT_EQ(f.ProfilAusSpeicher(muell.data(), uint32_t(muell.size()), 0, 0, 0, false), icCmmStatInvalidProfile);
    EXPECT_EQ(f.ProfilAusSpeicher(nullptr, 0, 0, 0, 0, false), icCmmStatInvalidProfile);
    EXPECT_EQ(Hinzu(f, Rgb(true)), icCmmStatOk);
    // After RGB in and RGB out the chain stands in RGB: a grey profile
    // cannot take it.
    EXPECT_EQ(Hinzu(f, Grau()), icCmmStatBadSpaceLink);
    // The refused profiles left the chain as it was.
    f.Beginnen();
    double o[3];
    f.TransformiereFarbe(0.25, 0.5, 0.75, &o[0], &o[1], &o[2]);
    EXPECT_NEAR(o[0], 0.25, 1e-3);
    EXPECT_NEAR(o[2], 0.75, 1e-3);
}

TEST(ICCProfileFarbtransformation, UnknownHeaderSignaturesAreRefused)
{
    if (OhneEngine())
        GTEST_SKIP() << "no colour engine in this build";
    struct Fall {
        const char* name;
        const char* klasse;
        const char* raum;
        uint32_t pcs;
        int code;
    };
    const uint32_t xyz = 0x58595A20, lab = 0x4C616220;
    const Fall faelle[] = {
        {"display profile", "mntr", "RGB ", xyz, icCmmStatOk},
        {"abstract profile, PCS unknown", "abst", "Lab ", 0xFEFFFFFF, icCmmStatInvalidProfile},
        {"class unknown", "\xff\xff\xff\xff", "RGB ", xyz, icCmmStatInvalidProfile},
        {"colour space unknown", "mntr", "\xfe\xff\xff\xff", xyz, icCmmStatInvalidProfile},
        {"device space as PCS", "mntr", "RGB ", 0x52474220, icCmmStatInvalidProfile},
        {"Lab as PCS", "mntr", "RGB ", lab, icCmmStatOk},
    };
    for (const Fall& fall : faelle) {
        std::vector<uint8_t> p = Rgb(true);
        std::copy_n(fall.klasse, 4, p.begin() + 12);
        std::copy_n(fall.raum, 4, p.begin() + 16);
        for (int k = 0; k < 4; ++k)
            p[std::size_t(20 + k)] = uint8_t(fall.pcs >> (24 - 8 * k));
        Facade f;
        EXPECT_EQ(Hinzu(f, p), fall.code) << fall.name;
        Datei d("icc_kopf.icc", p);
        EXPECT_EQ(f.ProfilAusDatei(d.pfad.c_str(), 0, 0, 0, false), fall.code) << fall.name;
        // The header alone, as a file declaring no more than it holds.
        std::vector<uint8_t> kopf(p.begin(), p.begin() + 128);
        kopf[0] = kopf[1] = kopf[2] = 0;
        kopf[3] = 128;
        if (fall.code != icCmmStatOk) {
            EXPECT_EQ(Hinzu(f, kopf), fall.code) << fall.name;
        }
    }
}

TEST(ICCProfileFarbtransformation, FilesAreReadAsFarAsTheirHeaderDeclares)
{
    if (OhneEngine())
        GTEST_SKIP() << "no colour engine in this build";
    const std::vector<uint8_t> rgb = Rgb(true);
    std::vector<uint8_t> kurz(rgb.begin(), rgb.end() - 4), lang = rgb, kopf(rgb.begin(), rgb.begin() + 100);
    lang.insert(lang.end(), 1000, 0x5a);
    Datei gut("icc_lang.icc", lang), abgeschnitten("icc_kurz.icc", kurz), nurKopf("icc_nur_kopf.icc", kopf);
    // A header declaring a size past the limit, in a file of that size
    // whose rest is never written: refused before any of it is read.
    const uint32_t riesig = (64u << 20) + 4;
    std::vector<uint8_t> gross = rgb;
    for (int k = 0; k < 4; ++k)
        gross[std::size_t(k)] = uint8_t(riesig >> (24 - 8 * k));
    Datei ueberGrenze("icc_gross.icc", gross);
    std::filesystem::resize_file(ueberGrenze.pfad, riesig);
    struct Fall {
        const char* name;
        std::string pfad;
        int code;
    };
    const Fall faelle[] = {
        {"profile with bytes after it", gut.pfad, icCmmStatOk},
        {"shorter than its header declares", abgeschnitten.pfad, icCmmStatInvalidProfile},
        {"shorter than a header", nurKopf.pfad, icCmmStatInvalidProfile},
        {"declaring more than the limit", ueberGrenze.pfad, icCmmStatInvalidProfile},
        {"a folder", testing::TempDir(), icCmmStatCantOpenProfile},
        // Read to its end, this one would never end.
        {"a device", "/dev/zero", icCmmStatCantOpenProfile},
    };
    Facade f;
    for (const Fall& fall : faelle)
        EXPECT_EQ(f.ProfilAusDatei(fall.pfad.c_str(), 0, 0, 0, false), fall.code) << fall.name;
    // The refused files left no trace: with sRGB out again the chain is
    // the identity.
    ASSERT_EQ(Hinzu(f, rgb), icCmmStatOk);
    f.Beginnen();
    double o[3];
    f.TransformiereFarbe(0.25, 0.5, 0.75, &o[0], &o[1], &o[2]);
    EXPECT_NEAR(o[1], 0.5, 1e-3);
}

TEST(ICCProfileFarbtransformation, ColoursGoThroughTheChain)
{
    if (OhneEngine())
        GTEST_SKIP() << "no colour engine in this build";
    struct Fall {
        const char* name;
        bool zielSrgb;
        double ein[3], aus[3];
    };
    const Fall faelle[] = {
        {"sRGB to sRGB", true, {0.2, 0.5, 0.9}, {0.2, 0.5, 0.9}},
        {"sRGB to linear, grey", false, {0.5, 0.5, 0.5}, {0.2140, 0.2140, 0.2140}},
        {"sRGB to linear, white", false, {1.0, 1.0, 1.0}, {1.0, 1.0, 1.0}},
        {"sRGB to linear, black", false, {0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}},
    };
    for (const Fall& fall : faelle) {
        Facade f;
        ASSERT_EQ(Hinzu(f, Rgb(true)), 0) << fall.name;
        ASSERT_EQ(Hinzu(f, Rgb(fall.zielSrgb)), 0) << fall.name;
        f.Beginnen();
        double o[3];
        f.TransformiereFarbe(fall.ein[0], fall.ein[1], fall.ein[2], &o[0], &o[1], &o[2]);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(o[k], fall.aus[k], 1e-3) << fall.name << " " << k;
    }
}

TEST(ICCProfileFarbtransformation, ReleasingStartsANewChain)
{
    if (OhneEngine())
        GTEST_SKIP() << "no colour engine in this build";
    Facade f;
    Hinzu(f, Rgb(true));
    Hinzu(f, Rgb(false));
    f.Beginnen();
    EXPECT_EQ(f.Freigeben(), 0);
    double o[3] = {-1, -1, -1};
    f.TransformiereFarbe(0.5, 0.5, 0.5, &o[0], &o[1], &o[2]);
    EXPECT_EQ(o[0], -1);
    // Appended to the old chain the grey would come out linearised.
    Datei srgb("icc_srgb.icc", Rgb(true));
    ASSERT_EQ(f.ProfilAusDatei(srgb.pfad.c_str(), 1, 0, 0, false), 0);
    ASSERT_EQ(f.ProfilAusDatei(srgb.pfad.c_str(), 1, 0, 0, false), 0);
    f.Beginnen();
    f.TransformiereFarbe(0.5, 0.5, 0.5, &o[0], &o[1], &o[2]);
    EXPECT_NEAR(o[0], 0.5, 1e-3);
}

TEST(ICCProfileFarbtransformation, ImagesAreScaledByTheMaximumAndClamped)
{
    if (OhneEngine())
        GTEST_SKIP() << "no colour engine in this build";
    Facade f;
    Hinzu(f, Rgb(true));
    Hinzu(f, Rgb(false));
    f.Beginnen();
    // 16383 is 1.0 and stays; 19660 is 1.2 and is clamped; 8192 is about
    // 0.5 and becomes its linear value.
    auto r = testsupport::Flat(1, 3, 16383), g = testsupport::Flat(1, 3, 16383), b = testsupport::Flat(1, 3, 16383);
    r.at(0, 1) = 19660;
    g.at(0, 2) = 8192;
    auto vr = r.view(), vg = g.view(), vb = b.view();
    EXPECT_EQ(f.TransformiereBild(&vr, &vg, &vb, 16383), 0);
    EXPECT_EQ(r.at(0, 0), 16383);
    EXPECT_EQ(g.at(0, 0), 16383);
    EXPECT_EQ(r.at(0, 1), 16383);
    EXPECT_NEAR(g.at(0, 2), 0.2140 * 16383, 20);

    auto lauf = [&](int threads) {
        auto p0 = testsupport::Noisy(150, 40, 8000, 8000, 4), p1 = testsupport::Noisy(150, 40, 8000, 8000, 5),
             p2 = testsupport::Noisy(150, 40, 8000, 8000, 6);
        auto v0 = p0.view(), v1 = p1.view(), v2 = p2.view();
        const int vorher = omp_get_max_threads();
        omp_set_num_threads(threads);
        EXPECT_EQ(f.TransformiereBild(&v0, &v1, &v2, 16383), 0);
        omp_set_num_threads(vorher);
        return std::vector<std::vector<uint16_t>>{p0.samples, p1.samples, p2.samples};
    };
    EXPECT_TRUE(lauf(1) == lauf(4));
}

TEST(ICCProfileFarbtransformation, TheChainGoesWithFreigebenAndWithTheFacade)
{
    // Under the leak sanitizer a chain left behind fails the run.
    std::unique_ptr<ICCProfileFarbtransformationsInterface> f = std::make_unique<Facade>();
    Facade& impl = static_cast<Facade&>(*f);
    Hinzu(impl, Rgb(true));
    EXPECT_EQ(0, f->Freigeben());
    Hinzu(impl, Rgb(true));
    Hinzu(impl, Rgb(false));
    EXPECT_EQ(f->Beginnen(), 0);
    double o[3] = {};
    EXPECT_EQ(f->TransformiereFarbe(0.5, 0.25, 0.75, &o[0], &o[1], &o[2]), 0);
    f.reset();
}

// The three planes are one image: planes of unequal sizes, or one without
// samples, are refused as a whole rather than answered with success and
// left untransformed.
TEST(ICCProfileFarbtransformation, PlanesOfUnequalSizesAreRefused)
{
    Facade f;
    if (!OhneEngine()) {
        Hinzu(f, Rgb(true));
        Hinzu(f, Rgb(false));
    }
    f.Beginnen();
    const struct {
        int gRows, gColumns, bRows, bColumns;
        bool ohneDaten;
    } faelle[] = {{4, 5, 4, 4, false}, {3, 5, 4, 5, false}, {4, 6, 4, 5, false}, {5, 4, 4, 5, false},
                  {4, 5, 4, 5, true}};
    for (const auto& fall : faelle) {
        SCOPED_TRACE(testing::Message() << fall.gRows << " x " << fall.gColumns << ", " << fall.bRows << " x "
                                        << fall.bColumns << (fall.ohneDaten ? ", no samples" : ""));
        auto r = testsupport::Noisy(4, 5, 8000, 5000, 1), g = testsupport::Noisy(fall.gRows, fall.gColumns, 8000, 5000, 2),
             b = testsupport::Noisy(fall.bRows, fall.bColumns, 8000, 5000, 3);
        const auto r0 = r.samples, g0 = g.samples, b0 = b.samples;
        auto vr = r.view(), vg = g.view(), vb = b.view();
        if (fall.ohneDaten)
            vb.data = nullptr;
        EXPECT_EQ(f.TransformiereBild(&vr, &vg, &vb, 16383), -1);
        EXPECT_EQ(f.TransformiereBild(&vr, &vg, nullptr, 16383), -1);
        EXPECT_EQ(r.samples, r0);
        EXPECT_EQ(g.samples, g0);
        EXPECT_EQ(b.samples, b0);
    }
}

#if !defined(_WIN32)
// Each allocation of adding a profile and of transforming an image failing
// in turn, by new and by the malloc family: the allocation code with the
// chain as it was (the same profile added again gives the chain that never
// failed), and 2 with the planes as they came; never an exception, and
// never success with rows left untransformed.
TEST(ICCProfileFarbtransformation, FailedAllocationsAnswerACodeAndChangeNothing)
{
    if (OhneEngine())
        GTEST_SKIP() << "no colour engine in this build";
    auto ebenen = [] {
        return std::vector<testsupport::Image>{testsupport::Noisy(150, 40, 8000, 8000, 4),
                                               testsupport::Noisy(150, 40, 8000, 8000, 5),
                                               testsupport::Noisy(150, 40, 8000, 8000, 6)};
    };
    auto transformieren = [](Facade& f, std::vector<testsupport::Image>& e) {
        auto v0 = e[0].view(), v1 = e[1].view(), v2 = e[2].view();
        return f.TransformiereBild(&v0, &v1, &v2, 16383);
    };
    const std::vector<uint8_t> a = Rgb(true), b = Rgb(false);
    std::vector<testsupport::Image> erwartet = ebenen();
    {
        Facade f;
        Hinzu(f, a);
        Hinzu(f, b);
        f.Beginnen();
        ASSERT_EQ(transformieren(f, erwartet), 0);
    }
    auto zaehlen = [](const auto& aufruf) {
        const speicherfehler::Scharf scharf(LONG_MAX, true);
        aufruf();
        return speicherfehler::Gezaehlt();
    };
    {
        Facade f;
        Hinzu(f, a);
        const long n = zaehlen([&] { Hinzu(f, b); });
        ASSERT_GT(n, 0);
        for (long k = 0; k < n; ++k) {
            SCOPED_TRACE(k);
            Facade g;
            Hinzu(g, a);
            int code = -1;
            {
                const speicherfehler::Scharf scharf(k, true);
                EXPECT_NO_THROW(code = Hinzu(g, b));
            }
            if (code != 0) {
                EXPECT_EQ(code, icCmmStatAllocErr);
                EXPECT_EQ(Hinzu(g, b), 0);
            }
            g.Beginnen();
            std::vector<testsupport::Image> e = ebenen();
            EXPECT_EQ(transformieren(g, e), 0);
            for (int p = 0; p < 3; ++p)
                EXPECT_EQ(e[std::size_t(p)].samples, erwartet[std::size_t(p)].samples);
        }
    }
    Facade f;
    Hinzu(f, a);
    Hinzu(f, b);
    f.Beginnen();
    const int vorher = omp_get_max_threads();
    omp_set_num_threads(3);
    std::vector<testsupport::Image> z = ebenen();
    const long n = zaehlen([&] { transformieren(f, z); });
    ASSERT_GT(n, 0);
    for (long k = 0; k < n; ++k) {
        SCOPED_TRACE(k);
        std::vector<testsupport::Image> e = ebenen();
        const std::vector<testsupport::Image> vorherEbenen = e;
        int code = -1;
        {
            const speicherfehler::Scharf scharf(k, true);
            EXPECT_NO_THROW(code = transformieren(f, e));
        }
        EXPECT_EQ(code, 2);
        for (int p = 0; p < 3; ++p)
            EXPECT_EQ(e[std::size_t(p)].samples, vorherEbenen[std::size_t(p)].samples);
        // The facade transforms the next image as if nothing had failed.
        e = ebenen();
        EXPECT_EQ(transformieren(f, e), 0);
        for (int p = 0; p < 3; ++p)
            EXPECT_EQ(e[std::size_t(p)].samples, erwartet[std::size_t(p)].samples);
    }
    omp_set_num_threads(vorher);
}
#endif
