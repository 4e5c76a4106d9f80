// Tone mapping of three 16-MPix planes (global and local with radius 3) and
// of a 16-MPix Bayer mosaic, with the object's thread setting and the
// OpenMP thread count both at the given value; and the line-noise
// compensator on a 16-MPix raw frame, serial against parallel in eight
// chunks. Outputs of the threaded runs are compared with the single-thread
// ones once, before timing; each instance runs once untimed before timing.

#include "BenchmarkFrame.h"
#include "BenchmarkRun.h"
#include "CToneMapping.h"
#include "LineNoiseCompensator.h"
#include "SyntheticFrames.h"

#include <benchmark/benchmark.h>

#include <omp.h>

#include <cstdint>
#include <vector>

namespace {

std::vector<uint16_t> Abbilden(int mode, bool local, int threads, const std::vector<uint16_t>& in)
{
    CToneMapping tm;
    tm.SetParameters(0.2, 0.4, 3);
    tm.SetImageFormat(kSide, kSide, 0x3fff, mode, 0);
    tm.SetThreadCount(threads);
    std::vector<uint16_t> out(in.size());
    // The format is set just above and fits: the mapper answers 0.
    static_cast<void>(local ? tm.ToneMapLocal(in.data(), out.data()) : tm.ToneMap(in.data(), out.data()));
    return out;
}

void ToneMapping(benchmark::State& state)
{
    const int mode = int(state.range(0));
    const bool local = state.range(1) != 0;
    const int threads = int(state.range(2));
    const int planes = mode == 5 ? 3 : 1;
    const std::vector<uint16_t> in = fixtures::Random(planes * kSide, kSide, 20261213u);
    if (threads > 1) {
        BenchmarkThreads one(1);
        const std::vector<uint16_t> eins = Abbilden(mode, local, 0, in);
        BenchmarkThreads t(threads);
        if (Abbilden(mode, local, threads, in) != eins)
            state.SkipWithError("threaded output differs from one thread");
    }
    BenchmarkThreads t(threads);
    CToneMapping tm;
    tm.SetParameters(0.2, 0.4, 3);
    tm.SetImageFormat(kSide, kSide, 0x3fff, mode, 0);
    tm.SetThreadCount(threads);
    std::vector<uint16_t> out(in.size());
    // The facade keeps its instance, so a frame finds the work buffers in
    // memory already: the first run, which pays for touching their pages,
    // is not timed.
    static_cast<void>(local ? tm.ToneMapLocal(in.data(), out.data()) : tm.ToneMap(in.data(), out.data()));
    for (auto _ : state) {
        static_cast<void>(local ? tm.ToneMapLocal(in.data(), out.data()) : tm.ToneMap(in.data(), out.data()));
        benchmark::ClobberMemory();
    }
    state.counters["MPix/s"] =
        benchmark::Counter(double(kSide) * kSide / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

[[nodiscard]] int Kompensieren(std::vector<uint16_t>& bild, int mode, int chunks)
{
    LineNoiseCompensator<unsigned short> lnc;
    lnc.executionMode = mode;
    lnc.chunkCount = chunks;
    int offset = 0;
    return lnc.Compensate(bild.data(), uint32_t(kSide), uint32_t(kSide), &offset, 14, 1, 2.0);
}

void LineNoise(benchmark::State& state)
{
    const int threads = int(state.range(0));
    const int mode = threads > 1 ? 2 : 1;
    const std::vector<uint16_t> quelle = fixtures::Noisy(kSide, kSide, 3000, 40, 20261213u, 0x3fff);
    BenchmarkThreads t(threads);
    if (threads > 1) {
        std::vector<uint16_t> a = quelle, b = quelle;
        if (Kompensieren(a, 1, 1) != 0 || Kompensieren(b, 2, 8) != 0 || a != b)
            state.SkipWithError("parallel output differs from serial");
    }
    LineNoiseCompensator<unsigned short> lnc;
    lnc.executionMode = mode;
    lnc.chunkCount = 8;
    std::vector<uint16_t> bild = quelle;
    // The work per sample does not depend on the values: the frame is
    // compensated again in place.
    for (auto _ : state) {
        int offset = 0;
        if (lnc.Compensate(bild.data(), uint32_t(kSide), uint32_t(kSide), &offset, 14, 1, 2.0) != 0)
            state.SkipWithError("the compensation failed");
        benchmark::ClobberMemory();
    }
    state.counters["MPix/s"] =
        benchmark::Counter(double(kSide) * kSide / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

// Arguments: mode (5 planes, 3 mosaic), local, threads.
BENCHMARK(ToneMapping)
    ->Name("CToneMapping/mode/local/threads")
    ->Args({5, 0, 1})
    ->Args({5, 0, 8})
    ->Args({5, 1, 1})
    ->Args({5, 1, 8})
    ->Args({3, 0, 1})
    ->Args({3, 0, 8})
    ->Args({3, 1, 1})
    ->Args({3, 1, 8})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Argument: threads (1 serial mode, otherwise parallel in eight chunks).
BENCHMARK(LineNoise)
    ->Name("LineNoiseCompensator/threads")
    ->Args({1})
    ->Args({8})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
