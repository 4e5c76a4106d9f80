// Cost of the exported dark-frame search over 8 frames of 1, 4 and 16
// megapixels, on 1 and on 8 threads, for the first call on a fresh object
// (its work buffers faulted in) and for repeated calls; set against a memcpy
// of the same frames into a buffer already touched, measured in the same
// run: the ratio is the search's time in memcpy passes. Time per megapixel
// must stay flat as frames grow.
//
// Every search is checked: the frames carry 200 hot pixels on a dark level
// of 100 .. 107, and exactly those must come back.
//
// Peak memory is the process's resident high-water mark (VmHWM), reset
// through /proc/self/clear_refs before each search, less the resident size
// before it; it is reported as 0 where the kernel offers neither. Large
// blocks are mapped and unmapped one by one (a fixed mmap threshold), so
// memory that an earlier search freed is not silently reused and left out.

#include "ProcessCore.h"
#include "SyntheticFrames.h"

#include <benchmark/benchmark.h>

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
    std::sort(points.begin(), points.end());
    std::sort(hot.begin(), hot.end());
    return points == hot;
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
    omp_set_num_threads(threads);
    const double memcpySeconds = MemcpySeconds(frames);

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
        exact = exact && FoundExactly(*core, scene.hot);
    }
    omp_set_num_threads(savedThreads);
    if (!exact)
        state.SkipWithError("the search did not find exactly the planted hot pixels");

    // One MPix is 1024 x 1024 samples.
    const double mpix = double(side) * double(side) / (1024.0 * 1024.0);
    const double frameMiB = double(side) * double(side) * 2.0 / (1024.0 * 1024.0);
    const double perCall = state.iterations() > 0 ? searched / double(state.iterations()) : 0.0;
    state.counters["MPix"] = mpix;
    state.counters["ms/MPix"] = mpix > 0 ? perCall * 1e3 / mpix : 0.0;
    state.counters["memcpy_ms"] = memcpySeconds * 1e3;
    state.counters["xMemcpy"] = memcpySeconds > 0 ? perCall / memcpySeconds : 0.0;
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
