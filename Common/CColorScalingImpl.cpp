/*
 * Serves the six colour-scaling bounds and the enable id through one small index. BoundIndex turns
 * a bound id into 0 to 5, even for lows and odd for highs, and GetBound and SetBound turn that
 * index into a call of the matching virtual accessor, so a camera can override a single bound.
 * Value and range calls return 0 while ColorScaling_Avail answers 0, whereas type and access
 * queries still answer.
 */
#include "CColorScalingImpl.h"

#include <cmath>

namespace Quilab {
namespace Camera {

int CColorScalingImpl::BoundIndex(unsigned long idParm) {
  switch (idParm) {
  case kVICamColorScalingLow1: return 0;
  case kVICamColorScalingHigh1: return 1;
  case kVICamColorScalingLow2: return 2;
  case kVICamColorScalingHigh2: return 3;
  case kVICamColorScalingLow3: return 4;
  case kVICamColorScalingHigh3: return 5;
  default: return -1;
  }
}

// Any index outside 0 to 4 lands on the third high, so callers must turn away the -1 of an unknown
// id first.
WORD CColorScalingImpl::GetBound(int index) {
  switch (index) {
  case 0: return ColorScaling_GetLow1();
  case 1: return ColorScaling_GetHigh1();
  case 2: return ColorScaling_GetLow2();
  case 3: return ColorScaling_GetHigh2();
  case 4: return ColorScaling_GetLow3();
  default: return ColorScaling_GetHigh3();
  }
}

void CColorScalingImpl::SetBound(int index, WORD value) {
  switch (index) {
  case 0: ColorScaling_SetLow1(value); break;
  case 1: ColorScaling_SetHigh1(value); break;
  case 2: ColorScaling_SetLow2(value); break;
  case 3: ColorScaling_SetHigh2(value); break;
  case 4: ColorScaling_SetLow3(value); break;
  default: ColorScaling_SetHigh3(value); break;
  }
}

// The pairs sit at 0 and 1, 2 and 3, 4 and 5, so a step of 2 meets each low, with its high next to
// it. A range of 0 to 4095 sets lows to 0, highs to 4095 and returns 4095.
WORD CColorScalingImpl::ColorScaling_Reset() {
  WORD minimum = 0, maximum = 0;
  ColorScaling_GetRange(minimum, maximum);
  for (int i = 0; i < 6; i += 2) {
    SetBound(i, minimum);
    SetBound(i + 1, maximum);
  }
  return maximum;
}

WORD CColorScalingImpl::CamParmType(unsigned long idParm, WORD& wType) {
  if (idParm != kVICamColorScalingEnable && BoundIndex(idParm) < 0)
    return 0;
  wType = VInput::GetParmTypeFromId(idParm);
  return 1;
}

WORD CColorScalingImpl::CamParmAvailable(unsigned long idParm, WORD& access) {
  if (idParm == kVICamColorScalingEnable) {
    // The enable id has an access but no value here: CamGetParm returns 0 for it, because
    // BoundIndex gives -1.
    access = ColorScaling_Avail() ? kVICamParmRead : kVICamParmNone;
    return 1;
  }
  if (BoundIndex(idParm) < 0)
    return 0;
  access = ColorScaling_Avail() ? kVICamParmReadWrite : kVICamParmNone;
  return 1;
}

WORD CColorScalingImpl::CamGetParm(unsigned long idParm, double& value) {
  const int index = BoundIndex(idParm);
  if (index < 0)
    return 0;
  const WORD avail = ColorScaling_Avail();
  if (avail == 0)
    return 0;
  value = GetBound(index);
  return avail;
}

WORD CColorScalingImpl::CamSetParm(unsigned long idParm, double value) {
  const int index = BoundIndex(idParm);
  if (index < 0)
    return 0;
  const WORD avail = ColorScaling_Avail();
  if (avail == 0)
    return 0;
  WORD minimum = 0, maximum = 0;
  ColorScaling_GetRange(minimum, maximum);
  // Clamped before truncation, so the bound always fits its word. Nothing
  // orders a pair: a low may lie above its high.
  const double clamped = ClampToRange(value, static_cast<double>(minimum), static_cast<double>(maximum));
  // With a range of 0 to 4095, 5000.7 is stored as 4095 and 100.9 as 100.
  SetBound(index, static_cast<WORD>(std::trunc(clamped)));
  return avail;
}

WORD CColorScalingImpl::CamGetParmRange(unsigned long idParm, double& minimum, double& maximum, WORD& flags) {
  if (BoundIndex(idParm) < 0)
    return 0;
  if (ColorScaling_Avail() == 0)
    return 0;
  WORD lo = 0, hi = 0;
  ColorScaling_GetRange(lo, hi);
  minimum = lo;
  maximum = hi;
  flags = 1;
  return 1;
}

} // namespace Camera
} // namespace Quilab
