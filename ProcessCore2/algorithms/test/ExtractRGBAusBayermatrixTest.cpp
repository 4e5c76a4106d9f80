#include "ExtractRGBAusBayermatrix.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using testsupport::Flat;
using testsupport::Image;

namespace {

// Caller-owned target planes, pre-filled so that untouched outputs show.
struct Ziel {
    int rows, cols;
    std::array<std::vector<uint16_t>, 3> p;
    C3I2Matrizen m;
    Ziel(int r, int c, uint16_t fill = 7) : rows(r), cols(c)
    {
        for (auto& plane : p)
            plane.assign(std::size_t(r) * std::size_t(c), fill);
        m.Init(r, c, p[0].data(), p[1].data(), p[2].data());
    }
    uint16_t at(int plane, int r, int c) const { return p[plane][std::size_t(r) * std::size_t(cols) + std::size_t(c)]; }
};

enum Kind { kEinfach, kGruen, kMitGruen, kViertel };
const char* const kNames[] = {"Einfach", "Gruen", "MitGruen", "Viertel"};

int Extract(Kind kind, int phase, const Image& src, const Image& green, Ziel& t)
{
    Image s = src, g = green;
    CI2Matrix vs = s.view(), vg = g.view();
    switch (kind) {
    case kEinfach:
        return ExtractRGBAusBayermatrixEinfach(phase, vs, t.m);
    case kGruen:
        return ExtractRGBAusBayermatrix(phase, vs, vg, t.m);
    case kMitGruen:
        return ExtractRGBAusBayermatrixMitGruen(phase, vs, vg, t.m);
    default:
        return ExtractRGBAusBayermatrixViertel(phase, vs, t.m);
    }
}

} // namespace

TEST(ExtractRGBAusBayermatrix, ConstantColoursComeBackInTheirPlanes)
{
    // A mosaic whose red, two greens and blue are each constant gives those
    // values in every output of every kernel and phase; a flat source is the
    // special case of four equal levels.
    for (int kind = 0; kind < 4; ++kind)
        for (int phase = 0; phase < 4; ++phase)
            for (bool flat : {true, false}) {
                const int R = flat ? 900 : 3000, G = 900, B = flat ? 900 : 200;
                int levels[4];
                levels[phase] = R;
                levels[3 - phase] = B;
                levels[phase ^ 1] = levels[phase ^ 2] = G;
                const Image src = testsupport::Mosaic(8, 12, levels, 0);
                const Image green = flat ? src : Flat(8, 12, uint16_t(G));
                const bool quarter = kind == kViertel;
                Ziel t(quarter ? 2 : 4, quarter ? 3 : 6);
                ASSERT_EQ(Extract(Kind(kind), phase, src, green, t), 0) << kNames[kind];
                for (int r = 0; r < t.rows; ++r)
                    for (int c = 0; c < t.cols; ++c) {
                        ASSERT_EQ(t.at(0, r, c), R) << kNames[kind] << " phase " << phase << " at " << r << "," << c;
                        ASSERT_EQ(t.at(1, r, c), G) << kNames[kind] << " phase " << phase;
                        ASSERT_EQ(t.at(2, r, c), B) << kNames[kind] << " phase " << phase;
                    }
            }
}

TEST(ExtractRGBAusBayermatrix, FullRangeSourcesGiveTheirColoursScaled)
{
    // A source and green image doubled give the colours doubled, up to the
    // rounding of the halvings (a few more steps of it at quarter
    // resolution), with the results above the sample range held
    // at its top instead of wrapping to dark values.
    for (int kind = 0; kind < 4; ++kind)
        for (int phase = 0; phase < 4; ++phase) {
            Image s = testsupport::Noisy(12, 16, 16384, 16383, uint32_t(40 + phase));
            Image g = testsupport::Noisy(12, 16, 16384, 16383, uint32_t(50 + phase));
            Image s2 = s, g2 = g;
            for (uint16_t& v : s2.samples)
                v = uint16_t(2 * v);
            for (uint16_t& v : g2.samples)
                v = uint16_t(2 * v);
            const bool quarter = kind == kViertel;
            Ziel a(quarter ? 3 : 6, quarter ? 4 : 8), b(quarter ? 3 : 6, quarter ? 4 : 8);
            ASSERT_EQ(Extract(Kind(kind), phase, s, g, a), 0);
            ASSERT_EQ(Extract(Kind(kind), phase, s2, g2, b), 0);
            for (int k = 0; k < 3; ++k)
                for (std::size_t i = 0; i < a.p[k].size(); ++i)
                    ASSERT_NEAR(b.p[k][i], std::min(2 * int(a.p[k][i]), 65535), quarter ? 4 : 2)
                        << kNames[kind] << " phase " << phase << " plane " << k << " at " << i;
        }
}

TEST(ExtractRGBAusBayermatrix, QuarterResolutionClipsToTheTarget)
{
    const Image src = testsupport::Noisy(8, 10, 2000, 1000, 3);
    Ziel t(4, 4);
    ASSERT_EQ(Extract(kViertel, 0, src, src, t), 0);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(t.at(1, r, c) != 7, r < 2 && c < 2) << r << " " << c;
    Ziel t5(4, 4);
    ASSERT_EQ(Extract(kViertel, 5, src, src, t5), 0);
    EXPECT_EQ(t5.p, t.p) << "phase 5 acts as 0";

    // One block by hand, phase 0: red at (2, 2), blue at (1, 1), G0 = s(0, 3).
    Image b(4, 4);
    const uint16_t v[16] = {40, 11, 44, 12, 13, 20, 14, 15, 48, 16, 60, 17, 18, 19, 21, 22};
    std::copy(v, v + 16, b.samples.begin());
    Ziel one(1, 1);
    ASSERT_EQ(Extract(kViertel, 0, b, b, one), 0);
    const int nR = (14 + 21 + 16 + 17) >> 2, nB = (11 + 16 + 13 + 14) >> 2, h = nR + nB;
    const int green = (3 * h + 2 * 12) >> 3;
    EXPECT_EQ(one.at(1, 0, 0), green);
    EXPECT_EQ(one.at(0, 0, 0), std::max(0, green + ((60 - h + ((40 + 44 + 48 + 60) >> 2)) >> 1)));
    EXPECT_EQ(one.at(2, 0, 0), std::max(0, green + ((20 - h + ((20 + 15 + 19 + 22) >> 2)) >> 1)));
}

TEST(ExtractRGBAusBayermatrix, HalfResolutionSitesAndEdges)
{
    const Image s = testsupport::Noisy(8, 8, 5000, 3000, 9);
    Ziel t(4, 4);
    ASSERT_EQ(Extract(kEinfach, 0, s, s, t), 0);
    // Phase 0: sites at rows 0, 2, 4, 6 and columns 1, 3, 5, 7.
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(t.at(0, 0, k), s.at(0, 2 * k)) << "the first row copies red from the left";
        EXPECT_EQ(t.at(2, 0, k), s.at(1, 2 * k + 1)) << "and blue from below";
        EXPECT_EQ(t.at(1, 0, k), s.at(0, 2 * k + 1));
    }
    EXPECT_EQ(t.at(0, 1, 3), std::max(0, s.at(2, 7) + s.at(2, 6) - s.at(2, 5))) << "(2, 7): red = s + d(6)";
    EXPECT_EQ(t.at(0, 1, 2), std::max(0, s.at(2, 5) + ((s.at(2, 4) - s.at(2, 3) + s.at(2, 6) - s.at(2, 5)) >> 1)));
    EXPECT_EQ(t.at(0, 1, 0), std::max(0, s.at(2, 1) + ((s.at(2, 0) - s.at(2, 1) + s.at(2, 2) - s.at(2, 1)) >> 1)))
        << "the first red of the row measures against the site";
    EXPECT_EQ(t.at(2, 1, 1), std::max(0, s.at(2, 3) + ((s.at(1, 3) + s.at(3, 3) - 2 * s.at(2, 3)) >> 1)));

    // Phase 2: the last site row is row 7, an edge row with blue from row 6.
    Ziel t2(4, 4);
    ASSERT_EQ(Extract(kEinfach, 2, s, s, t2), 0);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(t2.at(2, 3, k), s.at(6, 2 * k + 1));
    // Phase 1 starts its rows on a site (column 0): red from column 1.
    Ziel t1(4, 4);
    ASSERT_EQ(Extract(kEinfach, 1, s, s, t1), 0);
    EXPECT_EQ(t1.at(0, 1, 0), s.at(2, 1));

    // With a green image: colour differences against it.
    const Image g = testsupport::Noisy(8, 8, 5000, 500, 10);
    Ziel tg(4, 4);
    ASSERT_EQ(Extract(kGruen, 0, s, g, tg), 0);
    auto delta = [&](int y, int x) { return s.at(y, x) - g.at(y, x); };
    EXPECT_EQ(tg.at(1, 1, 1), g.at(2, 3));
    EXPECT_EQ(tg.at(0, 1, 1), std::max(0, g.at(2, 3) + ((delta(2, 2) + delta(2, 4)) >> 1)));
    EXPECT_EQ(tg.at(2, 1, 1), std::max(0, g.at(2, 3) + ((delta(1, 3) + delta(3, 3)) >> 1)));
    EXPECT_EQ(tg.at(2, 0, 1), std::max(0, g.at(0, 3) + delta(1, 3)));
}

TEST(ExtractRGBAusBayermatrix, GreenDisagreementShrinksTheDifferences)
{
    // Green image equal to the source at the sites: t = 0, same as without.
    const Image s = testsupport::Noisy(8, 8, 5000, 3000, 12);
    Image g = testsupport::Noisy(8, 8, 5000, 500, 13);
    for (int y = 0; y < 8; y += 2)
        for (int x = 1; x < 8; x += 2)
            g.at(y, x) = s.at(y, x);
    Ziel a(4, 4), b(4, 4);
    Extract(kGruen, 0, s, g, a);
    Extract(kMitGruen, 0, s, g, b);
    EXPECT_EQ(a.p, b.p);

    // A disagreement larger than every difference leaves red and blue at green.
    Image far = g;
    far.at(2, 3) = uint16_t(s.at(2, 3) + 20000 > 65535 ? s.at(2, 3) - 20000 : s.at(2, 3) + 20000);
    Image s2 = s;
    for (int y = 1; y <= 3; ++y)
        for (int x = 2; x <= 4; ++x)
            if (!(y == 2 && x == 3))
                s2.at(y, x) = uint16_t(far.at(y, x) + 100);
    Ziel c(4, 4);
    Extract(kMitGruen, 0, s2, far, c);
    EXPECT_EQ(c.at(0, 1, 1), far.at(2, 3));
    EXPECT_EQ(c.at(2, 1, 1), far.at(2, 3));
}

TEST(ExtractRGBAusBayermatrix, RefusalsAndOddSources)
{
    const Image s = Flat(8, 8, 100);
    struct Case {
        const char* name;
        Kind kind;
        int phase;
        int greenRows, greenCols, targetRows, targetCols;
    };
    const Case cases[] = {
        {"green of another size", kGruen, 0, 8, 9, 4, 4},
        {"green of another size", kMitGruen, 0, 7, 8, 4, 4},
        {"target too small", kEinfach, 0, 8, 8, 3, 4},
        {"target too narrow", kGruen, 0, 8, 8, 4, 3},
        {"phase 4", kEinfach, 4, 8, 8, 4, 4},
        {"phase -1", kMitGruen, -1, 8, 8, 4, 4},
    };
    for (const Case& c : cases) {
        Ziel t(c.targetRows, c.targetCols);
        const Ziel before = t;
        EXPECT_EQ(Extract(c.kind, c.phase, s, Flat(c.greenRows, c.greenCols, 100), t), -1) << c.name;
        EXPECT_EQ(t.p, before.p) << c.name;
    }
    Ziel tiny(1, 1);
    EXPECT_EQ(Extract(kEinfach, 0, Flat(1, 6, 5), Flat(1, 6, 5), tiny), -1) << "one row";

    // A 7 x 8 source passes the check with a 3 x 4 target but has four site
    // rows for phases 0 and 1: only the three that fit are written (the
    // sanitizers see any write past the planes).
    const Image odd = testsupport::Noisy(7, 8, 3000, 1000, 2);
    for (int kind = 0; kind < 3; ++kind)
        for (int phase = 0; phase < 4; ++phase) {
            Ziel t(3, 4);
            EXPECT_EQ(Extract(Kind(kind), phase, odd, odd, t), 0) << kNames[kind] << " " << phase;
        }
}
