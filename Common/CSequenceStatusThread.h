// Polls the camera instance's SequenceStatus back to back from the start of a
// sequence until it ends or is stopped, so that the host's polling rhythm
// does not decide the acquisition; the driver object answers the host from
// what the thread saw last.
#pragma once

#include <windows.h>

#include <atomic>

#include "ICameraInstance.h"

namespace Quilab {
namespace Camera {

class CSequenceStatusThread {
public:
  CSequenceStatusThread() = default;
  CSequenceStatusThread(const CSequenceStatusThread&) = delete;
  CSequenceStatusThread& operator=(const CSequenceStatusThread&) = delete;
  ~CSequenceStatusThread();

  // Returns once the thread waits for SignalStart.
  BOOL Start(ICameraInstance* camera);
  void SignalStart();
  // Ends the thread (a thread not yet signalled polls nothing) and keeps the
  // calling thread's window messages flowing while it waits.
  void Stop();

  HANDLE m_hThread = nullptr;
  ICameraInstance* m_Camera = nullptr;
  HANDLE m_hEventReady = nullptr;
  HANDLE m_hEventStart = nullptr;
  HANDLE m_hEventAbort = nullptr;
  // Written by the thread, read by the host's thread; a reader may pair the
  // status of one poll with the count of another.
  std::atomic<unsigned short> m_wStatus{kVISequenceStatusIdle};
  std::atomic<long> m_cFramesAcquired{0};

private:
  static DWORD WINAPI ThreadProc(LPVOID pThis);
  void CloseAll();
};

} // namespace Camera
} // namespace Quilab
