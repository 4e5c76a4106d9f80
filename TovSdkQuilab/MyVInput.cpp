#include "MyVInput.h"

#include "CCameraInstance.h"

namespace Quilab {
namespace Camera {

HINSTANCE g_hModule = nullptr;

MyVInput::MyVInput() : CVInputImpl(kDriverName, g_hModule) { SetVInput(this); }

MyVInput::~MyVInput() {
  // The live thread works on the camera instance, which goes with the slots.
  StopFocusMode();
}

void MyVInput::Activate(unsigned short active) {
  if (active == 0)
    CVInputImpl::CamSetParmPtr(kVICamFocusImage, nullptr);
}

void MyVInput::Close() {
  // The live thread grabs into the camera instance and writes into the
  // host's focus image; both go with the last Close, so the thread must end
  // first, as deactivation ends it.
  if (m_cOpenRefs == 1)
    StopFocusMode();
  CVInputImpl::Close();
}

ICameraInstance* MyVInput::NewCameraInstance() { return new CCameraInstance(this, 0, g_hModule); }

DriverOpenCode MyVInput::StartupCreateInstances() {
  ICameraInstance* instance = NewCameraInstance();
  if (instance->ResetColorScaling() != 0) {
    delete instance;
    instance = nullptr;
  }
  if (instance != nullptr)
    AddCameraInstance(instance);
  if (m_Slots.empty()) {
    Callback_MessageBox("No cameras are available.", kDriverName, MB_ICONERROR);
    return keDriverNoCameraInstance;
  }
  return keDriverOpen;
}

const ParmImplMapEntry* MyVInput::GetParmMap() {
  static const ParmImplMapEntry map[] = {ParmImplOffset<MyVInput, CLiveThreadImpl>(), 0};
  return map;
}

ICameraInstance* MyVInput::Active() {
  CCameraInstanceSlot* slot = GetCameraInstanceCount() > 0 ? GetActiveCameraSlot() : nullptr;
  return slot != nullptr ? slot->GetCameraInstance() : nullptr;
}

int MyVInput::IsFocusModeAvailable() {
  ICameraInstance* camera = Active();
  return camera != nullptr ? camera->IsFocusModeAvailable() : 0;
}
int MyVInput::OnLiveThreadStart() {
  ICameraInstance* camera = Active();
  return camera != nullptr ? camera->OnLiveThreadStart() : 0;
}
int MyVInput::OnLiveThreadStop() {
  ICameraInstance* camera = Active();
  return camera != nullptr ? camera->OnLiveThreadStop() : 0;
}
BOOL MyVInput::IsFocusDeviceImageAllowed() {
  ICameraInstance* camera = Active();
  return camera != nullptr ? camera->IsFocusDeviceImageAllowed() : 0;
}
unsigned long MyVInput::LiveThreadProc(FOCUS_THREAD_DATA& data) {
  ICameraInstance* camera = Active();
  return camera != nullptr ? camera->LiveThreadProc(data) : 0;
}

} // namespace Camera
} // namespace Quilab
