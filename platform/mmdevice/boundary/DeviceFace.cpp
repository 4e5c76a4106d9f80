// A camera in the layout of the compiler that builds this file, standing for
// a device of the other layout: what a core holds. Every call goes through
// the device side's C forwarders.
#include "MMBoundaryCalls.h"

namespace {

constexpr bool Same(const char* a, const char* b) {
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}

}  // namespace

namespace {

// The calls the real core makes without its device lock; the others run
// under it.
constexpr bool CalledUnlocked(const char* id) {
    const char* const unlocked[] = {"IsCapturing",    "GetNumberOfChannels",   "GetImageWidth", "GetImageHeight",
                                    "GetImageBytesPerPixel", "GetType", "GetName", "SetLabel"};
    for (const char* u : unlocked)
        if (Same(u, id)) return true;
    return false;
}

class DeviceFace final : public MM::Camera {
public:
    DeviceFace(void* device, void (*release)(void*), void (*lock)(void*), void (*unlock)(void*), void* context)
        : device_(device), release_(release), lock_(lock), unlock_(unlock), context_(context) {}

    // Deleting the face gives the device back to its own side, then drops
    // the face of the core it was given.
    ~DeviceFace() override {
        if (release_) release_(device_);
        if (coreFace_) kitmm_release_core_face(coreFace_);
    }

#define KITMM_FACE_MEMBER(ret, id, name, cv, params, args)              \
    ret name params cv override {                                        \
        Guard hold(this, !CalledUnlocked(#id));                          \
        return kitmm_device_##id(device_ KITMM_MORE_ARGS args);          \
    }
    KITMM_DEVICE_CALLS(KITMM_FACE_MEMBER)
    KITMM_CAMERA_CALLS(KITMM_FACE_MEMBER)
#undef KITMM_FACE_MEMBER

    void SetCallback(MM::Core* core) override {
        coreFace_ = kitmm_device_SetCallback(device_, core, static_cast<const MM::Device*>(this), coreFace_);
    }

private:
    struct Guard {
        Guard(const DeviceFace* face, bool take) : face_(take && face->lock_ ? face : nullptr) {
            if (face_) face_->lock_(face_->context_);
        }
        ~Guard() {
            if (face_) face_->unlock_(face_->context_);
        }
        const DeviceFace* face_;
    };

    void* device_;
    void (*release_)(void*);
    void (*lock_)(void*);
    void (*unlock_)(void*);
    void* context_;
    void* coreFace_ = nullptr;
};

}  // namespace

extern "C" void* kitmm_new_device_face(void* device, void (*release)(void*), void (*lock)(void*),
                                       void (*unlock)(void*), void* lockContext) {
    if (!device) return nullptr;
    return static_cast<MM::Device*>(new DeviceFace(device, release, lock, unlock, lockContext));
}

extern "C" void kitmm_delete_device_face(void* face) { delete static_cast<MM::Device*>(face); }
