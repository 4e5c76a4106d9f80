/*
 * Runs a family of filters that takes three planes and writes three, and checks their logs,
 * refusals, aborts, single operations and diagnostic outputs. Lauf carries one run: it builds
 * noisy inputs larger than the region, fills the outputs with 7 and passes views of both to the
 * filter. A later look for that 7 tells whether a plane was written. Some tests compare two runs
 * sample by sample instead, between modes, between thread counts, or with and without a failing
 * allocation. Whatever a test changes in the images has to happen before the views are taken.
 */
#include "BPMoireFilter000.h"

#include "SpeicherFehler.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <limits>
#include <string>
#include <vector>

using testsupport::Image;

namespace {

// Inputs of 110 x 220 with the region of h x w at (5, 7).
struct Lauf {
    // Owns the samples that the views in v refer to, so a Lauf has to outlive the run that uses
    // them.
    Image in[3], out[3];
    // Entries 0 to 2 view the inputs and 3 to 5 the outputs, in the order Filterung takes them.
    CI2Matrix v[6];
    CBereich_Offset region;
    Lauf(int h, int w, int amplitude = 800)
    {
        for (int k = 0; k < 3; ++k) {
            // The 10 extra rows leave 5 above and 5 below the region, the 20 extra columns 7 to
            // its left and 13 to its right. Value and seed differ per plane, so swapped planes
            // would show up in a comparison.
            in[k] = testsupport::Noisy(h + 10, w + 20, 3000 + 1000 * k, amplitude, uint32_t(k + 5));
            out[k] = Image(h, w, 7);
        }
        region.top = 5;
        region.left = 7;
        // Bottom and right are inclusive: for h = 100 the region covers rows 5 to 104.
        region.bottom = 5 + h - 1;
        region.right = 7 + w - 1;
        Views();
    }
    // Binds the views to the images as they are now. A test that assigns a new Image, or copies a
    // Lauf, leaves v describing the old samples until this is called again.
    void Views()
    {
        for (int k = 0; k < 3; ++k) {
            v[k] = in[k].view();
            v[3 + k] = out[k].view();
        }
    }
    template <class F>
    int Run(F& f)
    {
        // Taken afresh per run because tests replace in[k] or out[k] after construction.
        Views();
        return f.Filterung(&region, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
    }
};

} // namespace

// Fixes the step count, the log labels and the number of progress calls for one region size, so a
// stage that is added or dropped has to be reflected here.
TEST(BPMoire, RunLogsItsStagesAndAdvancesTheMonitor)
{
    BPMoireFilter000 base;
    BPMoireFilter011 f;
    CBereich_Offset r;
    r.top = 0;
    r.left = 0;
    r.bottom = 99;
    r.right = 199;
    Image img(100, 200);
    CI2Matrix vi = img.view();
    EXPECT_EQ(base.AnzahlSchritte(&r, &vi), 7);
    EXPECT_EQ(f.AnzahlSchritte(&r, &vi), 25);

    CTimeTable log;
    AblaufUeberwachung monitor;
    testsupport::ProgressRecorder rec;
    rec.Attach(monitor);
    // An interval of 1 lets single steps reach the recorder; the count of 24 below depends on it.
    monitor.meldeIntervall = 1;
    f.SetTimeTable(&log);
    f.SetAblaufUeberwachung(&monitor);
    Lauf lauf(100, 200);
    ASSERT_EQ(lauf.Run(f), 0);
    const std::vector<std::string> labels = testsupport::Labels(log);
    ASSERT_EQ(labels.size(), 27u);
    EXPECT_EQ(labels[0], "Start BP : 0 0 0 0 ");
    EXPECT_EQ(labels[1], "FarbtonErzeugung : 100 200 0 0 ");
    EXPECT_EQ(labels[11], "Rot Kasten Len = 1  : 100 200 0 0 ");
    EXPECT_EQ(labels[13], "Rot Kasten Len = 11  : 100 200 0 0 ");
    EXPECT_EQ(labels[26], "FarbErzeugung : 100 200 0 0 ");
    EXPECT_EQ(rec.calls.size(), 24u);
    EXPECT_EQ(f.KastenLenMitte, 11);
    // Output (3, 4) belongs to input (5 + 3, 7 + 4) = (8, 11).
    EXPECT_EQ(lauf.out[1].at(3, 4), lauf.in[1].at(8, 11)); // green is the region's copy
    ASSERT_EQ(lauf.Run(f), 0);
    // Index 0 now holds the second run's start label, so the log begins anew with a run instead of
    // growing. The label shows 100 200 where the first run had 0 0, which means the sizes of the
    // previous run are still held when it is written.
    EXPECT_EQ(testsupport::Labels(log)[0], "Start BP : 100 200 0 0 ");
}

TEST(BPMoire, GreyStaysGreyAndBlackStaysBlack)
{
    BPMoireFilter000 a;
    BPMoireFilter011 b;
    BPMoireFilter013 c;
    BPMoireFilter000* all[] = {&a, &b, &c};
    for (BPMoireFilter000* f : all) {
        Lauf grau(50, 60);
        // The replacement must keep the 60 x 80 that Lauf(50, 60) gave its inputs, or the region
        // would no longer lie as intended.
        for (int k = 0; k < 3; ++k)
            grau.in[k] = Image(60, 80, 2500);
        ASSERT_EQ(grau.Run(*f), 0);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(grau.out[k].samples, std::vector<uint16_t>(50 * 60, 2500)) << k;
        Lauf schwarz(50, 60);
        // One sample is black in all three planes amid noise. Input (20, 30) is output (20 - 5, 30
        // - 7) = (15, 23), and the two colour planes must stay 0 there although their neighbours
        // are not.
        schwarz.in[0].at(20, 30) = schwarz.in[1].at(20, 30) = schwarz.in[2].at(20, 30) = 0;
        ASSERT_EQ(schwarz.Run(*f), 0);
        EXPECT_EQ(schwarz.out[0].at(15, 23), 0);
        EXPECT_EQ(schwarz.out[2].at(15, 23), 0);
    }
}

TEST(BPMoire, RefusalsComeBeforeAnyWrite)
{
    struct Case {
        int h, w, expected;
        bool variant013;
    } cases[] = {{21, 40, 7, false}, {22, 22, 0, false}, {42, 60, 7, true}, {43, 43, 0, true}};
    // The pairs sit on either side of a limit: a side of 21 is refused with 7 and 22 x 22 runs for
    // 011, while for 013 the same step lies between 42 and 43.
    for (const Case& c : cases) {
        BPMoireFilter011 f;
        BPMoireFilter013 g;
        Lauf lauf(c.h, c.w);
        const int k = c.variant013 ? lauf.Run(g) : lauf.Run(f);
        EXPECT_EQ(k, c.expected) << c.h << " " << c.w;
        if (c.expected != 0) {
            EXPECT_EQ(lauf.out[0].samples, std::vector<uint16_t>(std::size_t(c.h) * c.w, 7));
        }
    }
    BPMoireFilter011 f;
    Lauf lauf(30, 30);
    // One output a column narrower than the region is enough for code 8, even when it is the last
    // plane.
    lauf.out[2] = Image(30, 29, 7);
    EXPECT_EQ(lauf.Run(f), 8);
    Lauf aussen(30, 30);
    // Columns 7 to 57 make 51, which the new outputs match, so the 8 can only come from the
    // inputs, whose last column is 49.
    aussen.region.right = 7 + 30 + 20; // past the inputs' columns
    aussen.out[0] = aussen.out[1] = aussen.out[2] = Image(30, 51, 7);
    EXPECT_EQ(aussen.Run(f), 8);
}

TEST(BPMoire, MonitorAbortLeavesTheRunWithBuffersReleased)
{
    AblaufUeberwachung monitor;
    testsupport::ProgressRecorder rec;
    rec.Attach(monitor, 47);
    // The recorder ends the run by throwing the 47 it was attached with. Had the run returned
    // normally, code would still be 0 and the check below would fail.
    rec.abortAt = 5;
    monitor.meldeIntervall = 1;
    BPMoireFilter013 f;
    f.SetAblaufUeberwachung(&monitor);
    Lauf lauf(50, 50);
    int code = 0;
    try {
        lauf.Run(f);
    } catch (int k) {
        code = k;
    }
    EXPECT_EQ(code, 47);
    // The throw passes through the filter, so its work images have to be given back on that path
    // as well as on a normal return.
    EXPECT_EQ(f.A->data, nullptr);
    EXPECT_EQ(f.summe->data, nullptr);
}

TEST(BPMoire, PerSampleOperations)
{
    Image a(3, 4, 100), b(3, 4, 130), c(3, 4, 0), d(3, 4, 9), wrong(3, 5, 9);
    CI2Matrix va = a.view(), vb = b.view(), vc = c.view(), vd = d.view(), vw = wrong.view();
    BPMoireFilter001 f1;
    // The code tells which argument has the wrong size: -1 here for the second, -2 below for the
    // last.
    EXPECT_EQ(f1.BandKorrektur(&va, &vw, &va, &va, &va, &vd), -1);
    EXPECT_EQ(f1.BandKorrektur(&va, &va, &va, &va, &va, &vw), -2);
    EXPECT_EQ(f1.DifferenzBetragRef(&va, &vb, &vw), -2);
    EXPECT_EQ(wrong.samples, std::vector<uint16_t>(15, 9));
    // Green band 200 over 1000 and colour band 40 over 200: equal relative
    // strengths keep the colour share, and a share of 0 comes back as 1.
    Image G2(1, 2, 1200), G3(1, 2, 1000), share(1, 2, 0), C2(1, 2, 240), C3(1, 2, 200);
    share.at(0, 1) = 77;
    CI2Matrix g2 = G2.view(), g3 = G3.view(), s = share.view(), c2 = C2.view(), c3 = C3.view();
    // c3 is read as the smoothed colour and then overwritten with the result, so its 200 is gone
    // afterwards.
    ASSERT_EQ(f1.BandKorrektur(&g2, &g2, &g3, &s, &c2, &c3), 1);
    EXPECT_EQ(C3.at(0, 0), 1);
    EXPECT_EQ(C3.at(0, 1), 77);

    BPMoireFilter010 f10;
    BPMoireFilter011 f11;
    EXPECT_EQ(f10.BildVergleich(&va, &vb, &vw), -2);
    // 100 against 130 gives 30 in all 12 samples; success is 1 here, not 0.
    ASSERT_EQ(f10.BildVergleich(&va, &vb, &vd), 1);
    EXPECT_EQ(d.samples, std::vector<uint16_t>(12, 30));
    a.at(0, 0) = 40; // at or below the threshold: no mark
    // Argument order matters in this class: 130 against 100 marks 51, and the swapped call further
    // down gives 0 for 100 against 130.
    ASSERT_EQ(f11.BildVergleich(&vb, &va, &vd), 1);
    EXPECT_EQ(d.at(0, 1), 51);
    EXPECT_EQ(d.at(0, 0), 51);
    ASSERT_EQ(f11.BildVergleich(&va, &vb, &vd), 1);
    EXPECT_EQ(d.at(0, 1), 0);
    EXPECT_EQ(f11.BandReduktion(&va, &vb, &vc, &vd, &vw), -2);
}

TEST(BPMoire, DiagnosticRunsHandOutStagePlanes)
{
    BPMoireFilter011 f;
    // The copy is made before any run, so both start from identical inputs and untouched outputs.
    // Its v still refers to the images of a, which is why b.Views() has to come before b is used.
    Lauf a(40, 44, 2500), b = a;
    f.Modus = 0;
    a.Views();
    ASSERT_EQ(f.FilterungZwischenbilder(&a.region, &a.v[0], &a.v[1], &a.v[2], &a.v[3], &a.v[4], &a.v[5]), 0);
    f.Modus = 3;
    b.Views();
    ASSERT_EQ(f.FilterungZwischenbilder(&b.region, &b.v[0], &b.v[1], &b.v[2], &b.v[3], &b.v[4], &b.v[5]), 0);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(a.out[k].samples, b.out[k].samples) << k;

    f.Modus = 1;
    Lauf c(40, 44, 2500);
    c.Views();
    ASSERT_EQ(f.FilterungZwischenbilder(&c.region, &c.v[0], &c.v[1], &c.v[2], &c.v[3], &c.v[4], &c.v[5]), 0);
    // Counting the marks keeps an all-zero plane from passing, since 0 is a permitted value.
    int marks = 0;
    for (uint16_t v : c.out[1].samples) {
        ASSERT_TRUE(v == 0 || v == 51) << v;
        marks += v == 51;
    }
    EXPECT_GT(marks, 0);
}

TEST(BPMoire, SameBytesOnOneAndFourThreads)
{
    const int saved = omp_get_max_threads();
    for (int variant = 0; variant < 3; ++variant) {
        std::vector<uint16_t> results[2];
        for (int t = 0; t < 2; ++t) {
            omp_set_num_threads(t == 0 ? 1 : 4);
            // New filter objects per thread count keep buffers of the first run from influencing
            // the second.
            BPMoireFilter011 f11;
            BPMoireFilter013 f13;
            BPMoireFilter010 f10;
            // The casts give the conditional a common type, as pointers to two sibling classes do
            // not convert to each other.
            BPMoireFilter001* f = variant == 0 ? static_cast<BPMoireFilter001*>(&f11)
                                               : (variant == 1 ? static_cast<BPMoireFilter001*>(&f13) : &f10);
            Lauf lauf(263, 141, 2500);
            ASSERT_EQ(lauf.Run(*f), 0);
            for (int k = 0; k < 3; ++k)
                results[t].insert(results[t].end(), lauf.out[k].samples.begin(), lauf.out[k].samples.end());
        }
        EXPECT_EQ(results[0], results[1]) << variant;
    }
    omp_set_num_threads(saved);
}

TEST(BPMoire, EveryStageAndDiagnosticRunsOnATexturedRegion)
{
    BPMoireFilter001 f1;
    BPMoireFilter009 f9;
    BPMoireFilter010 f10;
    BPMoireFilter001* all[] = {&f1, &f9, &f10};
    for (BPMoireFilter001* f : all) {
        for (int run = 0; run < 2; ++run) {
            Lauf lauf(44, 48, 2500);
            lauf.Views();
            CI2Matrix* v = lauf.v;
            const int k = run == 0 ? f->Filterung(&lauf.region, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5])
                                   : f->FilterungGewichte(&lauf.region, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
            ASSERT_EQ(k, 0);
            EXPECT_NE(lauf.out[0].samples, std::vector<uint16_t>(44 * 48, 7));
        }
    }
    for (int run = 0; run < 2; ++run) {
        Lauf lauf(44, 48, 2500);
        // The views from the constructor still hold, because this Lauf is neither copied nor given
        // new images.
        CI2Matrix* v = lauf.v;
        const int k = run == 0 ? f9.FilterungFarbMerkmale(&lauf.region, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5])
                               : f9.FilterungGruenMerkmale(&lauf.region, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
        ASSERT_EQ(k, 0);
        EXPECT_NE(lauf.out[2].samples, std::vector<uint16_t>(44 * 48, 7));
    }
    // back starts at zero, so a GetParameter that wrote nothing would be noticed.
    int prm[4] = {2, 12, 60, 300}, back[4] = {};
    f9.SetParameter(prm);
    f9.GetParameter(back);
    EXPECT_EQ(std::vector<int>(back, back + 4), std::vector<int>(prm, prm + 4));
}

// Each allocation of a run fails in turn: the run answers 2, returned or
// thrown as the stage's filters throw it, with the outputs as they were, or
// 0 with the bytes of the run without the failure. Both classes the system
// runs, since their stages take memory in different filters.
TEST(BPMoire, MemoryRunningOutLeavesTheOutputsAsTheyWere)
{
    const int saved = omp_get_max_threads();
    omp_set_num_threads(4);
    for (int variant = 0; variant < 2; ++variant) {
        // Runs one variant with allocation number fehler failing; a negative number becomes the
        // largest long, so nothing fails and the allocations are only counted. The filters are
        // constructed before the failure is armed, so their constructors' allocations are not
        // among those tested.
        const auto lauf = [variant](long fehler, Lauf& l) {
            BPMoireFilter011 f11;
            BPMoireFilter013 f13;
            BPMoireFilter001& f = variant == 0 ? static_cast<BPMoireFilter001&>(f11) : f13;
            const speicherfehler::Scharf scharf(fehler >= 0 ? fehler : std::numeric_limits<long>::max(), true);
            try {
                return l.Run(f);
            } catch (int code) {
                // Thrown and returned codes are folded into one value, since stages may report in
                // either way.
                return code;
            }
        };
        Lauf ohne(48, 50, 2500);
        ASSERT_EQ(lauf(-1, ohne), 0);
        // Has to be read before the next call of lauf, which arms a new count.
        const long punkte = speicherfehler::Gezaehlt();
        int zwei = 0;
        for (long n = 0; n < punkte; ++n) {
            Lauf mit(48, 50, 2500);
            const int code = lauf(n, mit);
            for (int k = 0; k < 3; ++k) {
                const std::string wo = "variant " + std::to_string(variant) + ", allocation " + std::to_string(n) +
                                       " of " + std::to_string(punkte) + ", output " + std::to_string(k);
                if (code == 0) {
                    EXPECT_EQ(mit.out[k].samples, ohne.out[k].samples) << wo;
                } else {
                    EXPECT_EQ(code, 2) << wo;
                    EXPECT_EQ(mit.out[k].samples, std::vector<uint16_t>(48 * 50, 7)) << wo << ", code " << code;
                }
            }
            zwei += code == 2;
        }
        // Without at least one 2 the loop would also pass if no failure ever reached the filter.
        EXPECT_GT(zwei, 0) << variant;
    }
    omp_set_num_threads(saved);
}
