/*
 * Searches for isolated outlier pixels are run here on synthetic frames with known defects. A test
 * plants pixels on a flat or noisy level, wraps the image in a view and a region, calls the list,
 * image or strip search, and compares the reported points, the marking image or the step log. The
 * BlinkerSearch cases run once for each entry of a table of factories, so four search classes
 * share one set of expectations. The strip tests use a single run over the region as their
 * reference, and the last tests pin parameter records and the search without a region.
 */
#include "BlemishBlinkerSuche001.h"

#include "DefektListenLeser.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using testsupport::Image;
using testsupport::Point;
using testsupport::Points;

using testsupport::Region;

// Region takes the first and last row and column inclusively, hence the minus one: a 48 x 48 image
// gives (0, 0, 47, 47).
CBereich Whole(const Image& img)
{
    return Region(0, 0, img.rows - 1, img.columns - 1);
}

// A search whose work image starts as fresh heap would: full of one value.
template <class Base>
struct OnStaleHeap : Base {
    explicit OnStaleHeap(uint16_t v) : stale(v) {}
    // The base call has to come first, because the fill writes through arbeitsBild and needs an
    // image of this run's size. The low-pass runs later, so the stale value survives just where
    // the low-pass leaves a pixel alone.
    int Initialisieren() override
    {
        Base::Initialisieren();
        // The base is a template parameter, so arbeitsBild is found only through this->.
        std::fill_n(this->arbeitsBild->data, this->arbeitsBild->Pixels(), stale);
        return 1;
    }
    uint16_t stale;
};

template <class T>
std::unique_ptr<BlemishBlinkerSuche001> Stale(uint16_t v)
{
    return std::make_unique<OnStaleHeap<T>>(v);
}

// Holds factories instead of objects, so a test starts with a fresh search at default parameters
// and cannot inherit settings such as a changed tiefpassLaenge.
struct Kind {
    const char* name;
    std::function<std::unique_ptr<BlemishBlinkerSuche001>()> make;
    std::function<std::unique_ptr<BlemishBlinkerSuche001>(uint16_t)> onStaleHeap;
};

const Kind kKinds[] = {
    {"Half", [] { return std::make_unique<BlemishBlinkerSuche001>(); }, Stale<BlemishBlinkerSuche001>},
    {"Relative", [] { return std::make_unique<BlemishBlinkerSuche002>(); }, Stale<BlemishBlinkerSuche002>},
    {"Offset", [] { return std::make_unique<BlemishBlinkerSuche003>(); }, Stale<BlemishBlinkerSuche003>},
    {"Counting", [] { return std::make_unique<BlemishBlinkerSuche005>(); }, Stale<BlemishBlinkerSuche005>},
};

class BlinkerSearch : public ::testing::TestWithParam<Kind> {};

// A lone hot pixel and a lone zero are reported; two adjacent hot pixels of
// different colours shield each other.
TEST_P(BlinkerSearch, ReportsLoneBlinkersOnly)
{
    auto s = GetParam().make();
    Image img = testsupport::Flat(48, 48, 1000);
    testsupport::Plant(img, {{20, 21, 3000}, {8, 30, 3000}, {8, 31, 3000}, {36, 12, 0}});
    CI2Matrix v = img.view();
    CBereich all = Whole(img);
    CBlemishPixel2 list(10000);
    // A leftover point shows that SucheListe empties the list first: (1, 1) is missing from the
    // expected result. SucheInStreifen, by contrast, keeps earlier points.
    list.points.Anhaengen({1, 1});
    EXPECT_EQ(s->SucheListe(&all, &v, &list), 0);
    EXPECT_EQ(Points(list), (std::vector<Point>{{20, 21}, {36, 12}}));
    EXPECT_EQ(list.pointCount, 2);
}

TEST_P(BlinkerSearch, SmallerRegionReportsImageCoordinates)
{
    auto s = GetParam().make();
    Image img = testsupport::Flat(64, 64, 1000);
    testsupport::Plant(img, {{20, 21, 3000}, {55, 55, 3000}});
    CI2Matrix v = img.view();
    // The region covers rows 10 to 49 and columns 8 to 47, so (55, 55) is outside. The hit at (20,
    // 21) is (10, 13) counted from the region's corner, which is what a missing offset would
    // report.
    CBereich part = Region(10, 8, 49, 47);
    CBlemishPixel2 list(10000);
    EXPECT_EQ(s->SucheListe(&part, &v, &list), 0);
    EXPECT_EQ(Points(list), (std::vector<Point>{{20, 21}}));
}

TEST_P(BlinkerSearch, MarkingImageHoldsMarksTimesThousand)
{
    auto s = GetParam().make();
    Image img = testsupport::Flat(32, 32, 1000);
    img.at(12, 13) = 3000;
    CI2Matrix v = img.view();
    CBereich all = Whole(img);
    // The prefill of 7777 tells pixels that were never written from examined pixels without a
    // mark, which become 0.
    Image out(32, 32, 7777);
    CI2Matrix ov = out.view();
    EXPECT_EQ(s->SucheBild(&all, &v, &ov), 0);
    // The counting search marks a blinker with 9 and the other three kinds with 2, so the image
    // holds 9000 or 2000.
    const int mark = dynamic_cast<BlemishBlinkerSuche005*>(s.get()) ? 9 : 2;
    EXPECT_EQ(out.at(12, 13), mark * 1000);
    EXPECT_EQ(out.at(12, 14), 0);
    EXPECT_EQ(out.at(1, 10), 7777) << "the outer two rows are not examined";
    EXPECT_EQ(out.at(10, 30), 7777);
}

// The low-pass refuses lengths outside 1 .. 1000 and regions too small to
// smooth; the run ends with its code instead of reading an unfilled image.
TEST_P(BlinkerSearch, RefusedLowPassEndsRunWithItsCode)
{
    auto s = GetParam().make();
    Image img = testsupport::Flat(32, 32, 1000);
    img.at(12, 13) = 3000;
    CI2Matrix v = img.view();
    CBereich all = Whole(img);
    CBlemishPixel2 list(10000);
    s->tiefpassLaenge = 0;
    EXPECT_EQ(s->SucheListe(&all, &v, &list), -2);
    // The strip run must hand on the code of a failing strip unchanged.
    EXPECT_EQ(s->SucheInStreifen(&all, &v, &list), -2);
    EXPECT_TRUE(Points(list).empty());
    Image out(32, 32, 7777);
    CI2Matrix ov = out.view();
    EXPECT_EQ(s->SucheBild(&all, &v, &ov), -2);
    // A refused run must not touch the output image, not even to clear it.
    for (uint16_t x : out.samples)
        ASSERT_EQ(x, 7777);

    s->tiefpassLaenge = 1;
    // Rows 10 to 13 are four rows, too few to smooth even at length 1. The test asks for a
    // negative code without fixing which one.
    CBereich tiny = Region(10, 10, 13, 30);
    EXPECT_LT(s->SucheListe(&tiny, &v, &list), 0);
    EXPECT_TRUE(Points(list).empty());

    // Row 40 is past the last row, 31. A region outside the image has its own code, -1, distinct
    // from the -2 of a refused length.
    CBereich outside = Region(10, 10, 40, 20);
    EXPECT_EQ(s->SucheListe(&outside, &v, &list), -1);
}

// The low-pass leaves an odd last row or column of the work image alone; a
// blinker next to it is judged the same whatever the heap held there, in
// range or above every maximum.
TEST_P(BlinkerSearch, OddSidesDoNotDependOnStaleWorkImage)
{
    std::size_t reported = 0;
    // Odd rows, odd columns, then both odd, so the skipped last row and last column are met singly
    // and together.
    for (auto [rows, cols] : {std::pair{21, 24}, std::pair{24, 21}, std::pair{21, 23}}) {
        Image img = testsupport::Noisy(rows, cols, 1000, 20, 5);
        // With two outer rows and columns not examined, rows - 3 is the last one that is: row 18
        // of 21. That puts the planted pixels as close to the stale edge as a report can be.
        testsupport::Plant(img, {{rows - 3, 10, 3000}, {10, cols - 3, 3000}, {rows - 3, cols - 3, 0}});
        CI2Matrix v = img.view();
        CBereich all = Whole(img);
        std::vector<std::vector<Point>> found;
        std::vector<std::vector<uint16_t>> marked;
        for (uint16_t stale : {uint16_t(0), uint16_t(0x3f), uint16_t(0x3f3f), uint16_t(0xffff)}) {
            auto s = GetParam().onStaleHeap(stale);
            CBlemishPixel2 list(10000);
            EXPECT_EQ(s->SucheListe(&all, &v, &list), 0);
            found.push_back(Points(list));
            // The constant fill makes the unexamined margin equal in all runs, so whole sample
            // vectors can be compared.
            Image out(rows, cols, 7);
            CI2Matrix ov = out.view();
            EXPECT_EQ(s->SucheBild(&all, &v, &ov), 0);
            marked.push_back(out.samples);
        }
        for (std::size_t k = 1; k < found.size(); ++k) {
            EXPECT_EQ(found[k], found[0]) << rows << "x" << cols << " fill " << k;
            EXPECT_EQ(marked[k], marked[0]) << rows << "x" << cols << " fill " << k;
        }
        reported += found[0].size();
    }
    // Without this check the comparisons would also pass if no run had found anything.
    EXPECT_GT(reported, 0u);
}

// GoogleTest requires these names to be unique and made of letters, digits and underscores, which
// limits what Kind::name may hold.
INSTANTIATE_TEST_SUITE_P(Kinds, BlinkerSearch, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

// Defects on the rows where strips meet: each reported once, exactly as one
// run over the whole region reports them. Steps no larger than the strips'
// overlap must still advance.
struct StripCase {
    int lowPass;
    int stripSize; // pixels per strip
};

class BlinkerStrips : public ::testing::TestWithParam<StripCase> {};

TEST_P(BlinkerStrips, StripsReportWhatOneRunReports)
{
    const StripCase c = GetParam();
    Image img = testsupport::Noisy(120, 64, 1000, 20, 7);
    // With 64 columns and 30 x 64 pixels a strip, strips start at rows 0,
    // 25, 50, 75, 100 and hand over at rows 28/29, 53/54, 78/79, 103/104.
    std::vector<Point> planted;
    // The column formula keeps planted pixels on adjacent rows at least seven columns apart, so
    // they stay lone: row 28 gives 10 + 196 % 40 = 46 and row 29 gives 10 + 203 % 40 = 13.
    for (int r : {5, 28, 29, 53, 54, 78, 79, 103, 104, 117}) {
        planted.emplace_back(r, 10 + (r * 7) % 40);
        img.at(r, planted.back().second) = 4000;
    }
    CI2Matrix v = img.view();
    CBereich part = Region(0, 0, 119, 63);

    BlemishBlinkerSuche003 one;
    one.tiefpassLaenge = c.lowPass;
    CBlemishPixel2 expected(10000);
    ASSERT_EQ(one.SucheListe(&part, &v, &expected), 0);
    const std::vector<Point> ex = Points(expected);
    // Guards the reference itself: noise may add points to it, but a planted pixel missing from it
    // would make the comparison below worthless.
    for (const Point& p : planted)
        ASSERT_NE(std::find(ex.begin(), ex.end(), p), ex.end()) << p.first << "," << p.second;

    BlemishBlinkerSuche003 strips;
    strips.tiefpassLaenge = c.lowPass;
    strips.streifenGroesse = c.stripSize;
    CBlemishPixel2 list(10000);
    list.points.Anhaengen({0, 0});
    EXPECT_EQ(strips.SucheInStreifen(&part, &v, &list), 0);
    std::vector<Point> got = Points(list);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.front(), Point(0, 0)) << "earlier points stay";
    // The earlier point is taken out so that the rest can be compared with the single run. A
    // defect reported by two overlapping strips would show up as an extra entry.
    got.erase(got.begin());
    EXPECT_EQ(got, Points(expected));
    EXPECT_EQ(list.pointCount, int(got.size()) + 1);
    // A strip writes six log entries, so the size is a multiple of six, and at least 12 proves
    // that the region really was split.
    EXPECT_EQ(strips.zeitTabelle->Size() % 6, 0);
    EXPECT_GE(strips.zeitTabelle->Size(), 12);
}

// Sizes of 1 and 0 pixels are less than one row of 64, yet the run must end and give the same
// points.
INSTANTIATE_TEST_SUITE_P(Steps, BlinkerStrips,
                         ::testing::Values(StripCase{1, 30 * 64}, StripCase{1, 1}, StripCase{3, 5 * 64},
                                           StripCase{2, 0}));

TEST(BlinkerStrips, LogNamesTheStepsOfEveryStrip)
{
    Image img = testsupport::Flat(80, 40, 1000);
    CI2Matrix v = img.view();
    CBereich part = Region(0, 0, 79, 39);
    BlemishBlinkerSuche001 s;
    s.streifenGroesse = 50 * 40;
    CBlemishPixel2 list(10000);
    ASSERT_EQ(s.SucheInStreifen(&part, &v, &list), 0);
    const auto labels = testsupport::Labels(*s.zeitTabelle);
    // Six steps for each of two strips.
    ASSERT_EQ(labels.size(), 12u);
    EXPECT_EQ(labels[0], "Start Suche : 0 0 0 0 ");
    EXPECT_EQ(labels[1], "Init : 52 40 0 0 ");
    EXPECT_EQ(labels[2], "Gauss Tiefpass : 52 40 0 0 ");
    EXPECT_EQ(labels[3], "BildDifferenz : 52 40 0 0 ");
    EXPECT_EQ(labels[4], "BlinkerMarkierung : 52 40 0 0 ");
    EXPECT_EQ(labels[5], "BlemishExtraktion : 52 40 0 0 ");
    // The start entry still carries the previous run's size.
    EXPECT_EQ(labels[6], "Start Suche : 52 40 0 0 ");
    // The strips have 52 and 35 rows, 87 together for a region of 80, so they share seven rows.
    EXPECT_EQ(labels[7], "Init : 35 40 0 0 ");
}

TEST(BlinkerCounting, DefaultLimitsMatchOffsetSearchAndLooserOnesAdmitPairs)
{
    Image img = testsupport::Noisy(64, 64, 1000, 30, 3);
    testsupport::Plant(img, {{10, 10, 3000}, {20, 30, 3000}, {20, 31, 2800}, {40, 40, 100}, {50, 20, 0}});
    CI2Matrix v = img.view();
    CBereich all = Whole(img);
    BlemishBlinkerSuche003 s3;
    BlemishBlinkerSuche005 s5;
    CBlemishPixel2 l3(10000), l5(10000);
    EXPECT_EQ(0, s3.SucheListe(&all, &v, &l3));
    EXPECT_EQ(0, s5.SucheListe(&all, &v, &l5));
    EXPECT_EQ(Points(l5), Points(l3));

    int record[15] = {};
    // Reading the current record first keeps the other parameters as they are when positions 6 and
    // 7, both 0 by default, are raised.
    s5.GetParameter(record);
    record[6] = 1;
    record[7] = 1;
    s5.SetParameter(record);
    EXPECT_EQ(0, s5.SucheListe(&all, &v, &l5));
    const auto pts = Points(l5);
    // Looser limits may admit noise pixels too, so the test looks for the pair instead of
    // comparing whole lists.
    EXPECT_NE(std::find(pts.begin(), pts.end(), Point(20, 30)), pts.end());
    EXPECT_NE(std::find(pts.begin(), pts.end(), Point(20, 31)), pts.end());
}

TEST(BlinkerParameters, EachClassReadsItsRecordPositions)
{
    int record[15];
    // Each value encodes its position, so a parameter read from the wrong place shows up as a
    // wrong number.
    for (int i = 0; i < 15; ++i)
        record[i] = 100 + i;
    BlemishBlinkerSuche001 s1;
    s1.SetParameter(record);
    EXPECT_EQ(s1.tiefpassLaenge, 100);
    EXPECT_EQ(s1.hellSchwelle, 101);
    EXPECT_EQ(s1.dunkelSchwelle, 102);
    BlemishBlinkerSuche005 s5;
    int defaults[15] = {};
    s5.GetParameter(defaults);
    EXPECT_EQ(std::vector<int>(defaults, defaults + 9), (std::vector<int>{1, 0, 0, 500, -300, 250, 0, 0, 0}));
    s5.SetParameter(record);
    int back[15] = {};
    s5.GetParameter(back);
    // Positions 1 and 2 held 101 and 102 but read back as 0: this class does not carry them, while
    // the simpler search takes its two thresholds from there.
    EXPECT_EQ(back[1], 0);
    EXPECT_EQ(back[2], 0);
    for (int i : {0, 3, 4, 5, 6, 7, 8})
        EXPECT_EQ(back[i], 100 + i);
}

TEST(BlinkerWholeImage, FindsHotPixelWithoutRegion)
{
    Image img = testsupport::Flat(40, 40, 1000);
    testsupport::Plant(img, {{15, 16, 3000}, {30, 30, 3000}, {30, 31, 3000}});
    CI2Matrix v = img.view();
    BlemishBlinkerSuche1 s;
    CBlemishPixel2 list(10000);
    EXPECT_EQ(s.SucheListe(&v, &list), 0);
    EXPECT_EQ(Points(list), (std::vector<Point>{{15, 16}}));
    Image out(40, 40, 7777);
    CI2Matrix ov = out.view();
    EXPECT_EQ(s.SucheBild(&v, &ov), 0);
    EXPECT_EQ(out.at(15, 16), 2000);
    // 2000 is above the low-pass limit of 1000. The list still holds (15, 16) from the first run,
    // so the empty result shows that a refused run clears it as well.
    s.tiefpassLaenge = 2000;
    EXPECT_EQ(s.SucheListe(&v, &list), -2);
    EXPECT_TRUE(Points(list).empty());
}

} // namespace
