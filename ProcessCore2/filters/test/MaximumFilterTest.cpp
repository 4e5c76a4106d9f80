/*
 * Checks the maximum and minimum filters and the cluster merger against results worked out
 * independently or by hand. The filter tests compare the passes with a brute-force window and also
 * drive the sorted list behind them directly. The merger tests paint small images whose cluster
 * depths can be read off, then compare labels, label count and list entries. The code under test
 * gets views into the test's images, so an image has to outlive its view. Refusal tests prefill
 * the output with a marker value to show that nothing was written.
 */
#include "MaximumFilter000.h"
#include "MinimaClusterVereinigung000.h"

#include "TestSupport.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <vector>

namespace {

using testsupport::Image;

// The square window that shrinks symmetrically at every edge, per axis.
Image Reference(const Image& in, int r, bool maximum, bool rowsPass = true, bool columnsPass = true)
{
    Image out(in.rows, in.columns);
    for (int y = 0; y < in.rows; ++y)
        for (int x = 0; x < in.columns; ++x) {
            // The reach is cut on both sides at once, so the window stays centred and its indices
            // stay inside the image. With r = 5 and 41 columns, x = 2 reaches 2 samples each way
            // and covers 0 to 4, and x = 0 sees only itself. A pass that is switched off gets
            // reach 0 on its axis.
            const int hy = columnsPass ? std::min({r, y, in.rows - 1 - y}) : 0;
            const int hx = rowsPass ? std::min({r, x, in.columns - 1 - x}) : 0;
            int v = in.at(y, x);
            for (int i = y - hy; i <= y + hy; ++i)
                for (int j = x - hx; j <= x + hx; ++j)
                    v = maximum ? std::max<int>(v, in.at(i, j)) : std::min<int>(v, in.at(i, j));
            out.at(y, x) = uint16_t(v);
        }
    return out;
}

// Traced with r = 1: column 0 has reach 0 and keeps 5, column 1 sees 5, 1, 1 and gives 5, column 2
// sees ones only, column 3 picks up the 9. The rows are identical, so the vertical pass changes
// nothing.
TEST(MaximumFilter000, EndWindowsHoldOnlyTheEndSample)
{
    Image in(5, 5);
    const uint16_t row[5] = {5, 1, 1, 1, 9};
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            in.at(y, x) = row[x];
    Image out(5, 5);
    CI2Matrix iv = in.view(), ov = out.view();
    ASSERT_EQ(MaximumFilter000{}.MaximumFilterung(1, &iv, &ov), 0);
    const uint16_t want[5] = {5, 5, 1, 9, 9};
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(out.at(y, x), want[x]) << y << "," << x;
}

TEST(MaximumFilter000, AllPassesMatchTheShrinkingWindowOnAnyThreadCount)
{
    // Few grey values, so windows hold many duplicates.
    Image in = testsupport::Noisy(67, 41, 20, 6, 7);
    for (int r : {1, 2, 5}) {
        for (int threads : {1, 4}) {
            omp_set_num_threads(threads);
            CI2Matrix iv = in.view();
            Image mx(in.rows, in.columns), mn(in.rows, in.columns), sp(in.rows, in.columns), ze(in.rows, in.columns);
            CI2Matrix mxv = mx.view(), mnv = mn.view(), spv = sp.view(), zev = ze.view();
            MaximumFilter000 f;
            ASSERT_EQ(f.MaximumFilterung(r, &iv, &mxv), 0);
            ASSERT_EQ(f.MinimumFilterung(r, &iv, &mnv), 0);
            ASSERT_EQ(f.MaximumSpalten(r, &iv, &spv), 0);
            // MaximumZeilen takes its output before its input, the reverse of the three calls
            // above.
            ASSERT_EQ(f.MaximumZeilen(r, &zev, &iv), 0);
            EXPECT_EQ(mx.samples, Reference(in, r, true).samples) << "r " << r << " threads " << threads;
            EXPECT_EQ(mn.samples, Reference(in, r, false).samples) << "r " << r << " threads " << threads;
            EXPECT_EQ(sp.samples, Reference(in, r, true, false, true).samples) << "r " << r;
            EXPECT_EQ(ze.samples, Reference(in, r, true, true, false).samples) << "r " << r;
        }
    }
    // The thread count outlives the test, so the loop's last value of 4 would otherwise stay in
    // force.
    omp_set_num_threads(omp_get_num_procs());
}

TEST(MaximumFilter000, PlateauValuesEnterAndLeaveOneAtATime)
{
    MaximumFilter000 f;
    // The list is set up by hand: room for 8 values covers the 6 insertions, and top is the index
    // of the last value, so -1 means empty.
    f.liste.reset(new uint16_t[8]);
    f.top = -1;
    for (uint16_t v : {3, 3, 1, 3, 5, 3})
        EXPECT_EQ(f.WertEinfuegen(v), 0);
    EXPECT_EQ(std::vector<uint16_t>(f.liste.get(), f.liste.get() + f.top + 1),
              (std::vector<uint16_t>{1, 3, 3, 3, 3, 5}));
    // Removal takes out a single copy, so four 3s become three. An absent value such as 4 is
    // answered with 1 and leaves the list as it is.
    EXPECT_EQ(f.WertEntfernen(3), 0);
    EXPECT_EQ(f.WertEntfernen(4), 1);
    EXPECT_EQ(f.WertEntfernen(5), 0);
    EXPECT_EQ(std::vector<uint16_t>(f.liste.get(), f.liste.get() + f.top + 1), (std::vector<uint16_t>{1, 3, 3, 3}));

    // The same object then runs a whole filter, which must not be disturbed by the list left over
    // from above. On a constant image the maximum equals the input.
    Image flat = testsupport::Flat(9, 9, 700), out(9, 9);
    CI2Matrix iv = flat.view(), ov = out.view();
    EXPECT_EQ(f.MaximumFilterung(2, &iv, &ov), 0);
    EXPECT_EQ(out.samples, flat.samples);
}

// These refusals arrive as a thrown int: 7 when radius and image size do not go together, 8 when
// the output has another size. With r = 1, 4 rows are refused while the 5 x 5 image above is
// accepted; 9 x 9 is refused with r = 4 but accepted with r = 2.
TEST(MaximumFilter000, RefusesBeforeWriting)
{
    struct Case {
        int rows, columns, outRows, outColumns, r, code;
    } cases[] = {
        {4, 10, 4, 10, 1, 7}, {10, 4, 10, 4, 1, 7}, {9, 9, 9, 9, 0, 7},
        {9, 9, 9, 9, 4, 7},   {9, 9, 9, 8, 1, 8},   {9, 9, 8, 9, 1, 8},
    };
    for (const Case& c : cases) {
        Image in = testsupport::Noisy(c.rows, c.columns, 100, 50), out(c.outRows, c.outColumns, 77);
        CI2Matrix iv = in.view(), ov = out.view();
        // No case expects 0, so a run that throws nothing fails the comparison below.
        int code = 0;
        try {
            static_cast<void>(MaximumFilter000{}.MinimumFilterung(c.r, &iv, &ov));  // the refusal is thrown
        } catch (int thrown) {
            code = thrown;
        }
        EXPECT_EQ(code, c.code) << c.rows << "x" << c.columns << " r " << c.r;
        EXPECT_TRUE(std::all_of(out.samples.begin(), out.samples.end(), [](uint16_t v) { return v == 77; }));
    }
}

// Three clusters in columns 0-3, 4-7 and 8-11 of a 12 x 12 image at grey 100,
// with minima 10, 95 and 20: the middle one is 5 deep.
struct DreiCluster {
    Image intensity = testsupport::Flat(12, 12, 100);
    Image labels{12, 12};
    DreiCluster()
    {
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x)
                labels.at(y, x) = uint16_t(1 + x / 4);
        intensity.at(5, 1) = 10;
        intensity.at(6, 5) = 95;
        intensity.at(7, 10) = 20;
    }
};

// count is one more than the highest label, so two remaining clusters give 3. The middle cluster
// touches both others and goes to label 1; the former label 3 then moves down to 2.
TEST(MinimaClusterVereinigung000, ShallowClusterJoinsItsNeighbourAndNumbersCloseUp)
{
    for (int labelCount : {-1, 2}) { // 2 understates the labels in the image
        DreiCluster d;
        Image out(12, 12);
        CI2Matrix iv = d.intensity.view(), lv = d.labels.view(), ov = out.view();
        MinimaClusterVereinigung000 v;
        int count = -5;
        ASSERT_EQ(v.Vereinigung(labelCount, &iv, &lv, &count, &ov), 0);
        EXPECT_EQ(count, 3);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x)
                EXPECT_EQ(out.at(y, x), x < 8 ? 1 : 2) << y << "," << x;
    }
}

// A depth equal to schwelle is kept: the middle cluster is 100 - 95 = 5 deep and survives a
// schwelle of 5.
TEST(MinimaClusterVereinigung000, DeepClustersKeepTheirLabels)
{
    DreiCluster d;
    Image out(12, 12);
    CI2Matrix iv = d.intensity.view(), lv = d.labels.view(), ov = out.view();
    MinimaClusterVereinigung000 v;
    v.schwelle = 5;
    int count = 0;
    ASSERT_EQ(v.Vereinigung(-1, &iv, &lv, &count, &ov), 0);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(out.samples, d.labels.samples);
}

// The depths are 5 and 4, and each cluster has only the other as its neighbour. They must end in
// one common label rather than trade labels.
TEST(MinimaClusterVereinigung000, TwoShallowClustersLinkedToEachOtherBecomeOne)
{
    Image intensity = testsupport::Flat(12, 12, 100), labels(12, 12), out(12, 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            labels.at(y, x) = uint16_t(x < 6 ? 1 : 2);
    intensity.at(5, 3) = 95;
    intensity.at(5, 8) = 96;
    CI2Matrix iv = intensity.view(), lv = labels.view(), ov = out.view();
    int count = 0;
    ASSERT_EQ(MinimaClusterVereinigung000{}.Vereinigung(-1, &iv, &lv, &count, &ov), 0);
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(std::all_of(out.samples.begin(), out.samples.end(), [](uint16_t v) { return v == 1; }));
}

// Here refusals are returned, not thrown. The size codes are bits that combine: 1 for label
// columns, 2 for label rows, 4 for output columns, 8 for output rows. 16 answers a label image of
// the right size in which no cluster was painted.
TEST(MinimaClusterVereinigung000, RefusalsWriteNothing)
{
    struct Case {
        int labelRows, labelColumns, outRows, outColumns, code;
    } cases[] = {{12, 12, 12, 12, 16}, {12, 13, 12, 12, 1}, {11, 12, 12, 12, 2},
                 {12, 12, 12, 11, 4},  {12, 12, 13, 12, 8}, {11, 13, 13, 11, 1 | 2 | 4 | 8}};
    for (const Case& c : cases) {
        Image intensity = testsupport::Flat(12, 12, 100), labels(c.labelRows, c.labelColumns),
              out(c.outRows, c.outColumns, 9);
        CI2Matrix iv = intensity.view(), lv = labels.view(), ov = out.view();
        int count = -5;
        EXPECT_EQ(MinimaClusterVereinigung000{}.Vereinigung(-1, &iv, &lv, &count, &ov), c.code);
        EXPECT_EQ(count, -5);
        EXPECT_TRUE(std::all_of(out.samples.begin(), out.samples.end(), [](uint16_t v) { return v == 9; }));
    }
}

TEST(MinimaClusterVereinigung000, ListGivesOutlineMinimaAndDepths)
{
    DreiCluster d;
    CI2Matrix iv = d.intensity.view(), lv = d.labels.view();
    MinimaClusterVereinigung000 v;
    CPunktWertVektor list;
    ASSERT_EQ(v.MinimaListe(&iv, &lv, &list), 0);
    ASSERT_EQ(list.count, 4);
    // Entry j belongs to label j, and entry 0 stays zero. first and second are the row and column
    // of a pixel on the outline; value is the outline's grey minus the cluster's minimum, 100 - 10
    // = 90 for label 1.
    const int want[4][3] = {{0, 0, 0}, {2, 3, 90}, {2, 4, 5}, {2, 8, 80}};
    for (int j = 0; j < 4; ++j) {
        EXPECT_EQ(list.entries[j].first, want[j][0]) << j;
        EXPECT_EQ(list.entries[j].second, want[j][1]) << j;
        EXPECT_EQ(list.entries[j].value, want[j][2]) << j;
    }
    // With room for 2 entries the list is filled up to that and the run still returns 0.
    EXPECT_EQ(0, list.Init(2, 0, 0, 0));
    ASSERT_EQ(v.MinimaListe(&iv, &lv, &list), 0);
    EXPECT_EQ(list.count, 2);
}

} // namespace
