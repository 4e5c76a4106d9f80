/*
 * The tests run eight variants of an in-place colour smoothing, which pulls near-grey pixels
 * toward grey inside a region, over uniform planes of red, green and blue. The variants take
 * different parameter lists, so a table of lambdas brings them to one call signature, and each
 * test either loops over the table or picks an entry by name. The planes serve as input and output
 * at once, so a test checks a pixel against the colour it was filled with. Return value 0 means
 * the region was processed, 1 that the planes were refused.
 */
#include "CBereich.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <vector>

using testsupport::Image;

namespace {

// Thresholds 200 in every channel, range factor 2: the mean-deviation curve
// ends at 400, the difference-to-green curves at 800, knees at 200.
constexpr int kM = 0x3fff;
constexpr double kT = 200, kK = 0.5, kF = 2.0, kY = 0.5, kC0 = 0.2, kC1 = 1.0;
constexpr int kL = 20000;

// Three uniform planes with the views the kernels write through. A view refers to the samples of
// its plane, so At sees the smoothed values, and v is filled only after e[k] has its final image.
struct Ebenen {
    std::array<Image, 3> e;
    std::array<CI2Matrix, 3> v;

    Ebenen(int rows, int columns, int r, int g, int b)
    {
        const int w[3] = {r, g, b};
        for (int k = 0; k < 3; ++k) {
            e[k] = Image(rows, columns, uint16_t(w[k]));
            v[k] = e[k].view();
        }
    }
    std::array<int, 3> At(int r, int c) const { return {e[0].at(r, c), e[1].at(r, c), e[2].at(r, c)}; }
};

using Kern = std::function<int(const CBereich&, Ebenen&)>;

// A table entry: the name appears in failure messages and serves for lookup, lauf hides the
// variant's own parameter list.
struct Kernel {
    const char* name;
    Kern lauf;
};

// All entries use the same thresholds and curve factors, so one test colour suits the whole table.
// 12009 and 12008 take a single threshold, the others one per channel, and from 12006 down the
// list the sample maximum kM comes first.
const Kernel kKerne[] = {
    {"12009",
     [](const CBereich& b, Ebenen& e) {
         return b.FarbGlaettungBereich12009(kL, kT, kK, kF, kY, kC0, kC1, &e.v[0], &e.v[1], &e.v[2]);
     }},
    {"12008",
     [](const CBereich& b, Ebenen& e) {
         return b.FarbGlaettungBereich12008(kL, kT, kK, kF, kY, kC0, kC1, &e.v[0], &e.v[1], &e.v[2]);
     }},
    {"12007",
     [](const CBereich& b, Ebenen& e) {
         return b.FarbGlaettungBereich12007(kT, kT, kT, kK, kF, kY, kC0, kC1, &e.v[0], &e.v[1], &e.v[2]);
     }},
    {"12006",
     [](const CBereich& b, Ebenen& e) {
         return b.FarbGlaettungBereich12006(kM, kT, kT, kT, kK, kF, kY, kC0, kC1, &e.v[0], &e.v[1], &e.v[2]);
     }},
    {"12005",
     [](const CBereich& b, Ebenen& e) {
         return b.FarbGlaettungBereich12005(kM, kT, kT, kT, kK, kF, kY, kC0, kC1, &e.v[0], &e.v[1], &e.v[2]);
     }},
    {"Standard",
     [](const CBereich& b, Ebenen& e) {
         return b.FarbGlaettungBereichStandard(kM, kT, kT, kT, kK, kF, kY, kC0, kC1, &e.v[0], &e.v[1], &e.v[2]);
     }},
    {"12003",
     [](const CBereich& b, Ebenen& e) {
         return b.FarbGlaettungBereich12003(kM, kT, kT, kT, kK, kF, kY, kC0, kC1, &e.v[0], &e.v[1], &e.v[2]);
     }},
    {"12002",
     [](const CBereich& b, Ebenen& e) {
         return b.FarbGlaettungBereich12002(kM, kT, kT, kT, kK, kF, kY, kC0, kC1, &e.v[0], &e.v[1], &e.v[2]);
     }},
};

// The name must match an entry exactly; any other name yields the first entry.
const Kernel& Kern_(const char* name)
{
    for (const Kernel& k : kKerne)
        if (std::string(k.name) == name)
            return k;
    return kKerne[0];
}

} // namespace

TEST(FarbGlaettungBereich, GreyPixelsUnchangedByEveryKernel)
{
    for (const Kernel& k : kKerne) {
        // 0 and 16383 are the two ends of the sample range, where a rounding error would show as
        // underflow or as a value past the maximum.
        for (int grau : {0, 100, 1000, 16383}) {
            Ebenen e(4, 4, grau, grau, grau);
            EXPECT_EQ(k.lauf(testsupport::Region(0, 0, 3, 3), e), 0) << k.name;
            EXPECT_EQ(e.At(2, 2), (std::array<int, 3>{grau, grau, grau})) << k.name << " " << grau;
        }
    }
}

TEST(FarbGlaettungBereich, NearGreyPixelsMoveTowardGreyWithoutPassingIt)
{
    // No channel on the mean: 12007 leaves a pixel alone when one is.
    for (const Kernel& k : kKerne) {
        // The mean is 303 / 3 = 101, so the deviations are 30, -1 and -29, well below the knee at
        // 200.
        Ebenen e(4, 4, 131, 100, 72);
        ASSERT_EQ(k.lauf(testsupport::Region(0, 0, 3, 3), e), 0);
        const auto p = e.At(1, 1);
        SCOPED_TRACE(testing::Message() << k.name << ": " << p[0] << " " << p[1] << " " << p[2]);
        // The spread between red and blue must shrink from 59, while the order red, green, blue
        // stays: a channel may reach its neighbour but not cross it.
        EXPECT_LT(p[0] - p[2], 131 - 72);
        EXPECT_GE(p[0], p[1]);
        EXPECT_GE(p[1], p[2]);
    }
}

TEST(FarbGlaettungBereich, DeviationAtOrBeyondCurveEndKeepsItsColour)
{
    // Both within the differences to green the test admits (below 800),
    // with the largest deviation from the mean at and beyond the end 400.
    for (const char* name : {"12005", "Standard"}) {
        // Both colours have the mean 1000. The first deviates by exactly 400, the second by 450,
        // and their differences to green are the same 400 and 450, so only the mean-deviation
        // curve can hold them back.
        for (auto farbe : {std::array<int, 3>{1400, 1000, 600}, std::array<int, 3>{1450, 1000, 550}}) {
            Ebenen e(2, 2, farbe[0], farbe[1], farbe[2]);
            ASSERT_EQ(Kern_(name).lauf(testsupport::Region(0, 0, 1, 1), e), 0);
            EXPECT_EQ(e.At(0, 0), farbe) << name << " " << farbe[0];
        }
    }
}

TEST(FarbGlaettungBereich, DifferencesToGreenSeparatelyOrTogether)
{
    // |R - G| = 100 below its end 800, |B - G| = 900 above.
    Ebenen getrennt(2, 2, 1100, 1000, 100), zusammen(2, 2, 1100, 1000, 100);
    // 12002 weighs the two differences separately: red moves toward green while blue, 900 away,
    // stays. 12003 takes them together, so the blue difference also keeps red in place.
    ASSERT_EQ(Kern_("12002").lauf(testsupport::Region(0, 0, 1, 1), getrennt), 0);
    ASSERT_EQ(Kern_("12003").lauf(testsupport::Region(0, 0, 1, 1), zusammen), 0);
    const auto p = getrennt.At(1, 1);
    EXPECT_LT(p[0], 1100);
    EXPECT_GE(p[0], 1000);
    EXPECT_EQ(p[1], 1000);
    EXPECT_EQ(p[2], 100);
    EXPECT_EQ(zusammen.At(1, 1), (std::array<int, 3>{1100, 1000, 100}));
}

TEST(FarbGlaettungBereich, RegionCutToTheImageNotShifted)
{
    Ebenen e(8, 16, 130, 100, 70);
    // The arguments are top, left, bottom, right. Cutting leaves rows 0 to 3 and columns 0 to 10;
    // shifting the region into the image would reach row 4 and column 12 instead.
    ASSERT_EQ(Kern_("Standard").lauf(testsupport::Region(-1, -2, 3, 10), e), 0);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 16; ++c) {
            const bool drin = r <= 3 && c <= 10;
            // Red alone tells whether a pixel was processed: at 130 it lies 30 above the mean of
            // 100, so smoothing has to change it.
            EXPECT_EQ(e.At(r, c)[0] != 130, drin) << r << "," << c;
        }
}

TEST(FarbGlaettungBereich, IndexBeyondTheTableLeavesThePixel)
{
    // Tables of M + 1 = 101 entries, curves that would end at 1000 and 2000:
    // deviations of 300 lie beyond the table.
    Ebenen e(2, 2, 5300, 5000, 4700);
    CBereich b = testsupport::Region(0, 0, 1, 1);
    // The mean is 5000 and red and blue deviate by 300. That is within the curve but past the last
    // table index 100, so the lookup must be skipped rather than read beyond the table.
    EXPECT_EQ(b.FarbGlaettungBereichStandard(100, 1000, 1000, 1000, kK, 1.0, kY, kC0, kC1, &e.v[0], &e.v[1], &e.v[2]),
              0);
    EXPECT_EQ(b.FarbGlaettungBereich12002(100, 1000, 1000, 1000, kK, 1.0, kY, kC0, kC1, &e.v[0], &e.v[1], &e.v[2]),
              0);
    EXPECT_EQ(b.FarbGlaettungBereich12006(100, 3000, 3000, 3000, kK, 3.0, kY, kC0, kC1, &e.v[0], &e.v[1], &e.v[2]),
              0);
    // The three calls ran on the same planes one after the other, so this one comparison covers
    // them all.
    EXPECT_EQ(e.At(1, 1), (std::array<int, 3>{5300, 5000, 4700}));
}

TEST(FarbGlaettungBereich, PlanesOfUnequalSizeRefused)
{
    for (const Kernel& k : kKerne) {
        Ebenen e(4, 4, 130, 100, 70);
        // Only the view is altered, the plane keeps its four rows. The count is put back before
        // the pointer is cleared, so that each refusal has a single cause.
        e.v[2].rows = 3;
        EXPECT_EQ(k.lauf(testsupport::Region(0, 0, 3, 3), e), 1) << k.name;
        e.v[2].rows = 4;
        e.v[1].data = nullptr;
        EXPECT_EQ(k.lauf(testsupport::Region(0, 0, 3, 3), e), 1) << k.name;
        EXPECT_EQ(e.At(1, 1), (std::array<int, 3>{130, 100, 70})) << k.name;
    }
}
