#include "Entfaltung000.h"

#include "AKastenFilter000.h"
#include "RauschfilterLM000.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <string>
#include <vector>

using testsupport::Image;

namespace {

// A filter with its tables and settings: S 1 with no shift (a setting of -1).
struct Fixture {
    DaempfungsLut000 lut;
    WurzelLuts000 wurzel;
    Entfaltung000 f;
    explicit Fixture(int kind = 1, int FilterLen = 1, int swl = 256)
    {
        SchaerfeFilterPrm p;
        p.FilterLen = FilterLen;
        p.mittelungsArt = kind;
        p.Verstaerkung_Zaehler = 1;
        p.Verstaerkung_Shift = -1;
        p.LutDaempfungSwl = swl;
        f.SetParameter(&p);
        f.SetDaempfungsLut(&lut);
        f.SetWurzelLuts(&wurzel);
    }
};

struct RGB {
    Image in[3], out[3];
    RGB(int rows, int columns, uint32_t seed = 1)
    {
        for (int k = 0; k < 3; ++k) {
            in[k] = testsupport::Noisy(rows, columns, 3000 + 1000 * k, 700, seed + uint32_t(k));
            out[k] = Image(rows, columns, 3);
        }
    }
    int Run(Entfaltung000& f)
    {
        CI2Matrix v[6];
        for (int k = 0; k < 3; ++k) {
            v[k] = in[k].view();
            v[3 + k] = out[k].view();
        }
        return f.FilterungRGB(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
    }
};

} // namespace

TEST(Entfaltung, SharpeningShiftIsStoredOneAboveItsSetting)
{
    Entfaltung000 f;
    SchaerfeFilterPrm back;
    f.GetParameter(&back);
    EXPECT_EQ(back.Verstaerkung_Zaehler, 1);
    EXPECT_EQ(back.Verstaerkung_Shift, 0);
    const int given[4] = {-1, -5, 0, 3}, stored[4] = {0, 0, 1, 4}, readBack[4] = {-1, -1, 0, 3};
    for (int i = 0; i < 4; ++i) {
        SchaerfeFilterPrm p;
        p.Verstaerkung_Shift = given[i];
        p.FilterLen = 0;
        p.Entsaettigung_Shift = -2;
        f.SetParameter(&p);
        EXPECT_EQ(f.verstaerkungsShift, stored[i]);
        f.GetParameter(&back);
        EXPECT_EQ(back.Verstaerkung_Shift, readBack[i]);
        EXPECT_EQ(back.FilterLen, 1);
        EXPECT_EQ(back.Entsaettigung_Shift, 0);
    }
}

TEST(Entfaltung, SinglePlaneAddsTheVanCittertDetailOfItsMeanKind)
{
    // No attenuation (table size 0) and S 1 >> 0: out = G + 3 G - 6 M1 + 4 M2 - M3.
    for (int kind : {0, 1, 2, 5}) {
        Fixture x(kind, 2, 0);
        Image in = testsupport::Noisy(24, 26, 3000, 200), out(24, 26);
        const Image original = in;
        CI2Matrix vi = in.view(), vo = out.view();
        ASSERT_EQ(x.f.Filterung(&vi, &vo), 0) << kind;
        EXPECT_EQ(in.samples, original.samples) << kind;

        Image m[3] = {Image(24, 26), Image(24, 26), Image(24, 26)};
        CI2Matrix vm[3] = {m[0].view(), m[1].view(), m[2].view()};
        CI2Matrix* from = &vi;
        for (int k = 0; k < 3; ++k) {
            const int status = kind == 2 ? AKastenFilter000{}.Filterung(2, from, &vm[k])
                                         : TiefpassFilterung(kind == 0 ? 0 : 1, 2, from, &vm[k]);
            ASSERT_EQ(status, 0);
            from = &vm[k];
        }
        int checked = 0;
        for (std::size_t i = 0; i < in.samples.size(); ++i) {
            const int G = in.samples[i];
            const int expected =
                std::clamp(4 * G - 6 * m[0].samples[i] + 4 * m[1].samples[i] - m[2].samples[i], 0, 0x3fff);
            checked += out.samples[i] == expected;
        }
        EXPECT_EQ(checked, int(in.samples.size())) << kind;
    }
}

TEST(Entfaltung, FlatImagesPassUnchanged)
{
    for (int kind : {0, 1, 2}) {
        Fixture x(kind, 1);
        RGB rgb(16, 18);
        rgb.in[1] = testsupport::Flat(16, 18, 5000);
        const RGB before = rgb;
        ASSERT_EQ(rgb.Run(x.f), 0) << kind;
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(rgb.out[k].samples, before.in[k].samples) << kind << " " << k;
    }
}

TEST(Entfaltung, RunsLogTheirSteps)
{
    Fixture x;
    CTimeTable log;
    x.f.SetTimeTable(&log);
    EXPECT_EQ(x.f.AnzahlSchritte(), 4);
    Image in = testsupport::Noisy(20, 22, 3000, 300), out(20, 22);
    CI2Matrix vi = in.view(), vo = out.view();
    ASSERT_EQ(x.f.Filterung(&vi, &vo), 0);
    std::vector<std::string> labels = testsupport::Labels(log);
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[1], "Filterung FilterLen = 1  : 20 22 0 0 ");
    EXPECT_EQ(labels[2], "EntfaltungPlusEntsaettigung  1/1  : 20 22 0 0 ");

    RGB rgb(20, 22);
    ASSERT_EQ(rgb.Run(x.f), 0);
    labels = testsupport::Labels(log);
    ASSERT_EQ(labels.size(), 5u);
    EXPECT_EQ(labels[4], "FarbSummenMitGrenze GwMax= 16383  : 20 22 0 0 ");

    char buffer[1024];
    int length = 0;
    x.f.Beschreibung(sizeof buffer, &length, buffer);
    EXPECT_EQ(length, 633);
}

TEST(Entfaltung, RefusalsEndTheRunWithTheirCode)
{
    {
        Entfaltung000 f; // no tables
        RGB rgb(12, 12);
        EXPECT_EQ(rgb.Run(f), 7);
        Image in(12, 12, 100), out(12, 12);
        CI2Matrix vi = in.view(), vo = out.view();
        EXPECT_EQ(f.Filterung(&vi, &vo), 7);
    }
    {
        Fixture x;
        RGB rgb(12, 12);
        rgb.out[0] = Image(12, 13, 3);
        const RGB before = rgb;
        EXPECT_EQ(rgb.Run(x.f), 8);
        EXPECT_EQ(rgb.in[0].samples, before.in[0].samples);
        EXPECT_EQ(rgb.out[1].samples, before.out[1].samples);
    }
    for (int kind : {0, 1, 2}) {
        Fixture x(kind, 20);
        RGB rgb(12, 12);
        EXPECT_EQ(rgb.Run(x.f), 7) << kind;
    }
    for (int abortAt = 1; abortAt <= 2; ++abortAt) {
        Fixture x;
        AblaufUeberwachung monitor;
        testsupport::ProgressRecorder rec;
        rec.Attach(monitor, 19);
        rec.abortAt = abortAt;
        monitor.meldeIntervall = 1;
        x.f.SetAblaufUeberwachung(&monitor);
        Image in = testsupport::Noisy(12, 12, 3000, 300), out(12, 12);
        CI2Matrix vi = in.view(), vo = out.view();
        EXPECT_EQ(x.f.Filterung(&vi, &vo), 19) << abortAt;
    }
}

TEST(Entfaltung, SameBytesOnOneAndFourThreads)
{
    std::vector<uint16_t> results[2][3];
    const int threads[2] = {1, 4};
    const int saved = omp_get_max_threads();
    for (int k = 0; k < 2; ++k) {
        omp_set_num_threads(threads[k]);
        Fixture x(1, 2);
        RGB rgb(301, 157);
        ASSERT_EQ(rgb.Run(x.f), 0);
        for (int c = 0; c < 3; ++c)
            results[k][c] = rgb.out[c].samples;
    }
    omp_set_num_threads(saved);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(results[0][c], results[1][c]) << c;
}
