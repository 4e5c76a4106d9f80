// Emulated camera library: the eleven functions the plug-ins resolve, a
// camera that answers its property commands, and synthetic frames that change
// with the frame number. Tests steer failures through the environment
// variable TOVSDK_EMULATOR_FAIL (comma-separated: "create" refuses Create,
// "frame" makes GetFrame answer null, "freeze" keeps the frame number still)
// and override the live list with TOVSDK_EMULATOR_LIVE_LIST; they read what
// the camera received through the Emulator* exports.
#include <windows.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "EmulatorFrame.h"

#define EMU_API extern "C" __declspec(dllexport)

namespace {

constexpr int kFramePeriodMs = 25;  // continuous capture runs at 40 frames per second

// The library is loaded and freed many times in one process. std::mutex
// keeps the event it makes on its first contention and never closes it;
// a critical section closes its own when the library's globals go.
class Lock {
public:
    Lock() { InitializeCriticalSection(&cs_); }
    ~Lock() { DeleteCriticalSection(&cs_); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    void lock() { EnterCriticalSection(&cs_); }
    void unlock() { LeaveCriticalSection(&cs_); }

private:
    CRITICAL_SECTION cs_;
};

struct Received {
    int count = 0;
    std::string lastText;
};

struct Camera {
    Lock lock;
    bool created = false;
    std::array<int, 6> createArgs{};
    std::string settingsPath;
    int createCalls = 0;

    int model = 0;
    bool colour = true;
    bool settingsShown = false;
    std::string exposure = "0.010000", gain = "1.000000", gamma = "1.000000";
    int intensity = 50, contrast = 50, saturation = 50, blackPoint = 0, ocular = 0;
    std::string fastCapture = "No", minimizeGain = "No";
    std::string live = "Live 30 fps", shot = "Shot Normal";

    int picNum = 0;
    bool streaming = false;
    ULONGLONG lastAdvance = 0;

    std::map<unsigned, Received> received;

    // Frames are rendered into a small ring so that two threads can each hold
    // the frame they asked for while the other asks for the next one.
    std::array<std::vector<uint8_t>, 4> ring;
    size_t ringNext = 0;

    std::vector<int> served;  // every frame number GetFrame rendered, oldest first
};

Camera g_cam;

bool Failing(const char* what) {
    char buf[256] = {};
    DWORD n = GetEnvironmentVariableA("TOVSDK_EMULATOR_FAIL", buf, sizeof buf);
    if (n == 0 || n >= sizeof buf) return false;
    for (char* tok = std::strtok(buf, ","); tok; tok = std::strtok(nullptr, ","))
        if (std::strcmp(tok, what) == 0) return true;
    return false;
}

std::string LiveList() {
    char buf[2048] = {};
    SetLastError(ERROR_SUCCESS);
    DWORD n = GetEnvironmentVariableA("TOVSDK_EMULATOR_LIVE_LIST", buf, sizeof buf);
    if (n < sizeof buf && GetLastError() != ERROR_ENVVAR_NOT_FOUND) return std::string(buf, n);
    return "Live 30 fps;Live 15 fps;Live 7.5 fps";
}

const char* const kShotList = "Shot Normal;Shot Fine";

bool InList(const std::string& list, char sep, const std::string& item) {
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(sep, start);
        if (end == std::string::npos) end = list.size();
        if (list.compare(start, end - start, item) == 0 && end > start) return true;
        start = end + 1;
    }
    return false;
}

std::string CameraList() {
    std::string list;
    for (int i = 0; i < emulator::kCameraCount; ++i) {
        if (i) list += ',';
        list += emulator::kCameras[i].name;
    }
    return list;
}

// Caller must hold the lock.
void Advance(Camera& c) {
    if (!c.streaming || Failing("freeze")) return;
    ULONGLONG now = GetTickCount64();
    ULONGLONG periods = (now - c.lastAdvance) / kFramePeriodMs;
    if (periods) {
        c.picNum += static_cast<int>(periods);
        c.lastAdvance += periods * kFramePeriodMs;
    }
}

bool Reply(char* text, int length, const std::string& value) {
    if (!text || length <= 0) return false;
    std::snprintf(text, static_cast<size_t>(length), "%s", value.c_str());
    return true;
}

}  // namespace

EMU_API int Create(int, int, const char* settingsPath, int width, int height, int mode, int bits) {
    std::lock_guard<Lock> hold(g_cam.lock);
    ++g_cam.createCalls;
    g_cam.createArgs = {0, 0, width, height, mode, bits};
    g_cam.settingsPath = settingsPath ? settingsPath : "";
    if (Failing("create")) return 0;
    g_cam.created = true;
    return 1;
}

EMU_API void Delete() {
    std::lock_guard<Lock> hold(g_cam.lock);
    g_cam.created = false;
    g_cam.streaming = false;
}

EMU_API int Stop(int) { return 1; }
EMU_API int Start(int) { return 1; }
EMU_API int IsLive(int) { return g_cam.streaming ? 1 : 0; }
EMU_API int GetText(int, char* text, int length) { return Reply(text, length, "TovSDK camera emulator") ? 1 : 0; }
#ifndef EMULATOR_WITHOUT_SETTRIGGER
EMU_API int SetTrigger(int, int) { return 1; }
#endif

EMU_API void GetDimension(int* width, int* height, int* bits) {
    std::lock_guard<Lock> hold(g_cam.lock);
    const auto& m = emulator::kCameras[g_cam.model];
    if (width) *width = m.width;
    if (height) *height = m.height;
    if (bits) *bits = g_cam.colour ? 24 : 8;
}

EMU_API int GetPicNum() {
    std::lock_guard<Lock> hold(g_cam.lock);
    Advance(g_cam);
    return g_cam.picNum;
}

EMU_API const void* GetFrame(int number) {
    std::lock_guard<Lock> hold(g_cam.lock);
    if (!g_cam.created || number < 0 || number > g_cam.picNum || Failing("frame")) return nullptr;
    const auto& m = emulator::kCameras[g_cam.model];
    const int bits = g_cam.colour ? 24 : 8;
    const int channels = bits / 8;
    const int stride = emulator::Stride(m.width, bits);
    g_cam.served.push_back(number);
    auto& frame = g_cam.ring[g_cam.ringNext];
    g_cam.ringNext = (g_cam.ringNext + 1) % g_cam.ring.size();
    frame.assign(static_cast<size_t>(stride) * m.height, 0);
    // Bottom-up like every uncompressed bitmap: the first stored row is the
    // picture's last.
    for (int y = 0; y < m.height; ++y) {
        uint8_t* row = frame.data() + static_cast<size_t>(m.height - 1 - y) * stride;
        for (int x = 0; x < m.width; ++x)
            for (int c = 0; c < channels; ++c) row[x * channels + c] = emulator::Sample(number, x, y, c);
    }
    return frame.data();
}

EMU_API int ComInfo(int, void* record, unsigned code, int length, char* text) {
    std::lock_guard<Lock> hold(g_cam.lock);
    Camera& c = g_cam;
    if (record) std::memset(record, 0, 16);
    std::string value = text && length > 0 ? std::string(text, strnlen(text, static_cast<size_t>(length))) : "";
    Received& r = c.received[code];
    ++r.count;
    r.lastText = value;
    if (!c.created) return 0;

    auto setNumber = [&](int& field) {
        char* end = nullptr;
        long v = std::strtol(value.c_str(), &end, 10);
        if (end == value.c_str()) return 0;
        field = static_cast<int>(v);
        return 1;
    };
    auto setReal = [&](std::string& field) {
        char* end = nullptr;
        double v = std::strtod(value.c_str(), &end);
        if (end == value.c_str()) return 0;
        char buf[64];
        std::snprintf(buf, sizeof buf, "%f", v);
        field = buf;
        return 1;
    };
    auto setChoice = [&](std::string& field, const std::string& list, char sep) {
        if (!InList(list, sep, value)) return 0;
        field = value;
        return 1;
    };
    auto number = [&](int v) { return Reply(text, length, std::to_string(v)) ? 1 : 0; };
    auto reply = [&](const std::string& v) { return Reply(text, length, v) ? 1 : 0; };

    switch (code) {
    case 0x4000000:
        if (Failing("shot")) return 0;
        if (!Failing("freeze")) ++c.picNum;
        return 1;
    case 0x4009:
        c.streaming = true;
        c.lastAdvance = GetTickCount64();
        return 1;
    case 0x400a:
        Advance(c);
        c.streaming = false;
        return 1;
    case 8: c.settingsShown = true; return 1;
    case 0x100000: return c.settingsShown ? 1 : 0;
    case 0x200000: c.settingsShown = false; return 1;
    case 0x20: return reply(c.exposure);
    case 0x10: return setReal(c.exposure);
    case 0x80: return reply(c.gain);
    case 0x40: return setReal(c.gain);
    case 0x10000: return number(c.intensity);
    case 0x8000: return setNumber(c.intensity);
    case 0x200: return number(c.contrast);
    case 0x100: return setNumber(c.contrast);
    case 0x800: return number(c.saturation);
    case 0x400: return setNumber(c.saturation);
    case 0x2000: return reply(c.gamma);
    case 0x1000: return setReal(c.gamma);
    case 4: return number(c.blackPoint);
    case 2: return setNumber(c.blackPoint);
    case 0x400000: return number(c.ocular);
    case 0x800000: return setNumber(c.ocular);
    case 0x10000000: return reply(c.fastCapture);
    case 0x8000000: return setChoice(c.fastCapture, "Yes;No", ';');
    case 0x20000000: return reply(c.minimizeGain);
    case 0x40000000: return setChoice(c.minimizeGain, "Yes;No", ';');
    case 0x4005: return reply(c.colour ? "Color" : "Gray");
    case 0x4004:
        if (value != "Color" && value != "Gray") return 0;
        c.colour = value == "Color";
        return 1;
    case 0x4001: return reply(LiveList());
    case 0x4006: return reply(c.live);
    case 0x4007: return setChoice(c.live, LiveList(), ';');
    case 0x4002: return reply(kShotList);
    case 0x4008: return reply(c.shot);
    case 0x4003: return setChoice(c.shot, kShotList, ';');
    case 0x400d: return reply(CameraList());
    case 0x400c: return reply(emulator::kCameras[c.model].name);
    case 0x400e:
        for (int i = 0; i < emulator::kCameraCount; ++i)
            if (value == emulator::kCameras[i].name) {
                c.model = i;
                return 1;
            }
        return 0;
    case 0x400b: return reply(emulator::kCameras[c.model].gainMaximum);
    case 0x400f: return reply(emulator::kCameras[c.model].exposureMaximum);
    case 0x20000: return 1;
    default: return 0;
    }
}

// Test access: how often a command code arrived and the text that came with
// it the last time.
EMU_API int EmulatorCommandCount(unsigned code, char* lastText, int size) {
    std::lock_guard<Lock> hold(g_cam.lock);
    auto it = g_cam.received.find(code);
    if (it == g_cam.received.end()) {
        Reply(lastText, size, "");
        return 0;
    }
    Reply(lastText, size, it->second.lastText);
    return it->second.count;
}

// Test access: the arguments of the last Create (camera, 0, width, height,
// mode, bits) and its settings-file path; returns the number of calls.
EMU_API int EmulatorLastCreate(int* args, char* path, int size) {
    std::lock_guard<Lock> hold(g_cam.lock);
    if (args) std::memcpy(args, g_cam.createArgs.data(), sizeof(int) * g_cam.createArgs.size());
    Reply(path, size, g_cam.settingsPath);
    return g_cam.createCalls;
}

// Test access: the newest frame numbers GetFrame served, up to `capacity`
// of them oldest first; returns how many it served in all.
EMU_API int EmulatorServedFrames(int* numbers, int capacity) {
    std::lock_guard<Lock> hold(g_cam.lock);
    const int total = static_cast<int>(g_cam.served.size());
    const int n = capacity < total ? capacity : total;
    for (int i = 0; i < n; ++i) numbers[i] = g_cam.served[static_cast<size_t>(total - n + i)];
    return total;
}

EMU_API int EmulatorIsStreaming() {
    std::lock_guard<Lock> hold(g_cam.lock);
    return g_cam.streaming ? 1 : 0;
}
