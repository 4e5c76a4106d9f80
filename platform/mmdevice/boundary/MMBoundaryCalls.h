// Every call between the core and a device that crosses the boundary with
// plain C types only, one line each: result, unique id, member, const-ness,
// parameters, arguments. The faces and the invokers are expanded from these
// lists for either layout; what is not plain C is written out by hand in
// CoreFace.cpp. A face that misses a member of the interface does not compile
// (the interfaces are abstract), so the lists cannot fall behind MMDevice.h.
#pragma once

#include "MMDevice.h"

// (void* self, <params>) and (<self>, <args>) for the C forwarders.
#define KITMM_SELF_PARAMS(...) (void* self __VA_OPT__(, ) __VA_ARGS__)
// Each list line carries its arguments as one parenthesised group, so writing this name in front
// of that group turns the group into the macro's own call. The result splices the arguments after
// the object pointer: `device_ KITMM_MORE_ARGS (name, value)` becomes `device_, name, value`, and
// `device_ KITMM_MORE_ARGS ()` becomes plain `device_`. The comma has to sit inside __VA_OPT__, or
// a call without arguments would end in a stray comma and not compile. __VA_OPT__ is C++20, and
// MSVC accepts it only with its conforming preprocessor (/Zc:preprocessor). KITMM_SELF_PARAMS does
// the same for parameter lists.
#define KITMM_MORE_ARGS(...) __VA_OPT__(, ) __VA_ARGS__
#define KITMM_NOTHING

// One line here yields three things: the declaration below, the forwarder in DeviceInvoke.cpp and
// the override in DeviceFace.cpp. HasProperty becomes `kitmm_device_HasProperty(void* self, const
// char* name)`, which calls `HasProperty(name)` on the device. DeviceFace also turns the id into a
// string and looks it up in CalledUnlocked, so a new or renamed id runs under the device lock
// unless it is added there. Text buffers cross as bare pointers: the device writes straight into
// the caller's memory and no length goes with them. SetCallback is left out because its core
// pointer must first be wrapped in a face.
#define KITMM_DEVICE_CALLS(X)                                                                                     \
    X(unsigned, GetNumberOfProperties, GetNumberOfProperties, const, (), ())                                       \
    X(int, GetProperty, GetProperty, const, (const char* name, char* value), (name, value))                        \
    X(int, SetProperty, SetProperty, KITMM_NOTHING, (const char* name, const char* value), (name, value))          \
    X(bool, HasProperty, HasProperty, const, (const char* name), (name))                                           \
    X(bool, GetPropertyName, GetPropertyName, const, (unsigned idx, char* name), (idx, name))                      \
    X(int, GetPropertyReadOnly, GetPropertyReadOnly, const, (const char* name, bool& v), (name, v))                \
    X(int, GetPropertyInitStatus, GetPropertyInitStatus, const, (const char* name, bool& v), (name, v))            \
    X(int, HasPropertyLimits, HasPropertyLimits, const, (const char* name, bool& v), (name, v))                    \
    X(int, GetPropertyLowerLimit, GetPropertyLowerLimit, const, (const char* name, double& v), (name, v))          \
    X(int, GetPropertyUpperLimit, GetPropertyUpperLimit, const, (const char* name, double& v), (name, v))          \
    X(int, GetPropertyType, GetPropertyType, const, (const char* name, MM::PropertyType& v), (name, v))           \
    X(unsigned, GetNumberOfPropertyValues, GetNumberOfPropertyValues, const, (const char* name), (name))           \
    X(bool, GetPropertyValueAt, GetPropertyValueAt, const, (const char* name, unsigned i, char* v), (name, i, v))  \
    X(int, IsPropertySequenceable, IsPropertySequenceable, const, (const char* name, bool& v), (name, v))          \
    X(int, GetPropertySequenceMaxLength, GetPropertySequenceMaxLength, const, (const char* name, long& v),         \
      (name, v))                                                                                                   \
    X(int, StartPropertySequence, StartPropertySequence, KITMM_NOTHING, (const char* name), (name))                \
    X(int, StopPropertySequence, StopPropertySequence, KITMM_NOTHING, (const char* name), (name))                  \
    X(int, ClearPropertySequence, ClearPropertySequence, KITMM_NOTHING, (const char* name), (name))                \
    X(int, AddToPropertySequence, AddToPropertySequence, KITMM_NOTHING, (const char* name, const char* v),         \
      (name, v))                                                                                                   \
    X(int, SendPropertySequence, SendPropertySequence, KITMM_NOTHING, (const char* name), (name))                  \
    X(bool, GetErrorText, GetErrorText, const, (int code, char* text), (code, text))                               \
    X(bool, Busy, Busy, KITMM_NOTHING, (), ())                                                                     \
    X(double, GetDelayMs, GetDelayMs, const, (), ())                                                               \
    X(void, SetDelayMs, SetDelayMs, KITMM_NOTHING, (double delay), (delay))                                        \
    X(bool, UsesDelay, UsesDelay, KITMM_NOTHING, (), ())                                                           \
    X(HDEVMODULE, GetModuleHandle, GetModuleHandle, const, (), ())                                                 \
    X(void, SetModuleHandle, SetModuleHandle, KITMM_NOTHING, (HDEVMODULE module), (module))                        \
    X(void, SetLabel, SetLabel, KITMM_NOTHING, (const char* label), (label))                                       \
    X(void, GetLabel, GetLabel, const, (char* label), (label))                                                     \
    X(void, SetModuleName, SetModuleName, KITMM_NOTHING, (const char* name), (name))                               \
    X(void, GetModuleName, GetModuleName, const, (char* name), (name))                                             \
    X(void, SetDescription, SetDescription, KITMM_NOTHING, (const char* text), (text))                             \
    X(void, GetDescription, GetDescription, const, (char* text), (text))                                           \
    X(int, Initialize, Initialize, KITMM_NOTHING, (), ())                                                          \
    X(int, Shutdown, Shutdown, KITMM_NOTHING, (), ())                                                              \
    X(MM::DeviceType, GetType, GetType, const, (), ())                                                             \
    X(void, GetName, GetName, const, (char* name), (name))                                                         \
    X(int, AcqBefore, AcqBefore, KITMM_NOTHING, (), ())                                                            \
    X(int, AcqAfter, AcqAfter, KITMM_NOTHING, (), ())                                                              \
    X(int, AcqBeforeFrame, AcqBeforeFrame, KITMM_NOTHING, (), ())                                                  \
    X(int, AcqAfterFrame, AcqAfterFrame, KITMM_NOTHING, (), ())                                                    \
    X(int, AcqBeforeStack, AcqBeforeStack, KITMM_NOTHING, (), ())                                                  \
    X(int, AcqAfterStack, AcqAfterStack, KITMM_NOTHING, (), ())                                                    \
    X(bool, SupportsDeviceDetection, SupportsDeviceDetection, KITMM_NOTHING, (), ())                               \
    X(MM::DeviceDetectionStatus, DetectDevice, DetectDevice, KITMM_NOTHING, (), ())                                \
    X(void, SetParentID, SetParentID, KITMM_NOTHING, (const char* id), (id))                                       \
    X(void, GetParentID, GetParentID, const, (char* id), (id))

// Overloads need ids of their own, since C functions cannot be overloaded:
// `GetImageBuffer(channel)` crosses as kitmm_device_GetImageBufferOfChannel and the counted
// StartSequenceAcquisition as kitmm_device_StartSequenceAcquisitionOfCount, while the member
// column keeps the real name. That column must match the interface letter for letter,
// PrepareSequenceAcqusition included, because the face overrides it and the invoker calls it. The
// invoker reaches these members through an unchecked static_cast to MM::Camera, so the object must
// be a camera. Image buffers come back as the device's own pointer, not a copy, and the face has
// let go of the lock by the time the caller reads the pixels.
#define KITMM_CAMERA_CALLS(X)                                                                                     \
    X(int, SnapImage, SnapImage, KITMM_NOTHING, (), ())                                                            \
    X(const unsigned char*, GetImageBuffer, GetImageBuffer, KITMM_NOTHING, (), ())                                 \
    X(const unsigned char*, GetImageBufferOfChannel, GetImageBuffer, KITMM_NOTHING, (unsigned channel), (channel)) \
    X(const unsigned int*, GetImageBufferAsRGB32, GetImageBufferAsRGB32, KITMM_NOTHING, (), ())                   \
    X(unsigned, GetNumberOfComponents, GetNumberOfComponents, const, (), ())                                       \
    X(int, GetComponentName, GetComponentName, KITMM_NOTHING, (unsigned c, char* name), (c, name))                 \
    X(unsigned, GetNumberOfChannels, GetNumberOfChannels, const, (), ())                                           \
    X(int, GetChannelName, GetChannelName, KITMM_NOTHING, (unsigned c, char* name), (c, name))                     \
    X(long, GetImageBufferSize, GetImageBufferSize, const, (), ())                                                 \
    X(unsigned, GetImageWidth, GetImageWidth, const, (), ())                                                       \
    X(unsigned, GetImageHeight, GetImageHeight, const, (), ())                                                     \
    X(unsigned, GetImageBytesPerPixel, GetImageBytesPerPixel, const, (), ())                                       \
    X(unsigned, GetBitDepth, GetBitDepth, const, (), ())                                                           \
    X(double, GetPixelSizeUm, GetPixelSizeUm, const, (), ())                                                       \
    X(int, GetBinning, GetBinning, const, (), ())                                                                  \
    X(int, SetBinning, SetBinning, KITMM_NOTHING, (int bin), (bin))                                                \
    X(void, SetExposure, SetExposure, KITMM_NOTHING, (double ms), (ms))                                            \
    X(double, GetExposure, GetExposure, const, (), ())                                                             \
    X(int, SetROI, SetROI, KITMM_NOTHING, (unsigned x, unsigned y, unsigned w, unsigned h), (x, y, w, h))          \
    X(int, GetROI, GetROI, KITMM_NOTHING, (unsigned& x, unsigned& y, unsigned& w, unsigned& h), (x, y, w, h))      \
    X(int, ClearROI, ClearROI, KITMM_NOTHING, (), ())                                                              \
    X(bool, SupportsMultiROI, SupportsMultiROI, KITMM_NOTHING, (), ())                                             \
    X(bool, IsMultiROISet, IsMultiROISet, KITMM_NOTHING, (), ())                                                   \
    X(int, GetMultiROICount, GetMultiROICount, KITMM_NOTHING, (unsigned& count), (count))                          \
    X(int, SetMultiROI, SetMultiROI, KITMM_NOTHING,                                                                \
      (const unsigned* xs, const unsigned* ys, const unsigned* ws, const unsigned* hs, unsigned n),                \
      (xs, ys, ws, hs, n))                                                                                         \
    X(int, GetMultiROI, GetMultiROI, KITMM_NOTHING,                                                                \
      (unsigned* xs, unsigned* ys, unsigned* ws, unsigned* hs, unsigned* n), (xs, ys, ws, hs, n))                  \
    X(int, StartSequenceAcquisitionOfCount, StartSequenceAcquisition, KITMM_NOTHING,                               \
      (long n, double intervalMs, bool stopOnOverflow), (n, intervalMs, stopOnOverflow))                           \
    X(int, StartSequenceAcquisition, StartSequenceAcquisition, KITMM_NOTHING, (double intervalMs), (intervalMs))   \
    X(int, StopSequenceAcquisition, StopSequenceAcquisition, KITMM_NOTHING, (), ())                                \
    X(int, PrepareSequenceAcqusition, PrepareSequenceAcqusition, KITMM_NOTHING, (), ())                            \
    X(bool, IsCapturing, IsCapturing, KITMM_NOTHING, (), ())                                                       \
    X(void, GetTags, GetTags, KITMM_NOTHING, (char* tags), (tags))                                                 \
    X(void, AddTag, AddTag, KITMM_NOTHING, (const char* key, const char* label, const char* v), (key, label, v))   \
    X(void, RemoveTag, RemoveTag, KITMM_NOTHING, (const char* key), (key))                                         \
    X(int, IsExposureSequenceable, IsExposureSequenceable, const, (bool& v), (v))                                  \
    X(int, GetExposureSequenceMaxLength, GetExposureSequenceMaxLength, const, (long& v), (v))                      \
    X(int, StartExposureSequence, StartExposureSequence, KITMM_NOTHING, (), ())                                    \
    X(int, StopExposureSequence, StopExposureSequence, KITMM_NOTHING, (), ())                                      \
    X(int, ClearExposureSequence, ClearExposureSequence, KITMM_NOTHING, (), ())                                    \
    X(int, AddToExposureSequence, AddToExposureSequence, KITMM_NOTHING, (double ms), (ms))                         \
    X(int, SendExposureSequence, SendExposureSequence, const, (), ())

// KITMM_CALLER(c) is the device pointer the far side knows for the caller:
// a face puts in its peer, an invoker passes on what it received.
#define KITMM_CORE_CALLS(X)                                                                                       \
    X(int, LogMessage, LogMessage, const, (const MM::Device* caller, const char* msg, bool debugOnly),             \
      (KITMM_CALLER(caller), msg, debugOnly))                                                                      \
    X(int, GetDeviceProperty, GetDeviceProperty, KITMM_NOTHING, (const char* dev, const char* prop, char* value),  \
      (dev, prop, value))                                                                                          \
    X(int, SetDeviceProperty, SetDeviceProperty, KITMM_NOTHING,                                                    \
      (const char* dev, const char* prop, const char* value), (dev, prop, value))                                  \
    X(void, GetLoadedDeviceOfType, GetLoadedDeviceOfType, KITMM_NOTHING,                                           \
      (const MM::Device* caller, MM::DeviceType type, char* name, const unsigned it),                              \
      (KITMM_CALLER(caller), type, name, it))                                                                      \
    X(int, SetSerialProperties, SetSerialProperties, KITMM_NOTHING,                                                \
      (const char* port, const char* timeout, const char* baud, const char* delay, const char* handshake,          \
       const char* parity, const char* stopBits),                                                                  \
      (port, timeout, baud, delay, handshake, parity, stopBits))                                                   \
    X(int, SetSerialCommand, SetSerialCommand, KITMM_NOTHING,                                                      \
      (const MM::Device* caller, const char* port, const char* command, const char* term),                        \
      (KITMM_CALLER(caller), port, command, term))                                                                 \
    X(int, GetSerialAnswer, GetSerialAnswer, KITMM_NOTHING,                                                        \
      (const MM::Device* caller, const char* port, unsigned long length, char* answer, const char* term),         \
      (KITMM_CALLER(caller), port, length, answer, term))                                                          \
    X(int, WriteToSerial, WriteToSerial, KITMM_NOTHING,                                                            \
      (const MM::Device* caller, const char* port, const unsigned char* buf, unsigned long length),               \
      (KITMM_CALLER(caller), port, buf, length))                                                                   \
    X(int, ReadFromSerial, ReadFromSerial, KITMM_NOTHING,                                                          \
      (const MM::Device* caller, const char* port, unsigned char* buf, unsigned long length,                      \
       unsigned long& read),                                                                                       \
      (KITMM_CALLER(caller), port, buf, length, read))                                                             \
    X(int, PurgeSerial, PurgeSerial, KITMM_NOTHING, (const MM::Device* caller, const char* port),                  \
      (KITMM_CALLER(caller), port))                                                                                \
    X(MM::PortType, GetSerialPortType, GetSerialPortType, const, (const char* port), (port))                       \
    X(int, OnPropertiesChanged, OnPropertiesChanged, KITMM_NOTHING, (const MM::Device* caller),                    \
      (KITMM_CALLER(caller)))                                                                                      \
    X(int, OnPropertyChanged, OnPropertyChanged, KITMM_NOTHING,                                                    \
      (const MM::Device* caller, const char* name, const char* value), (KITMM_CALLER(caller), name, value))        \
    X(int, OnStagePositionChanged, OnStagePositionChanged, KITMM_NOTHING, (const MM::Device* caller, double pos),  \
      (KITMM_CALLER(caller), pos))                                                                                 \
    X(int, OnXYStagePositionChanged, OnXYStagePositionChanged, KITMM_NOTHING,                                      \
      (const MM::Device* caller, double x, double y), (KITMM_CALLER(caller), x, y))                                \
    X(int, OnExposureChanged, OnExposureChanged, KITMM_NOTHING, (const MM::Device* caller, double ms),             \
      (KITMM_CALLER(caller), ms))                                                                                  \
    X(int, OnSLMExposureChanged, OnSLMExposureChanged, KITMM_NOTHING, (const MM::Device* caller, double ms),       \
      (KITMM_CALLER(caller), ms))                                                                                  \
    X(int, OnMagnifierChanged, OnMagnifierChanged, KITMM_NOTHING, (const MM::Device* caller),                      \
      (KITMM_CALLER(caller)))                                                                                      \
    X(unsigned long, GetClockTicksUs, GetClockTicksUs, KITMM_NOTHING, (const MM::Device* caller),                  \
      (KITMM_CALLER(caller)))                                                                                      \
    X(int, AcqFinished, AcqFinished, KITMM_NOTHING, (const MM::Device* caller, int status),                        \
      (KITMM_CALLER(caller), status))                                                                              \
    X(int, PrepareForAcq, PrepareForAcq, KITMM_NOTHING, (const MM::Device* caller), (KITMM_CALLER(caller)))        \
    X(int, InsertImageWithComponents, InsertImage, KITMM_NOTHING,                                                  \
      (const MM::Device* caller, const unsigned char* buf, unsigned w, unsigned h, unsigned depth,                 \
       unsigned components, const char* tags, const bool doProcess),                                               \
      (KITMM_CALLER(caller), buf, w, h, depth, components, tags, doProcess))                                       \
    X(int, InsertImage, InsertImage, KITMM_NOTHING,                                                                \
      (const MM::Device* caller, const unsigned char* buf, unsigned w, unsigned h, unsigned depth,                 \
       const char* tags, const bool doProcess),                                                                    \
      (KITMM_CALLER(caller), buf, w, h, depth, tags, doProcess))                                                   \
    X(void, ClearImageBuffer, ClearImageBuffer, KITMM_NOTHING, (const MM::Device* caller), (KITMM_CALLER(caller))) \
    X(bool, InitializeImageBuffer, InitializeImageBuffer, KITMM_NOTHING,                                           \
      (unsigned channels, unsigned slices, unsigned w, unsigned h, unsigned depth), (channels, slices, w, h, depth)) \
    X(const char*, GetImage, GetImage, KITMM_NOTHING, (), ())                                                      \
    X(int, GetImageDimensions, GetImageDimensions, KITMM_NOTHING, (int& w, int& h, int& d), (w, h, d))             \
    X(int, GetFocusPosition, GetFocusPosition, KITMM_NOTHING, (double& pos), (pos))                                \
    X(int, SetFocusPosition, SetFocusPosition, KITMM_NOTHING, (double pos), (pos))                                 \
    X(int, MoveFocus, MoveFocus, KITMM_NOTHING, (double v), (v))                                                   \
    X(int, SetXYPosition, SetXYPosition, KITMM_NOTHING, (double x, double y), (x, y))                              \
    X(int, GetXYPosition, GetXYPosition, KITMM_NOTHING, (double& x, double& y), (x, y))                            \
    X(int, MoveXYStage, MoveXYStage, KITMM_NOTHING, (double vx, double vy), (vx, vy))                              \
    X(int, SetExposure, SetExposure, KITMM_NOTHING, (double ms), (ms))                                             \
    X(int, GetExposure, GetExposure, KITMM_NOTHING, (double& ms), (ms))                                            \
    X(int, SetConfig, SetConfig, KITMM_NOTHING, (const char* group, const char* name), (group, name))              \
    X(int, GetCurrentConfig, GetCurrentConfig, KITMM_NOTHING, (const char* group, int len, char* name),            \
      (group, len, name))                                                                                          \
    X(int, GetChannelConfig, GetChannelConfig, KITMM_NOTHING, (char* name, const unsigned it), (name, it))         \
    X(void, NextPostedError, NextPostedError, KITMM_NOTHING, (int& code, char* msg, int maxlen, int& length),      \
      (code, msg, maxlen, length))                                                                                 \
    X(void, PostError, PostError, KITMM_NOTHING, (const int code, const char* msg), (code, msg))                   \
    X(void, ClearPostedErrors, ClearPostedErrors, KITMM_NOTHING, (), ())

// The C forwarders each side offers the other: kitmm_device_<id> and
// kitmm_core_<id> call the object in the layout of the side that defines
// them.
#define KITMM_DECLARE_DEVICE_CALL(ret, id, name, cv, params, args) \
    extern "C" ret kitmm_device_##id KITMM_SELF_PARAMS params;
// `extern "C"` keeps the symbol free of C++ name mangling, which differs between compilers, so
// either side can link to it. PurgeSerial becomes `extern "C" int kitmm_core_PurgeSerial(void*
// self, const MM::Device* caller, const char* port);`. The semicolon belongs in the macro because
// the list puts nothing between its entries. The const-ness is dropped, as a free function cannot
// be const, so even LogMessage takes a plain `void* self`. The argument column is not used here,
// which lets a file include this header without defining KITMM_CALLER; a file that expands the
// arguments of KITMM_CORE_CALLS must define it first.
#define KITMM_DECLARE_CORE_CALL(ret, id, name, cv, params, args) \
    extern "C" ret kitmm_core_##id KITMM_SELF_PARAMS params;

// The device and camera lists share the prefix kitmm_device_, so an id must be unique across both
// of them, and must not be SetCallback, which is declared by hand below. The core list has its own
// prefix: SetExposure stands in the camera list and in the core list, and gives
// kitmm_device_SetExposure and kitmm_core_SetExposure without a clash. A file that includes this
// header sees all the declarations but defines at most one side's: DeviceInvoke.cpp the device
// calls, CoreInvoke.cpp the core calls. Since declaration and definition grow from the same line,
// a changed signature reaches both, and both sides must then be rebuilt together.
KITMM_DEVICE_CALLS(KITMM_DECLARE_DEVICE_CALL)
KITMM_CAMERA_CALLS(KITMM_DECLARE_DEVICE_CALL)
KITMM_CORE_CALLS(KITMM_DECLARE_CORE_CALL)

extern "C" {
// Gives the device a face of `core` in the device's own layout; `peer` is
// the device as the core knows it. Returns the new face; `oldFace`, the one
// an earlier call returned, is released.
void* kitmm_device_SetCallback(void* self, void* core, const void* peer, void* oldFace);
// Deletes through MM::Core*, the type kitmm_new_core_face cast to before it returned the void*, so
// pass that very pointer. The delete runs in the code that did the `new`, which keeps heap and
// destructor on one side. The core behind the face is not touched; the face merely holds a pointer
// to it, so the core must live as long as the device may call it. Release a face only once the
// device has stopped using it: kitmm_device_SetCallback sets the new face before it drops the old
// one, and ~DeviceFace gives the device back first.
void kitmm_release_core_face(void* face);
// MMTime is a C++ class, and compilers may differ in how they return one by value, so this call
// stays out of the list and hands over two longs instead. The invoker copies `sec_` and `uSec_`,
// and CoreFace builds a new MMTime of its own layout from them: a core time with `sec_` 12 and
// `uSec_` 500 arrives as `MM::MMTime(12, 500)`. Both pointers are written without a check, so
// neither may be null. Another call that passes a class by value would need the same treatment.
void kitmm_core_GetCurrentMMTime(void* self, long* sec, long* uSec);

// A face in this side's layout over a device of the other side; `release`
// gets the device back when the face is deleted. `lock`/`unlock` (may be
// null) are held around the calls the real core makes under its device lock.
void* kitmm_new_device_face(void* device, void (*release)(void* device), void (*lock)(void* ctx),
                            void (*unlock)(void* ctx), void* lockContext);
// Takes the pointer from kitmm_new_device_face, which is an MM::Device* kept as void*. A caller
// that holds the face as MM::Camera* should convert it to MM::Device* first, because a void*
// carries no type from which to adjust the address. The delete runs ~DeviceFace: `release`, if
// given, gets the original device pointer, and then the last core face is dropped, so the device
// can still reach its core while it is being torn down. With a null `release` the device stays
// with the caller. The destructor does not take the device lock. Null does nothing, which suits
// the null that kitmm_new_device_face returns for a null device.
void kitmm_delete_device_face(void* face);
}
