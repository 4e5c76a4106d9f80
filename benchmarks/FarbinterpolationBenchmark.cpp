// Older demosaicing classes 14 and 17 and colour smoothing 002 (2 passes) on
// a 4096 x 4096 Bayer mosaic of the synthetic colour scene (14-bit values),
// at 1 and 8 threads. MPix/s counts 10^6 mosaic samples per second of wall
// time; PSNR compares the demosaiced planes with the scene away from the
// edges; "same" is 1 when the output equals the one-thread output byte for
// byte.

#include "BenchmarkFrame.h"
#include "BenchmarkScene.h"
#include "BMFarbinterpolation14.h"
#include "BMFarbinterpolation17.h"
#include "FarbGlaettung000.h"
#include "FarbinterpolationBaender.h"
#include "SyntheticFrames.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

constexpr int kFiPhase = 1;

CBereich_Offset Whole()
{
    CBereich_Offset b;
    static_cast<void>(b.InitMitOffset(0, 0, kSide - 1, kSide - 1, kFiPhase));  // cannot fail
    b.flag = 1;
    return b;
}

int Run17(BenchmarkPlanes& out)
{
    CI2Matrix* planes[3] = {&out.v[0], &out.v[1], &out.v[2]};
    return FarbinterpolationBaender{BMFarbinterpolation17::kRand, 0, BMFarbinterpolation17::kRand}.Run(
        TheScene<kFiPhase>().m, kFiPhase, 1, planes, [](CBereich_Offset& b, CI2Matrix& m, CI2Matrix* const e[3]) {
            BMFarbinterpolation17 o;
            return o.Farbinterpolation(&b, &m, e[0], e[1], e[2], nullptr) == 1 ? 0 : 1;
        });
}

int Run14(BenchmarkPlanes& out)
{
    BMFarbinterpolation14 o;
    CBereich_Offset b = Whole();
    CI2Matrix& m = TheScene<kFiPhase>().m;
    return o.Farbinterpolation(&b, &m, &out.v[0], &out.v[1], &out.v[2], &out.v[3], &out.v[4], nullptr) == 1 ? 0 : 1;
}

// The smoothing's input: class 17's planes, made once.
const BenchmarkPlanes& Demosaiced()
{
    static BenchmarkPlanes p = [] {
        BenchmarkPlanes q;
        Run17(q);
        return q;
    }();
    return p;
}

int RunSmoothing(BenchmarkPlanes& out)
{
    BenchmarkPlanes& in = const_cast<BenchmarkPlanes&>(Demosaiced());
    FarbGlaettung002 o;
    return o.Farbglaettung(&in.v[0], &in.v[1], &in.v[2], &out.v[0], &out.v[1], &out.v[2]);
}

template <int (*Run)(BenchmarkPlanes&)>
void FiMeasure(benchmark::State& state, bool psnr, int planes = 3)
{
    TheScene<kFiPhase>();
    if (Run == RunSmoothing)
        Demosaiced();
    BenchmarkPlanes out(planes);
    omp_set_num_threads(1);
    Run(out);
    const uint64_t reference = out.Hash();
    omp_set_num_threads(int(state.range(0)));
    for (auto _ : state)
        if (Run(out) != 0)
            state.SkipWithError("the run refused the frame");
    state.counters["MPix/s"] =
        benchmark::Counter(double(kSide) * double(kSide) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["same"] = out.Hash() == reference ? 1 : 0;
    if (psnr) {
        const auto three = out.Three();
        state.counters["PSNR"] = fixtures::Psnr(TheScene<kFiPhase>().scene, three.data(), 8);
    }
}

void Klasse17(benchmark::State& state)
{
    FiMeasure<Run17>(state, true);
}

void Klasse14(benchmark::State& state)
{
    FiMeasure<Run14>(state, true, 5);
}

void Glaettung002(benchmark::State& state)
{
    FiMeasure<RunSmoothing>(state, false);
}

} // namespace

BENCHMARK(Klasse17)->Name("BMFarbinterpolation17")->Arg(1)->Arg(8)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Klasse14)->Name("BMFarbinterpolation14")->Arg(1)->Arg(8)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Glaettung002)->Name("FarbGlaettung002/2passes")->Arg(1)->Arg(8)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
