// Live focus mode: the host hands the driver an image and a worker thread
// keeps copying the newest frame into it, row by row, until the host takes
// the image away. Reached only through the pointer parameter
// kVICamFocusImage (an image starts focus mode, null stops it); the body of
// the thread is the camera instance's LiveThreadProc.
#pragma once

#include <windows.h>

#include <atomic>
#include <memory>
#include <mutex>

#include "CParmImpl.h"
#include "ICameraInstance.h"
#include "VICamParmIds.h"

namespace Quilab {
namespace Camera {

enum FocusMode { keFocusModeOff = 0, keFocusModeRunStarting = 1, keFocusModeRunning = 2, keFocusModeStopping = 3 };

class CLiveThreadImpl;

// Made by the starter, owned and freed by the new live thread.
struct LIVE_THREAD_START {
  CLiveThreadImpl* pLiveThreadImpl;
  HANDLE hEventStarted;
  FOCUS_THREAD_DATA* pThreadData;
};

class CLiveThreadImpl : public CCamParmDefaultImpl {
public:
  CLiveThreadImpl();
  CLiveThreadImpl(const CLiveThreadImpl&) = delete;
  CLiveThreadImpl& operator=(const CLiveThreadImpl&) = delete;

  WORD CamParmType(unsigned long idParm, WORD& wType) override;
  WORD CamParmAvailable(unsigned long idParm, WORD& access) override;
  WORD CamSetParmPtr(unsigned long idParm, void* pointer) override;
  WORD CamGetParmPtr(unsigned long idParm, void*& pointer) override;

  virtual BOOL PrepareFocusImage(void* pimFocus, unsigned long& dwHookData);
  virtual void ReleaseFocusImage(unsigned long dwHookData);
  [[nodiscard]] virtual BOOL OnLiveThreadStart();
  [[nodiscard]] virtual BOOL OnLiveThreadStop();
  virtual BOOL IsFocusModeAvailable();
  virtual BOOL IsFocusDeviceImageAllowed();
  virtual void OnFocusModeChanged();
  virtual unsigned long LiveThreadProc(FOCUS_THREAD_DATA& data) = 0;
  virtual ~CLiveThreadImpl();

  void SetVInput(VInput* pVInput);
  [[nodiscard]] BOOL StartFocusMode(void* pimFocus);
  BOOL StopFocusMode();
  BOOL IsInFocusMode() const { return m_eFocusMode == keFocusModeRunning; }
  FocusMode _GetFocusMode() const { return m_eFocusMode; }
  BOOL IsFocusModeChanging() const {
    const FocusMode mode = m_eFocusMode;
    return mode == keFocusModeRunStarting || mode == keFocusModeStopping;
  }

  // For the thread body.
  void WaitUntilActive();
  void PauseLiveThread();
  void ResumeLiveThread();
  void UpdateFocusImage(unsigned short bRepaint, unsigned long dwSleepMs);
  void WriteFocusImage(void* pimImage);
  void RepaintFocusImage(unsigned long dwSleepMs);
  BOOL IsFocusImageUntyped() const;

  void SetMinRunTime(DWORD dwMs);
  [[nodiscard]] BOOL CallOnLiveThreadStart();
  [[nodiscard]] BOOL CallOnLiveThreadStop();

protected:
  VInput* m_pVInput = nullptr;
  HANDLE m_hThreadFocusMode = nullptr;
  DWORD m_dwThreadIdFocusMode = 0;
  HANDLE m_hEventActive = nullptr;
  FOCUS_THREAD_DATA m_ftd;
  // Read by the live thread while the host's thread changes it.
  std::atomic<FocusMode> m_eFocusMode{keFocusModeOff};
  BOOL m_bFocusImageUntyped = FALSE;
  unsigned short m_cxFocusImage = 0, m_cyFocusImage = 0;
  unsigned short m_nFocusDepth = 0;
  std::unique_ptr<unsigned char[]> m_pbyScanLine;
  DWORD m_dwThreadStartTimeMs = 0;
  DWORD m_dwMinRunTimeMs = 0;

private:
  static DWORD WINAPI LiveThreadStartRoutine(LPVOID pStart);
  void _SetFocusMode(FocusMode mode);
  void SetFocusBinningAndCalibration(void* pimFocus);
  // Copies frame -2 and its time into the image; the two camera threads of a
  // dual view share the one scan line, so a whole transfer holds the lock.
  void TransferRows(void* pimImage);
  void Repaint(void* pimImage, unsigned long dwSleepMs);
  void WaitOutMinRunTime();

  std::mutex m_rowLock;
};

} // namespace Camera
} // namespace Quilab
