// What the host holds of a framework driver object: a VInput of the MSVC
// layout whose every operation crosses to the driver object. A driver that
// exports its own class to the host derives that class from this face, so
// the object the host gets carries the class's own table. MSVC side only.
#pragma once

#include "VIBoundaryCalls.h"

namespace Quilab {
namespace Camera {

class InputFace : public VInput {
public:
    explicit InputFace(void* driver) : driver_(driver) {}
    InputFace(const InputFace&) = delete;
    InputFace& operator=(const InputFace&) = delete;
    ~InputFace() override {
        kitvi_mingw_face_gone(this);
        if (driver_) kitvi_mingw_delete_input(driver_);
    }

#define KITVI_FACE_MEMBER(ret, id, name, cv, params, args) \
    ret name params cv override { return kitvi_mingw_in_##id(driver_ KITVI_MORE_ARGS args); }
    KITVI_INPUT_CALLS(KITVI_FACE_MEMBER)
#undef KITVI_FACE_MEMBER

    // The driver object (an IVInput of the MinGW layout); null once the
    // driver has taken it back.
    void* driver_;
};

} // namespace Camera
} // namespace Quilab
