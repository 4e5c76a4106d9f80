// Smoothing filters on a 4096 x 4096 noisy 14-bit frame in 8 row bands, one
// filter object per band, at 1 and 8 threads: MPix/s counts 10^6 output
// samples per second of wall time.

#include "BandRunner.h"
#include "BenchmarkFrame.h"
#include "BenchmarkRun.h"
#include "CKrmGltFilter000.h"
#include "GaussFilter000.h"
#include "KastenFilterBM000.h"
#include "RekursiverTiefpass.h"
#include "SyntheticFrames.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Four smoothing filters run here band by band. The band runner calls a lambda with a row range,
// and a result of 0 counts as success. Three of the benchmarks read one shared input and write
// their own rows of one shared output, so repeated iterations meet the same samples. The recursive
// low-pass instead works on three frames of its own, which are copied back before each step
// because the next one must not start from the last one's result.
constexpr int kSmoothBands = 8;

// Member order matters: output takes its size from input, and both matrices take their pointers
// from the vectors above them. Resizing a vector or copying the struct would leave the matrices
// pointing at the wrong buffer.
struct SmoothFrames {
    std::vector<uint16_t> input = fixtures::Noisy(kSide, kSide, 6000, 1500, 0x5eed, 0x3fff);
    std::vector<uint16_t> output = std::vector<uint16_t>(input.size());
    CI2Matrix in{kSide, kSide, input.data()};
    CI2Matrix out{kSide, kSide, output.data()};
};

SmoothFrames& SmoothFrame()
{
    static SmoothFrames f;
    return f;
}

// A view of rows first to end - 1 that shares the frame's memory, so row 0 of the view is row
// first of the frame. It assumes rows lie without gaps: first = 512 with 4096 columns starts
// 2097152 samples in.
CI2Matrix SmoothRows(const CI2Matrix& m, int first, int end)
{
    return CI2Matrix{end - first, m.columns, m.data + std::size_t(first) * std::size_t(m.columns)};
}

template <class Body>
void SmoothBanded(benchmark::State& state, int threads, Body&& body)
{
    omp_set_num_threads(threads);
    // The band height is 4096 / 8 = 512 rows whatever the thread count, so runs at 1 and 8 threads
    // split the work alike.
    const BandRunner runner{kSide, kSide / kSmoothBands, 0};
    for (auto _ : state)
        if (runner.Run(body) != 0)
            state.SkipWithError("the filter refused");
    BenchmarkRate(state);
}

// Arguments: length n, threads.
void Gauss(benchmark::State& state)
{
    SmoothFrames& f = SmoothFrame();
    const int n = int(state.range(0));
    SmoothBanded(state, int(state.range(1)), [&](int first, int end) {
        GaussFilter000 g;
        // RunRows answers 1 on success here, which is turned into the 0 the runner loop expects.
        return g.RunRows(n, &f.in, &f.out, first, end) == 1 ? 0 : 1;
    });
}

// Arguments: radius r, threads.
void KastenBM(benchmark::State& state)
{
    SmoothFrames& f = SmoothFrame();
    const int r = int(state.range(0));
    SmoothBanded(state, int(state.range(1)), [&](int first, int end) {
        KastenFilterBM000 k;
        return k.RunRows(r, &f.in, &f.out, first, end);
    });
}

// Argument: threads.
void Kruemmung002(benchmark::State& state)
{
    SmoothFrames& f = SmoothFrame();
    SmoothBanded(state, int(state.range(0)), [&](int first, int end) {
        CKrmGltFilter002 k;
        CBereich region;
        // The corners are inclusive, hence the - 1: the band 512 to 1024 covers rows 512 to 1023.
        static_cast<void>(region.Init(0, first, kSide - 1, end - 1));  // cannot fail
        // The input stays the whole frame, with the region choosing the rows, while the output is
        // only the band's view.
        CI2Matrix out = SmoothRows(f.out, first, end);
        return k.FilterungBereich(&region, &f.in, &out);
    });
}

// Argument: threads. Reference, frame and strength are restored before
// every step, outside the timing.
void Tiefpass004(benchmark::State& state)
{
    SmoothFrames& f = SmoothFrame();
    omp_set_num_threads(int(state.range(0)));
    std::vector<uint16_t> reference0 = fixtures::Noisy(kSide, kSide, 6000, 1500, 0xfeed, 0x3fff);
    std::vector<uint16_t> reference = reference0, frame = f.input, strength(f.input.size());
    CI2Matrix r{kSide, kSide, reference.data()}, fr{kSide, kSide, frame.data()}, s{kSide, kSide, strength.data()};
    RekursiverTiefpass004 state0;
    state0.SetParameter(14, 7, 1, 7, 6);
    state0.InitGewichtsBild(&s);
    // Taken after InitGewichtsBild, so that each restore brings back the initialised strengths.
    std::vector<uint16_t> strength0 = strength;
    // One object per band, kept over all iterations, so bands running at once share none.
    RekursiverTiefpass004 bandStates[kSmoothBands];
    for (auto& b : bandStates)
        b.SetParameter(14, 7, 1, 7, 6);
    const BandRunner runner{kSide, kSide / kSmoothBands, 0};
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(reference.data(), reference0.data(), reference.size() * sizeof(uint16_t));
        std::memcpy(frame.data(), f.input.data(), frame.size() * sizeof(uint16_t));
        std::memcpy(strength.data(), strength0.data(), strength.size() * sizeof(uint16_t));
        state.ResumeTiming();
        const int status = runner.Run([&](int first, int end) {
            CI2Matrix rb = SmoothRows(r, first, end), fb = SmoothRows(fr, first, end), sb = SmoothRows(s, first, end);
            // Bands start at multiples of 512, so first = 1024 picks object 2 and the index stays
            // within 0 to 7.
            return bandStates[first / (kSide / kSmoothBands)].Step(&sb, &rb, &fb);
        });
        if (status != 0)
            state.SkipWithError("the step refused");
    }
    BenchmarkRate(state);
}

} // namespace

// The product gives four runs, each n with each thread count; the order of the lists must match
// range(0) and range(1).
BENCHMARK(Gauss)->ArgsProduct({{2, 8}, {1, 8}})->ArgNames({"n", "threads"})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(KastenBM)
    ->ArgsProduct({{2, 20}, {1, 8}})
    ->ArgNames({"r", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(Kruemmung002)->Arg(1)->Arg(8)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Tiefpass004)->Arg(1)->Arg(8)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
