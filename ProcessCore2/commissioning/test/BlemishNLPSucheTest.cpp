/*
 * Checks a search that fits a line through the same pixel of several frames and judges the pixel
 * by its largest relative deviation from that line. Series builds the frames; NlpFit runs each
 * case through Suche, which reports into a defect list, and through SucheBild, which writes the
 * deviation in percent into an image. Both answer 1 for a series they accept and 0 for one they
 * refuse, and a refusal must leave the output as it was.
 */
#include "BlemishNLPSuche1.h"
#include "CBlemishPixel2.h"

#include "DefektListenLeser.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using testsupport::Image;

// n frames of 3 x 4 whose pixels lie on the line 100, 100, 300, 300 (for the
// abscissae -1, -1, 1, 1), except the pixel (1, 2) that takes `samples`.
struct Series {
    std::vector<Image> frames;
    std::vector<CI2Matrix> views;
    std::vector<CI2Matrix*> ptrs;

    // The vectors are filled one after the other because each stage refers to the one before:
    // growing frames or views later could relocate their elements and leave the pointers dangling.
    Series(const std::vector<int>& samples, int rows = 3, int columns = 4)
    {
        const int line[4] = {100, 100, 300, 300};
        for (std::size_t i = 0; i < samples.size(); ++i) {
            frames.push_back(testsupport::Flat(rows, columns, uint16_t(line[i % 4])));
            frames.back().at(1, 2) = uint16_t(samples[i]);
        }
        for (Image& f : frames)
            views.push_back(f.view());
        for (CI2Matrix& v : views)
            ptrs.push_back(&v);
    }
    int n() const { return int(ptrs.size()); }
};

using testsupport::Points;

struct FitCase {
    const char* name;
    std::vector<int> abscissae;
    std::vector<int> samples;
    double percent; // threshold
    bool reported;
    // Deviation that SucheBild must write at (1, 2), whether or not it passes the threshold:
    // EqualToThresholdNotReported expects 50 with reported false.
    uint16_t percentWritten;
};

class NlpFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(NlpFit, DeviationFromFittedLine)
{
    const FitCase& c = GetParam();
    Series s(c.samples);
    BlemishNLPSuche1 search;
    search.SetParameter(&c.percent);

    CBlemishPixel2 list(10000);
    // A leftover entry without a matching pointCount; Suche must drop it, as the comparison below
    // leaves no room for (7, 7).
    list.points.Anhaengen({7, 7});
    ASSERT_EQ(search.Suche(s.n(), s.ptrs.data(), c.abscissae.data(), &list), 1);
    EXPECT_EQ(list.rows, 3);
    EXPECT_EQ(list.columns, 4);
    std::vector<std::pair<int, int>> expected;
    if (c.reported)
        expected.emplace_back(1, 2);
    EXPECT_EQ(Points(list), expected);
    EXPECT_EQ(list.pointCount, int(expected.size()));

    // Prefilled with 9999 so that a written 0 can be told from an untouched pixel.
    Image out(3, 4, 9999);
    CI2Matrix ov = out.view();
    ASSERT_EQ(search.SucheBild(s.n(), s.ptrs.data(), c.abscissae.data(), &ov), 1);
    EXPECT_EQ(out.at(1, 2), c.percentWritten);
    EXPECT_EQ(out.at(0, 0), 0);
}

// In Bent the line gives 150, 150, 300, 300, so the first sample is off by 50 / 100 = 0.5 and the
// second by 50 / 200 = 0.25: the deviation is relative to the sample, and the largest one counts.
// The same data pass at a threshold of 50 because the deviation has to exceed it.
INSTANTIATE_TEST_SUITE_P(
    Cases, NlpFit,
    ::testing::Values(FitCase{"OnTheLine", {-1, -1, 1, 1}, {100, 100, 300, 300}, 20.0, false, 0},
                      // slope 75, intercept 225: deviations 0.5, 0.25, 0, 0.
                      FitCase{"Bent", {-1, -1, 1, 1}, {100, 200, 300, 300}, 20.0, true, 50},
                      FitCase{"EqualToThresholdNotReported", {-1, -1, 1, 1}, {100, 200, 300, 300}, 50.0, false, 50},
                      // The line through zeros is 0; the zero samples count as 1.
                      FitCase{"ZeroSampleCountsAsOne", {-1, -1, 1, 1}, {0, 0, 0, 0}, 20.0, true, 100},
                      // Equal abscissae define no line: deviation 0 everywhere.
                      FitCase{"EqualAbscissae", {5, 5, 5, 5}, {100, 200, 300, 300}, 20.0, false, 0},
                      FitCase{"SingleFrame", {3}, {4000}, 20.0, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NlpSearch, ThresholdRoundTripsInPercent)
{
    BlemishNLPSuche1 search;
    double p = 0.0;
    search.GetParameter(&p);
    EXPECT_DOUBLE_EQ(p, 20.0);
    const double q = 35.0;
    search.SetParameter(&q);
    EXPECT_DOUBLE_EQ(search.schwelle, 0.35);
}

TEST(NlpSearch, RefusedSeriesLeaveListAndImageAlone)
{
    Series eleven(std::vector<int>(11, 100));
    std::vector<int> xs(11, 0);
    for (int i = 0; i < 11; ++i)
        xs[std::size_t(i)] = i;
    BlemishNLPSuche1 search;
    CBlemishPixel2 list(10000);
    list.points.Anhaengen({7, 7});
    list.pointCount = 1;
    Image out(3, 4, 9999);
    CI2Matrix ov = out.view();

    EXPECT_EQ(search.Suche(11, eleven.ptrs.data(), xs.data(), &list), 0);
    EXPECT_EQ(search.SucheBild(11, eleven.ptrs.data(), xs.data(), &ov), 0);
    EXPECT_EQ(search.Suche(0, eleven.ptrs.data(), xs.data(), &list), 0);

    // A later frame smaller than the first would be read past its end.
    Series two({100, 300});
    Image small = testsupport::Flat(2, 4, 100);
    CI2Matrix sv = small.view();
    two.ptrs[1] = &sv;
    EXPECT_EQ(search.Suche(2, two.ptrs.data(), xs.data(), &list), 0);
    // Too small for the result of 3 x 4 frames, so SucheBild has to refuse before it writes.
    Image tinyOut(2, 2, 9999);
    CI2Matrix tv = tinyOut.view();
    Series ok({100, 300});
    EXPECT_EQ(search.SucheBild(2, ok.ptrs.data(), xs.data(), &tv), 0);

    EXPECT_EQ(Points(list), (std::vector<std::pair<int, int>>{{7, 7}}));
    EXPECT_EQ(list.pointCount, 1);
    for (uint16_t v : out.samples)
        EXPECT_EQ(v, 9999);
    for (uint16_t v : tinyOut.samples)
        EXPECT_EQ(v, 9999);

    // Ten frames are accepted.
    Series ten(std::vector<int>(10, 100));
    EXPECT_EQ(search.Suche(10, ten.ptrs.data(), xs.data(), &list), 1);
}

} // namespace
