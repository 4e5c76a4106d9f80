// Access to the camera maker's library TovSDKcamera.DLL: the only code that
// loads it, resolves its functions and talks to it. Both plug-ins compile it
// in; the imaging-host driver uses Create/Release/FetchFrame, the device
// adapter the load, creation and unload steps on their own.
#pragma once

#include <windows.h>

namespace MMgr {

// The library's booleans come back in the low byte only.
using FcCreate = int (*)(int camera, int, const char* settingsPath, int width, int height, int, int bits);
using FcDelete = void (*)();
using FcComInfo = int (*)(int camera, void* record, unsigned code, int length, char* text);
using FcGetFrame = const void* (*)(int number);
using FcGetPicNum = int (*)();
using FcGetDimension = void (*)(int* width, int* height, int* bits);

// Process-global function table, zero while the library is not loaded. The
// slots keep the library's order; Stop, Start, IsLive, GetText and SetTrigger
// are required to be present but never called, and one slot is never filled.
struct CameraLibraryTable {
    HMODULE hModule;
    FARPROC pFcStop;
    FARPROC pFcStart;
    FcComInfo pFcComInfo;
    FARPROC pFcIsLive;
    FcCreate pFcCreate;
    FcDelete pFcDelete;
    FARPROC pFcGetText;
    FcGetFrame pFcGetFrame;
    FcGetPicNum pFcGetPicNum;
    FARPROC pFcUnused;
    FARPROC pFcSetTrigger;
    FcGetDimension pFcGetDimension;
};
extern CameraLibraryTable g_Library;

inline constexpr int kCameraWidth = 1920;
inline constexpr int kCameraHeight = 1080;
inline constexpr int kCameraBits = 24;
inline constexpr int kTraceSize = 1024;
inline constexpr int kPathSize = 520;

// Debug trace buffer; begins with "CVersions::".
extern char g_TraceBuffer[kTraceSize];

inline bool IsTrue(int libraryBool) { return (libraryBool & 0xff) != 0; }

// Formats behind the prefix and sends the buffer to the debugger output;
// returns `result` so that a caller can trace and fail in one statement.
bool Trace(bool result, const char* format, ...);

// The module that holds this code (the plug-in, or a test program).
HMODULE GetOwnModule();

// Loads TovSDKcamera.DLL from the own module's folder, else by name from the
// safe default directories, and resolves the table. False when it cannot be
// loaded or a function is missing; whatever was loaded stays for the unload.
[[nodiscard]] bool LoadCameraLibrary();

// Creates the camera with the settings file under the user's application
// data; traces a refusal.
[[nodiscard]] bool CreateCamera();

// Deletes the camera (when Delete was resolved), frees the library and
// clears the table. Safe when nothing is loaded.
void UnloadCameraLibrary();

// One command to the camera: camera 0, a zeroed 16-byte record, `length`
// characters of `text` (null when none is exchanged). False when the library
// is not loaded.
[[nodiscard]] bool ComInfo(unsigned code, int length, char* text);

// A question whose answer the library writes into `buffer` of `size`
// characters; the answer comes back terminated whatever the library wrote.
[[nodiscard]] bool Ask(unsigned code, char* buffer, int size);

// The imaging-host driver's forms: load with a drawing handle and show the
// library's settings window after creation; release everything; convert the
// newest frame to the requested size and depth (1, 8, 16, 24 or 48 bits;
// 16 and 48 hold each 8-bit sample in the high byte of a 16-bit word).
// `drawn`, when given, tells whether the destination now holds a frame the
// camera delivered to this call: an unchanged frame number, a frame the
// library did not deliver or a bitmap that could not be made leave it false.
[[nodiscard]] bool Create();
void Release();
void* FetchFrame(void* destination, int width, int height, int bits, bool* drawn = nullptr);

}  // namespace MMgr
