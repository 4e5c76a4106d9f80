/*
 * Runs variants 36, 37 and 40 on small synthetic mosaics and checks what a caller can observe: the
 * announced progress total, the step log, the three output planes and the reaction to a stop
 * request. Most tests obtain an object from Erzeuge, hand it a mosaic and an Ebenen through Lauf,
 * then read planes and log back. The stop test works through two file-level counters that its
 * callback reads, so both must be reset before a run. The last test sets the pixel cursors by hand
 * and calls single estimation steps without a run.
 */
#include "BMFarbinterpolation000Test.h"
#include "SyntheticFrames.h"

#include <gtest/gtest.h>

#include <string>

using testsupport::Image;
using namespace farbinterpolation000test;

namespace {

// The callback is a plain function without a context argument, so its limit and its count live
// here. A test must set both before a run: with abbruchNach left at 0, the first report would
// already ask for a stop.
int abbruchNach = 0, meldungen = 0;

// Counts the report first and then compares, so abbruchNach = 1 stops at the very first one. A
// return of 1 asks the run to stop, 0 lets it go on.
int Abbrechen(int, int, int)
{
    return ++meldungen >= abbruchNach ? 1 : 0;
}

} // namespace

TEST(BMFarbinterpolation036, ProgressTotalOfTheNinePasses)
{
    Image mosaik(1000, 1000, 1000);
    CBereich_Offset b = Bereich(0, 0, 999, 999, 0);
    CI2Matrix m = mosaik.view();
    for (int variante : {36, 37, 40}) {
        auto o = Erzeuge(variante);
        // The total comes back from setting region and image alone; no run has to precede it.
        EXPECT_EQ(o->SetzeBereichUndBild(&b, &m), 1850) << variante;
        EXPECT_EQ(o->GesamtRand(), 40) << variante;
    }
}

TEST(BMFarbinterpolation036, StepLogCarriesAreaAndProgress)
{
    const char* const labels[] = {"Start BMI",
                                  "Gruen Kruemmungs-IP",
                                  "Gruen Richtungswichtung",
                                  "Gruen Richtungsmittelung",
                                  "reduzierte Rot- und Blautoene auf Rot und Blau",
                                  "reduzierte Rot- und Blautoene auf HG und DG",
                                  "Richtungsmittelung red. R und B Toene auf HG und DG",
                                  "Farbtoene auf Hell- und Dunkelgruen",
                                  "Farbtoene auf Rot und Blau",
                                  "Farbberechnung aller Pixel",
                                  "Bildcopy oder Randspiegelung"};
    Image mosaik(120, 100, 1000);
    BMFarbinterpolation036 o;
    Ebenen e(120, 100);
    ASSERT_EQ(e.Lauf(o, Bereich(0, 0, 119, 99, 0), mosaik), 0);
    const std::vector<std::string> protokoll = testsupport::Labels(*o.Zeitprotokoll());
    ASSERT_EQ(protokoll.size(), 11u);
    EXPECT_EQ(testsupport::Ids(*o.Zeitprotokoll()), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    // rfind with start position 0 can match only at the beginning, so this is a prefix test; the
    // numbers after the colon are checked separately below.
    for (int k = 0; k < 11; ++k)
        EXPECT_EQ(protokoll[k].rfind(std::string(labels[k]) + " : ", 0), 0u) << protokoll[k];
    EXPECT_EQ(protokoll[0], "Start BMI : 120 100 0 0 ");
    // After the first pass: the area 8 smaller, and 112 x 92 pixels in steps
    // of 2800 make 3 steps with 1904 left over.
    EXPECT_EQ(protokoll[1], "Gruen Kruemmungs-IP : 112 92 1904 3 ");
    // Over the nine passes the area has lost 72 in both directions: 120 - 72 = 48 and 100 - 72 =
    // 28. Remainder and step count depend on the passes before, so they are read from the object.
    EXPECT_EQ(protokoll[10], "Bildcopy oder Randspiegelung : 48 28 " + std::to_string(o.fortschrittRest) + " " +
                                 std::to_string(o.schrittZahl) + " ");
    // The next run continues from the remainder, in units of 1000.
    EXPECT_EQ(o.fortschrittRestStart, o.fortschrittRest * 1000 / 3861);
}

TEST(BMFarbinterpolation036, FlatMosaicKeepsGreenAndTruncatesRedAndBlue)
{
    Image mosaik(84, 84, 1000);
    for (int variante : {36, 37, 40})
        for (int phase = 0; phase < 4; ++phase) {
            SCOPED_TRACE(testing::Message() << variante << " phase " << phase);
            // The fill of 7 differs from the results expected near 1000, so it marks samples that
            // were not written.
            Ebenen e(84, 84, 7);
            auto o = Erzeuge(variante);
            ASSERT_EQ(e.Lauf(*o, Bereich(0, 0, 83, 83, phase), mosaik), 0);
            // The loop bounds are the area the object holds after its run, so only samples of that
            // final area are compared.
            for (int r = o->ebeneOben; r < o->ebeneOben + o->ebeneHoehe; ++r)
                for (int c = o->ebeneLinks; c < o->ebeneLinks + o->ebeneBreite; ++c) {
                    ASSERT_EQ(e.e[1].at(r, c), 1000);
                    ASSERT_TRUE(e.e[0].at(r, c) == 998 || e.e[0].at(r, c) == 999) << e.e[0].at(r, c);
                    ASSERT_TRUE(e.e[2].at(r, c) == 998 || e.e[2].at(r, c) == 999) << e.e[2].at(r, c);
                }
            // Outside the first pass nothing is written.
            for (const Image& i : e.e)
                for (int k = 0; k < 84; ++k) {
                    // The first pass leaves 4 at the border: row 3 is the last untouched one at
                    // the top, and column 80 the first untouched one on the right of 84.
                    ASSERT_EQ(i.at(k, 0), 7);
                    ASSERT_EQ(i.at(3, k), 7);
                    ASSERT_EQ(i.at(k, 80), 7);
                    ASSERT_EQ(i.at(83, k), 7);
                }
        }
}

TEST(BMFarbinterpolation036, DarkGreenBesideFullRedDividesByNothingZero)
{
    // Red sites at 0x3fff, everything else 1: the reduced red 16382 stays
    // below the scale.
    int pegel[4] = {0x3fff, 1, 1, 1};
    Image mosaik = testsupport::Mosaic(84, 84, pegel, 0);
    for (int variante : {36, 37, 40}) {
        Ebenen e(84, 84);
        auto o = Erzeuge(variante);
        EXPECT_EQ(e.Lauf(*o, Bereich(0, 0, 83, 83, 0), mosaik), 0);
        // The margin of 40 leaves 40 to 43 in both directions of the 84, so 42, 42 lies inside the
        // computed area.
        EXPECT_GE(e.e[0].at(42, 42), 1);
    }
}

TEST(BMFarbinterpolation036, StopAtTheFirstReportLogsNothingMore)
{
    Image mosaik(80, 80, 1000);
    for (int variante : {36, 37, 40}) {
        abbruchNach = 1;
        meldungen = 0;
        Ebenen e(80, 80);
        auto o = Erzeuge(variante);
        o->SetzeFortschrittsFunktion(Abbrechen);
        try {
            // A stop leaves the run as a thrown int, not as a return value, so the line after it
            // is reached only if the stop was ignored.
            e.Lauf(*o, Bereich(0, 0, 79, 79, 0), mosaik);
            ADD_FAILURE() << "no stop";
        } catch (int code) {
            EXPECT_EQ(code, 3);
        }
        EXPECT_EQ(meldungen, 1);
        // The entry of a pass is written once the pass is done, so a stop within the first pass
        // leaves just the start entry.
        EXPECT_EQ(testsupport::Labels(*o->Zeitprotokoll()), (std::vector<std::string>{"Start BMI : 80 80 0 0 "}));
    }
}

TEST(BMFarbinterpolation037, PedestalEstimateAndNoShortcutIn040)
{
    BMFarbinterpolation037 o;
    const uint16_t flach[5] = {1000, 1000, 1000, 1000, 1000};
    EXPECT_EQ(o.GruenRichtungsSchaetzung(flach + 2, 1), 1000);
    const uint16_t null[5] = {0, 0, 0, 0, 0};
    EXPECT_EQ(o.GruenRichtungsSchaetzung(null + 2, 1), 1);  // 0 clamped to the minimum

    // Horizontal and vertical green sums 99 apart: 037 takes the mean of
    // the four greens, 040 its estimates.
    Image m(5, 5, 4000);
    m.at(2, 1) = 3099;
    m.at(2, 3) = m.at(1, 2) = m.at(3, 2) = 3000;
    for (bool ohneAbkuerzung : {false, true}) {
        BMFarbinterpolation037 a;
        BMFarbinterpolation040 b;
        // Both operands are lvalues and 040 converts to 037&, so this binds to a or b itself
        // without a copy.
        BMFarbinterpolation037& k = ohneAbkuerzung ? b : a;
        Image h(5, 5), v(5, 5), g(5, 5);
        k.bildSpalten = k.ebeneSpalten = 5;
        // No run sets the cursors here, so the mosaic site and the three plane positions must be
        // in place before the step is called.
        k.quellePixel = &m.at(2, 2);
        k.ebenePixel[0] = &h.at(2, 2);
        k.ebenePixel[1] = &g.at(2, 2);
        k.ebenePixel[2] = &v.at(2, 2);
        k.RichtungsschaetzungTL();
        if (ohneAbkuerzung) {
            EXPECT_EQ(h.at(2, 2), k.GruenRichtungsSchaetzung(&m.at(2, 2), 1));
        } else {
            // The greens sum to 12099, and 12099 >> 2 gives 3024; the sums 6099 and 6000 are 99
            // apart.
            EXPECT_EQ(h.at(2, 2), (4 * 3000 + 99) >> 2);
        }
    }
}
