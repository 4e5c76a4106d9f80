#include "HilfsBild.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

struct Versagen {
    static inline int ab = 1 << 30;  // the allocation from which on every one fails
    static inline int anzahl = 0;
    static void* Allokieren(std::size_t bytes) { return anzahl++ >= ab ? nullptr : std::malloc(bytes); }
};

class HilfsBildTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Versagen::ab = 1 << 30;
        Versagen::anzahl = 0;
        alt = SetzeEntwicklungAllokierer(&Versagen::Allokieren);
    }
    void TearDown() override { SetzeEntwicklungAllokierer(alt); }
    EntwicklungAllokierer alt = nullptr;
};

TEST_F(HilfsBildTest, MadeOnFirstNeedAndRemadeOnlyWhenTheSizeChanges)
{
    HilfsBildI2 i2;
    HilfsBildRGB rgb;
    HilfsBildCI1 ci1;
    ASSERT_EQ(i2.Bereitstellen(10, 20), 0);
    ASSERT_EQ(rgb.Bereitstellen(10, 20), 0);
    ASSERT_EQ(ci1.Bereitstellen(10, 20, 0), 0);
    EXPECT_EQ(Versagen::anzahl, 5);
    EXPECT_EQ(i2.bild.rows, 10);
    EXPECT_EQ(rgb.bild.validColumns, 20);
    ASSERT_EQ(i2.Bereitstellen(10, 20), 0);
    ASSERT_EQ(rgb.Bereitstellen(10, 20), 0);
    ASSERT_EQ(ci1.Bereitstellen(10, 20, 0), 0);
    EXPECT_EQ(Versagen::anzahl, 5);
    // A change of either size, or between three and four bytes a pixel.
    ASSERT_EQ(i2.Bereitstellen(20, 10), 0);
    ASSERT_EQ(rgb.Bereitstellen(10, 21), 0);
    ASSERT_EQ(ci1.Bereitstellen(10, 20, 2), 0);
    EXPECT_EQ(Versagen::anzahl, 10);
    EXPECT_EQ(ci1.bild.alphaZustand, 2);
    // Writing every pixel of the new sizes stays inside the buffers.
    i2.bild.data[20 * 10 - 1] = 1;
    rgb.bild.planes[2][10 * 21 - 1] = 1;
    ci1.bild.data[10 * 20 * 4 - 1] = 1;
}

TEST_F(HilfsBildTest, FailureLeavesNoBufferAndNoSizeAndTheNextCallRetries)
{
    HilfsBildRGB rgb;
    HilfsBildI2 i2;
    Versagen::ab = 2;  // the third plane fails
    EXPECT_EQ(rgb.Bereitstellen(8, 8), 6);
    EXPECT_EQ(rgb.bild.rows, 0);
    EXPECT_EQ(rgb.bild.planes[0], nullptr);
    EXPECT_EQ(rgb.bild.planes[1], nullptr);
    EXPECT_EQ(i2.Bereitstellen(8, 8), 6);
    EXPECT_EQ(i2.bild.data, nullptr);
    EXPECT_EQ(i2.bild.rows, 0);
    Versagen::ab = 1 << 30;
    EXPECT_EQ(rgb.Bereitstellen(8, 8), 0);
    EXPECT_EQ(i2.Bereitstellen(8, 8), 0);
    // Sizes that are no image are refused before anything is allocated.
    const int vorher = Versagen::anzahl;
    EXPECT_EQ(i2.Bereitstellen(0, 8), 6);
    EXPECT_EQ(rgb.Bereitstellen(-1, 8), 6);
    EXPECT_EQ(Versagen::anzahl, vorher);
}

}  // namespace
