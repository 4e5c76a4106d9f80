#include "CCameraInstance.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "CLiveThreadImpl.h"
#include "CameraLibrary.h"
#include "VIAssert.h"

namespace Quilab {
namespace Camera {

std::atomic<int> g_cFramesToAcquire{1};
std::atomic<int> g_cFramesAcquired{0};

namespace {

int Stride(int width, int depth) { return (width * depth + 31) / 32 * 4; }

// The host names the image of a loaded plane so that it can tell it from the
// user's images.
const char kPlaneImageName[] = "0xed81e771-0xd8d0-0x493c-0xa9-0x6a-0x27-0xc9-0xec-0x67-0xfa-0xca";

// The file name without folder and extension.
void FileTitle(const char* path, char* title, size_t size) {
  const char* name = path;
  for (const char* p = path; *p != '\0'; ++p)
    if (*p == '\\' || *p == '/' || *p == ':')
      name = p + 1;
  const char* dot = std::strrchr(name, '.');
  const size_t length = dot != nullptr ? static_cast<size_t>(dot - name) : std::strlen(name);
  std::snprintf(title, size, "%.*s", static_cast<int>(length), name);
}

} // namespace

CCameraInstance::CCameraInstance(VInput* pVInput, int camera, HINSTANCE module)
    : fVInput(pVInput), m_nCamera(camera), m_hModule(module) {
  VI_ASSERT(pVInput != nullptr);
  m_Settings.Load(m_hModule, m_nCamera, m_Source, false);

  m_RoiInfo.m_pRoiInfoQuery = this;

  m_iBitDepthIndex = 1;
  for (int i = 0; i < kcWedgeDepths; ++i)
    if (kWedgeDepths[i] == m_Source.m_nWedgeDepth) {
      m_iBitDepthIndex = 1 + i;
      break;
    }

  m_dExposureTime = 100.0;
  m_dBlackLevel = 50.0;
  m_nClearCount = 1;
  m_nSequenceSkipFrames = static_cast<short>(int32_t(m_Settings.m_SkipFrames));
  m_iTransferSpeed = 3;
  m_iBitDepthEnum = static_cast<short>(m_iBitDepthIndex);
  m_iBaselineOffsetEnum = Digital() && m_Settings.m_BaselineOffsetDefault ? 11 : 1;
  m_bMultiplicationGainEnable = 1;
  m_bBaselineClampEnable = 1;
  m_wAcquireByTriggerAvail = m_Settings.m_TriggerMode == 1;
  m_iAcquireByTrigger = 0;
  m_bSequenceByTriggerAvailable = m_Settings.m_StreamTriggerMode == 1 || m_Settings.m_StreamTriggerMode == 2;
  m_bSequenceByFirstTriggerAvailable = m_Settings.m_StreamTriggerMode == 2;

  m_Settings.Load(m_hModule, m_nCamera, m_Source, true);
  if (m_Source.m_nSourceType == 1)
    LoadEmulationImage();

  SetChipSizeFromSource();

  if (m_pImageFile != nullptr)
    FileTitle(m_Source.m_szSampleFile, m_szInstanceName, sizeof m_szInstanceName);
  else
    std::snprintf(m_szInstanceName, sizeof m_szInstanceName, "Camera %d", camera + 1);
  std::snprintf(m_szSizeText, sizeof m_szSizeText, "%d x %d", m_RoiInfo.m_cxChip, m_RoiInfo.m_cyChip);

  SetCamera(this);
  std::srand(static_cast<unsigned>(std::time(nullptr)));
}

CCameraInstance::~CCameraInstance() {
  m_pImageFile = nullptr;
  m_pimSequence = nullptr;
  CHardDiskStreamImpl::Close();
}

void CCameraInstance::ColorWheel_GetRange(double& minimum, double& maximum, WORD& flags) {
  minimum = 1.0;
  maximum = 216000000.0;
  flags = 0;
}

void CCameraInstance::AutoScaleColors() {
  std::lock_guard<CCriticalSection> hold(m_CritSect); // a grab may replace the emulation image
  if (m_pImageFile != nullptr && VInput::Callback_GetDepth(m_pImageFile) == 48) {
    // The host knows the display range of a wide colour sample; the
    // scaling's first colour is the image's third.
    VInput::Callback_SetAutoScale(m_pImageFile, 1);
    ColorScaling_SetLow1(VInput::Callback_GetMinScaleRgb(m_pImageFile, 2));
    ColorScaling_SetHigh1(VInput::Callback_GetMaxScaleRgb(m_pImageFile, 2));
    ColorScaling_SetLow2(VInput::Callback_GetMinScaleRgb(m_pImageFile, 1));
    ColorScaling_SetHigh2(VInput::Callback_GetMaxScaleRgb(m_pImageFile, 1));
    ColorScaling_SetLow3(VInput::Callback_GetMinScaleRgb(m_pImageFile, 0));
    ColorScaling_SetHigh3(VInput::Callback_GetMaxScaleRgb(m_pImageFile, 0));
    return;
  }
  // Otherwise the full range.
  WORD minimum = 0, maximum = 0;
  ColorScaling_GetRange(minimum, maximum);
  ColorScaling_SetLow1(minimum);
  ColorScaling_SetLow2(minimum);
  ColorScaling_SetLow3(minimum);
  ColorScaling_SetHigh1(maximum);
  ColorScaling_SetHigh2(maximum);
  ColorScaling_SetHigh3(maximum);
}

const ParmImplMapEntry* CCameraInstance::GetParmMap() {
  // Where two classes answer one id, the earlier one answers.
  static const ParmImplMapEntry map[] = {
      ParmImplOffset<CCameraInstance, CAsyncTypeImpl>(),
      ParmImplOffset<CCameraInstance, CAcquireByTriggerImpl>(),
      ParmImplOffset<CCameraInstance, CAcquireByTriggerModeImpl>(),
      ParmImplOffset<CCameraInstance, CBaselineClampEnableImpl>(),
      ParmImplOffset<CCameraInstance, CBaselineOffsetEnumImpl>(),
      ParmImplOffset<CCameraInstance, CBinningImpl>(),
      ParmImplOffset<CCameraInstance, CBitDepthEnumImpl>(),
      ParmImplOffset<CCameraInstance, CBlackLevelImpl>(),
      ParmImplOffset<CCameraInstance, CBlackoutModeEnableImpl>(),
      ParmImplOffset<CCameraInstance, CBncOutputImpl>(),
      ParmImplOffset<CCameraInstance, CCameraInfoImpl>(),
      ParmImplOffset<CCameraInstance, CCameraStateEnumImpl>(),
      ParmImplOffset<CCameraInstance, CChannelUsageImpl>(),
      ParmImplOffset<CCameraInstance, CClearCountImpl>(),
      ParmImplOffset<CCameraInstance, CClearModeImpl>(),
      ParmImplOffset<CCameraInstance, CColorScalingImpl>(),
      ParmImplOffset<CCameraInstance, CColorWheelImpl>(),
      ParmImplOffset<CCameraInstance, CCoolerModeImpl>(),
      ParmImplOffset<CCameraInstance, CDefaultBaselineOffsetEnumImpl>(),
      ParmImplOffset<CCameraInstance, CDefaultBlackLevelImpl>(),
      ParmImplOffset<CCameraInstance, CDefaultGainByValueImpl>(),
      ParmImplOffset<CCameraInstance, CDefaultIntensifierGainImpl>(),
      ParmImplOffset<CCameraInstance, CDeviceSequenceImpl>(),
      ParmImplOffset<CCameraInstance, CExposureTimeImpl>(),
      ParmImplOffset<CCameraInstance, CFrameIntegrationImpl>(),
      ParmImplOffset<CCameraInstance, CGainEnumImpl>(),
      ParmImplOffset<CCameraInstance, CGainImpl>(),
      ParmImplOffset<CCameraInstance, CHardDiskStreamImpl>(),
      ParmImplOffset<CCameraInstance, CHBinImpl>(),
      ParmImplOffset<CCameraInstance, CImageResolutionEnumImpl>(),
      ParmImplOffset<CCameraInstance, CImageResolutionFactorImpl>(),
      ParmImplOffset<CCameraInstance, CIntensifierGainImpl>(),
      ParmImplOffset<CCameraInstance, CLightModeImpl>(),
      ParmImplOffset<CCameraInstance, CLiveByTriggerModeImpl>(),
      ParmImplOffset<CCameraInstance, CLiveCaptureImpl>(),
      ParmImplOffset<CCameraInstance, CMosaicChipTypeImpl>(),
      ParmImplOffset<CCameraInstance, CMultiplicationGainEnableImpl>(),
      ParmImplOffset<CCameraInstance, CMultiplicationGainImpl>(),
      ParmImplOffset<CCameraInstance, CPanelModeImpl>(),
      ParmImplOffset<CCameraInstance, CPreAmplifierGainEnumImpl>(),
      ParmImplOffset<CCameraInstance, CReadoutTimeImpl>(),
      ParmImplOffset<CCameraInstance, CSequenceByTriggerImpl>(),
      ParmImplOffset<CCameraInstance, CSequenceCameraStateEnumImpl>(),
      ParmImplOffset<CCameraInstance, CSequenceCircularModeEnableImpl>(),
      ParmImplOffset<CCameraInstance, CSequenceInfoImpl>(),
      ParmImplOffset<CCameraInstance, CSequencePreviewImpl>(),
      ParmImplOffset<CCameraInstance, CSequenceProgressImpl>(),
      ParmImplOffset<CCameraInstance, CSequenceSkipFramesImpl>(),
      ParmImplOffset<CCameraInstance, CShtrOpenModeImpl>(),
      ParmImplOffset<CCameraInstance, CShutterEnableImpl>(),
      ParmImplOffset<CCameraInstance, CTemperatureImpl>(),
      ParmImplOffset<CCameraInstance, CTransferSpeedImpl>(),
      ParmImplOffset<CCameraInstance, CVBinImpl>(),
      ParmImplOffset<CCameraInstance, CVerticalClockVoltageEnumImpl>(),
      ParmImplOffset<CCameraInstance, CVerticalShiftSpeedEnumImpl>(),
      ParmImplOffset<CCameraInstance, CWavelengthIndexImpl>(),
      ParmImplOffset<CCameraInstance, CBitDepthImpl>(),
      0,
  };
  return map;
}

unsigned short CCameraInstance::IsDualViewCompatible(ICameraInstance* other) {
  return other != nullptr && other->GetMaxFrameWidth() == GetMaxFrameWidth() &&
         other->GetMaxFrameHeight() == GetMaxFrameHeight() && other->GetFrameDepth(0) == GetFrameDepth(0);
}

void CCameraInstance::SetChannel(short channel) { VI_ASSERT(channel == 1); }

unsigned short CCameraInstance::GetChannelType(short) {
  if (m_Settings.m_CameraType != 0)
    return 1;
  switch (GetFrameDepth(0)) {
  case 1:
  case 8: return 2;
  case 16: return 3;
  case 24: return 4;
  case 30:
  case 36:
  case 42:
  case 48: return 5;
  default: return 1;
  }
}

const char* CCameraInstance::GetChannelName(short) { return GetFrameDepth(0) == 24 ? "Color" : "Monochrome"; }


void CCameraInstance::SetSnapTriggerType(TriggerType e) { VI_ASSERT(e == keTrigTypeNone); }
void CCameraInstance::SetSequenceTriggerType(TriggerType e) { VI_ASSERT(e == keTrigTypeNone); }

unsigned short CCameraInstance::GetFrameDepth(long) {
  std::lock_guard<CCriticalSection> hold(m_CritSect); // a grab may replace the emulation image
  if (m_pImageFile != nullptr)
    return VInput::Callback_ValidImage(m_pImageFile) ? static_cast<unsigned short>(VInput::Callback_GetDepth(m_pImageFile)) : 0;
  const int depth = kWedgeDepths[m_iBitDepthIndex - 1];
  // The host knows whole-byte grey and colour words only; wider samples
  // travel in the next word that holds them.
  if (depth > 8 && depth <= 16)
    return 16;
  if (depth > 24 && depth <= 48)
    return 48;
  return static_cast<unsigned short>(depth);
}

unsigned short CCameraInstance::GetFrameBitDepth(long) {
  std::lock_guard<CCriticalSection> hold(m_CritSect); // a grab may replace the emulation image
  if (m_pImageFile != nullptr) {
    if (!VInput::Callback_ValidImage(m_pImageFile))
      return 0;
    const short depth = VInput::Callback_GetDepth(m_pImageFile);
    // A 16-bit sample carries fewer significant bits, as configured.
    return depth == 16 ? m_Source.m_nSampleBitDepth : static_cast<unsigned short>(depth);
  }
  return kWedgeDepths[m_iBitDepthIndex - 1];
}

void CCameraInstance::LoadEmulationImage() {
  // One load at a time: each sets the host's file preferences for a while
  // and gives back what it found, so a second load meanwhile would keep the
  // first one's temporary value for good; and both would write the one
  // host image.
  std::lock_guard<CCriticalSection> hold(m_CritSect);
  // The configuration pages may have changed the source since.
  m_Settings.Load(m_hModule, m_nCamera, m_Source, true);
  if (m_Source.m_nSourceType == 1) {
    // The host opens stacks and series as single planes while it reads.
    unsigned long saved[3] = {};
    for (int i = 0; i < 3; ++i) {
      const auto format = static_cast<ECallbackFileFormat>(i + 1);
      VInput::Callback_GetFilePreference(2, format, saved[i]);
      VInput::Callback_SetFilePreference(2, 2, format);
    }
    unsigned short width = 0, height = 0, depth = 0;
    long planes = 0;
    std::string info;
    if (!VInput::Callback_GetImageInfo(m_Source.m_szSampleFile, width, height, depth, planes, info, 0)) {
      m_Source.m_nSourceType = 0;
    } else {
      const int w = WavelengthIndex_Get();
      const int sets = m_Source.m_nWavelengthSets;
      long plane = SamplePlane(m_iWavelengthSet, w, sets, planes);
      if (m_pImageFile != nullptr && VInput::Callback_GetWidth(m_pImageFile) == static_cast<short>(width) &&
          VInput::Callback_GetHeight(m_pImageFile) == static_cast<short>(height) &&
          VInput::Callback_GetDepth(m_pImageFile) == static_cast<short>(depth)) {
        VInput::Callback_LoadImage(m_pImageFile, m_Source.m_szSampleFile, plane);
        VInput::Callback_SetImageName(m_pImageFile, kPlaneImageName, 0);
      } else {
        if (m_pImageFile != nullptr)
          VInput::Callback_DestroyImage(m_pImageFile);
        m_iWavelengthSet = 0;
        plane = SamplePlane(m_iWavelengthSet, w, sets, planes);
        m_pImageFile = VInput::Callback_ReadImageEx(m_Source.m_szSampleFile, plane);
        if (m_pImageFile == nullptr)
          m_Source.m_nSourceType = 0;
      }
    }
    for (int i = 0; i < 3; ++i)
      VInput::Callback_SetFilePreference(2, saved[i], static_cast<ECallbackFileFormat>(i + 1));
  }
  if (m_Source.m_nSourceType != 1 && m_pImageFile != nullptr) {
    VInput::Callback_DestroyImage(m_pImageFile);
    m_pImageFile = nullptr;
  }
}

void CCameraInstance::GetFrameTime(long idFrame, unsigned long& date, unsigned long& milliseconds) {
  if (IsInCapture() && idFrame >= 0 && GetFrameInfo(static_cast<int>(idFrame), date, milliseconds))
    return;
  // A held snap shows its own stamp once it is taken, whatever the live
  // thread did to the ring's stamps and counters meanwhile.
  if (idFrame == 0 && m_bSnapHeld) {
    if (m_bSnapDone)
      m_SnapStamp.GetDateTime(date, milliseconds);
    else
      date = milliseconds = 0;
    return;
  }
  // The live frame carries its grab's stamp, so the focus image shows when
  // the picture was taken.
  const int live = m_iLastLiveFrame;
  if (idFrame == -2 && live >= 0 && m_FrameTimes.GetFrameTime(live, date, milliseconds))
    return;
  if (idFrame >= 0 && idFrame < g_cFramesAcquired.load() &&
      m_FrameTimes.GetFrameTime(static_cast<int>(idFrame), date, milliseconds))
    return;
  date = 0;
  milliseconds = 0;
}

unsigned long CCameraInstance::GetSnapFrameSize() {
  return static_cast<unsigned long>(Stride(GetFrameWidth(0), GetFrameDepth(0))) * GetFrameHeight(0);
}

unsigned short CCameraInstance::IsBinningSupported(unsigned short h, unsigned short v) {
  return h >= 1 && h <= 8 && v >= 1 && v <= 8;
}

bool CCameraInstance::AllocateFrames(int frames, int stamps) {
  std::lock_guard<CCriticalSection> hold(m_CritSect);
  const int cx = GetFrameWidth(0), cy = GetFrameHeight(0), depth = GetFrameDepth(0);
  if (!m_FrameMemory.Allocate(frames, GetSnapFrameSize())) {
    m_cxRing = m_cyRing = m_nRingDepth = 0;
    return false;
  }
  m_cxRing = cx;
  m_cyRing = cy;
  m_nRingDepth = depth;
  return m_FrameTimes.SetFrameCount(static_cast<unsigned>(stamps < 0 ? 0 : stamps)) != 0;
}

bool CCameraInstance::LiveRunning() const {
  CLiveThreadImpl* live = LiveThread();
  return live != nullptr && live->_GetFocusMode() != keFocusModeOff;
}

void CCameraInstance::StepEmulation() {
  // The live thread and a snap taken during live mode both step: under the
  // lock each step moves the wavelength on once and loads its own plane.
  std::lock_guard<CCriticalSection> hold(m_CritSect);
  if (m_pImageFile != nullptr) {
    // Each grab shows the next wavelength of the set, and a new set once
    // the wavelengths went round.
    const int w = WavelengthIndex_Get();
    if (m_iWavelength >= w)
      ++m_iWavelengthSet;
    m_iWavelength = w;
    LoadEmulationImage();
  }
  ++m_dwFrameSeed;
}

bool CCameraInstance::Shoot(unsigned char* frame, int cx, int cy, int depth) {
  if (MMgr::g_Library.pFcComInfo == nullptr)
    return false;
  bool drawn = false;
  // Stopping and restarting the stream only frame the shot: whether the
  // shot gave a picture is what `drawn` tells.
  static_cast<void>(MMgr::ComInfo(0x400a, 1, nullptr));
  if (MMgr::ComInfo(0x4000000, 0, nullptr))
    MMgr::FetchFrame(frame, cx, cy, depth, &drawn);
  static_cast<void>(MMgr::ComInfo(0x4009, 1, nullptr));
  return drawn;
}

int CCameraInstance::GrabFrame(int index, const CFrameTimeStamp* stamp) {
  VI_ASSERT(g_cFramesAcquired < g_cFramesToAcquire);
  // A frame outside the stamp list has no time to keep; its pixels are
  // grabbed all the same.
  if (stamp != nullptr)
    static_cast<void>(m_FrameTimes.SetFrameTime(index, *stamp));
  else
    static_cast<void>(m_FrameTimes.StampFrame(index));
  StepEmulation();

  std::lock_guard<CCriticalSection> hold(m_CritSect);
  VI_ASSERT(m_FrameMemory.m_cFrames > 0);
  if (m_FrameMemory.m_cFrames <= 0)
    return 0;
  unsigned char* frame = m_FrameMemory.GetFrame(static_cast<unsigned>(index % m_FrameMemory.m_cFrames));
  if (frame == nullptr)
    return 0;
  // A frame that kept what it held before is no new frame: the host must
  // not take it for one.
  if (!Shoot(frame, m_cxRing, m_cyRing, m_nRingDepth))
    return 0;
  // The ring frame holds the shot whether or not the disk took it; a frame
  // the disk refused still counts, so the later frames keep their places in
  // the stream.
  if (IsStreamToDiskEnabled())
    static_cast<void>(WriteFrame(frame));
  return 1;
}

unsigned char* CCameraInstance::FrameBuffer(long idFrame) {
  const int ring = m_FrameMemory.m_cFrames;
  if (idFrame == -2)
    return m_iLastLiveFrame < 0 ? nullptr : m_FrameMemory.GetFrame(static_cast<unsigned>(m_iLastLiveFrame));
  if (idFrame == -3) {
    if (ring <= 0)
      return nullptr;
    const int i = m_iLastSequenceFrame % ring; // signed: nothing before the first frame
    return i < 0 ? nullptr : m_FrameMemory.GetFrame(static_cast<unsigned>(i));
  }
  if (idFrame < 0)
    return nullptr;
  if (IsInCapture())
    return static_cast<unsigned char*>(GetFrameData(static_cast<int>(idFrame)));
  if (unsigned char* stored = GetSnapFrame(static_cast<int>(idFrame)))
    return stored;
  if (m_bSnapHeld)
    return m_SnapFrame.GetFrame(0);
  return ring <= 0 ? nullptr : m_FrameMemory.GetFrame(static_cast<unsigned>(idFrame % ring));
}

void CCameraInstance::ReadRow(long idFrame, short x, short y, unsigned short count, unsigned short depth,
                              unsigned char* buffer) {
  std::lock_guard<CCriticalSection> hold(m_CritSect);
  unsigned char* frame = FrameBuffer(idFrame);
  // The first row refreshes from the camera only what shows the camera's
  // present: the live frame, or a frame nothing was stored in. A stored
  // frame stays as it was grabbed. During a live capture the captured
  // frames point into the ring, which must then keep its size.
  if (x == 0 && y == 0 && (idFrame == -2 || frame == nullptr) && !(frame == nullptr && IsInCapture())) {
    if (frame == nullptr) {
      if (!AllocateFrames(1, 1))
        return;
      m_iLastLiveFrame = 0;
      frame = m_FrameMemory.GetFrame(0);
    }
    if (frame != nullptr)
      MMgr::FetchFrame(frame, m_cxRing, m_cyRing, m_nRingDepth);
  }
  if (frame == nullptr) {
    if (IsInCapture()) // a captured frame that is not held reads as black
      std::memset(buffer, 0, static_cast<size_t>(count) * depth / 8);
    return;
  }
  if (idFrame >= 0)
    m_iLastFrameRead = static_cast<int32_t>(idFrame);

  const bool snap = frame == m_SnapFrame.GetFrame(0);
  const int cx = snap ? m_cxSnap : m_cxRing, cy = snap ? m_cySnap : m_cyRing;
  const int frameDepth = snap ? m_nSnapDepth : m_nRingDepth;
  const size_t bytes = static_cast<size_t>(count) * depth / 8;
  // Bounded by the frame's own geometry: the ROI may have changed since the
  // frame was sized.
  int inside = 0;
  if (y >= 0 && y < cy && x >= 0 && x < cx)
    inside = count < cx - x ? count : cx - x;
  if (inside < count)
    std::memset(buffer, 0, bytes);
  if (inside <= 0)
    return;
  // Frames keep the bitmap's bottom-up layout; the host reads top-down.
  unsigned char* source = frame + static_cast<size_t>(cy - 1 - y) * Stride(cx, frameDepth) +
                          static_cast<size_t>(x) * frameDepth / 8;
  VInput::TranslateDataEx(static_cast<unsigned short>(frameDepth), depth, source, buffer,
                          static_cast<unsigned short>(inside), 0, keChannelAll);
}

unsigned long CCameraInstance::GetEmulatedExposure() {
  if (!m_Settings.m_Exposure)
    return 0;
  unsigned long ms = 0;
  if (Wheel()) { // one exposure per filter position in use
    if (ColorWheel_GetOn1())
      ms += static_cast<unsigned long>(ColorWheel_GetValue1());
    if (ColorWheel_GetOn2())
      ms += static_cast<unsigned long>(ColorWheel_GetValue2());
    if (ColorWheel_GetOn3())
      ms += static_cast<unsigned long>(ColorWheel_GetValue3());
  } else {
    ms = static_cast<unsigned long>(m_dExposureTime);
  }
  if (ShutterEnable_Avail() && m_iShutterEnable == 1)
    ms += 5; // the shutter opening and closing
  if (ClearCount_Avail())
    ms += 2 * static_cast<unsigned long>(m_nClearCount < 0 ? 0 : m_nClearCount);
  return ms;
}

double CCameraInstance::GetEmulatedReadout() { return ReadoutTime_Get(); }

uint16_t CCameraInstance::EmulatedState(unsigned long stamp, bool live) {
  CFrameTimeStamp clock;
  clock.SetCurrentTime();
  unsigned long today = 0, now = 0;
  clock.GetDateTime(today, now);
  const unsigned long exposure = GetEmulatedExposure();
  const double readout = GetEmulatedReadout();
  const unsigned long exposureEnd = stamp + exposure;
  double readoutEnd = exposureEnd + readout;
  if (live) {
    const unsigned long r = static_cast<unsigned long>(readout);
    readoutEnd = static_cast<double>(stamp + (exposure > r ? exposure : r));
  }
  uint16_t state = 0;
  if (now >= stamp)
    state = now < exposureEnd ? 1 : now < readoutEnd ? 2 : 0;
  else if (exposureEnd <= now && now < readoutEnd) // the day turned over
    state = 2;
  return state;
}

uint16_t CCameraInstance::UpdateFrameState(int index, bool live) {
  unsigned long date = 0, stamp = 0;
  // A frame without a stamp keeps time 0, long past: it counts as read out.
  static_cast<void>(m_FrameTimes.GetFrameTime(index, date, stamp));
  const uint16_t state = EmulatedState(stamp, live);
  const uint16_t previous = m_nFrameState;
  if (state == 0 && (previous == 1 || previous == 2)) {
    m_cSequenceProgress = ++g_cFramesAcquired;
    if (g_cFramesToAcquire > 1) {
      ++m_cCircularFramesAcquired;
      const int counter = ++m_cSequenceImages;
      if (m_pimSequence != nullptr) {
        if (counter == 1) {
          VInput::Callback_SetClosable(m_pimSequence, 0);
          VInput::Callback_AppNotify(static_cast<tagECallbackAppNotify>(100), 1);
        } else if (m_iSequencePreviewInterval > 0 && counter % m_iSequencePreviewInterval == 0) {
          VInput::Callback_AppNotify(static_cast<tagECallbackAppNotify>(100),
                                     static_cast<unsigned long long>(counter + 1));
        }
      }
    }
  }
  m_nPrevFrameState = previous;
  m_nFrameState = state;
  return state;
}

unsigned short CCameraInstance::AsyncSnapStart(long) {
  // A snap keeps a frame of its own, which the host reads and reads again
  // after the snap. While live mode runs, its thread owns the ring, the
  // ring's stamps and the frame counters, and the snap leaves all three
  // alone; otherwise the ring goes back to one frame, freeing a sequence's.
  const bool live = LiveRunning();
  m_bSnapHeld = false;
  m_bSnapDone = false;
  m_bSnapOnOwnClock = live;
  if (!live) {
    if (!AllocateFrames(1, 1))
      return 0;
    g_cFramesToAcquire = 1;
    g_cFramesAcquired = 0;
  }
  CFrameTimeStamp stamp;
  stamp.SetCurrentTime();
  {
    std::lock_guard<CCriticalSection> hold(m_CritSect);
    if (!m_SnapFrame.Allocate(1, GetSnapFrameSize())) {
      m_cxSnap = m_cySnap = m_nSnapDepth = 0;
      return 0;
    }
    m_cxSnap = GetFrameWidth(0);
    m_cySnap = GetFrameHeight(0);
    m_nSnapDepth = GetFrameDepth(0);
  }
  m_SnapStamp = stamp;
  if (!live) // the ring was sized to one stamp above
    static_cast<void>(m_FrameTimes.SetFrameTime(0, stamp));
  StepEmulation();
  {
    std::lock_guard<CCriticalSection> hold(m_CritSect);
    unsigned char* frame = m_SnapFrame.GetFrame(0);
    if (frame == nullptr)
      return 0;
    if (!Shoot(frame, m_cxSnap, m_cySnap, m_nSnapDepth)) {
      if (!live)
        m_nFrameState = 0;
      return 0;
    }
    m_bSnapHeld = true;
  }
  if (!live)
    m_nFrameState = 1;
  return 1;
}

unsigned short CCameraInstance::AsyncSnapStatus(long) {
  uint16_t state = 0;
  if (m_bSnapOnOwnClock) {
    unsigned long date = 0, stamp = 0;
    m_SnapStamp.GetDateTime(date, stamp);
    state = EmulatedState(stamp, false);
  } else {
    state = UpdateFrameState(0, false);
  }
  if (state == 0 && m_bSnapHeld)
    m_bSnapDone = true;
  return state;
}

unsigned short CCameraInstance::AsyncSnapHalt() { return 1; }

int CCameraInstance::OnLiveThreadStart() {
  m_iLastLiveFrame = -1;
  // Enough frames that the host can show one while the next is grabbed, and
  // one more than a live capture keeps, so the frame being grabbed is never
  // one the capture holds.
  int frames = 10;
  if (CLiveCaptureImpl::IsEnabled() && GetFrameCount() + 1 >= 10)
    frames = GetFrameCount() + 1;
  if (!AllocateFrames(frames, frames))
    return 0;
  PrepareFrameList();
  return 1;
}

unsigned short CCameraInstance::Snap(long) {
  const unsigned short started = AsyncSnapStart(0);
  if (started == 1)
    while (AsyncSnapStatus(0) != 0)
      Sleep(1);
  return started;
}

int CCameraInstance::GetSequenceFrameCount(long frames) {
  if (!Streaming())
    return 1;
  if (IsStreamToDiskEnabled())
    return 10; // the file holds the sequence; the ring only feeds it
  if (SequenceCircularModeEnable_Get())
    return frames < 20 ? static_cast<int>(frames) : 20;
  return static_cast<int>(frames);
}

uint64_t CCameraInstance::SequenceInfo_GetBytes(long frames) {
  if (!Streaming())
    return 0;
  return static_cast<uint64_t>(GetSnapFrameSize()) * static_cast<uint64_t>(GetSequenceFrameCount(frames));
}

uint64_t CCameraInstance::GetStreamBufferBytes(int32_t frames) {
  if (IsStreamToDiskAvailable())
    return static_cast<uint64_t>(GetSnapFrameSize()) * static_cast<uint64_t>(GetSequenceFrameCount(frames));
  VI_ASSERT(FALSE);
  return SequenceInfo_GetBytes(frames);
}

void CCameraInstance::DeviceSteps(void (*step)()) {
  for (double value : m_DeviceSequence)
    if (value != 0.0)
      step();
}

void CCameraInstance::ReleaseSequencePreview() {
  if (m_pimSequence == nullptr)
    return;
  VInput::Callback_SetSendCloseMsg(m_pimSequence, 0);
  VInput::Callback_AppRequestAction(static_cast<ECallbackAppRequestAction>(100), static_cast<unsigned long long>(-3));
  m_pimSequence = nullptr;
}

unsigned short CCameraInstance::SetupSequence(long frames) {
  // The live thread owns the ring and the frame counters while it runs: a
  // sequence beside it would lose its frames. The host stops live first.
  if (!Streaming() || LiveRunning())
    return 0;
  m_bSnapHeld = false; // frame numbers now read the sequence's frames
  g_cFramesToAcquire = static_cast<int>(frames);
  g_cFramesAcquired = 0;
  m_iLastSequenceFrame = -1;
  if (IsStreamToDiskEnabled() && !CreateTempFile("TovSdkQuilab", GetSnapFrameSize(), static_cast<int32_t>(frames), 0, 1))
    return 0;
  return AllocateFrames(GetSequenceFrameCount(frames), static_cast<int>(frames)) ? 1 : 0;
}

unsigned short CCameraInstance::StartSequence() {
  if (!Streaming() || LiveRunning())
    return 0;
  DeviceSteps(&VInput::Callback_DevSequenceInitialize);
  DeviceSteps(&VInput::Callback_DevSequenceFirstStep);
  m_cCircularFramesAcquired = 0;
  m_cBufferFrames = 5;
  m_cSequenceImages = 0;
  VI_ASSERT(m_pimSequence == NULL);
  if (m_bSequencePreview) {
    m_pimSequence = VInput::Callback_VIGetDeviceImage(VInput::Callback_VIGetActiveDevice(), -3);
    if (m_pimSequence != nullptr)
      VInput::Callback_SetImageName(m_pimSequence, "Stream Acquisition Preview", 0);
  }
  const int first = g_cFramesAcquired;
  // A sequence's frames count by their emulated timeline; a shot the camera
  // did not give leaves the ring frame as it was, as a dropped frame would.
  static_cast<void>(GrabFrame(first, nullptr));
  m_iLastSequenceFrame = first;
  m_cSequenceProgress = first;
  m_nFrameState = 1;
  m_nPrevFrameState = 1;
  return 1;
}

unsigned short CCameraInstance::SequenceStatus(long& framesAcquired) {
  if (!Streaming()) {
    framesAcquired = g_cFramesAcquired;
    return 0;
  }
  const uint16_t s = UpdateFrameState(g_cFramesAcquired, false);
  const int count = g_cFramesAcquired;
  framesAcquired = count;
  if (count < g_cFramesToAcquire) {
    const uint16_t previous = m_nPrevFrameState;
    // The exposure just ended: the devices may move on for the next frame.
    const bool stepDue = previous == 1 && (s == 0 || s == 2);
    const bool frameDue = s == 0 && (previous == 1 || previous == 2);
    const uint16_t state = s == 0 ? 1 : s;
    m_nFrameState = state;
    m_nPrevFrameState = state;
    if (count < g_cFramesToAcquire - 1 && stepDue)
      DeviceSteps(&VInput::Callback_DevSequenceNextStep);
    if (frameDue) {
      // Counted by its timeline, as the first frame (StartSequence).
      static_cast<void>(GrabFrame(count, nullptr));
      m_iLastSequenceFrame = g_cFramesAcquired;
    }
    return kVISequenceStatusInProgress;
  }
  ReleaseSequencePreview();
  m_bSequencePreview = 0;
  return kVISequenceStatusIdle;
}

unsigned short CCameraInstance::HaltSequence() {
  if (!Streaming())
    return 0;
  ReleaseSequencePreview();
  m_bSequencePreview = 0;
  return 1;
}

unsigned short CCameraInstance::EndSequence() {
  if (!Streaming())
    return 0;
  ReleaseSequencePreview();
  m_bSequencePreview = 0;
  DeviceSteps(&VInput::Callback_DevSequenceLastStep);
  if (IsStreamToDiskEnabled()) {
    CHardDiskStreamImpl::Close();
    std::lock_guard<CCriticalSection> hold(m_CritSect);
    m_FrameMemory.Free();
    m_cxRing = m_cyRing = m_nRingDepth = 0;
  }
  return 1;
}

CLiveThreadImpl* CCameraInstance::LiveThread() const { return dynamic_cast<CLiveThreadImpl*>(fVInput); }

unsigned long CCameraInstance::LiveThreadProc(FOCUS_THREAD_DATA& data) {
  VInput* pVinput = data.pVInput;
  VI_ASSERT(pVinput != NULL);
  VI_ASSERT(pVinput == fVInput);
  CLiveThreadImpl* live = LiveThread();
  if (live == nullptr)
    return 0;
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  CFrameTimeStamp stamp;
  stamp.SetCurrentTime();
  while (live->IsInFocusMode()) {
    live->WaitUntilActive();
    if (live->IsInFocusMode()) {
      const int ring = m_FrameMemory.m_cFrames;
      VI_ASSERT(m_FrameMemory.m_cFrames > 0);
      const int index = ring > 0 ? (m_iLastLiveFrame + 1) % ring : 0;
      g_cFramesToAcquire = 1;
      g_cFramesAcquired = 0;
      const bool grabbed = GrabFrame(index, &stamp) != 0;
      if (grabbed) {
        // An exposure may last hours; a stop must not wait for it. The
        // frame still exposing is dropped: the user asked for no more.
        m_nFrameState = 1;
        while (UpdateFrameState(index, true) != 0 && live->IsInFocusMode())
          Sleep(1);
        if (!live->IsInFocusMode()) {
          m_nFrameState = 0;
          break;
        }
      } else {
        m_nFrameState = 0;
      }
      // A failed grab left the ring frame as it was, a picture of a round
      // before: the focus image keeps showing the newest frame rather than
      // replay an old one, and live capture hears of no frame.
      if (grabbed || m_iLastLiveFrame < 0)
        m_iLastLiveFrame = index;
      if (grabbed) {
        unsigned long date = 0, milliseconds = 0;
        stamp.GetDateTime(date, milliseconds);
        AddFrame(m_FrameMemory.GetFrame(static_cast<unsigned>(index)), date, milliseconds);
      }
      stamp.SetCurrentTime();
    }
    live->UpdateFocusImage(data.bRepaint, 5);
  }
  m_iLastLiveFrame = -1;
  // A ring that found no memory is left empty, which every later grab and
  // frame read refuses; the snap that sizes it next answers the failure.
  static_cast<void>(AllocateFrames(1, 1));
  if (SUCCEEDED(com))
    CoUninitialize();
  return 0;
}

BOOL CCameraInstance::IsLiveCaptureAvailable() {
  // Shows the library's window when it is hidden; the answer rests on the
  // settings alone.
  if (!MMgr::ComInfo(0x100000, 0, nullptr))
    static_cast<void>(MMgr::ComInfo(8, 0, nullptr));
  return Digital() && m_Settings.m_LiveCapture && IsFocusModeAvailable();
}

BOOL CCameraInstance::CanStartCapture() {
  CLiveThreadImpl* live = LiveThread();
  return IsLiveCaptureAvailable() && live != nullptr && live->IsInFocusMode();
}

// The capture's hooks answer nothing: a stream that would not stop or
// restart shows in the frames the live thread grabs next.
void CCameraInstance::OnCaptureComplete() { static_cast<void>(MMgr::ComInfo(0x400a, 1, nullptr)); }
void CCameraInstance::OnCaptureReset() { static_cast<void>(MMgr::ComInfo(0x4009, 1, nullptr)); }

void CCameraInstance::EnableROI(unsigned short enable) {
  if ((enable != 0) != (m_bRoiEnabled != 0)) {
    m_bRoiEnabled = enable != 0;
    m_RoiInfo.m_bRoiEnabled = m_bRoiEnabled;
    m_bRoiChanged = 1;
    ++m_dwFrameSeed;
  }
}

void CCameraInstance::SetROI(short x, short y, unsigned short cx, unsigned short cy) {
  if (m_RoiInfo.SetRoi(x, y, static_cast<short>(cx), static_cast<short>(cy)))
    ++m_dwFrameSeed;
}

void CCameraInstance::GetROI(short& x, short& y, unsigned short& cx, unsigned short& cy) {
  short w = 0, h = 0;
  m_RoiInfo.GetRoi(x, y, w, h);
  cx = static_cast<unsigned short>(w);
  cy = static_cast<unsigned short>(h);
}

const char* CCameraInstance::GetInfoText() {
  std::lock_guard<CCriticalSection> hold(m_CritSect); // a grab reloads the source
  char content[1024];
  if (m_Source.m_nSourceType == 1)
    std::snprintf(content, sizeof content, "'%s'", m_Source.m_szSampleFile);
  else
    std::snprintf(content, sizeof content, "Wedge (%d x %d)", m_Source.m_nWedgeWidth, m_Source.m_nWedgeHeight);
  static const char* const streams[] = {"None", "RAM", "RAM/Hard Disk"};
  const int stream = m_Settings.m_Stream;
  auto yes = [](bool b) { return b ? "Yes" : "No"; };
  std::snprintf(m_szInfoText, sizeof m_szInfoText,
                "Image Content: \t\t%s\nStream Emulation: \t\t%s\nDigital Camera Emulation: \t%s\nColor Wheel "
                "Emulation: \t%s\nExposure Time Emulation: \t%s\nIntegration Emulation: \t%s\nColor Mosaic "
                "Emulation: \t%s\nFocus Mode Support: \t%s\nMicrosecond Exposure Support: \t%s",
                content, streams[stream >= 0 && stream <= 2 ? stream : 0], yes(m_Settings.m_CameraType == 0),
                yes(m_Settings.m_ColorType == 1), yes(m_Settings.m_Exposure), yes(m_Settings.m_Integration),
                yes(m_Settings.m_ColorType == 2), yes(m_Settings.m_FocusSupport),
                yes(m_Settings.m_ExposureResMode == 1));
  return m_szInfoText;
}

unsigned short CCameraInstance::OptionAvailable(unsigned short idOption) {
  if (idOption == 201)
    return m_pImageFile != nullptr && ColorScaling_Avail();
  WORD available = 0;
  if (CLiveCaptureImpl::OptionAvailable(idOption, available) || CHardDiskStreamImpl::OptionAvailable(idOption, available))
    return available;
  return m_Settings.m_CameraType != 0 && idOption == 0;
}

unsigned long CCameraInstance::ExecuteOption(unsigned short idOption, unsigned long long a, unsigned long long b,
                                             unsigned long long c, unsigned long long d) {
  if (idOption == 201) {
    if (ColorScaling_Avail())
      AutoScaleColors();
    return 0;
  }
  unsigned long result = 0;
  if (CLiveCaptureImpl::ExecuteOption(idOption, a, b, c, d, result) ||
      CHardDiskStreamImpl::ExecuteOption(idOption, a, b, c, d, result))
    return result;
  return 0;
}

} // namespace Camera
} // namespace Quilab
