// The full-resolution development pipelines E002, E010 (alternative run,
// whole frame), C001, C009 and D001 from a 4096 x 4096 mosaic of the
// synthetic colour scene to 8-bit RGB at 1 and 8 threads (their passes run
// in bands inside). MPix/s counts 10^6 mosaic samples per second of wall
// time; "same" is 1 when the output equals the one-thread output.

#include "BenchmarkFrame.h"
#include "BMBildEntwicklungC000.h"
#include "BMBildEntwicklungD000.h"
#include "BMBildEntwicklungE000.h"
#include "DaempfungsLut000.h"
#include "SchaerfeFilter000.h"
#include "SyntheticFrames.h"
#include "WurzelLuts000.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace {

// Runs five pipelines on one shared scene and reports speed, equality with the one-thread output,
// and closeness to the scene. CdeWelt, built once, holds the mosaic, the settings and the work
// planes; each pipeline function makes a fresh pipeline, sets parameters and then images, and
// develops into the caller's RGB buffer. Messen calls that function once on one thread for the
// reference hash, then in the timed loop on the requested thread count. Set-up is therefore part
// of the measured time, and because the work planes are shared, two pipelines must not run at
// once.
struct CdeWelt {
    fixtures::ColourScene scene = fixtures::MakeColourScene(kSide, kSide);
    // Must stay below scene: members are initialised in declaration order, and the mosaic is made
    // from the scene.
    std::vector<uint16_t> mosaik = fixtures::BayerMosaic(scene, 0);
    std::vector<uint16_t> lut16, gruen, ebene[3];
    C3I2Matrizen ebenen;
    CI2Matrix gruenBild{kSide, kSide, nullptr};
    int ints[6] = {0, 0x3fff, 0, 1, 0, 0};
    // Three ones followed by the 3 x 3 identity. Messen scores the output against the scene
    // itself, so a colour correction put here would count as error.
    double doubles[12] = {1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    CdeWelt()
    {
        for (int i = 0; i <= 0x3fff; ++i)
            lut16.push_back(uint16_t(i));
        gruen.assign(mosaik.size(), 0);
        gruenBild.data = gruen.data();
        for (int k = 0; k < 3; ++k) {
            ebene[k].assign(mosaik.size(), 0);
            ebenen.planes[k] = ebene[k].data();
        }
        ebenen.rows = ebenen.columns = kSide;
    }
    // Returns a new set of pointers on each call, but to the same buffers of this object.
    BildEntwicklungBilder Bilder()
    {
        BildEntwicklungBilder b;
        b.arbeitsbild = &gruenBild;
        b.ebenen = &ebenen;
        b.lut16 = lut16.data();
        return b;
    }
};

CdeWelt& CdeDieWelt()
{
    static CdeWelt w;
    return w;
}

struct Aus {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(std::size_t(kSide) * kSide * 3);
    C3I1Matrix m;
    Aus()
    {
        m.rows = m.columns = kSide;
        m.data = bytes.data();
    }
    uint64_t Hash() const
    {
        uint64_t h = 1469598103934665603ULL;
        for (uint8_t b : bytes)
            h = (h ^ b) * 1099511628211ULL;
        return h;
    }
};

using CdeLauf = std::function<int(CI2Matrix&, C3I1Matrix&)>;

void Messen(benchmark::State& state, const CdeLauf& lauf)
{
    CdeWelt& w = CdeDieWelt();
    CI2Matrix m{kSide, kSide, w.mosaik.data()};
    Aus aus;
    omp_set_num_threads(1);
    lauf(m, aus.m);
    // Taken before the loop, which overwrites the same buffer; keeping a hash spares a second
    // frame of 48 MiB at full size.
    const uint64_t referenz = aus.Hash();
    omp_set_num_threads(int(state.range(0)));
    for (auto _ : state)
        if (lauf(m, aus.m) != 0)
            state.SkipWithError("the pipeline refused the frame");
    // The library multiplies by the iterations and divides by the wall time: at a side of 4096, 10
    // iterations in 0.5 s give 16.777 * 10 / 0.5, about 336 MPix/s.
    state.counters["MPix/s"] =
        benchmark::Counter(double(kSide) * double(kSide) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    // This and the PSNR below judge what the last iteration left in the buffer, outside the timed
    // part.
    state.counters["same"] = aus.Hash() == referenz ? 1 : 0;
    state.counters["PSNR"] = fixtures::Psnr8(w.scene, aus.bytes.data(), 6, 8);
}

int E002(CI2Matrix& m, C3I1Matrix& a)
{
    CdeWelt& w = CdeDieWelt();
    BMBildEntwicklungE002 p;
    BildEntwicklungBilder b = w.Bilder();
    if (p.SetParameter(w.ints, w.doubles) != 0 || p.SetBilder(&b) != 0)
        return 1;
    return p.Entwicklung(&m, &a);
}

int E010(CI2Matrix& m, C3I1Matrix& a)
{
    CdeWelt& w = CdeDieWelt();
    BMBildEntwicklungE010 p;
    BildEntwicklungBilder b = w.Bilder();
    if (p.SetParameter(w.ints, w.doubles) != 0 || p.SetBilder(&b) != 0)
        return 1;
    return p.EntwicklungAlternativ(&m, &a);
}

int C001(CI2Matrix& m, C3I1Matrix& a)
{
    CdeWelt& w = CdeDieWelt();
    BMBildEntwicklungC001 p;
    BildEntwicklungBilder b = w.Bilder();
    if (p.SetParameter(w.ints, w.doubles) != 0 || p.SetBilder(&b) != 0)
        return 1;
    return p.Entwicklung(&m, &a);
}

int C009(CI2Matrix& m, C3I1Matrix& a)
{
    CdeWelt& w = CdeDieWelt();
    BMBildEntwicklungC009 p;
    BildEntwicklungBilder b = w.Bilder();
    if (p.SetParameter(w.ints, w.doubles) != 0 || p.SetBilder(&b) != 0)
        return 1;
    SchaerfeFilterPrm s;
    s.Verstaerkung_Zaehler = 1;
    s.Entsaettigung_Zaehler = 1;
    DaempfungsLut000 d;
    WurzelLuts000 r;
    // SetSchaerfeParameter reports success with 1, the other setters with 0, so the first test
    // must not be changed to match the rest.
    if (p.SetSchaerfeParameter(&s) != 1 || p.SetDaempfungsLut(&d) != 0 || p.SetWurzelLuts(&r) != 0)
        return 1;
    return p.Entwicklung(&m, &a);
}

int D001(CI2Matrix& m, C3I1Matrix& a)
{
    CdeWelt& w = CdeDieWelt();
    BMBildEntwicklungD001 p;
    BildEntwicklungBilder b = w.Bilder();
    if (p.SetParameter(w.ints, w.doubles) != 0 || p.SetBilder(&b) != 0)
        return 1;
    // Runs in every call, after the set-up and before Entwicklung, so its time counts too. Its own
    // code is passed on; Messen treats any non-zero value as a refusal.
    if (const int code = p.Lut8Berechnung())
        return code;
    return p.Entwicklung(&m, &a);
}

} // namespace

// The functions E002 to D001 above are what gets run; the long name is only the label in the
// report.
BENCHMARK_CAPTURE(Messen, BMBildEntwicklungE002, CdeLauf(E002))->Arg(1)->Arg(8)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Messen, BMBildEntwicklungE010_alternativ, CdeLauf(E010))->Arg(1)->Arg(8)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Messen, BMBildEntwicklungC001, CdeLauf(C001))->Arg(1)->Arg(8)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Messen, BMBildEntwicklungC009, CdeLauf(C009))->Arg(1)->Arg(8)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Messen, BMBildEntwicklungD001, CdeLauf(D001))->Arg(1)->Arg(8)->ArgName("threads")->Unit(benchmark::kMillisecond)->UseRealTime();
