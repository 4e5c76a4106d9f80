// The colour-management chart search on a 1024 x 1024 noisy 14-bit mosaic
// with cells of one sample, the finest grid it takes: every sample's cell
// is measured, so the cost is what the search spends per cell. One thread
// (the search is serial). MPix/s counts 10^6 cells per second.

#include "BenchmarkFrame.h"
#include "ColorCheckerFunktionen001.h"
#include "FarbTripelVektor.h"
#include "RalixFarbmanagementInterface1.h"
#include "SyntheticFrames.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

void FarbtafelEinzelproben(benchmark::State& state)
{
    const int side = BenchmarkSide(1024);
    std::vector<uint16_t> px = fixtures::Noisy(side, side, 6000, 1500, 0x7afe, 0x3fff);
    const CI2Matrix raw{side, side, px.data()};
    // Cells three samples apart from one to the next row's, whose middle
    // third is one sample, stepped by one: a cell for nearly every sample.
    ColorCheckerTafelsuche_Prm t;
    t.ZeileStart = 0, t.ZeileEnde = 3, t.ZeileNaechste = 1, t.AnzahlZeilen = side - 3;
    t.SpalteStart = 0, t.SpalteEnde = 3, t.SpalteNaechste = 1, t.AnzahlSpalten = side - 3;
    RalixFarbmanagementInterface1 f;
    f.SetzeTafelsuchePrm(t);
    FarbTripelVektor mittel(0), streuung(0);
    for (auto _ : state) {
        if (f.SucheFarbtafel(raw, mittel, streuung) != 1)
            state.SkipWithError("the search refused");
        benchmark::DoNotOptimize(mittel.anzahl);
    }
    state.counters["MPix/s"] = benchmark::Counter(double(side - 3) * (side - 3) / 1e6,
                                                  benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

BENCHMARK(FarbtafelEinzelproben)->Unit(benchmark::kMillisecond)->UseRealTime();
