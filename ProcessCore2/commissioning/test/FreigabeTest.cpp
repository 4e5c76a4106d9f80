// Defect-search classes deleted through the root of their family: each
// releases its own timing log and lists once. Under the leak and address
// sanitizers a leak or a double free fails the run.

#include "Blemish4ShotBlinkerSuche000.h"
#include "BlemishBlinkerSuche001.h"
#include "BlemishBlinkerSucheA001.h"
#include "BlemishClusterSuche3.h"
#include "BlemishClusterSuche4.h"
#include "BlemishClusterSuche5.h"
#include "BlemishClusterSuche6.h"
#include "BlemishOffsetKorrektur000.h"
#include "CBlemishPixel.h"
#include "CBlemishPixel1.h"

#include "BlemishClusterGlaettung2.h"
#include "BlemishClusterKorrektur3.h"
#include "BlemishClusterSuche1.h"
#include "BlemishClusterSuche2.h"
#include "BlemishDSKorrektur000.h"
#include "BlemishKorrektur000.h"
#include "BlemishKorrektur2.h"
#include "BlemishNLPSuche1.h"
#include "BlemishSpaltenSuche1.h"
#include "BlemishSuche1.h"
#include "RGBBlemishClusterKorrektur000.h"
#include "RGBBlemishDSKorrektur000.h"
#include "RGBBlemishKorrektur000.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

using testsupport::DurchDieBasisLoeschen;

// The first template argument is the root whose pointer is deleted, the others are the classes
// built. The result counts the objects built and released, so each expected number must grow with
// its list when a class is added.
TEST(Freigabe, DefectSearchesReleaseThroughTheirRoot)
{
    // The extra parentheses keep the commas of the template list from splitting the macro's
    // arguments.
    EXPECT_EQ(1, (DurchDieBasisLoeschen<Blemish4ShotBlinkerSuche000, Blemish4ShotBlinkerSuche000>()));
    EXPECT_EQ(4, (DurchDieBasisLoeschen<BlemishBlinkerSuche001, BlemishBlinkerSuche001, BlemishBlinkerSuche002,
                                        BlemishBlinkerSuche003, BlemishBlinkerSuche005>()));
    // The A and B searches are roots of their own and not members of the family above, so each is
    // deleted through its own type.
    EXPECT_EQ(2, (DurchDieBasisLoeschen<BlemishBlinkerSucheA001, BlemishBlinkerSucheA001, BlemishBlinkerSucheA002>()));
    EXPECT_EQ(1, (DurchDieBasisLoeschen<BlemishBlinkerSucheB001, BlemishBlinkerSucheB001>()));
    EXPECT_EQ(1, (DurchDieBasisLoeschen<BlemishBlinkerSuche1, BlemishBlinkerSuche1>()));
    EXPECT_EQ(2, (DurchDieBasisLoeschen<BlemishOffsetKorrektur000, BlemishOffsetKorrektur000,
                                        BlemishOffsetKorrektur001>()));
    // The progress monitor is the caller's: a null one is never deleted.
    EXPECT_EQ(4, (DurchDieBasisLoeschen<BlemishClusterSuche3, BlemishClusterSuche3, BlemishClusterSuche4,
                                        BlemishClusterSuche5, BlemishClusterSuche6>(nullptr)));
    // Only the derived class is listed here, so the count is 1 although two types are named; 64 is
    // the constructor argument.
    EXPECT_EQ(1, (DurchDieBasisLoeschen<CBlemishPixel, CBlemishPixel1>(64)));
}

// Deleting a derived object through a root pointer is defined only if the root's destructor is
// virtual. That holds for classes without resources of their own too, so these families are
// checked the same way.
TEST(Freigabe, ClassesWithNothingOfTheirOwnLeaveEverythingToTheirRoot)
{
    // Where root and listed class are the same, the line checks that a single object is built and
    // released without a leak.
    EXPECT_EQ(1, (DurchDieBasisLoeschen<BlemishClusterGlaettung2, BlemishClusterGlaettung2>()));
    EXPECT_EQ(1, (DurchDieBasisLoeschen<BlemishClusterKorrektur3, BlemishClusterKorrektur3>()));
    EXPECT_EQ(1, (DurchDieBasisLoeschen<BlemishClusterSuche1, BlemishClusterSuche1>()));
    // The variants 2a and 2b are released through BlemishClusterSuche2, which is itself built as
    // well, giving 3.
    EXPECT_EQ(3, (DurchDieBasisLoeschen<BlemishClusterSuche2, BlemishClusterSuche2, BlemishClusterSuche2a,
                                        BlemishClusterSuche2b>()));
    EXPECT_EQ(2, (DurchDieBasisLoeschen<BlemishDSKorrektur000, BlemishDSKorrektur000, BlemishDSKorrektur004>()));
    EXPECT_EQ(3, (DurchDieBasisLoeschen<BlemishKorrektur000, BlemishKorrektur000, BlemishKorrektur003,
                                        BlemishKorrektur007>()));
    EXPECT_EQ(1, (DurchDieBasisLoeschen<BlemishKorrektur2, BlemishKorrektur2>()));
    EXPECT_EQ(1, (DurchDieBasisLoeschen<BlemishNLPSuche1, BlemishNLPSuche1>()));
    EXPECT_EQ(1, (DurchDieBasisLoeschen<RGBBlemishClusterKorrektur000, RGBBlemishClusterKorrektur000>()));
    EXPECT_EQ(3, (DurchDieBasisLoeschen<RGBBlemishKorrektur000, RGBBlemishKorrektur000, RGBBlemishKorrektur001,
                                        RGBBlemishKorrektur002>()));
    EXPECT_EQ(2, (DurchDieBasisLoeschen<RGBBlemishDSKorrektur000, RGBBlemishDSKorrektur000,
                                        RGBBlemishDSKorrektur003>()));
    // The root is abstract: only its derived classes are built.
    EXPECT_EQ(2, (DurchDieBasisLoeschen<BlemishSuche1, BlemishSuche1, BlemishSuche2, BlemishSuche4>()));
    // This root can be built itself, so it counts along with its derived class. The one null
    // argument serves both constructors.
    EXPECT_EQ(2, (DurchDieBasisLoeschen<BlemishSpaltenSuche1, BlemishSpaltenSuche1, BlemishSpaltenSuche2>(nullptr)));
}
