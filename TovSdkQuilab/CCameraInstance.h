// The camera behind the driver object: its pixels come from the camera
// library, newest frame first; its geometry, depth and options are emulated
// from the persisted emulation settings of its channel.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "CAcquireByTriggerImpl.h"
#include "CBitDepthImpl.h"
#include "CCameraInfoImpl.h"
#include "CCameraInstanceDefaultImpl.h"
#include "CColorScalingImpl.h"
#include "CColorWheelImpl.h"
#include "CDeviceSequenceImpl.h"
#include "CEnumParmImpl.h"
#include "CFrameIntegrationImpl.h"
#include "CHardDiskStreamImpl.h"
#include "CLiveThreadImpl.h"
#include "CLiveCaptureImpl.h"
#include "CRangedParmImpl.h"
#include "CReadOnlyParmImpl.h"
#include "CSequenceByTriggerImpl.h"
#include "CSequenceInfoImpl.h"
#include "CSequencePreviewImpl.h"
#include "CSwitchParmImpl.h"
#include "CFrameMemory.h"
#include "CFrameTimeStamp.h"
#include "CRoiInfo.h"
#include "CWinHandle.h"
#include "EmulationBase.h"

namespace Quilab {
namespace Camera {

// Shared by every instance's frame road: a grab is due while fewer frames
// were acquired than asked for. Snaps, sequences and live mode never run at
// once, but the host's threads and the live thread read them concurrently.
extern std::atomic<int> g_cFramesToAcquire;
extern std::atomic<int> g_cFramesAcquired;

class CCameraInstance : public CCameraInstanceDefaultImpl<CSnapSequenceImpl>,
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
                        public CColorWheelImpl,
                        public CColorScalingImpl,
                        public CCoolerModeImpl,
                        public CDefaultBaselineOffsetEnumImpl,
                        public CDefaultBlackLevelImpl,
                        public CDefaultGainByValueImpl,
                        public CDefaultIntensifierGainImpl,
                        public CDeviceSequenceImpl,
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
                        public CMultiplicationGainEnableImpl,
                        public CMultiplicationGainImpl,
                        public CMosaicChipTypeImpl,
                        public CPanelModeImpl,
                        public CPreAmplifierGainEnumImpl,
                        public CReadoutTimeImpl,
                        public CSequenceByTriggerImpl,
                        public CSequenceCameraStateEnumImpl,
                        public CSequenceCircularModeEnableImpl,
                        public CSequenceInfoImpl,
                        public CSequencePreviewImpl,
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
                        public CBitDepthImpl,
                        public IRoiInfoQuery {
public:
  // `module` keys the persisted settings: the plug-in's own module.
  CCameraInstance(VInput* pVInput, int camera, HINSTANCE module);
  ~CCameraInstance() override;

  // The frame ring: `frames` frames of the current snap size and `stamps`
  // time stamps. False when either allocation fails.
  [[nodiscard]] bool AllocateFrames(int frames, int stamps);
  // Fills ring frame (index mod ring size) from the camera; 0 without a ring
  // or when the camera delivered no frame into it.
  [[nodiscard]] int GrabFrame(int index, const CFrameTimeStamp* stamp);

  // The time a real camera would spend on a frame: exposure (with shutter
  // and clearing overheads) and readout, in milliseconds.
  unsigned long GetEmulatedExposure();
  double GetEmulatedReadout();
  // Moves the frame state of frame `index` along the emulated timeline:
  // 0 done, 1 exposing, 2 reading out. `live` overlaps exposure and readout.
  uint16_t UpdateFrameState(int index, bool live);
  int IsFocusModeAvailable() override { return m_Settings.m_FocusSupport; }
  [[nodiscard]] int OnLiveThreadStart() override;
  [[nodiscard]] int OnLiveThreadStop() override { return 1; }

  const ParmImplMapEntry* GetParmMap() override;

  // Camera parameters: when each is offered, its range or items and the
  // hooks that differ from their class.
  unsigned short Instance_CamParmType(unsigned long idParm, BOOL& handled) override;
  unsigned short Instance_CamParmAvailable(unsigned long idParm, BOOL& handled) override;

  WORD ExposureTime_Avail() override;
  void ExposureTime_GetRange(double& minimum, double& maximum, WORD& flags) override;
  double ExposureTime_Validate(double current, double requested) override;
  void ExposureTime_Set(double value) override;
  WORD BlackLevel_Avail() override;
  void BlackLevel_GetRange(double& minimum, double& maximum, WORD& flags) override;
  WORD Gain_Avail() override;
  void Gain_GetRange(double& minimum, double& maximum, WORD& flags) override;
  WORD IntensifierGain_Avail() override;
  void IntensifierGain_GetRange(double& minimum, double& maximum, WORD& flags) override;
  WORD MultiplicationGain_Avail() override;
  void MultiplicationGain_GetRange(double& minimum, double& maximum, WORD& flags) override;
  WORD HBin_Avail() override;
  void HBin_GetRange(short& minimum, short& maximum, WORD& flags) override;
  short HBin_Get() override;
  void HBin_Set(short value) override;
  WORD VBin_Avail() override;
  void VBin_GetRange(short& minimum, short& maximum, WORD& flags) override;
  short VBin_Get() override;
  void VBin_Set(short value) override;
  WORD Binning_Avail() override;
  void Binning_GetRange(short& minimum, short& maximum, WORD& flags) override;
  short Binning_Get() override;
  void Binning_Set(short value) override;
  WORD ClearCount_Avail() override;
  void ClearCount_GetRange(short& minimum, short& maximum, WORD& flags) override;
  void WavelengthIndex_GetRange(short& minimum, short& maximum, WORD& flags) override;
  WORD SequenceSkipFrames_Avail() override;
  void SequenceSkipFrames_GetRange(short& minimum, short& maximum, WORD& flags) override;

  WORD AsyncType_Avail() override { return Digital(); }
  short AsyncType_Get() override { return 3; }
  WORD ChannelUsage_Get() override { return GetFrameDepth(0) < 24 ? 1 : 6; }
  WORD MosaicChipType_Avail() override { return m_Settings.m_ColorType == 2 && GetFrameDepth(0) == 16; }
  short MosaicChipType_Get() override { return 1; }
  WORD DefaultBaselineOffsetEnum_Avail() override { return Digital() && m_Settings.m_BaselineOffsetDefault; }
  short DefaultBaselineOffsetEnum_Get() override { return 11; }
  WORD ImageResolutionFactor_Avail() override { return ImageResolutionEnum_Avail(); }
  double ImageResolutionFactor_Get() override;
  WORD ReadoutTime_Avail() override { return Digital() && m_Settings.m_ReadoutTime; }
  double ReadoutTime_Get() override;
  WORD Temperature_Avail() override { return Digital() && m_Settings.m_TemperatureMode != 0; }
  double Temperature_Get() override;
  WORD DefaultGainByValue_Avail() override { return Gain_Avail() && m_Settings.m_GainDefault; }
  double DefaultGainByValue_Get() override { return 0.0; }
  WORD DefaultBlackLevel_Avail() override { return BlackLevel_Avail() && m_Settings.m_BlackLevelDefault; }
  double DefaultBlackLevel_Get() override { return DefaultBlackLevel_Avail() ? 50.0 : 0.0; }
  WORD DefaultIntensifierGain_Avail() override {
    return IntensifierGain_Avail() && m_Settings.m_IntensifierGainDefault;
  }
  double DefaultIntensifierGain_Get() override { return 0.0; }

  WORD PanelMode_Avail() override { return Digital() && m_Settings.m_PanelMode; }
  WORD CoolerMode_Avail() override { return Digital() && m_Settings.m_CoolerMode; }
  WORD MultiplicationGainEnable_Avail() override { return Digital() && m_Settings.m_EMGainEnable; }
  void MultiplicationGainEnable_Set(WORD on) override;
  WORD BlackoutModeEnable_Avail() override { return Digital() && m_Settings.m_BlackoutMode; }
  WORD BaselineClampEnable_Avail() override { return Digital() && m_Settings.m_BaselineClamp; }

  // The emulated camera has no trigger input: the class hooks go to the
  // instance's own trigger operations.
  WORD SetSnapTriggerType(int type) override;
  int SetSequenceTriggerMode(int mode) override;
  using ICameraInstance::SetSnapTriggerType;
  WORD AcquireByTriggerMode_Avail() override { return m_Settings.m_TriggerMode == 2; }
  short AcquireByTriggerMode_GetCount() override { return 3; }
  void AcquireByTriggerMode_GetText(short iItem, char* pszBuf, short cbBuf) override;
  short AcquireByTriggerMode_Get() override;
  void AcquireByTriggerMode_Set(short iItem) override;
  WORD TransferSpeed_Avail() override { return Digital() && m_Settings.m_TransferSpeed; }
  WORD LightMode_Avail() override { return Digital() && m_Settings.m_LightMode; }
  WORD BncOutput_Avail() override { return Streaming() && m_Settings.m_BncOutput; }
  WORD ShutterEnable_Avail() override { return Digital() && m_Settings.m_Shutter; }
  WORD BaselineOffsetEnum_Avail() override { return Digital() && m_Settings.m_BaselineOffset; }
  short TransferSpeed_GetCount() override;
  void TransferSpeed_GetText(short iItem, char* pszBuf, short cbBuf) override;
  void TransferSpeed_Set(short iItem) override;
  short LightMode_GetCount() override;
  void LightMode_GetText(short iItem, char* pszBuf, short cbBuf) override;
  short GainEnum_GetCount() override;
  void GainEnum_GetText(short iItem, char* pszBuf, short cbBuf) override;
  short ClearMode_GetCount() override;
  void ClearMode_GetText(short iItem, char* pszBuf, short cbBuf) override;
  short CameraStateEnum_GetCount() override;
  void CameraStateEnum_GetText(short iItem, char* pszBuf, short cbBuf) override;
  short SequenceCameraStateEnum_GetCount() override;
  void SequenceCameraStateEnum_GetText(short iItem, char* pszBuf, short cbBuf) override;
  WORD BitDepthEnum_Avail() override;
  short BitDepthEnum_GetCount() override;
  void BitDepthEnum_GetText(short iItem, char* pszBuf, short cbBuf) override;
  short BitDepthEnum_Get() override;
  void BitDepthEnum_Set(short iItem) override;
  short BncOutput_GetCount() override;
  void BncOutput_GetText(short iItem, char* pszBuf, short cbBuf) override;
  short ShutterEnable_GetCount() override;
  void ShutterEnable_GetText(short iItem, char* pszBuf, short cbBuf) override;
  short ShtrOpenMode_GetCount() override;
  void ShtrOpenMode_GetText(short iItem, char* pszBuf, short cbBuf) override;
  short LiveByTriggerMode_GetCount() override;
  void LiveByTriggerMode_GetText(short iItem, char* pszBuf, short cbBuf) override;
  short VerticalShiftSpeedEnum_GetCount() override;
  void VerticalShiftSpeedEnum_GetText(short iItem, char* pszBuf, short cbBuf) override;
  short VerticalClockVoltageEnum_GetCount() override;
  void VerticalClockVoltageEnum_GetText(short iItem, char* pszBuf, short cbBuf) override;
  short PreAmplifierGainEnum_GetCount() override;
  void PreAmplifierGainEnum_GetText(short iItem, char* pszBuf, short cbBuf) override;
  short BaselineOffsetEnum_GetCount() override;
  void BaselineOffsetEnum_GetText(short iItem, char* pszBuf, short cbBuf) override;
  WORD ImageResolutionEnum_Avail() override;
  short ImageResolutionEnum_GetCount() override;
  void ImageResolutionEnum_GetText(short iItem, char* pszBuf, short cbBuf) override;
  void ImageResolutionEnum_Set(short iItem) override;

  WORD ColorScaling_Avail() override;
  void ColorScaling_GetRange(WORD& minimum, WORD& maximum) override;
  WORD ColorScaling_GetLow1() override { return Scaled(m_wLow1); }
  WORD ColorScaling_GetHigh1() override { return Scaled(m_wHigh1); }
  WORD ColorScaling_GetLow2() override { return Scaled(m_wLow2); }
  WORD ColorScaling_GetHigh2() override { return Scaled(m_wHigh2); }
  WORD ColorScaling_GetLow3() override { return Scaled(m_wLow3); }
  WORD ColorScaling_GetHigh3() override { return Scaled(m_wHigh3); }
  void ColorScaling_SetLow1(WORD w) override { m_wLow1 = Stored(w); }
  void ColorScaling_SetHigh1(WORD w) override { m_wHigh1 = Stored(w); }
  void ColorScaling_SetLow2(WORD w) override { m_wLow2 = Stored(w); }
  void ColorScaling_SetHigh2(WORD w) override { m_wHigh2 = Stored(w); }
  void ColorScaling_SetLow3(WORD w) override { m_wLow3 = Stored(w); }
  void ColorScaling_SetHigh3(WORD w) override { m_wHigh3 = Stored(w); }
  WORD StoredHigh1() const { return m_wHigh1; }

  WORD ColorWheel_Avail() override { return Wheel(); }
  void ColorWheel_GetRange(double& minimum, double& maximum, WORD& flags) override;
  WORD IsDeviceSequenceAvailable() override { return Streaming() && m_Settings.m_DeviceStreaming; }
  WORD SequenceInfo_Avail() override { return Streaming(); }
  WORD SequenceInfo_GetWidth() override { return Streaming() ? GetFrameWidth(0) : 0; }
  WORD SequenceInfo_GetHeight() override { return Streaming() ? GetFrameHeight(0) : 0; }
  uint64_t SequenceInfo_GetBytes(long frames) override;
  WORD SequenceCircularModeEnable_Avail() override { return Streaming() && m_Settings.m_CircModeStreaming; }
  WORD IsSequencePreviewAvailable() override { return m_Settings.m_StreamPreview; }

  // Live capture keeps the newest live frames for a capture around a
  // trigger; the emulated camera's continuous capture pauses meanwhile.
  BOOL IsLiveCaptureAvailable() override;
  BOOL CanStartCapture() override;
  void OnCaptureComplete() override;
  void OnCaptureReset() override;

  BOOL IsStreamToDiskAvailable() override { return m_Settings.m_Stream == 2; }
  uint64_t GetStreamBufferBytes(int32_t frames) override;
  WORD GetStreamFrameWidth(long idFrame) override { return GetFrameWidth(idFrame); }
  WORD GetStreamFrameHeight(long idFrame) override { return GetFrameHeight(idFrame); }
  WORD GetStreamFrameDepth(long idFrame) override { return GetFrameDepth(idFrame); }

  // Ring frames a sequence of `frames` needs: one without streaming, a
  // short ring while the frames go to disk or the ring is circular.
  int GetSequenceFrameCount(long frames);

  void CameraInfo_Show() override;
  WORD FrameIntegration_Avail() override { return !Digital() && m_Settings.m_Integration; }
  void FrameIntegration_GetRange(WORD& minimum, WORD& maximum) override;

  unsigned short ResetColorScaling() override {
    ColorScaling_Reset();
    return 0;
  }
  void AuxiliaryNotify() override {}
  unsigned short IsDualViewCompatible(ICameraInstance* other) override;
  int GetDualCamMode() override { return keDualCamTimed; }
  const char* GetInstanceName() override { return m_szInstanceName; }
  const char* GetInstanceSizeText() override { return m_szSizeText; }
  short GetChannelCount() override { return 1; }
  void SetChannel(short channel) override;
  short GetChannel() override { return 1; }
  unsigned short GetChannelType(short channel) override;
  const char* GetChannelName(short channel) override;
  unsigned long LiveThreadProc(FOCUS_THREAD_DATA& data) override;
  void SetSnapTriggerType(TriggerType type) override;
  void SetSequenceTriggerType(TriggerType type) override;
  unsigned short GetMaxFrameWidth() override { return static_cast<unsigned short>(m_RoiInfo.m_cxChip); }
  unsigned short GetMaxFrameHeight() override { return static_cast<unsigned short>(m_RoiInfo.m_cyChip); }
  unsigned short GetFrameWidth(long) override { return m_RoiInfo.GetFrameWidth(); }
  unsigned short GetFrameHeight(long) override { return m_RoiInfo.GetFrameHeight(); }
  unsigned short GetFrameDepth(long idFrame) override;
  unsigned short GetFrameBitDepth(long idFrame) override;
  void GetFrameTime(long idFrame, unsigned long& date, unsigned long& milliseconds) override;
  unsigned short FrameAvailable(long idFrame) override { return FrameBuffer(idFrame) != nullptr; }
  unsigned short Snap(long idFrame) override;
  unsigned short SetupSequence(long frames) override;
  unsigned short StartSequence() override;
  unsigned short SequenceStatus(long& framesAcquired) override;
  unsigned short HaltSequence() override;
  unsigned short EndSequence() override;
  unsigned short AsyncSnapStart(long idFrame) override;
  unsigned short AsyncSnapStatus(long idFrame) override;
  unsigned short AsyncSnapHalt() override;
  void ReadRow(long idFrame, short x, short y, unsigned short count, unsigned short depth,
               unsigned char* buffer) override;
  void EnableROI(unsigned short enable) override;
  unsigned short GetROIState() override { return m_bRoiEnabled; }
  void SetROI(short x, short y, unsigned short cx, unsigned short cy) override;
  void GetROI(short& x, short& y, unsigned short& cx, unsigned short& cy) override;
  using CCameraInstanceDefaultImpl<CSnapSequenceImpl>::SetROI;
  using CCameraInstanceDefaultImpl<CSnapSequenceImpl>::GetROI;
  const char* GetInfoText() override;
  unsigned short OptionAvailable(unsigned short idOption) override;
  unsigned long ExecuteOption(unsigned short idOption, unsigned long long a, unsigned long long b,
                              unsigned long long c, unsigned long long d) override;

  unsigned long GetSnapFrameSize() override;
  void* GetSnapFrameData() override { return m_bSnapHeld ? m_SnapFrame.GetFrame(0) : m_FrameMemory.GetFrame(0); }

  short GetMaxHorizontalBinning() override { return 8; }
  short GetMaxVerticalBinning() override { return 8; }
  unsigned short IsBinningSupported(unsigned short h, unsigned short v) override;

  // Frame number to frame bytes: -2 the live frame, -3 the newest sequence
  // frame, else a stored snap-sequence frame or a ring frame. Null when none.
  unsigned char* FrameBuffer(long idFrame);

  const CEmulationSettings& Settings() const { return m_Settings; }
  const CEmulationSource& Source() const { return m_Source; }
  int RingFrames() const { return m_FrameMemory.m_cFrames; }
  int StampCount() const { return static_cast<int>(m_FrameTimes.GetFrameCount()); }

  VInput* fVInput;

protected:
  bool Digital() const { return m_Settings.m_CameraType == 0; }
  bool Streaming() const { return m_Settings.m_Stream != 0; }
  // Colour-wheel emulation: colour frames taken one filter position at a time.
  bool Wheel() {
    const int depth = GetFrameDepth(0);
    return m_Settings.m_ColorType == 1 && (depth == 24 || depth == 48);
  }
  // The preview image of a sequence goes back to the host.
  void ReleaseSequencePreview();
  // The driver object's live thread, when it has one.
  CLiveThreadImpl* LiveThread() const;
  // From the start of live mode until its thread has ended.
  bool LiveRunning() const;
  // The emulated side of a grab: the next sample plane and a new seed.
  void StepEmulation();
  // One shot of the camera converted into `frame`; the caller holds the
  // critical section, which the library's one conversion buffer needs.
  // False when the frame did not receive the shot's picture.
  [[nodiscard]] bool Shoot(unsigned char* frame, int cx, int cy, int depth);
  // The emulated timeline of a frame stamped at `stamp` (milliseconds of
  // the day): 0 done, 1 exposing, 2 reading out.
  uint16_t EmulatedState(unsigned long stamp, bool live);
  // Colour scaling from the sample image's own display range (option 201).
  void AutoScaleColors();
  // Reads the sample-file plane of the current wavelength set and
  // wavelength into the emulation image; a file the host cannot read turns
  // the channel into its wedge.
  void LoadEmulationImage();
  void DeviceSteps(void (*step)());
  // Factor of the chosen image resolution; 1 when it is not offered.
  double ResolutionFactor();
  void SetChipSizeFromSource();
  // Colour-scaling bounds are kept on a 0..65535 scale whatever the depth.
  WORD ColorScalingMaximum();
  WORD Scaled(WORD stored) { return static_cast<WORD>(static_cast<unsigned>(stored) * ColorScalingMaximum() / 65535.0 + 0.5); }
  WORD Stored(WORD value) {
    const unsigned maximum = ColorScalingMaximum();
    return static_cast<WORD>(maximum == 0 ? 0 : static_cast<unsigned>(value) * 65535u / maximum);
  }

  double m_dTemperature = 20.0;

  CEmulationSettings m_Settings;
  CEmulationSource m_Source;
  int m_nCamera;
  HINSTANCE m_hModule;
  char m_szInstanceName[50] = {};
  char m_szSizeText[50] = {};
  CFrameMemory m_FrameMemory;
  CFrameTime m_FrameTimes;
  CRoiInfo m_RoiInfo;
  unsigned short m_bRoiEnabled = 0;
  unsigned short m_bRoiChanged = 0;
  int m_iBitDepthIndex = 1;
  void* m_pImageFile = nullptr;
  int m_iWavelengthSet = 0;
  int m_iWavelength = 0;
  int m_iLastLiveFrame = -1;
  int m_iLastSequenceFrame = -1;
  std::atomic<uint16_t> m_nFrameState{0};
  std::atomic<uint16_t> m_nPrevFrameState{0};
  void* m_pimSequence = nullptr;
  CCriticalSection m_CritSect;

  // Geometry of the ring frames as allocated: a later ROI change must not
  // make a read walk past them.
  int m_cxRing = 0, m_cyRing = 0, m_nRingDepth = 0;

  // The last snap, held apart from the ring so that live mode neither
  // overwrites it nor loses its own frames to it; frame numbers from 0 read
  // it until a sequence is set up. A snap taken during live mode times
  // itself from its own stamp.
  CFrameMemory m_SnapFrame;
  CFrameTimeStamp m_SnapStamp;
  int m_cxSnap = 0, m_cySnap = 0, m_nSnapDepth = 0;
  bool m_bSnapHeld = false;
  bool m_bSnapDone = false;
  bool m_bSnapOnOwnClock = false;

private:
  char m_szInfoText[2048] = {};
};

} // namespace Camera
} // namespace Quilab
