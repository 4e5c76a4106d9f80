#include "RecordingCore.h"

#include <algorithm>

void RecordingCore::Record(const std::string& call) {
    calls_.push_back(call);
    changed_.notify_all();
}

int RecordingCore::LogMessage(const MM::Device*, const char* message, bool) const {
    std::lock_guard<std::mutex> hold(lock_);
    log_.push_back(message ? message : "");
    return DEVICE_OK;
}

MM::MMTime RecordingCore::GetCurrentMMTime() {
    std::lock_guard<std::mutex> hold(lock_);
    Record("GetCurrentMMTime");
    return now;
}

int RecordingCore::PrepareForAcq(const MM::Device*) {
    std::lock_guard<std::mutex> hold(lock_);
    Record("PrepareForAcq");
    return prepareResult;
}

int RecordingCore::AcqFinished(const MM::Device*, int) {
    std::lock_guard<std::mutex> hold(lock_);
    Record("AcqFinished");
    return DEVICE_OK;
}

bool RecordingCore::InitializeImageBuffer(unsigned channels, unsigned slices, unsigned width, unsigned height,
                                          unsigned bytesPerPixel) {
    std::lock_guard<std::mutex> hold(lock_);
    geometry_ = {channels, slices, width, height, bytesPerPixel};
    Record("InitializeImageBuffer");
    return !refuseInitialize;
}

int RecordingCore::InsertImage(const MM::Device*, const unsigned char* pixels, unsigned width, unsigned height,
                               unsigned bytesPerPixel, const char* serializedMetadata, bool doProcess) {
    std::lock_guard<std::mutex> hold(lock_);
    if (bufferFullFor > 0) {
        --bufferFullFor;
        Record("InsertImage refused");
        return kBufferFull;
    }
    last_.pixels.assign(pixels, pixels + static_cast<size_t>(width) * height * bytesPerPixel);
    last_.width = width;
    last_.height = height;
    last_.bytesPerPixel = bytesPerPixel;
    last_.metadata.Restore(serializedMetadata);
    last_.doProcess = doProcess;
    Record("InsertImage");
    return DEVICE_OK;
}

bool RecordingCore::ClearImageBuffer(const MM::Device*) {
    std::lock_guard<std::mutex> hold(lock_);
    Record("ClearImageBuffer");
    return true;
}

int RecordingCore::OnPropertiesChanged(const MM::Device*) {
    std::lock_guard<std::mutex> hold(lock_);
    Record("OnPropertiesChanged");
    return DEVICE_OK;
}

int RecordingCore::OnExposureChanged(const MM::Device*, double newExposureMs) {
    std::lock_guard<std::mutex> hold(lock_);
    exposures_.push_back(newExposureMs);
    Record("OnExposureChanged");
    return DEVICE_OK;
}

std::vector<std::string> RecordingCore::Calls() const {
    std::lock_guard<std::mutex> hold(lock_);
    return calls_;
}

int RecordingCore::Count(const std::string& call) const {
    std::lock_guard<std::mutex> hold(lock_);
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

std::vector<std::string> RecordingCore::Log() const {
    std::lock_guard<std::mutex> hold(lock_);
    return log_;
}

void RecordingCore::Forget() {
    std::lock_guard<std::mutex> hold(lock_);
    calls_.clear();
    exposures_.clear();
    log_.clear();
}

bool RecordingCore::WaitFor(const std::string& call, int count, std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> hold(lock_);
    return changed_.wait_for(hold, timeout, [&] {
        return std::count(calls_.begin(), calls_.end(), call) >= count;
    });
}
