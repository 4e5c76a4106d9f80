/*
 * Checks the sharpening filter classes 000 to 006 through whole runs and through direct kernel
 * calls. Whole RGB runs go through a fixture that owns six planes and hands fresh views of them to
 * FilterungRGB; a list of factories builds each class with the tables it needs. The kernel tests
 * place their own views in bild and call SchaerfungPlusEntsaettigung directly, so that expected
 * samples can be worked out by hand. Others cover parameter limits, step logging, refusal codes,
 * aborts and equal results on one and four threads.
 */
#include "SchaerfeFilter000.h"

#include "Algorithmenbeschreibung.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using testsupport::Image;

namespace {

// Three input and three output planes of one size.
struct RGB {
    // The images own the samples and v below only points into them, so the object has to outlive a
    // run.
    Image in[3], out[3];
    RGB(Image r, Image g, Image b)
    {
        in[0] = std::move(r);
        in[1] = std::move(g);
        in[2] = std::move(b);
        // Outputs take the size of green and start at 3, a fill value that lets a refused run be
        // recognised by its untouched planes.
        for (int k = 0; k < 3; ++k)
            out[k] = Image(in[1].rows, in[1].columns, 3);
    }
    CI2Matrix v[6];
    int Run(SchaerfeFilter000& f)
    {
        // Views are rebuilt on every run. A test may therefore copy the struct or replace a plane
        // after construction without leaving stale pointers in v.
        for (int k = 0; k < 3; ++k) {
            v[k] = in[k].view();
            v[3 + k] = out[k].view();
        }
        return f.FilterungRGB(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
    }
};

// A vertical edge in green with noise-free levels.
Image Edge(int rows, int columns, int low, int high)
{
    Image img(rows, columns, uint16_t(low));
    // The high side starts at column columns / 2: with 12 columns, 5 is the last low column and 6
    // the first high one.
    for (int r = 0; r < rows; ++r)
        for (int c = columns / 2; c < columns; ++c)
            img.at(r, c) = uint16_t(high);
    return img;
}

// Filters are given pointers to these tables, so the tests declare a Tabellen before the filter
// and it is destroyed after it.
struct Tabellen {
    DaempfungsLut000 lut;
    WurzelLuts000 wurzel;
};

// Every class, with its tables attached where it needs them.
std::vector<std::pair<const char*, std::function<std::unique_ptr<SchaerfeFilter000>(Tabellen&)>>> Klassen()
{
    // Only 004 and 005 get tables: 004 the attenuation table, 005 that one and the root tables.
    // The other factories ignore their argument.
    return {
        {"000", [](Tabellen&) { return std::make_unique<SchaerfeFilter000>(); }},
        {"001", [](Tabellen&) { return std::make_unique<SchaerfeFilter001>(); }},
        {"002", [](Tabellen&) { return std::make_unique<SchaerfeFilter002>(); }},
        {"003", [](Tabellen&) { return std::make_unique<SchaerfeFilter003>(); }},
        {"004",
         [](Tabellen& t) {
             auto f = std::make_unique<SchaerfeFilter004>();
             f->SetDaempfungsLut(&t.lut);
             return f;
         }},
        {"005",
         [](Tabellen& t) {
             auto f = std::make_unique<SchaerfeFilter005>();
             f->SetDaempfungsLut(&t.lut);
             f->SetWurzelLuts(&t.wurzel);
             return f;
         }},
        {"006", [](Tabellen&) { return std::make_unique<SchaerfeFilter006>(); }},
    };
}

// Gain and desaturation are fractions with a power of two below: S 3 and s 1 mean 3 / 2. Fields
// not named here keep the defaults of SchaerfeFilterPrm.
SchaerfeFilterPrm Prm(int FilterLen, int S, int s, int E, int e, int lenGruen = 1, int lenRotBlau = 1)
{
    SchaerfeFilterPrm p;
    p.FilterLen = FilterLen;
    p.Verstaerkung_Zaehler = S;
    p.Verstaerkung_Shift = s;
    p.Entsaettigung_Zaehler = E;
    p.Entsaettigung_Shift = e;
    p.FilterLenGruen = lenGruen;
    p.FilterLenRotBlau = lenRotBlau;
    return p;
}

} // namespace

TEST(SchaerfeFilter, FlatGreenChangesNothingInAnyClass)
{
    // Flat green equals its own mean, so there is no detail to amplify and the desaturation
    // threshold is 0 even with E 4. Noisy red and blue then have to come back bit for bit.
    for (auto& [name, make] : Klassen()) {
        Tabellen t;
        auto f = make(t);
        // Colour-difference prefilters would smooth red and blue on purpose.
        const SchaerfeFilterPrm p = Prm(2, 3, 1, 4, 0, 1, 0);
        f->SetParameter(&p);
        RGB rgb(testsupport::Noisy(20, 24, 3000, 500, 1), testsupport::Flat(20, 24, 4000),
                testsupport::Noisy(20, 24, 5000, 500, 2));
        // The copy is taken before the run, so the outputs are compared with the original inputs
        // even if a run were to change its input planes.
        const RGB before = rgb;
        ASSERT_EQ(rgb.Run(*f), 0) << name;
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(rgb.out[k].samples, before.in[k].samples) << name << " plane " << k;
    }
}

// Equal planes have zero colour differences, so red and blue must follow whatever sharpening does
// to green. The last check keeps a filter that merely copies its input from passing.
TEST(SchaerfeFilter, GreyStaysGreyOnAnEdge)
{
    for (auto& [name, make] : Klassen()) {
        Tabellen t;
        auto f = make(t);
        const SchaerfeFilterPrm p = Prm(2, 3, 1, 1, 0, 1, 1);
        f->SetParameter(&p);
        const Image edge = Edge(16, 20, 1000, 9000);
        RGB rgb(edge, edge, edge);
        ASSERT_EQ(rgb.Run(*f), 0) << name;
        EXPECT_EQ(rgb.out[0].samples, rgb.out[1].samples) << name;
        EXPECT_EQ(rgb.out[2].samples, rgb.out[1].samples) << name;
        EXPECT_NE(rgb.out[1].samples, edge.samples) << name; // it did sharpen
    }
}

TEST(SchaerfeFilter, KernelSharpensGreenAndPullsDifferencesTowardGrey)
{
    // G, M (mean left in green output), red difference D; S 3 >> 1, E, e 0.
    struct Case {
        // Green is G + ((S * (G - M)) >> s) and differences shrink by t = E * |G - M|. In the
        // fourth row the detail is 100, so green is 1100 + (300 >> 1) = 1250 and red is 500 - 2 *
        // 100 = 300.
        int G, M, D, E, green, red;
    } cases[] = {
        {1100, 1000, 50, 0, 1250, 50},    // E 0: differences pass
        {1100, 1000, 50, 1, 1250, 0},     // t = 100 stops at 0
        {1100, 1000, -30, 1, 1250, 0},    // from below too, never past 0
        {1100, 1000, 500, 2, 1250, 300},  // t = 200
        {900, 1000, -500, 2, 750, -300},  // negative detail, t = |E d|
        {1000, 1001, 80, 0, 998, 80},     // (3 * -1) >> 1 floors to -2
        {16000, 15000, 0, 1, 16383, 0},   // clamped at GwMax
        {100, 1000, 0, 1, 0, 0},          // and at 0
    };
    for (const Case& c : cases) {
        SchaerfeFilter000 f;
        const SchaerfeFilterPrm p = Prm(1, 3, 1, c.E, 0);
        f.SetParameter(&p);
        // Colour differences are stored in unsigned samples around gwMax + 1, so a negative one
        // fits: with gwMax 16383, a difference of -500 is stored as 15884.
        const int grau = f.gwMax + 1;
        // Blue carries the negated red difference, so each row checks both signs. The green output
        // goes in holding the mean M and is overwritten with the result.
        Image planes[6] = {Image(1, 1, uint16_t(grau + c.D)), Image(1, 1, uint16_t(c.G)),
                           Image(1, 1, uint16_t(grau - c.D)), Image(1, 1, 0),
                           Image(1, 1, uint16_t(c.M)),        Image(1, 1, 0)};
        CI2Matrix v[6];
        // The kernel reads its planes from bild, which is filled by hand here; v must stay alive
        // until the call returns.
        for (int k = 0; k < 6; ++k) {
            v[k] = planes[k].view();
            f.bild[k] = &v[k];
        }
        ASSERT_EQ(f.SchaerfungPlusEntsaettigung(), 0);
        EXPECT_EQ(planes[4].at(0, 0), c.green) << c.G << " " << c.M << " " << c.D;
        EXPECT_EQ(int(planes[3].at(0, 0)) - grau, c.red) << c.G << " " << c.M << " " << c.D;
        EXPECT_EQ(int(planes[5].at(0, 0)) - grau, -c.red) << c.G << " " << c.M << " " << c.D;
    }
}

TEST(SchaerfeFilter, AttenuationTableAppliesBelowItsSize)
{
    DaempfungsLut000 lut;
    SchaerfeFilter004 f;
    // Attaching comes before the entry is marked, since attaching can rebuild the table to the
    // filter's stored size and the mark could be lost.
    f.SetDaempfungsLut(&lut);
    ASSERT_EQ(lut.groesster, 256);
    // The curve meets the identity near its end; a marked entry shows
    // which details read the table.
    lut.tabelle[255] = 200;
    // The value is read from the table so that the expectation does not repeat the curve's
    // formula. The assertion makes sure that 20 really is damped, or the fourth sample could not
    // tell the table from the identity.
    const int A20 = lut.tabelle[20];
    ASSERT_LT(A20, 20);
    // Details on a mean of 2000; S 1, no shift.
    const int detail[4] = {255, 256, -255, 20};
    // Each value is mean + detail + damped detail. Detail 255 reads the marked 200, while 256
    // equals the table size and passes unchanged; -255 reads the same entry as 255 and keeps its
    // sign.
    const int expected[4] = {2000 + 255 + 200, 2000 + 256 + 256, 2000 - 255 - 200, 2000 + 20 + A20};
    // 16384 is the stored form of a zero colour difference, so red and blue add nothing to this
    // case.
    Image G(1, 4), M(1, 4, 2000), R(1, 4, 16384), B(1, 4, 16384), outR(1, 4), outB(1, 4);
    for (int i = 0; i < 4; ++i)
        G.at(0, i) = uint16_t(2000 + detail[i]);
    CI2Matrix v[6] = {R.view(), G.view(), B.view(), outR.view(), M.view(), outB.view()};
    for (int k = 0; k < 6; ++k)
        f.bild[k] = &v[k];
    ASSERT_EQ(f.SchaerfungPlusEntsaettigung(), 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(M.at(0, i), expected[i]) << detail[i];
}

TEST(SchaerfeFilter, SquareRootTablesReadTheirLastEntryForMeansAboveGwMax)
{
    DaempfungsLut000 lut;
    WurzelLuts000 wurzel;
    SchaerfeFilter005 f;
    f.SetDaempfungsLut(&lut);
    f.SetWurzelLuts(&wurzel);
    // A mean of 0xffff must act like 0x3fff: the index stops at the last entry instead of running
    // past the table.
    for (int d : {-40, 3, 200})
        EXPECT_EQ(f.DaempfeDifferenz(d, 0xffff), f.DaempfeDifferenz(d, 0x3fff)) << d;
    // Below the reference the inverse table is flat at 2^6 and the root
    // table below 2^6, so small details shrink.
    EXPECT_LT(std::abs(f.DaempfeDifferenz(20, 100)), 20);
    // A detail of 5000 comes back unchanged even at a low mean, unlike the 20 above.
    EXPECT_EQ(f.DaempfeDifferenz(5000, 300), 5000);
}

TEST(SchaerfeFilter, ParametersAreClampedAndReadBack)
{
    SchaerfeFilter005 f;
    // A length of 0 rises to 1 and the negative shifts -1 and -5 rise to 0, while numerators and
    // prefilter lengths are read back as given.
    SchaerfeFilterPrm p = Prm(0, 7, -1, 9, -5, 3, 4);
    p.LutDaempfungSwl = 100;
    f.SetParameter(&p);
    SchaerfeFilterPrm back;
    f.GetParameter(&back);
    EXPECT_EQ(back.FilterLen, 1);
    EXPECT_EQ(back.Verstaerkung_Zaehler, 7);
    EXPECT_EQ(back.Verstaerkung_Shift, 0);
    EXPECT_EQ(back.Entsaettigung_Zaehler, 9);
    EXPECT_EQ(back.Entsaettigung_Shift, 0);
    EXPECT_EQ(back.FilterLenGruen, 3);
    EXPECT_EQ(back.FilterLenRotBlau, 4);
    EXPECT_EQ(back.LutDaempfungSwl, 100);

    // A table attached later is rebuilt to the stored size.
    DaempfungsLut000 lut;
    f.SetDaempfungsLut(&lut);
    EXPECT_EQ(lut.groesster, 100);
}

TEST(SchaerfeFilter, PrefilteredRunsLogTheStepsTheyAnnounce)
{
    // The step counts do not simply add up: green prefiltering adds 2 to the base of 4 and
    // red-blue prefiltering adds 3, but both together add 4.
    struct Case {
        int lenGruen, lenRotBlau, steps;
    } cases[] = {{0, 0, 4}, {1, 0, 6}, {0, 1, 7}, {1, 1, 8}};
    for (const Case& c : cases) {
        SchaerfeFilter003 f;
        CTimeTable log;
        f.SetTimeTable(&log);
        AblaufUeberwachung monitor;
        testsupport::ProgressRecorder rec;
        rec.Attach(monitor);
        // With an interval of 1 every position the monitor moves to is reported, so the number of
        // callbacks can be compared with the announced steps.
        monitor.meldeIntervall = 1;
        f.SetAblaufUeberwachung(&monitor);
        const SchaerfeFilterPrm p = Prm(2, 1, 0, 1, 0, c.lenGruen, c.lenRotBlau);
        f.SetParameter(&p);
        EXPECT_EQ(f.AnzahlSchritte(), c.steps);
        RGB rgb(testsupport::Noisy(20, 24, 3000, 500, 1), testsupport::Noisy(20, 24, 4000, 500, 2),
                testsupport::Noisy(20, 24, 5000, 500, 3));
        ASSERT_EQ(rgb.Run(f), 0);
        const std::vector<std::string> labels = testsupport::Labels(log);
        // The log has one entry more than there are steps, because entry 0 is written before the
        // first. Sharpening is therefore the last entry but one, at index steps - 1.
        ASSERT_EQ(int(labels.size()), c.steps + 1) << c.lenGruen << c.lenRotBlau;
        EXPECT_EQ(labels[0], "Start Schaerfung : 1 1 0 0 "); // the region before the run
        EXPECT_EQ(labels[1], "FarbDifferenzen = 16383  : 20 24 0 0 ");
        // The factors are printed as numerator / 2^shift, so a shift of 0 gives 1/1.
        EXPECT_EQ(labels[c.steps - 1], "SchaerfungPlusEntsaettigung S 1/1 E 1/1  : 20 24 0 0 ");
        EXPECT_EQ(int(rec.calls.size()), c.steps);
    }
}

TEST(SchaerfeFilter, UnknownPrefilterKindRunsNothingAndCopiesNothing)
{
    std::vector<uint16_t> results[2];
    for (int k = 0; k < 2; ++k) {
        SchaerfeFilter003 f;
        // The first pass has green prefilter length 0, the second length 2 with kind 5. Equal
        // green outputs show that an unknown kind acts like no prefilter, not like a failure.
        SchaerfeFilterPrm p = Prm(2, 3, 1, 1, 0, k == 0 ? 0 : 2, 0);
        p.vorfilterArtGruen = 5;
        f.SetParameter(&p);
        RGB rgb(testsupport::Noisy(20, 24, 3000, 500, 1), testsupport::Noisy(20, 24, 4000, 500, 2),
                testsupport::Noisy(20, 24, 5000, 500, 3));
        ASSERT_EQ(rgb.Run(f), 0);
        results[k] = rgb.out[1].samples;
    }
    EXPECT_EQ(results[0], results[1]);
}

TEST(SchaerfeFilter, RefusalsEndTheRunWithTheirCode)
{
    // Each refusal case starts from fresh planes with the same seeds, so nothing written by an
    // earlier case can leak into the next.
    const auto planes = [] {
        return RGB(testsupport::Noisy(12, 12, 3000, 500, 1), testsupport::Noisy(12, 12, 4000, 500, 2),
                   testsupport::Noisy(12, 12, 5000, 500, 3));
    };
    {
        // Sizes differ: nothing written, inputs untouched.
        RGB rgb = planes();
        // One column less in a single output plane is enough for code 8, the code for mismatched
        // sizes; the cases below expect 7.
        rgb.out[2] = Image(12, 11, 3);
        const RGB before = rgb;
        SchaerfeFilter003 f;
        EXPECT_EQ(rgb.Run(f), 8);
        EXPECT_EQ(rgb.in[0].samples, before.in[0].samples);
        EXPECT_EQ(rgb.out[1].samples, before.out[1].samples);
    }
    for (int kind : {0, 1}) {
        // A mean longer than the image allows.
        RGB rgb = planes();
        SchaerfeFilter002 f;
        SchaerfeFilterPrm p = Prm(30, 1, 0, 1, 0, 0, 0);
        p.mittelungsArt = kind;
        f.SetParameter(&p);
        EXPECT_EQ(rgb.Run(f), 7) << kind;
    }
    {
        // Kernels without their tables.
        RGB rgb = planes();
        SchaerfeFilter004 f4;
        EXPECT_EQ(rgb.Run(f4), 7);
        DaempfungsLut000 lut;
        // The attenuation table alone is not enough for 005: without root tables both the colour
        // run and the single-plane run end with 7.
        SchaerfeFilter005 f5;
        f5.SetDaempfungsLut(&lut);
        RGB rgb5 = planes();
        EXPECT_EQ(rgb5.Run(f5), 7);
        Image in = testsupport::Noisy(12, 12, 3000, 50), out(12, 12);
        CI2Matrix vi = in.view(), vo = out.view();
        EXPECT_EQ(f5.Filterung(&vi, &vo), 7);
    }
    {
        // Root tables the new settings cannot have: the tables of the
        // earlier settings are not used in their place.
        Tabellen t;
        SchaerfeFilter005 f5;
        f5.SetDaempfungsLut(&t.lut);
        f5.SetWurzelLuts(&t.wurzel);
        RGB rgb = planes();
        // This run has to succeed first, so that usable tables of the earlier settings exist when
        // the reference of 0 is refused.
        ASSERT_EQ(rgb.Run(f5), 0);
        SchaerfeFilterPrm p = Prm(1, 1, 0, 1, 0);
        p.wurzelReferenz = 0;
        f5.SetParameter(&p);
        RGB again = planes();
        const RGB before = again;
        EXPECT_EQ(again.Run(f5), 7);
        // The output still holds its fill value and green its input, so the refusal comes before
        // anything is written.
        EXPECT_EQ(again.out[0].samples, before.out[0].samples);
        EXPECT_EQ(again.in[1].samples, before.in[1].samples);
    }
    // Aborting at each of the first four reports shows that the monitor's code 41 becomes the
    // result wherever it is thrown, and that no callback follows the abort.
    for (int abortAt = 1; abortAt <= 4; ++abortAt) {
        RGB rgb = planes();
        AblaufUeberwachung monitor;
        testsupport::ProgressRecorder rec;
        rec.Attach(monitor, 41);
        rec.abortAt = abortAt;
        monitor.meldeIntervall = 1;
        SchaerfeFilter000 f;
        f.SetAblaufUeberwachung(&monitor);
        EXPECT_EQ(rgb.Run(f), 41) << abortAt;
        EXPECT_EQ(int(rec.calls.size()), abortAt);
    }
}

TEST(SchaerfeFilter, SinglePlaneRunsSharpenAnEdge)
{
    DaempfungsLut000 lut;
    WurzelLuts000 wurzel;
    SchaerfeFilter005 f5;
    f5.SetDaempfungsLut(&lut);
    f5.SetWurzelLuts(&wurzel);
    SchaerfeFilter006 f6;
    f6.KastenErzwingen = true;
    const SchaerfeFilterPrm p = Prm(1, 1, 0, 1, 0, 0, 0);
    f5.SetParameter(&p);
    f6.SetParameter(&p);
    for (SchaerfeFilter000* f : {static_cast<SchaerfeFilter000*>(&f5), static_cast<SchaerfeFilter000*>(&f6)}) {
        Image in = Edge(10, 12, 1000, 5000), out(10, 12);
        CI2Matrix vi = in.view(), vo = out.view();
        // The two-argument Filterung is called on the concrete object, which the pointer
        // comparison picks out.
        const int status = f == &f5 ? f5.Filterung(&vi, &vo) : f6.Filterung(&vi, &vo);
        ASSERT_EQ(status, 0);
        // Overshoot on both sides of the edge, the flat parts untouched.
        EXPECT_LT(out.at(5, 5), 1000);
        // Column 6 is the first high one. Its mean is pulled below 5000 by column 5, so the detail
        // is positive and the sample rises; columns 0 and 11 lie too far from the edge to see it.
        EXPECT_GT(out.at(5, 6), 5000);
        EXPECT_EQ(out.at(5, 0), 1000);
        EXPECT_EQ(out.at(5, 11), 5000);
    }
}

TEST(SchaerfeFilter, DescriptionOfTheBaseClass)
{
    char buffer[2048];
    int length = 0;
    SchaerfeFilter000 f;
    f.Beschreibung(sizeof buffer, &length, buffer);
    // The length pins the whole text, so any change of wording in the description needs a new
    // number here. The rfind with position 0 only tests whether the text starts with the class
    // name.
    EXPECT_EQ(length, 428);
    EXPECT_EQ(std::string(buffer).rfind("SchaerfeFilter000:: \n", 0), 0u);
}

TEST(SchaerfeFilter, SameBytesOnOneAndFourThreads)
{
    std::vector<uint16_t> results[2][3];
    const int threads[2] = {1, 4};
    // The thread count outlives this test, so it is saved here and put back after both runs.
    const int saved = omp_get_max_threads();
    for (int k = 0; k < 2; ++k) {
        omp_set_num_threads(threads[k]);
        SchaerfeFilter003 f;
        const SchaerfeFilterPrm p = Prm(2, 3, 1, 1, 1, 1, 1);
        f.SetParameter(&p);
        RGB rgb(testsupport::Noisy(301, 157, 3000, 900, 1), testsupport::Noisy(301, 157, 4000, 900, 2),
                testsupport::Noisy(301, 157, 5000, 900, 3));
        ASSERT_EQ(rgb.Run(f), 0);
        for (int c = 0; c < 3; ++c)
            results[k][c] = rgb.out[c].samples;
    }
    omp_set_num_threads(saved);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(results[0][c], results[1][c]) << c;
}
