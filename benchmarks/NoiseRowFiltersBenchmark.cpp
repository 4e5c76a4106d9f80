// The row-wise noise filters (row passes that end transposed) and the
// iterated curvature filter on three 4096 x 4096 noisy 14-bit planes, whole
// frames whose passes run in row bands inside, at 1 and 8 threads: MPix/s
// counts 10^6 pixels of one plane per second of wall time. The runs write
// into their inputs, so the inputs are restored outside the timed part.

#include "BenchmarkFrame.h"
#include "RauschfilterKrmGlt000.h"
#include "RauschfilterLM003.h"
#include "SyntheticFrames.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

struct RowPlanes {
    std::vector<uint16_t> original[3];
    std::vector<uint16_t> data[6];
    CI2Matrix m[6];

    RowPlanes()
    {
        for (int k = 0; k < 3; ++k)
            original[k] = fixtures::Noisy(kSide, kSide, 4000 + 1500 * k, 600, 0x5eed + uint32_t(k), 0x3fff);
        for (int k = 0; k < 6; ++k)
            data[k].resize(std::size_t(kSide) * kSide);
    }
    void Restore()
    {
        for (int k = 0; k < 3; ++k)
            std::memcpy(data[k].data(), original[k].data(), original[k].size() * sizeof(uint16_t));
        for (int k = 0; k < 6; ++k)
            m[k] = CI2Matrix{kSide, kSide, data[k].data()};
    }
};

RowPlanes& RowFrame()
{
    static RowPlanes p;
    return p;
}

template <class Filter, class Setup>
void RowRGB(benchmark::State& state, Setup setup)
{
    omp_set_num_threads(int(state.range(0)));
    RowPlanes& p = RowFrame();
    for (auto _ : state) {
        state.PauseTiming();
        p.Restore();
        state.ResumeTiming();
        Filter f;
        setup(f);
        if (f.FilterungRGB(&p.m[0], &p.m[1], &p.m[2], &p.m[3], &p.m[4], &p.m[5]) != 0)
            state.SkipWithError("the run refused");
    }
    state.counters["MPix/s"] =
        benchmark::Counter(double(kSide) * double(kSide) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void Zeilen002(benchmark::State& state)
{
    RowRGB<RauschfilterLM002>(state, [](RauschfilterLM002&) {}); // types 1 and lengths 1
}

void Normiert003(benchmark::State& state)
{
    RowRGB<RauschfilterLM003>(state, [](RauschfilterLM003&) {});
}

void KrmGlt000(benchmark::State& state)
{
    RowRGB<RauschfilterKrmGlt000>(state, [](RauschfilterKrmGlt000& f) {
        f.anzahlGruen = f.anzahlRot = f.anzahlBlau = 2;
    });
}

} // namespace

BENCHMARK(Zeilen002)->Name("RauschfilterLM002/RGB")->Arg(1)->Arg(8)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Normiert003)->Name("RauschfilterLM003/RGB")->Arg(1)->Arg(8)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(KrmGlt000)->Name("RauschfilterKrmGlt000/RGB-2-2-2")->Arg(1)->Arg(8)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
