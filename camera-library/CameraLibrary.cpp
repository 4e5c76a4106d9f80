/*
 * Loads the camera maker's library at run time and keeps its functions in one process-global
 * table, through which the camera calls go. The order is LoadCameraLibrary, CreateCamera, commands
 * through ComInfo or Ask, then UnloadCameraLibrary. Without a loaded library, creation and
 * commands return false instead of calling through a null pointer. A failed load may leave the
 * table partly filled, so it needs the unload too.
 */
#include "CameraLibrary.h"

#include <shlobj.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace MMgr {

CameraLibraryTable g_Library{};
// This text has to equal kPrefix, because Trace writes behind it and never restores it.
char g_TraceBuffer[kTraceSize] = "CVersions::";

namespace {

constexpr char kPrefix[] = "CVersions::";
constexpr size_t kPrefixLength = sizeof kPrefix - 1;
constexpr char kLibraryName[] = "TovSDKcamera.DLL";

// Fills one slot and tells whether the library exports the name. On failure the slot keeps its
// null, which the later checks rely on.
template <typename Fn>
bool Resolve(const char* name, Fn& slot) {
    FARPROC p = GetProcAddress(g_Library.hModule, name);
    if (!p) return false;
    slot = reinterpret_cast<Fn>(reinterpret_cast<void*>(p));
    return true;
}

}  // namespace

bool Trace(bool result, const char* format, ...) {
    if (!format) return result;
    va_list args;
    va_start(args, format);
    // The bound keeps the last byte of the buffer, which stays the
    // terminator, so a long message is cut and never overruns.
    int n = std::vsnprintf(g_TraceBuffer + kPrefixLength, kTraceSize - kPrefixLength, format, args);
    va_end(args);
    if (n < 0) g_TraceBuffer[kPrefixLength] = '\0';
    g_TraceBuffer[kTraceSize - 1] = '\0';
    OutputDebugStringA(g_TraceBuffer);
    return result;
}

HMODULE GetOwnModule() {
    HMODULE own = nullptr;
    // Unchanged reference count: asking must not pin the plug-in in memory.
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&GetOwnModule), &own);
    return own;
}

bool LoadCameraLibrary() {
    char path[kPathSize] = {};
    DWORD n = GetModuleFileNameA(GetOwnModule(), path, sizeof path);
    // A result equal to the buffer size means the path was cut, so it is not used.
    if (n > 0 && n < sizeof path) {
        char* slash = std::strrchr(path, '\\');
        if (slash) {
            *slash = '\0';
            char full[kPathSize];
            int len = std::snprintf(full, sizeof full, "%s\\%s", path, kLibraryName);
            // A full path, and its dependencies from its own folder or the
            // system's, never from the current directory.
            if (len > 0 && static_cast<size_t>(len) < sizeof full)
                g_Library.hModule = LoadLibraryExA(
                    full, nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
        }
    }
    if (!g_Library.hModule)
        g_Library.hModule = LoadLibraryExA(kLibraryName, nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    if (!g_Library.hModule) return false;

    // The first missing name ends the resolution.
    Resolve("Stop", g_Library.pFcStop) && Resolve("Start", g_Library.pFcStart) &&
        Resolve("IsLive", g_Library.pFcIsLive) && Resolve("Create", g_Library.pFcCreate) &&
        Resolve("Delete", g_Library.pFcDelete) && Resolve("GetText", g_Library.pFcGetText) &&
        Resolve("ComInfo", g_Library.pFcComInfo) && Resolve("GetFrame", g_Library.pFcGetFrame) &&
        Resolve("GetPicNum", g_Library.pFcGetPicNum) && Resolve("SetTrigger", g_Library.pFcSetTrigger) &&
        Resolve("GetDimension", g_Library.pFcGetDimension);
    // The chain stops at the first missing name, so this last slot is filled only when the ten
    // before it were.
    return g_Library.pFcGetDimension != nullptr;
}

bool CreateCamera() {
    if (!g_Library.pFcCreate) return false;
    char appData[kPathSize] = {};
    LPITEMIDLIST pidl = nullptr;
    if (SUCCEEDED(SHGetSpecialFolderLocation(nullptr, CSIDL_APPDATA, &pidl)) && pidl) {
        if (!SHGetPathFromIDListA(pidl, appData)) appData[0] = '\0';
        // The shell allocates the item list, and the caller has to free it with the COM task
        // allocator.
        CoTaskMemFree(pidl);
    }
    char settings[kPathSize];
    std::snprintf(settings, sizeof settings, "%s\\TovSDK", appData);
    CreateDirectoryA(settings, nullptr);  // an existing folder is fine
    // Up to here the buffer held the folder for CreateDirectoryA; the file name is now appended to
    // it.
    size_t used = std::strlen(settings);
    std::snprintf(settings + used, sizeof settings - used, "\\TovSDKcamera.ini");

    if (IsTrue(g_Library.pFcCreate(0, 0, settings, kCameraWidth, kCameraHeight, 2, kCameraBits))) return true;
    return Trace(false, "MMgr::Create Failed TovSDKcamera Create Width=%d Height=%d Bpp=%d\n", kCameraWidth,
                 kCameraHeight, kCameraBits);
}

// Delete is code inside the library, so it has to run before FreeLibrary. Clearing the table last
// removes the stale pointers and makes a second call do nothing.
void UnloadCameraLibrary() {
    if (g_Library.pFcDelete) g_Library.pFcDelete();
    if (g_Library.hModule) FreeLibrary(g_Library.hModule);
    g_Library = CameraLibraryTable{};
}

bool ComInfo(unsigned code, int length, char* text) {
    if (!g_Library.pFcComInfo) return false;
    unsigned char record[16] = {};
    return IsTrue(g_Library.pFcComInfo(0, record, code, length, text));
}

// The last character is overwritten even when the command fails, so a buffer of 16 holds at most
// 15 characters of answer. The text counts only when the result is true.
bool Ask(unsigned code, char* buffer, int size) {
    bool ok = ComInfo(code, size, buffer);
    if (buffer && size > 0) buffer[size - 1] = '\0';
    return ok;
}

}  // namespace MMgr
