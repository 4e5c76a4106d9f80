// The camera-information command: the host "sets" it to show the camera's
// information. Its id carries no type bits, so the class names the command
// type itself; the value read is the driver's default.
#pragma once

#include "CParmImpl.h"
#include "VICamParmIds.h"

namespace Quilab {
namespace Camera {

class CCameraInfoImpl : public CCamParmDefaultImpl {
public:
  WORD CamParmType(unsigned long idParm, WORD& wType) override;
  WORD CamParmAvailable(unsigned long idParm, WORD& access) override;
  WORD CamSetParm(unsigned long idParm, double value) override;
  virtual ~CCameraInfoImpl() = default;
  virtual void CameraInfo_Show() = 0;
};

} // namespace Camera
} // namespace Quilab
