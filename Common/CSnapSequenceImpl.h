// A sequence acquired frame by frame through asynchronous snaps of a camera
// instance: each finished snap is copied once into the frame store and
// stamped; the host polls the status and starts the next frame.
#pragma once

#include "CFrameMemory.h"
#include "CFrameTimeStamp.h"
#include "ICameraInstance.h"

namespace Quilab {
namespace Camera {

class CSnapSequenceImpl {
public:
  CSnapSequenceImpl() = default;
  virtual ~CSnapSequenceImpl() = default;
  CSnapSequenceImpl(const CSnapSequenceImpl&) = delete;
  CSnapSequenceImpl& operator=(const CSnapSequenceImpl&) = delete;

  // 0: failed; 1: set up / started.
  virtual unsigned short SetupSnapSequence(long frames, int triggerType);
  virtual unsigned short StartSnapSequence();
  // 0 stopped by a failure, 1 idle with nothing stored, 2 and 3 a snap under
  // way, 4 a frame taken and the next one waiting, 5 all frames stored.
  virtual unsigned short SnapSequenceStatus();
  virtual long GetSnapSequenceProgress();
  virtual unsigned short SnapSequenceNextFrame();
  virtual unsigned short EndSnapSequence();
  // Supplied by the concrete instance: the size of a snapped frame and the
  // address of the frame just snapped.
  virtual unsigned long GetSnapFrameSize() = 0;
  virtual void* GetSnapFrameData() = 0;

  void SetCamera(ICameraInstance* pCamera) { m_pCamera = pCamera; }
  unsigned char* GetSnapFrame(int n) const { return n < 0 ? nullptr : m_FrameMemory.GetFrame(static_cast<unsigned>(n)); }
  int GetSnapFrameTime(int n, unsigned long& date, unsigned long& milliseconds) const {
    return m_FrameTimes.GetFrameTime(n, date, milliseconds);
  }
  int GetSnapFramesAcquired() const { return m_cSnapFramesAcquired; }

protected:
  ICameraInstance* m_pCamera = nullptr;
  int m_cSnapFramesToAcquire = 0;
  int m_eTriggerType = keTrigTypeNone;
  BOOL m_bInProgress = 0;
  int m_cSnapFramesAcquired = 0;
  short m_nLastSnapStatus = 0; // -1 after a snap was started
  CFrameMemory m_FrameMemory{1};
  CFrameTime m_FrameTimes;
};

} // namespace Camera
} // namespace Quilab
