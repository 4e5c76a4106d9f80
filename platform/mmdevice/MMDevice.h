// µManager's device interface, version 69: the device and camera operations
// the core calls and the core services a device calls back. The core is
// built with MSVC and calls by slot, so the order of the virtual functions
// (overloads included) and every signature here are the contract; the
// boundary compiles this header for both layouts. It therefore uses no
// standard library.
#pragma once

#include "MMDeviceConstants.h"

#ifdef _WIN32
// Declares the abstract classes through which the core and a device adapter talk in both
// directions: the core drives a Device or Camera, and the device answers through the Core pointer
// it got from SetCallback. Text travels in plain char buffers, and results as int codes, bools,
// pointers or reference arguments, so no signature names a standard-library type. Camera's own
// slots follow those it inherits from Device, which means that a function added to Device shifts
// every Camera slot behind it. MMTime is the one class here with data and working code.
struct HINSTANCE__;
typedef HINSTANCE__* HDEVMODULE;
#else
typedef void* HDEVMODULE;
#endif

// A declaration is enough because the interface passes these two by reference or pointer only.
// Including their headers would bring the standard library in.
class ImgBuffer;
class Metadata;

namespace MM {

// Seconds and microseconds; long is 32-bit on Windows, so this is 8 bytes.
class MMTime {
public:
    long sec_;
    long uSec_;

    // A single number means microseconds, and the conversion is implicit: 2500000.0 becomes 2
    // seconds and 500000 microseconds. Negative input becomes zero.
    MMTime(double uSecTotal = 0.0) {
        const double us = uSecTotal < 0 ? 0.0 : uSecTotal;
        sec_ = static_cast<long>(us / 1.0e6);
        // Takes off the whole seconds already stored, so the rest stays below one million; the
        // fraction of a microsecond is dropped.
        uSec_ = static_cast<long>(us - sec_ * 1.0e6);
    }
    // Clamps each part at zero but carries nothing over: (1, 1500000) keeps its 1500000
    // microseconds, and getMsec still gives the right total, 2500.
    MMTime(long sec, long uSec) : sec_(sec < 0 ? 0 : sec), uSec_(uSec < 0 ? 0 : uSec) {}

    // The floating-point factors matter: with a 32-bit long, 3000 seconds in microseconds would be
    // 3,000,000,000 and overflow in integer arithmetic.
    double getMsec() const { return sec_ * 1000.0 + uSec_ / 1000.0; }
    double getUsec() const { return sec_ * 1.0e6 + uSec_; }
};

// Named only so that Core can return pointers to them; no member of these classes is used here.
class Core;
class ImageProcessor;
class AutoFocus;
class Hub;
class State;
class SignalIO;

// What the core can ask of a device of whatever type. Nearly all of it is pure, so a missing or
// mistyped override leaves the adapter's class abstract and stops the build.
class Device {
public:
    Device() {}
    // Part of the slot order too: MSVC gives a virtual destructor one slot, the Itanium layout
    // used by MinGW gives it two, so later functions have different slot numbers in the two
    // builds.
    virtual ~Device() {}

    virtual unsigned GetNumberOfProperties() const = 0;
    // No buffer length is passed; both sides rely on MM::MaxStrLength. The same holds for the
    // other char* outputs of this class.
    virtual int GetProperty(const char* name, char* value) const = 0;
    virtual int SetProperty(const char* name, const char* value) = 0;
    virtual bool HasProperty(const char* name) const = 0;
    // Properties are listed by index from 0 to GetNumberOfProperties minus 1, and the result is a
    // bool, not an error code.
    virtual bool GetPropertyName(unsigned idx, char* name) const = 0;
    virtual int GetPropertyReadOnly(const char* name, bool& readOnly) const = 0;
    virtual int GetPropertyInitStatus(const char* name, bool& preInit) const = 0;
    virtual int HasPropertyLimits(const char* name, bool& hasLimits) const = 0;
    virtual int GetPropertyLowerLimit(const char* name, double& lowLimit) const = 0;
    virtual int GetPropertyUpperLimit(const char* name, double& hiLimit) const = 0;
    virtual int GetPropertyType(const char* name, MM::PropertyType& pt) const = 0;
    virtual unsigned GetNumberOfPropertyValues(const char* propertyName) const = 0;
    virtual bool GetPropertyValueAt(const char* propertyName, unsigned index, char* value) const = 0;
    virtual int IsPropertySequenceable(const char* name, bool& isSequenceable) const = 0;
    virtual int GetPropertySequenceMaxLength(const char* propertyName, long& nrEvents) const = 0;
    virtual int StartPropertySequence(const char* propertyName) = 0;
    virtual int StopPropertySequence(const char* propertyName) = 0;
    virtual int ClearPropertySequence(const char* propertyName) = 0;
    virtual int AddToPropertySequence(const char* propertyName, const char* value) = 0;
    virtual int SendPropertySequence(const char* propertyName) = 0;
    // Const, though an implementation may want to use up stored details of the error; such state
    // has to be mutable.
    virtual bool GetErrorText(int errorCode, char* errMessage) const = 0;
    virtual bool Busy() = 0;
    virtual double GetDelayMs() const = 0;
    virtual void SetDelayMs(double delay) = 0;
    virtual bool UsesDelay() = 0;
    virtual HDEVMODULE GetModuleHandle() const = 0;
    virtual void SetModuleHandle(HDEVMODULE hLibraryHandle) = 0;
    virtual void SetLabel(const char* label) = 0;
    virtual void GetLabel(char* name) const = 0;
    virtual void SetModuleName(const char* moduleName) = 0;
    virtual void GetModuleName(char* moduleName) const = 0;
    virtual void SetDescription(const char* description) = 0;
    virtual void GetDescription(char* description) const = 0;
    virtual int Initialize() = 0;
    virtual int Shutdown() = 0;
    virtual DeviceType GetType() const = 0;
    virtual void GetName(char* name) const = 0;
    virtual void SetCallback(Core* callback) = 0;
    virtual int AcqBefore() = 0;
    virtual int AcqAfter() = 0;
    virtual int AcqBeforeFrame() = 0;
    virtual int AcqAfterFrame() = 0;
    virtual int AcqBeforeStack() = 0;
    virtual int AcqAfterStack() = 0;
    virtual bool SupportsDeviceDetection() = 0;
    virtual DeviceDetectionStatus DetectDevice() = 0;
    virtual void SetParentID(const char* parentId) = 0;
    virtual void GetParentID(char* parentID) const = 0;
};

// Adds imaging to Device. Size, depth and pixel pointer come from separate calls, so an adapter
// must keep them in step whenever binning or region changes.
class Camera : public Device {
public:
    Camera() {}
    virtual ~Camera() {}

    // Given a body here, so a camera adapter need not write it. It keeps the slot that Device
    // declared, and "virtual" adds no new one.
    virtual DeviceType GetType() const { return Type; }
    // A constant known at compile time, so it adds nothing to the object's layout.
    static const DeviceType Type = CameraDevice;

    virtual int SnapImage() = 0;
    // MSVC places the overloads of one name together and in reverse order of declaration, so
    // moving or adding an overload changes slots in a way the source order does not show.
    virtual const unsigned char* GetImageBuffer() = 0;
    virtual const unsigned char* GetImageBuffer(unsigned channelNr) = 0;
    virtual const unsigned int* GetImageBufferAsRGB32() = 0;
    virtual unsigned GetNumberOfComponents() const = 0;
    virtual int GetComponentName(unsigned component, char* name) = 0;
    // The same type as unsigned, so an override declared with unsigned matches.
    virtual int unsigned GetNumberOfChannels() const = 0;
    virtual int GetChannelName(unsigned channel, char* name) = 0;
    virtual long GetImageBufferSize() const = 0;
    virtual unsigned GetImageWidth() const = 0;
    virtual unsigned GetImageHeight() const = 0;
    virtual unsigned GetImageBytesPerPixel() const = 0;
    virtual unsigned GetBitDepth() const = 0;
    virtual double GetPixelSizeUm() const = 0;
    virtual int GetBinning() const = 0;
    virtual int SetBinning(int binSize) = 0;
    virtual void SetExposure(double exp_ms) = 0;
    virtual double GetExposure() const = 0;
    virtual int SetROI(unsigned x, unsigned y, unsigned xSize, unsigned ySize) = 0;
    virtual int GetROI(unsigned& x, unsigned& y, unsigned& xSize, unsigned& ySize) = 0;
    virtual int ClearROI() = 0;
    virtual bool SupportsMultiROI() = 0;
    virtual bool IsMultiROISet() = 0;
    virtual int GetMultiROICount(unsigned& count) = 0;
    // Four parallel arrays: entry i of each together describes one region, and each must hold
    // numROIs entries.
    virtual int SetMultiROI(const unsigned* xs, const unsigned* ys, const unsigned* widths, const unsigned* heights,
                            unsigned numROIs) = 0;
    virtual int GetMultiROI(unsigned* xs, unsigned* ys, unsigned* widths, unsigned* heights, unsigned* length) = 0;
    virtual int StartSequenceAcquisition(long numImages, double interval_ms, bool stopOnOverflow) = 0;
    // The form without an image count or an overflow choice. Being an overload, it shares a slot
    // group with the function above.
    virtual int StartSequenceAcquisition(double interval_ms) = 0;
    virtual int StopSequenceAcquisition() = 0;
    // An override has to repeat this exact spelling; with another one the function stays pure.
    virtual int PrepareSequenceAcqusition() = 0;
    virtual bool IsCapturing() = 0;
    virtual void GetTags(char* serializedMetadata) = 0;
    virtual void AddTag(const char* key, const char* deviceLabel, const char* value) = 0;
    virtual void RemoveTag(const char* key) = 0;
    virtual int IsExposureSequenceable(bool& isSequenceable) const = 0;
    virtual int GetExposureSequenceMaxLength(long& nrEvents) const = 0;
    virtual int StartExposureSequence() = 0;
    virtual int StopExposureSequence() = 0;
    virtual int ClearExposureSequence() = 0;
    virtual int AddToExposureSequence(double exposureTime_ms) = 0;
    // Const, unlike the calls before it; an override without const would be a different function.
    virtual int SendExposureSequence() const = 0;
};

// Services of the core. A device keeps the pointer it is given and never
// deletes it.
class Core {
public:
    Core() {}
    // Devices do not delete the core, yet the destructor has to stay: without it the slots of all
    // the services below would move.
    virtual ~Core() {}

    // Const, so a device can log from its const functions. As with most services here, a device
    // passes itself as caller.
    virtual int LogMessage(const Device* caller, const char* msg, bool debugOnly) const = 0;
    virtual Device* GetDevice(const Device* caller, const char* label) = 0;
    virtual int GetDeviceProperty(const char* deviceName, const char* propName, char* value) = 0;
    virtual int SetDeviceProperty(const char* deviceName, const char* propName, const char* value) = 0;
    virtual void GetLoadedDeviceOfType(const Device* caller, MM::DeviceType devType, char* pDeviceName,
                                       const unsigned int deviceIterator) = 0;
    virtual int SetSerialProperties(const char* portName, const char* answerTimeout, const char* baudRate,
                                    const char* delayBetweenCharsMs, const char* handshaking, const char* parity,
                                    const char* stopBits) = 0;
    virtual int SetSerialCommand(const Device* caller, const char* portName, const char* command,
                                 const char* term) = 0;
    virtual int GetSerialAnswer(const Device* caller, const char* portName, unsigned long ansLength, char* answer,
                                const char* term) = 0;
    virtual int WriteToSerial(const Device* caller, const char* port, const unsigned char* buf,
                              unsigned long length) = 0;
    // The number of bytes received comes back in read, apart from the result code, so a caller
    // should use that count and not length.
    virtual int ReadFromSerial(const Device* caller, const char* port, unsigned char* buf, unsigned long length,
                               unsigned long& read) = 0;
    virtual int PurgeSerial(const Device* caller, const char* portName) = 0;
    virtual MM::PortType GetSerialPortType(const char* portName) const = 0;
    virtual int OnPropertiesChanged(const Device* caller) = 0;
    virtual int OnPropertyChanged(const Device* caller, const char* propName, const char* propValue) = 0;
    virtual int OnStagePositionChanged(const Device* caller, double pos) = 0;
    virtual int OnXYStagePositionChanged(const Device* caller, double xPos, double yPos) = 0;
    virtual int OnExposureChanged(const Device* caller, double newExposure) = 0;
    virtual int OnSLMExposureChanged(const Device* caller, double newExposure) = 0;
    virtual int OnMagnifierChanged(const Device* caller) = 0;
    virtual unsigned long GetClockTicksUs(const Device* caller) = 0;
    // The only class returned by value. How each compiler hands it back belongs to the contract,
    // so a new member in MMTime would break this call as well as its size.
    virtual MM::MMTime GetCurrentMMTime() = 0;
    virtual int AcqFinished(const Device* caller, int statusCode) = 0;
    virtual int PrepareForAcq(const Device* caller) = 0;
    // First of four overloads, which MSVC groups in its table; their relative order is as binding
    // as their signatures.
    virtual int InsertImage(const Device* caller, const ImgBuffer& buf) = 0;
    virtual int InsertImage(const Device* caller, const unsigned char* buf, unsigned width, unsigned height,
                            unsigned byteDepth, unsigned nComponents, const char* serializedMetadata,
                            const bool doProcess = true) = 0;
    // The form chosen when a call ends after byteDepth, because only here does the next argument
    // have a default.
    virtual int InsertImage(const Device* caller, const unsigned char* buf, unsigned width, unsigned height,
                            unsigned byteDepth, const Metadata* md = 0, const bool doProcess = true) = 0;
    // Differs from the form above in one pointer type, so a bare 0 or nullptr after byteDepth is
    // ambiguous; cast it to the type that is meant.
    virtual int InsertImage(const Device* caller, const unsigned char* buf, unsigned width, unsigned height,
                            unsigned byteDepth, const char* serializedMetadata, const bool doProcess = true) = 0;
    virtual void ClearImageBuffer(const Device* caller) = 0;
    // Reports success as true, so its result must not be compared with DEVICE_OK like the int
    // codes around it.
    virtual bool InitializeImageBuffer(unsigned channels, unsigned slices, unsigned int w, unsigned int h,
                                       unsigned int pixDepth) = 0;
    virtual int InsertMultiChannel(const Device* caller, const unsigned char* buf, unsigned numChannels,
                                   unsigned width, unsigned height, unsigned byteDepth, Metadata* md = 0) = 0;
    // The pointer comes without a length; the extent of the image has to be taken from
    // GetImageDimensions.
    virtual const char* GetImage() = 0;
    virtual int GetImageDimensions(int& width, int& height, int& depth) = 0;
    virtual int GetFocusPosition(double& pos) = 0;
    virtual int SetFocusPosition(double pos) = 0;
    virtual int MoveFocus(double velocity) = 0;
    virtual int SetXYPosition(double x, double y) = 0;
    virtual int GetXYPosition(double& x, double& y) = 0;
    virtual int MoveXYStage(double vX, double vY) = 0;
    virtual int SetExposure(double expMs) = 0;
    virtual int GetExposure(double& expMs) = 0;
    virtual int SetConfig(const char* group, const char* name) = 0;
    // Here the caller states the size of its buffer, unlike in the calls that rely on
    // MM::MaxStrLength.
    virtual int GetCurrentConfig(const char* group, int bufLen, char* name) = 0;
    virtual int GetChannelConfig(char* channelConfigName, const unsigned int channelConfigIterator) = 0;
    virtual MM::ImageProcessor* GetImageProcessor(const Device* caller) = 0;
    virtual MM::AutoFocus* GetAutoFocus(const Device* caller) = 0;
    virtual MM::Hub* GetParentHub(const Device* caller) const = 0;
    virtual MM::State* GetStateDevice(const Device* caller, const char* label) = 0;
    virtual MM::SignalIO* GetSignalIODevice(const Device* caller, const char* label) = 0;
    // The error's code and message length come back through references, while maxlen gives the
    // room in pMessage.
    virtual void NextPostedError(int& errorCode, char* pMessage, int maxlen, int& messageLength) = 0;
    virtual void PostError(const int errorCode, const char* pMessage) = 0;
    virtual void ClearPostedErrors() = 0;
};

}  // namespace MM
