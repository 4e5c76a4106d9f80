// Demosaicing stages of the development facade: general demosaicing, the
// one-pass pipelines, RivaVerez, binning and subsampling.

#include "StufenTestHilfe.h"

#include "BandSplit.h"
#include "EntwicklungsSpeicher.h"
#include "RalixInterpolationsInterface1.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace {

using namespace stufentest;
using BE = BildEntwicklungInterface1;

// An interpolation facade whose runs fail with a code of their own.
struct Versager : RalixInterpolationsInterface1 {
    int BildEntwicklungRGB8(int, CI2Matrix*, C3I1Matrix*) override { return 5; }
    int BildEntwicklungRGB16(int, CI2Matrix*, C3I2Matrizen*) override { return 5; }
    int RGBAbtastung(int, int, CI2Matrix*, CI2Matrix*, CI2Matrix*, CI2Matrix*) override { return 5; }
    int BinningFarbe(int, int, CI2Matrix*, CI2Matrix*, CI2Matrix*, CI2Matrix*) override { return 2; }
};

// Puts a failing interpolation object in place of worker set i's for the
// life of the guard.
struct SetVersagt {
    BE& be;
    int i;
    Versager v;
    RalixInterpolationsInterface1* alt;
    SetVersagt(BE& b, int set) : be(b), i(set), alt(b.SetInterpolation[set])
    {
        be.SetInterpolation[i] = &v;
        // Set 0's object is the facade's own, owned by it.
        if (i == 0) {
            (void)be.Interpolation.release();
            be.Interpolation.reset(&v);
        }
    }
    ~SetVersagt()
    {
        if (i == 0) {
            (void)be.Interpolation.release();
            be.Interpolation.reset(alt);
        }
        be.SetInterpolation[i] = alt;
    }
};

using Lauf = std::function<int(BE&)>;

// A band form against the serial form on the same frame, for every set
// count, mode and thread count: every image and the description agree.
void BaenderWieSeriell(int R, int C, int ausR, int ausC, const Lauf& seriell, const Lauf& parallel, int phase = 0,
                       bool mindestensZwei = true)
{
    Welt w0(R, C, ausR, ausC, phase);
    BE& s = Fassade(1, 0);
    w0.Einsetzen(s, phase);
    const Ergebnis ref = Festhalten(s, w0, seriell(s));
    for (const Rahmen& r : AlleRahmen()) {
        SCOPED_TRACE(testing::Message() << r.sets << " sets, mode " << r.modus << ", " << r.threads << " threads");
        Threads t(r.threads);
        Welt w(R, C, ausR, ausC, phase);
        BE& be = Fassade(r.sets, r.modus);
        w.Einsetzen(be, phase);
        Gleich(ref, Festhalten(be, w, parallel(be)));
        if (mindestensZwei) {
            EXPECT_GE(be.AnzahlBaender, 2);
        }
    }
}

// ---- general demosaicing (function 0) ----

TEST(StufenDemosaik, GeneralDemosaicingInBandsEqualsTheWholeImage)
{
    // A short reach, and the difference method whose reach is long enough
    // that the border strips of a band's inner edges, which the bands leave
    // out, would cover its margin and more.
    const struct {
        int a;
        int zeilen, spalten;
    } faelle[] = {{2015, 96, 40}, {2133, 256, 72}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.a);
        const int rand = Fassade(1, 0).Interpolation->AlgorithmusRand(f.a);
        ASSERT_LT(2 * rand + 2, f.spalten - 1);
        for (int phase : {0, 3}) {
            SCOPED_TRACE(phase);
            BaenderWieSeriell(
                f.zeilen, f.spalten, -1, -1, [&](BE& be) { return be.ProcessingBM_RGB_I2_Interpolation(f.a); },
                [&](BE& be) { return be.ProcessingBM_RGB_I2_InterpolationParallel(f.a); }, phase, false);
        }
    }
}

TEST(StufenDemosaik, ImageTooSmallForTheBorderGetsTheMosaicInEveryPlane)
{
    BE& be = Fassade(1, 0);
    const int a = 12345;  // unknown to the interpolation facade: border 60
    ASSERT_EQ(be.Interpolation->AlgorithmusRand(a), 60);
    Welt w(122, 200);
    w.Einsetzen(be);
    EXPECT_EQ(be.ProcessingBM_RGB_I2_Interpolation(a), 3);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(w.aus.p[k], w.mosaik);
    EXPECT_EQ(be.RgbI2Ein, &w.aus.bild);
    const auto labels = testsupport::Labels(*be.Zeitprotokoll);
    EXPECT_NE(std::find(labels.begin(), labels.end(), "Copy ProcessingBM_RGB_I2_Interpolation "), labels.end());
}

// ---- one-pass pipelines (functions 36, 98, 37, 97) ----

struct Pipeline {
    int nummer;
    bool sechzehn;  // has a 16-bit run
};

const Pipeline kPipelines[] = {{21002, true},  {21008, true},  {21103, false}, {21210, false}, {21211, false},
                               {21303, false}, {21307, false}, {21311, false}, {21410, true},  {21510, true}};

TEST(StufenDemosaik, OnePassPipelinesInBandsEqualTheWholeImage)
{
    using Op = int (BE::*)(int);
    const struct {
        const char* name;
        Op seriell, parallel;
        bool acht;
    } formen[] = {
        {"37", &BE::ProcessingBM_RGB_I2_InterpolationFast2, &BE::ProcessingBM_RGB_I2_InterpolationFast2Parallel, true},
        {"97", &BE::ProcessingBM_RGB_I2_InterpolationFast2OhneRand,
         &BE::ProcessingBM_RGB_I2_InterpolationFast2OhneRandParallel, true},
        {"36", &BE::ProcessingBM_RGB_I2_InterpolationFast, &BE::ProcessingBM_RGB_I2_InterpolationFastParallel, false},
        {"98", &BE::ProcessingBM_RGB_I2_InterpolationFastOhneRand,
         &BE::ProcessingBM_RGB_I2_InterpolationFastOhneRandParallel, false},
    };
    for (const auto& form : formen)
        for (const Pipeline& p : kPipelines) {
            if (!form.acht && !p.sechzehn)
                continue;
            SCOPED_TRACE(testing::Message() << form.name << " with " << p.nummer);
            const int a = p.nummer - 21002;
            BaenderWieSeriell(
                98, 46, -1, -1,
                [&](BE& be) {
                    const int e = (be.*form.seriell)(a);
                    EXPECT_EQ(e, 0);
                    return e;
                },
                [&](BE& be) { return (be.*form.parallel)(a); }, 0, false);
        }
}

// The alternative runs (21510 to 21513) take block 21001's ints 4 and 5 of
// the interpolation facade as rows at the top and bottom that they leave
// unwritten. The forms with border develop the whole frame whatever pair that
// facade holds: every sample written, in every phase and on any set count, as
// the forms without border (which run with no such rows) write it.
TEST(StufenDemosaik, OnePassFormsWithBorderWriteEveryRowWhateverRowPairTheFacadeHolds)
{
    using Op = int (BE::*)(int);
    const struct {
        const char* name;
        Op seriell, parallel, ohneRand;
        bool acht;
    } formen[] = {
        {"37", &BE::ProcessingBM_RGB_I2_InterpolationFast2, &BE::ProcessingBM_RGB_I2_InterpolationFast2Parallel,
         &BE::ProcessingBM_RGB_I2_InterpolationFast2OhneRand, true},
        {"36", &BE::ProcessingBM_RGB_I2_InterpolationFast, &BE::ProcessingBM_RGB_I2_InterpolationFastParallel,
         &BE::ProcessingBM_RGB_I2_InterpolationFastOhneRand, false},
    };
    // A pair the family 03 kernels refuse as a band's start, an uneven one,
    // and one beyond the forms' margin of 4 rows.
    const int paare[][2] = {{1, 1}, {3, 1}, {6, 5}};
    const int keine[2] = {0, 0};
    const auto halten = [](BE& be, const int* paar) {
        for (int i = 0; i < be.AnzahlSets; ++i) {
            int iw[6];
            double dw[12];
            be.SetInterpolation[i]->HolePrmWerte(21001, iw, dw);
            iw[4] = paar[0];
            iw[5] = paar[1];
            be.SetInterpolation[i]->SetzePrmWerte(21001, iw, dw);
        }
    };
    for (const auto& form : formen)
        for (int a = 508; a <= 511; ++a)
            for (int phase = 0; phase < 4; ++phase) {
                Welt w0(48, 40, -1, -1, phase);
                BE& s = Fassade(1, 0);
                w0.Einsetzen(s, phase);
                const Ergebnis ref = Festhalten(s, w0, (s.*form.ohneRand)(a));
                ASSERT_EQ(ref.wert, 0);
                for (const auto& paar : paare)
                    for (int sets : {1, 3, 8}) {
                        SCOPED_TRACE(testing::Message() << form.name << " with " << 21002 + a << ", phase " << phase
                                                        << ", rows " << paar[0] << "/" << paar[1] << ", " << sets
                                                        << " sets");
                        BE& be = Fassade(sets, 1);
                        Welt w(48, 40, -1, -1, phase);
                        for (auto& p : w.aus.p)
                            std::fill(p.begin(), p.end(), uint16_t(0xBEEF));
                        w.Einsetzen(be, phase);
                        halten(be, paar);
                        const int e = (be.*(sets == 1 ? form.seriell : form.parallel))(a);
                        const Ergebnis r = Festhalten(be, w, e);
                        EXPECT_EQ(r.wert, 0);
                        // Samples unlike the whole frame's, and how many of
                        // them still hold the fill.
                        int anders = 0, fuellung = 0;
                        const auto zaehlen = [&](const auto& ist, const auto& soll, unsigned fill) {
                            for (std::size_t i = 0; i < soll.size(); ++i)
                                if (ist[i] != soll[i]) {
                                    ++anders;
                                    fuellung += ist[i] == fill;
                                }
                        };
                        if (form.acht)
                            zaehlen(r.rgb8, ref.rgb8, 0x5a);
                        else
                            for (int k = 0; k < 3; ++k)
                                zaehlen(r.aus[k], ref.aus[k], 0xBEEF);
                        EXPECT_EQ(anders, 0) << fuellung << " of them the fill";
                        // The pair held stays the facade's.
                        int iw[6];
                        double dw[12];
                        be.Interpolation->HolePrmWerte(21001, iw, dw);
                        EXPECT_EQ(iw[4], paar[0]);
                        EXPECT_EQ(iw[5], paar[1]);
                        halten(be, keine);
                    }
            }
}

// Output tables built for a smaller maximum (block 4000 int 2) than the
// frame's would be read past their end by the pipelines: every one-pass
// form refuses that with 2, its output black and nothing else changed. So
// does an argument past the pipeline numbers.
TEST(StufenDemosaik, OnePassRefusesTablesSmallerThanTheFramesRangeAndArgumentsPastTheNumbers)
{
    using Op = int (BE::*)(int);
    const Op formen[] = {
        &BE::ProcessingBM_RGB_I2_InterpolationFast2,         &BE::ProcessingBM_RGB_I2_InterpolationFast2Parallel,
        &BE::ProcessingBM_RGB_I2_InterpolationFast2OhneRand, &BE::ProcessingBM_RGB_I2_InterpolationFast2OhneRandParallel,
        &BE::ProcessingBM_RGB_I2_InterpolationFast,          &BE::ProcessingBM_RGB_I2_InterpolationFastParallel,
        &BE::ProcessingBM_RGB_I2_InterpolationFastOhneRand,  &BE::ProcessingBM_RGB_I2_InterpolationFastOhneRandParallel,
    };
    // The refused frame's output is black, not the canary it held.
    const auto schwarz = [](Ergebnis e, int k) {
        if (k < 4) {
            std::fill(e.rgb8.begin(), e.rgb8.end(), 0);
        } else {
            for (auto& p : e.aus)
                std::fill(p.begin(), p.end(), 0);
        }
        return e;
    };
    for (int sets : {1, 3})
        for (int k = 0; k < 8; ++k) {
            // An argument whose pipeline number would pass the largest int
            // is refused the same way.
            {
                BE& be = Fassade(sets, 1);
                Welt w(98, 46);
                w.Einsetzen(be);
                const Ergebnis alt = schwarz(Festhalten(be, w, 2), k);
                const int e = (be.*formen[k])(2147483647 - 100);
                Gleich(alt, Festhalten(be, w, e));
            }
            for (int a : {0, 201}) {  // 21002 and 21203
                SCOPED_TRACE(testing::Message() << sets << " sets, form " << k << ", pipeline " << 21002 + a);
                BE& be = Fassade(sets, 1);
                Welt w(98, 46);
                w.Einsetzen(be);
                be.BildKorrekturInt[2] = 4095;
                ASSERT_EQ(be.UpdateLuts(), 0);
                ASSERT_EQ(be.Luts.LutGroesse, 4095);
                const Ergebnis alt = schwarz(Festhalten(be, w, 2), k);
                const int e = (be.*formen[k])(a);
                Gleich(alt, Festhalten(be, w, e));
                // Tables of the frame's range develop.
                be.BildKorrekturInt[2] = 16383;
                ASSERT_EQ(be.UpdateLuts(), 0);
                w.Einsetzen(be);
                EXPECT_EQ((be.*formen[k])(a), 0);
            }
        }
    // The description of such an argument is the fallback pipeline's.
    BE& be = Fassade(1, 0);
    char text[4096], fallback[4096];
    int n = 0, m = 0;
    ASSERT_EQ(be.FktAlgorithmusBeschreibung(36, 2147483647 - 100, 4096, &n, text), 0);
    ASSERT_EQ(be.FktAlgorithmusBeschreibung(36, -30000, 4096, &m, fallback), 0);
    EXPECT_EQ(std::string(text, std::size_t(n)), std::string(fallback, std::size_t(m)));
}

// Extreme settings reaching the stages directly (the entry points' checks
// refuse them first) do no undefined arithmetic: a gain beyond float leaves
// the mosaic as it was, and a black level near the smallest int or a colour
// balance of 1e300 run through the C pipeline without wrapping.
TEST(StufenDemosaik, ExtremeGainsAndBlackLevelsDoNoOverflowingArithmetic)
{
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        BE& be = Fassade(1, 0);
        Welt w(40, 40);
        w.Einsetzen(be);
        be.BildKorrekturDouble[k] = 1e300;
        const std::vector<uint16_t> alt = w.mosaik;
        EXPECT_EQ(be.BMWhiteCorrection(0), 0);
        EXPECT_EQ(w.mosaik, alt);
        w.Einsetzen(be);
        be.BildKorrekturDouble[k] = 1e300;
        EXPECT_EQ(0, be.ProcessingBM_RGB_I2_InterpolationFast2(201));  // C001 balances a copy of the mosaic first
        EXPECT_EQ(w.mosaik, alt);
    }
    BE& be = Fassade(1, 0);
    Welt w(40, 40);
    w.Einsetzen(be);
    be.BildInOutInt[0] = -2147483647;
    EXPECT_EQ(be.ProcessingBM_RGB_I2_InterpolationFast2(201), 0);
    // A colour balance of 1e300 makes a colour matrix no fixed point holds.
    w.Einsetzen(be);
    const double vorher = be.BildKorrekturDouble[6];
    be.BildKorrekturDouble[6] = 1e300;
    EXPECT_EQ(0, be.Farbabgleich());
    EXPECT_EQ(be.ProcessingBM_RGB_I2_InterpolationFast2(201), 0);
    be.BildKorrekturDouble[6] = vorher;
    EXPECT_EQ(0, be.Farbabgleich());
    be.BildInOutInt[0] = 0;
}

TEST(StufenDemosaik, OnePassDescription)
{
    BE& be = Fassade(1, 0);
    Welt w(40, 40);
    w.Einsetzen(be);
    be.WeisspunktFarbtemperatur[0] = 6500.0;
    be.WeisspunktFarbtemperatur[1] = 0.25;
    ASSERT_EQ(be.ProcessingBM_RGB_I2_InterpolationFast(0), 0);
    EXPECT_EQ(be.BildInOutDouble[4], 6500.0);
    EXPECT_EQ(be.BildInOutDouble[5], 0.25);
    EXPECT_EQ(be.BildInOutInt[2], be.Luts.AusgabeLut[be.Luts.LutGroesse]);
    EXPECT_EQ(be.BildInOutInt[0], 64);
    EXPECT_EQ(be.BildInOutDouble[0], 1.0);
    EXPECT_EQ(be.RgbCI1Ein, nullptr);

    w.Einsetzen(be);
    ASSERT_EQ(be.ProcessingBM_RGB_I2_InterpolationFast2(0), 0);
    EXPECT_EQ(be.BildInOutInt[2], 255);
    EXPECT_EQ(be.BildInOutInt[0], 0);
    EXPECT_EQ(be.RgbCI1Ein, &w.rgb8.m);
    be.WeisspunktFarbtemperatur[0] = be.WeisspunktFarbtemperatur[1] = 0.0;
}

TEST(StufenDemosaik, OnePassTooSmallForTheBorderGivesAZeroImage)
{
    BE& be = Fassade(1, 0);
    ASSERT_EQ(be.Interpolation->BildEntwicklungRand(21008), 8);
    Welt w(40, 18);
    w.Einsetzen(be);
    EXPECT_EQ(be.ProcessingBM_RGB_I2_InterpolationFast2(6), 3);
    EXPECT_TRUE(std::all_of(w.rgb8.bytes.begin(), w.rgb8.bytes.end(), [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(be.RgbCI1Ein, &w.rgb8.m);
    const auto labels = testsupport::Labels(*be.Zeitprotokoll);
    EXPECT_NE(std::find(labels.begin(), labels.end(), "Set 0 ProcessingBM_RGB_I2_InterpolationFast2 "), labels.end());
    // Two columns more (a whole cell) and the pipeline runs.
    Welt w20(40, 20);
    w20.Einsetzen(be);
    EXPECT_EQ(be.ProcessingBM_RGB_I2_InterpolationFast2(6), 0);
}

// Without its work images the pipeline refuses with 6: the output comes
// back black, as on every refusal, and nothing else changes.
TEST(StufenDemosaik, OnePassWithoutWorkImagesGives6AndABlackOutput)
{
    BE& be = Fassade(1, 0);
    Welt w(40, 40);
    w.Einsetzen(be);
    ASSERT_EQ(be.UpdateLuts(), 0);
    be.HilfsBm1.Freigeben();
    be.HilfsRgb1.Freigeben();
    int vorher[6];
    double dv[12];
    be.Interpolation->HolePrmWerte(21001, vorher, dv);
    Ergebnis alt = Festhalten(be, w, 6);
    std::fill(alt.rgb8.begin(), alt.rgb8.end(), 0);
    const auto allok = SetzeEntwicklungAllokierer([](std::size_t) -> void* { return nullptr; });
    const int e = be.ProcessingBM_RGB_I2_InterpolationFast2(0);
    SetzeEntwicklungAllokierer(allok);
    Gleich(alt, Festhalten(be, w, e));
    EXPECT_EQ(be.RgbCI1Ein, nullptr);
    int nachher[6];
    be.Interpolation->HolePrmWerte(21001, nachher, dv);
    EXPECT_TRUE(std::equal(vorher, vorher + 6, nachher));
    // The next call makes them.
    EXPECT_EQ(be.ProcessingBM_RGB_I2_InterpolationFast2(0), 0);
}

TEST(StufenDemosaik, BandsWithoutBorderHandlingGetTheirMarginRows)
{
    BE& be = Fassade(3, 1);
    Welt w(96, 40);
    w.Einsetzen(be);
    const int x = 21410;
    const int m = BandSplit::Margin(be.Interpolation->BildEntwicklungRand(x));
    ASSERT_EQ(be.ProcessingBM_RGB_I2_InterpolationFast2OhneRandParallel(x - 21002), 0);
    ASSERT_EQ(be.AnzahlBaender, 3);
    // Band 0 ran on set 0, which gets back the rows it held (none).
    const int erwartet[3][2] = {{0, 0}, {m, m}, {m, 0}};
    for (int i = 0; i < 3; ++i) {
        int ints[6];
        double d[12];
        be.SetInterpolation[i]->HolePrmWerte(21001, ints, d);
        EXPECT_EQ(ints[4], erwartet[i][0]) << i;
        EXPECT_EQ(ints[5], erwartet[i][1]) << i;
    }
}

// A band that fails hands the stage to the serial form, whose answer (and
// output) every set count then gives.
TEST(StufenDemosaik, FailedBandsGiveTheSerialAnswer)
{
    BE& be = Fassade(4, 1);
    Welt w(120, 40);
    w.Einsetzen(be);
    {
        SetVersagt a(be, 1), b(be, 3);
        EXPECT_EQ(be.ProcessingBM_RGB_I2_InterpolationFast2Parallel(0), 0);
        EXPECT_EQ(be.AnzahlBaender, 4);
    }
    {
        SetVersagt a(be, 2);
        Welt halb(120, 40, 60, 20);
        halb.Einsetzen(be);
        EXPECT_EQ(be.BMRGBAbtastungI2Parallel(-1), 0);
    }
}

// ---- RivaVerez ----

TEST(StufenRivaverez, BandsEqualTheWholeImageAtSingleAndDoubleSize)
{
    // Output columns: a quarter of the mosaic's for 20, about half for 21
    // and 23, as many for 24 and 59.
    const struct {
        int f, a, faktor, spalten;
        bool acht;
    } faelle[] = {{20, 3009, 1, 16, false}, {23, 3002, 1, 32, false}, {21, 3009, 2, 30, false},
                  {24, 3008, 2, 64, false}, {58, 3002, 1, 32, true},  {59, 3008, 2, 64, true}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.f);
        const int R = 96, C = 64;
        BaenderWieSeriell(
            R, C, R * f.faktor, f.spalten,
            [&](BE& be) {
                const int e = f.acht ? be.ProcessingBM_RGB_I2_RivaverezFast2(f.f, f.a)
                                     : be.ProcessingBM_RGB_I2_Rivaverez(f.f, f.a);
                EXPECT_EQ(e, 0);
                return e;
            },
            [&](BE& be) {
                return f.acht ? be.ProcessingBM_RGB_I2_RivaverezFast2Parallel(f.f, f.a)
                              : be.ProcessingBM_RGB_I2_RivaverezParallel(f.f, f.a);
            },
            0, false);
    }
}

TEST(StufenRivaverez, OddMosaicRowsRunSerially)
{
    BE& be = Fassade(4, 1);
    Welt w(97, 64, 97, 16);
    w.Einsetzen(be);
    EXPECT_EQ(0, be.ProcessingBM_RGB_I2_RivaverezParallel(20, 3009));
    EXPECT_EQ(be.AnzahlBaender, 1);
    Welt gerade(96, 64, 96, 16);
    gerade.Einsetzen(be);
    EXPECT_EQ(be.ProcessingBM_RGB_I2_RivaverezParallel(20, 3009), 0);
    EXPECT_EQ(be.AnzahlBaender, 4);
}

TEST(StufenRivaverez, TooSmallForTheBorderGives3)
{
    for (int sets : {1, 4}) {
        BE& be = Fassade(sets, 1);
        Welt w(8, 8);
        w.Einsetzen(be);
        EXPECT_EQ(be.ProcessingBM_RGB_I2_RivaverezParallel(20, 3002), 3);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(w.aus.p[k], w.mosaik);
        w.Einsetzen(be);
        // The refused frame's 8-bit output is black, not what it held.
        EXPECT_EQ(be.ProcessingBM_RGB_I2_RivaverezFast2Parallel(58, 3002), 3);
        EXPECT_EQ(w.rgb8.bytes, std::vector<uint8_t>(w.rgb8.bytes.size(), 0));
        EXPECT_EQ(be.BildInOutInt[2], 255);
        EXPECT_EQ(be.RgbCI1Ein, &w.rgb8.m);
    }
}

TEST(StufenRivaverez, AFunctionThatIsNoRivaVerezFails)
{
    BE& be = Fassade(1, 0);
    Welt w(64, 64, 64, 16);
    w.Einsetzen(be);
    EXPECT_EQ(be.ProcessingBM_RGB_I2_Rivaverez(22, 3002), 4);
    w.Einsetzen(be);
    EXPECT_EQ(be.ProcessingBM_RGB_I2_RivaverezFast2(20, 3002), 4);
}

// ---- binning and subsampling ----

TEST(StufenReduktion, SubsamplingInBandsEqualsTheWholeImage)
{
    for (int phase : {0, 1, 2, 3}) {
        SCOPED_TRACE(phase);
        BaenderWieSeriell(
            96, 40, 48, 20, [](BE& be) { return be.BMRGBAbtastungI2(-1); },
            [](BE& be) { return be.BMRGBAbtastungI2Parallel(-1); }, phase, false);
        BaenderWieSeriell(
            192, 40, 48, 10, [](BE& be) { return be.BMRGBAbtastung2I2(-1); },
            [](BE& be) { return be.BMRGBAbtastung2I2Parallel(-1); }, phase, false);
    }
}

TEST(StufenReduktion, FortyRowPlanesWithMarginEightSplitOnlyInTwo)
{
    BE& be = Fassade(4, 1);
    Welt w(160, 40, 40, 10);
    w.Einsetzen(be);
    EXPECT_EQ(be.BMRGBAbtastung2I2Parallel(-1), 0);
    EXPECT_EQ(be.AnzahlBaender, 2);
    EXPECT_EQ(be.RgbI2Ein, &w.aus.bild);
}

TEST(StufenReduktion, SerialFormsReportAFailingInterpolation)
{
    BE& be = Fassade(1, 0);
    Welt w(16, 16, 8, 8);
    SetVersagt v(be, 0);
    for (int (BE::*s)(int) : {&BE::BMRGBAbtastungI2, &BE::BMRGBBinning}) {
        w.Einsetzen(be);
        EXPECT_EQ((be.*s)(-1), 4);
        EXPECT_EQ(be.RgbI2Ein, &w.aus.bild);
    }
}

}  // namespace
