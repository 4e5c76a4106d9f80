#include "CCameraInstance.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "CameraLibrary.h"
#include "VIAssert.h"

namespace Quilab {
namespace Camera {

std::atomic<int> g_cFramesToAcquire{1};
std::atomic<int> g_cFramesAcquired{0};

namespace {

int Stride(int width, int depth) { return (width * depth + 31) / 32 * 4; }

} // namespace

CCameraInstance::CCameraInstance(VInput* pVInput, int camera, HINSTANCE module)
    : fVInput(pVInput), m_nCamera(camera), m_hModule(module) {
  VI_ASSERT(pVInput != nullptr);
  m_Settings.Load(m_hModule, m_nCamera, m_Source, false);
  m_Settings.Load(m_hModule, m_nCamera, m_Source, true);
  // Sample images are not read yet: the channel plays its wedge.
  m_Source.m_nSourceType = 0;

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

  SetChipSizeFromSource();

  std::snprintf(m_szInstanceName, sizeof m_szInstanceName, "Camera %d", camera + 1);
  std::snprintf(m_szSizeText, sizeof m_szSizeText, "%d x %d", m_RoiInfo.m_cxChip, m_RoiInfo.m_cyChip);

  SetCamera(this);
  std::srand(static_cast<unsigned>(std::time(nullptr)));
}

CCameraInstance::~CCameraInstance() {
  m_pImageFile = nullptr;
  m_pimSequence = nullptr;
}

const ParmImplMapEntry* CCameraInstance::GetParmMap() {
  static const ParmImplMapEntry map[] = {
      ParmImplOffset<CCameraInstance, CAcquireByTriggerImpl>(),
      ParmImplOffset<CCameraInstance, CAcquireByTriggerModeImpl>(),
      ParmImplOffset<CCameraInstance, CAsyncTypeImpl>(),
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
      ParmImplOffset<CCameraInstance, CCoolerModeImpl>(),
      ParmImplOffset<CCameraInstance, CDefaultBaselineOffsetEnumImpl>(),
      ParmImplOffset<CCameraInstance, CDefaultBlackLevelImpl>(),
      ParmImplOffset<CCameraInstance, CDefaultGainByValueImpl>(),
      ParmImplOffset<CCameraInstance, CDefaultIntensifierGainImpl>(),
      ParmImplOffset<CCameraInstance, CExposureTimeImpl>(),
      ParmImplOffset<CCameraInstance, CFrameIntegrationImpl>(),
      ParmImplOffset<CCameraInstance, CGainEnumImpl>(),
      ParmImplOffset<CCameraInstance, CGainImpl>(),
      ParmImplOffset<CCameraInstance, CHBinImpl>(),
      ParmImplOffset<CCameraInstance, CImageResolutionEnumImpl>(),
      ParmImplOffset<CCameraInstance, CImageResolutionFactorImpl>(),
      ParmImplOffset<CCameraInstance, CIntensifierGainImpl>(),
      ParmImplOffset<CCameraInstance, CLightModeImpl>(),
      ParmImplOffset<CCameraInstance, CLiveByTriggerModeImpl>(),
      ParmImplOffset<CCameraInstance, CMultiplicationGainEnableImpl>(),
      ParmImplOffset<CCameraInstance, CMultiplicationGainImpl>(),
      ParmImplOffset<CCameraInstance, CMosaicChipTypeImpl>(),
      ParmImplOffset<CCameraInstance, CPanelModeImpl>(),
      ParmImplOffset<CCameraInstance, CPreAmplifierGainEnumImpl>(),
      ParmImplOffset<CCameraInstance, CReadoutTimeImpl>(),
      ParmImplOffset<CCameraInstance, CSequenceByTriggerImpl>(),
      ParmImplOffset<CCameraInstance, CSequenceCameraStateEnumImpl>(),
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

unsigned long CCameraInstance::LiveThreadProc(FOCUS_THREAD_DATA&) { return 0; }

void CCameraInstance::SetSnapTriggerType(TriggerType e) { VI_ASSERT(e == keTrigTypeNone); }
void CCameraInstance::SetSequenceTriggerType(TriggerType e) { VI_ASSERT(e == keTrigTypeNone); }

unsigned short CCameraInstance::GetFrameDepth(long) {
  const int depth = kWedgeDepths[m_iBitDepthIndex - 1];
  // The host knows whole-byte grey and colour words only; wider samples
  // travel in the next word that holds them.
  if (depth > 8 && depth <= 16)
    return 16;
  if (depth > 24 && depth <= 48)
    return 48;
  return static_cast<unsigned short>(depth);
}

unsigned short CCameraInstance::GetFrameBitDepth(long) { return kWedgeDepths[m_iBitDepthIndex - 1]; }

void CCameraInstance::GetFrameTime(long idFrame, unsigned long& date, unsigned long& milliseconds) {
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
  std::lock_guard<std::recursive_mutex> hold(m_CritSect);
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

int CCameraInstance::GrabFrame(int index, const CFrameTimeStamp* stamp) {
  VI_ASSERT(g_cFramesAcquired < g_cFramesToAcquire);
  if (stamp != nullptr)
    m_FrameTimes.SetFrameTime(index, *stamp);
  else
    m_FrameTimes.StampFrame(index);
  ++m_dwFrameSeed;

  std::lock_guard<std::recursive_mutex> hold(m_CritSect);
  VI_ASSERT(m_FrameMemory.m_cFrames > 0);
  if (m_FrameMemory.m_cFrames <= 0)
    return 0;
  unsigned char* frame = m_FrameMemory.GetFrame(static_cast<unsigned>(index % m_FrameMemory.m_cFrames));
  if (frame == nullptr)
    return 0;
  if (MMgr::g_Library.pFcComInfo != nullptr) {
    MMgr::ComInfo(0x400a, 1, nullptr);
    if (MMgr::ComInfo(0x4000000, 0, nullptr))
      MMgr::FetchFrame(frame, m_cxRing, m_cyRing, m_nRingDepth);
    MMgr::ComInfo(0x4009, 1, nullptr);
  }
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
  if (unsigned char* stored = GetSnapFrame(static_cast<int>(idFrame)))
    return stored;
  return ring <= 0 ? nullptr : m_FrameMemory.GetFrame(static_cast<unsigned>(idFrame % ring));
}

void CCameraInstance::ReadRow(long idFrame, short x, short y, unsigned short count, unsigned short depth,
                              unsigned char* buffer) {
  std::lock_guard<std::recursive_mutex> hold(m_CritSect);
  unsigned char* frame = FrameBuffer(idFrame);
  // The first row refreshes from the camera only what shows the camera's
  // present: the live frame, or a frame nothing was stored in. A stored
  // frame stays as it was grabbed.
  if (x == 0 && y == 0 && (idFrame == -2 || frame == nullptr)) {
    if (frame == nullptr) {
      if (!AllocateFrames(1, 1))
        return;
      m_iLastLiveFrame = 0;
      frame = m_FrameMemory.GetFrame(0);
    }
    if (frame != nullptr)
      MMgr::FetchFrame(frame, m_cxRing, m_cyRing, m_nRingDepth);
  }
  if (frame == nullptr)
    return;

  const size_t bytes = static_cast<size_t>(count) * depth / 8;
  // Bounded by the ring frame's own geometry: the ROI may have changed since
  // the ring was sized.
  int inside = 0;
  if (y >= 0 && y < m_cyRing && x >= 0 && x < m_cxRing)
    inside = count < m_cxRing - x ? count : m_cxRing - x;
  if (inside < count)
    std::memset(buffer, 0, bytes);
  if (inside <= 0)
    return;
  // Frames keep the bitmap's bottom-up layout; the host reads top-down.
  unsigned char* source = frame + static_cast<size_t>(m_cyRing - 1 - y) * Stride(m_cxRing, m_nRingDepth) +
                          static_cast<size_t>(x) * m_nRingDepth / 8;
  VInput::TranslateDataEx(static_cast<unsigned short>(m_nRingDepth), depth, source, buffer,
                          static_cast<unsigned short>(inside), 0, keChannelAll);
}

unsigned long CCameraInstance::GetEmulatedExposure() {
  if (!m_Settings.m_Exposure)
    return 0;
  unsigned long ms = static_cast<unsigned long>(m_dExposureTime);
  if (ShutterEnable_Avail() && m_iShutterEnable == 1)
    ms += 5; // the shutter opening and closing
  if (ClearCount_Avail())
    ms += 2 * static_cast<unsigned long>(m_nClearCount < 0 ? 0 : m_nClearCount);
  return ms;
}

double CCameraInstance::GetEmulatedReadout() { return ReadoutTime_Get(); }

uint16_t CCameraInstance::UpdateFrameState(int index, bool live) {
  CFrameTimeStamp clock;
  clock.SetCurrentTime();
  unsigned long today = 0, now = 0, date = 0, stamp = 0;
  clock.GetDateTime(today, now);
  m_FrameTimes.GetFrameTime(index, date, stamp);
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
  const uint16_t previous = m_nFrameState;
  if (state == 0 && (previous == 1 || previous == 2))
    ++g_cFramesAcquired;
  m_nPrevFrameState = previous;
  m_nFrameState = state;
  return state;
}

unsigned short CCameraInstance::AsyncSnapStart(long) {
  if (!AllocateFrames(1, 1))
    return 0;
  g_cFramesToAcquire = 1;
  g_cFramesAcquired = 0;
  const int grabbed = GrabFrame(0, nullptr);
  m_nFrameState = grabbed ? 1 : 0;
  return static_cast<unsigned short>(grabbed ? 1 : 0);
}

unsigned short CCameraInstance::AsyncSnapStatus(long) { return UpdateFrameState(0, false); }

unsigned short CCameraInstance::AsyncSnapHalt() { return 1; }

int CCameraInstance::OnLiveThreadStart() {
  m_iLastLiveFrame = -1;
  // Enough frames that the host can show one while the next is grabbed.
  const int frames = 10;
  return AllocateFrames(frames, frames) ? 1 : 0;
}

unsigned short CCameraInstance::Snap(long) {
  const unsigned short started = AsyncSnapStart(0);
  if (started == 1)
    while (AsyncSnapStatus(0) != 0)
      Sleep(1);
  return started;
}

// Sequences are not offered yet.
unsigned short CCameraInstance::SetupSequence(long) { return 0; }
unsigned short CCameraInstance::StartSequence() { return 0; }
unsigned short CCameraInstance::SequenceStatus(long& framesAcquired) {
  framesAcquired = 0;
  return kVISequenceStatusIdle;
}
unsigned short CCameraInstance::HaltSequence() { return 0; }
unsigned short CCameraInstance::EndSequence() { return 0; }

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
    return 0; // colour auto-scaling needs a sample image
  return m_Settings.m_CameraType != 0 && idOption == 0;
}

unsigned long CCameraInstance::ExecuteOption(unsigned short, unsigned long long, unsigned long long,
                                             unsigned long long, unsigned long long) {
  return 0;
}

} // namespace Camera
} // namespace Quilab
