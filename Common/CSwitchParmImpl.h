// On/off settings the class stores (panel mode, cooler, multiplication gain,
// blackout mode, baseline clamp). Any nonzero value switches on; a set is
// stored whether or not the camera offers the switch now, only the access
// answer follows the camera's Avail hook. Range and texts ("Off", "On") come
// from the driver's defaults.
#pragma once

#include "CParmImpl.h"
#include "VIAssert.h"
#include "VICamParmIds.h"

namespace Quilab {
namespace Camera {

// A value that is not a number compares unequal to 0 but switches off.
inline WORD SwitchValueOf(double value) { return value == value && value != 0.0 ? 1 : 0; }

// Generates a class that answers for the single id IdName. The four Cam overrides return 0 for a
// foreign id and leave the out argument alone, and return 1 once they have answered, so the result
// tells whose parameter it is and not whether the switch is usable. The work itself goes through
// the virtual GetType, Avail, Set and Get hooks, so a derived camera can replace one of them and
// keep the rest. The stem is pasted into the names of the hooks and the field, so several
// generated classes can be combined without these names clashing.
#define VI_SWITCH_PARM_IMPL(Stem, IdName)                                                                           \
  class C##Stem##Impl : public CCamParmDefaultImpl {                                                                \
  public:                                                                                                          \
    WORD CamParmType(unsigned long idParm, WORD& wType) override {                                                 \
      if (idParm != IdName)                                                                                        \
        return 0;                                                                                                  \
      wType = Stem##_GetType();                                                                                    \
      VI_ASSERT(VInput::GetParmTypeFromId(idParm) == kVICamParmTypeLogical);                                       \
      return 1;                                                                                                    \
    }                                                                                                              \
    WORD CamParmAvailable(unsigned long idParm, WORD& access) override {                                           \
      if (idParm != IdName)                                                                                        \
        return 0;                                                                                                  \
      access = Stem##_Avail() ? kVICamParmReadWrite : kVICamParmNone;                                            \
      return 1;                                                                                                    \
    }                                                                                                              \
    WORD CamSetParm(unsigned long idParm, double value) override {                                                 \
      if (idParm != IdName)                                                                                        \
        return 0;                                                                                                  \
      Stem##_Set(SwitchValueOf(value));                                                                            \
      return 1;                                                                                                    \
    }                                                                                                              \
    WORD CamGetParm(unsigned long idParm, double& value) override {                                                \
      if (idParm != IdName)                                                                                        \
        return 0;                                                                                                  \
      value = Stem##_Get();                                                                                        \
      return 1;                                                                                                    \
    }                                                                                                              \
    virtual ~C##Stem##Impl() = default;                                                                            \
    virtual WORD Stem##_GetType() {                                                                                \
      VI_ASSERT(VInput::GetParmTypeFromId(IdName) == kVICamParmTypeLogical);                                       \
      return kVICamParmTypeLogical;                                                                                \
    }                                                                                                              \
    virtual WORD Stem##_Avail() { return 1; }                                                                      \
    virtual void Stem##_Set(WORD on) { m_b##Stem = on; }                                                           \
    virtual WORD Stem##_Get() { return m_b##Stem; }                                                                \
                                                                                                                   \
    WORD m_b##Stem = 0; /* the camera instance sets the first state */                                             \
  }

// The macro body ends at the closing brace of the class, so the semicolon here is what completes
// the definition. For this line CamSetParm(kVICamPanelModeEnable, 2.0) calls PanelMode_Set(1), and
// CamGetParm then yields 1.0; with another id both return 0 and m_bPanelMode stays as it is.
VI_SWITCH_PARM_IMPL(PanelMode, kVICamPanelModeEnable);
// Stem and id are separate arguments because they need not match, as here. The id must be one
// whose type is logical: the generated code asserts this and reports kVICamParmTypeLogical
// regardless.
VI_SWITCH_PARM_IMPL(CoolerMode, kVICamCoolerEnable);
// Avail answers 1 unless overridden, so a camera without this switch has to return 0 from
// MultiplicationGainEnable_Avail. CamParmAvailable then still returns 1, with the access
// kVICamParmNone.
VI_SWITCH_PARM_IMPL(MultiplicationGainEnable, kVICamMultiplicationGainEnable);
// An override of BlackoutModeEnable_Set receives 0 or 1, not the host's number. It has to store
// the state or call the base version, or the default BlackoutModeEnable_Get keeps returning the
// old one.
VI_SWITCH_PARM_IMPL(BlackoutModeEnable, kVICamBlackoutModeEnable);
// The value is compared with zero before any conversion to an integer, so 0.5 and -1.0 both switch
// on.
VI_SWITCH_PARM_IMPL(BaselineClampEnable, kVICamBaselineClampEnable);

} // namespace Camera
} // namespace Quilab
