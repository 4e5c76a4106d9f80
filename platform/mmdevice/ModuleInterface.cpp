/*
 * Keeps the list of devices an adapter offers and answers queries on it by index or by name.
 * RegisterDevice fills the list, and the queries see only what has been registered so far; a
 * failed lookup returns false.
 */
#include "ModuleInterface.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Registered {
    std::string name;
    MM::DeviceType type;
    std::string description;
};

// Built on first use, so registering works even from another file's static initializer.
std::vector<Registered>& Devices() {
    static std::vector<Registered> devices;
    return devices;
}

// The pointer leads into the vector, so a later RegisterDevice may invalidate it.
const Registered* Find(const char* name) {
    if (!name) return nullptr;
    for (const auto& d : Devices())
        if (d.name == name) return &d;
    return nullptr;
}

// A short buffer still gets a terminated, cut text, but the result is false: "abcd" with length 4
// writes "abc", and length 5 is the least that succeeds.
bool Copy(char* target, unsigned length, const std::string& source) {
    if (!target || length == 0) return false;
    std::snprintf(target, length, "%s", source.c_str());
    return source.size() < length;
}

}  // namespace

void RegisterDevice(const char* deviceName, MM::DeviceType type, const char* description) {
    if (!deviceName) return;
    // Registering a name again updates its entry in place, so indexes and the count stay.
    for (auto& d : Devices())
        if (d.name == deviceName) {
            d.type = type;
            d.description = description ? description : "";
            return;
        }
    Devices().push_back({deviceName, type, description ? description : ""});
}

MODULE_API long GetModuleVersion() { return MODULE_INTERFACE_VERSION; }
MODULE_API long GetDeviceInterfaceVersion() { return DEVICE_INTERFACE_VERSION; }
MODULE_API unsigned GetNumberOfDevices() { return static_cast<unsigned>(Devices().size()); }

MODULE_API bool GetDeviceName(unsigned index, char* name, unsigned bufferLength) {
    if (index >= Devices().size()) return false;
    return Copy(name, bufferLength, Devices()[index].name);
}

MODULE_API bool GetDeviceType(const char* deviceName, int* type) {
    const Registered* d = Find(deviceName);
    if (!d || !type) return false;
    *type = d->type;
    return true;
}

MODULE_API bool GetDeviceDescription(const char* deviceName, char* description, unsigned bufferLength) {
    const Registered* d = Find(deviceName);
    return d && Copy(description, bufferLength, d->description);
}
