// Owned Win32 handles: each closes its handle when it goes or is reset. A
// file handle is empty at INVALID_HANDLE_VALUE, kernel objects (events,
// threads) at null, as the system hands them out. The critical section below
// is released the same way.
#pragma once

#include <windows.h>

namespace Quilab {
namespace Camera {

template <bool FileKind> class CWinHandle {
public:
  CWinHandle() = default;
  explicit CWinHandle(HANDLE h) : m_h(h) {}
  ~CWinHandle() { Reset(); }
  CWinHandle(const CWinHandle&) = delete;
  CWinHandle& operator=(const CWinHandle&) = delete;

  static HANDLE Empty() { return FileKind ? INVALID_HANDLE_VALUE : nullptr; }
  HANDLE Get() const { return m_h; }
  bool Valid() const { return m_h != Empty() && m_h != nullptr; }
  void Reset(HANDLE h = Empty()) {
    if (Valid())
      ::CloseHandle(m_h);
    m_h = h;
  }

private:
  HANDLE m_h = Empty();
};

using CFileHandle = CWinHandle<true>;
using CKernelHandle = CWinHandle<false>;

// A lock that gives back what the system made for it when it goes. The
// runtime's std::mutex and std::recursive_mutex keep the event they create
// the first time two threads meet on them and never close it, so an object
// that is made and destroyed over and over leaves one handle behind each
// time its lock was contended. Recursive, like every critical section.
class CCriticalSection {
public:
  CCriticalSection() { ::InitializeCriticalSection(&m_cs); }
  ~CCriticalSection() { ::DeleteCriticalSection(&m_cs); }
  CCriticalSection(const CCriticalSection&) = delete;
  CCriticalSection& operator=(const CCriticalSection&) = delete;

  void lock() { ::EnterCriticalSection(&m_cs); }
  void unlock() { ::LeaveCriticalSection(&m_cs); }
  bool try_lock() { return ::TryEnterCriticalSection(&m_cs) != FALSE; }

private:
  CRITICAL_SECTION m_cs;
};

} // namespace Camera
} // namespace Quilab
