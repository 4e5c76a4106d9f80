// The seven column de-smearing corrections on a 4096 x 4096 frame of 14-bit
// values, at 1 and 8 threads, against a plain copy of the frame as the
// memory-bound yardstick. MPix/s counts 10^6 pixels per second of wall time.
// Each iteration restores the frame first (a copy, also timed by the
// yardstick), so the corrections always see the same input. Before the
// timing, each correction's bytes on the benchmark's thread count are
// checked against one thread.

#include "BenchmarkFrame.h"
#include "BenchmarkRun.h"
#include "CI2Matrix.h"
#include "SyntheticFrames.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <cstring>
#include <vector>

namespace {

const std::vector<uint16_t>& SpaltenFrame()
{
    static const std::vector<uint16_t> frame = fixtures::Random(kSide, kSide, 9, 0x3fff);
    return frame;
}

template <class Run>
void Correction(benchmark::State& state, Run run)
{
    std::vector<uint16_t> work(SpaltenFrame().size());
    CI2Matrix m{kSide, kSide, work.data()};
    uint64_t one = 0;
    for (int threads : {1, int(state.range(0))}) {
        BenchmarkThreads t(threads);
        work = SpaltenFrame();
        run(m);
        const uint64_t bytes = BenchmarkHash().Add(work).Value();
        if (threads == 1)
            one = bytes;
        else if (bytes != one) {
            state.SkipWithError("other bytes than on one thread");
            return;
        }
    }
    omp_set_num_threads(int(state.range(0)));
    for (auto _ : state) {
        std::memcpy(work.data(), SpaltenFrame().data(), work.size() * sizeof(uint16_t));
        run(m);
        benchmark::DoNotOptimize(work.data());
    }
    state.counters["MPix/s"] = benchmark::Counter(double(kSide) * kSide * double(state.iterations()) / 1e6,
                                                  benchmark::Counter::kIsRate);
}

void BM_FrameCopy(benchmark::State& state)
{
    Correction(state, [](CI2Matrix&) {});
}

void BM_SpaltenOffsetKorrektur(benchmark::State& state)
{
    Correction(state, [](CI2Matrix& m) { m.SpaltenOffsetKorrektur(40, 1.5, 0.2, 3, 16383); });
}
void BM_SpaltenOffsetKorrektur2(benchmark::State& state)
{
    Correction(state, [](CI2Matrix& m) { m.SpaltenOffsetKorrektur2(40, 1.5, 0.2, 3, 16383); });
}
void BM_SpaltenGainOffsetKorrektur(benchmark::State& state)
{
    Correction(state, [](CI2Matrix& m) { m.SpaltenGainOffsetKorrektur(50, 1, 16383); });
}
void BM_SpaltenRekursivKorrektur1(benchmark::State& state)
{
    Correction(state, [](CI2Matrix& m) { m.SpaltenRekursivKorrektur1(50, 1, 16383); });
}
void BM_SpaltenRekursivKorrektur2(benchmark::State& state)
{
    Correction(state, [](CI2Matrix& m) { m.SpaltenRekursivKorrektur2(50, 1, 0.5, 3, 16383); });
}
void BM_SpaltenRekursivKorrektur3(benchmark::State& state)
{
    Correction(state, [](CI2Matrix& m) { m.SpaltenRekursivKorrektur3(50, 1, 16383); });
}
void BM_SpaltenRekursivKorrektur4(benchmark::State& state)
{
    Correction(state, [](CI2Matrix& m) { m.SpaltenRekursivKorrektur4(50, 1, 16383); });
}

} // namespace

BENCHMARK(BM_FrameCopy)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SpaltenOffsetKorrektur)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SpaltenOffsetKorrektur2)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SpaltenGainOffsetKorrektur)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SpaltenRekursivKorrektur1)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SpaltenRekursivKorrektur2)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SpaltenRekursivKorrektur3)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SpaltenRekursivKorrektur4)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
