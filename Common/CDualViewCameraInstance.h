// Two cameras of one driver shown to the host as one: frames side by side
// (camera 1 left, camera 2 right), parameters to one or both under a target
// selector, live mode and acquisition of both at once.
#pragma once

#include <windows.h>

#include <atomic>
#include <vector>

#include "CDeviceSequenceImpl.h"
#include "CSequenceByTriggerImpl.h"
#include "CSequencePreviewImpl.h"
#include "CSequenceStatusThread.h"
#include "ICameraInstance.h"

namespace Quilab {
namespace Camera {

// The values are fixed at 0 and 1, so code that stores or compares the plain number depends on
// them staying as they are.
enum DualCameraState { keOptimizeForSynchronization = 0, keOptimizeForSpeed = 1 };

// One per camera for a start of both at once, on the starting thread's stack.
struct DUAL_CAMERA_SYNC_ARG {
  // The struct sits on the starting thread's stack, so that thread must not leave the scope
  // holding it while a started thread can still read it.
  ICameraInstance* m_Camera;
  int m_iCamera;
  long m_idFrame; // asynchronous snaps only
  // Plain handles: the struct has no destructor and closes neither. Whoever creates the events
  // must close them, and not before both threads have finished with them.
  HANDLE m_hEventReady;
  HANDLE m_hEventWait;
};

// Holds two borrowed pointers and frees neither, so the camera and the thread data must outlive
// the use of this struct.
struct DUAL_CAMERA_ARG {
  ICameraInstance* m_Camera;
  FOCUS_THREAD_DATA* m_pThreadData;
};

// Presents the ICameraInstance interface of a single camera. Some answers are constants given
// inline, without asking either camera. Option flags, the parameter target and separate state
// lists for live mode and streaming are kept here, not in the cameras. Of the fields declared here
// only m_bInLiveThreadProc is atomic, so sharing another one between the live thread and the
// host's thread needs its own ordering.
class CDualViewCameraInstance : public ICameraInstance, public CDeviceSequenceImpl {
public:
  // Size of both text arrays with the terminator, so each holds at most 137 characters.
  static constexpr int kTextSize = 138;

  CDualViewCameraInstance(HINSTANCE hInstance, ICameraInstance* camera1, ICameraInstance* camera2);
  ~CDualViewCameraInstance() override;
  // A copy would point to the same two cameras but keep its own target, indices and flags, and the
  // two objects would drift apart over the same hardware.
  CDualViewCameraInstance(const CDualViewCameraInstance&) = delete;
  CDualViewCameraInstance& operator=(const CDualViewCameraInstance&) = delete;

  void SetLiveSyncOption(unsigned short flag);
  void SetStreamSyncOption(unsigned short flag);
  // Stores the choice and starts or stops no thread. The flag has an effect through
  // _IsUsingStatusThreads, which also demands timed streaming.
  void SetUseStatusThreads(unsigned short flag) { m_bUseStatusThreads = flag; }
  void SetThreadedAsyncSnap(unsigned short flag) { m_bThreadedAsyncSnap = flag; }
  unsigned short IsThreadedAsyncSnap() const { return m_bThreadedAsyncSnap; }

  unsigned short CamParmType(unsigned long idParm, BOOL& handled) override;
  unsigned short CamParmAvailable(unsigned long idParm, BOOL& handled) override;
  double CamValidateParm(unsigned long idParm, double first, double second, BOOL& handled) override;
  void CamSetParm(unsigned long idParm, double value, BOOL& handled) override;
  double CamGetParm(unsigned long idParm, BOOL& handled) override;
  void CamGetParmRange(unsigned long idParm, double& minimum, double& maximum, unsigned short& flags,
                       BOOL& handled) override;
  unsigned short CamGetStringParm(unsigned long idParm, char* buffer, long size, BOOL& handled) override;
  unsigned short CamSetStringParm(unsigned long idParm, const char* text, BOOL& handled) override;
  void CamGetParmText(unsigned long idParm, short value, unsigned short size, char* buffer, BOOL& handled) override;
  short CamGetParmValueCount(unsigned long idParm, BOOL& handled) override;
  void CamSetParmPtr(unsigned long idParm, void* value, BOOL& handled) override;
  void* CamGetParmPtr(unsigned long idParm, BOOL& handled) override;
  unsigned short ResetColorScaling() override { return 0; }
  void AuxiliaryNotify() override {}
  unsigned short IsChannelSource() override { return 1; }
  // The argument is not looked at, so the answer is 0 for every camera, null included.
  unsigned short IsDualViewCompatible(ICameraInstance*) override { return 0; }
  int GetDualCamMode() override { return 1; }
  unsigned short AuxiliaryCapability() override;
  unsigned short GetTimedStreamingFlag() override;
  void SetTimedStreamingFlag(unsigned short flag) override;
  // Hands out the instance's own array, not a copy: the pointer is valid as long as the instance
  // lives, and a later change of the name shows through it. Until the name is filled in it reads
  // as an empty string, because the array starts zeroed.
  const char* GetInstanceName() override { return m_szName; }
  const char* GetInstanceSizeText() override { return m_szSizeText; }
  short GetChannelCount() override;
  void SetChannel(short channel) override;
  short GetChannel() override;
  unsigned short GetChannelType(short channel) override;
  const char* GetChannelName(short channel) override;
  int IsFocusModeAvailable() override;
  int IsFocusDeviceImageAllowed() override;
  [[nodiscard]] int OnLiveThreadStart() override;
  [[nodiscard]] int OnLiveThreadStop() override;
  unsigned long LiveThreadProc(FOCUS_THREAD_DATA& data) override;
  void SetSnapTriggerType(TriggerType type) override;
  void SetSequenceTriggerType(TriggerType type) override;
  unsigned short GetMaxFrameWidth() override;
  unsigned short GetMaxFrameHeight() override;
  unsigned short GetFrameWidth(long idFrame) override;
  unsigned short GetFrameHeight(long idFrame) override;
  unsigned short GetFrameDepth(long idFrame) override;
  unsigned short GetFrameBitDepth(long idFrame) override;
  unsigned long GetFrameSeed(long idFrame) override;
  void GetFrameTime(long idFrame, unsigned long& date, unsigned long& milliseconds) override;
  unsigned short FrameAvailable(long idFrame) override;
  unsigned short Snap(long idFrame) override;
  unsigned short SetupSequence(long frames) override;
  unsigned short StartSequence() override;
  unsigned short SequenceStatus(long& framesAcquired) override;
  unsigned short HaltSequence() override;
  unsigned short EndSequence() override;
  unsigned short SetupSnapSequence(long frames, int triggerType) override;
  unsigned short StartSnapSequence() override;
  unsigned short SnapSequenceStatus() override;
  long GetSnapSequenceProgress() override;
  unsigned short SnapSequenceNextFrame() override;
  unsigned short EndSnapSequence() override;
  unsigned short AsyncSnapStart(long idFrame) override;
  unsigned short AsyncSnapStatus(long idFrame) override;
  unsigned short AsyncSnapHalt() override;
  void ReadRow(long idFrame, short x, short y, unsigned short count, unsigned short depth,
               unsigned char* buffer) override;
  void EnableROI(unsigned short enable) override;
  unsigned short GetROIState() override;
  unsigned short SetROI(unsigned short selector, short x, short y, unsigned short cx, unsigned short cy) override;
  void SetROI(short x, short y, unsigned short cx, unsigned short cy) override;
  unsigned short GetROI(unsigned short selector, short& x, short& y, unsigned short& cx,
                        unsigned short& cy) override;
  void GetROI(short& x, short& y, unsigned short& cx, unsigned short& cy) override;
  const char* GetInfoText() override;
  unsigned short OptionAvailable(unsigned short idOption) override;
  unsigned long ExecuteOption(unsigned short idOption, unsigned long long a, unsigned long long b,
                              unsigned long long c, unsigned long long d) override;

  void ShowCameraInfo();
  void RebuildLiveCameraStates();
  void RebuildStreamCameraStates();

  BOOL _IsUsingTimedStreaming() const;
  BOOL _IsUsingDualDevSequence() const;
  BOOL _IsLiveOptimizedForSpeed() const;
  // Needs both conditions: with the flag at 1 but no timed streaming the result is FALSE. It is
  // worked out on each call, so it follows a change of either one.
  BOOL _IsUsingStatusThreads() const { return m_bUseStatusThreads && _IsUsingTimedStreaming(); }

  HINSTANCE m_hInstance;
  ICameraInstance* m_Camera1;
  ICameraInstance* m_Camera2;
  // Both sync options start on, while status threads and threaded asynchronous snaps start off and
  // must be asked for.
  unsigned short m_bLiveSyncOption = 1;
  unsigned short m_bStreamSyncOption = 1;
  unsigned short m_bUseStatusThreads = 0;
  unsigned short m_bThreadedAsyncSnap = 0;
  // -1 addresses both cameras, 0 or 1 a single one. Any other number, such as -2 or 2, is bad by
  // IsBadTarget.
  short m_iParmTarget = -1;
  char m_szName[kTextSize] = {};
  char m_szSizeText[kTextSize] = {};
  // Live mode has its own index and list further down, so a choice made for streaming leaves the
  // live choice alone.
  short m_iStreamCameraState = 0;
  std::vector<int32_t> m_StreamCameraStates;
  CSequencePreviewImpl m_SeqPreview;
  BOOL m_bRestoreSequenceParm = FALSE;
  short m_iLiveCameraState = 0;
  std::vector<int32_t> m_LiveCameraStates;
  // Set by the live thread, read by the host's thread.
  std::atomic<BOOL> m_bInLiveThreadProc{FALSE};
  int m_iLastSnapSequenceProgress = 0;
  BOOL m_bSnapStepPending = FALSE;
  CSequenceByTriggerImpl m_SeqByTrigger;
  CSequenceStatusThread m_StatusThread1, m_StatusThread2;
  long m_idTimeDiffFrame = 0;

private:
  // Null has two meanings, so a caller must ask IsBadTarget to tell "both cameras" from a bad
  // target before acting on it.
  ICameraInstance* TargetCamera(); // null for both (-1) and for a bad target
  BOOL IsBadTarget() const { return m_iParmTarget < -1 || m_iParmTarget > 1; }
  static unsigned short CombineAccess(unsigned short a1, unsigned short a2);
  // One thread alone counts as not running. The test looks at the handles and not at the threads,
  // so a thread that has ended still counts until its handle is reset to null.
  BOOL StatusThreadsRunning() const {
    return m_StatusThread1.m_hThread != nullptr && m_StatusThread2.m_hThread != nullptr;
  }
  // Runs start(camera, frame) of both cameras on two threads released
  // together; false when a thread's result cannot be read.
  [[nodiscard]] bool StartBothTogether(bool asyncSnap, long idFrame, unsigned short& u1, unsigned short& u2);
  // The step is a plain function pointer without parameters: a member function or a lambda with
  // captures does not convert to it, so a step cannot carry this instance along.
  void DeviceSequenceStep(void (*step)());
  void SeqListText(const std::vector<int32_t>& list, short value, unsigned short size, char* buffer);
  // Corrects the index in place. This matters after a list is rebuilt, since the new list may be
  // shorter than the one the index was chosen from.
  static void ClampIndex(short& index, size_t length);
  void PersistIndices(bool write);
};

} // namespace Camera
} // namespace Quilab
