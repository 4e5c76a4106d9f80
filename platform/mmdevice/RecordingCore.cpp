/*
 * Plays the core toward a device: it wraps the device in a face, answers its callbacks from
 * settable fields, and keeps the calls, frames, exposures, status codes and log text for
 * inspection. A device enters through Attach and leaves through Release. Callbacks note what they
 * got under lock_ and, through Record, wake WaitFor; the accessors return copies made under the
 * same lock. A second lock, deviceLock, guards calls into the device. lock_ is not recursive, so
 * it is let go before the device is entered, which may call straight back.
 */
#include "RecordingCore.h"

#include <algorithm>
#include <cstring>

#include "boundary/MMBoundaryCalls.h"

namespace {

// The context must be the RecordingCore itself; Attach passes this for it.
void LockDevice(void* core) { static_cast<RecordingCore*>(core)->deviceLock.lock(); }
void UnlockDevice(void* core) { static_cast<RecordingCore*>(core)->deviceLock.unlock(); }

}  // namespace

RecordingCore::~RecordingCore() = default;

MM::Camera* RecordingCore::Attach(void* device, void (*deleteDevice)(void*)) {
    // The cast down to Camera is unchecked, so the device passed in must be a camera.
    auto* face = static_cast<MM::Camera*>(
        static_cast<MM::Device*>(kitmm_new_device_face(device, deleteDevice, LockDevice, UnlockDevice, this)));
    {
        std::lock_guard<std::mutex> hold(lock_);
        // Only the face attached last is remembered, and ReadProperties reads that one.
        device_ = face;
    }
    return face;
}

void RecordingCore::Release(MM::Device* face) {
    if (!face) return;
    {
        std::lock_guard<std::mutex> hold(lock_);
        // Releasing an older face leaves a newer one attached.
        if (device_ == face) device_ = nullptr;
    }
    // Runs without lock_, so a device that calls the core while it is being deleted does not block
    // on it.
    kitmm_delete_device_face(face);
}

// The caller must hold lock_; taking it here would deadlock the callbacks, which already have it.
void RecordingCore::Record(const std::string& call) {
    calls_.push_back(call);
    changed_.notify_all();
}

int RecordingCore::LogMessage(const MM::Device*, const char* message, bool) const {
    std::lock_guard<std::mutex> hold(lock_);
    // Kept apart from the calls: a message neither shows in Calls nor wakes WaitFor.
    log_.push_back(message ? message : "");
    return DEVICE_OK;
}

MM::MMTime RecordingCore::GetCurrentMMTime() {
    std::lock_guard<std::mutex> hold(lock_);
    Record("GetCurrentMMTime");
    // Time does not run by itself here; the device sees whatever now holds.
    return now;
}

int RecordingCore::PrepareForAcq(const MM::Device*) {
    std::lock_guard<std::mutex> hold(lock_);
    Record("PrepareForAcq");
    return prepareResult;
}

int RecordingCore::AcqFinished(const MM::Device*, int statusCode) {
    std::lock_guard<std::mutex> hold(lock_);
    // The code and the call are entered under one lock, so a thread that WaitFor lets through on
    // "AcqFinished" finds the code in FinishedCodes.
    finished_.push_back(statusCode);
    Record("AcqFinished");
    return DEVICE_OK;
}

bool RecordingCore::InitializeImageBuffer(unsigned channels, unsigned slices, unsigned width, unsigned height,
                                          unsigned bytesPerPixel) {
    std::lock_guard<std::mutex> hold(lock_);
    // Recorded before the check, so refused attempts count as well.
    Record("InitializeImageBuffer");
    // A refused buffer keeps its old geometry, as the real core's does.
    if (refuseInitialize || slices != 1) return false;
    geometry_ = {channels, slices, width, height, bytesPerPixel};
    return true;
}

int RecordingCore::InsertImage(const MM::Device*, const unsigned char* pixels, unsigned width, unsigned height,
                               unsigned bytesPerPixel, unsigned, const char* serializedMetadata,
                               const bool doProcess) {
    std::lock_guard<std::mutex> hold(lock_);
    // Checked before the buffer-full case, so a frame of the wrong size does not use up a refusal.
    // The channel count is not compared.
    if (width != geometry_.width || height != geometry_.height || bytesPerPixel != geometry_.bytesPerPixel) {
        Record("InsertImage incompatible");
        return DEVICE_INCOMPATIBLE_IMAGE;
    }
    // Refuses that many matching frames, then accepts again: with 2, the first two return
    // DEVICE_BUFFER_OVERFLOW and the third is stored.
    if (bufferFullFor > 0) {
        --bufferFullFor;
        Record("InsertImage refused");
        return DEVICE_BUFFER_OVERFLOW;
    }
    // Widening first keeps the product from wrapping in 32 bits: 65536 x 65536 x 1 would come out
    // as 0 in unsigned arithmetic.
    last_.pixels.assign(pixels, pixels + static_cast<size_t>(width) * height * bytesPerPixel);
    last_.width = width;
    last_.height = height;
    last_.bytesPerPixel = bytesPerPixel;
    last_.metadata.Restore(serializedMetadata);
    last_.doProcess = doProcess;
    // Runs with lock_ held, so the handler must work from the image it is given; calling LastImage
    // or Count from it would deadlock. The call is recorded only after the handler returns.
    if (onImage) onImage(last_);
    Record("InsertImage");
    return DEVICE_OK;
}

int RecordingCore::InsertImage(const MM::Device* caller, const unsigned char* pixels, unsigned width,
                               unsigned height, unsigned bytesPerPixel, const char* serializedMetadata,
                               const bool doProcess) {
    return InsertImage(caller, pixels, width, height, bytesPerPixel, 1, serializedMetadata, doProcess);
}

// A device of the other layout cannot hand over its library objects; the
// boundary turns them into the serialized forms before they get here.
int RecordingCore::InsertImage(const MM::Device*, const ImgBuffer&) { return DEVICE_NOT_SUPPORTED; }
int RecordingCore::InsertImage(const MM::Device*, const unsigned char*, unsigned, unsigned, unsigned,
                               const Metadata*, const bool) {
    return DEVICE_NOT_SUPPORTED;
}
int RecordingCore::InsertMultiChannel(const MM::Device*, const unsigned char*, unsigned, unsigned, unsigned,
                                      unsigned, Metadata*) {
    return DEVICE_NOT_SUPPORTED;
}

void RecordingCore::ClearImageBuffer(const MM::Device*) {
    std::lock_guard<std::mutex> hold(lock_);
    // Only noted: the last image and the geometry stay as they were.
    Record("ClearImageBuffer");
}

// The real core tells its listeners, which read the device's properties back
// at once, each read under the device lock.
int RecordingCore::OnPropertiesChanged(const MM::Device*) {
    {
        // The inner scope frees lock_ before the read-back, because ReadProperties takes it again
        // and so may callbacks from the property handlers.
        std::lock_guard<std::mutex> hold(lock_);
        Record("OnPropertiesChanged");
    }
    if (readPropertiesOnChange) ReadProperties();
    return DEVICE_OK;
}

void RecordingCore::ReadProperties() {
    MM::Device* device = nullptr;
    {
        std::lock_guard<std::mutex> hold(lock_);
        device = device_;
    }
    if (!device) return;
    // Held over the whole loop, so other users of deviceLock cannot come between two reads. It is
    // recursive, so the face can lock it again on this thread.
    std::lock_guard<std::recursive_mutex> hold(deviceLock);
    char name[MM::MaxStrLength + 1], value[MM::MaxStrLength + 1];
    // The values are dropped; the reads matter for the before-get actions they can set off in the
    // device.
    for (unsigned i = 0; i < device->GetNumberOfProperties(); ++i)
        if (device->GetPropertyName(i, name)) device->GetProperty(name, value);
}

int RecordingCore::OnExposureChanged(const MM::Device*, double newExposureMs) {
    std::lock_guard<std::mutex> hold(lock_);
    exposures_.push_back(newExposureMs);
    Record("OnExposureChanged");
    return DEVICE_OK;
}

// Reports that no error is waiting: code and length are zero and the text, if there is room, is
// empty.
void RecordingCore::NextPostedError(int& code, char* msg, int maxlen, int& length) {
    code = 0;
    length = 0;
    if (msg && maxlen > 0) msg[0] = '\0';
}

// Returns a copy, as do the accessors below, so the caller can go through it while the device
// keeps calling.
std::vector<std::string> RecordingCore::Calls() const {
    std::lock_guard<std::mutex> hold(lock_);
    return calls_;
}

int RecordingCore::Count(const std::string& call) const {
    std::lock_guard<std::mutex> hold(lock_);
    // Matches the whole entry: "InsertImage" does not count "InsertImage refused" or "InsertImage
    // incompatible".
    return static_cast<int>(std::count(calls_.begin(), calls_.end(), call));
}

RecordingCore::BufferGeometry RecordingCore::LastGeometry() const {
    std::lock_guard<std::mutex> hold(lock_);
    return geometry_;
}

RecordingCore::Image RecordingCore::LastImage() const {
    std::lock_guard<std::mutex> hold(lock_);
    return last_;
}

std::vector<double> RecordingCore::Exposures() const {
    std::lock_guard<std::mutex> hold(lock_);
    return exposures_;
}

std::vector<int> RecordingCore::FinishedCodes() const {
    std::lock_guard<std::mutex> hold(lock_);
    return finished_;
}

std::vector<std::string> RecordingCore::Log() const {
    std::lock_guard<std::mutex> hold(lock_);
    return log_;
}

// Restarts the counts that Count and WaitFor use; the last image, the geometry and the settable
// answers stay.
void RecordingCore::Forget() {
    std::lock_guard<std::mutex> hold(lock_);
    calls_.clear();
    exposures_.clear();
    finished_.clear();
    log_.clear();
}

// Counts from the last Forget, not from this call: with two "InsertImage" entries present, a count
// of 2 returns at once and 3 needs one more. The wait gives up lock_ so callbacks can record
// meanwhile, and the result is false if the count is still short at the timeout.
bool RecordingCore::WaitFor(const std::string& call, int count, std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> hold(lock_);
    return changed_.wait_for(hold, timeout, [&] {
        return std::count(calls_.begin(), calls_.end(), call) >= count;
    });
}
