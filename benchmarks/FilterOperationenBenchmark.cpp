// The image-algorithm facade's filter operations on a 4096 x 4096 noisy
// 14-bit frame at 1 and 8 threads, each reached through the interface as a
// caller reaches it: checkerboard types 1 and 4, the box filter of radius 2,
// the 3 x 3 median and a step of the temporal low-pass (variant 2, frame
// and reference). MPix/s counts 10^6 output samples per second of wall
// time.

#include "BenchmarkFrame.h"
#include "BenchmarkRun.h"
#include "BildAlgorithmenInterface1.h"
#include "SyntheticFrames.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

struct OperationenFrames {
    std::vector<uint16_t> input = fixtures::Noisy(kSide, kSide, 6000, 1500, 0x5eed, 0x3fff);
    std::vector<uint16_t> output = std::vector<uint16_t>(input.size());
    CI2Matrix in{kSide, kSide, input.data()};
    CI2Matrix out{kSide, kSide, output.data()};
};

OperationenFrames& OperationenFrame()
{
    static OperationenFrames f;
    return f;
}

template <class Op>
void Operation(benchmark::State& state, Op op)
{
    omp_set_num_threads(int(state.range(0)));
    std::unique_ptr<BildAlgorithmenInterface> f(ErzeugeBildAlgorithmenInterface1(16383));
    OperationenFrames& fr = OperationenFrame();
    for (auto _ : state)
        if (op(f.get(), &fr.in, &fr.out) != 0) {
            state.SkipWithError("the operation refused the frame");
            break;
        }
    BenchmarkRate(state);
}

void Schachbrett1(benchmark::State& state)
{
    Operation(state, [](BildAlgorithmenInterface* f, CI2Matrix* in, CI2Matrix* out) {
        return f->SchachbrettFilter(1, in, out, 1);
    });
}

void Schachbrett4(benchmark::State& state)
{
    Operation(state, [](BildAlgorithmenInterface* f, CI2Matrix* in, CI2Matrix* out) {
        return f->SchachbrettFilter(1, in, out, 4);
    });
}

void Kasten2(benchmark::State& state)
{
    Operation(state,
              [](BildAlgorithmenInterface* f, CI2Matrix* in, CI2Matrix* out) { return f->KastenFilterBild(2, in, out, 0); });
}

void Median1(benchmark::State& state)
{
    Operation(state,
              [](BildAlgorithmenInterface* f, CI2Matrix* in, CI2Matrix* out) { return f->MedianFilterBild(1, in, out, 0); });
}

// Each iteration steps a fresh copy of the frame against a reference that
// follows the sequence, as a caller stepping frame by frame does.
void Tiefpass2(benchmark::State& state)
{
    omp_set_num_threads(int(state.range(0)));
    std::unique_ptr<BildAlgorithmenInterface> f(ErzeugeBildAlgorithmenInterface1(16383));
    std::vector<uint16_t> erstes = fixtures::Noisy(kSide, kSide, 6000, 1500, 0x1234, 0x3fff);
    CI2Matrix e{kSide, kSide, erstes.data()};
    if (f->InitRekursivenTiefpassReferenz(&e, 0) != 0) {
        state.SkipWithError("the low-pass refused its reference");
        return;
    }
    OperationenFrames& fr = OperationenFrame();
    for (auto _ : state) {
        state.PauseTiming();
        fr.output = fr.input;
        state.ResumeTiming();
        if (f->RekursiverTiefpassStep(&fr.out, 2) != 0) {
            state.SkipWithError("the low-pass refused the frame");
            break;
        }
    }
    BenchmarkRate(state);
}

} // namespace

BENCHMARK(Schachbrett1)->Arg(1)->Arg(8)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Schachbrett4)->Arg(1)->Arg(8)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Kasten2)->Arg(1)->Arg(8)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Median1)->Arg(1)->Arg(8)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Tiefpass2)->Arg(1)->Arg(8)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
