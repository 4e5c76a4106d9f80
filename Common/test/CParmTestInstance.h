// A test instance over the framework's parameter classes: it inherits them,
// lists them in its map in the camera instance's order and supplies their
// hooks from values a test sets. Calls go through the map the way a camera
// instance's calls do, and fall back to the driver's defaults.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "CAcquireByTriggerImpl.h"
#include "CBitDepthImpl.h"
#include "CCameraInfoImpl.h"
#include "CColorScalingImpl.h"
#include "CColorWheelImpl.h"
#include "CEnumParmImpl.h"
#include "CFrameIntegrationImpl.h"
#include "CHardDiskStreamImpl.h"
#include "CLiveCaptureImpl.h"
#include "CParmMapBase.h"
#include "CRangedParmImpl.h"
#include "CReadOnlyParmImpl.h"
#include "CSequenceInfoImpl.h"
#include "CSwitchParmImpl.h"

namespace Quilab {
namespace Camera {
namespace test {

// Token pasting builds both hook names from the stem, and override turns a stem that matches no
// virtual function into a compile error. The hooks read the instance's fields at each call, so a
// test may change a limit between two calls. One pair of limits serves every stem used with this
// macro: doubleMax = 50 lowers ExposureTime and Gain alike.
#define TEST_RANGED_DOUBLE_HOOKS(Stem)                                                                              \
  WORD Stem##_Avail() override { return avail; }                                                                    \
  void Stem##_GetRange(double& lo, double& hi, WORD& f) override {                                                 \
    lo = doubleMin;                                                                                                \
    hi = doubleMax;                                                                                                \
    f = rangeFlags;                                                                                                \
  }
// The limits come from shortMin and shortMax, apart from the double ones. Both range macros read
// the same avail and rangeFlags, so setting avail to 0 changes the answer for the short and the
// double parameters together.
#define TEST_RANGED_SHORT_HOOKS(Stem)                                                                               \
  WORD Stem##_Avail() override { return avail; }                                                                    \
  void Stem##_GetRange(short& lo, short& hi, WORD& f) override {                                                   \
    lo = shortMin;                                                                                                 \
    hi = shortMax;                                                                                                 \
    f = rangeFlags;                                                                                                \
  }
// No _Avail hook is made for these stems, so avail plays no part in what they answer here.
// itemCount is the length of every such list, and the index goes to ItemText without a check
// against it.
#define TEST_ENUM_HOOKS(Stem)                                                                                       \
  short Stem##_GetCount() override { return itemCount; }                                                            \
  void Stem##_GetText(short iItem, char* pszBuf, short cbBuf) override { ItemText(iItem, pszBuf, cbBuf); }
// Value is pasted into the return statement, so each parameter answers a constant that a test
// cannot change, while availability still follows avail. The constant is converted to Type: 0xfffe
// as a WORD is 65534.
#define TEST_READONLY_HOOKS(Stem, Type, Value)                                                                      \
  WORD Stem##_Avail() override { return avail; }                                                                    \
  Type Stem##_Get() override { return Value; }

// Each parameter class is a direct base, so it has a fixed place inside the object, which the map
// records as an offset. A new class must be added both here and in GetParmMap: left out of the map
// it still compiles, but calls by id do not reach it and go to m_driver. CBitDepthImpl comes last
// in both lists, outside the alphabetical order. Most hooks answer from public fields, so a test
// steers them by plain assignment.
class CParmTestInstance : public CParmMapBase,
                          public CAcquireByTriggerImpl,
                          public CAcquireByTriggerModeImpl,
                          public CAsyncTypeImpl,
                          public CBaselineClampEnableImpl,
                          public CBaselineOffsetEnumImpl,
                          public CBinningImpl,
                          public CBitDepthEnumImpl,
                          public CBlackLevelImpl,
                          public CBlackoutModeEnableImpl,
                          public CBncOutputImpl,
                          public CCameraInfoImpl,
                          public CCameraStateEnumImpl,
                          public CChannelUsageImpl,
                          public CClearCountImpl,
                          public CClearModeImpl,
                          public CColorScalingImpl,
                          public CColorWheelImpl,
                          public CCoolerModeImpl,
                          public CDefaultBaselineOffsetEnumImpl,
                          public CDefaultBlackLevelImpl,
                          public CDefaultGainByValueImpl,
                          public CDefaultIntensifierGainImpl,
                          public CExposureTimeImpl,
                          public CFrameIntegrationImpl,
                          public CGainEnumImpl,
                          public CGainImpl,
                          public CHardDiskStreamImpl,
                          public CHBinImpl,
                          public CImageResolutionEnumImpl,
                          public CImageResolutionFactorImpl,
                          public CIntensifierGainImpl,
                          public CLightModeImpl,
                          public CLiveByTriggerModeImpl,
                          public CLiveCaptureImpl,
                          public CMosaicChipTypeImpl,
                          public CMultiplicationGainEnableImpl,
                          public CMultiplicationGainImpl,
                          public CPanelModeImpl,
                          public CPreAmplifierGainEnumImpl,
                          public CReadoutTimeImpl,
                          public CSequenceCameraStateEnumImpl,
                          public CSequenceCircularModeEnableImpl,
                          public CSequenceInfoImpl,
                          public CSequenceProgressImpl,
                          public CSequenceSkipFramesImpl,
                          public CShtrOpenModeImpl,
                          public CShutterEnableImpl,
                          public CTemperatureImpl,
                          public CTransferSpeedImpl,
                          public CVBinImpl,
                          public CVerticalClockVoltageEnumImpl,
                          public CVerticalShiftSpeedEnumImpl,
                          public CWavelengthIndexImpl,
                          public CBitDepthImpl {
public:
  // What the hooks answer.
  WORD avail = 1;
  double doubleMin = 1.0, doubleMax = 1000.0;
  short shortMin = 1, shortMax = 8;
  WORD rangeFlags = 0;
  short itemCount = 3;
  WORD scalingAvail = 1, scalingMin = 0, scalingMax = 4095;
  WORD wheelAvail = 1;
  WORD integrationMin = 1, integrationMax = 16;
  unsigned short width = 6, height = 4, depth = 16, bitDepth = 14;
  BOOL captureAvailable = TRUE, captureStartable = TRUE;
  BOOL streamAvailable = TRUE;
  WORD streamWidth = 6, streamHeight = 4, streamDepth = 16;

  // What the hooks were asked.
  int infoShown = 0, capturesCompleted = 0, capturesReset = 0;

  const ParmImplMapEntry* GetParmMap() override;

  TEST_RANGED_DOUBLE_HOOKS(ExposureTime)
  TEST_RANGED_DOUBLE_HOOKS(BlackLevel)
  TEST_RANGED_DOUBLE_HOOKS(Gain)
  TEST_RANGED_DOUBLE_HOOKS(IntensifierGain)
  TEST_RANGED_DOUBLE_HOOKS(MultiplicationGain)
  TEST_RANGED_SHORT_HOOKS(HBin)
  TEST_RANGED_SHORT_HOOKS(VBin)
  TEST_RANGED_SHORT_HOOKS(Binning)
  TEST_RANGED_SHORT_HOOKS(ClearCount)
  TEST_RANGED_SHORT_HOOKS(WavelengthIndex)
  TEST_RANGED_SHORT_HOOKS(SequenceSkipFrames)

  TEST_ENUM_HOOKS(TransferSpeed)
  TEST_ENUM_HOOKS(LightMode)
  TEST_ENUM_HOOKS(GainEnum)
  TEST_ENUM_HOOKS(ClearMode)
  TEST_ENUM_HOOKS(SequenceCameraStateEnum)
  TEST_ENUM_HOOKS(CameraStateEnum)
  TEST_ENUM_HOOKS(BitDepthEnum)
  TEST_ENUM_HOOKS(BncOutput)
  TEST_ENUM_HOOKS(ShutterEnable)
  TEST_ENUM_HOOKS(ShtrOpenMode)
  TEST_ENUM_HOOKS(AcquireByTriggerMode)
  TEST_ENUM_HOOKS(LiveByTriggerMode)
  TEST_ENUM_HOOKS(VerticalShiftSpeedEnum)
  TEST_ENUM_HOOKS(VerticalClockVoltageEnum)
  TEST_ENUM_HOOKS(PreAmplifierGainEnum)
  TEST_ENUM_HOOKS(BaselineOffsetEnum)
  TEST_ENUM_HOOKS(ImageResolutionEnum)

  TEST_READONLY_HOOKS(AsyncType, short, -2)
  TEST_READONLY_HOOKS(ChannelUsage, WORD, 0xfffe)
  TEST_READONLY_HOOKS(MosaicChipType, short, 3)
  TEST_READONLY_HOOKS(DefaultBaselineOffsetEnum, short, 2)
  TEST_READONLY_HOOKS(ImageResolutionFactor, double, 0.5)
  TEST_READONLY_HOOKS(ReadoutTime, double, 12.5)
  TEST_READONLY_HOOKS(Temperature, double, -20.25)
  TEST_READONLY_HOOKS(DefaultGainByValue, double, 1.5)
  TEST_READONLY_HOOKS(DefaultBlackLevel, double, 100.0)
  TEST_READONLY_HOOKS(DefaultIntensifierGain, double, 2.0)

  void CameraInfo_Show() override { ++infoShown; }

  WORD ColorScaling_Avail() override { return scalingAvail; }
  void ColorScaling_GetRange(WORD& lo, WORD& hi) override {
    // This hook has no flags argument and its limits have fields of their own, so changes to
    // doubleMax or rangeFlags do not show here.
    lo = scalingMin;
    hi = scalingMax;
  }
  WORD ColorWheel_Avail() override { return wheelAvail; }
  void ColorWheel_GetRange(double& lo, double& hi, WORD& f) override {
    // The limits are fixed and only wheelAvail can be changed. The flags value 7 differs from the
    // default rangeFlags of 0, so it shows that a range came from this hook and not from the
    // shared ones.
    lo = 0.0;
    hi = 500.0;
    f = 7;
  }
  void FrameIntegration_GetRange(WORD& lo, WORD& hi) override {
    lo = integrationMin;
    hi = integrationMax;
  }

  // One implementation serves the bit-depth and the sequence-information
  // classes, as a camera instance's frame operations do.
  unsigned short GetFrameWidth(long) override { return width; }
  unsigned short GetFrameHeight(long) override { return height; }
  unsigned short GetFrameDepth(long) override { return depth; }
  unsigned short GetFrameBitDepth(long) override { return bitDepth; }

  BOOL IsLiveCaptureAvailable() override { return captureAvailable; }
  BOOL CanStartCapture() override { return captureStartable; }
  void OnCaptureComplete() override { ++capturesCompleted; }
  void OnCaptureReset() override { ++capturesReset; }

  BOOL IsStreamToDiskAvailable() override { return streamAvailable; }
  uint64_t GetStreamBufferBytes(int32_t frames) override { return static_cast<uint64_t>(frames) * 1000; }
  WORD GetStreamFrameWidth(long) override { return streamWidth; }
  WORD GetStreamFrameHeight(long) override { return streamHeight; }
  WORD GetStreamFrameDepth(long) override { return streamDepth; }

  // The host's road to the classes: the map first, the driver's defaults
  // after it.
  WORD Type(unsigned long id) {
    // The seed 0xffff exposes a handler that claims the id without writing a type, since the
    // caller then gets 65535. The return value of the map call, not the type, decides whether the
    // driver is asked.
    WORD type = 0xffff;
    return CParmMapBase::CamParmType(this, id, type) ? type : m_driver.CamParmType(id);
  }
  WORD Access(unsigned long id) {
    // When the map declines the id, access is dropped and the driver's return value is used, so
    // the seed can only surface from a class that took the id.
    WORD access = 0xffff;
    return CParmMapBase::CamParmAvailable(this, id, access) ? access : m_driver.CamParmAvailable(id);
  }
  double Get(unsigned long id) {
    // The seed lies far outside the default limits above, such as 1 to 1000 or 0 to 4095. A value
    // left unwritten then stands out, where 0 could pass for a stored one.
    double value = -12345.0;
    return CParmMapBase::CamGetParm(this, id, value) ? value : m_driver.CamGetParm(id);
  }
  void Set(unsigned long id, double value) {
    // The value goes to one place: the driver receives it only if the map did not take the id.
    // Nothing is returned, so the effect has to be read back with Get.
    if (!CParmMapBase::CamSetParm(this, id, value))
      m_driver.CamSetParm(id, value);
  }
  double Validate(unsigned long id, double current, double requested) {
    // The accepted value comes back apart from the requested one. This wrapper makes no set call,
    // so a test that wants the value in force calls Set with it afterwards.
    double accepted = -12345.0;
    return CParmMapBase::CamValidateParm(this, id, current, requested, accepted)
               ? accepted
               : m_driver.CamValidateParm(id, current, requested);
  }
  struct Range {
    // Equal negative limits, with flags of 65535 below, cannot be mistaken for the default ranges
    // of this class, such as 1 to 8 with flags 0.
    double minimum = -1.0, maximum = -1.0;
    WORD flags = 0xffff;
  };
  Range GetRange(unsigned long id) {
    Range r;
    if (!CParmMapBase::CamGetParmRange(this, id, r.minimum, r.maximum, r.flags))
      m_driver.CamGetParmRange(id, r.minimum, r.maximum, r.flags);
    return r;
  }
  short Count(unsigned long id) {
    // A list cannot have -1 items, so this seed keeps an unwritten count apart from an empty list
    // of 0.
    short count = -1;
    return CParmMapBase::CamGetParmValueCount(this, id, count) ? count : m_driver.CamGetParmValueCount(id);
  }
  CParmMapBase& Map() { return *this; }

  // Both option families, as a camera instance forwards them; 0xdead when no
  // family knows the option.
  unsigned long Execute(WORD option, uint64_t a = 0) {
    unsigned long result = 0xdead;
    // Live capture is asked first and the disk stream only if that declines, so an option known to
    // both is answered by live capture. Only the first argument varies; the other three are passed
    // as 0.
    if (!CLiveCaptureImpl::ExecuteOption(option, a, 0, 0, 0, result))
      CHardDiskStreamImpl::ExecuteOption(option, a, 0, 0, 0, result);
    return result;
  }
  int OptionAvail(WORD option) {
    WORD available = 0xffff;
    if (CLiveCaptureImpl::OptionAvailable(option, available) ||
        CHardDiskStreamImpl::OptionAvailable(option, available))
      return available;
    // The int return type leaves room for -1 beside the whole WORD range: 0 stands for an option
    // that is known but unavailable, -1 for one that neither family knows.
    return -1;
  }

  static void ItemText(short iItem, char* pszBuf, short cbBuf) {
    // The text is cut to cbBuf and stays terminated: index 2 gives "Item number 2", 13 characters,
    // and a buffer of 8 receives "Item nu".
    std::snprintf(pszBuf, static_cast<size_t>(cbBuf), "Item number %d", iItem);
  }

private:
  VInput m_driver;
};

// The derived class is named once here, so that a map entry gives only its base. An offset holds
// for the layout of CParmTestInstance alone.
#define TEST_PARM_OFFSET(Base) ParmImplOffset<CParmTestInstance, Base>()

// The definition stands outside the class in a header, so it needs inline: without it, two test
// files of one program that include the header would define the function twice.
inline const ParmImplMapEntry* CParmTestInstance::GetParmMap() {
  // The table is built at the first call and shared by all instances, which works because the
  // offsets depend on the class and not on the object. The caller gets no length with the pointer,
  // so the closing 0 ends the list and new entries go before it.
  static const ParmImplMapEntry map[] = {
      TEST_PARM_OFFSET(CAcquireByTriggerImpl),
      TEST_PARM_OFFSET(CAcquireByTriggerModeImpl),
      TEST_PARM_OFFSET(CAsyncTypeImpl),
      TEST_PARM_OFFSET(CBaselineClampEnableImpl),
      TEST_PARM_OFFSET(CBaselineOffsetEnumImpl),
      TEST_PARM_OFFSET(CBinningImpl),
      TEST_PARM_OFFSET(CBitDepthEnumImpl),
      TEST_PARM_OFFSET(CBlackLevelImpl),
      TEST_PARM_OFFSET(CBlackoutModeEnableImpl),
      TEST_PARM_OFFSET(CBncOutputImpl),
      TEST_PARM_OFFSET(CCameraInfoImpl),
      TEST_PARM_OFFSET(CCameraStateEnumImpl),
      TEST_PARM_OFFSET(CChannelUsageImpl),
      TEST_PARM_OFFSET(CClearCountImpl),
      TEST_PARM_OFFSET(CClearModeImpl),
      TEST_PARM_OFFSET(CColorScalingImpl),
      TEST_PARM_OFFSET(CColorWheelImpl),
      TEST_PARM_OFFSET(CCoolerModeImpl),
      TEST_PARM_OFFSET(CDefaultBaselineOffsetEnumImpl),
      TEST_PARM_OFFSET(CDefaultBlackLevelImpl),
      TEST_PARM_OFFSET(CDefaultGainByValueImpl),
      TEST_PARM_OFFSET(CDefaultIntensifierGainImpl),
      TEST_PARM_OFFSET(CExposureTimeImpl),
      TEST_PARM_OFFSET(CFrameIntegrationImpl),
      TEST_PARM_OFFSET(CGainEnumImpl),
      TEST_PARM_OFFSET(CGainImpl),
      TEST_PARM_OFFSET(CHardDiskStreamImpl),
      TEST_PARM_OFFSET(CHBinImpl),
      TEST_PARM_OFFSET(CImageResolutionEnumImpl),
      TEST_PARM_OFFSET(CImageResolutionFactorImpl),
      TEST_PARM_OFFSET(CIntensifierGainImpl),
      TEST_PARM_OFFSET(CLightModeImpl),
      TEST_PARM_OFFSET(CLiveByTriggerModeImpl),
      TEST_PARM_OFFSET(CLiveCaptureImpl),
      TEST_PARM_OFFSET(CMosaicChipTypeImpl),
      TEST_PARM_OFFSET(CMultiplicationGainEnableImpl),
      TEST_PARM_OFFSET(CMultiplicationGainImpl),
      TEST_PARM_OFFSET(CPanelModeImpl),
      TEST_PARM_OFFSET(CPreAmplifierGainEnumImpl),
      TEST_PARM_OFFSET(CReadoutTimeImpl),
      TEST_PARM_OFFSET(CSequenceCameraStateEnumImpl),
      TEST_PARM_OFFSET(CSequenceCircularModeEnableImpl),
      TEST_PARM_OFFSET(CSequenceInfoImpl),
      TEST_PARM_OFFSET(CSequenceProgressImpl),
      TEST_PARM_OFFSET(CSequenceSkipFramesImpl),
      TEST_PARM_OFFSET(CShtrOpenModeImpl),
      TEST_PARM_OFFSET(CShutterEnableImpl),
      TEST_PARM_OFFSET(CTemperatureImpl),
      TEST_PARM_OFFSET(CTransferSpeedImpl),
      TEST_PARM_OFFSET(CVBinImpl),
      TEST_PARM_OFFSET(CVerticalClockVoltageEnumImpl),
      TEST_PARM_OFFSET(CVerticalShiftSpeedEnumImpl),
      TEST_PARM_OFFSET(CWavelengthIndexImpl),
      TEST_PARM_OFFSET(CBitDepthImpl),
      0};
  return map;
}

} // namespace test
} // namespace Camera
} // namespace Quilab
