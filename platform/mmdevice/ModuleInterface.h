// The module interface the core looks up in every adapter library. The
// adapter writes InitializeModuleData, CreateDevice and DeleteDevice; the rest
// answer from the devices it registers.
#pragma once

#include "MMDevice.h"

#define MODULE_API extern "C" __declspec(dllexport)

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
