// The plain entry points the host looks for in a driver.
#include <windows.h>

#include "CTestDriver.h"

namespace Quilab {
namespace Camera {
extern HINSTANCE g_hTestDriverModule;
}
} // namespace Quilab

using namespace Quilab::Camera;

extern "C" {

BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD reason, LPVOID) {
  // The handle is stored at process attach, before the host can call an exported function, so Open
  // finds it set.
  if (reason == DLL_PROCESS_ATTACH)
    g_hTestDriverModule = hInstance;
  return TRUE;
}

short GetNumberOfDrivers() { return 1; }

unsigned long GetDriverVersion() { return VInput::GetVersion(); }

void SetCallback(IVICallback* callback) { VInput::SetDriverApplicationCallback(callback); }

IVInput* CreateDriver(unsigned long version, unsigned short flag) {
  // A failed version check or a nonzero flag yields null and creates nothing.
  if (!VInput::CheckVersions(version, "Framework Test Driver") || flag != 0)
    return nullptr;
  return new CTestDriver;
}

// The cast gives null for an object of another class, and deleting null does nothing.
void DestroyDriver(IVInput* driver) { delete dynamic_cast<CTestDriver*>(driver); }

} // extern "C"
