/*
 * Checks the three QVR classes, which share the calling interface of the numbered family but
 * refuse unfit planes with code 8 and clamp computed values in their own way. Qvr creates the
 * class under test, Ebenen holds its output planes and Lauf runs it, with 0 for success. The tests
 * cover flat input, clamping, the choice between equal gradients, margins, refusals, banded runs
 * and quality on a synthetic scene. Objects are created anew for each run that is compared, so
 * results cannot depend on state left by an earlier one.
 */
#include "BMFarbinterpolation000Test.h"
#include "BMFarbinterpolation000_QVR01.h"
#include "FarbinterpolationBaender.h"
#include "SyntheticFrames.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <cstdio>

using testsupport::Image;
using namespace farbinterpolation000test;

namespace {

// Numbers other than 1 and 2 give QVR03, so the result is not null.
std::unique_ptr<BMFarbinterpolation000_QVR01> Qvr(int variante)
{
    switch (variante) {
    case 1: return std::make_unique<BMFarbinterpolation017_QVR01>();
    case 2: return std::make_unique<BMFarbinterpolation017_QVR02>();
    default: return std::make_unique<BMFarbinterpolation017_QVR03>();
    }
}

// Smallest concrete class on the shared base, there to test the margin sum alone. One pass with
// two entries of 2 has to give 4; the interpolation itself does nothing.
struct Basis : BMFarbinterpolation000_QVR01 {
    Basis()
    {
        durchlaufAnzahl = 1;
        randTabelle[0] = randTabelle[1] = 2;
    }
    int Farbinterpolation(CBereich_Offset*, CI2Matrix*, CI2Matrix*, CI2Matrix*, CI2Matrix*) override { return 0; }
};

} // namespace

TEST(BMFarbinterpolation017_QVR, FlatMosaicGivesItsValueInEveryPlane)
{
    // 1 and 0x3fff are the two ends of the clamp range, so neither may be moved; 5000 lies between
    // them.
    for (int variante : {1, 2, 3})
        for (int phase = 0; phase < 4; ++phase)
            for (uint16_t v : {uint16_t(1), uint16_t(5000), uint16_t(0x3fff)}) {
                SCOPED_TRACE(testing::Message() << "QVR0" << variante << " phase " << phase << " value " << v);
                Image mosaik(41, 38, v);
                // Rows 1 to 39 and columns 2 to 36 make 39 x 35. Both sizes are odd, so the planes
                // must be filled even where no whole 2 x 2 cell is left.
                Ebenen e(39, 35);
                auto o = Qvr(variante);
                ASSERT_EQ(e.Lauf(*o, Bereich(1, 2, 39, 36, phase), mosaik), 0);
                for (const Image& i : e.e)
                    ASSERT_TRUE(std::all_of(i.samples.begin(), i.samples.end(), [&](uint16_t s) { return s == v; }));
            }
}

TEST(BMFarbinterpolation017_QVR, ComputedValuesClampToFourteenBitsWhateverGwMax)
{
    // Phase 0 at (10, 10): red site; (10, 11) green; (11, 11) blue.
    struct Fall {
        // gruenRot is the green computed at the red site, rotGruen the red at the green site and
        // blauRot the blue at the red site. With flat 0x5000, QVR01 stores that green unclamped
        // while its red and blue stop at 0x3fff; with flat 0 its green stays 0 and the other two
        // rise to 1.
        int variante;
        uint16_t flach;
        uint16_t gruenRot, rotGruen, blauRot;
    } faelle[] = {
        {1, 0x5000, 0x5000, 0x3fff, 0x3fff},  // plain means are stored as they are
        {2, 0x5000, 0x3fff, 0x3fff, 0x3fff},
        {3, 0x5000, 0x3fff, 0x3fff, 0x3fff},
        {1, 0, 0, 1, 1},
        {2, 0, 1, 1, 1},
        {3, 0, 1, 1, 1},
        {3, 0x3000, 0x3000, 0x3000, 0x3000},  // above GwMax, below 0x4000: kept
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(testing::Message() << "QVR0" << f.variante << " flat " << f.flach);
        Image mosaik(24, 24, f.flach);
        Ebenen e(24, 24);
        auto o = Qvr(f.variante);
        // Lower than the values expected below, so a clamp that followed GwMax would be noticed.
        o->GwMax = 0xfff;
        ASSERT_EQ(e.Lauf(*o, Bereich(0, 0, 23, 23, 0), mosaik), 0);
        EXPECT_EQ(e.e[0].at(10, 10), f.flach);  // measured samples are not clamped
        EXPECT_EQ(e.e[1].at(10, 11), f.flach);
        EXPECT_EQ(e.e[1].at(10, 10), f.gruenRot);
        EXPECT_EQ(e.e[0].at(10, 11), f.rotGruen);
        EXPECT_EQ(e.e[2].at(10, 10), f.blauRot);
    }
}

TEST(BMFarbinterpolation017_QVR, EqualGradientsTakeTheVerticalPairs)
{
    Image mosaik(24, 24, 4000);
    for (int r = 0; r < 24; ++r)
        for (int c = 0; c < 24; ++c)
            if ((r + c) & 1)
                mosaik.at(r, c) = (r & 1) ? 5000 : 3000;
    for (int variante : {1, 2, 3}) {
        Ebenen e(24, 24);
        auto o = Qvr(variante);
        ASSERT_EQ(e.Lauf(*o, Bereich(0, 0, 23, 23, 0), mosaik), 0);
        // Rows 9 and 11 supply 5000, the neighbours in row 10 only 3000. At (11, 11) the roles are
        // swapped, so a fixed preference for the larger or smaller green would fail one of the two
        // checks.
        EXPECT_EQ(e.e[1].at(10, 10), 5000) << variante;
        EXPECT_EQ(e.e[1].at(11, 11), 3000) << variante;
    }
}

TEST(BMFarbinterpolation017_QVR, MarginsStepsAndRefusals)
{
    EXPECT_EQ(Basis{}.GesamtRand(), 4);
    Image mosaik(1000, 1000, 100);
    for (int variante : {1, 2, 3}) {
        SCOPED_TRACE(variante);
        auto o = Qvr(variante);
        EXPECT_EQ(o->GesamtRand(), 6);
        CBereich_Offset b = Bereich(0, 0, 999, 999, 0);
        CI2Matrix m = mosaik.view();
        EXPECT_EQ(o->SetzeBereichUndBild(&b, &m), 100);

        // One column short of the 30 x 30 region.
        Ebenen klein(30, 29, 7);
        EXPECT_EQ(klein.Lauf(*o, Bereich(0, 0, 29, 29, 0), mosaik), 8);
        Ebenen ungleich(30, 30, 7);
        ungleich.e[1] = Image(30, 31, 7);
        // The view must be taken again after the image is replaced, or the class would not see the
        // extra column.
        ungleich.v[1] = ungleich.e[1].view();
        EXPECT_EQ(ungleich.Lauf(*o, Bereich(0, 0, 29, 29, 0), mosaik), 8);
        // The fill value 7 must survive in both sets: the sizes are checked before anything is
        // written.
        for (const Ebenen* e : {&klein, &ungleich})
            for (const Image& i : e->e)
                EXPECT_TRUE(std::all_of(i.samples.begin(), i.samples.end(), [](uint16_t s) { return s == 7; }));
    }
}

TEST(BMFarbinterpolation017_QVR, OutputIndependentOfOldPlanesAndThreadCount)
{
    const int rows = 200, columns = 150;
    Image mosaik(rows, columns);
    mosaik.samples = fixtures::Random(rows, columns, 13u);
    for (int variante : {1, 2, 3}) {
        SCOPED_TRACE(variante);
        // Opposite fills expose two mistakes at once: a sample that is never written differs
        // between the sets, and so does one computed from old plane contents.
        Ebenen null(rows, columns, 0), voll(rows, columns, 0xffff);
        // The temporary object lives until the end of the whole expression, so the reference
        // passed to Lauf stays valid during the run.
        ASSERT_EQ(null.Lauf(*Qvr(variante), Bereich(0, 0, rows - 1, columns - 1, 1, 1), mosaik), 0);
        ASSERT_EQ(voll.Lauf(*Qvr(variante), Bereich(0, 0, rows - 1, columns - 1, 1, 1), mosaik), 0);
        EXPECT_EQ(null.Zusammen(), voll.Zusammen());
        auto gebaendert = [&](int threads) {
            const int vorher = omp_get_max_threads();
            omp_set_num_threads(threads);
            Ebenen e(rows, columns);
            CI2Matrix* ebenen[3] = {e.Zeiger(0), e.Zeiger(1), e.Zeiger(2)};
            // 6 is the margin of these classes, so neighbouring rows amount to 3 * (6 + 2) = 24,
            // enough to hold the rows from which the last band's border is mirrored.
            const int status = FarbinterpolationBaender{3 * (6 + 2), 32, 0}.Run(
                mosaik.view(), 1, 1, ebenen, [&](CBereich_Offset& b, CI2Matrix& m, CI2Matrix* const p[3]) {
                    return Qvr(variante)->Farbinterpolation(&b, &m, p[0], p[1], p[2]);
                });
            omp_set_num_threads(vorher);
            EXPECT_EQ(status, 0);
            return e.Zusammen();
        };
        const std::vector<uint16_t> eins = gebaendert(1);
        EXPECT_EQ(eins, gebaendert(4));
        // Equality with the whole-frame run shows that the seams between bands leave no trace.
        EXPECT_EQ(eins, null.Zusammen());
    }
}

TEST(BMFarbinterpolation017_QVR, SceneQualityAboveFloorAndWrongPhaseBelow)
{
    constexpr int kSeite = 192;
    const fixtures::ColourScene s = fixtures::MakeColourScene(kSeite, kSeite);
    for (int variante : {1, 2, 3})
        for (int phase = 0; phase < 4; ++phase) {
            double psnr[2];
            // Round 0 passes the true phase, round 1 the phase with its lowest bit flipped, which
            // moves the assumed pattern by one column.
            for (int falsch = 0; falsch < 2; ++falsch) {
                Image mosaik(kSeite, kSeite);
                mosaik.samples = fixtures::BayerMosaic(s, phase);
                Ebenen e(kSeite, kSeite);
                ASSERT_EQ(e.Lauf(*Qvr(variante), Bereich(0, 0, kSeite - 1, kSeite - 1, phase ^ falsch), mosaik), 0);
                const uint16_t* p[3] = {e.e[0].samples.data(), e.e[1].samples.data(), e.e[2].samples.data()};
                // A border of 16 is wider than the margin of 6, so mirrored samples do not enter
                // the figure.
                psnr[falsch] = fixtures::Psnr(s, p, 16);
            }
            std::printf("QVR0%d phase %d: PSNR %.2f dB, wrong phase %.2f dB\n", variante, phase, psnr[0], psnr[1]);
            EXPECT_GT(psnr[0], 25.0);
            EXPECT_LT(psnr[1], 25.0);
        }
}
