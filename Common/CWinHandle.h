// Owned Win32 handles: each closes its handle when it goes or is reset. A
// file handle is empty at INVALID_HANDLE_VALUE, kernel objects (events,
// threads) at null, as the system hands them out.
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

} // namespace Camera
} // namespace Quilab
