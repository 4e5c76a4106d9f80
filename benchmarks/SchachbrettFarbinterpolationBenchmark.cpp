// The checkerboard-filter demosaicing G001 and G003 and the iterative
// feedback demosaicing H001 and H003 (one feedback pass) on a 4096 x 4096
// Bayer mosaic of the synthetic colour scene (14-bit values), at 1 and 8
// threads. MPix/s counts 10^6 mosaic samples per second of wall time; PSNR
// compares the planes with the scene away from the edges. A pass is timed
// only when it leaves the bytes of its one-thread run.

#include "BenchmarkFrame.h"
#include "BenchmarkRun.h"
#include "BMFarbinterpolationG000.h"
#include "BMFarbinterpolationH000.h"
#include "SyntheticFrames.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

const int kSide = BenchmarkSide(4096);
constexpr int kPhase = 1;

struct Scene {
    fixtures::ColourScene scene = fixtures::MakeColourScene(kSide, kSide);
    std::vector<uint16_t> mosaic = fixtures::BayerMosaic(scene, kPhase);
    CI2Matrix m{kSide, kSide, mosaic.data()};
};

Scene& TheScene()
{
    static Scene s;
    return s;
}

struct Planes {
    std::array<std::vector<uint16_t>, 3> p;
    std::array<CI2Matrix, 3> v;

    Planes()
    {
        for (int k = 0; k < 3; ++k) {
            p[k].assign(std::size_t(kSide) * kSide, 0);
            v[k] = CI2Matrix{kSide, kSide, p[k].data()};
        }
    }
    uint64_t Hash() const
    {
        uint64_t h = 1469598103934665603ULL;
        for (int k = 0; k < 3; ++k)
            for (uint16_t s : p[k]) {
                h = (h ^ (s & 0xff)) * 1099511628211ULL;
                h = (h ^ (s >> 8)) * 1099511628211ULL;
            }
        return h;
    }
};

template <class Klasse>
void Measure(benchmark::State& state)
{
    TheScene();
    Planes out;
    // One object for every run, as a host keeps its demosaicing object from
    // frame to frame.
    Klasse o;
    TimeSameBytes(
        state, double(kSide) * double(kSide),
        [&] { return o.Farbinterpolation(kPhase, &TheScene().m, &out.v[0], &out.v[1], &out.v[2]); },
        [&] { return out.Hash(); });
    const uint16_t* three[3] = {out.p[0].data(), out.p[1].data(), out.p[2].data()};
    state.counters["PSNR"] = fixtures::Psnr(TheScene().scene, three, o.Randbreite() + 8);
}

} // namespace

BENCHMARK(Measure<BMFarbinterpolationG001>)->Name("BMFarbinterpolationG001")->Arg(1)->Arg(8)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Measure<BMFarbinterpolationG003>)->Name("BMFarbinterpolationG003")->Arg(1)->Arg(8)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Measure<BMFarbinterpolationH001>)->Name("BMFarbinterpolationH001")->Arg(1)->Arg(8)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Measure<BMFarbinterpolationH003>)->Name("BMFarbinterpolationH003")->Arg(1)->Arg(8)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
