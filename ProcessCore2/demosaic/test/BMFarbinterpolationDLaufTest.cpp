/*
 * Tests the D classes from two sides: whole runs on synthetic mosaics, checked for step log,
 * planes, progress, abort and refusal, and row or lane kernels checked against the one-site
 * kernels they must reproduce. In the run tests a scene or noise image becomes a mosaic, a Lauf
 * adds planes and region, the object under test runs on it, and planes or log are compared or
 * rated by PSNR. The kernel tests set the members a run would otherwise set, then compare complete
 * images, so that stray writes show as well. Tests that change the OpenMP thread count set it back
 * afterwards, because it outlives the test.
 */
#include "BMFarbinterpolationD019.h"
#include "BMFarbinterpolationD030.h"
#include "BMFarbinterpolationDLauf.h"
#include "FarbinterpolationBaender.h"
#include "SyntheticFrames.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using testsupport::Image;

namespace {

// Holds a factory instead of an object, so that a test can start from fresh state, also once per
// band when bands run in parallel.
struct Klasse {
    const char* name;
    std::function<std::unique_ptr<BMFarbinterpolationD001>()> neu;
};

// The order is part of the contract: some tests pick classes by index, for instance 0, 3 and 4 for
// D001, D012 and D013. New entries belong at the end, and the tests that loop over the list then
// cover them too.
const std::vector<Klasse>& Klassen()
{
    static const std::vector<Klasse> k = {
        {"D001", [] { return std::make_unique<BMFarbinterpolationD001>(); }},
        {"D004", [] { return std::make_unique<BMFarbinterpolationD004>(); }},
        {"D008", [] { return std::make_unique<BMFarbinterpolationD008>(); }},
        {"D012", [] { return std::make_unique<BMFarbinterpolationD012>(); }},
        {"D013", [] { return std::make_unique<BMFarbinterpolationD013>(); }},
    };
    return k;
}

// Slot 4 takes the number of smoothing passes, slot 5 the offset and slot 6 the threshold. Slot 7
// stays 0, which classes with a repeat count for the green pass treat as one pass.
void Parameter(BMFarbinterpolationD000& o, int n, int k = 1, int schwelle = 100)
{
    const int rec[8] = {0, 0, 0, 0, n, k, schwelle, 0};
    EXPECT_EQ(1, o.SetzeParameter(rec, nullptr));
}

// A mosaic, three planes of its size and the whole-image region.
struct Lauf {
    Image mosaik;
    Image e[3];
    // The views point into the samples of mosaik and e, so a Lauf has to stay where it was built;
    // a copied one would still refer to the planes of the first.
    CI2Matrix m, v[3];
    CBereich_Offset b;

    Lauf(Image mosaic, int phase, uint16_t fill = 0) : mosaik(std::move(mosaic))
    {
        m = mosaik.view();
        for (int k = 0; k < 3; ++k) {
            // The image must be assigned before its view is taken, since the assignment replaces
            // the sample buffer the view points to.
            e[k] = Image(mosaik.rows, mosaik.columns, fill);
            v[k] = e[k].view();
        }
        // The region's corners are inclusive and name the column first: an image of 64 rows and 80
        // columns gives 79 and 63.
        EXPECT_EQ(1, b.InitMitOffset(0, 0, mosaik.columns - 1, mosaik.rows - 1, phase));
    }
    // Returns the status of the run, 0 on success; an abort from the monitor passes through as a
    // thrown int.
    int Run(BMFarbinterpolationD000& o) { return o.Farbinterpolation(&b, &m, &v[0], &v[1], &v[2]); }
    const uint16_t* const* Ebenen() const
    {
        // One array per thread serves every Lauf, so the next call on the same thread overwrites
        // it. Use the result at once, as the Psnr calls do, and do not hold two of them side by
        // side.
        static thread_local const uint16_t* p[3];
        for (int k = 0; k < 3; ++k)
            p[k] = e[k].samples.data();
        return p;
    }
};

// Keeps one colour sample per site of the scene, chosen by the phase. The run must be given the
// same phase for the colours to be taken for what they are.
Image SzenenMosaik(const fixtures::ColourScene& s, int phase)
{
    Image m(s.rows, s.columns);
    m.samples = fixtures::BayerMosaic(s, phase);
    return m;
}

// Cuts the counters and area numbers off the labels, so that runs of different sizes can be
// compared. "GruenWichtungAufRot... : 64 64 0 0 " keeps its text up to and including the three
// dots, while a label without dots ends before " :". If neither occurs, the label stays whole.
std::vector<std::string> Praefixe(const CTimeTable& log)
{
    std::vector<std::string> out;
    for (const std::string& l : testsupport::Labels(log))
        out.push_back(l.substr(0, l.find("...") == std::string::npos ? l.find(" :") : l.find("...") + 3));
    return out;
}

}  // namespace

// Builds the expected log from a fixed beginning per class family, two entries per smoothing pass
// and two closing entries. D001 with n = 3 thus has 9 + 6 + 2 = 17 entries, D013 with n = 2 has 7
// + 4 + 2 = 13.
TEST(BMFarbinterpolationDLauf, StepLogsListEveryStepInOrder)
{
    const std::vector<std::string> d001 = {
        "ParameterInitUndCheck",        "GruenAufBlauInterpolation...",       "FarbtonAufRotBerechnung...",
        "GruenWichtungAufRot...",       "2. IP GruenAufBlauInterpolation...", "FarbtonAufRotBerechnung...",
        "2. IP GruenWichtungAufRot...", "RotWertAnpassungAnGruenRichtung...", "FarbtonAufRotBerechnung..."};
    const std::vector<std::string> d012 = {"ParameterInitUndCheck",         "GruenAufBlauInterpolation...",
                                           "FarbtonAufRotBerechnung...",    "GruenWichtungAufRot...",
                                           "GruenAufBlauInterpolation1...", "RotWertAnpassungAnGruenRichtung...",
                                           "FarbtonAufRotBerechnung..."};
    // klasse is an index into Klassen(): 0 is D001, 2 is D008, 3 is D012 and 4 is D013.
    struct Fall {
        int klasse, n;
        const std::vector<std::string>* anfang;
    } faelle[] = {{0, 0, &d001}, {0, 3, &d001}, {2, 1, &d001}, {3, 2, &d012}, {4, 0, &d012}, {4, 2, &d012}};
    // One Lauf serves all cases. Its planes keep the output of the case before, which does no harm
    // because only the log is checked.
    Lauf l(testsupport::Noisy(64, 64, 3000, 500), 1);
    for (const Fall& f : faelle) {
        SCOPED_TRACE(testing::Message() << Klassen()[f.klasse].name << " n " << f.n);
        auto o = Klassen()[f.klasse].neu();
        Parameter(*o, f.n);
        ASSERT_EQ(l.Run(*o), 0);
        std::vector<std::string> erwartet = *f.anfang;
        for (int i = 0; i < f.n; ++i) {
            erwartet.push_back("FarbtonGlaettung...");
            erwartet.push_back("FarbtonGlaettung1...");
        }
        erwartet.push_back("FarbtonInterpolation...");
        erwartet.push_back("FarbBerechnung...");
        EXPECT_EQ(Praefixe(o->Zeiten()), erwartet);
        // The ids count from 0, so the last one is the number of entries less one.
        EXPECT_EQ(testsupport::Ids(o->Zeiten()).back(), int(erwartet.size()) - 1);
        const auto labels = testsupport::Labels(o->Zeiten());
        EXPECT_EQ(labels[2], "FarbtonAufRotBerechnung... KntAnz 0 ExtAnz 0 : 64 64 0 0 ");
        // Index 4 is D013, whose beginning fills the entries 0 to 6, so its first smoothing entry
        // is number 7.
        if (f.n > 0 && f.klasse == 4) {
            EXPECT_EQ(labels[7], "FarbtonGlaettung... Anz0 0 Anz1 0  : 64 64 0 0 ");
        }
        // The scratch planes belong to a run and must be released when it ends.
        EXPECT_FALSE(o->w1->data || o->w2->data || o->w3->data);
    }
}

TEST(BMFarbinterpolationDLauf, FlatGreyComesBackInAllPlanes)
{
    for (const Klasse& k : Klassen())
        for (int phase = 0; phase < 4; ++phase) {
            SCOPED_TRACE(testing::Message() << k.name << " phase " << phase);
            // The planes start at 0, so a sample inside the margin that no step writes fails the
            // comparison with 5000.
            Lauf l(Image(72, 80, 5000), phase);
            auto o = k.neu();
            ASSERT_EQ(l.Run(*o), 0);
            const int r = o->GesamtRand();
            for (int p = 0; p < 3; ++p)
                for (int y = r; y < 72 - r; ++y)
                    for (int x = r; x < 80 - r; ++x)
                        // Tone arithmetic may lose one unit to truncation.
                        ASSERT_NEAR(l.e[p].at(y, x), 5000, p == 1 ? 0 : 1) << "plane " << p << " at " << y << "," << x;
        }
}

TEST(BMFarbinterpolationDLauf, ProgressReachesTheAnnouncedTotal)
{
    for (const Klasse& k : Klassen()) {
        SCOPED_TRACE(k.name);
        Lauf l(testsupport::Noisy(120, 100, 3000, 500), 2);
        auto o = k.neu();
        AblaufUeberwachung mon;
        testsupport::ProgressRecorder rec;
        rec.Attach(mon);
        // The smallest interval, so that even a small frame yields reports for the recorder.
        mon.meldeIntervall = 1;
        o->SetzeUeberwachung(&mon);
        // The total has to be in the monitor before the run starts; here it comes from the same
        // region and mosaic the run is given afterwards.
        mon.gesamt = o->SetzeBereichUndBild(&l.b, &l.m);
        ASSERT_EQ(l.Run(*o), 0);
        // Accepts a final position from gesamt - 2 to gesamt, so the steps may neither fall short
        // of the announced total by more than that nor overshoot it.
        EXPECT_NEAR(mon.position, mon.gesamt - 1, 1);
        ASSERT_FALSE(rec.calls.empty());
    }
}

// The same object runs twice with different offsets, each time on planes of its own, so the
// equality also shows that nothing of the first run leaks into the second.
TEST(BMFarbinterpolationDLauf, OffsetBelowOneRunsAsOne)
{
    const fixtures::ColourScene s = fixtures::MakeColourScene(64, 64);
    Lauf a(SzenenMosaik(s, 0), 0), b(SzenenMosaik(s, 0), 0);
    BMFarbinterpolationD001 o;
    Parameter(o, 2, 1);
    ASSERT_EQ(a.Run(o), 0);
    Parameter(o, 2, -3);
    ASSERT_EQ(b.Run(o), 0);
    // After the run the member holds the offset that was used, 1, and no longer the -3 that was
    // passed in.
    EXPECT_EQ(o.versatz, 1);
    for (int p = 0; p < 3; ++p)
        EXPECT_EQ(a.e[p].samples, b.e[p].samples) << p;
}

TEST(BMFarbinterpolationDLauf, RefusesPlanesThatDoNotFitBeforeAnyStep)
{
    for (const Klasse& k : Klassen()) {
        SCOPED_TRACE(k.name);
        auto o = k.neu();
        Lauf l(testsupport::Noisy(64, 64, 3000, 500), 0);
        ASSERT_EQ(l.Run(*o), 0);
        // A successful run comes first so that there is a log to lose. A refused call must return
        // before it restarts the log, hence the unchanged count after the calls below.
        const int eintraege = o->Zeiten().Size();
        // 62 columns are too few for the region's 64. 66 would be enough, but the plane then
        // differs from the two others of 64.
        Image klein(64, 62), anders(64, 66);
        CI2Matrix kv = klein.view(), av = anders.view();
        // Planes of one size but narrower than the region, and planes of
        // different sizes.
        EXPECT_EQ(o->Farbinterpolation(&l.b, &l.m, &kv, &kv, &kv), 1);
        EXPECT_EQ(o->Farbinterpolation(&l.b, &l.m, &l.v[0], &av, &l.v[2]), 1);
        EXPECT_EQ(o->Farbinterpolation(&l.b, &l.m, &l.v[0], &l.v[1], nullptr), 1);
        // Has the right size but no samples, so a check of the dimensions alone would let it
        // through.
        CI2Matrix leer{64, 64, nullptr};
        EXPECT_EQ(o->Farbinterpolation(&l.b, &leer, &l.v[0], &l.v[1], &l.v[2]), 1);
        EXPECT_EQ(o->Zeiten().Size(), eintraege);
        // Scratch planes that cannot be allocated: 2, nothing held.
        CBereich_Offset einzeln;
        EXPECT_EQ(1, einzeln.InitMitOffset(0, 0, 1, 1, 0));
        // Claims 2^20 by 2^20 samples over a buffer of 64 x 64. A scratch plane of that size needs
        // 2 TiB at 16 bits per sample, so the call has to fail at the allocation, before it
        // touches a pixel. The 2 x 2 region keeps the size check satisfied.
        CI2Matrix riesig{1 << 20, 1 << 20, l.e[0].samples.data()};
        EXPECT_EQ(o->Farbinterpolation(&einzeln, &l.m, &riesig, &riesig, &riesig), 2);
        EXPECT_FALSE(o->w1->data || o->w2->data || o->w3->data);
        // A failed allocation also comes before the log is restarted.
        EXPECT_EQ(o->Zeiten().Size(), eintraege);
    }
}

TEST(BMFarbinterpolationDLauf, AbortFromTheMonitorFreesTheScratchPlanes)
{
    for (const Klasse& k : Klassen()) {
        SCOPED_TRACE(k.name);
        Lauf l(testsupport::Noisy(40, 40, 3000, 500), 0);
        auto o = k.neu();
        // One progress position per row pair's units, one report per row
        // pair: steps 0 to 2 have 18, 16 and 14 row pairs.
        for (int& g : o->gewicht)
            g = 1;
        AblaufUeberwachung mon;
        mon.gesamt = 1 << 30;
        mon.meldeIntervall = 1;
        testsupport::ProgressRecorder rec;
        // 18 + 16 + 14 = 48 reports belong to steps 0 to 2, so report 50 is the second row pair of
        // step 3 and the stop falls into the middle of a step.
        rec.abortAt = 18 + 16 + 14 + 2;
        // 77 is the code the abort must carry out to the caller unchanged.
        rec.Attach(mon, 77);
        o->SetzeUeberwachung(&mon);
        // Stays 0 if the run ends without a throw, which the comparison with 77 then reports.
        int code = 0;
        try {
            l.Run(*o);
        } catch (int c) {
            code = c;
        }
        EXPECT_EQ(code, 77);
        // The initial entry and the finished steps 0 to 2 make 4; the interrupted step logs
        // nothing.
        EXPECT_EQ(o->Zeiten().Size(), 4);
        // The exception leaves the run while the scratch planes are in use, so they must be
        // released on that way out as well.
        EXPECT_FALSE(o->w1->data || o->w2->data || o->w3->data);
    }
}

TEST(BMFarbinterpolationDLauf, SecondGreenPassReplacesMeasuredGreens)
{
    const fixtures::ColourScene s = fixtures::MakeColourScene(96, 96);
    Lauf l(SzenenMosaik(s, 0), 0);
    BMFarbinterpolationD012 o;
    ASSERT_EQ(l.Run(o), 0);
    const int r = o.GesamtRand();
    // At phase 0 the green sites are those with an odd x + y. The mosaic holds a measured green
    // there, and the loop counts whether the plane still carries that value or a new estimate.
    int gleich = 0, anders = 0;
    for (int y = r; y < 96 - r; ++y)
        for (int x = r; x < 96 - r; ++x)
            if ((x + y) % 2 == 1)
                (l.e[1].at(y, x) == l.mosaik.at(y, x) ? gleich : anders) += 1;
    // On the smooth parts both estimates meet the sample; at the edges and
    // wedges they do not.
    EXPECT_GT(anders, 0);
    // Both counts must be positive: with anders at 0 the pass would have kept the samples, and
    // with gleich at 0 not even smooth areas would reproduce them.
    EXPECT_GT(gleich, 0);
}

// One limit of 27 dB lies between the results of the right and the wrong phase, so the test fails
// both when quality drops and when the phase has no effect.
TEST(BMFarbinterpolationDLauf, SceneQualityNeedsTheRightPhase)
{
    const fixtures::ColourScene s = fixtures::MakeColourScene(192, 192);
    for (const Klasse& k : Klassen())
        for (int phase : {0, 3}) {
            auto o = k.neu();
            // Two sites beyond the margin are left out of the rating as well.
            const int r = o->GesamtRand() + 2;
            // Both runs get the same mosaic; only the phase of the region differs. The exclusive
            // or with 1 turns 0 into 1 and 3 into 2.
            Lauf richtig(SzenenMosaik(s, phase), phase), falsch(SzenenMosaik(s, phase), phase ^ 1);
            ASSERT_EQ(richtig.Run(*o), 0);
            ASSERT_EQ(falsch.Run(*o), 0);
            const double gut = fixtures::Psnr(s, richtig.Ebenen(), r);
            const double schlecht = fixtures::Psnr(s, falsch.Ebenen(), r);
            std::printf("%s phase %d: PSNR %.2f dB, wrong phase %.2f dB\n", k.name, phase, gut, schlecht);
            EXPECT_GT(gut, 27.0) << k.name;
            EXPECT_LT(schlecht, 27.0) << k.name;
        }
}

TEST(BMFarbinterpolationDLauf, BandsGiveTheWholeFrameRunOnAnyThreadCount)
{
    const fixtures::ColourScene s = fixtures::MakeColourScene(300, 160);
    const Image m = SzenenMosaik(s, 1);
    // D001, D012 and D013 by their index in Klassen().
    for (int klasse : {0, 3, 4}) {
        const Klasse& k = Klassen()[std::size_t(klasse)];
        SCOPED_TRACE(k.name);
        // D013's smoothing keeps its area, so what lies outside that area
        // reaches two sites further in per pass, and the tone interpolation
        // three more: beyond its margin, a band needs that much more view to
        // match the whole frame.
        const int rand = k.neu()->GesamtRand() + (klasse == 4 ? 2 * 2 + 4 : 0);
        // The reference: the frame in one piece, computed once per class and compared with the
        // banded result further down.
        Lauf ganz(m, 1);
        {
            auto o = k.neu();
            ASSERT_EQ(ganz.Run(*o), 0);
        }
        // Whole rows on 1 and 4 threads, then tiles of 48 columns (the
        // last one 16) on 4 threads.
        std::vector<uint16_t> ergebnis[3][3];
        for (int t = 0; t < 3; ++t) {
            // This setting stays in force after the test, which is why the processor count is set
            // again once the three runs are done.
            omp_set_num_threads(t == 0 ? 1 : 4);
            // Fresh planes filled with 0 for each configuration, so no result can be carried over
            // from the one before.
            Lauf b(m, 1);
            CI2Matrix* ebenen[3] = {&b.v[0], &b.v[1], &b.v[2]};
            // Only the ring that the class reads before writing is zeroed, so
            // each band also starts on what the thread's band before left.
            const int status = FarbinterpolationBaender{rand, 32, rand, 1, t == 2 ? 48 : 0}.Run(
                b.m, 1, 0, ebenen, [&](CBereich_Offset& r, CI2Matrix& mm, CI2Matrix* const e[3]) {
                    // Bands run at the same time and an object carries the state of its run, so
                    // each call of the body makes its own.
                    auto o = k.neu();
                    return o->Farbinterpolation(&r, &mm, e[0], e[1], e[2]);
                });
            ASSERT_EQ(status, 0);
            for (int p = 0; p < 3; ++p)
                ergebnis[t][p] = b.e[p].samples;
        }
        omp_set_num_threads(omp_get_num_procs());
        for (int p = 0; p < 3; ++p) {
            EXPECT_EQ(ergebnis[0][p], ergebnis[1][p]) << "plane " << p;
            EXPECT_EQ(ergebnis[0][p], ergebnis[2][p]) << "tiles, plane " << p;
            // Counts the differing samples instead of stopping at the first, which yields one
            // figure per plane. The outer ring of width rand is left out, and the index uses the
            // 160 columns of the frame.
            int abweichend = 0;
            for (int y = rand; y < 300 - rand; ++y)
                for (int x = rand; x < 160 - rand; ++x)
                    abweichend += ergebnis[0][p][std::size_t(y) * 160 + std::size_t(x)] != ganz.e[p].at(y, x);
            EXPECT_EQ(abweichend, 0) << "plane " << p;
        }
    }
}

// ------------------------------------------------- repeated green, tone passes

namespace {

// Like Parameter, with slot 7 set as well: the number of repeats of the later green pass.
void Parameter4(BMFarbinterpolationD000& o, int n, int k, int schwelle, int wiederholungen)
{
    const int rec[8] = {0, 0, 0, 0, n, k, schwelle, wiederholungen};
    EXPECT_EQ(1, o.SetzeParameter(rec, nullptr));
}

// Runs a class on a mosaic with the given GwMax; the planes and the log.
struct Ergebnis {
    // Holds copies, so the planes remain available after the Lauf that produced them is gone.
    std::vector<uint16_t> e[3];
    std::vector<std::string> log;
};
// Runs on a Lauf of its own, so one object can be used for several calls. GwMax is set on every
// call, so a run with 0x4000 does not affect a later one with the default. The status is checked
// with EXPECT because ASSERT cannot be used in a function that returns a value.
Ergebnis Ausfuehren(BMFarbinterpolationD000& o, const Image& m, int phase, int gwMax = 0x3fff)
{
    Lauf l(m, phase);
    o.GwMax = gwMax;
    EXPECT_EQ(l.Run(o), 0);
    Ergebnis r;
    for (int p = 0; p < 3; ++p)
        r.e[p] = l.e[p].samples;
    r.log = Praefixe(o.Zeiten());
    return r;
}

// Compares complete entries, so the label must be given as Praefixe leaves it, with its three
// dots. "FarbtonInterpolation..." therefore does not count "FarbtonInterpolationInt...".
int Zaehle(const std::vector<std::string>& log, const std::string& label)
{
    return int(std::count(log.begin(), log.end(), label));
}

}  // namespace

TEST(BMFarbinterpolationDLauf, RepeatParametersAndMargins)
{
    BMFarbinterpolationD017 o;
    // Three of the four values lie outside their range: 12 smoothing passes become 10, a threshold
    // of -5 becomes 0 and 9 repeats become 6. The offset 3 is read back as it is.
    Parameter4(o, 12, 3, -5, 9);
    int rec[8] = {};
    o.HoleParameter(rec);
    EXPECT_EQ(rec[4], 10);
    EXPECT_EQ(rec[5], 3);
    EXPECT_EQ(rec[6], 0);
    EXPECT_EQ(rec[7], 6);
    // Counts below 1 are kept as given; the runs still make one pass.
    Parameter4(o, 2, 1, 100, -3);
    o.HoleParameter(rec);
    EXPECT_EQ(rec[7], -3);
    // The margin must not depend on the settings: nine combinations of smoothing and repeat counts
    // give 18 in both classes.
    for (int n : {0, 2, 10})
        for (int r : {1, 2, 6}) {
            BMFarbinterpolationD016 a;
            BMFarbinterpolationD018 b;
            Parameter4(a, n, 1, 100, r);
            Parameter4(b, n, 1, 100, r);
            EXPECT_EQ(a.GesamtRand(), 18);
            EXPECT_EQ(b.GesamtRand(), 18);
        }
}

TEST(BMFarbinterpolationDLauf, KernelChoiceAndRepeatOneMatchTheBaseClasses)
{
    const fixtures::ColourScene s = fixtures::MakeColourScene(80, 72);
    const Image m = SzenenMosaik(s, 2);
    for (int n : {0, 2}) {
        SCOPED_TRACE(testing::Message() << "n " << n);
        BMFarbinterpolationD013 d13;
        BMFarbinterpolationD015 d15;
        BMFarbinterpolationD016 d16;
        BMFarbinterpolationD017 d17;
        // The loop runs over base pointers so that the four classes receive identical parameters.
        for (BMFarbinterpolationD000* o :
             {static_cast<BMFarbinterpolationD000*>(&d13), static_cast<BMFarbinterpolationD000*>(&d15),
              static_cast<BMFarbinterpolationD000*>(&d16), static_cast<BMFarbinterpolationD000*>(&d17)})
            Parameter4(*o, n, 1, 100, 1);
        const Ergebnis a13 = Ausfuehren(d13, m, 2), a15 = Ausfuehren(d15, m, 2);
        const Ergebnis a16 = Ausfuehren(d16, m, 2), a17 = Ausfuehren(d17, m, 2);
        // The beginning of D012 has 7 entries and the ending 2, plus two per smoothing pass: 9 for
        // n = 0 and 13 for n = 2.
        EXPECT_EQ(int(a15.log.size()), 2 * n + 9);
        // The tone interpolation is the last entry but one, followed only by the colour
        // calculation. At the default GwMax of 0x3fff it is the integer kernel.
        EXPECT_EQ(a15.log[a15.log.size() - 2], "FarbtonInterpolationInt...");
        // One repeat is the base's run, log and planes.
        EXPECT_EQ(a16.log, a13.log);
        EXPECT_EQ(a17.log, a15.log);
        for (int p = 0; p < 3; ++p) {
            EXPECT_EQ(a16.e[p], a13.e[p]) << p;
            EXPECT_EQ(a17.e[p], a15.e[p]) << p;
        }
        // Above 0x3fff the float kernel: D013's planes.
        const Ergebnis f13 = Ausfuehren(d13, m, 2, 0x4000), f15 = Ausfuehren(d15, m, 2, 0x4000);
        // 0x4000 is the first value above the limit of the integer kernel, so this pins the switch
        // exactly at that border.
        EXPECT_EQ(f15.log[f15.log.size() - 2], "FarbtonInterpolationFloat...");
        for (int p = 0; p < 3; ++p)
            EXPECT_EQ(f15.e[p], f13.e[p]) << p;
        // The progress bookkeeping counts one step more than D013's.
        Lauf l(m, 2);
        // Setting region and image is enough to compute the number of steps; neither object runs
        // here.
        d13.SetzeBereichUndBild(&l.b, &l.m);
        d16.SetzeBereichUndBild(&l.b, &l.m);
        EXPECT_EQ(d16.schrittAnzahl, d13.schrittAnzahl + 1);
    }
}

TEST(BMFarbinterpolationDLauf, GreenPassesPingPongAndEndInTheGreenPlane)
{
    // Aborted at the first row pair of the second pass: the first pass has
    // filled the second colour plane, the green plane is still untouched
    // below the second pass's first rows.
    BMFarbinterpolationD016 o;
    Parameter4(o, 2, 1, 100, 2);
    for (int& g : o.gewicht)
        g = 1;
    Lauf l(Image(40, 40, 5000), 0);
    AblaufUeberwachung mon;
    mon.gesamt = 1 << 30;
    mon.meldeIntervall = 1;
    testsupport::ProgressRecorder rec;
    // The steps before take 18, 16 and 14 row pairs and the first green pass 12, together 60, so
    // report 61 is the first row pair of the second pass.
    rec.abortAt = 18 + 16 + 14 + 12 + 1;
    rec.Attach(mon, 5);
    o.SetzeUeberwachung(&mon);
    EXPECT_THROW(l.Run(o), int);
    EXPECT_EQ(Praefixe(o.Zeiten()).back(), "GruenAufBlauInterpolation1...");
    // The initial entry, three steps and the finished first green pass; the second pass was
    // interrupted and is missing.
    EXPECT_EQ(o.Zeiten().Size(), 5);
    EXPECT_FALSE(o.w1->data || o.w2->data || o.w3->data);
    // The window lies well inside the 24 rows the first pass covers and below the row pair the
    // second pass had begun with, so it shows which plane each pass writes.
    for (int y = 16; y < 24; ++y)
        for (int x = 16; x < 24; ++x) {
            EXPECT_EQ(l.e[2].at(y, x), 5000);
            EXPECT_EQ(l.e[1].at(y, x), 0);
        }
    // Run to the end: the log has 8 + repeat + 2 n entries, two green
    // passes among them, and a repeat count below 1 runs as 1.
    const fixtures::ColourScene s = fixtures::MakeColourScene(64, 64);
    const Image m = SzenenMosaik(s, 1);
    BMFarbinterpolationD017 a, b, c;
    Parameter4(a, 3, 1, 100, 2);
    // -3 against the 1 given to c below, with the other parameters equal: log and planes of both
    // must agree.
    Parameter4(b, 2, 1, 100, -3);
    Parameter4(c, 2, 1, 100, 1);
    const Ergebnis ra = Ausfuehren(a, m, 1), rb = Ausfuehren(b, m, 1), rc = Ausfuehren(c, m, 1);
    // 8 fixed entries, 2 green passes and twice 3 smoothing entries make 16.
    EXPECT_EQ(int(ra.log.size()), 8 + 2 + 6);
    EXPECT_EQ(Zaehle(ra.log, "GruenAufBlauInterpolation1..."), 2);
    EXPECT_EQ(rb.log, rc.log);
    for (int p = 0; p < 3; ++p)
        EXPECT_EQ(rb.e[p], rc.e[p]) << p;
}

TEST(BMFarbinterpolationDLauf, TonePassesReplaceTheSmoothing)
{
    const fixtures::ColourScene s = fixtures::MakeColourScene(72, 64);
    const Image m = SzenenMosaik(s, 3);
    struct Fall {
        int n, schwelle, r;
    } faelle[] = {{0, 100, 1}, {1, 100, 2}, {7, 0, 2}, {2, 500, 3}};
    // Collects the D018 results of the cases {1, 100, 2} and {7, 0, 2}, which share the repeat
    // count but differ in smoothing count and threshold.
    std::vector<Ergebnis> positiv;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(testing::Message() << "n " << f.n << " r " << f.r);
        BMFarbinterpolationD018 d18;
        BMFarbinterpolationD019 d19;
        Parameter4(d18, f.n, 1, f.schwelle, f.r);
        Parameter4(d19, f.n, 1, f.schwelle, f.r);
        const Ergebnis e18 = Ausfuehren(d18, m, 3);
        const Ergebnis e19 = Ausfuehren(d19, m, 3);
        // GwMax above 0x3fff sends D019 to its float kernel, whose planes must equal those of D018
        // under the same limit.
        const Ergebnis f19 = Ausfuehren(d19, m, 3, 0x4000);
        const Ergebnis f18 = Ausfuehren(d18, m, 3, 0x4000);
        // A positive smoothing count adds a single tone pass whatever its size: n = 1 and n = 7
        // both give 3, n = 0 gives 2.
        const int paesse = f.n > 0 ? 3 : 2;
        // Six entries lead up to the tone passes when the green pass runs once, further repeats
        // add one each, and the colour calculation closes the log. For n = 1 and r = 2 this is 9 +
        // 2 + 1 = 12.
        EXPECT_EQ(int(e18.log.size()), 9 + f.r + (f.n > 0 ? 1 : 0));
        EXPECT_EQ(Zaehle(e18.log, "FarbtonInterpolation..."), paesse);
        EXPECT_EQ(Zaehle(e19.log, "FarbtonInterpolationInt..."), paesse);
        EXPECT_EQ(Zaehle(f19.log, "FarbtonInterpolationFloat..."), paesse);
        // The tone passes take the place of the smoothing, so its label must not appear even when
        // n is positive.
        EXPECT_EQ(Zaehle(e18.log, "FarbtonGlaettung..."), 0);
        for (int p = 0; p < 3; ++p)
            EXPECT_EQ(f19.e[p], f18.e[p]) << p;
        if (f.n > 0 && f.r == 2)
            positiv.push_back(e18);
    }
    // Neither the size of a positive smoothing count nor the threshold
    // changes the result.
    ASSERT_EQ(positiv.size(), 2u);
    for (int p = 0; p < 3; ++p)
        EXPECT_EQ(positiv[0].e[p], positiv[1].e[p]) << p;
}

TEST(BMFarbinterpolationDLauf, GreenOnlyRunWritesTheGreenPlaneAlone)
{
    const fixtures::ColourScene s = fixtures::MakeColourScene(64, 80);
    const Image m = SzenenMosaik(s, 0);
    BMFarbinterpolationD018 voll, gruen;
    Parameter4(voll, 2, 1, 100, 2);
    Parameter4(gruen, 2, 1, 100, 2);
    const Ergebnis e = Ausfuehren(voll, m, 0);
    // The fill of 7 in the colour planes would reveal a stray write. The green plane is set to 0,
    // the value the planes of the full run started with.
    Lauf l(m, 0, 7);
    std::fill(l.e[1].samples.begin(), l.e[1].samples.end(), uint16_t(0));
    // Receives region, mosaic and green plane only; whatever the method needs for colour it must
    // provide itself.
    ASSERT_EQ(gruen.GruenInterpolation(&l.b, &l.m, &l.v[1]), 0);
    // The green plane of the full run inside the margin, and nothing else
    // touched.
    const int r = gruen.GesamtRand();
    int abweichend = 0;
    for (int y = r; y < 64 - r; ++y)
        for (int x = r; x < 80 - r; ++x)
            abweichend += l.e[1].at(y, x) != e.e[1][std::size_t(y) * 80 + std::size_t(x)];
    EXPECT_EQ(abweichend, 0);
    EXPECT_EQ(l.e[0].samples, std::vector<uint16_t>(l.e[0].samples.size(), 7));
    EXPECT_EQ(l.e[2].samples, std::vector<uint16_t>(l.e[2].samples.size(), 7));
    // The run has to treat the mosaic as input only.
    EXPECT_EQ(l.mosaik.samples, m.samples);
    const auto log = Praefixe(gruen.Zeiten());
    // The initial entry, the three first steps and the two green passes that the repeat count asks
    // for; no tone or colour step follows.
    ASSERT_EQ(log.size(), 6u);
    EXPECT_EQ(log[4], "GruenAufBlauInterpolation1...");
    EXPECT_EQ(log[5], "GruenAufBlauInterpolation1...");
    EXPECT_FALSE(gruen.w1->data || gruen.w2->data || gruen.w3->data);
    // With the run over, the object must not keep a plane pointer that a later call could take for
    // valid.
    EXPECT_EQ(gruen.ebene1, nullptr);
    // The whole green plane, margin included, is the same after the heap
    // held other values: blocks of the temporaries' size freed just before
    // are what the run's own allocations get back.
    {
        Lauf nochmal(m, 0, 7);
        std::fill(nochmal.e[1].samples.begin(), nochmal.e[1].samples.end(), uint16_t(0));
        // Reading the filler vectors into a volatile keeps the compiler from removing them, and
        // with them the values they leave in the heap.
        volatile uint16_t gelesen = 0;
        for (int i = 0; i < 2; ++i) {
            // Two blocks with different patterns are filled and then freed at the end of the
            // round. A run that read its temporaries before writing them would see these values.
            std::vector<uint16_t> a(l.e[1].samples.size(), 0xa5a5), b(l.e[1].samples.size(), 0x5a5a);
            gelesen = uint16_t(gelesen + a.back() + b.back());
        }
        ASSERT_EQ(gruen.GruenInterpolation(&nochmal.b, &nochmal.m, &nochmal.v[1]), 0);
        // Compares the margin too, because that is where reads of unwritten samples would show
        // first.
        EXPECT_EQ(nochmal.e[1].samples, l.e[1].samples);
    }

    // Temporaries that cannot be allocated: 2 thrown, nothing held.
    CBereich_Offset klein;
    EXPECT_EQ(1, klein.InitMitOffset(0, 0, 1, 1, 0));
    // The view claims far more samples than the buffer behind it has, so the call must give up
    // before it touches a pixel.
    CI2Matrix riesig{1 << 20, 1 << 20, l.e[1].samples.data()};
    EXPECT_THROW(
        {
            try {
                static_cast<void>(gruen.GruenInterpolation(&klein, &l.m, &riesig)); // throws
            } catch (int c) {
                // Checks the value here and throws again, because EXPECT_THROW only sees the type.
                // Farbinterpolation reports the same failure as a return value of 2; this method
                // throws it.
                EXPECT_EQ(c, 2);
                throw;
            }
        },
        int);
    EXPECT_FALSE(gruen.w1->data || gruen.w2->data || gruen.w3->data);
    // Quality of the green plane alone (the scene's own red and blue stand
    // beside it), and what a wrong phase does to it.
    const fixtures::ColourScene szene = fixtures::MakeColourScene(192, 192);
    for (int phase : {0, 3}) {
        double psnr[2];
        for (int falsch = 0; falsch < 2; ++falsch) {
            // The mosaic is made with the right phase both times; only the phase given to the
            // region changes, by an exclusive or with 1.
            Lauf q(SzenenMosaik(szene, phase), falsch ? phase ^ 1 : phase);
            BMFarbinterpolationD018 o;
            ASSERT_EQ(o.GruenInterpolation(&q.b, &q.m, &q.v[1]), 0);
            // Red and blue are the scene's own planes and add no error, so the figure measures the
            // green alone.
            const uint16_t* drei[3] = {szene.planes[0].data(), q.e[1].samples.data(), szene.planes[2].data()};
            psnr[falsch] = fixtures::Psnr(szene, drei, o.GesamtRand() + 2);
        }
        std::printf("green only, phase %d: PSNR %.2f dB, wrong phase %.2f dB\n", phase, psnr[0], psnr[1]);
        // The limit is higher than the 27 dB used for complete runs, because two of the three
        // planes are exact here.
        EXPECT_GT(psnr[0], 35.0);
        EXPECT_LT(psnr[1], 35.0);
    }

    // A green plane smaller than the region is refused before any pass.
    Image schmal(64, 60);
    // 60 columns against a region of 80. Unlike a failed allocation, this is reported by the
    // return value 1.
    CI2Matrix sv = schmal.view();
    EXPECT_EQ(gruen.GruenInterpolation(&l.b, &l.m, &sv), 1);
}

TEST(BMFarbinterpolationDLauf, LaterClassesAbortCleanlyKeepQualityAndBand)
{
    std::vector<Klasse> spaet = {
        {"D015", [] { return std::make_unique<BMFarbinterpolationD015>(); }},
        {"D016", [] { return std::make_unique<BMFarbinterpolationD016>(); }},
        {"D017", [] { return std::make_unique<BMFarbinterpolationD017>(); }},
        {"D018", [] { return std::make_unique<BMFarbinterpolationD018>(); }},
        {"D019", [] { return std::make_unique<BMFarbinterpolationD019>(); }},
        {"D030", [] { return std::make_unique<BMFarbinterpolationD030>(); }},
        {"D031", [] { return std::make_unique<BMFarbinterpolationD031>(); }},
        {"D032", [] { return std::make_unique<BMFarbinterpolationD032>(); }},
    };
    const fixtures::ColourScene s = fixtures::MakeColourScene(192, 192);
    // A separate scene for the band comparison, which needs more rows than one band of 32 but not
    // the size of the quality test.
    const fixtures::ColourScene b = fixtures::MakeColourScene(200, 96);
    const Image bm = SzenenMosaik(b, 2);
    for (const Klasse& k : spaet) {
        SCOPED_TRACE(k.name);
        {
            Lauf l(testsupport::Noisy(40, 40, 3000, 500), 0);
            auto o = k.neu();
            for (int& g : o->gewicht)
                g = 1;
            AblaufUeberwachung mon;
            mon.gesamt = 1 << 30;
            mon.meldeIntervall = 1;
            testsupport::ProgressRecorder rec;
            // 48 reports belong to the first three steps, so the stop again falls on the second
            // row pair of the fourth. The number of log entries is not checked here, only the code
            // and the release of the scratch planes.
            rec.abortAt = 18 + 16 + 14 + 2;
            rec.Attach(mon, 33);
            o->SetzeUeberwachung(&mon);
            int code = 0;
            try {
                l.Run(*o);
            } catch (int c) {
                code = c;
            }
            EXPECT_EQ(code, 33);
            EXPECT_FALSE(o->w1->data || o->w2->data || o->w3->data);
        }
        for (int phase : {1, 2}) {
            auto o = k.neu();
            Parameter4(*o, 2, 1, 100, 2);
            const int r = o->GesamtRand() + 2;
            // Here the wrong phase differs in the other bit: 1 becomes 3 and 2 becomes 0. Together
            // with the exclusive or with 1 used for the earlier classes, both kinds of mix-up are
            // covered.
            Lauf richtig(SzenenMosaik(s, phase), phase), falsch(SzenenMosaik(s, phase), phase ^ 2);
            ASSERT_EQ(richtig.Run(*o), 0);
            ASSERT_EQ(falsch.Run(*o), 0);
            const double gut = fixtures::Psnr(s, richtig.Ebenen(), r);
            const double schlecht = fixtures::Psnr(s, falsch.Ebenen(), r);
            std::printf("%s phase %d: PSNR %.2f dB, wrong phase %.2f dB\n", k.name, phase, gut, schlecht);
            EXPECT_GT(gut, 27.0);
            EXPECT_LT(schlecht, 27.0);
        }
        // Bands: the same bytes on 1 and 4 threads.
        std::vector<uint16_t> ergebnis[2][3];
        for (int t = 0; t < 2; ++t) {
            omp_set_num_threads(t == 0 ? 1 : 4);
            Lauf l(bm, 2);
            CI2Matrix* ebenen[3] = {&l.v[0], &l.v[1], &l.v[2]};
            const int rand = k.neu()->GesamtRand();
            const int status = FarbinterpolationBaender{rand, 32, rand}.Run(
                l.m, 2, 0, ebenen, [&](CBereich_Offset& r, CI2Matrix& mm, CI2Matrix* const e[3]) {
                    // The object is new for each band, so its parameters have to be set again
                    // inside the body.
                    auto o = k.neu();
                    Parameter4(*o, 2, 1, 100, 2);
                    return o->Farbinterpolation(&r, &mm, e[0], e[1], e[2]);
                });
            ASSERT_EQ(status, 0);
            for (int p = 0; p < 3; ++p)
                ergebnis[t][p] = l.e[p].samples;
        }
        // Puts the thread count back for the tests that follow.
        omp_set_num_threads(omp_get_num_procs());
        for (int p = 0; p < 3; ++p)
            EXPECT_EQ(ergebnis[0][p], ergebnis[1][p]) << p;
    }
}

// ------------------------------------------------------ colour differences

TEST(BMFarbinterpolationDLauf, ColourDifferenceStepsAndFlatGrey)
{
    const Image noisy = testsupport::Noisy(64, 64, 3000, 500);
    for (int n : {1, 0, 3}) {
        BMFarbinterpolationD030 o;
        Parameter4(o, n, 1, 100, 1);
        const Ergebnis e = Ausfuehren(o, noisy, 0);
        std::vector<std::string> ende = {"FarbDifferenzAnpassung...", "FarbDifferenzKruemmungsreduktion...",
                                         "FarbDifferenzInterpolation...", "FarbDifferenzInterpolation Gruen..."};
        // Each repetition adds a colour and a green entry, between the first four entries and the
        // final addition.
        for (int i = 0; i < n; ++i) {
            ende.push_back("FarbDifferenzInterpolation Farbe...");
            ende.push_back("FarbDifferenzInterpolation Gruen...");
        }
        ende.push_back("FarbAddition...");
        // Five entries come before the colour difference steps. For n = 1 the rest is 4 + 2 + 1 =
        // 7, 12 in total, which is also what an object with default parameters logs below.
        ASSERT_EQ(e.log.size(), 5 + ende.size()) << n;
        EXPECT_EQ(std::vector<std::string>(e.log.end() - std::ptrdiff_t(ende.size()), e.log.end()), ende);
    }
    BMFarbinterpolationD030 standard;
    EXPECT_EQ(standard.GesamtRand(), 26);
    EXPECT_EQ(int(Ausfuehren(standard, noisy, 0).log.size()), 12);

    std::vector<std::unique_ptr<BMFarbinterpolationD030>> klassen;
    klassen.push_back(std::make_unique<BMFarbinterpolationD030>());
    klassen.push_back(std::make_unique<BMFarbinterpolationD031>());
    klassen.push_back(std::make_unique<BMFarbinterpolationD032>());
    for (auto& o : klassen)
        for (int phase = 0; phase < 4; ++phase) {
            Lauf l(Image(72, 80, 5000), phase);
            ASSERT_EQ(l.Run(*o), 0);
            const int r = o->GesamtRand();
            // No tolerance here, unlike the tone classes: a difference of 0 is stored as 16383 and
            // adding it to the green gives the green back exactly.
            for (int p = 0; p < 3; ++p)
                for (int y = r; y < 72 - r; ++y)
                    for (int x = r; x < 80 - r; ++x)
                        ASSERT_EQ(l.e[p].at(y, x), 5000) << "plane " << p << " phase " << phase;
        }
}

TEST(BMFarbinterpolationDLauf, ColourDifferenceKernels)
{
    BMFarbinterpolationD030 o;
    // A 5 x 5 neighbourhood (row length 5) with a flat green plane, whose
    // measured greens beside the site fall short of it by 'fehlt' per
    // direction: the disagreement is fehlt / 2.
    struct Fall {
        // The result is 16383 plus the difference, moved towards 0 by the disagreement but not
        // past it. For 1000, 900 and 60 the difference 100 shrinks by 30 to 70, giving 16453. With
        // 300 the disagreement of 150 exceeds 100 and leaves 16383. The third case is the negative
        // mirror: -100 + 30 = -70.
        int mosaik, gruen, fehlt, erwartet;
    } faelle[] = {
        {1000, 900, 60, 16453},
        {1000, 900, 300, 16383},
        {900, 1000, 60, 16313},
        {60000, 100, 0, 0xffff},  // beyond the encoding: held at its end
    };
    for (const Fall& f : faelle) {
        Image m(5, 5, 0), g(5, 5, uint16_t(f.gruen));
        m.at(2, 2) = uint16_t(f.mosaik);
        // The sum of two opposite greens. For 900 and 60 it is 1740, split into 870 and 870;
        // taking the second half as the rest keeps an odd sum intact.
        const int summe = 2 * f.gruen - f.fehlt;
        m.at(2, 1) = m.at(1, 2) = uint16_t(summe / 2);
        m.at(2, 3) = m.at(3, 2) = uint16_t(summe - summe / 2);
        EXPECT_EQ(o.FarbDifferenzAnpassung(&m.at(2, 2), &g.at(2, 2), 5, 5), f.erwartet) << f.mosaik << " " << f.fehlt;
    }
    // The sum is the encoded value less 16383 plus the green, held between 0 and the default
    // GwMax: -1300 + 1234 = -66 becomes 0, 16000 + 1000 becomes 16383, and 17 + 10 stays 27.
    struct Addition {
        int kodiert, gruen, erwartet;
    } additionen[] = {{16383, 1234, 1234}, {16383 - 1300, 1234, 0}, {16383 + 16000, 1000, 16383}, {16400, 10, 27}};
    for (const Addition& a : additionen) {
        uint16_t c = uint16_t(a.kodiert), g = uint16_t(a.gruen);
        // Works in place: the encoded difference in c is replaced by the colour value.
        o.FarbAddition(&c, &g);
        EXPECT_EQ(c, a.erwartet) << a.kodiert;
    }
    // A green of 0 beside the site weighs as a green of 1.
    {
        Image d(3, 3, 16383 + 40), g0(3, 3, 500), g1(3, 3, 500);
        // The left neighbour's difference stands out from the others, so a change in its weight
        // would move the result and the comparison can tell the two apart.
        d.at(1, 0) = 16383 - 200;
        g0.at(1, 0) = 0;
        g1.at(1, 0) = 1;
        // The kernel overwrites the site it estimates, so both calls get a copy of their own.
        Image a = d, b = d;
        o.FarbDifferenzInterpolation(&a.at(1, 1), &g0.at(1, 1), 1, 3);
        o.FarbDifferenzInterpolation(&b.at(1, 1), &g1.at(1, 1), 1, 3);
        EXPECT_EQ(a.at(1, 1), b.at(1, 1));
    }
    // D031 and D032 evaluate the same formulas: at most one unit apart.
    BMFarbinterpolationD031 d31;
    BMFarbinterpolationD032 d32;
    int gleich = 0, einer = 0;
    // A fixed start value makes the sequence, and with it a failure, repeatable.
    uint32_t zustand = 12345;
    for (int i = 0; i < 2000; ++i) {
        Image d(3, 3), g(3, 3);
        for (auto& v : d.samples)
            v = uint16_t(16383 - 3000 + int(fixtures::Next(zustand) % 6000));
        for (auto& v : g.samples)
            v = uint16_t(fixtures::Next(zustand) % 16384);
        Image a = d, b = d;
        d31.FarbDifferenzInterpolation(&a.at(1, 1), &g.at(1, 1), 1, 3);
        d32.FarbDifferenzInterpolation(&b.at(1, 1), &g.at(1, 1), 1, 3);
        const int diff = std::abs(int(a.at(1, 1)) - int(b.at(1, 1)));
        ASSERT_LE(diff, 1);
        (diff == 0 ? gleich : einer) += 1;
    }
    // A deviation of one unit must remain the exception: more than half of the 2000 results have
    // to be identical.
    EXPECT_GT(gleich, einer);
}

TEST(BMFarbinterpolationDLauf, ColourDifferenceRowsMatchTheSiteKernel)
{
    // Rows of every length around the four-site groups, along rows and
    // columns and along the diagonals, with 14-bit samples, full 16-bit
    // ones (estimates beyond what the groups hold), and greens of few
    // values, 0 among them, so that flat directions and flat sites occur;
    // and the curvature reduction on the same rows.
    const int breite = 40, hoehe = 7;
    uint32_t zustand = 777;
    for (int art = 0; art < 3; ++art)
        for (int n = 1; n <= 16; ++n)
            for (int diagonal = 0; diagonal < 2; ++diagonal) {
                Image d(hoehe, breite), d3(hoehe, breite), g(hoehe, breite);
                for (std::size_t i = 0; i < d.samples.size(); ++i) {
                    const uint32_t z = fixtures::Next(zustand);
                    // Kind 1 takes full 16-bit values; the others stay within about 4000 of 16383,
                    // the code for no difference. The low part of z feeds d and its upper 16 bits
                    // feed d3, so one draw serves both planes.
                    d.samples[i] = uint16_t(art == 1 ? z & 0xffff : 16383 - 4000 + int(z % 8000));
                    d3.samples[i] = uint16_t(art == 1   ? z >> 16
                                             : art == 2 ? 16383 + int((z >> 16) % 3)
                                                        : 16383 - 4000 + int((z >> 16) % 8000));
                    const uint32_t y = fixtures::Next(zustand);
                    // In kind 2 about a quarter of the greens are 0 and the rest 700 or 701, which
                    // makes equal neighbours and zero weights frequent.
                    g.samples[i] = uint16_t(art == 1 ? y & 0xffff : art == 2 ? (y % 4 == 0 ? 0 : 700 + y % 2) : y % 16384);
                }
                // The two step widths of the kernel. With 40 columns the diagonals are 39 and 41,
                // the straight directions 1 and 40.
                const int a = diagonal ? breite - 1 : 1, b = diagonal ? breite + 1 : breite;
                BMFarbinterpolationD030 o;
                Image erwartet = d, erwartet3 = d3;
                // The sites lie two columns apart, so steps of a and b from one of them reach no
                // other site of the row, and the order in which they are worked does not matter.
                // With 16 sites the last is at column 33 of 40.
                for (int j = 0; j < n; ++j) {
                    o.FarbDifferenzInterpolation(&erwartet.at(3, 3 + 2 * j), &g.at(3, 3 + 2 * j), a, b);
                    o.FarbDifferenzInterpolation(&erwartet3.at(3, 3 + 2 * j), &g.at(3, 3 + 2 * j), a, b);
                }
                // One plane alone, and two sharing the greens.
                Image allein = d;
                // A null second plane selects the form for a single plane; the call after it must
                // give the same first plane although it works two at once.
                o.DifferenzZeile<BMFarbinterpolationD030>(&allein.at(3, 3), nullptr, &g.at(3, 3), 0, n, a, b);
                o.DifferenzZeile<BMFarbinterpolationD030>(&d.at(3, 3), &d3.at(3, 3), &g.at(3, 3), 0, n, a, b);
                // Complete images are compared, so a group that writes past its last site or into
                // a neighbouring column fails too.
                ASSERT_EQ(allein.samples, erwartet.samples) << "kind " << art << " sites " << n << " diagonal " << diagonal;
                ASSERT_EQ(d.samples, erwartet.samples) << "kind " << art << " sites " << n << " diagonal " << diagonal;
                ASSERT_EQ(d3.samples, erwartet3.samples) << "kind " << art << " sites " << n << " diagonal " << diagonal;
                // The curvature reduction, from the differences parked one
                // column right of the sites.
                Image kr = d3, krErwartet = d3;
                // Reads the even columns from 4 on and writes the odd ones from 3 on, so no result
                // becomes the input of a later site. The steps of 2 and 2 * breite lead to the
                // next places of the same kind.
                for (int j = 0; j < n; ++j)
                    o.FarbDifferenzKruemmungsreduktion(&krErwartet.at(3, 4 + 2 * j), &krErwartet.at(3, 3 + 2 * j), 2,
                                                       2 * breite);
                // KruemmungZeile is not given a row length, so the member has to hold it before
                // the call.
                o.ebeneSpalten = breite;
                o.KruemmungZeile(&kr.at(3, 3), 0, n);
                ASSERT_EQ(kr.samples, krErwartet.samples) << "curvature, kind " << art << " sites " << n;
            }
}

TEST(BMFarbinterpolationDLauf, IntegerToneRowsMatchTheSiteKernel)
{
    // Rows of every length around the four-site groups, with tones over
    // the whole 16-bit range, 14-bit and 16-bit greens, and greens and
    // tones of few values so that flat lines and flat sites occur.
    const int breite = 48, hoehe = 9;
    uint32_t zustand = 4242;
    for (int art = 0; art < 3; ++art)
        for (int n = 1; n <= 16; ++n) {
            Image t1(hoehe, breite), t3(hoehe, breite), g(hoehe, breite);
            for (std::size_t i = 0; i < g.samples.size(); ++i) {
                const uint32_t z = fixtures::Next(zustand), y = fixtures::Next(zustand);
                // One draw fills both tones, the low half t1 and the high half t3. In kind 2, t1
                // alternates between two adjacent values and t3 is constant, so flat lines become
                // common.
                t1.samples[i] = uint16_t(art == 2 ? 9000 + z % 2 : z & 0xffff);
                t3.samples[i] = uint16_t(art == 2 ? 300 : z >> 16);
                g.samples[i] = uint16_t(art == 0 ? y % 16384 : art == 1 ? y & 0xffff : 700 + y % 2);
            }
            BMFarbinterpolationD015 o;
            // Neither the site kernel nor the row form is passed a row length, so it must be set
            // here before either is called.
            o.ebeneSpalten = breite;
            // Copied before the row form runs, since both forms replace the tones in place.
            Image e1 = t1, e3 = t3;
            for (int j = 0; j < n; ++j)
                o.FarbtonInterpolationInt(&e1.at(4, 3 + 2 * j), &e3.at(4, 3 + 2 * j), &g.at(4, 3 + 2 * j));
            o.TonZeileGanz(&t1.at(4, 3), &t3.at(4, 3), &g.at(4, 3), 0, n);
            ASSERT_EQ(t1.samples, e1.samples) << "kind " << art << " sites " << n;
            ASSERT_EQ(t3.samples, e3.samples) << "kind " << art << " sites " << n;
        }
}

#if defined(__SSE2__)
TEST(BMFarbinterpolationDLauf, PairedDiagonalLanesMatchTheSiteKernel)
{
    // Makes the two kernels callable from the test through using declarations, without changing
    // the class.
    struct Offen : BMFarbinterpolationD013 {
        using BMFarbinterpolationD013::PaarSchaetzung;
        using BMFarbinterpolationD013::PaarSchaetzungVier;
    };
    // Every branch in mixed lanes: full 16-bit samples (reciprocal sums
    // beyond 2^16, clamped estimates), 14-bit ones, and few values with 0
    // among them, so that equal greens, a centre equal to one of them and
    // zero greens above which the centre lies all occur; with the clamp
    // limits of 14 and 16 bits and a raised floor.
    uint32_t zustand = 2024;
    Offen o;
    for (int art = 0; art < 3; ++art)
        for (const auto& [lo, hi] : {std::pair{1, 0x3fff}, std::pair{1, 0xffff}, std::pair{200, 0x3000}}) {
            // Both forms read their limits from the same object, so one assignment changes them
            // together.
            o.GwMin = lo;
            o.GwMax = hi;
            for (int runde = 0; runde < 4000; ++runde) {
                // The first index is the operand, two colour values and then three greens, and the
                // second the lane. The aligned loads below need the 16-byte alignment.
                alignas(16) int w[5][4];
                for (auto& zeile : w)
                    for (int& x : zeile) {
                        const uint32_t z = fixtures::Next(zustand);
                        // Kind 2 yields only 0, 300, 600 and 900, so equal operands turn up in
                        // most rounds.
                        x = art == 0 ? int(z % 16384) : art == 1 ? int(z & 0xffff) : int(z % 4) * 300;
                    }
                auto lane = [&](int k) { return _mm_load_si128(reinterpret_cast<const __m128i*>(w[k])); };
                __m128i rest;
                alignas(16) int c[4], r[4];
                _mm_store_si128(reinterpret_cast<__m128i*>(c),
                                o.PaarSchaetzungVier(lane(0), lane(1), lane(2), lane(3), lane(4), rest));
                _mm_store_si128(reinterpret_cast<__m128i*>(r), rest);
                for (int i = 0; i < 4; ++i) {
                    // The scalar kernel returns its remainder as 64 bits, the lanes hold 32; the
                    // comparison below demands the same value in both.
                    long long erwartet = 0;
                    ASSERT_EQ(c[i], o.PaarSchaetzung(w[0][i], w[1][i], w[2][i], w[3][i], w[4][i], erwartet))
                        << "kind " << art << " x " << w[0][i] << " " << w[1][i] << " g " << w[2][i] << " " << w[3][i]
                        << " " << w[4][i] << " limits " << lo << " " << hi;
                    ASSERT_EQ(r[i], erwartet) << "kind " << art;
                }
            }
        }
}

TEST(BMFarbinterpolationDLauf, DiagonalLanesMatchTheSiteKernels)
{
    // Opens the lane kernel of D001 to the test; the struct below does the same for D008.
    struct Offen001 : BMFarbinterpolationD001 {
        using BMFarbinterpolationD001::FarbeDiagonalVier;
    };
    struct Offen008 : BMFarbinterpolationD008 {
        using BMFarbinterpolationD008::FarbeDiagonalVier;
    };
    Offen001 d001;
    Offen008 d008;
    const std::vector<std::pair<const char*, BMFarbinterpolationD001*>> kerne = {{"D001", &d001}, {"D008", &d008}};
    // Green and colour rows of a small plane; the diagonal steps reach the
    // rows above and below. 14-bit and full 16-bit samples (estimates over
    // a dark green beyond 2^29, which the lanes leave to the scalar
    // kernel), and few values with 0 among them, so that equal greens, a
    // centre equal to one of them and zero greens all occur; with the clamp
    // limits of 14 and 16 bits and a raised floor.
    constexpr int breite = 24;
    // Steps to the neighbours on the two diagonals, 25 and 23 for 24 columns. The kernel takes the
    // greens along d and the colours along e.
    const int d = breite + 1, e = breite - 1;
    uint32_t zustand = 77;
    for (const auto& [name, o] : kerne)
        for (int art = 0; art < 3; ++art)
            for (const auto& [lo, hi] : {std::pair{1, 0x3fff}, std::pair{1, 0xffff}, std::pair{200, 0x3000}}) {
                o->GwMin = lo;
                o->GwMax = hi;
                int verglichen = 0;
                for (int runde = 0; runde < 3000; ++runde) {
                    uint16_t g[3 * breite], x[3 * breite];
                    for (int i = 0; i < 3 * breite; ++i)
                        for (uint16_t* z : {g + i, x + i}) {
                            const uint32_t a = fixtures::Next(zustand);
                            *z = uint16_t(art == 0 ? a % 16384 : art == 1 ? a & 0xffff : (a % 4) * 300);
                        }
                    // Points to column 4 of the middle row. The four sites are at columns 4, 6, 8
                    // and 10, so the diagonal steps stay inside the three rows.
                    const uint16_t* gs = g + breite + 4;
                    const uint16_t* xs = x + breite + 4;
                    __m128i v, r;
                    // The last character of the name selects the object. The lane kernel is opened
                    // only in the two helper structs, so it cannot be reached through the base
                    // pointer o.
                    const bool lanes = name[3] == '1' ? d001.FarbeDiagonalVier(gs, xs, d, e, v, r)
                                                      : d008.FarbeDiagonalVier(gs, xs, d, e, v, r);
                    // A false return means the lanes declined these values and v and r must not be
                    // used. The count after the loop makes sure that such rounds do not leave the
                    // test empty.
                    if (!lanes)
                        continue;
                    ++verglichen;
                    alignas(16) int c[4], rest[4];
                    _mm_store_si128(reinterpret_cast<__m128i*>(c), v);
                    _mm_store_si128(reinterpret_cast<__m128i*>(rest), r);
                    for (int k = 0; k < 4; ++k) {
                        // Must come before letzterRest is read below, because this call is what
                        // sets it.
                        const int erwartet = o->FarbeDiagonal(gs + 2 * k, xs + 2 * k, d, e);
                        ASSERT_EQ(c[k], erwartet) << name << " kind " << art << " g " << gs[2 * k] << " "
                                                  << gs[2 * k - d] << " " << gs[2 * k + d] << " x " << xs[2 * k - e]
                                                  << " " << xs[2 * k + e] << " limits " << lo << " " << hi;
                        ASSERT_EQ(rest[k], o->letzterRest) << name << " kind " << art;
                    }
                }
                // More than a third of the 3000 rounds must have been compared, for each kind and
                // each pair of limits.
                EXPECT_GT(verglichen, 1000) << name << " kind " << art;
            }
}
#endif

namespace {

// A class's run with the tone steps worked cell by cell: its own diagonal
// and tone interpolation kernels, hidden behind ones of the same body, have
// no lane forms.
template <class Basis> struct Zellweise : Basis {
    int FarbeDiagonal(const uint16_t* g, const uint16_t* x, int d, int e) override
    {
        return Basis::FarbeDiagonal(g, x, d, e);
    }
    void FarbtonInterpolationPixel(uint16_t* t, const uint16_t* g) override { Basis::FarbtonInterpolationPixel(t, g); }
    // Hands its own type to the run template, so that the run finds the kernels declared here and
    // not those of Basis. Calling the Farbinterpolation of Basis would bring the block forms back.
    int Farbinterpolation(CBereich_Offset* r, CI2Matrix* m, CI2Matrix* a, CI2Matrix* b, CI2Matrix* c) override
    {
        // Only D012 itself takes the D012 sequence; D001 and D008 follow that of D001.
        if constexpr (std::is_same_v<Basis, BMFarbinterpolationD012>)
            return this->template LaufD012<Zellweise>(r, m, a, b, c);
        else
            return this->template LaufD001<Zellweise>(r, m, a, b, c);
    }
};

// D013's method and its heirs with cell kernels of their own (the same
// ones), so that every cell of the tone steps takes the cell path.
template <class Basis> struct PaarZellweise : Basis {
    // Declares a template of the same name in the derived class and passes the work on, so the
    // results stay those of Basis while the kernel no longer counts as the one with a block form.
    template <class K> void TonHypothesen(std::ptrdiff_t q, std::ptrdiff_t p, bool blau)
    {
        Basis::template TonHypothesen<K>(q, p, blau);
    }
    template <class K> void TonEndgueltig(std::ptrdiff_t p, bool blau) { Basis::template TonEndgueltig<K>(p, blau); }
    int Farbinterpolation(CBereich_Offset* r, CI2Matrix* m, CI2Matrix* a, CI2Matrix* b, CI2Matrix* c) override
    {
        // Uses the sequence of D012 without a choice, so this helper fits D013 and its heirs but
        // not D001 or D008.
        return this->template LaufD012<PaarZellweise>(r, m, a, b, c);
    }
};

}  // namespace

TEST(BMFarbinterpolationDLauf, ToneStepsInBlocksMatchTheCellKernels)
{
    // 14-bit scenes and noise, full 16-bit noise (residual-weighted means
    // with large residuals, clamped estimates), few values with 0 among
    // them (equal and zero greens, empty sums), under the 14- and 16-bit
    // limits, a raised floor and a floor below 0 (where blocks must leave
    // the work to the cells), with offsets 1 and a large one.
    const fixtures::ColourScene szene = fixtures::MakeColourScene(70, 90);
    // Describes one input with its limits and offset; the limits are set on the object directly,
    // not through the parameter record.
    struct Fall {
        const char* name;
        std::vector<uint16_t> m;
        int gwMin, gwMax, versatz;
    };
    std::vector<uint16_t> wenige = fixtures::Random(70, 90, 5, 3);
    for (uint16_t& v : wenige)
        v = uint16_t(v * 4000);
    const std::vector<Fall> faelle = {
        {"scene", fixtures::BayerMosaic(szene, 2), 1, 0x3fff, 1},
        {"noise14", fixtures::Random(70, 90, 11), 1, 0x3fff, 1},
        {"noise16", fixtures::Random(70, 90, 12, 0xffff), 1, 0xffff, 1},
        {"noise16 offset", fixtures::Random(70, 90, 13, 0xffff), 1, 0xffff, 100000},
        {"few", wenige, 1, 0x3fff, 7},
        {"floor", fixtures::Random(70, 90, 14), 2000, 0x3000, 1},
        {"negative floor", fixtures::Random(70, 90, 15), -50, 0x3fff, 1},
    };
    using Paar = std::pair<std::function<std::unique_ptr<BMFarbinterpolationD001>()>,
                           std::function<std::unique_ptr<BMFarbinterpolationD001>()>>;
    // The first factory of a pair makes the class as it is, with blocks; the second makes its
    // cell-by-cell twin.
    const std::pair<const char*, Paar> klassen[] = {
        {"D001", {[] { return std::make_unique<BMFarbinterpolationD001>(); },
                  [] { return std::make_unique<Zellweise<BMFarbinterpolationD001>>(); }}},
        {"D008", {[] { return std::make_unique<BMFarbinterpolationD008>(); },
                  [] { return std::make_unique<Zellweise<BMFarbinterpolationD008>>(); }}},
        {"D012", {[] { return std::make_unique<BMFarbinterpolationD012>(); },
                  [] { return std::make_unique<Zellweise<BMFarbinterpolationD012>>(); }}},
        {"D013", {[] { return std::make_unique<BMFarbinterpolationD013>(); },
                  [] { return std::make_unique<PaarZellweise<BMFarbinterpolationD013>>(); }}},
        {"D019", {[] { return std::make_unique<BMFarbinterpolationD019>(); },
                  [] { return std::make_unique<PaarZellweise<BMFarbinterpolationD019>>(); }}},
    };
    for (const auto& [klasse, neu] : klassen)
        for (const Fall& f : faelle)
            for (int phase : {0, 3}) {
                Image m(70, 90);
                m.samples = f.m;
                std::vector<uint16_t> e[2][3];
                // Round 0 uses the blocks, round 1 the cells. Both get a new object and a new Lauf
                // on the same mosaic with planes of 0, so that only the way of working differs.
                for (int art = 0; art < 2; ++art) {
                    auto o = art ? neu.second() : neu.first();
                    Parameter(*o, 2, f.versatz);
                    // The limits have to be in place before the run, since they also decide
                    // whether blocks may be used at all.
                    o->GwMin = f.gwMin;
                    o->GwMax = f.gwMax;
                    Lauf l(m, phase);
                    ASSERT_EQ(l.Run(*o), 0);
                    for (int p = 0; p < 3; ++p)
                        e[art][p] = l.e[p].samples;
                }
                // The comparison includes the margin, because blocks and cells must leave
                // identical bytes there as well.
                for (int p = 0; p < 3; ++p)
                    EXPECT_EQ(e[0][p], e[1][p]) << klasse << " " << f.name << " phase " << phase << " plane " << p;
            }
}

#if defined(__SSE2__)
TEST(BMFarbinterpolationDLauf, ColourValueLanesMatchThePixelKernel)
{
    struct Offen : BMFarbinterpolationD001 {
        using BMFarbinterpolationD001::FarbBerechnungVier;
    };
    // Tones up to the full scale (their sum beyond it, and exactly one tone
    // at full scale, where the share is an exact multiple), any green,
    // under the 14- and 16-bit limits, a raised floor and a huge ceiling.
    uint32_t zustand = 77;
    Offen o;
    for (const auto& [lo, hi] : {std::pair{1, 0x3fff}, std::pair{1, 0xffff}, std::pair{900, 0x2000},
                                 std::pair{0, 0x40000000}}) {
        o.GwMin = lo;
        o.GwMax = hi;
        // No run happens here to set this member, so it is derived by hand. The cap keeps the
        // product within an int: 2 * 0x3fffffff is 0x7ffffffe, while doubling 0x40000000 would
        // overflow.
        o.intensitaetsGrenze = 2 * std::min(hi, 0x3fffffff);
        for (int runde = 0; runde < 20000; ++runde) {
            uint16_t c1[4], g[4], c3[4];
            for (int i = 0; i < 4; ++i) {
                const uint32_t z = fixtures::Next(zustand), y = fixtures::Next(zustand);
                // Chooses the mixture: 0 is one tone at full scale beside 0, 1 two independent
                // tones whose sum may pass the scale, 2 and 3 tones whose sum stays below it, and
                // 3 also brings a full 16-bit green.
                const int art = int(y % 4);
                c1[i] = uint16_t(art == 0 ? 0x7fff : z % 0x8000);
                // c1 is at most 0x7fff, so the divisor 0x8000 - c1 is at least 1 and the remainder
                // is defined.
                c3[i] = uint16_t(art == 0 ? 0 : art == 1 ? (z >> 16) % 0x8000 : (z >> 16) % (0x8000 - c1[i]));
                g[i] = uint16_t(art == 3 ? y >> 16 : (y >> 16) % 0x4000);
            }
            // Both kernels replace the tones in place, so the scalar one works on copies while the
            // lanes take the originals.
            uint16_t e1[4], e3[4];
            std::copy(c1, c1 + 4, e1);
            std::copy(c3, c3 + 4, e3);
            for (int i = 0; i < 4; ++i)
                o.FarbBerechnungPixel(e1 + i, g + i, e3 + i);
            o.FarbBerechnungVier(c1, g, c3);
            for (int i = 0; i < 4; ++i) {
                ASSERT_EQ(c1[i], e1[i]) << "limits " << lo << " " << hi << " lane " << i;
                ASSERT_EQ(c3[i], e3[i]) << "limits " << lo << " " << hi << " lane " << i;
            }
        }
    }
}
#endif

TEST(BMFarbinterpolationDLauf, ColourDifferenceAdaptationAndAdditionRowsMatchTheKernels)
{
    // Opens the two plane pointers that a run would otherwise set, so the row forms can be called
    // on their own.
    struct Offen : BMFarbinterpolationD030 {
        using BMFarbinterpolationD030::p2;
        using BMFarbinterpolationD030::quelle;
    };
    // 14-bit and full 16-bit samples and few values (flat lines); the
    // addition also with limits beyond 16 bits and below 0.
    const int breite = 40, hoehe = 5;
    uint32_t zustand = 99;
    for (int art = 0; art < 3; ++art)
        for (int n = 1; n <= 16; ++n) {
            // z is the target of the adaptation; its fill of 7 must survive wherever no result
            // belongs.
            Image m(hoehe, breite), g(hoehe, breite), z(hoehe, breite, 7);
            for (std::size_t i = 0; i < m.samples.size(); ++i) {
                const uint32_t a = fixtures::Next(zustand), b = fixtures::Next(zustand);
                m.samples[i] = uint16_t(art == 0 ? a % 16384 : art == 1 ? a & 0xffff : 900 + a % 3);
                g.samples[i] = uint16_t(art == 0 ? b % 16384 : art == 1 ? b & 0xffff : 900 + b % 2);
            }
            Offen o;
            // The row forms take positions, not pointers, for the planes they read, so mosaic,
            // green plane and both row lengths must be in the object first.
            o.quelle = m.samples.data();
            o.p2 = g.samples.data();
            o.bildSpalten = o.ebeneSpalten = breite;
            Image erwartet = z;
            // The difference of the site at column 3 + 2j is stored one column to its right, at 4
            // + 2j, the place from which the curvature reduction test above reads its input.
            for (int j = 0; j < n; ++j)
                erwartet.at(2, 4 + 2 * j) =
                    uint16_t(o.FarbDifferenzAnpassung(&m.at(2, 3 + 2 * j), &g.at(2, 3 + 2 * j), breite, breite));
            // Both positions are 2 * breite + 3, row 2 and column 3, because mosaic and planes
            // have the same row length here.
            o.AnpassungZeile(z.samples.data(), 2 * breite + 3, 2 * breite + 3, n);
            ASSERT_EQ(z.samples, erwartet.samples) << "adaptation, kind " << art << " sites " << n;
            for (int gw : {0x3fff, 0xffff, 0x1ffff, -3}) {
                o.GwMax = gw;
                // The mosaic samples serve as encoded differences here; any 16-bit value is a
                // valid input to the addition.
                Image c = m, c2 = m;
                // The addition covers neighbouring columns and not every second one, hence 2n
                // samples for n sites; with n = 16 they end at column 34 of 40.
                for (int i = 0; i < 2 * n; ++i)
                    o.FarbAddition(&c2.at(2, 3 + i), &g.at(2, 3 + i));
                o.AdditionZeile(c.samples.data(), 2 * breite + 3, 2 * n);
                ASSERT_EQ(c.samples, c2.samples) << "addition, kind " << art << " samples " << 2 * n << " GwMax " << gw;
            }
        }
}
