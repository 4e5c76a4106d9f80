// Settings reads that keep the caller's value when the host has none. The
// forwarders answer 0 for a read the host fails, and a host that has never
// stored anything for the driver fails every read; a driver's defaults must
// survive that first run.
#pragma once

#include "VInput.h"

namespace Quilab {
namespace Camera {

// Asks the host as Callback_PersistReadLong does, with `value` as the
// default; takes the host's answer only when the host reports success.
// Returns whether it did.
bool PersistReadLongOrKeep(HINSTANCE module, const char* section, const char* key, long& value);

// The same for a text of `cbBuffer` characters: `buffer` keeps its text
// unless the host reports success.
bool PersistReadStringOrKeep(HINSTANCE module, const char* section, const char* key, char* buffer,
                             unsigned long cbBuffer);

} // namespace Camera
} // namespace Quilab
