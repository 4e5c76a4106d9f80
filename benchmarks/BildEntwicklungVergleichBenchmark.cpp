// The kit's whole development of a raw frame against the peers a user would
// otherwise reach for, on the same buffer: a 4096 x 4096 14-bit RGGB mosaic
// of the synthetic colour scene, developed into interleaved 8-bit RGB.
//
// Kit: ProcessingBM_I2_RGB_CI1 with the standard list of the development
// example (the one-pass demosaicing into 8 bits), white gains 1 and a linear
// tone curve, on one worker set and one thread, on 8 sets in bands on 8
// threads, and on one set without bands on 8 threads; and the list of kind 0
// (demosaicing 2133 into planes, colour stage 18, planes into 8 bits by the
// output table) on 1 set / 1 thread and 8 sets / 8 threads. Every kit row is
// timed only when its bytes equal those of one set on one thread.
//
// Peers, where they were found at build time: LibRaw (bilinear, VNG, PPG,
// AHD), timed from open_bayer to dcraw_make_mem_image, with raw colour,
// white gains 1, gamma 1, saturation 16383 and no automatic brightening,
// so that its 8-bit output is the mosaic's linear scale as the kit's is; and
// OpenCV's cvtColor of the 16-bit mosaic (bilinear and edge-aware) followed by the
// conversion to 8 bits. Each peer at 1 and 8 threads.
//
// Every row reports MPix/s (10^6 mosaic samples per second of wall time)
// and PSNR, in dB, of its output against the scene shifted to 8 bits, over
// the frame less a border of kRand pixels (the same region for every row).
// A summary at the end sets every kit row against LibRaw AHD at its faster
// thread count and against OpenCV at the kit row's thread count (medians,
// where repetitions ran).

#include "BenchmarkFrame.h"
#include "BenchmarkRun.h"
#include "EntwicklungKit.h"
#include "SyntheticFrames.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Border left out of the PSNR: every method guesses there differently.
constexpr int kRand = 16;
constexpr int kMaximum = 16383;

struct Welt {
    fixtures::ColourScene scene = fixtures::MakeColourScene(kSide, kSide);
    std::vector<uint16_t> mosaik = fixtures::BayerMosaic(scene, 0);
    uint64_t mosaikHash = BenchmarkHash().Add(mosaik).Value();
};

Welt& DieWelt()
{
    static Welt w;
    return w;
}

double Pixel()
{
    return double(kSide) * double(kSide);
}

double Psnr(const std::vector<uint8_t>& rgb)
{
    // The scene's 14-bit values shifted to 8 bits: the linear scale every
    // row here is set up to give.
    return fixtures::Psnr8(DieWelt().scene, rgb.data(), 6, kRand);
}

void Zaehler(benchmark::State& state, double psnr)
{
    state.counters["MPix/s"] = benchmark::Counter(Pixel() / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["PSNR"] = psnr;
}

// ---------------------------------------------------------------- the kit

enum class Liste { Standard, Art0 };

std::string StandardText()
{
    std::ifstream in(PC2_ENTWICKLUNG_STANDARD, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// One facade set up for a list and a block 7000, with its images. Kind 0:
// demosaicing 2133 into planes, the colour stage 18, the planes into 8 bits.
struct Kit {
    KitEntwicklung k;
    std::vector<uint8_t> rgb = std::vector<uint8_t>(std::size_t(kSide) * kSide * 3);
    bool bereit;

    Kit(Liste liste, int modus, int sets)
        : k(liste == Liste::Standard ? DemosaikWahl{} : DemosaikWahl{0, 2133},
            liste == Liste::Standard ? StandardText() : std::string(), kMaximum, modus, sets,
            liste == Liste::Standard ? -1 : 18),
          bereit(k.Bereit())
    {
    }

    int Lauf() { return k.Lauf(DieWelt().mosaik.data(), kSide, kSide, rgb.data()); }
};

// The bytes of one set on one thread, per list.
const std::vector<uint8_t>* Referenz(Liste liste)
{
    static std::map<Liste, std::vector<uint8_t>> referenzen;
    auto it = referenzen.find(liste);
    if (it == referenzen.end()) {
        BenchmarkThreads t(1);
        Kit k(liste, 1, 1);
        if (!k.bereit || k.Lauf() != 0)
            return nullptr;
        it = referenzen.emplace(liste, std::move(k.rgb)).first;
    }
    return &it->second;
}

// The facade of the row being measured, kept over the calls the benchmark
// library makes of one row, so that the check runs once a row.
struct KitZeile {
    std::array<int, 4> schluessel{};
    std::unique_ptr<Kit> kit;
    double psnr = 0;
};

void KitMessen(benchmark::State& state, Liste liste, int modus, int sets, int threads)
{
    static KitZeile zeile;
    const std::array<int, 4> schluessel{int(liste), modus, sets, threads};
    BenchmarkThreads t(threads);
    if (zeile.schluessel != schluessel || !zeile.kit) {
        zeile = KitZeile{};
        const std::vector<uint8_t>* referenz = Referenz(liste);
        if (!referenz) {
            state.SkipWithError("the list or the one-set development refused the frame");
            return;
        }
        auto k = std::make_unique<Kit>(liste, modus, sets);
        if (k->Lauf() != 0) {
            state.SkipWithError("the development refused the frame");
            return;
        }
        if (k->rgb != *referenz) {
            state.SkipWithError("other bytes than one set on one thread");
            return;
        }
        if (BenchmarkHash().Add(DieWelt().mosaik).Value() != DieWelt().mosaikHash) {
            state.SkipWithError("the development changed its input mosaic");
            return;
        }
        zeile.psnr = Psnr(k->rgb);
        zeile.kit = std::move(k);
        zeile.schluessel = schluessel;
    }
    for (auto _ : state) {
        zeile.kit->Lauf();
        benchmark::ClobberMemory();
    }
    Zaehler(state, zeile.psnr);
}

// ---------------------------------------------------------------- LibRaw

#ifdef PC2_LIBRAW_PEER
void LibRawMessen(benchmark::State& state, int qual, int threads)
{
    BenchmarkThreads t(threads);
    auto raw = std::make_unique<LibRaw>(0);
    std::vector<uint8_t> rgb(std::size_t(kSide) * kSide * 3);
    auto& mosaik = DieWelt().mosaik;
    if (LibRawEntwickeln(*raw, mosaik.data(), kSide, kSide, kMaximum, qual, rgb.data()) != LIBRAW_SUCCESS) {
        state.SkipWithError("LibRaw refused the frame");
        return;
    }
    const double psnr = Psnr(rgb);
    for (auto _ : state) {
        LibRawEntwickeln(*raw, mosaik.data(), kSide, kSide, kMaximum, qual, nullptr);
        benchmark::ClobberMemory();
    }
    Zaehler(state, psnr);
}
#endif

// ---------------------------------------------------------------- OpenCV

#ifdef PC2_OPENCV_PEER
void OpenCvMessen(benchmark::State& state, int code, int threads)
{
    cv::setNumThreads(threads);
    std::vector<uint8_t> rgb(std::size_t(kSide) * kSide * 3);
    OpenCvEntwicklung cv;
    // 14 bits to 8 as the scene is shifted for the PSNR: v / 64 rounded.
    const auto lauf = [&] { return cv.Lauf(DieWelt().mosaik.data(), kSide, kSide, code, 1.0 / 64, rgb.data()); };
    if (!lauf()) {
        state.SkipWithError("OpenCV did not write into the given buffer");
        cv::setNumThreads(-1);
        return;
    }
    const double psnr = Psnr(rgb);
    for (auto _ : state) {
        lauf();
        benchmark::ClobberMemory();
    }
    cv::setNumThreads(-1);
    Zaehler(state, psnr);
}
#endif

// ---------------------------------------------------------------- summary

// Prints the rows as the console reporter does, collects each row's MPix/s
// and PSNR (the median aggregate where repetitions ran, else the median of
// the runs) and ends with the kit rows set against the peers.
class Vergleich : public benchmark::ConsoleReporter {
public:
    explicit Vergleich(OutputOptions o) : ConsoleReporter(o) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred)
                continue;
            const auto rate = r.counters.find("MPix/s");
            const auto psnr = r.counters.find("PSNR");
            if (rate == r.counters.end() || psnr == r.counters.end())
                continue;
            Werte& w = werte[r.run_name.function_name];
            if (r.run_type == Run::RT_Aggregate) {
                if (r.aggregate_name == "median") {
                    w.medianRate = rate->second.value;
                    w.medianPsnr = psnr->second.value;
                    w.hatMedian = true;
                }
            } else {
                w.rate.push_back(rate->second.value);
                w.psnr = psnr->second.value;
            }
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const double ahd = std::max(Rate("LibRaw/AHD/threads:1"), Rate("LibRaw/AHD/threads:8"));
        std::string text = "\nkit against the peers (MPix/s ratios; PSNR in dB over the frame less " +
                           std::to_string(kRand) + " pixels)\n";
        char zeile[256];
        std::snprintf(zeile, sizeof zeile, "%-44s %9s %7s %10s %10s %10s\n", "row", "MPix/s", "PSNR", "xLibRawAHD",
                      "xOpenCV", "xOpenCV_EA");
        text += zeile;
        for (const auto& [name, w] : werte) {
            const double rate = Rate(name);
            const bool kit = name.rfind("Kit/", 0) == 0;
            const std::string threads = name.substr(name.rfind("threads:"));
            const auto verhaeltnis = [&](double peer) {
                char b[32];
                if (!kit || peer <= 0)
                    std::snprintf(b, sizeof b, "%10s", "-");
                else
                    std::snprintf(b, sizeof b, "%10.2f", rate / peer);
                return std::string(b);
            };
            std::snprintf(zeile, sizeof zeile, "%-44s %9.1f %7.2f %s %s %s\n", name.c_str(), rate, Psnr(name),
                          verhaeltnis(ahd).c_str(), verhaeltnis(Rate("OpenCV/bilinear/" + threads)).c_str(),
                          verhaeltnis(Rate("OpenCV/EA/" + threads)).c_str());
            text += zeile;
        }
        GetOutputStream() << text;
        GetOutputStream().flush();
    }

private:
    struct Werte {
        std::vector<double> rate;
        double psnr = 0;
        bool hatMedian = false;
        double medianRate = 0;
        double medianPsnr = 0;
    };
    std::map<std::string, Werte> werte;

    double Rate(const std::string& name) const
    {
        const auto it = werte.find(name);
        if (it == werte.end())
            return 0;
        if (it->second.hatMedian)
            return it->second.medianRate;
        std::vector<double> r = it->second.rate;
        if (r.empty())
            return 0;
        std::nth_element(r.begin(), r.begin() + std::ptrdiff_t(r.size() / 2), r.end());
        return r[r.size() / 2];
    }

    double Psnr(const std::string& name) const
    {
        const auto it = werte.find(name);
        if (it == werte.end())
            return 0;
        return it->second.hatMedian ? it->second.medianPsnr : it->second.psnr;
    }
};

void Registrieren(const std::string& name, std::function<void(benchmark::State&)> f)
{
    benchmark::RegisterBenchmark(name.c_str(), [f](benchmark::State& state) { f(state); })
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    benchmark::AddCustomContext("frame", std::to_string(kSide) + " x " + std::to_string(kSide) +
                                             " RGGB mosaic of the synthetic colour scene, 14 bits in 16, black 0");
    benchmark::AddCustomContext("output", "interleaved 8-bit RGB, linear, white gains 1, no colour matrix");
    benchmark::AddCustomContext("PSNR", "against the scene >> 6, border of " + std::to_string(kRand) +
                                            " pixels left out");
    benchmark::AddCustomContext("kit", "ProcessingBM_I2_RGB_CI1; standard list of the development example "
                                       "(13000 {37, 0, 208, 0}) or kind 0 (3000 {0, 0, 2133, 0}, "
                                       "2000 {18, 0, -1, 0}, 14000 {57, 0, 0, 0}); block 7000 {mode, sets, 0}");
#ifdef PC2_LIBRAW_PEER
    benchmark::AddCustomContext("LibRaw", std::string(LibRaw::version()) +
                                              ", open_bayer .. dcraw_make_mem_image, output_bps 8, "
                                              "no_auto_bright, gamma 1, user_sat 16383, raw colour");
#endif
#ifdef PC2_OPENCV_PEER
    benchmark::AddCustomContext("OpenCV", std::string(CV_VERSION) +
                                              ", cvtColor BayerBG2RGB(_EA) of the 16-bit mosaic, then convertTo 8 bits");
#endif

    struct KitLauf {
        const char* name;
        Liste liste;
        int modus, sets, threads;
    };
    const KitLauf kit[] = {
        {"Kit/standard/mode:1/sets:1/threads:1", Liste::Standard, 1, 1, 1},
        {"Kit/standard/mode:1/sets:8/threads:8", Liste::Standard, 1, 8, 8},
        {"Kit/standard/mode:0/sets:1/threads:8", Liste::Standard, 0, 1, 8},
        {"Kit/kind0/mode:1/sets:1/threads:1", Liste::Art0, 1, 1, 1},
        {"Kit/kind0/mode:1/sets:8/threads:8", Liste::Art0, 1, 8, 8},
    };
    for (const KitLauf& z : kit)
        Registrieren(z.name, [z](benchmark::State& s) { KitMessen(s, z.liste, z.modus, z.sets, z.threads); });
    for (int threads : {1, 8}) {
#ifdef PC2_LIBRAW_PEER
        for (int qual = 0; qual < 4; ++qual)
            Registrieren(std::string("LibRaw/") + kLibRawVerfahren[qual] + "/threads:" + std::to_string(threads),
                         [qual, threads](benchmark::State& s) { LibRawMessen(s, qual, threads); });
#endif
#ifdef PC2_OPENCV_PEER
        Registrieren("OpenCV/bilinear/threads:" + std::to_string(threads),
                     [threads](benchmark::State& s) { OpenCvMessen(s, kCvBilinear, threads); });
        Registrieren("OpenCV/EA/threads:" + std::to_string(threads),
                     [threads](benchmark::State& s) { OpenCvMessen(s, kCvKanten, threads); });
#endif
    }

    Vergleich reporter(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_Color
                                             : benchmark::ConsoleReporter::OO_None);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
