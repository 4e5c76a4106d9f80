// The framework's assertion: a broken precondition is reported (expression,
// source file, line) through the host's debug output, and the operation then
// goes on, so a host keeps running on a driver fault.
#pragma once

namespace Quilab {
namespace Camera {
void VIAssertFailed(const char* expression, const char* file, int line);
}
} // namespace Quilab

#define VI_ASSERT(expr) ((expr) ? (void)0 : ::Quilab::Camera::VIAssertFailed(#expr, __FILE__, __LINE__))
