// The configuration exports' own copy of the emulation settings and of the
// two channels' image sources, loaded and saved through the host.
#pragma once

#include <string>

#include "EmulationBase.h"

namespace Quilab {
namespace Camera {

extern CEmulationSettings g_Settings;
extern CEmulationSource g_Sources[2];

// "emulate an 8-bit frame buffer of 512 x 480 pixels", "read images from ...".
std::string DescribeSource(const CEmulationSource& source);

} // namespace Camera
} // namespace Quilab
