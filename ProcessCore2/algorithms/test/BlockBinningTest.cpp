/*
 * Checks the kernels that merge blocks of samples into one, as a mean, a sum, a limited sum or a
 * sum with a black offset removed, for 16-bit planes and 24-bit colour. The calls take block
 * height and width, then the start row and column where the kernel has them, then source and
 * target. Targets are prefilled where a refusal or a missing block must leave them alone.
 */
#include "BlockBinning.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using testsupport::Image;

TEST(BlockBinning, MeansAndSumsOfBlocks)
{
    // 2 x 3 block of 1 .. 6: mean 21 / 6 = 3; sum 21.
    Image src(2, 3);
    for (int i = 0; i < 6; ++i)
        src.samples[std::size_t(i)] = uint16_t(i + 1);
    Image dst(1, 1, 0);
    CI2Matrix s = src.view(), t = dst.view();
    EXPECT_EQ(BlockMittel16(2, 3, 0, 0, s, t), 0);
    EXPECT_EQ(dst.at(0, 0), 3);
    EXPECT_EQ(BlockSumme16(2, 3, 0, 0, s, t), 0);
    EXPECT_EQ(dst.at(0, 0), 21);
    // The first argument limits the result: the sum 21 becomes 20.
    EXPECT_EQ(BlockSummeBegrenzt16(20, 2, 3, 0, 0, s, t), 0);
    EXPECT_EQ(dst.at(0, 0), 20);

    // Four blocks fit into this source, but the target has room for one. Its sum of 160000 is
    // limited to 65535 without an error code.
    Image big = testsupport::Flat(4, 4, 40000);
    CI2Matrix b = big.view();
    EXPECT_EQ(BlockSumme16(2, 2, 0, 0, b, t), 0);
    EXPECT_EQ(dst.at(0, 0), 65535);
}

TEST(BlockBinning, StartOffsetAndPartialBlocksLeaveTargetAlone)
{
    // 5 x 7 source, 2 x 2 blocks from (1, 1): blocks at rows 1-2, 3-4 and
    // columns 1-2, 3-4, 5-6 fit; the target's fourth column has none.
    const Image src = testsupport::Positions(5, 7);
    Image dst(3, 4, 9);
    Image copy = src;
    CI2Matrix s = copy.view(), t = dst.view();
    ASSERT_EQ(BlockMittel16(2, 2, 1, 1, s, t), 0);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) {
            if (i < 2 && j < 3) {
                // Upper left source position of the block: the start offset 1 plus two samples per
                // target step.
                const int r = 1 + 2 * i, c = 1 + 2 * j;
                EXPECT_EQ(dst.at(i, j), (src.at(r, c) + src.at(r, c + 1) + src.at(r + 1, c) + src.at(r + 1, c + 1)) / 4);
            } else {
                EXPECT_EQ(dst.at(i, j), 9) << i << "," << j;
            }
        }
}

TEST(BlockBinning, Refusals)
{
    Image src(4, 4, 1), dst(2, 2, 7);
    CI2Matrix s = src.view(), t = dst.view(), none{};
    // A block of one sample, an empty side or a negative start gives -1, and a block larger than
    // the source gives -2. An empty source matrix gives -3.
    struct Case {
        int h, w, y0, x0, code;
    } cases[] = {{1, 1, 0, 0, -1}, {0, 2, 0, 0, -1}, {2, 0, 0, 0, -1}, {2, 2, -1, 0, -1}, {5, 1, 0, 0, -2}, {1, 5, 0, 0, -2}};
    for (const Case& c : cases) {
        EXPECT_EQ(BlockSumme16(c.h, c.w, c.y0, c.x0, s, t), c.code) << c.h << c.w << c.y0 << c.x0;
        EXPECT_EQ(BlockSummeOffset16(c.h, c.w, c.y0, c.x0, 0, s, t), c.code);
    }
    EXPECT_EQ(BlockSummeOffset16(2, 2, 0, 0, 0, none, t), -3);
    for (uint16_t v : dst.samples)
        EXPECT_EQ(v, 7);
}

TEST(BlockBinning, OffsetDeductsPerBlockColumnAndReportsSaturation)
{
    // black 64, h = 2: k = 64, e = 64 - 32 - 0 = 32 per column of the block.
    Image src = testsupport::Flat(2, 4, 100);
    src.at(0, 3) = 10;
    src.at(1, 3) = 10; // column sum 20, not above e: adds nothing
    Image dst(1, 2, 0);
    CI2Matrix s = src.view(), t = dst.view();
    EXPECT_EQ(BlockSummeOffset16(2, 2, 0, 0, 64, s, t), 0);
    // Each column of the block sums to 200 and loses 32, so two columns give 336. In the second
    // block only one column counts, which leaves 168.
    EXPECT_EQ(dst.at(0, 0), 2 * (200 - 32));
    EXPECT_EQ(dst.at(0, 1), 200 - 32);
    EXPECT_EQ(BlockSummeOffsetBegrenzt16(300, 2, 2, 0, 0, 64, s, t), 0);
    EXPECT_EQ(dst.at(0, 0), 300);

    // The block sum of 120000 doesn't fit into 16 bits. The plain form stores 65535 and reports
    // -4, while the form with a limit returns 0, even for a limit above 65535.
    Image hot = testsupport::Flat(2, 4, 30000);
    CI2Matrix hs = hot.view();
    EXPECT_EQ(BlockSummeOffset16(2, 2, 0, 0, 0, hs, t), -4);
    EXPECT_EQ(dst.at(0, 0), 65535);
    EXPECT_EQ(dst.at(0, 1), 65535);
    EXPECT_EQ(BlockSummeOffsetBegrenzt16(70000, 2, 2, 0, 0, 0, hs, t), 0);
}

TEST(BlockBinning, SquareSumsWithBias)
{
    Image nine = testsupport::Flat(3, 3, 1000);
    Image dst(1, 1, 0);
    CI2Matrix s = nine.view(), t = dst.view();
    EXPECT_EQ(BlockSummeQuadratisch16(65535, 3, 3, s, t), 0);
    // The expected value holds eight times 1000, although the block has nine samples. The 7 is
    // added after limiting, so the result may exceed the limit: 5000 + 7.
    EXPECT_EQ(dst.at(0, 0), 8000 + 7);
    EXPECT_EQ(BlockSummeQuadratisch16(5000, 3, 3, s, t), 0);
    EXPECT_EQ(dst.at(0, 0), 5000 + 7);
    // Code 1 stands for a block that isn't square, code 2 for a size that isn't supported, here 5
    // x 5.
    EXPECT_EQ(BlockSummeQuadratisch16(65535, 2, 3, s, t), 1);
    EXPECT_EQ(BlockSummeQuadratisch16(65535, 5, 5, s, t), 2);

    // 5 x 5 in 2 x 2 blocks rounds to 3 x 3: the last row and column sum
    // only what lies inside; a 2 x 2 target takes only its share.
    Image src = testsupport::Flat(5, 5, 10);
    Image full(3, 3, 0), cut(2, 2, 0);
    CI2Matrix a = src.view(), f = full.view(), c = cut.view();
    ASSERT_EQ(BlockSummeQuadratisch16(65535, 2, 2, a, f), 0);
    // Whole blocks give 4 * 10 + 3 = 43, halves at the edge 2 * 10 + 3 = 23 and the single corner
    // sample 10 + 3 = 13. The added 3 doesn't shrink with the block.
    const std::vector<uint16_t> expect = {43, 43, 23, 43, 43, 23, 23, 23, 13};
    EXPECT_EQ(full.samples, expect);
    ASSERT_EQ(BlockSummeQuadratisch16(65535, 2, 2, a, c), 0);
    EXPECT_EQ(cut.samples, std::vector<uint16_t>(4, 43));
}

TEST(BlockBinning, ColourPerChannelAndNoAlpha)
{
    std::vector<uint8_t> px(2 * 2 * 3), out(3, 0);
    for (int p = 0; p < 4; ++p) {
        // The first channel runs 10, 20, 30, 40, with mean 25 and sum 100. The sums of the other
        // two, 400 and 804, are limited to 255.
        px[3 * std::size_t(p)] = uint8_t(10 * (p + 1));
        px[3 * std::size_t(p) + 1] = 100;
        px[3 * std::size_t(p) + 2] = 201;
    }
    C3I1Matrix s, t;
    s.rows = s.columns = 2;
    s.data = px.data();
    t.rows = t.columns = 1;
    t.data = out.data();
    EXPECT_EQ(BlockMittelRGB24(2, 2, 0, 0, s, t), 0);
    EXPECT_EQ(out, (std::vector<uint8_t>{25, 100, 201}));
    EXPECT_EQ(BlockSummeRGB24(2, 2, 0, 0, s, t), 0);
    EXPECT_EQ(out, (std::vector<uint8_t>{100, 255, 255}));
    // A source marked as having alpha is refused, and the target keeps its bytes.
    s.alphaZustand = 2;
    out.assign(3, 1);
    EXPECT_EQ(BlockMittelRGB24(2, 2, 0, 0, s, t), -1);
    EXPECT_EQ(out, (std::vector<uint8_t>(3, 1)));
}
