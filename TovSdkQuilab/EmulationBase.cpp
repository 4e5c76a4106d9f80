/*
 * Moves the emulation settings and a channel's image source between memory and the host's
 * persistence services, and works out which plane of a sample file to show. Each setting object
 * reads and writes itself under its own key, while CEmulationSettings chooses the sections, the
 * order and the limits. Loading generally starts from the value already held, so what an object
 * contained beforehand matters when the host has no answer. A full save writes the values as they
 * stand; range checks happen on loading.
 */
#include "EmulationBase.h"

#include <cstdio>
#include <cstring>

#include "VIAssert.h"
#include "VIPersist.h"

namespace Quilab {
namespace Camera {

// Passes the current value in and takes the result only if the read succeeds. Any non-zero number
// counts as true. The key is tested as well as asserted, because a setting may be built with a
// null key, as m_SkipFrames is.
void CEmulationBoolInfo::Load(HINSTANCE module, const char* section) {
  VI_ASSERT(m_strIniKey != NULL);
  long value = m_bValue;
  if (m_strIniKey != nullptr && PersistReadLongOrKeep(module, section, m_strIniKey, value))
    m_bValue = value != 0;
}

void CEmulationBoolInfo::Save(HINSTANCE module, const char* section) const {
  VI_ASSERT(m_strIniKey != NULL);
  if (m_strIniKey != nullptr)
    VInput::Callback_PersistWriteLong(module, section, m_strIniKey, m_bValue ? 1 : 0);
}

// Accepts whatever number was stored. Bringing it into range is a separate step, which the caller
// takes with Limit.
void CEmulationEnumInfo::Load(HINSTANCE module, const char* section) {
  VI_ASSERT(m_strIniKey != NULL);
  long value = m_nValue;
  if (m_strIniKey != nullptr && PersistReadLongOrKeep(module, section, m_strIniKey, value))
    m_nValue = value;
  VI_ASSERT(m_nValue >= 0);
}

void CEmulationEnumInfo::Save(HINSTANCE module, const char* section) const {
  VI_ASSERT(m_strIniKey != NULL);
  if (m_strIniKey != nullptr)
    VInput::Callback_PersistWriteLong(module, section, m_strIniKey, m_nValue);
}

// With limits 0 and 2, a stored 5 becomes 2 and -1 becomes 0.
void CEmulationEnumInfo::Limit(int32_t low, int32_t high) {
  if (m_nValue < low)
    m_nValue = low;
  else if (m_nValue > high)
    m_nValue = high;
}

void CEmulationEnumInfo::Set(int32_t nValue) {
  VI_ASSERT(nValue >= 0);
  m_nValue = nValue;
}

void CEmulationIntInfo::Load(HINSTANCE module, const char* section) {
  VI_ASSERT(m_strIniKey != NULL);
  long value = m_nValue;
  if (m_strIniKey != nullptr && PersistReadLongOrKeep(module, section, m_strIniKey, value))
    m_nValue = value;
}

void CEmulationIntInfo::Save(HINSTANCE module, const char* section) const {
  VI_ASSERT(m_strIniKey != NULL);
  if (m_strIniKey != nullptr)
    VInput::Callback_PersistWriteLong(module, section, m_strIniKey, m_nValue);
}

namespace {

// Camera 0 gets the plain name and any other camera the same name with a 2, so "Source" becomes
// "Source2". Taking the array by reference keeps its size known to sizeof.
void SectionName(char (&out)[16], const char* base, int camera) {
  if (camera == 0)
    std::snprintf(out, sizeof out, "%s", base);
  else
    std::snprintf(out, sizeof out, "%s2", base);
}

long Clamp(long value, long low, long high) { return value < low ? low : value > high ? high : value; }

// A setting the host does not answer keeps its current value.
template <class T> void ReadInto(HINSTANCE module, const char* section, const char* key, T& field) {
  long value = field;
  if (PersistReadLongOrKeep(module, section, key, value))
    field = static_cast<T>(value);
}

} // namespace

long SamplePlane(int& set, int w, int sets, long planes) {
  // With 3 planes per set, wavelength 2 of set 2 is plane 2 * 3 + 2 - 1 = 7. In a file of 10
  // planes, set 3 would give plane 10, which is past the end, so `set` returns to 0 and the plane
  // becomes 1.
  long plane = w != 0 ? static_cast<long>(set) * sets + w - 1 : set;
  if (plane >= planes || plane < 0) {
    set = 0;
    plane = w != 0 ? w - 1 : 0;
    // Even the first set may lack this wavelength: wavelength 3 in a file of 2 planes falls back
    // to plane 0. An empty file also gives 0.
    if (plane >= planes)
      plane = 0;
  }
  return plane;
}

std::vector<CEmulationBaseInfo*> CEmulationSettings::Middle() const {
  // The const_cast lets the const Save and the non-const Load share one list. The pointers refer
  // to members of this object, so the list must not outlive it. A switch added here is both loaded
  // and saved.
  auto* self = const_cast<CEmulationSettings*>(this);
  return {&self->m_BaselineClamp, &self->m_BaselineOffset, &self->m_BaselineOffsetDefault, &self->m_Binning,
          &self->m_BitDepth, &self->m_BlackLevel, &self->m_BlackLevelDefault, &self->m_BlackoutMode,
          &self->m_BncOutput, &self->m_CameraState, &self->m_ClearCount, &self->m_ClearMode, &self->m_CoolerMode,
          &self->m_ExposureResMode, &self->m_Gain, &self->m_GainDefault, &self->m_GainEnum, &self->m_GetInfo,
          &self->m_ImageResolution, &self->m_IntensifierGain, &self->m_IntensifierGainDefault, &self->m_LightMode,
          &self->m_LiveByTriggerMode, &self->m_LiveCapture, &self->m_EMGainEnable, &self->m_EMGain,
          &self->m_PanelMode, &self->m_PreAmplifierGain, &self->m_ReadoutTime, &self->m_RoiSelection,
          &self->m_HVBinning, &self->m_ShutterOpenMode, &self->m_Shutter, &self->m_StreamCameraState,
          &self->m_StreamPreview, &self->m_StreamSkipFrames, &self->m_TemperatureMode, &self->m_TransferSpeed,
          &self->m_VerticalClockVoltage, &self->m_VerticalShiftSpeed};
}

// Reads the source first, then the settings in the shared "CAMERA" section. Settings with a
// limited range are limited right after their own read, so later code finds them within it.
void CEmulationSettings::Load(HINSTANCE module, int camera, CEmulationSource& source, bool bShort) {
  char sourceSection[16], bufferSection[16];
  SectionName(sourceSection, "Source", camera);
  SectionName(bufferSection, "BUFFER", camera);
  const char* const camSection = "CAMERA";

  ReadInto(module, sourceSection, "TYPE", source.m_nSourceType);
  // The sample file's default is none, whatever the source held before.
  char file[sizeof source.m_szSampleFile] = {};
  PersistReadStringOrKeep(module, sourceSection, "IMAGE", file, sizeof file);
  std::memcpy(source.m_szSampleFile, file, sizeof file);
  // The type and the file are already in place here; geometry, depths and camera settings keep
  // their values.
  if (bShort)
    return;

  ReadInto(module, sourceSection, "Depth", source.m_nSampleBitDepth);
  // Clamped as a long before narrowing to 16 bits: a stored 65536 becomes 10, whereas narrowing
  // first would turn it into 0.
  long sets = source.m_nWavelengthSets;
  PersistReadLongOrKeep(module, sourceSection, "Wavelength Sets", sets);
  source.m_nWavelengthSets = static_cast<uint16_t>(Clamp(sets, 1, 10));

  ReadInto(module, bufferSection, "WIDTH", source.m_nWedgeWidth);
  ReadInto(module, bufferSection, "HEIGHT", source.m_nWedgeHeight);
  ReadInto(module, bufferSection, "DEPTH", source.m_nWedgeDepth);

  PersistReadStringOrKeep(module, camSection, "CameraToEmulate", m_szCameraToEmulate, sizeof m_szCameraToEmulate);

  m_Exposure.Load(module, camSection);
  m_Integration.Load(module, camSection);
  m_FocusSupport.Load(module, camSection);
  m_CircModeStreaming.Load(module, camSection);
  m_DeviceStreaming.Load(module, camSection);
  m_Stream.Load(module, camSection);
  m_Stream.Limit(0, 2);
  // Both load with a fixed default rather than the current value: a host that
  // never saw the driver gets millisecond exposures from an analog camera.
  m_ExposureResMode.m_nValue = 0;
  m_ExposureResMode.Load(module, camSection);
  m_ExposureResMode.Limit(0, 1);
  m_CameraType.m_nValue = 1;
  m_CameraType.Load(module, camSection);
  m_CameraType.Limit(0, 1);
  m_ColorType.m_nValue = 0;
  m_ColorType.Load(module, camSection);
  m_ColorType.Limit(0, 2);
  m_TriggerMode.Load(module, camSection);
  m_StreamTriggerMode.Load(module, camSection);
  // The two skipped settings have limits of their own. Loading m_ExposureResMode again here would
  // bring back a stored value that Limit has already corrected.
  for (CEmulationBaseInfo* info : Middle())
    if (info != &m_ExposureResMode && info != &m_TemperatureMode)
      info->Load(module, camSection);
  m_TemperatureMode.Load(module, camSection);
  m_TemperatureMode.Limit(0, 2);
}

// Mirrors the sections and keys of Load. A full save writes "CAMERA" whichever camera is given, so
// the object should have been loaded first; otherwise its built-in defaults replace the shared
// settings.
void CEmulationSettings::Save(HINSTANCE module, int camera, const CEmulationSource& source, bool bShort) const {
  char sourceSection[16], bufferSection[16];
  SectionName(sourceSection, "Source", camera);
  SectionName(bufferSection, "BUFFER", camera);
  const char* const camSection = "CAMERA";

  VInput::Callback_PersistWriteLong(module, sourceSection, "TYPE", source.m_nSourceType);
  VInput::Callback_PersistWriteString(module, sourceSection, "IMAGE", source.m_szSampleFile);
  if (bShort)
    return;
  VInput::Callback_PersistWriteLong(module, sourceSection, "Depth", source.m_nSampleBitDepth);
  VInput::Callback_PersistWriteLong(module, sourceSection, "Wavelength Sets", source.m_nWavelengthSets);
  VInput::Callback_PersistWriteLong(module, bufferSection, "WIDTH", source.m_nWedgeWidth);
  VInput::Callback_PersistWriteLong(module, bufferSection, "HEIGHT", source.m_nWedgeHeight);
  VInput::Callback_PersistWriteLong(module, bufferSection, "DEPTH", source.m_nWedgeDepth);

  m_Exposure.Save(module, camSection);
  m_Integration.Save(module, camSection);
  m_FocusSupport.Save(module, camSection);
  m_CircModeStreaming.Save(module, camSection);
  m_DeviceStreaming.Save(module, camSection);
  m_Stream.Save(module, camSection);
  VInput::Callback_PersistWriteString(module, camSection, "CameraToEmulate", m_szCameraToEmulate);
  m_CameraType.Save(module, camSection);
  m_ColorType.Save(module, camSection);
  m_TriggerMode.Save(module, camSection);
  m_StreamTriggerMode.Save(module, camSection);
  // Unlike Load, this takes the list whole: m_ExposureResMode and m_TemperatureMode need no
  // special treatment when written.
  for (const CEmulationBaseInfo* info : Middle())
    info->Save(module, camSection);
}

} // namespace Camera
} // namespace Quilab
