#include "BlemishSuche1.h"
#include "CBlemishPixel2.h"

#include "DefektListenLeser.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using testsupport::Image;
using testsupport::Columns;
using testsupport::Point;
using testsupport::Points;
using testsupport::Rows;
using testsupport::Span;

struct SearchKind {
    const char* name;
    std::function<std::unique_ptr<BlemishSuche1>()> make;
};

class PointSearch : public ::testing::TestWithParam<SearchKind> {};

TEST_P(PointSearch, FrameBelowSevenRowsExaminesNothing)
{
    auto search = GetParam().make();
    Image img = testsupport::Noisy(6, 40, 1000, 50);
    img.at(3, 20) = 9000;
    CI2Matrix v = img.view();
    CBlemishPixel2 list(10000);
    list.points.Anhaengen({1, 1});
    EXPECT_EQ(search->Suche(&v, &list), 1);
    EXPECT_EQ(search->stichproben, 0);
    EXPECT_EQ(search->aktivitaetsSchwelle, 200);
    EXPECT_EQ(search->residuumsSchwelle, 200);
    if (auto* s2 = dynamic_cast<BlemishSuche2*>(search.get())) {
        EXPECT_EQ(s2->aktivitaetsStreuung, 1000.0);
        EXPECT_EQ(s2->residuumsStreuung, 1000.0);
    }
    EXPECT_EQ(list.rows, 6);
    EXPECT_EQ(list.columns, 40);
    EXPECT_EQ(list.pointCount + list.columnDefectCount + list.rowDefectCount, 0);
    EXPECT_TRUE(Points(list).empty());
}

// A flat frame with a hot pixel, a hot column stretch and a hot row stretch,
// each far enough from the others that their measures do not meet.
TEST_P(PointSearch, FindsPlantedPointColumnAndRow)
{
    auto search = GetParam().make();
    Image img = testsupport::Flat(96, 96, 1000);
    testsupport::Plant(img, {{12, 12, 3000}});
    testsupport::PlantColumn(img, 50, 3000, 10, 19);
    testsupport::PlantRow(img, 70, 3000, 20, 27);
    CI2Matrix v = img.view();
    CBlemishPixel2 list(10000);
    list.clusters.Anhaengen(0, 0, 1, 1);
    list.clusterCount = 1;

    EXPECT_EQ(search->Suche(&v, &list), 1);
    EXPECT_EQ(Points(list), (std::vector<Point>{{12, 12}}));
    EXPECT_EQ(Columns(list), (std::vector<Span>{{50, 10, 19}}));
    EXPECT_EQ(Rows(list), (std::vector<Span>{{70, 20, 27}}));
    EXPECT_EQ(list.pointCount, 1);
    EXPECT_EQ(list.columnDefectCount, 1);
    EXPECT_EQ(list.rowDefectCount, 1);
    EXPECT_EQ(list.clusterCount, 1) << "clusters are not the point search's business";
    // Strength: the residual of the point, the summed residuals of a run.
    EXPECT_EQ(search->kandidatenPunkte.storage[0].weight, 2000);
    EXPECT_EQ(search->kandidatenSpalten.storage[0].weight, 10 * 2000);
    EXPECT_EQ(search->kandidatenZeilen.storage[0].weight, 8 * 2000);
}

TEST_P(PointSearch, RepeatedRunReplacesEarlierResult)
{
    auto search = GetParam().make();
    Image a = testsupport::Flat(40, 40, 1000);
    testsupport::Plant(a, {{10, 10, 3000}});
    Image b = testsupport::Flat(40, 40, 1000);
    testsupport::Plant(b, {{20, 25, 3000}});
    CI2Matrix va = a.view(), vb = b.view();
    CBlemishPixel2 list(10000);
    EXPECT_EQ(1, search->Suche(&va, &list));
    EXPECT_EQ(1, search->Suche(&vb, &list));
    EXPECT_EQ(Points(list), (std::vector<Point>{{20, 25}}));
}

// Structure on both axes makes the pixel unjudgeable; it is counted only.
TEST_P(PointSearch, PixelBusyBothWaysIsNeverReported)
{
    auto search = GetParam().make();
    Image img = testsupport::Flat(40, 40, 1000);
    testsupport::Plant(img, {{20, 19, 3000}, {19, 20, 3000}});
    CI2Matrix v = img.view();
    CBlemishPixel2 list(10000);
    EXPECT_EQ(1, search->Suche(&v, &list));
    EXPECT_GT(search->unentschiedenAnzahl, 0);
    for (const Point& p : Points(list))
        EXPECT_NE(p, Point(20, 20));
    for (const Span& r : Columns(list))
        EXPECT_FALSE(std::get<0>(r) == 20 && std::get<1>(r) <= 20 && std::get<2>(r) >= 20);
    for (const Span& r : Rows(list))
        EXPECT_FALSE(std::get<0>(r) == 20 && std::get<1>(r) <= 20 && std::get<2>(r) >= 20);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PointSearch,
                         ::testing::Values(SearchKind{"Quantile", [] { return std::make_unique<BlemishSuche2>(); }},
                                           SearchKind{"Spread", [] { return std::make_unique<BlemishSuche4>(); }}),
                         [](const auto& info) { return std::string(info.param.name); });

// Five points of strength 1000 .. 5000 and a column of mean strength 3500.
// The budget decides how many packed words the result may need.
struct BudgetCase {
    int budget;
    std::vector<Point> points;
    std::vector<Span> columns;
};

class PointSearchBudget : public ::testing::TestWithParam<BudgetCase> {};

TEST_P(PointSearchBudget, KeepsStrongestThatFit)
{
    const BudgetCase& c = GetParam();
    Image img = testsupport::Flat(96, 96, 1000);
    testsupport::Plant(img, {{10, 10, 2000}, {10, 30, 3000}, {10, 50, 4000}, {10, 70, 5000}, {30, 10, 6000}});
    testsupport::PlantColumn(img, 60, 4500, 40, 45);
    CI2Matrix v = img.view();
    CBlemishPixel2 list(10000);
    BlemishSuche4 search;
    search.SetParameter(&c.budget);
    EXPECT_EQ(1, search.Suche(&v, &list));
    EXPECT_EQ(Points(list), c.points);
    EXPECT_EQ(Columns(list), c.columns);
    EXPECT_EQ(list.pointCount, int(c.points.size()));
    EXPECT_EQ(list.points.capacity, int(c.points.size()));
    const int words = 16 + 2 * int(c.points.size()) + 3 * int(c.columns.size());
    EXPECT_LE(words, std::max(c.budget, 16 + 2 * 5 + 3));
}

INSTANTIATE_TEST_SUITE_P(
    Budgets, PointSearchBudget,
    ::testing::Values(
        // Everything fits: order of discovery.
        BudgetCase{29, {{10, 10}, {10, 30}, {10, 50}, {10, 70}, {30, 10}}, {{60, 40, 45}}},
        // 5000 and 4000 take 4 words, the column (mean 3500) 3 more; the
        // next point would pass the budget and ends the selection.
        BudgetCase{24, {{30, 10}, {10, 70}}, {{60, 40, 45}}},
        // Room below the budget for exactly two points.
        BudgetCase{22, {{30, 10}, {10, 70}}, {}},
        // Nothing fits beside the header.
        BudgetCase{0, {}, {}}));

// A point and a column run of equal strength: the point goes first.
TEST(PointSearchBudgetTie, PointWinsOverRunOfEqualStrength)
{
    Image img = testsupport::Flat(64, 64, 1000);
    testsupport::Plant(img, {{40, 40, 4500}});
    testsupport::PlantColumn(img, 20, 4500, 10, 15);
    CI2Matrix v = img.view();
    CBlemishPixel2 list(10000);
    BlemishSuche4 search;
    const int budget = 19;
    search.SetParameter(&budget);
    EXPECT_EQ(1, search.Suche(&v, &list));
    EXPECT_EQ(Points(list), (std::vector<Point>{{40, 40}}));
    EXPECT_TRUE(Columns(list).empty());
}

TEST(PointSearchSpread, FactorsSetTheThresholdsAndSaturate)
{
    Image img = testsupport::Flat(64, 64, 1000);
    testsupport::Plant(img, {{20, 20, 3000}, {40, 40, 1100}});
    CI2Matrix v = img.view();

    BlemishSuche4 search;
    int budget = 0;
    double factors[2] = {0, 0};
    search.GetParameter(&budget, factors);
    EXPECT_EQ(budget, 10000);
    EXPECT_EQ(factors[0], 20.0);
    EXPECT_EQ(factors[1], 20.0);

    CBlemishPixel2 list(10000);
    EXPECT_EQ(1, search.Suche(&v, &list));
    EXPECT_EQ(Points(list), (std::vector<Point>{{20, 20}})) << "100 above the flat level is below five deviations";

    // Factors read from parameter text may be absurd; the thresholds then
    // saturate and nothing stands out.
    const double huge[2] = {1e300, 1e300};
    search.SetParameter(&budget, huge);
    EXPECT_EQ(1, search.Suche(&v, &list));
    EXPECT_TRUE(Points(list).empty());
    EXPECT_EQ(search.residuumsSchwelle, INT_MAX);

    const double tight[2] = {20.0, 0.5};
    search.SetParameter(&budget, tight);
    EXPECT_EQ(1, search.Suche(&v, &list));
    EXPECT_EQ(Points(list), (std::vector<Point>{{20, 20}, {40, 40}}));
}

} // namespace
