/*
 * Keeps the host's device-sequence value in slot 0 of m_DeviceSequence and reports a type constant
 * of its own for the id. While the sequence is unavailable a set still counts as answered but
 * stores nothing, and a get returns whatever is stored.
 */
#include "CDeviceSequenceImpl.h"

namespace Quilab {
namespace Camera {

WORD CDeviceSequenceImpl::CamParmType(unsigned long idParm, WORD& wType) {
  if (idParm != kVICamDeviceSequence)
    return 0;
  wType = kVICamParmTypeDeviceSequence;
  return 1;
}

WORD CDeviceSequenceImpl::CamParmAvailable(unsigned long idParm, WORD& access) {
  if (idParm != kVICamDeviceSequence)
    return 0;
  access = IsDeviceSequenceAvailable() ? kVICamParmReadWrite : kVICamParmNone;
  return 1;
}

WORD CDeviceSequenceImpl::CamSetParm(unsigned long idParm, double value) {
  if (idParm != kVICamDeviceSequence)
    return 0;
  if (IsDeviceSequenceAvailable())
    m_DeviceSequence[0] = value;
  return 1;
}

WORD CDeviceSequenceImpl::CamGetParm(unsigned long idParm, double& value) {
  if (idParm != kVICamDeviceSequence)
    return 0;
  value = m_DeviceSequence[0];
  return 1;
}

} // namespace Camera
} // namespace Quilab
