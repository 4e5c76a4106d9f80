// Every demosaicing class deleted through the (abstract) root of its family, each with
// its own timing log: under the leak and address sanitizers a log left
// behind or freed twice fails the run.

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

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

namespace {

template <class Basis, class... T>
int DurchDieBasisLoeschen()
{
    static_assert(std::has_virtual_destructor_v<Basis>);
    static_assert((std::is_base_of_v<Basis, T> && ...));
    int n = 0;
    (
        [&] {
            std::unique_ptr<Basis> p = std::make_unique<T>();
            p.reset();
            ++n;
        }(),
        ...);
    return n;
}

} // namespace

TEST(Freigabe, DemosaicingClassesReleaseTheirLogThroughTheRoot)
{
    EXPECT_EQ(14, (DurchDieBasisLoeschen<BMFarbinterpolation000, BMFarbinterpolation014,
                                         BMFarbinterpolation017, BMFarbinterpolation026, BMFarbinterpolation030,
                                         BMFarbinterpolation031, BMFarbinterpolation033, BMFarbinterpolation034,
                                         BMFarbinterpolation035, BMFarbinterpolation036, BMFarbinterpolation037,
                                         BMFarbinterpolation040, BMFarbinterpolation041, BMFarbinterpolation042,
                                         BMFarbinterpolation043>()));
    EXPECT_EQ(3, (DurchDieBasisLoeschen<BMFarbinterpolation000_QVR01, BMFarbinterpolation017_QVR01, BMFarbinterpolation017_QVR02,
                                        BMFarbinterpolation017_QVR03>()));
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
    ASSERT_NE(nullptr, p->Zeitprotokoll());
    EXPECT_EQ(CTimeTable::kMarker, p->Zeitprotokoll()->marker);
}
