// Camera parameter ids of the host's driver interface that the framework's
// parameter classes answer. Bits 8 to 13 of an id carry its type.
#pragma once

#include <cstdint>

#include "VInput.h"

namespace Quilab {
namespace Camera {

// Ranged values.
constexpr unsigned long kVICamExposureTimeInMSec = 0x846c400;
constexpr unsigned long kVICamBlackLevel = 0x801c402;
constexpr unsigned long kVICamGain = 0x85ac400;
constexpr unsigned long kVICamIntensifierGain = 0x85ac404;
constexpr unsigned long kVICamMultiplicationGain = 0x85ac406;
constexpr unsigned long kVICamHBin = 0x80ac700;
constexpr unsigned long kVICamVBin = 0x80ac701;
constexpr unsigned long kVICamBinning = 0x80ac702;
constexpr unsigned long kVICamClearCount = 0x819c700;
constexpr unsigned long kVICamWavelengthIndex = 0x86ec700;
constexpr unsigned long kVICamSequenceNumFramesToSkip = 0x896c703;

// Item lists.
constexpr unsigned long kVICamTransferSpeed = 0x801c205;
constexpr unsigned long kVICamLightMode = 0x801c209;
constexpr unsigned long kVICamGainEnum = 0x85ac201;
constexpr unsigned long kVICamClearMode = 0x819c201;
constexpr unsigned long kVICamSequenceCameraStateEnum = 0x896c201;
constexpr unsigned long kVICamCameraStateEnum = 0x801c204;
constexpr unsigned long kVICamBitDepthEnum = 0x801c201;
constexpr unsigned long kVICamBncOutput = 0x8bec200;
constexpr unsigned long kVICamShutterEnable = 0x8a0c200;
constexpr unsigned long kVICamShtrOpenMode = 0x896c202;
constexpr unsigned long kVICamAcquireByTriggerMode = 0x8aac205;
constexpr unsigned long kVICamLiveByTriggerMode = 0x864c202;
constexpr unsigned long kVICamVerticalShiftSpeedEnum = 0x801c20c;
constexpr unsigned long kVICamVerticalClockVoltageEnum = 0x801c20d;
constexpr unsigned long kVICamPreAmplifierGainEnum = 0x85ac203;
constexpr unsigned long kVICamBaselineOffsetEnum = 0x801c211;
constexpr unsigned long kVICamImageResolutionEnum = 0x801c212;

// Read-only values.
constexpr unsigned long kVICamAsyncType = 0x8014800;
constexpr unsigned long kVICamChannelUsage = 0x8144800;
constexpr unsigned long kVICamMosaicChipType = 0x8014806;
constexpr unsigned long kVICamDefaultBaselineOffsetEnum = 0x8284705;
constexpr unsigned long kVICamImageResolutionFactor = 0x8014408;
constexpr unsigned long kVICamReadoutTimeInMSec = 0x8014402;
constexpr unsigned long kVICamTemperature = 0x8b44401;
constexpr unsigned long kVICamDefaultGain = 0x8284400;
constexpr unsigned long kVICamDefaultBlackLevel = 0x8284403;
constexpr unsigned long kVICamDefaultIntensifierGain = 0x8284402;

// Switches (panel mode and cooler come with VInput.h).
constexpr unsigned long kVICamMultiplicationGainEnable = 0x85ac105;
constexpr unsigned long kVICamBlackoutModeEnable = 0x801c10e;
constexpr unsigned long kVICamBaselineClampEnable = 0x801c110;

constexpr unsigned long kVICamBitDepth = 0x8014807;
constexpr unsigned long kVICamCameraInfo = 0x83c0000;
constexpr unsigned long kVICamAcquireByTrigger = 0x8aac104;

// Grouped values.
constexpr unsigned long kVICamColorScalingEnable = 0x8244101;
constexpr unsigned long kVICamColorScalingLow1 = 0x824c800;
constexpr unsigned long kVICamColorScalingHigh1 = 0x824c801;
constexpr unsigned long kVICamColorScalingLow2 = 0x824c803;
constexpr unsigned long kVICamColorScalingHigh2 = 0x824c804;
constexpr unsigned long kVICamColorScalingLow3 = 0x824c806;
constexpr unsigned long kVICamColorScalingHigh3 = 0x824c807;
constexpr unsigned long kVICamColorWheelOn1 = 0x81ec100;     // to 0x81ec103
constexpr unsigned long kVICamColorWheelValue1 = 0x821c400;  // to 0x821c403
constexpr unsigned long kVICamFrameIntegrationEnable = 0x8d2c100;
constexpr unsigned long kVICamFrameIntegrationCount = 0x8d2c801;
constexpr unsigned long kVICamSequenceInfo = 0x89a4100;
constexpr unsigned long kVICamSequenceFrameWidth = 0x89a4802;
constexpr unsigned long kVICamSequenceFrameHeight = 0x89a4803;
constexpr unsigned long kVICamSequenceBufferBytes = 0x89a4a05;
constexpr unsigned long kVICamSequenceBufferFrames = 0x89a8904;
constexpr unsigned long kVICamSequenceProgressEnable = 0x89a4164;
constexpr unsigned long kVICamSequenceProgress = 0x89a4901;
constexpr unsigned long kVICamSequenceCircularBufferFill = 0x8974900;
constexpr unsigned long kVICamSequenceCircularModeEnable = 0x897c100;

// Live capture.
constexpr unsigned long kVICamLiveCaptureFrameRate = 0x8654404;
constexpr unsigned long kVICamLiveCaptureStatus = 0x8654802;
constexpr unsigned long kVICamLiveCaptureFramesAcquired = 0x8654900;
constexpr unsigned long kVICamLiveCaptureFramesToGo = 0x8654901;
constexpr unsigned long kVICamLiveCaptureFramesAvailable = 0x8654903;
constexpr unsigned long kVICamLiveCaptureValue = 0x8654c06;
constexpr unsigned long kVICamLiveCaptureValueSelect = 0x8658905;
constexpr unsigned long kVICamLiveCaptureEnable = 0x865c100;
constexpr unsigned long kVICamLiveCaptureFramesBefore = 0x865c901;
constexpr unsigned long kVICamLiveCaptureFramesAfter = 0x865c902;

// Streaming to disk.
constexpr unsigned long kVICamSequenceHardDiskCount = 0x8994a02;
constexpr unsigned long kVICamSequenceHardDiskAvailInBytes = 0x8994c00;
constexpr unsigned long kVICamSequenceHardDiskNeededInBytes = 0x8994c01;
constexpr unsigned long kVICamSequenceHardDiskTmpAvailInBytes = 0x8994c03;
constexpr unsigned long kVICamSequenceHardDiskTmpNeededInBytes = 0x8994c04;
constexpr unsigned long kVICamSequenceHardDiskEnable = 0x899c100;
constexpr unsigned long kVICamSequenceHardDiskFileName = 0x899c301;

// Live focus mode.
constexpr unsigned long kVICamFocusImage = 0x83ccd01;
constexpr unsigned long kVICamFocusDeviceImage = 0x8644101;
constexpr unsigned long kVICamBinningFactor = 0x864c705;

// Sequences.
constexpr unsigned long kVICamDeviceSequence = 0x899cd64;
constexpr unsigned long kVICamSequenceByTrigger = 0x89cc100;
constexpr unsigned long kVICamSequenceByFirstTrigger = 0x89cc101;
constexpr unsigned long kVICamSequencePreview = 0x89bc100;
constexpr unsigned long kVICamSequencePreviewInterval = 0x89bc901;

// Dual views.
constexpr unsigned long kVICamIsDualView = 0x8324800;
constexpr unsigned long kVICamDualCamera2Parm = 0x832c401;
constexpr unsigned long kVICamDualParmTarget = 0x832c700;
constexpr unsigned long kVICamDualLiveCameraState = 0x866c200;
constexpr unsigned long kVICamDualStreamCameraState = 0x898c200;
constexpr unsigned long kVICamDualFrameTimeDiff = 0x8984900;
constexpr unsigned long kVICamDualTimeDiffFrame = 0x8988900;
// A camera's setting that streaming to both cameras turns off and back on.
constexpr unsigned long kVICamSequenceRestoreParm = 0x896c105;

// Numeric values cross the interface as doubles; an integral parameter keeps
// the low 16 bits of the value truncated toward zero to 32 bits. A value that
// has no 32-bit form (not a number, out of range) gives the processor's
// "integer indefinite" 0x80000000, whose low word is 0.
inline int32_t TruncTo32(double value) {
  if (!(value > -2147483649.0 && value < 2147483648.0))
    return INT32_MIN;
  return static_cast<int32_t>(value);
}
inline short LowWordOf(double value) { return static_cast<short>(static_cast<uint32_t>(TruncTo32(value)) & 0xffffu); }

// The lower bound wins for a value that is not greater than it (a value that
// is not a number among them), else the value capped at the upper bound.
template <class T> T ClampToRange(T requested, T minimum, T maximum) {
  if (!(requested > minimum))
    return minimum;
  return requested < maximum ? requested : maximum;
}

} // namespace Camera
} // namespace Quilab
