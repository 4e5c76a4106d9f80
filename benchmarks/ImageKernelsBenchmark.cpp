// Throughput of the shared image kernels on a 16-MPix random 14-bit frame.
// Most kernels are serial (their callers run them per band or per plane), so
// their figures are for one thread; the box mean's passes run on all cores
// and are timed on 1 and 8 threads.

#include "BenchmarkFrame.h"
#include "BenchmarkRun.h"
#include "GradientKernel.h"
#include "SchachbrettKernel.h"
#include "SyntheticFrames.h"
#include "ZeilenFilter000.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

struct KernelFrame {
    std::vector<uint16_t> in = fixtures::Random(kSide, kSide, 20261213u);
    std::vector<uint16_t> out = std::vector<uint16_t>(in.size());
    std::vector<uint16_t> tmp = std::vector<uint16_t>(in.size());
    CI2Matrix vin{kSide, kSide, in.data()};
    CI2Matrix vout{kSide, kSide, out.data()};
    CI2Matrix vtmp{kSide, kSide, tmp.data()};
};

template <int (*Filter)(const CI2Matrix&, CI2Matrix&, int)>
void Schachbrett(benchmark::State& state)
{
    KernelFrame f;
    for (auto _ : state) {
        if (Filter(f.vin, f.vout, 0) != 0)
            state.SkipWithError("the kernel refused the frame");
        benchmark::ClobberMemory();
    }
    BenchmarkRate(state);
}

void KernelGradient(benchmark::State& state)
{
    KernelFrame f;
    for (auto _ : state) {
        GradientenBetrag(f.vin, f.vout);
        benchmark::ClobberMemory();
    }
    BenchmarkRate(state);
}

// The separable box mean: a row pass and a column pass. Arguments: the
// threads, then the half window n.
void ZeilenUndSpalten(benchmark::State& state)
{
    KernelFrame f;
    const int n = int(state.range(1));
    ZeilenFilter000 filter;
    TimeSameBytes(
        state, double(kSide) * kSide,
        [&] {
            const int zeilen = filter.FilterungZeilen(n, &f.vin, &f.vtmp);
            const int spalten = filter.FilterungSpalten(n, &f.vtmp, &f.vout);
            return zeilen == 1 && spalten == 1 ? 0 : 1;
        },
        [&] { return BenchmarkHash().Add(f.out).Value(); });
}

} // namespace

BENCHMARK(Schachbrett<SchachbrettFilter3x3>)->Name("SchachbrettFilter3x3")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Schachbrett<SchachbrettFilter7x7>)->Name("SchachbrettFilter7x7")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(KernelGradient)->Name("GradientenBetrag")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ZeilenUndSpalten)
    ->Name("ZeilenFilter000/rows+columns")
    ->ArgsProduct({{1, 8}, {1, 8, 64}})
    ->ArgNames({"threads", "n"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
