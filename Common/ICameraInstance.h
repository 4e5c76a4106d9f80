// One camera (or one pair shown as a dual view) behind the driver object,
// which forwards the host's calls to the active instance. The slot order is
// fixed. Parameter operations report through `handled` whether the instance
// answered the id; when it did not, the caller asks the next party.
#pragma once

#include "VInput.h"

namespace Quilab {
namespace Camera {

// The values arrive as a plain int in SetupSnapSequence. With keTrigTypeFirstExternal a snap
// sequence waits for a trigger on its first frame only: three frames are snapped with
// keTrigTypeExternal, keTrigTypeNone, keTrigTypeNone.
enum TriggerType { keTrigTypeNone = 0, keTrigTypeExternal = 1, keTrigTypeFirstExternal = 2 };

// Values start at 2, so 0 and 1 name no mode. GetDualCamMode returns a plain int, which needs a
// cast to become this type again.
enum DualCamMode { keDualCamMaster = 2, keDualCamSlave = 3, keDualCamTimed = 4, keDualCamSoftwareTrigger = 5 };

// What the live thread hands to the instance's LiveThreadProc.
struct FOCUS_THREAD_DATA {
  // Both pointers are borrowed: the struct has no destructor and frees neither, so they must
  // outlive the live thread's use of them.
  VInput* pVInput;
  void* pimFocus;           // the host's focus image
  unsigned short bRepaint;
  unsigned long dwHookData; // what PrepareFocusImage keeps for ReleaseFocusImage

  // Explicit, so a VInput pointer never turns into thread data by itself. bRepaint starts at 1 and
  // dwHookData at 0.
  explicit FOCUS_THREAD_DATA(VInput* pInput = nullptr, void* pImage = nullptr)
      : pVInput(pInput), pimFocus(pImage), bRepaint(1), dwHookData(0) {}
};

// Each operation but the destructor is pure, so a concrete camera or a default implementation
// between must supply them all. Inserting a function in the middle shifts the slots behind it,
// which breaks callers built against the old order.
class ICameraInstance {
public:
  // Must stay virtual: CCameraInstanceSlot owns its camera through this type and deletes it
  // through this pointer.
  virtual ~ICameraInstance() = default;
  // Implementations have to write `handled` both ways, since a caller may pass in a variable still
  // holding the answer of an earlier call.
  virtual unsigned short CamParmType(unsigned long idParm, BOOL& handled) = 0;
  virtual unsigned short CamParmAvailable(unsigned long idParm, BOOL& handled) = 0;
  // An unanswered id gives back `second` unchanged; an answered one may correct it, as when a list
  // of three items turns 7 into 3.
  virtual double CamValidateParm(unsigned long idParm, double first, double second, BOOL& handled) = 0;
  virtual void CamSetParm(unsigned long idParm, double value, BOOL& handled) = 0;
  virtual double CamGetParm(unsigned long idParm, BOOL& handled) = 0;
  virtual void CamGetParmRange(unsigned long idParm, double& minimum, double& maximum, unsigned short& flags,
                               BOOL& handled) = 0;
  // For an unanswered id the result is 0 and the buffer keeps its former text, so the next party
  // can still fill it.
  virtual unsigned short CamGetStringParm(unsigned long idParm, char* buffer, long size, BOOL& handled) = 0;
  virtual unsigned short CamSetStringParm(unsigned long idParm, const char* text, BOOL& handled) = 0;
  virtual void CamGetParmText(unsigned long idParm, short value, unsigned short size, char* buffer,
                              BOOL& handled) = 0;
  virtual short CamGetParmValueCount(unsigned long idParm, BOOL& handled) = 0;
  virtual void CamSetParmPtr(unsigned long idParm, void* value, BOOL& handled) = 0;
  virtual void* CamGetParmPtr(unsigned long idParm, BOOL& handled) = 0;
  virtual unsigned short ResetColorScaling() = 0;
  virtual void AuxiliaryNotify() = 0;
  virtual unsigned short IsChannelSource() = 0;
  virtual unsigned short IsDualViewCompatible(ICameraInstance* other) = 0;
  virtual int GetDualCamMode() = 0;
  virtual unsigned short AuxiliaryCapability() = 0;
  virtual unsigned short GetTimedStreamingFlag() = 0;
  virtual void SetTimedStreamingFlag(unsigned short flag) = 0;
  virtual const char* GetInstanceName() = 0;
  virtual const char* GetInstanceSizeText() = 0;
  virtual short GetChannelCount() = 0;
  // Channels here are the camera's own. The driver object first maps a host channel to a slot and
  // a local channel.
  virtual void SetChannel(short channel) = 0;
  virtual short GetChannel() = 0;
  virtual unsigned short GetChannelType(short channel) = 0;
  // The name of channel 1 is part of the section under which the slot persists its virtual chip,
  // so changing it loses sight of the stored rectangle.
  virtual const char* GetChannelName(short channel) = 0;
  virtual int IsFocusModeAvailable() = 0;
  virtual int IsFocusDeviceImageAllowed() = 0;
  [[nodiscard]] virtual int OnLiveThreadStart() = 0;
  [[nodiscard]] virtual int OnLiveThreadStop() = 0;
  // Takes the data by reference, so what the instance changes in it, such as dwHookData, is seen
  // by the caller.
  virtual unsigned long LiveThreadProc(FOCUS_THREAD_DATA& data) = 0;
  virtual void SetSnapTriggerType(TriggerType type) = 0;
  virtual void SetSequenceTriggerType(TriggerType type) = 0;
  virtual unsigned short GetMaxFrameWidth() = 0;
  virtual unsigned short GetMaxFrameHeight() = 0;
  virtual unsigned short GetFrameWidth(long idFrame) = 0;
  virtual unsigned short GetFrameHeight(long idFrame) = 0;
  virtual unsigned short GetFrameDepth(long idFrame) = 0;
  virtual unsigned short GetFrameBitDepth(long idFrame) = 0;
  virtual unsigned long GetFrameSeed(long idFrame) = 0;
  virtual void GetFrameTime(long idFrame, unsigned long& date, unsigned long& milliseconds) = 0;
  virtual unsigned short FrameAvailable(long idFrame) = 0;
  virtual unsigned short Snap(long idFrame) = 0;
  virtual unsigned short SetupSequence(long frames) = 0;
  virtual unsigned short StartSequence() = 0;
  virtual unsigned short SequenceStatus(long& framesAcquired) = 0;
  virtual unsigned short HaltSequence() = 0;
  virtual unsigned short EndSequence() = 0;
  // Comes before StartSnapSequence. Zero frames are refused with 0.
  virtual unsigned short SetupSnapSequence(long frames, int triggerType) = 0;
  virtual unsigned short StartSnapSequence() = 0;
  // Both reports state and stores a finished snap. 1 is idle, 2 and 3 a snap under way, 4 a frame
  // stored with more to come, 5 all frames stored, 0 failure. Polling again does not store the
  // same snap twice.
  virtual unsigned short SnapSequenceStatus() = 0;
  virtual long GetSnapSequenceProgress() = 0;
  virtual unsigned short SnapSequenceNextFrame() = 0;
  // Releases the stored frames, so they must be read before this call; the status then returns to
  // 1.
  virtual unsigned short EndSnapSequence() = 0;
  virtual unsigned short AsyncSnapStart(long idFrame) = 0;
  virtual unsigned short AsyncSnapStatus(long idFrame) = 0;
  virtual unsigned short AsyncSnapHalt() = 0;
  virtual void ReadRow(long idFrame, short x, short y, unsigned short count, unsigned short depth,
                       unsigned char* buffer) = 0;
  virtual void EnableROI(unsigned short enable) = 0;
  virtual unsigned short GetROIState() = 0;
  // Returns 0 for a selector the camera does not have. The overload without a selector returns
  // nothing, so its caller cannot learn of a refusal.
  virtual unsigned short SetROI(unsigned short selector, short x, short y, unsigned short cx,
                                unsigned short cy) = 0;
  virtual void SetROI(short x, short y, unsigned short cx, unsigned short cy) = 0;
  virtual unsigned short GetROI(unsigned short selector, short& x, short& y, unsigned short& cx,
                                unsigned short& cy) = 0;
  virtual void GetROI(short& x, short& y, unsigned short& cx, unsigned short& cy) = 0;
  virtual const char* GetInfoText() = 0;
  virtual unsigned short OptionAvailable(unsigned short idOption) = 0;
  // The arguments are 64 bits wide and can carry pointers; the result is 32 bits on Windows and
  // cannot carry a 64-bit one.
  virtual unsigned long ExecuteOption(unsigned short idOption, unsigned long long a, unsigned long long b,
                                      unsigned long long c, unsigned long long d) = 0;
};

} // namespace Camera
} // namespace Quilab
