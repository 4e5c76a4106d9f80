// The acquire-by-trigger switch. Its state is the snap trigger type: the
// switch writes 0 or 1, the camera instance's SetSnapTriggerType may write
// any type, and only the type 1 (external) reads as on.
#pragma once

#include "CParmImpl.h"
#include "VICamParmIds.h"

namespace Quilab {
namespace Camera {

class CAcquireByTriggerImpl : public CCamParmDefaultImpl {
public:
  WORD CamParmType(unsigned long idParm, WORD& wType) override;
  WORD CamParmAvailable(unsigned long idParm, WORD& access) override;
  WORD CamSetParm(unsigned long idParm, double value) override;
  WORD CamGetParm(unsigned long idParm, double& value) override;
  virtual ~CAcquireByTriggerImpl() = default;
  virtual WORD AcquireByTrigger_Avail() { return m_wAcquireByTriggerAvail; }
  // Stores the type; answers the type it replaces (0 while unavailable).
  virtual WORD SetSnapTriggerType(int type);

  WORD m_wAcquireByTriggerAvail = 1;
  int m_iAcquireByTrigger = 0;
};

} // namespace Camera
} // namespace Quilab
