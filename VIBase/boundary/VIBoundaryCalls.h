// Every call across the driver boundary that carries plain C types only, one
// line each: result, unique id, member, const-ness, parameters, arguments.
// The driver interface and the host's callback interface are called by slot
// from the other C++ ABI; the statics of VInput are exported under their
// MSVC-decorated names. Faces, invokers and exported members are expanded
// from these lists for either layout; the interfaces are abstract, so a list
// that misses a member does not compile. What is not plain C (the three
// statics with std::string, installing the host's callback) is written out
// by hand.
#pragma once

#include "VInput.h"

#define KITVI_NOTHING
// Puts the object pointer in front of a member's parameters, turning a member call into a plain
// function that C linkage can carry. It is written directly before a list's parenthesised params,
// which then serve as the macro's own argument list: (long lFrame) becomes (void* self, long
// lFrame). For an empty () the __VA_OPT__ part vanishes and (void* self) is left; a fixed comma
// there would be a syntax error. __VA_OPT__ is standard from C++20, and MSVC accepts it only with
// its conforming preprocessor.
#define KITVI_SELF_PARAMS(...) (void* self __VA_OPT__(, ) __VA_ARGS__)
// The call-side partner of KITVI_SELF_PARAMS: it takes a list's args column and supplies its own
// leading comma, so it goes straight after a first argument with no comma between them. f(self
// KITVI_MORE_ARGS (x, y)) becomes f(self, x, y), while f(self KITVI_MORE_ARGS ()) becomes f(self).
// Writing a comma by hand as well would give two of them for a member with arguments, and a
// dangling one for a member without.
#define KITVI_MORE_ARGS(...) __VA_OPT__(, ) __VA_ARGS__
// Gives a parameter list back in its parentheses without adding anything: (long lFrame) stays
// (long lFrame), and () stays (). Because it is used in the same position as KITVI_SELF_PARAMS,
// before a params column, an expansion can take either macro and so produce a signature with or
// without the object pointer, from the same list line.
#define KITVI_PARAMS(...) (__VA_ARGS__)

// The forwarders of the side that builds a file, and of the other side.
#ifdef _MSC_VER
#define KITVI_THIS(name) kitvi_msvc_##name
// Names a function that the other compiler builds, here the MinGW one when MSVC is compiling:
// KITVI_OTHER(in_Open) is kitvi_mingw_in_Open. The argument is joined by ##, so it is not
// macro-expanded first; inside a list macro the id has to be pasted on already, as in in_##id. The
// static_ and default_ families are declared with the MinGW prefix alone, so in an MSVC build it
// is this macro, not KITVI_THIS, that forms their names.
#define KITVI_OTHER(name) kitvi_mingw_##name
#else
// Any compiler that does not define _MSC_VER takes this branch and counts as the MinGW side. The
// test is on the compiler's own macro, so a source compiled by both needs no setting of its own to
// choose a side. KITVI_THIS(cb_GetWidth) is kitvi_mingw_cb_GetWidth here and
// kitvi_msvc_cb_GetWidth in the branch above, which lets one piece of source define the forwarders
// of whichever side is building it.
#define KITVI_THIS(name) kitvi_mingw_##name
// Mirrors the MSVC branch with the prefixes exchanged, so KITVI_OTHER(in_Close) is
// kitvi_msvc_in_Close in this build. The two macros have to stay opposites in both branches. If
// both gave the same prefix, a face meant to forward across the boundary would name a function of
// its own side, which would read the foreign object's slots in the wrong layout.
#define KITVI_OTHER(name) kitvi_msvc_##name
#endif

namespace Quilab {
namespace Camera {

#define KITVI_INPUT_CALLS(X)                                                                                         \
    X(DriverOpenCode, Open, Open, KITVI_NOTHING, (), ())                                                             \
    X(void, Close, Close, KITVI_NOTHING, (), ())                                                                     \
    X(void, Activate, Activate, KITVI_NOTHING, (unsigned short active), (active))                                    \
    X(const char*, GetName, GetName, KITVI_NOTHING, (), ())                                                          \
    X(const char*, GetCameraName, GetCameraName, KITVI_NOTHING, (), ())                                              \
    X(unsigned short, FrameAvailable, FrameAvailable, KITVI_NOTHING, (long lFrame), (lFrame))                        \
    X(unsigned short, GetMaxFrameWidth, GetMaxFrameWidth, KITVI_NOTHING, (long lFrame), (lFrame))                    \
    X(unsigned short, GetMaxFrameHeight, GetMaxFrameHeight, KITVI_NOTHING, (long lFrame), (lFrame))                  \
    X(unsigned short, GetFrameWidth, GetFrameWidth, KITVI_NOTHING, (long lFrame), (lFrame))                          \
    X(unsigned short, GetFrameHeight, GetFrameHeight, KITVI_NOTHING, (long lFrame), (lFrame))                        \
    X(unsigned short, GetFrameDepth, GetFrameDepth, KITVI_NOTHING, (long lFrame), (lFrame))                          \
    X(unsigned long, GetFrameSeed, GetFrameSeed, KITVI_NOTHING, (long lFrame), (lFrame))                             \
    X(void, GetFrameTime, GetFrameTime, KITVI_NOTHING, (long lFrame, unsigned long& date, unsigned long& milliseconds), (lFrame, date, milliseconds)) \
    X(short, GetChannelCount, GetChannelCount, KITVI_NOTHING, (), ())                                                \
    X(void, SetChannel, SetChannel, KITVI_NOTHING, (short channel), (channel))                                       \
    X(short, GetChannel, GetChannel, KITVI_NOTHING, (), ())                                                          \
    X(unsigned short, GetChannelType, GetChannelType, KITVI_NOTHING, (short channel), (channel))                     \
    X(const char*, GetChannelName, GetChannelName, KITVI_NOTHING, (short channel), (channel))                        \
    X(void, EnableROI, EnableROI, KITVI_NOTHING, (unsigned short enable), (enable))                                  \
    X(unsigned short, GetROIState, GetROIState, KITVI_NOTHING, (), ())                                               \
    X(unsigned short, SetROI, SetROI, KITVI_NOTHING, (unsigned short selector, short x, short y, unsigned short cx, unsigned short cy), (selector, x, y, cx, cy)) \
    X(void, SetROI2, SetROI, KITVI_NOTHING, (short x, short y, unsigned short cx, unsigned short cy), (x, y, cx, cy)) \
    X(unsigned short, GetROI, GetROI, KITVI_NOTHING, (unsigned short selector, short& x, short& y, unsigned short& cx, unsigned short& cy), (selector, x, y, cx, cy)) \
    X(void, GetROI2, GetROI, KITVI_NOTHING, (short& x, short& y, unsigned short& cx, unsigned short& cy), (x, y, cx, cy)) \
    X(unsigned short, CamParmType, CamParmType, KITVI_NOTHING, (unsigned long idParm), (idParm))                     \
    X(unsigned short, CamParmAvailable, CamParmAvailable, KITVI_NOTHING, (unsigned long idParm), (idParm))           \
    X(double, CamGetParm, CamGetParm, KITVI_NOTHING, (unsigned long idParm), (idParm))                               \
    X(void, CamSetParm, CamSetParm, KITVI_NOTHING, (unsigned long idParm, double value), (idParm, value))            \
    X(double, CamValidateParm, CamValidateParm, KITVI_NOTHING, (unsigned long idParm, double first, double second), (idParm, first, second)) \
    X(void, CamGetParmRange, CamGetParmRange, KITVI_NOTHING, (unsigned long idParm, double& minimum, double& maximum, unsigned short& flags), (idParm, minimum, maximum, flags)) \
    X(short, CamGetParmValueCount, CamGetParmValueCount, KITVI_NOTHING, (unsigned long idParm), (idParm))            \
    X(void, CamGetParmText, CamGetParmText, KITVI_NOTHING, (unsigned long idParm, short value, unsigned short size, char* buffer), (idParm, value, size, buffer)) \
    X(unsigned short, CamGetStringParm, CamGetStringParm, KITVI_NOTHING, (unsigned long idParm, char* buffer, long size), (idParm, buffer, size)) \
    X(unsigned short, CamSetStringParm, CamSetStringParm, KITVI_NOTHING, (unsigned long idParm, const char* text), (idParm, text)) \
    X(void*, CamGetParmPtr, CamGetParmPtr, KITVI_NOTHING, (unsigned long idParm), (idParm))                          \
    X(void, CamSetParmPtr, CamSetParmPtr, KITVI_NOTHING, (unsigned long idParm, void* value), (idParm, value))       \
    X(unsigned short, Snap, Snap, KITVI_NOTHING, (long lFrame), (lFrame))                                            \
    X(unsigned short, AsyncSnapStart, AsyncSnapStart, KITVI_NOTHING, (long lFrame), (lFrame))                        \
    X(unsigned short, AsyncSnapStatus, AsyncSnapStatus, KITVI_NOTHING, (long lFrame), (lFrame))                      \
    X(unsigned short, AsyncSnapHalt, AsyncSnapHalt, KITVI_NOTHING, (), ())                                           \
    X(unsigned short, SetupSequence, SetupSequence, KITVI_NOTHING, (long frames), (frames))                          \
    X(unsigned short, StartSequence, StartSequence, KITVI_NOTHING, (), ())                                           \
    X(unsigned short, SequenceStatus, SequenceStatus, KITVI_NOTHING, (long& framesAcquired), (framesAcquired))       \
    X(unsigned short, HaltSequence, HaltSequence, KITVI_NOTHING, (), ())                                             \
    X(unsigned short, EndSequence, EndSequence, KITVI_NOTHING, (), ())                                               \
    X(void, ReadRow, ReadRow, KITVI_NOTHING, (long lFrame, short x, short y, unsigned short count, unsigned short depth, unsigned char* buffer), (lFrame, x, y, count, depth, buffer)) \
    X(unsigned short, OptionAvailable, OptionAvailable, KITVI_NOTHING, (unsigned short option), (option))            \
    X(unsigned long, ExecuteOption, ExecuteOption, KITVI_NOTHING, (unsigned short option, unsigned long long a, unsigned long long b, unsigned long long c, unsigned long long d), (option, a, b, c, d))

// The host's callback interface, where each id equals its member name since no member is
// overloaded. ReadRow is also a driver member with other parameters; the cb_ and in_ prefixes keep
// kitvi_msvc_cb_ReadRow and kitvi_msvc_in_ReadRow apart. Images travel as bare void* values, which
// neither side's forwarders need to understand. Text comes back through a caller's buffer and its
// size, as with unit and cbUnit, so no string object crosses. Enumeration arguments such as
// ImageCoordType are passed by value and therefore need the same size in both compilers.
#define KITVI_CALLBACK_CALLS(X)                                                                                      \
    X(unsigned short, VIGetActiveDevice, VIGetActiveDevice, KITVI_NOTHING, (), ())                                   \
    X(void*, VIGetDeviceImage, VIGetDeviceImage, KITVI_NOTHING, (unsigned short device, long frame), (device, frame)) \
    X(bool, DestroyImage, DestroyImage, KITVI_NOTHING, (void* image), (image))                                       \
    X(void*, ReadImageEx, ReadImageEx, KITVI_NOTHING, (const char* file, long plane), (file, plane))                 \
    X(bool, ValidImage, ValidImage, KITVI_NOTHING, (void* image), (image))                                           \
    X(short, GetType, GetType, KITVI_NOTHING, (void* image), (image))                                                \
    X(short, GetWidth, GetWidth, KITVI_NOTHING, (void* image), (image))                                              \
    X(short, GetHeight, GetHeight, KITVI_NOTHING, (void* image), (image))                                            \
    X(short, GetDepth, GetDepth, KITVI_NOTHING, (void* image), (image))                                              \
    X(bool, ReadRow, ReadRow, KITVI_NOTHING, (void* image, short x, short y, unsigned short count, short depth, unsigned char* buffer), (image, x, y, count, depth, buffer)) \
    X(bool, WriteRow, WriteRow, KITVI_NOTHING, (void* image, short x, short y, unsigned short count, short depth, unsigned char* buffer), (image, x, y, count, depth, buffer)) \
    X(short, GetImageChannel, GetImageChannel, KITVI_NOTHING, (void* image), (image))                                \
    X(unsigned short, GetMinScaleRgb, GetMinScaleRgb, KITVI_NOTHING, (void* image, short channel), (image, channel)) \
    X(unsigned short, GetMaxScaleRgb, GetMaxScaleRgb, KITVI_NOTHING, (void* image, short channel), (image, channel)) \
    X(bool, GetPlaneCoords, GetPlaneCoords, KITVI_NOTHING, (void* image, long plane, ImageCoordType type, double* x, double* y), (image, plane, type, x, y)) \
    X(bool, GetSpatialCalibration, GetSpatialCalibration, KITVI_NOTHING, (void* image, long plane, double* x, double* y, char* unit, unsigned short cbUnit), (image, plane, x, y, unit, cbUnit)) \
    X(bool, SetPlaneAbsoluteZ, SetPlaneAbsoluteZ, KITVI_NOTHING, (void* image, long plane, double z, bool flag), (image, plane, z, flag)) \
    X(bool, SetAutoScale, SetAutoScale, KITVI_NOTHING, (void* image, bool on), (image, on))                          \
    X(bool, SetImageChannel, SetImageChannel, KITVI_NOTHING, (void* image, short channel), (image, channel))         \
    X(bool, SetImageName, SetImageName, KITVI_NOTHING, (void* image, const char* name, bool flag), (image, name, flag)) \
    X(bool, SetPlaneCoords, SetPlaneCoords, KITVI_NOTHING, (void* image, long plane, ImageCoordType type, double x, double y), (image, plane, type, x, y)) \
    X(bool, SetSendCloseMsg, SetSendCloseMsg, KITVI_NOTHING, (void* image, bool on), (image, on))                    \
    X(bool, SetTimestamp, SetTimestamp, KITVI_NOTHING, (void* image, short plane, unsigned long date, unsigned long milliseconds), (image, plane, date, milliseconds)) \
    X(bool, SetSpatialCalibration, SetSpatialCalibration, KITVI_NOTHING, (void* image, long plane, double x, double y, const char* unit), (image, plane, x, y, unit)) \
    X(bool, ForcePaint, ForcePaint, KITVI_NOTHING, (void* image), (image))                                           \
    X(short, InvalidateData, InvalidateData, KITVI_NOTHING, (void* image), (image))                                  \
    X(bool, SetClosable, SetClosable, KITVI_NOTHING, (void* image, bool on), (image, on))                            \
    X(bool, UpdateImageRect, UpdateImageRect, KITVI_NOTHING, (void* image, short left, short top, short right, short bottom), (image, left, top, right, bottom)) \
    X(bool, ColorModelRgbFromValue, ColorModelRgbFromValue, KITVI_NOTHING, (short a, short b, short c, short d, short* r, short* g, short* bl), (a, b, c, d, r, g, bl)) \
    X(bool, ColorModelValueFromRgb, ColorModelValueFromRgb, KITVI_NOTHING, (short a, short b, short c, short d, short* r, short* g, short* bl), (a, b, c, d, r, g, bl)) \
    X(bool, GetGlobalPlaneAbsoluteZ, GetGlobalPlaneAbsoluteZ, KITVI_NOTHING, (double& z), (z))                       \
    X(bool, GetGlobalPlaneCoords, GetGlobalPlaneCoords, KITVI_NOTHING, (ImageCoordType type, double* x, double* y, bool* flag), (type, x, y, flag)) \
    X(bool, GetGlobalStringVar, GetGlobalStringVar, KITVI_NOTHING, (short index, char* text, unsigned short cbText), (index, text, cbText)) \
    X(void, SetGlobalStringVar, SetGlobalStringVar, KITVI_NOTHING, (short index, char* text), (index, text))         \
    X(int, AppMessageBox, AppMessageBox, KITVI_NOTHING, (const char* text, const char* caption, unsigned long flags), (text, caption, flags)) \
    X(void, ProgressBegin, ProgressBegin, KITVI_NOTHING, (bool flag, const char* text, long low, long high, short step), (flag, text, low, high, step)) \
    X(bool, ProgressContinue, ProgressContinue, KITVI_NOTHING, (long position), (position))                          \
    X(void, ProgressEnd, ProgressEnd, KITVI_NOTHING, (), ())                                                         \
    X(void, ShowHelpTopic, ShowHelpTopic, KITVI_NOTHING, (const char* helpFile, unsigned long topic), (helpFile, topic)) \
    X(bool, StatusWindowOpen, StatusWindowOpen, KITVI_NOTHING, (bool flag, char* title, char* text), (flag, title, text)) \
    X(void, StatusWindowClose, StatusWindowClose, KITVI_NOTHING, (), ())                                             \
    X(bool, StatusWindowSetText, StatusWindowSetText, KITVI_NOTHING, (const char* title, const char* text), (title, text)) \
    X(unsigned long long, AppNotify, AppNotify, KITVI_NOTHING, (tagECallbackAppNotify code, unsigned long long arg), (code, arg)) \
    X(unsigned long long, AppRequestAction, AppRequestAction, KITVI_NOTHING, (ECallbackAppRequestAction code, unsigned long long arg), (code, arg)) \
    X(bool, GetFilePreference, GetFilePreference, KITVI_NOTHING, (short which, ECallbackFileFormat format, unsigned long& value), (which, format, value)) \
    X(bool, GetImageInfo, GetImageInfo, KITVI_NOTHING, (const char* file, unsigned short& a, unsigned short& b, unsigned short& c, long& d, char* info, unsigned short cbInfo, bool flag), (file, a, b, c, d, info, cbInfo, flag)) \
    X(bool, SaveToDisk, SaveToDisk, KITVI_NOTHING, (const char* file, unsigned long flags), (file, flags))           \
    X(bool, SetFilePreference, SetFilePreference, KITVI_NOTHING, (short which, unsigned long value, ECallbackFileFormat format), (which, value, format)) \
    X(bool, LoadImageFile, LoadImageFile, KITVI_NOTHING, (void* image, const char* file, long plane), (image, file, plane)) \
    X(void, DevSequenceInitialize, DevSequenceInitialize, KITVI_NOTHING, (), ())                                     \
    X(void, DevSequenceFirstStep, DevSequenceFirstStep, KITVI_NOTHING, (), ())                                       \
    X(void, DevSequenceNextStep, DevSequenceNextStep, KITVI_NOTHING, (), ())                                         \
    X(void, DevSequenceLastStep, DevSequenceLastStep, KITVI_NOTHING, (), ())                                         \
    X(bool, Daq2KLockDevice, Daq2KLockDevice, KITVI_NOTHING, (), ())                                                 \
    X(bool, Daq2KIsDeviceLocked, Daq2KIsDeviceLocked, KITVI_NOTHING, (), ())                                         \
    X(bool, Daq2KGetCounterValue, Daq2KGetCounterValue, KITVI_NOTHING, (unsigned long& value), (value))              \
    X(bool, Daq2kKUnlockDevice, Daq2kKUnlockDevice, KITVI_NOTHING, (), ())                                           \
    X(void, DebugWrite, DebugWrite, KITVI_NOTHING, (const char* source, const char* text), (source, text))           \
    X(void, DebugWriteLine, DebugWriteLine, KITVI_NOTHING, (const char* source, const char* text), (source, text))   \
    X(bool, PersistReadDouble, PersistReadDouble, KITVI_NOTHING, (const char* modulePath, const char* name, const char* section, const char* key, double defaultValue, double* value), (modulePath, name, section, key, defaultValue, value)) \
    X(bool, PersistReadLong, PersistReadLong, KITVI_NOTHING, (const char* modulePath, const char* name, const char* section, const char* key, long defaultValue, long* value), (modulePath, name, section, key, defaultValue, value)) \
    X(bool, PersistReadString, PersistReadString, KITVI_NOTHING, (const char* modulePath, const char* name, const char* section, const char* key, const char* defaultValue, char* buffer, unsigned long cbBuffer), (modulePath, name, section, key, defaultValue, buffer, cbBuffer)) \
    X(bool, PersistWriteDouble, PersistWriteDouble, KITVI_NOTHING, (const char* modulePath, const char* name, const char* section, const char* key, double value), (modulePath, name, section, key, value)) \
    X(bool, PersistWriteLong, PersistWriteLong, KITVI_NOTHING, (const char* modulePath, const char* name, const char* section, const char* key, long value), (modulePath, name, section, key, value)) \
    X(bool, PersistWriteString, PersistWriteString, KITVI_NOTHING, (const char* modulePath, const char* name, const char* section, const char* key, const char* value), (modulePath, name, section, key, value))

// The statics of VInput take no object, so their params are used without KITVI_SELF_PARAMS. An id
// ending in 2 marks the second overload of a Persist function, the one with a name parameter after
// the module: Callback_PersistReadLong2 still calls Callback_PersistReadLong, with five arguments
// instead of four. Many of the Callback_ lines resemble KITVI_CALLBACK_CALLS but are not
// interchangeable with it: DestroyImage returns bool there and unsigned short here. Statics are
// not virtual, so a forgotten one is not caught by the abstract-class check.
#define KITVI_STATIC_CALLS(X)                                                                                        \
    X(unsigned long, GetVersion, GetVersion, KITVI_NOTHING, (), ())                                                  \
    X(unsigned short, CheckVersions, CheckVersions, KITVI_NOTHING, (unsigned long version, const char* driverName), (version, driverName)) \
    X(void, CurrentDateTime, CurrentDateTime, KITVI_NOTHING, (unsigned long& date, unsigned long& milliseconds), (date, milliseconds)) \
    X(unsigned short, TranslateData, TranslateData, KITVI_NOTHING, (unsigned short sourceDepth, unsigned short destinationDepth, unsigned char* source, unsigned char* destination, unsigned short count), (sourceDepth, destinationDepth, source, destination, count)) \
    X(unsigned short, TranslateDataEx, TranslateDataEx, KITVI_NOTHING, (unsigned short sourceDepth, unsigned short destinationDepth, unsigned char* source, unsigned char* destination, unsigned short count, unsigned short extra, MChannel channel), (sourceDepth, destinationDepth, source, destination, count, extra, channel)) \
    X(unsigned short, GetParmTypeFromId, GetParmTypeFromId, KITVI_NOTHING, (unsigned long idParm), (idParm))         \
    X(unsigned short, Callback_VIGetActiveDevice, Callback_VIGetActiveDevice, KITVI_NOTHING, (), ())                 \
    X(void*, Callback_VIGetDeviceImage, Callback_VIGetDeviceImage, KITVI_NOTHING, (unsigned short device, long frame), (device, frame)) \
    X(unsigned short, Callback_DestroyImage, Callback_DestroyImage, KITVI_NOTHING, (void* image), (image))           \
    X(void*, Callback_ReadImageEx, Callback_ReadImageEx, KITVI_NOTHING, (const char* file, long plane), (file, plane)) \
    X(unsigned short, Callback_ValidImage, Callback_ValidImage, KITVI_NOTHING, (void* image), (image))               \
    X(short, Callback_GetType, Callback_GetType, KITVI_NOTHING, (void* image), (image))                              \
    X(short, Callback_GetWidth, Callback_GetWidth, KITVI_NOTHING, (void* image), (image))                            \
    X(short, Callback_GetHeight, Callback_GetHeight, KITVI_NOTHING, (void* image), (image))                          \
    X(short, Callback_GetDepth, Callback_GetDepth, KITVI_NOTHING, (void* image), (image))                            \
    X(unsigned short, Callback_ReadRow, Callback_ReadRow, KITVI_NOTHING, (void* image, short x, short y, unsigned short count, short depth, unsigned char* buffer), (image, x, y, count, depth, buffer)) \
    X(unsigned short, Callback_WriteRow, Callback_WriteRow, KITVI_NOTHING, (void* image, short x, short y, unsigned short count, short depth, unsigned char* buffer), (image, x, y, count, depth, buffer)) \
    X(short, Callback_GetImageChannel, Callback_GetImageChannel, KITVI_NOTHING, (void* image), (image))              \
    X(unsigned short, Callback_GetMinScaleRgb, Callback_GetMinScaleRgb, KITVI_NOTHING, (void* image, short channel), (image, channel)) \
    X(unsigned short, Callback_GetMaxScaleRgb, Callback_GetMaxScaleRgb, KITVI_NOTHING, (void* image, short channel), (image, channel)) \
    X(unsigned short, Callback_GetPlaneCoords, Callback_GetPlaneCoords, KITVI_NOTHING, (void* image, long plane, ImageCoordType type, double* x, double* y), (image, plane, type, x, y)) \
    X(unsigned short, Callback_SetPlaneAbsoluteZ, Callback_SetPlaneAbsoluteZ, KITVI_NOTHING, (void* image, long plane, double z, bool flag), (image, plane, z, flag)) \
    X(unsigned short, Callback_SetAutoScale, Callback_SetAutoScale, KITVI_NOTHING, (void* image, unsigned short on), (image, on)) \
    X(unsigned short, Callback_SetImageChannel, Callback_SetImageChannel, KITVI_NOTHING, (void* image, short channel), (image, channel)) \
    X(unsigned short, Callback_SetImageName, Callback_SetImageName, KITVI_NOTHING, (void* image, const char* name, unsigned short flag), (image, name, flag)) \
    X(unsigned short, Callback_SetPlaneCoords, Callback_SetPlaneCoords, KITVI_NOTHING, (void* image, long plane, ImageCoordType type, double x, double y), (image, plane, type, x, y)) \
    X(unsigned short, Callback_SetSendCloseMsg, Callback_SetSendCloseMsg, KITVI_NOTHING, (void* image, unsigned short on), (image, on)) \
    X(unsigned short, Callback_SetTimestamp, Callback_SetTimestamp, KITVI_NOTHING, (void* image, short plane, unsigned long date, unsigned long milliseconds), (image, plane, date, milliseconds)) \
    X(unsigned short, Callback_SetSpatialCalibration, Callback_SetSpatialCalibration, KITVI_NOTHING, (void* image, long plane, double x, double y, const char* unit), (image, plane, x, y, unit)) \
    X(unsigned short, Callback_ForcePaint, Callback_ForcePaint, KITVI_NOTHING, (void* image), (image))               \
    X(short, Callback_InvalidateData, Callback_InvalidateData, KITVI_NOTHING, (void* image), (image))                \
    X(unsigned short, Callback_SetClosable, Callback_SetClosable, KITVI_NOTHING, (void* image, unsigned short on), (image, on)) \
    X(unsigned short, Callback_UpdateImageRect, Callback_UpdateImageRect, KITVI_NOTHING, (void* image, short left, short top, short right, short bottom), (image, left, top, right, bottom)) \
    X(unsigned short, Callback_ColorModelRgbFromValue, Callback_ColorModelRgbFromValue, KITVI_NOTHING, (short a, short b, short c, short d, short* r, short* g, short* bl), (a, b, c, d, r, g, bl)) \
    X(unsigned short, Callback_ColorModelValueFromRgb, Callback_ColorModelValueFromRgb, KITVI_NOTHING, (short a, short b, short c, short d, short* r, short* g, short* bl), (a, b, c, d, r, g, bl)) \
    X(unsigned short, Callback_GetGlobalPlaneAbsoluteZ, Callback_GetGlobalPlaneAbsoluteZ, KITVI_NOTHING, (double& z), (z)) \
    X(unsigned short, Callback_GetGlobalPlaneCoords, Callback_GetGlobalPlaneCoords, KITVI_NOTHING, (ImageCoordType type, double* x, double* y, unsigned short* flag), (type, x, y, flag)) \
    X(void, Callback_SetGlobalStringVar, Callback_SetGlobalStringVar, KITVI_NOTHING, (short index, char* text), (index, text)) \
    X(int, Callback_MessageBox, Callback_MessageBox, KITVI_NOTHING, (const char* text, const char* caption, unsigned long flags), (text, caption, flags)) \
    X(void, Callback_ProgressBegin, Callback_ProgressBegin, KITVI_NOTHING, (unsigned short flag, const char* text, long low, long high, short step), (flag, text, low, high, step)) \
    X(unsigned short, Callback_ProgressContinue, Callback_ProgressContinue, KITVI_NOTHING, (long position), (position)) \
    X(void, Callback_ProgressEnd, Callback_ProgressEnd, KITVI_NOTHING, (), ())                                       \
    X(void, Callback_ShowHelpTopic, Callback_ShowHelpTopic, KITVI_NOTHING, (const char* helpFile, unsigned long topic), (helpFile, topic)) \
    X(unsigned short, Callback_StatusWindowOpen, Callback_StatusWindowOpen, KITVI_NOTHING, (unsigned short flag, char* title, char* text), (flag, title, text)) \
    X(void, Callback_StatusWindowClose, Callback_StatusWindowClose, KITVI_NOTHING, (), ())                           \
    X(unsigned short, Callback_StatusWindowSetText, Callback_StatusWindowSetText, KITVI_NOTHING, (const char* title, const char* text), (title, text)) \
    X(unsigned long long, Callback_AppNotify, Callback_AppNotify, KITVI_NOTHING, (tagECallbackAppNotify code, unsigned long long arg), (code, arg)) \
    X(unsigned long long, Callback_AppRequestAction, Callback_AppRequestAction, KITVI_NOTHING, (ECallbackAppRequestAction code, unsigned long long arg), (code, arg)) \
    X(unsigned short, Callback_GetFilePreference, Callback_GetFilePreference, KITVI_NOTHING, (short which, ECallbackFileFormat format, unsigned long& value), (which, format, value)) \
    X(unsigned short, Callback_SaveToDisk, Callback_SaveToDisk, KITVI_NOTHING, (const char* file, unsigned long flags), (file, flags)) \
    X(unsigned short, Callback_SetFilePreference, Callback_SetFilePreference, KITVI_NOTHING, (short which, unsigned long value, ECallbackFileFormat format), (which, value, format)) \
    X(unsigned short, Callback_LoadImage, Callback_LoadImage, KITVI_NOTHING, (void* image, const char* file, long plane), (image, file, plane)) \
    X(void, Callback_DevSequenceInitialize, Callback_DevSequenceInitialize, KITVI_NOTHING, (), ())                   \
    X(void, Callback_DevSequenceFirstStep, Callback_DevSequenceFirstStep, KITVI_NOTHING, (), ())                     \
    X(void, Callback_DevSequenceNextStep, Callback_DevSequenceNextStep, KITVI_NOTHING, (), ())                       \
    X(void, Callback_DevSequenceLastStep, Callback_DevSequenceLastStep, KITVI_NOTHING, (), ())                       \
    X(unsigned short, Callback_Daq2KLockDevice, Callback_Daq2KLockDevice, KITVI_NOTHING, (), ())                     \
    X(unsigned short, Callback_Daq2KIsDeviceLocked, Callback_Daq2KIsDeviceLocked, KITVI_NOTHING, (), ())             \
    X(unsigned short, Callback_Daq2KGetCounterValue, Callback_Daq2KGetCounterValue, KITVI_NOTHING, (unsigned long& value), (value)) \
    X(unsigned short, Callback_Daq2kKUnlockDevice, Callback_Daq2kKUnlockDevice, KITVI_NOTHING, (), ())               \
    X(void, Callback_DebugWrite, Callback_DebugWrite, KITVI_NOTHING, (const char* source, const char* text), (source, text)) \
    X(void, Callback_DebugWriteLine, Callback_DebugWriteLine, KITVI_NOTHING, (const char* source, const char* text), (source, text)) \
    X(double, Callback_PersistReadDouble, Callback_PersistReadDouble, KITVI_NOTHING, (HINSTANCE module, const char* section, const char* key, double defaultValue), (module, section, key, defaultValue)) \
    X(double, Callback_PersistReadDouble2, Callback_PersistReadDouble, KITVI_NOTHING, (HINSTANCE module, const char* name, const char* section, const char* key, double defaultValue), (module, name, section, key, defaultValue)) \
    X(long, Callback_PersistReadLong, Callback_PersistReadLong, KITVI_NOTHING, (HINSTANCE module, const char* section, const char* key, long defaultValue), (module, section, key, defaultValue)) \
    X(long, Callback_PersistReadLong2, Callback_PersistReadLong, KITVI_NOTHING, (HINSTANCE module, const char* name, const char* section, const char* key, long defaultValue), (module, name, section, key, defaultValue)) \
    X(bool, Callback_PersistReadString, Callback_PersistReadString, KITVI_NOTHING, (HINSTANCE module, const char* section, const char* key, const char* defaultValue, char* buffer, unsigned long cbBuffer), (module, section, key, defaultValue, buffer, cbBuffer)) \
    X(bool, Callback_PersistReadString2, Callback_PersistReadString, KITVI_NOTHING, (HINSTANCE module, const char* name, const char* section, const char* key, const char* defaultValue, char* buffer, unsigned long cbBuffer), (module, name, section, key, defaultValue, buffer, cbBuffer)) \
    X(bool, Callback_PersistWriteDouble, Callback_PersistWriteDouble, KITVI_NOTHING, (HINSTANCE module, const char* section, const char* key, double value), (module, section, key, value)) \
    X(bool, Callback_PersistWriteDouble2, Callback_PersistWriteDouble, KITVI_NOTHING, (HINSTANCE module, const char* name, const char* section, const char* key, double value), (module, name, section, key, value)) \
    X(bool, Callback_PersistWriteLong, Callback_PersistWriteLong, KITVI_NOTHING, (HINSTANCE module, const char* section, const char* key, long value), (module, section, key, value)) \
    X(bool, Callback_PersistWriteLong2, Callback_PersistWriteLong, KITVI_NOTHING, (HINSTANCE module, const char* name, const char* section, const char* key, long value), (module, name, section, key, value)) \
    X(bool, Callback_PersistWriteString, Callback_PersistWriteString, KITVI_NOTHING, (HINSTANCE module, const char* section, const char* key, const char* value), (module, section, key, value)) \
    X(bool, Callback_PersistWriteString2, Callback_PersistWriteString, KITVI_NOTHING, (HINSTANCE module, const char* name, const char* section, const char* key, const char* value), (module, name, section, key, value))


// kitvi_<side>_in_<id> calls a driver object, kitvi_<side>_cb_<id> a host
// callback object, each in the layout of <side>; kitvi_mingw_default_<id>
// runs VInput's own default on an MSVC object; kitvi_mingw_static_<id> is
// a static of VInput.
#define KITVI_DECLARE(ret, id, name, cv, params, args)                 \
    extern "C" ret kitvi_msvc_in_##id KITVI_SELF_PARAMS params;          \
    extern "C" ret kitvi_mingw_in_##id KITVI_SELF_PARAMS params;         \
    extern "C" ret kitvi_mingw_default_##id KITVI_SELF_PARAMS params;
// Three prototypes come out of each line, and both sides see all of them whichever side defines
// them. For GetFrameSeed they are kitvi_msvc_in_GetFrameSeed, kitvi_mingw_in_GetFrameSeed and
// kitvi_mingw_default_GetFrameSeed, each as unsigned long (void* self, long lFrame). The first two
// differ only in the layout they assume for self, and void* hides that from the compiler, so the
// caller has to match the prefix to the side that made the object. The default_ form exists for
// MinGW alone and takes an MSVC object. KITVI_DECLARE is undefined after each use because a macro
// may not be redefined with a different body.
KITVI_INPUT_CALLS(KITVI_DECLARE)
#undef KITVI_DECLARE
#define KITVI_DECLARE(ret, id, name, cv, params, args)                 \
    extern "C" ret kitvi_msvc_cb_##id KITVI_SELF_PARAMS params;          \
    extern "C" ret kitvi_mingw_cb_##id KITVI_SELF_PARAMS params;
KITVI_CALLBACK_CALLS(KITVI_DECLARE)
#undef KITVI_DECLARE
#define KITVI_DECLARE(ret, id, name, cv, params, args) extern "C" ret kitvi_mingw_static_##id params;
KITVI_STATIC_CALLS(KITVI_DECLARE)
#undef KITVI_DECLARE

extern "C" {
// A callback face of this side's layout over a host callback of the other.
void* kitvi_msvc_new_callback_face(void* callback);
// Lets MinGW code call an MSVC host callback as if it were an object of its own ABI. The argument
// is the foreign callback, and the result is a different object that only MinGW code may call by
// slot. A GetWidth call on the face has to reach the callback through kitvi_msvc_cb_GetWidth, with
// the callback, not the face, as self. As both pointers are void*, mixing them up compiles without
// a warning. The face is given back through kitvi_mingw_delete_callback_face.
void* kitvi_mingw_new_callback_face(void* callback);
// Takes back a face made by kitvi_msvc_new_callback_face and no other. The void* says nothing
// about the side, so a MinGW face passed here would be accepted by the compiler and then destroyed
// under the wrong object layout. The deletion is a function of its own because the two compilers
// arrange virtual destructors differently and may use different heaps: the side that created an
// object has to be the one that ends it.
void kitvi_msvc_delete_callback_face(void* face);
// The counterpart for faces from kitvi_mingw_new_callback_face. The argument is the face, not the
// host callback beneath it, which is an MSVC object and cannot be deleted by MinGW code. No call
// may be made through the face afterwards, so whatever still holds it as the current callback has
// to be given another one first.
void kitvi_mingw_delete_callback_face(void* face);

// Installs an MSVC host callback as the framework's current one (null: the
// built-in one).
void kitvi_mingw_SetDriverApplicationCallback(void* callback);
// The std::string statics, their text handed over as a block of the MinGW
// side's heap (null when there is none), given back by kitvi_mingw_free.
char* kitvi_mingw_GetGlobalStringVar(short index);
// Stands in for a static that returns its unit in a std::string, a class whose layout differs
// between the MinGW and MSVC standard libraries and so cannot cross. The numbers are written
// through x and y as usual, while unit receives the address of a new block instead of filling a
// buffer, which is why there is no size parameter like the cbUnit of the callback member. The
// caller has to test the pointer before building a string from it, since constructing std::string
// from null is undefined, and then release the block.
unsigned short kitvi_mingw_GetSpatialCalibration(void* image, long plane, double* x, double* y, char** unit);
// Follows the same pattern for the image information: four numbers through pointers, and the text
// as a block whose address is stored in info. It differs from the GetImageInfo line of
// KITVI_CALLBACK_CALLS, which takes references, a caller's buffer with cbInfo, and a bool flag.
// Here the flag is an unsigned short and no length is passed, so the text is not cut to a caller's
// size. The block belongs to the caller from then on, also when only the numbers are of interest.
unsigned short kitvi_mingw_GetImageInfo(const char* file, unsigned short* a, unsigned short* b, unsigned short* c,
                                        long* d, char** info, unsigned short flag);
// Releases the text blocks of the three functions above: the result of GetGlobalStringVar, the
// unit of GetSpatialCalibration and the info of GetImageInfo. MSVC code cannot use its own free or
// delete for them, because the two sides may run on different C runtimes with separate heaps, and
// freeing a block on the wrong one corrupts memory. Copy the text first, then call this once for
// each block; the pointer is dead afterwards.
void kitvi_mingw_free(char* text);

// A driver face of the MSVC layout over a MinGW driver object; deleting the
// face through the interface deletes the object too, unless `owned` is 0.
void* kitvi_msvc_new_input_face(void* driver);
// Leads from a face back to the MinGW driver object it was made over by kitvi_msvc_new_input_face.
// The two pointers are not interchangeable: MSVC code calls the face by slot, whereas the
// kitvi_mingw_in_ functions need the driver itself as self. Ask before the face is deleted, since
// the link is held by the face and goes with it. The result is a borrowed pointer, and asking for
// it does not change who deletes the driver.
void* kitvi_msvc_face_driver(void* face);
// The owned argument settles what happens to the driver underneath. With 1, the face and its MinGW
// driver both go, and any pointer obtained earlier from kitvi_msvc_face_driver is dead as well.
// With 0, only the face goes and the driver lives on, so its pointer has to be known elsewhere or
// nobody can delete it later. The driver cannot be deleted directly from MSVC code; its destructor
// and its memory belong to the MinGW side, which is what kitvi_mingw_delete_input is for.
void kitvi_msvc_delete_input_face(void* face, int owned);
// Deletes a MinGW driver object through its virtual destructor.
void kitvi_mingw_delete_input(void* driver);
// A face the host deleted itself is no longer one to destroy.
void kitvi_mingw_face_gone(void* face);

// A driver that exports its own class to the host: a new driver object of
// that class, as its exported constructors make one (MinGW side), and the
// class's face over a driver object that CreateDriver made (MSVC side).
void* kitvi_mingw_new_driver(void);
// Differs from kitvi_msvc_new_input_face in the type of the face: this one is of the driver's own
// exported class, not just of the general driver interface, so a host that knows the class can use
// it as such. The argument is an existing MinGW driver object; nothing is constructed on that
// side, unlike kitvi_mingw_new_driver, which makes the object itself. Both prototypes are visible
// to every driver that includes this header, but only one that calls them needs a definition, as
// an unused prototype asks nothing of the linker.
void* kitvi_msvc_new_driver_face(void* driver);
}

} // namespace Camera
} // namespace Quilab
