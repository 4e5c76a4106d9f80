#include "KantenGlaettung000.h"

#include "TestSupport.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

using testsupport::Image;

namespace {

struct RGB {
    Image in[3], out[3];
    RGB(Image r, Image g, Image b)
    {
        in[0] = std::move(r);
        in[1] = std::move(g);
        in[2] = std::move(b);
        for (int k = 0; k < 3; ++k)
            out[k] = Image(in[0].rows, in[0].columns, 3);
    }
    int Run(KantenGlaettung000& f)
    {
        CI2Matrix v[6];
        for (int k = 0; k < 3; ++k) {
            v[k] = in[k].view();
            v[3 + k] = out[k].view();
        }
        return f.FilterungRGB(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
    }
};

RGB Noisy(int rows, int columns)
{
    return RGB(testsupport::Noisy(rows, columns, 3000, 700, 1), testsupport::Noisy(rows, columns, 4000, 700, 2),
               testsupport::Noisy(rows, columns, 5000, 700, 3));
}

std::vector<std::pair<int, std::function<std::unique_ptr<KantenGlaettung000>()>>> Klassen()
{
    return {
        {0, [] { return std::make_unique<KantenGlaettung000>(); }},
        {1, [] { return std::make_unique<KantenGlaettung001>(); }},
        {2, [] { return std::make_unique<KantenGlaettung002>(); }},
        {3, [] { return std::make_unique<KantenGlaettung003>(); }},
        {4, [] { return std::make_unique<KantenGlaettung004>(); }},
        {5, [] { return std::make_unique<KantenGlaettung005>(); }},
    };
}

// One pixel through a four-plane kernel: difference (or colour) V, green G,
// mean M, green mean MG; the result replaces M.
int Kern(KantenGlaettung000& f, int V, int G, int M, int MG)
{
    Image v(1, 1, uint16_t(V)), g(1, 1, uint16_t(G)), m(1, 1, uint16_t(M)), mg(1, 1, uint16_t(MG));
    CI2Matrix a = v.view(), b = g.view(), c = m.view(), d = mg.view();
    EXPECT_EQ(f.Glaettung0(&a, &b, &c, &d), 0);
    return m.at(0, 0);
}

} // namespace

TEST(KantenGlaettung, KernelsShrinkDifferencesByGreensDetail)
{
    KantenGlaettung000 k0;
    KantenGlaettung001 k1;
    KantenGlaettung002 k2;
    KantenGlaettung004 k4;
    struct Case {
        KantenGlaettung000* f;
        int V, G, M, MG, expected;
    } cases[] = {
        {&k1, 16484, 1100, 0, 1000, 16434}, // D 100, h 100: 50
        {&k1, 16284, 1100, 0, 1000, 16334}, // D -100: -50
        {&k1, 16385, 1001, 0, 1000, 16384}, // D 1, h 1: 0
        {&k1, 16584, 1000, 0, 1000, 16584}, // flat green keeps the difference
        {&k0, 100, 50, 200, 10, 128},       // (200 40 + 100 100) / 140
        {&k0, 300, 70, 300, 70, 300},       // g = h = 0 keeps the value
        {&k2, 16684, 1200, 16484, 1000, 16484}, // blend to D 200, then 200 200 / 400
        {&k4, 999, 1500, 2000, 1200, 2300}, // colour mean plus green's detail
        {&k4, 999, 0, 100, 1200, 0},        // clamped at 0
    };
    for (const Case& c : cases)
        EXPECT_EQ(Kern(*c.f, c.V, c.G, c.M, c.MG), c.expected) << c.V << " " << c.G << " " << c.M << " " << c.MG;

    KantenGlaettung003 k3;
    Image v(1, 3), w(1, 3), o(1, 3);
    const int V[3] = {16484, 16384, 16284}, W[3] = {300, 500, 0}, expected[3] = {16409, 16384, 16284};
    for (int i = 0; i < 3; ++i) {
        v.at(0, i) = uint16_t(V[i]);
        w.at(0, i) = uint16_t(W[i]);
    }
    CI2Matrix a = v.view(), b = w.view(), c = o.view();
    ASSERT_EQ(k3.Glaettung1(&a, &b, &c), 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(o.at(0, i), expected[i]) << i;

    KantenGlaettung005 k5;
    Image gv(1, 2), gg(1, 2), m(1, 2);
    v.at(0, 0) = 400, m.at(0, 0) = 100, gv.at(0, 0) = 30, gg.at(0, 0) = 10;
    v.at(0, 1) = 400, m.at(0, 1) = 100, gv.at(0, 1) = 0, gg.at(0, 1) = 0;
    CI2Matrix vv{1, 2, v.samples.data()}, mm = m.view(), ga = gv.view(), gb = gg.view();
    ASSERT_EQ(k5.GradientenGlaettung(&vv, &mm, &ga, &gb), 0);
    EXPECT_EQ(m.at(0, 0), (100 * 10 + 400 * 30) / 40);
    EXPECT_EQ(m.at(0, 1), 400);
}

TEST(KantenGlaettung, RunsLogAndAdvanceTheirSteps)
{
    const int steps[6] = {8, 8, 8, 6, 6, 10};
    for (auto& [n, make] : Klassen()) {
        auto f = make();
        CTimeTable log;
        f->SetTimeTable(&log);
        AblaufUeberwachung monitor;
        testsupport::ProgressRecorder rec;
        rec.Attach(monitor);
        monitor.meldeIntervall = 1;
        monitor.gesamt = 1000;
        f->SetAblaufUeberwachung(&monitor);
        EXPECT_EQ(f->AnzahlSchritte(), steps[n]) << n;
        RGB rgb = Noisy(20, 22);
        ASSERT_EQ(rgb.Run(*f), 0) << n;
        EXPECT_EQ(int(testsupport::Labels(log).size()), steps[n] + 1) << n;
        EXPECT_EQ(int(rec.calls.size()), steps[n] + (n == 3 ? 2 : 1)) << n;
    }
}

TEST(KantenGlaettung, GreyStaysGreyAndTheColourRunKeepsItsInputs)
{
    for (auto& [n, make] : Klassen()) {
        auto f = make();
        Image edge(18, 20, 2000);
        for (int r = 0; r < 18; ++r)
            for (int c = 9; c < 20; ++c)
                edge.at(r, c) = uint16_t(7000 + 13 * r);
        RGB rgb(edge, edge, edge);
        ASSERT_EQ(rgb.Run(*f), 0) << n;
        EXPECT_EQ(rgb.out[0].samples, edge.samples) << n;
        EXPECT_EQ(rgb.out[1].samples, edge.samples) << n;
        EXPECT_EQ(rgb.out[2].samples, edge.samples) << n;
    }
    RGB rgb = Noisy(20, 22);
    const RGB before = rgb;
    KantenGlaettung004 f;
    ASSERT_EQ(rgb.Run(f), 0);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(rgb.in[k].samples, before.in[k].samples) << k;
    EXPECT_NE(rgb.out[0].samples, before.in[0].samples);
}

TEST(KantenGlaettung, RefusalsEndTheRunWithTheirCode)
{
    {
        RGB rgb = Noisy(12, 12);
        rgb.out[1] = Image(11, 12, 3);
        const RGB before = rgb;
        KantenGlaettung000 f;
        EXPECT_EQ(rgb.Run(f), 8);
        EXPECT_EQ(rgb.in[0].samples, before.in[0].samples);
    }
    // A mean too long for the planes, also on a frame two samples wide:
    // every plane, the inputs the runs write differences into included,
    // stays as the caller had it. 003 runs no mean.
    for (auto& [n, make] : Klassen())
        for (const auto& [rows, columns, len] : {std::tuple{12, 12, 40}, std::tuple{6, 2, 1}})
            for (int kind : {0, 1}) {
                if (n == 3)
                    continue;
                RGB rgb = Noisy(rows, columns);
                const RGB before = rgb;
                auto f = make();
                SchaerfeFilterPrm p;
                p.FilterLen = len;
                p.mittelungsArt = kind;
                f->SetParameter(&p);
                EXPECT_EQ(rgb.Run(*f), 7) << n << " " << rows << "x" << columns << " " << kind;
                for (int k = 0; k < 3; ++k) {
                    EXPECT_EQ(rgb.in[k].samples, before.in[k].samples) << n << " " << columns << " " << kind << " " << k;
                    EXPECT_EQ(rgb.out[k].samples, before.out[k].samples) << n << " " << columns << " " << kind << " " << k;
                }
            }
    for (int abortAt = 1; abortAt <= 3; ++abortAt) {
        RGB rgb = Noisy(12, 12);
        AblaufUeberwachung monitor;
        testsupport::ProgressRecorder rec;
        rec.Attach(monitor, 23);
        rec.abortAt = abortAt;
        monitor.meldeIntervall = 1;
        KantenGlaettung005 f;
        f.SetAblaufUeberwachung(&monitor);
        EXPECT_EQ(rgb.Run(f), 23) << abortAt;
    }
    KantenGlaettung000 f;
    SchaerfeFilterPrm p;
    p.FilterLen = 0;
    p.mittelungsArt = 7;
    f.SetParameter(&p);
    SchaerfeFilterPrm back;
    f.GetParameter(&back);
    EXPECT_EQ(back.FilterLen, 1);
    EXPECT_EQ(back.mittelungsArt, 7);
}

TEST(KantenGlaettung, SameBytesOnOneAndFourThreads)
{
    for (int n : {0, 5}) {
        std::vector<uint16_t> results[2][3];
        const int threads[2] = {1, 4};
        const int saved = omp_get_max_threads();
        for (int k = 0; k < 2; ++k) {
            omp_set_num_threads(threads[k]);
            auto f = Klassen()[std::size_t(n)].second();
            RGB rgb = Noisy(301, 157);
            ASSERT_EQ(rgb.Run(*f), 0);
            for (int c = 0; c < 3; ++c)
                results[k][c] = rgb.out[c].samples;
        }
        omp_set_num_threads(saved);
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(results[0][c], results[1][c]) << n << " " << c;
    }
}
