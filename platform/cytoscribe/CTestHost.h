// The stand-in imaging host: loads a driver (".vin") the way the host does,
// installs its recording callback object, creates the driver through the
// plain entry points and pulls frames row by row into its own images. Like
// the real (MSVC-built) host it calls the driver and is called back in the
// MSVC layout; the test sees both through faces of its own.
#pragma once

#include <windows.h>

#include "CRecordingCallback.h"
#include "LoadedModule.h"
#include "VInput.h"

namespace Quilab {
namespace Camera {

class CTestHost {
public:
  using GetNumberOfDriversFn = short (*)();
  using GetDriverVersionFn = unsigned long (*)();
  // The driver and callback objects across these are of the MSVC layout.
  using SetCallbackFn = void (*)(void*);
  using CreateDriverFn = void* (*)(unsigned long version, unsigned short flag);
  using DestroyDriverFn = void (*)(void*);

  explicit CTestHost(const char* driverPath);
  ~CTestHost();
  CTestHost(const CTestHost&) = delete;
  CTestHost& operator=(const CTestHost&) = delete;

  bool Loaded() const { return m_module.Get() != nullptr; }
  HMODULE Module() const { return m_module.Get(); }
  CRecordingCallback& Callback() { return m_callback; }

  // An export by name, null when the driver lacks it.
  template <class F> F Bind(const char* name) const { return m_module.Export<F>(name); }

  // Installs the callback object, then asks the driver for a driver object;
  // the host owns it until DestroyDriver.
  IVInput* CreateDriver(unsigned long version = kVIInterfaceVersion, unsigned short flag = 0);
  void DestroyDriver();
  IVInput* Driver() const { return m_pDriver; }
  // The driver object itself, as the real host holds it (MSVC layout).
  void* DriverObject() const { return m_pDriverObject; }

  // Pulls frame lFrame of the driver into a new host image of the given
  // depth, one ReadRow per row; returns the host image.
  void* ReadFrame(long lFrame, unsigned short depth);

private:
  testutil::LoadedModule m_module;
  CRecordingCallback m_callback;
  void* m_pCallbackFace = nullptr;  // the driver's view of m_callback
  void* m_pDriverObject = nullptr;  // what CreateDriver returned
  IVInput* m_pDriver = nullptr;     // the host's face over it
};

} // namespace Camera
} // namespace Quilab
