#include "BMFarbinterpolationD013.h"
#include "FarbinterpolationBaender.h"
#include "SyntheticFrames.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using testsupport::Image;

namespace {

struct Klasse {
    const char* name;
    std::function<std::unique_ptr<BMFarbinterpolationD001>()> neu;
};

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

void Parameter(BMFarbinterpolationD000& o, int n, int k = 1, int schwelle = 100)
{
    const int rec[8] = {0, 0, 0, 0, n, k, schwelle, 0};
    o.SetzeParameter(rec, nullptr);
}

// A mosaic, three planes of its size and the whole-image region.
struct Lauf {
    Image mosaik;
    Image e[3];
    CI2Matrix m, v[3];
    CBereich_Offset b;

    Lauf(Image mosaic, int phase, uint16_t fill = 0) : mosaik(std::move(mosaic))
    {
        m = mosaik.view();
        for (int k = 0; k < 3; ++k) {
            e[k] = Image(mosaik.rows, mosaik.columns, fill);
            v[k] = e[k].view();
        }
        b.InitMitOffset(0, 0, mosaik.columns - 1, mosaik.rows - 1, phase);
    }
    int Run(BMFarbinterpolationD000& o) { return o.Farbinterpolation(&b, &m, &v[0], &v[1], &v[2]); }
    const uint16_t* const* Ebenen() const
    {
        static thread_local const uint16_t* p[3];
        for (int k = 0; k < 3; ++k)
            p[k] = e[k].samples.data();
        return p;
    }
};

Image SzenenMosaik(const fixtures::ColourScene& s, int phase)
{
    Image m(s.rows, s.columns);
    m.samples = fixtures::BayerMosaic(s, phase);
    return m;
}

std::vector<std::string> Praefixe(const CTimeTable& log)
{
    std::vector<std::string> out;
    for (const std::string& l : testsupport::Labels(log))
        out.push_back(l.substr(0, l.find("...") == std::string::npos ? l.find(" :") : l.find("...") + 3));
    return out;
}

}  // namespace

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
    struct Fall {
        int klasse, n;
        const std::vector<std::string>* anfang;
    } faelle[] = {{0, 0, &d001}, {0, 3, &d001}, {2, 1, &d001}, {3, 2, &d012}, {4, 0, &d012}, {4, 2, &d012}};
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
        EXPECT_EQ(testsupport::Ids(o->Zeiten()).back(), int(erwartet.size()) - 1);
        const auto labels = testsupport::Labels(o->Zeiten());
        EXPECT_EQ(labels[2], "FarbtonAufRotBerechnung... KntAnz 0 ExtAnz 0 : 64 64 0 0 ");
        if (f.n > 0 && f.klasse == 4) {
            EXPECT_EQ(labels[7], "FarbtonGlaettung... Anz0 0 Anz1 0  : 64 64 0 0 ");
        }
        EXPECT_FALSE(o->w1->data || o->w2->data || o->w3->data);
    }
}

TEST(BMFarbinterpolationDLauf, FlatGreyComesBackInAllPlanes)
{
    for (const Klasse& k : Klassen())
        for (int phase = 0; phase < 4; ++phase) {
            SCOPED_TRACE(testing::Message() << k.name << " phase " << phase);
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
        mon.meldeIntervall = 1;
        o->SetzeUeberwachung(&mon);
        mon.gesamt = o->SetzeBereichUndBild(&l.b, &l.m);
        ASSERT_EQ(l.Run(*o), 0);
        EXPECT_NEAR(mon.position, mon.gesamt - 1, 1);
        ASSERT_FALSE(rec.calls.empty());
    }
}

TEST(BMFarbinterpolationDLauf, OffsetBelowOneRunsAsOne)
{
    const fixtures::ColourScene s = fixtures::MakeColourScene(64, 64);
    Lauf a(SzenenMosaik(s, 0), 0), b(SzenenMosaik(s, 0), 0);
    BMFarbinterpolationD001 o;
    Parameter(o, 2, 1);
    ASSERT_EQ(a.Run(o), 0);
    Parameter(o, 2, -3);
    ASSERT_EQ(b.Run(o), 0);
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
        const int eintraege = o->Zeiten().Size();
        Image klein(64, 62), anders(64, 66);
        CI2Matrix kv = klein.view(), av = anders.view();
        // Planes of one size but narrower than the region, and planes of
        // different sizes.
        EXPECT_EQ(o->Farbinterpolation(&l.b, &l.m, &kv, &kv, &kv), 1);
        EXPECT_EQ(o->Farbinterpolation(&l.b, &l.m, &l.v[0], &av, &l.v[2]), 1);
        EXPECT_EQ(o->Farbinterpolation(&l.b, &l.m, &l.v[0], &l.v[1], nullptr), 1);
        CI2Matrix leer{64, 64, nullptr};
        EXPECT_EQ(o->Farbinterpolation(&l.b, &leer, &l.v[0], &l.v[1], &l.v[2]), 1);
        EXPECT_EQ(o->Zeiten().Size(), eintraege);
        // Scratch planes that cannot be allocated: 2, nothing held.
        CBereich_Offset einzeln;
        einzeln.InitMitOffset(0, 0, 1, 1, 0);
        CI2Matrix riesig{1 << 20, 1 << 20, l.e[0].samples.data()};
        EXPECT_EQ(o->Farbinterpolation(&einzeln, &l.m, &riesig, &riesig, &riesig), 2);
        EXPECT_FALSE(o->w1->data || o->w2->data || o->w3->data);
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
        rec.abortAt = 18 + 16 + 14 + 2;
        rec.Attach(mon, 77);
        o->SetzeUeberwachung(&mon);
        int code = 0;
        try {
            l.Run(*o);
        } catch (int c) {
            code = c;
        }
        EXPECT_EQ(code, 77);
        EXPECT_EQ(o->Zeiten().Size(), 4);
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
    int gleich = 0, anders = 0;
    for (int y = r; y < 96 - r; ++y)
        for (int x = r; x < 96 - r; ++x)
            if ((x + y) % 2 == 1)
                (l.e[1].at(y, x) == l.mosaik.at(y, x) ? gleich : anders) += 1;
    // On the smooth parts both estimates meet the sample; at the edges and
    // wedges they do not.
    EXPECT_GT(anders, 0);
    EXPECT_GT(gleich, 0);
}

TEST(BMFarbinterpolationDLauf, SceneQualityNeedsTheRightPhase)
{
    const fixtures::ColourScene s = fixtures::MakeColourScene(192, 192);
    for (const Klasse& k : Klassen())
        for (int phase : {0, 3}) {
            auto o = k.neu();
            const int r = o->GesamtRand() + 2;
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
    for (int klasse : {0, 3, 4}) {
        const Klasse& k = Klassen()[std::size_t(klasse)];
        SCOPED_TRACE(k.name);
        // D013's smoothing keeps its area, so what lies outside that area
        // reaches two sites further in per pass, and the tone interpolation
        // three more: beyond its margin, a band needs that much more view to
        // match the whole frame.
        const int rand = k.neu()->GesamtRand() + (klasse == 4 ? 2 * 2 + 4 : 0);
        Lauf ganz(m, 1);
        {
            auto o = k.neu();
            ASSERT_EQ(ganz.Run(*o), 0);
        }
        std::vector<uint16_t> ergebnis[2][3];
        for (int t = 0; t < 2; ++t) {
            omp_set_num_threads(t == 0 ? 1 : 4);
            Lauf b(m, 1);
            CI2Matrix* ebenen[3] = {&b.v[0], &b.v[1], &b.v[2]};
            // Only the ring that the class reads before writing is zeroed, so
            // each band also starts on what the thread's band before left.
            const int status = FarbinterpolationBaender{rand, 32, rand}.Run(
                b.m, 1, 0, ebenen, [&](CBereich_Offset& r, CI2Matrix& mm, CI2Matrix* const e[3]) {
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
            int abweichend = 0;
            for (int y = rand; y < 300 - rand; ++y)
                for (int x = rand; x < 160 - rand; ++x)
                    abweichend += ergebnis[0][p][std::size_t(y) * 160 + std::size_t(x)] != ganz.e[p].at(y, x);
            EXPECT_EQ(abweichend, 0) << "plane " << p;
        }
    }
}
