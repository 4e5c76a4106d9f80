// Development stages through the facade on a 4096 x 4096 mosaic of the
// synthetic colour scene: function 0 (demosaicing 2133, and G004's 2205,
// into 16-bit planes) and function 37 (one-pass pipeline 21210 into 8-bit
// RGB): one set on one thread, one set on 8 threads (the one-pass pipeline
// runs its own passes in bands then) and 8 worker sets with the band mode on,
// on 8 threads. MPix/s counts 10^6 mosaic samples per second of wall time.
// Each is timed only when its output equals the one-set output byte for byte.
// The efficiency of a form on 8 threads is its rate over 8 times the
// one-thread rate.

#include "BenchmarkFrame.h"
#include "BildEntwicklungInterface1.h"
#include "SyntheticFrames.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace {

struct DemosaikWelt {
    fixtures::ColourScene scene = fixtures::MakeColourScene(kSide, kSide);
    std::vector<uint16_t> mosaik = fixtures::BayerMosaic(scene, 0);
    CI2Matrix bm{kSide, kSide, mosaik.data()};
    std::vector<uint16_t> ebene[2][3];
    C3I2Matrizen ebenen[2];
    std::vector<uint8_t> rgb = std::vector<uint8_t>(std::size_t(kSide) * kSide * 3);
    C3I1Matrix rgb8;
    DemosaikWelt()
    {
        for (int j = 0; j < 2; ++j) {
            for (auto& e : ebene[j])
                e.assign(mosaik.size(), 0);
            ebenen[j].Init(kSide, kSide, ebene[j][0].data(), ebene[j][1].data(), ebene[j][2].data());
        }
        rgb8.rows = rgb8.columns = kSide;
        rgb8.data = rgb.data();
    }
    uint64_t Hash(bool acht) const
    {
        uint64_t h = 1469598103934665603ULL;
        const auto mischen = [&](const auto& v) {
            for (auto b : v)
                h = (h ^ uint64_t(b)) * 1099511628211ULL;
        };
        if (acht) {
            mischen(rgb);
        } else {
            for (int j = 0; j < 2; ++j)
                for (const auto& e : ebene[j])
                    mischen(e);
        }
        return h;
    }
};

DemosaikWelt& DemosaikDieWelt()
{
    static DemosaikWelt w;
    return w;
}

BildEntwicklungInterface1& DemosaikFassade(int sets)
{
    static std::map<int, std::unique_ptr<BildEntwicklungInterface1>> fassaden;
    auto& be = fassaden[sets];
    if (!be) {
        be.reset(ErzeugeBildEntwicklungInterface1(0));
        const int werte[3] = {1, sets, 0};
        be->SetzePrmWerte(7000, werte, nullptr);
    }
    return *be;
}

// The working images of one call: the mosaic in, the planes or the 8-bit
// output out, the description of a 14-bit frame.
void DemosaikEinsetzen(BildEntwicklungInterface1& be, DemosaikWelt& w)
{
    be.EingangBmI2 = be.BmI2Ein = &w.bm;
    be.RgbI2Ein = &w.ebenen[0];
    be.RgbI2Aus = be.BildRgbI2 = &w.ebenen[1];
    be.BildRgbCI1 = &w.rgb8;
    be.BildInOutInt[0] = 64;
    be.BildInOutInt[2] = 16383;
    be.BildInOutInt[3] = 0;
    // A form that falls back to the serial run chooses no bands: the count
    // reported is then the timed call's, not the one before it.
    be.AnzahlBaender = 0;
    static_cast<void>(be.Zeitprotokoll->Reset());  // cannot fail
}

using Stufe = int (*)(BildEntwicklungInterface1&);

void DemosaikMessen(benchmark::State& state, Stufe stufe, bool acht)
{
    DemosaikWelt& w = DemosaikDieWelt();
    omp_set_num_threads(8);
    BildEntwicklungInterface1& eins = DemosaikFassade(1);
    DemosaikEinsetzen(eins, w);
    if (stufe(eins) != 0)
        state.SkipWithError("the stage refused the frame");
    const uint64_t referenz = w.Hash(acht);
    BildEntwicklungInterface1& be = DemosaikFassade(int(state.range(0)));
    DemosaikEinsetzen(be, w);
    stufe(be);
    if (w.Hash(acht) != referenz) {
        state.SkipWithError("the bands leave other bytes than one set");
        return;
    }
    omp_set_num_threads(int(state.range(1)));
    for (auto _ : state) {
        DemosaikEinsetzen(be, w);
        if (stufe(be) != 0)
            state.SkipWithError("the stage refused the frame");
    }
    state.counters["MPix/s"] =
        benchmark::Counter(double(kSide) * double(kSide) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["bands"] = be.AnzahlBaender;
}

int Funktion0(BildEntwicklungInterface1& be)
{
    return be.AnzahlSets > 1 ? be.ProcessingBM_RGB_I2_InterpolationParallel(2133)
                             : be.ProcessingBM_RGB_I2_Interpolation(2133);
}

// G004's peak filter carries decisions down the whole frame, so its band form
// develops on one band; timed to show what that costs on many cores.
int Funktion0G004(BildEntwicklungInterface1& be)
{
    return be.AnzahlSets > 1 ? be.ProcessingBM_RGB_I2_InterpolationParallel(2205)
                             : be.ProcessingBM_RGB_I2_Interpolation(2205);
}

int Funktion37(BildEntwicklungInterface1& be)
{
    return be.AnzahlSets > 1 ? be.ProcessingBM_RGB_I2_InterpolationFast2Parallel(208)
                             : be.ProcessingBM_RGB_I2_InterpolationFast2(208);
}

void BM_EntwicklungFunktion0(benchmark::State& state)
{
    DemosaikMessen(state, Funktion0, false);
}

void BM_EntwicklungFunktion0G004(benchmark::State& state)
{
    DemosaikMessen(state, Funktion0G004, false);
}

void BM_EntwicklungFunktion37(benchmark::State& state)
{
    DemosaikMessen(state, Funktion37, true);
}

#define ENTWICKLUNG_BENCHMARK(f)                                                                                 \
    BENCHMARK(f)->ArgNames({"sets", "threads"})->Args({1, 1})->Args({1, 8})->Args({8, 8})->UseRealTime()->Unit(   \
        benchmark::kMillisecond)
ENTWICKLUNG_BENCHMARK(BM_EntwicklungFunktion0);
ENTWICKLUNG_BENCHMARK(BM_EntwicklungFunktion0G004);
ENTWICKLUNG_BENCHMARK(BM_EntwicklungFunktion37);

}  // namespace
