// Information the camera supplies and the host may only read (readout time,
// temperature, default gains, chip type, ...). The class holds nothing and
// asks the camera's Get hook on every read; sets are left to the driver's
// defaults, which change nothing.
#pragma once

#include "CParmImpl.h"
#include "VIAssert.h"
#include "VICamParmIds.h"

namespace Quilab {
namespace Camera {

// ValueType: what the Get hook returns; TypeName: the parameter type the id
// must carry.
#define VI_READONLY_PARM_IMPL(Stem, IdName, ValueType, TypeName)                                                    \
  class C##Stem##Impl : public CCamParmDefaultImpl {                                                                \
  public:                                                                                                          \
    WORD CamParmType(unsigned long idParm, WORD& wType) override {                                                 \
      if (idParm != IdName)                                                                                        \
        return 0;                                                                                                  \
      wType = Stem##_GetType();                                                                                    \
      return 1;                                                                                                    \
    }                                                                                                              \
    WORD CamParmAvailable(unsigned long idParm, WORD& access) override {                                           \
      if (idParm != IdName)                                                                                        \
        return 0;                                                                                                  \
      access = Stem##_Avail() ? kVICamParmRead : kVICamParmNone;                                                 \
      return 1;                                                                                                    \
    }                                                                                                              \
    WORD CamGetParm(unsigned long idParm, double& value) override {                                                \
      if (idParm != IdName)                                                                                        \
        return 0;                                                                                                  \
      value = static_cast<double>(Stem##_Get());                                                                   \
      return 1;                                                                                                    \
    }                                                                                                              \
    virtual ~C##Stem##Impl() = default;                                                                            \
    virtual WORD Stem##_GetType() {                                                                                \
      VI_ASSERT(VInput::GetParmTypeFromId(IdName) == TypeName);                                                    \
      return TypeName;                                                                                             \
    }                                                                                                              \
    virtual WORD Stem##_Avail() { return 1; }                                                                      \
    virtual ValueType Stem##_Get() = 0;                                                                            \
  }

// CAsyncTypeImpl has no value member, so a camera must implement AsyncType_Get before it can be
// instantiated. Only the type, access and value calls are answered; a set, a validation or a range
// request gets the default's 0, and the dispatch moves on to the next base in the map.
VI_READONLY_PARM_IMPL(AsyncType, kVICamAsyncType, short, kVICamParmTypeIntegral);
// The hook returns an unsigned WORD, so a value with the top bit set widens to a positive double:
// 0x8000 is read as 32768, where a short hook would give -32768.
VI_READONLY_PARM_IMPL(ChannelUsage, kVICamChannelUsage, WORD, kVICamParmTypeIntegral);
VI_READONLY_PARM_IMPL(MosaicChipType, kVICamMosaicChipType, short, kVICamParmTypeIntegral);
// Reported as an integral parameter in spite of the ending of its name: no item count or texts
// come with it, and the host receives the bare number from the hook.
VI_READONLY_PARM_IMPL(DefaultBaselineOffsetEnum, kVICamDefaultBaselineOffsetEnum, short, kVICamParmTypeIntegral);
VI_READONLY_PARM_IMPL(ImageResolutionFactor, kVICamImageResolutionFactor, double, kVICamParmTypeDouble);
// The hook runs on every read and nothing is kept between calls, so a computed result follows the
// settings of the moment and costs its computation each time.
VI_READONLY_PARM_IMPL(ReadoutTime, kVICamReadoutTimeInMSec, double, kVICamParmTypeDouble);
// CamGetParm does not ask Temperature_Avail, unlike the ranged classes: a read of an unavailable
// parameter still reaches Temperature_Get, which must be able to return something in that state.
VI_READONLY_PARM_IMPL(Temperature, kVICamTemperature, double, kVICamParmTypeDouble);
// The hooks carry the stem DefaultGainByValue, while the id matched is kVICamDefaultGain. Nothing
// here links it to CGainImpl, whose m_dGain stays at 0 until a value is stored there.
VI_READONLY_PARM_IMPL(DefaultGainByValue, kVICamDefaultGain, double, kVICamParmTypeDouble);
VI_READONLY_PARM_IMPL(DefaultBlackLevel, kVICamDefaultBlackLevel, double, kVICamParmTypeDouble);
// DefaultIntensifierGain_Avail gives 1 unless overridden, so a camera that inherits this class but
// has no such value must override it to report no access.
VI_READONLY_PARM_IMPL(DefaultIntensifierGain, kVICamDefaultIntensifierGain, double, kVICamParmTypeDouble);

} // namespace Camera
} // namespace Quilab
