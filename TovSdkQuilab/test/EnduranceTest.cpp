// The short form of the working day: a few hundred frames of sequence and
// live mode, five long exposures cut short, every bit depth once and
// randomly ordered rounds, in about a minute.
#include <gtest/gtest.h>

#include "Endurance.h"

using namespace Quilab::Camera;

namespace {

TEST(Endurance, ShortDayKeepsFramesInOrderAndHandlesAndMemoryFlat) {
  EnduranceOptions options;
  options.seed = 20261215;
  const EnduranceFigures figures = RunEndurance(options);
  for (const std::string& fault : figures.faults)
    ADD_FAILURE() << fault;
  EXPECT_EQ(figures.rounds, options.rounds);
  EXPECT_GE(figures.sequenceFrames, options.sequenceFrames);
  EXPECT_GE(figures.liveFrames, options.liveFrames);
  EXPECT_GT(figures.reopens, 0) << "no round closed the driver during an acquisition";
  EXPECT_GT(figures.focusFramesChecked, 0) << "no focus frame was checked while snapping";
  EXPECT_GT(figures.samplePlanesChecked, options.sampleSnaps) << "sample planes loaded by snaps and by live mode";
  EXPECT_GE(figures.interruptedExposures, options.longExposures) << "long exposures cut short";
  EXPECT_EQ(figures.depthsChecked, 12 * options.depthRounds) << "every offered bit depth, and 8 bits again after the widest";
  // Warm-up loads what stays loaded; afterwards nothing may pile up. The
  // slack covers the emulator's list of served frames and the host's records.
  EXPECT_LE(figures.end.handles, figures.afterWarmUp.handles + 2)
      << "handles from " << figures.afterWarmUp.handles << " to " << figures.end.handles;
  EXPECT_LE(figures.end.privateBytes, figures.afterWarmUp.privateBytes + 16u * 1024 * 1024)
      << "private bytes from " << figures.afterWarmUp.privateBytes << " to " << figures.end.privateBytes;
}

} // namespace
