// The host library's functions as the MinGW framework calls them, each
// passed on to its MSVC-compiled import.
#include "HostLibraryCalls.h"

namespace Quilab {
namespace Camera {

#define KITVI_SHIM(name, params, args) \
    void name params { kitvi_host_##name args; }
KITVI_HOST_LIBRARY_CALLS(KITVI_SHIM)
#undef KITVI_SHIM

} // namespace Camera

namespace TimeBase {

void MTimeBase::CurrentDateTime(unsigned long& date, unsigned long& milliseconds) {
    Camera::kitvi_host_CurrentDateTime(&date, &milliseconds);
}

} // namespace TimeBase
} // namespace Quilab
