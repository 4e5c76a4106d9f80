// A stand-in for µManager's core in tests. It holds devices through faces of
// the real core's (MSVC) layout, locks the device around the calls the real
// core locks, reads every property when told they changed (under that lock,
// from whichever thread tells it), refuses images of another size than its
// buffer, and records every callback a device makes.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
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

    ~RecordingCore() override;

    // A face over a device the module's CreateDevice returned; deleting the
    // face (Release) gives the device to `deleteDevice`. The core reads this
    // device's properties when it is told they changed.
    MM::Camera* Attach(void* device, void (*deleteDevice)(void*));
    void Release(MM::Device* face);

    // What the core answers.
    MM::MMTime now;
    bool refuseInitialize = false;
    int prepareResult = DEVICE_OK;
    int bufferFullFor = 0;  // so many insertions fail as if the buffer were full
    bool readPropertiesOnChange = true;

    int LogMessage(const MM::Device* caller, const char* message, bool debugOnly) const override;
    MM::Device* GetDevice(const MM::Device*, const char*) override { return nullptr; }
    int GetDeviceProperty(const char*, const char*, char*) override { return DEVICE_NOT_SUPPORTED; }
    int SetDeviceProperty(const char*, const char*, const char*) override { return DEVICE_NOT_SUPPORTED; }
    void GetLoadedDeviceOfType(const MM::Device*, MM::DeviceType, char* name, const unsigned) override {
        if (name) name[0] = '\0';
    }
    int SetSerialProperties(const char*, const char*, const char*, const char*, const char*, const char*,
                            const char*) override {
        return DEVICE_NOT_SUPPORTED;
    }
    int SetSerialCommand(const MM::Device*, const char*, const char*, const char*) override {
        return DEVICE_NOT_SUPPORTED;
    }
    int GetSerialAnswer(const MM::Device*, const char*, unsigned long, char*, const char*) override {
        return DEVICE_NOT_SUPPORTED;
    }
    int WriteToSerial(const MM::Device*, const char*, const unsigned char*, unsigned long) override {
        return DEVICE_NOT_SUPPORTED;
    }
    int ReadFromSerial(const MM::Device*, const char*, unsigned char*, unsigned long, unsigned long&) override {
        return DEVICE_NOT_SUPPORTED;
    }
    int PurgeSerial(const MM::Device*, const char*) override { return DEVICE_NOT_SUPPORTED; }
    MM::PortType GetSerialPortType(const char*) const override { return MM::InvalidPort; }
    int OnPropertiesChanged(const MM::Device* caller) override;
    int OnPropertyChanged(const MM::Device*, const char*, const char*) override { return DEVICE_OK; }
    int OnStagePositionChanged(const MM::Device*, double) override { return DEVICE_OK; }
    int OnXYStagePositionChanged(const MM::Device*, double, double) override { return DEVICE_OK; }
    int OnExposureChanged(const MM::Device* caller, double newExposureMs) override;
    int OnSLMExposureChanged(const MM::Device*, double) override { return DEVICE_OK; }
    int OnMagnifierChanged(const MM::Device*) override { return DEVICE_OK; }
    unsigned long GetClockTicksUs(const MM::Device*) override { return 0; }
    MM::MMTime GetCurrentMMTime() override;
    int AcqFinished(const MM::Device* caller, int statusCode) override;
    int PrepareForAcq(const MM::Device* caller) override;
    int InsertImage(const MM::Device*, const ImgBuffer&) override;
    int InsertImage(const MM::Device* caller, const unsigned char* pixels, unsigned width, unsigned height,
                    unsigned bytesPerPixel, unsigned components, const char* serializedMetadata,
                    const bool doProcess) override;
    int InsertImage(const MM::Device*, const unsigned char*, unsigned, unsigned, unsigned, const Metadata*,
                    const bool) override;
    int InsertImage(const MM::Device* caller, const unsigned char* pixels, unsigned width, unsigned height,
                    unsigned bytesPerPixel, const char* serializedMetadata, const bool doProcess) override;
    void ClearImageBuffer(const MM::Device* caller) override;
    bool InitializeImageBuffer(unsigned channels, unsigned slices, unsigned width, unsigned height,
                               unsigned bytesPerPixel) override;
    int InsertMultiChannel(const MM::Device*, const unsigned char*, unsigned, unsigned, unsigned, unsigned,
                           Metadata*) override;
    const char* GetImage() override { return nullptr; }
    int GetImageDimensions(int& w, int& h, int& d) override { return w = h = d = 0, DEVICE_OK; }
    int GetFocusPosition(double&) override { return DEVICE_NOT_SUPPORTED; }
    int SetFocusPosition(double) override { return DEVICE_NOT_SUPPORTED; }
    int MoveFocus(double) override { return DEVICE_NOT_SUPPORTED; }
    int SetXYPosition(double, double) override { return DEVICE_NOT_SUPPORTED; }
    int GetXYPosition(double&, double&) override { return DEVICE_NOT_SUPPORTED; }
    int MoveXYStage(double, double) override { return DEVICE_NOT_SUPPORTED; }
    int SetExposure(double) override { return DEVICE_NOT_SUPPORTED; }
    int GetExposure(double&) override { return DEVICE_NOT_SUPPORTED; }
    int SetConfig(const char*, const char*) override { return DEVICE_NOT_SUPPORTED; }
    int GetCurrentConfig(const char*, int, char*) override { return DEVICE_NOT_SUPPORTED; }
    int GetChannelConfig(char* name, const unsigned) override { return name ? name[0] = '\0', DEVICE_OK : DEVICE_OK; }
    MM::ImageProcessor* GetImageProcessor(const MM::Device*) override { return nullptr; }
    MM::AutoFocus* GetAutoFocus(const MM::Device*) override { return nullptr; }
    MM::Hub* GetParentHub(const MM::Device*) const override { return nullptr; }
    MM::State* GetStateDevice(const MM::Device*, const char*) override { return nullptr; }
    MM::SignalIO* GetSignalIODevice(const MM::Device*, const char*) override { return nullptr; }
    void NextPostedError(int& code, char* msg, int maxlen, int& length) override;
    void PostError(const int, const char*) override {}
    void ClearPostedErrors() override {}

    // The callbacks in the order they came, by name.
    std::vector<std::string> Calls() const;
    int Count(const std::string& call) const;
    BufferGeometry LastGeometry() const;
    Image LastImage() const;
    std::vector<double> Exposures() const;
    std::vector<int> FinishedCodes() const;
    std::vector<std::string> Log() const;
    void Forget();
    // Waits until `call` has come `count` times in all; false on timeout.
    bool WaitFor(const std::string& call, int count, std::chrono::milliseconds timeout) const;

    // Hears every image the buffer took, on the inserting thread.
    std::function<void(const Image&)> onImage;

    // The device lock, as the real core holds one per adapter library.
    std::recursive_mutex deviceLock;

private:
    void Record(const std::string& call);
    void ReadProperties();

    mutable std::mutex lock_;
    mutable std::condition_variable changed_;
    std::vector<std::string> calls_;
    mutable std::vector<std::string> log_;
    BufferGeometry geometry_;
    Image last_;
    std::vector<double> exposures_;
    std::vector<int> finished_;
    MM::Device* device_ = nullptr;
};
