// Demosaicing stages at every worker-set count and in both parallel modes:
// the band forms give the serial form's answer and bytes, and an answer of 0
// leaves no output sample unwritten. The outputs start with a canary.

#include "StufenTestHilfe.h"

#include "BandSplit.h"
#include "RalixInterpolationsInterface1.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

namespace {

using namespace stufentest;
using BE = BildEntwicklungInterface1;

constexpr uint16_t kKanarie16 = 0xBEEF;

struct Lauf {
    int wert = 0;
    std::vector<uint16_t> planes[3];
    std::vector<uint8_t> rgb8;
};

// One stage run on a fresh frame whose outputs hold the canary (the 8-bit
// output canary8).
Lauf Entwickeln(int sets, int modus, int R, int C, int ausR, int ausC, int phase, uint8_t kanarie8,
                const std::function<int(BE&)>& stufe)
{
    Welt w(R, C, ausR, ausC, phase);
    for (auto& p : w.aus.p)
        std::fill(p.begin(), p.end(), kKanarie16);
    std::fill(w.rgb8.bytes.begin(), w.rgb8.bytes.end(), kanarie8);
    BE& be = Fassade(sets, modus);
    w.Einsetzen(be, phase);
    Lauf l;
    l.wert = stufe(be);
    for (int k = 0; k < 3; ++k)
        l.planes[k] = w.aus.p[k];
    l.rgb8 = w.rgb8.bytes;
    return l;
}

int Kanarien(const Lauf& l)
{
    int n = 0;
    for (const auto& p : l.planes)
        n += int(std::count(p.begin(), p.end(), kKanarie16));
    return n;
}

struct Frame {
    int R, C, ausR, ausC, phase;
};

// The stage on the frame at 1 to 32 sets in both modes against one serial
// set. Planes are checked against their canary; the serial 8-bit output runs
// twice, with canaries 0x00 and 0xFF, so that a sample it leaves unwritten
// differs, and the band runs must give its bytes over a third canary.
//
// Set counts that give the same bands give the same run: only the first set
// count of each band layout (schicht: the split the band test chooses) runs.
void WieEinSet(const Frame& f, bool achtBit, const std::function<int(BE&)>& stufe,
               const std::function<int(int sets)>& schicht)
{
    // Two threads: the bands of the OpenMP mode still run side by side, and
    // the interpolation's own loops do not wait on idle cores.
    Threads zwei(2);
    const Lauf ref = Entwickeln(1, 0, f.R, f.C, f.ausR, f.ausC, f.phase, 0x00, stufe);
    if (ref.wert == 0) {
        if (achtBit)
            EXPECT_TRUE(ref.rgb8 == Entwickeln(1, 0, f.R, f.C, f.ausR, f.ausC, f.phase, 0xFF, stufe).rgb8)
                << "serial 8-bit output not written everywhere";
        else
            EXPECT_EQ(Kanarien(ref), 0) << "serial output samples not written";
    }
    for (int modus : {0, 1}) {
        std::set<int> gesehen;
        for (int sets = 2; sets <= BE::kMaxSets; ++sets) {
            if (!gesehen.insert(schicht(sets)).second)
                continue;
            SCOPED_TRACE(testing::Message() << sets << " sets, mode " << modus);
            const Lauf l = Entwickeln(sets, modus, f.R, f.C, f.ausR, f.ausC, f.phase, 0x5A, stufe);
            ASSERT_EQ(l.wert, ref.wert);
            for (int k = 0; k < 3; ++k)
                ASSERT_TRUE(l.planes[k] == ref.planes[k]) << "plane " << k << ", " << Kanarien(l) << " canaries";
            if (achtBit) {
                ASSERT_TRUE(l.rgb8 == ref.rgb8) << "8-bit output";
            }
        }
    }
}

struct Riva {
    int f;
    int zeilenFaktor;  // output rows per mosaic row
    int zelle;         // mosaic columns per output cell
    bool acht;
    int spalten;       // mosaic columns enough for the variant, and few: the split depends on the rows only
};

const Riva kRiva[] = {{20, 1, 4, false, 96}, {21, 2, 4, false, 96}, {23, 1, 2, false, 48}, {24, 2, 2, false, 48},
                      {25, 1, 8, false, 128}, {26, 2, 8, false, 128}, {90, 1, 6, false, 96}, {91, 2, 6, false, 96},
                      {58, 1, 2, true, 48},   {59, 2, 2, true, 48}};

// The output size the facade's size rules give for a mosaic of R x C in
// phase p: the rows the size test wants, the columns of ZielGroesse.
Frame RivaFrame(const Riva& v, int R, int C, int phase)
{
    const int pc = phase & 1;
    int ausC = 0;
    switch (v.f) {
    case 23:
    case 58: ausC = (C - pc + 1) / 2; break;
    default: ausC = v.zeilenFaktor * ((C - pc) / v.zelle); break;
    }
    return {R, C, v.zeilenFaktor * R, ausC, phase};
}

std::function<int(BE&)> RivaStufe(const Riva& v, int a)
{
    return [v, a](BE& be) {
        if (be.AnzahlSets < 2)
            return v.acht ? be.ProcessingBM_RGB_I2_RivaverezFast2(v.f, a) : be.ProcessingBM_RGB_I2_Rivaverez(v.f, a);
        return v.acht ? be.ProcessingBM_RGB_I2_RivaverezFast2Parallel(v.f, a)
                      : be.ProcessingBM_RGB_I2_RivaverezParallel(v.f, a);
    };
}

constexpr int kRivaAlgorithmus = 3009;

void RivaWieEinSet(const Riva& v, int R, int C, int phase)
{
    const int r = Fassade(1, 0).Interpolation->AlgorithmusRand(kRivaAlgorithmus);
    WieEinSet(RivaFrame(v, R, C, phase), v.acht, RivaStufe(v, kRivaAlgorithmus),
              [&](int sets) { return BandSplit::Count(R, sets, r, true); });
}

// With an odd band count the last band kept the open end of the image and
// could be left with one own row pair and its margin, too few for the
// variant's border: that band answered 3 and wrote nothing.
TEST(DemosaikBaender, RivaVerezLastBandIsNeverTooShort)
{
    for (const Riva& v : kRiva) {
        for (int R : {128, 200}) {
            SCOPED_TRACE(testing::Message() << "function " << v.f << ", " << R << " rows");
            RivaWieEinSet(v, R, v.spalten, 0);
        }
    }
}

// In a phase other than 0 the variants start on the first red row and
// column, and their whole cells end before the output's last columns or
// rows: those samples kept the caller's values (serial) or a scratch image's
// old bytes (bands).
TEST(DemosaikBaender, RivaVerezWritesEveryOutputSampleInEveryPhase)
{
    for (const Riva& v : kRiva) {
        for (int phase : {1, 2, 3}) {
            SCOPED_TRACE(testing::Message() << "function " << v.f << ", phase " << phase);
            RivaWieEinSet(v, 64, v.spalten, phase);
        }
    }
    // Output columns beyond the last whole cell also in phase 0.
    for (const Riva& v : {kRiva[4], kRiva[6]}) {
        SCOPED_TRACE(testing::Message() << "function " << v.f << ", 8 more columns");
        RivaWieEinSet(v, 64, v.spalten + 8, 0);
    }
}

// Under a border word other than the default the variants mirror, zero or
// strip the region's sides, and the rows they do so at a band's inner edge
// reached into the band's own rows on frames other than those the earlier
// test rows drew: the bands' halo follows what the variant computes and reads
// at its sides for the word and phase.
TEST(DemosaikBaender, RivaVerezBandsUnderEveryBorderWordGiveTheFramesBytes)
{
    const struct {
        const char* name;
        int f, a, word, R, C, phase;
    } faelle[] = {
        {"21/3008, word 2, 112 x 50", 21, 3008, 2, 112, 50, 0},
        {"24/3008, word 4, 112 x 50", 24, 3008, 4, 112, 50, 0},
        {"20/3002, word 257, 104 x 122, phase 3", 20, 3002, 257, 104, 122, 3},
        {"23/3002, 56 rows, phase 2", 23, 3002, 1, 56, 48, 2},
        {"23/3003, 96 rows, phase 3", 23, 3003, 1, 96, 48, 3},
        {"23/3004, 104 rows, phase 2", 23, 3004, 1, 104, 48, 2},
        {"23/3014, 112 rows, phase 3", 23, 3014, 1, 112, 48, 3},
        {"58/3002, word 1, 56 rows", 58, 3002, 1, 56, 48, 0},
        {"58/3002, word 7, 70 rows", 58, 3002, 7, 70, 48, 0},
        {"91/3019, word 0, 90 rows, phase 1", 91, 3019, 0, 90, 96, 1},
        {"26/3013, word 64, 58 rows, phase 2", 26, 3013, 64, 58, 128, 2},
        {"59/3016, word 24, 46 rows, phase 3", 59, 3016, 24, 46, 48, 3},
    };
    for (const auto& c : faelle) {
        SCOPED_TRACE(c.name);
        const Riva& v = *std::find_if(std::begin(kRiva), std::end(kRiva), [&](const Riva& x) { return x.f == c.f; });
        const auto stufe = RivaStufe(v, c.a);
        WieEinSet(
            RivaFrame(v, c.R, c.C, c.phase), v.acht,
            [&](BE& be) {
                int iw[64] = {};
                double dw[64] = {};
                be.Interpolation->HolePrmWerte(3001, iw, dw);
                iw[0] = c.word;
                EXPECT_EQ(0, be.SetzeFktPrmWerte(c.f, 0, iw, dw));
                return stufe(be);
            },
            // Every split up to 8 sets and two beyond: the halo does not
            // depend on the count, the layouts past 8 repeat theirs.
            [](int sets) { return sets <= 8 || sets == 16 || sets == 32 ? sets : 2; });
    }
}

// A mosaic too narrow for the general demosaicing's border: the serial form
// answers 3 with the mosaic in every plane; the bands each failed in the
// interpolation, 4 apiece, and left their scratch rows in the planes.
TEST(DemosaikBaender, GeneralDemosaicingTooNarrowAnswersAsTheSerialForm)
{
    const int a = 2133;
    const int r = Fassade(1, 0).Interpolation->AlgorithmusRand(a);
    const struct {
        int R, C, wert;
    } faelle[] = {{128, 40, 3}, {128, 48, 3}, {4, 200, 3}, {128, 2 * r + 4, 0}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(testing::Message() << f.R << " x " << f.C << ", border " << r);
        const Frame frame{f.R, f.C, f.R, f.C, 0};
        WieEinSet(
            frame, false,
            [&](BE& be) {
                return be.AnzahlSets < 2 ? be.ProcessingBM_RGB_I2_Interpolation(a)
                                         : be.ProcessingBM_RGB_I2_InterpolationParallel(a);
            },
            [&](int sets) { return BandSplit::Count(f.R, sets, r); });
        Welt w(f.R, f.C);
        BE& be = Fassade(1, 0);
        w.Einsetzen(be);
        EXPECT_EQ(be.ProcessingBM_RGB_I2_Interpolation(a), f.wert);
    }
}

// The one-pass pipelines into 16-bit planes developed frames below their
// border and answered 0 with whatever the pipeline made of them; the 8-bit
// ones answer 3 with a black output, and so do they now. The band forms of
// all four developed a frame too narrow band by band.
TEST(DemosaikBaender, OnePassBelowTheBorderAnswers3WithABlackOutput)
{
    for (int arg : {0, 6}) {
        const int x = 21002 + arg;
        const int r = Fassade(1, 0).Interpolation->BildEntwicklungRand(x);
        for (int f : {36, 98, 37, 97}) {
            const bool achtBit = f == 37 || f == 97;
            const auto stufe = [&](BE& be) {
                const bool seriell = be.AnzahlSets < 2;
                switch (f) {
                case 36: return seriell ? be.ProcessingBM_RGB_I2_InterpolationFast(arg)
                                        : be.ProcessingBM_RGB_I2_InterpolationFastParallel(arg);
                case 98: return seriell ? be.ProcessingBM_RGB_I2_InterpolationFastOhneRand(arg)
                                        : be.ProcessingBM_RGB_I2_InterpolationFastOhneRandParallel(arg);
                case 37: return seriell ? be.ProcessingBM_RGB_I2_InterpolationFast2(arg)
                                        : be.ProcessingBM_RGB_I2_InterpolationFast2Parallel(arg);
                default: return seriell ? be.ProcessingBM_RGB_I2_InterpolationFast2OhneRand(arg)
                                        : be.ProcessingBM_RGB_I2_InterpolationFast2OhneRandParallel(arg);
                }
            };
            for (const auto& groesse : {std::pair{2, 2}, std::pair{2 * r + 2, 64}, std::pair{64, 2 * r + 2}}) {
                const int R = groesse.first, C = groesse.second;  // captured below
                SCOPED_TRACE(testing::Message() << "function " << f << ", pipeline " << x << ", " << R << " x " << C);
                WieEinSet({R, C, R, C, 0}, achtBit, stufe, [&, zeilen = R](int sets) { return BandSplit::Count(zeilen, sets, r); });
                const Lauf l = Entwickeln(1, 0, R, C, R, C, 0, 0x5A, stufe);
                EXPECT_EQ(l.wert, 3);
                if (achtBit) {
                    EXPECT_EQ(std::count(l.rgb8.begin(), l.rgb8.end(), 0), std::ptrdiff_t(l.rgb8.size()));
                } else {
                    for (const auto& p : l.planes)
                        EXPECT_EQ(std::count(p.begin(), p.end(), 0), std::ptrdiff_t(p.size()));
                }
            }
        }
    }
}

}  // namespace
