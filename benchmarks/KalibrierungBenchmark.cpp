// Calibration and measurement passes at 1 and 8 threads on 4096 x 4096
// frames: the piezo-scan facade's refinement chains, its flat field and its
// assembly of a scan frame into colour planes; the dual-output seam
// correction classes; and the star chart's polar contrast image. MPix/s
// counts 10^6 pixels of one 16-MPix frame per second of wall time.

#include "BenchmarkFrame.h"
#include "BenchmarkRun.h"
#include "BildAlgorithmenInterface1.h"
#include "CDualOutputCorrectionRR00.h"
#include "PiezoScanSchritte.h"
#include "RalixPiezoScanKalibrierungsInterface1.h"
#include "SiemensSternAnalyse00.h"
#include "SyntheticFrames.h"
#include "VektorMatrixAlgorithmenInterface1.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

std::unique_ptr<RalixPiezoScanKalibrierungsInterface1> Piezo()
{
    return std::unique_ptr<RalixPiezoScanKalibrierungsInterface1>(ErzeugeRalixPiezoScanKalibrierungsInterface1(0));
}

// n 12-bit frames of smooth texture with a little noise, and their views.
struct KalibrierFrames {
    std::vector<uint16_t> daten[10];
    CI2Matrix m[10];

    explicit KalibrierFrames(int n)
    {
        const std::vector<uint16_t> textur = fixtures::ShiftedTexture(kSide, kSide, 0.25, 0.5);
        for (int k = 0; k < n; ++k) {
            daten[k] = fixtures::Noisy(kSide, kSide, 40, 40, 100u + uint32_t(k), 0x3fff);
            for (std::size_t i = 0; i < daten[k].size(); ++i)
                daten[k][i] = uint16_t(std::min(4095, (textur[i] >> 2) + daten[k][i] / 2));
            m[k] = CI2Matrix{kSide, kSide, daten[k].data()};
        }
    }
    uint64_t Hash(int first, int end) const
    {
        BenchmarkHash h;
        for (int k = first; k < end; ++k)
            h.Add(daten[k]);
        return h.Value();
    }
};

CBereich_Offset KalibrierGanz()
{
    CBereich_Offset r;
    static_cast<void>(r.InitMitOffset(0, 0, kSide - 1, kSide - 1, 0));  // cannot fail
    return r;
}

// Argument after the threads: the chain's number (15002 .. 15006).
void Verfeinerung(benchmark::State& state)
{
    auto f = Piezo();
    KalibrierFrames b(7);
    KalibrierFrames vorher(4);
    const int nummer = int(state.range(1));
    CBereich_Offset r = KalibrierGanz();
    // X1, A, B, X2 are worked on in place by some chains; they start afresh
    // for each checking run.
    auto zuruecksetzen = [&] {
        for (int k = 0; k < 4; ++k)
            b.daten[k] = vorher.daten[k];
    };
    TimeSameBytes(
        state, kPixels,
        [&] { return f->Verfeinerung(nummer, &r, 4095, &b.m[0], &b.m[1], &b.m[2], &b.m[3], &b.m[4], &b.m[5], &b.m[6]); },
        [&] { return b.Hash(0, 7); }, zuruecksetzen);
}

void VerfeinerungDirekt(benchmark::State& state)
{
    auto f = Piezo();
    KalibrierFrames b(4);
    KalibrierFrames vorher(4);
    CBereich_Offset r = KalibrierGanz();
    TimeSameBytes(
        state, kPixels, [&] { return f->VerfeinerungDirekt(15006, &r, 4095, &b.m[0], &b.m[1], &b.m[2], &b.m[3]); },
        [&] { return b.Hash(0, 4); },
        [&] {
            for (int k = 0; k < 4; ++k)
                b.daten[k] = vorher.daten[k];
        });
}

// Four frames of a 2 x 3 pattern, in place.
void FlatField(benchmark::State& state)
{
    auto f = Piezo();
    KalibrierFrames b(4);
    KalibrierFrames vorher(4);
    CBereich_Offset muster;
    muster.top = 2;
    muster.left = 3;
    TimeSameBytes(
        state, kPixels,
        [&] { return f->FlatFieldKorrektur(0, &muster, 64, 4095, &b.m[0], &b.m[1], &b.m[2], &b.m[3]); },
        [&] { return b.Hash(0, 4); },
        [&] {
            for (int k = 0; k < 4; ++k)
                b.daten[k] = vorher.daten[k];
        });
}

// One scan frame onto its own grid. Argument after the threads: 0 three
// planes, 1 four planes, 2 four planes with the count image, 3 both greens.
void Einsetzen(benchmark::State& state)
{
    auto f = Piezo();
    KalibrierFrames b(6);
    ScanRaster raster;
    const int art = int(state.range(1));
    CI2Matrix* m = b.m;
    // Some planes are added into; they start from 0 for each checking run.
    auto zuruecksetzen = [&] {
        for (int k = 1; k < 6; ++k)
            std::fill(b.daten[k].begin(), b.daten[k].end(), uint16_t(0));
    };
    TimeSameBytes(
        state, kPixels,
        [&] {
            switch (art) {
            case 0: return f->EinsetzenDreiEbenen(0, 1, &raster, &m[0], &m[1], &m[2], &m[3]);
            case 1: return f->EinsetzenVierEbenen(0, 1, &raster, &m[0], &m[1], &m[2], &m[3], &m[4]);
            case 2: return f->EinsetzenMitZaehler(0, 1, &raster, &m[0], &m[1], &m[2], &m[3], &m[4], 1000, &m[5]);
            default: return f->Einsetzen(0, 1, &raster, &m[0], &m[1], &m[2], &m[3]);
            }
        },
        [&] { return b.Hash(1, 6); }, zuruecksetzen);
}

// Argument after the threads: 0 the class for two vertical seams and the
// horizontal one, 1 the class for the horizontal seam alone. In place.
void Naht(benchmark::State& state)
{
    const std::vector<uint16_t> roh = fixtures::BayerMosaic(fixtures::MakeColourScene(kSide, kSide), 0);
    std::vector<uint16_t> bild = roh;
    CI2Matrix m{kSide, kSide, bild.data()};
    CDualOutputCorrectionRR00 rr00;
    CDualOutputCorrectionRR01 rr01;
    CDualOutputCorrectionRR00& k = state.range(1) == 0 ? rr00 : static_cast<CDualOutputCorrectionRR00&>(rr01);
    TimeSameBytes(
        state, kPixels, [&] { return k.Korrektur(m); }, [&] { return BenchmarkHash().Add(bild).Value(); },
        [&] { bild = roh; });
}

// A star of 144 spokes filling the frame, slightly soft at its edges.
std::vector<uint16_t> Stern()
{
    std::vector<uint16_t> s(std::size_t(kSide) * kSide);
    const double c = kSide / 2.0 - 0.5;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const double w = std::sin(144.0 * std::atan2(y - c, x - c));
            s[std::size_t(y) * kSide + std::size_t(x)] = uint16_t(2000 + 1600 * std::tanh(4.0 * w));
        }
    return s;
}

// 24 directions by 64 radii out to 0.45 of the side, smoothed rows: each
// cell measures the spectrum of an arc of its radius, so the cost grows
// with the cells times the radius.
void Polarbild(benchmark::State& state)
{
    std::unique_ptr<BildAlgorithmenInterface1> bild(ErzeugeBildAlgorithmenInterface1(16383));
    VektorMatrixAlgorithmenInterface1 vektor;
    std::vector<uint16_t> stern = Stern();
    CI2Matrix v{kSide, kSide, stern.data()};
    const int zeilen = 24, spalten = 64;
    std::vector<uint16_t> polar(std::size_t(zeilen) * spalten);
    CI2Matrix p{zeilen, spalten, polar.data()};
    const int radius = int(0.45 * kSide);
    const double schritt = double(radius) / spalten;
    TimeSameBytes(
        state, kPixels,
        [&] {
            SiemensSternAnalyse00 a(bild.get(), &vektor);
            a.SetzeGeometrie(kSide / 2, kSide / 2, kSide / 2 + radius, kSide / 2);
            return a.KontrastPolarbildErzeugen(schritt, 2 * kPi / zeilen, &v, &p, 2);
        },
        [&] { return BenchmarkHash().Add(polar).Value(); });
}

} // namespace

BENCHMARK(Verfeinerung)
    ->ArgsProduct({{1, 8}, {15002, 15003, 15004, 15005, 15006}})
    ->ArgNames({"threads", "number"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(VerfeinerungDirekt)->Arg(1)->Arg(8)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FlatField)->Arg(1)->Arg(8)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Einsetzen)
    ->ArgsProduct({{1, 8}, {0, 1, 2, 3}})
    ->ArgNames({"threads", "kind"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(Naht)
    ->Name("DualOutputCorrection")
    ->ArgsProduct({{1, 8}, {0, 1}})
    ->ArgNames({"threads", "RR01"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(Polarbild)
    ->Name("SiemensStern/KontrastPolarbild")
    ->Arg(1)
    ->Arg(8)
    ->ArgName("threads")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
