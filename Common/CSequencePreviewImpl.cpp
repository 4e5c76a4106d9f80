/*
 * Keeps the host's preview switch and the frame interval that goes with it, and reports their
 * access and limits. Every handler declines ids other than these two with 0. When preview is not
 * available both ids are still answered, with no access and a value of 0.
 */
#include "CSequencePreviewImpl.h"

namespace Quilab {
namespace Camera {

namespace {
// Shared by the set and the reported range, so that the limit a host is told is the one enforced.
constexpr double kMaxInterval = 65000.0;
bool IsPreviewId(unsigned long idParm) {
  return idParm == kVICamSequencePreview || idParm == kVICamSequencePreviewInterval;
}
} // namespace

WORD CSequencePreviewImpl::CamParmType(unsigned long idParm, WORD& wType) {
  if (!IsPreviewId(idParm))
    return 0;
  wType = VInput::GetParmTypeFromId(idParm);
  return 1;
}

WORD CSequencePreviewImpl::CamParmAvailable(unsigned long idParm, WORD& access) {
  if (!IsPreviewId(idParm))
    return 0;
  access = IsSequencePreviewAvailable() ? kVICamParmReadWrite : kVICamParmNone;
  return 1;
}

WORD CSequencePreviewImpl::CamSetParm(unsigned long idParm, double value) {
  if (!IsPreviewId(idParm))
    return 0;
  // An interval outside 1 to 65000 is ignored and the previous one stays, yet the set still
  // returns 1; a NaN fails both comparisons and is ignored too.
  if (idParm == kVICamSequencePreview)
    m_bSequencePreview = static_cast<WORD>(LowWordOf(value));
  else if (value >= 1.0 && value <= kMaxInterval)
    m_iSequencePreviewInterval = TruncTo32(value);
  return 1;
}

WORD CSequencePreviewImpl::CamGetParm(unsigned long idParm, double& value) {
  if (!IsPreviewId(idParm))
    return 0;
  if (!IsSequencePreviewAvailable())
    value = 0.0;
  else
    value = idParm == kVICamSequencePreview ? m_bSequencePreview : m_iSequencePreviewInterval;
  return 1;
}

WORD CSequencePreviewImpl::CamGetParmRange(unsigned long idParm, double& minimum, double& maximum, WORD& flags) {
  if (!IsPreviewId(idParm))
    return 0;
  minimum = idParm == kVICamSequencePreview ? 0.0 : 1.0;
  maximum = idParm == kVICamSequencePreview ? 1.0 : kMaxInterval;
  flags = 0;
  return 1;
}

} // namespace Camera
} // namespace Quilab
