// Raw-readout corrections and the RGB moire corrector on a 4096 x 4096 frame,
// one thread; the corrector also in eight row bands, one object per band.

#include "BandRunner.h"
#include "BenchmarkFrame.h"
#include "CKameraVerzeichnungskorrektur000.h"
#include "DualOutputNahtAngleichung.h"
#include "HFCreate000.h"
#include "RGBMoireFilter000.h"
#include "SyntheticFrames.h"
#include "TRGGBBitmap.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <vector>

namespace {

const int kN = BenchmarkSide(4096);

std::vector<uint16_t>& Rahmen()
{
    static std::vector<uint16_t> f = fixtures::Noisy(kN, kN, 3000, 200, 41, 0x3fff);
    return f;
}

void Zaehlen(benchmark::State& state, double pixel)
{
    state.counters["MPix/s"] = benchmark::Counter(pixel * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

void Destitch(benchmark::State& state)
{
    std::vector<uint16_t> f = Rahmen();
    for (auto _ : state) {
        TRGGBBitmapDestitchHV d(f.data(), kN, kN);
        d.auswahl = 3;
        benchmark::DoNotOptimize(d.Destitch());
    }
    Zaehlen(state, double(kN) * kN);
}

void Verzeichnung(benchmark::State& state)
{
    std::vector<uint16_t> e = Rahmen(), a(e.size());
    C3I2Matrizen ein, aus;
    ein.Init(kN, kN, e.data(), e.data(), e.data());
    aus.Init(kN, kN, a.data(), a.data(), a.data());
    const double K[9] = {3000, 0, kN / 2.0, 0, 3000, kN / 2.0, 0, 0, 1};
    const double k[5] = {-0.05, 0.01, 0.001, 0.001, 0};
    CKameraVerzeichnungskorrektur000 v;
    v.SetKameraParameter(K, 0, k, kN, kN);
    v.TabellenBerechnen();
    for (auto _ : state)
        benchmark::DoNotOptimize(state.range(0) ? v.KorrekturBilinear(ein, aus) : v.KorrekturNaechsterNachbar(ein, aus));
    Zaehlen(state, double(kN) * kN);
}

void RivaVerez(benchmark::State& state)
{
    std::vector<uint16_t> e = Rahmen(), a(std::size_t(kN) * kN / 4);
    CI2Matrix ein{kN, kN, e.data()}, aus{kN / 4, kN, a.data()};
    for (auto _ : state) {
        CBereich_Offset b;
        b.bottom = kN - 1;
        b.right = kN - 1;
        HFCreate000 h;
        benchmark::DoNotOptimize(h.Erzeugung(&b, &ein, &aus, 0));
    }
    Zaehlen(state, double(kN) * kN);
}

void NahtAngleichung(benchmark::State& state)
{
    const std::vector<uint16_t> q(Rahmen().begin(), Rahmen().begin() + 256 * kN);
    std::vector<uint16_t> s = q;
    for (auto _ : state) {
        state.PauseTiming();
        s = q;
        state.ResumeTiming();
        DualOutputNahtAngleichung(256, kN, s.data(), 40, 2.6f);
    }
    Zaehlen(state, 256.0 * kN);
}

void MoireKorrektur(benchmark::State& state)
{
    const int threads = int(state.range(0));
    std::vector<uint16_t>& e = Rahmen();
    std::vector<uint16_t> o1(e.size()), o2(e.size()), o3(e.size());
    CI2Matrix E{kN, kN, e.data()};
    omp_set_num_threads(threads);
    const int band = kN / 8;
    for (auto _ : state) {
        BandRunner{kN, band, 0}.Run([&](int first, int end) {
            // Each band corrects its rows of the frame into the same rows of
            // the outputs, seen as region-sized planes; the passes' margins
            // keep it inside its band.
            CBereich_Offset b;
            b.top = first;
            b.bottom = end - 1;
            b.right = kN - 1;
            const std::size_t versatz = std::size_t(first) * kN;
            CI2Matrix A1{end - first, kN, o1.data() + versatz}, A2{end - first, kN, o2.data() + versatz},
                A3{end - first, kN, o3.data() + versatz};
            RGBMoireFilter006 f;
            return f.FilterungRGB(&b, &E, &E, &E, &A1, &A2, &A3);
        });
    }
    Zaehlen(state, double(kN) * kN);
}

} // namespace

BENCHMARK(Destitch)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Verzeichnung)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RivaVerez)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(NahtAngleichung)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(MoireKorrektur)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
