// Tone adaptation of three 16-MPix planes: one object over the frame, and
// one object per band of the frame on the given number of threads (each
// band's object is single-threaded). The output of the banded run is
// compared with the single object's once, before timing.

#include "BandRunner.h"
#include "BenchmarkFrame.h"
#include "BenchmarkRun.h"
#include "CI2Matrix.h"
#include "RGBDynamikanpassung000.h"
#include "SyntheticFrames.h"

#include <benchmark/benchmark.h>

#include <omp.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr int kReferenz = 3000;

std::unique_ptr<RGBDynamikanpassung000> Neu(int form)
{
    if (form == 0)
        return std::make_unique<RGBDynamikanpassung000>();
    return std::make_unique<RGBDynamikanpassung001>();
}

// Runs the adaptation on copies of `quelle` (three planes back to back) in
// bands of `band` rows, one object each.
[[nodiscard]] int DynamikBaender(int form, std::vector<uint16_t>& bild, int band)
{
    const std::size_t plane = std::size_t(kSide) * kSide;
    return BandRunner{kSide, band, 0}.Run([&](int first, int end) {
        const std::size_t off = std::size_t(first) * kSide;
        CI2Matrix r{end - first, kSide, bild.data() + off}, g{end - first, kSide, bild.data() + plane + off},
            b{end - first, kSide, bild.data() + 2 * plane + off};
        return Neu(form)->Anpassen(kReferenz, r, g, b);
    });
}

void Anpassung(benchmark::State& state)
{
    const int form = int(state.range(0));
    const int threads = int(state.range(1));
    BenchmarkThreads t(threads);
    const std::vector<uint16_t> quelle = fixtures::Random(3 * kSide, kSide, 20261213u);
    std::vector<uint16_t> bild = quelle;
    if (threads > 1) {
        std::vector<uint16_t> eins = quelle;
        if (DynamikBaender(form, eins, kSide) != 0 || DynamikBaender(form, bild, kSide / threads) != 0 || bild != eins)
            state.SkipWithError("banded output differs from one band");
    }
    // The cost per pixel does not depend on the values, so the frame is
    // adapted again and again in place.
    for (auto _ : state) {
        if (DynamikBaender(form, bild, threads > 1 ? kSide / threads : kSide) != 0)
            state.SkipWithError("the adaptation failed");
        benchmark::ClobberMemory();
    }
    state.counters["MPix/s"] =
        benchmark::Counter(double(kSide) * kSide / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

// Arguments: form (0 double precision, 1 single precision), threads.
BENCHMARK(Anpassung)
    ->Name("RGBDynamikanpassung/form/threads")
    ->Args({0, 1})
    ->Args({0, 8})
    ->Args({1, 1})
    ->Args({1, 8})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
