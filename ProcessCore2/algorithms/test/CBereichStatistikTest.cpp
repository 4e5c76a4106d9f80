#include "CBereich.h"
#include "CBildInfo.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

using testsupport::Image;

namespace {

using testsupport::Region;

CBereich_Offset PhaseRect(int top, int left, int bottom, int right, int phase)
{
    CBereich_Offset r;
    EXPECT_EQ(1, r.InitMitOffset(left, top, right, bottom, phase));
    return r;
}

// A region's statistics over Positions (a unique value per pixel) show by
// their count and sum which samples it measured.
using testsupport::Positions;

} // namespace

TEST(BereichStatistik, RectangleStatisticsAndFirstExtremes)
{
    Image img(6, 8, 10);
    img.at(2, 5) = 3;
    img.at(3, 1) = 3; // later in scan order: not reported
    img.at(4, 6) = 30;
    CI2Matrix v = img.view();
    CBildInfo info;
    // Reaches beyond the image: only the inside counts.
    ASSERT_EQ(Region(-3, -2, 20, 30).BildInfoBerechnen(v, &info), 0);
    EXPECT_EQ(info.anzahl, 48);
    EXPECT_EQ(info.minimum, 3);
    EXPECT_EQ(info.minimumSpalte, 5);
    EXPECT_EQ(info.minimumZeile, 2);
    EXPECT_EQ(info.maximumSpalte, 6);
    EXPECT_EQ(info.maximumZeile, 4);
    EXPECT_DOUBLE_EQ(info.mittelwert, (45 * 10 + 3 + 3 + 30) / 48.0);

    // One pixel: deviation 0.
    ASSERT_EQ(Region(4, 6, 4, 6).BildInfoBerechnen(v, &info), 0);
    EXPECT_EQ(info.anzahl, 1);
    EXPECT_EQ(info.standardabweichung, 0.0);
    EXPECT_EQ(info.mittelwert, 30.0);
}

TEST(BereichStatistik, ExtremesThatNeverMoveStayAtTheOrigin)
{
    Image bright(3, 3, 65535), dark(3, 3, 0);
    CI2Matrix vb = bright.view(), vd = dark.view();
    CBildInfo info;
    Region(1, 1, 2, 2).BildInfoBerechnen(vb, &info);
    EXPECT_EQ(info.minimum, 65535);
    EXPECT_EQ(info.minimumSpalte, 0);
    EXPECT_EQ(info.minimumZeile, 0);
    EXPECT_DOUBLE_EQ(info.mittelwert, 65535.0);
    Region(1, 1, 2, 2).BildInfoBerechnen(vd, &info);
    EXPECT_EQ(info.maximum, 0);
    EXPECT_EQ(info.maximumSpalte, 0);

    // An empty area is a record of nothing, not an error.
    EXPECT_EQ(Region(2, 2, 1, 1).BildInfoBerechnen(vd, &info), 0);
    EXPECT_EQ(info.anzahl, 0);
    EXPECT_EQ(info.minimum, 65535);
    EXPECT_EQ(info.mittelwert, 0.0);
}

TEST(BereichStatistik, PhaseRectangleMeasuresOneColour)
{
    Image img = Positions(6, 6);
    CI2Matrix v = img.view();
    CBildInfo info;
    PhaseRect(0, 0, 2, 2, 3).BildInfoBerechnen(v, &info);
    EXPECT_EQ(info.anzahl, 1);
    EXPECT_EQ(info.minimum, 101);

    struct Case {
        int phase;
        int count;
        int first;
    } cases[] = {{0, 9, 0}, {1, 9, 1}, {2, 9, 100}, {3, 9, 101}};
    for (const auto& c : cases) {
        PhaseRect(0, 0, 5, 5, c.phase).BildInfoBerechnen(v, &info);
        EXPECT_EQ(info.anzahl, c.count) << c.phase;
        EXPECT_EQ(info.minimum, c.first) << c.phase;
    }
    // A region starting on an odd row still measures the phase's rows.
    PhaseRect(1, 1, 5, 5, 0).BildInfoBerechnen(v, &info);
    EXPECT_EQ(info.minimum, 202);
}

TEST(BereichStatistik, DiscCoversBandAndCaps)
{
    Image img(20, 20, 1);
    CI2Matrix v = img.view();
    CKreisBereich k;
    // Edge one column from the centre: the centre and the pixel left of it.
    EXPECT_EQ(1, k.Init(10, 10, 11, 10));
    img.at(10, 9) = 5;
    CBildInfo info;
    k.BildInfoBerechnen(v, &info);
    EXPECT_EQ(info.anzahl, 2);
    EXPECT_EQ(info.maximumSpalte, 9);

    // Radius 5: a band of 78 samples and an upper cap of 5 (the lower
    // cap's last row is not taken).
    Image marks(20, 20, 0);
    for (int r = 0; r < 20; ++r)
        for (int c = 0; c < 20; ++c)
            marks.at(r, c) = static_cast<uint16_t>(r * 20 + c + 1);
    CI2Matrix vm = marks.view();
    EXPECT_EQ(1, k.Init(10, 10, 10, 5));
    k.BildInfoBerechnen(vm, &info);
    EXPECT_EQ(info.anzahl, 83);
    EXPECT_EQ(info.minimum, 5 * 20 + 8 + 1);
    EXPECT_EQ(info.maximum, 14 * 20 + 12 + 1);

    // A disc hanging over the corner stays inside the image.
    EXPECT_EQ(1, k.Init(0, 0, 0, 8));
    k.BildInfoBerechnen(vm, &info);
    EXPECT_GT(info.anzahl, 0);
    EXPECT_EQ(info.minimum, 1);

    // Clamped coordinate by coordinate, a disc at the ends of int range
    // measures what the same disc a few thousand samples out does.
    const int far[][2][4] = {{{INT_MIN, 10, INT_MIN, 7}, {-5000, 10, -5000, 7}},
                             {{10, INT_MIN, 13, INT_MIN}, {10, -5000, 13, -5000}},
                             {{INT_MAX, INT_MAX, INT_MAX, INT_MAX - 3}, {5000, 5000, 5000, 4997}},
                             {{INT_MIN, 3, INT_MAX, 3}, {-5000, 3, 5000, 3}}};
    for (const auto& c : far) {
        CBildInfo near;
        EXPECT_EQ(1, k.Init(c[1][0], c[1][1], c[1][2], c[1][3]));
        k.BildInfoBerechnen(vm, &near);
        EXPECT_EQ(1, k.Init(c[0][0], c[0][1], c[0][2], c[0][3]));
        k.BildInfoBerechnen(vm, &info);
        EXPECT_EQ(info.anzahl, near.anzahl) << c[0][0] << ", " << c[0][1];
        EXPECT_EQ(info.mittelwert, near.mittelwert);
        EXPECT_EQ(info.minimum, near.minimum);
    }
}

TEST(BereichStatistik, LogPowerAndDifferenceStatistics)
{
    Image a(2, 2), b(2, 2);
    a.samples = {0, 1, std::uint16_t(std::exp(2.0) + 0.5), 20};
    b.samples = {5, 1, 1, 4};
    CI2Matrix va = a.view(), vb = b.view();
    CBildInfo info;
    Region(0, 0, 1, 1).LogBildInfoBerechnen(va, &info);
    EXPECT_EQ(info.minimum, 1); // 0 counts as 1
    EXPECT_EQ(info.minimumSpalte, 0);
    EXPECT_NEAR(info.mittelwert, (0 + 0 + std::log(7.0) + std::log(20.0)) / 4, 1e-12);

    Region(0, 0, 1, 1).DifferenzBildInfoBerechnen(va, vb, &info);
    EXPECT_EQ(info.minimum, -5);
    EXPECT_EQ(info.maximum, 16);
    EXPECT_DOUBLE_EQ(info.mittelwert, (-5 + 0 + 6 + 16) / 4.0);
    Image small(1, 2);
    CI2Matrix vs = small.view();
    info.anzahl = 77;
    EXPECT_EQ(Region(0, 0, 1, 1).DifferenzBildInfoBerechnen(va, vs, &info), 1);
    EXPECT_EQ(info.anzahl, 77);

    CBildInfo4 power;
    power.exponent = 2.0;
    Image twos(2, 2, 2);
    twos.at(1, 1) = 4;
    Region(0, 0, 1, 1).PotenzMittelBerechnen(twos.view(), &power);
    EXPECT_EQ(power.anzahl, 4);
    EXPECT_DOUBLE_EQ(power.mittelwert, std::sqrt((4 + 4 + 4 + 16) / 4.0));
}

TEST(BereichStatistik, SquaredStepsStayInsideTheRegion)
{
    Image img = Positions(5, 5);
    CI2Matrix v = img.view();
    CBildInfo3 info;
    Region(0, 0, 4, 4).DifferenzQuadratSumme(v, &info);
    // 3 x 3 pixels, each 200^2 + 2^2.
    EXPECT_EQ(info.anzahl, 9);
    EXPECT_DOUBLE_EQ(info.summe, 9 * (40000.0 + 4.0));
    PhaseRect(0, 0, 4, 4, 0).DifferenzQuadratSumme(v, &info);
    EXPECT_EQ(info.anzahl, 4);
}

TEST(BereichStatistik, GradientUsesForwardAndBackwardDifferencesNearEdges)
{
    // v = 3 * column + 10 * row.
    Image img(4, 4);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            img.at(r, c) = static_cast<uint16_t>(3 * c + 10 * r);
    CI2Matrix v = img.view();
    CBildInfo5 info;
    info.abstand = 2;
    ASSERT_EQ(Region(0, 0, 3, 3).GradientenStatistik(v, &info), 0);
    // No central differences on a 4 x 4 area: every gx is 6, every gy 20.
    EXPECT_EQ(info.anzahl, 16);
    EXPECT_DOUBLE_EQ(info.summeGx, 16 * 6.0);
    EXPECT_DOUBLE_EQ(info.summeGy2, 16 * 400.0);
    EXPECT_DOUBLE_EQ(info.summeWinkel, 16 * std::atan2(20.0, 6.0));

    struct Case {
        int distance;
        CBereich region;
        int expected;
    } cases[] = {{0, Region(0, 0, 3, 3), -2}, {4, Region(0, 0, 3, 3), -3}, {2, Region(0, 0, 1, 3), -4}};
    for (const auto& c : cases) {
        CBildInfo5 untouched;
        untouched.abstand = c.distance;
        EXPECT_EQ(c.region.GradientenStatistik(v, &untouched), c.expected);
        EXPECT_EQ(untouched.anzahl, 0);
    }

    // Above half the side the forward partner of the middle pixels lies
    // past the area: inside the frame it is read there, past the frame the
    // frame's last column or row stands in.
    Image wide(5, 8);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 8; ++c)
            wide.at(r, c) = static_cast<uint16_t>(3 * c + 10 * r);
    info.abstand = 3;
    ASSERT_EQ(Region(0, 0, 4, 4).GradientenStatistik(wide.view(), &info), 0);
    EXPECT_EQ(info.anzahl, 25);
    EXPECT_DOUBLE_EQ(info.summeGx, 25 * 9.0);
    // Rows 0, 1, 3 and 4 differ by 30; row 2's partner is row 4, 20 away.
    EXPECT_DOUBLE_EQ(info.summeGy, 5 * (4 * 30.0 + 20.0));
    ASSERT_EQ(Region(0, 3, 4, 7).GradientenStatistik(wide.view(), &info), 0);
    EXPECT_DOUBLE_EQ(info.summeGx, 5 * (4 * 9.0 + 6.0));

    // Bayer version: distance doubled, corner moved onto the colour.
    Image big(8, 8);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            big.at(r, c) = static_cast<uint16_t>(c + 100 * r);
    info.abstand = 1;
    ASSERT_EQ(PhaseRect(0, 0, 7, 7, 3).GradientenStatistik(big.view(), &info), 0);
    EXPECT_EQ(info.anzahl, 49);
    EXPECT_DOUBLE_EQ(info.summeGx, 49 * 2.0);
    EXPECT_DOUBLE_EQ(info.summeGy, 49 * 200.0);

    // Distance 4 on six columns: the partner past the frame stays on the
    // pixel's colour, 2 columns (or rows) away.
    info.abstand = 2;
    ASSERT_EQ(PhaseRect(2, 2, 7, 7, 0).GradientenStatistik(big.view(), &info), 0);
    EXPECT_EQ(info.anzahl, 36);
    EXPECT_DOUBLE_EQ(info.summeGx, 6 * (4 * 4.0 + 2 * 2.0));
    EXPECT_DOUBLE_EQ(info.summeGy, 6 * (4 * 400.0 + 2 * 200.0));
    // A distance whose double passes int range is refused like a wide one.
    CBildInfo5 untouched;
    untouched.abstand = INT_MAX;
    EXPECT_EQ(PhaseRect(0, 0, 7, 7, 0).GradientenStatistik(big.view(), &untouched), -3);
    EXPECT_EQ(untouched.anzahl, 0);
}

TEST(BereichStatistik, KeyMomentsAndBoundingBox)
{
    Image img(10, 12, 0);
    img.at(3, 4) = 7;
    img.at(6, 9) = 7;
    CI2Matrix v = img.view();
    CBildInfo2 m;
    BildInfo2Berechnen(7, v, &m);
    EXPECT_DOUBLE_EQ(m.gewicht, 14.0);
    EXPECT_DOUBLE_EQ(m.mittelX, 6.5);
    EXPECT_DOUBLE_EQ(m.mittelY, 4.5);
    BildInfo2Berechnen(0, v, &m);
    EXPECT_EQ(m.gewicht, 0.0);
    EXPECT_EQ(m.mittelX, 0.0);

    // The single bright pixel of a region gives its own position.
    CBildInfo2 one;
    Region(0, 0, 4, 5).BildInfo2Berechnen(v, &one);
    EXPECT_DOUBLE_EQ(one.mittelX, 4.0);
    EXPECT_DOUBLE_EQ(one.mittelY, 3.0);

    CBereich_Offset box;
    BereichVonWertBestimmen(7, v, &box);
    EXPECT_EQ(box.top, 3);
    EXPECT_EQ(box.left, 4);
    EXPECT_EQ(box.bottom, 6);
    EXPECT_EQ(box.right, 9);
    BereichVonWertBestimmen(8, v, &box);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.bottom, 9);
    EXPECT_EQ(box.right, 11);
}

TEST(BereichStatistik, HistogramsClampRegionAndValues)
{
    Image img(4, 4, 5000);
    img.at(0, 0) = 1;
    img.at(1, 1) = 2;
    CI2Matrix v = img.view();
    std::vector<int> h(4096, -1);
    Region(-5, -5, 1, 1).Histogramm(4095, v, h.data());
    EXPECT_EQ(h[1], 1);
    EXPECT_EQ(h[2], 1);
    EXPECT_EQ(h[4095], 2);
    EXPECT_EQ(h[0], 0);

    std::vector<int> untouched(4, -1);
    Region(0, 0, 3, 3).Histogramm(0, v, untouched.data());
    EXPECT_EQ(untouched[0], -1);

    std::vector<int> h0(8), h1(8), h2(8), h3(8);
    Image mosaic(4, 4);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            mosaic.at(r, c) = static_cast<uint16_t>(((r & 1) << 1) | (c & 1));
    // Phase 1: the first histogram holds the colour of even rows, odd columns.
    PhaseRect(0, 0, 3, 3, 1).HistogrammBayer(7, mosaic.view(), h0.data(), h1.data(), h2.data(), h3.data());
    EXPECT_EQ(h0[1], 4);
    EXPECT_EQ(h1[0], 4);
    EXPECT_EQ(h2[3], 4);
    EXPECT_EQ(h3[2], 4);
}
