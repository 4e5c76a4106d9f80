#include "CMMTovSDKcamera.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "CameraLibrary.h"
#include "ModuleInterface.h"
#include "MySequenceThread.h"

using CPropertyAction = MM::Action<CMMTovSDKcamera>;

namespace {

// A setting sent to the camera from a property's set or the core's exposure
// call. Neither answers a refusal (handlers answer every set with DEVICE_OK,
// as the core expects of them, and SetExposure has no error return); what
// the camera took shows when the value is next read back.
void Senden(unsigned code, int length, char* text) { static_cast<void>(MMgr::ComInfo(code, length, text)); }

const char* const kDeviceName = "TovSDKcamera";
const char* const kExposure = "09-Exposure";

// The device that holds the camera, null while none does. The library serves
// one camera, camera 0, with one frame stream and one set of settings; a
// second device of it would change the first one's exposure, mode and
// streaming behind its back, and its shutdown would unload the library under
// it. So one device holds the camera at a time: it alone loads, commands and
// unloads the library, and every other device is refused until it lets go.
std::atomic<CMMTovSDKcamera*> g_holder{nullptr};

// The pending property-refresh timer, INVALID_HANDLE_VALUE when none is, the
// device it tells, and the number of refresh callbacks telling the core right
// now. The lock orders the arming handlers, the timer's own thread, sequence
// starts and the unload.
//
// The core reads the device's properties when it is told they changed, and
// takes its device lock for that; the core also holds that lock around every
// call into the device. So nothing that runs under the core's lock may wait
// for a callback that is telling the core: such waits (a start, a shutdown)
// take the pending timer instead, and only the device's deletion, which the
// core makes outside its lock, waits for a callback to return.
std::mutex g_timerLock;
std::condition_variable g_refreshDone;
HANDLE g_hRefreshTimer = INVALID_HANDLE_VALUE;
const CMMTovSDKcamera* g_refreshCamera = nullptr;
int g_refreshesRunning = 0;

void ArmRefreshTimer(CMMTovSDKcamera* camera, DWORD dueMs) {
    std::lock_guard<std::mutex> hold(g_timerLock);
    if (g_hRefreshTimer != INVALID_HANDLE_VALUE) return;  // the pending one serves
    HANDLE timer = nullptr;
    if (CreateTimerQueueTimer(&timer, nullptr, &CMMTovSDKcamera::OnPropertiesRefreshTimer, camera, dueMs, 0,
                              WT_EXECUTEDEFAULT)) {
        g_hRefreshTimer = timer;
        g_refreshCamera = camera;
    }
}

// Whoever takes the pending timer deletes it; the others find none. A device
// takes only a timer armed for itself: another device's refresh is that
// device's to tell.
HANDLE TakeRefreshTimer(const CMMTovSDKcamera* camera) {
    std::lock_guard<std::mutex> hold(g_timerLock);
    if (g_refreshCamera != camera) return INVALID_HANDLE_VALUE;
    HANDLE timer = g_hRefreshTimer;
    g_hRefreshTimer = INVALID_HANDLE_VALUE;
    g_refreshCamera = nullptr;
    return timer;
}

// Cancels a refresh that has not begun. Waiting for the timer's deletion is
// safe: a callback that fires meanwhile finds no timer and returns at once.
// Returns whether one was pending.
bool CancelRefreshTimer(const CMMTovSDKcamera* camera) {
    HANDLE timer = TakeRefreshTimer(camera);
    if (timer == INVALID_HANDLE_VALUE) return false;
    DeleteTimerQueueTimer(nullptr, timer, INVALID_HANDLE_VALUE);
    return true;
}

// Cancels a pending refresh and waits for one that is telling the core, so
// that the camera object outlives it. Not under the core's device lock.
void EndRefreshes(const CMMTovSDKcamera* camera) {
    CancelRefreshTimer(camera);
    std::unique_lock<std::mutex> hold(g_timerLock);
    g_refreshDone.wait(hold, [] { return g_refreshesRunning == 0; });
}

// Numbers cross to and from the library in the "C" form whatever locale the
// host process runs in: "%d" and "%f".
std::string FormatInteger(long value) { return std::to_string(value); }

std::string FormatReal(double value) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 6);
    return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("0.000000");
}

// A text that does not parse counts as 0.
template <typename Number>
Number ParseNumber(const char* text) {
    while (*text == ' ' || *text == '\t') ++text;
    if (*text == '+') ++text;
    Number value{};
    auto r = std::from_chars(text, text + std::strlen(text), value);
    return r.ec == std::errc() ? value : Number{};
}

// Rows of a DIB are padded to whole 32-bit words.
size_t DibStride(unsigned width, unsigned bits) { return (static_cast<size_t>(width) * bits + 31) / 32 * 4; }

}  // namespace

CMMTovSDKcamera::CMMTovSDKcamera() {
    InitializeDefaultErrorMessages();
    SetErrorText(kErrCameraInUse,
                 "The camera is in use by another TovSDKcamera device; only one device can hold it. Unload or shut "
                 "down the other device first");
    thd_ = std::make_unique<MySequenceThread>(this);
    if (MM::Core* core = GetCoreCallback()) startTime_ = core->GetCurrentMMTime();
}

CMMTovSDKcamera::~CMMTovSDKcamera() {
    // A core that deletes the device without shutting it down first must not
    // leave the sequence thread running on a deleted object.
    StopSequenceAcquisition();
    thd_.reset();
    EndRefreshes(this);
    ReleaseCamera();
    section_.Release();
    initialized_ = false;
}

bool CMMTovSDKcamera::HoldsCamera() const { return g_holder.load() == this; }

int CMMTovSDKcamera::TakeCamera() {
    CMMTovSDKcamera* none = nullptr;
    if (!g_holder.compare_exchange_strong(none, this) && none != this) return kErrCameraInUse;
    // A library left loaded by an earlier attempt is closed first, and a
    // failed attempt leaves nothing loaded behind it.
    MMgr::UnloadCameraLibrary();
    if (MMgr::LoadCameraLibrary() && MMgr::CreateCamera()) {
        // Each load numbers its frames afresh: the first one is always new.
        lastFrame_ = -1;
        return DEVICE_OK;
    }
    ReleaseCamera();
    return DEVICE_ERR;
}

// Only the holder unloads: a device that never held the camera, or has let
// it go, must not take it from the one that holds it now.
void CMMTovSDKcamera::ReleaseCamera() {
    if (!HoldsCamera()) return;
    CancelRefreshTimer(this);
    MMgr::UnloadCameraLibrary();
    g_holder.store(nullptr);
}

int CMMTovSDKcamera::Initialize() {
    if (initialized_) return DEVICE_OK;
    if (const int ret = TakeCamera(); ret != DEVICE_OK) return ret;
    CreateProperties();
    SetProperty("Binning", "1");
    initialized_ = true;
    UpdateStatus();
    // Only to size the buffers to the camera's frame; a camera with no frame
    // yet is no reason to refuse the device.
    static_cast<void>(InsertImage());
    return DEVICE_OK;
}

void CMMTovSDKcamera::CreateProperties() {
    // After a shutdown the properties exist already; creating them again is
    // refused, and their allowed values and limits must not be added twice.
    auto text = [&](const char* name, const char* value, auto handler, std::vector<std::string> allowed) {
        if (CreateStringProperty(name, value, false, new CPropertyAction(this, handler)) == DEVICE_OK)
            SetAllowedValues(name, allowed);
    };
    auto integer = [&](const char* name, auto handler) {
        if (CreateIntegerProperty(name, 1, false, new CPropertyAction(this, handler)) == DEVICE_OK)
            SetPropertyLimits(name, 0, 100);
    };
    auto real = [&](const char* name, double value, auto handler, double lower, double upper) {
        if (CreateFloatProperty(name, value, false, new CPropertyAction(this, handler)) == DEVICE_OK)
            SetPropertyLimits(name, lower, upper);
    };
    text("00-Extend property", "Hide", &CMMTovSDKcamera::OnExtendProperty, {"Show", "Hide"});
    text("01-Color mode", "Color", &CMMTovSDKcamera::OnColorMode, {"Color", "Gray"});
    text("02-Camera select", "", &CMMTovSDKcamera::OnCameraSelect, {});
    text("03-Live", "", &CMMTovSDKcamera::OnLive, {});
    text("04-Capture shot", "", &CMMTovSDKcamera::OnCaptureShot, {});
    text("05-Fast capture", "No", &CMMTovSDKcamera::OnFastCapture, {"Yes", "No"});
    text("06-Minimize gain", "No", &CMMTovSDKcamera::OnMinimizeGain, {"Yes", "No"});
    text("07-Automatic Setup", "Off", &CMMTovSDKcamera::OnAutomaticSetup, {"On", "Off"});
    integer("08-Intensity", &CMMTovSDKcamera::OnIntensity);
    real("09-Exposure", 1, &CMMTovSDKcamera::OnExposure, 0, 100);
    real("10-Gain", 1, &CMMTovSDKcamera::OnGain, 1, 10);
    integer("11-Ocular View", &CMMTovSDKcamera::OnOcularView);
    integer("12-Contrast", &CMMTovSDKcamera::OnContrast);
    integer("13-Saturation", &CMMTovSDKcamera::OnSaturation);
    real("14-Gamma", 0, &CMMTovSDKcamera::OnGamma, 0.2, 2.0);
    integer("15-Black Point", &CMMTovSDKcamera::OnBlackPoint);
    CreateIntegerProperty("Binning", 1, true, new CPropertyAction(this, &CMMTovSDKcamera::OnBinning));
}

int CMMTovSDKcamera::Shutdown() {
    StopSequenceAcquisition();
    ReleaseCamera();
    initialized_ = false;
    return DEVICE_OK;
}

void CMMTovSDKcamera::GetName(char* name) const { CDeviceUtils::CopyLimitedString(name, kDeviceName); }

// ---- properties --------------------------------------------------------

bool CMMTovSDKcamera::SendValue(unsigned code, const std::string& value) {
    std::string text = value;  // the library receives a writable text
    std::lock_guard<FrameLock> hold(frameLock_);  // a mode or model switch waits for the frame in hand
    return MMgr::ComInfo(code, static_cast<int>(text.size()), text.data());
}

int CMMTovSDKcamera::OnExtendProperty(MM::PropertyBase* property, MM::ActionType action) {
    if (!HoldsCamera()) return DEVICE_OK;
    if (action == MM::BeforeGet) {
        property->Set(MMgr::ComInfo(0x100000, 0, nullptr) ? "Show" : "Hide");
    } else if (action == MM::AfterSet) {
        std::string value;
        property->Get(value);
        Senden(value == "Show" ? 8 : 0x200000, 0, nullptr);
    }
    return DEVICE_OK;
}

int CMMTovSDKcamera::OnText(MM::PropertyBase* property, MM::ActionType action, unsigned getCode,
                            unsigned setCode) {
    if (!HoldsCamera()) return DEVICE_OK;
    if (action == MM::BeforeGet) {
        if (MMgr::Ask(getCode, value_, kValueSize)) property->Set(value_);
    } else if (action == MM::AfterSet) {
        std::string value;
        property->Get(value);
        if (SendValue(setCode, value) && setCode == 0x4004) ArmRefreshTimer(this, 1500);
    }
    return DEVICE_OK;
}

int CMMTovSDKcamera::OnColorMode(MM::PropertyBase* p, MM::ActionType a) { return OnText(p, a, 0x4005, 0x4004); }
int CMMTovSDKcamera::OnFastCapture(MM::PropertyBase* p, MM::ActionType a) {
    return OnText(p, a, 0x10000000, 0x8000000);
}
int CMMTovSDKcamera::OnMinimizeGain(MM::PropertyBase* p, MM::ActionType a) {
    return OnText(p, a, 0x20000000, 0x40000000);
}

int CMMTovSDKcamera::OnList(MM::PropertyBase* property, MM::ActionType action, char* list, unsigned listCode,
                            unsigned currentCode, unsigned setCode, char separator) {
    if (!HoldsCamera()) return DEVICE_OK;
    if (action == MM::AfterSet) {
        std::string value;
        property->Get(value);
        if (SendValue(setCode, value) && setCode != 0x4003) ArmRefreshTimer(this, 1500);
        return DEVICE_OK;
    }
    if (action != MM::BeforeGet) return DEVICE_OK;

    if (listCode == 0x4002) list[0] = '\0';
    const bool answered = MMgr::Ask(listCode, list, kListSize);
    if (listCode == 0x400d && !answered) return DEVICE_OK;
    if (list[0] == '\0') return DEVICE_OK;

    std::vector<std::string> items;
    for (const char* start = list; *start;) {
        const char* end = std::strchr(start, separator);
        if (!end) end = start + std::strlen(start);
        if (end > start) items.emplace_back(start, end);
        start = *end ? end + 1 : end;
    }
    if (items.empty()) items.emplace_back(list);  // only separators: the text is the one item
    const std::string name = property->GetName();
    ClearAllowedValues(name.c_str());
    SetAllowedValues(name.c_str(), items);

    if (MMgr::Ask(currentCode, list, kListSize)) property->Set(list);

    if (listCode == 0x400d) {
        // The selected camera decides the ranges of gain and exposure.
        if (MMgr::Ask(0x400b, value_, kValueSize)) SetPropertyLimits("10-Gain", 1, ParseNumber<double>(value_));
        ReadExposureLimits();
    }
    return DEVICE_OK;
}

int CMMTovSDKcamera::OnCameraSelect(MM::PropertyBase* p, MM::ActionType a) {
    return OnList(p, a, cameraList_, 0x400d, 0x400c, 0x400e, ',');
}
int CMMTovSDKcamera::OnLive(MM::PropertyBase* p, MM::ActionType a) {
    return OnList(p, a, liveList_, 0x4001, 0x4006, 0x4007, ';');
}
int CMMTovSDKcamera::OnCaptureShot(MM::PropertyBase* p, MM::ActionType a) {
    return OnList(p, a, shotList_, 0x4002, 0x4008, 0x4003, ';');
}

int CMMTovSDKcamera::OnAutomaticSetup(MM::PropertyBase* property, MM::ActionType action) {
    if (action == MM::BeforeGet) {
        property->Set(autoSetup_ ? "On" : "Off");
    } else if (action == MM::AfterSet) {
        std::string value;
        property->Get(value);
        if (value == "On" && HoldsCamera()) {
            autoSetup_ = true;
            Senden(0x20000, 1, nullptr);
            ArmRefreshTimer(this, 3000);
        }
    }
    return DEVICE_OK;
}

int CMMTovSDKcamera::OnInteger(MM::PropertyBase* property, MM::ActionType action, unsigned getCode,
                               unsigned setCode) {
    if (!HoldsCamera()) return DEVICE_OK;
    if (action == MM::BeforeGet) {
        if (MMgr::Ask(getCode, value_, kValueSize)) property->Set(ParseNumber<long>(value_));
    } else if (action == MM::AfterSet) {
        long value = 0;
        if (property->Get(value)) {
            std::snprintf(value_, kValueSize, "%s", FormatInteger(value).c_str());
            Senden(setCode, kValueSize, value_);
        }
    }
    return DEVICE_OK;
}

int CMMTovSDKcamera::OnReal(MM::PropertyBase* property, MM::ActionType action, unsigned getCode,
                            unsigned setCode) {
    if (!HoldsCamera()) return DEVICE_OK;
    if (action == MM::BeforeGet) {
        if (MMgr::Ask(getCode, value_, kValueSize)) property->Set(ParseNumber<double>(value_));
    } else if (action == MM::AfterSet) {
        double value = 0;
        property->Get(value);
        std::snprintf(value_, kValueSize, "%s", FormatReal(value).c_str());
        Senden(setCode, kValueSize, value_);
    }
    return DEVICE_OK;
}

int CMMTovSDKcamera::OnIntensity(MM::PropertyBase* p, MM::ActionType a) { return OnInteger(p, a, 0x10000, 0x8000); }
int CMMTovSDKcamera::OnOcularView(MM::PropertyBase* p, MM::ActionType a) {
    return OnInteger(p, a, 0x400000, 0x800000);
}
int CMMTovSDKcamera::OnContrast(MM::PropertyBase* p, MM::ActionType a) { return OnInteger(p, a, 0x200, 0x100); }
int CMMTovSDKcamera::OnSaturation(MM::PropertyBase* p, MM::ActionType a) { return OnInteger(p, a, 0x800, 0x400); }
int CMMTovSDKcamera::OnBlackPoint(MM::PropertyBase* p, MM::ActionType a) { return OnInteger(p, a, 0x4, 0x2); }
int CMMTovSDKcamera::OnGain(MM::PropertyBase* p, MM::ActionType a) { return OnReal(p, a, 0x80, 0x40); }
int CMMTovSDKcamera::OnGamma(MM::PropertyBase* p, MM::ActionType a) { return OnReal(p, a, 0x2000, 0x1000); }

// The library holds seconds, µManager milliseconds.
int CMMTovSDKcamera::OnExposure(MM::PropertyBase* property, MM::ActionType action) {
    if (!HoldsCamera()) return DEVICE_OK;
    if (action == MM::BeforeGet) {
        if (MMgr::Ask(0x20, value_, kValueSize)) property->Set(ParseNumber<double>(value_) * 1000);
    } else if (action == MM::AfterSet) {
        double ms = 0;
        property->Get(ms);
        std::snprintf(value_, kValueSize, "%s", FormatReal(ms * 0.001).c_str());
        Senden(0x10, kValueSize, value_);
        if (MM::Core* core = GetCoreCallback()) core->OnExposureChanged(this, ms);
    }
    return DEVICE_OK;
}

int CMMTovSDKcamera::OnBinning(MM::PropertyBase* property, MM::ActionType) {
    property->Set("1");
    return DEVICE_OK;
}

void CMMTovSDKcamera::ReadExposureLimits() {
    if (MMgr::Ask(0x400f, value_, kValueSize)) SetPropertyLimits(kExposure, 0, ParseNumber<double>(value_) * 1000);
}

void CMMTovSDKcamera::SetExposure(double exposureMs) {
    if (HoldsCamera()) {
        // The core's call has no error return. A value beyond the camera's
        // range takes the nearest limit of "09-Exposure", and one that is no
        // number leaves the exposure as it is: the camera, GetExposure and
        // the property then tell one value, and the core is told that value.
        // The limits are read first: a camera selected a moment ago has not
        // been read back yet.
        ReadExposureLimits();
        double lower = 0, upper = 0;
        if (std::isnan(exposureMs))
            exposureMs = GetExposure();
        else if (GetPropertyLowerLimit(kExposure, lower) == DEVICE_OK &&
                 GetPropertyUpperLimit(kExposure, upper) == DEVICE_OK && lower <= upper)
            exposureMs = std::min(std::max(exposureMs, lower), upper);
        std::snprintf(value_, kValueSize, "%s", FormatReal(exposureMs * 0.001).c_str());
        Senden(0x10, kValueSize, value_);
    }
    if (MM::Core* core = GetCoreCallback()) {
        core->OnExposureChanged(this, exposureMs);
        core->OnPropertiesChanged(this);
    }
}

double CMMTovSDKcamera::GetExposure() const {
    if (HoldsCamera() && MMgr::Ask(0x20, value_, kValueSize)) return ParseNumber<double>(value_) * 1000;
    // Without the library the last exposure read, already in milliseconds.
    double ms = 0;
    return CDeviceBase::GetProperty(kExposure, ms) == DEVICE_OK ? ms : 0;
}

void CALLBACK CMMTovSDKcamera::OnPropertiesRefreshTimer(void* context, BOOLEAN) {
    HANDLE timer = INVALID_HANDLE_VALUE;
    {
        std::lock_guard<std::mutex> hold(g_timerLock);
        if (g_hRefreshTimer == INVALID_HANDLE_VALUE) return;  // cancelled, or told already
        timer = g_hRefreshTimer;
        g_hRefreshTimer = INVALID_HANDLE_VALUE;
        g_refreshCamera = nullptr;
        ++g_refreshesRunning;
    }
    if (auto* camera = static_cast<CMMTovSDKcamera*>(context)) camera->ReportPropertiesChanged();
    // A fired one-shot timer still holds its queue entry; this releases it
    // once the callback has returned.
    DeleteTimerQueueTimer(nullptr, timer, nullptr);
    std::lock_guard<std::mutex> hold(g_timerLock);
    --g_refreshesRunning;
    g_refreshDone.notify_all();
}

void CMMTovSDKcamera::ReportPropertiesChanged() {
    autoSetup_ = false;
    if (MM::Core* core = GetCoreCallback()) core->OnPropertiesChanged(this);
}

// ---- images ------------------------------------------------------------

int CMMTovSDKcamera::InsertImage() {
    bool inserted = false;
    return InsertImage(inserted);
}

int CMMTovSDKcamera::InsertImage(bool& inserted) {
    inserted = false;
    if (!HoldsCamera() || !MMgr::g_Library.pFcGetDimension) {
        MMgr::Trace(false, "MMgr::InsertImage  g_pFcGetDimension Failed\n");
        return DEVICE_ERR;
    }
    const int number = MMgr::g_Library.pFcGetPicNum();
    if (number == lastFrame_) {
        Sleep(10);  // no new frame yet: paces a polling sequence
        return DEVICE_OK;
    }
    lastFrame_ = number;  // a frame whose insertion fails is not fetched again

    // The frame's geometry and its pixels come under one lock with the
    // commands that change them; asked in two calls without it, a switch
    // between them made an image of one geometry from a frame of another.
    int width = 0, height = 0, bits = 0;
    {
        std::lock_guard<FrameLock> hold(frameLock_);
        MMgr::g_Library.pFcGetDimension(&width, &height, &bits);
        const unsigned bytesPerPixel = bits == 24 ? 4 : 1;

        if (static_cast<unsigned>(width) != img_.Width() || static_cast<unsigned>(height) != img_.Height() ||
            bytesPerPixel != img_.Depth() || !section_.Bits()) {
            HDC screen = GetDC(nullptr);
            const bool context = section_.OpenContext(screen);
            ReleaseDC(nullptr, screen);
            if (!context || width <= 0 || height <= 0) {
                MMgr::Trace(false,
                            "MMgr::InsertImage Has CreateCompatibleDC FAILED from Width=%d Height=%d Bpp=%d\n",
                            width, height, bits);
                return DEVICE_ERR;
            }
            const unsigned sectionBits = bytesPerPixel * 8;
            const DWORD coloursUsed = bits == 8 ? 256 : 0;
            sectionHeader_ =
                MMgr::GreyDibFormat(width, height, static_cast<int>(sectionBits),
                                    static_cast<DWORD>(DibStride(width, sectionBits) * height), coloursUsed);
            sourceHeader_ = MMgr::GreyDibFormat(width, height, bits,
                                                static_cast<DWORD>(DibStride(width, bits) * height), coloursUsed);

            if (!section_.CreateBitmap(sectionHeader_)) {
                MMgr::Trace(false, "MMgr::InsertImage Has CreateDIBSection FAILED from Width=%d Height=%d Bpp=%d\n",
                            width, height, bits);
                return DEVICE_ERR;
            }
            if (!section_.Select()) {
                MMgr::Trace(false, "MMgr::InsertImage Has SelectObject FAILED Width=%d Height=%d Bpp=%d\n", width,
                            height, bits);
                return DEVICE_ERR;
            }
            MMgr::Trace(true,
                        "MMgr::InsertImage DibDataResize SUCCSEED from Width=%d Height=%d Bpp=%d  <-to->  Width=%d "
                        "Height=%d Bpp=%d/32\n",
                        img_.Width(), img_.Height(), img_.Depth() * 8, width, height, bits);
            try {
                img_.Resize(width, height, bytesPerPixel);
            } catch (const std::bad_alloc&) {
                MMgr::Trace(false, "MMgr::InsertImage img_.Resize FAILED on Width=%d Height=%d Bpp=%d\n", width,
                            height, bits);
                return DEVICE_ERR;
            }
            coreBufferSized_ = false;
        }

        const void* pixels = MMgr::g_Library.pFcGetFrame(number);
        if (!pixels) {
            MMgr::Trace(false, "MMgr::InsertImage Has g_pFcGetFrame NULL HostResCange Width=%d Height=%d Bpp=%d\n",
                        width, height, bits);
            return DEVICE_OK;
        }
        SetDIBits(section_.Context(), section_.Bitmap(), 0, static_cast<UINT>(height), pixels,
                  reinterpret_cast<BITMAPINFO*>(&sourceHeader_), DIB_RGB_COLORS);
        GdiFlush();

        // The section's rows are padded and bottom-up; µManager's are packed
        // and top-down. Copy row by row with the section's stride.
        const unsigned w = img_.Width(), h = img_.Height(), depth = img_.Depth();
        const size_t stride = DibStride(w, depth * 8);
        const size_t rowBytes = static_cast<size_t>(w) * depth;
        unsigned char* target = img_.GetPixelsRW();
        for (unsigned y = 0; y < h; ++y)
            std::memcpy(target + y * rowBytes,
                        static_cast<const unsigned char*>(section_.Bits()) + static_cast<size_t>(h - 1 - y) * stride,
                        rowBytes);
    }

    // A core that refused its buffer is asked again with every frame, so
    // that no frame goes into a buffer of the old geometry.
    const unsigned w = img_.Width(), h = img_.Height(), depth = img_.Depth();
    if (!coreBufferSized_) {
        if (MM::Core* core = GetCoreCallback()) {
            const bool ok = core->InitializeImageBuffer(bits == 8 ? 1 : 3, 1, w, h, depth);
            if (!ok) {
                MMgr::Trace(false,
                            "MMgr::InsertImage Has InitializeImageBuffer FAILED(0x%x) INCRASE JAVA RING BUFFER "
                            "Width=%d Height=%d Bpp=%d\n",
                            0u, width, height, bits);
                return DEVICE_ERR;
            }
            coreBufferSized_ = true;
        }
    }

    char startTime[64];
    std::snprintf(startTime, sizeof startTime, "%.2f", startTime_.getMsec());
    metadata_.Clear();
    metadata_.PutImageTag("Camera", kDeviceName);
    metadata_.PutImageTag("StartTime-ms", startTime);
    img_.SetMetadata(metadata_);

    MM::Core* core = GetCoreCallback();
    if (!core) return DEVICE_OK;
    const std::string serialized = metadata_.Serialize();
    int ret = core->InsertImage(this, img_.GetPixels(), w, h, depth, serialized.c_str(), true);
    if (ret == DEVICE_BUFFER_OVERFLOW && !stopOnOverflow_) {
        // A full buffer in a sequence that runs on: drop what the core holds
        // and insert once more.
        core->ClearImageBuffer(this);
        ret = core->InsertImage(this, img_.GetPixels(), w, h, depth, serialized.c_str(), true);
    }
    inserted = ret == DEVICE_OK;
    return ret;
}

int CMMTovSDKcamera::SnapImage() {
    StopSequenceAcquisition();
    if (!HoldsCamera()) return DEVICE_ERR;
    // A refused shot leaves no new image; the core must not take the old one
    // for it.
    if (!MMgr::ComInfo(0x4000000, 0, nullptr)) return DEVICE_ERR;
    return InsertImage();
}

const unsigned char* CMMTovSDKcamera::GetImageBuffer() { return img_.GetPixels(); }
unsigned CMMTovSDKcamera::GetNumberOfComponents() const { return img_.Depth(); }
long CMMTovSDKcamera::GetImageBufferSize() const {
    return static_cast<long>(img_.Width() * img_.Height() * img_.Depth());
}
unsigned CMMTovSDKcamera::GetImageWidth() const { return img_.Width(); }
unsigned CMMTovSDKcamera::GetImageHeight() const { return img_.Height(); }
unsigned CMMTovSDKcamera::GetImageBytesPerPixel() const { return img_.Depth(); }
unsigned CMMTovSDKcamera::GetBitDepth() const { return img_.Depth() == 4 ? 24 : 8; }
double CMMTovSDKcamera::GetPixelSizeUm() const { return pixelSize_; }
int CMMTovSDKcamera::GetBinning() const { return 1; }
int CMMTovSDKcamera::SetBinning(int) { return DEVICE_ERR; }

// The camera has no region of interest: always the whole frame.
int CMMTovSDKcamera::SetROI(unsigned, unsigned, unsigned, unsigned) { return DEVICE_OK; }
int CMMTovSDKcamera::GetROI(unsigned& x, unsigned& y, unsigned& width, unsigned& height) {
    x = 0;
    y = 0;
    width = img_.Width();
    height = img_.Height();
    return DEVICE_OK;
}
int CMMTovSDKcamera::ClearROI() { return DEVICE_OK; }

// ---- sequences ---------------------------------------------------------

int CMMTovSDKcamera::StartSequenceAcquisition(double) {
    if (!thd_->IsStopped()) return DEVICE_OK;
    stopOnOverflow_ = false;
    return StartSequence(MySequenceThread::kContinuous);
}

int CMMTovSDKcamera::StartSequence(long images) {
    MM::Core* core = GetCoreCallback();
    if (core) {
        int ret = core->PrepareForAcq(this);
        if (ret != DEVICE_OK) return ret;
        startTime_ = core->GetCurrentMMTime();
    } else {
        startTime_ = MM::MMTime{};
    }
    return thd_->Start(images) ? DEVICE_OK : DEVICE_ERR;
}

// A sequence of `numImages` images ends by itself after the last one; the
// core's largest count is a sequence that runs until it is stopped. The
// interval is not used: the camera's own rate paces the frames. A pending
// property refresh is told to the core first, so the core sees the camera's
// new mode before the frames; it is told here, not waited for, since the
// core holds its device lock around this call.
int CMMTovSDKcamera::StartSequenceAcquisition(long numImages, double, bool stopOnOverflow) {
    if (CancelRefreshTimer(this)) ReportPropertiesChanged();
    if (!thd_->IsStopped()) return DEVICE_OK;
    stopOnOverflow_ = stopOnOverflow;
    int ret = StartSequence(numImages);
    return ret == DEVICE_OK ? DEVICE_OK : DEVICE_ERR;
}

bool CMMTovSDKcamera::IsCapturing() { return !thd_->IsStopped(); }

int CMMTovSDKcamera::StopSequenceAcquisition() {
    if (!thd_) return DEVICE_ERR;
    if (thd_->IsStopped()) return DEVICE_OK;
    thd_->Stop();
    thd_->wait();
    stopOnOverflow_ = false;
    // The sequence has stopped either way; a camera left streaming is
    // stopped by the next snap, which stops it first.
    if (HoldsCamera()) static_cast<void>(MMgr::ComInfo(0x400a, 1, nullptr));
    return DEVICE_OK;
}

// A running sequence inserts every frame on its own thread and keeps the
// core's buffer set up for them. An insertion from the core's thread beside
// it would hand the core the image buffer while the sequence thread rewrites
// it, perhaps in another geometry after a mode switch, and a refused image
// ends the sequence: the camera is streaming already, so there is nothing to
// prepare and nothing is inserted.
int CMMTovSDKcamera::PrepareSequenceAcqusition() {
    if (!thd_->IsStopped()) return DEVICE_OK;
    return InsertImage();
}

int CMMTovSDKcamera::IsExposureSequenceable(bool& sequenceable) const {
    sequenceable = false;
    return DEVICE_OK;
}
int CMMTovSDKcamera::GetExposureSequenceMaxLength(long&) const { return DEVICE_UNSUPPORTED_COMMAND; }
int CMMTovSDKcamera::StartExposureSequence() { return DEVICE_UNSUPPORTED_COMMAND; }
int CMMTovSDKcamera::StopExposureSequence() { return DEVICE_UNSUPPORTED_COMMAND; }
int CMMTovSDKcamera::ClearExposureSequence() { return DEVICE_UNSUPPORTED_COMMAND; }
int CMMTovSDKcamera::AddToExposureSequence(double) { return DEVICE_UNSUPPORTED_COMMAND; }
int CMMTovSDKcamera::SendExposureSequence() const { return DEVICE_UNSUPPORTED_COMMAND; }

// ---- module ------------------------------------------------------------

MODULE_API void InitializeModuleData() { RegisterDevice(kDeviceName, MM::CameraDevice, kDeviceName); }

MODULE_API MM::Device* CreateDevice(const char* deviceName) {
    if (!deviceName || std::strcmp(deviceName, kDeviceName) != 0) return nullptr;
    return new CMMTovSDKcamera();  // the core owns it and gives it back to DeleteDevice
}

MODULE_API void DeleteDevice(MM::Device* device) { delete device; }
