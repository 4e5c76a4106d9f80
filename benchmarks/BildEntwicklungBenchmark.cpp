// Development of a 16-MPix 14-bit Bayer mosaic into 8-bit RGB by the
// one-pass pipelines B004 and B008 and the half-resolution A001, and the
// fixed-point colour matrix with offset and limits on three 16-MPix planes
// beside a plain copy of those planes. The argument is the thread count.

#include "BenchmarkFrame.h"
#include "BenchmarkRun.h"
#include "BMBildEntwicklungA000.h"
#include "BMBildEntwicklungB000.h"
#include "FarbTransformationKernel.h"
#include "SyntheticFrames.h"

#include <benchmark/benchmark.h>

#include <omp.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Times development work on generated 16-bit samples: whole pipelines from mosaic to RGB, the
// in-place colour matrix, and a plain copy as the yardstick. Eingaben owns the pipelines' input,
// table and output; EntwicklungB and A001 pass its settings to SetParameter, then the images to
// SetBilder, and only then enter the timed loop. Rates count one plane for the pipelines and three
// for matrix and copy. Nothing here compares the output between thread counts.
constexpr double kMisch[9] = {1.6, -0.45, -0.15, -0.3, 1.5, -0.2, 0.05, -0.55, 1.5};

// m and aus point into this object's own vectors, so it must not be copied. The table is the
// identity over 0 to 0x3fff, 16384 entries, so looking a value up leaves it as it is.
struct Eingaben {
    std::vector<uint16_t> mosaik = fixtures::Random(kSide, kSide, 20261213u);
    std::vector<uint16_t> lut = std::vector<uint16_t>(0x4000);
    std::vector<uint8_t> rgb = std::vector<uint8_t>(std::size_t(kSide) * kSide * 3);
    int ints[6] = {64, 0x3fff, 0, 1, 0, 0};
    double doubles[12] = {1.8, 1.0, 1.4};
    CI2Matrix m{kSide, kSide, nullptr};
    C3I1Matrix aus;
    Eingaben()
    {
        for (int i = 0; i < 0x4000; ++i)
            lut[std::size_t(i)] = uint16_t(i);
        // Slots 0 to 2 keep the values set above and the nine coefficients fill slots 3 to 11.
        // Each consecutive group of three sums to 1, for instance 1.6 - 0.45 - 0.15.
        std::memcpy(doubles + 3, kMisch, sizeof kMisch);
        m.data = mosaik.data();
        aus.rows = aus.columns = kSide;
        aus.data = rgb.data();
    }
};

template <class Pipeline>
void EntwicklungB(benchmark::State& state)
{
    // Needs its name: an unnamed object would die at the end of this statement and put the old
    // thread count back before the loop starts.
    BenchmarkThreads threads(int(state.range(0)));
    Eingaben e;
    Pipeline p;
    BildEntwicklungBilder b;
    b.lut16 = e.lut.data();
    // A refused set-up needs no return: after SkipWithError the range-for over state runs no
    // iteration.
    if (p.SetParameter(e.ints, e.doubles) != 0 || p.SetBilder(&b) != 0)
        state.SkipWithError("the pipeline refused its set-up");
    for (auto _ : state) {
        if (p.Entwicklung(&e.m, &e.aus) != 0)
            state.SkipWithError("the pipeline refused the frame");
        benchmark::ClobberMemory();
    }
    BenchmarkRate(state, 1);
}

void A001(benchmark::State& state)
{
    BenchmarkThreads threads(int(state.range(0)));
    Eingaben e;
    std::vector<uint16_t> arbeit(e.mosaik.size());
    std::vector<uint16_t> ebene[3] = {arbeit, arbeit, arbeit};
    CI2Matrix w{kSide, kSide, arbeit.data()};
    C3I2Matrizen planes;
    planes.Init(kSide, kSide, ebene[0].data(), ebene[1].data(), ebene[2].data());
    BMBildEntwicklungA001 p;
    BildEntwicklungBilder b{&w, &planes, e.lut.data(), nullptr};
    if (p.SetParameter(e.ints, e.doubles) != 0 || p.SetBilder(&b) != 0)
        state.SkipWithError("the pipeline refused its set-up");
    for (auto _ : state) {
        if (p.EntwicklungRGB8(&e.m, &e.aus) != 0)
            state.SkipWithError("the pipeline refused the frame");
        benchmark::ClobberMemory();
    }
    BenchmarkRate(state, 1);
}

void MOmG(benchmark::State& state)
{
    BenchmarkThreads threads(int(state.range(0)));
    const int limits[3] = {16383, 12000, 14000};
    const std::vector<uint16_t> quelle[3] = {fixtures::Random(kSide, kSide, 1u), fixtures::Random(kSide, kSide, 2u),
                                             fixtures::Random(kSide, kSide, 3u)};
    // From the second iteration on, the kernel's input is its own previous output; only the first
    // one sees the generated values.
    std::vector<uint16_t> p[3] = {quelle[0], quelle[1], quelle[2]};
    for (auto _ : state) {
        // The kernel works in place; one pass over the planes per iteration,
        // on inputs that stay in range however often it runs.
        if (FarbTransformationInt_3x3mOmG(64, limits, kMisch, kSide, kSide, p[0].data(), p[1].data(), p[2].data()) != 0)
            state.SkipWithError("the kernel refused the frame");
        benchmark::ClobberMemory();
    }
    BenchmarkRate(state, 3);
}

// The reference: the three planes read and written once.
void Kopie3(benchmark::State& state)
{
    const std::vector<uint16_t> in = fixtures::Random(kSide, kSide, 1u);
    std::vector<uint16_t> out[3] = {in, in, in};
    // Each copy has a source of its own, so an iteration reads 3 x 32 MiB at full size; one shared
    // source would be a third of that memory.
    const std::vector<uint16_t> von[3] = {in, in, in};
    for (auto _ : state) {
        for (int k = 0; k < 3; ++k)
            std::memcpy(out[k].data(), von[k].data(), in.size() * sizeof(uint16_t));
        benchmark::ClobberMemory();
    }
    BenchmarkRate(state, 3);
}

} // namespace

// Registered without Arg, so Kopie3 must not ask for state.range(0); its memcpy runs on the
// calling thread.
BENCHMARK(Kopie3)->Name("memcpy 3 x 16 MPix")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(MOmG)
    ->Name("FarbTransformationInt_3x3mOmG/threads")
    ->Arg(1)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(EntwicklungB<BMBildEntwicklungB004>)
    ->Name("BMBildEntwicklungB004/threads")
    ->Arg(1)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(EntwicklungB<BMBildEntwicklungB008>)
    ->Name("BMBildEntwicklungB008/threads")
    ->Arg(1)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(A001)->Name("BMBildEntwicklungA001 EntwicklungRGB8/threads")->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
