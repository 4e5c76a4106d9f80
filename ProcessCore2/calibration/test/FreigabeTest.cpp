// Calibration objects and what they hold: a held facade goes with its
// holder only while the ownership flag is set. Under the leak and address
// sanitizers a leak, a double free or a use after free fails the run.

#include "CXMT_Interface.h"
#include "CXRB_Interface.h"
#include "DistanceScanImage001.h"
#include "DualOutputCalibrationInterface1.h"
#include "DualOutputSplineSchaetzung001.h"
#include "DualOutputStatistik001.h"
#include "RalixInterpolationsInterface1.h"
#include "RalixPiezoScanKalibrierungsInterface1.h"
#include "VektorMatrixAlgorithmenInterface1.h"

#include "CDualOutputCorrectionRR00.h"
#include "DistanceScanImage003.h"
#include "DistanceScanImage005.h"
#include "PixelPosKalibrierung.h"
#include "SiemensSternAnalyse00.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <type_traits>

TEST(Freigabe, HeldFacadeIsReleasedOnlyWithTheFlagSet)
{
    {
        std::unique_ptr<RalixInterpolationsInterface1> facade{ErzeugeRalixInterpolationsInterface1(16383)};
        {
            DistanceScanImage001 scan(facade.get(), false);
        }
        // Still alive: the unique_ptr frees it, a second free would be
        // reported.
        EXPECT_NE(nullptr, facade.get());
    }
    {
        // With the flag set the holder is the only owner; a leak would be
        // reported at exit.
        auto scan = std::make_unique<DistanceScanImage001>(ErzeugeRalixInterpolationsInterface1(16383), true);
        scan.reset();
    }
}

TEST(Freigabe, CalibrationObjectsReleaseWhatTheyHold)
{
    std::unique_ptr<DualOutputCalibrationInterface> kalibrierung = std::make_unique<DualOutputCalibrationInterface1>();
    kalibrierung.reset();
    auto statistik = std::make_unique<DualOutputStatistik001>();
    statistik.reset();
    SUCCEED();
}

TEST(Freigabe, BlockAdaptersReleaseTheFacadeOnlyWhenTheyOwnIt)
{
    using Adapter = std::function<void(RalixInterpolationsInterface1*, bool)>;
    // Deleted through the root of each family, as their owners do.
    const Adapter adapter[] = {
        [](RalixInterpolationsInterface1* f, bool o) { std::unique_ptr<CXMT_Interface>{new CXMT_Interface(f, o)}; },
        [](RalixInterpolationsInterface1* f, bool o) { std::unique_ptr<CXMT_Interface>{new CXMT_Blemishes(f, o)}; },
        [](RalixInterpolationsInterface1* f, bool o) { std::unique_ptr<CXMT_Interface>{new CXMT_Binning(f, o)}; },
        [](RalixInterpolationsInterface1* f, bool o) { std::unique_ptr<CXMT_Interface>{new CXMT_Noise(f, o)}; },
        [](RalixInterpolationsInterface1* f, bool o) { std::unique_ptr<CXMT_Interface>{new CXMT_Sharpness(f, o)}; },
        [](RalixInterpolationsInterface1* f, bool o) { std::unique_ptr<CXMT_Interface>{new CXMT_Desaturation(f, o)}; },
        [](RalixInterpolationsInterface1* f, bool o) { std::unique_ptr<CXMT_Interface>{new CXMT_Desmear(f, o)}; },
        [](RalixInterpolationsInterface1* f, bool o) { std::unique_ptr<CXMT_Interface>{new CXMT_RGBDynamics(f, o)}; },
        [](RalixInterpolationsInterface1* f, bool o) { std::unique_ptr<CXMT_Interface>{new CXMT_DualOutput(f, o)}; },
        [](RalixInterpolationsInterface1* f, bool o) { std::unique_ptr<CXMT_Interface>{new CXMT_Interpolation(f, o)}; },
        [](RalixInterpolationsInterface1* f, bool o) { std::unique_ptr<CXMT_Zoom>{new CXMT_Zoom(f, o)}; },
    };
    for (const Adapter& a : adapter) {
        std::unique_ptr<RalixInterpolationsInterface1> facade{ErzeugeRalixInterpolationsInterface1(16383)};
        a(facade.get(), false);
        // Used after the adapter went: a facade freed with it is reported.
        int major = 0;
        EXPECT_EQ(0, facade->Version(&major, nullptr, nullptr, nullptr));
        // Handed over: a facade left behind is reported as a leak.
        a(facade.release(), true);
    }

    for (bool owned : {false, true}) {
        auto piezo = std::unique_ptr<RalixPiezoScanKalibrierungsInterface>{ErzeugeRalixPiezoScanKalibrierungsInterface1(0)};
        std::unique_ptr<CXPNO_Interface>{new CXPNO_Interface(owned ? piezo.release() : piezo.get(), owned)};
        if (piezo) {
            int a = 0;
            EXPECT_EQ(0, piezo->Version(&a, nullptr, nullptr));
        }
    }
    // This adapter always owns its facade; without one it frees nothing.
    std::unique_ptr<CXRB_Interface>{new CXRB_Interface(ErzeugeRalixPiezoScanKalibrierungsInterface1(0))};
    std::unique_ptr<CXRB_Interface>{new CXRB_Interface()};
}

TEST(Freigabe, SplineEstimatorReleasesItsVectorFacadeOnlyWhileItOwnsIt)
{
    {
        auto s = std::make_unique<DualOutputSplineSchaetzung001>(16384);
        s->Zuruecksetzen();
        s->Zuruecksetzen(); // a second set of statistics replaces the first
        s.reset();
    }
    {
        std::unique_ptr<VektorMatrixAlgorithmenInterface> fremd{ErzeugeVektorMatrixAlgorithmenInterface1(0)};
        auto s = std::make_unique<DualOutputSplineSchaetzung001>(16384);
        std::unique_ptr<VektorMatrixAlgorithmenInterface> eigenes{s->vektor};
        s->vektor = fremd.get();
        s->vektorEigen = false;
        s.reset();
        EXPECT_NE(nullptr, fremd->HoleTimeTable());
    }
}

using testsupport::DurchDieBasisLoeschen;

TEST(Freigabe, ClassesWithNothingOfTheirOwnLeaveEverythingToTheirRoot)
{
    EXPECT_EQ(2, (DurchDieBasisLoeschen<CDualOutputCorrectionRR00, CDualOutputCorrectionRR00,
                                        CDualOutputCorrectionRR01>()));
    EXPECT_EQ(1, (DurchDieBasisLoeschen<SiemensSternAnalyse00, SiemensSternAnalyse00>(nullptr, nullptr)));
    EXPECT_EQ(4, (DurchDieBasisLoeschen<PixelPosKalibrierung000, PixelPosKalibrierung000, PixelPosKalibrierung001,
                                        PixelPosKalibrierung002, PixelPosKalibrierung003>(0.0, 1.0, 0.0, 1.0)));
    EXPECT_EQ(1, (DurchDieBasisLoeschen<CXDL_Interface, CXDL_Interface>()));
    EXPECT_EQ(3, (DurchDieBasisLoeschen<DistanceScanImage002, DistanceScanImage002, DistanceScanImage003,
                                        DistanceScanImage005>()));
}
