// What the host asks about a sequence: the frame size and the memory a
// number of frames needs (CSequenceInfoImpl), the frames acquired so far
// (CSequenceProgressImpl), and the circular mode with its buffer fill
// (CSequenceCircularModeEnableImpl). The camera instance's sequence code
// fills the counters; these classes only read them.
#pragma once

#include <cstdint>

#include "CParmImpl.h"
#include "VICamParmIds.h"

namespace Quilab {
namespace Camera {

// The disk stream answers the buffer ids too and stands earlier in a camera
// instance's map; a set of the frame count is declined by both, so both keep
// it.
class CSequenceInfoImpl : public CCamParmDefaultImpl {
public:
  WORD CamParmType(unsigned long idParm, WORD& wType) override;
  WORD CamParmAvailable(unsigned long idParm, WORD& access) override;
  WORD CamSetParm(unsigned long idParm, double value) override;
  WORD CamGetParm(unsigned long idParm, double& value) override;
  virtual ~CSequenceInfoImpl() = default;
  virtual WORD SequenceInfo_Avail() { return 1; }
  virtual WORD SequenceInfo_GetWidth() { return 0; }
  virtual WORD SequenceInfo_GetHeight() { return 0; }
  // frames x the bytes of frame 0.
  virtual uint64_t SequenceInfo_GetBytes(long frames);
  virtual unsigned short GetFrameWidth(long idFrame) = 0;
  virtual unsigned short GetFrameHeight(long idFrame) = 0;
  virtual unsigned short GetFrameDepth(long idFrame) = 0;

  int32_t m_cSequenceInfoFrames = 0;
};

class CSequenceProgressImpl : public CCamParmDefaultImpl {
public:
  WORD CamParmType(unsigned long idParm, WORD& wType) override;
  WORD CamParmAvailable(unsigned long idParm, WORD& access) override;
  WORD CamGetParm(unsigned long idParm, double& value) override;
  virtual ~CSequenceProgressImpl() = default;
  virtual WORD SequenceProgress_Avail() { return 1; }
  virtual long SequenceProgress_Get() { return m_cSequenceProgress; }

  int32_t m_cSequenceProgress = 0;
};

class CSequenceCircularModeEnableImpl : public CCamParmDefaultImpl {
public:
  WORD CamParmType(unsigned long idParm, WORD& wType) override;
  WORD CamParmAvailable(unsigned long idParm, WORD& access) override;
  WORD CamSetParm(unsigned long idParm, double value) override;
  WORD CamGetParm(unsigned long idParm, double& value) override;
  virtual ~CSequenceCircularModeEnableImpl() = default;
  virtual WORD SequenceCircularModeEnable_Avail() { return 1; }
  virtual void SequenceCircularModeEnable_Set(WORD on) { m_bCircularMode = on; }
  virtual WORD SequenceCircularModeEnable_Get() { return m_bCircularMode; }

  // Percent of the circular buffer holding frames the host has not read.
  long CircularBufferFill();

  WORD m_bCircularMode = 0;
  int32_t m_cCircularFramesAcquired = 0;
  int32_t m_cBufferFrames = 0;
  int32_t m_iLastFrameRead = 0;
};

} // namespace Camera
} // namespace Quilab
