// Development pipelines and colour smoothing deleted through the root of
// their family, each level leaving the rest to its base. Under the leak
// and address sanitizers a leak or a double free fails the run.

#include "BMBildEntwicklungA000.h"
#include "BMBildEntwicklungB000.h"
#include "BMBildEntwicklungC000.h"
#include "BMBildEntwicklungD000.h"
#include "BMBildEntwicklungE000.h"
#include "FarbGlaettung000.h"

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

namespace {

template <class Basis, class... T>
int DurchDieBasisLoeschen()
{
    static_assert(std::has_virtual_destructor_v<Basis>);
    int n = 0;
    (
        [&] {
            if constexpr (!std::is_abstract_v<T>) {
                std::unique_ptr<Basis> p = std::make_unique<T>();
                p.reset();
                ++n;
            }
        }(),
        ...);
    return n;
}

} // namespace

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
    const int e = DurchDieBasisLoeschen<BMBildEntwicklungE000, BMBildEntwicklungE000, BMBildEntwicklungE001,
                                        BMBildEntwicklungE002, BMBildEntwicklungE003, BMBildEntwicklungE004,
                                        BMBildEntwicklungE005, BMBildEntwicklungE006, BMBildEntwicklungE007,
                                        BMBildEntwicklungE008, BMBildEntwicklungE009, BMBildEntwicklungE010,
                                        BMBildEntwicklungE011>();
    EXPECT_GE(e, 11);
}
