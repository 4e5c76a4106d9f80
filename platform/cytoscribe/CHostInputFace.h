// The stand-in host's hold on a driver object of the MSVC layout, which is
// what a driver hands the real host: a MinGW IVInput whose every operation
// calls the object's own table through the boundary, slot for slot as the
// MSVC-built host calls it.
#pragma once

#include "VInput.h"

namespace Quilab {
namespace Camera {

IVInput* NewHostInputFace(void* driver);
void DeleteHostInputFace(IVInput* face);

// A face of the MSVC layout over a host callback object of this (MinGW)
// layout, to give to a driver; and its deletion.
void* NewHostCallbackFace(IVICallback* callback);
void DeleteHostCallbackFace(void* face);

} // namespace Camera
} // namespace Quilab
