// The driver's side of the boundary to the imaging host (MinGW): VInput's
// defaults and statics for the MSVC-built VInput, the host's callback object
// behind a face of this layout, and the plain entry points the host calls,
// which hand it faces of its own layout over the driver's objects.
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

#include "VIBoundaryCalls.h"

// The driver's own entry points, exported under these names in its place.
extern "C" void SetCallback(Quilab::Camera::IVICallback* callback);
extern "C" Quilab::Camera::IVInput* CreateDriver(unsigned long version, unsigned short flag);
extern "C" void DestroyDriver(Quilab::Camera::IVInput* driver);

namespace Quilab {
namespace Camera {

namespace {

// An MSVC object seen as a MinGW VInput: its operations call the object's
// own table, so that VInput's default code runs on the object the host made.
class Mirror final : public VInput {
public:
    explicit Mirror(void* object) : object_(object) {}

#define KITVI_MIRROR_MEMBER(ret, id, name, cv, params, args) \
    ret name params cv override { return kitvi_msvc_in_##id(object_ KITVI_MORE_ARGS args); }
    KITVI_INPUT_CALLS(KITVI_MIRROR_MEMBER)
#undef KITVI_MIRROR_MEMBER

private:
    void* object_;
};

char* Duplicate(const std::string& text) {
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy) std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// The face of the host's callback object that the framework holds; replaced
// when the host installs another one.
std::mutex g_callbackLock;
void* g_callbackFace = nullptr;

IVICallback* FaceOf(void* hostCallback) {
    std::lock_guard<std::mutex> hold(g_callbackLock);
    if (g_callbackFace) kitvi_mingw_delete_callback_face(g_callbackFace);
    g_callbackFace = kitvi_mingw_new_callback_face(hostCallback);
    return static_cast<IVICallback*>(g_callbackFace);
}

// The faces handed to the host, so that DestroyDriver tells its own from any
// other pointer.
std::mutex g_facesLock;
std::set<void*> g_faces;

} // namespace

#define KITVI_DEFAULT(ret, id, name, cv, params, args)                   \
    extern "C" ret kitvi_mingw_default_##id KITVI_SELF_PARAMS params {  \
        Mirror mirror(self);                                           \
        return mirror.VInput::name args;                               \
    }
KITVI_INPUT_CALLS(KITVI_DEFAULT)
#undef KITVI_DEFAULT

#define KITVI_STATIC(ret, id, name, cv, params, args) \
    extern "C" ret kitvi_mingw_static_##id params { return VInput::name args; }
KITVI_STATIC_CALLS(KITVI_STATIC)
#undef KITVI_STATIC

extern "C" void kitvi_mingw_SetDriverApplicationCallback(void* callback) {
    VInput::SetDriverApplicationCallback(FaceOf(callback));
}

extern "C" char* kitvi_mingw_GetGlobalStringVar(short index) {
    return Duplicate(VInput::Callback_GetGlobalStringVar(index));
}

extern "C" unsigned short kitvi_mingw_GetSpatialCalibration(void* image, long plane, double* x, double* y,
                                                            char** unit) {
    std::string text;
    const unsigned short ok = VInput::Callback_GetSpatialCalibration(image, plane, x, y, text);
    *unit = ok ? Duplicate(text) : nullptr;
    return ok && *unit ? ok : 0;
}

extern "C" unsigned short kitvi_mingw_GetImageInfo(const char* file, unsigned short* a, unsigned short* b,
                                                   unsigned short* c, long* d, char** info, unsigned short flag) {
    std::string text;
    const unsigned short ok = VInput::Callback_GetImageInfo(file, *a, *b, *c, *d, text, flag);
    *info = ok ? Duplicate(text) : nullptr;
    return ok && *info ? ok : 0;
}

extern "C" void kitvi_mingw_free(char* text) { std::free(text); }

extern "C" void kitvi_mingw_delete_input(void* driver) {
    // Driver objects derive from VInput, whose destructor is virtual.
    delete dynamic_cast<VInput*>(static_cast<IVInput*>(driver));
}

extern "C" void kitvi_mingw_face_gone(void* face) {
    std::lock_guard<std::mutex> hold(g_facesLock);
    g_faces.erase(face);
}

extern "C" void kitvi_export_SetCallback(void* callback) { SetCallback(FaceOf(callback)); }

// A driver that exports its own class hands the host an object of that class.
#ifdef KITVI_DRIVER_CLASS
#define KITVI_NEW_DRIVER_FACE kitvi_msvc_new_driver_face
#else
#define KITVI_NEW_DRIVER_FACE kitvi_msvc_new_input_face
#endif

extern "C" void* kitvi_export_CreateDriver(unsigned long version, unsigned short flag) {
    void* face = KITVI_NEW_DRIVER_FACE(CreateDriver(version, flag));
    if (face) {
        std::lock_guard<std::mutex> hold(g_facesLock);
        g_faces.insert(face);
    }
    return face;
}

// A pointer that is not one of the faces reaches the driver as null: the
// driver then releases what it holds and deletes nothing.
extern "C" void kitvi_export_DestroyDriver(void* face) {
    bool ours = false;
    {
        std::lock_guard<std::mutex> hold(g_facesLock);
        ours = g_faces.erase(face) != 0;
    }
    DestroyDriver(ours ? static_cast<IVInput*>(kitvi_msvc_face_driver(face)) : nullptr);
    if (ours) kitvi_msvc_delete_input_face(face, 0);
}

} // namespace Camera
} // namespace Quilab
