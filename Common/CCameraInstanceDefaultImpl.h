// The base of a concrete camera instance: answers parameters through the
// instance's own hooks first and then through its parameter map, maps the
// snap-sequence operations to the sequence machinery, and gives the simple
// operations their defaults. Everything camera-specific stays abstract.
#pragma once

#include "CParmMapBase.h"
#include "CSnapSequenceImpl.h"
#include "ICameraInstance.h"

namespace Quilab {
namespace Camera {

// Counts the frames an instance fetches; the host reads it as the frame seed.
class CFrameSeed {
public:
  // One count serves all frames: GetFrameSeed ignores the frame id it is given.
  unsigned long m_dwFrameSeed = 0;
};

// TSnapSequence becomes a base class and must offer SetCamera and the six sequence calls forwarded
// below. Each parameter override works in two steps: it asks the Instance_ hook and, only if that
// leaves handled at 0, the parameter map, whose nonzero answer then becomes handled.
template <class TSnapSequence>
class CCameraInstanceDefaultImpl : public CParmMapBase,
                                   public TSnapSequence,
                                   public ICameraInstance,
                                   public CFrameSeed {
public:
  // The derived camera is not constructed yet, so a virtual call made from SetCamera would not
  // reach its overrides.
  CCameraInstanceDefaultImpl() { TSnapSequence::SetCamera(this); }
  // Runs after the derived camera's own destructor, so virtual calls made from here no longer
  // reach that camera's overrides.
  ~CCameraInstanceDefaultImpl() override { TSnapSequence::EndSnapSequence(); }

  // The instance's own answers, asked before the parameter map; by default
  // they answer nothing.
  virtual unsigned short Instance_CamParmType(unsigned long, BOOL& handled) { return handled = 0; }
  // The assignment clears the flag and yields the 0 to return in one expression.
  virtual unsigned short Instance_CamParmAvailable(unsigned long, BOOL& handled) { return handled = 0; }
  // Without an override the second value comes back unchanged, and the cleared flag sends the
  // question on to the map.
  virtual double Instance_CamValidateParm(unsigned long, double, double second, BOOL& handled) {
    handled = 0;
    return second;
  }
  virtual void Instance_CamGetParmRange(unsigned long, double&, double&, unsigned short&, BOOL& handled) {
    handled = 0;
  }
  virtual double Instance_CamGetParm(unsigned long, BOOL& handled) { return handled = 0; }
  virtual void Instance_CamSetParm(unsigned long, double, BOOL& handled) { handled = 0; }
  virtual unsigned short Instance_CamGetStringParm(unsigned long, char*, long, BOOL& handled) {
    return handled = 0;
  }
  virtual unsigned short Instance_CamSetStringParm(unsigned long, const char*, BOOL& handled) {
    return handled = 0;
  }
  virtual short Instance_CamGetParmValueCount(unsigned long, BOOL& handled) { return handled = 0; }
  virtual void Instance_CamGetParmText(unsigned long, short, unsigned short, char*, BOOL& handled) { handled = 0; }
  virtual void* Instance_CamGetParmPtr(unsigned long, BOOL& handled) {
    handled = 0;
    return nullptr;
  }
  virtual void Instance_CamSetParmPtr(unsigned long, void*, BOOL& handled) { handled = 0; }

  // The map's type replaces the hook's result only when the map knows the id; otherwise the hook's
  // return value goes back together with handled 0.
  unsigned short CamParmType(unsigned long idParm, BOOL& handled) override {
    unsigned short result = Instance_CamParmType(idParm, handled);
    if (!handled) {
      WORD type = 0;
      handled = CParmMapBase::CamParmType(Self(), idParm, type) != 0;
      if (handled)
        result = type;
    }
    return result;
  }

  unsigned short CamParmAvailable(unsigned long idParm, BOOL& handled) override {
    unsigned short result = Instance_CamParmAvailable(idParm, handled);
    if (!handled) {
      WORD access = 0;
      handled = CParmMapBase::CamParmAvailable(Self(), idParm, access) != 0;
      if (handled)
        result = access;
    }
    return result;
  }

  double CamValidateParm(unsigned long idParm, double first, double second, BOOL& handled) override {
    double result = Instance_CamValidateParm(idParm, first, second, handled);
    if (!handled) {
      // Starts as the proposed value, so a map entry that answers without writing it accepts that
      // value as it is.
      double accepted = second;
      handled = CParmMapBase::CamValidateParm(Self(), idParm, first, second, accepted) != 0;
      if (handled)
        result = accepted;
    }
    return result;
  }

  // The flag is tested right after the hook, so an override must write it on every path. A nonzero
  // value left over from the caller would keep the map from being asked, and a 0 after the hook
  // has acted lets the map set the value as well.
  void CamSetParm(unsigned long idParm, double value, BOOL& handled) override {
    Instance_CamSetParm(idParm, value, handled);
    if (!handled)
      handled = CParmMapBase::CamSetParm(Self(), idParm, value) != 0;
  }

  double CamGetParm(unsigned long idParm, BOOL& handled) override {
    double result = Instance_CamGetParm(idParm, handled);
    if (!handled) {
      double value = 0.0;
      handled = CParmMapBase::CamGetParm(Self(), idParm, value) != 0;
      if (handled)
        result = value;
    }
    return result;
  }

  void CamGetParmRange(unsigned long idParm, double& minimum, double& maximum, unsigned short& flags,
                       BOOL& handled) override {
    Instance_CamGetParmRange(idParm, minimum, maximum, flags, handled);
    if (!handled)
      handled = CParmMapBase::CamGetParmRange(Self(), idParm, minimum, maximum, flags) != 0;
  }

  unsigned short CamGetStringParm(unsigned long idParm, char* buffer, long size, BOOL& handled) override {
    unsigned short result = Instance_CamGetStringParm(idParm, buffer, size, handled);
    if (!handled) {
      // The map's answer serves twice: nonzero means handled, and the same number is returned to
      // the host.
      const WORD answered = CParmMapBase::CamGetStringParm(Self(), idParm, buffer, size);
      handled = answered != 0;
      if (handled)
        result = answered;
    }
    return result;
  }

  unsigned short CamSetStringParm(unsigned long idParm, const char* text, BOOL& handled) override {
    unsigned short result = Instance_CamSetStringParm(idParm, text, handled);
    if (!handled) {
      const WORD answered = CParmMapBase::CamSetStringParm(Self(), idParm, text);
      handled = answered != 0;
      if (handled)
        result = answered;
    }
    return result;
  }

  void CamGetParmText(unsigned long idParm, short value, unsigned short size, char* buffer,
                      BOOL& handled) override {
    Instance_CamGetParmText(idParm, value, size, buffer, handled);
    // The map takes the buffer before the size, the reverse of the order in this interface.
    if (!handled)
      handled = CParmMapBase::CamGetParmText(Self(), idParm, value, buffer, size) != 0;
  }

  short CamGetParmValueCount(unsigned long idParm, BOOL& handled) override {
    short result = Instance_CamGetParmValueCount(idParm, handled);
    if (!handled) {
      short count = 0;
      handled = CParmMapBase::CamGetParmValueCount(Self(), idParm, count) != 0;
      if (handled)
        result = count;
    }
    return result;
  }

  void CamSetParmPtr(unsigned long idParm, void* value, BOOL& handled) override {
    Instance_CamSetParmPtr(idParm, value, handled);
    if (!handled)
      handled = CParmMapBase::CamSetParmPtr(Self(), idParm, value) != 0;
  }

  void* CamGetParmPtr(unsigned long idParm, BOOL& handled) override {
    void* result = Instance_CamGetParmPtr(idParm, handled);
    if (!handled) {
      void* pointer = nullptr;
      // Handled comes from the map's answer and not from the pointer, so a null pointer can still
      // be a valid, handled result.
      handled = CParmMapBase::CamGetParmPtr(Self(), idParm, pointer) != 0;
      if (handled)
        result = pointer;
    }
    return result;
  }

  unsigned short IsChannelSource() override { return 1; }
  unsigned short AuxiliaryCapability() override { return 1; }
  // The dual view raises this flag just before each camera's SetupSequence and lowers it right
  // after, so a camera that cares must read it during that call.
  unsigned short GetTimedStreamingFlag() override { return m_bTimedStreaming; }
  void SetTimedStreamingFlag(unsigned short flag) override { m_bTimedStreaming = flag; }
  int IsFocusModeAvailable() override { return 1; }
  int IsFocusDeviceImageAllowed() override { return 1; }
  // 1 reports success. The dual view gives up its live start when either camera answers 0, so an
  // override returns 0 only for a real failure.
  [[nodiscard]] int OnLiveThreadStart() override { return 1; }
  [[nodiscard]] int OnLiveThreadStop() override { return 1; }
  unsigned long GetFrameSeed(long) override { return m_dwFrameSeed; }

  // The qualified name reaches the sequence machinery; an unqualified call would find this same
  // override and recurse without end. The five forwards below are qualified for the same reason.
  unsigned short SetupSnapSequence(long frames, int triggerType) override {
    return TSnapSequence::SetupSnapSequence(frames, triggerType);
  }
  unsigned short StartSnapSequence() override { return TSnapSequence::StartSnapSequence(); }
  unsigned short SnapSequenceStatus() override { return TSnapSequence::SnapSequenceStatus(); }
  long GetSnapSequenceProgress() override { return TSnapSequence::GetSnapSequenceProgress(); }
  unsigned short SnapSequenceNextFrame() override { return TSnapSequence::SnapSequenceNextFrame(); }
  unsigned short EndSnapSequence() override { return TSnapSequence::EndSnapSequence(); }

  // Selector 0 is the one region this default knows, and it goes to the four-argument SetROI that
  // the camera implements. Any other selector returns 0 and changes nothing.
  unsigned short SetROI(unsigned short selector, short x, short y, unsigned short cx, unsigned short cy) override {
    if (selector != 0)
      return 0;
    SetROI(x, y, cx, cy);
    return 1;
  }
  // With a nonzero selector the four outputs stay unwritten, so the caller must test the return
  // value before using them.
  unsigned short GetROI(unsigned short selector, short& x, short& y, unsigned short& cx,
                        unsigned short& cy) override {
    if (selector != 0)
      return 0;
    GetROI(x, y, cx, cy);
    return 1;
  }
  using ICameraInstance::GetROI;
  using ICameraInstance::SetROI;

  // No option is offered by default, and ExecuteOption accordingly does nothing and answers 0; a
  // camera that overrides one needs to override the other to match.
  unsigned short OptionAvailable(unsigned short) override { return 0; }
  unsigned long ExecuteOption(unsigned short, unsigned long long, unsigned long long, unsigned long long,
                              unsigned long long) override {
    return 0;
  }

protected:
  unsigned short m_bTimedStreaming = 0;

private:
  // The map's offsets count from the start of the most-derived object.
  void* Self() { return dynamic_cast<void*>(static_cast<ICameraInstance*>(this)); }
};

} // namespace Camera
} // namespace Quilab
