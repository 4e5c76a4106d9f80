/*
 * Builds one facade for a maximum of 0x3fff and reads its members' public fields directly, without
 * running an interpolation, so a changed starting value fails here.
 */
#include "RalixInterpolationsInterface1.h"

#include <gtest/gtest.h>

#include <memory>

TEST(RalixFacade, ColumnDecimatingMembersStartWithTheirDefaults)
{
    std::unique_ptr<RalixInterpolationsInterface1> f(ErzeugeRalixInterpolationsInterface1(0x3fff));
    // Base-class pointers into the facade let one loop check the shared fields; they are valid
    // only while f lives.
    const HFFarbinterpolation000* alle[] = {&f->hf001,  &f->hfA001, &f->hfA002, &f->hfA003, &f->hf007,  &f->hfB001,
                                            &f->hfB002, &f->hfB004, &f->hfB006, &f->hfB007, &f->hfB008, &f->hfB009,
                                            &f->hfB010, &f->hfB011, &f->hfB012, &f->hfD002};
    for (const HFFarbinterpolation000* o : alle) {
        EXPECT_EQ(o->GwMin, 1);
        // Must equal the value passed to the factory above.
        EXPECT_EQ(o->GwMax, 0x3fff);
        EXPECT_EQ(o->durchlaufIndex, 0);
    }
    const HFFarbinterpolationA000* raster[] = {&f->hfA001, &f->hfA003, &f->hfB001, &f->hfB012, &f->hfD002};
    for (const HFFarbinterpolationA000* o : raster)
        EXPECT_EQ(o->K, 12);
    EXPECT_EQ(f->hf007.durchlaufAnzahl, 3);
    EXPECT_EQ(f->hfB004.durchlaufAnzahl, 3);
    EXPECT_EQ(f->hfD002.durchlaufAnzahl, 4);
    EXPECT_EQ(f->hfD002.spaltenPeriode, 10);
    EXPECT_EQ(f->hfB011.schiebeTabelle[HFFarbinterpolationB008::kLetzterIndex], 14);
    // Index 65536 is one past the largest 16-bit value, so the table needs at least 65537 entries.
    EXPECT_EQ(f->hfD002.schiebeTabelle[65536], HFFarbinterpolationB008::kLetzterIndex);
}
