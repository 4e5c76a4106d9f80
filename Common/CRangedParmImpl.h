// Parameters whose value is a number with a range (exposure time, gains,
// binning, ...): the class keeps the value and clamps every set into the range
// the camera's range hook reports. Reads give 0 and sets are dropped (but
// still answered) while the camera says the parameter is unavailable. Each
// class answers its one id; the containing camera instance supplies the range
// and may override any hook of the class's stem.
#pragma once

#include "CParmImpl.h"
#include "VIAssert.h"
#include "VICamParmIds.h"

namespace Quilab {
namespace Camera {

// A real-number parameter. Validation hands the requested value to the
// validation hook, which the camera instance may override to use the current
// value too; a set is always "validate, then store".
#define VI_RANGED_DOUBLE_PARM_IMPL(Stem, IdName)                                                                    \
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
      access = Stem##_Avail() ? kVICamParmReadWrite : kVICamParmNone;                                            \
      return 1;                                                                                                    \
    }                                                                                                              \
    WORD CamValidateParm(unsigned long idParm, double current, double requested, double& accepted) override {      \
      if (idParm != IdName)                                                                                        \
        return 0;                                                                                                  \
      accepted = Stem##_Validate(current, requested);                                                              \
      return 1;                                                                                                    \
    }                                                                                                              \
    WORD CamSetParm(unsigned long idParm, double value) override {                                                 \
      if (idParm != IdName)                                                                                        \
        return 0;                                                                                                  \
      if (Stem##_Avail())                                                                                          \
        Stem##_Set(Stem##_Validate(Stem##_Get(), value));                                                          \
      return 1;                                                                                                    \
    }                                                                                                              \
    WORD CamGetParm(unsigned long idParm, double& value) override {                                                \
      if (idParm != IdName)                                                                                        \
        return 0;                                                                                                  \
      value = Stem##_Avail() ? Stem##_Get() : 0.0;                                                                 \
      return 1;                                                                                                    \
    }                                                                                                              \
    /* The range hook alone decides what an unavailable parameter reports. */                                     \
    WORD CamGetParmRange(unsigned long idParm, double& minimum, double& maximum, WORD& flags) override {          \
      if (idParm != IdName)                                                                                        \
        return 0;                                                                                                  \
      Stem##_GetRange(minimum, maximum, flags);                                                                    \
      return 1;                                                                                                    \
    }                                                                                                              \
    virtual ~C##Stem##Impl() = default;                                                                            \
    virtual WORD Stem##_GetType() {                                                                                \
      VI_ASSERT(VInput::GetParmTypeFromId(IdName) == kVICamParmTypeDouble);                                       \
      return kVICamParmTypeDouble;                                                                                 \
    }                                                                                                              \
    virtual WORD Stem##_Avail() { return 1; }                                                                      \
    virtual double Stem##_Validate(double, double requested) {                                                     \
      double minimum = 0.0, maximum = 0.0;                                                                         \
      WORD flags = 0;                                                                                              \
      Stem##_GetRange(minimum, maximum, flags);                                                                    \
      return ClampToRange(requested, minimum, maximum);                                                            \
    }                                                                                                              \
    virtual void Stem##_Set(double value) { m_d##Stem = value; }                                                   \
    virtual double Stem##_Get() { return m_d##Stem; }                                                              \
    virtual void Stem##_GetRange(double& minimum, double& maximum, WORD& flags) = 0;                              \
                                                                                                                   \
    double m_d##Stem = 0.0; /* the camera instance sets the first value */                                         \
  }

// An integer parameter: values travel as doubles and are taken as the low 16
// bits of their truncation to 32 bits before they are clamped as signed words.
#define VI_RANGED_SHORT_PARM_IMPL(Stem, IdName)                                                                     \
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
      access = Stem##_Avail() ? kVICamParmReadWrite : kVICamParmNone;                                            \
      return 1;                                                                                                    \
    }                                                                                                              \
    WORD CamValidateParm(unsigned long idParm, double current, double requested, double& accepted) override {      \
      if (idParm != IdName)                                                                                        \
        return 0;                                                                                                  \
      accepted = Stem##_Validate(LowWordOf(current), LowWordOf(requested));                                        \
      return 1;                                                                                                    \
    }                                                                                                              \
    WORD CamSetParm(unsigned long idParm, double value) override {                                                 \
      if (idParm != IdName)                                                                                        \
        return 0;                                                                                                  \
      if (Stem##_Avail())                                                                                          \
        Stem##_Set(Stem##_Validate(Stem##_Get(), LowWordOf(value)));                                               \
      return 1;                                                                                                    \
    }                                                                                                              \
    WORD CamGetParm(unsigned long idParm, double& value) override {                                                \
      if (idParm != IdName)                                                                                        \
        return 0;                                                                                                  \
      value = Stem##_Avail() ? Stem##_Get() : 0.0;                                                                 \
      return 1;                                                                                                    \
    }                                                                                                              \
    WORD CamGetParmRange(unsigned long idParm, double& minimum, double& maximum, WORD& flags) override {          \
      if (idParm != IdName)                                                                                        \
        return 0;                                                                                                  \
      short lo = 0, hi = 0;                                                                                        \
      Stem##_GetRange(lo, hi, flags);                                                                              \
      minimum = lo;                                                                                                \
      maximum = hi;                                                                                                \
      return 1;                                                                                                    \
    }                                                                                                              \
    virtual ~C##Stem##Impl() = default;                                                                            \
    virtual WORD Stem##_GetType() {                                                                                \
      VI_ASSERT(VInput::GetParmTypeFromId(IdName) == kVICamParmTypeIntegral);                                     \
      return kVICamParmTypeIntegral;                                                                               \
    }                                                                                                              \
    virtual WORD Stem##_Avail() { return 1; }                                                                      \
    virtual short Stem##_Validate(short, short requested) {                                                        \
      short minimum = 0, maximum = 0;                                                                              \
      WORD flags = 0;                                                                                              \
      Stem##_GetRange(minimum, maximum, flags);                                                                    \
      return ClampToRange(requested, minimum, maximum);                                                            \
    }                                                                                                              \
    virtual void Stem##_Set(short value) { m_n##Stem = value; }                                                    \
    virtual short Stem##_Get() { return m_n##Stem; }                                                               \
    virtual void Stem##_GetRange(short& minimum, short& maximum, WORD& flags) = 0;                                \
                                                                                                                   \
    short m_n##Stem = 0; /* the camera instance sets the first value */                                            \
  }

// Generates CExposureTimeImpl, with hooks named ExposureTime_Get, ExposureTime_Set and so on, and
// the value in m_dExposureTime. A set reads the current value, runs the validation hook and stores
// its result: with a range hook reporting 1 to 1000, a request for 5000 stores 1000. The returned
// 1 says only that the id was recognised, so a caller that needs the effective value has to read
// it back. The macro stops at the closing brace, so the semicolon here completes the class.
VI_RANGED_DOUBLE_PARM_IMPL(ExposureTime, kVICamExposureTimeInMSec);
// With the default hooks the value is clamped when it is set and not again later. If the range
// hook starts to report narrower limits, say 0 to 50 where 80 was stored, reads go on giving 80
// until the next set passes through BlackLevel_Validate. A camera whose limits depend on another
// setting has to set the value again after that setting changes to bring it back into range.
VI_RANGED_DOUBLE_PARM_IMPL(BlackLevel, kVICamBlackLevel);
// The stem in each hook's name keeps this class apart from the other gain classes when one camera
// inherits several: Gain_GetRange and IntensifierGain_GetRange are separate virtual functions,
// each to be implemented. The CamXxx methods carry no stem, so calling one by name on such a
// camera is ambiguous unless the camera declares its own. Calls therefore go through the
// ICamParmImpl pointer of one particular base, as CParmMapBase makes them.
VI_RANGED_DOUBLE_PARM_IMPL(Gain, kVICamGain);
// When IntensifierGain_Avail gives 0, the access is reported as none, a read gives 0 and a set
// leaves m_dIntensifierGain as it was. The stored value survives: 40 set earlier reads as 0 while
// the parameter is unavailable and as 40 once it is available again. CamValidateParm and
// CamGetParmRange do not ask the availability hook, so they answer from the range in either state.
VI_RANGED_DOUBLE_PARM_IMPL(IntensifierGain, kVICamIntensifierGain);
// The default validation starts from limits of 0 and 0 and takes whatever
// MultiplicationGain_GetRange writes, so a range hook that leaves them untouched pins validated
// values to 0. The flags word goes into a local that validation drops; only CamGetParmRange passes
// it on. That method also hands the caller's own minimum and maximum to the hook, so there an
// unwritten limit keeps the value the caller put in it.
VI_RANGED_DOUBLE_PARM_IMPL(MultiplicationGain, kVICamMultiplicationGain);
VI_RANGED_SHORT_PARM_IMPL(HBin, kVICamHBin);
// Holds its own m_nVBin, separate from m_nHBin and m_nBinning. With the default hooks, setting one
// of the three changes neither of the others, so a camera that needs them in step has to do it in
// its overrides. An override of VBin_Set that stores the factor elsewhere needs a matching
// VBin_Get, since the default one reads m_nVBin.
VI_RANGED_SHORT_PARM_IMPL(VBin, kVICamVBin);
// Binning_Validate receives the current factor as its first argument, which the default ignores.
// An override can use it to tell a step up from a step down, for example to turn a request for 3
// into 4 when coming from 2 and into 2 when coming from 4. CamSetParm takes the current factor
// from Binning_Get, while CamValidateParm uses the one its caller passes, so the two can differ
// for the same request.
VI_RANGED_SHORT_PARM_IMPL(Binning, kVICamBinning);
// m_nClearCount starts at 0, and that first value does not pass through validation: until another
// is stored, a read gives 0 even when ClearCount_GetRange reports a minimum of 1. The default
// ClearCount_Set does not clamp either, as it is CamSetParm that puts ClearCount_Validate before
// it. Code in the camera that calls the Set hook or assigns the member directly must bring a value
// that is already in range.
VI_RANGED_SHORT_PARM_IMPL(ClearCount, kVICamClearCount);
// Typed as a plain integer, not as an enumerated parameter: the item count and item text calls
// stay with CCamParmDefaultImpl, which leaves them unanswered. For CamGetParmRange the limits are
// collected in two shorts that start at 0 and are then widened, so a lower limit of -1 reaches the
// caller as -1.0. A hook that writes neither limit reports 0 to 0, whatever the caller's variables
// held before.
VI_RANGED_SHORT_PARM_IMPL(WavelengthIndex, kVICamWavelengthIndex);
// Stem and id differ in wording here: the hooks and the member follow SequenceSkipFrames, while
// calls are matched against kVICamSequenceNumFramesToSkip. The check that this id carries the
// integral type sits in SequenceSkipFrames_GetType, so it runs when the type is asked for and not
// on a get or a set. An override of that hook replaces the check along with the answer.
VI_RANGED_SHORT_PARM_IMPL(SequenceSkipFrames, kVICamSequenceNumFramesToSkip);

} // namespace Camera
} // namespace Quilab
