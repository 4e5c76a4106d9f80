/*
 * Maps the eight colour-wheel ids to signed positions and sends each to its own virtual accessor.
 * Position gives 1 to 4 for an on/off id and -1 to -4 for a number id, so one switch can serve
 * both kinds. Avail is asked before each get, set and range call, and a 0 from it makes them
 * return 0 with nothing read or stored; the access query instead answers that there is none.
 */
#include "CColorWheelImpl.h"

namespace Quilab {
namespace Camera {

// The third on/off id gives 3 and the third number id gives -3. This relies on the four ids of
// each group being consecutive.
int CColorWheelImpl::Position(unsigned long idParm) {
  if (idParm >= kVICamColorWheelOn1 && idParm < kVICamColorWheelOn1 + 4)
    return static_cast<int>(idParm - kVICamColorWheelOn1) + 1;
  if (idParm >= kVICamColorWheelValue1 && idParm < kVICamColorWheelValue1 + 4)
    return -(static_cast<int>(idParm - kVICamColorWheelValue1) + 1);
  return 0;
}

// Positions 1 to 3 pass on the camera's own number, while the fourth is reduced to 1 or 0 because
// it depends on two conditions.
WORD CColorWheelImpl::Avail(int position) {
  const WORD avail = ColorWheel_Avail();
  if (position == 4 || position == -4)
    return avail != 0 && m_wHasPosition4 != 0 ? 1 : 0;
  return avail;
}

WORD CColorWheelImpl::CamParmType(unsigned long idParm, WORD& wType) {
  if (Position(idParm) == 0)
    return 0;
  wType = VInput::GetParmTypeFromId(idParm);
  return 1;
}

WORD CColorWheelImpl::CamParmAvailable(unsigned long idParm, WORD& access) {
  const int position = Position(idParm);
  if (position == 0)
    return 0;
  access = Avail(position) ? kVICamParmReadWrite : kVICamParmNone;
  return 1;
}

WORD CColorWheelImpl::CamSetParm(unsigned long idParm, double value) {
  const int position = Position(idParm);
  if (position == 0)
    return 0;
  const WORD avail = Avail(position);
  if (avail == 0)
    return 0;
  // An on/off value keeps its number (2 reads back as 2): the camera may use
  // more than two states.
  const WORD on = static_cast<WORD>(LowWordOf(value));
  // The number positions store the value as given: it is neither truncated nor held to
  // ColorWheel_GetRange here.
  switch (position) {
  case 1: ColorWheel_SetOn1(on); break;
  case 2: ColorWheel_SetOn2(on); break;
  case 3: ColorWheel_SetOn3(on); break;
  case 4: ColorWheel_SetOn4(on); break;
  case -1: ColorWheel_SetValue1(value); break;
  case -2: ColorWheel_SetValue2(value); break;
  case -3: ColorWheel_SetValue3(value); break;
  default: ColorWheel_SetValue4(value); break;
  }
  return avail;
}

WORD CColorWheelImpl::CamGetParm(unsigned long idParm, double& value) {
  const int position = Position(idParm);
  if (position == 0)
    return 0;
  const WORD avail = Avail(position);
  if (avail == 0)
    return 0;
  switch (position) {
  case 1: value = ColorWheel_GetOn1(); break;
  case 2: value = ColorWheel_GetOn2(); break;
  case 3: value = ColorWheel_GetOn3(); break;
  case 4: value = ColorWheel_GetOn4(); break;
  case -1: value = ColorWheel_GetValue1(); break;
  case -2: value = ColorWheel_GetValue2(); break;
  case -3: value = ColorWheel_GetValue3(); break;
  default: value = ColorWheel_GetValue4(); break;
  }
  return avail;
}

WORD CColorWheelImpl::CamGetParmRange(unsigned long idParm, double& minimum, double& maximum, WORD& flags) {
  const int position = Position(idParm);
  if (position >= 0) // the on/off values have no range of their own
    return 0;
  const WORD avail = Avail(position);
  if (avail == 0)
    return 0;
  ColorWheel_GetRange(minimum, maximum, flags);
  return avail;
}

} // namespace Camera
} // namespace Quilab
