// The plug-in's plain entry points: the host loads the module, installs its
// callback object and creates one driver object over the camera library.
#include <windows.h>

#include "CameraLibrary.h"
#include "MyVInput.h"

using namespace Quilab::Camera;

extern "C" {

BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH)
    g_hModule = hInstance;
  return TRUE;
}

short GetNumberOfDrivers() { return 1; }

unsigned long GetDriverVersion() { return VInput::GetVersion(); }

void SetCallback(IVICallback* callback) { VInput::SetDriverApplicationCallback(callback); }

IVInput* CreateDriver(unsigned long version, unsigned short flag) {
  if (!VInput::CheckVersions(version, kDriverCaption))
    return nullptr;
  if (flag != 0)
    return nullptr;
  if (!MMgr::Create())
    return nullptr;
  return new MyVInput;
}

// What the host's own construction of a MyVInput builds behind it.
void* kitvi_mingw_new_driver() { return static_cast<IVInput*>(new MyVInput); }

void DestroyDriver(IVInput* driver) {
  // The driver object goes first: its live thread and camera instance may
  // still be using the camera library.
  delete dynamic_cast<MyVInput*>(driver);
  MMgr::Release();
}

} // extern "C"
