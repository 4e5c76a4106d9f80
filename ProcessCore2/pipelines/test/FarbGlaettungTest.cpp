/*
 * The tests drive a colour smoothing with three input and three output planes through its base
 * class and two derived classes. The base result comes from a fixed chain of steps; the derived
 * classes add smoothing passes to it, whose number can be set by parameter. Bilder holds the six
 * planes and runs an object either into separate outputs or over its own inputs. Beyond the
 * colours, the tests check the step count, the time table, abort through a progress monitor,
 * refusal of unequal images and equal results for different thread counts.
 */
#include "FarbGlaettung000.h"
#include "SyntheticFrames.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

using testsupport::Image;

namespace {

// Three input and three output planes of one size.
struct Bilder {
    // Indices 0 to 2 are the red, green and blue inputs, 3 to 5 the matching outputs, so output k
    // + 3 belongs to input k.
    std::array<Image, 6> e;
    // Views onto the samples of e, in the same order. Tests alter a view's size to simulate a
    // wrong image without touching the samples.
    std::array<CI2Matrix, 6> v;

    Bilder(int rows, int columns, int r, int g, int b)
    {
        const int werte[6] = {r, g, b, 0, 0, 0};
        for (int k = 0; k < 6; ++k) {
            e[k] = Image(rows, columns, uint16_t(werte[k]));
            v[k] = e[k].view();
        }
    }
    // The scene's planes are copied, so several objects can be built from one scene and an
    // in-place run leaves it intact. The outputs keep the Image default until a run writes them.
    explicit Bilder(const fixtures::ColourScene& s)
    {
        for (int k = 0; k < 6; ++k) {
            e[k] = Image(s.rows, s.columns);
            if (k < 3)
                e[k].samples = s.planes[k];
            v[k] = e[k].view();
        }
    }
    int Lauf(FarbGlaettung000& o) { return o.Farbglaettung(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5]); }
    // Outputs written over the inputs.
    int LaufAnOrt(FarbGlaettung000& o) { return o.Farbglaettung(&v[0], &v[1], &v[2], &v[0], &v[1], &v[2]); }
    // Joins the three output planes into one vector, so two runs compare in a single step. After
    // LaufAnOrt the result lies in planes 0 to 2 and does not appear here.
    std::vector<uint16_t> Ausgabe() const
    {
        std::vector<uint16_t> r;
        for (int k = 3; k < 6; ++k)
            r.insert(r.end(), e[k].samples.begin(), e[k].samples.end());
        return r;
    }
};

// 0 is the base class, 1 and 2 are the derived ones; any other number also gives FarbGlaettung002.
std::unique_ptr<FarbGlaettung000> Objekt(int art)
{
    if (art == 0)
        return std::make_unique<FarbGlaettung000>();
    if (art == 1)
        return std::make_unique<FarbGlaettung001>();
    return std::make_unique<FarbGlaettung002>();
}

// A noisy colour picture: the scene with colour noise that the smoothing
// has something to remove from.
fixtures::ColourScene VerrauschteSzene(int rows, int columns)
{
    fixtures::ColourScene s = fixtures::MakeColourScene(rows, columns);
    for (int k = 0; k < 3; ++k) {
        // Each channel has its own seed, 11 to 13. The same noise in all three would change mainly
        // brightness, not colour.
        const std::vector<uint16_t> n = fixtures::Noisy(rows, columns, 600, 600, 11u + k, 0x3fff);
        // The sum is formed as int and cut to 16383, so bright samples neither wrap nor leave the
        // 14-bit range.
        for (std::size_t i = 0; i < n.size(); ++i)
            s.planes[k][i] = uint16_t(std::min(0x3fff, s.planes[k][i] + n[i]));
    }
    return s;
}

} // namespace

TEST(FarbGlaettung, UniformColoursKeepOrLoseOnlyTheDivisionRemainder)
{
    struct Fall {
        int r, g, b;
        // The expected output. Grey loses 1 in red and blue at 1000 and 2 at 16383, while green
        // comes back exactly; the coloured case and black have no loss.
        int er, eg, eb;
    } faelle[] = {
        {1000, 1000, 1000, 999, 1000, 999},
        {16383, 16383, 16383, 16381, 16383, 16381},
        {1000, 2000, 500, 1000, 2000, 500},
        {0, 0, 0, 0, 0, 0},
    };
    for (int art = 0; art < 3; ++art) {
        for (const Fall& f : faelle) {
            SCOPED_TRACE(testing::Message() << "class " << art << " colour " << f.r << " " << f.g << " " << f.b);
            Bilder b(20, 24, f.r, f.g, f.b);
            auto o = Objekt(art);
            ASSERT_EQ(b.Lauf(*o), 0);
            // Every pixel, the borders and the column next to the area included.
            EXPECT_EQ(b.e[3].samples, std::vector<uint16_t>(20 * 24, uint16_t(f.er)));
            EXPECT_EQ(b.e[4].samples, std::vector<uint16_t>(20 * 24, uint16_t(f.eg)));
            EXPECT_EQ(b.e[5].samples, std::vector<uint16_t>(20 * 24, uint16_t(f.eb)));
        }
    }
}

TEST(FarbGlaettung, NoPassesGiveTheBaseResult)
{
    const fixtures::ColourScene s = VerrauschteSzene(64, 72);
    Bilder a(s), b(s);
    FarbGlaettung000 basis;
    FarbGlaettung001 ohne;
    // Index 4 holds the number of passes. With 0 the derived class must fall back to the base
    // chain, bit for bit.
    const int prm[7] = {0, 0, 0, 0, 0, 0, 100};
    EXPECT_EQ(1, ohne.SetzeParameter(prm, nullptr));
    ASSERT_EQ(a.Lauf(basis), 0);
    ASSERT_EQ(b.Lauf(ohne), 0);
    EXPECT_EQ(a.Ausgabe(), b.Ausgabe());
}

TEST(FarbGlaettung, PassesPullADiagonalOutlierTowardItsNeighbours)
{
    // A grey field with one reddish pixel of the first half.
    Bilder basis(24, 24, 4000, 4000, 4000), glatt(24, 24, 4000, 4000, 4000);
    // The views share these samples, so the outlier set here is what the run reads.
    for (Bilder* b : {&basis, &glatt})
        b->e[0].at(12, 12) = 6000;
    FarbGlaettung000 ohne;
    FarbGlaettung001 mit;
    ASSERT_EQ(basis.Lauf(ohne), 0);
    ASSERT_EQ(glatt.Lauf(mit), 0);
    // The base class must keep most of the outlier, otherwise the drop below 4100 could not be
    // credited to the passes. Green is 4000 throughout and must not be drawn in.
    EXPECT_GT(basis.e[3].at(12, 12), 5000);
    EXPECT_LT(glatt.e[3].at(12, 12), 4100);
    EXPECT_EQ(glatt.e[4].at(12, 12), 4000);
}

TEST(FarbGlaettung, OutputsOverTheInputsGiveTheSameColours)
{
    const fixtures::ColourScene s = VerrauschteSzene(48, 56);
    for (int art = 0; art < 3; ++art) {
        SCOPED_TRACE(art);
        Bilder getrennt(s), anOrt(s);
        auto o = Objekt(art);
        // One object does both runs, so the second also shows that nothing left over from the
        // first alters the result.
        ASSERT_EQ(getrennt.Lauf(*o), 0);
        ASSERT_EQ(anOrt.LaufAnOrt(*o), 0);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(anOrt.e[k].samples, getrennt.e[k + 3].samples) << "plane " << k;
    }
}

TEST(FarbGlaettung, ParametersClampedAndStepsCounted)
{
    FarbGlaettung001 o;
    EXPECT_EQ(o.AnzahlSchritte(), 8);
    // 25 passes are cut to 10 and -3 at index 6 is raised to 0.
    int iw[7] = {0, 0, 0, 0, 25, 0, -3};
    EXPECT_EQ(o.SetzeParameter(iw, nullptr), 1);
    int aus[7] = {-1, -1, -1, -1, -1, -1, -1};
    EXPECT_EQ(1, o.HoleParameter(aus, nullptr));
    EXPECT_EQ(aus[4], 10);
    EXPECT_EQ(aus[6], 0);
    // Index 5 is not written by HoleParameter, so the preset -1 stays.
    EXPECT_EQ(aus[5], -1);
    // Each pass adds two steps to the base chain of four: 4 + 2 * 10 = 24. The initial 8
    // corresponds to two passes.
    EXPECT_EQ(o.AnzahlSchritte(), 24);
    FarbGlaettung000 basis;
    EXPECT_EQ(1, basis.SetzeParameter(iw, nullptr));
    // The base class accepts the same parameters but has no passes to count.
    EXPECT_EQ(basis.AnzahlSchritte(), 4);
}

TEST(FarbGlaettung, TwoPassRunLogsEveryStep)
{
    Bilder b(480, 640, 3000, 4000, 2000);
    FarbGlaettung002 o;
    ASSERT_EQ(b.Lauf(o), 0);
    // After the start entry come 4 + 2 * 2 = 8 steps. Marking and iteration alternate once per
    // pass, between the hue calculation and the copy, and the ids number the entries from 0
    // without gaps.
    const std::vector<std::string> erwartet = {
        "Start Glaettung : 480 640 0 0 ",       "FarbtonBerechnung  : 480 640 0 0 ",
        "GlaettungsMarkierung  : 480 640 0 0 ", "GlaettungsIteration  : 480 640 0 0 ",
        "GlaettungsMarkierung  : 480 640 0 0 ", "GlaettungsIteration  : 480 640 0 0 ",
        "SchnelleBildCopy  : 480 640 0 0 ",     "FarbtonInterpolation  : 480 640 0 0 ",
        "FarbBerechnung  : 480 640 0 0 "};
    EXPECT_EQ(testsupport::Labels(*o.TimeTable()), erwartet);
    EXPECT_EQ(testsupport::Ids(*o.TimeTable()), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(FarbGlaettung, AbortReturnsTheMonitorsCode)
{
    AblaufUeberwachung monitor;
    monitor.gesamt = 8;
    // With an interval of 1 each step is reported, so the third report can stop the run. Its code
    // 5 must come back as the return value, different from the 1 used for refused images.
    monitor.meldeIntervall = 1;
    testsupport::ProgressRecorder recorder;
    recorder.abortAt = 3;
    recorder.Attach(monitor, 5);
    Bilder b(40, 40, 3000, 4000, 2000);
    FarbGlaettung001 o;
    EXPECT_EQ(1, o.SetzeUeberwachung(&monitor));
    EXPECT_EQ(b.Lauf(o), 5);
    EXPECT_EQ(recorder.calls.size(), 3u);
    EXPECT_EQ(o.TimeTable()->Size(), 4);
}

TEST(FarbGlaettung, ImagesOfUnequalSizeRefused)
{
    for (int welches = 0; welches < 6; ++welches) {
        Bilder b(20, 20, 3000, 4000, 2000);
        for (int k = 3; k < 6; ++k)
            std::fill(b.e[k].samples.begin(), b.e[k].samples.end(), 7);
        // Each of the six views is made one column too narrow in turn. The outputs were filled
        // with 7 beforehand, so a refusal after partial writing would show.
        b.v[welches].columns = 19;
        FarbGlaettung002 o;
        EXPECT_EQ(b.Lauf(o), 1) << welches;
        for (int k = 3; k < 6; ++k)
            EXPECT_EQ(b.e[k].samples, std::vector<uint16_t>(400, 7));
    }
    Bilder b(20, 20, 3000, 4000, 2000);
    FarbGlaettung000 o;
    EXPECT_EQ(o.Farbglaettung(&b.v[0], nullptr, &b.v[2], &b.v[3], &b.v[4], &b.v[5]), 1);
}

TEST(FarbGlaettung, SameBytesForOneAndFourThreads)
{
    const fixtures::ColourScene s = VerrauschteSzene(300, 220);
    for (int art = 1; art < 3; ++art) {
        auto lauf = [&](int threads) {
            const int vorher = omp_get_max_threads();
            omp_set_num_threads(threads);
            Bilder b(s);
            auto o = Objekt(art);
            // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot stand
            // in a lambda that returns the output.
            EXPECT_EQ(b.Lauf(*o), 0);
            omp_set_num_threads(vorher);
            return b.Ausgabe();
        };
        EXPECT_EQ(lauf(1), lauf(4)) << art;
    }
}
