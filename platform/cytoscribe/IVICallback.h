// The imaging host's callback interface, as a driver sees it: the stand-in
// host implements it, the driver framework calls it through VInput's
// Callback_* forwarders. Slots keep their order; a driver built against an
// older host sees the same table. The numbers beside the operations are
// their slots in the MSVC layout the host calls by.
#pragma once

namespace Quilab {
namespace Camera {

enum ImageCoordType { keImageCoordAbsolute = 0, keImageCoordRelative = 1 };
enum ECallbackFileFormat { keFileFormatRaw = 0, keFileFormatTiff = 1, keFileFormatSequence = 2 };
enum tagECallbackAppNotify { keAppNotifyNone = 0 };
enum ECallbackAppRequestAction { keAppRequestNone = 0 };

// Sizes the host may rely on when it fills a driver's buffer.
constexpr unsigned short kVICallbackUnitChars = 64;
constexpr unsigned short kVICallbackStringVarChars = 4096;
constexpr unsigned short kVICallbackImageInfoChars = 8092;

class IVICallback {
protected:
  // Slot 0, the host's own: an MSVC-built host object begins its table with
  // its virtual destructor, so the operations count from 1. No driver
  // deletes the host's object, hence protected.
  virtual ~IVICallback() = default;                                                  // 0

public:
  // Host images and planes.
  virtual unsigned short VIGetActiveDevice() = 0;                                   // 1
  virtual void* VIGetDeviceImage(unsigned short device, long frame) = 0;            // 2
  virtual bool DestroyImage(void* image) = 0;                                       // 3
  virtual void* ReadImageEx(const char* file, long plane) = 0;                      // 4
  virtual bool ValidImage(void* image) = 0;                                         // 5
  virtual short GetType(void* image) = 0;                                           // 6
  virtual short GetWidth(void* image) = 0;                                          // 7
  virtual short GetHeight(void* image) = 0;                                         // 8
  virtual short GetDepth(void* image) = 0;                                          // 9
  virtual bool ReadRow(void* image, short x, short y, unsigned short count, short depth,
                       unsigned char* buffer) = 0;                                  // 10
  virtual bool WriteRow(void* image, short x, short y, unsigned short count, short depth,
                        unsigned char* buffer) = 0;                                 // 11
  virtual short GetImageChannel(void* image) = 0;                                   // 12
  virtual unsigned short GetMinScaleRgb(void* image, short channel) = 0;            // 13
  virtual unsigned short GetMaxScaleRgb(void* image, short channel) = 0;            // 14
  virtual bool GetPlaneCoords(void* image, long plane, ImageCoordType type, double* x,
                              double* y) = 0;                                       // 15
  // unit: a buffer of cbUnit characters that the host fills with a terminated text.
  virtual bool GetSpatialCalibration(void* image, long plane, double* x, double* y, char* unit,
                                     unsigned short cbUnit) = 0;                    // 16
  virtual bool SetPlaneAbsoluteZ(void* image, long plane, double z, bool flag) = 0; // 17
  virtual bool SetAutoScale(void* image, bool on) = 0;                              // 18
  virtual bool SetImageChannel(void* image, short channel) = 0;                     // 19
  virtual bool SetImageName(void* image, const char* name, bool flag) = 0;          // 20
  virtual bool SetPlaneCoords(void* image, long plane, ImageCoordType type, double x,
                              double y) = 0;                                        // 21
  virtual bool SetSendCloseMsg(void* image, bool on) = 0;                           // 22
  virtual bool SetTimestamp(void* image, short plane, unsigned long date,
                            unsigned long milliseconds) = 0;                        // 23
  virtual bool SetSpatialCalibration(void* image, long plane, double x, double y,
                                     const char* unit) = 0;                         // 24
  virtual bool ForcePaint(void* image) = 0;                                         // 25
  virtual short InvalidateData(void* image) = 0;                                    // 26
  virtual bool SetClosable(void* image, bool on) = 0;                               // 27
  virtual bool UpdateImageRect(void* image, short left, short top, short right,
                               short bottom) = 0;                                   // 28
  virtual bool ColorModelRgbFromValue(short a, short b, short c, short d, short* r, short* g,
                                      short* bl) = 0;                               // 29
  virtual bool ColorModelValueFromRgb(short a, short b, short c, short d, short* r, short* g,
                                      short* bl) = 0;                               // 30
  virtual bool GetGlobalPlaneAbsoluteZ(double& z) = 0;                              // 31
  virtual bool GetGlobalPlaneCoords(ImageCoordType type, double* x, double* y, bool* flag) = 0; // 32
  // text: a buffer of cbText characters.
  virtual bool GetGlobalStringVar(short index, char* text, unsigned short cbText) = 0; // 33
  virtual void SetGlobalStringVar(short index, char* text) = 0;                     // 34

  // User interface. The slot is not called MessageBox: the Windows headers
  // turn that name into a macro.
  virtual int AppMessageBox(const char* text, const char* caption, unsigned long flags) = 0; // 35
  virtual void ProgressBegin(bool flag, const char* text, long low, long high, short step) = 0; // 36
  virtual bool ProgressContinue(long position) = 0;                                 // 37
  virtual void ProgressEnd() = 0;                                                   // 38
  virtual void ShowHelpTopic(const char* helpFile, unsigned long topic) = 0;        // 39
  virtual bool StatusWindowOpen(bool flag, char* title, char* text) = 0;            // 40
  virtual void StatusWindowClose() = 0;                                             // 41
  virtual bool StatusWindowSetText(const char* title, const char* text) = 0;        // 42
  virtual unsigned long long AppNotify(tagECallbackAppNotify code, unsigned long long arg) = 0; // 43
  virtual unsigned long long AppRequestAction(ECallbackAppRequestAction code,
                                              unsigned long long arg) = 0;          // 44

  // Files.
  virtual bool GetFilePreference(short which, ECallbackFileFormat format,
                                 unsigned long& value) = 0;                         // 45
  // info: a buffer of cbInfo characters.
  virtual bool GetImageInfo(const char* file, unsigned short& a, unsigned short& b,
                            unsigned short& c, long& d, char* info, unsigned short cbInfo,
                            bool flag) = 0;                                         // 46
  virtual bool SaveToDisk(const char* file, unsigned long flags) = 0;               // 47
  virtual bool SetFilePreference(short which, unsigned long value,
                                 ECallbackFileFormat format) = 0;                   // 48
  // Not called LoadImage: a Windows macro as well.
  virtual bool LoadImageFile(void* image, const char* file, long plane) = 0;        // 49

  // Device sequences and the acquisition board.
  virtual void DevSequenceInitialize() = 0;                                         // 50
  virtual void DevSequenceFirstStep() = 0;                                          // 51
  virtual void DevSequenceNextStep() = 0;                                           // 52
  virtual void DevSequenceLastStep() = 0;                                           // 53
  virtual bool Daq2KLockDevice() = 0;                                               // 54
  virtual bool Daq2KIsDeviceLocked() = 0;                                           // 55
  virtual bool Daq2KGetCounterValue(unsigned long& value) = 0;                      // 56
  virtual bool Daq2kKUnlockDevice() = 0;                                            // 57

  // Debugger output.
  virtual void DebugWrite(const char* source, const char* text) = 0;                // 58
  virtual void DebugWriteLine(const char* source, const char* text) = 0;            // 59

  // Settings, kept per driver module (full path and bare name), section and key.
  virtual bool PersistReadDouble(const char* modulePath, const char* name, const char* section,
                                 const char* key, double defaultValue, double* value) = 0; // 60
  virtual bool PersistReadLong(const char* modulePath, const char* name, const char* section,
                               const char* key, long defaultValue, long* value) = 0;  // 61
  virtual bool PersistReadString(const char* modulePath, const char* name, const char* section,
                                 const char* key, const char* defaultValue, char* buffer,
                                 unsigned long cbBuffer) = 0;                       // 62
  virtual bool PersistWriteDouble(const char* modulePath, const char* name, const char* section,
                                  const char* key, double value) = 0;               // 63
  virtual bool PersistWriteLong(const char* modulePath, const char* name, const char* section,
                                const char* key, long value) = 0;                   // 64
  virtual bool PersistWriteString(const char* modulePath, const char* name, const char* section,
                                  const char* key, const char* value) = 0;          // 65
};

// Version 1 of the interface adds nothing; drivers test for it by type.
class IVICallbackV1 : public IVICallback {
protected:
  ~IVICallbackV1() override = default;
};

} // namespace Camera
} // namespace Quilab
