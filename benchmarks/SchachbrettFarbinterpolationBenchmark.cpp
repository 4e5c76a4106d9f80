// The checkerboard-filter demosaicing G001 and G003 and the iterative
// feedback demosaicing H001 and H003 (one feedback pass) on a 4096 x 4096
// Bayer mosaic of the synthetic colour scene (14-bit values), at 1 and 8
// threads. MPix/s counts 10^6 mosaic samples per second of wall time; PSNR
// compares the planes with the scene away from the edges. A pass is timed
// only when it leaves the bytes of its one-thread run.

#include "BenchmarkFrame.h"
#include "BenchmarkRun.h"
#include "BenchmarkScene.h"
#include "BMFarbinterpolationG000.h"
#include "BMFarbinterpolationH000.h"
#include "SyntheticFrames.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

constexpr int kSbPhase = 1;

template <class Klasse>
void SbMeasure(benchmark::State& state)
{
    TheScene<kSbPhase>();
    BenchmarkPlanes out;
    // One object for every run, as a host keeps its demosaicing object from
    // frame to frame.
    Klasse o;
    TimeSameBytes(
        state, double(kSide) * double(kSide),
        [&] { return o.Farbinterpolation(kSbPhase, &TheScene<kSbPhase>().m, &out.v[0], &out.v[1], &out.v[2]); },
        [&] { return out.Hash(); });
    const uint16_t* three[3] = {out.p[0].data(), out.p[1].data(), out.p[2].data()};
    state.counters["PSNR"] = fixtures::Psnr(TheScene<kSbPhase>().scene, three, o.Randbreite() + 8);
}

} // namespace

BENCHMARK(SbMeasure<BMFarbinterpolationG001>)->Name("BMFarbinterpolationG001")->Arg(1)->Arg(8)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SbMeasure<BMFarbinterpolationG003>)->Name("BMFarbinterpolationG003")->Arg(1)->Arg(8)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SbMeasure<BMFarbinterpolationH001>)->Name("BMFarbinterpolationH001")->Arg(1)->Arg(8)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(SbMeasure<BMFarbinterpolationH003>)->Name("BMFarbinterpolationH003")->Arg(1)->Arg(8)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
