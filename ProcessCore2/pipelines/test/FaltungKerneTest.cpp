/*
 * The tests run two integer convolutions, FaltungNormiert and FaltungMittelwertfrei, on small
 * noisy images and recompute the expected samples directly from the kernel weights. Kernel, input
 * and output are passed as views of Image objects, so results written through a view are read back
 * from the image. Besides the filtered values they pin down the untouched border, the arguments
 * refused with 1, filtering in place and independence from the thread count.
 */
#include "FaltungKerne.h"

#include "TestSupport.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <vector>

using testsupport::Image;

namespace {

// The weights replace the sample vector as a whole, so w must hold rows * cols values, row by row.
// Views are taken only after this exchange.
Image Kern(int rows, int cols, std::vector<uint16_t> w)
{
    Image k(rows, cols);
    k.samples = std::move(w);
    return k;
}

} // namespace

TEST(FaltungKerne, ThreeByThreeOnTenByTenWritesRowsAndColumnsOneToSeven)
{
    const Image in = testsupport::Noisy(10, 10, 3000, 2000, 2);
    Image k = Kern(3, 3, {1, 2, 1, 2, 4, 2, 1, 2, 1});
    Image norm(10, 10, 7), frei(10, 10, 7);
    Image src = in;
    CI2Matrix kv = k.view(), iv = src.view(), nv = norm.view(), fv = frei.view();
    ASSERT_EQ(FaltungNormiert(16383, &kv, &iv, &nv), 0);
    Image k2 = Kern(3, 3, {0, 1, 0, 1, 5, 1, 0, 1, 0});
    CI2Matrix k2v = k2.view();
    ASSERT_EQ(FaltungMittelwertfrei(16383, &k2v, &iv, &fv), 0);
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c) {
            // The filter has image size minus kernel size positions, 10 - 3 = 7 each way, so the
            // centres run from 1 to 7. Row and column 8 would still have all their neighbours but
            // count as border.
            const bool innen = r >= 1 && r <= 7 && c >= 1 && c <= 7;
            if (!innen) {
                EXPECT_EQ(norm.at(r, c), in.at(r, c));
                // Border samples differ between the two: the normalising filter copies the input,
                // the mean-free one writes its zero level, 16383 / 2 = 8191.
                EXPECT_EQ(frei.at(r, c), 16383 / 2);
                continue;
            }
            int s = 0, d = 0;
            for (int i = -1; i <= 1; ++i)
                for (int j = -1; j <= 1; ++j) {
                    s += k.at(i + 1, j + 1) * in.at(r + i, c + j);
                    // Mean 1, so the centre weighs 4 and the corners -1;
                    // the positive weights add up to 4, hence the shift 1.
                    d += (k2.at(i + 1, j + 1) - 1) * in.at(r + i, c + j);
                }
            // The binomial weights add up to 16, and the division truncates.
            EXPECT_EQ(norm.at(r, c), std::min(s / 16, 16383));
            EXPECT_EQ(frei.at(r, c), std::clamp((d >> 1) + 16383 / 2, 0, 16383)) << r << "," << c;
        }
}

TEST(FaltungKerne, RefusalsAndKernelsWithoutPositions)
{
    Image in = testsupport::Noisy(6, 5, 1000, 900, 3), out(6, 5, 9);
    CI2Matrix iv = in.view(), ov = out.view();
    Image binomial = Kern(3, 3, {1, 2, 1, 2, 4, 2, 1, 2, 1}), null = Kern(2, 2, {0, 0, 0, 0}),
          zweiWerte = Kern(1, 2, {1, 2}), zuGross = Kern(7, 1, {1, 1, 1, 1, 1, 1, 1});
    CI2Matrix b = binomial.view(), z = null.view(), zw = zweiWerte.view(), g = zuGross.view();
    // The mean-free filter needs a whole-numbered mean: 16 / 9 and 3 / 2 are refused. The
    // normalising one refuses a weight sum of 0 and a kernel of 7 rows on an image of 6.
    EXPECT_EQ(FaltungMittelwertfrei(16383, &b, &iv, &ov), 1);
    EXPECT_EQ(FaltungMittelwertfrei(16383, &zw, &iv, &ov), 1);
    EXPECT_EQ(FaltungNormiert(16383, &z, &iv, &ov), 1);
    EXPECT_EQ(FaltungNormiert(16383, &g, &iv, &ov), 1);
    Image klein(5, 5);
    CI2Matrix kl = klein.view();
    EXPECT_EQ(FaltungNormiert(16383, &b, &iv, &kl), 1);
    for (uint16_t s : out.samples)
        EXPECT_EQ(s, 9);
    // The weight sum 3 is a valid divisor here, although the same kernel's mean of 1.5 was refused
    // above.
    EXPECT_EQ(FaltungNormiert(16383, &zw, &iv, &ov), 0);

    // A kernel as large as the image has no position.
    Image ganz = Kern(6, 5, std::vector<uint16_t>(30, 3));
    CI2Matrix gv = ganz.view();
    EXPECT_EQ(FaltungNormiert(16383, &gv, &iv, &ov), 0);
    EXPECT_EQ(out.samples, in.samples);
    // All weights equal their mean 3, so the kernel is accepted. With no position to filter, the
    // whole output is the zero level 1001 / 2 = 500.
    EXPECT_EQ(FaltungMittelwertfrei(1001, &gv, &iv, &ov), 0);
    for (uint16_t s : out.samples)
        EXPECT_EQ(s, 500);
}

TEST(FaltungKerne, InPlaceReadsTheUnfilteredInputAndThreadsAgree)
{
    const Image in = testsupport::Noisy(150, 90, 5000, 4000, 5);
    Image k = Kern(3, 5, {1, 2, 3, 2, 1, 2, 3, 9, 3, 2, 1, 2, 3, 2, 1});
    CI2Matrix kv = k.view();
    const int saved = omp_get_max_threads();
    omp_set_num_threads(1);
    Image a = in, outA(150, 90);
    CI2Matrix av = a.view(), oa = outA.view();
    const int einer = FaltungNormiert(16383, &kv, &av, &oa);
    omp_set_num_threads(4);
    Image b = in;
    CI2Matrix bv = b.view();
    // Input and output are the same view. A row overwritten too early would falsify its
    // neighbours' sums, also where two threads meet, and differ from the single-threaded result in
    // a separate image.
    const int vierer = FaltungNormiert(16383, &kv, &bv, &bv);
    // The thread count is restored before the ASSERT lines, since a failing one leaves the test at
    // once.
    omp_set_num_threads(saved);
    ASSERT_EQ(einer, 0);
    ASSERT_EQ(vierer, 0);
    EXPECT_EQ(b.samples, outA.samples);
}
