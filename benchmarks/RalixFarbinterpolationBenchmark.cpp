// Demosaicing of a 4096 x 4096 region by number through the interpolation
// facade: the core run alone and the complete run with its four border
// strips (number 2018, margin 6). MPix/s counts 10^6 mosaic samples per
// second of wall time; the strips add about 3 % of the area.

#include "BenchmarkFrame.h"
#include "BenchmarkRun.h"
#include "RalixInterpolationsInterface1.h"
#include "SyntheticFrames.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

struct RalixLauf {
    std::vector<uint16_t> mosaik = fixtures::Random(kSide, kSide, 17u);
    std::vector<uint16_t> p[3];
    CI2Matrix m{kSide, kSide, mosaik.data()};
    CI2Matrix e[3];
    std::unique_ptr<RalixInterpolationsInterface1> f{ErzeugeRalixInterpolationsInterface1(0x3fff)};
    CBereich_Offset b;

    RalixLauf()
    {
        for (int k = 0; k < 3; ++k) {
            p[k].assign(std::size_t(kSide) * kSide, 0);
            e[k] = CI2Matrix{kSide, kSide, p[k].data()};
        }
        static_cast<void>(b.InitMitOffset(0, 0, kSide - 1, kSide - 1, 0));  // cannot fail
    }
};

template <bool mitRand>
void Farbinterpolation2018(benchmark::State& state)
{
    static RalixLauf lauf;
    TimeSameBytes(
        state, double(kSide) * double(kSide),
        [&] {
            return mitRand ? lauf.f->FarbinterpolationBereich(2018, &lauf.b, &lauf.m, &lauf.e[0], &lauf.e[1],
                                                              &lauf.e[2])
                           : lauf.f->FarbinterpolationKernbereich(2018, &lauf.b, &lauf.m, &lauf.e[0], &lauf.e[1],
                                                                  &lauf.e[2]);
        },
        [&] { return BenchmarkHash().Add(lauf.p[0]).Add(lauf.p[1]).Add(lauf.p[2]).Value(); },
        [&] {
            for (std::vector<uint16_t>& v : lauf.p)
                std::fill(v.begin(), v.end(), uint16_t(0));
        });
}

} // namespace

BENCHMARK(Farbinterpolation2018<false>)->Name("Ralix/FarbinterpolationKernbereich2018")->Arg(1)->Arg(8)
    ->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Farbinterpolation2018<true>)->Name("Ralix/FarbinterpolationBereich2018")->Arg(1)->Arg(8)
    ->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
