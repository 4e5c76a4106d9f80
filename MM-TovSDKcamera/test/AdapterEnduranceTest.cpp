#include <gtest/gtest.h>

#include <cstdio>

#include "AdapterEndurance.h"
#include "TestFolders.h"

namespace {

// The short form of the working day: a few hundred images in long sequences
// and sixty cycles, in about a minute.
TEST(AdapterEndurance, ShortDayIsCleanWithFramesInOrderAndUsageFlat) {
    endurance::Options options;
    options.adapterPath = testutil::BinFolder() + "\\MMgr_dal_TovSDKcamera.dll";
    options.frames = 300;
    options.cycles = 60;
    options.prepares = 200;
    options.seed = 20261215;
    const endurance::Figures figures = endurance::Run(options);
    endurance::Print(stdout, options, figures);
    EXPECT_TRUE(figures.faults.empty());
    EXPECT_GE(figures.sequenceImages, options.frames) << "a stopped sequence may insert one image more";
    EXPECT_EQ(figures.cycles, options.cycles);
    EXPECT_GT(figures.sequenceImagesDuringPrepares, 0) << "the sequence went on among the prepares";
}

}  // namespace
