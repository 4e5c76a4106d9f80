/*
 * Checks the kernels that pull one phase of a 2 x 2 mosaic into a half-size plane and write it
 * back, two binomial smoothing filters and an in-place multiplication. The tests fill Image
 * objects, hand the kernels CI2Matrix views onto them and read the result from the same Image
 * afterwards. Targets are often prefilled, so that untouched samples can be told from written
 * ones.
 */
#include "BayerFarbebenen.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using testsupport::Image;
using testsupport::Positions;

TEST(BayerFarbebenen, ExtractTakesHalfSizePlanes)
{
    Image m = Positions(7, 7);
    Image plane(3, 3);
    CI2Matrix vm = m.view(), vp = plane.view();
    ASSERT_EQ(ExtractFarbebeneAusBayermatrix(1, vm, vp), 0);
    // Phase 1 is the site in even rows and odd columns: plane (r, c) comes from mosaic (2r, 2c +
    // 1), so plane (2, 2) holds 4 * 100 + 5 = 405.
    EXPECT_EQ(plane.samples, (std::vector<uint16_t>{1, 3, 5, 201, 203, 205, 401, 403, 405}));
    ASSERT_EQ(ExtractFarbebeneAusBayermatrix(0, vm, vp), 0);
    EXPECT_EQ(plane.at(2, 2), 404) << "row 6 and column 6 stay out";

    // A wider plane keeps its own row stride.
    Image wide(3, 5, 9);
    CI2Matrix vw = wide.view();
    ASSERT_EQ(ExtractFarbebeneAusBayermatrix(3, vm, vw), 0);
    // Phase 3 reads (2r + 1, 2c + 1), here (3, 1). Column 3 of the plane lies beyond the three
    // extracted ones and must keep its fill of 9.
    EXPECT_EQ(wide.at(1, 0), 301);
    EXPECT_EQ(wide.at(1, 3), 9);
}

TEST(BayerFarbebenen, InsertWritesBackTheWholeShareOfEveryPhase)
{
    for (int phase = 0; phase < 4; ++phase) {
        Image m(8, 8, 0);
        Image plane(4, 4);
        // Counting from 1 keeps the plane's samples distinct from the mosaic's 0.
        for (std::size_t i = 0; i < plane.samples.size(); ++i)
            plane.samples[i] = uint16_t(i + 1);
        CI2Matrix vm = m.view(), vp = plane.view();
        ASSERT_EQ(InsertFarbebeneInBayermatrix(phase, vp, vm), 0);
        int written = 0;
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c) {
                const bool site = r % 2 == phase / 2 && c % 2 == phase % 2;
                if (site) {
                    EXPECT_EQ(m.at(r, c), plane.at(r / 2, c / 2)) << phase << " " << r << " " << c;
                    ++written;
                } else {
                    EXPECT_EQ(m.at(r, c), 0);
                }
            }
        EXPECT_EQ(written, 16) << "phase " << phase;
    }

    // A round trip over all four phases restores an odd-sized mosaic exactly.
    Image src = testsupport::Noisy(7, 9, 1000, 500);
    // Half of 7 x 9 is 3 x 4, so the phases cover rows 0 to 5 and columns 0 to 7. Row 6 and column
    // 8 are copied beforehand, which lets the whole images be compared.
    Image out(7, 9, 0);
    // The extraction leaves the last odd row and column of phase 0 out.
    for (int c = 0; c < 9; ++c)
        out.at(6, c) = src.at(6, c);
    for (int r = 0; r < 7; ++r)
        out.at(r, 8) = src.at(r, 8);
    for (int phase = 0; phase < 4; ++phase) {
        Image plane(3, 4);
        CI2Matrix vs = src.view(), vp = plane.view(), vo = out.view();
        ASSERT_EQ(ExtractFarbebeneAusBayermatrix(phase, vs, vp), 0);
        ASSERT_EQ(InsertFarbebeneInBayermatrix(phase, vp, vo), 0);
    }
    EXPECT_EQ(out.samples, src.samples);
}

TEST(BayerFarbebenen, SmallPlanesAndBadPhasesAreRefused)
{
    Image m(8, 8, 5);
    Image small(3, 4, 1);
    CI2Matrix vm = m.view(), vs = small.view();
    // An 8 x 8 mosaic needs 4 x 4 planes; this one is a row short.
    EXPECT_EQ(InsertFarbebeneInBayermatrix(3, vs, vm), -1);
    EXPECT_EQ(ExtractFarbebeneAusBayermatrix(0, vm, vs), -1);
    Image plane(4, 4, 1);
    CI2Matrix vp = plane.view();
    EXPECT_EQ(InsertFarbebeneInBayermatrix(4, vp, vm), -1);
    EXPECT_EQ(ExtractFarbebeneAusBayermatrix(-1, vm, vp), -1);
    EXPECT_EQ(m.samples, std::vector<uint16_t>(64, 5));
    EXPECT_EQ(small.samples, std::vector<uint16_t>(12, 1));
}

TEST(BayerFarbebenen, BinomialKernelsKeepConstantsAndSmoothImpulses)
{
    Image flat(6, 7, 1234), out(6, 7, 0);
    CI2Matrix vf = flat.view(), vo = out.view();
    ASSERT_EQ(GaussFilterSchachbrett(vf, vo), 0);
    EXPECT_EQ(out.samples, flat.samples);
    ASSERT_EQ(GaussFilterSchachbrett1(vf, vo), 0);
    EXPECT_EQ(out.samples, flat.samples);

    Image imp(7, 7, 0);
    imp.at(3, 3) = 256;
    Image o5(7, 7), o3(7, 7);
    CI2Matrix vi = imp.view(), v5 = o5.view(), v3 = o3.view();
    GaussFilterSchachbrett(vi, v5);
    // The 5 x 5 weights are products of 1, 4, 6, 4, 1 and sum to 256, so an impulse of 256 shows
    // the weights themselves: 36 here, 24 one row up.
    EXPECT_EQ(o5.at(3, 3), (36 * 256) >> 8);
    EXPECT_EQ(o5.at(2, 3), (4 * 6 * 256) >> 8);
    EXPECT_EQ(o5.at(1, 3), 0) << "row 1 only reaches rows 0 to 2";
    GaussFilterSchachbrett1(vi, v3);
    EXPECT_EQ(o3.at(3, 3), (4 * 256) >> 4);
    EXPECT_EQ(o3.at(2, 2), 256 >> 4);

    Image other(6, 6);
    CI2Matrix vx = other.view();
    EXPECT_EQ(GaussFilterSchachbrett(vf, vx), 1);
    EXPECT_EQ(GaussFilterSchachbrett1(vf, vx), 1);
}

TEST(BayerFarbebenen, MultiplyTruncatesAndKeepsLowBits)
{
    Image img(1, 4);
    img.samples = {30000, 3, 0, 65535};
    CI2Matrix v = img.view();
    GrauwertMultiplizieren(3.0f, v);
    // 30000 * 3 = 90000 wraps to 90000 - 65536 = 24464; negative products, as in the next call,
    // end at 0.
    EXPECT_EQ(img.samples, (std::vector<uint16_t>{24464, 9, 0, uint16_t((65535 * 3) & 0xffff)}));
    GrauwertMultiplizieren(-0.5f, v);
    EXPECT_EQ(img.samples, (std::vector<uint16_t>{0, 0, 0, 0}));
    img.samples = {10, 11};
    img.columns = 2;
    // The old view still describes four columns, so it has to be taken again.
    v = img.view();
    GrauwertMultiplizieren(0.25f, v);
    EXPECT_EQ(img.samples, (std::vector<uint16_t>{2, 2}));
}
