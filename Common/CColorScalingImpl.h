// Colour scaling: three pairs of low and high display bounds, each clamped
// into the range the camera reports, and a reset to that full range. While
// the camera says scaling is unavailable the bounds are not answered, so the
// host reads the driver's defaults.
#pragma once

#include "CParmImpl.h"
#include "VICamParmIds.h"

namespace Quilab {
namespace Camera {

class CColorScalingImpl : public CCamParmDefaultImpl {
public:
  WORD CamParmType(unsigned long idParm, WORD& wType) override;
  WORD CamParmAvailable(unsigned long idParm, WORD& access) override;
  WORD CamSetParm(unsigned long idParm, double value) override;
  WORD CamGetParm(unsigned long idParm, double& value) override;
  WORD CamGetParmRange(unsigned long idParm, double& minimum, double& maximum, WORD& flags) override;
  virtual ~CColorScalingImpl() = default;

  // Lows to the range's minimum, highs to its maximum; answers the maximum.
  virtual WORD ColorScaling_Reset();
  virtual WORD ColorScaling_GetLow1() { return m_wLow1; }
  virtual WORD ColorScaling_GetHigh1() { return m_wHigh1; }
  virtual WORD ColorScaling_GetLow2() { return m_wLow2; }
  virtual WORD ColorScaling_GetHigh2() { return m_wHigh2; }
  virtual WORD ColorScaling_GetLow3() { return m_wLow3; }
  virtual WORD ColorScaling_GetHigh3() { return m_wHigh3; }
  virtual void ColorScaling_SetLow1(WORD w) { m_wLow1 = w; }
  virtual void ColorScaling_SetHigh1(WORD w) { m_wHigh1 = w; }
  virtual void ColorScaling_SetLow2(WORD w) { m_wLow2 = w; }
  virtual void ColorScaling_SetHigh2(WORD w) { m_wHigh2 = w; }
  virtual void ColorScaling_SetLow3(WORD w) { m_wLow3 = w; }
  virtual void ColorScaling_SetHigh3(WORD w) { m_wHigh3 = w; }
  virtual WORD ColorScaling_Avail() { return 1; }
  virtual void ColorScaling_GetRange(WORD& minimum, WORD& maximum) = 0;

  WORD m_wLow1 = 0, m_wHigh1 = 65535, m_wLow2 = 0, m_wHigh2 = 65535, m_wLow3 = 0, m_wHigh3 = 65535;

private:
  // Index 0 to 5 of a bound id in member order, -1 for any other id.
  static int BoundIndex(unsigned long idParm);
  WORD GetBound(int index);
  void SetBound(int index, WORD value);
};

} // namespace Camera
} // namespace Quilab
