/*
 * Checks the doubling of images by bilinear means, first on a tiny plane with hand-computed
 * results and then as the last stage of a longer chain. The chain feeds a random mosaic through
 * the checkerboard filter, extracts half-size colour planes with its result and doubles them
 * again. Its outputs are compared between one and four threads.
 */
#include "BildVerdopplung.h"
#include "ExtractRGBAusBayermatrix.h"
#include "SchachbrettKernel.h"

#include "SyntheticFrames.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <omp.h>

#include <vector>

using testsupport::Image;

TEST(PixelVerdopplungBilinear, CellsMeanTheirNeighboursAndEdgesRepeat)
{
    // The lower right value is odd on purpose, so the truncation shows: (100 + 200 + 300 + 501) >>
    // 2 = 275 and (200 + 501) >> 1 = 350.
    Image s(2, 2);
    s.at(0, 0) = 100;
    s.at(0, 1) = 200;
    s.at(1, 0) = 300;
    s.at(1, 1) = 501;
    Image vier(4, 4), paar(4, 4);
    CI2Matrix a = s.view(), v = vier.view(), p = paar.view();
    ASSERT_EQ(PixelVerdopplungBilinear(a, v), 0);
    ASSERT_EQ(PixelVerdopplungBilinear2(a, p), 0);
    const std::vector<uint16_t> erwartet = {100, 150, 200, 200, //
                                            200, 275, 350, 350, //
                                            300, 400, 501, 501, //
                                            300, 400, 501, 501};
    EXPECT_EQ(vier.samples, erwartet);
    // The second form takes the diagonal pair only at the lower right.
    EXPECT_EQ(paar.at(1, 1), (100 + 501) >> 1);

    // A target that isn't exactly twice the source in both directions is refused, and its samples
    // stay as they were.
    Image klein(3, 4, 7);
    CI2Matrix k = klein.view();
    EXPECT_EQ(PixelVerdopplungBilinear(a, k), -1);
    EXPECT_EQ(klein.samples, std::vector<uint16_t>(12, 7));
}

// The half-resolution stages of a development: the checkerboard filter, the
// colour extraction and both doublings must not depend on the thread count.
TEST(HalbeAufloesungKernel, SameResultOnOneAndFourThreads)
{
    const int rows = 410, cols = 306;
    // Runs the whole chain under the given thread count, restores the previous count and returns
    // copies of the buffers to compare.
    auto lauf = [&](int threads) {
        const int vorher = omp_get_max_threads();
        omp_set_num_threads(threads);
        Image mosaik(rows, cols);
        mosaik.samples = fixtures::Random(rows, cols, 9);
        Image gruen(rows, cols);
        CI2Matrix m = mosaik.view(), g = gruen.view();
        SchachbrettFilter00(m, g, 1);
        std::vector<uint16_t> ebene[3];
        C3I2Matrizen halb;
        for (auto& e : ebene)
            e.resize(std::size_t(rows / 2) * std::size_t(cols / 2));
        // halb only points into the three vectors, so they must have their final size before this
        // call.
        halb.Init(rows / 2, cols / 2, ebene[0].data(), ebene[1].data(), ebene[2].data());
        ExtractRGBAusBayermatrix(0, m, g, halb);
        Image doppelt(rows, cols);
        CI2Matrix quelle{rows / 2, cols / 2, ebene[1].data()}, d = doppelt.view();
        PixelVerdopplungBilinear(quelle, d);
        std::vector<uint8_t> rgb(std::size_t(rows) * std::size_t(cols) * 3);
        C3I1Matrix ziel;
        ziel.rows = rows;
        ziel.columns = cols;
        ziel.data = rgb.data();
        BildVerdopplungRGB888(halb, ziel, 6);
        omp_set_num_threads(vorher);
        return std::make_tuple(gruen.samples, ebene[0], ebene[2], doppelt.samples, rgb);
    };
    EXPECT_TRUE(lauf(1) == lauf(4));
}
