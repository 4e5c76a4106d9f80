/*
 * Checks a family of Bayer demosaicing classes through their common base: working area, progress
 * reports, border mirroring, refusal of unfit input and the pixel values a run delivers. A test
 * that runs a class builds a mosaic, creates the object directly or with Erzeuge, wraps three
 * output planes in Ebenen and calls Lauf, where 0 means success. SetzeBereichUndBild can also be
 * called alone; it leaves the computed area in the object's fields and returns the progress total.
 * The callbacks share the global aufrufe, so it has to be reset before each run whose counts are
 * checked.
 */
#include "BMFarbinterpolation000Test.h"

#include "FarbinterpolationBaender.h"
#include "SyntheticFrames.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <cstdio>
#include <cstring>
#include <string>

using testsupport::Image;
using namespace farbinterpolation000test;

TEST(BMFarbinterpolation000, WorkingAreaFollowsPhaseAndImage)
{
    // Region bounds are inclusive. The phase fixes the parity of the first row and column: 0 wants
    // both even, 2 an odd row and an even column, 3 both odd. Height and width are then cut to
    // even numbers. In the first case top 5 moves to 6, rows 6 to 24 are 19, and 18 remain.
    struct Fall {
        int top, left, bottom, right, phase;
        int startZeile, startSpalte, hoehe, breite;
    } faelle[] = {
        {5, 7, 24, 26, 0, 6, 8, 18, 18},    // both starts move to the phase's parity
        {5, 7, 24, 26, 3, 5, 7, 20, 20},    // already on it
        {4, 4, 10, 13, 0, 4, 4, 6, 10},     // odd height: the row left over is dropped
        {10, 0, 39, 19, 0, 10, 0, 20, 20},  // past the last row: cut to the image
        {10, 0, 39, 19, 2, 11, 0, 18, 20},  // ... keeping the last row's parity
        {-3, 0, 16, 19, 0, 0, 0, 16, 20},   // negative top: up in steps of 2
        {-3, -4, 16, 15, 3, 1, 1, 16, 14},
    };
    Image mosaik(30, 40, 100);
    for (const Fall& f : faelle) {
        SCOPED_TRACE(testing::Message() << "region " << f.top << "," << f.left << " phase " << f.phase);
        // A new object per case, so that no field can still hold the result of the case before.
        BMFarbinterpolation017 o;
        CBereich_Offset b = Bereich(f.top, f.left, f.bottom, f.right, f.phase);
        CI2Matrix m = mosaik.view();
        o.SetzeBereichUndBild(&b, &m);
        EXPECT_EQ(o.startZeile, f.startZeile);
        EXPECT_EQ(o.startSpalte, f.startSpalte);
        EXPECT_EQ(o.arbeitsHoehe, f.hoehe);
        EXPECT_EQ(o.arbeitsBreite, f.breite);
    }
}

TEST(BMFarbinterpolation000, ProgressTotalMatchesTheStepsOfARun)
{
    Image mosaik(1000, 1000, 3000);
    for (int variante : {17, 41, 42, 43}) {
        SCOPED_TRACE(variante);
        auto o = Erzeuge(variante);
        EXPECT_EQ(o->GesamtRand(), 6);
        CBereich_Offset b = Bereich(0, 0, 999, 999, 0);
        CI2Matrix m = mosaik.view();
        const int gesamt = o->SetzeBereichUndBild(&b, &m);
        if (variante == 17 || variante == 43) {
            EXPECT_EQ(gesamt, 100);  // 996 x 996 pixels in steps of 10000
        }
        Ebenen e(1000, 1000);
        ASSERT_EQ(e.Lauf(*o, b, mosaik), 0);
        // The total is one more than the steps a finished run has counted. For 017 and 043 the
        // 992016 pixels hold 99 whole steps of 10000, so the total is 100 and schrittZahl ends at
        // 99.
        EXPECT_EQ(o->schrittZahl, gesamt - 1);
    }
}

namespace {

// Shared record of both callbacks. abbruchBei is the number of the Rueckruf1 call that asks for a
// stop, counted from 1; since art1 is raised before the comparison, the default 0 means no stop.
struct Aufrufe {
    int art1 = 0, art2 = 0, abbruchBei = 0, letzterWert = 0;
} aufrufe;

// A result other than 0 asks the running interpolation to stop.
int Rueckruf1(int, int, int)
{
    ++aufrufe.art1;
    return aufrufe.art1 == aufrufe.abbruchBei ? 1 : 0;
}

// Keeps its third argument so that the test can see that rueckrufWert arrives there.
int Rueckruf2(int, int, int wert)
{
    ++aufrufe.art2;
    aufrufe.letzterWert = wert;
    return 0;
}

} // namespace

TEST(BMFarbinterpolation000, CallbackStopsTheRunAndTheLastInstalledIsCalled)
{
    Image mosaik(300, 300, 3000);
    CBereich_Offset b = Bereich(0, 0, 299, 299, 1);
    Ebenen e(300, 300);

    aufrufe = {};
    aufrufe.abbruchBei = 1;
    BMFarbinterpolation017 o;
    o.SetzeFortschrittsFunktion(Rueckruf1);
    EXPECT_EQ(o.rueckrufArt, 1);
    // The stop leaves Farbinterpolation as a thrown int, not as a return value, so a normal return
    // has to be reported as a failure here. A count of exactly 1 afterwards shows that no further
    // report follows the one that asked for the stop.
    try {
        e.Lauf(o, b, mosaik);
        ADD_FAILURE() << "the run did not stop";
    } catch (int code) {
        EXPECT_EQ(code, 3);
    }
    EXPECT_EQ(aufrufe.art1, 1);

    // The second kind replaces the first and gets the owner's value.
    aufrufe = {};
    BMFarbinterpolation041 p;
    p.SetzeFortschrittsFunktion(Rueckruf1);
    p.SetzeFortschrittsFunktionMitWert(Rueckruf2);
    p.rueckrufWert = 77;
    ASSERT_EQ(e.Lauf(p, b, mosaik), 0);
    EXPECT_EQ(aufrufe.art1, 0);
    // One call for each counted step; the silent first callback shows that installing the second
    // kind displaces it.
    EXPECT_EQ(aufrufe.art2, p.schrittZahl);
    EXPECT_EQ(aufrufe.letzterWert, 77);

    // A null callback of either kind switches reports off.
    for (bool mitWert : {false, true}) {
        aufrufe = {};
        BMFarbinterpolation043 q;
        q.SetzeFortschrittsFunktion(Rueckruf1);
        q.SetzeFortschrittsFunktionMitWert(Rueckruf2);
        // Rueckruf2 is the active callback at this point. Passing null through the setter of the
        // other kind has to silence it as well, which is why both setters are tried.
        if (mitWert)
            q.SetzeFortschrittsFunktionMitWert(nullptr);
        else
            q.SetzeFortschrittsFunktion(nullptr);
        ASSERT_EQ(e.Lauf(q, b, mosaik), 0);
        // Steps are still counted without a callback. This also proves that the run reached points
        // where a report was due, so the zero calls below mean something.
        EXPECT_GT(q.schrittZahl, 0);
        EXPECT_EQ(aufrufe.art1 + aufrufe.art2, 0);
    }
}

TEST(BMFarbinterpolation000, MirroringRepeatsTheEdgeSample)
{
    // Each sample holds 100 * row + column, so a copied value names the place it came from.
    Image ebene = testsupport::Positions(8, 9);
    CI2Matrix v = ebene.view();
    BMFarbinterpolation017 o;
    // The area covers rows 2 to 5 and columns 2 to 6. Reflection lies between samples, not on one:
    // row 1 takes row 2, row 0 takes row 3, row 6 takes row 5 and row 7 takes row 4.
    o.ebeneOben = 2;
    o.ebeneLinks = 2;
    o.ebeneHoehe = 4;
    o.ebeneBreite = 5;
    o.RandSpiegelung(&v);
    for (int c = 2; c < 7; ++c) {
        EXPECT_EQ(ebene.at(1, c), 200 + c);
        EXPECT_EQ(ebene.at(0, c), 300 + c);
        EXPECT_EQ(ebene.at(6, c), 500 + c);
        EXPECT_EQ(ebene.at(7, c), 400 + c);
    }
    // Runs over the mirrored rows too, so the corners must agree with both directions.
    for (int r = 0; r < 8; ++r) {
        EXPECT_EQ(ebene.at(r, 1), ebene.at(r, 2));
        EXPECT_EQ(ebene.at(r, 0), ebene.at(r, 3));
        EXPECT_EQ(ebene.at(r, 7), ebene.at(r, 6));
        EXPECT_EQ(ebene.at(r, 8), ebene.at(r, 5));
    }
    // A border wider than the area folds back across it rather than
    // reading past it: rows above a one-row area all repeat that row.
    Image klein = testsupport::Positions(9, 4);
    CI2Matrix k = klein.view();
    o.ebeneOben = 6;
    o.ebeneLinks = 0;
    o.ebeneHoehe = 2;
    o.ebeneBreite = 4;
    o.RandSpiegelung(&k);
    // The area is rows 6 and 7 at full width, and the reflection repeats every four rows. Going up
    // from the area, row 5 takes 6, rows 4 and 3 take 7, rows 2 and 1 take 6 and row 0 takes 7
    // again; below it, row 8 takes 7.
    const int erwartet[9] = {7, 6, 6, 7, 7, 6, 6, 7, 7};
    for (int r = 0; r < 9; ++r)
        EXPECT_EQ(klein.at(r, 1), 100 * erwartet[r] + 1) << "row " << r;
}

TEST(BMFarbinterpolation000, EveryClassDescribesItselfWithTheStandardText)
{
    for (int variante : AlleVarianten()) {
        auto o = Erzeuge(variante);
        char puffer[2000];
        int laenge = 0;
        EXPECT_EQ(0, o->Algorithmenbeschreibung(sizeof puffer, &laenge, puffer));
        const std::string text(puffer);
        // rfind with position 0 can match only at the start, so this is a prefix test: whatever a
        // class adds must come after the standard text.
        EXPECT_EQ(text.rfind("BMFarbinterpolation000::\nAlgorithmenbeschreibung nicht vorhanden beschrieben\n" +
                                 std::string(78, '-') + "\nxxx\n",
                             0),
                  0u)
            << variante;
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 20) << variante;
    }
}

TEST(BMFarbinterpolation000, UnfitPlanesAndRegionsAreRefusedBeforeAnyWrite)
{
    // abweichend is the index of the plane that gets two extra rows, or -1 if all three are equal.
    // With flag 0 the planes are measured against the region, with flag 1 against the whole
    // mosaic, so 40 x 40 planes fit a 40 x 40 region but not the 60 x 60 mosaic.
    struct Fall {
        const char* was;
        int ebeneZeilen, ebeneSpalten, abweichend;
        int bottom, right;
        uint8_t flag;
    } faelle[] = {
        {"planes smaller than the region", 39, 40, -1, 39, 39, 0},
        {"one plane of another size", 40, 40, 2, 39, 39, 0},
        {"flag set, planes smaller than the mosaic", 40, 40, -1, 39, 39, 1},
        {"no cell left after the margins", 40, 40, -1, 6, 39, 0},
    };
    Image mosaik(60, 60, 3000);
    for (const Fall& f : faelle) {
        for (int variante : AlleVarianten()) {
            SCOPED_TRACE(testing::Message() << f.was << ", class " << variante);
            Ebenen e(f.ebeneZeilen, f.ebeneSpalten, 7);
            if (f.abweichend >= 0) {
                // Replacing the image makes the view taken in the constructor stale; it must be
                // taken again, or the class would not see the new size.
                e.e[f.abweichend] = Image(f.ebeneZeilen + 2, f.ebeneSpalten, 7);
                e.v[f.abweichend] = e.e[f.abweichend].view();
            }
            auto o = Erzeuge(variante);
            CBereich_Offset b = Bereich(0, 0, f.bottom, f.right, 0, f.flag);
            EXPECT_EQ(e.Lauf(*o, b, mosaik), 1);
            // The planes were filled with 7, so a single write before the refusal would show up.
            for (const Image& i : e.e)
                EXPECT_TRUE(std::all_of(i.samples.begin(), i.samples.end(), [](uint16_t s) { return s == 7; }));
        }
    }
    BMFarbinterpolation017 o;
    Ebenen e(10, 10);
    CBereich_Offset b = Bereich(0, 0, 9, 9, 0);
    CI2Matrix m = mosaik.view();
    // A missing plane and a missing mosaic give the same code 1 as planes that do not fit.
    EXPECT_EQ(o.Farbinterpolation(&b, &m, e.Zeiger(0), nullptr, e.Zeiger(2)), 1);
    EXPECT_EQ(o.Farbinterpolation(&b, nullptr, e.Zeiger(0), e.Zeiger(1), e.Zeiger(2)), 1);
}

TEST(BMFarbinterpolation000, FlatMosaicGivesItsValueInEveryPlane)
{
    for (int variante : AlleVarianten())
        for (int phase = 0; phase < 4 && FlachUnveraendert(variante); ++phase)
            for (uint16_t v : {uint16_t(1), uint16_t(5000)}) {
                SCOPED_TRACE(testing::Message() << "class " << variante << " phase " << phase << " value " << v);
                Image mosaik(50, 46, v);
                // Flag 0 asks for planes of the region's size: rows 1 to 47 and columns 1 to 44
                // make 47 x 44, although the mosaic is 50 x 46.
                Ebenen e(47, 44);
                auto o = Erzeuge(variante);
                ASSERT_EQ(e.Lauf(*o, Bereich(1, 1, 47, 44, phase), mosaik), 0);
                // Mirroring classes must deliver the value up to the plane's edge. The others are
                // checked only inside the area their last pass left in the ebene fields, since
                // nothing defines the samples outside it.
                if (Spiegelt(variante)) {
                    for (const Image& i : e.e)
                        ASSERT_TRUE(
                            std::all_of(i.samples.begin(), i.samples.end(), [&](uint16_t s) { return s == v; }));
                } else {
                    for (const Image& i : e.e)
                        for (int r = o->ebeneOben; r < o->ebeneOben + o->ebeneHoehe; ++r)
                            for (int c = o->ebeneLinks; c < o->ebeneLinks + o->ebeneBreite; ++c)
                                ASSERT_EQ(i.at(r, c), v) << r << "," << c;
                }
            }
}

TEST(BMFarbinterpolation000, SceneQualityAboveFloorAndWrongPhaseBelow)
{
    constexpr int kSeite = 192;
    const fixtures::ColourScene s = fixtures::MakeColourScene(kSeite, kSeite);
    for (int variante : AlleVarianten()) {
        const double boden = Qualitaetsboden(variante);
        for (int phase = 0; phase < 4; ++phase) {
            double psnr[2];
            // The second round builds the same mosaic but announces a phase with its lowest bit
            // flipped, such as 3 for 2. That shifts the pattern by one column, so green sites are
            // read as colour sites.
            for (int falsch = 0; falsch < 2; ++falsch) {
                std::vector<uint16_t> m = fixtures::BayerMosaic(s, phase);
                Image mosaik(kSeite, kSeite);
                mosaik.samples = m;
                Ebenen e(kSeite, kSeite);
                auto o = Erzeuge(variante);
                ASSERT_EQ(e.Lauf(*o, Bereich(0, 0, kSeite - 1, kSeite - 1, phase ^ falsch), mosaik), 0);
                const uint16_t* p[3] = {e.e[0].samples.data(), e.e[1].samples.data(), e.e[2].samples.data()};
                // Classes that mirror no border are measured in their final area.
                psnr[falsch] = fixtures::Psnr(s, p, Spiegelt(variante) ? 16 : o->GesamtRand());
            }
            std::printf("class %03d phase %d: PSNR %.2f dB, wrong phase %.2f dB\n", variante, phase, psnr[0],
                        psnr[1]);
            EXPECT_GT(psnr[0], boden) << "class " << variante << " phase " << phase;
            // The upper bound for the wrong phase keeps the floor meaningful: without it, a floor
            // too low to notice a mixed-up pattern would still pass.
            EXPECT_LT(psnr[1], boden) << "class " << variante << " phase " << phase;
        }
    }
}

TEST(BMFarbinterpolation000, BandsGiveTheWholeFrameRunForAnyThreadCount)
{
    const int rows = 260, columns = 210;
    Image mosaik(rows, columns);
    mosaik.samples = fixtures::Random(rows, columns, 91u);
    for (int variante : AlleVarianten()) {
        SCOPED_TRACE(variante);
        Ebenen ganz(rows, columns);
        auto o = Erzeuge(variante);
        ASSERT_EQ(ganz.Lauf(*o, Bereich(0, 0, rows - 1, columns - 1, 2, 1), mosaik), 0);
        auto gebaendert = [&](int threads) {
            // The thread count outlives this lambda, so it is put back for the tests that follow.
            const int vorher = omp_get_max_threads();
            omp_set_num_threads(threads);
            Ebenen e(rows, columns);
            CI2Matrix* ebenen[3] = {e.Zeiger(0), e.Zeiger(1), e.Zeiger(2)};
            // The last band's own rows are mostly the frame's mirrored border,
            // so its view must also hold the rows that border is mirrored
            // from: about three margins.
            const FarbinterpolationBaender baender{3 * (o->GesamtRand() + 2), 32, -1};
            const int status = baender.Run(mosaik.view(), 2, 1, ebenen,
                                           [&](CBereich_Offset& b, CI2Matrix& m, CI2Matrix* const p[3]) {
                                               // Each band gets its own object, because the working
                                               // area and the step count are fields and bands
                                               // running side by side would overwrite each other's.
                                               auto band = Erzeuge(variante);
                                               return band->Farbinterpolation(&b, &m, p[0], p[1], p[2]);
                                           });
            omp_set_num_threads(vorher);
            EXPECT_EQ(status, 0);
            return e.Zusammen();
        };
        const std::vector<uint16_t> eins = gebaendert(1);
        EXPECT_EQ(eins, gebaendert(4));
        if (GanzGleichGebaendert(variante)) {
            const std::vector<uint16_t> erwartet = ganz.Zusammen();
            // Zusammen joins the planes one after another, 54600 samples each. Index 60000, for
            // example, is plane 1, row 25, column 150.
            const auto [a, b] = std::mismatch(eins.begin(), eins.end(), erwartet.begin());
            const std::ptrdiff_t i = a - eins.begin();
            EXPECT_EQ(a, eins.end()) << "plane " << i / (rows * columns) << " row " << i % (rows * columns) / columns
                                     << " column " << i % columns;
        }
    }
}

TEST(BMFarbinterpolation017, EqualGradientsTakeTheVerticalGreens)
{
    // Phase 0: colour sites 4000, greens 3000 in even rows and 5000 in odd
    // ones, so at a colour site both second differences are 0.
    Image mosaik(24, 24, 4000);
    for (int r = 0; r < 24; ++r)
        for (int c = 0; c < 24; ++c)
            if ((r + c) & 1)
                mosaik.at(r, c) = (r & 1) ? 5000 : 3000;
    for (int variante : {17, 43}) {
        Ebenen e(24, 24);
        auto o = Erzeuge(variante);
        ASSERT_EQ(e.Lauf(*o, Bereich(0, 0, 23, 23, 0), mosaik), 0);
        // The two directions tie, and the three possible rules give different values: vertical
        // 5000, horizontal 3000, a mean of both 4000.
        EXPECT_EQ(e.e[1].at(10, 10), 5000) << variante;  // red site: its vertical neighbours are odd rows
        EXPECT_EQ(e.e[1].at(11, 11), 3000) << variante;  // blue site: even rows above and below
    }
}

TEST(BMFarbinterpolation043, ClampTableKeepsTheLimitsOfConstruction)
{
    BMFarbinterpolation043 o;
    // Set after construction on purpose: the table must not follow it. Were it the limit, index
    // 0x1000 would give 0xfff.
    o.GwMax = 0xfff;
    struct Fall {
        int index, wert;
    } faelle[] = {{-16384, 1}, {-1, 1}, {0, 1}, {1, 1}, {0x1000, 0x1000}, {0x3fff, 0x3fff}, {0x4000, 0x3fff},
                  {32767, 0x3fff}, {-100000, 1}, {100000, 0x3fff}};
    for (const Fall& f : faelle)
        EXPECT_EQ(o.Nachschlagen(f.index), f.wert) << f.index;
    // The same holds for a whole run: the flat value 0x3000 lies above GwMax and still has to come
    // through unchanged.
    Image mosaik(30, 30, 0x3000);
    Ebenen e(30, 30);
    ASSERT_EQ(e.Lauf(o, Bereich(0, 0, 29, 29, 1), mosaik), 0);
    EXPECT_EQ(e.e[1].at(15, 15), 0x3000);
    EXPECT_EQ(e.e[0].at(14, 15), 0x3000);
}

TEST(BMFarbinterpolation017, WhichMeasuredSamplesThePlanesKeep)
{
    // Flat 4000 with a spike of 8000 at one green site (12, 13) and one red
    // site (12, 12), phase 0.
    struct Fall {
        // With phase 0, (12, 13) is a green site, (12, 12) a red and (13, 13) a blue one; ebene is
        // the plane of that colour. 017 and 043 keep green, 041 keeps red but recomputes green,
        // and 042 recomputes all three colours.
        int variante, zeile, spalte, ebene;
        bool behalten;
    } faelle[] = {
        {17, 12, 13, 1, true},  {43, 12, 13, 1, true},  {41, 12, 13, 1, false}, {42, 12, 13, 1, false},
        {17, 12, 12, 0, true},  {41, 12, 12, 0, true},  {42, 12, 12, 0, false}, {42, 13, 13, 2, false},
    };
    for (const Fall& f : faelle) {
        Image mosaik(28, 28, 4000);
        // One spike per run, so a changed value cannot come from a second spike nearby.
        mosaik.at(f.zeile, f.spalte) = 8000;
        Ebenen e(28, 28);
        auto o = Erzeuge(f.variante);
        ASSERT_EQ(e.Lauf(*o, Bereich(0, 0, 27, 27, 0), mosaik), 0);
        EXPECT_EQ(e.e[f.ebene].at(f.zeile, f.spalte) == 8000, f.behalten)
            << "class " << f.variante << " plane " << f.ebene << ": " << e.e[f.ebene].at(f.zeile, f.spalte);
    }
}
