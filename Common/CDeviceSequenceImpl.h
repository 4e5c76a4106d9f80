// The host's device sequence (kVICamDeviceSequence): a value the host sets
// to have the driver step its devices during a sequence. The second slot
// serves the dual-camera instance.
#pragma once

#include "CParmImpl.h"
#include "VICamParmIds.h"

namespace Quilab {
namespace Camera {

class CDeviceSequenceImpl : public CCamParmDefaultImpl {
public:
  WORD CamParmType(unsigned long idParm, WORD& wType) override;
  WORD CamParmAvailable(unsigned long idParm, WORD& access) override;
  WORD CamSetParm(unsigned long idParm, double value) override;
  WORD CamGetParm(unsigned long idParm, double& value) override;
  virtual ~CDeviceSequenceImpl() { m_DeviceSequence[0] = m_DeviceSequence[1] = 0.0; }
  virtual WORD IsDeviceSequenceAvailable() { return 1; }

  double m_DeviceSequence[2] = {0.0, 0.0};
};

} // namespace Camera
} // namespace Quilab
