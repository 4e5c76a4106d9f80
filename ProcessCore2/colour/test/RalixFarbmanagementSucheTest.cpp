/*
 * Checks how the facade finds chart patches in a raw image and measures their mean and spread per
 * colour. Two searches are covered: one places windows on a grid derived from the image size and
 * the patch count, the other steps through cells given by start, end and next start. Both take
 * their settings from the facade, so these have to be stored before the search, and both list
 * patches column by column. Synthetic mosaics with known levels supply the expected values, and
 * the correction fields build on the cell search.
 */
#include "RalixFarbmanagementInterface1.h"

#include "CI2Matrix.h"
#include "DMatrix.h"
#include "HistogrammKurven.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// The raster takes its patch count from RGBVektor, so the entries' values do not matter here.
void Patches(RalixFarbmanagementInterface1& f, int n)
{
    f.RGBVektor.Init(n);
    for (int i = 0; i < n; ++i)
        f.RGBVektor.Add(1, 1, 1);
}

TEST(FarbmanagementSuche, GridOverAChartThatFillsTheImage)
{
    RalixFarbmanagementInterface1 f;
    Patches(f, 24);
    const int groesse[2] = {600, 900};
    // 24 patches in 4 rows of a 600 x 900 image make 6 columns of 150 x 150 pixels.
    ASSERT_EQ(f.SetzeTabellensucheRaster(4, groesse, 2), 0);
    ColorTableSearch_Prm p;
    f.HoleTabellensuchePrm(p);
    // Zeilen and Spalten come out exchanged against the chart as seen: 6 patches lie along the
    // line from P0 to P1 and 4 along the line from P0 to P2.
    EXPECT_EQ(p.Zeilen, 6);
    EXPECT_EQ(p.Spalten, 4);
    EXPECT_EQ(p.BayerFlags, 2);
    // The corners are the centres of the corner patches, row before column: 150 / 2 - 1 = 74, 600
    // - 75 - 1 = 524 and 900 - 75 - 1 = 824.
    const double ecken[4][2] = {{74, 74}, {74, 824}, {524, 74}, {524, 824}};
    const double* P[4] = {p.P0, p.P1, p.P2, p.P3};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(P[k][0], ecken[k][0]) << k;
        EXPECT_EQ(P[k][1], ecken[k][1]) << k;
    }
    // Half the window is a quarter of the patch, 150 / 4 = 37 after truncation, so a window from
    // 37 to 111 stays clear of the patch edges.
    EXPECT_EQ(p.HalbeHoehe, 37);
    EXPECT_EQ(p.HalbeBreite, 37);
}

TEST(FarbmanagementSuche, GridRefusesWhatItCannotDivide)
{
    struct Fall {
        int zeilen, patches, hoehe, breite;
    };
    // In turn: no rows, negative rows, fewer patches than rows, fewer image rows than chart rows,
    // and 5 image columns for 6 patches.
    const Fall faelle[] = {{0, 24, 600, 900}, {-2, 24, 600, 900}, {4, 3, 600, 900}, {4, 24, 3, 900}, {4, 24, 600, 5}};
    for (const Fall& fall : faelle) {
        RalixFarbmanagementInterface1 f;
        Patches(f, fall.patches);
        ColorTableSearch_Prm vorher;
        // The 9 marks the earlier settings; reading it back shows that a refused raster has not
        // replaced part of them.
        vorher.Zeilen = 9;
        f.SetzeTabellensuchePrm(vorher);
        const int groesse[2] = {fall.hoehe, fall.breite};
        EXPECT_EQ(f.SetzeTabellensucheRaster(fall.zeilen, groesse, 0), -1) << fall.zeilen << " " << fall.patches;
        ColorTableSearch_Prm p;
        f.HoleTabellensuchePrm(p);
        EXPECT_EQ(p.Zeilen, 9);
        EXPECT_EQ(p.P3[0], 0);
    }
}

TEST(FarbmanagementSuche, SettingsAreKeptAndReported)
{
    RalixFarbmanagementInterface1 f;
    ColorCheckerTafelsuche_Prm t;
    t.AnzahlZeilen = 4;
    t.BayerFlags = 3;
    // The two setters answer differently when they succeed, 0 here and 1 for the table search, so
    // callers cannot share one check.
    EXPECT_EQ(f.SetzeTafelsuchePrm(t), 0);
    ColorTableSearch_Prm s;
    s.HalbeBreite = 5;
    EXPECT_EQ(f.SetzeTabellensuchePrm(s), 1);
    f.SetzeSuchverfahren(1);
    ColorCheckerTafelsuche_Prm t2;
    ColorTableSearch_Prm s2;
    int v = 0;
    f.HoleTafelsuchePrm(t2);
    f.HoleTabellensuchePrm(s2);
    f.HoleSuchverfahren(&v);
    // Each set of settings carries its own value, so one overwriting the other would show.
    EXPECT_EQ(t2.AnzahlZeilen, 4);
    EXPECT_EQ(t2.BayerFlags, 3);
    EXPECT_EQ(s2.HalbeBreite, 5);
    EXPECT_EQ(v, 1);
}

// A raw chart of 4 x 6 patches, patch k in row k % 4 and column k / 4, each
// site of the 2 x 2 pattern at its own level.
TEST(FarbmanagementSuche, SyntheticRawChartIsMeasuredColumnByColumn)
{
    const int H = 600, W = 900;
    std::vector<uint16_t> px(std::size_t(H) * W);
    // Red rises by 40 from patch to patch and green falls by 50, so patches read in the wrong
    // order give wrong means.
    auto farbe = [](int k) { return std::vector<int>{100 + 40 * k, 3000 - 50 * k, 1500 + (k * 97) % 700}; };
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c) {
            const int k = (c / 150) * 4 + r / 150;
            // Even row with even column is red, odd with odd is blue, the rest green; the searches
            // below read this arrangement with flags 0.
            const int site = (r % 2 == 0 && c % 2 == 0) ? 0 : (r % 2 == 1 && c % 2 == 1) ? 2 : 1;
            px[std::size_t(r) * W + c] = uint16_t(farbe(k)[site]);
        }
    // The view works on the pixels of px, which therefore has to outlive it.
    const CI2Matrix raw{H, W, px.data()};

    RalixFarbmanagementInterface1 f;
    Patches(f, 24);
    const int groesse[2] = {H, W};
    // Needs the 24 entries made just before; without them there is no column count.
    ASSERT_EQ(f.SetzeTabellensucheRaster(4, groesse, 0), 0);
    FarbTripelVektor mittel(0), streuung(0);
    EXPECT_EQ(f.SucheFarbtabelle(raw, mittel, streuung), 1);
    ASSERT_EQ(mittel.anzahl, 24);
    for (int k = 0; k < 24; ++k)
        for (int c = 0; c < 3; ++c) {
            // Exact equality is possible because each window lies inside one patch, where a colour
            // has a single level; that also makes the spread 0.
            EXPECT_EQ(mittel.Wert(k).v[c], farbe(k)[c]) << k << " " << c;
            EXPECT_EQ(streuung.Wert(k).v[c], 0) << k << " " << c;
        }

    // The same chart through the cell search.
    ColorCheckerTafelsuche_Prm t;
    // Next start minus start is the pitch. Cells of 150 with a pitch of 150 cover the image
    // without gaps.
    t.ZeileStart = 0, t.ZeileEnde = 150, t.ZeileNaechste = 150, t.AnzahlZeilen = 4;
    t.SpalteStart = 0, t.SpalteEnde = 150, t.SpalteNaechste = 150, t.AnzahlSpalten = 6;
    f.SetzeTafelsuchePrm(t);
    EXPECT_EQ(f.SucheFarbtafel(raw, mittel, streuung), 1);
    ASSERT_EQ(mittel.anzahl, 24);
    for (int k = 0; k < 24; ++k)
        EXPECT_EQ(mittel.Wert(k).v[1], farbe(k)[1]) << k;
}

// Drawn cell grids (cells from one sample to large, starting before the
// frame, reaching past it, stepping backwards) over drawn frames whose
// samples reach past the histograms' last bin: every cell's statistics are
// the whole tables' bit for bit.
TEST(FarbmanagementSuche, CellStatisticsAreTheWholeTablesOnes)
{
    std::mt19937 zufall(135);
    auto zahl = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(zufall); };
    for (int fall = 0; fall < 60; ++fall) {
        const int H = zahl(1, 90), W = zahl(1, 90);
        std::vector<uint16_t> px(std::size_t(H) * W);
        // Three sample ranges and, below, large cells in one case of four: the two cycles repeat
        // after 12 cases, so 60 cases meet each combination five times.
        const int hoch = fall % 3 == 0 ? 65535 : fall % 3 == 1 ? 0x4001 : 40;
        for (uint16_t& v : px)
            v = uint16_t(zahl(0, hoch));
        const CI2Matrix raw{H, W, px.data()};
        ColorCheckerTafelsuche_Prm t;
        t.ZeileStart = zahl(-8, 20), t.SpalteStart = zahl(-8, 20);
        // The end may lie up to 2 before the start and the next start up to 3 before it, which
        // gives empty and inverted cells and backward steps.
        t.ZeileEnde = t.ZeileStart + zahl(-2, fall % 4 == 0 ? 90 : 12);
        t.SpalteEnde = t.SpalteStart + zahl(-2, fall % 4 == 0 ? 90 : 12);
        t.ZeileNaechste = t.ZeileStart + zahl(-3, 12), t.SpalteNaechste = t.SpalteStart + zahl(-3, 12);
        t.AnzahlZeilen = zahl(1, 8), t.AnzahlSpalten = zahl(1, 8);
        t.BayerFlags = zahl(0, 3);
        RalixFarbmanagementInterface1 f;
        f.SetzeTafelsuchePrm(t);
        FarbTripelVektor mittel(0), streuung(0);
        // The search answers 1 even when some of its cells fall outside the frame.
        ASSERT_EQ(f.SucheFarbtafel(raw, mittel, streuung), 1);
        ASSERT_EQ(mittel.anzahl, t.AnzahlZeilen * t.AnzahlSpalten);
        // The extents and pitches are kept in 64 bits, so the products with the cell indices below
        // are formed without int overflow.
        const int64_t hz = t.ZeileEnde - t.ZeileStart, hs = t.SpalteEnde - t.SpalteStart;
        const int64_t zp = t.ZeileNaechste - t.ZeileStart, sp = t.SpalteNaechste - t.SpalteStart;
        std::vector<int> werte(CI2Matrix::kHistogrammBins), h[3];
        for (auto& t3 : h)
            t3.assign(CI2Matrix::kHistogrammBins, 0);
        int i = 0;
        // Columns run outside and rows inside, because entry i of the result follows that order.
        for (int k = 0; k < t.AnzahlSpalten; ++k)
            for (int l = 0; l < t.AnzahlZeilen; ++l, ++i) {
                const int64_t z = t.ZeileStart + l * zp, s = t.SpalteStart + k * sp;
                // The tables are cleared for each cell, or a refused cell would inherit the counts
                // of the one before.
                for (auto& t3 : h)
                    std::fill(t3.begin(), t3.end(), 0);
                // A drawn cell the histogram refuses keeps the zeroed tables, as the search meets it.
                static_cast<void>(raw.HistogrammBayer(int(z + hz / 3), int(z + 2 * hz / 3), int(s + hs / 3),
                                                      int(s + 2 * hs / 3), werte.data(), h[0].data(), h[1].data(),
                                                      h[2].data(), unsigned(t.BayerFlags)));
                for (int c = 0; c < 3; ++c) {
                    double m = 0, d = 0;
                    // The statistic answers 1 for empty tables too, so refused cells are compared
                    // like the others.
                    EXPECT_EQ(1, HistogrammStatistik(CI2Matrix::kHistogrammBins, werte.data(), h[c].data(), m, d));
                    ASSERT_EQ(mittel.Wert(i).v[c], m) << "case " << fall << ", cell " << i << ", table " << c;
                    ASSERT_EQ(streuung.Wert(i).v[c], d) << "case " << fall << ", cell " << i << ", table " << c;
                }
            }
    }
}

// A grid with no cells one way has no windows, whatever the other count:
// the search answers a chart of no entries at once, on a frame far smaller
// than either count.
TEST(FarbmanagementSuche, ChartWithNoCellsOneWayHasNoEntries)
{
    const int H = 19, W = 19;
    std::vector<uint16_t> px(std::size_t(H) * W, 700);
    const CI2Matrix raw{H, W, px.data()};
    struct Fall {
        int start, naechste, zeilen, spalten;
    };
    // The counts pair zero or a negative with INT_MAX, so a plain int product could overflow, and
    // a loop over the large count alone would run for billions of steps. The last two cases also
    // put start and next start further apart than an int can hold.
    const Fall faelle[] = {{-5000, -5000, -5000, INT_MAX}, {-5000, -5000, INT_MAX, -5000}, {0, 1, 0, INT_MAX},
                           {0, 1, INT_MAX, 0},           {INT_MAX, INT_MIN, INT_MIN, INT_MAX},
                           {INT_MIN, INT_MAX, INT_MAX, INT_MIN}};
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(testing::Message() << fall.start << " " << fall.naechste << " " << fall.zeilen << " "
                                        << fall.spalten);
        RalixFarbmanagementInterface1 f;
        ColorCheckerTafelsuche_Prm t;
        t.ZeileStart = t.SpalteStart = fall.start;
        t.ZeileNaechste = t.SpalteNaechste = fall.naechste;
        t.ZeileEnde = t.SpalteEnde = fall.start;
        t.AnzahlZeilen = fall.zeilen, t.AnzahlSpalten = fall.spalten;
        f.SetzeTafelsuchePrm(t);
        FarbTripelVektor mittel(0), streuung(0);
        // One old entry in each list shows that an empty result clears the lists instead of
        // leaving them alone.
        mittel.Add(9, 9, 9);
        streuung.Add(9, 9, 9);
        EXPECT_EQ(f.SucheFarbtafel(raw, mittel, streuung), 1);
        EXPECT_EQ(mittel.anzahl, 0);
        EXPECT_EQ(streuung.anzahl, 0);
    }
}

// A 10 x 14 chart of 12-pixel cells whose measured values are half the
// reference everywhere: the gain is the same in every field, so every
// correction field reads 10000.
TEST(FarbmanagementSuche, CorrectionFieldsOfAUniformGain)
{
    const int H = 120, W = 168;
    std::vector<uint16_t> px(std::size_t(H) * W);
    // Patch 11 has green 200 + 77 + 1000 = 1277; the largest level is 3173.
    auto farbe = [](int k, int c) { return 200 + 7 * k + 1000 * c; };
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c) {
            const int k = (c / 12) * 10 + r / 12;
            const int site = (r % 2 == 0 && c % 2 == 0) ? 0 : (r % 2 == 1 && c % 2 == 1) ? 2 : 1;
            px[std::size_t(r) * W + c] = uint16_t(farbe(k, site));
        }
    const CI2Matrix raw{H, W, px.data()};

    RalixFarbmanagementInterface1 f;
    FarbTripelVektor xyz(0);
    for (int k = 0; k < 140; ++k)
        xyz.Add(2.0 * farbe(k, 0), 2.0 * farbe(k, 1), 2.0 * farbe(k, 2));
    // Chart type 2 with patch 0 as reference; the reference values have to be in place before the
    // correction fields are computed.
    f.SetzeXYZVektor(xyz, 2, 0);
    ColorCheckerTafelsuche_Prm t;
    t.ZeileStart = 0, t.ZeileEnde = 12, t.ZeileNaechste = 12, t.AnzahlZeilen = 10;
    t.SpalteStart = 0, t.SpalteEnde = 12, t.SpalteNaechste = 12, t.AnzahlSpalten = 14;
    f.SetzeTafelsuchePrm(t);
    // The fields start as 1 x 1, so their final size shows that the call gives them the layout's
    // shape.
    DMatrix r(1, 1), g(1, 1), b(1, 1);
    ASSERT_EQ(f.TafelKorrekturfelder(raw, r, g, b), 0);
    EXPECT_EQ(f.RGBVektor.anzahl, 140);
    // The call also leaves its measurements in RGBVektor. Entry 11 is the second patch of the
    // second column.
    EXPECT_EQ(f.RGBVektor.Wert(11).v[1], farbe(11, 1));
    for (const DMatrix* m : {&r, &g, &b}) {
        ASSERT_EQ(m->rows, 10);
        ASSERT_EQ(m->columns, 14);
        for (double v : m->data)
            EXPECT_EQ(v, 10000);
    }

    // Too few cells measured for the layout: refused, the fields as they were.
    t.AnzahlSpalten = 13;
    f.SetzeTafelsuchePrm(t);
    DMatrix r2(1, 1), g2(1, 1), b2(1, 1);
    r2.data[0] = 5;
    EXPECT_EQ(f.TafelKorrekturfelder(raw, r2, g2, b2), -1);
    EXPECT_EQ(r2.rows, 1);
    EXPECT_EQ(r2.data[0], 5);
}

} // namespace
