/*
 * Answers the bit-depth parameter from the camera's GetFrameBitDepth hook, asked afresh for frame
 * 0 at each value or range query, so no depth is cached here; for another id the methods return 0
 * and leave their outputs untouched.
 */
#include "CBitDepthImpl.h"

namespace Quilab {
namespace Camera {

WORD CBitDepthImpl::CamParmType(unsigned long idParm, WORD& wType) {
  if (idParm != kVICamBitDepth)
    return 0;
  wType = VInput::GetParmTypeFromId(idParm);
  return 1;
}

WORD CBitDepthImpl::CamParmAvailable(unsigned long idParm, WORD& access) {
  if (idParm != kVICamBitDepth)
    return 0;
  access = kVICamParmRead;
  return 1;
}

WORD CBitDepthImpl::CamGetParm(unsigned long idParm, double& value) {
  if (idParm != kVICamBitDepth)
    return 0;
  value = GetFrameBitDepth(0);
  return 1;
}

WORD CBitDepthImpl::CamGetParmRange(unsigned long idParm, double& minimum, double& maximum, WORD& flags) {
  if (idParm != kVICamBitDepth)
    return 0;
  // Both ends take the current depth, so a 12-bit frame answers a range of 12 to 12.
  minimum = maximum = GetFrameBitDepth(0);
  flags = 0;
  return 1;
}

} // namespace Camera
} // namespace Quilab
