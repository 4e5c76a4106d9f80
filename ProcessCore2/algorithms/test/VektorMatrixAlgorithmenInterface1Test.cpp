/*
 * Exercises the vector and matrix interface through objects made by its factory. The tests cover
 * the version numbers and the log, row means of a Bayer mosaic under different phases, and the
 * vector operations. Failures show in two ways, and both are pinned down: some calls throw an int
 * code, others return 0 and leave the output untouched, so the return value alone does not tell a
 * caller that something was computed.
 */
#include "VektorMatrixAlgorithmenInterface1.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using Ints = std::vector<int>;

TEST(VektorMatrixAlgorithmenInterface1, FactoryVersionAndItsOwnLog)
{
    std::unique_ptr<VektorMatrixAlgorithmenInterface> f(ErzeugeVektorMatrixAlgorithmenInterface1(0x3fff));
    int a = 0, b = 0, c = 0;
    EXPECT_EQ(f->Version(&a, &b, &c), 0);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(c, 2);
    // Non-zero start values make a call that returns 0 without writing its outputs visible.
    a = b = 5;
    EXPECT_EQ(f->Reserviert4(0, &a, &b), 0);
    EXPECT_EQ(a + b, 0);
    CTimeTable* log = f->HoleTimeTable();
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->Size(), 0);
    EXPECT_EQ(log->marker, 0x12345678);
    // Asking again must give the same log, not a new one.
    EXPECT_EQ(f->HoleTimeTable(), log);
}

TEST(VektorMatrixAlgorithmenInterface1, PhaseOrderedRowMeans)
{
    std::unique_ptr<VektorMatrixAlgorithmenInterface> f(ErzeugeVektorMatrixAlgorithmenInterface1(0));
    const int levels[4] = {10, 20, 30, 40};
    testsupport::Image mosaic = testsupport::Mosaic(4, 8, levels, 0);
    CI2Matrix v = mosaic.view();
    struct Case {
        int phase;
        int firstColumn;
        int expected[4]; // P0..P3
    } cases[] = {
        {0, 0, {10, 20, 30, 40}},
        {3, 0, {40, 30, 20, 10}}, // P0 gets group D, P3 group A
        {0, 1, {10, 20, 30, 40}}, // odd first column: P0 gets group B (column 2)
    };
    for (const auto& c : cases) {
        // Room for two entries per phase position, which is exactly the count expected below; a
        // case that yields more means needs larger arrays.
        unsigned pos[4][2];
        int val[4][2];
        int count = -1;
        EXPECT_EQ(0, f->ZeilenMittelBayerPhase(c.phase, &v, c.firstColumn, c.firstColumn + 4, 4, pos[0], val[0], pos[1], val[1],
                                  pos[2], val[2], pos[3], val[3], &count, true));
        EXPECT_EQ(count, 2);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(val[k][1], c.expected[k]) << "phase " << c.phase << " first " << c.firstColumn << " P" << k;
    }
}

TEST(VektorMatrixAlgorithmenInterface1, VectorOperationsAndTheirFailures)
{
    std::unique_ptr<VektorMatrixAlgorithmenInterface> f(ErzeugeVektorMatrixAlgorithmenInterface1(0));
    const Ints six = {1, 2, 3, 4, 5, 6}, seven = {7, 7, 7, 7, 7, 7, 7};
    Ints out(7, -1);
    // EXPECT_THROW checks only the type, so the inner handler checks the code 7 and rethrows. Half
    // length 2 is refused for 6 entries and accepted for 7 below.
    EXPECT_THROW(
        {
            try {
                EXPECT_EQ(0, f->VektorKastenFilter(2, 6, six.data(), out.data(), 0));
            } catch (int code) {
                EXPECT_EQ(code, 7);
                throw;
            }
        },
        int);
    EXPECT_EQ(f->VektorKastenFilter(2, 7, seven.data(), out.data(), 0), 0);
    EXPECT_EQ(out, Ints(7, 7));

    // The -1 filling shows that a Gauss filter call with 0 or 5 on six entries writes nothing,
    // though it returns 0.
    Ints keep(6, -1);
    EXPECT_EQ(f->VektorGaussFilter(0, 6, six.data(), keep.data(), 0), 0);
    EXPECT_EQ(f->VektorGaussFilter(5, 6, six.data(), keep.data(), 0), 0);
    EXPECT_EQ(keep, Ints(6, -1));

    double slope = -1, offset = -1;
    const Ints x = {1, 2, 3}, y = {2, 4, 7}, same = {2, 2, 2};
    // With the last argument 1 the line goes through the origin: slope = sum(x * y) / sum(x * x) =
    // 31 / 14.
    EXPECT_EQ(f->LineareRegression(3, x.data(), y.data(), &slope, &offset, 1), 0);
    EXPECT_EQ(offset, 0.0);
    EXPECT_DOUBLE_EQ(slope, (2 + 8 + 21) / 14.0);
    // Equal x values have no spread to divide by; slope and offset are then set to 0.
    EXPECT_EQ(f->LineareRegression(3, same.data(), y.data(), &slope, &offset, 0), 0);
    EXPECT_EQ(slope, 0.0);
    EXPECT_EQ(offset, 0.0);

    CBildInfo info;
    const Ints v = {5, 1, 1, 9, 9};
    EXPECT_EQ(0, f->VektorStatistik(5, v.data(), &info));
    EXPECT_EQ(info.anzahl, 5);
    // The mean is 5 and the squared deviations add up to 64; dividing by 5 - 1 gives 16, whose
    // root is 4. Dividing by 5 would give about 3.58.
    EXPECT_DOUBLE_EQ(info.standardabweichung, 4.0);

    Ints w = {1, 2, 3};
    EXPECT_EQ(f->Rotiere(1, 3, w.data()), 0);
    EXPECT_EQ(w, (Ints{3, 1, 2}));
    // A refused shift is not reported and changes nothing.
    EXPECT_EQ(f->SchiebeRechts(0, 3, w.data()), 0);
    EXPECT_EQ(w, (Ints{3, 1, 2}));

    testsupport::Image img(3, 4, 9);
    CI2Matrix iv = img.view();
    Ints pos(4, -1), val(4, -1);
    EXPECT_EQ(f->ZeilenProfil(&iv, 0, 3, pos.data(), val.data()), 0);
    EXPECT_EQ(val, Ints(4, -1));
    int count = -1;
    Ints steps(8), contrast(8);
    EXPECT_EQ(0, f->KontrastProfil(&iv, 1, 1, 1, 3, 8, steps.data(), contrast.data(), &count));
    EXPECT_EQ(count, 2);
}
