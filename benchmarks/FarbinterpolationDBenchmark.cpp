// Colour-tone demosaicing D001 (two smoothing passes), D012, D013, D017 (two
// green passes), D019, D030 and the green-only run of D018 on a
// 4096 x 4096 Bayer mosaic of the synthetic colour scene (14-bit values), in
// row bands and column tiles whose halo is the class's reach, at 1 and 8
// threads. MPix/s counts 10^6 mosaic samples per second of wall time; PSNR
// compares with the scene away from the edges; "same" is 1 when the output
// equals the one-thread output byte for byte.

#include "BenchmarkFrame.h"
#include "BenchmarkScene.h"
#include "BMFarbinterpolationD019.h"
#include "BMFarbinterpolationD030.h"
#include "FarbinterpolationBaender.h"
#include "SyntheticFrames.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

namespace {

constexpr int kFiDPhase = 1;
// Columns of a tile: a thread's band planes and scratch planes of a tile
// stay within its share of the caches through the class's passes.
constexpr int kFiDKachel = 512;

// The green plane away from the edges, where a green-only run defines it.
uint64_t HashGreen(const BenchmarkPlanes& out, int margin)
{
    uint64_t h = 1469598103934665603ULL;
    for (int r = margin; r < kSide - margin; ++r)
        for (int c = margin; c < kSide - margin; ++c) {
            const uint16_t s = out.p[1][std::size_t(r) * kSide + std::size_t(c)];
            h = (h ^ (s & 0xff)) * 1099511628211ULL;
            h = (h ^ (s >> 8)) * 1099511628211ULL;
        }
    return h;
}

template <class T> std::unique_ptr<BMFarbinterpolationD000> Make()
{
    auto o = std::make_unique<T>();
    const int record[8] = {0, 0, 0, 0, 2, 1, 100, 2};
    // The D classes answer a fixed value whether they take the record or not.
    static_cast<void>(o->SetzeParameter(record, nullptr));
    return o;
}

// Rows and columns a band or tile reads beyond its own. D013's smoothing
// keeps its area, so what lies outside that area reaches two sites further
// in per smoothing pass and the tone interpolation four more: the classes
// built on it need that much beyond their margin for every band and tile to
// give the whole-frame run's bytes. D030's steps all shrink the area by
// what they read, so its margin is its whole reach.
template <class T> int Reichweite()
{
    auto o = Make<T>();
    const int rand = o->GesamtRand();
    if constexpr (std::is_base_of_v<BMFarbinterpolationD030, T>)
        return rand;
    else if constexpr (std::is_base_of_v<BMFarbinterpolationD013, T>)
        return rand + 2 * std::max(static_cast<BMFarbinterpolationD001&>(*o).glaettungen, 0) + 4;
    return rand;
}

// The green-only run ends after its green passes: its reach is the margins
// of the steps up to there.
int ReichweiteGruen()
{
    auto o = Make<BMFarbinterpolationD018>();
    auto& d = static_cast<BMFarbinterpolationD018&>(*o);
    int summe = 4;
    for (int i = 0; i < 3 + d.Durchlaeufe(); ++i)
        summe += d.rand[i];
    return summe;
}

template <class T> int FiDRun(BenchmarkPlanes& out)
{
    CI2Matrix* planes[3] = {&out.v[0], &out.v[1], &out.v[2]};
    const int rand = Reichweite<T>();
    return FarbinterpolationBaender{rand, 256, Make<T>()->GesamtRand(), 1, kFiDKachel}.Run(
        TheScene<kFiDPhase>().m, kFiDPhase, 0, planes, [](CBereich_Offset& b, CI2Matrix& m, CI2Matrix* const e[3]) {
            return Make<T>()->Farbinterpolation(&b, &m, e[0], e[1], e[2]);
        });
}

// The green plane alone; the colour planes keep what they hold.
int RunGruen(BenchmarkPlanes& out)
{
    CI2Matrix* planes[3] = {&out.v[0], &out.v[1], &out.v[2]};
    const int rand = ReichweiteGruen();
    const FarbinterpolationBaender baender{rand, 256, Make<BMFarbinterpolationD018>()->GesamtRand(), 1, kFiDKachel};
    CI2Matrix& mosaik = TheScene<kFiDPhase>().m;
    return baender.Run(mosaik, kFiDPhase, 0, planes, [](CBereich_Offset& b, CI2Matrix& m, CI2Matrix* const e[3]) {
        BMFarbinterpolationD018 o;
        const int record[8] = {0, 0, 0, 0, 2, 1, 100, 2};
        // The green pass answers 1 whether it takes the record or not.
        static_cast<void>(o.SetzeParameter(record, nullptr));
        return o.GruenInterpolation(&b, &m, e[1]);
    });
}

template <class T> void FiDMeasure(benchmark::State& state)
{
    TheScene<kFiDPhase>();
    BenchmarkPlanes out;
    omp_set_num_threads(1);
    FiDRun<T>(out);
    const uint64_t reference = out.Hash();
    omp_set_num_threads(int(state.range(0)));
    for (auto _ : state)
        if (FiDRun<T>(out) != 0)
            state.SkipWithError("the run refused the frame");
    state.counters["MPix/s"] =
        benchmark::Counter(double(kSide) * double(kSide) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["same"] = out.Hash() == reference ? 1 : 0;
    const uint16_t* three[3] = {out.p[0].data(), out.p[1].data(), out.p[2].data()};
    state.counters["PSNR"] = fixtures::Psnr(TheScene<kFiDPhase>().scene, three, Make<T>()->GesamtRand() + 2);
}

void MeasureGruen(benchmark::State& state)
{
    TheScene<kFiDPhase>();
    BenchmarkPlanes out;
    omp_set_num_threads(1);
    RunGruen(out);
    const uint64_t reference = HashGreen(out, 20);
    omp_set_num_threads(int(state.range(0)));
    for (auto _ : state)
        if (RunGruen(out) != 0)
            state.SkipWithError("the run refused the frame");
    state.counters["MPix/s"] =
        benchmark::Counter(double(kSide) * double(kSide) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["same"] = HashGreen(out, 20) == reference ? 1 : 0;
    // PSNR of the green plane alone: the scene's planes stand in for red
    // and blue.
    const fixtures::ColourScene& scene = TheScene<kFiDPhase>().scene;
    const uint16_t* three[3] = {scene.planes[0].data(), out.p[1].data(), scene.planes[2].data()};
    state.counters["PSNR"] = fixtures::Psnr(scene, three, 20);
}

}  // namespace

BENCHMARK(FiDMeasure<BMFarbinterpolationD001>)
    ->Name("BMFarbinterpolationD001/n2")
    ->Arg(1)
    ->Arg(8)
    ->ArgName("threads")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(FiDMeasure<BMFarbinterpolationD012>)
    ->Name("BMFarbinterpolationD012")
    ->Arg(1)
    ->Arg(8)
    ->ArgName("threads")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(FiDMeasure<BMFarbinterpolationD013>)
    ->Name("BMFarbinterpolationD013")
    ->Arg(1)
    ->Arg(8)
    ->ArgName("threads")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(FiDMeasure<BMFarbinterpolationD017>)
    ->Name("BMFarbinterpolationD017/r2")
    ->Arg(1)
    ->Arg(8)
    ->ArgName("threads")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(FiDMeasure<BMFarbinterpolationD019>)
    ->Name("BMFarbinterpolationD019")
    ->Arg(1)
    ->Arg(8)
    ->ArgName("threads")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(FiDMeasure<BMFarbinterpolationD030>)
    ->Name("BMFarbinterpolationD030")
    ->Arg(1)
    ->Arg(8)
    ->ArgName("threads")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(MeasureGruen)
    ->Name("BMFarbinterpolationD018/GruenInterpolation")
    ->Arg(1)
    ->Arg(8)
    ->ArgName("threads")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
