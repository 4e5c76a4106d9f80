// Calls a driver object or a host callback object in the layout of the
// compiler that builds this file, for a face of the other layout.
#include "VIBoundaryCalls.h"

namespace Quilab {
namespace Camera {

#define KITVI_INVOKE_INPUT(ret, id, name, cv, params, args) \
    extern "C" ret KITVI_THIS(in_##id) KITVI_SELF_PARAMS params { return static_cast<IVInput*>(self)->name args; }
KITVI_INPUT_CALLS(KITVI_INVOKE_INPUT)

#define KITVI_INVOKE_CALLBACK(ret, id, name, cv, params, args)       \
    extern "C" ret KITVI_THIS(cb_##id) KITVI_SELF_PARAMS params {     \
        return static_cast<IVICallback*>(self)->name args;            \
    }
KITVI_CALLBACK_CALLS(KITVI_INVOKE_CALLBACK)

} // namespace Camera
} // namespace Quilab
