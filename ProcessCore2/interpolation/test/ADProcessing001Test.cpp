#include "ADProcessing001.h"

#include "CBereich.h"
#include "CI2Matrix.h"
#include "SyntheticFrames.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <vector>

using testsupport::Image;

namespace {

// Plain-function callbacks cannot capture, so the recorder lives here.
std::vector<std::pair<uint32_t, uint32_t>> g_calls;
int g_abortAt = -1;

int Record(uint32_t position, uint32_t total)
{
    g_calls.emplace_back(position, total);
    return int(g_calls.size()) - 1 == g_abortAt ? 1 : 0;
}

void ResetRecorder(int abortAt = -1)
{
    g_calls.clear();
    g_abortAt = abortAt;
}

struct Mode {
    const char* name;
    int precision;
    int useTables;
    int separateGreens;
};

const Mode kModes[] = {
    {"float merged", 1, 0, 0}, {"float separate", 1, 0, 1}, {"fixed merged", 0, 0, 0},
    {"fixed separate", 0, 0, 1}, {"table merged", 0, 1, 0}, {"table separate", 0, 1, 1},
};

ADProcessing001 With(const Mode& m)
{
    ADProcessing001 f;
    f.precision = m.precision;
    f.useTables = m.useTables;
    f.separateGreens = m.separateGreens;
    return f;
}

DiffusionPlane Plane(int w, int h, uint16_t value)
{
    DiffusionPlane p;
    p.Create(w, h, w, true);
    for (auto& s : p.samples)
        s = value;
    p.ToValues();
    return p;
}

} // namespace

TEST(ADProcessing001, DefaultsAndParameterRecords)
{
    ADProcessing001 f;
    EXPECT_EQ(f.iterations, 8);
    EXPECT_DOUBLE_EQ(f.step, 0.22);
    EXPECT_DOUBLE_EQ(f.threshold, 12.0);
    EXPECT_EQ(f.precision, 1);
    EXPECT_EQ(f.greenLayout, 0);
    EXPECT_EQ(f.distance, 2);
    EXPECT_EQ(f.reservedFlag, 1);
    EXPECT_EQ(f.reservedValue, 1);
    EXPECT_EQ(f.useTables, 0);
    EXPECT_EQ(f.separateGreens, 0);
    EXPECT_EQ(f.maxValue, 16383);
    EXPECT_EQ(f.AnzahlSchritte(), 24);

    int ints[30] = {};
    double doubles[6] = {};
    for (int i = 21; i <= 26; ++i)
        ints[i] = i * 10;
    doubles[3] = 0.5;
    doubles[4] = 7.0;
    EXPECT_EQ(f.SetParameter(ints, doubles), 0);
    EXPECT_EQ(f.iterations, 210);
    EXPECT_EQ(f.precision, 220);
    EXPECT_EQ(f.distance, 230);
    EXPECT_EQ(f.reservedValue, 240);
    EXPECT_EQ(f.useTables, 250);
    EXPECT_EQ(f.separateGreens, 260);
    EXPECT_EQ(f.step, 0.5);
    EXPECT_EQ(f.threshold, 7.0);
    int back[30] = {};
    double backD[6] = {};
    EXPECT_EQ(f.GetParameter(back, backD), 0);
    for (int i = 21; i <= 26; ++i)
        EXPECT_EQ(back[i], i * 10);
    EXPECT_EQ(back[20], 0);
    EXPECT_EQ(back[27], 0);
    EXPECT_EQ(backD[3], 0.5);
    EXPECT_EQ(backD[4], 7.0);

    for (int phase = 0; phase < 4; ++phase) {
        CBereich_Offset b;
        EXPECT_EQ(1, b.InitMitOffset(0, 0, 10, 10, phase));
        EXPECT_EQ(f.SetPhaseUndGwMax(&b, 4095), 0);
        EXPECT_EQ(f.greenLayout, (phase == 1 || phase == 2) ? 1 : 0) << phase;
        EXPECT_EQ(f.maxValue, 4095);
    }
}

TEST(ADProcessing001, FlatImagesStayFlatInEveryMode)
{
    for (const Mode& m : kModes) {
        for (int layout = 0; layout < 2; ++layout) {
            ADProcessing001 f = With(m);
            f.greenLayout = layout;
            Image img = testsupport::Flat(20, 24, 3000);
            CI2Matrix v = img.view();
            ASSERT_EQ(f.ProcessBayer(&v, nullptr), 0) << m.name;
            for (uint16_t s : img.samples)
                ASSERT_EQ(s, 3000) << m.name << " layout " << layout;
        }
        ADProcessing001 f = With(m);
        Image a = testsupport::Flat(9, 11, 100), b = testsupport::Flat(9, 11, 200), c = testsupport::Flat(9, 11, 16383);
        CI2Matrix va = a.view(), vb = b.view(), vc = c.view();
        ASSERT_EQ(f.ProcessPlanes(&va, &vb, &vc, nullptr), 0) << m.name;
        for (std::size_t i = 0; i < a.samples.size(); ++i) {
            ASSERT_EQ(a.samples[i], 100) << m.name;
            ASSERT_EQ(b.samples[i], 200) << m.name;
            ASSERT_EQ(c.samples[i], 16383) << m.name;
        }
    }
}

// The wide step moves the centre linearly below the limit T / (2c) and by a
// fixed T beyond it; fixed point drops what lies beyond.
TEST(ADProcessing001, WideStepLimitsPerPrecision)
{
    struct Case {
        int precision;
        int diff;
        int neighbours; // axial neighbours at distance 3 carrying the difference
        double expected;
    } cases[] = {
        {1, 2, 1, 100.22}, {1, 3, 1, 101.32}, {1, -3, 1, 98.68}, {1, 2, 4, 100.88},
        {0, 2, 4, 101}, // (28 * 8 + 128) >> 8
        {0, 3, 4, 100}, // 9 > E = 4: nothing
        {0, -2, 4, 99},
    };
    for (const Case& k : cases) {
        ADProcessing001 f;
        f.precision = k.precision;
        DiffusionPlane src = Plane(9, 9, 100), dst = Plane(9, 9, 0);
        const int at[4][2] = {{4, 7}, {4, 1}, {1, 4}, {7, 4}};
        for (int n = 0; n < k.neighbours; ++n) {
            src.samples[at[n][0] * 9 + at[n][1]] = uint16_t(100 + k.diff);
            src.values[at[n][0] * 9 + at[n][1]] = 100 + k.diff;
        }
        f.Apply(ADProcessing001::Kind::Wide, src, dst, 3, f.threshold);
        if (k.precision == 1)
            EXPECT_NEAR(dst.values[4 * 9 + 4], k.expected, 1e-12) << k.diff << " x" << k.neighbours;
        else
            EXPECT_EQ(dst.samples[4 * 9 + 4], k.expected) << k.diff << " x" << k.neighbours;
    }
}

TEST(ADProcessing001, ZeroIterationsOnlyClampToMaximum)
{
    ADProcessing001 f;
    f.iterations = 0;
    f.maxValue = 1000;
    std::vector<uint16_t> s = fixtures::Random(10, 12, 7, 2000);
    Image img(10, 12);
    img.samples = s;
    CI2Matrix v = img.view();
    ResetRecorder();
    ASSERT_EQ(f.ProcessBayer(&v, Record), 0);
    for (std::size_t i = 0; i < s.size(); ++i)
        ASSERT_EQ(img.samples[i], std::min<uint16_t>(s[i], 1000)) << i;
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0], std::make_pair(0u, 0u));
}

TEST(ADProcessing001, OddLastColumnAndRowUntouched)
{
    for (const Mode& m : kModes) {
        ADProcessing001 f = With(m);
        Image img(11, 13);
        // Small noise, since fixed point leaves differences beyond 2 alone.
        img.samples = fixtures::Noisy(11, 13, 2000, 2, 3, 0x3fff);
        const Image before = img;
        CI2Matrix v = img.view();
        ASSERT_EQ(f.ProcessBayer(&v, nullptr), 0);
        int changed = 0;
        for (int r = 0; r < 11; ++r)
            for (int c = 0; c < 13; ++c) {
                if (r == 10 || c == 12)
                    ASSERT_EQ(img.at(r, c), before.at(r, c)) << m.name << " " << r << "," << c;
                else
                    changed += img.at(r, c) != before.at(r, c);
            }
        EXPECT_GT(changed, 10) << m.name;
    }
}

// One green spike: the merged green plane's diagonal step must reach exactly
// the four greens diagonally next to it in the camera image, never the
// greens two pixels away along a row or column.
TEST(ADProcessing001, MergedGreensFollowTheDiagonalsOfTheMosaic)
{
    for (int phase = 0; phase < 4; ++phase) {
        const int layout = (phase == 1 || phase == 2) ? 1 : 0;
        ADProcessing001 f;
        f.iterations = 1;
        f.greenLayout = layout;
        Image img = testsupport::Flat(32, 32, 1000);
        // A green site near the middle: (16,16) is green on the diagonal
        // layout, (16,17) on the other.
        const int r = 16, c = layout == 1 ? 16 : 17;
        img.at(r, c) = 1040;
        CI2Matrix v = img.view();
        ASSERT_EQ(f.ProcessBayer(&v, nullptr), 0);
        for (int dr : {-1, 1})
            for (int dc : {-1, 1})
                EXPECT_GT(img.at(r + dr, c + dc), 1000) << phase << " " << dr << "," << dc;
        EXPECT_EQ(img.at(r, c + 2), 1000) << phase;
        EXPECT_EQ(img.at(r, c - 2), 1000) << phase;
        EXPECT_EQ(img.at(r + 2, c), 1000) << phase;
        EXPECT_EQ(img.at(r - 2, c), 1000) << phase;
        EXPECT_LT(img.at(r, c), 1040);
    }
}

TEST(ADProcessing001, ProgressCountsAndAbort)
{
    for (int separate = 0; separate < 2; ++separate) {
        ADProcessing001 f;
        f.iterations = 3;
        f.separateGreens = separate;
        Image img(16, 16);
        img.samples = fixtures::Noisy(16, 16, 2000, 300, 5, 0x3fff);
        CI2Matrix v = img.view();
        ResetRecorder();
        ASSERT_EQ(f.ProcessBayer(&v, Record), 0);
        const uint32_t total = separate ? 12 : 9;
        ASSERT_EQ(g_calls.size(), total + 1);
        EXPECT_EQ(g_calls[0], std::make_pair(0u, total));
        EXPECT_EQ(g_calls.back().second, total);
    }

    ADProcessing001 f;
    f.iterations = 3;
    Image img(16, 16);
    img.samples = fixtures::Noisy(16, 16, 2000, 300, 5, 0x3fff);
    const Image before = img;
    CI2Matrix v = img.view();
    ResetRecorder(2); // stops during the first colour plane
    int thrown = 0;
    try {
        static_cast<void>(f.ProcessBayer(&v, Record)); // throws
    } catch (int code) {
        thrown = code;
    }
    EXPECT_EQ(thrown, 1);
    EXPECT_EQ(img.samples, before.samples); // the plane in progress is not written back
}

TEST(ADProcessing001, RefusalsAndTinyImages)
{
    ADProcessing001 f;
    CI2Matrix none{};
    EXPECT_EQ(f.ProcessBayer(&none, nullptr), 1);
    EXPECT_EQ(f.ProcessBayer(nullptr, nullptr), 1);

    Image tiny(3, 5);
    tiny.samples = fixtures::Random(3, 5, 9);
    const Image before = tiny;
    CI2Matrix t = tiny.view();
    EXPECT_EQ(f.ProcessBayer(&t, nullptr), 0);
    EXPECT_EQ(tiny.samples, before.samples);

    Image a(8, 8, 5), b(8, 8, 5), c(8, 9, 5), one(1, 8, 5);
    CI2Matrix va = a.view(), vb = b.view(), vc = c.view(), vo = one.view();
    EXPECT_EQ(f.ProcessPlanes(&va, &vb, &vc, nullptr), 8);
    EXPECT_EQ(f.ProcessPlanes(&va, &vb, &none, nullptr), 1);
    CI2Matrix o2 = one.view(), o3 = one.view();
    EXPECT_EQ(f.ProcessPlanes(&vo, &o2, &o3, nullptr), 0);
}

// Entries hand-computed from the step, the threshold and the neighbour's
// distance; negative differences sit at their unsigned 16-bit index.
TEST(ADProcessing001, StepTablesSwitchToAFixedAmountBeyondTheLimit)
{
    ADProcessing001 f;
    ADProcessing001::StepTable diag;
    f.BuildStepTable(diag, 0.22, 12.0, 2, 1, 1.0); // distance sqrt 2: switch point 4
    ASSERT_EQ(diag.size(), 65536u);
    EXPECT_EQ(diag[0], 0);
    EXPECT_EQ(diag[4], 81560);
    EXPECT_EQ(diag[5], 122340);
    EXPECT_EQ(diag[65532], -81559); // -4: truncation toward zero
    EXPECT_EQ(diag[65531], -122339);
    EXPECT_EQ(diag[32767], 122340);
    EXPECT_EQ(diag[32768], -122339);

    ADProcessing001::StepTable wide(7, 99); // a wrong size is replaced
    f.BuildStepTable(wide, 0.22, 12.0, 0, 3, 2.0); // axial distance 6: switch point 1
    ASSERT_EQ(wide.size(), 131072u);
    EXPECT_EQ(wide[1], 2403);
    EXPECT_EQ(wide[2], 14418);
    EXPECT_EQ(wide[65536 + 1], 1699);
    EXPECT_EQ(wide[65536 + 65534], -10194);
}

TEST(ADProcessing001, BandsJoinBitExactOnAnyThreadCount)
{
    // Tall enough for large and small bands at 3 and 4 threads.
    const int rows = 521, cols = 120;
    const std::vector<uint16_t> noisy = fixtures::Noisy(rows, cols, 3000, 400, 21, 0x3fff);
    for (const Mode& m : kModes) {
        ADProcessing001 f = With(m);
        f.iterations = 3;
        f.greenLayout = 1;
        Image whole(rows, cols);
        whole.samples = noisy;
        CI2Matrix w = whole.view();
        ASSERT_EQ(f.ProcessBayer(&w, nullptr), 0);
        const int saved = omp_get_max_threads();
        for (int threads : {1, 3, 4}) {
            omp_set_num_threads(threads);
            Image banded(rows, cols);
            banded.samples = noisy;
            CI2Matrix b = banded.view();
            ASSERT_EQ(ADProcessBayerBands(f, &b), 0);
            std::size_t first = 0;
            while (first < noisy.size() && banded.samples[first] == whole.samples[first])
                ++first;
            EXPECT_EQ(first, noisy.size()) << m.name << " threads " << threads << " first difference at row "
                                           << first / cols << " column " << first % cols;
        }
        omp_set_num_threads(saved);
    }

    // No steps, samples above the maximum: 130 rows in bands of 64 leave a
    // last band of one row pair, which must be clamped like the rest.
    ADProcessing001 f;
    f.iterations = 0;
    f.maxValue = 9000;
    const std::vector<uint16_t> random = fixtures::Random(130, 40, 12, 0xffff);
    Image whole(130, 40), banded(130, 40);
    whole.samples = banded.samples = random;
    CI2Matrix w = whole.view(), b = banded.view();
    ASSERT_EQ(f.ProcessBayer(&w, nullptr), 0);
    const int saved = omp_get_max_threads();
    omp_set_num_threads(4);
    ASSERT_EQ(ADProcessBayerBands(f, &b), 0);
    omp_set_num_threads(saved);
    EXPECT_EQ(banded.samples, whole.samples);
}

// Without a callback the steps run interleaved down the plane, with one
// step by step: both must give the same bytes, for the nearest and a far
// wide neighbour and for planes only a little higher than the interleaved
// steps reach.
TEST(ADProcessing001, InterleavedStepsGiveTheStepByStepResult)
{
    struct Case {
        int rows, distance, iterations;
    };
    const Case cases[] = {{160, 0, 5}, {160, 3, 4}, {90, 2, 3}, {46, 1, 5}};
    for (const Case& k : cases)
        for (const Mode& m : kModes) {
            const int cols = 70;
            const std::vector<uint16_t> noisy = fixtures::Noisy(k.rows, cols, 3000, 60, 31 + k.rows, 0x3fff);
            ADProcessing001 f = With(m);
            f.distance = k.distance;
            f.iterations = k.iterations;
            Image interleaved(k.rows, cols), stepwise(k.rows, cols);
            interleaved.samples = stepwise.samples = noisy;
            CI2Matrix a = interleaved.view(), b = stepwise.view();
            ASSERT_EQ(f.ProcessBayer(&a, nullptr), 0);
            ResetRecorder();
            ASSERT_EQ(f.ProcessBayer(&b, Record), 0);
            EXPECT_EQ(interleaved.samples, stepwise.samples)
                << m.name << " rows " << k.rows << " distance " << k.distance;
            EXPECT_NE(interleaved.samples, noisy) << m.name;
        }
}

// A wide distance near INT_MAX puts every wide neighbour beyond the plane:
// no run may read outside its planes, the bands still join to the whole
// run, and in fixed point (whose wide limit is 0 for any distance beyond
// the threshold) the result is that of any other distance beyond the plane.
TEST(ADProcessing001, DistancesNearIntMaxStayInsideThePlanes)
{
    const int rows = 64, cols = 64;
    const std::vector<uint16_t> noisy = fixtures::Noisy(rows, cols, 3000, 400, 17, 0x3fff);
    const Mode modes[] = {kModes[0], kModes[2], kModes[4]}; // float, fixed, tables; merged greens
    for (int distance : {2147483647, 1073741823})
        for (const Mode& m : modes) {
            ADProcessing001 f = With(m);
            f.iterations = 3;
            f.distance = distance;
            Image whole(rows, cols);
            whole.samples = noisy;
            CI2Matrix w = whole.view();
            ASSERT_EQ(f.ProcessBayer(&w, nullptr), 0) << m.name << " " << distance;
            const int saved = omp_get_max_threads();
            for (int threads : {1, 4}) {
                omp_set_num_threads(threads);
                Image banded(rows, cols);
                banded.samples = noisy;
                CI2Matrix b = banded.view();
                ASSERT_EQ(ADProcessBayerBands(f, &b), 0);
                EXPECT_EQ(banded.samples, whole.samples) << m.name << " " << distance << " threads " << threads;
            }
            omp_set_num_threads(saved);
            if (m.precision == 0 && m.useTables == 0) {
                ADProcessing001 g = With(m);
                g.iterations = 3;
                g.distance = 1000;
                Image near(rows, cols);
                near.samples = noisy;
                CI2Matrix n = near.view();
                ASSERT_EQ(g.ProcessBayer(&n, nullptr), 0);
                EXPECT_EQ(near.samples, whole.samples) << distance;
            }

            Image p[3] = {Image(rows, cols), Image(rows, cols), Image(rows, cols)};
            for (Image& e : p)
                e.samples = noisy;
            CI2Matrix v[3] = {p[0].view(), p[1].view(), p[2].view()};
            EXPECT_EQ(f.ProcessPlanes(&v[0], &v[1], &v[2], nullptr), 0) << m.name << " " << distance;
        }
}
