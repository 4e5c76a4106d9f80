// Look-up-table transforms through the image facade on a 16-MPix random
// 14-bit frame (three planes for the colour form), beside a plain copy of
// the same samples: a table costs one clamp and one load per sample, so it
// should stay within a few copies. The argument is the thread count.

#include "BenchmarkFrame.h"
#include "BenchmarkRun.h"
#include "BildAlgorithmenInterface1.h"
#include "SyntheticFrames.h"

#include <benchmark/benchmark.h>

#include <omp.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kLetzter = 16383;

// A table that maps the 14-bit range onto itself, so repeated runs keep
// every sample inside it.
std::vector<uint16_t> Tabelle()
{
    std::vector<uint16_t> t(kLetzter + 1);
    for (int i = 0; i <= kLetzter; ++i)
        t[std::size_t(i)] = uint16_t(kLetzter - i);
    return t;
}

void LookUp(benchmark::State& state)
{
    BenchmarkThreads threads(int(state.range(0)));
    std::unique_ptr<BildAlgorithmenInterface1> f{ErzeugeBildAlgorithmenInterface1(16383)};
    std::vector<uint16_t> frame = fixtures::Random(kSide, kSide, 20261213u);
    const std::vector<uint16_t> t = Tabelle();
    CI2Matrix bild{kSide, kSide, frame.data()};
    for (auto _ : state) {
        if (f->LookUpTransformation2(kLetzter, t.data(), &bild, 0) != 0) {
            state.SkipWithError("the table was refused");
            break;
        }
        benchmark::ClobberMemory();
    }
    BenchmarkRate(state, 1);
}

void LookUpRGB(benchmark::State& state)
{
    BenchmarkThreads threads(int(state.range(0)));
    std::unique_ptr<BildAlgorithmenInterface1> f{ErzeugeBildAlgorithmenInterface1(16383)};
    std::vector<uint16_t> p[3] = {fixtures::Random(kSide, kSide, 1u), fixtures::Random(kSide, kSide, 2u),
                                  fixtures::Random(kSide, kSide, 3u)};
    const std::vector<uint16_t> t = Tabelle();
    C3I2Matrizen bild;
    bild.Init(kSide, kSide, p[0].data(), p[1].data(), p[2].data());
    for (auto _ : state) {
        if (f->LookUpTransformation2RGB(kLetzter, t.data(), &bild) != 0) {
            state.SkipWithError("the table was refused");
            break;
        }
        benchmark::ClobberMemory();
    }
    BenchmarkRate(state, 3);
}

// The reference pass: every sample read and written once.
void CurveKopie(benchmark::State& state)
{
    const std::vector<uint16_t> in = fixtures::Random(kSide, kSide, 20261213u);
    std::vector<uint16_t> out(in.size());
    for (auto _ : state) {
        std::memcpy(out.data(), in.data(), in.size() * sizeof(uint16_t));
        benchmark::ClobberMemory();
    }
    BenchmarkRate(state, 1);
}

} // namespace

BENCHMARK(CurveKopie)->Name("memcpy 16 MPix")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LookUp)->Name("LookUpTransformation2/threads")->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LookUpRGB)
    ->Name("LookUpTransformation2RGB/threads")
    ->Arg(1)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
