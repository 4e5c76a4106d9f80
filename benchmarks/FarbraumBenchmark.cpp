// A colour matrix on a 16-MPix 14-bit Bayer mosaic in place and RGB to YUV
// on three 16-MPix planes, each beside a plain copy of the same data. The
// argument is the thread count.

#include "BenchmarkFrame.h"
#include "BenchmarkRun.h"
#include "FarbraumKernel.h"
#include "FarbTransformationBM.h"
#include "SyntheticFrames.h"

#include <benchmark/benchmark.h>

#include <omp.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr double kFarbraumMisch[9] = {1.6, -0.45, -0.15, -0.3, 1.5, -0.2, 0.05, -0.55, 1.5};
constexpr double kYuv[9] = {0.5, -0.4187, -0.0813, 0.299, 0.587, 0.114, -0.1687, -0.3313, 0.5};

void FarbraumMosaik(benchmark::State& state)
{
    BenchmarkThreads threads(int(state.range(0)));
    std::vector<uint16_t> m = fixtures::Random(kSide, kSide, 20261213u);
    CI2Matrix bild{kSide, kSide, m.data()};
    const int limits[3] = {16383, 12000, 14000};
    for (auto _ : state) {
        // In place; the outputs stay inside the limits' range run after run.
        if (FarbTransformationBMIntLut_3x3mO(0, 64, limits, kFarbraumMisch, bild) != 0)
            state.SkipWithError("the kernel refused the frame");
        benchmark::ClobberMemory();
    }
    BenchmarkRate(state, 1);
}

void Yuv(benchmark::State& state)
{
    BenchmarkThreads threads(int(state.range(0)));
    std::vector<uint16_t> p[3] = {fixtures::Random(kSide, kSide, 1u), fixtures::Random(kSide, kSide, 2u),
                                  fixtures::Random(kSide, kSide, 3u)};
    for (auto _ : state) {
        if (FarbTransformationInt_RGB_YUV(16383, kYuv, kSide, kSide, p[0].data(), p[1].data(), p[2].data()) != 0)
            state.SkipWithError("the kernel refused the frame");
        benchmark::ClobberMemory();
    }
    BenchmarkRate(state, 3);
}

void FarbraumKopie(benchmark::State& state)
{
    const std::vector<uint16_t> in = fixtures::Random(kSide, kSide, 1u);
    std::vector<uint16_t> out(in.size());
    for (auto _ : state) {
        std::memcpy(out.data(), in.data(), in.size() * sizeof(uint16_t));
        benchmark::ClobberMemory();
    }
    BenchmarkRate(state, 1);
}

} // namespace

BENCHMARK(FarbraumKopie)->Name("memcpy 16 MPix mosaic")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FarbraumMosaik)
    ->Name("FarbTransformationBMIntLut_3x3mO/threads")
    ->Arg(1)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(Yuv)->Name("FarbTransformationInt_RGB_YUV/threads")->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
