/*
 * Checks live capture, which keeps the newest frames in a ring and, on request, serves a window of
 * frames from before and after that moment. PrepareFrameList sets up the ring from the two frame
 * counts, AddFrame feeds it, and option 300 requests a capture, 302 completes it early and 301
 * resets it. A capture goes from idle through requested to in-capture, and frames can be read in
 * that last state. The host is notified once per capture, even when the live thread and the caller
 * complete it together.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "CParmTestInstance.h"
#include "WithHost.h"

using namespace Quilab::Camera;
using Quilab::Camera::test::CParmTestInstance;

namespace {

constexpr int kNotifyCaptureComplete = 201;
constexpr unsigned long kDay = 40000;

// Feeds the capture with frames whose address is their identity: frame k is &pixels[k], and no
// test looks at the pixel content. A test may therefore add at most 64 frames through Add.
class LiveCapture : public WithHost {
protected:
  std::unique_ptr<CParmTestInstance> owner = std::make_unique<CParmTestInstance>();
  CParmTestInstance& cam = *owner;
  int pixels[64] = {};
  int added = 0;

  // Frame k's stamp: 100 ms apart with an uneven 30 ms on odd frames, so an
  // interpolated time differs from the frame's own.
  static unsigned long StampOf(int k) { return 1000 + 100ul * k + (k % 2) * 30; }

  void Prepare(int before, int after) {
    // Both counts have to be set before the list is prepared, since they decide its size: 6 before
    // and 0 after make 7 entries.
    cam.Set(kVICamLiveCaptureFramesBefore, before);
    cam.Set(kVICamLiveCaptureFramesAfter, after);
    cam.PrepareFrameList();
  }
  void Add(int n) {
    // The counter runs on over several calls, so frame k keeps its address and its stamp however
    // the frames are split up.
    for (int i = 0; i < n; ++i, ++added)
      cam.AddFrame(&pixels[added], kDay, StampOf(added));
  }
  int Completions() const {
    int n = 0;
    for (const auto& [code, arg] : host.notifications)
      n += code == kNotifyCaptureComplete;
    return n;
  }
  unsigned long TimeOf(int iFrame) {
    unsigned long date = 0, ms = 0;
    EXPECT_TRUE(cam.GetFrameInfo(iFrame, date, ms));
    EXPECT_EQ(date, kDay);
    return ms;
  }
};

} // namespace

TEST_F(LiveCapture, WithNoFramesAfterARequestCompletesAtOnceWithTheFramesBefore) {
  Prepare(10, 0);
  Add(15);
  // Of the 15 frames, numbered 0 to 14, the newest 10 are served, so place 0 holds frame 5.
  EXPECT_EQ(cam.Execute(300), 1u);
  EXPECT_EQ(cam.Get(kVICamLiveCaptureStatus), double{keLiveCapStatusInCapture});
  EXPECT_EQ(Completions(), 1);
  EXPECT_EQ(cam.capturesCompleted, 1);
  EXPECT_EQ(cam.Get(kVICamLiveCaptureFramesAvailable), 10.0);
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(cam.GetFrameData(i), &pixels[5 + i]) << i;
  EXPECT_EQ(cam.GetFrameData(10), nullptr);
  EXPECT_EQ(cam.GetFrameData(-1), nullptr);

  // The ends keep their own stamps; the frames between are evenly spaced.
  EXPECT_EQ(TimeOf(0), StampOf(5));
  EXPECT_EQ(TimeOf(9), StampOf(14));
  const long span = static_cast<long>(StampOf(14) - StampOf(5));
  // For example, place 2 answers 1530 + 2 * 870 / 9 = 1723, while frame 7 was stamped 1730.
  for (int i = 1; i < 9; ++i)
    EXPECT_EQ(TimeOf(i), StampOf(5) + i * span / 9) << i;
  EXPECT_NE(TimeOf(2), StampOf(7)); // not the frame's own stamp
}

TEST_F(LiveCapture, ARequestWaitsForItsFramesAfter) {
  Prepare(10, 5);
  Add(12);
  EXPECT_EQ(cam.Execute(300), 1u);
  for (int toGo = 5; toGo > 0; --toGo) {
    EXPECT_EQ(cam.Get(kVICamLiveCaptureStatus), double{keLiveCapStatusRequested});
    EXPECT_EQ(cam.Get(kVICamLiveCaptureFramesToGo), toGo);
    EXPECT_EQ(cam.GetFrameData(0), nullptr); // nothing is served before completion
    Add(1);
  }
  EXPECT_EQ(cam.Get(kVICamLiveCaptureFramesToGo), 0.0);
  EXPECT_EQ(cam.Get(kVICamLiveCaptureStatus), double{keLiveCapStatusInCapture});
  EXPECT_EQ(Completions(), 1);
  // The window starts at 12 - 10 = 2 and ends with frame 16, the fifth one after the request.
  for (int i = 0; i < 15; ++i)
    EXPECT_EQ(cam.GetFrameData(i), &pixels[2 + i]) << i;
  // Later frames do not complete it again.
  Add(1);
  EXPECT_EQ(Completions(), 1);
  EXPECT_EQ(cam.Get(kVICamLiveCaptureFramesAcquired), 18.0);
}

TEST_F(LiveCapture, FramesMissingBeforeAnEarlyRequestReadAsNullWithTheOldestStamp) {
  Prepare(10, 0);
  Add(3);
  EXPECT_EQ(cam.Execute(300), 1u);
  // Three frames fill places 7 to 9 of the ten. The places before them stay in the window, so
  // indices do not shift when a request comes early.
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(cam.GetFrameData(i), nullptr) << i;
    EXPECT_EQ(TimeOf(i), StampOf(0)) << i;
  }
  for (int i = 7; i < 10; ++i)
    EXPECT_EQ(cam.GetFrameData(i), &pixels[i - 7]) << i;
  EXPECT_EQ(TimeOf(7), StampOf(0));
  // Halfway between 1000 and 1200 is 1100; the frame's own stamp is 1130.
  EXPECT_EQ(TimeOf(8), StampOf(0) + (StampOf(2) - StampOf(0)) / 2);
  int frameNumber = 0;
  // A place without a frame has no number to give, while place 8 is the second frame ever added,
  // number 1.
  EXPECT_FALSE(cam.GetAbsoluteFrameNumber(6, frameNumber));
  EXPECT_TRUE(cam.GetAbsoluteFrameNumber(8, frameNumber));
  EXPECT_EQ(frameNumber, 1);
}

TEST_F(LiveCapture, CompletingEarlyServesOnlyTheFramesThatArrived) {
  Prepare(4, 5);
  Add(6);
  EXPECT_EQ(cam.Execute(300), 1u);
  Add(2);
  // Option 302 ends the wait with two of the five frames after the request. The window began at
  // frame 6 - 4 = 2, so place 5 is frame 7, the last to arrive.
  EXPECT_EQ(cam.Execute(302), 1u);
  EXPECT_EQ(cam.Get(kVICamLiveCaptureStatus), double{keLiveCapStatusInCapture});
  EXPECT_EQ(Completions(), 1);
  EXPECT_EQ(cam.GetFrameData(5), &pixels[7]);
  EXPECT_EQ(cam.GetFrameData(6), nullptr); // its ring entry holds an older frame
  // Places past the last arrival take the newest stamp, as the empty places at the start take the
  // oldest.
  EXPECT_EQ(TimeOf(8), StampOf(7));
  EXPECT_EQ(cam.Get(kVICamLiveCaptureFramesAvailable), 6.0);
  EXPECT_EQ(cam.Execute(302), 1u); // nothing left to complete
  EXPECT_EQ(Completions(), 1);
}

TEST_F(LiveCapture, RequestsThatCannotStartAnswerZero) {
  Prepare(0, 0);
  Add(4);
  // With no frames wanted on either side there is nothing to capture, and the state stays idle.
  EXPECT_EQ(cam.Execute(300), 0u);
  EXPECT_EQ(cam.Get(kVICamLiveCaptureStatus), double{keLiveCapStatusIdle});
  Prepare(3, 0);
  cam.captureStartable = FALSE;
  EXPECT_EQ(cam.Execute(300), 0u);
  cam.captureStartable = TRUE;
  EXPECT_EQ(cam.Execute(300), 1u);
  EXPECT_EQ(cam.Execute(300), 0u); // one capture at a time
  // The marker shows that an option of another family leaves the result untouched.
  unsigned long result = 0xdead;
  EXPECT_FALSE(cam.CLiveCaptureImpl::ExecuteOption(299, 0, 0, 0, 0, result));
  EXPECT_EQ(result, 0xdeadu); // another option is left to other families
  EXPECT_EQ(host.AssertionCount(), 0);
}

TEST_F(LiveCapture, FrameCountsChangeOnlyWhileIdle) {
  cam.Set(kVICamLiveCaptureFramesBefore, -4.0);
  EXPECT_EQ(cam.Get(kVICamLiveCaptureFramesBefore), 0.0);
  // Fractions are cut off rather than rounded, so 6.7 becomes 6; the negative count above became
  // 0.
  cam.Set(kVICamLiveCaptureFramesBefore, 6.7);
  cam.Set(kVICamLiveCaptureEnable, 1.0);
  EXPECT_EQ(cam.Get(kVICamLiveCaptureFramesBefore), 6.0);
  EXPECT_EQ(cam.Get(kVICamLiveCaptureEnable), 1.0);
  cam.PrepareFrameList();
  EXPECT_EQ(cam.m_FrameInfoList.size(), 7u);
  Add(2);
  cam.Set(kVICamLiveCaptureFramesAfter, 3.0);
  EXPECT_EQ(cam.Execute(300), 1u);
  EXPECT_EQ(cam.Map().CamSetParm(&cam, kVICamLiveCaptureFramesBefore, -4.0), 1);
  EXPECT_EQ(cam.Map().CamSetParm(&cam, kVICamLiveCaptureEnable, 0.0), 1);
  // Both refused changes are reported, one assertion for each, though the calls answer 1 as
  // handled.
  EXPECT_EQ(host.AssertionCount(), 2);
  EXPECT_EQ(cam.Get(kVICamLiveCaptureFramesBefore), 6.0);
  EXPECT_EQ(cam.Get(kVICamLiveCaptureEnable), 1.0);

  // A reset returns to idle and starts counting afresh.
  EXPECT_EQ(cam.Execute(301), 1u);
  EXPECT_EQ(cam.capturesReset, 1);
  EXPECT_EQ(cam.Get(kVICamLiveCaptureStatus), double{keLiveCapStatusIdle});
  EXPECT_EQ(cam.Get(kVICamLiveCaptureFramesAcquired), 0.0);
  EXPECT_EQ(cam.Get(kVICamLiveCaptureFramesAvailable), 0.0);
  // Resetting while idle is reported and resets all the same.
  Add(2);
  EXPECT_EQ(cam.Execute(301), 1u);
  EXPECT_EQ(host.AssertionCount(), 3);
  EXPECT_EQ(cam.Get(kVICamLiveCaptureFramesAcquired), 0.0);
}

TEST_F(LiveCapture, TheFrameRateSpansTheRing) {
  Prepare(4, 0); // a ring of 5
  EXPECT_EQ(cam.Get(kVICamLiveCaptureFrameRate), 0.0);
  for (int k = 0; k < 8; ++k)
    cam.AddFrame(&pixels[k], kDay, 1000 + 40ul * k); // 25 frames per second
  // After eight frames the ring holds the last five, which span four steps of 40 ms: 4 frames in
  // 160 ms.
  EXPECT_DOUBLE_EQ(cam.Get(kVICamLiveCaptureFrameRate), 25.0);
  unsigned long date = 0, ms = 0;
  EXPECT_TRUE(cam.GetNewestFrameTime(date, ms));
  EXPECT_EQ(ms, 1000 + 40ul * 7);
}

TEST_F(LiveCapture, UnavailableCaptureAnswersOnlyItsValue) {
  cam.captureAvailable = FALSE;
  const unsigned long ids[] = {kVICamLiveCaptureFrameRate,    kVICamLiveCaptureStatus,
                               kVICamLiveCaptureFramesAcquired, kVICamLiveCaptureFramesToGo,
                               kVICamLiveCaptureFramesAvailable, kVICamLiveCaptureEnable,
                               kVICamLiveCaptureFramesBefore,   kVICamLiveCaptureFramesAfter};
  for (unsigned long id : ids) {
    // The calls below answer 0 for these parameters, which leaves them to another handler.
    double value = -1.0;
    EXPECT_EQ(cam.Access(id), kVICamParmNone) << id;
    EXPECT_EQ(cam.Map().CamGetParm(&cam, id, value), 0) << id;
    EXPECT_EQ(cam.Map().CamSetParm(&cam, id, 3.0), 0) << id;
  }
  EXPECT_EQ(cam.Get(kVICamLiveCaptureValue), 0.0);
  EXPECT_EQ(cam.Access(kVICamLiveCaptureValue), kVICamParmNone);
  EXPECT_EQ(cam.OptionAvail(300), 0);
  cam.captureAvailable = TRUE;
  EXPECT_EQ(cam.OptionAvail(302), 1);
  // The default of 10 is still there, so the attempt to set 3 while capture was unavailable
  // changed nothing.
  EXPECT_EQ(cam.Get(kVICamLiveCaptureFramesBefore), 10.0);
  // Without a camera value, the value and its selector are not offered.
  EXPECT_EQ(cam.Access(kVICamLiveCaptureValueSelect), kVICamParmNone);
  EXPECT_EQ(cam.Type(kVICamLiveCaptureFrameRate), kVICamParmTypeDouble);
  EXPECT_EQ(cam.Type(kVICamLiveCaptureEnable), kVICamParmTypeLogical);
}

TEST_F(LiveCapture, ACaptureCompletedFromBothThreadsAtOnceCompletesOnce) {
  constexpr int kRounds = 50, kAfter = 8;
  for (int round = 0; round < kRounds; ++round) {
    Prepare(2, kAfter);
    ASSERT_EQ(cam.Execute(300), 1u);
    // Numbers its frames itself instead of using Add: fifty rounds of eight would run past the 64
    // pixels.
    std::thread live([&] {
      for (int k = 0; k < kAfter; ++k)
        cam.AddFrame(&pixels[k], kDay, StampOf(k));
    });
    // Races with the live thread's eighth frame. Whichever comes first completes the capture, and
    // the other must find it completed.
    cam.Execute(302);
    // The live thread must end before the status is read and before the next round prepares the
    // list again.
    live.join();
    EXPECT_EQ(cam.Get(kVICamLiveCaptureStatus), double{keLiveCapStatusInCapture});
    // A new request is refused until the finished capture has been reset.
    ASSERT_EQ(cam.Execute(301), 1u);
  }
  EXPECT_EQ(Completions(), kRounds);
  EXPECT_EQ(cam.capturesCompleted, kRounds);
}
