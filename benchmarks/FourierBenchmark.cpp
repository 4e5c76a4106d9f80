// Fourier and wavelet pictures of a 2048 x 2048 frame through the facade:
// the magnitude spectrum (one engine, one thread), the cross-correlation on
// the main engine and in eight bands, and the 2-D wavelet picture; the
// wavelet picture also on a 4096 x 4096 frame, its bytes checked against
// one thread before it is timed.

#include "BenchmarkFrame.h"
#include "BenchmarkRun.h"
#include "BildAlgorithmenInterface1.h"
#include "SyntheticFrames.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <memory>
#include <vector>

namespace {

// The side is fixed at run time during static initialisation, before a benchmark runs; Bild and
// the rate in Lauf both rely on this one value.
const int kSeite = BenchmarkSide(2048);

// Members are initialised in the order they are declared, so the views must stay below the vectors
// whose storage they point into. A copied Bild would still view the vectors of the original.
struct Bild {
    std::vector<uint16_t> a = fixtures::Random(kSeite, kSeite, 17, 0x3fff);
    std::vector<uint16_t> b = fixtures::Random(kSeite, kSeite, 18, 0x3fff);
    std::vector<uint16_t> aus = std::vector<uint16_t>(std::size_t(kSeite) * kSeite);
    CI2Matrix A{kSeite, kSeite, a.data()}, B{kSeite, kSeite, b.data()}, O{kSeite, kSeite, aus.data()};
};

// Every lambda has a type of its own, so each benchmark gets its own instantiation and with it its
// own static Bild, kept across the thread counts. At a side of 2048 that is three buffers of 8 MiB
// per benchmark.
template <class Op>
void Lauf(benchmark::State& state, Op op)
{
    static Bild bild;
    std::unique_ptr<BildAlgorithmenInterface1> f(ErzeugeBildAlgorithmenInterface1(16383));
    omp_set_num_threads(int(state.range(0)));
    op(*f, bild);  // builds the engines once, outside the timing
    for (auto _ : state)
        benchmark::DoNotOptimize(op(*f, bild));
    // kIsRate only divides by the elapsed time, so the iterations must be multiplied in here. At a
    // side of 2048 a call covers 4.19 MPix, and 10 calls in 0.5 s give about 84 MPix/s.
    state.counters["MPix/s"] = benchmark::Counter(double(kSeite) * kSeite * double(state.iterations()) / 1e6,
                                                  benchmark::Counter::kIsRate);
}

void BetragsSpektrum(benchmark::State& state)
{
    Lauf(state, [](BildAlgorithmenInterface1& f, Bild& b) { return f.FFTBetragsSpektrum(&b.A, &b.O, 0); });
}

void KreuzKorrelation(benchmark::State& state)
{
    Lauf(state, [](BildAlgorithmenInterface1& f, Bild& b) { return f.FFTKreuzKorrelation(&b.A, &b.B, &b.O, 0); });
}

void KreuzKorrelationAchtBaender(benchmark::State& state)
{
    // The parameters are set again on every call, so that cost is part of the timed figure. A
    // non-zero status from the setter is returned before the correlation starts.
    Lauf(state, [](BildAlgorithmenInterface1& f, Bild& b) {
        const int allgemein[3] = {16383, 8, 0};
        if (const int s = f.SetzePrmWerte(2200, allgemein, nullptr); s != 0)
            return s;
        return f.FFTKreuzKorrelation(&b.A, &b.B, &b.O, 1);
    });
}

void Wavelet2D(benchmark::State& state)
{
    Lauf(state, [](BildAlgorithmenInterface1& f, Bild& b) { return f.WaveletTransformation2D(&b.A, &b.O, 0); });
}

void Wavelet2DGleicheBytes(benchmark::State& state)
{
    // Side and source are static, so the runs at 1 and 8 threads read the same samples. The
    // const_cast is there only because the view takes a pointer to mutable samples; quelle must
    // stay unchanged between runs.
    static const int seite = BenchmarkSide(4096);
    static const std::vector<uint16_t> quelle = fixtures::Random(seite, seite, 19, 0x3fff);
    std::vector<uint16_t> aus(quelle.size());
    CI2Matrix q{seite, seite, const_cast<uint16_t*>(quelle.data())}, o{seite, seite, aus.data()};
    std::unique_ptr<BildAlgorithmenInterface1> f(ErzeugeBildAlgorithmenInterface1(16383));
    TimeSameBytes(
        state, double(seite) * seite, [&] { return f->WaveletTransformation2D(&q, &o, 0); },
        [&] { return BenchmarkHash().Add(aus).Value(); });
}

} // namespace

BENCHMARK(BetragsSpektrum)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(KreuzKorrelation)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
// Lauf reads the thread count from state.range(0), so each registration that goes through it needs
// at least one Arg.
BENCHMARK(KreuzKorrelationAchtBaender)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Wavelet2D)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Wavelet2DGleicheBytes)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
