/*
 * Runs two contrast filters and three searches over flat images with planted hot pixels and checks
 * marks, points, return codes and time-table labels. The filters are called directly on image
 * views, while the searches share one set of parameterised tests through Kind, which hides that
 * their settings differ. The B001 tests then cover dropping busy areas, counting up a marking
 * image and checking buffer sizes, and the last test calls the point collector alone.
 */
#include "BlemishBlinkerSucheA001.h"

#include "DefektListenLeser.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace {

using testsupport::Image;
using testsupport::Point;
using testsupport::Points;

using testsupport::Region;

TEST(ContrastFilter, HotPixelContrastAgainstFlatLevel)
{
    Image in = testsupport::Flat(16, 16, 100);
    in.at(8, 8) = 300;
    in.at(4, 12) = 20; // darker than all: contrast 80 * 1024 / 120 = 682
    Image strict(16, 16, 9), tolerant(16, 16, 9);
    CI2Matrix iv = in.view(), sv = strict.view(), tv = tolerant.view();
    ASSERT_EQ(KontrastFilter(500, 100, &iv, &sv), 1);
    ASSERT_EQ(KontrastFilterNachbarR2(500, 100, 1, &iv, &tv), 1);
    // The strict mark is the contrast itself, (300 - 100) * 1024 / (100 + 100) = 1024; the offset
    // of 100 is added to the darker of pixel and level. The tolerant filter's mark comes out one
    // higher.
    EXPECT_EQ(strict.at(8, 8), 1024);
    EXPECT_EQ(tolerant.at(8, 8), 1025);
    EXPECT_EQ(strict.at(4, 12), 682);
    // With the two expected marks cleared the rest must be zero, the neighbours of both planted
    // pixels included.
    strict.at(8, 8) = strict.at(4, 12) = 0;
    EXPECT_TRUE(std::all_of(strict.samples.begin(), strict.samples.end(), [](uint16_t v) { return v == 0; }));

    // A contrast equal to the threshold passes only the tolerant filter.
    ASSERT_EQ(KontrastFilter(1024, 100, &iv, &sv), 1);
    ASSERT_EQ(KontrastFilterNachbarR2(1024, 100, 1, &iv, &tv), 1);
    EXPECT_EQ(strict.at(8, 8), 0);
    EXPECT_EQ(tolerant.at(8, 8), 1025);

    // 14-bit extremes saturate instead of wrapping.
    in.at(8, 8) = 16383;
    // The eight neighbours of the same colour lie two pixels away. With them at 0 the contrast is
    // 16383 * 1024 / 100 = 167761, which would wrap to 36689 in 16 bits.
    in.at(8, 6) = in.at(8, 10) = in.at(6, 6) = in.at(6, 8) = in.at(6, 10) = in.at(10, 6) = in.at(10, 8) =
        in.at(10, 10) = 0;
    ASSERT_EQ(KontrastFilter(500, 100, &iv, &sv), 1);
    EXPECT_EQ(strict.at(8, 8), 65535);
}

TEST(ContrastFilter, RefusalLeavesOutputAlone)
{
    Image in = testsupport::Flat(10, 10, 100), out(10, 10, 9), other(9, 10, 9);
    CI2Matrix iv = in.view(), ov = out.view(), xv = other.view();
    // Refused are a threshold of 0, an offset of 0 or below and an output of another size; the
    // fill of 9 would show a write.
    EXPECT_EQ(KontrastFilter(0, 100, &iv, &ov), -1);
    EXPECT_EQ(KontrastFilter(500, 0, &iv, &ov), -1);
    EXPECT_EQ(KontrastFilterNachbarR2(500, -5, 1, &iv, &ov), -1);
    EXPECT_EQ(KontrastFilterNachbarR2(500, 100, 1, &iv, &xv), -1);
    EXPECT_TRUE(std::all_of(out.samples.begin(), out.samples.end(), [](uint16_t v) { return v == 9; }));
}

// Runs a fresh search of one kind with the given NachbarR2 and Swl.
struct Kind {
    const char* name;
    std::function<int(const CBereich*, CI2Matrix*, CBlemishPixel2*, int nachbarR2, int swl)> run;
};

// Each run builds a new search, so no setting carries over to the next. The A001 entry drops the
// neighbour value, so a test shared by all kinds cannot rely on varying it.
const Kind kKinds[] = {
    {"A001",
     [](const CBereich* r, CI2Matrix* i, CBlemishPixel2* l, int, int swl) {
         BlemishBlinkerSucheA001 s;
         s.swl = swl;
         return s.SucheListe(r, i, l);
     }},
    {"A002",
     [](const CBereich* r, CI2Matrix* i, CBlemishPixel2* l, int n, int swl) {
         BlemishBlinkerSucheA002 s;
         s.nachbarR2 = n;
         s.swl = swl;
         return s.SucheListe(r, i, l);
     }},
    {"B001",
     [](const CBereich* r, CI2Matrix* i, CBlemishPixel2* l, int n, int swl) {
         BlemishBlinkerSucheB001 s;
         s.nachbarR2 = n;
         s.swl = swl;
         return s.SucheListe(r, i, l);
     }},
};

class ContrastSearch : public ::testing::TestWithParam<Kind> {};

TEST_P(ContrastSearch, LoneHotPixelBecomesPointInImageCoordinates)
{
    Image img = testsupport::Flat(48, 48, 100);
    // A hot pixel, a hot pixel beside an equally bright same-colour pixel,
    // and a hot pair of different colours that shield each other.
    testsupport::Plant(img, {{20, 21, 300}, {30, 30, 300}, {30, 32, 300}, {10, 30, 300}, {10, 31, 300}});
    CI2Matrix v = img.view();
    CBereich all = Region(0, 0, 47, 47);
    CBlemishPixel2 list(10000);
    // A leftover point shows that a run empties the list first.
    list.points.Anhaengen({1, 1});
    EXPECT_EQ(GetParam().run(&all, &v, &list, 1, 500), 0);
    EXPECT_EQ(Points(list), (std::vector<Point>{{20, 21}}));
    EXPECT_EQ(list.pointCount, 1);

    // Region takes rows first: top 12, left 14, bottom 40, right 40. The hot pixel sits at (8, 7)
    // within it yet is reported at (20, 21).
    CBereich part = Region(12, 14, 40, 40);
    EXPECT_EQ(GetParam().run(&part, &v, &list, 1, 500), 0);
    EXPECT_EQ(Points(list), (std::vector<Point>{{20, 21}}));
}

TEST_P(ContrastSearch, RefusedFilterEndsRunWithoutPoints)
{
    Image img = testsupport::Flat(32, 32, 100);
    img.at(16, 16) = 300;
    CI2Matrix v = img.view();
    CBereich all = Region(0, 0, 31, 31);
    CBlemishPixel2 list(10000);
    // A threshold of 0 makes the filter refuse, which ends the run with -1.
    EXPECT_EQ(GetParam().run(&all, &v, &list, 1, 0), -1);
    EXPECT_TRUE(Points(list).empty());
    CBereich outside = Region(0, 0, 40, 31);
    EXPECT_EQ(GetParam().run(&outside, &v, &list, 1, 500), -1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ContrastSearch, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ContrastSearch, ToleratedFailingNeighbourAdmitsHotPixelAtEdge)
{
    Image img = testsupport::Flat(40, 40, 100);
    testsupport::Plant(img, {{20, 20, 300}, {20, 22, 300}});
    CI2Matrix v = img.view();
    CBereich all = Region(0, 0, 39, 39);
    CBlemishPixel2 list(10000);
    BlemishBlinkerSucheA002 s;
    EXPECT_EQ(0, s.SucheListe(&all, &v, &list));
    EXPECT_TRUE(Points(list).empty());
    // Each hot pixel has one equally bright neighbour, the other one. With the default setting
    // that rules both out; at 2 it is tolerated and both are listed.
    s.nachbarR2 = 2;
    EXPECT_EQ(0, s.SucheListe(&all, &v, &list));
    EXPECT_EQ(Points(list), (std::vector<Point>{{20, 20}, {20, 22}}));
}

// Six contrast pixels of different colours within one 6 x 6 square: every
// 11 x 11 window holds all six, which is a busy area; five are not.
TEST(ContrastSearchB001, BusyAreasAreDropped)
{
    // Rows and columns span 20 to 25, so even the window around (20, 20), reaching 5 each way,
    // takes in all six.
    const std::vector<testsupport::PlantedPoint> six = {{20, 20, 300}, {21, 22, 300}, {20, 24, 300},
                                                        {24, 21, 300}, {25, 23, 300}, {24, 25, 300}};
    BlemishBlinkerSucheB001 s;
    CBereich all = Region(0, 0, 47, 47);
    CBlemishPixel2 list(10000);

    Image busy = testsupport::Flat(48, 48, 100);
    testsupport::Plant(busy, six);
    CI2Matrix bv = busy.view();
    EXPECT_EQ(s.SucheListe(&all, &bv, &list), 0);
    EXPECT_TRUE(Points(list).empty());
    EXPECT_EQ(list.rows, 48);
    EXPECT_EQ(list.columns, 48);

    Image quiet = testsupport::Flat(48, 48, 100);
    // Without the last point the count is 5, which equals the area limit but does not exceed it.
    testsupport::Plant(quiet, std::vector<testsupport::PlantedPoint>(six.begin(), six.end() - 1));
    CI2Matrix qv = quiet.view();
    EXPECT_EQ(s.SucheListe(&all, &qv, &list), 0);
    EXPECT_EQ(Points(list), (std::vector<Point>{{20, 20}, {20, 24}, {21, 22}, {24, 21}, {25, 23}}));

    const auto labels = testsupport::Labels(*s.zeitTabelle);
    ASSERT_EQ(labels.size(), 8u);
    EXPECT_EQ(labels[2], "Kontrast Filter <Swl 500> <Offset 100> <NachbarR2 1> : 48 48 0 0 ");
    EXPECT_EQ(labels[4], "KastenFilter <AreaKante2 5> : 48 48 0 0 ");
    EXPECT_EQ(labels[5], "Segmentierung0 <Area 5> : 48 48 0 0 ");
    EXPECT_EQ(labels[7], "BlemishExtraktion <NachbarR2 1> : 48 48 0 0 ");
}

TEST(ContrastSearchB001, MarkingImageCountsUpAndBoxRefusalEndsRun)
{
    Image img = testsupport::Flat(32, 32, 100);
    img.at(12, 14) = 300;
    CI2Matrix v = img.view();
    CBereich part = Region(4, 4, 27, 27);
    Image out(24, 24, 5);
    CI2Matrix ov = out.view();
    BlemishBlinkerSucheB001 s;
    EXPECT_EQ(s.SucheBild(&part, &v, &ov), 0);
    // (12, 14) less the region's origin (4, 4) gives (8, 10), where the fill of 5 is raised by
    // one.
    EXPECT_EQ(out.at(8, 10), 6);
    EXPECT_EQ(out.at(8, 11), 5);

    // Reaching 20 each way makes a window of 41 against 24 pixels; this refusal comes back as 7,
    // not as the filter's -1.
    s.areaKante2 = 20; // window wider than the region
    CBlemishPixel2 list(10000);
    EXPECT_EQ(s.SucheListe(&part, &v, &list), 7);
    EXPECT_TRUE(Points(list).empty());

    int record[15] = {};
    s.GetParameter(record);
    // The first two values are offset and threshold, the last is the areaKante2 just set.
    EXPECT_EQ(std::vector<int>(record + 9, record + 15), (std::vector<int>{100, 500, 1, 1, 5, 20}));
}

TEST(ContrastSearchB001, ExpectedSizeMismatchThrowsEight)
{
    Image img = testsupport::Flat(20, 30, 100);
    CI2Matrix v = img.view();
    CBereich part = Region(2, 3, 11, 22);
    BlemishBlinkerSucheB001 s;
    s.bild = &v;
    s.bereich = &part;
    // Rows 2 to 11 and columns 3 to 22 make 10 x 20, given as (rows, columns).
    const int wrong[2] = {10, 21};
    const int right[2] = {10, 20};
    int thrown = 0;
    try {
        s.Initialisieren(wrong);
    } catch (int code) {
        // The code is kept to compare its value, as EXPECT_THROW checks only the type.
        thrown = code;
    }
    EXPECT_EQ(thrown, 8);
    EXPECT_EQ(s.Initialisieren(right), 1);
    EXPECT_EQ(s.kontrastBild->rows, 10);
    EXPECT_EQ(s.kastenBild->columns, 20);
    s.PufferFreigeben();
}

TEST(PointsAboveThreshold, ListsEveryPixelAboveWithOffsets)
{
    Image img(4, 5, 0);
    img.at(0, 0) = 1;
    img.at(2, 3) = 7;
    img.at(3, 4) = 2;
    CI2Matrix v = img.view();
    CBlemishPixel2 list(10000);
    list.points.Anhaengen({9, 9});
    // The offsets go in column first: (2, 3) becomes row 2 + 10 = 12 and column 3 + 100 = 103.
    EXPECT_EQ(PunkteUeberSchwelleSammeln(0, &v, &list, 100, 10), 0);
    EXPECT_EQ(Points(list), (std::vector<Point>{{10, 100}, {12, 103}, {13, 104}}));
    EXPECT_EQ(list.pointCount, 3);
    // The comparison is strict: the pixel of value 2 fails a threshold of 2, leaving only the 7.
    PunkteUeberSchwelleSammeln(2, &v, &list, 0, 0);
    EXPECT_EQ(Points(list), (std::vector<Point>{{2, 3}}));
}

} // namespace
