/*
 * Runs focus mode as a small state machine around one worker thread. Setting the image pointer
 * takes the mode from off through starting to running, and setting null takes it through stopping
 * back to off; a failed start returns to off. The mode is the shared signal: the live thread
 * copies rows and repaints only while it reads as running. The image, the scan line and the pause
 * event are set up before the thread is created and given up after the wait for its end. SetVInput
 * has to come before a start, because the rows are read through that object.
 */
#include "CLiveThreadImpl.h"

#include <string>

#include "VIAssert.h"

namespace Quilab {
namespace Camera {

namespace {
// Coordinate types of a host image plane.
const ImageCoordType kCoordStage = static_cast<ImageCoordType>(0);
const ImageCoordType kCoordOrigin = static_cast<ImageCoordType>(1);
const ImageCoordType kCoordBinning = static_cast<ImageCoordType>(2);
// The host answers this notification with nonzero when a frame is to be
// painted at once rather than at its next idle time.
const tagECallbackAppNotify kNotifyPaintNow = static_cast<tagECallbackAppNotify>(200);
// The host's frame number of the focus (live) frame.
constexpr long kFocusFrame = -2;
} // namespace

CLiveThreadImpl::CLiveThreadImpl() = default;

CLiveThreadImpl::~CLiveThreadImpl() = default;

BOOL CLiveThreadImpl::PrepareFocusImage(void*, unsigned long&) { return TRUE; }
void CLiveThreadImpl::ReleaseFocusImage(unsigned long) {}
BOOL CLiveThreadImpl::OnLiveThreadStart() { return TRUE; }
BOOL CLiveThreadImpl::OnLiveThreadStop() { return TRUE; }
BOOL CLiveThreadImpl::IsFocusModeAvailable() { return TRUE; }
BOOL CLiveThreadImpl::IsFocusDeviceImageAllowed() { return TRUE; }
void CLiveThreadImpl::OnFocusModeChanged() {}

// Here and in the calls below, 0 means the parameter is not handled by this class and 1 means it
// is.
WORD CLiveThreadImpl::CamParmType(unsigned long idParm, WORD& wType) {
  if (idParm != kVICamFocusImage && idParm != kVICamFocusDeviceImage)
    return 0;
  wType = VInput::GetParmTypeFromId(idParm);
  return 1;
}

WORD CLiveThreadImpl::CamParmAvailable(unsigned long idParm, WORD& access) {
  if (idParm == kVICamFocusImage) {
    access = IsFocusModeAvailable() ? kVICamParmReadWrite : kVICamParmNone;
    return 1;
  }
  if (idParm == kVICamFocusDeviceImage) {
    // The device image parameter is never writable, and it needs focus mode itself to be available
    // as well as its own permission.
    access = IsFocusModeAvailable() && IsFocusDeviceImageAllowed() ? kVICamParmRead : kVICamParmNone;
    return 1;
  }
  return 0;
}

WORD CLiveThreadImpl::CamSetParmPtr(unsigned long idParm, void* pointer) {
  if (idParm != kVICamFocusImage)
    return 0;
  // An unavailable focus mode still counts as handled, so the host's request is dropped without
  // any effect.
  if (!IsFocusModeAvailable())
    return 1;
  // The host's call answers nothing: a start that failed leaves focus mode
  // off, which is what the host reads back.
  if (pointer != nullptr)
    static_cast<void>(StartFocusMode(pointer));
  else
    StopFocusMode();
  return 1;
}

WORD CLiveThreadImpl::CamGetParmPtr(unsigned long idParm, void*& pointer) {
  if (!IsFocusModeAvailable() || idParm != kVICamFocusImage)
    return 0;
  // The image reads back only while the thread runs; during starting and stopping the host sees
  // null, as it does when focus mode is off.
  pointer = m_eFocusMode == keFocusModeRunning ? m_ftd.pimFocus : nullptr;
  return 1;
}

void CLiveThreadImpl::SetVInput(VInput* pVInput) {
  m_pVInput = pVInput;
  m_ftd.pVInput = pVInput;
}

void CLiveThreadImpl::SetFocusBinningAndCalibration(void* pimFocus) {
  double bx = 1.0, by = 1.0;
  // A single binning factor wins over the separate horizontal and vertical ones, which count only
  // when both exist, and kVICamBinning comes last. With none of them the image is marked as 1 by
  // 1.
  if (m_pVInput->CamParmAvailable(kVICamBinningFactor)) {
    bx = by = m_pVInput->CamGetParm(kVICamBinningFactor);
  } else if (m_pVInput->CamParmAvailable(kVICamHBin) && m_pVInput->CamParmAvailable(kVICamVBin)) {
    bx = m_pVInput->CamGetParm(kVICamHBin);
    by = m_pVInput->CamGetParm(kVICamVBin);
  } else if (m_pVInput->CamParmAvailable(kVICamBinning)) {
    bx = by = m_pVInput->CamGetParm(kVICamBinning);
  }
  VInput::Callback_SetPlaneCoords(pimFocus, 0, kCoordBinning, bx, by);

  short x = 0, y = 0;
  unsigned short cx = 0, cy = 0;
  m_pVInput->GetROI(x, y, cx, cy);
  VInput::Callback_SetPlaneCoords(pimFocus, 0, kCoordOrigin, x, y);

  const unsigned short device = VInput::Callback_VIGetActiveDevice();
  // Without an active device there is no image to take a calibration from, so only the binning and
  // the origin are set.
  if (device == 0)
    return;
  void* pimDevice = VInput::Callback_VIGetDeviceImage(device, 0);
  double calX = 0.0, calY = 0.0;
  std::string unit;
  if (!VInput::Callback_GetSpatialCalibration(pimDevice, 0, &calX, &calY, unit))
    return;
  // The device image's calibration is per binned pixel of its own binning;
  // the focus image's binning was set above.
  double dpVIDeviceHBin = 0.0, dpVIDeviceVBin = 0.0;
  VInput::Callback_GetPlaneCoords(pimDevice, 0, kCoordBinning, &dpVIDeviceHBin, &dpVIDeviceVBin);
  VI_ASSERT(dpVIDeviceHBin > 0);
  VI_ASSERT(dpVIDeviceVBin > 0);
  // A device image without binning counts as unbinned rather than giving an
  // infinite calibration.
  if (!(dpVIDeviceHBin > 0))
    dpVIDeviceHBin = 1.0;
  if (!(dpVIDeviceVBin > 0))
    dpVIDeviceVBin = 1.0;
  // Dividing by the device image's binning gives the calibration of one unbinned pixel: 0.5 units
  // per pixel at binning 2 becomes 0.25.
  VInput::Callback_SetSpatialCalibration(pimFocus, 0, calX / dpVIDeviceHBin, calY / dpVIDeviceVBin, unit.c_str());
}

// Stores the mode before calling the hook, so an override that asks for the mode sees the new one.
// The host may close the image only when the mode is off, and binning and calibration are written
// once per start.
void CLiveThreadImpl::_SetFocusMode(FocusMode mode) {
  m_eFocusMode = mode;
  void* pimFocus = m_ftd.pimFocus;
  if (pimFocus != nullptr && VInput::Callback_ValidImage(pimFocus)) {
    VInput::Callback_SetClosable(pimFocus, mode == keFocusModeOff);
    if (mode == keFocusModeRunStarting)
      SetFocusBinningAndCalibration(pimFocus);
  }
  OnFocusModeChanged();
}

BOOL CLiveThreadImpl::StartFocusMode(void* pimFocus) {
  VI_ASSERT(pimFocus != NULL);
  // A second image does not replace the first one; focus mode has to be stopped before another
  // start is accepted.
  if (m_eFocusMode != keFocusModeOff)
    return FALSE;
  const BOOL ok = OnLiveThreadStart();
  // Taken after the hook returns, so time spent starting the camera does not count towards the
  // minimum run time.
  m_dwThreadStartTimeMs = ::GetTickCount();
  if (!ok)
    return FALSE;

  VI_ASSERT(m_pVInput != NULL);
  if (m_pVInput == nullptr)
    return FALSE; // rows could go nowhere
  m_ftd.pVInput = m_pVInput;
  m_ftd.pimFocus = pimFocus;
  // For an image of type 0 UpdateFocusImage skips the row copy and only updates positions and
  // repaints.
  m_bFocusImageUntyped = VInput::Callback_GetType(pimFocus) == 0;

  const short width = VInput::Callback_GetWidth(pimFocus);
  const short height = VInput::Callback_GetHeight(pimFocus);
  const short depth = VInput::Callback_GetDepth(pimFocus);
  m_cxFocusImage = width > 0 ? static_cast<unsigned short>(width) : 0;
  m_cyFocusImage = height > 0 ? static_cast<unsigned short>(height) : 0;
  m_nFocusDepth = depth > 0 ? static_cast<unsigned short>(depth) : 0;
  VI_ASSERT(m_pbyScanLine == NULL);
  // Bits are rounded up to whole bytes per pixel: depth 12 and width 640 give (12 + 7) / 8 = 2
  // bytes, so 1280 in all. A zero width or depth still allocates one byte, so a null pointer can
  // only mean that memory ran out.
  const size_t bytes = (static_cast<size_t>(m_nFocusDepth) + 7) / 8 * m_cxFocusImage;
  m_pbyScanLine.reset(new (std::nothrow) unsigned char[bytes > 0 ? bytes : 1]());
  VI_ASSERT(m_pbyScanLine != NULL);

  // Comes after m_ftd.pimFocus is set, which it reads, and before the thread exists, because the
  // thread expects to find this mode.
  _SetFocusMode(keFocusModeRunStarting);

  std::unique_ptr<LIVE_THREAD_START> start;
  // The hook runs only once the scan line exists. The value it leaves in dwHookData is handed back
  // to ReleaseFocusImage on a stop.
  if (m_pbyScanLine != nullptr && PrepareFocusImage(pimFocus, m_ftd.dwHookData))
    start.reset(new (std::nothrow) LIVE_THREAD_START{this, nullptr, &m_ftd});
  if (start != nullptr) {
    start->hEventStarted = ::CreateEventA(nullptr, FALSE, FALSE, nullptr);
    VI_ASSERT(m_hEventActive == NULL);
    // Manual reset and signalled from the beginning, so the thread runs freely until
    // PauseLiveThread resets it, and stays blocked until ResumeLiveThread sets it.
    m_hEventActive = ::CreateEventA(nullptr, TRUE, TRUE, nullptr);
    VI_ASSERT(m_hEventActive != NULL);
    if (start->hEventStarted != nullptr && m_hEventActive != nullptr) {
      // The handle is copied because the new thread owns the start data from here on and may
      // already have freed it when the wait below returns.
      HANDLE hEventStarted = start->hEventStarted;
      m_hThreadFocusMode =
          ::CreateThread(nullptr, 0, LiveThreadStartRoutine, start.get(), 0, &m_dwThreadIdFocusMode);
      if (m_hThreadFocusMode != nullptr) {
        start.release(); // the live thread frees it
        ::WaitForSingleObject(hEventStarted, INFINITE);
        ::CloseHandle(hEventStarted);
        return TRUE;
      }
    }
  }

  // Nothing of the attempt stays behind.
  if (start != nullptr && start->hEventStarted != nullptr)
    ::CloseHandle(start->hEventStarted);
  start.reset();
  m_pbyScanLine.reset();
  if (m_hEventActive != nullptr) {
    ::CloseHandle(m_hEventActive);
    m_hEventActive = nullptr;
  }
  // Takes back the starting mode and lets the host close the image again, so a later start is
  // accepted.
  m_eFocusMode = keFocusModeOff;
  if (VInput::Callback_ValidImage(pimFocus))
    VInput::Callback_SetClosable(pimFocus, TRUE);
  OnFocusModeChanged();
  return FALSE;
}

// Takes ownership of the start data and keeps it until LiveThreadProc returns. The mode is running
// and the hook has been called before the event is set, so StartFocusMode returns to a caller that
// already sees focus mode on.
DWORD WINAPI CLiveThreadImpl::LiveThreadStartRoutine(LPVOID pStart) {
  std::unique_ptr<LIVE_THREAD_START> ptd(static_cast<LIVE_THREAD_START*>(pStart));
  CLiveThreadImpl* self = ptd->pLiveThreadImpl;
  VI_ASSERT(ptd->pLiveThreadImpl->_GetFocusMode() == keFocusModeRunStarting);
  self->m_eFocusMode = keFocusModeRunning;
  void* pimFocus = self->m_ftd.pimFocus;
  if (VInput::Callback_ValidImage(pimFocus))
    VInput::Callback_SetClosable(pimFocus, FALSE);
  self->OnFocusModeChanged();
  ::SetEvent(ptd->hEventStarted);
  return self->LiveThreadProc(*ptd->pThreadData);
}

void CLiveThreadImpl::WaitOutMinRunTime() {
  VI_ASSERT(m_dwThreadStartTimeMs != 0);
  // Unsigned subtraction stays right when the tick count wraps: a start at 0xFFFFFFF0 and a
  // current value of 0x10 give 32 ms. With a minimum of 100 ms the caller then sleeps 68 ms.
  const DWORD elapsed = ::GetTickCount() - m_dwThreadStartTimeMs;
  if (elapsed < m_dwMinRunTimeMs)
    ::Sleep(m_dwMinRunTimeMs - elapsed);
}

// Returns TRUE on every path, also when the camera refuses, so a caller has to read the mode to
// learn whether focus mode ended.
BOOL CLiveThreadImpl::StopFocusMode() {
  VI_ASSERT(m_eFocusMode != keFocusModeRunStarting);
  if (m_eFocusMode != keFocusModeRunning)
    return TRUE;
  WaitOutMinRunTime();
  if (!OnLiveThreadStop())
    return TRUE; // the camera keeps focus mode on

  // Set before the wait so that the live thread starts no new transfer or repaint. A nested stop,
  // made while messages are dispatched below, finds this mode and returns at once.
  _SetFocusMode(keFocusModeStopping);
  const DWORD dwThreadId = m_dwThreadIdFocusMode;
  VI_ASSERT(m_hThreadFocusMode != NULL);
  VI_ASSERT(dwThreadId != ::GetCurrentThreadId());
  // A thread that waits for its own end would never wake, so a call from the live thread skips the
  // wait.
  if (m_hThreadFocusMode != nullptr && dwThreadId != ::GetCurrentThreadId()) {
    // The host's windows keep painting, and calls other threads send to this
    // one keep being served, while the live thread finishes its frame.
    for (;;) {
      MSG msg;
      while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE | PM_QS_PAINT)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
      }
      const DWORD r = ::MsgWaitForMultipleObjects(1, &m_hThreadFocusMode, FALSE, INFINITE,
                                                   QS_PAINT | QS_SENDMESSAGE);
      // The first value means the thread has ended. Other results mean new messages and lead to
      // another pass, while a failed wait leaves the loop instead of spinning.
      if (r == WAIT_OBJECT_0 || r == WAIT_FAILED)
        break;
    }
  }
  if (m_hThreadFocusMode != nullptr)
    ::CloseHandle(m_hThreadFocusMode);
  m_hThreadFocusMode = nullptr;
  // Follows the wait because the thread may use the prepared image, the event and the scan line
  // until it ends.
  ReleaseFocusImage(m_ftd.dwHookData);

  VI_ASSERT(m_hEventActive != NULL);
  if (m_hEventActive != nullptr)
    ::CloseHandle(m_hEventActive);
  m_hEventActive = nullptr;
  VI_ASSERT(m_pbyScanLine != NULL);
  m_pbyScanLine.reset();

  // Comes last, since a new start is accepted as soon as the mode is off and expects the event and
  // the scan line to be gone.
  _SetFocusMode(keFocusModeOff);
  return TRUE;
}

// Blocks the thread body while it is paused, and returns at once when there is no event.
void CLiveThreadImpl::WaitUntilActive() {
  HANDLE h = m_hEventActive;
  if (h != nullptr)
    ::WaitForSingleObject(h, INFINITE);
}

// Pausing leaves the mode at running; the thread stops only where its body calls WaitUntilActive.
void CLiveThreadImpl::PauseLiveThread() {
  VI_ASSERT(m_hEventActive != NULL);
  if (m_hEventActive != nullptr)
    ::ResetEvent(m_hEventActive);
}

void CLiveThreadImpl::ResumeLiveThread() {
  VI_ASSERT(m_hEventActive != NULL);
  if (m_hEventActive != nullptr)
    ::SetEvent(m_hEventActive);
}

void CLiveThreadImpl::TransferRows(void* pimImage) {
  std::lock_guard<std::mutex> hold(m_rowLock);
  VI_ASSERT(m_cxFocusImage > 0 && m_cyFocusImage > 0 && m_nFocusDepth > 0);
  VI_ASSERT(m_pbyScanLine != NULL);
  unsigned char* line = m_pbyScanLine.get();
  if (line == nullptr)
    return;
  // Size and depth are those of the focus image measured at the start, whichever image is passed
  // in.
  for (unsigned short y = 0; y < m_cyFocusImage; ++y) {
    m_pVInput->ReadRow(kFocusFrame, 0, static_cast<short>(y), m_cxFocusImage, m_nFocusDepth, line);
    VInput::Callback_WriteRow(pimImage, 0, static_cast<short>(y), m_cxFocusImage, m_nFocusDepth, line);
  }
  unsigned long date = 0, milliseconds = 0;
  m_pVInput->GetFrameTime(kFocusFrame, date, milliseconds);
  VInput::Callback_SetTimestamp(pimImage, 0, date, milliseconds);
}

void CLiveThreadImpl::Repaint(void* pimImage, unsigned long dwSleepMs) {
  VInput::Callback_InvalidateData(pimImage);
  if (VInput::Callback_AppNotify(kNotifyPaintNow, 0) != 0)
    VInput::Callback_ForcePaint(pimImage);
  if (dwSleepMs > 0)
    ::Sleep(dwSleepMs);
}

// Copies the frame, then the stage position and height, and paints last so that the picture and
// its coordinates appear together.
void CLiveThreadImpl::UpdateFocusImage(unsigned short bRepaint, unsigned long dwSleepMs) {
  void* pimFocus = m_ftd.pimFocus;
  if (!m_bFocusImageUntyped && m_eFocusMode == keFocusModeRunning)
    TransferRows(pimFocus);

  double x = 0.0, y = 0.0;
  unsigned short valid = 0;
  if (VInput::Callback_GetGlobalPlaneCoords(kCoordStage, &x, &y, &valid) && valid)
    VInput::Callback_SetPlaneCoords(pimFocus, 0, kCoordStage, x, y);
  double z = 0.0;
  if (VInput::Callback_GetGlobalPlaneAbsoluteZ(z))
    VInput::Callback_SetPlaneAbsoluteZ(pimFocus, 0, z, true);

  // The mode is read again because a stop on the host's thread may have begun during the copy.
  if (bRepaint && m_eFocusMode == keFocusModeRunning)
    Repaint(pimFocus, dwSleepMs);
}

// Writes the frame into an image chosen by the caller, without the untyped check, the positions or
// a repaint.
void CLiveThreadImpl::WriteFocusImage(void* pimImage) {
  if (m_eFocusMode == keFocusModeRunning)
    TransferRows(pimImage);
}

void CLiveThreadImpl::RepaintFocusImage(unsigned long dwSleepMs) {
  if (m_eFocusMode == keFocusModeRunning)
    Repaint(m_ftd.pimFocus, dwSleepMs);
}

BOOL CLiveThreadImpl::IsFocusImageUntyped() const {
  VI_ASSERT(IsInFocusMode());
  return m_bFocusImageUntyped;
}

// The limit matters because a stop sleeps on the calling thread for up to this long.
void CLiveThreadImpl::SetMinRunTime(DWORD dwMs) {
  VI_ASSERT(dwMs < 5000);
  m_dwMinRunTimeMs = dwMs;
}

// Runs the camera hook and records the time as a real start does, but creates no thread and leaves
// the mode alone. CallOnLiveThreadStop is its counterpart and relies on that recorded time.
BOOL CLiveThreadImpl::CallOnLiveThreadStart() {
  const BOOL ok = OnLiveThreadStart();
  m_dwThreadStartTimeMs = ::GetTickCount();
  return ok;
}

BOOL CLiveThreadImpl::CallOnLiveThreadStop() {
  WaitOutMinRunTime();
  return OnLiveThreadStop();
}

} // namespace Camera
} // namespace Quilab
