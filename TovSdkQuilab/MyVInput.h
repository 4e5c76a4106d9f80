// The plug-in's driver object: the framework's driver object over the one
// camera instance, and the live thread whose hooks go to the active camera.
#pragma once

#include <windows.h>

#include "CLiveThreadImpl.h"
#include "CVInputImpl.h"

namespace Quilab {
namespace Camera {

// The plug-in's own module: the key of every persisted setting.
extern HINSTANCE g_hModule;

constexpr const char kDriverName[] = "TovSdkQuilab Camera";
constexpr const char kDriverCaption[] = "TovSdkQuilab Camera Driver";

class MyVInput : public CVInputImpl, public CLiveThreadImpl {
public:
  MyVInput();
  ~MyVInput() override;

  // Deactivation stops live focus.
  void Activate(unsigned short active) override;
  // The last Close stops live focus before the camera instance goes.
  void Close() override;
  DriverOpenCode StartupCreateInstances() override;
  const ParmImplMapEntry* GetParmMap() override;

  int IsFocusModeAvailable() override;
  [[nodiscard]] int OnLiveThreadStart() override;
  [[nodiscard]] int OnLiveThreadStop() override;
  BOOL IsFocusDeviceImageAllowed() override;
  unsigned long LiveThreadProc(FOCUS_THREAD_DATA& data) override;

protected:
  // The camera instance that opening starts from; a test gives its own.
  virtual ICameraInstance* NewCameraInstance();

private:
  ICameraInstance* Active();
};

} // namespace Camera
} // namespace Quilab
