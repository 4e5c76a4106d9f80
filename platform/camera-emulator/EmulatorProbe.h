// The emulator's test exports, reached through whichever copy of it is
// loaded: tests place it in different folders to steer the plug-ins' search.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace emulator {

inline constexpr const char* kLibraryName = "TovSDKcamera.DLL";

inline bool Loaded() { return GetModuleHandleA(kLibraryName) != nullptr; }

// One of the loaded emulator's exports; null while none is loaded.
template <typename Fn>
Fn Export(const char* name) {
    HMODULE m = GetModuleHandleA(kLibraryName);
    return m ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(m, name))) : nullptr;
}

// How often the camera library received a command, and its last text; -1
// while none is loaded.
inline int Received(unsigned code, std::string* text = nullptr) {
    auto count = Export<int (*)(unsigned, char*, int)>("EmulatorCommandCount");
    if (!count) return -1;
    char buf[2048] = {};
    int n = count(code, buf, sizeof buf);
    if (text) *text = buf;
    return n;
}

// The frame numbers the camera library rendered, oldest first, up to the
// newest `capacity`; empty while none is loaded.
inline std::vector<int> Served(int capacity = 4096) {
    auto served = Export<int (*)(int*, int)>("EmulatorServedFrames");
    if (!served) return {};
    std::vector<int> numbers(static_cast<size_t>(capacity));
    const int total = served(numbers.data(), capacity);
    numbers.resize(static_cast<size_t>(total < capacity ? total : capacity));
    return numbers;
}

}  // namespace emulator
