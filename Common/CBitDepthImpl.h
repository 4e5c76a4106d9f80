// The bit depth of frame 0, read-only, with a range of that one value. The
// frame hooks carry the names of the camera instance's own frame operations,
// so its implementations serve them.
#pragma once

#include "CParmImpl.h"
#include "VICamParmIds.h"

namespace Quilab {
namespace Camera {

class CBitDepthImpl : public CCamParmDefaultImpl {
public:
  WORD CamParmType(unsigned long idParm, WORD& wType) override;
  WORD CamParmAvailable(unsigned long idParm, WORD& access) override;
  WORD CamGetParm(unsigned long idParm, double& value) override;
  WORD CamGetParmRange(unsigned long idParm, double& minimum, double& maximum, WORD& flags) override;
  virtual ~CBitDepthImpl() = default;
  virtual unsigned short GetFrameWidth(long idFrame) = 0;
  virtual unsigned short GetFrameHeight(long idFrame) = 0;
  virtual unsigned short GetFrameBitDepth(long idFrame) = 0;
};

} // namespace Camera
} // namespace Quilab
