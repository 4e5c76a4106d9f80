// The ICC facade's TransformiereBild through a chain of two RGB matrix/curve
// profiles (sRGB in, a gamma-1.8 RGB of other primaries out) on three
// 16-MPix 14-bit planes, in place, at 1 and 8 threads. MPix/s counts 10^6
// pixels per second of wall time. The profiles are made with Little CMS,
// the engine behind the facade; a build without it leaves this out.

#ifdef PC2_HAVE_LCMS2

#include "BenchmarkFrame.h"
#include "BenchmarkRun.h"
#include "ICCProfileFarbtransformationsInterface1.h"
#include "SyntheticFrames.h"

#include <benchmark/benchmark.h>
#include <lcms2.h>

#include <cstdint>
#include <vector>

namespace {

std::vector<uint8_t> Speichern(cmsHPROFILE p)
{
    cmsUInt32Number n = 0;
    std::vector<uint8_t> bytes;
    if (p && cmsSaveProfileToMem(p, nullptr, &n) && n > 0) {
        bytes.resize(n);
        if (!cmsSaveProfileToMem(p, bytes.data(), &n))
            bytes.clear();
    }
    if (p)
        cmsCloseProfile(p);
    return bytes;
}

std::vector<uint8_t> Ausgabeprofil()
{
    const cmsCIExyY weiss = {0.3127, 0.3290, 1.0};
    const cmsCIExyYTRIPLE primaer = {{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}};
    cmsToneCurve* kurve = cmsBuildGamma(nullptr, 1.8);
    cmsToneCurve* kurven[3] = {kurve, kurve, kurve};
    cmsHPROFILE p = cmsCreateRGBProfile(&weiss, &primaer, kurven);
    cmsFreeToneCurve(kurve);
    return Speichern(p);
}

void TransformiereBild(benchmark::State& state)
{
    const std::vector<uint8_t> ein = Speichern(cmsCreate_sRGBProfile());
    const std::vector<uint8_t> aus = Ausgabeprofil();
    ICCProfileFarbtransformationsInterface1 f;
    if (ein.empty() || aus.empty() || f.ProfilAusSpeicher(ein.data(), uint32_t(ein.size()), 1, 0, 0, false) != 0 ||
        f.ProfilAusSpeicher(aus.data(), uint32_t(aus.size()), 1, 0, 0, false) != 0 || f.Beginnen() != 0) {
        state.SkipWithError("no transform from the two profiles");
        return;
    }
    const fixtures::ColourScene szene = fixtures::MakeColourScene(kSide, kSide);
    std::vector<uint16_t> p[3];
    CI2Matrix m[3];
    auto zuruecksetzen = [&] {
        for (int k = 0; k < 3; ++k) {
            p[k] = szene.planes[k];
            m[k] = CI2Matrix{kSide, kSide, p[k].data()};
        }
    };
    zuruecksetzen();
    TimeSameBytes(
        state, double(kSide) * kSide, [&] { return f.TransformiereBild(&m[0], &m[1], &m[2], 16383); },
        [&] { return BenchmarkHash().Add(p[0]).Add(p[1]).Add(p[2]).Value(); }, zuruecksetzen);
}

} // namespace

BENCHMARK(TransformiereBild)->Arg(1)->Arg(8)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();

#endif
