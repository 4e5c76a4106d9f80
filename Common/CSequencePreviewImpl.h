// Preview of a running sequence: every m_iSequencePreviewInterval-th frame
// is shown in a host image while the sequence goes on.
#pragma once

#include "CParmImpl.h"
#include "VICamParmIds.h"

namespace Quilab {
namespace Camera {

class CSequencePreviewImpl : public CCamParmDefaultImpl {
public:
  WORD CamParmType(unsigned long idParm, WORD& wType) override;
  WORD CamParmAvailable(unsigned long idParm, WORD& access) override;
  WORD CamSetParm(unsigned long idParm, double value) override;
  WORD CamGetParm(unsigned long idParm, double& value) override;
  WORD CamGetParmRange(unsigned long idParm, double& minimum, double& maximum, WORD& flags) override;
  virtual ~CSequencePreviewImpl() = default;
  virtual WORD IsSequencePreviewAvailable() { return 1; }

  int GetNumberOfSequenceImages() const { return m_cSequenceImages; }

  WORD m_bSequencePreview = 0;
  void* m_pimSequencePreview = nullptr; // the host's image
  int m_cSequenceImages = 0;
  int m_iSequencePreviewInterval = 1;
};

} // namespace Camera
} // namespace Quilab
