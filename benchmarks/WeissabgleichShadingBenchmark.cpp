// White balance of a 16-MPix Bayer mosaic in fixed point (the development
// pipelines' step) and dark-image correction through the facade, whole and
// on stripes. Arguments: thread count (and the stripe count for the
// stripe run).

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

// White balance and dark-image correction are timed here on a random frame through the image
// facade. Each benchmark sets the thread count, creates its own facade object and then calls it
// again and again on the same buffer, in place and without restoring it. The parameters are
// therefore chosen with repetition in mind. A non-zero answer from the facade marks the run as
// failed and ends the loop.
void WeissAbgleichFestkomma(benchmark::State& state)
{
    BenchmarkThreads threads(int(state.range(0)));
    std::unique_ptr<BildAlgorithmenInterface1> f{ErzeugeBildAlgorithmenInterface1(16383)};
    std::vector<uint16_t> frame = fixtures::Random(kSide, kSide, 20261213u);
    CI2Matrix bild{kSide, kSide, frame.data()};
    // Neutral factors: the frame is not restored, so other gains would be applied again to their
    // own result in every iteration.
    const double weiss[3] = {1.0, 1.0, 1.0};
    for (auto _ : state) {
        if (f->WeissAbgleich(16383, weiss, 4, 64, &bild, 0) != 0) {
            state.SkipWithError("the white balance refused the frame");
            break;
        }
        benchmark::ClobberMemory();
    }
    BenchmarkRate(state);
}

// Offset equal to the dark level keeps repeated runs on the same samples.
void BlackShading(benchmark::State& state)
{
    BenchmarkThreads threads(int(state.range(0)));
    std::unique_ptr<BildAlgorithmenInterface1> f{ErzeugeBildAlgorithmenInterface1(16383)};
    std::vector<uint16_t> frame = fixtures::Random(kSide, kSide, 7u);
    // A constant dark image of 64 matches the offset of 64 passed below, so a sample of 1000
    // becomes 1000 - 64 + 64 = 1000.
    std::vector<uint16_t> dunkel(frame.size(), 64);
    CI2Matrix bild{kSide, kSide, frame.data()}, d{kSide, kSide, dunkel.data()};
    for (auto _ : state) {
        if (f->BlackShading(16383, 64, &bild, &d, 0) != 0) {
            state.SkipWithError("the shading refused the frame");
            break;
        }
        benchmark::ClobberMemory();
    }
    BenchmarkRate(state);
}

// The stripe count is set on the facade before the loop, apart from the OpenMP thread count; a
// refused count ends the benchmark before the frames are built.
void BlackShadingParallel(benchmark::State& state)
{
    BenchmarkThreads threads(int(state.range(0)));
    std::unique_ptr<BildAlgorithmenInterface1> f{ErzeugeBildAlgorithmenInterface1(16383)};
    if (f->SetAnzahlThreads(int(state.range(1))) != 0) {
        state.SkipWithError("the stripe count was refused");
        return;
    }
    std::vector<uint16_t> frame = fixtures::Random(kSide, kSide, 7u);
    std::vector<uint16_t> dunkel(frame.size(), 64);
    CI2Matrix bild{kSide, kSide, frame.data()}, d{kSide, kSide, dunkel.data()};
    for (auto _ : state) {
        if (f->BlackShadingParallel(16383, 64, &bild, &d, 0) != 0) {
            state.SkipWithError("the shading refused the frame");
            break;
        }
        benchmark::ClobberMemory();
    }
    BenchmarkRate(state);
}

} // namespace

BENCHMARK(WeissAbgleichFestkomma)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BlackShading)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
// The pairs are threads, then stripes: {8, 1} against {1, 1} shows what threads alone change, and
// {8, 8} adds the split into stripes.
BENCHMARK(BlackShadingParallel)->Args({1, 1})->Args({8, 1})->Args({8, 8})->Unit(benchmark::kMillisecond)->UseRealTime();
