// Rank, clustering and edge-preserving noise filters on a 4096 x 4096 noisy
// 14-bit frame at 1 and 8 threads: MPix/s counts 10^6 output samples per
// second of wall time. The filters that band themselves run whole; the two
// clusterings, whose labels follow the raster order, run in 8 row bands with
// one object per band.

#include "BandRunner.h"
#include "BenchmarkFrame.h"
#include "BenchmarkRun.h"
#include "CNoisefilterSUSAN.h"
#include "MaximumFilter000.h"
#include "PixelClusterung000.h"
#include "SyntheticFrames.h"
#include "TropfenClusterung000.h"
#include "ZusammenhangsMittelFilter.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <cstdint>
#include <vector>

namespace {

// Times three filters over the whole frame and two clusterings over row bands, all on one shared
// pair of input and output frames. The pair is built on first use, ahead of the timed loops, and
// every later run overwrites the same output. The clusterings pass through ClusterBanded, which
// hands row ranges to a lambda that cuts matching views out of both frames. Each benchmark sets
// the OpenMP thread count before its loop, because that setting outlasts the benchmark that made
// it.
constexpr int kClusterBands = 8;

// Member order matters: output takes its size from input, and both matrix headers keep raw
// pointers into the vectors, which must therefore exist first and not be resized later.
struct ClusterFrames {
    std::vector<uint16_t> input = fixtures::Noisy(kSide, kSide, 6000, 1500, 0x5eed, 0x3fff);
    std::vector<uint16_t> output = std::vector<uint16_t>(input.size());
    CI2Matrix in{kSide, kSide, input.data()};
    CI2Matrix out{kSide, kSide, output.data()};
    CBereich_Offset region;
    ClusterFrames() { static_cast<void>(region.InitMitOffset(0, 0, kSide - 1, kSide - 1, 0)); }  // cannot fail
};

ClusterFrames& ClusterFrame()
{
    static ClusterFrames f;
    return f;
}

// Copies no samples: the result points into the rows of m from first up to, but not including,
// end. With 4096 columns, rows 512 to 1023 start 512 * 4096 = 2097152 samples in.
CI2Matrix ClusterRows(const CI2Matrix& m, int first, int end)
{
    return CI2Matrix{end - first, m.columns, m.data + std::size_t(first) * std::size_t(m.columns)};
}

// Argument: threads.
void SusanEbene(benchmark::State& state)
{
    ClusterFrames& f = ClusterFrame();
    omp_set_num_threads(int(state.range(0)));
    CNoisefilterSUSAN s;
    s.SetParameter(0x3fff, 1, 350.0, 3);
    s.FilterungEbene(&f.region, &f.in, &f.out); // the padded copy stays allocated
    for (auto _ : state)
        if (s.FilterungEbene(&f.region, &f.in, &f.out) != 0)
            state.SkipWithError("the filter refused");
    BenchmarkRate(state);
}

void ZusammenhangsMittel(benchmark::State& state)
{
    ClusterFrames& f = ClusterFrame();
    omp_set_num_threads(int(state.range(0)));
    ZusammenhangsMittelFilter z;
    z.SetParameter(0x3fff, 0.02, 5, false, 0.05);
    z.Filterung(&f.region, &f.in, &f.out); // the work images stay allocated
    for (auto _ : state)
        z.Filterung(&f.region, &f.in, &f.out);
    BenchmarkRate(state);
}

void Maximum(benchmark::State& state)
{
    ClusterFrames& f = ClusterFrame();
    omp_set_num_threads(int(state.range(0)));
    MaximumFilter000 m;
    for (auto _ : state)
        static_cast<void>(m.MaximumFilterung(2, &f.in, &f.out));  // failures are thrown
    BenchmarkRate(state);
}

template <class Body>
void ClusterBanded(benchmark::State& state, Body&& body)
{
    omp_set_num_threads(int(state.range(0)));
    // A side of 4096 gives bands of 4096 / 8 = 512 rows. The split does not depend on the thread
    // count, so both settings do the same work.
    const BandRunner runner{kSide, kSide / kClusterBands, 0};
    for (auto _ : state)
        if (runner.Run(body) != 0)
            state.SkipWithError("the clustering refused");
    BenchmarkRate(state);
}

void Pixelclusterung(benchmark::State& state)
{
    ClusterFrames& f = ClusterFrame();
    // The headers and the clustering object are local to each call, so bands running at the same
    // time share neither.
    ClusterBanded(state, [&](int first, int end) {
        CI2Matrix in = ClusterRows(f.in, first, end), out = ClusterRows(f.out, first, end);
        return PixelClusterung000{}.Clusterung(7000, &in, &out);
    });
}

void Tropfenclusterung(benchmark::State& state)
{
    ClusterFrames& f = ClusterFrame();
    ClusterBanded(state, [&](int first, int end) {
        CI2Matrix in = ClusterRows(f.in, first, end), out = ClusterRows(f.out, first, end);
        return TropfenClusterung000{}.Clusterung(0, &in, &out);
    });
}

} // namespace

// Arg supplies state.range(0). UseRealTime bases the rates on wall time; CPU time of the main
// thread would miss the work of the other OpenMP threads.
BENCHMARK(SusanEbene)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ZusammenhangsMittel)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Maximum)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Pixelclusterung)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Tropfenclusterung)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
