/*
 * Supplies the behaviour of a driver that overrides nothing: one 8-bit frame of 100 by 100 pixels,
 * one channel, no region of interest and no accessible parameters. Several defaults are built on
 * other virtual calls, so overriding GetName, GetFrameWidth, GetFrameHeight or the rectangle forms
 * of SetROI and GetROI also changes the operations that use them. The static part checks the
 * interface version, converts pixel rows between depths and decodes the type held in a parameter
 * id. A failed check is only reported, so the code after it still has to return something.
 */
#include "VInput.h"

#include <cstdio>
#include <cstring>

#include "VIAssert.h"

namespace Quilab {
namespace Camera {

namespace {

// GetCameraName tells the default name from a driver's own text of the same
// letters by the object's address.
const char s_szDefaultName[] = "Video Input";

// The ids that CamValidateParm, CamGetParmRange and CamGetParmText treat as switches with the
// values 0 and 1.
bool IsOnOffId(unsigned long idParm) { return idParm == kVICamPanelModeEnable || idParm == kVICamCoolerEnable; }

// A frame size with the region of interest off, leaving its state as found.
unsigned short FullFrameSize(VInput& input, unsigned short (VInput::*size)(long), long lFrame) {
  // The state must be read before the region is turned off, or the last step would restore "off".
  const unsigned short state = input.GetROIState();
  input.EnableROI(0);
  // A call through a pointer to a virtual member still reaches the driver's own override.
  const unsigned short full = (input.*size)(lFrame);
  input.EnableROI(state);
  return full;
}

} // namespace

VInput::VInput() = default;
VInput::VInput(const VInput&) = default;
VInput& VInput::operator=(const VInput&) = default;
VInput::~VInput() = default;

DriverOpenCode VInput::Open() { return keDriverOpen; }
void VInput::Close() {}
void VInput::Activate(unsigned short) {}
const char* VInput::GetName() { return s_szDefaultName; }

const char* VInput::GetCameraName() {
  const char* name = GetName();
  if (name == s_szDefaultName)
    return "Camera";
  // A driver's own name must not be null or empty; a bad one is reported and then returned as it
  // is.
  VI_ASSERT(name != nullptr && name[0] != '\0');
  return name;
}

unsigned short VInput::FrameAvailable(long lFrame) {
  // Frame numbers end at 31999; a larger one is reported and still gets an answer.
  VI_ASSERT(lFrame < 32000);
  return lFrame == 0 ? 1 : 0;
}

unsigned short VInput::GetMaxFrameWidth(long lFrame) {
  VI_ASSERT(lFrame < 32000);
  return FullFrameSize(*this, &VInput::GetFrameWidth, lFrame);
}

unsigned short VInput::GetMaxFrameHeight(long lFrame) {
  VI_ASSERT(lFrame < 32000);
  return FullFrameSize(*this, &VInput::GetFrameHeight, lFrame);
}

unsigned short VInput::GetFrameWidth(long) { return 100; }
unsigned short VInput::GetFrameHeight(long) { return 100; }
unsigned short VInput::GetFrameDepth(long) { return 8; }

// There is no usable default seed: a driver whose host asks for one must override this.
unsigned long VInput::GetFrameSeed(long) {
  VI_ASSERT(false);
  return 1;
}

void VInput::GetFrameTime(long, unsigned long& date, unsigned long& milliseconds) {
  date = 0;
  milliseconds = 0;
}

short VInput::GetChannelCount() { return 1; }
void VInput::SetChannel(short) {}
short VInput::GetChannel() { return 1; }
unsigned short VInput::GetChannelType(short) { return 1; }
const char* VInput::GetChannelName(short) { return "Channel 1"; }
void VInput::EnableROI(unsigned short) {}
unsigned short VInput::GetROIState() { return 0; }

unsigned short VInput::SetROI(unsigned short selector, short x, short y, unsigned short cx, unsigned short cy) {
  // Only selector 0 names a region; any other is refused before the driver's rectangle form is
  // called.
  if (selector != 0)
    return 0;
  SetROI(x, y, cx, cy);
  return 1;
}

void VInput::SetROI(short, short, unsigned short, unsigned short) {}

unsigned short VInput::GetROI(unsigned short selector, short& x, short& y, unsigned short& cx, unsigned short& cy) {
  // On refusal the four outputs keep their old values, so check the result first.
  if (selector != 0)
    return 0;
  GetROI(x, y, cx, cy);
  return 1;
}

// Matches the 100 by 100 that GetFrameWidth and GetFrameHeight report.
void VInput::GetROI(short& x, short& y, unsigned short& cx, unsigned short& cy) {
  x = 0;
  y = 0;
  cx = 100;
  cy = 100;
}

unsigned short VInput::CamParmType(unsigned long idParm) { return GetParmTypeFromId(idParm); }
unsigned short VInput::CamParmAvailable(unsigned long) { return kVICamParmNone; }

double VInput::CamGetParm(unsigned long idParm) {
  // All five ids decode as logical: 0x8014104 >> 8 is 0x80141, whose low six bits are 1.
  if (idParm == 0x8014104 || (idParm >= 0x8204100 && idParm <= 0x8204103))
    return 0.0;
  return 1.0;
}

void VInput::CamSetParm(unsigned long, double) {}

// For a switch the result is where the change leads: first 1 and second 0 give 0.0, first 0 and
// second 0.4 give 1.0. Equal values are reduced to 0 or 1, so 5 and 5 give 1.0. Other ids get the
// second value back unchanged.
double VInput::CamValidateParm(unsigned long idParm, double first, double second) {
  if (!IsOnOffId(idParm))
    return second;
  if (first == second)
    return first != 0.0 ? 1.0 : 0.0;
  return second > first ? 1.0 : 0.0;
}

void VInput::CamGetParmRange(unsigned long idParm, double& minimum, double& maximum, unsigned short& flags) {
  // Ids that are not switches get the single value 1.0 as their range.
  minimum = IsOnOffId(idParm) ? 0.0 : 1.0;
  maximum = 1.0;
  flags = 0;
}

short VInput::CamGetParmValueCount(unsigned long) { return 0; }

// The text is cut to fit and always terminated: a size of 3 turns "Off" into "Of".
void VInput::CamGetParmText(unsigned long idParm, short value, unsigned short size, char* buffer) {
  if (size == 0 || buffer == nullptr)
    return;
  if (IsOnOffId(idParm))
    std::snprintf(buffer, size, "%s", value != 0 ? "On" : "Off");
  else
    std::snprintf(buffer, size, "%d", static_cast<int>(value));
}

unsigned short VInput::CamGetStringParm(unsigned long, char*, long) { return 0; }
unsigned short VInput::CamSetStringParm(unsigned long, const char*) { return 0; }
void* VInput::CamGetParmPtr(unsigned long) { return nullptr; }
void VInput::CamSetParmPtr(unsigned long, void*) {}
unsigned short VInput::Snap(long) { return 0; }
unsigned short VInput::AsyncSnapStart(long) { return 0; }
unsigned short VInput::AsyncSnapStatus(long) { return 0; }
unsigned short VInput::AsyncSnapHalt() { return 0; }
unsigned short VInput::SetupSequence(long) { return 0; }
unsigned short VInput::StartSequence() { return 0; }
// The frame counter is left unwritten, so the caller must have set it.
unsigned short VInput::SequenceStatus(long&) { return kVISequenceStatusIdle; }
unsigned short VInput::HaltSequence() { return 1; }
unsigned short VInput::EndSequence() { return 1; }

void VInput::ReadRow(long, short, short, unsigned short count, unsigned short depth, unsigned char* buffer) {
  // Counts bits and rounds up to whole bytes: 10 pixels of 1 bit are (10 + 7) / 8 = 2 bytes. The
  // result is kept in 16 bits, so a row must not exceed 65535 bytes.
  const unsigned short cb = static_cast<unsigned short>((count * depth + 7) / 8);
  std::memset(buffer, 0, cb);
}

unsigned short VInput::OptionAvailable(unsigned short) { return 0; }

unsigned long VInput::ExecuteOption(unsigned short, unsigned long long, unsigned long long, unsigned long long,
                                    unsigned long long) {
  return 0;
}

unsigned long VInput::GetVersion() { return kVIInterfaceVersion; }

// The whole word must match, both halves at once; a newer version is refused just like an older
// one.
unsigned short VInput::CheckVersions(unsigned long version, const char* driverName) {
  if (version == kVIInterfaceVersion)
    return 1;
  char text[512];
  // The word is split for the reader: 0x20008 is shown as driver interface 8 and callback
  // interface 2.
  std::snprintf(text, sizeof text,
                "Could not install the camera driver because the interface \nversions are mismatched.\n\n"
                "The application requested VInput interface version %u and Callback interface version %u.",
                static_cast<unsigned>(version & 0xFFFF), static_cast<unsigned>((version >> 16) & 0xFFFF));
  Callback_MessageBox(text, driverName != nullptr ? driverName : "Camera Driver", 0x10);
  return 0;
}

void VInput::CurrentDateTime(unsigned long& date, unsigned long& milliseconds) {
  TimeBase::MTimeBase::CurrentDateTime(date, milliseconds);
}

unsigned short VInput::TranslateData(unsigned short sourceDepth, unsigned short destinationDepth,
                                     unsigned char* source, unsigned char* destination, unsigned short count) {
  return TranslateDataEx(sourceDepth, destinationDepth, source, destination, count, 0, keChannelAll);
}

// Picks the converter by the pair of depths, in bits per pixel; count is in pixels. Returns 0 when
// the row was converted and 1 when it was not, the reverse of SetROI and CheckVersions.
unsigned short VInput::TranslateDataEx(unsigned short sourceDepth, unsigned short destinationDepth,
                                       unsigned char* src, unsigned char* dst, unsigned short count,
                                       unsigned short extra, MChannel channel) {
  // Reads the word as signed, so 65535 becomes -1; only the converters from 32 to 8 and 16 bits
  // use it.
  const short ex = static_cast<short>(extra);
  switch (sourceDepth) {
  case 1:
    switch (destinationDepth) {
    case 1: Copy1to1(src, dst, 0, 0, count); return 0;
    case 8: Copy1to8(src, dst, 0, count); return 0;
    case 16: Copy1to16(src, dst, 0, count); return 0;
    case 24: Copy1to24(src, dst, 0, channel, count); return 0;
    case 48: Copy1to48(src, dst, 0, channel, count); return 0;
    }
    // Reached only when the inner switch found no destination depth; it leads to the shared
    // failure at the end.
    break;
  case 8:
    switch (destinationDepth) {
    case 1: Copy8to1(src, dst, 0, count); return 0;
    // Equal depths are a plain copy: the channel is ignored, and the two rows must not overlap.
    case 8: std::memcpy(dst, src, count); return 0;
    case 16: Copy8to16(src, dst, count); return 0;
    case 24: Copy8to24(src, dst, channel, count); return 0;
    case 48: Copy8to48(src, dst, channel, count); return 0;
    }
    break;
  case 12:
    switch (destinationDepth) {
    // Two packed 12-bit pixels share three bytes, so 10 pixels are 15 bytes.
    case 12: std::memcpy(dst, src, (count * 12) / 8); return 0;
    case 16: Copy12to16(src, dst, 0, count); return 0;
    }
    break;
  case 16:
    switch (destinationDepth) {
    case 1: Copy16to1(src, dst, 0, count); return 0;
    case 8: Copy16to8(src, dst, count); return 0;
    case 16: std::memcpy(dst, src, 2 * count); return 0;
    case 24: Copy16to24(src, dst, channel, count); return 0;
    case 48: Copy16to48(src, dst, channel, count); return 0;
    }
    break;
  case 24:
    switch (destinationDepth) {
    case 1: Copy24to1(src, dst, 0, channel, count); return 0;
    case 8: Copy24to8(src, dst, channel, count); return 0;
    case 16: Copy24to16(src, dst, channel, count); return 0;
    case 24: std::memcpy(dst, src, 3 * count); return 0;
    case 48: Copy24to48(src, dst, count); return 0;
    }
    break;
  case 32:
    switch (destinationDepth) {
    case 8: Copy32to8Ex(src, dst, count, ex, channel); return 0;
    case 16: Copy32to16Ex(src, dst, count, ex, channel); return 0;
    case 24: CopyRgb32to24(src, dst, channel, count); return 0;
    }
    break;
  case 48:
    // 48 to 1 and 48 to 8 bits have no converter: they fail like any other
    // pair, rather than report a row they never wrote as converted.
    switch (destinationDepth) {
    case 16: Copy48to16(src, dst, channel, count); return 0;
    case 24: Copy48to24(src, dst, count); return 0;
    case 48: std::memcpy(dst, src, 6 * count); return 0;
    }
    break;
  case 96:
    switch (destinationDepth) {
    case 24: Copy96to24(src, dst, count); return 0;
    case 48: Copy96to48(src, dst, count); return 0;
    }
    break;
  }
  // An unsupported pair ends here with the destination row untouched.
  VI_ASSERT(false);
  return 1;
}

unsigned short VInput::GetParmTypeFromId(unsigned long idParm) {
  // Bits 8 to 13 hold the type code: 0x801C100 >> 8 is 0x801C1, and its low six bits give 1,
  // logical.
  const unsigned code = (idParm >> 8) & 0x3F;
  switch (code) {
  case 0: return kVICamParmTypeNone;
  case 1: return kVICamParmTypeLogical;
  case 2: return kVICamParmTypeEnum;
  case 3: return kVICamParmTypeString;
  case 4: return kVICamParmTypeDouble;
  case 13: return kVICamParmTypeDeviceSequence;
  default:
    // Code 13 has its own case above, so this range must stop at 12; 14 to 63 are reported as
    // invalid.
    if (code >= 5 && code <= 12)
      return kVICamParmTypeIntegral;
    VI_ASSERT(false);
    return kVICamParmTypeInvalid;
  }
}

} // namespace Camera
} // namespace Quilab
