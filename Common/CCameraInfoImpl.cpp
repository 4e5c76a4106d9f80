/*
 * Turns a set of the camera-information id into a CameraInfo_Show call, whatever value comes with
 * it; the type and access queries report a read-write command, and another id returns 0.
 */
#include "CCameraInfoImpl.h"

namespace Quilab {
namespace Camera {

WORD CCameraInfoImpl::CamParmType(unsigned long idParm, WORD& wType) {
  if (idParm != kVICamCameraInfo)
    return 0;
  wType = kVICamParmTypeCommand;
  return 1;
}

WORD CCameraInfoImpl::CamParmAvailable(unsigned long idParm, WORD& access) {
  if (idParm != kVICamCameraInfo)
    return 0;
  access = kVICamParmReadWrite;
  return 1;
}

WORD CCameraInfoImpl::CamSetParm(unsigned long idParm, double) {
  if (idParm != kVICamCameraInfo)
    return 0;
  CameraInfo_Show();
  return 1;
}

} // namespace Camera
} // namespace Quilab
