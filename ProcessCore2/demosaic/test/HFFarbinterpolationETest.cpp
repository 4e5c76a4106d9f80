/*
 * Drives HFFarbinterpolationE001 and the F classes from a mosaic through a lookup table to
 * interleaved red, green and blue bytes. Klassen supplies fresh objects under their common root,
 * Lauf calls the right Farbinterpolation, and the tests then read the geometry the run left in the
 * object to find the pixels in Rgb. E001 gives one output row per input row and two pixels per
 * twelve columns; the F classes give twice as many of both, with the odd rows lying between two
 * input rows. Synthetic mosaics pin positions and colours, while random ones check bounds,
 * agreement between classes and which bytes of the caller survive.
 */
#include "HFFarbinterpolationE000.h"
#include "SyntheticFrames.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

using testsupport::Image;

namespace {

// The edges come in as top, left, bottom, right and go on as left, top, right, bottom.
CBereich_Offset Bereich(int top, int left, int bottom, int right, int phase)
{
    CBereich_Offset b;
    EXPECT_EQ(1, b.InitMitOffset(left, top, right, bottom, phase));
    return b;
}

// Three bytes per pixel, with no gap between rows. m.data points into bytes, so the vector must
// not be resized while m is in use.
struct Rgb {
    std::vector<uint8_t> bytes;
    C3I1Matrix m;
    Rgb(int rows, int columns, uint8_t fill = 0) : bytes(std::size_t(rows) * columns * 3, fill)
    {
        m.rows = rows;
        m.columns = columns;
        m.data = bytes.data();
    }
    uint8_t* at(int r, int c) { return bytes.data() + (std::size_t(r) * m.columns + c) * 3; }
};

// The low byte carries the value, the high byte must be ignored.
std::vector<uint16_t> Tabelle()
{
    std::vector<uint16_t> t(65536);
    // Only the low byte of a value survives: 300 is stored as 0xa52c and comes out as 44. Tests
    // that compare output with mosaic values therefore keep them below 256.
    for (int v = 0; v < 65536; ++v)
        t[v] = static_cast<uint16_t>(0xa500 | (v & 0xff));
    return t;
}

// neu makes a new object for each case, since a run leaves its geometry in the object and some
// tests change its settings. f marks the classes with doubled rows, whose border is incomplete and
// whose run returns 1.
struct Klasse {
    std::string name;
    std::function<std::unique_ptr<HFFarbinterpolationE000>()> neu;
    bool f;
};

int Lauf(HFFarbinterpolationE000& o, CBereich_Offset* r, CI2Matrix* bild, C3I1Matrix* rgb, const uint16_t* tab)
{
    if (auto* e = dynamic_cast<HFFarbinterpolationE001*>(&o))
        return e->Farbinterpolation(r, bild, rgb, tab);
    // This cast is not checked. Whatever is not an E001 must be an F001 or derived from it, so a
    // class from another branch needs its own case here before it joins Klassen.
    return static_cast<HFFarbinterpolationF001&>(o).Farbinterpolation(r, bild, rgb, tab);
}

const std::vector<Klasse>& Klassen()
{
    static const std::vector<Klasse> k = {
        {"E001", [] { return std::make_unique<HFFarbinterpolationE001>(); }, false},
        {"F001", [] { return std::make_unique<HFFarbinterpolationF001>(); }, true},
        {"F002", [] { return std::make_unique<HFFarbinterpolationF002>(); }, true},
        {"F003", [] { return std::make_unique<HFFarbinterpolationF003>(); }, true},
        {"F004", [] { return std::make_unique<HFFarbinterpolationF004>(); }, true},
        {"F005", [] { return std::make_unique<HFFarbinterpolationF005>(); }, true},
    };
    return k;
}

} // namespace

// On a linear ramp every mean, directional or smoothed, lands on the value at
// the pixel's own site, so each stored byte names the site it was computed
// for: this pins the position of every kernel and the byte order.
TEST(HFFarbinterpolationE, RampBytesNameTheirSiteForEveryClassAndPhase)
{
    const auto tab = Tabelle();
    // The value at row r and column c is 2 + 2r + 2c, at most 2 + 46 + 122 = 170, so it passes the
    // table unchanged. The step of 2 keeps the mean of two neighbouring rows a whole number.
    Image bild = testsupport::Ramp(24, 62, 2, 2, 2);
    CI2Matrix m = bild.view();
    for (const Klasse& k : Klassen())
        for (int phase = 0; phase < 4; ++phase) {
            SCOPED_TRACE(k.name + " phase " + std::to_string(phase));
            auto o = k.neu();
            Rgb rgb(60, 30, 0);
            CBereich_Offset r = Bereich(0, 0, 23, 61, phase);
            // E001 returns 0 even after a full run, so for it the return value cannot tell success
            // from refusal.
            EXPECT_EQ(Lauf(*o, &r, &m, &rgb.m, tab.data()), k.f ? 1 : 0);
            // Keeps the loops below from passing while empty: 5 input rows give 10 output rows in
            // the F classes, and their loop then runs from 2 to 4.
            ASSERT_GT(o->zeilenAnzahl, 4);
            ASSERT_GT(o->ausSpaltenAnzahl, 2);
            const int red = bild.at(o->startZeile, o->startSpalte);
            // Bit 1 of the phase is the row parity of the red sites and bit 0 their column parity;
            // the area starts on such a site.
            const int r0 = (phase >> 1) & 1, c0 = phase & 1;
            EXPECT_EQ(red, 2 + 2 * (o->startZeile) + 2 * o->startSpalte);
            EXPECT_EQ(o->startZeile % 2, r0);
            EXPECT_EQ(o->startSpalte % 2, c0);
            if (!k.f) {
                for (int z = 0; z < o->zeilenAnzahl; ++z)
                    for (int j = 0; j < o->ausSpaltenAnzahl; ++j) {
                        // Each grid of 12 columns gives two pixels, at offsets 0 and 7. Pixel 3
                        // thus lies 12 + 7 = 19 columns after the start and is worth 38 more than
                        // pixel 0.
                        const int site = 2 + 2 * (o->startZeile + z) + 2 * (o->startSpalte + (j / 2) * 12 + (j % 2) * 7);
                        const uint8_t* p = rgb.at(o->ausStartZeile + z, o->ausStartSpalte + j);
                        ASSERT_EQ(p[0], site) << z << "," << j;
                        ASSERT_EQ(p[1], site) << z << "," << j;
                        ASSERT_EQ(p[2], site) << z << "," << j;
                    }
                continue;
            }
            // Away from the incomplete border of the F classes: blue begins at
            // output row 2 and column 1, the last row pair is not computed.
            for (int y = 2; y <= o->ausZeilenAnzahl - 6; ++y)
                for (int j = 1; j < o->ausSpaltenAnzahl; ++j) {
                    // Here the pixels are at offsets 0, 3, 6 and 9 of the grid, and two output
                    // rows share one input row through y / 2.
                    const int site = 2 + 2 * (o->startZeile + y / 2) + 2 * (o->startSpalte + (j / 2) * 6 + (j % 2) * 3);
                    const uint8_t* p = rgb.at(o->ausStartZeile + y, o->ausStartSpalte + j);
                    // An odd row is the mean of the rows above and below it: site and site + 2
                    // give site + 1.
                    const int want = y % 2 ? site + 1 : site;
                    if (y == 2 && y % 2)
                        continue;
                    ASSERT_EQ(p[0], want) << y << "," << j;
                    ASSERT_EQ(p[1], want) << y << "," << j;
                    if (y >= 3 || y % 2 == 0) {
                        ASSERT_EQ(p[2], want) << y << "," << j;
                    }
                }
        }
}

TEST(HFFarbinterpolationE, ConstantColoursComeOutUnchangedInRgbOrder)
{
    const auto tab = Tabelle();
    for (const Klasse& k : Klassen())
        for (int phase = 0; phase < 4; ++phase) {
            SCOPED_TRACE(k.name + " phase " + std::to_string(phase));
            int levels[4];
            // Flipping both phase bits leads from red to the diagonal site, which is blue;
            // flipping one leads to a green site. For phase 1, red is entry 1, blue entry 2 and
            // green entries 0 and 3.
            levels[phase] = 40;
            levels[phase ^ 3] = 200;
            levels[phase ^ 1] = levels[phase ^ 2] = 100;
            Image bild = testsupport::Mosaic(30, 80, levels, 0);
            CI2Matrix m = bild.view();
            Rgb rgb(64, 40, 7);
            CBereich_Offset r = Bereich(0, 0, 29, 79, phase);
            auto o = k.neu();
            Lauf(*o, &r, &m, &rgb.m, tab.data());
            // For the F classes the first three rows, the last five and the first pixel column are
            // left out, as not all three colours are complete there. E001 is checked over its
            // whole area.
            const int last = k.f ? o->ausZeilenAnzahl - 6 : o->ausZeilenAnzahl - 1;
            for (int y = k.f ? 3 : 0; y <= last; ++y)
                for (int j = k.f ? 1 : 0; j < o->ausSpaltenAnzahl; ++j) {
                    const uint8_t* p = rgb.at(o->ausStartZeile + y, o->ausStartSpalte + j);
                    ASSERT_EQ(p[0], 40) << y << "," << j;
                    ASSERT_EQ(p[1], 100) << y << "," << j;
                    ASSERT_EQ(p[2], 200) << y << "," << j;
                }
        }
}

TEST(HFFarbinterpolationE, AreaGeometry)
{
    struct Fall {
        bool f;
        int left, right, phase;
        int startSpalte, spalten, ausStart, ausSpalten;
    };
    // Moving the start by one grid of 12 moves the output start by that grid's pixels, 2 for E001
    // and 4 for the F class. A region from column 20 starts at 21 without such a move, so its
    // output starts at 0.
    const Fall faelle[] = {
        // 30 columns keep two whole grids.
        {false, 0, 29, 0, 12, 24, 2, 4},
        {true, 0, 29, 0, 12, 24, 4, 8},
        // Phase bit 0 moves the start to 1, then by whole grids to 13.
        {false, 0, 29, 1, 13, 24, 2, 4},
        {true, 0, 29, 1, 13, 24, 4, 8},
        {false, 20, 49, 1, 21, 24, 0, 4},
    };
    Image bild(20, 64, 50);
    CI2Matrix m = bild.view();
    const auto tab = Tabelle();
    for (const Fall& f : faelle) {
        Rgb rgb(40, 20);
        CBereich_Offset r = Bereich(0, f.left, 19, f.right, f.phase);
        std::unique_ptr<HFFarbinterpolationE000> o;
        if (f.f)
            o = std::make_unique<HFFarbinterpolationF004>();
        else
            o = std::make_unique<HFFarbinterpolationE001>();
        Lauf(*o, &r, &m, &rgb.m, tab.data());
        EXPECT_EQ(o->startSpalte, f.startSpalte);
        EXPECT_EQ(o->spaltenAnzahl, f.spalten);
        EXPECT_EQ(o->ausStartSpalte, f.ausStart);
        EXPECT_EQ(o->ausSpaltenAnzahl, f.ausSpalten);
        EXPECT_EQ(o->ausZeilenAnzahl, f.f ? 2 * o->zeilenAnzahl : o->zeilenAnzahl);
    }
}

TEST(HFFarbinterpolationE, MarginAndDescription)
{
    for (const Klasse& k : Klassen()) {
        auto o = k.neu();
        EXPECT_EQ(o->Randbreite(), 6);
        char text[400];
        int len = 0;
        EXPECT_EQ(o->Algorithmenbeschreibung(sizeof text, &len, text), 0);
        // The length is the same for each class. The text itself is pinned only in its first 45
        // characters.
        EXPECT_EQ(len, 122);
        EXPECT_EQ(std::string(text).substr(0, 45), "Basisklasse der RivaVerez-Farbinterpolation [");
        // Read from a fresh object, so these are the values a caller gets without setting
        // anything.
        EXPECT_EQ(o->spaltenPeriode, 12);
        EXPECT_EQ(o->durchlaufAnzahl, k.f ? 3 : 1);
    }
}

TEST(HFFarbinterpolationE, GreenFollowsAVerticalEdge)
{
    const auto tab = Tabelle();
    // Columns up to 12 at 40, from 13 on at 200: the red site at 12 sees a
    // horizontal jump and equal samples above and below.
    Image bild(12, 40, 40);
    for (int r = 0; r < 12; ++r)
        for (int c = 13; c < 40; ++c)
            bild.at(r, c) = 200;
    CI2Matrix m = bild.view();
    Rgb rgb(12, 8);
    CBereich_Offset r = Bereich(0, 0, 11, 39, 0);
    HFFarbinterpolationE001 e;
    e.Farbinterpolation(&r, &m, &rgb.m, tab.data());
    ASSERT_EQ(e.startSpalte, 12);
    // Output column 2 belongs to mosaic column 12. Left and right differ by 160, above and below
    // by 0, so the vertical mean of 40 is taken; a mean of all four neighbours would be 80.
    EXPECT_EQ(rgb.at(2, 2)[1], 40);
    // A flat neighbourhood ties: the four-neighbour mean.
    bild.at(1, 12) = 20;
    bild.at(3, 12) = 60;
    bild.at(2, 11) = 20;
    bild.at(2, 13) = 60;
    e.Farbinterpolation(&r, &m, &rgb.m, tab.data());
    EXPECT_EQ(rgb.at(2, 2)[1], 40);
    // Left and right now differ by 80, above and below still by 40, so the vertical mean (20 + 60)
    // / 2 = 40 holds.
    bild.at(2, 13) = 100;
    e.Farbinterpolation(&r, &m, &rgb.m, tab.data());
    EXPECT_EQ(rgb.at(2, 2)[1], 40);
    // The vertical difference grows to 120 against 80, so the choice turns to the horizontal mean
    // (20 + 100) / 2 = 60.
    bild.at(3, 12) = 140;
    e.Farbinterpolation(&r, &m, &rgb.m, tab.data());
    EXPECT_EQ(rgb.at(2, 2)[1], 60);
}

TEST(HFFarbinterpolationE, RefusalsWriteNothingAndHighValuesTakeTheLastEntry)
{
    const auto tab = Tabelle();
    Image bild(20, 40, 300);
    CI2Matrix m = bild.view();
    CBereich_Offset r = Bereich(0, 0, 19, 39, 0);
    for (const Klasse& k : Klassen()) {
        SCOPED_TRACE(k.name);
        auto o = k.neu();
        Rgb rgb(40, 20, 9);
        EXPECT_EQ(Lauf(*o, &r, &m, &rgb.m, nullptr), 0);
        EXPECT_EQ(Lauf(*o, &r, nullptr, &rgb.m, tab.data()), 0);
        EXPECT_EQ(Lauf(*o, nullptr, &m, &rgb.m, tab.data()), 0);
        rgb.m.alphaZustand = 2;
        EXPECT_EQ(Lauf(*o, &r, &m, &rgb.m, tab.data()), 0);
        rgb.m.alphaZustand = 0;
        // The rejected period differs: 6 for the F classes, 7 for E001. The zero returned would
        // not prove a refusal for E001, so the bytes are checked afterwards as well.
        o->spaltenPeriode = 6 + (k.f ? 0 : 1);
        EXPECT_EQ(Lauf(*o, &r, &m, &rgb.m, tab.data()), 0);
        for (uint8_t b : rgb.bytes)
            ASSERT_EQ(b, 9);

        o->spaltenPeriode = 12;
        // The samples of 300 are now held at entry 200. Without this limit they would read entry
        // 300 and come out as 44.
        o->tabellenMax = 200;
        Lauf(*o, &r, &m, &rgb.m, tab.data());
        EXPECT_EQ(rgb.at(o->ausStartZeile + 2, o->ausStartSpalte + 1)[1], 200);
    }
}

// Mosaics and RGB images of exactly their size, regions over every edge and
// several grids: the sanitizers catch any read or write outside them.
TEST(HFFarbinterpolationE, ExactSizeImagesAreNeverOverrun)
{
    const auto tab = Tabelle();
    auto werte = fixtures::Random(27, 53, 3, 0xffff);
    Image bild(27, 53);
    bild.samples = werte;
    CI2Matrix m = bild.view();
    // Top, left, bottom, right: the full mosaic, one reaching past every edge, one inside, one in
    // the lower right corner and one of four by four pixels.
    const int regionen[][4] = {{0, 0, 26, 52}, {-5, -7, 40, 70}, {3, 5, 20, 44}, {20, 40, 26, 52}, {0, 0, 3, 3}};
    for (const Klasse& k : Klassen())
        for (int K : {4, 8, 12, 16})
            for (const auto& g : regionen)
                for (int phase = 0; phase < 4; ++phase)
                    for (int rgbZeilen : {2, 9, 60})
                        for (int rgbSpalten : {1, 5, 30}) {
                            auto o = k.neu();
                            o->spaltenPeriode = K;
                            // Sized to the byte, so that a write just past the last pixel already
                            // leaves the allocation. The results are not compared, and a run that
                            // refuses or computes nothing is fine too.
                            std::vector<uint8_t> bytes(std::size_t(rgbZeilen) * rgbSpalten * 3);
                            C3I1Matrix rgb;
                            rgb.rows = rgbZeilen;
                            rgb.columns = rgbSpalten;
                            rgb.data = bytes.data();
                            CBereich_Offset r = Bereich(g[0], g[1], g[2], g[3], phase);
                            Lauf(*o, &r, &m, &rgb, tab.data());
                        }
}

TEST(HFFarbinterpolationE, SinglePassClassesMatchThePassedOnes)
{
    const auto tab = Tabelle();
    Image bild(40, 90);
    bild.samples = fixtures::Random(40, 90, 5, 0xffff);
    CI2Matrix m = bild.view();
    CBereich_Offset r = Bereich(1, 3, 38, 88, 2);
    Rgb a(80, 40, 0), b(80, 40, 0), c(80, 40, 0);
    HFFarbinterpolationF002 f2;
    HFFarbinterpolationF003 f3;
    HFFarbinterpolationF004 f4;
    // Even rows right of the area, which no pass writes.
    for (Rgb* p : {&a, &b}) {
        // Rows 6 and 8 in the last column, right of the area, get 10 and 30 so that row 7 between
        // them can show whether a class averages there.
        p->at(6, 39)[0] = 10;
        p->at(8, 39)[0] = 30;
    }
    f2.Farbinterpolation(&r, &m, &a.m, tab.data());
    f3.Farbinterpolation(&r, &m, &b.m, tab.data());
    f4.Farbinterpolation(&r, &m, &c.m, tab.data());
    const int s = f2.ausStartZeile, t = f2.ausStartSpalte;
    // F003 = F002 over the area; F004 = F003 but for the last row pair.
    for (int y = 0; y < f2.ausZeilenAnzahl; ++y)
        for (int j = 0; j < f2.ausSpaltenAnzahl; ++j)
            for (int k = 0; k < 3; ++k) {
                ASSERT_EQ(a.at(s + y, t + j)[k], b.at(s + y, t + j)[k]) << y << "," << j;
                // The last five rows are left out, since F004 does not write all that F003 writes
                // there.
                if (y < f2.ausZeilenAnzahl - 5) {
                    ASSERT_EQ(b.at(s + y, t + j)[k], c.at(s + y, t + j)[k]) << y << "," << j;
                }
            }
    // The odd rows of F003 run on to the end of the output row.
    ASSERT_LT(t + f2.ausSpaltenAnzahl, 39);
    // Makes sure that row 7 is an odd row counted from the start of the area, as only those are
    // averaged from their neighbours.
    ASSERT_EQ((7 - s) % 2, 1);
    EXPECT_EQ(a.at(7, 39)[0], 0);
    // F003 writes (10 + 30) / 2 = 20 beyond the area, while F002 leaves the 0 it found.
    EXPECT_EQ(b.at(7, 39)[0], 20);
}

// The F classes leave the blue of the area's first row, the red and blue of
// its last row pair (F004 and F005 its green too) and the blue of the area's
// first pixel column to the border strips. An odd row must never mean such a
// byte with one the run wrote: drawn runs on records filled two ways must
// agree on every byte, or leave it as each record held it.
TEST(HFFarbinterpolationE, OddRowsNeverMixTheCallersBytesWithTheRuns)
{
    const auto tab = Tabelle();
    // Two fills far apart betray a mixed mean. If the run wrote 100 and meant it with a caller's
    // byte, the first pair would give 50 and 177. A mean of two untouched bytes is the fill itself
    // and passes.
    const uint8_t fuellung[][2] = {{0x00, 0xff}, {0x3f, 0xc1}};
    std::mt19937 rng(1216u);
    auto zahl = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); };
    for (int fall = 0; fall < 300; ++fall) {
        // Starts at 1 to pass over E001, which has no rows in between.
        const Klasse& k = Klassen()[std::size_t(zahl(1, 5))];
        const int R = zahl(1, 70), C = zahl(1, 90);
        const int maximum = zahl(0, 1) ? 0xffff : zahl(1, 0x3fff);
        Image bild(R, C);
        bild.samples = fixtures::Random(R, C, uint32_t(fall), maximum);
        CI2Matrix m = bild.view();
        const int t = zahl(-3, R), l = zahl(-3, C);
        // The region may hang over the mosaic by three on each side or start just past its end,
        // but bottom and right are drawn from top and left upwards, so it is never reversed.
        CBereich_Offset r = Bereich(t, l, zahl(t, R + 3), zahl(l, C + 3), zahl(0, 3));
        const int K = 4 * zahl(1, 4);
        // From a single pixel up to more than the run can fill, so the output is cut off at
        // varying rows, even and odd.
        const int zeilen = zahl(1, 2 * R + 6), spalten = zahl(1, C / 2 + 6);
        // The seed is fixed, but the numbers drawn also depend on the standard library and on the
        // order in which the compiler evaluates arguments. The message therefore spells out the
        // case and not just its number.
        SCOPED_TRACE(::testing::Message() << "case " << fall << ": " << k.name << ", K " << K << ", mosaic " << R
                                          << " x " << C << ", region " << r.top << "," << r.left << " to "
                                          << r.bottom << "," << r.right << ", phase " << r.phase << ", RGB "
                                          << zeilen << " x " << spalten);
        for (const auto& f : fuellung) {
            Rgb a(zeilen, spalten, f[0]), b(zeilen, spalten, f[1]);
            for (Rgb* x : {&a, &b}) {
                auto o = k.neu();
                o->spaltenPeriode = K;
                Lauf(*o, &r, &m, &x->m, tab.data());
            }
            for (std::size_t i = 0; i < a.bytes.size(); ++i)
                ASSERT_TRUE(a.bytes[i] == b.bytes[i] || (a.bytes[i] == f[0] && b.bytes[i] == f[1]))
                    << "byte " << i << " of pixel row " << i / (3 * std::size_t(spalten)) << ": "
                    << int(a.bytes[i]) << " and " << int(b.bytes[i]);
        }
    }
}
