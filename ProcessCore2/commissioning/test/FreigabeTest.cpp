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

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

namespace {

template <class Basis, class... T, class... A>
int DurchDieBasisLoeschen(A... args)
{
    static_assert(std::has_virtual_destructor_v<Basis>);
    int n = 0;
    (
        [&] {
            std::unique_ptr<Basis> p = std::make_unique<T>(args...);
            p.reset();
            ++n;
        }(),
        ...);
    return n;
}

} // namespace

TEST(Freigabe, DefectSearchesReleaseThroughTheirRoot)
{
    EXPECT_EQ(1, (DurchDieBasisLoeschen<Blemish4ShotBlinkerSuche000, Blemish4ShotBlinkerSuche000>()));
    EXPECT_EQ(4, (DurchDieBasisLoeschen<BlemishBlinkerSuche001, BlemishBlinkerSuche001, BlemishBlinkerSuche002,
                                        BlemishBlinkerSuche003, BlemishBlinkerSuche005>()));
    EXPECT_EQ(2, (DurchDieBasisLoeschen<BlemishBlinkerSucheA001, BlemishBlinkerSucheA001, BlemishBlinkerSucheA002>()));
    EXPECT_EQ(1, (DurchDieBasisLoeschen<BlemishBlinkerSucheB001, BlemishBlinkerSucheB001>()));
    EXPECT_EQ(1, (DurchDieBasisLoeschen<BlemishBlinkerSuche1, BlemishBlinkerSuche1>()));
    EXPECT_EQ(2, (DurchDieBasisLoeschen<BlemishOffsetKorrektur000, BlemishOffsetKorrektur000,
                                        BlemishOffsetKorrektur001>()));
    // The progress monitor is the caller's: a null one is never deleted.
    EXPECT_EQ(4, (DurchDieBasisLoeschen<BlemishClusterSuche3, BlemishClusterSuche3, BlemishClusterSuche4,
                                        BlemishClusterSuche5, BlemishClusterSuche6>(nullptr)));
    EXPECT_EQ(1, (DurchDieBasisLoeschen<CBlemishPixel, CBlemishPixel1>(64)));
}
