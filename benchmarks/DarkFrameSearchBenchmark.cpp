// Cost of the exported dark-frame search over 8 frames of 1, 4 and 16
// megapixels: time per megapixel, which must stay flat as frames grow, and
// the peak memory the search takes beyond the caller's frames, which must
// stay a few frame sizes whatever the number of frames.
//
// Peak memory is the process's resident high-water mark (VmHWM), reset
// through /proc/self/clear_refs before each search, less the resident size
// before it; it is reported as 0 where the kernel offers neither. Large
// blocks are mapped and unmapped one by one (a fixed mmap threshold), so
// memory that an earlier search freed is not silently reused and left out.

#include "DarkFrames.h"
#include "ProcessCore.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using darkframes::Frames;

Frames DarkFrames(int width, int height)
{
    return darkframes::Make(width, height, 2463534242u, [&](std::vector<unsigned short>& s) {
        // A hot pixel every 50000 samples and one hot column.
        for (std::size_t i = 12345; i < s.size(); i += 50000)
            s[i] = 3000;
        for (int r = 0; r < height; ++r)
            s[std::size_t(r) * std::size_t(width) + std::size_t(width / 3)] += 400;
    });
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

void DarkFrameSearch(benchmark::State& state, const char* parameterText)
{
    const int side = int(state.range(0));
    Frames frames = DarkFrames(side, side);
    const std::string text = parameterText;
    ProcessCore core(std::vector<char>(text.begin(), text.end()));
    long long peakExtra = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const bool reset = ResetPeak();
        const long long before = StatusKilobytes("VmRSS");
        state.ResumeTiming();
        const bool ok = core.searchDarkBlemishes(frames);
        benchmark::DoNotOptimize(ok);
        state.PauseTiming();
        const long long peak = StatusKilobytes("VmHWM");
        if (reset && before >= 0 && peak >= before)
            peakExtra = std::max(peakExtra, peak - before);
        if (!ok)
            state.SkipWithError("the search failed");
        state.ResumeTiming();
    }
    // One MPix is 1024 x 1024 samples.
    const double mpix = double(side) * double(side) / (1024.0 * 1024.0);
    const double frameMiB = double(side) * double(side) * 2.0 / (1024.0 * 1024.0);
    state.counters["MPix"] = mpix;
    // Seconds per megapixel of one frame: the rate inverted.
    state.counters["s/MPix"] =
        benchmark::Counter(mpix, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["peakExtraMiB"] = double(peakExtra) / 1024.0;
    state.counters["peakExtraFrames"] = frameMiB > 0 ? double(peakExtra) / 1024.0 / frameMiB : 0.0;
}

} // namespace

BENCHMARK_CAPTURE(DarkFrameSearch, defaults, kDefaults)
    ->Arg(1024)
    ->Arg(2048)
    ->Arg(4096)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(DarkFrameSearch, withColumns, kWithColumns)
    ->Arg(1024)
    ->Arg(2048)
    ->Arg(4096)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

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
