// Colour kernels of the development side at 1 and 8 threads on 4096 x 4096
// frames: the regional colour-noise kernels on three 14-bit planes of the
// noisy colour scene (in place), the normalised and the mean-free
// convolutions with a 5 x 5 kernel, and the raw-image facade's colour and
// Bayer binning. MPix/s counts 10^6 pixels of one 16-MPix frame per second
// of wall time.

#include "BenchmarkFrame.h"
#include "BenchmarkRun.h"
#include "CBereich.h"
#include "FaltungKerne.h"
#include "RalixInterpolationsInterface1.h"
#include "SyntheticFrames.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

// The colour scene with noise of about 2% of full scale in every plane: the
// near-grey pixels the kernels exist for.
struct KernEbenen {
    std::vector<uint16_t> p[3];
    KernEbenen()
    {
        const fixtures::ColourScene s = fixtures::MakeColourScene(kSide, kSide);
        for (int k = 0; k < 3; ++k) {
            p[k] = fixtures::Noisy(kSide, kSide, 300, 300, 7u + uint32_t(k), 0xffff);
            for (std::size_t i = 0; i < p[k].size(); ++i)
                p[k][i] = uint16_t(std::clamp(int(s.planes[k][i]) + int(p[k][i]) - 300, 0, 16383));
        }
    }
};

const std::vector<uint16_t>* Rauschende()
{
    static const KernEbenen e;
    return e.p;
}

// Argument after the threads: the kernel's number (12002 .. 12009; 0 the
// standard kernel).
void FarbRauschen(benchmark::State& state)
{
    std::vector<uint16_t> p[3];
    CI2Matrix m[3];
    auto zuruecksetzen = [&] {
        for (int k = 0; k < 3; ++k) {
            p[k] = Rauschende()[k];
            m[k] = CI2Matrix{kSide, kSide, p[k].data()};
        }
    };
    zuruecksetzen();
    CBereich r;
    static_cast<void>(r.Init(0, 0, kSide - 1, kSide - 1));  // cannot fail
    const int nummer = int(state.range(1));
    const int M = 16383;
    const double T0 = 300, T1 = 250, T2 = 320, K = 0.5, F = 3.0, Y = 0.3, C0 = 0.1, C1 = 0.9;
    TimeSameBytes(
        state, kPixels,
        [&] {
            CI2Matrix *R = &m[0], *G = &m[1], *B = &m[2];
            switch (nummer) {
            case 12009: return r.FarbGlaettungBereich12009(4000, T2, K, F, Y, C0, C1, R, G, B);
            case 12008: return r.FarbGlaettungBereich12008(4000, T2, K, F, Y, C0, C1, R, G, B);
            case 12007: return r.FarbGlaettungBereich12007(T0, T1, T2, K, F, Y, C0, C1, R, G, B);
            case 12006: return r.FarbGlaettungBereich12006(M, T0, T1, T2, K, F, Y, C0, C1, R, G, B);
            case 12005: return r.FarbGlaettungBereich12005(M, T0, T1, T2, K, F, Y, C0, C1, R, G, B);
            case 12003: return r.FarbGlaettungBereich12003(M, T0, T1, T2, K, F, Y, C0, C1, R, G, B);
            case 12002: return r.FarbGlaettungBereich12002(M, T0, T1, T2, K, F, Y, C0, C1, R, G, B);
            default: return r.FarbGlaettungBereichStandard(M, T0, T1, T2, K, F, Y, C0, C1, R, G, B);
            }
        },
        [&] { return BenchmarkHash().Add(p[0]).Add(p[1]).Add(p[2]).Value(); }, zuruecksetzen);
}

// A 5 x 5 kernel, 26 at its centre and 1 elsewhere: the mean-free form
// needs a whole mean (here 2). Argument after the threads: 0 normalised,
// 1 mean-free.
void Faltung(benchmark::State& state)
{
    std::vector<uint16_t> gewichte(25, 1);
    gewichte[12] = 26;
    const CI2Matrix kern{5, 5, gewichte.data()};
    std::vector<uint16_t> ein = Rauschende()[1], aus(ein.size());
    const CI2Matrix e{kSide, kSide, ein.data()};
    CI2Matrix a{kSide, kSide, aus.data()};
    const bool mittelwertfrei = state.range(1) != 0;
    TimeSameBytes(
        state, kPixels,
        [&] { return mittelwertfrei ? FaltungMittelwertfrei(16383, &kern, &e, &a) : FaltungNormiert(16383, &kern, &e, &a); },
        [&] { return BenchmarkHash().Add(aus).Value(); });
}

// Through the raw-image facade at its default factor of 5 (every fifth
// cell across). Argument after the threads: 0 colour planes of half size
// (5002), 1 of full size (5003), 2 the box-filtered colour binning, 3 into a
// smaller Bayer mosaic.
void Binning(benchmark::State& state)
{
    std::unique_ptr<RalixInterpolationsInterface1> f(ErzeugeRalixInterpolationsInterface1(0x3fff));
    std::vector<uint16_t> mosaik = fixtures::BayerMosaic(fixtures::MakeColourScene(kSide, kSide), 0);
    CI2Matrix bild{kSide, kSide, mosaik.data()};
    const int spalten = kSide / 5 / 2 * 2;
    std::vector<uint16_t> p[3];
    CI2Matrix m[3];
    for (int k = 0; k < 3; ++k) {
        p[k].assign(std::size_t(kSide) * std::size_t(spalten), 0);
        m[k] = CI2Matrix{kSide, spalten, p[k].data()};
    }
    const int art = int(state.range(1));
    TimeSameBytes(
        state, kPixels,
        [&] {
            switch (art) {
            case 0: return f->BinningFarbe(5002, 0, &bild, &m[0], &m[1], &m[2]);
            case 1: return f->BinningFarbe(5003, 0, &bild, &m[0], &m[1], &m[2]);
            case 2: return f->BinningFarbeGefiltert(5002, 0, &bild, &m[0], &m[1], &m[2]);
            default: return f->BinningBayer(5002, 0, &bild, &m[0]);
            }
        },
        [&] { return BenchmarkHash().Add(p[0]).Add(p[1]).Add(p[2]).Value(); });
}

} // namespace

BENCHMARK(FarbRauschen)
    ->Name("FarbGlaettungBereich")
    ->ArgsProduct({{1, 8}, {0, 12002, 12003, 12005, 12006, 12007, 12008, 12009}})
    ->ArgNames({"threads", "number"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(Faltung)
    ->ArgsProduct({{1, 8}, {0, 1}})
    ->ArgNames({"threads", "meanFree"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(Binning)
    ->ArgsProduct({{1, 8}, {0, 1, 2, 3}})
    ->ArgNames({"threads", "kind"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
