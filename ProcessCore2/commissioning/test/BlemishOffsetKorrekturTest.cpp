/*
 * Checks how defective pixels are marked in a bit mask and corrected through it. Maske supplies
 * one bit per pixel in 32-bit words, all set at first so that a missing clear shows. The marking
 * methods clear the mask and set bits by level or by the difference of two images;
 * MaskiertKorrigieren then repairs the marked pixels in place. A mask of the wrong size is refused
 * by throwing an int.
 */
#include "BlemishOffsetKorrektur000.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using testsupport::Image;

namespace {

struct Maske {
    std::vector<int32_t> words;
    CI4Matrix m;
    Maske(int rows, int wordsPerRow) : words(std::size_t(rows) * std::size_t(wordsPerRow), -1)
    {
        m.rows = rows;
        m.columns = wordsPerRow;
        m.data = words.data();
    }
    // The vector owns the memory, so the borrowed pointer is taken back before m is destroyed.
    ~Maske() { m.data = nullptr; }
    bool Bit(int r, int c) const
    {
        return (uint32_t(words[std::size_t(r * m.columns + c / 32)]) >> (c % 32)) & 1u;
    }
};

} // namespace

TEST(BlemishOffsetKorrektur, MaskSizeMustMatchTheImage)
{
    Image img(4, 64, 10), other(4, 63, 10);
    CI2Matrix v = img.view(), o = other.view();
    BlemishOffsetKorrektur000 k;
    // A row of 64 pixels takes 64 / 32 + 1 = 3 words, so two are refused although they hold 64
    // bits.
    Maske good(4, 3), narrow(4, 2), shorter(3, 3);
    EXPECT_EQ(k.SchwellMaskeErzeugen(&v, &good.m), 0);
    EXPECT_THROW(k.SchwellMaskeErzeugen(&v, &narrow.m), int);
    EXPECT_THROW(k.MaskiertKorrigieren(&v, &shorter.m), int);
    // The second image is checked too, before the mask is touched.
    Maske untouched(4, 3);
    try {
        k.DifferenzMaskeErzeugen(&v, &o, &untouched.m);
        FAIL();
    } catch (int code) {
        EXPECT_EQ(code, 8);
    }
    EXPECT_EQ(untouched.words, std::vector<int32_t>(12, -1));
}

TEST(BlemishOffsetKorrektur, MarkingByThresholdAndOffset)
{
    Image a(2, 40, 100), b(2, 40, 100);
    a.at(0, 0) = 0x3fff;
    a.at(0, 1) = 0x3ffe;
    b.at(0, 2) = 150;
    b.at(0, 3) = 151;
    b.at(1, 31) = 0x3fff;
    CI2Matrix av = a.view(), bv = b.view();
    Maske m0(2, 2), m1(2, 2), s(2, 2);
    BlemishOffsetKorrektur000 k0;
    BlemishOffsetKorrektur001 k1;
    k0.SchwellMaskeErzeugen(&av, &s.m);
    k0.DifferenzMaskeErzeugen(&av, &bv, &m0.m);
    k1.DifferenzMaskeErzeugen(&av, &bv, &m1.m);
    EXPECT_TRUE(s.Bit(0, 0));
    EXPECT_FALSE(s.Bit(0, 1));
    EXPECT_EQ(s.words[1], 0) << "cleared before marking";
    // Against 100 in a, 150 in b stays unmarked and 151 is marked. The 0x3fff in a at (0, 0),
    // where b is lower, counts for k0 but not for k1.
    const struct {
        int r, c;
        bool by000, by001;
    } cases[] = {{0, 0, true, false}, {0, 1, false, false}, {0, 2, false, false},
                 {0, 3, true, true},  {1, 31, true, true},  {1, 30, false, false}};
    for (const auto& k : cases) {
        EXPECT_EQ(m0.Bit(k.r, k.c), k.by000) << k.r << "," << k.c;
        EXPECT_EQ(m1.Bit(k.r, k.c), k.by001) << k.r << "," << k.c;
    }
}

TEST(BlemishOffsetKorrektur, MarkedPixelsAreCorrectedInMaskOrder)
{
    Image img = testsupport::Flat(12, 40, 500);
    img.at(5, 31) = 9000;
    img.at(6, 10) = 9000;
    img.at(6, 11) = 9000;
    CI2Matrix v = img.view();
    Maske m(12, 2);
    std::fill(m.words.begin(), m.words.end(), 0);
    m.words[5 * 2 + 0] = int32_t(0x80000000u);
    // Columns 10 and 11 are marked side by side; neither repair may take over the other's 9000.
    m.words[6 * 2 + 0] = (1 << 10) | (1 << 11);
    m.words[7 * 2 + 1] = int32_t(0xffffff00u) ; // spare bits past column 39
    BlemishOffsetKorrektur000 k;
    EXPECT_EQ(k.MaskiertKorrigieren(&v, &m.m), 0);
    EXPECT_EQ(img.at(5, 31), 500);
    EXPECT_EQ(img.at(6, 10), 500);
    EXPECT_EQ(img.at(6, 11), 500);
    for (int c = 32; c < 40; ++c)
        EXPECT_EQ(img.at(7, c), 500);
}
