// The trend-tracking cluster search (the dark-frame search's own) on a
// 4096 x 4096 dark mean of level 100 .. 107 with 200 hot pixels, at 1 and 8
// threads, on one search object run after run as the dark-frame search runs
// it. MPix/s counts 10^6 pixels per second of wall time.

#include "AblaufUeberwachung.h"
#include "BenchmarkFrame.h"
#include "BenchmarkRun.h"
#include "BlemishClusterSuche5.h"
#include "SyntheticFrames.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

void Suche5(benchmark::State& state)
{
    std::vector<uint16_t> bild = fixtures::Noisy(kSide, kSide, 103, 4, 88172645u);
    for (const auto& p : fixtures::HotPixels(kSide, kSide, 200, 2463534242u))
        bild[std::size_t(p.second) * kSide + std::size_t(p.first)] = 3000;
    const CI2Matrix m{kSide, kSide, bild.data()};
    AblaufUeberwachung monitor;
    BlemishClusterSuche5 suche(&monitor);
    CBlemishPixel2 liste(10000);
    TimeSameBytes(
        state, double(kSide) * kSide, [&] { return suche.Suche(&m, &liste); },
        [&] {
            BenchmarkHash h;
            for (const Punktdefekt& p : liste.points)
                h.Add(&p, 1);
            return h.Add(&liste.pointCount, 1).Add(&liste.clusterCount, 1).Value();
        });
}

} // namespace

BENCHMARK(Suche5)->Name("BlemishClusterSuche5")->Arg(1)->Arg(8)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
