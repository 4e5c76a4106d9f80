// VInput as the imaging host binds it: compiled for the MSVC C++ ABI, its
// constructors, destructor, assignment, table of virtual operations and
// statics are the decorated exports. Its defaults and statics run the
// framework's own (MinGW) code through the boundary; a driver object of the
// framework reaches the host through a face derived from this class.
#include "VIInputFace.h"

namespace Quilab {
namespace Camera {

VInput::VInput() {}
VInput::VInput(const VInput&) {}
VInput& VInput::operator=(const VInput&) { return *this; }
VInput::~VInput() {}

// The defaults run on this object: the framework's default code calls back
// through this object's table, so a host's own derived class is honoured.
#define KITVI_DEFAULT(ret, id, name, cv, params, args) \
    ret VInput::name params { return kitvi_mingw_default_##id(this KITVI_MORE_ARGS args); }
KITVI_INPUT_CALLS(KITVI_DEFAULT)
#undef KITVI_DEFAULT

#define KITVI_STATIC(ret, id, name, cv, params, args) \
    ret VInput::name params { return kitvi_mingw_static_##id args; }
KITVI_STATIC_CALLS(KITVI_STATIC)
#undef KITVI_STATIC

void VInput::SetDriverApplicationCallback(IVICallback* callback) { kitvi_mingw_SetDriverApplicationCallback(callback); }

std::string VInput::Callback_GetGlobalStringVar(short index) {
    char* text = kitvi_mingw_GetGlobalStringVar(index);
    std::string result(text);
    kitvi_mingw_free(text);
    return result;
}

unsigned short VInput::Callback_GetSpatialCalibration(void* image, long plane, double* x, double* y,
                                                      std::string& unit) {
    char* text = nullptr;
    const unsigned short ok = kitvi_mingw_GetSpatialCalibration(image, plane, x, y, &text);
    if (ok) unit.assign(text);
    kitvi_mingw_free(text);
    return ok;
}

unsigned short VInput::Callback_GetImageInfo(const char* file, unsigned short& a, unsigned short& b,
                                             unsigned short& c, long& d, std::string& info, unsigned short flag) {
    char* text = nullptr;
    const unsigned short ok = kitvi_mingw_GetImageInfo(file, &a, &b, &c, &d, &text, flag);
    if (ok) info.assign(text);
    kitvi_mingw_free(text);
    return ok;
}

extern "C" void* kitvi_msvc_new_input_face(void* driver) {
    return driver ? static_cast<VInput*>(new InputFace(driver)) : nullptr;
}

extern "C" void* kitvi_msvc_face_driver(void* face) {
    return static_cast<InputFace*>(static_cast<VInput*>(face))->driver_;
}

extern "C" void kitvi_msvc_delete_input_face(void* face, int owned) {
    auto* input = static_cast<InputFace*>(static_cast<VInput*>(face));
    if (!owned) input->driver_ = nullptr;
    delete input;
}

} // namespace Camera
} // namespace Quilab
