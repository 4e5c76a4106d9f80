#pragma once

#include <cstdint>

// The steps of the 1394 bus driver installer. Each returns 0 or a negative
// code of ErrorCodes.h; the first failure ends a run and becomes its exit code.

constexpr int32_t kInfPathCapacity = 260;
// Provider buffers hold at most kProviderCapacity - 1 characters.
constexpr int32_t kProviderCapacity = 1024;
// The largest inf the installer reads.
constexpr int32_t kMaxInfBytes = 100000;

extern const char* const kMessageNoAdmin;
extern const char* const kMessagePnpPending;
extern const char* const kMessageInstallFailed;

// Takes the command line as the run time hands it over: "-u" uninstalls,
// anything else is the inf path, which is opened and whose provider is read.
[[nodiscard]] int32_t ParseCommandLine(const char* commandLine, char* infPath, int32_t capacity, bool* uninstall,
                                       char* provider);

// The provider the inf declares after its "S_Provider=" key, or "Marvelin"
// when it declares none.
[[nodiscard]] int32_t ReadInfProvider(const char* infPath, char* provider);

// First occurrence of the pattern wholly inside the first length bytes.
const char* FindBytes(const char* data, int32_t length, const char* pattern, uint32_t patternLength);

// ProductVersion "major.minor" of the .sys file beside the inf.
[[nodiscard]] int32_t GetDriverFileVersion(const char* infPath, int32_t* major, int32_t* minor);

// Clears updateRequired only when the controller's installed driver has the
// provider (null: any) and the major.minor version of the driver file.
[[nodiscard]] int32_t CheckDeviceNeedsUpdate(const char* deviceId, bool versionRead, int32_t major,
                                             int32_t minor, bool* updateRequired, const char* provider);

// Admin rights, then no other pending installation; sets the message to show
// for the failures the user must act on.
[[nodiscard]] int32_t CheckInstallRights(const char** message);

[[nodiscard]] int32_t InstallBusDriver(const char* infPath, const char** message, const char* provider);
[[nodiscard]] int32_t UninstallBusDriver();

// Trace line; returns the number of characters kept of the formatted line.
int PrintMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Closes whichever trace sinks are open.
void CloseTraceSinks();
