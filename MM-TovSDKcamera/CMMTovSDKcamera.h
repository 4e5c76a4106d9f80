// The µManager camera device "TovSDKcamera": passes commands, values and
// frames between µManager's core and the camera library.
#pragma once

#include <windows.h>

#include <atomic>
#include <memory>

#include "CameraLibrary.h"
#include "DeviceBase.h"
#include "DibSection.h"
#include "ImgBuffer.h"

class MySequenceThread;

class CMMTovSDKcamera : public CCameraBase<CMMTovSDKcamera> {
public:
    CMMTovSDKcamera();
    ~CMMTovSDKcamera() override;

    int Initialize() override;
    int Shutdown() override;
    void GetName(char* name) const override;

    int SnapImage() override;
    const unsigned char* GetImageBuffer() override;
    unsigned GetNumberOfComponents() const override;
    long GetImageBufferSize() const override;
    unsigned GetImageWidth() const override;
    unsigned GetImageHeight() const override;
    unsigned GetImageBytesPerPixel() const override;
    unsigned GetBitDepth() const override;
    double GetPixelSizeUm() const override;
    int GetBinning() const override;
    int SetBinning(int binning) override;
    void SetExposure(double exposureMs) override;
    double GetExposure() const override;
    int SetROI(unsigned x, unsigned y, unsigned width, unsigned height) override;
    int GetROI(unsigned& x, unsigned& y, unsigned& width, unsigned& height) override;
    int ClearROI() override;
    int StartSequenceAcquisition(double intervalMs) override;
    int StartSequenceAcquisition(long numImages, double intervalMs, bool stopOnOverflow) override;
    int StopSequenceAcquisition() override;
    bool IsCapturing() override;
    int PrepareSequenceAcqusition() override;
    int IsExposureSequenceable(bool& sequenceable) const override;
    int GetExposureSequenceMaxLength(long& length) const override;
    int StartExposureSequence() override;
    int StopExposureSequence() override;
    int ClearExposureSequence() override;
    int AddToExposureSequence(double exposureMs) override;
    int SendExposureSequence() const override;

    // Fetches the camera's newest frame and inserts it into the core's buffer.
    [[nodiscard]] int InsertImage();

    int OnExtendProperty(MM::PropertyBase* property, MM::ActionType action);
    int OnColorMode(MM::PropertyBase* property, MM::ActionType action);
    int OnCameraSelect(MM::PropertyBase* property, MM::ActionType action);
    int OnLive(MM::PropertyBase* property, MM::ActionType action);
    int OnCaptureShot(MM::PropertyBase* property, MM::ActionType action);
    int OnFastCapture(MM::PropertyBase* property, MM::ActionType action);
    int OnMinimizeGain(MM::PropertyBase* property, MM::ActionType action);
    int OnAutomaticSetup(MM::PropertyBase* property, MM::ActionType action);
    int OnIntensity(MM::PropertyBase* property, MM::ActionType action);
    int OnExposure(MM::PropertyBase* property, MM::ActionType action);
    int OnGain(MM::PropertyBase* property, MM::ActionType action);
    int OnOcularView(MM::PropertyBase* property, MM::ActionType action);
    int OnContrast(MM::PropertyBase* property, MM::ActionType action);
    int OnSaturation(MM::PropertyBase* property, MM::ActionType action);
    int OnGamma(MM::PropertyBase* property, MM::ActionType action);
    int OnBlackPoint(MM::PropertyBase* property, MM::ActionType action);
    int OnBinning(MM::PropertyBase* property, MM::ActionType action);

    static void CALLBACK OnPropertiesRefreshTimer(void* context, BOOLEAN timedOut);
    // Tells the core that the camera's properties changed (mode switches,
    // automatic setup).
    void ReportPropertiesChanged();

private:
    friend class MySequenceThread;

    // As InsertImage(); `inserted` tells whether the core took a new image.
    [[nodiscard]] int InsertImage(bool& inserted);
    // Whether this device holds the camera, which one device of the process
    // does at a time; only the holder reaches the library.
    bool HoldsCamera() const;
    // Loads the library and creates the camera for this device; refuses with
    // kErrCameraInUse while another device holds it.
    [[nodiscard]] int TakeCamera();
    void ReleaseCamera();
    // A command to the camera, sent only while this device holds it.
    [[nodiscard]] bool Command(unsigned code, int length, char* text) {
        return HoldsCamera() && MMgr::ComInfo(code, length, text);
    }
    void CreateProperties();
    [[nodiscard]] int StartSequence(long images);
    [[nodiscard]] int OnList(MM::PropertyBase* property, MM::ActionType action, char* list, unsigned listCode,
                             unsigned currentCode, unsigned setCode, char separator);
    [[nodiscard]] int OnText(MM::PropertyBase* property, MM::ActionType action, unsigned getCode, unsigned setCode);
    [[nodiscard]] int OnInteger(MM::PropertyBase* property, MM::ActionType action, unsigned getCode, unsigned setCode);
    [[nodiscard]] int OnReal(MM::PropertyBase* property, MM::ActionType action, unsigned getCode, unsigned setCode);
    [[nodiscard]] bool SendValue(unsigned code, const std::string& value);
    // The camera's exposure range becomes the limits of "09-Exposure".
    void ReadExposureLimits();

    static constexpr int kListSize = 2048;
    static constexpr int kErrCameraInUse = 10001;
    static constexpr int kValueSize = 64;

    // Held while a frame's geometry is asked, the frame fetched and converted
    // into img_, and while a command that changes the camera's geometry (its
    // colour mode, its model) goes to the library: the sequence thread's
    // frame and the core thread's switch never interleave, so every image
    // is one frame of the geometry it is inserted as.
    class FrameLock {
    public:
        FrameLock() { InitializeCriticalSection(&cs_); }
        ~FrameLock() { DeleteCriticalSection(&cs_); }
        FrameLock(const FrameLock&) = delete;
        FrameLock& operator=(const FrameLock&) = delete;
        void lock() { EnterCriticalSection(&cs_); }
        void unlock() { LeaveCriticalSection(&cs_); }

    private:
        CRITICAL_SECTION cs_;
    };
    FrameLock frameLock_;

    double pixelSize_ = 3.3;
    std::atomic<bool> autoSetup_{false};  // cleared by the refresh timer's thread
    MMgr::DibSection section_;
    MMgr::DibFormat sourceHeader_{};
    MMgr::DibFormat sectionHeader_{};
    MM::MMTime startTime_;
    Metadata metadata_;
    ImgBuffer img_;
    bool initialized_ = false;
    int lastFrame_ = -1;  // number of the last frame fetched from the camera
    bool coreBufferSized_ = false;  // the core's buffer has the image buffer's geometry
    bool stopOnOverflow_ = false;   // of the running sequence
    std::unique_ptr<MySequenceThread> thd_;
    char cameraList_[kListSize] = {};
    char shotList_[kListSize] = {};
    char liveList_[kListSize] = {};
    mutable char value_[kValueSize] = {};
};
