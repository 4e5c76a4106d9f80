// The colour wheel: four positions, each with an on/off value and a number.
// The fourth position answers only once its word is set; nothing in the
// framework sets it, so a camera that has a fourth position does.
#pragma once

#include "CParmImpl.h"
#include "VICamParmIds.h"

namespace Quilab {
namespace Camera {

class CColorWheelImpl : public CCamParmDefaultImpl {
public:
  WORD CamParmType(unsigned long idParm, WORD& wType) override;
  WORD CamParmAvailable(unsigned long idParm, WORD& access) override;
  WORD CamSetParm(unsigned long idParm, double value) override;
  WORD CamGetParm(unsigned long idParm, double& value) override;
  WORD CamGetParmRange(unsigned long idParm, double& minimum, double& maximum, WORD& flags) override;
  virtual ~CColorWheelImpl() = default;

  virtual WORD ColorWheel_Avail() = 0;
  virtual void ColorWheel_GetRange(double& minimum, double& maximum, WORD& flags) = 0;
  virtual WORD ColorWheel_GetOn1() { return m_wOn1; }
  virtual WORD ColorWheel_GetOn2() { return m_wOn2; }
  virtual WORD ColorWheel_GetOn3() { return m_wOn3; }
  virtual WORD ColorWheel_GetOn4() { return m_wOn4; }
  virtual void ColorWheel_SetOn1(WORD w) { m_wOn1 = w; }
  virtual void ColorWheel_SetOn2(WORD w) { m_wOn2 = w; }
  virtual void ColorWheel_SetOn3(WORD w) { m_wOn3 = w; }
  virtual void ColorWheel_SetOn4(WORD w) { m_wOn4 = w; }
  virtual double ColorWheel_GetValue1() { return m_dValue1; }
  virtual double ColorWheel_GetValue2() { return m_dValue2; }
  virtual double ColorWheel_GetValue3() { return m_dValue3; }
  virtual double ColorWheel_GetValue4() { return m_dValue4; }
  virtual void ColorWheel_SetValue1(double d) { m_dValue1 = d; }
  virtual void ColorWheel_SetValue2(double d) { m_dValue2 = d; }
  virtual void ColorWheel_SetValue3(double d) { m_dValue3 = d; }
  virtual void ColorWheel_SetValue4(double d) { m_dValue4 = d; }

  double m_dValue1 = 100.0, m_dValue2 = 100.0, m_dValue3 = 100.0, m_dValue4 = 100.0;
  WORD m_wOn1 = 1, m_wOn2 = 1, m_wOn3 = 1;
  WORD m_wHasPosition4 = 0;
  WORD m_wOn4 = 1;

private:
  // Position 1 to 4 of an on/off id (positive) or a number id (negative);
  // 0 for any other id.
  static int Position(unsigned long idParm);
  // The availability answer for a position: 0 while the camera says no, and
  // for the fourth position while its word is 0.
  WORD Avail(int position);
};

} // namespace Camera
} // namespace Quilab
