#include "CBereich.h"
#include "DMatrix.h"
#include "FarbTripelVektor.h"
#include "RGBErweiterung001.h"
#include "RGBErweiterungVektor.h"
#include "RalixFarbtransformationsInterface1.h"
#include "TestSupport.h"
#include "XYZRGBVergleich000.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

using testsupport::Image;

namespace {

struct Ebenen {
    Image r, g, b;
    CI2Matrix vr, vg, vb;
    Ebenen(int rows, int columns, uint16_t wert = 0)
        : r(rows, columns, wert), g(rows, columns, wert), b(rows, columns, wert), vr(r.view()), vg(g.view()),
          vb(b.view())
    {
    }
    std::array<int, 3> at(int y, int x) const { return {r.at(y, x), g.at(y, x), b.at(y, x)}; }
};

std::array<int, 3> Int(const FarbTripel& t)
{
    return {int(t.v[0]), int(t.v[1]), int(t.v[2])};
}

DMatrix Diagonale(double d)
{
    DMatrix m(3, 3);
    EXPECT_EQ(0, m.Einheitsmatrix(3));
    for (double& v : m.data)
        v *= d;
    return m;
}

void Farben(int n, FarbTripelVektor& out, double skala = 1.0)
{
    out.Init(n);
    for (int k = 0; k < n; ++k)
        out.Add(skala * (100 + 10 * k), skala * (300 + 7 * k), skala * (200 + 3 * k));
}

} // namespace

TEST(XYZRGBVergleich000, PatchesRunDownEachColumn)
{
    Ebenen e(600, 1000, 9);
    XYZRGBVergleich000 v(4, 6);
    v.SetzeBilder(e.vr, e.vg, e.vb);
    EXPECT_EQ(v.FeldBreite, 166);
    EXPECT_EQ(v.FeldHoehe, 150);
    EXPECT_EQ(e.at(599, 999), (std::array<int, 3>{0, 0, 0}));
    FarbTripelVektor rgb(0);
    Farben(24, rgb);
    v.ZeichneRGB(rgb);
    // Entry 5: column 1, row 1; its upper band starts inside the frame.
    EXPECT_EQ(e.at(150 + 10, 166 + 10), Int(rgb.Wert(5)));
    EXPECT_EQ(e.at(3 * 150 + 10, 5 * 166 + 10), Int(rgb.Wert(23)));
    EXPECT_EQ(e.at(150, 166), (std::array<int, 3>{0, 0, 0}));
}

TEST(XYZRGBVergleich000, DrawnValuesAreTruncatedAndHeldToFourteenBits)
{
    const RGBIntTripel c = XYZRGBVergleich000::Zeichenfarbe(20000, -5, 100.7);
    EXPECT_EQ(c.R, 0x3fff);
    EXPECT_EQ(c.G, 0);
    EXPECT_EQ(c.B, 100);
    RGBIntTripel t(1, 2, 3);
    EXPECT_EQ(t.Loesche(), 1);
    EXPECT_EQ(t.R + t.G + t.B, 0);
}

TEST(XYZRGBVergleich000, PatchShowsBothColoursWithCrossedInsets)
{
    Ebenen e(100, 100);
    XYZRGBVergleich000 v(1, 1);
    v.SetzeBilder(e.vr, e.vg, e.vb);
    v.Rahmenfarbe = RGBIntTripel(5, 5, 5);
    v.ZeichneFeld(0, 0, RGBIntTripel(1, 1, 1), RGBIntTripel(2, 2, 2));
    // w = h = 100, inner width 92, band height 46, origin (4, 4).
    struct Punkt {
        int y, x, wert;
    };
    const Punkt punkte[] = {
        {0, 0, 5},   {10, 10, 1}, {30, 40, 2}, {50, 10, 2}, {60, 10, 2}, {60, 40, 1},
        {96, 50, 2}, {97, 50, 5}, {50, 97, 5}, {26, 40, 1}, {74, 40, 2}, {30, 33, 1},
    };
    for (const Punkt& p : punkte)
        EXPECT_EQ(e.r.at(p.y, p.x), p.wert) << p.y << "," << p.x;
}

TEST(CBereich, FillClipsToThePlane)
{
    struct Fall {
        int left, top, right, bottom;
        int y, x;  // a sample that must be filled
        int filled;
    };
    const Fall faelle[] = {
        {2, 3, 100, 100, 9, 9, 8 * 7},   // past the right and bottom
        {-5, -5, 1, 1, 0, 0, 4},         // before the first row and column
        {20, 3, 30, 4, 3, 9, 2},         // wholly right of the plane: last column
        {6, 5, 2, 5, 5, 2, 1},           // left beyond right: moved onto it
    };
    for (const Fall& f : faelle) {
        Image img(10, 10);
        CI2Matrix v = img.view();
        CBereich b;
        EXPECT_EQ(1, b.Init(f.left, f.top, f.right, f.bottom));
        EXPECT_EQ(b.Fuelle(v, 7), 1);
        EXPECT_EQ(img.at(f.y, f.x), 7) << f.left;
        int n = 0;
        for (uint16_t s : img.samples)
            n += s == 7;
        EXPECT_EQ(n, f.filled) << f.left;
    }
}

TEST(XYZRGBVergleich000, MatrixComparisonScalesTheChartOntoTheModelWhite)
{
    Ebenen e(100, 120);
    XYZRGBVergleich000 v(2, 3);
    v.SetzeBilder(e.vr, e.vg, e.vb);
    FarbTripelVektor rgb(0), ziel(0), fehler(0);
    Farben(6, rgb);
    Farben(6, ziel, 2.0);  // the chart under a white twice as bright
    v.VergleicheMatrix(ziel, rgb, Diagonale(1.0), 4, fehler);
    ASSERT_EQ(fehler.anzahl, 6);
    for (int k = 0; k < 6; ++k)
        for (double d : fehler.eintraege[std::size_t(k)].v)
            EXPECT_NEAR(d, 0.0, 1e-6);
    // Both halves of a patch show the camera colour (the iterative inverse
    // may leave the scaled chart a hair below it, truncated one lower).
    const std::array<int, 3> oben = e.at(50 + 10, 40 + 10), farbe = Int(rgb.Wert(3));
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(oben[std::size_t(c)], farbe[std::size_t(c)], 1);
    EXPECT_EQ(e.at(50 + 40, 40 + 10), farbe);
}

TEST(XYZRGBVergleich000, ModelComparisonsDifferInTheirWhite)
{
    Ebenen e(100, 120);
    XYZRGBVergleich000 v(2, 3);
    v.SetzeBilder(e.vr, e.vg, e.vb);
    FarbTripelVektor rgb(0), ziel(0), fehler(0);
    Farben(6, rgb);
    Farben(6, ziel);
    RGBErweiterung002 satz;
    const DMatrix eins = Diagonale(1.0), zwei = Diagonale(2.0);
    v.VergleicheModell(ziel, rgb, satz, eins, eins, eins, 0, fehler);
    ASSERT_EQ(fehler.anzahl, 6);
    for (int k = 0; k < 6; ++k)
        EXPECT_NEAR(fehler.eintraege[std::size_t(k)].v[0], 0.0, 1e-9);

    // A model twice too bright, at the white entry: against the chart's
    // white it is lighter than white; against its own white the chart is
    // darker than white.
    const double hell = 116.0 * std::cbrt(2.0) - 16.0, dunkel = 116.0 * std::cbrt(0.5) - 16.0;
    v.VergleicheModell(ziel, rgb, satz, zwei, eins, eins, 0, fehler);
    EXPECT_NEAR(fehler.eintraege[0].v[0], 100.0 - hell, 1e-6);
    // Lower band: the model's colour through the display matrix.
    EXPECT_EQ(e.at(50 + 40, 40 + 10), (std::array<int, 3>{2 * 130, 2 * 321, 2 * 209}));
    v.VergleicheModellWeiss(ziel, rgb, satz, zwei, eins, eins, 0, fehler);
    EXPECT_NEAR(fehler.eintraege[0].v[0], dunkel - 100.0, 1e-6);
}

TEST(XYZRGBVergleich000, FacadeComparisonRunsEachColourThroughItsFacade)
{
    Ebenen e(100, 120);
    XYZRGBVergleich000 v(2, 3);
    v.SetzeBilder(e.vr, e.vg, e.vb);
    RalixFarbtransformationsInterface1 fa, fb, fc, fd;
    const DMatrix eins = Diagonale(1.0), zwei = Diagonale(2.0);
    fa.SetzePCSMatrixWirksam(-1, eins);
    fb.SetzePCSMatrixWirksam(-1, zwei);
    fc.SetzePCSMatrixWirksam(-1, eins);
    fd.SetzePCSMatrixWirksam(-1, eins);
    FarbTripelVektor rgb(0), ziel(0), fehler(0);
    Farben(6, rgb);
    Farben(6, ziel);
    v.VergleicheFacaden(ziel, rgb, fa, fb, fc, fd, 0, fehler);
    ASSERT_EQ(fehler.anzahl, 6);
    for (int k = 0; k < 6; ++k)
        EXPECT_NEAR(fehler.eintraege[std::size_t(k)].v[0], 0.0, 1e-9);
    EXPECT_EQ(e.at(10, 10), Int(ziel.Wert(0)));
    EXPECT_EQ(e.at(40, 10), (std::array<int, 3>{200, 600, 400}));
}

TEST(FarbTripelVektor, ChromaticityTriangleWithMarkersAndWhiteBar)
{
    constexpr int V = 1000;
    FarbTripelVektor farben(0);
    farben.Add(0, 100, 0);  // pure green: its square sits on the plane's corner
    farben.Add(1, 1, 1);
    farben.Add(300, 200, 100);
    farben.Add(200, 100, 100);  // the white of the bar

    Ebenen schief(109, 100, 7);
    EXPECT_EQ(farben.ChromatizitaetsBild(3, schief.vr, schief.vg, schief.vb, V, 3, 10, 500), -1);
    for (uint16_t s : schief.r.samples)
        ASSERT_EQ(s, 7);

    Ebenen e(110, 100, 7);
    ASSERT_EQ(farben.ChromatizitaetsBild(3, e.vr, e.vg, e.vb, V, 3, 10, 500), 1);
    const double g = 1.0 / 101;
    // Lower-left half: the colour of (r, m); upper-right half black.
    EXPECT_EQ(e.at(50, 20), (std::array<int, 3>{int(V * (21 * g)), int(V * (1 - g - 50 * g)),
                                                 int(V * (1 - 21 * g - (1 - g - 50 * g)))}));
    EXPECT_EQ(e.at(10, 90), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(e.at(0, 0), (std::array<int, 3>{0, V, 0}));
    EXPECT_EQ(e.at(1, 1), (std::array<int, 3>{0, V, 0}));
    EXPECT_EQ(e.at(30, 65), (std::array<int, 3>{333, 333, 333}));
    // Bar: the white's chromaticity (1/2, 1/4, 1/4) ramps its largest share to balkenMax.
    EXPECT_EQ(e.at(105, 50), (std::array<int, 3>{250, 125, 125}));
    EXPECT_EQ(e.at(109, 0), (std::array<int, 3>{0, 0, 0}));
}
