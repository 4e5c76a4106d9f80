#include "BusDriverInstaller.h"

#include "ErrorCodes.h"
#include "RamFileLoader.h"
#include "t1394bus_devinst.h"

#include <windows.h>

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

const char* const kMessageNoAdmin = "You need admin priviledges to install drivers";
const char* const kMessagePnpPending =
    "Unable to install 1394 bus driver. An other driver installation is pending.";
const char* const kMessageInstallFailed = "Installation of 1394 bus driver failed.";

namespace {

// Compatible id of every IEEE 1394 OHCI host controller (PCI class 0C,
// subclass 00, programming interface 10).
const char* const kOhciHardwareId = "PCI\\CC_0C0010";
constexpr uint32_t kEnumFlags = 5;
const char* const kBusDriverName = "t1394bus";
const char* const kDefaultProvider = "Marvelin";

constexpr int kTraceLineChars = 304;
constexpr int kProviderTraceChars = 128;

// Nothing in the installer opens these; a run formats its trace and drops it
// unless a build opens one.
HANDLE g_console = INVALID_HANDLE_VALUE;
FILE* g_logFile = nullptr;

const char* const kProviderKeys[] = {"S_Provider=", "S_Provider =", "S_Provider  ="};

// The library writes into our buffers without knowing their size; a reply
// that lacks its terminator must not make us read past them.
template <size_t N>
void Terminate(char (&buffer)[N])
{
    buffer[N - 1] = '\0';
}

// "%d": blanks, an optional sign and decimal digits, refused when the
// number does not fit 32 bits (where sscanf's result is undefined).
const char* ReadInt32(const char* p, int32_t* value)
{
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    if (*p < '0' || *p > '9')
        return nullptr;
    int64_t v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        v = v * 10 + (*p - '0');
        if (v > int64_t{INT32_MAX} + 1)
            return nullptr;
    }
    if (negative)
        v = -v;
    if (v > INT32_MAX || v < INT32_MIN)
        return nullptr;
    *value = static_cast<int32_t>(v);
    return p;
}

// "%d.%d": two numbers joined by a point; what follows is ignored.
[[nodiscard]] bool ReadMajorMinor(const char* text, int32_t* major, int32_t* minor)
{
    int32_t a = 0;
    int32_t b = 0;
    const char* p = ReadInt32(text, &a);
    if (!p || *p != '.' || !ReadInt32(p + 1, &b))
        return false;
    *major = a;
    *minor = b;
    return true;
}

// An inf saved as UTF-16 (with its byte-order mark) in the narrow code page
// the rest of the installer and the library speak; any other inf as it is.
std::string InfText(const uint8_t* bytes, int32_t size)
{
    const bool little = size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE;
    const bool big = size >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF;
    if (!little && !big)
        return std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size));
    std::wstring wide;
    for (int32_t i = 2; i + 1 < size; i += 2)
        wide += static_cast<wchar_t>(little ? bytes[i] | (bytes[i + 1] << 8) : (bytes[i] << 8) | bytes[i + 1]);
    if (wide.empty())
        return {};
    const int n = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr,
                                      nullptr);
    std::string narrow(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), narrow.data(), n, nullptr, nullptr);
    return narrow;
}

// One line of an inf without its comment: a semicolon outside a quoted
// string starts the comment.
struct InfLine {
    const char* begin;
    const char* end;
};

std::vector<InfLine> InfLines(const std::string& text)
{
    std::vector<InfLine> lines;
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        const char* lineEnd = p;
        while (lineEnd < end && *lineEnd != '\r' && *lineEnd != '\n')
            ++lineEnd;
        const char* content = p;
        bool quoted = false;
        while (content < lineEnd && (quoted || *content != ';')) {
            if (*content == '"')
                quoted = !quoted;
            ++content;
        }
        lines.push_back({p, content});
        p = lineEnd < end ? lineEnd + 1 : end;
    }
    return lines;
}

} // namespace

int PrintMessage(const char* format, ...)
{
    char line[kTraceLineChars];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (n < 0)
        return 0;
    if (n >= kTraceLineChars)
        n = kTraceLineChars - 1;
    if (g_console != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        WriteConsoleA(g_console, line, static_cast<DWORD>(n), &written, nullptr);
    }
    if (g_logFile)
        std::fwrite(line, 1, static_cast<size_t>(n), g_logFile);
    return n;
}

void CloseTraceSinks()
{
    if (g_logFile) {
        std::fclose(g_logFile);
        g_logFile = nullptr;
    }
    if (g_console != INVALID_HANDLE_VALUE) {
        CloseHandle(g_console);
        g_console = INVALID_HANDLE_VALUE;
    }
}

const char* FindBytes(const char* data, int32_t length, const char* pattern, uint32_t patternLength)
{
    if (!data || !pattern || length <= 0 || patternLength == 0)
        return nullptr;
    const char* end = data + length;
    const char* from = data;
    while (from < end) {
        auto* first = static_cast<const char*>(std::memchr(from, pattern[0], static_cast<size_t>(end - from)));
        if (!first)
            return nullptr;
        if (static_cast<uint64_t>(end - first) < patternLength)
            return nullptr;
        if (std::memcmp(first, pattern, patternLength) == 0)
            return first;
        from = first + 1;
    }
    return nullptr;
}

int32_t ReadInfProvider(const char* infPath, char* provider)
{
    std::string text;
    {
        RamFileLoader loader;
        int32_t rc = loader.Load(infPath, kMaxInfBytes);
        if (rc != E_OK)
            return rc;
        text = InfText(loader.data, loader.size);
    }
    const std::vector<InfLine> lines = InfLines(text);

    // The first key form found anywhere decides; a key and its value count
    // only within one line and outside its comment.
    const InfLine* line = nullptr;
    const char* value = nullptr;
    for (const char* key : kProviderKeys) {
        uint32_t keyLength = static_cast<uint32_t>(std::strlen(key));
        for (const InfLine& l : lines)
            if (const char* at = FindBytes(l.begin, static_cast<int32_t>(l.end - l.begin), key, keyLength)) {
                line = &l;
                value = at + keyLength;
                break;
            }
        if (value)
            break;
    }
    if (!value) {
        std::snprintf(provider, kProviderCapacity, "%s", kDefaultProvider);
        return E_OK;
    }

    const char* end = line->end;
    const char* open = FindBytes(value, static_cast<int32_t>(end - value), "\"", 1);
    if (!open)
        return E_T1394_BUS_DRV_INST_PARSE_PROVIDER;
    const char* close = FindBytes(open + 1, static_cast<int32_t>(end - open - 1), "\"", 1);
    if (!close)
        return E_T1394_BUS_DRV_INST_PARSE_PROVIDER;
    ptrdiff_t length = close - open - 1;
    if (length >= kProviderCapacity)
        return E_T1394_BUS_DRV_INST_ILL_PROVIDER_LEN;
    std::memcpy(provider, open + 1, static_cast<size_t>(length));
    provider[length] = '\0';

    char trace[kProviderTraceChars];
    std::snprintf(trace, sizeof trace, "   inf-Provider: \"%s\"\n", provider);
    PrintMessage("%s", trace);
    return E_OK;
}

int32_t ParseCommandLine(const char* commandLine, char* infPath, int32_t capacity, bool* uninstall,
                         char* provider)
{
    PrintMessage("command line: %s\n", commandLine);
    *uninstall = false;
    size_t n = std::strlen(commandLine);
    if (n < 2) {
        PrintMessage("command line is too short\n");
        return E_T1394_BUS_DRV_INST_INVALID_ARGS;
    }
    if (std::strcmp(commandLine, "-u") == 0) {
        *uninstall = true;
        return E_OK;
    }
    // A path may fill the buffer up to two characters short of its capacity.
    if (capacity < 0 || n + 2 > static_cast<size_t>(capacity))
        return E_T1394_BUS_DRV_INST_INVALID_ARGS;

    if (commandLine[0] == '"') {
        // A quoted path ends at its closing quote; only blanks may follow.
        const char* from = commandLine + 1;
        const char* close = std::strchr(from, '"');
        size_t length = close ? static_cast<size_t>(close - from) : std::strlen(from);
        if (close)
            for (const char* rest = close + 1; *rest; ++rest)
                if (*rest != ' ' && *rest != '\t')
                    return E_T1394_BUS_DRV_INST_INVALID_ARGS;
        std::memcpy(infPath, from, length);
        infPath[length] = '\0';
    } else {
        std::memcpy(infPath, commandLine, n + 1);
        // An unquoted argument whose last-but-one character is a quote is
        // cut there.
        if (infPath[n - 2] == '"')
            infPath[n - 2] = '\0';
    }
    for (char* p = infPath; *p; ++p)
        if (*p == '/')
            *p = '\\';

    FILE* f = std::fopen(infPath, "rb");
    PrintMessage("pFile = %p, GetLastError(): %d\n", static_cast<void*>(f), static_cast<int>(GetLastError()));
    if (!f) {
        PrintMessage("try to open %s failed\n", infPath);
        return E_T1394_BUS_DRV_INST_INF_NOT_FOUND;
    }
    std::fclose(f);
    return ReadInfProvider(infPath, provider);
}

int32_t GetDriverFileVersion(const char* infPath, int32_t* major, int32_t* minor)
{
    char name[kInfPathCapacity];
    size_t n = std::strlen(infPath);
    // A path too short to carry an extension names no driver file.
    if (n < 3 || n >= sizeof name)
        return E_T1394_BUS_DRV_INST_GET_VERS_INFO_SIZE;
    std::memcpy(name, infPath, n + 1);
    std::memcpy(name + n - 3, "sys", 3);

    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeA(name, &ignored);
    if (size == 0)
        return E_T1394_BUS_DRV_INST_GET_VERS_INFO_SIZE;
    std::vector<char> info(size);
    if (!GetFileVersionInfoA(name, 0, size, info.data()))
        return E_T1394_BUS_DRV_INST_GET_VERS_INFO;

    void* translation = nullptr;
    UINT translationBytes = 0;
    if (!VerQueryValueA(info.data(), "\\VarFileInfo\\Translation", &translation, &translationBytes) ||
        translationBytes < 2 * sizeof(WORD))
        return E_T1394_BUS_DRV_INST_GET_VERSION;
    const WORD* words = static_cast<const WORD*>(translation);
    char key[64];
    std::snprintf(key, sizeof key, "\\StringFileInfo\\%04x%04x\\ProductVersion", words[0], words[1]);
    void* value = nullptr;
    UINT valueChars = 0;
    if (!VerQueryValueA(info.data(), key, &value, &valueChars) || !value)
        return E_T1394_BUS_DRV_INST_GET_VERSION;
    // The resource's own count bounds the text, terminated or not.
    const char* valueText = static_cast<const char*>(value);
    std::string version(valueText, strnlen(valueText, valueChars));

    if (!ReadMajorMinor(version.c_str(), major, minor))
        return E_T1394_BUS_DRV_INST_PARSE_VERSION;
    PrintMessage("Version from file %s is %d.%d\n", name, static_cast<int>(*major), static_cast<int>(*minor));
    return E_OK;
}

int32_t CheckDeviceNeedsUpdate(const char* deviceId, bool versionRead, int32_t major,
                               int32_t minor, bool* updateRequired, const char* provider)
{
    *updateRequired = true;
    char detail[T1394DI_TEXT_CHARS];
    if (T1394DI_GetDevNodeInfoDetail(deviceId, T1394DI_DETAIL_PROVIDER, detail) != 0)
        return E_OK;
    Terminate(detail);
    bool providerMatches = !provider || std::strcmp(detail, provider) == 0;

    if (T1394DI_GetDevNodeInfoDetail(deviceId, T1394DI_DETAIL_DRIVER_VERSION, detail) != 0)
        return E_OK;
    Terminate(detail);
    int32_t installedMajor = 0;
    int32_t installedMinor = 0;
    if (!ReadMajorMinor(detail, &installedMajor, &installedMinor))
        return E_OK;
    PrintMessage("   Device: Version: %d.%d\n", static_cast<int>(installedMajor), static_cast<int>(installedMinor));

    if (versionRead && installedMajor == major && installedMinor == minor && providerMatches) {
        PrintMessage("   Device: no update required\n");
        *updateRequired = false;
    }
    return E_OK;
}

int32_t CheckInstallRights(const char** message)
{
    // Preset to "not admin": a library that answers without writing the flag
    // must not grant rights.
    int32_t isAdmin = 0;
    if (T1394DI_IsAdmin(&isAdmin) != 0)
        return E_T1394_BUS_DRV_INST_GET_IS_ADMIN;
    if (isAdmin == 0) {
        *message = kMessageNoAdmin;
        return E_T1394_BUS_DRV_INST_NO_ADMIN;
    }
    int32_t pending = 0;
    if (T1394DI_IsPnPInstallationPending(&pending) != 0)
        return E_T1394_BUS_DRV_INST_GET_PNP_PENDING;
    if (pending != 0) {
        *message = kMessagePnpPending;
        return E_T1394_BUS_DRV_INST_PNP_PENDING;
    }
    return E_OK;
}

namespace {

// One enumeration step shared by both loops; false past the last controller.
[[nodiscard]] bool NextController(uint32_t index, char (&deviceId)[T1394DI_DEVICE_ID_CHARS],
                    char (&deviceText)[T1394DI_TEXT_CHARS])
{
    int32_t value1 = 0;
    int32_t value2 = 0;
    if (T1394DI_GetDevNodeInfo(kOhciHardwareId, kEnumFlags, index, deviceId, deviceText, &value1, &value2) != 0)
        return false;
    Terminate(deviceId);
    Terminate(deviceText);
    PrintMessage("Device index %d: %s, %s, %d, %d\n", static_cast<int>(index), deviceId, deviceText,
                 static_cast<int>(value1), static_cast<int>(value2));
    return true;
}

} // namespace

int32_t InstallBusDriver(const char* infPath, const char** message, const char* provider)
{
    int32_t major = 0;
    int32_t minor = 0;
    // Without the file's version every controller is updated.
    bool versionRead = GetDriverFileVersion(infPath, &major, &minor) == E_OK;

    char deviceId[T1394DI_DEVICE_ID_CHARS];
    char deviceText[T1394DI_TEXT_CHARS];
    for (uint32_t index = 0; NextController(index, deviceId, deviceText); ++index) {
        bool updateRequired = true;
        // It always answers E_OK: a detail it cannot read leaves the update
        // required, which is what the flag then says.
        static_cast<void>(CheckDeviceNeedsUpdate(deviceId, versionRead, major, minor, &updateRequired, provider));
        if (!updateRequired)
            continue;
        PrintMessage("   Update is required\n");
        int32_t needReboot = 0;
        if (T1394DI_InstallT1394BusDriver(deviceId, infPath, &needReboot) != 0) {
            *message = kMessageInstallFailed;
            return E_T1394_BUS_DRV_INST_INSTALL_FAILED;
        }
        PrintMessage("   Installation ok, needReboot: %d\n", static_cast<int>(needReboot));
    }
    return E_OK;
}

int32_t UninstallBusDriver()
{
    int32_t result = E_OK;
    char deviceId[T1394DI_DEVICE_ID_CHARS];
    char deviceText[T1394DI_TEXT_CHARS];
    for (uint32_t index = 0; NextController(index, deviceId, deviceText); ++index) {
        char detail[T1394DI_TEXT_CHARS];
        if (T1394DI_GetDevNodeInfoDetail(deviceId, T1394DI_DETAIL_PROVIDER, detail) != 0) {
            result = E_T1394_BUS_DRV_INST_GET_PROVIDER;
            break;
        }
        PrintMessage("uninstall driver for %s\n", deviceId);
        int32_t needReboot = 0;
        T1394DI_InstallBuiltInDriver(deviceId, 0, &needReboot);
    }
    // The bus driver leaves the system even when a controller stopped the loop.
    PrintMessage("uninstall driver from the system\n");
    int32_t needReboot = 0;
    T1394DI_RemoveT1394Bus(kBusDriverName, &needReboot);
    return result;
}
