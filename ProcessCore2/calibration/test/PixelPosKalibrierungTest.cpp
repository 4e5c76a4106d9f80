/*
 * Checks how target grid points get positions from a measured grid that pairs positions with
 * pixels. The tests fill arrays of GitterPunkt row by row, shift the pixels of some target points,
 * call Berechne with both arrays and read the new positions from the target. Four variants are
 * made through one factory, so shared rules run in a loop over all of them, while rules of single
 * variants have their own tests. One test skips Berechne and calls the closing rounding step
 * alone, after setting the fields it needs.
 */
#include "PixelPosKalibrierung.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// A slightly sheared, scaled grid: pixel = [[2, 0.1], [0.1, 2]] x position.
std::vector<GitterPunkt> Gitter(int cols, int rows)
{
    std::vector<GitterPunkt> g(std::size_t(cols * rows));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            // Points are stored row by row, so the column runs fastest. Positions are multiples of
            // 10, which lets them pass the rounding to whole numbers unchanged.
            GitterPunkt& p = g[std::size_t(r * cols + c)];
            p.PosX = 10.0 * c;
            p.PosY = 10.0 * r;
            p.PixelX = 2 * p.PosX + 0.1 * p.PosY;
            p.PixelY = 0.1 * p.PosX + 2 * p.PosY;
        }
    return g;
}

// The limits of -1000 and 1000 lie far outside the test grids, so clamping does not hide a wrong
// result. Any number other than 1, 2 or 3 gives the base variant.
std::unique_ptr<PixelPosKalibrierung000> Variante(int v)
{
    switch (v) {
    case 1:
        return std::make_unique<PixelPosKalibrierung001>(-1000, 1000, -1000, 1000);
    case 2:
        return std::make_unique<PixelPosKalibrierung002>(-1000, 1000, -1000, 1000);
    case 3:
        return std::make_unique<PixelPosKalibrierung003>(-1000, 1000, -1000, 1000);
    default:
        return std::make_unique<PixelPosKalibrierung000>(-1000, 1000, -1000, 1000);
    }
}

} // namespace

TEST(PixelPosKalibrierung, TargetEqualToMeasuredKeepsMeasuredPositionsInEveryVariant)
{
    for (int v = 0; v < 4; ++v) {
        auto m = Gitter(3, 3);
        auto t = m;
        for (auto& p : t)
            p.PosX = p.PosY = -77; // every position must be rewritten
        // The first point gets its measured position back beforehand, so the comparison below
        // proves rewriting for the other eight points, not for this one.
        t[0] = m[0];
        EXPECT_EQ(Variante(v)->Berechne(3, 3, m.data(), t.data()), 0) << v;
        for (std::size_t i = 0; i < m.size(); ++i) {
            EXPECT_EQ(t[i].PosX, m[i].PosX) << "variant " << v << " point " << i;
            EXPECT_EQ(t[i].PosY, m[i].PosY) << "variant " << v << " point " << i;
        }
    }
}

TEST(PixelPosKalibrierung, TriangleVariantMovesARowsFirstPointHalfAsFar)
{
    std::vector<GitterPunkt> m(6);
    // Two pixels correspond to one unit of position in both directions, so a shift of 4 pixels
    // asks for a move of 2. With three columns, index 3 is the first point of the second row and
    // index 4 the one after it.
    for (int i = 0; i < 6; ++i)
        m[std::size_t(i)] = {10.0 * (i % 3), 10.0 * (i / 3), 20.0 * (i % 3), 20.0 * (i / 3)};
    auto t = m;
    t[3].PixelX += 4; // first point of the second row: wants +2 in position
    t[4].PixelX += 4; // an inner point
    PixelPosKalibrierung000 k(-1000, 1000, -1000, 1000);
    k.Berechne(3, 2, m.data(), t.data());
    // The first point of a row moves by half of the wanted 2, from 0 to 1, while the inner point
    // moves the whole way, from 10 to 12.
    EXPECT_EQ(t[3].PosX, 1);
    EXPECT_EQ(t[4].PosX, 12);
    EXPECT_EQ(k.step, 100);
}

TEST(PixelPosKalibrierung, CollinearNeighboursAndASingleRowKeepTheMeasuredPosition)
{
    // All points on one line: every triangle is degenerate.
    std::vector<GitterPunkt> m = {{0, 0, 0, 0}, {10, 0, 20, 0}, {20, 0, 40, 0}};
    auto t = m;
    // Both shifts would move a point if a triangle could be solved. With zero area there is no
    // unique solution, so the measured positions come back, and the run still answers 0.
    t[1].PixelX += 6;
    t[2].PixelY += 3;
    PixelPosKalibrierung000 k(-1000, 1000, -1000, 1000);
    EXPECT_EQ(k.Berechne(3, 1, m.data(), t.data()), 0);
    EXPECT_EQ(t[1].PosX, 10);
    EXPECT_EQ(t[2].PosX, 20);
    EXPECT_EQ(t[2].PosY, 0);
}

TEST(PixelPosKalibrierung, RoundingAddsAHalfTruncatesTowardZeroAndClamps)
{
    // Traces: 2.5 + 0.5 = 3; -2.5 + 0.5 = -2; 2.4 + 0.5 = 2.9, cut to 2; -0.4 + 0.5 = 0.1, cut to
    // 0. The value 99.7 ends at 50, not at the limit 50.5, so the result stays a whole number. NAN
    // ends at the lower limit.
    struct Fall {
        double in, out;
    } faelle[] = {{2.5, 3}, {-2.5, -2}, {2.4, 2}, {-0.4, 0}, {99.7, 50}, {-80, -10}, {NAN, -10}};
    std::vector<GitterPunkt> t(std::size(faelle));
    for (std::size_t i = 0; i < t.size(); ++i)
        t[i].PosX = t[i].PosY = faelle[i].in;
    PixelPosKalibrierung000 k(-10, 50.5, -10, 50.5);
    // The rounding step reads the grid size and the target array from these fields, so they have
    // to be set before it is called on its own.
    k.cols = int(t.size());
    k.rows = 1;
    k.target = t.data();
    k.RundenUndBegrenzen();
    for (std::size_t i = 0; i < t.size(); ++i) {
        EXPECT_EQ(t[i].PosX, faelle[i].out) << faelle[i].in;
        EXPECT_EQ(t[i].PosY, faelle[i].out) << faelle[i].in;
    }
}

TEST(PixelPosKalibrierung, RowPropagatingVariantsRefuseRowsAlongY)
{
    for (int v : {2, 3}) {
        auto m = Gitter(3, 2);
        auto t = m;
        for (auto& p : t) {
            // Swapping the pixel axes makes the target's rows run along y. The position 0.3 is not
            // a whole number, so even a mere rounding pass before the refusal would show.
            std::swap(p.PixelX, p.PixelY);
            p.PosX = 0.3;
        }
        auto vorher = t;
        EXPECT_EQ(Variante(v)->Berechne(3, 2, m.data(), t.data()), 1) << v;
        for (std::size_t i = 0; i < t.size(); ++i)
            EXPECT_EQ(t[i].PosX, vorher[i].PosX) << v;
    }
}

TEST(PixelPosKalibrierung, SlopeVariantsFollowAUniformPixelOffset)
{
    // pixel = 2 x position exactly; a target shifted by 4 pixels in x and
    // 2 in y asks for +2 and +1 in position at every point but the first.
    for (int v : {1, 3}) {
        std::vector<GitterPunkt> m(6);
        for (int i = 0; i < 6; ++i)
            m[std::size_t(i)] = {10.0 * (i % 3), 10.0 * (i / 3), 20.0 * (i % 3), 20.0 * (i / 3)};
        auto t = m;
        // The first point stays unshifted and is left out of the check; the others have to follow
        // the offset in full, 4 / 2 = 2 in x and 2 / 2 = 1 in y.
        for (std::size_t i = 1; i < t.size(); ++i) {
            t[i].PixelX += 4;
            t[i].PixelY += 2;
        }
        Variante(v)->Berechne(3, 2, m.data(), t.data());
        for (std::size_t i = 1; i < t.size(); ++i) {
            EXPECT_EQ(t[i].PosX, m[i].PosX + 2) << "variant " << v << " point " << i;
            EXPECT_EQ(t[i].PosY, m[i].PosY + 1) << "variant " << v << " point " << i;
        }
    }
}

// A grid with no columns or rows names no points: every variant refuses it
// before touching either array, which here are guarded by points on both
// sides that must keep their values.
TEST(PixelPosKalibrierung, EmptyOrNegativeGridIsRefusedUntouched)
{
    const struct {
        int cols, rows;
    } faelle[] = {{0, 2}, {-3, 2}, {3, 0}, {3, -2}, {-3, -2}, {0, 0}};
    for (int v = 0; v < 4; ++v)
        for (auto fall : faelle) {
            SCOPED_TRACE(testing::Message() << "variant " << v << ", " << fall.cols << " x " << fall.rows);
            // Sixteen points with the grid starting at index 8 leave eight points on either side.
            // A loop running from a negative size would land in them, and 0.3 would not survive
            // rounding.
            auto m = Gitter(4, 4);
            auto t = m;
            for (auto& p : t)
                p.PosX = p.PosY = 0.3;
            const auto mVorher = m, tVorher = t;
            // The grids start in the middle of the guarded arrays.
            EXPECT_EQ(Variante(v)->Berechne(fall.cols, fall.rows, m.data() + 8, t.data() + 8), 1);
            for (std::size_t i = 0; i < t.size(); ++i) {
                EXPECT_EQ(t[i].PosX, tVorher[i].PosX) << i;
                EXPECT_EQ(t[i].PosY, tVorher[i].PosY) << i;
                EXPECT_EQ(m[i].PosX, mVorher[i].PosX) << i;
            }
        }
}
