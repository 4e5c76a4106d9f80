/*
 * Runs one polling thread per sequence, steered by three events. Start creates the events and the
 * thread and waits until it is ready, SignalStart lets it poll, and Stop ends it and releases the
 * handles. Stop is needed even after the sequence has ended by itself, because Start refuses while
 * the thread handle is set. The camera must outlive the thread, which calls it until Stop has
 * returned.
 */
#include "CSequenceStatusThread.h"

#include "VIAssert.h"

namespace Quilab {
namespace Camera {

CSequenceStatusThread::~CSequenceStatusThread() {
  if (m_hThread != nullptr)
    Stop();
  else
    CloseAll();
}

void CSequenceStatusThread::CloseAll() {
  // Each handle is nulled once closed, so a repeated call does nothing.
  for (HANDLE* h : {&m_hEventReady, &m_hEventStart, &m_hEventAbort, &m_hThread}) {
    if (*h != nullptr)
      ::CloseHandle(*h);
    *h = nullptr;
  }
  m_Camera = nullptr;
}

BOOL CSequenceStatusThread::Start(ICameraInstance* camera) {
  VI_ASSERT(m_hThread == NULL && m_Camera == NULL);
  VI_ASSERT(m_hEventReady == NULL && m_hEventStart == NULL && m_hEventAbort == NULL);
  if (m_hThread != nullptr)
    return FALSE; // one sequence at a time
  // Clears the events that an earlier Start left behind when it failed.
  CloseAll();
  m_Camera = camera;
  m_hEventReady = ::CreateEventA(nullptr, FALSE, FALSE, nullptr);
  m_hEventStart = ::CreateEventA(nullptr, FALSE, FALSE, nullptr);
  m_hEventAbort = ::CreateEventA(nullptr, FALSE, FALSE, nullptr);
  m_cFramesAcquired = 0;
  // Set before the thread exists, so a host asking ahead of the first poll sees a running
  // sequence.
  m_wStatus = kVISequenceStatusInProgress;
  if (m_hEventReady == nullptr || m_hEventStart == nullptr || m_hEventAbort == nullptr) {
    VI_ASSERT(FALSE);
    return FALSE;
  }
  m_hThread = ::CreateThread(nullptr, 0, ThreadProc, this, 0, nullptr);
  if (m_hThread == nullptr) {
    VI_ASSERT(FALSE);
    return FALSE;
  }
  ::WaitForSingleObject(m_hEventReady, INFINITE);
  return TRUE;
}

DWORD WINAPI CSequenceStatusThread::ThreadProc(LPVOID pThis) {
  auto* self = static_cast<CSequenceStatusThread*>(pThis);
  VI_ASSERT(self != NULL);
  VI_ASSERT(self->m_Camera != NULL && self->m_hEventReady != NULL && self->m_hEventStart != NULL &&
            self->m_hEventAbort != NULL);
  ::SetEvent(self->m_hEventReady);
  const HANDLE waitFor[2] = {self->m_hEventStart, self->m_hEventAbort};
  // If both events are set, the lower index wins and the start is taken; the abort event stays
  // signalled, so the loop below ends after one poll.
  if (::WaitForMultipleObjects(2, waitFor, FALSE, INFINITE) != WAIT_OBJECT_0)
    return 0;
  unsigned short status = kVISequenceStatusIdle;
  do {
    long frames = 0;
    status = self->m_Camera->SequenceStatus(frames);
    // The count is stored before the status, so a reader that sees idle and then reads the count
    // gets the final one.
    self->m_cFramesAcquired = frames;
    self->m_wStatus = status;
    VI_ASSERT(status == kVISequenceStatusIdle || status == kVISequenceStatusInProgress);
    VI_ASSERT(frames >= 0);
  } while (status == kVISequenceStatusInProgress && ::WaitForSingleObject(self->m_hEventAbort, 0) != WAIT_OBJECT_0);
  return 0;
}

void CSequenceStatusThread::SignalStart() {
  VI_ASSERT(m_hThread != NULL);
  if (m_hEventStart != nullptr)
    ::SetEvent(m_hEventStart);
}

void CSequenceStatusThread::Stop() {
  VI_ASSERT(m_hThread != NULL);
  if (m_hEventAbort != nullptr)
    ::SetEvent(m_hEventAbort);
  if (m_hThread != nullptr) {
    for (;;) {
      const DWORD r = ::MsgWaitForMultipleObjects(1, &m_hThread, FALSE, INFINITE, QS_ALLEVENTS);
      if (r == WAIT_OBJECT_0)
        break;
      if (r == WAIT_OBJECT_0 + 1) {
        MSG msg;
        // The queue is emptied completely, since the wait above wakes only for messages that
        // arrived after the last look.
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
          if (msg.message == WM_QUIT)
            continue; // taken, but the caller's loop is not ours to end
          ::TranslateMessage(&msg);
          ::DispatchMessageA(&msg);
        }
        continue;
      }
      VI_ASSERT(FALSE);
      if (r == WAIT_FAILED)
        break; // a handle that cannot be waited on never becomes signalled
    }
  }
  // Only after the wait, as the thread uses the camera and the events until it returns.
  CloseAll();
}

} // namespace Camera
} // namespace Quilab
