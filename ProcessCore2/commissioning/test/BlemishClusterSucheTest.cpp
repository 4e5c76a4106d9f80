#include "BlemishClusterSuche3.h"
#include "BlemishClusterSuche4.h"
#include "BlemishClusterSuche5.h"
#include "BlemishClusterSuche6.h"
#include "DefektInhalt.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <omp.h>

#include <array>
#include <limits>
#include <memory>
#include <numeric>
#include <type_traits>
#include <string>

using testsupport::Image;

namespace {

template <class Search>
struct Lauf {
    AblaufUeberwachung monitor;
    std::unique_ptr<Search> search = std::make_unique<Search>(&monitor);
    CBlemishPixel2 list{10000};

    int Suche(Image& img)
    {
        CI2Matrix m = img.view();
        return search->Suche(&m, &list);
    }
    int MaskenSuche(Image& img)
    {
        CI2Matrix m = img.view();
        return search->MaskenSuche(&m, &list);
    }
};

// A mask image with the given pixels set to 1.
Image Maske(int rows, int columns, const std::vector<std::array<int, 2>>& pixels)
{
    Image img(rows, columns, 0);
    for (const auto& p : pixels)
        img.at(p[0], p[1]) = 1;
    return img;
}

// A column of marks in the given pattern (1 marked, 0 not) from row 10 down.
std::vector<std::array<int, 2>> SpaltenMuster(int column, const std::string& pattern)
{
    std::vector<std::array<int, 2>> px;
    for (std::size_t i = 0; i < pattern.size(); ++i)
        if (pattern[i] == '1')
            px.push_back({10 + int(i), column});
    return px;
}

const std::vector<std::string> kSchritte = {
    "ParameterInitUndCheck", "BlemishMarkierung",        "BlemishMarkierungRtgAll", "Punkt-Zeilen-Sort",
    "Spalten-Sort",          "BlemishMarkierungRtgHalb", "Doppelspalten-Sort",      "Cluster-Sort"};

std::vector<std::string> Bezeichnungen(const CTimeTable& t)
{
    std::vector<std::string> out;
    for (const auto& label : testsupport::Labels(t))
        out.push_back(label.substr(0, label.find(" : ")));
    return out;
}

// Defects planted well apart in a noisy frame at level 1000: noise of 20
// stays far below the 10 % deviation threshold, 3000 far above it.
Image Pflanzbild()
{
    Image img = testsupport::Noisy(80, 96, 1000, 20, 7);
    testsupport::Plant(img, {{5, 50, 3000}});               // point
    testsupport::PlantColumn(img, 30, 3000, 20, 29);         // column
    testsupport::PlantColumn(img, 60, 3000, 40, 47);         // double column
    testsupport::PlantColumn(img, 61, 3000, 40, 47);
    for (int r = 60; r < 63; ++r)                            // 3 x 3 cluster
        testsupport::PlantRow(img, r, 3000, 40, 42);
    return img;
}

DefektInhalt PflanzErwartung()
{
    DefektInhalt d;
    d.punkte = {{5, 50}};
    d.spalten = {{30, 20, 29}};
    d.doppel = {{60, 40, 47}};
    d.cluster = {{60, 40, 3, 3}};
    d.masken = {std::vector<uint8_t>(9, 1)};
    return d;
}

} // namespace

// --- the plain search -------------------------------------------------------

TEST(BlemishClusterSuche3, UniformImageFindsNothingAndLogsNothing)
{
    Lauf<BlemishClusterSuche3> l;
    Image img = testsupport::Flat(30, 40, 500);
    EXPECT_EQ(l.Suche(img), 0);
    EXPECT_TRUE(Inhalt(l.list).Leer());
    EXPECT_EQ(l.search->zeitTabelle->Size(), 0);
    EXPECT_EQ(l.list.rows, 30);
    EXPECT_EQ(l.list.columns, 40);
}

TEST(BlemishClusterSuche3, PlantedDefectsAreClassifiedByShape)
{
    Lauf<BlemishClusterSuche3> l;
    Image img = Pflanzbild();
    ASSERT_EQ(l.Suche(img), 0);
    EXPECT_EQ(Inhalt(l.list), PflanzErwartung()) << Inhalt(l.list);
    EXPECT_TRUE(ZaehlerStimmen(l.list));
}

TEST(BlemishClusterSuche3, ColumnMarksWithinMergeDistanceYieldOneRecordPerRun)
{
    // Rows 10-12 and 18-19 are 6 rows apart: one region, two runs. Rows 30
    // lies more than 8 rows below: a separate point.
    Lauf<BlemishClusterSuche3> l;
    Image img = Maske(50, 30, {{10, 5}, {11, 5}, {12, 5}, {18, 5}, {19, 5}, {30, 5}});
    ASSERT_EQ(l.MaskenSuche(img), 0);
    DefektInhalt d = Inhalt(l.list);
    EXPECT_EQ(d.spalten, (std::vector<std::array<int, 3>>{{5, 10, 12}, {5, 18, 19}}));
    EXPECT_EQ(d.punkte, (std::vector<std::array<int, 2>>{{30, 5}}));
    EXPECT_TRUE(d.cluster.empty());
}

TEST(BlemishClusterSuche3, MaskSearchMarksExactlyTheNonZeroPixelsOnAnyWidth)
{
    Lauf<BlemishClusterSuche3> l;
    Image img = Maske(24, 3, {{1, 0}, {15, 0}, {15, 1}, {16, 1}, {17, 1}, {15, 2}});
    ASSERT_EQ(l.MaskenSuche(img), 0);
    DefektInhalt d = Inhalt(l.list);
    EXPECT_EQ(d.punkte, (std::vector<std::array<int, 2>>{{1, 0}}));
    ASSERT_EQ(d.cluster.size(), 1u);
    EXPECT_EQ(d.cluster[0], (std::array<int, 4>{15, 0, 3, 3}));
    EXPECT_EQ(d.masken[0], (std::vector<uint8_t>{1, 1, 1, 0, 1, 0, 0, 1, 0}));
}

TEST(BlemishClusterSuche3, DeviationHistogramOfUniformImageFillsBin1000)
{
    AblaufUeberwachung m;
    BlemishClusterSuche3 s(&m);
    Image img = testsupport::Flat(6, 30, 400);
    CI2Matrix v = img.view();
    std::vector<int> values(2000, -1), hist(2000, -1);
    EXPECT_EQ(s.AbweichungsHistogramm(&v, 2000, values.data(), hist.data()), 0);
    EXPECT_EQ(values[1234], 1234);
    // The 10 pixels of each row's start window are not counted.
    EXPECT_EQ(hist[1000], 6 * 20);
    EXPECT_EQ(std::accumulate(hist.begin(), hist.end(), 0), 6 * 20);

    // Rows narrower than a start window count nothing and read nothing.
    Image narrow = testsupport::Flat(4, 7, 400);
    CI2Matrix nv = narrow.view();
    EXPECT_EQ(s.AbweichungsHistogramm(&nv, 2000, values.data(), hist.data()), 0);
    EXPECT_EQ(std::accumulate(hist.begin(), hist.end(), 0), 0);
}

TEST(BlemishClusterSuche3, ParametersAreFactorsInPercent)
{
    AblaufUeberwachung m;
    BlemishClusterSuche3 s(&m);
    const double in[6] = {-1, -1, 12.5, 30, 7, 45};
    s.SetzeParameter(nullptr, in);
    double out[6] = {-1, -1, 0, 0, 0, 0};
    s.HoleParameter(nullptr, out);
    for (int i = 2; i < 6; ++i)
        EXPECT_DOUBLE_EQ(out[i], in[i]);
    EXPECT_EQ(out[0], -1);
    EXPECT_EQ(s.AufwandSchaetzen(2048, 2048), 2 * 419);
}

// --- the direction-sorting searches ---------------------------------------

template <class T>
class DirectionSearches : public ::testing::Test {};
using DirectionSearchTypes = ::testing::Types<BlemishClusterSuche4, BlemishClusterSuche5, BlemishClusterSuche6>;
TYPED_TEST_SUITE(DirectionSearches, DirectionSearchTypes);

TYPED_TEST(DirectionSearches, UniformImageWritesEightStepsAndFindsNothing)
{
    Lauf<TypeParam> l;
    Image img = testsupport::Flat(30, 64, 0);
    if (!std::is_same_v<TypeParam, BlemishClusterSuche6>)
        img = testsupport::Flat(30, 64, 700);
    EXPECT_EQ(l.Suche(img), 0);
    EXPECT_TRUE(Inhalt(l.list).Leer());
    EXPECT_EQ(Bezeichnungen(*l.search->zeitTabelle), kSchritte);
    EXPECT_EQ(testsupport::Ids(*l.search->zeitTabelle), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(testsupport::Labels(*l.search->zeitTabelle)[0].substr(0, 30), "ParameterInitUndCheck : 30 64 ");
}

TYPED_TEST(DirectionSearches, NarrowImagesAreRefusedBeforeAnyPixelIsRead)
{
    // Two start windows must fit into a row; anything narrower is code 6,
    // down to rows far shorter than one window.
    const int window = std::is_same_v<TypeParam, BlemishClusterSuche5> ? 20 : 10;
    for (int cols : {1, window - 1, window, 2 * window - 1}) {
        Lauf<TypeParam> l;
        l.list.points.Anhaengen(Punktdefekt{1, 1});
        l.list.pointCount = 1;
        Image img = testsupport::Flat(5, cols, 300);
        EXPECT_EQ(l.Suche(img), 6) << cols;
        EXPECT_TRUE(Inhalt(l.list).Leer()) << cols;
        EXPECT_EQ(l.list.pointCount, 0);
    }
    Lauf<TypeParam> l;
    Image img = testsupport::Flat(5, 2 * window, 300);
    EXPECT_EQ(l.Suche(img), 0);
}

TYPED_TEST(DirectionSearches, AbortThroughTheMonitorReturnsItsCode)
{
    // 200 x 200 pixels make four progress units a pass: report 2 falls into
    // the marking pass, report 27 into the cluster pass, after the points
    // were filed.
    for (int abortAt : {2, 27}) {
        Lauf<TypeParam> l;
        testsupport::ProgressRecorder rec;
        rec.abortAt = abortAt;
        rec.Attach(l.monitor, 77);
        l.monitor.gesamt = 1000000;
        l.monitor.meldeIntervall = 1;
        Image img = testsupport::Noisy(200, 200, 1000, 10);
        if (std::is_same_v<TypeParam, BlemishClusterSuche6>)
            img = Image(200, 200, 0);
        testsupport::Plant(img, {{50, 50, 4000}, {150, 120, 4000}});
        EXPECT_EQ(l.Suche(img), 77);
        EXPECT_EQ(int(rec.calls.size()), abortAt);
        EXPECT_EQ(l.list.pointCount, abortAt == 2 ? 0 : 2);
        EXPECT_TRUE(ZaehlerStimmen(l.list));
        // The object is reusable after the abort.
        rec.abortAt = 0;
        EXPECT_EQ(l.Suche(img), 0);
        EXPECT_EQ(l.list.pointCount, 2);
    }
}

TYPED_TEST(DirectionSearches, OddWidthStaysInsideTheImage)
{
    // With an odd width the last two-pixel step would run one pixel past
    // the row; the sanitizers catch it in the last row.
    Lauf<TypeParam> l;
    Image img = testsupport::Flat(9, 85, 0);
    if (!std::is_same_v<TypeParam, BlemishClusterSuche6>)
        img = testsupport::Flat(9, 85, 800);
    img.at(8, 84) = 5000;
    img.at(4, 41) = 5000;
    ASSERT_EQ(l.Suche(img), 0);
    EXPECT_EQ(Inhalt(l.list).punkte, (std::vector<std::array<int, 2>>{{4, 41}, {8, 84}}));
}

TYPED_TEST(DirectionSearches, ReusedObjectFindsWhatAFreshOneFinds)
{
    // The mark image is kept from search to search, and only what the
    // search before marked is cleared again. Two frames with their defects
    // on other rows, searched in turn by one object: each gives what a fresh
    // object gives. Frame a holds a column with a gap of one pixel on a row
    // without other marks, which the column pass bridges.
    const bool maske = std::is_same_v<TypeParam, BlemishClusterSuche6>;
    auto bild = [&](bool a) {
        Image img = maske ? Image(80, 96, 0) : testsupport::Noisy(80, 96, 1000, 20, a ? 3 : 4);
        if (a) {
            testsupport::PlantColumn(img, 30, 3000, 20, 24);
            testsupport::PlantColumn(img, 30, 3000, 26, 29);
            testsupport::Plant(img, {{60, 70, 3000}});
        } else {
            testsupport::Plant(img, {{10, 40, 3000}, {45, 12, 3000}});
            testsupport::PlantColumn(img, 80, 3000, 50, 60);
        }
        return img;
    };
    auto frisch = [&](bool a) {
        Lauf<TypeParam> l;
        Image img = bild(a);
        EXPECT_EQ(l.Suche(img), 0);
        return Inhalt(l.list);
    };
    const DefektInhalt allein[2] = {frisch(false), frisch(true)};
    EXPECT_EQ(allein[1].spalten, (std::vector<std::array<int, 3>>{{30, 20, 29}}));
    Lauf<TypeParam> l;
    for (bool a : {true, true, false, true, false, false}) {
        Image img = bild(a);
        ASSERT_EQ(l.Suche(img), 0);
        EXPECT_EQ(Inhalt(l.list), allein[a ? 1 : 0]) << a;
    }
}

TEST(BlemishClusterSuche4, PlantedDefectsInNoiseAreClassifiedByShape)
{
    Lauf<BlemishClusterSuche4> l;
    Image img = Pflanzbild();
    testsupport::PlantRow(img, 72, 3000, 20, 25);
    ASSERT_EQ(l.Suche(img), 0);
    DefektInhalt want = PflanzErwartung();
    want.zeilen = {{72, 20, 25}};
    EXPECT_EQ(Inhalt(l.list), want) << Inhalt(l.list);
    EXPECT_TRUE(ZaehlerStimmen(l.list));
}

TEST(BlemishClusterSuche5, PlantedDefectsInNoiseMarkExactlyThePlantedPixels)
{
    // A damped outlier leaves the trend alone, so rows holding several
    // outliers of one channel (the block) are marked exactly as well, and
    // every shape sorts as the same marks in a mask would.
    std::vector<std::array<int, 2>> planted = {{5, 50}};
    for (int r = 70; r < 73; ++r) // a 3 x 3 block
        for (int c = 70; c < 73; ++c)
            planted.push_back({r, c});
    for (int r = 20; r <= 29; ++r)
        planted.push_back({r, 30});
    for (int r = 40; r <= 47; ++r) {
        planted.push_back({r, 60});
        planted.push_back({r, 61});
    }
    for (int i = 0; i < 4; ++i) { // a two-pixel staircase
        planted.push_back({60 + i, 40 + i});
        planted.push_back({60 + i, 41 + i});
    }
    Image img = testsupport::Noisy(80, 96, 1000, 20, 7);
    for (const auto& p : planted)
        img.at(p[0], p[1]) = 3000;

    Lauf<BlemishClusterSuche5> l;
    ASSERT_EQ(l.Suche(img), 0);
    Lauf<BlemishClusterSuche4> ref;
    Image mask = Maske(80, 96, planted);
    ASSERT_EQ(ref.MaskenSuche(mask), 0);
    const DefektInhalt d = Inhalt(l.list);
    EXPECT_EQ(d, Inhalt(ref.list)) << d;
    EXPECT_EQ(d.punkte, PflanzErwartung().punkte) << d;
    EXPECT_EQ(d.spalten, PflanzErwartung().spalten) << d;
    EXPECT_EQ(d.doppel.front(), PflanzErwartung().doppel.front()) << d;
    EXPECT_TRUE(ZaehlerStimmen(l.list));
}

TEST(BlemishClusterSuche5, HotPixelsLeaveTheirSameColourNeighboursUnmarked)
{
    // On a dark level of 100 a hot pixel lies 30 times beyond the tracking
    // band; had it pulled the level, the next same-colour pixels would fall
    // below the lower threshold and be marked too.
    for (int value : {3000, 16383}) {
        Image img = testsupport::Noisy(40, 120, 100, 3, 11);
        testsupport::Plant(img, {{5, 60, uint16_t(value)}, {5, 61, uint16_t(value)}, {20, 47, uint16_t(value)}});
        for (int r = 30; r < 33; ++r)
            testsupport::PlantRow(img, r, uint16_t(value), 50, 52);
        Lauf<BlemishClusterSuche5> l;
        ASSERT_EQ(l.Suche(img), 0);
        const DefektInhalt d = Inhalt(l.list);
        EXPECT_EQ(d.punkte, (std::vector<std::array<int, 2>>{{20, 47}})) << value << d;
        EXPECT_EQ(d.zeilen, (std::vector<std::array<int, 3>>{{5, 60, 61}})) << value << d;
        EXPECT_EQ(d.cluster, (std::vector<std::array<int, 4>>{{30, 50, 3, 3}})) << value << d;
    }
}

TEST(BlemishClusterSuche5, LastingLevelChangeIsTakenOverAfterThreePixels)
{
    // From the fourth pixel beyond the band on the level follows again, so
    // a step is marked only where the trend, swinging about the new level,
    // settles - not along the rest of the row in either direction.
    Image img = testsupport::Flat(6, 200, 100);
    for (int r = 0; r < 6; ++r)
        testsupport::PlantRow(img, r, 400, 100, 199);
    Lauf<BlemishClusterSuche5> l;
    ASSERT_EQ(l.Suche(img), 0);
    CBlemishPixel2& list = l.list;
    std::vector<uint16_t> painted(std::size_t(6 * 200), 0);
    CI2Matrix mask{6, 200, painted.data()};
    list.DefekteMarkieren(mask, 1, 1, 1, 1, -1);
    int marked = 0;
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 200; ++c)
            if (painted[std::size_t(r * 200 + c)] != 0) {
                ++marked;
                EXPECT_TRUE(c >= 10 && c < 170) << r << " " << c;
            }
    EXPECT_GT(marked, 0);
}

namespace {

// The marking pass as the member steps run it, one pixel after another on
// one thread.
class SchrittweiseSuche5 : public BlemishClusterSuche5 {
public:
    using BlemishClusterSuche5::BlemishClusterSuche5;

protected:
    void MarkierungsDurchlauf() override { BlemishClusterSuche3::MarkierungsDurchlauf(); }
};

} // namespace

TEST(BlemishClusterSuche5, RowBandsMarkAsTheMemberStepsOnAnyThreadCount)
{
    Image img = testsupport::Noisy(300, 256, 100, 4, 3);
    uint32_t state = 99;
    for (int i = 0; i < 400; ++i) {
        state = state * 1664525u + 1013904223u;
        img.at(int(state >> 8) % 300, int(state >> 20) % 256) = uint16_t(3000 + i);
    }
    testsupport::PlantColumn(img, 77, 160);
    Lauf<SchrittweiseSuche5> ref;
    ASSERT_EQ(ref.Suche(img), 0);
    const DefektInhalt want = Inhalt(ref.list);
    const int saved = omp_get_max_threads();
    for (int threads : {1, 2, 3, 8}) {
        omp_set_num_threads(threads);
        Lauf<BlemishClusterSuche5> l;
        ASSERT_EQ(l.Suche(img), 0);
        EXPECT_EQ(Inhalt(l.list), want) << threads;
    }
    omp_set_num_threads(saved);
}

TEST(BlemishClusterSuche5, LinearGradientLeavesNoMarks)
{
    Lauf<BlemishClusterSuche5> l;
    Image img = testsupport::Ramp(10, 400, 200, 3, 7);
    ASSERT_EQ(l.Suche(img), 0);
    EXPECT_TRUE(Inhalt(l.list).Leer()) << Inhalt(l.list);
}

TEST(BlemishClusterSuche5, DarkLevelsUseFixedThresholds)
{
    // Up to a level of 100 a pixel is marked beyond 10 counts either way;
    // above it beyond 10 % of the level.
    struct Case {
        int level;
        int value;
        bool marked;
    };
    const Case cases[] = {{50, 60, false}, {50, 61, true}, {50, 40, false}, {50, 39, true},
                          {100, 110, false}, {100, 111, true}, {200, 215, false}, {200, 221, true}};
    for (const auto& c : cases) {
        Lauf<BlemishClusterSuche5> l;
        Image img = testsupport::Flat(3, 80, uint16_t(c.level));
        img.at(1, 41) = uint16_t(c.value);
        ASSERT_EQ(l.Suche(img), 0);
        EXPECT_EQ(l.list.pointCount, c.marked ? 1 : 0) << c.level << " " << c.value << " " << Inhalt(l.list);
    }
}

TEST(BlemishClusterSuche6, RowWithoutAZeroWindowAtEitherEndIsRefused)
{
    // Every fifth pixel non-zero: no start window of 10 zero pixels fits.
    Lauf<BlemishClusterSuche6> l;
    Image img(4, 60, 0);
    for (int c = 0; c < 60; c += 5)
        img.at(2, c) = 1;
    EXPECT_EQ(l.Suche(img), 6);
    // The mask search has no start windows.
    EXPECT_EQ(l.MaskenSuche(img), 0);
    EXPECT_EQ(l.list.rowDefectCount, 12);
}

TEST(BlemishClusterSuche4, ProgressEstimateCountsSevenPasses)
{
    AblaufUeberwachung m;
    EXPECT_EQ(BlemishClusterSuche4(&m).AufwandSchaetzen(2048, 2048), 2933);
    EXPECT_EQ(BlemishClusterSuche5(&m).AufwandSchaetzen(99, 100), 0);
}

TEST(BlemishClusterSuche4, AnyCorrelationLengthStaysInsideTheMarkImage)
{
    // A block in the top-left corner and marks on the right and bottom
    // edges put every neighbour test and column walk at the margin. Lengths
    // up to 1 isolate every mark; lengths past the image behave as the
    // image's longest side plus one.
    // The level-following search cannot mark pixels inside its start
    // windows, so its marks keep away from the left and right edges.
    const std::vector<std::array<int, 2>> maskMarks = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {5, 63}, {6, 63}, {13, 10}};
    const std::vector<std::array<int, 2>> imageMarks = {{0, 30}, {0, 31}, {1, 30}, {1, 31}, {5, 43}, {6, 43}, {13, 20}};
    auto run = [&](int length, bool maskSearch) {
        Lauf<BlemishClusterSuche4> l;
        l.list.correlationLength = length;
        Image img = Maske(14, 64, maskMarks);
        if (!maskSearch) {
            img = testsupport::Flat(14, 64, 500);
            for (const auto& m : imageMarks)
                img.at(m[0], m[1]) = 4000;
        }
        const int code = maskSearch ? l.MaskenSuche(img) : l.Suche(img);
        EXPECT_EQ(code, 0) << length;
        EXPECT_EQ(l.list.correlationLength, length);
        return Inhalt(l.list);
    };
    for (bool maskSearch : {true, false}) {
        for (int length : {std::numeric_limits<int>::min(), -3, 0, 1}) {
            const DefektInhalt d = run(length, maskSearch);
            EXPECT_EQ(d.punkte.size(), maskMarks.size()) << length << " " << d;
        }
        EXPECT_EQ(run(std::numeric_limits<int>::max(), maskSearch), run(65, maskSearch));
        EXPECT_EQ(run(1000, maskSearch), run(65, maskSearch));
    }
}

struct MaskCase {
    const char* name;
    std::vector<std::array<int, 2>> marks;
    DefektInhalt want;
};

TEST(BlemishClusterSuche4, MaskSearchClassifiesMarkPatterns)
{
    const MaskCase cases[] = {
        {"27 0 27 0 27 is one column", SpaltenMuster(7, "10101"), {{}, {{7, 10, 14}}, {}, {}, {}, {}}},
        {"27 0 0 27 is two columns", SpaltenMuster(7, "1001"), {{}, {{7, 10, 10}, {7, 13, 13}}, {}, {}, {}, {}}},
        {"27 27 0 0 27 is one column", SpaltenMuster(7, "11001"), {{}, {{7, 10, 14}}, {}, {}, {}, {}}},
        {"four in a row", {{20, 3}, {20, 4}, {20, 5}, {20, 6}}, {{}, {}, {{20, 3, 6}}, {}, {}, {}}},
        {"two in a row three apart", {{20, 3}, {20, 6}}, {{}, {}, {{20, 3, 3}, {20, 6, 6}}, {}, {}, {}}},
        {"lone pixel", {{25, 25}}, {{{25, 25}}, {}, {}, {}, {}, {}}},
        {"3 x 3 block",
         {{5, 5}, {5, 6}, {5, 7}, {6, 5}, {6, 6}, {6, 7}, {7, 5}, {7, 6}, {7, 7}},
         {{}, {}, {}, {}, {{5, 5, 3, 3}}, {std::vector<uint8_t>(9, 1)}}},
        {"double column", {{3, 9}, {4, 9}, {5, 9}, {3, 10}, {4, 10}, {5, 10}}, {{}, {}, {}, {{9, 3, 5}}, {}, {}}},
        {"right line one row higher",
         {{3, 10}, {4, 9}, {5, 9}, {4, 10}, {5, 10}},
         {{}, {}, {}, {{9, 3, 5}}, {}, {}}},
        {"65 that no walk from a 33 reaches",
         // (5,10) has only its down-left neighbour: 65. (6,9) also sees
         // (6,7) two columns left, so it never becomes 33, and (6,7) alone
         // in its row is a row pixel.
         {{5, 10}, {6, 9}, {6, 7}},
         {{}, {}, {{6, 7, 7}}, {{9, 5, 5}}, {{6, 9, 1, 1}}, {{1}}}},
        {"column inside the last d columns",
         {{3, 25}, {4, 25}, {5, 25}},
         {{}, {}, {}, {}, {{3, 25, 3, 1}}, {std::vector<uint8_t>(3, 1)}}},
    };
    for (const auto& c : cases) {
        const std::string name = c.name;
        const DefektInhalt& want = c.want;
        Lauf<BlemishClusterSuche4> l;
        Image img = Maske(40, 30, c.marks);
        ASSERT_EQ(l.MaskenSuche(img), 0) << name;
        EXPECT_EQ(Inhalt(l.list), want) << name << ": " << Inhalt(l.list);
        EXPECT_TRUE(ZaehlerStimmen(l.list)) << name;
    }
}

// --- the column passes against a plain column-by-column walk ---------------

namespace {

// Runs the two column passes alone on a mark image that the test fills.
struct SpaltenPruefer : BlemishClusterSuche4 {
    using BlemishClusterSuche4::BlemishClusterSuche4;
    using BlemishClusterSuche4::DoppelspaltenSortieren;
    using BlemishClusterSuche4::SpaltenSortieren;

    void Vorbereiten(const CI2Matrix* img, CBlemishPixel2* l)
    {
        image = img;
        list = l;
        Initialisieren();
    }
    std::vector<uint8_t> Marken() const
    {
        return {markierung.get(), markierung.get() + std::size_t(markRows) * std::size_t(markStride)};
    }
    void MarkenSetzen(const std::vector<uint8_t>& m) { std::copy(m.begin(), m.end(), markierung.get()); }
    int Rand() const { return abstand; }
    int Schrittweite() const { return markStride; }
};

// The column walks one column after another, top to bottom: the order in
// which the passes are defined.
struct SpaltenReferenz {
    std::vector<uint8_t>& m;
    int s, d, height, width;

    uint8_t& M(int r, int c) { return m[std::size_t(r) * std::size_t(s) + std::size_t(c)]; }

    std::vector<std::array<int, 3>> Spalten()
    {
        std::vector<std::array<int, 3>> out;
        const int unten = d + height - 1;
        for (int c = 0; c < width - d; ++c) {
            const int mc = d + c;
            for (int r = 0; r < height; ++r) {
                if (M(d + r, mc) != 27)
                    continue;
                int u = d + r;
                int letzte = u;
                while (u <= unten) {
                    M(u, mc) = uint8_t(M(u, mc) + 128);
                    letzte = u;
                    const int a = u + 1;
                    if (a > unten)
                        break;
                    const uint8_t A = M(a, mc);
                    const uint8_t D = M(a + 1, mc);
                    if (A == 27 && (D == 27 || D == 0)) {
                        M(a, mc) = uint8_t(A + 128);
                        u = a + 1;
                        if (u > unten)
                            letzte = a;
                    } else if (A == 27) {
                        u = a;
                    } else if (A == 0 && D == 27) {
                        M(a, mc) = 128;
                        u = a + 1;
                    } else {
                        break;
                    }
                }
                if (M(letzte, mc) == 128) {
                    M(letzte, mc) = 0;
                    --letzte;
                }
                out.push_back({c, r, letzte - d});
            }
        }
        return out;
    }

    std::vector<std::array<int, 3>> Doppelspalten()
    {
        std::vector<std::array<int, 3>> out;
        const int unten = d + height - 1;
        auto setzt = [this](int mr, int lc) {
            const uint8_t l = M(mr, lc);
            const uint8_t r = M(mr, lc + 1);
            return (l == 33 || l == 0) && (r == 65 || r == 0) && !(l == 0 && r == 0);
        };
        auto verbrauchen = [this](int mr, int lc) {
            M(mr, lc) = uint8_t(M(mr, lc) + 128);
            M(mr, lc + 1) = uint8_t(M(mr, lc + 1) + 128);
        };
        auto abwaerts = [&](int start, int lc) {
            int last = start;
            for (int mr = start + 1; mr <= unten && setzt(mr, lc); ++mr) {
                verbrauchen(mr, lc);
                last = mr;
            }
            return last;
        };
        for (int c = 0; c < width - d; ++c) {
            const int mc = d + c;
            for (int r = 0; r < height; ++r) {
                const int mr = d + r;
                const uint8_t byte = M(mr, mc);
                if (byte == 33 && (M(mr, mc + 1) == 0 || M(mr, mc + 1) == 65)) {
                    verbrauchen(mr, mc);
                    int first = mr;
                    for (int up = mr - 1; up >= 0 && setzt(up, mc); --up) {
                        verbrauchen(up, mc);
                        first = up;
                    }
                    out.push_back({c, first - d, abwaerts(mr, mc) - d});
                } else if (byte == 65 && (M(mr, mc - 1) == 0 || M(mr, mc - 1) == 33)) {
                    verbrauchen(mr, mc - 1);
                    out.push_back({c - 1, r, abwaerts(mr, mc - 1) - d});
                }
            }
        }
        return out;
    }
};

template <class T>
std::vector<std::array<int, 3>> Laeufe(const DefektListe<T>& list)
{
    std::vector<std::array<int, 3>> out;
    for (int i = 0; i < list.count; ++i) {
        const T t = list.Element(i);
        out.push_back({t.column, t.firstRow, t.lastRow});
    }
    return out;
}

} // namespace

TEST(BlemishClusterSuche4, ColumnPassesMatchAPlainColumnWalkOnRandomMarks)
{
    // Byte pools weighted towards the values the passes act on, with the
    // consumed and multi-direction values they must step over.
    const std::vector<uint8_t> spaltenWerte = {0, 0, 0, 0, 0, 27, 27, 27, 27, 3, 159, 157};
    const std::vector<uint8_t> doppelWerte = {0, 0, 0, 0, 0, 33, 33, 33, 65, 65, 65, 155, 128, 3};
    struct Fall {
        int rows, cols, length;
    };
    const Fall faelle[] = {{1, 12, 1}, {2, 9, 1}, {17, 23, 1}, {30, 41, 3}, {64, 50, 8}, {40, 19, 2}, {9, 9, 12}};
    uint32_t state = 12345u;
    auto zufall = [&state](std::size_t n) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return std::size_t(state % n);
    };
    for (const Fall& f : faelle) {
        for (int doppel = 0; doppel < 2; ++doppel) {
            for (int wiederholung = 0; wiederholung < 20; ++wiederholung) {
                AblaufUeberwachung monitor;
                SpaltenPruefer search(&monitor);
                CBlemishPixel2 list{10000};
                list.correlationLength = f.length;
                Image img(f.rows, f.cols, 0);
                CI2Matrix view = img.view();
                search.Vorbereiten(&view, &list);
                const int d = search.Rand();
                const int s = search.Schrittweite();
                std::vector<uint8_t> m = search.Marken();
                const auto& werte = doppel ? doppelWerte : spaltenWerte;
                for (int r = 0; r < f.rows; ++r)
                    for (int c = 0; c < f.cols; ++c)
                        m[std::size_t(d + r) * std::size_t(s) + std::size_t(d + c)] = werte[zufall(werte.size())];
                search.MarkenSetzen(m);
                SpaltenReferenz ref{m, s, d, f.rows, f.cols};
                const std::string name = std::to_string(f.rows) + "x" + std::to_string(f.cols) + " d " +
                                         std::to_string(d) + (doppel ? " double" : " single") + " #" +
                                         std::to_string(wiederholung);
                if (doppel) {
                    search.DoppelspaltenSortieren();
                    EXPECT_EQ(Laeufe(list.doubleColumns), ref.Doppelspalten()) << name;
                } else {
                    search.SpaltenSortieren();
                    EXPECT_EQ(Laeufe(list.columnDefects), ref.Spalten()) << name;
                }
                EXPECT_EQ(search.Marken(), m) << name;
            }
        }
    }
}
