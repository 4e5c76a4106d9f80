#pragma once

#include <cstdio>

#include "MMDeviceConstants.h"

class CDeviceUtils {
public:
    // Copies into one of the interface's text buffers of MM::MaxStrLength
    // characters, cut and terminated.
    static void CopyLimitedString(char* target, const char* source) {
        if (!target) return;
        std::snprintf(target, MM::MaxStrLength, "%s", source ? source : "");
    }
};
