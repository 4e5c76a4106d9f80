/*
 * Tests the facade's colour operations mostly by comparison: an operation is called with a number,
 * a copy of the same input goes through the kernel or class expected for that number, and the
 * samples must agree. Where settings other than the defaults matter, SetzePrmWerte loads a block
 * before the operation runs. Other checks read the step log from SchrittTimeTable(0) or the
 * answers to unsuitable sizes and failing allocations. For those, outputs are prefilled with a
 * marker, so an untouched plane can be told from a written one.
 */
#include "RalixInterpolationsInterface1.h"

#include "CDualOutputCorrectionRR00.h"
#include "KastenFilter000.h"
#include "SchachbrettFarbDifferenz.h"
#include "SpeicherFehler.h"
#include "SyntheticFrames.h"
#include "TRGGBBitmap.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using testsupport::Image;

namespace {

std::unique_ptr<RalixInterpolationsInterface1> Neu()
{
    return std::unique_ptr<RalixInterpolationsInterface1>(ErzeugeRalixInterpolationsInterface1(0x3fff));
}

// The default upper value 0x3fff is the one Neu passes when it creates the facade.
Image Zufall(int zeilen, int spalten, uint32_t seed, int max = 0x3fff)
{
    Image img(zeilen, spalten);
    img.samples = fixtures::Random(zeilen, spalten, seed, max);
    return img;
}

// Three planes with one view each, where v[k] looks at the samples of p[k]. Whoever replaces a
// plane must take its view again, as the test with a thin third plane does.
struct Drei {
    Image p[3];
    CI2Matrix v[3];
    Drei(int zeilen, int spalten, uint32_t seed)
    {
        // The seeds run from seed to seed + 2, so the planes differ and a mix-up between them
        // shows in the comparisons.
        for (int k = 0; k < 3; ++k) {
            p[k] = Zufall(zeilen, spalten, seed + uint32_t(k));
            v[k] = p[k].view();
        }
    }
    // Views copied as they are would still look at the source's samples, and the run on the copy
    // would then change the original. They are therefore taken again from the copied planes. Make
    // copies by construction, because an assignment does not run this body.
    Drei(const Drei& o) : p{o.p[0], o.p[1], o.p[2]}
    {
        for (int k = 0; k < 3; ++k)
            v[k] = p[k].view();
    }
};

TEST(RalixFarbe, DynamicsObjectFollowsTheNumberAndTakesTheBlock)
{
    auto f = Neu();
    const double d[5] = {0.25, 0.4, 0.3, 0.5, 0.2};
    ASSERT_EQ(f->SetzePrmWerte(14001, nullptr, d), 0);
    Drei ebenen(4, 4, 1);
    // 14003 must give an RGBDynamikanpassung001 and 14002 must not. The way back from 14003 to
    // 14002 shows that an object already in place is exchanged, and 14005 leaves 14002 as the
    // stored number.
    struct Schritt {
        int nummer;
        bool klasse001;
        int gespeichert;
    } folge[] = {{14002, false, 14002}, {14003, true, 14003}, {14002, false, 14002}, {14005, false, 14002}};
    for (const Schritt& s : folge) {
        ASSERT_EQ(f->RGBDynamikAnpassen(s.nummer, 100, &ebenen.v[0], &ebenen.v[1], &ebenen.v[2]), 0);
        ASSERT_NE(f->rgbDynamik, nullptr);
        EXPECT_EQ(dynamic_cast<RGBDynamikanpassung001*>(f->rgbDynamik.get()) != nullptr, s.klasse001) << s.nummer;
        EXPECT_EQ(f->rgbDynamikNummer, s.gespeichert);
        // The block is set once, before the loop, so its five values must be found in whichever
        // object a step leaves in place.
        double p[5];
        EXPECT_EQ(0, f->rgbDynamik->HoleParameter(p));
        EXPECT_EQ(std::vector<double>(p, p + 5), std::vector<double>(d, d + 5)) << s.nummer;
    }
    // The result equals the class's own run.
    Drei a(8, 10, 5), b = a;
    // The class run needs the block and the maximum set by hand before Anpassen, while the facade
    // supplies both itself. b was copied before either run, so both start from the same samples.
    RGBDynamikanpassung001 eigen;
    eigen.SetzeParameter(d);
    eigen.SetzeGwMax(0x3fff);
    eigen.Anpassen(900, b.v[0], b.v[1], b.v[2]);
    ASSERT_EQ(f->RGBDynamikAnpassen(14003, 900, &a.v[0], &a.v[1], &a.v[2]), 0);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(a.p[k].samples, b.p[k].samples);
}

TEST(RalixFarbe, LevelFormReturnsTheNewLevel)
{
    auto f = Neu();
    Drei ebenen(4, 4, 2);
    // The level is passed by pointer because the call writes the new one back: 800 goes in and 100
    // comes out.
    int pegel = 800;
    EXPECT_EQ(f->RGBDynamikAnpassenPegel(-1, &pegel, &ebenen.v[0], &ebenen.v[1], &ebenen.v[2]), 0);
    EXPECT_EQ(pegel, 100);
    EXPECT_EQ(testsupport::Labels(*f->SchrittTimeTable(0)),
              (std::vector<std::string>{"Start : 4 4 0 0", "Ende : 4 4 0 0"}));
}

TEST(RalixFarbe, DesaturationRunsTheKernelOfTheNumber)
{
    using Kern = std::function<void(CBereich&, CI2Matrix*)>;
    // The kernels take d[7] ahead of d[5] and d[6], so the order in the block and the order of the
    // arguments differ there. The 12008 kernel takes a single 30000 where the others take 0x3fff,
    // d[0] and d[1].
    const double d[9] = {10, 10, 10, 0.5, 2, 0.2, 1.0, 0.5, 3000};
    struct Fall {
        int nummer;
        Kern kern;
    } faelle[] = {
        {12004, [&](CBereich& b, CI2Matrix* v) {
             b.FarbGlaettungBereichStandard(0x3fff, d[0], d[1], d[2], d[3], d[4], d[7], d[5], d[6], &v[0], &v[1], &v[2]);
         }},
        {12003, [&](CBereich& b, CI2Matrix* v) {
             b.FarbGlaettungBereich12003(0x3fff, d[0], d[1], d[2], d[3], d[4], d[7], d[5], d[6], &v[0], &v[1], &v[2]);
         }},
        {12005, [&](CBereich& b, CI2Matrix* v) {
             b.FarbGlaettungBereich12005(0x3fff, d[0], d[1], d[2], d[3], d[4], d[7], d[5], d[6], &v[0], &v[1], &v[2]);
         }},
        {12008, [&](CBereich& b, CI2Matrix* v) {
             b.FarbGlaettungBereich12008(30000, d[2], d[3], d[4], d[7], d[5], d[6], &v[0], &v[1], &v[2]);
         }},
    };
    for (const Fall& fall : faelle) {
        auto f = Neu();
        ASSERT_EQ(f->SetzePrmWerte(12001, nullptr, d), 0);
        Drei a(12, 14, 7);
        // Squeezes the samples into 2000 to 2039, so that neighbours differ by 39 at most; 16383,
        // for example, becomes 2000 + 23 = 2023.
        for (int k = 0; k < 3; ++k)
            for (uint16_t& s : a.p[k].samples)
                s = uint16_t(2000 + s % 40);
        // Both copies are taken after the squeeze and before the facade's run. b goes through the
        // bare kernel, while vorher shows that the facade changed anything at all; without it, two
        // runs that do nothing would also agree.
        Drei b = a;
        // The end row and column are not counted: 9 - 2 gives 7 rows and 11 - 3 gives 8 columns.
        // The log below therefore reads 7 8 2 3, the size first and then the origin.
        CBereich bereich = testsupport::Region(2, 3, 9, 11);
        const Drei vorher = a;
        ASSERT_EQ(f->FarbEntsaettigung(fall.nummer, &bereich, &a.v[0], &a.v[1], &a.v[2]), 0);
        EXPECT_TRUE(a.p[0].samples != vorher.p[0].samples || a.p[2].samples != vorher.p[2].samples) << fall.nummer;
        fall.kern(bereich, b.v);
        // Whole planes are compared, so a sample changed by only one of the runs outside the
        // region would fail here too.
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(a.p[k].samples, b.p[k].samples) << fall.nummer;
        EXPECT_EQ(testsupport::Labels(*f->SchrittTimeTable(0)),
                  (std::vector<std::string>{"Start : 7 8 2 3", "Ende : 7 8 2 3"}));
    }
}

TEST(RalixFarbe, ColumnCorrectionsRunTheKernelOfTheNumber)
{
    using Op = int (RalixInterpolationsInterface1::*)(int, CI2Matrix*);
    // A number has a meaning only together with its operation: 13002 selects
    // SpaltenRekursivKorrektur4 in the recursive operation and SpaltenRekursivKorrektur2 in
    // EntschmierungSpalten. The entry with 99 expects SpaltenRekursivKorrektur3.
    struct Fall {
        Op op;
        int nummer;
        std::function<void(CI2Matrix&)> kern;
    } faelle[] = {
        {&RalixInterpolationsInterface1::EntschmierungSpaltenRekursiv, 13002,
         [](CI2Matrix& m) { m.SpaltenRekursivKorrektur4(100, 197.5, 0x3fff); }},
        {&RalixInterpolationsInterface1::EntschmierungSpaltenRekursiv, 13004,
         [](CI2Matrix& m) { m.SpaltenRekursivKorrektur1(100, 197.5, 0x3fff); }},
        {&RalixInterpolationsInterface1::EntschmierungSpaltenRekursiv, 99,
         [](CI2Matrix& m) { m.SpaltenRekursivKorrektur3(100, 197.5, 0x3fff); }},
        {&RalixInterpolationsInterface1::EntschmierungSpalten, 13003,
         [](CI2Matrix& m) { m.SpaltenOffsetKorrektur2(100, 197.5, 42, 7, 0x3fff); }},
        {&RalixInterpolationsInterface1::EntschmierungSpalten, 13002,
         [](CI2Matrix& m) { m.SpaltenRekursivKorrektur2(100, 197.5, 42, 7, 0x3fff); }},
        {&RalixInterpolationsInterface1::EntschmierungSpaltenGainOffset, 1,
         [](CI2Matrix& m) { m.SpaltenGainOffsetKorrektur(100, 197.5, 0x3fff); }},
        {&RalixInterpolationsInterface1::EntschmierungSpaltenOffset, 1,
         [](CI2Matrix& m) { m.SpaltenOffsetKorrektur(100, 197.5, 42, 7, 0x3fff); }},
    };
    for (const Fall& fall : faelle) {
        // No block is set on this facade, so the 100, 197.5, 42 and 7 in the kernel calls above
        // are its defaults. Whoever changes a default must change them there as well.
        auto f = Neu();
        Image a = testsupport::Noisy(40, 30, 3000, 300, 4), b = a;
        CI2Matrix va = a.view(), vb = b.view();
        const std::vector<uint16_t> vorher = a.samples;
        // unique_ptr has no operator for member pointers, so the facade is dereferenced first. The
        // outer parentheses are needed because a call binds tighter than .* does.
        ASSERT_EQ(((*f).*fall.op)(fall.nummer, &va), 0);
        EXPECT_NE(a.samples, vorher) << fall.nummer;
        fall.kern(vb);
        EXPECT_EQ(a.samples, b.samples) << fall.nummer;
        // A null plane counts as nothing to do for these operations and is answered with 0, not
        // with an error code.
        EXPECT_EQ(((*f).*fall.op)(fall.nummer, nullptr), 0);
    }
}

TEST(RalixFarbe, DualOutputRunsTheCorrectionOfTheNumber)
{
    // 16002 and 16005 share one class and differ only in auswahl, which must be set before
    // Destitch because that call takes no argument. 16003 and 16004 each use a class of their own.
    struct Fall {
        int nummer;
        std::function<void(CI2Matrix&)> kern;
    } faelle[] = {
        {16002,
         [](CI2Matrix& m) {
             // Columns come before rows here, the reverse of the order in which Image takes its
             // sides.
             TRGGBBitmapDestitchHV d(m.data, uint32_t(m.columns), uint32_t(m.rows));
             d.auswahl = 3;
             d.Destitch();
         }},
        {16005,
         [](CI2Matrix& m) {
             TRGGBBitmapDestitchHV d(m.data, uint32_t(m.columns), uint32_t(m.rows));
             d.auswahl = 2;
             d.Destitch();
         }},
        {16003,
         [](CI2Matrix& m) {
             CDualOutputCorrectionRR00 k;
             k.Korrektur(m);
         }},
        {16004,
         [](CI2Matrix& m) {
             CDualOutputCorrectionRR01 k;
             k.Korrektur(m);
         }},
    };
    for (const Fall& fall : faelle) {
        auto f = Neu();
        Image a = testsupport::Noisy(120, 1800, 3000, 200, 6);
        // Raises rows 60 to 119 by 150, which puts a step between the upper and lower half for the
        // corrections to work on. The copy b is made afterwards, so both runs see the same step.
        for (int r = 60; r < 120; ++r)
            for (int c = 0; c < 1800; ++c)
                a.at(r, c) = uint16_t(a.at(r, c) + 150);
        Image b = a;
        const std::vector<uint16_t> vorher = a.samples;
        CI2Matrix va = a.view(), vb = b.view();
        ASSERT_EQ(f->DualOutputKorrektur(fall.nummer, &va), 0);
        EXPECT_NE(a.samples, vorher) << fall.nummer;
        fall.kern(vb);
        EXPECT_EQ(a.samples, b.samples) << fall.nummer;
    }
}

TEST(RalixFarbe, SamplingTakesTheSitesOfTheNumber)
{
    Image bayer = testsupport::Positions(6, 8);
    CI2Matrix vb = bayer.view();
    // zeile and spalte give, for red, green and blue in turn, the site inside each 2 x 2 cell.
    // With 17003 green sits at (1, 0), so output sample (2, 3) comes from row 2 * 2 + 1 = 5 and
    // column 2 * 3 + 0 = 6. 17099 is expected to read the same sites as 17002.
    struct Fall {
        int nummer;
        int zeile[3], spalte[3];
    } faelle[] = {{17003, {0, 1, 1}, {0, 0, 1}}, {17002, {0, 0, 1}, {0, 1, 1}}, {17099, {0, 0, 1}, {0, 1, 1}}};
    for (const Fall& fall : faelle) {
        auto f = Neu();
        Image aus[3] = {Image(3, 4), Image(3, 4), Image(3, 4)};
        CI2Matrix v[3] = {aus[0].view(), aus[1].view(), aus[2].view()};
        ASSERT_EQ(f->RGBAbtastung(fall.nummer, 0, &vb, &v[0], &v[1], &v[2]), 0);
        for (int k = 0; k < 3; ++k)
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 4; ++j)
                    EXPECT_EQ(aus[k].at(i, j), bayer.at(2 * i + fall.zeile[k], 2 * j + fall.spalte[k]))
                        << fall.nummer << " " << k;
        // The closing entry carries the 6 x 8 of the Bayer image, not the 3 x 4 of the outputs.
        EXPECT_EQ(testsupport::Labels(*f->SchrittTimeTable(0)).back(), "RGBAbtastung : 6 8 0 0");
    }
    // 17004: the greens averaged; phase 3 puts red at (1, 1).
    auto f = Neu();
    Image aus[3] = {Image(3, 4), Image(3, 4), Image(3, 4)};
    CI2Matrix v[3] = {aus[0].view(), aus[1].view(), aus[2].view()};
    ASSERT_EQ(f->RGBAbtastung(17004, 3, &vb, &v[0], &v[1], &v[2]), 0);
    // Output sample (1, 2) belongs to the cell that starts at (2, 4). Red is therefore read at (3,
    // 5), blue at (2, 4), and the two greens at (3, 4) and (2, 5); the shift rounds their mean
    // down.
    EXPECT_EQ(aus[0].at(1, 2), bayer.at(3, 5));
    EXPECT_EQ(aus[1].at(1, 2), (bayer.at(3, 4) + bayer.at(2, 5)) >> 1);
    EXPECT_EQ(aus[2].at(1, 2), bayer.at(2, 4));
    // Outputs the extraction refuses.
    Image klein(2, 4);
    CI2Matrix vk = klein.view();
    EXPECT_EQ(f->RGBAbtastung(17003, 0, &vb, &v[0], &vk, &v[2]), 8);
    EXPECT_EQ(f->RGBAbtastung(17006, 0, &vb, &v[0], &vk, &v[2]), 8);
    EXPECT_EQ(f->RGBAbtastung2(-1, 0, &vb, &v[0], &vk, &v[2]), 8);
    // With outputs that fit, the same number answers 0, so the 8 above comes from the 2 x 4 green
    // plane and not from the number.
    EXPECT_EQ(f->RGBAbtastung(17006, 0, &vb, &v[0], &v[1], &v[2]), 0);
}

TEST(RalixFarbe, SubsamplingAndMeanFilterByStepAndLength)
{
    // Block 17001's default step 1, and a filter length below 1, hand each
    // plane through: an output of its input's size takes a copy, one of
    // another size is left alone, and the status is 7. A step below 1 writes
    // nothing.
    struct Fall {
        // The mean filter hands through in all three cases because the length is below 1, whereas
        // subsampling copies only at step 1. unterKopiert holds the expectation for subsampling
        // alone.
        int schritt, laenge;
        bool unterKopiert;
    } faelle[] = {{1, 0, true}, {0, -1, false}, {-5, 0, false}};
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(testing::Message() << "step " << fall.schritt << ", length " << fall.laenge);
        auto f = Neu();
        const int iw[3] = {fall.schritt, fall.laenge, 0};
        ASSERT_EQ(f->SetzePrmWerte(17001, iw, nullptr), 0);
        Drei ein(6, 6, 3);
        for (bool tief : {false, true}) {
            // The first two outputs have the 6 x 6 of the input and the third has 5 x 6, so one
            // call shows both the copy and the plane left alone. The 9 marks samples that were not
            // written, 36 in a full plane and 30 in the third.
            Image aus[3] = {Image(6, 6, 9), Image(6, 6, 9), Image(5, 6, 9)};
            CI2Matrix v[3] = {aus[0].view(), aus[1].view(), aus[2].view()};
            const int code = tief ? f->RGBTiefpass(-1, &ein.v[0], &ein.v[1], &ein.v[2], &v[0], &v[1], &v[2])
                                  : f->RGBUnterabtastung(0, &ein.v[0], &ein.v[1], &ein.v[2], &v[0], &v[1], &v[2]);
            EXPECT_EQ(code, 7);
            const bool kopiert = tief || fall.unterKopiert;
            for (int k = 0; k < 2; ++k)
                EXPECT_EQ(aus[k].samples, kopiert ? ein.p[k].samples : std::vector<uint16_t>(36, 9)) << tief << k;
            EXPECT_EQ(aus[2].samples, std::vector<uint16_t>(30, 9)) << tief;
        }
    }
    auto f = Neu();
    const int iw[3] = {2, 0, 0};
    ASSERT_EQ(f->SetzePrmWerte(17001, iw, nullptr), 0);
    Drei ein(6, 8, 4);
    // Step 2 turns 6 x 8 into 3 x 4 by picking samples: output (2, 3) is input (4, 6), with no
    // averaging.
    Image aus[3] = {Image(3, 4), Image(3, 4), Image(3, 4)};
    CI2Matrix v[3] = {aus[0].view(), aus[1].view(), aus[2].view()};
    EXPECT_EQ(f->RGBUnterabtastung(0, &ein.v[0], &ein.v[1], &ein.v[2], &v[0], &v[1], &v[2]), 0);
    EXPECT_EQ(aus[2].at(2, 3), ein.p[2].at(4, 6));
    // An input handed through onto itself stays as it was.
    const int iw0[3] = {1, 0, 0};
    ASSERT_EQ(f->SetzePrmWerte(17001, iw0, nullptr), 0);
    const std::vector<uint16_t> vorher = ein.p[0].samples;
    EXPECT_EQ(f->RGBTiefpass(-1, &ein.v[0], &ein.v[1], &ein.v[2], &ein.v[0], &ein.v[1], &ein.v[2]), 7);
    EXPECT_EQ(f->RGBUnterabtastung(-1, &ein.v[0], &ein.v[1], &ein.v[2], &ein.v[0], &ein.v[1], &ein.v[2]), 7);
    EXPECT_EQ(ein.p[0].samples, vorher);
    // Length 1: the box filter of radius 1 by default.
    const int iw2[3] = {2, 1, 0};
    ASSERT_EQ(f->SetzePrmWerte(17001, iw2, nullptr), 0);
    Drei gross(20, 24, 8);
    Image soll(20, 24), ist[3] = {Image(20, 24), Image(20, 24), Image(20, 24)};
    CI2Matrix vs = soll.view(), vi[3] = {ist[0].view(), ist[1].view(), ist[2].view()};
    EXPECT_EQ(f->RGBTiefpass(-1, &gross.v[0], &gross.v[1], &gross.v[2], &vi[0], &vi[1], &vi[2]), 0);
    // The middle plane stands for all three here: filtered on its own with radius 1, it must equal
    // the facade's second output.
    KastenFilter000 kasten;
    ASSERT_EQ(kasten.Filterung(1, &gross.v[1], &vs), 0);
    EXPECT_EQ(ist[1].samples, soll.samples);
}

TEST(RalixFarbe, ColourDifferencePlanesAndTheirLog)
{
    auto f = Neu();
    Image d = Zufall(10, 12, 3, 0x3fff), g = Zufall(10, 12, 4, 0x3fff);
    CI2Matrix vd = d.view(), vg = g.view();
    Image p[3] = {Image(10, 12), Image(10, 12), Image(10, 12)};
    // Init lays the planes over the buffers of the images, so the results are read from p
    // afterwards and p has to outlive aus.
    C3I2Matrizen aus;
    aus.Init(10, 12, p[0].samples.data(), p[1].samples.data(), p[2].samples.data());
    ASSERT_EQ(f->SchachbrettFarbDifferenzInterpolation(22002, &vd, &vg, &aus, 1), 0);
    // Blue is logged before green although green is plane 1 and blue is plane 2. The log follows
    // the order of work, not the order of the planes.
    EXPECT_EQ(testsupport::Labels(*f->SchrittTimeTable(0)),
              (std::vector<std::string>{"Start : 10 12 0 0", "Rot : 10 12 0 0", "Blau : 10 12 0 0",
                                        "Gruen : 10 12 0 0", "SchachbrettFarbDifferenzInterpolation : 10 12 0 0"}));
    EXPECT_EQ(testsupport::Ids(*f->SchrittTimeTable(0)), (std::vector<int>{0, 1, 2, 3, 4}));
    Image rot(10, 12), blau(10, 12);
    CI2Matrix vr = rot.view(), vbl = blau.view();
    // For an image of phase 1, the red plane equals the kernel's run with 1 and the blue plane its
    // run with 2. Green is expected to be the samples of g unchanged.
    EXPECT_EQ(0, SchachbrettFarbDifferenzInterpolationEbene(vd, vg, vr, 1, 0x3fff));
    EXPECT_EQ(0, SchachbrettFarbDifferenzInterpolationEbene(vd, vg, vbl, 2, 0x3fff));
    EXPECT_EQ(p[0].samples, rot.samples);
    EXPECT_EQ(p[1].samples, g.samples);
    EXPECT_EQ(p[2].samples, blau.samples);

    // A green image of another size leaves plane 1 alone; the colour planes'
    // kernel refuses it too.
    Image q[3] = {Image(10, 12, 5), Image(10, 12, 5), Image(10, 12, 5)};
    C3I2Matrizen aus2;
    aus2.Init(10, 12, q[0].samples.data(), q[1].samples.data(), q[2].samples.data());
    Image g2 = Zufall(10, 14, 4);
    CI2Matrix vg2 = g2.view();
    ASSERT_EQ(f->SchachbrettFarbDifferenzInterpolation(22005, &vd, &vg2, &aus2, 1), 1);
    EXPECT_EQ(q[1].samples, std::vector<uint16_t>(120, 5));
    // The table holds the entries of this call alone: ids 0 and 1 instead of the five of the full
    // run before, because the refusal ends the log early.
    EXPECT_EQ(testsupport::Ids(*f->SchrittTimeTable(0)), (std::vector<int>{0, 1}));

    Image r16[3] = {Image(10, 12), Image(10, 12), Image(10, 12)}, s16[3] = {Image(10, 12), Image(10, 12), Image(10, 12)};
    C3I2Matrizen a16, b16;
    a16.Init(10, 12, r16[0].samples.data(), r16[1].samples.data(), r16[2].samples.data());
    b16.Init(10, 12, s16[0].samples.data(), s16[1].samples.data(), s16[2].samples.data());
    ASSERT_EQ(f->SchachbrettFarbDifferenzInterpolation(22003, &vd, &vg, &a16, 2), 0);
    // 22003 is compared with the kernel that fills all three planes in one call, so green is
    // checked against that kernel's output and not against g.
    EXPECT_EQ(0, SchachbrettFarbDifferenzInterpolationRGB16(vd, vg, b16, 2, 0x3fff));
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(r16[k].samples, s16[k].samples);

    Image eb(10, 12), ebSoll(10, 12);
    CI2Matrix veb = eb.view(), vebSoll = ebSoll.view();
    ASSERT_EQ(f->SchachbrettFarbDifferenzInterpolationFarbebene(0, &vd, &vg, &veb, 3), 0);
    EXPECT_EQ(0, SchachbrettFarbDifferenzInterpolationEbene(vd, vg, vebSoll, 3, 0x3fff));
    EXPECT_EQ(eb.samples, ebSoll.samples);
    C3I1Matrix rgb, rgbSoll;
    ASSERT_EQ(rgb.Allokieren(10, 12, 0), 0);
    ASSERT_EQ(rgbSoll.Allokieren(10, 12, 0), 0);
    ASSERT_EQ(f->SchachbrettFarbDifferenzInterpolationRGB888(0, &vd, &vg, &rgb, 0), 0);
    EXPECT_EQ(0, SchachbrettFarbDifferenzInterpolationRGB8Shift(vd, vg, rgbSoll, 0, 0x3fff));
    // 360 is 10 * 12 pixels of 3 bytes each. The comparison reads through data, so it has to come
    // before Freigeben.
    EXPECT_EQ(std::vector<uint8_t>(rgb.data, rgb.data + 360), std::vector<uint8_t>(rgbSoll.data, rgbSoll.data + 360));
    rgb.Freigeben();
    rgbSoll.Freigeben();
}


// Memory that runs out part way through the mean filter of three planes
// answers 2 with all three outputs as they were, the planes filtered
// before the failure included; a run that gets its memory writes the bytes
// of a run with memory to spare.
TEST(RalixFarbe, MeanFilterOutOfMemoryWritesNoPlane)
{
    for (int nummer : {17011, 17012}) {
        SCOPED_TRACE(nummer);
        auto f = Neu();
        const int iw[3] = {2, 2, 0};
        ASSERT_EQ(f->SetzePrmWerte(17001, iw, nullptr), 0);
        Drei ein(40, 36, 11);
        Image soll[3] = {Image(40, 36), Image(40, 36), Image(40, 36)};
        CI2Matrix vs[3] = {soll[0].view(), soll[1].view(), soll[2].view()};
        // The reference run comes before any failure is armed, so it has all the memory it asks
        // for.
        ASSERT_EQ(f->RGBTiefpass(nummer, &ein.v[0], &ein.v[1], &ein.v[2], &vs[0], &vs[1], &vs[2]), 0);
        int fehlschlaege = 0;
        // n is the allocation that is to fail. The number of allocations in a run is not known
        // here, so the loop goes on until a run ends without the failure having struck.
        for (long n = 0;; ++n) {
            // 0xBEEF is 48879, far above the 16383 that bounds the input, so no mean of input
            // samples can produce it and a leftover marker is unmistakable.
            Image aus[3] = {Image(40, 36, 0xBEEF), Image(40, 36, 0xBEEF), Image(40, 36, 0xBEEF)};
            CI2Matrix v[3] = {aus[0].view(), aus[1].view(), aus[2].view()};
            int code = 0;
            bool ausgeloest = false;
            {
                // The inner scope limits the failure to the filter call. The images above and the
                // vectors and messages below allocate as well and must not be hit.
                speicherfehler::Scharf scharf(n);
                code = f->RGBTiefpass(nummer, &ein.v[0], &ein.v[1], &ein.v[2], &v[0], &v[1], &v[2]);
                ausgeloest = speicherfehler::Ausgeloest();
            }
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(aus[k].samples, code == 0 ? soll[k].samples : std::vector<uint16_t>(40 * 36, 0xBEEF))
                    << "failure at allocation " << n << ", code " << code << ", plane " << k;
            if (!ausgeloest)
                break;
            ++fehlschlaege;
            // A run may cope with a failed allocation and still answer 0, but then its planes must
            // equal the reference. Any other answer requires untouched planes.
            EXPECT_TRUE(code == 0 || code == 2) << code;
        }
        // If no failure had struck, the loop would have ended at n = 0 without testing anything.
        EXPECT_GT(fehlschlaege, 0);
    }
}

// The mean filter of three planes answers its filter's refusal when the
// planes cannot take the length (7) and then leaves the outputs alone; it
// answers 0 with every sample written.
TEST(RalixFarbe, MeanFilterAnswersTheRefusalOfThinPlanes)
{
    // The 3 x 32 plane with length 1 separates the two numbers: 17011 refuses it and 17012 takes
    // it. A side of 2 is refused by both, be it rows or columns and however long the other side.
    // 20 x 24 is large enough for length 2 but not for 30.
    const struct {
        int nummer, laenge, zeilen, spalten;
        int code;
    } faelle[] = {
        {17011, 1, 20, 24, 0}, {17012, 2, 20, 24, 0}, {17011, 1, 3, 32, 7}, {17012, 1, 3, 32, 0},
        {17011, 1, 2, 71, 7},  {17012, 1, 2, 71, 7},  {17011, 1, 124, 2, 7}, {17012, 1, 124, 2, 7},
        {17012, 30, 20, 24, 7},
    };
    for (const auto& c : faelle) {
        SCOPED_TRACE(testing::Message() << c.nummer << " length " << c.laenge << ", " << c.zeilen << " x " << c.spalten);
        auto f = Neu();
        const int iw[3] = {2, c.laenge, 0};
        ASSERT_EQ(f->SetzePrmWerte(17001, iw, nullptr), 0);
        Drei ein(c.zeilen, c.spalten, 5);
        Image aus[3] = {Image(c.zeilen, c.spalten, 0xBEEF), Image(c.zeilen, c.spalten, 0xBEEF),
                        Image(c.zeilen, c.spalten, 0xBEEF)};
        CI2Matrix v[3] = {aus[0].view(), aus[1].view(), aus[2].view()};
        EXPECT_EQ(f->RGBTiefpass(c.nummer, &ein.v[0], &ein.v[1], &ein.v[2], &v[0], &v[1], &v[2]), c.code);
        for (const Image& a : aus) {
            const auto kanarien = std::count(a.samples.begin(), a.samples.end(), uint16_t(0xBEEF));
            // It is all or nothing: code 0 leaves no marker, and a refusal leaves as many as the
            // plane has samples. The cast gives both sides of the comparison the signed type that
            // std::count returns.
            EXPECT_EQ(kanarien, c.code == 0 ? 0 : std::ptrdiff_t(a.samples.size()));
        }
    }
    // Planes of different sizes: the first two (20 x 24) take the length,
    // the third refuses it or has an output of another size; no output is
    // written, the first two planes' included.
    const struct {
        // The answer tells the cause: 7 for a third plane too thin for the length, 8 for an output
        // such as 20 x 23 against an input of 20 x 24. The unsuitable plane comes last, so a
        // filter that checked each plane only on reaching it would already have written two
        // outputs.
        int nummer, laenge, zeilen, spalten, ausZeilen, ausSpalten;
        int code;
    } dritte[] = {
        {17011, 1, 3, 32, 3, 32, 7},   {17012, 1, 2, 71, 2, 71, 7},   {17011, 1, 124, 2, 124, 2, 7},
        {17011, 1, 20, 24, 20, 23, 8}, {17012, 2, 20, 24, 19, 24, 8},
    };
    for (const auto& c : dritte) {
        SCOPED_TRACE(testing::Message() << c.nummer << " length " << c.laenge << ", third plane " << c.zeilen << " x "
                                        << c.spalten << " into " << c.ausZeilen << " x " << c.ausSpalten);
        auto f = Neu();
        const int iw[3] = {2, c.laenge, 0};
        ASSERT_EQ(f->SetzePrmWerte(17001, iw, nullptr), 0);
        Drei ein(20, 24, 5);
        ein.p[2] = Zufall(c.zeilen, c.spalten, 9);
        // The old view belongs to the samples that were just replaced, so it is taken again before
        // the call.
        ein.v[2] = ein.p[2].view();
        Image aus[3] = {Image(20, 24, 0xBEEF), Image(20, 24, 0xBEEF), Image(c.ausZeilen, c.ausSpalten, 0xBEEF)};
        CI2Matrix v[3] = {aus[0].view(), aus[1].view(), aus[2].view()};
        EXPECT_EQ(f->RGBTiefpass(c.nummer, &ein.v[0], &ein.v[1], &ein.v[2], &v[0], &v[1], &v[2]), c.code);
        for (const Image& a : aus)
            EXPECT_EQ(std::count(a.samples.begin(), a.samples.end(), uint16_t(0xBEEF)), std::ptrdiff_t(a.samples.size()));
    }
}

// The colour-difference operations answer their kernel's refusal (1) for
// odd sides and images of other sizes, and leave every output plane (green
// included) as it was.
TEST(RalixFarbe, ColourDifferenceOperationsAnswerTheKernelsRefusal)
{
    // gZeilen changes the green image alone. In the last entry all sides are even, so 6 rows
    // against 4 is the only ground for refusal, while 5 rows and 7 columns are the odd sides.
    const struct {
        int zeilen, spalten, gZeilen;
        int code;
    } formen[] = {{6, 8, 6, 0}, {5, 8, 5, 1}, {6, 7, 6, 1}, {6, 8, 4, 1}};
    for (const auto& c : formen)
        for (int art = 0; art < 5; ++art) {
            SCOPED_TRACE(testing::Message() << c.zeilen << " x " << c.spalten << ", green " << c.gZeilen
                                            << " rows, operation " << art);
            auto f = Neu();
            Image d = Zufall(c.zeilen, c.spalten, 3, 0x3fff), g = Zufall(c.gZeilen, c.spalten, 4, 0x3fff);
            CI2Matrix vd = d.view(), vg = g.view();
            Image p[3] = {Image(c.zeilen, c.spalten, 0xBEEF), Image(c.zeilen, c.spalten, 0xBEEF),
                          Image(c.zeilen, c.spalten, 0xBEEF)};
            C3I2Matrizen drei;
            drei.Init(c.zeilen, c.spalten, p[0].samples.data(), p[1].samples.data(), p[2].samples.data());
            std::vector<uint8_t> bytes(std::size_t(c.zeilen) * std::size_t(c.spalten) * 3, 0xEE);
            C3I1Matrix rgb;
            // The byte image is laid over the vector by hand instead of through Allokieren, so the
            // vector keeps the memory and Freigeben is not called.
            rgb.rows = c.zeilen;
            rgb.columns = c.spalten;
            rgb.data = bytes.data();
            CI2Matrix eine = p[0].view();
            int code = -1;
            // Counts the 16-bit planes the chosen operation writes: three by default, one for the
            // single colour plane, which is a view of p[0], and none for the byte image, which has
            // its own check at the end.
            int ebenen = 3;
            switch (art) {
            case 0: code = f->SchachbrettFarbDifferenzInterpolation(22002, &vd, &vg, &drei, 0); break;
            case 1: code = f->SchachbrettFarbDifferenzInterpolation(22005, &vd, &vg, &drei, 3); break;
            case 2: code = f->SchachbrettFarbDifferenzInterpolation(22003, &vd, &vg, &drei, 0); break;
            case 3:
                code = f->SchachbrettFarbDifferenzInterpolationFarbebene(0, &vd, &vg, &eine, 1);
                ebenen = 1;
                break;
            default:
                code = f->SchachbrettFarbDifferenzInterpolationRGB888(0, &vd, &vg, &rgb, 0);
                ebenen = 0;
                break;
            }
            EXPECT_EQ(code, c.code);
            for (int k = 0; k < ebenen; ++k) {
                const auto n = std::count(p[k].samples.begin(), p[k].samples.end(), uint16_t(0xBEEF));
                EXPECT_EQ(n, c.code == 0 ? 0 : std::ptrdiff_t(p[k].samples.size())) << "plane " << k;
            }
            // Bytes of 0xEE can be developed: only the refusal is counted.
            if (art == 4 && c.code != 0) {
                EXPECT_EQ(std::count(bytes.begin(), bytes.end(), uint8_t(0xEE)), std::ptrdiff_t(bytes.size()));
            }
        }
}

} // namespace
