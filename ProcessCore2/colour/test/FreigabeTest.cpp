// Calibration models with the term set they create, and the term and
// weight lists with their entries. Under the leak and address sanitizers
// a leak or a double free fails the run.

#include "ColorCheckerFunktionen001.h"
#include "KalibriereKoeffModell000.h"
#include "KalibriereKoeffModellxIy000.h"
#include "RGBDynamikanpassung000.h"
#include "RGBErweiterung000.h"
#include "RGBErweiterungVektor.h"
#include "RGBrgbErweiterung000.h"
#include "RalixAWBInterface1.h"
#include "RalixFarbraumtransformationsInterface1.h"
#include "RalixLabTransformationsInterface1.h"
#include "XYZGewicht.h"
#include "XYZRGBVergleich000.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

// Objects of the colour library are built, partly put to use and destroyed at a chosen point, so
// that a sanitizer run can judge what their destructors release. The expectations cover only
// return codes and pointers; the release itself shows up as a leak or double free report. Most
// objects are held by a pointer to their base or interface type, since deleting through such a
// pointer is undefined without a virtual destructor. The static assertions settle that for the
// listed types at compile time, before a test runs.
static_assert(std::has_virtual_destructor_v<KalibriereKoeffModell000> &&
              std::has_virtual_destructor_v<RGBErweiterung000> && std::has_virtual_destructor_v<RGBErweiterungVektor> &&
              std::has_virtual_destructor_v<XYZGewichtVektor>);

TEST(Freigabe, ModelsAndListsReleaseWhatTheyHold)
{
    // Should a number yield a null pointer, the reset does nothing and the loop goes on.
    for (int nummer = 0; nummer < 20; ++nummer) {
        std::unique_ptr<KalibriereKoeffModell000> modell = ErzeugeKalibriereKoeffModell(nummer);
        modell.reset();
    }

    auto liste = std::make_unique<RGBErweiterungVektor>(2);
    const double t[4] = {1, 2, 3, 4};
    // Every call passes the same stack array, so a list that freed the pointer it was given would
    // be reported.
    for (int k = 0; k < 300; ++k) // grows past its first storage
        liste->Add(4, t);
    liste.reset();
    // Destroyed without a single entry added, which covers the list as its constructor leaves it.
    auto gewichte = std::make_unique<XYZGewichtVektor>(2);
    gewichte.reset();
    SUCCEED();
}

TEST(Freigabe, ColourFacadesReleaseWhatTheyBuiltInUse)
{
    testsupport::Image r = testsupport::Flat(4, 4, 3000), g = testsupport::Flat(4, 4, 5000),
                       b = testsupport::Flat(4, 4, 2000), k(4, 4);
    CI2Matrix vr = r.view(), vg = g.view(), vb = b.view(), vk = k.view();

    std::unique_ptr<RalixLabTransformationsInterface> lab{ErzeugeRalixLabTransformationsInterface1()};
    // Both calls run before the reset, so whatever they allocate and keep is there for the
    // destructor to release.
    EXPECT_EQ(lab->AbKarte(&vr, &vg, &vb, &vk), 0);
    EXPECT_EQ(lab->LabBild(&vr, &vg, &vb, 1), 0);
    lab.reset();

    // The map is a C-heap buffer of the facade's own.
    std::unique_ptr<RalixAWBInterface> awb = std::make_unique<RalixAWBInterface1>();
    double resultat[3] = {};
    EXPECT_EQ(awb->WeissabgleichIntern(0, vr, vg, vb, resultat, nullptr, nullptr), 0);
    // The cast down is valid because the object was made as this very type. Without a map the
    // reset below would show nothing about its release, so the test stops here.
    ASSERT_NE(nullptr, static_cast<RalixAWBInterface1&>(*awb).Karte().data);
    awb.reset();

    std::unique_ptr<RalixFarbraumtransformationsInterface> farbraum =
        std::make_unique<RalixFarbraumtransformationsInterface1>();
    farbraum.reset();

    // Draws into the caller's planes and leaves them to the caller.
    auto vergleich = std::make_unique<XYZRGBVergleich000>(2, 2);
    vergleich->SetzeBilder(vr, vg, vb);
    // The colour is passed by reference and stays owned here, outliving the object that draws with
    // it.
    const std::unique_ptr<RGBIntTripel> farbe = std::make_unique<RGBIntTripel>(100, 200, 300);
    vergleich->ZeichneFeld(1, 1, *farbe, RGBIntTripel(1, 2, 3));
    vergleich.reset();
    EXPECT_NE(nullptr, r.view().data);
}

TEST(Freigabe, ChromaticityModelsReleaseOnlyTheTermSetTheyCreated)
{
    std::unique_ptr<KalibriereKoeffModellxIy000> xIy[] = {std::make_unique<KalibriereKoeffModellxIy001>(),
                                                          std::make_unique<KalibriereKoeffModellxIy002>(),
                                                          std::make_unique<KalibriereKoeffModellxIy003>()};
    std::unique_ptr<KalibriereKoeffModellxYy000> xYy[] = {std::make_unique<KalibriereKoeffModellxYy001>(),
                                                          std::make_unique<KalibriereKoeffModellxYy002>(),
                                                          std::make_unique<KalibriereKoeffModellxYy003>()};
    for (auto& m : xIy)
        m.reset();
    for (auto& m : xYy)
        m.reset();

    // A term set handed in stays with the caller (a free of this stack
    // object would be reported).
    RGBrgbErweiterung001 satz;
    {
        // The inner block ends both models while the term set still exists.
        KalibriereKoeffModellxIy000 a(&satz);
        KalibriereKoeffModellxYy000 b(&satz);
    }
    std::unique_ptr<RGBrgbErweiterung000> terme = std::make_unique<RGBrgbErweiterung003>();
    terme.reset();

    std::unique_ptr<RGBDynamikanpassungIfc> dynamik[] = {std::make_unique<RGBDynamikanpassung000>(),
                                                          std::make_unique<RGBDynamikanpassung001>()};
    for (auto& d : dynamik)
        d.reset();
    // Checked at compile time alone, with no object needed.
    static_assert(std::has_virtual_destructor_v<ColorCheckerFunktionen001> &&
                  std::has_virtual_destructor_v<ColorTableSearch_Prm> &&
                  std::has_virtual_destructor_v<ColorCheckerTafelsuche_Prm> &&
                  std::has_virtual_destructor_v<RGBIntTripel>);
}
