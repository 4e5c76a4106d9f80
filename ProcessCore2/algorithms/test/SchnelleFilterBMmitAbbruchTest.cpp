/*
 * Runs the box, binomial and trimmed-mean filters on small images whose results can be worked out
 * by hand or by a slow reference. Each test hands an AblaufUeberwachung to the filter and passes
 * CI2Matrix views of Image objects, so the filter writes straight into the samples that the test
 * then reads. Filters return 0 or a negative code, while an abort arrives as a thrown int. Column
 * filters treat even and odd rows as two separate sequences, hence the inputs filled in steps of
 * two rows.
 */
#include "SchnelleFilterBMmitAbbruch.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using testsupport::Image;

TEST(SchnelleFilterBM, ConstantImagesComeBackUnchanged)
{
    AblaufUeberwachung monitor;
    SchnelleFilterBMmitAbbruch f(&monitor);
    Image flat = testsupport::Flat(40, 24, 777);
    CI2Matrix in = flat.view();
    using Op = int (SchnelleFilterBMmitAbbruch::*)(int, const CI2Matrix*, CI2Matrix*);
    const struct {
        const char* name;
        Op op;
        int len;
    } ops[] = {
        {"binomial", &SchnelleFilterBMmitAbbruch::BinomialFilter, 2},
        {"binomial columns", &SchnelleFilterBMmitAbbruch::BinomialFilterSpalten, 3},
        {"box", &SchnelleFilterBMmitAbbruch::KastenFilter, 2},
        {"box columns", &SchnelleFilterBMmitAbbruch::KastenFilterSpalten, 5},
        {"trimmed", &SchnelleFilterBMmitAbbruch::GestutzterMittelwertSpalten, 2},
        {"trimmed len 1", &SchnelleFilterBMmitAbbruch::GestutzterMittelwertSpalten, 1},
    };
    for (const auto& o : ops) {
        // Starts at 1 rather than 777, so a sample the filter leaves unwritten shows up as a
        // mismatch.
        Image out(40, 24, 1);
        CI2Matrix ov = out.view();
        ASSERT_EQ((f.*o.op)(o.len, &in, &ov), 0) << o.name;
        EXPECT_EQ(out.samples, flat.samples) << o.name;
    }
}

TEST(SchnelleFilterBM, ColumnBoxMirrorsAtTheTopAndRepeatsTheLastSample)
{
    AblaufUeberwachung monitor;
    SchnelleFilterBMmitAbbruch f(&monitor);
    // Odd rows keep the fill of 5000 while the loop gives the even rows 0, 10, ..., 90, so mixing
    // the two would visibly lift the small averages.
    Image img(20, 2, 5000), out(20, 2);
    for (int k = 0; k < 10; ++k)
        img.at(2 * k, 0) = uint16_t(10 * k);
    CI2Matrix i = img.view(), o = out.view();
    ASSERT_EQ(f.KastenFilterSpalten(1, &i, &o), 0);
    std::vector<int> even;
    for (int k = 0; k < 10; ++k)
        even.push_back(out.at(2 * k, 0));
    // With length 1 the top window mirrors around sample 0 without repeating it: (10 + 0 + 10) / 3
    // = 6. The bottom window repeats the last sample: (80 + 90 + 90) / 3 = 86. Both divisions
    // truncate.
    EXPECT_EQ(even, (std::vector<int>{6, 10, 20, 30, 40, 50, 60, 70, 80, 86}));
    EXPECT_EQ(out.at(1, 0), 5000) << "odd rows form their own sequence";

    // 55 and 56 rows sit on either side of the minimum height for length 10. The fill of 3 must
    // survive the rejected call, so the height check has to come before any write.
    Image rows55(55, 4), rows56(56, 4), out55(55, 4, 3), out56(56, 4);
    CI2Matrix a = rows55.view(), b = out55.view(), c = rows56.view(), d = out56.view();
    EXPECT_EQ(f.KastenFilterSpalten(10, &a, &b), -4);
    EXPECT_EQ(out55.samples, std::vector<uint16_t>(55 * 4, 3));
    EXPECT_EQ(f.KastenFilterSpalten(10, &c, &d), 0);
}

TEST(SchnelleFilterBM, TrimmedMeanDropsTheExtremesOfEachWindow)
{
    AblaufUeberwachung monitor;
    SchnelleFilterBMmitAbbruch f(&monitor);
    // One same-colour column (even rows) of 12 samples with an outlier in the
    // middle; odd rows hold a constant.
    Image img(24, 1, 50), out(24, 1);
    const int xs[12] = {100, 104, 96, 100, 5000, 100, 104, 96, 100, 100, 100, 100};
    for (int k = 0; k < 12; ++k)
        img.at(2 * k, 0) = uint16_t(xs[k]);
    CI2Matrix i = img.view(), o = out.view();
    ASSERT_EQ(f.GestutzterMittelwertSpalten(2, &i, &o), 0);
    // Steady state, output 4: window 96 100 5000 100 104 minus 96 and 5000.
    EXPECT_EQ(out.at(8, 0), (100 + 100 + 104) / 3);
    // Output 0: window 96 104 100 104 96 (mirrored); 96 and 104 occur twice
    // and leave twice: 100 / 1.
    EXPECT_EQ(out.at(0, 0), 100);
    EXPECT_EQ(out.at(1, 0), 50);

    Image box(24, 1);
    CI2Matrix bv = box.view();
    ASSERT_EQ(f.KastenFilterSpalten(2, &i, &bv), 0);
    EXPECT_EQ(box.at(8, 0), (96 + 100 + 5000 + 100 + 104) / 5) << "the plain mean keeps the outlier";
}

TEST(SchnelleFilterBM, ArgumentsAreCheckedAfterTheDivisorIsSet)
{
    AblaufUeberwachung monitor;
    SchnelleFilterBMmitAbbruch f(&monitor);
    Image a(24, 24, 9), b(24, 24, 4), narrow(24, 22);
    CI2Matrix av = a.view(), bv = b.view(), nv = narrow.view();
    // All the filter calls run while this array is initialised, in the order written; the loop
    // below only compares stored codes. -1 means differing sizes, -2 a length out of range, -3 too
    // few columns and -4 too few rows.
    const struct {
        const char* what;
        int result;
        int expected;
    } cases[] = {
        {"binomial len 1001", f.BinomialFilter(1001, &av, &bv), -2},
        {"box columns len 0", f.KastenFilterSpalten(0, &av, &bv), -2},
        {"binomial sizes", f.BinomialFilter(1, &av, &nv), -1},
        {"box width", f.KastenFilter(23, &av, &bv), -3},
        {"box 4 len + 2 over the width", f.KastenFilter(6, &av, &bv), -3},
        {"binomial row shorter than its window", f.BinomialFilter(6, &av, &bv), -3},
        {"trimmed too high", f.GestutzterMittelwertSpalten(3, &av, &bv), -4},
        {"binomial columns too high", f.BinomialFilterSpalten(6, &av, &bv), -4},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.result, c.expected) << c.what;
    }
    EXPECT_EQ(b.samples, std::vector<uint16_t>(24 * 24, 4));
    // These rejected calls are repeated because the monitor holds the divisor of the latest call
    // only. Even a length that returns -2 replaces it.
    EXPECT_EQ(f.BinomialFilter(1001, &av, &bv), -2);
    EXPECT_EQ(monitor.teiler, 10000);
    EXPECT_EQ(f.KastenFilterSpalten(0, &av, &bv), -2);
    EXPECT_EQ(monitor.teiler, 20000);

    // The counts match pixels over divisor, truncated: 2048 * 2048 = 4194304, which gives 419 with
    // 10000 and 209 with 20000.
    EXPECT_EQ(f.SchritteBinomial(0, 2048, 2048), 419);
    EXPECT_EQ(f.SchritteKasten(0, 2048, 2048), 209);
}

TEST(SchnelleFilterBM, AbortStopsAfterTheReportedColumns)
{
    AblaufUeberwachung monitor;
    monitor.meldeIntervall = 1;
    testsupport::ProgressRecorder rec;
    rec.abortAt = 2;
    rec.Attach(monitor, 42);
    SchnelleFilterBMmitAbbruch f(&monitor, 10000, 40);
    // 40 rows: every column is one progress position.
    Image img = testsupport::Ramp(40, 6, 100, 10, 0), out(40, 6, 1);
    CI2Matrix i = img.view(), o = out.view();
    try {
        EXPECT_EQ(0, f.KastenFilterSpalten(2, &i, &o));
        FAIL() << "no abort";
    } catch (int code) {
        EXPECT_EQ(code, 42);
    }
    ASSERT_EQ(rec.calls.size(), 2u);
    for (int r = 0; r < 40; ++r) {
        EXPECT_NE(out.at(r, 1), 1) << "second column finished before its report";
        EXPECT_EQ(out.at(r, 2), 1) << "third column never started";
    }

    // The trimmed mean filters columns in blocks but writes and reports
    // them one by one.
    rec.calls.clear();
    // The same filter object runs again after an abort, so the exception must leave it usable.
    // Clearing the calls first makes the count of 2 belong to this run.
    Image trimmed(40, 6, 1);
    CI2Matrix tv = trimmed.view();
    try {
        EXPECT_EQ(0, f.GestutzterMittelwertSpalten(2, &i, &tv));
        FAIL() << "no abort";
    } catch (int code) {
        EXPECT_EQ(code, 42);
    }
    ASSERT_EQ(rec.calls.size(), 2u);
    for (int r = 0; r < 40; ++r) {
        EXPECT_NE(trimmed.at(r, 1), 1) << "second column finished before its report";
        EXPECT_EQ(trimmed.at(r, 2), 1) << "third column never started";
    }

    // The box filter's temporary plane goes with the abort (the sanitizer
    // would report it otherwise).
    rec.calls.clear();
    // Twelve columns are needed: with length 2 the box filter rejects rows shorter than 4 * 2 + 2
    // = 10, so the six-column image would return -3 without an abort.
    Image wide = testsupport::Ramp(40, 12, 100, 10, 1), wideOut(40, 12);
    CI2Matrix wi = wide.view(), wo = wideOut.view();
    try {
        EXPECT_EQ(0, f.KastenFilter(2, &wi, &wo));
        FAIL() << "no abort";
    } catch (int code) {
        EXPECT_EQ(code, 42);
    }
}

TEST(SchnelleFilterBM, TrimmedMeanMatchesAWindowSortedSampleBySample)
{
    // Widths around the filter's column blocks, odd and even heights.
    AblaufUeberwachung monitor;
    SchnelleFilterBMmitAbbruch f(&monitor);
    const struct {
        int rows, cols, len;
    } cases[] = {{40, 1, 2}, {41, 33, 1}, {44, 70, 3}, {57, 64, 5}};
    for (const auto& c : cases) {
        Image img = testsupport::Noisy(c.rows, c.cols, 1000, 300, uint32_t(c.cols));
        testsupport::Plant(img, {{3, 0, 60000}, {c.rows - 2, c.cols - 1, 2}});
        Image out(c.rows, c.cols, 7);
        CI2Matrix iv = img.view(), ov = out.view();
        ASSERT_EQ(f.GestutzterMittelwertSpalten(c.len, &iv, &ov), 0);
        for (int col = 0; col < c.cols; ++col) {
            for (int phase = 0; phase < 2; ++phase) {
                // An odd height gives the even rows one sample more: 41 rows make 21 samples for
                // phase 0 and 20 for phase 1.
                const int n = (c.rows + 1 - phase) / 2;
                auto y = [&](int k) {
                    // The two ends differ: -1 maps to 1, but n maps to n - 1, so the last sample
                    // is repeated and the first is not.
                    k = k < 0 ? -k : (k >= n ? 2 * n - 1 - k : k);
                    return int(img.at(2 * k + phase, col));
                };
                for (int j = 0; j < n; ++j) {
                    std::vector<int> w;
                    for (int k = j - c.len; k <= j + c.len; ++k)
                        w.push_back(y(k));
                    std::sort(w.begin(), w.end());
                    int sum = 0;
                    for (int v : w)
                        sum += v;
                    const int lo = w.front(), hi = w.back();
                    int taken = lo + hi, divisor = 2 * c.len - 1;
                    // Near the ends an extreme that the mirror repeats leaves twice.
                    if (j <= c.len || j >= n - c.len) {
                        // In the sorted window an equal neighbour means the extreme occurs at
                        // least twice. One extra copy is dropped; a third would stay in the mean.
                        if (w[1] == lo)
                            taken += lo, --divisor;
                        if (w[w.size() - 2] == hi)
                            taken += hi, --divisor;
                    }
                    // If trimming leaves nothing, the plain mean of the window is expected. With
                    // length 1 and a top window of 5, 9, 5 the divisor falls from 1 to 0, and the
                    // result is 19 / 3 = 6.
                    const int want = divisor >= 1 ? (sum - taken) / divisor : sum / int(w.size());
                    ASSERT_EQ(out.at(2 * j + phase, col), want)
                        << c.rows << "x" << c.cols << " column " << col << " row " << 2 * j + phase;
                }
            }
        }
    }
}
