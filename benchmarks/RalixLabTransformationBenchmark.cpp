// L*a*b* through the tables and the chromaticity map on three 16-MPix 14-bit
// planes of the synthetic colour scene (gradients, saturated patches, edges
// at every angle), whose colours cluster as a photograph's do; noise planes
// would scatter every pixel to its own map cell. The argument is the thread
// count; the plain copy of one plane ("memcpy 16 MPix mosaic") is the
// memory reference.

#include "BenchmarkFrame.h"
#include "BenchmarkRun.h"
#include "RalixLabTransformationsInterface1.h"
#include "SyntheticFrames.h"

#include <benchmark/benchmark.h>

#include <omp.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr double kSrgb[9] = {0.4124564, 0.3575761, 0.1804375, 0.2126729, 0.7151522,
                             0.0721750, 0.0193339, 0.1191920, 0.9503041};

struct Aufbau {
    RalixLabTransformationsInterface1 lab;
    fixtures::ColourScene szene = fixtures::MakeColourScene(kSide, kSide);
    const std::vector<uint16_t>* quelle = szene.planes;
    std::vector<uint16_t> p[3] = {quelle[0], quelle[1], quelle[2]};
    CI2Matrix r{kSide, kSide, p[0].data()}, g{kSide, kSide, p[1].data()}, b{kSide, kSide, p[2].data()};

    explicit Aufbau(double lSkala)
    {
        DMatrix m(3, 3);
        std::copy(kSrgb, kSrgb + 9, m.data.begin());
        lab.SetzeMatrix(m);
        // Constant scales the facade takes: a refusal is a broken benchmark.
        if (lab.SetzeLSkalierung(lSkala) != 0 || lab.SetzeAbSkalierung(0.4) != 0)
            std::abort();
        lab.SetzeWeiss(0.9, 1.0, 0.8);
    }
};

void LabInt(benchmark::State& state)
{
    BenchmarkThreads threads(int(state.range(0)));
    Aufbau a(1.0);
    for (auto _ : state) {
        // In place: each run starts from the camera planes again.
        state.PauseTiming();
        for (int k = 0; k < 3; ++k)
            a.p[k] = a.quelle[k];
        state.ResumeTiming();
        benchmark::DoNotOptimize(a.lab.LabBildInt(&a.r, &a.g, &a.b));
        benchmark::ClobberMemory();
    }
    BenchmarkRate(state);
}

void Karte(benchmark::State& state)
{
    BenchmarkThreads threads(int(state.range(0)));
    Aufbau a(10.0);
    std::vector<uint16_t> zellen(1000 * 1000);
    CI2Matrix karte{1000, 1000, zellen.data()};
    // The first call sets up the per-band scratch maps; the runs measure the
    // pass as a caller that maps frame after frame sees it.
    benchmark::DoNotOptimize(a.lab.AbKarteBerechnen(&a.r, &a.g, &a.b, &karte));
    for (auto _ : state) {
        benchmark::DoNotOptimize(a.lab.AbKarteBerechnen(&a.r, &a.g, &a.b, &karte));
        benchmark::ClobberMemory();
    }
    BenchmarkRate(state);
}

} // namespace

BENCHMARK(LabInt)->Name("LabBildInt/threads")->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Karte)->Name("AbKarte/threads")->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
