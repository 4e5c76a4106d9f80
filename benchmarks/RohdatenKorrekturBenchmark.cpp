// Raw-readout corrections (destitching, lens distortion, RivaVerez row
// subsampling, dual-output seam matching) and the RGB moire corrector, in
// eight row bands with one object per band, on a 4096 x 4096 frame, at 1 and
// 8 threads; each leaves the bytes one thread leaves before it is timed.

#include "BandRunner.h"
#include "BenchmarkFrame.h"
#include "BenchmarkRun.h"
#include "CKameraVerzeichnungskorrektur000.h"
#include "DualOutputNahtAngleichung.h"
#include "HFCreate000.h"
#include "RGBMoireFilter000.h"
#include "SyntheticFrames.h"
#include "TRGGBBitmap.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <vector>

namespace {

const int kN = BenchmarkSide(4096);

std::vector<uint16_t>& Rahmen()
{
    static std::vector<uint16_t> f = fixtures::Noisy(kN, kN, 3000, 200, 41, 0x3fff);
    return f;
}

const double kPixel = double(kN) * kN;

void Destitch(benchmark::State& state)
{
    std::vector<uint16_t> f = Rahmen();
    TimeSameBytes(
        state, kPixel,
        [&] {
            TRGGBBitmapDestitchHV d(f.data(), kN, kN);
            d.auswahl = 3;
            d.Destitch();
            return 0;
        },
        [&] { return BenchmarkHash().Add(f).Value(); }, [&] { f = Rahmen(); });
}

// Argument after the threads: 0 nearest neighbour, 1 bilinear.
void Verzeichnung(benchmark::State& state)
{
    std::vector<uint16_t> e = Rahmen(), a(e.size());
    C3I2Matrizen ein, aus;
    ein.Init(kN, kN, e.data(), e.data(), e.data());
    aus.Init(kN, kN, a.data(), a.data(), a.data());
    const double K[9] = {3000, 0, kN / 2.0, 0, 3000, kN / 2.0, 0, 0, 1};
    const double k[5] = {-0.05, 0.01, 0.001, 0.001, 0};
    CKameraVerzeichnungskorrektur000 v;
    v.SetKameraParameter(K, 0, k, kN, kN);
    v.TabellenBerechnen();
    const bool bilinear = state.range(1) != 0;
    TimeSameBytes(
        state, kPixel, [&] { return bilinear ? v.KorrekturBilinear(ein, aus) : v.KorrekturNaechsterNachbar(ein, aus); },
        [&] { return BenchmarkHash().Add(a).Value(); });
}

// Two rows of every twelve.
void RivaVerez(benchmark::State& state)
{
    std::vector<uint16_t> e = Rahmen(), a(std::size_t(kN) * kN / 6);
    CI2Matrix ein{kN, kN, e.data()}, aus{kN / 6, kN, a.data()};
    TimeSameBytes(
        state, kPixel,
        [&] {
            CBereich_Offset b;
            b.bottom = kN - 1;
            b.right = kN - 1;
            HFCreate000 h;
            return h.Erzeugung(&b, &ein, &aus, 0) == 1 ? 0 : 1;
        },
        [&] { return BenchmarkHash().Add(a).Value(); });
}

// A strip of 256 columns across the seam, all rows, in place: the timed
// runs match an already matched seam, which costs the same. MPix/s counts
// the strip's pixels.
void NahtAngleichung(benchmark::State& state)
{
    const std::vector<uint16_t> q(Rahmen().begin(), Rahmen().begin() + 256 * kN);
    std::vector<uint16_t> s = q;
    TimeSameBytes(
        state, 256.0 * kN,
        [&] {
            DualOutputNahtAngleichung(256, kN, s.data(), 40, 2.6f);
            return 0;
        },
        [&] { return BenchmarkHash().Add(s).Value(); }, [&] { s = q; });
}

void MoireKorrektur(benchmark::State& state)
{
    std::vector<uint16_t>& e = Rahmen();
    std::vector<uint16_t> o1(e.size()), o2(e.size()), o3(e.size());
    CI2Matrix E{kN, kN, e.data()};
    const int band = kN / 8;
    TimeSameBytes(
        state, kPixel,
        [&] {
            return BandRunner{kN, band, 0}.Run([&](int first, int end) {
                // Each band corrects its rows of the frame into the same rows
                // of the outputs, seen as region-sized planes; the passes'
                // margins keep it inside its band.
                CBereich_Offset b;
                b.top = first;
                b.bottom = end - 1;
                b.right = kN - 1;
                const std::size_t versatz = std::size_t(first) * kN;
                CI2Matrix A1{end - first, kN, o1.data() + versatz}, A2{end - first, kN, o2.data() + versatz},
                    A3{end - first, kN, o3.data() + versatz};
                RGBMoireFilter006 f;
                return f.FilterungRGB(&b, &E, &E, &E, &A1, &A2, &A3);
            });
        },
        [&] { return BenchmarkHash().Add(o1).Add(o2).Add(o3).Value(); });
}

} // namespace

#define ROH_BENCHMARK(name)                                                                                       \
    BENCHMARK(name)->Arg(1)->Arg(8)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime()
ROH_BENCHMARK(Destitch);
BENCHMARK(Verzeichnung)
    ->ArgsProduct({{1, 8}, {0, 1}})
    ->ArgNames({"threads", "bilinear"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
ROH_BENCHMARK(RivaVerez);
ROH_BENCHMARK(NahtAngleichung);
ROH_BENCHMARK(MoireKorrektur);
