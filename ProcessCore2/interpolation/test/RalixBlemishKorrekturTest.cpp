#include "RalixInterpolationsInterface1.h"

#include "CBlemishPixel2.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using testsupport::Image;

namespace {

std::unique_ptr<RalixInterpolationsInterface1> Neu()
{
    return std::unique_ptr<RalixInterpolationsInterface1>(ErzeugeRalixInterpolationsInterface1(0x3fff));
}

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
        for (int r = 0; r < 24; ++r)
            for (int c = 0; c < 24; ++c)
                e.b.at(r, c) = uint16_t(1000 + 10 * c + (r % 2) * 300);
        e.b.at(10, 9) = 9000;
        CBlemishPixel2 l(100);
        l.columnDefectCount = l.columnDefects.Anhaengen({9, 10, 10});
        f->RGBBlemishKorrigieren(nummer, &e.va, &e.vb, &e.vc, &l);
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
    int iw[4] = {100, 200, 0, 0};
    double dw[1] = {0};
    f->SetzePrmWerte(501, iw, dw);
    int g[1] = {450};
    f->SetzePrmWerte(2001, g, nullptr);
    Ebenen e(16, 16);
    e.b.at(8, 8) = 9000;
    CBlemishPixel2 l(100);
    l.pointCount = l.points.Anhaengen({108, 208});
    f->RGBBlemishKorrigieren(802, &e.va, &e.vb, &e.vc, &l);
    // B is estimated as 500 and clamped to the facade's maximum.
    EXPECT_EQ(e.b.at(8, 8), 450);

    // 805 with a phase: the 2x2 block of A's colour, then clusters.
    Ebenen p(20, 20);
    for (int dr = 0; dr < 2; ++dr)
        for (int dc = 0; dc < 2; ++dc)
            p.a.at(9 + dr, 9 + dc) = 4000;
    CBlemishPixel2 k(100);
    k.clusters.Anhaengen(109, 209, 1, 1);
    k.clusterCount = k.clusters.count;
    f->RGBBlemishKorrigierenPhase(805, 3, &p.va, &p.vb, &p.vc, &k);
    EXPECT_EQ(p.a.at(9, 9), 300);
    EXPECT_EQ(p.a.at(10, 10), 300);
}
