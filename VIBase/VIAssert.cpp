/*
 * Formats a failed check as one line, cut to 1023 characters, and passes it to the host's debug
 * output.
 */
#include "VIAssert.h"

#include <cstdio>

#include "VInput.h"

namespace Quilab {
namespace Camera {

void VIAssertFailed(const char* expression, const char* file, int line) {
  char text[1024];
  std::snprintf(text, sizeof text, "Assertion failed: %s, file %s, line %d", expression, file, line);
  VInput::Callback_DebugWriteLine("VIAssert", text);
}

} // namespace Camera
} // namespace Quilab
