// The checkerboard colour-difference kernels 00RGB8Lut and 02RGB8Lut (rows
// in bands inside the call) and 03PlusRGB8LutTeil2 (band calls of its own
// on one output, through the band runner), and the one-pass 8-bit
// demosaicing classes 017 and 022f, on a 4096 x 4096 frame at 1 and 8
// threads. MPix/s counts 10^6 pixels per second of wall time; "same" is 1
// when the output equals the one-thread output byte for byte. The copy
// benchmark moves the bytes a kernel reads and writes (D, G and the 8-bit
// output) with memcpy, as the floor the kernels are measured against.

#include "BandRunner.h"
#include "BenchmarkFrame.h"
#include "BMRGB888Farbinterpolation000.h"
#include "SchachbrettFarbDifferenz.h"
#include "SyntheticFrames.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr int kMax = 0x3fff;

struct DifferenzFrame {
    std::vector<uint16_t> d = fixtures::Noisy(kSide, kSide, kMax, 2000, 41, 2 * kMax);
    std::vector<uint16_t> g = fixtures::Random(kSide, kSide, 42, kMax);
    std::vector<uint16_t> lut3;
    std::vector<uint16_t> lut;
    fixtures::ColourScene scene = fixtures::MakeColourScene(kSide, kSide);
    std::vector<uint16_t> mosaic = fixtures::BayerMosaic(scene, 0);
    DifferenzFrame()
    {
        for (int i = 0; i <= kMax; ++i)
            lut.push_back(uint16_t(i >> 6));
        lut3.assign(kMax + 1, lut.front());
        lut3.insert(lut3.end(), lut.begin(), lut.end());
        lut3.insert(lut3.end(), kMax + 1, lut.back());
    }
    CI2Matrix D() { return {kSide, kSide, d.data()}; }
    CI2Matrix G() { return {kSide, kSide, g.data()}; }
};

DifferenzFrame& TheFrame()
{
    static DifferenzFrame f;
    return f;
}

struct Out {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(std::size_t(kSide) * kSide * 3);
    C3I1Matrix m;
    Out()
    {
        m.rows = m.columns = kSide;
        m.data = bytes.data();
    }
    uint64_t Hash() const
    {
        uint64_t h = 1469598103934665603ULL;
        for (uint8_t b : bytes)
            h = (h ^ b) * 1099511628211ULL;
        return h;
    }
};

using Step = std::function<int(Out&)>;

void Measure(benchmark::State& state, const Step& step)
{
    TheFrame();
    Out out;
    omp_set_num_threads(1);
    step(out);
    const uint64_t reference = out.Hash();
    omp_set_num_threads(int(state.range(0)));
    for (auto _ : state)
        if (step(out) != 0)
            state.SkipWithError("the kernel refused the frame");
    state.counters["MPix/s"] =
        benchmark::Counter(double(kSide) * double(kSide) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["same"] = out.Hash() == reference ? 1 : 0;
}

void DifferenzKopie(benchmark::State& state)
{
    DifferenzFrame& f = TheFrame();
    Out out;
    std::vector<uint16_t> d2(f.d.size()), g2(f.g.size());
    std::vector<uint8_t> o2(out.bytes.size());
    for (auto _ : state) {
        std::memcpy(d2.data(), f.d.data(), f.d.size() * 2);
        std::memcpy(g2.data(), f.g.data(), f.g.size() * 2);
        std::memcpy(o2.data(), out.bytes.data(), o2.size());
        benchmark::DoNotOptimize(o2.data());
    }
    state.counters["MPix/s"] =
        benchmark::Counter(double(kSide) * double(kSide) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

int Kernel00(Out& o)
{
    DifferenzFrame& f = TheFrame();
    return SchachbrettFarbDifferenzInterpolation00RGB8Lut(f.D(), f.G(), o.m, 0, kMax, f.lut3.data() + kMax + 1);
}

int Kernel02(Out& o)
{
    DifferenzFrame& f = TheFrame();
    return SchachbrettFarbDifferenzInterpolation02RGB8Lut(f.D(), f.G(), o.m, 0, kMax, f.lut3.data() + kMax + 1);
}

// Bands of 128 rows; a band after the first passes t = its first row + 2,
// so that it starts at its own first row.
int Kernel03Baender(Out& o)
{
    DifferenzFrame& f = TheFrame();
    const CI2Matrix d = f.D(), g = f.G();
    return BandRunner{kSide, 128, 1}.Run([&](int a, int b) {
        return SchachbrettFarbDifferenzInterpolation03PlusRGB8LutTeil2(d, g, o.m, 0, kMax, f.lut3.data() + kMax + 1,
                                                                       a == 0 ? 0 : a + 2, kSide - b);
    });
}

template <class Klasse>
int Klasse8(Out& o)
{
    DifferenzFrame& f = TheFrame();
    CI2Matrix m{kSide, kSide, f.mosaic.data()};
    CBereich_Offset b;
    static_cast<void>(b.InitMitOffset(0, 0, kSide - 1, kSide - 1, 0));  // cannot fail
    Klasse k;
    k.untereKlemme = 0;
    k.obereKlemme = kMax;
    return k.Farbinterpolation(&b, &m, &o.m, f.lut.data());
}

} // namespace

BENCHMARK(DifferenzKopie)->Name("SchachbrettFarbDifferenz/memcpy D G out")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Measure, 00RGB8Lut, Step(Kernel00))->Arg(1)->Arg(8)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Measure, 02RGB8Lut, Step(Kernel02))->Arg(1)->Arg(8)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Measure, 03PlusRGB8LutTeil2_bands, Step(Kernel03Baender))->Arg(1)->Arg(8)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Measure, BMRGB888Farbinterpolation017, Step(Klasse8<BMRGB888Farbinterpolation017>))->Arg(1)->Arg(8)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Measure, BMRGB888Farbinterpolation022f, Step(Klasse8<BMRGB888Farbinterpolation022f>))->Arg(1)->Arg(8)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
