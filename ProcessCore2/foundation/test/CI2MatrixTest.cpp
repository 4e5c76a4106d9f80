/*
 * Exercises the image matrix containers, the rectangle type and the point-value list through their
 * public fields and return codes. A matrix is sized by Allokieren, and the tests then write its
 * last element, which shows up too small a buffer when run under a memory checker. Success is 0
 * for the matrix allocations but 1 for CBereich::Init, so the two conventions must not be mixed.
 */
#include "CBereich.h"
#include "CI2Matrix.h"
#include "CPunktWertVektor.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

TEST(CI2Matrix, ReallocationReplacesTheOldSamples)
{
    CI2Matrix m;
    ASSERT_EQ(m.Allokieren(4, 5), 0);
    // Index 19 is the last of 4 * 5 = 20 samples.
    m.data[19] = 7;
    ASSERT_EQ(m.Allokieren(6, 7), 0);
    EXPECT_EQ(m.rows, 6);
    EXPECT_EQ(m.columns, 7);
    m.data[41] = 1;
    // Releasing with free requires the buffer to come from the malloc family.
    std::free(m.data);
}

TEST(CI2Matrix, NegativeSizesFailWithSizeKept)
{
    CI2Matrix m;
    EXPECT_EQ(m.Allokieren(-1, 10), 1);
    // The refused row count stays visible, so rows says nothing about whether data exists.
    EXPECT_EQ(m.rows, -1);
    EXPECT_EQ(m.data, nullptr);
}

TEST(CI2Matrix, ByteCountsRefuseOverflow)
{
    // The product is about 2^65, beyond a 64-bit size_t, and 0 stands for refusal.
    EXPECT_EQ(BildBytes(INT_MAX, INT_MAX, 8), 0u);
    EXPECT_EQ(BildBytes(-1, 5, 2), 0u);
    EXPECT_EQ(BildBytes(70000, 70000, 2), std::size_t(70000) * 70000 * 2);
}

TEST(OwnedI2Matrix, ThrowsTwoWhenAllocationFails)
{
    OwnedI2Matrix img;
    EXPECT_THROW(
        try { img.Allokieren(-3, 3); } catch (int code) {
            // The inner handler checks the value and rethrows, because EXPECT_THROW compares just
            // the type.
            EXPECT_EQ(code, 2);
            throw;
        },
        int);
}

TEST(C3I1Matrix, AlphaDecidesThreeOrFourBytes)
{
    C3I1Matrix m;
    ASSERT_EQ(m.Allokieren(2, 3, 1), 0);
    m.data[23] = 1; // 24 bytes with room for alpha
    ASSERT_EQ(m.Allokieren(2, 3, 0), 0);
    m.data[17] = 1; // 18 bytes without
    m.Freigeben();
    EXPECT_EQ(m.data, nullptr);
    EXPECT_EQ(m.rows, 0);
}

TEST(C3I2Matrizen, AllocationAndRelease)
{
    C3I2Matrizen m;
    ASSERT_EQ(m.Allokieren(3, 4), 0);
    EXPECT_EQ(m.validRows, 3);
    EXPECT_EQ(m.validColumns, 4);
    EXPECT_EQ(m.Allokieren(-1, 4), 1);
    // Unlike CI2Matrix, a failed allocation here clears the valid size.
    EXPECT_EQ(m.validRows, 0);
    EXPECT_EQ(m.Freigeben(), 1);
    EXPECT_EQ(m.rows, 0);
}

TEST(CBereich, InitTakesColumnBeforeRow)
{
    CBereich b;
    EXPECT_EQ(1, b.Init(5, 10, 20, 30));
    EXPECT_EQ(b.top, 10);
    EXPECT_EQ(b.left, 5);
    EXPECT_EQ(b.bottom, 30);
    EXPECT_EQ(b.right, 20);
    CBereich_Offset o;
    o.flag = 9;
    EXPECT_EQ(1, o.InitMitOffset(1, 2, 3, 4, 3));
    EXPECT_EQ(o.phase, 3);
    EXPECT_EQ(o.flag, 9);
}

TEST(CPunktWertVektor, StartsWithRoomFor100)
{
    CPunktWertVektor v;
    EXPECT_EQ(v.capacity, 100);
    EXPECT_EQ(v.count, 0);
    EXPECT_EQ(v.Init(5, 3, 1, 2), 0);
    EXPECT_EQ(v.capacity, 5);
    EXPECT_EQ(v.setting3, 3);
    CPunktWert p;
    EXPECT_EQ(1, p.Setzen(1, 2, 3));
    EXPECT_EQ(p.first, 1);
    EXPECT_EQ(p.second, 2);
}
