// The driver's persisted emulation settings: what kind of camera it plays,
// which optional camera features it offers, and per channel the image
// source that sets frame geometry and depth. Everything is kept through the
// host's persistence services under the plug-in's module handle.
#pragma once

#include <cstdint>
#include <vector>

#include "VInput.h"

namespace Quilab {
namespace Camera {

// One persisted setting under its key.
class CEmulationBaseInfo {
public:
  explicit CEmulationBaseInfo(const char* key) : m_strIniKey(key) {}
  virtual ~CEmulationBaseInfo() = default;
  virtual void Load(HINSTANCE module, const char* section) = 0;
  virtual void Save(HINSTANCE module, const char* section) const = 0;

  const char* m_strIniKey;
};

class CEmulationBoolInfo : public CEmulationBaseInfo {
public:
  CEmulationBoolInfo(const char* key, bool value) : CEmulationBaseInfo(key), m_bValue(value) {}
  void Load(HINSTANCE module, const char* section) override;
  void Save(HINSTANCE module, const char* section) const override;
  operator bool() const { return m_bValue; }
  CEmulationBoolInfo& operator=(bool value) {
    m_bValue = value;
    return *this;
  }

  uint8_t m_bValue;
};

class CEmulationEnumInfo : public CEmulationBaseInfo {
public:
  CEmulationEnumInfo(const char* key, int32_t value) : CEmulationBaseInfo(key), m_nValue(value) {}
  void Load(HINSTANCE module, const char* section) override;
  void Save(HINSTANCE module, const char* section) const override;
  // Brings a loaded value into [low, high].
  void Limit(int32_t low, int32_t high);
  void Set(int32_t nValue);
  operator int32_t() const { return m_nValue; }

  int32_t m_nValue;
};

class CEmulationIntInfo : public CEmulationBaseInfo {
public:
  CEmulationIntInfo(const char* key, int32_t value) : CEmulationBaseInfo(key), m_nValue(value) {}
  void Load(HINSTANCE module, const char* section) override;
  void Save(HINSTANCE module, const char* section) const override;
  operator int32_t() const { return m_nValue; }

  int32_t m_nValue;
};

// Wedge depths a channel can emulate.
inline constexpr int kcWedgeDepths = 11;
inline constexpr uint16_t kWedgeDepths[kcWedgeDepths] = {1, 8, 10, 12, 14, 16, 24, 30, 36, 42, 48};
inline int GetWedgeDepthCount() { return kcWedgeDepths; }
// Significant bits a 16-bit sample image may carry.
inline constexpr uint16_t kSampleBitDepths[] = {10, 12, 14, 16};

// The image source of one channel.
struct CEmulationSource {
  uint16_t m_nSourceType = 0; // 0 wedge, 1 sample file
  uint16_t m_nWedgeDepth = 8;
  int32_t m_nWedgeWidth = 512;
  int32_t m_nWedgeHeight = 480;
  char m_szSampleFile[260] = {};
  uint16_t m_nSampleBitDepth = 12;
  uint16_t m_nWavelengthSets = 1; // planes per set, 1 to 10
};

// The sample-file plane for wavelength `w` of set `set` (sets of `sets`
// planes; w 0 means one plane per set). A set past the file's planes starts
// again at set 0, which `set` then holds.
long SamplePlane(int& set, int w, int sets, long planes);

class CEmulationSettings {
public:
  CEmulationSettings() = default;
  CEmulationSettings(const CEmulationSettings&) = delete;
  CEmulationSettings& operator=(const CEmulationSettings&) = delete;

  // With `bShort` only the source type and the sample file are read or
  // written. Camera 0 uses "Source" and "BUFFER", any other camera the same
  // names with a 2; "CAMERA" is shared.
  void Load(HINSTANCE module, int camera, CEmulationSource& source, bool bShort);
  void Save(HINSTANCE module, int camera, const CEmulationSource& source, bool bShort) const;

  char m_szCameraToEmulate[100] = {};

  CEmulationEnumInfo m_CameraType{"CameraType", 0}; // 0 digital, 1 analog
  CEmulationEnumInfo m_ColorType{"ColorType", 0};   // 0 monochrome, 1 wheel, 2 mosaic
  CEmulationEnumInfo m_TriggerMode{"TriggerMode", 0};
  CEmulationEnumInfo m_StreamTriggerMode{"StreamTriggerMode", 0};
  CEmulationBoolInfo m_Integration{"INTEGRATION", false};
  CEmulationBoolInfo m_BaselineClamp{"BaselineClamp", false};
  CEmulationBoolInfo m_BaselineOffset{"BaselineOffset", false};
  CEmulationBoolInfo m_BaselineOffsetDefault{"BaselineOffsetDefault", false};
  CEmulationBoolInfo m_Binning{"Binning", true};
  CEmulationBoolInfo m_BitDepth{"BitDepth", false};
  CEmulationBoolInfo m_BlackLevel{"BlackLevel", false};
  CEmulationBoolInfo m_BlackLevelDefault{"BlackLevelDefault", false};
  CEmulationBoolInfo m_BlackoutMode{"BlackoutMode", false};
  CEmulationBoolInfo m_BncOutput{"BncOutput", false};
  CEmulationBoolInfo m_CameraState{"CameraState", false};
  CEmulationBoolInfo m_ClearCount{"ClearCount", false};
  CEmulationBoolInfo m_ClearMode{"ClearMode", false};
  CEmulationBoolInfo m_CoolerMode{"CoolerMode", false};
  CEmulationEnumInfo m_ExposureResMode{"ExposureResMode", 0}; // 0 ms, 1 µs
  CEmulationBoolInfo m_Gain{"Gain", true};
  CEmulationBoolInfo m_GainDefault{"GainDefault", true};
  CEmulationBoolInfo m_GainEnum{"GainEnum", false};
  CEmulationBoolInfo m_GetInfo{"GetInfo", true};
  CEmulationBoolInfo m_ImageResolution{"ImageResolution", true};
  CEmulationBoolInfo m_IntensifierGain{"IntensifierGain", false};
  CEmulationBoolInfo m_IntensifierGainDefault{"IntensifierGainDefault", false};
  CEmulationBoolInfo m_LightMode{"LightMode", false};
  CEmulationBoolInfo m_LiveByTriggerMode{"LiveByTriggerMode", false};
  CEmulationBoolInfo m_LiveCapture{"LiveCapture", false};
  CEmulationBoolInfo m_EMGainEnable{"EMGainEnable", false};
  CEmulationBoolInfo m_EMGain{"EMGain", false};
  CEmulationBoolInfo m_PanelMode{"PanelMode", false};
  CEmulationBoolInfo m_PreAmplifierGain{"PreAmplifierGain", false};
  CEmulationBoolInfo m_ReadoutTime{"ReadoutTime", true};
  CEmulationBoolInfo m_RoiSelection{"RoiSelection", true};
  CEmulationBoolInfo m_HVBinning{"HVBinning", true};
  CEmulationBoolInfo m_ShutterOpenMode{"ShutterOpenMode", false};
  CEmulationBoolInfo m_Shutter{"Shutter", true};
  CEmulationBoolInfo m_StreamCameraState{"StreamCameraState", false};
  CEmulationBoolInfo m_StreamPreview{"StreamPreview", true};
  CEmulationBoolInfo m_StreamSkipFrames{"StreamSkipFrames", false};
  CEmulationEnumInfo m_TemperatureMode{"TemperatureMode", 1}; // 0 offers no temperature
  CEmulationBoolInfo m_TransferSpeed{"TransferSpeed", true};
  CEmulationBoolInfo m_VerticalClockVoltage{"VerticalClockVoltage", false};
  CEmulationBoolInfo m_VerticalShiftSpeed{"VerticalShiftSpeed", false};
  CEmulationEnumInfo m_Stream{"STREAM", 0}; // 0 none, 1 RAM, 2 RAM and hard disk
  CEmulationIntInfo m_SkipFrames{nullptr, 0}; // the initial frames to skip; never persisted
  CEmulationBoolInfo m_Exposure{"EXPOSURE", true};
  CEmulationBoolInfo m_FocusSupport{"Focus Support", true};
  CEmulationBoolInfo m_CircModeStreaming{"CircModeStreaming", true};
  CEmulationBoolInfo m_DeviceStreaming{"DeviceStreaming", true};

private:
  // The switches from "BaselineClamp" to "VerticalShiftSpeed" with
  // "TemperatureMode" in its place, in the order they are persisted.
  std::vector<CEmulationBaseInfo*> Middle() const;
};

} // namespace Camera
} // namespace Quilab
