/*
 * Turns a help key press into a call to the host's help callback, with a path built from the
 * running program's folder, and reads or sets a process's working-set limits. The working-set
 * calls are looked up in kernel32 at run time, so the module still loads where they do not exist.
 */
#include "VInputUtil.h"

#include <cstring>

#include "VIAssert.h"
#include "VInput.h"

namespace Quilab {
namespace Camera {

unsigned short ProcessHelpMessage(HWND, UINT message, WPARAM wParam, LPARAM, unsigned long topic) {
  if (topic == 0 || !(message == WM_HELP || (message == WM_KEYDOWN && wParam == VK_F1)))
    return 0;
  // The 32 extra bytes hold the tail copied behind the last backslash: 16 characters and the
  // terminator.
  char path[MAX_PATH + 32] = {};
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  // A result of MAX_PATH means the path was cut off, so its folder cannot be used.
  if (length == 0 || length >= MAX_PATH)
    return 1;
  char* slash = std::strrchr(path, '\\');
  VI_ASSERT(slash != NULL);
  if (slash == nullptr)
    return 1;
  std::strcpy(slash + 1, "help\\cyadmin.hlp");
  VInput::Callback_ShowHelpTopic(path, topic);
  return 1;
}

namespace {
using GetSizeFn = BOOL(WINAPI*)(HANDLE, PSIZE_T, PSIZE_T);
using SetSizeFn = BOOL(WINAPI*)(HANDLE, SIZE_T, SIZE_T);
} // namespace

BOOL GetWorkingSetSize(HANDLE process, SIZE_T& minimum, SIZE_T& maximum) {
  minimum = maximum = 0;
  HMODULE kernel = LoadLibraryA("kernel32.dll");
  if (kernel == nullptr)
    return FALSE;
  auto get = reinterpret_cast<GetSizeFn>(reinterpret_cast<void*>(GetProcAddress(kernel, "GetProcessWorkingSetSize")));
  if (get != nullptr)
    get(process, &minimum, &maximum);
  FreeLibrary(kernel);
  return get != nullptr;
}

BOOL SetWorkingSetSize(HANDLE process, SIZE_T minimum, SIZE_T maximum) {
  HMODULE kernel = LoadLibraryA("kernel32.dll");
  if (kernel == nullptr)
    return FALSE;
  auto set = reinterpret_cast<SetSizeFn>(reinterpret_cast<void*>(GetProcAddress(kernel, "SetProcessWorkingSetSize")));
  const BOOL result = set != nullptr ? set(process, minimum, maximum) : FALSE;
  FreeLibrary(kernel);
  return result;
}

} // namespace Camera
} // namespace Quilab
