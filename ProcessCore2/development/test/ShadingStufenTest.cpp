// Shading, white balance and LLIDA stages of the raw mosaic: the ISO switch
// of the shading variant, the missing references, the white balance's
// description updates, the LLIDA frame sequence, and the band forms against
// the serial ones.

#include "BildEntwicklungInterface1.h"

#include "BildAlgorithmenInterface1.h"
#include "RalixFarbtransformationsInterface1.h"
#include "SpeicherFehler.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <new>
#include <vector>

#include <omp.h>

using testsupport::Flat;
using testsupport::Image;

namespace {

struct Threads {
    explicit Threads(int n) : saved(omp_get_max_threads()) { omp_set_num_threads(n); }
    ~Threads() { omp_set_num_threads(saved); }
    int saved;
};

// The image-algorithm facade whose stripe-parallel operations the shading
// and zoom stages run.
struct Algorithmen {
    std::unique_ptr<BildAlgorithmenInterface1> impl{ErzeugeBildAlgorithmenInterface1(16383)};
    BildAlgorithmenInterface1* operator->() { return impl.get(); }
    BildAlgorithmenInterface* base() { return impl.get(); }
};

struct Facade {
    ProzessPrmListe2 liste;
    std::unique_ptr<BildEntwicklungInterface1> be{ErzeugeBildEntwicklungInterface1(0)};
    explicit Facade(int sets = 1)
    {
        EXPECT_EQ(0, be->SetzePrmListe(&liste, 0, 0));
        if (sets > 1) {
            const int p[3] = {1, sets, 0};
            be->SetzePrmWerte(7000, p, nullptr);
        }
        be->BildInOutInt[2] = 4095;
        be->BildInOutInt[8] = 1;
    }
    // A flat black reference of the value through stage images 2 and 3.
    void Schwarz(Image& ref)
    {
        CI2Matrix v = ref.view();
        EXPECT_EQ(0, be->SetzeBildStufe2(&v, false, 0));
        EXPECT_EQ(0, be->SetzeBildStufe3(&v, false, 0));
    }
    void Mosaik(Image& bild, CI2Matrix& v)
    {
        v = bild.view();
        be->BmI2Ein = &v;
    }
};

} // namespace

TEST(ShadingStufen, IsoThresholdChoosesTheKeepSaturatedVariant)
{
    struct Fall {
        int schwelle, iso, argument;
        uint16_t gesaettigt;  // what becomes of a sample at the maximum
    };
    // Variant 1 keeps samples at the maximum; any other variant subtracts.
    const Fall faelle[] = {
        {-1, 800, 0, 3995}, {-1, 800, 1, 4095}, {400, 800, 0, 4095}, {400, 200, 0, 3995}, {400, 400, 0, 4095},
    };
    for (const Fall& c : faelle) {
        SCOPED_TRACE(c.schwelle * 10000 + c.iso);
        Facade f;
        Image ref = Flat(8, 8, 100);
        f.Schwarz(ref);
        Image bild = Flat(8, 8, 1000);
        bild.at(2, 3) = 4095;
        CI2Matrix v;
        f.Mosaik(bild, v);
        f.be->BildKorrekturInt[15] = c.schwelle;
        f.be->BildInOutInt[4] = c.iso;
        // The black level comes from the settings, not from the reference.
        f.be->BildKorrekturInt[29] = 0;
        ASSERT_EQ(f.be->BMBlackShading(c.argument), 0);
        EXPECT_EQ(bild.at(2, 3), c.gesaettigt);
        EXPECT_EQ(bild.at(0, 0), 900);
        EXPECT_EQ(f.be->BildInOutInt[5], 1);
    }
}

TEST(ShadingStufen, MissingReferencesRefuseWithStateMinusOne)
{
    Facade f;
    Image bild = Flat(8, 8, 1000);
    CI2Matrix v;
    f.Mosaik(bild, v);
    Image bild8(8, 8);
    CI1Matrix v8{8, 8, reinterpret_cast<uint8_t*>(bild8.samples.data())};
    f.be->BmI1Ein = &v8;

    EXPECT_EQ(f.be->BMBlackWhiteShading(0), 2);
    EXPECT_EQ(f.be->BildInOutInt[5], -1);
    EXPECT_EQ(f.be->BMWhiteShading(0), 2);
    EXPECT_EQ(f.be->BMBlackShading(0), 2);
    EXPECT_EQ(f.be->BMI1BlackShading(0), 2);
    EXPECT_EQ(bild.at(4, 4), 1000);

    // Only the black reference: the 8-bit black-and-white stage needs white.
    Image ref = Flat(8, 8, 10);
    f.Schwarz(ref);
    f.be->BildInOutInt[5] = 0;
    EXPECT_EQ(f.be->BMI1BlackWhiteShading(0), 2);
    EXPECT_EQ(f.be->BildInOutInt[5], -1);
    EXPECT_EQ(f.be->BMI1BlackShading(0), 0);
    EXPECT_EQ(f.be->BildInOutInt[5], 1);

    // Shading types outside 0 .. 3 change nothing.
    f.be->BildKorrekturInt[7] = 4;
    EXPECT_EQ(f.be->BMShadingNachTyp(0), 2);
    EXPECT_EQ(f.be->BMShadingNachTypParallel(0), 2);
    f.be->BildKorrekturInt[7] = 5;
    EXPECT_EQ(f.be->BMI1ShadingNachTyp(0), 2);
    f.be->BildKorrekturInt[7] = 0;
    EXPECT_EQ(f.be->BMShadingNachTyp(0), 0);
    EXPECT_EQ(bild.at(4, 4), 1000);

    // No maximum: 2, the state of what the stage would have done, the
    // mosaic as it was.
    f.be->BildInOutInt[2] = 0;
    EXPECT_EQ(f.be->BMBlackShading(0), 2);
    EXPECT_EQ(f.be->BildInOutInt[5], 1);
    EXPECT_EQ(bild.at(4, 4), 1000);
}

TEST(ShadingStufen, WhiteAndBlackWhiteShadingUseTheReferences)
{
    Facade f;
    Image weiss = Flat(8, 8, 3000);
    CI2Matrix vw = weiss.view();
    f.be->BildInOutInt[0] = 0;
    ASSERT_EQ(f.be->SetzeWeissBild(&vw, true, 0), 0);
    Image bild = Flat(8, 8, 1000);
    CI2Matrix v;
    f.Mosaik(bild, v);
    // A flat white image flattens nothing: the white shading keeps a flat
    // frame flat.
    ASSERT_EQ(f.be->BMWhiteShading(0), 0);
    EXPECT_EQ(f.be->BildInOutInt[5], 2);
    EXPECT_TRUE(f.be->WeissReferenzBereit);
    for (uint16_t s : bild.samples)
        EXPECT_EQ(s, bild.samples[0]);
    // With a black reference too, both run and the state says so.
    Image ref = Flat(8, 8, 50);
    f.Schwarz(ref);
    ASSERT_EQ(f.be->BMBlackWhiteShading(0), 0);
    EXPECT_EQ(f.be->BildInOutInt[5], 3);
}

TEST(ShadingStufen, ParallelBlackShadingMatchesSerialAndSetsTheThreadBlock)
{
    Facade seriell, parallel(4);
    Image ref = testsupport::Noisy(16, 16, 200, 50, 3);
    seriell.Schwarz(ref);
    parallel.Schwarz(ref);
    Image a = testsupport::Noisy(16, 16, 2000, 500, 7), b = a;
    CI2Matrix va, vb;
    seriell.Mosaik(a, va);
    parallel.Mosaik(b, vb);
    ASSERT_EQ(seriell.be->BMBlackShading(0), 0);
    ASSERT_EQ(parallel.be->BMBlackShadingParallel(0), 0);
    EXPECT_EQ(a.samples, b.samples);
    int iw[8] = {};
    double dw[8] = {};
    parallel.be->BildAlgorithmen->HolePrmWerte(2200, iw, dw);
    EXPECT_EQ(iw[1], 4);
    EXPECT_EQ(iw[2], 0);  // parallel mode 1: the facade's own threads
}

TEST(WeissKorrektur, BandFormEqualsSerialAndUpdatesTheDescription)
{
    for (int w : {4095, 0})
    for (int threads : {1, 4}) {
        SCOPED_TRACE(w * 10 + threads);
        Threads t(threads);
        Facade seriell, parallel(4);
        const int pegel[4] = {400, 800, 800, 1200};
        Image a = testsupport::Mosaic(64, 12, pegel, 1), b = a;
        const Image vorher = a;
        CI2Matrix va, vb;
        for (Facade* f : {&seriell, &parallel}) {
            f->be->BildInOutInt[2] = w;
            f->be->BildInOutInt[3] = 1;
            f->be->BildKorrekturDouble[0] = 2.0;
            f->be->BildKorrekturDouble[2] = 1.5;
            f->be->WeisspunktFarbtemperatur[0] = 4200.0;
            f->be->WeisspunktFarbtemperatur[1] = 0.25;
            f->be->BildInOutDouble[0] = 3.0;
        }
        seriell.Mosaik(a, va);
        parallel.Mosaik(b, vb);
        ASSERT_EQ(seriell.be->BMWhiteCorrection(0), 0);
        ASSERT_EQ(parallel.be->BMWhiteCorrectionParallel(0), 0);
        EXPECT_EQ(parallel.be->AnzahlBaender, 4);
        EXPECT_EQ(a.samples, b.samples);
        // Without a maximum neither form touches the frame.
        EXPECT_EQ(w > 0, a.samples != vorher.samples);
        for (Facade* f : {&seriell, &parallel}) {
            EXPECT_EQ(f->be->BildInOutDouble[0], 1.0);
            EXPECT_EQ(f->be->BildInOutDouble[4], 4200.0);
            EXPECT_EQ(f->be->BildInOutDouble[5], 0.25);
        }
    }
}

TEST(WeissKorrektur, RgbTintAndModeSwitch)
{
    Facade f;
    const int pegel[4] = {400, 800, 800, 1200};
    Image a = testsupport::Mosaic(8, 8, pegel, 0);
    const Image vorher = a;
    CI2Matrix v;
    f.Mosaik(a, v);
    // Neutral gains keep the mosaic and record the colour facade's
    // temperature of neutral gains.
    ASSERT_EQ(f.be->BMWhiteCorrectionRGB(0), 0);
    EXPECT_EQ(a.samples, vorher.samples);
    double t = 0.0, tint = 0.0;
    f.be->Farbtransformation->FarbtemperaturAusRGB(1.0, 1.0, 1.0, &t, &tint, 0);
    EXPECT_EQ(f.be->BildInOutDouble[4], t);
    EXPECT_EQ(f.be->BildInOutDouble[5], tint);

    // The gains of a colour temperature, once applied, are not left to
    // apply again; without a maximum they stay to be applied.
    f.be->BildKorrekturDouble[4] = 3200.0;
    f.be->BildKorrekturDouble[5] = 0.0;
    double g[3] = {};
    f.be->Farbtransformation->RGBAusFarbtemperatur(&g[0], &g[1], &g[2], 3200.0, 0.0, 0);
    ASSERT_EQ(f.be->BMWhiteCorrectionTint(0), 0);
    EXPECT_EQ(f.be->BildInOutDouble[0], 1.0);
    EXPECT_EQ(f.be->BildInOutDouble[4], 3200.0);
    f.be->BildInOutInt[2] = 0;
    ASSERT_EQ(f.be->BMWhiteCorrectionTint(0), 0);
    EXPECT_EQ(f.be->BildInOutDouble[0], g[0]);
    EXPECT_EQ(f.be->BildInOutDouble[2], g[2]);

    // Mode 0 loads function 30's parameters only when they are not loaded
    // or a reload is pending.
    f.be->BildKorrekturInt[8] = 0;
    f.be->FktVariante[30] = 3;
    f.be->FktNeuLaden[30] = 0;
    EXPECT_EQ(0, f.be->BMWhiteCorrection2(0));
    EXPECT_EQ(f.be->FktVariante[30], 3);
    f.be->FktNeuLaden[30] = 1;
    EXPECT_EQ(0, f.be->BMWhiteCorrection2(0));
    EXPECT_EQ(f.be->FktVariante[30], 0);
    EXPECT_EQ(f.be->FktNeuLaden[30], 0);
}

TEST(Llida, InitialisesOnAChangeAndStepsWithTheFrameCounter)
{
    Facade f;
    Image a = testsupport::Noisy(8, 8, 1000, 100, 1);
    CI2Matrix v;
    f.Mosaik(a, v);
    struct Schritt {
        int zaehler;
        int schritte;  // step count after the call; 0 after an initialisation
    };
    const Schritt folge[] = {{5, 0}, {6, 1}, {7, 2}, {9, 0}, {10, 1}};
    for (const Schritt& s : folge) {
        SCOPED_TRACE(s.zaehler);
        f.be->BildZaehler = s.zaehler;
        ASSERT_EQ(f.be->BMLlidaProcessing(-1), 0);
        EXPECT_EQ(f.be->LlidaSchritte, s.schritte);
        EXPECT_EQ(f.be->LlidaBildNummer, s.zaehler);
    }
    int iw[16] = {};
    double dw[16] = {};
    f.be->BildAlgorithmen->HolePrmWerte(1100, iw, dw);
    EXPECT_EQ(iw[1], 12);  // 2^12 >= 4095

    // A new maximum starts again, with the bits it needs.
    f.be->BildInOutInt[2] = 1;
    f.be->BildZaehler = 11;
    EXPECT_EQ(0, f.be->BMLlidaProcessing(-1));
    EXPECT_EQ(f.be->LlidaSchritte, 0);
    f.be->BildAlgorithmen->HolePrmWerte(1100, iw, dw);
    EXPECT_EQ(iw[1], 1);

    // The frame number wraps at 999999.
    bool geaendert = true;
    f.be->LlidaBildNummer = 999999;
    f.be->BildZaehler = 0;
    EXPECT_EQ(0, f.be->BMLlidaProcessing(-1));
    EXPECT_EQ(f.be->LlidaSchritte, 1);
    const int groesse[2] = {8, 8};
    EXPECT_EQ(0, f.be->LlidaGeaendert(&geaendert, groesse));
    EXPECT_FALSE(geaendert);
    const int andere[2] = {8, 10};
    EXPECT_EQ(0, f.be->LlidaGeaendert(&geaendert, andere));
    EXPECT_TRUE(geaendert);
}

TEST(Llida, BandFormEqualsSerialOverAFrameSequence)
{
    Threads t(4);
    Facade seriell, parallel(4);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        Image a = testsupport::Noisy(48, 16, 1500, 300, 11 + k), b = a;
        const Image ein = a;
        CI2Matrix va, vb;
        seriell.Mosaik(a, va);
        parallel.Mosaik(b, vb);
        seriell.be->BildZaehler = parallel.be->BildZaehler = k;
        ASSERT_EQ(seriell.be->BMLlidaProcessing(-1), 0);
        ASSERT_EQ(parallel.be->BMLlidaProcessingParallel(-1), 0);
        EXPECT_EQ(parallel.be->AnzahlBaender, 4);
        EXPECT_EQ(a.samples, b.samples);
        EXPECT_EQ(seriell.be->LlidaSchritte, parallel.be->LlidaSchritte);
        // The steps filter; the first frame only starts the history.
        EXPECT_EQ(k > 0, a.samples != ein.samples);
    }
    EXPECT_EQ(parallel.be->LlidaSchritte, 3);

    // Another split of the frame, or the whole frame in set 0, starts the
    // history anew.
    Image c = testsupport::Noisy(48, 16, 1500, 300, 20);
    CI2Matrix vc;
    parallel.Mosaik(c, vc);
    parallel.be->BildZaehler = 4;
    ASSERT_EQ(parallel.be->BMLlidaProcessing(-1), 0);
    EXPECT_EQ(parallel.be->LlidaSchritte, 0);
    parallel.be->BildZaehler = 5;
    ASSERT_EQ(parallel.be->BMLlidaProcessingParallel(-1), 0);
    EXPECT_EQ(parallel.be->LlidaSchritte, 0);
    parallel.be->BildZaehler = 6;
    ASSERT_EQ(parallel.be->BMLlidaProcessingParallel(-1), 0);
    EXPECT_EQ(parallel.be->LlidaSchritte, 1);
}

// Each allocation of a stripe-parallel operation failed in turn, by
// operator new and by the malloc family, on a team of four and one stripe
// after another: the process never ends, the operation throws its code 2
// (or the allocator's failure), the caller's output is as it was, and the
// next call on the same facade gives the bytes of an undisturbed one.
TEST(ShadingStufen, AFailedAllocationInAStripeRunLeavesTheOutputAsItWas)
{
    const Image bild = testsupport::Noisy(203, 64, 3000, 2800, 11);
    const Image dunkel = testsupport::Noisy(203, 64, 200, 150, 12);
    std::vector<uint8_t> rgb(std::size_t(60) * 48 * 3);
    for (std::size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = uint8_t(i * 37 % 251);
    // Runs the case with the allocation after 'fehler' failing; 0, the
    // thrown int code + 1000, or 2000 for the allocator's own failure.
    using Lauf = std::function<int(Algorithmen&, long fehler, std::vector<uint8_t>& aus)>;
    const auto gefangen = [](long fehler, const std::function<int()>& aufruf) {
        const speicherfehler::Scharf scharf(fehler, true);
        try {
            return aufruf();
        } catch (int code) {
            return 1000 + code;
        } catch (const std::bad_alloc&) {
            return 2000;
        }
    };
    const auto bytes = [](const void* p, std::size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        return std::vector<uint8_t>(b, b + n);
    };
    const auto schatten = [&](int modus) -> Lauf {
        return [&, modus](Algorithmen& f, long fehler, std::vector<uint8_t>& aus) {
            Image b = bild, d = dunkel;
            CI2Matrix bm = b.view(), dm = d.view();
            const int e = gefangen(fehler, [&] { return f.base()->BlackShadingParallel(16383, 64, &bm, &dm, modus); });
            aus = bytes(b.samples.data(), b.samples.size() * 2);
            return e;
        };
    };
    const struct {
        const char* name;
        Lauf lauf;
        std::vector<uint8_t> vorher; // the output before the call
    } faelle[] = {
        {"black shading", schatten(0), bytes(bild.samples.data(), bild.samples.size() * 2)},
        {"black shading, saturated kept", schatten(1), bytes(bild.samples.data(), bild.samples.size() * 2)},
        {"RGB block mean",
         [&](Algorithmen& f, long fehler, std::vector<uint8_t>& aus) {
             std::vector<uint8_t> ein = rgb, ziel(std::size_t(30) * 24 * 3, 0x55);
             C3I1Matrix s, t;
             s.rows = 60, s.columns = 48, s.data = ein.data();
             t.rows = 30, t.columns = 24, t.data = ziel.data();
             const int e = gefangen(fehler, [&] { return f.base()->SkalierenRGB24(1, 2, &s, &t, 300); });
             aus = ziel;
             return e;
         },
         std::vector<uint8_t>(std::size_t(30) * 24 * 3, 0x55)},
        {"16-bit block sum",
         [&](Algorithmen& f, long fehler, std::vector<uint8_t>& aus) {
             Image q = testsupport::Noisy(202, 64, 3000, 2800, 13), z(101, 32, 0x5555);
             CI2Matrix qm = q.view(), zm = z.view();
             const int e = gefangen(fehler, [&] { return f.base()->Skalieren16Bit(1, 2, &qm, &zm, 400); });
             aus = bytes(z.samples.data(), z.samples.size() * 2);
             return e;
         },
         std::vector<uint8_t>(std::size_t(101) * 32 * 2, 0x55)},
    };
    const Threads threads(4);
    for (const auto& c : faelle)
        for (int sequentiell : {0, 1}) {
            SCOPED_TRACE(testing::Message() << c.name << (sequentiell ? ", one stripe after another" : ", on a team"));
            Algorithmen f;
            int werte[3] = {16383, 4, sequentiell};
            EXPECT_EQ(0, f->SetzePrmWerte(2200, werte, nullptr));
            std::vector<uint8_t> ref, aus;
            ASSERT_EQ(c.lauf(f, 1L << 40, ref), 0);
            ASSERT_NE(ref, c.vorher);
            const long zahl = speicherfehler::Gezaehlt();
            for (long k = 0; k < zahl; ++k) {
                SCOPED_TRACE(testing::Message() << "allocation " << k << " of " << zahl);
                const int e = c.lauf(f, k, aus);
                if (!speicherfehler::Ausgeloest() || e == 0) {
                    EXPECT_EQ(e, 0);
                    EXPECT_EQ(aus, ref);
                } else {
                    EXPECT_TRUE(e == 1002 || e == 2000) << e;
                    EXPECT_EQ(aus, c.vorher);
                }
                ASSERT_EQ(c.lauf(f, -1, aus), 0);
                EXPECT_EQ(aus, ref);
            }
        }
}

// A reference that finds no memory is the stage's failure, with the mosaic
// as it was: the black-and-white stages shaded with the white reference
// alone and answered 0, the black ones answered 2 as for a missing one.
TEST(ShadingStufen, AReferenceThatFindsNoMemoryFailsTheStage)
{
    using Stufe = int (BildEntwicklungInterface1::*)(int);
    const struct {
        const char* name;
        bool achtBit;
        Stufe stufe;
    } faelle[] = {
        {"black and white", false, &BildEntwicklungInterface1::BMBlackWhiteShading},
        {"black", false, &BildEntwicklungInterface1::BMBlackShading},
        {"black in bands", false, &BildEntwicklungInterface1::BMBlackShadingParallel},
        {"8-bit black and white", true, &BildEntwicklungInterface1::BMI1BlackWhiteShading},
    };
    const Image mosaik = testsupport::Noisy(24, 16, 2000, 1500, 3);
    const Image weiss = testsupport::Noisy(24, 16, 3500, 400, 4);
    const Image dunkel = testsupport::Noisy(24, 16, 120, 80, 5);
    // The stage on a new facade with the allocation after 'fehler' failing:
    // its code and the mosaic's samples.
    const auto lauf = [&](const auto& c, long fehler, std::vector<uint16_t>& aus) {
        Facade f(2);
        Image b = mosaik, w = weiss, d = dunkel;
        CI2Matrix vw = w.view(), vd = d.view(), v;
        EXPECT_EQ(f.be->SetzeWeissBild(&vw, true, 0), 0);
        EXPECT_EQ(f.be->SetzeBildStufe2(&vd, true, 0), 0);
        EXPECT_EQ(f.be->SetzeBildStufe3(&vd, true, 0), 0);
        f.Mosaik(b, v);
        std::vector<uint8_t> acht(b.samples.size());
        for (std::size_t i = 0; i < acht.size(); ++i)
            acht[i] = uint8_t(b.samples[i] >> 4);
        CI1Matrix v8{b.rows, b.columns, acht.data()};
        f.be->BmI1Ein = &v8;
        f.be->BildInOutInt[2] = c.achtBit ? 255 : 4095;
        int e;
        try {
            const speicherfehler::Scharf scharf(fehler, true);
            e = (f.be.get()->*c.stufe)(0);
        } catch (const std::bad_alloc&) {
            // A log entry's own memory: the entry point around the stage
            // answers for that one.
            e = -1;
        }
        aus = c.achtBit ? std::vector<uint16_t>(acht.begin(), acht.end()) : b.samples;
        return e;
    };
    for (const auto& c : faelle) {
        SCOPED_TRACE(c.name);
        std::vector<uint16_t> ref, aus, vorher = mosaik.samples;
        if (c.achtBit)
            for (uint16_t& v : vorher)
                v = uint16_t(uint8_t(v >> 4));
        ASSERT_EQ(lauf(c, 1L << 40, ref), 0);
        const long zahl = speicherfehler::Gezaehlt();
        ASSERT_NE(ref, vorher);
        for (long k = 0; k < zahl; ++k) {
            SCOPED_TRACE(testing::Message() << "allocation " << k << " of " << zahl);
            const int e = lauf(c, k, aus);
            if (e == -1)
                continue;
            if (e == 0) {
                EXPECT_EQ(aus, ref);
            } else {
                EXPECT_TRUE(e == 6 || e == 1) << e;
                EXPECT_EQ(aus, vorher) << "code " << e;
            }
        }
    }
}
