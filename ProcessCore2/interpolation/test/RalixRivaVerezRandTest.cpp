#include "RalixInterpolationsInterface1.h"
#include "RandBereiche000.h"
#include "SyntheticFrames.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

using testsupport::Image;

namespace {

CBereich_Offset Bereich(int top, int left, int bottom, int right, int phase)
{
    CBereich_Offset b;
    EXPECT_EQ(1, b.InitMitOffset(left, top, right, bottom, phase));
    return b;
}

std::vector<std::string> Log(const CTimeTable& t)
{
    std::vector<std::string> v;
    for (int k = 0; k < t.Size(); ++k)
        v.push_back(std::to_string(t.id[k]) + " " + t.label[k]);
    return v;
}

using Facade = RalixInterpolationsInterface1;

std::unique_ptr<Facade> Fassade()
{
    return std::unique_ptr<Facade>(ErzeugeRalixInterpolationsInterface1(0x3fff));
}

void Randmodus(Facade& f, int modus)
{
    int iw[Facade::kMaxInt] = {};
    double dw[Facade::kMaxDouble] = {};
    f.HolePrmWerte(3001, iw, dw);
    iw[0] = modus;
    f.SetzePrmWerte(3001, iw, dw);
}

// The outputs of one kind: three planes, one Bayer plane or 8-bit RGB.
struct Ausgabe {
    int rows, columns;
    std::vector<uint16_t> ebene[3];
    std::vector<uint8_t> rgbBytes;
    CI2Matrix e[3];
    C3I1Matrix rgb;
    Ausgabe(int r, int c, int planes, bool mitRgb) : rows(r), columns(c)
    {
        for (int k = 0; k < planes; ++k) {
            ebene[k].assign(std::size_t(r) * c, 0xffff);
            e[k] = CI2Matrix{r, c, ebene[k].data()};
        }
        if (mitRgb) {
            rgbBytes.assign(std::size_t(r) * c * 3, 0xee);
            rgb.rows = r;
            rgb.columns = c;
            rgb.data = rgbBytes.data();
        }
    }
    void Fuellen(uint16_t v16, uint8_t v8)
    {
        for (auto& p : ebene)
            std::fill(p.begin(), p.end(), v16);
        std::fill(rgbBytes.begin(), rgbBytes.end(), v8);
    }
    // Whether output pixel (r, c) still holds what the test put there.
    bool Unberuehrt(int r, int c) const
    {
        const std::size_t i = std::size_t(r) * columns + c;
        if (!rgbBytes.empty())
            return rgbBytes[3 * i] == 0xee && rgbBytes[3 * i + 1] == 0xee && rgbBytes[3 * i + 2] == 0xee;
        return ebene[0][i] == 0xffff;
    }
    bool Null(int r, int c) const
    {
        const std::size_t i = std::size_t(r) * columns + c;
        if (!rgbBytes.empty())
            return rgbBytes[3 * i] == 0 && rgbBytes[3 * i + 1] == 0 && rgbBytes[3 * i + 2] == 0;
        for (const auto& p : ebene)
            if (!p.empty() && p[i] != 0)
                return false;
        return true;
    }
};

// A set-and-run operation with the output it needs.
struct Art {
    const char* name;
    int nummer;
    int planes; // 0: RGB
    bool faktorenFest; // F and B: border mode 64 ends after the core
    bool bayer;
    int raender; // border object: 1 steps, 2 with factors, 3 row and column widths
    int geometrie[5];
    std::function<int(Facade&, CBereich_Offset*, CI2Matrix*, Ausgabe&)> lauf;
};

const Art kArten[] = {
    {"A12", 3002, 3, false, false, 1, {12, 1, 6, 1, 1},
     [](Facade& f, CBereich_Offset* b, CI2Matrix* m, Ausgabe& a) {
         return f.HFInterpolationA12(3002, b, m, &a.e[0], &a.e[1], &a.e[2]);
     }},
    {"E4", 3002, 0, false, false, 1, {4, 1, 2, 1, 1},
     [](Facade& f, CBereich_Offset* b, CI2Matrix* m, Ausgabe& a) { return f.HFInterpolationE4(3002, b, m, &a.rgb); }},
    {"B12", 3008, 3, true, false, 2, {12, 1, 3, 2, 1},
     [](Facade& f, CBereich_Offset* b, CI2Matrix* m, Ausgabe& a) {
         return f.HFInterpolationB12(3008, b, m, &a.e[0], &a.e[1], &a.e[2]);
     }},
    {"F4", 3018, 0, true, false, 2, {4, 1, 1, 2, 1},
     [](Facade& f, CBereich_Offset* b, CI2Matrix* m, Ausgabe& a) { return f.HFInterpolationF4(3018, b, m, &a.rgb); }},
    {"D10", 3002, 3, false, false, 3, {10, 2, 10, 4, 4},
     [](Facade& f, CBereich_Offset* b, CI2Matrix* m, Ausgabe& a) {
         return f.HFInterpolationD10(3002, b, m, &a.e[0], &a.e[1], &a.e[2]);
     }},
    {"Bayer8", 3009, 1, false, true, 2, {8, 1, 2, 2, 1},
     [](Facade& f, CBereich_Offset* b, CI2Matrix* m, Ausgabe& a) { return f.HFBayer8(3009, b, m, &a.e[0]); }},
};

// Output size and core area of a region for a kind's geometry, as the
// border objects derive them.
CBereich Kern(const Art& art, int rows, int columns, const CBereich_Offset& b, int m, int* H, int* W)
{
    const int* g = art.geometrie;
    CBereich k;
    if (art.raender == 1) {
        RandBereiche001 r(rows, columns, b, g[1], g[2]);
        r.SetRandbreite(m);
        r.Kernbereich(&k);
    } else if (art.raender == 3) {
        RandBereiche003 r(rows, columns, b, g[1], g[2], g[3], g[4]);
        r.SetRandbreiten(2, 4);
        r.Kernbereich(&k);
    } else {
        RandBereiche002 r(rows, columns, b, g[1], g[2], g[3], g[4]);
        r.SetRandbreite(m);
        r.Kernbereich(&k);
    }
    *H = k.top + k.bottom + 1;
    *W = k.left + k.right + 1;
    return k;
}

struct Tabelle {
    std::vector<uint16_t> werte = std::vector<uint16_t>(65536);
    Tabelle()
    {
        for (int v = 0; v < 65536; ++v)
            werte[v] = static_cast<uint16_t>(1 + ((v >> 6) % 250));
    }
    void Setzen(Facade& f)
    {
        const uint64_t w[4] = {0, 0, 0, reinterpret_cast<uintptr_t>(werte.data())};
        EXPECT_EQ(0, f.SetzeEinstellung(21001, w));
    }
};

// A frame of 14-bit noise.
Image Zufall(int rows, int columns, uint32_t saat)
{
    Image bild(rows, columns);
    bild.samples = fixtures::Random(rows, columns, saat, 0x3fff);
    return bild;
}

// A facade with the test's output table and a border word.
std::unique_ptr<Facade> Eingerichtet(Tabelle& tabelle, int wort)
{
    auto f = Fassade();
    tabelle.Setzen(*f);
    Randmodus(*f, wort);
    return f;
}

} // namespace

// The log of every kind under each border word, and what the word leaves
// in the output outside the core area.
TEST(RalixRivaVerezRand, BorderWordsPerKind)
{
    const int R = 120, C = 240;
    Image bild = Zufall(R, C, 21u);
    CI2Matrix m = bild.view();
    Tabelle tabelle;
    const std::vector<std::string> alle = {"0 Start",        "1 Kernbereich",   "2 Linker Rand",
                                           "3 Rechter Rand", "4 Oberer Rand",   "5 Unterer Rand"};
    for (const Art& art : kArten) {
        for (int wort : {1, 2 + 8, 64, 0}) {
            SCOPED_TRACE(std::string(art.name) + " word " + std::to_string(wort));
            auto f = Eingerichtet(tabelle, wort);
            CBereich_Offset b = Bereich(30, 60, 89, 179, 0);
            const int rand = art.raender == 3 ? 2 : std::max(f->AlgorithmusRand(art.nummer), 2);
            int H = 0, W = 0;
            const CBereich kern = Kern(art, R, C, b, rand, &H, &W);
            Ausgabe a(H, W, art.planes, art.planes == 0);
            ASSERT_EQ(art.lauf(*f, &b, &m, a), 0);

            std::vector<std::string> erwartet;
            if (art.bayer)
                erwartet = wort == 0 ? std::vector<std::string>(alle.begin(), alle.begin() + 2) : alle;
            else if (wort == 1)
                erwartet = alle;
            else if (wort == 10)
                erwartet = {"0 Start", "1 Kernbereich", "2 Linker Rand", "3 Oberer Rand", "4 Randspiegelung"};
            else if (wort == 64 && !art.faktorenFest)
                erwartet = {"0 Start", "1 Kernbereich", "2 Randspiegelung"};
            else
                erwartet = {"0 Start", "1 Kernbereich"};
            EXPECT_EQ(Log(*f->schrittTabelle), erwartet);

            // Every output pixel is written; with word 0 the outside of the
            // core is zero (the Bayer kind keeps its borders as computed).
            // Under word 64 F and B leave their borders to the core run, and
            // what it does not reach there is zero.
            int offen = 0, nullAussen = 0, aussen = 0;
            for (int r = 0; r < H; ++r)
                for (int c = 0; c < W; ++c) {
                    offen += a.Unberuehrt(r, c);
                    if (r < kern.top || r > kern.bottom || c < kern.left || c > kern.right) {
                        ++aussen;
                        nullAussen += a.Null(r, c);
                    }
                }
            EXPECT_EQ(offen, 0);
            EXPECT_GT(aussen, 0);
            if (!(wort == 64 && art.faktorenFest)) {
                EXPECT_EQ(nullAussen, wort == 0 && !art.bayer ? aussen : 0);
            }
        }
    }
}

// A frame a few margins wide leaves a core area that misses the output's
// centre, and the mirror cannot fill the borders from it: a border word that
// mirrors is refused before the run, with the output as it was, where the
// borders had come back unwritten with 0. Words that recompute or clear the
// borders develop the same region whole.
TEST(RalixRivaVerezRand, MirroredBordersTheCoreCannotReachAreRefusedBeforeWriting)
{
    const int R = 40, C = 96;
    Image bild = Zufall(R, C, 23u);
    CI2Matrix m = bild.view();
    Tabelle tabelle;
    int verweigert = 0;
    for (const Art& art : kArten) {
        if (art.bayer)
            continue;
        for (int wort : {64, 2, 1, 0}) {
            SCOPED_TRACE(std::string(art.name) + " word " + std::to_string(wort));
            auto f = Eingerichtet(tabelle, wort);
            CBereich_Offset b = Bereich(0, 0, R - 1, C - 1, 1);
            const int rand = art.raender == 3 ? 2 : std::max(f->AlgorithmusRand(art.nummer), 2);
            int H = 0, W = 0;
            const CBereich kern = Kern(art, R, C, b, rand, &H, &W);
            Ausgabe a(H, W, art.planes, art.planes == 0);
            const bool spiegelt = wort == 2 || (wort == 64 && !art.faktorenFest);
            const int code = art.lauf(*f, &b, &m, a);
            int offen = 0;
            for (int r = 0; r < H; ++r)
                for (int c = 0; c < W; ++c)
                    offen += a.Unberuehrt(r, c);
            if (spiegelt && !kern.EnthaeltBildmitte(H, W)) {
                ++verweigert;
                EXPECT_EQ(code, 8);
            }
            // A strip that cannot reach past the frame refuses too; F and B
            // leave their borders to the core run under word 64.
            if (code != 0) {
                EXPECT_EQ(code, 8);
                EXPECT_EQ(offen, H * W);
            } else if (!(wort == 64 && art.faktorenFest)) {
                EXPECT_EQ(offen, 0);
            }
        }
    }
    EXPECT_GT(verweigert, 0);
}

TEST(RalixRivaVerezRand, SetAndRunOperationsSetTheGeometry)
{
    auto f = Fassade();
    Image bild(40, 60, 500);
    CI2Matrix m = bild.view();
    CBereich_Offset b = Bereich(8, 12, 31, 47, 0);
    Ausgabe a(200, 200, 3, false);
    // The runs refuse these planes with 8; the geometry is set before that.
    EXPECT_EQ(8, f->HFInterpolationD10(3002, &b, &m, &a.e[0], &a.e[1], &a.e[2]));
    EXPECT_EQ(std::vector<int>(f->rvGeometrie, f->rvGeometrie + 5), (std::vector<int>{10, 2, 10, 4, 4}));
    EXPECT_EQ(f->hfD002.K, 10);
    // Kind A keeps the factors it finds.
    EXPECT_EQ(8, f->HFInterpolationA16(3003, &b, &m, &a.e[0], &a.e[1], &a.e[2]));
    EXPECT_EQ(std::vector<int>(f->rvGeometrie, f->rvGeometrie + 5), (std::vector<int>{16, 1, 8, 4, 4}));
    EXPECT_EQ(f->hfA003.K, 16);
    EXPECT_EQ(8, f->HFInterpolationB4(3009, &b, &m, &a.e[0], &a.e[1], &a.e[2]));
    EXPECT_EQ(std::vector<int>(f->rvGeometrie, f->rvGeometrie + 5), (std::vector<int>{4, 1, 1, 2, 1}));
    EXPECT_EQ(f->hfB011.K, 4);
    Ausgabe rgb(200, 200, 0, true);
    Tabelle t;
    t.Setzen(*f);
    EXPECT_EQ(0, f->HFInterpolationE4(3002, &b, &m, &rgb.rgb));
    EXPECT_EQ(f->hfE001.spaltenPeriode, 4);
    EXPECT_EQ(8, f->HFInterpolationF4(3002, &b, &m, &rgb.rgb));
    EXPECT_EQ(f->hfF005.spaltenPeriode, 4);
}

// The number and the column grid pick the class of a region run.
TEST(RalixRivaVerezRand, NumbersPickTheirClass)
{
    const int R = 48, C = 96;
    Image bild = Zufall(R, C, 4u);
    CI2Matrix m = bild.view();
    using Setzen = int (Facade::*)(int, CBereich_Offset*, CI2Matrix*, CI2Matrix*, CI2Matrix*, CI2Matrix*);
    using Bereichslauf = int (Facade::*)(int, CBereich_Offset*, CI2Matrix*, CI2Matrix*, CI2Matrix*, CI2Matrix*);
    const struct {
        const char* name;
        Setzen setzen;
        Bereichslauf bereich;
        int nummer;
        std::function<int(CBereich_Offset*, CI2Matrix*, Ausgabe&)> direkt;
    } faelle[] = {
        {"A12 3002", &Facade::HFInterpolationA12, &Facade::HFBereichA, 3002,
         [](CBereich_Offset* b, CI2Matrix* m, Ausgabe& a) {
             HFFarbinterpolation001 o;
             return o.Farbinterpolation(b, m, &a.e[0], &a.e[1], &a.e[2]);
         }},
        {"A8 3002", &Facade::HFInterpolationA8, &Facade::HFBereichA, 3002,
         [](CBereich_Offset* b, CI2Matrix* m, Ausgabe& a) {
             HFFarbinterpolationA001 o;
             o.K = 8;
             return o.Farbinterpolation(b, m, &a.e[0], &a.e[1], &a.e[2]);
         }},
        {"B12 3008", &Facade::HFInterpolationB12, &Facade::HFBereichB, 3008,
         [](CBereich_Offset* b, CI2Matrix* m, Ausgabe& a) {
             HFFarbinterpolation007 o;
             return o.Farbinterpolation(b, m, &a.e[0], &a.e[1], &a.e[2]);
         }},
        {"B8 3008", &Facade::HFInterpolationB8, &Facade::HFBereichB, 3008,
         [](CBereich_Offset* b, CI2Matrix* m, Ausgabe& a) {
             HFFarbinterpolationB001 o;
             o.K = 8;
             return o.Farbinterpolation(b, m, &a.e[0], &a.e[1], &a.e[2]);
         }},
        {"B12 3015", &Facade::HFInterpolationB12, &Facade::HFBereichB, 3015,
         [](CBereich_Offset* b, CI2Matrix* m, Ausgabe& a) {
             HFFarbinterpolationB008 o;
             return o.Farbinterpolation(b, m, &a.e[0], &a.e[1], &a.e[2]);
         }},
        {"B12 3017", &Facade::HFInterpolationB12, &Facade::HFBereichB, 3017,
         [](CBereich_Offset* b, CI2Matrix* m, Ausgabe& a) {
             HFFarbinterpolationB008 o;
             return o.Farbinterpolation(b, m, &a.e[0], &a.e[1], &a.e[2]);
         }},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        auto f = Fassade();
        CBereich_Offset b = Bereich(0, 0, R - 1, C - 1, 1);
        Ausgabe dummy(2 * R, C, 3, false);
        (f.get()->*fall.setzen)(fall.nummer, &b, &m, &dummy.e[0], &dummy.e[1], &dummy.e[2]);
        CBereich_Offset innen = Bereich(6, 12, 41, 83, 1);
        Ausgabe aus(2 * R, C, 3, false), direkt(2 * R, C, 3, false);
        EXPECT_EQ((f.get()->*fall.bereich)(fall.nummer, &innen, &m, &aus.e[0], &aus.e[1], &aus.e[2]), 0);
        ASSERT_EQ(fall.direkt(&innen, &m, direkt), 1);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(aus.ebene[k], direkt.ebene[k]) << k;
    }
}

// A strip is the class's run over the strip of the raw image that reaches
// e = 2m + 2 steps beyond the band, copied back from e output units in.
TEST(RalixRivaVerezRand, StripsReachBeyondTheirBand)
{
    const int R = 120, C = 480;
    Image bild = Zufall(R, C, 5u);
    CI2Matrix m = bild.view();
    auto f = Fassade();
    CBereich_Offset b = Bereich(30, 120, 69, 239, 0);
    Ausgabe dummy(40, 20, 3, false);
    EXPECT_EQ(0, f->HFInterpolationA12(3002, &b, &m, &dummy.e[0], &dummy.e[1], &dummy.e[2]));
    ASSERT_EQ(f->AlgorithmusRand(3002), 8);

    // m 8, step 6: e 18; the source spans 108 columns left of the region and
    // 155 past its left edge.
    Ausgabe a(40, 20, 3, false);
    ASSERT_EQ(f->HFRandstreifenA(0, 3002, &b, &m, &a.e[0], &a.e[1], &a.e[2]), 0);
    EXPECT_EQ(f->streifenGroesse[0], 40 + 2 * 18);
    EXPECT_EQ(f->streifenGroesse[1], 108 + 156);
    CBereich_Offset quelle = Bereich(30 - 18, 120 - 108, 69 + 18, 120 + 155, 0);
    Ausgabe gross(76, 44, 3, false);
    HFFarbinterpolation001 o;
    ASSERT_EQ(o.Farbinterpolation(&quelle, &m, &gross.e[0], &gross.e[1], &gross.e[2]), 1);
    for (int k = 0; k < 3; ++k)
        for (int r = 0; r < 40; ++r)
            for (int c = 0; c < 20; ++c) {
                const uint16_t v = a.ebene[k][std::size_t(r) * 20 + c];
                if (c < 8)
                    ASSERT_EQ(v, gross.ebene[k][std::size_t(r + 18) * 44 + c + 18]) << k << " " << r << "," << c;
                else
                    ASSERT_EQ(v, 0xffff) << k << " " << r << "," << c;
            }

    // The same for 8-bit RGB: kind E with K 4 and step 2.
    Tabelle tabelle;
    tabelle.Setzen(*f);
    Ausgabe rgbDummy(40, 60, 0, true);
    EXPECT_EQ(0, f->HFInterpolationE4(3002, &b, &m, &rgbDummy.rgb));
    Ausgabe rgb(40, 60, 0, true);
    ASSERT_EQ(f->HFRandstreifenE(0, 3002, &b, &m, &rgb.rgb), 0);
    CBereich_Offset quelleE = Bereich(30 - 18, 120 - 36, 69 + 18, 120 + 51, 0);
    Ausgabe grossE(76, 44, 0, true);
    HFFarbinterpolationE001 e001;
    e001.spaltenPeriode = 4;
    e001.Farbinterpolation(&quelleE, &m, &grossE.rgb, tabelle.werte.data());
    for (int r = 0; r < 40; ++r)
        for (int c = 0; c < 60; ++c)
            for (int k = 0; k < 3; ++k) {
                const uint8_t v = rgb.rgbBytes[(std::size_t(r) * 60 + c) * 3 + k];
                if (c < 8)
                    ASSERT_EQ(v, grossE.rgbBytes[(std::size_t(r + 18) * 44 + c + 18) * 3 + k]) << r << "," << c;
                else
                    ASSERT_EQ(v, 0xee) << r << "," << c;
            }

    // Kind D: 4 row steps and 2 column steps whatever the number's margin;
    // with steps 2 and 10 and factors 4 and 4 the top band is 16 output
    // rows deep and the left band 8 columns wide.
    CBereich_Offset d = Bereich(30, 120, 69, 239, 0);
    Ausgabe dd(80, 48, 3, false);
    EXPECT_EQ(0, f->HFInterpolationD10(3002, &d, &m, &dd.e[0], &dd.e[1], &dd.e[2]));
    for (int seite : {3, 0}) {
        SCOPED_TRACE(seite);
        Ausgabe s(80, 48, 3, false);
        ASSERT_EQ(f->HFRandstreifenD(seite, 3002, &d, &m, &s.e[0], &s.e[1], &s.e[2]), 0);
        for (int r = 0; r < 80; ++r)
            for (int c = 0; c < 48; ++c) {
                const bool imBand = seite == 3 ? r < 16 : c < 8;
                ASSERT_EQ(s.Unberuehrt(r, c), !imBand) << r << "," << c;
            }
    }
}

// A strip whose copy out of the frame fails is reported even when a later
// strip would succeed, and before the core writes: the check ahead of the
// run finds it, logs it and leaves the planes as they were.
TEST(RalixRivaVerezRand, FirstFailingStripDecides)
{
    // 18 rows: the strips that reach 18 rows above the region cannot be
    // mirrored out of the image, the bottom strip can.
    const int R = 18, C = 320;
    Image bild = Zufall(R, C, 6u);
    CI2Matrix m = bild.view();
    auto f = Fassade();
    CBereich_Offset b = Bereich(0, 120, 12, 199, 0);
    Ausgabe a(13, 14, 3, false);
    EXPECT_EQ(f->HFInterpolationA12(3002, &b, &m, &a.e[0], &a.e[1], &a.e[2]), 8);
    EXPECT_EQ(Log(*f->schrittTabelle), (std::vector<std::string>{"0 Start", "2 Randcopy - Fehler"}));
    EXPECT_TRUE(a.Unberuehrt(6, 7));
    EXPECT_EQ(f->HFBereichMitRandA(3002, &b, &m, &a.e[0], &a.e[1], &a.e[2]), 8);
    for (int r = 0; r < a.rows; ++r)
        for (int c = 0; c < a.columns; ++c)
            ASSERT_TRUE(a.Unberuehrt(r, c)) << r << "," << c;
    EXPECT_EQ(f->HFRandstreifenA(2, 3002, &b, &m, &a.e[0], &a.e[1], &a.e[2]), 0);
    EXPECT_EQ(f->HFRandstreifenA(3, 3002, &b, &m, &a.e[0], &a.e[1], &a.e[2]), 8);
}

TEST(RalixRivaVerezRand, RgbKindsWithoutTableWriteNothing)
{
    auto f = Fassade();
    Image bild(40, 80, 300);
    CI2Matrix m = bild.view();
    CBereich_Offset b = Bereich(8, 8, 31, 71, 0);
    Ausgabe a(80, 80, 0, true);
    EXPECT_EQ(f->HFInterpolationE4(3002, &b, &m, &a.rgb), 7);
    EXPECT_EQ(f->HFInterpolationF4(3018, &b, &m, &a.rgb), 7);
    EXPECT_EQ(f->HFRandstreifenF(0, 3018, &b, &m, &a.rgb), 7);
    EXPECT_EQ(f->HFBereichMitRandE(3002, &b, &m, &a.rgb), 7);
    for (uint8_t v : a.rgbBytes)
        ASSERT_EQ(v, 0xee);
}

// Plane region runs in bands give the samples of one class run over the
// whole region, on one thread or four, whatever the region's first row and
// phase, also where it reaches beyond the image, into planes with rows to
// spare, of the frame's own height (the class drops the last pairs) or of
// about half of it.
TEST(RalixRivaVerezRand, PlaneRegionRunsInBandsMatchOneWholeRun)
{
    const int R = 400, C = 120;
    Image bild = Zufall(R, C, 12u);
    CI2Matrix m = bild.view();
    using Lauf = std::function<int(Facade&, CBereich_Offset*, CI2Matrix*, Ausgabe&)>;
    using Direkt = std::function<int(CBereich_Offset*, CI2Matrix*, Ausgabe&)>;
    const struct {
        const char* name;
        int K;
        Lauf lauf;
        Direkt direkt;
    } faelle[] = {
        {"A 3002", 12,
         [](Facade& f, CBereich_Offset* b, CI2Matrix* m, Ausgabe& a) {
             return f.HFBereichA(3002, b, m, &a.e[0], &a.e[1], &a.e[2]);
         },
         [](CBereich_Offset* b, CI2Matrix* m, Ausgabe& a) {
             HFFarbinterpolation001 o;
             return o.Farbinterpolation(b, m, &a.e[0], &a.e[1], &a.e[2]);
         }},
        {"A 3004", 8,
         [](Facade& f, CBereich_Offset* b, CI2Matrix* m, Ausgabe& a) {
             return f.HFBereichA(3004, b, m, &a.e[0], &a.e[1], &a.e[2]);
         },
         [](CBereich_Offset* b, CI2Matrix* m, Ausgabe& a) {
             HFFarbinterpolationA002 o;
             o.K = 8;
             return o.Farbinterpolation(b, m, &a.e[0], &a.e[1], &a.e[2]);
         }},
        {"B 3008", 12,
         [](Facade& f, CBereich_Offset* b, CI2Matrix* m, Ausgabe& a) {
             return f.HFBereichB(3008, b, m, &a.e[0], &a.e[1], &a.e[2]);
         },
         [](CBereich_Offset* b, CI2Matrix* m, Ausgabe& a) {
             HFFarbinterpolation007 o;
             return o.Farbinterpolation(b, m, &a.e[0], &a.e[1], &a.e[2]);
         }},
        {"B 3019", 12,
         [](Facade& f, CBereich_Offset* b, CI2Matrix* m, Ausgabe& a) {
             return f.HFBereichB(3019, b, m, &a.e[0], &a.e[1], &a.e[2]);
         },
         [](CBereich_Offset* b, CI2Matrix* m, Ausgabe& a) {
             HFFarbinterpolationB012 o;
             return o.Farbinterpolation(b, m, &a.e[0], &a.e[1], &a.e[2]);
         }},
        {"D", 10,
         [](Facade& f, CBereich_Offset* b, CI2Matrix* m, Ausgabe& a) {
             return f.HFBereichD(3002, b, m, &a.e[0], &a.e[1], &a.e[2]);
         },
         [](CBereich_Offset* b, CI2Matrix* m, Ausgabe& a) {
             HFFarbinterpolationD002 o;
             return o.Farbinterpolation(b, m, &a.e[0], &a.e[1], &a.e[2]);
         }},
        {"Bayer", 8,
         [](Facade& f, CBereich_Offset* b, CI2Matrix* m, Ausgabe& a) { return f.HFBayerBereich(3009, b, m, &a.e[0]); },
         [](CBereich_Offset* b, CI2Matrix* m, Ausgabe& a) {
             HFFarbinterpolationB001 o;
             o.K = 8;
             return o.BayerbildZeilenInterpolation(b, m, &a.e[0]);
         }},
    };
    const int regionen[][5] = {{0, 0, R - 1, C - 1, 0}, {3, 5, 380, 110, 3}, {-6, 1, 350, 119, 2}, {1, 0, R + 9, 99, 1}};
    const int before = omp_get_max_threads();
    for (const auto& fall : faelle)
        for (const auto& g : regionen) {
            const int faktor = fall.name[0] == 'A' ? 1 : 2;
            for (const int P : {2 * R + 20, faktor * R, faktor * R / 2 + 6}) {
                SCOPED_TRACE(std::string(fall.name) + " top " + std::to_string(g[0]) + " plane rows " +
                             std::to_string(P));
                auto f = Fassade();
                f->hfA002.K = f->hfB001.K = fall.K;
                f->rvGeometrie[0] = fall.K;
                const int planes = std::string(fall.name) == "Bayer" ? 1 : 3;
                Ausgabe ganz(P, C, planes, false);
                CBereich_Offset r0 = Bereich(g[0], g[1], g[2], g[3], g[4]);
                ASSERT_EQ(fall.direkt(&r0, &m, ganz), 1);
                for (int threads : {1, 4}) {
                    omp_set_num_threads(threads);
                    Ausgabe band(P, C, planes, false);
                    CBereich_Offset r = Bereich(g[0], g[1], g[2], g[3], g[4]);
                    EXPECT_EQ(fall.lauf(*f, &r, &m, band), 0);
                    for (int k = 0; k < planes; ++k)
                        ASSERT_EQ(band.ebene[k], ganz.ebene[k]) << threads << " plane " << k;
                }
            }
        }
    omp_set_num_threads(before);
}

// Set-and-run operations with their border strips leave the same planes on
// one thread and on four: the core in bands, the strips' copies of the
// frame's edges in bands, and the strips' own runs.
TEST(RalixRivaVerezRand, RunsWithBorderStripsGiveTheSameBytesOnOneAndFourThreads)
{
    const int R = 300, C = 240;
    Image bild = Zufall(R, C, 41u);
    CI2Matrix m = bild.view();
    using Lauf = std::function<int(Facade&, CBereich_Offset*, CI2Matrix*, Ausgabe&)>;
    const struct {
        const char* name;
        int rows, columns;
        Lauf lauf;
    } faelle[] = {
        {"A12", R, C / 6,
         [](Facade& f, CBereich_Offset* b, CI2Matrix* m, Ausgabe& a) {
             return f.HFInterpolationA12(3002, b, m, &a.e[0], &a.e[1], &a.e[2]);
         }},
        {"B12", 2 * R, C / 3,
         [](Facade& f, CBereich_Offset* b, CI2Matrix* m, Ausgabe& a) {
             return f.HFInterpolationB12(3008, b, m, &a.e[0], &a.e[1], &a.e[2]);
         }},
        {"D10", 2 * R, C / 10 * 4,
         [](Facade& f, CBereich_Offset* b, CI2Matrix* m, Ausgabe& a) {
             return f.HFInterpolationD10(3002, b, m, &a.e[0], &a.e[1], &a.e[2]);
         }},
    };
    const int before = omp_get_max_threads();
    for (const auto& fall : faelle)
        for (int modus : {1, 6}) {
            SCOPED_TRACE(std::string(fall.name) + " border mode " + std::to_string(modus));
            std::vector<std::vector<uint16_t>> ergebnis;
            for (int threads : {1, 4}) {
                omp_set_num_threads(threads);
                auto f = Fassade();
                Randmodus(*f, modus);
                Ausgabe a(fall.rows, fall.columns, 3, false);
                CBereich_Offset b = Bereich(0, 0, R - 1, C - 1, 0);
                EXPECT_EQ(fall.lauf(*f, &b, &m, a), 0);
                for (int k = 0; k < 3; ++k)
                    ergebnis.push_back(a.ebene[k]);
            }
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(ergebnis[k], ergebnis[3 + k]) << "plane " << k;
        }
    omp_set_num_threads(before);
}

// Planes well beyond the kind's geometry: the kinds with output factors
// stretch their strips to the planes' edges, which their strip results
// cannot fill, and refuse the whole run with 8 before the core writes
// anything; the kinds without factors fill what the geometry gives, unless
// a border is to be mirrored from a core area that misses the planes'
// centre. Any refused run leaves every output sample as it was.
TEST(RalixRivaVerezRand, RefusedRunsLeaveTheOutputAsItWas)
{
    const int R = 120, C = 240;
    Image bild = Zufall(R, C, 23u);
    CI2Matrix m = bild.view();
    Tabelle tabelle;
    const struct {
        int zeilen, spalten;
    } mehr[] = {{0, 0}, {6, 0}, {0, 6}, {30, 30}};
    for (const Art& art : kArten)
        for (int wort : {1, 2 + 16})
            for (const auto& d : mehr) {
                SCOPED_TRACE(::testing::Message() << art.name << " word " << wort << " planes " << d.zeilen << "/"
                                                  << d.spalten << " larger");
                auto f = Eingerichtet(tabelle, wort);
                CBereich_Offset b = Bereich(30, 60, 89, 179, 0);
                const int rand = art.raender == 3 ? 2 : std::max(f->AlgorithmusRand(art.nummer), 2);
                int H = 0, W = 0;
                const CBereich kern = Kern(art, R, C, b, rand, &H, &W);
                Ausgabe a(H + d.zeilen, W + d.spalten, art.planes, art.planes == 0);
                const int status = art.lauf(*f, &b, &m, a);
                if (d.zeilen == 0 && d.spalten == 0) {
                    EXPECT_EQ(status, 0);
                }
                if (d.zeilen == 30) {
                    const bool spiegelbar = wort == 1 || kern.EnthaeltBildmitte(a.rows, a.columns);
                    EXPECT_EQ(status, art.raender == 1 && spiegelbar ? 0 : 8);
                }
                if (status != 0) {
                    EXPECT_EQ(status, 8);
                    for (int r = 0; r < a.rows; ++r)
                        for (int c = 0; c < a.columns; ++c)
                            ASSERT_TRUE(a.Unberuehrt(r, c)) << r << "," << c;
                }
            }
}

// The border runs of every kind, set-and-run and on the geometry an earlier
// call set, drawn from a seed: border words, frames, regions, phases and
// outputs of the geometry's size, larger and smaller. Each case runs on
// outputs filled two ways (planes above every maximum, then inside the
// samples' range). A success leaves nothing of the fill in the geometry the
// kind writes: samples no step computes would come back as the caller's
// (the core's last row pair pulled into the core area of a smaller RGB
// output, borders the F kind leaves under word 64). A refusal leaves the
// outputs as they were: a strip whose copy out of the frame cannot be
// reflected used to refuse only after the core had written.
TEST(RalixRivaVerezRand, BorderRunsWriteTheWholeGeometryOrNothing)
{
    using Direkt = int (*)(Facade&, int, CBereich_Offset*, CI2Matrix*, Ausgabe&);
    const Direkt direkt[] = {
        [](Facade& f, int n, CBereich_Offset* b, CI2Matrix* m, Ausgabe& a) {
            return f.HFBereichMitRandA(n, b, m, &a.e[0], &a.e[1], &a.e[2]);
        },
        [](Facade& f, int n, CBereich_Offset* b, CI2Matrix* m, Ausgabe& a) { return f.HFBereichMitRandE(n, b, m, &a.rgb); },
        [](Facade& f, int n, CBereich_Offset* b, CI2Matrix* m, Ausgabe& a) {
            return f.HFBereichMitRandB(n, b, m, &a.e[0], &a.e[1], &a.e[2]);
        },
        [](Facade& f, int n, CBereich_Offset* b, CI2Matrix* m, Ausgabe& a) { return f.HFBereichMitRandF(n, b, m, &a.rgb); },
        [](Facade& f, int n, CBereich_Offset* b, CI2Matrix* m, Ausgabe& a) {
            return f.HFBereichMitRandD(n, b, m, &a.e[0], &a.e[1], &a.e[2]);
        },
        [](Facade& f, int n, CBereich_Offset* b, CI2Matrix* m, Ausgabe& a) { return f.HFBayerBereichMitRand(n, b, m, &a.e[0]); },
    };
    const int woerter[] = {0, 1, 2, 4, 8, 16, 2 + 8, 4 + 16, 2 + 4 + 8 + 16, 64, -1, 5, 15};
    const uint16_t fuellung16[2] = {0xffff, 0x0123};
    const uint8_t fuellung8[2] = {0xee, 0x11};
    Tabelle tabelle;
    std::mt19937 rng(20261216u);
    auto zahl = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); };
    for (int fall = 0; fall < 240; ++fall) {
        const int k = zahl(0, 5);
        const Art& art = kArten[k];
        const bool mitRand = zahl(0, 1) == 1;
        const int wort = woerter[zahl(0, 12)];
        const int R = zahl(4, 90), C = zahl(4, 120);
        const int t = zahl(0, R - 1), l = zahl(0, C - 1);
        CBereich_Offset b = Bereich(t, l, zahl(t, R - 1), zahl(l, C - 1), zahl(0, 3));
        Image bild = Zufall(R, C, uint32_t(fall));
        CI2Matrix m = bild.view();
        int H0 = 0, W0 = 0;
        {
            auto f = Eingerichtet(tabelle, wort);
            Kern(art, R, C, b, art.raender == 3 ? 2 : std::max(f->AlgorithmusRand(art.nummer), 2), &H0, &W0);
        }
        int H = H0, W = W0;
        if (const int form = zahl(0, 2); form == 1) {
            H += zahl(0, 5);
            W += zahl(0, 5);
        } else if (form == 2) {
            H = std::max(1, H - zahl(0, 5));
            W = std::max(1, W - zahl(0, 5));
        }
        SCOPED_TRACE(::testing::Message() << "case " << fall << ": " << art.name << (mitRand ? " border run" : "")
                                          << ", word " << wort << ", frame " << R << " x " << C << ", region "
                                          << b.top << "," << b.left << " to " << b.bottom << "," << b.right
                                          << ", phase " << b.phase << ", output " << H << " x " << W
                                          << " (geometry " << H0 << " x " << W0 << ")");
        std::vector<Ausgabe> a;
        int status[2];
        for (int p = 0; p < 2; ++p) {
            auto f = Eingerichtet(tabelle, wort);
            a.emplace_back(H, W, art.planes, art.planes == 0);
            if (mitRand) {
                // The geometry comes from a set-and-run call before.
                art.lauf(*f, &b, &m, a[p]);
                a[p].Fuellen(fuellung16[p], fuellung8[p]);
                status[p] = direkt[k](*f, art.nummer, &b, &m, a[p]);
            } else {
                a[p].Fuellen(fuellung16[p], fuellung8[p]);
                status[p] = art.lauf(*f, &b, &m, a[p]);
            }
        }
        ASSERT_EQ(status[0], status[1]);
        if (status[0] != 0) {
            for (int p = 0; p < 2; ++p) {
                ASSERT_TRUE(std::all_of(a[p].rgbBytes.begin(), a[p].rgbBytes.end(),
                                        [&](uint8_t v) { return v == fuellung8[p]; }));
                for (const auto& e : a[p].ebene)
                    ASSERT_TRUE(std::all_of(e.begin(), e.end(), [&](uint16_t v) { return v == fuellung16[p]; }));
            }
            continue;
        }
        int offen = 0;
        for (int r = 0; r < std::min(H, H0); ++r)
            for (int c = 0; c < std::min(W, W0); ++c) {
                const std::size_t i = std::size_t(r) * W + c;
                for (int q = 0; q < 3 && !a[0].rgbBytes.empty(); ++q)
                    offen += a[0].rgbBytes[3 * i + q] != a[1].rgbBytes[3 * i + q];
                for (int e = 0; e < art.planes; ++e)
                    offen += a[0].ebene[e][i] != a[1].ebene[e][i];
            }
        EXPECT_EQ(offen, 0);
    }
}
