#pragma once

#include <cstdint>

// The seven calls of the 1394 device-installation library that the bus
// driver installer uses. Every call returns 0 on success. The library is told
// no buffer sizes: device ids fit T1394DI_DEVICE_ID_CHARS characters and every
// other text T1394DI_TEXT_CHARS, terminator included.

#ifdef T1394DI_BUILD
#define T1394DI_API extern "C" __declspec(dllexport)
#else
#define T1394DI_API extern "C" __declspec(dllimport)
#endif

constexpr int T1394DI_DEVICE_ID_CHARS = 512;
constexpr int T1394DI_TEXT_CHARS = 1024;

// Detail kinds of T1394DI_GetDevNodeInfoDetail.
constexpr int32_t T1394DI_DETAIL_DRIVER_VERSION = 2;
constexpr int32_t T1394DI_DETAIL_PROVIDER = 4;

T1394DI_API int32_t T1394DI_IsAdmin(int32_t* isAdmin);
T1394DI_API int32_t T1394DI_IsPnPInstallationPending(int32_t* pending);
T1394DI_API int32_t T1394DI_GetDevNodeInfo(const char* hardwareId, uint32_t flags, uint32_t index,
                                           char* deviceId, char* deviceText, int32_t* value1,
                                           int32_t* value2);
T1394DI_API int32_t T1394DI_GetDevNodeInfoDetail(const char* deviceId, int32_t kind, char* text);
T1394DI_API int32_t T1394DI_InstallT1394BusDriver(const char* deviceId, const char* infPath,
                                                  int32_t* needReboot);
T1394DI_API int32_t T1394DI_InstallBuiltInDriver(const char* deviceId, int32_t flags,
                                                 int32_t* needReboot);
T1394DI_API int32_t T1394DI_RemoveT1394Bus(const char* busDriverName, int32_t* needReboot);
