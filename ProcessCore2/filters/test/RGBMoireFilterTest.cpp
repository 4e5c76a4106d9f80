/*
 * Checks a family of filters that detect moire in the green plane and pull red and blue toward it.
 * Szene builds three input planes with a known green pattern, their views and a region covering
 * the whole image, and passes them to a filter in one call. Offen opens a filter's protected
 * parts, so its start position, its size and the colour estimate can be checked without a full
 * run. The remaining tests look at parameters, the step labels left in the time table, and how a
 * run ends on abort or refusal.
 */
#include "RGBMoireFilter000.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using testsupport::Image;

namespace {

// Exposes the walker's geometry and the estimate's planes.
template <class Basis>
struct Offen : Basis {
    using Basis::aus;
    using Basis::ein;
    using Basis::spalten;
    using Basis::startSpalte;
    using Basis::startZeile;
    using Basis::zeilen;
    // Runs only the set-up step. One input and one output stand in for all three planes, which is
    // enough because only the walker's start and size are read afterwards.
    int Geometrie(CBereich_Offset* b, const CI2Matrix* e, CI2Matrix* a)
    {
        // The base depends on a template parameter, and bereich is not among the using
        // declarations above, so it needs this-> to be found.
        this->bereich = b;
        ein[0] = ein[1] = ein[2] = e;
        aus[0] = aus[1] = aus[2] = a;
        return this->Init();
    }
};

// The images own the samples and the matrices only refer to them, so the views are made in the
// constructor body once the images exist. Replacing an image later would need a new view.
struct Szene {
    Image g, r, b, o1, o2, o3;
    CI2Matrix G, R, B, O1, O2, O3;
    CBereich_Offset bereich;
    // Green as a saddle: brighter than its horizontal neighbours and darker
    // than its vertical ones at one colour site, the other way at the other,
    // flat along the diagonals - the structure the filter calls moire.
    Szene(int rows, int cols, int amplitude)
        : g(rows, cols), r(rows, cols, 3000), b(rows, cols, 4000), o1(rows, cols), o2(rows, cols), o3(rows, cols)
    {
        // With amplitude 1000, site (0,0) is 5000 between 4000 left and right and 6000 above and
        // below, and (1,1) is the reverse. Both see 5000 on their diagonals. Amplitude 0 gives a
        // flat plane.
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < cols; ++x)
                g.at(y, x) = uint16_t(5000 + amplitude * (y % 2) - amplitude * (x % 2));
        G = g.view();
        R = r.view();
        B = b.view();
        O1 = o1.view();
        O2 = o2.view();
        O3 = o3.view();
        bereich.top = 0;
        bereich.left = 0;
        bereich.bottom = rows - 1;
        bereich.right = cols - 1;
    }
    int Lauf(RGBMoireFilter000& f) { return f.FilterungRGB(&bereich, &R, &G, &B, &O1, &O2, &O3); }
};

std::vector<std::string> Labels(RGBMoireFilter000& f)
{
    return testsupport::Labels(*f.GetTimeTable());
}

// Progress callback that asks for a stop at its first call by returning a nonzero value.
int abbrechen(int, int, int)
{
    return 1;
}

} // namespace

TEST(RGBMoireFilter, DefaultRampsAndTheParameterRecords)
{
    RGBMoireFilter002 f;
    int w[8] = {};
    f.GetParameter(w);
    EXPECT_EQ(std::vector<int>(w, w + 4), (std::vector<int>{200, 400, 4000, 5000}));
    RGBMoireFilter007 s;
    const int neu[8] = {1, 2, 3, 4, 11, 12, 13, 14};
    s.SetParameter(neu);
    // The first four entries are the ramp shared with the other filters; RGBMoireFilter007 keeps a
    // second record in entries 4 to 7, which must survive the round trip.
    int aus[8] = {};
    s.GetParameter(aus);
    EXPECT_EQ(std::vector<int>(aus + 4, aus + 8), (std::vector<int>{11, 12, 13, 14}));
}

// The phase gives the parity of the start: bit 1 for the row, bit 0 for the column. Top 3, left 5
// and phase 0 allow row 4 and column 6 at the earliest; phase 3 from the origin must start on an
// odd row and column.
TEST(RGBMoireFilter, OddRegionsStartInsideAndStayEven)
{
    Image bild(20, 30), aus(20, 30);
    CI2Matrix e = bild.view(), a = aus.view();
    struct Fall {
        int top, left, bottom, right, phase;
    } faelle[] = {{3, 5, 15, 24, 0}, {0, 0, 19, 29, 3}, {1, 1, 40, 50, 1}};
    for (const Fall& c : faelle) {
        CBereich_Offset b;
        b.top = c.top;
        b.left = c.left;
        b.bottom = c.bottom;
        b.right = c.right;
        b.phase = c.phase;
        b.flag = 1; // outputs sized like the image
        Offen<RGBMoireFilter001> f;
        ASSERT_EQ(f.Geometrie(&b, &e, &a), 0);
        EXPECT_GE(f.startZeile, c.top);
        EXPECT_GE(f.startSpalte, c.left);
        EXPECT_EQ(f.startZeile % 2, (c.phase >> 1) & 1);
        EXPECT_EQ(f.startSpalte % 2, c.phase & 1);
        EXPECT_EQ(f.zeilen % 2, 0);
        EXPECT_EQ(f.spalten % 2, 0);
        // The end is bounded by the region and by the image. The third case asks for bottom 40 and
        // right 50 in a 20 by 30 image and must be cut to it.
        EXPECT_LE(f.startZeile + f.zeilen, std::min(c.bottom + 1, 20));
        EXPECT_LE(f.startSpalte + f.spalten, std::min(c.right + 1, 30));
    }
}

TEST(RGBMoireFilter, FlatPlanesStayAndMoireIsPulledTowardGreen)
{
    std::unique_ptr<RGBMoireFilter000> filter[] = {
        std::make_unique<RGBMoireFilter002>(), std::make_unique<RGBMoireFilter003>(),
        std::make_unique<RGBMoireFilter005>(), std::make_unique<RGBMoireFilter006>(),
        std::make_unique<RGBMoireFilter007>()};
    // The same filter objects are used again in the loop below, so a flat run must not leave state
    // behind that spoils the next one.
    for (auto& f : filter) {
        Szene flach(24, 24, 0);
        ASSERT_EQ(flach.Lauf(*f), 0);
        EXPECT_EQ(flach.o1.samples, flach.r.samples);
        EXPECT_EQ(flach.o2.samples, flach.g.samples);
        EXPECT_EQ(flach.o3.samples, flach.b.samples);
    }
    // Indices 0 to 3 leave out RGBMoireFilter007, which is checked here only on flat planes.
    for (int i = 0; i < 4; ++i) {
        Szene moire(24, 24, 1000);
        ASSERT_EQ(moire.Lauf(*filter[i]), 0);
        EXPECT_NE(moire.o1.samples, moire.r.samples) << i;
        // The border outside the passes keeps the input.
        EXPECT_EQ(moire.o1.at(0, 0), 3000) << i;
    }
}

TEST(RGBMoireFilter, StepLabels)
{
    RGBMoireFilter002 f2;
    Szene s(16, 16, 0);
    s.Lauf(f2);
    EXPECT_EQ(Labels(f2), (std::vector<std::string>{"Start Antimoire", "erstellen der Bildcopy", "Klassifikation",
                                                      "Gruenkorrektur", "Rot-Blau Korrektur"}));
    RGBMoireFilter006 f6;
    s.Lauf(f6);
    const auto l = Labels(f6);
    ASSERT_EQ(l.size(), 5u);
    // Only the start of the label is compared, since text follows the colon. This filter logs the
    // green correction twice, as steps 3 and 4.
    EXPECT_EQ(l[3].rfind("Gruenkorrektur : ", 0), 0u);
    EXPECT_EQ(l[4].rfind("Gruenkorrektur : ", 0), 0u);
    EXPECT_EQ(testsupport::Ids(*f6.GetTimeTable()), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(RGBMoireFilter, ColourEstimateSkipsAZeroGreenNeighbour)
{
    Offen<RGBMoireFilter002> f;
    Image g(1, 3), x(1, 3);
    g.at(0, 0) = 0;   // b = G[N - k]
    g.at(0, 1) = 100; // g
    g.at(0, 2) = 100; // a = G[N + k]
    x.at(0, 2) = 150; // x1
    x.at(0, 0) = 999; // x2, without a ratio
    CI2Matrix gv = g.view();
    // The estimate takes its green values from output plane 1. The view refers to g's samples, so
    // the later changes to g are seen without setting it again.
    f.aus[1] = &gv;
    // Only the right neighbour has a usable ratio: 150 / 100 times the centre's green of 100 gives
    // 150. The 999 on the other side must not enter, nor may its zero green be divided by.
    EXPECT_EQ(f.FarbwertSchaetzen(1, x.samples.data(), 1), 150);
    g.at(0, 2) = 0;
    x.at(0, 0) = 100;
    x.at(0, 2) = 300;
    // With no ratio left, the plain mean is used: (100 + 300) / 2 = 200.
    EXPECT_EQ(f.FarbwertSchaetzen(1, x.samples.data(), 1), 200); // both green zero: the mean
}

TEST(RGBMoireFilter, AbortFreesTheMarksAndThrowsThree)
{
    RGBMoireFilter006 f;
    f.SetzeFortschrittsFunktion(&abbrechen);
    // A remainder near the first pass's divisor makes the first row pair report.
    f.startRest = 3000;
    Szene s(24, 24, 1000);
    // The inner catch checks the value 3 and throws it on, so that the macro can still see that an
    // int was thrown at all.
    EXPECT_THROW(
        {
            try {
                s.Lauf(f);
            } catch (int code) {
                EXPECT_EQ(code, 3);
                throw;
            }
        },
        int);
    // A smaller output is refused before anything is written.
    RGBMoireFilter002 g;
    Szene t(24, 24, 1000);
    Image klein(10, 10, 7);
    CI2Matrix k = klein.view();
    // A size mismatch is answered with the return code 8, unlike an abort, which leaves by
    // exception.
    EXPECT_EQ(g.FilterungRGB(&t.bereich, &t.R, &t.G, &t.B, &k, &k, &k), 8);
    for (uint16_t v : klein.samples)
        EXPECT_EQ(v, 7);
}
