// Calls a core in the layout of the compiler that builds this file, for a
// face of the other layout. Built beside the core.
#include "MMBoundaryCalls.h"

#define KITMM_CALLER(c) c

namespace {

template <class T>
T* As(void* self) {
    return static_cast<T*>(self);
}

}  // namespace

#define KITMM_CORE_INVOKE(ret, id, name, cv, params, args) \
    extern "C" ret kitmm_core_##id KITMM_SELF_PARAMS params { return As<MM::Core>(self)->name args; }
KITMM_CORE_CALLS(KITMM_CORE_INVOKE)

extern "C" void kitmm_core_GetCurrentMMTime(void* self, long* sec, long* uSec) {
    const MM::MMTime t = As<MM::Core>(self)->GetCurrentMMTime();
    *sec = t.sec_;
    *uSec = t.uSec_;
}
