#include "CAcquireByTriggerImpl.h"

namespace Quilab {
namespace Camera {

WORD CAcquireByTriggerImpl::CamParmType(unsigned long idParm, WORD& wType) {
  if (idParm != kVICamAcquireByTrigger)
    return 0;
  wType = VInput::GetParmTypeFromId(idParm);
  return 1;
}

WORD CAcquireByTriggerImpl::CamParmAvailable(unsigned long idParm, WORD& access) {
  if (idParm != kVICamAcquireByTrigger)
    return 0;
  access = AcquireByTrigger_Avail() ? kVICamParmReadWrite : kVICamParmNone;
  return 1;
}

// The switch writes the state itself, so a camera instance whose
// SetSnapTriggerType also drives the camera is not called from here.
WORD CAcquireByTriggerImpl::CamSetParm(unsigned long idParm, double value) {
  if (idParm != kVICamAcquireByTrigger)
    return 0;
  if (AcquireByTrigger_Avail())
    m_iAcquireByTrigger = LowWordOf(value) != 0 ? 1 : 0;
  return 1;
}

WORD CAcquireByTriggerImpl::CamGetParm(unsigned long idParm, double& value) {
  if (idParm != kVICamAcquireByTrigger)
    return 0;
  value = AcquireByTrigger_Avail() && m_iAcquireByTrigger == 1 ? 1.0 : 0.0;
  return 1;
}

WORD CAcquireByTriggerImpl::SetSnapTriggerType(int type) {
  const WORD previous = AcquireByTrigger_Avail() ? static_cast<WORD>(m_iAcquireByTrigger) : 0;
  m_iAcquireByTrigger = type;
  return previous;
}

} // namespace Camera
} // namespace Quilab
