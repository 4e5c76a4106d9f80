// Sequences started by an external trigger: each frame on its trigger
// (kVICamSequenceByTrigger) or only the first (kVICamSequenceByFirstTrigger).
// The deriving camera says which of the two it offers.
#pragma once

#include "CParmImpl.h"
#include "ICameraInstance.h"
#include "VICamParmIds.h"

namespace Quilab {
namespace Camera {

class CSequenceByTriggerImpl : public CCamParmDefaultImpl {
public:
  WORD CamParmType(unsigned long idParm, WORD& wType) override;
  WORD CamParmAvailable(unsigned long idParm, WORD& access) override;
  WORD CamSetParm(unsigned long idParm, double value) override;
  WORD CamGetParm(unsigned long idParm, double& value) override;
  virtual ~CSequenceByTriggerImpl() = default;
  virtual WORD IsSequenceByTriggerAvailable() { return m_bSequenceByTriggerAvailable; }
  virtual WORD IsSequenceByFirstTriggerAvailable() { return m_bSequenceByFirstTriggerAvailable; }
  // Stores the mode; gives the previous one when triggered sequences are
  // offered at all, else 0.
  virtual int SetSequenceTriggerMode(int mode);

  WORD m_bSequenceByTriggerAvailable = 0;
  WORD m_bSequenceByFirstTriggerAvailable = 0;
  int m_eSequenceTriggerMode = keTrigTypeNone;

private:
  // The id's flag, or -1 for an id of another class.
  int FlagOf(unsigned long idParm);
};

} // namespace Camera
} // namespace Quilab
