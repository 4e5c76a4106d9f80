/*
 * Checks the thread that polls a camera's sequence status, and then three parameter classes for
 * sequences. A scripted camera answers the polls: the tests start the thread parked, release it
 * with SignalStart and look at the frame count and status it leaves behind, either after it ended
 * by itself or after Stop. Counters and events shared between the two threads tell how far polling
 * has come. The parameter tests need no thread; they store values by id and read them back while
 * availability changes.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <deque>

#include "CDeviceSequenceImpl.h"
#include "CSequenceByTriggerImpl.h"
#include "CSequencePreviewImpl.h"
#include "CSequenceStatusThread.h"
#include "CTestCameraInstance.h"
#include "CWinHandle.h"
#include "WithHost.h"

using namespace Quilab::Camera;

namespace {

// A camera whose sequence reports a scripted run of frame counts (in
// progress while counts are left, then idle with the last) or, with
// `endless`, stays in progress; every poll is counted and signalled.
class CSequenceCamera : public CTestCameraInstance {
public:
  CSequenceCamera() { m_polled.Reset(::CreateEventA(nullptr, FALSE, FALSE, nullptr)); }
  std::deque<long> counts;
  bool endless = false;
  std::atomic<int> polls{0};
  // When set, a poll posts a message to this window and waits until the
  // thread that owns the window has dispatched it.
  std::atomic<HWND> notifyWindow{nullptr};
  HANDLE dispatched = nullptr;
  std::atomic<bool> sawDispatch{false};

  unsigned short SequenceStatus(long& frames) override {
    ++polls;
    // exchange clears the window as it reads it, so only the first poll after a test sets it posts
    // and waits.
    if (HWND w = notifyWindow.exchange(nullptr)) {
      ::PostMessageA(w, WM_APP, 0, 0);
      // The wait ends after 10 seconds at the latest, so a message that is never dispatched makes
      // the test fail rather than hang.
      sawDispatch = ::WaitForSingleObject(dispatched, 10000) == WAIT_OBJECT_0;
    }
    ::SetEvent(m_polled.Get());
    if (endless) {
      // The frame count equals the poll number, so a test can tell from it which poll the thread
      // saw last.
      frames = polls;
      return kVISequenceStatusInProgress;
    }
    frames = counts.empty() ? 0 : counts.front();
    // The last count is never removed: {1, 2, 3, 5, 8} answers four polls as in progress and the
    // fifth as idle with 8, and an empty script is idle with 0.
    if (counts.size() > 1) {
      counts.pop_front();
      return kVISequenceStatusInProgress;
    }
    return kVISequenceStatusIdle;
  }
  bool WaitForPolls(int n) {
    // Several polls may set the event before one wait returns, so the loop goes by the counter and
    // uses the event only to wake up.
    while (polls < n)
      if (::WaitForSingleObject(m_polled.Get(), 10000) != WAIT_OBJECT_0)
        return false;
    return true;
  }

private:
  CKernelHandle m_polled;
};

class SequenceStatusThread : public WithHost {
protected:
  // Members are destroyed in reverse order, so the thread object goes before the camera it polls.
  CSequenceCamera camera;
  CSequenceStatusThread thread;
};

} // namespace

TEST_F(SequenceStatusThread, PollsNothingUntilStartedAndNothingWhenStoppedFirst) {
  camera.endless = true;
  ASSERT_TRUE(thread.Start(&camera));
  ASSERT_NE(thread.m_hThread, nullptr);
  EXPECT_EQ(thread.m_wStatus, kVISequenceStatusInProgress);
  EXPECT_EQ(thread.m_cFramesAcquired, 0);
  // The thread is parked: it cannot have polled, however long we look.
  EXPECT_EQ(::WaitForSingleObject(thread.m_hThread, 50), static_cast<DWORD>(WAIT_TIMEOUT));
  thread.Stop();
  EXPECT_EQ(camera.polls, 0);
  EXPECT_EQ(thread.m_hThread, nullptr);
  EXPECT_EQ(thread.m_Camera, nullptr);
  EXPECT_EQ(thread.m_hEventStart, nullptr);
  EXPECT_EQ(host.AssertionCount(), 0);
}

TEST_F(SequenceStatusThread, PollsBackToBackUntilTheCameraIsIdle) {
  struct Case {
    std::deque<long> counts;
    int polls;
  } cases[] = {{{1, 2, 3, 5, 8}, 5}, {{4}, 1}};
  for (const Case& c : cases) {
    // The same camera and thread objects serve both runs, so the counter has to start again from
    // 0.
    camera.polls = 0;
    camera.counts = c.counts;
    ASSERT_TRUE(thread.Start(&camera));
    thread.SignalStart();
    ASSERT_EQ(::WaitForSingleObject(thread.m_hThread, 10000), WAIT_OBJECT_0);
    // The thread ended by itself; its handle and last answer stay until Stop.
    EXPECT_NE(thread.m_hThread, nullptr);
    EXPECT_EQ(camera.polls, c.polls);
    EXPECT_EQ(thread.m_wStatus, kVISequenceStatusIdle);
    EXPECT_EQ(thread.m_cFramesAcquired, c.counts.back());
    thread.Stop();
    EXPECT_EQ(thread.m_wStatus, kVISequenceStatusIdle);
    EXPECT_EQ(thread.m_cFramesAcquired, c.counts.back());
  }
  EXPECT_EQ(host.AssertionCount(), 0);
}

TEST_F(SequenceStatusThread, StopEndsPollingAfterTheCurrentPoll) {
  camera.endless = true;
  ASSERT_TRUE(thread.Start(&camera));
  thread.SignalStart();
  ASSERT_TRUE(camera.WaitForPolls(20));
  thread.Stop();
  // Read after Stop, when the count must be final; the short sleep below would show a thread that
  // still polls.
  const int polls = camera.polls;
  EXPECT_EQ(thread.m_cFramesAcquired, polls);
  EXPECT_EQ(thread.m_wStatus, kVISequenceStatusInProgress);
  ::Sleep(20);
  EXPECT_EQ(camera.polls, polls);
}

namespace {
// A window procedure receives no fixture, so the event it signals is reached through a global that
// the test sets and clears.
HANDLE g_dispatched = nullptr;
LRESULT CALLBACK RecordingWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_APP) {
    ::SetEvent(g_dispatched);
    return 0;
  }
  return ::DefWindowProcA(hwnd, msg, wp, lp);
}
} // namespace

TEST_F(SequenceStatusThread, StopKeepsDispatchingTheCallersMessages) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = RecordingWindowProc;
  wc.hInstance = ::GetModuleHandleA(nullptr);
  wc.lpszClassName = "SequenceStatusThreadTest";
  ::RegisterClassA(&wc);
  // A message-only window receives posted messages without ever being shown; it belongs to the
  // test's thread, so only that thread can dispatch them.
  HWND window = ::CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance,
                                  nullptr);
  ASSERT_NE(window, nullptr);
  CKernelHandle dispatched(::CreateEventA(nullptr, FALSE, FALSE, nullptr));
  g_dispatched = dispatched.Get();
  camera.dispatched = dispatched.Get();
  camera.endless = true;

  // The first poll waits for the test thread to dispatch a message, which
  // it can do only from inside Stop.
  camera.notifyWindow = window;
  ASSERT_TRUE(thread.Start(&camera));
  // The window has to be set before the thread is released, or the first poll could pass without
  // posting.
  thread.SignalStart();
  thread.Stop();
  EXPECT_TRUE(camera.sawDispatch);
  ::DestroyWindow(window);
  g_dispatched = nullptr;
}

namespace {

class CSequenceParms : public CDeviceSequenceImpl, public CSequenceByTriggerImpl, public CSequencePreviewImpl {
public:
  WORD deviceAvailable = 1, previewAvailable = 1;
  WORD IsDeviceSequenceAvailable() override { return deviceAvailable; }
  WORD IsSequencePreviewAvailable() override { return previewAvailable; }
  // All three bases have methods with the same names, so a call on the object itself would be
  // ambiguous; these accessors choose the base.
  CDeviceSequenceImpl& Device() { return *this; }
  CSequenceByTriggerImpl& Trigger() { return *this; }
  CSequencePreviewImpl& Preview() { return *this; }
};

double Get(ICamParmImpl& p, unsigned long id) {
  double v = -1.0;
  EXPECT_EQ(p.CamGetParm(id, v), 1) << std::hex << id;
  return v;
}

} // namespace

TEST(SequenceParms, PreviewIntervalKeepsValuesOutsideItsRange) {
  CSequenceParms parms;
  struct Case {
    double value, expected;
  } cases[] = {{250, 250}, {0, 250}, {70000, 250}, {65000, 65000}, {1, 1}, {-3, 1}, {12.9, 12}};
  // The cases build on each other: 0 and 70000 leave the earlier 250 in place, -3 leaves the 1 of
  // the case before it, and 12.9 is cut to 12.
  for (const Case& c : cases) {
    EXPECT_EQ(parms.Preview().CamSetParm(kVICamSequencePreviewInterval, c.value), 1);
    EXPECT_EQ(Get(parms.Preview(), kVICamSequencePreviewInterval), c.expected) << c.value;
  }
  parms.Preview().CamSetParm(kVICamSequencePreview, 1.0);
  EXPECT_EQ(Get(parms.Preview(), kVICamSequencePreview), 1.0);
  double lo = 0, hi = 0;
  WORD flags = 9, access = 0, type = 0;
  EXPECT_EQ(parms.Preview().CamGetParmRange(kVICamSequencePreviewInterval, lo, hi, flags), 1);
  EXPECT_EQ(lo, 1.0);
  EXPECT_EQ(hi, 65000.0);
  EXPECT_EQ(flags, 0);
  EXPECT_EQ(parms.Preview().CamParmType(kVICamSequencePreviewInterval, type), 1);
  EXPECT_EQ(type, kVICamParmTypeIntegral);
  EXPECT_EQ(parms.Preview().CamParmType(kVICamSequencePreview, type), 1);
  EXPECT_EQ(type, kVICamParmTypeLogical);

  parms.previewAvailable = 0;
  EXPECT_EQ(parms.Preview().CamParmAvailable(kVICamSequencePreview, access), 1);
  EXPECT_EQ(access, kVICamParmNone);
  // While unavailable the interval reads as 0, but the stored 12 survives underneath.
  EXPECT_EQ(Get(parms.Preview(), kVICamSequencePreviewInterval), 0.0);
  EXPECT_EQ(parms.m_iSequencePreviewInterval, 12);
}

TEST(SequenceParms, TriggerModeFollowsOnlyTheOfferedId) {
  CSequenceParms parms;
  parms.m_bSequenceByFirstTriggerAvailable = 1;
  WORD access = 9;
  EXPECT_EQ(parms.Trigger().CamParmAvailable(kVICamSequenceByTrigger, access), 1);
  EXPECT_EQ(access, kVICamParmNone);
  EXPECT_EQ(parms.Trigger().CamParmAvailable(kVICamSequenceByFirstTrigger, access), 1);
  EXPECT_EQ(access, kVICamParmReadWrite);

  EXPECT_EQ(parms.Trigger().CamSetParm(kVICamSequenceByTrigger, 1.0), 1);
  // Only the first-trigger id is offered here, so setting the other one is answered with 1 as
  // handled and yet changes nothing.
  EXPECT_EQ(parms.m_eSequenceTriggerMode, keTrigTypeNone);
  EXPECT_EQ(parms.Trigger().CamSetParm(kVICamSequenceByFirstTrigger, 1.0), 1);
  EXPECT_EQ(parms.m_eSequenceTriggerMode, keTrigTypeFirstExternal);
  EXPECT_EQ(Get(parms.Trigger(), kVICamSequenceByTrigger), 0.0);
  EXPECT_EQ(Get(parms.Trigger(), kVICamSequenceByFirstTrigger), 1.0);
  // The value counts by its low 16 bits: 65536 is off.
  parms.Trigger().CamSetParm(kVICamSequenceByFirstTrigger, 65536.0);
  EXPECT_EQ(parms.m_eSequenceTriggerMode, keTrigTypeNone);

  // Without the first id the previous mode is not reported, yet stored.
  EXPECT_EQ(parms.SetSequenceTriggerMode(keTrigTypeExternal), 0);
  parms.m_bSequenceByTriggerAvailable = 1;
  // Returning the external mode proves that the previous call, which answered 0, had stored it.
  EXPECT_EQ(parms.SetSequenceTriggerMode(keTrigTypeFirstExternal), keTrigTypeExternal);
  EXPECT_EQ(Get(parms.Trigger(), kVICamSequenceByTrigger), 0.0);
  parms.Trigger().CamSetParm(kVICamSequenceByTrigger, 1.0);
  EXPECT_EQ(Get(parms.Trigger(), kVICamSequenceByTrigger), 1.0);
  double v = 0;
  EXPECT_EQ(parms.Trigger().CamGetParm(kVICamSequencePreview, v), 0);
}

TEST(SequenceParms, DeviceSequenceIsKeptWhileUnavailable) {
  CSequenceParms parms;
  WORD type = 0, access = 9;
  EXPECT_EQ(parms.Device().CamParmType(kVICamDeviceSequence, type), 1);
  EXPECT_EQ(type, kVICamParmTypeDeviceSequence);
  parms.Device().CamSetParm(kVICamDeviceSequence, 12.5);
  EXPECT_EQ(Get(parms.Device(), kVICamDeviceSequence), 12.5);
  parms.deviceAvailable = 0;
  // The return value 1 says only that the id is handled; the 3.0 is dropped and 12.5 stays.
  EXPECT_EQ(parms.Device().CamSetParm(kVICamDeviceSequence, 3.0), 1);
  EXPECT_EQ(Get(parms.Device(), kVICamDeviceSequence), 12.5);
  EXPECT_EQ(parms.Device().CamParmAvailable(kVICamDeviceSequence, access), 1);
  EXPECT_EQ(access, kVICamParmNone);
  double lo = 0, hi = 0;
  WORD flags = 0;
  // No range is given for this id, and an id of another class is declined with 0 as well.
  EXPECT_EQ(parms.Device().CamGetParmRange(kVICamDeviceSequence, lo, hi, flags), 0);
  EXPECT_EQ(parms.Device().CamSetParm(kVICamSequencePreview, 1.0), 0);
}
