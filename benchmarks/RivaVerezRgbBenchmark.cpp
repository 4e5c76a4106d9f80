// 8-bit RGB region runs of the interpolation facade (E and F kinds, in row
// bands), the 16-bit plane region runs (kinds A, B and D, in row bands), the
// set-and-run operation A12 with its border strips, and the core-area block
// runs, on a 4096 x 4096 Bayer mosaic of the
// synthetic colour scene, at 1 and 8 threads. MPix/s counts 10^6 mosaic
// samples per second of wall time.

#include "BenchmarkFrame.h"
#include "BenchmarkRun.h"
#include "HFFarbinterpolationC000.h"
#include "RalixInterpolationsInterface1.h"
#include "SyntheticFrames.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

// Times the interpolation runs on one Bayer mosaic that is built once and shared by all
// benchmarks, together with the facade and its 8-bit table. Rgb drives the 8-bit runs, Kern the
// core-area runs and Ebenen the 16-bit plane runs; each picks its call by a number given at
// registration and sizes its output to suit that call. The member order is binding: the matrix
// points into samples, and the facade is given the address of tabelle, so the table is built
// before the facade and destroyed after it.
struct Daten {
    std::vector<uint16_t> samples = [] {
        const fixtures::ColourScene scene = fixtures::MakeColourScene(kSide, kSide);
        return fixtures::BayerMosaic(scene, 0);
    }();
    CI2Matrix m{kSide, kSide, samples.data()};
    // Maps 16-bit samples to 8 bits by dropping six bits and capping at 255: 8192 gives 128, 16383
    // gives 255, and 16384 would give 256 but is capped. With 65536 entries, every uint16_t value
    // is a valid index.
    std::vector<uint16_t> tabelle = [] {
        std::vector<uint16_t> t(65536);
        for (int v = 0; v < 65536; ++v)
            t[v] = static_cast<uint16_t>(v >> 6 > 255 ? 255 : v >> 6);
        return t;
    }();
    std::unique_ptr<RalixInterpolationsInterface1> fassade = [this] {
        std::unique_ptr<RalixInterpolationsInterface1> f(ErzeugeRalixInterpolationsInterface1(0x3fff));
        // The table travels as an integer address in the fourth slot, so tabelle must not be
        // reallocated while the facade is in use.
        const uint64_t werte[4] = {0, 0, 0, reinterpret_cast<uintptr_t>(tabelle.data())};
        static_cast<void>(f->SetzeEinstellung(21001, werte));  // only stores the table's address
        return f;
    }();
};

Daten& RivaDaten()
{
    static Daten d;
    return d;
}

void Rgb(benchmark::State& state, int nummer)
{
    Daten& d = RivaDaten();
    // A negative number selects the E run; other numbers are passed on to the F run. For a side of
    // 4096, E fills 4096 x 682 pixels and F fills 8192 x 1365.
    const bool e = nummer < 0;
    const int rows = e ? kSide : 2 * kSide;
    const int cols = e ? kSide / 6 : kSide / 3;
    // Three bytes per pixel, with no padding between rows.
    std::vector<uint8_t> bytes(std::size_t(rows) * cols * 3);
    C3I1Matrix rgb;
    rgb.rows = rows;
    rgb.columns = cols;
    rgb.data = bytes.data();
    CBereich_Offset r;
    static_cast<void>(r.InitMitOffset(0, 0, kSide - 1, kSide - 1, 0));  // cannot fail
    omp_set_num_threads(int(state.range(0)));
    for (auto _ : state) {
        const int s = e ? d.fassade->HFBereichE(-1, &r, &d.m, &rgb) : d.fassade->HFBereichF(nummer, &r, &d.m, &rgb);
        if (s != 0)
            state.SkipWithError("the run refused the frame");
        benchmark::DoNotOptimize(bytes.data());
    }
    // kIsRate only divides by the elapsed time, so the iteration count is multiplied in here. The
    // figure counts mosaic samples, not output pixels, which keeps runs with different output
    // sizes comparable.
    state.counters["MPix/s"] =
        benchmark::Counter(double(kSide) * kSide * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

// lauf must be 1 to 4, as it indexes spalten directly; entry 0 is just a filler.
void Kern(benchmark::State& state, int lauf)
{
    Daten& d = RivaDaten();
    const bool doppelt = lauf == 2 || lauf == 4;
    // Dividing before multiplying counts whole groups of ten columns: 4096 / 10 = 409, so runs 1
    // to 4 get 1636, 3272, 818 and 1636 columns.
    const int spalten[] = {0, kSide / 10 * 4, kSide / 10 * 8, kSide / 10 * 2, kSide / 10 * 4};
    const int rows = doppelt ? 2 * kSide : kSide;
    std::vector<uint16_t> p[3];
    CI2Matrix e[3];
    for (int k = 0; k < 3; ++k) {
        p[k].assign(std::size_t(rows) * spalten[lauf], 0);
        // The header is set after assign, which allocates the buffer that data() points to.
        e[k] = CI2Matrix{rows, spalten[lauf], p[k].data()};
    }
    CBereich_Offset r;
    static_cast<void>(r.InitMitOffset(0, 0, kSide - 1, kSide - 1, 0));  // cannot fail
    omp_set_num_threads(int(state.range(0)));
    for (auto _ : state) {
        // A new object for each iteration, so its construction is part of the measured time.
        HFFarbinterpolationC000 c;
        const int s = lauf == 1   ? c.KernbereichInterpolation1(&r, &d.m, &e[0], &e[1], &e[2])
                      : lauf == 2 ? c.KernbereichInterpolation2(&r, &d.m, &e[0], &e[1], &e[2])
                      : lauf == 3 ? c.KernbereichInterpolation3(&r, &d.m, &e[0], &e[1], &e[2])
                                  : c.KernbereichInterpolation4(&r, &d.m, &e[0], &e[1], &e[2]);
        if (s != 0)
            state.SkipWithError("the run refused the frame");
        benchmark::DoNotOptimize(p[0].data());
    }
    state.counters["MPix/s"] =
        benchmark::Counter(double(kSide) * kSide * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

// 0: A 3002, 1: B 3008, 2: D, 3: A12 with border strips.
void Ebenen(benchmark::State& state, int art)
{
    Daten& d = RivaDaten();
    // For a side of 4096 the planes are 4096 x 682 for art 0 and 3, 8192 x 1365 for art 1, and
    // 8192 x 1636 for art 2.
    const int rows = art == 1 || art == 2 ? 2 * kSide : kSide;
    const int cols = art == 1 ? kSide / 3 : art == 2 ? kSide / 10 * 4 : kSide / 6;
    std::vector<uint16_t> p[3];
    CI2Matrix e[3];
    for (int k = 0; k < 3; ++k) {
        p[k].assign(std::size_t(rows) * cols, 0);
        e[k] = CI2Matrix{rows, cols, p[k].data()};
    }
    CBereich_Offset r;
    // For art 2 this bound is cut to whole groups of ten, 409 * 10 - 1 = 4089 instead of 4095, in
    // step with the 409 * 4 columns of its planes.
    static_cast<void>(r.InitMitOffset(0, 0, art == 2 ? kSide / 10 * 10 - 1 : kSide - 1, kSide - 1, 0));  // cannot fail
    RalixInterpolationsInterface1& f = *d.fassade;
    // The three callables are the run itself, a hash over all three output planes, and the reset
    // to zero.
    TimeSameBytes(
        state, double(kSide) * kSide,
        [&] {
            return art == 0   ? f.HFBereichA(3002, &r, &d.m, &e[0], &e[1], &e[2])
                   : art == 1 ? f.HFBereichB(3008, &r, &d.m, &e[0], &e[1], &e[2])
                   : art == 2 ? f.HFBereichD(3002, &r, &d.m, &e[0], &e[1], &e[2])
                              : f.HFInterpolationA12(3002, &r, &d.m, &e[0], &e[1], &e[2]);
        },
        [&] { return BenchmarkHash().Add(p[0]).Add(p[1]).Add(p[2]).Value(); },
        [&] {
            // The border strips and the mirroring write only some samples:
            // each checking run starts from the same planes.
            for (std::vector<uint16_t>& v : p)
                std::fill(v.begin(), v.end(), uint16_t(0));
        });
}

} // namespace

// The name becomes the benchmark's suffix, as in Ebenen/A3002, and n arrives as the argument after
// state. The closing semicolon is left to the place of use.
#define EBENEN_BENCHMARK(name, n)                                                                                \
    BENCHMARK_CAPTURE(Ebenen, name, n)->Arg(1)->Arg(8)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime()
EBENEN_BENCHMARK(A3002, 0);
EBENEN_BENCHMARK(B3008, 1);
EBENEN_BENCHMARK(D, 2);
EBENEN_BENCHMARK(A12MitRand, 3);

#define RGB_BENCHMARK(name, n)                                                                                   \
    BENCHMARK_CAPTURE(Rgb, name, n)->Arg(1)->Arg(8)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime()
// The -1 takes the E branch in Rgb; the numbers below go to HFBereichF unchanged.
RGB_BENCHMARK(E001, -1);
RGB_BENCHMARK(F001, 3009);
RGB_BENCHMARK(F002, 3010);
RGB_BENCHMARK(F003, 3017);
RGB_BENCHMARK(F004, 3018);
RGB_BENCHMARK(F005, 3019);

#define KERN_BENCHMARK(name, n)                                                                                  \
    BENCHMARK_CAPTURE(Kern, name, n)->Arg(1)->Arg(8)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime()
KERN_BENCHMARK(C1, 1);
KERN_BENCHMARK(C2, 2);
KERN_BENCHMARK(C3, 3);
KERN_BENCHMARK(C4, 4);
