// A stand-in for µManager's core in tests: records every callback a device
// makes, keeps the last image inserted, and can refuse on request.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "ImageMetadata.h"
#include "MMDevice.h"

class RecordingCore : public MM::Core {
public:
    struct BufferGeometry {
        unsigned channels = 0, slices = 0, width = 0, height = 0, bytesPerPixel = 0;
        bool operator==(const BufferGeometry&) const = default;
    };
    struct Image {
        std::vector<unsigned char> pixels;
        unsigned width = 0, height = 0, bytesPerPixel = 0;
        Metadata metadata;
        bool doProcess = false;
    };

    // What the core answers.
    MM::MMTime now;
    bool refuseInitialize = false;
    int prepareResult = DEVICE_OK;
    int bufferFullFor = 0;  // so many insertions fail as if the buffer were full

    int LogMessage(const MM::Device* caller, const char* message, bool debugOnly) const override;
    MM::MMTime GetCurrentMMTime() override;
    int PrepareForAcq(const MM::Device* caller) override;
    int AcqFinished(const MM::Device* caller, int statusCode) override;
    bool InitializeImageBuffer(unsigned channels, unsigned slices, unsigned width, unsigned height,
                               unsigned bytesPerPixel) override;
    int InsertImage(const MM::Device* caller, const unsigned char* pixels, unsigned width, unsigned height,
                    unsigned bytesPerPixel, const char* serializedMetadata, bool doProcess) override;
    bool ClearImageBuffer(const MM::Device* caller) override;
    int OnPropertiesChanged(const MM::Device* caller) override;
    int OnExposureChanged(const MM::Device* caller, double newExposureMs) override;

    // The callbacks in the order they came, by name.
    std::vector<std::string> Calls() const;
    int Count(const std::string& call) const;
    BufferGeometry LastGeometry() const;
    Image LastImage() const;
    std::vector<double> Exposures() const;
    std::vector<std::string> Log() const;
    void Forget();
    // Waits until `call` has come `count` times in all; false on timeout.
    bool WaitFor(const std::string& call, int count, std::chrono::milliseconds timeout) const;

    static constexpr int kBufferFull = 22;

private:
    void Record(const std::string& call);

    mutable std::mutex lock_;
    mutable std::condition_variable changed_;
    std::vector<std::string> calls_;
    mutable std::vector<std::string> log_;
    BufferGeometry geometry_;
    Image last_;
    std::vector<double> exposures_;
};
