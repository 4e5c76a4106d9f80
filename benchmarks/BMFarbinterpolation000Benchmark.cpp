// The numbered demosaicing classes 017, 043, 014, 026, 031, 033, 034, 036
// and the one-pass QVR classes on a 4096 x 4096 Bayer mosaic of the
// synthetic colour scene (14-bit values), through the band runner in tiles
// of 1024 columns at 1 and 8 threads. MPix/s counts 10^6 mosaic samples per
// second of wall time; PSNR compares the planes with the scene away from the
// edges (beyond the margin for the classes that mirror no border); "same" is
// 1 when the output equals the one-thread output byte for byte.

#include "BenchmarkFrame.h"
#include "BenchmarkScene.h"
#include "BMFarbinterpolation000_QVR01.h"
#include "BMFarbinterpolation014.h"
#include "BMFarbinterpolation017.h"
#include "BMFarbinterpolation026.h"
#include "BMFarbinterpolation031.h"
#include "BMFarbinterpolation034.h"
#include "BMFarbinterpolation036.h"
#include "FarbinterpolationBaender.h"
#include "SyntheticFrames.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr int kBmPhase = 2;
// Bands that divide the frame: the last band is as tall as the others, so
// a halo of the class's margin plus a cell pair also holds the rows the
// frame's bottom border is mirrored from, and every band equals the
// whole-frame run.
constexpr int kBmBand = 128;
// Columns of a tile, dividing the frame as the bands do: a thread's band
// planes and scratch planes of a tile stay within its share of the caches
// through the class's passes.
constexpr int kBmKachel = 1024;

template <class Klasse>
int BmRun(BenchmarkPlanes& out)
{
    CI2Matrix* planes[3] = {&out.v[0], &out.v[1], &out.v[2]};
    const int halo = Klasse{}.GesamtRand() + 4;
    // Only the band planes' outer ring within the margin is zeroed: inside
    // it every class writes each sample before it reads it, and the classes
    // that mirror no border leave the ring as it was, which must not be
    // what an earlier band left there.
    return FarbinterpolationBaender{halo, kBmBand, Klasse{}.GesamtRand(), 1, kBmKachel}.Run(
        TheScene<kBmPhase>().m, kBmPhase, 1, planes, [](CBereich_Offset& b, CI2Matrix& m, CI2Matrix* const e[3]) {
            Klasse o;
            return o.Farbinterpolation(&b, &m, e[0], e[1], e[2]);
        });
}

template <class Klasse>
void BmMeasure(benchmark::State& state)
{
    TheScene<kBmPhase>();
    BenchmarkPlanes out;
    omp_set_num_threads(1);
    BmRun<Klasse>(out);
    const uint64_t reference = out.Hash();
    omp_set_num_threads(int(state.range(0)));
    for (auto _ : state)
        if (BmRun<Klasse>(out) != 0)
            state.SkipWithError("the run refused the frame");
    state.counters["MPix/s"] =
        benchmark::Counter(double(kSide) * double(kSide) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["same"] = out.Hash() == reference ? 1 : 0;
    const uint16_t* three[3] = {out.p[0].data(), out.p[1].data(), out.p[2].data()};
    state.counters["PSNR"] = fixtures::Psnr(TheScene<kBmPhase>().scene, three, std::max(16, Klasse{}.GesamtRand()));
}

} // namespace

BENCHMARK(BmMeasure<BMFarbinterpolation017>)->Name("BMFarbinterpolation017")->Arg(1)->Arg(8)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BmMeasure<BMFarbinterpolation043>)->Name("BMFarbinterpolation043")->Arg(1)->Arg(8)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BmMeasure<BMFarbinterpolation014>)->Name("BMFarbinterpolation014")->Arg(1)->Arg(8)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BmMeasure<BMFarbinterpolation026>)->Name("BMFarbinterpolation026")->Arg(1)->Arg(8)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BmMeasure<BMFarbinterpolation031>)->Name("BMFarbinterpolation031")->Arg(1)->Arg(8)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BmMeasure<BMFarbinterpolation033>)->Name("BMFarbinterpolation033")->Arg(1)->Arg(8)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BmMeasure<BMFarbinterpolation034>)->Name("BMFarbinterpolation034")->Arg(1)->Arg(8)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BmMeasure<BMFarbinterpolation036>)->Name("BMFarbinterpolation036")->Arg(1)->Arg(8)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BmMeasure<BMFarbinterpolation017_QVR01>)->Name("BMFarbinterpolation017_QVR01")->Arg(1)->Arg(8)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BmMeasure<BMFarbinterpolation017_QVR02>)->Name("BMFarbinterpolation017_QVR02")->Arg(1)->Arg(8)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BmMeasure<BMFarbinterpolation017_QVR03>)->Name("BMFarbinterpolation017_QVR03")->Arg(1)->Arg(8)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
