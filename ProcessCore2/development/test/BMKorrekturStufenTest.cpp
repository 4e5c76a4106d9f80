/*
 * Runs single correction stages on small raw mosaics by calling the facade's stage methods
 * directly instead of going through its image entry points. A test points BmI2Ein at a view of its
 * image, sets the switches in BildInOutInt and BildKorrekturInt, calls the stage with -1 and
 * checks the samples, which the stage changes in place. Where no simple expected values exist, the
 * same correction runs on separate algorithm objects with equal settings and both results are
 * compared. The tests using Facade(1) share its state, so they put back switches that would affect
 * others; the allocation and defect tests build their own facade.
 */
#include "BildAlgorithmenInterface1.h"
#include "BildEntwicklungInterface1.h"
#include "EntwicklungsSpeicher.h"
#include "RalixInterpolationsInterface1.h"
#include "StufenTestHilfe.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using stufentest::Facade;
using BE = BildEntwicklungInterface1;

// Returns the first two integers of block 503, where the correction stages leave the offset they
// worked with.
std::vector<int> Block503(BE& be)
{
    int iw[RalixInterpolationsInterface1::kMaxInt] = {};
    double dw[RalixInterpolationsInterface1::kMaxDouble] = {};
    be.Interpolation->HolePrmWerte(503, iw, dw);
    return {iw[0], iw[1]};
}

void Block503Setzen(BE& be, int a, int b)
{
    int iw[RalixInterpolationsInterface1::kMaxInt] = {};
    double dw[RalixInterpolationsInterface1::kMaxDouble] = {};
    // The current block is read first because the write below hands over both complete arrays;
    // without it the remaining values would be set to zero.
    be.Interpolation->HolePrmWerte(503, iw, dw);
    iw[0] = a;
    iw[1] = b;
    be.Interpolation->SetzePrmWerte(503, iw, dw);
}

// A flat mosaic with a few lone bright pixels (which the blinking-pixel
// correction goes for) and dark ones (which the outlier medians go for).
testsupport::Image MitSpitzen()
{
    // The arguments are fixed, so repeated calls give identical mosaics; the tests rely on this
    // when they build input and expectation separately.
    testsupport::Image b = testsupport::Noisy(24, 24, 800, 20, 9);
    testsupport::Plant(b, {{6, 6, 4000}, {11, 14, 4000}, {17, 9, 3900}, {8, 16, 100}, {15, 5, 90}});
    return b;
}

// Thresholds at which the corrections act on MitSpitzen: block 251's
// neighbour-median settings, and the outlier threshold of block 2100 in
// thousandths of the maximum.
void Scharf(RalixInterpolationsInterface1& ip, BildAlgorithmenInterface1& alg)
{
    int iw[RalixInterpolationsInterface1::kMaxInt] = {};
    double dw[RalixInterpolationsInterface1::kMaxDouble] = {};
    ip.HolePrmWerte(251, iw, dw);
    iw[16] = 2;
    iw[17] = 6;
    dw[1] = 0.5;
    dw[2] = 0.5;
    ip.SetzePrmWerte(251, iw, dw);
    int ai[40] = {};
    double ad[40] = {};
    alg.HolePrmWerte(2100, ai, ad);
    // One thousandth of the maximum is a very low threshold, about 16 for a maximum of 16383, so
    // the planted dark pixels clearly exceed it.
    ai[1] = 1;
    EXPECT_EQ(0, alg.SetzePrmWerte(2100, ai, ad));
}

TEST(BMKorrekturStufen, OffsetClampsAtZeroAndClearsTheBlackLevel)
{
    BE& be = Facade(1);
    testsupport::Image b(1, 4);
    b.samples = {50, 64, 100, 4095};
    CI2Matrix m = b.view();
    be.BmI2Ein = &m;
    // With a black level of 64, 50 would become -14 and is held at 0, 64 gives 0, 100 gives 36 and
    // 4095 gives 4031.
    be.BildInOutInt[0] = 64;
    EXPECT_EQ(0, be.BMOffsetKorrektur(-1));
    EXPECT_EQ((std::vector<uint16_t>{0, 0, 36, 4031}), b.samples);
    EXPECT_EQ(0, be.BildInOutInt[0]);
    // The first run has zeroed the black level, so a second run subtracts nothing; otherwise 36
    // would fall to 0.
    EXPECT_EQ(0, be.BMOffsetKorrektur(-1));
    EXPECT_EQ((std::vector<uint16_t>{0, 0, 36, 4031}), b.samples);
}

// The raw-mosaic table: samples above S read entry S; the description takes
// the table over only when int 11 says the table changes it.
TEST(BMKorrekturStufen, TableLooksSamplesAboveTheLastIndexUpThere)
{
    for (int beschreibt : {0, 1}) {
        BE& be = Facade(1);
        be.BildKorrekturInt[2] = 1000;
        be.BildKorrekturInt[11] = beschreibt;
        be.BildInOutInt[2] = 1000;
        testsupport::Image b(1, 4);
        // The table ends at index 1000, so 3000 lies beyond it and must read the same entry as
        // 1000.
        b.samples = {0, 10, 1000, 3000};
        CI2Matrix m = b.view();
        be.BmI2Ein = &m;
        ASSERT_EQ(0, be.BMLutTransformation(-1));
        ASSERT_EQ(1000, be.Luts.Lut2Groesse);
        const uint16_t* T = be.Luts.BmLut.get();
        ASSERT_NE(nullptr, T);
        // The expectation is read from the table itself, so the test checks the lookup and not the
        // shape of the curve.
        EXPECT_EQ((std::vector<uint16_t>{T[0], T[10], T[1000], T[1000]}), b.samples);
        EXPECT_EQ(beschreibt ? T[1000] : 1000, be.BildInOutInt[2]);
        // The facade is shared, so the switch is cleared for the tests that follow.
        be.BildKorrekturInt[11] = 0;
    }
}

TEST(BMKorrekturStufen, TableThatCannotBeBuiltLeavesTheMosaic)
{
    // A fresh facade has no table from an earlier run, so the stage has to allocate one and meets
    // the failing allocator.
    std::unique_ptr<BE> be(ErzeugeBildEntwicklungInterface1(0));
    be->BildKorrekturInt[2] = 3000;
    testsupport::Image b(4, 4, 900);
    CI2Matrix m = b.view();
    be->BmI2Ein = &m;
    const EntwicklungAllokierer alt = SetzeEntwicklungAllokierer([](std::size_t) -> void* { return nullptr; });
    const int r = be->BMLutTransformation(-1);
    // The allocator is a global setting; it is restored before the checks so that nothing after
    // the call runs with the failing one.
    SetzeEntwicklungAllokierer(alt);
    EXPECT_EQ(6, r);
    EXPECT_EQ(std::vector<uint16_t>(16, 900), b.samples);
}

// The ISO switches: a negative threshold or an ISO below it only logs the
// skip (entry number 2); otherwise the correction runs as a direct call
// would. The blinking-pixel correction applies no sensor offset.
TEST(BMKorrekturStufen, IsoThresholdsSwitchBlinkingPixelAndMedianCorrections)
{
    // The pair 0/0 and the pair 100/100 show that an ISO equal to the threshold already switches
    // the correction on.
    const struct {
        int schwelle, iso;
        bool laeuft;
    } faelle[] = {{-1, 100, false}, {200, 100, false}, {0, 0, true}, {100, 100, true}};
    // A stage, the index of its threshold in BildKorrekturInt, and the label it logs when skipped.
    // Both median stages read index 24.
    const struct {
        int (BE::*stufe)(int);
        int korrektur;
        const char* skip;
    } stufen[] = {{&BE::BMBlinkerKorrektur, 15, "BlinkerDummy"},
                  {&BE::I2ImxMedianFilter, 24, "IMXMedian"},
                  {&BE::BMImxMedianFilter, 24, "BM IMXMedian"}};
    for (const auto& s : stufen)
        for (const auto& f : faelle) {
            SCOPED_TRACE(std::string(s.skip) + ", threshold " + std::to_string(f.schwelle) + ", ISO " +
                         std::to_string(f.iso));
            BE& be = Facade(1);
            // Both thresholds are switched off first, so a value left by the previous case cannot
            // play a part.
            be.BildKorrekturInt[15] = -1;
            be.BildKorrekturInt[24] = -1;
            be.BildKorrekturInt[s.korrektur] = f.schwelle;
            be.BildInOutInt[4] = f.iso;
            // 7 and 9 are markers: the blinking-pixel stage must replace them with 0 and 0, which
            // is checked after the run.
            Block503Setzen(be, 7, 9);
            Scharf(*be.Interpolation, *be.BildAlgorithmen);
            testsupport::Image b = MitSpitzen(), erwartet = MitSpitzen(), aus(24, 24);
            CI2Matrix m = b.view();
            be.BmI2Ein = &m;
            ASSERT_EQ(0, (be.*s.stufe)(-1));
            EXPECT_EQ(f.laeuft ? 0 : 1, stufentest::Anzahl(*be.Zeitprotokoll, s.skip));
            if (!f.laeuft) {
                ASSERT_EQ(1, be.Zeitprotokoll->Size());
                EXPECT_EQ(2, be.Zeitprotokoll->id[0]);
                EXPECT_EQ(erwartet.samples, b.samples);
                continue;
            }
            // The output starts as a copy of the input, so pixels the reference call does not
            // write still compare equal.
            aus = erwartet;
            CI2Matrix e = erwartet.view(), a = aus.view();
            std::unique_ptr<RalixInterpolationsInterface1> ip(ErzeugeRalixInterpolationsInterface1(16383));
            BildAlgorithmenInterface1 alg;
            Scharf(*ip, alg);
            int gw = 0;
            // The reference object needs the facade's maximum, because its outlier threshold is
            // relative to it.
            EXPECT_EQ(0, be.BildAlgorithmen->GetGwMax(&gw));
            alg.SetGwMax(gw);
            if (s.korrektur == 15) {
                EXPECT_EQ((std::vector<int>{0, 0}), Block503(be));
                // This reference call writes its result to a second image, while the median calls
                // below work in place; hence the different images compared.
                EXPECT_EQ(0, ip->BlinkerSucheUndKorrektur(-1, &e, &a));
                EXPECT_EQ(aus.samples, b.samples);
            } else {
                if (s.stufe == &BE::I2ImxMedianFilter)
                    alg.AusreisserKorrekturZeilen(&e, -1);
                else
                    alg.AusreisserKorrekturBM(&e, -1);
                EXPECT_EQ(erwartet.samples, b.samples);
            }
            // Guards against an empty success: if neither run changed anything, the comparisons
            // above would pass as well.
            EXPECT_NE(MitSpitzen().samples, b.samples);
        }
    Facade(1).BildKorrekturInt[15] = -1;
    Facade(1).BildKorrekturInt[24] = -1;
}

}  // namespace

namespace {

// A 64 x 64 raw frame with one hot pixel, and a facade whose defect list
// names it.
struct DefektFall {
    // The facade holds a pointer to sicht, which in turn points into bild, so an object of this
    // type must stay where it was built.
    std::unique_ptr<BE> be{ErzeugeBildEntwicklungInterface1(0)};
    CBlemishPixel2 vorlage{100};
    testsupport::Image bild = testsupport::Noisy(64, 64, 800, 10, 4);
    CI2Matrix sicht;

    DefektFall()
    {
        be->BildInOutInt[8] = 1;
        be->BildInOutInt[2] = 16383;
        vorlage.rows = vorlage.columns = 64;
        vorlage.points.Anhaengen(Punktdefekt{30, 30});
        vorlage.pointCount = 1;
        bild.at(30, 30) = 9000;
        sicht = bild.view();
        be->BmI2Ein = &sicht;
        Block503Setzen(*be, 7, 9);
    }
};

// Stands in for an interpolation whose defect correction fails with 2, so the stage's own error
// code can be told apart from it.
struct Versagend : RalixInterpolationsInterface1 {
    int BlemishKorrigieren(int, CI2Matrix*, CBlemishPixel2*) override { return 2; }
};

}  // namespace

// The adapted list is corrected at the region's offset (block 503); without
// a list nothing happens.
TEST(BMKorrekturStufen, DefectsOfTheAdaptedListAreCorrectedAtTheRegionOffset)
{
    DefektFall ohne;
    // Also the reference for the second case, whose image is built from the same arguments.
    const std::vector<uint16_t> vorher = ohne.bild.samples;
    EXPECT_EQ(0, ohne.be->BMBlemishKorrektur(-1));
    EXPECT_EQ(vorher, ohne.bild.samples);
    EXPECT_EQ((std::vector<int>{7, 9}), Block503(*ohne.be));

    DefektFall mit;
    ASSERT_EQ(0, mit.be->SetzeDefektVorlage(&mit.vorlage));
    mit.be->BildInOutInt[6] = 0;
    mit.be->BildInOutInt[7] = 0;
    EXPECT_EQ(0, mit.be->BMBlemishKorrektur(-1));
    EXPECT_TRUE(mit.be->DefektListeBereit);
    EXPECT_EQ((std::vector<int>{0, 0}), Block503(*mit.be));
    // The planted 9000 must come down to the level of its surroundings near 800, while a sample
    // away from the defect keeps its value.
    EXPECT_LT(mit.bild.at(30, 30), 1000);
    EXPECT_EQ(vorher[10], mit.bild.samples[10]);
    EXPECT_EQ(1, stufentest::Anzahl(*mit.be->Zeitprotokoll, "Start"));

    // A non-zero region offset must reach block 503 unchanged and replace the markers 7 and 9.
    DefektFall versetzt;
    ASSERT_EQ(0, versetzt.be->SetzeDefektVorlage(&versetzt.vorlage));
    versetzt.be->BildInOutInt[6] = 3;
    versetzt.be->BildInOutInt[7] = 4;
    EXPECT_EQ(0, versetzt.be->BMBlemishKorrektur(-1));
    EXPECT_EQ((std::vector<int>{3, 4}), Block503(*versetzt.be));
}

TEST(BMKorrekturStufen, FailedDefectCorrectionReportsFour)
{
    DefektFall f;
    ASSERT_EQ(0, f.be->SetzeDefektVorlage(&f.vorlage));
    f.be->Interpolation.reset(new Versagend);
    // SetInterpolation[0] is a plain pointer to the object just destroyed by the reset, so it must
    // be redirected before the stage runs.
    f.be->SetInterpolation[0] = f.be->Interpolation.get();
    EXPECT_EQ(4, f.be->BMBlemishKorrektur(-1));
}
