#include "GaussFilter000.h"

#include "TestSupport.h"
#include "SyntheticFrames.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using testsupport::Image;

// The cascade from its definition: stage k at position p is the truncated
// mean of stage k - 1 at p - 1 and p, over the line mirrored without
// repeating its end samples; the output at t is stage 2n at t + n.
std::vector<int> Cascade(const std::vector<int>& x, int n)
{
    const int L = int(x.size());
    auto m = [L](int i) { return i < 0 ? -i : (i > L - 1 ? 2 * (L - 1) - i : i); };
    // s[p + n] for positions p = -n .. L - 1 + n.
    std::vector<int> s(std::size_t(L + 2 * n));
    for (int p = -n; p < L + n; ++p)
        s[std::size_t(p + n)] = x[std::size_t(m(p))];
    for (int k = 1; k <= 2 * n; ++k)
        for (int p = L + n - 1; p >= -n + k; --p)
            s[std::size_t(p + n)] = (s[std::size_t(p + n - 1)] + s[std::size_t(p + n)]) >> 1;
    std::vector<int> result(static_cast<std::size_t>(L));
    for (int t = 0; t < L; ++t)
        result[std::size_t(t)] = s[std::size_t(t + 2 * n)];
    return result;
}

Image Rows(const Image& in, int n)
{
    Image out(in.rows, in.columns);
    for (int y = 0; y < in.rows; ++y) {
        std::vector<int> line(std::size_t(in.columns));
        for (int x = 0; x < in.columns; ++x)
            line[std::size_t(x)] = in.at(y, x);
        const std::vector<int> f = Cascade(line, n);
        for (int x = 0; x < in.columns; ++x)
            out.at(y, x) = uint16_t(f[std::size_t(x)]);
    }
    return out;
}

Image Columns(const Image& in, int n)
{
    Image out(in.rows, in.columns);
    for (int x = 0; x < in.columns; ++x) {
        std::vector<int> line(std::size_t(in.rows));
        for (int y = 0; y < in.rows; ++y)
            line[std::size_t(y)] = in.at(y, x);
        const std::vector<int> f = Cascade(line, n);
        for (int y = 0; y < in.rows; ++y)
            out.at(y, x) = uint16_t(f[std::size_t(y)]);
    }
    return out;
}

Image RandomImage(int rows, int columns, uint32_t seed, int maxValue = 0x3fff)
{
    Image img(rows, columns);
    img.samples = fixtures::Random(rows, columns, seed, maxValue);
    return img;
}

} // namespace

TEST(GaussFilter, RampRowsFollowTheMirroredKernel)
{
    Image in(5, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            in.at(y, x) = uint16_t(4 * x);
    const std::vector<uint16_t> expected = {2, 4, 8, 12, 14};

    Image both(5, 5), rows(5, 5);
    CI2Matrix iv = in.view(), bv = both.view(), rv = rows.view();
    GaussFilter000 g;
    GaussZeilenFilter000 z;
    ASSERT_EQ(g.Filterung(1, &iv, &bv), 1);
    ASSERT_EQ(z.FilterungZeilen(1, &iv, &rv), 1);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            EXPECT_EQ(both.at(y, x), expected[std::size_t(x)]) << y << "," << x;
            EXPECT_EQ(rows.at(y, x), expected[std::size_t(x)]) << y << "," << x;
        }
}

struct GaussCase {
    int rows;
    int columns;
    int n;
    int maxValue;
};

class GaussEquivalence : public ::testing::TestWithParam<GaussCase> {};

// The two-dimensional pass, the row and column passes and the cursor-driven
// single operations all give the cascade's values.
TEST_P(GaussEquivalence, TwoDimensionalEqualsRowsThenColumnsAndTheDefinition)
{
    const GaussCase c = GetParam();
    Image in = RandomImage(c.rows, c.columns, uint32_t(c.rows * 977 + c.columns * 13 + c.n), c.maxValue);
    const Image rowsRef = Rows(in, c.n);
    const Image bothRef = Columns(rowsRef, c.n);

    Image both(c.rows, c.columns), rows(c.rows, c.columns), rowsCols(c.rows, c.columns);
    CI2Matrix iv = in.view(), bv = both.view(), rv = rows.view(), rcv = rowsCols.view();
    GaussFilter000 g;
    GaussZeilenFilter000 z;
    ASSERT_EQ(g.Filterung(c.n, &iv, &bv), 1);
    ASSERT_EQ(z.FilterungZeilen(c.n, &iv, &rv), 1);
    ASSERT_EQ(z.FilterungSpalten(c.n, &rv, &rcv), 1);
    EXPECT_EQ(rows.samples, rowsRef.samples);
    EXPECT_EQ(rowsCols.samples, bothRef.samples);
    EXPECT_EQ(both.samples, bothRef.samples);

    // A driver of the single operations, row by row and column by column.
    Image driven(c.rows, c.columns, 0xffff), drivenCols(c.rows, c.columns, 0xffff);
    CI2Matrix dv = driven.view(), dcv = drivenCols.view();
    GaussZeilenFilter000 d;
    d.laenge = c.n;
    d.eingabe = &iv;
    d.ausgabe = &dv;
    ASSERT_EQ(d.Init(), 0);
    for (int y = 0; y < c.rows; ++y) {
        d.KaskadeZuruecksetzen();
        d.eingabeCursor = iv.data + std::size_t(y) * std::size_t(c.columns);
        d.zeilenCursor = d.eingabeCursor;
        d.ZeileAnfang();
        d.ZeileMitte();
        d.ZeileRueckwaerts();
    }
    EXPECT_EQ(d.ausgabeCursor, dv.data + dv.Pixels()) << "the output cursor runs on from row to row";
    EXPECT_EQ(driven.samples, rowsRef.samples);

    if (c.n <= c.rows - 2) {
        d.ausgabe = &dcv;
        ASSERT_EQ(d.Init(), 0);
        for (int x = 0; x < c.columns; ++x)
            d.EineSpalte();
        EXPECT_EQ(drivenCols.samples, Columns(in, c.n).samples);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, GaussEquivalence,
                         ::testing::Values(GaussCase{5, 5, 1, 0x3fff}, GaussCase{3, 3, 1, 0x3fff},
                                           GaussCase{17, 23, 2, 0x3fff}, GaussCase{31, 8, 3, 0x3fff},
                                           GaussCase{9, 40, 4, 0x3fff}, GaussCase{64, 61, 5, 0x3fff},
                                           GaussCase{12, 9, 6, 0x3fff}, GaussCase{8, 300, 6, 0x3fff},
                                           GaussCase{20, 20, 3, 0xffff}, GaussCase{700, 5, 1, 0xffff}));

TEST(GaussFilter, ConstantImageStaysConstant)
{
    for (int n = 1; n <= 8; ++n) {
        Image in = testsupport::Flat(20, 21, 12345), out(20, 21);
        CI2Matrix iv = in.view(), ov = out.view();
        GaussFilter000 g;
        ASSERT_EQ(g.Filterung(n, &iv, &ov), 1);
        EXPECT_EQ(out.samples, in.samples) << n;
    }
}

// Refusals write nothing: the output keeps its marker.
TEST(GaussFilter, RefusalsLeaveTheOutputUntouched)
{
    struct Case {
        const char* what;
        int rows, columns, outRows, outColumns, n;
        int gauss, zeilen, spalten;
    };
    const Case cases[] = {
        {"n = columns - 2", 9, 7, 9, 7, 5, 1, 1, 1},
        {"n = columns - 1", 9, 7, 9, 7, 6, -3, -3, -3},
        {"n = 0", 9, 7, 9, 7, 0, -2, -2, -2},
        {"n < 0", 9, 7, 9, 7, -3, -2, -2, -2},
        {"output one row short", 9, 7, 8, 7, 1, -1, -1, -1},
        {"output one column short", 9, 7, 9, 6, 1, -1, -1, -1},
        {"n = rows - 2", 6, 12, 6, 12, 4, 1, 1, 1},
        {"n = rows - 1: no column mirror", 6, 12, 6, 12, 5, -4, 1, -4},
    };
    for (const Case& c : cases) {
        Image in = RandomImage(c.rows, c.columns, 7);
        for (int run = 0; run < 3; ++run) {
            Image out(c.outRows, c.outColumns, 0xabcd);
            CI2Matrix iv = in.view(), ov = out.view();
            GaussFilter000 g;
            GaussZeilenFilter000 z;
            const int expected = run == 0 ? c.gauss : run == 1 ? c.zeilen : c.spalten;
            const int got = run == 0 ? g.Filterung(c.n, &iv, &ov)
                            : run == 1 ? z.FilterungZeilen(c.n, &iv, &ov)
                                       : z.FilterungSpalten(c.n, &iv, &ov);
            EXPECT_EQ(got, expected) << c.what << " run " << run;
            if (expected != 1) {
                for (uint16_t v : out.samples)
                    ASSERT_EQ(v, 0xabcd) << c.what << " run " << run;
            }
        }
    }
    GaussFilter000 g;
    CI2Matrix none{};
    EXPECT_EQ(g.Filterung(1, nullptr, &none), -1);
}
