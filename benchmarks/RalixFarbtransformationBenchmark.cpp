// The colour transformation facade's Transformiere on the per-pixel path
// (term sets of 3 and 20 terms, types 60 and 12) over three 16-MPix planes:
// one facade over the frame on one thread, and eight facades on eight bands
// the way the development facade runs them. The banded output is compared
// with the one-band output once, before timing.

#include "BandRunner.h"
#include "BenchmarkFrame.h"
#include "BenchmarkRun.h"
#include "CI2Matrix.h"
#include "RalixFarbtransformationsInterface1.h"
#include "SyntheticFrames.h"

#include <benchmark/benchmark.h>

#include <omp.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr int kRalixMax = 16383;

// Close to the identity, with small non-linear terms, so that repeated runs
// in place keep the values inside the range.
DMatrix Koeffizienten(int terme)
{
    DMatrix m(3, terme);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < terme; ++c)
            m.at(r, c) = c == r ? 0.98 : (c < 3 ? 0.01 : 1e-9);
    return m;
}

std::vector<std::unique_ptr<RalixFarbtransformationsInterface1>> Fassaden(int typ, int terme, int n)
{
    std::vector<std::unique_ptr<RalixFarbtransformationsInterface1>> f;
    for (int i = 0; i < n; ++i) {
        f.push_back(std::make_unique<RalixFarbtransformationsInterface1>());
        f.back()->SetzePCSMatrixWirksam(typ, Koeffizienten(terme));
    }
    return f;
}

[[nodiscard]] int RalixBaender(std::vector<std::unique_ptr<RalixFarbtransformationsInterface1>>& fassaden,
                  std::vector<uint16_t>& bild)
{
    const std::size_t plane = std::size_t(kSide) * kSide;
    const int band = kSide / int(fassaden.size());
    return BandRunner{kSide, band, 0}.Run([&](int first, int end) {
        const std::size_t off = std::size_t(first) * kSide;
        CI2Matrix r{end - first, kSide, bild.data() + off}, g{end - first, kSide, bild.data() + plane + off},
            b{end - first, kSide, bild.data() + 2 * plane + off};
        return fassaden[std::size_t(first / band)]->Transformiere(&r, &g, &b, kRalixMax, -1);
    });
}

void ProPixel(benchmark::State& state)
{
    const int typ = int(state.range(0));
    const int terme = typ == 12 ? 20 : 3;
    const int threads = int(state.range(1));
    BenchmarkThreads t(threads);
    const std::vector<uint16_t> quelle = fixtures::Random(3 * kSide, kSide, 20261213u);
    std::vector<uint16_t> bild = quelle;
    auto fassaden = Fassaden(typ, terme, threads);
    if (threads > 1) {
        auto eine = Fassaden(typ, terme, 1);
        std::vector<uint16_t> eins = quelle;
        if (RalixBaender(eine, eins) != 0 || RalixBaender(fassaden, bild) != 0 || bild != eins)
            state.SkipWithError("banded output differs from one band");
    }
    for (auto _ : state) {
        if (RalixBaender(fassaden, bild) != 0)
            state.SkipWithError("the transformation failed");
        benchmark::ClobberMemory();
    }
    state.counters["MPix/s"] =
        benchmark::Counter(double(kSide) * kSide / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

// Arguments: PCS type (60: 3 terms, 12: 20 terms), threads = facades.
BENCHMARK(ProPixel)
    ->Name("RalixFarbtransformation/Transformiere/typ/threads")
    ->Args({60, 1})
    ->Args({60, 8})
    ->Args({12, 1})
    ->Args({12, 8})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
