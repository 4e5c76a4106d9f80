#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "EmulatorFrame.h"
#include "InstanceFixture.h"

namespace Quilab {
namespace Camera {
namespace {

using namespace test;

class Sequence : public Instance {
protected:
  // Frames as a sequence takes them: digital, one frame every 100 ms of
  // readout (normal transfer speed), no exposure delay.
  CCameraInstance& MakeStreaming(const char* stream) {
    Wedge(64, 48, 8);
    Persist("CAMERA", "STREAM", stream);
    Persist("CAMERA", "CameraType", "0");
    Persist("CAMERA", "EXPOSURE", "0");
    CCameraInstance& c = Make();
    Set(kVICamTransferSpeed, 2);
    return c;
  }
  // Polls as the status thread does until the sequence is idle.
  long RunToIdle(CCameraInstance& c) {
    long acquired = -1;
    for (int polls = 0; polls < 20000 && c.SequenceStatus(acquired) == kVISequenceStatusInProgress; ++polls)
      Sleep(1);
    return acquired;
  }
  std::vector<std::string> Steps(const char* kind) {
    std::vector<std::string> steps;
    for (const std::string& s : host.deviceSteps)
      if (s == kind)
        steps.push_back(s);
    return steps;
  }
};

TEST_F(Sequence, WithoutStreamingEveryOperationDeclines) {
  CCameraInstance& c = MakeStreaming("0");
  g_cFramesAcquired = 3;
  EXPECT_EQ(c.SetupSequence(5), 0);
  EXPECT_EQ(c.StartSequence(), 0);
  long acquired = -1;
  EXPECT_EQ(c.SequenceStatus(acquired), 0);
  EXPECT_EQ(acquired, 3);
  EXPECT_EQ(c.HaltSequence(), 0);
  EXPECT_EQ(c.EndSequence(), 0);
  EXPECT_EQ(Access(kVICamSequenceCircularModeEnable), kVICamParmNone);
}

TEST_F(Sequence, RingSizeFollowsCircularModeAndDiskStream) {
  CCameraInstance& c = MakeStreaming("1");
  ASSERT_EQ(c.SetupSequence(50), 1);
  EXPECT_EQ(c.RingFrames(), 50);
  EXPECT_FALSE(c.FrameAvailable(-3)) << "no sequence frame before the start";

  ASSERT_NE(Access(kVICamSequenceCircularModeEnable), kVICamParmNone);
  Set(kVICamSequenceCircularModeEnable, 1);
  ASSERT_EQ(c.SetupSequence(50), 1);
  EXPECT_EQ(c.RingFrames(), 20);
  EXPECT_EQ(c.StampCount(), 50);
  ASSERT_EQ(c.SetupSequence(7), 1);
  EXPECT_EQ(c.RingFrames(), 7);
}

TEST_F(Sequence, StreamingToDiskUsesATemporaryFileAndAShortRing) {
  char temp[MAX_PATH] = {};
  ASSERT_NE(GetTempPathA(sizeof temp, temp), 0u);
  host.SetGlobalStringVar(35, temp);
  CCameraInstance& c = MakeStreaming("2");
  c.EnableStreamToDisk();
  ASSERT_EQ(c.SetupSequence(12), 1);
  EXPECT_EQ(c.RingFrames(), 10);
  EXPECT_EQ(c.GetStreamBufferBytes(12), 10u * 64 * 48);
  const std::string file = c.GetTempFilePath();
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(file.rfind(temp, 0), 0u) << file;
  EXPECT_NE(file.find("Tov", std::strlen(temp)), std::string::npos) << file;
  ASSERT_EQ(c.StartSequence(), 1);
  EXPECT_EQ(RunToIdle(c), 12);
  EXPECT_EQ(c.GetFramesWritten(), 12);
  EXPECT_EQ(c.EndSequence(), 1);
  EXPECT_EQ(GetFileAttributesA(file.c_str()), INVALID_FILE_ATTRIBUTES) << "the stream goes with the sequence";
  EXPECT_EQ(c.RingFrames(), 0);
}

TEST_F(Sequence, FramesArriveInOrderWithPreviewAndDeviceSteps) {
  CCameraInstance& c = MakeStreaming("1");
  host.deviceImage = host.NewImage(64, 48, 8);
  Set(kVICamSequencePreview, 1);
  Set(kVICamSequencePreviewInterval, 2);
  c.m_DeviceSequence[0] = 1.0;
  c.m_DeviceSequence[1] = 2.0;

  ASSERT_EQ(c.SetupSequence(5), 1);
  ASSERT_EQ(c.StartSequence(), 1);
  EXPECT_EQ(host.Find(host.deviceImage)->name, "Stream Acquisition Preview");
  EXPECT_EQ(RunToIdle(c), 5);
  EXPECT_EQ(Get(kVICamSequencePreview), 0.0) << "the preview ends with the sequence";
  EXPECT_EQ(c.EndSequence(), 1);

  // One notification at the first frame, then one every second frame.
  EXPECT_EQ(host.notifications,
            (std::vector<std::pair<int, unsigned long long>>{{100, 1}, {100, 3}, {100, 5}}));
  EXPECT_FALSE(host.Find(host.deviceImage)->closable);
  ASSERT_EQ(host.requestActions.size(), 1u);
  EXPECT_EQ(host.requestActions[0].first, 100);
  EXPECT_EQ(static_cast<long long>(host.requestActions[0].second), -3);
  // Both devices: set up, first step, a step after each exposure but the
  // last two frames' (the last frame has no successor to move for), done.
  EXPECT_EQ(Steps("initialize").size(), 2u);
  EXPECT_EQ(Steps("first").size(), 2u);
  EXPECT_EQ(Steps("next").size(), 8u);
  EXPECT_EQ(Steps("last").size(), 2u);
  EXPECT_EQ(Get(kVICamSequenceProgress), 5.0);

  // Five distinct pictures, in the order taken, with rising stamps.
  unsigned long lastMs = 0;
  for (long i = 0; i < 5; ++i) {
    ASSERT_TRUE(c.FrameAvailable(i));
    unsigned long date = 0, ms = 0;
    c.GetFrameTime(i, date, ms);
    EXPECT_NE(date, 0u);
    if (i > 0) {
      EXPECT_GT(ms, lastMs) << i;
      EXPECT_NE(std::memcmp(c.FrameBuffer(i), c.FrameBuffer(i - 1), c.GetSnapFrameSize()), 0) << i;
    }
    lastMs = ms;
  }
  EXPECT_EQ(c.FrameBuffer(-3), c.FrameBuffer(4)) << "the newest sequence frame";
}

TEST_F(Sequence, ASingleFrameSequenceSendsNoPreview) {
  CCameraInstance& c = MakeStreaming("1");
  host.deviceImage = host.NewImage(64, 48, 8);
  Set(kVICamSequencePreview, 1);
  ASSERT_EQ(c.SetupSequence(1), 1);
  EXPECT_EQ(g_cFramesToAcquire.load(), 1);
  ASSERT_EQ(c.StartSequence(), 1);
  EXPECT_EQ(RunToIdle(c), 1);
  EXPECT_TRUE(host.notifications.empty());
}

TEST_F(Sequence, HostReadsAreRecordedForTheCircularBufferFill) {
  CCameraInstance& c = MakeStreaming("1");
  Set(kVICamSequenceCircularModeEnable, 1);
  ASSERT_EQ(c.SetupSequence(3), 1);
  ASSERT_EQ(c.StartSequence(), 1);
  EXPECT_EQ(RunToIdle(c), 3);
  std::vector<unsigned char> row(64);
  c.ReadRow(1, 0, 5, 64, 8, row.data());
  EXPECT_EQ(c.m_iLastFrameRead, 1);
  c.ReadRow(-2, 0, 5, 64, 8, row.data());
  EXPECT_EQ(c.m_iLastFrameRead, 1) << "the live frame is no sequence frame";
}

TEST_F(Instance, ColourWheelExposesEachPositionInUse) {
  Wedge(64, 48, 24);
  Persist("CAMERA", "ColorType", "1");
  CCameraInstance& c = Make();
  BOOL handled = 0;
  EXPECT_EQ(static_cast<ICameraInstance&>(c).CamParmAvailable(kVICamExposureTimeInMSec, handled), kVICamParmNone);
  c.ColorWheel_SetValue1(40.7);
  c.ColorWheel_SetValue2(30.0);
  c.ColorWheel_SetValue3(20.0);
  c.ColorWheel_SetOn2(0);
  EXPECT_EQ(c.GetEmulatedExposure(), 60u);
  Wedge(64, 48, 8); // a grey frame takes no filter
  EXPECT_EQ(Make().GetEmulatedExposure(), 100u);
}

class Live : public Instance {
protected:
  // The camera's model at its own size, so that each pixel tells the
  // picture it came from.
  static constexpr int kW = 1022, kH = 766;

  // The picture (mod 256) that every pixel of a whole frame shows; -1 when
  // its rows come from more than one picture.
  static int OnePicture(const unsigned char* pixels, size_t stride) {
    const int picture = pixels[0] * 183 % 256; // 7 * 183 = 1 (mod 256)
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if (pixels[static_cast<size_t>(y) * stride + static_cast<size_t>(x)] != emulator::Sample(picture, x, y, 0))
          return -1;
    return picture;
  }
  static std::vector<unsigned char> ReadFrame(CCameraInstance& c, long frame) {
    std::vector<unsigned char> pixels(static_cast<size_t>(kW) * kH, 0x5A);
    for (int y = 0; y < kH; ++y)
      c.ReadRow(frame, 0, static_cast<short>(y), kW, 8, pixels.data() + static_cast<size_t>(y) * kW);
    return pixels;
  }
  static std::pair<unsigned long, unsigned long> Stamp(CCameraInstance& c, long frame) {
    unsigned long date = 0, ms = 0;
    c.GetFrameTime(frame, date, ms);
    return {date, ms};
  }

  // Focus mode on an upright host image; every focus frame the live thread
  // finishes is checked to be one camera picture, stamped no earlier than
  // the one before.
  CCameraInstance& StartFocusing() {
    Select("TovCam XS", false);
    Wedge(kW, kH, 8);
    Persist("CAMERA", "EXPOSURE", "0");
    Persist("CAMERA", "STREAM", "1");
    CCameraInstance& c = Make();
    focus = host.NewImage(kW, kH, 8);
    host.onTimestamp = [this](void* image, const CRecordingCallback::Image& shown) {
      if (image != focus)
        return;
      ++focusFrames;
      if (OnePicture(shown.pixels.data(), shown.Stride()) < 0)
        ++focusSplit;
      if (shown.date < lastDate || (shown.date == lastDate && shown.milliseconds < lastMs))
        ++focusBack;
      lastDate = shown.date;
      lastMs = shown.milliseconds;
    };
    driver.SetFocusImage(focus);
    EXPECT_TRUE(driver.IsInFocusMode());
    WaitFocusFrames(2);
    return c;
  }
  void WaitFocusFrames(int more) {
    const int target = focusFrames + more;
    for (int wait = 0; wait < 10000 && focusFrames < target; ++wait)
      Sleep(1);
    ASSERT_GE(focusFrames.load(), target) << "live mode stalled";
  }
  void TearDown() override {
    driver.SetFocusImage(nullptr);
    host.onTimestamp = nullptr;
    Instance::TearDown();
  }

  void* focus = nullptr;
  std::atomic<int> focusFrames{0}, focusSplit{0}, focusBack{0};
  unsigned long lastDate = 0, lastMs = 0; // under the host's lock
};

TEST_F(Live, LiveCaptureWidensTheLiveRing) {
  Wedge(64, 48, 8);
  CCameraInstance& c = Make();
  c.m_bEnabled = 1;
  c.m_cFramesBefore = 15;
  ASSERT_EQ(c.OnLiveThreadStart(), 1);
  EXPECT_EQ(c.RingFrames(), 16);
  c.m_cFramesBefore = 5;
  ASSERT_EQ(c.OnLiveThreadStart(), 1);
  EXPECT_EQ(c.RingFrames(), 10);
}

TEST_F(Live, LiveCaptureIsOfferedOnlyToADigitalCameraWithFocusMode) {
  Wedge(64, 48, 8);
  Persist("CAMERA", "LiveCapture", "1");
  EXPECT_FALSE(Make().IsLiveCaptureAvailable()) << "analog";
  Persist("CAMERA", "CameraType", "0");
  CCameraInstance& c = Make();
  EXPECT_TRUE(c.IsLiveCaptureAvailable());
  EXPECT_GT(emulator::Received(8), 0) << "the camera's settings window was shown";
  EXPECT_FALSE(c.CanStartCapture()) << "focus mode is off";
  Persist("CAMERA", "Focus Support", "0");
  EXPECT_FALSE(Make().IsLiveCaptureAvailable());
}

TEST_F(Live, FocusModeFillsTheHostImageUprightUntilStopped) {
  Select("TovCam XS", false);
  Wedge(1022, 766, 8);
  Persist("CAMERA", "EXPOSURE", "0");
  CCameraInstance& c = Make();
  void* image = host.NewImage(1022, 766, 8);
  driver.SetFocusImage(image);
  ASSERT_TRUE(driver.IsInFocusMode());
  CRecordingCallback::Image* shown = host.Find(image);
  for (int wait = 0; wait < 10000 && shown->rowsWritten < 2 * 766; ++wait)
    Sleep(1);
  ASSERT_GE(shown->rowsWritten, 2 * 766);
  EXPECT_TRUE(c.FrameAvailable(-2));
  EXPECT_NE(shown->date, 0u) << "the frame's stamp goes with it";
  driver.SetFocusImage(nullptr);
  EXPECT_FALSE(driver.IsInFocusMode());
  EXPECT_EQ(c.RingFrames(), 1) << "back to a snap's ring";
  EXPECT_FALSE(c.FrameAvailable(-2));

  // The last pass shows one of the camera's pictures, upright and unchanged.
  const auto at = [&](int x, int y) { return shown->pixels[static_cast<size_t>(y) * shown->Stride() + x]; };
  int picture = NewestPicture();
  while (picture > 0 && !(at(0, 0) == emulator::Sample(picture, 0, 0, 0) &&
                          at(1021, 765) == emulator::Sample(picture, 1021, 765, 0) &&
                          at(5, 700) == emulator::Sample(picture, 5, 700, 0)))
    --picture;
  int wrong = 0;
  for (int y = 0; y < 766; ++y)
    for (int x = 0; x < 1022; ++x)
      wrong += at(x, y) != emulator::Sample(picture, x, y, 0);
  EXPECT_EQ(wrong, 0);
}

TEST_F(Live, ASnapWhileFocusingKeepsItsFrameAndStampWhileTheLiveRingRuns) {
  CCameraInstance& c = StartFocusing();
  std::vector<unsigned char> snapped;
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(c.Snap(0), 1);
    snapped = ReadFrame(c, 0);
    const auto stamp = Stamp(c, 0);
    EXPECT_GE(OnePicture(snapped.data(), kW), 0) << "snap " << i << " holds rows of two camera pictures";
    EXPECT_NE(stamp.first, 0u) << "snap " << i;
    Sleep(300); // the host shows or saves it meanwhile
    EXPECT_TRUE(ReadFrame(c, 0) == snapped) << "snap " << i << " read again 300 ms later";
    EXPECT_EQ(Stamp(c, 0), stamp) << "snap " << i;
    EXPECT_EQ(c.RingFrames(), 10) << "the live ring keeps its frames";
  }
  driver.SetFocusImage(nullptr);
  EXPECT_TRUE(ReadFrame(c, 0) == snapped) << "the last snap outlives live mode";
  EXPECT_GT(focusFrames.load(), 8);
  EXPECT_EQ(focusSplit.load(), 0) << "of " << focusFrames << " focus frames";
  EXPECT_EQ(focusBack.load(), 0) << "of " << focusFrames << " focus frames";
  EXPECT_EQ(host.AssertionCount(), 0);
}

TEST_F(Live, SnapsInATightLoopLeaveEveryFocusFrameAndSnapWholeAndInOrder) {
  CCameraInstance& c = StartFocusing();
  int split = 0, unstamped = 0, back = 0;
  std::pair<unsigned long, unsigned long> previous{0, 0};
  const int snaps = 60;
  for (int i = 0; i < snaps; ++i) {
    ASSERT_EQ(c.Snap(0), 1);
    split += OnePicture(ReadFrame(c, 0).data(), kW) < 0;
    const auto stamp = Stamp(c, 0);
    unstamped += stamp.first == 0;
    back += stamp < previous;
    previous = stamp;
  }
  driver.SetFocusImage(nullptr);
  EXPECT_EQ(split, 0) << "of " << snaps << " snaps hold rows of two camera pictures";
  EXPECT_EQ(unstamped, 0) << "of " << snaps << " snaps";
  EXPECT_EQ(back, 0) << "of " << snaps << " snaps";
  EXPECT_EQ(focusSplit.load(), 0) << "of " << focusFrames << " focus frames";
  EXPECT_EQ(focusBack.load(), 0) << "of " << focusFrames << " focus frames";
  EXPECT_EQ(host.AssertionCount(), 0);
}

TEST_F(Live, ASequenceStartedWhileFocusingIsRefusedAndLiveGoesOn) {
  CCameraInstance& c = StartFocusing();
  EXPECT_EQ(c.SetupSequence(20), 0);
  EXPECT_EQ(c.StartSequence(), 0);
  EXPECT_EQ(c.RingFrames(), 10);
  WaitFocusFrames(3);
  driver.SetFocusImage(nullptr);
  EXPECT_EQ(focusSplit.load(), 0);

  // Once live mode is off the same sequence runs whole.
  ASSERT_EQ(c.SetupSequence(20), 1);
  ASSERT_EQ(c.StartSequence(), 1);
  long acquired = -1;
  for (int polls = 0; polls < 20000 && c.SequenceStatus(acquired) == kVISequenceStatusInProgress; ++polls)
    Sleep(1);
  EXPECT_EQ(acquired, 20);
  for (long i = 0; i < 20; ++i)
    EXPECT_GE(OnePicture(ReadFrame(c, i).data(), kW), 0) << "sequence frame " << i;
  EXPECT_EQ(c.EndSequence(), 1);
}

// An exposure may last hours (the offered range reaches 216,000,000 ms):
// stopping live mode in the middle of one returns at once and drops the
// frame still exposing; a sequence's halt and end return at once as ever.
TEST_F(Live, StoppingDuringALongExposureReturnsAtOnceAndDropsTheFrame) {
  Select("TovCam XS", false);
  Wedge(kW, kH, 8);
  Persist("CAMERA", "EXPOSURE", "1");
  Persist("CAMERA", "STREAM", "1");
  CCameraInstance& c = Make();
  Set(kVICamExposureTimeInMSec, 4000.0);
  ASSERT_EQ(c.GetEmulatedExposure(), 4000u);
  focus = host.NewImage(kW, kH, 8);
  driver.SetFocusImage(focus);
  ASSERT_TRUE(driver.IsInFocusMode());
  Sleep(300); // the first frame is exposing
  ULONGLONG begin = GetTickCount64();
  driver.SetFocusImage(nullptr);
  EXPECT_LT(GetTickCount64() - begin, 500u) << "the stop waited for the exposure";
  EXPECT_FALSE(driver.IsInFocusMode());
  EXPECT_EQ(host.Find(focus)->rowsWritten, 0) << "the frame still exposing reached the focus image";
  EXPECT_EQ(c.GetFramesAcquired(), 0) << "the frame still exposing reached live capture";
  EXPECT_EQ(c.RingFrames(), 1) << "back to a snap's ring";

  ASSERT_EQ(c.SetupSequence(5), 1);
  ASSERT_EQ(c.StartSequence(), 1);
  long acquired = -1;
  EXPECT_EQ(c.SequenceStatus(acquired), kVISequenceStatusInProgress);
  begin = GetTickCount64();
  EXPECT_EQ(c.HaltSequence(), 1);
  EXPECT_EQ(c.EndSequence(), 1);
  EXPECT_LT(GetTickCount64() - begin, 500u);
  EXPECT_EQ(host.AssertionCount(), 0);
}

// Every depth the bit-depth parameter offers, chosen in turn as a user does
// between snaps (the 8-bit one again after the widest): each snap, and the
// focus image after a short live run at that depth, hold the camera's
// picture, read at the depth of a host image of that kind (8 bits for grey
// frames, 24 for colour words); 1-bit pixels are the nearer of black and
// white.
TEST_F(Live, EveryOfferedBitDepthSnapsAndFocusesTheCamerasPicture) {
  Select("TovCam XS", false);
  Wedge(kW, kH, 8);
  Persist("CAMERA", "EXPOSURE", "0");
  Persist("CAMERA", "CameraType", "0");
  Persist("CAMERA", "BitDepth", "1");
  CCameraInstance& c = Make();
  ASSERT_EQ(Access(kVICamBitDepthEnum), kVICamParmReadWrite);
  // Pixels of a host image (rows top-down, `depth` bits) that differ from
  // camera picture `picture`.
  auto wrongPixels = [&](const unsigned char* pixels, size_t stride, int depth, int frameDepth, int picture) {
    long wrong = 0;
    const int channels = depth / 8;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const unsigned char s = emulator::Sample(picture, x, y, 0);
        const unsigned char expected = frameDepth == 1 ? (s >= 128 ? 255 : 0) : s;
        for (int k = 0; k < channels; ++k)
          wrong += pixels[static_cast<size_t>(y) * stride + static_cast<size_t>(x * channels + k)] != expected;
      }
    return wrong;
  };
  const short items[] = {2, 11, 2, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 2};
  for (short item : items) {
    Set(kVICamBitDepthEnum, item);
    const std::string name = Text(kVICamBitDepthEnum, item);
    const int frameDepth = c.GetFrameDepth(0);
    const int depth = frameDepth == 24 || frameDepth == 48 ? 24 : 8;
    ASSERT_EQ(c.Snap(0), 1) << name;
    const int picture = emulator::Served(1).back(); // the camera runs on after the snap
    std::vector<unsigned char> snapped(static_cast<size_t>(kW) * kH * depth / 8, 0x5A);
    for (int y = 0; y < kH; ++y)
      c.ReadRow(0, 0, static_cast<short>(y), kW, static_cast<unsigned short>(depth),
                snapped.data() + static_cast<size_t>(y) * kW * depth / 8);
    EXPECT_EQ(wrongPixels(snapped.data(), static_cast<size_t>(kW) * depth / 8, depth, frameDepth, picture), 0)
        << "the snap at " << name;

    void* image = host.NewImage(kW, kH, static_cast<short>(depth));
    driver.SetFocusImage(image);
    ASSERT_TRUE(driver.IsInFocusMode()) << name;
    CRecordingCallback::Image* shown = host.Find(image);
    for (int wait = 0; wait < 10000 && shown->rowsWritten < 2 * kH; ++wait)
      Sleep(1);
    driver.SetFocusImage(nullptr);
    ASSERT_GE(shown->rowsWritten, 2 * kH) << "live mode stalled at " << name;
    // The last focus frame shows one of the newest pictures.
    const std::vector<int> served = emulator::Served(4);
    bool one = false;
    for (int k : served)
      one = one || wrongPixels(shown->pixels.data(), shown->Stride(), depth, frameDepth, k) == 0;
    EXPECT_TRUE(one) << "the focus image at " << name;
  }
  EXPECT_EQ(host.AssertionCount(), 0);
}

} // namespace
} // namespace Camera
} // namespace Quilab
