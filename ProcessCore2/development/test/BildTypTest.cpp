// Image types with their sizes and conversions, the blend of two stage
// images and the value-range adaptation of the stage image.

#include "BildEntwicklungInterface1.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using testsupport::Flat;
using testsupport::Image;

namespace {

struct Facade {
    ProzessPrmListe2 liste;
    std::unique_ptr<BildEntwicklungInterface1> be{ErzeugeBildEntwicklungInterface1(0)};
    Facade() { EXPECT_EQ(0, be->SetzePrmListe(&liste, 0, 0)); }
};

} // namespace

TEST(BildTyp, OutputSizesFollowTheReadOutMode)
{
    struct Fall {
        int typ;
        int F;  // block 6001 value 0
        int ein[2];
        int aus[2];
    };
    const Fall faelle[] = {
        {1, 2, {1001, 12}, {1001, 12}},
        {2, 2, {1001, 12}, {252, 12}},  // ⌈1001 / 4⌉ = 251, up to even
        {3, 2, {7, 12}, {4, 12}},
        {4, 2, {17, 12}, {4, 12}},      // ⌈17 / 8⌉ = 3, up to even
        {8, 2, {13, 12}, {4, 12}},
        {6, 3, {12, 12}, {6, 6}},       // F rounded down to even for the size
        {6, 1, {12, 12}, {12, 12}},
        // No size rule: the record is left as it was.
        {7, 2, {12, 12}, {-5, -7}},
        {10, 2, {12, 12}, {-5, -7}},
        {11, 2, {12, 12}, {-5, -7}},
        {12, 2, {12, 12}, {-5, -7}},
    };
    Facade f;
    for (const Fall& c : faelle) {
        SCOPED_TRACE(c.typ);
        f.be->BildTyp[0] = c.F;
        for (int k = 2; k <= 5; ++k)
            f.be->BildTyp[k] = 0;
        int aus[2] = {-5, -7};
        ASSERT_EQ(f.be->BildTypAusgabeGroesse(c.typ, c.ein, aus), 0);
        EXPECT_EQ(aus[0], c.aus[0]);
        EXPECT_EQ(aus[1], c.aus[1]);
    }
}

// The size rules in 64 bits: near the largest int the rounding no longer
// wraps; a size that does not fit an int is refused with 3, the record kept.
TEST(BildTyp, SizesNearTheLargestIntAreExactOrRefused)
{
    struct Fall {
        int typ, F, m3, ein[2], ergebnis, aus[2];
    };
    const Fall faelle[] = {
        {2, 2, 0, {2147483647, 12}, 0, {536870912, 12}},
        {3, 2, 0, {2147483647, 12}, 0, {1073741824, 12}},
        {4, 2, 0, {2147483647, 12}, 0, {268435456, 12}},
        {8, 2, 0, {2147483647, 12}, 0, {357913942, 12}},
        {1, 2, 0, {2147483647, 12}, 0, {2147483647, 12}},
        // A negative margin adds rows: (2^31 - 1 + 2^31) / 2 does not fit.
        {6, 2, -2147483647 - 1, {2147483647, 12}, 3, {-5, -7}},
        {6, 2, 0, {2147483647, 12}, 0, {1073741824, 6}},
    };
    Facade f;
    for (const Fall& c : faelle) {
        SCOPED_TRACE(c.typ);
        f.be->BildTyp[0] = c.F;
        f.be->BildTyp[2] = f.be->BildTyp[4] = f.be->BildTyp[5] = 0;
        f.be->BildTyp[3] = c.m3;
        f.be->BildInOutInt[8] = c.typ;
        int aus[2] = {-5, -7};
        EXPECT_EQ(f.be->BildTypGroesse(c.ein, aus), c.ergebnis);
        EXPECT_EQ(aus[0], c.aus[0]);
        EXPECT_EQ(aus[1], c.aus[1]);
    }
    f.be->BildTyp[3] = 0;
}

TEST(BildTyp, BinningConversionDividesByTheFactorItself)
{
    Facade f;
    f.be->BildTyp[0] = 3;
    for (int k = 1; k <= 7; ++k)
        f.be->BildTyp[k] = 0;
    f.be->BildInOut2Int[2] = 16383;
    Image ein = testsupport::Positions(12, 12);
    CI2Matrix e = ein.view();
    CI2Matrix aus{};
    ASSERT_EQ(f.be->BildTypUmwandeln(6, &e, &aus, 0), 0);
    // 12 / 3 = 4 in both directions; mode 0 keeps one cell of every 3 x 3.
    EXPECT_EQ(aus.rows, 4);
    EXPECT_EQ(aus.columns, 4);
    ASSERT_NE(aus.data, nullptr);
    EXPECT_EQ(aus.data[0], ein.at(0, 0));
    EXPECT_EQ(aus.data[1], ein.at(0, 1));
    EXPECT_EQ(aus.data[4], ein.at(1, 0));
    // Below a factor of 2 the conversion is a copy.
    f.be->BildTyp[0] = 1;
    ASSERT_EQ(f.be->BildTypUmwandeln(6, &e, &aus, 0), 0);
    EXPECT_EQ(aus.rows, 12);
    EXPECT_EQ(aus.data[5 * 12 + 7], ein.at(5, 7));
    std::free(aus.data);
}

TEST(BildTyp, BinningStepsAndCodes)
{
    Facade f;
    int s = -1, code = 0;
    f.be->BildTyp[0] = 2;
    f.be->BildTyp[6] = 3;
    f.be->BildTyp[1] = 3;
    EXPECT_EQ(0, f.be->BildTypBinningStufen(6, &s));
    EXPECT_EQ(s, 3);  // 2 × 3 = 6 needs 2^3
    f.be->BildTyp[1] = 0;
    EXPECT_EQ(0, f.be->BildTypBinningStufen(6, &s));
    EXPECT_EQ(s, 0);
    f.be->BildTyp[1] = 1;
    f.be->BildTyp[7] = 0;
    EXPECT_EQ(0, f.be->BildTypBinningStufen(9, &s));
    EXPECT_EQ(s, 1);  // only the column factor counts
    f.be->BildTypVariante = 4;
    EXPECT_EQ(0, f.be->BildTypBinningCode(9, &code));
    EXPECT_EQ(code, 4);
    EXPECT_EQ(0, f.be->BildTypBinningCode(2, &code));
    EXPECT_EQ(code, -1);
    // Without a chosen demosaicing list the frame is a full read-out.
    int typ = 0;
    f.be->PipelineAuswahl[2] = f.be->PipelineAuswahl[7] = -1;
    EXPECT_EQ(0, f.be->BildTypErmitteln(&typ));
    EXPECT_EQ(typ, 1);
}

TEST(BildUeberblenden, WeighsTheTwoStageImagesByTheIsoValue)
{
    struct Fall {
        int v;
        uint16_t erwartet;
    };
    // a = 100, b = 300; at 200 both weigh 128: (128·1000 + 128·2001 + 128) / 256.
    const Fall faelle[] = {{200, 1501}, {100, 1000}, {50, 1000}, {300, 2001}, {400, 2001}, {150, 1250}};
    Facade f;
    Image b2 = Flat(4, 6, 1000), b3 = Flat(4, 6, 2001);
    CI2Matrix v2 = b2.view(), v3 = b3.view();
    f.be->BildStufe2Beschreibung.Int[4] = 100;
    f.be->BildStufe3Beschreibung.Int[4] = 300;
    for (const Fall& c : faelle) {
        SCOPED_TRACE(c.v);
        f.be->StufenBildBereit = false;
        f.be->BildInOutInt[4] = c.v;
        ASSERT_EQ(f.be->BildUeberblenden(&v2, &v3), 0);
        ASSERT_TRUE(f.be->StufenBildBereit);
        EXPECT_EQ(f.be->StufenBild->data[0], c.erwartet);
        EXPECT_EQ(f.be->StufenBild->data[23], c.erwartet);
    }
    // Stage images taken at different maxima, or of different sizes, are
    // not blended.
    f.be->StufenBildBereit = false;
    f.be->BildStufe3Beschreibung.Int[2] = 4095;
    EXPECT_EQ(f.be->BildUeberblenden(&v2, &v3), 0);
    EXPECT_FALSE(f.be->StufenBildBereit);
}

TEST(WertebereichAnpassen, ScalesTheStageImageToTheFramesMaximum)
{
    Facade f;
    ASSERT_EQ(f.be->StufenBild->Allokieren(1, 5), 0);
    const uint16_t werte[5] = {1, 2, 6, 16382, 16383};
    std::copy(werte, werte + 5, f.be->StufenBild->data);
    // Reference at 14 bits, frame at 12: k = 2, pixels (p + 2) >> 2, the sum
    // clamped to 16383 first.
    f.be->BildInOut2Int[2] = 16383;
    f.be->BildInOutInt[2] = 4095;
    ASSERT_EQ(f.be->WertebereichAnpassen(1), 0);
    const uint16_t kleiner[5] = {0, 1, 2, 4095, 4095};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(f.be->StufenBild->data[i], kleiner[i]) << i;
    EXPECT_TRUE(f.be->StufenBildBereit);
    // The other way: shifted left by 2, clamped to the frame's maximum.
    f.be->BildInOut2Int[2] = 4095;
    f.be->BildInOutInt[2] = 16383;
    ASSERT_EQ(f.be->WertebereichAnpassen(1), 0);
    const uint16_t groesser[5] = {0, 4, 8, 16380, 16380};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(f.be->StufenBild->data[i], groesser[i]) << i;
}
