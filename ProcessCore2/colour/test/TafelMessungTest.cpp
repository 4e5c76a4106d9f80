#include "BereichsSuche.h"
#include "ColorCheckerFunktionen001.h"

#include "CBereich.h"
#include "CI2Matrix.h"
#include "DVektor.h"
#include "FarbTripelVektor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

struct Bild {
    int rows, columns;
    std::vector<uint16_t> px;
    Bild(int r, int c, uint16_t v) : rows(r), columns(c), px(std::size_t(r) * c, v) {}
    uint16_t& at(int r, int c) { return px[std::size_t(r) * columns + c]; }
    CI2Matrix m() { return CI2Matrix{rows, columns, px.data()}; }
};

// A region of 100 inside a frame of 1000 (rows 2 and 9, columns 3 and 11).
Bild Gerahmt()
{
    Bild b(12, 14, 100);
    for (int c = 3; c <= 11; ++c)
        b.at(2, c) = b.at(9, c) = 1000;
    for (int r = 2; r <= 9; ++r)
        b.at(r, 3) = b.at(r, 11) = 1000;
    return b;
}

} // namespace

TEST(BereichsSuche, FramedRegionAndBorderCodes)
{
    Bild b = Gerahmt();
    const CI2Matrix m = b.m();
    CBereich bereich;
    const int saat[2] = {5, 7};
    for (int typ = 0; typ < 4; ++typ) {
        int rc = typ == 0   ? BereichsSuche0(50, 50, saat, m, bereich)
                 : typ == 1 ? BereichsSuche1(50, 50, saat, m, bereich)
                 : typ == 2 ? BereichsSuche2(50, 50, saat, m, bereich)
                            : BereichsSuche3(50, 50, 0, 0, saat, m, bereich);
        ASSERT_EQ(rc, 0) << typ;
        EXPECT_EQ(bereich.left, 3) << typ;
        EXPECT_EQ(bereich.right, 11) << typ;
        EXPECT_EQ(bereich.bottom, 8) << typ; // the last inner row
        EXPECT_EQ(bereich.top, 1) << typ;    // two above the first inner row
    }

    struct Fall {
        int r, c, code;
    };
    Bild flach(6, 6, 100);
    flach.at(3, 2) = 1000; // stops the right scan of a seed at column 0
    flach.at(0, 1) = flach.at(0, 3) = 1000;
    const CI2Matrix f = flach.m();
    const Fall faelle[] = {
        {-1, 2, -1}, {2, 6, -1}, {6, 0, -1}, // outside
        {2, 5, -2},                          // on the last column
        {1, 2, -2},                          // the right scan runs to the border
        {3, 0, -3},                          // on column 0
        {0, 2, -2},                          // on row 0
    };
    for (const Fall& fall : faelle) {
        const int s[2] = {fall.r, fall.c};
        EXPECT_EQ(1, bereich.Init(1, 2, 3, 4));
        EXPECT_EQ(BereichsSuche0(50, 50, s, f, bereich), fall.code) << fall.r << "," << fall.c;
        EXPECT_EQ(bereich.right, 0);
        EXPECT_EQ(bereich.bottom, 0);
    }
}

TEST(BereichsSuche, RunningMinimumAndStepLimit)
{
    Bild b(5, 12, 500);
    const uint16_t zeile[12] = {500, 100, 60, 70, 80, 90, 100, 110, 115, 120, 500, 500};
    for (int c = 0; c < 12; ++c)
        b.at(2, c) = zeile[c];
    const CI2Matrix m = b.m();
    const int saat[2] = {2, 1};
    CBereich bereich;
    ASSERT_EQ(BereichsSuche0(50, 50, saat, m, bereich), 0);
    EXPECT_EQ(bereich.right, 10);
    // 115 lies in the band but more than 50 above the minimum 60.
    ASSERT_EQ(BereichsSuche1(50, 50, saat, m, bereich), 0);
    EXPECT_EQ(bereich.right, 8);
    EXPECT_EQ(bereich.left, 0);
    ASSERT_EQ(BereichsSuche2(50, 50, saat, m, bereich), 0);
    EXPECT_EQ(bereich.right, 8);
    ASSERT_EQ(BereichsSuche3(50, 50, 3, 0, saat, m, bereich), 0);
    EXPECT_EQ(bereich.right, 4);
    EXPECT_EQ(bereich.top, 0);
    EXPECT_EQ(bereich.bottom, 2);
}

TEST(Tafelmessung, ChartCellsRunDownEachColumnOverTheirMiddleThird)
{
    Bild b(80, 80, 5000);
    // Cell (column 0, row 0) at level 0, the one below at 1000, the one to
    // the right at 2000; each site of the pattern its own value, only in
    // rows and columns 10 .. 19 of the cell.
    const int basis[3][2] = {{0, 0}, {30, 0}, {0, 30}};
    for (int z = 0; z < 3; ++z)
        for (int r = 10; r < 20; ++r)
            for (int c = 10; c < 20; ++c) {
                const int site = (r % 2 == 0 && c % 2 == 0) ? 100 : (r % 2 == 1 && c % 2 == 1) ? 300 : 200;
                b.at(basis[z][0] + r, basis[z][1] + c) = uint16_t(1000 * z + site);
            }
    ColorCheckerTafelsuche_Prm p;
    p.ZeileStart = 0;
    p.ZeileEnde = 30;
    p.ZeileNaechste = 30;
    p.AnzahlZeilen = 2;
    p.SpalteStart = 0;
    p.SpalteEnde = 30;
    p.SpalteNaechste = 30;
    p.AnzahlSpalten = 2;
    FarbTripelVektor mittel(0), streuung(0);
    mittel.Add(9, 9, 9);
    ASSERT_EQ(p.MesseTafelBayer(b.m(), mittel, streuung), 1);
    ASSERT_EQ(mittel.anzahl, 4);
    ASSERT_EQ(streuung.anzahl, 4);
    for (int e = 0; e < 3; ++e) {
        EXPECT_EQ(mittel.eintraege[e].v[0], 1000 * e + 100) << e;
        EXPECT_EQ(mittel.eintraege[e].v[1], 1000 * e + 200) << e;
        EXPECT_EQ(mittel.eintraege[e].v[2], 1000 * e + 300) << e;
        EXPECT_EQ(streuung.eintraege[e].v[1], 0.0) << e;
    }
    // Flag bit 0 moves the first site one column on.
    p.BayerFlags = 1;
    EXPECT_EQ(p.MesseTafelBayer(b.m(), mittel, streuung), 1);
    EXPECT_EQ(mittel.eintraege[0].v[0], 200);
    EXPECT_EQ(mittel.eintraege[0].v[2], 200);
}

TEST(Tafelmessung, TableWindowsFromCornersAndRefusals)
{
    Bild r(40, 40, 0), g(40, 40, 0), bl(40, 40, 50);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            r.at(y, x) = uint16_t(100 + y);
            g.at(y, x) = uint16_t(100 + x);
        }
    ColorTableSearch_Prm p;
    p.P0[0] = 10, p.P0[1] = 10, p.P1[0] = 30, p.P1[1] = 10;
    p.P2[0] = 10, p.P2[1] = 30, p.P3[0] = 30, p.P3[1] = 30;
    p.Zeilen = p.Spalten = 2;
    p.HalbeHoehe = p.HalbeBreite = 2.0;
    FarbTripelVektor mittel(0), streuung(0);
    EXPECT_EQ(MesseTabelleEbenen(p, r.m(), g.m(), bl.m(), mittel, streuung), 1);
    ASSERT_EQ(mittel.anzahl, 4);
    // Entry i * Spalten + j; rows 8 .. 11 around row 10, and so on.
    const double erwartet[4][2] = {{109.5, 109.5}, {109.5, 129.5}, {129.5, 109.5}, {129.5, 129.5}};
    for (int e = 0; e < 4; ++e) {
        EXPECT_EQ(mittel.eintraege[e].v[0], erwartet[e][0]) << e;
        EXPECT_EQ(mittel.eintraege[e].v[1], erwartet[e][1]) << e;
        EXPECT_EQ(mittel.eintraege[e].v[2], 50.0) << e;
        EXPECT_NEAR(streuung.eintraege[e].v[0], 1.118, 0.001) << e;
    }

    // Windows whose first column is negative are not measured.
    p.P0[1] = p.P1[1] = 1.0;
    EXPECT_EQ(MesseTabelleEbenen(p, r.m(), g.m(), bl.m(), mittel, streuung), 1);
    ASSERT_EQ(mittel.anzahl, 4);
    EXPECT_EQ(mittel.eintraege[0].v[0], 0.0);
    EXPECT_EQ(mittel.eintraege[2].v[2], 0.0);
    EXPECT_EQ(streuung.eintraege[0].v[1], 0.0);
    EXPECT_EQ(mittel.eintraege[1].v[2], 50.0);

    // A grid of one window across would divide by zero.
    p.Spalten = 1;
    EXPECT_EQ(MesseTabelleBayer(p, r.m(), mittel, streuung), 1);
    EXPECT_EQ(mittel.anzahl, 0);
    EXPECT_EQ(streuung.anzahl, 0);
}

TEST(Tafelmessung, WindowsOutsideIntOrNotFiniteMeasureAsZero)
{
    Bild r(40, 40, 300), g(40, 40, 200), bl(40, 40, 100);
    struct Fall {
        const char* name;
        double p0, halbeHoehe, halbeBreite;
    };
    const Fall faelle[] = {
        {"corners far below", -1e300, 2.0, 2.0},
        {"corners far beyond", 1e300, 2.0, 2.0},
        {"corners past int", 3e9, 2.0, 2.0},
        {"half height no number", 10.0, std::nan(""), 2.0},
        {"half width without end", 10.0, 2.0, HUGE_VAL},
        {"half height past int", 10.0, 3e9, 2.0},
    };
    for (const Fall& fall : faelle) {
        ColorTableSearch_Prm p;
        for (double* ecke : {p.P0, p.P1, p.P2, p.P3})
            ecke[0] = ecke[1] = fall.p0;
        p.Zeilen = 3;
        p.Spalten = 2;
        p.HalbeHoehe = fall.halbeHoehe;
        p.HalbeBreite = fall.halbeBreite;
        FarbTripelVektor mittel(0), streuung(0);
        for (int form = 0; form < 2; ++form) {
            if (form == 0)
                EXPECT_EQ(MesseTabelleBayer(p, r.m(), mittel, streuung), 1);
            else
                EXPECT_EQ(MesseTabelleEbenen(p, r.m(), g.m(), bl.m(), mittel, streuung), 1);
            ASSERT_EQ(mittel.anzahl, 6) << fall.name;
            ASSERT_EQ(streuung.anzahl, 6) << fall.name;
            for (int e = 0; e < 6; ++e)
                for (int c = 0; c < 3; ++c)
                    EXPECT_EQ(mittel.eintraege[e].v[c] + streuung.eintraege[e].v[c], 0.0) << fall.name << form;
        }
    }
}

TEST(Tafelmessung, ChartCellsAtTheEndsOfIntMeasureAsZero)
{
    Bild b(40, 40, 500);
    struct Fall {
        const char* name;
        int start, ende, naechste, anzahl;
    };
    const Fall faelle[] = {
        {"cell from INT_MIN to INT_MAX", INT_MIN, INT_MAX, 0, 2},
        {"cells INT_MAX apart", 0, 9, INT_MAX, 3},
        {"cells INT_MIN apart", INT_MAX, INT_MAX, INT_MIN, 3},
    };
    for (const Fall& fall : faelle) {
        ColorCheckerTafelsuche_Prm p;
        p.ZeileStart = fall.start;
        p.ZeileEnde = fall.ende;
        p.ZeileNaechste = fall.naechste;
        p.AnzahlZeilen = fall.anzahl;
        p.SpalteStart = 0;
        p.SpalteEnde = 9;
        p.SpalteNaechste = 10;
        p.AnzahlSpalten = 2;
        FarbTripelVektor mittel(0), streuung(0);
        ASSERT_EQ(p.MesseTafelBayer(b.m(), mittel, streuung), 1) << fall.name;
        ASSERT_EQ(mittel.anzahl, 2 * fall.anzahl) << fall.name;
        // Only the first cell of "cells INT_MAX apart" lies in the image.
        for (int e = 0; e < mittel.anzahl; ++e) {
            const bool gemessen = fall.naechste == INT_MAX && e % fall.anzahl == 0;
            EXPECT_EQ(mittel.eintraege[e].v[1], gemessen ? 500.0 : 0.0) << fall.name << e;
        }
    }
}

TEST(Tafelmessung, MaskFromAWeightedThreshold)
{
    FarbTripelVektor werte(0);
    werte.Add(0.02, 0.0, 0.0);
    werte.Add(0.005, 0.004, 9.0);
    werte.Add(0.0, 0.011, 0.0);
    IVektor maske(1);
    EXPECT_EQ(MaskeAusSchwelle(werte, maske, FarbTripel(1, 1, 0), 5), 0);
    ASSERT_GE(maske.length, 5);
    const int erwartet[5] = {1, 0, 1, 1, 1}; // beyond the list: entry 0
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(maske.data[i], erwartet[i]) << i;
}

// Windows past the image's last row or column hold nothing: a grid whose
// cells run far out past the image gives, for the cells inside, the entries
// of the same grid cut to them, and the empty entry for every other. A grid
// of more windows than the image has samples is refused with both lists
// empty instead of taking unbounded time and memory.
TEST(Tafelmessung, WindowsOutsideTheImageAndTooManyWindows)
{
    Bild b(40, 40, 0);
    for (int r = 0; r < 40; ++r)
        for (int c = 0; c < 40; ++c)
            b.at(r, c) = uint16_t(100 + 7 * r + 3 * c + (r % 2) * 50);
    ColorCheckerTafelsuche_Prm p;
    p.ZeileStart = 0, p.ZeileEnde = 9, p.ZeileNaechste = 10;
    p.SpalteStart = 0, p.SpalteEnde = 9, p.SpalteNaechste = 10;
    p.AnzahlZeilen = 4, p.AnzahlSpalten = 2;
    FarbTripelVektor innen(0), innenS(0);
    ASSERT_EQ(p.MesseTafelBayer(b.m(), innen, innenS), 1);
    // 400 cells down, of which the first 4 lie in the image.
    p.AnzahlZeilen = 400;
    FarbTripelVektor alle(0), alleS(0);
    ASSERT_EQ(p.MesseTafelBayer(b.m(), alle, alleS), 1);
    ASSERT_EQ(alle.anzahl, 800);
    for (int k = 0; k < 2; ++k)
        for (int l = 0; l < 400; ++l)
            for (int c = 0; c < 3; ++c) {
                const double m = alle.eintraege[k * 400 + l].v[c], s = alleS.eintraege[k * 400 + l].v[c];
                EXPECT_EQ(m, l < 4 ? innen.eintraege[k * 4 + l].v[c] : 0.0) << k << " " << l;
                EXPECT_EQ(s, l < 4 ? innenS.eintraege[k * 4 + l].v[c] : 0.0) << k << " " << l;
            }

    ColorTableSearch_Prm t;
    t.P0[0] = 5, t.P0[1] = 5, t.P1[0] = 35, t.P1[1] = 5;
    t.P2[0] = 5, t.P2[1] = 35, t.P3[0] = 35, t.P3[1] = 35;
    t.Zeilen = t.Spalten = 2;
    t.HalbeHoehe = t.HalbeBreite = 2.0;
    FarbTripelVektor ecken(0), eckenS(0);
    EXPECT_EQ(MesseTabelleBayer(t, b.m(), ecken, eckenS), 1);
    // The same first two windows either way in a grid that runs 32 times as
    // far (steps of 1/32 are exact, so the windows are the very same).
    t.P1[0] = t.P3[0] = 5 + 32 * 30;
    t.P2[1] = t.P3[1] = 5 + 32 * 30;
    t.Zeilen = t.Spalten = 33;
    FarbTripelVektor weit(0), weitS(0);
    ASSERT_EQ(MesseTabelleBayer(t, b.m(), weit, weitS), 1);
    ASSERT_EQ(weit.anzahl, 33 * 33);
    for (int i = 0; i < 33; ++i)
        for (int j = 0; j < 33; ++j) {
            const bool drin = i <= 1 && j <= 1;
            for (int c = 0; c < 3; ++c) {
                EXPECT_EQ(weit.eintraege[i * 33 + j].v[c], drin ? ecken.eintraege[i * 2 + j].v[c] : 0.0)
                    << i << " " << j;
                EXPECT_EQ(weitS.eintraege[i * 33 + j].v[c], drin ? eckenS.eintraege[i * 2 + j].v[c] : 0.0)
                    << i << " " << j;
            }
        }

    const struct {
        int zeilen, spalten;
    } zuViele[] = {{1601, 1}, {41, 40}, {INT_MAX, INT_MAX}};
    for (auto fall : zuViele) {
        SCOPED_TRACE(testing::Message() << fall.zeilen << " x " << fall.spalten);
        p.AnzahlZeilen = fall.zeilen, p.AnzahlSpalten = fall.spalten;
        FarbTripelVektor m(0), s(0);
        m.Add(9, 9, 9);
        EXPECT_EQ(p.MesseTafelBayer(b.m(), m, s), 0);
        EXPECT_EQ(m.anzahl, 0);
        t.Zeilen = std::max(fall.zeilen, 2), t.Spalten = std::max(fall.spalten, 2);
        EXPECT_EQ(MesseTabelleBayer(t, b.m(), m, s), 0);
        EXPECT_EQ(MesseTabelleEbenen(t, b.m(), b.m(), b.m(), m, s), 0);
        EXPECT_EQ(s.anzahl, 0);
    }
}
