/*
 * Checks a camera instance from the host's side: tests store settings, build an instance, then
 * compare its getters, pixel rows and parameters with expected values. Settings come first and
 * Make after them, and a test that changes a stored setting calls Make again to get an instance
 * that uses it. Pixels are compared with what the emulator computes for the picture it served, and
 * command counts with totals noted just before a grab. The Parameters tests reach the instance by
 * parameter id through Get, Set, Access and Text. Frame counts pass through the globals
 * g_cFramesToAcquire and g_cFramesAcquired.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "EmulatorFrame.h"
#include "InstanceFixture.h"

namespace Quilab {
namespace Camera {
namespace {

using namespace test;

TEST_F(Instance, GeometryAndIdentityComeFromTheWedge) {
  Wedge(512, 480, 12);
  Persist("CAMERA", "CameraType", "0");
  CCameraInstance& c = Make();
  EXPECT_EQ(c.GetMaxFrameWidth(), 512);
  EXPECT_EQ(c.GetMaxFrameHeight(), 480);
  EXPECT_EQ(c.GetFrameWidth(0), 512);
  // Twelve significant bits are held in a 16-bit pixel, so depth and bit depth differ. The snap
  // size below follows the stored width: 512 * 2 bytes * 480 rows = 491520.
  EXPECT_EQ(c.GetFrameDepth(0), 16);
  EXPECT_EQ(c.GetFrameBitDepth(0), 12);
  EXPECT_EQ(c.GetChannelType(1), 3);
  EXPECT_STREQ(c.GetChannelName(1), "Monochrome");
  EXPECT_STREQ(c.GetInstanceName(), "Camera 1");
  EXPECT_STREQ(c.GetInstanceSizeText(), "512 x 480");
  EXPECT_EQ(c.GetSnapFrameSize(), 512u * 2 * 480);
  EXPECT_EQ(c.GetDualCamMode(), keDualCamTimed);
}

TEST_F(Instance, FrameDepthsOfTheWedgeTable) {
  struct Case {
    int wedge;
    unsigned short depth, bitDepth, channelType;
  };
  // 10 and 14 bits are held in 16-bit pixels and 30 bits in 48-bit pixels, while the bit depth
  // keeps the wedge's own number. 13 is not a supported depth and comes out like the 1-bit row.
  const Case cases[] = {{1, 1, 1, 2},    {8, 8, 8, 2},    {10, 16, 10, 3}, {14, 16, 14, 3}, {16, 16, 16, 3},
                        {24, 24, 24, 4}, {30, 48, 30, 5}, {48, 48, 48, 5}, {13, 1, 1, 2}};
  Persist("CAMERA", "CameraType", "0");
  for (const Case& k : cases) {
    Wedge(64, 32, k.wedge);
    CCameraInstance& c = Make();
    EXPECT_EQ(c.GetFrameDepth(0), k.depth) << k.wedge;
    EXPECT_EQ(c.GetFrameBitDepth(0), k.bitDepth) << k.wedge;
    EXPECT_EQ(c.GetChannelType(1), k.channelType) << k.wedge;
  }
  Persist("CAMERA", "CameraType", "1");
  EXPECT_EQ(Make().GetChannelType(1), 1) << "analog cameras report no digital type";
}

TEST_F(Instance, GrabScalesTheCameraFrameToTheWedgeAndSendsItsCommands) {
  Wedge(512, 480, 8);
  Select("TovCam HD", true);
  CCameraInstance& c = Make();
  ASSERT_TRUE(c.AllocateFrames(1, 1));
  // One byte a pixel at the wedge's size, 512 * 480 = 245760, although this model's own picture is
  // 1920 x 1080.
  EXPECT_EQ(c.GetSnapFrameSize(), 245760u);
  // The emulator's counts keep running, so the totals are noted before the grab and each must be
  // exactly one higher after it.
  const int stops = emulator::Received(0x400a), shots = emulator::Received(0x4000000),
            restarts = emulator::Received(0x4009);
  EXPECT_EQ(c.GrabFrame(0, nullptr), 1);
  EXPECT_EQ(emulator::Received(0x400a), stops + 1);
  EXPECT_EQ(emulator::Received(0x4000000), shots + 1);
  EXPECT_EQ(emulator::Received(0x4009), restarts + 1);
  EXPECT_EQ(c.GetFrameSeed(0), 1u);
}

TEST_F(Instance, FailedShotKeepsTheFrameAndFailsTheGrabButStillRestartsTheCamera) {
  Wedge(64, 48, 8);
  CCameraInstance& c = Make();
  ASSERT_TRUE(c.AllocateFrames(1, 1));
  unsigned char* frame = c.FrameBuffer(0);
  ASSERT_NE(frame, nullptr);
  // A known fill makes any write to the buffer visible; the first and last bytes are checked after
  // the failed grab.
  std::memset(frame, 0x5a, c.GetSnapFrameSize());
  SetEnvironmentVariableA("TOVSDK_EMULATOR_FAIL", "shot");
  const int restarts = emulator::Received(0x4009);
  // EXPECT carries on after a mismatch where ASSERT would leave the test, so the variable is still
  // removed on the next line. It belongs to the whole process, and left set it would reach later
  // tests too.
  EXPECT_EQ(c.GrabFrame(0, nullptr), 0) << "a frame that kept its old pixels is no new frame";
  SetEnvironmentVariableA("TOVSDK_EMULATOR_FAIL", nullptr);
  EXPECT_EQ(emulator::Received(0x4009), restarts + 1);
  EXPECT_EQ(frame[0], 0x5a);
  EXPECT_EQ(frame[c.GetSnapFrameSize() - 1], 0x5a);
}

// A wedge of the camera's own size: the host reads the camera's picture
// pixel for pixel, upright, whatever the row padding.
TEST_F(Instance, RowsReachTheHostUprightAndUnchanged) {
  struct Case {
    const char* model;
    bool colour;
    int width, height, depth;
  };
  // Rows of 1920 pixels fill whole four-byte groups at both depths. The 1022-pixel rows do not:
  // 1022 bytes at 8 bits and 3066 at 24 bits each leave two bytes over, so padding mistaken for
  // pixels would show up as wrong samples.
  const Case cases[] = {{"TovCam HD", true, 1920, 1080, 24},
                        {"TovCam HD", false, 1920, 1080, 8},
                        {"TovCam XS", false, 1022, 766, 8},
                        {"TovCam XS", true, 1022, 766, 24}};
  for (const Case& k : cases) {
    Select(k.model, k.colour);
    Wedge(k.width, k.height, k.depth);
    CCameraInstance& c = Make();
    Grab(c);
    // Taken after the grab, since this number selects the picture that the expected samples are
    // computed from.
    const int picture = NewestPicture();
    const int channels = k.depth / 8;
    std::vector<unsigned char> row(static_cast<size_t>(k.width) * channels);
    // Mismatches are summed and checked once per case; a separate check for each of the 1920 *
    // 1080 * 3 samples could flood the output.
    int wrong = 0;
    for (int y = 0; y < k.height; ++y) {
      c.ReadRow(0, 0, static_cast<short>(y), static_cast<unsigned short>(k.width),
                static_cast<unsigned short>(k.depth), row.data());
      for (int x = 0; x < k.width; ++x)
        for (int ch = 0; ch < channels; ++ch)
          wrong += row[static_cast<size_t>(x) * channels + ch] != emulator::Sample(picture, x, y, ch);
    }
    EXPECT_EQ(wrong, 0) << k.model << " " << k.depth;

    // A read that starts inside a row takes the pixel at x, also where x
    // pixels do not fill whole four-byte groups.
    std::vector<unsigned char> part(5 * channels);
    // Pixel 7 starts at byte 7 at 8 bits and at byte 21 at 24 bits, neither a multiple of four.
    // The loop compares the first channel of each of the five pixels.
    c.ReadRow(0, 7, 3, 5, static_cast<unsigned short>(k.depth), part.data());
    for (int x = 0; x < 5; ++x)
      EXPECT_EQ(part[static_cast<size_t>(x) * channels], emulator::Sample(picture, 7 + x, 3, 0)) << k.model;
  }
}

TEST_F(Instance, ReadsOutsideTheRingFrameAreClearedNotOverrun) {
  Select("TovCam HD", false);
  Wedge(64, 48, 8);
  CCameraInstance& c = Make();
  c.EnableROI(1);
  c.SetROI(0, 0, 32, 24);
  Grab(c); // the ring holds 32 x 24 frames
  std::vector<unsigned char> whole(32);
  c.ReadRow(0, 0, 2, 32, 8, whole.data());

  // The 0xee fill tells three results apart: real pixels, bytes cleared to 0 by the read, and
  // bytes it never touched. The buffer is longer than the widest read, 64 bytes, so there is room
  // to see an overrun.
  std::vector<unsigned char> row(100, 0xee);
  c.ReadRow(0, 28, 2, 10, 8, row.data()); // four pixels inside, six beyond
  for (int x = 0; x < 4; ++x)
    EXPECT_EQ(row[x], whole[28 + x]) << x;
  for (int x = 4; x < 10; ++x)
    EXPECT_EQ(row[x], 0) << x;
  EXPECT_EQ(row[10], 0xee) << "nothing written past the request";

  // The ROI grows after the ring was sized: reads stay inside the ring.
  c.SetROI(0, 0, 64, 48);
  // The reported width follows the new region at once, while the ring still holds 32 x 24 frames.
  // Hosts may therefore ask for more than the ring has.
  EXPECT_EQ(c.GetFrameWidth(0), 64);
  std::fill(row.begin(), row.end(), 0xee);
  // Row 40 lies below the ring's 24 rows, so the whole request of 64 bytes comes back as 0 and
  // byte 64 keeps its fill.
  c.ReadRow(0, 0, 40, 64, 8, row.data());
  EXPECT_EQ(row[0], 0);
  EXPECT_EQ(row[63], 0);
  EXPECT_EQ(row[64], 0xee);
  std::fill(row.begin(), row.end(), 0xee);
  // Row 2 exists in the ring but is 32 pixels wide there: the first half must equal the row read
  // before the region grew, and the second half is cleared.
  c.ReadRow(0, 0, 2, 64, 8, row.data());
  EXPECT_EQ(std::vector<unsigned char>(row.begin(), row.begin() + 32), whole);
  EXPECT_EQ(row[32], 0);
  EXPECT_EQ(row[63], 0);
}

TEST_F(Instance, FrameNumbersWithoutAFrame) {
  Wedge(32, 16, 8);
  CCameraInstance& c = Make();
  EXPECT_FALSE(c.FrameAvailable(0)) << "empty ring";
  ASSERT_TRUE(c.AllocateFrames(4, 4));
  // A non-negative number is accepted even past the four allocated frames; the negative numbers
  // below depend on sequence and live state instead.
  EXPECT_TRUE(c.FrameAvailable(5));
  EXPECT_FALSE(c.FrameAvailable(-3)) << "no sequence frame yet";
  EXPECT_FALSE(c.FrameAvailable(-2)) << "live mode off";
  ASSERT_EQ(c.OnLiveThreadStart(), 1);
  // Starting live mode leaves a ring of 10 frames, so the ring of four is allocated again below
  // before the sequence grab.
  EXPECT_EQ(c.RingFrames(), 10);
  EXPECT_FALSE(c.FrameAvailable(-2)) << "no live frame yet";
  ASSERT_TRUE(c.AllocateFrames(4, 4));

  // A sequence of four with one frame acquired: frame 0 has a time, frame 1 has not been taken
  // yet.
  g_cFramesToAcquire = 4;
  ASSERT_EQ(c.GrabFrame(0, nullptr), 1);
  g_cFramesAcquired = 1;
  unsigned long date = 7, ms = 7;
  c.GetFrameTime(0, date, ms);
  EXPECT_NE(date, 0u);
  // The date is nonzero from the call before, so reading 0 shows that the call overwrites it for a
  // frame not yet acquired rather than leaving it alone.
  c.GetFrameTime(1, date, ms);
  EXPECT_EQ(date, 0u);
  EXPECT_EQ(ms, 0u);
}

TEST_F(Instance, RoiAndFlagChangesAdvanceTheSeed) {
  Wedge(512, 480, 8);
  CCameraInstance& c = Make();
  // Only differences from this starting seed are tested. Each real change adds one, and setting
  // all four region values in a single call counts as one change.
  const unsigned long seed = c.GetFrameSeed(0);
  c.EnableROI(1);
  EXPECT_EQ(c.GetROIState(), 1);
  EXPECT_EQ(c.GetFrameSeed(0), seed + 1);
  c.EnableROI(1);
  EXPECT_EQ(c.GetFrameSeed(0), seed + 1) << "no change, no new seed";
  c.SetROI(100, 100, 200, 200);
  short x, y;
  unsigned short cx, cy;
  c.GetROI(x, y, cx, cy);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(cx, 200);
  EXPECT_EQ(c.GetFrameWidth(0), 200);
  EXPECT_EQ(c.GetFrameSeed(0), seed + 2);
}

TEST_F(Instance, InfoTextAndOptions) {
  Wedge(640, 400, 8);
  Persist("CAMERA", "STREAM", "2");
  Persist("CAMERA", "CameraType", "0");
  CCameraInstance& c = Make();
  // The text is compared whole, so a change to any default that it lists breaks this test as well
  // as a change of wording. The wedge supplies the 640 x 400 and the stored STREAM value 2 the
  // RAM/Hard Disk.
  EXPECT_STREQ(c.GetInfoText(),
               "Image Content: \t\tWedge (640 x 400)\nStream Emulation: \t\tRAM/Hard Disk\nDigital Camera "
               "Emulation: \tYes\nColor Wheel Emulation: \tNo\nExposure Time Emulation: \tYes\nIntegration "
               "Emulation: \tNo\nColor Mosaic Emulation: \tNo\nFocus Mode Support: \tYes\nMicrosecond Exposure "
               "Support: \tNo");
  EXPECT_EQ(c.OptionAvailable(0), 0) << "digital";
  Persist("CAMERA", "CameraType", "1");
  EXPECT_EQ(Make().OptionAvailable(0), 1);
  EXPECT_EQ(camera->OptionAvailable(201), 0);
}

// Adds no members; the separate class gives the parameter tests a suite name of their own, so they
// can be filtered as a group.
class Parameters : public Instance {};

TEST_F(Parameters, AnalogCameraOffersNoDigitalParameter) {
  // Integration is switched on so that its parameter can be offered at all. The setting stays
  // stored for the digital camera below, where only the camera type differs and the parameter is
  // gone.
  Persist("CAMERA", "INTEGRATION", "1");
  Make(); // nothing persisted for the type: analog
  for (unsigned long id : {kVICamAsyncType, kVICamBlackLevel, kVICamGain, kVICamHBin, kVICamTransferSpeed,
                           kVICamReadoutTimeInMSec, kVICamTemperature, kVICamBitDepthEnum, kVICamImageResolutionEnum})
    EXPECT_EQ(Access(id), kVICamParmNone) << std::hex << id;
  EXPECT_NE(Access(kVICamFrameIntegrationEnable), kVICamParmNone);
  EXPECT_NE(Access(kVICamExposureTimeInMSec), kVICamParmNone);

  Persist("CAMERA", "CameraType", "0");
  Make();
  EXPECT_EQ(Access(kVICamFrameIntegrationEnable), kVICamParmNone) << "integration is an analog feature";
  EXPECT_NE(Access(kVICamAsyncType), kVICamParmNone);
  EXPECT_EQ(Get(kVICamAsyncType), 3.0);
  EXPECT_NE(Access(kVICamGain), kVICamParmNone);
}

// With resolution 0 a value above the current one is rounded to the nearest whole millisecond
// (10.4 to 10, 10.5 to 11) and one below it is truncated (9.7 to 9). Resolution 1 keeps the
// fraction. Both limit the result to 1 through 216000000.
TEST_F(Parameters, ExposureValidationRoundsByResolution) {
  struct Case {
    const char* resolution;
    double current, requested, accepted;
  };
  // Every ordered comparison with NaN is false, so limits tested with less-than and greater-than
  // alone would let it through. It is expected to leave the current exposure in place.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Below the range or no number at all, as a careless host may send: the
  // range's minimum, or the exposure kept.
  const Case cases[] = {{"0", 10, 10.4, 10},    {"0", 10, 9.7, 9},       {"0", 10, 10.5, 11},
                        {"0", 10, -3, 1},       {"0", 10, 0.4, 1},       {"0", 0, 3e9, 216000000},
                        {"0", 10, nan, 10},     {"1", 10, 9.7, 9.7},     {"1", 10, -1, 1},
                        {"1", 10, 0.5, 1},      {"1", 10, nan, 10},      {"1", 10, 3e9, 216000000}};
  for (const Case& k : cases) {
    Persist("CAMERA", "ExposureResMode", k.resolution);
    Make();
    BOOL handled = 0;
    EXPECT_EQ(static_cast<ICameraInstance&>(*camera).CamValidateParm(kVICamExposureTimeInMSec, k.current, k.requested, handled), k.accepted)
        << k.resolution << ": " << k.current << " -> " << k.requested;
  }
  Persist("CAMERA", "ExposureResMode", "0");
  Make();
  EXPECT_EQ(Get(kVICamExposureTimeInMSec), 100.0);
  // Each Set is judged against the value left by the one before: 142.5 is above 100 and rounds up
  // to 143, then 42.5 is below 143 and drops to 42.
  Set(kVICamExposureTimeInMSec, 142.5);
  EXPECT_EQ(Get(kVICamExposureTimeInMSec), 143.0);
  Set(kVICamExposureTimeInMSec, 42.5); // below the current value: truncated
  EXPECT_EQ(Get(kVICamExposureTimeInMSec), 42.0);
  Set(kVICamExposureTimeInMSec, nan);
  EXPECT_EQ(Get(kVICamExposureTimeInMSec), 42.0);
  Set(kVICamExposureTimeInMSec, 0);
  EXPECT_EQ(Get(kVICamExposureTimeInMSec), 1.0);
}

// Readout time scales with the share of the frame read. 256 x 240 is a quarter of 512 x 480, so 20
// ms becomes 5 ms; at transfer speed 1 the same quarter takes 125 ms, which makes a full frame 500
// ms.
TEST_F(Parameters, ReadoutTimeFollowsFrameShareAndTransferSpeed) {
  Persist("CAMERA", "CameraType", "0");
  Wedge(512, 480, 8);
  Make();
  EXPECT_DOUBLE_EQ(Get(kVICamReadoutTimeInMSec), 20.0) << "fast by default";
  EXPECT_EQ(Text(kVICamTransferSpeed, 3), "Fast");
  camera->EnableROI(1);
  camera->SetROI(0, 0, 256, 240);
  EXPECT_DOUBLE_EQ(Get(kVICamReadoutTimeInMSec), 5.0);
  Set(kVICamTransferSpeed, 1);
  EXPECT_DOUBLE_EQ(Get(kVICamReadoutTimeInMSec), 125.0);
}

TEST_F(Parameters, TemperatureCoolsDownAndSettles) {
  Persist("CAMERA", "CameraType", "0");
  Make();
  EXPECT_NEAR(Get(kVICamTemperature), 19.0, 1e-9);
  double t = 0;
  // Reading the temperature is what moves it, so the count of reads matters: this loop makes reads
  // 2 to 36, and one extra Get anywhere before it would shift the expected value.
  for (int i = 2; i <= 36; ++i)
    t = Get(kVICamTemperature);
  EXPECT_NEAR(t, -15.2, 1e-9);
  for (int i = 0; i < 60; ++i) // down to its set point
    Get(kVICamTemperature);
  // Once settled, the reading is held to an open interval rather than one exact number, over 100
  // further reads.
  for (int i = 0; i < 100; ++i) {
    t = Get(kVICamTemperature);
    EXPECT_GT(t, -21.0);
    EXPECT_LT(t, -20.6);
  }
}

TEST_F(Parameters, ColourScalingKeepsAFullScaleWhateverTheDepth) {
  Persist("CAMERA", "CameraType", "0");
  Wedge(64, 48, 36); // 48-bit frames with 12 significant bits per colour
  Make();
  ASSERT_NE(Access(kVICamColorScalingHigh1), kVICamParmNone);
  Set(kVICamColorScalingHigh1, 4095);
  // Scaling limits are stored on a 16-bit scale whatever the depth, so the 12-bit maximum 4095 is
  // kept as 65535.
  EXPECT_EQ(camera->StoredHigh1(), 65535);
  EXPECT_EQ(Get(kVICamColorScalingHigh1), 4095.0);
  // 1000 of 4095 corresponds to about 16003.7 of 65535, no whole number, yet it must read back as
  // exactly 1000.
  Set(kVICamColorScalingLow1, 1000);
  EXPECT_EQ(Get(kVICamColorScalingLow1), 1000.0);
  camera->ResetColorScaling();
  EXPECT_EQ(Get(kVICamColorScalingLow1), 0.0);
  EXPECT_EQ(Get(kVICamColorScalingHigh3), 4095.0);
}

TEST_F(Parameters, ImageResolutionScalesChipAndRegion) {
  Persist("CAMERA", "CameraType", "0");
  Wedge(512, 480, 8);
  CCameraInstance& c = Make();
  c.EnableROI(1);
  c.SetROI(100, 100, 200, 200);
  // Item 2 halves the chip, 512 x 480 to 256 x 240, and the region already set is scaled with it,
  // position as well as size: 100, 100, 200, 200 becomes 50, 50, 100, 100.
  Set(kVICamImageResolutionEnum, 2);
  EXPECT_EQ(c.GetMaxFrameWidth(), 256);
  EXPECT_EQ(c.GetMaxFrameHeight(), 240);
  short x, y;
  unsigned short cx, cy;
  c.GetROI(x, y, cx, cy);
  EXPECT_EQ(x, 50);
  EXPECT_EQ(y, 50);
  EXPECT_EQ(cx, 100);
  EXPECT_EQ(cy, 100);
  EXPECT_EQ(Get(kVICamImageResolutionFactor), 0.5);
  EXPECT_EQ(Text(kVICamImageResolutionEnum, 2), "1/2");
}

TEST_F(Parameters, BitDepthItemsAreCorrectedAndChangeTheFrameDepth) {
  Persist("CAMERA", "CameraType", "0");
  Persist("CAMERA", "BitDepth", "1");
  Wedge(64, 48, 12);
  CCameraInstance& c = Make();
  EXPECT_EQ(Get(kVICamBitDepthEnum), 4.0);
  EXPECT_EQ(Text(kVICamBitDepthEnum, 4), "12-Bit");
  // Items run from 1 to 11. 0 is raised to 1, the 1-bit frame, and 12 is lowered to 11, the 48-bit
  // frame.
  Set(kVICamBitDepthEnum, 0);
  EXPECT_EQ(Get(kVICamBitDepthEnum), 1.0);
  EXPECT_EQ(c.GetFrameDepth(0), 1);
  Set(kVICamBitDepthEnum, 12);
  EXPECT_EQ(Get(kVICamBitDepthEnum), 11.0);
  EXPECT_EQ(c.GetFrameDepth(0), 48);
  for (const std::string& line : host.debugLines) // the class corrects the item before the hook sees it
    EXPECT_EQ(line.find("Assertion failed: n "), std::string::npos) << line;
}

TEST_F(Parameters, CameraInformationShowsTheEmulationNote) {
  Make();
  // Writing this parameter acts as a command: the instance shows its note through the host,
  // exactly once.
  Set(kVICamCameraInfo, 1);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, "The driver is configured to\nemulate a custom camera.");
  EXPECT_EQ(host.messages[0].caption, "TovSdkQuilab Camera Driver");
  EXPECT_EQ(host.messages[0].flags, 64u);
}

TEST_F(Parameters, EmulatedExposureAddsShutterAndClearing) {
  Persist("CAMERA", "CameraType", "0");
  Persist("CAMERA", "ClearCount", "1");
  Make();
  Set(kVICamShutterEnable, 1);
  Set(kVICamClearCount, 3);
  // The default exposure of 100 ms plus 11 ms for the shutter and the three clears together. With
  // the EXPOSURE setting off, the sum below is 0.
  EXPECT_EQ(camera->GetEmulatedExposure(), 111u);
  Persist("CAMERA", "EXPOSURE", "0");
  Make();
  EXPECT_EQ(camera->GetEmulatedExposure(), 0u);
  // A snap waits out what remains (the readout) and counts its frame.
  EXPECT_EQ(camera->Snap(0), 1);
  EXPECT_EQ(g_cFramesAcquired.load(), 1);
  EXPECT_EQ(camera->AsyncSnapStatus(0), 0);
}

TEST_F(Parameters, SnapReportsExposingThenReadingOutThenDone) {
  Persist("CAMERA", "CameraType", "0");
  Make();
  // Long enough to outlast the grab itself, which the exposure overlaps.
  Set(kVICamExposureTimeInMSec, 500);
  ASSERT_EQ(camera->AsyncSnapStart(0), 1);
  EXPECT_EQ(camera->AsyncSnapStatus(0), 1);
  std::vector<unsigned short> seen;
  // Only changes of status are recorded, so repeated polls collapse into the order of phases: 1
  // exposing, 2 reading out, 0 done. The pause between polls has to stay shorter than the readout,
  // or the 2 would be missed.
  for (unsigned short s = 1; s != 0;) {
    s = camera->AsyncSnapStatus(0);
    if (seen.empty() || seen.back() != s)
      seen.push_back(s);
    Sleep(1);
  }
  EXPECT_EQ(seen, (std::vector<unsigned short>{1, 2, 0}));
  EXPECT_EQ(g_cFramesAcquired.load(), 1) << "counted once";
  // Asking again after the end must neither restart the snap nor count its frame a second time.
  EXPECT_EQ(camera->AsyncSnapStatus(0), 0);
  EXPECT_EQ(g_cFramesAcquired.load(), 1);
}

TEST_F(Parameters, TriggerModesAndHooks) {
  Persist("CAMERA", "TriggerMode", "2");
  Make();
  EXPECT_EQ(Get(kVICamAcquireByTriggerMode), 0.0) << "acquisition by trigger itself is not offered";
  EXPECT_EQ(Text(kVICamAcquireByTriggerMode, 2), "External (STROBED)");
  Persist("CAMERA", "TriggerMode", "1");
  Make();
  EXPECT_NE(Access(kVICamAcquireByTrigger), kVICamParmNone);
  EXPECT_EQ(Access(kVICamAcquireByTriggerMode), kVICamParmNone);
  // The class's hook reaches the instance: any type but none is refused.
  CAcquireByTriggerImpl& snap = *camera;
  // Searches all the debug lines the host has gathered so far. That is why the harmless trigger
  // type is tried first, and why the lines are cleared before the sequence hook: an earlier
  // assertion would otherwise answer for it.
  auto asserted = [&](const char* expression) {
    for (const std::string& line : host.debugLines)
      if (line.find(expression) != std::string::npos)
        return true;
    return false;
  };
  snap.SetSnapTriggerType(keTrigTypeNone);
  EXPECT_FALSE(asserted("e == keTrigTypeNone"));
  snap.SetSnapTriggerType(keTrigTypeExternal);
  EXPECT_TRUE(asserted("e == keTrigTypeNone"));
  host.debugLines.clear();
  CSequenceByTriggerImpl& sequence = *camera;
  sequence.SetSequenceTriggerMode(keTrigTypeFirstExternal);
  EXPECT_TRUE(asserted("e == keTrigTypeNone"));
}

} // namespace
} // namespace Camera
} // namespace Quilab
