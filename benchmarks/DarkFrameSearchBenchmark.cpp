// Cost of the exported dark-frame search over 8 frames of 1, 4 and 16
// megapixels, on 1 and on 8 threads, for the first call on a fresh object
// (its work buffers faulted in) and for repeated calls; set against a memcpy
// of the same frames into a buffer already touched, measured in the same
// run: the ratio is the search's time in memcpy passes. Time per megapixel
// must stay flat as frames grow.
//
// Every search is checked: the frames carry 200 hot pixels on a dark level
// of 100 .. 107, and exactly those must come back, in a table of the same
// bytes as one thread gives.
//
// Where OpenCV is installed, the usual hot-pixel map built from its
// operations runs on the same frames on one thread (OpenCvHotPixelMap), and
// each search reports its time in units of that map as well (xOpenCV).
//
// Peak memory is the process's resident high-water mark (VmHWM), reset
// through /proc/self/clear_refs before each search, less the resident size
// before it; it is reported as 0 where the kernel offers neither. Large
// blocks are mapped and unmapped one by one (a fixed mmap threshold), so
// memory that an earlier search freed is not silently reused and left out.

#include "ProcessCore.h"
#include "SyntheticFrames.h"

#include <benchmark/benchmark.h>

#ifdef PC2_OPENCV_PEER
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

#include <malloc.h>
#include <omp.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kHotPixels = 200;

struct Scene {
    fixtures::Frames frames;
    std::vector<fixtures::Pixel> hot;
};

// One scene per size, built on first use and kept: generating 16-MPix frames
// takes longer than searching them.
const Scene& SceneOf(int side)
{
    static std::vector<std::pair<int, std::unique_ptr<Scene>>> scenes;
    for (const auto& s : scenes)
        if (s.first == side)
            return *s.second;
    auto scene = std::make_unique<Scene>();
    scene->hot = fixtures::HotPixels(side, side, kHotPixels, 2463534242u);
    const auto& hot = scene->hot;
    scene->frames = fixtures::DarkFrames(side, side, 100, 107, 88172645u,
                                         [&](std::vector<unsigned short>& s) { fixtures::Plant(s, side, hot, 3000); });
    scenes.emplace_back(side, std::move(scene));
    return *scenes.back().second;
}

// kB of a line of /proc/self/status, or -1.
long long StatusKilobytes(const std::string& key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key + ":", 0) == 0)
            return std::stoll(line.substr(key.size() + 1));
    return -1;
}

bool ResetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    return static_cast<bool>(clear.flush());
}

// The library's defaults: the cluster search alone.
const char* const kDefaults = "Log \r\nAnzahl \t ProzessPrm : 0 \r\nLog \r\n";

// The column search switched on as well: after the cluster search the found
// defects are corrected in the mean, its columns searched and both merged.
const char* const kWithColumns =
    "Log \r\n"
    "Anzahl \t ProzessPrm : 1 \r\n"
    "Log \r\n"
    "ProzessPrm \t 0 \r\n"
    "Name \t ID_BLEMISH_SUCHE_PRM \r\n"
    "OPrmLen \t 3 \r\n"
    "OPrm \t 0 \t 1 \t 0 \t \r\n"
    "IPrmLen \t 5 \r\n"
    "IPrm \t 10000 \t 10 \t 1 \t 1 \t 10 \t \r\n"
    "DPrmLen \t 11 \r\n"
    "DPrm \t 20.0 \t 20.0 \t 10.0 \t 40.0 \t 10.0 \t 40.0 \t 20.0 \t 2.0 \t 10.0 \t 2.0 \t 10.0 \t \r\n"
    "Log \r\n";

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

// The fastest of a few memcpy passes of all frames into one buffer that was
// written before: the memory-speed yardstick of the machine as it is now.
double MemcpySeconds(const fixtures::Frames& frames)
{
    std::size_t total = 0;
    for (const auto& f : frames)
        total += f.second.size();
    std::vector<unsigned short> target(total, 1);
    double best = 1e30;
    for (int k = 0; k < 5; ++k) {
        const auto t0 = Clock::now();
        unsigned short* out = target.data();
        for (const auto& f : frames) {
            std::memcpy(out, f.second.data(), f.second.size() * sizeof(unsigned short));
            out += f.second.size();
        }
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
        best = std::min(best, Seconds(t0, Clock::now()));
    }
    return best;
}

bool SamePoints(std::vector<fixtures::Pixel> points, std::vector<fixtures::Pixel> hot)
{
    std::sort(points.begin(), points.end());
    std::sort(hot.begin(), hot.end());
    return points == hot;
}

#ifdef PC2_OPENCV_PEER
// The hot-pixel map as one writes it with OpenCV: the mean of the frames;
// in each of the four Bayer planes every pixel against the 3 x 3 median of
// its plane; flagged where that deviation exceeds k times the plane's median
// absolute deviation. The matrices are members, so repeated maps run warm
// as repeated searches do.
class OpenCvHotPixelMap {
public:
    std::vector<fixtures::Pixel> Run(const fixtures::Frames& frames)
    {
        const int cols = frames[0].first.first;
        const int rows = frames[0].first.second;
        summe.create(rows, cols, CV_32F);
        summe.setTo(0);
        for (const auto& f : frames)
            cv::accumulate(cv::Mat(rows, cols, CV_16U, const_cast<unsigned short*>(f.second.data())), summe);
        summe.convertTo(mittel, CV_16U, 1.0 / double(frames.size()));
        std::vector<fixtures::Pixel> found;
        // The mean as pairs of columns: channel dx holds columns 2x + dx;
        // of that, every second row from dy is one Bayer plane.
        const cv::Mat paare = mittel.reshape(2);
        for (int dx = 0; dx < 2; ++dx) {
            cv::extractChannel(paare, spalten, dx);
            for (int dy = 0; dy < 2; ++dy) {
                const cv::Mat ebene(rows / 2, cols / 2, CV_16U, spalten.ptr(dy), spalten.step[0] * 2);
                cv::medianBlur(ebene, median, 3);
                cv::absdiff(ebene, median, abweichung);
                const double schwelle = kK * std::max(1.0, Median(abweichung));
                cv::compare(abweichung, schwelle, maske, cv::CMP_GT);
                cv::findNonZero(maske, punkte);
                for (const cv::Point& p : punkte)
                    found.push_back({2 * p.x + dx, 2 * p.y + dy});
            }
        }
        return found;
    }

private:
    static constexpr double kK = 10.0;
    cv::Mat summe, mittel, spalten, median, abweichung, maske, histogramm;
    std::vector<cv::Point> punkte;

    // The median of a 16-bit plane, from its histogram.
    double Median(const cv::Mat& m)
    {
        const int kanal = 0, klassen = 65536;
        const float bereich[] = {0.f, 65536.f};
        const float* bereiche[] = {bereich};
        cv::calcHist(&m, 1, &kanal, cv::Mat(), histogramm, 1, &klassen, bereiche);
        const double haelfte = double(m.total()) / 2.0;
        double summiert = 0.0;
        for (int v = 0; v < klassen; ++v) {
            summiert += histogramm.at<float>(v);
            if (summiert >= haelfte)
                return v;
        }
        return klassen - 1;
    }
};

// The map on one thread, as OpenCV runs it when told to use one.
struct OpenCvOneThread {
    int saved = cv::getNumThreads();
    OpenCvOneThread() { cv::setNumThreads(1); }
    ~OpenCvOneThread() { cv::setNumThreads(saved); }
};

// The fastest of a few warm maps: the peer's yardstick for the searches.
double OpenCvSeconds(const fixtures::Frames& frames, bool& exact, const std::vector<fixtures::Pixel>& hot)
{
    OpenCvOneThread one;
    OpenCvHotPixelMap map;
    exact = SamePoints(map.Run(frames), hot);
    double best = 1e30;
    for (int k = 0; k < 3; ++k) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(map.Run(frames));
        best = std::min(best, Seconds(t0, Clock::now()));
    }
    return best;
}

void OpenCvMap(benchmark::State& state)
{
    const Scene& scene = SceneOf(int(state.range(0)));
    OpenCvOneThread one;
    OpenCvHotPixelMap map;
    // Warm, as the searches it is set against: its matrices allocated.
    bool exact = SamePoints(map.Run(scene.frames), scene.hot);
    for (auto _ : state)
        exact = SamePoints(map.Run(scene.frames), scene.hot) && exact;
    if (!exact)
        state.SkipWithError("the map did not find exactly the planted hot pixels");
    state.counters["MPix"] = double(state.range(0)) * double(state.range(0)) / (1024.0 * 1024.0);
}
#endif

// The table without its time stamp (words 2 and 3), the one part two
// searches of the same frames may differ in.
std::vector<unsigned char> Content(ProcessCore& core)
{
    const auto data = core.getBlemishData();
    std::vector<unsigned char> t(data.first, data.first + data.second);
    if (t.size() >= 8)
        std::fill(t.begin() + 4, t.begin() + 8, 0);
    return t;
}

bool FoundExactly(ProcessCore& core, std::vector<fixtures::Pixel> hot)
{
    const auto data = core.getBlemishData();
    const auto found = core.convertBlemishes(std::vector<unsigned char>(data.first, data.first + data.second));
    std::vector<fixtures::Pixel> points;
    for (const auto& f : found) {
        if (f.first != ProcessCore::ePoint)
            return false;
        points.push_back(f.second);
    }
    return SamePoints(points, hot);
}

// Args: frame side, threads, and 1 for a fresh object per call (the first
// call) or 0 for repeated calls on one object.
void DarkFrameSearch(benchmark::State& state, const char* parameterText)
{
    const int side = int(state.range(0));
    const int threads = int(state.range(1));
    const bool firstCall = state.range(2) != 0;
    const Scene& scene = SceneOf(side);
    // The search promises to leave the caller's frames alone; it is handed
    // the scene's own.
    auto& frames = const_cast<fixtures::Frames&>(scene.frames);
    const std::string text = parameterText;
    const std::vector<char> textBytes(text.begin(), text.end());

    const int savedThreads = omp_get_max_threads();
    // The table one thread gives, which every thread count must give too.
    omp_set_num_threads(1);
    std::vector<unsigned char> reference;
    {
        ProcessCore one(textBytes);
        if (one.searchDarkBlemishes(frames))
            reference = Content(one);
    }
    omp_set_num_threads(threads);
    const double memcpySeconds = MemcpySeconds(frames);
#ifdef PC2_OPENCV_PEER
    bool peerExact = true;
    const double peerSeconds = OpenCvSeconds(frames, peerExact, scene.hot);
    if (!peerExact)
        state.SkipWithError("the OpenCV map did not find exactly the planted hot pixels");
#endif

    auto core = std::make_unique<ProcessCore>(textBytes);
    if (!firstCall && !core->searchDarkBlemishes(frames)) // warms the object's buffers
        state.SkipWithError("the search failed");
    long long peakExtra = 0;
    double searched = 0.0;
    bool exact = true;
    for (auto _ : state) {
        if (firstCall)
            core = std::make_unique<ProcessCore>(textBytes);
        const bool reset = ResetPeak();
        const long long before = StatusKilobytes("VmRSS");
        const auto t0 = Clock::now();
        const bool ok = core->searchDarkBlemishes(frames);
        const double s = Seconds(t0, Clock::now());
        state.SetIterationTime(s);
        searched += s;
        const long long peak = StatusKilobytes("VmHWM");
        if (reset && before >= 0 && peak >= before)
            peakExtra = std::max(peakExtra, peak - before);
        if (!ok) {
            state.SkipWithError("the search failed");
            break;
        }
        exact = exact && FoundExactly(*core, scene.hot) && Content(*core) == reference;
    }
    omp_set_num_threads(savedThreads);
    if (!exact)
        state.SkipWithError("the search did not find exactly the planted hot pixels, or not the one-thread table");

    // One MPix is 1024 x 1024 samples.
    const double mpix = double(side) * double(side) / (1024.0 * 1024.0);
    const double frameMiB = double(side) * double(side) * 2.0 / (1024.0 * 1024.0);
    const double perCall = state.iterations() > 0 ? searched / double(state.iterations()) : 0.0;
    state.counters["MPix"] = mpix;
    state.counters["ms/MPix"] = mpix > 0 ? perCall * 1e3 / mpix : 0.0;
    state.counters["memcpy_ms"] = memcpySeconds * 1e3;
    state.counters["xMemcpy"] = memcpySeconds > 0 ? perCall / memcpySeconds : 0.0;
#ifdef PC2_OPENCV_PEER
    state.counters["opencv_ms"] = peerSeconds * 1e3;
    state.counters["xOpenCV"] = peerSeconds > 0 ? perCall / peerSeconds : 0.0;
#endif
    state.counters["peakExtraFrames"] = frameMiB > 0 ? double(peakExtra) / 1024.0 / frameMiB : 0.0;
}

void Sizes(benchmark::internal::Benchmark* b)
{
    for (int first : {0, 1})
        for (int threads : {1, 8})
            for (int side : {1024, 2048, 4096})
                b->Args({side, threads, first});
    b->ArgNames({"side", "threads", "first"});
}

} // namespace

BENCHMARK_CAPTURE(DarkFrameSearch, defaults, kDefaults)
    ->Apply(Sizes)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK_CAPTURE(DarkFrameSearch, withColumns, kWithColumns)
    ->Apply(Sizes)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

#ifdef PC2_OPENCV_PEER
BENCHMARK(OpenCvMap)
    ->Name("OpenCvHotPixelMap/threads:1")
    ->ArgName("side")
    ->Arg(1024)
    ->Arg(2048)
    ->Arg(4096)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
#endif

int main(int argc, char** argv)
{
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
