#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "EmulatorFrame.h"
#include "InstanceFixture.h"

namespace Quilab {
namespace Camera {
namespace {

using namespace test;

const char kFile[] = "C:\\samples\\dividing cells.stk";

// A camera whose channel plays a sample file that the host holds in memory.
class Sample : public Instance {
protected:
  CRecordingCallback::SampleFile& File(short width, short height, short depth, int planes) {
    CRecordingCallback::SampleFile& f = host.files[kFile];
    f.width = width;
    f.height = height;
    f.depth = depth;
    f.planes.assign(static_cast<size_t>(planes),
                    std::vector<unsigned char>((static_cast<size_t>(width) * depth + 7) / 8 * height, 0));
    Persist("Source", "TYPE", "1");
    Persist("Source", "IMAGE", kFile);
    return f;
  }
  std::vector<long> PlanesRead() {
    std::vector<long> planes;
    for (const auto& read : host.planeReads)
      planes.push_back(read.second);
    return planes;
  }
};

TEST_F(Sample, TheSampleImageSetsGeometryDepthAndName) {
  File(96, 40, 16, 3);
  Persist("Source", "Depth", "14");
  Persist("CAMERA", "CameraType", "0");
  Persist("CAMERA", "BitDepth", "1");
  host.preferenceValues[{2, 1}] = 7;
  host.preferenceValues[{2, 3}] = 9;
  CCameraInstance& c = Make();
  EXPECT_EQ(c.GetMaxFrameWidth(), 96);
  EXPECT_EQ(c.GetMaxFrameHeight(), 40);
  EXPECT_EQ(c.GetFrameDepth(0), 16);
  EXPECT_EQ(c.GetFrameBitDepth(0), 14) << "the configured significant bits of a 16-bit sample";
  EXPECT_EQ(c.GetChannelType(1), 3);
  EXPECT_STREQ(c.GetInstanceName(), "dividing cells");
  EXPECT_STREQ(c.GetInstanceSizeText(), "96 x 40");
  EXPECT_EQ(PlanesRead(), std::vector<long>{0});
  EXPECT_EQ(Access(kVICamBitDepthEnum), kVICamParmNone) << "a sample's depth is its own";
  EXPECT_EQ(Access(kVICamImageResolutionEnum), kVICamParmNone);
  EXPECT_NE(std::string(c.GetInfoText()).find("'C:\\samples\\dividing cells.stk'"), std::string::npos);

  // The host read the file as single planes and got its preferences back.
  const auto& p = host.filePreferences;
  ASSERT_EQ(p.size(), 6u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(p[i].which, 2);
    EXPECT_EQ(p[i].value, 2u);
    EXPECT_EQ(p[i].format, i + 1);
  }
  EXPECT_EQ(p[3].value, 7u);
  EXPECT_EQ(p[4].value, 0u) << "a preference the host did not report";
  EXPECT_EQ(p[5].value, 9u);
}

TEST_F(Sample, GrabsStepThroughWavelengthsAndSets) {
  File(32, 16, 8, 6);
  Persist("Source", "Wavelength Sets", "2");
  CCameraInstance& c = Make();
  ASSERT_TRUE(c.AllocateFrames(1, 1));
  Set(kVICamWavelengthIndex, 2);
  EXPECT_EQ(Get(kVICamWavelengthIndex), 2.0);
  for (int i = 0; i < 4; ++i)
    ASSERT_EQ(c.GrabFrame(0, nullptr), 1);
  // Wavelength 2 of set 0, then of sets 1 and 2; set 3 lies beyond the
  // file, which starts again at set 0.
  EXPECT_EQ(PlanesRead(), (std::vector<long>{0, 1, 3, 5, 1}));
  EXPECT_EQ(c.GetFrameSeed(0), 4u);

  // Without a wavelength every grab takes the next plane.
  host.planeReads.clear();
  Set(kVICamWavelengthIndex, 0);
  for (int i = 0; i < 3; ++i)
    ASSERT_EQ(c.GrabFrame(0, nullptr), 1);
  EXPECT_EQ(PlanesRead(), (std::vector<long>{1, 2, 3}));
}

TEST_F(Sample, AFileTheHostCannotReadLeavesTheWedge) {
  Wedge(64, 48, 8);
  Persist("Source", "TYPE", "1");
  Persist("Source", "IMAGE", "C:\\samples\\missing.tif");
  CCameraInstance& c = Make();
  EXPECT_EQ(c.Source().m_nSourceType, 0);
  EXPECT_EQ(c.GetMaxFrameWidth(), 64);
  EXPECT_EQ(c.GetFrameBitDepth(0), 8);
  EXPECT_STREQ(c.GetInstanceName(), "Camera 1");
  EXPECT_EQ(c.OptionAvailable(201), 0);

  // A source switched to the wedge while the camera runs drops the image
  // at the next grab.
  File(32, 16, 8, 2);
  CCameraInstance& d = Make();
  EXPECT_EQ(d.GetMaxFrameWidth(), 32);
  Persist("Source", "TYPE", "0");
  Grab(d);
  EXPECT_EQ(d.GetFrameDepth(0), 8);
  EXPECT_EQ(d.GetMaxFrameWidth(), 32) << "the chip keeps its size until the camera is made again";
  EXPECT_EQ(d.Source().m_nSourceType, 0);
}

TEST_F(Sample, AutoScalingTakesAWideSamplesDisplayRange) {
  CRecordingCallback::SampleFile& f = File(16, 8, 48, 1);
  const unsigned short minimum[3] = {10, 20, 30}, maximum[3] = {1000, 2000, 3000};
  for (int i = 0; i < 3; ++i) {
    f.minScale[i] = minimum[i];
    f.maxScale[i] = maximum[i];
  }
  CCameraInstance& c = Make();
  ASSERT_EQ(c.OptionAvailable(201), 1);
  EXPECT_EQ(c.ExecuteOption(201, 0, 0, 0, 0), 0u);
  EXPECT_EQ(Get(kVICamColorScalingLow1), 30.0);
  EXPECT_EQ(Get(kVICamColorScalingHigh1), 3000.0);
  EXPECT_EQ(Get(kVICamColorScalingLow2), 20.0);
  EXPECT_EQ(Get(kVICamColorScalingHigh3), 1000.0);

  // A 24-bit sample scales over its full range.
  File(16, 8, 24, 1);
  CCameraInstance& d = Make();
  Set(kVICamColorScalingHigh2, 100);
  ASSERT_EQ(d.OptionAvailable(201), 1);
  d.ExecuteOption(201, 0, 0, 0, 0);
  EXPECT_EQ(Get(kVICamColorScalingHigh2), 255.0);
  EXPECT_EQ(Get(kVICamColorScalingLow2), 0.0);
}

// The pixels come from the camera whatever the source: a colour sample of
// the camera's own size reads back as the camera's picture.
TEST_F(Sample, FramesOfASampleOfCameraSizeAreTheCamerasPictures) {
  Select("TovCam XS", true);
  File(1022, 766, 24, 2);
  CCameraInstance& c = Make();
  Grab(c);
  const int picture = NewestPicture();
  std::vector<unsigned char> row(1022 * 3);
  int wrong = 0;
  for (int y = 0; y < 766; y += 5) {
    c.ReadRow(0, 0, static_cast<short>(y), 1022, 24, row.data());
    for (int x = 0; x < 1022; ++x)
      for (int ch = 0; ch < 3; ++ch)
        wrong += row[static_cast<size_t>(x) * 3 + ch] != emulator::Sample(picture, x, y, ch);
  }
  EXPECT_EQ(wrong, 0);
}

} // namespace
} // namespace Camera
} // namespace Quilab
