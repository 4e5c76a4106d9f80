#include "CSnapSequenceImpl.h"

#include <cstring>

#include "VIAssert.h"

namespace Quilab {
namespace Camera {

unsigned short CSnapSequenceImpl::SetupSnapSequence(long frames, int triggerType) {
  VI_ASSERT(m_pCamera != nullptr);
  VI_ASSERT(triggerType == keTrigTypeNone || triggerType == keTrigTypeExternal ||
            triggerType == keTrigTypeFirstExternal);
  m_cSnapFramesToAcquire = frames;
  m_eTriggerType = triggerType;
  m_bInProgress = 0;
  m_cSnapFramesAcquired = 0;
  if (frames <= 0 || m_pCamera == nullptr)
    return 0;
  if (!m_FrameMemory.Allocate(frames, GetSnapFrameSize()) || !m_FrameTimes.SetFrameCount(frames))
    return 0;
  const bool external = triggerType == keTrigTypeExternal || triggerType == keTrigTypeFirstExternal;
  m_pCamera->SetSnapTriggerType(external ? keTrigTypeExternal : keTrigTypeNone);
  m_pCamera->ExecuteOption(106, 0, 0, 0, 0);
  return 1;
}

unsigned short CSnapSequenceImpl::StartSnapSequence() {
  VI_ASSERT(m_pCamera != nullptr);
  if (m_cSnapFramesToAcquire <= 0 || m_pCamera == nullptr) {
    m_bInProgress = 0;
    return 0;
  }
  m_nLastSnapStatus = -1;
  m_bInProgress = m_pCamera->AsyncSnapStart(0) == 1;
  return m_bInProgress ? 1 : 0;
}

unsigned short CSnapSequenceImpl::SnapSequenceStatus() {
  VI_ASSERT(m_pCamera != nullptr);
  if (!m_bInProgress || m_pCamera == nullptr) {
    if (m_cSnapFramesAcquired == 0)
      return 1;
    return m_cSnapFramesAcquired >= m_cSnapFramesToAcquire ? 5 : 0;
  }
  VI_ASSERT(m_cSnapFramesAcquired < m_cSnapFramesToAcquire);
  const unsigned short s = m_pCamera->AsyncSnapStatus(0);
  switch (s) {
  case 0:
    // The first poll that sees the finished snap takes the frame; later
    // polls of the same snap find the last status at 0 and store nothing.
    if (m_nLastSnapStatus != 0) {
      // The stamps were sized with the frames when the sequence was set up,
      // and the acquired count stays below them.
      static_cast<void>(m_FrameTimes.StampFrame(m_cSnapFramesAcquired));
      unsigned char* frame = m_FrameMemory.GetFrame(static_cast<unsigned>(m_cSnapFramesAcquired));
      const void* data = GetSnapFrameData();
      if (frame != nullptr && data != nullptr)
        std::memcpy(frame, data, m_FrameMemory.m_cbFrame);
      ++m_cSnapFramesAcquired;
      if (m_cSnapFramesAcquired >= m_cSnapFramesToAcquire) {
        m_nLastSnapStatus = 0;
        m_bInProgress = 0;
        return 5;
      }
    }
    m_nLastSnapStatus = 0;
    return 4;
  case 1:
    m_nLastSnapStatus = 1;
    return 2;
  case 2:
    m_nLastSnapStatus = 2;
    return 3;
  case 3:
    VI_ASSERT(false);
    m_bInProgress = 0;
    m_nLastSnapStatus = 3;
    return 0;
  default:
    m_nLastSnapStatus = static_cast<short>(s);
    return 0;
  }
}

long CSnapSequenceImpl::GetSnapSequenceProgress() {
  const unsigned short status = SnapSequenceStatus();
  return status >= 2 && status <= 5 ? m_cSnapFramesAcquired : -1;
}

unsigned short CSnapSequenceImpl::SnapSequenceNextFrame() {
  VI_ASSERT(m_pCamera != nullptr);
  if (m_pCamera == nullptr || SnapSequenceStatus() != 4)
    return 0;
  // With a trigger for the first frame only, later frames start at once.
  m_pCamera->SetSnapTriggerType(m_eTriggerType == keTrigTypeExternal ? keTrigTypeExternal : keTrigTypeNone);
  m_nLastSnapStatus = -1;
  if (m_pCamera->AsyncSnapStart(0) == 1)
    return 1;
  VI_ASSERT(false);
  m_bInProgress = 0;
  return 0;
}

unsigned short CSnapSequenceImpl::EndSnapSequence() {
  VI_ASSERT(m_pCamera != nullptr);
  m_cSnapFramesAcquired = 0;
  m_FrameMemory.Free();
  static_cast<void>(m_FrameTimes.SetFrameCount(0)); // emptying takes no memory
  return 1;
}

} // namespace Camera
} // namespace Quilab
