// The sigma and mask moire filters on three 4096 x 4096 noisy 14-bit
// planes, whole frames whose passes run in row bands inside, at 1 and 8
// threads: MPix/s counts 10^6 pixels of one plane per second of wall time.

#include "BenchmarkFrame.h"
#include "MaskMoireFilter000.h"
#include "SigmaMoireFilter000.h"
#include "SyntheticFrames.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <cstdint>
#include <vector>

namespace {

// Planes 0 to 2 are the inputs and 3 to 5 the outputs, all of one size. The views point into the
// vectors of this object, so the vectors must not be resized after the constructor and the object
// must not be copied.
struct MoirePlanes {
    std::vector<uint16_t> data[6];
    std::vector<uint8_t> maske;
    CI2Matrix m[6];
    CI1Matrix mask;

    MoirePlanes()
    {
        // The planes differ in level and seed: the level argument is 4000, 5500 and 7000 for k =
        // 0, 1 and 2.
        for (int k = 0; k < 3; ++k)
            data[k] = fixtures::Noisy(kSide, kSide, 4000 + 1500 * k, 600, 0x5eed + uint32_t(k), 0x3fff);
        for (int k = 3; k < 6; ++k)
            data[k].resize(std::size_t(kSide) * kSide);
        for (int k = 0; k < 6; ++k)
            m[k] = CI2Matrix{kSide, kSide, data[k].data()};
        // Half the pixels marked, in blocks, as a texture classification gives.
        maske.resize(std::size_t(kSide) * kSide);
        // A checkerboard of 64 x 64 blocks with the values 0 and 200. Row 0, column 64 gives (0 +
        // 1) % 2 * 200 = 200, while row 64, column 64 gives (1 + 1) % 2 * 200 = 0.
        for (std::size_t i = 0; i < maske.size(); ++i)
            maske[i] = uint8_t((((i / kSide) / 64 + (i % kSide) / 64) % 2) * 200);
        mask = CI1Matrix{kSide, kSide, maske.data()};
    }
};

// One instance serves all benchmarks here, so a filter that changed planes 0 to 2 would change the
// input of those after it.
MoirePlanes& MoireFrame()
{
    static MoirePlanes p;
    return p;
}

template <class Run>
void MoireTimed(benchmark::State& state, Run&& run)
{
    omp_set_num_threads(int(state.range(0)));
    // Fetched ahead of the loop so that building the planes on first use is not timed.
    MoirePlanes& p = MoireFrame();
    for (auto _ : state)
        if (run(p) != 0)
            state.SkipWithError("the run refused");
    // The value is for a single frame; the library multiplies it by the iterations. At a side of
    // 4096 and 100 ms per run, 16.78 MPix become about 168 MPix/s.
    state.counters["MPix/s"] =
        benchmark::Counter(double(kSide) * double(kSide) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void Sigma004(benchmark::State& state)
{
    // A new filter is made for each iteration, so its construction is timed and no filter state
    // carries over to the next.
    MoireTimed(state, [](MoirePlanes& p) {
        SigmaMoireFilter004 f;
        return f.FilterungRGB(&p.m[0], &p.m[1], &p.m[2], &p.m[3], &p.m[4], &p.m[5]);
    });
}

void Maske16(benchmark::State& state)
{
    MoireTimed(state, [](MoirePlanes& p) {
        MaskMoireFilter000 f;
        const int prm[2] = {5, 100};
        f.SetParameter(prm);
        return f.FilterungRGB16Maske8(&p.mask, &p.m[0], &p.m[1], &p.m[2], &p.m[3], &p.m[4], &p.m[5]);
    });
}

} // namespace

BENCHMARK(Sigma004)->Name("SigmaMoireFilter004/RGB")->Arg(1)->Arg(8)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Maske16)->Name("MaskMoireFilter000/RGB16Maske8")->Arg(1)->Arg(8)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();

#include "BPMoireFilter000.h"

namespace {

void BP013(benchmark::State& state)
{
    static std::vector<uint16_t> aus[3];
    static CI2Matrix m[3];
    // The planes are allocated on the first call only and reused at the next thread count, which
    // keeps the pointers in m valid. Being static, m can be used in the lambda below without a
    // capture.
    for (int k = 0; k < 3; ++k)
        if (aus[k].empty()) {
            aus[k].resize(std::size_t(kSide) * kSide);
            m[k] = CI2Matrix{kSide, kSide, aus[k].data()};
        }
    MoireTimed(state, [](MoirePlanes& p) {
        BPMoireFilter013 f;
        CTimeTable log;
        f.SetTimeTable(&log);
        CBereich_Offset region;
        region.top = region.left = 0;
        // The region's bounds are inclusive, hence kSide - 1: 0 to 4095 covers all 4096 rows and
        // columns.
        region.bottom = region.right = kSide - 1;
        return f.Filterung(&region, &p.m[0], &p.m[1], &p.m[2], &m[0], &m[1], &m[2]);
    });
}

} // namespace

BENCHMARK(BP013)->Name("BPMoireFilter013/RGB")->Arg(1)->Arg(8)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
