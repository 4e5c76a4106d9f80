// The diffusion denoiser on a 4096 x 4096 noisy 14-bit mosaic with its
// default settings, in each arithmetic mode, at 1 and 8 threads: MPix/s
// counts 10^6 mosaic samples per second of wall time. The run writes into
// its input, which is restored outside the timed part.

#include "ADProcessing001.h"
#include "BenchmarkFrame.h"
#include "CI2Matrix.h"
#include "SyntheticFrames.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

const std::vector<uint16_t>& Original()
{
    static const std::vector<uint16_t> frame = fixtures::Noisy(kSide, kSide, 3000, 8, 0xad01, 0x3fff);
    return frame;
}

void Diffusion(benchmark::State& state, int precision, int useTables)
{
    omp_set_num_threads(int(state.range(0)));
    std::vector<uint16_t> data(Original().size());
    CI2Matrix m{kSide, kSide, data.data()};
    ADProcessing001 settings;
    settings.precision = precision;
    settings.useTables = useTables;
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(data.data(), Original().data(), data.size() * sizeof(uint16_t));
        state.ResumeTiming();
        if (ADProcessBayerBands(settings, &m) != 0)
            state.SkipWithError("the run refused");
    }
    state.counters["MPix/s"] =
        benchmark::Counter(double(kSide) * double(kSide) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void DiffusionFloat(benchmark::State& state) { Diffusion(state, 1, 0); }
void DiffusionFixed(benchmark::State& state) { Diffusion(state, 0, 0); }
void DiffusionTable(benchmark::State& state) { Diffusion(state, 0, 1); }

} // namespace

BENCHMARK(DiffusionFloat)->Arg(1)->Arg(8)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(DiffusionFixed)->Arg(1)->Arg(8)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(DiffusionTable)->Arg(1)->Arg(8)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
