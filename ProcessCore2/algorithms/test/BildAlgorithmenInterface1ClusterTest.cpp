// Thresholds, clustering, extrema, maxima and region search of the facade,
// reached through the interface, and the kernels behind them.

#include "BildAlgorithmenInterface1.h"

#include "BildGroesse.h"
#include "MaximumSuche000.h"
#include "Schwellwerte.h"
#include "SpeicherFehler.h"
#include "TestSupport.h"
#include "TropfenClusterung000.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <functional>
#include <new>
#include <string>
#include <memory>
#include <numeric>
#include <random>
#include <tuple>
#include <utility>
#include <vector>

using testsupport::Image;

namespace {

struct Facade {
    std::unique_ptr<BildAlgorithmenInterface1> impl{ErzeugeBildAlgorithmenInterface1(16383)};
    BildAlgorithmenInterface* operator->() { return impl.get(); }
};

using Punkt = std::tuple<int, int, int>;

std::vector<Punkt> Punkte(const CPunktWertVektor& l)
{
    std::vector<Punkt> p;
    for (int i = 0; i < l.count; ++i)
        p.emplace_back(l.entries[i].first, l.entries[i].second, l.entries[i].value);
    return p;
}

} // namespace

TEST(BildAlgorithmenCluster, ThresholdWithNegativeLowKeepsDarkSamples)
{
    Image bild(1, 4);
    bild.samples = {10, 99, 100, 5000};
    CI2Matrix m = bild.view();
    Facade f;
    EXPECT_EQ(0, f->Schwellwert(100, -1, 255, &m, 0));
    EXPECT_EQ((std::vector<uint16_t>{10, 99, 255, 255}), bild.samples);
    EXPECT_EQ(0, f->SchwellwertBand(50, 254, 1, -1, 3, &m));
    EXPECT_EQ((std::vector<uint16_t>{1, 99, 3, 3}), bild.samples);
}

TEST(BildAlgorithmenCluster, PointsBesideThresholdInRowOrder)
{
    Image bild(2, 3, 500);
    bild.at(0, 2) = 7;
    bild.at(1, 0) = 8;
    CI2Matrix m = bild.view();
    CPunktWertVektor liste;
    EXPECT_EQ(0, liste.Init(10, 0, 0, 0));
    Facade f;
    EXPECT_EQ(0, f->PunkteSchwellwert(100, 1, -1, &m, &liste));
    EXPECT_EQ((std::vector<Punkt>{{0, 2, 7}, {1, 0, 8}}), Punkte(liste));
    EXPECT_EQ(3, liste.setting1);
    EXPECT_EQ(2, liste.setting2);

    liste.setting1 = liste.setting2 = 0;
    EXPECT_EQ(1, SchwellwertPunkteSammeln(100, 1, 1, m, liste.capacity, &liste.count, liste.entries.get()));
    EXPECT_EQ(0, f->PunkteSchwellwert(100, -1, -1, &m, &liste));
    EXPECT_EQ(2, liste.count);   // refused: the old count stays
    EXPECT_EQ(3, liste.setting1); // but the size is recorded

    CPunktWertVektor klein;
    EXPECT_EQ(0, klein.Init(3, 0, 0, 0));
    EXPECT_EQ(0, f->PunkteSchwellwert(100, -1, 1, &m, &klein));
    EXPECT_EQ((std::vector<Punkt>{{0, 0, 500}, {0, 1, 500}, {1, 1, 500}}), Punkte(klein));

    // Colour: below only when all three planes are; the second plane's value.
    Image p(1, 2, 50), q(1, 2, 60), r(1, 2, 70);
    r.at(0, 1) = 700;
    C3I2Matrizen rgb;
    rgb.Init(1, 2, p.samples.data(), q.samples.data(), r.samples.data());
    EXPECT_EQ(0, f->PunkteSchwellwertRGB(100, 1, -1, &rgb, &liste));
    EXPECT_EQ((std::vector<Punkt>{{0, 0, 60}}), Punkte(liste));
}

TEST(BildAlgorithmenCluster, AppendAndSizeRecords)
{
    CPunktWertVektor liste;
    EXPECT_EQ(0, liste.Init(1, 0, 0, 0));
    EXPECT_EQ(0, liste.Anhaengen(4, 9, 77));
    EXPECT_EQ(0, liste.Anhaengen(5, 6, 1));
    EXPECT_EQ((std::vector<Punkt>{{9, 4, 77}}), Punkte(liste));

    Image bild(3, 5);
    int g[2], h[2];
    EXPECT_EQ(1, BildGroesseAuslesen(g, bild.view()));
    EXPECT_EQ(1, BildGroesseKopieren(h, g));
    EXPECT_EQ(3, h[0]);
    EXPECT_EQ(5, h[1]);
    EXPECT_EQ(h, BildGroesseLoeschen(h));
    EXPECT_EQ(0, h[0] + h[1]);
}

TEST(BildAlgorithmenCluster, OutlineOfFilledSquare)
{
    Image labels(9, 9), aus(9, 9, 1);
    for (int y = 2; y <= 6; ++y)
        for (int x = 2; x <= 6; ++x)
            labels.at(y, x) = 7;
    CI2Matrix l = labels.view(), a = aus.view();
    Facade f;
    EXPECT_EQ(0, f->ClusterKonturenBild(&l, &a));
    int rand = 0;
    for (int y = 2; y <= 6; ++y)
        for (int x = 2; x <= 6; ++x)
            rand += aus.at(y, x) == 7;
    EXPECT_EQ(16, rand);
    EXPECT_EQ(0, aus.at(4, 4));
    EXPECT_EQ(0, aus.at(0, 0));
}

TEST(BildAlgorithmenCluster, ExtremaCombineDirections)
{
    // A minimum along both axes at (2, 2), one only along the row at (1, 4)
    // (its column falls on), and a maximum along the column at (4, 1).
    Image ein(6, 6, 500);
    ein.at(2, 2) = 100;
    ein.at(1, 4) = 200;
    ein.at(2, 4) = 150;
    ein.at(3, 4) = 100;
    ein.at(4, 1) = 900;
    ein.at(4, 0) = 950;
    CI2Matrix e = ein.view();
    Facade f;
    auto lauf = [&](int richtungen, int kombination) {
        Image aus(6, 6, 3);
        CI2Matrix a = aus.view();
        EXPECT_EQ(0, f->ExtremaRichtungen(richtungen, kombination, 300, 800, &e, &a));
        return aus;
    };
    Image und = lauf(3, 0);
    EXPECT_EQ(100, und.at(2, 2));
    EXPECT_EQ(0, und.at(1, 4));
    EXPECT_EQ(0, und.at(4, 1));
    Image oder = lauf(3, 1);
    EXPECT_EQ(100, oder.at(2, 2));
    EXPECT_EQ(200, oder.at(1, 4));
    EXPECT_EQ(900, oder.at(4, 1));
    EXPECT_EQ(100, oder.at(3, 4)); // column minimum at the column's lowest value
    EXPECT_EQ(0, oder.at(0, 0));
    for (int d : {0, 16}) {
        Image leer = lauf(d, 0);
        EXPECT_EQ(std::vector<uint16_t>(36, 0), leer.samples) << d;
    }
}

TEST(BildAlgorithmenCluster, ExtremaPlateausAndDiagonals)
{
    // p >= v < s: of a flat valley the last sample counts; of a flat peak
    // the first.
    Image zeile(1, 7);
    zeile.samples = {50, 10, 10, 60, 90, 90, 20};
    Image aus(1, 7);
    CI2Matrix z = zeile.view(), a = aus.view();
    EXPECT_EQ(0, ExtremaZeilen(30, 70, z, a));
    EXPECT_EQ((std::vector<uint16_t>{0, 0, 10, 0, 90, 0, 0}), aus.samples);

    Image ein(3, 3, 100);
    ein.at(1, 1) = 10;
    ein.at(2, 0) = 5;
    ein.at(0, 2) = 5;
    CI2Matrix e = ein.view();
    Image d(3, 3), ad(3, 3);
    CI2Matrix dm = d.view(), adm = ad.view();
    EXPECT_EQ(0, ExtremaDiagonal(50, 1000, e, dm));
    EXPECT_EQ(10, d.at(1, 1));
    EXPECT_EQ(0, ExtremaAntidiagonal(50, 1000, e, adm));
    EXPECT_EQ(0, ad.at(1, 1)); // its anti-diagonal neighbours are lower
    Image falsch(3, 2, 9);
    CI2Matrix f = falsch.view();
    EXPECT_EQ(-1, ExtremaSpalten(50, 1000, e, f));
    EXPECT_EQ(std::vector<uint16_t>(6, 9), falsch.samples);
}

TEST(BildAlgorithmenCluster, ExtremaSameBytesOnOneAndFourThreads)
{
    Image ein = testsupport::Noisy(260, 90, 1000, 900, 8);
    CI2Matrix e = ein.view();
    Image a(260, 90), b(260, 90);
    CI2Matrix am = a.view(), bm = b.view();
    Facade f;
    omp_set_num_threads(1);
    EXPECT_EQ(0, f->ExtremaRichtungen(15, 1, 800, 1200, &e, &am));
    omp_set_num_threads(4);
    EXPECT_EQ(0, f->ExtremaRichtungen(15, 1, 800, 1200, &e, &bm));
    omp_set_num_threads(omp_get_num_procs());
    EXPECT_EQ(a.samples, b.samples);
}

TEST(BildAlgorithmenCluster, DropClusteringRaisesThresholdToMaximum)
{
    Image basis = testsupport::Noisy(12, 12, 3000, 2000, 21);
    Image ein = basis, direkt = basis;
    Image aus(12, 12), ref(12, 12);
    CI2Matrix e = ein.view(), a = aus.view(), d = direkt.view(), r = ref.view();
    Facade f;
    EXPECT_EQ(0, f->ClusterungNachMethode(100, &e, &a, 1));
    TropfenClusterung000 tropfen;
    tropfen.Clusterung(16383, &d, &r);
    EXPECT_EQ(ref.samples, aus.samples);
    // The raised threshold shows in the wall the clustering puts around
    // the input: one above the larger of the threshold and every sample.
    EXPECT_EQ(16384, ein.at(0, 0));
    EXPECT_EQ(direkt.samples, ein.samples);
}

// The drop clustering's 3 x 3 minimum filter needs five rows and five
// columns; a smaller image is answered with its refusal and no label.
TEST(BildAlgorithmenCluster, DropClusteringAnswersAnImageTooSmallForItsMinimumFilter)
{
    for (const auto& [rows, cols] : {std::pair{4, 6}, std::pair{6, 4}}) {
        SCOPED_TRACE(testing::Message() << rows << " x " << cols);
        const Image basis = testsupport::Noisy(rows, cols, 3000, 2000, 21);
        Image ein = basis, aus(rows, cols, 0xBEEF);
        CI2Matrix e = ein.view(), a = aus.view();
        Facade f;
        int code = -1;
        EXPECT_NO_THROW(code = f->ClusterungNachMethode(100, &e, &a, 1));
        EXPECT_EQ(7, code);
        EXPECT_EQ(std::vector<uint16_t>(aus.samples.size(), 0xBEEF), aus.samples);
        EXPECT_EQ(basis.samples, ein.samples);
    }
}

// At a maximum of 65535 the wall around the input would need 17 bits: the
// clustering refuses, and the operation says so instead of reporting
// labels it never wrote.
TEST(BildAlgorithmenCluster, DropClusteringAtFullSixteenBitsIsRefused)
{
    std::unique_ptr<BildAlgorithmenInterface1> f{ErzeugeBildAlgorithmenInterface1(65535)};
    f->SetGwMax(65535);
    const Image basis = testsupport::Noisy(12, 12, 3000, 2000, 21);
    Image ein = basis, aus(12, 12, 0x3f);
    CI2Matrix e = ein.view(), a = aus.view();
    EXPECT_NE(0, f->ClusterungNachMethode(100, &e, &a, 1));
    EXPECT_EQ(std::vector<uint16_t>(aus.samples.size(), 0x3f), aus.samples);
    EXPECT_EQ(basis.samples, ein.samples);
}

// The drop clustering with each of its allocations failing in turn: a
// refusal (its kernel's sum of 1, 2 and 4 for its own tables, 2 from the
// minimum filter) leaves the labels and the caller's image, which a success
// frames, as they were; a success is the undisturbed run.
TEST(BildAlgorithmenCluster, DropClusteringRefusesUnwrittenWhenMemoryRunsOut)
{
    const Image bild = testsupport::Noisy(24, 25, 3000, 2000, 17);
    Image refEin = bild, ref(bild.rows, bild.columns, 0xBEEF);
    long punkte = 0;
    {
        Facade f;
        CI2Matrix e = refEin.view(), l = ref.view();
        punkte = speicherfehler::Zaehlen([&] { EXPECT_EQ(f->ClusterungNachMethode(65534, &e, &l, 1), 0); });
    }
    ASSERT_GT(punkte, 0);
    int abgelehnt = 0;
    for (long n = 0; n < punkte; ++n) {
        SCOPED_TRACE(n);
        Facade f;
        Image ein = bild, labels(bild.rows, bild.columns, 0xBEEF);
        CI2Matrix e = ein.view(), l = labels.view();
        int code = -1;
        try {
            const speicherfehler::Scharf scharf(n, true);
            code = f->ClusterungNachMethode(65534, &e, &l, 1);
        } catch (const std::bad_alloc&) {
            code = 2; // the header lets other allocations' failures out
        }
        if (code == 0) {
            EXPECT_EQ(labels.samples, ref.samples);
            EXPECT_EQ(ein.samples, refEin.samples);
            continue;
        }
        ++abgelehnt;
        EXPECT_TRUE(code >= 1 && code <= 7) << code;
        EXPECT_EQ(labels.samples, std::vector<uint16_t>(labels.samples.size(), 0xBEEF));
        EXPECT_EQ(ein.samples, bild.samples);
    }
    EXPECT_GT(abgelehnt, 0);
}

// Pixel clustering with each of its allocations failing in turn, under the
// constructor's tables and under tables of the block's size: the failure
// reaches the caller as std::bad_alloc with the labels as they were, or the
// labels are those of the undisturbed run. Unwritten labels under 0 would
// be read as clusters.
TEST(BildAlgorithmenCluster, PixelClusteringLetsAFailedTableAllocationOut)
{
    const Image bild = testsupport::Noisy(20, 24, 3000, 2000, 31);
    for (int tabelle : {0, 5000}) {
        SCOPED_TRACE(tabelle);
        const auto facade = [&] {
            Facade f;
            int werte[2] = {tabelle, 16};
            EXPECT_EQ(0, f->SetzePrmWerte(1200, werte, nullptr));
            return f;
        };
        Image ref(bild.rows, bild.columns, 0xBEEF);
        long punkte = 0;
        {
            Facade f = facade();
            Image ein = bild;
            CI2Matrix e = ein.view(), l = ref.view();
            punkte = speicherfehler::Zaehlen([&] { EXPECT_EQ(f->ClusterungNachMethode(3000, &e, &l, 0), 0); });
        }
        ASSERT_GT(punkte, 0);
        int geworfen = 0;
        for (long n = 0; n < punkte; ++n) {
            SCOPED_TRACE(n);
            Facade f = facade();
            Image ein = bild, labels(bild.rows, bild.columns, 0xBEEF);
            CI2Matrix e = ein.view(), l = labels.view();
            int code = -1;
            try {
                const speicherfehler::Scharf scharf(n, true);
                code = f->ClusterungNachMethode(3000, &e, &l, 0);
            } catch (const std::bad_alloc&) {
                ++geworfen;
                EXPECT_EQ(labels.samples, std::vector<uint16_t>(labels.samples.size(), 0xBEEF));
                continue;
            }
            EXPECT_EQ(code, 0);
            EXPECT_EQ(labels.samples, ref.samples);
        }
        EXPECT_GT(geworfen, 0);
    }
}

TEST(MaximumSuche000, PlateausAndBordersReportNothing)
{
    Image flach(9, 9, 40);
    CPunktWertVektor liste;
    EXPECT_EQ(0, liste.Init(10, 0, 0, 0));
    Facade f;
    CI2Matrix fm = flach.view();
    EXPECT_EQ(0, f->MaximaListe(2, &fm, &liste, 0));
    EXPECT_EQ(0, liste.count);

    Image bild(9, 9, 40);
    bild.at(4, 5) = 900;
    bild.at(1, 1) = 1000; // closer than r to the border: not scanned
    CI2Matrix m = bild.view();
    EXPECT_EQ(0, f->MaximaListe(2, &m, &liste, 0));
    EXPECT_EQ((std::vector<Punkt>{{4, 5, 900}}), Punkte(liste));
    Image aus(9, 9, 7);
    CI2Matrix a = aus.view();
    EXPECT_EQ(0, f->MaximaBild(2, &m, &a, 0));
    EXPECT_EQ(900, aus.at(4, 5));
    EXPECT_EQ(900, std::accumulate(aus.samples.begin(), aus.samples.end(), 0));
}

TEST(MaximumSuche000, IncrementalWindowsMatchBruteForce)
{
    // Distinct values, so each window's maximum is unambiguous.
    const int rows = 23, cols = 31;
    std::vector<uint16_t> werte(std::size_t(rows) * cols);
    std::iota(werte.begin(), werte.end(), uint16_t(1));
    std::shuffle(werte.begin(), werte.end(), std::mt19937(5));
    CI2Matrix m{rows, cols, werte.data()};
    for (int r : {1, 2, 3}) {
        std::vector<Punkt> erwartet;
        for (int y = r; y < rows - r; ++y)
            for (int x = r; x < cols - r; ++x) {
                int groesster = 0;
                for (int i = -r; i <= r; ++i)
                    for (int j = -r; j <= r; ++j)
                        groesster = std::max<int>(groesster, werte[std::size_t(y + i) * cols + x + j]);
                if (groesster == werte[std::size_t(y) * cols + x])
                    erwartet.emplace_back(y, x, groesster);
            }
        CPunktWertVektor liste;
        EXPECT_EQ(0, liste.Init(1000, 0, 0, 0));
        MaximumSuche000 suche;
        EXPECT_EQ(1, suche.FindeMaxima(r, &m, &liste));
        EXPECT_EQ(erwartet, Punkte(liste)) << r;
    }
}

TEST(MaximumSuche000, RefusalsThrowBeforeWriting)
{
    Image bild(5, 9, 1), aus(5, 9, 3), anders(5, 8, 3);
    CI2Matrix m = bild.view(), a = aus.view(), x = anders.view();
    CPunktWertVektor liste;
    Facade f;
    EXPECT_THROW(static_cast<void>(f->MaximaListe(0, &m, &liste, 0)), int);
    try {
        EXPECT_EQ(0, f->MaximaBild(3, &m, &a, 0)); // 7 rows do not fit in 5
    } catch (int code) {
        EXPECT_EQ(7, code);
    }
    try {
        EXPECT_EQ(0, f->MaximaBild(1, &m, &x, 0));
        ADD_FAILURE();
    } catch (int code) {
        EXPECT_EQ(8, code);
    }
    EXPECT_EQ(std::vector<uint16_t>(45, 3), aus.samples);
}

TEST(BildAlgorithmenCluster, RegionSearchReportsOnlyFailure)
{
    // A flat 40 area framed by 1000 on all sides.
    Image bild(8, 8, 1000);
    for (int y = 2; y <= 5; ++y)
        for (int x = 2; x <= 5; ++x)
            bild.at(y, x) = 40;
    CI2Matrix m = bild.view();
    CBereich bereich;
    Facade f;
    const int saat[2] = {3, 3};
    EXPECT_EQ(0, f->BereichsSucheNachTyp(10, 10, 0, 0, saat, &m, &bereich, 0));
    EXPECT_EQ(1, bereich.left);
    EXPECT_EQ(6, bereich.right);
    const int rand[2] = {3, 7};
    EXPECT_EQ(1, f->BereichsSucheNachTyp(10, 10, 0, 0, rand, &m, &bereich, 2));
    EXPECT_EQ(1, f->BereichsSucheNachTyp(10, 10, 0, 0, rand, &m, &bereich, 9));
}

// Memory that runs out inside the Hough transform, the minima list, the
// colour mosaic or the doubling is no success: each failing allocation of the call answers 2
// (the accumulator as the caller handed it over, the list of zeros its kernel
// writes) or 0 with what the call without the failure hands back; the facade
// may also let std::bad_alloc through.
TEST(BildAlgorithmenInterface1, HoughMinimaListAndMosaicAnswerTwoOrTheirResultWhenMemoryRunsOut)
{
    Image bild = testsupport::Noisy(60, 50, 3000, 2000);
    Image labels(60, 50, 0);
    for (int r = 0; r < 60; ++r)
        for (int c = 0; c < 50; ++c)
            labels.at(r, c) = uint16_t(1 + (r / 5) * 10 + c / 5);
    // The call on a facade made beforehand; its output as bytes.
    using Aufruf = std::function<int(BildAlgorithmenInterface*, std::vector<int>&)>;
    const auto hough = [&](int a, int modus) {
        return Aufruf([&bild, a, modus](BildAlgorithmenInterface* f, std::vector<int>& aus) {
            CI2Matrix b = bild.view();
            int g[2] = {};
            std::unique_ptr<Image> akku;
            {
                // The set-up and the size are no part of the transform.
                const speicherfehler::Pause eigen;
                EXPECT_EQ(0, f->HoughRaumGroesse(&b, g));
                akku = std::make_unique<Image>(g[0], g[1], 7);
            }
            CI2Matrix akkumulator = akku->view();
            const int code = f->HoughTransformieren(a, &b, &akkumulator, modus);
            const speicherfehler::Pause eigen;
            aus.assign(akku->samples.begin(), akku->samples.end());
            return code;
        });
    };
    // The doubling into a target filled with 7s.
    const auto verdopplung = [&](int typ) {
        return Aufruf([&bild, typ](BildAlgorithmenInterface* f, std::vector<int>& aus) {
            std::unique_ptr<Image> ziel;
            {
                const speicherfehler::Pause eigen;
                ziel = std::make_unique<Image>(2 * bild.rows, 2 * bild.columns, 7);
            }
            CI2Matrix q = bild.view(), z = ziel->view();
            int code = 0;
            try {
                code = f->PixelVerdopplung(0xffff, &q, &z, typ);
            } catch (int geworfen) {
                // The facade lets its objects' codes through; memory is 2.
                EXPECT_EQ(geworfen, 2);
                throw std::bad_alloc();
            }
            const speicherfehler::Pause eigen;
            aus.assign(ziel->samples.begin(), ziel->samples.end());
            return code;
        });
    };
    const struct {
        const char* name;
        Aufruf op;
        int leer;   // what every output value is after a 2
        bool zwei;  // whether a failure must answer 2 (a call may need no memory)
    } faelle[] = {
        {"Hough counting", hough(100, 0), 7, true},
        {"Hough counting of every non-zero sample", hough(-1, 0), 7, true},
        {"Hough weighted", hough(100, 1), 7, true},
        {"Hough weighted and split", hough(100, 2), 7, true},
        {"minima list", [&](BildAlgorithmenInterface* f, std::vector<int>& aus) {
             CI2Matrix b = bild.view(), l = labels.view();
             CPunktWertVektor liste;
             {
                 const speicherfehler::Pause eigen;
                 EXPECT_EQ(0, liste.Init(200, 0, 0, 0));
             }
             const int code = f->MinimaClusterListe(&b, &l, &liste, 0);
             const speicherfehler::Pause eigen;
             aus.assign(1, liste.count);
             for (int i = 0; i < liste.count; ++i)
                 aus.insert(aus.end(), {liste.entries[std::size_t(i)].first, liste.entries[std::size_t(i)].second,
                                        liste.entries[std::size_t(i)].value});
             return code;
         }, 0, true},
        {"colour mosaic", [&](BildAlgorithmenInterface* f, std::vector<int>& aus) {
             std::vector<uint16_t> ziel[3];
             C3I2Matrizen q, z;
             {
                 const speicherfehler::Pause eigen;
                 // A frame whose mosaic, at the block's first settings,
                 // splits its quadrants again.
                 for (auto& e : ziel)
                     e.assign(217 * 85, 7);
                 q.Init(bild.rows, bild.columns, bild.samples.data(), labels.samples.data(), bild.samples.data());
                 z.Init(217, 85, ziel[0].data(), ziel[1].data(), ziel[2].data());
             }
             const int code = f->ZufallsmosaikRGB(&q, &z);
             const speicherfehler::Pause eigen;
             aus.clear();
             for (const auto& e : ziel)
                 aus.insert(aus.end(), e.begin(), e.end());
             return code;
         }, 7, false},
        // The doubling answered 0 with the target as it was when its
        // smoothed copies found no memory.
        {"doubling", verdopplung(1), 7, false},
        {"sharpened doubling", verdopplung(2), 7, false},
    };
    for (const auto& fall : faelle) {
        std::vector<int> ref;
        {
            Facade f;
            ASSERT_EQ(fall.op(f.impl.get(), ref), 0) << fall.name;
        }
        long punkte = 0;
        {
            Facade f;
            std::vector<int> aus;
            punkte = speicherfehler::Zaehlen([&] { fall.op(f.impl.get(), aus); });
        }
        int zwei = 0;
        for (long n = 0; n < punkte; ++n) {
            Facade f;
            std::vector<int> aus;
            int code = 0;
            try {
                const speicherfehler::Scharf scharf(n, true);
                code = fall.op(f.impl.get(), aus);
            } catch (const std::bad_alloc&) {
                continue;
            }
            if (code == 0) {
                EXPECT_EQ(aus, ref) << fall.name << ": allocation " << n << " of " << punkte;
                continue;
            }
            ++zwei;
            EXPECT_EQ(code, 2) << fall.name << ": allocation " << n;
            const bool leer = std::all_of(aus.begin() + (fall.name[0] == 'm' ? 1 : 0), aus.end(),
                                          [&](int v) { return v == fall.leer; });
            EXPECT_TRUE(leer) << fall.name << ": allocation " << n;
        }
        if (fall.zwei) {
            EXPECT_GT(zwei, 0) << fall.name;
        }
    }
}
