// Development pipelines and colour smoothing deleted through the root of
// their family, each level leaving the rest to its base. Under the leak
// and address sanitizers a leak or a double free fails the run.

#include "BMBildEntwicklungA000.h"
#include "BMBildEntwicklungB000.h"
#include "BMBildEntwicklungC000.h"
#include "BMBildEntwicklungD000.h"
#include "BMBildEntwicklungE000.h"
#include "FarbGlaettung000.h"

#include "BMRGB888Farbinterpolation000.h"
#include "BildVerdopplung000.h"
#include "FarbtransformationsKoeffizienten000.h"
#include "MedianFilter000.h"
#include "SchachbrettFilter000.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

using testsupport::DurchDieBasisLoeschen;

// The helper takes the root first and then the classes to delete through it, the root itself among
// them. Five of the six families discard the count it returns, so for them the test rests on the
// deletions alone.
TEST(Freigabe, PipelinesReleaseThroughTheirRoot)
{
    DurchDieBasisLoeschen<FarbGlaettung000, FarbGlaettung000, FarbGlaettung001, FarbGlaettung002>();
    DurchDieBasisLoeschen<BMBildEntwicklungA000, BMBildEntwicklungA000, BMBildEntwicklungA001, BMBildEntwicklungA002,
                          BMBildEntwicklungA003, BMBildEntwicklungA004, BMBildEntwicklungA005, BMBildEntwicklungA006,
                          BMBildEntwicklungA007>();
    DurchDieBasisLoeschen<BMBildEntwicklungB000, BMBildEntwicklungB000, BMBildEntwicklungB001, BMBildEntwicklungB002,
                          BMBildEntwicklungB003, BMBildEntwicklungB004, BMBildEntwicklungB005, BMBildEntwicklungB006,
                          BMBildEntwicklungB007, BMBildEntwicklungB008, BMBildEntwicklungB009>();
    DurchDieBasisLoeschen<BMBildEntwicklungC000, BMBildEntwicklungC000, BMBildEntwicklungC001, BMBildEntwicklungC002,
                          BMBildEntwicklungC003, BMBildEntwicklungC004, BMBildEntwicklungC005, BMBildEntwicklungC006,
                          BMBildEntwicklungC007, BMBildEntwicklungC008, BMBildEntwicklungC009>();
    DurchDieBasisLoeschen<BMBildEntwicklungD000, BMBildEntwicklungD000, BMBildEntwicklungD001, BMBildEntwicklungD002,
                          BMBildEntwicklungD003, BMBildEntwicklungD004, BMBildEntwicklungD005, BMBildEntwicklungD006,
                          BMBildEntwicklungD006f, BMBildEntwicklungD007, BMBildEntwicklungD007f>();
    // The count goes into a variable first because the preprocessor does not know angle brackets:
    // the commas of the template list would otherwise split the arguments of the EXPECT macro.
    const int e = DurchDieBasisLoeschen<BMBildEntwicklungE000, BMBildEntwicklungE000, BMBildEntwicklungE001,
                                        BMBildEntwicklungE002, BMBildEntwicklungE003, BMBildEntwicklungE004,
                                        BMBildEntwicklungE005, BMBildEntwicklungE006, BMBildEntwicklungE007,
                                        BMBildEntwicklungE008, BMBildEntwicklungE009, BMBildEntwicklungE010,
                                        BMBildEntwicklungE011>();
    // Twelve classes are listed, E000 to E011, and 11 is enough, so the bound allows one of them
    // to stay uncounted. An abstract class is such a case: the next test lists ten classes and
    // expects nine.
    EXPECT_GE(e, 11);
}

TEST(Freigabe, ClassesWithNothingOfTheirOwnLeaveEverythingToTheirRoot)
{
    // The root is abstract.
    EXPECT_EQ(9, (DurchDieBasisLoeschen<BMRGB888Farbinterpolation000, BMRGB888Farbinterpolation000,
                                        BMRGB888Farbinterpolation017, BMRGB888Farbinterpolation018,
                                        BMRGB888Farbinterpolation019, BMRGB888Farbinterpolation020,
                                        BMRGB888Farbinterpolation021, BMRGB888Farbinterpolation022,
                                        BMRGB888Farbinterpolation023, BMRGB888Farbinterpolation022f,
                                        BMRGB888Farbinterpolation023f>()));
    // The inner parentheses keep the commas of the template list from being read as separators
    // between macro arguments. The counts here are exact, so a class added to a list must raise
    // its number too, unless it is abstract.
    EXPECT_EQ(1, (DurchDieBasisLoeschen<MedianFilter000, MedianFilter000>()));
    EXPECT_EQ(2, (DurchDieBasisLoeschen<BildVerdopplung000, BildVerdopplung000, BildVerdopplung001>()));
    // The numbers in the names do not give the family: 003 goes with 000, 004 goes with 002, and
    // 001 stands alone. A class listed under a root it does not derive from could not be deleted
    // through it.
    EXPECT_EQ(2, (DurchDieBasisLoeschen<SchachbrettFilter000, SchachbrettFilter000, SchachbrettFilter003>()));
    EXPECT_EQ(1, (DurchDieBasisLoeschen<SchachbrettFilter001, SchachbrettFilter001>()));
    EXPECT_EQ(2, (DurchDieBasisLoeschen<SchachbrettFilter002, SchachbrettFilter002, SchachbrettFilter004>()));
    // The two classes are passed as roots of their own, not as one family, in spite of the shared
    // name.
    EXPECT_EQ(1, (DurchDieBasisLoeschen<FarbtransformationsKoeffizienten000, FarbtransformationsKoeffizienten000>()));
    EXPECT_EQ(1, (DurchDieBasisLoeschen<FarbtransformationsKoeffizienten001, FarbtransformationsKoeffizienten001>()));
}
