// Calibration models with the term set they create, and the term and
// weight lists with their entries. Under the leak and address sanitizers
// a leak or a double free fails the run.

#include "KalibriereKoeffModell000.h"
#include "RGBErweiterung000.h"
#include "RGBErweiterungVektor.h"
#include "XYZGewicht.h"

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

static_assert(std::has_virtual_destructor_v<KalibriereKoeffModell000> &&
              std::has_virtual_destructor_v<RGBErweiterung000> && std::has_virtual_destructor_v<RGBErweiterungVektor> &&
              std::has_virtual_destructor_v<XYZGewichtVektor>);

TEST(Freigabe, ModelsAndListsReleaseWhatTheyHold)
{
    for (int nummer = 0; nummer < 20; ++nummer) {
        std::unique_ptr<KalibriereKoeffModell000> modell = ErzeugeKalibriereKoeffModell(nummer);
        modell.reset();
    }

    auto liste = std::make_unique<RGBErweiterungVektor>(2);
    const double t[4] = {1, 2, 3, 4};
    for (int k = 0; k < 300; ++k) // grows past its first storage
        liste->Add(4, t);
    liste.reset();
    auto gewichte = std::make_unique<XYZGewichtVektor>(2);
    gewichte.reset();
    SUCCEED();
}
