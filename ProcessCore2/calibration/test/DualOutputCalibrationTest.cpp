#include "CSplineSchaetzung.h"
#include "DualOutputCalibrationInterface1.h"
#include "DualOutputSplineSchaetzung001.h"
#include "DualOutputStatistik001.h"
#include "SpeicherFehler.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

using Facade = std::unique_ptr<DualOutputCalibrationInterface1>;

Facade Make(int N = 16384)
{
    return Facade(ErzeugeDualOutputCalibrationInterface1(N));
}

void SetPreset(DualOutputCalibrationInterface1& f, int preset)
{
    int b[52];
    EXPECT_EQ(0, f.HolePrmWerte(2000, b));
    b[0] = preset;
    EXPECT_EQ(0, f.SetzePrmWerte(2000, b));
}

TEST(DualOutputCalibration, VersionAndBlocks)
{
    Facade f = Make();
    int v[4];
    EXPECT_EQ(0, f->Version(v, v + 1, v + 2, v + 3));
    EXPECT_EQ(std::vector<int>(v, v + 4), (std::vector<int>{1, 1, 4, 1}));

    int i = -5, d = -5;
    EXPECT_EQ(0, f->PrmGroesse(1000, &i, &d));
    EXPECT_EQ(i, 7);
    EXPECT_EQ(d, 0);
    EXPECT_EQ(0, f->PrmGroesse(2000, &i, &d));
    EXPECT_EQ(i, 52);
    EXPECT_EQ(d, 0);
    i = d = -5;
    EXPECT_EQ(0, f->PrmGroesse(3000, &i, &d));
    EXPECT_EQ(i, -5);
    EXPECT_EQ(d, -5);

    int b1000[7];
    EXPECT_EQ(0, f->HolePrmWerte(1000, b1000));
    EXPECT_EQ(std::vector<int>(b1000, b1000 + 7), (std::vector<int>{16, 4, 0, 2582, 0, 2632, 3515}));
    std::vector<int> fremd(52, 77);
    EXPECT_EQ(0, f->SetzePrmWerte(1234, fremd.data()));
    EXPECT_FALSE(f->geaendert);
    EXPECT_EQ(0, f->HolePrmWerte(1234, fremd.data()));
    EXPECT_EQ(fremd, std::vector<int>(52, 77));

    const int neu[7] = {8, 2, 1, 10, 4, 20, 400};
    EXPECT_EQ(0, f->SetzePrmWerte(1000, neu));
    EXPECT_TRUE(f->geaendert);
    EXPECT_EQ(0, f->Zuruecksetzen());
    EXPECT_EQ(f->schaetzung->bandStart, 10);
    EXPECT_EQ(f->schaetzung->zeilenEnde, 400);
    // Preset 0 still applies at reset and sets its own bin width.
    EXPECT_EQ(f->schaetzung->binBreite, 16);
}

TEST(DualOutputCalibration, Presets)
{
    struct Row {
        int preset, w, minimum, spacing, segments;
        std::vector<int> spacings, lengths, mirror;
        int tableSize;
    };
    const Row rows[] = {
        {0, 16, 4, 64, 3, {32, 16, 8}, {128, 64, 32}, {0, 0, 0}, 49},
        {1, 16, 8, 256, 3, {128, 64, 32}, {512, 256, 128}, {1, 1, 1}, 37},
        {2, 16, 8, 256, 4, {128, 64, 32, 16}, {512, 256, 128, 64}, {1, 1, 1, 1}, 46},
    };
    for (const Row& r : rows) {
        Facade f = Make();
        SetPreset(*f, r.preset);
        EXPECT_EQ(0, f->Zuruecksetzen());
        const DualOutputSplineSchaetzung001& s = *f->schaetzung;
        EXPECT_EQ(s.binBreite, r.w);
        EXPECT_EQ(s.mindestAnzahl, r.minimum);
        EXPECT_EQ(s.kanal, -1);
        EXPECT_EQ(s.globalerAbstand, r.spacing);
        ASSERT_EQ(s.segmentAnzahl, r.segments);
        for (int k = 0; k < r.segments; ++k) {
            EXPECT_EQ(s.segmentAbstand[k], r.spacings[std::size_t(k)]);
            EXPECT_EQ(s.segmentLaenge[k], r.lengths[std::size_t(k)]);
            EXPECT_EQ(s.segmentSpiegeln[k], r.mirror[std::size_t(k)]);
        }
        EXPECT_EQ(f->SplineTabellenGroesse(), r.tableSize) << r.preset;
        std::vector<int> table(200, -1);
        EXPECT_EQ(0, f->SplineTabelleBerechnen(0, table.data()));
        EXPECT_EQ(SplineTabellenLaenge(table.data(), int(table.size())), r.tableSize) << r.preset;
    }
}

TEST(DualOutputCalibration, CoefficientsPackAsRoundedFixedPoint)
{
    DualOutputSplineSchaetzung001::Kopf kopf;
    kopf.grad = 3;
    kopf.abstand = 1;
    kopf.punkte = 13;
    double E[64] = {};
    const double c[] = {0.5, -0.5, 2.4, -2.6, 1023.5};
    for (int i = 0; i < 5; ++i)
        E[i] = c[i] / 1024.0;
    std::vector<int> t(64, -9);
    EXPECT_EQ(SplineTabellePacken(kopf, E, t.data()), 3 + 16);
    EXPECT_EQ(t[0], 1);
    EXPECT_EQ(t[1], 1);
    EXPECT_EQ(t[2], 13);
    EXPECT_EQ(std::vector<int>(t.begin() + 3, t.begin() + 8), (std::vector<int>{1, -1, 2, -3, 1024}));
    EXPECT_EQ(SplineTabellenLaenge(t.data(), int(t.size())), 19);
}

// Spline value at bin b from the coefficients of a fit with knots every s
// bins: the four cubic pieces that overlap the bin's interval.
double SplineAt(const double* E, int s, int b)
{
    double p[10];
    CSplineSchaetzung::Stuecke(s, b % s, p);
    const int k = b / s;
    return E[k] * p[9] + E[k + 1] * p[8] + E[k + 2] * p[7] + E[k + 3] * p[6];
}

// Left of the centre every row pair reads a grey level, right of it the
// same level lowered by a smooth curve that vanishes at black.
double Curve(double g)
{
    return 12.0 * std::sin(3.14159265358979 * g / 20000.0);
}

TEST(DualOutputCalibration, FullRunReproducesAKnownCurve)
{
    Facade f = Make();
    int b1000[7] = {16, 4, 1, 20, 0, 30, 1 << 20};
    EXPECT_EQ(0, f->SetzePrmWerte(1000, b1000));
    EXPECT_EQ(0, f->Initialisieren(64, 0, nullptr));
    const int rows = 16384;
    testsupport::Image img(rows, 64);
    for (int shift = 0; shift < 2; ++shift) {
        for (int r = 0; r < rows; ++r) {
            const int g = std::min((r / 2) * 2 + shift, 16383);
            const int rechts = g - int(std::lround(Curve(g)));
            for (int c = 0; c < 64; ++c)
                img.at(r, c) = uint16_t(c < 32 ? g : rechts);
        }
        EXPECT_EQ(0, f->BildAuswerten(0, 64, rows, img.samples.data()));
    }
    DualOutputSplineSchaetzung001::Kopf kopf;
    double E[64];
    EXPECT_EQ(0, f->schaetzung->SplineSchaetzen(0, &kopf, E));
    EXPECT_EQ(kopf.grad & 0xff, 3);
    EXPECT_EQ(kopf.abstand, 64);
    EXPECT_EQ(kopf.punkte, 1024);
    EXPECT_EQ(kopf.grad / 256, 27);
    for (int b = 0; b < 1023; ++b)
        ASSERT_NEAR(SplineAt(E, 64, b), Curve(b * 16 + 7.5), 1.0) << b;
    // The first segment covers the low bins more finely.
    const double* seg = E + 19;
    EXPECT_EQ(seg[0], 32);
    EXPECT_EQ(seg[1], 128);
    for (int b = 0; b < 128; ++b)
        ASSERT_NEAR(SplineAt(seg + 2, 32, b), Curve(b * 16 + 7.5), 1.0) << b;

    std::vector<int> t1(100), t2(100);
    EXPECT_EQ(0, f->SplineTabelleBerechnen(0, t1.data()));
    EXPECT_EQ(0, f->SplineTabelleBerechnen2(0, t2.data()));
    EXPECT_EQ(t1, t2);
    EXPECT_EQ(f->SplineTabellenLaenge(t1.data(), int(t1.size())), f->SplineTabellenGroesse());
    EXPECT_EQ(t1[0], 4);
    EXPECT_EQ(t1[2], 16);
    EXPECT_EQ(t1[3], int(std::lround(E[0] * 1024)));
}

TEST(DualOutputCalibration, TablesStayConsistentForUnusualConfigurations)
{
    struct Cfg {
        const char* name;
        int N, spacing;
        std::vector<int> spacings, lengths;
        int size, records;
    };
    const Cfg cases[] = {
        // Segments longer than the 256 bins of 4096 grey values are skipped.
        {"short range", 4096, 256, {128, 64, 32}, {512, 256, 128}, 4 + 3 + 9 + 9, 3},
        // 67 global coefficients do not fit the 64 result doubles.
        {"too many", 16384, 16, {}, {}, 3, 0},
        // A segment that would pass 64 doubles is left out, later ones not.
        {"limit", 16384, 64, {4, 8, 32}, {128, 64, 64}, 3 + 19 + 37 + 7, 3},
        // Fewer bins than the global spacing: no whole interval, still the
        // three coefficients of one piece.
        {"no global interval", 4096, 512, {}, {}, 6, 1},
        // A segment shorter than its spacing packs its three coefficients.
        {"no segment interval", 16384, 64, {64}, {32}, 3 + 19 + 5, 2},
    };
    for (const Cfg& c : cases) {
        Facade f = Make(c.N);
        int b[52] = {};
        b[0] = 7;  // no preset: the table below holds
        b[1] = -1;
        b[2] = c.spacing;
        b[3] = int(c.spacings.size());
        for (std::size_t k = 0; k < c.spacings.size(); ++k) {
            b[4 + k] = c.spacings[k];
            b[20 + k] = c.lengths[k];
            b[36 + k] = 1;
        }
        EXPECT_EQ(0, f->SetzePrmWerte(2000, b));
        EXPECT_EQ(0, f->Zuruecksetzen());
        EXPECT_EQ(f->SplineTabellenGroesse(), c.size) << c.name;
        std::vector<int> t(100, -1);
        EXPECT_EQ(0, f->SplineTabelleBerechnen(0, t.data()));
        EXPECT_EQ(SplineTabellenLaenge(t.data(), int(t.size())), c.size) << c.name;
        EXPECT_EQ(t[0], c.records) << c.name;
    }
}

TEST(DualOutputCalibration, LengthQueryRefusesTablesThePackerCannotWrite)
{
    struct Fall {
        const char* name;
        std::vector<int> table;
        int length;
    };
    std::vector<int> voll(67, 0), global(67, 0);
    voll[0] = 1, voll[2] = 61;
    global[0] = 1, global[2] = 62;
    const Fall faelle[] = {
        {"empty", {0, 0, 0}, 3},
        {"one record", {1, 4, 2, 7, 7, 7, 7, 7}, 8},
        {"a segment", {2, 4, 1, 7, 7, 7, 7, 8, 0, 7, 7, 7}, 12},
        {"all 64 doubles", voll, 67},
        {"too short for the head", {1, 4}, -1},
        {"segments past the end", {1000, 0, 0, 0, 0, 0}, -1},
        {"coefficients past the end", {1, 4, 2, 7, 7, 7, 7}, -1},
        {"segment head past the end", {2, 4, 1, 7, 7, 7, 7, 8}, -1},
        {"global count overflowing", {1, 0, INT_MAX}, -1},
        {"segment count overflowing", {2, 4, 1, 7, 7, 7, 7, 8, INT_MAX, 7, 7, 7}, -1},
        {"negative count", {2, 4, 1, 7, 7, 7, 7, 8, -3, 7, 7, 7}, -1},
        {"negative record count", {-1, 4, 1, 7, 7, 7, 7}, -1},
        {"more than 64 doubles", global, -1},
    };
    Facade f = Make();
    for (const Fall& fall : faelle) {
        // Each table in a buffer of its own size, so that a read past it
        // is caught.
        const std::vector<int> t = fall.table;
        EXPECT_EQ(SplineTabellenLaenge(t.data(), int(t.size())), fall.length) << fall.name;
        EXPECT_EQ(f->SplineTabellenLaenge(t.data(), int(t.size())), fall.length) << fall.name;
    }
    EXPECT_EQ(SplineTabellenLaenge(nullptr, 3), -1);
}

TEST(DualOutputCalibration, BandShiftAvoidsListedColumns)
{
    struct ShiftCase {
        int bandStart, bandEnd, width;
        std::vector<int> columns;
        int shift;
    };
    const ShiftCase cases[] = {
        {20, 30, 100, {25}, 7},      // left band now ends at 23
        {20, 30, 100, {80}, 12},     // right band now starts at 82
        {20, 30, 100, {25, 18}, 14}, // the first move lands on 18
        {20, 30, 100, {50}, 0},
        {5, 15, 100, {6}, 0},        // moving would leave the row: stays
    };
    for (const ShiftCase& c : cases) {
        DualOutputSplineSchaetzung001 s(16384, 64);
        s.SetzeEigenerBereich(1);
        s.bandStart = c.bandStart;
        s.bandEnde = c.bandEnd;
        s.Initialisieren(c.width, int(c.columns.size()), c.columns.data());
        EXPECT_EQ(s.verschiebung, c.shift) << c.columns[0];
    }
}

TEST(DualOutputCalibration, StatisticsEntries)
{
    DualOutputStatistik001 st;
    st.Anlegen(100);
    const int a[3] = {10, 100, 50}, b[3] = {8, 5, 100};
    st.SetzeWerteA(3, a, a, a, a);
    st.SetzeWerteB(2, b, b, b, b);
    EXPECT_EQ(st.Akkumulieren(), 1);
    EXPECT_EQ(st.C[0][10], 0);
    st.SetzeWerteB(3, b, b, b, b);
    EXPECT_EQ(st.Akkumulieren(), 0);
    EXPECT_EQ(st.S[0][10], 2);
    EXPECT_EQ(st.C[0][10], 1);
    // Means at or above N are no samples.
    EXPECT_EQ(st.C[0][100], 0);
    EXPECT_EQ(st.C[0][50], 0);

    // Three samples in bin 0 are below a minimum of 4: mean 0, weight kept.
    int P[8], W[4][8], M[4][8];
    int* const w[4] = {W[0], W[1], W[2], W[3]};
    int* const m[4] = {M[0], M[1], M[2], M[3]};
    st.Akkumulieren();
    st.Akkumulieren();
    EXPECT_EQ(st.Anzahlen(16, 8, P, w), 6);
    st.Mittelwerte(16, 4, 8, m);
    EXPECT_EQ(W[0][0], 3);
    EXPECT_EQ(M[0][0], 0);
    st.Mittelwerte(16, 3, 8, m);
    EXPECT_EQ(M[0][0], 2);
    // Empty bins have mean 0 even with no minimum.
    st.Mittelwerte(16, 0, 8, m);
    EXPECT_EQ(M[0][1], 0);
}

TEST(DualOutputCalibration, AverageChannelIgnoresEmptyChannels)
{
    DualOutputSplineSchaetzung001 s;
    const int none[16] = {};
    s.SetzeSegmente(-1, 1, 0, none, none, none);
    const int P[3] = {0, 1, 2}, M0[3] = {4, 0, 3}, M1[3] = {0, 0, 5}, M2[3] = {6, 0, 0}, M3[3] = {0, 0, 0};
    s.SetzeStuetzstellen(3, P, M0, M1, M2, M3);
    int n = 0;
    s.SegmentDatenAnzahlGespiegelt(0, -1, &n);
    ASSERT_EQ(n, 3 + 16);
    std::vector<int> flags(static_cast<std::size_t>(n)), values(static_cast<std::size_t>(n));
    s.HoleSegmentDatenGespiegelt(0, -1, n - 1, flags.data(), values.data());
    EXPECT_EQ(values, std::vector<int>(std::size_t(n), 0)) << "capacity too small: nothing copied";
    s.HoleSegmentDatenGespiegelt(0, -1, n, flags.data(), values.data());
    // Bins start after two pads of four knot spacings.
    EXPECT_EQ(std::vector<int>(values.begin() + 8, values.begin() + 11), (std::vector<int>{5, 0, 4}));
    // Weights default to the bin positions: bin 0 has none.
    EXPECT_EQ(std::vector<int>(flags.begin() + 8, flags.begin() + 11), (std::vector<int>{0, 1, 1}));
    // Segment numbers past the table yield nothing.
    s.SegmentDatenAnzahl(0, 3, &n);
    EXPECT_EQ(n, 0);
}

TEST(DualOutputCalibration, BinTableImage)
{
    DualOutputSplineSchaetzung001 s;
    const int P[4] = {0, 1, 2, 3}, M0[4] = {1, -2, 3, -4}, M1[4] = {5, 6, 7, 8}, M2[4] = {-9, 0, 0, 9},
              M3[4] = {100, 200, 300, 400};
    s.SetzeStuetzstellen(4, P, M0, M1, M2, M3);
    testsupport::Image img(6, 8, 7);
    CI2Matrix v = img.view();
    ASSERT_EQ(s.StuetzstellenInsBild(1, v), 0);
    const std::vector<uint16_t> erwartet = {
        0, 0, 1, 1, 2, 2, 3, 3,  //
        0, 0, 1, 1, 2, 2, 3, 3,  //
        7, 7, 7, 7, 7, 7, 7, 7,  //
        7, 7, 7, 7, 7, 7, 7, 7,  //
        8193, 8197, 8190, 8198, 8195, 8199, 8188, 8200,  //
        8183, 8292, 8192, 8392, 8192, 8492, 8201, 8592,
    };
    EXPECT_EQ(img.samples, erwartet);

    testsupport::Image niedrig(5, 8), schmal(6, 7);
    CI2Matrix vn = niedrig.view(), vs = schmal.view();
    EXPECT_EQ(s.StuetzstellenInsBild(1, vn), 2);
    EXPECT_EQ(s.StuetzstellenInsBild(1, vs), 3);
    EXPECT_EQ(s.StuetzstellenAusBild(1, vn), 2);

    DualOutputSplineSchaetzung001 t;
    const int null[4] = {};
    t.SetzeStuetzstellen(4, null, null, null, null, null);
    testsupport::Image breit(6, 10);
    CI2Matrix vb = breit.view();
    EXPECT_EQ(t.StuetzstellenAusBild(1, vb), 3) << "wider than the bins it can hold";
    ASSERT_EQ(t.StuetzstellenAusBild(1, v), 0);
    int n = 0, p[4], m[4][4];
    t.HoleStuetzstellen(&n, p, m[0], m[1], m[2], m[3]);
    ASSERT_EQ(n, 4);
    EXPECT_EQ(std::vector<int>(p, p + 4), std::vector<int>(P, P + 4));
    EXPECT_EQ(std::vector<int>(m[0], m[0] + 4), std::vector<int>(M0, M0 + 4));
    EXPECT_EQ(std::vector<int>(m[3], m[3] + 4), std::vector<int>(M3, M3 + 4));

    // A negative pair index does nothing through the facade.
    Facade f = Make();
    EXPECT_EQ(0, f->SetzeStuetzstellen(4, P, M0, M1, M2, M3));
    testsupport::Image leer(6, 8, 7);
    EXPECT_EQ(f->StuetzstellenInsBild(-1, 8, 6, leer.samples.data()), 0);
    EXPECT_EQ(f->StuetzstellenAusBild(-1, 8, 6, leer.samples.data()), 0);
    EXPECT_EQ(leer.samples, std::vector<uint16_t>(48, 7));

    // A pair whose rows lie past any image is refused, its row count not
    // wrapped round into one that seems to fit.
    for (int pair : {INT_MAX, INT_MAX / 2}) {
        EXPECT_EQ(s.StuetzstellenInsBild(pair, v), 2) << pair;
        EXPECT_EQ(t.StuetzstellenAusBild(pair, v), 2) << pair;
        EXPECT_EQ(f->StuetzstellenInsBild(pair, 8, 6, leer.samples.data()), 2) << pair;
        EXPECT_EQ(f->StuetzstellenAusBild(pair, 8, 6, leer.samples.data()), 2) << pair;
    }
    EXPECT_EQ(img.samples, erwartet);
    EXPECT_EQ(leer.samples, std::vector<uint16_t>(48, 7));
}

// The facade answers the estimator's refusal of a bin table image (2 too
// few rows for the pair, 3 too few columns for the bins or more than the
// bins hold), writes nothing and keeps its bins; a fitting image answers 0.
TEST(DualOutputCalibration, FacadePassesTheBinTableImageRefusalOn)
{
    const int P[4] = {0, 1, 2, 3}, M[4] = {1, -2, 3, -4};
    const struct {
        bool schreiben;
        int pair, rows, columns, code;
    } faelle[] = {
        {true, 0, 3, 8, 2},  {true, 1, 5, 8, 2},   {true, 0, 4, 6, 3},  {true, 1, 6, 8, 0},
        {false, 0, 3, 8, 2}, {false, 1, 5, 8, 2},  {false, 0, 4, 10, 3}, {false, 0, 4, 8, 0},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(testing::Message() << (fall.schreiben ? "into" : "from") << " pair " << fall.pair << ", "
                                        << fall.rows << " x " << fall.columns);
        Facade f = Make();
        EXPECT_EQ(0, f->SetzeStuetzstellen(4, P, M, M, M, M));
        testsupport::Image bild(fall.rows, fall.columns, 8190);
        const std::vector<uint16_t> vorher = bild.samples;
        uint16_t* pixel = bild.samples.data();
        const int code = fall.schreiben ? f->StuetzstellenInsBild(fall.pair, fall.columns, fall.rows, pixel)
                                        : f->StuetzstellenAusBild(fall.pair, fall.columns, fall.rows, pixel);
        EXPECT_EQ(code, fall.code);
        if (fall.code != 0 || !fall.schreiben) {
            EXPECT_EQ(bild.samples, vorher);
        }
        int n = 0, p[8], m[4][8];
        EXPECT_EQ(0, f->HoleStuetzstellen(&n, p, m[0], m[1], m[2], m[3]));
        EXPECT_EQ(n, 4);
        EXPECT_EQ(std::vector<int>(m[0], m[0] + 4), fall.code == 0 && !fall.schreiben ? std::vector<int>(4, -2)
                                                                                     : std::vector<int>(M, M + 4));
    }
}

// A facade with its own small bands and grey range that has seen one image
// whose right half reads a little darker than its left.
Facade Gemessen()
{
    Facade f = Make(256);
    const int b1000[7] = {4, 1, 1, 2, 0, 5, 1 << 20};
    EXPECT_EQ(0, f->SetzePrmWerte(1000, b1000));
    EXPECT_EQ(f->Initialisieren(16, 0, nullptr), 0);
    testsupport::Image img(64, 16);
    for (int r = 0; r < img.rows; ++r)
        for (int c = 0; c < img.columns; ++c)
            img.at(r, c) = uint16_t(c < 8 ? 3 * r + 10 : 3 * r + 10 - r / 8);
    EXPECT_EQ(f->BildAuswerten(0, img.columns, img.rows, img.samples.data()), 0);
    return f;
}

// The packed table and the bins a facade gives now.
std::vector<int> Ergebnis(DualOutputCalibrationInterface1& f)
{
    std::vector<int> t(std::size_t(f.SplineTabellenGroesse()) + 1, -7);
    EXPECT_EQ(f.SplineTabelleBerechnen(0, t.data()), 0);
    int n = 0;
    std::vector<int> b(6 * 512, -7);
    EXPECT_EQ(f.HoleStuetzstellen(&n, b.data(), b.data() + 512, b.data() + 1024, b.data() + 1536, b.data() + 2048),
              0);
    t.push_back(n);
    t.insert(t.end(), b.begin(), b.end());
    return t;
}

// Every allocation of a set-up or a query failing in turn: the call answers
// 2 and leaves the estimator as it was (its next table is the one of a
// facade that never made the call), or succeeds as without the failure;
// nothing throws.
TEST(DualOutputCalibration, AFailedAllocationLeavesTheEstimatorAsItWas)
{
    const int P[3] = {0, 1, 2}, M[3] = {5, 6, 7};
    // The calls' own buffers are had before any allocation is made to fail.
    testsupport::Image bild(32, 16, 40);
    for (int c = 8; c < 16; ++c)
        for (int r = 0; r < 32; ++r)
            bild.at(r, c) = 37;
    std::vector<int> a(4096), b(4096), t(4096);
    struct Aufruf {
        const char* name;
        std::function<int(DualOutputCalibrationInterface1&)> lauf;
    };
    const Aufruf aufrufe[] = {
        {"Initialisieren", [](auto& f) { const int s[2] = {3, 12}; return f.Initialisieren(16, 2, s); }},
        {"Zuruecksetzen", [](auto& f) { return f.Zuruecksetzen(); }},
        {"SetzeStuetzstellen", [&](auto& f) { return f.SetzeStuetzstellen(3, P, M, M, M, M); }},
        {"BildAuswerten", [&](auto& f) { return f.BildAuswerten(0, bild.columns, bild.rows, bild.samples.data()); }},
        {"SegmentDatenAnzahl", [](auto& f) { int n = 0; return f.SegmentDatenAnzahl(0, 0, &n); }},
        {"SegmentDatenAnzahlGespiegelt", [](auto& f) { int n = 0; return f.SegmentDatenAnzahlGespiegelt(0, -1, &n); }},
        {"HoleSegmentDaten", [&](auto& f) { return f.HoleSegmentDaten(0, 0, 4096, a.data(), b.data()); }},
        {"HoleSegmentDatenGespiegelt",
         [&](auto& f) { return f.HoleSegmentDatenGespiegelt(0, -1, 4096, a.data(), b.data()); }},
        {"SplineTabelleBerechnen", [&](auto& f) { return f.SplineTabelleBerechnen(0, t.data()); }},
    };
    const std::vector<int> ohneAufruf = Ergebnis(*Gemessen());
    for (const Aufruf& a : aufrufe) {
        SCOPED_TRACE(a.name);
        Facade g = Gemessen();
        long n = 0;
        {
            const speicherfehler::Scharf zaehlen(LONG_MAX, true);
            ASSERT_EQ(a.lauf(*g), 0);
            n = speicherfehler::Gezaehlt();
        }
        const std::vector<int> mitAufruf = Ergebnis(*g);
        for (long k = 0; k < n; ++k) {
            SCOPED_TRACE(k);
            Facade f = Gemessen();
            int code = -1;
            {
                const speicherfehler::Scharf scharf(k, true);
                try {
                    code = a.lauf(*f);
                } catch (...) {
                    ADD_FAILURE() << "an exception left the call";
                    continue;
                }
            }
            if (code == 0) {
                EXPECT_EQ(Ergebnis(*f), mitAufruf);
            } else {
                EXPECT_EQ(code, 2);
                EXPECT_EQ(Ergebnis(*f), ohneAufruf);
            }
        }
    }
}

} // namespace
