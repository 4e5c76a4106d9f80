/*
 * Runs the line-noise compensator on small synthetic frames and checks both the samples it
 * rewrites in place and the offset it adds to. Flat frames make the expected values computable by
 * hand: the lift is eight times the noise argument, so 4.0 gives 32 and 3.0 gives 24. Noisy frames
 * serve where only equality counts, between an untouched and a processed image, between serial and
 * parallel runs, or between repeated runs of one object. Settings such as the execution mode and
 * chunk count are plain members that must be set before the call.
 */
#include "LineNoiseCompensator.h"

#include "SyntheticFrames.h"

#include <gtest/gtest.h>

#include <omp.h>

#include <cstdint>
#include <vector>

namespace {

using Lnc16 = LineNoiseCompensator<unsigned short>;
using Lnc8 = LineNoiseCompensator<unsigned char>;

std::vector<uint16_t> Flat(int rows, int columns, uint16_t v)
{
    return std::vector<uint16_t>(std::size_t(rows) * columns, v);
}

// Each row lists the width, the number of column blocks, the width of a regular block and the
// width of the last one, which takes what is left: 400 columns give two blocks of 134 and a last
// one of 400 - 2 * 134 = 132.
TEST(LineNoiseCompensator, ColumnBlocksFollowTheTargetWidth)
{
    struct Fall {
        uint32_t width, blocks, blockWidth, last;
    } faelle[] = {{2, 1, 2, 2}, {162, 1, 162, 162}, {400, 3, 134, 132}, {320, 2, 160, 160}};
    for (const Fall& f : faelle) {
        Lnc16 lnc;
        std::vector<uint16_t> img = Flat(20, int(f.width), 500);
        int offset = 0;
        lnc.executionMode = 3; // settings only
        ASSERT_EQ(lnc.Compensate(img.data(), f.width, 20, &offset, 14, 1, 1.0), 0);
        EXPECT_EQ(lnc.blockCount, f.blocks) << f.width;
        EXPECT_EQ(lnc.blockWidth, f.blockWidth) << f.width;
        EXPECT_EQ(f.width - lnc.blockWidth * (lnc.blockCount - 1), f.last) << f.width;
    }
}

TEST(LineNoiseCompensator, BadArgumentsAreRefusedBeforeAnythingIsStored)
{
    // The codes also fix the order of the checks. A null image answers -3 even with a bad width
    // and height, and 39 x 39 answers -2 although its width is odd too, so the height is tested
    // before the width. Zero and odd sizes are refused alike.
    struct Fall {
        bool samples;
        uint32_t w, h;
        int code;
    } faelle[] = {{true, 0, 40, -1}, {true, 41, 40, -1}, {true, 40, 0, -2}, {true, 40, 39, -2},
                  {true, 39, 39, -2}, {false, 40, 40, -3},  {false, 3, 0, -3}};
    for (const Fall& f : faelle) {
        Lnc16 lnc;
        std::vector<uint16_t> img = Flat(41, 41, 7);
        int offset = 5;
        EXPECT_EQ(lnc.Compensate(f.samples ? img.data() : nullptr, f.w, f.h, &offset, 14, 1, 2.0), f.code);
        EXPECT_EQ(offset, 5);
        // 2 is the width of a fresh object and no case passes it, so a refused call that had
        // stored its width would show here.
        EXPECT_EQ(lnc.width, 2u);
    }
}

// Rows 2k - 1 and 2k share one correction; a raised row 2k is pulled back
// together with its partner while the rest of the image only gets the lift.
TEST(LineNoiseCompensator, RaisedRowIsLoweredWithItsPartnerAndAllGetTheLift)
{
    // Row 140 is 2k for k = 70, so its partner is row 139. The lift is 8 * 4.0 = 32.
    const int rows = 400, cols = 320, raised = 140;
    std::vector<uint16_t> img = Flat(rows, cols, 1000);
    for (int c = 0; c < cols; ++c)
        img[std::size_t(raised) * cols + c] = 1020;
    const std::vector<uint16_t> before = img;
    Lnc16 lnc;
    int offset = 3;
    ASSERT_EQ(lnc.Compensate(img.data(), cols, rows, &offset, 14, 1, 4.0), 0);
    EXPECT_EQ(offset, 3 + 32);
    auto shift = [&](int r, int c) { return int(img[std::size_t(r) * cols + c]) - int(before[std::size_t(r) * cols + c]); };
    for (int c = 0; c < cols; ++c) {
        EXPECT_NEAR(shift(raised, c), shift(raised - 1, c), 1);
        // The pair must end at least 5 below the plain lift, which shows that the raised level was
        // taken back and not just shifted along.
        EXPECT_LT(shift(raised, c), 32 - 5);
        // Rows 0 and 399 have partners -1 and 400 outside the frame, so each stands alone and must
        // still get the full lift.
        EXPECT_NEAR(shift(0, c), 32, 1);
        EXPECT_NEAR(shift(rows - 1, c), 32, 1);
        EXPECT_NEAR(shift(raised + 100, c), 32, 1);
    }
}

TEST(LineNoiseCompensator, CasesThatLeaveImageAndOffsetAlone)
{
    const std::vector<uint16_t> noisy = fixtures::Noisy(40, 64, 1000, 30, 7, 0x3fff);
    struct Fall {
        const char* name;
        int rows, mode, apply;
        double noise;
    } faelle[] = {
        {"noise 0", 40, 1, 1, 0.0},       {"measure only", 40, 1, 0, 3.0}, {"execution mode 3", 40, 3, 1, 3.0},
        {"parallel noise 0", 40, 2, 1, 0.0}, {"under 20 rows", 18, 1, 1, 3.0},
    };
    // All of these answer 0: doing nothing is a valid outcome here, not an error. The 18-row case
    // uses the first 18 rows of the shared noisy frame.
    for (const Fall& f : faelle) {
        std::vector<uint16_t> img(noisy.begin(), noisy.begin() + std::ptrdiff_t(f.rows) * 64);
        const std::vector<uint16_t> before = img;
        Lnc16 lnc;
        lnc.executionMode = f.mode;
        int offset = 11;
        EXPECT_EQ(lnc.Compensate(img.data(), 64, uint32_t(f.rows), &offset, 14, f.apply, f.noise), 0) << f.name;
        EXPECT_EQ(img, before) << f.name;
        EXPECT_EQ(offset, 11) << f.name;
    }
}

TEST(LineNoiseCompensator, SamplesAreClampedToTheBitDepth)
{
    // A lift of 16 on 8-bit samples of 250 saturates them; a negative lift
    // of 8 takes samples of 3 to 0 and samples of 100 to 92.
    std::vector<uint8_t> hell(40 * 40, 250);
    Lnc8 a;
    int offset = 0;
    ASSERT_EQ(a.Compensate(hell.data(), 40, 40, &offset, 8, 1, 2.0), 0);
    for (uint8_t v : hell)
        ASSERT_EQ(v, 255);
    std::vector<uint16_t> dunkel = Flat(40, 40, 3);
    for (int c = 0; c < 40; c += 2)
        dunkel[c] = 100;
    Lnc16 b;
    offset = 0;
    ASSERT_EQ(b.Compensate(dunkel.data(), 40, 40, &offset, 12, 1, -1.0), 0);
    // The offset ends at -7 while the samples go down by 8, so a negative lift is not mirrored
    // exactly in the offset.
    EXPECT_EQ(offset, -7);
    for (int c = 0; c < 40; ++c)
        EXPECT_EQ(dunkel[c], c % 2 == 0 ? 92 : 0);
    EXPECT_EQ(dunkel[40 * 40 - 1], 0);
}

// Takes the image by value, so each run starts from the same samples and the caller's copy stays
// usable for comparison. The bit depth is the full width of T, 8 or 16, and the thread count is
// set back to the processor count afterwards.
template <class T>
std::vector<T> Lauf(std::vector<T> img, int mode, int chunks, int threads, int cols, int rows)
{
    LineNoiseCompensator<T> lnc;
    lnc.executionMode = mode;
    lnc.chunkCount = chunks;
    int offset = 0;
    omp_set_num_threads(threads);
    const int code = lnc.Compensate(img.data(), uint32_t(cols), uint32_t(rows), &offset, 8 * sizeof(T), 1, 3.0);
    omp_set_num_threads(omp_get_num_procs());
    EXPECT_EQ(code, 0);
    EXPECT_EQ(offset, 24);
    return img;
}

TEST(LineNoiseCompensator, SerialAndParallelRunsGiveTheSameImage)
{
    // 130 rows split into whole pieces of work; 134 leave a short last piece
    // in the measuring pass and two row pairs short of a full group in the
    // correcting pass.
    for (const int rows : {130, 134}) {
        const int cols = 500;
        std::vector<uint16_t> img = fixtures::Noisy(rows, cols, 2000, 40, 3, 0xffff);
        // Row-pair level noise on top of the sample noise.
        uint32_t s = 99;
        for (int r = 0; r < rows; ++r) {
            // Remainders 0 .. 20 become -10 .. 10, one draw for a whole row.
            const int d = int(fixtures::Next(s) % 21) - 10;
            for (int c = 0; c < cols; ++c)
                img[std::size_t(r) * cols + c] = uint16_t(img[std::size_t(r) * cols + c] + d);
        }
        const std::vector<uint16_t> serial = Lauf(img, 1, 1, 1, cols, rows);
        // Without this, the comparisons below would also pass if neither mode touched the image.
        EXPECT_NE(serial, img);
        // 200 asks for more chunks than there are rows. One thread and four then separate errors
        // of the splitting from errors of concurrent execution.
        for (int chunks : {1, 3, 8, 200}) {
            EXPECT_EQ(Lauf(img, 2, chunks, 1, cols, rows), serial) << rows << " rows, " << chunks << " chunks";
            EXPECT_EQ(Lauf(img, 2, chunks, 4, cols, rows), serial) << rows << " rows, " << chunks << " chunks";
        }
        std::vector<uint8_t> img8(img.size());
        // Shifting by four brings the level of 2000 to 125, in the middle of the 8-bit range, so
        // the lift of 24 does not saturate it.
        for (std::size_t i = 0; i < img.size(); ++i)
            img8[i] = uint8_t(img[i] >> 4);
        EXPECT_EQ(Lauf(img8, 2, 8, 4, cols, rows), Lauf(img8, 1, 1, 1, cols, rows)) << rows << " rows";
    }
}

TEST(LineNoiseCompensator, RerunOnTheSameSizeGivesTheSameResult)
{
    std::vector<uint16_t> img = fixtures::Noisy(60, 200, 3000, 50, 5, 0x3fff);
    std::vector<uint16_t> a = img, b = img;
    Lnc16 lnc;
    lnc.executionMode = 2;
    lnc.chunkCount = 4;
    int offset = 0;
    ASSERT_EQ(lnc.Compensate(a.data(), 200, 60, &offset, 14, 1, 2.0), 0);
    // A smaller frame in between makes the object change its size twice. Anything left over from
    // it would make b differ from a. The offset keeps growing over the three calls and must not
    // influence the samples.
    std::vector<uint16_t> other = fixtures::Noisy(40, 100, 3000, 50, 6, 0x3fff);
    ASSERT_EQ(lnc.Compensate(other.data(), 100, 40, &offset, 14, 1, 2.0), 0);
    ASSERT_EQ(lnc.Compensate(b.data(), 200, 60, &offset, 14, 1, 2.0), 0);
    EXPECT_EQ(a, b);
}

} // namespace
