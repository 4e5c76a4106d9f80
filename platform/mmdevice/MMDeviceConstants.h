// Codes, limits and enumerations of µManager's device interface 69.
#pragma once

// Supplies the result codes that device and property calls return and the enum values they
// exchange. DEVICE_OK is zero and the failures run from 1 to 41 without a gap or repeat, so
// callers compare with DEVICE_OK and pass other codes up unchanged.
#define DEVICE_OK 0
#define DEVICE_ERR 1
#define DEVICE_INVALID_PROPERTY 2
#define DEVICE_INVALID_PROPERTY_VALUE 3
#define DEVICE_DUPLICATE_PROPERTY 4
#define DEVICE_INVALID_PROPERTY_TYPE 5
#define DEVICE_NATIVE_MODULE_FAILED 6
#define DEVICE_UNSUPPORTED_DATA_FORMAT 7
#define DEVICE_INTERNAL_INCONSISTENCY 8
#define DEVICE_NOT_SUPPORTED 9
#define DEVICE_UNKNOWN_LABEL 10
#define DEVICE_UNSUPPORTED_COMMAND 11
#define DEVICE_UNKNOWN_POSITION 12
#define DEVICE_NO_CALLBACK_REGISTERED 13
#define DEVICE_SERIAL_COMMAND_FAILED 14
#define DEVICE_SERIAL_BUFFER_OVERRUN 15
#define DEVICE_SERIAL_INVALID_RESPONSE 16
#define DEVICE_SERIAL_TIMEOUT 17
#define DEVICE_SELF_REFERENCE 18
#define DEVICE_NO_PROPERTY_DATA 19
#define DEVICE_DUPLICATE_LABEL 20
#define DEVICE_INVALID_INPUT_PARAM 21
#define DEVICE_BUFFER_OVERFLOW 22
#define DEVICE_NONEXISTENT_CHANNEL 23
#define DEVICE_INVALID_PROPERTY_LIMTS 24
#define DEVICE_SNAP_IMAGE_FAILED 25
#define DEVICE_IMAGE_PARAMS_FAILED 26
#define DEVICE_CORE_FOCUS_STAGE_UNDEF 27
#define DEVICE_CORE_EXPOSURE_FAILED 28
#define DEVICE_CORE_CONFIG_FAILED 29
#define DEVICE_CAMERA_BUSY_ACQUIRING 30
#define DEVICE_INCOMPATIBLE_IMAGE 31
#define DEVICE_CAN_NOT_SET_PROPERTY 32
#define DEVICE_CORE_CHANNEL_PRESETS_FAILED 33
#define DEVICE_LOCALLY_DEFINED_ERROR 34
#define DEVICE_NOT_CONNECTED 35
#define DEVICE_COMM_HUB_MISSING 36
#define DEVICE_DUPLICATE_LIBRARY 37
#define DEVICE_PROPERTY_NOT_SEQUENCEABLE 38
#define DEVICE_SEQUENCE_TOO_LARGE 39
#define DEVICE_OUT_OF_MEMORY 40
#define DEVICE_NOT_YET_IMPLEMENTED 41

// GetDeviceInterfaceVersion and GetModuleVersion return these two numbers to whoever loads the
// library.
#define DEVICE_INTERFACE_VERSION 69
#define MODULE_INTERFACE_VERSION 10

namespace MM {

// Leaves out the terminating null: a buffer for the longest string needs MaxStrLength + 1, or
// 1025, bytes.
inline constexpr unsigned MaxStrLength = 1024;

// GetDeviceType hands these out as plain int, and the values follow from position: CameraDevice is
// 2, GalvoDevice 16. An entry inserted in the middle would renumber those after it.
enum DeviceType {
    UnknownType = 0,
    AnyType,
    CameraDevice,
    ShutterDevice,
    StateDevice,
    StageDevice,
    XYStageDevice,
    SerialDevice,
    GenericDevice,
    AutoFocusDevice,
    CoreDevice,
    ImageProcessorDevice,
    SignalIODevice,
    MagnifierDevice,
    SLMDevice,
    HubDevice,
    GalvoDevice,
};

// Property reads Integer text with strtol and other numeric text with strtod; only String takes
// any text.
enum PropertyType { Undef, String, Float, Integer };

// Property itself sends only BeforeGet, from Update, and AfterSet, from Apply.
enum ActionType { NoAction, BeforeGet, AfterSet, IsSequenceable, AfterLoadSequence, StartSequence, StopSequence };

enum PortType { InvalidPort, SerialPort, USBPort, HIDPort };

// Two states are negative, so test against CanCommunicate, not for nonzero.
enum DeviceDetectionStatus { Unimplemented = -2, Misconfigured = -1, CanNotCommunicate = 0, CanCommunicate = 1 };

}  // namespace MM
