// The host library's exports, called in its own (MSVC) ABI.
#include "HostLibraryCalls.h"

namespace Quilab {
namespace Camera {

#define KITVI_IMPORT(name, params, args) \
    extern "C" void kitvi_host_##name params { name args; }
KITVI_HOST_LIBRARY_CALLS(KITVI_IMPORT)
#undef KITVI_IMPORT

extern "C" void kitvi_host_CurrentDateTime(unsigned long* date, unsigned long* milliseconds) {
    TimeBase::MTimeBase::CurrentDateTime(*date, *milliseconds);
}

} // namespace Camera
} // namespace Quilab
