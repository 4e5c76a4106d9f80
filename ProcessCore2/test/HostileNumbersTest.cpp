// Numbers from callers and settings that no image needs, through the
// numbered operations and settings: each is refused or capped before it
// sizes an allocation or a loop. The program runs with a bounded address
// space (under the address sanitizer: a bounded allocation size and
// resident set), so a size that still reaches an allocation ends it, and
// each case is small, so one that still runs a loop of that size trips the
// test's time limit.

#include "BildAlgorithmenInterface1.h"
#include "CNoisefilterSUSAN.h"
#include "DVektor.h"
#include "DaempfungsLut000.h"
#include "FarbTripelVektor.h"
#include "Farbmathematik.h"
#include "RalixFarbmanagementInterface1.h"
#include "RalixInterpolationsInterface1.h"
#include "RalixPiezoScanKalibrierungsInterface1.h"
#include "SiemensSternAnalyse00.h"
#include "SiemensSternAnalyseInterface1.h"
#include "TestSupport.h"
#include "VektorMatrixAlgorithmenInterface1.h"
#include "ZusammenhangsMittelFilter.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define HOSTILE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HOSTILE_ASAN 1
#endif
#endif

#if defined(HOSTILE_ASAN)
// The sanitizer reserves terabytes of shadow, so the address space cannot be
// limited; its allocator stands in: no block above 16 MB, no more than
// 1 GB resident.
extern "C" const char* __asan_default_options()
{
    return "allocator_may_return_null=1:max_allocation_size_mb=16:hard_rss_limit_mb=1024";
}
#elif defined(__linux__)
#include <sys/resource.h>

namespace {

// 2 GB of address space: the frames here take kilobytes, the thread pool
// its stacks; a table sized by a hostile number takes more.
const bool kBegrenzt = [] {
    rlimit r{};
    r.rlim_cur = r.rlim_max = rlim_t(2) << 30;
    return setrlimit(RLIMIT_AS, &r) == 0;
}();

} // namespace
#endif

namespace {

using testsupport::Image;

struct Fall {
    const char* operation;
    const char* setting;
    long long value;
    int expected;
    std::function<int(int value)> run;
};

std::unique_ptr<BildAlgorithmenInterface1> Bildfassade()
{
    return std::unique_ptr<BildAlgorithmenInterface1>(ErzeugeBildAlgorithmenInterface1(16383));
}

std::unique_ptr<RalixInterpolationsInterface1> Interpolation()
{
    return std::unique_ptr<RalixInterpolationsInterface1>(ErzeugeRalixInterpolationsInterface1(0x3fff));
}

// One int of a facade's block set, the others as the facade holds them.
template <class Facade>
void SetzeInt(Facade& f, int id, int index, int value)
{
    int iw[64] = {};
    double dw[64] = {};
    f.HolePrmWerte(id, iw, dw);
    iw[index] = value;
    EXPECT_EQ(0, f.SetzePrmWerte(id, iw, dw));
}

// 4 x 4 samples 0, 100, ..., 1500.
Image Stufen()
{
    Image bild(4, 4);
    for (int i = 0; i < 16; ++i)
        bild.samples[std::size_t(i)] = uint16_t(100 * i);
    return bild;
}

int Perzentil(int n, double prozent)
{
    Image bild = Stufen();
    CI2Matrix v = bild.view();
    int stufe = -7;
    EXPECT_EQ(Bildfassade()->Perzentil(n, prozent, &v, &stufe), 0);
    return stufe;
}

int PerzentilFall(int n)
{
    // Every n above the samples answers as the largest 16-bit level does,
    // except where the percentage covers every sample: then n itself.
    EXPECT_EQ(Perzentil(n, 50.0), Perzentil(65535, 50.0));
    EXPECT_EQ(Perzentil(n, 50.0), 799);
    EXPECT_EQ(Perzentil(n, 100.0), n);
    return 0;
}

int BayerPerzentilFall(int n)
{
    Image bild = Stufen();
    CI2Matrix v = bild.view();
    int stufen[4] = {}, bezug[4] = {};
    auto f = Bildfassade();
    EXPECT_EQ(f->BayerPerzentil(65535, 50.0, &v, bezug), 0);
    const int code = f->BayerPerzentil(n, 50.0, &v, stufen);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(stufen[k], bezug[k]) << k;
    return code;
}

// Levels above the samples change nothing: the gains are those of the
// largest 16-bit level (which overflow on the dark samples: result 1).
int ShadingFall(int max)
{
    auto lauf = [](int m, Image& gain) {
        Image weiss = Stufen();
        CI2Matrix w = weiss.view(), g = gain.view();
        return Bildfassade()->ShadingVerstaerkungsbildBerechnen(m, 0, &w, &g);
    };
    Image gain(4, 4, 7), bezug(4, 4, 7);
    EXPECT_EQ(lauf(65535, bezug), 1);
    const int code = lauf(max, gain);
    EXPECT_EQ(gain.samples, bezug.samples);
    return code;
}

// Operation 121's table has an entry per level up to n; the samples read
// only their own.
int WurzelNormierungFall(int n)
{
    Image a = Stufen(), b(4, 4, 1);
    CI2Matrix va = a.view(), vb = b.view();
    const int code = Bildfassade()->WurzelNormierung(n, 0, &va, &vb);
    EXPECT_EQ(b.at(3, 3), int(std::sqrt(double(n) / 1500.0) * 256 + 0.5) >> 8);
    return code;
}

// Two clusters of a 10 x 10 label image, the right one shallow.
int VereinigungFall(int n)
{
    Image intens(10, 10, 500), labels(10, 10, 1), aus(10, 10, 9);
    for (int y = 0; y < 10; ++y)
        for (int x = 5; x < 10; ++x)
            labels.at(y, x) = 2;
    intens.at(4, 2) = 100;
    intens.at(4, 7) = 490;
    CI2Matrix vi = intens.view(), vl = labels.view(), va = aus.view();
    int anzahl = -1;
    const int code = Bildfassade()->MinimaClusterVereinigungBild(&vi, n, &vl, &anzahl, &va, 0);
    EXPECT_GT(anzahl, 0);
    EXPECT_LE(anzahl, 0x10000);
    return code;
}

int ClusterungFall(int tabelle)
{
    auto f = Bildfassade();
    SetzeInt(*f, 1200, 0, tabelle);
    Image ein(8, 8, 0), labels(8, 8, 9);
    ein.at(2, 2) = ein.at(5, 5) = 1000;
    CI2Matrix vi = ein.view(), vl = labels.view();
    const int code = f->ClusterungNachMethode(10, &vi, &vl, 0);
    EXPECT_EQ(labels.at(2, 2), 1);
    EXPECT_EQ(labels.at(5, 5), 2);
    return code;
}

// The facade hands its noise settings to its SUSAN filter when they are
// set; a radius the filter refuses leaves the plane run writing nothing,
// and the run answers that refusal with 7.
int SusanRadiusFall(int radius)
{
    auto f = Interpolation();
    SetzeInt(*f, 6001, 3, radius);
    Image ein = testsupport::Noisy(8, 8, 1000, 50), aus(8, 8, 7);
    CI2Matrix vi = ein.view(), va = aus.view();
    CBereich_Offset bereich;
    EXPECT_EQ(1, bereich.Init(0, 0, 7, 7));
    const int code = f->RauschFilterEbeneBereich(6003, &bereich, &vi, &va);
    EXPECT_EQ(aus.at(3, 3), 7);
    return code;
}

int SusanDirektFall(int radius)
{
    CNoisefilterSUSAN s;
    return s.SetParameter(0x3fff, 1, 350.0, radius);
}

int SusanGwMaxFall(int gwMax)
{
    CNoisefilterSUSAN s;
    return s.SetParameter(gwMax, 1, 350.0, 3);
}

int ZusammenhangGwMaxFall(int gwMax)
{
    ZusammenhangsMittelFilter z;
    z.SetParameter(gwMax, 0.01, 5, true, 0.05);
    Image ein = testsupport::Noisy(8, 8, 1000, 50), aus(8, 8, 7);
    CI2Matrix vi = ein.view(), va = aus.view();
    CBereich_Offset bereich;
    EXPECT_EQ(1, bereich.Init(0, 0, 7, 7));
    z.Filterung(&bereich, &vi, &va);
    return aus.at(3, 3) == 7 ? 0 : 1;
}

// A window size the filter does not know passes the input through; it
// pads nothing for it.
int ZusammenhangFensterFall(int fenster)
{
    ZusammenhangsMittelFilter z;
    z.SetParameter(0x3fff, 0.01, fenster, true, 0.05);
    Image ein = testsupport::Noisy(8, 8, 1000, 50), aus(8, 8, 7);
    CI2Matrix vi = ein.view(), va = aus.view();
    CBereich_Offset bereich;
    EXPECT_EQ(1, bereich.Init(0, 0, 7, 7));
    z.Filterung(&bereich, &vi, &va);
    return aus.samples == ein.samples ? 0 : 1;
}

// The sharpening settings' damping table size through the facade's
// one-plane run; the facade's table stays as the last good run left it.
int DaempfungFall(int groesse)
{
    auto f = Interpolation();
    Image ein = testsupport::Noisy(8, 8, 1000, 50), aus(8, 8, 7);
    CI2Matrix vi = ein.view(), va = aus.view();
    SetzeInt(*f, 11001, 10, 1000);
    EXPECT_EQ(f->SchaerfeFilterEbeneKopie(11013, &vi, &va), 0);
    EXPECT_EQ(f->daempfungsLut.groesster, 1000);
    SetzeInt(*f, 11001, 10, groesse);
    const int code = f->SchaerfeFilterEbeneKopie(11013, &vi, &va);
    EXPECT_EQ(f->daempfungsLut.groesster, 1000);
    EXPECT_NE(f->daempfungsLut.tabelle, nullptr);
    return code;
}

int DaempfungsLutFall(int groesse)
{
    DaempfungsLut000 lut;
    EXPECT_EQ(lut.Init(100), 0);
    const int code = lut.Init(groesse);
    EXPECT_EQ(lut.groesster, 100);
    return code;
}

// The chunk count comes from the thread setting; the frame's bytes are
// those of a serial run.
int ZeilenrauschenFall(int chunks)
{
    const Image vorlage = testsupport::Noisy(40, 40, 2000, 40, 3);
    auto lauf = [&](int n, Image& bild) {
        auto f = Interpolation();
        SetzeInt(*f, 1999, 2, n);
        CI2Matrix v = bild.view();
        int offset = 0;
        return f->LNCFilter16Bit(17, &v, &offset, 12, 1.0);
    };
    Image seriell = vorlage, bild = vorlage;
    EXPECT_EQ(lauf(1, seriell), 0);
    const int code = lauf(chunks, bild);
    EXPECT_EQ(bild.samples, seriell.samples);
    return code;
}

// The scans' histogram size through the calibration facade's general
// block, then a threshold calibration on a ramp.
int ScanHistogrammFall(int bins)
{
    auto kalibrierung = [](int n) {
        std::unique_ptr<RalixPiezoScanKalibrierungsInterface1> f(ErzeugeRalixPiezoScanKalibrierungsInterface1(0));
        EXPECT_EQ(0, f->SetzePrmWerte(1999, &n, nullptr));
        Image a = testsupport::Ramp(12, 14, 1000, 0, 10), b(12, 14, 7);
        CI2Matrix va = a.view(), vb = b.view();
        f->zweites->edgeCount = 20;
        f->zweites->SetzeArbeitsbilder(&va, &vb);
        f->zweites->SchwellenKalibrierung();
        return f->zweites->gradientThreshold;
    };
    EXPECT_EQ(kalibrierung(bins), kalibrierung(1024));
    return 0;
}

// The scans' linearity setting scales each gradient's tolerance.
int ScanLinearitaetFall(int linearitaet)
{
    std::unique_ptr<RalixPiezoScanKalibrierungsInterface1> f(ErzeugeRalixPiezoScanKalibrierungsInterface1(0));
    Image a = testsupport::Ramp(12, 14, 1000, 0, 10), b(12, 14, 7);
    CI2Matrix va = a.view(), vb = b.view();
    f->zweites->linearity = linearitaet;
    f->zweites->edgeCount = 20;
    f->zweites->SetzeArbeitsbilder(&va, &vb);
    f->zweites->SchwellenKalibrierung();
    return 0;
}

// Angle segments of the star chart's circle segmentation: its polar image
// would have a row per segment.
int SternSegmenteFall(int segmente)
{
    std::unique_ptr<SiemensSternAnalyseInterface1> f(ErzeugeSiemensSternAnalyseInterface1());
    int iw[4] = {};
    double dw[4] = {};
    EXPECT_EQ(0, f->HolePrmWerte(1100, iw, dw));
    dw[2] = segmente;
    f->SetzePrmWerte(1100, iw, dw);
    Image stern(16, 16, 2000);
    CI2Matrix v = stern.view();
    int anzahl = -1, radien[8] = {}, kontraste[8] = {};
    return f->KontrastProfil(&v, 8, &anzahl, radien, kontraste, 1);
}

// A radius step that gives the polar image more columns than a profile.
int SternRadiusFall(int teiler)
{
    auto bild = Bildfassade();
    VektorMatrixAlgorithmenInterface1 vektor;
    SiemensSternAnalyse00 a(bild.get(), &vektor);
    a.SetzeGeometrie(8, 8, 14, 8);
    Image stern(16, 16, 2000), aus(16, 16, 7);
    CI2Matrix v = stern.view(), va = aus.view();
    const int code = a.AufloesungsgrenzeBestimmen(1.0 / teiler, 2 * 3.141592653589793 / 8, &v, &va, 0, nullptr);
    EXPECT_EQ(aus.at(0, 0), 7) << "refused before any work";
    return code;
}

// Spectra on a caller's grid: refused, the output left as it was.
int PlanckSpektrumFall(int proSchritt)
{
    DVektor out(3);
    out.data = {1, 2, 3};
    const int code = PlanckSpektrum(5000, 0, 1e4, 1.0 / proSchritt, out);
    EXPECT_EQ(out.length, 3);
    return code;
}

// A grid that ends below its start is empty, even when its end is not finite.
int LeeresGitterFall(int)
{
    DVektor out(3);
    const int code = PlanckSpektrum(5000, 0, -std::numeric_limits<double>::infinity(), 1.0, out);
    EXPECT_EQ(out.length, 0);
    return code;
}

int TageslichtSpektrumFall(int bis)
{
    DVektor out(3);
    out.data = {1, 2, 3};
    const int code = TageslichtSpektrum(6500, 0, bis, 1.0, out);
    EXPECT_EQ(out.length, 3);
    return code;
}

int XYZFall(int bis, bool tageslicht)
{
    FarbTripelVektor cmf(3);
    FarbTripel out(7, 7, 7);
    const int code = tageslicht ? TageslichtXYZ(6500, 0, double(bis) * 1e4, 1.0, cmf, out)
                                : PlanckXYZ(5000, 0, double(bis) * 1e4, 1.0, cmf, out);
    EXPECT_EQ(out.v[0], 7);
    return code;
}

int FarbtemperaturFall(int bis)
{
    FarbTripelVektor cmf(3);
    double T = 1234;
    const int code = FarbtemperaturPlanckX(T, 0, double(bis) * 1e4, 1.0, cmf, FarbTripel(1, 1, 1));
    EXPECT_EQ(T, 1234);
    return code;
}

int FassadeSpektrumFall(int bis)
{
    RalixFarbmanagementInterface1 f;
    DVektor out(3);
    out.data = {1, 2, 3};
    EXPECT_EQ(f.ErzeugePlanckSpektrum(5000, 0, bis, 1, out), -1);
    const int code = f.ErzeugeTageslichtSpektrum(6500, 0, bis, 1, out);
    EXPECT_EQ(out.length, 3);
    return code;
}

const std::vector<Fall>& Faelle()
{
    static const std::vector<Fall> faelle = {
        {"381 Perzentil", "n", 1 << 24, 0, PerzentilFall},
        {"381 Perzentil", "n", INT_MAX, 0, PerzentilFall},
        {"382 BayerPerzentil", "n", INT_MAX, 0, BayerPerzentilFall},
        {"346 ShadingVerstaerkungsbildBerechnen", "max", INT_MAX, 1, ShadingFall},
        {"121 WurzelNormierung", "n", INT_MAX, 0, WurzelNormierungFall},
        {"MinimaClusterVereinigungBild", "label count", 5000000, 0, VereinigungFall},
        {"MinimaClusterVereinigungBild", "label count", INT_MAX, 0, VereinigungFall},
        {"ClusterungNachMethode", "block 1200 int 0", INT_MAX, 0, ClusterungFall},
        {"RauschFilterEbeneBereich 6003", "block 6001 int 3 (radius)", 5000, 7, SusanRadiusFall},
        {"CNoisefilterSUSAN::SetParameter", "radius", 5000, 1, SusanDirektFall},
        {"CNoisefilterSUSAN::SetParameter", "radius", 16383, 1, SusanDirektFall},
        {"CNoisefilterSUSAN::SetParameter", "radius", INT_MIN, 1, SusanDirektFall},
        {"CNoisefilterSUSAN::SetParameter", "GwMax", INT_MAX, 1, SusanGwMaxFall},
        {"ZusammenhangsMittelFilter::Filterung", "GwMax", INT_MAX, 0, ZusammenhangGwMaxFall},
        {"ZusammenhangsMittelFilter::Filterung", "window", INT_MAX, 0, ZusammenhangFensterFall},
        {"ZusammenhangsMittelFilter::Filterung", "window", INT_MIN, 0, ZusammenhangFensterFall},
        {"SchaerfeFilterEbeneKopie 11013", "block 11001 int 10", 100000000, 7, DaempfungFall},
        {"SchaerfeFilterEbeneKopie 11013", "block 11001 int 10", INT_MAX, 7, DaempfungFall},
        {"DaempfungsLut000::Init", "largest", INT_MAX, -1, DaempfungsLutFall},
        {"LNCFilter16Bit", "block 1999 int 2", 5000000, 0, ZeilenrauschenFall},
        {"LNCFilter16Bit", "block 1999 int 2", INT_MAX, 0, ZeilenrauschenFall},
        {"SchwellenKalibrierung", "block 1999 int 0", 100000000, 0, ScanHistogrammFall},
        {"SchwellenKalibrierung", "block 1999 int 0", 2000000000, 0, ScanHistogrammFall},
        {"SchwellenKalibrierung", "linearity", INT_MAX, 0, ScanLinearitaetFall},
        {"KontrastProfil mode 1", "block 1100 double 2 (segments)", 10000000, 2, SternSegmenteFall},
        {"AufloesungsgrenzeBestimmen", "radius step 1 / value", 1000000, 2, SternRadiusFall},
        {"PlanckSpektrum", "steps per nm", 1000000, -1, PlanckSpektrumFall},
        {"TageslichtSpektrum", "end (nm)", 700000000, -1, TageslichtSpektrumFall},
        {"PlanckSpektrum", "end (nm) = -inf", 0, 0, LeeresGitterFall},
        {"PlanckSpektrum", "step (nm) = inf", 0, -1,
         [](int) {
             DVektor out(3);
             return PlanckSpektrum(5000, 380, 780, std::numeric_limits<double>::infinity(), out);
         }},
        {"PlanckXYZ", "end (10^4 nm)", 1000000, -1, [](int v) { return XYZFall(v, false); }},
        {"TageslichtXYZ", "end (10^4 nm)", 1000000, -1, [](int v) { return XYZFall(v, true); }},
        {"FarbtemperaturPlanckX", "end (10^4 nm)", 1000000, -1, FarbtemperaturFall},
        {"FarbtemperaturPlanckWinkel", "end (nm)", 50000, -1,
         [](int bis) {
             FarbTripelVektor cmf(3);
             double T = 1234;
             return FarbtemperaturPlanckWinkel(T, 0, bis, 1.0, cmf, CIE_XYZ(1, 0, 0));
         }},
        {"ErzeugeTageslichtSpektrum", "end (nm)", 700000000, -1, FassadeSpektrumFall},
        {"PlanckXYZ", "start (nm) = 10^300, step 1", 1, 0,
         [](int schritt) {
             // The step is lost in the start: the walk must still end.
             FarbTripelVektor cmf(3);
             FarbTripel out;
             return PlanckXYZ(5000, 1e300, 1e300, schritt, cmf, out);
         }},
    };
    return faelle;
}

class HostileNumbers : public ::testing::TestWithParam<std::size_t> {};

TEST_P(HostileNumbers, RefusedOrCappedBeforeAnyWork)
{
    const Fall& f = Faelle()[GetParam()];
    SCOPED_TRACE(std::string(f.operation) + ", " + f.setting + " = " + std::to_string(f.value));
    EXPECT_EQ(f.run(int(f.value)), f.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, HostileNumbers, ::testing::Range(std::size_t(0), Faelle().size()));

} // namespace
