// Two-thirds reduction, Bayer outlier filter and the facade's stripe-parallel
// 2 x 2 block mean on a 4096 x 4096 noisy
// 14-bit frame at 1 and 8 threads (16 bands either way, so the work split is
// the same), beside a memcpy of the frame: MPix/s counts 10^6 input samples
// per second of wall time.

#include "BenchmarkFrame.h"
#include "BenchmarkRun.h"
#include "BildAlgorithmenInterface1.h"
#include "BildVerkleinerung.h"
#include "SyntheticFrames.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kVerkleinerungBands = 16;

const std::vector<uint16_t>& Input()
{
    static const std::vector<uint16_t> in = fixtures::Noisy(kSide, kSide, 6000, 1500, 0x5eed, 0x3fff);
    return in;
}

void Memcpy(benchmark::State& state)
{
    const auto& in = Input();
    std::vector<uint16_t> out(in.size(), 1);
    for (auto _ : state) {
        std::memcpy(out.data(), in.data(), in.size() * sizeof(uint16_t));
        benchmark::ClobberMemory();
    }
    BenchmarkRate(state);
}

// Argument: threads.
void Reduktion16(benchmark::State& state)
{
    omp_set_num_threads(int(state.range(0)));
    const auto& in = Input();
    const int o = 2 * kSide / 3;
    std::vector<uint16_t> out(std::size_t(o) * std::size_t(o), 1);
    for (auto _ : state) {
        Verkleinern2Drittel16Bit(in.data(), kSide, kSide, out.data(), o, o, kVerkleinerungBands);
        benchmark::ClobberMemory();
    }
    BenchmarkRate(state);
}

// Arguments: two passes (0 / 1), threads.
void AusreisserBayer(benchmark::State& state)
{
    omp_set_num_threads(int(state.range(1)));
    const auto& in = Input();
    std::vector<uint16_t> img(in.size());
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(img.data(), in.data(), in.size() * sizeof(uint16_t));
        state.ResumeTiming();
        AusreisserFilterBayer(img.data(), kSide, kSide, 500, int(state.range(0)), kVerkleinerungBands);
        benchmark::ClobberMemory();
    }
    BenchmarkRate(state);
}

// The facade's 16-bit scaling by 1/2 as block means in 16 stripes.
// Argument: threads.
void BlockMittelStreifen(benchmark::State& state)
{
    omp_set_num_threads(int(state.range(0)));
    std::unique_ptr<BildAlgorithmenInterface1> f{ErzeugeBildAlgorithmenInterface1(16383)};
    if (f->SetAnzahlThreads(kVerkleinerungBands) != 0) {
        state.SkipWithError("the stripe count was refused");
        return;
    }
    std::vector<uint16_t> in = Input();
    std::vector<uint16_t> out(in.size() / 4);
    CI2Matrix s{kSide, kSide, in.data()}, t{kSide / 2, kSide / 2, out.data()};
    for (auto _ : state) {
        if (f->Skalieren16Bit(1, 2, &s, &t, 300) != 0)
            state.SkipWithError("sizes refused");
        benchmark::ClobberMemory();
    }
    BenchmarkRate(state);
}

} // namespace

BENCHMARK(BlockMittelStreifen)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Memcpy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Reduktion16)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(AusreisserBayer)->Args({0, 1})->Args({0, 8})->Args({1, 1})->Args({1, 8})->Unit(benchmark::kMillisecond)->UseRealTime();
