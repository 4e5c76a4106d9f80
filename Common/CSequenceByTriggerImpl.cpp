/*
 * Answers two logical parameters from one stored trigger mode, so at most one of them reads as on.
 * Access, set and get first ask FlagOf: a negative result declines the id with 0, while an id the
 * camera does not offer is still answered, with no access and a value of 0. A set chooses the
 * mode, and a get compares it with the id's own.
 */
#include "CSequenceByTriggerImpl.h"

namespace Quilab {
namespace Camera {

int CSequenceByTriggerImpl::FlagOf(unsigned long idParm) {
  if (idParm == kVICamSequenceByTrigger)
    return IsSequenceByTriggerAvailable() != 0;
  if (idParm == kVICamSequenceByFirstTrigger)
    return IsSequenceByFirstTriggerAvailable() != 0;
  return -1;
}

WORD CSequenceByTriggerImpl::CamParmType(unsigned long idParm, WORD& wType) {
  if (idParm != kVICamSequenceByTrigger && idParm != kVICamSequenceByFirstTrigger)
    return 0;
  wType = kVICamParmTypeLogical;
  return 1;
}

WORD CSequenceByTriggerImpl::CamParmAvailable(unsigned long idParm, WORD& access) {
  const int flag = FlagOf(idParm);
  if (flag < 0)
    return 0;
  access = flag ? kVICamParmReadWrite : kVICamParmNone;
  return 1;
}

WORD CSequenceByTriggerImpl::CamSetParm(unsigned long idParm, double value) {
  const int flag = FlagOf(idParm);
  if (flag < 0)
    return 0;
  // Without the flag the set is accepted but the mode stays. Writing 0 to either id clears the
  // mode, even one chosen through the other.
  if (flag) {
    const int on = idParm == kVICamSequenceByTrigger ? keTrigTypeExternal : keTrigTypeFirstExternal;
    m_eSequenceTriggerMode = LowWordOf(value) != 0 ? on : keTrigTypeNone;
  }
  return 1;
}

WORD CSequenceByTriggerImpl::CamGetParm(unsigned long idParm, double& value) {
  const int flag = FlagOf(idParm);
  if (flag < 0)
    return 0;
  const int on = idParm == kVICamSequenceByTrigger ? keTrigTypeExternal : keTrigTypeFirstExternal;
  value = flag && m_eSequenceTriggerMode == on ? 1.0 : 0.0;
  return 1;
}

int CSequenceByTriggerImpl::SetSequenceTriggerMode(int mode) {
  const int previous = m_bSequenceByTriggerAvailable ? m_eSequenceTriggerMode : 0;
  m_eSequenceTriggerMode = mode;
  return previous;
}

} // namespace Camera
} // namespace Quilab
