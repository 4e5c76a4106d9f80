/*
 * Checks the noise filters from RauschfilterLM001 to RauschfilterLM003D against step counts,
 * return codes and images built by hand. Klassen is the shared table that pairs a filter type with
 * a factory and its expected counts; the factory uses Mit, which sets the parameters and, where
 * needed, the root tables from Tabellen. Tests loop over this table or build one class directly,
 * then run it on a plane, a mosaic or an RGB set. A run may overwrite its input image and the
 * record describing it, so inputs are copied or made again where they are needed a second time.
 */
#include "RauschfilterLM003B.h"

#include "KastenBinomialKernel.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using testsupport::Image;

namespace {

// One threshold serves all three colours. Entries 19 and 20 are repetition counts: 19 drives the
// colour pass of RauschfilterLM003A and 20 the inner loop of RauschfilterLM003D. Both start at 1,
// so a test that wants more has to change them itself.
RauschfilterLMParameter Parameter(int type1, int size1, int type2, int size2, int threshold)
{
    RauschfilterLMParameter p;
    for (int i = 0; i < 3; ++i) {
        p.wert[4 + 4 * i] = type1;
        p.wert[5 + 4 * i] = size1;
        p.wert[6 + 4 * i] = type2;
        p.wert[7 + 4 * i] = size2;
    }
    p.wert[16] = p.wert[17] = p.wert[18] = threshold;
    p.wert[19] = p.wert[20] = 1;
    p.wert[35] = 256;
    p.wert[36] = p.wert[37] = 6;
    return p;
}

// The table object is built on the first call and lives until the program ends, so the pointer
// given to SetWurzelLuts stays valid for the life of the filters here.
WurzelLuts000& Tabellen()
{
    static WurzelLuts000 luts;
    return luts;
}

// The expected numbers are kept twice because what a filter answers and what it logs can differ,
// as the LM013 row shows.
struct Klasse {
    const char* name;
    // Makes a new filter on each call, so no log or working state passes from one test to the
    // next.
    std::function<std::unique_ptr<RauschfilterLM000>()> neu;
    int schritte, schritteRGB;       // what the filter answers
    int geloggt, geloggtBM, geloggtRGB; // what its runs log
};

// Configures the object through its own type and returns it as a base pointer, so the tests reach
// it through the RauschfilterLM000 interface.
template <class F>
std::unique_ptr<RauschfilterLM000> Mit(const RauschfilterLMParameter& p)
{
    auto f = std::make_unique<F>();
    f->SetParameter(&p);
    // Decided at compile time, so SetWurzelLuts need not exist in types outside the
    // RauschfilterLM003B family. That class refuses its colour run with code 7 when no tables are
    // set.
    if constexpr (std::is_base_of_v<RauschfilterLM003B, F>)
        f->SetWurzelLuts(&Tabellen());
    return f;
}

// The counts of the row variants fit two passes per plane. LM003 has 10 steps a pass: 2 * 10 + 1 =
// 21 for one plane, 4 * 20 = 80 for the four mosaic planes, 3 * 20 + 5 = 65 for colour. LM013 has
// 8 steps a pass, which gives 17, 64 and 53. The lambdas hold a copy of p, so the list does not
// depend on the caller's object.
std::vector<Klasse> Klassen(const RauschfilterLMParameter& p)
{
    return {
        {"LM001", [p] { return Mit<RauschfilterLM001>(p); }, 5, 18, 5, 20, 18},
        {"LM002", [p] { return Mit<RauschfilterLM002>(p); }, 15, 47, 15, 56, 47},
        {"LM003", [p] { return Mit<RauschfilterLM003>(p); }, 21, 65, 21, 80, 65},
        // The gradient variant answers the counts it inherits.
        {"LM013", [p] { return Mit<RauschfilterLM013>(p); }, 21, 65, 17, 64, 53},
        {"LM003A", [p] { return Mit<RauschfilterLM003A>(p); }, 21, 65, 21, 80, 65},
        {"LM003B", [p] { return Mit<RauschfilterLM003B>(p); }, 21, 65, 21, 80, 65},
        {"LM003C", [p] { return Mit<RauschfilterLM003C>(p); }, 21, 65, 21, 80, 65},
        {"LM003D", [p] { return Mit<RauschfilterLM003D>(p); }, 21, 65, 21, 80, 65},
    };
}

struct RGB {
    Image in[3], out[3];
    // A member rather than a local of Run, so a test can read the rows and columns that the run
    // left in the records.
    CI2Matrix v[6];
    RGB(int rows, int columns, int amplitude = 300)
    {
        for (int k = 0; k < 3; ++k) {
            in[k] = testsupport::Noisy(rows, columns, 3000 + 2000 * k, amplitude, uint32_t(k + 3));
            out[k] = Image(rows, columns, 7);
        }
    }
    int Run(RauschfilterLM000& f)
    {
        for (int k = 0; k < 3; ++k) {
            v[k] = in[k].view();
            v[3 + k] = out[k].view();
        }
        return f.FilterungRGB(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
    }
};

// The first label is the start entry, which is not a step. The log must have been used by a run,
// since an empty one would give -1.
int Schritte(const CTimeTable& log)
{
    return int(testsupport::Labels(log).size()) - 1;
}

Image Transponiert(const Image& a)
{
    Image t(a.columns, a.rows);
    for (int r = 0; r < a.rows; ++r)
        for (int c = 0; c < a.columns; ++c)
            t.at(c, r) = a.at(r, c);
    return t;
}

} // namespace

TEST(RauschfilterZeilen, StepCountsAnsweredAndLogged)
{
    const RauschfilterLMParameter p = Parameter(0, 1, 1, 1, 200);
    for (const Klasse& k : Klassen(p)) {
        auto f = k.neu();
        EXPECT_EQ(f->AnzahlSchritte(), k.schritte) << k.name;
        EXPECT_EQ(f->AnzahlSchritteRGB(), k.schritteRGB) << k.name;
        // The start entry is not counted; the log keeps filling across runs.
        CTimeTable log[3];
        f->SetTimeTable(&log[0]);
        Image in = testsupport::Noisy(24, 30, 3000, 300), out(24, 30);
        CI2Matrix vi = in.view(), vo = out.view();
        ASSERT_EQ(f->Filterung(&vi, &vo), 0) << k.name;
        EXPECT_EQ(Schritte(log[0]), k.geloggt) << k.name;
        f->SetTimeTable(&log[1]);
        in = testsupport::Noisy(24, 30, 3000, 300);
        // The record is made again along with the samples, because a row variant can leave it with
        // rows and columns swapped.
        vi = in.view();
        ASSERT_EQ(f->FilterungBM(&vi, &vo), 0) << k.name;
        EXPECT_EQ(Schritte(log[1]), k.geloggtBM) << k.name;
        f->SetTimeTable(&log[2]);
        RGB rgb(24, 30);
        ASSERT_EQ(rgb.Run(*f), 0) << k.name;
        EXPECT_EQ(Schritte(log[2]), k.geloggtRGB) << k.name;
    }
}

// Rows and columns of another length, so a lost transposition shows: every
// run ends in the input's orientation, and the one-plane run is two row
// passes of the steps, each ending transposed.
TEST(RauschfilterZeilen, RowVariantOnNonSquareImageEndsInInputOrientation)
{
    const RauschfilterLMParameter p = Parameter(0, 1, 0, 1, 300);
    Image in = testsupport::Noisy(12, 20, 3000, 400), out(12, 20);
    // Kept because the run stores intermediate results in the input, from which the expected image
    // could then no longer be computed.
    const Image original = in;
    RauschfilterLM002 f;
    f.SetParameter(&p);
    CI2Matrix vi = in.view(), vo = out.view();
    ASSERT_EQ(f.Filterung(&vi, &vo), 0);
    EXPECT_EQ(vo.rows, 12);
    EXPECT_EQ(vo.columns, 20);
    EXPECT_EQ(vi.rows, 20); // the input record holds the transposed intermediate
    EXPECT_EQ(vi.columns, 12);

    // Rebuilds one row pass: a low pass, a second low pass of its result, the absolute difference
    // of the two, a smoothing of that difference, and the weighting. The difference overwrites s,
    // so o has to be computed from s before that. The weighted result replaces o and is returned
    // transposed.
    auto pass = [](Image x) {
        Image s(x.rows, x.columns), o(x.rows, x.columns), w(x.rows, x.columns);
        CI2Matrix vx = x.view(), vs = s.view(), vo = o.view(), vw = w.view();
        EXPECT_EQ(ZeilenTiefpassFilterung(0, 1, &vx, &vs), 0);
        EXPECT_EQ(ZeilenTiefpassFilterung(0, 1, &vs, &vo), 0);
        for (std::size_t i = 0; i < s.samples.size(); ++i)
            s.samples[i] = uint16_t(std::abs(int(s.samples[i]) - int(o.samples[i])));
        EXPECT_EQ(ZeilenTiefpassFilterung(0, 1, &vs, &vw), 0);
        EXPECT_EQ(WichtungsFilterA(&vx, &vo, &vw, 300), 0);
        return Transponiert(o);
    };
    // The first pass turns 12 x 20 into 20 x 12, so the second one smooths along the former
    // columns and its own transposition restores 12 x 20.
    EXPECT_EQ(out.samples, pass(pass(original)).samples);

    RGB rgb(12, 20);
    ASSERT_EQ(rgb.Run(f), 0);
    for (int k = 3; k < 6; ++k) {
        EXPECT_EQ(rgb.v[k].rows, 12);
        EXPECT_EQ(rgb.v[k].columns, 20);
    }
    Image m = testsupport::Noisy(12, 20, 3000, 400), mo(12, 20);
    CI2Matrix vm = m.view(), vmo = mo.view();
    ASSERT_EQ(f.FilterungBM(&vm, &vmo), 0);

    // A 6 x 10 mosaic has 3 x 5 colour planes: no room for a window of 3.
    Image klein = testsupport::Noisy(6, 10, 3000, 400), kleinOut(6, 10, 9);
    CI2Matrix vk = klein.view(), vko = kleinOut.view();
    EXPECT_EQ(f.FilterungBM(&vk, &vko), 7);
}

TEST(RauschfilterZeilen, SmoothedDetailVariantWithCopyAsSecondLowPassReturnsFirstLowPass)
{
    // Size 0 makes the second low pass a copy of the first, so their difference is zero
    // everywhere. The weight 0 / 100 then takes the smoothed image in full, which here is the
    // first low pass.
    RauschfilterLMParameter p = Parameter(1, 2, 0, 0, 100);
    Image in = testsupport::Noisy(30, 34, 3000, 400), out(30, 34), expected(30, 34);
    CI2Matrix vi = in.view(), vo = out.view(), ve = expected.view();
    RauschfilterLM001 f;
    f.SetParameter(&p);
    ASSERT_EQ(f.Filterung(&vi, &vo), 0);
    ASSERT_EQ(TiefpassFilterung(1, 2, &vi, &ve), 0);
    EXPECT_EQ(out.samples, expected.samples);
}

// Smoothing equal samples gives the same value and no detail, so neither rounding nor the way
// through the colour differences may shift a level. The colour levels 1000, 1700 and 2400 put red
// below green and blue above it, so differences of both signs occur.
TEST(RauschfilterZeilen, FlatImagesComeBackUnchangedFromEveryRun)
{
    const RauschfilterLMParameter p = Parameter(0, 2, 0, 1, 128);
    for (const Klasse& k : Klassen(p)) {
        auto f = k.neu();
        Image in(16, 22, 2500), out(16, 22);
        CI2Matrix vi = in.view(), vo = out.view();
        ASSERT_EQ(f->Filterung(&vi, &vo), 0) << k.name;
        EXPECT_EQ(out.samples, std::vector<uint16_t>(16 * 22, 2500)) << k.name;
        in = Image(16, 22, 2500);
        vi = in.view();
        ASSERT_EQ(f->FilterungBM(&vi, &vo), 0) << k.name;
        EXPECT_EQ(out.samples, std::vector<uint16_t>(16 * 22, 2500)) << k.name;
        RGB rgb(16, 22);
        for (int c = 0; c < 3; ++c)
            rgb.in[c] = Image(16, 22, uint16_t(1000 + 700 * c));
        ASSERT_EQ(rgb.Run(*f), 0) << k.name;
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(rgb.out[c].samples, std::vector<uint16_t>(16 * 22, uint16_t(1000 + 700 * c))) << k.name;
    }
}

TEST(RauschfilterZeilen, NormalisedMeanKeepsInputWhereWeightsVanishAndCopiesAtLengthZero)
{
    Image in = testsupport::Noisy(5, 9, 3000, 400), out(5, 9), w(5, 9, 2), n(5, 9, 6);
    // The weights around this sample are still 2; the zero in the divisor plane alone makes the
    // filter keep the input.
    n.at(2, 4) = 0; // no weight in this window: the input stays
    CI2Matrix vi = in.view(), vo = out.view(), vw = w.view(), vn = n.view();
    // Adding 3, half the divisor, rounds to the nearest value: a sum of 9002 gives (18004 + 3) / 6
    // = 3001, where plain division would give 3000.
    ASSERT_EQ(NormierteZeilenFilterung(1, &vi, &vo, &vw, &vn), 0);
    EXPECT_EQ(out.at(2, 4), in.at(2, 4));
    // Weights 2 over three samples, divisor 6: the rounded mean.
    EXPECT_EQ(out.at(1, 3), (2 * (in.at(1, 2) + in.at(1, 3) + in.at(1, 4)) + 3) / 6);
    ASSERT_EQ(NormierteZeilenFilterung(0, &vi, &vo, &vw, &vn), 0);
    EXPECT_EQ(out.samples, in.samples);
    Image other(5, 8);
    CI2Matrix vx = other.view();
    EXPECT_EQ(NormierteZeilenFilterung(1, &vi, &vx, &vw, &vn), 8);
    // Length 4 means a window of 9 samples on rows of 9, so a window as long as the row is refused
    // too.
    EXPECT_EQ(NormierteZeilenFilterung(4, &vi, &vo, &vw, &vn), 7);
}

TEST(RauschfilterZeilen, RepeatedColourPassLogsEachRepetitionAndCountsBelowOneAsOne)
{
    RauschfilterLMParameter p = Parameter(0, 1, 0, 1, 200);
    p.wert[19] = 3;
    RauschfilterLM003A f;
    f.SetParameter(&p);
    // A repetition after the first adds 40 steps: 65 + 2 * 40 = 145.
    EXPECT_EQ(f.AnzahlSchritteRGB(), 145);
    CTimeTable log;
    f.SetTimeTable(&log);
    RGB rgb(20, 24);
    ASSERT_EQ(rgb.Run(f), 0);
    EXPECT_EQ(Schritte(log), 145);

    Image in = testsupport::Noisy(20, 24, 3000, 300), out(20, 24), W(20, 24), T(20, 24), N(20, 24), S(20, 24);
    CI2Matrix v[6] = {in.view(), out.view(), W.view(), T.view(), N.view(), S.view()};
    // FilterB3Z is called here without the colour run around it, so the test supplies the first
    // detail map and sets up the working area itself.
    f.ersteDetailKarte = &v[2];
    f.SetArbeitsbereich();
    const int vorher = Schritte(log);
    ASSERT_EQ(f.FilterB3Z(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], 200, 200, 0, 1, 0, 1), 0);
    // The log still holds the colour run, so the growth is what counts: 3 repetitions of 10 steps.
    EXPECT_EQ(Schritte(log) - vorher, 30);

    std::vector<uint16_t> results[3];
    for (int it : {1, 0, -2}) {
        p.wert[19] = it;
        RauschfilterLM003A g;
        g.SetParameter(&p);
        EXPECT_EQ(g.AnzahlSchritteRGB(), 65);
        RGB r(20, 24);
        ASSERT_EQ(r.Run(g), 0);
        // Puts the results for 1, 0 and -2 into slots 0, 1 and 2, with slot 0 as the reference for
        // the other two.
        results[it == 1 ? 0 : (it == 0 ? 1 : 2)] = r.out[0].samples;
    }
    EXPECT_EQ(results[1], results[0]);
    EXPECT_EQ(results[2], results[0]);
}

TEST(RauschfilterZeilen, GradientVariantIgnoresTheThirdSettings)
{
    std::vector<uint16_t> results[2];
    for (int k = 0; k < 2; ++k) {
        // The two runs differ in the type of the second low pass alone, changed from 0 to 1 in all
        // three blocks. Its size of 2 stays, so a filter that used the type would smooth
        // differently.
        RauschfilterLMParameter p = Parameter(0, 1, 0, 2, 300);
        if (k == 1)
            p.wert[6] = p.wert[10] = p.wert[14] = 1; // P3, P7, P11
        RauschfilterLM013 f;
        f.SetParameter(&p);
        RGB rgb(20, 24, 600);
        ASSERT_EQ(rgb.Run(f), 0);
        results[k] = rgb.out[0].samples;
        results[k].insert(results[k].end(), rgb.out[1].samples.begin(), rgb.out[1].samples.end());
    }
    EXPECT_EQ(results[0], results[1]);
}

// D is replaced by |s - d| * factor / 64, where the factor is looked up with the old d: 1064 and
// 1024 give 40 * 32 / 64 = 20. The row with 60 and 100 shows that the sign of the difference is
// dropped.
TEST(RauschfilterZeilen, NoiseScaledDetailFollowsTheInverseRootTable)
{
    RauschfilterLM003B f;
    f.SetWurzelLuts(&Tabellen());
    struct Case {
        int s, d, expected;
        bool differenz;
    } cases[] = {
        {140, 100, 40, false},   // below the knee the factor is 64 / 64
        {1064, 1024, 20, false}, // at 1024 it is 32 / 64
        {60, 100, 40, false},
        {0x3fff + 1 + 1064, 0x3fff + 1 + 1024, 20, true}, // a difference plane indexes |d - GwMax|
        {0x3fff - 1024 + 40, 0x3fff - 1024, 20, true},
    };
    for (const Case& c : cases) {
        Image S(1, 1, uint16_t(c.s)), D(1, 1, uint16_t(c.d));
        CI2Matrix vs = S.view(), vd = D.view();
        // A difference plane has its zero level at GwMax, here 0x3fff. A d of 0x3fff - 1024
        // therefore looks up entry 1024, and its detail of 40 is halved to 20 like that of a plain
        // value of 1024.
        ASSERT_EQ(c.differenz ? f.WichtungsBerechnungDifferenz(&vs, &vd) : f.WichtungsBerechnung(&vs, &vd), 0);
        EXPECT_EQ(D.at(0, 0), c.expected) << c.s << " " << c.d;
    }
}

TEST(RauschfilterZeilen, GainsScaleThresholdsOnlyWhenPositive)
{
    // In the first row the gain 2 at index 1 doubles red and blue and leaves green alone; in the
    // third, index 0 scales green to 100 * 1.5 = 150. Gains of zero leave the thresholds at 100
    // instead of wiping them out.
    struct Case {
        double g[3];
        int rot, gruen, blau;
    } cases[] = {
        {{1.0, 2.0, 1.0}, 200, 100, 200},
        {{0.0, 0.0, 0.0}, 100, 100, 100},
        {{1.5, 1.0, 0.0}, 100, 150, 100},
    };
    for (const Case& c : cases) {
        RauschfilterLM003C f;
        // The thresholds have to be set first, because SetGwMax scales the values it finds in
        // place. A second call would scale them again.
        f.schwelleRot = f.schwelleGruen = f.schwelleBlau = 100;
        const int gw = 4095;
        EXPECT_EQ(f.SetGwMax(&gw, c.g), 0);
        EXPECT_EQ(f.schwelleRot, c.rot);
        EXPECT_EQ(f.schwelleGruen, c.gruen);
        EXPECT_EQ(f.schwelleBlau, c.blau);
        int back = 0;
        double g[3] = {};
        f.GetGwMax(&back, g);
        EXPECT_EQ(back, 4095);
        // The gain comes back as it was passed in, even a 0.0 that scaled nothing.
        EXPECT_EQ(g[1], c.g[1]);
    }
}

TEST(RauschfilterZeilen, InnerRepetitionsLogThreeStepsEachAndCountBelowOneAsOne)
{
    RauschfilterLMParameter p = Parameter(0, 1, 0, 1, 200);
    std::vector<uint16_t> out[3];
    const int counts[3] = {2, 1, 0};
    for (int k = 0; k < 3; ++k) {
        p.wert[20] = counts[k];
        RauschfilterLM003D f;
        f.SetParameter(&p);
        f.SetWurzelLuts(&Tabellen());
        CTimeTable log;
        f.SetTimeTable(&log);
        Image in = testsupport::Noisy(20, 24, 3000, 300), o(20, 24), W(20, 24), T(20, 24), N(20, 24), S(20, 24);
        CI2Matrix v[6] = {in.view(), o.view(), W.view(), T.view(), N.view(), S.view()};
        f.SetArbeitsbereich();
        ASSERT_EQ(f.FilterA3Z(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], 200, 0, 1, 0, 1), 0);
        // One inner repetition makes a pass of 10 entries and another adds 3, hence 13. Schritte
        // is not used because a pass called directly writes no start entry to subtract.
        EXPECT_EQ(testsupport::Labels(log).size(), counts[k] == 2 ? 13u : 10u) << counts[k];
        out[k] = o.samples;
        RGB rgb(20, 24);
        CTimeTable log2;
        f.SetTimeTable(&log2);
        ASSERT_EQ(rgb.Run(f), 0);
        // The announced count has to include the inner repetitions, or a run with 2 of them would
        // log more steps than it promised.
        EXPECT_EQ(Schritte(log2), f.AnzahlSchritteRGB()) << counts[k];
    }
    // A second repetition must change the image, so the extra log entries stand for real work.
    EXPECT_NE(out[0], out[1]);
    EXPECT_EQ(out[2], out[1]);
}

TEST(RauschfilterZeilen, NoiseScaledParametersReadBackAllButTheRepetitions)
{
    RauschfilterLMParameter p;
    for (int i = 0; i < RauschfilterLMParameter::kAnzahl; ++i)
        p.wert[i] = 100 + i;
    RauschfilterLM003B f;
    f.SetParameter(&p);
    RauschfilterLMParameter back;
    // Marks the entries that GetParameter leaves alone; the expected values from 100 upwards
    // cannot be mistaken for -1.
    for (int& v : back.wert)
        v = -1;
    f.GetParameter(&back);
    for (int i = 4; i <= 18; ++i)
        EXPECT_EQ(back.wert[i], 100 + i) << i;
    EXPECT_EQ(back.wert[19], -1);
    // The filter did take the count over, though it does not hand it back. Code that copies
    // settings through GetParameter has to carry entry 19 itself.
    EXPECT_EQ(f.Iterationen, 119);
    for (int i = 35; i <= 37; ++i)
        EXPECT_EQ(back.wert[i], 100 + i) << i;

    RauschfilterLM003D d;
    d.SetParameter(&p);
    d.GetParameter(&back);
    EXPECT_EQ(back.wert[20], 120);
}

TEST(RauschfilterZeilen, RefusalsEndTheRunBeforeStaleData)
{
    // Without a table object the noise-scaled runs write nothing.
    {
        RauschfilterLM003B f;
        RGB rgb(16, 20);
        // Copies, because the run works directly on the samples of the planes.
        const Image red = rgb.in[0], out = rgb.out[0];
        EXPECT_EQ(rgb.Run(f), 7);
        EXPECT_EQ(rgb.in[0].samples, red.samples);
        EXPECT_EQ(rgb.out[0].samples, out.samples);
    }
    // Planes of another size: 8, nothing written.
    for (const Klasse& k : Klassen(Parameter(0, 1, 0, 1, 128))) {
        RGB rgb(10, 12);
        rgb.out[2] = Image(10, 11, 7);
        const Image red = rgb.in[0];
        auto f = k.neu();
        EXPECT_EQ(rgb.Run(*f), 8) << k.name;
        EXPECT_EQ(rgb.in[0].samples, red.samples) << k.name;
    }
    // Window sums of the weights must fit 16 bits: (2 length + 1) * threshold.
    struct Case {
        int threshold, length, expected;
    } cases[] = {{21845, 1, 0}, {21846, 1, 7}, {13107, 2, 0}, {13108, 2, 7}};
    // A length of 1 sums 3 weights of at most the threshold: 3 * 21845 = 65535 just fits, 3 *
    // 21846 = 65538 does not. A length of 2 sums 5, so 5 * 13107 = 65535 passes and 5 * 13108 =
    // 65540 is refused. The length is that of the second low pass.
    for (const Case& c : cases) {
        RauschfilterLM003 f;
        const RauschfilterLMParameter p = Parameter(0, 1, 0, c.length, c.threshold);
        f.SetParameter(&p);
        Image in = testsupport::Noisy(16, 20, 3000, 300), out(16, 20);
        CI2Matrix vi = in.view(), vo = out.view();
        EXPECT_EQ(f.Filterung(&vi, &vo), c.expected) << c.threshold << " " << c.length;
    }
    // A row window that does not fit, for every row filter type.
    for (int type : {0, 1, 2}) {
        RauschfilterLM002 f;
        // Length 15 spans 31 samples, more than the 16 in a row.
        const RauschfilterLMParameter p = Parameter(type, 15, 0, 1, 128);
        f.SetParameter(&p);
        Image in = testsupport::Noisy(16, 16, 3000, 300), out(16, 16);
        CI2Matrix vi = in.view(), vo = out.view();
        EXPECT_EQ(f.Filterung(&vi, &vo), 7) << type;
    }
}

TEST(RauschfilterZeilen, SameBytesOnOneAndFourThreads)
{
    const RauschfilterLMParameter p = Parameter(1, 2, 0, 2, 250);
    const int saved = omp_get_max_threads();
    for (const Klasse& k : Klassen(p)) {
        // These three reach every banded pass: row mean, binomial and sum,
        // gradient, weights, normalised mean, noise scaling, transposition.
        if (std::string(k.name) != "LM002" && std::string(k.name) != "LM013" && std::string(k.name) != "LM003D")
            continue;
        std::vector<uint16_t> results[2];
        const int threads[2] = {1, 4};
        for (int t = 0; t < 2; ++t) {
            omp_set_num_threads(threads[t]);
            auto f = k.neu();
            // 331 rows do not divide evenly among 4 threads, so the work is split into unequal
            // shares. The fixed seeds in RGB give both thread counts the same input.
            RGB rgb(331, 157, 500);
            ASSERT_EQ(rgb.Run(*f), 0) << k.name;
            for (int c = 0; c < 3; ++c)
                results[t].insert(results[t].end(), rgb.out[c].samples.begin(), rgb.out[c].samples.end());
        }
        EXPECT_EQ(results[0], results[1]) << k.name;
    }
    omp_set_num_threads(saved);
}

TEST(RauschfilterZeilen, DescriptionsNameTheirClassAndSteps)
{
    // The unique_ptr member makes a case impossible to copy, so the loop below has to take it by
    // reference.
    struct Case {
        std::unique_ptr<RauschfilterLM000> f;
        const char* start;
        const char* schritt;
    };
    // The step names include the line breaks around them, so a whole line has to match and not
    // just part of a longer name.
    Case cases[] = {
        {std::make_unique<RauschfilterLM001>(), "RauschfilterLM001::\nGlaettung + Wichtung( Original, Glaettung)\n",
         "\nFilterA2\n"},
        {std::make_unique<RauschfilterLM002>(),
         "RauschfilterLM002::\nGlaettung + Wichtung( Original, Glaettung) Zeilenvaiante\n", "\nSpiegelungHinRGB\n"},
        {std::make_unique<RauschfilterLM013>(), "RauschfilterLM013::\n", "\nFilterB3Z\n"},
        {std::make_unique<RauschfilterLM003A>(), "RauschfilterLM003A::\n", "\nFilterA3Z\n"},
        {std::make_unique<RauschfilterLM003D>(),
         "RauschfilterLM003D::\nGlaettung + Wichtung( Original, Glaettung) Zeilenvaiante + DaempfungsLUT\n",
         "\nFarbSummenPurMitGrenze\n"},
    };
    for (Case& c : cases) {
        char buffer[600];
        int length = 0;
        c.f->Beschreibung(sizeof buffer, &length, buffer);
        const std::string text(buffer);
        EXPECT_EQ(text.rfind(c.start, 0), 0u) << c.start;
        EXPECT_NE(text.find(c.schritt), std::string::npos) << c.start;
        // A text cut off by the buffer would lack line ends, so this count also shows that 600
        // bytes are enough.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 20) << c.start;
    }
}
