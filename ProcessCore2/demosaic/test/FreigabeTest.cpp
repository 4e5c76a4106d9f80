// Every demosaicing class deleted through the (abstract) root of its family, each with
// its own timing log: under the leak and address sanitizers a log left
// behind or freed twice fails the run.

#include "BMFarbinterpolation.h"
#include "BMFarbinterpolation000.h"
#include "BMFarbinterpolation000_QVR01.h"
#include "BMFarbinterpolation014.h"
#include "BMFarbinterpolation017.h"
#include "BMFarbinterpolation026.h"
#include "BMFarbinterpolation031.h"
#include "BMFarbinterpolation034.h"
#include "BMFarbinterpolation036.h"
#include "BMFarbinterpolationD000.h"
#include "BMFarbinterpolationD001.h"
#include "BMFarbinterpolationD004.h"
#include "BMFarbinterpolationD008.h"
#include "BMFarbinterpolationD012.h"
#include "BMFarbinterpolationD013.h"
#include "BMFarbinterpolationD015.h"
#include "BMFarbinterpolationD016.h"
#include "BMFarbinterpolationD017.h"
#include "BMFarbinterpolationD018.h"
#include "BMFarbinterpolationD019.h"
#include "BMFarbinterpolationD030.h"
#include "BMFarbinterpolationG000.h"
#include "BMFarbinterpolationH000.h"
#include "BMFarbinterpolation14.h"
#include "BMFarbinterpolation17.h"
#include "HFFarbinterpolation000.h"
#include "HFFarbinterpolation001.h"
#include "HFFarbinterpolation007.h"
#include "HFFarbinterpolationA001.h"
#include "HFFarbinterpolationB001.h"
#include "HFFarbinterpolationC000.h"
#include "HFFarbinterpolationD001.h"
#include "HFFarbinterpolationE000.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

using testsupport::DurchDieBasisLoeschen;

// Each call names a root first and then the classes to delete through it. The expected number is
// that of the names after the root, so a class added to a list needs its count raised by one. In
// this test a root stands in its list only as the base, since an abstract class can have no
// objects of its own.
TEST(Freigabe, DemosaicingClassesReleaseTheirLogThroughTheRoot)
{
    // Fifteen names less the root give 14. The extra parentheses around the call are needed: the
    // preprocessor does not see angle brackets as grouping, so the commas between the template
    // arguments would otherwise split the call into more arguments than EXPECT_EQ takes.
    EXPECT_EQ(14, (DurchDieBasisLoeschen<BMFarbinterpolation000, BMFarbinterpolation014,
                                         BMFarbinterpolation017, BMFarbinterpolation026, BMFarbinterpolation030,
                                         BMFarbinterpolation031, BMFarbinterpolation033, BMFarbinterpolation034,
                                         BMFarbinterpolation035, BMFarbinterpolation036, BMFarbinterpolation037,
                                         BMFarbinterpolation040, BMFarbinterpolation041, BMFarbinterpolation042,
                                         BMFarbinterpolation043>()));
    // These classes have a root of their own, so they need a call of their own and are not deleted
    // through BMFarbinterpolation000.
    EXPECT_EQ(3, (DurchDieBasisLoeschen<BMFarbinterpolation000_QVR01, BMFarbinterpolation017_QVR01, BMFarbinterpolation017_QVR02,
                                        BMFarbinterpolation017_QVR03>()));
    // Fourteen names, 13 deletions. Deleting through the root reaches a derived destructor only if
    // the root's destructor is virtual, which is what these calls exercise.
    EXPECT_EQ(13, (DurchDieBasisLoeschen<BMFarbinterpolationD000, BMFarbinterpolationD001,
                                         BMFarbinterpolationD004, BMFarbinterpolationD008, BMFarbinterpolationD012,
                                         BMFarbinterpolationD013, BMFarbinterpolationD015, BMFarbinterpolationD016,
                                         BMFarbinterpolationD017, BMFarbinterpolationD018, BMFarbinterpolationD019,
                                         BMFarbinterpolationD030, BMFarbinterpolationD031, BMFarbinterpolationD032>()));
    EXPECT_EQ(4, (DurchDieBasisLoeschen<BMFarbinterpolationG000, BMFarbinterpolationG001,
                                        BMFarbinterpolationG002, BMFarbinterpolationG003, BMFarbinterpolationG004>()));
    EXPECT_EQ(4, (DurchDieBasisLoeschen<BMFarbinterpolationH000, BMFarbinterpolationH001,
                                        BMFarbinterpolationH002, BMFarbinterpolationH003, BMFarbinterpolationH004>()));

    // The log a class hands out is its own and goes with it.
    std::unique_ptr<BMFarbinterpolation000> p = std::make_unique<BMFarbinterpolation017>();
    // ASSERT and not EXPECT, because the next line dereferences the pointer and must not run on
    // null.
    ASSERT_NE(nullptr, p->Zeitprotokoll());
    // The object still lives in p here, so its log must be readable. Reading a log that was
    // already freed would stop the run under the address sanitizer.
    EXPECT_EQ(CTimeTable::kMarker, p->Zeitprotokoll()->marker);
}

// Here the root is named twice in each list, once as the base to delete through and once as a
// class to be deleted itself. That works only as long as these roots can be instantiated; a root
// made abstract has to lose its second mention and one from its count.
TEST(Freigabe, ClassesWithNothingOfTheirOwnLeaveEverythingToTheirRoot)
{
    EXPECT_EQ(3, (DurchDieBasisLoeschen<BMFarbinterpolation, BMFarbinterpolation, BMFarbinterpolation14,
                                        BMFarbinterpolation17>()));
    EXPECT_EQ(3, (DurchDieBasisLoeschen<HFFarbinterpolation000, HFFarbinterpolation000, HFFarbinterpolation001,
                                        HFFarbinterpolation007>()));
    // One root serves the A, B and D classes alike: 17 names, of which 16 are deleted.
    EXPECT_EQ(16, (DurchDieBasisLoeschen<HFFarbinterpolationA000, HFFarbinterpolationA000, HFFarbinterpolationA001,
                                         HFFarbinterpolationA002, HFFarbinterpolationA003, HFFarbinterpolationB001,
                                         HFFarbinterpolationB002, HFFarbinterpolationB004, HFFarbinterpolationB006,
                                         HFFarbinterpolationB007, HFFarbinterpolationB008, HFFarbinterpolationB009,
                                         HFFarbinterpolationB010, HFFarbinterpolationB011, HFFarbinterpolationB012,
                                         HFFarbinterpolationD001, HFFarbinterpolationD002>()));
    // With no derived class in the list, the single deletion is that of the root itself.
    EXPECT_EQ(1, (DurchDieBasisLoeschen<HFFarbinterpolationC000, HFFarbinterpolationC000>()));
    // The E and F classes share this root, so one pointer type can hold objects of both.
    EXPECT_EQ(7, (DurchDieBasisLoeschen<HFFarbinterpolationE000, HFFarbinterpolationE000, HFFarbinterpolationE001,
                                        HFFarbinterpolationF001, HFFarbinterpolationF002, HFFarbinterpolationF003,
                                        HFFarbinterpolationF004, HFFarbinterpolationF005>()));
}
