// Calls a device in the layout of the compiler that builds this file, for a
// face of the other layout. Built beside the device.
#include "MMBoundaryCalls.h"

#define KITMM_CALLER(c) c

namespace {

template <class T>
T* As(void* self) {
    return static_cast<T*>(self);
}

}  // namespace

#define KITMM_DEVICE_INVOKE(ret, id, name, cv, params, args) \
    extern "C" ret kitmm_device_##id KITMM_SELF_PARAMS params { return As<MM::Device>(self)->name args; }
// The core calls a camera's own slots only after GetType has said camera.
#define KITMM_CAMERA_INVOKE(ret, id, name, cv, params, args)                   \
    extern "C" ret kitmm_device_##id KITMM_SELF_PARAMS params {                 \
        return static_cast<MM::Camera*>(As<MM::Device>(self))->name args;       \
    }
KITMM_DEVICE_CALLS(KITMM_DEVICE_INVOKE)
KITMM_CAMERA_CALLS(KITMM_CAMERA_INVOKE)

extern "C" void* kitmm_new_core_face(void* core, const void* peer);

extern "C" void* kitmm_device_SetCallback(void* self, void* core, const void* peer, void* oldFace) {
    void* face = core ? kitmm_new_core_face(core, peer) : nullptr;
    As<MM::Device>(self)->SetCallback(static_cast<MM::Core*>(face));
    if (oldFace) kitmm_release_core_face(oldFace);
    return face;
}
