/*
 * Forwards IVInput calls on a driver object to the boundary functions and has the same boundary
 * make and delete callback faces; each face goes back to its matching delete function.
 */
#include "CHostInputFace.h"

#include "VIBoundaryCalls.h"

namespace Quilab {
namespace Camera {

namespace {

class HostInputFace final : public IVInput {
public:
    explicit HostInputFace(void* driver) : driver_(driver) {}

#define KITVI_FACE_MEMBER(ret, id, name, cv, params, args) \
    ret name params cv override { return kitvi_msvc_in_##id(driver_ KITVI_MORE_ARGS args); }
    KITVI_INPUT_CALLS(KITVI_FACE_MEMBER)
#undef KITVI_FACE_MEMBER

private:
    void* driver_;
};

} // namespace

IVInput* NewHostInputFace(void* driver) { return driver ? new HostInputFace(driver) : nullptr; }
// The cast holds only for faces from NewHostInputFace; the driver behind the face is not deleted.
void DeleteHostInputFace(IVInput* face) { delete static_cast<HostInputFace*>(face); }
void* NewHostCallbackFace(IVICallback* callback) { return kitvi_msvc_new_callback_face(callback); }
void DeleteHostCallbackFace(void* face) {
    if (face) kitvi_msvc_delete_callback_face(face);
}

} // namespace Camera
} // namespace Quilab
