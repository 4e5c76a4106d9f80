// The square median through the image facade, as a caller reaches it, on
// the 4096 x 4096 noisy 14-bit frame at 1 and 8 threads for radii 1, 8, 30
// and 80, and on a 300 x 300 frame for every radius to 100 on one thread.
// MPix/s counts 10^6 output samples per second of wall time.
//
// The peer is OpenCV's medianBlur on the same thread counts. It filters
// 16-bit samples only up to a 5 x 5 window, so radius 1 is set against it
// on the same 16-bit frame, and the wider radii against its 8-bit
// constant-time path on the frame narrowed to 8 bits (a quarter of the
// bytes to read and histograms of 256 values instead of 65536): the figures
// compare what a user of either can have for that window, not like with
// like. OpenCV replicates the border where the kit copies it; only the
// interior's cost is alike.

#include "BenchmarkFrame.h"
#include "BenchmarkRun.h"
#include "BildAlgorithmenInterface1.h"
#include "SyntheticFrames.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#ifdef PC2_OPENCV_PEER
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

#include <cstdint>
#include <memory>
#include <vector>

namespace {

struct MedianFrames {
    int side;
    std::vector<uint16_t> input;
    std::vector<uint16_t> output;
    CI2Matrix in, out;
    explicit MedianFrames(int s)
        : side(s), input(fixtures::Noisy(s, s, 6000, 1500, 0x5eed, 0x3fff)), output(input.size()),
          in{s, s, input.data()}, out{s, s, output.data()}
    {
    }
};

MedianFrames& GrossesBild()
{
    static MedianFrames f(kSide);
    return f;
}

MedianFrames& KleinesBild()
{
    static MedianFrames f(300);
    return f;
}

void Median(benchmark::State& state, MedianFrames& fr, int radius)
{
    std::unique_ptr<BildAlgorithmenInterface> f(ErzeugeBildAlgorithmenInterface1(16383));
    TimeSameBytes(
        state, double(fr.side) * fr.side, [&] { return f->MedianFilterBild(radius, &fr.in, &fr.out, 0); },
        [&] { return BenchmarkHash().Add(fr.output).Value(); });
}

void MedianGross(benchmark::State& state)
{
    Median(state, GrossesBild(), int(state.range(1)));
}

void Median300(benchmark::State& state)
{
    Median(state, KleinesBild(), int(state.range(1)));
}

#ifdef PC2_OPENCV_PEER
void MedianOpenCV(benchmark::State& state)
{
    MedianFrames& fr = GrossesBild();
    const int radius = int(state.range(1));
    const cv::Mat weit(fr.side, fr.side, CV_16U, fr.input.data());
    cv::Mat quelle, ziel;
    if (radius <= 2)
        quelle = weit;
    else
        weit.convertTo(quelle, CV_8U, 1.0 / 64);
    const int vorher = cv::getNumThreads();
    cv::setNumThreads(int(state.range(0)));
    for (auto _ : state) {
        cv::medianBlur(quelle, ziel, 2 * radius + 1);
        benchmark::DoNotOptimize(ziel.data);
    }
    cv::setNumThreads(vorher);
    state.counters["MPix/s"] =
        benchmark::Counter(double(fr.side) * fr.side / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}
#endif

} // namespace

BENCHMARK(MedianGross)
    ->ArgsProduct({{1, 8}, {1, 8, 30, 80}})
    ->ArgNames({"threads", "radius"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(Median300)
    ->ArgsProduct({{1}, benchmark::CreateDenseRange(1, 100, 1)})
    ->ArgNames({"threads", "radius"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
#ifdef PC2_OPENCV_PEER
BENCHMARK(MedianOpenCV)
    ->ArgsProduct({{1, 8}, {1, 8, 30, 80}})
    ->ArgNames({"threads", "radius"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
#endif
