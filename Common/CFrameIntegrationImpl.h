// Frame integration: a switch and a frame count, stored as the host sets
// them; the camera gives the count's range. While unavailable the group reads
// 0 rather than falling through to the driver's defaults.
#pragma once

#include "CParmImpl.h"
#include "VICamParmIds.h"

namespace Quilab {
namespace Camera {

class CFrameIntegrationImpl : public CCamParmDefaultImpl {
public:
  WORD CamParmType(unsigned long idParm, WORD& wType) override;
  WORD CamParmAvailable(unsigned long idParm, WORD& access) override;
  WORD CamSetParm(unsigned long idParm, double value) override;
  WORD CamGetParm(unsigned long idParm, double& value) override;
  WORD CamGetParmRange(unsigned long idParm, double& minimum, double& maximum, WORD& flags) override;
  virtual ~CFrameIntegrationImpl() = default;
  virtual WORD FrameIntegration_Avail() { return 1; }
  virtual void FrameIntegration_GetRange(WORD& minimum, WORD& maximum) = 0;

  WORD m_wFrameIntegration = 0;
  WORD m_cFrameIntegrationFrames = 1;

private:
  static bool Answers(unsigned long idParm) {
    return idParm == kVICamFrameIntegrationEnable || idParm == kVICamFrameIntegrationCount;
  }
  WORD& Member(unsigned long idParm) {
    return idParm == kVICamFrameIntegrationEnable ? m_wFrameIntegration : m_cFrameIntegrationFrames;
  }
};

} // namespace Camera
} // namespace Quilab
