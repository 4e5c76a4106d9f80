/*
 * Checks how the facade corrects the defects listed in a CBlemishPixel2: one pass over the core
 * area, then four mirrored border strips written back over the edges. The tests plant defects in
 * synthetic images, file matching records in the list, run the facade and compare the samples with
 * a clean image or with the correction objects called directly. Offsets from parameter block 501
 * link list coordinates to image coordinates; the strips shift them while they run, so several
 * tests read them back afterwards. Two subclasses override the virtual core and strip methods to
 * make a step fail or to record its geometry.
 */
#include "RalixInterpolationsInterface1.h"

#include "CBlemishPixel2.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using testsupport::Image;

namespace {

// The factory hands out a raw pointer, which the unique_ptr takes over. Parameter blocks, offsets
// and logs live in the facade, so a new one per test or case keeps state from leaking between
// them.
std::unique_ptr<RalixInterpolationsInterface1> Neu()
{
    return std::unique_ptr<RalixInterpolationsInterface1>(ErzeugeRalixInterpolationsInterface1(0x3fff));
}

// Three planes with different flat levels, so a value estimated from the wrong plane would not
// match. Corrections made through va, vb and vc show up in a, b and c.
struct Ebenen {
    Image a, b, c;
    CI2Matrix va, vb, vc;
    Ebenen(int rows, int columns) : a(rows, columns, 300), b(rows, columns, 500), c(rows, columns, 700)
    {
        va = a.view();
        vb = b.view();
        vc = c.view();
    }
};

} // namespace

TEST(RalixBlemishKorrektur, CoreAndFourStripsAreLoggedAndOffsetsComeBack)
{
    auto f = Neu();
    // Both offsets are nonzero and differ, so a lost, zeroed or swapped value shows when block 501
    // is read back.
    int iw[4] = {3, 5, 0, 0};
    double dw[1] = {0};
    f->SetzePrmWerte(501, iw, dw);
    Image img = testsupport::Noisy(64, 80, 200, 4, 5);
    const Image vorher = img;
    CI2Matrix v = img.view();
    CBlemishPixel2 l(100);
    EXPECT_EQ(f->BlemishKorrigieren(-1, &v, &l), 0);
    EXPECT_EQ(testsupport::Ids(*f->schrittTabelle), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(testsupport::Labels(*f->schrittTabelle),
              (std::vector<std::string>{"Start", "Kernbereich", "Linker Rand", "Rechter Rand", "Oberer Rand",
                                        "Unterer Rand"}));
    int zurueck[4] = {};
    f->HolePrmWerte(501, zurueck, dw);
    EXPECT_EQ(zurueck[0], 3);
    EXPECT_EQ(zurueck[1], 5);
    // Without defects the strips write back what they read.
    EXPECT_EQ(img.samples, vorher.samples);
}

TEST(RalixBlemishKorrektur, StripsThatCannotBeMirroredReportTheFirstFailure)
{
    auto f = Neu();
    // 40 columns are fewer than the 42 that the strips reach beyond the edge.
    Image img(100, 40, 100);
    CI2Matrix v = img.view();
    CBlemishPixel2 l(100);
    EXPECT_EQ(f->BlemishKorrigierenRand(0, 504, &v, &l), 8);
    EXPECT_EQ(f->BlemishKorrigierenMitRand(504, &v, &l), 8);
    // BlemishKorrigieren reports only what a correction throws.
    EXPECT_EQ(f->BlemishKorrigieren(504, &v, &l), 0);
    // A strip that fails with a status is still logged: start, core and four strips make 6
    // entries. The log therefore does not tell success from failure.
    EXPECT_EQ(f->schrittTabelle->Size(), 6);
    Image breit(100, 200, 100);
    CI2Matrix vb = breit.view();
    EXPECT_EQ(f->BlemishKorrigierenRand(0, 504, &vb, &l), 0);
}

TEST(RalixBlemishKorrektur, RgbNumbersChooseTheirObjects)
{
    // A column whose vertical neighbours agree but whose diagonals do not:
    // the weighted mean (802) and the best direction (804) differ.
    auto run = [](int nummer) {
        auto f = Neu();
        Ebenen e(24, 24);
        // At row 10, column 9 the intact value is 1000 + 90 = 1090, and the neighbours 1080 and
        // 1100 in the same row average to just that. Rows 9 and 11 lie 300 higher, so an estimate
        // that mixes them in misses 1090.
        for (int r = 0; r < 24; ++r)
            for (int c = 0; c < 24; ++c)
                e.b.at(r, c) = uint16_t(1000 + 10 * c + (r % 2) * 300);
        e.b.at(10, 9) = 9000;
        CBlemishPixel2 l(100);
        // Anhaengen returns the new number of records. The list keeps its count fields apart from
        // the containers, so the count has to be set after an append. The record reads column,
        // first row, last row: column 9, row 10 alone.
        l.columnDefectCount = l.columnDefects.Anhaengen({9, 10, 10});
        EXPECT_EQ(0, f->RGBBlemishKorrigieren(nummer, &e.va, &e.vb, &e.vc, &l));
        return int(e.b.at(10, 9));
    };
    EXPECT_EQ(run(804), 1000 + 90);
    EXPECT_NE(run(802), run(804));
    EXPECT_EQ(run(802), run(4711));
    EXPECT_EQ(run(803), run(802));
}

TEST(RalixBlemishKorrektur, RgbCorrectionsTakeOffsetsAndTheMaximum)
{
    auto f = Neu();
    // With offsets of 100 rows and 200 columns, the list's point (108, 208) addresses pixel (8,
    // 8): the offsets are subtracted from the list's coordinates.
    int iw[4] = {100, 200, 0, 0};
    double dw[1] = {0};
    f->SetzePrmWerte(501, iw, dw);
    int g[1] = {450};
    f->SetzePrmWerte(2001, g, nullptr);
    Ebenen e(16, 16);
    e.b.at(8, 8) = 9000;
    CBlemishPixel2 l(100);
    l.pointCount = l.points.Anhaengen({108, 208});
    EXPECT_EQ(0, f->RGBBlemishKorrigieren(802, &e.va, &e.vb, &e.vc, &l));
    // B is estimated as 500 and clamped to the facade's maximum.
    EXPECT_EQ(e.b.at(8, 8), 450);

    // 805 with a phase: the 2x2 block of A's colour, then clusters.
    Ebenen p(20, 20);
    for (int dr = 0; dr < 2; ++dr)
        for (int dc = 0; dc < 2; ++dc)
            p.a.at(9 + dr, 9 + dc) = 4000;
    CBlemishPixel2 k(100);
    // The same offsets still apply: record (109, 209), 1 by 1, means pixel (9, 9), yet the whole
    // 2x2 block starting there has to be restored. The level of 300 lies below the maximum of 450,
    // so the clamp does not disturb this check.
    k.clusters.Anhaengen(109, 209, 1, 1);
    k.clusterCount = k.clusters.count;
    EXPECT_EQ(0, f->RGBBlemishKorrigierenPhase(805, 3, &p.va, &p.vb, &p.vc, &k));
    EXPECT_EQ(p.a.at(9, 9), 300);
    EXPECT_EQ(p.a.at(10, 10), 300);
}

namespace {

// A textured raw frame with defects of every kind the corrections know.
struct Szene {
    Image img;
    CBlemishPixel2 liste{100};
    // Two separately built scenes must hold identical samples, because one goes through the facade
    // and the other through direct calls before they are compared.
    Szene() : img(testsupport::Noisy(96, 96, 800, 60, 11))
    {
        liste.rows = liste.columns = 96;
        for (auto [r, c] : {std::pair{30, 31}, std::pair{50, 12}}) {
            img.at(r, c) = 5000;
            liste.pointCount = liste.points.Anhaengen({r, c});
        }
        // The column defect spans rows 20 to 70 and the row defect columns 20 to 70; they cross at
        // (60, 40), which both lists name.
        testsupport::PlantColumn(img, 40, 4000, 20, 70);
        liste.columnDefectCount = liste.columnDefects.Anhaengen({40, 20, 70});
        testsupport::PlantRow(img, 60, 4000, 20, 70);
        liste.rowDefectCount = liste.rowDefects.Anhaengen({60, 20, 70});
        for (int r = 15; r <= 35; ++r)
            img.at(r, 70) = img.at(r, 71) = 3500;
        liste.doubleColumnCount = liste.doubleColumns.Anhaengen({70, 15, 35});
        for (int r = 75; r < 79; ++r)
            for (int c = 50; c < 53; ++c)
                img.at(r, c) = 6000;
        liste.clusters.Anhaengen(75, 50, 4, 3);
        liste.clusterCount = liste.clusters.count;
    }
};

} // namespace

TEST(RalixBlemishKorrektur, CorrectionNumbersRunTheirObjectsInOrder)
{
    struct Fall {
        int nummer;
        bool einfach;
        // A plain function pointer, so a lambda stored here must not capture anything.
        void (*direkt)(CI2Matrix*, CBlemishPixel2*);
    };
    auto cluster = [](CI2Matrix* b, CBlemishPixel2* l) {
        BlemishClusterKorrektur3 k;
        k.AlleClusterKorrigieren(b, l);
        BlemishClusterGlaettung2 g;
        g.AlleClusterGlaetten(b, l);
    };
    // The table's lambdas cannot capture the local cluster, so they reach it through this static
    // pointer, which needs no capture.
    static decltype(cluster)* clusterZeiger = &cluster;
    const Fall faelle[] = {
        {503, false, [](CI2Matrix* b, CBlemishPixel2* l) { BlemishKorrektur2().Korrigieren(b, l); }},
        {504, false,
         [](CI2Matrix* b, CBlemishPixel2* l) {
             BlemishKorrektur2().Korrigieren(b, l);
             BlemishDSKorrektur000().Korrigieren(b, l);
             (*clusterZeiger)(b, l);
         }},
        {4711, false,
         [](CI2Matrix* b, CBlemishPixel2* l) {
             BlemishKorrektur2().Korrigieren(b, l);
             BlemishDSKorrektur000().Korrigieren(b, l);
             (*clusterZeiger)(b, l);
         }},
        {505, false,
         [](CI2Matrix* b, CBlemishPixel2* l) {
             BlemishKorrektur003().Korrigieren(b, l);
             BlemishDSKorrektur000().Korrigieren(b, l);
             (*clusterZeiger)(b, l);
         }},
        {509, false,
         [](CI2Matrix* b, CBlemishPixel2* l) {
             BlemishKorrektur007().Korrigieren(b, l);
             BlemishDSKorrektur004().Korrigieren(b, l);
             (*clusterZeiger)(b, l);
         }},
        {504, true,
         [](CI2Matrix* b, CBlemishPixel2* l) {
             // The simple form leaves out the double-column pass and goes straight to the
             // clusters.
             BlemishKorrektur2().Korrigieren(b, l);
             (*clusterZeiger)(b, l);
         }},
        {505, true,
         [](CI2Matrix* b, CBlemishPixel2* l) {
             BlemishKorrektur003().Korrigieren(b, l);
             (*clusterZeiger)(b, l);
         }},
        {509, true,
         [](CI2Matrix* b, CBlemishPixel2* l) {
             BlemishKorrektur007().Korrigieren(b, l);
             (*clusterZeiger)(b, l);
         }},
        {503, true, [](CI2Matrix* b, CBlemishPixel2* l) { BlemishKorrektur2().Korrigieren(b, l); }},
    };
    for (const Fall& fall : faelle) {
        auto f = Neu();
        Szene ueberFassade, direkt;
        CI2Matrix a = ueberFassade.img.view(), b = direkt.img.view();
        if (fall.einfach)
            EXPECT_EQ(0, f->BlemishKorrigierenEinfach(fall.nummer, &a, &ueberFassade.liste));
        else
            EXPECT_EQ(0, f->BlemishKorrigierenKernbereich(fall.nummer, &a, &ueberFassade.liste));
        fall.direkt(&b, &direkt.liste);
        // Equality down to the sample fails on a wrong object and, where passes affect each other,
        // on a wrong order too. The next check rules out a match in which neither side changed
        // anything.
        EXPECT_EQ(ueberFassade.img.samples, direkt.img.samples) << fall.nummer << " " << fall.einfach;
        EXPECT_NE(ueberFassade.img.samples, Szene().img.samples) << fall.nummer;
    }
}

TEST(RalixBlemishKorrektur, BorderStripsReachTheOutermostPixels)
{
    const int R = 90, C = 100;
    struct Fall {
        const char* name;
        int spalte, erste, letzte;
    };
    // Double columns are left alone within nine pixels of an edge by the
    // core pass; on the mirrored strips they lie far enough inside. (Closer
    // to the edge than this, their own mirror images fall within the
    // estimates' reach.)
    const Fall faelle[] = {{"left", 6, 30, 50}, {"right", C - 8, 30, 50}, {"top", 40, 0, 5}, {"bottom", 40, R - 6, R - 1}};
    // Column C - 8 = 92 pairs with 93 and leaves six columns to the edge, 94 to 99, just as the
    // left case with 6 and 7 leaves 0 to 5.
    for (const Fall& fall : faelle) {
        auto f = Neu();
        Image img(R, C, 700);
        for (int r = fall.erste; r <= fall.letzte; ++r)
            img.at(r, fall.spalte) = img.at(r, fall.spalte + 1) = 6000;
        CI2Matrix v = img.view();
        CBlemishPixel2 l(10);
        l.rows = R;
        l.columns = C;
        l.doubleColumnCount = l.doubleColumns.Anhaengen({fall.spalte, fall.erste, fall.letzte});
        // The core pass runs on a copy, so the full correction below still starts from the
        // defective image. The 6000 it leaves standing shows that the strips do the repair.
        Image kern = img;
        CI2Matrix vk = kern.view();
        EXPECT_EQ(0, f->BlemishKorrigierenKernbereich(504, &vk, &l));
        EXPECT_EQ(kern.at(fall.letzte, fall.spalte), 6000) << fall.name;
        EXPECT_EQ(f->BlemishKorrigieren(504, &v, &l), 0);
        EXPECT_EQ(img.samples, Image(R, C, 700).samples) << fall.name;
    }
    // A cluster in the corner: clusters keep four pixels from the edges.
    auto f = Neu();
    Image img(R, C, 700);
    img.at(1, 1) = img.at(1, 2) = img.at(2, 1) = 6000;
    CI2Matrix v = img.view();
    CBlemishPixel2 l(10);
    l.rows = R;
    l.columns = C;
    l.clusters.Anhaengen(1, 1, 2, 2);
    l.clusterCount = 1;
    EXPECT_EQ(0, f->BlemishKorrigieren(504, &v, &l));
    EXPECT_EQ(img.samples, Image(R, C, 700).samples);
}

TEST(RalixBlemishKorrektur, ColumnCorrectionOfBinnedImagesRestoresTheOffset)
{
    auto f = Neu();
    // Binned by 2 horizontally: full-size column 21 lies in binned column 10.
    Image img = testsupport::Noisy(60, 40, 500, 20, 4);
    testsupport::PlantColumn(img, 10, 3000);
    CBlemishPixel2 l(10);
    l.rows = 60;
    l.columns = 80;
    l.columnDefectCount = l.columnDefects.Anhaengen({20, 0, 59});
    Image ohne = img, mit = img;
    CI2Matrix v1 = ohne.view(), v2 = mit.view();
    EXPECT_EQ(0, f->Spaltenkorrektur(0, 2, 1, &v1, &l));
    EXPECT_EQ(testsupport::Labels(*f->schrittTabelle), (std::vector<std::string>{"Start", "Spaltenkorrektur"}));
    EXPECT_EQ(0, f->SpaltenkorrekturBinning(0, 2, 1, &v2, &l));
    // Starting at -1 shows that GetOffset wrote the zeros. The shift for the binned correction
    // must be gone from korrektur2, or later corrections would use it too.
    int offsets[2] = {-1, -1};
    f->korrektur2.GetOffset(offsets);
    EXPECT_EQ(offsets[0], 0);
    EXPECT_EQ(offsets[1], 0);
    // Mode 1 (the default) moves the list's column by the factor minus 1.
    BlemishKorrektur2 k;
    Image erwartet = img;
    CI2Matrix ve = erwartet.view();
    // The direct call repeats the shift by hand: factor 2 minus 1 gives a column offset of 1.
    k.SetOffset(0, 1);
    k.SpaltenKorrigierenBinningXY(&ve, l.columnDefects.begin(), 1, 2, 1);
    EXPECT_EQ(mit.samples, erwartet.samples);
    EXPECT_NE(mit.samples, ohne.samples);
}

namespace {

// Lets single strips fail or a correction throw, as allocation failures do.
class StoerFassade : public RalixInterpolationsInterface1 {
public:
    // Indexed by the strip's typ; 0 keeps the status of the real run.
    int randStatus[4] = {0, 0, 0, 0};
    int wirftBeiAufruf = -1;
    int aufrufe = 0;
    int offsetsBeimWurf[2] = {0, 0};

    int BlemishKorrigierenRand(int typ, int nummer, CI2Matrix* bild, CBlemishPixel2* liste) override
    {
        // The real strip runs first, so the image and the log change as usual even when a
        // different status is reported.
        const int r = RalixInterpolationsInterface1::BlemishKorrigierenRand(typ, nummer, bild, liste);
        return randStatus[typ] != 0 ? randStatus[typ] : r;
    }
    int BlemishKorrigierenKernbereich(int nummer, CI2Matrix* bild, CBlemishPixel2* liste) override
    {
        // The counter starts at 0 and covers the core and the strips alike, since the strips come
        // through this method as well. With wirftBeiAufruf at -1 no call matches. The offsets are
        // read before the throw, because they are restored afterwards.
        if (aufrufe++ == wirftBeiAufruf) {
            int iw[4];
            double dw[1];
            HolePrmWerte(501, iw, dw);
            offsetsBeimWurf[0] = iw[0];
            offsetsBeimWurf[1] = iw[1];
            throw 2;
        }
        return RalixInterpolationsInterface1::BlemishKorrigierenKernbereich(nummer, bild, liste);
    }
};

} // namespace

TEST(RalixBlemishKorrektur, TheFirstFailingStripDecidesTheStatus)
{
    StoerFassade f;
    Image img(80, 80, 100);
    CI2Matrix v = img.view();
    CBlemishPixel2 l(10);
    f.randStatus[0] = 2; // left, the first strip
    f.randStatus[2] = 8; // bottom, the last
    EXPECT_EQ(f.BlemishKorrigierenMitRand(504, &v, &l), 2);
    f.randStatus[0] = 0;
    EXPECT_EQ(f.BlemishKorrigierenMitRand(504, &v, &l), 8);
}

TEST(RalixBlemishKorrektur, ACorrectionThrowingInAStripLeavesOffsetsAndMonitorAsTheyWere)
{
    StoerFassade f;
    int iw[4] = {4, 6, 0, 0};
    double dw[1] = {0};
    f.SetzePrmWerte(501, iw, dw);
    Image img(80, 80, 100);
    CI2Matrix v = img.view();
    CBlemishPixel2 l(10);
    AblaufUeberwachung fremd;
    l.SetAblaufUeberwachung(&fremd);
    // Call 0 is the core, call 2 the right strip.
    f.wirftBeiAufruf = 2;
    EXPECT_EQ(f.BlemishKorrigieren(504, &v, &l), 2);
    // The strip's offsets were in force when it threw ...
    EXPECT_EQ(f.offsetsBeimWurf[0], 4 - 42);
    // The right strip starts at column 80 - 62 = 18 and 42 rows above the image. Its origin is
    // added to the caller's offsets, giving -38 and 24.
    EXPECT_EQ(f.offsetsBeimWurf[1], 6 + 80 - 62);
    // ... and the caller's come back.
    int zurueck[4] = {};
    f.HolePrmWerte(501, zurueck, dw);
    EXPECT_EQ(zurueck[0], 4);
    EXPECT_EQ(zurueck[1], 6);
    int o[2] = {};
    f.korrektur2.GetOffset(o);
    EXPECT_EQ(o[0], 4);
    EXPECT_EQ(o[1], 6);
    EXPECT_EQ(l.monitor, &fremd);
    // The right strip is missing: its entry would have followed the correction that threw.
    EXPECT_EQ(testsupport::Labels(*f.schrittTabelle),
              (std::vector<std::string>{"Start", "Kernbereich", "Linker Rand"}));
}

namespace {

// Records what each correction run sees and marks what it was given, so the
// written-back part of every strip shows in the image.
class StreifenFassade : public RalixInterpolationsInterface1 {
public:
    struct Lauf {
        int rows, columns, zeilenOffset, spaltenOffset;
    };
    std::vector<Lauf> laeufe;
    // Does not call the base, so the samples change through the marks alone. The first run is the
    // core and stays unmarked; the strips get the numbers 2 to 5 from the size of laeufe.
    int BlemishKorrigierenKernbereich(int, CI2Matrix* bild, CBlemishPixel2*) override
    {
        int iw[4];
        double dw[1];
        HolePrmWerte(501, iw, dw);
        laeufe.push_back({bild->rows, bild->columns, iw[0], iw[1]});
        if (laeufe.size() > 1)
            std::fill_n(bild->data, bild->Pixels(), uint16_t(laeufe.size()));
        return 0;
    }
};

} // namespace

TEST(RalixBlemishKorrektur, StripGeometryReadAndWrittenBack)
{
    const int R = 70, C = 90;
    StreifenFassade f;
    Image img(R, C, 0);
    CI2Matrix v = img.view();
    CBlemishPixel2 l(10);
    EXPECT_EQ(0, f.BlemishKorrigierenMitRand(504, &v, &l));
    ASSERT_EQ(f.laeufe.size(), 5u);
    // A strip is 42 + 62 = 104 wide: 42 mirrored outside and 62 inside, of which 20 are written
    // back and 42 serve as surroundings. Along the edge it reaches 42 beyond both ends, R + 84 =
    // 154 rows here. The bottom strip starts at row 70 - 62 = 8.
    const StreifenFassade::Lauf erwartet[5] = {
        {R, C, 0, 0},                 // core
        {R + 84, 104, -42, -42},      // left: rows -42 .. R+41, columns -42 .. 61
        {R + 84, 104, -42, C - 62},   // right
        {104, C + 84, -42, -42},      // top
        {104, C + 84, R - 62, -42},   // bottom
    };
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(f.laeufe[k].rows, erwartet[k].rows) << k;
        EXPECT_EQ(f.laeufe[k].columns, erwartet[k].columns) << k;
        EXPECT_EQ(f.laeufe[k].zeilenOffset, erwartet[k].zeilenOffset) << k;
        EXPECT_EQ(f.laeufe[k].spaltenOffset, erwartet[k].spaltenOffset) << k;
    }
    // Strips are written back 20 wide, in the order left (2), right (3),
    // top (4), bottom (5); the interior keeps its samples.
    for (int r = 0; r < R; ++r)
        for (int c = 0; c < C; ++c) {
            // Later conditions override earlier ones, as later strips overwrite earlier ones: the
            // corner (0, 0) ends as 4 rather than 2, and (69, 89) as 5 rather than 3.
            int w = 0;
            if (c < 20)
                w = 2;
            if (c >= C - 20)
                w = 3;
            if (r < 20)
                w = 4;
            if (r >= R - 20)
                w = 5;
            ASSERT_EQ(img.at(r, c), w) << r << "," << c;
        }
}
