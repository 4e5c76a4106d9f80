/*
 * Answers the host's queries about sequence memory, progress and circular buffering through three
 * independent parameter classes. In each, a return of 0 declines the id and 1 means it was
 * answered, even if the answer is that there is no access. The frame count a host sets is kept and
 * later multiplied by the frame size when the buffer bytes are read, so the set has to come before
 * that get. Availability, sizes and the circular switch go through virtual methods, which a
 * deriving camera can replace.
 */
#include "CSequenceInfoImpl.h"

#include "CSwitchParmImpl.h"
#include "VIAssert.h"

namespace Quilab {
namespace Camera {

namespace {
bool IsSequenceInfoId(unsigned long idParm) {
  return idParm == kVICamSequenceInfo || idParm == kVICamSequenceFrameWidth || idParm == kVICamSequenceFrameHeight ||
         idParm == kVICamSequenceBufferBytes || idParm == kVICamSequenceBufferFrames;
}
} // namespace

// In 64 bits throughout: a large colour frame's bit count overflows 32 bits.
uint64_t CSequenceInfoImpl::SequenceInfo_GetBytes(long frames) {
  const uint64_t width = GetFrameWidth(0), height = GetFrameHeight(0), depth = GetFrameDepth(0);
  // The bits of the whole frame are multiplied out before the division, so only a last partial
  // byte of the frame is dropped: 1040 x 16 x 1392 / 8 gives 2895360 bytes, and 10 frames need
  // 28953600.
  const uint64_t bytesPerFrame = height * depth * width / 8;
  return static_cast<uint64_t>(static_cast<int64_t>(frames)) * bytesPerFrame;
}

WORD CSequenceInfoImpl::CamParmType(unsigned long idParm, WORD& wType) {
  if (!IsSequenceInfoId(idParm))
    return 0;
  wType = VInput::GetParmTypeFromId(idParm);
  return 1;
}

WORD CSequenceInfoImpl::CamParmAvailable(unsigned long idParm, WORD& access) {
  switch (idParm) {
  case kVICamSequenceFrameWidth:
  case kVICamSequenceFrameHeight:
    // The frame size ids are answered even without access; a width or height of 0, the default
    // here, counts as not available.
    access = SequenceInfo_Avail() && SequenceInfo_GetWidth() && SequenceInfo_GetHeight() ? kVICamParmRead
                                                                                           : kVICamParmNone;
    return 1;
  case kVICamSequenceInfo:
  case kVICamSequenceBufferBytes:
    access = SequenceInfo_Avail() ? kVICamParmRead : kVICamParmNone;
    // Unlike the frame size ids, these are declined when there is no access, though access has
    // already been written by then.
    return access != kVICamParmNone;
  case kVICamSequenceBufferFrames:
    access = SequenceInfo_Avail() ? kVICamParmWrite : kVICamParmNone;
    return access != kVICamParmNone;
  default:
    return 0;
  }
}

WORD CSequenceInfoImpl::CamGetParm(unsigned long idParm, double& value) {
  switch (idParm) {
  case kVICamSequenceFrameWidth:
    value = SequenceInfo_GetWidth();
    return 1;
  case kVICamSequenceFrameHeight:
    value = SequenceInfo_GetHeight();
    return 1;
  case kVICamSequenceBufferBytes:
    if (!SequenceInfo_Avail()) {
      // The value is zeroed although the get is declined, so the caller's variable does not keep
      // an old number.
      value = 0.0;
      return 0;
    }
    value = static_cast<double>(SequenceInfo_GetBytes(m_cSequenceInfoFrames));
    return 1;
  default:
    return 0;
  }
}

// Declined in every case, so that the other keepers of the count get it too.
WORD CSequenceInfoImpl::CamSetParm(unsigned long idParm, double value) {
  if (idParm == kVICamSequenceBufferFrames) {
    // A negative count leaves the stored one as it was; SequenceInfo_GetBytes would turn it into a
    // huge unsigned size.
    const int32_t frames = TruncTo32(value);
    if (frames >= 0)
      m_cSequenceInfoFrames = frames;
  }
  return 0;
}

WORD CSequenceProgressImpl::CamParmType(unsigned long idParm, WORD& wType) {
  if (idParm != kVICamSequenceProgressEnable && idParm != kVICamSequenceProgress)
    return 0;
  wType = VInput::GetParmTypeFromId(idParm);
  return 1;
}

WORD CSequenceProgressImpl::CamParmAvailable(unsigned long idParm, WORD& access) {
  if (idParm != kVICamSequenceProgressEnable && idParm != kVICamSequenceProgress)
    return 0;
  access = SequenceProgress_Avail() ? kVICamParmRead : kVICamParmNone;
  return 1;
}

WORD CSequenceProgressImpl::CamGetParm(unsigned long idParm, double& value) {
  if (idParm == kVICamSequenceProgressEnable) {
    // The enable id reports whether progress is available; there is no stored switch behind it.
    value = SequenceProgress_Avail() ? 1.0 : 0.0;
    return 1;
  }
  if (idParm == kVICamSequenceProgress) {
    value = SequenceProgress_Avail() ? static_cast<double>(SequenceProgress_Get()) : 0.0;
    return 1;
  }
  return 0;
}

long CSequenceCircularModeEnableImpl::CircularBufferFill() {
  // An empty or unset buffer gives 0 and never reaches the division below.
  if (!(m_cBufferFrames > 0)) {
    VI_ASSERT(m_cBufferFrames > 0);
    return 0;
  }
  // In 64 bits, so that counters near the 32-bit limit cannot wrap the
  // percentage into the wrong end of the clamp.
  const int64_t unread = static_cast<int64_t>(m_cCircularFramesAcquired) - m_iLastFrameRead - 1;
  // The last frame read is an index counted from 0, hence the extra 1 taken off above: with 10
  // acquired and frame 4 read last, frames 5 to 9 are unread, and 5 * 100 / 20 gives 25 percent.
  // Before the first frame both counters are 0, unread is -1 and the clamp returns 0; 30 unread in
  // a buffer of 20 would be 150 and is cut to 100.
  const int64_t fill = unread * 100 / m_cBufferFrames;
  return static_cast<long>(fill < 0 ? 0 : fill > 100 ? 100 : fill);
}

WORD CSequenceCircularModeEnableImpl::CamParmType(unsigned long idParm, WORD& wType) {
  if (idParm != kVICamSequenceCircularBufferFill && idParm != kVICamSequenceCircularModeEnable)
    return 0;
  wType = VInput::GetParmTypeFromId(idParm);
  return 1;
}

WORD CSequenceCircularModeEnableImpl::CamParmAvailable(unsigned long idParm, WORD& access) {
  if (idParm != kVICamSequenceCircularBufferFill && idParm != kVICamSequenceCircularModeEnable)
    return 0;
  if (!SequenceCircularModeEnable_Avail())
    access = kVICamParmNone;
  else
    access = idParm == kVICamSequenceCircularBufferFill ? kVICamParmRead : kVICamParmReadWrite;
  return 1;
}

WORD CSequenceCircularModeEnableImpl::CamSetParm(unsigned long idParm, double value) {
  if (idParm == kVICamSequenceCircularBufferFill)
    return 1; // read-only: answered so that no later class takes the set
  if (idParm != kVICamSequenceCircularModeEnable)
    return 0;
  SequenceCircularModeEnable_Set(SwitchValueOf(value));
  return 1;
}

WORD CSequenceCircularModeEnableImpl::CamGetParm(unsigned long idParm, double& value) {
  if (idParm == kVICamSequenceCircularBufferFill) {
    value = CircularBufferFill();
    return 1;
  }
  if (idParm != kVICamSequenceCircularModeEnable)
    return 0;
  value = SequenceCircularModeEnable_Get();
  return 1;
}

} // namespace Camera
} // namespace Quilab
