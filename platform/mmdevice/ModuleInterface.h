// The module interface the core looks up in every adapter library. The
// adapter writes InitializeModuleData, CreateDevice and DeleteDevice; the rest
// answer from the devices it registers. The library exports them through
// the kit's export list (mm_add_adapter), which hands the core the boundary's
// CreateDevice and DeleteDevice: those wrap the adapter's devices in faces of
// the core's layout.
#pragma once

#include "MMDevice.h"

#define MODULE_API extern "C"

MODULE_API MM::Device* CreateDevice(const char* deviceName);
MODULE_API void DeleteDevice(MM::Device* device);
MODULE_API void InitializeModuleData();
MODULE_API long GetModuleVersion();
MODULE_API long GetDeviceInterfaceVersion();
MODULE_API unsigned GetNumberOfDevices();
MODULE_API bool GetDeviceName(unsigned index, char* name, unsigned bufferLength);
MODULE_API bool GetDeviceType(const char* deviceName, int* type);
MODULE_API bool GetDeviceDescription(const char* deviceName, char* description, unsigned bufferLength);

void RegisterDevice(const char* deviceName, MM::DeviceType type, const char* description);
