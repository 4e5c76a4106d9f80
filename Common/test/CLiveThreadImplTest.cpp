/*
 * Checks the focus mode, in which a thread copies the newest camera frame into a host image until
 * it is told to stop. Setting the focus image parameter starts the mode and setting it to null
 * stops it; StartFocusMode and StopFocusMode do the same directly. The driver class plays the
 * camera: its hooks accept or decline each step, and its thread body counts passes, so tests wait
 * for passes rather than for time. What arrived is then read from the host's record of the image:
 * rows, stamp, plane coordinates, calibration and repaints.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cstring>
#include <vector>

#include "CLiveThreadImpl.h"
#include "CWinHandle.h"
#include "WithHost.h"

using namespace Quilab::Camera;

namespace {

// A driver object with focus mode: frame -2 holds rows of known content
// (sample i of row y of frame f is f * 16 + y + i, in bytes), binning comes
// from whichever parameters the test makes available, and the thread body
// counts its passes and signals each one.
class CLiveDriver : public VInput, public CLiveThreadImpl {
public:
  CLiveDriver() {
    SetVInput(this);
    // This event resets itself as one wait is released. The stopping event is manual and stays
    // set, so a thread that reaches its wait after the stop was announced still gets through.
    m_passed.Reset(::CreateEventA(nullptr, FALSE, FALSE, nullptr));
    m_stopping.Reset(::CreateEventA(nullptr, TRUE, FALSE, nullptr));
  }
  // The stop has to happen here, since the thread calls overrides of this class and uses its
  // members, which are gone by the time a base destructor runs.
  ~CLiveDriver() override { StopFocusMode(); }

  // Parameters and frames as the camera gives them.
  std::vector<unsigned long> availableIds;
  double binningFactor = 3.0, hBin = 2.0, vBin = 4.0, binning = 5.0;
  short roiX = 16, roiY = 8;
  std::atomic<int> frame{0};
  std::atomic<long> askedFrame{0};

  // Offers just the listed parameters, so a test chooses which source of binning the camera has.
  unsigned short CamParmAvailable(unsigned long idParm) override {
    for (unsigned long id : availableIds)
      if (id == idParm)
        return kVICamParmReadWrite;
    return kVICamParmNone;
  }
  double CamGetParm(unsigned long idParm) override {
    switch (idParm) {
    case kVICamBinningFactor: return binningFactor;
    case kVICamHBin: return hBin;
    case kVICamVBin: return vBin;
    case kVICamBinning: return binning;
    default: return 0.0;
    }
  }
  void GetROI(short& x, short& y, unsigned short& cx, unsigned short& cy) override {
    x = roiX;
    y = roiY;
    cx = 100;
    cy = 50;
  }
  // Rows tagged by their reader, to see two readers share the scan line.
  bool probeScanLine = false;
  std::atomic<DWORD> secondWriter{0};
  std::atomic<int> torn{0}, secondRows{0};

  // Either fills a row with the known pattern or, when probing, checks who wrote to the shared
  // line last. The byte count rounds the depth up to whole bytes, so 16 bits take 2 bytes a
  // sample.
  void ReadRow(long lFrame, short x, short y, unsigned short count, unsigned short depth,
               unsigned char* buffer) override {
    askedFrame = lFrame;
    if (probeScanLine) {
      const bool second = ::GetCurrentThreadId() == secondWriter;
      secondRows += second;
      const int tag = second ? 128 : 0;
      // Before row y is read the line should still hold this reader's row y - 1. For the second
      // writer at row 3 that is 128 + 2 = 130; a value from the other reader counts as torn. Row 0
      // has no row before it.
      if (y > 0 && buffer[0] != tag + y - 1)
        ++torn;
      std::memset(buffer, tag + y, count * ((depth + 7) / 8));
      ::Sleep(0); // give the other reader its chance to step in
      return;
    }
    const int bytes = count * ((depth + 7) / 8);
    for (int i = 0; i < bytes; ++i)
      buffer[i] = static_cast<unsigned char>(frame * 16 + y + x + i);
  }
  void GetFrameTime(long, unsigned long& date, unsigned long& milliseconds) override {
    date = 40000;
    milliseconds = 1000 + frame;
  }

  // The hooks' answers and what they saw.
  BOOL available = TRUE, startOk = TRUE, stopOk = TRUE, prepareOk = TRUE;
  int modeChanges = 0, stops = 0;
  DWORD stopCalledAt = 0;
  BOOL IsFocusModeAvailable() override { return available; }
  BOOL OnLiveThreadStart() override { return startOk; }
  BOOL OnLiveThreadStop() override {
    ++stops;
    // The time of the call lets a test see that the wait for the minimum run time comes before
    // this hook.
    stopCalledAt = ::GetTickCount();
    return stopOk;
  }
  BOOL PrepareFocusImage(void*, unsigned long& hook) override {
    // The value is handed back to ReleaseFocusImage, which shows that the two calls are paired.
    hook = 77;
    return prepareOk;
  }
  unsigned long released = 0;
  void ReleaseFocusImage(unsigned long hook) override { released = hook; }
  // Runs on each change of mode. The announcement of the stop is what frees a thread body that has
  // done its set number of passes.
  void OnFocusModeChanged() override {
    ++modeChanges;
    if (_GetFocusMode() == keFocusModeStopping)
      ::SetEvent(m_stopping.Get());
  }

  // With passesBeforeStop set, the thread does that many passes and then
  // waits for the stop: a pass racing the stop would find the mode no longer
  // running and write nothing, so counts compared with the host's would
  // depend on timing.
  std::atomic<int> passes{0};
  int passesBeforeStop = -1;
  unsigned long LiveThreadProc(FOCUS_THREAD_DATA& data) override {
    EXPECT_EQ(&data, &m_ftd);
    while (IsInFocusMode()) {
      WaitUntilActive();
      // The wait can also end because the mode is being stopped, so the mode is asked again before
      // a frame is written.
      if (!IsInFocusMode())
        break;
      if (passesBeforeStop >= 0 && passes >= passesBeforeStop) {
        ::WaitForSingleObject(m_stopping.Get(), INFINITE);
        break;
      }
      // The number moves on before the update, so the rows and the stamp of a pass belong to the
      // same frame.
      ++frame;
      UpdateFocusImage(data.bRepaint, 0);
      // Counted after the update and before the signal: a waiter that sees the new count finds
      // that pass fully written.
      ++passes;
      ::SetEvent(m_passed.Get());
    }
    return 7;
  }
  // Waits until the thread has done `count` passes in all.
  bool WaitForPasses(int count) {
    // Tests the counter and not the event alone, because several passes may merge into one signal
    // and an old signal may still be set. The 10 second limit applies to each wait, not to the
    // whole call.
    while (passes < count)
      if (::WaitForSingleObject(m_passed.Get(), 10000) != WAIT_OBJECT_0)
        return false;
    return true;
  }

  // The overrides above hide the base class functions of the same name that take other arguments;
  // calling through the base reference reaches them.
  CLiveThreadImpl& Live() { return *this; }
  void SetImage(void* image) { Live().CamSetParmPtr(kVICamFocusImage, image); }
  void* GetImage() {
    // Keeps three outcomes apart: null means handled with no image, 1 means handled but the
    // pointer was not written, and 2 means not handled.
    void* p = reinterpret_cast<void*>(1);
    return Live().CamGetParmPtr(kVICamFocusImage, p) ? p : reinterpret_cast<void*>(2);
  }
  bool HasScanLine() const { return m_pbyScanLine != nullptr; }
  HANDLE ActiveEvent() const { return m_hEventActive; }
  HANDLE Thread() const { return m_hThreadFocusMode; }

private:
  // Destroyed after the destructor body has stopped the thread, so the thread does not wait on a
  // closed handle.
  CKernelHandle m_passed, m_stopping;
};

class LiveThread : public WithHost {
protected:
  CLiveDriver driver;
};

} // namespace

TEST_F(LiveThread, FocusImageGetsTheNewestFrameRowByRowWithItsStamp) {
  void* image = host.NewImage(8, 5, 16);
  driver.passesBeforeStop = 3;
  driver.SetImage(image);
  EXPECT_TRUE(driver.IsInFocusMode()); // running when the set returns
  EXPECT_EQ(driver.GetImage(), image);
  // While the thread writes into the image the host must not let the user close it; the stop makes
  // it closable again.
  EXPECT_FALSE(host.Find(image)->closable);
  ASSERT_TRUE(driver.WaitForPasses(3));
  driver.SetImage(nullptr);
  EXPECT_EQ(driver._GetFocusMode(), keFocusModeOff);
  EXPECT_EQ(driver.GetImage(), nullptr);

  const auto& im = *host.Find(image);
  // Frame -2 is the number by which the thread asks for the newest frame.
  EXPECT_EQ(driver.askedFrame, -2);
  const int last = driver.frame;
  // A row of 8 samples at 16 bits is 16 bytes. In frame 3, byte 4 of row 2 is 3 * 16 + 2 + 4 = 54.
  for (int y = 0; y < 5; ++y)
    for (int i = 0; i < 16; ++i)
      ASSERT_EQ(im.pixels[y * 16 + i], static_cast<unsigned char>(last * 16 + y + i)) << y << " " << i;
  // Whole passes only: three passes over five rows make 15, which shows that the stop did not cut
  // one short.
  EXPECT_EQ(im.rowsWritten, 5 * driver.passes);
  EXPECT_EQ(im.date, 40000u);
  EXPECT_EQ(im.milliseconds, 1000u + last);
  EXPECT_EQ(im.invalidations, driver.passes);
  EXPECT_EQ(im.paints, 0); // the host did not ask for immediate painting
  EXPECT_TRUE(im.closable);
  EXPECT_EQ(driver.released, 77u);
  EXPECT_FALSE(driver.HasScanLine());
  EXPECT_EQ(driver.ActiveEvent(), nullptr);
  EXPECT_EQ(driver.Thread(), nullptr);
  EXPECT_EQ(driver.modeChanges, 4); // starting, running, stopping, off
  EXPECT_EQ(host.AssertionCount(), 0);
}

TEST_F(LiveThread, PaintNowAnswerForcesEachFrameToBePainted) {
  // The host's answer 1 to notification 200 asks for painting at once, instead of just marking the
  // image as changed.
  host.notifyAnswers[200] = 1;
  void* image = host.NewImage(4, 2, 8);
  driver.passesBeforeStop = 2;
  driver.SetImage(image);
  ASSERT_TRUE(driver.WaitForPasses(2));
  driver.SetImage(nullptr);
  EXPECT_EQ(host.Find(image)->paints, driver.passes);
}

TEST_F(LiveThread, BinningComesFromTheFirstParametersTheCameraOffers) {
  struct Case {
    std::vector<unsigned long> ids;
    double bx, by;
  } cases[] = {
      {{kVICamBinningFactor, kVICamHBin, kVICamVBin, kVICamBinning}, 3.0, 3.0},
      {{kVICamHBin, kVICamVBin, kVICamBinning}, 2.0, 4.0},
      {{kVICamHBin, kVICamBinning}, 5.0, 5.0}, // both axes or neither
      {{}, 1.0, 1.0},
  };
  for (const Case& c : cases) {
    driver.availableIds = c.ids;
    void* image = host.NewImage(4, 2, 8);
    driver.SetImage(image);
    // No pass is waited for, so binning and origin must be in the image by the time the stop
    // returns.
    driver.SetImage(nullptr);
    bool binned = false, origin = false;
    for (const auto& pc : host.Find(image)->planeCoords) {
      // Type 2 entries carry the binning and type 1 entries the origin of the region, which the
      // driver gives as 16, 8.
      if (pc.type == 2) {
        binned = true;
        EXPECT_EQ(pc.x, c.bx);
        EXPECT_EQ(pc.y, c.by);
      }
      if (pc.type == 1) {
        origin = true;
        EXPECT_EQ(pc.x, 16.0);
        EXPECT_EQ(pc.y, 8.0);
      }
    }
    EXPECT_TRUE(binned && origin) << c.ids.size();
  }
}

TEST_F(LiveThread, SpatialCalibrationIsTheDeviceImagesPerItsOwnBinning) {
  void* device = host.NewImage(4, 4, 8);
  // The device image was calibrated at a binning of 2 across and 4 down.
  host.Find(device)->planeCoords.push_back({0, 2, 2.0, 4.0});
  host.Find(device)->calX = 0.8;
  host.Find(device)->calY = 1.6;
  host.Find(device)->calUnit = "mm";
  host.deviceImage = device;
  void* image = host.NewImage(4, 2, 8);

  driver.SetImage(image); // no active device: nothing is calibrated
  driver.SetImage(nullptr);
  EXPECT_EQ(host.Find(image)->calibrations, 0);

  host.activeDevice = 1;
  driver.SetImage(image);
  driver.SetImage(nullptr);
  const auto& im = *host.Find(image);
  EXPECT_EQ(im.calibrations, 1);
  // Each axis is divided by its own binning: 0.8 / 2 and 1.6 / 4 are both 0.4. Dividing by powers
  // of two is exact, so plain equality holds.
  EXPECT_EQ(im.calX, 0.4);
  EXPECT_EQ(im.calY, 0.4);
  EXPECT_EQ(im.calUnit, "mm");
  EXPECT_EQ(host.AssertionCount(), 0);
}

TEST_F(LiveThread, UntypedImageGetsStageAndZAndRepaintsButNoRows) {
  host.globalValid = true;
  host.globalX = 12.5;
  host.globalY = -3.0;
  host.globalZ = 42.0;
  void* image = host.NewImage(4, 2, 8);
  // An image of type 0 has no sample format to copy rows into, yet the other per-pass steps still
  // run.
  host.Find(image)->type = 0;
  driver.passesBeforeStop = 2;
  driver.SetImage(image);
  ASSERT_TRUE(driver.WaitForPasses(2));
  driver.SetImage(nullptr);
  const auto& im = *host.Find(image);
  EXPECT_EQ(im.rowsWritten, 0);
  EXPECT_EQ(im.date, 0u);
  EXPECT_EQ(im.invalidations, driver.passes);
  // The Z position is written once a pass, and so is the stage position counted below.
  ASSERT_EQ(im.zPositions.size(), static_cast<size_t>(driver.passes));
  EXPECT_EQ(im.zPositions[0], 42.0);
  int stage = 0;
  for (const auto& pc : im.planeCoords)
    if (pc.type == 0) {
      ++stage;
      EXPECT_EQ(pc.x, 12.5);
      EXPECT_EQ(pc.y, -3.0);
    }
  EXPECT_EQ(stage, driver.passes);
}

TEST_F(LiveThread, StagePositionGoesOnlyWhenTheHostCallsItValid) {
  host.globalZAvailable = false;
  void* image = host.NewImage(4, 2, 8);
  driver.SetImage(image);
  // Waits for a whole pass, so that missing positions mean they were held back and not merely
  // still to come.
  ASSERT_TRUE(driver.WaitForPasses(1));
  driver.SetImage(nullptr);
  for (const auto& pc : host.Find(image)->planeCoords)
    EXPECT_NE(pc.type, 0);
  EXPECT_TRUE(host.Find(image)->zPositions.empty());
}

TEST_F(LiveThread, SecondStartIsRefusedAndStillHandled) {
  void* image = host.NewImage(4, 2, 8);
  void* other = host.NewImage(6, 2, 8);
  driver.SetImage(image);
  HANDLE thread = driver.Thread();
  // The direct call reports the refusal, while the parameter below answers 1 because it is handled
  // here either way.
  EXPECT_FALSE(driver.StartFocusMode(other));
  EXPECT_EQ(driver.Live().CamSetParmPtr(kVICamFocusImage, other), 1);
  // The same handle and image show that the running thread was left alone.
  EXPECT_EQ(driver.Thread(), thread);
  EXPECT_EQ(driver.GetImage(), image);
  driver.SetImage(nullptr);
  EXPECT_EQ(host.Find(other)->rowsWritten, 0);
}

TEST_F(LiveThread, StopWhileOffReturnsAtOnce) {
  EXPECT_TRUE(driver.StopFocusMode());
  EXPECT_EQ(driver.Live().CamSetParmPtr(kVICamFocusImage, nullptr), 1);
  // The hook is not asked and no mode change is announced, because there is no thread to stop.
  EXPECT_EQ(driver.stops, 0);
  EXPECT_EQ(driver.modeChanges, 0);
  EXPECT_EQ(host.AssertionCount(), 0);
}

TEST_F(LiveThread, UnavailableFocusModeAnswersNothingAndIgnoresImages) {
  driver.available = FALSE;
  WORD access = 9, type = 0;
  EXPECT_EQ(driver.Live().CamParmAvailable(kVICamFocusImage, access), 1);
  // The parameter is claimed by this class but offers no access, which differs from the 0 returned
  // for parameters it does not know.
  EXPECT_EQ(access, 0);
  access = 9;
  EXPECT_EQ(driver.Live().CamParmAvailable(kVICamFocusDeviceImage, access), 1);
  EXPECT_EQ(access, 0);
  void* p = nullptr;
  EXPECT_EQ(driver.Live().CamGetParmPtr(kVICamFocusImage, p), 0);
  void* image = host.NewImage(4, 2, 8);
  // The image is accepted as handled, but no thread starts.
  EXPECT_EQ(driver.Live().CamSetParmPtr(kVICamFocusImage, image), 1);
  EXPECT_EQ(driver._GetFocusMode(), keFocusModeOff);

  driver.available = TRUE;
  EXPECT_EQ(driver.Live().CamParmAvailable(kVICamFocusImage, access), 1);
  EXPECT_EQ(access, kVICamParmReadWrite);
  EXPECT_EQ(driver.Live().CamParmAvailable(kVICamFocusDeviceImage, access), 1);
  EXPECT_EQ(access, kVICamParmRead);
  EXPECT_EQ(driver.Live().CamParmType(kVICamFocusImage, type), 1);
  EXPECT_EQ(type, kVICamParmTypeDeviceSequence);
  EXPECT_EQ(driver.Live().CamParmType(kVICamFocusDeviceImage, type), 1);
  EXPECT_EQ(type, kVICamParmTypeLogical);
  EXPECT_EQ(driver.Live().CamParmAvailable(kVICamExposureTimeInMSec, access), 0);
  EXPECT_EQ(driver.Live().CamGetParmPtr(kVICamFocusDeviceImage, p), 0);
  EXPECT_EQ(driver.Live().CamSetParmPtr(kVICamFocusDeviceImage, image), 0);
}

TEST_F(LiveThread, DeclinedStopKeepsTheThreadRunning) {
  void* image = host.NewImage(4, 2, 8);
  driver.SetImage(image);
  driver.stopOk = FALSE;
  // The answer is true even though the hook declined, so the mode and not the return value tells
  // whether the thread stopped.
  EXPECT_TRUE(driver.StopFocusMode());
  EXPECT_TRUE(driver.IsInFocusMode());
  const int seen = driver.passes;
  // Two further passes are needed: one may have been under way when the stop was declined, but the
  // second began afterwards.
  ASSERT_TRUE(driver.WaitForPasses(seen + 2)); // still grabbing
  driver.stopOk = TRUE;
  EXPECT_TRUE(driver.StopFocusMode());
  EXPECT_EQ(driver._GetFocusMode(), keFocusModeOff);
  EXPECT_EQ(driver.stops, 2);
}

TEST_F(LiveThread, FailedStartsLeaveNothingBehind) {
  void* image = host.NewImage(4, 2, 8);
  driver.startOk = FALSE;
  EXPECT_FALSE(driver.StartFocusMode(image));
  EXPECT_EQ(driver.modeChanges, 0); // declined before anything changed
  driver.startOk = TRUE;
  driver.prepareOk = FALSE;
  EXPECT_FALSE(driver.StartFocusMode(image));
  // PrepareFocusImage fails after the mode has gone to starting, so everything set up by then has
  // to be undone: line buffer, event, thread and the lock on closing the image.
  EXPECT_EQ(driver._GetFocusMode(), keFocusModeOff);
  EXPECT_FALSE(driver.HasScanLine());
  EXPECT_EQ(driver.ActiveEvent(), nullptr);
  EXPECT_EQ(driver.Thread(), nullptr);
  EXPECT_TRUE(host.Find(image)->closable);
  EXPECT_EQ(driver.modeChanges, 2); // starting, then off again
  driver.prepareOk = TRUE;
  // Shows that the failed start left no state that blocks the next one.
  EXPECT_TRUE(driver.StartFocusMode(image)); // and a later start works
  EXPECT_TRUE(driver.StopFocusMode());
  EXPECT_EQ(host.AssertionCount(), 0);
}

TEST_F(LiveThread, StopWaitsOutTheMinimumRunTime) {
  driver.SetMinRunTime(3000);
  void* image = host.NewImage(4, 2, 8);
  const DWORD started = ::GetTickCount();
  driver.SetImage(image);
  ::Sleep(1000);
  const DWORD stopAt = ::GetTickCount();
  driver.SetImage(nullptr);
  const DWORD stopTook = ::GetTickCount() - stopAt;
  // The tick counter moves in steps of up to 16 ms.
  EXPECT_GE(driver.stopCalledAt - started, 3000u - 32u);
  // About 2000 ms of the 3000 remain after the sleep. The upper bound below would catch a stop
  // that waited the full 3000 again.
  EXPECT_GE(stopTook, 1700u);
  EXPECT_LT(stopTook, 2900u); // the time already run counts

  driver.SetMinRunTime(0);
  driver.SetImage(image);
  const DWORD again = ::GetTickCount();
  driver.SetImage(nullptr);
  // With the minimum at 0 the stop need not wait, although the thread has only just started.
  EXPECT_LT(::GetTickCount() - again, 1000u);
}

TEST_F(LiveThread, TwoThreadsWritingOneFocusImageNeverMixTheirRows) {
  // A second writer (as the second camera of a dual view) copies its own
  // rows into the same image through the shared scan line; each reader finds
  // its own previous row still in the line when it reads the next one.
  driver.probeScanLine = true;
  // Sixteen rows keep the tags of the readers apart: 0 to 15 for the focus thread and 128 to 143
  // for the second writer.
  void* image = host.NewImage(64, 16, 8);
  driver.SetImage(image);
  // Carries both pointers through the thread's single argument, as a lambda with captures cannot
  // serve as a thread function. It stays valid because the test waits for the thread to end.
  struct Writer {
    CLiveDriver* driver;
    void* image;
  } writer{&driver, image};
  DWORD id = 0;
  HANDLE second = ::CreateThread(
      nullptr, 0,
      [](LPVOID p) -> DWORD {
        auto* w = static_cast<Writer*>(p);
        for (int k = 0; k < 100; ++k)
          w->driver->WriteFocusImage(w->image);
        return 0;
      },
      &writer, CREATE_SUSPENDED, &id);
  ASSERT_NE(second, nullptr);
  // The thread is still suspended here. Had it run before its id was stored, its first rows would
  // carry the other reader's tag and count as torn.
  driver.secondWriter = id;
  ::ResumeThread(second);
  ::WaitForSingleObject(second, INFINITE);
  ::CloseHandle(second);
  ASSERT_TRUE(driver.WaitForPasses(driver.passes + 1));
  driver.SetImage(nullptr);
  EXPECT_EQ(driver.torn, 0);
  // Without rows from the second writer the zero above would prove nothing.
  EXPECT_GT(driver.secondRows, 0);
}
