// Calibration objects and what they hold: a held facade goes with its
// holder only while the ownership flag is set. Under the leak and address
// sanitizers a leak, a double free or a use after free fails the run.

#include "DistanceScanImage001.h"
#include "DualOutputCalibrationInterface1.h"
#include "DualOutputStatistik001.h"
#include "RalixInterpolationsInterface1.h"

#include <gtest/gtest.h>

#include <memory>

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
