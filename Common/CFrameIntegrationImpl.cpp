/*
 * Answers the host's parameter calls for the integration switch and the frame count, returning 0
 * for other ids so that another handler can be tried. Both values go through Member, which picks
 * the field by id and takes any id but the switch for the count, so Answers must be tested first.
 */
#include "CFrameIntegrationImpl.h"

namespace Quilab {
namespace Camera {

WORD CFrameIntegrationImpl::CamParmType(unsigned long idParm, WORD& wType) {
  if (!Answers(idParm))
    return 0;
  wType = VInput::GetParmTypeFromId(idParm);
  return 1;
}

WORD CFrameIntegrationImpl::CamParmAvailable(unsigned long idParm, WORD& access) {
  if (!Answers(idParm))
    return 0;
  access = FrameIntegration_Avail() ? kVICamParmReadWrite : kVICamParmNone;
  return 1;
}

// No range test: the camera clamps the count where it uses it.
WORD CFrameIntegrationImpl::CamSetParm(unsigned long idParm, double value) {
  if (!Answers(idParm))
    return 0;
  if (FrameIntegration_Avail())
    Member(idParm) = static_cast<WORD>(LowWordOf(value));
  return 1;
}

WORD CFrameIntegrationImpl::CamGetParm(unsigned long idParm, double& value) {
  if (!Answers(idParm))
    return 0;
  value = FrameIntegration_Avail() ? Member(idParm) : 0.0;
  return 1;
}

WORD CFrameIntegrationImpl::CamGetParmRange(unsigned long idParm, double& minimum, double& maximum, WORD& flags) {
  if (!Answers(idParm))
    return 0;
  // The id is claimed, but minimum, maximum and flags keep what the caller put in them.
  if (!FrameIntegration_Avail())
    return 1;
  if (idParm == kVICamFrameIntegrationEnable) {
    minimum = 0.0;
    maximum = 1.0;
  } else {
    WORD lo = 0, hi = 0;
    FrameIntegration_GetRange(lo, hi);
    minimum = lo;
    maximum = hi;
  }
  flags = 0;
  return 1;
}

} // namespace Camera
} // namespace Quilab
