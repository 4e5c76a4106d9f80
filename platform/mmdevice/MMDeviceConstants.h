// Codes, limits and enumerations of µManager's device interface, as far as
// this kit's device adapter meets them.
#pragma once

#define DEVICE_OK 0
#define DEVICE_ERR 1
#define DEVICE_INVALID_PROPERTY 2
#define DEVICE_INVALID_PROPERTY_VALUE 3
#define DEVICE_DUPLICATE_PROPERTY 4
#define DEVICE_INVALID_PROPERTY_TYPE 5
#define DEVICE_UNSUPPORTED_COMMAND 11
#define DEVICE_NONEXISTENT_CHANNEL 23
#define DEVICE_INVALID_PROPERTY_LIMTS 24
#define DEVICE_PROPERTY_NOT_SEQUENCEABLE 38

#define DEVICE_INTERFACE_VERSION 69
#define MODULE_INTERFACE_VERSION 10

namespace MM {

inline constexpr unsigned MaxStrLength = 1024;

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

enum PropertyType { Undef, String, Float, Integer };

enum ActionType { NoAction, BeforeGet, AfterSet, IsSequenceable, AfterLoadSequence, StartSequence, StopSequence };

enum DeviceDetectionStatus { Unimplemented = -2, Misconfigured = -1, CanNotCommunicate = 0, CanCommunicate = 1 };

}  // namespace MM
