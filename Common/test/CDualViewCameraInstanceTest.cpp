/*
 * Tests a dual-view camera instance against two scripted cameras and a fake host, so no hardware
 * is needed. The fixture owns both cameras and one shared call log. A test scripts the cameras'
 * answers, builds the pair with Make, drives it through the camera interface, and then checks what
 * came back, what each camera was asked and in which order. Several tests run camera methods on
 * threads the pair starts, so the log is locked on writing and the fields written on those threads
 * are atomic. Many tests end by checking how many assertions the host counted, since bad requests
 * show up there as well as in return values.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "CDualViewCameraInstance.h"
#include "CWinHandle.h"
#include "WithHost.h"

using namespace Quilab::Camera;

namespace {

// What both fake cameras did, in order: "1:StartSequence" and the like.
struct CallLog {
  // Held by Add alone, because both cameras may log at the same moment from different threads.
  // Count, IndexOf and direct use of calls take no lock, so use them when no camera thread can
  // still be logging.
  std::mutex lock;
  std::vector<std::string> calls;
  void Add(int camera, const std::string& what) {
    std::lock_guard<std::mutex> hold(lock);
    calls.push_back(std::to_string(camera) + ":" + what);
  }
  // Compares whole entries, so the trigger type or value must be part of the text asked for:
  // "1:Snap" does not match "1:SnapTrigger 4".
  int Count(const std::string& entry) {
    int n = 0;
    for (const auto& c : calls)
      n += c == entry;
    return n;
  }
  // Gives the position of the first match, or -1 when there is none. Since -1 sorts before every
  // real position, a test comparing two positions must first check that the earlier call was
  // found.
  int IndexOf(const std::string& entry) {
    for (size_t i = 0; i < calls.size(); ++i)
      if (calls[i] == entry)
        return static_cast<int>(i);
    return -1;
  }
};

// A scriptable camera: parameters from maps, rows of known content
// (camera 1's pixel in column c is c & 0x7f in every byte, camera 2's has
// the top bit set), a stored ROI and scripted acquisition answers.
class CFakeCamera : public ICameraInstance {
public:
  // Keeps a reference to the log, which must outlive the camera. The index, 1 or 2, prefixes the
  // log entries and shapes several answers, so a test can tell which camera a result came from.
  CFakeCamera(int index, CallLog& log) : m_index(index), m_log(log) {}

  std::string name = "Cam", sizeText = "1920 x 1080", info;
  unsigned short width = 1920, height = 1080, depth = 16;
  int dualMode = keDualCamTimed;
  int focusAvailable = 1;
  // A listed parameter may still have access 0, which means handled but not available. That
  // differs from an unlisted one, for which the handled flag comes back FALSE.
  std::map<unsigned long, unsigned short> access; // a parameter is handled when listed
  std::map<unsigned long, double> values;
  std::map<unsigned short, unsigned short> options;
  unsigned short aux = 1;
  unsigned long date = 40000, ms = 1000;

  // Acquisition scripts.
  unsigned short frameAvailable = 1, snapResult = 1, asyncStartResult = 1;
  // Answers AsyncSnapStatus gives in turn, one per call. Once the queue is empty the answer is 0,
  // so {1, 1} stands for a snap that is busy for two polls and then done.
  std::deque<unsigned short> asyncStatuses;
  unsigned short setupResult = 1, startResult = 1, setupSnapResult = 1, startSnapResult = 1;
  long framesAcquired = 0;
  unsigned short sequenceStatus = kVISequenceStatusIdle;
  // Progress of the simulated snap sequence: SetupSnapSequence stores the frame count and zeroes
  // the progress, and SnapSequenceNextFrame moves it on by one.
  long snapProgress = 0, snapFrames = 0;
  // When set, StartSequence and AsyncSnapStart wait (bounded) for the other
  // camera to have entered too.
  HANDLE enteredMine = nullptr, enteredOther = nullptr;
  std::atomic<DWORD> startThread{0};

  // Live mode.
  std::atomic<int> liveRuns{0};
  // These start at -1, a value LiveThreadProc does not store in the tests here, so a live
  // procedure that never ran is not mistaken for one that saw 0.
  std::atomic<int> liveRepaint{-1};
  std::atomic<DWORD> liveThread{0};
  std::atomic<int> sawInLiveProc{-1};
  // The instance whose live flag LiveThreadProc samples. It is not owned, and it must still exist
  // while live mode runs.
  CDualViewCameraInstance* pair = nullptr;

  struct Roi {
    short x, y;
    unsigned short cx, cy;
  } roi{0, 0, 1920, 1080};
  // Every region set through the four-argument SetROI, in order. An empty list shows that the pair
  // passed nothing on, which the stored roi alone could not tell.
  std::vector<Roi> roiCalls;
  struct Read {
    short x;
    unsigned short count, depth;
  };
  std::vector<Read> reads;

  bool Has(unsigned long id) const { return access.count(id) != 0; }

  unsigned short CamParmType(unsigned long id, BOOL& h) override {
    h = Has(id);
    return h ? VInput::GetParmTypeFromId(id) : 0;
  }
  unsigned short CamParmAvailable(unsigned long id, BOOL& h) override {
    h = Has(id);
    // The map is indexed only for a listed parameter, as operator[] would otherwise insert the id
    // and make it count as handled from then on.
    return h ? access[id] : 0;
  }
  double CamValidateParm(unsigned long id, double, double second, BOOL& h) override {
    h = Has(id);
    return second;
  }
  void CamSetParm(unsigned long id, double value, BOOL& h) override {
    h = Has(id);
    // Logged before the handled check, so a test can see that a value was forwarded even to a
    // camera that does not know the parameter. The text drops any fraction, while values keeps the
    // number as given.
    m_log.Add(m_index, "Set " + std::to_string(id) + "=" + std::to_string(static_cast<long>(value)));
    if (h)
      values[id] = value;
  }
  double CamGetParm(unsigned long id, BOOL& h) override {
    h = Has(id);
    // A parameter that is handled but was given no value reads as 0, because operator[] creates
    // the entry.
    return h ? values[id] : 0.0;
  }
  void CamGetParmRange(unsigned long id, double& lo, double& hi, unsigned short& f, BOOL& h) override {
    h = Has(id);
    lo = 0;
    hi = m_index;
    f = 0;
  }
  unsigned short CamGetStringParm(unsigned long id, char*, long, BOOL& h) override { return h = Has(id); }
  unsigned short CamSetStringParm(unsigned long id, const char*, BOOL& h) override { return h = Has(id); }
  void CamGetParmText(unsigned long id, short, unsigned short, char*, BOOL& h) override { h = Has(id); }
  short CamGetParmValueCount(unsigned long id, BOOL& h) override { return h = Has(id); }
  void CamSetParmPtr(unsigned long id, void*, BOOL& h) override { h = Has(id); }
  void* CamGetParmPtr(unsigned long id, BOOL& h) override {
    h = Has(id);
    return nullptr;
  }
  unsigned short ResetColorScaling() override { return 0; }
  void AuxiliaryNotify() override {}
  unsigned short IsChannelSource() override { return 1; }
  unsigned short IsDualViewCompatible(ICameraInstance*) override { return 1; }
  int GetDualCamMode() override { return dualMode; }
  unsigned short AuxiliaryCapability() override { return aux; }
  unsigned short GetTimedStreamingFlag() override { return 0; }
  void SetTimedStreamingFlag(unsigned short f) override { m_log.Add(m_index, "Timed " + std::to_string(f)); }
  const char* GetInstanceName() override { return name.c_str(); }
  const char* GetInstanceSizeText() override { return sizeText.c_str(); }
  // Camera 1 reports 2 channels and camera 2 reports 3, so the count shows whose answer the pair
  // passes on.
  short GetChannelCount() override { return static_cast<short>(m_index + 1); }
  void SetChannel(short) override {}
  short GetChannel() override { return 0; }
  unsigned short GetChannelType(short) override { return 1; }
  const char* GetChannelName(short) override { return m_index == 1 ? "Grey" : "Other"; }
  int IsFocusModeAvailable() override { return focusAvailable; }
  int IsFocusDeviceImageAllowed() override { return 1; }
  int liveStartResult = 1;
  int OnLiveThreadStart() override {
    m_log.Add(m_index, "LiveStart");
    return liveStartResult;
  }
  int OnLiveThreadStop() override {
    m_log.Add(m_index, "LiveStop");
    return 1;
  }
  // Runs on a thread chosen by the pair. It records that thread, the repaint flag it was handed
  // and whether the pair's in-live flag was set at that moment, then returns at once instead of
  // looping like a live view.
  unsigned long LiveThreadProc(FOCUS_THREAD_DATA& data) override {
    ++liveRuns;
    liveRepaint = data.bRepaint;
    liveThread = ::GetCurrentThreadId();
    sawInLiveProc = pair != nullptr && pair->m_bInLiveThreadProc;
    return 0;
  }
  void SetSnapTriggerType(TriggerType t) override { m_log.Add(m_index, "SnapTrigger " + std::to_string(t)); }
  void SetSequenceTriggerType(TriggerType t) override { m_log.Add(m_index, "SeqTrigger " + std::to_string(t)); }
  unsigned short GetMaxFrameWidth() override { return width; }
  unsigned short GetMaxFrameHeight() override { return height; }
  unsigned short GetFrameWidth(long) override { return width; }
  unsigned short GetFrameHeight(long) override { return height; }
  unsigned short GetFrameDepth(long) override { return depth; }
  unsigned short GetFrameBitDepth(long) override { return 12; }
  // Gives 10 for camera 1 and 20 for camera 2, so a sum of 30 cannot be confused with either one
  // alone.
  unsigned long GetFrameSeed(long) override { return 10u * m_index; }
  void GetFrameTime(long, unsigned long& d, unsigned long& t) override {
    d = date;
    t = ms;
  }
  unsigned short FrameAvailable(long) override { return frameAvailable; }
  unsigned short Snap(long) override {
    m_log.Add(m_index, "Snap");
    return snapResult;
  }
  unsigned short SetupSequence(long) override {
    m_log.Add(m_index, "SetupSequence");
    return setupResult;
  }
  // Proves that two starts overlap in time. The camera signals its own arrival, then waits up to 5
  // seconds for the other's. A camera whose partner has not arrived by then gets false, so a pair
  // that starts them one after the other fails the test instead of hanging it. Without events set,
  // it succeeds immediately.
  bool Rendezvous() {
    if (enteredMine == nullptr)
      return true;
    ::SetEvent(enteredMine);
    return ::WaitForSingleObject(enteredOther, 5000) == WAIT_OBJECT_0;
  }
  unsigned short StartSequence() override {
    m_log.Add(m_index, "StartSequence");
    // Stored before the wait, so the thread is known even when the rendezvous times out.
    startThread = ::GetCurrentThreadId();
    return Rendezvous() ? startResult : 0;
  }
  unsigned short SequenceStatus(long& frames) override {
    frames = framesAcquired;
    return sequenceStatus;
  }
  unsigned short HaltSequence() override {
    m_log.Add(m_index, "HaltSequence");
    return 1;
  }
  unsigned short EndSequence() override {
    m_log.Add(m_index, "EndSequence");
    return 1;
  }
  unsigned short SetupSnapSequence(long frames, int trigger) override {
    m_log.Add(m_index, "SetupSnapSequence " + std::to_string(trigger));
    snapFrames = frames;
    snapProgress = 0;
    return setupSnapResult;
  }
  unsigned short StartSnapSequence() override {
    m_log.Add(m_index, "StartSnapSequence");
    return startSnapResult;
  }
  // Returns 4 while frames are left and 5 once the progress reaches the count from
  // SetupSnapSequence. With 25 frames, the 25th call of SnapSequenceNextFrame brings the change.
  unsigned short SnapSequenceStatus() override { return snapProgress >= snapFrames ? 5 : 4; }
  long GetSnapSequenceProgress() override { return snapProgress; }
  unsigned short SnapSequenceNextFrame() override {
    ++snapProgress;
    return 1;
  }
  unsigned short EndSnapSequence() override {
    m_log.Add(m_index, "EndSnapSequence");
    return 1;
  }
  unsigned short AsyncSnapStart(long) override {
    m_log.Add(m_index, "AsyncSnapStart");
    startThread = ::GetCurrentThreadId();
    return Rendezvous() ? asyncStartResult : 0;
  }
  unsigned short AsyncSnapStatus(long) override {
    if (asyncStatuses.empty())
      return 0;
    const unsigned short s = asyncStatuses.front();
    asyncStatuses.pop_front();
    return s;
  }
  unsigned short AsyncSnapHalt() override {
    m_log.Add(m_index, "AsyncSnapHalt");
    return 1;
  }
  // Fills count pixels of d / 8 bytes each, all bytes of a pixel alike. Column 1900 of camera 1
  // gives 1900 & 0x7f = 108, and column 5 of camera 2 gives 0x85. The top bit therefore names the
  // camera and the low seven bits the column, repeating every 128 columns. A depth below 8 would
  // write nothing, so bit rows must be requested at a depth of 8 or more.
  void ReadRow(long, short x, short, unsigned short count, unsigned short d, unsigned char* buffer) override {
    reads.push_back({x, count, d});
    const int b = d / 8;
    for (int i = 0; i < count; ++i)
      for (int k = 0; k < b; ++k)
        buffer[i * b + k] = static_cast<unsigned char>(((x + i) & 0x7f) | (m_index == 2 ? 0x80 : 0));
  }
  void EnableROI(unsigned short) override {}
  unsigned short GetROIState() override { return 1; }
  // The form with a selector returns the camera number and stores nothing, so the caller's result
  // reveals which camera answered.
  unsigned short SetROI(unsigned short, short, short, unsigned short, unsigned short) override { return m_index; }
  void SetROI(short x, short y, unsigned short cx, unsigned short cy) override {
    roi = {x, y, cx, cy};
    roiCalls.push_back(roi);
  }
  unsigned short GetROI(unsigned short, short&, short&, unsigned short&, unsigned short&) override { return 0; }
  void GetROI(short& x, short& y, unsigned short& cx, unsigned short& cy) override {
    x = roi.x;
    y = roi.y;
    cx = roi.cx;
    cy = roi.cy;
  }
  const char* GetInfoText() override { return info.c_str(); }
  unsigned short OptionAvailable(unsigned short id) override { return options.count(id) ? options[id] : 0; }
  unsigned long ExecuteOption(unsigned short id, unsigned long long, unsigned long long, unsigned long long,
                              unsigned long long) override {
    m_log.Add(m_index, "Option " + std::to_string(id));
    return 0;
  }

private:
  int m_index;
  CallLog& m_log;
};

// Fixture shared by the tests. The cameras are members and the pairs are locals of the test
// bodies, so a pair is destroyed before the cameras it points to. The log is declared ahead of the
// cameras and so outlives them.
class DualView : public WithHost {
protected:
  CallLog log;
  CFakeCamera cam1{1, log}, cam2{2, log};

  DualView() {
    cam1.name = "Left";
    cam2.name = "Right";
  }
  // Both cameras offer the sequence information that timed streaming needs.
  void OfferStreaming() {
    // Read access on both cameras; tests that select the speed entry for streaming call this
    // before Make, since the list of states depends on what the cameras offer.
    cam1.access[kVICamSequenceInfo] = cam2.access[kVICamSequenceInfo] = 1;
  }
  // Builds a pair over the fixture's cameras, which it does not hand over. Both cameras' pair
  // pointers move to the newest instance, so a live-mode test must run the pair it made last.
  std::unique_ptr<CDualViewCameraInstance> Make(HINSTANCE module = nullptr) {
    auto dual = std::make_unique<CDualViewCameraInstance>(module, &cam1, &cam2);
    cam1.pair = cam2.pair = dual.get();
    return dual;
  }
  static double Get(ICameraInstance& c, unsigned long id, BOOL expectHandled = TRUE) {
    // Starts at 2, neither TRUE nor FALSE, so a call that leaves the flag untouched fails the
    // check.
    BOOL h = 2;
    const double v = c.CamGetParm(id, h);
    EXPECT_EQ(h, expectHandled) << std::hex << id;
    return v;
  }
  static void Set(ICameraInstance& c, unsigned long id, double value) {
    BOOL h = 2;
    c.CamSetParm(id, value, h);
    // Accepts both outcomes, because some tests set values that are meant to be refused; what
    // matters here is that the flag was written.
    EXPECT_TRUE(h == TRUE || h == FALSE);
  }
  static unsigned short Access(ICameraInstance& c, unsigned long id, BOOL& h) { return c.CamParmAvailable(id, h); }
};

} // namespace

TEST_F(DualView, NamesAndGeometryAreTheTwoCamerasSideBySide) {
  cam1.sizeText = "1920 x 1080";
  cam2.sizeText = "1920 x 1080 b";
  auto dual = Make();
  EXPECT_STREQ(dual->GetInstanceName(), "Left & Right");
  EXPECT_STREQ(dual->GetInstanceSizeText(), "1920 x 1080 & 1920 x 1080 b");
  // Widths add up, 1920 + 1920 = 3840, while the height stays that of one camera.
  EXPECT_EQ(dual->GetMaxFrameWidth(), 3840);
  EXPECT_EQ(dual->GetFrameWidth(0), 3840);
  EXPECT_EQ(dual->GetMaxFrameHeight(), 1080);
  EXPECT_EQ(dual->GetFrameSeed(0), 30u);
  EXPECT_EQ(dual->GetChannelCount(), 2);
  EXPECT_STREQ(dual->GetChannelName(0), "Grey");
  EXPECT_EQ(dual->IsDualViewCompatible(&cam1), 0);
  EXPECT_EQ(Get(*dual, kVICamIsDualView), 1.0);
  EXPECT_EQ(host.AssertionCount(), 0);

  // Long names are cut to the buffer, never overrun it.
  cam1.name = std::string(120, 'a');
  cam2.name = std::string(120, 'b');
  auto longer = Make();
  // The joined name stops at 137 characters: 120 of the first name, 3 for the separator and the 14
  // of the second that still fit.
  EXPECT_EQ(std::string(longer->GetInstanceName()), std::string(120, 'a') + " & " + std::string(14, 'b'));
}

// The seam lies at column 1920. A row of 40 pixels from 1900 takes 1920 - 1900 = 20 from camera 1
// and the other 20 from camera 2, whose columns count from 0 again.
TEST_F(DualView, RowsAcrossTheSeamTakeEachCamerasPart) {
  auto dual = Make();
  for (unsigned short depth : {8, 16, 24, 48}) {
    cam1.reads.clear();
    cam2.reads.clear();
    const int b = depth / 8;
    // Eight spare bytes of 0xee follow the row, so a write past its end shows up.
    std::vector<unsigned char> row(40 * b + 8, 0xee);
    dual->ReadRow(0, 1900, 0, 40, depth, row.data());
    ASSERT_EQ(cam1.reads.size(), 1u);
    ASSERT_EQ(cam2.reads.size(), 1u);
    EXPECT_EQ(cam1.reads[0].x, 1900);
    EXPECT_EQ(cam1.reads[0].count, 20);
    EXPECT_EQ(cam2.reads[0].x, 0);
    EXPECT_EQ(cam2.reads[0].count, 20);
    for (int i = 0; i < 20; ++i) {
      // Camera 1's pixels are checked at their first byte and camera 2's at their last, so a wrong
      // byte offset for multi-byte depths is caught at both ends of the pixel.
      EXPECT_EQ(row[i * b], (1900 + i) & 0x7f) << depth << " " << i;
      EXPECT_EQ(row[(20 + i) * b + b - 1], 0x80 | i) << depth << " " << i;
    }
    EXPECT_EQ(row[40 * b], 0xee); // nothing past the row
  }
  // Bit rows: camera 2's samples (top bit set) give set bits after the seam.
  unsigned char bits[8] = {};
  // The cameras are asked for 8-bit samples, which the pair reduces to bits. Columns 1904 to 1919
  // of camera 1 give 112 to 127 and must become clear bits; camera 2 gives 128 to 143 and must
  // become set ones. The cut therefore falls exactly between 127 and 128.
  dual->ReadRow(0, 1904, 0, 32, 1, bits);
  EXPECT_EQ(cam1.reads.back().depth, 8);
  EXPECT_EQ(cam1.reads.back().count, 16);
  EXPECT_EQ(cam2.reads.back().count, 16);
  // Bits in pixel order from the buffer's first byte: 16 clear, 16 set,
  // and nothing written past the 32 pixels.
  EXPECT_EQ(bits[0], 0x00);
  EXPECT_EQ(bits[1], 0x00);
  EXPECT_EQ(bits[2], 0xff);
  EXPECT_EQ(bits[3], 0xff);
  EXPECT_EQ(bits[4], 0x00);
  // Rows on one side go to that camera alone.
  cam2.reads.clear();
  unsigned char one[32];
  dual->ReadRow(0, 1950, 3, 10, 16, one);
  ASSERT_EQ(cam2.reads.size(), 1u);
  // Column 1950 of the pair is 1950 - 1920 = 30 on camera 2.
  EXPECT_EQ(cam2.reads[0].x, 30);
  EXPECT_EQ(host.AssertionCount(), 0);
}

// Both cameras receive the same region. The one from 960 to 2880 lies evenly around the seam at
// 1920, so its x and width are halved to 480 and 960 while y and height stay. The full frame and a
// region inside one half pass unchanged.
TEST_F(DualView, RegionsOfInterestMapOntoBothCameras) {
  auto dual = Make();
  struct Case {
    short x, y;
    unsigned short cx, cy;
    // False means neither camera may be called, so both keep the region they had.
    bool applied;
    CFakeCamera::Roi expected;
  } cases[] = {
      {0, 0, 3840, 1080, true, {0, 0, 3840, 1080}},
      {960, 270, 1920, 540, true, {480, 270, 960, 540}},
      {100, 10, 200, 20, true, {100, 10, 200, 20}},
      {1800, 0, 300, 10, false, {}}, // across the seam
      {100, 10, 0, 20, false, {}},   // empty
  };
  for (const Case& c : cases) {
    cam1.roiCalls.clear();
    cam2.roiCalls.clear();
    dual->SetROI(c.x, c.y, c.cx, c.cy);
    ASSERT_EQ(cam1.roiCalls.size(), c.applied ? 1u : 0u) << c.x;
    ASSERT_EQ(cam2.roiCalls.size(), c.applied ? 1u : 0u) << c.x;
    if (c.applied)
      for (const auto& r : {cam1.roiCalls[0], cam2.roiCalls[0]}) {
        EXPECT_EQ(r.x, c.expected.x);
        EXPECT_EQ(r.y, c.expected.y);
        EXPECT_EQ(r.cx, c.expected.cx);
        EXPECT_EQ(r.cy, c.expected.cy);
      }
  }
  EXPECT_EQ(dual->SetROI(1, 0, 0, 5, 5), 2); // other selectors: camera 2's answer
}

TEST_F(DualView, PersistedCameraStatesAreClampedAndWrittenBack) {
  OfferStreaming();
  HINSTANCE module = ::GetModuleHandleA(nullptr);
  std::string name;
  {
    auto probe = Make(module);
    ASSERT_FALSE(host.persistCalls.empty());
    // The name under which the host stores the settings is taken from a first instance's own call,
    // so the test need not know how it is formed.
    name = host.persistCalls[0].name;
    EXPECT_EQ(host.persistCalls[0].section, "Dual Camera");
  }
  // A two-entry list has the indexes 0 and 1, so a stored 5 becomes 1 and -3 becomes 0. The
  // parameter counts from 1, hence the expected + 1 below.
  struct Case {
    const char* stored;
    short expected;
  } cases[] = {{"5", 1}, {"-3", 0}, {"1", 1}};
  for (const Case& c : cases) {
    host.settings[name + "|Dual Camera|Stream Camera State"] = c.stored;
    host.settings[name + "|Dual Camera|Live Camera State"] = c.stored;
    {
      auto dual = Make(module);
      EXPECT_EQ(dual->m_iStreamCameraState, c.expected) << c.stored;
      EXPECT_EQ(dual->m_iLiveCameraState, c.expected) << c.stored;
      EXPECT_EQ(Get(*dual, kVICamDualStreamCameraState), c.expected + 1);
    }
    // Read after the inner scope has destroyed the instance, so a correction written as late as
    // its destructor still counts.
    EXPECT_EQ(host.settings[name + "|Dual Camera|Stream Camera State"], std::to_string(c.expected));
    EXPECT_EQ(host.settings[name + "|Dual Camera|Live Camera State"], std::to_string(c.expected));
  }
}

TEST_F(DualView, CameraStateListsOfferWhatBothCamerasCan) {
  cam2.focusAvailable = 0;
  auto dual = Make();
  BOOL h = FALSE;
  // One camera without focus mode is enough to drop the speed entry for the pair, which leaves a
  // single state and makes the parameter unavailable.
  EXPECT_EQ(dual->m_LiveCameraStates.size(), 1u);
  EXPECT_EQ(Access(*dual, kVICamDualLiveCameraState, h), 0);
  EXPECT_EQ(dual->IsFocusModeAvailable(), 0); // no live mode without the speed entry
  EXPECT_EQ(dual->OnLiveThreadStart(), 0);

  cam2.focusAvailable = 1;
  OfferStreaming();
  auto both = Make();
  EXPECT_EQ(Access(*both, kVICamDualStreamCameraState, h), kVICamParmReadWrite);
  BOOL hc = FALSE;
  EXPECT_EQ(both->CamGetParmValueCount(kVICamDualStreamCameraState, hc), 2);
  double lo = 0, hi = 0;
  unsigned short flags = 0;
  both->CamGetParmRange(kVICamDualStreamCameraState, lo, hi, flags, hc);
  // The parameter runs from 1 to the number of entries, while the members m_iLiveCameraState and
  // m_iStreamCameraState are indexes from 0: setting 2 stores 1.
  EXPECT_EQ(lo, 1.0);
  EXPECT_EQ(hi, 2.0);
  EXPECT_EQ(flags, 2);
  struct Case {
    short value;
    const char* text;
  } cases[] = {{1, "Optimize for Synchronization"}, {2, "Optimize for Speed"}, {3, "???"}, {0, "???"}};
  for (const Case& c : cases) {
    char text[64] = {};
    both->CamGetParmText(kVICamDualLiveCameraState, c.value, sizeof text, text, hc);
    EXPECT_STREQ(text, c.text);
  }
  EXPECT_EQ(host.AssertionCount(), 2); // the two texts out of the list

  Set(*both, kVICamDualStreamCameraState, 2);
  EXPECT_TRUE(both->_IsUsingTimedStreaming());
  Set(*both, kVICamDualStreamCameraState, 3); // not an entry: kept
  EXPECT_TRUE(both->_IsUsingTimedStreaming());
  both->m_bInLiveThreadProc = TRUE;
  Set(*both, kVICamDualLiveCameraState, 2); // not while the live threads run
  EXPECT_EQ(both->m_iLiveCameraState, 0);
  both->m_bInLiveThreadProc = FALSE;
  Set(*both, kVICamDualLiveCameraState, 2);
  EXPECT_EQ(both->m_iLiveCameraState, 1);
  EXPECT_EQ(both->IsFocusModeAvailable(), 1);
}

// The target -1 addresses both cameras and 1 addresses camera 2 alone. Reads follow the target as
// well as writes, so after the switch the gain of 5 comes from camera 2 while camera 1 keeps 9.
TEST_F(DualView, ParameterTargetSelectsTheCameras) {
  const unsigned long gain = kVICamGain;
  cam1.access[gain] = cam2.access[gain] = kVICamParmReadWrite;
  cam1.values[gain] = 3;
  cam2.values[gain] = 4;
  auto dual = Make();
  EXPECT_EQ(Get(*dual, gain), 3.0); // both: camera 1 answers
  Set(*dual, gain, 9);
  EXPECT_EQ(cam1.values[gain], 9);
  EXPECT_EQ(cam2.values[gain], 9);
  Set(*dual, kVICamDualParmTarget, 1);
  EXPECT_EQ(Get(*dual, kVICamDualParmTarget), 1.0);
  Set(*dual, gain, 5);
  EXPECT_EQ(cam1.values[gain], 9);
  EXPECT_EQ(cam2.values[gain], 5);
  EXPECT_EQ(Get(*dual, gain), 5.0);
  // 7 is no target: it goes on to the cameras, the target stays.
  Set(*dual, kVICamDualParmTarget, 7);
  EXPECT_EQ(Get(*dual, kVICamDualParmTarget), 1.0);
  // Camera 2 is still the target, so its log shows the forwarded value although it does not list
  // the parameter.
  EXPECT_EQ(log.Count("2:Set " + std::to_string(kVICamDualParmTarget) + "=7"), 1);
  Set(*dual, kVICamDualParmTarget, -1);
  EXPECT_EQ(Get(*dual, kVICamDualParmTarget), -1.0);
  EXPECT_EQ(host.AssertionCount(), 0);
}

// In each row the result is the smaller of the two access values, with a camera that lacks the
// parameter counting as 0.
TEST_F(DualView, AccessOfBothCamerasCombines) {
  struct Case {
    int a1, a2; // -1: not handled
    unsigned short expected;
  } cases[] = {{3, 3, 3}, {3, 1, 1}, {3, 0, 0}, {2, 3, 2}, {0, 3, 0}, {1, 3, 1}, {1, 0, 0}, {1, -1, 0}, {-1, 3, 0}};
  const unsigned long id = kVICamBlackLevel;
  for (const Case& c : cases) {
    // The cameras outlive each pass of the loop, so the previous entry must go or a -1 case would
    // still find the parameter handled.
    cam1.access.erase(id);
    cam2.access.erase(id);
    if (c.a1 >= 0)
      cam1.access[id] = static_cast<unsigned short>(c.a1);
    if (c.a2 >= 0)
      cam2.access[id] = static_cast<unsigned short>(c.a2);
    auto dual = Make();
    BOOL h = 2;
    EXPECT_EQ(Access(*dual, id, h), c.expected) << c.a1 << " " << c.a2;
    EXPECT_TRUE(h == TRUE || h == FALSE);
  }
}

// How two answers become one depends on the parameter: the smaller for frames acquired and
// available, the larger for frames to go, the sum for disk count and buffer bytes, the mean for
// progress, (4 + 7) / 2 = 5.5. For the capture status 1 wins over 2 and 0, and 2 wins over 0.
TEST_F(DualView, ValuesOfBothCamerasCombine) {
  struct Case {
    unsigned long id;
    double v1, v2, expected;
  } cases[] = {
      {kVICamLiveCaptureFramesAcquired, 7, 5, 5}, {kVICamLiveCaptureFramesAvailable, 3, 9, 3},
      {kVICamLiveCaptureFramesToGo, 2, 6, 6},     {kVICamSequenceHardDiskCount, 100, 28, 128},
      {kVICamSequenceBufferBytes, 1e9, 2e9, 3e9}, {kVICamSequenceProgress, 4, 7, 5.5},
      {kVICamLiveCaptureStatus, 2, 1, 1},         {kVICamLiveCaptureStatus, 1, 0, 1},
      {kVICamLiveCaptureStatus, 0, 2, 2},         {kVICamLiveCaptureStatus, 0, 0, 0},
  };
  // Master and slave: the progress is neither the timed nor the dual-device one.
  cam1.dualMode = keDualCamMaster;
  cam2.dualMode = keDualCamSlave;
  for (const Case& c : cases) {
    cam1.access[c.id] = cam2.access[c.id] = kVICamParmRead;
    cam1.values[c.id] = c.v1;
    cam2.values[c.id] = c.v2;
    auto dual = Make();
    EXPECT_EQ(Get(*dual, c.id), c.expected) << std::hex << c.id << std::dec << " " << c.v1 << " " << c.v2;
  }
  // Dual-device sequences report their own last progress.
  cam1.dualMode = cam2.dualMode = keDualCamTimed;
  auto devSeq = Make();
  devSeq->m_iLastSnapSequenceProgress = 12;
  EXPECT_EQ(Get(*devSeq, kVICamSequenceProgress), 12.0);

  // The time difference of the two cameras' frames.
  cam1.access.clear();
  cam2.ms = 1250;
  auto dual = Make();
  BOOL h = FALSE;
  EXPECT_EQ(Access(*dual, kVICamDualFrameTimeDiff, h), kVICamParmRead);
  // Camera 2's time of 1250 against camera 1's 1000. Neither fake lists this parameter, so the
  // pair computes it from GetFrameTime itself.
  EXPECT_EQ(Get(*dual, kVICamDualFrameTimeDiff), 250.0);
  cam1.date = 0;
  // With a date of 0 on one camera no difference is formed, and the result is 0 rather than a
  // meaningless number.
  EXPECT_EQ(Get(*dual, kVICamDualFrameTimeDiff), 0.0);
  cam2.aux = 0;
  EXPECT_EQ(Access(*dual, kVICamDualFrameTimeDiff, h), 0);
}

TEST_F(DualView, CameraInfoShowsBothCamerasOrSaysThereIsNone) {
  auto dual = Make();
  BOOL h = FALSE;
  dual->CamSetParm(kVICamCameraInfo, 1, h);
  EXPECT_TRUE(h);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, "No information available.");
  EXPECT_EQ(host.messages[0].caption, "Left & Right");
  EXPECT_EQ(host.messages[0].flags, 64u);

  const std::string line(60, '-');
  cam2.info = "serial 2";
  dual->CamSetParm(kVICamCameraInfo, 1, h);
  // A camera without information is left out, heading included. Messages pile up in the host, so
  // each step looks at the next index.
  EXPECT_EQ(host.messages[1].text, "Right\n" + line + "\nserial 2");
  cam1.info = "serial 1";
  dual->CamSetParm(kVICamCameraInfo, 1, h);
  EXPECT_EQ(host.messages[2].text, "Left\n" + line + "\nserial 1\n\n\nRight\n" + line + "\nserial 2");
}

TEST_F(DualView, LiveModeRunsBothCamerasWithOnlyCameraOneRepainting) {
  auto dual = Make();
  Set(*dual, kVICamDualLiveCameraState, 2);
  ASSERT_TRUE(dual->_IsLiveOptimizedForSpeed());
  EXPECT_EQ(dual->OnLiveThreadStart(), 1);
  // The fakes read nothing but bRepaint from this data, so the made-up pointer only has to be
  // carried along.
  FOCUS_THREAD_DATA data(nullptr, reinterpret_cast<void*>(0x1234));
  data.bRepaint = 1;
  EXPECT_EQ(dual->LiveThreadProc(data), 1u);
  EXPECT_EQ(cam1.liveRuns, 1);
  EXPECT_EQ(cam2.liveRuns, 1);
  EXPECT_EQ(cam1.liveRepaint, 1);
  // Both cameras get the same request apart from the repaint flag, which reaches camera 2 cleared.
  EXPECT_EQ(cam2.liveRepaint, 0);
  EXPECT_NE(cam1.liveThread, cam2.liveThread);
  EXPECT_NE(cam1.liveThread, ::GetCurrentThreadId());
  EXPECT_EQ(cam1.sawInLiveProc, 1);
  EXPECT_FALSE(dual->m_bInLiveThreadProc);

  // A camera that cannot start makes the pair stop both again.
  cam2.liveStartResult = 0;
  log.calls.clear();
  EXPECT_EQ(dual->OnLiveThreadStart(), 0);
  // The stop goes to camera 2 as well, though it was the one that refused to start.
  EXPECT_EQ(log.Count("1:LiveStop"), 1);
  EXPECT_EQ(log.Count("2:LiveStop"), 1);
  EXPECT_EQ(host.AssertionCount(), 0);
}

TEST_F(DualView, SnapNeedsAFrameBufferOnBothCameras) {
  auto dual = Make();
  cam2.frameAvailable = 0;
  // The buffers are checked before anything is started, so the empty log shows that camera 1 was
  // not left with a snap of its own.
  EXPECT_EQ(dual->Snap(0), 0);
  EXPECT_TRUE(log.calls.empty());

  cam2.frameAvailable = 1;
  // Camera 2 stays busy one poll longer. Snap must go on polling after camera 1 is done, or camera
  // 2's queue would not be empty. It uses the asynchronous calls, so the plain Snap of camera 1
  // stays unused.
  cam1.asyncStatuses = {1, 1};
  cam2.asyncStatuses = {1, 1, 1};
  EXPECT_EQ(dual->Snap(0), 1);
  EXPECT_TRUE(cam1.asyncStatuses.empty()); // waited for both
  EXPECT_TRUE(cam2.asyncStatuses.empty());
  EXPECT_EQ(log.Count("1:Snap"), 0);
}

TEST_F(DualView, MasterAndSlaveStartCameraTwoFirstAndHalveTheFrameCount) {
  cam1.dualMode = keDualCamMaster;
  cam2.dualMode = keDualCamSlave;
  auto dual = Make();
  EXPECT_EQ(dual->SetupSequence(10), 1);
  EXPECT_EQ(log.Count("2:SeqTrigger 1"), 1);
  EXPECT_EQ(dual->StartSequence(), 1);
  // Needed before the comparison: a missing start gives -1, which would pass as earlier than
  // camera 1's.
  ASSERT_GE(log.IndexOf("2:StartSequence"), 0);
  EXPECT_LT(log.IndexOf("2:StartSequence"), log.IndexOf("1:StartSequence"));
  cam1.framesAcquired = 7;
  cam2.framesAcquired = 8;
  cam2.sequenceStatus = kVISequenceStatusInProgress;
  long frames = 0;
  // Camera 1 is already idle, but the pair stays in progress as long as camera 2 is.
  EXPECT_EQ(dual->SequenceStatus(frames), kVISequenceStatusInProgress);
  EXPECT_EQ(frames, 8);
  EXPECT_EQ(dual->EndSequence(), 1);
  EXPECT_EQ(host.AssertionCount(), 0);
}

TEST_F(DualView, TimedStreamingReleasesBothCamerasTogether) {
  OfferStreaming();
  // Manual-reset events, so a signal stays set until it is reset and cannot be missed by a camera
  // that begins waiting late. They are declared before the pair and so outlive it.
  CKernelHandle in1(::CreateEventA(nullptr, TRUE, FALSE, nullptr)), in2(::CreateEventA(nullptr, TRUE, FALSE, nullptr));
  // Each camera's start waits for the other's: started one after the other
  // from one thread, both would fail.
  cam1.enteredMine = cam2.enteredOther = in1.Get();
  cam2.enteredMine = cam1.enteredOther = in2.Get();
  auto dual = Make();
  Set(*dual, kVICamDualStreamCameraState, 2);
  ASSERT_TRUE(dual->_IsUsingTimedStreaming());
  EXPECT_EQ(dual->SetupSequence(5), 1);
  EXPECT_EQ(log.Count("1:Timed 1"), 1);
  EXPECT_EQ(log.Count("2:Timed 0"), 1);
  EXPECT_EQ(dual->StartSequence(), 1);
  // The rendezvous keeps both threads alive at the same time, so their ids are bound to differ if
  // there really are two.
  EXPECT_NE(cam1.startThread, cam2.startThread);
  EXPECT_NE(cam1.startThread, ::GetCurrentThreadId());

  // Threaded asynchronous snaps of timed cameras go the same way.
  ::ResetEvent(in1.Get());
  ::ResetEvent(in2.Get());
  // The events had to be reset first, as signals left from StartSequence would let each camera
  // pass without meeting the other.
  dual->SetThreadedAsyncSnap(1);
  EXPECT_EQ(dual->AsyncSnapStart(0), 1);
  EXPECT_NE(cam1.startThread, cam2.startThread);
  EXPECT_EQ(host.AssertionCount(), 0);
}

// SetupSequence clears the setting on both cameras and notes in m_bRestoreSequenceParm that it was
// on; EndSequence puts it back and drops the note. Both calls must therefore come in pairs, or the
// cameras would keep the setting off.
TEST_F(DualView, TimedStreamingTurnsTheRestoreSettingOffAndBackOn) {
  OfferStreaming();
  cam1.access[kVICamSequenceRestoreParm] = cam2.access[kVICamSequenceRestoreParm] = kVICamParmReadWrite;
  cam1.values[kVICamSequenceRestoreParm] = cam2.values[kVICamSequenceRestoreParm] = 1;
  cam1.options[114] = cam2.options[114] = 1;
  auto dual = Make();
  Set(*dual, kVICamDualStreamCameraState, 2);
  EXPECT_EQ(dual->SetupSequence(5), 1);
  EXPECT_TRUE(dual->m_bRestoreSequenceParm);
  EXPECT_EQ(cam1.values[kVICamSequenceRestoreParm], 0);
  EXPECT_EQ(cam2.values[kVICamSequenceRestoreParm], 0);
  long frames = 0;
  EXPECT_EQ(dual->SequenceStatus(frames), kVISequenceStatusIdle);
  EXPECT_EQ(log.Count("1:Option 114"), 1);
  EXPECT_EQ(dual->EndSequence(), 1);
  EXPECT_FALSE(dual->m_bRestoreSequenceParm);
  EXPECT_EQ(cam1.values[kVICamSequenceRestoreParm], 1);
  EXPECT_EQ(cam2.values[kVICamSequenceRestoreParm], 1);
}

TEST_F(DualView, DualDeviceSequenceStepsTheHostsDevicesAndNotifiesPreviews) {
  auto dual = Make();
  // Two timed cameras without the speed entry for streaming take this path, in which the pair
  // steps a snap sequence frame by frame from SequenceStatus.
  ASSERT_TRUE(dual->_IsUsingDualDevSequence());
  Set(*dual, kVICamDeviceSequence, 3);
  dual->m_DeviceSequence[1] = 0; // only non-zero values step
  Set(*dual, kVICamSequencePreview, 1);
  Set(*dual, kVICamSequencePreviewInterval, 10);
  void* preview = host.NewImage(8, 8, 8);
  host.activeDevice = 1;
  host.deviceImage = preview;

  EXPECT_EQ(dual->SetupSequence(25), 1);
  EXPECT_EQ(log.Count("1:SetupSnapSequence 0"), 1);
  EXPECT_EQ(dual->StartSequence(), 1);
  EXPECT_EQ(host.deviceSteps, (std::vector<std::string>{"initialize", "first"}));
  EXPECT_EQ(host.Find(preview)->name, "Stream Acquisition Preview");

  long frames = 0;
  int polls = 0;
  // Each poll that reports progress handles one frame, so 25 frames take 25 polls and the next one
  // ends the loop. The limit of 100 keeps a sequence that never finishes from hanging the test.
  while (dual->SequenceStatus(frames) == kVISequenceStatusInProgress && polls < 100)
    ++polls;
  EXPECT_EQ(polls, 25);
  EXPECT_EQ(frames, 25);
  std::vector<unsigned long long> shown;
  for (const auto& [code, arg] : host.notifications)
    if (code == 100)
      shown.push_back(arg);
  // With an interval of 10, the preview is announced at the first frame and every tenth after it:
  // 1, 11 and 21 of 25.
  EXPECT_EQ(shown, (std::vector<unsigned long long>{1, 11, 21}));
  EXPECT_FALSE(host.Find(preview)->closable);
  EXPECT_EQ(std::count(host.deviceSteps.begin(), host.deviceSteps.end(), "next"), 25);

  EXPECT_EQ(dual->EndSequence(), 1);
  EXPECT_EQ(host.deviceSteps.back(), "last");
  ASSERT_EQ(host.requestActions.size(), 1u);
  EXPECT_EQ(host.requestActions[0].first, 100);
  EXPECT_EQ(static_cast<long long>(host.requestActions[0].second), -3);
  // The pair must let go of the image at the end, because from then on the host decides how long
  // it lives.
  EXPECT_EQ(dual->m_SeqPreview.m_pimSequencePreview, nullptr);
  EXPECT_EQ(log.Count("1:EndSnapSequence"), 1);
  EXPECT_EQ(host.AssertionCount(), 0);
}

TEST_F(DualView, OneSidedStartsAreUndone) {
  auto dual = Make();
  cam2.setupSnapResult = 0;
  EXPECT_EQ(dual->SetupSequence(5), 0);
  // Camera 1 had been set up successfully, so it has to be ended again when camera 2 refuses.
  EXPECT_EQ(log.Count("1:EndSequence"), 1);
  cam1.dualMode = cam2.dualMode = keDualCamSoftwareTrigger;
  cam1.asyncStartResult = 0;
  EXPECT_EQ(dual->AsyncSnapStart(0), 0);
  // Here camera 1 fails and camera 2 is the one halted, so the undoing works in both directions.
  EXPECT_EQ(log.Count("2:AsyncSnapHalt"), 1);
  EXPECT_EQ(log.Count("1:SnapTrigger 4"), 1);
}

TEST_F(DualView, StatusThreadsPollBothCamerasDuringTimedStreaming) {
  OfferStreaming();
  auto dual = Make();
  Set(*dual, kVICamDualStreamCameraState, 2);
  dual->SetUseStatusThreads(1);
  // Set before the threads exist, since framesAcquired is a plain long that the status threads
  // read.
  cam1.framesAcquired = 7;
  cam2.framesAcquired = 8;
  EXPECT_EQ(dual->SetupSequence(8), 1);
  ASSERT_NE(dual->m_StatusThread1.m_hThread, nullptr);
  ASSERT_NE(dual->m_StatusThread2.m_hThread, nullptr);
  EXPECT_EQ(dual->StartSequence(), 1);
  // The cameras report idle at once: each thread polls once and ends.
  ASSERT_EQ(::WaitForSingleObject(dual->m_StatusThread1.m_hThread, 10000), WAIT_OBJECT_0);
  ASSERT_EQ(::WaitForSingleObject(dual->m_StatusThread2.m_hThread, 10000), WAIT_OBJECT_0);
  long frames = 0;
  EXPECT_EQ(dual->SequenceStatus(frames), kVISequenceStatusIdle);
  // The cameras hold 7 and 8 frames, and the pair reports 8.
  EXPECT_EQ(frames, 8);
  EXPECT_EQ(dual->EndSequence(), 1);
  EXPECT_EQ(dual->m_StatusThread1.m_hThread, nullptr);

  // A start that fails ends the threads at once.
  cam1.startResult = cam2.startResult = 0;
  EXPECT_EQ(dual->SetupSequence(8), 1);
  EXPECT_EQ(dual->StartSequence(), 0);
  // The handles are already cleared when StartSequence returns, without EndSequence being called.
  EXPECT_EQ(dual->m_StatusThread1.m_hThread, nullptr);
  EXPECT_EQ(dual->m_StatusThread2.m_hThread, nullptr);
  EXPECT_EQ(host.AssertionCount(), 0);
}
