// The image-algorithm facade's Bayer measure images and its reductions that
// keep the colour pattern (halves, thirds, quarters, binning, with and
// without a black level), on a 4096 x 4096 Bayer mosaic of the synthetic
// colour scene, at 1 and 8 threads. MPix/s counts 10^6 source samples per
// second of wall time.

#include "BenchmarkFrame.h"
#include "BenchmarkRun.h"
#include "BildAlgorithmenInterface1.h"
#include "SyntheticFrames.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Times single facade calls on one shared Bayer mosaic and checks that the thread count leaves
// their output unchanged. Each BAYER_BENCHMARK entry wraps a call in a lambda and hands it, with
// the divisor that sizes the targets, to Reduktion. Reduktion builds a fresh facade and set of
// images and gives TimeSameBytes the call, a hash of source and targets, and a reset that copies
// the mosaic back. kPhase lays out the mosaic and is also what the calls that receive it are told.
constexpr int kPhase = 1;

// Built on the first call and then shared. In-place passes work on the copy in ReduktionBilder, so
// this original stays intact for the reset.
const std::vector<uint16_t>& ReduktionMosaik()
{
    static const std::vector<uint16_t> m = fixtures::BayerMosaic(fixtures::MakeColourScene(kSide, kSide), kPhase);
    return m;
}

// The source, its copy for the in-place pass, a guide image and three
// target planes of the reduced side.
struct ReduktionBilder {
    // The views hold raw pointers into the vectors of the same object, so the object is passed by
    // reference; a copy's views would still point into the original's buffers.
    explicit ReduktionBilder(int teiler)
    {
        // Rounds the side down to an even number, so that the target holds whole 2 x 2 colour
        // cells: 4096 / 3 is 1365, which becomes 1364.
        const int seite = kSide / teiler / 2 * 2;
        quelle = ReduktionMosaik();
        fuehrung = fixtures::Noisy(kSide, kSide, 6000, 800, 99u, 0x3fff);
        for (auto& z : ziel)
            z.assign(std::size_t(seite) * std::size_t(seite), 0);
        src = CI2Matrix{kSide, kSide, quelle.data()};
        guide = CI2Matrix{kSide, kSide, fuehrung.data()};
        // dst and the first plane of drei share ziel[0]. A call that is given only dst leaves the
        // other two planes at zero.
        dst = CI2Matrix{seite, seite, ziel[0].data()};
        drei.Init(seite, seite, ziel[0].data(), ziel[1].data(), ziel[2].data());
    }
    // The source is hashed too, since FarbVerschiebungBayer writes its result there and receives
    // no target.
    uint64_t Hash() const { return BenchmarkHash().Add(quelle).Add(ziel[0]).Add(ziel[1]).Add(ziel[2]).Value(); }

    std::vector<uint16_t> quelle, fuehrung, ziel[3];
    CI2Matrix src, guide, dst;
    C3I2Matrizen drei;
};

using Aufruf = std::function<int(BildAlgorithmenInterface1&, ReduktionBilder&)>;

// teiler: the target's side is the source's divided by it.
void Reduktion(benchmark::State& state, int teiler, Aufruf aufruf)
{
    std::unique_ptr<BildAlgorithmenInterface1> f{ErzeugeBildAlgorithmenInterface1(16383)};
    ReduktionBilder b(teiler);
    // The rate counts source samples whatever the divisor: 16.78 million a run at a side of 4096.
    // The reset assigns a vector of equal length, which reuses the storage, so src stays valid.
    TimeSameBytes(
        state, double(kSide) * kSide, [&] { return aufruf(*f, b); }, [&] { return b.Hash(); },
        [&] { b.quelle = ReduktionMosaik(); });
}

} // namespace

// The name is only turned into text, so it may contain a slash. Braces do not shield commas from
// the preprocessor: a lambda passed here may have commas only inside parentheses, and a body with
// int a = 0, b = 0; would split into an extra macro argument.
#define BAYER_BENCHMARK(name, teiler, aufruf)                                                                     \
    BENCHMARK_CAPTURE(Reduktion, name, teiler, aufruf)                                                            \
        ->Arg(1)                                                                                                   \
        ->Arg(8)                                                                                                   \
        ->ArgName("threads")                                                                                       \
        ->Unit(benchmark::kMillisecond)                                                                            \
        ->UseRealTime()

using F = BildAlgorithmenInterface1;
using B = ReduktionBilder;

// Measure images, of the source's size.
BAYER_BENCHMARK(DiagonalMasseBayer, 1, [](F& f, B& b) { return f.DiagonalMasseBayer(kPhase, &b.src, &b.drei); });
BAYER_BENCHMARK(AktivitaetBayer/Oben, 1, [](F& f, B& b) { return f.AktivitaetBayer(kPhase, &b.src, &b.dst, 0); });
BAYER_BENCHMARK(AktivitaetBayer/Gradient, 1, [](F& f, B& b) { return f.AktivitaetBayer(kPhase, &b.src, &b.dst, 1); });
BAYER_BENCHMARK(AktivitaetBayer/Diagonal, 1, [](F& f, B& b) { return f.AktivitaetBayer(kPhase, &b.src, &b.dst, 2); });
BAYER_BENCHMARK(AktivitaetBayer/Mittel, 1, [](F& f, B& b) { return f.AktivitaetBayer(kPhase, &b.src, &b.dst, 3); });
BAYER_BENCHMARK(GruenGewichtetBayer, 1,
                [](F& f, B& b) { return f.GruenGewichtetBayer(kPhase, &b.src, &b.guide, &b.dst); });
BAYER_BENCHMARK(RichtungsAnteilBilder, 1, [](F& f, B& b) { return f.RichtungsAnteilBilder(3, &b.src, &b.drei, 0); });
BAYER_BENCHMARK(RichtungsAnteilBilder/Halb, 1,
                [](F& f, B& b) { return f.RichtungsAnteilBilder(3, &b.src, &b.drei, 1); });
BAYER_BENCHMARK(DifferenzX, 1, [](F& f, B& b) { return f.DifferenzX(8192, 2, &b.src, &b.dst); });
BAYER_BENCHMARK(DifferenzY, 1, [](F& f, B& b) { return f.DifferenzY(8192, 2, &b.src, &b.dst); });
BAYER_BENCHMARK(ZweiteDifferenzX, 1, [](F& f, B& b) { return f.ZweiteDifferenzX(8192, 2, &b.src, &b.dst); });
BAYER_BENCHMARK(ZweiteDifferenzY, 1, [](F& f, B& b) { return f.ZweiteDifferenzY(8192, 2, &b.src, &b.dst); });

// Reductions.
BAYER_BENCHMARK(ZellenAuswahlBayer, 2, [](F& f, B& b) { return f.ZellenAuswahlBayer(2, 0, 0, &b.src, &b.dst); });
// The divisor before the lambda makes the target side 2048 for a source side of 4096. The call
// learns of it only through the target's size, so it has to agree with the reduction the call
// performs.
BAYER_BENCHMARK(BinningMittelBayer, 2, [](F& f, B& b) { return f.BinningMittelBayer(2, 0, 0, &b.src, &b.dst); });
BAYER_BENCHMARK(HalbierenAuswahlBayer, 2,
                [](F& f, B& b) { return f.HalbierenAuswahlBayer(kPhase, 0, 0, &b.src, &b.dst); });
// In place on the source.
BAYER_BENCHMARK(FarbVerschiebungBayer, 2, [](F& f, B& b) { return f.FarbVerschiebungBayer(2, &b.src); });
BAYER_BENCHMARK(BinningBayer/Mittel, 2, [](F& f, B& b) { return f.BinningBayer(2, 0, 4, 4, 0, 0, &b.src, &b.dst); });
BAYER_BENCHMARK(BinningSchwarzBayer/Summe, 2,
                [](F& f, B& b) { return f.BinningSchwarzBayer(2, 0, 1, 1, 64, 0, 0, &b.src, &b.dst); });
BAYER_BENCHMARK(HalbierenBayer/Zwoelftel, 2, [](F& f, B& b) { return f.HalbierenBayer(kPhase, &b.src, &b.dst, 0); });
BAYER_BENCHMARK(HalbierenBayer/GewichtetPhase, 2,
                [](F& f, B& b) { return f.HalbierenBayer(kPhase, &b.src, &b.dst, 1); });
BAYER_BENCHMARK(HalbierenBayer/Gewichtet, 2, [](F& f, B& b) { return f.HalbierenBayer(kPhase, &b.src, &b.dst, 2); });
BAYER_BENCHMARK(DrittelBayer, 3, [](F& f, B& b) { return f.DrittelBayer(kPhase, &b.src, &b.dst); });
BAYER_BENCHMARK(ViertelBayerBereich/Gefiltert, 4,
                [](F& f, B& b) { return f.ViertelBayerBereich(0, 0, 0, &b.src, &b.dst, 0); });
BAYER_BENCHMARK(ViertelBayerBereich/Gewichtet, 4,
                [](F& f, B& b) { return f.ViertelBayerBereich(0, 0, 0, &b.src, &b.dst, 1); });
BAYER_BENCHMARK(ViertelBayerBereich/Ecken, 4,
                [](F& f, B& b) { return f.ViertelBayerBereich(0, 0, 0, &b.src, &b.dst, 2); });
BAYER_BENCHMARK(ViertelBayer/Gefiltert, 4, [](F& f, B& b) { return f.ViertelBayer(0, &b.src, &b.dst, 0); });
// The black level goes in afresh each run: the full form hands back twice it.
BAYER_BENCHMARK(HalbierenSchwarzBayer/Einfach, 2, [](F& f, B& b) {
    int schwarz = 64;
    return f.HalbierenSchwarzBayer(16383, &schwarz, &b.src, &b.dst, 1);
});
BAYER_BENCHMARK(HalbierenSchwarzBayer, 2, [](F& f, B& b) {
    // Were the level kept between runs, it would go in as 64, then 128, then 256, and the runs
    // whose bytes are compared would not compute the same thing.
    int schwarz = 64;
    return f.HalbierenSchwarzBayer(16383, &schwarz, &b.src, &b.dst, 0);
});
BAYER_BENCHMARK(ViertelSchwarzBayer, 4, [](F& f, B& b) {
    int schwarz = 64;
    return f.ViertelSchwarzBayer(16383, &schwarz, &b.src, &b.dst, 0);
});
