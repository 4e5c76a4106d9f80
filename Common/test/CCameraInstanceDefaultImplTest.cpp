/*
 * Drives a fake camera through the ICameraInstance interface and checks what the default
 * implementation makes of it. The first tests cover parameters, from hooks to the parameter map to
 * unhandled ids, and the simple defaults. The rest walk the snap sequence: setup, start, polls,
 * next frame, end. The fake's scripted asyncStatuses decide what each snap reports, and its
 * recorded options and triggers show what the framework asked of it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "CTestCameraInstance.h"
#include "WithHost.h"

using namespace Quilab::Camera;

namespace {

class CameraInstance : public WithHost {
protected:
  CTestCameraInstance instance;
  // Calls through `cam` take the virtual path the driver object uses, while `instance` reaches the
  // fake's controls and records. It binds to `instance`, which therefore has to be declared first.
  ICameraInstance& cam = instance;
};

// Reads the 16-bit sample at pixel index i, so i = 5 takes bytes 10 and 11. Copying the bytes
// avoids any alignment demand on the frame pointer.
uint16_t Sample(const unsigned char* frame, int i) {
  uint16_t v;
  std::memcpy(&v, frame + 2 * i, 2);
  return v;
}

} // namespace

TEST_F(CameraInstance, HooksAnswerFirstThenTheParameterMap) {
  BOOL handled = 9;
  EXPECT_EQ(cam.CamParmType(kTestAsyncTypeId, handled), kVICamParmTypeIntegral);
  EXPECT_TRUE(handled);
  EXPECT_EQ(cam.CamParmAvailable(kTestAsyncTypeId, handled), kVICamParmRead);
  EXPECT_TRUE(handled);

  EXPECT_EQ(cam.CamParmType(kTestGainId, handled), kVICamParmTypeIntegral);
  EXPECT_TRUE(handled);
  cam.CamSetParm(kTestGainId, 3.0, handled);
  EXPECT_TRUE(handled);
  EXPECT_EQ(instance.m_lGain, 3);
  EXPECT_EQ(cam.CamGetParm(kTestGainId, handled), 3.0);

  char text[16] = {};
  cam.CamGetParmText(kTestModeId, 3, sizeof text, text, handled);
  EXPECT_TRUE(handled);
  EXPECT_STREQ(text, "Fast");
  EXPECT_EQ(cam.CamGetParmValueCount(kTestModeId, handled), 3);
  // The 7 is outside the mode's three items and comes back as 3, the item whose text is Fast.
  EXPECT_EQ(cam.CamValidateParm(kTestModeId, 1.0, 7.0, handled), 3.0);

  EXPECT_EQ(cam.CamSetStringParm(kTestLabelId, "left", handled), 1);
  EXPECT_TRUE(handled);
  EXPECT_EQ(cam.CamGetStringParm(kTestLabelId, text, sizeof text, handled), 1);
  EXPECT_STREQ(text, "left");
}

TEST_F(CameraInstance, IdsNobodyAnswersComeBackUnhandled) {
  // Set to 1 before the calls so that a FALSE afterwards proves the call itself cleared it.
  BOOL handled = 1;
  char text[8] = "keep";
  EXPECT_EQ(cam.CamGetStringParm(0x8014307, text, sizeof text, handled), 0);
  EXPECT_FALSE(handled);
  EXPECT_STREQ(text, "keep");
  handled = 1;
  // With nobody to judge the value, the second argument passes through unchanged.
  EXPECT_EQ(cam.CamValidateParm(0x8014502, 1.0, 4.0, handled), 4.0);
  EXPECT_FALSE(handled);
  handled = 1;
  EXPECT_EQ(cam.CamGetParmPtr(0x8014502, handled), nullptr);
  EXPECT_FALSE(handled);
  handled = 1;
  cam.CamSetParm(0x8014502, 1.0, handled);
  EXPECT_FALSE(handled);
}

TEST_F(CameraInstance, DefaultsOfTheSimpleOperations) {
  EXPECT_EQ(cam.IsChannelSource(), 1);
  EXPECT_EQ(cam.AuxiliaryCapability(), 1);
  EXPECT_EQ(cam.GetTimedStreamingFlag(), 0);
  cam.SetTimedStreamingFlag(1);
  EXPECT_EQ(cam.GetTimedStreamingFlag(), 1);
  EXPECT_EQ(cam.IsFocusModeAvailable(), 1);
  EXPECT_EQ(cam.OnLiveThreadStop(), 1);
  EXPECT_EQ(cam.OptionAvailable(106), 0);
  // The qualified name bypasses virtual dispatch, so the default implementation answers here and
  // not an override in the fake.
  EXPECT_EQ(instance.CCameraInstanceDefaultImpl<CSnapSequenceImpl>::ExecuteOption(106, 0, 0, 0, 0), 0u);

  EXPECT_EQ(cam.GetFrameSeed(0), 0u);
  cam.Snap(0);
  cam.Snap(0);
  // The seed counts snaps, not frames: two snaps give 2, whatever frame id is asked for.
  EXPECT_EQ(cam.GetFrameSeed(5), 2u);

  short x = -1, y = -1;
  unsigned short cx = 0, cy = 0;
  EXPECT_EQ(cam.GetROI(1, x, y, cx, cy), 0);
  EXPECT_EQ(cx, 0);
  EXPECT_EQ(cam.GetROI(0, x, y, cx, cy), 1);
  EXPECT_EQ(cx, 6);
  EXPECT_EQ(cam.SetROI(3, 0, 0, 1, 1), 0);
  EXPECT_EQ(cam.SetROI(0, 0, 0, 1, 1), 1);
}

TEST_F(CameraInstance, SnapSequenceStoresEachFinishedSnapOnce) {
  EXPECT_EQ(cam.SnapSequenceStatus(), 1); // idle, nothing stored
  ASSERT_EQ(cam.SetupSnapSequence(3, keTrigTypeNone), 1);
  EXPECT_EQ(instance.options, std::vector<unsigned short>{106});
  // Snap states 1 and 2 show up as sequence states 2 and 3; 0 means the snap is done and becomes 4
  // while frames remain.
  instance.asyncStatuses = {1, 2, 0, 0};
  ASSERT_EQ(cam.StartSnapSequence(), 1);
  EXPECT_EQ(cam.SnapSequenceStatus(), 2);
  EXPECT_EQ(cam.SnapSequenceStatus(), 3);
  EXPECT_EQ(cam.SnapSequenceStatus(), 4); // taken
  EXPECT_EQ(cam.SnapSequenceStatus(), 4); // the same snap again: not taken twice
  EXPECT_EQ(instance.GetSnapFramesAcquired(), 1);

  // Changing the gain between snaps makes the first and last frames differ, so the checks below
  // can tell stored copies from one shared buffer.
  instance.m_lGain = 2;
  ASSERT_EQ(cam.SnapSequenceNextFrame(), 1);
  EXPECT_EQ(cam.GetSnapSequenceProgress(), 2);
  // No status poll comes between the two calls, yet the second frame must not be lost: the count
  // below still reaches 3.
  ASSERT_EQ(cam.SnapSequenceNextFrame(), 1);
  EXPECT_EQ(cam.SnapSequenceStatus(), 5);
  EXPECT_EQ(cam.SnapSequenceStatus(), 5);
  EXPECT_EQ(instance.GetSnapFramesAcquired(), 3);

  EXPECT_EQ(Sample(instance.GetSnapFrame(0), 5), 5 * 256);
  // At gain 2 sample 5 is 2 * 5 * 256 = 2560, against 1280 in frame 0.
  EXPECT_EQ(Sample(instance.GetSnapFrame(2), 5), 2 * 5 * 256);
  EXPECT_EQ(instance.GetSnapFrame(3), nullptr);
  unsigned long date = 0, ms = 0;
  EXPECT_EQ(instance.GetSnapFrameTime(2, date, ms), 1);
  EXPECT_GT(date, 0u);

  EXPECT_EQ(cam.EndSnapSequence(), 1);
  EXPECT_EQ(instance.GetSnapFrame(0), nullptr);
  EXPECT_EQ(cam.SnapSequenceStatus(), 1);
  EXPECT_EQ(host.AssertionCount(), 0);
}

TEST_F(CameraInstance, OneFrameSequenceEndsOnThePollThatStoresIt) {
  ASSERT_EQ(cam.SetupSnapSequence(1, keTrigTypeExternal), 1);
  ASSERT_EQ(cam.StartSnapSequence(), 1);
  // The only frame is also the last, so the poll goes straight to 5 and 4 is never seen.
  EXPECT_EQ(cam.SnapSequenceStatus(), 5);
  EXPECT_EQ(cam.GetSnapSequenceProgress(), 1);
  EXPECT_EQ(instance.snapTriggers, std::vector<int>{keTrigTypeExternal});
}

TEST_F(CameraInstance, FirstExternalTriggerWaitsForTheFirstFrameOnly) {
  ASSERT_EQ(cam.SetupSnapSequence(3, keTrigTypeFirstExternal), 1);
  ASSERT_EQ(cam.StartSnapSequence(), 1);
  EXPECT_EQ(cam.SnapSequenceNextFrame(), 1);
  EXPECT_EQ(cam.SnapSequenceNextFrame(), 1);
  // The extra parentheses keep the macro from splitting its arguments at the commas inside the
  // braces.
  EXPECT_EQ(instance.snapTriggers, (std::vector<int>{keTrigTypeExternal, keTrigTypeNone, keTrigTypeNone}));
}

TEST_F(CameraInstance, FailedSnapsStopTheSequenceAndKeepWhatWasStored) {
  ASSERT_EQ(cam.SetupSnapSequence(3, keTrigTypeNone), 1);
  // The 3 is a failed snap and reaches the poll after the second snap has begun.
  instance.asyncStatuses = {0, 0, 3};
  ASSERT_EQ(cam.StartSnapSequence(), 1);
  EXPECT_EQ(cam.SnapSequenceStatus(), 4);
  ASSERT_EQ(cam.SnapSequenceNextFrame(), 1);
  EXPECT_EQ(cam.SnapSequenceStatus(), 0); // the camera failed the snap
  EXPECT_EQ(host.AssertionCount(), 1);
  // Failure is lasting: another poll still gives 0, and frame 0, stored before it, stays readable.
  EXPECT_EQ(cam.SnapSequenceStatus(), 0);
  EXPECT_NE(instance.GetSnapFrame(0), nullptr);

  // The camera now refuses to begin a snap, so setup succeeds and the start is what returns 0.
  instance.asyncStartResult = 0;
  ASSERT_EQ(cam.SetupSnapSequence(2, keTrigTypeNone), 1);
  EXPECT_EQ(cam.StartSnapSequence(), 0);
  EXPECT_EQ(cam.SetupSnapSequence(0, keTrigTypeNone), 0);
  EXPECT_EQ(cam.StartSnapSequence(), 0);
}
