// The colour-space facade's fixed-coefficient YCC forms on three 16-MPix
// 14-bit planes and its 8-bit forms (YUV both ways, YUV 4:2:2) on a 16-MPix
// interleaved RGB image, in place, at 1 and 8 threads. MPix/s counts 10^6
// pixels per second of wall time.

#include "BenchmarkFrame.h"
#include "BenchmarkRun.h"
#include "RalixFarbraumtransformationsInterface1.h"
#include "SyntheticFrames.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

const fixtures::ColourScene& FassadeSzene()
{
    static const fixtures::ColourScene s = fixtures::MakeColourScene(kSide, kSide);
    return s;
}

// Argument after the threads: 0 RGB to YCC, 1 YCC to RGB.
void Ycc(benchmark::State& state)
{
    RalixFarbraumtransformationsInterface1 f;
    std::vector<uint16_t> p[3];
    CI2Matrix m[3];
    auto zuruecksetzen = [&] {
        for (int k = 0; k < 3; ++k) {
            p[k] = FassadeSzene().planes[k];
            m[k] = CI2Matrix{kSide, kSide, p[k].data()};
        }
    };
    zuruecksetzen();
    const bool zurueck = state.range(1) != 0;
    TimeSameBytes(
        state, kPixels,
        [&] {
            return zurueck ? f.YUVNachRGB(&m[0], &m[1], &m[2], 16383, 1) : f.RGBNachYUV(&m[0], &m[1], &m[2], 16383, 1);
        },
        [&] { return BenchmarkHash().Add(p[0]).Add(p[1]).Add(p[2]).Value(); }, zuruecksetzen);
}

// Argument after the threads: 0 RGB to YUV, 1 YUV to RGB, 2 RGB to YUV 4:2:2.
void Acht(benchmark::State& state)
{
    RalixFarbraumtransformationsInterface1 f;
    std::vector<uint8_t> rgb(std::size_t(kSide) * kSide * 3), bytes;
    for (std::size_t i = 0; i < std::size_t(kSide) * kSide; ++i)
        for (int k = 0; k < 3; ++k)
            rgb[3 * i + std::size_t(k)] = uint8_t(FassadeSzene().planes[k][i] >> 6);
    const int form = int(state.range(1));
    C3I1Matrix bild;
    bild.rows = kSide;
    bild.columns = kSide;
    // A run marks the image as converted; YUV to RGB takes YUV bytes.
    auto zuruecksetzen = [&] {
        bytes = rgb;
        bild.data = bytes.data();
        bild.farbFormat = form == 1 ? 10 : 0;
    };
    TimeSameBytes(
        state, kPixels,
        [&] {
            // The timed runs go on converting the bytes in place.
            bild.farbFormat = form == 1 ? 10 : 0;
            return form == 0 ? f.RGBNachYUV8(&bild, 0) : form == 1 ? f.YUVNachRGB8(&bild, 0) : f.RGBNachYUV422(&bild, 0);
        },
        [&] { return BenchmarkHash().Add(bytes).Value(); }, zuruecksetzen);
}

} // namespace

BENCHMARK(Ycc)
    ->ArgsProduct({{1, 8}, {0, 1}})
    ->ArgNames({"threads", "back"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(Acht)
    ->Name("YUV8")
    ->ArgsProduct({{1, 8}, {0, 1, 2}})
    ->ArgNames({"threads", "form"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
