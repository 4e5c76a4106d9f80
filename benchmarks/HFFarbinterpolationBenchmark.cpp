// Column-decimating demosaicing classes on a 4096 x 4096 Bayer mosaic of the
// synthetic colour scene (14-bit values), at 1 and 8 threads. The classes
// are single-threaded; a run gives one object per row band, as the
// development facade's workers do. MPix/s counts 10^6 mosaic samples per
// second of wall time; "same" is 1 when the banded planes equal a single
// whole-frame run byte for byte.

#include "BenchmarkFrame.h"
#include "FarbinterpolationBaender.h"
#include "HFFarbinterpolation001.h"
#include "HFFarbinterpolation007.h"
#include "HFFarbinterpolationA001.h"
#include "HFFarbinterpolationB001.h"
#include "HFFarbinterpolationD001.h"
#include "SyntheticFrames.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

constexpr int kHfPhase = 2;

struct HfMosaik {
    std::vector<uint16_t> samples = [] {
        const fixtures::ColourScene scene = fixtures::MakeColourScene(kSide, kSide);
        return fixtures::BayerMosaic(scene, kHfPhase);
    }();
    CI2Matrix m{kSide, kSide, samples.data()};
};

HfMosaik& TheMosaic()
{
    static HfMosaik s;
    return s;
}

// Planes with room for the widest output (two rows per input row, every
// input column) of a whole-frame run.
struct HfEbenen {
    int rows, columns;
    std::array<std::vector<uint16_t>, 3> p;
    std::array<CI2Matrix, 3> v;

    HfEbenen(int zeilenFaktor, int spalten) : rows(zeilenFaktor * kSide), columns(spalten)
    {
        for (int k = 0; k < 3; ++k) {
            p[k].assign(std::size_t(rows) * columns, 0);
            v[k] = CI2Matrix{rows, columns, p[k].data()};
        }
    }
    uint64_t Hash() const
    {
        uint64_t h = 1469598103934665603ULL;
        for (const auto& e : p)
            for (uint16_t s : e)
                h = (h ^ s) * 1099511628211ULL;
        return h;
    }
};

template <class T>
int HfGanz(HfEbenen& out)
{
    T o;
    CBereich_Offset b;
    static_cast<void>(b.InitMitOffset(0, 0, kSide - 1, kSide - 1, kHfPhase));  // cannot fail
    return o.Farbinterpolation(&b, &TheMosaic().m, &out.v[0], &out.v[1], &out.v[2]) == 1 ? 0 : 1;
}

template <class T>
int HfBaender(HfEbenen& out, int zeilenFaktor)
{
    CI2Matrix* planes[3] = {&out.v[0], &out.v[1], &out.v[2]};
    return FarbinterpolationBaender{8, 0, -1, zeilenFaktor}.Run(
        TheMosaic().m, kHfPhase, 0, planes, [](CBereich_Offset& b, CI2Matrix& m, CI2Matrix* const e[3]) {
            T o;
            return o.Farbinterpolation(&b, &m, e[0], e[1], e[2]) == 1 ? 0 : 1;
        });
}

// zeilenFaktor output rows per input row; planes of 'spalten' columns.
template <class T>
void HfMeasure(benchmark::State& state, int zeilenFaktor, int spalten)
{
    TheMosaic();
    HfEbenen out(zeilenFaktor, spalten);
    uint64_t reference = 0;
    {
        HfEbenen ganz(zeilenFaktor, spalten);
        if (HfGanz<T>(ganz) != 0)
            state.SkipWithError("the run refused the frame");
        reference = ganz.Hash();
    }
    omp_set_num_threads(int(state.range(0)));
    for (auto _ : state)
        if (HfBaender<T>(out, zeilenFaktor) != 0)
            state.SkipWithError("the run refused the frame");
    state.counters["MPix/s"] =
        benchmark::Counter(double(kSide) * double(kSide) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["same"] = out.Hash() == reference ? 1 : 0;
}

// Output widths as a share of the frame side (the side is only known at run time).
enum Breite { kSechstel, kDrittel, kD };

int Spalten(Breite breite)
{
    switch (breite) {
    case kSechstel: return kSide / 6 + 2;
    case kDrittel: return kSide / 3 + 2;
    case kD: break;
    }
    return kSide * 4 / 10 + 4;
}

template <class T, int zf, Breite breite>
void HfKlasse(benchmark::State& state)
{
    HfMeasure<T>(state, zf, Spalten(breite));
}

} // namespace

#define HF_BENCHMARK(T, zf, spalten)                                                                              \
    BENCHMARK(HfKlasse<T, zf, spalten>)->Name(#T)->Arg(1)->Arg(8)->ArgName("threads")->Unit(benchmark::kMillisecond) \
        ->UseRealTime()

HF_BENCHMARK(HFFarbinterpolation001, 1, kSechstel);
HF_BENCHMARK(HFFarbinterpolationA001, 1, kSechstel);
HF_BENCHMARK(HFFarbinterpolationA002, 1, kSechstel);
HF_BENCHMARK(HFFarbinterpolationA003, 1, kSechstel);
HF_BENCHMARK(HFFarbinterpolation007, 2, kDrittel);
HF_BENCHMARK(HFFarbinterpolationB001, 2, kDrittel);
HF_BENCHMARK(HFFarbinterpolationB002, 2, kDrittel);
HF_BENCHMARK(HFFarbinterpolationB004, 2, kDrittel);
HF_BENCHMARK(HFFarbinterpolationB006, 2, kDrittel);
HF_BENCHMARK(HFFarbinterpolationB007, 2, kDrittel);
HF_BENCHMARK(HFFarbinterpolationB008, 2, kDrittel);
HF_BENCHMARK(HFFarbinterpolationB009, 2, kDrittel);
HF_BENCHMARK(HFFarbinterpolationB010, 2, kDrittel);
HF_BENCHMARK(HFFarbinterpolationB011, 2, kDrittel);
HF_BENCHMARK(HFFarbinterpolationB012, 2, kDrittel);
HF_BENCHMARK(HFFarbinterpolationD001, 2, kD);
HF_BENCHMARK(HFFarbinterpolationD002, 2, kD);
