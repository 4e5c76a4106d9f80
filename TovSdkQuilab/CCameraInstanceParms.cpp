// The camera parameters of the emulated camera: what is offered follows the
// emulated camera type and the feature switches of the emulation settings.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "CCameraInstance.h"
#include "VIAssert.h"

namespace Quilab {
namespace Camera {

namespace {

// ExposureTime_Validate reads this limit back through ExposureTime_GetRange, so the range told to
// the host and the clamp applied to a request cannot drift apart.
constexpr double kMaxExposure = 216000000.0;

// Item numbers are one-based. N is deduced from the array, so adding a text extends the accepted
// range here, but the matching GetCount method has its own literal and must be changed with it.
template <size_t N>
void ItemText(const char* const (&items)[N], short iItem, char* buffer, short size, bool offered,
              const char* outside = "") {
  // A negative size would turn into a huge one in the cast to size_t below, and size 0 leaves no
  // room even for the terminator, so the buffer stays untouched in both cases.
  if (size <= 0)
    return;
  // With three items, item 3 reads items[2], while 0, 4 or a list that is not offered gives the
  // outside text.
  const char* text = offered && iItem >= 1 && iItem <= static_cast<short>(N) ? items[iItem - 1] : outside;
  std::snprintf(buffer, static_cast<size_t>(size), "%s", text);
}

// "??? (n)" with the zero-based item number, for lists whose items are modes.
void ItemTextOrNumber(const char* const* items, short count, short iItem, char* buffer, short size, bool offered) {
  if (size <= 0)
    return;
  if (!offered)
    std::snprintf(buffer, static_cast<size_t>(size), "???");
  else if (iItem >= 1 && iItem <= count)
    std::snprintf(buffer, static_cast<size_t>(size), "%s", items[iItem - 1]);
  else
    std::snprintf(buffer, static_cast<size_t>(size), "??? (%d)", iItem - 1);
}

// Shared by the acquisition and the live trigger lists. The order must match kTriggerValues
// further down, which turns the acquisition item into its trigger value.
const char* const kTriggerModes[] = {"Normal (TIMED)", "External (STROBED)", "External (BULB)"};
const char* const kCameraStates[] = {"Non-Overlapped", "Overlapped"};
// Must stay in step with the texts in ImageResolutionEnum_GetText. A factor applies to each side
// of the chip, so "4-shot" is 2.0, "9-shot" is 3.0 and "16-shot" is 4.0.
const double kResolutionFactors[] = {1.0, 0.5, 1.0 / 3.0, 0.25, 2.0, 3.0, 4.0};

} // namespace

// The flag is written on every call, so a 0 returned with it cleared means that this hook has no
// answer for the parameter, not that the type is 0.
unsigned short CCameraInstance::Instance_CamParmType(unsigned long idParm, BOOL& handled) {
  handled = idParm == kVICamAsyncType && Digital();
  return handled ? VInput::GetParmTypeFromId(idParm) : 0;
}

unsigned short CCameraInstance::Instance_CamParmAvailable(unsigned long idParm, BOOL& handled) {
  handled = idParm == kVICamAsyncType && Digital();
  return handled ? 1 : 0;
}

// The exact opposite of Wheel(), so the exposure time is offered just when the colour wheel is
// not. The two tests must be changed together.
WORD CCameraInstance::ExposureTime_Avail() {
  const int depth = GetFrameDepth(0);
  return !(m_Settings.m_ColorType == 1 && (depth == 24 || depth == 48));
}

void CCameraInstance::ExposureTime_GetRange(double& minimum, double& maximum, WORD& flags) {
  minimum = 1.0;
  maximum = kMaxExposure;
  flags = 0;
}

double CCameraInstance::ExposureTime_Validate(double current, double requested) {
  // A request that is no number keeps the exposure; one outside the range
  // takes its nearest limit, so that what is read back is what the range
  // promises (as the kit's µManager adapter holds its exposure).
  double value = requested;
  // Outside resolution mode 1 exposures are whole numbers. A request below the current value is
  // truncated, so a small step down is not rounded back: from 10, a request of 9.7 gives 9. Other
  // requests round half up: from 9, a request of 9.5 gives 10.
  if (std::isnan(requested))
    value = current;
  else if (m_Settings.m_ExposureResMode != 1)
    value = requested < current ? std::trunc(requested) : std::trunc(requested + 0.5);
  double minimum = 0.0, maximum = 0.0;
  WORD flags = 0;
  ExposureTime_GetRange(minimum, maximum, flags);
  // The negated comparison also catches a value that is still not a number because the current
  // exposure was not one either; it becomes the minimum. A request truncated to 0 ends at 1 the
  // same way.
  return !(value >= minimum) ? minimum : value > maximum ? maximum : value;
}

void CCameraInstance::ExposureTime_Set(double value) {
  // A value that came through ExposureTime_Validate is already whole in this mode and passes
  // unchanged; any other is rounded half up, 12.5 to 13. The range is not applied here.
  m_dExposureTime = m_Settings.m_ExposureResMode == 1 ? value : std::floor(value + 0.5);
}

WORD CCameraInstance::BlackLevel_Avail() { return Digital() && m_Settings.m_BlackLevel; }
void CCameraInstance::BlackLevel_GetRange(double& minimum, double& maximum, WORD& flags) {
  minimum = 0.0;
  // When the parameter is not offered the range collapses to 0..0. Gain, multiplication gain,
  // clear count and binning do the same.
  maximum = BlackLevel_Avail() ? 100.0 : 0.0;
  flags = 0;
}

WORD CCameraInstance::Gain_Avail() {
  // Where the multiplication gain switch is offered, it selects one of the two gains: switched on,
  // it withdraws this one and MultiplicationGain_Avail offers the other. Without the switch both
  // can be offered at once.
  return Digital() && m_Settings.m_Gain && !(MultiplicationGainEnable_Avail() && m_bMultiplicationGainEnable);
}
void CCameraInstance::Gain_GetRange(double& minimum, double& maximum, WORD& flags) {
  minimum = 0.0;
  maximum = Gain_Avail() ? 100.0 : 0.0;
  flags = 0;
}

WORD CCameraInstance::IntensifierGain_Avail() { return Digital() && m_Settings.m_IntensifierGain; }
void CCameraInstance::IntensifierGain_GetRange(double& minimum, double& maximum, WORD& flags) {
  minimum = 0.0;
  maximum = 255.0;
  flags = 0;
}

WORD CCameraInstance::MultiplicationGain_Avail() {
  return Digital() && m_Settings.m_EMGain && (!MultiplicationGainEnable_Avail() || m_bMultiplicationGainEnable);
}
void CCameraInstance::MultiplicationGain_GetRange(double& minimum, double& maximum, WORD& flags) {
  minimum = 0.0;
  maximum = MultiplicationGain_Avail() ? 4095.0 : 0.0;
  flags = 0;
}

WORD CCameraInstance::HBin_Avail() { return Digital() && m_Settings.m_HVBinning; }
void CCameraInstance::HBin_GetRange(short& minimum, short& maximum, WORD& flags) {
  minimum = 1;
  maximum = 8;
  flags = 0;
}
// The binning is kept in the ROI object, not in a field of the parameter class, so the per-axis
// and the combined binning parameters read and change the same two values.
short CCameraInstance::HBin_Get() { return m_RoiInfo.m_nUserHBin; }
void CCameraInstance::HBin_Set(short value) { m_RoiInfo.SetHorizontalBinning(value); }

WORD CCameraInstance::VBin_Avail() { return Digital() && m_Settings.m_HVBinning; }
void CCameraInstance::VBin_GetRange(short& minimum, short& maximum, WORD& flags) {
  minimum = 1;
  maximum = 8;
  flags = 0;
}
short CCameraInstance::VBin_Get() { return m_RoiInfo.m_nUserVBin; }
void CCameraInstance::VBin_Set(short value) { m_RoiInfo.SetVerticalBinning(value, 0); }

WORD CCameraInstance::Binning_Avail() { return Digital() && m_Settings.m_Binning; }
void CCameraInstance::Binning_GetRange(short& minimum, short& maximum, WORD& flags) {
  const bool offered = Binning_Avail();
  minimum = offered ? 1 : 0;
  maximum = offered ? 8 : 0;
  flags = 0;
}
short CCameraInstance::Binning_Get() {
  // The axes can be set separately through HBin and VBin, so the combined value reports the
  // smaller one: 4 by 2 reads as 2.
  return m_RoiInfo.m_nUserHBin < m_RoiInfo.m_nUserVBin ? m_RoiInfo.m_nUserHBin : m_RoiInfo.m_nUserVBin;
}
void CCameraInstance::Binning_Set(short value) { m_RoiInfo.SetBinning(value); }

WORD CCameraInstance::ClearCount_Avail() { return Digital() && m_Settings.m_ClearCount; }
void CCameraInstance::ClearCount_GetRange(short& minimum, short& maximum, WORD& flags) {
  minimum = 0;
  maximum = ClearCount_Avail() ? 100 : 0;
  flags = 0;
}

void CCameraInstance::WavelengthIndex_GetRange(short& minimum, short& maximum, WORD& flags) {
  minimum = 0;
  maximum = static_cast<short>(m_Source.m_nWavelengthSets);
  flags = 0;
}

WORD CCameraInstance::SequenceSkipFrames_Avail() { return Streaming() && m_Settings.m_StreamSkipFrames; }
void CCameraInstance::SequenceSkipFrames_GetRange(short& minimum, short& maximum, WORD& flags) {
  minimum = 0;
  maximum = 4;
  flags = 0;
}

// The chosen item is kept while the list is not offered, for instance while an image file is
// attached, so it must be ignored here or it would still scale the chip.
double CCameraInstance::ResolutionFactor() { return ImageResolutionEnum_Avail() ? ImageResolutionFactor_Get() : 1.0; }

double CCameraInstance::ImageResolutionFactor_Get() {
  const short item = m_iImageResolutionEnum;
  return item >= 1 && item <= 7 ? kResolutionFactors[item - 1] : 1.0;
}

double CCameraInstance::ReadoutTime_Get() {
  const double chip = static_cast<double>(m_RoiInfo.m_cxChip) * m_RoiInfo.m_cyChip;
  // A full-chip frame takes 100 and a smaller one its share of the area: 500 by 500 on a chip of
  // 1000 by 1000 takes 25. A chip without a size gives 0 instead of a division by zero.
  double readout = chip > 0 ? 100.0 * GetFrameWidth(0) * GetFrameHeight(0) / chip : 0.0;
  // Item 1 is "Slow" and item 3 "Fast", so the 25 above becomes 125 or 5. Other item numbers keep
  // the normal time.
  if (TransferSpeed_Avail()) {
    if (m_iTransferSpeed == 1)
      readout *= 5.0;
    else if (m_iTransferSpeed == 3)
      readout *= 0.2;
  }
  return readout;
}

double CCameraInstance::Temperature_Get() {
  // A cooler pulling down fast, slowing near its set point, then hunting
  // around it.
  const double t = m_dTemperature;
  // Each read moves the temperature one step, so the curve follows the number of reads, not the
  // clock. From the initial 20.0 it takes 35 reads to reach -15.0, then steps of 0.2 and 0.1 down
  // to just below -20.8, where it turns back by 0.1 and keeps hovering.
  if (t > -15.0)
    m_dTemperature = t - 1.0;
  else if (t >= -19.2)
    m_dTemperature = t - 0.2;
  else if (t >= -20.8)
    m_dTemperature = t - 0.1;
  else
    m_dTemperature = t + 0.1;
  return m_dTemperature;
}

void CCameraInstance::MultiplicationGainEnable_Set(WORD on) {
  // This flag decides which gains are offered: Gain_Avail, GainEnum_GetCount and
  // MultiplicationGain_Avail all read it, so their answers and ranges can change after this call.
  if (MultiplicationGainEnable_Avail())
    m_bMultiplicationGainEnable = on;
}

WORD CCameraInstance::SetSnapTriggerType(int type) {
  // The cast selects the overload that takes a TriggerType; with a plain int this method would
  // call itself without end.
  SetSnapTriggerType(static_cast<TriggerType>(type));
  // The result is read back from the stored state, so the caller learns which trigger is in force,
  // which need not be the one asked for.
  return AcquireByTrigger_Avail() ? static_cast<WORD>(m_iAcquireByTrigger) : 0;
}

int CCameraInstance::SetSequenceTriggerMode(int mode) {
  SetSequenceTriggerType(static_cast<TriggerType>(mode));
  return m_bSequenceByTriggerAvailable ? m_eSequenceTriggerMode : 0;
}

namespace {
// The trigger value each acquisition trigger mode stands for.
const int kTriggerValues[] = {0, 1, 3};
} // namespace

void CCameraInstance::AcquireByTriggerMode_GetText(short iItem, char* pszBuf, short cbBuf) {
  ItemText(kTriggerModes, iItem, pszBuf, cbBuf, true);
}

short CCameraInstance::AcquireByTriggerMode_Get() {
  if (!AcquireByTrigger_Avail())
    return 0;
  // Searches the table backwards from value to item, since the two differ: value 3 is item 3, but
  // value 0 is item 1 and value 1 is item 2.
  for (short i = 1; i <= 3; ++i)
    if (kTriggerValues[i - 1] == m_iAcquireByTrigger)
      return i;
  // A stored value without an entry in the table, such as 2, is shown as the first mode.
  return 1;
}

void CCameraInstance::AcquireByTriggerMode_Set(short iItem) {
  // Items outside the list leave the trigger as it was; the check also keeps the table index in
  // bounds.
  if (iItem >= 1 && iItem <= 3)
    m_iAcquireByTrigger = kTriggerValues[iItem - 1];
}

short CCameraInstance::TransferSpeed_GetCount() { return 3; }
void CCameraInstance::TransferSpeed_GetText(short iItem, char* pszBuf, short cbBuf) {
  static const char* const items[] = {"Slow", "Normal", "Fast"};
  ItemText(items, iItem, pszBuf, cbBuf, true);
}
void CCameraInstance::TransferSpeed_Set(short iItem) {
  if (TransferSpeed_Avail())
    m_iTransferSpeed = iItem;
}

short CCameraInstance::LightMode_GetCount() { return 2; }
void CCameraInstance::LightMode_GetText(short iItem, char* pszBuf, short cbBuf) {
  static const char* const items[] = {"Low", "High"};
  ItemText(items, iItem, pszBuf, cbBuf, true);
}

short CCameraInstance::GainEnum_GetCount() {
  // A count of 0 is how this list says it is not offered, and GainEnum_GetText tests the count for
  // that reason. The rule about the multiplication gain switch is the one in Gain_Avail.
  return Digital() && m_Settings.m_GainEnum && !(MultiplicationGainEnable_Avail() && m_bMultiplicationGainEnable)
             ? 3
             : 0;
}
void CCameraInstance::GainEnum_GetText(short iItem, char* pszBuf, short cbBuf) {
  static const char* const items[] = {"Low", "High", "Super High"};
  ItemText(items, iItem, pszBuf, cbBuf, GainEnum_GetCount() > 0);
}

short CCameraInstance::ClearMode_GetCount() { return Digital() && m_Settings.m_ClearMode ? 6 : 0; }
void CCameraInstance::ClearMode_GetText(short iItem, char* pszBuf, short cbBuf) {
  static const char* const items[] = {"CLEAR NEVER",         "CLEAR PRE EXP",      "CLEAR PRE SEQUENCE",
                                      "CLEAR POST SEQUENCE", "CLEAR PRE POST SEQ", "CLEAR PRE EXP POST SEQ"};
  ItemText(items, iItem, pszBuf, cbBuf, ClearMode_GetCount() > 0);
}

short CCameraInstance::CameraStateEnum_GetCount() { return Digital() && m_Settings.m_CameraState ? 2 : 0; }
void CCameraInstance::CameraStateEnum_GetText(short iItem, char* pszBuf, short cbBuf) {
  ItemTextOrNumber(kCameraStates, 2, iItem, pszBuf, cbBuf, CameraStateEnum_GetCount() > 0);
}

short CCameraInstance::SequenceCameraStateEnum_GetCount() {
  return Digital() && m_Settings.m_StreamCameraState ? 2 : 0;
}
void CCameraInstance::SequenceCameraStateEnum_GetText(short iItem, char* pszBuf, short cbBuf) {
  ItemTextOrNumber(kCameraStates, 2, iItem, pszBuf, cbBuf, SequenceCameraStateEnum_GetCount() > 0);
}

WORD CCameraInstance::BitDepthEnum_Avail() { return Digital() && m_Settings.m_BitDepth && m_pImageFile == nullptr; }
// Only an attached image file empties this list. The BitDepth setting affects BitDepthEnum_Avail
// alone, so texts and the current item can still be read when the choice is not offered.
short CCameraInstance::BitDepthEnum_GetCount() { return m_pImageFile == nullptr ? kcWedgeDepths : 0; }
void CCameraInstance::BitDepthEnum_GetText(short iItem, char* pszBuf, short cbBuf) {
  if (cbBuf <= 0)
    return;
  if (BitDepthEnum_GetCount() > 0 && iItem >= 1 && iItem <= kcWedgeDepths)
    std::snprintf(pszBuf, static_cast<size_t>(cbBuf), "%d-Bit", kWedgeDepths[iItem - 1]);
  else
    pszBuf[0] = '\0';
}
short CCameraInstance::BitDepthEnum_Get() { return m_pImageFile != nullptr ? 0 : static_cast<short>(m_iBitDepthIndex); }
void CCameraInstance::BitDepthEnum_Set(short n) {
  VI_ASSERT(n >= 1);
  VI_ASSERT(n <= GetWedgeDepthCount());
  // The bounds are tested here as well as asserted, so a wrong item leaves the index unchanged;
  // BitDepthEnum_Get hands that index out without checking it.
  if (m_pImageFile == nullptr && n >= 1 && n <= GetWedgeDepthCount())
    m_iBitDepthIndex = n;
}

short CCameraInstance::BncOutput_GetCount() { return 3; }
void CCameraInstance::BncOutput_GetText(short iItem, char* pszBuf, short cbBuf) {
  static const char* const items[] = {"Logic 0", "Logic 1", "Trigger"};
  ItemText(items, iItem, pszBuf, cbBuf, true);
}

short CCameraInstance::ShutterEnable_GetCount() { return 3; }
void CCameraInstance::ShutterEnable_GetText(short iItem, char* pszBuf, short cbBuf) {
  static const char* const items[] = {"Open for Expose", "Always Closed", "Always Open"};
  ItemText(items, iItem, pszBuf, cbBuf, true);
}

short CCameraInstance::ShtrOpenMode_GetCount() { return Digital() && m_Settings.m_ShutterOpenMode ? 5 : 0; }
void CCameraInstance::ShtrOpenMode_GetText(short iItem, char* pszBuf, short cbBuf) {
  static const char* const items[] = {"OPEN NEVER", "OPEN PRE EXPOSURE", "OPEN PRE SEQUENCE", "OPEN PRE TRIGGER",
                                      "OPEN NO CHANGE"};
  // Passing true keeps the item names readable even when the count is 0, unlike the camera state
  // lists, which then answer with question marks.
  ItemTextOrNumber(items, 5, iItem, pszBuf, cbBuf, true);
}

short CCameraInstance::LiveByTriggerMode_GetCount() { return Digital() && m_Settings.m_LiveByTriggerMode ? 3 : 0; }
void CCameraInstance::LiveByTriggerMode_GetText(short iItem, char* pszBuf, short cbBuf) {
  ItemText(kTriggerModes, iItem, pszBuf, cbBuf, LiveByTriggerMode_GetCount() > 0);
}

short CCameraInstance::VerticalShiftSpeedEnum_GetCount() {
  return Digital() && m_Settings.m_VerticalShiftSpeed ? 5 : 0;
}
void CCameraInstance::VerticalShiftSpeedEnum_GetText(short iItem, char* pszBuf, short cbBuf) {
  static const char* const items[] = {"2.50 MHz (0.40 usec/pixel)", "1.67 MHz (1.00 usec/pixel)",
                                      "1.00 MHz (1.80 usec/pixel)", "555.56 KHz (3.40 usec/pixel)",
                                      "151.51 KHz (6.60 usec/pixel)"};
  ItemText(items, iItem, pszBuf, cbBuf, VerticalShiftSpeedEnum_GetCount() > 0, "??? MHz");
}

short CCameraInstance::VerticalClockVoltageEnum_GetCount() {
  return Digital() && m_Settings.m_VerticalClockVoltage ? 4 : 0;
}
void CCameraInstance::VerticalClockVoltageEnum_GetText(short iItem, char* pszBuf, short cbBuf) {
  static const char* const items[] = {"10", "5", "3", "1"};
  ItemText(items, iItem, pszBuf, cbBuf, VerticalClockVoltageEnum_GetCount() > 0, "??? MHz");
}

short CCameraInstance::PreAmplifierGainEnum_GetCount() { return Digital() && m_Settings.m_PreAmplifierGain ? 3 : 0; }
void CCameraInstance::PreAmplifierGainEnum_GetText(short iItem, char* pszBuf, short cbBuf) {
  static const char* const items[] = {"1x", "2x", "4x"};
  ItemText(items, iItem, pszBuf, cbBuf, PreAmplifierGainEnum_GetCount() > 0);
}

short CCameraInstance::BaselineOffsetEnum_GetCount() { return 21; }
void CCameraInstance::BaselineOffsetEnum_GetText(short iItem, char* pszBuf, short cbBuf) {
  // The text is computed, not looked up: item 1 is -1000, item 11 is 0 and item 21 is 1000.
  // DefaultBaselineOffsetEnum_Get returns 11, the zero offset, so a change to this formula must
  // move that item too.
  if (cbBuf > 0)
    std::snprintf(pszBuf, static_cast<size_t>(cbBuf), "%d", iItem * 100 - 1100);
}

WORD CCameraInstance::ImageResolutionEnum_Avail() {
  return Digital() && m_Settings.m_ImageResolution && m_pImageFile == nullptr;
}
short CCameraInstance::ImageResolutionEnum_GetCount() { return ImageResolutionEnum_Avail() ? 7 : 0; }
void CCameraInstance::ImageResolutionEnum_GetText(short iItem, char* pszBuf, short cbBuf) {
  static const char* const items[] = {"Normal", "1/2", "1/3", "1/4", "4-shot", "9-shot", "16-shot"};
  ItemText(items, iItem, pszBuf, cbBuf, ImageResolutionEnum_Avail(), "???");
}

void CCameraInstance::SetChipSizeFromSource() {
  const double factor = ResolutionFactor();
  std::lock_guard<CCriticalSection> hold(m_CritSect); // a grab may replace the emulation image
  double width = m_Source.m_nWedgeWidth, height = m_Source.m_nWedgeHeight;
  // The wedge size stands unless an attached image is still valid; only then is the image asked
  // for its own size.
  if (m_pImageFile != nullptr && VInput::Callback_ValidImage(m_pImageFile)) {
    width = VInput::Callback_GetWidth(m_pImageFile);
    height = VInput::Callback_GetHeight(m_pImageFile);
  }
  // The casts cut off fractions, so a side of 640 at factor 1/3 becomes 213. The scaled side has
  // to fit a short, which at factor 4 limits the source to 8191.
  m_RoiInfo.SetChipSize(static_cast<short>(width * factor), static_cast<short>(height * factor));
}

void CCameraInstance::ImageResolutionEnum_Set(short iItem) {
  if (!ImageResolutionEnum_Avail())
    return;
  // The old factor and ROI must be taken before the new item is stored, because ResolutionFactor
  // reads that item and the chip is resized from it.
  const double before = ResolutionFactor();
  short x = 0, y = 0, cx = 0, cy = 0;
  m_RoiInfo.GetRoi(x, y, cx, cy);
  m_iImageResolutionEnum = iItem;
  SetChipSizeFromSource();
  const double after = ResolutionFactor();
  // The ROI is scaled so that it covers the same part of the picture. Going from "1/2" to "4-shot"
  // gives 2.0 / 0.5 = 4, so 100 by 50 at 10, 20 becomes 400 by 200 at 40, 80. An equal factor
  // skips this step; the exact comparison works because both values come from the same table or
  // are 1.0.
  if (after != before) {
    const double scale = after / before;
    m_RoiInfo.SetRoi(static_cast<short>(x * scale), static_cast<short>(y * scale), static_cast<short>(cx * scale),
                     static_cast<short>(cy * scale));
  }
}

WORD CCameraInstance::ColorScaling_Avail() {
  const int depth = GetFrameDepth(0);
  // For frames of 24 or 48 bits exactly one of colour scaling and colour wheel is offered, decided
  // by whether the colour type is 1.
  return m_Settings.m_ColorType != 1 && (depth == 24 || depth == 48);
}

WORD CCameraInstance::ColorScalingMaximum() {
  // The depth may count one channel or all three, so 12 and 36 both give 4095; depths not listed
  // use the full 16-bit scale. No case returns 0, which Stored divides by. At 255, Stored turns
  // 100 into 25700 and Scaled turns that back into 100.
  switch (GetFrameBitDepth(0)) {
  case 1: return 1;
  case 8:
  case 24: return 255;
  case 10:
  case 30: return 1023;
  case 12:
  case 36: return 4095;
  case 14:
  case 42: return 16383;
  default: return 65535;
  }
}

void CCameraInstance::ColorScaling_GetRange(WORD& minimum, WORD& maximum) {
  minimum = 0;
  // The range is in units of the current depth, as the ColorScaling getters return them, while the
  // stored bounds stay on their fixed scale and survive a change of depth.
  maximum = ColorScalingMaximum();
}

void CCameraInstance::CameraInfo_Show() {
  VInput::Callback_MessageBox("The driver is configured to\nemulate a custom camera.", "TovSdkQuilab Camera Driver",
                              64);
}

void CCameraInstance::FrameIntegration_GetRange(WORD& minimum, WORD& maximum) {
  minimum = 1;
  maximum = 400;
}

} // namespace Camera
} // namespace Quilab
