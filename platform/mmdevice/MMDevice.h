// The interfaces between µManager's core and a device adapter: the device and
// camera operations the core calls, the core services a device calls back,
// properties and their action functors, and the core's clock.
#pragma once

#include <string>

#include "MMDeviceConstants.h"

namespace MM {

struct MMTime {
    long sec_ = 0;   // 32-bit on this platform, as the interface wants
    long uSec_ = 0;
    double getMsec() const { return sec_ * 1000.0 + uSec_ * 0.001; }
};

class PropertyBase {
public:
    virtual ~PropertyBase() = default;
    // Sets refuse a value outside the allowed values or limits, or a text
    // that is no number for a numeric property; the old value then stays.
    virtual bool Set(double value) = 0;
    virtual bool Set(long value) = 0;
    virtual bool Set(const char* value) = 0;
    virtual bool Get(double& value) const = 0;
    virtual bool Get(long& value) const = 0;
    virtual bool Get(std::string& value) const = 0;
    virtual std::string GetName() const = 0;
    virtual PropertyType GetType() const = 0;
};

class ActionFunctor {
public:
    virtual ~ActionFunctor() = default;
    virtual int Execute(PropertyBase* property, ActionType action) = 0;
};

template <class T>
class Action : public ActionFunctor {
public:
    using Handler = int (T::*)(PropertyBase*, ActionType);
    Action(T* object, Handler handler) : object_(object), handler_(handler) {}
    int Execute(PropertyBase* property, ActionType action) override { return (object_->*handler_)(property, action); }

private:
    T* object_;
    Handler handler_;
};

class Device;

// Services of the core. A device holds the pointer the core gives it and
// never owns it.
class Core {
public:
    virtual ~Core() = default;
    virtual int LogMessage(const Device* caller, const char* message, bool debugOnly) const = 0;
    virtual MMTime GetCurrentMMTime() = 0;
    virtual int PrepareForAcq(const Device* caller) = 0;
    virtual int AcqFinished(const Device* caller, int statusCode) = 0;
    virtual bool InitializeImageBuffer(unsigned channels, unsigned slices, unsigned width, unsigned height,
                                       unsigned bytesPerPixel) = 0;
    virtual int InsertImage(const Device* caller, const unsigned char* pixels, unsigned width, unsigned height,
                            unsigned bytesPerPixel, const char* serializedMetadata, bool doProcess = true) = 0;
    virtual bool ClearImageBuffer(const Device* caller) = 0;
    virtual int OnPropertiesChanged(const Device* caller) = 0;
    virtual int OnExposureChanged(const Device* caller, double newExposureMs) = 0;
};

class Device {
public:
    virtual ~Device() = default;

    virtual unsigned GetNumberOfProperties() const = 0;
    virtual bool GetPropertyName(unsigned index, char* name) const = 0;
    virtual bool HasProperty(const char* name) const = 0;
    virtual int GetProperty(const char* name, char* value) const = 0;
    virtual int SetProperty(const char* name, const char* value) = 0;
    virtual int GetPropertyReadOnly(const char* name, bool& readOnly) const = 0;
    virtual int GetPropertyInitStatus(const char* name, bool& preInit) const = 0;
    virtual int HasPropertyLimits(const char* name, bool& hasLimits) const = 0;
    virtual int GetPropertyLowerLimit(const char* name, double& limit) const = 0;
    virtual int GetPropertyUpperLimit(const char* name, double& limit) const = 0;
    virtual int GetPropertyType(const char* name, PropertyType& type) const = 0;
    virtual unsigned GetNumberOfPropertyValues(const char* name) const = 0;
    virtual bool GetPropertyValueAt(const char* name, unsigned index, char* value) const = 0;
    virtual int IsPropertySequenceable(const char* name, bool& sequenceable) const = 0;
    virtual int GetPropertySequenceMaxLength(const char* name, long& length) const = 0;
    virtual int StartPropertySequence(const char* name) = 0;
    virtual int StopPropertySequence(const char* name) = 0;
    virtual int ClearPropertySequence(const char* name) = 0;
    virtual int AddToPropertySequence(const char* name, const char* value) = 0;
    virtual int SendPropertySequence(const char* name) = 0;
    virtual bool GetErrorText(int code, char* text) const = 0;
    virtual bool Busy() = 0;
    virtual double GetDelayMs() const = 0;
    virtual void SetDelayMs(double delay) = 0;
    virtual bool UsesDelay() = 0;
    virtual void SetLabel(const char* label) = 0;
    virtual void GetLabel(char* label) const = 0;
    virtual void SetModuleName(const char* name) = 0;
    virtual void GetModuleName(char* name) const = 0;
    virtual void SetDescription(const char* description) = 0;
    virtual void GetDescription(char* description) const = 0;
    virtual void SetModuleHandleValue(void* handle) = 0;
    virtual void* GetModuleHandleValue() const = 0;  // named so that no Win32 macro renames it
    virtual void SetParentID(const char* parentId) = 0;
    virtual void GetParentID(char* parentId) const = 0;
    virtual DeviceType GetType() const = 0;
    virtual void SetCallback(Core* callback) = 0;
    virtual int Initialize() = 0;
    virtual int Shutdown() = 0;
    virtual void GetName(char* name) const = 0;
    virtual int AcqBefore() = 0;
    virtual int AcqAfter() = 0;
    virtual int AcqBeforeFrame() = 0;
    virtual int AcqAfterFrame() = 0;
    virtual int AcqBeforeStack() = 0;
    virtual int AcqAfterStack() = 0;
    virtual bool SupportsDeviceDetection() = 0;
    virtual DeviceDetectionStatus DetectDevice() = 0;
};

class Camera : public Device {
public:
    DeviceType GetType() const override { return CameraDevice; }

    virtual int SnapImage() = 0;
    virtual const unsigned char* GetImageBuffer() = 0;
    virtual const unsigned char* GetImageBuffer(unsigned channel) = 0;
    virtual const unsigned int* GetImageBufferAsRGB32() = 0;
    virtual unsigned GetNumberOfComponents() const = 0;
    virtual int GetComponentName(unsigned component, char* name) = 0;
    virtual unsigned GetNumberOfChannels() const = 0;
    virtual int GetChannelName(unsigned channel, char* name) = 0;
    virtual long GetImageBufferSize() const = 0;
    virtual unsigned GetImageWidth() const = 0;
    virtual unsigned GetImageHeight() const = 0;
    virtual unsigned GetImageBytesPerPixel() const = 0;
    virtual unsigned GetBitDepth() const = 0;
    virtual double GetPixelSizeUm() const = 0;
    virtual int GetBinning() const = 0;
    virtual int SetBinning(int binning) = 0;
    virtual void SetExposure(double exposureMs) = 0;
    virtual double GetExposure() const = 0;
    virtual int SetROI(unsigned x, unsigned y, unsigned width, unsigned height) = 0;
    virtual int GetROI(unsigned& x, unsigned& y, unsigned& width, unsigned& height) = 0;
    virtual int ClearROI() = 0;
    virtual bool SupportsMultiROI() = 0;
    virtual bool IsMultiROISet() = 0;
    virtual int GetMultiROICount(unsigned& count) = 0;
    virtual int SetMultiROI(const unsigned* xs, const unsigned* ys, const unsigned* widths, const unsigned* heights,
                            unsigned count) = 0;
    virtual int GetMultiROI(unsigned* xs, unsigned* ys, unsigned* widths, unsigned* heights, unsigned* count) = 0;
    virtual int StartSequenceAcquisition(long numImages, double intervalMs, bool stopOnOverflow) = 0;
    virtual int StartSequenceAcquisition(double intervalMs) = 0;
    virtual int StopSequenceAcquisition() = 0;
    virtual int PrepareSequenceAcqusition() = 0;
    virtual bool IsCapturing() = 0;
    virtual void GetTags(char* serializedMetadata) = 0;
    virtual void AddTag(const char* key, const char* deviceLabel, const char* value) = 0;
    virtual void RemoveTag(const char* key) = 0;
    virtual int IsExposureSequenceable(bool& sequenceable) const = 0;
    virtual int GetExposureSequenceMaxLength(long& length) const = 0;
    virtual int StartExposureSequence() = 0;
    virtual int StopExposureSequence() = 0;
    virtual int ClearExposureSequence() = 0;
    virtual int AddToExposureSequence(double exposureMs) = 0;
    virtual int SendExposureSequence() const = 0;
};

}  // namespace MM
