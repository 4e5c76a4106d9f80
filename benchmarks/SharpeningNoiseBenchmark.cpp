// Sharpening, deconvolution, edge smoothing and the base noise filter on
// three 4096 x 4096 noisy 14-bit planes, whole frames whose passes run in
// row bands inside, at 1 and 8 threads: MPix/s counts 10^6 pixels of one
// plane per second of wall time.

#include "BenchmarkFrame.h"
#include "BenchmarkRun.h"
#include "Entfaltung000.h"
#include "KantenGlaettung000.h"
#include "RauschfilterLM000.h"
#include "SchaerfeFilter000.h"
#include "SyntheticFrames.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

struct SharpPlanes {
    std::vector<uint16_t> original[3];
    std::vector<uint16_t> data[6];
    CI2Matrix m[6];

    SharpPlanes()
    {
        for (int k = 0; k < 3; ++k)
            original[k] = fixtures::Noisy(kSide, kSide, 4000 + 1500 * k, 600, 0x5eed + uint32_t(k), 0x3fff);
        for (int k = 0; k < 6; ++k) {
            data[k].resize(std::size_t(kSide) * kSide);
            m[k] = CI2Matrix{kSide, kSide, data[k].data()};
        }
    }
    void Restore()
    {
        for (int k = 0; k < 3; ++k)
            std::memcpy(data[k].data(), original[k].data(), original[k].size() * sizeof(uint16_t));
    }
};

SharpPlanes& SharpFrame()
{
    static SharpPlanes p;
    return p;
}

// Before the timing, the bytes of all six planes on the benchmark's thread
// count are checked against one thread, each run from restored inputs; the
// timed runs then go on in place.
template <class Run>
void SharpTimed(benchmark::State& state, Run&& run)
{
    SharpPlanes& p = SharpFrame();
    TimeSameBytes(
        state, double(kSide) * double(kSide), [&] { return run(p); },
        [&] {
            BenchmarkHash h;
            for (const auto& d : p.data)
                h.Add(d);
            return h.Value();
        },
        [&] { p.Restore(); });
}

int SharpRGB(auto& f, SharpPlanes& p)
{
    return f.FilterungRGB(&p.m[0], &p.m[1], &p.m[2], &p.m[3], &p.m[4], &p.m[5]);
}

void Schaerfe003(benchmark::State& state)
{
    SharpTimed(state, [](SharpPlanes& p) {
        SchaerfeFilter003 f;
        SchaerfeFilterPrm prm;
        prm.FilterLen = 2; // Gaussian prefilters of length 1, Gaussian mean of length 2
        f.SetParameter(&prm);
        return SharpRGB(f, p);
    });
}

void Entfaltung(benchmark::State& state)
{
    static DaempfungsLut000 lut;
    static WurzelLuts000 wurzel;
    SharpTimed(state, [](SharpPlanes& p) {
        Entfaltung000 f;
        SchaerfeFilterPrm prm;
        f.SetParameter(&prm);
        f.SetDaempfungsLut(&lut);
        f.SetWurzelLuts(&wurzel);
        return SharpRGB(f, p);
    });
}

void Kanten005(benchmark::State& state)
{
    SharpTimed(state, [](SharpPlanes& p) {
        KantenGlaettung005 f;
        return SharpRGB(f, p);
    });
}

void RauschRGB(benchmark::State& state)
{
    SharpTimed(state, [](SharpPlanes& p) {
        RauschfilterLM000 f; // types 1 and sizes 1
        return SharpRGB(f, p);
    });
}

void RauschBM(benchmark::State& state)
{
    SharpTimed(state, [](SharpPlanes& p) {
        RauschfilterLM000 f;
        return f.FilterungBM(&p.m[0], &p.m[3]);
    });
}

} // namespace

BENCHMARK(Schaerfe003)->Arg(1)->Arg(8)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Entfaltung)->Arg(1)->Arg(8)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Kanten005)->Arg(1)->Arg(8)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RauschRGB)->Arg(1)->Arg(8)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RauschBM)->Arg(1)->Arg(8)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
