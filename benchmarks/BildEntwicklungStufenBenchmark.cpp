// The development facade's band forms of the filters with a 32-row reach:
// the SUSAN noise filter of the RGB planes (function 6) on three 16-MPix planes and
// the sharpening of the mosaic (function 81) on a 16-MPix mosaic, with one
// worker set (serial) and eight (eight bands, parallel mode on). The
// argument is the thread count, which is also the set count; before timing,
// the bytes of the run are compared with the serial run's.

#include "BenchmarkFrame.h"
#include "BenchmarkRun.h"
#include "BildEntwicklungInterface1.h"
#include "SyntheticFrames.h"

#include <benchmark/benchmark.h>

#include <omp.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

// The SUSAN filter: its reach stays within the bands' 32-row margins, which
// the facade's default noise filter (LM003, 6009) does not keep.
constexpr int kRauschfilter = 6003;

std::unique_ptr<BildEntwicklungInterface1> StufenFassade(int sets)
{
    std::unique_ptr<BildEntwicklungInterface1> be(ErzeugeBildEntwicklungInterface1(0));
    const int werte[3] = {1, sets, 0};
    be->SetzePrmWerte(7000, werte, nullptr);
    be->BildInOutInt[2] = 0x3fff;
    be->BildInOutInt[3] = be->BildKorrekturInt[3];
    return be;
}

struct StufenEbenen {
    std::vector<uint16_t> p[3];
    C3I2Matrizen bild;
    explicit StufenEbenen(uint32_t saat)
    {
        for (int k = 0; k < 3; ++k)
            p[k] = fixtures::Random(kSide, kSide, saat + uint32_t(k));
        bild.Init(kSide, kSide, p[0].data(), p[1].data(), p[2].data());
    }
};

// One run of function 6 from fixed input planes; the result is in aus.
int Rauschen(BildEntwicklungInterface1& be, StufenEbenen& ein, StufenEbenen& aus)
{
    be.RgbI2Ein = &ein.bild;
    be.RgbI2Aus = &aus.bild;
    return be.RGBNoiseFilterParallel(kRauschfilter);
}

int Schaerfe(BildEntwicklungInterface1& be, CI2Matrix& ein, CI2Matrix& aus)
{
    be.BmI2Ein = &ein;
    be.BmI2Aus = &aus;
    return be.BMSharpFilterParallel(-1);
}

void Funktion6(benchmark::State& state)
{
    const int sets = int(state.range(0));
    BenchmarkThreads threads(sets);
    StufenEbenen ein(1u), aus(11u);
    auto be = StufenFassade(sets);
    if (sets > 1) {
        StufenEbenen seriell(21u);
        auto eins = StufenFassade(1);
        const int r1 = Rauschen(*eins, ein, seriell);
        const int r8 = Rauschen(*be, ein, aus);
        if (r1 != 0 || r8 != 0) {
            state.SkipWithError("the noise filter failed");
            return;
        }
        for (int k = 0; k < 3; ++k)
            if (seriell.p[k] != aus.p[k]) {
                state.SkipWithError("bands differ from the serial run");
                return;
            }
    }
    for (auto _ : state) {
        Rauschen(*be, ein, aus);
        benchmark::ClobberMemory();
    }
    BenchmarkRate(state, 3);
}

void Funktion81(benchmark::State& state)
{
    const int sets = int(state.range(0));
    BenchmarkThreads threads(sets);
    std::vector<uint16_t> mosaik = fixtures::Random(kSide, kSide, 7u), ergebnis(mosaik.size());
    CI2Matrix ein{kSide, kSide, mosaik.data()}, aus{kSide, kSide, ergebnis.data()};
    auto be = StufenFassade(sets);
    if (sets > 1) {
        std::vector<uint16_t> s(mosaik.size());
        CI2Matrix seriell{kSide, kSide, s.data()};
        auto eins = StufenFassade(1);
        if (Schaerfe(*eins, ein, seriell) != 0 || Schaerfe(*be, ein, aus) != 0) {
            state.SkipWithError("the sharpening refused the frame");
            return;
        }
        if (s != ergebnis) {
            state.SkipWithError("bands differ from the serial run");
            return;
        }
    }
    for (auto _ : state) {
        if (Schaerfe(*be, ein, aus) != 0) {
            state.SkipWithError("the sharpening refused the frame");
            break;
        }
        benchmark::ClobberMemory();
    }
    BenchmarkRate(state, 1);
}

} // namespace

BENCHMARK(Funktion6)->Name("Development RGBNoiseFilterParallel (6)")->ArgName("threads")->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Funktion81)->Name("Development BMSharpFilterParallel (81)")->ArgName("threads")->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
