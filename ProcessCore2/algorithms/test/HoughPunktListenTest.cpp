/*
 * Exercises Hough voting, peak lists, line drawing, spot search and spline fitting on small inputs
 * whose results can be worked out by hand. A Hough cell travels as a list entry: first is the
 * angle index, second the distance bin, with distance zero at half the width kept in setting1;
 * setting2 holds the angle count. Many outputs are filled with a marker first, so a written result
 * can be told from one left alone. A facade call and its kernel may answer different codes for the
 * same input.
 */
#include "BildAlgorithmenInterface1.h"
#include "CSplineSchaetzung.h"
#include "HoughLinien.h"
#include "HoughTransformation000.h"
#include "PunktListen.h"
#include "SpaltenZeilenHistogramm.h"
#include "SpeicherFehler.h"
#include "TestSupport.h"
#include "VektorAlgorithmenInterface1.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <vector>

using testsupport::Image;

namespace {

constexpr double kPi = 3.14159265358979323846;

std::unique_ptr<BildAlgorithmenInterface1> Fassade()
{
    return std::unique_ptr<BildAlgorithmenInterface1>(ErzeugeBildAlgorithmenInterface1(16383));
}

// Init takes s3 ahead of s1 and s2, unlike this helper. The entries are written directly into the
// room it makes, so count must be set by hand afterwards.
void Liste(CPunktWertVektor& l, std::vector<CPunktWert> e, int s1 = 0, int s2 = 0, int s3 = 0)
{
    EXPECT_EQ(0, l.Init(int(e.size()), s3, s1, s2));
    for (std::size_t i = 0; i < e.size(); ++i)
        l.entries[i] = e[i];
    l.count = int(e.size());
}

std::vector<int> Werte(const CPunktWertVektor& l)
{
    std::vector<int> v;
    for (int i = 0; i < l.count; ++i)
        v.push_back(l.entries[std::size_t(i)].value);
    return v;
}

} // namespace

TEST(HoughTransformation000, TablesAreFixedPointCosinesOverFiveQuartersOfPi)
{
    HoughTransformation000 h;
    // Four angles over 5/4 pi step by 56.25 degrees; 10 fractional bits scale by 1024. The cosine
    // 568.9 becomes 569, but -391.9 becomes -391 and -1004.3 becomes -1003: a half is added, then
    // the fraction is cut toward zero.
    ASSERT_EQ(h.TabellenAnlegen(4, 10), 0);
    EXPECT_EQ(h.cosT, (std::vector<int>{1024, 569, -391, -1003}));
    EXPECT_EQ(h.sinT, (std::vector<int>{0, 851, 946, 200}));
    // An unchanged pair must keep the tables; the same data pointer shows it.
    const int* vorher = h.cosT.data();
    const unsigned paar[2] = {4, 10};
    EXPECT_EQ(h.ParameterSetzen(paar), 0);
    EXPECT_EQ(h.cosT.data(), vorher);
    EXPECT_EQ(h.TabellenAnlegen(0, 10), 1);
    EXPECT_EQ(h.anzahlWinkel, 0);
}

TEST(HoughTransformation000, CentreSampleVotesAtTheMiddleDistanceOfEveryAngle)
{
    HoughTransformation000 h;
    EXPECT_EQ(0, h.TabellenAnlegen(16, 16));
    // The 99s show that the transform clears the accumulator itself. The centre sample (9 / 2 = 4)
    // has distance 0, so it lands in bin 16 / 2 = 8 at each angle.
    Image bild(9, 9, 0), akku(16, 16, 99);
    bild.at(4, 4) = 1;
    CI2Matrix b = bild.view(), a = akku.view();
    ASSERT_EQ(h.TransformationLabel(-1, &b, &a), 0);
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c)
            EXPECT_EQ(akku.at(r, c), c == 8 ? 1 : 0) << r << " " << c;
    ASSERT_EQ(h.TransformationLabel(0, &b, &a), 0);
    for (uint16_t v : akku.samples)
        EXPECT_EQ(v, 0);
    // Votes beyond a too narrow accumulator are dropped, not written past it.
    Image schmal(16, 2, 0);
    bild.at(0, 0) = 1000;
    CI2Matrix s = schmal.view();
    EXPECT_EQ(h.TransformationGewichtet(0, &b, &s), 0);
    EXPECT_EQ(h.TransformationGewichtetVerteilt(0, &b, &s), 0);
}

TEST(HoughTransformation000, OverflowingVotesCarryAndFold)
{
    HoughTransformation000 h;
    EXPECT_EQ(0, h.TabellenAnlegen(1, 16));
    Image akku(1, 8, 0);
    CI2Matrix a = akku.view();
    // Must precede the votes, because carries need room outside the 16-bit samples. Two votes of
    // 35000 make 70000: the sample keeps 70000 - 65536 = 4464 and one carry is held apart.
    ASSERT_EQ(h.AkkumulatorSetzenMitUeberlauf(&a), 0);
    EXPECT_EQ(0, h.StimmeGewichtet(0, 0, 35000));
    EXPECT_EQ(0, h.StimmeGewichtet(0, 0, 35000));
    EXPECT_EQ(akku.at(0, 4), 4464);
    // Joins carry and low word to 70000 and halves it, so that it fits 16 bits again.
    EXPECT_EQ(0, h.Zusammenfassen());
    EXPECT_EQ(akku.at(0, 4), 35000);
}

TEST(BildAlgorithmenInterface1, HoughSpaceSizeAndSetUp)
{
    auto f = Fassade();
    struct Fall {
        int rows, cols, winkel, breite;
    } faelle[] = {{3, 4, 256, 8}, {6, 8, 256, 12}};
    // The width is the truncated diagonal, made even, plus 2: 3 x 4 gives 5 + 1 + 2 = 8, and 6 x 8
    // gives 10 + 0 + 2 = 12.
    for (const Fall& c : faelle) {
        CI2Matrix bild{c.rows, c.cols, nullptr};
        int g[2] = {};
        EXPECT_EQ(f->HoughRaumGroesse(&bild, g), 0);
        EXPECT_EQ(g[0], c.winkel);
        EXPECT_EQ(g[1], c.breite);
    }
    // A diagonal near the end of int still has its size; the two past it
    // (one only just) leave the size as it was.
    CI2Matrix weit{INT_MAX - 8, 0, nullptr};
    int groesse[2] = {-5, -5};
    EXPECT_EQ(f->HoughRaumGroesse(&weit, groesse), 0);
    EXPECT_EQ(groesse[1], INT_MAX - 5);
    // 1518500250 * sqrt(2) lies just above 2^31. The answer is 0 even so; only the untouched -5
    // tells that no size was given.
    for (int n : {INT_MAX, 1518500250}) {
        CI2Matrix riesig{n, n, nullptr};
        groesse[0] = groesse[1] = -5;
        EXPECT_EQ(f->HoughRaumGroesse(&riesig, groesse), 0);
        EXPECT_EQ(std::vector<int>(groesse, groesse + 2), std::vector<int>({-5, -5})) << n;
    }
    EXPECT_EQ(f->HoughEinrichten(42), 42);
    // The transform resizes the tables to the accumulator; the block wins again
    // at the next set-up.
    Image bild(8, 8, 0), akku(32, 12, 0);
    bild.at(4, 4) = 1;
    CI2Matrix b = bild.view(), a = akku.view();
    EXPECT_EQ(f->HoughTransformieren(-1, &b, &a, 0), 0);
    for (int r = 0; r < 32; ++r)
        EXPECT_EQ(akku.at(r, 6), 1);
    int g[2];
    EXPECT_EQ(0, f->HoughRaumGroesse(&b, g));
    EXPECT_EQ(g[0], 256);
}

TEST(HoughLinien, SegmentsExcludeTheirEndAndXorTwiceRestores)
{
    Image bild(8, 8, 0);
    CI2Matrix b = bild.view();
    // With the end left out, segments chained end to start hit each joint once; under XOR a second
    // hit would undo the first.
    LinieSetzen(&b, 2, 2, 2, 6, 9);
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(bild.at(2, c), c >= 2 && c <= 5 ? 9 : 0) << c;
    Image x(4, 4, uint16_t(0xC000 | 5));
    CI2Matrix xv = x.view();
    LinieEinzeichnen(&xv, 0, 0, 3, 3, 3);
    // Only the low 14 bits survive at a drawn point: 5 ^ 3 = 6, and the second pass brings back 5,
    // not 0xC005. The excluded end keeps its top bits.
    EXPECT_EQ(x.at(1, 1), 6);
    LinieEinzeichnen(&xv, 0, 0, 3, 3, 3);
    EXPECT_EQ(x.at(1, 1), 5);
    EXPECT_EQ(x.at(3, 3), 0xC005);
}

TEST(HoughLinien, NormalFormLinesBetweenTheirBorderCrossings)
{
    // theta = 0: rows 0 .. R - 2 at column floor(C/2 + r + 0.5).
    Image bild(10, 12, 0);
    CI2Matrix b = bild.view();
    HoughLinieEinzeichnen(&b, 2.0, 0.0, 7, 0, 0.5);
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 12; ++c)
            EXPECT_EQ(bild.at(r, c), (c == 8 && r <= 8) ? 7 : 0) << r << " " << c;
    // A line that misses the image.
    Image leer(8, 8, 0);
    CI2Matrix lv = leer.view();
    HoughLinieEinzeichnen(&lv, 100.0, 0.3, 5, 0, 0.5);
    for (uint16_t v : leer.samples)
        EXPECT_EQ(v, 0);
}

TEST(BildAlgorithmenInterface1, LinesOfAPeakListOnlyTheLowByteSwitchesXor)
{
    auto f = Fassade();
    Image bild(10, 12, 0x3fff);
    CI2Matrix b = bild.view();
    // Width 16, 256 angles: bin 8 + 2 is r = 2, index 0 is theta = 0.
    CPunktWertVektor l;
    Liste(l, {{0, 10, 1}}, 16, 256);
    // 0x100 has a zero low byte, so the line is set to 3; XOR would give 0x3fff ^ 3 = 0x3ffc. The
    // later 0x101 flips 3 ^ 3 to 0. The line runs down column 12 / 2 + 2 = 8.
    EXPECT_EQ(f->HoughLinienZeichnen(3, 0x100, 0.5, &b, &l, 0), 0);
    EXPECT_EQ(bild.at(4, 8), 3);
    EXPECT_EQ(f->HoughLinienZeichnen(3, 0x101, 0.5, &b, &l, 0), 0);
    EXPECT_EQ(bild.at(4, 8), 0);
}

TEST(PunktListen, SortingShiftingAndLineGeometry)
{
    CPunktWertVektor l;
    Liste(l, {{1, 0, 3}, {2, 0, 7}, {3, 0, 7}, {4, 0, 1}});
    // Descending and stable: the two 7s keep their order.
    EXPECT_EQ(0, PunktListeSortierenWert(&l));
    EXPECT_EQ(Werte(l), (std::vector<int>{7, 7, 3, 1}));
    EXPECT_EQ(l.entries[0].first, 2);
    EXPECT_EQ(l.entries[1].first, 3);

    CPunktWertVektor v;
    Liste(v, {{10, 20, 0}, {30, 40, 0}}, 100, 80);
    // Widening from 100 to 110 moves the centre by 5, so second goes from 20 to 25; the other size
    // is unchanged and first stays.
    EXPECT_EQ(0, PunktListeVerschieben(110, 80, &v));
    EXPECT_EQ(v.entries[0].second, 25);
    EXPECT_EQ(v.entries[0].first, 10);
    EXPECT_EQ(v.setting1, 110);

    double x, y;
    // The lines are x = 5 and y = 7. Equal angles give no single crossing and are refused with 1.
    ASSERT_EQ(GeradenSchnittPolar(5, 0, 7, kPi / 2, &x, &y), 0);
    EXPECT_NEAR(x, 5, 1e-12);
    EXPECT_NEAR(y, 7, 1e-12);
    EXPECT_EQ(GeradenSchnittPolar(5, 0.3, 7, 0.3, &x, &y), 1);

    double rho, theta;
    // Bin 97 is 3 below the middle of 200, and index 50 of 100 is pi / 2. The distance -3 is
    // returned as 3, with the angle turned by pi to 3 pi / 2.
    EXPECT_EQ(0, HoughZelleZuGerade(CPunktWert{50, 97, 0}, 200, 100, &rho, &theta));
    EXPECT_EQ(rho, 3);
    EXPECT_NEAR(theta, 3 * kPi / 2, 1e-12);
    // An angle count of 0 is taken as 1, so the step is pi and index 2 gives 2 pi, not wrapped to
    // 0.
    EXPECT_EQ(0, HoughZelleZuGerade(CPunktWert{2, 100, 0}, 200, 0, &rho, &theta));
    EXPECT_NEAR(theta, 2 * kPi, 1e-12);
}

TEST(PunktListen, IntersectionsHistogramsAndDifferences)
{
    // Two cells: theta 0 at distance 5 and theta pi/2 at distance 7.
    CPunktWertVektor zellen;
    Liste(zellen, {{0, 105, 4}, {50, 107, 6}}, 200, 100, 0);
    CPunktWertVektor aus;
    // The crossing is stored with y in first and x in second; its value is the product of the
    // weights over the divisor, 4 * 6 / 1 = 24.
    ASSERT_EQ(LinienSchnittpunkte(&zellen, &aus), 0);
    ASSERT_EQ(aus.count, 1);
    EXPECT_EQ(aus.entries[0].first, 7);
    EXPECT_EQ(aus.entries[0].second, 5);
    EXPECT_EQ(aus.entries[0].value, 24); // divisor 0 counts as 1
    CPunktWertVektor einer;
    Liste(einer, {{0, 0, 1}}, 200, 100, 1);
    EXPECT_EQ(LinienSchnittpunkte(&einer, &aus), 1);

    CPunktWertVektor w;
    Liste(w, {{0, 0, 5}, {0, 0, 9}, {0, 0, 7}});
    // lo and hi enter as the bin range and return as the smallest and largest value. Bins count
    // from the minimum: 5 goes to bin 0, 7 to bin 2, and 9 would need bin 4.
    int lo = 0, hi = 3, h[4] = {-1, -1, -1, -1};
    EXPECT_EQ(PunktListeWertHistogramm(&w, &lo, &hi, h), 0);
    EXPECT_EQ(lo, 5);
    EXPECT_EQ(hi, 9);
    // Values past the caller's range land in its last bin, never beyond.
    EXPECT_EQ(h[0] + h[1] + h[2] + h[3], 3);
    EXPECT_EQ(h[0], 1);
    EXPECT_EQ(h[2], 1);
    EXPECT_EQ(h[3], 1);
    int a = 1, b = 0;
    EXPECT_EQ(PunktListeWertHistogramm(&w, &a, &b, h), 1);

    int hB[2] = {9, 9}, hA[3] = {9, 9, 9};
    CPunktWertVektor k;
    Liste(k, {{5, -3, 0}, {1, 1, 0}}, 2, 3);
    // Coordinates out of range go to the edge bins. hB counts second in setting1 = 2 bins, so -3
    // falls in bin 0; hA counts first in setting2 = 3 bins, so 5 falls in bin 2.
    EXPECT_EQ(0, PunktListeHistogramme(&k, hB, hA));
    EXPECT_EQ(std::vector<int>(hB, hB + 2), (std::vector<int>{1, 1}));
    EXPECT_EQ(std::vector<int>(hA, hA + 3), (std::vector<int>{0, 1, 1}));
    CPunktWertVektor ohne;
    Liste(ohne, {{5, -3, 0}}, 0, 3);
    EXPECT_EQ(0, PunktListeHistogramme(&ohne, hB, hA));
    EXPECT_EQ(hB[0], 1);

    CPunktWertVektor p, q;
    Liste(p, {{1, 2, 3}});
    Liste(q, {{1, 2, 3}, {4, 5, 6}});
    // Unequal lengths are refused and q keeps its values. With equal lengths the differences
    // replace the values in q, so q is input and output.
    EXPECT_EQ(PunktListeDifferenz(&p, &q), 1);
    EXPECT_EQ(q.entries[0].value, 3);
    CPunktWertVektor p2;
    Liste(p2, {{1, 2, 3}, {4, 5, 6}});
    EXPECT_EQ(PunktListeDifferenz(&p2, &q), 0);
    EXPECT_EQ(Werte(q), (std::vector<int>{0, 0}));
}

TEST(VektorAlgorithmenInterface1, VersionAndOwnedLog)
{
    std::unique_ptr<VektorAlgorithmenInterface> f(ErzeugeVektorAlgorithmenInterface1(0));
    int v[3];
    EXPECT_EQ(f->Version(v), 0);
    EXPECT_EQ(std::vector<int>(v, v + 3), (std::vector<int>{1, 1, 2}));
    EXPECT_NE(f->HoleTimeTable(), nullptr);
    CPunktWertVektor p, q;
    Liste(p, {{1, 2, 3}});
    Liste(q, {{1, 2, 3}, {4, 5, 6}});
    // The kernel answers 1 for these lists, the facade 0, so its code does not report unequal
    // lengths.
    EXPECT_EQ(f->Differenz(&p, &q, 0), 0);
}

// An output list without memory is no list without intersections: the
// facade answers the kernel's 2, and the caller sees an empty list.
TEST(VektorAlgorithmenInterface1, IntersectionsWithoutMemoryForTheListAnswer2)
{
    std::unique_ptr<VektorAlgorithmenInterface> f(ErzeugeVektorAlgorithmenInterface1(0));
    CPunktWertVektor zellen, aus;
    Liste(zellen, {{0, 105, 4}, {50, 107, 6}}, 200, 100, 0);
    Liste(aus, {{9, 9, 9}});
    {
        // The first allocation in this scope fails; the scope must end before the repeat call,
        // which needs the memory.
        const speicherfehler::Scharf scharf(0, true);
        EXPECT_EQ(f->Schnittpunkte(&zellen, &aus), 2);
    }
    EXPECT_EQ(aus.count, 0);
    EXPECT_EQ(f->Schnittpunkte(&zellen, &aus), 0);
    EXPECT_EQ(aus.count, 1);
}

TEST(SpaltenZeilenHistogramm, SpotCentreFromTheBrightestShare)
{
    SpaltenZeilenHistogramm s;
    Image leer(32, 32, 0);
    CI2Matrix l = leer.view();
    double spalte = 0, zeile = 0;
    // Without a spot both coordinates are -1. The search also draws 0x3fff marks into its input,
    // so the later cases build a new image for each call.
    EXPECT_EQ(0, SpotSuchen(&s, &l, &spalte, &zeile, 1000, 50));
    EXPECT_EQ(zeile, -1);
    EXPECT_EQ(spalte, -1);
    EXPECT_EQ(leer.at(0, 0), 0x3fff);
    EXPECT_EQ(leer.at(3, 3), 0x3fff);
    EXPECT_EQ(leer.at(4, 4), 0);

    for (double prozent : {50.0, 100.0}) {
        Image bild(32, 32, 0);
        bild.at(10, 20) = 500;
        bild.at(5, 5) = 2000; // at or above the upper limit: never part of the spot
        CI2Matrix b = bild.view();
        EXPECT_EQ(0, SpotSuchen(&s, &b, &spalte, &zeile, 1000000, prozent));
        // At 50 percent the lower limit stops at the spot's own 500; at 100 it sinks to 1, still
        // above the zero background, so the centre stays the same.
        EXPECT_EQ(s.untergrenze, prozent == 50.0 ? 500 : 1);
        EXPECT_EQ(zeile, 10);
        EXPECT_EQ(spalte, 20);
    }
    Image bild(8, 8, 0);
    CI2Matrix b = bild.view();
    EXPECT_EQ(0, s.SetBild(&b));
    EXPECT_EQ(s.SenkrechteLinie(8), 1);
    for (uint16_t v : bild.samples)
        EXPECT_EQ(v, 0);
}

TEST(CSplineSchaetzung, PiecesArePartsOfOne)
{
    double p[10];
    // p[6] to p[9] are the cubic B-spline weights at t = i / K. At i = 2, t is 0.5 and the first
    // is t^3 / 6 = 1/48.
    CSplineSchaetzung::Stuecke(4, 0, p);
    EXPECT_NEAR(p[6], 0, 1e-15);
    EXPECT_NEAR(p[7], 1.0 / 6, 1e-15);
    EXPECT_NEAR(p[8], 2.0 / 3, 1e-15);
    EXPECT_NEAR(p[9], 1.0 / 6, 1e-15);
    for (int i = 0; i < 4; ++i) {
        CSplineSchaetzung::Stuecke(4, i, p);
        EXPECT_NEAR(p[6] + p[7] + p[8] + p[9], 1.0, 1e-14) << i;
        EXPECT_NEAR(p[3] + p[4] + p[5], 1.0, 1e-14) << i;
    }
    CSplineSchaetzung::Stuecke(4, 2, p);
    EXPECT_NEAR(p[6], 1.0 / 48, 1e-15);
    EXPECT_NEAR(p[7], 23.0 / 48, 1e-15);
}

TEST(CSplineSchaetzung, FitsAConstantSeriesAndRefusesShortOnes)
{
    const int n = 80, K = 4;
    std::vector<int> werte(n + 16, 100), gewichte(n + 16, 1);
    CSplineSchaetzung s;
    ASSERT_EQ(SplineSchaetzungGespiegelt(&s, n, K, gewichte.data(), werte.data(), 0), 0);
    CSplineSchaetzung::Info info;
    std::vector<double> k(200);
    const int anzahl = s.HoleKoeffizienten(&info, k.data());
    int laenge = 0;
    ASSERT_EQ(s.AnzahlWerte(&laenge), 0);
    EXPECT_EQ(anzahl, laenge / K - 13);
    EXPECT_EQ(info.K, K);
    // The mirrored start is the negated series, so only the middle is flat.
    EXPECT_NEAR(k[std::size_t(anzahl / 2)], 100.0, 1.0);

    std::vector<int> g(4, -7), w(4, -7);
    EXPECT_EQ(s.HoleFelder(3, g.data(), w.data()), -1);
    EXPECT_EQ(g, std::vector<int>(4, -7));

    // Fewer than 13 intervals, K < 1, or a fit without a finite solution (K = 1
    // makes the lower-degree pieces vanish): the previous result stays.
    CSplineSchaetzung kurz;
    kurz.koeffizienten = {1.5};
    kurz.K = 4;
    // 48 values at K = 4 make 12 intervals, one too few. The 1.5 plays an earlier result that a
    // refused fit must not overwrite.
    kurz.werte.assign(48, 1.0);
    kurz.gewichte.assign(48, 1);
    EXPECT_EQ(kurz.Schaetzen(), 1);
    kurz.K = 0;
    EXPECT_EQ(kurz.Schaetzen(), 1);
    EXPECT_EQ(SplineSchaetzungGespiegelt(&kurz, 3, 1, gewichte.data(), werte.data(), 0), 1);
    EXPECT_EQ(kurz.koeffizienten, std::vector<double>{1.5});
}
