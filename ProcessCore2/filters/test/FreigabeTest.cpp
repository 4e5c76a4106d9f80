// Filter classes deleted through their root, with their work arrays in
// place. Under the leak and address sanitizers a leak or a double free
// fails the run.

#include "MaskMoireFilter000.h"
#include "PixelClusterung000.h"
#include "RGBMoireFilter000.h"
#include "SigmaMoireFilter000.h"
#include "TropfenClusterung000.h"

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

static_assert(std::has_virtual_destructor_v<RGBMoireFilter000> && std::has_virtual_destructor_v<SigmaMoireFilter000> &&
              std::has_virtual_destructor_v<MaskMoireFilter000> && std::has_virtual_destructor_v<PixelClusterung000> &&
              std::has_virtual_destructor_v<StackBild000>);

TEST(Freigabe, FiltersReleaseTheirLogsAndArrays)
{
    std::unique_ptr<SigmaMoireFilter000> sigma[] = {std::make_unique<SigmaMoireFilter000>(),
                                                    std::make_unique<SigmaMoireFilter003>(),
                                                    std::make_unique<SigmaMoireFilter004>()};
    for (auto& s : sigma)
        s.reset();
    auto rgb = std::make_unique<RGBMoireFilter000>();
    auto maske = std::make_unique<MaskMoireFilter000>();
    auto cluster = std::make_unique<PixelClusterung000>();
    auto stack = std::make_unique<StackBild000>();
    stack->Allokieren(32, 16);
    rgb.reset();
    maske.reset();
    cluster.reset();
    stack.reset();

    // Emptied and refilled: the second block replaces the first.
    StackBild000 zweimal;
    zweimal.Allokieren(8, 8);
    zweimal.Leeren();
    zweimal.Allokieren(16, 4);
    SUCCEED();
}
