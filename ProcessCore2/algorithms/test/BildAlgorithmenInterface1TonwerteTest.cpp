// The facade's colour-plane, tone-coding, look-up-table and statistics
// operations, called through the interface as its users call them.

#include "BildAlgorithmenInterface1.h"

#include "CBildInfo.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <climits>

#include <cmath>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

using testsupport::Image;

namespace {

// Keeps the implementation alive through its own type but makes the calls through the base
// interface, and adds a shortcut for setting up a look-up-table block.
struct Facade {
    std::unique_ptr<BildAlgorithmenInterface1> impl{ErzeugeBildAlgorithmenInterface1(16383)};
    // Must stay below impl: members are initialised in the order of declaration, and this pointer
    // is taken from it.
    BildAlgorithmenInterface* f = impl.get();
    BildAlgorithmenInterface* operator->() { return f; }

    // Sets the LUT block's curve type and knot count and any doubles given.
    void LutBlock(int id, int typ, int knoten = 0, const std::vector<std::pair<int, double>>& d = {})
    {
        // The block is copied into these arrays without a length being passed, so they must have
        // room for all of its values.
        int iw[2];
        double dw[40];
        // Reading the block first keeps every double that the caller does not name. Type and knot
        // count are always overwritten, so a call without a count sets it to 0.
        EXPECT_EQ(0, f->HolePrmWerte(id, iw, dw));
        iw[0] = typ;
        iw[1] = knoten;
        for (auto [k, v] : d)
            dw[k] = v;
        EXPECT_EQ(0, f->SetzePrmWerte(id, iw, dw));
    }
};

// The table of n + 1 entries that maps each value to itself. The argument is the last index, not
// the size, as in the facade's own table calls.
std::vector<uint16_t> Identitaet(int n)
{
    std::vector<uint16_t> t(std::size_t(n) + 1);
    std::iota(t.begin(), t.end(), uint16_t(0));
    return t;
}

// Three equally sized planes together with the C3I2Matrizen that refers to them. The matrices
// point into the sample buffers, so results can be read from p after a call on m. A copy of this
// struct would still point at the buffers of the original.
struct Ebenen {
    Image p[3];
    C3I2Matrizen m;
    Ebenen(int rows, int cols, int a = 0, int b = 0, int c = 0)
        : p{Image(rows, cols, uint16_t(a)), Image(rows, cols, uint16_t(b)), Image(rows, cols, uint16_t(c))}
    {
        m.Init(rows, cols, p[0].samples.data(), p[1].samples.data(), p[2].samples.data());
    }
};

} // namespace

TEST(BildAlgorithmenTonwerte, RegionStatisticsFromBlocks1800And1900)
{
    Facade f;
    // The expectations below rest on each sample being 100 * row + column, so a minimum or maximum
    // tells where it was found.
    Image img = testsupport::Positions(80, 70);
    CI2Matrix v = img.view();
    // Left, top, right, bottom and the Bayer phase. The edges are inclusive: columns 10 to 30 and
    // rows 20 to 40 make 21 * 21 pixels.
    const int bereich[5] = {10, 20, 30, 40, 1};
    EXPECT_EQ(0, f->SetzePrmWerte(1800, bereich, nullptr));

    CBildInfo info;
    EXPECT_EQ(f->BlockBildInfo(&v, &info), 0);
    EXPECT_EQ(info.anzahl, 21 * 21);
    EXPECT_EQ(info.minimum, 100 * 20 + 10);
    EXPECT_EQ(info.maximum, 100 * 40 + 30);

    // Phase 1: odd columns of even rows.
    EXPECT_EQ(f->BlockBayerBildInfo(&v, &info), 0);
    // Rows 20 to 40 contain 11 even ones, and columns 10 to 30 contain 10 odd ones, from 11 to 29.
    EXPECT_EQ(info.anzahl, 11 * 10);
    EXPECT_EQ(info.minimum, 100 * 20 + 11);
    EXPECT_EQ(info.maximum, 100 * 40 + 29);

    CBildInfo2 m2, direkt2;
    EXPECT_EQ(0, f->BlockBildInfo2(&v, &m2));
    CBereich r;
    EXPECT_EQ(1, r.Init(10, 20, 30, 40));
    // The facade must give exactly what the region computes itself from the same edges, so the
    // doubles are compared without a tolerance.
    r.BildInfo2Berechnen(v, &direkt2);
    EXPECT_EQ(m2.mittelX, direkt2.mittelX);
    EXPECT_EQ(m2.mittelY, direkt2.mittelY);

    // The disc of radius 10 around row 60, column 50; block 1800 plays no part.
    const int kreis[4] = {50, 60, 50, 70};
    EXPECT_EQ(0, f->SetzePrmWerte(1900, kreis, nullptr));
    CKreisBereich k;
    EXPECT_EQ(1, k.Init(50, 60, 50, 70));
    CBildInfo direkt;
    k.BildInfoBerechnen(v, &direkt);
    EXPECT_EQ(f->BlockKreisBildInfo(&v, &info), 0);
    EXPECT_EQ(info.anzahl, direkt.anzahl);
    EXPECT_EQ(info.mittelwert, direkt.mittelwert);
    EXPECT_EQ(info.minimum, direkt.minimum);
    EXPECT_EQ(info.maximum, direkt.maximum);
    // The area of the circle is 100 * pi, about 314. The tolerance allows for rim pixels that are
    // counted whole or not at all.
    EXPECT_NEAR(info.anzahl, 314, 40);
    EXPECT_EQ(0, f->BlockKreisBildInfo2(&v, &m2));
    EXPECT_NEAR(m2.mittelX, 50.0, 0.5);
    EXPECT_NEAR(m2.mittelY, 60.0, 0.5);
}

TEST(BildAlgorithmenTonwerte, PlainRegionOperationsMeasureEveryPixelWhateverTheRegionsKind)
{
    Facade f;
    Image img = testsupport::Positions(10, 10);
    CI2Matrix v = img.view();
    CBereich_Offset r;
    // Columns and rows 0 to 3 with phase 3, meaning odd rows and odd columns. The plain call
    // ignores the phase and counts 16 pixels. The Bayer call counts 4, the smallest of them at row
    // 1, column 1 with the value 101.
    EXPECT_EQ(1, r.InitMitOffset(0, 0, 3, 3, 3));
    CBildInfo plain, bayer;
    EXPECT_EQ(0, f->BereichBildInfo(&r, &v, &plain));
    EXPECT_EQ(0, f->BayerBildInfo(&r, &v, &bayer));
    EXPECT_EQ(plain.anzahl, 16);
    EXPECT_EQ(bayer.anzahl, 4);
    EXPECT_EQ(bayer.minimum, 101);

    // A refused measurement leaves the record as it was and says so.
    Image other(5, 5);
    CI2Matrix o = other.view();
    CBildInfo keep;
    // A marker that no measurement here would produce. It must survive the refusal caused by the 5
    // by 5 image not matching the 10 by 10 one.
    keep.anzahl = 77;
    EXPECT_EQ(f->DifferenzBildInfo(&r, &v, &o, &keep), 1);
    EXPECT_EQ(keep.anzahl, 77);
    EXPECT_EQ(f->BayerDifferenzBildInfo(&r, &v, &o, &keep), 1);
    EXPECT_EQ(keep.anzahl, 77);

    // The codes are -2 for a distance below 1, -3 when the distance does not fit the columns and
    // -4 when it does not fit the rows. Distance 4 in a 4 by 4 region fits neither way and gives
    // -3, so the columns are tested first. For Bayer a distance of 2 is already too long for four
    // columns. INT_MAX is there because doubling or adding to it would overflow an int.
    struct Case {
        int distance;
        int bottom, right;
        bool bayer;
        int expected;
    } cases[] = {{0, 3, 3, false, -2},  {4, 3, 3, false, -3}, {2, 1, 3, false, -4},
                 {-1, 3, 3, true, -2},  {2, 3, 3, true, -3},  {1, 1, 9, true, -4},
                 {INT_MAX, 9, 9, true, -3}};
    for (const auto& c : cases) {
        CBereich_Offset g;
        // The edges are passed as left, top, right, bottom, while the cases list bottom before
        // right.
        EXPECT_EQ(1, g.InitMitOffset(0, 0, c.right, c.bottom, 0));
        CBildInfo5 gradient;
        gradient.abstand = c.distance;
        gradient.anzahl = 77;
        const int code = c.bayer ? f->BayerGradientStatistik(&g, &v, &gradient) : f->GradientStatistik(&g, &v, &gradient);
        EXPECT_EQ(code, c.expected) << c.distance << (c.bayer ? " Bayer" : "");
        EXPECT_EQ(gradient.anzahl, 77);
    }
}

TEST(BildAlgorithmenTonwerte, ValueRegionsHistogramsAndPercentiles)
{
    Facade f;
    // Besides the background of 300 there are two samples of 7 and one of 255. The checks below
    // are all counted from these 24 pixels.
    Image img(4, 6, 300);
    img.at(1, 2) = 7;
    img.at(2, 4) = 7;
    img.at(3, 5) = 255;
    CI2Matrix v = img.view();

    CBereich r;
    // The result is the smallest rectangle around all samples equal to 7, from (1, 2) to (2, 4) as
    // row and column.
    EXPECT_EQ(0, f->WertBereich(7, &v, &r));
    EXPECT_EQ(r.top, 1);
    EXPECT_EQ(r.left, 2);
    EXPECT_EQ(r.bottom, 2);
    EXPECT_EQ(r.right, 4);
    // A value that does not occur yields the whole image rather than an empty region.
    EXPECT_EQ(0, f->WertBereich(1234, &v, &r));
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.bottom, 3);
    EXPECT_EQ(r.right, 5);

    CBildInfo2 m;
    // Set to something other than zero, because no sample has the value 0 and the call must then
    // clear the record instead of leaving it.
    m.gewicht = 5;
    m.mittelX = 5;
    EXPECT_EQ(0, f->WertBildInfo2(0, &v, &m));
    EXPECT_EQ(m.gewicht, 0.0);
    EXPECT_EQ(m.mittelX, 0.0);
    EXPECT_EQ(m.yy, 0.0);

    // The table is larger than needed and filled with -1. With a maximum of 255 only the entries 0
    // to 255 are written, so entry 256 keeps its marker.
    std::vector<int> h(1024, -1);
    EXPECT_EQ(f->Histogramm(255, &v, 1024, h.data()), 0);
    EXPECT_EQ(h[255], 22);  // 21 samples of 300 and one of 255
    EXPECT_EQ(h[7], 2);
    EXPECT_EQ(h[256], -1);

    int level = -1;
    // At 0 percent the level is one below the smallest sample, 7 - 1 = 6: the highest level that
    // no sample reaches down to.
    EXPECT_EQ(0, f->Perzentil(1000, 0.0, &v, &level));
    EXPECT_EQ(level, 6);
    // At 100 percent the answer is the given maximum, not the largest sample of 300.
    EXPECT_EQ(0, f->Perzentil(1000, 100.0, &v, &level));
    EXPECT_EQ(level, 1000);
    int levels[4] = {-1, -1, -1, -1};
    // One level for each position in the 2 by 2 pattern, in the order even row then odd row, and
    // even column before odd column. Each follows the same rule of smallest sample minus one, so a
    // position with nothing but 300 gives 299.
    EXPECT_EQ(0, f->BayerPerzentil(1000, 0.0, &v, levels));
    EXPECT_EQ(levels[0], 6);    // (2, 4): even row, even column
    EXPECT_EQ(levels[1], 299);
    EXPECT_EQ(levels[2], 6);    // (1, 2): odd row, even column
    EXPECT_EQ(levels[3], 254);  // (3, 5)
}

TEST(BildAlgorithmenTonwerte, ColourHistogramsAndMeanColour)
{
    Facade f;
    // 256 columns and max 16384 give the shift 6.
    Ebenen src(1, 2, 640, 1280, 1920);
    // The first pixel shifts to 640 >> 6 = 10, 1280 >> 6 = 20 and 1920 >> 6 = 30. The second is 64
    // in all planes and lands in bin 1.
    src.p[0].at(0, 1) = 64;
    src.p[1].at(0, 1) = 64;
    src.p[2].at(0, 1) = 64;
    // Prefilled with 5 to show that old counts are cleared before counting: a hit must read 1 and
    // an empty bin 0.
    Ebenen hist(256, 256, 5, 5, 5);
    EXPECT_EQ(f->FarbHistogramm2D(16384, &src.m, &hist.m), 0);
    // Each plane counts one pair of channels, with the later channel as row and the earlier as
    // column: second over first, third over first, third over second.
    EXPECT_EQ(hist.p[0].at(20, 10), 1);
    EXPECT_EQ(hist.p[1].at(30, 10), 1);
    EXPECT_EQ(hist.p[2].at(30, 20), 1);
    EXPECT_EQ(hist.p[0].at(1, 1), 1);
    EXPECT_EQ(hist.p[0].at(0, 0), 0);

    // Histogram rows fewer than the shifted values: nothing outside is counted.
    Ebenen flach(4, 256, 5, 5, 5);
    EXPECT_EQ(0, f->FarbHistogramm2D(16384, &src.m, &flach.m));
    EXPECT_EQ(flach.p[0].at(1, 1), 1);

    Image lh(64, 64, 3);
    CI2Matrix l = lh.view();
    // Equal channels have a ratio of 1 and a logarithm of 0, which belongs in the middle bin. All
    // four pixels fall there, and the old 3s are gone.
    Ebenen grau(2, 2, 320, 320, 320);
    EXPECT_EQ(f->LogChromaHistogramm(0, 1024, &grau.m, &l), 0);
    EXPECT_EQ(lh.at(32, 32), 4);
    EXPECT_EQ(lh.at(0, 0), 0);

    double farbe[3] = {0, 0, 0};
    // A black image has no colour to average, and the result is the neutral 1.0 instead of the
    // zeros passed in.
    Ebenen schwarz(3, 3);
    EXPECT_EQ(f->FarbMittelwert(1024, &schwarz.m, farbe, 0), 0);
    EXPECT_EQ(farbe[0], 1.0);
    EXPECT_EQ(farbe[2], 1.0);
    Ebenen bunt(3, 3, 100, 200, 300);
    // With a maximum of 1 every sample of this image lies above it, and the result is again the
    // neutral 1.0.
    EXPECT_EQ(0, f->FarbMittelwert(1, &bunt.m, farbe, 2));
    EXPECT_EQ(farbe[1], 1.0);
    EXPECT_EQ(0, f->FarbMittelwert(1024, &bunt.m, farbe, 1));
    EXPECT_NEAR(farbe[1], 200, 2);
}

TEST(BildAlgorithmenTonwerte, ColourPlanesByPhaseAndPatternType)
{
    Facade f;
    // Level 10 sits on even rows and even columns, 11 on odd columns of even rows, 12 on even
    // columns of odd rows and 13 on odd rows and columns. The level found in a plane therefore
    // tells which phase was read.
    const int pegel[4] = {10, 11, 12, 13};
    Image mosaik = testsupport::Mosaic(4, 6, pegel);
    CI2Matrix m = mosaik.view();
    Image ebene(2, 3);
    CI2Matrix e = ebene.view();
    struct Fall {
        int typ;
        // The operations share one signature, so a pointer to member lets a single loop run them
        // all.
        int (BildAlgorithmenInterface::*op)(int, const CI2Matrix*, CI2Matrix*);
        int level;
    };
    // Within 0 to 3 the column neighbour of phase 0 is 1, the row neighbour of 1 is 3 and the
    // diagonal of 1 is 2. The types 5 and -1 are outside the range and read phase 0 itself, level
    // 10, without stepping to a neighbour.
    const Fall faelle[] = {
        {2, &BildAlgorithmenInterface::FarbebeneAusBayer, 12},
        {2, &BildAlgorithmenInterface::ErsteFarbebene, 12},
        {0, &BildAlgorithmenInterface::FarbebeneNachbarSpalte, 11},
        {1, &BildAlgorithmenInterface::FarbebeneNachbarZeile, 13},
        {5, &BildAlgorithmenInterface::FarbebeneNachbarZeile, 10},
        {1, &BildAlgorithmenInterface::FarbebeneDiagonal, 12},
        {-1, &BildAlgorithmenInterface::FarbebeneDiagonal, 10},
    };
    for (const Fall& c : faelle) {
        // Facade overloads -> but not ->*, so the raw interface pointer f.f has to be used here.
        EXPECT_EQ((f.f->*c.op)(c.typ, &m, &e), 0);
        EXPECT_EQ(ebene.samples, std::vector<uint16_t>(6, uint16_t(c.level))) << c.typ;
    }
    // The way back: the plane is written to phase 3 of the mosaic, and the other phases must keep
    // their levels.
    Image neu(2, 3, 99);
    CI2Matrix n = neu.view();
    EXPECT_EQ(f->FarbebeneInBayer(3, &n, &m), 0);
    EXPECT_EQ(mosaik.at(1, 1), 99);
    EXPECT_EQ(mosaik.at(3, 5), 99);
    EXPECT_EQ(mosaik.at(0, 0), 10);
}

TEST(BildAlgorithmenTonwerte, ToneCodingOperations)
{
    Facade f;
    Image img(1, 3);
    CI2Matrix v = img.view();
    img.samples = {128, 255, 0};
    // Decoding squares and truncates: (128 / 255)^2 * 16383 is 4127.94 and becomes 4127.
    EXPECT_EQ(0, f->WurzelDekodierung(16383, 8, &v));
    EXPECT_EQ(img.samples, (std::vector<uint16_t>{4127, 16383, 0}));
    img.samples = {1, 16383, 17000};
    // Encodes and decodes in one step. The value 1 becomes code 2 and then 1.008, so it comes back
    // as 1, and 17000 is limited to the maximum.
    EXPECT_EQ(0, f->WurzelKodierungSimulation(16383, 8, &v));
    EXPECT_EQ(img.samples, (std::vector<uint16_t>{1, 16383, 16383}));
    img.samples = {1, 16383, 4096};
    // Encoding rounds to nearest, unlike decoding: 255 * sqrt(1 / 16383) is 1.99 and gives 2, and
    // 4096 gives 127.504 and so 128.
    EXPECT_EQ(0, f->WurzelKodierung(16383, 8, &v));
    EXPECT_EQ(img.samples, (std::vector<uint16_t>{2, 255, 128}));

    // Type 1 reads a 0 as 1 on the curve.
    Ebenen drei(1, 2, 0, 0, 0);
    drei.p[0].at(0, 1) = 1;
    f->SRGBKodierung(16383, &drei.m, 1);
    EXPECT_EQ(drei.p[0].at(0, 0), drei.p[0].at(0, 1));
    // Near black the sRGB curve is a straight line of slope 12.92, so 1 becomes 13.
    EXPECT_EQ(drei.p[0].at(0, 0), 13);
    // With type 0 a black sample stays 0.
    Ebenen null(1, 1);
    f->SRGBKodierung(16383, &null.m, 0);
    EXPECT_EQ(null.p[0].at(0, 0), 0);
    f->SRGBDekodierung(16383, &drei.m, 1);
    EXPECT_EQ(drei.p[0].at(0, 1), 1);

    // For gamma 2 the code is sqrt(4096 * 16383) = 8191.75, rounded to 8192. Decoding gives 8192^2
    // / 16383 = 4096.25 and returns to 4096.
    Ebenen gamma(1, 1, 4096, 4096, 4096);
    EXPECT_EQ(0, f->GammaKodierung(2.0, 16383, &gamma.m));
    EXPECT_EQ(gamma.p[1].at(0, 0), 8192);
    EXPECT_EQ(0, f->GammaDekodierung(2.0, 16383, &gamma.m));
    EXPECT_EQ(gamma.p[1].at(0, 0), 4096);
}

TEST(BildAlgorithmenTonwerte, TablesFromParameterBlocks)
{
    Facade f;
    const int n = 16383;
    // The tables are addressed from 0 to n inclusive and need n + 1 entries. The 7s show that a
    // block at its defaults really writes the diagonal.
    std::vector<uint16_t> t(std::size_t(n) + 1, 7);
    EXPECT_EQ(f->LutAusParameterBlock(n, t.data(), 0), 0);
    EXPECT_EQ(t, Identitaet(n));

    f.LutBlock(1400, 3);
    EXPECT_EQ(0, f->LutAusParameterBlock(n, t.data(), 0));
    EXPECT_EQ(t[0], 1);
    EXPECT_EQ(t[n], n);
    // Selector 2 reads block 1402, still at its defaults.
    EXPECT_EQ(0, f->LutAusParameterBlock(n, t.data(), 2));
    EXPECT_EQ(t, Identitaet(n));

    // Type 17 selects no curve: the call returns 0 and the table keeps its contents. Callers
    // cannot rely on the table being filled.
    f.LutBlock(1401, 17);
    std::vector<uint16_t> u(256, 9);
    EXPECT_EQ(0, f->LutAusParameterBlock(255, u.data(), 1));
    EXPECT_EQ(u, std::vector<uint16_t>(256, 9));

    // Type 5 with unit slopes is the diagonal, in the sRGB domain too (up to
    // the flat top of the sRGB curve).
    f.LutBlock(1403, 12, 0, {{5, 1.0}, {6, 1.0}, {7, 1.0}});
    std::vector<uint16_t> s(1024);
    EXPECT_EQ(0, f->LutAusParameterBlock(1023, s.data(), 3));
    for (int i = 0; i <= 1023; ++i) {
        EXPECT_LE(s[std::size_t(i)], i);
        EXPECT_GE(s[std::size_t(i)], i - 3);
    }

    // Fixed-size curves write 256 entries whatever n is.
    f.LutBlock(1400, 16);
    // One entry more than the curve has, so that entry 256 shows whether the call stops in time.
    std::vector<uint16_t> k(257, 5);
    EXPECT_EQ(0, f->LutAusParameterBlock(4095, k.data(), 0));
    EXPECT_EQ(k[16], 16);
    EXPECT_EQ(k[255], 4095);
    EXPECT_EQ(k[256], 5);
}

TEST(BildAlgorithmenTonwerte, KnotCountsAndIndicesFromBlocksAreBounded)
{
    Facade f;
    // 50 additional knots asked for: only the ten the block holds are read
    // (a read past the 40 doubles would show under the sanitizers).
    std::vector<std::pair<int, double>> d = {{3, 0.1}, {4, 1.0}, {5, 1.0}, {6, 1.0}, {7, 1.0}};
    // Each additional knot takes three doubles starting at index 8. The tenth ends at 10 + 3 * 9 =
    // 37, so an eleventh would end at 40, just outside the block.
    for (int j = 0; j < 10; ++j) {
        d.push_back({8 + 3 * j, 0.2 + 0.05 * j});
        d.push_back({9 + 3 * j, 1.0});
        d.push_back({10 + 3 * j, 1.0});
    }
    // Both curve types that use the knot count are tried, each with 50 and with INT_MAX.
    // Multiplying the latter by three would overflow an int if it were not limited first.
    for (int typ : {9, 10})
        for (int anzahl : {50, INT_MAX}) {
            f.LutBlock(1400, typ, anzahl, d);
            std::vector<uint16_t> t(1001, 0);
            EXPECT_EQ(0, f->LutAusParameterBlock(1000, t.data(), 0));
            EXPECT_EQ(t, Identitaet(1000)) << typ << " " << anzahl;
        }

    // Knots outside 0 .. 1 are kept on the table.
    std::vector<double> knoten(40, 0.0);
    // The knot position is a fraction of the table. At 3.0 it would point to entry 300 of a table
    // that ends at 100.
    knoten[3] = 3.0;
    knoten[4] = 1.0;
    knoten[6] = 1.0;
    std::vector<uint16_t> t(101, 0);
    EXPECT_EQ(0, f->GeradenSegmentKurve(100, 1, knoten.data(), t.data()));
    EXPECT_EQ(t[100], 100);
    knoten[3] = -2.0;
    // Here the knot lies at -2.0 and the count of 200 also asks for far more knots than the 40
    // doubles can hold, so both limits apply at once.
    EXPECT_EQ(0, f->BezierSegmentKurve(100, 200, knoten.data(), t.data()));
    EXPECT_EQ(t[100], 100);

}

TEST(BildAlgorithmenTonwerte, CurvesPastSixteenBitIndicesAreRefusedAndSaySo)
{
    // The sRGB curve and the clamped two-segment curve (alone, or as block
    // types 5, 7 and 12) hold no table past 16-bit indices: they answer 2 and
    // leave the caller's table.
    Facade f;
    const double rekord[8] = {0.5, 1.0, 0.0, 1.0, 0.0, 0.75, 1.0, 1.0};
    struct Fall {
        const char* name;
        int typ; // block curve type, or -1 for the operation itself
        int n;
    };
    for (const Fall& c : {Fall{"ZweiSegmentKurveBegrenzt", -1, 65536}, Fall{"ZweiSegmentKurveBegrenzt", -1, 70000},
                          Fall{"SRGBKurve", -1, 65536}, Fall{"SRGBKurve", -1, 70000}, Fall{"Block", 5, 65536},
                          Fall{"Block", 7, 70000}, Fall{"Block", 12, 65536}}) {
        // Filled with a marker and one entry longer than the table needs, so a partly written
        // table or a write past its end would both be noticed.
        std::vector<uint16_t> t(std::size_t(c.n) + 2, 7);
        int r = 0;
        if (c.typ >= 0) {
            f.LutBlock(1400, c.typ);
            r = f->LutAusParameterBlock(c.n, t.data(), 0);
        } else if (std::string(c.name) == "SRGBKurve") {
            r = f->SRGBKurve(c.n, t.data(), 0.0);
        } else {
            r = f->ZweiSegmentKurveBegrenzt(c.n, rekord, t.data());
        }
        EXPECT_EQ(r, 2) << c.name << " " << c.typ << " " << c.n;
        EXPECT_EQ(t, std::vector<uint16_t>(std::size_t(c.n) + 2, 7)) << c.name << " " << c.typ << " " << c.n;
    }
    // The largest 16-bit table is still built.
    std::vector<uint16_t> t(65536, 7);
    // Index 65535 is the last one uint16_t can hold; one more would wrap to 0. That makes this the
    // largest n these two curves accept.
    EXPECT_EQ(f->SRGBKurve(65535, t.data(), 0.0), 0);
    EXPECT_EQ(t[65535], 65535);
    EXPECT_EQ(f->ZweiSegmentKurveBegrenzt(65535, rekord, t.data()), 0);
    EXPECT_EQ(t[65535], 65535);
}

TEST(BildAlgorithmenTonwerte, MonotoneTwoSegmentCurveOfOneEntry)
{
    // Both segments run from (0, 0) to (0, 0): the one entry is 0, through
    // the operation and through block type 11 alike.
    Facade f;
    for (double x : {0.0, 0.5, 1.0}) {
        const double rekord[8] = {x, 1.0, 1.0, 1.0, 1.0, 0.75, 1.0, 1.0};
        // The second entry is a guard, since a table with last index 0 has a single entry.
        std::vector<uint16_t> t(2, 7);
        EXPECT_EQ(f->ZweiSegmentKurveMonoton(0, rekord, t.data()), 0);
        EXPECT_EQ(t, (std::vector<uint16_t>{0, 7})) << x;
        // The record passed to the operation starts at double 3 of the block, so x goes there to
        // match rekord[0].
        f.LutBlock(1400, 11, 0, {{3, x}});
        t = {7, 7};
        EXPECT_EQ(f->LutAusParameterBlock(0, t.data(), 0), 0);
        EXPECT_EQ(t, (std::vector<uint16_t>{0, 7})) << x;
    }
}

TEST(BildAlgorithmenTonwerte, KnotCurves)
{
    Facade f;
    // One record serves all the curves below. The first knot is at 0.5 with 0.5, the second at
    // 0.75 with 1.2, and how the second number of a pair is read depends on the curve.
    const double rekord[8] = {0.5, 0.5, 0.0, 1.0, 0.0, 0.75, 1.2, 1.0};
    std::vector<uint16_t> t(16, 3);
    // With a last index of 15 these two curves give the plain diagonal, although the same record
    // clearly bends the larger table below.
    EXPECT_EQ(0, f->ZweiSegmentKurveUnterDiagonale(15, rekord, t.data()));
    EXPECT_EQ(t, Identitaet(15));
    EXPECT_EQ(0, f->DreiSegmentKurve(15, rekord, t.data()));
    EXPECT_EQ(t, Identitaet(15));

    std::vector<uint16_t> u(1001);
    EXPECT_EQ(0, f->ZweiSegmentKurveUnterDiagonale(1000, rekord, u.data()));
    // The height of the knot is a share of the diagonal: 0.5 of the 500 found there is 250.
    EXPECT_EQ(u[500], 250);
    for (int i = 0; i <= 1000; ++i)
        EXPECT_LE(u[std::size_t(i)], i);

    EXPECT_EQ(0, f->DreiSegmentKurve(1000, rekord, u.data()));
    EXPECT_EQ(u[500], 250);
    // The second knot is read the same way, 1.2 * 750 = 900, so this curve may rise above the
    // diagonal but not above the maximum.
    EXPECT_EQ(u[750], 900);
    for (uint16_t v : u)
        EXPECT_LE(v, 1000);

    // The same record puts the knot of this curve at 500, on the diagonal, and not at 250. What it
    // promises is that the table never falls.
    EXPECT_EQ(0, f->ZweiSegmentKurveMonoton(1000, rekord, u.data()));
    EXPECT_EQ(u[500], 500);
    for (int i = 1; i <= 1000; ++i)
        EXPECT_GE(u[std::size_t(i)], u[std::size_t(i) - 1]);

    // With these slopes both line segments are the diagonal, which limits
    // the curve from above: it sags at the start and stays below after the
    // knee.
    EXPECT_EQ(0, f->ZweiSegmentKurveBegrenzt(1000, rekord, u.data()));
    EXPECT_EQ(u[0], 0);
    EXPECT_EQ(u[500], 500);
    EXPECT_EQ(u[1000], 1000);
    EXPECT_LT(u[250], 250);
    for (int i = 0; i <= 1000; ++i)
        EXPECT_LE(u[std::size_t(i)], i);
}

TEST(BildAlgorithmenTonwerte, TableSizesInversesAndFixedCurves)
{
    Facade f;
    struct Fall {
        int m, typ, letzter, groesster;
    };
    // The last index and the largest entry differ by type. Type 13 goes from the full range to 8
    // bits, 14 and 16 from 8 bits to the full range, and 15 and the unknown -3 keep the full range
    // on both sides. Callers need this to size a table before filling it.
    for (const Fall& c : {Fall{4095, 13, 4095, 255}, Fall{4095, 14, 255, 4095}, Fall{4095, 16, 255, 4095},
                          Fall{4095, 15, 4095, 4095}, Fall{4095, -3, 4095, 4095}}) {
        int l = 0, g = 0;
        EXPECT_EQ(0, f->LutGroesseZuTyp(c.m, c.typ, &l, &g));
        EXPECT_EQ(l, c.letzter) << c.typ;
        EXPECT_EQ(g, c.groesster) << c.typ;
    }

    const int n = 30;
    std::vector<uint16_t> t(n + 1, 0), r(n + 1, 99);
    // A step: 0 up to index 10 and 30 from index 11 on. The inverse gives the first index whose
    // entry reaches a value, so everything from 1 to 30 leads to 11 and 0 leads to 0.
    std::fill(t.begin() + 11, t.end(), uint16_t(n));
    EXPECT_EQ(0, f->InverseLut(n, t.data(), r.data()));
    EXPECT_EQ(r[0], 0);
    for (int i = 1; i <= n; ++i)
        EXPECT_EQ(r[std::size_t(i)], 11) << i;
    const std::vector<uint16_t> ident = Identitaet(n);
    EXPECT_EQ(0, f->InverseLut(n, ident.data(), r.data()));
    EXPECT_EQ(r, ident);

    std::vector<uint16_t> e(11, 4);
    EXPECT_EQ(0, f->EinheitsLut(10, e.data(), 0));
    EXPECT_EQ(e, Identitaet(10));
    // This buffer is reused by the curves that follow, so each check has to come directly after
    // its own call.
    std::vector<uint16_t> s(256);
    EXPECT_EQ(0, f->StandardKurve128(4095, s.data()));
    EXPECT_EQ(s[16], 16);
    EXPECT_EQ(0, f->WurzelBitbreite(7, s.data()));
    EXPECT_EQ(s[7], 2);
    EXPECT_EQ(0, f->SRGBKurve(255, s.data(), 0.0));
    EXPECT_EQ(s[255], 255);
    f->QuadratKurve8Bit(255, s.data(), 0);
    // The square is scaled back to 8 bits: 128 * 128 / 255 = 64.25, cut to 64.
    EXPECT_EQ(s[128], 64);
    EXPECT_EQ(0, f->ExpKurve(255, s.data()));
    EXPECT_EQ(s[0], 1);
    EXPECT_EQ(0, f->LogKurve(255, s.data()));
    EXPECT_EQ(s[255], 255);
    EXPECT_EQ(0, f->LutStreckung(20, 20, 100, s.data()));
    EXPECT_EQ(s[255], 255);
}

TEST(BildAlgorithmenTonwerte, ApplyingTablesLogsAndClamps)
{
    Facade f;
    // Doubling gives entries above the last index, up to 510, which the inverse calls further down
    // have to cope with.
    std::vector<uint16_t> t(256);
    for (int i = 0; i < 256; ++i)
        t[std::size_t(i)] = uint16_t(2 * i);
    Image img(1, 3);
    img.samples = {3, 255, 300};
    CI2Matrix v = img.view();
    EXPECT_EQ(f->LookUpTransformation2(255, t.data(), &v, 0), 0);
    // The sample 300 lies past the last index and is read as 255, so it gives 510 too.
    EXPECT_EQ(img.samples, (std::vector<uint16_t>{6, 510, 510}));
    EXPECT_EQ(testsupport::Labels(*f->GetTimeTable()), (std::vector<std::string>{"Start", "LookUpTransformation2"}));

    Ebenen drei(1, 2, 1, 2, 300);
    // Clears the entries of the previous call. The labels then show that the RGB form logs once
    // for all three planes, under the name of the single-plane call.
    EXPECT_EQ(0, f->GetTimeTable()->Reset());
    EXPECT_EQ(f->LookUpTransformation2RGB(255, t.data(), &drei.m), 0);
    EXPECT_EQ(drei.p[0].samples, (std::vector<uint16_t>{2, 2}));
    EXPECT_EQ(drei.p[2].samples, (std::vector<uint16_t>{510, 510}));
    EXPECT_EQ(testsupport::Labels(*f->GetTimeTable()), (std::vector<std::string>{"Start", "LookUpTransformation2"}));

    // Through the inverse: doubling undone below n; samples above n read
    // the inverse's last entry, the first index reaching 255.
    EXPECT_EQ(0, f->LookUpTransformation2Invers(255, t.data(), &v, 0));
    // 6 is first reached at index 3. 510 is limited to 255, which is first reached at index 128
    // because 2 * 127 is only 254, so the original 255 and 300 do not come back.
    EXPECT_EQ(img.samples, (std::vector<uint16_t>{3, 128, 128}));
    EXPECT_EQ(0, f->LookUpTransformation2InversRGB(255, t.data(), &drei.m));
    EXPECT_EQ(drei.p[0].samples, (std::vector<uint16_t>{1, 1}));
    EXPECT_EQ(drei.p[2].samples, (std::vector<uint16_t>{128, 128}));
}
