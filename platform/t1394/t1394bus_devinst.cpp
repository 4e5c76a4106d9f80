// Stand-in for the vendor's 1394 device-installation library. A test names a
// script in the environment variable T1394DI_SCRIPT; the script describes the
// machine the installer sees and where the call log goes:
//
//   log=<file>                      every call appends one line here
//   IsAdmin=<status> <flag|->       "-" leaves the caller's flag unwritten
//   IsPnPInstallationPending=<status> <flag>
//   controller=<device id>          starts the next host controller
//   text=<device text>
//   provider=<installed provider>   absent: the provider query fails
//   version=<installed version>     absent: the version query fails
//   install=<status>                answer of the bus driver installation
//   builtin=<status>                answer of the built-in driver installation
//   RemoveT1394Bus=<status>
//
// Without a script the machine has rights, nothing pending and no controller.
//
// Under a script the stand-in also takes over the program's MessageBoxA
// import: it logs the box and then shows it through the real MessageBoxA with
// a hook that presses OK, so a run never waits for a user.
#define T1394DI_BUILD
#include "t1394bus_devinst.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CopyText.h"

namespace {

// The has flags set a line that is present but empty apart from an absent one: "provider=" makes
// the provider query succeed with an empty string, while no such line makes it fail.
struct Controller {
    std::string id;
    std::string text;
    bool hasProvider = false;
    std::string provider;
    bool hasVersion = false;
    std::string version;
    int32_t installStatus = 0;
    int32_t builtInStatus = 0;
};

// The single instance lives in TheMachine, which fills it once. The exported calls only read it,
// so pointers into the controllers list stay valid after loading.
struct Machine {
    bool loaded = false;
    std::string log;
    int32_t adminStatus = 0;
    bool adminWritesFlag = true;
    int32_t adminFlag = 1;
    int32_t pendingStatus = 0;
    int32_t pendingFlag = 0;
    int32_t removeStatus = 0;
    std::vector<Controller> controllers;
};

// Status the enumeration answers past the last controller; any non-zero
// value ends the caller's loop.
constexpr int32_t kNoSuchDevice = 259;
// Answered when the device is unknown, the kind is neither provider nor driver version, or the
// script left that detail out.
constexpr int32_t kNoDetail = 13;

// Reads the script on the first call and hands out the same object afterwards. Values the script
// does not mention keep their defaults from Machine and Controller.
Machine& TheMachine()
{
    static Machine m;
    if (m.loaded)
        return m;
    // Set before the script is opened, so a missing or unreadable script is tried once and the
    // defaults then hold for the rest of the process.
    m.loaded = true;
    const char* script = std::getenv("T1394DI_SCRIPT");
    if (!script)
        return m;
    FILE* f = std::fopen(script, "rb");
    if (!f)
        return m;
    // One fgets call takes at most 4095 characters, so a longer script line would be parsed in
    // pieces, each as a line of its own.
    char line[4096];
    while (std::fgets(line, sizeof line, f)) {
        std::string s(line);
        // The file is opened in binary mode, which keeps the carriage return of a CRLF ending.
        // Left in place it would become part of file names and device ids.
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
            s.pop_back();
        // Only the first equals sign splits the line: "text=a=b" gives the key "text" and the
        // value "a=b".
        size_t eq = s.find('=');
        if (s.empty() || s[0] == '#' || eq == std::string::npos)
            continue;
        std::string key = s.substr(0, eq);
        std::string value = s.substr(eq + 1);
        // Fetched anew for each line because push_back may move the elements. Device keys apply to
        // the latest controller line; before the first one they are ignored.
        Controller* c = m.controllers.empty() ? nullptr : &m.controllers.back();
        if (key == "log") {
            m.log = value;
        } else if (key == "IsAdmin") {
            // The width 7 leaves room for the terminator. "5 -" gives status 5 and an unwritten
            // flag; "0 1" gives status 0 and flag 1. With no second word the flag is written as 0.
            char flag[8] = "";
            std::sscanf(value.c_str(), "%d %7s", &m.adminStatus, flag);
            m.adminWritesFlag = std::strcmp(flag, "-") != 0;
            m.adminFlag = std::atoi(flag);
        } else if (key == "IsPnPInstallationPending") {
            std::sscanf(value.c_str(), "%d %d", &m.pendingStatus, &m.pendingFlag);
        } else if (key == "RemoveT1394Bus") {
            m.removeStatus = std::atoi(value.c_str());
        } else if (key == "controller") {
            m.controllers.push_back(Controller{});
            m.controllers.back().id = value;
        } else if (c && key == "text") {
            c->text = value;
        } else if (c && key == "provider") {
            c->hasProvider = true;
            c->provider = value;
        } else if (c && key == "version") {
            c->hasVersion = true;
            c->version = value;
        } else if (c && key == "install") {
            c->installStatus = std::atoi(value.c_str());
        } else if (c && key == "builtin") {
            c->builtInStatus = std::atoi(value.c_str());
        }
    }
    std::fclose(f);
    return m;
}

// Appends one formatted line, printf style, to the log file. Without a log path, or when the file
// cannot be opened, the line is dropped and the call being logged carries on.
void Log(const char* format, ...)
{
    const Machine& m = TheMachine();
    if (m.log.empty())
        return;
    // Opened per line so the log is complete however the process ends.
    FILE* f = std::fopen(m.log.c_str(), "ab");
    if (!f)
        return;
    va_list args;
    va_start(args, format);
    std::vfprintf(f, format, args);
    va_end(args);
    std::fputc('\n', f);
    std::fclose(f);
}

const char* Text(const char* s)
{
    return s ? s : "(null)";
}

// Matches the whole id, case included. With duplicate ids the first controller in the script wins;
// a null or unknown id gives null.
const Controller* Find(const char* deviceId)
{
    for (const Controller& c : TheMachine().controllers)
        if (deviceId && c.id == deviceId)
            return &c;
    return nullptr;
}

// Message boxes ----------------------------------------------------------

using MessageBoxAFn = int(WINAPI*)(HWND, LPCSTR, LPCSTR, UINT);
// Must be set before any import entry is changed, since LoggedMessageBoxA calls through it without
// a check.
MessageBoxAFn g_realMessageBoxA = nullptr;
HHOOK g_pressOkHook = nullptr;

// The hook is told of a window about to be activated, with its handle in wParam. The OK command is
// posted, not sent, so the box handles it later from its own message loop.
LRESULT CALLBACK PressOk(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_ACTIVATE)
        PostMessageA(reinterpret_cast<HWND>(wParam), WM_COMMAND, IDOK, 0);
    return CallNextHookEx(g_pressOkHook, code, wParam, lParam);
}

int WINAPI LoggedMessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    Log("MessageBoxA owner=%s caption=%s type=0x%x text=%s", owner ? "window" : "none",
        Text(caption), type, Text(text));
    // The hook covers only the calling thread, the one that runs the box. The module may be null
    // because the procedure lies in this same process.
    g_pressOkHook = SetWindowsHookExA(WH_CBT, PressOk, nullptr, GetCurrentThreadId());
    int answer = g_realMessageBoxA(owner, text, caption, type);
    if (g_pressOkHook)
        UnhookWindowsHookEx(g_pressOkHook);
    g_pressOkHook = nullptr;
    return answer;
}

// Points the program's import of MessageBoxA at LoggedMessageBoxA.
void RedirectMessageBox()
{
    HMODULE user32 = GetModuleHandleA("user32.dll");
    if (!user32)
        return;
    g_realMessageBoxA = reinterpret_cast<MessageBoxAFn>(
        reinterpret_cast<void*>(GetProcAddress(user32, "MessageBoxA")));
    if (!g_realMessageBoxA)
        return;
    // A null name gives the main executable, so only its own imports are redirected; calls from
    // other modules still reach the real function.
    auto* base = reinterpret_cast<BYTE*>(GetModuleHandleA(nullptr));
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (dir.VirtualAddress == 0)
        return;
    for (auto* imp = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress);
         imp->Name != 0; ++imp) {
        for (auto* thunk = reinterpret_cast<IMAGE_THUNK_DATA*>(base + imp->FirstThunk);
             thunk->u1.Function != 0; ++thunk) {
            // The loader has already replaced these entries with function addresses, so the match
            // is by address and needs no import names.
            if (thunk->u1.Function != reinterpret_cast<ULONG_PTR>(g_realMessageBoxA))
                continue;
            DWORD old = 0;
            // Import tables can lie in read-only pages, so the entry is made writable for the
            // store and then given back its former protection. If that is refused, the entry stays
            // as it was.
            if (VirtualProtect(&thunk->u1.Function, sizeof thunk->u1.Function, PAGE_READWRITE, &old)) {
                thunk->u1.Function = reinterpret_cast<ULONG_PTR>(&LoggedMessageBoxA);
                VirtualProtect(&thunk->u1.Function, sizeof thunk->u1.Function, old, &old);
            }
        }
    }
}

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID)
{
    // Only the redirection happens at load time; the script itself is read later, on the first
    // exported call or logged box.
    if (reason == DLL_PROCESS_ATTACH && std::getenv("T1394DI_SCRIPT"))
        RedirectMessageBox();
    return TRUE;
}

T1394DI_API int32_t T1394DI_IsAdmin(int32_t* isAdmin)
{
    const Machine& m = TheMachine();
    // Logged before the flag is overwritten, so the log shows what the caller had put there; -999
    // stands for a null pointer.
    Log("IsAdmin flag=%d", isAdmin ? *isAdmin : -999);
    if (m.adminWritesFlag && isAdmin)
        *isAdmin = m.adminFlag;
    return m.adminStatus;
}

T1394DI_API int32_t T1394DI_IsPnPInstallationPending(int32_t* pending)
{
    const Machine& m = TheMachine();
    Log("IsPnPInstallationPending");
    if (pending)
        *pending = m.pendingFlag;
    return m.pendingStatus;
}

// The index alone picks the controller; the hardware id and flags are just logged. With two
// controllers, indexes 0 and 1 succeed with value1 set to 1 and 2, and index 2 returns 259.
T1394DI_API int32_t T1394DI_GetDevNodeInfo(const char* hardwareId, uint32_t flags, uint32_t index,
                                           char* deviceId, char* deviceText, int32_t* value1,
                                           int32_t* value2)
{
    const Machine& m = TheMachine();
    Log("GetDevNodeInfo %s %u %u %d %d", Text(hardwareId), flags, index, value1 ? *value1 : -999,
        value2 ? *value2 : -999);
    if (index >= m.controllers.size())
        return kNoSuchDevice;
    const Controller& c = m.controllers[index];
    testutil::CopyText(c.id, deviceId, T1394DI_DEVICE_ID_CHARS);
    testutil::CopyText(c.text, deviceText, T1394DI_TEXT_CHARS);
    *value1 = static_cast<int32_t>(index) + 1;
    *value2 = 0;
    return 0;
}

// On failure the caller's text buffer is left untouched.
T1394DI_API int32_t T1394DI_GetDevNodeInfoDetail(const char* deviceId, int32_t kind, char* text)
{
    Log("GetDevNodeInfoDetail %s %d", Text(deviceId), kind);
    const Controller* c = Find(deviceId);
    if (!c)
        return kNoDetail;
    if (kind == T1394DI_DETAIL_PROVIDER && c->hasProvider) {
        testutil::CopyText(c->provider, text, T1394DI_TEXT_CHARS);
        return 0;
    }
    if (kind == T1394DI_DETAIL_DRIVER_VERSION && c->hasVersion) {
        testutil::CopyText(c->version, text, T1394DI_TEXT_CHARS);
        return 0;
    }
    return kNoDetail;
}

// The status comes from the controller's install line, 0 if it has none, and an unknown id gives
// 259. Nothing is installed, the inf path is only logged, and a reboot is never requested.
T1394DI_API int32_t T1394DI_InstallT1394BusDriver(const char* deviceId, const char* infPath,
                                                  int32_t* needReboot)
{
    Log("InstallT1394BusDriver %s %s", Text(deviceId), Text(infPath));
    const Controller* c = Find(deviceId);
    if (needReboot)
        *needReboot = 0;
    return c ? c->installStatus : kNoSuchDevice;
}

T1394DI_API int32_t T1394DI_InstallBuiltInDriver(const char* deviceId, int32_t flags,
                                                 int32_t* needReboot)
{
    Log("InstallBuiltInDriver %s %d", Text(deviceId), flags);
    const Controller* c = Find(deviceId);
    if (needReboot)
        *needReboot = 0;
    return c ? c->builtInStatus : kNoSuchDevice;
}

T1394DI_API int32_t T1394DI_RemoveT1394Bus(const char* busDriverName, int32_t* needReboot)
{
    Log("RemoveT1394Bus %s", Text(busDriverName));
    if (needReboot)
        *needReboot = 0;
    return TheMachine().removeStatus;
}
