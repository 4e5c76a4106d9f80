/*
 * Checks integer vector kernels against small results worked out by hand: statistics, line fits,
 * percentiles, in-place element operations and filters. Return codes are not uniform. The
 * statistics and element kernels answer 0 for success and 1 for a refusal, the box filter answers
 * 1 for success and throws an int on bad arguments, and the Gauss filter can answer 0 without
 * writing anything. Marker values in the outputs separate zeroed results from untouched ones.
 */
#include "IntVektorStatistik.h"
#include "CBildInfo.h"
#include "VektorFilter000.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

using Ints = std::vector<int>;

TEST(IntVektorStatistik, CountMeanDeviationAndFirstExtremes)
{
    const Ints v = {5, 1, 1, 9, 9};
    CBildInfo info;
    ASSERT_EQ(IntVektorStatistik(5, v.data(), &info), 0);
    EXPECT_EQ(info.anzahl, 5);
    EXPECT_DOUBLE_EQ(info.mittelwert, 5.0);
    // The squared deviations sum to 4 * 16 = 64; divided by n - 1 = 4 that is 16, with root 4. Of
    // equal extremes the first position counts.
    EXPECT_DOUBLE_EQ(info.standardabweichung, 4.0);
    EXPECT_EQ(info.minimum, 1);
    EXPECT_EQ(info.minimumSpalte, 1);
    EXPECT_EQ(info.maximum, 9);
    EXPECT_EQ(info.maximumSpalte, 3);
    EXPECT_EQ(info.maximumZeile, 0);

    const int one = -7;
    // n - 1 is 0 here, and the deviation must still come out as 0.
    EXPECT_EQ(0, IntVektorStatistik(1, &one, &info));
    EXPECT_EQ(info.mittelwert, -7.0);
    EXPECT_EQ(info.standardabweichung, 0.0);

    // An empty vector reads nothing and divides by nothing.
    EXPECT_EQ(0, info.Setzen(3, 1, 1, 1, 1, 1, 1, 1, 1));
    EXPECT_EQ(IntVektorStatistik(0, nullptr, &info), 0);
    EXPECT_EQ(info.anzahl, 0);
    EXPECT_EQ(info.mittelwert, 0.0);
    EXPECT_FALSE(std::isnan(info.standardabweichung));
}

TEST(IntVektorStatistik, LineFits)
{
    const Ints x = {1, 2, 3, 4}, y = {5, 7, 9, 11};
    double slope = -1, offset = -1;
    ASSERT_EQ(IntVektorRegression(4, x.data(), y.data(), &slope, &offset), 0);
    EXPECT_DOUBLE_EQ(slope, 2.0);
    EXPECT_DOUBLE_EQ(offset, 3.0);
    ASSERT_EQ(IntVektorRegressionUrsprung(4, x.data(), y.data(), &slope), 0);
    // Without an offset the slope is sum(xy) / sum(xx) = 90 / 30 = 3.
    EXPECT_DOUBLE_EQ(slope, (5 + 14 + 27 + 44) / 30.0);

    const Ints same = {3, 3, 3, 3}, zeros = {0, 0, 0, 0};
    // Equal x values have no spread to divide by. The fit answers 1 yet sets both outputs to 0;
    // the origin fit does the same when sum(xx) is 0.
    EXPECT_EQ(IntVektorRegression(4, same.data(), y.data(), &slope, &offset), 1);
    EXPECT_EQ(slope, 0.0);
    EXPECT_EQ(offset, 0.0);
    slope = 5;
    EXPECT_EQ(IntVektorRegressionUrsprung(4, zeros.data(), y.data(), &slope), 1);
    EXPECT_EQ(slope, 0.0);
}

TEST(IntVektorStatistik, HistogramPercentiles)
{
    const Ints h = {0, 0, 3, 0, 5, 2}; // top 5, total 10
    int index = -1;
    // The first argument is the highest bin index, not the bin count. Counts add up from the top
    // until they reach (100 - percent) of the total: 2, 7, 7, 10 gets to 10 at bin 2.
    ASSERT_EQ(HistogrammPerzentilOben(5, 10, h.data(), 0.0, &index), 0);
    EXPECT_EQ(index, 2); // the lowest non-empty bin
    EXPECT_EQ(0, HistogrammPerzentilOben(5, 10, h.data(), 100.0, &index));
    EXPECT_EQ(index, 5);
    EXPECT_EQ(0, HistogrammPerzentilOben(5, 10, h.data(), 50.0, &index)); // tail of 5 reached at bin 4
    EXPECT_EQ(index, 4);
    EXPECT_EQ(0, HistogrammPerzentilOben(5, 100, h.data(), 0.0, &index)); // never reached
    EXPECT_EQ(index, 0);

    // Cumulative 0 0 3 3 8 10.
    EXPECT_EQ(0, HistogrammPerzentil(5, h.data(), 50.0, &index)); // threshold 5
    // The last bin whose cumulative count stays within the threshold: bin 3 has 3, bin 4 already
    // 8.
    EXPECT_EQ(index, 3);
    EXPECT_EQ(0, HistogrammPerzentil(5, h.data(), 100.0, &index));
    EXPECT_EQ(index, 5);
    const Ints heavyFirst = {9, 1, 0};
    EXPECT_EQ(0, HistogrammPerzentil(2, heavyFirst.data(), 10.0, &index)); // threshold 1: bin 0 already above
    EXPECT_EQ(index, 0);

    index = 42;
    EXPECT_EQ(HistogrammPerzentil(0, h.data(), 50.0, &index), 1);
    EXPECT_EQ(HistogrammPerzentilOben(0, 10, h.data(), 50.0, &index), 1);
    EXPECT_EQ(index, 42);
}

TEST(IntVektorStatistik, ElementWiseKernels)
{
    // The lengths are fixed inside the lambdas, so in must hold that many values. 46341 squared is
    // 2147488281 and saturates. Scaling by 1.5 cuts 4.5 to 4 and turns -3 and the overflowing
    // product into 0. Clamped adding takes -9 + 5 to 0 and 8 + 5 to the limit 10. Shifting -3
    // right by 1 rounds down to -2.
    struct Case {
        const char* name;
        int (*run)(Ints&);
        Ints in;
        int result;
        Ints out;
    } cases[] = {
        {"square saturates", [](Ints& v) { return IntVektorQuadrieren(3, v.data()); }, {46341, -3, 0}, 0,
         {INT_MAX, 9, 0}},
        {"rotate 1", [](Ints& v) { return IntVektorRotieren(1, 3, v.data()); }, {1, 2, 3}, 0, {3, 1, 2}},
        {"rotate 4 is rotate 1", [](Ints& v) { return IntVektorRotieren(4, 3, v.data()); }, {1, 2, 3}, 0, {3, 1, 2}},
        {"scale", [](Ints& v) { return IntVektorSkalieren(1.5, 4, v.data()); }, {3, -2, 1, INT_MAX}, 0, {4, 0, 1, 0}},
        {"add clamped", [](Ints& v) { return IntVektorAddierenBegrenzt(5, 10, 3, v.data()); }, {-9, 2, 8}, 0,
         {0, 7, 10}},
        {"add", [](Ints& v) { return IntVektorAddieren(-4, 2, v.data()); }, {3, 9}, 0, {0, 5}},
        {"shift right", [](Ints& v) { return IntVektorSchiebenRechts(1, 2, v.data()); }, {-3, 7}, 0, {-2, 3}},
        {"shift right 0 refused", [](Ints& v) { return IntVektorSchiebenRechts(0, 2, v.data()); }, {-3, 7}, 1,
         {-3, 7}},
        {"shift right 32 refused", [](Ints& v) { return IntVektorSchiebenRechts(32, 2, v.data()); }, {-3, 7}, 1,
         {-3, 7}},
        {"shift left clamped", [](Ints& v) { return IntVektorSchiebenLinksBegrenzt(2, 10, 2, v.data()); }, {2, 3}, 0,
         {8, 10}},
        {"shift left", [](Ints& v) { return IntVektorSchiebenLinks(4, 2, v.data()); }, {1, -1}, 0, {16, -16}},
        {"empty refused", [](Ints& v) { return IntVektorAddieren(1, 0, v.data()); }, {1}, 1, {1}},
    };
    for (auto& c : cases) {
        // The kernels work in place, so each gets a copy; a refused call must leave it equal to
        // in.
        Ints v = c.in;
        EXPECT_EQ(c.run(v), c.result) << c.name;
        EXPECT_EQ(v, c.out) << c.name;
    }
}

TEST(VektorFilter, MedianGaussBoxAndAutocorrelation)
{
    Ints out(5, -1);
    const Ints ramp5 = {1, 2, 3, 4, 5};
    VektorMeanFilter000 median;
    // Length 4 covers two values back and one ahead, cut at the ends. Of an even number the upper
    // middle one counts: {1, 2} gives 2, {1, 2, 3, 4} gives 3.
    ASSERT_EQ(median.Filterung(4, 5, ramp5.data(), out.data()), 0);
    EXPECT_EQ(out, (Ints{2, 2, 3, 4, 4}));
    const Ints noisy = {5, 90, 4, 6, 3, 70, 5};
    Ints med(7);
    ASSERT_EQ(median.Filterung(3, 7, noisy.data(), med.data()), 0);
    // Window reaches two back and none ahead: {5},{5,90},{5,90,4},{90,4,6}...
    EXPECT_EQ(med, (Ints{5, 90, 5, 6, 4, 6, 5}));
    Ints untouched(5, -1);
    EXPECT_EQ(median.Filterung(6, 5, ramp5.data(), untouched.data()), 1);
    EXPECT_EQ(untouched, Ints(5, -1));

    const Ints g4 = {0, 100, 200, 300};
    Ints gout(4, -1);
    VektorGaussFilter000 gauss;
    // Weights 1 2 1 over 4, mirrored without repeating the end value: (100 + 0 + 100) / 4 = 50 and
    // (200 + 600 + 200) / 4 = 250.
    ASSERT_EQ(gauss.Filterung(1, 4, g4.data(), gout.data()), 0);
    EXPECT_EQ(gout, (Ints{50, 100, 200, 250}));

    // Half-width 2 against a direct cascade over the mirrored vector.
    const Ints x = {10, 80, 30, 0, 200, 60, 60, 1000, 7};
    const int n = 2, L = static_cast<int>(x.size());
    std::vector<int> e;
    for (int i = -n; i < L + n; ++i)
        e.push_back(x[static_cast<std::size_t>(i < 0 ? -i : (i > L - 1 ? 2 * (L - 1) - i : i))]);
    // Four stages give the weights 1 4 6 4 1 over 16, rounding down at each stage. t runs downward
    // so that e[t - 1] still holds the previous stage.
    for (int stage = 0; stage < 2 * n; ++stage)
        for (std::size_t t = e.size() - 1; t > static_cast<std::size_t>(stage); --t)
            e[t] = (e[t] + e[t - 1]) >> 1;
    Ints expected, got(x.size(), -1);
    // Averaging with the left neighbour delays the result by n places, and the mirrored start adds
    // n more, hence k + 2n.
    for (int k = 0; k < L; ++k)
        expected.push_back(e[static_cast<std::size_t>(k + 2 * n)]);
    ASSERT_EQ(gauss.Filterung(n, L, x.data(), got.data()), 0);
    EXPECT_EQ(got, expected);

    Ints keep(4, -1);
    // Half-widths 0 and 3 both answer 0 and write nothing, so the code alone does not prove that
    // the output was filled.
    EXPECT_EQ(gauss.Filterung(0, 4, g4.data(), keep.data()), 0);
    EXPECT_EQ(gauss.Filterung(3, 4, g4.data(), keep.data()), 0);
    EXPECT_EQ(keep, Ints(4, -1));

    const Ints b5 = {3, 6, 9, 12, 15};
    Ints bout(5);
    VektorKastenFilter000 box;
    // Mirrored like the Gauss filter: (6 + 3 + 6) / 3 = 5 and (12 + 15 + 12) / 3 = 13.
    EXPECT_EQ(box.Filterung(1, 5, b5.data(), bout.data()), 1);
    EXPECT_EQ(bout, (Ints{5, 6, 9, 12, 13}));
    EXPECT_THROW(static_cast<void>(box.Filterung(1, 4, b5.data(), bout.data())), int);
    EXPECT_THROW(static_cast<void>(box.Filterung(0, 5, b5.data(), bout.data())), int);

    Ints ac(4, -1);
    const Ints flat = {7, 7, 7, 7};
    VektorAutokorrelation000 auto0;
    // Scaled so that lag 0 is 1000, without subtracting the mean. Each lag is averaged over its
    // own number of products, so the flat series does not decay.
    EXPECT_EQ(0, auto0.Berechnung(4, flat.data(), ac.data()));
    EXPECT_EQ(ac, Ints(4, 1000));
    const Ints alternating = {1, -1, 1, -1};
    EXPECT_EQ(0, auto0.Berechnung(4, alternating.data(), ac.data()));
    EXPECT_EQ(ac, (Ints{1000, -1000, 1000, -1000}));
    EXPECT_EQ(auto0.Berechnung(0, nullptr, nullptr), 0);
}
