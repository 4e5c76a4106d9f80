// The image-algorithm facade's histograms and percentiles, its line-finding
// transform and its image doubling, at 1 and 8 threads. The histograms run
// on a 4096 x 4096 frame (one plane, or the three planes of the synthetic
// colour scene), the transform on a 4096 x 4096 edge image of straight lines
// and sparse noise (about 1% of the pixels set: each set pixel votes along
// every angle), the doubling from 2048 x 2048 to a 16-MPix target. MPix/s
// counts 10^6 pixels of the 16-MPix frame per second of wall time.

#include "BenchmarkFrame.h"
#include "BenchmarkRun.h"
#include "BildAlgorithmenInterface1.h"
#include "SyntheticFrames.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

std::unique_ptr<BildAlgorithmenInterface1> StatistikFassade()
{
    return std::unique_ptr<BildAlgorithmenInterface1>(ErzeugeBildAlgorithmenInterface1(16383));
}

const std::vector<uint16_t>& Einzeln()
{
    static const std::vector<uint16_t> m = fixtures::Noisy(kSide, kSide, 6000, 2500, 31u, 0x3fff);
    return m;
}

const fixtures::ColourScene& Szene()
{
    static const fixtures::ColourScene s = fixtures::MakeColourScene(kSide, kSide);
    return s;
}

void Histogramm(benchmark::State& state)
{
    auto f = StatistikFassade();
    std::vector<uint16_t> m = Einzeln();
    CI2Matrix bild{kSide, kSide, m.data()};
    std::vector<int> zaehler(16384);
    TimeSameBytes(
        state, kPixels, [&] { return f->Histogramm(16383, &bild, int(zaehler.size()), zaehler.data()); },
        [&] { return BenchmarkHash().Add(zaehler).Value(); });
}

void Perzentil(benchmark::State& state)
{
    auto f = StatistikFassade();
    std::vector<uint16_t> m = Einzeln();
    CI2Matrix bild{kSide, kSide, m.data()};
    int stufe = 0;
    TimeSameBytes(
        state, kPixels, [&] { return f->Perzentil(16383, 99.5, &bild, &stufe); },
        [&] { return BenchmarkHash().Add(&stufe, 1).Value(); });
}

void BayerPerzentil(benchmark::State& state)
{
    auto f = StatistikFassade();
    std::vector<uint16_t> m = fixtures::BayerMosaic(Szene(), 0);
    CI2Matrix bild{kSide, kSide, m.data()};
    int stufen[4] = {};
    TimeSameBytes(
        state, kPixels, [&] { return f->BayerPerzentil(16383, 99.5, &bild, stufen); },
        [&] { return BenchmarkHash().Add(stufen, 4).Value(); });
}

struct Farbe {
    std::vector<uint16_t> ebenen[3] = {Szene().planes[0], Szene().planes[1], Szene().planes[2]};
    std::vector<uint16_t> hist[3];
    C3I2Matrizen bild, histogramm;
    CI2Matrix chroma;

    Farbe()
    {
        for (auto& h : hist)
            h.assign(256 * 256, 0);
        bild.Init(kSide, kSide, ebenen[0].data(), ebenen[1].data(), ebenen[2].data());
        histogramm.Init(256, 256, hist[0].data(), hist[1].data(), hist[2].data());
        chroma = CI2Matrix{256, 256, hist[0].data()};
    }
    uint64_t Hash() const { return BenchmarkHash().Add(hist[0]).Add(hist[1]).Add(hist[2]).Value(); }
};

void FarbHistogramm2D(benchmark::State& state)
{
    auto f = StatistikFassade();
    Farbe b;
    TimeSameBytes(
        state, kPixels, [&] { return f->FarbHistogramm2D(16384, &b.bild, &b.histogramm); }, [&] { return b.Hash(); });
}

void LogChromaHistogramm(benchmark::State& state)
{
    auto f = StatistikFassade();
    Farbe b;
    TimeSameBytes(
        state, kPixels, [&] { return f->LogChromaHistogramm(64, 16383, &b.bild, &b.chroma); },
        [&] { return b.Hash(); });
}

// Lines through the frame at several angles, and isolated noise pixels,
// on 0: what an edge detector hands the transform.
const std::vector<uint16_t>& Kanten()
{
    static const std::vector<uint16_t> k = [] {
        std::vector<uint16_t> m(std::size_t(kSide) * kSide, 0);
        uint32_t zufall = 2024u;
        for (std::size_t i = 0; i < m.size(); ++i)
            if (fixtures::Next(zufall) % 200 == 0)
                m[i] = uint16_t(1 + fixtures::Next(zufall) % 1000);
        for (int l = 0; l < 16; ++l)
            for (int r = 0; r < kSide; ++r) {
                const int c = (l * kSide / 16 + r * (l - 8) / 8) % kSide;
                m[std::size_t(r) * kSide + std::size_t(c < 0 ? c + kSide : c)] = 1000;
            }
        return m;
    }();
    return k;
}

// Argument after the threads: 0 counting, 1 weighted, 2 weighted and
// interpolated.
void HoughTransformieren(benchmark::State& state)
{
    auto f = StatistikFassade();
    std::vector<uint16_t> m = Kanten();
    CI2Matrix bild{kSide, kSide, m.data()};
    int groesse[2] = {0, 0};
    if (f->HoughRaumGroesse(&bild, groesse) != 0) {
        state.SkipWithError("no accumulator size");
        return;
    }
    std::vector<uint16_t> akku(std::size_t(groesse[0]) * std::size_t(groesse[1]));
    CI2Matrix a{groesse[0], groesse[1], akku.data()};
    const int modus = int(state.range(1));
    TimeSameBytes(
        state, kPixels, [&] { return f->HoughTransformieren(modus == 0 ? -1 : 0, &bild, &a, modus); },
        [&] { return BenchmarkHash().Add(akku).Value(); });
}

// Argument after the threads: the doubling's type (0 bilinear, 1 and 2 the
// two edge-guided doublings).
void PixelVerdopplung(benchmark::State& state)
{
    auto f = StatistikFassade();
    const int halb = kSide / 2;
    std::vector<uint16_t> quelle = fixtures::BayerMosaic(fixtures::MakeColourScene(halb, halb), 0);
    std::vector<uint16_t> ziel(std::size_t(kSide) * kSide, 0);
    CI2Matrix s{halb, halb, quelle.data()}, t{kSide, kSide, ziel.data()};
    const int typ = int(state.range(1));
    TimeSameBytes(
        state, kPixels, [&] { return f->PixelVerdopplung(16383, &s, &t, typ); },
        [&] { return BenchmarkHash().Add(ziel).Value(); });
}

} // namespace

#define STATISTIK_BENCHMARK(name)                                                                                 \
    BENCHMARK(name)->Arg(1)->Arg(8)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime()
STATISTIK_BENCHMARK(Histogramm);
STATISTIK_BENCHMARK(Perzentil);
STATISTIK_BENCHMARK(BayerPerzentil);
STATISTIK_BENCHMARK(FarbHistogramm2D);
STATISTIK_BENCHMARK(LogChromaHistogramm);

BENCHMARK(HoughTransformieren)
    ->ArgsProduct({{1, 8}, {0, 1, 2}})
    ->ArgNames({"threads", "mode"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(PixelVerdopplung)
    ->ArgsProduct({{1, 8}, {0, 1, 2}})
    ->ArgNames({"threads", "type"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
