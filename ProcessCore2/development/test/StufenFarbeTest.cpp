// Bit-depth conversions, colour transformations of the mosaic and the RGB
// planes, and the 8-bit RGB output of the development facade.

#include "StufenTestHilfe.h"

#include "BildEntwicklungStufen.h"
#include "EntwicklungsSpeicher.h"
#include "RalixFarbtransformationsInterface1.h"
#include "SpeicherFehler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <new>
#include <string>

namespace {

using namespace stufentest;
using BE = BildEntwicklungInterface1;
using Stufe = int (BE::*)(int);

// One row of the comparison below. Both member pointers have the same signature, so the loop can
// call either form with the same argument. vorher runs after the frame is attached, before each
// run of either form, so that all runs start from the same settings.
struct Fall {
    const char* name;
    Stufe seriell;
    Stufe parallel;
    int argument;
    std::function<void(BE&)> vorher;
};

// For rows that need no extra setting. The loop calls vorher unconditionally, and an empty
// std::function would throw there.
void Nichts(BE&) {}

// The gamut stage leaves the frame as it is while this offset is 0, as a test further down shows.
// Without a nonzero offset the serial and band forms would agree merely because neither did
// anything.
void Gamut(BE& be)
{
    be.BildKorrekturInt[26] = 1200;
}

// Every band form against its serial form on the same synthetic frame: the
// bytes of every image and the description must agree, for any set count,
// mode and thread count. 37 rows leave the last band short of the others;
// the stages on 2 x 2 cells leave such a mosaic alone and run it whole.
TEST(StufenFarbe, BandFormsEqualSerialFormsIncludingTheDescription)
{
    // Rows such as "54/4x4", "10/double" and "18/limits" run a pair already listed with another
    // argument, so that variant is compared as well. A new stage needs one row here.
    const Fall faelle[] = {
        {"56", &BE::BMI1I2Convertierung, &BE::BMI1I2ConvertierungParallel, -1, Nichts},
        {"93", &BE::BMI1I2ConvertierungMitWLut, &BE::BMI1I2ConvertierungMitWLutParallel, -1, Nichts},
        {"55", &BE::BMI1I2FarbtransformationMitWeissOffset, &BE::BMI1I2FarbtransformationMitWeissOffsetParallel, -1,
         Nichts},
        {"92", &BE::BMI1I2FarbtransformationMitWLutWeissOffset,
         &BE::BMI1I2FarbtransformationMitWLutWeissOffsetParallel, -1, Nichts},
        {"54", &BE::BMFarbtransformationMitWeissOffset, &BE::BMFarbtransformationMitWeissOffsetParallel, -1, Nichts},
        {"54/4x4", &BE::BMFarbtransformationMitWeissOffset, &BE::BMFarbtransformationMitWeissOffsetParallel, 1, Nichts},
        {"112", &BE::BMFarbtransformationMitWeissOffsetGamutLut,
         &BE::BMFarbtransformationMitWeissOffsetGamutLutParallel, -1, Gamut},
        {"85", &BE::BMFarbtransformationRGMitWeissOffset, &BE::BMFarbtransformationRGMitWeissOffsetParallel, -1, Nichts},
        {"114", &BE::BMFarbtransformationBGMitWeissOffset, &BE::BMFarbtransformationBGMitWeissOffsetParallel, -1,
         Nichts},
        {"117", &BE::BMFarbtransformationRBMitWeissOffset, &BE::BMFarbtransformationRBMitWeissOffsetParallel, -1,
         Nichts},
        {"53", &BE::BMFarbtransformationMitWeissOffsetLut, &BE::BMFarbtransformationMitWeissOffsetLutParallel, -1,
         Nichts},
        {"10", &BE::RGBFarbtransformation, &BE::RGBFarbtransformationParallel, -1, Nichts},
        {"10/double", &BE::RGBFarbtransformation, &BE::RGBFarbtransformationParallel, 2, Nichts},
        {"11", &BE::RGBFarbtransformationRG, &BE::RGBFarbtransformationRGParallel, -1, Nichts},
        {"12", &BE::RGBFarbtransformationBG, &BE::RGBFarbtransformationBGParallel, -1, Nichts},
        {"13", &BE::RGBFarbtransformationRB, &BE::RGBFarbtransformationRBParallel, -1, Nichts},
        {"18", &BE::RGBFarbtransformationMitWeiss, &BE::RGBFarbtransformationMitWeissParallel, -1, Nichts},
        {"18/limits", &BE::RGBFarbtransformationMitWeiss, &BE::RGBFarbtransformationMitWeissParallel, 4, Nichts},
        {"38", &BE::RGBFarbtransformationMitWeissUndOffset, &BE::RGBFarbtransformationMitWeissUndOffsetParallel, 1,
         Nichts},
        {"40", &BE::RGBFarbtransformationMitWeissOffsetLut, &BE::RGBFarbtransformationMitWeissOffsetLutParallel, 0,
         Nichts},
        {"52", &BE::RGB3Shift, &BE::RGB3ShiftParallel, -1, Nichts},
        {"57", &BE::RGB3Lut, &BE::RGB3LutParallel, -1, Nichts},
        {"50", &BE::RGB3FarbtransformationMitWeissOffsetLut, &BE::RGB3FarbtransformationMitWeissOffsetLutParallel, -1,
         Nichts},
        {"51", &BE::RGB3Farbtransformation2MitWeissOffsetLut, &BE::RGB3Farbtransformation2MitWeissOffsetLutParallel,
         -1, Nichts},
    };
    // An even column count, so that the row count alone decides whether a mosaic divides into 2 x
    // 2 cells.
    const int C = 22;
    for (const int R : {38, 37}) {
        for (const Fall& f : faelle) {
            SCOPED_TRACE(testing::Message() << f.name << ", " << R << " rows");
            // The stages write into the frame they are given, so each run gets a newly built one.
            Welt w0(R, C);
            BE& seriell = Fassade(1, 0);
            w0.Einsetzen(seriell);
            f.vorher(seriell);
            // The stage runs while the arguments are evaluated, before the body of Festhalten, and
            // its return code is recorded with the result. Gleich can therefore compare the code
            // together with the images.
            const Ergebnis ref = Festhalten(seriell, w0, (seriell.*f.seriell)(f.argument));
            // Without this check a serial and a band form that both fail in the same way would
            // pass as equal.
            EXPECT_EQ(ref.wert, 0);
            // The band form with one set is the serial form.
            {
                Welt w(R, C);
                w.Einsetzen(seriell);
                f.vorher(seriell);
                Gleich(ref, Festhalten(seriell, w, (seriell.*f.parallel)(f.argument)));
            }
            for (const Rahmen& r : AlleRahmen()) {
                SCOPED_TRACE(testing::Message() << r.sets << " sets, mode " << r.modus << ", " << r.threads << " threads");
                Threads t(r.threads);
                Welt w(R, C);
                BE& be = Fassade(r.sets, r.modus);
                w.Einsetzen(be);
                f.vorher(be);
                Gleich(ref, Festhalten(be, w, (be.*f.parallel)(f.argument)));
                // With 37 rows a single band is legitimate for the stages on 2 x 2 cells, so the
                // split is demanded for 38 rows alone. It is demanded for each entry of
                // AlleRahmen, so an entry that cannot split would fail here.
                if (R % 2 == 0) {
                    EXPECT_GE(be.AnzahlBaender, 2);
                }
            }
        }
    }
}

// ---- bit depths ----

struct Tiefe {
    // Written to BildKorrekturInt[2] as the wanted maximum and expected back in BildInOutInt[2] as
    // the one reached.
    int maximum;
    Stufe stufe;
    uint16_t aus255;   // what 8-bit 255 becomes
    // Black level in BildInOutInt[0] before and after the stage. The shift form scales it with the
    // samples, the white table form leaves it alone.
    int schwarzVorher;
    int schwarzNachher;
};

// The shift form fills the low bits with the top bits of the value, so 255 reaches the full
// maximum: for 14 bits 255 << 6 = 16320, plus 255 >> 2 = 63, gives 16383. For 12 bits it is 4080 +
// 15 = 4095. The table form is expected to stop at 16320 and 4080.
TEST(StufenKonvertierung, ShiftReplicatesTopBitsWhiteTableDoesNot)
{
    // Black levels follow the same shifts: 64 << 6 = 4096 for 14 bits and 10 << 4 = 160 for 12
    // bits. With a maximum of 256 there is nothing to shift, so 255 and the black level 10 come
    // through both forms unchanged.
    const Tiefe faelle[] = {
        {16383, &BE::BMI1I2Convertierung, 16383, 64, 64 << 6},
        {16383, &BE::BMI1I2ConvertierungMitWLut, 16320, 64, 64},
        {4095, &BE::BMI1I2Convertierung, 4095, 10, 160},
        {4095, &BE::BMI1I2ConvertierungMitWLut, 4080, 10, 10},
        {256, &BE::BMI1I2Convertierung, 255, 10, 10},
        {256, &BE::BMI1I2ConvertierungMitWLut, 255, 10, 10},
        {16383, &BE::BMI1I2ConvertierungParallel, 16383, 64, 64 << 6},
        {4095, &BE::BMI1I2ConvertierungMitWLutParallel, 4080, 10, 10},
    };
    for (const Tiefe& f : faelle) {
        SCOPED_TRACE(testing::Message() << f.maximum);
        BE& be = Fassade(4, 1);
        Welt w(8, 6);
        w.Einsetzen(be);
        w.mosaik8[0] = 255;
        w.mosaik8[1] = 1;
        be.BildKorrekturInt[2] = f.maximum;
        be.BildInOutInt[0] = f.schwarzVorher;
        // A value that no row expects, so the check at the end proves that the stage itself wrote
        // the maximum.
        be.BildInOutInt[2] = 999;
        EXPECT_EQ((be.*f.stufe)(-1), 0);
        EXPECT_EQ(w.mosaik[0], f.aus255);
        EXPECT_EQ(be.BildInOutInt[0], f.schwarzNachher);
        EXPECT_EQ(be.BildInOutInt[2], f.maximum);
    }
}

// The table is kept together with the maximum it was made for. Two calls with the same maximum
// must share one table, and a table handed in through SetzeI1Lut must be used in place of a
// computed one.
TEST(StufenKonvertierung, WhiteTableIsBuiltOncePerMaximumAndAStoredTableIsUsed)
{
    BE& be = Fassade(1, 0);
    Welt w(4, 4);
    w.Einsetzen(be);
    // Drops a table the facade may already hold, so that the first call below has to build one.
    be.Luts.I1Lut.reset();
    be.BildKorrekturInt[2] = 4095;
    ASSERT_EQ(be.BMI1I2ConvertierungMitWLut(-1), 0);
    const uint16_t* erste = be.Luts.I1Lut.get();
    ASSERT_EQ(be.BMI1I2ConvertierungMitWLut(-1), 0);
    EXPECT_EQ(be.Luts.I1Lut.get(), erste);
    EXPECT_EQ(be.Luts.I1LutMaximum, 4095);

    // One entry for each 8-bit value. The offset of 1000 makes the origin visible: sample 7 must
    // come out as 1007.
    uint16_t eigen[256];
    for (int i = 0; i < 256; ++i)
        eigen[i] = uint16_t(1000 + i);
    // Has to be the maximum passed to SetzeI1Lut in the next line, because the stored table
    // belongs to that maximum.
    be.BildKorrekturInt[2] = 16383;
    ASSERT_EQ(be.SetzeI1Lut(16383, eigen), 0);
    w.mosaik8[0] = 7;
    ASSERT_EQ(be.BMI1I2ConvertierungMitWLut(-1), 0);
    EXPECT_EQ(w.mosaik[0], 1007);
}

TEST(StufenKonvertierung, WhiteTableWithoutMemoryGives6AndTouchesNothing)
{
    for (Stufe s : {&BE::BMI1I2ConvertierungMitWLut, &BE::BMI1I2FarbtransformationMitWLutWeissOffset,
                    &BE::BMI1I2ConvertierungMitWLutParallel, &BE::BMI1I2FarbtransformationMitWLutWeissOffsetParallel}) {
        BE& be = Fassade(4, 1);
        Welt w(8, 6);
        w.Einsetzen(be);
        // With a table in place the stage would have nothing to allocate and the failing allocator
        // would go unnoticed.
        be.Luts.I1Lut.reset();
        const std::vector<uint16_t> vorher = w.mosaik;
        // Each request is answered with null from here on. The previous allocator is returned and
        // must be put back before the second call, which has to succeed.
        const auto alt = SetzeEntwicklungAllokierer([](std::size_t) -> void* { return nullptr; });
        EXPECT_EQ((be.*s)(-1), 6);
        SetzeEntwicklungAllokierer(alt);
        EXPECT_EQ(w.mosaik, vorher);
        // 64 and 0.75 are the values the frame came with. A stage that had already entered its
        // results in the description would have changed them.
        EXPECT_EQ(be.BildInOutInt[0], 64);
        EXPECT_EQ(be.BildInOutDouble[0], 0.75);
        // The next call builds the table.
        EXPECT_EQ((be.*s)(-1), 0);
        EXPECT_EQ(be.Luts.I1LutMaximum, 16383);
    }
}

// From 14 to 8 bits the shift is 6: 16383 >> 6 = 255, and the black level becomes 64 >> 6 = 1. The
// second sample, 20384, would give 318, which does not fit into a byte, hence the clamp.
TEST(StufenKonvertierung, DownToEightBitsShiftsValuesAndBlackLevel)
{
    BE& be = Fassade(1, 0);
    Welt w(4, 4);
    w.Einsetzen(be);
    w.mosaik[0] = 16383;
    w.mosaik[1] = 16384 + 4000;  // above the maximum: clamped to 255
    ASSERT_EQ(be.BMI2I1Convertierung(-1), 0);
    EXPECT_EQ(w.mosaik8[0], 255);
    EXPECT_EQ(w.mosaik8[1], 255);
    EXPECT_EQ(be.BildInOutInt[0], 1);
    EXPECT_EQ(be.BildInOutInt[2], 255);
}

// ---- colour transformations of the mosaic ----

TEST(StufenBMFarbe, GamutFormsWithoutOffsetChangeNothing)
{
    for (Stufe s : {&BE::BMFarbtransformationMitWeissOffsetGamutLut,
                    &BE::BMFarbtransformationMitWeissOffsetGamutLutParallel}) {
        BE& be = Fassade(4, 1);
        Welt w(12, 8);
        w.Einsetzen(be);
        be.BildKorrekturInt[26] = 0;
        // Recorded with code 0, the code expected from the stage, so that a single comparison
        // covers the return value and the untouched frame.
        const Ergebnis vorher = Festhalten(be, w, 0);
        EXPECT_EQ((be.*s)(-1), 0);
        Gleich(vorher, Festhalten(be, w, 0));
    }
}

// A frame whose own maximum (block 6000) lies far above block 4000's: the
// gamut table only reaches block 4000's maximum plus the offset, so bright
// cells index past it unless the lookup is bounded. Serial and band forms
// must agree and keep every sample within the frame's range.
TEST(StufenBMFarbe, GamutFormBoundsItsLookupForAFrameBrighterThanTheTable)
{
    Ergebnis ref;
    // The order matters: the pass with one set fills ref, and the pass with four sets is compared
    // against it.
    for (int sets : {1, 4}) {
        SCOPED_TRACE(testing::Message() << sets << " sets");
        BE& be = Fassade(sets, 0);
        Welt w(12, 8);
        // Spreads the samples over 20000 to 60217, since the remainder is at most 40217. Sample 8
        // becomes 20000 + 36104 = 56104, and sample 9 wraps to 20000 + 399 = 20399. The top value
        // still fits into 16 bits.
        for (std::size_t i = 0; i < w.mosaik.size(); ++i)
            w.mosaik[i] = uint16_t(20000 + (i * 4513) % 40218);
        w.Einsetzen(be);
        be.BildInOutInt[2] = 60217;
        // The table ends at 4095 + 2128 = 6223, so even the darkest sample of this frame, 20000,
        // lies above it.
        be.BildKorrekturInt[2] = 4095;
        be.BildKorrekturInt[26] = 2128;
        const int r = sets == 1 ? be.BMFarbtransformationMitWeissOffsetGamutLut(-1)
                                : be.BMFarbtransformationMitWeissOffsetGamutLutParallel(-1);
        EXPECT_EQ(r, 0);
        EXPECT_EQ(be.Luts.Lut4Groesse, 4095 + 2128);
        EXPECT_LE(*std::max_element(w.mosaik.begin(), w.mosaik.end()), 60217);
        const Ergebnis e = Festhalten(be, w, r);
        if (sets == 1)
            ref = e;
        else
            Gleich(ref, e);
        // The facade is held by reference and outlives this pass, so the offset is taken back for
        // whoever uses it next.
        be.BildKorrekturInt[26] = 0;
    }
}

TEST(StufenBMFarbe, DescriptionAfterTheMosaicTransformations)
{
    struct {
        Stufe s;
        // Tells whether the stage ends with the output table, which decides which of the two sets
        // of expectations applies.
        bool tabelle;
    } faelle[] = {{&BE::BMFarbtransformationMitWeissOffset, false},
                  {&BE::BMFarbtransformationRGMitWeissOffset, false},
                  {&BE::BMFarbtransformationBGMitWeissOffsetParallel, false},
                  {&BE::BMFarbtransformationMitWeissOffsetLut, true},
                  {&BE::BMFarbtransformationMitWeissOffsetLutParallel, true}};
    for (const auto& f : faelle) {
        BE& be = Fassade(4, 0);
        Welt w(12, 8);
        w.Einsetzen(be);
        be.BildKorrekturInt[1] = 1;  // the sRGB-like curve
        // -5 and the 12000 below serve as markers: the forms without the table must leave both
        // standing, the table forms must replace them.
        be.BildInOutInt[1] = -5;
        be.BildInOutInt[2] = 12000;
        // The two strength selections are expected in BildInOutInt[9] and [10]. They differ from
        // each other so that a swap would show.
        be.FktStaerkeTabellen[7].StaerkeAuswahl = 2;
        be.FktStaerkeTabellen[8].StaerkeAuswahl = 3;
        ASSERT_EQ((be.*f.s)(-1), 0);
        // The black level has been subtracted and the white factors have been applied, so the
        // description must say 0 and 1.0. Otherwise a later stage would apply them a second time.
        EXPECT_EQ(be.BildInOutInt[0], 0);
        EXPECT_EQ(be.BildInOutDouble[0], 1.0);
        EXPECT_EQ(be.BildInOutDouble[2], 1.0);
        EXPECT_EQ(be.BildInOutInt[9], 2);
        EXPECT_EQ(be.BildInOutInt[10], 3);
        if (f.tabelle) {
            // The new maximum is what the table makes of its highest input. The index LutGroesse
            // is itself valid, so the table has LutGroesse + 1 entries.
            EXPECT_EQ(be.BildInOutInt[2], be.Luts.AusgabeLut[be.Luts.LutGroesse]);
            EXPECT_EQ(be.BildInOutInt[1], 1);
        } else {
            // Without the output table, maximum and table state stay.
            EXPECT_EQ(be.BildInOutInt[2], 12000);
            EXPECT_EQ(be.BildInOutInt[1], -5);
        }
        // Puts back the settings made above, since the facade is not local to this loop.
        be.BildKorrekturInt[1] = 0;
        be.FktStaerkeTabellen[7].StaerkeAuswahl = 0;
        be.FktStaerkeTabellen[8].StaerkeAuswahl = 0;
    }
}

TEST(StufenBMFarbe, TableRefreshFailureIsReturnedBeforeAnyPixel)
{
    // The mosaic, the RGB plane and the 8-bit output stages all refresh their tables first, so
    // serial and band forms from each group are tried.
    for (Stufe s : {&BE::BMFarbtransformationMitWeissOffsetLut, &BE::BMFarbtransformationMitWeissOffsetLutParallel,
                    &BE::RGBFarbtransformationMitWeissOffsetLut, &BE::RGBFarbtransformationMitWeissOffsetLutParallel,
                    &BE::RGB3Lut, &BE::RGB3ShiftParallel}) {
        BE& be = Fassade(4, 1);
        Welt w(12, 8);
        w.Einsetzen(be);
        be.BildKorrekturInt[2] = 4095;  // the tables must be rebuilt
        // Taken before the allocator is swapped and with the expected code 6, so the comparison
        // after the call checks the code and the untouched frame at once.
        const Ergebnis vorher = Festhalten(be, w, 6);
        const auto alt = SetzeEntwicklungAllokierer([](std::size_t) -> void* { return nullptr; });
        const int e = (be.*s)(-1);
        SetzeEntwicklungAllokierer(alt);
        Gleich(vorher, Festhalten(be, w, e));
        // The pointer to the 8-bit output is set by a successful run, as the shift test below
        // checks. After a failure it must not point to an image that was not written.
        EXPECT_EQ(be.RgbCI1Ein, nullptr);
        be.BildKorrekturInt[2] = 16383;
    }
}

// ---- colour transformations of the RGB planes ----

TEST(StufenRGBFarbe, WhiteBalanceFormGetsTheRangeAboveTheBlackLevel)
{
    BE& be = Fassade(1, 0);
    Welt w(10, 8);
    w.Einsetzen(be);
    be.BildInOutInt[2] = 4095;
    be.BildInOutInt[0] = 64;
    // Brings 14-bit samples into the 12-bit range declared above: 16383 >> 2 = 4095.
    for (auto& p : w.ein.p)
        for (auto& v : p)
            v >>= 2;
    // The expected planes come from calling the transformation directly on a copy. The copy must
    // be taken before the stage runs, because the stage overwrites its input planes.
    Planes erwartet(10, 8);
    for (int k = 0; k < 3; ++k)
        std::copy(w.ein.p[k].begin(), w.ein.p[k].end(), erwartet.p[k].begin());
    auto ft = std::unique_ptr<RalixFarbtransformationsInterface1>(new RalixFarbtransformationsInterface1);
    MatrixSetzen(*ft);
    // Views onto the planes of erwartet, so the call below transforms them in place.
    CI2Matrix e[3] = {stufen::Ebene(erwartet.bild, 0), stufen::Ebene(erwartet.bild, 1), stufen::Ebene(erwartet.bild, 2)};
    // 4031 is 4095 - 64, the maximum less the black level. Passing 4095 here would describe a
    // range the stage does not use.
    ft->TransformiereMitWeissabgleich(&e[0], &e[1], &e[2], 4031, be.BildKorrekturDouble, 0);

    ASSERT_EQ(be.RGBFarbtransformationMitWeiss(0), 0);
    EXPECT_TRUE(w.ein == erwartet);
    // This form uses the black level to work out the range but does not remove it, so 64 and the
    // maximum stay in the description. The white factor is used up and becomes 1.0.
    EXPECT_EQ(be.BildInOutInt[0], 64);
    EXPECT_EQ(be.BildInOutInt[2], 4095);
    EXPECT_EQ(be.BildInOutDouble[1], 1.0);
}

TEST(StufenRGBFarbe, OffsetFormsTakeTheBlackLevelOffInBothForms)
{
    for (Stufe s : {&BE::RGBFarbtransformationMitWeissUndOffset, &BE::RGBFarbtransformationMitWeissUndOffsetParallel,
                    &BE::RGBFarbtransformationMitWeissOffsetLut, &BE::RGBFarbtransformationMitWeissOffsetLutParallel}) {
        BE& be = Fassade(4, 0);
        Welt w(10, 8);
        w.Einsetzen(be);
        ASSERT_EQ((be.*s)(-1), 0);
        EXPECT_EQ(be.BildInOutInt[0], 0);
        // The forms with the output table report its last entry as the new maximum, while the
        // others keep the 16383 of the frame.
        if (s == &BE::RGBFarbtransformationMitWeissOffsetLut || s == &BE::RGBFarbtransformationMitWeissOffsetLutParallel)
            EXPECT_EQ(be.BildInOutInt[2], be.Luts.AusgabeLut[be.Luts.LutGroesse]);
        else
            EXPECT_EQ(be.BildInOutInt[2], 16383);
    }
}

// Four sets are available in both cases, so here the number of rows limits the bands: two rows
// give one band, three rows give two.
TEST(StufenRGBFarbe, PlanesOfTwoRowsRunSeriallyThreeRowsInTwoBands)
{
    BE& be = Fassade(4, 1);
    Welt zwei(2, 8);
    zwei.Einsetzen(be);
    ASSERT_EQ(be.RGBFarbtransformationRBParallel(-1), 0);
    EXPECT_EQ(be.AnzahlBaender, 1);
    Welt drei(3, 8);
    drei.Einsetzen(be);
    ASSERT_EQ(be.RGBFarbtransformationMitWeissParallel(-1), 0);
    EXPECT_EQ(be.AnzahlBaender, 2);
}

// ---- 8-bit RGB output ----

// The colour forms of the 8-bit output dropped their transformation's
// failure: code 0 with the output as it was on one set, or one band of it as
// it was on two. A failure answers its code with a black output, the same
// for every set count.
TEST(StufenAusgabe8, AFailedColourTransformationAnswersItsCodeWithABlackOutput)
{
    // The set counts cover the undivided run and splits into two and three bands, where a failure
    // can hit one band while the others finish.
    const struct {
        const char* name;
        Stufe stufe;
        int sets;
    } faelle[] = {
        {"50 serial", &BE::RGB3FarbtransformationMitWeissOffsetLut, 1},
        {"51 serial", &BE::RGB3Farbtransformation2MitWeissOffsetLut, 1},
        {"50 in two bands", &BE::RGB3FarbtransformationMitWeissOffsetLutParallel, 2},
        {"51 in three bands", &BE::RGB3Farbtransformation2MitWeissOffsetLutParallel, 3},
    };
    for (const auto& c : faelle) {
        SCOPED_TRACE(c.name);
        BE& be = Fassade(c.sets, 0);
        // The first run builds the tables, whose own failure is answered
        // before any pixel; the runs below fail inside the transformation.
        Welt w0(12, 8);
        w0.Einsetzen(be);
        const Ergebnis ref = Festhalten(be, w0, (be.*c.stufe)(-1));
        ASSERT_EQ(ref.wert, 0);
        long zahl = 0;
        {
            Welt w(12, 8);
            w.Einsetzen(be);
            // Counts the allocations of one successful run with the tables already built. That
            // number is the range of failure points tried below.
            zahl = speicherfehler::Zaehlen([&] { (void)(be.*c.stufe)(-1); });
        }
        // With a count of 0 the loop below would not run at all and the test would pass without
        // testing anything.
        ASSERT_GT(zahl, 0);
        // Lets a different allocation fail in each pass, from the first to the last, each time on
        // a new frame.
        for (long k = 0; k < zahl; ++k) {
            SCOPED_TRACE(testing::Message() << "allocation " << k << " of " << zahl);
            Welt w(12, 8);
            w.Einsetzen(be);
            int e;
            try {
                // Declared inside the try block so that it is gone before the checks, which may
                // allocate themselves.
                const speicherfehler::Scharf scharf(k, true);
                e = (be.*c.stufe)(-1);
            } catch (const std::bad_alloc&) {
                // A log entry's own memory: the entry point around the stage
                // answers for that one.
                continue;
            }
            // A stage may get by without the failed allocation, but then its output has to be
            // complete and equal to the reference. Code 0 with a partly written image is not
            // accepted.
            if (e == 0) {
                EXPECT_TRUE(w.rgb8.bytes == ref.rgb8);
            } else {
                EXPECT_EQ(std::count(w.rgb8.bytes.begin(), w.rgb8.bytes.end(), 0), std::ptrdiff_t(w.rgb8.bytes.size()))
                    << "code " << e;
            }
        }
    }
}

TEST(StufenAusgabe8, ShiftBringsTheMaximumIntoEightBits)
{
    // The black level shows the shift: 64 >> 4 = 4 for 4095, 64 >> 6 = 1 for 16383, and no shift
    // for 255. A maximum of 4096 also shifts by 4, which turns its top sample into 256, so that
    // row needs the clamp to 255.
    const struct {
        int maximum;
        uint16_t wert;
        uint8_t byte;
        int schwarz;  // black level 64 after the band form
    } faelle[] = {{4095, 4095, 255, 4}, {4096, 4096, 255, 4}, {255, 200, 200, 64}, {16383, 16383, 255, 1}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.maximum);
        BE& be = Fassade(4, 1);
        Welt w(6, 4);
        w.Einsetzen(be);
        be.BildInOutInt[2] = f.maximum;
        w.ein.p[0][0] = f.wert;
        ASSERT_EQ(be.RGB3ShiftParallel(-1), 0);
        EXPECT_EQ(w.rgb8.bytes[0], f.byte);
        EXPECT_EQ(be.BildInOutInt[0], f.schwarz);
        EXPECT_EQ(be.BildInOutInt[2], 255);
        EXPECT_EQ(be.RgbCI1Ein, &w.rgb8.m);
    }
}

// A single plane is bright, so the position of the one 255 reveals the byte order. Sample 4095 of
// plane 0 becomes 4095 >> 4 = 255 and must land in the third byte of the pixel.
TEST(StufenAusgabe8, ByteOrderOneWritesBlueFirst)
{
    BE& be = Fassade(1, 0);
    Welt w(2, 2);
    w.Einsetzen(be);
    be.BildInOutInt[2] = 4095;
    w.rgb8.m.farbFormat = 1;
    w.ein.p[0][0] = 4095;
    w.ein.p[1][0] = 0;
    w.ein.p[2][0] = 0;
    ASSERT_EQ(be.RGB3Shift(-1), 0);
    EXPECT_EQ(w.rgb8.bytes[0], 0);
    EXPECT_EQ(w.rgb8.bytes[1], 0);
    EXPECT_EQ(w.rgb8.bytes[2], 255);
}

// Bytes 0, 3 and 6 hold the first channel of pixels 0, 1 and 2. Pixel 2 starts the second row, so
// the rows follow each other without padding.
TEST(StufenAusgabe8, TableLooksValuesAboveTheMaximumUpAtTheMaximum)
{
    BE& be = Fassade(1, 0);
    Welt w(2, 2);
    w.Einsetzen(be);
    be.BildInOutInt[2] = 8000;
    w.ein.p[0][0] = 8000;
    w.ein.p[0][1] = 16000;
    // A maximum beyond the table reads its last entry, not what lies behind.
    w.ein.p[0][2] = 65535;
    ASSERT_EQ(be.RGB3Lut(-1), 0);
    // The entry is cut to its low byte, the same width as the output bytes it is compared with.
    const uint8_t amMaximum = uint8_t(be.Luts.AusgabeLut8[8000] & 0xff);
    EXPECT_EQ(w.rgb8.bytes[0], amMaximum);
    EXPECT_EQ(w.rgb8.bytes[3], amMaximum);
    EXPECT_EQ(w.rgb8.bytes[6], amMaximum);
    EXPECT_EQ(be.BildInOutInt[0], 0);

    // Beyond the reach of a 16-bit sample, so limiting to the maximum no longer helps: the 65535
    // still in the input lies below 70000. The index has to be limited to LutGroesse as well.
    be.BildInOutInt[2] = 70000;
    ASSERT_EQ(be.RGB3Lut(-1), 0);
    EXPECT_EQ(w.rgb8.bytes[6], uint8_t(be.Luts.AusgabeLut8[be.Luts.LutGroesse] & 0xff));
}

}  // namespace

// The colour facade takes the method of the 8-bit colour conversions and
// has one kernel for every method: each method of the algorithm table
// develops the default's bytes, serially and in bands.
TEST(StufenKonvertierung, EveryMethodOfTheEightBitColourConversionsGivesTheDefaultBytes)
{
    for (Stufe s : {&BE::BMI1I2FarbtransformationMitWeissOffset, &BE::BMI1I2FarbtransformationMitWLutWeissOffset,
                    &BE::BMI1I2FarbtransformationMitWeissOffsetParallel,
                    &BE::BMI1I2FarbtransformationMitWLutWeissOffsetParallel}) {
        BE& r = Fassade(4, 1);
        Welt w0(8, 6);
        w0.Einsetzen(r);
        const Ergebnis ref = Festhalten(r, w0, (r.*s)(-1));
        // Makes sure the stage wrote something. If the mosaic still matched that of a new frame,
        // the comparisons below would hold for a stage that does nothing.
        EXPECT_NE(ref.bm, Welt(8, 6).mosaik);
        // The reference was made with -1, the default. Methods 0 to 4 must each reproduce its
        // images, description and code.
        for (int m = 0; m <= 4; ++m) {
            SCOPED_TRACE(m);
            BE& be = Fassade(4, 1);
            Welt w(8, 6);
            w.Einsetzen(be);
            Gleich(ref, Festhalten(be, w, (be.*s)(m)));
        }
    }
}

// A black level at or above the range the colour conversion reads (the
// 8-bit range for 55, the white table's maximum for 92) leaves no sample
// above black: the colour kernels take no such offset and would write
// nothing under a success. The setting is refused and the mosaic is black,
// in the serial and the band forms alike.
TEST(StufenKonvertierung, ABlackLevelAboveTheInputRangeIsRefusedWithABlackMosaic)
{
    struct {
        Stufe seriell, parallel;
        // 255 and 16383 sit exactly on the limit of their stage and 1802 lies well above it, so
        // both "equal to" and "greater than" are covered.
        int schwarz;
    } faelle[] = {
        {&BE::BMI1I2FarbtransformationMitWeissOffset, &BE::BMI1I2FarbtransformationMitWeissOffsetParallel, 255},
        {&BE::BMI1I2FarbtransformationMitWeissOffset, &BE::BMI1I2FarbtransformationMitWeissOffsetParallel, 1802},
        {&BE::BMI1I2FarbtransformationMitWLutWeissOffset, &BE::BMI1I2FarbtransformationMitWLutWeissOffsetParallel,
         16383},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(testing::Message() << "black " << f.schwarz);
        // Returns the recorded result after its frame has gone out of scope, so Ergebnis must hold
        // copies and not refer to the frame.
        const auto lauf = [&](Stufe s, int sets) {
            BE& be = Fassade(sets, 1);
            Welt w(8, 6);
            w.Einsetzen(be);
            // Set after the frame is attached, because attaching brings its own black level.
            be.BildInOutInt[0] = f.schwarz;
            return Festhalten(be, w, (be.*s)(-1));
        };
        const Ergebnis seriell = lauf(f.seriell, 1);
        // Code 2 marks the refused setting and differs from the 6 that stands for missing memory.
        EXPECT_EQ(seriell.wert, 2);
        EXPECT_TRUE(std::all_of(seriell.bm.begin(), seriell.bm.end(), [](uint16_t v) { return v == 0; }));
        // The serial result was just shown to be black with code 2, so equality extends both
        // findings to the band form, with four sets and with one.
        Gleich(seriell, lauf(f.parallel, 4));
        Gleich(seriell, lauf(f.parallel, 1));
    }
}
