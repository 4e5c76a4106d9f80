// A watchdog for calls into the plug-in: a call that does not come back
// within the limit ends the process with the name of the step, so that a
// hung stop or a deadlocked thread fails the run instead of stalling it. It
// also makes a crash on any thread (a plug-in's worker among them) end the
// process with a failing code: Wine's crash handling can leave the exit
// code of a process whose worker thread crashed at 0.
#pragma once

#include <windows.h>

#include <cstdio>
#include <utility>

namespace Quilab {
namespace Camera {

class Watchdog {
public:
  explicit Watchdog(DWORD limitMs) : m_limitMs(limitMs) {
    SetUnhandledExceptionFilter(&Watchdog::Crashed);
    InitializeCriticalSection(&m_lock);
    m_hWake = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    m_hThread = CreateThread(nullptr, 0, &Watchdog::Watch, this, 0, nullptr);
  }
  ~Watchdog() {
    m_bQuit = true;
    SetEvent(m_hWake);
    WaitForSingleObject(m_hThread, INFINITE);
    CloseHandle(m_hThread);
    CloseHandle(m_hWake);
    DeleteCriticalSection(&m_lock);
  }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

  // Runs f() under the watchdog; `step` names it if it hangs.
  template <class F> decltype(auto) operator()(const char* step, F&& f) {
    Guard guard(*this, step);
    return std::forward<F>(f)();
  }

private:
  struct Guard {
    Guard(Watchdog& w, const char* step) : dog(w) { dog.Arm(step); }
    ~Guard() { dog.Arm(nullptr); }
    Watchdog& dog;
  };

  void Arm(const char* step) {
    EnterCriticalSection(&m_lock);
    m_pszStep = step;
    m_armedAt = GetTickCount64();
    LeaveCriticalSection(&m_lock);
  }

  static LONG WINAPI Crashed(EXCEPTION_POINTERS* e) {
    std::fprintf(stderr, "crash: exception %08lx at %p on thread %lu\n", e->ExceptionRecord->ExceptionCode,
                 e->ExceptionRecord->ExceptionAddress, GetCurrentThreadId());
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), 4);
    return EXCEPTION_EXECUTE_HANDLER;
  }

  static DWORD WINAPI Watch(LPVOID self) {
    auto* dog = static_cast<Watchdog*>(self);
    while (!dog->m_bQuit) {
      WaitForSingleObject(dog->m_hWake, 100);
      EnterCriticalSection(&dog->m_lock);
      const char* step = dog->m_pszStep;
      const bool hung = step != nullptr && GetTickCount64() - dog->m_armedAt > dog->m_limitMs;
      LeaveCriticalSection(&dog->m_lock);
      if (hung) {
        std::fprintf(stderr, "watchdog: \"%s\" did not return within %lu ms\n", step, dog->m_limitMs);
        std::fflush(stderr);
        TerminateProcess(GetCurrentProcess(), 3);
      }
    }
    return 0;
  }

  const DWORD m_limitMs;
  CRITICAL_SECTION m_lock;
  const char* m_pszStep = nullptr;
  ULONGLONG m_armedAt = 0;
  volatile bool m_bQuit = false;
  HANDLE m_hWake = nullptr;
  HANDLE m_hThread = nullptr;
};

} // namespace Camera
} // namespace Quilab
