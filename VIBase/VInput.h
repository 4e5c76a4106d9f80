// The imaging host's driver interface. The host holds a driver object as an
// IVInput and calls it by slot, so the order and the signatures of the
// virtual operations below must not change. VInput gives every operation a
// default and carries the static services the rest of the driver uses.
//
// This header is also read by tools/gen_vinput_def.sh to produce the
// decorated export names, so it includes nothing beyond <string> and the
// host's own headers.
#pragma once

#include <string>

#include "IVICallback.h"
#include "cyhostmisc.h"

// The same declarations as in the Windows headers. C++ accepts a repeated typedef of the same
// type, so a source file may include both, as long as these stay identical.
struct HINSTANCE__;
typedef HINSTANCE__* HINSTANCE;
typedef int BOOL;

namespace Quilab {
namespace Camera {

// 0: the driver is open; any other value is the start-up's reason for failing.
enum DriverOpenCode { keDriverOpen = 0, keDriverNoCameraInstance = 3 };

// The values that SequenceStatus returns; the default driver reports idle.
enum { kVISequenceStatusIdle = 0, kVISequenceStatusInProgress = 1 };

// Parameter types that GetParmTypeFromId yields.
enum {
  // These numbers are not the type codes inside an id: code 4 yields kVICamParmTypeDouble, which
  // is 1, and code 1 yields kVICamParmTypeLogical, which is 4. Convert with GetParmTypeFromId and
  // do not compare the two directly.
  kVICamParmTypeNone = 0,
  kVICamParmTypeDouble = 1,
  kVICamParmTypeIntegral = 2,
  kVICamParmTypeEnum = 3,
  kVICamParmTypeLogical = 4,
  kVICamParmTypeString = 5,
  kVICamParmTypeCommand = 6,
  kVICamParmTypeDeviceSequence = 7,
  // Returned, after a reported assertion, for the codes 14 to 63.
  kVICamParmTypeInvalid = 100,
};

// Access words of CamParmAvailable.
enum { kVICamParmNone = 0, kVICamParmRead = 1, kVICamParmWrite = 2, kVICamParmReadWrite = 3 };

// The type code in both ids is 1, logical. VInput gives them the range 0 to 1 and the texts "On"
// and "Off".
constexpr unsigned long kVICamPanelModeEnable = 0x801C100;
// Differs from the id above only in the low byte, which the type decoding ignores.
constexpr unsigned long kVICamCoolerEnable = 0x801C103;

// Low 16 bits: driver interface; high 16 bits: callback interface.
constexpr unsigned long kVIInterfaceVersion = 0x20008;

// There is no virtual destructor, so an object must not be deleted through this type; VInput
// declares one behind the interface's slots. Adding one here would shift the slots.
class IVInput {
public:
  // Zero is success here, unlike the unsigned short results of SetROI, where 1 means accepted.
  virtual DriverOpenCode Open() = 0;
  virtual void Close() = 0;
  virtual void Activate(unsigned short active) = 0;
  virtual const char* GetName() = 0;
  // The default builds on GetName and answers "Camera" for a driver that has not overridden that.
  virtual const char* GetCameraName() = 0;
  // Nonzero if the frame exists; the default has frame 0 alone.
  virtual unsigned short FrameAvailable(long lFrame) = 0;
  // The size with the region of interest off, whatever its present state. The default finds it by
  // switching the region off, asking GetFrameWidth and switching it back, so the call is not a
  // pure read.
  virtual unsigned short GetMaxFrameWidth(long lFrame) = 0;
  virtual unsigned short GetMaxFrameHeight(long lFrame) = 0;
  // The width as it stands now. A driver with a region of interest must let this follow EnableROI,
  // or the default GetMaxFrameWidth cannot tell the two sizes apart.
  virtual unsigned short GetFrameWidth(long lFrame) = 0;
  virtual unsigned short GetFrameHeight(long lFrame) = 0;
  // In bits per pixel, the same unit as the depth passed to ReadRow.
  virtual unsigned short GetFrameDepth(long lFrame) = 0;
  // The default reports an assertion and returns 1.
  virtual unsigned long GetFrameSeed(long lFrame) = 0;
  // The default sets both outputs to 0.
  virtual void GetFrameTime(long lFrame, unsigned long& date, unsigned long& milliseconds) = 0;
  virtual short GetChannelCount() = 0;
  virtual void SetChannel(short channel) = 0;
  // The default channel number is 1, not 0.
  virtual short GetChannel() = 0;
  virtual unsigned short GetChannelType(short channel) = 0;
  virtual const char* GetChannelName(short channel) = 0;
  // Must accept any value that GetROIState returns, since the maximum-size queries hand that value
  // back to restore the state.
  virtual void EnableROI(unsigned short enable) = 0;
  virtual unsigned short GetROIState() = 0;
  // The host's table has the selector form of each before the rectangle
  // form; MSVC lays out the overloads of a name in reverse order of
  // declaration, so the rectangle form is declared first.
  virtual void SetROI(short x, short y, unsigned short cx, unsigned short cy) = 0;
  // Returns 1 if the selector was accepted and 0 if not; the default accepts 0 alone and passes
  // the rectangle on to the other form.
  virtual unsigned short SetROI(unsigned short selector, short x, short y, unsigned short cx,
                                unsigned short cy) = 0;
  virtual void GetROI(short& x, short& y, unsigned short& cx, unsigned short& cy) = 0;
  // The outputs are meaningful only when the result is 1.
  virtual unsigned short GetROI(unsigned short selector, short& x, short& y, unsigned short& cx,
                                unsigned short& cy) = 0;
  // By default worked out from the id alone, so it answers even for a parameter the driver does
  // not offer.
  virtual unsigned short CamParmType(unsigned long idParm) = 0;
  // Read and write are separate bits, so kVICamParmReadWrite (3) passes a test for either one. The
  // default offers nothing.
  virtual unsigned short CamParmAvailable(unsigned long idParm) = 0;
  // Every numeric parameter travels as a double, which holds each 32-bit integer exactly.
  virtual double CamGetParm(unsigned long idParm) = 0;
  virtual void CamSetParm(unsigned long idParm, double value) = 0;
  // Returns the value to use. The default hands back second, except for the two switches, where it
  // gives 0.0 or 1.0.
  virtual double CamValidateParm(unsigned long idParm, double first, double second) = 0;
  virtual void CamGetParmRange(unsigned long idParm, double& minimum, double& maximum,
                               unsigned short& flags) = 0;
  virtual short CamGetParmValueCount(unsigned long idParm) = 0;
  // size counts the terminator too. The default writes nothing for a size of 0 or a null buffer.
  virtual void CamGetParmText(unsigned long idParm, short value, unsigned short size, char* buffer) = 0;
  // The default returns 0 and leaves the buffer unwritten, so a caller must not read the text
  // after a 0.
  virtual unsigned short CamGetStringParm(unsigned long idParm, char* buffer, long size) = 0;
  virtual unsigned short CamSetStringParm(unsigned long idParm, const char* text) = 0;
  virtual void* CamGetParmPtr(unsigned long idParm) = 0;
  virtual void CamSetParmPtr(unsigned long idParm, void* value) = 0;
  // The defaults of this call and of the three asynchronous ones return 0 and acquire nothing.
  virtual unsigned short Snap(long lFrame) = 0;
  virtual unsigned short AsyncSnapStart(long lFrame) = 0;
  virtual unsigned short AsyncSnapStatus(long lFrame) = 0;
  virtual unsigned short AsyncSnapHalt() = 0;
  // By default setup and start answer 0, while halt and end answer 1, so stopping does not report
  // the same result as a refused start.
  virtual unsigned short SetupSequence(long frames) = 0;
  virtual unsigned short StartSequence() = 0;
  // framesAcquired is an output that the default leaves alone; initialise it before the call.
  virtual unsigned short SequenceStatus(long& framesAcquired) = 0;
  virtual unsigned short HaltSequence() = 0;
  virtual unsigned short EndSequence() = 0;
  // The buffer must hold (count * depth + 7) / 8 bytes: 100 pixels of 8 bits take 100, 100 pixels
  // of 12 bits take 150. The default fills them with zeros.
  virtual void ReadRow(long lFrame, short x, short y, unsigned short count, unsigned short depth,
                       unsigned char* buffer) = 0;
  virtual unsigned short OptionAvailable(unsigned short option) = 0;
  // The arguments are 64 bits wide and can carry a pointer; the result is an unsigned long, 32
  // bits on Windows, and cannot on a 64-bit build.
  virtual unsigned long ExecuteOption(unsigned short option, unsigned long long a, unsigned long long b,
                                      unsigned long long c, unsigned long long d) = 0;
};

// A complete class that a driver derives from, overriding only what it supports. It has no data
// members, so copying it copies no state. The slots come from IVInput: the order of the overrides
// here does not move them, and `override` turns a changed signature into a compile error.
class VInput : public IVInput {
public:
  // Defaulted in the source file and not here, so each has an out-of-line definition that an
  // exported name can refer to.
  VInput();
  VInput(const VInput& other);
  VInput& operator=(const VInput& other);

  DriverOpenCode Open() override;
  void Close() override;
  void Activate(unsigned short active) override;
  const char* GetName() override;
  // Overriding GetName is normally enough, since the default passes a driver's own name through.
  const char* GetCameraName() override;
  unsigned short FrameAvailable(long lFrame) override;
  unsigned short GetMaxFrameWidth(long lFrame) override;
  unsigned short GetMaxFrameHeight(long lFrame) override;
  unsigned short GetFrameWidth(long lFrame) override;
  unsigned short GetFrameHeight(long lFrame) override;
  unsigned short GetFrameDepth(long lFrame) override;
  unsigned long GetFrameSeed(long lFrame) override;
  void GetFrameTime(long lFrame, unsigned long& date, unsigned long& milliseconds) override;
  short GetChannelCount() override;
  void SetChannel(short channel) override;
  short GetChannel() override;
  unsigned short GetChannelType(short channel) override;
  const char* GetChannelName(short channel) override;
  void EnableROI(unsigned short enable) override;
  unsigned short GetROIState() override;
  // Overriding this form also serves selector 0 of the other one. The override hides the selector
  // form from name lookup on the derived class, but calls through IVInput still reach it.
  void SetROI(short x, short y, unsigned short cx, unsigned short cy) override;
  unsigned short SetROI(unsigned short selector, short x, short y, unsigned short cx, unsigned short cy) override;
  void GetROI(short& x, short& y, unsigned short& cx, unsigned short& cy) override;
  unsigned short GetROI(unsigned short selector, short& x, short& y, unsigned short& cx,
                        unsigned short& cy) override;
  unsigned short CamParmType(unsigned long idParm) override;
  unsigned short CamParmAvailable(unsigned long idParm) override;
  double CamGetParm(unsigned long idParm) override;
  void CamSetParm(unsigned long idParm, double value) override;
  double CamValidateParm(unsigned long idParm, double first, double second) override;
  void CamGetParmRange(unsigned long idParm, double& minimum, double& maximum, unsigned short& flags) override;
  short CamGetParmValueCount(unsigned long idParm) override;
  void CamGetParmText(unsigned long idParm, short value, unsigned short size, char* buffer) override;
  unsigned short CamGetStringParm(unsigned long idParm, char* buffer, long size) override;
  unsigned short CamSetStringParm(unsigned long idParm, const char* text) override;
  void* CamGetParmPtr(unsigned long idParm) override;
  void CamSetParmPtr(unsigned long idParm, void* value) override;
  unsigned short Snap(long lFrame) override;
  unsigned short AsyncSnapStart(long lFrame) override;
  unsigned short AsyncSnapStatus(long lFrame) override;
  unsigned short AsyncSnapHalt() override;
  unsigned short SetupSequence(long frames) override;
  unsigned short StartSequence() override;
  unsigned short SequenceStatus(long& framesAcquired) override;
  unsigned short HaltSequence() override;
  unsigned short EndSequence() override;
  void ReadRow(long lFrame, short x, short y, unsigned short count, unsigned short depth,
               unsigned char* buffer) override;
  unsigned short OptionAvailable(unsigned short option) override;
  unsigned long ExecuteOption(unsigned short option, unsigned long long a, unsigned long long b,
                              unsigned long long c, unsigned long long d) override;
  // Lets a driver be deleted through a VInput pointer. As a new virtual function it follows the
  // slots taken from IVInput.
  virtual ~VInput();

  // Class-wide services.
  static unsigned long GetVersion();
  // Returns 1 if the versions match. Otherwise it shows the user a message box and returns 0, so
  // it needs a working callback object.
  static unsigned short CheckVersions(unsigned long version, const char* driverName);
  static void SetDriverApplicationCallback(IVICallback* callback);
  static void CurrentDateTime(unsigned long& date, unsigned long& milliseconds);
  // The plain form: all channels, and 0 for the extra argument. Returns 0 for success and 1 for a
  // pair of depths without a converter.
  static unsigned short TranslateData(unsigned short sourceDepth, unsigned short destinationDepth,
                                      unsigned char* source, unsigned char* destination, unsigned short count);
  // extra is read as a signed value and matters only from 32 to 8 or 16 bits. The channel has no
  // effect when both depths are equal.
  static unsigned short TranslateDataEx(unsigned short sourceDepth, unsigned short destinationDepth,
                                        unsigned char* source, unsigned char* destination, unsigned short count,
                                        unsigned short extra, MChannel channel);
  // Needs no object; the default CamParmType forwards to it.
  static unsigned short GetParmTypeFromId(unsigned long idParm);

  // Host services. Every call reaches the current callback object; results
  // the host gives as bool come back as 0 or 1.
  static unsigned short Callback_VIGetActiveDevice();
  static void* Callback_VIGetDeviceImage(unsigned short device, long frame);
  static unsigned short Callback_DestroyImage(void* image);
  static void* Callback_ReadImageEx(const char* file, long plane);
  static unsigned short Callback_ValidImage(void* image);
  static short Callback_GetType(void* image);
  static short Callback_GetWidth(void* image);
  static short Callback_GetHeight(void* image);
  static short Callback_GetDepth(void* image);
  static unsigned short Callback_ReadRow(void* image, short x, short y, unsigned short count, short depth,
                                         unsigned char* buffer);
  static unsigned short Callback_WriteRow(void* image, short x, short y, unsigned short count, short depth,
                                          unsigned char* buffer);
  static short Callback_GetImageChannel(void* image);
  static unsigned short Callback_GetMinScaleRgb(void* image, short channel);
  static unsigned short Callback_GetMaxScaleRgb(void* image, short channel);
  static unsigned short Callback_GetPlaneCoords(void* image, long plane, ImageCoordType type, double* x,
                                                double* y);
  // VICallback fills a character buffer of a given size; here the unit arrives as a string.
  static unsigned short Callback_GetSpatialCalibration(void* image, long plane, double* x, double* y,
                                                       std::string& unit);
  static unsigned short Callback_SetPlaneAbsoluteZ(void* image, long plane, double z, bool flag);
  static unsigned short Callback_SetAutoScale(void* image, unsigned short on);
  static unsigned short Callback_SetImageChannel(void* image, short channel);
  static unsigned short Callback_SetImageName(void* image, const char* name, unsigned short flag);
  static unsigned short Callback_SetPlaneCoords(void* image, long plane, ImageCoordType type, double x, double y);
  static unsigned short Callback_SetSendCloseMsg(void* image, unsigned short on);
  static unsigned short Callback_SetTimestamp(void* image, short plane, unsigned long date,
                                              unsigned long milliseconds);
  static unsigned short Callback_SetSpatialCalibration(void* image, long plane, double x, double y,
                                                       const char* unit);
  static unsigned short Callback_ForcePaint(void* image);
  static short Callback_InvalidateData(void* image);
  static unsigned short Callback_SetClosable(void* image, unsigned short on);
  static unsigned short Callback_UpdateImageRect(void* image, short left, short top, short right, short bottom);
  static unsigned short Callback_ColorModelRgbFromValue(short a, short b, short c, short d, short* r, short* g,
                                                        short* bl);
  static unsigned short Callback_ColorModelValueFromRgb(short a, short b, short c, short d, short* r, short* g,
                                                        short* bl);
  static unsigned short Callback_GetGlobalPlaneAbsoluteZ(double& z);
  static unsigned short Callback_GetGlobalPlaneCoords(ImageCoordType type, double* x, double* y,
                                                      unsigned short* flag);
  // The string is the whole result, so a failed read cannot be told from an empty text.
  static std::string Callback_GetGlobalStringVar(short index);
  // text is not const, so a string literal cannot be passed directly.
  static void Callback_SetGlobalStringVar(short index, char* text);
  // CheckVersions reports a mismatch through this. VICallback's own version waits for the user and
  // returns the button pressed.
  static int Callback_MessageBox(const char* text, const char* caption, unsigned long flags);
  static void Callback_ProgressBegin(unsigned short flag, const char* text, long low, long high, short step);
  static unsigned short Callback_ProgressContinue(long position);
  static void Callback_ProgressEnd();
  static void Callback_ShowHelpTopic(const char* helpFile, unsigned long topic);
  static unsigned short Callback_StatusWindowOpen(unsigned short flag, char* title, char* text);
  static void Callback_StatusWindowClose();
  static unsigned short Callback_StatusWindowSetText(const char* title, const char* text);
  static unsigned long long Callback_AppNotify(tagECallbackAppNotify code, unsigned long long arg);
  static unsigned long long Callback_AppRequestAction(ECallbackAppRequestAction code, unsigned long long arg);
  static unsigned short Callback_GetFilePreference(short which, ECallbackFileFormat format, unsigned long& value);
  static unsigned short Callback_GetImageInfo(const char* file, unsigned short& a, unsigned short& b,
                                              unsigned short& c, long& d, std::string& info, unsigned short flag);
  static unsigned short Callback_SaveToDisk(const char* file, unsigned long flags);
  static unsigned short Callback_SetFilePreference(short which, unsigned long value, ECallbackFileFormat format);
  static unsigned short Callback_LoadImage(void* image, const char* file, long plane);
  static void Callback_DevSequenceInitialize();
  static void Callback_DevSequenceFirstStep();
  static void Callback_DevSequenceNextStep();
  static void Callback_DevSequenceLastStep();
  static unsigned short Callback_Daq2KLockDevice();
  static unsigned short Callback_Daq2KIsDeviceLocked();
  static unsigned short Callback_Daq2KGetCounterValue(unsigned long& value);
  static unsigned short Callback_Daq2kKUnlockDevice();
  static void Callback_DebugWrite(const char* source, const char* text);
  // Used by VIAssertFailed. VICallback's version ends the text with a line break, which DebugWrite
  // does not.
  static void Callback_DebugWriteLine(const char* source, const char* text);

  // Settings of a driver module. Without a name the module's file name
  // (no folder, no extension) names the settings.
  static double Callback_PersistReadDouble(HINSTANCE module, const char* section, const char* key,
                                           double defaultValue);
  // The number of arguments alone tells the named form from the short one, here and in the pairs
  // below.
  static double Callback_PersistReadDouble(HINSTANCE module, const char* name, const char* section,
                                           const char* key, double defaultValue);
  // Returns the value without saying whether the read succeeded. Where a default has to survive a
  // failed read, use PersistReadLongOrKeep.
  static long Callback_PersistReadLong(HINSTANCE module, const char* section, const char* key, long defaultValue);
  static long Callback_PersistReadLong(HINSTANCE module, const char* name, const char* section, const char* key,
                                       long defaultValue);
  // Unlike the numeric reads, this one returns a success flag; cbBuffer is the size of buffer.
  static bool Callback_PersistReadString(HINSTANCE module, const char* section, const char* key,
                                         const char* defaultValue, char* buffer, unsigned long cbBuffer);
  static bool Callback_PersistReadString(HINSTANCE module, const char* name, const char* section,
                                         const char* key, const char* defaultValue, char* buffer,
                                         unsigned long cbBuffer);
  // The writes return whether they succeeded; with VICallback's own answers they fail.
  static bool Callback_PersistWriteDouble(HINSTANCE module, const char* section, const char* key, double value);
  static bool Callback_PersistWriteDouble(HINSTANCE module, const char* name, const char* section,
                                          const char* key, double value);
  static bool Callback_PersistWriteLong(HINSTANCE module, const char* section, const char* key, long value);
  static bool Callback_PersistWriteLong(HINSTANCE module, const char* name, const char* section, const char* key,
                                        long value);
  static bool Callback_PersistWriteString(HINSTANCE module, const char* section, const char* key,
                                          const char* value);
  // Four of the five arguments are texts, so the compiler cannot notice two in the wrong order;
  // leaving one out selects the short form, which takes the first text as the section.
  static bool Callback_PersistWriteString(HINSTANCE module, const char* name, const char* section,
                                          const char* key, const char* value);
};

} // namespace Camera
} // namespace Quilab
