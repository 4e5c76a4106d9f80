// Which development to recommend: every demosaicing choice the development
// facade offers (every algorithm number of functions 0, 36 and 37), and the
// peers a user would otherwise reach for (LibRaw bilinear, VNG, PPG, AHD,
// DCB; OpenCV bilinear and edge-aware), scored on natural photographs and
// timed on a 16-MPix frame at 1 and 8 threads.
//
// Photographs: the twelve colour photographs of kFotos, from Debian's
// opencv-doc package, read with OpenCV's image reader. Without them (or
// without OpenCV) the quality columns stay empty, a line says why, and the
// speed rows still run.
//
// From photograph to mosaic: the stored 8-bit values v of a photograph are
// taken as linear values and scaled to 14 bits, round(v * 16383 / 255); each
// site keeps its own colour of an RGGB pattern (red at the top-left site); an
// odd last row or column is cut off. Every development is set up to give the
// mosaic's linear scale back in 8 bits (white gains 1, no colour matrix,
// linear curve to 16383), so its output is compared with v itself.
//
// Scoring: per channel the mean squared difference to v over the
// photograph less a border of kRand pixels; PSNR = 10 log10(255^2 / MSE)
// per channel, CPSNR with the mean over the three channels; each choice's
// figure is the mean of its dB values over the photographs. The scoring is
// checked first on a flat field and on a ramp that is linear in each channel,
// where bilinear interpolation is exact in the interior: OpenCV's bilinear
// must score without error there.
//
// Speed: the synthetic colour scene of the peer benchmark, 4096 x 4096 at 14
// bits; the kit on one worker set and one thread, and on 8 sets in bands on 8
// threads, timed only when its bytes equal one set's; the peers at 1 and 8
// threads. The recommended development, 0/2018 and OpenCV's run also on
// the frames a live view takes, 1282 x 1110 (1.4 MPix) and 512 x 512
// (0.25 MPix), where what a call costs besides its pixels shows. The table
// at the end lists every choice by CPSNR.

#include "BenchmarkFrame.h"
#include "BenchmarkRun.h"
#include "EntwicklungKit.h"
#include "SyntheticFrames.h"

#include <benchmark/benchmark.h>

#ifdef PC2_OPENCV_FOTOS
#include <opencv2/imgcodecs.hpp>
#endif

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kMaximum = 16383;
constexpr int kRand = 10;

const char* const kFotoOrdner = "/usr/share/doc/opencv-doc/examples/";
const char* const kFotos[] = {
    "data/apple.jpg",   "data/baboon.jpg",  "data/building.jpg",     "data/butterfly.jpg",
    "data/fruits.jpg",  "data/home.jpg",    "data/leuvenA.jpg",      "data/messi5.jpg",
    "data/orange.jpg",  "data/aloeL.jpg",   "data/squirrel_cls.jpg", "alphamat/input_images/plant.jpg",
};

// A photograph (or a test pattern) as 8-bit RGB and its 14-bit RGGB mosaic.
struct Foto {
    std::string name;
    int rows = 0;
    int columns = 0;
    std::vector<uint8_t> rgb;
    std::vector<uint16_t> mosaik;
};

void Mosaikieren(Foto& f)
{
    f.mosaik.resize(std::size_t(f.rows) * std::size_t(f.columns));
    for (int y = 0; y < f.rows; ++y)
        for (int x = 0; x < f.columns; ++x) {
            const int kanal = (y & 1) + (x & 1); // RGGB: 0 red, 1 green, 2 blue
            const std::size_t i = std::size_t(y) * std::size_t(f.columns) + std::size_t(x);
            f.mosaik[i] = uint16_t((f.rgb[i * 3 + std::size_t(kanal)] * kMaximum + 127) / 255);
        }
}

// Per channel and together: PSNR in dB of rgb against the photograph over
// its interior; infinity where nothing differs.
struct Guete {
    double kanal[3] = {};
    double cpsnr = 0;
};

double Db(double mse)
{
    return mse > 0 ? 10.0 * std::log10(255.0 * 255.0 / mse) : std::numeric_limits<double>::infinity();
}

Guete Bewerten(const Foto& f, const uint8_t* rgb)
{
    double summe[3] = {};
    double n = 0;
    for (int y = kRand; y < f.rows - kRand; ++y)
        for (int x = kRand; x < f.columns - kRand; ++x) {
            const std::size_t i = (std::size_t(y) * std::size_t(f.columns) + std::size_t(x)) * 3;
            for (int k = 0; k < 3; ++k) {
                const double d = double(rgb[i + std::size_t(k)]) - double(f.rgb[i + std::size_t(k)]);
                summe[k] += d * d;
            }
            n += 1;
        }
    Guete g;
    for (int k = 0; k < 3; ++k)
        g.kanal[k] = Db(summe[k] / n);
    g.cpsnr = Db((summe[0] + summe[1] + summe[2]) / (3 * n));
    return g;
}

// The photographs, read once; 'fehlt' says why there are none.
struct Fotos {
    std::vector<Foto> liste;
    std::string fehlt;
};

const Fotos& DieFotos()
{
    static const Fotos fotos = [] {
        Fotos f;
#ifdef PC2_OPENCV_FOTOS
        for (const char* name : kFotos) {
            const cv::Mat bgr = cv::imread(std::string(kFotoOrdner) + name, cv::IMREAD_COLOR);
            if (bgr.empty() || bgr.rows < 2 * kRand + 4 || bgr.cols < 2 * kRand + 4) {
                f.fehlt = std::string("photograph ") + kFotoOrdner + name + " not found (package opencv-doc)";
                f.liste.clear();
                return f;
            }
            Foto foto;
            foto.name = name;
            foto.rows = bgr.rows & ~1;
            foto.columns = bgr.cols & ~1;
            foto.rgb.resize(std::size_t(foto.rows) * std::size_t(foto.columns) * 3);
            for (int y = 0; y < foto.rows; ++y) {
                const uint8_t* zeile = bgr.ptr<uint8_t>(y);
                for (int x = 0; x < foto.columns; ++x)
                    for (int k = 0; k < 3; ++k)
                        foto.rgb[(std::size_t(y) * std::size_t(foto.columns) + std::size_t(x)) * 3 +
                                 std::size_t(k)] = zeile[x * 3 + 2 - k];
            }
            Mosaikieren(foto);
            f.liste.push_back(std::move(foto));
        }
#else
        f.fehlt = "built without OpenCV's image reader (libopencv-imgcodecs-dev)";
#endif
        return f;
    }();
    return fotos;
}

// A frame size of the speed rows.
struct Groesse {
    int rows, columns;
    double Pixel() const { return double(rows) * double(columns); }
    auto operator<=>(const Groesse&) const = default;
};

// The mosaic of the speed rows at a size, made once.
const std::vector<uint16_t>& Mosaik(Groesse g)
{
    static std::map<Groesse, std::vector<uint16_t>> mosaike;
    auto it = mosaike.find(g);
    if (it == mosaike.end())
        it = mosaike.emplace(g, fixtures::BayerMosaic(fixtures::MakeColourScene(g.rows, g.columns), 0)).first;
    return it->second;
}

// The pixels of each timed row (its name without the thread count).
std::map<std::string, double>& ZeilenPixel()
{
    static std::map<std::string, double> p;
    return p;
}

// The name a row's quality is kept under: without its frame size.
std::string OhneGroesse(const std::string& name)
{
    return name.substr(0, name.find('@'));
}

// ---------------------------------------------------------------- the rows

// A development of a mosaic into 8-bit RGB, set up for a thread count; it
// answers 0 when it wrote the whole output.
using Entwicklung = std::function<int(uint16_t* mosaik, int rows, int columns, uint8_t* rgb)>;
using Hersteller = std::function<Entwicklung(int threads)>;

struct Zeile {
    std::string name;
    Hersteller hersteller;
    bool kit = false;
};

// Quality per row name, scored once.
std::map<std::string, Guete>& Qualitaeten()
{
    static std::map<std::string, Guete> q;
    return q;
}

const Guete* Qualitaet(const Zeile& z)
{
    auto& q = Qualitaeten();
    const auto it = q.find(z.name);
    if (it != q.end())
        return &it->second;
    const Fotos& fotos = DieFotos();
    if (fotos.liste.empty())
        return nullptr;
    BenchmarkThreads t(8);
    Entwicklung e = z.hersteller(8);
    Guete mittel;
    for (const Foto& f : fotos.liste) {
        std::vector<uint16_t> mosaik = f.mosaik;
        std::vector<uint8_t> rgb(f.rgb.size());
        if (e(mosaik.data(), f.rows, f.columns, rgb.data()) != 0)
            return nullptr;
        const Guete g = Bewerten(f, rgb.data());
        for (int k = 0; k < 3; ++k)
            mittel.kanal[k] += g.kanal[k] / double(fotos.liste.size());
        mittel.cpsnr += g.cpsnr / double(fotos.liste.size());
    }
    return &q.emplace(z.name, mittel).first->second;
}

void Messen(benchmark::State& state, const Zeile& z, int threads, Groesse groesse)
{
    const Guete* g = Qualitaet(z);
    // The developments work in place on a mosaic of their own.
    std::vector<uint16_t> mosaik = Mosaik(groesse);
    const int kRows = groesse.rows, kColumns = groesse.columns;
    std::vector<uint8_t> rgb(mosaik.size() * 3);
    Entwicklung e;
    if (z.kit) {
        // The kit's bytes on 8 sets must be one set's before they count.
        std::vector<uint8_t> eins(rgb.size());
        {
            BenchmarkThreads t(1);
            if (z.hersteller(1)(mosaik.data(), kRows, kColumns, eins.data()) != 0) {
                state.SkipWithError("the development refused the frame");
                return;
            }
        }
        BenchmarkThreads t(threads);
        e = z.hersteller(threads);
        if (e(mosaik.data(), kRows, kColumns, rgb.data()) != 0 || rgb != eins) {
            state.SkipWithError("other bytes than one set on one thread");
            return;
        }
    } else {
        e = z.hersteller(threads);
        if (e(mosaik.data(), kRows, kColumns, rgb.data()) != 0) {
            state.SkipWithError("the peer refused the frame");
            return;
        }
    }
    BenchmarkThreads t(threads);
    for (auto _ : state) {
        e(mosaik.data(), kRows, kColumns, rgb.data());
        benchmark::ClobberMemory();
    }
    state.counters["MPix/s"] = benchmark::Counter(groesse.Pixel() / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    if (g) {
        state.counters["CPSNR"] = g->cpsnr;
        state.counters["R"] = g->kanal[0];
        state.counters["G"] = g->kanal[1];
        state.counters["B"] = g->kanal[2];
    }
}

std::vector<Zeile> AlleZeilen()
{
    std::vector<Zeile> zeilen;
    // The choices as the facade lists them (after its leading -1, "none").
    std::unique_ptr<BildEntwicklungInterface1> be(ErzeugeBildEntwicklungInterface1(0));
    for (int fkt : {0, 36, 37}) {
        int nummern[256];
        int n = 0;
        if (be->FktAlgorithmen(fkt, 256, &n, nummern) != 0)
            n = 0;  // no choices to list, and none timed
        for (int i = 1; i < n; ++i) {
            const DemosaikWahl wahl{fkt, nummern[i]};
            zeilen.push_back({"Kit/" + std::to_string(fkt) + "/" + std::to_string(nummern[i]),
                              [wahl](int threads) -> Entwicklung {
                                  auto k = std::make_shared<KitEntwicklung>(wahl, std::string(), kMaximum, 1,
                                                                            threads);
                                  return [k](uint16_t* m, int r, int c, uint8_t* rgb) {
                                      return k->Lauf(m, r, c, rgb);
                                  };
                              },
                              true});
        }
    }
#ifdef PC2_LIBRAW_PEER
    for (int qual = 0; qual < 5; ++qual)
        zeilen.push_back({std::string("LibRaw/") + kLibRawVerfahren[qual], [qual](int) -> Entwicklung {
                              auto raw = std::make_shared<LibRaw>(0);
                              return [raw, qual](uint16_t* m, int r, int c, uint8_t* rgb) {
                                  return LibRawEntwickeln(*raw, m, r, c, kMaximum, qual, rgb);
                              };
                          }});
#endif
#ifdef PC2_OPENCV_PEER
    for (const auto& [name, code] : {std::pair{"bilinear", kCvBilinear}, std::pair{"EA", kCvKanten}})
        zeilen.push_back({std::string("OpenCV/") + name, [code = code](int threads) -> Entwicklung {
                              cv::setNumThreads(threads);
                              auto cv = std::make_shared<OpenCvEntwicklung>();
                              return [cv, code](uint16_t* m, int r, int c, uint8_t* rgb) {
                                  return cv->Lauf(m, r, c, code, 255.0 / kMaximum, rgb) ? 0 : 1;
                              };
                          }});
#endif
    return zeilen;
}

// The scoring on patterns where bilinear interpolation is exact: a flat
// field and a ramp linear in each channel. Empty when it holds.
std::string ScoringPruefen()
{
#ifdef PC2_OPENCV_PEER
    std::string fehler;
    for (int muster = 0; muster < 2; ++muster) {
        Foto f;
        f.name = muster == 0 ? "flat field" : "linear ramp";
        f.rows = 96;
        f.columns = 128;
        f.rgb.resize(std::size_t(f.rows) * std::size_t(f.columns) * 3);
        for (int y = 0; y < f.rows; ++y)
            for (int x = 0; x < f.columns; ++x) {
                uint8_t* p = &f.rgb[(std::size_t(y) * std::size_t(f.columns) + std::size_t(x)) * 3];
                if (muster == 0) {
                    p[0] = 200, p[1] = 130, p[2] = 40;
                } else {
                    p[0] = uint8_t(x + 40), p[1] = uint8_t(y + 60), p[2] = uint8_t(x + y);
                }
            }
        Mosaikieren(f);
        OpenCvEntwicklung cv;
        std::vector<uint8_t> rgb(f.rgb.size());
        if (!cv.Lauf(f.mosaik.data(), f.rows, f.columns, kCvBilinear, 255.0 / kMaximum, rgb.data()) ||
            std::isfinite(Bewerten(f, rgb.data()).cpsnr))
            fehler += (fehler.empty() ? "" : ", ") + f.name;
    }
    return fehler.empty() ? std::string() : "scoring check failed on: " + fehler;
#else
    return {};
#endif
}

// ---------------------------------------------------------------- summary

class Tabelle : public benchmark::ConsoleReporter {
public:
    explicit Tabelle(OutputOptions o) : ConsoleReporter(o) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            const auto rate = r.counters.find("MPix/s");
            if (r.error_occurred || rate == r.counters.end())
                continue;
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            if (r.run_type == Run::RT_Aggregate && !median)
                continue;
            const std::string name = r.run_name.function_name;
            const std::size_t t = name.rfind("/threads:");
            if (t == std::string::npos)
                continue;
            Werte& w = werte[name.substr(0, t)];
            const bool eins = name.substr(t) == "/threads:1";
            double& ziel = eins ? w.rate1 : w.rate8;
            bool& hatMedian = eins ? w.median1 : w.median8;
            if (median || !hatMedian)
                ziel = rate->second.value;
            hatMedian = hatMedian || median;
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::vector<std::pair<std::string, const Guete*>> reihen;
        for (const auto& [name, w] : werte) {
            const auto q = Qualitaeten().find(OhneGroesse(name));
            reihen.emplace_back(name, q == Qualitaeten().end() ? nullptr : &q->second);
        }
        std::stable_sort(reihen.begin(), reihen.end(), [](const auto& a, const auto& b) {
            return (a.second ? a.second->cpsnr : -1) > (b.second ? b.second->cpsnr : -1);
        });
        std::string text = "\ndemosaicing choices by quality (mean dB over " +
                           std::to_string(DieFotos().liste.size()) + " photographs, border " +
                           std::to_string(kRand) + "; speed on " + std::to_string(kSide) + " x " +
                           std::to_string(kSide) + " unless the row names its frame)\n";
        char zeile[256];
        std::snprintf(zeile, sizeof zeile, "%-30s %7s %7s %7s %7s %10s %10s %9s\n", "choice", "CPSNR", "R", "G", "B",
                      "MPix/s 1", "MPix/s 8", "ms at 8");
        text += zeile;
        for (const auto& [name, g] : reihen) {
            const Werte& w = werte[name];
            if (g)
                std::snprintf(zeile, sizeof zeile, "%-30s %7.2f %7.2f %7.2f %7.2f", name.c_str(), g->cpsnr,
                              g->kanal[0], g->kanal[1], g->kanal[2]);
            else
                std::snprintf(zeile, sizeof zeile, "%-30s %7s %7s %7s %7s", name.c_str(), "-", "-", "-", "-");
            text += zeile;
            std::snprintf(zeile, sizeof zeile, " %10.1f %10.1f %9.2f\n", w.rate1, w.rate8,
                          w.rate8 > 0 ? ZeilenPixel()[name] / w.rate8 / 1e3 : 0.0);
            text += zeile;
        }
        if (!DieFotos().fehlt.empty())
            text += "no quality figures: " + DieFotos().fehlt + "\n";
        GetOutputStream() << text;
        GetOutputStream().flush();
    }

private:
    struct Werte {
        double rate1 = 0, rate8 = 0;
        bool median1 = false, median8 = false;
    };
    std::map<std::string, Werte> werte;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const std::string scoring = ScoringPruefen();
    if (!scoring.empty()) {
        std::fprintf(stderr, "%s\n", scoring.c_str());
        return 1;
    }
    benchmark::AddCustomContext("photographs", DieFotos().fehlt.empty()
                                                   ? std::to_string(DieFotos().liste.size()) + " from " + kFotoOrdner +
                                                         ", 8-bit values as linear 14 bits, RGGB"
                                                   : DieFotos().fehlt);
    benchmark::AddCustomContext("speed frame", std::to_string(kSide) + " x " + std::to_string(kSide) +
                                                   " RGGB mosaic of the synthetic colour scene, 14 bits");
    benchmark::AddCustomContext("kit", "ProcessingBM_I2_RGB_CI1; 0/a: 3000 {0, 0, a, 0} and 14000 {57}; 36/a: 12000 "
                                       "{36, 0, a, 0} and 14000 {57}; 37/a: 13000 {37, 0, a, 0}; sets = threads");

    const Groesse voll{kSide, kSide};
    const Groesse live[] = {{BenchmarkSide(1110), BenchmarkSide(1282)}, {BenchmarkSide(512), BenchmarkSide(512)}};
    for (const Zeile& z : AlleZeilen()) {
        std::vector<std::pair<std::string, Groesse>> groessen{{z.name, voll}};
        if (z.name == "Kit/37/301" || z.name == "Kit/0/2018" || z.name.rfind("OpenCV/", 0) == 0)
            for (Groesse g : live)
                groessen.emplace_back(z.name + "@" + std::to_string(g.columns) + "x" + std::to_string(g.rows), g);
        for (const auto& [name, g] : groessen) {
            ZeilenPixel()[name] = g.Pixel();
            for (int threads : {1, 8})
                benchmark::RegisterBenchmark((name + "/threads:" + std::to_string(threads)).c_str(),
                                             [z, threads, g = g](benchmark::State& s) { Messen(s, z, threads, g); })
                    ->UseRealTime()
                    ->Unit(benchmark::kMillisecond);
        }
    }

    Tabelle reporter(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_Color
                                           : benchmark::ConsoleReporter::OO_None);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
