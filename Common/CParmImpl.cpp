/*
 * Supplies fallback answers for camera parameter calls, where 0 means not handled. The plain
 * defaults refuse every call and leave the output arguments untouched, so a derived class
 * overrides only what it supports. The enum defaults build on one another: validation asks for the
 * range, and the range asks for the value count. A derived class that supplies the count therefore
 * gets both.
 */
#include "CParmImpl.h"

#include "VIAssert.h"

namespace Quilab {
namespace Camera {

WORD CCamParmDefaultImpl::CamParmType(unsigned long, WORD&) { return 0; }
WORD CCamParmDefaultImpl::CamParmAvailable(unsigned long, WORD&) { return 0; }
WORD CCamParmDefaultImpl::CamValidateParm(unsigned long, double, double, double&) { return 0; }
WORD CCamParmDefaultImpl::CamGetStringParm(unsigned long, char*, long) { return 0; }
WORD CCamParmDefaultImpl::CamSetStringParm(unsigned long, const char*) { return 0; }
WORD CCamParmDefaultImpl::CamSetParm(unsigned long, double) { return 0; }
WORD CCamParmDefaultImpl::CamGetParm(unsigned long, double&) { return 0; }
WORD CCamParmDefaultImpl::CamGetParmRange(unsigned long, double&, double&, WORD&) { return 0; }
WORD CCamParmDefaultImpl::CamGetParmValueCount(unsigned long, short&) { return 0; }
WORD CCamParmDefaultImpl::CamGetParmText(unsigned long, short, char*, WORD) { return 0; }
WORD CCamParmDefaultImpl::CamSetParmPtr(unsigned long, void*) { return 0; }
WORD CCamParmDefaultImpl::CamGetParmPtr(unsigned long, void*&) { return 0; }

// Claims whatever id it is given, so it suits only ids whose own type is enum, which the assertion
// checks.
WORD CCamParmDefaultEnumImpl::CamParmType(unsigned long idParm, WORD& wType) {
  wType = kVICamParmTypeEnum;
  VI_ASSERT(wType == VInput::GetParmTypeFromId(idParm));
  return 1;
}

// Clamps the request to the range without rounding: with three values, 0 becomes 1, 7 becomes 3
// and 2.5 stays 2.5. When the range is not handled, accepted is left as it was.
WORD CCamParmDefaultEnumImpl::CamValidateParm(unsigned long idParm, double, double requested, double& accepted) {
  double minimum = 0.0, maximum = 0.0;
  WORD flags = 0;
  const WORD handled = CamGetParmRange(idParm, minimum, maximum, flags);
  if (handled == 0)
    return 0;
  // A value that is not a number fails the comparison and takes the minimum.
  if (!(requested > minimum))
    accepted = minimum;
  else
    accepted = requested < maximum ? requested : maximum;
  return handled;
}

WORD CCamParmDefaultEnumImpl::CamGetParmRange(unsigned long idParm, double& minimum, double& maximum, WORD& flags) {
  short count = 0;
  const WORD handled = CamGetParmValueCount(idParm, count);
  if (handled == 0)
    return 0;
  // Enum values count from 1, so the value count is also the highest value.
  minimum = 1.0;
  maximum = count;
  flags = 2;
  return handled;
}

WORD CCamParmDefaultEnumImpl::CamParmAvailable(unsigned long, WORD&) { return 0; }
WORD CCamParmDefaultEnumImpl::CamGetStringParm(unsigned long, char*, long) { return 0; }
WORD CCamParmDefaultEnumImpl::CamSetStringParm(unsigned long, const char*) { return 0; }
WORD CCamParmDefaultEnumImpl::CamSetParm(unsigned long, double) { return 0; }
WORD CCamParmDefaultEnumImpl::CamGetParm(unsigned long, double&) { return 0; }
// Until this is overridden, the range and validation calls above answer 0 as well.
WORD CCamParmDefaultEnumImpl::CamGetParmValueCount(unsigned long, short&) { return 0; }
WORD CCamParmDefaultEnumImpl::CamGetParmText(unsigned long, short, char*, WORD) { return 0; }
WORD CCamParmDefaultEnumImpl::CamSetParmPtr(unsigned long, void*) { return 0; }
WORD CCamParmDefaultEnumImpl::CamGetParmPtr(unsigned long, void*&) { return 0; }

} // namespace Camera
} // namespace Quilab
