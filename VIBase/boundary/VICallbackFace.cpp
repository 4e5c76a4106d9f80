// The host's callback object in the layout of the compiler that builds this
// file, standing for one of the other layout: every call goes through the
// other side's forwarders.
#include "VIBoundaryCalls.h"

namespace Quilab {
namespace Camera {

namespace {

class CallbackFace final : public IVICallbackV1 {
public:
    explicit CallbackFace(void* callback) : callback_(callback) {}
    ~CallbackFace() = default;

#define KITVI_FACE_MEMBER(ret, id, name, cv, params, args) \
    ret name params cv override { return KITVI_OTHER(cb_##id)(callback_ KITVI_MORE_ARGS args); }
    KITVI_CALLBACK_CALLS(KITVI_FACE_MEMBER)
#undef KITVI_FACE_MEMBER

private:
    void* callback_;
};

} // namespace

extern "C" void* KITVI_THIS(new_callback_face)(void* callback) {
    return callback ? static_cast<IVICallback*>(new CallbackFace(callback)) : nullptr;
}

extern "C" void KITVI_THIS(delete_callback_face)(void* face) {
    delete static_cast<CallbackFace*>(static_cast<IVICallback*>(face));
}

} // namespace Camera
} // namespace Quilab
