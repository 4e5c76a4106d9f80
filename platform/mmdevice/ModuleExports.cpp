// What the core gets from CreateDevice and gives to DeleteDevice: a face of
// its own layout over the adapter's device. The adapter's functions of the
// same names are called behind it.
#include "ModuleInterface.h"

extern "C" void* kitmm_new_device_face(void* device, void (*release)(void*), void (*lock)(void*),
                                       void (*unlock)(void*), void* lockContext);
extern "C" void kitmm_delete_device_face(void* face);

namespace {

void Release(void* device) { DeleteDevice(static_cast<MM::Device*>(device)); }

}  // namespace

extern "C" void* kitmm_export_CreateDevice(const char* deviceName) {
    return kitmm_new_device_face(CreateDevice(deviceName), Release, nullptr, nullptr, nullptr);
}

extern "C" void kitmm_export_DeleteDevice(void* face) {
    if (face) kitmm_delete_device_face(face);
}
